#pragma once

#include <QPointF>
#include <QSizeF>

#include <vector>

// A tidy top-down layout of a forest of boxes, in time linear in the number
// of boxes (Walker's algorithm as Buchheim, Jünger and Leipert made it
// linear). Each parent is centred over its first and last child, siblings
// keep their order from left to right, the trees of the forest stand side by
// side in the order of their roots, and boxes of one depth share a row as
// tall as the tallest of them, so no two boxes overlap.
class TFlowChartTreeLayout
{
public:
  struct TGaps
  {
    qreal Level = 48;   // between the rows of two depths
    qreal Sibling = 24; // between two boxes of one row
  };

  TFlowChartTreeLayout() = default;
  explicit TFlowChartTreeLayout(TGaps AGaps) : FGaps(AGaps) {}

  // Adds a box of ASize as the last child of AParent, a node added before
  // (-1: a new root of the forest), and returns its node number.
  int AddNode(const QSizeF& ASize, int AParent = -1);
  int Count() const { return static_cast<int>(FSizes.size()); }

  // The top-left corner of every node's box, by node number; the forest's
  // bounding box starts at (0, 0).
  std::vector<QPointF> Arrange() const;

private:
  TGaps FGaps;
  std::vector<QSizeF> FSizes;
  std::vector<int> FParents; // -1 for a root; a parent's number is below its children's

};
