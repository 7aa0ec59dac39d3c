/*
 * Counts the present and missing texts of a dialogue system per language, and the words in them.
 * Count visits the texts directly, while the other system-wide figures build a TVeltrixStringTable
 * and go over its units. Both cover the same texts, since the table is filled by the same
 * ForEachText visit.
 */
#include "localisation/LanguageStatistics.h"

#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"

#include <QList>

namespace {

// Asks for the exact language and for "*" separately. TextIn would not do here: its last fallback
// to the default language would make an untranslated text look present.
bool IsPresent(const TVeltrixLanguageMap& AText, const QString& ALanguage)
{
  return TVeltrixStringTable::HasTextIn(AText, ALanguage) ||
         TVeltrixStringTable::HasTextIn(AText, QStringLiteral("*"));
}

} // namespace

QList<TVeltrixLanguageCount> TVeltrixLanguageStatistics::Count(const TVeltrixDialogueSystem& ASystem,
                                                               const QStringList& ALanguages,
                                                               const QString& ASourceLanguage)
{
  // The texts alone: the designer counts at every open, and a whole string
  // table (keys, speakers, contexts) cost as much again.
  QList<TVeltrixLanguageCount> Counts;
  // The counters keep the order of ALanguages; a single pass over the texts then updates all of
  // them.
  for (const QString& Language : ALanguages)
    Counts.append(TVeltrixLanguageCount{Language});
  TVeltrixStringTable::ForEachText(ASystem, [&](const TVeltrixDialogue*, TVeltrixDialogueItem*,
                                                TVeltrixDialogueItemEvent*, TVeltrixLanguageMap* AText) {
    for (TVeltrixLanguageCount& Count : Counts) {
      if (IsPresent(*AText, Count.Language)) {
        ++Count.Present;
      } else {
        ++Count.Missing;
        // The source text is taken with its fallbacks. A four-word text missing in two languages
        // adds 4 to each of their counters.
        Count.MissingWords += Words(TVeltrixStringTable::TextIn(*AText, ASourceLanguage));
      }
    }
  });
  return Counts;
}

TVeltrixDialogueFindings TVeltrixLanguageStatistics::MissingTexts(const TVeltrixDialogueSystem& ASystem,
                                                                  const QStringList& ALanguages)
{
  TVeltrixDialogueFindings Found;
  // The languages given here do not affect which units the table lists, and only the key, dialogue
  // and map of a unit are used below.
  const TVeltrixStringTable Table(ASystem, LanguageIndexToCode(0), LanguageIndexToCode(0));
  // Findings come grouped by language. Each carries the key from behind its first slash:
  // "D1/I2#E3" gives "I2#E3".
  for (const QString& Language : ALanguages)
    for (const TVeltrixTranslationUnit& Unit : Table.Units())
      if (!IsPresent(*Unit.Map, Language))
        Found.append({TVeltrixFindingSeverity::Warning, QString::fromLatin1(MissingTranslationKind), Unit.Dialogue,
                      Unit.Key.section(u'/', 1), QString(),
                      QStringLiteral("no text in \"%1\" for \"%2\"").arg(Language, Unit.Key)});
  return Found;
}

int TVeltrixLanguageStatistics::Texts(const TVeltrixDialogueSystem& ASystem)
{
  // The number of units does not depend on the languages, so empty ones do.
  return static_cast<int>(TVeltrixStringTable(ASystem, QString(), QString()).Units().size());
}

int TVeltrixLanguageStatistics::SourceWords(const TVeltrixDialogueSystem& ASystem, const QString& ASourceLanguage)
{
  int Total = 0;
  const TVeltrixStringTable Table(ASystem, ASourceLanguage, ASourceLanguage);
  for (const TVeltrixTranslationUnit& Unit : Table.Units())
    Total += Words(Unit.Source);
  return Total;
}

int TVeltrixLanguageStatistics::Words(const QString& AText)
{
  // Scanned by hand rather than by a pattern: the designer counts the words
  // of every text of a system whenever it opens one.
  const auto IsWordPart = [](char32_t AChar) {
    // Combining marks count as part of a word, so a letter followed by a separate accent does not
    // split it.
    switch (QChar::category(AChar)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return QChar::isLetterOrNumber(AChar);
    }
  };
  const auto IsJoiner = [](char32_t AChar) { return AChar == U'\'' || AChar == U'\u2019' || AChar == U'-'; };
  // Whole code points, because a letter outside the basic plane takes two QChars and neither half
  // is a letter by itself.
  const QList<uint> Chars = AText.toUcs4();
  int Count = 0;
  // A word is counted at its first character. An apostrophe or hyphen keeps it open only between
  // two word parts: "don't" and "well-known" are one word each, "a - b" is two.
  bool InWord = false;
  for (qsizetype I = 0; I < Chars.size(); ++I) {
    const char32_t Char = Chars[I];
    if (IsWordPart(Char)) {
      if (!InWord)
        ++Count;
      InWord = true;
    } else if (!(InWord && IsJoiner(Char) && I + 1 < Chars.size() && IsWordPart(Chars[I + 1]))) {
      InWord = false;
    }
  }
  return Count;
}
