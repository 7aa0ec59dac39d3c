/*
 * Checks how the flowchart's patterns measure, arrange and draw themselves. The plain tests build
 * labels, patterns and icons on their own and compare texts, rectangles and pixels with numbers
 * that follow from the default sizes. The tests on TChartFixture need a canvas: they ask the scene
 * which item would take a mouse press, and draw a small chart into a picture file that is read
 * back and probed at chosen points.
 */
#include "flowchart/FlowChartCirclePattern.h"
#include "flowchart/FlowChartIcons.h"
#include "flowchart/FlowChartRectanglePattern.h"
#include "flowchart/FlowChartShadow.h"

#include "FlowChartFixture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct TKindCase
{
  const char* Name;
  // A function in place of a finished pattern keeps the rows plain data: each pattern is made
  // inside the loop and destroyed at the end of its round.
  std::unique_ptr<TFlowChartPattern> (*Make)();
  QSizeF Size;
  float MinContainerHeight;
};

template <class T>
std::unique_ptr<TFlowChartPattern> Make()
{
  return std::make_unique<T>();
}

// Texts that do not fit end at a word boundary with "…", within the box.
TEST(FlowChartVisuals, ALabelElidesAtAWordBoundary)
{
  const QFont Font = QApplication::font();
  const QFontMetricsF Metrics(Font);
  // One pixel more than the measured advance, so that a text given its own width is not elided
  // over a rounding difference.
  const auto Width = [&](const char* AText) { return Metrics.horizontalAdvance(QString::fromUtf8(AText)) + 1; };
  const qreal Line = Metrics.lineSpacing();
  struct TCase
  {
    const char* Text;
    qreal Width, Lines;
    const char* Shown;
  };
  // The room is a width and a number of lines. A height of 2.5 lines holds two whole ones, so
  // "epsilon" is dropped and the second line ends in "delta…". In the third row the width would
  // take "alpha beta gam…", yet the cut goes back to the end of "beta". A line break in the text
  // uses up a line too: with room for two, "third" is lost although each line would fit by its
  // width.
  const TCase Cases[] = {
    {"alpha beta", Width("alpha beta"), 1, "alpha beta"},
    {"TVeltrixDialogueItem_4711", Width("TVeltrixDialogueItem_4711"), 1, "TVeltrixDialogueItem_4711"},
    {"alpha beta gamma delta", Width("alpha beta gam…"), 1, "alpha beta…"},
    {"alpha beta gamma delta epsilon", Width("gamma delta…"), 2.5, "alpha beta\ngamma delta…"},
    {"alpha beta gamma", Width("alpha beta gamma"), 3, "alpha beta gamma"},
    {"first line\nsecond line\nthird", Width("second line…"), 2, "first line\nsecond line…"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(TFlowChartLabel::FitText(QString::fromUtf8(Case.Text), Font, QSizeF(Case.Width, Case.Lines * Line)),
              QString::fromUtf8(Case.Shown));
  }
  // A word wider than the box is cut anywhere, keeping what fits.
  const QString Cut =
    TFlowChartLabel::FitText(QStringLiteral("TVeltrixDialogueItem_4711 text"), Font, QSizeF(Width("TVeltrixDia"), Line));
  EXPECT_TRUE(Cut.startsWith(QStringLiteral("TVeltrix")) && Cut.endsWith(QStringLiteral("\u2026"))) << Cut.toStdString();
  EXPECT_LE(Metrics.horizontalAdvance(Cut), Width("TVeltrixDia"));

  TFlowChartLabel Label;
  Label.SetSize(QSizeF(Width("alpha beta…"), Line));
  Label.SetText(QStringLiteral("alpha beta gamma"));
  EXPECT_TRUE(Label.IsElided());
  EXPECT_EQ(Label.ShownText(), QStringLiteral("alpha beta\u2026"));
  // The new size alone has to bring the full text back, so the label must keep the whole text
  // besides the shown one.
  Label.SetSize(QSizeF(Width("alpha beta gamma"), Line));
  EXPECT_FALSE(Label.IsElided());
}

TEST(FlowChartVisuals, EachKindHasItsSize)
{
  const TKindCase Cases[] = {
    {"pattern", Make<TFlowChartPattern>, {240, 32}, 32},
    {"rectangle", Make<TFlowChartRectanglePattern>, {240, 32}, 32},
    {"circle", Make<TFlowChartCirclePattern>, {240, 64}, 64},
    {"item", Make<TFlowChartItemPattern>, {240, 32}, 32},
    {"container", Make<TFlowChartContainerPattern>, {240, 88}, 88},
  };
  for (const TKindCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::unique_ptr<TFlowChartPattern> P = Case.Make();
    EXPECT_EQ(P->Size(), Case.Size);
    EXPECT_EQ(P->MinContainerHeight(), Case.MinContainerHeight);
    // An ASSERT, because the next line follows the pointer. The shadow's QObject parent is the
    // pattern, which therefore deletes it.
    ASSERT_NE(P->Shadow(), nullptr);
    EXPECT_EQ(P->Shadow()->parent(), P.get());
  }
}

TEST(FlowChartVisuals, ContainerShowsTitleAndText)
{
  TFlowChartContainerPattern P;
  EXPECT_EQ(P.Caption()->Text(), QStringLiteral("<TITLE>"));
  EXPECT_EQ(P.Text()->Text(), QStringLiteral("<TEXT>"));
  EXPECT_EQ(P.Header()->parentItem(), P.Rectangle());
  EXPECT_EQ(P.Caption()->parent(), P.Header());
  EXPECT_EQ(P.Rectangle()->Fill().GradientStart, 0xBF666666u);
  EXPECT_EQ(P.Header()->Fill().GradientEnd, 0xFF666666u);
  // The header reads check box, icon, title from left to right.
  const QRectF Box(P.CheckBox()->pos(), P.CheckBox()->Size());
  const QRectF Icon(P.Icon()->pos(), P.Icon()->Size());
  const QRectF Title(P.Caption()->pos(), P.Caption()->Size());
  // Across the header's width of 240 the box covers 4 to 28, the icon 32 to 48 and the title 56 to
  // 236, which leaves 4 at the right edge.
  EXPECT_EQ(Box, QRectF(4, 0, 24, 32));
  EXPECT_EQ(Icon, QRectF(32, 4, 16, 24));
  EXPECT_EQ(Title, QRectF(56, 4, 180, 24));
  TFlowChartItemPattern Item;
  EXPECT_EQ(Item.Caption()->Text(), QStringLiteral("<TITLE>"));
}

TEST(FlowChartVisuals, ContainedPatternsStackAtTheBottomOfTheBody)
{
  TFlowChartContainerPattern P;
  TFlowChartItemPattern First, Second;
  for (TFlowChartItemPattern* C : {&First, &Second}) {
    // Margins count towards the stack: each item takes 4 + 32 + 4 = 40, so the container grows
    // from 88 to 168. The first item starts at 88 + 4 = 92 and the second 40 lower at 132, while
    // the text keeps its place above them.
    C->SetMargins(QMarginsF(0, 4, 0, 4));
    P.ContainPattern(C);
  }
  EXPECT_EQ(P.Height(), 88 + 2 * 40);
  EXPECT_EQ(P.Rectangle()->Size(), QSizeF(240, 168));
  EXPECT_EQ(First.parentItem(), P.Rectangle());
  EXPECT_EQ(QRectF(First.pos(), First.Size()), QRectF(0, 92, 240, 32));
  EXPECT_EQ(QRectF(Second.pos(), Second.Size()), QRectF(0, 132, 240, 32));
  EXPECT_EQ(QRectF(P.Text()->pos(), P.Text()->Size()), QRectF(4, 36, 232, 48));
  P.RemoveContained(&First);
  First.setParentItem(nullptr);
  // One item is left, 88 + 40 = 128, and it moves up into the place of the removed one.
  EXPECT_EQ(P.Height(), 128);
  EXPECT_EQ(QRectF(Second.pos(), Second.Size()), QRectF(0, 92, 240, 32));
}

TEST(FlowChartVisuals, CircleHoldsContainedPatternsAtItsCorner)
{
  TFlowChartCirclePattern P;
  TFlowChartItemPattern C;
  // Starts off the origin, so that the move to (0, 0) shows.
  C.setPos(50, 50);
  P.ContainPattern(&C);
  EXPECT_EQ(C.parentItem(), P.Circle());
  EXPECT_EQ(C.pos(), QPointF(0, 0));
  EXPECT_EQ(C.Align(), TFlowChartAlign::None);
  EXPECT_EQ(C.Size(), QSizeF(240, 32));
  EXPECT_EQ(P.Height(), 64 + 32);
}

TEST(FlowChartVisuals, PartAccessorsFallBackToTheOwnedParts)
{
  TFlowChartItemPattern P;
  TFlowChartLabel* First = P.Caption();
  // A second Setup() makes another caption while the first stays owned by the pattern, which is
  // what the accessor has left after the delete.
  P.Setup();
  TFlowChartLabel* Newest = P.Caption();
  EXPECT_NE(Newest, First);
  delete Newest;
  // Without its field the accessor finds the first label of tag 1 it owns.
  EXPECT_EQ(P.Caption(), First);
}

QImage Picture(int AIndex)
{
  // One common pixel format, since comparing two QImages also compares their formats.
  return FlowChartBuiltInIcon(AIndex).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(FlowChartVisuals, BuiltInIconsAreWhiteDrawingsOneForEachSubject)
{
  const int Subjects[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 22, 23, 24};
  const QImage Dotted = Picture(15);
  // Starts with the dotted picture, so a subject that falls back to it fails just like one that
  // repeats an earlier drawing.
  QList<QImage> Seen{Dotted};
  for (int Index : Subjects) {
    SCOPED_TRACE(Index);
    const QImage Image = Picture(Index);
    ASSERT_EQ(Image.size(), QSize(24, 24));
    int Drawn = 0;
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 0; X < 24; ++X) {
        const QRgb Pixel = Image.pixel(X, Y);
        // Fully transparent pixels have no colour worth testing; partly transparent ones count and
        // must be white too.
        if (qAlpha(Pixel) == 0)
          continue;
        ++Drawn;
        EXPECT_EQ(qRed(Pixel), 255);
        EXPECT_EQ(qGreen(Pixel), 255);
        EXPECT_EQ(qBlue(Pixel), 255);
      }
    EXPECT_GT(Drawn, 30);
    EXPECT_FALSE(Seen.contains(Image)) << "looks like another picture";
    Seen.append(Image);
  }
  for (int Other : {-1, 15, 21, 25})
    EXPECT_EQ(Picture(Other), Dotted) << Other;
}

TEST(FlowChartVisuals, IconComesFromAListOrTheBuiltInPictures)
{
  TFlowChartItemPattern P;
  P.SetIconImage(nullptr, 0);
  EXPECT_EQ(P.Icon()->Bitmap().toImage().convertToFormat(QImage::Format_ARGB32), Picture(0));
  QPixmap Red(64, 64);
  Red.fill(Qt::red);
  // The empty icon in front makes a wrong index show. The 64 x 64 pixmap has to come back scaled
  // to 16 x 16, where (8, 8) lies in the middle.
  const QList<QIcon> Images{QIcon(), QIcon(Red)};
  P.SetIconImage(&Images, 1);
  EXPECT_EQ(P.Icon()->Bitmap().size(), QSize(16, 16));
  EXPECT_EQ(P.Icon()->Bitmap().toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(TChartFixture, MousePressGrabsThePatternExceptOnTheCheckBox)
{
  auto* P = qobject_cast<TFlowChartContainerPattern*>(Build(Node, nullptr, QPointF(20, 20)));
  auto FirstTaker = [&](const QPointF& AAt) -> QGraphicsItem* {
    // items() lists from the topmost down, so the first one that accepts the left button is the
    // one a press reaches. Labels must let it through to their pattern.
    for (QGraphicsItem* Item : Box()->Content()->items(AAt))
      if (Item->acceptedMouseButtons() & Qt::LeftButton)
        return Item;
    return nullptr;
  };
  EXPECT_EQ(FirstTaker(P->Caption()->mapToScene(P->Caption()->boundingRect().center())), P);
  EXPECT_EQ(FirstTaker(P->Text()->mapToScene(P->Text()->boundingRect().center())), P);
  const QPointF Tick = P->CheckBox()->mapToScene(P->CheckBox()->boundingRect().center());
  EXPECT_EQ(FirstTaker(Tick), P->CheckBox());
  int Clicks = 0;
  P->CheckBox()->OnClick = [&](TFlowChartCheckBox*) { ++Clicks; };
  QTest::mouseClick(Box()->viewport(), Qt::LeftButton, {}, Box()->mapFromScene(Tick));
  EXPECT_TRUE(P->CheckBox()->IsChecked());
  EXPECT_EQ(Clicks, 1);
}

// A small chart drawn through the canvas into a picture.
TEST_F(TChartFixture, RendersAChartWithPatternsAndLines)
{
  auto* R = qobject_cast<TFlowChartContainerPattern*>(Build(Root, nullptr, QPointF(200, 40)));
  auto* A = qobject_cast<TFlowChartContainerPattern*>(Build(Node, R, QPointF(40, 240)));
  auto* B = qobject_cast<TFlowChartContainerPattern*>(Build(Node, R, QPointF(360, 240)));
  R->AttachPattern(A);
  R->AttachPattern(B);
  auto* Part = qobject_cast<TFlowChartItemPattern*>(Build(Detail, A));
  Part->SetMargins(QMarginsF(8, 4, 8, 4));
  A->ContainPattern(Part);
  R->Caption()->SetText(QStringLiteral("Dialogue"));
  R->SetIconImage(nullptr, 0);
  A->Caption()->SetText(QStringLiteral("Question"));
  A->SetIconImage(nullptr, 1);
  A->Text()->SetText(QStringLiteral("Where to?"));
  B->Caption()->SetText(QStringLiteral("Flow"));
  B->SetIconImage(nullptr, 3);
  B->CheckBox()->SetIsChecked(true);
  Part->Caption()->SetText(QStringLiteral("Event"));
  Part->SetIconImage(nullptr, 6);
  Box()->UpdateContent();
  QCoreApplication::processEvents(); // lets the scroll area settle its bars

  const QString Folder = QDir::temp().filePath(QStringLiteral("veltrix-flowchart-tests"));
  ASSERT_TRUE(QDir().mkpath(Folder));
  const QString File = QDir(Folder).filePath(QStringLiteral("flowchart.png"));
  ASSERT_TRUE(Frame->grab().save(File, "PNG"));
  // Read back from the file, so the saved picture is what gets probed. The expected size holds at
  // a device pixel ratio of 1, as grab() gives physical pixels.
  const QImage Image(File);
  ASSERT_EQ(Image.size(), QSize(640, 480));

  // Uses viewport coordinates in a picture of the whole frame, which agree only while the viewport
  // starts at the frame's upper left corner.
  auto ViewPixel = [&](const QPointF& AScenePoint) { return Image.pixel(Box()->mapFromScene(AScenePoint)); };
  // Background between the grid lines.
  EXPECT_EQ(Image.pixel(13, 13), 0xFF222222u);
  // The line from R to A: its straight start leaves R's bottom.
  const TFlowChartLine* Line = R->GetLinePair(A)->Line;
  // The middle of the path's first stretch. Rounding to whole pixels can miss a thin line, so the
  // brightest of the 3 x 3 pixels around it counts.
  const QPointF OnLine = Line->mapToScene((Line->PathPoints()[0] + Line->PathPoints()[1]) / 2);
  int Brightest = 0;
  for (int Dx = -1; Dx <= 1; ++Dx)
    for (int Dy = -1; Dy <= 1; ++Dy)
      Brightest = std::max(Brightest, qGray(ViewPixel(OnLine + QPointF(Dx, Dy))));
  EXPECT_GT(Brightest, 200);
  // A header: opaque grey of its gradient, right of the short title.
  const QRgb Header = ViewPixel(R->AbsolutePosition() + QPointF(230, 16));
  EXPECT_EQ(qRed(Header), qGreen(Header));
  EXPECT_EQ(qGreen(Header), qBlue(Header));
  EXPECT_GE(qRed(Header), 0x66);
  EXPECT_LE(qRed(Header), 0x80);
}

} // namespace
