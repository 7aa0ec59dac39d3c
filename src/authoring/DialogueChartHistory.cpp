#include "authoring/DialogueChartHistory.h"

#include "authoring/ChartMoveCommands.h"
#include "authoring/ChartStructureCommands.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/ElementEditCommands.h"
#include "core/UnhandledError.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueWriter.h"
#include "flowchart/FlowChartFrame.h"

#include <QBuffer>
#include <QScopedValueRollback>
#include <QUndoStack>

#include <memory>

namespace {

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
  case TDialogueChartChange::Arrange:
    return new TArrangeDialogueCommand(AHistory, std::move(AChange), ASubject);
  case TDialogueChartChange::Edit:
    break;
  }
  return new TApplyEditCommand(AHistory, std::move(AChange), ASubject);
}

// The steps keep the states compressed (a tenth of the text or less); the
// fastest level, since every step compresses one whole dialogue.
constexpr int KeptLevel = 1;

int IndexOf(const TVeltrixDialogue* ADialogue)
{
  return ADialogue ? ADialogue->Index() : -1;
}

} // namespace

TVeltrixDialogueChartHistory::TVeltrixDialogueChartHistory(TVeltrixDialogueFlowChartFrame* AFrame)
  : QObject(AFrame), FFrame(AFrame), FStack(new QUndoStack(this))
{
}

void TVeltrixDialogueChartHistory::Clear()
{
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

void TVeltrixDialogueChartHistory::Keep(const TVeltrixDialogue* ADialogue, const QByteArray& AText,
                                        const QByteArray& AKept)
{
  FStates.insert(ADialogue, TKeptState{AText, AKept.isEmpty() ? qCompress(AText, KeptLevel) : AKept});
}

void TVeltrixDialogueChartHistory::Track(TVeltrixDialogue* ADialogue)
{
  if (ADialogue && !FStates.contains(ADialogue))
    Keep(ADialogue, StateOf(ADialogue), QByteArray());
}

void TVeltrixDialogueChartHistory::Begin(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue,
                                         const QString& ASubject)
{
  // A change to another dialogue closes the step before it.
  if (FPending && FPending->Dialogue != ADialogue)
    RecordPendingStep();
  if (FPending)
    return;
  FPending = FGesture ? *FGesture : TPendingStep{AKind, ASubject, nullptr, -1};
  FPending->Dialogue = ADialogue;
  FPending->ShownBefore = IndexOf(ADialogue);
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

void TVeltrixDialogueChartHistory::NoteNewDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogue* AShownBefore)
{
  if (FRestoring || !ADialogue)
    return;
  Begin(TDialogueChartChange::CreateDialogue, ADialogue, ADialogue->Ident());
  FPending->ShownBefore = IndexOf(AShownBefore);
}

void TVeltrixDialogueChartHistory::RecordPendingStep()
{
  if (!FPending)
    return;
  const TPendingStep Step = *std::exchange(FPending, std::nullopt);
  if (!Step.Dialogue)
    return;
  // A dialogue without a kept state is new: before the step it was not there.
  const TKeptState Before = FStates.value(Step.Dialogue);
  const QByteArray After = StateOf(Step.Dialogue);
  if (After == Before.Text)
    return;
  Keep(Step.Dialogue, After, QByteArray());
  TDialogueStateChange Change;
  Change.Index = Step.Dialogue->Index();
  Change.Before = Before.Kept;
  Change.After = FStates.value(Step.Dialogue).Kept;
  Change.ShownBefore = Step.ShownBefore;
  FStack->push(NewStep(this, Step.Kind, std::move(Change), Step.Subject));
}

void TVeltrixDialogueChartHistory::MarkSaved()
{
  RecordPendingStep();
  FStack->setClean();
}

TVeltrixDialogueChartHistory::TNamedGesture::TNamedGesture(TVeltrixDialogueChartHistory* AHistory,
                                                           TDialogueChartChange AKind, const QString& ASubject)
  : FHistory(AHistory)
{
  FHistory->FGesture = TPendingStep{AKind, ASubject, nullptr, -1};
}

TVeltrixDialogueChartHistory::TNamedGesture::~TNamedGesture()
{
  FHistory->FGesture.reset();
}

void TVeltrixDialogueChartHistory::ReplaceDialogue(int AIndex, bool AWasThere, const QByteArray& AState)
{
  TVeltrixDialogueCollection* Dialogues = FFrame->DialogueSystem()->Dialogues();
  if (AWasThere && AIndex < Dialogues->Count()) {
    TVeltrixDialogue* Former = Dialogues->Item(AIndex);
    FStates.remove(Former);
    delete Former;
  }
  if (AState.isEmpty())
    return;
  // Read into a system of its own, then moved to its place among the dialogues.
  const QByteArray Text = qUncompress(AState);
  TVeltrixDialogueSystem Scratch;
  QBuffer Buffer;
  Buffer.setData(Text);
  Buffer.open(QIODevice::ReadOnly);
  TVeltrixDialogueReader().AddFromStream(&Buffer, &Scratch);
  TVeltrixDialogue* Restored = Scratch.Dialogues()->Item(0);
  Restored->SetCollection(Dialogues, AIndex);
  Keep(Restored, Text, AState);
}

void TVeltrixDialogueChartHistory::Restore(int AIndex, bool AWasThere, const QByteArray& AState, int AShowIndex)
{
  if (!FFrame->DialogueSystem())
    return;
  const QScopedValueRollback Restoring(FRestoring, true);
  FPending.reset();
  // The author stays where they were on a dialogue that stays on show.
  const bool SameDialogue = IndexOf(FFrame->CurrentDialogue()) == AShowIndex;
  const QPointF Scrolled = FFrame->FlowChart()->GetScrollOffset();
  FFrame->ClearFlowChart();
  ReplaceDialogue(AIndex, AWasThere, AState);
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
