#pragma once

#include "core/Exceptions.h"

#include <QStringList>

class TMz_XmlDocument;
class TMz_StreamReader;
class TMz_StreamWriter;

// A document that cannot be parsed. The message ends with
// ` ["<filename>" at <position>]`, the position being the reader's index of
// the next character (0 without a reader).
class EMz_XmlParseError : public EVeltrixException
{
public:
  EMz_XmlParseError(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream, const QString& pMessage);
  // Fills pArgs into the "%s" (and "%d") placeholders of pMessage first.
  static EMz_XmlParseError CreateFmt(const TMz_XmlDocument* pDocument, const TMz_StreamReader* pStream,
                                     const QString& pMessage, const QStringList& pArgs);
};

// A tree that cannot be written; the same message form, position always 0.
class EMz_XmlStoringError : public EVeltrixException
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
