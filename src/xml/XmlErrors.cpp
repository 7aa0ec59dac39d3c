/*
 * Builds the exceptions for documents that cannot be parsed or written. Each CreateFmt fills the
 * placeholders first and hands the finished text to its constructor, which passes it on to the
 * shared base together with the file name and position. A null document gives an empty file name.
 */
#include "xml/XmlErrors.h"

#include "xml/XmlDocument.h"
#include "xml/XmlStreamReader.h"

namespace {

QString filenameOf(const TMz_XmlDocument* pDocument)
{
  return pDocument ? pDocument->filename() : QString();
}

// pFormat with each "%s" or "%d" replaced by the next of pArgs, and "%%" by "%".
QString formatXmlMessage(const QString& pFormat, const QStringList& pArgs)
{
  QString Out;
  Out.reserve(pFormat.size() + 32);
  qsizetype Next = 0;
  for (qsizetype I = 0; I < pFormat.size(); ++I) {
    const QChar C = pFormat[I];
    if (C == u'%' && I + 1 < pFormat.size()) {
      const QChar Spec = pFormat[I + 1];
      if (Spec == u'%') {
        Out += u'%';
        ++I;
        continue;
      }
      // Inserted text is not scanned again, so a "%" inside an argument survives. "%s: %d%%" with
      // "a" and "5" gives "a: 5%".
      if ((Spec == u's' || Spec == u'd') && Next < pArgs.size()) {
        Out += pArgs[Next++];
        ++I;
        continue;
      }
    }
    // Also reached by a "%" that ends the format, has an unknown letter after it or finds no
    // argument left; it is then copied as it stands.
    Out += C;
  }
  return Out;
}

} // namespace

// The three-argument arg() substitutes in one pass, so a "%1" within the text or file name is not
// expanded.
EMz_XmlPositionedError::EMz_XmlPositionedError(const QString& pText, const QString& pFilename, qint64 pPosition)
  : EVeltrixException(QStringLiteral("%1 [\"%2\" at %3]")
                        .arg(pText, pFilename, QString::number(static_cast<qint32>(pPosition))))
  , fText(pText)
  , fFilename(pFilename)
  , fPosition(pPosition)
{
}

EMz_XmlParseError::EMz_XmlParseError(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream,
                                     const QString& pMessage)
  : EMz_XmlPositionedError(pMessage, filenameOf(pDocument), pStream ? pStream->position() : 0)
{
}

EMz_XmlParseError EMz_XmlParseError::CreateFmt(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream,
                                               const QString& pMessage, const QStringList& pArgs)
{
  return EMz_XmlParseError(pDocument, pStream, formatXmlMessage(pMessage, pArgs));
}

EMz_XmlStoringError::EMz_XmlStoringError(const TMz_XmlDocument* pDocument, const TMz_StreamWriter*,
                                         const QString& pMessage)
  : EMz_XmlPositionedError(pMessage, filenameOf(pDocument), 0)
{
}

EMz_XmlStoringError EMz_XmlStoringError::CreateFmt(const TMz_XmlDocument* pDocument, const TMz_StreamWriter* pStream,
                                                   const QString& pMessage, const QStringList& pArgs)
{
  return EMz_XmlStoringError(pDocument, pStream, formatXmlMessage(pMessage, pArgs));
}
