#pragma once

#include "authoring/DialogueStateCommand.h"

// A translated file imported into the system ("Import translations"): one
// step over every dialogue whose texts it changed, each kept before and after.
class TImportTranslationsCommand : public QUndoCommand
{
public:
  TImportTranslationsCommand(TVeltrixDialogueChartHistory* AHistory, QList<TDialogueStateChange> AChanges,
                             int AShown);

  void undo() override;
  void redo() override;

private:
  TVeltrixDialogueChartHistory* FHistory;
  QList<TDialogueStateChange> FChanges;
  // The dialogue on show when the file was imported.
  int FShown;
  bool FDone = true;
};
