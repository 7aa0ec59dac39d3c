#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QGraphicsItem;
class QKeyEvent;
class QRubberBand;
class TFlowChartFrame;
class TFlowChartPattern;

// The patterns the author has selected on a canvas. A click on a pattern
// selects it alone, Ctrl+click adds or removes it, a rubber band drawn on the
// empty canvas selects every pattern it touches, Escape clears. Selected
// patterns carry a highlight of their own. Dragging a selected pattern moves
// the others by the same offset (MoveAlong); the arrow keys move them all by
// the grid's step (with Shift ten steps). Delete asks the owner of the chart
// to delete them (OnDelete), Enter to act on the first of them (OnActivate).
// The selection watches the canvas through an event filter and leaves its own
// handlers alone.
class TFlowChartSelection : public QObject
{
  Q_OBJECT

public:
  explicit TFlowChartSelection(TFlowChartFrame* AFrame);

  // The selected patterns still on the canvas, in the order they were selected.
  QList<TFlowChartPattern*> Patterns() const;
  bool Contains(const TFlowChartPattern* APattern) const;
  bool IsEmpty() const { return Patterns().isEmpty(); }

  void Select(TFlowChartPattern* APattern);
  void Deselect(TFlowChartPattern* APattern);
  void Toggle(TFlowChartPattern* APattern);
  void Clear();
  // Selects the patterns that touch ARect (content coordinates), besides AKeep.
  void SelectTouching(const QRectF& ARect, bool AKeep);

  // APattern is what the next action works on: unselected, it becomes the
  // selection alone; selected, it keeps the others.
  void SelectForAction(TFlowChartPattern* APattern);
  // What a click at the content position APoint does, Ctrl held or not;
  // false when it hit no pattern.
  bool ClickAt(const QPointF& APoint, bool AControl);
  // APattern, selected, has moved by ADelta: the other selected patterns
  // follow, except those that travel with a moved pattern already.
  void MoveAlong(TFlowChartPattern* APattern, const QPointF& ADelta);
  // Moves every selected pattern that may move by ADelta, each once (a
  // pattern carried by a selected owner travels with it); each tells its
  // move as a drag does.
  void MoveSelected(const QPointF& ADelta);
  // Delete pressed: hands the selection to OnDelete.
  void DeleteSelected();
  // Enter pressed: hands the first selected pattern to OnActivate.
  void ActivateSelected();

  // The pattern whose part lies at the content position APoint, innermost first.
  TFlowChartPattern* PatternAt(const QPointF& APoint) const;

  std::function<void(const QList<TFlowChartPattern*>& APatterns)> OnDelete;
  std::function<void(TFlowChartPattern* APattern)> OnActivate;

signals:
  void Changed();

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  static TFlowChartPattern* PatternOfItem(QGraphicsItem* AItem);
  // Whether APattern moves with a selected pattern that owns it.
  bool TravelsWithSelectedOwner(const TFlowChartPattern* APattern) const;
  void Mark(TFlowChartPattern* APattern, bool ASelected);
  bool MouseEvent(QEvent* AEvent);
  bool KeyEvent(QEvent* AEvent);
  // The offset an arrow key moves the selection by; null for other keys.
  QPointF ArrowStep(const QKeyEvent* AEvent) const;

  TFlowChartFrame* FFrame;
  QList<QPointer<TFlowChartPattern>> FPatterns;
  QRubberBand* FBand = nullptr;
  QPoint FBandStart;
  bool FBandKeeps = false;
  bool FBanding = false;
  bool FMovingAlong = false;
};
