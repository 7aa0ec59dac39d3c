/*
 * Builds, copies and frees a dialogue and looks up its items and characters. Item lookups go
 * through an index, while character lookups scan in order and return the first match. The dialogue
 * owns its character collection and, when built, takes a run number from a counter shared by the
 * process.
 */
#include "dialogue/Dialogue.h"

#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"

#include <atomic>

quint64 TVeltrixDialogue::NextRun()
{
  // Atomic, so dialogues built on different threads get different numbers. The first is 1.
  static std::atomic<quint64> Last{0};
  return ++Last;
}

TVeltrixDialogue::TVeltrixDialogue(TVeltrixCollection* ACollection)
  : TVeltrixDialogueParentItem(ACollection), FRun(NextRun())
{
  FCharacters = new TVeltrixDialogueCharacterCollection(this);
  InitIdent();
}

TVeltrixDialogue::~TVeltrixDialogue()
{
  FreeItems();
  // Freed here, while this is still a TVeltrixDialogue, because a dying character reaches its
  // system through this owner.
  delete std::exchange(FCharacters, nullptr);
}

TVeltrixDialogue* TVeltrixDialogue::Clone(TVeltrixCollection* ACollection) const
{
  auto* Copy = new TVeltrixDialogue(ACollection);
  Copy->Assign(this);
  return Copy;
}

void TVeltrixDialogue::SetCharacters(TVeltrixDialogueCharacterCollection* AValue)
{
  FCharacters->Assign(AValue);
}

TVeltrixDialogueItem* TVeltrixDialogue::FindItem(const QString& AId) const
{
  // None once the items are being freed with the dialogue.
  if (!Items())
    return nullptr;
  return FItemIndex.Find(this, AId);
}

TVeltrixDialogueCharacter* TVeltrixDialogue::FindCharacterById(const QString& AId) const
{
  for (int I = 0; I < FCharacters->Count(); ++I)
    if (FCharacters->Item(I)->Ident() == AId)
      return FCharacters->Item(I);
  return nullptr;
}

TVeltrixDialogueCharacter* TVeltrixDialogue::FindCharacterByName(const QString& AName) const
{
  for (int I = 0; I < FCharacters->Count(); ++I)
    if (FCharacters->Item(I)->Name() == AName)
      return FCharacters->Item(I);
  return nullptr;
}

void TVeltrixDialogue::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueParentItem::AssignTo(ADest);
  auto* Dest = qobject_cast<TVeltrixDialogue*>(ADest);
  if (!Dest)
    return;
  // The target drops its playback state but keeps its own FRun.
  Dest->FCurrentItem = nullptr;
  Dest->FStarted = false;
  Dest->FPaused = false;
  Dest->FPausedItems.clear();
  for (int I = 0; I < FCharacters->Count(); ++I)
    FCharacters->Item(I)->Clone(Dest->FCharacters);
}
