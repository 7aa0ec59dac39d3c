/*
 * Drives the canvas through Qt events and checks zooming, panning, dropping and the overview map.
 * FlowChartZoom starts its tests on a content much larger than the view and scrolled away from its
 * corner, which leaves room to move both ways. Points are converted between view pixels and
 * content units, and bounds are loosened where scrolling rounds to whole pixels. The overview
 * redraws itself after a delay, so its tests either call UpdatePicture() for a picture at once or
 * wait 450 ms for it. The last test paints single parts without a canvas.
 */
#include "flowchart/FlowChartButton.h"
#include "flowchart/FlowChartCheckBox.h"
#include "flowchart/FlowChartDetail.h"
#include "flowchart/FlowChartDragData.h"
#include "flowchart/FlowChartImage.h"
#include "flowchart/FlowChartLabel.h"
#include "flowchart/FlowChartOverview.h"
#include "flowchart/FlowChartZoomControl.h"

#include "FlowChartFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A canvas whose content reaches far beyond the view, scrolled into its middle.
class FlowChartZoom : public TChartFixture
{
protected:
  FlowChartZoom()
  {
    // One pattern far out stretches the content. UpdateContent() comes before ScrollTo(), so that
    // the scroll range already covers the place to go to.
    Build(Node, nullptr, QPointF(4000, 3000));
    Box()->UpdateContent();
    Frame->ScrollTo(QPointF(1500, 1000));
  }

  QPointF ContentUnder(const QPointF& AViewPoint) const { return Frame->ContentPointAt(AViewPoint); }
  QPoint ViewPointOf(const QPointF& AContentPoint) const { return Box()->mapFromScene(AContentPoint); }

  void Wheel(const QPointF& AAt, int ADelta, Qt::KeyboardModifiers AModifiers)
  {
    // ADelta is the vertical angle delta, 120 for one notch of a common wheel and negative for
    // turning it towards the user. sendEvent() delivers at once, so callers can check right after
    // it.
    QWheelEvent Event(AAt, Box()->viewport()->mapToGlobal(AAt), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      AModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Box()->viewport(), &Event);
  }

  // A drag of ASource through the view to AAt and its drop there, as the mouse makes it.
  void DragAndDrop(TFlowChartPattern* ASource, const QPoint& AAt)
  {
    // The events only point to the data, so it has to live until the drop is handled. No QDrag
    // runs here that would own it, hence the delete by hand at the end.
    auto* Data = new TFlowChartDragData(ASource);
    QDragEnterEvent Enter(AAt, Qt::MoveAction | Qt::LinkAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box()->viewport(), &Enter);
    QDragMoveEvent Move(AAt, Qt::MoveAction | Qt::LinkAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box()->viewport(), &Move);
    QDropEvent Drop(AAt, Qt::MoveAction | Qt::LinkAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box()->viewport(), &Drop);
    Data->EndDrag();
    delete Data;
  }
};

TEST_F(FlowChartZoom, ZoomKeepsTheContentPointUnderThePointer)
{
  struct TCase
  {
    qreal From, To;
    QPointF Pointer;
  };
  const TCase Cases[] = {
    {1, 2, {100, 80}}, {1, 0.5, {600, 400}}, {0.5, 4, {10, 450}}, {2, 0.5, {320, 240}}, {0.33, 1, {0, 0}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.From << " -> " << Case.To << " at " << Case.Pointer.x() << ","
                                    << Case.Pointer.y());
    Box()->SetZoom(Case.From, Case.Pointer);
    // Read only after the first zoom, whose own rounding must not count against the second.
    const QPointF Under = ContentUnder(Case.Pointer);
    Box()->SetZoom(Case.To, Case.Pointer);
    // The bound below is one view pixel in content units, 1 / To: 0.25 at zoom 4, but 2 at zoom
    // 0.5.
    EXPECT_DOUBLE_EQ(Box()->Zoom(), Case.To);
    // Scrolling goes by whole pixels of the view.
    EXPECT_LE(QLineF(ContentUnder(Case.Pointer), Under).length(), 1 / Case.To);
  }
}

TEST_F(FlowChartZoom, CtrlWheelZoomsAroundThePointerAndAPlainWheelScrolls)
{
  const QPointF Pointer(200, 150);
  const QPointF Under = ContentUnder(Pointer);
  // One notch multiplies the zoom by 1.2. The two notches back divide by 1.2 twice: 1.2 / 1.44 = 1
  // / 1.2, about 0.83.
  Wheel(Pointer, 120, Qt::ControlModifier);
  EXPECT_NEAR(Box()->Zoom(), 1.2, 1e-9);
  EXPECT_LE(QLineF(ContentUnder(Pointer), Under).length(), 1);
  Wheel(Pointer, -240, Qt::ControlModifier);
  EXPECT_NEAR(Box()->Zoom(), 1 / 1.2, 1e-9);

  const int Top = Box()->verticalScrollBar()->value();
  Wheel(Pointer, -120, Qt::NoModifier);
  EXPECT_NEAR(Box()->Zoom(), 1 / 1.2, 1e-9);
  EXPECT_GT(Box()->verticalScrollBar()->value(), Top);
}

TEST_F(FlowChartZoom, StepsFitAndLimits)
{
  Box()->SetZoom(1);
  // The steps are not one constant factor: up from 1 is 1.25, and down twice is 1 and then 0.9.
  Box()->ZoomIn();
  EXPECT_DOUBLE_EQ(Box()->Zoom(), 1.25);
  Box()->ZoomOut();
  Box()->ZoomOut();
  EXPECT_DOUBLE_EQ(Box()->Zoom(), 0.9);
  // Values out of range end at the nearer limit, and a further step at the limit changes nothing.
  Box()->SetZoom(1000);
  EXPECT_DOUBLE_EQ(Box()->Zoom(), TFlowChartBox::MaxZoom);
  Box()->ZoomIn();
  EXPECT_DOUBLE_EQ(Box()->Zoom(), TFlowChartBox::MaxZoom);
  Box()->SetZoom(0);
  EXPECT_DOUBLE_EQ(Box()->Zoom(), TFlowChartBox::MinZoom);

  // Together with the pattern at (4000, 3000) this one spreads the content over more than 4000 x
  // 3000, so a frame of 640 x 480 needs a zoom of about 0.15.
  Build(Node, nullptr, QPointF(10, 20));
  Box()->FitContent();
  EXPECT_LT(Box()->Zoom(), 0.2);
  EXPECT_TRUE(Box()->VisibleContent().contains(Box()->Content()->itemsBoundingRect()));

  // A small content is not blown up beyond its actual size.
  Frame->Clear();
  Build(Node, nullptr, QPointF(50, 60));
  Box()->FitContent();
  EXPECT_DOUBLE_EQ(Box()->Zoom(), 1);
  EXPECT_TRUE(Box()->VisibleContent().contains(Box()->Content()->itemsBoundingRect()));
}

TEST_F(FlowChartZoom, ATemplateDroppedAtAnyZoomLandsUnderThePointer)
{
  // Says yes to each creation it is asked about, so that only the place of the drop is left to
  // test.
  RootPattern->OnCanCreate = [](TFlowChartPattern*, TFlowChartPattern*, bool& AAllowed, QObject*&) {
    AAllowed = true;
  };
  for (const qreal Zoom : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(Zoom);
    Box()->SetZoom(Zoom);
    const QPoint Pointer(100, 50);
    // Read before the drop, which may change the content and its scrolling. At zoom 0.5 the
    // pointer (100, 50) lies (200, 100) content units from the view's corner, at zoom 2 only (50,
    // 25).
    const QPointF Expected = ContentUnder(Pointer);
    EXPECT_EQ(Expected, Frame->GetScrollOffset() + QPointF(Pointer) / Zoom);
    const int Before = Box()->findChildren<TFlowChartPattern*>(Qt::FindDirectChildrenOnly).size();
    DragAndDrop(RootPattern, Pointer);
    // Direct children only, so patterns nested deeper do not count. Qt appends a new child at the
    // end of the list, which makes last() the dropped one.
    const QList<TFlowChartPattern*> Patterns = Box()->findChildren<TFlowChartPattern*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(Patterns.size(), Before + 1);
    EXPECT_EQ(Patterns.last()->AbsolutePosition(), Expected);
  }
}

TEST_F(FlowChartZoom, APatternDraggedOntoAnotherLinksAtAnyZoom)
{
  for (const qreal Zoom : {0.5, 2.0}) {
    SCOPED_TRACE(Zoom);
    Box()->SetZoom(Zoom);
    const QPointF Corner = Frame->GetScrollOffset();
    TFlowChartPattern* T = Build(Node, nullptr, Corner + QPointF(40, 40));
    // Dividing by the zoom keeps S at view pixel (40, 200): it lies (80, 400) content units from
    // the corner at zoom 0.5 and (20, 100) at zoom 2. T's offset is in content units and is not
    // scaled.
    TFlowChartPattern* S = Build(Node, nullptr, Corner + QPointF(40, 200) / Zoom);
    const QPoint OverT = ViewPointOf(T->mapToScene(T->boundingRect().center()));
    EXPECT_EQ(Box()->DropTargetAt(OverT), T);
    EXPECT_EQ(Box()->DropTargetAt(ViewPointOf(S->mapToScene(QPointF(5, 5)))), S);
    DragAndDrop(S, OverT);
    EXPECT_TRUE(T->IsAttached(S));
  }
}

TEST_F(FlowChartZoom, TheMiddleButtonOrSpaceWithTheLeftButtonPans)
{
  Box()->SetZoom(2);
  QScrollBar* H = Box()->horizontalScrollBar();
  QScrollBar* V = Box()->verticalScrollBar();
  QWidget* View = Box()->viewport();

  // The scroll bars count view pixels, so the zoom of 2 does not enter the sums: dragging from
  // (300, 300) to (250, 280) adds 50 and 20, and the content follows the pointer.
  const QPoint Start(H->value(), V->value());
  QTest::mousePress(View, Qt::MiddleButton, {}, QPoint(300, 300));
  QTest::mouseMove(View, QPoint(250, 280));
  QTest::mouseRelease(View, Qt::MiddleButton, {}, QPoint(250, 280));
  EXPECT_EQ(QPoint(H->value(), V->value()), Start + QPoint(50, 20));
  EXPECT_FALSE(Box()->IsPanning());

  // Without Space a left drag over the empty canvas does not pan.
  QTest::mousePress(View, Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(View, QPoint(200, 200));
  QTest::mouseRelease(View, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_EQ(QPoint(H->value(), V->value()), Start + QPoint(50, 20));

  Box()->setFocus();
  // Keys go to the box, mouse events to its viewport. Space has to be down before the button is
  // pressed. Dragging by (10, 30) takes that much off the earlier offset: 50 - 10 = 40 and 20 - 30
  // = -10.
  QTest::keyPress(Box(), Qt::Key_Space);
  QTest::mousePress(View, Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_TRUE(Box()->IsPanning());
  QTest::mouseMove(View, QPoint(310, 330));
  QTest::mouseRelease(View, Qt::LeftButton, {}, QPoint(310, 330));
  QTest::keyRelease(Box(), Qt::Key_Space);
  EXPECT_EQ(QPoint(H->value(), V->value()), Start + QPoint(40, -10));
}

TEST_F(FlowChartZoom, TheZoomControlShowsAndSetsTheZoom)
{
  TFlowChartZoomControl* Control = Frame->ZoomControl();
  Box()->SetZoom(0.5);
  EXPECT_EQ(Control->Levels()->currentText(), QStringLiteral("50%"));
  Control->ZoomInAction()->trigger();
  EXPECT_EQ(Control->Levels()->currentText(), QStringLiteral("67%"));
  Control->ActualSizeAction()->trigger();
  EXPECT_DOUBLE_EQ(Box()->Zoom(), 1);

  struct TCase
  {
    const char* Typed;
    qreal Zoom;
    const char* Shown;
  };
  // The order of the rows matters, because a text that gives no usable zoom leaves the previous
  // one: "abc" keeps 0.125 and "0" keeps 4, unlike SetZoom(0), which goes to the lower limit.
  // "9000" is cut to 4. The list shows whole percents, so 0.125 reads "13%" while the zoom itself
  // is not rounded.
  const TCase Cases[] = {{"150", 1.5, "150%"}, {" 80 % ", 0.8, "80%"}, {"12.5%", 0.125, "13%"},
                         {"abc", 0.125, "13%"},  {"9000", 4, "400%"}, {"0", 4, "400%"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    Control->Levels()->lineEdit()->setText(QString::fromLatin1(Case.Typed));
    // setText() does not emit editingFinished, the signal of Enter or of leaving the field, so the
    // test emits it.
    emit Control->Levels()->lineEdit()->editingFinished();
    EXPECT_DOUBLE_EQ(Box()->Zoom(), Case.Zoom);
    EXPECT_EQ(Control->Levels()->currentText(), QString::fromLatin1(Case.Shown));
  }
}

TEST_F(FlowChartZoom, TheOverviewFramesTheVisibleContentAndMovesTheViewToAClick)
{
  TFlowChartOverview* Map = Frame->Overview();
  ASSERT_TRUE(Map->isVisible());
  Map->UpdatePicture();
  EXPECT_TRUE(Map->MappedContent().contains(Box()->Content()->itemsBoundingRect()));

  // A click falls on a whole map pixel, so the view centres on the content under the rounded point
  // and not quite on (3000, 2000). The bound against the clicked pixel can therefore be tight,
  // while the one against the wanted point allows a map pixel.
  const QPoint Click = Map->MapFromContent(QPointF(3000, 2000)).toPoint();
  QTest::mouseClick(Map, Qt::LeftButton, {}, Click);
  const QPointF Centre = Box()->VisibleContent().center();
  // One pixel of the map spans many of the content.
  const qreal Pixel = Map->MapToContent(QPointF(1, 0)).x() - Map->MapToContent(QPointF(0, 0)).x();
  EXPECT_LE(QLineF(Centre, Map->MapToContent(Click)).length(), 2);
  EXPECT_LE(QLineF(Centre, QPointF(3000, 2000)).length(), Pixel);

  QTest::mousePress(Map, Qt::LeftButton, {}, Click);
  QTest::mouseMove(Map, Click - QPoint(20, 10));
  QTest::mouseRelease(Map, Qt::LeftButton, {}, Click - QPoint(20, 10));
  EXPECT_LE(QLineF(Box()->VisibleContent().center(), Map->MapToContent(Click - QPoint(20, 10))).length(), 2);

  Frame->ZoomControl()->OverviewAction()->setChecked(false);
  EXPECT_FALSE(Map->isVisible());
}

// The overview's picture, drawn in one pass over the items, is pixel for
// pixel the scene rendered by Qt, whichever side of the picture is longer.
TEST_F(FlowChartZoom, TheOverviewsPictureIsTheSceneRenderedByQt)
{
  TFlowChartPattern* Top = Build(Node, nullptr, QPointF(100, 80));
  // The patterns zigzag over five rows, from x = 300 to 300 + 11 * 317 = 3787, so the lines from
  // the first one run at many slopes.
  for (int I = 0; I < 12; ++I)
    Top->AttachPattern(Build(Node, nullptr, QPointF(300 + I * 317, 200 + (I % 5) * 553)));
  Box()->UpdateContent();
  const QRectF Content = Box()->ItemsBounds();
  // Wider than tall, taller than wide (the content stretched), and small.
  const QSizeF Areas[] = {{212, 60}, {90, 150}, {220, 150}, {37, 23}, {30, 140}};
  for (const QSizeF& Area : Areas) {
    // The smaller ratio fits the content into the area with its proportions kept. The fractional
    // corner of the target brings rounding to pixels into the comparison, and the 9 extra pixels
    // of the picture leave room for it.
    const qreal Scale = std::min(Area.width() / Content.width(), Area.height() / Content.height());
    const QRectF Target(QPointF(4.3, 3.7), Content.size() * Scale);
    QImage Whole(Area.toSize() + QSize(9, 9), QImage::Format_ARGB32_Premultiplied);
    Whole.fill(Qt::transparent);
    const QImage Empty = Whole;
    QImage Drawn = Whole;
    {
      // The painter lives in a block of its own, so that it has finished before the picture is
      // compared.
      QPainter Painter(&Whole);
      Box()->Content()->render(&Painter, Target, Content, Qt::KeepAspectRatio);
    }
    {
      QPainter Painter(&Drawn);
      TFlowChartOverview::RenderContent(Painter, *Box()->Content(), Target, Content);
    }
    // Without this check two blank pictures would pass as equal.
    EXPECT_NE(Whole, Empty) << Area.width() << " x " << Area.height();
    EXPECT_EQ(Drawn, Whole) << Area.width() << " x " << Area.height();
  }
}

// A moment after a change the overview draws again only the part of its
// picture the change touched (a probe far from it is not painted again), and
// shows what a drawing of the whole shows. A change of the content's bounds
// has it draw the whole, and so does an item leaving the scene: the scene
// then reports the whole scene changed.
TEST_F(FlowChartZoom, TheOverviewDrawsAgainOnlyWhereTheContentChanged)
{
  struct TProbe : QGraphicsRectItem
  {
    using QGraphicsRectItem::QGraphicsRectItem;
    int Paints = 0; // into the map's picture, not onto the view
    void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override
    {
      Paints += AWidget == nullptr;
      QGraphicsRectItem::paint(APainter, AOption, AWidget);
    }
  };
  struct TCase
  {
    const char* Name;
    // Gets the patterns in the order they were built; the first is the one the others are attached
    // to.
    std::function<void(std::vector<TFlowChartPattern*>&)> Change;
    bool Whole;
  };
  const TCase Cases[] = {
    {"a pattern moved inside the content",
     [](auto& P) { P[3]->UpdateAbsolutePosition(QPointF(1300, 1500)); }, false},
    // Hiding asks for no content update of its own.
    {"a pattern hidden",
     [this](auto& P) {
       P[5]->setVisible(false);
       Box()->RequestContentUpdate();
     },
     false},
    {"a pattern destroyed", [](auto& P) { delete P[7]; }, true},
    {"a pattern moved beyond the content",
     [](auto& P) { P[2]->UpdateAbsolutePosition(QPointF(9000, 200)); }, true},
  };
  TFlowChartOverview* Map = Frame->Overview();
  ASSERT_TRUE(Map->isVisible());
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Built anew for each case, since the changes move, hide or destroy patterns for good.
    Frame->Clear();
    std::vector<TFlowChartPattern*> Patterns{Build(Node, nullptr, QPointF(100, 80))};
    for (int I = 0; I < 10; ++I) {
      Patterns.push_back(Build(Node, nullptr, QPointF(300 + I * 317, 200 + (I % 5) * 553)));
      Patterns.front()->AttachPattern(Patterns.back());
    }
    auto* Probe = new TProbe(0, 0, 100, 60);
    // Inside the lines' area, away from every change but the last two.
    Probe->setPos(2650, 2150);
    Probe->setBrush(Qt::yellow);
    Box()->Content()->addItem(Probe);
    Box()->RequestContentUpdate();
    QTest::qWait(450);
    // Shows that drawing the whole map does paint the probe; otherwise a count of 0 after the
    // change would prove nothing.
    ASSERT_GT(Probe->Paints, 0);
    Probe->Paints = 0;
    Case.Change(Patterns);
    QTest::qWait(450);
    EXPECT_EQ(Probe->Paints > 0, Case.Whole);
    // Taken before UpdatePicture() draws the whole again, so that a part left stale shows as a
    // difference.
    const QImage Refreshed = Map->Picture().toImage();
    Map->UpdatePicture();
    EXPECT_EQ(Refreshed, Map->Picture().toImage());
    delete Probe;
  }
}

// A chart drawn piece by piece, letting events through for its progress,
// has its content measured and its overview pictured once, when whole.
TEST_F(FlowChartZoom, HeldContentUpdatesWaitForTheLastRelease)
{
  TFlowChartOverview* Map = Frame->Overview();
  ASSERT_TRUE(Map->isVisible());
  Map->UpdatePicture();
  int Updates = 0;
  QObject::connect(Box(), &TFlowChartBox::ContentUpdated, Box(), [&Updates] { ++Updates; });
  const QPointF Far(9000, 7000);
  // Holds nest: two of them need two releases, and building or repainting in between must not
  // bring an update.
  Box()->HoldContentUpdates();
  Box()->HoldContentUpdates();
  Build(Node, nullptr, Far);
  Frame->Repaint();
  // Past the overview's delay, events let through.
  QTest::qWait(450);
  EXPECT_EQ(Updates, 0);
  EXPECT_FALSE(Map->MappedContent().contains(Far));
  // One hold is still left, so nothing may happen yet. The next release lets through a single
  // update for everything built meanwhile.
  Box()->ReleaseContentUpdates();
  QTest::qWait(450);
  EXPECT_EQ(Updates, 0);
  Box()->ReleaseContentUpdates();
  QTest::qWait(450);
  EXPECT_EQ(Updates, 1);
  EXPECT_TRUE(Box()->Content()->sceneRect().contains(Far));
  EXPECT_TRUE(Map->MappedContent().contains(Far));
}

// An emptied chart leaves nothing behind in the overview.
TEST_F(FlowChartZoom, TheOverviewFollowsAClear)
{
  TFlowChartOverview* Map = Frame->Overview();
  ASSERT_TRUE(Map->isVisible());
  // Nothing of the building is left waiting.
  QTest::qWait(450);
  // The far pattern has to be on the map first, or its absence after Clear() would prove nothing.
  ASSERT_TRUE(Map->MappedContent().contains(QPointF(4000, 3000)));
  Frame->Clear();
  QTest::qWait(450);
  EXPECT_FALSE(Map->MappedContent().contains(QPointF(4000, 3000)));
}

// Becoming active or inactive with the window reaches none of the items:
// the scene would otherwise sort and visit them all each time.
TEST_F(FlowChartZoom, WindowActivationDoesNotVisitTheItems)
{
  struct TProbe : QGraphicsRectItem
  {
    int Seen = 0;
    // A graphics scene passes events on to its items through sceneEvent(), so an activation that
    // reached them would be counted here.
    bool sceneEvent(QEvent* AEvent) override
    {
      if (AEvent->type() == QEvent::WindowActivate || AEvent->type() == QEvent::WindowDeactivate)
        ++Seen;
      return QGraphicsRectItem::sceneEvent(AEvent);
    }
  };
  auto* Probe = new TProbe;
  Probe->setRect(0, 0, 10, 10);
  Box()->Content()->addItem(Probe);
  Frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame->window()));
  // Sent to the viewport, from where a QGraphicsView passes activation on to its scene. The row
  // ends with a deactivation, and the scene must count as active even then.
  for (const QEvent::Type Type :
       {QEvent::WindowDeactivate, QEvent::WindowActivate, QEvent::WindowActivate, QEvent::WindowDeactivate}) {
    QEvent Event(Type);
    QCoreApplication::sendEvent(Box()->viewport(), &Event);
  }
  EXPECT_EQ(Probe->Seen, 0);
  EXPECT_TRUE(Box()->Content()->isActive());
}

TEST_F(FlowChartZoom, TheOverviewTakesAtMostAFifthOfTheCanvasInItsLowerRightCorner)
{
  TFlowChartOverview* Map = Frame->Overview();
  struct TCase
  {
    QSize Frame;
    // A fifth of the frame, but no more than 220 x 150: 640 x 480 gives 128 x 96, while 1600 x
    // 1000 would give 320 x 200 and is cut.
    QSize Largest;
  } Cases[] = {
    {{640, 480}, {128, 96}},
    {{1600, 1000}, {220, 150}},
    {{2400, 1600}, {220, 150}},
    {{300, 200}, {60, 40}},
  };
  for (const TCase& Case : Cases) {
    Frame->resize(Case.Frame);
    Map->UpdatePicture();
    const QRect Shown = Map->geometry();
    SCOPED_TRACE(testing::Message() << Case.Frame.width() << " x " << Case.Frame.height() << ": " << Shown.width()
                                    << " x " << Shown.height());
    EXPECT_LE(Shown.width(), Case.Largest.width());
    EXPECT_LE(Shown.height(), Case.Largest.height());
    // As large as the content's proportions allow.
    EXPECT_TRUE(Shown.width() == Case.Largest.width() || Shown.height() == Case.Largest.height());
    const QRectF Content = Map->MappedContent();
    // The map is 8 pixels larger than its picture in each direction, so these come off before the
    // proportions are compared. The tolerance makes up for whole pixels.
    EXPECT_NEAR(qreal(Shown.width() - 8) / (Shown.height() - 8), Content.width() / Content.height(), 0.1);
    // QRect::bottomRight() is the last pixel inside the rectangle, so 25 here means a gap of 24
    // pixels to the frame's edge.
    EXPECT_EQ(Shown.bottomRight(), QPoint(Case.Frame.width() - 25, Case.Frame.height() - 25));
  }

  // A tall chart gives a narrow map, though not too narrow to hit.
  Build(Node, nullptr, QPointF(0, 40000));
  Box()->UpdateContent();
  Map->UpdatePicture();
  // The frame is still 300 x 200 from the last row, and 200 / 5 = 40. By proportion the picture
  // would be only 3 or 4 pixels wide, so the least width applies.
  EXPECT_EQ(Map->height(), 40);
  EXPECT_EQ(Map->width(), TFlowChartOverview::MinSide);
}

// Pixels a part paints at a scale, over a transparent picture.
int PaintedPixels(TFlowChartControl& APart, qreal AScale)
{
  QImage Picture(200, 100, QImage::Format_ARGB32_Premultiplied);
  Picture.fill(Qt::transparent);
  {
    QPainter Painter(&Picture);
    Painter.scale(AScale, AScale);
    QStyleOptionGraphicsItem Option;
    // No view is there to fill in the exposed rectangle, so the whole part is named as exposed.
    Option.exposedRect = APart.boundingRect();
    APart.paint(&Painter, &Option, nullptr);
  }
  int Count = 0;
  for (int Y = 0; Y < Picture.height(); ++Y)
    for (int X = 0; X < Picture.width(); ++X)
      Count += qAlpha(Picture.pixel(X, Y)) != 0;
  return Count;
}

TEST(FlowChartDetail, ZoomedOutTextsPicturesCheckBoxesAndButtonsAreLeftOut)
{
  TFlowChartLabel Label;
  Label.SetText(QStringLiteral("WWW WWW"));
  TFlowChartCheckBox Box;
  Box.SetIsChecked(true);
  TFlowChartButton Button;
  Button.SetText(QStringLiteral("OK"));
  TFlowChartImage Image;
  QPixmap White(16, 16);
  White.fill(Qt::white);
  Image.SetBitmap(White);
  TFlowChartControl* Parts[] = {&Label, &Box, &Button, &Image};
  for (TFlowChartControl* Part : Parts) {
    SCOPED_TRACE(Part->metaObject()->className());
    Part->SetSize(QSizeF(120, 24));
    // The limit itself still draws; only a smaller scale leaves the part out.
    EXPECT_GT(PaintedPixels(*Part, FlowChartDetailScale), 0);
    EXPECT_EQ(PaintedPixels(*Part, FlowChartDetailScale * 0.9), 0);
  }
}

} // namespace
