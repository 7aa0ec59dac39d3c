/*
 * Hooks a dialogue system's playback notifications so that they append text lines to one shared
 * log, while timers come from a clock that a test moves by hand. A test starts a dialogue,
 * advances the clock and calls Take, which hands over the lines so far and empties the log for the
 * next step. Besides logging, the StartDialogue handler can start an item, which raises further
 * notifications from inside the handler.
 */
#pragma once

#include "DialogueFixture.h"
#include "dialogue/ManualClock.h"

// A system on a manual clock whose notifications are written down as lines,
// so a run can be compared with the exact sequence it must produce. By
// default the host starts the first announced item, as real hosts do.
class PlaybackFixture : public DialogueFixture
{
protected:
  TVeltrixManualClock Clock;
  QStringList Log;
  // Read when a dialogue is announced, so a test may switch it off at any time before Start to
  // pick the item itself.
  bool StartFirstItem = true;

  PlaybackFixture()
  {
    System->TimerFactory = Clock.Factory();
    Dialogue->SetIdent(QStringLiteral("d"));
    System->OnStartDialogue = [this](TVeltrixDialogue* D, const TVeltrixDialogueItems& AItems) {
      Log << QStringLiteral("StartDialogue %1 [%2]").arg(D->Ident(), Idents(AItems).join(u','));
      // Comes after the log line, so "StartDialogue" stands before whatever starting the item
      // logs. An empty announcement starts nothing.
      if (StartFirstItem && !AItems.isEmpty())
        D->StartItem(AItems.first());
    };
    System->OnStopDialogue = [this](TVeltrixDialogue* D) { Log << QStringLiteral("StopDialogue %1").arg(D->Ident()); };
    System->OnPauseDialogue = [this](TVeltrixDialogue* D) { Log << QStringLiteral("Pause %1").arg(D->Ident()); };
    System->OnBeginDialogueItem = [this](TVeltrixDialogueItem* I, const TVeltrixDialogueItems& AItems) {
      Log << QStringLiteral("BeginItem %1 [%2]").arg(I->Ident(), Idents(AItems).join(u','));
    };
    System->OnEndDialogueItem = [this](TVeltrixDialogueItem* I) { Log << QStringLiteral("EndItem %1").arg(I->Ident()); };
    System->OnBeginItemTimeout = [this](TVeltrixDialogueItem* I, qint32 ATime) {
      Log << QStringLiteral("BeginTimeout %1 %2").arg(I->Ident()).arg(ATime);
    };
    System->OnEndItemTimeout = [this](TVeltrixDialogueItem* I) { Log << QStringLiteral("EndTimeout %1").arg(I->Ident()); };
    System->OnSkipAvailability = [this](TVeltrixDialogue*, TVeltrixDialogueItem* I, bool AAvailable) {
      Log << QStringLiteral("SkipAvailability %1 %2").arg(I->Ident(), AAvailable ? u"true" : u"false");
    };
    System->OnSkippedDialogue = [this](TVeltrixDialogue*, TVeltrixDialogueItem* ABegin, TVeltrixDialogueItem* AEnd) {
      // A skip may report no end item; the null pointer is logged as "-".
      Log << QStringLiteral("Skipped %1 %2").arg(ABegin->Ident(), AEnd ? AEnd->Ident() : QStringLiteral("-"));
    };
    // The flag passed by reference is left as it arrives, because this handler just observes.
    System->OnBeginDialogueItemEvent = [this](TVeltrixDialogueItemEvent* E, QObject*, bool&) {
      Log << QStringLiteral("BeginEvent %1").arg(E->Ident());
    };
    System->OnEndDialogueItemEvent = [this](TVeltrixDialogueItemEvent* E, QObject* AScope) {
      Log << QStringLiteral("EndEvent %1%2").arg(E->Ident(), AScope ? QStringLiteral(" with scope") : QString());
    };
  }

  // Returns the item it was given, so a test can wrap the call that creates it.
  static TVeltrixDialogueItem* Timed(TVeltrixDialogueItem* AItem, qint32 ADisplayTime)
  {
    AItem->SetDisplayTime(ADisplayTime);
    return AItem;
  }

  // The lines logged since the last call.
  QStringList Take() { return std::exchange(Log, {}); }
};
