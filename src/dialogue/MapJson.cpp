/*
 * Walks the "Values" array of a map's JSON form and hands each usable entry to a callback, in
 * array order; missing or misshapen data yields no calls.
 */
#include "dialogue/MapJson.h"

void ForEachMapEntryInJSON(const QJsonObject* AData,
                           const std::function<void(const QString& AKey, const QJsonValue& AValue)>& AEntry)
{
  if (!AData)
    return;
  const QJsonValue Values = AData->value(QStringLiteral("Values"));
  if (!Values.isArray())
    return;
  for (const QJsonValue& Entry : Values.toArray()) {
    const QJsonObject Object = Entry.toObject();
    const QJsonValue Key = Object.value(QStringLiteral("Key"));
    // Testing with contains lets a null "Value" through to the callback, while an entry lacking it
    // is skipped.
    if (Entry.isObject() && Key.isString() && Object.contains(QStringLiteral("Value")))
      AEntry(Key.toString(), Object.value(QStringLiteral("Value")));
  }
}
