/*
 * Checks how a chart line is laid out and drawn, and what happens to a pattern when its link is
 * cut. The first tests use a bare TFlowChartLine: anchors are set, UpdateLine derives the
 * geometry, and position, size, path points and unlinker are compared with worked values. The
 * later ones share a fixture with two linked patterns and call the unlinker's mouse handlers
 * directly. Objects that an unlink may destroy are held in QPointers, and deferred deletes are
 * flushed before the outcome is read, as a line is still alive when its own handler returns.
 */
#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartUnlinker.h"

#include "FlowChartFixture.h"
#include "ExpectThrow.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using K = TFlowChartPatternAnchorKind;

// Gives trace messages and comparisons a readable name instead of an enum number. A kind added to
// the enum needs a case here too: two different unnamed kinds would both yield "?" and compare as
// equal.
const char* KindName(K AKind)
{
  switch (AKind) {
  case K::LeftAnchor: return "Left";
  case K::TopAnchor: return "Top";
  case K::RightAnchor: return "Right";
  case K::BottomAnchor: return "Bottom";
  }
  return "?";
}

// One row of the path table, with anchor positions that meet its condition:
// from (100, 100); to (300, 200) (right and below), (300, 40) (right and
// above) or (20, 200) (left and below).
struct TPathCase
{
  // From and To are the anchor kinds. The From end is at FromAnchor in each row, so only ToAnchor
  // varies.
  K From, To;
  QPointF ToAnchor;
  // Position is in the coordinates of the anchors, while P0, P5 and Unlinker are relative to it.
  // For Top to Top, right and below, Position (100, 68) plus P0 (0, 32) gives the From anchor
  // (100, 100), and plus P5 (200, 132) gives the To anchor (300, 200). P0 is not the From end in
  // every row: for Left to Left, right and below, (268, 100) plus (32, 100) is the To anchor.
  QPointF Position;
  QSizeF Size;
  QPointF P0, P5, Unlinker;
};

const QPointF FromAnchor(100, 100);
const QPointF RightBelow(300, 200), RightAbove(300, 40), LeftBelow(20, 200);

// Twelve of the sixteen pairs of kinds appear here; the other four are those that UpdateLine
// refuses. Where the size exceeds the plain distance between the anchors, the path bulges out by
// 32: Top to Top is 100 + 32 = 132 high. An unlinker centred on the line lies at half the size
// less half its own 16, so a size of 200 x 100 gives (100 - 8, 50 - 8) = (92, 42).
const TPathCase PathCases[] = {
  {K::LeftAnchor, K::LeftAnchor, RightBelow, {268, 100}, {232, 100}, {32, 100}, {232, 0}, {0, 50}},
  {K::LeftAnchor, K::LeftAnchor, RightAbove, {268, 40}, {232, 60}, {32, 0}, {232, 60}, {0, 30}},
  {K::LeftAnchor, K::TopAnchor, RightBelow, {300, 100}, {200, 100}, {0, 100}, {200, 0}, {0, 0}},
  {K::LeftAnchor, K::RightAnchor, RightBelow, {300, 100}, {200, 100}, {0, 100}, {200, 0}, {92, 42}},
  {K::LeftAnchor, K::RightAnchor, RightAbove, {300, 40}, {200, 60}, {0, 0}, {200, 60}, {92, 22}},
  {K::LeftAnchor, K::BottomAnchor, RightBelow, {300, 200}, {200, 100}, {0, 0}, {200, 100}, {0, 100}},
  {K::TopAnchor, K::TopAnchor, RightBelow, {100, 68}, {200, 132}, {0, 32}, {200, 132}, {200, 0}},
  {K::TopAnchor, K::TopAnchor, LeftBelow, {20, 68}, {80, 132}, {80, 32}, {0, 132}, {0, 0}},
  {K::TopAnchor, K::BottomAnchor, RightBelow, {100, 200}, {200, 100}, {0, 100}, {200, 0}, {92, 42}},
  {K::TopAnchor, K::BottomAnchor, LeftBelow, {20, 200}, {80, 100}, {80, 100}, {0, 0}, {32, 42}},
  {K::RightAnchor, K::TopAnchor, RightBelow, {100, 100}, {200, 100}, {0, 0}, {200, 100}, {200, 0}},
  {K::RightAnchor, K::RightAnchor, RightBelow, {100, 100}, {232, 100}, {0, 0}, {200, 100}, {116, 50}},
  {K::RightAnchor, K::RightAnchor, RightAbove, {100, 40}, {232, 60}, {200, 0}, {0, 60}, {116, 30}},
  {K::RightAnchor, K::BottomAnchor, RightBelow, {100, 200}, {200, 100}, {0, 100}, {200, 0}, {200, 100}},
  {K::RightAnchor, K::LeftAnchor, RightBelow, {100, 100}, {200, 100}, {0, 0}, {200, 100}, {92, 42}},
  {K::RightAnchor, K::LeftAnchor, RightAbove, {100, 40}, {200, 60}, {0, 60}, {200, 0}, {92, 22}},
  {K::BottomAnchor, K::TopAnchor, RightBelow, {100, 100}, {200, 100}, {0, 0}, {200, 100}, {92, 42}},
  {K::BottomAnchor, K::TopAnchor, LeftBelow, {20, 100}, {80, 100}, {80, 0}, {0, 100}, {32, 42}},
  {K::BottomAnchor, K::BottomAnchor, RightBelow, {100, 200}, {200, 132}, {0, 100}, {200, 0}, {200, 132}},
  {K::BottomAnchor, K::BottomAnchor, LeftBelow, {20, 200}, {80, 132}, {80, 100}, {0, 0}, {0, 0}},
};

TEST(FlowChartLine, BuildsEveryRowOfThePathTable)
{
  for (const TPathCase& Case : PathCases) {
    SCOPED_TRACE(std::string(KindName(Case.From)) + " -> " + KindName(Case.To) + " to (" +
                 std::to_string(Case.ToAnchor.x()) + ", " + std::to_string(Case.ToAnchor.y()) + ")");
    TFlowChartLine Line;
    // The To arrow is on by default. It would push the unlinker along the line, away from the
    // table's values.
    Line.SetToArrow(false);
    Line.SetAnchors(Case.From, FromAnchor, Case.To, Case.ToAnchor);
    // Setting the anchors comes first, as UpdateLine works from them; the results are read only
    // after it.
    Line.UpdateLine();
    EXPECT_EQ(Line.Position(), Case.Position);
    EXPECT_EQ(Line.Size(), Case.Size);
    EXPECT_EQ(Line.PathPoints()[0], Case.P0);
    EXPECT_EQ(Line.PathPoints()[5], Case.P5);
    EXPECT_EQ(Line.Unlinker()->Position(), Case.Unlinker);
    EXPECT_EQ(Line.Unlinker()->Size(), QSizeF(16, 16));
  }
}

TEST(FlowChartLine, RefusesTheFourUnsupportedCombinations)
{
  const std::pair<K, K> Unsupported[] = {{K::TopAnchor, K::LeftAnchor},
                                         {K::TopAnchor, K::RightAnchor},
                                         {K::BottomAnchor, K::LeftAnchor},
                                         {K::BottomAnchor, K::RightAnchor}};
  for (const auto& [From, To] : Unsupported) {
    SCOPED_TRACE(std::string(KindName(From)) + " -> " + KindName(To));
    // A new line for each pair, so that a size left by an earlier pair can't satisfy the check
    // after the throw.
    TFlowChartLine Line;
    Line.SetAnchors(From, FromAnchor, To, RightBelow);
    ExpectThrowWithMessage<EFlowChartException>([&] { Line.UpdateLine(); },
                                                QStringLiteral("anchor combination not supported yet!"));
    EXPECT_EQ(Line.Size(), QSizeF(200, 100)); // set before the raise
  }
}

TEST(FlowChartLine, WidensForArrowsAndShiftsTheUnlinkerAlongTheLine)
{
  // S straight below X: the zero width becomes 2, then twice the arrow's half base.
  TFlowChartLine Line;
  // Both anchors have x = 120, so the line has no width of its own and only the widening shows.
  // Its height is 100 - 32 = 68.
  Line.SetAnchors(K::BottomAnchor, QPointF(120, 32), K::TopAnchor, QPointF(120, 100));
  Line.UpdateLine();
  EXPECT_EQ(Line.Position(), QPointF(110, 32));
  EXPECT_EQ(Line.Size(), QSizeF(10, 68));
  EXPECT_EQ(Line.PathPoints()[0], QPointF(10, 0));
  EXPECT_EQ(Line.PathPoints()[5], QPointF(0, 68));
  // The shift is a vector of length 16 pointing from P5 towards P1. Without it the 16 x 16
  // unlinker would be centred in the 10 x 68 line, at (5 - 8, 34 - 8) = (-3, 26). The square root
  // makes the result inexact, hence the tolerance.
  const QPointF Direction = Line.PathPoints()[1] - Line.PathPoints()[5];
  const QPointF Shift = 16 * Direction / std::hypot(Direction.x(), Direction.y());
  const QPointF Unlinker = Line.Unlinker()->Position();
  EXPECT_NEAR(Unlinker.x(), 10 / 2.0 - 8 + Shift.x(), 1e-4);
  EXPECT_NEAR(Unlinker.y(), 68 / 2.0 - 8 + Shift.y(), 1e-4);

  // With no arrow to make room for, the width stays at the minimum of 2 that replaces zero.
  Line.SetToArrow(false);
  Line.SetAnchors(K::BottomAnchor, QPointF(120, 32), K::TopAnchor, QPointF(120, 100));
  Line.UpdateLine();
  EXPECT_EQ(Line.Size(), QSizeF(2, 68));
}

TEST(FlowChartLine, DrawsTheArrowheadsAsTrianglesAtTheirTips)
{
  TFlowChartLine Line;
  // Only the From arrow needs switching on, the To arrow being on already; both heads are needed
  // for the element count below.
  Line.SetFromArrow(true);
  Line.SetAnchors(K::BottomAnchor, FromAnchor, K::TopAnchor, RightBelow);
  Line.UpdateLine();
  const QPainterPath& Path = Line.Path();
  // The link itself (move, line, curve of three, line), then two heads of four.
  ASSERT_EQ(Path.elementCount(), 1 + 1 + 3 + 1 + 4 + 4);
  const QPointF P0 = Line.PathPoints()[0];
  const QPointF P5 = Line.PathPoints()[5];
  // Counts path elements, not drawing calls: a cubic curve takes three. The link fills 0 to 5, the
  // To head 6 to 9 and the From head 10 to 13. The count is asserted beforehand because these
  // indices depend on it.
  auto At = [&](int AIndex) { return QPointF(Path.elementAt(AIndex)); };
  // To head: at P0, pointing up into X.
  EXPECT_EQ(At(6), P0 + QPointF(-5, 7));
  EXPECT_EQ(At(7), P0 + QPointF(5, 7));
  EXPECT_EQ(At(8), P0);
  // From head: at P5, pointing down into S.
  EXPECT_EQ(At(10), P5 + QPointF(-5, -7));
  EXPECT_EQ(At(11), P5 + QPointF(5, -7));
  EXPECT_EQ(At(12), P5);
}

// To is the box of the other pattern; From and ToKind are the anchor kinds expected at the two
// ends.
struct TChoiceCase
{
  QRectF To;
  K From, ToKind;
};

TEST(FlowChartLine, ChoosesAnchorsFromTheTwoBoxes)
{
  const QRectF From(0, 0, 240, 32);
  // Rows that differ in little pin down where the choice switches. With the box at x = 200, a top
  // of 10 gives Top to Top, but a top of 30 gives Right to Top. The rows at x = -200 mirror this
  // with Left in place of Right.
  const TChoiceCase Cases[] = {
    {{0, 100, 240, 88}, K::BottomAnchor, K::TopAnchor},   {{300, 0, 240, 32}, K::RightAnchor, K::LeftAnchor},
    {{100, 0, 240, 32}, K::RightAnchor, K::RightAnchor},  {{200, 10, 240, 32}, K::TopAnchor, K::TopAnchor},
    {{200, 30, 240, 32}, K::RightAnchor, K::TopAnchor},   {{-400, 0, 240, 32}, K::LeftAnchor, K::RightAnchor},
    {{-100, 0, 240, 32}, K::LeftAnchor, K::LeftAnchor},   {{-200, 10, 240, 32}, K::TopAnchor, K::TopAnchor},
    {{-200, 30, 240, 32}, K::LeftAnchor, K::TopAnchor},   {{0, -200, 240, 88}, K::TopAnchor, K::BottomAnchor},
    {{300, -50, 240, 88}, K::RightAnchor, K::LeftAnchor}, {{200, -10, 240, 32}, K::BottomAnchor, K::BottomAnchor},
    {{200, -30, 240, 20}, K::RightAnchor, K::BottomAnchor}, {{-200, -30, 240, 20}, K::LeftAnchor, K::BottomAnchor},
    {{-400, -30, 240, 20}, K::LeftAnchor, K::RightAnchor},
  };
  for (const TChoiceCase& Case : Cases) {
    SCOPED_TRACE("to (" + std::to_string(Case.To.x()) + ", " + std::to_string(Case.To.y()) + ")");
    const auto [KindFrom, KindTo] = TFlowChartLine::ChooseAnchorKinds(From, Case.To);
    EXPECT_STREQ(KindName(KindFrom), KindName(Case.From));
    EXPECT_STREQ(KindName(KindTo), KindName(Case.ToKind));
  }
}

// --- lines between patterns

class FlowChartLink : public TChartFixture
{
protected:
  // X owns S, which stands straight below it, and attaching S creates the line between them. The
  // tests start from this single link.
  FlowChartLink()
  {
    X = Build(Node, nullptr, QPointF(0, 0));
    S = Build(Node, X, QPointF(0, 100));
    X->AttachPattern(S);
  }

  // Returns null when the two have no line pair. After an unlink the line can't be fetched this
  // way, so a test that still needs it must keep its own pointer from before.
  TFlowChartLine* LineOf(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) const
  {
    const PLinePair Pair = AOwner->GetLinePair(AChild);
    return Pair ? Pair->Line.data() : nullptr;
  }

  // X stays alive in these tests and can be a plain pointer. S may be destroyed by an unlink, and
  // its QPointer then turns null instead of dangling.
  TFlowChartPattern* X;
  QPointer<TFlowChartPattern> S;
};

TEST_F(FlowChartLink, RunsFromTheOwnersBottomToTheTopOfAPatternBelow)
{
  TFlowChartLine* Line = LineOf(X, S);
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->parent(), Box());
  EXPECT_EQ(Line->AnchorKindFrom(), K::BottomAnchor);
  // The node is 240 wide and 88 high, so the middle of its bottom edge is (120, 88). The top of S,
  // at y = 100, has its middle at (120, 100).
  EXPECT_EQ(Line->AnchorPosFrom(), QPointF(120, 88));
  EXPECT_EQ(Line->AnchorPosTo(), QPointF(120, 100));
  EXPECT_EQ(Line->StrokeColor(), 0xFFFFFFFFu);
  EXPECT_LT(Line->zValue(), X->zValue());
  // A graphics item that doesn't accept a button lets the press through to what lies beneath, so
  // the line itself doesn't catch left clicks.
  EXPECT_FALSE(Line->acceptedMouseButtons() & Qt::LeftButton);
  // Moving S to the right of X switches the sides.
  S->UpdateAbsolutePosition(QPointF(300, 0));
  EXPECT_EQ(Line->AnchorKindFrom(), K::RightAnchor);
  EXPECT_EQ(Line->AnchorKindTo(), K::LeftAnchor);
  EXPECT_EQ(Line->AnchorPosTo(), QPointF(300, 44));
}

TEST_F(FlowChartLink, EndsAtAnEnabledCustomAnchor)
{
  S->SetUseDefaultAnchors(false);
  // This anchor has the same kind as the next and comes first, but is never enabled. If the flag
  // were ignored, the line would end at (200, 100) instead of (10, 100).
  TFlowChartPatternAnchor* Off = S->Anchors()->Add();
  Off->SetKind(K::TopAnchor);
  Off->SetPoint(TPointF{200, 0});
  TFlowChartPatternAnchor* On = S->Anchors()->Add();
  On->SetKind(K::TopAnchor);
  On->SetEnabled(true);
  On->SetPoint(TPointF{10, 0});
  S->UpdateLines();
  EXPECT_EQ(LineOf(X, S)->AnchorPosTo(), QPointF(10, 100));
  S->SetUseDefaultAnchors(true);
  EXPECT_EQ(S->GetLineAnchor(K::TopAnchor), QPointF(120, 100));
}

// The hint names the patterns only, never their build numbers.
TEST_F(FlowChartLink, HintNamesTheAttachedPatternFirst)
{
  X->OnGetDisplayName = [](TFlowChartPattern*, QString& AName) { AName = QStringLiteral("owner"); };
  S->OnGetDisplayName = [](TFlowChartPattern*, QString& AName) { AName = QStringLiteral("child"); };
  LineOf(X, S)->UnlinkerMouseEnter();
  EXPECT_EQ(LineOf(X, S)->Unlinker()->toolTip(), QStringLiteral("child -> owner"));
}

TEST_F(FlowChartLink, UnlinkerTurnsCadetBlueUnderTheMouse)
{
  TFlowChartLine* Line = LineOf(X, S);
  EXPECT_EQ(Line->Unlinker()->FillColor(), 0xFFFF0000u);
  Line->UnlinkerMouseEnter();
  EXPECT_EQ(Line->Unlinker()->FillColor(), 0xFF5F9EA0u);
  Line->UnlinkerMouseLeave();
  EXPECT_EQ(Line->Unlinker()->FillColor(), 0xFFFF0000u);
}

TEST_F(FlowChartLink, LeftButtonOnlyAsksToEditTheLink)
{
  std::pair<TFlowChartPattern*, TFlowChartPattern*> Edited;
  X->OnEditLink = [&](TFlowChartPattern* AOwner, TFlowChartPattern* AChild) { Edited = {AOwner, AChild}; };
  // The handler is called directly with the button, so no mouse event has to hit the small
  // unlinker. Neither the left nor the middle button may cut the link or report an update; the
  // right one unlinks.
  LineOf(X, S)->UnlinkerMouseUp(Qt::LeftButton);
  LineOf(X, S)->UnlinkerMouseUp(Qt::MiddleButton);
  EXPECT_EQ(Edited.first, X);
  EXPECT_EQ(Edited.second, S.data());
  EXPECT_TRUE(X->IsAttached(S));
  EXPECT_EQ(Manager.Updates, 0);
}

TEST_F(FlowChartLink, RefusedUnlinkChangesNothing)
{
  X->OnCanUnlink = [](TFlowChartPattern*, TFlowChartPattern*, bool& AAllowed) { AAllowed = false; };
  LineOf(X, S)->UnlinkerMouseUp(Qt::RightButton);
  // Flushed even though nothing should be deleted: a deletion that was wrongly scheduled would
  // otherwise go unnoticed by the checks below.
  FlushDeferredDeletes();
  ASSERT_FALSE(S.isNull());
  EXPECT_TRUE(X->IsAttached(S));
  EXPECT_NE(LineOf(X, S), nullptr);
  EXPECT_EQ(Manager.Updates, 0);
}

TEST_F(FlowChartLink, UnlinkDestroysAnOrphanWithAllItOwns)
{
  QPointer<TFlowChartPattern> Grandchild = Build(Node, S, QPointF(0, 300));
  S->AttachPattern(Grandchild);
  // Fetched before the unlink, since the line loses its pair at once while the object lives on
  // until the flush.
  QPointer<TFlowChartLine> Line = LineOf(X, S);
  Line->UnlinkerMouseUp(Qt::RightButton);
  // The line outlives its own handler and goes right after it.
  ASSERT_FALSE(Line.isNull());
  EXPECT_FALSE(Line->isVisible());
  EXPECT_EQ(Line->LinePair(), nullptr);
  FlushDeferredDeletes();
  EXPECT_TRUE(Line.isNull());
  EXPECT_TRUE(S.isNull());
  EXPECT_TRUE(Grandchild.isNull());
  EXPECT_TRUE(X->Attached().isEmpty());
  // Both lines must be gone: the one from X to S, and the one from S to its grandchild.
  EXPECT_EQ(LinesOnCanvas(), 0);
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartLink, UnlinkHandsThePatternToItsNextOwner)
{
  TFlowChartPattern* Y = Build(Node, nullptr, QPointF(400, 0));
  // S now has two line owners but is still a child of X. Cutting the line from X must move it
  // under Y and leave only Y's line.
  Y->AttachPattern(S);
  LineOf(X, S)->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  ASSERT_FALSE(S.isNull());
  EXPECT_EQ(S->parent(), Y);
  EXPECT_EQ(S->LineOwners(), QList<TFlowChartPattern*>{Y});
  EXPECT_EQ(LinesOnCanvas(), 1);
}

TEST_F(FlowChartLink, UnlinkNeverHandsAPatternToOneItOwns)
{
  // S's other line owners: first its own child, then a pattern outside it.
  TFlowChartPattern* Child = Build(Node, S, QPointF(0, 300));
  S->AttachPattern(Child);
  // Child becomes a line owner of S before Y does. Taking simply the next owner in order would put
  // S beneath its own child and close an ownership cycle, so Child has to be passed over in favour
  // of Y.
  Child->AttachPattern(S);
  TFlowChartPattern* Y = Build(Node, nullptr, QPointF(400, 0));
  Y->AttachPattern(S);
  LineOf(X, S)->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  ASSERT_FALSE(S.isNull());
  EXPECT_EQ(S->parent(), Y);

  // With only a line from what it owns left, it has no owner to go to and goes with all it owns.
  TFlowChartPattern* Owner = Build(Node, nullptr, QPointF(0, 600));
  const QPointer<TFlowChartPattern> Alone = Build(Node, Owner, QPointF(0, 700));
  const QPointer<TFlowChartPattern> Below = Build(Node, Alone, QPointF(0, 800));
  Owner->AttachPattern(Alone);
  Alone->AttachPattern(Below);
  // Once Owner's line is cut, Below is the only line owner left to Alone, and Alone owns it. The
  // two must not keep each other alive.
  Below->AttachPattern(Alone);
  LineOf(Owner, Alone)->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  EXPECT_TRUE(Alone.isNull());
  EXPECT_TRUE(Below.isNull());
}

TEST_F(FlowChartLink, UnlinkKeepsARootOnTheCanvasWhereClearFindsIt)
{
  TChartNode Model;
  // S has no other line owner, so without the root mark it would be destroyed as an orphan. As a
  // root it moves to the canvas instead.
  S->SetIsRoot(true);
  S->SetInstance(&Model);
  LineOf(X, S)->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  ASSERT_FALSE(S.isNull());
  EXPECT_EQ(S->parent(), Box());
  // The lookup goes by the model instance, which is why S was given one. Clear must then destroy S
  // at once, as no flush follows it.
  EXPECT_EQ(Frame->FindPattern(&Model), S.data());
  Frame->Clear();
  EXPECT_TRUE(S.isNull());
}

TEST_F(FlowChartLink, UnlinkLeavesAPatternAloneThatAHandlerDestroyed)
{
  // The handler runs in the middle of the unlink and deletes the very pattern being handled. The
  // rest of the unlink must notice this and neither touch nor delete S again, yet still report its
  // one update.
  X->OnUnattached = [](TFlowChartPattern*, TFlowChartPattern* AChild) { delete AChild; };
  LineOf(X, S)->UnlinkerMouseUp(Qt::RightButton);
  FlushDeferredDeletes();
  EXPECT_TRUE(S.isNull());
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_EQ(Manager.Updates, 1);
}

} // namespace
