#include "flowchart/FlowChartBox.h"

#include "flowchart/FlowChartDragData.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLineLayer.h"
#include "flowchart/FlowChartPattern.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsScene>
#include <QPointer>
#include <QScrollBar>
#include <QtDebug>

#include <exception>

TFlowChartBox::TFlowChartBox(TFlowChartFrame* AFrame)
  : QGraphicsView(AFrame)
  , FFrame(AFrame)
  , FContent(new QGraphicsScene(this))
{
  setScene(FContent);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::NoFrame);
  setAcceptDrops(true);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  // The background and the grid of the frame show through the view.
  setBackgroundBrush(Qt::NoBrush);
  setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  FContent->setSceneRect(0, 0, 1, 1);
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
  if (FUpdatePending)
    return;
  FUpdatePending = true;
  QMetaObject::invokeMethod(
    this,
    [this] {
      FUpdatePending = false;
      UpdateContent();
    },
    Qt::QueuedConnection);
}

void TFlowChartBox::UpdateContent()
{
  if (FLineLayer)
    FLineLayer->FitBounds();
  const QRectF Items = FContent->itemsBoundingRect();
  // At least what the view shows with both scroll bars, so that bars shown
  // once do not keep themselves by narrowing the view.
  const QSize Bars(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
  const QRectF Visible(QPointF(0, 0), QSizeF((size() - Bars).expandedTo(QSize(0, 0))));
  FContent->setSceneRect(Items.united(Visible));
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
}

void TFlowChartBox::scrollContentsBy(int ADx, int ADy)
{
  QGraphicsView::scrollContentsBy(ADx, ADy);
  // The grid behind the view stays put, so shifting the old picture is not enough.
  viewport()->update();
}
