#include "AuthoringFixture.h"
#include "ExpectThrow.h"
#include "authoring/ChartPicture.h"
#include "core/Exceptions.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartLabel.h"
#include "flowchart/FlowChartRectangle.h"
#include "flowchart/FlowChartSelection.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The tavern sample on a chart frame of its own.
class ChartPicture : public TAuthoringFixture
{
protected:
  ChartPicture() { Open("tavern.dia"); }

  TVeltrixChartPicture Picture() const { return TVeltrixChartPicture(*Frame); }
  TFlowChartBox* Box() const { return Frame->FlowChart()->FlowChartBox(); }

  // What the element patterns of the chart cover, in content coordinates.
  QRectF PatternsBounds() const
  {
    QRectF Bounds;
    for (const TFlowChartDialoguePattern* Pattern : Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>())
      Bounds |= Pattern->sceneBoundingRect();
    return Bounds;
  }

  // The first line of every caption on the chart, as the patterns show it.
  QStringList Captions() const
  {
    QStringList Result;
    for (TFlowChartDialoguePattern* Pattern : Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>())
      Result.append(Pattern->Caption()->ShownText().section(u'\n', 0, 0));
    return Result;
  }

  // Where a content point lands in a picture at 100%.
  QPoint InPicture(const QPointF& AContentPoint) const
  {
    return (AContentPoint - Box()->PictureArea().toAlignedRect().topLeft()).toPoint();
  }

  QTemporaryDir Folder;
};

TEST_F(ChartPicture, PngShowsTheWholeDialogueAtFullSizeWithAMargin)
{
  const QRectF Patterns = PatternsBounds();
  const QImage Image = Picture().ToImage();
  constexpr qreal Margin = TFlowChartBox::PictureMargin;
  // Besides the margin, only shadows and lines may reach past the patterns.
  EXPECT_GE(Image.width(), Patterns.width() + 2 * Margin);
  EXPECT_GE(Image.height(), Patterns.height() + 2 * Margin);
  EXPECT_LE(Image.width(), Patterns.width() + 2 * Margin + 16);
  EXPECT_LE(Image.height(), Patterns.height() + 2 * Margin + 16);

  // At 100%: the dialogue's pattern lies where its position says, on the
  // canvas's background beside it.
  TFlowChartDialoguePattern* Dialogue = PatternOf("tavern");
  const QColor Background = Image.pixelColor(InPicture(Patterns.topLeft() - QPointF(Margin / 2, Margin / 2)));
  EXPECT_EQ(Background, QColor(0x22, 0x22, 0x22));
  EXPECT_NE(Image.pixelColor(InPicture(Dialogue->sceneBoundingRect().center())), Background);
}

TEST_F(ChartPicture, IsTheSameWhateverTheViewShowsAroundIt)
{
  const QImage Plain = Picture().ToImage();
  const QByteArray PlainSvg = Picture().ToSvg();

  // Zoomed out below the level of detail, scrolled, painted there, with a
  // selection and an element in the editor.
  Frame->show();
  Box()->SetZoom(0.3);
  Box()->horizontalScrollBar()->setValue(Box()->horizontalScrollBar()->maximum() / 2);
  Box()->verticalScrollBar()->setValue(Box()->verticalScrollBar()->maximum());
  Frame->grab();
  TFlowChartDialoguePattern* Item = PatternOf("f_rumour");
  ASSERT_NE(Item, nullptr);
  Frame->FlowChart()->Selection()->Select(PatternOf("tavern"));
  Frame->FlowChart()->Selection()->Select(Item);
  Frame->DoEditButtonClick(Item->EditButton());
  ASSERT_EQ(Frame->CurrentEdit(), Item);

  EXPECT_TRUE(Picture().ToImage() == Plain);
  EXPECT_TRUE(Picture().ToSvg() == PlainSvg);
  // The view keeps its marks.
  EXPECT_TRUE(Item->Rectangle()->Stroke().Enabled);
  EXPECT_EQ(Frame->FlowChart()->Selection()->Patterns().size(), 2);
  bool Highlighted = false;
  for (const QGraphicsItem* Part : Item->childItems())
    Highlighted = Highlighted || (Part->data(TFlowChartBox::ViewOnlyKey).toBool() && Part->isVisible());
  EXPECT_TRUE(Highlighted);
}

TEST_F(ChartPicture, SvgIsWellFormedXmlWithTheTextsThePatternsShow)
{
  const QByteArray Svg = Picture().ToSvg();
  QXmlStreamReader Reader(Svg);
  QStringList Texts;
  QString Title;
  while (!Reader.atEnd()) {
    Reader.readNext();
    if (Reader.isStartElement() && Reader.name() == QLatin1String("title"))
      Title = Reader.readElementText();
    else if (Reader.isStartElement() && Reader.name() == QLatin1String("text"))
      Texts.append(Reader.readElementText().trimmed());
  }
  ASSERT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
  EXPECT_EQ(Title, "tavern");
  const QStringList Shown = Captions();
  ASSERT_GT(Shown.size(), 10);
  for (const QString& Caption : Shown)
    EXPECT_TRUE(Texts.contains(Caption)) << Caption.toStdString();
  // A drawing without clipping must leave out what a box without room hides
  // on the screen (the texts of characters and events).
  const QList<TFlowChartLabel*> Labels = Frame->FlowChart()->findChildren<TFlowChartLabel*>();
  QStringList ShownSomewhere;
  for (const TFlowChartLabel* Label : Labels)
    if (!Label->Size().isEmpty())
      ShownSomewhere.append(Label->ShownText());
  int Hidden = 0;
  for (const TFlowChartLabel* Label : Labels)
    if (Label->Size().isEmpty() && !Label->Text().isEmpty() && !ShownSomewhere.contains(Label->ShownText())) {
      ++Hidden;
      EXPECT_FALSE(Texts.contains(Label->ShownText())) << Label->Text().toStdString();
    }
  EXPECT_GT(Hidden, 3);
}

TEST_F(ChartPicture, TheSameDialogueGivesTheSameBytes)
{
  const QByteArray Png = Picture().ToPng();
  const QByteArray Svg = Picture().ToSvg();
  EXPECT_TRUE(Png.startsWith("\x89PNG"));
  EXPECT_TRUE(Picture().ToPng() == Png);

  // Drawn anew, as another run of the program would.
  Frame->ClearFlowChart();
  Frame->ShowDialogue(Frame->DialogueSystem()->FindDialogue("bard"));
  Frame->ShowDialogue(Frame->DialogueSystem()->FindDialogue("tavern"));
  EXPECT_TRUE(Picture().ToPng() == Png);
  EXPECT_TRUE(Picture().ToSvg() == Svg);
}

TEST_F(ChartPicture, SavesInTheFormatOfTheNameAtomically)
{
  struct TCase
  {
    const char* Name;
    QByteArray (TVeltrixChartPicture::*Data)() const;
  } Cases[] = {
    {"chart.png", &TVeltrixChartPicture::ToPng},
    {"chart.SVG", &TVeltrixChartPicture::ToSvg},
  };
  for (const TCase& Case : Cases) {
    const QString File = Folder.filePath(Case.Name);
    Picture().SaveToFile(File);
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly)) << Case.Name;
    EXPECT_EQ(Written.readAll(), (Picture().*Case.Data)()) << Case.Name;
  }

  const QString Other = Folder.filePath("chart.jpg");
  ExpectThrowWithMessage([&] { Picture().SaveToFile(Other); },
                         QStringLiteral("invalid picture file \"%1\" - the name must end in .png or .svg").arg(Other));
  EXPECT_FALSE(QFile::exists(Other));
  EXPECT_THROW(Picture().SaveToFile(Folder.filePath("missing/chart.png")), EVeltrixException);

  // A file that may not be written keeps what it held.
  const QString Locked = Folder.filePath("locked.svg");
  {
    QFile File(Locked);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("old");
  }
  QFile::setPermissions(Locked, QFile::ReadOwner);
  EXPECT_THROW(Picture().SaveToFile(Locked), EVeltrixException);
  QFile Kept(Locked);
  ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Kept.readAll(), "old");
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "a temporary file stayed";
}

TEST(ChartPictureSize, StaysAtFullSizeUpToTheLimitsAndKeepsTheProportions)
{
  struct TCase
  {
    QSizeF Area;
    QSize Expected;
  } Cases[] = {
    {{1200, 800}, {1200, 800}},
    {{16384, 1900}, {16384, 1900}},
    // Too wide: the width at the limit.
    {{32768, 1000}, {16384, 500}},
    // Too many pixels: 8,000 x 8,000 holds 64 millions, twice the limit.
    {{8000, 8000}, {5656, 5656}},
    {{0, 0}, {1, 1}},
  };
  for (const TCase& Case : Cases) {
    const QSize Size = TVeltrixChartPicture::PngSize(Case.Area);
    EXPECT_EQ(Size, Case.Expected) << Case.Area.width() << " x " << Case.Area.height();
    EXPECT_LE(Size.width(), TVeltrixChartPicture::MaxPngSide);
    EXPECT_LE(Size.height(), TVeltrixChartPicture::MaxPngSide);
    EXPECT_LE(qint64(Size.width()) * Size.height(), TVeltrixChartPicture::MaxPngPixels);
  }
}

} // namespace
