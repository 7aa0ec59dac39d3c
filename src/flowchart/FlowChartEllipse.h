#pragma once

#include "flowchart/FlowChartShape.h"

// An ellipse shape filling its box.
class TFlowChartEllipse : public TFlowChartShape
{
  Q_OBJECT

public:
  using TFlowChartShape::TFlowChartShape;

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;
};
