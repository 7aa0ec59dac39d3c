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
  static void DrawLayers(QPainter& APainter, const QRectF& ABase);
  // Draws the layers from a picture kept for their size on the device; false
  // where the painter cannot take one.
  static bool DrawPicture(QPainter& APainter, const QRectF& ABase);

  static constexpr qreal Distance = 3;
  static constexpr int Layers = 3;
};
