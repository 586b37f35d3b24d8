// VARIANT: ownership (clear, deep copy) and the automation type conversions callers use.
#include "platform/com/variant.h"

#include "platform/com/integerbytes.h"
#include "platform/com/unknown.h"

#include <QDateTime>
#include <QLocale>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// VT_VARIANT counts as a base type here because arrays of it and references to it exist;
// IsValidType refuses it on its own.
bool IsBaseType(VARTYPE t)
{
    switch (t) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_VARIANT:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

// A type word a variant may carry: a base type, an array of one, or a reference to one.
bool IsValidType(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    // A flag bit other than array or reference makes the whole type word invalid, even when its
    // base type is known.
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    if (!IsBaseType(base))
        return false;
    // An array element or a referenced value needs storage of its own, which empty and null do not
    // have.
    if (vt & (VT_ARRAY | VT_BYREF))
        return base != VT_EMPTY && base != VT_NULL;
    // A variant holds another variant only through a reference or inside an array, so a bare
    // VT_VARIANT is refused.
    return base != VT_VARIANT;
}

// ---- conversion values ---------------------------------------------------------------------

// A source value taken apart by what it means, whatever its exact type.
struct Value {
    // Other stands for types with no value conversion, such as interface pointers; the converters
    // answer it with a type mismatch.
    enum Kind { Empty, Null, Signed, Unsigned, Real, Currency, Date, Bool, Text, Error, Other } kind = Other;
    // The source type without its reference flag; ToText needs it to tell a single from a double,
    // since both are Real.
    VARTYPE vt = VT_EMPTY;
    // Holds Signed values, and Currency values still scaled by 10,000.
    LONGLONG s = 0;
    ULONGLONG u = 0;
    // Shared by Real and Date, so a date converts to a number as its day count.
    double r = 0;
    bool b = false;
    // Borrowed from the source variant and not freed here, so a Value must not be used after the
    // source's string is released.
    BSTR text = nullptr;
    SCODE scode = 0;
};

// The integer types: each one's value starts the variant's union (or lies where a reference
// points), so a read or write of its width serves every one of them.
struct IntegerType {
    VARTYPE vt;
    int bytes;
    bool isSigned;
};

// The width and signedness given here drive the loading, the storing and the range check, so a
// wrong entry would affect all three.
constexpr IntegerType kIntegerTypes[] = {
    {VT_I1, 1, true},   {VT_I2, 2, true},   {VT_I4, 4, true},   {VT_INT, 4, true},   {VT_I8, 8, true},
    {VT_UI1, 1, false}, {VT_UI2, 2, false}, {VT_UI4, 4, false}, {VT_UINT, 4, false}, {VT_UI8, 8, false},
};
static_assert(sizeof(INT) == 4 && sizeof(UINT) == 4, "INT and UINT are 32-bit");

const IntegerType* IntegerTypeOf(VARTYPE vt)
{
    for (const IntegerType& t : kIntegerTypes) {
        if (t.vt == vt)
            return &t;
    }
    // Null tells the caller that the type is not an integer; Extract, Convert and PayloadBytes use
    // the lookup as that test.
    return nullptr;
}

// Setters for the number kinds; each returns S_OK so a case can end with it.
HRESULT SetSigned(Value* out, LONGLONG s)
{
    out->kind = Value::Signed;
    out->s = s;
    return S_OK;
}

HRESULT SetUnsigned(Value* out, ULONGLONG u)
{
    out->kind = Value::Unsigned;
    out->u = u;
    return S_OK;
}

HRESULT SetReal(Value* out, double r)
{
    out->kind = Value::Real;
    out->r = r;
    return S_OK;
}

// Reads the value of a plain (non-reference) variant, or of the one a reference points at.
HRESULT Extract(const VARIANT& v, Value* out)
{
    const bool ref = (v.vt & VT_BYREF) != 0;
    // Only the reference flag is removed. An array flag stays in t, so an array matches no case
    // below and ends as Other.
    const VARTYPE t = v.vt & ~VT_BYREF;
    // The pointer members share storage with byref, so this one check covers the reference reads
    // below.
    if (ref && !v.byref)
        return E_INVALIDARG;
    out->vt = t;
    if (const IntegerType* integer = IntegerTypeOf(t)) {
        // The signedness matters for narrow types: the bytes FF FF are -1 as VT_I2 but 65535 as
        // VT_UI2.
        const ULONGLONG bits = LoadIntegerBytes(ref ? v.byref : &v.llVal, integer->bytes, integer->isSigned);
        return integer->isSigned ? SetSigned(out, LONGLONG(bits)) : SetUnsigned(out, bits);
    }
    switch (t) {
    case VT_EMPTY:
        out->kind = Value::Empty;
        return S_OK;
    case VT_NULL:
        out->kind = Value::Null;
        return S_OK;
    case VT_R4:
        return SetReal(out, ref ? *v.pfltVal : v.fltVal);
    case VT_R8:
        return SetReal(out, ref ? *v.pdblVal : v.dblVal);
    case VT_CY:
        out->kind = Value::Currency;
        out->s = ref ? v.pcyVal->int64 : v.cyVal.int64;
        return S_OK;
    case VT_DATE:
        out->kind = Value::Date;
        out->r = ref ? *v.pdate : v.date;
        return S_OK;
    case VT_BOOL:
        out->kind = Value::Bool;
        // Any non-zero value counts as true, not just VARIANT_TRUE.
        out->b = (ref ? *v.pboolVal : v.boolVal) != 0;
        return S_OK;
    case VT_BSTR:
        out->kind = Value::Text;
        out->text = ref ? *v.pbstrVal : v.bstrVal;
        return S_OK;
    case VT_ERROR:
        out->kind = Value::Error;
        out->scode = ref ? *v.pscode : v.scode;
        return S_OK;
    case VT_VARIANT:
        // A reference to a variant is followed only if the inner one is neither a reference nor a
        // VT_VARIANT, so the recursion ends after one step.
        if (ref && !(v.pvarVal->vt & VT_BYREF) && v.pvarVal->vt != VT_VARIANT)
            return Extract(*v.pvarVal, out);
        return DISP_E_TYPEMISMATCH;
    default:
        // This still succeeds, because the choice belongs to Convert: a VT_EMPTY target accepts
        // such a value, the others refuse it.
        out->kind = Value::Other;
        return S_OK;
    }
}

// The OLE automation date range: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
// The bound is exclusive, so times during the last day still pass: 2958465.75 is 18:00 on 31
// December 9999.
constexpr double kMaxDate = 2958466.0;

bool DateInRange(double d) { return std::isfinite(d) && d >= kMinDate && d < kMaxDate; }

// Ties go to the even neighbour, as the automation conversions round.
double RoundHalfEven(double x)
{
    // Floor makes the difference lie from 0 up to 1 for negatives too: 2.5 gives 2, 3.5 gives 4,
    // and -2.5 has floor -3, which is odd, so it gives -2. NaN and infinities come out non-finite,
    // so a caller may test for them after rounding.
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

LONGLONG DivideHalfEven(LONGLONG value, LONGLONG divisor)
{
    // Division truncates toward zero, so the remainder decides whether to step one further away
    // from zero. With divisor 10000, 25000 has quotient 2 and a tie, and stays 2; 35000 goes to 4
    // and -35000 to -4. The divisor must be positive, and small enough that twice a remainder fits
    // 64 bits.
    LONGLONG q = value / divisor;
    const LONGLONG r = value % divisor;
    const LONGLONG twice = (r < 0 ? -r : r) * 2;
    if (twice > divisor || (twice == divisor && (q % 2) != 0))
        q += value < 0 ? -1 : 1;
    return q;
}

// Without the user locale flag the C locale is used, so the result does not depend on the
// machine's settings.
QLocale LocaleFor(USHORT flags) { return (flags & VARIANT_USERLOCALE) ? QLocale::system() : QLocale::c(); }

// A number parsed from text: exact when the text is an integer, else a double.
HRESULT ParseNumber(BSTR bstr, USHORT flags, Value* out)
{
    const QString text = BstrToQString(bstr).trimmed();
    if (text.isEmpty())
        return DISP_E_TYPEMISMATCH;
    const QLocale locale = LocaleFor(flags);
    bool ok = false;
    // The order keeps integers exact: a double cannot hold every integer above 2^53.
    // "9223372036854775808" is one too large for the signed parse and is taken by the unsigned
    // one, while "2.5" fails both and becomes a double.
    const qlonglong s = locale.toLongLong(text, &ok);
    if (ok)
        return SetSigned(out, s);
    const qulonglong u = locale.toULongLong(text, &ok);
    if (ok)
        return SetUnsigned(out, u);
    const double r = locale.toDouble(text, &ok);
    if (!ok) {
        // A number written with digits only too large for any integer still parses as a double;
        // anything else is no number.
        return DISP_E_TYPEMISMATCH;
    }
    // A parse can succeed and still yield an infinity or NaN, which is reported as overflow and
    // not passed on as a number.
    if (!std::isfinite(r))
        return DISP_E_OVERFLOW;
    return SetReal(out, r);
}

// Text becomes the number it spells; any other value stays as it is.
HRESULT ParseIfText(Value* v, USHORT flags)
{
    // The string pointer is passed by value, so the parser may overwrite the same Value it came
    // from. On failure the kind remains Text and callers must stop there.
    return v->kind == Value::Text ? ParseNumber(v->text, flags, v) : S_OK;
}

// ---- dates ---------------------------------------------------------------------------------

const QDate kEpoch(1899, 12, 30);

// Splits an automation date into calendar date and time of day. The whole part counts days from
// the epoch, while the fraction counts forward within the day even for negative values: -1.25 is
// 29 December 1899, 06:00. Out of range it returns false and leaves both outputs unset.
bool DateToParts(double d, QDate* date, QTime* time)
{
    if (!DateInRange(d))
        return false;
    double days = std::trunc(d);
    LONGLONG seconds = std::llround(std::fabs(d - days) * 86400.0);
    // Rounding to whole seconds can reach a full day: 1.999999 leaves 86399.9 seconds, which
    // rounds to 86400. Without the carry QTime would wrap to midnight of the same day, a day too
    // early.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    *date = kEpoch.addDays(LONGLONG(days));
    *time = QTime(0, 0).addSecs(int(seconds));
    return true;
}

// The inverse of DateToParts, except that milliseconds are kept. Before the epoch the time is
// subtracted, since the fraction grows away from zero: 29 December 1899 at 06:00 is -1 - 0.25 =
// -1.25.
double PartsToDate(const QDate& date, const QTime& time)
{
    const double days = double(kEpoch.daysTo(date));
    const double fraction = QTime(0, 0).msecsTo(time) / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

// The local time pattern with seconds and without a time zone, as the automation text shows it.
QString UserTimeFormat(const QLocale& locale)
{
    // In Qt time patterns "t" is the time zone. The trim removes the blank that may be left at an
    // end; TextToDate reads with this same pattern.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString DateToText(double d, USHORT flags)
{
    QDate date;
    QTime time;
    // The result is not examined, so the caller must have checked the range, as ToText does.
    DateToParts(d, &date, &time);
    // The epoch day means "time only" and is not shown. Midnight is not shown either, unless that
    // would leave nothing: 1.0 gives "12/31/1899", 0.5 gives "12:00:00 PM" and 0.0 gives "12:00:00
    // AM".
    const bool showDate = date != kEpoch;
    const bool showTime = time != QTime(0, 0) || !showDate;
    QString dateText;
    QString timeText;
    if (flags & VARIANT_USERLOCALE) {
        const QLocale locale = QLocale::system();
        if (showDate)
            dateText = locale.toString(date, QLocale::ShortFormat);
        if (showTime)
            timeText = locale.toString(time, UserTimeFormat(locale));
    } else {
        if (showDate)
            dateText = QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
        if (showTime) {
            // On a twelve-hour clock both hour 0 and hour 12 are written as 12, and hour 13 as 1.
            const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
            timeText = QStringLiteral("%1:%2:%3 %4")
                           .arg(hour12)
                           .arg(time.minute(), 2, 10, QLatin1Char('0'))
                           .arg(time.second(), 2, 10, QLatin1Char('0'))
                           .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        }
    }
    if (dateText.isEmpty())
        return timeText;
    if (timeText.isEmpty())
        return dateText;
    return dateText + QLatin1Char(' ') + timeText;
}

// Tries the user's formats first when asked to, then the fixed forms: date with time, date alone,
// time alone. The output may be written even when the result is false, so it is meaningful only on
// true.
bool TextToDate(BSTR bstr, USHORT flags, double* out)
{
    // Runs of inner white space shrink to one blank, as the forms below expect.
    const QString text = BstrToQString(bstr).simplified();
    if (text.isEmpty())
        return false;
    static const char* const kDateTimeForms[] = {
        "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
    };
    static const char* const kDateForms[] = {"M/d/yyyy", "yyyy-MM-dd"};
    static const char* const kTimeForms[] = {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"};

    // An invalid date doubles as "nothing matched yet"; the loops below stop as soon as it becomes
    // valid.
    QDate date;
    QTime time(0, 0);
    if (flags & VARIANT_USERLOCALE) {
        const QLocale locale = QLocale::system();
        const QDateTime dt = locale.toDateTime(text, QLocale::ShortFormat);
        if (dt.isValid()) {
            date = dt.date();
            time = dt.time();
        } else {
            date = locale.toDate(text, QLocale::ShortFormat);
            if (!date.isValid()) {
                const QTime t = locale.toTime(text, UserTimeFormat(locale));
                if (t.isValid()) {
                    date = kEpoch;
                    time = t;
                }
            }
        }
    }
    // The fixed forms also serve as the fallback when the user's locale could not read the text.
    const QLocale c = QLocale::c();
    for (const char* form : kDateTimeForms) {
        if (date.isValid())
            break;
        const QDateTime dt = c.toDateTime(text, QLatin1String(form));
        if (dt.isValid()) {
            date = dt.date();
            time = dt.time();
        }
    }
    for (const char* form : kDateForms) {
        if (date.isValid())
            break;
        date = c.toDate(text, QLatin1String(form));
    }
    // A time alone is placed on the epoch day, so its value is the bare fraction: "6:00 AM"
    // becomes 0.25, which DateToText shows again as a time only.
    for (const char* form : kTimeForms) {
        if (date.isValid())
            break;
        const QTime t = c.toTime(text, QLatin1String(form));
        if (t.isValid()) {
            date = kEpoch;
            time = t;
        }
    }
    if (!date.isValid())
        return false;
    *out = PartsToDate(date, time);
    // The year patterns also match years the automation range excludes, such as 0050, so the
    // computed value is checked again.
    return DateInRange(*out);
}

// ---- numbers to text -----------------------------------------------------------------------

QString LocaliseNumber(QString text, USHORT flags)
{
    // Expects text in C notation. Every minus sign is replaced, including the one in an exponent
    // such as 1E-05.
    if (flags & VARIANT_USERLOCALE) {
        const QLocale locale = QLocale::system();
        text.replace(QLatin1Char('.'), locale.decimalPoint());
        text.replace(QLatin1Char('-'), locale.negativeSign());
    }
    return text;
}

QString RealToText(double r, bool single, USHORT flags)
{
    char buffer[64];
    // A single is widened to double before it gets here, so more than seven digits would show
    // noise: 0.1 as a single would print as 0.100000001490116.
    std::snprintf(buffer, sizeof buffer, single ? "%.7G" : "%.15G", r);
    return LocaliseNumber(QString::fromLatin1(buffer), flags);
}

QString CurrencyToText(LONGLONG cy, USHORT flags)
{
    const bool negative = cy < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, which has no
    // positive signed counterpart.
    const ULONGLONG magnitude = negative ? ULONGLONG(0) - ULONGLONG(cy) : ULONGLONG(cy);
    QString text = QString::number(magnitude / 10000);
    ULONGLONG fraction = magnitude % 10000;
    if (fraction != 0) {
        // The zero padding keeps the decimal places right: a fraction of 50 becomes "0050" and
        // then ".005". A currency value of -12500 has whole part 1 and fraction 2500, giving
        // "-1.25".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return LocaliseNumber(text, flags);
}

// ---- targets -------------------------------------------------------------------------------

struct IntRange {
    LONGLONG min;
    // Unsigned, so that the maximum of VT_UI8 fits as well.
    ULONGLONG max;
    bool isUnsigned;
    int bits;
};

IntRange RangeOf(const IntegerType& type)
{
    const int bits = 8 * type.bytes;
    // 64 bits need their own case, since shifting a 64-bit one by 64 is undefined.
    if (!type.isSigned)
        return {0, bits == 64 ? std::numeric_limits<ULONGLONG>::max() : (ULONGLONG(1) << bits) - 1, true, bits};
    // For VT_I1 this gives 127 and then -127 - 1 = -128; subtracting the one last avoids overflow
    // at 64 bits.
    const ULONGLONG max = (ULONGLONG(1) << (bits - 1)) - 1;
    return {-LONGLONG(max) - 1, max, false, bits};
}

void StoreInteger(const IntegerType& type, ULONGLONG bits, VARIANT* out)
{
    out->vt = type.vt;
    // Only the type's own width is passed to the store; the target was initialised by Convert,
    // which zeroed the eight bytes at the start of the union.
    StoreIntegerBytes(&out->llVal, type.bytes, bits);
}

// Reduces each accepted kind to a signed or unsigned 64-bit integer, then applies one range check
// for all target types. The Value is a copy because parsing and rounding rewrite it.
HRESULT ToInteger(Value v, USHORT flags, const IntegerType& type, VARIANT* out)
{
    const IntRange range = RangeOf(type);
    const HRESULT hr = ParseIfText(&v, flags);
    if (FAILED(hr))
        return hr;
    switch (v.kind) {
    case Value::Empty:
        StoreInteger(type, 0, out);
        return S_OK;
    case Value::Bool:
        // True is all bits set at every width (-1, or the unsigned maximum).
        StoreInteger(type, v.b ? ~ULONGLONG(0) : 0, out);
        return S_OK;
    case Value::Currency:
        v.kind = Value::Signed;
        // Removes the scale, with ties to even: 2.5 is stored as 25000 and becomes 2.
        v.s = DivideHalfEven(v.s, 10000);
        break;
    case Value::Real:
    case Value::Date: {
        if (!std::isfinite(v.r))
            return DISP_E_OVERFLOW;
        const double r = RoundHalfEven(v.r);
        // The limits are powers of two because a double holds them exactly, whereas the largest
        // 64-bit integers would round up. For VT_UI1 the range is 0 up to but not including 256.
        // The test follows rounding, so -0.5 becomes 0 and passes, while 255.5 becomes 256 and
        // overflows.
        const double lo = range.isUnsigned ? 0.0 : std::ldexp(-1.0, range.bits - 1);
        const double hiExclusive = std::ldexp(1.0, range.isUnsigned ? range.bits : range.bits - 1);
        if (r < lo || r >= hiExclusive)
            return DISP_E_OVERFLOW;
        if (r < 0) {
            v.kind = Value::Signed;
            v.s = LONGLONG(r);
        } else {
            // Non-negative values go through the unsigned field, since those from 2^63 up do not
            // fit a LONGLONG.
            v.kind = Value::Unsigned;
            v.u = ULONGLONG(r);
        }
        break;
    }
    case Value::Signed:
    case Value::Unsigned:
        break;
    // Null, status codes and types without a conversion have no integer value.
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // Negative values are compared as signed; an unsigned type has minimum 0 and so refuses each
    // of them.
    if (v.kind == Value::Signed && v.s < 0) {
        if (v.s < range.min)
            return DISP_E_OVERFLOW;
        StoreInteger(type, ULONGLONG(v.s), out);
        return S_OK;
    }
    // The value is not negative here, so the cast keeps it and one unsigned comparison suits both
    // kinds.
    const ULONGLONG u = v.kind == Value::Signed ? ULONGLONG(v.s) : v.u;
    if (u > range.max)
        return DISP_E_OVERFLOW;
    StoreInteger(type, u, out);
    return S_OK;
}

// What a number of each kind becomes in one target type, one row per target; empty is 0 (false)
// in every target, and text is read as the number it spells first.
template <typename T> struct KindRules {
    HRESULT (*fromBool)(bool, T*);
    HRESULT (*fromSigned)(LONGLONG, T*);
    HRESULT (*fromUnsigned)(ULONGLONG, T*);
    // Receives the value unrounded; a rule that needs a whole number must round it itself.
    HRESULT (*fromReal)(double, T*); // reals and dates
    // Receives the amount still scaled by 10,000.
    HRESULT (*fromCurrency)(LONGLONG, T*);
};

// Picks the rule from the target's row by the kind left after text has been parsed. A rule that
// fails reports its own error; null, status codes and types without a conversion are a mismatch.
template <typename T> HRESULT ByKind(Value v, USHORT flags, const KindRules<T>& rules, T* out)
{
    const HRESULT hr = ParseIfText(&v, flags);
    if (FAILED(hr))
        return hr;
    switch (v.kind) {
    case Value::Empty:
        *out = T();
        return S_OK;
    case Value::Bool:
        return rules.fromBool(v.b, out);
    case Value::Signed:
        return rules.fromSigned(v.s, out);
    case Value::Unsigned:
        return rules.fromUnsigned(v.u, out);
    case Value::Real:
    case Value::Date:
        return rules.fromReal(v.r, out);
    case Value::Currency:
        return rules.fromCurrency(v.s, out);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Returns S_OK so that a rule can store and report in one expression, also as one branch of a
// conditional.
template <typename T, typename From> HRESULT Give(T* out, From value)
{
    *out = T(value);
    return S_OK;
}

// True is -1 as a number, in line with VARIANT_TRUE.
constexpr KindRules<double> kToDouble = {
    [](bool b, double* out) { return Give(out, b ? -1.0 : 0.0); },
    [](LONGLONG s, double* out) { return Give(out, double(s)); },
    [](ULONGLONG u, double* out) { return Give(out, double(u)); },
    [](double r, double* out) { return Give(out, r); },
    [](LONGLONG cy, double* out) { return Give(out, double(cy) / 10000.0); },
};

// Currency is scaled by 10,000; what does not fit 64 bits so scaled overflows.
constexpr LONGLONG kCurrencyLimit = std::numeric_limits<LONGLONG>::max() / 10000;

// Results are scaled, so true is -10000. The integer rules compare with the limit before
// multiplying, because signed overflow would be undefined: the largest whole amount is
// 922337203685477.
constexpr KindRules<LONGLONG> kToCurrency = {
    [](bool b, LONGLONG* out) { return Give(out, b ? -10000 : 0); },
    [](LONGLONG s, LONGLONG* out) { return s > kCurrencyLimit || s < -kCurrencyLimit ? DISP_E_OVERFLOW : Give(out, s * 10000); },
    [](ULONGLONG u, LONGLONG* out) { return u > ULONGLONG(kCurrencyLimit) ? DISP_E_OVERFLOW : Give(out, LONGLONG(u) * 10000); },
    [](double r, LONGLONG* out) {
        const double scaled = RoundHalfEven(r * 10000.0);
        // The upper bound is 2^63, one more than a LONGLONG holds, hence >=; the lower bound
        // itself still fits.
        if (!std::isfinite(scaled) || scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0)
            return DISP_E_OVERFLOW;
        return Give(out, scaled);
    },
    [](LONGLONG cy, LONGLONG* out) { return Give(out, cy); },
};

// Nothing is rounded first, so 0.25, or a currency of 0.0001 stored as 1, is true.
constexpr KindRules<bool> kToBool = {
    [](bool b, bool* out) { return Give(out, b); },
    [](LONGLONG s, bool* out) { return Give(out, s != 0); },
    [](ULONGLONG u, bool* out) { return Give(out, u != 0); },
    [](double r, bool* out) { return Give(out, r != 0); },
    [](LONGLONG cy, bool* out) { return Give(out, cy != 0); },
};

HRESULT ToDouble(const Value& v, USHORT flags, double* out) { return ByKind(v, flags, kToDouble, out); }

HRESULT ToCurrency(const Value& v, USHORT flags, LONGLONG* out) { return ByKind(v, flags, kToCurrency, out); }

HRESULT ToBool(const Value& v, USHORT flags, bool* out)
{
    // The words are tried before the number parse, which would refuse them. They are the same in
    // each locale; other text such as "0" or "-1" goes on as a number.
    if (v.kind == Value::Text) {
        const QString text = BstrToQString(v.text).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Give(out, true);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return Give(out, false);
    }
    return ByKind(v, flags, kToBool, out);
}

HRESULT ToText(const Value& v, USHORT flags, QString* out)
{
    switch (v.kind) {
    case Value::Empty:
        *out = QStringLiteral("");
        return S_OK;
    case Value::Signed:
        *out = LocaliseNumber(QString::number(v.s), flags);
        return S_OK;
    case Value::Unsigned:
        *out = QString::number(v.u);
        return S_OK;
    case Value::Real:
        *out = RealToText(v.r, v.vt == VT_R4, flags);
        return S_OK;
    case Value::Currency:
        *out = CurrencyToText(v.s, flags);
        return S_OK;
    case Value::Date:
        // DateToText relies on this check, because it does not look at whether the split
        // succeeded.
        if (!DateInRange(v.r))
            return E_INVALIDARG;
        *out = DateToText(v.r, flags);
        return S_OK;
    case Value::Bool:
        // Without one of these flags a boolean is written as its number.
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            *out = v.b ? QStringLiteral("True") : QStringLiteral("False");
        else
            *out = v.b ? QStringLiteral("-1") : QStringLiteral("0");
        return S_OK;
    // Text also ends here, but VariantChangeType copies string to string before it would call
    // Convert.
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Convert(const Value& v, USHORT flags, VARTYPE vt, VARIANT* out)
{
    // Initialising overwrites without releasing, so the target must own nothing on entry. The type
    // word is set only once the conversion has succeeded; after a failure the target is still
    // VT_EMPTY.
    VariantInit(out);
    if (const IntegerType* integer = IntegerTypeOf(vt))
        return ToInteger(v, flags, *integer, out);
    switch (vt) {
    case VT_EMPTY:
        return S_OK;
    case VT_NULL:
        if (v.kind != Value::Empty && v.kind != Value::Null)
            return DISP_E_TYPEMISMATCH;
        out->vt = VT_NULL;
        return S_OK;
    case VT_R4:
    case VT_R8: {
        double r = 0;
        const HRESULT hr = ToDouble(v, flags, &r);
        if (FAILED(hr))
            return hr;
        if (vt == VT_R4) {
            // Converting a finite double beyond the range of float is undefined, so it is refused
            // first. Infinities and NaN pass through as they are.
            if (std::isfinite(r) && std::fabs(r) > FLT_MAX)
                return DISP_E_OVERFLOW;
            out->fltVal = float(r);
        } else {
            out->dblVal = r;
        }
        out->vt = vt;
        return S_OK;
    }
    case VT_CY: {
        LONGLONG cy = 0;
        const HRESULT hr = ToCurrency(v, flags, &cy);
        if (FAILED(hr))
            return hr;
        out->vt = VT_CY;
        out->cyVal.int64 = cy;
        return S_OK;
    }
    case VT_DATE: {
        double d = 0;
        // Text is read as a date and not as a day count; if it is no date, that is a mismatch,
        // whereas a number outside the date range is an overflow.
        if (v.kind == Value::Text) {
            if (!TextToDate(v.text, flags, &d))
                return DISP_E_TYPEMISMATCH;
        } else {
            const HRESULT hr = ToDouble(v, flags, &d);
            if (FAILED(hr))
                return hr;
            if (!DateInRange(d))
                return DISP_E_OVERFLOW;
        }
        out->vt = VT_DATE;
        out->date = d;
        return S_OK;
    }
    case VT_BOOL: {
        bool b = false;
        const HRESULT hr = ToBool(v, flags, &b);
        if (FAILED(hr))
            return hr;
        out->vt = VT_BOOL;
        out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_BSTR: {
        QString text;
        const HRESULT hr = ToText(v, flags, &text);
        if (FAILED(hr))
            return hr;
        // The length is passed along, so zero characters inside the text survive.
        BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
        if (!b)
            return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = b;
        return S_OK;
    }
    case VT_ERROR:
        // A status code fits a 32-bit integer; nothing else names one.
        if (v.kind == Value::Signed && v.s >= std::numeric_limits<LONG>::min() && v.s <= std::numeric_limits<LONG>::max()) {
            out->scode = SCODE(v.s);
        } else if (v.kind == Value::Unsigned && v.u <= 0xFFFFFFFFu) {
            // The 32 bits are reinterpreted, so 2147500037 (0x80004005) gives the same status code
            // as the signed value -2147467259.
            out->scode = SCODE(static_cast<DWORD>(v.u));
        } else {
            return DISP_E_TYPEMISMATCH;
        }
        out->vt = VT_ERROR;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// How many bytes at the start of the union a plain value of a scalar type takes; 0 for the others.
int PayloadBytes(VARTYPE t)
{
    if (const IntegerType* integer = IntegerTypeOf(t))
        return integer->bytes;
    switch (t) {
    case VT_BOOL:
        return 2;
    case VT_ERROR:
    case VT_R4:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return int(sizeof(void*));
    default:
        return 0;
    }
}

// The value a reference points at, as a variant that shares (does not own) it.
HRESULT Dereference(const VARIANT& ref, VARIANT* shallow)
{
    VariantInit(shallow);
    if (!ref.byref)
        return E_INVALIDARG;
    const VARTYPE t = ref.vt & ~VT_BYREF;
    if (t & VT_ARRAY) {
        // A reference to an array points at the variable holding the array pointer, hence one
        // extra indirection.
        shallow->parray = *ref.pparray;
    } else {
        const int bytes = PayloadBytes(t);
        if (bytes == 0)
            return DISP_E_TYPEMISMATCH;
        // Copies just the width of the type: the referenced variable may be only two bytes long,
        // and reading eight would run past it. The other bytes stay zero from the initialisation.
        std::memcpy(&shallow->llVal, ref.byref, size_t(bytes));
    }
    // The result now looks like an owner but is not one: clearing it would free the string or
    // array of the real owner. VariantChangeType only copies from it.
    shallow->vt = t;
    return S_OK;
}

// Moves an owned result into the target once the target's old value is released; on failure the
// result is released instead and the target keeps its value.
HRESULT ReplaceTarget(VARIANT* target, VARIANT* result)
{
    // The order matters: the move below is a plain bitwise copy, so the old value has to be
    // released before it is overwritten. Afterwards the target owns the data and the result must
    // not be cleared.
    const HRESULT hr = VariantClear(target);
    if (FAILED(hr)) {
        VariantClear(result);
        return hr;
    }
    *target = *result;
    return S_OK;
}

} // namespace

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    // Nothing is released, so this suits raw memory; a variant that owns a value needs
    // VariantClear instead.
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    // An unknown type word means the union cannot be interpreted, so the variant is refused
    // untouched.
    if (!IsValidType(v->vt))
        return DISP_E_BADVARTYPE;
    if (v->vt & VT_BYREF) {
        // A reference owns nothing.
    } else if (v->vt & VT_ARRAY) {
        // If the array cannot be destroyed, the variant keeps it and the error goes to the caller.
        const HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr))
            return hr;
    } else if (v->vt == VT_BSTR) {
        SysFreeString(v->bstrVal);
    } else if (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) {
        // An IDispatch is an IUnknown at the same address.
        if (v->punkVal)
            v->punkVal->Release();
    }
    // Resetting to empty makes a second clear harmless, as no stale pointer remains.
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source)
{
    if (!target || !source)
        return E_INVALIDARG;
    // Must come before the clear below, which would otherwise destroy the value to be copied.
    if (target == source)
        return S_OK;
    if (!IsValidType(source->vt))
        return DISP_E_BADVARTYPE;
    // The source has been checked by now, so an invalid one does not cost the target its value. If
    // a later step fails, the target is left empty.
    HRESULT hr = VariantClear(target);
    if (FAILED(hr))
        return hr;
    // Starts as a bitwise copy; the branches below then replace or count whatever the source owns,
    // and the target is written only after they succeed.
    VARIANT copy = *source;
    if (source->vt & VT_BYREF) {
        // The reference is copied as it stands.
    } else if (source->vt & VT_ARRAY) {
        hr = SafeArrayCopy(source->parray, &copy.parray);
        if (FAILED(hr))
            return hr;
    } else if (source->vt == VT_BSTR) {
        if (source->bstrVal) {
            // Copies by byte length, which preserves embedded zeros and odd lengths; a null string
            // stays null.
            copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal),
                                                 SysStringByteLen(source->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        }
    } else if (source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) {
        // Both variants will release the same pointer, so each needs its own reference.
        if (source->punkVal)
            source->punkVal->AddRef();
    }
    *target = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE vt)
{
    if (!target || !source)
        return E_INVALIDARG;
    if (!IsValidType(source->vt) || !IsValidType(vt))
        return DISP_E_BADVARTYPE;
    // A conversion result owns its value, so there is no variable for a reference type to point
    // at.
    if (vt & VT_BYREF)
        return DISP_E_TYPEMISMATCH;

    const VARIANT* plain = source;
    VARIANT deref;
    // A reference to a variant is replaced by the variant it points at, so the rest sees only that
    // inner one.
    if ((source->vt & VT_BYREF) && (source->vt & VT_TYPEMASK) == VT_VARIANT) {
        if (!source->pvarVal)
            return E_INVALIDARG;
        plain = source->pvarVal;
    }
    const VARTYPE sourceType = plain->vt & ~VT_BYREF;
    // Equal types need no conversion, which lets arrays and interface pointers through by copying
    // although Convert has no case for them.
    if (sourceType == vt) {
        if (!(plain->vt & VT_BYREF))
            return target == plain ? S_OK : VariantCopy(target, plain);
        // Copies what the reference points at into a local variant before touching the target,
        // since source and target may be the same variant.
        VARIANT shallow;
        HRESULT hr = Dereference(*plain, &shallow);
        if (FAILED(hr))
            return hr;
        VARIANT copy;
        // VariantCopy clears its target first, so that target has to hold a valid type word.
        VariantInit(&copy);
        hr = VariantCopy(&copy, &shallow);
        if (FAILED(hr))
            return hr;
        return ReplaceTarget(target, &copy);
    }
    // Arrays are only ever copied to their own type, which was handled above.
    if ((vt & VT_ARRAY) || (sourceType & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;

    Value value;
    HRESULT hr = Extract(*plain, &value);
    if (FAILED(hr))
        return hr;
    // Despite its name this holds the conversion result until it is moved into the target.
    VariantInit(&deref);
    hr = Convert(value, flags, vt, &deref);
    if (FAILED(hr)) {
        VariantClear(&deref);
        return hr;
    }
    // The result owns its data, so the source may be the target and is only released now.
    return ReplaceTarget(target, &deref);
}

bool VariantEqual(const VARIANT& a, const VARIANT& b)
{
    // Types are not converted: the number 1 as VT_I2 and as VT_I4 is unequal.
    if (a.vt != b.vt)
        return false;
    // References and arrays are equal only if they are the same pointer; their contents are not
    // compared.
    if (a.vt & (VT_BYREF | VT_ARRAY))
        return a.byref == b.byref;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_R4:
        // Compared as numbers and not as bits, so 0.0 equals -0.0 and NaN does not equal itself.
        return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
        return a.dblVal == b.dblVal;
    case VT_BSTR:
        return BstrToQString(a.bstrVal) == BstrToQString(b.bstrVal);
    default: {
        // The other scalars compare as the bits of their width; anything wider as eight bytes.
        const int bytes = PayloadBytes(a.vt);
        // Only the bytes belonging to the type are compared, so leftovers in the rest of the union
        // cannot make equal values differ.
        if (bytes > 0 && bytes < 8)
            return LoadIntegerBytes(&a.llVal, bytes, false) == LoadIntegerBytes(&b.llVal, bytes, false);
        return a.ullVal == b.ullVal;
    }
    }
}
