#include "dialogue/LanguageMap.h"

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
  QJsonArray Values;
  for (const auto& [Key, Text] : *this)
    Values.append(QJsonObject{{QStringLiteral("Key"), Key}, {QStringLiteral("Value"), Text}});
  return QJsonObject{{QStringLiteral("Values"), Values}};
}

void TVeltrixLanguageMap::FromJSON(const QJsonObject* AData)
{
  Clear();
  if (!AData)
    return;
  const QJsonValue Values = AData->value(QStringLiteral("Values"));
  if (!Values.isArray())
    return;
  for (const QJsonValue& Entry : Values.toArray()) {
    // A non-object entry reads as an empty object, which has no "Key".
    const QJsonObject Object = Entry.toObject();
    const QJsonValue Key = Object.value(QStringLiteral("Key"));
    const QJsonValue Text = Object.value(QStringLiteral("Value"));
    if (Key.isString() && Text.isString())
      AddOrSetValue(Key.toString(), Text.toString());
  }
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
