#pragma once

#include "core/Exceptions.h"

#include <QStringList>

class TMz_XmlDocument;
class TMz_StreamReader;
class TMz_StreamWriter;

// An error at a place in a document. Its message ends with
// ` ["<filename>" at <position>]`; the parts are kept as fields too, so that a
// caller can present the place its own way.
class EMz_XmlPositionedError : public EVeltrixException
{
public:
  EMz_XmlPositionedError(const QString& pText, const QString& pFilename, qint64 pPosition);

  // The message without the place.
  const QString& text() const { return fText; }
  // The document's file name; empty for a document not read from or saved to a file.
  const QString& filename() const { return fFilename; }
  qint64 position() const { return fPosition; }

private:
  QString fText;
  QString fFilename;
  qint64 fPosition;
};

// A document that cannot be parsed, the position being the reader's index of
// the next character (0 without a reader).
class EMz_XmlParseError : public EMz_XmlPositionedError
{
public:
  EMz_XmlParseError(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream, const QString& pMessage);
  // Fills pArgs into the "%s" (and "%d") placeholders of pMessage first.
  static EMz_XmlParseError CreateFmt(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream,
                                     const QString& pMessage, const QStringList& pArgs);
};

// A tree that cannot be written; position always 0.
class EMz_XmlStoringError : public EMz_XmlPositionedError
{
public:
  EMz_XmlStoringError(const TMz_XmlDocument* pDocument, const TMz_StreamWriter* pStream, const QString& pMessage);
  static EMz_XmlStoringError CreateFmt(const TMz_XmlDocument* pDocument, const TMz_StreamWriter* pStream,
                                       const QString& pMessage, const QStringList& pArgs);
};

// A file that cannot be opened or created, or a stream that refuses bytes.
class EMz_XmlFileError : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// A required argument that is missing ("Parameter Stream cannot be nil").
class EMz_XmlArgumentError : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};
