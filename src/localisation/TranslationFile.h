#pragma once

#include <QList>
#include <QString>

class TVeltrixStringTable;

// A string table as it comes back from translators, in either format.
struct TVeltrixTranslationFile
{
  struct TEntry
  {
    QString Key;
    // The source text the translator saw: compared with the system's now.
    QString Source;
    QString Target;
    // Where the entry starts in the file, for messages.
    qint64 Line = 0;
  };

  QString SourceLanguage;
  QString TargetLanguage;
  QList<TEntry> Entries;
};

// The two formats, told apart by a file name's extension: ".csv" is CSV,
// anything else XLIFF.
enum class TVeltrixTranslationFormat
{
  Xliff,
  Csv
};

TVeltrixTranslationFormat TranslationFormatOf(const QString& AFileName);

// The table in AFormat, reproducible byte for byte.
QByteArray WriteTranslationFile(const TVeltrixStringTable& ATable, TVeltrixTranslationFormat AFormat);
// Reads AData in AFormat; raises ETranslationFileError with the place of
// the first fault, or for languages that are not well-formed tags.
TVeltrixTranslationFile ReadTranslationFile(const QByteArray& AData, TVeltrixTranslationFormat AFormat);

// The file AFileName in the format its name says; file errors name it.
TVeltrixTranslationFile LoadTranslationFile(const QString& AFileName);
// Writes the table to AFileName atomically, in the format its name says.
void SaveTranslationFile(const TVeltrixStringTable& ATable, const QString& AFileName);
