/*
 * Exercises TValue through its kind, its text, its conversions, the round trip through QVariant,
 * equality, and CastTo as used to write Qt properties. Most tests walk a table of named cases and
 * print the name on failure, so a new case is usually one more row. Plain conversions run through
 * ExpectConversions, while property writes run through WriteProperty on the Target of the
 * ValueCast fixture. EInvalidCast is the expected outcome wherever a value does not fit. The moc
 * file is included at the end because the classes with Q_OBJECT are defined in this source file.
 */
#include "core/Value.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSize>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

namespace ValueTestEnums {
// Gives the namespace a staticMetaObject of its own, which Q_ENUM_NS needs to register EShade.
Q_NAMESPACE

// Declared in a namespace, so that its type is found the other way than a class's.
enum class EShade
{
  Light,
  // The jump to 5 makes Dark 6, so from here on an enumerator's value differs from its position.
  Medium = 5,
  Dark
};
Q_ENUM_NS(EShade)

} // namespace ValueTestEnums

using ValueTestEnums::EShade;

// Properties of the types a typed value is written to by reflection.
class TValueTarget : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER FCount)
  Q_PROPERTY(double Ratio MEMBER FRatio)
  Q_PROPERTY(bool Enabled MEMBER FEnabled)
  Q_PROPERTY(QString Caption MEMBER FCaption)
  Q_PROPERTY(EMode Mode MEMBER FMode)
  Q_PROPERTY(TPointF Position MEMBER FPosition)
  Q_PROPERTY(TValueTarget* Partner MEMBER FPartner)
  Q_PROPERTY(TValue Payload MEMBER FPayload)

public:
  // Values that are not the enumerators' indexes, so that the two cannot be mixed up.
  enum EMode
  {
    Idle,
    // Leaves 1 and 2 unused and makes Stopped 4. The cast tests use 1 to show that a number inside
    // the gap is refused.
    Running = 3,
    Stopped
  };
  // Makes the enumerators' names known to the meta-object, which a cast from text such as
  // "Running" depends on.
  Q_ENUM(EMode)

  int FCount = 0;
  double FRatio = 0;
  bool FEnabled = false;
  QString FCaption;
  EMode FMode = Idle;
  TPointF FPosition;
  // Not owned; whoever sets it keeps the other target alive.
  TValueTarget* FPartner = nullptr;
  TValue FPayload;
};

// Adds nothing but a meta-object of its own, so that its address can test the cast from a derived
// class to the TValueTarget* of the Partner property.
class TDerivedTarget : public TValueTarget
{
  Q_OBJECT
};

namespace {

// Decodes the bytes as UTF-8, which an expected text with letters beyond ASCII, such as "Grüße",
// relies on.
QString Text(const char* AText)
{
  return QString::fromUtf8(AText);
}

// The conversions below: a value, or nullopt where EInvalidCast must be raised.
template <class T>
struct TConversionCase
{
  const char* Name;
  TValue Value;
  std::optional<T> Expected;
};

// Runs AConvert over each case. An EVeltrixException where a value was expected becomes a failure
// of that row, so the remaining rows still run. Where nothing is expected, EXPECT_THROW wants
// EInvalidCast and fails for an unrelated exception type. Callers name T explicitly, because it
// cannot be deduced from a braced list or from a lambda passed as std::function.
template <class T>
void ExpectConversions(const std::vector<TConversionCase<T>>& ACases, const std::function<T(const TValue&)>& AConvert)
{
  for (const TConversionCase<T>& Case : ACases) {
    // Asks whether a value is present, not whether it is true: an expected 0 or false still takes
    // this branch.
    if (Case.Expected) {
      try {
        EXPECT_EQ(AConvert(Case.Value), *Case.Expected) << Case.Name;
      } catch (const EVeltrixException& E) {
        ADD_FAILURE() << Case.Name << " raised: " << E.what();
      }
    } else {
      EXPECT_THROW(AConvert(Case.Value), EInvalidCast) << Case.Name;
    }
  }
}

// Writes the value to a property the way reflection does: cast to the
// property's type, then QMetaProperty::write.
void WriteProperty(QObject& AObject, const char* AName, const TValue& AValue)
{
  const QMetaObject* Meta = AObject.metaObject();
  const int Index = Meta->indexOfProperty(AName);
  // An unknown name gives -1. ASSERT leaves only this function, so the calling test goes on after
  // a failure here.
  ASSERT_GE(Index, 0) << AName;
  const QMetaProperty Property = Meta->property(Index);
  // A value that does not fit raises here, before the property is touched, and the exception
  // passes on to the caller.
  const QVariant Cast = AValue.CastTo(Property.metaType());
  // QMetaProperty::write converts on its own; the cast must already give the exact type.
  ASSERT_EQ(Cast.metaType(), Property.metaType()) << AName << " got " << Cast.typeName();
  // Reports false when the property refuses the value, for instance because it is read-only.
  ASSERT_TRUE(Property.write(&AObject, Cast)) << AName;
}

// A target whose properties all hold something other than their type's default.
class ValueCast : public testing::Test
{
protected:
  // Also called by hand between table rows, so it assigns each field of Target instead of counting
  // on a fresh object. A new property needs a line here with a value other than its default;
  // otherwise a write that does nothing would go unnoticed in the test of the empty value.
  void SetUp() override
  {
    Target.FCount = 11;
    Target.FRatio = 1.25;
    Target.FEnabled = true;
    Target.FCaption = QStringLiteral("caption");
    Target.FMode = TValueTarget::Stopped;
    Target.FPosition = {4, 5};
    Target.FPartner = &Partner;
    Target.FPayload = TValue(3);
  }

  TValueTarget Target;
  TValueTarget Partner;
};

} // namespace

// Enumerations appear twice, since a class and a namespace register theirs with different
// meta-objects. The suffix alone separates 0.5f, a Single, from 0.5, a Double. The row with a
// plain literal also guards against a trap of the language: a pointer converts to bool by a
// standard conversion, which is preferred to a user-defined one to QString, so "text" could end up
// as a Boolean.
TEST(Value, ReportsTheKindOfWhatItHolds)
{
  QObject Object;
  const struct
  {
    const char* Name;
    TValue Value;
    TValueKind Kind;
  } Cases[] = {
    {"empty", TValue(), TValueKind::Empty},
    {"integer", TValue(42), TValueKind::Integer},
    {"int64", TValue(qint64(42)), TValueKind::Int64},
    {"boolean", TValue(true), TValueKind::Boolean},
    {"class enumeration", TValue::FromEnum(TValueTarget::Running), TValueKind::Enumeration},
    {"namespace enumeration", TValue::FromEnum(EShade::Dark), TValueKind::Enumeration},
    {"single", TValue(0.5f), TValueKind::Single},
    {"double", TValue(0.5), TValueKind::Double},
    {"date time", TValue(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9))), TValueKind::DateTime},
    {"char", TValue(QChar(u'x')), TValueKind::Char},
    {"string", TValue("text"), TValueKind::String},
    {"string list", TValue(QStringList{"a", "b"}), TValueKind::StringList},
    {"point", TValue(TPoint{3, -7}), TValueKind::Record},
    {"object", TValue(&Object), TValueKind::Object},
    {"class", TValue(&QObject::staticMetaObject), TValueKind::ClassRef},
    {"held value", TValue::FromValue(TValue(1)), TValueKind::Value},
    {"other", TValue::FromVariant(QVariant(QSize(2, 3))), TValueKind::Other},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Case.Value.Kind(), Case.Kind) << Case.Name;
}

// A Single is widened to double before it is written: 0.1f becomes about 0.10000000149011612, and
// the 15 significant digits kept give 0.100000001490116. The same happens to the second coordinate
// of the float point. An object is written as its class name in parentheses, and a held value as
// the text of its content, so a held 42 reads just like a plain 42.
TEST(Value, WritesItsTextForm)
{
  TValueTarget Object;
  const struct
  {
    const char* Name;
    TValue Value;
    const char* Expected;
  } Cases[] = {
    {"empty", TValue(), ""},
    {"true", TValue(true), "True"},
    {"false", TValue(false), "False"},
    {"integer", TValue(-7), "-7"},
    {"int64", TValue(qint64(9000000000)), "9000000000"},
    {"class enumeration", TValue::FromEnum(TValueTarget::Stopped), "Stopped"},
    {"namespace enumeration", TValue::FromEnum(EShade::Medium), "Medium"},
    {"single widened", TValue(0.1f), "0.100000001490116"},
    {"double", TValue(2.5), "2.5"},
    {"large double", TValue(1e20), "1E20"},
    {"date time", TValue(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9))), "3/7/2024 2:05:09 PM"},
    {"char", TValue(QChar(u'x')), "x"},
    {"string", TValue("Grüße"), "Grüße"},
    {"point", TValue(TPoint{3, -7}), "(3,-7)"},
    {"float point", TValue(TPointF{1.5f, 0.1f}), "(1.5,0.100000001490116)"},
    {"3D point", TValue(TPoint3D{1, -2, 3}), "(1,-2,3)"},
    {"color", TValue(TAlphaColorF{1, 0.5f, 0.25f, 0}), "(1,0.5,0.25,0)"},
    {"object", TValue(&Object), "(TValueTarget)"},
    {"held value", TValue::FromValue(TValue(42)), "42"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(Case.Value.AsString(), Text(Case.Expected)) << Case.Name;
}

TEST(Value, WritesFloatsWithTheGivenDecimalSeparator)
{
  TFormatSettings Comma;
  Comma.DecimalSeparator = u',';
  EXPECT_EQ(TValue(2.5).AsString(Comma), QStringLiteral("2,5"));
  EXPECT_EQ(TValue(0.5f).AsString(Comma), QStringLiteral("0,5"));
  // The settings have to reach the held value as well; dropping them on the way in would give
  // "2.5" here.
  EXPECT_EQ(TValue::FromValue(TValue(2.5)).AsString(Comma), QStringLiteral("2,5"));
}

// Integers, Booleans and enumerations convert, the empty value gives 0, and a held value is
// unwrapped first. Text and floating-point values are refused even where they look whole, as "1"
// and 1.0 do. The Int64 rows sit on the borders: 2147483647 passes, while 2147483648 must raise
// instead of wrapping round to a negative number. The lowest value is spelled as a difference
// because the literal 2147483648 does not fit a 32-bit int.
TEST(Value, ConvertsToInteger)
{
  ExpectConversions<qint32>(
    {
      {"empty", TValue(), 0},
      {"integer", TValue(-7), -7},
      {"negative int64", TValue(qint64(-1)), -1},
      {"highest 32-bit int64", TValue(qint64(2147483647)), 2147483647},
      {"lowest 32-bit int64", TValue(qint64(-2147483647 - 1)), -2147483647 - 1},
      {"int64 above 32 bits", TValue(qint64(2147483648)), std::nullopt},
      {"int64 below 32 bits", TValue(qint64(-2147483649)), std::nullopt},
      {"boolean", TValue(true), 1},
      {"enumeration", TValue::FromEnum(TValueTarget::Running), 3},
      {"held integer", TValue::FromValue(TValue(5)), 5},
      {"text", TValue("1"), std::nullopt},
      {"char", TValue(QChar(u'1')), std::nullopt},
      {"double", TValue(1.0), std::nullopt},
      {"single", TValue(1.0f), std::nullopt},
      {"record", TValue(TPoint{1, 2}), std::nullopt},
      {"held text", TValue::FromValue(TValue("1")), std::nullopt},
    },
    [](const TValue& V) { return V.AsInteger(); });
}

// An enumeration gives its value and not its position: EShade::Dark is 6, although it stands
// third. A date time is refused here, while the conversion to float accepts it.
TEST(Value, ConvertsToInt64)
{
  ExpectConversions<qint64>(
    {
      {"empty", TValue(), 0},
      {"integer", TValue(-7), -7},
      {"int64", TValue(qint64(-9000000000)), qint64(-9000000000)},
      {"boolean", TValue(false), 0},
      {"enumeration", TValue::FromEnum(EShade::Dark), 6},
      {"held int64", TValue::FromValue(TValue(qint64(9000000000))), qint64(9000000000)},
      {"text", TValue("1"), std::nullopt},
      {"double", TValue(1.0), std::nullopt},
      {"date time", TValue(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), std::nullopt},
    },
    [](const TValue& V) { return V.AsInt64(); });
}

// Shifting 1 left by 40 gives 1099511627776, which a double holds exactly. The Single row expects
// 0.1f widened and not 0.1, because the digits lost in the float do not come back. In the date
// row, 30 December 1899 to 1 January 1900 makes 2 days and noon adds 0.5, hence 2.5.
TEST(Value, ConvertsToFloat)
{
  ExpectConversions<double>(
    {
      {"empty", TValue(), 0.0},
      {"integer", TValue(-7), -7.0},
      {"int64", TValue(qint64(1) << 40), 1099511627776.0},
      {"single", TValue(0.1f), static_cast<double>(0.1f)},
      {"double", TValue(2.5), 2.5},
      // Days since 1899-12-30, the time of day as a fraction.
      {"date time", TValue(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5},
      {"held double", TValue::FromValue(TValue(2.5)), 2.5},
      {"text", TValue("2.5"), std::nullopt},
      {"record", TValue(TPointF{1, 2}), std::nullopt},
    },
    [](const TValue& V) { return V.AsFloat(); });
}

// A number is true when it is not zero, judged over its full width: 1 shifted left by 32 has only
// zeros in its low 32 bits, so narrowing it first would wrongly give false. Text "True" is
// refused, although a true Boolean writes exactly that, and so are floating-point values, even
// 0.0f.
TEST(Value, ConvertsToBoolean)
{
  ExpectConversions<bool>(
    {
      {"empty", TValue(), false},
      {"true", TValue(true), true},
      {"false", TValue(false), false},
      {"zero", TValue(0), false},
      {"non-zero integer", TValue(2), true},
      {"int64 beyond 32 bits", TValue(qint64(1) << 32), true},
      {"held boolean", TValue::FromValue(TValue(true)), true},
      {"text", TValue("True"), std::nullopt},
      {"double", TValue(1.0), std::nullopt},
      {"single", TValue(0.0f), std::nullopt},
    },
    [](const TValue& V) { return V.AsBoolean(); });
}

// Picks values that could easily lose something on the way. The qint64 42 would fit an int but
// must come back as Int64, a null object must remain an Object, and a value held twice must keep
// both layers.
TEST(Value, KeepsKindAndValueThroughAVariant)
{
  QObject Object;
  TMatrix Matrix;
  Matrix.m11 = 1;
  Matrix.m23 = -2.5f;
  Matrix.m33 = 0.1f;
  TMatrix3D Matrix3D;
  // m14 and m41 differ, so a transposed matrix would not compare equal to the original.
  Matrix3D.m14 = 7;
  Matrix3D.m41 = -1;
  Matrix3D.m44 = 1;
  const struct
  {
    const char* Name;
    TValue Value;
  } Cases[] = {
    {"empty", TValue()},
    {"integer", TValue(-42)},
    {"small int64", TValue(qint64(42))},
    {"large int64", TValue(qint64(-9000000000))},
    {"boolean", TValue(true)},
    {"class enumeration", TValue::FromEnum(TValueTarget::Stopped)},
    {"namespace enumeration", TValue::FromEnum(EShade::Medium)},
    {"single", TValue(0.1f)},
    {"double", TValue(-1.5e-7)},
    {"date time", TValue(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)))},
    {"char", TValue(QChar(u'ß'))},
    {"string", TValue("text")},
    {"string list", TValue(QStringList{"a", "", "c"})},
    {"point", TValue(TPoint{3, -7})},
    {"float point", TValue(TPointF{1.5f, -2})},
    {"3D point", TValue(TPoint3D{1, 2, 3})},
    {"vector", TValue(TVector3D{1, 2, 3, 1})},
    {"quaternion", TValue(TQuaternion3D{{0, 0, 1}, 0.5f})},
    {"matrix", TValue(Matrix)},
    {"3D matrix", TValue(Matrix3D)},
    {"color", TValue(TAlphaColorF{1, 0.5f, 0.25f, 1})},
    {"object", TValue(&Object)},
    {"null object", TValue(static_cast<QObject*>(nullptr))},
    {"class", TValue(&TValueTarget::staticMetaObject)},
    {"held value", TValue::FromValue(TValue("inner"))},
    {"held held value", TValue::FromValue(TValue::FromValue(TValue(1)))},
    {"other", TValue::FromVariant(QVariant(QUrl(QStringLiteral("https://example.org/a"))))},
  };
  for (const auto& Case : Cases) {
    const TValue Back = TValue::FromVariant(Case.Value.ToVariant());
    // The kind alone does not settle it, since both enumerations are of kind Enumeration; type
    // name, text and equality are compared as well.
    EXPECT_EQ(Back.Kind(), Case.Value.Kind()) << Case.Name;
    EXPECT_EQ(Back.TypeName(), Case.Value.TypeName()) << Case.Name;
    EXPECT_EQ(Back.AsString(), Case.Value.AsString()) << Case.Name;
    EXPECT_TRUE(Back == Case.Value) << Case.Name;
  }
}

// The property hands its value over in a QVariant of type EMode and not as a bare int, which lets
// FromVariant recover the enumeration with its names. The number is 3, the value of Running, and
// not its position 1.
TEST(Value, ReadsAnEnumerationPropertyAsItsEnumeration)
{
  TValueTarget Target;
  Target.FMode = TValueTarget::Running;
  const TValue Value = TValue::FromVariant(Target.property("Mode"));
  EXPECT_EQ(Value.Kind(), TValueKind::Enumeration);
  EXPECT_EQ(Value.AsString(), QStringLiteral("Running"));
  EXPECT_EQ(Value.AsInt64(), 3);
  EXPECT_TRUE(Value == TValue::FromEnum(TValueTarget::Running));
}

// Equality needs the same kind and type besides the same content. The empty value is not zero, and
// a held 1 is not a plain 1. Idle and Light are both 0 and both enumerations, so only their types
// tell them apart. Objects are equal when they are the same object: First and Second differ
// although nothing distinguishes their contents.
TEST(Value, ComparesKindAndValue)
{
  QObject First;
  QObject Second;
  const struct
  {
    const char* Name;
    TValue A;
    TValue B;
    bool Equal;
  } Cases[] = {
    {"empty", TValue(), TValue(), true},
    {"empty and zero", TValue(), TValue(0), false},
    {"same integers", TValue(7), TValue(7), true},
    {"different integers", TValue(7), TValue(8), false},
    {"strings differing in case", TValue("a"), TValue("A"), false},
    {"same strings", TValue("a"), TValue(QStringLiteral("a")), true},
    {"same records", TValue(TPoint{1, 2}), TValue(TPoint{1, 2}), true},
    {"different records", TValue(TPoint{1, 2}), TValue(TPoint{2, 1}), false},
    {"same enumerators", TValue::FromEnum(EShade::Dark), TValue::FromEnum(EShade::Dark), true},
    {"same ordinal of other enumerations", TValue::FromEnum(TValueTarget::Idle), TValue::FromEnum(EShade::Light),
     false},
    {"same object", TValue(&First), TValue(&First), true},
    {"different objects", TValue(&First), TValue(&Second), false},
    {"equal held values", TValue::FromValue(TValue(1)), TValue::FromValue(TValue(1)), true},
    {"different held values", TValue::FromValue(TValue(1)), TValue::FromValue(TValue(2)), false},
    {"held value and its content", TValue::FromValue(TValue(1)), TValue(1), false},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.A == Case.B, Case.Equal) << Case.Name;
    // Asked the other way round too, since the answer must not depend on which value stands on the
    // left.
    EXPECT_EQ(Case.B == Case.A, Case.Equal) << Case.Name;
  }
}

// An enumeration property takes an enumerator, its name in any letter case, or its number as an
// integer. A string property takes the text form of a number. Payload is itself a TValue, so a
// plain value is stored as it is, while a held 7 arrives as TValue(7), one layer removed. For the
// other properties a held value is unwrapped and then cast, so a held "running" ends as Running.
TEST_F(ValueCast, WritesPropertiesFromFittingValues)
{
  const struct
  {
    const char* Name;
    const char* Property;
    TValue Value;
    QVariant Expected;
  } Cases[] = {
    {"integer to int", "Count", TValue(42), QVariant(42)},
    {"negative integer to int", "Count", TValue(-5), QVariant(-5)},
    {"negative int64 to int", "Count", TValue(qint64(-7)), QVariant(-7)},
    {"integer to double", "Ratio", TValue(42), QVariant(42.0)},
    {"int64 to double", "Ratio", TValue(qint64(1) << 40), QVariant(1099511627776.0)},
    {"single to double", "Ratio", TValue(0.5f), QVariant(0.5)},
    {"boolean to bool", "Enabled", TValue(false), QVariant(false)},
    {"integer to string", "Caption", TValue(42), QVariant(QStringLiteral("42"))},
    {"double to string", "Caption", TValue(2.5), QVariant(QStringLiteral("2.5"))},
    {"string to string", "Caption", TValue("text"), QVariant(QStringLiteral("text"))},
    {"enumerator", "Mode", TValue::FromEnum(TValueTarget::Running), QVariant::fromValue(TValueTarget::Running)},
    {"enumerator name", "Mode", TValue("Running"), QVariant::fromValue(TValueTarget::Running)},
    {"enumerator name in other case", "Mode", TValue("rUNNING"), QVariant::fromValue(TValueTarget::Running)},
    {"enumerator after a gap by name", "Mode", TValue("stopped"), QVariant::fromValue(TValueTarget::Stopped)},
    {"ordinal", "Mode", TValue(3), QVariant::fromValue(TValueTarget::Running)},
    {"zero ordinal", "Mode", TValue(qint64(0)), QVariant::fromValue(TValueTarget::Idle)},
    {"record", "Position", TValue(TPointF{1.5f, -2}), QVariant::fromValue(TPointF{1.5f, -2})},
    {"value to value", "Payload", TValue("text"), QVariant::fromValue(TValue("text"))},
    {"held value to value", "Payload", TValue::FromValue(TValue(7)), QVariant::fromValue(TValue(7))},
    {"held integer to int", "Count", TValue::FromValue(TValue(42)), QVariant(42)},
    {"held integer to string", "Caption", TValue::FromValue(TValue(42)), QVariant(QStringLiteral("42"))},
    {"held name to enumeration", "Mode", TValue::FromValue(TValue("running")),
     QVariant::fromValue(TValueTarget::Running)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Several neighbouring rows expect Running, so without this reset a write that did nothing
    // could pass on what the row before had left.
    SetUp();
    try {
      WriteProperty(Target, Case.Property, Case.Value);
    } catch (const EVeltrixException& E) {
      ADD_FAILURE() << "raised: " << E.what();
      // Skips the comparison, which would only report the same cause a second time.
      continue;
    }
    // QVariant treats int 42 and double 42.0 as equal, so the exact type is checked in
    // WriteProperty and not here.
    EXPECT_EQ(Target.property(Case.Property), Case.Expected);
  }
}

// The empty value casts to the default of whatever type is asked for: 0, an empty string, the
// enumerator with value 0, a null pointer or an empty TValue. The test means something only
// because SetUp has put other values in place first.
TEST_F(ValueCast, WritesTheTypesDefaultFromTheEmptyValue)
{
  const struct
  {
    const char* Property;
    QVariant Expected;
  } Cases[] = {
    {"Count", QVariant(0)},
    {"Ratio", QVariant(0.0)},
    {"Enabled", QVariant(false)},
    {"Caption", QVariant(QString())},
    {"Mode", QVariant::fromValue(TValueTarget::Idle)},
    {"Position", QVariant::fromValue(TPointF())},
    {"Partner", QVariant::fromValue<TValueTarget*>(nullptr)},
    {"Payload", QVariant::fromValue(TValue())},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Property);
    // No reset between rows is needed, since each writes a different property.
    WriteProperty(Target, Case.Property, TValue());
    EXPECT_EQ(Target.property(Case.Property), Case.Expected);
  }
}

// The cast never parses text into numbers or rounds a double, so "42" and 2.0 are refused for an
// int. For Mode, 1 lies in the gap between Idle, 0, and Running, 3, and Light has the value of
// Idle but the wrong type. The sum of 1 shifted left by 32 and 3 keeps 3 in its low 32 bits, so a
// cast that narrowed before checking would take it for Running.
TEST_F(ValueCast, RaisesForValuesThatDoNotFit)
{
  const struct
  {
    const char* Name;
    const char* Property;
    TValue Value;
  } Cases[] = {
    {"string to int", "Count", TValue("42")},
    {"double to int", "Count", TValue(2.0)},
    {"int64 beyond 32 bits to int", "Count", TValue(qint64(1) << 32)},
    {"string to double", "Ratio", TValue("2.5")},
    {"string to bool", "Enabled", TValue("True")},
    {"double to bool", "Enabled", TValue(1.0)},
    {"ordinal between enumerators", "Mode", TValue(1)},
    {"ordinal past the enumerators", "Mode", TValue(99)},
    {"negative ordinal", "Mode", TValue(-1)},
    {"int64 ordinal that truncates to an enumerator", "Mode", TValue((qint64(1) << 32) + 3)},
    {"unknown name", "Mode", TValue("Paused")},
    {"name with blanks", "Mode", TValue(" Running")},
    {"enumerator of another enumeration", "Mode", TValue::FromEnum(EShade::Light)},
    {"double to enumeration", "Mode", TValue(3.0)},
    {"other record", "Position", TValue(TPoint{1, 2})},
    {"held text to int", "Count", TValue::FromValue(TValue("42"))},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QMetaObject* Meta = Target.metaObject();
    const QMetaProperty Property = Meta->property(Meta->indexOfProperty(Case.Property));
    // Calls CastTo directly, so that the exception is known to come from the cast and not from a
    // later write.
    EXPECT_THROW(Case.Value.CastTo(Property.metaType()), EInvalidCast);
  }
}

TEST_F(ValueCast, WritesObjectsOfThePropertysClassOnly)
{
  TDerivedTarget Derived;
  QObject Plain;

  // The property's type is TValueTarget*, so the cast has to accept a subclass by inheritance and
  // not only by an equal class name.
  WriteProperty(Target, "Partner", TValue(&Derived));
  EXPECT_EQ(Target.FPartner, &Derived);

  // A null pointer has no class that could be wrong, so it passes although its static type is
  // QObject*. The property holds &Derived at this point, which makes the change visible.
  WriteProperty(Target, "Partner", TValue(static_cast<QObject*>(nullptr)));
  EXPECT_EQ(Target.FPartner, nullptr);

  WriteProperty(Target, "Partner", TValue::FromValue(TValue(&Partner)));
  EXPECT_EQ(Target.FPartner, &Partner);

  const QMetaType PartnerType = QMetaType::fromType<TValueTarget*>();
  // Plain is a base class object and no TValueTarget; writing it would leave the property with a
  // pointer of the wrong type.
  EXPECT_THROW(TValue(&Plain).CastTo(PartnerType), EInvalidCast);
  EXPECT_THROW(TValue(1).CastTo(PartnerType), EInvalidCast);
  // A reference to the right class is still not an instance of it.
  EXPECT_THROW(TValue(&TValueTarget::staticMetaObject).CastTo(PartnerType), EInvalidCast);
  EXPECT_EQ(Target.FPartner, &Partner);
}

#include "ValueTest.moc"
