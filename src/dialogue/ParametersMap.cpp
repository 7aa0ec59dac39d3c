#include "dialogue/ParametersMap.h"

#include "dialogue/MapJson.h"

#include <QJsonArray>
#include <QMutexLocker>
#include <limits>
#include <vector>

namespace {

template <class T>
QJsonObject RecordToJSON(const T& ARecord)
{
  QJsonArray Fields;
  for (float Field : TRecordTraits<T>::ToFloats(ARecord))
    Fields.append(static_cast<double>(Field));
  return QJsonObject{{QStringLiteral("Class"), QString::fromLatin1(TRecordTraits<T>::Name)},
                     {QStringLiteral("FloatArrayValue"), Fields}};
}

QJsonValue RecordValueToJSON(const TValue& AValue)
{
  const QString Name = AValue.RecordName();
  if (Name == u"TPoint") return RecordToJSON(AValue.AsRecord<TPoint>());
  if (Name == u"TPointF") return RecordToJSON(AValue.AsRecord<TPointF>());
  if (Name == u"TPoint3D") return RecordToJSON(AValue.AsRecord<TPoint3D>());
  if (Name == u"TVector3D") return RecordToJSON(AValue.AsRecord<TVector3D>());
  if (Name == u"TQuaternion3D") return RecordToJSON(AValue.AsRecord<TQuaternion3D>());
  if (Name == u"TMatrix") return RecordToJSON(AValue.AsRecord<TMatrix>());
  if (Name == u"TMatrix3D") return RecordToJSON(AValue.AsRecord<TMatrix3D>());
  if (Name == u"TAlphaColorF") return RecordToJSON(AValue.AsRecord<TAlphaColorF>());
  return QJsonValue::Null;
}

QJsonValue ValueToJSON(const TValue& AValue)
{
  switch (AValue.Kind()) {
  case TValueKind::Integer: return AValue.AsInteger();
  // Written in full even beyond 32 bits, so nothing is lost in the text.
  case TValueKind::Int64:
  case TValueKind::Enumeration: return AValue.AsInt64();
  case TValueKind::Boolean: return AValue.AsBoolean();
  case TValueKind::Single:
  case TValueKind::Double:
  case TValueKind::DateTime: return AValue.AsFloat();
  case TValueKind::Char:
  case TValueKind::String: return AValue.AsString();
  case TValueKind::Record: return RecordValueToJSON(AValue);
  default: return QJsonValue::Null;
  }
}

template <class T>
bool TryBuildRecord(const QString& AName, const std::vector<float>& AFields, TValue& AValue)
{
  if (AName != QLatin1String(TRecordTraits<T>::Name))
    return false;
  // A short field list yields the empty value rather than a half-filled record.
  if (AFields.size() >= TRecordTraits<T>::FieldCount)
    AValue = TValue(TRecordTraits<T>::FromFloats(AFields.data()));
  return true;
}

TValue RecordFromJSON(const QJsonObject& AObject)
{
  const QJsonValue Class = AObject.value(QStringLiteral("Class"));
  const QJsonValue Fields = AObject.value(QStringLiteral("FloatArrayValue"));
  if (!Class.isString() || !Fields.isArray())
    return {};
  std::vector<float> Floats;
  for (const QJsonValue& Field : Fields.toArray()) {
    if (!Field.isDouble())
      throw EInvalidCast(QStringLiteral("invalid typecast - a record field must be a number"));
    Floats.push_back(static_cast<float>(Field.toDouble()));
  }
  const QString Name = Class.toString();
  TValue Out;
  TryBuildRecord<TPoint>(Name, Floats, Out) || TryBuildRecord<TPointF>(Name, Floats, Out) ||
    TryBuildRecord<TPoint3D>(Name, Floats, Out) || TryBuildRecord<TVector3D>(Name, Floats, Out) ||
    TryBuildRecord<TQuaternion3D>(Name, Floats, Out) || TryBuildRecord<TMatrix>(Name, Floats, Out) ||
    TryBuildRecord<TMatrix3D>(Name, Floats, Out) || TryBuildRecord<TAlphaColorF>(Name, Floats, Out);
  return Out;
}

// Qt's reader keeps whole numbers without a fraction or exponent as integers
// and everything else as doubles; the former must fit 32 bits.
TValue NumberFromJSON(const QJsonValue& AValue)
{
  const QVariant Number = AValue.toVariant();
  if (Number.typeId() != QMetaType::LongLong)
    return TValue(AValue.toDouble());
  const qint64 Whole = Number.toLongLong();
  if (Whole < std::numeric_limits<qint32>::min() || Whole > std::numeric_limits<qint32>::max())
    throw EConvertError(QStringLiteral("invalid integer value - \"%1\"").arg(Whole));
  return TValue(static_cast<qint32>(Whole));
}

TValue ValueFromJSON(const QJsonValue& AValue)
{
  switch (AValue.type()) {
  case QJsonValue::Double: return NumberFromJSON(AValue);
  case QJsonValue::Bool: return TValue(AValue.toBool());
  case QJsonValue::String: return TValue(AValue.toString());
  case QJsonValue::Object: return RecordFromJSON(AValue.toObject());
  default: return {};
  }
}

} // namespace

void TVeltrixParametersMap::Assign(const TVeltrixParametersMap* ASource)
{
  if (ASource == this)
    return;
  QMutexLocker Guard(&FLock);
  Clear();
  if (!ASource)
    return;
  for (const auto& [Name, Value] : *ASource)
    AddOrSetValue(Name, Value);
}

QJsonObject TVeltrixParametersMap::ToJSON() const
{
  return MapEntriesToJSON(*this, ValueToJSON);
}

void TVeltrixParametersMap::FromJSON(const QJsonObject* AData)
{
  Clear();
  ForEachMapEntryInJSON(AData, [this](const QString& AKey, const QJsonValue& AValue) {
    AddOrSetValue(AKey, ValueFromJSON(AValue));
  });
}
