/*
 * Holds the data side of a dialogue item: construction, copying, the speaker, the event list, the
 * condition and the visit count. Speaker, dialogue and timer are each worked out on first use and
 * kept, and each has its own rule for when the kept value still counts. A condition is parsed when
 * it is set and evaluated against the system's variables and the dialogue's visit counts whenever
 * it is asked for. Start, Stop and the timeout handling of the same class are in
 * DialoguePlayback.cpp, which drives the timer made here.
 */
#include "dialogue/DialogueItem.h"

#include "dialogue/ConditionExpression.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(VeltrixConditionLog, "veltrix.condition")

namespace {

// The interval a new timer holds until Start replaces it, which happens only for a display time
// above 0.
constexpr qint32 IdleTimerInterval = 3600000;

} // namespace

// The result depends on which keys exist, not on their texts. With the language "de" and a map
// holding "*" and "en-us", the "*" text is returned.
QString LookupCurrentText(const TVeltrixLanguageMap& AMap, const TVeltrixDialogueSystem* ASystem)
{
  const QString Language = ASystem ? ASystem->LanguageName() : LanguageIndexToCode(0);
  for (const QString& Key : {Language, QStringLiteral("*"), QStringLiteral("en-us")})
    if (const QString* Text = AMap.Find(Key))
      return *Text;
  return QString();
}

TVeltrixDialogueItem::TVeltrixDialogueItem(TVeltrixCollection* ACollection)
  : TVeltrixDialogueParentItem(ACollection)
{
  // A null collection is accepted. The check comes before FEvents is allocated, because the
  // destructor that deletes it does not run when the constructor throws.
  if (ACollection && !qobject_cast<TVeltrixDialogueCustomCollection*>(ACollection))
    throw EVeltrixDialogueException(
      QStringLiteral("invalid collection type - TVeltrixDialogueCustomCollection expected, but %1 found")
        .arg(QLatin1String(ACollection->metaObject()->className())));
  FText = std::make_unique<TVeltrixLanguageMap>();
  FEvents = new TVeltrixDialogueItemEventCollection(this);
  InitIdent();
}

TVeltrixDialogueItem::~TVeltrixDialogueItem()
{
  // The timer's callback captures this item, so the timer is switched off and destroyed before the
  // members the callback uses.
  if (FExecTimer)
    FExecTimer->SetEnabled(false);
  FExecTimer.reset();
  delete std::exchange(FEvents, nullptr);
  FText.reset();
}

TVeltrixDialogueItem* TVeltrixDialogueItem::Clone(TVeltrixCollection* ACollection) const
{
  // Creates exactly this class, so a derived item must override Clone to keep its own type.
  auto* Copy = new TVeltrixDialogueItem(ACollection);
  Copy->Assign(this);
  return Copy;
}

QString TVeltrixDialogueItem::DisplayName() const
{
  if (!FDisplayName.isEmpty())
    return FDisplayName;
  if (TVeltrixDialogueCharacter* Speaker = CharacterRef())
    return Speaker->Name();
  return TVeltrixDialogueParentItem::DisplayName();
}

void TVeltrixDialogueItem::SetEvents(TVeltrixDialogueItemEventCollection* AValue)
{
  FEvents->Assign(AValue);
}

void TVeltrixDialogueItem::SetCharacter(const QString& AValue)
{
  FCharacter = AValue;
  // Called only for its side effect of filling the cache. If the speaker cannot be found yet,
  // nothing is remembered and the next CharacterRef searches again.
  if (!FCharacter.isEmpty())
    CharacterRef();
}

TVeltrixDialogueCharacter* TVeltrixDialogueItem::CharacterRef() const
{
  // The cache is a QPointer: once the character is destroyed it reads as null, and the look-up by
  // FCharacter starts over.
  if (FCharacterRef || FCharacter.isEmpty())
    return FCharacterRef;
  if (TVeltrixDialogue* Owner = Dialogue()) {
    FCharacterRef = Owner->FindCharacterById(FCharacter);
    if (!FCharacterRef)
      FCharacterRef = Owner->FindCharacterByName(FCharacter);
  }
  return FCharacterRef;
}

void TVeltrixDialogueItem::SetCharacterRef(TVeltrixDialogueCharacter* ACharacter)
{
  FCharacterRef = ACharacter;
  FCharacter = ACharacter ? ACharacter->Ident() : QString();
}

TVeltrixDialogueParentItem* TVeltrixDialogueItem::Parent() const
{
  auto* Owned = qobject_cast<TVeltrixDialogueItemCollection*>(Collection());
  return Owned ? Owned->GetParent() : nullptr;
}

TVeltrixDialogue* TVeltrixDialogueItem::Dialogue() const
{
  const quint64 Generation = TVeltrixCollection::ShapeGeneration();
  // FDialogueKnown is needed beside the generation, since null is a valid remembered answer and
  // the stored generation starts at 0, which alone would not show that a walk was made.
  if (FDialogueKnown && FDialogueGeneration == Generation)
    return FDialogue;
  auto* Owned = qobject_cast<TVeltrixDialogueCustomCollection*>(Collection());
  // The parent's answer is remembered on the way too, so a deep item costs
  // one walk per change of the shape.
  FDialogue = Owned ? Owned->GetDialogue() : nullptr;
  FDialogueGeneration = Generation;
  FDialogueKnown = true;
  return FDialogue;
}

TVeltrixDialogueItemEvents TVeltrixDialogueItem::GetAvailableEvents(TVeltrixDialogueEventTrigger ATrigger) const
{
  TVeltrixDialogueItemEvents Out;
  for (int I = 0; I < FEvents->Count(); ++I)
    if (TVeltrixDialogueItemEvent* Event = FEvents->Item(I); Event->Enabled() && Event->Trigger() == ATrigger)
      Out.append(Event);
  return Out;
}

TVeltrixDialogueItemEvent* TVeltrixDialogueItem::FindEventById(const QString& AId) const
{
  for (int I = 0; I < FEvents->Count(); ++I)
    if (FEvents->Item(I)->Ident() == AId)
      return FEvents->Item(I);
  return nullptr;
}

TVeltrixTimer* TVeltrixDialogueItem::ExecTimer()
{
  if (!FExecTimer) {
    TVeltrixDialogueSystem* System = nullptr;
    try {
      System = DialogueSystem();
    } catch (const EVeltrixException&) {
      // An item under owners of the wrong class still gets a timer.
    }
    // The factory is consulted only here, so one installed after the first call does not affect
    // this item.
    FExecTimer = System && System->TimerFactory ? System->TimerFactory() : std::make_unique<TVeltrixQtTimer>();
    FExecTimer->SetInterval(IdleTimerInterval);
    FExecTimer->SetOnTimer([this] { DoExecTimer(); });
  }
  return FExecTimer.get();
}

QString TVeltrixDialogueItem::GetCurrentText() const
{
  return LookupCurrentText(*FText, DialogueSystem());
}

void TVeltrixDialogueItem::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueParentItem::AssignTo(ADest);
  // A destination of another class receives only what the base class copies. The started flag, the
  // visit count and the timer are left out, as they belong to the playback of the source.
  auto* Dest = qobject_cast<TVeltrixDialogueItem*>(ADest);
  if (!Dest)
    return;
  Dest->FKind = FKind;
  Dest->FDisplayName = FDisplayName;
  Dest->FReference = FReference;
  Dest->FDisplayTime = FDisplayTime;
  Dest->FCharacter = FCharacter;
  // The cached speaker may belong to another dialogue, so the copy has to resolve FCharacter in
  // its own.
  Dest->FCharacterRef = nullptr;
  Dest->FCondition = FCondition;
  Dest->FConditionExpression = FConditionExpression;
  for (int I = 0; I < FEvents->Count(); ++I)
    FEvents->Item(I)->Clone(Dest->FEvents);
  for (const auto& [Language, Text] : *FText)
    Dest->FText->Add(Language, Text);
}

void TVeltrixDialogueItem::SetCondition(const QString& AValue)
{
  FCondition = AValue;
  // Forgets the reported problems, so that a new condition can log the same message again.
  FConditionLogged.clear();
  // A condition of blanks alone counts as none, though FCondition keeps the text as given.
  if (AValue.trimmed().isEmpty())
    FConditionExpression.reset();
  else
    FConditionExpression = std::make_shared<const TVeltrixConditionExpression>(AValue);
}

bool TVeltrixDialogueItem::ConditionHolds() const
{
  if (!FConditionExpression)
    return true;
  TVeltrixDialogueSystem* System = DialogueSystem();
  TVeltrixDialogue* Owner = Dialogue();
  TVeltrixConditionContext Context;
  Context.Variable = [System](const QString& AName) { return System ? System->GetVariable(AName) : nullptr; };
  // An empty identifier asks for this item's own visits. A name that matches no item gives no
  // value, which is distinct from a count of 0.
  Context.Visits = [this, Owner](const QString& AIdent) -> std::optional<int> {
    const TVeltrixDialogueItem* Item = AIdent.isEmpty() ? this : (Owner ? Owner->FindItem(AIdent) : nullptr);
    // As StartItem does, a reference counts as the item it names.
    if (Item && Item->Kind() == TVeltrixDialogueItemKind::Reference && Owner)
      if (const TVeltrixDialogueItem* Target = Owner->FindItem(Item->Reference()))
        Item = Target;
    if (!Item)
      return std::nullopt;
    return Item->VisitCount();
  };
  const TVeltrixConditionResult Result = FConditionExpression->Evaluate(Context);
  for (const QString& Problem : Result.Problems)
    if (!FConditionLogged.contains(Problem)) {
      FConditionLogged.insert(Problem);
      qCWarning(VeltrixConditionLog).noquote()
        << QStringLiteral("condition of item \"%1\" (%2): %3").arg(Ident(), FCondition, Problem);
    }
  return Result.Holds();
}

int TVeltrixDialogueItem::VisitCount() const
{
  // Counts are stamped with the run they were made in, so a new run voids them all without a walk
  // over the items. Three visits stamped with run 7 read as 0 once the dialogue is in run 8.
  const TVeltrixDialogue* Owner = Dialogue();
  return Owner && FVisitRun == Owner->Run() ? FVisits : 0;
}
