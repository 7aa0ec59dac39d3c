/*
 * Turns a string table into CSV and parses such a file back into translation entries. Write passes
 * the header and each unit through Row and lets Document add the byte-order mark. Read strips that
 * mark, decodes the text, checks the header and then pulls rows from a TCsvReader, which walks the
 * text once and tracks line and column for its error messages. Speaker, kind and context are
 * written but not carried into the entries that Read returns.
 */
#include "localisation/CsvTable.h"

#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"
#include "localisation/TranslationFileError.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype ColumnCount = 6;
const QByteArray ByteOrderMark("\xEF\xBB\xBF");

// Inner quotes are doubled before the outer ones are added, or the outer ones would be doubled
// too: a "b" becomes "a ""b""".
QString Field(const QString& AText)
{
  if (!AText.contains(u',') && !AText.contains(u'"') && !AText.contains(u'\r') && !AText.contains(u'\n'))
    return AText;
  QString Quoted = AText;
  Quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + Quoted + u'"';
}

} // namespace

QString TVeltrixCsvTable::Row(const QStringList& AFields)
{
  QStringList Fields;
  Fields.reserve(AFields.size());
  for (const QString& Text : AFields)
    Fields << Field(Text);
  return Fields.join(u',') + QStringLiteral("\r\n");
}

QByteArray TVeltrixCsvTable::Document(const QString& ARows)
{
  return ByteOrderMark + ARows.toUtf8();
}

namespace {

// Splits the text into rows of fields, keeping each row's first line.
class TCsvReader
{
public:
  // The reader keeps a reference, so the text must outlive it.
  explicit TCsvReader(const QString& AText) : FText(AText) {}

  bool AtEnd() const { return FAt >= FText.size(); }
  qint64 Line() const { return FLine; }

  QStringList ReadRow()
  {
    QStringList Fields;
    for (;;) {
      // ReadField stops at the end of the text or on the character after the field. A comma always
      // leads to another field, so "a," at the end of the text gives two, the second empty.
      Fields << ReadField();
      if (AtEnd())
        return Fields;
      const QChar C = FText[FAt];
      if (C == u',') {
        Step();
        continue;
      }
      // A row ends at LF or CR LF.
      if (C == u'\r' && FAt + 1 < FText.size() && FText[FAt + 1] == u'\n')
        Step();
      // The CR was stepped over only if an LF follows it, so a lone CR is still the current
      // character here and ends in the failure below.
      if (FText[FAt] == u'\n') {
        Step();
        NewLine();
        return Fields;
      }
      // Reached only after a quoted field, as in "a"b: an unquoted one ends at a separator or has
      // already failed.
      Fail(QStringLiteral("\",\" or a line end expected after a field, not \"%1\"").arg(C));
    }
  }

  // Lines count from 1, which leaves 0 free to mean the current position.
  [[noreturn]] void Fail(const QString& ADetail, qint64 ALine = 0, qint64 AColumn = 0) const
  {
    throw ETranslationFileError(ADetail, ALine ? ALine : FLine, ALine ? AColumn : FColumn);
  }

private:
  QString ReadField()
  {
    if (AtEnd() || FText[FAt] != u'"') {
      const qsizetype Start = FAt;
      while (!AtEnd() && FText[FAt] != u',' && FText[FAt] != u'\n' && FText[FAt] != u'\r') {
        if (FText[FAt] == u'"')
          Fail(QStringLiteral("a quote inside a field that does not start with one"));
        Step();
      }
      if (!AtEnd() && FText[FAt] == u'\r' && !(FAt + 1 < FText.size() && FText[FAt + 1] == u'\n'))
        Fail(QStringLiteral("a carriage return outside quotes"));
      return FText.mid(Start, FAt - Start);
    }
    // An unclosed quote runs to the end of the text, so the message needs the place where it
    // opened.
    const qint64 OpenLine = FLine;
    const qint64 OpenColumn = FColumn;
    Step();
    QString Text;
    for (;;) {
      if (AtEnd())
        Fail(QStringLiteral("a quoted field is not closed"), OpenLine, OpenColumn);
      const QChar C = FText[FAt];
      Step();
      // FAt is already past this quote. A second quote right behind it makes the pair one literal
      // quote; anything else means the field is closed.
      if (C == u'"') {
        if (AtEnd() || FText[FAt] != u'"')
          return Text;
        Step();
      } else if (C == u'\n') {
        // A line end inside quotes belongs to the field, but it still has to count for the line
        // numbers of later messages.
        NewLine();
      }
      Text += C;
    }
  }

  void Step()
  {
    ++FAt;
    ++FColumn;
  }

  void NewLine()
  {
    // Called after the Step over the LF, as that Step would otherwise move the column on to 2.
    ++FLine;
    FColumn = 1;
  }

  const QString& FText;
  qsizetype FAt = 0;
  qint64 FLine = 1;
  qint64 FColumn = 1;
};

} // namespace

QByteArray TVeltrixCsvTable::Write(const TVeltrixStringTable& ATable)
{
  QString Text = Row({QStringLiteral("key"), ATable.SourceLanguage(), ATable.TargetLanguage(), QStringLiteral("speaker"),
                      QStringLiteral("kind"), QStringLiteral("context")});
  for (const TVeltrixTranslationUnit& Unit : ATable.Units())
    Text += Row({Unit.Key, Unit.Source, Unit.Target, Unit.Speaker, Unit.Kind, Unit.Context});
  return Document(Text);
}

TVeltrixTranslationFile TVeltrixCsvTable::Read(const QByteArray& AData)
{
  const QByteArray Bytes = AData.startsWith(ByteOrderMark) ? AData.mid(ByteOrderMark.size()) : AData;
  QStringDecoder Decoder(QStringDecoder::Utf8);
  const QString Text = Decoder.decode(Bytes);
  // The decoder replaces bad bytes and carries on, so the error shows only after decoding.
  if (Decoder.hasError())
    throw ETranslationFileError(QStringLiteral("the file is not UTF-8 text"), 1, 1);
  TCsvReader Reader(Text);
  TVeltrixTranslationFile File;
  // Empty input gives an empty header, which the size test rejects before Header[0] is touched.
  const QStringList Header = Reader.AtEnd() ? QStringList() : Reader.ReadRow();
  if (Header.size() != ColumnCount || Header[0] != u"key")
    Reader.Fail(QStringLiteral("the header must name the %1 columns key, source language, target language, "
                               "speaker, kind, context")
                  .arg(ColumnCount),
                1, 1);
  for (int Column : {1, 2})
    if (!IsWellFormedLanguageTag(Header[Column]))
      Reader.Fail(QStringLiteral("column %1 of the header is not a well-formed language tag: \"%2\"")
                    .arg(Column + 1)
                    .arg(Header[Column]),
                  1, 1);
  File.SourceLanguage = Header[1];
  File.TargetLanguage = Header[2];
  while (!Reader.AtEnd()) {
    // Taken before the read, because a quoted field can span several lines and the entry is
    // reported where it starts.
    const qint64 Line = Reader.Line();
    const QStringList Fields = Reader.ReadRow();
    if (Fields.size() == 1 && Fields[0].isEmpty())
      continue; // a blank line
    if (Fields.size() != ColumnCount)
      Reader.Fail(QStringLiteral("%1 fields in the row, %2 expected").arg(Fields.size()).arg(ColumnCount), Line, 1);
    File.Entries.append({Fields[0], Fields[1], Fields[2], Line});
  }
  return File;
}
