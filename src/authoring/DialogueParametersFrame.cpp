/*
 * Gives the shared map grid its parameter texts and the map it works on. Loading, applying, the
 * buttons and the re-entry guard all run in the base class, which reaches the element's parameters
 * through MapOf.
 */
#include "authoring/DialogueParametersFrame.h"

TVeltrixDialogueParametersFrame::TVeltrixDialogueParametersFrame(QWidget* AParent)
  : TVeltrixDialogueMapGridFrameOf(
      TCaptions{
        QStringLiteral("Parameters"),
        QStringLiteral("NAME"),
        QStringLiteral("Type in parameter name and value ..."),
        {QStringLiteral("Name"), QStringLiteral("Value")},
        {QStringLiteral("param1"), QString()},
        QStringLiteral("Do you really want to remove this parameter?\r\n(Caution changes will be immediatly applied!)"),
        QStringLiteral("Do you really want to clear all parameters?\r\n(Caution changes will be immediatly applied!)"),
        QStringLiteral("invalid parameters - name \"%1\" is given twice"),
      },
      AParent)
{
}

// A null AItem unbinds the grid and leaves it empty; a call made during a running load or apply is
// ignored.
void TVeltrixDialogueParametersFrame::LoadParameters(TVeltrixDialogueParameterizedItem* AItem)
{
  LoadMap(AItem);
}

void TVeltrixDialogueParametersFrame::ApplyParameters(TVeltrixDialogueParameterizedItem* AItem)
{
  ApplyMap(AItem);
}

// Null for an element without parameters, so reads give no rows and writes do nothing.
TVeltrixParametersMap* TVeltrixDialogueParametersFrame::MapOf(TVeltrixDialogueCustomItem* AItem) const
{
  auto* Parameterized = qobject_cast<TVeltrixDialogueParameterizedItem*>(AItem);
  return Parameterized ? Parameterized->Parameters() : nullptr;
}
