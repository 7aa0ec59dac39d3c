/*
 * Arranging gathers a dialogue's drawn items into a layout tree, computes their corners and moves
 * the patterns there. CollectItems follows the model's items rather than the chart's lines, and
 * TChartTree fills the layout and the pattern list in step, so corner V belongs to pattern V. The
 * old bounds are complete before anything moves.
 */
#include "authoring/DialogueChartArrange.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartTreeLayout.h"

#include <QRectF>
#include <QScopeGuard>

#include <utility>
#include <vector>

namespace {

// The chart's tree of the dialogue as layout nodes, parents first, the
// patterns by node number.
struct TChartTree
{
  TFlowChartTreeLayout Layout;
  std::vector<TFlowChartPattern*> Patterns;
  QRectF Bounds;

  int Add(TFlowChartPattern* APattern, int AParent)
  {
    Patterns.push_back(APattern);
    const QRectF Box(APattern->AbsolutePosition(), APattern->Size());
    Bounds = Bounds.isNull() ? Box : Bounds.united(Box);
    return Layout.AddNode(APattern->Size(), AParent);
  }
};

void CollectItems(const TFlowChartFrame* AChart, TVeltrixDialogue* ADialogue, int ARoot, TChartTree& ATree)
{
  // Without recursion: a long chain of items is a deep tree.
  std::vector<std::pair<TVeltrixDialogueParentItem*, int>> Open{{ADialogue, ARoot}};
  while (!Open.empty()) {
    const auto [Parent, Node] = Open.back();
    Open.pop_back();
    TVeltrixDialogueItemCollection* Items = Parent->Items();
    for (int I = 0; I < Items->Count(); ++I) {
      TVeltrixDialogueItem* Item = Items->Item(I);
      // An item without a pattern is left out together with everything below it.
      if (TFlowChartPattern* Pattern = AChart->PatternOf(Item))
        Open.emplace_back(Item, ATree.Add(Pattern, Node));
    }
  }
}

} // namespace

void ArrangeDialogueChart(TFlowChartFrame* AChart, TVeltrixDialogue* ADialogue)
{
  TFlowChartPattern* Root = AChart && ADialogue ? AChart->PatternOf(ADialogue) : nullptr;
  if (!Root)
    return;
  TChartTree Tree;
  CollectItems(AChart, ADialogue, Tree.Add(Root, -1), Tree);
  const std::vector<QPointF> Corners = Tree.Layout.Arrange();
  AChart->HoldLineUpdates();
  // The guard releases the lines on the way out, also when a move throws.
  const auto ReleaseLines = qScopeGuard([AChart] { AChart->ReleaseLineUpdates(); });
  for (size_t V = 0; V < Corners.size(); ++V) {
    // With old patterns at (100, 50) and (40, 120) the top-left is (40, 50), so a corner of (10,
    // 60) lands at (50, 110).
    const QPointF At = Tree.Bounds.topLeft() + Corners[V];
    if (Tree.Patterns[V]->AbsolutePosition() != At)
      Tree.Patterns[V]->MoveAlone(At);
  }
}
