#include "flowchart/FlowChartShadow.h"

#include "flowchart/FlowChartDetail.h"

#include <QPainter>

TFlowChartShadow::TFlowChartShadow(QGraphicsItem* AParentItem)
  : TFlowChartControl(AParentItem)
{
  setFlag(ItemStacksBehindParent);
  SetHitTest(false);
}

QRectF TFlowChartShadow::boundingRect() const
{
  return TFlowChartControl::boundingRect().adjusted(0, 0, Distance + Layers, Distance + Layers);
}

void TFlowChartShadow::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if (!FlowChartShowsDetail(APainter))
    return;
  APainter->setPen(Qt::NoPen);
  const QRectF Base = TFlowChartControl::boundingRect().translated(Distance, Distance);
  // Stacked translucent layers fake the blur of a real shadow.
  for (int Layer = Layers; Layer >= 1; --Layer) {
    APainter->setBrush(QColor(0, 0, 0, 40));
    APainter->drawRoundedRect(Base.adjusted(-Layer + 1, -Layer + 1, Layer - 1, Layer - 1), 4 + Layer, 4 + Layer);
  }
}
