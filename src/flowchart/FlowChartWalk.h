#pragma once

#include <QObject>
#include <QVarLengthArray>

// Visits the components AOwner owns, directly or further down, depth first:
// each component before the ones it owns, in ownership order. The walk stops
// as soon as AVisit returns false; the result says whether it went through.
// AVisit must not destroy components of the walk.
template <class TVisit>
bool ForEachOwnedComponent(const QObject* AOwner, TVisit&& AVisit)
{
  // Parts nest a few levels deep: the stack rarely leaves the frame.
  QVarLengthArray<QObject*, 32> Stack;
  const QObjectList& Top = AOwner->children();
  for (auto It = Top.crbegin(); It != Top.crend(); ++It)
    Stack.append(*It);
  while (!Stack.isEmpty()) {
    QObject* Object = Stack.back();
    Stack.removeLast();
    if (!AVisit(Object))
      return false;
    const QObjectList& Owned = Object->children();
    for (auto It = Owned.crbegin(); It != Owned.crend(); ++It)
      Stack.append(*It);
  }
  return true;
}
