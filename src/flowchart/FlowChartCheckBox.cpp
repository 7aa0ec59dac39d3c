/*
 * Draws a tick box and flips its state when the left button is released over it. The user's path
 * runs from the release through SetIsChecked to OnClick, while code that calls SetIsChecked itself
 * gets the repaint without the handler.
 */
#include "flowchart/FlowChartCheckBox.h"

#include "flowchart/FlowChartDetail.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtDebug>

#include <exception>

TFlowChartCheckBox::TFlowChartCheckBox(QGraphicsItem* AParentItem)
  : TFlowChartControl(AParentItem)
{
  setAcceptedMouseButtons(Qt::LeftButton);
  setCursor(Qt::ArrowCursor);
}

void TFlowChartCheckBox::SetIsChecked(bool AValue)
{
  if (AValue == FIsChecked)
    return;
  FIsChecked = AValue;
  update();
}

void TFlowChartCheckBox::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if (!FlowChartShowsDetail(APainter))
    return;
  const qreal Side = qMin<qreal>(16, qMin(Width(), Height()));
  // The half-unit offset puts the one-unit outline on whole pixels at 100%. In a control 40 by 24,
  // Side is 16 and the box is 15 wide, starting at (0.5, 4.5).
  const QRectF Box(0.5, (Height() - Side) / 2 + 0.5, Side - 1, Side - 1);
  APainter->setRenderHint(QPainter::Antialiasing);
  APainter->setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
  APainter->setBrush(QColor(0xF4, 0xF4, 0xF4));
  APainter->drawRoundedRect(Box, 2, 2);
  if (!FIsChecked)
    return;
  QPen Tick(QColor(0x20, 0x60, 0xC0), 2);
  Tick.setCapStyle(Qt::RoundCap);
  APainter->setPen(Tick);
  const QPointF Points[] = {Box.topLeft() + QPointF(Box.width() * 0.2, Box.height() * 0.5),
                            Box.topLeft() + QPointF(Box.width() * 0.42, Box.height() * 0.75),
                            Box.topLeft() + QPointF(Box.width() * 0.8, Box.height() * 0.25)};
  APainter->drawPolyline(Points, 3);
}

void TFlowChartCheckBox::mousePressEvent(QGraphicsSceneMouseEvent* AEvent)
{
  // The press must be accepted, or the scene would not send the matching release to this item.
  AEvent->setAccepted(AEvent->button() == Qt::LeftButton);
}

void TFlowChartCheckBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent)
{
  if (AEvent->button() != Qt::LeftButton || !boundingRect().contains(AEvent->pos()))
    return;
  // The state changes before OnClick runs, so the handler reads the new value. A standard
  // exception from the handler is logged and the box stays toggled.
  SetIsChecked(!FIsChecked);
  try {
    if (OnClick)
      OnClick(this);
  } catch (const std::exception& E) {
    qWarning() << "check box handler failed:" << E.what();
  }
}
