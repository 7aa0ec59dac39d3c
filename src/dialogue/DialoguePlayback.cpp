/*
 * Plays a dialogue by moving a current item through the tree and telling the host about each step.
 * Dialogue Start and StartAt only announce what can be played; the host answers with StartItem,
 * which stops the current item and starts the next. From there SelectItem, Skip, redirecting
 * events or a timeout lead on to further items. Stop ends the whole tree and begins a new run for
 * the visit counts.
 */
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

// Every notification is a synchronous call into the host, which may call back
// into any playback operation. So each step reads the current item and the
// started flags afresh, and items are held through QPointer across calls
// where a handler could free them.

namespace {

// A notification without a system or without a handler is dropped silently.
template <class TSlot, class... TValues>
void Notify(TVeltrixDialogueSystem* ASystem, TSlot TVeltrixDialogueSystem::*ASlot, TValues&&... AValues)
{
  if (ASystem && ASystem->*ASlot)
    (ASystem->*ASlot)(std::forward<TValues>(AValues)...);
}

TVeltrixDialogueItem* FirstOf(const TVeltrixDialogueItems& AItems)
{
  return AItems.isEmpty() ? nullptr : AItems.first();
}

} // namespace

// ---- dialogue ----

void TVeltrixDialogue::Start()
{
  FStarted = false;
  FPaused = false;
  // A dialogue without items stays stopped and announces nothing.
  if (Items()->Count() == 0)
    return;
  FStarted = true;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnStartDialogue, this, GetAvailableItems());
}

TVeltrixDialogueItem* TVeltrixDialogue::PlayableItem(TVeltrixDialogueItem* AItem) const
{
  if (!AItem)
    throw EVeltrixDialogueException(QStringLiteral("invalid dialogue item - empty"));
  if (AItem->Dialogue() != this)
    throw EVeltrixDialogueException(QStringLiteral("invalid dialogue item - not belonging to this dialogue"));
  if (AItem->Kind() == TVeltrixDialogueItemKind::Reference) {
    // Follows one reference only, so the result may itself be a reference.
    AItem = FindItem(AItem->Reference());
    if (!AItem)
      throw EVeltrixDialogueException(QStringLiteral("invalid dialogue item - reference not found"));
  }
  return AItem;
}

void TVeltrixDialogue::StartAt(TVeltrixDialogueItem* AItem)
{
  // Resolved before the flags change, so an invalid item raises and leaves the playback state as
  // it was. The item is announced as the only choice, not started.
  TVeltrixDialogueItem* First = PlayableItem(AItem);
  FStarted = true;
  FPaused = false;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnStartDialogue, this, TVeltrixDialogueItems{First});
}

void TVeltrixDialogue::StartItem(TVeltrixDialogueItem* AItem)
{
  AItem = PlayableItem(AItem);
  if (AItem == FCurrentItem)
    return;

  QPointer<TVeltrixDialogue> Self = this;
  QPointer<TVeltrixDialogueItem> Item = AItem;
  if (FStarted && FCurrentItem) {
    FCurrentItem->Stop(false);
    if (!Self)
      return;
    FCurrentItem = nullptr;
  }
  if (!Item)
    return;
  // Set before Start, so that handlers called from it already see the new item as current.
  FCurrentItem = Item;
  Item->Start();
  if (!Self)
    return;

  // Read again, because an OnBegin event may have redirected to another item or stopped the
  // dialogue.
  if (TVeltrixDialogueItem* Current = FCurrentItem)
    Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnSkipAvailability, this, Current,
           Current->Kind() == TVeltrixDialogueItemKind::Flow);
}

void TVeltrixDialogue::SelectItem(TVeltrixDialogueItem* AItem)
{
  if (!AItem || AItem->Kind() != TVeltrixDialogueItemKind::Answer)
    return;
  QPointer<TVeltrixDialogueItem> Answer = AItem;
  // Ends all enabled answers of the question, the chosen one included. A top-level answer has the
  // dialogue as its parent, so the cast gives null and nothing is stopped.
  if (auto* Question = qobject_cast<TVeltrixDialogueItem*>(AItem->Parent()))
    Question->StopItems(TVeltrixDialogueItemKind::Answer);
  if (!Answer)
    return;
  // The first available child follows; an answer without one ends the dialogue.
  if (TVeltrixDialogueItem* Next = FirstOf(Answer->GetAvailableItems()))
    StartItem(Next);
  else if (TVeltrixDialogue* Owner = Answer->Dialogue())
    Owner->Stop();
}

void TVeltrixDialogue::Skip(bool ASingleSkip)
{
  if (!FStarted || !FCurrentItem || FCurrentItem->Kind() != TVeltrixDialogueItemKind::Flow)
    return;
  QPointer<TVeltrixDialogue> Self = this;
  QPointer<TVeltrixDialogueItem> Begin = FCurrentItem;
  TVeltrixDialogueItem* Step = FCurrentItem;
  // Passes over flow items without starting them. For flow F1, flow F2 and question Q in a line, a
  // skip from F1 starts Q, while a single skip starts F2. If the line runs out first, the dialogue
  // stops and the host is told of a null end item.
  for (;;) {
    TVeltrixDialogueItem* Next = FirstOf(Step->GetAvailableItems());
    if (!Next) {
      Stop();
      break;
    }
    Step = Next;
    if (ASingleSkip || Step->Kind() != TVeltrixDialogueItemKind::Flow) {
      StartItem(Step);
      break;
    }
  }
  if (!Self)
    return;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnSkippedDialogue, this, Begin.data(), FCurrentItem.data());
}

void TVeltrixDialogue::Pause()
{
  if (!FStarted)
    return;
  // A second call resumes. The list is emptied before the timers run again, and the host is not
  // notified of a resume.
  if (FPaused) {
    // Only items still shown get their time back: one stopped meanwhile
    // (the dialogue was stopped and started again) must not time out.
    for (const QPointer<TVeltrixDialogueItem>& Item : std::exchange(FPausedItems, {}))
      if (Item && Item->Started())
        Item->ExecTimer()->SetEnabled(true);
    FPaused = false;
    return;
  }

  FPaused = true;
  if (TVeltrixDialogueItem* Current = FCurrentItem) {
    auto Hold = [this](TVeltrixDialogueItem* AItem) {
      // Only running timers are remembered, so resuming does not start one that was idle before
      // the pause.
      if (AItem->ExecTimer()->Enabled()) {
        AItem->ExecTimer()->SetEnabled(false);
        FPausedItems.append(AItem);
      }
    };
    if (Current->Kind() == TVeltrixDialogueItemKind::Question) {
      // Every enabled answer, whether or not its condition holds now: one
      // offered before its condition changed still runs its display time.
      for (int I = 0; I < Current->Items()->Count(); ++I)
        if (TVeltrixDialogueItem* Answer = Current->Items()->Item(I); Answer->Enabled())
          Hold(Answer);
    } else {
      FPausedItems.clear();
    }
    Hold(Current);
  }
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnPauseDialogue, this);
}

void TVeltrixDialogue::Stop()
{
  QPointer<TVeltrixDialogue> Self = this;
  for (int I = 0; I < Items()->Count(); ++I) {
    Items()->Item(I)->Stop(true);
    if (!Self)
      return;
  }
  // The state is cleared before the end is announced: a nested Stop from a
  // flow leaf then announces nothing more, a stop handler that stops again
  // does not recurse, and what a stop handler starts stays started.
  const bool WasStarted = FStarted;
  FStarted = false;
  FPaused = false;
  FPausedItems.clear();
  FCurrentItem = nullptr;
  FRun = NextRun();
  if (WasStarted)
    Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnStopDialogue, this);
}

// ---- item ----

void TVeltrixDialogueItem::Start()
{
  if (FStarted)
    return;
  FStarted = true;
  TVeltrixDialogue* Owner = Dialogue();
  if (Owner) {
    // The first start in a run sets the count to 1 and a second one makes it 2. This comes before
    // the notification, so conditions evaluated for it already include this visit.
    FVisits = FVisitRun == Owner->FRun ? FVisits + 1 : 1;
    FVisitRun = Owner->FRun;
  }
  // Covers an item started directly and not through StartItem.
  if (Owner && !Owner->FCurrentItem)
    Owner->FCurrentItem = this;
  QPointer<TVeltrixDialogueItem> Self = this;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnBeginDialogueItem, this, GetAvailableItems());
  if (!Self)
    return;

  ExecTimer()->SetEnabled(false);
  if (FDisplayTime > 0) {
    ExecTimer()->SetInterval(FDisplayTime);
    ExecTimer()->SetEnabled(true);
    Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnBeginItemTimeout, this, FDisplayTime);
    if (!Self)
      return;
  }
  // Comes last because these events may redirect and so stop this item. The timer is already
  // running by then, and Stop can switch it off; armed afterwards, it would time out on an item no
  // longer shown.
  ExecuteEvents(TVeltrixDialogueEventTrigger::OnBegin);
}

void TVeltrixDialogueItem::Stop(bool ADeep)
{
  QPointer<TVeltrixDialogueItem> Self = this;
  if (ADeep)
    for (int I = 0; I < Items()->Count(); ++I) {
      Items()->Item(I)->Stop(true);
      if (!Self)
        return;
    }
  // Done even for an item that is not started. FExecTimer is used directly, since ExecTimer would
  // create a timer just to disable it.
  if (FExecTimer)
    FExecTimer->SetEnabled(false);
  if (!FStarted)
    return;
  // Cleared before the events run, so that a nested Stop of this item returns early instead of
  // ending it twice.
  FStarted = false;

  ExecuteEvents(TVeltrixDialogueEventTrigger::OnEnd);
  if (!Self)
    return;
  StopEvents();
  if (!Self)
    return;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnEndDialogueItem, this);
  // The end of a branch ends the dialogue.
  if (Self && FKind == TVeltrixDialogueItemKind::Flow && Items()->Count() == 0)
    if (TVeltrixDialogue* Owner = Dialogue())
      Owner->Stop();
}

void TVeltrixDialogueItem::StopItems(TVeltrixDialogueItemKind AKind)
{
  QPointer<TVeltrixDialogueItem> Self = this;
  for (int I = 0; I < Items()->Count(); ++I)
    if (TVeltrixDialogueItem* Child = Items()->Item(I); Child->Enabled() && Child->Kind() == AKind) {
      Child->Stop(false);
      if (!Self)
        return;
    }
}

void TVeltrixDialogueItem::StopEvents()
{
  TVeltrixDialogueSystem* System = DialogueSystem();
  QPointer<TVeltrixDialogueItem> Self = this;
  for (int I = 0; I < Events()->Count(); ++I)
    if (TVeltrixDialogueItemEvent* Event = Events()->Item(I); Event->Enabled()) {
      Notify(System, &TVeltrixDialogueSystem::OnEndDialogueItemEvent, Event, static_cast<QObject*>(nullptr));
      if (!Self)
        return;
    }
}

void TVeltrixDialogueItem::ExecuteEvents(TVeltrixDialogueEventTrigger ATrigger)
{
  // A handler may add, remove or free events, so a copy of the list is walked. Each entry is
  // checked again, which leaves out events an earlier one has freed or disabled. The loop touches
  // no member, so the item itself may be gone by then.
  QList<QPointer<TVeltrixDialogueItemEvent>> Snapshot;
  for (TVeltrixDialogueItemEvent* Event : GetAvailableEvents(ATrigger))
    Snapshot.append(Event);
  for (const QPointer<TVeltrixDialogueItemEvent>& Event : Snapshot)
    if (Event && Event->Enabled())
      Event->Execute();
}

void TVeltrixDialogueItem::DoExecTimer()
{
  // Makes the timeout fire once per start, whatever the timer does by itself.
  ExecTimer()->SetEnabled(false);
  QPointer<TVeltrixDialogueItem> Self = this;
  Notify(DialogueSystem(), &TVeltrixDialogueSystem::OnEndItemTimeout, this);
  if (!Self)
    return;
  ExecuteEvents(TVeltrixDialogueEventTrigger::OnTimeout);
  if (!Self)
    return;

  TVeltrixDialogue* Owner = Dialogue();
  switch (FKind) {
  case TVeltrixDialogueItemKind::Question:
    Stop(false);
    break;
  case TVeltrixDialogueItemKind::Flow:
    // StartItem stops this item when it is the current one, and the Stop below then finds it
    // already ended. Without a next item, that Stop is what ends it, and for a flow without
    // children the dialogue too.
    if (TVeltrixDialogueItem* Next = FirstOf(GetAvailableItems()); Next && Owner)
      Owner->StartItem(Next);
    if (Self)
      Stop(false);
    break;
  case TVeltrixDialogueItemKind::Reference:
    if (TVeltrixDialogueItem* Target = Owner ? Owner->FindItem(FReference) : nullptr)
      Owner->StartItem(Target);
    break;
  // Other kinds get the notification and their OnTimeout events but stay started.
  default:
    break;
  }
}
