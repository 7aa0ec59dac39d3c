#pragma once

#include "core/OrderedDictionary.h"
#include "core/Records.h"
#include "core/Value.h"

#include <QList>
#include <QVariant>

#include <optional>

class TVeltrixDialogue;
class TVeltrixDialogueCustomItem;

// Where an element sits in its dialogue: for each collection on the way down
// from the dialogue, which of the owner's collections (items, events,
// characters) and the index in it. Empty for the dialogue itself. A place
// stays valid while nothing is created, deleted or moved among siblings.
class TDialogueElementPlace
{
public:
  static TDialogueElementPlace Of(const TVeltrixDialogueCustomItem* AElement);
  // The element at this place in ADialogue; null when there is none.
  TVeltrixDialogueCustomItem* In(TVeltrixDialogue* ADialogue) const;

  const QList<int>& Steps() const { return FSteps; }
  friend bool operator==(const TDialogueElementPlace& A, const TDialogueElementPlace& B) { return A.FSteps == B.FSteps; }

private:
  // Pairs of a collection's kind and an index, from the dialogue down.
  QList<int> FSteps;
};

inline size_t qHash(const TDialogueElementPlace& APlace, size_t ASeed = 0)
{
  return qHash(APlace.Steps(), ASeed);
}

// What an element holds apart from the elements it owns: its published
// values, position, parameters and texts (an item's text, an event's data).
// A step that changes only this keeps it before and after, whatever the size
// of the dialogue.
class TDialogueElementState
{
public:
  static TDialogueElementState Of(const TVeltrixDialogueCustomItem* AElement);
  // Gives AElement, of the class this was taken from, these values.
  void ApplyTo(TVeltrixDialogueCustomItem* AElement) const;

  TPointF Position() const { return FPosition; }
  // Whether AOther differs from this in the position alone, if at all.
  bool MovesOnly(const TDialogueElementState& AOther) const;
  friend bool operator==(const TDialogueElementState& A, const TDialogueElementState& B);

private:
  QList<QVariant> FValues;
  QString FDisplayName;
  TPointF FPosition;
  std::optional<TOrderedDictionary<TValue>> FParameters;
  std::optional<TOrderedDictionary<QString>> FTexts;
};
