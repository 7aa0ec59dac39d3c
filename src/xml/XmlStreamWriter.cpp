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

void TMz_StreamWriter::grow(qsizetype pCount)
{
  fText.resize(std::max<qsizetype>({fLength + pCount, 2 * fText.size(), 4096}));
  fData = reinterpret_cast<char16_t*>(fText.data());
}

const QString& TMz_StreamWriter::text() const
{
  fText.truncate(fLength);
  return fText;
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
    append(QStringView(Run, P));
    append(Reference);
    Run = P + 1;
  }
  append(QStringView(Run, End));
}

void TMz_StreamWriter::writeData(QStringView pData)
{
  qsizetype From = 0;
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

QByteArray TMz_StreamWriter::toUtf8() const
{
  return QStringView(fData, fLength).toUtf8();
}

void TMz_StreamWriter::flush()
{
  if (!fStream)
    return;
  if (!fStream->seek(0))
    throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  // Encoded block by block rather than as one copy of the whole text: a block
  // of this many UTF-16 units never exceeds 1 MiB of UTF-8, and the stateful
  // encoder completes a surrogate pair cut by the block end.
  constexpr qsizetype cBlockUnits = 1048576 / 3;
  QStringEncoder Encoder(QStringConverter::Utf8);
  QByteArray Block;
  for (qsizetype Offset = 0; Offset < fLength; Offset += cBlockUnits) {
    const QStringView Units(fData + Offset, std::min(cBlockUnits, fLength - Offset));
    Block.resize(Encoder.requiredSpace(Units.size()));
    char* End = Encoder.appendToBuffer(Block.data(), Units);
    const qsizetype Count = End - Block.constData();
    if (fStream->write(Block.constData(), Count) != Count)
      throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  }
}
