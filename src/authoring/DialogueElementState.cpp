/*
 * Records where a dialogue element sits and what it holds, so that both can be compared and put
 * back later. A place is built by climbing from the element to its dialogue and is read by
 * descending the same steps. A state reads the element's writable properties through Qt's
 * meta-object system and adds the display name, position, parameters and texts by hand. The
 * property values carry no names, so taking and applying must walk the same class in the same
 * order.
 */
#include "authoring/DialogueElementState.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"

#include <QMetaProperty>

namespace {

// The collections an element may sit in, as a place names them.
enum TCollectionKind
{
  ItemsKind = 0,
  EventsKind = 1,
  CharactersKind = 2
};

int KindOf(const TVeltrixCollection* ACollection)
{
  if (qobject_cast<const TVeltrixDialogueItemEventCollection*>(ACollection))
    return EventsKind;
  if (qobject_cast<const TVeltrixDialogueCharacterCollection*>(ACollection))
    return CharactersKind;
  // Whatever is neither events nor characters counts as items, which matches the default branch of
  // CollectionOf.
  return ItemsKind;
}

TVeltrixCollection* CollectionOf(QObject* AOwner, int AKind)
{
  switch (AKind) {
  case EventsKind:
    if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(AOwner))
      return Item->Events();
    return nullptr;
  case CharactersKind:
    if (auto* Dialogue = qobject_cast<TVeltrixDialogue*>(AOwner))
      return Dialogue->Characters();
    return nullptr;
  default:
    if (auto* Parent = qobject_cast<TVeltrixDialogueParentItem*>(AOwner))
      return Parent->Items();
    return nullptr;
  }
}

// The plain values an element publishes: no collections or maps, which have
// setters of their own or are the element's children.
bool IsPlainValue(const QMetaProperty& AProperty)
{
  // DisplayName is passed over in this test because Of and ApplyTo handle it apart, in its stored
  // form.
  const QMetaType::TypeFlags Flags = AProperty.metaType().flags();
  return AProperty.isReadable() && AProperty.isWritable() && !Flags.testFlag(QMetaType::PointerToQObject) &&
         !Flags.testFlag(QMetaType::IsPointer) && qstrcmp(AProperty.name(), "DisplayName") != 0;
}

template <class TFunction>
void ForEachPlainValue(const QObject* AElement, TFunction AFunction)
{
  const QMetaObject* Class = AElement->metaObject();
  // Starting past QObject's own properties leaves objectName out of the state.
  for (int I = QObject::staticMetaObject.propertyCount(); I < Class->propertyCount(); ++I)
    if (const QMetaProperty Property = Class->property(I); IsPlainValue(Property))
      AFunction(Property);
}

const TOrderedDictionary<QString>* TextsOf(const TVeltrixDialogueCustomItem* AElement)
{
  if (const auto* Item = qobject_cast<const TVeltrixDialogueItem*>(AElement))
    return Item->Text();
  if (const auto* Event = qobject_cast<const TVeltrixDialogueItemEvent*>(AElement))
    return Event->Data();
  return nullptr;
}

template <class V>
void Refill(TOrderedDictionary<V>& AMap, const TOrderedDictionary<V>& AValues)
{
  // Cleared first, so that keys missing from AValues do not survive.
  AMap.Clear();
  for (const auto& [Key, Value] : AValues)
    AMap.AddOrSetValue(Key, Value);
}

template <class V>
bool SameEntries(const std::optional<TOrderedDictionary<V>>& A, const std::optional<TOrderedDictionary<V>>& B)
{
  if (A.has_value() != B.has_value())
    return false;
  // Both are set or both are empty here, so testing A alone is enough before reading B.
  return !A || A->ToArray() == B->ToArray();
}

} // namespace

TDialogueElementPlace TDialogueElementPlace::Of(const TVeltrixDialogueCustomItem* AElement)
{
  TDialogueElementPlace Place;
  // Each pair goes in front of those found so far, so the steps read from the dialogue down: the
  // second event of the dialogue's first item gives {0, 0, 1, 1}.
  for (const TVeltrixCollectionItem* Element = AElement;
       Element && Element->Collection() && !qobject_cast<const TVeltrixDialogue*>(Element);
       Element = qobject_cast<const TVeltrixCollectionItem*>(Element->Collection()->Owner()))
    Place.FSteps = QList<int>{KindOf(Element->Collection()), Element->Index()} + Place.FSteps;
  return Place;
}

TVeltrixDialogueCustomItem* TDialogueElementPlace::In(TVeltrixDialogue* ADialogue) const
{
  QObject* Element = ADialogue;
  // Takes one kind and index at a time. An owner without such a collection or an index out of
  // range makes Element null, which ends the descent.
  for (qsizetype I = 0; Element && I + 1 < FSteps.size(); I += 2) {
    TVeltrixCollection* Collection = CollectionOf(Element, FSteps[I]);
    const int Index = FSteps[I + 1];
    Element = Collection && Index >= 0 && Index < Collection->Count() ? Collection->GetItem(Index) : nullptr;
  }
  return qobject_cast<TVeltrixDialogueCustomItem*>(Element);
}

TDialogueElementState TDialogueElementState::Of(const TVeltrixDialogueCustomItem* AElement)
{
  TDialogueElementState State;
  ForEachPlainValue(AElement, [&](const QMetaProperty& AProperty) { State.FValues.append(AProperty.read(AElement)); });
  if (const auto* Item = qobject_cast<const TVeltrixDialogueItem*>(AElement))
    State.FDisplayName = Item->StoredDisplayName();
  State.FPosition = AElement->Position();
  if (const auto* Parameterized = qobject_cast<const TVeltrixDialogueParameterizedItem*>(AElement))
    State.FParameters = *Parameterized->Parameters();
  if (const TOrderedDictionary<QString>* Texts = TextsOf(AElement))
    State.FTexts = *Texts;
  return State;
}

void TDialogueElementState::ApplyTo(TVeltrixDialogueCustomItem* AElement) const
{
  qsizetype Next = 0;
  // The properties come in the order in which Of read them, so each value returns to the property
  // it came from.
  ForEachPlainValue(AElement, [&](const QMetaProperty& AProperty) {
    if (Next < FValues.size())
      AProperty.write(AElement, FValues[Next++]);
  });
  if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(AElement))
    Item->SetDisplayName(FDisplayName);
  AElement->SetPosition(FPosition);
  // The element keeps its own map objects; only their entries are replaced.
  if (auto* Parameterized = qobject_cast<TVeltrixDialogueParameterizedItem*>(AElement); Parameterized && FParameters)
    Refill<TValue>(*Parameterized->Parameters(), *FParameters);
  if (auto* Texts = const_cast<TOrderedDictionary<QString>*>(TextsOf(AElement)); Texts && FTexts)
    Refill(*Texts, *FTexts);
}

bool operator==(const TDialogueElementState& A, const TDialogueElementState& B)
{
  return A.FValues == B.FValues && A.FDisplayName == B.FDisplayName && A.FPosition == B.FPosition &&
         SameEntries(A.FParameters, B.FParameters) && SameEntries(A.FTexts, B.FTexts);
}

bool TDialogueElementState::MovesOnly(const TDialogueElementState& AOther) const
{
  // AOther is compared as if it stood at this position, so a difference that remains is more than
  // a move. Equal states pass too.
  TDialogueElementState Moved = AOther;
  Moved.FPosition = FPosition;
  return Moved == *this;
}
