/*
 * Checks the helpers that turn hex text into digit values, bytes and pictures, and the one that
 * makes random ids. Malformed hex raises EConvertError with an exact message, while a missing
 * target or bytes that are no picture end quietly. The id test reseeds the generator it shares
 * with other code, so its numbers do not depend on what ran before.
 */
#include "ExpectThrow.h"
#include "authoring/UiUtilities.h"

#include "core/Exceptions.h"
#include "core/QtPrinters.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

namespace {


} // namespace

// Two of the wrong characters are an Arabic-Indic zero and a fullwidth A. A test by Unicode class,
// such as QChar::isDigit, would let the first one through, so only plain ASCII digits may count.
TEST(UiUtilities, HexDigitValueReadsBothCasesAndNamesAWrongCharacter)
{
  const QString Digits = QStringLiteral("0123456789ABCDEF");
  for (int I = 0; I < 16; ++I) {
    EXPECT_EQ(HexDigitValue(Digits[I]), I) << Digits[I].toLatin1();
    EXPECT_EQ(HexDigitValue(Digits[I].toLower()), I) << Digits[I].toLatin1();
  }
  // The neighbours of each digit range, and characters that only look like digits.
  for (QChar Wrong : {u'/', u':', u'@', u'G', u'`', u'g', u' ', u'\x0660', u'\xFF21'})
    ExpectThrowWithMessage<EConvertError>([&] { HexDigitValue(Wrong); },
                                          QStringLiteral("invalid hex character \"%1\"").arg(Wrong));
}

TEST(UiUtilities, HexToBytesWritesOneBytePerPairOrNothingAtAll)
{
  const QString OddLength = QStringLiteral("Hexstring needs to be an even number of characters.");
  // An empty Error means that the conversion must succeed; otherwise it is the exact message, and
  // Bytes stays empty.
  struct TCase
  {
    const char* Hex;
    QByteArray Bytes;
    QString Error;
  };
  // The length 4 is needed because the first byte is zero: without it QByteArray would take the
  // literal for an empty string.
  const TCase Cases[] = {
    {"", QByteArray(), {}},
    {"00ff7F80", QByteArray("\x00\xff\x7f\x80", 4), {}},
    {"aBcD", QByteArray("\xab\xcd"), {}},
    {"abc", QByteArray(), OddLength},
    {"0", QByteArray(), OddLength},
    // A bad digit late in the text: the pairs before it are not written either.
    {"0102zz", QByteArray(), QStringLiteral("invalid hex character \"z\"")},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Hex);
    QBuffer Stream;
    Stream.open(QIODevice::WriteOnly);
    Stream.write("<"); // what was there before stays
    const auto Convert = [&] { HexToBytes(QString::fromLatin1(Case.Hex), &Stream); };
    if (Case.Error.isEmpty())
      EXPECT_NO_THROW(Convert());
    else
      ExpectThrowWithMessage<EConvertError>(Convert, Case.Error);
    EXPECT_EQ(Stream.data(), "<" + Case.Bytes);
  }
  // Without a stream even a malformed text is no error.
  EXPECT_NO_THROW(HexToBytes(QStringLiteral("abc"), nullptr));
}

TEST(UiUtilities, LoadBitmapFromHexReadsAPngPicture)
{
  QImage Source(3, 2, QImage::Format_ARGB32);
  // A QImage made from a size starts with undefined pixels, so it is filled before the two are
  // set.
  Source.fill(Qt::transparent);
  Source.setPixelColor(0, 0, Qt::red);
  Source.setPixelColor(2, 1, QColor(0, 128, 255));
  QBuffer Png;
  Png.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Source.save(&Png, "PNG"));
  const QString Hex = QString::fromLatin1(Png.data().toHex());

  QPixmap Bitmap;
  ASSERT_TRUE(LoadBitmapFromHex(&Bitmap, Hex));
  // A pixmap may hold its pixels in another format, and images of different formats compare as
  // unequal, so both sides are brought to ARGB32.
  const QImage Read = Bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(Read, Source);

  EXPECT_FALSE(LoadBitmapFromHex(nullptr, Hex));
  // Bytes that are no picture leave the bitmap as it was.
  EXPECT_FALSE(LoadBitmapFromHex(&Bitmap, QStringLiteral("00ff00ff")));
  EXPECT_EQ(Bitmap.toImage().convertToFormat(QImage::Format_ARGB32), Source);
  // toHex writes two digits per byte, so dropping one leaves an odd length. That throws instead of
  // returning false.
  ExpectThrowWithMessage<EConvertError>([&] { LoadBitmapFromHex(&Bitmap, Hex.chopped(1)); },
                                        QStringLiteral("Hexstring needs to be an even number of characters."));
}

TEST(UiUtilities, CreateRandomIdIsPrefixDashAndANumberFromTheSharedGenerator)
{
  // Accepts 0 to 9999 without leading zeros: "item-7" fits, "item-07" does not.
  const QRegularExpression Shape(QStringLiteral("^item-(0|[1-9][0-9]{0,3})$"));
  QSet<QString> Seen;
  for (int I = 0; I < 500; ++I) {
    const QString Id = CreateRandomId(QStringLiteral("item"));
    ASSERT_TRUE(Shape.match(Id).hasMatch()) << Id.toStdString();
    Seen.insert(Id);
  }
  // 500 draws from 10000 numbers give about 488 different ones on average, so 400 leaves ample
  // room for chance.
  EXPECT_GT(Seen.size(), 400);
  EXPECT_TRUE(CreateRandomId(QString()).startsWith(u'-'));

  // The same seed repeats the same numbers as the generator itself gives.
  RandomSeed(4711);
  // The numbers are drawn first, then the seed is set again. The ids match only if each call takes
  // exactly one number from the same range.
  const qint32 First = RandomInt(10000);
  const qint32 Second = RandomInt(10000);
  RandomSeed(4711);
  EXPECT_EQ(CreateRandomId(QStringLiteral("q")), QStringLiteral("q-%1").arg(First));
  EXPECT_EQ(CreateRandomId(QStringLiteral("q")), QStringLiteral("q-%1").arg(Second));
}
