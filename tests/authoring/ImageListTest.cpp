#include "authoring/VeltrixImageList.h"
#include "authoring/VeltrixPictures.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

struct TEntryCase
{
  int Index;
  const char* Name;
  int Side;
};

// The indexes menus and chart patterns refer to.
constexpr TEntryCase Entries[] = {
  {0, "dialogue-icon", 24},    {1, "question-icon", 24}, {2, "answer-icon", 24},       {3, "flow-icon", 24},
  {4, "link-icon", 24},        {5, "none-icon", 24},     {6, "text-icon", 24},         {7, "image-icon", 24},
  {8, "audio-icon", 24},       {9, "video-icon", 24},    {10, "animation-icon", 24},   {11, "method-icon", 24},
  {12, "misc-icon", 24},       {13, "event-icon", 24},   {14, "param-icon", 24},       {15, "tree-icon", 24},
  {16, "new-box", 48},         {17, "folder-open", 48},  {18, "content-save-all", 48}, {19, "exit-to-app", 48},
  {20, "math-compass", 48},    {21, "test-tube-48", 48}, {22, "trash-icon", 24},       {23, "account-icon", 24},
  {24, "edit-icon", 48},
};

// How many pixels a picture draws; fails the test on any drawn pixel that
// is not light, since every picture is light on a transparent ground.
int DrawnPixels(const QPixmap& APicture)
{
  const QImage Image = APicture.toImage().convertToFormat(QImage::Format_ARGB32);
  int Drawn = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb Pixel = Image.pixel(X, Y);
      if (qAlpha(Pixel) == 0)
        continue;
      ++Drawn;
      EXPECT_GE(qMin(qMin(qRed(Pixel), qGreen(Pixel)), qBlue(Pixel)), 200) << "dark pixel at " << X << "," << Y;
    }
  return Drawn;
}

QImage ImageOf(const QPixmap& APicture)
{
  return APicture.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(VeltrixImageList, EntriesHaveTheirNamesAndSizesAtTheirIndexes)
{
  const TVeltrixImageList Images;
  ASSERT_EQ(Images.Count(), static_cast<int>(std::size(Entries)));
  ASSERT_EQ(Images.Icons().size(), Images.Count());
  for (const TEntryCase& Entry : Entries) {
    SCOPED_TRACE(Entry.Name);
    EXPECT_EQ(Images.Name(Entry.Index), QString::fromLatin1(Entry.Name));
    EXPECT_EQ(Images.IndexOf(QString::fromLatin1(Entry.Name)), Entry.Index);
    EXPECT_EQ(Images.PixelSize(Entry.Index), QSize(Entry.Side, Entry.Side));
    EXPECT_TRUE(Images.Icon(Entry.Index).availableSizes().contains(QSize(Entry.Side, Entry.Side)));
  }
  for (int Outside : {-1, 25})
  {
    EXPECT_TRUE(Images.Name(Outside).isEmpty());
    EXPECT_FALSE(Images.PixelSize(Outside).isValid());
    EXPECT_TRUE(Images.Icon(Outside).isNull());
    EXPECT_TRUE(Images.Bitmap(Outside, QSize(24, 24)).isNull());
  }
  // Names are compared exactly.
  EXPECT_EQ(Images.IndexOf(QStringLiteral("Edit-Icon")), -1);
  EXPECT_EQ(Images.IndexOf(QString()), -1);
}

TEST(VeltrixImageList, EveryPictureIsALightDrawingOfItsOwn)
{
  const TVeltrixImageList Images;
  QList<QImage> Seen;
  for (int I = 0; I < Images.Count(); ++I) {
    SCOPED_TRACE(Images.Name(I).toStdString());
    const QPixmap Natural = Images.Bitmap(I, Images.PixelSize(I));
    ASSERT_EQ(Natural.size(), Images.PixelSize(I));
    const int Area = Natural.width() * Natural.height();
    const int Drawn = DrawnPixels(Natural);
    // Clearly drawn, and not a filled square.
    EXPECT_GT(Drawn, Area / 12);
    EXPECT_LT(Drawn, Area * 3 / 4);
    // Painted for any size asked for: the icon that a chart header takes at 16 x 16, say.
    EXPECT_EQ(Images.Bitmap(I, QSize(16, 16)).size(), QSize(16, 16));
    EXPECT_GT(DrawnPixels(Images.Icon(I).pixmap(QSize(16, 16))), 16 * 16 / 12);
    // At one common size no two pictures are the same.
    const QImage Common = ImageOf(Images.Bitmap(I, QSize(24, 24)));
    EXPECT_FALSE(Seen.contains(Common)) << "looks like an earlier picture";
    Seen.append(Common);
  }
}

TEST(VeltrixPictures, BarAndFallbackPicturesAreDrawnAtTheirSizes)
{
  const TVeltrixImageList Images;
  const QPixmap Bar[] = {ProjectPicture(), DialoguesPicture(), LanguagePicture()};
  for (const QPixmap& Picture : Bar) {
    ASSERT_EQ(Picture.size(), QSize(48, 48));
    EXPECT_GT(DrawnPixels(Picture), 48 * 48 / 12);
  }
  EXPECT_NE(ImageOf(Bar[0]), ImageOf(Bar[1]));
  EXPECT_NE(ImageOf(Bar[1]), ImageOf(Bar[2]));
  EXPECT_NE(ImageOf(Bar[0]), ImageOf(Bar[2]));

  // Without an image list a pattern shows the list's own edit and trash
  // pictures, painted at the icon's size.
  const QSize IconSize(24, 20);
  EXPECT_EQ(ImageOf(EditFallbackPicture(IconSize)),
            ImageOf(Images.Bitmap(Images.IndexOf(QStringLiteral("edit-icon")), IconSize)));
  EXPECT_EQ(ImageOf(TrashFallbackPicture(IconSize)),
            ImageOf(Images.Bitmap(Images.IndexOf(QStringLiteral("trash-icon")), IconSize)));
  EXPECT_EQ(EditFallbackPicture(IconSize).size(), IconSize);

  EXPECT_FALSE(HasVeltrixPicture(QStringLiteral("no-such-picture")));
  EXPECT_TRUE(VeltrixPicture(QStringLiteral("no-such-picture"), QSize(24, 24)).isNull());
  EXPECT_TRUE(VeltrixPicture(QStringLiteral("project"), QSize()).isNull());
}
