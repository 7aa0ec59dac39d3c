/*
 * Paints a small picture chosen by number, from shapes in code rather than image files. The entry
 * point at the end clears a square image, opens a painter on it and hands that to one large
 * switch, which draws the shapes itself or through two helpers for speech bubbles and centred
 * text. The helpers use whatever pen and brush the painter has at that moment, so the order of
 * brush changes and shapes within a case matters. Nothing is kept between calls; each request
 * paints anew.
 */
#include "flowchart/FlowChartIcons.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Width and height of the image. The coordinates in the switch are written out for 24 and do not
// scale with this value.
constexpr int Side = 24;

// The tail hangs 4 below ABox, so a caller must leave that room: the box (2, 3, 20, 15) ends at y
// 18, and its left tail is rooted from x 6 to 10 with its tip at (4, 22).
void Bubble(QPainter& APainter, const QRectF& ABox, bool ATailLeft = true)
{
  QPainterPath Path;
  Path.addRoundedRect(ABox, 3, 3);
  const qreal TailX = ATailLeft ? ABox.left() + 4 : ABox.right() - 4;
  const qreal Towards = ATailLeft ? -2 : 2;
  QPolygonF Tail;
  Tail << QPointF(TailX, ABox.bottom() - 0.5) << QPointF(TailX + Towards, ABox.bottom() + 4)
       << QPointF(TailX + 4 * (ATailLeft ? 1 : -1), ABox.bottom() - 0.5);
  Path.addPolygon(Tail);
  // The tail begins half a unit inside the body. Merging the two outlines keeps the border from
  // running across the tail's root.
  APainter.drawPath(Path.simplified());
}

// The letters take the colour of the current pen, not of the brush. The size is in pixels, so it
// does not vary with the screen's resolution.
void Text(QPainter& APainter, const QRectF& ABox, const QString& AText, int APixelSize, bool ABold = true)
{
  QFont Font;
  Font.setPixelSize(APixelSize);
  Font.setBold(ABold);
  APainter.setFont(Font);
  APainter.drawText(ABox, Qt::AlignCenter, AText);
}

// Leaves the pen, the brush and in some cases the font or composition mode changed, so the painter
// should not be used for more drawing afterwards. Indices 15 to 21, like negative ones and those
// above 24, end in the default case.
void DrawSubject(QPainter& P, int AIndex)
{
  const QPen Line(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  P.setPen(Line);
  P.setBrush(Qt::NoBrush);
  switch (AIndex) {
  case 0: // two overlapping speech bubbles
    Bubble(P, QRectF(2, 3, 13, 9));
    // The filled front bubble hides the corner of the first one that lies beneath it, so it has to
    // be drawn second.
    P.setBrush(Qt::white);
    Bubble(P, QRectF(9, 9, 13, 9), false);
    break;
  case 1: // bubble with a question mark
    Bubble(P, QRectF(2, 3, 20, 15));
    Text(P, QRectF(2, 3, 20, 15), QStringLiteral("?"), 12);
    break;
  case 2: // box with a question mark on a network node
    P.drawRect(QRectF(5, 2, 14, 12));
    Text(P, QRectF(5, 2, 14, 12), QStringLiteral("?"), 10);
    P.drawLine(QPointF(12, 14), QPointF(12, 18));
    P.drawLine(QPointF(4, 20), QPointF(20, 20));
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(12, 20), 2, 2);
    break;
  case 3: { // megaphone
    QPolygonF Horn;
    Horn << QPointF(4, 9) << QPointF(16, 3) << QPointF(16, 19) << QPointF(4, 14);
    P.drawPolygon(Horn);
    P.drawRect(QRectF(2, 9, 2, 5));
    P.drawLine(QPointF(7, 15), QPointF(9, 21));
    // Arc angles are in sixteenths of a degree, anticlockwise from three o'clock: starting at -60
    // and spanning 120 degrees gives a curve that bulges to the right.
    P.drawArc(QRectF(15, 7, 6, 8), -60 * 16, 120 * 16);
    break;
  }
  case 4: // branching path: two joined nodes and a bent arrow
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(5, 19), 2.5, 2.5);
    P.drawEllipse(QPointF(5, 5), 2.5, 2.5);
    // Without this reset the open bend below would be filled as if its ends were joined.
    P.setBrush(Qt::NoBrush);
    P.drawLine(QPointF(5, 7.5), QPointF(5, 16.5));
    P.drawPath([] {
      QPainterPath Bend;
      Bend.moveTo(5, 14);
      Bend.cubicTo(5, 9, 12, 8, 19, 8);
      return Bend;
    }());
    P.drawLine(QPointF(19, 8), QPointF(16, 5));
    P.drawLine(QPointF(19, 8), QPointF(16, 11));
    break;
  case 5: // hierarchy chart
    P.drawRect(QRectF(9, 2, 6, 5));
    P.drawRect(QRectF(2, 17, 6, 5));
    P.drawRect(QRectF(16, 17, 6, 5));
    // The connectors meet the boxes at their middles: the lower boxes start at x 2 and 16 and are
    // 6 wide, hence the drops at 5 and 19.
    P.drawLine(QPointF(12, 7), QPointF(12, 12));
    P.drawLine(QPointF(5, 12), QPointF(19, 12));
    P.drawLine(QPointF(5, 12), QPointF(5, 17));
    P.drawLine(QPointF(19, 12), QPointF(19, 17));
    break;
  case 6: // page with lines of text
    P.drawRect(QRectF(5, 2, 14, 20));
    for (int Y = 7; Y <= 17; Y += 3)
      P.drawLine(QPointF(8, Y), QPointF(16, Y));
    break;
  case 7: { // picture file: page with a landscape
    P.drawRect(QRectF(4, 2, 16, 20));
    QPolygonF Hills;
    Hills << QPointF(6, 19) << QPointF(10, 12) << QPointF(13, 16) << QPointF(15, 13) << QPointF(18, 19);
    P.setBrush(Qt::white);
    P.drawPolygon(Hills);
    P.drawEllipse(QPointF(15, 7), 1.8, 1.8);
    break;
  }
  case 8: { // loudspeaker
    QPolygonF Cone;
    Cone << QPointF(3, 9) << QPointF(7, 9) << QPointF(13, 4) << QPointF(13, 20) << QPointF(7, 15) << QPointF(3, 15);
    P.setBrush(Qt::white);
    P.drawPolygon(Cone);
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(12, 8, 6, 8), -60 * 16, 120 * 16);
    P.drawArc(QRectF(12, 4, 10, 16), -60 * 16, 120 * 16);
    break;
  }
  case 9: { // film camera
    P.drawRect(QRectF(2, 9, 14, 10));
    P.drawEllipse(QPointF(6, 6), 3, 3);
    P.drawEllipse(QPointF(12, 6), 3, 3);
    QPolygonF Lens;
    Lens << QPointF(16, 12) << QPointF(22, 9) << QPointF(22, 19) << QPointF(16, 16);
    P.drawPolygon(Lens);
    break;
  }
  case 10: { // stacked frames with a play symbol
    P.drawRect(QRectF(7, 2, 15, 12));
    P.drawRect(QRectF(4, 5, 15, 12));
    P.drawRect(QRectF(2, 9, 15, 12));
    QPolygonF Play;
    Play << QPointF(7, 12) << QPointF(13, 15) << QPointF(7, 18);
    P.setBrush(Qt::white);
    P.drawPolygon(Play);
    break;
  }
  case 11: // the letters f(x)
    Text(P, QRectF(0, 0, Side, Side), QStringLiteral("f(x)"), 10, false);
    break;
  case 12: // filled square inside a frame
    P.drawRect(QRectF(2, 2, 20, 20));
    P.setBrush(Qt::white);
    P.drawRect(QRectF(7, 7, 10, 10));
    break;
  case 13: { // bell
    QPainterPath Bell;
    Bell.moveTo(4, 18);
    Bell.cubicTo(7, 15, 6, 4, 12, 4);
    Bell.cubicTo(18, 4, 17, 15, 20, 18);
    Bell.closeSubpath();
    P.drawPath(Bell);
    P.drawLine(QPointF(12, 2), QPointF(12, 4));
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(12, 20), 2, 2);
    break;
  }
  case 14: // angle brackets on a filled square
    P.setBrush(Qt::white);
    P.drawRoundedRect(QRectF(2, 2, 20, 20), 3, 3);
    // In clear mode the strokes erase what they cover, so the brackets become holes in the square.
    // In the normal mode a transparent pen would leave no mark.
    P.setPen(QPen(Qt::transparent, 2));
    P.setCompositionMode(QPainter::CompositionMode_Clear);
    P.drawLine(QPointF(10, 7), QPointF(6, 12));
    P.drawLine(QPointF(6, 12), QPointF(10, 17));
    P.drawLine(QPointF(14, 7), QPointF(18, 12));
    P.drawLine(QPointF(18, 12), QPointF(14, 17));
    break;
  case 22: // speech bubble with a pencil
    Bubble(P, QRectF(2, 3, 20, 15));
    P.drawLine(QPointF(7, 14), QPointF(16, 6));
    P.drawLine(QPointF(9, 15), QPointF(17, 8));
    P.drawLine(QPointF(7, 14), QPointF(6.5, 16));
    P.drawLine(QPointF(6.5, 16), QPointF(9, 15));
    break;
  case 23: // face with a sparkle
    P.drawEllipse(QPointF(11, 13), 8, 8);
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(8, 11), 1.2, 1.2);
    P.drawEllipse(QPointF(14, 11), 1.2, 1.2);
    P.setBrush(Qt::NoBrush);
    // A negative span runs clockwise, here from -20 to -160 degrees: the lower part of the
    // ellipse, a smile.
    P.drawArc(QRectF(7, 11, 8, 6), -20 * 16, -140 * 16);
    P.drawLine(QPointF(20, 1), QPointF(20, 7));
    P.drawLine(QPointF(17, 4), QPointF(23, 4));
    break;
  case 24: // waste bin with a cross
    P.drawLine(QPointF(3, 5), QPointF(21, 5));
    P.drawRect(QRectF(9, 2, 6, 3));
    P.drawPolygon(QPolygonF() << QPointF(5, 5) << QPointF(7, 22) << QPointF(17, 22) << QPointF(19, 5));
    P.drawLine(QPointF(9, 10), QPointF(15, 17));
    P.drawLine(QPointF(15, 10), QPointF(9, 17));
    break;
  default: // a square with a dotted outline
    P.setPen(QPen(Qt::white, 1.5, Qt::DotLine));
    P.drawRect(QRectF(3, 3, 18, 18));
    break;
  }
}

} // namespace

QPixmap FlowChartBuiltInIcon(int AIndex)
{
  QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and the shapes cover only some of them.
  Image.fill(Qt::transparent);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing);
  DrawSubject(Painter, AIndex);
  // Painting has to be finished before the image is converted.
  Painter.end();
  return QPixmap::fromImage(Image);
}
