#pragma once

#include "flowchart/FlowChartControl.h"

#include <QPixmap>

// A picture drawn to fit its box, keeping its proportions.
class TFlowChartImage : public TFlowChartControl
{
  Q_OBJECT

public:
  using TFlowChartControl::TFlowChartControl;

  const QPixmap& Bitmap() const { return FBitmap; }
  void SetBitmap(const QPixmap& AValue);

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  QPixmap FBitmap;
};
