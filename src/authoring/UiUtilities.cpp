/*
 * Makes random identifiers and turns hex text into bytes or a picture. LoadBitmapFromHex sends the
 * text through HexToBytes into a memory buffer, and Qt reads the picture from there.
 */
#include "authoring/UiUtilities.h"

#include "core/Exceptions.h"
#include "core/Random.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>

QString CreateRandomId(const QString& APrefix)
{
  return APrefix + u'-' + QString::number(RandomInt(10000));
}

int HexDigitValue(QChar ADigit)
{
  const char16_t C = ADigit.unicode();
  if (C >= u'0' && C <= u'9')
    return C - u'0';
  if (C >= u'A' && C <= u'F')
    return C - u'A' + 10;
  if (C >= u'a' && C <= u'f')
    return C - u'a' + 10;
  throw EConvertError(QStringLiteral("invalid hex character \"%1\"").arg(ADigit));
}

namespace {

// The whole text is decoded before anything is written, so a bad digit late
// in the text leaves the stream untouched.
QByteArray DecodeHex(const QString& AHex)
{
  if (AHex.size() % 2 != 0)
    throw EConvertError(QStringLiteral("Hexstring needs to be an even number of characters."));
  QByteArray Bytes;
  Bytes.reserve(AHex.size() / 2);
  // "4F" gives 4 << 4 | 15 = 79; the even length checked above keeps I + 1 inside the text.
  for (qsizetype I = 0; I < AHex.size(); I += 2)
    Bytes.append(static_cast<char>(HexDigitValue(AHex[I]) << 4 | HexDigitValue(AHex[I + 1])));
  return Bytes;
}

} // namespace

void HexToBytes(const QString& AHex, QIODevice* AStream)
{
  if (!AStream)
    return;
  AStream->write(DecodeHex(AHex));
}

bool LoadBitmapFromHex(QPixmap* ABitmap, const QString& AHex)
{
  if (!ABitmap)
    return false;
  QBuffer Stream;
  Stream.open(QIODevice::ReadWrite);
  HexToBytes(AHex, &Stream);
  // Writing left the position at the end, where the reader would find no data.
  Stream.seek(0);
  const QImage Picture = QImageReader(&Stream).read();
  // Bytes that are no picture end here with false; malformed hex has already raised EConvertError.
  if (Picture.isNull())
    return false;
  *ABitmap = QPixmap::fromImage(Picture);
  return true;
}
