#pragma once

#include <QString>

class QIODevice;
class QPixmap;

// A proposed identifier: APrefix, "-" and a random number from 0 to 9999
// taken from the process-wide generator. Nothing checks that it is unique.
QString CreateRandomId(const QString& APrefix);

// The value 0..15 of one hex digit (either case); raises EConvertError for
// any other character.
int HexDigitValue(QChar ADigit);

// Writes one byte per pair of hex digits to AStream, the first digit of a
// pair giving the high four bits. Does nothing without a stream. A text of
// odd length or with a non-hex character raises EConvertError, and then
// nothing is written.
void HexToBytes(const QString& AHex, QIODevice* AStream);

// Decodes AHex and loads ABitmap from the bytes (any picture format Qt
// reads). Does nothing without a bitmap. Returns whether a picture was read;
// on false the bitmap is left as it was.
bool LoadBitmapFromHex(QPixmap* ABitmap, const QString& AHex);
