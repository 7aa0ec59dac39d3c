/*
 * Sends made-up key presses and context menu requests to a flow chart canvas and checks how its
 * selection answers. The fixture builds a small tree of patterns and records each reported move; a
 * test then selects patterns, sends an event and compares positions, callbacks or signals. Events
 * are delivered synchronously, so the results can be read as soon as the helper returns. Selecting
 * adds to what is already selected, and the order of selecting matters to several tests.
 */
#include "FlowChartFixture.h"
#include "flowchart/FlowChartGrid.h"
#include "flowchart/FlowChartSelection.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

// The keys and the context menu of a canvas's selection: a root with two
// nodes, the second owning a third.
class ChartSelectionKeys : public TChartFixture
{
protected:
  ChartSelectionKeys()
  {
    R = Build(Root, nullptr, QPointF(40, 40));
    A = Build(Node, R, QPointF(40, 200));
    B = Build(Node, R, QPointF(300, 200));
    C = Build(Node, B, QPointF(300, 400));
    R->AttachPattern(A);
    R->AttachPattern(B);
    B->AttachPattern(C);
    // Every pattern reports into the one list, so an empty Moved proves that none of the four
    // reported a move.
    for (TFlowChartPattern* P : {R, A, B, C})
      P->OnMoved = [this](TFlowChartPattern* ASender) { Moved.append(ASender); };
  }

  TFlowChartSelection* Selection() const { return Frame->Selection(); }

  // Whether the canvas took the key.
  bool Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    // sendEvent returns only after the event was handled, so the accepted flag then tells whether
    // the key was taken.
    QKeyEvent Event(QEvent::KeyPress, AKey, AModifiers);
    QCoreApplication::sendEvent(Box(), &Event);
    return Event.isAccepted();
  }

  void ContextMenu(QContextMenuEvent::Reason AReason, const QPointF& AContentPoint)
  {
    // mapFromScene rounds to whole viewport pixels, so a content point that a test compares with
    // the reported one must survive the way there and back.
    const QPoint At = Box()->mapFromScene(AContentPoint);
    QContextMenuEvent Event(AReason, At, Box()->viewport()->mapToGlobal(At));
    QCoreApplication::sendEvent(Box()->viewport(), &Event);
  }

  TFlowChartPattern* R;
  TFlowChartPattern* A;
  TFlowChartPattern* B;
  TFlowChartPattern* C;
  QList<TFlowChartPattern*> Moved;
};

TEST_F(ChartSelectionKeys, ArrowsMoveTheSelectionByTheGridStepAndShiftByTenSteps)
{
  // The step is read from the grid, so the expected offsets follow its spacing. A step of zero
  // would let the position checks pass without any movement.
  const qreal Step = Frame->FlowChartGrid()->Spacing();
  ASSERT_GT(Step, 0);
  // The last case adds the keypad modifier to Shift: it must not keep an arrow key from working.
  const struct
  {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QPointF Offset;
  } Cases[] = {
    {Qt::Key_Right, Qt::NoModifier, {Step, 0}},
    {Qt::Key_Left, Qt::NoModifier, {-Step, 0}},
    {Qt::Key_Down, Qt::NoModifier, {0, Step}},
    {Qt::Key_Up, Qt::NoModifier, {0, -Step}},
    {Qt::Key_Right, Qt::ShiftModifier, {10 * Step, 0}},
    {Qt::Key_Up, Qt::ShiftModifier | Qt::KeypadModifier, {0, -10 * Step}},
  };
  // C travels with its selected owner B, once; R stays.
  Selection()->Select(A);
  Selection()->Select(B);
  Selection()->Select(C);
  // The cases build on each other, so each compares with positions taken just before its key. The
  // four plain arrows cancel out, and the two with Shift leave the selection ten steps right and
  // ten steps up.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Key);
    const QPointF WasA = A->pos(), WasB = B->pos(), WasC = C->pos(), WasR = R->pos();
    Moved.clear();
    EXPECT_TRUE(Key(Case.Key, Case.Modifiers));
    EXPECT_EQ(A->pos(), WasA + Case.Offset);
    EXPECT_EQ(B->pos(), WasB + Case.Offset);
    EXPECT_EQ(C->pos(), WasC + Case.Offset);
    EXPECT_EQ(R->pos(), WasR);
    // Each moved pattern tells its move, as a drag makes it do.
    EXPECT_TRUE(Moved.contains(A) && Moved.contains(B) && Moved.contains(C));
  }
}

TEST_F(ChartSelectionKeys, ArrowsLeaveTheSelectionAloneWithOtherModifiersOrWithoutASelection)
{
  // One position is enough for all three keys, since none of them may move A.
  const QPointF Was = A->pos();
  // Without a selection the view keeps its keys.
  Key(Qt::Key_Right);
  Selection()->Select(A);
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(A->pos(), Was);
  EXPECT_TRUE(Moved.isEmpty());
}

TEST_F(ChartSelectionKeys, AnUnmoveablePatternStaysWhileTheRestOfTheSelectionMoves)
{
  A->SetIsMoveable(false);
  Selection()->Select(A);
  const QPointF WasA = A->pos();
  // The key counts as taken even though the only selected pattern cannot move.
  EXPECT_TRUE(Key(Qt::Key_Down));
  EXPECT_TRUE(Moved.isEmpty());

  // A is still selected, so this key acts on A and B together and only B may move.
  Selection()->Select(B);
  const QPointF WasB = B->pos();
  Key(Qt::Key_Down);
  EXPECT_EQ(A->pos(), WasA);
  EXPECT_EQ(B->pos(), WasB + QPointF(0, Frame->FlowChartGrid()->Spacing()));
}

TEST_F(ChartSelectionKeys, EnterActsOnTheFirstSelectedPattern)
{
  QList<TFlowChartPattern*> Activated;
  // Activated is captured by reference and gets one entry for each activation, so the final
  // comparison also proves that the refused keys activated nothing.
  Selection()->OnActivate = [&](TFlowChartPattern* APattern) { Activated.append(APattern); };
  EXPECT_FALSE(Key(Qt::Key_Return));
  // B is selected before A although A was built first: "first" means the order of selecting.
  // Return and the keypad's Enter therefore each report B.
  Selection()->Select(B);
  Selection()->Select(A);
  EXPECT_TRUE(Key(Qt::Key_Return));
  EXPECT_TRUE(Key(Qt::Key_Enter, Qt::KeypadModifier));
  EXPECT_FALSE(Key(Qt::Key_Return, Qt::ControlModifier));
  EXPECT_EQ(Activated, (QList<TFlowChartPattern*>{B, B}));
}

TEST_F(ChartSelectionKeys, AContextMenuRequestNamesThePatternUnderThePointerAndSelectsIt)
{
  // The spy is not cleared between the requests, so the five calls of ContextMenu below are found
  // at indexes 0 to 4.
  QSignalSpy Requests(Box(), &TFlowChartBox::ContextMenuRequested);
  // Box() is in the pattern's own coordinates and has to be mapped to the scene before it can
  // serve as a content point.
  const QPointF OnA = A->mapRectToScene(A->Box()).center();

  ContextMenu(QContextMenuEvent::Mouse, OnA);
  ASSERT_EQ(Requests.size(), 1);
  EXPECT_EQ(Requests[0][0].value<TFlowChartPattern*>(), A);
  EXPECT_EQ(Requests[0][1].toPointF(), OnA);
  EXPECT_EQ(Selection()->Patterns(), QList<TFlowChartPattern*>{A});

  // Over a pattern already selected the selection stays as it is.
  Selection()->Select(B);
  ContextMenu(QContextMenuEvent::Mouse, B->mapRectToScene(B->Box()).center());
  EXPECT_EQ(Requests[1][0].value<TFlowChartPattern*>(), B);
  EXPECT_EQ(Selection()->Patterns(), (QList<TFlowChartPattern*>{A, B}));

  // An unselected one becomes the selection alone.
  ContextMenu(QContextMenuEvent::Mouse, R->mapRectToScene(R->Box()).center());
  EXPECT_EQ(Selection()->Patterns(), QList<TFlowChartPattern*>{R});

  // The empty canvas: no pattern, the point, the selection untouched.
  const QPointF Empty(600, 60);
  // Makes sure that the chosen point really lies over no pattern, or the checks below would test
  // another case.
  ASSERT_EQ(Selection()->PatternAt(Empty), nullptr);
  ContextMenu(QContextMenuEvent::Mouse, Empty);
  EXPECT_EQ(Requests[3][0].value<TFlowChartPattern*>(), nullptr);
  EXPECT_EQ(Requests[3][1].toPointF(), Empty);
  EXPECT_EQ(Selection()->Patterns(), QList<TFlowChartPattern*>{R});

  // From the keyboard the menu is about the first selected pattern.
  ContextMenu(QContextMenuEvent::Keyboard, Empty);
  // The event carries the empty point, but for a keyboard request the signal gives R and the
  // centre of its box instead.
  EXPECT_EQ(Requests[4][0].value<TFlowChartPattern*>(), R);
  EXPECT_EQ(Requests[4][1].toPointF(), R->mapRectToScene(R->Box()).center());
}

} // namespace
