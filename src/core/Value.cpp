/*
 * Implements TValue, a value that knows its type at run time and is held as one alternative of the
 * variant FData. FromVariant brings a QVariant in and ToVariant takes it out again, while Kind
 * names the alternative that the readers and CastTo branch on. The readers convert only between
 * related kinds and otherwise raise the error built by CastError; the numeric, Boolean and
 * character ones also look through a nested TValue. CastTo is stricter in places and yields a
 * QVariant of exactly the metatype asked for.
 */
#include "core/Value.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// Day 0 of the day count that AsFloat returns, so 1 January 1900 is day 2.
const QDate DateTimeEpoch(1899, 12, 30);

// Joins several lambdas into one callable for std::visit. Overload resolution picks the branch, so
// their order does not matter: a lambda naming the exact type wins over the generic "const auto&"
// one, which takes what is left.
template <class... F>
struct TOverload : F...
{
  using F::operator()...;
};
// clang before 17 does not deduce aggregate template arguments by itself.
template <class... F>
TOverload(F...) -> TOverload<F...>;

// RecordName asks this before it touches TRecordTraits, which is defined for these types alone. A
// new record type has to be added here as well, or its name comes out empty.
template <class T>
constexpr bool IsRecordType =
  std::is_same_v<T, TPoint> || std::is_same_v<T, TPointF> || std::is_same_v<T, TPoint3D> ||
  std::is_same_v<T, TVector3D> || std::is_same_v<T, TQuaternion3D> || std::is_same_v<T, TMatrix> ||
  std::is_same_v<T, TMatrix3D> || std::is_same_v<T, TAlphaColorF>;

// An invalid descriptor has no name to give, so error texts fall back to a general word.
QString EnumTypeName(const QMetaEnum& AType)
{
  return QString::fromLatin1(AType.isValid() ? AType.name() : "enumeration");
}

// The enumerator that describes an enumeration metatype, found through the
// class or namespace that declared it.
QMetaEnum EnumOfType(QMetaType AType)
{
  const QMetaObject* Scope = AType.metaObject();
  if (!Scope)
    return {};
  // The metatype's name is qualified, as in "Scope::Name", but indexOfEnumerator looks for the
  // part after the last "::".
  QByteArray Name = AType.name();
  const qsizetype Colon = Name.lastIndexOf("::");
  if (Colon >= 0)
    Name = Name.mid(Colon + 2);
  const int Index = Scope->indexOfEnumerator(Name.constData());
  return Index >= 0 ? Scope->enumerator(Index) : QMetaEnum();
}

// Width and signedness both come from the metatype. A one-byte unsigned enumeration holding 200
// has to be read as quint8; read as qint8 it would give -56.
qint64 ReadEnumStorage(QMetaType AType, const void* AData)
{
  const bool Unsigned = AType.flags().testFlag(QMetaType::IsUnsignedEnumeration);
  switch (AType.sizeOf()) {
  case 1: return Unsigned ? qint64(*static_cast<const quint8*>(AData)) : qint64(*static_cast<const qint8*>(AData));
  case 2: return Unsigned ? qint64(*static_cast<const quint16*>(AData)) : qint64(*static_cast<const qint16*>(AData));
  case 4: return Unsigned ? qint64(*static_cast<const quint32*>(AData)) : qint64(*static_cast<const qint32*>(AData));
  default: return *static_cast<const qint64*>(AData);
  }
}

// QVariant copies as many bytes as the type is wide from the address it gets, so the ordinal is
// first narrowed to a variable of that width. Signedness does not matter here: 200 narrowed to
// qint8 has the same bits as the unsigned 200.
QVariant MakeEnumVariant(QMetaType AType, qint64 AOrdinal)
{
  const qint8 V1 = static_cast<qint8>(AOrdinal);
  const qint16 V2 = static_cast<qint16>(AOrdinal);
  const qint32 V4 = static_cast<qint32>(AOrdinal);
  switch (AType.sizeOf()) {
  case 1: return QVariant(AType, &V1);
  case 2: return QVariant(AType, &V2);
  case 4: return QVariant(AType, &V4);
  default: return QVariant(AType, &AOrdinal);
  }
}

// in_range compares the mathematical values, so -1 does not fit an unsigned type, where a plain
// comparison might convert it to a large number.
template <class T>
bool FitsIn(qint64 AValue)
{
  return std::in_range<T>(AValue);
}

} // namespace

TValue TValue::FromEnum(const QMetaEnum& AType, qint64 AOrdinal)
{
  return TValue(TData(TEnumValue{AType, AOrdinal}));
}

// The inner value is copied to the heap and held as const, so copies of the outer value can share
// it without one changing it for another.
TValue TValue::FromValue(const TValue& AInner)
{
  return TValue(TData(std::make_shared<const TValue>(AInner)));
}

// Maps a QVariant to the closest alternative. Small integer types all become Integer, so their
// original width is not kept. Basic types are matched by id first, then the records, then
// enumerations and object pointers by their flags; whatever remains is stored as the QVariant
// itself, with the kind Other.
TValue TValue::FromVariant(const QVariant& AVariant)
{
  if (!AVariant.isValid())
    return {};
  const QMetaType Type = AVariant.metaType();
  // A TValue inside the variant is nested rather than unpacked, which lets ToVariant give back a
  // variant that holds a TValue again.
  if (Type == QMetaType::fromType<TValue>())
    return FromValue(AVariant.value<TValue>());

  switch (Type.id()) {
  case QMetaType::Bool: return TValue(AVariant.toBool());
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::SChar:
  case QMetaType::UChar: return TValue(static_cast<qint32>(AVariant.toInt()));
  // 3000000000 does not fit qint32, so it becomes an Int64 instead of turning negative.
  case QMetaType::UInt: {
    const quint32 V = AVariant.toUInt();
    return V <= quint32(std::numeric_limits<qint32>::max()) ? TValue(qint32(V)) : TValue(qint64(V));
  }
  case QMetaType::Long:
  case QMetaType::LongLong: return TValue(static_cast<qint64>(AVariant.toLongLong()));
  case QMetaType::ULong:
  // A number above the qint64 maximum has no integer alternative. It leaves the switch, matches
  // none of the tests below and is kept as a QVariant.
  case QMetaType::ULongLong: {
    const quint64 V = AVariant.toULongLong();
    if (V <= quint64(std::numeric_limits<qint64>::max()))
      return TValue(qint64(V));
    break;
  }
  case QMetaType::Float: return TValue(AVariant.toFloat());
  case QMetaType::Double: return TValue(AVariant.toDouble());
  case QMetaType::QChar: return TValue(AVariant.toChar());
  case QMetaType::Char: return TValue(QChar(AVariant.value<char>()));
  case QMetaType::QString: return TValue(AVariant.toString());
  case QMetaType::QStringList: return TValue(AVariant.toStringList());
  case QMetaType::QDateTime: return TValue(AVariant.toDateTime());
  default: break;
  }

  if (Type == QMetaType::fromType<TPoint>()) return TValue(AVariant.value<TPoint>());
  if (Type == QMetaType::fromType<TPointF>()) return TValue(AVariant.value<TPointF>());
  if (Type == QMetaType::fromType<TPoint3D>()) return TValue(AVariant.value<TPoint3D>());
  if (Type == QMetaType::fromType<TVector3D>()) return TValue(AVariant.value<TVector3D>());
  if (Type == QMetaType::fromType<TQuaternion3D>()) return TValue(AVariant.value<TQuaternion3D>());
  if (Type == QMetaType::fromType<TMatrix>()) return TValue(AVariant.value<TMatrix>());
  if (Type == QMetaType::fromType<TMatrix3D>()) return TValue(AVariant.value<TMatrix3D>());
  if (Type == QMetaType::fromType<TAlphaColorF>()) return TValue(AVariant.value<TAlphaColorF>());
  if (Type == QMetaType::fromType<const QMetaObject*>()) return TValue(AVariant.value<const QMetaObject*>());

  // An enumeration unknown to the meta-object system gets an invalid descriptor but keeps its
  // ordinal.
  if (Type.flags().testFlag(QMetaType::IsEnumeration))
    return FromEnum(EnumOfType(Type), ReadEnumStorage(Type, AVariant.constData()));
  // The variant's data is the stored pointer itself, whatever QObject subclass it was declared
  // with, so it is read through one more level of indirection.
  if (Type.flags().testFlag(QMetaType::PointerToQObject))
    return TValue(*static_cast<QObject* const*>(AVariant.constData()));
  return TValue(TData(AVariant));
}

// The generic last branch stands for all the record types. A new alternative that is not a record
// needs its own lambda, or it would be reported as Record.
TValueKind TValue::Kind() const
{
  return std::visit(TOverload{
                      [](std::monostate) { return TValueKind::Empty; },
                      [](qint32) { return TValueKind::Integer; },
                      [](qint64) { return TValueKind::Int64; },
                      [](bool) { return TValueKind::Boolean; },
                      [](const TEnumValue&) { return TValueKind::Enumeration; },
                      [](float) { return TValueKind::Single; },
                      [](double) { return TValueKind::Double; },
                      [](const QDateTime&) { return TValueKind::DateTime; },
                      [](QChar) { return TValueKind::Char; },
                      [](const QString&) { return TValueKind::String; },
                      [](const QStringList&) { return TValueKind::StringList; },
                      [](const QPointer<QObject>&) { return TValueKind::Object; },
                      [](const QMetaObject*) { return TValueKind::ClassRef; },
                      [](const std::shared_ptr<const TValue>&) { return TValueKind::Value; },
                      [](const QVariant&) { return TValueKind::Other; },
                      [](const auto&) { return TValueKind::Record; },
                    },
                    FData);
}

// Looks at the outer kind only: a nested TValue that holds an Integer is not ordinal.
bool TValue::IsOrdinal() const
{
  const TValueKind K = Kind();
  return K == TValueKind::Integer || K == TValueKind::Int64 || K == TValueKind::Boolean ||
         K == TValueKind::Enumeration;
}

// DateTime counts as a float because AsFloat turns it into a day count.
bool TValue::IsFloat() const
{
  const TValueKind K = Kind();
  return K == TValueKind::Single || K == TValueKind::Double || K == TValueKind::DateTime;
}

QString TValue::RecordName() const
{
  return std::visit(
    [](const auto& V) -> QString {
      using T = std::decay_t<decltype(V)>;
      // The choice has to be made at compile time, since naming TRecordTraits for another type
      // would not compile.
      if constexpr (IsRecordType<T>)
        return QString::fromLatin1(TRecordTraits<T>::Name);
      else
        return QString();
    },
    FData);
}

QString TValue::TypeName() const
{
  return std::visit(TOverload{
                      [](std::monostate) { return QStringLiteral("(empty)"); },
                      [](qint32) { return QStringLiteral("Integer"); },
                      [](qint64) { return QStringLiteral("Int64"); },
                      [](bool) { return QStringLiteral("Boolean"); },
                      [](const TEnumValue& V) { return EnumTypeName(V.Type); },
                      [](float) { return QStringLiteral("Single"); },
                      [](double) { return QStringLiteral("Double"); },
                      [](const QDateTime&) { return QStringLiteral("TDateTime"); },
                      [](QChar) { return QStringLiteral("Char"); },
                      [](const QString&) { return QStringLiteral("string"); },
                      [](const QStringList&) { return QStringLiteral("string list"); },
                      [](const QPointer<QObject>& V) {
                        // The QPointer turns null when its object is destroyed, and then only the
                        // general word is left. While the object lives, its run-time class is
                        // named.
                        return V ? QString::fromLatin1(V->metaObject()->className()) : QStringLiteral("object");
                      },
                      [](const QMetaObject*) { return QStringLiteral("class reference"); },
                      [](const std::shared_ptr<const TValue>&) { return QStringLiteral("TValue"); },
                      [](const QVariant& V) { return QString::fromLatin1(V.typeName()); },
                      [this](const auto&) { return RecordName(); },
                    },
                    FData);
}

// Has a text for each kind, so unlike the other readers it raises no cast error. A single is
// widened to double first and shows its binary value to 15 digits: 0.1f becomes
// "0.100000001490116". List entries are joined with line feeds, and a nested value gives its inner
// text in the same format.
QString TValue::AsString(const TFormatSettings& AFormat) const
{
  return std::visit(TOverload{
                      [](std::monostate) { return QString(); },
                      [](qint32 V) { return QString::number(V); },
                      [](qint64 V) { return QString::number(V); },
                      [](bool V) { return V ? QStringLiteral("True") : QStringLiteral("False"); },
                      [](const TEnumValue& V) {
                        const char* Key = V.Type.isValid() ? V.Type.valueToKey(static_cast<int>(V.Ordinal)) : nullptr;
                        // An ordinal that matches no enumerator is written as a number.
                        return Key ? QString::fromLatin1(Key) : QString::number(V.Ordinal);
                      },
                      [&](float V) { return FloatToStr(static_cast<double>(V), AFormat); },
                      [&](double V) { return FloatToStr(V, AFormat); },
                      [&](const QDateTime& V) { return DateTimeToStr(V, AFormat); },
                      [](QChar V) { return QString(V); },
                      [](const QString& V) { return V; },
                      [](const QStringList& V) { return V.join(u'\n'); },
                      [](const QPointer<QObject>& V) {
                        return V ? QStringLiteral("(%1)").arg(QString::fromLatin1(V->metaObject()->className()))
                                 : QStringLiteral("(null)");
                      },
                      [](const QMetaObject* V) { return V ? QString::fromLatin1(V->className()) : QString(); },
                      [&](const std::shared_ptr<const TValue>& V) { return V->AsString(AFormat); },
                      [](const QVariant& V) { return V.toString(); },
                      [](const auto& V) { return RecordToText(V); },
                    },
                    FData);
}

// Returns the error instead of raising it, so that the "throw" stands in the caller and the
// compiler sees that the path ends there. An Int64 asked of a text reads "invalid typecast -
// string cannot be converted to Int64".
EInvalidCast TValue::CastError(const QString& ATarget) const
{
  return EInvalidCast(QStringLiteral("invalid typecast - %1 cannot be converted to %2").arg(TypeName(), ATarget));
}

// Floats and texts are refused, neither rounded nor parsed; an empty value reads as 0.
qint64 TValue::AsInt64() const
{
  switch (Kind()) {
  case TValueKind::Empty: return 0;
  case TValueKind::Integer: return std::get<qint32>(FData);
  case TValueKind::Int64: return std::get<qint64>(FData);
  case TValueKind::Boolean: return std::get<bool>(FData) ? 1 : 0;
  case TValueKind::Enumeration: return std::get<TEnumValue>(FData).Ordinal;
  case TValueKind::Value: return AsValue().AsInt64();
  default: throw CastError(QStringLiteral("Int64"));
  }
}

qint32 TValue::AsInteger() const
{
  // Unwrapping comes first, so that the range check below applies to the inner value and an error
  // names the inner type.
  if (Kind() == TValueKind::Value)
    return AsValue().AsInteger();
  // 3000000000 is refused here, before the cast below could cut it down to 32 bits.
  if (Kind() == TValueKind::Int64 && !FitsIn<qint32>(std::get<qint64>(FData)))
    throw CastError(QStringLiteral("Integer"));
  // An error from AsInt64 would name Int64 as the target, so it is replaced by one naming Integer.
  try {
    return static_cast<qint32>(AsInt64());
  } catch (const EInvalidCast&) {
    throw CastError(QStringLiteral("Integer"));
  }
}

// Integers and floats convert, but Booleans and enumerations are refused although AsInt64 accepts
// them.
double TValue::AsFloat() const
{
  switch (Kind()) {
  case TValueKind::Empty: return 0;
  case TValueKind::Integer: return std::get<qint32>(FData);
  case TValueKind::Int64: return static_cast<double>(std::get<qint64>(FData));
  case TValueKind::Single: return std::get<float>(FData);
  case TValueKind::Double: return std::get<double>(FData);
  // Whole days since the epoch plus the time as a fraction of the 86400000 milliseconds in a day:
  // 2 January 1900 at 18:00 gives 3 + 0.75 = 3.75.
  case TValueKind::DateTime: {
    const QDateTime& V = std::get<QDateTime>(FData);
    return static_cast<double>(DateTimeEpoch.daysTo(V.date())) + V.time().msecsSinceStartOfDay() / 86400000.0;
  }
  case TValueKind::Value: return AsValue().AsFloat();
  default: throw CastError(QStringLiteral("Double"));
  }
}

// A number or ordinal other than 0 is true; floats and texts are refused.
bool TValue::AsBoolean() const
{
  switch (Kind()) {
  case TValueKind::Empty: return false;
  case TValueKind::Boolean: return std::get<bool>(FData);
  case TValueKind::Integer:
  case TValueKind::Int64:
  case TValueKind::Enumeration: return AsInt64() != 0;
  case TValueKind::Value: return AsValue().AsBoolean();
  default: throw CastError(QStringLiteral("Boolean"));
  }
}

// A string passes when it is exactly one QChar long. An empty value raises an error here, since
// there is no neutral character to return.
QChar TValue::AsChar() const
{
  if (const QChar* V = std::get_if<QChar>(&FData))
    return *V;
  if (const QString* V = std::get_if<QString>(&FData); V && V->size() == 1)
    return V->front();
  if (Kind() == TValueKind::Value)
    return AsValue().AsChar();
  throw CastError(QStringLiteral("Char"));
}

// An empty value reads as an empty list, but a single string is not turned into a list of one.
QStringList TValue::AsStringList() const
{
  if (const QStringList* V = std::get_if<QStringList>(&FData))
    return *V;
  if (IsEmpty())
    return {};
  throw CastError(QStringLiteral("string list"));
}

// Neither an empty value nor a day count in a double is accepted, so the conversion in AsFloat has
// no counterpart here.
QDateTime TValue::AsDateTime() const
{
  if (const QDateTime* V = std::get_if<QDateTime>(&FData))
    return *V;
  throw CastError(QStringLiteral("TDateTime"));
}

// Returns nullptr for an empty value and also for an object that has been destroyed since it was
// stored, so callers must test the result.
QObject* TValue::AsObject() const
{
  if (const QPointer<QObject>* V = std::get_if<QPointer<QObject>>(&FData))
    return V->data();
  if (IsEmpty())
    return nullptr;
  throw CastError(QStringLiteral("object"));
}

const QMetaObject* TValue::AsClass() const
{
  if (const QMetaObject* const* V = std::get_if<const QMetaObject*>(&FData))
    return *V;
  if (IsEmpty())
    return nullptr;
  throw CastError(QStringLiteral("class reference"));
}

// The reference points into the shared inner value and stays valid only while some TValue still
// holds it.
const TValue& TValue::AsValue() const
{
  if (const auto* V = std::get_if<std::shared_ptr<const TValue>>(&FData))
    return **V;
  throw CastError(QStringLiteral("TValue"));
}

const TEnumValue& TValue::AsEnum() const
{
  if (const TEnumValue* V = std::get_if<TEnumValue>(&FData))
    return *V;
  throw CastError(QStringLiteral("enumeration"));
}

// Gives the value in its stored form, so what came in as a Short leaves as an Int.
QVariant TValue::ToVariant() const
{
  return std::visit(TOverload{
                      [](std::monostate) { return QVariant(); },
                      [](const TEnumValue& V) {
                        // The descriptor does not lead to the metatype directly, so it is looked
                        // up by qualified name. If no such type is registered, the ordinal goes
                        // out as a plain qint64.
                        const QMetaType Type = QMetaType::fromName(
                          QByteArray(V.Type.scope()) + "::" + QByteArray(V.Type.enumName()));
                        return Type.isValid() ? MakeEnumVariant(Type, V.Ordinal) : QVariant(V.Ordinal);
                      },
                      [](const QPointer<QObject>& V) { return QVariant::fromValue<QObject*>(V.data()); },
                      [](const std::shared_ptr<const TValue>& V) { return QVariant::fromValue(*V); },
                      [](const QVariant& V) { return V; },
                      [](const auto& V) { return QVariant::fromValue(V); },
                    },
                    FData);
}

// The result has exactly the type AType, or EInvalidCast is raised. The order of the first tests
// matters: TValue and QVariant can hold a nested value and are answered before it is unwrapped,
// and the tests after that can rely on a value that is neither nested nor empty.
QVariant TValue::CastTo(QMetaType AType) const
{
  const QString Target = QString::fromLatin1(AType.isValid() ? AType.name() : "(invalid type)");
  if (!AType.isValid())
    throw CastError(Target);
  // A nested value is handed out as its inner TValue, so the result does not gain a second layer.
  if (AType == QMetaType::fromType<TValue>())
    return QVariant::fromValue(Kind() == TValueKind::Value ? AsValue() : *this);
  if (AType == QMetaType::fromType<QVariant>())
    return ToVariant();
  if (Kind() == TValueKind::Value)
    return AsValue().CastTo(AType);
  // An empty value becomes the target's default, such as 0, an empty text or a null pointer.
  if (IsEmpty())
    return QVariant(AType);
  // This is how a quint64 above the signed range, stored as a QVariant, can still be read back as
  // quint64.
  if (Kind() == TValueKind::Other && std::get<QVariant>(FData).metaType() == AType)
    return std::get<QVariant>(FData);

  const TValueKind K = Kind();
  // Boolean is left out, so True does not become 1 here although AsInt64 would return that.
  const bool Integral = K == TValueKind::Integer || K == TValueKind::Int64 || K == TValueKind::Enumeration;
  // ASample only carries the target type. The value must fit without loss: 300 is refused for
  // quint8 and -1 for quint32.
  auto Ranged = [&](auto ASample) -> QVariant {
    using T = decltype(ASample);
    if (!Integral || !FitsIn<T>(AsInt64()))
      throw CastError(Target);
    return QVariant::fromValue(static_cast<T>(AsInt64()));
  };

  switch (AType.id()) {
  case QMetaType::Bool:
    // Stricter than AsBoolean: a number is not taken as a truth value.
    if (K == TValueKind::Boolean)
      return QVariant(std::get<bool>(FData));
    throw CastError(Target);
  case QMetaType::Int: return Ranged(qint32());
  case QMetaType::UInt: return Ranged(quint32());
  case QMetaType::Short: return Ranged(qint16());
  case QMetaType::UShort: return Ranged(quint16());
  case QMetaType::SChar: return Ranged(qint8());
  case QMetaType::UChar: return Ranged(quint8());
  case QMetaType::Long: return Ranged(long());
  case QMetaType::ULong: return Ranged(static_cast<unsigned long>(0));
  case QMetaType::LongLong: return Ranged(qint64());
  case QMetaType::ULongLong: return Ranged(quint64());
  case QMetaType::Double:
  case QMetaType::Float:
    // AsFloat yields a double, and convert then narrows it in place when the target is Float.
    if (K == TValueKind::Integer || K == TValueKind::Int64 || IsFloat()) {
      QVariant Out(AsFloat());
      Out.convert(AType);
      return Out;
    }
    throw CastError(Target);
  case QMetaType::QString:
    // Lists, records and objects are refused even though AsString has a text for them, as those
    // texts are not a conversion of the value.
    if (K == TValueKind::String || K == TValueKind::Char || IsOrdinal() || IsFloat())
      return QVariant(AsString());
    throw CastError(Target);
  case QMetaType::QChar: return QVariant(AsChar());
  case QMetaType::QStringList: return QVariant(AsStringList());
  case QMetaType::QDateTime: return QVariant(AsDateTime());
  default: break;
  }

  if (AType.flags().testFlag(QMetaType::IsEnumeration)) {
    const QMetaEnum Enum = EnumOfType(AType);
    if (K == TValueKind::Enumeration) {
      const TEnumValue& V = std::get<TEnumValue>(FData);
      // The same enumeration is recognised by name and scope, not by comparing descriptors.
      if (qstrcmp(V.Type.name(), Enum.name()) == 0 && qstrcmp(V.Type.scope(), Enum.scope()) == 0)
        return MakeEnumVariant(AType, V.Ordinal);
    } else if (K == TValueKind::Integer || K == TValueKind::Int64) {
      // A number must belong to an enumerator. The range test has to come before the cast to int:
      // 4294967296 would otherwise be cut to 0 and could match one.
      if (Enum.isValid() && FitsIn<int>(AsInt64()) && Enum.valueToKey(static_cast<int>(AsInt64())))
        return MakeEnumVariant(AType, AsInt64());
    } else if (K == TValueKind::String && Enum.isValid()) {
      const QString& Name = std::get<QString>(FData);
      // Case is ignored, and if two keys differ only in case the first declared one wins.
      for (int I = 0; I < Enum.keyCount(); ++I)
        if (Name.compare(QLatin1String(Enum.key(I)), Qt::CaseInsensitive) == 0)
          return MakeEnumVariant(AType, Enum.value(I));
    }
    throw CastError(Target);
  }

  if (AType.flags().testFlag(QMetaType::PointerToQObject) && K == TValueKind::Object) {
    QObject* Object = AsObject();
    // A null object suits any pointer type. Otherwise the object's run-time class must be the
    // target class or derive from it; a target type without a meta-object cannot be checked and is
    // accepted.
    if (!Object || !AType.metaObject() || Object->metaObject()->inherits(AType.metaObject()))
      return QVariant(AType, &Object);
    throw CastError(Target);
  }

  if (IsRecord()) {
    // Records are not converted into each other: a TPoint asked for as TPointF falls through to
    // the error.
    QVariant Out = ToVariant();
    if (Out.metaType() == AType)
      return Out;
  }
  if (K == TValueKind::ClassRef && AType == QMetaType::fromType<const QMetaObject*>())
    return ToVariant();
  throw CastError(Target);
}

// Values of different kinds are unequal even when their numbers agree, so Integer 1 differs from
// Int64 1. Floats follow the language's rule, by which NaN is not equal to itself.
bool operator==(const TValue& A, const TValue& B)
{
  if (A.FData.index() != B.FData.index())
    return false;
  return std::visit(
    [&](const auto& VA) -> bool {
      using T = std::decay_t<decltype(VA)>;
      // This get cannot throw, because the indexes were found equal above.
      const T& VB = std::get<T>(B.FData);
      // Enumerations compare by ordinal and qualified name, nested values by content rather than
      // by pointer, and objects by identity, so two values whose objects are gone compare equal.
      if constexpr (std::is_same_v<T, TEnumValue>)
        return VA.Ordinal == VB.Ordinal && qstrcmp(VA.Type.name(), VB.Type.name()) == 0 &&
               qstrcmp(VA.Type.scope(), VB.Type.scope()) == 0;
      else if constexpr (std::is_same_v<T, std::shared_ptr<const TValue>>)
        return *VA == *VB;
      else if constexpr (std::is_same_v<T, QPointer<QObject>>)
        return VA.data() == VB.data();
      else
        return VA == VB;
    },
    A.FData);
}
