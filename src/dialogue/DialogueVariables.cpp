/*
 * Copies named object references between dictionaries; self-assignment returns early, since Clear
 * would empty the source too.
 */
#include "dialogue/DialogueVariables.h"

void TVeltrixDialogueVariables::Assign(const TVeltrixDialogueVariables* ASource)
{
  if (!ASource || ASource == this)
    return;
  Clear();
  for (const auto& [Name, Object] : *ASource)
    AddOrSetValue(Name, Object);
}
