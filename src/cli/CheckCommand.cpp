#include "cli/CheckCommand.h"

#include "cli/CycleFinder.h"
#include "cli/Terminal.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <QHash>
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
// Items are looked up in an index by identifier built once (holding the first
// item in depth-first order, as FindItem finds it), so the checks stay linear
// in the size of the dialogue, and no walk recurses.
class TDialogueInspector
{
public:
  TDialogueInspector(const TVeltrixDialogue* ADialogue, QStringList& AWarnings)
    : FDialogue(ADialogue), FWarnings(AWarnings)
  {
  }

  void Run()
  {
    IndexItems();
    for (int I = 0; I < FDialogue->Characters()->Count(); ++I)
      Count(FDialogue->Characters()->Item(I)->Ident());
    for (const TPlace& Place : FPlaces)
      Inspect(Place);
    for (auto It = FIdents.cbegin(); It != FIdents.cend(); ++It)
      if (It.value() > 1)
        Warn(QStringLiteral("%1 elements share the identifier \"%2\"").arg(QString::number(It.value()), It.key()));
    InspectRedirectCycles();
    InspectTimedCycles();
  }

private:
  // An item, where it sits (its parent and its 1-based position there).
  struct TPlace
  {
    const TVeltrixDialogueItem* Item;
    const TVeltrixDialogueParentItem* Parent;
    int Position;
  };

  void IndexItems()
  {
    QList<TPlace> Pending;
    auto PushChildren = [&Pending](const TVeltrixDialogueParentItem* AParent) {
      for (int I = AParent->Items()->Count() - 1; I >= 0; --I)
        Pending.append({AParent->Items()->Item(I), AParent, I + 1});
    };
    PushChildren(FDialogue);
    while (!Pending.isEmpty()) {
      const TPlace Place = Pending.takeLast();
      FNumbers.insert(Place.Item, static_cast<int>(FPlaces.size()));
      FPlaces.append(Place);
      if (!FByIdent.contains(Place.Item->Ident()))
        FByIdent.insert(Place.Item->Ident(), Place.Item);
      PushChildren(Place.Item);
    }
  }

  const TVeltrixDialogueItem* Find(const QString& AIdent) const { return FByIdent.value(AIdent, nullptr); }

  // The item StartItem starts for AItem: a reference is followed once.
  const TVeltrixDialogueItem* Landing(const TVeltrixDialogueItem* AItem) const
  {
    return AItem->Kind() == TVeltrixDialogueItemKind::Reference ? Find(AItem->Reference()) : AItem;
  }

  void Inspect(const TPlace& APlace)
  {
    const TVeltrixDialogueItem* Item = APlace.Item;
    Count(Item->Ident());
    if (Item->Ident().isEmpty())
      Warn(APlace.Parent == FDialogue
             ? QStringLiteral("top-level item %1 has an empty identifier").arg(APlace.Position)
             : QStringLiteral("item %1 under \"%2\" has an empty identifier")
                 .arg(QString::number(APlace.Position), static_cast<const TVeltrixDialogueItem*>(APlace.Parent)->Ident()));
    InspectItem(Item);
    for (int E = 0; E < Item->Events()->Count(); ++E) {
      const TVeltrixDialogueItemEvent* Event = Item->Events()->Item(E);
      Count(Event->Ident());
      if (Event->Ident().isEmpty())
        Warn(QStringLiteral("event %1 of item \"%2\" has an empty identifier").arg(QString::number(E + 1), Item->Ident()));
      InspectEvent(Item, Event);
    }
  }

  void InspectItem(const TVeltrixDialogueItem* AItem)
  {
    if (AItem->Kind() == TVeltrixDialogueItemKind::Reference) {
      const TVeltrixDialogueItem* Target = Find(AItem->Reference());
      if (!Target)
        Warn(QStringLiteral("reference item \"%1\" names no item of the dialogue (\"%2\")")
               .arg(AItem->Ident(), AItem->Reference()));
      else if (Target->Kind() == TVeltrixDialogueItemKind::Reference)
        Warn(QStringLiteral("reference item \"%1\" names the reference item \"%2\", which playback starts itself "
                            "instead of following it")
               .arg(AItem->Ident(), Target->Ident()));
    }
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
      if (!Find(Target))
        Warn(QStringLiteral("redirect event \"%1\" of item \"%2\" names no item of the dialogue (\"%3\" in \"%4\")")
               .arg(AEvent->Ident(), AItem->Ident(), Target, Language));
  }

  // Redirects nest inside one another, so a cycle of them recurses (the
  // engine refuses the step that closes it). Every language's target counts.
  void InspectRedirectCycles()
  {
    TVeltrixCycleFinder Graph(static_cast<int>(FPlaces.size()));
    QList<const TVeltrixDialogueItemEvent*> EventOf;
    for (int From = 0; From < FPlaces.size(); ++From) {
      const TVeltrixDialogueItem* Item = FPlaces[From].Item;
      for (int E = 0; E < Item->Events()->Count(); ++E) {
        const TVeltrixDialogueItemEvent* Event = Item->Events()->Item(E);
        if (!Event->Enabled() || Event->Kind() != TVeltrixDialogueEventKind::Redirect)
          continue;
        for (const auto& [Language, Ident] : *Event->Data())
          if (const TVeltrixDialogueItem* Target = Find(Ident))
            if (const TVeltrixDialogueItem* To = Landing(Target); To && To != Item) {
              Graph.AddEdge(From, FNumbers.value(To));
              EventOf.append(Event);
            }
      }
    }
    for (const QList<int>& Cycle : Graph.Cycles()) {
      QStringList Steps;
      for (int Edge : Cycle)
        Steps << QStringLiteral("\"%1\" (event \"%2\")").arg(FPlaces[Graph.From(Edge)].Item->Ident(), EventOf[Edge]->Ident());
      Steps << QStringLiteral("\"%1\"").arg(FPlaces[Graph.From(Cycle.first())].Item->Ident());
      Warn(QStringLiteral("redirect events form a cycle: %1").arg(Steps.join(QStringLiteral(" -> "))));
    }
  }

  // A flow text or reference with a display time moves on by itself; round a
  // cycle of those, no answer or input ever stops the dialogue.
  void InspectTimedCycles()
  {
    TVeltrixCycleFinder Graph(static_cast<int>(FPlaces.size()));
    for (int From = 0; From < FPlaces.size(); ++From)
      if (const TVeltrixDialogueItem* To = TimedNext(FPlaces[From].Item); To && To != FPlaces[From].Item)
        Graph.AddEdge(From, FNumbers.value(To));
    for (const QList<int>& Cycle : Graph.Cycles()) {
      QStringList Steps;
      for (int Edge : Cycle)
        Steps << QStringLiteral("\"%1\"").arg(FPlaces[Graph.From(Edge)].Item->Ident());
      Steps << Steps.first();
      Warn(QStringLiteral("display times and references alone move round a cycle, no answer or input breaks it: %1")
             .arg(Steps.join(QStringLiteral(" -> "))));
    }
  }

  // The item that starts when AItem's display time runs out, if one does.
  const TVeltrixDialogueItem* TimedNext(const TVeltrixDialogueItem* AItem) const
  {
    if (AItem->DisplayTime() <= 0)
      return nullptr;
    switch (AItem->Kind()) {
    case TVeltrixDialogueItemKind::Flow:
      for (int I = 0; I < AItem->Items()->Count(); ++I)
        if (const TVeltrixDialogueItem* Child = AItem->Items()->Item(I); Child->Enabled())
          return Landing(Child);
      return nullptr;
    case TVeltrixDialogueItemKind::Reference: {
      const TVeltrixDialogueItem* Target = Find(AItem->Reference());
      return Target ? Landing(Target) : nullptr;
    }
    default:
      return nullptr;
    }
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
  // Every item in depth-first order, its number there, and the first item of each identifier.
  QList<TPlace> FPlaces;
  QHash<const TVeltrixDialogueItem*, int> FNumbers;
  QHash<QString, const TVeltrixDialogueItem*> FByIdent;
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
      FTerminal.FileError(File, E);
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
