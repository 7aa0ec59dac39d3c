/*
 * Loads and saves an XML tree and derives typed values from text. The load methods lead into
 * loadFromStream, which runs the parser over the stream to build the tree in this document. Saving
 * starts at the root, whose toStream writes the tree into a TMz_StreamWriter that either feeds a
 * device or collects bytes. StringToValue stands apart and needs only a text and a number format.
 */
#include "xml/XmlDocument.h"

#include "xml/XmlErrors.h"
#include "xml/XmlParser.h"
#include "xml/XmlStreamReader.h"
#include "xml/XmlStreamWriter.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace {

// The platform's integer parser: optional sign, then decimal digits or a "0x"
// hexadecimal number; hexadecimal takes the full 32 bits.
bool tryStrToInt(QStringView pText, qint32& pValue)
{
  qsizetype I = 0;
  bool Negative = false;
  if (I < pText.size() && (pText[I] == u'+' || pText[I] == u'-')) {
    Negative = pText[I] == u'-';
    ++I;
  }
  // More than two characters must be left, so a bare "0x" is not taken as hexadecimal and fails at
  // the "x".
  const bool Hex = pText.size() - I > 2 && pText[I] == u'0' && (pText[I + 1] == u'x' || pText[I + 1] == u'X');
  if (Hex)
    I += 2;
  if (I >= pText.size())
    return false;
  qint64 Value = 0;
  for (; I < pText.size(); ++I) {
    const char16_t C = pText[I].unicode();
    int Digit;
    if (C >= u'0' && C <= u'9')
      Digit = C - u'0';
    else if (Hex && C >= u'a' && C <= u'f')
      Digit = C - u'a' + 10;
    else if (Hex && C >= u'A' && C <= u'F')
      Digit = C - u'A' + 10;
    else
      return false;
    Value = Value * (Hex ? 16 : 10) + Digit;
    // Checked per digit, so that a long run of digits cannot overflow the 64-bit value. Decimal
    // allows 2147483648, one above the largest qint32, because "-2147483648" reaches that
    // magnitude before the sign is applied; without the sign the range check at the end refuses
    // it.
    if (Value > (Hex ? 0xFFFFFFFFLL : 0x80000000LL))
      return false;
  }
  // The 32 bits are read as a signed number: "0xFFFFFFFF" gives -1.
  if (Hex)
    Value = static_cast<qint32>(static_cast<quint32>(Value));
  if (Negative)
    Value = -Value;
  if (Value < INT32_MIN || Value > INT32_MAX)
    return false;
  pValue = static_cast<qint32>(Value);
  return true;
}

} // namespace

TMz_XmlDocument::TMz_XmlDocument() : fFormat(TFormatSettings::EnUS())
{
}

TMz_XmlDocument::~TMz_XmlDocument() = default;

void TMz_XmlDocument::setRoot(std::unique_ptr<TMz_XmlNode> pRoot)
{
  if (pRoot.get() == fRoot.get())
    (void)pRoot.release(); // the same node: owned once, by fRoot
  else
    fRoot = std::move(pRoot);
}

TValue TMz_XmlDocument::StringToValue(const QString& pData, const TFormatSettings& pFormat)
{
  if (pData.isEmpty())
    return TValue();
  const QChar First = pData.front();
  if (First == u'+' || First == u'-' || First == u'.' || (First >= u'0' && First <= u'9')) {
    // A failed conversion falls back to the text itself. "1.5" becomes a float and "42" an
    // integer, while "12abc", "1e5" and "2147483648" stay text: without a "." only the integer
    // parser is tried.
    if (pData.contains(u'.')) {
      double Number = 0;
      return TryStrToFloat(pData, Number, pFormat) ? TValue(Number) : TValue(pData);
    }
    qint32 Number = 0;
    return tryStrToInt(pData, Number) ? TValue(Number) : TValue(pData);
  }
  if (First == u'T' || First == u't' || First == u'F' || First == u'f') {
    if (pData.compare(u"true", Qt::CaseInsensitive) == 0)
      return TValue(true);
    if (pData.compare(u"false", Qt::CaseInsensitive) == 0)
      return TValue(false);
  }
  return TValue(pData);
}

// ---- loading ----

void TMz_XmlDocument::loadFromStream(QIODevice* pStream)
{
  TMz_StreamReader Reader(pStream, QStringConverter::Utf8, true, 4096);
  // Reading starts at the beginning, wherever the stream's position was before the call.
  pStream->seek(0);
  const bool HadRoot = fRoot != nullptr;
  try {
    TMz_XmlParser(*this, Reader).parseChildren(nullptr);
  } catch (...) {
    // No partial tree: a header this load created goes with the error.
    if (!HadRoot)
      fRoot.reset();
    throw;
  }
}

void TMz_XmlDocument::loadFromString(const QString& pData)
{
  // Encoded as UTF-8 because loadFromStream sets up its reader for that encoding.
  loadFromBytes(pData.toUtf8());
}

void TMz_XmlDocument::loadFromBytes(const QByteArray& pData)
{
  QBuffer Buffer;
  Buffer.setData(pData);
  Buffer.open(QIODevice::ReadOnly);
  loadFromStream(&Buffer);
}

void TMz_XmlDocument::loadFromFile(const QString& pFilename)
{
  QFile File(pFilename);
  if (!File.open(QIODevice::ReadOnly))
    throw EMz_XmlFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(pFilename, File.errorString()));
  // Set once the file is open and before parsing, so that errors from the parser can quote it; a
  // failed open leaves the old name.
  fFilename = pFilename;
  loadFromStream(&File);
}

// ---- saving ----

void TMz_XmlDocument::saveToStream(QIODevice* pStream, bool pBeautify)
{
  if (!pStream || !fRoot)
    return;
  TMz_StreamWriter Writer(pStream, pBeautify);
  fRoot->toStream(Writer);
  Writer.flush();
}

QByteArray TMz_XmlDocument::saveToBytes(bool pBeautify)
{
  // The bytes saveToStream would write into a memory stream, without the
  // stream's copy of them.
  if (!fRoot)
    return {};
  TMz_StreamWriter Writer(nullptr, pBeautify);
  fRoot->toStream(Writer);
  return Writer.takeUtf8();
}

QString TMz_XmlDocument::saveToString(bool pBeautify)
{
  return QString::fromUtf8(saveToBytes(pBeautify));
}

void TMz_XmlDocument::saveToFile(const QString& pFilename, bool pBeautify)
{
  // QSaveFile writes to a temporary file and replaces the target in commit. If writing the tree
  // throws, File is destroyed without a commit and the existing file stays.
  QSaveFile File(pFilename);
  // Unbuffered, a failed write is reported by the write; a buffered one would
  // only fail inside commit(), which puts the truncated file in place.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EMz_XmlFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(pFilename, File.errorString()));
  fFilename = pFilename;
  saveToStream(&File, pBeautify);
  if (!File.commit())
    throw EMz_XmlFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(pFilename, File.errorString()));
}
