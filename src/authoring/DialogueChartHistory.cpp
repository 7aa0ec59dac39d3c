/*
 * Undo steps are built here from notes taken while the author works. Begin holds at most one
 * pending step, and RecordPendingStep turns it into a command, from the noted elements alone where
 * possible and otherwise from the whole dialogue's compressed state before and after. Undo and
 * redo come back through the Restore methods, which set FRestoring so that what they change is not
 * noted as a new step. FStates ties both directions together: it has to match each dialogue as of
 * its last step, because the next step takes its before state from there.
 */
#include "authoring/DialogueChartHistory.h"

#include "authoring/ChartClipboardCommands.h"
#include "authoring/ChartMoveCommands.h"
#include "authoring/ChartStructureCommands.h"
#include "authoring/DialoguePattern.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/ElementEditCommands.h"
#include "authoring/TranslationImportCommand.h"
#include "core/UnhandledError.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueWriter.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPattern.h"

#include <QBuffer>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <memory>

namespace {

// The command takes over AChange. QUndoStack::push, which receives the result, calls the command's
// redo at once, when the model already holds the change.
QUndoCommand* NewStep(TVeltrixDialogueChartHistory* AHistory, TDialogueChartChange AKind, TDialogueStateChange AChange,
                      const QString& ASubject)
{
  switch (AKind) {
  case TDialogueChartChange::Create:
    return new TCreateElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::CreateDialogue:
    return new TCreateDialogueCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Delete:
    return new TDeleteElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Link:
    return new TLinkElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Unlink:
    return new TUnlinkElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Move:
    return new TMoveElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Enable:
    return new TEnableElementCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Cut:
    return new TCutElementsCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Paste:
    return new TPasteElementsCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Duplicate:
    return new TDuplicateElementsCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Arrange:
    return new TArrangeDialogueCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Edit:
    break;
  }
  // Edit comes here by its break, so a value without a case of its own still yields a command.
  return new TApplyEditCommand(AHistory, std::move(AChange), ASubject);
}

// The steps keep the states compressed (a tenth of the text or less); the
// fastest level, since every step compresses one whole dialogue.
constexpr int KeptLevel = 1;

// A state as the steps keep it, without the room qCompress leaves for the
// worst case (about the text's own size).
QByteArray Compressed(const QByteArray& AText)
{
  QByteArray Kept = qCompress(AText, KeptLevel);
  Kept.squeeze();
  return Kept;
}

// No dialogue gives -1, which Redraw takes as nothing to show.
int IndexOf(const TVeltrixDialogue* ADialogue)
{
  return ADialogue ? ADialogue->Index() : -1;
}

// The kinds of change that touch no element but those noted before the change.
bool IsLocal(TDialogueChartChange AKind)
{
  return AKind == TDialogueChartChange::Move || AKind == TDialogueChartChange::Enable ||
         AKind == TDialogueChartChange::Edit;
}

// A dialogue file of one dialogue read into a system of its own.
std::unique_ptr<TVeltrixDialogueSystem> ReadDialogue(const QByteArray& AText)
{
  // The returned system owns the dialogue read, so callers have to keep it alive while they use
  // Item(0), or move the dialogue out as ReplaceDialogue does.
  auto Scratch = std::make_unique<TVeltrixDialogueSystem>();
  QBuffer Buffer;
  Buffer.setData(AText);
  Buffer.open(QIODevice::ReadOnly);
  TVeltrixDialogueReader().AddFromStream(&Buffer, Scratch.get());
  return Scratch;
}

} // namespace

TVeltrixDialogueChartHistory::TVeltrixDialogueChartHistory(TVeltrixDialogueFlowChartFrame* AFrame)
  : QObject(AFrame), FFrame(AFrame), FStack(new QUndoStack(this))
{
}

void TVeltrixDialogueChartHistory::Clear()
{
  // The pending step is dropped, not recorded, since it belongs to the system being left. The
  // states go too: their keys are plain pointers, and a later dialogue could get the address of a
  // deleted one.
  FPending.reset();
  FStack->clear();
  FStates.clear();
}

QByteArray TVeltrixDialogueChartHistory::StateOf(TVeltrixDialogue* ADialogue)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  TVeltrixDialogueWriter().SaveDialogueToStream(ADialogue, &Buffer);
  return Buffer.data();
}

void TVeltrixDialogueChartHistory::Keep(const TVeltrixDialogue* ADialogue, const QByteArray& AKept)
{
  // The new entry starts with no changed elements, because AKept already contains them; leftovers
  // would be applied on top of it by CurrentState.
  FStates.insert(ADialogue, TKeptState{AKept, {}});
}

void TVeltrixDialogueChartHistory::Track(TVeltrixDialogue* ADialogue)
{
  // Has to happen before the dialogue's first change. RecordStateStep takes a dialogue without an
  // entry for a new one, and undoing that step would remove it. An existing entry stays, as it is
  // the before state of a step perhaps still pending.
  if (ADialogue && !FStates.contains(ADialogue))
    Keep(ADialogue, Compressed(StateOf(ADialogue)));
}

TVeltrixDialogueChartHistory::TKeptState TVeltrixDialogueChartHistory::CurrentState(const TVeltrixDialogue* ADialogue)
{
  // The live dialogue cannot serve here, since it already holds the change being recorded. The
  // state as of the last step is rebuilt on a scratch copy instead.
  const auto Kept = FStates.constFind(ADialogue);
  if (Kept == FStates.cend())
    return {};
  if (Kept->Changed.isEmpty())
    return *Kept;
  // The text the local steps started from, with the states they left applied.
  const std::unique_ptr<TVeltrixDialogueSystem> Scratch = ReadDialogue(qUncompress(Kept->Kept));
  TVeltrixDialogue* Copy = Scratch->Dialogues()->Item(0);
  // Places noted by local steps still fit the copy: a step that alters the structure goes through
  // Keep, which starts again from a new text.
  for (auto It = Kept->Changed.cbegin(); It != Kept->Changed.cend(); ++It)
    if (TVeltrixDialogueCustomItem* Element = It.key().In(Copy))
      It.value().ApplyTo(Element);
  Keep(ADialogue, Compressed(StateOf(Copy)));
  return FStates.value(ADialogue);
}

void TVeltrixDialogueChartHistory::Begin(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue,
                                         const QString& ASubject)
{
  // A change to another dialogue closes the step before it.
  if (FPending && FPending->Dialogue != ADialogue)
    RecordPendingStep();
  if (FPending) {
    // One note of another kind makes the step non-local for good: Move then Link gives false, and
    // a later Move leaves it false.
    FPending->Local = FPending->Local && IsLocal(AKind);
    if (FPending->Subject.isEmpty())
      FPending->Subject = ASubject;
    return;
  }
  // A named gesture supplies kind and subject only when a step is opened; a step already pending
  // keeps its own.
  FPending = FGesture ? *FGesture : TPendingStep(AKind, ASubject);
  FPending->Dialogue = ADialogue;
  FPending->ShownBefore = IndexOf(ADialogue);
  // Both kinds have to be local. A Move noted inside an Arrange gesture gives false, so the whole
  // dialogue is kept.
  FPending->Local = IsLocal(FPending->Kind) && IsLocal(AKind);
  // The gesture is over when the event that started it has been handled.
  QMetaObject::invokeMethod(
      this, [this] { ReportingErrors([this] { RecordPendingStep(); }); }, Qt::QueuedConnection);
}

void TVeltrixDialogueChartHistory::Note(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue,
                                        const QString& ASubject)
{
  if (!FRestoring && ADialogue)
    Begin(AKind, ADialogue, ASubject);
}

void TVeltrixDialogueChartHistory::NoteElement(TVeltrixDialogueCustomItem* AElement)
{
  // Elements matter only to a local step; for any other the whole dialogue is compared, so nothing
  // is gathered.
  if (FRestoring || !AElement || !FPending || !FPending->Local)
    return;
  // The first note wins, because it holds the state before the gesture. An element dragged from x
  // 10 over 20 to 35 keeps 10 as its before state.
  if (FPending->Noted.contains(AElement))
    return;
  FPending->Noted.insert(AElement);
  FPending->Elements.append({AElement, TDialogueElementPlace::Of(AElement), TDialogueElementState::Of(AElement)});
}

void TVeltrixDialogueChartHistory::NoteNewDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogue* AShownBefore)
{
  if (FRestoring || !ADialogue)
    return;
  Begin(TDialogueChartChange::CreateDialogue, ADialogue, ADialogue->Ident());
  // Begin has just set this to the new dialogue's own index; undo needs the one that was on show,
  // or -1 for none.
  FPending->ShownBefore = IndexOf(AShownBefore);
}

void TVeltrixDialogueChartHistory::RecordPendingStep()
{
  if (!FPending)
    return;
  // The pending step is taken out before it is recorded, so a call arriving during the recording
  // does not record it twice.
  const TPendingStep Step = *std::exchange(FPending, std::nullopt);
  // The guarded pointer is null when the dialogue was deleted meanwhile; there is then nothing
  // left to compare.
  if (!Step.Dialogue)
    return;
  if (Step.Local && RecordLocalStep(Step))
    return;
  RecordStateStep(Step);
}

bool TVeltrixDialogueChartHistory::RecordLocalStep(const TPendingStep& AStep)
{
  // Without a kept state, or with an element gone or moved among its
  // siblings, the dialogue's state is kept instead.
  if (AStep.Elements.isEmpty() || !FStates.contains(AStep.Dialogue))
    return false;
  // The change is put together completely before FStates or the stack is touched, so a return of
  // false leaves nothing half recorded for RecordStateStep.
  TDialogueStateChange Change;
  for (const TNotedElement& Noted : AStep.Elements) {
    if (!Noted.Element || !(TDialogueElementPlace::Of(Noted.Element) == Noted.Place))
      return false;
    TDialogueElementState After = TDialogueElementState::Of(Noted.Element);
    // Elements that ended as they began are left out. If that holds for all of them, the result is
    // true with no step pushed: the gesture is dealt with.
    if (!(After == Noted.Before))
      Change.Elements.append({Noted.Place, Noted.Before, std::move(After)});
  }
  if (Change.Elements.isEmpty())
    return true;
  // Only the latest state per place is held. After moves from 10 to 20 and 20 to 35 the entry says
  // 35, while the two steps keep both pairs.
  TKeptState& Kept = FStates[AStep.Dialogue];
  for (const TDialogueElementChange& Element : std::as_const(Change.Elements))
    Kept.Changed.insert(Element.Place, Element.After);
  Change.Index = AStep.Dialogue->Index();
  Change.ShownBefore = AStep.ShownBefore;
  FStack->push(NewStep(this, AStep.Kind, std::move(Change), AStep.Subject));
  return true;
}

void TVeltrixDialogueChartHistory::RecordStateStep(const TPendingStep& AStep)
{
  // A dialogue without a kept state is new: before the step it was not there.
  const TKeptState Before = CurrentState(AStep.Dialogue);
  const QByteArray After = Compressed(StateOf(AStep.Dialogue));
  if (After == Before.Kept)
    return;
  Keep(AStep.Dialogue, After);
  TDialogueStateChange Change;
  Change.Index = AStep.Dialogue->Index();
  Change.Before = Before.Kept;
  Change.After = After;
  Change.ShownBefore = AStep.ShownBefore;
  FStack->push(NewStep(this, AStep.Kind, std::move(Change), AStep.Subject));
}

void TVeltrixDialogueChartHistory::RecordImport(const std::function<void()>& AImport)
{
  // A gesture still pending is recorded first, so that it lies below the import on the stack and
  // its change is not counted as imported.
  RecordPendingStep();
  TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  if (!System) {
    AImport();
    return;
  }
  TVeltrixDialogueCollection* Dialogues = System->Dialogues();
  QList<QByteArray> Before;
  for (int I = 0; I < Dialogues->Count(); ++I)
    Before.append(StateOf(Dialogues->Item(I)));
  AImport();
  QList<TDialogueStateChange> Changes;
  // Dialogues are matched by position, so AImport has to leave their order as it is. The plain
  // texts are compared, and only those that differ get compressed.
  for (int I = 0; I < Dialogues->Count() && I < Before.size(); ++I) {
    TVeltrixDialogue* Dialogue = Dialogues->Item(I);
    const QByteArray After = StateOf(Dialogue);
    if (After == Before[I])
      continue;
    TDialogueStateChange Change;
    Change.Index = I;
    Change.Before = Compressed(Before[I]);
    Change.After = Compressed(After);
    Keep(Dialogue, Change.After);
    Change.ShownBefore = IndexOf(FFrame->CurrentDialogue());
    Changes.append(std::move(Change));
  }
  if (!Changes.isEmpty())
    FStack->push(new TImportTranslationsCommand(this, std::move(Changes), IndexOf(FFrame->CurrentDialogue())));
}

void TVeltrixDialogueChartHistory::MarkSaved()
{
  // A step pushed after setClean would make the system just saved count as changed.
  RecordPendingStep();
  FStack->setClean();
}

TVeltrixDialogueChartHistory::TNamedGesture::TNamedGesture(TVeltrixDialogueChartHistory* AHistory,
                                                           TDialogueChartChange AKind, const QString& ASubject)
  : FHistory(AHistory)
{
  // This is only a template that Begin copies, so a guard under which nothing is noted leaves no
  // step.
  FHistory->FGesture = TPendingStep(AKind, ASubject);
}

TVeltrixDialogueChartHistory::TNamedGesture::~TNamedGesture()
{
  // A step already opened has its own copy and stays pending beyond the guard.
  FHistory->FGesture.reset();
}

void TVeltrixDialogueChartHistory::ReplaceDialogue(int AIndex, bool AWasThere, const QByteArray& AState)
{
  TVeltrixDialogueCollection* Dialogues = FFrame->DialogueSystem()->Dialogues();
  // The two arguments select the action: there with a state replaces, there with an empty state
  // removes, and not there with a state inserts at AIndex.
  if (AWasThere && AIndex < Dialogues->Count()) {
    TVeltrixDialogue* Former = Dialogues->Item(AIndex);
    // The entry goes before the dialogue, as its key would otherwise point to freed memory and
    // could match a new dialogue at the same address.
    FStates.remove(Former);
    delete Former;
  }
  if (AState.isEmpty())
    return;
  // Read into a system of its own, then moved to its place among the dialogues.
  const std::unique_ptr<TVeltrixDialogueSystem> Scratch = ReadDialogue(qUncompress(AState));
  TVeltrixDialogue* Restored = Scratch->Dialogues()->Item(0);
  // Moving it to the real collection takes it out of the scratch system, which is destroyed on
  // return.
  Restored->SetCollection(Dialogues, AIndex);
  Keep(Restored, AState);
}

void TVeltrixDialogueChartHistory::Redraw(const std::function<void()>& AReplace, int AShowIndex)
{
  // The rollback resets the flag also when AReplace throws; a flag left on would silence every
  // later note.
  const QScopedValueRollback Restoring(FRestoring, true);
  FPending.reset();
  // The author stays where they were on a dialogue that stays on show.
  const bool SameDialogue = IndexOf(FFrame->CurrentDialogue()) == AShowIndex;
  const QPointF Scrolled = FFrame->FlowChart()->GetScrollOffset();
  // The patterns are cleared while their elements still exist, since AReplace may delete them.
  FFrame->ClearFlowChart();
  AReplace();
  TVeltrixDialogueCollection* Dialogues = FFrame->DialogueSystem()->Dialogues();
  TVeltrixDialogue* Shown = AShowIndex >= 0 && AShowIndex < Dialogues->Count() ? Dialogues->Item(AShowIndex) : nullptr;
  FFrame->SetCurrentDialogue(Shown);
  FFrame->UpdateDialoguesList();
  if (Shown)
    FFrame->LoadDialogue(Shown);
  if (Shown && SameDialogue)
    FFrame->FlowChart()->ScrollTo(Scrolled);
  // What watches the system (the problems, the find bar) looks again.
  emit FFrame->SystemChanged();
}

void TVeltrixDialogueChartHistory::Restore(int AIndex, bool AWasThere, const QByteArray& AState, int AShowIndex)
{
  if (FFrame->DialogueSystem())
    Redraw([&] { ReplaceDialogue(AIndex, AWasThere, AState); }, AShowIndex);
}

void TVeltrixDialogueChartHistory::RestoreDialogues(const QList<TDialogueStateChange>& AChanges, bool ABack,
                                                    int AShowIndex)
{
  if (!FFrame->DialogueSystem())
    return;
  Redraw(
    [&] {
      // Each dialogue is replaced at its own index, so the indexes of the other changes stay valid
      // throughout the loop.
      for (const TDialogueStateChange& Change : AChanges)
        ReplaceDialogue(Change.Index, true, ABack ? Change.Before : Change.After);
    },
    AShowIndex);
  FFrame->UpdateLanguagesList();
}

void TVeltrixDialogueChartHistory::RestoreElements(const TDialogueStateChange& AChange, bool ABack)
{
  TVeltrixDialogueSystem* System = FFrame->DialogueSystem();
  if (!System || AChange.Index < 0 || AChange.Index >= System->Dialogues()->Count())
    return;
  TVeltrixDialogue* Dialogue = System->Dialogues()->Item(AChange.Index);
  // Makes sure there is a base text from before the change; the states noted at the end are
  // applied on top of it.
  Track(Dialogue);
  QList<TVeltrixDialogueCustomItem*> Elements;
  for (const TDialogueElementChange& Change : AChange.Elements)
    if (TVeltrixDialogueCustomItem* Element = Change.Place.In(Dialogue))
      Elements.append(Element);
  // All or nothing: if one place is not found, no element is changed. Equal sizes also mean that
  // both lists match index by index below.
  if (Elements.size() != AChange.Elements.size())
    return;
  if (Dialogue != FFrame->CurrentDialogue()) {
    // Another dialogue is on show: the step's own is drawn with the states set.
    Redraw(
      [&] {
        for (qsizetype I = 0; I < Elements.size(); ++I)
          (ABack ? AChange.Elements[I].Before : AChange.Elements[I].After).ApplyTo(Elements[I]);
      },
      AChange.Index);
  } else {
    const QScopedValueRollback Restoring(FRestoring, true);
    FPending.reset();
    ShowChangedElements(Elements, AChange, ABack);
    emit FFrame->SystemChanged();
  }
  // Noting the states is enough. The dialogue is compressed again only when CurrentState needs it
  // for a whole-state step.
  TKeptState& Kept = FStates[Dialogue];
  for (const TDialogueElementChange& Change : AChange.Elements)
    Kept.Changed.insert(Change.Place, ABack ? Change.Before : Change.After);
}

void TVeltrixDialogueChartHistory::ShowChangedElements(const QList<TVeltrixDialogueCustomItem*>& AElements,
                                                       const TDialogueStateChange& AChange, bool ABack)
{
  TFlowChartFrame* Chart = FFrame->FlowChart();
  // In the order they were noted, a moved pattern before those it carries,
  // so that each ends exactly where its element says.
  for (qsizetype I = 0; I < AElements.size(); ++I) {
    // Positions are set through the patterns in a pass of their own, before any state is applied,
    // because moving one pattern can shift others that come later in the list.
    const TPointF To = (ABack ? AChange.Elements[I].Before : AChange.Elements[I].After).Position();
    if (TFlowChartPattern* Pattern = Chart->PatternOf(AElements[I]); Pattern && Pattern->AbsolutePosition() != QPointF(To.X, To.Y))
      Pattern->UpdateAbsolutePosition(QPointF(To.X, To.Y));
  }
  bool Renamed = false;
  QObject* Edited = !FFrame->Editor()->isHidden() ? FFrame->Editor()->Instance() : nullptr;
  TFlowChartPattern* Reload = nullptr;
  QList<TFlowChartPattern*> Changed;
  for (qsizetype I = 0; I < AElements.size(); ++I) {
    const TDialogueElementChange& Change = AChange.Elements[I];
    (ABack ? Change.Before : Change.After).ApplyTo(AElements[I]);
    // A pure move was dealt with by the first pass, so it needs no pattern update, list update or
    // editor reload.
    if (Change.Before.MovesOnly(Change.After))
      continue;
    if (TFlowChartPattern* Pattern = Chart->PatternOf(AElements[I]))
      Changed.append(Pattern);
    // Any change beyond a move to the dialogue element itself refreshes the list, whether or not
    // its name differs.
    Renamed = Renamed || qobject_cast<TVeltrixDialogue*>(AElements[I]);
    if (AElements[I] == Edited)
      Reload = Chart->PatternOf(AElements[I]);
  }
  FFrame->UpdatePatterns(Changed);
  if (Renamed)
    FFrame->UpdateDialoguesList();
  // An editor open on a changed element shows it as it is now.
  if (auto* Editable = qobject_cast<TFlowChartDialoguePattern*>(Reload))
    FFrame->DoEditButtonClick(Editable->EditButton());
}
