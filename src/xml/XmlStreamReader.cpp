/*
 * Pulls bytes from a QIODevice in chunks and decodes them into a window of UTF-16 text that the
 * parser reads, steps back in and releases. A fill runs readChunk, on the first fill
 * skipByteOrderMark, then dropReleased, completeLength and the decoder; the bytes of a character
 * cut at the chunk's end wait in FChunk for the next fill. Positions seen outside are FBase +
 * FInternalIndex, so dropping text has to change both by the same amount. FNoDataInStream ends the
 * fill loops once the input is exhausted.
 */
#include "xml/XmlStreamReader.h"

#include "xml/XmlErrors.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

struct TByteOrderMark
{
  QByteArrayView bytes;
  QStringConverter::Encoding encoding;
};

// Tested in this order.
constexpr TByteOrderMark cByteOrderMarks[] = {
  {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
  {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
  {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

QByteArrayView byteOrderMarkOf(QStringConverter::Encoding pEncoding)
{
  for (const TByteOrderMark& Mark : cByteOrderMarks)
    if (Mark.encoding == pEncoding)
      return Mark.bytes;
  return {};
}

} // namespace

TMz_StreamReader::TMz_StreamReader(QIODevice* Stream)
{
  init(Stream, QStringConverter::Utf8, true, 4096);
}

TMz_StreamReader::TMz_StreamReader(QIODevice* Stream, bool DetectBOM)
{
  init(Stream, QStringConverter::Utf8, DetectBOM, 4096);
}

TMz_StreamReader::TMz_StreamReader(QIODevice* Stream, QStringConverter::Encoding Encoding, bool DetectBOM,
                                   int BufferSize)
{
  init(Stream, Encoding, DetectBOM, BufferSize);
}

TMz_StreamReader::TMz_StreamReader(const QString& Filename)
  : TMz_StreamReader(Filename, QStringConverter::Utf8, true, 4096)
{
}

TMz_StreamReader::TMz_StreamReader(const QString& Filename, bool DetectBOM)
  : TMz_StreamReader(Filename, QStringConverter::Utf8, DetectBOM, 4096)
{
}

TMz_StreamReader::TMz_StreamReader(const QString& Filename, QStringConverter::Encoding Encoding, bool DetectBOM,
                                   int BufferSize)
{
  init(openFile(Filename), Encoding, DetectBOM, BufferSize);
  // init leaves ownership at its default of false, so it is set here; Close deletes the file only
  // because of this flag.
  FOwnsStream = true;
}

TMz_StreamReader::~TMz_StreamReader()
{
  Close();
}

QIODevice* TMz_StreamReader::openFile(const QString& Filename)
{
  auto* File = new QFile(Filename);
  if (!File->open(QIODevice::ReadOnly)) {
    // The reason is copied before the delete because it comes from the file object.
    const QString Reason = File->errorString();
    delete File;
    throw EMz_XmlFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(Filename, Reason));
  }
  return File;
}

void TMz_StreamReader::init(QIODevice* Stream, QStringConverter::Encoding Encoding, bool DetectBOM, int BufferSize)
{
  if (!Stream)
    throw EMz_XmlArgumentError(QStringLiteral("Parameter Stream cannot be nil"));
  FStream = Stream;
  FEncoding = Encoding;
  FDetectBOM = DetectBOM;
  // The two flags exclude each other: the first fill either looks for any mark in the table or
  // strips just the configured encoding's own.
  FSkipPreamble = !DetectBOM;
  // A smaller request is raised to 128, so the first chunk holds a whole byte order mark unless
  // the input itself is shorter.
  FBufferSize = std::max(BufferSize, 128);
  // Once for the whole read: up to three bytes of a cut character are carried
  // in front of each chunk.
  FChunk.resize(FBufferSize + 4);
}

// ---- filling ----

qsizetype TMz_StreamReader::readChunk()
{
  qsizetype Received = 0;
  // A device may return less than was asked for, so reading goes on until the chunk is full or
  // read gives 0 or less. A chunk left short then counts as the end of the input.
  while (Received < FBufferSize) {
    const qint64 Count = FStream->read(FChunk.data() + FCarried + Received, FBufferSize - Received);
    if (Count <= 0)
      break;
    Received += Count;
  }
  if (Received < FBufferSize)
    FNoDataInStream = true;
  return Received;
}

// Returns how many bytes at the front are no text; each flag is cleared on use, so this happens
// once. With detection on, a mark overrides the configured encoding. With it off, only the
// configured encoding's own mark is cut: FF FE in front of configured UTF-8 stays in the data.
qsizetype TMz_StreamReader::skipByteOrderMark(QByteArrayView pChunk)
{
  if (FDetectBOM) {
    FDetectBOM = false;
    for (const TByteOrderMark& Mark : cByteOrderMarks)
      if (pChunk.startsWith(Mark.bytes)) {
        FEncoding = Mark.encoding;
        return Mark.bytes.size();
      }
    if (FEncoding != QStringConverter::Latin1)
      FEncoding = QStringConverter::Utf8;
    return 0;
  }
  if (FSkipPreamble) {
    FSkipPreamble = false;
    const QByteArrayView Mark = byteOrderMarkOf(FEncoding);
    if (!Mark.isEmpty() && pChunk.startsWith(Mark))
      return Mark.size();
  }
  return 0;
}

qsizetype TMz_StreamReader::completeLength(QByteArrayView pBytes) const
{
  const qsizetype End = pBytes.size();
  switch (FEncoding) {
  case QStringConverter::Utf8:
    // Back to the last lead byte: cut before it when its sequence is incomplete.
    for (qsizetype I = End - 1; I >= 0 && I >= End - 4; --I) {
      const uchar Byte = static_cast<uchar>(pBytes[I]);
      if ((Byte & 0xC0) == 0x80)
        continue;
      // A chunk ending in E2 82 finds the lead byte E2 at End - 2; it calls for 3 bytes but has 2,
      // so the cut goes before it and both bytes wait.
      const qsizetype Length = Byte >= 0xF0 ? 4 : Byte >= 0xE0 ? 3 : Byte >= 0xC0 ? 2 : 1;
      return End - I < Length ? I : End;
    }
    return End;
  case QStringConverter::Utf16LE:
  case QStringConverter::Utf16BE: {
    // Of 5 bytes the odd one is left out, giving 4; if bytes 2 and 3 are a high surrogate,
    // Complete falls to 2 and three bytes are carried.
    qsizetype Complete = End - End % 2;
    if (Complete >= 2) {
      // A high surrogate waits for its partner.
      const uchar High = static_cast<uchar>(pBytes[FEncoding == QStringConverter::Utf16LE ? Complete - 1 : Complete - 2]);
      if (High >= 0xD8 && High <= 0xDB)
        Complete -= 2;
    }
    return Complete;
  }
  default:
    return End;
  }
}

void TMz_StreamReader::FillBuffer()
{
  if (!FStream) {
    FNoDataInStream = true;
    return;
  }
  const qsizetype Received = readChunk();
  const qsizetype Total = FCarried + Received;
  QByteArrayView Bytes(FChunk.constData(), Total);
  if (FFirstFill) {
    FFirstFill = false;
    Bytes = Bytes.sliced(skipByteOrderMark(Bytes));
    // Chunks are cut at character boundaries, so each decodes on its own; the
    // mark was handled above and a later U+FEFF is text.
    FDecoder = QStringDecoder(FEncoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    if (!FStream->isSequential()) {
      // Enough for a released window, or for all of a small input.
      const qint64 Remaining = FStream->size() - FStream->pos() + Bytes.size();
      const bool Wide = FEncoding == QStringConverter::Utf16LE || FEncoding == QStringConverter::Utf16BE;
      FBufferedData.reserve(FBufferedData.size() + std::min<qint64>(Wide ? Remaining / 2 : Remaining, cWindow) + 16);
    }
  }
  // Must come before OldSize is taken, because it shortens the text that the new characters are
  // appended to.
  dropReleased();
  // At the end of the input a cut character decodes as a replacement character.
  const qsizetype Complete = FNoDataInStream ? Bytes.size() : completeLength(Bytes);
  const qsizetype OldSize = FBufferedData.size();
  FBufferedData.resize(OldSize + FDecoder.requiredSpace(Complete) + 1);
  QChar* End = FDecoder.appendToBuffer(FBufferedData.data() + OldSize, Bytes.first(Complete));
  FBufferedData.resize(End - FBufferedData.constData());
  // The cut character's bytes go in front of the next chunk.
  FCarried = Bytes.size() - Complete;
  if (FCarried > 0)
    std::memmove(FChunk.data(), Bytes.data() + Complete, static_cast<size_t>(FCarried));
}

void TMz_StreamReader::dropReleased()
{
  // Half the window at least, so that each kept character moves a bounded
  // number of times.
  const qsizetype Released = std::min<qint64>(FReleasedEnd - FBase, FInternalIndex);
  // With 40000 characters kept, 20000 released ones are dropped by moving the other 20000, while
  // 18000 would stay for now. Released ends at the position at the latest, so FInternalIndex
  // cannot turn negative below.
  if (Released < cWindow / 2 || Released * 2 < FBufferedData.size())
    return;
  char16_t* const Text = reinterpret_cast<char16_t*>(FBufferedData.data());
  std::memmove(Text, Text + Released, sizeof(char16_t) * std::size_t(FBufferedData.size() - Released));
  FBufferedData.truncate(FBufferedData.size() - Released);
  FBase += Released;
  FInternalIndex -= Released;
}

// Tells whether taking pCount characters reaches the end of the decoded text while the stream may
// hold more. Position counts characters and size counts bytes, so for UTF-16 this can stay true at
// the end; the callers' loops stop on FNoDataInStream.
bool TMz_StreamReader::IsDataToBuffer(qint64 pCount, qint64 pOffset) const
{
  if (!FStream)
    return false;
  const qint64 I = pOffset >= 1 ? FInternalIndex + pOffset : FInternalIndex;
  return I + pCount >= FBufferedData.size() && (FStream->isSequential() || FBase + I < FStream->size());
}

bool TMz_StreamReader::EndOfStream()
{
  if (decodedNothing() && !FNoDataInStream)
    FillBuffer();
  return FNoDataInStream && decodedNothing();
}

// ---- reading ----

int TMz_StreamReader::ReadAtEnd()
{
  while (!FNoDataInStream && (decodedNothing() || IsDataToBuffer(1, 0)))
    FillBuffer();
  if (decodedNothing() && FNoDataInStream)
    return -1;
  // Advancing past the end keeps steps symmetrical: a caller that reads -1 here and reverts by 1
  // is back where it was.
  if (FInternalIndex < 0 || FInternalIndex >= FBufferedData.size()) {
    ++FInternalIndex;
    return -1;
  }
  return FBufferedData.at(FInternalIndex++).unicode();
}

int TMz_StreamReader::Read(QList<QChar>& Buffer, int Index, int Count)
{
  while (!FNoDataInStream && (decodedNothing() || IsDataToBuffer(Count, 0)))
    FillBuffer();
  if (decodedNothing())
    return -1;
  if (Index < 0 || Count <= 0 || FInternalIndex < 0 || FInternalIndex >= FBufferedData.size())
    return 0;
  const qint64 Available = FBufferedData.size() - FInternalIndex;
  // Room in Buffer limits the copy too: size 10, Index 8 and Count 5 copy at most 2. An Index
  // beyond the size gives a negative number and returns 0 below.
  const int Copied = static_cast<int>(std::min<qint64>({Available, Count, Buffer.size() - Index}));
  if (Copied <= 0)
    return 0;
  std::memcpy(Buffer.data() + Index, FBufferedData.constData() + FInternalIndex, sizeof(QChar) * Copied);
  FInternalIndex += Copied;
  return Copied;
}

int TMz_StreamReader::ReadBlock(QList<QChar>& Buffer, int Index, int Count)
{
  if (Buffer.size() < Index + Count)
    Buffer.resize(Index + Count, QChar(0));
  return Read(Buffer, Index, Count);
}

void TMz_StreamReader::revert(qint64 pCount)
{
  // Compared with the index inside the window, not the absolute position: with FBase 20000 and
  // position 20100, going back 101 raises the error.
  if (pCount > FInternalIndex)
    throw EVeltrixException(QStringLiteral("invalid internal index revert"));
  FInternalIndex -= pCount;
}

void TMz_StreamReader::forward(qint64 pCount)
{
  FInternalIndex += pCount;
  while (!FNoDataInStream && (decodedNothing() || IsDataToBuffer(1, 0)))
    FillBuffer();
}

// Forgets the text and restarts positions at 0, but leaves the stream where it stands. FFirstFill
// is not set again, so the encoding already found stays and no mark is looked for.
void TMz_StreamReader::DiscardBufferedData()
{
  FBase = 0;
  FInternalIndex = 0;
  FReleasedEnd = 0;
  FBufferedData.clear();
  FNoDataInStream = false;
  FCarried = 0;
}

// Can be called again, as the destructor does after an explicit call: the pointer is null by then
// and deleting null does nothing.
void TMz_StreamReader::Close()
{
  if (FOwnsStream)
    delete FStream;
  FStream = nullptr;
  FOwnsStream = false;
  FNoDataInStream = true;
  FBufferedData = QString();
}
