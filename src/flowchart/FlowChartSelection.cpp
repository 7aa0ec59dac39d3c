/*
 * Keeps the set of selected patterns on a canvas and turns mouse and key events into changes to it
 * or actions on it. The event filter passes events to MouseEvent and KeyEvent, which go through
 * the same public methods that other code can call. Patterns are held by weak pointers, so queries
 * go through Patterns(), which leaves out dead ones. Both move methods share a flag that keeps a
 * move from setting off further moves, and deleting and activating are left to the callbacks.
 */
#include "flowchart/FlowChartSelection.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartGrid.h"
#include "flowchart/FlowChartPattern.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QRubberBand>
#include <QScopedValueRollback>

namespace {

// The highlight of a selected pattern: an item of its own, a child of the
// pattern's item so that it travels with it, drawn around the pattern.
constexpr int MarkKey = 0x5E1EC7;
constexpr qreal MarkMargin = 4;
const QColor MarkColor = QColor::fromRgba(0xFF3DAEE9);

// The highlight is recognised by its data key alone, so no pointer to it has to be kept or reset
// when the pattern dies.
QGraphicsItem* MarkOf(const TFlowChartPattern* APattern)
{
  for (QGraphicsItem* Item : APattern->childItems())
    if (Item->data(MarkKey).toBool())
      return Item;
  return nullptr;
}

} // namespace

TFlowChartSelection::TFlowChartSelection(TFlowChartFrame* AFrame)
  : QObject(AFrame), FFrame(AFrame)
{
  // Keys can arrive at the view or at its viewport, so both are watched.
  FFrame->FlowChartBox()->installEventFilter(this);
  FFrame->FlowChartBox()->viewport()->installEventFilter(this);
}

QList<TFlowChartPattern*> TFlowChartSelection::Patterns() const
{
  // Entries of deleted patterns may linger in FPatterns as null, which is why emptiness and
  // membership are judged on this filtered list.
  QList<TFlowChartPattern*> Alive;
  for (const QPointer<TFlowChartPattern>& Pattern : FPatterns)
    if (Pattern && !Pattern->IsDestroying())
      Alive.append(Pattern);
  return Alive;
}

bool TFlowChartSelection::Contains(const TFlowChartPattern* APattern) const
{
  return APattern && Patterns().contains(APattern);
}

void TFlowChartSelection::Mark(TFlowChartPattern* APattern, bool ASelected)
{
  // Removing the old highlight first keeps a pattern from carrying two. The new one is sized from
  // the current box: 100 by 32 gives 108 by 40.
  delete MarkOf(APattern);
  if (!ASelected)
    return;
  auto* Mark = new QGraphicsRectItem(APattern->Box().adjusted(-MarkMargin, -MarkMargin, MarkMargin, MarkMargin),
                                     APattern);
  Mark->setData(MarkKey, true);
  Mark->setData(TFlowChartBox::ViewOnlyKey, true);
  Mark->setPen(QPen(MarkColor, 2, Qt::DashLine));
  Mark->setBrush(Qt::NoBrush);
  // Presses on the highlight go through to the items beneath it.
  Mark->setAcceptedMouseButtons(Qt::NoButton);
  Mark->setZValue(1);
}

void TFlowChartSelection::Select(TFlowChartPattern* APattern)
{
  if (!APattern || Contains(APattern))
    return;
  FPatterns.append(APattern);
  Mark(APattern, true);
  emit Changed();
}

void TFlowChartSelection::Deselect(TFlowChartPattern* APattern)
{
  if (!Contains(APattern))
    return;
  FPatterns.removeAll(APattern);
  Mark(APattern, false);
  emit Changed();
}

void TFlowChartSelection::Toggle(TFlowChartPattern* APattern)
{
  if (Contains(APattern))
    Deselect(APattern);
  else
    Select(APattern);
}

void TFlowChartSelection::Clear()
{
  // The list is copied before it is emptied, as the highlights still have to be removed, and
  // Changed comes last so that listeners see an empty selection.
  const QList<TFlowChartPattern*> Selected = Patterns();
  FPatterns.clear();
  for (TFlowChartPattern* Pattern : Selected)
    Mark(Pattern, false);
  if (!Selected.isEmpty())
    emit Changed();
}

TFlowChartPattern* TFlowChartSelection::PatternOfItem(QGraphicsItem* AItem)
{
  // A hit usually lands on a part, so the search climbs the parent items to the nearest pattern
  // that qualifies. Plain graphics items give a null object and are stepped over.
  for (QGraphicsItem* Item = AItem; Item; Item = Item->parentItem()) {
    QGraphicsObject* Object = Item->toGraphicsObject();
    auto* Pattern = Object ? qobject_cast<TFlowChartPattern*>(Object) : nullptr;
    // Template patterns sit in the template box, not on a canvas.
    if (Pattern && Pattern->Template() && !Pattern->IsTemplatePattern() && !Pattern->IsDestroying())
      return Pattern;
  }
  return nullptr;
}

TFlowChartPattern* TFlowChartSelection::PatternAt(const QPointF& APoint) const
{
  // The scene lists items topmost first, so the pattern in front wins.
  for (QGraphicsItem* Item : FFrame->FlowChartBox()->Content()->items(APoint))
    if (TFlowChartPattern* Pattern = PatternOfItem(Item))
      return Pattern;
  return nullptr;
}

void TFlowChartSelection::SelectTouching(const QRectF& ARect, bool AKeep)
{
  if (!AKeep)
    Clear();
  // Select ignores null and patterns already selected, so items outside patterns and several parts
  // of one pattern do no harm. Changed is emitted once for each pattern added.
  for (QGraphicsItem* Item : FFrame->FlowChartBox()->Content()->items(ARect, Qt::IntersectsItemShape))
    Select(PatternOfItem(Item));
}

bool TFlowChartSelection::ClickAt(const QPointF& APoint, bool AControl)
{
  TFlowChartPattern* Pattern = PatternAt(APoint);
  if (!Pattern)
    return false;
  if (AControl)
    Toggle(Pattern);
  else
    SelectForAction(Pattern); // dragging a selected pattern moves them all
  return true;
}

void TFlowChartSelection::SelectForAction(TFlowChartPattern* APattern)
{
  if (!APattern || Contains(APattern))
    return;
  Clear();
  Select(APattern);
}

bool TFlowChartSelection::TravelsWithSelectedOwner(const TFlowChartPattern* APattern) const
{
  // The walk follows QObject ownership and starts at the parent, so a pattern's own selection does
  // not count but that of an indirect owner does.
  for (QObject* Up = APattern->parent(); Up; Up = Up->parent())
    if (auto* Owner = qobject_cast<TFlowChartPattern*>(Up); Owner && Contains(Owner))
      return true;
  return false;
}

void TFlowChartSelection::MoveAlong(TFlowChartPattern* APattern, const QPointF& ADelta)
{
  // The flag stops nested calls: a move made below that is reported back here returns at once
  // instead of shifting the others again.
  if (FMovingAlong || !Contains(APattern) || ADelta.isNull())
    return;
  const QScopedValueRollback Moving(FMovingAlong, true);
  // A pattern moves its owned patterns with it: those travel once, with their
  // topmost selected owner.
  const bool Carried = TravelsWithSelectedOwner(APattern);
  // APattern has already moved, so it is put back and its owner carries it instead. If A owns B,
  // both are selected and B is dragged by (10, 0), B returns to its start, then A moves by (10, 0)
  // and takes B along.
  if (Carried)
    APattern->TranslatePosition(-ADelta);
  for (TFlowChartPattern* Pattern : Patterns())
    if ((Pattern != APattern || Carried) && !TravelsWithSelectedOwner(Pattern))
      Pattern->TranslatePosition(ADelta);
}

void TFlowChartSelection::MoveSelected(const QPointF& ADelta)
{
  if (FMovingAlong || ADelta.isNull())
    return;
  const QScopedValueRollback Moving(FMovingAlong, true);
  TFlowChartPattern* Shown = nullptr;
  for (TFlowChartPattern* Pattern : Patterns())
    if (Pattern->IsMoveable() && !TravelsWithSelectedOwner(Pattern)) {
      Pattern->TranslatePosition(ADelta);
      // The first pattern moved, in selection order, is the one scrolled into view.
      Shown = Shown ? Shown : Pattern;
    }
  if (!Shown)
    return;
  // The view follows the selection the keys move.
  TFlowChartBox* Box = FFrame->FlowChartBox();
  Box->UpdateContent();
  Box->ensureVisible(Shown);
}

void TFlowChartSelection::DeleteSelected()
{
  // The callback gets a copy, so it may change the selection while going through the list.
  const QList<TFlowChartPattern*> Selected = Patterns();
  if (!Selected.isEmpty() && OnDelete)
    OnDelete(Selected);
}

void TFlowChartSelection::ActivateSelected()
{
  const QList<TFlowChartPattern*> Selected = Patterns();
  if (!Selected.isEmpty() && OnActivate)
    OnActivate(Selected.first());
}

bool TFlowChartSelection::MouseEvent(QEvent* AEvent)
{
  auto* Mouse = static_cast<QMouseEvent*>(AEvent);
  TFlowChartBox* Box = FFrame->FlowChartBox();
  const bool Control = Mouse->modifiers() & Qt::ControlModifier;
  switch (AEvent->type()) {
  case QEvent::MouseButtonPress:
    // The view pans with Space held; that press selects nothing.
    if (Mouse->button() != Qt::LeftButton || Box->IsSpaceHeld())
      return false;
    if (ClickAt(Box->mapToScene(Mouse->position().toPoint()), Control))
      return false; // the pattern goes on with its own press (a drag, a button)
    // The empty canvas: a rubber band.
    if (!FBand)
      FBand = new QRubberBand(QRubberBand::Rectangle, Box->viewport());
    FBandStart = Mouse->position().toPoint();
    // Ctrl counts as it was at the press, whatever is held at the release.
    FBandKeeps = Control;
    FBanding = true;
    FBand->setGeometry(QRect(FBandStart, QSize()));
    FBand->show();
    return true;
  case QEvent::MouseMove:
    if (!FBanding)
      return false;
    // Dragging left or up gives a negative size, which normalized() turns into a proper rectangle.
    FBand->setGeometry(QRect(FBandStart, Mouse->position().toPoint()).normalized());
    return true;
  case QEvent::MouseButtonRelease:
    // Releasing another button leaves the band open.
    if (!FBanding || Mouse->button() != Qt::LeftButton)
      return false;
    FBanding = false;
    FBand->hide();
    SelectTouching(Box->mapToScene(QRect(FBandStart, Mouse->position().toPoint()).normalized()).boundingRect(),
                   FBandKeeps);
    return true;
  default: return false;
  }
}

QPointF TFlowChartSelection::ArrowStep(const QKeyEvent* AEvent) const
{
  // Qt may set the keypad flag for arrow keys, so it must not count as a held modifier.
  const Qt::KeyboardModifiers Held = AEvent->modifiers() & ~Qt::KeypadModifier;
  if (Held != Qt::NoModifier && Held != Qt::ShiftModifier)
    return QPointF();
  // With a spacing of 8, Left gives (-8, 0) and Shift+Left gives (-80, 0).
  const qreal Step = FFrame->FlowChartGrid()->Spacing() * (Held == Qt::ShiftModifier ? 10 : 1);
  switch (AEvent->key()) {
  case Qt::Key_Left: return QPointF(-Step, 0);
  case Qt::Key_Right: return QPointF(Step, 0);
  case Qt::Key_Up: return QPointF(0, -Step);
  case Qt::Key_Down: return QPointF(0, Step);
  default: return QPointF();
  }
}

bool TFlowChartSelection::KeyEvent(QEvent* AEvent)
{
  auto* Key = static_cast<QKeyEvent*>(AEvent);
  // Without a selection the keys keep their usual work (arrows scroll).
  if (IsEmpty())
    return false;
  switch (Key->key()) {
  case Qt::Key_Escape: Clear(); return true;
  case Qt::Key_Delete: DeleteSelected(); return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if ((Key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    ActivateSelected();
    return true;
  default: break;
  }
  const QPointF Step = ArrowStep(Key);
  // Other keys, and arrows with Ctrl or Alt, give a null step and go on to the view.
  if (Step.isNull())
    return false;
  MoveSelected(Step);
  return true;
}

bool TFlowChartSelection::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  switch (AEvent->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseMove:
  case QEvent::MouseButtonRelease:
    // MouseEvent reads positions as viewport coordinates, so mouse events of the view itself are
    // passed over.
    return AWatched == FFrame->FlowChartBox()->viewport() && MouseEvent(AEvent);
  case QEvent::KeyPress: return KeyEvent(AEvent);
  default: return false;
  }
}
