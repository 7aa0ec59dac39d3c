#pragma once

#include <QGraphicsView>
#include <QPointer>

#include <memory>

Q_MOC_INCLUDE("flowchart/FlowChartPattern.h")

class TFlowChartFrame;
class TFlowChartLineLayer;
class TFlowChartLowDetailPicture;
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
  // While held, requested updates wait for the last release, which asks for
  // one: a chart drawn item by item lets events through for its progress,
  // and each update measures every item drawn so far.
  void HoldContentUpdates();
  void ReleaseContentUpdates();
  bool ContentUpdatesHeld() const { return FContentUpdateHolds > 0; }

  // The area the content's items take, as QGraphicsScene::itemsBoundingRect
  // gives it, without sorting all items by their stacking order first.
  QRectF ItemsBounds() const;

  // Destroys every item of the content: the patterns, all they own and the
  // lines, with the line layer.
  void DestroyContent();

  // The pattern that would receive a drag at a point of the view, or null if
  // the point is over the empty canvas.
  TFlowChartPattern* DropTargetAt(const QPoint& AViewPos) const;

  // The view's scale: 1 shows the content at 100%.
  qreal Zoom() const { return transform().m11(); }
  // Scales the view to AZoom (kept within MinZoom..MaxZoom) so that the content
  // point under the view position AAnchor stays under it, as far as the
  // content reaches; without an anchor the view's centre stays.
  void SetZoom(qreal AZoom, const QPointF& AAnchor);
  void SetZoom(qreal AZoom);
  // To the next larger or smaller of the usual steps (25%, 50%, 100%, ...).
  void ZoomIn();
  void ZoomOut();
  // Shows the whole content, never larger than 100%.
  void FitContent();
  // Scrolls so that the content point APoint shows at the view's centre.
  void CenterOnContent(const QPointF& APoint);
  // The content area the view shows.
  QRectF VisibleContent() const;
  bool IsPanning() const { return FPanning; }
  // Whether the view shows the content below the scale of details; it then
  // paints from tiles of the content kept between repaints.
  bool ShowsLowDetail() const;

  // A picture of the whole content, the same whatever the view's zoom or
  // scroll position: PictureArea is every pattern and line with
  // PictureMargin around; RenderPicture draws that area into ATarget of any
  // painter (keeping its proportions), every part with its details at any
  // scale, on the canvas's background, without what only the view shows.
  QRectF PictureArea();
  void RenderPicture(QPainter& APainter, const QRectF& ATarget);
  static constexpr qreal PictureMargin = 24;
  // An item whose data under this key is true belongs to the view alone (a
  // selection's highlight): pictures leave it out.
  static constexpr int ViewOnlyKey = 0x71E3;
  // Space is held: a left press pans instead of selecting or dragging.
  bool IsSpaceHeld() const { return FSpaceHeld; }

  static constexpr qreal MinZoom = 0.02;
  static constexpr qreal MaxZoom = 4;

signals:
  void ZoomChanged(qreal AZoom);
  // The view shows another part of the content: scrolled, zoomed or resized.
  void VisibleContentChanged();
  // The content's extent was brought up to date after patterns or lines changed.
  void ContentUpdated();
  // The author asks for a context menu at the content point APoint, over
  // APattern (selected for the menu's actions by then) or over the empty
  // canvas (null); AGlobalPos is where the menu shows on screen.
  void ContextMenuRequested(TFlowChartPattern* APattern, const QPointF& APoint, const QPoint& AGlobalPos);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;
  // Ctrl+wheel zooms around the pointer; the middle button or Space with the
  // left button pans.
  void wheelEvent(QWheelEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  // A right click, or the menu key, asks for a context menu; from the
  // keyboard it is about the first selected pattern, if there is one.
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  TFlowChartFrame* FFrame;
  QGraphicsScene* FContent; // owned as a QObject child
  QPointer<TFlowChartLineLayer> FLineLayer; // owned as a QObject child
  std::unique_ptr<TFlowChartLowDetailPicture> FLowDetail;
  bool FUpdatePending = false;
  int FContentUpdateHolds = 0;
  bool FUpdateWaiting = false;
  bool FSpaceHeld = false;
  bool FPanning = false;
  QPoint FPanFrom;

  // Follows the areas of the scene that change, for the zoomed-out tiles and
  // for the view, which paints the items itself.
  void TrackChanges();
  void EndPanning();
  void UpdatePanCursor();
};
