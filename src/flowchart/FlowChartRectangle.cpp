/*
 * Paints a plain or rounded rectangle with the shape's fill and stroke, kept within its bounding
 * box.
 */
#include "flowchart/FlowChartRectangle.h"

#include <QPainter>

void TFlowChartRectangle::SetCornerRadii(qreal AXRadius, qreal AYRadius)
{
  FXRadius = AXRadius;
  FYRadius = AYRadius;
  update();
}

void TFlowChartRectangle::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  const QRectF Box = boundingRect();
  APainter->setBrush(FFill.Brush(Box));
  APainter->setPen(FStroke.Pen());
  // The outline lies inside the box so that neighbours do not overdraw it.
  const qreal Inset = FStroke.Enabled ? FStroke.Thickness / 2 : 0;
  // A pen straddles its path, half on each side: with thickness 2, a 100 by 32 box is drawn as 98
  // by 30.
  const QRectF Shape = Box.adjusted(Inset, Inset, -Inset, -Inset);
  if (FXRadius > 0 || FYRadius > 0)
    APainter->drawRoundedRect(Shape, FXRadius, FYRadius);
  else
    APainter->drawRect(Shape);
}
