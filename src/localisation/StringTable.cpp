/*
 * Lists the translatable texts of a dialogue system under stable keys, with source, target and
 * notes on speaker and context. The constructor walks the system through ForEachText, fills one
 * unit per visited text and hands it to Add, which makes the key unique and indexes it for Find.
 * Source and Target are copies made at that moment, while Map points into the system itself. The
 * system must therefore outlive any use of Map, and later edits to its texts do not show in the
 * copies.
 */
#include "localisation/StringTable.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"

namespace {

const QString AnyLanguage = QStringLiteral("*");

bool IsTranslatable(TVeltrixDialogueEventKind AKind)
{
  switch (AKind) {
  case TVeltrixDialogueEventKind::Text:
  case TVeltrixDialogueEventKind::Image:
  case TVeltrixDialogueEventKind::Audio:
  case TVeltrixDialogueEventKind::Video: return true;
  default: return false;
  }
}

// The line a translator reads before this one: the question an answer
// answers, the line a flow text follows.
QString ItemContext(const TVeltrixDialogueItem* AItem, const QString& ASourceLanguage)
{
  // The cast gives null for a missing parent and for one that is not an item, so such an item gets
  // no context.
  const auto* Before = qobject_cast<const TVeltrixDialogueItem*>(AItem->Parent());
  if (!Before)
    return QString();
  const QString Line = TVeltrixStringTable::TextIn(*Before->Text(), ASourceLanguage);
  if (Line.isEmpty())
    return QString();
  if (AItem->Kind() == TVeltrixDialogueItemKind::Answer)
    return QStringLiteral("answers: %1").arg(Line);
  return QStringLiteral("follows: %1").arg(Line);
}

} // namespace

TVeltrixStringTable::TVeltrixStringTable(const TVeltrixDialogueSystem& ASystem, const QString& ASourceLanguage,
                                         const QString& ATargetLanguage)
  : FSourceLanguage(ASourceLanguage), FTargetLanguage(ATargetLanguage)
{
  ForEachText(ASystem, [&](const TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* AItem,
                           TVeltrixDialogueItemEvent* AEvent, TVeltrixLanguageMap* AText) {
    const QString ItemKey = ADialogue->Ident() + u'/' + AItem->Ident();
    TVeltrixTranslationUnit Unit;
    // An item's own text gets a key like "D1/I2", the data of one of its events "D1/I2#E3".
    Unit.Key = AEvent ? ItemKey + u'#' + AEvent->Ident() : ItemKey;
    Unit.Dialogue = ADialogue->Ident();
    Unit.Source = TextIn(*AText, FSourceLanguage);
    // The target is looked up without fallback, unlike the source: a map holding only "*" yields a
    // source text but counts as having no target.
    Unit.HasTarget = HasTextIn(*AText, FTargetLanguage);
    if (Unit.HasTarget)
      Unit.Target = *AText->Find(FTargetLanguage);
    Unit.Map = AText;
    Unit.Speaker = SpeakerOf(AItem);
    if (!AEvent) {
      Unit.Kind = DialogueItemKindToStr(AItem->Kind());
      Unit.Context = ItemContext(AItem, FSourceLanguage);
    } else {
      Unit.Kind = DialogueEventKindToStr(AEvent->Kind()) + QStringLiteral(" event");
      // An event is explained by the text of the item it belongs to; if that is empty, the context
      // stays empty.
      if (const QString Line = TextIn(*AItem->Text(), FSourceLanguage); !Line.isEmpty())
        Unit.Context = QStringLiteral("event of: %1").arg(Line);
    }
    Add(std::move(Unit));
  });
}

void TVeltrixStringTable::ForEachText(const TVeltrixDialogueSystem& ASystem, const TTextVisit& AVisit)
{
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D) {
    const TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(D);
    Dialogue->ForEachItem([&](TVeltrixDialogueItem* AItem) {
      // Leaves this one item, including its events, and the walk goes on with the next.
      if (AItem->Kind() == TVeltrixDialogueItemKind::Reference)
        return;
      // Texts empty in every language are skipped here, so they get no unit and take no "~2"
      // number from a repeated key.
      if (HasAnyText(*AItem->Text()))
        AVisit(Dialogue, AItem, nullptr, AItem->Text());
      for (int E = 0; E < AItem->Events()->Count(); ++E) {
        TVeltrixDialogueItemEvent* Event = AItem->Events()->Item(E);
        if (IsTranslatable(Event->Kind()) && HasAnyText(*Event->Data()))
          AVisit(Dialogue, AItem, Event, Event->Data());
      }
    });
  }
}

void TVeltrixStringTable::Add(TVeltrixTranslationUnit AUnit)
{
  // Nothing keeps identifiers unique; a repeated one stays addressable by
  // the order it comes in, which export and import see alike.
  const QString Base = AUnit.Key;
  // Each try starts from the base key, so three texts keyed "D1/I2" become "D1/I2", "D1/I2~2" and
  // "D1/I2~3". The loop also passes over a suffixed key that an identifier already happens to use.
  for (int Repeat = 2; FIndex.contains(AUnit.Key); ++Repeat)
    AUnit.Key = QStringLiteral("%1~%2").arg(Base).arg(Repeat);
  // Must come before the append: the size is still the new unit's position, and its key has not
  // been moved away yet.
  FIndex.insert(AUnit.Key, FUnits.size());
  FUnits.append(std::move(AUnit));
}

const TVeltrixTranslationUnit* TVeltrixStringTable::Find(const QString& AKey) const
{
  const auto Found = FIndex.constFind(AKey);
  // Points into FUnits, so it is valid only as long as the table is.
  return Found == FIndex.cend() ? nullptr : &FUnits[*Found];
}

QString TVeltrixStringTable::TextIn(const TVeltrixLanguageMap& AMap, const QString& ALanguage)
{
  // A key that is present ends the search even if its text is empty; HasTextIn, in contrast,
  // treats an empty text as missing.
  for (const QString& Key : {ALanguage, AnyLanguage, LanguageIndexToCode(0)})
    if (const QString* Text = AMap.Find(Key))
      return *Text;
  return QString();
}

bool TVeltrixStringTable::HasAnyText(const TVeltrixLanguageMap& AMap)
{
  for (const auto& [Language, Text] : AMap)
    if (!Text.isEmpty())
      return true;
  return false;
}

bool TVeltrixStringTable::HasTextIn(const TVeltrixLanguageMap& AMap, const QString& ALanguage)
{
  const QString* Text = AMap.Find(ALanguage);
  return Text && !Text->isEmpty();
}

QString TVeltrixStringTable::SpeakerOf(const TVeltrixDialogueItem* AItem)
{
  // DisplayName would fall back to the element's automatic name.
  if (!AItem->StoredDisplayName().isEmpty())
    return AItem->StoredDisplayName();
  // An item with neither a stored name nor a character gives an empty speaker.
  const TVeltrixDialogueCharacter* Speaker = AItem->CharacterRef();
  return Speaker ? Speaker->Name() : QString();
}
