#pragma once

#include "flowchart/FlowChartControl.h"

// A line of text, left aligned and vertically centred, cut off at the box.
class TFlowChartLabel : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
  using TFlowChartControl::TFlowChartControl;

  QString Text() const { return FText; }
  void SetText(const QString& AValue);

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

private:
  QString FText;
};
