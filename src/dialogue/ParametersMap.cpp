/*
 * Converts a map of named, typed values to a JSON object and back. On writing, ValueToJSON picks a
 * JSON form by the value's kind and passes records on to a look-up by type name; on reading,
 * ValueFromJSON picks the type from the JSON kind, and for numbers from the text. JSON has fewer
 * kinds than the map, so a type can change on the way: a Char comes back as a string. Assign takes
 * the map's lock itself, while ToJSON and FromJSON take none.
 */
#include "dialogue/ParametersMap.h"

#include "core/NumberFormat.h"
#include "dialogue/JsonValue.h"
#include "dialogue/MapJson.h"

#include <QJsonArray>
#include <QMutexLocker>
#include <cmath>
#include <vector>

namespace {

// Qt writes a number that is not finite as null, which would not read back
// as a number (inside a record, not at all).
double FiniteOrZero(double AValue)
{
  return std::isfinite(AValue) ? AValue : 0;
}

template <class T>
QJsonObject RecordToJSON(const T& ARecord)
{
  QJsonArray Fields;
  for (float Field : TRecordTraits<T>::ToFloats(ARecord))
    Fields.append(FiniteOrZero(Field));
  return QJsonObject{{QStringLiteral("Class"), QString::fromLatin1(TRecordTraits<T>::Name)},
                     {QStringLiteral("FloatArrayValue"), Fields}};
}

// The record's type is known only by name at run time, so each supported one is tried in turn to
// reach the typed template. A new record type needs a line here and another in RecordFromJSON;
// until then it is written as null.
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
  case TValueKind::DateTime: return FiniteOrZero(AValue.AsFloat());
  case TValueKind::Char:
  case TValueKind::String: return AValue.AsString();
  case TValueKind::Record: return RecordValueToJSON(AValue);
  // The entry keeps its name with a null value, which reads back as an empty value.
  default: return QJsonValue::Null;
  }
}

// True means that the name matched, which ends the chain in RecordFromJSON even when no record was
// built. Surplus floats are not reported, as FromFloats gets only the pointer.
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

TValue RecordFromJSON(const TVeltrixJsonValue& AObject)
{
  const TVeltrixJsonValue* Class = AObject.Member(u"Class");
  const TVeltrixJsonValue* Fields = AObject.Member(u"FloatArrayValue");
  if (!Class || !Class->IsString() || !Fields || !Fields->IsArray())
    return {};
  std::vector<float> Floats;
  // The fields are read before the class name is compared, so a non-number raises the error for an
  // unknown class too.
  for (const TVeltrixJsonValue& Field : Fields->Elements()) {
    if (!Field.IsNumber())
      throw EInvalidCast(QStringLiteral("invalid typecast - a record field must be a number"));
    // Beyond the single range a field reads as 0, as a coordinate does.
    float Single = 0;
    TryDoubleToSingle(Field.AsNumber(), Single);
    Floats.push_back(Single);
  }
  const QString& Name = Class->Text();
  TValue Out;
  // The first matching name stops the chain; with no match Out stays empty.
  TryBuildRecord<TPoint>(Name, Floats, Out) || TryBuildRecord<TPointF>(Name, Floats, Out) ||
    TryBuildRecord<TPoint3D>(Name, Floats, Out) || TryBuildRecord<TVector3D>(Name, Floats, Out) ||
    TryBuildRecord<TQuaternion3D>(Name, Floats, Out) || TryBuildRecord<TMatrix>(Name, Floats, Out) ||
    TryBuildRecord<TMatrix3D>(Name, Floats, Out) || TryBuildRecord<TAlphaColorF>(Name, Floats, Out);
  return Out;
}

// Typed by its text: written with a decimal point or an exponent it is a
// double, otherwise a 32-bit integer; a whole number beyond 32 bits is an
// error.
TValue NumberFromJSON(const TVeltrixJsonValue& AValue)
{
  const QString& Text = AValue.Text();
  // So 1 and 1.0 differ in type: 1e3 becomes the double 1000, 2147483647 an integer, and
  // 2147483648 makes toInt fail and raises the error.
  if (Text.contains(u'.') || Text.contains(u',') || Text.contains(u'e') || Text.contains(u'E'))
    return TValue(AValue.AsNumber());
  bool Ok = false;
  const qint32 Whole = Text.toInt(&Ok);
  if (!Ok)
    throw EConvertError(QStringLiteral("invalid integer value - \"%1\"").arg(Text));
  return TValue(Whole);
}

TValue ValueFromJSON(const TVeltrixJsonValue& AValue)
{
  switch (AValue.Kind()) {
  case TVeltrixJsonValue::TKind::Number: return NumberFromJSON(AValue);
  case TVeltrixJsonValue::TKind::Boolean: return TValue(AValue.AsBoolean());
  case TVeltrixJsonValue::TKind::String: return TValue(AValue.Text());
  case TVeltrixJsonValue::TKind::Object: return RecordFromJSON(AValue);
  default: return {};
  }
}

} // namespace

void TVeltrixParametersMap::Assign(const TVeltrixParametersMap* ASource)
{
  // Must come before Clear, which would otherwise empty the source as well.
  if (ASource == this)
    return;
  // The mutex is recursive, so a caller already holding Lock() can call this. ASource's own lock
  // is not taken.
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

void TVeltrixParametersMap::FromJSON(const TVeltrixJsonValue* AData)
{
  // Clearing first means that missing or unusable data leaves an empty map, not the old entries.
  Clear();
  const TVeltrixJsonValue* Values = AData && AData->IsObject() ? AData->Member(u"Values") : nullptr;
  if (!Values || !Values->IsArray())
    return;
  for (const TVeltrixJsonValue& Entry : Values->Elements()) {
    if (!Entry.IsObject())
      continue;
    const TVeltrixJsonValue* Key = Entry.Member(u"Key");
    const TVeltrixJsonValue* Value = Entry.Member(u"Value");
    // The value is converted before it is stored, so an entry that raises an error is not added.
    if (Key && Key->IsString() && Value)
      AddOrSetValue(Key->Text(), ValueFromJSON(*Value));
  }
}
