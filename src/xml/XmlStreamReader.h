#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>

class QIODevice;

// Turns a byte stream into characters for the parser. Unlike a forward-only
// text reader it keeps the characters it has decoded, so its position is an
// absolute index into the decoded text (UTF-16 code units, after any byte
// order mark) that can be moved back and forth freely after reading ahead.
// Only text its user has released (releaseBefore) is dropped, at a later fill:
// the parser thus holds a small window of a large document, not all of it.
//
// The encoding comes from a byte order mark (UTF-8, UTF-16 LE or BE) and
// defaults to UTF-8; Latin-1 stands in for the ANSI code page and is kept when
// configured and no mark is found. Characters come back as their code
// (0..65535), or -1 when there is none.
class TMz_StreamReader
{
public:
  explicit TMz_StreamReader(QIODevice* Stream);
  TMz_StreamReader(QIODevice* Stream, bool DetectBOM);
  TMz_StreamReader(QIODevice* Stream, QStringConverter::Encoding Encoding, bool DetectBOM, int BufferSize);
  // Open the file for reading; the reader owns it.
  explicit TMz_StreamReader(const QString& Filename);
  TMz_StreamReader(const QString& Filename, bool DetectBOM);
  TMz_StreamReader(const QString& Filename, QStringConverter::Encoding Encoding, bool DetectBOM, int BufferSize);
  TMz_StreamReader(const TMz_StreamReader&) = delete;
  TMz_StreamReader& operator=(const TMz_StreamReader&) = delete;
  ~TMz_StreamReader();

  // The character at the position, advancing past it; -1 past the end (still
  // advancing) and for an input that decodes to nothing (not advancing).
  int Read()
  {
    if (FInternalIndex + 1 < FBufferedData.size())
      return FBufferedData.at(FInternalIndex++).unicode();
    return ReadAtEnd();
  }
  // Copies up to Count characters from the position into Buffer at Index and
  // advances past them; returns the number copied, -1 for an empty input.
  int Read(QList<QChar>& Buffer, int Index, int Count);
  // Grows Buffer (new characters are 0) so that Index + Count fit, then Read.
  int ReadBlock(QList<QChar>& Buffer, int Index, int Count);
  int ReadBlock(QList<QChar>& Buffer, int Count) { return ReadBlock(Buffer, 0, Count); }
  // The character at the position without advancing or filling; -1 at the end
  // of the decoded text.
  int Current() const
  {
    return FInternalIndex >= 0 && FInternalIndex < FBufferedData.size() ? FBufferedData.at(FInternalIndex).unicode()
                                                                         : -1;
  }

  // Moves the position back; raises EVeltrixException "invalid internal index
  // revert" (position unchanged) when pCount exceeds it or reaches before
  // decodedStart().
  void revert(qint64 pCount);
  // Moves the position on, then fills when it ran out of decoded text.
  void forward(qint64 pCount);
  // At or past the end of the text decoded so far; does not consult the stream.
  bool eod() const { return FInternalIndex >= FBufferedData.size(); }
  qint64 position() const { return FBase + FInternalIndex; }
  // Within the text decoded and not dropped.
  void setPosition(qint64 pPosition) { FInternalIndex = pPosition - FBase; }

  // True only for an input that decodes to nothing (fills once to find out).
  bool EndOfStream();
  bool IsDataToBuffer(qint64 pCount, qint64 pOffset) const;
  void DiscardBufferedData();
  void OwnStream() { FOwnsStream = true; }
  void Close();
  QStringConverter::Encoding CurrentEncoding() const { return FEncoding; }
  QIODevice* BaseStream() const { return FStream; }

  // For the parser's block scans: fills until at least pEnd characters are
  // decoded or the input is exhausted; true when pEnd characters are there.
  bool readAhead(qint64 pEnd)
  {
    while (decodedEnd() < pEnd && !FNoDataInStream)
      FillBuffer();
    return decodedEnd() >= pEnd;
  }
  // The text decoded and kept so far: its first character is at position
  // decodedStart(). Valid until the next fill.
  QStringView decodedText() const { return FBufferedData; }
  qint64 decodedStart() const { return FBase; }
  qint64 decodedEnd() const { return FBase + FBufferedData.size(); }
  // The text before pPosition will not be read again: a later fill may drop
  // it. Positions stay absolute.
  void releaseBefore(qint64 pPosition) { FReleasedEnd = pPosition; }

private:
  void init(QIODevice* Stream, QStringConverter::Encoding Encoding, bool DetectBOM, int BufferSize);
  static QIODevice* openFile(const QString& Filename);
  int ReadAtEnd();
  void FillBuffer();
  // Moves the kept text to the window's front once enough is released.
  void dropReleased();
  // Nothing decoded at all, as opposed to everything decoded being dropped.
  bool decodedNothing() const { return FBase == 0 && FBufferedData.isEmpty(); }
  qsizetype readChunk();
  qsizetype skipByteOrderMark(QByteArrayView pChunk);
  // The length of pBytes up to the end of its last whole character.
  qsizetype completeLength(QByteArrayView pBytes) const;

  // Characters: the window a parser that releases what it read works in.
  static constexpr qsizetype cWindow = 32768;

  qint64 FBase = 0; // the position of FBufferedData's first character
  qint64 FInternalIndex = 0; // counted from FBase
  qint64 FReleasedEnd = 0;
  QString FBufferedData;
  int FBufferSize = 4096;
  bool FDetectBOM = true;
  QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
  bool FNoDataInStream = false;
  bool FOwnsStream = false;
  bool FSkipPreamble = false;
  QIODevice* FStream = nullptr;

  bool FFirstFill = true;
  QStringDecoder FDecoder;
  QByteArray FChunk;
  qsizetype FCarried = 0; // bytes of a character cut by the chunk boundary, at FChunk's start
};
