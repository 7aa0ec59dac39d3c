#pragma once

#include <QWidget>

// Evenly spaced horizontal and vertical lines behind the canvas; every fifth
// line is brighter. Takes no mouse input.
class TFlowChartGrid : public QWidget
{
  Q_OBJECT

public:
  explicit TFlowChartGrid(QWidget* AParent = nullptr);

  int Spacing() const { return FSpacing; }

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  int FSpacing = 20;
};
