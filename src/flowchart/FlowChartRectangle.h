#pragma once

#include "flowchart/FlowChartBrush.h"
#include "flowchart/FlowChartControl.h"

// A rectangle shape with optionally rounded corners.
class TFlowChartRectangle : public TFlowChartControl
{
  Q_OBJECT

public:
  using TFlowChartControl::TFlowChartControl;

  TFlowChartFill& Fill() { return FFill; }
  const TFlowChartFill& Fill() const { return FFill; }
  TFlowChartStroke& Stroke() { return FStroke; }
  const TFlowChartStroke& Stroke() const { return FStroke; }
  void SetCornerRadii(qreal AXRadius, qreal AYRadius);
  qreal XRadius() const { return FXRadius; }
  qreal YRadius() const { return FYRadius; }

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  TFlowChartFill FFill;
  TFlowChartStroke FStroke;
  qreal FXRadius = 0;
  qreal FYRadius = 0;
};
