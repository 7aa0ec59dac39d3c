/*
 * Converts doubles, singles and dates to text and decimal text back to numbers. FloatToStr handles
 * special values and whole numbers directly and sends the rest through SplitDigits, then places
 * sign, separator and zeros itself from the decimal exponent. TryStrToFloat works the other way:
 * it copies the characters it accepts into an ASCII buffer with "." as the separator and leaves
 * the arithmetic to from_chars. The single and finite variants are thin wrappers around these two.
 */
#include "core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int Precision = 15;

// Splits AValue, rounded to 15 significant digits, into its digits (no
// trailing zeros) and the decimal exponent of the first digit.
void SplitDigits(double AValue, std::string& ADigits, int& AExponent)
{
  // Sign, 15 digits, point and exponent need fewer than 25 characters, so to_chars cannot run out
  // of room.
  char Buf[64];
  auto Result = std::to_chars(Buf, Buf + sizeof Buf, AValue, std::chars_format::scientific, Precision - 1);
  std::string_view Text(Buf, static_cast<size_t>(Result.ptr - Buf));
  const size_t E = Text.find('e');
  // Text[1] is the point, so the digits go on at index 2: 0.00015 gives "1.50000000000000e-04",
  // hence Digits "15" and exponent -4.
  ADigits.assign(1, Text[0]);
  if (E > 2)
    ADigits.append(Text.substr(2, E - 2));
  while (ADigits.size() > 1 && ADigits.back() == '0')
    ADigits.pop_back();
  // from_chars refuses a "+", so that sign is skipped, while a "-" is left for it to read.
  std::from_chars(Text.data() + E + (Text[E + 1] == '+' ? 2 : 1), Text.data() + Text.size(), AExponent);
}

} // namespace

const TFormatSettings& TFormatSettings::EnUS()
{
  static const TFormatSettings Settings;
  return Settings;
}

QString FloatToStr(double AValue, const TFormatSettings& AFormat)
{
  if (std::isnan(AValue))
    return QStringLiteral("NAN");
  if (std::isinf(AValue))
    return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Negative zero compares equal too, so it is written without a sign.
  if (AValue == 0)
    return QStringLiteral("0");
  // Whole numbers (most chart positions) need no digit splitting.
  if (std::fabs(AValue) < 1e15 && AValue == std::trunc(AValue))
    return QString::number(static_cast<qint64>(AValue));

  std::string Digits;
  int Exponent = 0;
  SplitDigits(std::fabs(AValue), Digits, Exponent);
  const int Count = static_cast<int>(Digits.size());

  QString Out;
  if (AValue < 0)
    Out += u'-';
  // 1E-6 has exponent -6 and takes this form; 0.00001 has -5 and is written out.
  if (Exponent >= Precision || Exponent < -5) {
    Out += QLatin1Char(Digits[0]);
    if (Count > 1) {
      Out += AFormat.DecimalSeparator;
      Out += QLatin1String(Digits.data() + 1, Count - 1);
    }
    Out += u'E';
    Out += QString::number(Exponent);
  } else if (Exponent >= 0) {
    // 1234.5 has digits "12345" and exponent 3: four go before the separator. Zeros are added when
    // rounding leaves fewer digits: 100000000000000.25 becomes "1" and 14 zeros.
    const int IntDigits = Exponent + 1;
    Out += QLatin1String(Digits.data(), std::min(Count, IntDigits));
    if (Count < IntDigits)
      Out += QString(IntDigits - Count, u'0');
    if (Count > IntDigits) {
      Out += AFormat.DecimalSeparator;
      Out += QLatin1String(Digits.data() + IntDigits, Count - IntDigits);
    }
  } else {
    Out += u'0';
    Out += AFormat.DecimalSeparator;
    // 0.00015 has exponent -4, so three zeros precede "15".
    Out += QString(-Exponent - 1, u'0');
    Out += QLatin1String(Digits.data(), Count);
  }
  return Out;
}

bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& AFormat)
{
  const QString Text = AText.trimmed();
  std::string Ascii;
  Ascii.reserve(static_cast<size_t>(Text.size()));
  qsizetype I = 0;
  const qsizetype N = Text.size();
  // Copies a run of digits and returns its length, so that callers can refuse an empty run.
  auto Digits = [&] {
    const qsizetype Start = I;
    while (I < N && Text[I] >= u'0' && Text[I] <= u'9')
      Ascii += static_cast<char>(Text[I++].unicode());
    return I - Start;
  };

  if (I < N && (Text[I] == u'+' || Text[I] == u'-')) {
    if (Text[I] == u'-')
      Ascii += '-';
    ++I;
  }
  qsizetype Mantissa = Digits();
  if (I < N && Text[I] == AFormat.DecimalSeparator) {
    Ascii += '.';
    ++I;
    Mantissa += Digits();
  }
  // Digits on both sides count together: ".5" and "5." pass, "." does not.
  if (Mantissa == 0)
    return false;
  if (I < N && (Text[I] == u'e' || Text[I] == u'E')) {
    Ascii += 'e';
    ++I;
    if (I < N && (Text[I] == u'+' || Text[I] == u'-'))
      Ascii += static_cast<char>(Text[I++].unicode());
    if (Digits() == 0)
      return false;
  }
  // Leftover text fails the whole read, as the comma in "1,234" does with "en-US" settings.
  if (I != N)
    return false;

  double Value = 0;
  const char* Begin = Ascii.data();
  // from_chars takes no leading "+" and reads the text independently of the C locale.
  const auto Result = std::from_chars(Begin, Begin + Ascii.size(), Value);
  if (Result.ec == std::errc::invalid_argument || Result.ptr != Begin + Ascii.size())
    return false;
  if (Result.ec == std::errc::result_out_of_range)
    return false;
  AValue = Value;
  return true;
}

bool TryDoubleToSingle(double AValue, float& ASingle)
{
  // Fifteen digits of the largest single read a little above it; up to
  // halfway to the next power of two that still rounds to the largest single.
  constexpr double Largest = std::numeric_limits<float>::max();
  // The negated test also refuses NaN, which compares false with everything.
  const double Overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (!(std::fabs(AValue) < Overflow))
    return false;
  ASingle = static_cast<float>(std::clamp(AValue, -Largest, Largest));
  return true;
}

bool TryStrToSingle(const QString& AText, float& AValue, const TFormatSettings& AFormat)
{
  double Value = 0;
  return TryStrToFloat(AText, Value, AFormat) && TryDoubleToSingle(Value, AValue);
}

QString FiniteFloatToStr(double AValue, const TFormatSettings& AFormat)
{
  return FloatToStr(std::isfinite(AValue) ? AValue : 0, AFormat);
}

QString DateTimeToStr(const QDateTime& AValue, const TFormatSettings& AFormat)
{
  QString Out = AValue.date().toString(AFormat.ShortDateFormat);
  if (AValue.time() != QTime(0, 0))
    Out += u' ' + AValue.time().toString(AFormat.LongTimeFormat);
  return Out;
}
