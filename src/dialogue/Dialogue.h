#pragma once

#include "dialogue/DialogueElements.h"
#include "dialogue/DialogueItem.h"

// One dialogue: its top-level items (Items), its characters and its playback state.
class TVeltrixDialogue : public TVeltrixDialogueParentItem
{
  Q_OBJECT
  Q_PROPERTY(TVeltrixDialogueCharacterCollection* Characters READ Characters WRITE SetCharacters)

public:
  Q_INVOKABLE explicit TVeltrixDialogue(TVeltrixCollection* ACollection);
  // Frees the items first, then the characters, then the parameters.
  ~TVeltrixDialogue() override;

  virtual TVeltrixDialogue* Clone(TVeltrixCollection* ACollection) const;

  TVeltrixDialogueCharacterCollection* Characters() const { return FCharacters; }
  // Replaces the characters by copies of AValue's.
  void SetCharacters(TVeltrixDialogueCharacterCollection* AValue);

  TVeltrixDialogueCharacter* FindCharacterById(const QString& AId) const;
  // Compared case-sensitively.
  TVeltrixDialogueCharacter* FindCharacterByName(const QString& AName) const;

  TVeltrixDialogueItem* CurrentItem() const { return FCurrentItem; }
  bool Started() const { return FStarted; }
  bool Paused() const { return FPaused; }

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;

private:
  // Weak links: an item freed during playback must not leave a dangling pointer here.
  QPointer<TVeltrixDialogueItem> FCurrentItem;
  bool FStarted = false;
  bool FPaused = false;
  QList<QPointer<TVeltrixDialogueItem>> FPausedItems;
  TVeltrixDialogueCharacterCollection* FCharacters = nullptr;
};
