#pragma once

#include "authoring/DialogueStateCommand.h"

// The steps of the clipboard: what they name is the element, or how many.

// Elements copied to the clipboard and deleted ("Cut a_ale").
class TCutElementsCommand : public TDialogueStateCommand
{
public:
  TCutElementsCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& ASubject);
};

// The clipboard's elements pasted into the dialogue ("Paste 3 elements").
class TPasteElementsCommand : public TDialogueStateCommand
{
public:
  TPasteElementsCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& ASubject);
};

// Copies of elements put beside them ("Duplicate q_how").
class TDuplicateElementsCommand : public TDialogueStateCommand
{
public:
  TDuplicateElementsCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                            const QString& ASubject);
};
