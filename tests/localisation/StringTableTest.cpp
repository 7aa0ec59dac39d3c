/*
 * Pins what three readers derive from one dialogue system: the table of texts for a translator,
 * the counts per language, and the script for voice recording. The fixture supplies System with
 * the dialogue "inn" and pointers to items such as Ale and Again. The expected values hang
 * together: the six rows of the first test are the six texts that the statistics count, and the
 * findings come in the same order. A change to the fixture's texts therefore touches the tests of
 * all three readers.
 */
#include "LocalisationFixture.h"

#include "localisation/LanguageStatistics.h"
#include "localisation/StringTable.h"
#include "localisation/VoiceScript.h"

namespace {

class StringTable : public LocalisationFixture
{
};

} // namespace

TEST_F(StringTable, ListsEveryTranslatableTextWithItsContext)
{
  const TVeltrixStringTable Table(*System, "en-us", "fr-fr");
  struct TRow
  {
    const char* Key;
    const char* Source;
    const char* Target;
    const char* Speaker;
    const char* Kind;
    const char* Context;
  };
  // A key is dialogue/item. An event adds "#" and its own name, and the second item named "q" gets
  // "~2" so that keys stay distinct. The water has no target although its text serves fr-fr too,
  // because it is stored under "*" and not under the target language.
  const TRow Expected[] = {
    {"inn/q", "What will it be?", "", "Host", "question", ""},
    {"inn/a_ale", "An ale, please.", "Une bière, s'il vous plaît.", "", "answer", "answers: What will it be?"},
    {"inn/f_served", "Here you go.", "", "Host", "flow", "follows: An ale, please."},
    {"inn/f_served#e_voice", "served_en.ogg", "served_fr.ogg", "Host", "audio event", "event of: Here you go."},
    {"inn/a_water", "Water.", "", "", "answer", "answers: What will it be?"},
    {"inn/q~2", "Come again!", "", "", "flow", ""},
  };
  // Has to stop the test on a mismatch, because the loop indexes Expected by the table's size.
  ASSERT_EQ(Table.Units().size(), static_cast<qsizetype>(std::size(Expected)));
  for (qsizetype I = 0; I < Table.Units().size(); ++I) {
    const TVeltrixTranslationUnit& Unit = Table.Units()[I];
    const TRow& Row = Expected[I];
    SCOPED_TRACE(Row.Key);
    EXPECT_EQ(Unit.Key, QString::fromUtf8(Row.Key));
    EXPECT_EQ(Unit.Dialogue, "inn");
    EXPECT_EQ(Unit.Source, QString::fromUtf8(Row.Source));
    EXPECT_EQ(Unit.Target, QString::fromUtf8(Row.Target));
    // Holds because no row stands for a target that is present but empty.
    EXPECT_EQ(Unit.HasTarget, Row.Target[0] != 0);
    EXPECT_EQ(Unit.Speaker, QString::fromUtf8(Row.Speaker));
    EXPECT_EQ(Unit.Kind, QString::fromUtf8(Row.Kind));
    EXPECT_EQ(Unit.Context, QString::fromUtf8(Row.Context));
  }
  // The unit points at the item's own text map, so a key leads back to where the text is stored.
  EXPECT_EQ(Table.Find("inn/q~2")->Map, Again->Text());
  EXPECT_EQ(Table.Find("inn/r_back"), nullptr) << "a reference has no text of its own";
}

TEST_F(StringTable, SourceFallsBackAsPlaybackDoes)
{
  // de-de: the question has its own; the answer falls back to en-us, the water to "*".
  const TVeltrixStringTable Table(*System, "de-de", "en-us");
  EXPECT_EQ(Table.Find("inn/q")->Source, "Was darf es sein?");
  EXPECT_EQ(Table.Find("inn/a_ale")->Source, "An ale, please.");
  EXPECT_EQ(Table.Find("inn/a_water")->Source, "Water.");
  // A present but empty text wins, as in playback.
  Ale->Text()->AddOrSetValue("de-de", "");
  EXPECT_EQ(TVeltrixStringTable(*System, "de-de", "en-us").Find("inn/a_ale")->Source, "");
}

TEST_F(StringTable, CountsPresentAndMissingTextsPerLanguage)
{
  const QList<TVeltrixLanguageCount> Counts =
    TVeltrixLanguageStatistics::Count(*System, {"en-us", "de-de", "fr-fr"}, "en-us");
  ASSERT_EQ(Counts.size(), 3);
  // Six texts; "Water." is under "*" and serves every language.
  EXPECT_EQ(Counts[0].Language, "en-us");
  // de-de has the question and the shared water, 2 of 6; fr-fr has the ale, the audio file and the
  // water, 3 of 6.
  EXPECT_EQ(std::pair(Counts[0].Present, Counts[0].Missing), std::pair(6, 0));
  EXPECT_EQ(std::pair(Counts[1].Present, Counts[1].Missing), std::pair(2, 4));
  // Missing in de-de: "An ale, please.", "Here you go.", "served_en.ogg" (three words), "Come again!".
  EXPECT_EQ(Counts[1].MissingWords, 3 + 3 + 3 + 2);
  EXPECT_EQ(std::pair(Counts[2].Present, Counts[2].Missing), std::pair(3, 3));
  EXPECT_EQ(TVeltrixLanguageStatistics::Texts(*System), 6);
  // In table order, 16 words; the file name counts as three: served, en and ogg.
  EXPECT_EQ(TVeltrixLanguageStatistics::SourceWords(*System, "en-us"), 4 + 3 + 3 + 3 + 1 + 2);

  const TVeltrixDialogueFindings Missing = TVeltrixLanguageStatistics::MissingTexts(*System, {"fr-fr"});
  QStringList Messages;
  for (const TVeltrixDialogueFinding& Finding : Missing) {
    EXPECT_EQ(Finding.Severity, TVeltrixFindingSeverity::Warning);
    EXPECT_EQ(Finding.Dialogue, "inn");
    Messages << Finding.Message;
  }
  EXPECT_EQ(Messages, QStringList({"no text in \"fr-fr\" for \"inn/q\"", "no text in \"fr-fr\" for \"inn/f_served\"",
                                   "no text in \"fr-fr\" for \"inn/q~2\""}));
}

TEST(LanguageStatistics, CountsWords)
{
  // An apostrophe or hyphen joins the letters on both its sides, so "stop-me" is one word, while
  // the doubled hyphen in "a--b" parts two. The case with 5 words counts a, a, b, it’s and quoted.
  const struct
  {
    const char* Text;
    int Words;
  } Cases[] = {
    {"", 0}, {"   ", 0}, {"Hello, world!", 2}, {"don't stop-me now", 3}, {"♪ la la ♪", 2},
    {"Grüß dich, Jürgen", 3}, {"line one\nline two", 4}, {"3 ales", 2},
    // Joiners inside a word only; marks, scripts without spaces and letters beyond 16 bits.
    {"-a- a--b it’s 'quoted'", 5}, {"cafe\u0301 e\u0301te\u0301", 2}, {"你好 世界", 2}, {"\U0001D400\U0001D401 c", 2},
    {"x-", 1}, {"'", 0},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(TVeltrixLanguageStatistics::Words(QString::fromUtf8(Case.Text)), Case.Words) << Case.Text;
}

TEST_F(StringTable, VoiceScriptFollowsPlaybackOrderWithTheLanguagesAudioFiles)
{
  // The audio event gets no line of its own but fills the last column of the item it belongs to.
  // Items appear under their plain names, so "q" occurs twice without "~2".
  const QList<TVeltrixVoiceScript::TLine> Lines = TVeltrixVoiceScript::Lines(*System, "fr-fr");
  QStringList Rows;
  for (const TVeltrixVoiceScript::TLine& Line : Lines)
    Rows << QStringList({Line.Dialogue, Line.Item, Line.Speaker, Line.Text, Line.AudioFile}).join(u'|');
  EXPECT_EQ(Rows, QStringList({
                    "inn|q|Host|What will it be?|",
                    "inn|a_ale||Une bière, s'il vous plaît.|",
                    "inn|f_served|Host|Here you go.|served_fr.ogg",
                    "inn|a_water||Water.|",
                    "inn|q||Come again!|",
                  }));
  // de-de has no audio file of its own: none is given rather than the English one.
  EXPECT_EQ(TVeltrixVoiceScript::Lines(*System, "de-de")[2].AudioFile, "");
  EXPECT_EQ(TVeltrixVoiceScript::Csv(Lines).left(3), QByteArray("\xEF\xBB\xBF"));
  EXPECT_TRUE(TVeltrixVoiceScript::Csv(Lines).contains("\r\ninn,f_served,Host,Here you go.,served_fr.ogg\r\n"));
}
