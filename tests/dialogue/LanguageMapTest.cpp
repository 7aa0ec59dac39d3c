/*
 * Checks the language list functions and the map from language codes to texts, including its
 * copying and its JSON form. The map tests load entries with Fill, run Assign or FromJSON, and
 * turn the result into a vector with Entries, so one comparison covers keys, texts and their
 * order. Targets are mostly filled beforehand, because both operations must drop what the map
 * held.
 */
#include "dialogue/LanguageMap.h"
#include "dialogue/DialogueTypes.h"
#include "ExpectThrow.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <limits>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<QString, QString>>;

// The order of the list becomes the iteration order that the tests later compare.
void Fill(TVeltrixLanguageMap& AMap, const TEntries& AEntries)
{
  for (const auto& [Key, Text] : AEntries)
    AMap.AddOrSetValue(Key, Text);
}

// Copies the pairs in iteration order, so an EXPECT_EQ on the result catches an entry in the wrong
// place as well as a wrong text.
TEntries Entries(const TVeltrixLanguageMap& AMap)
{
  return TEntries(AMap.begin(), AMap.end());
}

} // namespace

// Matching is exact: other case, a trailing blank or a missing region makes a code unknown.
// Unknown codes give 0, the same index as "en-us", so a caller can't tell the two apart by the
// result.
TEST(LanguageList, MapsCodesToIndexesExactly)
{
  const struct
  {
    const char* Code;
    qint32 Index;
  } Cases[] = {
    {"en-us", 0}, {"en-uk", 1}, {"de-de", 2}, {"de-at", 3}, {"de-ch", 4},
    // Anything else falls back to the first language.
    {"fr-fr", 0}, {"EN-US", 0}, {"De-At", 0}, {"", 0}, {"de-at ", 0}, {"de", 0}, {"*", 0},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(LanguageCodeToIndex(QString::fromLatin1(Case.Code)), Case.Index) << '"' << Case.Code << '"';
}

// Indexes 0 to 4 have a code. The rows 5 and -1 sit just outside that range on either side, and
// the limits of qint32 show that extreme input takes the same fallback.
TEST(LanguageList, MapsIndexesToCodesFallingBackToTheFirst)
{
  const struct
  {
    qint32 Index;
    const char* Code;
  } Cases[] = {
    {0, "en-us"}, {1, "en-uk"}, {2, "de-de"}, {3, "de-at"}, {4, "de-ch"},
    {5, "en-us"}, {7, "en-us"}, {-1, "en-us"},
    {std::numeric_limits<qint32>::min(), "en-us"}, {std::numeric_limits<qint32>::max(), "en-us"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(LanguageIndexToCode(Case.Index), QString::fromLatin1(Case.Code)) << Case.Index;
}

// Well-formed concerns syntax only: "fr-fr" passes here although LanguageCodeToIndex doesn't know
// it. A single-letter subtag needs something after it, so "en-a" and "fr-x" fail while
// "en-a-bbb-x-ccc" passes.
TEST(LanguageList, TellsWellFormedLanguageTagsFromOthers)
{
  const struct
  {
    const char* Code;
    bool WellFormed;
  } Cases[] = {
    {"en-us", true}, {"de-ch", true}, {"fr-fr", true}, {"ja-jp", true}, {"pt-BR", true}, {"fr", true},
    {"zh-Hant-TW", true}, {"es-419", true}, {"sl-rozaj-biske", true}, {"de-ch-1996", true},
    {"zh-yue-hk", true}, {"en-a-bbb-x-ccc", true}, {"x-klingon", true}, {"qaa", true},
    {"", false}, {"*", false}, {"f", false}, {"fr_fr", false}, {"fr-", false}, {"-fr", false},
    {"fr--fr", false}, {"fr-fr ", false}, {" fr-fr", false}, {"français", false}, {"fr-f", false},
    {"toolonglanguage", false}, {"fr-x", false}, {"en-a", false}, {"12-de", false}, {"de-DE-", false},
  };
  for (const auto& Case : Cases) {
    // Decoded as UTF-8 because one row holds a letter outside ASCII; Latin-1 would turn that
    // letter into two other characters.
    const QString Code = QString::fromUtf8(Case.Code);
    EXPECT_EQ(IsWellFormedLanguageTag(Code), Case.WellFormed) << '"' << Case.Code << '"';
    // CheckLanguageTag raises for what IsWellFormedLanguageTag rejects. Its message quotes the tag
    // unchanged, so a blank at either end stays visible.
    if (!Case.WellFormed)
      ExpectThrowWithMessage<EVeltrixDialogueException>(
        [&] { CheckLanguageTag(Code); },
        QStringLiteral("invalid language - \"%1\" is not a well-formed language tag").arg(Code));
  }
}

TEST(LanguageMap, AssignReplacesEveryEntryInTheSourceOrder)
{
  TVeltrixLanguageMap Source;
  const TEntries SourceEntries{{QStringLiteral("de-de"), QStringLiteral("Hallo")},
                               {QStringLiteral("en-us"), QStringLiteral("Hello")},
                               {QStringLiteral("*"), QStringLiteral("Hi")}};
  Fill(Source, SourceEntries);

  // "*" sits first in the target: only clearing before the copy moves it to the source's place.
  TVeltrixLanguageMap Target;
  Fill(Target, {{QStringLiteral("*"), QStringLiteral("old")},
                {QStringLiteral("de-ch"), QStringLiteral("Grüezi")},
                {QStringLiteral("de-de"), QStringLiteral("alt")}});

  Target.Assign(&Source);
  EXPECT_EQ(Entries(Target), SourceEntries);
  // "de-ch" exists only in the target, so finding it afterwards would mean that Assign merged
  // instead of replaced.
  EXPECT_FALSE(Target.ContainsKey(QStringLiteral("de-ch")));
  EXPECT_EQ(Entries(Source), SourceEntries);

  // The copy stands on its own.
  Source.AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("changed"));
  EXPECT_EQ(Entries(Target), SourceEntries);
}

// A null source counts as an empty map: the target is cleared, not left as it was.
TEST(LanguageMap, AssignFromNothingEmptiesTheMap)
{
  TVeltrixLanguageMap Target;
  Fill(Target, {{QStringLiteral("en-us"), QStringLiteral("Hello")}, {QStringLiteral("*"), QStringLiteral("Hi")}});
  Target.Assign(nullptr);
  EXPECT_TRUE(Target.IsEmpty());
  EXPECT_FALSE(Target.ContainsKey(QStringLiteral("en-us")));
}

// Three spellings of one code stay three entries.
TEST(LanguageMap, AssignKeepsKeysThatDifferOnlyInCaseApart)
{
  TVeltrixLanguageMap Source;
  const TEntries SourceEntries{{QStringLiteral("en-us"), QStringLiteral("lower")},
                               {QStringLiteral("EN-US"), QStringLiteral("upper")},
                               {QStringLiteral("En-Us"), QStringLiteral("mixed")}};
  Fill(Source, SourceEntries);

  TVeltrixLanguageMap Target;
  Target.Assign(&Source);
  EXPECT_EQ(Entries(Target), SourceEntries);
  // A fourth spelling finds nothing, so Find doesn't fall back to a match that ignores case.
  EXPECT_EQ(Target.Find(QStringLiteral("en-US")), nullptr);
}

namespace {

// Malformed text gives a null document and so an empty object. A typing error in a test row would
// therefore act like "{}" instead of being reported.
QJsonObject ParseObject(const char* AText)
{
  return QJsonDocument::fromJson(QByteArray(AText)).object();
}

} // namespace

// An entry counts only if its key and its value are both strings; others are skipped without an
// error, while an empty string is a valid key. A repeated key keeps its first place and takes the
// last text: x=1, y=2, x=3 ends as x=3, y=2.
TEST(LanguageMapJSON, ReadsStringEntriesOnlyReplacingWhatTheMapHeld)
{
  const struct
  {
    const char* Case;
    const char* Json;
    TEntries Expected;
  } Cases[] = {
    {"in order", R"({"Values":[{"Key":"en-us","Value":"Hello"},{"Key":"*","Value":"Hi"}]})",
     {{"en-us", "Hello"}, {"*", "Hi"}}},
    {"members in any order", R"({"Values":[{"Value":"b","Key":"a"}]})", {{"a", "b"}}},
    {"values that are not strings",
     R"({"Values":[{"Key":"a","Value":1},{"Key":"b","Value":null},{"Key":"c","Value":{}},
                   {"Key":"d","Value":["x"]},{"Key":"e","Value":true},{"Key":"f"},{"Key":"g","Value":"kept"}]})",
     {{"g", "kept"}}},
    {"entries without a string key",
     R"({"Values":[{"Value":"x"},{"Key":1,"Value":"x"},{"Key":null,"Value":"x"},"en-us",["en-us","x"],null,
                   {"Key":"","Value":"empty key"}]})",
     {{"", "empty key"}}},
    {"a key twice", R"({"Values":[{"Key":"x","Value":"1"},{"Key":"y","Value":"2"},{"Key":"x","Value":"3"}]})",
     {{"x", "3"}, {"y", "2"}}},
    {"no list", "{}", {}},
    {"list under another case", R"({"values":[{"Key":"a","Value":"b"}]})", {}},
    {"list that is an object", R"({"Values":{"Key":"a","Value":"b"}})", {}},
    {"list that is a text", R"({"Values":"en-us"})", {}},
    {"empty list", R"({"Values":[]})", {}},
  };
  for (const auto& Case : Cases) {
    TVeltrixLanguageMap Map;
    // "old" shows that reading clears the map. "a" is also a key in some rows: where its new value
    // is the number 1 and gets skipped, a leftover a=old would show up.
    Fill(Map, {{QStringLiteral("old"), QStringLiteral("old")}, {QStringLiteral("a"), QStringLiteral("old")}});
    const QJsonObject Data = ParseObject(Case.Json);
    Map.FromJSON(&Data);
    EXPECT_EQ(Entries(Map), Case.Expected) << Case.Case;
  }
}

TEST(LanguageMapJSON, ReadingNothingEmptiesTheMap)
{
  TVeltrixLanguageMap Map;
  Fill(Map, {{QStringLiteral("en-us"), QStringLiteral("Hello")}});
  Map.FromJSON(nullptr);
  EXPECT_TRUE(Map.IsEmpty());
}

TEST(LanguageMapJSON, TextsComeBackUnchangedThroughCompactJSON)
{
  // Mixes characters that JSON must escape (quotes, backslashes, line breaks, a tab, the control
  // character 1) with letters outside ASCII and one that takes two UTF-16 units. It serves as a
  // text and as a key below, since both have to survive escaping.
  const QString Tricky = QStringLiteral("\"quoted\" \\ back\\slash\r\nline\ttab Grüße 日本 \U0001F600 \x01 </end>");
  TVeltrixLanguageMap Source;
  const TEntries SourceEntries{{QStringLiteral("de-de"), Tricky},
                               {Tricky, QStringLiteral("under a strange key")},
                               {QStringLiteral("*"), QString()},
                               {QStringLiteral("en-us"), QStringLiteral("Hello")}};
  Fill(Source, SourceEntries);

  // Goes through bytes instead of handing the object straight over, so that escaping and parsing
  // are part of the trip.
  const QByteArray Text = QJsonDocument(Source.ToJSON()).toJson(QJsonDocument::Compact);
  QJsonParseError Error;
  const QJsonObject Data = QJsonDocument::fromJson(Text, &Error).object();
  // Stops here on a parse error; otherwise the empty object would show up below only as missing
  // entries.
  ASSERT_EQ(Error.error, QJsonParseError::NoError) << Text.toStdString();

  TVeltrixLanguageMap Target;
  Target.FromJSON(&Data);
  // The null QString under "*" may come back as an empty one, since QString compares the two as
  // equal.
  EXPECT_EQ(Entries(Target), SourceEntries);
}
