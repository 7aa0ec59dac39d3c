#include "localisation/LanguageStatistics.h"

#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"

#include <QRegularExpression>

namespace {

bool IsPresent(const TVeltrixTranslationUnit& AUnit, const QString& ALanguage)
{
  return TVeltrixStringTable::HasTextIn(*AUnit.Map, ALanguage) ||
         TVeltrixStringTable::HasTextIn(*AUnit.Map, QStringLiteral("*"));
}

} // namespace

QList<TVeltrixLanguageCount> TVeltrixLanguageStatistics::Count(const TVeltrixDialogueSystem& ASystem,
                                                               const QStringList& ALanguages,
                                                               const QString& ASourceLanguage)
{
  const TVeltrixStringTable Table(ASystem, ASourceLanguage, ASourceLanguage);
  QList<TVeltrixLanguageCount> Counts;
  for (const QString& Language : ALanguages) {
    TVeltrixLanguageCount Count{Language};
    for (const TVeltrixTranslationUnit& Unit : Table.Units()) {
      if (IsPresent(Unit, Language)) {
        ++Count.Present;
      } else {
        ++Count.Missing;
        Count.MissingWords += Words(Unit.Source);
      }
    }
    Counts.append(Count);
  }
  return Counts;
}

TVeltrixDialogueFindings TVeltrixLanguageStatistics::MissingTexts(const TVeltrixDialogueSystem& ASystem,
                                                                  const QStringList& ALanguages)
{
  TVeltrixDialogueFindings Found;
  const TVeltrixStringTable Table(ASystem, LanguageIndexToCode(0), LanguageIndexToCode(0));
  for (const QString& Language : ALanguages)
    for (const TVeltrixTranslationUnit& Unit : Table.Units())
      if (!IsPresent(Unit, Language))
        Found.append({TVeltrixFindingSeverity::Warning, QString::fromLatin1(MissingTranslationKind), Unit.Dialogue,
                      Unit.Key.section(u'/', 1), QString(),
                      QStringLiteral("no text in \"%1\" for \"%2\"").arg(Language, Unit.Key)});
  return Found;
}

int TVeltrixLanguageStatistics::Texts(const TVeltrixDialogueSystem& ASystem)
{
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
  static const QRegularExpression Word(QStringLiteral("[\\p{L}\\p{N}\\p{M}]+(?:['’-][\\p{L}\\p{N}\\p{M}]+)*"));
  int Count = 0;
  for (auto Match = Word.globalMatch(AText); Match.hasNext(); Match.next())
    ++Count;
  return Count;
}
