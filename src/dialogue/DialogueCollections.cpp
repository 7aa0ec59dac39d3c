/*
 * Gives each collection typed access to its elements and a way up to its dialogue and system. The
 * way up starts at the owner: a dialogue collection belongs to a system, characters to a dialogue,
 * events to an item, and items to a dialogue or another item. Most queries cast the owner through
 * OwnerAs, while item collections use FindDialogue because they accept two kinds of owner. The
 * constructors fall back to a default element class when given none.
 */
#include "dialogue/DialogueCollections.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

namespace {

// The owner as class T: none for no owner, EInvalidCast for another class.
template <class T>
T* OwnerAs(const TVeltrixCollection* ACollection)
{
  QObject* Owner = ACollection->Owner();
  if (!Owner)
    return nullptr;
  // A subclass of T passes as well, so a host may derive its own owners.
  if (T* Typed = qobject_cast<T*>(Owner))
    return Typed;
  throw EInvalidCast(QStringLiteral("invalid typecast - owner %1 of %2 is not a %3")
                       .arg(QLatin1String(Owner->metaObject()->className()),
                            QLatin1String(ACollection->metaObject()->className()),
                            QLatin1String(T::staticMetaObject.className())));
}

} // namespace

TVeltrixDialogueSystem* TVeltrixDialogueSystemCollection::GetDialogueSystem() const
{
  return OwnerAs<TVeltrixDialogueSystem>(this);
}

TVeltrixDialogue* TVeltrixDialogueCustomCollection::GetDialogue() const
{
  return OwnerAs<TVeltrixDialogue>(this);
}

TVeltrixDialogueSystem* TVeltrixDialogueCustomCollection::GetDialogueSystem() const
{
  // Two steps up: the owning dialogue, then the system that the dialogue finds through its own
  // collection. No owner gives no system.
  TVeltrixDialogue* Dialogue = GetDialogue();
  return Dialogue ? Dialogue->DialogueSystem() : nullptr;
}

TVeltrixDialogueItemCollection::TVeltrixDialogueItemCollection(QObject* AOwner, TVeltrixItemClass AItemClass)
  : TVeltrixDialogueCustomCollection(AOwner, AItemClass ? AItemClass : &CreateCollectionItem<TVeltrixDialogueItem>)
{
}

TVeltrixDialogueItemCollection::~TVeltrixDialogueItemCollection()
{
  // Once this destructor has finished, GetDialogue would resolve to the base version, which raises
  // EInvalidCast when the owner is an item.
  Clear();
}

TVeltrixDialogueItem* TVeltrixDialogueItemCollection::Item(int AIndex) const
{
  // Null when the element is of another class, which a custom AItemClass makes possible.
  return qobject_cast<TVeltrixDialogueItem*>(GetItem(AIndex));
}

TVeltrixDialogueItem* TVeltrixDialogueItemCollection::AddItem()
{
  return qobject_cast<TVeltrixDialogueItem*>(Add());
}

TVeltrixDialogueParentItem* TVeltrixDialogueItemCollection::GetParent() const
{
  // Unlike GetDialogue, this returns null for an unsuitable owner and does not raise.
  return qobject_cast<TVeltrixDialogueParentItem*>(Owner());
}

TVeltrixDialogue* TVeltrixDialogueItemCollection::FindDialogue(const char* AQuery) const
{
  // A top-level collection ends here; a nested one asks its owning item.
  if (auto* Dialogue = qobject_cast<TVeltrixDialogue*>(Owner()))
    return Dialogue;
  if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(Owner()))
    return Item->Dialogue();
  // A collection without an owner also ends here, whereas OwnerAs would return null for it.
  throw EVeltrixDialogueException(
    QStringLiteral("invalid owner of TVeltrixDialogueItem - %1() failed").arg(QLatin1String(AQuery)));
}

TVeltrixDialogue* TVeltrixDialogueItemCollection::GetDialogue() const
{
  return FindDialogue("GetDialogue");
}

TVeltrixDialogueSystem* TVeltrixDialogueItemCollection::GetDialogueSystem() const
{
  TVeltrixDialogue* Dialogue = FindDialogue("GetDialogueSystem");
  // An owning item may have no dialogue. GetDialogue passes that on as null, but this query
  // raises.
  if (!Dialogue)
    throw EVeltrixDialogueException(QStringLiteral("invalid owner of TVeltrixDialogueItem - GetDialogueSystem() failed"));
  return Dialogue->DialogueSystem();
}

TVeltrixDialogueItemEventCollection::TVeltrixDialogueItemEventCollection(QObject* AOwner, TVeltrixItemClass AItemClass)
  : TVeltrixDialogueCustomCollection(AOwner,
                                     AItemClass ? AItemClass : &CreateCollectionItem<TVeltrixDialogueItemEvent>)
{
}

TVeltrixDialogueItemEventCollection::~TVeltrixDialogueItemEventCollection()
{
  Clear();
}

TVeltrixDialogueItemEvent* TVeltrixDialogueItemEventCollection::Item(int AIndex) const
{
  return qobject_cast<TVeltrixDialogueItemEvent*>(GetItem(AIndex));
}

TVeltrixDialogueItemEvent* TVeltrixDialogueItemEventCollection::AddEvent()
{
  return qobject_cast<TVeltrixDialogueItemEvent*>(Add());
}

TVeltrixDialogueItem* TVeltrixDialogueItemEventCollection::GetDialogueItem() const
{
  return OwnerAs<TVeltrixDialogueItem>(this);
}

TVeltrixDialogue* TVeltrixDialogueItemEventCollection::GetDialogue() const
{
  TVeltrixDialogueItem* Item = GetDialogueItem();
  return Item ? Item->Dialogue() : nullptr;
}

TVeltrixDialogueSystem* TVeltrixDialogueItemEventCollection::GetDialogueSystem() const
{
  // The item asks its own collection in turn, so the search climbs through the item tree.
  TVeltrixDialogueItem* Item = GetDialogueItem();
  return Item ? Item->DialogueSystem() : nullptr;
}

TVeltrixDialogueCharacterCollection::TVeltrixDialogueCharacterCollection(QObject* AOwner, TVeltrixItemClass AItemClass)
  : TVeltrixDialogueCustomCollection(AOwner,
                                     AItemClass ? AItemClass : &CreateCollectionItem<TVeltrixDialogueCharacter>)
{
}

TVeltrixDialogueCharacterCollection::~TVeltrixDialogueCharacterCollection()
{
  // In the base destructor the cast in DialogueSystem() would fail. The character's destructor
  // swallows that exception, so items would keep pointers to a freed character.
  Clear();
}

TVeltrixDialogueCharacter* TVeltrixDialogueCharacterCollection::Item(int AIndex) const
{
  return qobject_cast<TVeltrixDialogueCharacter*>(GetItem(AIndex));
}

TVeltrixDialogueCharacter* TVeltrixDialogueCharacterCollection::AddCharacter()
{
  return qobject_cast<TVeltrixDialogueCharacter*>(Add());
}

// Derives from the system collection directly, since its owner is the system itself and there is
// no dialogue above it.
TVeltrixDialogueCollection::TVeltrixDialogueCollection(QObject* AOwner, TVeltrixItemClass AItemClass)
  : TVeltrixDialogueSystemCollection(AOwner, AItemClass ? AItemClass : &CreateCollectionItem<TVeltrixDialogue>)
{
}

TVeltrixDialogueCollection::~TVeltrixDialogueCollection()
{
  Clear();
}

TVeltrixDialogue* TVeltrixDialogueCollection::Item(int AIndex) const
{
  return qobject_cast<TVeltrixDialogue*>(GetItem(AIndex));
}

TVeltrixDialogue* TVeltrixDialogueCollection::AddDialogue()
{
  return qobject_cast<TVeltrixDialogue*>(Add());
}
