#pragma once

#include <QString>
#include <QStringView>
#include <cstring>
#include <optional>

class QIODevice;

// Accumulates a document's text, then hands it to the target stream in one
// go: `flush` encodes it as UTF-8 (no byte order mark) and copies it from the
// stream's start in 1 MiB blocks. Beautified output indents with one TAB per
// level; callers add the CR LF line ends.
class TMz_StreamWriter
{
public:
  TMz_StreamWriter(QIODevice* pStream, bool pBeautify);

  bool beautified() const { return fBeautified; }
  void setBeautified(bool pBeautified) { fBeautified = pBeautified; }
  // The text accumulated so far.
  const QString& text() const;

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
  // The whole text encoded as flush writes it.
  QByteArray toUtf8() const;

private:
  // The writer's hot path: a copy into spare room, growing geometrically.
  void append(QStringView pData)
  {
    const qsizetype Count = pData.size();
    if (fLength + Count > fText.size())
      grow(Count);
    std::memcpy(fData + fLength, pData.utf16(), sizeof(char16_t) * std::size_t(Count));
    fLength += Count;
  }
  void grow(qsizetype pCount);

  bool fBeautified;
  std::optional<QString> fIndent; // present only when created beautified
  QIODevice* fStream;             // not owned
  // fText holds the text in its first fLength characters; the rest is room.
  mutable QString fText;
  char16_t* fData = nullptr;
  qsizetype fLength = 0;
};
