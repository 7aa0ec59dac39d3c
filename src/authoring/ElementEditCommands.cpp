/*
 * Both commands keep no state of their own: they move the change into the base command with a
 * subject text, which the second builds as "Edit " plus the identifier.
 */
#include "authoring/ElementEditCommands.h"

TEnableElementCommand::TEnableElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& ASubject)
  : TDialogueStateCommand(AHistory, std::move(AChange), ASubject)
{
}

TApplyEditCommand::TApplyEditCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                     const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Edit %1").arg(AIdent))
{
}
