#pragma once

#include "localisation/TranslationFile.h"

#include <QByteArray>

class TVeltrixStringTable;

// CSV by RFC 4180 in UTF-8 with a byte-order mark, CR LF after every row.
// The header names the columns: "key", the source language's code, the
// target language's code, "speaker", "kind", "context"; then one row per text.
class TVeltrixCsvTable
{
public:
  static QByteArray Write(const TVeltrixStringTable& ATable);
  // Takes LF or CR LF row ends and a file with or without the byte-order
  // mark; every row must have the header's six fields.
  static TVeltrixTranslationFile Read(const QByteArray& AData);

  // One row of fields, each quoted where it holds a comma, a quote or a
  // line end, with its CR LF.
  static QString Row(const QStringList& AFields);
  // The rows as the file's bytes: the byte-order mark, then UTF-8.
  static QByteArray Document(const QString& ARows);
};
