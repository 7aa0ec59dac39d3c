/*
 * Turns a left press and release within the button's bounds into one run of OnClick from a later
 * turn of the event loop. The mouse and hover handlers record the state in FHovered and FPressed
 * and ask for a repaint, and paint picks the look from those two flags and the text.
 */
#include "flowchart/FlowChartButton.h"

#include "core/UnhandledError.h"
#include "flowchart/FlowChartDetail.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTimer>

TFlowChartButton::TFlowChartButton(QGraphicsItem* AParentItem)
  : TFlowChartControl(AParentItem)
{
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptHoverEvents(true);
  setCursor(Qt::PointingHandCursor);
}

void TFlowChartButton::SetText(const QString& AValue)
{
  FText = AValue;
  update();
}

void TFlowChartButton::SetHint(const QString& AValue)
{
  FHint = AValue;
  setToolTip(AValue);
}

void TFlowChartButton::Click()
{
  // The handler may destroy this button, and with it OnClick: run a copy.
  if (const auto Handler = OnClick)
    ReportingErrors([&] { Handler(this); });
}

void TFlowChartButton::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  if ((!FHovered && !FPressed && FText.isEmpty()) || !FlowChartShowsDetail(APainter))
    return;
  APainter->setRenderHint(QPainter::Antialiasing);
  // The circle fits the shorter side less one unit at each edge: a 30 by 20 button gets a circle
  // 18 wide at (6, 1).
  const qreal Side = qMin(Width(), Height()) - 2;
  const QRectF Circle((Width() - Side) / 2, (Height() - Side) / 2, Side, Side);
  if (FHovered || FPressed) {
    APainter->setPen(Qt::NoPen);
    APainter->setBrush(QColor(255, 255, 255, FPressed ? 90 : 50));
    APainter->drawEllipse(Circle);
  }
  if (!FText.isEmpty()) {
    APainter->setPen(Qt::white);
    APainter->drawText(boundingRect(), Qt::AlignCenter, FText);
  }
}

void TFlowChartButton::hoverEnterEvent(QGraphicsSceneHoverEvent*)
{
  FHovered = true;
  update();
}

void TFlowChartButton::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
  FHovered = false;
  update();
}

void TFlowChartButton::mousePressEvent(QGraphicsSceneMouseEvent* AEvent)
{
  FPressed = AEvent->button() == Qt::LeftButton;
  // Accepting the press makes this item the mouse grabber, so the release arrives here even when
  // the pointer has left the button. A refused press goes on to the items below.
  AEvent->setAccepted(FPressed);
  update();
}

void TFlowChartButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* AEvent)
{
  // FPressed is read before it is cleared. A release outside the bounds cancels the click.
  const bool Clicked = FPressed && AEvent->button() == Qt::LeftButton && boundingRect().contains(AEvent->pos());
  FPressed = false;
  update();
  // The scene still works with this item after the release returns, so the
  // click runs from the event loop; it is dropped if the button goes first.
  if (Clicked)
    QTimer::singleShot(0, this, &TFlowChartButton::Click);
}
