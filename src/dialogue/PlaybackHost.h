#pragma once

#include "dialogue/DialogueSystem.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class TVeltrixDialogue;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;

// What every interactive host of a dialogue does with the eleven playback
// notifications: keep a transcript line per notification, show the current
// question or flow text, offer the answers (started, so their display times
// run), and offer Skip while the engine says skipping is available. The
// sandbox and the headless tool derive from it and only present the state.
class TVeltrixPlaybackHost
{
public:
  // Time field of each transcript line ("HH:mm:ss.zzz").
  using TClock = std::function<QString()>;

  TVeltrixPlaybackHost();
  virtual ~TVeltrixPlaybackHost();
  TVeltrixPlaybackHost(const TVeltrixPlaybackHost&) = delete;
  TVeltrixPlaybackHost& operator=(const TVeltrixPlaybackHost&) = delete;

  // Sets the system's notifications to this host's handlers.
  void Attach(TVeltrixDialogueSystem* ASystem);
  void SetClock(TClock AClock) { FClock = std::move(AClock); }
  // Keeps only the last ALines lines of the transcript (0, the default: all),
  // for hosts that pass each line on as it comes and may play for long.
  void SetTranscriptLimit(qsizetype ALines) { FTranscriptLimit = ALines; }

  TVeltrixDialogueItem* Question() const { return FQuestion; }
  TVeltrixDialogueItem* Flow() const { return FFlow; }
  // The answers on show, in the order shown.
  QList<TVeltrixDialogueItem*> Answers() const;
  bool SkipVisible() const { return FSkipVisible; }
  const QStringList& Transcript() const { return FTranscript; }
  // Lines written since the transcript last started afresh, the dropped ones included.
  qsizetype TranscriptWritten() const { return FTranscriptWritten; }

  // Hides the question, the flow text, the answers and Skip.
  void Clear();
  // A dialogue without items does not start and raises no notification: the
  // transcript starts afresh with one line that says so.
  void NoteEmptyDialogue(TVeltrixDialogue* ADialogue);

protected:
  // Presentation hooks; the defaults do nothing.
  virtual void TranscriptChanged() {}
  // An item was put on show (a question, a flow text, or an answer added).
  virtual void ItemShown(TVeltrixDialogueItem* /*AItem*/) {}
  // An answer was taken off show.
  virtual void AnswerRemoved(TVeltrixDialogueItem* /*AItem*/) {}
  // Everything was hidden.
  virtual void Cleared() {}
  virtual void SkipVisibilityChanged(bool /*AVisible*/) {}
  // An item's display time starts (AShow) or ends.
  virtual void ShowTimeout(TVeltrixDialogueItem* /*AItem*/, bool /*AShow*/) {}

  void ShowItem(TVeltrixDialogueItem* AItem, bool AStart);
  void ShowItems(const QList<TVeltrixDialogueItem*>& AItems);
  void ClearAnswers();

private:
  void Write(const QString& ALine);
  // Empties the transcript for a new run and writes its first line.
  void StartTranscript(const QString& AFirstLine);
  void SetSkipVisible(bool AVisible);
  QString Now() const;

  void DoStartDialogue(TVeltrixDialogue* ADialogue, const QList<TVeltrixDialogueItem*>& AItems);
  void DoStopDialogue(TVeltrixDialogue* ADialogue);
  void DoPauseDialogue(TVeltrixDialogue* ADialogue);
  void DoSkippedDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* ABeginItem, TVeltrixDialogueItem* AEndItem);
  void DoSkipAvailability(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* AItem, bool AIsAvailable);
  void DoBeginItem(TVeltrixDialogueItem* AItem, const QList<TVeltrixDialogueItem*>& AItems);
  void DoEndItem(TVeltrixDialogueItem* AItem);
  void DoBeginEvent(TVeltrixDialogueItemEvent* AEvent, QObject* AScope, bool& AHandled);
  void DoEndEvent(TVeltrixDialogueItemEvent* AEvent, QObject* AScope);
  void DoBeginItemTimeout(TVeltrixDialogueItem* AItem, qint32 ATime);
  void DoEndItemTimeout(TVeltrixDialogueItem* AItem);

  TClock FClock;
  QStringList FTranscript;
  QPointer<TVeltrixDialogueItem> FQuestion;
  QPointer<TVeltrixDialogueItem> FFlow;
  QList<QPointer<TVeltrixDialogueItem>> FAnswers;
  bool FSkipVisible = false;
  qsizetype FTranscriptLimit = 0;
  qsizetype FTranscriptWritten = 0;
};
