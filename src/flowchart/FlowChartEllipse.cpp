/*
 * Draws an ellipse inscribed in its bounding rectangle, using the shape's fill and stroke.
 */
#include "flowchart/FlowChartEllipse.h"

#include <QPainter>

void TFlowChartEllipse::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  const QRectF Box = boundingRect();
  // A pen straddles its path: a thickness of 4 needs an inset of 2.
  const qreal Inset = FStroke.Enabled ? FStroke.Thickness / 2 : 0;
  APainter->setRenderHint(QPainter::Antialiasing);
  APainter->setBrush(FFill.Brush(Box));
  APainter->setPen(FStroke.Pen());
  APainter->drawEllipse(Box.adjusted(Inset, Inset, -Inset, -Inset));
}
