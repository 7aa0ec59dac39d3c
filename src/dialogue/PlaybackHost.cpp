/*
 * Turns the playback notifications of a dialogue system into a transcript and a record of what is
 * on show. Attach routes the system's callbacks to the Do handlers, which write lines through
 * Write and change the state through ShowItem, Clear and SetSkipVisible. These update the fields
 * first and then call a virtual hook, so a derived host can read the new state from inside the
 * hook. Items are held by QPointer, so one deleted elsewhere reads as null.
 */
#include "dialogue/PlaybackHost.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"

#include <QTime>

namespace {

QString IdentOrQuestionMark(const TVeltrixDialogueItem* AItem)
{
  return AItem ? AItem->Ident() : QStringLiteral("?");
}

} // namespace

TVeltrixPlaybackHost::TVeltrixPlaybackHost()
  : FClock([] { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")); })
{
}

TVeltrixPlaybackHost::~TVeltrixPlaybackHost() = default;

// Each callback holds a plain pointer to this host, so the host must outlive the notifications the
// system raises. Assigning replaces a handler set earlier.
void TVeltrixPlaybackHost::Attach(TVeltrixDialogueSystem* ASystem)
{
  using namespace std::placeholders;
  ASystem->OnStartDialogue = std::bind(&TVeltrixPlaybackHost::DoStartDialogue, this, _1, _2);
  ASystem->OnStopDialogue = std::bind(&TVeltrixPlaybackHost::DoStopDialogue, this, _1);
  ASystem->OnPauseDialogue = std::bind(&TVeltrixPlaybackHost::DoPauseDialogue, this, _1);
  ASystem->OnSkippedDialogue = std::bind(&TVeltrixPlaybackHost::DoSkippedDialogue, this, _1, _2, _3);
  ASystem->OnSkipAvailability = std::bind(&TVeltrixPlaybackHost::DoSkipAvailability, this, _1, _2, _3);
  ASystem->OnBeginDialogueItem = std::bind(&TVeltrixPlaybackHost::DoBeginItem, this, _1, _2);
  ASystem->OnEndDialogueItem = std::bind(&TVeltrixPlaybackHost::DoEndItem, this, _1);
  ASystem->OnBeginDialogueItemEvent = std::bind(&TVeltrixPlaybackHost::DoBeginEvent, this, _1, _2, _3);
  ASystem->OnEndDialogueItemEvent = std::bind(&TVeltrixPlaybackHost::DoEndEvent, this, _1, _2);
  ASystem->OnBeginItemTimeout = std::bind(&TVeltrixPlaybackHost::DoBeginItemTimeout, this, _1, _2);
  ASystem->OnEndItemTimeout = std::bind(&TVeltrixPlaybackHost::DoEndItemTimeout, this, _1);
}

QList<TVeltrixDialogueItem*> TVeltrixPlaybackHost::Answers() const
{
  QList<TVeltrixDialogueItem*> Out;
  // Answers deleted since they were shown read as null and are left out.
  for (const QPointer<TVeltrixDialogueItem>& Answer : FAnswers)
    if (Answer)
      Out.append(Answer);
  return Out;
}

void TVeltrixPlaybackHost::Clear()
{
  FQuestion = nullptr;
  FFlow = nullptr;
  // Skip is hidden without a call of SkipVisibilityChanged, so a derived host must hide it in
  // Cleared.
  FSkipVisible = false;
  ClearAnswers();
  Cleared();
}

void TVeltrixPlaybackHost::ClearAnswers()
{
  while (!FAnswers.isEmpty()) {
    // Taken off the list before the hook runs, so Answers() no longer holds it there. The last
    // shown goes first, and a deleted answer goes without a hook call.
    const QPointer<TVeltrixDialogueItem> Answer = FAnswers.takeLast();
    if (Answer)
      AnswerRemoved(Answer);
  }
}

void TVeltrixPlaybackHost::ShowItem(TVeltrixDialogueItem* AItem, bool AStart)
{
  switch (AItem->Kind()) {
  case TVeltrixDialogueItemKind::Question: FQuestion = AItem; break;
  case TVeltrixDialogueItemKind::Answer: FAnswers.append(AItem); break;
  case TVeltrixDialogueItemKind::Flow: FFlow = AItem; break;
  default: break;
  }
  // Comes before Start, so that whatever starting the item raises finds it already on show.
  ItemShown(AItem);
  if (AStart)
    AItem->Start();
}

void TVeltrixPlaybackHost::ShowItems(const QList<TVeltrixDialogueItem*>& AItems)
{
  for (TVeltrixDialogueItem* Item : AItems)
    ShowItem(Item, true);
}

void TVeltrixPlaybackHost::Write(const QString& ALine)
{
  FTranscript.append(ALine);
  ++FTranscriptWritten;
  if (FTranscriptLimit > 0 && FTranscript.size() > FTranscriptLimit)
    FTranscript.remove(0, FTranscript.size() - FTranscriptLimit);
  TranscriptChanged();
}

void TVeltrixPlaybackHost::StartTranscript(const QString& AFirstLine)
{
  FTranscript.clear();
  FTranscriptWritten = 0;
  Write(AFirstLine);
}

void TVeltrixPlaybackHost::SetSkipVisible(bool AVisible)
{
  FSkipVisible = AVisible;
  SkipVisibilityChanged(AVisible);
}

QString TVeltrixPlaybackHost::Now() const
{
  // SetClock may have been given an empty function, and calling one would throw.
  return FClock ? FClock() : QString();
}

void TVeltrixPlaybackHost::DoStartDialogue(TVeltrixDialogue* ADialogue, const QList<TVeltrixDialogueItem*>& AItems)
{
  StartTranscript(QStringLiteral("%1 OnStart.Dialogue: %2").arg(Now(), ADialogue ? ADialogue->Ident() : QString()));
  Clear();
  if (!ADialogue)
    return;
  // Starting the items may run code that deletes the dialogue, so it is watched, and ADialogue is
  // not used after ShowItems.
  const QPointer<TVeltrixDialogue> Dialogue = ADialogue;
  ShowItems(AItems);
  // Starting the first items directly announces no skip availability, yet a
  // dialogue that opens with a flow text must be skippable like any other.
  if (!Dialogue || !Dialogue->Started())
    return;
  if (TVeltrixDialogueItem* Current = Dialogue->CurrentItem(); Current && Current->Kind() == TVeltrixDialogueItemKind::Flow)
    SetSkipVisible(true);
}

void TVeltrixPlaybackHost::NoteEmptyDialogue(TVeltrixDialogue* ADialogue)
{
  StartTranscript(QStringLiteral("%1 Dialogue %2 has no items").arg(Now(), ADialogue ? ADialogue->Ident() : QString()));
}

void TVeltrixPlaybackHost::DoStopDialogue(TVeltrixDialogue* ADialogue)
{
  // Hidden first, so a host reacting to the new line finds nothing on show. ADialogue must not be
  // null here, unlike at the start.
  Clear();
  Write(QStringLiteral("%1 OnEnd.Dialogue: %2").arg(Now(), ADialogue->Ident()));
}

void TVeltrixPlaybackHost::DoPauseDialogue(TVeltrixDialogue* ADialogue)
{
  Write(QStringLiteral("%1 OnPause.Dialogue: %2").arg(Now(), ADialogue->Ident()));
}

void TVeltrixPlaybackHost::DoSkippedDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* ABeginItem,
                                             TVeltrixDialogueItem* AEndItem)
{
  Write(QStringLiteral("%1 OnSkipped.Dialogue: \"%2\" from \"%3\" to \"%4\"")
          .arg(Now(), ADialogue->Ident(), IdentOrQuestionMark(ABeginItem), IdentOrQuestionMark(AEndItem)));
}

void TVeltrixPlaybackHost::DoSkipAvailability(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem*, bool AIsAvailable)
{
  Write(QStringLiteral("%1 OnSkipAvailability.Dialogue: %2 = %3")
          .arg(Now(), ADialogue->Ident(), AIsAvailable ? QStringLiteral("True") : QStringLiteral("False")));
  SetSkipVisible(AIsAvailable);
}

void TVeltrixPlaybackHost::DoBeginItem(TVeltrixDialogueItem* AItem, const QList<TVeltrixDialogueItem*>& AItems)
{
  // Passing all the strings to one arg call fills the places in a single pass, so a %1 inside the
  // item's text stays as written.
  Write(QStringLiteral("%1 OnBegin.Item: %2 (%3) text=\"%4\"")
          .arg(Now(), AItem->Ident(), DialogueItemKindToStr(AItem->Kind()), AItem->GetCurrentText()));
  switch (AItem->Kind()) {
  case TVeltrixDialogueItemKind::Question:
    Clear();
    ShowItem(AItem, false);
    ShowItems(AItems);
    break;
  case TVeltrixDialogueItemKind::Flow:
    Clear();
    ShowItem(AItem, true);
    break;
  // Answers are put on show with their question, so beginning one is only logged; a Clear here
  // would take the others away.
  default:
    break;
  }
}

void TVeltrixPlaybackHost::DoEndItem(TVeltrixDialogueItem* AItem)
{
  // The item stays on show until the next Clear.
  Write(QStringLiteral("%1 OnEnd.Item: %2").arg(Now(), AItem->Ident()));
}

// The handled flag is left unnamed and unchanged: this handler only records the event.
void TVeltrixPlaybackHost::DoBeginEvent(TVeltrixDialogueItemEvent* AEvent, QObject*, bool&)
{
  Write(QStringLiteral("%1 OnBegin.Event: %2 (%3) scope=\"%4\" data=\"%5\"")
          .arg(Now(), AEvent->Ident(), DialogueEventKindToStr(AEvent->Kind()), AEvent->Scope(),
               AEvent->GetCurrentData()));
}

void TVeltrixPlaybackHost::DoEndEvent(TVeltrixDialogueItemEvent* AEvent, QObject*)
{
  Write(QStringLiteral("%1 OnEnd.Event: %2 (%3)").arg(Now(), AEvent->Ident(), DialogueEventKindToStr(AEvent->Kind())));
}

void TVeltrixPlaybackHost::DoBeginItemTimeout(TVeltrixDialogueItem* AItem, qint32 ATime)
{
  Write(QStringLiteral("%1 OnBeginTimeout.Item: %2 (%3 ms)").arg(Now(), AItem->Ident(), QString::number(ATime)));
  ShowTimeout(AItem, true);
}

void TVeltrixPlaybackHost::DoEndItemTimeout(TVeltrixDialogueItem* AItem)
{
  // The reverse order of DoBeginItemTimeout: the display ends before the line is written.
  ShowTimeout(AItem, false);
  Write(QStringLiteral("%1 OnEndTimeout.Item: %2").arg(Now(), AItem->Ident()));
}
