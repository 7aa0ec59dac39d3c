/*
 * Covers the way back from a translator: export, fill in the targets, read the file and apply it
 * to the dialogue system. The round trip does so on a sample file in both formats and compares the
 * saved bytes before and after, while the second test applies a handmade file and checks how each
 * entry is sorted into updated, unchanged, empty, unknown or stale. FillTargets plays the outside
 * tool, and Translate gives both it and the checks the same expected text.
 */
#include "LocalisationFixture.h"
#include "SampleFiles.h"

#include "localisation/StringTable.h"
#include "localisation/TranslationFile.h"
#include "localisation/TranslationImport.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

class TranslationImport : public LocalisationFixture
{
protected:
  TVeltrixTranslationFile File(std::initializer_list<TVeltrixTranslationFile::TEntry> AEntries)
  {
    // The languages match those of the fixture's texts, so a test lists just its entries.
    return {"en-us", "fr-fr", QList<TVeltrixTranslationFile::TEntry>(AEntries)};
  }
};

// What a translator's tool makes of a text: markup, a line break and
// characters from outside Latin-1.
QString Translate(const QString& ASource)
{
  // Must stay free of "]", because the round trip finds the added texts in the saved file with a
  // pattern that stops at the first such character.
  return QStringLiteral("«%1» <&> \"fr\"\nligne 2 — 日本 😀").arg(ASource);
}

// Fills every target of an exported file the way a translation tool does:
// the XLIFF through Qt's own reader and writer, the CSV row by row.
QByteArray FillTargets(const QByteArray& AExported, TVeltrixTranslationFormat AFormat)
{
  if (AFormat == TVeltrixTranslationFormat::Csv) {
    const TVeltrixTranslationFile Read = ReadTranslationFile(AExported, AFormat);
    // Written differently from the exporter on purpose of the test: a quoted header name, no byte
    // order mark, and rows that end in a bare line feed below.
    QString Rows = QStringLiteral("\"key\",%1,%2,speaker,kind,context\r\n").arg(Read.SourceLanguage, Read.TargetLanguage);
    for (const TVeltrixTranslationFile::TEntry& Entry : Read.Entries) {
      QStringList Fields;
      for (const QString& Text : {Entry.Key, Entry.Source, Translate(Entry.Source)})
        Fields << u'"' + QString(Text).replace(u'"', QStringLiteral("\"\"")) + u'"';
      // Three fields joined by two commas plus these three make five commas, the six fields a row
      // needs; speaker, kind and context stay empty.
      Rows += Fields.join(u',') + QStringLiteral(",,,\n");
    }
    return Rows.toUtf8();
  }
  QXmlStreamReader Reader(AExported);
  QByteArray Out;
  QXmlStreamWriter Writer(&Out);
  QString Source;
  while (!Reader.atEnd()) {
    Reader.readNext();
    if (Reader.isStartElement() && Reader.name() == u"source") {
      Writer.writeCurrentToken(Reader);
      // Leaves the reader on the closing tag, so the end element has to be written here by hand.
      // The text is kept for the target that follows in the same unit.
      Source = Reader.readElementText();
      Writer.writeCharacters(Source);
      Writer.writeEndElement();
    } else if (Reader.isStartElement() && Reader.name() == u"target") {
      // Built anew instead of copied, so that the state can change to translated; the old
      // attributes and content are dropped.
      Writer.writeStartElement(Reader.namespaceUri().toString(), QStringLiteral("target"));
      Writer.writeAttribute(QStringLiteral("state"), QStringLiteral("translated"));
      Writer.writeCharacters(Translate(Source));
      // Moves past the old content to the closing tag; otherwise the next rounds of the loop would
      // copy it behind the new text.
      Reader.skipCurrentElement();
      Writer.writeEndElement();
    } else {
      Writer.writeCurrentToken(Reader);
    }
  }
  EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
  return Out;
}

QByteArray Saved(TVeltrixDialogueSystem& ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  ASystem.SaveToStream(&Buffer);
  return Buffer.data();
}

} // namespace

TEST(TranslationRoundTrip, FilledTargetsComeBackAndTheRestOfTheFileStays)
{
  for (TVeltrixTranslationFormat Format : {TVeltrixTranslationFormat::Xliff, TVeltrixTranslationFormat::Csv}) {
    SCOPED_TRACE(Format == TVeltrixTranslationFormat::Csv ? "csv" : "xliff");
    TVeltrixDialogueSystem System;
    System.LoadFromFile(Sample("tavern.dia"));
    const QByteArray Before = Saved(System);
    const QByteArray Exported = WriteTranslationFile(TVeltrixStringTable(System, "en-us", "fr-fr"), Format);

    const TVeltrixTranslationFile Translated = ReadTranslationFile(FillTargets(Exported, Format), Format);
    const TVeltrixImportReport Report = TVeltrixTranslationImport::Apply(System, Translated, {});
    const TVeltrixStringTable Again(System, "en-us", "fr-fr");
    // Equal to the number of units because none of the texts in the sample had French before.
    EXPECT_EQ(Report.Updated, Again.Units().size());
    EXPECT_EQ(Report.Unchanged + Report.EmptySkipped + Report.UnknownKeys.size() + Report.StaleKeys.size(), 0);
    for (const TVeltrixTranslationUnit& Unit : Again.Units()) {
      EXPECT_TRUE(Unit.HasTarget) << Unit.Key.toStdString();
      EXPECT_EQ(Unit.Target, Translate(Unit.Source)) << Unit.Key.toStdString();
    }
    EXPECT_TRUE(System.Languages().contains("fr-fr"));

    // The file gained the French texts and nothing else.
    QString After = QString::fromUtf8(Saved(System));
    // Matches one saved language block with its indentation and line ends, so that removing the
    // matches leaves no blank lines behind and the rest can be compared byte for byte.
    static const QRegularExpression French(
      QStringLiteral("\t*<lang id=\"fr-fr\">\r\n\t*<!\\[CDATA\\[[^\\]]*\\]\\]>\r\n\t*</lang>\r\n"));
    qsizetype Added = 0;
    for (auto Match = French.globalMatch(After); Match.hasNext(); Match.next())
      ++Added;
    EXPECT_EQ(Added, Again.Units().size());
    After.remove(French);
    EXPECT_EQ(After.toUtf8(), Before);

    // A second import of the same file changes nothing.
    const TVeltrixImportReport Second = TVeltrixTranslationImport::Apply(System, Translated, {});
    EXPECT_EQ(Second.Updated, 0);
    EXPECT_EQ(Second.Unchanged, Again.Units().size());
  }
}

TEST_F(TranslationImport, ReportsUpdatedUnchangedEmptyUnknownAndStaleEntries)
{
  // Against the fixture, the question is new and the audio file differs, which makes two updates.
  // The ale already has this very text, the water has no translation, "gone" has no item, and
  // "Here you are." no longer matches the source "Here you go.", which makes that entry stale.
  const TVeltrixTranslationFile Translated = File({
    {"inn/q", "What will it be?", "Qu'est-ce que ce sera ?", 2},
    {"inn/a_ale", "An ale, please.", "Une bière, s'il vous plaît.", 3},
    {"inn/a_water", "Water.", "", 4},
    {"inn/gone", "Bye.", "Au revoir.", 5},
    {"inn/f_served", "Here you are.", "Voilà.", 6},
    {"inn/f_served#e_voice", "served_en.ogg", "servi_fr.ogg", 7},
  });
  struct TCase
  {
    TVeltrixTranslationImport::TOptions Options;
    int Updated;
    bool Written;
  };
  // Order matters, since the three runs share one System: the dry run has to report 2 updates
  // while writing nothing, or the real run after it would find them unchanged. The forced run then
  // has just the stale entry left to write.
  for (const TCase& Case : {TCase{{false, true}, 2, false}, TCase{{false, false}, 2, true}, TCase{{true, false}, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "force " << Case.Options.Force << ", dry run " << Case.Options.DryRun);
    const TVeltrixImportReport Report = TVeltrixTranslationImport::Apply(*System, Translated, Case.Options);
    EXPECT_EQ(Report.Updated, Case.Updated);
    EXPECT_EQ(Report.Unchanged, Case.Options.Force ? 3 : 1) << "the forced run follows one that wrote";
    EXPECT_EQ(Report.EmptySkipped, 1);
    EXPECT_EQ(Report.UnknownKeys, QStringList({"inn/gone"}));
    // A forced entry is still listed as stale; StaleApplied tells whether it was written.
    EXPECT_EQ(Report.StaleKeys, QStringList({"inn/f_served"}));
    EXPECT_EQ(Report.StaleApplied, Case.Options.Force);
    EXPECT_EQ(Question->Text()->Find("fr-fr") != nullptr, Case.Written);
    EXPECT_EQ(Served->Text()->Find("fr-fr") != nullptr, Case.Options.Force);
    EXPECT_EQ(*Voice->Data()->Find("fr-fr"), Case.Written ? "servi_fr.ogg" : "served_fr.ogg");
    EXPECT_EQ(Water->Text()->Count(), 1) << "an empty target writes nothing";
    EXPECT_EQ(System->Languages().contains("fr-fr"), Case.Written);
  }
  EXPECT_EQ(*Served->Text()->Find("fr-fr"), "Voilà.");
  // The French of the stale entry is in place by now, yet it is reported as stale and not as
  // unchanged, because its source still differs. The other three entries with a target and an item
  // are unchanged.
  EXPECT_EQ(TVeltrixTranslationImport::Apply(*System, Translated, {}).Lines(),
            QStringList({"target language: fr-fr", "updated: 0", "unchanged: 3", "empty targets skipped: 1",
                         "unknown keys: 1", "stale (source changed since the export): 1, not applied (use --force to apply)",
                         "  unknown key: inn/gone", "  stale: inn/f_served"}));
}
