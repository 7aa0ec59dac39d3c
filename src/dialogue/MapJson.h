#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>

// The JSON form both maps share: {"Values":[{"Key":name,"Value":value},...]},
// entries in the map's iteration order.
template <class TMap, class TValueToJSON>
QJsonObject MapEntriesToJSON(const TMap& AMap, TValueToJSON AValueToJSON)
{
  QJsonArray Values;
  for (const auto& [Key, Value] : AMap)
    Values.append(QJsonObject{{QStringLiteral("Key"), Key}, {QStringLiteral("Value"), AValueToJSON(Value)}});
  return QJsonObject{{QStringLiteral("Values"), Values}};
}

// Calls AEntry for every element of "Values" that is an object with a string
// "Key" and a "Value"; anything else (no data, no array, malformed entries)
// is passed over.
void ForEachMapEntryInJSON(const QJsonObject* AData,
                           const std::function<void(const QString& AKey, const QJsonValue& AValue)>& AEntry);
