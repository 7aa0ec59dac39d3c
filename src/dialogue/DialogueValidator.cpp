#include "dialogue/DialogueValidator.h"

#include "dialogue/ConditionExpression.h"
#include "dialogue/CycleFinder.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace Kind = VeltrixFindingKind;

namespace {

const QString AnyLanguage = QStringLiteral("*");

// True for a parameter meant as yes: a Boolean, a number other than 0, or
// the text "true" in any case (the parameters grid stores texts).
bool IsTrue(const TValue& AValue)
{
  if (AValue.Kind() == TValueKind::Integer || AValue.Kind() == TValueKind::Int64)
    return AValue.AsInt64() != 0;
  return AValue.AsString().compare(u"true", Qt::CaseInsensitive) == 0;
}

const QString IgnoreParameter = QStringLiteral("check-ignore");

// Whether a property event has a parameter to set: the parameters that
// silence findings do not count.
bool NamesAProperty(const TVeltrixParametersMap& AParameters)
{
  for (const auto& [Name, Value] : AParameters)
    if (!Name.startsWith(IgnoreParameter))
      return true;
  return false;
}

bool IsSilenced(const TVeltrixDialogueParameterizedItem* AElement, const QString& AKind)
{
  return IsTrue(AElement->GetParameter(IgnoreParameter)) ||
         IsTrue(AElement->GetParameter(IgnoreParameter + u':' + AKind));
}

bool HasText(const TVeltrixLanguageMap& AMap, const QString& ALanguage)
{
  QString Text;
  return AMap.TryGetValue(ALanguage, Text) && !Text.isEmpty();
}

bool HasAnyText(const TVeltrixLanguageMap& AMap)
{
  for (const auto& [Language, Text] : AMap)
    if (!Text.isEmpty())
      return true;
  return false;
}

// The languages of every item text of the system, "*" aside, sorted.
QStringList UsedLanguages(const TVeltrixDialogueSystem& ASystem)
{
  QSet<QString> Found;
  QList<const TVeltrixDialogueParentItem*> Pending;
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D)
    Pending.append(ASystem.Dialogues()->Item(D));
  while (!Pending.isEmpty()) {
    const TVeltrixDialogueParentItem* Parent = Pending.takeLast();
    for (int I = 0; I < Parent->Items()->Count(); ++I) {
      const TVeltrixDialogueItem* Item = Parent->Items()->Item(I);
      for (const auto& [Language, Text] : *Item->Text())
        if (Language != AnyLanguage && !Text.isEmpty())
          Found.insert(Language);
      Pending.append(Item);
    }
  }
  QStringList Out(Found.cbegin(), Found.cend());
  Out.sort();
  return Out;
}

// Walks one dialogue's items and collects its findings. Items are looked up
// in an index by identifier built once (holding the first item in
// depth-first order, as FindItem finds it), so the checks stay linear in the
// size of the dialogue, and no walk recurses.
class TDialogueInspector
{
public:
  TDialogueInspector(const TVeltrixDialogue* ADialogue, const QStringList& ALanguages, TVeltrixDialogueFindings& AOut)
    : FDialogue(ADialogue), FLanguages(ALanguages), FOut(AOut)
  {
  }

  void Run()
  {
    IndexItems();
    for (int I = 0; I < FDialogue->Characters()->Count(); ++I)
      Count(FDialogue->Characters()->Item(I)->Ident());
    for (int N = 0; N < FPlaces.size(); ++N)
      Inspect(N);
    InspectSharedIdents();
    InspectRedirectCycles();
    InspectTimedCycles();
    InspectReachability();
    FOut.append(FLater);
  }

private:
  // An item, where it sits: the number of its parent item (-1 for the
  // dialogue) and its 1-based position there.
  struct TPlace
  {
    const TVeltrixDialogueItem* Item;
    int Parent;
    int Position;
  };

  void IndexItems()
  {
    QList<TPlace> Pending;
    auto PushChildren = [&Pending](const TVeltrixDialogueParentItem* AParent, int ANumber) {
      for (int I = AParent->Items()->Count() - 1; I >= 0; --I)
        Pending.append({AParent->Items()->Item(I), ANumber, I + 1});
    };
    PushChildren(FDialogue, -1);
    while (!Pending.isEmpty()) {
      const TPlace Place = Pending.takeLast();
      const int Number = static_cast<int>(FPlaces.size());
      FNumbers.insert(Place.Item, Number);
      FPlaces.append(Place);
      if (!FByIdent.contains(Place.Item->Ident()))
        FByIdent.insert(Place.Item->Ident(), Place.Item);
      PushChildren(Place.Item, Number);
    }
  }

  const TVeltrixDialogueItem* Find(const QString& AIdent) const { return FByIdent.value(AIdent, nullptr); }

  // The item StartItem starts for AItem: a reference is followed once.
  const TVeltrixDialogueItem* Landing(const TVeltrixDialogueItem* AItem) const
  {
    return AItem->Kind() == TVeltrixDialogueItemKind::Reference ? Find(AItem->Reference()) : AItem;
  }

  QString PathOf(int ANumber) const
  {
    QStringList Steps;
    for (int N = ANumber; N >= 0; N = FPlaces[N].Parent)
      Steps.prepend(QString::number(FPlaces[N].Position));
    return Steps.join(u'/');
  }

  // Where an element sits: an item's number, and the 1-based position of an
  // event in it (0 for the item); the dialogue itself is number -1. Its path
  // text is made only for what is reported.
  struct TWhere
  {
    int Number = -1;
    int Event = 0;
  };

  QString PathOf(TWhere AWhere) const
  {
    if (AWhere.Number < 0)
      return QString();
    const QString Path = PathOf(AWhere.Number);
    return AWhere.Event > 0 ? QStringLiteral("%1#%2").arg(Path).arg(AWhere.Event) : Path;
  }

  void Inspect(int ANumber)
  {
    const TPlace& Place = FPlaces[ANumber];
    const TVeltrixDialogueItem* Item = Place.Item;
    const TWhere Path{ANumber};
    Count(Item->Ident());
    if (Item->Ident().isEmpty())
      Report(Kind::EmptyIdentifier, Item, Item->Ident(), Path,
             Place.Parent < 0 ? QStringLiteral("top-level item %1 has an empty identifier").arg(Place.Position)
                              : QStringLiteral("item %1 under \"%2\" has an empty identifier")
                                  .arg(QString::number(Place.Position), FPlaces[Place.Parent].Item->Ident()));
    InspectItem(Item, Path);
    InspectPlay(Item, Path);
    for (int E = 0; E < Item->Events()->Count(); ++E) {
      const TVeltrixDialogueItemEvent* Event = Item->Events()->Item(E);
      const TWhere EventPath{ANumber, E + 1};
      Count(Event->Ident());
      if (Event->Ident().isEmpty())
        Report(Kind::EmptyIdentifier, Event, Event->Ident(), EventPath,
               QStringLiteral("event %1 of item \"%2\" has an empty identifier").arg(QString::number(E + 1), Item->Ident()));
      InspectEvent(Item, Event, EventPath);
    }
  }

  void InspectItem(const TVeltrixDialogueItem* AItem, TWhere APath)
  {
    if (AItem->Kind() == TVeltrixDialogueItemKind::Reference) {
      const TVeltrixDialogueItem* Target = Find(AItem->Reference());
      if (!Target)
        Report(Kind::MissingReference, AItem, AItem->Ident(), APath,
               QStringLiteral("reference item \"%1\" names no item of the dialogue (\"%2\")")
                 .arg(AItem->Ident(), AItem->Reference()));
      else if (Target->Kind() == TVeltrixDialogueItemKind::Reference)
        Report(Kind::ReferenceToReference, AItem, AItem->Ident(), APath,
               QStringLiteral("reference item \"%1\" names the reference item \"%2\", which playback starts itself "
                              "instead of following it")
                 .arg(AItem->Ident(), Target->Ident()));
    }
    InspectCondition(AItem, APath);
    if (!AItem->Character().isEmpty() && !FDialogue->FindCharacterById(AItem->Character()) &&
        !FDialogue->FindCharacterByName(AItem->Character()))
      Report(Kind::MissingCharacter, AItem, AItem->Ident(), APath,
             QStringLiteral("item \"%1\" names no character of the dialogue (\"%2\")")
               .arg(AItem->Ident(), AItem->Character()));
  }

  // A condition that does not parse hides its item for good; visited() of
  // an identifier that names no item always counts 0.
  void InspectCondition(const TVeltrixDialogueItem* AItem, TWhere APath)
  {
    const TVeltrixConditionExpression* Condition = AItem->ConditionExpression();
    if (!Condition)
      return;
    if (!Condition->IsValid()) {
      Add(FOut, TVeltrixFindingSeverity::Error, Kind::ConditionSyntax, AItem, AItem->Ident(), APath,
          QStringLiteral("the condition of item \"%1\" does not parse: %2 at column %3 (\"%4\")")
            .arg(AItem->Ident(), Condition->ErrorMessage(), QString::number(Condition->ErrorColumn()), AItem->Condition()));
      return;
    }
    QSet<QString> Reported;
    for (const QString& Ident : Condition->VisitedIdents())
      if (!Find(Ident) && !Reported.contains(Ident)) {
        Reported.insert(Ident);
        Report(Kind::MissingVisitedItem, AItem, AItem->Ident(), APath,
               QStringLiteral("the condition of item \"%1\" counts the visits of \"%2\", which names no item of the dialogue")
                 .arg(AItem->Ident(), Ident));
      }
  }

  // What a player meets: a question with nothing to answer, a branch that
  // ends the dialogue, a text missing in a language others are written in.
  void InspectPlay(const TVeltrixDialogueItem* AItem, TWhere APath)
  {
    const TVeltrixDialogueItemKind ItemKind = AItem->Kind();
    if (AItem->Enabled() && ItemKind == TVeltrixDialogueItemKind::Question && !HasEnabledChild(AItem, true))
      Later(TVeltrixFindingSeverity::Warning, Kind::QuestionWithoutAnswers, AItem, AItem->Ident(), APath,
            QStringLiteral("question \"%1\" has no enabled answer").arg(AItem->Ident()));
    if (AItem->Enabled() && !HasEnabledChild(AItem, false)) {
      if (ItemKind == TVeltrixDialogueItemKind::Answer)
        Later(TVeltrixFindingSeverity::Note, Kind::EndsDialogue, AItem, AItem->Ident(), APath,
              QStringLiteral("answer \"%1\" ends the dialogue: no enabled item follows it").arg(AItem->Ident()));
      else if (ItemKind == TVeltrixDialogueItemKind::Flow)
        Later(TVeltrixFindingSeverity::Note, Kind::EndsDialogue, AItem, AItem->Ident(), APath,
              QStringLiteral("flow text \"%1\" ends the dialogue: no enabled item follows it").arg(AItem->Ident()));
    }
    InspectTexts(AItem, APath);
  }

  static bool HasEnabledChild(const TVeltrixDialogueItem* AItem, bool AAnswersOnly)
  {
    for (int I = 0; I < AItem->Items()->Count(); ++I)
      if (const TVeltrixDialogueItem* Child = AItem->Items()->Item(I);
          Child->Enabled() && (!AAnswersOnly || Child->Kind() == TVeltrixDialogueItemKind::Answer))
        return true;
    return false;
  }

  // An item with some text, none for every language, lacks the languages
  // that other items of the system are written in.
  void InspectTexts(const TVeltrixDialogueItem* AItem, TWhere APath)
  {
    const TVeltrixLanguageMap& Text = *AItem->Text();
    if (HasText(Text, AnyLanguage))
      return;
    if (!HasAnyText(Text))
      return;
    QStringList Missing;
    for (const QString& Language : FLanguages)
      if (!HasText(Text, Language))
        Missing << QStringLiteral("\"%1\"").arg(Language);
    if (!Missing.isEmpty())
      Later(TVeltrixFindingSeverity::Warning, Kind::MissingText, AItem, AItem->Ident(), APath,
            QStringLiteral("item \"%1\" has no text in %2").arg(AItem->Ident(), Missing.join(QStringLiteral(", "))));
  }

  void InspectEvent(const TVeltrixDialogueItem* AItem, const TVeltrixDialogueItemEvent* AEvent, TWhere APath)
  {
    switch (AEvent->Kind()) {
    case TVeltrixDialogueEventKind::Redirect:
      for (const auto& [Language, Target] : *AEvent->Data())
        if (!Find(Target))
          Report(Kind::MissingRedirectTarget, AEvent, AEvent->Ident(), APath,
                 QStringLiteral("redirect event \"%1\" of item \"%2\" names no item of the dialogue (\"%3\" in \"%4\")")
                   .arg(AEvent->Ident(), AItem->Ident(), Target, Language));
      break;
    case TVeltrixDialogueEventKind::Method:
      // The data names the method; without it the event does nothing.
      if (!HasAnyText(*AEvent->Data()))
        Later(TVeltrixFindingSeverity::Warning, Kind::EmptyEventData, AEvent, AEvent->Ident(), APath,
              QStringLiteral("method event \"%1\" of item \"%2\" has no data, so it names no method to call")
                .arg(AEvent->Ident(), AItem->Ident()));
      break;
    case TVeltrixDialogueEventKind::ObjProperty:
      // A property event sets the property its first parameter names.
      if (!NamesAProperty(*AEvent->Parameters()))
        Later(TVeltrixFindingSeverity::Warning, Kind::EmptyEventData, AEvent, AEvent->Ident(), APath,
              QStringLiteral("property event \"%1\" of item \"%2\" has no parameters, so it names no property to set")
                .arg(AEvent->Ident(), AItem->Ident()));
      break;
    default:
      break;
    }
  }

  // The items an item's enabled redirect events name, where they exist.
  QList<const TVeltrixDialogueItem*> RedirectTargets(const TVeltrixDialogueItem* AItem) const
  {
    QList<const TVeltrixDialogueItem*> Out;
    for (int E = 0; E < AItem->Events()->Count(); ++E) {
      const TVeltrixDialogueItemEvent* Event = AItem->Events()->Item(E);
      if (!Event->Enabled() || Event->Kind() != TVeltrixDialogueEventKind::Redirect)
        continue;
      for (const auto& [Language, Ident] : *Event->Data())
        Out.append(Find(Ident));
    }
    return Out;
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
      ReportCycle(Kind::RedirectCycle, Graph.From(Cycle.first()),
                  QStringLiteral("redirect events form a cycle: %1").arg(Steps.join(QStringLiteral(" -> "))));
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
      ReportCycle(Kind::TimedCycle, Graph.From(Cycle.first()),
                  QStringLiteral("display times and references alone move round a cycle, no answer or input breaks it: %1")
                    .arg(Steps.join(QStringLiteral(" -> "))));
    }
  }

  void ReportCycle(const char* AKind, int ANumber, const QString& AMessage)
  {
    const TVeltrixDialogueItem* Item = FPlaces[ANumber].Item;
    Report(AKind, Item, Item->Ident(), TWhere{ANumber}, AMessage);
  }

  // The item that starts when AItem's display time runs out, if one does.
  const TVeltrixDialogueItem* TimedNext(const TVeltrixDialogueItem* AItem) const
  {
    if (AItem->DisplayTime() <= 0)
      return nullptr;
    switch (AItem->Kind()) {
    case TVeltrixDialogueItemKind::Flow:
      return FirstEnabledLanding(AItem);
    case TVeltrixDialogueItemKind::Reference: {
      const TVeltrixDialogueItem* Target = Find(AItem->Reference());
      return Target ? Landing(Target) : nullptr;
    }
    default:
      return nullptr;
    }
  }

  const TVeltrixDialogueItem* FirstEnabledLanding(const TVeltrixDialogueItem* AItem) const
  {
    for (int I = 0; I < AItem->Items()->Count(); ++I)
      if (const TVeltrixDialogueItem* Child = AItem->Items()->Item(I); Child->Enabled())
        return Landing(Child);
    return nullptr;
  }

  // The items a play can start or show, from the enabled top-level items
  // (the host starts one of those) along every way on: a question shows its
  // enabled items, an answer and a flow text go on to their first enabled
  // item, a reference to the item it names, a redirect to its targets. Only
  // the first unreached item of a branch is reported.
  void InspectReachability()
  {
    QList<bool> Reached(FPlaces.size(), false);
    QList<const TVeltrixDialogueItem*> Pending;
    auto Reach = [&](const TVeltrixDialogueItem* AItem) {
      if (!AItem)
        return;
      if (const int N = FNumbers.value(AItem); !Reached[N]) {
        Reached[N] = true;
        Pending.append(AItem);
      }
    };
    for (int I = 0; I < FDialogue->Items()->Count(); ++I)
      if (FDialogue->Items()->Item(I)->Enabled())
        Reach(FDialogue->Items()->Item(I));
    while (!Pending.isEmpty()) {
      const TVeltrixDialogueItem* Item = Pending.takeLast();
      for (const TVeltrixDialogueItem* Next : Successors(Item))
        Reach(Next);
    }
    for (int N = 0; N < FPlaces.size(); ++N) {
      const TPlace& Place = FPlaces[N];
      if (!Reached[N] && Place.Item->Enabled() && (Place.Parent < 0 || Reached[Place.Parent]))
        Later(TVeltrixFindingSeverity::Warning, Kind::Unreachable, Place.Item, Place.Item->Ident(), TWhere{N},
              QStringLiteral("no path from the start of the dialogue reaches item \"%1\"").arg(Place.Item->Ident()));
    }
  }

  QList<const TVeltrixDialogueItem*> Successors(const TVeltrixDialogueItem* AItem) const
  {
    QList<const TVeltrixDialogueItem*> Out = RedirectTargets(AItem);
    switch (AItem->Kind()) {
    case TVeltrixDialogueItemKind::Question:
      for (int I = 0; I < AItem->Items()->Count(); ++I)
        if (AItem->Items()->Item(I)->Enabled())
          Out.append(AItem->Items()->Item(I));
      break;
    case TVeltrixDialogueItemKind::Answer:
    case TVeltrixDialogueItemKind::Flow:
      for (int I = 0; I < AItem->Items()->Count(); ++I)
        if (AItem->Items()->Item(I)->Enabled()) {
          Out.append(AItem->Items()->Item(I));
          break;
        }
      break;
    case TVeltrixDialogueItemKind::Reference:
      Out.append(Find(AItem->Reference()));
      break;
    default:
      break;
    }
    return Out;
  }

  void Count(const QString& AIdent) { ++FIdents[AIdent]; }

  // Identifiers used more than once, in order so that the findings come out
  // the same every time.
  void InspectSharedIdents()
  {
    QMap<QString, int> Shared;
    for (auto It = FIdents.cbegin(); It != FIdents.cend(); ++It)
      if (It.value() > 1)
        Shared.insert(It.key(), It.value());
    for (auto It = Shared.cbegin(); It != Shared.cend(); ++It)
      Report(Kind::DuplicateIdentifier, FDialogue, FDialogue->Ident(), TWhere(),
             QStringLiteral("%1 elements share the identifier \"%2\"").arg(QString::number(It.value()), It.key()));
  }

  void Report(const char* AKind, const TVeltrixDialogueParameterizedItem* AElement, const QString& AIdent,
              TWhere APath, const QString& AMessage)
  {
    Add(FOut, TVeltrixFindingSeverity::Warning, AKind, AElement, AIdent, APath, AMessage);
  }

  // Findings of the later kinds come after those of the first ones.
  void Later(TVeltrixFindingSeverity ASeverity, const char* AKind, const TVeltrixDialogueParameterizedItem* AElement,
             const QString& AIdent, TWhere APath, const QString& AMessage)
  {
    Add(FLater, ASeverity, AKind, AElement, AIdent, APath, AMessage);
  }

  void Add(TVeltrixDialogueFindings& AList, TVeltrixFindingSeverity ASeverity, const char* AKind,
           const TVeltrixDialogueParameterizedItem* AElement, const QString& AIdent, TWhere APath,
           const QString& AMessage)
  {
    const QString KindName = QString::fromLatin1(AKind);
    if (!IsSilenced(AElement, KindName))
      AList.append({ASeverity, KindName, FDialogue->Ident(), AIdent, PathOf(APath), AMessage});
  }

  const TVeltrixDialogue* FDialogue;
  const QStringList& FLanguages;
  TVeltrixDialogueFindings& FOut;
  TVeltrixDialogueFindings FLater;
  QHash<QString, int> FIdents;
  // Every item in depth-first order, its number there, and the first item of each identifier.
  QList<TPlace> FPlaces;
  QHash<const TVeltrixDialogueItem*, int> FNumbers;
  QHash<QString, const TVeltrixDialogueItem*> FByIdent;
};

} // namespace

QString FindingSeverityName(TVeltrixFindingSeverity ASeverity)
{
  switch (ASeverity) {
  case TVeltrixFindingSeverity::Error: return QStringLiteral("error");
  case TVeltrixFindingSeverity::Warning: return QStringLiteral("warning");
  case TVeltrixFindingSeverity::Note: return QStringLiteral("note");
  }
  return QString();
}

TVeltrixDialogueFindings TVeltrixDialogueValidator::Validate(const TVeltrixDialogueSystem& ASystem)
{
  const QStringList Languages = UsedLanguages(ASystem);
  TVeltrixDialogueFindings Out;
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D)
    TDialogueInspector(ASystem.Dialogues()->Item(D), Languages, Out).Run();
  return Out;
}

bool TVeltrixDialogueValidator::IsClassicKind(const QString& AKind)
{
  static const QSet<QString> Classic = {
    QString::fromLatin1(Kind::EmptyIdentifier),       QString::fromLatin1(Kind::DuplicateIdentifier),
    QString::fromLatin1(Kind::MissingReference),      QString::fromLatin1(Kind::ReferenceToReference),
    QString::fromLatin1(Kind::MissingCharacter),      QString::fromLatin1(Kind::MissingRedirectTarget),
    QString::fromLatin1(Kind::RedirectCycle),         QString::fromLatin1(Kind::TimedCycle),
    QString::fromLatin1(Kind::ConditionSyntax),       QString::fromLatin1(Kind::MissingVisitedItem),
  };
  return Classic.contains(AKind);
}

TVeltrixDialogueParameterizedItem* TVeltrixDialogueValidator::Locate(const TVeltrixDialogueSystem& ASystem,
                                                                     const TVeltrixDialogueFinding& AFinding)
{
  TVeltrixDialogue* Dialogue = ASystem.FindDialogue(AFinding.Dialogue);
  if (!Dialogue || AFinding.Path.isEmpty())
    return Dialogue;
  const QStringList Parts = AFinding.Path.split(u'#');
  TVeltrixDialogueParentItem* Parent = Dialogue;
  TVeltrixDialogueItem* Item = nullptr;
  for (const QString& Step : Parts.first().split(u'/')) {
    const int Position = Step.toInt();
    if (Position < 1 || Position > Parent->Items()->Count())
      return nullptr;
    Item = Parent->Items()->Item(Position - 1);
    Parent = Item;
  }
  if (Parts.size() < 2)
    return Item;
  const int Event = Parts[1].toInt();
  return Event >= 1 && Event <= Item->Events()->Count() ? Item->Events()->Item(Event - 1) : nullptr;
}
