// sql::Value conversions and the DECIMAL, currency and OLE date helpers under it.
#include "sql/oleconvert.h"
#include "sql/value.h"
#include "tests/sql/valuemakers.h"
#include "tests/sql/valueprint.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstring>
#include <functional>
#include <limits>

using sql::Value;

namespace {

using valuemakers::Cy;
using valuemakers::Dec;

TEST(Value, ReadsAsTheirTypesSay)
{
    struct Case {
        const char* name;
        Value value;
        const char* text;
        qint32 integer;
        double real;
        bool empty;
    } cases[] = {
        {"null", Value(), "", 0, 0, true},
        {"empty text", Value(""), "", 0, 0, true},
        {"null if empty", Value::NullIfEmpty(QString()), "", 0, 0, true},
        {"int32 zero", Value(std::int32_t(0)), "0", 0, 0, false},
        {"uint8", Value(std::uint8_t(200)), "200", 200, 200, false},
        {"int8", Value(std::int8_t(-5)), "-5", -5, -5, false},
        {"double 0.1", Value(0.1), "0.1", 0, 0.1, false},
        {"double exponent", Value(1234567.0), "1.23457e+06", 1234567, 1234567.0, false},
        {"text with digits", Value("42 apples"), "42 apples", 42, 0, false},
        {"text without digits", Value("apples"), "apples", 0, 0, false},
        {"numeric text", Value("2.5"), "2.5", 2, 2.5, false},
        {"bool", Value(true), "1", 1, 1, false},
        {"int64 2^40", Value(1099511627776LL), "1099511627776", 0, 1099511627776.0, false},
        {"date", Value(QDate(2024, 5, 1)), "2024-05-01", 2024, 0, false},
        {"datetime", Value(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30))), "2024-05-01T10:20:30Z", 2024, 0, false},
        {"time", Value(QTime(10, 20, 30)), "10:20:30", 10, 0, false},
        {"null time", Value(QTime()), "", 0, 0, true},
        {"decimal", Value(Dec("-12.50")), "-12.5", -12, -12.5, false},
        {"currency", Value(Cy(125000)), "12.5", 12, 12.5, false},
        {"empty blob", Value(QByteArray()), "", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.ToCStringA(), QByteArray(c.text));
        EXPECT_EQ(c.value.ToInt(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.ToDouble(), c.real);
        EXPECT_EQ(c.value.IsEmpty(), c.empty);
    }
    // A null value equals neither truth value, although ToInt reads it as 0.
    EXPECT_FALSE(Value().EqualsBool(false));
    EXPECT_FALSE(Value().EqualsBool(true));
    // Any number other than zero counts as true, not just 1; the text "0" on the next line counts
    // as false.
    EXPECT_TRUE(Value(std::int32_t(3)).EqualsBool(true));
    EXPECT_TRUE(Value("0").EqualsBool(false));
}

TEST(Value, TextKeepsItsCodePage)
{
    // Byte E9 is é in Windows-1252, and the same letter takes the two bytes C3 A9 in UTF-8.
    const Value ansi = Value::FromText("caf\xe9", Value::AnsiCodePage);
    EXPECT_EQ(ansi.ToQString(), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(ansi.ToCodePage(Value::Utf8CodePage), QByteArray("caf\xc3\xa9"));
    const Value wide(QString::fromUtf8("\xe2\x82\xac \xf0\x9f\x98\x80"));
    EXPECT_EQ(wide.TextCodePage(), Value::Utf8CodePage);
    // The euro sign is byte 80 in Windows-1252, but the emoji has no place there and turns into a
    // question mark. Checking only the start leaves open how many question marks stand for it.
    EXPECT_TRUE(wide.ToCodePage(0).startsWith("\x80 ?"));
    EXPECT_EQ(Value(L"x").TextCodePage(), Value::Utf8CodePage);
    // A null QString is the exception: it carries the ANSI code page, where the QString with text
    // above carries UTF-8.
    EXPECT_EQ(Value(QString()).TextCodePage(), Value::AnsiCodePage);
}

TEST(Value, IntegersReadAsTheirDecimalDigits)
{
    const struct {
        Value value;
        QString text;
    } cases[] = {
        {Value(std::int32_t(0)), QStringLiteral("0")},
        {Value(std::int16_t(-32768)), QStringLiteral("-32768")},
        {Value(std::uint32_t(4000000000u)), QStringLiteral("4000000000")},
        {Value(std::numeric_limits<long long>::max()), QStringLiteral("9223372036854775807")},
        {Value(std::numeric_limits<long long>::min()), QStringLiteral("-9223372036854775808")},
        {Value(std::numeric_limits<unsigned long long>::max()), QStringLiteral("18446744073709551615")},
        {Value(std::uint8_t(7)), QStringLiteral("7")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.ToQString(), c.text);
}

TEST(Value, IntegersOfEveryWidthKeepTheirValueThroughEveryConversion)
{
    // The refs in the table point at these variables, so they must outlive it. Rows can share one,
    // as -128 and 127 share i8, which is why each row stores its number only when its turn comes.
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    const struct {
        const char* text;
        Value value;
        sql::ValueRef ref;
        std::function<void()> setVariable;
        VARTYPE vt;
        // The largest unsigned 64-bit number does not fit a signed one and reads as -1, the same
        // bits.
        qint64 asInt64;
        double real;
        // False for the 64-bit rows: ToVariant writes VT_I8 and VT_UI8, but building a Value from
        // such a variant throws.
        bool readFromVariant;
    } cases[] = {
        {"-128", Value(std::int8_t(-128)), &i8, [&] { i8 = -128; }, VT_I1, -128, -128.0, true},
        {"127", Value(std::int8_t(127)), &i8, [&] { i8 = 127; }, VT_I1, 127, 127.0, true},
        {"255", Value(std::uint8_t(255)), &u8, [&] { u8 = 255; }, VT_UI1, 255, 255.0, true},
        {"-32768", Value(std::int16_t(-32768)), &i16, [&] { i16 = -32768; }, VT_I2, -32768, -32768.0, true},
        {"65535", Value(std::uint16_t(65535)), &u16, [&] { u16 = 65535; }, VT_UI2, 65535, 65535.0, true},
        {"-2147483648", Value(std::numeric_limits<std::int32_t>::min()), &i32,
         [&] { i32 = std::numeric_limits<std::int32_t>::min(); }, VT_I4, -2147483648LL, -2147483648.0, true},
        {"4294967295", Value(std::uint32_t(4294967295u)), &u32, [&] { u32 = 4294967295u; }, VT_UI4, 4294967295LL,
         4294967295.0, true},
        {"-9223372036854775808", Value(std::numeric_limits<long long>::min()), &i64,
         [&] { i64 = std::numeric_limits<std::int64_t>::min(); }, VT_I8, std::numeric_limits<qint64>::min(),
         -9223372036854775808.0, false},
        {"18446744073709551615", Value(std::numeric_limits<unsigned long long>::max()), &u64,
         [&] { u64 = std::numeric_limits<std::uint64_t>::max(); }, VT_UI8, -1, 18446744073709551615.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.ToCStringA(), QByteArray(c.text));
        EXPECT_EQ(c.value.ToQString(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.value.AsInt64(), c.asInt64);
        EXPECT_EQ(c.value.ToInt64(), c.asInt64);
        // ToInt keeps the low 32 bits, so 4294967295 gives -1 and the smallest 64-bit number gives
        // 0.
        EXPECT_EQ(c.value.ToInt(), qint32(c.asInt64));
        EXPECT_EQ(c.value.ToDouble(), c.real);
        // The ref was made before the variable got its number, so a match proves that Read looks
        // at the variable now and kept no earlier copy.
        c.setVariable();
        EXPECT_EQ(c.ref.Read(), c.value);
        EXPECT_EQ(c.ref.GetType(), c.value.GetType());
        VARIANT out;
        c.value.ToVariant(&out);
        EXPECT_EQ(out.vt, c.vt);
        VARIANT asText;
        // VariantChangeType clears its destination before writing, so asText has to start as a
        // valid empty variant.
        VariantInit(&asText);
        ASSERT_EQ(VariantChangeType(&asText, &out, 0, VT_BSTR), S_OK);
        EXPECT_EQ(BstrToQString(asText.bstrVal), QString::fromLatin1(c.text));
        // Frees the string that the conversion allocated; out holds a plain integer and owns
        // nothing.
        VariantClear(&asText);
        if (c.readFromVariant) {
            EXPECT_EQ(Value(out), c.value);
        } else {
            // The braces matter: as a statement, Value(out) with parentheses would declare a new
            // variable named out instead of converting the variant.
            EXPECT_THROW(Value{out}, HRESULT);
        }
    }
}

TEST(Value, NumbersReadTheSameUnderACommaLocale)
{
    // The default locale is shared by the whole process, so it is put back at the end. The checks
    // between are EXPECTs, which carry on after a failure; a failed ASSERT would return early and
    // leave later tests under German rules.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Currency counts ten-thousandths, so 125000 is 12.5. ToNumericText keeps the point whatever
    // the locale, and on the next line a DECIMAL also keeps its trailing zero.
    EXPECT_EQ(Value(Cy(125000)).ToNumericText(), QByteArray("12.5"));
    EXPECT_EQ(Value(Dec("12.50")).ToNumericText(), QByteArray("12.50"));
    EXPECT_EQ(Value(Cy(125000)).ToCStringA(), QByteArray("12,5")); // shown in the user's form
    EXPECT_DOUBLE_EQ(Value("12,5").ToDouble(), 12.5);
    // The point is the German group separator, yet this text still reads as twelve and a half,
    // just as the comma form does.
    EXPECT_DOUBLE_EQ(Value("12.5").ToDouble(), 12.5);
    // A double keeps its point even in ToCStringA, unlike the currency value above.
    EXPECT_EQ(Value(0.5).ToCStringA(), QByteArray("0.5"));
    QLocale::setDefault(previous);
}

TEST(Value, VariantsRoundTrip)
{
    struct Case {
        const char* name;
        VARIANT in;
        Value::Type type;
    };
    auto variant = [](VARTYPE vt, auto set) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        set(v);
        return v;
    };
    // A DECIMAL lies over the start of the VARIANT, and its reserved first word shares its place
    // with vt. The copy therefore overwrites the tag, and vt must be set after it. The number is
    // -(2^96 - 1), the largest magnitude a DECIMAL holds.
    VARIANT decimal;
    VariantInit(&decimal);
    const DECIMAL d = Dec("-79228162514264337593543950335");
    std::memcpy(static_cast<void*>(&decimal), &d, sizeof d);
    decimal.vt = VT_DECIMAL;
    Case cases[] = {
        {"bool -1", variant(VT_BOOL, [](VARIANT& v) { v.boolVal = -1; }), Value::Bool},
        {"r8", variant(VT_R8, [](VARIANT& v) { v.dblVal = 2.25; }), Value::Double},
        {"cy", variant(VT_CY, [](VARIANT& v) { v.cyVal.int64 = -123456; }), Value::Currency},
        {"date", variant(VT_DATE, [](VARIANT& v) { v.date = 45413.4305555556; }), Value::DateTime},
        {"ui1", variant(VT_UI1, [](VARIANT& v) { v.bVal = 250; }), Value::UInt8},
        {"decimal", decimal, Value::Decimal},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value v(c.in);
        EXPECT_EQ(v.GetType(), c.type);
        VARIANT out;
        v.ToVariant(&out);
        EXPECT_EQ(out.vt, c.in.vt);
        EXPECT_EQ(Value(out), v);
        VariantClear(&out);
    }
    // Value(true) goes out as 1, not as the -1 of VARIANT_TRUE. The bool row above comes in as -1
    // and still equals its own round trip.
    VARIANT b;
    Value(true).ToVariant(&b);
    EXPECT_EQ(b.boolVal, 1);
    // Index 3 is the date row, so reordering the table breaks this check. The fraction .4305555556
    // of 86400 seconds is a hair over 37200, which must come out as exactly 10:20:00.
    const Value when(cases[3].in);
    EXPECT_EQ(when.ToDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 0), Qt::UTC));

    VARIANT i8;
    VariantInit(&i8);
    i8.vt = VT_I8;
    EXPECT_THROW(Value{i8}, HRESULT);
    VARIANT blob;
    EXPECT_THROW(Value(QByteArray("x")).ToVariant(&blob), HRESULT);
}

TEST(Decimal, TextIsExactAndBounded)
{
    // The limits are 96 bits of digits and 28 decimals. 2^96 - 1 passes and the next integer is
    // refused, while a 29th decimal is rounded away, so ...6789 ends as ...679. Exponents are
    // written out, minus zero loses its sign and a decimal comma is refused.
    struct Case {
        const char* in;
        const char* out; // null: refused
    } cases[] = {
        {"12.50", "12.50"},
        {"-0.0001", "-0.0001"},
        {"+7", "7"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950336", nullptr},
        {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
        {"-0", "0"},
        {"12,50", nullptr},
        {"", nullptr},
        {"1.2.3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        DECIMAL d;
        const bool ok = sql::DecimalFromText(c.in, &d);
        EXPECT_EQ(ok, c.out != nullptr);
        if (ok && c.out) {
            EXPECT_EQ(sql::DecimalToText(d), QByteArray(c.out));
        }
    }
    qint32 n = 0;
    // Halves go to the even neighbour: 2.5 gives 2 and -3.5 gives -4. The value 2147483648 is one
    // past the 32-bit range and is refused.
    EXPECT_TRUE(sql::DecimalToInt32(Dec("2.5"), &n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(sql::DecimalToInt32(Dec("-3.5"), &n));
    EXPECT_EQ(n, -4);
    EXPECT_FALSE(sql::DecimalToInt32(Dec("2147483648"), &n));
    CY c;
    // In ten-thousandths this is -123456.5, a tie that again goes to the even neighbour, -123456.
    EXPECT_TRUE(sql::CurrencyFromText("-12.34565", &c));
    EXPECT_EQ(c.int64, -123456);
    EXPECT_EQ(sql::CurrencyToText(c), QByteArray("-12.3456"));
    // The amount is 2^32, too large for ToInt, which gives the smallest 32-bit integer. Keeping
    // the low bits, as the integer types do, would give 0.
    EXPECT_EQ(Value(Cy(qint64(0x80000000u) * 10000 * 2)).ToInt(), qint32(0x80000000u));
}

TEST(OleDate, FieldsRoundTripBothSidesOfTheEpoch)
{
    // Day 0 is 30 December 1899. Before it the whole part counts days backwards while the fraction
    // still runs forward from midnight, so -1.25 is 29 December at 06:00, where plain arithmetic
    // would give 28 December at 18:00.
    struct Case {
        int y, mo, d, h, mi, s;
        double date;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 29, 6, 0, 0, -1.25},
        {1900, 1, 1, 12, 0, 0, 2.5},
        {2024, 5, 1, 0, 0, 0, 45413.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        double date = 0;
        ASSERT_TRUE(sql::OleDateFromFields(c.y, c.mo, c.d, c.h, c.mi, c.s, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
        int f[6];
        ASSERT_TRUE(sql::OleDateToFields(c.date, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]));
        EXPECT_EQ(QDateTime(QDate(f[0], f[1], f[2]), QTime(f[3], f[4], f[5])),
                  QDateTime(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s)));
    }
    double date;
    // Year 99 is refused, not read as 1999, and 29 February is refused in 2023, which is no leap
    // year.
    EXPECT_FALSE(sql::OleDateFromFields(99, 1, 1, 0, 0, 0, &date));
    EXPECT_FALSE(sql::OleDateFromFields(2023, 2, 29, 0, 0, 0, &date));
}

} // namespace
