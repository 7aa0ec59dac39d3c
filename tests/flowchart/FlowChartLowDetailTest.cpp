#include "flowchart/FlowChartDetail.h"
#include "flowchart/FlowChartLowDetailPicture.h"
#include "flowchart/FlowChartSelection.h"

#include "FlowChartFixture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Whether two pictures of a view show the same. The zoomed-out view draws
// its content in tiles, so a few antialiased edge pixels may come out a
// little different from a picture drawn whole; anything drawn or left out
// differs by more.
testing::AssertionResult ShowTheSame(const QImage& AShown, const QImage& AExpected)
{
  if (AShown.size() != AExpected.size())
    return testing::AssertionFailure() << "the pictures' sizes differ";
  constexpr int Slight = 64;
  int Slightly = 0;
  int Clearly = 0;
  for (int Y = 0; Y < AShown.height(); ++Y)
    for (int X = 0; X < AShown.width(); ++X) {
      const QRgb A = AShown.pixel(X, Y);
      const QRgb B = AExpected.pixel(X, Y);
      if (A == B)
        continue;
      const int Most = std::max({std::abs(qRed(A) - qRed(B)), std::abs(qGreen(A) - qGreen(B)),
                                 std::abs(qBlue(A) - qBlue(B)), std::abs(qAlpha(A) - qAlpha(B))});
      ++(Most > Slight ? Clearly : Slightly);
    }
  // At most one pixel in a thousand touched by the edges' antialiasing.
  if (Clearly == 0 && Slightly * 1000 <= AShown.width() * AShown.height())
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << Clearly << " pixels differ clearly, " << Slightly << " slightly";
}

// A canvas of linked patterns, some holding others, reaching far beyond the
// view, zoomed out below the scale of details. Each case of a table builds
// its own.
struct TZoomedOutCanvas : TChartFixture
{
  TZoomedOutCanvas()
  {
    for (int I = 0; I < 6; ++I) {
      TFlowChartPattern* Top = Build(Root, nullptr, QPointF(100 + 700 * I, 60 + 90 * I));
      for (int J = 0; J < 3; ++J) {
        TFlowChartPattern* Child = Build(Node, Top, QPointF(40 + 700 * I + 260 * J, 600 + 500 * J));
        Top->AttachPattern(Child);
        if (J == 1)
          Child->ContainPattern(Build(Detail, Child));
        if (I == 0 && J == 1)
          Chosen = Child;
      }
    }
    Box()->SetZoom(0.3, QPointF(0, 0));
    Settle();
  }

  // Lets the scene report its changes and the view paint what they asked for.
  void Settle()
  {
    Box()->UpdateContent();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  // What the chart's view shows, painted the way it paints on the screen.
  QImage Shown() const { return Painted(*Box()); }

  // What a plain view of the same scene, at the same scale and scroll
  // position, paints: every item walked and painted afresh.
  QImage Reference() const
  {
    QGraphicsView Plain(Box()->Content());
    Plain.setFrameShape(QFrame::NoFrame);
    Plain.setBackgroundBrush(Qt::NoBrush);
    Plain.viewport()->setAutoFillBackground(false);
    Plain.setRenderHints(Box()->renderHints());
    Plain.setAlignment(Box()->alignment());
    Plain.setTransformationAnchor(QGraphicsView::NoAnchor);
    Plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Plain.setAttribute(Qt::WA_DontShowOnScreen);
    Plain.show();
    Plain.resize(Box()->viewport()->size());
    Plain.setTransform(Box()->transform());
    Plain.horizontalScrollBar()->setValue(Box()->horizontalScrollBar()->value());
    Plain.verticalScrollBar()->setValue(Box()->verticalScrollBar()->value());
    EXPECT_EQ(Plain.viewportTransform(), Box()->viewportTransform());
    return Painted(Plain);
  }

  static QImage Painted(const QGraphicsView& AView)
  {
    QImage Out(AView.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    Out.fill(Qt::transparent);
    AView.viewport()->render(&Out, QPoint(), QRegion(), QWidget::DrawChildren);
    return Out;
  }

  void TestBody() override {}

  using TChartFixture::Box;
  using TChartFixture::Build;
  using TChartFixture::Frame;
  using TChartFixture::Node;
  // A pattern in view, with one it holds.
  TFlowChartPattern* Chosen = nullptr;
};

TEST(FlowChartLowDetail, TheZoomedOutViewShowsWhatItsItemsPaintAtEveryScale)
{
  TZoomedOutCanvas Canvas;
  TFlowChartBox* Box = Canvas.Box();
  // In full detail too, where the view paints the items itself.
  for (const qreal Zoom : {1.0, 0.5, 0.35, 0.2, 0.1, 0.03}) {
    SCOPED_TRACE(Zoom);
    Box->SetZoom(Zoom, QPointF(0, 0));
    Canvas.Settle();
    ASSERT_EQ(Box->ShowsLowDetail(), Zoom < FlowChartDetailScale);
    const QImage Picture = Canvas.Shown();
    EXPECT_TRUE(ShowTheSame(Picture, Canvas.Reference()));
    EXPECT_EQ(Canvas.Shown(), Picture); // painted again from the tiles kept
  }
  Box->SetZoom(FlowChartDetailScale, QPointF(0, 0));
  EXPECT_FALSE(Box->ShowsLowDetail());
}

// Counts the paints a widget receives.
struct TPaintCounter : QObject
{
  explicit TPaintCounter(QWidget* AWidget) { AWidget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    Paints += AEvent->type() == QEvent::Paint;
    return false;
  }
  int Paints = 0;
};

// A change in the content has the view paint itself again, and is on the
// screen then, however much of the content the view kept from before it;
// in full detail as well, where the view paints the items itself.
TEST(FlowChartLowDetail, AChangeReachesTheKeptPicture)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TZoomedOutCanvas&)> Change;
  };
  const TCase Cases[] = {
    {"moving a pattern and what it owns", [](TZoomedOutCanvas& F) { F.Chosen->TranslatePosition(QPointF(-300, 120)); }},
    {"a new pattern",
     [](TZoomedOutCanvas& F) { F.Build(F.Node, nullptr, F.Chosen->AbsolutePosition() + QPointF(260, 40)); }},
    {"a new link",
     [](TZoomedOutCanvas& F) { F.Chosen->AttachPattern(F.Build(F.Node, F.Chosen, QPointF(900, 900))); }},
    {"deleting a pattern", [](TZoomedOutCanvas& F) { delete F.Chosen; }},
    {"hiding a pattern", [](TZoomedOutCanvas& F) { F.Chosen->hide(); }},
    {"selecting a pattern", [](TZoomedOutCanvas& F) { F.Frame->Selection()->Select(F.Chosen); }},
    {"scrolling", [](TZoomedOutCanvas& F) { F.Box()->horizontalScrollBar()->setValue(400); }},
    {"zooming", [](TZoomedOutCanvas& F) { F.Box()->SetZoom(0.25, QPointF(100, 100)); }},
  };
  for (const TCase& Case : Cases) {
    for (const qreal Zoom : {0.3, 0.6}) {
      SCOPED_TRACE(Case.Name);
      SCOPED_TRACE(Zoom);
      TZoomedOutCanvas Canvas;
      Canvas.Box()->SetZoom(Zoom, QPointF(0, 0));
      // The chosen pattern in view at either scale.
      if (Zoom < FlowChartDetailScale)
        Canvas.Box()->verticalScrollBar()->setValue(150);
      else
        Canvas.Box()->centerOn(Canvas.Chosen);
      Canvas.Settle();
      const QImage Before = Canvas.Shown();
      const TPaintCounter Counter(Canvas.Box()->viewport());
      Case.Change(Canvas);
      Canvas.Settle();
      EXPECT_GT(Counter.Paints, 0);
      const QImage After = Canvas.Shown();
      EXPECT_FALSE(ShowTheSame(After, Before));
      EXPECT_TRUE(ShowTheSame(After, Canvas.Reference()));
    }
  }
}

// Panning across a large content keeps a few views' worth of tiles, not all it passed.
TEST(FlowChartLowDetailPicture, TilesFarFromTheViewGo)
{
  QGraphicsScene Scene;
  Scene.addRect(QRectF(0, 0, 100000, 100))->setBrush(Qt::gray);
  TFlowChartLowDetailPicture Picture(Scene);
  QImage View(1024, 256, QImage::Format_ARGB32_Premultiplied);
  QPainter Painter(&View);
  const int Visible = 5 * 2; // a view of 1024 x 256 pixels reaches five columns and two rows of tiles
  for (int Shift = 0; Shift < 60000; Shift += 512) {
    const QTransform Transform(0.3, 0, 0, 0.3, -Shift - 100, -30);
    Picture.Paint(Painter, Transform, View.rect(), 1);
    EXPECT_GE(Picture.TileCount(), Visible);
    EXPECT_LE(Picture.TileCount(), std::max(64, 3 * Visible));
  }
  Picture.Invalidate({QRectF(-10000, -10000, 400000, 40000)});
  EXPECT_EQ(Picture.TileCount(), 0);
}

} // namespace
