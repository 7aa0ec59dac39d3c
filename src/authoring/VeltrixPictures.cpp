#include "authoring/VeltrixPictures.h"

#include "flowchart/FlowChartIcons.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

// Every picture is drawn on a grid of 24 x 24 units, scaled to the size asked for.
constexpr qreal Units = 24;

using TPaint = std::function<void(QPainter&)>;

// A picture is either painted here or taken from the flowchart's built-in
// icons where that layer already draws the same subject.
struct TPictureSource
{
  const char16_t* Name;
  TPaint Paint;
  int BuiltInIndex = -1;
};

QPen Line(qreal AWidth = 1.6)
{
  return QPen(Qt::white, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Removes what is drawn under AShape, so a shape in front reads apart from
// the one behind it.
void Erase(QPainter& P, const QPainterPath& AShape)
{
  P.save();
  P.setCompositionMode(QPainter::CompositionMode_Clear);
  P.setPen(QPen(Qt::black, 1.6));
  P.setBrush(Qt::black);
  P.drawPath(AShape);
  P.restore();
}

// A rounded speech bubble with its tail under the left or right end.
QPainterPath BubbleShape(const QRectF& ABox, bool ATailRight)
{
  QPainterPath Shape;
  Shape.addRoundedRect(ABox, 3, 3);
  const qreal Root = ATailRight ? ABox.right() - 4 : ABox.left() + 4;
  const qreal Out = ATailRight ? 1 : -1;
  QPolygonF Tail;
  Tail << QPointF(Root - 3 * Out, ABox.bottom() - 0.5) << QPointF(Root + Out, ABox.bottom() + 4)
       << QPointF(Root, ABox.bottom() - 0.5);
  Shape.addPolygon(Tail);
  return Shape.simplified();
}

void ArrowHead(QPainter& P, const QPointF& ATip, qreal AAngleDegrees, qreal ASize = 4)
{
  // A filled triangle pointing along AAngleDegrees (0 = right, 90 = down).
  P.save();
  P.translate(ATip);
  P.rotate(AAngleDegrees);
  P.setBrush(Qt::white);
  P.drawPolygon(QPolygonF() << QPointF(0, 0) << QPointF(-ASize, -ASize * 0.8) << QPointF(-ASize, ASize * 0.8));
  P.restore();
}

void PaintAnswer(QPainter& P)
{
  P.drawPath(BubbleShape(QRectF(2, 3, 20, 14), true));
  // A reply arrow: pointing back to the left, its tail bending down.
  QPainterPath Tail;
  Tail.moveTo(9, 8.5);
  Tail.cubicTo(14, 8.5, 17, 9.5, 17, 14);
  P.drawPath(Tail);
  ArrowHead(P, QPointF(6, 8.5), 180, 3.6);
}

void PaintFlow(QPainter& P)
{
  P.setPen(Line(2.2));
  P.drawLine(QPointF(7, 12), QPointF(17, 12));
  ArrowHead(P, QPointF(22, 12), 0, 6);
  P.setPen(Line());
  P.drawLine(QPointF(2, 8), QPointF(5, 8));
  P.drawLine(QPointF(2, 16), QPointF(5, 16));
}

void PaintLink(QPainter& P)
{
  // Two open chain links at a slant, joined by a bar.
  P.translate(12, 12);
  P.rotate(-45);
  P.setPen(Line(2));
  QPainterPath Links;
  Links.moveTo(-2, -4.5);
  Links.lineTo(-6.5, -4.5);
  Links.arcTo(QRectF(-11, -4.5, 9, 9), 90, 180);
  Links.lineTo(-2, 4.5);
  Links.moveTo(2, -4.5);
  Links.lineTo(6.5, -4.5);
  Links.arcTo(QRectF(2, -4.5, 9, 9), 90, -180);
  Links.lineTo(2, 4.5);
  P.drawPath(Links);
  P.drawLine(QPointF(-4.5, 0), QPointF(4.5, 0));
}

void PaintNone(QPainter& P)
{
  // The empty-set sign: a ring struck through.
  P.setPen(Line(2));
  P.drawEllipse(QPointF(12, 12), 7, 7);
  P.drawLine(QPointF(5, 19), QPointF(19, 5));
}

void PaintMethod(QPainter& P)
{
  QFont Font;
  Font.setPixelSize(11);
  Font.setBold(true);
  P.setFont(Font);
  P.drawText(QRectF(0, 0, Units, Units), Qt::AlignCenter, QStringLiteral("f(x)"));
}

void PaintMisc(QPainter& P)
{
  P.setBrush(Qt::white);
  for (qreal X : {5.0, 12.0, 19.0})
    P.drawEllipse(QPointF(X, 12), 2.2, 2.2);
}

void PaintParam(QPainter& P)
{
  // Three sliders, each knob at another place.
  const qreal Knobs[] = {8, 16, 11};
  for (int I = 0; I < 3; ++I) {
    const qreal Y = 5 + I * 7;
    P.drawLine(QPointF(3, Y), QPointF(21, Y));
    P.setBrush(Qt::white);
    P.drawEllipse(QPointF(Knobs[I], Y), 2.6, 2.6);
    P.setBrush(Qt::NoBrush);
  }
}

void PaintNewBox(QPainter& P)
{
  P.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
  P.setPen(Line(2.2));
  P.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
  P.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
}

void PaintFolderOpen(QPainter& P)
{
  QPainterPath Back;
  Back.moveTo(3, 19);
  Back.lineTo(3, 5);
  Back.lineTo(9, 5);
  Back.lineTo(11, 7);
  Back.lineTo(19, 7);
  Back.lineTo(19, 10);
  P.drawPath(Back);
  // The front flap leans open towards the viewer.
  P.setBrush(Qt::white);
  P.drawPolygon(QPolygonF() << QPointF(3, 19) << QPointF(7, 10) << QPointF(22, 10) << QPointF(18, 19));
}

QPainterPath FloppyShape(const QRectF& ABox)
{
  const qreal Cut = ABox.width() * 0.22;
  QPainterPath Shape;
  Shape.moveTo(ABox.topLeft());
  Shape.lineTo(ABox.right() - Cut, ABox.top());
  Shape.lineTo(ABox.right(), ABox.top() + Cut);
  Shape.lineTo(ABox.bottomRight());
  Shape.lineTo(ABox.bottomLeft());
  Shape.closeSubpath();
  return Shape;
}

void Floppy(QPainter& P, const QRectF& ABox)
{
  P.drawPath(FloppyShape(ABox));
  const qreal W = ABox.width();
  // The shutter at the top and the label below.
  P.drawRect(QRectF(ABox.left() + W * 0.25, ABox.top(), W * 0.4, W * 0.28));
  P.setBrush(Qt::white);
  P.drawRect(QRectF(ABox.left() + W * 0.2, ABox.bottom() - W * 0.4, W * 0.6, W * 0.4));
  P.setBrush(Qt::NoBrush);
}

void PaintContentSaveAll(QPainter& P)
{
  const QRectF Behind(7, 2, 15, 15);
  const QRectF Front(2, 7, 15, 15);
  Floppy(P, Behind);
  Erase(P, FloppyShape(Front));
  Floppy(P, Front);
}

void PaintExitToApp(QPainter& P)
{
  QPainterPath Door;
  Door.moveTo(14, 7.5);
  Door.lineTo(14, 3);
  Door.lineTo(3, 3);
  Door.lineTo(3, 21);
  Door.lineTo(14, 21);
  Door.lineTo(14, 16.5);
  P.drawPath(Door);
  P.setPen(Line(2.2));
  P.drawLine(QPointF(8, 12), QPointF(17, 12));
  ArrowHead(P, QPointF(22, 12), 0, 5);
}

void PaintMathCompass(QPainter& P)
{
  P.drawEllipse(QPointF(12, 4.5), 2.2, 2.2);
  P.setPen(Line(2));
  P.drawLine(QPointF(11, 6.5), QPointF(5, 21));
  P.drawLine(QPointF(13, 6.5), QPointF(19, 21));
  // The arc that holds the legs apart.
  P.setPen(Line(1.4));
  P.drawArc(QRectF(4, 8, 16, 12), 200 * 16, 140 * 16);
}

void PaintTestTube(QPainter& P)
{
  P.translate(12, 12);
  P.rotate(30);
  QPainterPath Tube;
  Tube.moveTo(-3, -9);
  Tube.lineTo(-3, 7);
  Tube.arcTo(QRectF(-3, 4, 6, 6), 180, 180);
  Tube.lineTo(3, -9);
  P.drawPath(Tube);
  P.drawLine(QPointF(-4.5, -9.5), QPointF(4.5, -9.5));
  // The liquid in its lower half, with a bubble above.
  QPainterPath Liquid;
  Liquid.moveTo(-3, 1);
  Liquid.lineTo(-3, 7);
  Liquid.arcTo(QRectF(-3, 4, 6, 6), 180, 180);
  Liquid.lineTo(3, 1);
  Liquid.closeSubpath();
  P.setBrush(Qt::white);
  P.drawPath(Liquid);
  P.setBrush(Qt::NoBrush);
  P.setPen(Line(1));
  P.drawEllipse(QPointF(0, -3), 1, 1);
}

void PaintAccount(QPainter& P)
{
  P.drawEllipse(QPointF(12, 8), 4.5, 4.5);
  QPainterPath Shoulders;
  Shoulders.moveTo(3.5, 21.5);
  Shoulders.cubicTo(3.5, 14, 20.5, 14, 20.5, 21.5);
  Shoulders.closeSubpath();
  P.drawPath(Shoulders);
}

void PaintEdit(QPainter& P)
{
  // A pencil writing towards the lower left, on a line.
  P.drawLine(QPointF(3, 21.5), QPointF(21, 21.5));
  P.save();
  P.translate(12, 11);
  P.rotate(-45);
  P.drawRect(QRectF(-5, -2.8, 12, 5.6));
  P.drawLine(QPointF(4, -2.8), QPointF(4, 2.8));
  P.drawPolygon(QPolygonF() << QPointF(-5, -2.8) << QPointF(-10.5, 0) << QPointF(-5, 2.8));
  P.setBrush(Qt::white);
  P.drawPolygon(QPolygonF() << QPointF(-8.6, -0.95) << QPointF(-10.5, 0) << QPointF(-8.6, 0.95));
  P.restore();
}

void PaintProject(QPainter& P)
{
  // A briefcase.
  P.drawRoundedRect(QRectF(9, 3.5, 6, 4), 1.5, 1.5);
  P.drawRoundedRect(QRectF(2.5, 7.5, 19, 13), 2.5, 2.5);
  P.drawLine(QPointF(2.5, 13), QPointF(21.5, 13));
  P.setBrush(Qt::white);
  P.drawRect(QRectF(10.5, 11.5, 3, 3));
}

void PaintDialogues(QPainter& P)
{
  // Two bubbles with lines of text, the answer in front.
  P.drawPath(BubbleShape(QRectF(2, 2, 15, 10), false));
  P.drawLine(QPointF(5, 5.5), QPointF(14, 5.5));
  P.drawLine(QPointF(5, 8.5), QPointF(11, 8.5));
  const QPainterPath Answer = BubbleShape(QRectF(8, 10, 14, 9.5), true);
  Erase(P, Answer);
  P.setBrush(Qt::white);
  P.drawPath(Answer);
  P.setPen(QPen(Qt::transparent, 1.4, Qt::SolidLine, Qt::RoundCap));
  P.setCompositionMode(QPainter::CompositionMode_Clear);
  P.drawLine(QPointF(11, 13.5), QPointF(19, 13.5));
  P.drawLine(QPointF(11, 16.5), QPointF(16, 16.5));
}

void PaintLanguage(QPainter& P)
{
  // A globe with its meridians and parallels.
  const QPointF Centre(12, 12);
  P.drawEllipse(Centre, 9.5, 9.5);
  P.setPen(Line(1.2));
  P.drawEllipse(Centre, 4, 9.5);
  P.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
  P.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
  P.drawLine(QPointF(4, 7), QPointF(20, 7));
  P.drawLine(QPointF(4, 17), QPointF(20, 17));
}

const QList<TPictureSource>& Sources()
{
  // The flowchart's built-in icons are indexed by subject: 0 two bubbles,
  // 1 question, 5 hierarchy, 6 page of text, 7 picture, 8 loudspeaker, 9 film
  // camera, 10 animation frames, 13 bell, 24 waste bin.
  static const QList<TPictureSource> List{
    {u"dialogue-icon", {}, 0},
    {u"question-icon", {}, 1},
    {u"answer-icon", PaintAnswer},
    {u"flow-icon", PaintFlow},
    {u"link-icon", PaintLink},
    {u"none-icon", PaintNone},
    {u"text-icon", {}, 6},
    {u"image-icon", {}, 7},
    {u"audio-icon", {}, 8},
    {u"video-icon", {}, 9},
    {u"animation-icon", {}, 10},
    {u"method-icon", PaintMethod},
    {u"misc-icon", PaintMisc},
    {u"event-icon", {}, 13},
    {u"param-icon", PaintParam},
    {u"tree-icon", {}, 5},
    {u"new-box", PaintNewBox},
    {u"folder-open", PaintFolderOpen},
    {u"content-save-all", PaintContentSaveAll},
    {u"exit-to-app", PaintExitToApp},
    {u"math-compass", PaintMathCompass},
    {u"test-tube-48", PaintTestTube},
    {u"trash-icon", {}, 24},
    {u"account-icon", PaintAccount},
    {u"edit-icon", PaintEdit},
    {u"project", PaintProject},
    {u"dialogues", PaintDialogues},
    {u"language", PaintLanguage},
  };
  return List;
}

const TPictureSource* FindSource(const QString& AName)
{
  for (const TPictureSource& Source : Sources())
    if (AName == QStringView(Source.Name))
      return &Source;
  return nullptr;
}

QPixmap Painted(const TPaint& APaint, const QSize& ASize)
{
  QImage Image(ASize, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.scale(ASize.width() / Units, ASize.height() / Units);
  Painter.setPen(Line());
  Painter.setBrush(Qt::NoBrush);
  APaint(Painter);
  Painter.end();
  return QPixmap::fromImage(Image);
}

QPixmap BuiltIn(int AIndex, const QSize& ASize)
{
  const QPixmap Icon = FlowChartBuiltInIcon(AIndex);
  return Icon.size() == ASize ? Icon : Icon.scaled(ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

constexpr QSize BarSize(48, 48);

} // namespace

bool HasVeltrixPicture(const QString& AName)
{
  return FindSource(AName) != nullptr;
}

QPixmap VeltrixPicture(const QString& AName, const QSize& ASize)
{
  const TPictureSource* Source = FindSource(AName);
  if (!Source || ASize.isEmpty())
    return QPixmap();
  return Source->Paint ? Painted(Source->Paint, ASize) : BuiltIn(Source->BuiltInIndex, ASize);
}

QPixmap ProjectPicture()
{
  return VeltrixPicture(QStringLiteral("project"), BarSize);
}

QPixmap DialoguesPicture()
{
  return VeltrixPicture(QStringLiteral("dialogues"), BarSize);
}

QPixmap LanguagePicture()
{
  return VeltrixPicture(QStringLiteral("language"), BarSize);
}

QPixmap EditFallbackPicture(const QSize& ASize)
{
  return VeltrixPicture(QStringLiteral("edit-icon"), ASize);
}

QPixmap TrashFallbackPicture(const QSize& ASize)
{
  return VeltrixPicture(QStringLiteral("trash-icon"), ASize);
}

QImage VeltrixApplicationIcon(int ASize)
{
  QImage Icon(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
  Icon.fill(Qt::transparent);
  QPainter P(&Icon);
  P.setRenderHint(QPainter::Antialiasing);
  // The tile: the chart's dark ground, lit from the top, so the white picture
  // reads on light and dark desktops alike.
  const QRectF Tile(0.5, 0.5, ASize - 1.0, ASize - 1.0);
  QLinearGradient Ground(Tile.topLeft(), Tile.bottomLeft());
  Ground.setColorAt(0, QColor(0x3A, 0x5B, 0x8C));
  Ground.setColorAt(1, QColor(0x1F, 0x2F, 0x4A));
  P.setPen(Qt::NoPen);
  P.setBrush(Ground);
  const qreal Radius = ASize * 0.18;
  P.drawRoundedRect(Tile, Radius, Radius);
  // The picture fills the tile but for a margin; at the smallest sizes the
  // margin shrinks so the lines keep whole pixels.
  const int Margin = ASize <= 24 ? 1 : ASize / 8;
  const QSize Inner(ASize - 2 * Margin, ASize - 2 * Margin);
  P.drawPixmap(Margin, Margin, VeltrixPicture(QStringLiteral("dialogues"), Inner));
  return Icon;
}

QIcon VeltrixApplicationIcon()
{
  QIcon Icon;
  for (int Size : {16, 22, 24, 32, 48, 64, 128, 256})
    Icon.addPixmap(QPixmap::fromImage(VeltrixApplicationIcon(Size)));
  return Icon;
}
