#pragma once

#include <QGraphicsView>
#include <QPointer>

class TFlowChartFrame;
class TFlowChartLineLayer;
class TFlowChartPattern;

// The scrollable canvas of a frame. Its scene is the canvas content: content
// coordinates are scene coordinates, with the origin at the content's top-left.
// Patterns built on the empty canvas and all lines are owned by this view
// (QObject children) and are top-level items of its scene.
class TFlowChartBox : public QGraphicsView
{
  Q_OBJECT

public:
  explicit TFlowChartBox(TFlowChartFrame* AFrame);
  ~TFlowChartBox() override;

  TFlowChartFrame* Frame() const { return FFrame; }
  QGraphicsScene* Content() const { return FContent; }
  // The item that draws the lines of this canvas; made on first use.
  TFlowChartLineLayer* LineLayer();

  // Grows the content so that it holds every item and at least fills the view;
  // the scroll bars follow. Coalesced: many requests in one turn of the event
  // loop cost one update.
  void RequestContentUpdate();
  void UpdateContent();

  // The pattern that would receive a drag at a point of the view, or null if
  // the point is over the empty canvas.
  TFlowChartPattern* DropTargetAt(const QPoint& AViewPos) const;

protected:
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

private:
  TFlowChartFrame* FFrame;
  QGraphicsScene* FContent; // owned as a QObject child
  QPointer<TFlowChartLineLayer> FLineLayer; // owned as a QObject child
  bool FUpdatePending = false;
};
