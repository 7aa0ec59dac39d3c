#include "flowchart/FlowChartGrid.h"

#include <QPaintEvent>
#include <QPainter>

TFlowChartGrid::TFlowChartGrid(QWidget* AParent)
  : QWidget(AParent)
{
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TFlowChartGrid::paintEvent(QPaintEvent* AEvent)
{
  // Filling with a tile costs a fraction of drawing each line: Qt hands the
  // one-pixel spans of a line to its thread pool batch by batch.
  QPainter Painter(this);
  Painter.fillRect(AEvent->rect(), QBrush(Tile()));
}

QPixmap TFlowChartGrid::Tile()
{
  const qreal Ratio = devicePixelRatioF();
  if (!FTile.isNull() && FTile.devicePixelRatio() == Ratio)
    return FTile;
  const int Size = 5 * FSpacing;
  FTile = QPixmap(QSize(Size, Size) * Ratio);
  FTile.setDevicePixelRatio(Ratio);
  FTile.fill(Qt::transparent);
  QPainter Painter(&FTile);
  const QColor Minor(0xFF, 0xFF, 0xFF, 0x10);
  const QColor Major(0xFF, 0xFF, 0xFF, 0x24);
  // The vertical lines first, the horizontal ones over them.
  for (int X = 0; X < Size; X += FSpacing) {
    Painter.setPen(X == 0 ? Major : Minor);
    Painter.drawLine(X, 0, X, Size - 1);
  }
  for (int Y = 0; Y < Size; Y += FSpacing) {
    Painter.setPen(Y == 0 ? Major : Minor);
    Painter.drawLine(0, Y, Size - 1, Y);
  }
  return FTile;
}
