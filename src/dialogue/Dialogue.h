#pragma once

#include "dialogue/DialogueElements.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemIndex.h"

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

  // The walk's answer, from an index kept until the model's shape changes.
  TVeltrixDialogueItem* FindItem(const QString& AId) const override;

  TVeltrixDialogueCharacter* FindCharacterById(const QString& AId) const;
  // Compared case-sensitively.
  TVeltrixDialogueCharacter* FindCharacterByName(const QString& AName) const;

  // Playback. Start marks the dialogue running and announces its first
  // items; the host starts one of them (usually from OnStartDialogue).
  virtual void Start();
  // Stops every item, announces the end and clears the state.
  virtual void Stop();
  // Pauses the running timers, or resumes them when paused.
  virtual void Pause();
  // Skips the current flow text: one step, or down a chain of flow texts.
  virtual void Skip(bool ASingleSkip);
  // Makes AItem (a reference: the item it names) the current item and starts it.
  virtual void StartItem(TVeltrixDialogueItem* AItem);
  // Starts the dialogue as Start does, except that it announces AItem (a
  // reference: the item it names), at any depth, as its only first item:
  // playback picks up there, as if it had reached that item.
  void StartAt(TVeltrixDialogueItem* AItem);
  // The host's answer choice: continues behind the chosen answer.
  virtual void SelectItem(TVeltrixDialogueItem* AItem);

  TVeltrixDialogueItem* CurrentItem() const { return FCurrentItem; }
  bool Started() const { return FStarted; }
  bool Paused() const { return FPaused; }
  // Numbers the runs of this dialogue, unique in the process; Stop begins a
  // new one, which is how visit counts start again from zero.
  quint64 Run() const { return FRun; }

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;

private:
  friend class TVeltrixDialogueItem;

  static quint64 NextRun();
  // AItem, or the item a reference names; raises for an item playback cannot start here.
  TVeltrixDialogueItem* PlayableItem(TVeltrixDialogueItem* AItem) const;

  // Weak links: an item freed during playback must not leave a dangling pointer here.
  QPointer<TVeltrixDialogueItem> FCurrentItem;
  bool FStarted = false;
  bool FPaused = false;
  quint64 FRun;
  QList<QPointer<TVeltrixDialogueItem>> FPausedItems;
  TVeltrixDialogueCharacterCollection* FCharacters = nullptr;
  mutable TVeltrixDialogueItemIndex FItemIndex;
};
