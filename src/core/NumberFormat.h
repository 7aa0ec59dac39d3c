#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

// Number and date format settings. Every module that turns numbers into text
// or back uses these, with the "en-US" settings unless a document carries
// its own copy.
struct TFormatSettings
{
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QString ShortDateFormat = QStringLiteral("M/d/yyyy");
  QString LongTimeFormat = QStringLiteral("h:mm:ss AP");

  static const TFormatSettings& EnUS();
};

// General float form: up to 15 significant digits, no thousands separators,
// exponent form ("1E20", "1.5E-7") when the number has more than 15 integer
// digits or is smaller than 0.00001.
QString FloatToStr(double AValue, const TFormatSettings& AFormat = TFormatSettings::EnUS());

// Reads a decimal number: optional blanks, sign, digits with the format's
// decimal separator, optional exponent. No thousands separators.
bool TryStrToFloat(const QString& AText, double& AValue,
                   const TFormatSettings& AFormat = TFormatSettings::EnUS());

// The double as a single; false (ASingle untouched) when it lies beyond the
// single range or is not a number.
bool TryDoubleToSingle(double AValue, float& ASingle);

// TryStrToFloat for a single: false (AValue untouched) when the number lies
// beyond the single range, so that it never reads as infinity.
bool TryStrToSingle(const QString& AText, float& AValue,
                    const TFormatSettings& AFormat = TFormatSettings::EnUS());

// FloatToStr for values that must read back as numbers (positions): a value
// that is not finite is written as 0 instead of "INF" or "NAN".
QString FiniteFloatToStr(double AValue, const TFormatSettings& AFormat = TFormatSettings::EnUS());

// Short date, then the long time after a blank unless the time is midnight.
QString DateTimeToStr(const QDateTime& AValue, const TFormatSettings& AFormat = TFormatSettings::EnUS());
