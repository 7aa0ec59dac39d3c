#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

class QIODevice;

// Accumulates a document's text, then hands it to the target stream in one
// go: `flush` copies it from the stream's start in 1 MiB blocks, as UTF-8
// without a byte order mark. Beautified output indents with one TAB per
// level; callers add the CR LF line ends.
//
// The text is kept encoded as it is written: markup is ASCII and goes in byte
// for byte, so the whole document never exists twice (as UTF-16 and as UTF-8).
class TMz_StreamWriter
{
public:
  TMz_StreamWriter(QIODevice* pStream, bool pBeautify);

  bool beautified() const { return fBeautified; }
  void setBeautified(bool pBeautified) { fBeautified = pBeautified; }
  // The text accumulated so far.
  QString text() const { return QString::fromUtf8(fBytes.constData(), fLength); }

  // Appends pData, after the current indentation when pIndent is set.
  void write(QStringView pData, bool pIndent = false)
  {
    if (pIndent && fIndent)
      append(*fIndent);
    append(pData);
  }
  // Appends pData with "&", "<", ">" and '"' written as entity references.
  void writeEscaped(QStringView pData);
  // Appends the content of a data section; a "]]>" inside it is split across
  // two adjacent sections, which the parser joins again.
  void writeData(QStringView pData);
  void crlf() { append(u"\r\n"); }
  void indent()
  {
    if (fBeautified && fIndent)
      fIndent->append(u'\t');
  }
  void outdent()
  {
    if (fBeautified && fIndent && !fIndent->isEmpty())
      fIndent->chop(1);
  }
  // Writes the whole text to the stream, from its position 0; the stream is
  // not truncated and the text stays in the writer.
  void flush();
  // The whole text as flush writes it.
  QByteArray toUtf8() const { return QByteArray(fBytes.constData(), fLength); }
  // The same, handed over: the writer is empty afterwards.
  QByteArray takeUtf8();

private:
  // The writer's hot path: ASCII is copied in place, anything else encoded.
  void append(QStringView pData)
  {
    const qsizetype Count = pData.size();
    if (Count == 0)
      return; // an empty view may have no data pointer at all
    if (fLength + Count > fBytes.size())
      grow(Count);
    const char16_t* const Source = pData.utf16();
    char* const Target = fData + fLength;
    qsizetype I = 0;
    while (I < Count && Source[I] < 0x80) {
      Target[I] = static_cast<char>(Source[I]);
      ++I;
    }
    fLength += I;
    if (I < Count)
      appendEncoded(pData.sliced(I));
  }
  void appendEncoded(QStringView pData);
  void grow(qsizetype pCount);

  bool fBeautified;
  std::optional<QString> fIndent; // present only when created beautified
  QIODevice* fStream;             // not owned
  // fBytes holds the text in its first fLength bytes; the rest is room.
  QByteArray fBytes;
  char* fData = nullptr;
  qsizetype fLength = 0;
};
