#pragma once

#include "authoring/DialogueStateCommand.h"

// A pattern moved on the chart, with the patterns it carries: one step per
// drag.
class TMoveElementCommand : public TDialogueStateCommand
{
public:
  TMoveElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};

// The dialogue laid out as a tidy tree: every pattern that moved, one step.
class TArrangeDialogueCommand : public TDialogueStateCommand
{
public:
  TArrangeDialogueCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                          const QString& ADialogue);
};
