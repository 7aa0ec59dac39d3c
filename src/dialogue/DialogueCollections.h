#pragma once

#include "dialogue/Collection.h"

class TVeltrixDialogueSystem;
class TVeltrixDialogue;
class TVeltrixDialogueParentItem;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueCharacter;

// A collection that can name its dialogue system: its owner.
class TVeltrixDialogueSystemCollection : public TVeltrixCollection
{
  Q_OBJECT

public:
  using TVeltrixCollection::TVeltrixCollection;

  // The owner, which must be a dialogue system (EInvalidCast otherwise).
  virtual TVeltrixDialogueSystem* GetDialogueSystem() const;
};

// A collection that can also name its dialogue.
class TVeltrixDialogueCustomCollection : public TVeltrixDialogueSystemCollection
{
  Q_OBJECT

public:
  using TVeltrixDialogueSystemCollection::TVeltrixDialogueSystemCollection;

  // The owner, which must be a dialogue (EInvalidCast otherwise).
  virtual TVeltrixDialogue* GetDialogue() const;
  TVeltrixDialogueSystem* GetDialogueSystem() const override;
};

// The typed collections below create their own element class unless
// given another item class. Each frees its elements in its own destructor,
// while it is still of its own class: an element's destructor may navigate
// through it (a character tells its system to forget it).

// The child items of a dialogue or of an item.
class TVeltrixDialogueItemCollection : public TVeltrixDialogueCustomCollection
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueItemCollection(QObject* AOwner,
                                          TVeltrixItemClass AItemClass = nullptr);
  ~TVeltrixDialogueItemCollection() override;

  TVeltrixDialogueItem* Item(int AIndex) const;
  TVeltrixDialogueItem* AddItem();

  // The parent element: the item that holds these children, or the dialogue for top-level items.
  virtual TVeltrixDialogueParentItem* GetParent() const;
  TVeltrixDialogue* GetDialogue() const override;
  TVeltrixDialogueSystem* GetDialogueSystem() const override;

private:
  TVeltrixDialogue* FindDialogue(const char* AQuery) const;
};

// The events of an item.
class TVeltrixDialogueItemEventCollection : public TVeltrixDialogueCustomCollection
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueItemEventCollection(
    QObject* AOwner, TVeltrixItemClass AItemClass = nullptr);
  ~TVeltrixDialogueItemEventCollection() override;

  TVeltrixDialogueItemEvent* Item(int AIndex) const;
  TVeltrixDialogueItemEvent* AddEvent();

  // The owner, which must be an item (EInvalidCast otherwise).
  virtual TVeltrixDialogueItem* GetDialogueItem() const;
  TVeltrixDialogue* GetDialogue() const override;
  TVeltrixDialogueSystem* GetDialogueSystem() const override;
};

// The characters of a dialogue.
class TVeltrixDialogueCharacterCollection : public TVeltrixDialogueCustomCollection
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueCharacterCollection(
    QObject* AOwner, TVeltrixItemClass AItemClass = nullptr);
  ~TVeltrixDialogueCharacterCollection() override;

  TVeltrixDialogueCharacter* Item(int AIndex) const;
  TVeltrixDialogueCharacter* AddCharacter();
};

// The dialogues of a system.
class TVeltrixDialogueCollection : public TVeltrixDialogueSystemCollection
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueCollection(QObject* AOwner,
                                      TVeltrixItemClass AItemClass = nullptr);
  ~TVeltrixDialogueCollection() override;

  TVeltrixDialogue* Item(int AIndex) const;
  TVeltrixDialogue* AddDialogue();
};

