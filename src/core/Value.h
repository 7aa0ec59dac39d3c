#pragma once

#include "core/Exceptions.h"
#include "core/NumberFormat.h"
#include "core/Records.h"

#include <QDateTime>
#include <QMetaEnum>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <variant>

// What a typed value holds.
enum class TValueKind
{
  Empty,
  Integer,     // 32-bit signed
  Int64,
  Boolean,
  Enumeration, // any enumeration other than Boolean, with its type's names
  Single,
  Double,
  DateTime,    // a float in days since 1899-12-30 when seen as a number
  Char,
  String,
  StringList,
  Record,      // one of the records of core/Records.h
  Object,      // a reference to an object; the value never owns it
  ClassRef,    // a reference to a class
  Value,       // a typed value holding another typed value
  Other        // anything else Qt's reflection hands over (a set, a callable, ...)
};

// An enumeration value: its ordinal and the type that names it.
struct TEnumValue
{
  QMetaEnum Type;
  qint64 Ordinal = 0;
};

// A tagged value that knows its type and can be empty. Converts to text,
// integer, float and Boolean, and to and from QVariant so that reflection can
// read and write properties with it. Failed conversions raise EInvalidCast.
class TValue
{
public:
  TValue() = default;
  explicit TValue(qint32 AValue) : FData(AValue) {}
  explicit TValue(qint64 AValue) : FData(AValue) {}
  explicit TValue(bool AValue) : FData(AValue) {}
  explicit TValue(float AValue) : FData(AValue) {}
  explicit TValue(double AValue) : FData(AValue) {}
  explicit TValue(const QDateTime& AValue) : FData(AValue) {}
  explicit TValue(QChar AValue) : FData(AValue) {}
  explicit TValue(const QString& AValue) : FData(AValue) {}
  explicit TValue(const char* AValue) : FData(QString::fromUtf8(AValue)) {}
  explicit TValue(const QStringList& AValue) : FData(AValue) {}
  explicit TValue(const TPoint& AValue) : FData(AValue) {}
  explicit TValue(const TPointF& AValue) : FData(AValue) {}
  explicit TValue(const TPoint3D& AValue) : FData(AValue) {}
  explicit TValue(const TVector3D& AValue) : FData(AValue) {}
  explicit TValue(const TQuaternion3D& AValue) : FData(AValue) {}
  explicit TValue(const TMatrix& AValue) : FData(AValue) {}
  explicit TValue(const TMatrix3D& AValue) : FData(AValue) {}
  explicit TValue(const TAlphaColorF& AValue) : FData(AValue) {}
  explicit TValue(QObject* AValue) : FData(QPointer<QObject>(AValue)) {}
  explicit TValue(const QMetaObject* AValue) : FData(AValue) {}

  static TValue FromEnum(const QMetaEnum& AType, qint64 AOrdinal);
  template <class E>
  static TValue FromEnum(E AValue)
  {
    // ToVariant finds the enumeration's type by name, which only registered types have.
    qRegisterMetaType<E>();
    return FromEnum(QMetaEnum::fromType<E>(), static_cast<qint64>(AValue));
  }
  // A value that holds AInner as a value of its own.
  static TValue FromValue(const TValue& AInner);
  // The typed view of a QVariant: its kind follows the variant's type.
  static TValue FromVariant(const QVariant& AVariant);

  TValueKind Kind() const;
  bool IsEmpty() const { return Kind() == TValueKind::Empty; }
  bool IsOrdinal() const;
  bool IsFloat() const;
  bool IsRecord() const { return Kind() == TValueKind::Record; }
  // The name of the value's exact type ("Integer", "string", "TPoint", a class or enumeration name, ...).
  QString TypeName() const;
  // For records: "TPoint", "TPointF", ...; empty otherwise.
  QString RecordName() const;

  // Text form: empty text for the empty value, "True"/"False", integers in
  // decimal, enumerations by name, floats in the general float form, records
  // as "(X,Y...)", objects as "(ClassName)". Never fails.
  QString AsString(const TFormatSettings& AFormat = TFormatSettings::EnUS()) const;
  qint32 AsInteger() const;
  qint64 AsInt64() const;
  double AsFloat() const;
  float AsSingle() const { return static_cast<float>(AsFloat()); }
  bool AsBoolean() const;
  QChar AsChar() const;
  QStringList AsStringList() const;
  QDateTime AsDateTime() const;
  QObject* AsObject() const;
  const QMetaObject* AsClass() const;
  const TValue& AsValue() const;
  const TEnumValue& AsEnum() const;
  template <class T>
  const T& AsRecord() const
  {
    if (const T* Record = std::get_if<T>(&FData))
      return *Record;
    throw CastError(QString::fromLatin1(TRecordTraits<T>::Name));
  }

  QVariant ToVariant() const;
  // The value converted to the type AType, the way a property of that type
  // is written. Raises EInvalidCast when the two do not fit.
  QVariant CastTo(QMetaType AType) const;

  friend bool operator==(const TValue& A, const TValue& B);

private:
  using TData = std::variant<std::monostate, qint32, qint64, bool, TEnumValue, float, double, QDateTime, QChar,
                             QString, QStringList, TPoint, TPointF, TPoint3D, TVector3D, TQuaternion3D, TMatrix,
                             TMatrix3D, TAlphaColorF, QPointer<QObject>, const QMetaObject*,
                             std::shared_ptr<const TValue>, QVariant>;

  explicit TValue(TData AData) : FData(std::move(AData)) {}
  EInvalidCast CastError(const QString& ATarget) const;

  TData FData;
};

Q_DECLARE_METATYPE(TValue)
