// The automation numbers and dates the SQL values carry: DECIMAL, currency and OLE dates, in
// locale-independent text where they travel to a database.
#pragma once

#include "platform/com/variant.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace sql {

// "[+-]digits[.digits][e[+-]digits]" in the C locale, exactly; digits past the 28 a DECIMAL keeps
// are rounded half away from zero. False for other text or a value beyond 96 bits.
bool DecimalFromText(const QByteArray& text, DECIMAL* out);
// The C-locale text with the decimal's own scale, for example "-12.50".
QByteArray DecimalToText(const DECIMAL& value);
double DecimalToDouble(const DECIMAL& value);
// From 15 significant digits, as the automation conversion does; false for NaN, infinity, overflow.
bool DecimalFromDouble(double value, DECIMAL* out);
// Rounded half to even; false when the result does not fit 32 bits.
bool DecimalToInt32(const DECIMAL& value, qint32* out);
bool DecimalEqual(const DECIMAL& a, const DECIMAL& b);

// Currency as C-locale text with at most four decimals and no trailing zeros ("12.5", "-0.0001").
QByteArray CurrencyToText(const CY& value);
bool CurrencyFromText(const QByteArray& text, CY* out);
double CurrencyToDouble(const CY& value);
// Rounded half to even; false when the result does not fit 32 bits.
bool CurrencyToInt32(const CY& value, qint32* out);

// An OLE automation date (days since 1899-12-30, the fraction the time of day) from calendar
// fields; false for fields that do not form a date of the years 100 to 9999.
bool OleDateFromFields(int year, int month, int day, int hour, int minute, int second, double* out);
// The calendar fields of an OLE date, rounded to the second; false outside the years 100 to 9999.
bool OleDateToFields(double date, int* year, int* month, int* day, int* hour, int* minute, int* second);

// A number typed or stored as text: trimmed, only "+-0123456789dDeE" and one decimal separator
// (a full stop or the user's decimal point); 0 for an empty text or one that is not one number.
double ParseDouble(const QString& text);
double ParseDoubleA(const QByteArray& text);

// Replaces the full stop of a C-locale number by the user's decimal point, for display.
QString ToUserDecimalText(const QByteArray& cText);

} // namespace sql
