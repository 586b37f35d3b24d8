// sql::Value: construction from the program's types and the conversions its readers ask for.
#include "sql/value.h"

#include "sql/oleconvert.h"
#include "platform/com/integerbytes.h"
#include "platform/system/codepage.h"

#include <QDebug>
#include <QTextCodec>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace sql {

namespace {

// The digits of n, as QString::number writes them, without the locale's machinery: a job's ids
// are read by the ten thousand.
QString DecimalText(quint64 n)
{
    // Twenty places fit the largest quint64, 18446744073709551615.
    QChar digits[20];
    int at = 20;
    // Filled from the back: 305 puts '5' at 19, '0' at 18 and '3' at 17, leaving at = 17 and a
    // length of 3. Testing after the first digit makes 0 give "0" and not an empty string.
    do {
        digits[--at] = QChar(ushort('0' + n % 10));
        n /= 10;
    } while (n != 0);
    return QString(digits + at, 20 - at);
}

// The Unicode pages go by their MIB numbers; another page is tried under up to three spellings, so
// 1250 is first asked for as "windows-1250". Null when no spelling is known, which the callers
// must handle.
QTextCodec* CodecOf(unsigned codePage)
{
    switch (codePage) {
    case 65001:
        return QTextCodec::codecForMib(106);
    case 1200:
        return QTextCodec::codecForMib(1014); // UTF-16LE
    case 1201:
        return QTextCodec::codecForMib(1013); // UTF-16BE
    default:
        break;
    }
    QTextCodec* codec = QTextCodec::codecForName("windows-" + QByteArray::number(codePage));
    if (!codec)
        codec = QTextCodec::codecForName("CP" + QByteArray::number(codePage));
    if (!codec)
        codec = QTextCodec::codecForName("IBM" + QByteArray::number(codePage));
    return codec;
}

// 0 and 1252 count as the same page, here and wherever two code pages are compared.
bool IsAnsi(unsigned codePage) { return codePage == 0 || codePage == 1252; }

// A page without a codec is read as ANSI, so decoding does not fail on an unknown number.
QString Decode(const QByteArray& bytes, unsigned codePage)
{
    if (IsAnsi(codePage))
        return AnsiToQString(bytes);
    if (QTextCodec* codec = CodecOf(codePage))
        return codec->toUnicode(bytes);
    return AnsiToQString(bytes);
}

QByteArray Encode(const QString& text, unsigned codePage)
{
    if (IsAnsi(codePage))
        return QStringToAnsi(text);
    if (codePage == 65001)
        return text.toUtf8();
    if (QTextCodec* codec = CodecOf(codePage))
        return codec->fromUnicode(text);
    return QStringToAnsi(text);
}

// atol: blanks, a sign and the leading digits; saturating where strtol would.
qint64 LeadingInteger(const QByteArray& text)
{
    errno = 0;
    // "12 rows" gives 12; empty text and text without leading digits give 0.
    return std::strtoll(text.constData(), nullptr, 10);
}

// UTC has no daylight-saving gaps, so any valid date and time keeps its fields exactly.
QDateTime MakeUtc(const QDate& date, const QTime& time)
{
    QDateTime dt(date, time, Qt::UTC);
    return dt;
}

// One row per integer type: its width in bytes, its sign, its variant type, and whether a variant
// of that type is accepted as input. The 64-bit rows are written to variants but not read from
// them: a VT_I8 variant ends in the constructor's E_INVALIDARG.
constexpr IntegerTag kIntegerTags[] = {
    {Value::Int8, 1, true, VT_I1, true},     {Value::UInt8, 1, false, VT_UI1, true},
    {Value::Int16, 2, true, VT_I2, true},    {Value::UInt16, 2, false, VT_UI2, true},
    {Value::Int32, 4, true, VT_I4, true},    {Value::UInt32, 4, false, VT_UI4, true},
    {Value::Int64, 8, true, VT_I8, false},   {Value::UInt64, 8, false, VT_UI8, false},
};

const IntegerTag* IntegerTagOfVariant(VARTYPE vt)
{
    for (const IntegerTag& tag : kIntegerTags) {
        if (tag.vt == vt && tag.readFromVariant)
            return &tag;
    }
    return nullptr;
}

// Integers and flags read as numbers the same way.
bool IsIntegerOrBool(Value::Type type) { return type == Value::Bool || IntegerTagOf(type); }

} // namespace

// Null for every type that is not an integer, Bool included; the conversions use that as their
// test before switching on the remaining types.
const IntegerTag* IntegerTagOf(Value::Type type)
{
    for (const IntegerTag& tag : kIntegerTags) {
        if (tag.type == type)
            return &tag;
    }
    return nullptr;
}

// Sets the type together with the bytes, because m_type alone decides how m_scalar is read later.
Value Value::FromIntegerBits(const IntegerTag& tag, quint64 bits)
{
    Value v;
    v.m_type = tag.type;
    StoreIntegerBytes(&v.m_scalar, tag.bytes, bits);
    return v;
}

Value::Value(std::int8_t v) : m_type(Int8) { m_scalar.i8 = v; }
Value::Value(std::uint8_t v) : m_type(UInt8) { m_scalar.u8 = v; }
Value::Value(std::int16_t v) : m_type(Int16) { m_scalar.i16 = v; }
Value::Value(std::uint16_t v) : m_type(UInt16) { m_scalar.u16 = v; }
Value::Value(std::int32_t v) : m_type(Int32) { m_scalar.i32 = v; }
Value::Value(std::uint32_t v) : m_type(UInt32) { m_scalar.u32 = v; }
// long is stored as Int64 whatever its width on the platform, so the type of the value does not
// depend on the compiler's data model.
Value::Value(long v) : m_type(Int64) { m_scalar.i64 = v; }
Value::Value(unsigned long v) : m_type(UInt64) { m_scalar.u64 = v; }
Value::Value(long long v) : m_type(Int64) { m_scalar.i64 = v; }
Value::Value(unsigned long long v) : m_type(UInt64) { m_scalar.u64 = v; }
Value::Value(float v) : m_type(Float) { m_scalar.f = v; }
Value::Value(double v) : m_type(Double) { m_scalar.d = v; }
Value::Value(bool v) : m_type(Bool) { m_scalar.b = v ? 1 : 0; }
Value::Value(const QDate& v) : m_type(Date), m_date(v) {}
Value::Value(const QTime& v) : m_type(Time), m_time(v) {}
// An invalid input still gives a DateTime, but one holding no moment: IsEmpty is true for it and
// ToVariant leaves VT_EMPTY.
Value::Value(const QDateTime& v) : m_type(DateTime)
{
    // The calendar fields as given, marked UTC without any conversion.
    if (v.isValid())
        m_dateTime = MakeUtc(v.date(), v.time());
}
Value::Value(const DECIMAL& v) : m_type(Decimal), m_decimal(v) { m_decimal.wReserved = 0; }
Value::Value(const CY& v) : m_type(Currency), m_currency(v) {}
Value::Value(const QByteArray& v) : m_type(Blob), m_blob(v) {}
Value::Value(const wchar_t* v) : Value(v ? QString::fromWCharArray(v) : QString()) {}
Value::Value(const std::wstring& v) : Value(QString::fromStdWString(v)) {}
// Empty text is tagged ANSI and other text UTF-8. The tag matters because operator== compares code
// pages as well as bytes.
Value::Value(const QString& v) : m_type(Text), m_text(v.toUtf8()), m_codePage(v.isEmpty() ? AnsiCodePage : Utf8CodePage) {}
// A null pointer gives empty Text, not Null; NullIfEmpty is the way to get Null from it.
Value::Value(const char* v) : m_type(Text), m_text(v ? QByteArray(v) : QByteArray()) {}
Value::Value(const std::string& v) : m_type(Text), m_text(QByteArray::fromStdString(v)) {}

// Integers are handled through the table first, so the switch holds just the other types. A
// variant type found in neither throws an HRESULT, which a handler for std::exception does not
// catch.
Value::Value(const VARIANT& v)
{
    if (const IntegerTag* tag = IntegerTagOfVariant(v.vt)) {
        *this = FromIntegerBits(*tag, LoadIntegerBytes(&v.llVal, tag->bytes, tag->isSigned));
        return;
    }
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_R4:
        *this = Value(v.fltVal);
        break;
    case VT_R8:
        *this = Value(v.dblVal);
        break;
    // Any non-zero flag is true, so both VARIANT_TRUE (-1) and the 1 that ToVariant writes read
    // back as true.
    case VT_BOOL:
        *this = Value(v.boolVal != 0);
        break;
    case VT_BSTR:
        *this = Value(BstrToQString(v.bstrVal));
        break;
    case VT_DATE: {
        // Should the conversion leave the fields untouched, -1 for month and hour makes the date
        // and time invalid, and the value stays a DateTime without a moment.
        int y = -1, mo = -1, d = -1, h = -1, mi = -1, s = -1;
        OleDateToFields(v.date, &y, &mo, &d, &h, &mi, &s);
        m_type = DateTime;
        const QDate date(y, mo, d);
        const QTime time(h, mi, s);
        if (date.isValid() && time.isValid())
            m_dateTime = MakeUtc(date, time);
        break;
    }
    case VT_DECIMAL: {
        // The decimal overlays the whole variant, its first word being the type.
        static_assert(sizeof(DECIMAL) == sizeof(VARIANT), "DECIMAL overlays VARIANT");
        DECIMAL d;
        std::memcpy(&d, &v, sizeof d);
        // The copy brought the variant's type word along in wReserved; it is no part of the
        // number.
        d.wReserved = 0;
        *this = Value(d);
        break;
    }
    case VT_CY:
        *this = Value(v.cyVal);
        break;
    default:
        throw HRESULT(E_INVALIDARG);
    }
}

// The bytes are kept as they come and decoded only when read, so ToCodePage can hand them back
// unchanged for the same page.
Value Value::FromText(const QByteArray& bytes, unsigned codePage)
{
    Value v;
    v.m_type = Text;
    v.m_text = bytes;
    v.m_codePage = codePage;
    return v;
}

Value Value::NullIfEmpty(const wchar_t* v) { return (!v || !*v) ? Value() : Value(v); }
Value Value::NullIfEmpty(const QString& v) { return v.isEmpty() ? Value() : Value(v); }
Value Value::NullIfEmpty(const char* v) { return (!v || !*v) ? Value() : Value(v); }

// The stored integer widened to 64 bits, or 0 for types that are neither integer nor Bool; it does
// not convert. A UInt64 above the signed range comes out negative: 18446744073709551615 gives -1.
qint64 Value::AsInt64() const
{
    if (const IntegerTag* tag = IntegerTagOf(m_type))
        return qint64(LoadIntegerBytes(&m_scalar, tag->bytes, tag->isSigned));
    return m_type == Bool ? m_scalar.b : 0;
}

// For signed types this is the sign-extended bit pattern, not a magnitude: Int8 -1 gives
// 18446744073709551615. ToVariant and operator== rely on the bits alone.
quint64 Value::AsUInt64() const { return m_type == UInt64 ? m_scalar.u64 : quint64(AsInt64()); }

// Decimal and Currency skip the trimming and the user formatting that ToCStringA applies; other
// types read the same in both.
QByteArray Value::ToNumericText() const
{
    if (m_type == Decimal)
        return DecimalToText(m_decimal);
    if (m_type == Currency)
        return CurrencyToText(m_currency);
    return ToCStringA();
}

QByteArray Value::ToCStringA() const
{
    if (const IntegerTag* tag = IntegerTagOf(m_type))
        return tag->isSigned ? QByteArray::number(AsInt64()) : QByteArray::number(AsUInt64());
    switch (m_type) {
    case Null:
        return QByteArray("");
    case Float:
        return QByteArray::number(double(m_scalar.f), 'g', 6);
    case Double:
        return QByteArray::number(m_scalar.d, 'g', 6);
    case Bool:
        return m_scalar.b ? "1" : "0";
    case Text:
        if (IsAnsi(m_codePage))
            return m_text;
        return QStringToAnsi(Decode(m_text, m_codePage));
    case DateTime:
        return m_dateTime.isValid() ? m_dateTime.toString(Qt::ISODate).toLatin1() : QByteArray("");
    case Date:
        return m_date.toString(Qt::ISODate).toLatin1();
    case Time:
        return m_time.toString(Qt::ISODate).toLatin1();
    case Decimal: {
        QByteArray text = DecimalToText(m_decimal);
        // Zeros go only behind a point: "12.500" becomes "12.5", "3.00" becomes "3", and "100"
        // stays. This looks for '.', so it has to come before ToUserDecimalText.
        if (text.contains('.')) {
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
        }
        return QStringToAnsi(ToUserDecimalText(text));
    }
    case Currency:
        return QStringToAnsi(ToUserDecimalText(CurrencyToText(m_currency)));
    case Blob:
        return m_blob;
    default: // the integers, above
        break;
    }
    return QByteArray("");
}

// Text is decoded straight to Unicode and not by way of ToCStringA, which would lose characters
// the ANSI page lacks.
QString Value::ToCString() const
{
    if (m_type == Text)
        return Decode(m_text, m_codePage);
    return AnsiToQString(ToCStringA());
}

QString Value::ToQString() const
{
    if (m_type == Text)
        return m_codePage == Utf8CodePage ? QString::fromUtf8(m_text) : Decode(m_text, m_codePage);
    // Digits read the same in every code page: ids, the commonest values, skip the detour.
    if (const IntegerTag* tag = IntegerTagOf(m_type)) {
        if (!tag->isSigned)
            return DecimalText(AsUInt64());
        const qint64 n = AsInt64();
        // DecimalText takes unsigned numbers, so negative ones go to QString::number.
        return n < 0 ? QString::number(n) : DecimalText(quint64(n));
    }
    return AnsiToQString(ToCStringA());
}

std::string Value::ToStdString() const
{
    if (m_type == Blob)
        return m_blob.toStdString();
    return ToCStringA().toStdString();
}

QByteArray Value::ToCodePage(unsigned codePage) const
{
    if (m_type != Text)
        return Encode(ToCString(), codePage);
    // Matching pages return the stored bytes without a round trip through Unicode, so even bytes
    // that do not decode survive.
    if (m_codePage == codePage || (IsAnsi(m_codePage) && IsAnsi(codePage)))
        return m_text;
    return Encode(Decode(m_text, m_codePage), codePage);
}

// 64-bit integers keep their low 32 bits: 4294967297 gives 1. Float and Double drop the fraction
// towards zero, so -2.9 gives -2.
qint32 Value::ToInt() const
{
    if (IsIntegerOrBool(m_type))
        return qint32(AsInt64());
    switch (m_type) {
    case Float:
        return qint32(m_scalar.f);
    case Double:
        return qint32(m_scalar.d);
    case Decimal: {
        qint32 r = 0;
        return DecimalToInt32(m_decimal, &r) ? r : 0;
    }
    case Currency: {
        qint32 r = 0;
        // A failed conversion gives -2147483648 here, whereas a failed Decimal gives 0.
        return CurrencyToInt32(m_currency, &r) ? r : qint32(0x80000000u);
    }
    default:
        // The rest goes through text and its leading digits: "12abc" gives 12, Null gives 0, and a
        // date in 2024 gives 2024, the digits before the first '-'.
        return qint32(LeadingInteger(ToCStringA()));
    }
}

qint64 Value::ToInt64() const
{
    if (IsIntegerOrBool(m_type))
        return AsInt64();
    switch (m_type) {
    case Null:
    case Text:
    case DateTime:
    case Date:
    case Time:
    case Blob:
        return LeadingInteger(ToCStringA());
    default:
        // Float, Double, Decimal and Currency take ToInt's 32-bit results, including its values
        // for failed conversions.
        return ToInt();
    }
}

double Value::ToDouble() const
{
    // UInt64 comes before the other integers, since AsInt64 would turn its upper half negative.
    if (m_type == UInt64)
        return double(m_scalar.u64);
    if (IsIntegerOrBool(m_type))
        return double(AsInt64());
    switch (m_type) {
    case Null:
        return 0;
    case Float:
        return m_scalar.f;
    case Double:
        return m_scalar.d;
    case Decimal:
        return DecimalToDouble(m_decimal);
    case Currency:
        return CurrencyToDouble(m_currency);
    default:
        return ParseDouble(ToCString());
    }
}

// Null equals neither true nor false. Others compare after ToInt, so the text "2" equals true and
// the Double 0.5 equals false.
bool Value::EqualsBool(bool flag) const
{
    if (m_type == Null)
        return false;
    return (ToInt() != 0) == flag;
}

// Numbers and flags are never empty, not even 0 or false.
bool Value::IsEmpty() const
{
    switch (m_type) {
    case Null:
        return true;
    case Text:
        return m_text.isEmpty();
    case DateTime:
        return m_dateTime.isNull();
    case Date:
        return !m_date.isValid();
    case Time:
        return m_time.isNull();
    case Blob:
        return m_blob.isEmpty();
    default:
        return false;
    }
}

// These three return the stored value for the exact type only: ToDate on a DateTime gives an
// invalid date, not its day.
QDate Value::ToDate() const { return m_type == Date ? m_date : QDate(); }
QDateTime Value::ToDateTime() const { return m_type == DateTime ? m_dateTime : QDateTime(); }
QTime Value::ToTime() const { return m_type == Time ? m_time : QTime(); }

void Value::ToVariant(VARIANT* out) const
{
    // This resets the variant without freeing what it held, so a caller reusing one must clear it
    // first. It also leaves VT_EMPTY for the cases below that write nothing, such as Null.
    VariantInit(out);
    // Writes nothing when a field is invalid or the conversion refuses the date, leaving VT_EMPTY.
    // Whole seconds are passed on; milliseconds are dropped.
    auto setDate = [out](const QDate& date, const QTime& time) {
        double d = 0;
        if (date.isValid() && time.isValid()
            && OleDateFromFields(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), &d)) {
            out->vt = VT_DATE;
            out->date = d;
        }
    };
    if (const IntegerTag* tag = IntegerTagOf(m_type)) {
        out->vt = tag->vt;
        StoreIntegerBytes(&out->llVal, tag->bytes, AsUInt64());
        return;
    }
    switch (m_type) {
    case Null:
        break;
    case Float:
        out->vt = VT_R4;
        out->fltVal = m_scalar.f;
        break;
    case Double:
        out->vt = VT_R8;
        out->dblVal = m_scalar.d;
        break;
    case Bool:
        // 1 for true, as the stored values expect, not VARIANT_TRUE.
        out->vt = VT_BOOL;
        out->boolVal = m_scalar.b ? 1 : 0;
        break;
    case Text: {
        // The new string belongs to the variant, and the caller releases it with VariantClear.
        BSTR b = SysAllocQString(Decode(m_text, m_codePage));
        if (!b)
            throw std::bad_alloc();
        out->vt = VT_BSTR;
        out->bstrVal = b;
        break;
    }
    case DateTime:
        if (m_dateTime.isValid())
            setDate(m_dateTime.date(), m_dateTime.time());
        break;
    case Date:
        setDate(m_date, QTime(0, 0));
        break;
    case Time:
        // A bare time is placed on day zero of OLE dates, so 06:00 is stored as 0.25. Read back
        // from the variant it is a DateTime, not a Time.
        if (m_time.isValid())
            setDate(QDate(1899, 12, 30), m_time);
        break;
    case Decimal:
        // The decimal covers the whole variant, type word included, so vt must be set after the
        // copy.
        std::memcpy(static_cast<void*>(out), &m_decimal, sizeof m_decimal);
        out->vt = VT_DECIMAL;
        break;
    case Currency:
        out->vt = VT_CY;
        out->cyVal = m_currency;
        break;
    case Blob:
        throw HRESULT(E_INVALIDARG);
    default: // the integers, above
        break;
    }
}

// No conversion between types: Int32 1 and Int64 1 are unequal.
bool Value::operator==(const Value& o) const
{
    if (m_type != o.m_type)
        return false;
    switch (m_type) {
    case Null:
        return true;
    case Float:
        return m_scalar.f == o.m_scalar.f;
    case Double:
        return m_scalar.d == o.m_scalar.d;
    case Text:
        // The bytes are compared, not the characters: "é" stored as UTF-8 and as ANSI is unequal.
        // Pages 0 and 1252 do match.
        return m_text == o.m_text && (m_codePage == o.m_codePage || (IsAnsi(m_codePage) && IsAnsi(o.m_codePage)));
    case DateTime:
        return m_dateTime == o.m_dateTime;
    case Date:
        return m_date == o.m_date;
    case Time:
        return m_time == o.m_time;
    case Decimal:
        return DecimalEqual(m_decimal, o.m_decimal);
    case Currency:
        return m_currency.int64 == o.m_currency.int64;
    case Blob:
        return m_blob == o.m_blob;
    default:
        // Integers and Bool; with equal types on both sides, comparing the widened bits is enough.
        return AsUInt64() == o.AsUInt64();
    }
}

const char* Value::TypeName(Type type)
{
    // Indexed by the type's number, so the names must stay in the enum's order with UInt64 last; a
    // new type needs its name here and the bound below moved.
    static const char* const names[] = {"Null", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32",
                                        "Float", "Double", "Bool", "Text", "DateTime", "Date", "Time",
                                        "Decimal", "Currency", "Blob", "Int64", "UInt64"};
    return (type >= 0 && type <= UInt64) ? names[type] : "?";
}

QDebug operator<<(QDebug debug, const Value& value)
{
    // Restores the stream's spacing on return, so nospace does not affect what the caller prints
    // next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "sql::Value(" << Value::TypeName(value.GetType());
    if (value.GetType() == Value::Blob)
        debug << ", " << value.BlobBytes().size() << " bytes";
    else if (value.GetType() == Value::Decimal || value.GetType() == Value::Currency)
        debug << ", " << value.ToNumericText().constData();
    else if (value.GetType() != Value::Null)
        debug << ", " << value.ToQString();
    debug << ')';
    return debug;
}

// Copies what the bound variable holds at the moment of the call, so a later change shows only in
// a new Read. m_type must name the variable's real type, because the pointer is cast on its word
// alone.
Value ValueRef::Read() const
{
    if (!m_ptr)
        return Value();
    if (const IntegerTag* tag = IntegerTagOf(m_type))
        return Value::FromIntegerBits(*tag, LoadIntegerBytes(m_ptr, tag->bytes, tag->isSigned));
    switch (m_type) {
    case Value::Null:
        return Value();
    case Value::Float:
        return Value(*static_cast<float*>(m_ptr));
    case Value::Double:
        return Value(*static_cast<double*>(m_ptr));
    case Value::Bool:
        return Value(*static_cast<bool*>(m_ptr));
    case Value::Text:
        // The code page is also read through a pointer at this moment; without one the bytes count
        // as ANSI.
        return Value::FromText(*static_cast<QByteArray*>(m_ptr), m_codePage ? *m_codePage : Value::AnsiCodePage);
    case Value::DateTime:
        return Value(*static_cast<QDateTime*>(m_ptr));
    case Value::Date:
        return Value(*static_cast<QDate*>(m_ptr));
    case Value::Time:
        return Value(*static_cast<QTime*>(m_ptr));
    case Value::Decimal:
        return Value(*static_cast<DECIMAL*>(m_ptr));
    case Value::Currency:
        return Value(*static_cast<CY*>(m_ptr));
    case Value::Blob:
        return Value(*static_cast<QByteArray*>(m_ptr));
    default: // the integers, above
        break;
    }
    return Value();
}

} // namespace sql
