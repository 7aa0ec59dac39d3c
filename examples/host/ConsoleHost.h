#pragma once

#include "TickClock.h"

#include "dialogue/DialogueSystem.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QTextStream;

// Plays one dialogue on the console: shows what the engine's notifications
// announce, answers questions from a fixed list of choices, goes on past a
// flow text without a display time as a player pressing a key would, and
// moves time on with its own clock, one frame at a time.
class TConsoleHost
{
public:
  TConsoleHost(TVeltrixDialogueSystem& ASystem, QTextStream& AOut, QStringList AChoices);

  // Plays ADialogue until it ends or a question finds no choice left.
  void Play(TVeltrixDialogue* ADialogue);
  // One line, behind the host clock's time.
  void Print(const QString& ALine);

private:
  static constexpr qint64 FrameMilliseconds = 100;

  void Attach();
  void ShowItem(TVeltrixDialogueItem* AItem, const TVeltrixDialogueItems& AChildren);
  void PresentEvent(TVeltrixDialogueItemEvent* AEvent);
  // Selects the next choice's answer; false when no valid choice is left.
  bool Answer(TVeltrixDialogue* ADialogue);

  TVeltrixDialogueSystem& FSystem;
  QTextStream& FOut;
  QStringList FChoices;
  TTickClock FClock;
  // The question on show and its answers; weak, the dialogue owns them.
  QPointer<TVeltrixDialogueItem> FQuestion;
  QList<QPointer<TVeltrixDialogueItem>> FAnswers;
};
