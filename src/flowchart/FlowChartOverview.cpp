/*
 * Keeps a reduced picture of a canvas's scene in a pixmap and paints it with a frame around the
 * part the view shows. Scene changes gather in FChanged while a single-shot timer runs; when it
 * fires, RefreshPicture draws either that area again or, through DrawWhole, everything. FMapped is
 * the content area of the last whole drawing, and picture, frame and mouse positions are converted
 * with it, so they agree between drawings. Presses and drags turn a map point into a content point
 * for the box to centre on.
 */
#include "flowchart/FlowChartOverview.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartLowDetailPicture.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

constexpr int Border = 4;
// Long enough to gather a drawing's or a drag's many changes into one picture.
constexpr int RedrawDelayMs = 300;

} // namespace

TFlowChartOverview::TFlowChartOverview(TFlowChartBox* ABox, QWidget* AParent)
  : QWidget(AParent)
  , FBox(ABox)
{
  setObjectName(QStringLiteral("FlowChartOverview"));
  setToolTip(QStringLiteral("Overview: click or drag to move the view"));
  setCursor(Qt::PointingHandCursor);
  // Starting a running timer restarts it, so the picture follows 300 ms after the last request of
  // a burst, not the first.
  FRedraw.setSingleShot(true);
  FRedraw.setInterval(RedrawDelayMs);
  // A chart being drawn is pictured once it is whole: the release of its
  // content updates schedules the picture again.
  connect(&FRedraw, &QTimer::timeout, this, [this] {
    if (!FBox->ContentUpdatesHeld())
      RefreshPicture();
  });
  connect(FBox->Content(), &QGraphicsScene::changed, this, [this](const QList<QRectF>& AAreas) {
    // The union is one bounding rectangle: two specks at opposite corners make the next refresh
    // cover what lies between them.
    for (const QRectF& Area : AAreas)
      FChanged |= Area;
  });
  connect(FBox, &TFlowChartBox::ContentUpdated, this, [this] { ScheduleUpdate(); });
  // A scrolled view needs only a new frame, which paintEvent draws over the kept picture.
  connect(FBox, &TFlowChartBox::VisibleContentChanged, this, [this] { update(); });
}

void TFlowChartOverview::ScheduleUpdate()
{
  // Changes skipped while hidden are not lost, since showEvent draws the whole picture.
  if (isVisible())
    FRedraw.start();
}

void TFlowChartOverview::showEvent(QShowEvent* AEvent)
{
  QWidget::showEvent(AEvent);
  UpdatePicture();
}

QRectF TFlowChartOverview::MapArea() const
{
  return QRectF(rect()).adjusted(Border, Border, -Border, -Border);
}

QPointF TFlowChartOverview::MapFromContent(const QPointF& APoint) const
{
  const QRectF Area = MapArea();
  if (FMapped.isEmpty())
    return Area.topLeft();
  // The smaller ratio keeps the proportions, with spare room at the right or below. A map area of
  // 200 x 100 at (4, 4) showing 1000 x 1000 from the origin has scale 0.1, so content point (500,
  // 500) lands on (54, 54).
  const qreal Scale = std::min(Area.width() / FMapped.width(), Area.height() / FMapped.height());
  return Area.topLeft() + (APoint - FMapped.topLeft()) * Scale;
}

QPointF TFlowChartOverview::MapToContent(const QPointF& APoint) const
{
  const QRectF Area = MapArea();
  if (FMapped.isEmpty())
    return FMapped.topLeft();
  const qreal Scale = std::min(Area.width() / FMapped.width(), Area.height() / FMapped.height());
  return FMapped.topLeft() + (APoint - Area.topLeft()) / Scale;
}

void TFlowChartOverview::SetBounds(const QRect& ABounds)
{
  FBounds = ABounds;
  // Drawn again a moment later: a window being resized asks many times.
  if (FitIntoBounds())
    ScheduleUpdate();
}

bool TFlowChartOverview::FitIntoBounds()
{
  QSize Size = FBounds.size();
  if (!FMapped.isEmpty()) {
    const qreal Scale = std::min((Size.width() - 2 * Border) / FMapped.width(),
                                 (Size.height() - 2 * Border) / FMapped.height());
    // The bounds are applied last, so they win over MinSide where they are smaller than it.
    Size = QSize(qCeil(FMapped.width() * Scale) + 2 * Border, qCeil(FMapped.height() * Scale) + 2 * Border)
             .expandedTo(QSize(MinSide, MinSide))
             .boundedTo(FBounds.size());
  }
  // QRect's bottomRight is the last pixel inside, hence the - 1: a 108 x 108 map in bounds (0, 0,
  // 208, 108) starts at (100, 0).
  const QRect Fitted(FBounds.bottomRight() - QPoint(Size.width() - 1, Size.height() - 1), Size);
  if (Fitted == geometry())
    return false;
  setGeometry(Fitted);
  return true;
}

QRectF TFlowChartOverview::ContentBounds() const
{
  // The unit square keeps the area from being empty on an empty canvas, so the scale has something
  // to divide by.
  return FBox->ItemsBounds().united(QRectF(QPointF(0, 0), QSizeF(1, 1)));
}

void TFlowChartOverview::UpdatePicture()
{
  DrawWhole(ContentBounds());
}

void TFlowChartOverview::DrawWhole(const QRectF& AMapped)
{
  // The order matters: the geometry is fitted to FMapped, and the sizes read below depend on that
  // geometry.
  FMapped = AMapped;
  FChanged = QRectF();
  FitIntoBounds();
  FRedraw.stop();
  const QRectF Area = MapArea();
  const QSize Size = size() * devicePixelRatioF();
  if (Size.isEmpty() || Area.isEmpty()) {
    // A null picture makes the next RefreshPicture draw the whole again.
    FPicture = QPixmap();
    return;
  }
  FPicture = QPixmap(Size);
  FPicture.setDevicePixelRatio(devicePixelRatioF());
  FPicture.fill(Qt::transparent);
  QPainter Painter(&FPicture);
  RenderContent(Painter, *FBox->Content(), MappedTarget(), FMapped);
  update();
}

QRectF TFlowChartOverview::MappedTarget() const
{
  return QRectF(MapFromContent(FMapped.topLeft()), MapFromContent(FMapped.bottomRight()));
}

void TFlowChartOverview::RefreshPicture()
{
  // A change of the content's bounds or of the map's size moves every item
  // on the map.
  const QRectF Mapped = ContentBounds();
  if (Mapped != FMapped || FPicture.isNull() || FPicture.size() != size() * devicePixelRatioF()
      || FPicture.devicePixelRatio() != devicePixelRatioF()) {
    DrawWhole(Mapped);
    return;
  }
  FRedraw.stop();
  // Emptied before drawing, so that later changes gather for the next refresh.
  const QRectF Changed = std::exchange(FChanged, QRectF());
  if (Changed.isEmpty())
    return;
  // The map's pixels the change touches, with their antialiased edges; the
  // items drawn again are those that reach a little further still.
  const QRectF OnMap(MapFromContent(Changed.topLeft()), MapFromContent(Changed.bottomRight()));
  const QRect Dirty = OnMap.toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
  if (Dirty.isEmpty())
    return;
  // The last pixel of a QRect lies one short of its edge, so adding 3 there reaches 2 beyond, as
  // on the other side.
  const QRectF Reach(MapToContent(QPointF(Dirty.topLeft()) - QPointF(2, 2)),
                     MapToContent(QPointF(Dirty.bottomRight()) + QPointF(3, 3)));
  QPainter Painter(&FPicture);
  Painter.setClipRect(Dirty);
  // Source mode writes the transparency itself; painted over in the normal mode, it would leave
  // the old pixels standing.
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.fillRect(Dirty, Qt::transparent);
  Painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  RenderContent(Painter, *FBox->Content(), MappedTarget(), FMapped, Reach);
  update();
}

void TFlowChartOverview::RenderContent(QPainter& APainter, const QGraphicsScene& AScene, const QRectF& ATarget,
                                       const QRectF& ASource, const QRectF& AArea)
{
  const qreal Scale = std::min(ATarget.width() / ASource.width(), ATarget.height() / ASource.height());
  // The transform and clip QGraphicsScene::render sets up for the picture.
  const QTransform Whole = QTransform()
                             .translate(ATarget.left(), ATarget.top())
                             .scale(Scale, Scale)
                             .translate(-ASource.left(), -ASource.top());
  APainter.save();
  APainter.setClipRect(ATarget, Qt::IntersectClip);
  // Combined with the painter's own transform, not put in its place.
  APainter.setWorldTransform(Whole, true);
  TFlowChartLowDetailPicture::DrawItems(APainter, AScene, AArea.isNull() ? ASource : AArea & ASource);
  APainter.restore();
}

void TFlowChartOverview::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.fillRect(rect(), QColor(0x22, 0x22, 0x22, 0xE0));
  Painter.setPen(QColor(0x80, 0x80, 0x80));
  Painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  // Until it is drawn again, a picture of another size stands in, scaled.
  Painter.drawPixmap(rect(), FPicture);
  const QRectF Shown(MapFromContent(FBox->VisibleContent().topLeft()),
                     MapFromContent(FBox->VisibleContent().bottomRight()));
  // One pixel more than the map area keeps the frame's line visible where the view reaches the
  // content's edge.
  Painter.setClipRect(MapArea().adjusted(-1, -1, 1, 1));
  Painter.setPen(QPen(QColor(0xFF, 0xC0, 0x40), 1.5));
  Painter.setBrush(QColor(0xFF, 0xC0, 0x40, 0x30));
  Painter.drawRect(Shown);
}

void TFlowChartOverview::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(AEvent);
    return;
  }
  FBox->CenterOnContent(MapToContent(AEvent->position()));
  AEvent->accept();
}

void TFlowChartOverview::mouseMoveEvent(QMouseEvent* AEvent)
{
  if (!(AEvent->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(AEvent);
    return;
  }
  FBox->CenterOnContent(MapToContent(AEvent->position()));
  AEvent->accept();
}
