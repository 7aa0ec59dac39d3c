/*
 * One undo step that puts the before or after states of the changed dialogues back through the
 * chart history.
 */
#include "authoring/TranslationImportCommand.h"

#include "authoring/DialogueChartHistory.h"
#include "core/UnhandledError.h"

TImportTranslationsCommand::TImportTranslationsCommand(TVeltrixDialogueChartHistory* AHistory,
                                                       QList<TDialogueStateChange> AChanges, int AShown)
  : QUndoCommand(QStringLiteral("Import translations")), FHistory(AHistory), FChanges(std::move(AChanges)),
    FShown(AShown)
{
}

void TImportTranslationsCommand::undo()
{
  FDone = false;
  ReportingErrors([this] { FHistory->RestoreDialogues(FChanges, true, FShown); });
}

void TImportTranslationsCommand::redo()
{
  // QUndoStack::push() calls redo() at once; FDone starts true, so that call restores nothing.
  if (std::exchange(FDone, true))
    return;
  ReportingErrors([this] { FHistory->RestoreDialogues(FChanges, false, FShown); });
}
