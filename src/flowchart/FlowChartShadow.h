#pragma once

#include "flowchart/FlowChartControl.h"

// A soft shadow painted behind its parent, offset to the lower right. Painted
// rather than an item effect, so that thousands of patterns stay fast.
class TFlowChartShadow : public TFlowChartControl
{
  Q_OBJECT

public:
  explicit TFlowChartShadow(QGraphicsItem* AParentItem = nullptr);

  QRectF boundingRect() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  static constexpr qreal Distance = 3;
  static constexpr int Layers = 3;
};
