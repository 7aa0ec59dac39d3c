#pragma once

#include <QHash>
#include <QString>

class TVeltrixDialogueParentItem;
class TVeltrixDialogueItem;

// The items of one tree by identifier, each identifier naming the first item
// with it in depth-first order (as a walk of the tree finds it). Built on
// the first look-up after the model's shape changed, so look-ups between
// changes, as in playback, take constant time.
class TVeltrixDialogueItemIndex
{
public:
  // The first item of ARoot's tree with the identifier AId, or none.
  TVeltrixDialogueItem* Find(const TVeltrixDialogueParentItem* ARoot, const QString& AId);

private:
  void Rebuild(const TVeltrixDialogueParentItem* ARoot);

  QHash<QString, TVeltrixDialogueItem*> FItems;
  const TVeltrixDialogueParentItem* FRoot = nullptr;
  quint64 FGeneration = 0;
  bool FBuilt = false;
};
