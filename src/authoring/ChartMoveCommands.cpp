/*
 * Names the two steps that move patterns: each constructor hands its change to
 * TDialogueStateCommand with a label, so moving "a_ale" reads "Move a_ale".
 */
#include "authoring/ChartMoveCommands.h"

TMoveElementCommand::TMoveElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                         const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Move %1").arg(AIdent))
{
}

TArrangeDialogueCommand::TArrangeDialogueCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                                 const QString& ADialogue)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Arrange %1").arg(ADialogue))
{
}
