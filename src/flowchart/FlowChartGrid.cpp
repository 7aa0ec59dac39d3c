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
  QPainter Painter(this);
  const QRect Area = AEvent->rect();
  const QColor Minor(0xFF, 0xFF, 0xFF, 0x10);
  const QColor Major(0xFF, 0xFF, 0xFF, 0x24);
  for (int X = Area.left() - Area.left() % FSpacing; X <= Area.right(); X += FSpacing) {
    Painter.setPen(X % (5 * FSpacing) == 0 ? Major : Minor);
    Painter.drawLine(X, Area.top(), X, Area.bottom());
  }
  for (int Y = Area.top() - Area.top() % FSpacing; Y <= Area.bottom(); Y += FSpacing) {
    Painter.setPen(Y % (5 * FSpacing) == 0 ? Major : Minor);
    Painter.drawLine(Area.left(), Y, Area.right(), Y);
  }
}
