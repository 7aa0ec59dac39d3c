/*
 * Pins down the text that FloatToStr and DateTimeToStr produce and the text that TryStrToFloat
 * accepts. Tables of cases fix the precision, the switch between plain and exponent form, and how
 * strict reading is. Some calls are repeated with comma settings or under a C locale that writes a
 * comma, so the separator has to come from the settings and not from the environment. Parsed
 * values are compared for exact equality, without a tolerance.
 */
#include "core/NumberFormat.h"

#include "core/QtPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace {

// The point becomes the group separator here, which also shows that grouping is neither written
// nor accepted: 1234567.125 gives "1234567,125", and "1.000,5" is refused.
TFormatSettings CommaSettings()
{
  TFormatSettings Settings;
  Settings.DecimalSeparator = u',';
  Settings.ThousandSeparator = u'.';
  return Settings;
}

// Switches the C library's numeric locale to one that writes a decimal comma,
// as a user's environment may, and restores the previous one afterwards.
class TCommaLocale
{
public:
  TCommaLocale()
  {
    // A null name only queries. The returned string belongs to the C library and a later setlocale
    // call may overwrite it, so it is copied before the loop changes the locale.
    FPrevious = std::setlocale(LC_NUMERIC, nullptr);
    // Installed names differ between systems, so the first one that works is used. A failed
    // setlocale returns null and leaves the locale as it was.
    for (const char* Name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
      if (std::setlocale(LC_NUMERIC, Name)) {
        FActive = true;
        break;
      }
  }
  // Also runs on the early return inside GTEST_SKIP or a failed ASSERT, so the comma doesn't leak
  // into later tests.
  ~TCommaLocale() { std::setlocale(LC_NUMERIC, FPrevious.c_str()); }
  bool Active() const { return FActive; }

private:
  std::string FPrevious;
  bool FActive = false;
};

struct TFloatCase
{
  double Value;
  const char* Expected;
};

} // namespace

TEST(NumberFormat, WritesGeneralFloatForm)
{
  // Fifteen significant digits are kept and trailing zeros dropped: 0.1 + 0.2 is stored as
  // 0.30000000000000004 and comes out as "0.3", while 0.1f widened to double still shows its float
  // error.
  const TFloatCase Cases[] = {
    {0, "0"},
    {1, "1"},
    {2.5, "2.5"},
    {100, "100"},
    {-12.25, "-12.25"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.3"},
    {static_cast<double>(0.1f), "0.100000001490116"},
    {1.0 / 3.0, "0.333333333333333"},
    {2.0 / 3.0, "0.666666666666667"},
    {1234567.125, "1234567.125"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    {-123456789012345.0, "-123456789012345"},
    {0.00001, "0.00001"},
    {0.000015, "0.000015"},
    {-0.00001, "-0.00001"},
  };
  for (const TFloatCase& Case : Cases)
    EXPECT_EQ(FloatToStr(Case.Value), QString::fromLatin1(Case.Expected)) << "value " << Case.Value;
}

TEST(NumberFormat, WritesExponentFormForLargeAndTinyNumbers)
{
  // Plain form stops at 1e15, where the integer part would need a sixteenth digit, and below
  // 0.00001, so 0.0000099 becomes "9.9E-6". The exponent carries no plus sign and no padding.
  const TFloatCase Cases[] = {
    {1e15, "1E15"},
    {1e16, "1E16"},
    {1e20, "1E20"},
    {-1e20, "-1E20"},
    {1e100, "1E100"},
    {12345678901234567890.0, "1.23456789012346E19"},
    {0.000001, "1E-6"},
    {1.5e-7, "1.5E-7"},
    {-1.5e-7, "-1.5E-7"},
    {0.0000099, "9.9E-6"},
    {1.25e-100, "1.25E-100"},
    {std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
  };
  for (const TFloatCase& Case : Cases)
    EXPECT_EQ(FloatToStr(Case.Value), QString::fromLatin1(Case.Expected)) << "value " << Case.Value;
}

TEST(NumberFormat, WritesNonFiniteNumbersByName)
{
  const TFloatCase Cases[] = {
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const TFloatCase& Case : Cases)
    EXPECT_EQ(FloatToStr(Case.Value), QString::fromLatin1(Case.Expected)) << "value " << Case.Value;
}

TEST(NumberFormat, WritesTheSettingsDecimalSeparator)
{
  const TFloatCase Cases[] = {
    {2.5, "2,5"},
    {-12.25, "-12,25"},
    {0.00001, "0,00001"},
    {1.5e-7, "1,5E-7"},
    {1234567.125, "1234567,125"},
    {100, "100"},
  };
  const TFormatSettings Comma = CommaSettings();
  for (const TFloatCase& Case : Cases)
    EXPECT_EQ(FloatToStr(Case.Value, Comma), QString::fromLatin1(Case.Expected)) << "value " << Case.Value;
}

TEST(NumberFormat, IgnoresTheCLibraryLocale)
{
  TCommaLocale Locale;
  if (!Locale.Active())
    GTEST_SKIP() << "no locale with a decimal comma is installed";

  EXPECT_EQ(FloatToStr(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(FloatToStr(1.5e-7), QStringLiteral("1.5E-7"));
  double Value = 0;
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("2.5"), Value));
  EXPECT_EQ(Value, 2.5);
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("2,5"), Value));
}

TEST(NumberFormat, ReadsDecimalNumbers)
{
  const struct
  {
    const char* Text;
    double Expected;
  } Cases[] = {
    {"2.5", 2.5},
    {"0", 0},
    {"007", 7},
    {"-12.25", -12.25},
    {"+3", 3},
    {"0.1", 0.1},
    {".5", 0.5},
    {"5.", 5},
    {"  2.5  ", 2.5},
    {"1e3", 1000},
    {"1E-2", 0.01},
    {"2.5e+2", 250},
    {"-1.5E-7", -1.5e-7},
    {"123456789012345", 123456789012345.0},
  };
  for (const auto& Case : Cases) {
    // Starts at a value that no case expects, so a call that returns true without storing a result
    // fails even for "0".
    double Value = -1;
    EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(Case.Text), Value)) << Case.Text;
    EXPECT_EQ(Value, Case.Expected) << Case.Text;
  }
}

TEST(NumberFormat, RejectsTextThatIsNotANumber)
{
  // The whole text has to be a number. The C library's strtod would stop at the x of "1.5x" and
  // return 1.5, and would accept "0x10", "inf" and "nan".
  const char* const Cases[] = {
    "", "   ", "-", "+", ".", "1e", "1e+", "e5", "abc", "1.2.3", "1,5", "1,000", "1 000", "--1", "1.5x", "0x10",
    "inf", "nan",
  };
  for (const char* Text : Cases) {
    double Value = 0;
    EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(Text), Value)) << '"' << Text << "\" read as " << Value;
  }
}

TEST(NumberFormat, ReadsWithTheSettingsDecimalSeparator)
{
  const TFormatSettings Comma = CommaSettings();
  double Value = 0;
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("1,5"), Value, Comma));
  EXPECT_EQ(Value, 1.5);
  ASSERT_TRUE(TryStrToFloat(QStringLiteral("-0,25e1"), Value, Comma));
  EXPECT_EQ(Value, -2.5);
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1.5"), Value, Comma));
  EXPECT_FALSE(TryStrToFloat(QStringLiteral("1.000,5"), Value, Comma));
}

TEST(NumberFormat, ReadsBackWhatItWrites)
{
  // Exact equality can hold because each value has at most fifteen significant digits. The sum 0.1
  // + 0.2 would be written as "0.3" and read back as a different double.
  const TFormatSettings Formats[] = {TFormatSettings::EnUS(), CommaSettings()};
  for (const TFormatSettings& Format : Formats)
    for (double Expected : {0.1, -12.25, 123.456, 1.5e-7, 0.00001, 1e20, 123456789012345.0, 6.02214076e23}) {
      const QString Text = FloatToStr(Expected, Format);
      double Value = 0;
      EXPECT_TRUE(TryStrToFloat(Text, Value, Format)) << Text.toStdString();
      EXPECT_EQ(Value, Expected) << Text.toStdString();
    }
}

TEST(NumberFormat, WritesDateThenTimeUnlessMidnight)
{
  // At 00:00:00 the time is left out, but one second later it shows as 12:00:01 AM. Minutes and
  // seconds are padded to two digits; month, day and hour are not.
  const struct
  {
    QDateTime Value;
    const char* Expected;
  } Cases[] = {
    {QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)), "3/7/2024 2:05:09 PM"},
    {QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "3/7/2024"},
    {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)), "12/31/2024 12:00:01 AM"},
    {QDateTime(QDate(2024, 1, 2), QTime(9, 30)), "1/2/2024 9:30:00 AM"},
    {QDateTime(QDate(2024, 1, 2), QTime(12, 0)), "1/2/2024 12:00:00 PM"},
    {QDateTime(QDate(1999, 11, 20), QTime(23, 59, 59)), "11/20/1999 11:59:59 PM"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(DateTimeToStr(Case.Value), QString::fromLatin1(Case.Expected));
}
