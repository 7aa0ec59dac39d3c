/*
 * Copies the per-language text map, converts it to and from JSON, and looks up and checks language
 * codes. The JSON conversions leave the container's shape to the helpers of MapJson.h and handle
 * only the texts. The index functions know a short fixed list and fall back to its first entry,
 * whereas the tag check accepts any code of the right shape, listed or not.
 */
#include "dialogue/LanguageMap.h"

#include "dialogue/DialogueTypes.h"
#include "dialogue/MapJson.h"

#include <QJsonArray>
#include <QMutexLocker>
#include <QRegularExpression>

void TVeltrixLanguageMap::Assign(const TVeltrixLanguageMap* ASrc)
{
  // Has to come before Clear, which would empty the source as well.
  if (ASrc == this)
    return;
  QMutexLocker Guard(&FLock);
  Clear();
  if (!ASrc)
    return;
  for (const auto& [Key, Text] : *ASrc)
    AddOrSetValue(Key, Text);
}

QJsonObject TVeltrixLanguageMap::ToJSON() const
{
  return MapEntriesToJSON(*this, [](const QString& AText) { return QJsonValue(AText); });
}

void TVeltrixLanguageMap::FromJSON(const QJsonObject* AData)
{
  // Runs before the data is looked at, so a null or unusable AData leaves the map empty.
  Clear();
  // Texts only: entries holding numbers, null or objects are passed over.
  ForEachMapEntryInJSON(AData, [this](const QString& AKey, const QJsonValue& AValue) {
    if (AValue.isString())
      AddOrSetValue(AKey, AValue.toString());
  });
}

const QStringList& LanguageCodes()
{
  static const QStringList Codes{QStringLiteral("en-us"), QStringLiteral("en-uk"), QStringLiteral("de-de"),
                                 QStringLiteral("de-at"), QStringLiteral("de-ch")};
  return Codes;
}

qint32 LanguageCodeToIndex(const QString& ACode)
{
  // For example "de-at" gives 3, while "fr-fr" is not found and its -1 becomes 0. A result of 0
  // therefore does not prove that the code was "en-us".
  const qsizetype Index = LanguageCodes().indexOf(ACode);
  return Index < 0 ? 0 : static_cast<qint32>(Index);
}

QString LanguageIndexToCode(qint32 AIndex)
{
  const QStringList& Codes = LanguageCodes();
  return AIndex >= 0 && AIndex < Codes.size() ? Codes[AIndex] : Codes[0];
}

bool IsWellFormedLanguageTag(const QString& ACode)
{
  // language (with up to three extended subtags), script, region, variants,
  // extensions (any singleton but "x"), private use; or private use alone.
  static const QRegularExpression Tag(
    QStringLiteral("^(?:(?:[a-z]{2,3}(?:-[a-z]{3}){0,3}|[a-z]{4,8})"
                   "(?:-[a-z]{4})?"
                   "(?:-(?:[a-z]{2}|[0-9]{3}))?"
                   "(?:-(?:[a-z0-9]{5,8}|[0-9][a-z0-9]{3}))*"
                   "(?:-[0-9a-wyz](?:-[a-z0-9]{2,8})+)*"
                   "(?:-x(?:-[a-z0-9]{1,8})+)?"
                   "|x(?:-[a-z0-9]{1,8})+)$"),
    QRegularExpression::CaseInsensitiveOption);
  // Only the shape counts, not whether a code is registered. "zh-hant-tw" matches as language,
  // script and region, and "de-1996" as a language and a four-character variant starting with a
  // digit; "en_us" fails on the underscore.
  return Tag.match(ACode).hasMatch();
}

void CheckLanguageTag(const QString& ACode)
{
  if (!IsWellFormedLanguageTag(ACode))
    throw EVeltrixDialogueException(
      QStringLiteral("invalid language - \"%1\" is not a well-formed language tag").arg(ACode));
}
