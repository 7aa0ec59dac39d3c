/*
 * Checks the picture of a whole chart: which area it covers, and that its texts are drawn at any
 * scale. A paint device with its own engine stands in for an image and keeps just the strings
 * painted on it, so the tests can count texts without comparing pixels. The last check renders the
 * same content directly, where small scales drop the texts.
 */
#include "flowchart/FlowChartSelection.h"

#include "FlowChartFixture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A paint device that keeps the texts drawn on it and nothing else.
class TTextRecorder : public QPaintDevice
{
public:
  QStringList Texts() const { return FEngine.Texts; }
  // The override is const but has to hand out a writable engine, which is why FEngine is mutable.
  QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
  int metric(PaintDeviceMetric AMetric) const override
  {
    switch (AMetric) {
    case PdmWidth:
    case PdmHeight:
      return 4000;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return 0;
    }
  }

private:
  class TEngine : public QPaintEngine
  {
  public:
    // QPainter does not become active on a device whose engine returns false here.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& AItem) override { Texts.append(AItem.text()); }
    Type type() const override { return QPaintEngine::User; }
    QStringList Texts;
  };
  mutable TEngine FEngine;
};

// Two patterns far apart, joined by a line.
class FlowChartPicture : public TChartFixture
{
protected:
  FlowChartPicture()
  {
    First = Build(Root, nullptr, QPointF(100, 80));
    Second = Build(Node, First, QPointF(900, 700));
    First->AttachPattern(Second);
    Box()->UpdateContent();
  }

  QRectF PatternsBounds() const { return First->sceneBoundingRect() | Second->sceneBoundingRect(); }

  TFlowChartPattern* First;
  TFlowChartPattern* Second;
};

TEST_F(FlowChartPicture, TheAreaIsThePatternsWithTheMarginWhateverTheViewShows)
{
  // The area is held between two bounds: at least the patterns plus the margin, at most 8 units
  // more on each side.
  const QRectF Area = Box()->PictureArea();
  constexpr qreal Margin = TFlowChartBox::PictureMargin;
  // The patterns' shadows may reach a little further.
  EXPECT_TRUE(Area.contains(PatternsBounds().adjusted(-Margin, -Margin, Margin, Margin)));
  EXPECT_TRUE(PatternsBounds().adjusted(-Margin - 8, -Margin - 8, Margin + 8, Margin + 8).contains(Area));

  // Zoom, scroll position and selection all change what the view shows; the area must come out
  // identical.
  Box()->SetZoom(0.25);
  Frame->ScrollTo(QPointF(600, 500));
  Frame->Selection()->Select(First);
  Frame->Selection()->Select(Second);
  EXPECT_EQ(Box()->PictureArea(), Area);
}

TEST_F(FlowChartPicture, ShowsEveryTextAtAnyScale)
{
  const QRectF Area = Box()->PictureArea();
  for (const qreal Scale : {1.0, 0.25, 0.05}) {
    TTextRecorder Device;
    QPainter Painter(&Device);
    Box()->RenderPicture(Painter, QRectF(QPointF(0, 0), Area.size() * Scale));
    Painter.end();
    // Two patterns with one title and one text each. The scale goes down to 0.05, well below the
    // quarter at which the direct rendering below has none.
    EXPECT_EQ(Device.Texts().count(QStringLiteral("<TITLE>")), 2) << Scale;
    EXPECT_EQ(Device.Texts().count(QStringLiteral("<TEXT>")), 2) << Scale;
  }

  // What the view and the map draw at a quarter leaves the texts out.
  TTextRecorder Device;
  QPainter Painter(&Device);
  Box()->Content()->render(&Painter, QRectF(QPointF(0, 0), Area.size() * 0.25), Area);
  Painter.end();
  EXPECT_TRUE(Device.Texts().isEmpty()) << Device.Texts().join(u',').toStdString();
}

} // namespace
