#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartUnlinker.h"
#include "flowchart/FlowChartZoomControl.h"

#include "FlowChartFixture.h"

#include <QAction>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A shown canvas in which X is linked to S below it, which X owns, and Y
// beside X to a pattern so far below that the content is taller than the view.
struct TLinkedCanvas
{
  QObject Palette;
  std::unique_ptr<TFlowChartFrame> Frame = std::make_unique<TFlowChartFrame>();
  TFlowChartTemplate* Node;
  TFlowChartPattern* X;
  TFlowChartPattern* S;
  // Points a change remembers for the check after it.
  QList<QPointF> Remembered;

  TLinkedCanvas()
  {
    Frame->resize(640, 480);
    Frame->show();
    Node = Frame->AddTemplate(QStringLiteral("Node"), new TFlowChartContainerPattern(&Palette),
                              &TChartNode::staticMetaObject);
    Node->AddAttachable(Node);
    X = Build(QPointF(40, 40));
    S = Build(QPointF(300, 260), X);
    X->AttachPattern(S);
    Build(QPointF(380, 20))->AttachPattern(Build(QPointF(40, 1200)));
    Box()->UpdateContent();
  }

  TFlowChartBox* Box() const { return Frame->FlowChartBox(); }
  TFlowChartLine* Line(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) const
  {
    return AOwner->GetLinePair(AChild)->Line;
  }

  TFlowChartPattern* Build(const QPointF& AAt, QObject* AOwner = nullptr)
  {
    TFlowChartPattern* P = Frame->BuildPattern(AOwner ? AOwner : Box(), Node, nullptr);
    P->UpdateAbsolutePosition(AAt);
    return P;
  }

  // Lets the view take in what changed; it paints the frame on the way.
  void Settle()
  {
    Box()->UpdateContent();
    QCoreApplication::processEvents();
  }

  QImage Picture() const
  {
    QImage Out(Frame->size(), QImage::Format_ARGB32_Premultiplied);
    Frame->render(&Out);
    return Out;
  }

  // The frame's pixel showing a point of the scene.
  QPoint At(const QPointF& AScenePoint) const { return Box()->mapFromScene(AScenePoint) + Box()->pos(); }

  // The points of a line's straight start, one pixel apart, in the scene.
  static QList<QPointF> StraightStart(const TFlowChartLine* ALine) { return StraightPiece(ALine, 0); }
  // The same for its straight end, into the pattern it leads to.
  static QList<QPointF> StraightEnd(const TFlowChartLine* ALine)
  {
    return StraightPiece(ALine, ALine->PathPoints().size() - 2);
  }
  static QList<QPointF> StraightPiece(const TFlowChartLine* ALine, qsizetype AFirst)
  {
    const QPointF From = ALine->mapToScene(ALine->PathPoints()[AFirst]);
    const QPointF To = ALine->mapToScene(ALine->PathPoints()[AFirst + 1]);
    QList<QPointF> Out;
    const int Steps = static_cast<int>(QLineF(From, To).length());
    for (int I = 2; I < Steps - 2; ++I)
      Out << From + (To - From) * I / Steps;
    return Out;
  }
};

// The brightest grey within a pixel of a point of a picture.
int Brightness(const QImage& APicture, const QPoint& APoint)
{
  int Out = 0;
  for (int Dx = -1; Dx <= 1; ++Dx)
    for (int Dy = -1; Dy <= 1; ++Dy)
      Out = std::max(Out, qGray(APicture.pixel(APoint + QPoint(Dx, Dy))));
  return Out;
}

// How many points of a line's straight start show no line.
int GapsAlong(const TLinkedCanvas& ACanvas, const QImage& APicture, const QList<QPointF>& APoints)
{
  int Out = 0;
  for (const QPointF& P : APoints) {
    const QPoint Pixel = ACanvas.At(P);
    int Brightest = 0;
    for (int Dx = -1; Dx <= 1; ++Dx)
      Brightest = std::max(Brightest, qGray(APicture.pixel(Pixel + QPoint(Dx, 0))));
    Out += Brightest < 100;
  }
  return Out;
}

struct TChangeCase
{
  const char* Name;
  std::function<void(TLinkedCanvas&)> Change;
  // What the changed picture must show.
  std::function<void(TLinkedCanvas&, const QImage&)> Check;
};

// A change of a line is on the screen at the next paint, and what was drawn
// before leaves nothing behind: the picture equals that of a canvas built
// directly in the changed state and painted for the first time.
TEST(FlowChartLineLayer, ALineChangeReachesTheScreenAndLeavesNothingBehind)
{
  // The line runs where it says, and leaves X where X is now.
  auto LineShows = [](TLinkedCanvas& C, const QImage& APicture) {
    const QList<QPointF> Points = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
    ASSERT_GT(Points.size(), 5);
    EXPECT_EQ(GapsAlong(C, APicture, Points), 0);
    const QPointF Leaving = C.X->GetLineAnchor(TFlowChartPatternAnchorKind::BottomAnchor) + QPointF(0, 5);
    EXPECT_GT(Brightness(APicture, C.At(Leaving)), 200);
  };
  const TChangeCase Cases[] = {
    {"moving the attached pattern", [](TLinkedCanvas& C) { C.S->UpdateAbsolutePosition(QPointF(0, 330)); },
     LineShows},
    {"moving the owner and so the pattern it owns",
     [](TLinkedCanvas& C) { C.X->UpdateAbsolutePosition(QPointF(90, 20)); }, LineShows},
    {"dotting the line", [](TLinkedCanvas& C) { C.Line(C.X, C.S)->SetDash(Qt::DotLine); },
     [](TLinkedCanvas& C, const QImage& APicture) {
       const QList<QPointF> Points = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
       const int Gaps = GapsAlong(C, APicture, Points);
       EXPECT_GT(Gaps, 0);
       EXPECT_LT(Gaps, Points.size());
     }},
    {"recolouring the line",
     [](TLinkedCanvas& C) { C.Line(C.X, C.S)->UpdateLine(C.X, C.S, 0xFFFF8000); },
     [](TLinkedCanvas& C, const QImage& APicture) {
       const QList<QPointF> Points = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
       const QRgb Middle = APicture.pixel(C.At(Points[Points.size() / 2]));
       EXPECT_GT(qRed(Middle), 200);
       EXPECT_LT(qBlue(Middle), 80);
     }},
    {"removing the link",
     [](TLinkedCanvas& C) {
       C.Remembered = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
       C.X->RemoveAttached(C.S);
     },
     [](TLinkedCanvas& C, const QImage& APicture) {
       EXPECT_EQ(GapsAlong(C, APicture, C.Remembered), C.Remembered.size());
     }},
    {"unlinking from the unlinker, which hides the line until its handler has returned",
     [](TLinkedCanvas& C) {
       C.Remembered = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
       C.Line(C.X, C.S)->UnlinkerMouseUp(Qt::RightButton);
     },
     [](TLinkedCanvas& C, const QImage& APicture) {
       EXPECT_EQ(GapsAlong(C, APicture, C.Remembered), C.Remembered.size());
     }},
    {"hiding the line",
     [](TLinkedCanvas& C) {
       C.Remembered = TLinkedCanvas::StraightStart(C.Line(C.X, C.S));
       C.Line(C.X, C.S)->hide();
     },
     [](TLinkedCanvas& C, const QImage& APicture) {
       EXPECT_EQ(GapsAlong(C, APicture, C.Remembered), C.Remembered.size());
     }},
    {"adding a link",
     [](TLinkedCanvas& C) { C.X->AttachPattern(C.Build(QPointF(40, 330))); },
     [](TLinkedCanvas& C, const QImage& APicture) {
       const QList<QPointF> Points = TLinkedCanvas::StraightStart(C.Line(C.X, C.X->Attached().last()));
       EXPECT_EQ(GapsAlong(C, APicture, Points), 0);
     }},
    {"scrolling", [](TLinkedCanvas& C) { C.Box()->verticalScrollBar()->setValue(90); }, LineShows},
    {"moving, then scrolling the line partly out of view",
     [](TLinkedCanvas& C) {
       C.S->UpdateAbsolutePosition(QPointF(200, 420));
       C.Settle();
       C.Box()->verticalScrollBar()->setValue(150);
     },
     [](TLinkedCanvas& C, const QImage& APicture) {
       const QPointF P5 = C.Line(C.X, C.S)->mapToScene(C.Line(C.X, C.S)->PathPoints()[5]);
       EXPECT_GT(Brightness(APicture, C.At(P5 - QPointF(0, 4))), 200);
     }},
  };
  for (const TChangeCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TLinkedCanvas Shown;
    Shown.Settle();
    const QImage Before = Shown.Picture();
    Case.Change(Shown);
    Shown.Settle();
    const QImage After = Shown.Picture();
    TLinkedCanvas Fresh; // first painted after the change
    Case.Change(Fresh);
    Fresh.Settle();
    EXPECT_NE(After, Before);
    EXPECT_EQ(After, Fresh.Picture());
    Case.Check(Shown, After);
  }
}

// A line hidden and shown again is drawn again; being taken into the scene
// changes no line's visibility.
TEST(FlowChartLineLayer, AHiddenLineShownAgainIsDrawn)
{
  TLinkedCanvas Shown;
  Shown.Settle();
  const QImage Before = Shown.Picture();
  TFlowChartLine* Line = Shown.Line(Shown.X, Shown.S);
  const QList<QPointF> Points = TLinkedCanvas::StraightStart(Line);
  Line->hide();
  Shown.Settle();
  EXPECT_EQ(GapsAlong(Shown, Shown.Picture(), Points), Points.size());
  Line->show();
  Shown.Settle();
  EXPECT_EQ(Shown.Picture(), Before);
}

// Lines that go, from the middle of those drawn and in any order, leave the
// others drawn; the layer closes up the gaps they leave on the way.
TEST(FlowChartLineLayer, LinesGoingInAnyOrderLeaveTheOthersDrawn)
{
  TLinkedCanvas Canvas;
  Canvas.Frame->resize(1600, 1000);
  QList<TFlowChartPattern*> Children;
  for (int I = 0; I < 6; ++I) {
    Children << Canvas.Build(QPointF(20 + I * 250, 640));
    Canvas.X->AttachPattern(Children.last());
  }
  QList<QList<QPointF>> Ends;
  for (TFlowChartPattern* Child : Children)
    Ends << TLinkedCanvas::StraightEnd(Canvas.Line(Canvas.X, Child));
  QSet<int> Gone;
  for (int Going : {2, 4, 3, 0, 5}) {
    delete Children[Going];
    Gone << Going;
    Canvas.Settle();
    const QImage Picture = Canvas.Picture();
    for (int I = 0; I < Children.size(); ++I) {
      SCOPED_TRACE(testing::Message() << "after child " << Going << " went, line to child " << I);
      ASSERT_GT(Ends[I].size(), 5);
      // Another line may cross where a line went.
      if (Gone.contains(I))
        EXPECT_GT(GapsAlong(Canvas, Picture, Ends[I]), Ends[I].size() * 3 / 4);
      else
        EXPECT_EQ(GapsAlong(Canvas, Picture, Ends[I]), 0);
    }
    EXPECT_EQ(GapsAlong(Canvas, Picture, TLinkedCanvas::StraightStart(Canvas.Line(Canvas.X, Canvas.S))), 0);
  }
}

// The lines are drawn by one item spanning the chart; the unlinker on a line
// still takes the mouse, at any zoom.
TEST(FlowChartLineLayer, TheUnlinkerStillTakesTheMouse)
{
  for (const qreal Zoom : {2.0, 1.0, 0.5}) {
    SCOPED_TRACE(Zoom);
    TLinkedCanvas Canvas;
    // Zoomed in, the unlinker would lie under the overview map.
    Canvas.Frame->ZoomControl()->OverviewAction()->setChecked(false);
    Canvas.Box()->SetZoom(Zoom, QPointF(0, 0));
    Canvas.Settle();
    const TFlowChartUnlinker* Unlinker = Canvas.Line(Canvas.X, Canvas.S)->Unlinker();
    const QPoint Centre = Canvas.Box()->mapFromScene(Unlinker->mapToScene(Unlinker->boundingRect().center()));
    QTest::mouseMove(Canvas.Box()->viewport(), Centre);
    EXPECT_EQ(Unlinker->FillColor(), TFlowChartUnlinker::HoverColor);
    QTest::mouseClick(Canvas.Box()->viewport(), Qt::RightButton, {}, Centre);
    EXPECT_FALSE(Canvas.X->IsAttached(Canvas.S));
  }
}

} // namespace

// Emptying a painted chart takes the line layer with it: the lines of the
// next chart are drawn all the same.
TEST(FlowChartLineLayer, LinesOfAChartDrawnAfterAPaintedOneWasEmptiedShow)
{
  TLinkedCanvas Canvas;
  Canvas.Settle();
  Canvas.Frame->Clear();
  EXPECT_TRUE(Canvas.Box()->Content()->items().isEmpty());
  Canvas.X = Canvas.Build(QPointF(40, 40));
  Canvas.S = Canvas.Build(QPointF(300, 260), Canvas.X);
  Canvas.X->AttachPattern(Canvas.S);
  Canvas.Settle();
  const QList<QPointF> Points = TLinkedCanvas::StraightStart(Canvas.Line(Canvas.X, Canvas.S));
  ASSERT_GT(Points.size(), 5);
  EXPECT_EQ(GapsAlong(Canvas, Canvas.Picture(), Points), 0);
}

// The content's extent is the one Qt's scene gives, found without its sort,
// at once after each change and once the view took the change in. (Qt's own
// box of an item's children is not renewed when a child is deleted, so it
// cannot stand in for the children's boxes.)
TEST(FlowChartLineLayer, ItemsBoundsIsTheScenesItemsBoundingRect)
{
  TLinkedCanvas Canvas;
  // The last part of the last part ... of X.
  const auto DeepPart = [](TLinkedCanvas& C) {
    QGraphicsItem* Part = C.X;
    while (!Part->childItems().isEmpty())
      Part = Part->childItems().last();
    return Part;
  };
  QGraphicsRectItem* Added = nullptr;
  struct TChange
  {
    const char* Name;
    std::function<void(TLinkedCanvas&)> Apply;
  };
  const TChange Changes[] = {
    {"as built", [](TLinkedCanvas&) {}},
    {"a pattern moved", [](TLinkedCanvas& C) { C.S->UpdateAbsolutePosition(QPointF(2000, 900)); }},
    {"a part moved out past everything", [&](TLinkedCanvas& C) { DeepPart(C)->setPos(-700, 3000); }},
    {"the part hidden", [&](TLinkedCanvas& C) { DeepPart(C)->hide(); }},
    {"the part back", [&](TLinkedCanvas& C) { DeepPart(C)->setPos(0, 0); }},
    {"a pattern grown", [](TLinkedCanvas& C) { C.X->SetSize(QSizeF(3000, 40)); }},
    {"an item added to a part",
     [&](TLinkedCanvas& C) {
       Added = new QGraphicsRectItem(QRectF(0, 0, 10, 10), C.X->childItems().last());
       Added->setPos(-900, -50);
     }},
    {"that item deleted", [&](TLinkedCanvas&) { delete Added; }},
    {"a pattern selected", [](TLinkedCanvas& C) { C.Frame->Selection()->Select(C.X); }},
    {"everything emptied", [](TLinkedCanvas& C) { C.Frame->Clear(); }},
  };
  for (const TChange& Change : Changes) {
    SCOPED_TRACE(Change.Name);
    Change.Apply(Canvas);
    EXPECT_EQ(Canvas.Box()->ItemsBounds(), Canvas.Box()->Content()->itemsBoundingRect());
    Canvas.Settle();
    EXPECT_EQ(Canvas.Box()->ItemsBounds(), Canvas.Box()->Content()->itemsBoundingRect());
  }
  EXPECT_TRUE(Canvas.Box()->ItemsBounds().isNull());
}

// A line that moves (and with it its place in the scene) has the scene report
// where it was and where it is, not the whole scene: the view would paint all
// of itself again, and the zoomed-out view and the overview would drop what
// they keep.
TEST(FlowChartLineLayer, AMovingLineHasTheSceneReportOnlyWhereItWasAndIs)
{
  // Outlives the canvas, whose end reports changes too.
  QList<QRectF> Reported;
  TLinkedCanvas Canvas;
  Canvas.Settle();
  QObject::connect(Canvas.Box()->Content(), &QGraphicsScene::changed,
                   [&Reported](const QList<QRectF>& AAreas) { Reported += AAreas; });
  struct TCase
  {
    const char* Name;
    QPointF Place;
    bool LineMoves;
  };
  const TCase Cases[] = {
    {"the line's end moves", {340, 300}, false},
    {"the line moves left", {0, 280}, true},
    {"the line moves back", {500, 90}, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QPointF LineAt = Canvas.Line(Canvas.X, Canvas.S)->pos();
    Reported.clear();
    Canvas.S->UpdateAbsolutePosition(Case.Place);
    Canvas.Settle();
    EXPECT_FALSE(Reported.isEmpty());
    const QRectF Whole = Canvas.Box()->Content()->sceneRect();
    for (const QRectF& Area : Reported)
      EXPECT_FALSE(Area.contains(Whole)) << Area.width() << " x " << Area.height();
    EXPECT_EQ(Canvas.Line(Canvas.X, Canvas.S)->pos() != LineAt, Case.LineMoves);
  }
}
