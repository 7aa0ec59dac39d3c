#include "authoring/DialogueStateCommand.h"

#include "authoring/DialogueChartHistory.h"
#include "core/UnhandledError.h"

TDialogueStateCommand::TDialogueStateCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange,
                                             const QString& AText)
  : QUndoCommand(AText), FHistory(AHistory), FChange(std::move(AChange))
{
}

void TDialogueStateCommand::undo()
{
  FDone = false;
  // A dialogue that was not there goes; the chart then shows the one it showed
  // before. Undo runs from a menu or a shortcut: nothing may escape into the
  // event loop.
  ReportingErrors([this] {
    if (FChange.IsLocal())
      FHistory->RestoreElements(FChange, true);
    else
      FHistory->Restore(FChange.Index, !FChange.After.isEmpty(), FChange.Before, FChange.ShownBefore);
  });
}

void TDialogueStateCommand::redo()
{
  if (std::exchange(FDone, true))
    return;
  ReportingErrors([this] {
    if (FChange.IsLocal())
      FHistory->RestoreElements(FChange, false);
    else
      FHistory->Restore(FChange.Index, !FChange.Before.isEmpty(), FChange.After, FChange.Index);
  });
}
