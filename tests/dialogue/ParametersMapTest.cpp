/*
 * Checks a map of named, typed values: its JSON form, reading that form back, and copying. An
 * entry is written as a Key and Value pair in the "Values" list, and a record such as a point as
 * its class name with an array of its fields. Round trips go through JSON text, since the type of
 * a number depends on how it is written. The fixture tests feed hand-written text to a map that
 * already holds an entry, so that clearing shows. Results are compared in order.
 */
#include "dialogue/ParametersMap.h"

#include "core/QtPrinters.h"
#include "dialogue/DialogueTypes.h"
#include "dialogue/JsonValue.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSize>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

// Readable failure messages; found by the test framework through the value's namespace.
static void PrintTo(const TValue& AValue, std::ostream* AOut)
{
  *AOut << AValue.TypeName().toStdString() << '(' << AValue.AsString().toStdString() << ')';
}

namespace {

// Compact output has no white space and QJsonObject sorts its members by name, so the expected
// texts can be exact: Key stands before Value and Class before FloatArrayValue.
QString Compact(const QJsonObject& AObject)
{
  return QString::fromUtf8(QJsonDocument(AObject).toJson(QJsonDocument::Compact));
}

// A parse failure is recorded but doesn't stop the test; the value is returned in whatever state
// TryParse left it.
TVeltrixJsonValue Parse(const QString& AText)
{
  TVeltrixJsonValue Value;
  EXPECT_TRUE(TVeltrixJsonValue::TryParse(AText.toUtf8(), Value)) << AText.toStdString();
  return Value;
}

TVeltrixJsonValue Parse(const char* AText)
{
  return Parse(QString::fromUtf8(AText));
}

// What a map writes, read back through its text form.
void ReadThroughText(const TVeltrixParametersMap& ASource, TVeltrixParametersMap& ATarget)
{
  // Exceptions from FromJSON pass through to the caller, and some tests count on that.
  const TVeltrixJsonValue Data = Parse(Compact(ASource.ToJSON()));
  ATarget.FromJSON(&Data);
}

// The vector holds copies, so it can serve as a snapshot that later changes to the map don't
// affect.
std::vector<std::pair<QString, TValue>> Entries(const TVeltrixParametersMap& AMap)
{
  return {AMap.begin(), AMap.end()};
}

// A map that holds something already, so that every read shows it clears first.
class ParametersMapRead : public testing::Test
{
protected:
  void SetUp() override { Refill(); }
  // Tests that read more than once call this again before each read, because the read before has
  // already removed the "stale" entry.
  void Refill() { Map.AddOrSetValue(QStringLiteral("stale"), TValue(1)); }

  void Read(const char* AText)
  {
    // Data has to be a named object because FromJSON takes a pointer. If FromJSON raises, Map
    // keeps what it had read so far, and the tests can inspect it.
    const TVeltrixJsonValue Data = Parse(AText);
    Map.FromJSON(&Data);
  }

  TVeltrixParametersMap Map;
};

} // namespace

TEST(ParametersMap, WritesItsEntriesInInsertionOrder)
{
  TVeltrixParametersMap Map;
  // An empty map still writes the list, not an empty object.
  EXPECT_EQ(Compact(Map.ToJSON()), QStringLiteral(R"({"Values":[]})"));

  Map.AddOrSetValue(QStringLiteral("zeta"), TValue(1));
  Map.AddOrSetValue(QStringLiteral("alpha"), TValue("a"));
  Map.AddOrSetValue(QStringLiteral("Mid"), TValue(true));
  // Setting an existing key changes the value but not the place, so "zeta" stays first with 2.
  Map.AddOrSetValue(QStringLiteral("zeta"), TValue(2));
  EXPECT_EQ(Compact(Map.ToJSON()),
            QStringLiteral(R"({"Values":[{"Key":"zeta","Value":2},{"Key":"alpha","Value":"a"},)"
                           R"({"Key":"Mid","Value":true}]})"));
}

TEST(ParametersMap, WritesEachKindOfValueAndReadsItBack)
{
  QObject Object;
  const struct
  {
    const char* Name;
    TValue Value;
    const char* Json;
    // Differs from Value where JSON can't carry the type: an int64 of 12 returns as a 32-bit
    // integer, an enumeration as its number, a single as a double and a character as a string.
    // Kinds without a JSON form are written as null and return as an empty value.
    TValue ReadBack;
  } Cases[] = {
    {"empty", TValue(), "null", TValue()},
    {"integer", TValue(-7), "-7", TValue(-7)},
    {"lowest integer", TValue(qint32(-2147483647 - 1)), "-2147483648", TValue(qint32(-2147483647 - 1))},
    {"highest integer", TValue(qint32(2147483647)), "2147483647", TValue(qint32(2147483647))},
    {"small int64", TValue(qint64(12)), "12", TValue(12)},
    {"true", TValue(true), "true", TValue(true)},
    {"false", TValue(false), "false", TValue(false)},
    {"enumeration", TValue::FromEnum(TVeltrixDialogueEventKind::Redirect), "7", TValue(7)},
    {"single", TValue(2.5f), "2.5", TValue(2.5)},
    {"double", TValue(-0.125), "-0.125", TValue(-0.125)},
    {"char", TValue(QChar(u'x')), R"("x")", TValue("x")},
    {"string", TValue("some text"), R"("some text")", TValue("some text")},
    {"empty string", TValue(""), R"("")", TValue("")},
    {"point", TValue(TPoint{3, -7}), R"({"Class":"TPoint","FloatArrayValue":[3,-7]})", TValue(TPoint{3, -7})},
    // Not finite, written as 0 so that it reads back as a number.
    {"infinite double", TValue(std::numeric_limits<double>::infinity()), "0", TValue(0)},
    {"single that is no number", TValue(std::numeric_limits<float>::quiet_NaN()), "0", TValue(0)},
    {"point with an infinite field", TValue(TPointF{-std::numeric_limits<float>::infinity(), 2}),
     R"({"Class":"TPointF","FloatArrayValue":[0,2]})", TValue(TPointF{0, 2})},
    {"object", TValue(&Object), "null", TValue()},
    {"null object", TValue(static_cast<QObject*>(nullptr)), "null", TValue()},
    {"class", TValue(&QObject::staticMetaObject), "null", TValue()},
    {"string list", TValue(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "null", TValue()},
    {"held value", TValue::FromValue(TValue(5)), "null", TValue()},
    {"other", TValue::FromVariant(QVariant(QSize(2, 3))), "null", TValue()},
  };
  for (const auto& Case : Cases) {
    // Neighbours on both sides show that an entry without a JSON form keeps its place.
    TVeltrixParametersMap Map;
    Map.AddOrSetValue(QStringLiteral("before"), TValue(1));
    Map.AddOrSetValue(QStringLiteral("value"), Case.Value);
    Map.AddOrSetValue(QStringLiteral("after"), TValue(2));
    EXPECT_EQ(Compact(Map.ToJSON()), QStringLiteral(R"({"Values":[{"Key":"before","Value":1},)"
                                                    R"({"Key":"value","Value":%1},)"
                                                    R"({"Key":"after","Value":2}]})")
                                       .arg(QString::fromLatin1(Case.Json)))
      << Case.Name;

    TVeltrixParametersMap Read;
    // An exception is reported under the name of its row and the loop goes on, so one bad kind
    // doesn't hide the results of the rest.
    try {
      ReadThroughText(Map, Read);
    } catch (const EVeltrixException& E) {
      ADD_FAILURE() << Case.Name << " raised: " << E.what();
      continue;
    }
    const std::vector<std::pair<QString, TValue>> Expected{
      {QStringLiteral("before"), TValue(1)}, {QStringLiteral("value"), Case.ReadBack}, {QStringLiteral("after"), TValue(2)}};
    EXPECT_EQ(Entries(Read), Expected) << Case.Name;
  }
}

TEST(ParametersMap, WritesLargeIntegersInFullButReadsOnly32Bits)
{
  TVeltrixParametersMap Map;
  // 9007199254740993 is 2^53 + 1, the first whole number a double can't hold. Seeing each digit in
  // the text shows that the value wasn't written by way of a double.
  Map.AddOrSetValue(QStringLiteral("big"), TValue(qint64(9007199254740993)));
  EXPECT_EQ(Compact(Map.ToJSON()), QStringLiteral(R"({"Values":[{"Key":"big","Value":9007199254740993}]})"));
  TVeltrixParametersMap Read;
  // Integers are read as 32 bits, so a number that was written without loss can still raise when
  // it is read.
  EXPECT_THROW(ReadThroughText(Map, Read), EConvertError);
}

TEST(ParametersMap, ReadsAWholeFloatBackAsTheSameNumber)
{
  TVeltrixParametersMap Map;
  Map.AddOrSetValue(QStringLiteral("whole"), TValue(5.0));
  TVeltrixParametersMap Read;
  ReadThroughText(Map, Read);
  const TValue* Whole = Read.Find(QStringLiteral("whole"));
  ASSERT_NE(Whole, nullptr);
  // Whether 5.0 is written with or without its decimal point decides the kind it returns as, so
  // both kinds are accepted and only the number has to match.
  EXPECT_TRUE(Whole->Kind() == TValueKind::Integer || Whole->Kind() == TValueKind::Double) << Whole->TypeName().toStdString();
  EXPECT_EQ(Whole->AsFloat(), 5.0);
}

TEST(ParametersMap, RecordsRoundTripWithTheirFieldsInMemoryOrder)
{
  // Each field holds its position in row order, so two swapped fields would show in the text. The
  // last one has a fraction to prove that fields aren't cut to integers.
  TMatrix Matrix;
  Matrix.m11 = 1, Matrix.m12 = 2, Matrix.m13 = 3, Matrix.m21 = 4, Matrix.m22 = 5, Matrix.m23 = 6;
  Matrix.m31 = 7, Matrix.m32 = 8, Matrix.m33 = -9.5f;
  TMatrix3D Matrix3D;
  Matrix3D.m11 = 1, Matrix3D.m12 = 2, Matrix3D.m13 = 3, Matrix3D.m14 = 4;
  Matrix3D.m21 = 5, Matrix3D.m22 = 6, Matrix3D.m23 = 7, Matrix3D.m24 = 8;
  Matrix3D.m31 = 9, Matrix3D.m32 = 10, Matrix3D.m33 = 11, Matrix3D.m34 = 12;
  Matrix3D.m41 = 13, Matrix3D.m42 = 14, Matrix3D.m43 = 15, Matrix3D.m44 = 16.25f;

  const struct
  {
    // 2147483520 in the first row is 2^31 - 128, the largest whole number below 2^31 that a single
    // holds exactly. 2147483647 would be rounded up to 2^31 and no longer fit the field of a
    // TPoint.
    TValue Value;
    const char* Class;
    const char* Fields;
  } Cases[] = {
    {TValue(TPoint{-4, 2147483520}), "TPoint", "-4,2147483520"},
    {TValue(TPointF{1.5f, -2}), "TPointF", "1.5,-2"},
    {TValue(TPoint3D{1, -2.25f, 3}), "TPoint3D", "1,-2.25,3"},
    {TValue(TVector3D{1, 2, 3, 0.5f}), "TVector3D", "1,2,3,0.5"},
    {TValue(TQuaternion3D{{1, 2, 3}, -4}), "TQuaternion3D", "1,2,3,-4"},
    {TValue(Matrix), "TMatrix", "1,2,3,4,5,6,7,8,-9.5"},
    {TValue(Matrix3D), "TMatrix3D", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16.25"},
    {TValue(TAlphaColorF{0.25f, 0.5f, 0.75f, 1}), "TAlphaColorF", "0.25,0.5,0.75,1"},
  };
  for (const auto& Case : Cases) {
    TVeltrixParametersMap Map;
    Map.AddOrSetValue(QStringLiteral("record"), Case.Value);
    // The text is checked before reading back, since a field order that is wrong in the same way
    // on both sides would survive the round trip unnoticed.
    EXPECT_EQ(Compact(Map.ToJSON()),
              QStringLiteral(R"({"Values":[{"Key":"record","Value":{"Class":"%1","FloatArrayValue":[%2]}}]})")
                .arg(QString::fromLatin1(Case.Class), QString::fromLatin1(Case.Fields)));

    TVeltrixParametersMap Read;
    ReadThroughText(Map, Read);
    const TValue* Record = Read.Find(QStringLiteral("record"));
    ASSERT_NE(Record, nullptr) << Case.Class;
    EXPECT_EQ(*Record, Case.Value) << Case.Class;
  }
}

// A missing list, or one that isn't an array, is no error: the map just ends up empty. The name is
// matched by exact case, so "values" isn't found either.
TEST_F(ParametersMapRead, ReadsNothingFromDataWithoutAValueList)
{
  for (const char* Text : {"{}", R"({"Values":null})", R"({"Values":{"Key":"a","Value":1}})", R"({"Values":"a"})",
                           R"({"Values":3})", R"({"values":[{"Key":"a","Value":1}]})"}) {
    // The read before left the map empty; without a new entry this row couldn't show that the map
    // is cleared.
    Refill();
    Read(Text);
    EXPECT_TRUE(Map.IsEmpty()) << Text;
  }
  Refill();
  // Null data is treated like data without a list.
  Map.FromJSON(nullptr);
  EXPECT_TRUE(Map.IsEmpty());
}

TEST_F(ParametersMapRead, SkipsMalformedEntriesAndEmptiesValuesWithoutAForm)
{
  // Two outcomes are mixed here. An entry without a string "Key" or without a "Value" is dropped,
  // and both names are matched by exact case. An entry that has both but whose value has no usable
  // form is kept with an empty value: an array, an unknown class, or a record with too few fields,
  // such as a TMatrix3D with 15 numbers instead of 16.
  Read(R"({"Values":[1,"a",null,[],true,)"
       R"({"Value":1},{"Key":5,"Value":1},{"Key":null,"Value":1},{"Key":["k"],"Value":1},{"Key":"no value"},)"
       R"({"key":"lower case","Value":1},{"Key":"lower case","value":1},)"
       R"({"Key":"first","Value":1},)"
       R"({"Key":"array","Value":[1,2]},)"
       R"({"Key":"null","Value":null},)"
       R"({"Key":"unknown class","Value":{"Class":"TSize","FloatArrayValue":[1,2]}},)"
       R"({"Key":"no fields","Value":{"Class":"TPoint"}},)"
       R"({"Key":"short point","Value":{"Class":"TPoint","FloatArrayValue":[1]}},)"
       R"({"Key":"no point","Value":{"Class":"TPoint","FloatArrayValue":[]}},)"
       R"({"Key":"short matrix","Value":{"Class":"TMatrix3D","FloatArrayValue":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}},)"
       R"({"Key":"short colour","Value":{"Class":"TAlphaColorF","FloatArrayValue":[1,2,3]}},)"
       R"({"Key":"last","Value":"x"}]})");
  const std::vector<std::pair<QString, TValue>> Expected{
    {QStringLiteral("first"), TValue(1)},
    {QStringLiteral("array"), TValue()},
    {QStringLiteral("null"), TValue()},
    {QStringLiteral("unknown class"), TValue()},
    {QStringLiteral("no fields"), TValue()},
    {QStringLiteral("short point"), TValue()},
    {QStringLiteral("no point"), TValue()},
    {QStringLiteral("short matrix"), TValue()},
    {QStringLiteral("short colour"), TValue()},
    {QStringLiteral("last"), TValue("x")},
  };
  // Comparing the whole list shows that the emptied entries keep their places between "first" and
  // "last".
  EXPECT_EQ(Entries(Map), Expected);
}

// A number with a decimal point or an exponent is a double whatever its
// value; one without is an integer.
TEST_F(ParametersMapRead, TypesNumbersByHowTheyAreWritten)
{
  // "5" and "5.0" differ only in kind, as do "-0" and "-0.0". 4294967296.0 is a valid double,
  // whereas the same number without the decimal point raises in the test for bad numbers below.
  const struct
  {
    const char* Text;
    TValue Expected;
  } Cases[] = {
    {"5.0", TValue(5.0)},
    {"5", TValue(5)},
    {"-0", TValue(0)},
    {"-0.0", TValue(-0.0)},
    {"1e10", TValue(1e10)},
    {"1E+2", TValue(100.0)},
    {"2e-3", TValue(0.002)},
    {"-2.5E3", TValue(-2500.0)},
    {"4294967296.0", TValue(4294967296.0)},
    {"18446744073709551616.5", TValue(18446744073709551616.5)},
    {"2147483647", TValue(2147483647)},
  };
  for (const auto& Case : Cases) {
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole Read call.
    Read(QStringLiteral(R"({"Values":[{"Key":"n","Value":%1}]})").arg(QLatin1String(Case.Text)).toUtf8().constData());
    const TValue* Number = Map.Find(QStringLiteral("n"));
    ASSERT_NE(Number, nullptr) << Case.Text;
    // The kind is checked on its own so that a type mix-up is reported as such and not just as an
    // unequal value.
    EXPECT_EQ(Number->Kind(), Case.Expected.Kind()) << Case.Text;
    EXPECT_EQ(*Number, Case.Expected) << Case.Text;
  }
}

TEST_F(ParametersMapRead, ReadsRecordFieldsBeyondTheSingleRangeAsZero)
{
  // 1e39 is too large for a single and becomes 0 without an error. The second number lies a shade
  // beyond the largest single but rounds to it, so it must count as in range; a plain comparison
  // of the doubles would reject it.
  Read(R"({"Values":[{"Key":"p","Value":{"Class":"TPointF","FloatArrayValue":[1e39,-3.40282346638529E38]}}]})");
  const TValue* Point = Map.Find(QStringLiteral("p"));
  ASSERT_NE(Point, nullptr);
  EXPECT_EQ(*Point, TValue(TPointF{0, -std::numeric_limits<float>::max()}));
}

// A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. Rounding
// halves away from zero would give 3 and -3, and cutting off the fraction would turn 2.6 into 2.
TEST_F(ParametersMapRead, RoundsPointFieldsHalfToEven)
{
  const struct
  {
    const char* Fields;
    TPoint Expected;
  } Cases[] = {
    {"2.5,3.5", {2, 4}},
    {"-2.5,-3.5", {-2, -4}},
    {"0.5,1.5", {0, 2}},
    {"2.4,2.6", {2, 3}},
    {"-0.4,7", {0, 7}},
  };
  for (const auto& Case : Cases) {
    Read(QStringLiteral(R"({"Values":[{"Key":"p","Value":{"Class":"TPoint","FloatArrayValue":[%1]}}]})")
           .arg(QString::fromLatin1(Case.Fields))
           .toUtf8()
           .constData());
    const TValue* Point = Map.Find(QStringLiteral("p"));
    ASSERT_NE(Point, nullptr) << Case.Fields;
    EXPECT_EQ(*Point, TValue(Case.Expected)) << Case.Fields;
  }
}

// A plain integer outside 32 bits raises EConvertError, and a record field that isn't a number
// raises EInvalidCast, even a string like "2" that looks like one. This differs from a record with
// too few fields, which only becomes an empty value.
TEST_F(ParametersMapRead, RaisesOnABadNumberKeepingTheEntriesReadBefore)
{
  const struct
  {
    const char* Value;
    // 2147483648 and -2147483649 lie just outside the range. 4294967296 is 2^32, which would turn
    // into 0 if only its low 32 bits were kept, so it shows that the range is really checked.
    bool Conversion; // EConvertError when set, EInvalidCast otherwise
  } Cases[] = {
    {"3000000000", true},
    {"2147483648", true},
    {"-2147483649", true},
    {"-9223372036854775808", true},
    {"18446744073709551616", true},
    {"4294967296", true},
    {R"({"Class":"TPoint","FloatArrayValue":[1,"2"]})", false},
    {R"({"Class":"TPointF","FloatArrayValue":[null,2]})", false},
    {R"({"Class":"TVector3D","FloatArrayValue":[1,2,[3],4]})", false},
    {R"({"Class":"TAlphaColorF","FloatArrayValue":[1,2,3,true]})", false},
  };
  for (const auto& Case : Cases) {
    // The earlier rows leave "first" and "second" behind; "stale" is added to them, and the next
    // read has to clear the lot.
    Refill();
    const QByteArray Text = QStringLiteral(R"({"Values":[{"Key":"first","Value":1},{"Key":"second","Value":"b"},)"
                                           R"({"Key":"bad","Value":%1},{"Key":"after","Value":2}]})")
                              .arg(QString::fromLatin1(Case.Value))
                              .toUtf8();
    if (Case.Conversion)
      EXPECT_THROW(Read(Text.constData()), EConvertError) << Case.Value;
    else
      EXPECT_THROW(Read(Text.constData()), EInvalidCast) << Case.Value;
    // Entries are stored one by one as they are read. The bad one isn't added, "after" isn't
    // reached, and the old content is gone, so a caller that catches the exception holds a partly
    // read map.
    const std::vector<std::pair<QString, TValue>> Expected{{QStringLiteral("first"), TValue(1)},
                                                           {QStringLiteral("second"), TValue("b")}};
    EXPECT_EQ(Entries(Map), Expected) << Case.Value;
  }
}

TEST(ParametersMap, RoundTripsNamesAndTextsWithCharactersJSONEscapes)
{
  // Used as a key and as a value, because both are written as JSON strings and need the same
  // escaping.
  const QString Tricky = QStringLiteral("say \"hi\"\\ back\nnext line\r\tGrüße, 日本語 ✓ /");
  TVeltrixParametersMap Map;
  Map.AddOrSetValue(Tricky, TValue(Tricky));
  Map.AddOrSetValue(QStringLiteral("\""), TValue(QStringLiteral("\\")));
  Map.AddOrSetValue(QStringLiteral("\\"), TValue(QStringLiteral("\"")));
  // The character returns as a string of length one, as the expected list shows.
  Map.AddOrSetValue(QStringLiteral("Ärger\n"), TValue(QChar(u'ß')));
  // An empty name is a valid key and has to survive the trip too.
  Map.AddOrSetValue(QString(), TValue(QStringLiteral("\n")));

  TVeltrixParametersMap Read;
  ReadThroughText(Map, Read);
  const std::vector<std::pair<QString, TValue>> Expected{
    {Tricky, TValue(Tricky)},
    {QStringLiteral("\""), TValue(QStringLiteral("\\"))},
    {QStringLiteral("\\"), TValue(QStringLiteral("\""))},
    {QStringLiteral("Ärger\n"), TValue(QStringLiteral("ß"))},
    {QString(), TValue(QStringLiteral("\n"))},
  };
  EXPECT_EQ(Entries(Read), Expected);
}

TEST(ParametersMap, AssignReplacesTheEntriesSharingObjects)
{
  QObject Object;
  TVeltrixParametersMap Source;
  Source.AddOrSetValue(QStringLiteral("shared"), TValue("text"));
  Source.AddOrSetValue(QStringLiteral("object"), TValue(&Object));
  Source.AddOrSetValue(QStringLiteral("point"), TValue(TPoint{1, 2}));
  Source.AddOrSetValue(QStringLiteral("held"), TValue::FromValue(TValue(3)));
  // Taken before Assign, so it stays a fixed reference when the source is changed further down.
  const std::vector<std::pair<QString, TValue>> SourceEntries = Entries(Source);

  // "shared" sits last in the target: only clearing before the copy moves it to the source's place.
  TVeltrixParametersMap Target;
  Target.AddOrSetValue(QStringLiteral("gone"), TValue(1));
  Target.AddOrSetValue(QStringLiteral("shared"), TValue(2));

  Target.Assign(&Source);
  EXPECT_EQ(Entries(Target), SourceEntries);
  const TValue* Shared = Target.Find(QStringLiteral("object"));
  ASSERT_NE(Shared, nullptr);
  // Only the pointer is copied, not the object, so both maps refer to the same QObject.
  EXPECT_EQ(Shared->AsObject(), &Object);

  // Values are copies: changing the source afterwards leaves the target alone.
  Source.AddOrSetValue(QStringLiteral("point"), TValue(TPoint{5, 6}));
  // An entry added to the source must not appear in the target, just as the changed point must
  // not.
  Source.AddOrSetValue(QStringLiteral("extra"), TValue(1));
  EXPECT_EQ(Entries(Target), SourceEntries);

  // A null source empties the target.
  Target.Assign(nullptr);
  EXPECT_TRUE(Target.IsEmpty());
}
