#pragma once

#include "flowchart/FlowChartBrush.h"
#include "flowchart/FlowChartControl.h"

// An ellipse shape filling its box.
class TFlowChartEllipse : public TFlowChartControl
{
  Q_OBJECT

public:
  using TFlowChartControl::TFlowChartControl;

  TFlowChartFill& Fill() { return FFill; }
  const TFlowChartFill& Fill() const { return FFill; }
  TFlowChartStroke& Stroke() { return FStroke; }
  const TFlowChartStroke& Stroke() const { return FStroke; }

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  TFlowChartFill FFill;
  TFlowChartStroke FStroke;
};
