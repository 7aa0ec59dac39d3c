#pragma once

#include "authoring/DialogueStateCommand.h"

// A pattern moved on the chart, with the patterns it carries: one step per
// drag.
class TMoveElementCommand : public TDialogueStateCommand
{
public:
  TMoveElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};
