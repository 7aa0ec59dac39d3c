/*
 * Turns prepared changes to a dialogue's structure into named steps. The classes differ only in
 * their labels: each constructor moves its change into TDialogueStateCommand, which does the work,
 * and puts the identifier into its own wording.
 */
#include "authoring/ChartStructureCommands.h"

TCreateElementCommand::TCreateElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Create %1").arg(AIdent))
{
}

// The extra word tells this step from an element's creation: "greeting" gives "Create dialogue
// greeting" here and "Create greeting" in TCreateElementCommand.
TCreateDialogueCommand::TCreateDialogueCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                               const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Create dialogue %1").arg(AIdent))
{
}

TDeleteElementCommand::TDeleteElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Delete %1").arg(AIdent))
{
}

TLinkElementCommand::TLinkElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                         const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Link %1").arg(AIdent))
{
}

TUnlinkElementCommand::TUnlinkElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& AIdent)
  : TDialogueStateCommand(AHistory, std::move(AChange), QStringLiteral("Unlink %1").arg(AIdent))
{
}
