#include "flowchart/FlowChartTreeLayout.h"

#include <QRectF>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>

namespace {

constexpr TFlowChartTreeLayout::TGaps Gaps{48, 24};
constexpr qreal Eps = 1e-6;

// A forest to lay out: each node's size and parent (-1 for a root), parents first.
struct TForest
{
  std::vector<QSizeF> Sizes;
  std::vector<int> Parents;

  int Add(QSizeF ASize, int AParent = -1)
  {
    Sizes.push_back(ASize);
    Parents.push_back(AParent);
    return static_cast<int>(Sizes.size()) - 1;
  }
  std::vector<int> ChildrenOf(int AParent) const
  {
    std::vector<int> Out;
    for (size_t V = 0; V < Parents.size(); ++V)
      if (Parents[V] == AParent)
        Out.push_back(static_cast<int>(V));
    return Out;
  }
};

std::vector<QRectF> Laid(const TForest& AForest)
{
  TFlowChartTreeLayout Layout(Gaps);
  for (size_t V = 0; V < AForest.Sizes.size(); ++V)
    EXPECT_EQ(Layout.AddNode(AForest.Sizes[V], AForest.Parents[V]), static_cast<int>(V));
  const std::vector<QPointF> Corners = Layout.Arrange();
  std::vector<QRectF> Boxes;
  for (size_t V = 0; V < Corners.size(); ++V)
    Boxes.emplace_back(Corners[V], AForest.Sizes[V]);
  return Boxes;
}

qreal Centre(const QRectF& ABox)
{
  return ABox.left() + ABox.width() / 2;
}

// What a tidy layout of AForest must look like; failures name the nodes.
void ExpectTidy(const TForest& AForest, const std::vector<QRectF>& ABoxes)
{
  ASSERT_EQ(ABoxes.size(), AForest.Sizes.size());
  // No two boxes overlap, and boxes of one row keep the sibling gap:
  // sorted by their left edge, each row's boxes must not come closer.
  std::map<qreal, std::vector<int>> Rows;
  qreal Left = 1e300;
  qreal Top = 1e300;
  for (size_t V = 0; V < ABoxes.size(); ++V) {
    Rows[ABoxes[V].top()].push_back(static_cast<int>(V));
    Left = std::min(Left, ABoxes[V].left());
    Top = std::min(Top, ABoxes[V].top());
  }
  EXPECT_NEAR(Left, 0, Eps);
  EXPECT_NEAR(Top, 0, Eps);
  std::vector<qreal> RowBottom;
  for (auto& [RowTop, Row] : Rows) {
    std::sort(Row.begin(), Row.end(), [&](int A, int B) { return ABoxes[A].left() < ABoxes[B].left(); });
    for (size_t I = 1; I < Row.size(); ++I)
      EXPECT_GE(ABoxes[Row[I]].left() - ABoxes[Row[I - 1]].right(), Gaps.Sibling - Eps)
        << "nodes " << Row[I - 1] << " and " << Row[I] << " in the row at " << RowTop;
    qreal Bottom = RowTop;
    for (const int V : Row)
      Bottom = std::max(Bottom, ABoxes[V].bottom());
    RowBottom.push_back(Bottom);
  }
  // Rows do not reach into each other, so boxes of two rows cannot overlap.
  auto Row = Rows.cbegin();
  for (size_t I = 1; I < RowBottom.size(); ++I)
    EXPECT_GE((++Row)->first, RowBottom[I - 1] + Gaps.Level - Eps);

  for (int V = -1; V < static_cast<int>(ABoxes.size()); ++V) {
    const std::vector<int> Children = AForest.ChildrenOf(V);
    // Siblings (and the forest's roots) stand left to right in their order.
    for (size_t I = 1; I < Children.size(); ++I)
      EXPECT_LT(ABoxes[Children[I - 1]].right(), ABoxes[Children[I]].left())
        << "children " << I - 1 << " and " << I << " of " << V;
    if (V < 0 || Children.empty())
      continue;
    EXPECT_NEAR(Centre(ABoxes[V]), (Centre(ABoxes[Children.front()]) + Centre(ABoxes[Children.back()])) / 2, Eps)
      << "node " << V << " is not centred over its children";
    for (const int Child : Children)
      EXPECT_GE(ABoxes[Child].top(), ABoxes[V].bottom() + Gaps.Level - Eps) << "node " << Child;
  }
}

const QSizeF Box{240, 88};

TForest Chain(int ALength)
{
  TForest F;
  for (int I = 0, Parent = -1; I < ALength; ++I)
    Parent = F.Add(Box, Parent);
  return F;
}

TForest Fan(int ALeaves)
{
  TForest F;
  const int Root = F.Add(Box);
  for (int I = 0; I < ALeaves; ++I)
    F.Add(Box, Root);
  return F;
}

// A tree leaning one way: each level's first (or last) child carries the rest.
TForest Leaning(int ADepth, bool ALeft)
{
  TForest F;
  int Parent = F.Add(Box);
  for (int D = 0; D < ADepth; ++D) {
    const int A = F.Add(Box, Parent);
    const int B = F.Add(Box, Parent);
    Parent = ALeft ? A : B;
  }
  return F;
}

// Two deep subtrees with small ones between them: the small ones must be
// spread over the room the deep ones leave, not piled against one side.
TForest SmallBetweenLarge()
{
  TForest F;
  const int Root = F.Add(Box);
  const auto Deep = [&] {
    int Parent = F.Add(Box, Root);
    for (int I = 0; I < 4; ++I) {
      F.Add(Box, Parent);
      F.Add(Box, Parent);
      Parent = F.Add(Box, Parent);
    }
  };
  Deep();
  for (int I = 0; I < 3; ++I)
    F.Add(Box, Root);
  Deep();
  return F;
}

TForest Forest()
{
  TForest F;
  for (int Tree = 0; Tree < 3; ++Tree) {
    const int Root = F.Add(Box);
    for (int I = 0; I <= Tree; ++I)
      F.Add(Box, F.Add(Box, Root));
  }
  return F;
}

// Boxes as unlike as a dialogue's: a tall dialogue box with its characters,
// narrow and wide items, items grown by their events.
TForest MixedSizes()
{
  TForest F;
  const int Root = F.Add({240, 328});
  const int A = F.Add({60, 20}, Root);
  const int B = F.Add({400, 232}, Root);
  F.Add({240, 88}, Root);
  F.Add({30, 300}, A);
  F.Add({500, 40}, A);
  F.Add({240, 136}, B);
  const int C = F.Add({10, 10}, B);
  F.Add({700, 88}, C);
  F.Add({240, 88}, C);
  return F;
}

TForest RandomForest(unsigned ASeed, int ACount)
{
  std::mt19937 Random(ASeed);
  const auto Pick = [&](int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(Random); };
  TForest F;
  for (int V = 0; V < ACount; ++V) {
    // Mostly a recent node as parent, so the trees grow deep as well as wide.
    int Parent = -1;
    if (V > 0 && Pick(0, 99) >= 2)
      Parent = Pick(0, 2) == 0 ? Pick(0, V - 1) : Pick(std::max(0, V - 20), V - 1);
    F.Add(QSizeF(Pick(20, 400), Pick(20, 250)), Parent);
  }
  return F;
}

struct TShape
{
  const char* Name;
  std::function<TForest()> Make;
};

} // namespace

TEST(FlowChartTreeLayout, LaysShapesOutTidily)
{
  const TShape Shapes[] = {
    {"a single box", [] { return Chain(1); }},
    {"a chain", [] { return Chain(30); }},
    {"a wide fan", [] { return Fan(200); }},
    {"a tree leaning left", [] { return Leaning(12, true); }},
    {"a tree leaning right", [] { return Leaning(12, false); }},
    {"small subtrees between large ones", SmallBetweenLarge},
    {"a forest", Forest},
    {"boxes of different sizes", MixedSizes},
  };
  for (const TShape& Shape : Shapes) {
    SCOPED_TRACE(Shape.Name);
    const TForest F = Shape.Make();
    ExpectTidy(F, Laid(F));
  }
}

TEST(FlowChartTreeLayout, KeepsAChainInOneColumnAndAFanTight)
{
  const std::vector<QRectF> Chained = Laid(Chain(5));
  for (const QRectF& Link : Chained)
    EXPECT_EQ(Link.left(), 0);
  // A fan's leaves stand edge to edge at the sibling gap, the root over their middle.
  const std::vector<QRectF> Fanned = Laid(Fan(4));
  EXPECT_EQ(Fanned[4].right(), 4 * Box.width() + 3 * Gaps.Sibling);
  EXPECT_EQ(Centre(Fanned[0]), Fanned[4].right() / 2);
}

TEST(FlowChartTreeLayout, SpreadsSmallSubtreesEvenlyBetweenLargeOnes)
{
  const TForest F = SmallBetweenLarge();
  const std::vector<QRectF> Boxes = Laid(F);
  const std::vector<int> Kids = F.ChildrenOf(0);
  // The three leaves share the room between the two deep subtrees equally.
  ASSERT_EQ(Kids.size(), 5u);
  const qreal Step = Centre(Boxes[Kids[2]]) - Centre(Boxes[Kids[1]]);
  for (size_t I = 1; I < Kids.size(); ++I)
    EXPECT_NEAR(Centre(Boxes[Kids[I]]) - Centre(Boxes[Kids[I - 1]]), Step, Eps) << "child " << I;
}

TEST(FlowChartTreeLayout, LaysRandomForestsOfAThousandBoxesOutTidily)
{
  for (unsigned Seed = 1; Seed <= 8; ++Seed) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    const TForest F = RandomForest(Seed, 1000);
    const std::vector<QRectF> Boxes = Laid(F);
    ExpectTidy(F, Boxes);
    // The row check above relies on rows; check every pair as well.
    for (size_t A = 0; A < Boxes.size(); ++A)
      for (size_t B = A + 1; B < Boxes.size(); ++B)
        ASSERT_FALSE(Boxes[A].intersects(Boxes[B])) << "nodes " << A << " and " << B;
  }
}

TEST(FlowChartTreeLayout, LaysNothingOutForNoNodes)
{
  EXPECT_TRUE(TFlowChartTreeLayout().Arrange().empty());
}
