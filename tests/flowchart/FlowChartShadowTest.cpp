#include "flowchart/FlowChartShadow.h"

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
  Shadow.SetSize(QSizeF(240, 60));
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
      Shadow.paint(&Painter, nullptr, nullptr);
    }
    QPicture Recording;
    {
      QPainter Painter(&Recording);
      Painter.setRenderHint(QPainter::Antialiasing);
      Painter.setWorldTransform(Placed);
      Shadow.paint(&Painter, nullptr, nullptr);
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
// the shadow must land where it lies in the view, not shifted by the view's
// place in the window.
TEST(FlowChartShadow, FallsInPlaceInAViewInsideAWindow)
{
  QGraphicsScene Scene(0, 0, 300, 150);
  auto* Shadow = new TFlowChartShadow;
  Shadow->SetSize(QSizeF(200, 50));
  Shadow->setPos(20.5, 30);
  Scene.addItem(Shadow);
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
