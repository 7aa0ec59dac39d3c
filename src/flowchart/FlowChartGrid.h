#pragma once

#include <QPixmap>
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
  // Five by five cells of the grid, which repeats them from the widget's origin.
  QPixmap Tile();

  int FSpacing = 20;
  QPixmap FTile;
};
