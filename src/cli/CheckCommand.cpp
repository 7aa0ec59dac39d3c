#include "cli/CheckCommand.h"

#include "cli/Terminal.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <QMap>

namespace {

struct TCounts
{
  int Items = 0;
  int Events = 0;
};

void CountItems(const TVeltrixDialogueParentItem* AParent, TCounts& ACounts)
{
  for (int I = 0; I < AParent->Items()->Count(); ++I) {
    const TVeltrixDialogueItem* Item = AParent->Items()->Item(I);
    ++ACounts.Items;
    ACounts.Events += Item->Events()->Count();
    CountItems(Item, ACounts);
  }
}

// Walks one dialogue's items and collects what would go wrong in playback.
class TDialogueInspector
{
public:
  TDialogueInspector(const TVeltrixDialogue* ADialogue, QStringList& AWarnings)
    : FDialogue(ADialogue), FWarnings(AWarnings)
  {
  }

  void Run()
  {
    for (int I = 0; I < FDialogue->Characters()->Count(); ++I)
      Count(FDialogue->Characters()->Item(I)->Ident());
    Inspect(FDialogue);
    for (auto It = FIdents.cbegin(); It != FIdents.cend(); ++It)
      if (It.value() > 1)
        Warn(QStringLiteral("%1 elements share the identifier \"%2\"").arg(QString::number(It.value()), It.key()));
  }

private:
  void Inspect(const TVeltrixDialogueParentItem* AParent)
  {
    for (int I = 0; I < AParent->Items()->Count(); ++I) {
      const TVeltrixDialogueItem* Item = AParent->Items()->Item(I);
      Count(Item->Ident());
      InspectItem(Item);
      for (int E = 0; E < Item->Events()->Count(); ++E) {
        Count(Item->Events()->Item(E)->Ident());
        InspectEvent(Item, Item->Events()->Item(E));
      }
      Inspect(Item);
    }
  }

  void InspectItem(const TVeltrixDialogueItem* AItem)
  {
    if (AItem->Kind() == TVeltrixDialogueItemKind::Reference && !FDialogue->FindItem(AItem->Reference()))
      Warn(QStringLiteral("reference item \"%1\" names no item of the dialogue (\"%2\")")
             .arg(AItem->Ident(), AItem->Reference()));
    if (!AItem->Character().isEmpty() && !FDialogue->FindCharacterById(AItem->Character()) &&
        !FDialogue->FindCharacterByName(AItem->Character()))
      Warn(QStringLiteral("item \"%1\" names no character of the dialogue (\"%2\")")
             .arg(AItem->Ident(), AItem->Character()));
  }

  void InspectEvent(const TVeltrixDialogueItem* AItem, const TVeltrixDialogueItemEvent* AEvent)
  {
    if (AEvent->Kind() != TVeltrixDialogueEventKind::Redirect)
      return;
    for (const auto& [Language, Target] : *AEvent->Data())
      if (!FDialogue->FindItem(Target))
        Warn(QStringLiteral("redirect event \"%1\" of item \"%2\" names no item of the dialogue (\"%3\" in \"%4\")")
               .arg(AEvent->Ident(), AItem->Ident(), Target, Language));
  }

  void Count(const QString& AIdent) { ++FIdents[AIdent]; }

  void Warn(const QString& AText)
  {
    FWarnings << QStringLiteral("dialogue \"%1\": %2").arg(FDialogue->Ident(), AText);
  }

  const TVeltrixDialogue* FDialogue;
  QStringList& FWarnings;
  // Ordered, so that the warnings come out the same every time.
  QMap<QString, int> FIdents;
};

} // namespace

QString TVeltrixCheckCommand::Summary(const TVeltrixDialogueSystem& ASystem)
{
  int Characters = 0;
  TCounts Counts;
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D) {
    const TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(D);
    Characters += Dialogue->Characters()->Count();
    CountItems(Dialogue, Counts);
  }
  return QStringLiteral("%1 dialogues, %2 characters, %3 items, %4 events")
    .arg(ASystem.Dialogues()->Count())
    .arg(Characters)
    .arg(Counts.Items)
    .arg(Counts.Events);
}

QStringList TVeltrixCheckCommand::Warnings(const TVeltrixDialogueSystem& ASystem)
{
  QStringList Out;
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D)
    TDialogueInspector(ASystem.Dialogues()->Item(D), Out).Run();
  return Out;
}

int TVeltrixCheckCommand::Run(const QStringList& AFiles, bool AStrict)
{
  bool Failed = false;
  for (const QString& File : AFiles) {
    TVeltrixDialogueSystem System;
    try {
      System.LoadFromFile(File);
    } catch (const EVeltrixException& E) {
      FTerminal.Err(QStringLiteral("%1: error: %2").arg(File, E.Message()));
      Failed = true;
      continue;
    }
    FTerminal.Out(QStringLiteral("%1: %2").arg(File, Summary(System)));
    const QStringList Found = Warnings(System);
    for (const QString& Warning : Found)
      FTerminal.Out(QStringLiteral("%1: warning: %2").arg(File, Warning));
    Failed = Failed || (AStrict && !Found.isEmpty());
  }
  return Failed ? 1 : 0;
}
