// DECIMAL, currency and OLE date conversions, all in the C locale so nothing depends on LC_NUMERIC.
#include "sql/oleconvert.h"

#include <QLocale>

#include <cmath>
#include <string>

namespace sql {

namespace {

using u128 = unsigned __int128;

constexpr int kMaxScale = 28;
const u128 kMax96 = (u128(1) << 96) - 1;
constexpr qint64 kOleEpochJulianDay = 2415019; // 1899-12-30

// The unscaled 96-bit integer. The decimal's value is this divided by 10^scale, and the sign is
// kept apart in d.sign.
u128 Mantissa(const DECIMAL& d) { return (u128(d.Hi32) << 64) | d.Lo64; }

// Exact up to n = 38, the largest power of ten that fits 128 bits; n = 0 gives 1.
u128 Pow10(int n)
{
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// The digits as a number; false when they pass 96 bits.
bool DigitsToMantissa(const std::string& digits, u128* out)
{
    // The largest 96-bit number, 79228162514264337593543950335, has 29 digits, so a longer run
    // without leading zeros cannot fit. An empty string passes and yields 0.
    if (digits.size() > 29)
        return false;
    u128 m = 0;
    for (char c : digits) {
        m = m * 10 + u128(c - '0');
        // Checked after each digit, so m stays within 96 bits and the next m * 10 cannot overflow
        // 128 bits.
        if (m > kMax96)
            return false;
    }
    *out = m;
    return true;
}

// Adds one to the last digit and carries to the left: "1299" becomes "1300" and "99" becomes
// "100". An empty string becomes "1", which happens when the only digit left was rounded off.
void RoundUpDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string MantissaDigits(u128 m)
{
    // The loop below would return an empty string for zero, while DecimalToText needs at least one
    // digit.
    if (m == 0)
        return "0";
    std::string s;
    while (m) {
        s.insert(s.begin(), char('0' + int(m % 10)));
        m /= 10;
    }
    return s;
}

// Rounds a / b (b > 0) half to even.
u128 DivRoundEven(u128 a, u128 b)
{
    // A tie goes to the even quotient: 25 / 10 stays 2, 35 / 10 becomes 4.
    u128 q = a / b, r = a % b;
    if (2 * r > b || (2 * r == b && (q & 1)))
        ++q;
    return q;
}

} // namespace

// Gathers the digits without their point and derives the scale from the fraction length and the
// exponent: "12.50e1" has digits 1250, fraction 2 and exponent 1, so scale 1, which is 125.0.
bool DecimalFromText(const QByteArray& input, DECIMAL* out)
{
    const QByteArray t = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::string digits;
    long fraction = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
            if (point)
                ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Refuses a lone sign or point; "5." and ".5" both pass.
    if (!any)
        return false;
    long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        bool expAny = false;
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            expAny = true;
            // A huge exponent stops growing here, so it cannot overflow, yet its remaining digits
            // are still consumed for the end-of-text check.
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i] - '0');
        }
        if (!expAny)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return false;

    // Leading zeros must go, as the length checks count significant digits. A zero value becomes
    // an empty string.
    const auto nonZero = digits.find_first_not_of('0');
    digits = nonZero == std::string::npos ? std::string() : digits.substr(nonZero);
    long scale = fraction - exponent;
    if (scale < 0) {
        if (digits.empty()) {
            scale = 0;
        } else {
            // Refused before the zeros are appended, so "1e99999" does not build a huge string
            // first.
            if (long(digits.size()) - scale > 29)
                return false;
            digits.append(size_t(-scale), '0');
            scale = 0;
        }
    }
    u128 m = 0;
    for (;;) {
        if (scale <= kMaxScale && DigitsToMantissa(digits, &m))
            break;
        // No decimals are left to drop, so the whole part itself passes 96 bits.
        if (scale == 0)
            return false;
        // Every digit was dropped while the scale is still above 28, as with "1e-40": the value
        // becomes a plain 0.
        if (digits.empty()) {
            scale = 0;
            continue;
        }
        const char last = digits.back();
        digits.pop_back();
        --scale;
        if (last >= '5')
            RoundUpDigits(digits);
    }
    DECIMAL d{};
    d.scale = BYTE(scale);
    // A zero never carries the sign, whether it was typed as "-0" or rounded to nothing.
    d.sign = (negative && m != 0) ? 0x80 : 0;
    d.Hi32 = ULONG(m >> 64);
    d.Lo64 = ULONGLONG(m);
    *out = d;
    return true;
}

QByteArray DecimalToText(const DECIMAL& value)
{
    std::string digits = MantissaDigits(Mantissa(value));
    const int scale = value.scale;
    if (scale > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 2 becomes "005",
        // then "0.05".
        if (int(digits.size()) <= scale)
            digits.insert(digits.begin(), size_t(scale + 1 - int(digits.size())), '0');
        digits.insert(digits.end() - scale, '.');
    }
    if ((value.sign & 0x80) && Mantissa(value) != 0)
        digits.insert(digits.begin(), '-');
    return QByteArray::fromStdString(digits);
}

double DecimalToDouble(const DECIMAL& value) { return DecimalToText(value).toDouble(); }

bool DecimalFromDouble(double value, DECIMAL* out)
{
    if (!std::isfinite(value))
        return false;
    // Fifteen digits hide binary noise: 0.1 + 0.2 arrives as "0.3". Large values come in exponent
    // form, such as "1e+20", which DecimalFromText reads as well.
    return DecimalFromText(QByteArray::number(value, 'g', 15), out);
}

bool DecimalToInt32(const DECIMAL& value, qint32* out)
{
    const u128 q = DivRoundEven(Mantissa(value), Pow10(value.scale));
    const bool negative = value.sign & 0x80;
    // The limits apply after rounding, and the negative side reaches one further: -2147483648.5
    // rounds to the even -2147483648 and fits, while 2147483647.5 rounds to 2147483648 and is
    // refused.
    if (negative ? q > u128(2147483648u) : q > u128(2147483647))
        return false;
    *out = negative ? qint32(-qint64(q)) : qint32(q);
    return true;
}

bool DecimalEqual(const DECIMAL& a, const DECIMAL& b)
{
    // The texts include the scale, so 1.5 and 1.50 compare as different.
    return DecimalToText(a) == DecimalToText(b);
}

QByteArray CurrencyToText(const CY& value)
{
    const bool negative = value.int64 < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(value.int64) : quint64(value.int64);
    QByteArray text = QByteArray::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction) {
        // The padding keeps the place value: a stored 1 is "0001", so 0.0001, and 5000 is trimmed
        // to "5".
        QByteArray f = QByteArray::number(fraction).rightJustified(4, '0');
        while (f.endsWith('0'))
            f.chop(1);
        text += '.' + f;
    }
    return negative ? '-' + text : text;
}

bool CurrencyFromText(const QByteArray& text, CY* out)
{
    DECIMAL d;
    if (!DecimalFromText(text, &d))
        return false;
    u128 m = Mantissa(d);
    // Brings the mantissa to ten-thousandths, the unit of CY. Ties go to even here: "0.00005"
    // becomes 0 and "0.00015" becomes 0.0002.
    if (d.scale > 4)
        m = DivRoundEven(m, Pow10(d.scale - 4));
    else
        m *= Pow10(4 - d.scale);
    const bool negative = d.sign & 0x80;
    if (negative ? m > (u128(1) << 63) : m > u128((quint64(1) << 63) - 1))
        return false;
    out->int64 = negative ? qint64(0 - quint64(m)) : qint64(m);
    return true;
}

double CurrencyToDouble(const CY& value) { return double(value.int64) / 10000.0; }

bool CurrencyToInt32(const CY& value, qint32* out)
{
    const bool negative = value.int64 < 0;
    const u128 magnitude = negative ? u128(quint64(0) - quint64(value.int64)) : u128(value.int64);
    const u128 q = DivRoundEven(magnitude, 10000);
    if (negative ? q > u128(2147483648u) : q > u128(2147483647))
        return false;
    *out = negative ? qint32(-qint64(q)) : qint32(q);
    return true;
}

bool OleDateFromFields(int year, int month, int day, int hour, int minute, int second, double* out)
{
    if (year < 100 || year > 9999 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    const QDate date(year, month, day);
    // Catches days the month does not have, such as 30 February.
    if (!date.isValid())
        return false;
    // The whole part counts days from the epoch and is negative before it, but the time of day
    // always adds to the magnitude: 1899-12-29 06:00 is -1.25, not -0.75.
    const double days = double(date.toJulianDay() - kOleEpochJulianDay);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    *out = days >= 0 ? days + fraction : days - fraction;
    return true;
}

bool OleDateToFields(double value, int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    // 0100-01-01 and 9999-12-31 23:59:59.
    if (!std::isfinite(value) || value <= -657435.0 || value >= 2958466.0)
        return false;
    double whole = std::trunc(value);
    // The time is the size of the fraction whatever the sign, so -1.25 gives day -1 at 06:00, and
    // -0.25 reads the same as 0.25.
    qint64 seconds = std::llround(std::fabs(value - whole) * 86400.0);
    qint64 days = qint64(whole);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds and becomes midnight of day 2.
    // The next day is +1 for negative dates too.
    if (seconds >= 86400) {
        seconds = 0;
        days += 1;
    }
    const QDate date = QDate::fromJulianDay(kOleEpochJulianDay + days);
    // The carry above can push the last moment of 9999 into the year 10000.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return false;
    *year = date.year();
    *month = date.month();
    *day = date.day();
    *hour = int(seconds / 3600);
    *minute = int(seconds / 60 % 60);
    *second = int(seconds % 60);
    return true;
}

double ParseDouble(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0;
    const QChar userPoint = QLocale().decimalPoint();
    QByteArray c;
    c.reserve(text.size());
    bool point = false;
    for (QChar ch : text) {
        if (ch == QLatin1Char('.') || ch == userPoint) {
            // A second separator of either kind makes the text invalid, so grouped numbers such as
            // "1.234,5" give 0.
            if (point)
                return 0;
            point = true;
            c += '.';
        } else if (QStringLiteral("+-0123456789dDeE").contains(ch)) {
            c += char(ch.unicode());
        } else {
            return 0;
        }
    }
    bool ok = false;
    const double v = c.toDouble(&ok);
    return ok ? v : 0;
}

double ParseDoubleA(const QByteArray& text) { return ParseDouble(QString::fromLatin1(text)); }

QString ToUserDecimalText(const QByteArray& cText)
{
    QString text = QString::fromLatin1(cText);
    const QChar userPoint = QLocale().decimalPoint();
    if (userPoint != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), userPoint);
    return text;
}

} // namespace sql
