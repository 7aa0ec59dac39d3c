/*
 * Checks that translation files in XLIFF and CSV carry keys, texts and languages without loss, and
 * that broken ones are refused with an exact position. The first test writes a string table to
 * bytes and reads it back, the second looks at the XLIFF through Qt's own reader so that writer
 * and reader can't agree on a shared mistake, and the third feeds faulty bytes straight to the
 * reader. Nothing is imported into a dialogue system here; the path ends at the entries that were
 * read.
 */
#include "LocalisationFixture.h"
#include "SampleFiles.h"

#include "localisation/StringTable.h"
#include "localisation/TranslationFile.h"
#include "localisation/TranslationFileError.h"

#include <QXmlStreamReader>

namespace {

constexpr TVeltrixTranslationFormat Formats[] = {TVeltrixTranslationFormat::Xliff, TVeltrixTranslationFormat::Csv};

const char* Name(TVeltrixTranslationFormat AFormat)
{
  return AFormat == TVeltrixTranslationFormat::Csv ? "csv" : "xliff";
}

class TranslationFile : public DialogueFixture
{
};

} // namespace

TEST_F(TranslationFile, TextsSurviveBothFormatsExactly)
{
  // Each text strains one format or both. Quotes, commas and line breaks need quoting in CSV. In
  // XML a parser turns a plain carriage return into a line feed, so it survives only as a
  // character reference, and "&amp;" has to be escaped again to come back as typed.
  const char* const Texts[] = {
    "plain",
    "<b>bold</b> & \"quoted\", with a comma; 'apostrophes'",
    "two\nlines",
    "carriage\r\nreturn and a lone \r one",
    "  blanks around  ",
    "\ttab",
    "]]> ends a data section, ]]]]> twice",
    "Ünïcödé 日本語 😀 עברית",
    "&amp; is no reference here, nor &#13;",
    "\"\"",
    ",",
  };
  // The name becomes part of the key, so the key too has to pass through CSV quoting and XML
  // escaping, line break included.
  TVeltrixDialogueItem* Item = AddItem(Dialogue, "it, \"em\"\n&<x>");
  // The slash in the ident is not escaped in the key: the result is simply ident, "/" and item
  // name.
  Dialogue->SetIdent("d/é");
  for (const char* Text : Texts) {
    const QString Source = QString::fromUtf8(Text);
    // The added marks make the target differ from the source, so a mix-up of the two columns would
    // show.
    const QString Target = QStringLiteral("«") + Source + QStringLiteral("»");
    Item->Text()->Clear();
    Item->Text()->AddOrSetValue("en-us", Source);
    Item->Text()->AddOrSetValue("ja-jp", Target);
    const TVeltrixStringTable Table(*System, "en-us", "ja-jp");
    for (TVeltrixTranslationFormat Format : Formats) {
      SCOPED_TRACE(std::string(Name(Format)) + ": " + Text);
      const TVeltrixTranslationFile Read = ReadTranslationFile(WriteTranslationFile(Table, Format), Format);
      EXPECT_EQ(Read.SourceLanguage, "en-us");
      EXPECT_EQ(Read.TargetLanguage, "ja-jp");
      ASSERT_EQ(Read.Entries.size(), 1);
      EXPECT_EQ(Read.Entries[0].Key, "d/é/it, \"em\"\n&<x>");
      EXPECT_EQ(Read.Entries[0].Source, Source);
      EXPECT_EQ(Read.Entries[0].Target, Target);
    }
  }
}

TEST_F(TranslationFile, XliffIsWellFormedForQtsReaderAndReproducible)
{
  TVeltrixDialogueSystem Tavern;
  Tavern.LoadFromFile(Sample("tavern.dia"));
  const TVeltrixStringTable Table(Tavern, "en-us", "fr-fr");
  const QByteArray Xliff = WriteTranslationFile(Table, TVeltrixTranslationFormat::Xliff);

  QXmlStreamReader Reader(Xliff);
  QStringList Files;
  int Units = 0;
  int NeedsTranslation = 0;
  while (!Reader.atEnd()) {
    Reader.readNext();
    if (!Reader.isStartElement())
      continue;
    // The namespace has to hold for nested elements too, not just for the root.
    EXPECT_EQ(Reader.namespaceUri().toString(), "urn:oasis:names:tc:xliff:document:1.2") << Reader.name().toString().toStdString();
    if (Reader.name() == u"xliff") {
      EXPECT_EQ(Reader.attributes().value("version").toString(), "1.2");
    }
    if (Reader.name() == u"file")
      Files << Reader.attributes().value("original").toString();
    if (Reader.name() == u"trans-unit")
      ++Units;
    if (Reader.name() == u"target" && Reader.attributes().value("state") == u"needs-translation")
      ++NeedsTranslation;
  }
  // The reader's atEnd() also turns true on an error, so the loop above ends early on malformed
  // input and the counts alone would not say why.
  EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString() << " at line " << Reader.lineNumber();
  EXPECT_EQ(Files, QStringList({"tavern", "bard"}));
  EXPECT_EQ(Units, Table.Units().size());
  EXPECT_EQ(NeedsTranslation, Units) << "the sample has no French";
  // Keeps the equalities above from passing on an empty export.
  EXPECT_GT(Units, 10);

  // Reproducible: a second load and export gives the same bytes, in both formats.
  TVeltrixDialogueSystem Again;
  Again.LoadFromFile(Sample("tavern.dia"));
  for (TVeltrixTranslationFormat Format : Formats)
    EXPECT_EQ(WriteTranslationFile(TVeltrixStringTable(Again, "en-us", "fr-fr"), Format),
              WriteTranslationFile(Table, Format))
      << Name(Format);
  // The second and third column names are the language tags themselves, which is where the CSV
  // reader gets both languages.
  EXPECT_TRUE(WriteTranslationFile(Table, TVeltrixTranslationFormat::Csv)
                .startsWith("\xEF\xBB\xBFkey,en-us,fr-fr,speaker,kind,context\r\n"));
}

TEST(TranslationFileErrors, NameThePlaceOfTheFault)
{
  const QByteArray CsvHeader = "key,en-us,fr-fr,speaker,kind,context\r\n";
  const struct
  {
    TVeltrixTranslationFormat Format;
    QByteArray Data;
    // The tag mismatch and the premature end are worded by Qt's XML reader; the other texts name
    // the rule that was broken.
    const char* Detail;
    qint64 Line;
    // For CSV the column of the offending character, from 1: in d/a,"Hi the unclosed quote is the
    // fifth. For XLIFF it is the number of characters read in the line, so <html/> gives 7 and
    // empty input 0.
    qint64 Column;
  } Cases[] = {
    {TVeltrixTranslationFormat::Csv, CsvHeader + "d/a,\"Hi,fr,,flow,\r\nd/b,x,y,,flow,\r\n",
     "a quoted field is not closed", 2, 5},
    {TVeltrixTranslationFormat::Csv, CsvHeader + "d/a,\"two\r\nlines\",x,,flow,\r\nd/b,x\"y,z,,flow,\r\n",
     "a quote inside a field that does not start with one", 4, 6},
    {TVeltrixTranslationFormat::Csv, CsvHeader + "d/a,\"Hi\"x,y,,flow,\r\n", "\",\" or a line end expected after a field, not \"x\"",
     2, 9},
    {TVeltrixTranslationFormat::Csv, CsvHeader + "d/a,Hi,Salut,,flow,\r\n\"d/\nb\",Hi,Salut,,flow\r\n",
     "5 fields in the row, 6 expected", 3, 1},
    {TVeltrixTranslationFormat::Csv, "key,en-us,fr-fr,speaker,kind\r\n",
     "the header must name the 6 columns key, source language, target language, speaker, kind, context", 1, 1},
    {TVeltrixTranslationFormat::Csv, "key,en-us,fr_fr,speaker,kind,context\r\n",
     "column 3 of the header is not a well-formed language tag: \"fr_fr\"", 1, 1},
    {TVeltrixTranslationFormat::Csv, "", "the header must name the 6 columns key, source language, target language, "
     "speaker, kind, context", 1, 1},
    {TVeltrixTranslationFormat::Xliff, "<xliff version=\"1.2\">\n<file source-language=\"en-us\" target-language=\"fr-fr\">\n"
     "<body><trans-unit id=\"a\"><source>x</source></target></trans-unit></body></file></xliff>",
     "Opening and ending tag mismatch.", 3, 52},
    {TVeltrixTranslationFormat::Xliff, "<xliff>\n<file source-language=\"en-us\">\n</file></xliff>",
     "\"target-language\" of <file> is not a well-formed language tag: \"\"", 2, 30},
    {TVeltrixTranslationFormat::Xliff, "<xliff><file source-language=\"en-us\" target-language=\"fr-fr\"><body>\n"
     "  <trans-unit><source>x</source></trans-unit></body></file></xliff>",
     "<trans-unit> without \"resname\" or \"id\"", 2, 14},
    {TVeltrixTranslationFormat::Xliff, "<html/>", "<xliff> expected, not <html>", 1, 7},
    {TVeltrixTranslationFormat::Xliff, "", "Premature end of document.", 1, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Data.toStdString());
    try {
      ReadTranslationFile(Case.Data, Case.Format);
      // Reached when the reader accepts the faulty data; without it such a case would pass
      // silently.
      ADD_FAILURE() << "read without an error";
    } catch (const ETranslationFileError& E) {
      EXPECT_EQ(E.Detail(), QString::fromUtf8(Case.Detail));
      EXPECT_EQ(std::pair(E.Line(), E.Column()), std::pair(Case.Line, Case.Column));
      EXPECT_EQ(E.Message(), QStringLiteral("invalid translation file - %1 (line %2, column %3)")
                               .arg(QString::fromUtf8(Case.Detail))
                               .arg(Case.Line)
                               .arg(Case.Column));
    }
  }
}
