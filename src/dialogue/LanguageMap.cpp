#include "dialogue/LanguageMap.h"

#include "dialogue/MapJson.h"

#include <QJsonArray>
#include <QMutexLocker>

void TVeltrixLanguageMap::Assign(const TVeltrixLanguageMap* ASrc)
{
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
  const qsizetype Index = LanguageCodes().indexOf(ACode);
  return Index < 0 ? 0 : static_cast<qint32>(Index);
}

QString LanguageIndexToCode(qint32 AIndex)
{
  const QStringList& Codes = LanguageCodes();
  return AIndex >= 0 && AIndex < Codes.size() ? Codes[AIndex] : Codes[0];
}
