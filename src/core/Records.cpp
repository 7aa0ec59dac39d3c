/*
 * Rounds floats into integer points and writes a record's fields, in memory order, as text such as
 * "(3,-4)".
 */
#include "core/Records.h"

#include "core/Exceptions.h"
#include "core/NumberFormat.h"

#include <cmath>
#include <limits>

namespace {

qint32 RoundToInt(float AValue)
{
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double Rounded = std::nearbyint(static_cast<double>(AValue));
  // The comparison is made in double, where 2147483647 is exact; as a float it would round up to
  // 2147483648 and let a value through that the cast cannot hold.
  if (!std::isfinite(Rounded) || Rounded < std::numeric_limits<qint32>::min() ||
      Rounded > std::numeric_limits<qint32>::max())
    throw EConvertError(QStringLiteral("invalid integer value - \"%1\"").arg(FloatToStr(AValue)));
  return static_cast<qint32>(Rounded);
}

} // namespace

TPoint TRecordTraits<TPoint>::FromFloats(const float* AFloats)
{
  return {RoundToInt(AFloats[0]), RoundToInt(AFloats[1])};
}

template <class T>
QString RecordToText(const T& AValue)
{
  QString Out(u'(');
  bool First = true;
  for (float Field : TRecordTraits<T>::ToFloats(AValue)) {
    if (!First)
      Out += u',';
    Out += FiniteFloatToStr(Field); // a text that reads back as a record
    First = false;
  }
  return Out + u')';
}

// The template's body is in a source file, so callers elsewhere can link only against the types
// instantiated here; a new record type needs its own line.
template QString RecordToText(const TPoint&);
template QString RecordToText(const TPointF&);
template QString RecordToText(const TPoint3D&);
template QString RecordToText(const TVector3D&);
template QString RecordToText(const TQuaternion3D&);
template QString RecordToText(const TMatrix&);
template QString RecordToText(const TMatrix3D&);
template QString RecordToText(const TAlphaColorF&);
