/*
 * Builds a document as UTF-8 in one growing byte buffer and writes it to the stream on flush. The
 * write methods all end in append, which copies ASCII directly and passes the rest to
 * appendEncoded; both call grow when room is short. fLength, not the buffer's size, marks the end
 * of the text.
 */
#include "xml/XmlStreamWriter.h"

#include "xml/XmlErrors.h"

#include <QIODevice>
#include <QStringEncoder>

TMz_StreamWriter::TMz_StreamWriter(QIODevice* pStream, bool pBeautify)
  : fBeautified(pBeautify), fStream(pStream)
{
  if (pBeautify)
    fIndent.emplace();
}

// With 4000 bytes used of 4096, asking for 200 gives 8192. Resizing may move the bytes, so fData
// is fetched again.
void TMz_StreamWriter::grow(qsizetype pCount)
{
  fBytes.resize(std::max<qsizetype>({fLength + pCount, 2 * fBytes.size(), 4096}));
  fData = fBytes.data();
}

void TMz_StreamWriter::appendEncoded(QStringView pData)
{
  // Each UTF-16 unit becomes at most three bytes.
  if (fLength + 3 * pData.size() > fBytes.size())
    grow(3 * pData.size());
  QStringEncoder Encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  char* const End = Encoder.appendToBuffer(fData + fLength, pData);
  fLength = End - fData;
}

QByteArray TMz_StreamWriter::takeUtf8()
{
  fBytes.truncate(fLength);
  // Left null, as the moved buffer belongs to the caller; the next append finds no room and grows
  // a new one.
  fData = nullptr;
  fLength = 0;
  return std::move(fBytes);
}

void TMz_StreamWriter::writeEscaped(QStringView pData)
{
  const char16_t* const Begin = pData.utf16();
  const char16_t* const End = Begin + pData.size();
  const char16_t* Run = Begin;
  for (const char16_t* P = Begin; P != End; ++P) {
    QStringView Reference;
    switch (*P) {
    case u'&': Reference = u"&amp;"; break;
    case u'<': Reference = u"&lt;"; break;
    case u'>': Reference = u"&gt;"; break;
    case u'"': Reference = u"&quot;"; break;
    default: continue;
    }
    // Plain text goes out in runs: for a<b this appends a, then the reference, and b follows after
    // the loop.
    append(QStringView(Run, P));
    append(Reference);
    Run = P + 1;
  }
  append(QStringView(Run, End));
}

void TMz_StreamWriter::writeData(QStringView pData)
{
  qsizetype From = 0;
  // The text a]]>b becomes a]] in one section and >b in the next.
  for (qsizetype At = pData.indexOf(u']'); At >= 0 && At + 2 < pData.size(); At = pData.indexOf(u']', At + 1)) {
    if (pData[At + 1] != u']' || pData[At + 2] != u'>')
      continue;
    // "]]" ends this section, ">" opens the next one.
    append(pData.mid(From, At + 2 - From));
    append(u"]]><![CDATA[");
    From = At + 2;
  }
  append(pData.mid(From));
}

void TMz_StreamWriter::flush()
{
  if (!fStream)
    return;
  if (!fStream->seek(0))
    throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  constexpr qsizetype cBlockSize = 1048576;
  for (qsizetype Offset = 0; Offset < fLength; Offset += cBlockSize) {
    const qsizetype Count = std::min(cBlockSize, fLength - Offset);
    if (fStream->write(fData + Offset, Count) != Count)
      throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  }
}
