/*
 * Turns stored fill and stroke settings into the Qt brush and pen a painter needs, keeping the
 * alpha of each colour.
 */
#include "flowchart/FlowChartBrush.h"

#include <QLinearGradient>

QBrush TFlowChartFill::Brush(const QRectF& ARect) const
{
  switch (Kind) {
  case TKind::None:
    return Qt::NoBrush;
  case TKind::Solid:
    return QColor::fromRgba(Color);
  case TKind::Gradient:
    break;
  }
  QLinearGradient Gradient(ARect.topLeft(), ARect.bottomLeft());
  Gradient.setColorAt(0, QColor::fromRgba(GradientStart));
  Gradient.setColorAt(1, QColor::fromRgba(GradientEnd));
  return Gradient;
}

QPen TFlowChartStroke::Pen() const
{
  if (!Enabled)
    return Qt::NoPen;
  QPen Out(QColor::fromRgba(Color), Thickness, Dash);
  // A width in item units scales with the view: Thickness 2 shows about one pixel wide at 50%.
  Out.setCosmetic(false);
  return Out;
}
