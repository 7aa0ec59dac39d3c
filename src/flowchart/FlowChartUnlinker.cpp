/*
 * Draws a small circle on a line and hands the mouse on to that line: the pointer entering and
 * leaving, and the button released. The circle itself keeps only its colour.
 */
#include "flowchart/FlowChartUnlinker.h"

#include "flowchart/FlowChartDetail.h"
#include "flowchart/FlowChartLine.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtDebug>

#include <exception>

TFlowChartUnlinker::TFlowChartUnlinker(TFlowChartLine* ALine)
  : FLine(ALine)
{
  Adopt(this, ALine);
  SetSize(QSizeF(16, 16));
  setCursor(Qt::PointingHandCursor);
  setAcceptHoverEvents(true);
  // Presses of other buttons are not delivered here, so the line only hears of the left and the
  // right one.
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
}

void TFlowChartUnlinker::SetFillColor(TAlphaColor AValue)
{
  // Setting the same colour again asks for no repaint.
  if (AValue == FFillColor)
    return;
  FFillColor = AValue;
  update();
}

void TFlowChartUnlinker::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if (!FlowChartShowsDetail(APainter))
    return;
  APainter->setRenderHint(QPainter::Antialiasing);
  APainter->setPen(Qt::NoPen);
  APainter->setBrush(QColor::fromRgba(FFillColor));
  APainter->drawEllipse(boundingRect());
}

void TFlowChartUnlinker::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
  FLine->UnlinkerMouseEnter();
}

void TFlowChartUnlinker::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
  FLine->UnlinkerMouseLeave();
}

void TFlowChartUnlinker::mousePressEvent(QGraphicsSceneMouseEvent* AEvent)
{
  // Accepting the press is what makes the release come here.
  AEvent->accept();
}

void TFlowChartUnlinker::mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent)
{
  // Exceptions must not travel through Qt's event delivery, so one derived from std::exception is
  // logged and goes no further.
  try {
    FLine->UnlinkerMouseUp(AEvent->button());
  } catch (const std::exception& E) {
    qWarning() << "flowchart link action failed:" << E.what();
  }
}
