/*
 * Turns an arc by letting a timer advance one angle and ask for a repaint; visibility and the
 * timer are switched together, so a hidden indicator causes no ticks.
 */
#include "authoring/ActivityIndicator.h"

#include <QPainter>

TVeltrixActivityIndicator::TVeltrixActivityIndicator(QWidget* AParent)
  : QWidget(AParent)
{
  setFixedSize(25, 25);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FTimer.setInterval(40);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    // Twelve steps of 30 degrees, 40 ms apart, make a full turn in about half a second; the
    // remainder keeps the angle between 0 and 330.
    FAngle = (FAngle + 30) % 360;
    update();
  });
  hide();
}

void TVeltrixActivityIndicator::SetAnimating(bool AValue)
{
  setVisible(AValue);
  if (AValue)
    FTimer.start();
  else
    FTimer.stop();
}

void TVeltrixActivityIndicator::paintEvent(QPaintEvent*)
{
  QPainter Painter(this);
  Painter.setRenderHint(QPainter::Antialiasing);
  const QRectF Circle = QRectF(rect()).adjusted(3, 3, -3, -3);
  QPen Track(QColor(0, 0, 0, 40), 3);
  Painter.setPen(Track);
  Painter.drawEllipse(Circle);
  QPen Arc(QColor(0x30, 0x30, 0x30), 3);
  Arc.setCapStyle(Qt::RoundCap);
  Painter.setPen(Arc);
  // Qt counts arcs in sixteenths of a degree, anticlockwise.
  Painter.drawArc(Circle, -FAngle * 16, 100 * 16);
}
