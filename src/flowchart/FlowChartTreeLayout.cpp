#include "flowchart/FlowChartTreeLayout.h"

#include <algorithm>
#include <limits>

namespace {

// The working state of one layout. Node N (one past the last real node) is a
// root of zero size above the forest's roots, so a forest is laid out as one
// tree. Both walks run without recursion: a long chain of boxes is a deep tree.
class TTidyTree
{
public:
  // AParents[V] is node V's parent, -1 for a root of the forest; a parent
  // comes before its children, which keep the order of their numbers.
  TTidyTree(const std::vector<int>& AParents, const std::vector<qreal>& AWidths, qreal ASiblingGap)
    : FGap(ASiblingGap), FCount(static_cast<int>(AParents.size()) + 1)
  {
    FParent.assign(FCount, -1);
    FWidth.assign(FCount, 0);
    FNumber.assign(FCount, 1);
    FPrelim.assign(FCount, 0);
    FMod.assign(FCount, 0);
    FShift.assign(FCount, 0);
    FChange.assign(FCount, 0);
    FMid.assign(FCount, 0);
    FThread.assign(FCount, -1);
    FAncestor.resize(FCount);
    // The children of all nodes in one array, each node's in a run of its own.
    FFirstChild.assign(FCount + 1, 0);
    for (int V = 0; V + 1 < FCount; ++V) {
      FParent[V] = AParents[V] >= 0 ? AParents[V] : Root();
      FWidth[V] = AWidths[V];
      ++FFirstChild[FParent[V] + 1];
    }
    for (int V = 0; V < FCount; ++V)
      FFirstChild[V + 1] += FFirstChild[V];
    FKids.resize(FCount - 1);
    std::vector<int> Next(FFirstChild.begin(), FFirstChild.end() - 1);
    for (int V = 0; V + 1 < FCount; ++V) {
      const int Slot = Next[FParent[V]]++;
      FKids[Slot] = V;
      FNumber[V] = Slot - FFirstChild[FParent[V]] + 1;
    }
    for (int V = 0; V < FCount; ++V)
      FAncestor[V] = V;
  }

  int Root() const { return FCount - 1; }
  int Parent(int AV) const { return AV == Root() ? -1 : FParent[AV]; }

  // Every node, each before the nodes below it.
  std::vector<int> PreOrder() const
  {
    std::vector<int> Order;
    Order.reserve(FCount);
    std::vector<int> Stack{Root()};
    while (!Stack.empty()) {
      const int V = Stack.back();
      Stack.pop_back();
      Order.push_back(V);
      for (int I = FFirstChild[V + 1]; I-- > FFirstChild[V];)
        Stack.push_back(FKids[I]);
    }
    return Order;
  }

  // The centre of every node, relative to the root's.
  std::vector<qreal> Centres(const std::vector<int>& APreOrder)
  {
    // Each node is placed once every node below it is.
    for (auto It = APreOrder.crbegin(); It != APreOrder.crend(); ++It)
      PlaceChildren(*It);
    std::vector<qreal> X(FCount, 0);
    std::vector<qreal> ModSum(FCount, 0);
    for (const int V : APreOrder) {
      const qreal Above = V == Root() ? -FPrelim[V] : ModSum[FParent[V]];
      X[V] = FPrelim[V] + Above;
      ModSum[V] = Above + FMod[V];
    }
    return X;
  }

private:
  qreal Distance(int AV, int AW) const { return (FWidth[AV] + FWidth[AW]) / 2 + FGap; }
  bool IsLeaf(int AV) const { return FFirstChild[AV] == FFirstChild[AV + 1]; }
  int FirstChild(int AV) const { return FKids[FFirstChild[AV]]; }
  int LastChild(int AV) const { return FKids[FFirstChild[AV + 1] - 1]; }
  int NextLeft(int AV) const { return IsLeaf(AV) ? FThread[AV] : FirstChild(AV); }
  int NextRight(int AV) const { return IsLeaf(AV) ? FThread[AV] : LastChild(AV); }
  int LeftSibling(int AV) const { return FNumber[AV] > 1 ? FKids[FFirstChild[FParent[AV]] + FNumber[AV] - 2] : -1; }

  // The first walk's step for AV: its children sit side by side, each
  // subtree pushed clear of those to its left, and AV's own subtree is
  // centred over its first and last child.
  void PlaceChildren(int AV)
  {
    if (IsLeaf(AV))
      return;
    int DefaultAncestor = FirstChild(AV);
    for (int I = FFirstChild[AV]; I < FFirstChild[AV + 1]; ++I) {
      const int W = FKids[I];
      const int Left = LeftSibling(W);
      if (Left < 0) {
        FPrelim[W] = FMid[W];
      } else {
        FPrelim[W] = FPrelim[Left] + Distance(Left, W);
        FMod[W] = FPrelim[W] - FMid[W];
      }
      DefaultAncestor = Apportion(W, DefaultAncestor);
    }
    ExecuteShifts(AV);
    FMid[AV] = (FPrelim[FirstChild(AV)] + FPrelim[LastChild(AV)]) / 2;
  }

  int Apportion(int AV, int ADefaultAncestor)
  {
    const int W = LeftSibling(AV);
    if (W < 0)
      return ADefaultAncestor;
    int InRight = AV;
    int OutRight = AV;
    int InLeft = W;
    int OutLeft = FirstChild(FParent[AV]);
    qreal SumInRight = FMod[InRight];
    qreal SumOutRight = FMod[OutRight];
    qreal SumInLeft = FMod[InLeft];
    qreal SumOutLeft = FMod[OutLeft];
    while (NextRight(InLeft) >= 0 && NextLeft(InRight) >= 0) {
      InLeft = NextRight(InLeft);
      InRight = NextLeft(InRight);
      OutLeft = NextLeft(OutLeft);
      OutRight = NextRight(OutRight);
      FAncestor[OutRight] = AV;
      const qreal Shift = (FPrelim[InLeft] + SumInLeft) - (FPrelim[InRight] + SumInRight) + Distance(InLeft, InRight);
      if (Shift > 0) {
        MoveSubtree(Ancestor(InLeft, AV, ADefaultAncestor), AV, Shift);
        SumInRight += Shift;
        SumOutRight += Shift;
      }
      SumInLeft += FMod[InLeft];
      SumInRight += FMod[InRight];
      SumOutLeft += FMod[OutLeft];
      SumOutRight += FMod[OutRight];
    }
    if (NextRight(InLeft) >= 0 && NextRight(OutRight) < 0) {
      FThread[OutRight] = NextRight(InLeft);
      FMod[OutRight] += SumInLeft - SumOutRight;
    }
    if (NextLeft(InRight) >= 0 && NextLeft(OutLeft) < 0) {
      FThread[OutLeft] = NextLeft(InRight);
      FMod[OutLeft] += SumInRight - SumOutLeft;
      return AV;
    }
    return ADefaultAncestor;
  }

  int Ancestor(int AInLeft, int AV, int ADefaultAncestor) const
  {
    const int A = FAncestor[AInLeft];
    return FParent[A] == FParent[AV] ? A : ADefaultAncestor;
  }

  // Moves the subtree of ARight by AShift and spreads the move over the
  // siblings between ALeft and ARight; ExecuteShifts applies the spread.
  void MoveSubtree(int ALeft, int ARight, qreal AShift)
  {
    const qreal Subtrees = FNumber[ARight] - FNumber[ALeft];
    FChange[ARight] -= AShift / Subtrees;
    FShift[ARight] += AShift;
    FChange[ALeft] += AShift / Subtrees;
    FPrelim[ARight] += AShift;
    FMod[ARight] += AShift;
  }

  void ExecuteShifts(int AV)
  {
    qreal Shift = 0;
    qreal Change = 0;
    for (int I = FFirstChild[AV + 1]; I-- > FFirstChild[AV];) {
      const int W = FKids[I];
      FPrelim[W] += Shift;
      FMod[W] += Shift;
      Change += FChange[W];
      Shift += FShift[W] + Change;
    }
  }

  qreal FGap;
  int FCount;
  std::vector<int> FParent;
  std::vector<int> FFirstChild; // node V's children are FKids[FFirstChild[V]] .. FKids[FFirstChild[V + 1] - 1]
  std::vector<int> FKids;
  std::vector<qreal> FWidth;
  std::vector<int> FNumber; // 1 for the first child of a parent
  std::vector<qreal> FPrelim;
  std::vector<qreal> FMod;
  std::vector<qreal> FShift;
  std::vector<qreal> FChange;
  std::vector<qreal> FMid; // the centre of a node's children, before its own place is known
  std::vector<int> FThread;
  std::vector<int> FAncestor;
};

} // namespace

int TFlowChartTreeLayout::AddNode(const QSizeF& ASize, int AParent)
{
  const int Number = Count();
  FSizes.push_back(ASize);
  FParents.push_back(AParent >= 0 && AParent < Number ? AParent : -1);
  return Number;
}

std::vector<QPointF> TFlowChartTreeLayout::Arrange() const
{
  const int N = Count();
  if (N == 0)
    return {};
  std::vector<qreal> Widths(N);
  for (int V = 0; V < N; ++V)
    Widths[V] = FSizes[V].width();
  TTidyTree Tree(FParents, Widths, FGaps.Sibling);

  // Rows: each depth as tall as its tallest box. Parents come first.
  std::vector<int> Depth(N, 0);
  std::vector<qreal> RowHeight;
  for (int V = 0; V < N; ++V) {
    Depth[V] = FParents[V] >= 0 ? Depth[FParents[V]] + 1 : 0;
    if (Depth[V] >= static_cast<int>(RowHeight.size()))
      RowHeight.resize(Depth[V] + 1, 0);
    RowHeight[Depth[V]] = std::max(RowHeight[Depth[V]], FSizes[V].height());
  }
  std::vector<qreal> RowTop(RowHeight.size(), 0);
  for (size_t D = 1; D < RowHeight.size(); ++D)
    RowTop[D] = RowTop[D - 1] + RowHeight[D - 1] + FGaps.Level;

  const std::vector<qreal> Centre = Tree.Centres(Tree.PreOrder());
  qreal Left = std::numeric_limits<qreal>::max();
  for (int V = 0; V < N; ++V)
    Left = std::min(Left, Centre[V] - Widths[V] / 2);
  std::vector<QPointF> Corners(N);
  for (int V = 0; V < N; ++V)
    Corners[V] = QPointF(Centre[V] - Widths[V] / 2 - Left, RowTop[Depth[V]]);
  return Corners;
}
