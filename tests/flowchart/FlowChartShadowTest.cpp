#include "flowchart/FlowChartShadow.h"

#include "flowchart/FlowChartRectangle.h"
#include "flowchart/FlowChartRectanglePattern.h"
#include "flowchart/FlowChartTemplateBox.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The largest difference of one colour channel between two pictures of the
// same size.
int LargestDifference(const QImage& AOne, const QImage& AOther)
{
  int Largest = 0;
  for (int Y = 0; Y < AOne.height(); ++Y)
    for (int X = 0; X < AOne.width(); ++X) {
      const QRgb A = AOne.pixel(X, Y);
      const QRgb B = AOther.pixel(X, Y);
      Largest = std::max({Largest, std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                          std::abs(qBlue(A) - qBlue(B)), std::abs(qAlpha(A) - qAlpha(B))});
    }
  return Largest;
}

QImage EmptyImage(const QSize& ASize, qreal ARatio)
{
  QImage Image(ASize * ARatio, QImage::Format_ARGB32_Premultiplied);
  Image.setDevicePixelRatio(ARatio);
  Image.fill(Qt::white);
  return Image;
}

// A pattern of kind TPattern, 200 x 50, at AAt in AScene.
template <class TPattern>
TPattern* AddPattern(QGraphicsScene& AScene, const QPointF& AAt)
{
  auto* Pattern = new TPattern;
  Pattern->SetSize(QSizeF(200, 50));
  Pattern->setPos(AAt);
  AScene.addItem(Pattern);
  return Pattern;
}

} // namespace

// The screen gets a shadow copied from a picture kept for its size; a
// recording (a vector picture, played back here) gets its layers drawn one
// by one. Both must look the same wherever the shadow lies and at any scale.
TEST(FlowChartShadow, TheKeptPictureShowsWhatTheLayersDraw)
{
  struct TCase
  {
    const char* Name;
    qreal Scale;
    qreal Ratio;
    QPointF At;
  };
  const TCase Cases[] = {
    {"whole pixels", 1, 1, {10, 12}},
    {"half pixels", 1, 1, {10.5, 20.5}},
    {"scaled down", 0.8, 1, {7.3, 9.1}},
    {"scaled up on a fine display", 1.5, 2, {3.25, 4}},
  };
  TFlowChartShadow Shadow;
  const QRectF Box(0, 0, 240, 60);
  const QSize Size(300, 140);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QTransform Placed =
      QTransform::fromTranslate(Case.At.x(), Case.At.y()) * QTransform::fromScale(Case.Scale, Case.Scale);
    QImage Copied = EmptyImage(Size, Case.Ratio);
    {
      QPainter Painter(&Copied);
      Painter.setRenderHint(QPainter::Antialiasing);
      Painter.setWorldTransform(Placed);
      Shadow.Paint(Painter, Box);
    }
    QPicture Recording;
    {
      QPainter Painter(&Recording);
      Painter.setRenderHint(QPainter::Antialiasing);
      Painter.setWorldTransform(Placed);
      Shadow.Paint(Painter, Box);
    }
    QImage Drawn = EmptyImage(Size, Case.Ratio);
    {
      QPainter Painter(&Drawn);
      Painter.setRenderHint(QPainter::Antialiasing);
      Painter.drawPicture(0, 0, Recording);
    }
    ASSERT_NE(Drawn, EmptyImage(Size, Case.Ratio)) << "the recording drew nothing";
    // Placed to a quarter of a pixel: half a pixel off differs by about twenty.
    EXPECT_LE(LargestDifference(Copied, Drawn), 10);
  }
}

// A view lies somewhere in its window, and the window is painted as a whole:
// a pattern's shadow must land where it lies in the view, not shifted by the
// view's place in the window.
TEST(FlowChartShadow, FallsInPlaceInAViewInsideAWindow)
{
  QGraphicsScene Scene(0, 0, 300, 150);
  AddPattern<TFlowChartPattern>(Scene, QPointF(20.5, 30));
  QWidget Window;
  Window.setAttribute(Qt::WA_DontShowOnScreen);
  Window.resize(420, 300);
  auto* View = new QGraphicsView(&Scene, &Window);
  View->setFrameShape(QFrame::NoFrame);
  View->setRenderHint(QPainter::Antialiasing);
  View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  View->setGeometry(37, 51, 300, 150);
  Window.show();
  const QImage Alone = View->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage InWindow =
    Window.grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(View->geometry());
  ASSERT_EQ(Alone.size(), InWindow.size());
  EXPECT_NE(Alone.pixel(120, 60), Alone.pixel(5, 5)) << "no shadow drawn";
  EXPECT_LE(LargestDifference(Alone, InWindow), 4);
}

// The shadow is the pattern's own painting, below its parts and outside its
// box: drawn there, but the mouse and a rubber band find the pattern only on
// its box, and its parts are laid out on the box alone.
TEST(FlowChartShadow, LiesOutsideThePatternsBoxAndTakesNoMouse)
{
  QGraphicsScene Scene(0, 0, 300, 150);
  auto* Pattern = AddPattern<TFlowChartRectanglePattern>(Scene, QPointF(20, 30));
  EXPECT_EQ(Pattern->Rectangle()->pos(), QPointF(0, 0));
  EXPECT_EQ(Pattern->Rectangle()->Size(), QSizeF(200, 50));
  EXPECT_TRUE(Pattern->boundingRect().contains(QRectF(0, 0, 205, 55)));

  const QPointF InShadow(20 + 203, 30 + 25);
  EXPECT_TRUE(Scene.items(InShadow).isEmpty());
  EXPECT_TRUE(Scene.items(QRectF(InShadow, QSizeF(1, 1))).isEmpty());
  EXPECT_TRUE(Scene.items(QPointF(20 + 199, 30 + 25)).contains(Pattern));

  QImage Picture(300, 150, QImage::Format_ARGB32_Premultiplied);
  Picture.fill(Qt::white);
  {
    QPainter Painter(&Picture);
    Scene.render(&Painter, QRectF(0, 0, 300, 150), QRectF(0, 0, 300, 150));
  }
  EXPECT_LT(qGray(Picture.pixel(InShadow.toPoint())), 250) << "no shadow beside the box";
  EXPECT_EQ(Picture.pixel(290, 140), qRgb(255, 255, 255));
}

// The template list is a plain view: Qt's own paint draws the listed
// patterns there, shadows too. A template builds a further set of parts when
// it is registered, and each set's shadow darkens the same area.
TEST(FlowChartShadow, ShowsOnAListedTemplateOncePerSetOfParts)
{
  QWidget Window;
  Window.setAttribute(Qt::WA_DontShowOnScreen);
  Window.resize(300, 200);
  auto* List = new TFlowChartTemplateBox(&Window);
  List->setGeometry(0, 0, 300, 200);
  auto* Pattern = new TFlowChartRectanglePattern;
  Pattern->SetAlign(TFlowChartAlign::Top);
  Pattern->SetMargins(QMarginsF(8, 8, 8, 8));
  List->Place(Pattern);
  Window.show();
  const QPoint Edge = List->mapFromScene(Pattern->mapToScene(QPointF(Pattern->Width(), Pattern->Height() / 2)));
  const auto GreyAt = [List](const QPoint& APoint) { return qGray(List->grab().toImage().pixel(APoint)); };
  const int Panel = GreyAt(Edge + QPoint(12, 0));
  const int Once = GreyAt(Edge + QPoint(3, 0));
  EXPECT_LT(Once, Panel) << "no shadow beside the pattern";
  Pattern->Setup();
  EXPECT_LT(GreyAt(Edge + QPoint(3, 0)), Once);
  EXPECT_EQ(GreyAt(Edge + QPoint(12, 0)), Panel);
}
