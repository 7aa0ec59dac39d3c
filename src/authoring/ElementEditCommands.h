#pragma once

#include "authoring/DialogueStateCommand.h"

// The enabled check box of a pattern ("Enable greeting", "Disable greeting").
class TEnableElementCommand : public TDialogueStateCommand
{
public:
  TEnableElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& ASubject);
};

// The editor's Apply, with what the translation and parameter grids changed
// before it.
class TApplyEditCommand : public TDialogueStateCommand
{
public:
  TApplyEditCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};
