/*
 * Picks the CSV or the XLIFF code for a translation file and joins it to reading and saving on
 * disk. Load and Save derive the format from the file name; the other two take it from the caller.
 */
#include "localisation/TranslationFile.h"

#include "core/FileIO.h"
#include "localisation/CsvTable.h"
#include "localisation/XliffFile.h"

TVeltrixTranslationFormat TranslationFormatOf(const QString& AFileName)
{
  // Case does not matter, so "A.CSV" is CSV; a name without an extension is XLIFF.
  return AFileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? TVeltrixTranslationFormat::Csv
                                                                         : TVeltrixTranslationFormat::Xliff;
}

QByteArray WriteTranslationFile(const TVeltrixStringTable& ATable, TVeltrixTranslationFormat AFormat)
{
  return AFormat == TVeltrixTranslationFormat::Csv ? TVeltrixCsvTable::Write(ATable) : TVeltrixXliffFile::Write(ATable);
}

TVeltrixTranslationFile ReadTranslationFile(const QByteArray& AData, TVeltrixTranslationFormat AFormat)
{
  return AFormat == TVeltrixTranslationFormat::Csv ? TVeltrixCsvTable::Read(AData) : TVeltrixXliffFile::Read(AData);
}

TVeltrixTranslationFile LoadTranslationFile(const QString& AFileName)
{
  return ReadTranslationFile(OpenFileForReading(AFileName)->readAll(), TranslationFormatOf(AFileName));
}

void SaveTranslationFile(const TVeltrixStringTable& ATable, const QString& AFileName)
{
  // The bytes are complete before the save begins, so a failure while building them leaves the
  // file untouched.
  const QByteArray Data = WriteTranslationFile(ATable, TranslationFormatOf(AFileName));
  SaveFileAtomically(AFileName, [&Data](QIODevice& AStream) { AStream.write(Data); });
}
