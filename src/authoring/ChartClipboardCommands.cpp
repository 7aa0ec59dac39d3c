/*
 * Gives the three clipboard steps their names: each constructor moves a prepared change into
 * TDialogueStateCommand and adds only a label, so the subject "3 elements" becomes "Paste 3
 * elements". The change itself is handled by the base class alone.
 */
#include "authoring/ChartClipboardCommands.h"

TCutElementsCommand::TCutElementsCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                         const QString& ASubject)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Cut %1").arg(ASubject))
{
}

TPasteElementsCommand::TPasteElementsCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& ASubject)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Paste %1").arg(ASubject))
{
}

TDuplicateElementsCommand::TDuplicateElementsCommand(TVeltrixDialogueChartHistory* AHistory,
                                                     TDialogueStateChange AChange, const QString& ASubject)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Duplicate %1").arg(ASubject))
{
}
