/*
 * Drives the chart's selection with synthetic Qt events and drops, then checks the chosen
 * identifiers, the highlight, pattern positions and the saved system. Each test starts on
 * tavern.dia, which the constructor opens. Mouse events go to the chart box's viewport and keys to
 * the box itself, and both are handled before the helper returns, so a test can look at the
 * selection at once. Tests that change the model call EndGesture before they count undo steps,
 * then undo and compare the saved bytes with those taken beforehand.
 */
#include "AuthoringFixture.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartSelection.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUndoStack>

namespace {

// Selecting patterns on the chart with the mouse and the keyboard, moving a
// selection as one step and deleting it after one question.
class TChartSelection : public TAuthoringFixture
{
public:
  TChartSelection() { Open("tavern.dia"); }

  TFlowChartSelection* Selection() const { return Frame->FlowChart()->Selection(); }
  QWidget* Viewport() const { return Frame->FlowChart()->FlowChartBox()->viewport(); }

  // The point is worked out from the pattern's current place on each call, so it stays right after
  // a move or a scroll.
  QPoint ViewPointOf(const QString& AIdent) const
  {
    // The header, clear of the pattern's buttons at the right.
    const QRectF Bounds = PatternOf(AIdent)->sceneBoundingRect();
    return Frame->FlowChart()->FlowChartBox()->mapFromScene(Bounds.topLeft() + QPointF(60, 10));
  }

  void Mouse(QEvent::Type AType, const QPoint& AAt, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    // Qt reports the buttons still down after the event, so a release carries none while a press
    // or a move carries the left one.
    const Qt::MouseButtons Held = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Event(AType, AAt, Viewport()->mapToGlobal(AAt), Qt::LeftButton, Held, AModifiers);
    QCoreApplication::sendEvent(Viewport(), &Event);
  }

  void Click(const QString& AIdent, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    Mouse(QEvent::MouseButtonPress, ViewPointOf(AIdent), AModifiers);
    Mouse(QEvent::MouseButtonRelease, ViewPointOf(AIdent), AModifiers);
  }

  void Key(int AKey)
  {
    QKeyEvent Event(QEvent::KeyPress, AKey, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame->FlowChart()->FlowChartBox(), &Event);
  }

  // The names keep the order of Patterns(). The Ctrl-click test relies on that order being the one
  // in which the patterns were chosen.
  QStringList Selected() const
  {
    QStringList Names;
    for (TFlowChartPattern* Pattern : Selection()->Patterns())
      Names.append(qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance())->Ident());
    return Names;
  }

  // A highlight is a visible rectangle item directly under the pattern. QGraphicsRectItem is no
  // QObject, so dynamic_cast has to find it.
  static bool Highlighted(const TFlowChartPattern* APattern)
  {
    for (QGraphicsItem* Item : APattern->childItems())
      if (dynamic_cast<QGraphicsRectItem*>(Item) && Item->isVisible())
        return true;
    return false;
  }
};

TEST_F(TChartSelection, ClicksCtrlClicksAndEscapeChooseThePatterns)
{
  Click(QStringLiteral("a_ale"));
  EXPECT_EQ(Selected(), QStringList{"a_ale"});
  EXPECT_TRUE(Highlighted(PatternOf(QStringLiteral("a_ale"))));
  // The highlight is not the editing frame.
  EXPECT_FALSE(PatternOf(QStringLiteral("a_ale"))->Rectangle()->Stroke().Enabled);

  Click(QStringLiteral("a_rumours"));
  EXPECT_EQ(Selected(), QStringList{"a_rumours"});
  EXPECT_FALSE(Highlighted(PatternOf(QStringLiteral("a_ale"))));
  Click(QStringLiteral("a_ale"), Qt::ControlModifier);
  EXPECT_EQ(Selected(), (QStringList{"a_rumours", "a_ale"}));
  // A click on a selected pattern keeps the others, so that a drag takes them all.
  Click(QStringLiteral("a_rumours"));
  EXPECT_EQ(Selected(), (QStringList{"a_rumours", "a_ale"}));
  Click(QStringLiteral("a_rumours"), Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList{"a_ale"});

  Key(Qt::Key_Escape);
  EXPECT_TRUE(Selected().isEmpty());
  EXPECT_FALSE(Highlighted(PatternOf(QStringLiteral("a_ale"))));
}

TEST_F(TChartSelection, ARubberBandOnTheEmptyCanvasSelectsWhatItTouches)
{
  const QPoint Ale = ViewPointOf(QStringLiteral("a_ale"));
  const QPoint Rumour = ViewPointOf(QStringLiteral("a_rumours"));
  // From empty canvas to the left of a_ale, across both headers.
  const QPoint From(Ale.x() - 70, Ale.y() - 20);
  // The press must miss every pattern, or it would choose one instead of starting a band. The
  // header point is 60 in and 10 down, so going 70 left and 20 up ends 10 outside both edges in an
  // unscaled view.
  ASSERT_EQ(Selection()->PatternAt(Frame->FlowChart()->FlowChartBox()->mapToScene(From)), nullptr);
  Mouse(QEvent::MouseButtonPress, From);
  Mouse(QEvent::MouseMove, Rumour + QPoint(0, 5));
  Mouse(QEvent::MouseButtonRelease, Rumour + QPoint(0, 5));
  QStringList Names = Selected();
  Names.sort();
  // The band may touch other patterns too, so the test asks for the two it must hold and the one
  // it must not, rather than for an exact list.
  EXPECT_TRUE(Names.contains("a_ale") && Names.contains("a_rumours")) << Names.join(u',').toStdString();
  EXPECT_FALSE(Names.contains("q_welcome"));

  // A click on the empty canvas clears.
  Mouse(QEvent::MouseButtonPress, From);
  Mouse(QEvent::MouseButtonRelease, From);
  EXPECT_TRUE(Selected().isEmpty());
}

TEST_F(TChartSelection, DraggingASelectedPatternMovesTheSelectionAsOneStep)
{
  Click(QStringLiteral("a_ale"));
  Click(QStringLiteral("a_rumours"), Qt::ControlModifier);
  const QByteArray Before = SavedSystem();
  const QPointF Ale = PatternOf(QStringLiteral("a_ale"))->pos();
  const QPointF Rumour = PatternOf(QStringLiteral("a_rumours"))->pos();
  Frame->FlowChart()->BoxDragDrop(PatternOf(QStringLiteral("a_ale")), QPointF(300, 200));
  EndGesture();
  const QPointF Moved = PatternOf(QStringLiteral("a_ale"))->pos() - Ale;
  // The shift is measured from a_ale, not assumed from the drop point. It must not be zero, or the
  // next check would pass with nothing moved.
  ASSERT_FALSE(Moved.isNull());
  EXPECT_EQ(PatternOf(QStringLiteral("a_rumours"))->pos(), Rumour + Moved);
  EXPECT_EQ(Frame->UndoStack()->count(), 1);
  // Both patterns moved, but the step is named after the one that was dragged.
  EXPECT_EQ(Frame->UndoStack()->undoText(), "Move a_ale");
  Frame->UndoStack()->undo();
  EXPECT_EQ(SavedSystem(), Before);
}

TEST_F(TChartSelection, DeleteRemovesTheSelectionAfterOneQuestion)
{
  Click(QStringLiteral("a_ale"));
  Click(QStringLiteral("a_rumours"), Qt::ControlModifier);
  Click(QStringLiteral("tavern"), Qt::ControlModifier); // the dialogue cannot be deleted
  const QByteArray Before = SavedSystem();

  Dialogs.Answers = {QMessageBox::No};
  Key(Qt::Key_Delete);
  // Three patterns are selected, but the question counts only the two that can be deleted.
  EXPECT_EQ(Dialogs.Asked, QStringList{"Would you really like to delete 2 elements?"});
  EXPECT_NE(PatternOf(QStringLiteral("a_ale")), nullptr);

  Dialogs.Answers = {QMessageBox::Yes};
  Key(Qt::Key_Delete);
  EndGesture();
  // Asked still holds the question that was declined, so two entries mean this delete asked just
  // once.
  EXPECT_EQ(Dialogs.Asked.size(), 2);
  EXPECT_EQ(PatternOf(QStringLiteral("a_ale")), nullptr);
  EXPECT_EQ(PatternOf(QStringLiteral("a_rumours")), nullptr);
  EXPECT_EQ(Selected(), QStringList{"tavern"});
  EXPECT_EQ(Frame->UndoStack()->count(), 1);
  EXPECT_EQ(Frame->UndoStack()->undoText(), "Delete 2 elements");
  Frame->UndoStack()->undo();
  EXPECT_EQ(SavedSystem(), Before);
}

} // namespace
