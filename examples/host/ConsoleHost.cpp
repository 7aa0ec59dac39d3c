#include "ConsoleHost.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"

#include <QTextStream>

TConsoleHost::TConsoleHost(TVeltrixDialogueSystem& ASystem, QTextStream& AOut, QStringList AChoices)
  : FSystem(ASystem), FOut(AOut), FChoices(std::move(AChoices))
{
  // Before anything plays: each item makes its timer on its first start.
  FSystem.TimerFactory = FClock.Factory();
  Attach();
}

void TConsoleHost::Print(const QString& ALine)
{
  FOut << QStringLiteral("%1 ms  ").arg(FClock.Now(), 6) << ALine << Qt::endl;
}

// The handlers only show and remember; the loop in Play decides what happens
// next, outside the engine's calls. Starting the first item is the exception:
// the engine expects the host to do it from OnStartDialogue.
void TConsoleHost::Attach()
{
  FSystem.OnStartDialogue = [this](TVeltrixDialogue* ADialogue, const TVeltrixDialogueItems& AItems) {
    Print(QStringLiteral("dialogue \"%1\" starts").arg(ADialogue->Ident()));
    if (!AItems.isEmpty())
      ADialogue->StartItem(AItems.first());
  };
  FSystem.OnStopDialogue = [this](TVeltrixDialogue* ADialogue) {
    Print(QStringLiteral("dialogue \"%1\" ends").arg(ADialogue->Ident()));
  };
  FSystem.OnBeginDialogueItem = [this](TVeltrixDialogueItem* AItem, const TVeltrixDialogueItems& AChildren) {
    ShowItem(AItem, AChildren);
  };
  FSystem.OnEndDialogueItem = [this](TVeltrixDialogueItem* AItem) {
    if (AItem == FQuestion) {
      FQuestion = nullptr;
      FAnswers.clear();
    }
  };
  FSystem.OnBeginDialogueItemEvent = [this](TVeltrixDialogueItemEvent* AEvent, QObject*, bool&) {
    PresentEvent(AEvent);
  };
}

void TConsoleHost::ShowItem(TVeltrixDialogueItem* AItem, const TVeltrixDialogueItems& AChildren)
{
  if (AItem->Kind() != TVeltrixDialogueItemKind::Question && AItem->Kind() != TVeltrixDialogueItemKind::Flow)
    return;
  const TVeltrixDialogueCharacter* Speaker = AItem->CharacterRef();
  Print(Speaker ? QStringLiteral("%1: %2").arg(Speaker->Name(), AItem->GetCurrentText()) : AItem->GetCurrentText());
  if (AItem->Kind() != TVeltrixDialogueItemKind::Question)
    return;
  FQuestion = AItem;
  FAnswers.clear();
  for (TVeltrixDialogueItem* Answer : AChildren) {
    FAnswers.append(Answer);
    Print(QStringLiteral("  %1) %2").arg(FAnswers.size()).arg(Answer->GetCurrentText()));
  }
}

// Method, ObjProperty and Redirect events act inside the engine; the other
// kinds are for the host to present.
void TConsoleHost::PresentEvent(TVeltrixDialogueItemEvent* AEvent)
{
  switch (AEvent->Kind()) {
  case TVeltrixDialogueEventKind::Method:
  case TVeltrixDialogueEventKind::ObjProperty:
  case TVeltrixDialogueEventKind::Redirect: break;
  default:
    Print(QStringLiteral("(%1: %2)").arg(DialogueEventKindToStr(AEvent->Kind()), AEvent->GetCurrentData()));
  }
}

bool TConsoleHost::Answer(TVeltrixDialogue* ADialogue)
{
  if (FChoices.isEmpty())
    return false;
  bool Ok = false;
  const qsizetype Number = FChoices.takeFirst().toInt(&Ok);
  if (!Ok || Number < 1 || Number > FAnswers.size() || !FAnswers[Number - 1])
    return false;
  TVeltrixDialogueItem* Chosen = FAnswers[Number - 1];
  Print(QStringLiteral("> %1").arg(Chosen->GetCurrentText()));
  ADialogue->SelectItem(Chosen);
  return true;
}

void TConsoleHost::Play(TVeltrixDialogue* ADialogue)
{
  ADialogue->Start();
  while (ADialogue->Started()) {
    if (FQuestion) {
      if (!Answer(ADialogue)) {
        Print(QStringLiteral("no choice left for this question"));
        ADialogue->Stop();
      }
    } else if (FClock.AnyRunning()) {
      FClock.Tick(FrameMilliseconds);
    } else if (const TVeltrixDialogueItem* Current = ADialogue->CurrentItem();
               Current && Current->Kind() == TVeltrixDialogueItemKind::Flow) {
      // A flow text without a display time waits for the player.
      Print(QStringLiteral("> (continue)"));
      ADialogue->Skip(true);
    } else {
      Print(QStringLiteral("nothing moves the dialogue on"));
      ADialogue->Stop();
    }
  }
}
