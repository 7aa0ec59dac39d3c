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
  TTidyTree(int ACount, qreal ASiblingGap) : FGap(ASiblingGap), FCount(ACount + 1)
  {
    FParent.assign(FCount, -1);
    FChildren.resize(FCount);
    FWidth.assign(FCount, 0);
    FNumber.assign(FCount, 1);
    FPrelim.assign(FCount, 0);
    FMod.assign(FCount, 0);
    FShift.assign(FCount, 0);
    FChange.assign(FCount, 0);
    FMid.assign(FCount, 0);
    FThread.assign(FCount, -1);
    FAncestor.resize(FCount);
    for (int V = 0; V < FCount; ++V)
      FAncestor[V] = V;
  }

  int Root() const { return FCount - 1; }

  void SetWidth(int AV, qreal AWidth) { FWidth[AV] = AWidth; }
  void AddChild(int AParent, int AChild)
  {
    FParent[AChild] = AParent;
    FChildren[AParent].push_back(AChild);
    FNumber[AChild] = static_cast<int>(FChildren[AParent].size());
  }
  const std::vector<int>& Children(int AV) const { return FChildren[AV]; }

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
      for (auto It = FChildren[V].crbegin(); It != FChildren[V].crend(); ++It)
        Stack.push_back(*It);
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
      const qreal Above = FParent[V] < 0 ? -FPrelim[V] : ModSum[FParent[V]];
      X[V] = FPrelim[V] + Above;
      ModSum[V] = Above + FMod[V];
    }
    return X;
  }

private:
  qreal Distance(int AV, int AW) const { return (FWidth[AV] + FWidth[AW]) / 2 + FGap; }
  int NextLeft(int AV) const { return FChildren[AV].empty() ? FThread[AV] : FChildren[AV].front(); }
  int NextRight(int AV) const { return FChildren[AV].empty() ? FThread[AV] : FChildren[AV].back(); }
  int LeftSibling(int AV) const { return FNumber[AV] > 1 ? FChildren[FParent[AV]][FNumber[AV] - 2] : -1; }

  // The first walk's step for AV: its children sit side by side, each
  // subtree pushed clear of those to its left, and AV's own subtree is
  // centred over its first and last child.
  void PlaceChildren(int AV)
  {
    const std::vector<int>& Kids = FChildren[AV];
    if (Kids.empty())
      return;
    int DefaultAncestor = Kids.front();
    for (const int W : Kids) {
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
    FMid[AV] = (FPrelim[Kids.front()] + FPrelim[Kids.back()]) / 2;
  }

  int Apportion(int AV, int ADefaultAncestor)
  {
    const int W = LeftSibling(AV);
    if (W < 0)
      return ADefaultAncestor;
    int InRight = AV;
    int OutRight = AV;
    int InLeft = W;
    int OutLeft = FChildren[FParent[AV]].front();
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
    const std::vector<int>& Kids = FChildren[AV];
    for (auto It = Kids.crbegin(); It != Kids.crend(); ++It) {
      FPrelim[*It] += Shift;
      FMod[*It] += Shift;
      Change += FChange[*It];
      Shift += FShift[*It] + Change;
    }
  }

  qreal FGap;
  int FCount;
  std::vector<int> FParent;
  std::vector<std::vector<int>> FChildren;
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
  FNodes.push_back(TNode{ASize, AParent, {}});
  if (AParent >= 0 && AParent < Number)
    FNodes[AParent].Children.push_back(Number);
  else
    FRoots.push_back(Number);
  return Number;
}

std::vector<QPointF> TFlowChartTreeLayout::Arrange() const
{
  const int N = Count();
  if (N == 0)
    return {};
  TTidyTree Tree(N, FGaps.Sibling);
  for (int V = 0; V < N; ++V) {
    Tree.SetWidth(V, FNodes[V].Size.width());
    for (const int Child : FNodes[V].Children)
      Tree.AddChild(V, Child);
  }
  for (const int Root : FRoots)
    Tree.AddChild(Tree.Root(), Root);
  const std::vector<int> Order = Tree.PreOrder();

  // Rows: each depth as tall as its tallest box.
  std::vector<int> Depth(N + 1, 0);
  std::vector<qreal> RowHeight;
  for (const int V : Order) {
    if (V == Tree.Root())
      continue;
    const int Parent = FNodes[V].Parent;
    Depth[V] = Parent >= 0 && Parent < N ? Depth[Parent] + 1 : 0;
    if (Depth[V] >= static_cast<int>(RowHeight.size()))
      RowHeight.resize(Depth[V] + 1, 0);
    RowHeight[Depth[V]] = std::max(RowHeight[Depth[V]], FNodes[V].Size.height());
  }
  std::vector<qreal> RowTop(RowHeight.size(), 0);
  for (size_t D = 1; D < RowHeight.size(); ++D)
    RowTop[D] = RowTop[D - 1] + RowHeight[D - 1] + FGaps.Level;

  const std::vector<qreal> Centre = Tree.Centres(Order);
  qreal Left = std::numeric_limits<qreal>::max();
  for (int V = 0; V < N; ++V)
    Left = std::min(Left, Centre[V] - FNodes[V].Size.width() / 2);
  std::vector<QPointF> Corners(N);
  for (int V = 0; V < N; ++V)
    Corners[V] = QPointF(Centre[V] - FNodes[V].Size.width() / 2 - Left, RowTop[Depth[V]]);
  return Corners;
}
