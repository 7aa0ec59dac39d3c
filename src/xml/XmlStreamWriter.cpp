#include "xml/XmlStreamWriter.h"

#include "xml/XmlErrors.h"
#include "xml/XmlText.h"

#include <QIODevice>
#include <QStringEncoder>

TMz_StreamWriter::TMz_StreamWriter(QIODevice* pStream, bool pBeautify)
  : fBeautified(pBeautify), fStream(pStream)
{
  if (pBeautify)
    fIndent.emplace();
}

void TMz_StreamWriter::writeEscaped(QStringView pData)
{
  appendEscapedXml(fText, pData);
}

void TMz_StreamWriter::writeData(QStringView pData)
{
  static constexpr QStringView cEnd = u"]]>";
  qsizetype From = 0;
  for (qsizetype At = pData.indexOf(cEnd); At >= 0; At = pData.indexOf(cEnd, From)) {
    // "]]" ends this section, ">" opens the next one.
    fText.append(pData.mid(From, At + 2 - From));
    fText.append(u"]]><![CDATA[");
    From = At + 2;
  }
  fText.append(pData.mid(From));
}

void TMz_StreamWriter::flush()
{
  if (!fStream)
    return;
  const QByteArray Bytes = fText.toUtf8();
  if (!fStream->seek(0))
    throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  constexpr qsizetype cBlockSize = 1048576;
  for (qsizetype Offset = 0; Offset < Bytes.size(); Offset += cBlockSize) {
    const qsizetype Count = std::min(cBlockSize, Bytes.size() - Offset);
    if (fStream->write(Bytes.constData() + Offset, Count) != Count)
      throw EMz_XmlFileError(QStringLiteral("failed to write stream - %1").arg(fStream->errorString()));
  }
}
