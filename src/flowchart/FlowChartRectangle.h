/*
 * Adds corner radii to the common shape and paints with them; the setter also schedules the
 * repaint.
 */
#pragma once

#include "flowchart/FlowChartShape.h"

// A rectangle shape with optionally rounded corners.
class TFlowChartRectangle : public TFlowChartShape
{
  Q_OBJECT

public:
  using TFlowChartShape::TFlowChartShape;

  void SetCornerRadii(qreal AXRadius, qreal AYRadius);
  qreal XRadius() const { return FXRadius; }
  qreal YRadius() const { return FYRadius; }

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  // With both radii at zero the corners are square.
  qreal FXRadius = 0;
  qreal FYRadius = 0;
};
