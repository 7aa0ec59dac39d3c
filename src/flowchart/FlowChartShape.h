#pragma once

#include "flowchart/FlowChartBrush.h"
#include "flowchart/FlowChartControl.h"

// A part that paints a filled and stroked shape (rectangle, ellipse).
class TFlowChartShape : public TFlowChartControl
{
  Q_OBJECT

public:
  using TFlowChartControl::TFlowChartControl;

  TFlowChartFill& Fill() { return FFill; }
  const TFlowChartFill& Fill() const { return FFill; }
  TFlowChartStroke& Stroke() { return FStroke; }
  const TFlowChartStroke& Stroke() const { return FStroke; }

protected:
  TFlowChartFill FFill;
  TFlowChartStroke FStroke;
};
