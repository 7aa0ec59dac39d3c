#include "flowchart/FlowChartBox.h"

#include "flowchart/FlowChartDetail.h"
#include "flowchart/FlowChartDragData.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLineLayer.h"
#include "flowchart/FlowChartLowDetailPicture.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartSelection.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>
#include <QPointer>
#include <QScrollBar>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// The steps of Ctrl+plus and Ctrl+minus.
constexpr qreal ZoomSteps[] = {0.02, 0.05, 0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1, 1.25, 1.5, 2, 3, 4};
// Room left around the content when it is fitted into the view.
constexpr qreal FitMargin = 16;

// Hides the items that only the view shows while it lives.
class THiddenViewOnlyItems
{
public:
  explicit THiddenViewOnlyItems(const QGraphicsScene& AScene)
  {
    for (QGraphicsItem* Item : AScene.items())
      if (Item->isVisible() && Item->data(TFlowChartBox::ViewOnlyKey).toBool())
        FHidden.append(Item);
    for (QGraphicsItem* Item : std::as_const(FHidden))
      Item->hide();
  }
  ~THiddenViewOnlyItems()
  {
    for (QGraphicsItem* Item : std::as_const(FHidden))
      Item->show();
  }
  THiddenViewOnlyItems(const THiddenViewOnlyItems&) = delete;
  THiddenViewOnlyItems& operator=(const THiddenViewOnlyItems&) = delete;

private:
  QList<QGraphicsItem*> FHidden;
};

// What the visible items of a scene cover; the scene's own bounds count the hidden ones too.
QRectF VisibleItemsBounds(const QGraphicsScene& AScene)
{
  QRectF Bounds;
  for (const QGraphicsItem* Item : AScene.items())
    if (Item->isVisible())
      Bounds |= Item->sceneBoundingRect();
  return Bounds;
}

} // namespace

TFlowChartBox::TFlowChartBox(TFlowChartFrame* AFrame)
  : QGraphicsView(AFrame)
  , FFrame(AFrame)
  , FContent(new QGraphicsScene(this))
  , FLowDetail(std::make_unique<TFlowChartLowDetailPicture>(*FContent))
{
  setScene(FContent);
  // The scene counts itself active for good. Each time it becomes active or
  // inactive with the window it would send an event to every item, sorted by
  // stacking order first: a pause of a third of a second at 10,000 items
  // whenever the window or a dialog of it takes the focus. The items have no
  // use for that event.
  QEvent Activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(FContent, &Activate);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::NoFrame);
  setAcceptDrops(true);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The background and the grid of the frame show through the view.
  setBackgroundBrush(Qt::NoBrush);
  setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  // Zooming places the content itself, around the pointer or the centre.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  FContent->setSceneRect(0, 0, 1, 1);
  // Qt deepens its index with the number of items (18 levels for the parts
  // of a 10,000-item chart) and files an item in every cell its box meets:
  // that tree took most of the designer's memory and seconds to fill at the
  // first paint. 4,096 cells keep look-ups short at any size.
  FContent->setBspTreeDepth(12);
  // Many small updates (a layout moving thousands of patterns) become their
  // bounding box rather than a region of thousands of rectangles.
  setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  TrackChanges();
}

TFlowChartBox::~TFlowChartBox()
{
  // Patterns and lines go before the scene that holds their items.
  QList<QPointer<QObject>> Owned;
  for (QObject* Child : children())
    if (Child != FContent && qobject_cast<QGraphicsObject*>(Child))
      Owned.append(Child);
  for (const QPointer<QObject>& Object : Owned)
    delete Object.data();
  delete FContent;
}

TFlowChartLineLayer* TFlowChartBox::LineLayer()
{
  if (!FLineLayer)
    FLineLayer = new TFlowChartLineLayer(this);
  return FLineLayer;
}

void TFlowChartBox::RequestContentUpdate()
{
  if (FContentUpdateHolds > 0) {
    FUpdateWaiting = true;
    return;
  }
  if (FUpdatePending)
    return;
  FUpdatePending = true;
  QMetaObject::invokeMethod(
    this,
    [this] {
      FUpdatePending = false;
      if (FContentUpdateHolds > 0) {
        FUpdateWaiting = true;
        return;
      }
      UpdateContent();
      emit ContentUpdated();
    },
    Qt::QueuedConnection);
}

void TFlowChartBox::HoldContentUpdates()
{
  ++FContentUpdateHolds;
}

void TFlowChartBox::ReleaseContentUpdates()
{
  if (FContentUpdateHolds == 0 || --FContentUpdateHolds > 0)
    return;
  if (std::exchange(FUpdateWaiting, false))
    RequestContentUpdate();
}

void TFlowChartBox::UpdateContent()
{
  if (FLineLayer)
    FLineLayer->FitBounds();
  const QRectF Items = ItemsBounds();
  // At least what the view shows with both scroll bars, so that bars shown
  // once do not keep themselves by narrowing the view.
  const QSize Bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
  const QRectF Visible(QPointF(0, 0), QSizeF((size() - Bars).expandedTo(QSize(0, 0))) / Zoom());
  FContent->setSceneRect(Items.united(Visible));
}

QRectF TFlowChartBox::ItemsBounds() const
{
  // Qt's own itemsBoundingRect asks for the items in stacking order, which
  // sorts every part of every pattern: most of a large chart's drawing went
  // into that. The order Qt::SortOrder(-1) leaves the index's order alone.
  QRectF Bounds;
  for (const QGraphicsItem* Item : FContent->items(Qt::SortOrder(-1)))
    Bounds |= Item->sceneBoundingRect();
  return Bounds;
}

void TFlowChartBox::DestroyContent()
{
  // The scene drops its index at once before it destroys its items, so that
  // no item is searched for in the index or taken out of its cells, however
  // many there are and whether a paint filed them or not. The line layer goes
  // too (taking an item as large as the chart out of the index costs more
  // than making a new layer) and comes again with the next line.
  FContent->clear();
  FLowDetail->Clear();
}

TFlowChartPattern* TFlowChartBox::DropTargetAt(const QPoint& AViewPos) const
{
  // The scene hands a drag to the topmost enabled item that takes drops.
  for (QGraphicsItem* Item : items(AViewPos))
    if (Item->isEnabled() && Item->acceptDrops()) {
      QGraphicsObject* Object = Item->toGraphicsObject();
      return Object ? qobject_cast<TFlowChartPattern*>(Object) : nullptr;
    }
  return nullptr;
}

bool TFlowChartBox::ShowsLowDetail() const
{
  return Zoom() < FlowChartDetailScale && !TFlowChartFullDetail::Active();
}

void TFlowChartBox::TrackChanges()
{
  // While anything listens to the scene's changes, the scene sends the view
  // its updates through that signal too, as a list of areas (the old and the
  // new place of what changed), and connects the view's updateScene for it
  // once; from then on the areas reach the view through this slot alone,
  // which draws the tiles they touch again and has the view repaint them.
  connect(FContent, &QGraphicsScene::changed, this, [this](const QList<QRectF>& AAreas) {
    FLowDetail->Invalidate(AAreas);
    disconnect(FContent, SIGNAL(changed(QList<QRectF>)), this, SLOT(updateScene(QList<QRectF>)));
    updateScene(AAreas);
  });
}

void TFlowChartBox::paintEvent(QPaintEvent* AEvent)
{
  // Qt's own paint keeps the scene's bookkeeping in order (items waiting to
  // be polished, a pending update of everything, which would otherwise hold
  // back every later update); given an area outside the viewport it draws
  // nothing. The view draws no background of its own and nothing in front of
  // its items: the items are all there is to paint.
  QPaintEvent Outside(QRect(-2, -2, 1, 1));
  QGraphicsView::paintEvent(&Outside);
  QPainter Painter(viewport());
  if (ShowsLowDetail()) {
    FLowDetail->Paint(Painter, viewportTransform(), AEvent->rect(), viewport()->devicePixelRatioF());
    return;
  }
  // Drawn here rather than by Qt's paint, which keeps for every item it
  // draws a hash of where it drew it, over a kilobyte an item that stays
  // with the item: 30 MB for a view over thousands of stacked patterns, and
  // more with every part of a large chart panned over. The scene's changes
  // reach the view through its changed signal instead (TrackChanges), where
  // Qt keeps no such record either.
  Painter.setRenderHints(renderHints());
  Painter.setWorldTransform(viewportTransform());
  TFlowChartLowDetailPicture::DrawItems(Painter, *FContent, mapToScene(AEvent->rect()).boundingRect(), viewport());
}

void TFlowChartBox::dragEnterEvent(QDragEnterEvent* AEvent)
{
  if (!TFlowChartDragData::SourceOf(AEvent->mimeData())) {
    AEvent->ignore();
    return;
  }
  QGraphicsView::dragEnterEvent(AEvent);
  AEvent->acceptProposedAction();
}

void TFlowChartBox::dragMoveEvent(QDragMoveEvent* AEvent)
{
  const auto* Data = qobject_cast<const TFlowChartDragData*>(AEvent->mimeData());
  if (!Data) {
    AEvent->ignore();
    return;
  }
  const QPoint At = AEvent->position().toPoint();
  // Over a pattern the scene passes the drag on to it; the scene is told in
  // any case, so that it leaves the pattern the mouse has left.
  QGraphicsView::dragMoveEvent(AEvent);
  if (DropTargetAt(At))
    return;
  Qt::DropAction Action = Qt::IgnoreAction;
  try {
    Action = FFrame->BoxDragOver(Data->Source(), QPointF(At));
    const_cast<TFlowChartDragData*>(Data)->NoteFrame(FFrame);
  } catch (const std::exception& E) {
    qWarning() << "flowchart drag failed:" << E.what();
  }
  AEvent->setDropAction(Action);
  AEvent->setAccepted(Action != Qt::IgnoreAction);
}

void TFlowChartBox::dropEvent(QDropEvent* AEvent)
{
  const QPoint At = AEvent->position().toPoint();
  const bool OverPattern = DropTargetAt(At) != nullptr;
  QGraphicsView::dropEvent(AEvent);
  if (OverPattern)
    return;
  try {
    FFrame->BoxDragDrop(TFlowChartDragData::SourceOf(AEvent->mimeData()), QPointF(At));
  } catch (const std::exception& E) {
    qWarning() << "flowchart drop failed:" << E.what();
  }
  AEvent->accept();
}

void TFlowChartBox::resizeEvent(QResizeEvent* AEvent)
{
  QGraphicsView::resizeEvent(AEvent);
  UpdateContent();
  emit VisibleContentChanged();
}

void TFlowChartBox::scrollContentsBy(int ADx, int ADy)
{
  QGraphicsView::scrollContentsBy(ADx, ADy);
  // The grid behind the view stays put, so shifting the old picture is not enough.
  viewport()->update();
  emit VisibleContentChanged();
}

QRectF TFlowChartBox::VisibleContent() const
{
  return viewportTransform().inverted().mapRect(QRectF(viewport()->rect()));
}

void TFlowChartBox::SetZoom(qreal AZoom, const QPointF& AAnchor)
{
  const qreal Zoom = std::clamp(AZoom, MinZoom, MaxZoom);
  if (qFuzzyCompare(Zoom, this->Zoom()))
    return;
  const QPointF Fixed = viewportTransform().inverted().map(AAnchor);
  setTransform(QTransform::fromScale(Zoom, Zoom));
  UpdateContent();
  const QPointF Moved = viewportTransform().map(Fixed) - AAnchor;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(Moved.x()));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(Moved.y()));
  emit ZoomChanged(Zoom);
  emit VisibleContentChanged();
}

void TFlowChartBox::SetZoom(qreal AZoom)
{
  SetZoom(AZoom, QRectF(viewport()->rect()).center());
}

void TFlowChartBox::ZoomIn()
{
  const qreal Now = Zoom();
  const auto* Next = std::find_if(std::begin(ZoomSteps), std::end(ZoomSteps), [Now](qreal S) { return S > Now * 1.001; });
  SetZoom(Next != std::end(ZoomSteps) ? *Next : MaxZoom);
}

void TFlowChartBox::ZoomOut()
{
  const qreal Now = Zoom();
  const auto Smaller = std::find_if(std::rbegin(ZoomSteps), std::rend(ZoomSteps), [Now](qreal S) { return S < Now * 0.999; });
  SetZoom(Smaller != std::rend(ZoomSteps) ? *Smaller : MinZoom);
}

void TFlowChartBox::FitContent()
{
  if (FLineLayer)
    FLineLayer->FitBounds();
  const QRectF Items = ItemsBounds();
  if (Items.isEmpty())
    return;
  const QSizeF Room = QSizeF(viewport()->size()) - QSizeF(2 * FitMargin, 2 * FitMargin);
  const qreal Fit = std::min(Room.width() / Items.width(), Room.height() / Items.height());
  SetZoom(std::min<qreal>(Fit, 1));
  UpdateContent();
  CenterOnContent(Items.center());
}

QRectF TFlowChartBox::PictureArea()
{
  if (FLineLayer)
    FLineLayer->FitBounds();
  const THiddenViewOnlyItems Hidden(*FContent);
  const QRectF Items = VisibleItemsBounds(*FContent);
  return Items.isEmpty() ? QRectF() : Items.adjusted(-PictureMargin, -PictureMargin, PictureMargin, PictureMargin);
}

void TFlowChartBox::RenderPicture(QPainter& APainter, const QRectF& ATarget)
{
  const QRectF Area = PictureArea();
  const THiddenViewOnlyItems Hidden(*FContent);
  const TFlowChartFullDetail FullDetail;
  APainter.save();
  APainter.setRenderHints(renderHints());
  APainter.fillRect(ATarget, FFrame->FlowChartDocBack()->palette().color(QPalette::Window));
  // An empty source would stand for the whole scene.
  if (!Area.isEmpty())
    FContent->render(&APainter, ATarget, Area, Qt::KeepAspectRatio);
  APainter.restore();
}

void TFlowChartBox::CenterOnContent(const QPointF& APoint)
{
  const QPointF Off = viewportTransform().map(APoint) - QRectF(viewport()->rect()).center();
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(Off.x()));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(Off.y()));
}

void TFlowChartBox::wheelEvent(QWheelEvent* AEvent)
{
  if (!(AEvent->modifiers() & Qt::ControlModifier)) {
    QGraphicsView::wheelEvent(AEvent);
    return;
  }
  // One notch (120) zooms by a fifth; touch pads send smaller steps.
  if (const int Delta = AEvent->angleDelta().y(); Delta != 0)
    SetZoom(Zoom() * std::pow(1.2, Delta / 120.0), AEvent->position());
  AEvent->accept();
}

void TFlowChartBox::mousePressEvent(QMouseEvent* AEvent)
{
  const bool Pans = AEvent->button() == Qt::MiddleButton || (AEvent->button() == Qt::LeftButton && FSpaceHeld);
  if (!Pans) {
    QGraphicsView::mousePressEvent(AEvent);
    return;
  }
  FPanning = true;
  FPanFrom = AEvent->position().toPoint();
  UpdatePanCursor();
  AEvent->accept();
}

void TFlowChartBox::mouseMoveEvent(QMouseEvent* AEvent)
{
  if (!FPanning) {
    QGraphicsView::mouseMoveEvent(AEvent);
    return;
  }
  const QPoint At = AEvent->position().toPoint();
  const QPoint Delta = At - FPanFrom;
  FPanFrom = At;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() - Delta.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() - Delta.y());
  AEvent->accept();
}

void TFlowChartBox::mouseReleaseEvent(QMouseEvent* AEvent)
{
  if (!FPanning) {
    QGraphicsView::mouseReleaseEvent(AEvent);
    return;
  }
  if (!(AEvent->buttons() & (Qt::MiddleButton | Qt::LeftButton)))
    EndPanning();
  AEvent->accept();
}

void TFlowChartBox::contextMenuEvent(QContextMenuEvent* AEvent)
{
  TFlowChartSelection* Selection = FFrame->Selection();
  TFlowChartPattern* Pattern = nullptr;
  QPointF At = mapToScene(AEvent->pos());
  if (AEvent->reason() == QContextMenuEvent::Keyboard && !Selection->IsEmpty()) {
    Pattern = Selection->Patterns().first();
    At = Pattern->mapRectToScene(Pattern->Box()).center();
  } else {
    Pattern = Selection->PatternAt(At);
  }
  Selection->SelectForAction(Pattern);
  const QPoint Global = viewport()->mapToGlobal(mapFromScene(At));
  AEvent->accept();
  emit ContextMenuRequested(Pattern, At, Global);
}

void TFlowChartBox::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Space && AEvent->modifiers() == Qt::NoModifier) {
    if (!AEvent->isAutoRepeat()) {
      FSpaceHeld = true;
      UpdatePanCursor();
    }
    AEvent->accept();
    return;
  }
  QGraphicsView::keyPressEvent(AEvent);
}

void TFlowChartBox::keyReleaseEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Space) {
    if (!AEvent->isAutoRepeat()) {
      FSpaceHeld = false;
      UpdatePanCursor();
    }
    AEvent->accept();
    return;
  }
  QGraphicsView::keyReleaseEvent(AEvent);
}

void TFlowChartBox::focusOutEvent(QFocusEvent* AEvent)
{
  // The release of Space may go to another widget.
  FSpaceHeld = false;
  EndPanning();
  QGraphicsView::focusOutEvent(AEvent);
}

void TFlowChartBox::EndPanning()
{
  FPanning = false;
  UpdatePanCursor();
}

void TFlowChartBox::UpdatePanCursor()
{
  if (FPanning)
    viewport()->setCursor(Qt::ClosedHandCursor);
  else if (FSpaceHeld)
    viewport()->setCursor(Qt::OpenHandCursor);
  else
    viewport()->unsetCursor();
}
