#pragma once

#include "flowchart/FlowChartControl.h"

class TFlowChartLine;

// The small red circle on a line through which the user edits the link (left
// button) or removes it (right button). Cadet blue while the mouse is over it.
class TFlowChartUnlinker : public TFlowChartControl
{
  Q_OBJECT

public:
  static constexpr TAlphaColor NormalColor = 0xFFFF0000;
  static constexpr TAlphaColor HoverColor = 0xFF5F9EA0;

  explicit TFlowChartUnlinker(TFlowChartLine* ALine);

  TAlphaColor FillColor() const { return FFillColor; }
  void SetFillColor(TAlphaColor AValue);

  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  void hoverEnterEvent(QGraphicsSceneHoverEvent* AEvent) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* AEvent) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent) override;

private:
  TFlowChartLine* FLine;
  TAlphaColor FFillColor = NormalColor;
};
