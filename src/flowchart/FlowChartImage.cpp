/*
 * Draws a pixmap centred in the item's box, as large as its proportions allow.
 */
#include "flowchart/FlowChartImage.h"

#include "flowchart/FlowChartDetail.h"

#include <QPainter>

void TFlowChartImage::SetBitmap(const QPixmap& AValue)
{
  FBitmap = AValue;
  update();
}

void TFlowChartImage::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if (FBitmap.isNull() || Width() <= 0 || Height() <= 0 || !FlowChartShowsDetail(APainter))
    return;
  // A 200 x 100 picture in a 50 x 50 box shrinks to 50 x 25 and starts 12.5 down.
  const QSizeF Fitted = QSizeF(FBitmap.size()).scaled(Size(), Qt::KeepAspectRatio);
  const QRectF Target(QPointF((Width() - Fitted.width()) / 2, (Height() - Fitted.height()) / 2), Fitted);
  APainter->setRenderHint(QPainter::SmoothPixmapTransform);
  APainter->drawPixmap(Target, FBitmap, QRectF(FBitmap.rect()));
}
