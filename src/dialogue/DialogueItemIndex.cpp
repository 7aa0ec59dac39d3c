/*
 * Finds items by identifier through a hash that is refilled when the root or the shape generation
 * differs from the last build; the stored pointers hold only for that generation.
 */
#include "dialogue/DialogueItemIndex.h"

#include "dialogue/DialogueItem.h"

#include <vector>

TVeltrixDialogueItem* TVeltrixDialogueItemIndex::Find(const TVeltrixDialogueParentItem* ARoot, const QString& AId)
{
  if (!FBuilt || FRoot != ARoot || FGeneration != TVeltrixCollection::ShapeGeneration())
    Rebuild(ARoot);
  return FItems.value(AId, nullptr);
}

void TVeltrixDialogueItemIndex::Rebuild(const TVeltrixDialogueParentItem* ARoot)
{
  FItems.clear();
  // Without recursion: a chain nested thousands deep must not exhaust the stack.
  std::vector<TVeltrixDialogueItem*> Pending;
  auto PushChildren = [&Pending](const TVeltrixDialogueParentItem* AParent) {
    const TVeltrixDialogueItemCollection* Children = AParent->Items();
    if (!Children)
      return;
    // Pushed last to first, so the first child is popped first. For A with child A1, then B, the
    // order is A, A1, B.
    for (int I = Children->Count() - 1; I >= 0; --I)
      Pending.push_back(Children->Item(I));
  };
  PushChildren(ARoot);
  while (!Pending.empty()) {
    TVeltrixDialogueItem* Item = Pending.back();
    Pending.pop_back();
    const QString Id = Item->Ident();
    // Keeps the first item when identifiers repeat.
    if (!FItems.contains(Id))
      FItems.insert(Id, Item);
    PushChildren(Item);
  }
  FRoot = ARoot;
  // Read after the walk: reading identifiers never changes the shape.
  FGeneration = TVeltrixCollection::ShapeGeneration();
  FBuilt = true;
}
