#include "dialogue/DialogueCharacter.h"

#include "dialogue/DialogueSystem.h"

TVeltrixDialogueCharacter::TVeltrixDialogueCharacter(TVeltrixCollection* ACollection)
  : TVeltrixDialogueParameterizedItem(ACollection)
{
  InitIdent();
}

TVeltrixDialogueCharacter::~TVeltrixDialogueCharacter()
{
  // A destructor must not throw: a character whose owners are of the wrong
  // class has no system to tell.
  TVeltrixDialogueSystem* System = nullptr;
  try {
    System = DialogueSystem();
  } catch (const EVeltrixException&) {
  }
  if (System)
    System->UnrefCharacter(this);
}

TVeltrixDialogueCharacter* TVeltrixDialogueCharacter::Clone(TVeltrixCollection* ACollection) const
{
  auto* Copy = new TVeltrixDialogueCharacter(ACollection);
  Copy->Assign(this);
  return Copy;
}

void TVeltrixDialogueCharacter::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueParameterizedItem::AssignTo(ADest);
  if (auto* Dest = qobject_cast<TVeltrixDialogueCharacter*>(ADest))
    Dest->FName = FName;
}
