/*
 * Implements the three layers under dialogues and items: identity and display state, named
 * parameters, and child items. Each AssignTo calls its base first and then copies its own layer,
 * stopping there if the target lacks that layer. Changes of identifier are reported through
 * ShapeChanged, on which the item index of a dialogue depends. The tree methods walk down through
 * FItems, which is null while the children are being freed.
 */
#include "dialogue/DialogueElements.h"

#include "core/Random.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"

// ---- TVeltrixDialogueCustomItem ----

TVeltrixDialogueCustomItem::TVeltrixDialogueCustomItem(TVeltrixCollection* ACollection)
  : TVeltrixCollectionItem(ACollection)
{
}

QString TVeltrixDialogueCustomItem::GetRandomId() const
{
  // Not unique: two elements of one class can draw the same number, and lookups then return the
  // first match.
  return QStringLiteral("%1_%2").arg(QLatin1String(metaObject()->className())).arg(RandomInt(10000));
}

QString TVeltrixDialogueCustomItem::Ident() const
{
  // The number drawn by the constructor stays; the class name becomes the
  // most derived one.
  if (FAutomaticIdent) {
    // TVeltrixDialogue_42 read on a subclass TQuestDialogue becomes TQuestDialogue_42. Searching
    // for the last underscore keeps this right for class names that contain one.
    FIdent = QLatin1String(metaObject()->className()) + FIdent.mid(FIdent.lastIndexOf(u'_'));
    FAutomaticIdent = false;
  }
  return FIdent;
}

TVeltrixDialogueSystem* TVeltrixDialogueCustomItem::DialogueSystem() const
{
  if (!Collection())
    return nullptr;
  auto* Owned = qobject_cast<TVeltrixDialogueSystemCollection*>(Collection());
  if (!Owned)
    throw EInvalidCast(QStringLiteral("invalid typecast - %1 is not a TVeltrixDialogueSystemCollection")
                         .arg(QLatin1String(Collection()->metaObject()->className())));
  return Owned->GetDialogueSystem();
}

void TVeltrixDialogueCustomItem::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixCollectionItem::AssignTo(ADest);
  auto* Dest = qobject_cast<TVeltrixDialogueCustomItem*>(ADest);
  if (!Dest)
    return;
  // Ident() settles an automatic name first, and clearing the flag stops the target from putting
  // its own class name in. A copy therefore shares its source's identifier.
  Dest->FIdent = Ident();
  Dest->FAutomaticIdent = false;
  TVeltrixCollection::ShapeChanged();
  Dest->FEnabled = FEnabled;
  Dest->FUIElement = FUIElement;
  Dest->FPosition = FPosition;
}

// ---- TVeltrixDialogueParameterizedItem ----

TVeltrixDialogueParameterizedItem::TVeltrixDialogueParameterizedItem(TVeltrixCollection* ACollection)
  : TVeltrixDialogueCustomItem(ACollection), FParameters(std::make_unique<TVeltrixDialogueParameters>())
{
}

TVeltrixDialogueParameterizedItem::~TVeltrixDialogueParameterizedItem() = default;

void TVeltrixDialogueParameterizedItem::AddParameter(const QString& AName, const TValue& AValue)
{
  FParameters->AddOrSetValue(AName, AValue);
}

void TVeltrixDialogueParameterizedItem::RemoveParameter(const QString& AName)
{
  FParameters->Remove(AName);
}

TValue TVeltrixDialogueParameterizedItem::GetParameter(const QString& AName) const
{
  const TValue* Value = FParameters->Find(AName);
  // A stored empty value and an absent name look the same to the caller.
  return Value ? *Value : TValue();
}

void TVeltrixDialogueParameterizedItem::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueCustomItem::AssignTo(ADest);
  auto* Dest = qobject_cast<TVeltrixDialogueParameterizedItem*>(ADest);
  if (!Dest)
    return;
  for (const auto& [Name, Value] : *FParameters)
    Dest->FParameters->Add(Name, Value);
}

// ---- TVeltrixDialogueParentItem ----

TVeltrixDialogueParentItem::TVeltrixDialogueParentItem(TVeltrixCollection* ACollection)
  : TVeltrixDialogueParameterizedItem(ACollection)
{
  // Checked before FItems is allocated, because this class's destructor does not run when its
  // constructor throws. A null collection is accepted.
  if (ACollection && !qobject_cast<TVeltrixDialogueSystemCollection*>(ACollection))
    throw EVeltrixDialogueException(
      QStringLiteral("invalid collection type - TVeltrixDialogueSystemCollection expected, but %1 found")
        .arg(QLatin1String(ACollection->metaObject()->className())));
  FItems = new TVeltrixDialogueItemCollection(this);
}

TVeltrixDialogueParentItem::~TVeltrixDialogueParentItem()
{
  // Does nothing if a derived destructor has already freed the items, since FItems is then null.
  FreeItems();
}

void TVeltrixDialogueParentItem::FreeItems()
{
  // Cleared before the collection goes, so that walks reaching this element
  // meanwhile (a character forgetting itself) see no children.
  delete std::exchange(FItems, nullptr);
}

void TVeltrixDialogueParentItem::SetItems(TVeltrixDialogueItemCollection* AValue)
{
  FItems->Assign(AValue);
}

TVeltrixDialogueItems TVeltrixDialogueParentItem::GetAvailableItems() const
{
  TVeltrixDialogueItems Out;
  for (int I = 0; I < FItems->Count(); ++I)
    if (TVeltrixDialogueItem* Child = FItems->Item(I); Child->Enabled() && Child->ConditionHolds())
      Out.append(Child);
  return Out;
}

void TVeltrixDialogueParentItem::ClearItems()
{
  FItems->Clear();
}

TVeltrixDialogueItem* TVeltrixDialogueParentItem::FindItem(const QString& AId) const
{
  // A dialogue never matches itself, even with the same identifier, because the result must be an
  // item.
  if (auto* Self = qobject_cast<const TVeltrixDialogueItem*>(this); Self && Ident() == AId)
    return const_cast<TVeltrixDialogueItem*>(Self);
  // Recurses once per level, so the call stack grows with the depth of the tree.
  for (int I = 0; I < FItems->Count(); ++I)
    if (TVeltrixDialogueItem* Found = FItems->Item(I)->FindItem(AId))
      return Found;
  return nullptr;
}

int TVeltrixDialogueParentItem::FindItemIndex(const QString& AId) const
{
  for (int I = 0; I < FItems->Count(); ++I)
    if (FItems->Item(I)->Ident() == AId)
      return I;
  return -1;
}

void TVeltrixDialogueParentItem::ForEachItem(const std::function<void(TVeltrixDialogueItem*)>& AVisit) const
{
  QList<TVeltrixDialogueItem*> Pending;
  const auto PushChildren = [&Pending](const TVeltrixDialogueParentItem* AParent) {
    // Pushed last to first, so that takeLast yields the first child. With children A and B, A and
    // everything below it are visited before B.
    for (int I = AParent->Items()->Count() - 1; I >= 0; --I)
      Pending.append(AParent->Items()->Item(I));
  };
  PushChildren(this);
  while (!Pending.isEmpty()) {
    TVeltrixDialogueItem* Item = Pending.takeLast();
    // Runs before the item's children are read, so children added to it here are visited too.
    // AVisit must not free this item or one still pending, as the list holds plain pointers.
    AVisit(Item);
    PushChildren(Item);
  }
}

void TVeltrixDialogueParentItem::UnrefCharacter(TVeltrixDialogueCharacter* ACharacter)
{
  if (!FItems || !ACharacter)
    return;
  for (int I = 0; I < FItems->Count(); ++I) {
    TVeltrixDialogueItem* Child = FItems->Item(I);
    // The cached pointer and FCharacter are cleared together, so neither outlives the character.
    // The walk then goes on below the child whether or not it matched.
    if (Child->FCharacterRef == ACharacter) {
      Child->FCharacterRef = nullptr;
      Child->FCharacter.clear();
    }
    Child->UnrefCharacter(ACharacter);
  }
}

void TVeltrixDialogueParentItem::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueParameterizedItem::AssignTo(ADest);
  auto* Dest = qobject_cast<TVeltrixDialogueParentItem*>(ADest);
  if (!Dest)
    return;
  for (int I = 0; I < FItems->Count(); ++I)
    FItems->Item(I)->Clone(Dest->FItems);
}
