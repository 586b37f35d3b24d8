// VARIANT ownership (clear, deep copy) and VariantChangeType conversions.
#include "platform/com/variant.h"

#include "platform/com/unknown.h"

#include "tests/platform/com/comprobe.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

using comprobe::Probe;
using comprobe::RefCount;

// Builders for the source values of the conversion table.
VARIANT Make(VARTYPE vt)
{
    VARIANT v;
    // Gives the variant a valid empty state before the type is set. The caller fills in the
    // matching union member; types such as VT_EMPTY and VT_NULL need none.
    VariantInit(&v);
    v.vt = vt;
    return v;
}
// The builders return a plain VARIANT, which has no destructor. For the numeric types there is
// nothing to free.
VARIANT I1(signed char x) { VARIANT v = Make(VT_I1); v.cVal = x; return v; }
VARIANT I2(SHORT x) { VARIANT v = Make(VT_I2); v.iVal = x; return v; }
VARIANT I4(LONG x) { VARIANT v = Make(VT_I4); v.lVal = x; return v; }
VARIANT I8(LONGLONG x) { VARIANT v = Make(VT_I8); v.llVal = x; return v; }
VARIANT UI1(BYTE x) { VARIANT v = Make(VT_UI1); v.bVal = x; return v; }
VARIANT UI2(USHORT x) { VARIANT v = Make(VT_UI2); v.uiVal = x; return v; }
VARIANT Int(INT x) { VARIANT v = Make(VT_INT); v.intVal = x; return v; }
VARIANT UInt(UINT x) { VARIANT v = Make(VT_UINT); v.uintVal = x; return v; }
VARIANT UI4(ULONG x) { VARIANT v = Make(VT_UI4); v.ulVal = x; return v; }
VARIANT UI8(ULONGLONG x) { VARIANT v = Make(VT_UI8); v.ullVal = x; return v; }
VARIANT R4(float x) { VARIANT v = Make(VT_R4); v.fltVal = x; return v; }
VARIANT R8(double x) { VARIANT v = Make(VT_R8); v.dblVal = x; return v; }
// Takes the raw scaled integer, not the amount: Cy(25000) is 2.5.
VARIANT Cy(LONGLONG x) { VARIANT v = Make(VT_CY); v.cyVal.int64 = x; return v; }
// Takes days, with the time of day as the fraction: Dt(0.5) is noon on day zero.
VARIANT Dt(double x) { VARIANT v = Make(VT_DATE); v.date = x; return v; }
// VARIANT_TRUE is -1 in 16 bits, not 1, which is why the table expects -1 or all bits set from a
// true value.
VARIANT Bool(bool x) { VARIANT v = Make(VT_BOOL); v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; return v; }
VARIANT Err(SCODE x) { VARIANT v = Make(VT_ERROR); v.scode = x; return v; }
// Builds a BSTR variant that the case table owns for the test's life.
VARIANT Str(const char16_t* x) { VARIANT v = Make(VT_BSTR); v.bstrVal = SysAllocString(x); return v; }

// The result of a conversion as text, to compare against the table: numbers in C form.
std::string Show(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_NULL: return "null";
    case VT_I1: return std::to_string(int(v.cVal));
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_INT: return std::to_string(v.intVal);
    case VT_I8: return std::to_string(v.llVal);
    case VT_UI1: return std::to_string(int(v.bVal));
    case VT_UI2: return std::to_string(v.uiVal);
    case VT_UI4: return std::to_string(v.ulVal);
    case VT_UINT: return std::to_string(v.uintVal);
    case VT_UI8: return std::to_string(v.ullVal);
    // Nine significant digits tell any two floats apart, so 0.1f shows as 0.100000001 and would
    // not pass for the double 0.1.
    case VT_R4: return QString::number(double(v.fltVal), 'g', 9).toStdString();
    // Fifteen digits hide the last bits of binary noise, so a currency of 12345 turned into a
    // double reads 1.2345.
    case VT_R8: return QString::number(v.dblVal, 'g', 15).toStdString();
    case VT_DATE: return "date " + QString::number(v.date, 'g', 15).toStdString();
    // Shows the scaled integer, so a wrong fourth decimal can't hide behind formatting.
    case VT_CY: return "cy " + std::to_string(v.cyVal.int64);
    // Shows the stored number rather than true or false, so a result of 1 in place of -1 fails.
    case VT_BOOL: return "bool " + std::to_string(v.boolVal);
    // SCODE is signed, so E_FAIL (0x80004005) reads -2147467259.
    case VT_ERROR: return "error " + std::to_string(v.scode);
    // A null BSTR and an empty one are kept apart. The "empty to text" row expects a pair of
    // quotes, so a null result would fail it.
    case VT_BSTR: return v.bstrVal ? "\"" + BstrToQString(v.bstrVal).toStdString() + "\"" : "null bstr";
    // Other types show their number, so an unexpected result type gives a readable mismatch.
    default: return "vt " + std::to_string(v.vt);
    }
}

// One row of the table: a source value, the type and flags to convert with, and either the text of
// the result or the failure code.
struct Conversion {
    const char* name;
    // Owned by the row. The loop clears it after use, so a row serves for one run.
    VARIANT source;
    // May also be a type that can't be a target. An array, a reference or VT_UNKNOWN is refused
    // with DISP_E_TYPEMISMATCH, but 0x7F, which is no type at all, with DISP_E_BADVARTYPE.
    VARTYPE to;
    USHORT flags;
    // Overflow means the source could be read as a number but lies outside the target's range, as
    // with the text 99999999999 to I4. A type mismatch means there was no value to convert, as
    // with the text abc.
    HRESULT hr;
    // Empty in rows that fail, where it is not compared.
    const char* expected; // Show() of the result when hr is S_OK
};

// Runs each row through VariantChangeType into a fresh target and compares the code, then the
// value. With no locale flag, the expected texts are fixed: a point for decimals, month/day/year
// and a 12-hour clock.
TEST(VariantChangeType, ConversionTable)
{
    // With this flag a bool becomes the text True or False; without it, -1 or 0.
    constexpr USHORT A = VARIANT_ALPHABOOL;
    // Fractions are rounded before the range check, with ties going to the even number. So 32767.5
    // becomes 32768 and overflows I2, while -32768.5 becomes -32768 and fits. Currency follows the
    // same rule: 25000 is a tie and gives 2, 25001 is just past it and gives 3. Bool is the
    // exception to the range check: true fills an unsigned target with ones (255 in UI1), though
    // an I4 of -1 overflows there. In a negative date the fraction still counts forward from
    // midnight: -1.25 is 6 AM on the day before day zero.
    Conversion cases[] = {
        // integers and their ranges
        {"I4 to I2", I4(123), VT_I2, 0, S_OK, "123"},
        {"I4 to I2 overflow", I4(40000), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {"I2 to I1 overflow", I2(200), VT_I1, 0, DISP_E_OVERFLOW, ""},
        {"I1 to I2 keeps sign", I1(-128), VT_I2, 0, S_OK, "-128"},
        {"I4 to UI1", I4(255), VT_UI1, 0, S_OK, "255"},
        {"I4 negative to UI1", I4(-1), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {"UI4 max to I4", UI4(0xFFFFFFFFu), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"UI4 max to I8", UI4(0xFFFFFFFFu), VT_I8, 0, S_OK, "4294967295"},
        {"UI8 max to I8", UI8(~0ull), VT_I8, 0, DISP_E_OVERFLOW, ""},
        {"I8 negative to UI8", I8(-1), VT_UI8, 0, DISP_E_OVERFLOW, ""},
        {"I8 to INT", I8(-5), VT_INT, 0, S_OK, "-5"},
        {"I4 to UINT", I4(7), VT_UINT, 0, S_OK, "7"},
        {"I4 to UI2", I4(65535), VT_UI2, 0, S_OK, "65535"},
        // every integer source type and every target's edges
        {"I1 -1 to text", I1(-1), VT_BSTR, 0, S_OK, "\"-1\""},
        {"UI1 max to I2", UI1(255), VT_I2, 0, S_OK, "255"},
        {"UI1 max to I1 overflow", UI1(255), VT_I1, 0, DISP_E_OVERFLOW, ""},
        {"UI2 max to I4", UI2(65535), VT_I4, 0, S_OK, "65535"},
        {"UI2 max to I2 overflow", UI2(65535), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {"INT min to I8", Int(std::numeric_limits<INT>::min()), VT_I8, 0, S_OK, "-2147483648"},
        {"INT min to UINT overflow", Int(std::numeric_limits<INT>::min()), VT_UINT, 0, DISP_E_OVERFLOW, ""},
        {"UINT max to text", UInt(0xFFFFFFFFu), VT_BSTR, 0, S_OK, "\"4294967295\""},
        {"UINT max to INT overflow", UInt(0xFFFFFFFFu), VT_INT, 0, DISP_E_OVERFLOW, ""},
        {"I8 -128 to I1", I8(-128), VT_I1, 0, S_OK, "-128"},
        {"I8 -129 to I1 overflow", I8(-129), VT_I1, 0, DISP_E_OVERFLOW, ""},
        {"I8 127 to I1", I8(127), VT_I1, 0, S_OK, "127"},
        {"I8 128 to I1 overflow", I8(128), VT_I1, 0, DISP_E_OVERFLOW, ""},
        {"I8 -32768 to I2", I8(-32768), VT_I2, 0, S_OK, "-32768"},
        {"I8 -32769 to I2 overflow", I8(-32769), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {"I8 I4 min to I4", I8(-2147483648LL), VT_I4, 0, S_OK, "-2147483648"},
        {"I8 below I4 to I4 overflow", I8(-2147483649LL), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"I8 I4 max to INT", I8(2147483647LL), VT_INT, 0, S_OK, "2147483647"},
        {"I8 past INT overflow", I8(2147483648LL), VT_INT, 0, DISP_E_OVERFLOW, ""},
        {"I8 256 to UI1 overflow", I8(256), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {"I8 65536 to UI2 overflow", I8(65536), VT_UI2, 0, DISP_E_OVERFLOW, ""},
        {"I8 UI4 max to UI4", I8(4294967295LL), VT_UI4, 0, S_OK, "4294967295"},
        {"I8 past UI4 overflow", I8(4294967296LL), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {"I8 past UINT overflow", I8(4294967296LL), VT_UINT, 0, DISP_E_OVERFLOW, ""},
        {"I8 min to I8", I8(std::numeric_limits<LONGLONG>::min()), VT_I8, 0, S_OK, "-9223372036854775808"},
        {"UI8 I8 max to I8", UI8(9223372036854775807ull), VT_I8, 0, S_OK, "9223372036854775807"},
        {"UI8 past I8 overflow", UI8(9223372036854775808ull), VT_I8, 0, DISP_E_OVERFLOW, ""},
        {"R8 UI4 max and a bit to UI4", R8(4294967295.4), VT_UI4, 0, S_OK, "4294967295"},
        {"R8 rounding past UI4", R8(4294967295.5), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {"R8 -0.4 to UI1", R8(-0.4), VT_UI1, 0, S_OK, "0"},
        {"R8 -128.5 to I1", R8(-128.5), VT_I1, 0, S_OK, "-128"},
        {"R8 -129 to I1 overflow", R8(-129), VT_I1, 0, DISP_E_OVERFLOW, ""},
        {"R8 2^64 to UI8 overflow", R8(18446744073709551616.0), VT_UI8, 0, DISP_E_OVERFLOW, ""},
        {"R8 2^63 to UI8", R8(9223372036854775808.0), VT_UI8, 0, S_OK, "9223372036854775808"},
        {"bool true to I1", Bool(true), VT_I1, 0, S_OK, "-1"},
        {"bool true to I8", Bool(true), VT_I8, 0, S_OK, "-1"},
        {"bool true to UI2", Bool(true), VT_UI2, 0, S_OK, "65535"},
        {"bool true to UI4", Bool(true), VT_UI4, 0, S_OK, "4294967295"},
        {"bool true to UINT", Bool(true), VT_UINT, 0, S_OK, "4294967295"},
        {"bool true to UI8", Bool(true), VT_UI8, 0, S_OK, "18446744073709551615"},
        {"bool false to INT", Bool(false), VT_INT, 0, S_OK, "0"},
        // doubles to integers: ties to even
        {"R8 2.5 to I4", R8(2.5), VT_I4, 0, S_OK, "2"},
        {"R8 3.5 to I4", R8(3.5), VT_I4, 0, S_OK, "4"},
        {"R8 -2.5 to I4", R8(-2.5), VT_I4, 0, S_OK, "-2"},
        {"R8 2.4999 to I4", R8(2.4999), VT_I4, 0, S_OK, "2"},
        {"R8 -0.6 to I4", R8(-0.6), VT_I4, 0, S_OK, "-1"},
        {"R8 32767.5 rounds past I2", R8(32767.5), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {"R8 -32768.5 rounds into I2", R8(-32768.5), VT_I2, 0, S_OK, "-32768"},
        {"R8 1e10 to I4", R8(1e10), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"R8 2^63 to I8", R8(9223372036854775808.0), VT_I8, 0, DISP_E_OVERFLOW, ""},
        {"R8 NaN to I4", R8(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"R4 to R8", R4(0.5f), VT_R8, 0, S_OK, "0.5"},
        {"R8 to R4 overflow", R8(3.5e39), VT_R4, 0, DISP_E_OVERFLOW, ""},
        // bool: true is -1
        {"bool true to I4", Bool(true), VT_I4, 0, S_OK, "-1"},
        {"bool true to UI1", Bool(true), VT_UI1, 0, S_OK, "255"},
        {"bool false to R8", Bool(false), VT_R8, 0, S_OK, "0"},
        {"I4 5 to bool", I4(5), VT_BOOL, 0, S_OK, "bool -1"},
        {"I4 0 to bool", I4(0), VT_BOOL, 0, S_OK, "bool 0"},
        {"R8 0.1 to bool", R8(0.1), VT_BOOL, 0, S_OK, "bool -1"},
        {"bool to text", Bool(true), VT_BSTR, 0, S_OK, "\"-1\""},
        {"bool false to text", Bool(false), VT_BSTR, 0, S_OK, "\"0\""},
        {"bool to alpha text", Bool(true), VT_BSTR, A, S_OK, "\"True\""},
        {"bool false to alpha text", Bool(false), VT_BSTR, A, S_OK, "\"False\""},
        {"text True to bool", Str(u"True"), VT_BOOL, 0, S_OK, "bool -1"},
        {"text false to bool", Str(u"false"), VT_BOOL, 0, S_OK, "bool 0"},
        {"text number to bool", Str(u"2"), VT_BOOL, 0, S_OK, "bool -1"},
        {"text word to bool", Str(u"maybe"), VT_BOOL, 0, DISP_E_TYPEMISMATCH, ""},
        // currency: scaled by 10,000
        {"R8 to CY", R8(1.23456), VT_CY, 0, S_OK, "cy 12346"},
        {"I4 to CY", I4(-3), VT_CY, 0, S_OK, "cy -30000"},
        {"I8 past CY", I8(1000000000000000), VT_CY, 0, DISP_E_OVERFLOW, ""},
        {"R8 past CY", R8(1e15), VT_CY, 0, DISP_E_OVERFLOW, ""},
        {"CY to R8", Cy(12345), VT_R8, 0, S_OK, "1.2345"},
        {"CY 2.5 to I4", Cy(25000), VT_I4, 0, S_OK, "2"},
        {"CY 3.5 to I4", Cy(35000), VT_I4, 0, S_OK, "4"},
        {"CY -2.5 to I4", Cy(-25000), VT_I4, 0, S_OK, "-2"},
        {"CY 2.5001 to I4", Cy(25001), VT_I4, 0, S_OK, "3"},
        {"CY to text", Cy(15000), VT_BSTR, 0, S_OK, "\"1.5\""},
        {"CY fraction to text", Cy(-12345), VT_BSTR, 0, S_OK, "\"-1.2345\""},
        {"CY whole to text", Cy(-10000), VT_BSTR, 0, S_OK, "\"-1\""},
        {"text to CY", Str(u"12.5"), VT_CY, 0, S_OK, "cy 125000"},
        {"bool to CY", Bool(true), VT_CY, 0, S_OK, "cy -10000"},
        // numbers to text and back
        {"I4 to text", I4(-7), VT_BSTR, 0, S_OK, "\"-7\""},
        {"UI8 to text", UI8(~0ull), VT_BSTR, 0, S_OK, "\"18446744073709551615\""},
        {"R8 1.5 to text", R8(1.5), VT_BSTR, 0, S_OK, "\"1.5\""},
        {"R8 0.1 to text", R8(0.1), VT_BSTR, 0, S_OK, "\"0.1\""},
        {"R8 large to text", R8(1e20), VT_BSTR, 0, S_OK, "\"1E+20\""},
        {"R8 small to text", R8(0.00001), VT_BSTR, 0, S_OK, "\"1E-05\""},
        {"R8 15 digits to text", R8(123456789012345.0), VT_BSTR, 0, S_OK, "\"123456789012345\""},
        {"R8 1/3 to text", R8(1.0 / 3), VT_BSTR, 0, S_OK, "\"0.333333333333333\""},
        {"R4 0.1 to text", R4(0.1f), VT_BSTR, 0, S_OK, "\"0.1\""},
        {"text to I4", Str(u"42"), VT_I4, 0, S_OK, "42"},
        {"text with spaces to I4", Str(u"  42 "), VT_I4, 0, S_OK, "42"},
        {"text exponent to I4", Str(u"1e3"), VT_I4, 0, S_OK, "1000"},
        {"text tie to I4", Str(u"2.5"), VT_I4, 0, S_OK, "2"},
        {"text past I4", Str(u"99999999999"), VT_I4, 0, DISP_E_OVERFLOW, ""},
        {"text to UI8 max", Str(u"18446744073709551615"), VT_UI8, 0, S_OK, "18446744073709551615"},
        {"text to I8 min", Str(u"-9223372036854775808"), VT_I8, 0, S_OK, "-9223372036854775808"},
        {"text to R8", Str(u"3.25"), VT_R8, 0, S_OK, "3.25"},
        {"text word to I4", Str(u"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"empty text to I4", Str(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        // dates: days since 1899-12-30
        {"I4 to date", I4(2), VT_DATE, 0, S_OK, "date 2"},
        {"R8 past dates", R8(3e6), VT_DATE, 0, DISP_E_OVERFLOW, ""},
        {"date to R8", Dt(45000.75), VT_R8, 0, S_OK, "45000.75"},
        {"date tie to I4", Dt(2.5), VT_I4, 0, S_OK, "2"},
        {"date with time to text", Dt(45000.75), VT_BSTR, 0, S_OK, "\"3/15/2023 6:00:00 PM\""},
        {"date only to text", Dt(36526), VT_BSTR, 0, S_OK, "\"1/1/2000\""},
        {"day one to text", Dt(1), VT_BSTR, 0, S_OK, "\"12/31/1899\""},
        {"zero date to text", Dt(0), VT_BSTR, 0, S_OK, "\"12:00:00 AM\""},
        {"noon to text", Dt(0.5), VT_BSTR, 0, S_OK, "\"12:00:00 PM\""},
        {"negative date to text", Dt(-1.25), VT_BSTR, 0, S_OK, "\"12/29/1899 6:00:00 AM\""},
        {"morning to text", Dt(36526 + 9.0 / 24 + 5.0 / 1440 + 7.0 / 86400), VT_BSTR, 0, S_OK, "\"1/1/2000 9:05:07 AM\""},
        {"invalid date to text", Dt(3e6), VT_BSTR, 0, E_INVALIDARG, ""},
        {"text to date", Str(u"1/1/2000"), VT_DATE, 0, S_OK, "date 36526"},
        {"text with time to date", Str(u"3/15/2023 6:00:00 PM"), VT_DATE, 0, S_OK, "date 45000.75"},
        {"ISO text to date", Str(u"2023-03-15"), VT_DATE, 0, S_OK, "date 45000"},
        {"time text to date", Str(u"18:00"), VT_DATE, 0, S_OK, "date 0.75"},
        {"text before 1899 to date", Str(u"12/29/1899 6:00:00 AM"), VT_DATE, 0, S_OK, "date -1.25"},
        {"word to date", Str(u"not a date"), VT_DATE, 0, DISP_E_TYPEMISMATCH, ""},
        // empty, null and error
        {"empty to I4", Make(VT_EMPTY), VT_I4, 0, S_OK, "0"},
        {"empty to text", Make(VT_EMPTY), VT_BSTR, 0, S_OK, "\"\""},
        {"empty to bool", Make(VT_EMPTY), VT_BOOL, 0, S_OK, "bool 0"},
        {"empty to null", Make(VT_EMPTY), VT_NULL, 0, S_OK, "null"},
        {"I4 to empty", I4(3), VT_EMPTY, 0, S_OK, "empty"},
        {"null to I4", Make(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"null to text", Make(VT_NULL), VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to null", I4(3), VT_NULL, 0, DISP_E_TYPEMISMATCH, ""},
        {"error to I4", Err(E_FAIL), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"error to text", Err(E_FAIL), VT_BSTR, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to error", I4(-2147467259), VT_ERROR, 0, S_OK, "error -2147467259"},
        {"R8 to error", R8(1), VT_ERROR, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to an array", I4(1), VT_ARRAY | VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to a reference", I4(1), VT_BYREF | VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to unknown", I4(1), VT_UNKNOWN, 0, DISP_E_TYPEMISMATCH, ""},
        {"I4 to a bad type", I4(1), 0x7F, 0, DISP_E_BADVARTYPE, ""},
    };
    // Taken by non-const reference because the row's source is cleared at the end of the pass.
    for (Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT out;
        // The target must be a valid variant before the call, as the conversion replaces whatever
        // it holds. Starting empty also gives the failure check below a known state.
        VariantInit(&out);
        // The flags come before the target type. Both are integers, so swapping them would still
        // compile.
        const HRESULT hr = VariantChangeType(&out, &c.source, c.flags, c.to);
        EXPECT_EQ(hr, c.hr) << std::hex << hr;
        // Both codes must be successes. Otherwise a conversion that wrongly succeeds would also be
        // compared with the empty text of a failing row and report twice.
        if (SUCCEEDED(hr) && SUCCEEDED(c.hr)) {
            EXPECT_EQ(Show(out), c.expected);
        }
        if (FAILED(hr)) {
            EXPECT_EQ(out.vt, VT_EMPTY) << "a failed conversion leaves the target alone";
        }
        // Frees the text that a conversion to VT_BSTR allocated. After a failure the target is
        // still empty and this does nothing.
        VariantClear(&out);
        // Frees the string of a row built with Str. EXPECT checks don't leave the loop, so a
        // mismatch still gets here.
        VariantClear(&c.source);
    }
}

// Source and target are the same variant, so the conversion has to finish reading the old value
// before it frees it.
TEST(VariantChangeType, InPlace)
{
    Variant v(QStringLiteral("12"));
    // The string "12" is replaced by the number. The type and the union member must change
    // together, or the later clear would treat a number as a BSTR.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 12);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToQString(v.bstrVal), QStringLiteral("12"));
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK) << "the same type is left as it is";
    EXPECT_EQ(BstrToQString(v.bstrVal), QStringLiteral("12"));
    // A failure leaves the value in place.
    Variant word(QStringLiteral("twelve"));
    // The failure has to be known before the target is touched; clearing first would lose the
    // word.
    EXPECT_EQ(VariantChangeType(&word, &word, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(word.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(word.bstrVal), QStringLiteral("twelve"));
}

// A VT_BYREF variant holds the address of a value that lives elsewhere. The conversion reads
// through that address and gives a result that stands on its own.
TEST(VariantChangeType, FollowsReferences)
{
    LONG number = 41;
    VARIANT ref;
    VariantInit(&ref);
    // The flag is combined with the type of the value pointed to, and plVal is the matching
    // pointer member. number has to outlive each use of ref.
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &number;
    Variant out;
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("41"));
    // out still holds the text "41", which this call replaces. Source and target types match
    // except for the reference, and the result is a plain VT_I4.
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 41);

    BSTR text = SysAllocString(u"7");
    VARIANT textRef;
    VariantInit(&textRef);
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &text;
    ASSERT_EQ(VariantChangeType(&out, &textRef, 0, VT_BSTR), S_OK);
    // If both shared one string, it would be freed twice: by SysFreeString below and again when
    // out goes away.
    EXPECT_NE(out.bstrVal, text) << "the referenced text is copied";
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("7"));
    // textRef only points to the string, so the test frees it.
    SysFreeString(text);
}

// The values are chosen so that a wrong width or sign shows. Each unsigned one is above the
// maximum of the signed type of its size: 250 read as a signed char would be -6, and 60000 read as
// a SHORT would be -5536.
TEST(VariantChangeType, ReferencesOfEveryWidthReadTheirValue)
{
    signed char i1 = -5;
    BYTE ui1 = 250;
    SHORT i2 = -30000;
    USHORT ui2 = 60000;
    LONG i4 = -2000000000;
    ULONG ui4 = 4000000000u;
    INT i = -7;
    // One more than ui4, so the UINT and ULONG rows can't pass with each other's value.
    UINT ui = 4000000001u;
    LONGLONG i8 = -9000000000000000000LL;
    ULONGLONG ui8 = 18000000000000000000ull;
    float r4 = 0.25f;
    double r8 = -1.5;
    CY cy;
    // 2.5 in units of a ten-thousandth.
    cy.int64 = 25000;
    DATE date = 36526;
    VARIANT_BOOL flag = VARIANT_TRUE;
    SCODE scode = E_FAIL;
    const struct {
        VARTYPE vt;
        // Untyped, so one column can hold the address of each variable above. vt has to name the
        // real type behind it.
        void* at;
        const char* same;  // Show() of the value read as its own type
        const char* text;  // and as text (empty where the type has none)
    } cases[] = {
        {VT_I1, &i1, "-5", "-5"},
        {VT_UI1, &ui1, "250", "250"},
        {VT_I2, &i2, "-30000", "-30000"},
        {VT_UI2, &ui2, "60000", "60000"},
        {VT_I4, &i4, "-2000000000", "-2000000000"},
        {VT_UI4, &ui4, "4000000000", "4000000000"},
        {VT_INT, &i, "-7", "-7"},
        {VT_UINT, &ui, "4000000001", "4000000001"},
        {VT_I8, &i8, "-9000000000000000000", "-9000000000000000000"},
        {VT_UI8, &ui8, "18000000000000000000", "18000000000000000000"},
        {VT_R4, &r4, "0.25", "0.25"},
        {VT_R8, &r8, "-1.5", "-1.5"},
        {VT_CY, &cy, "cy 25000", "2.5"},
        {VT_DATE, &date, "date 36526", "1/1/2000"},
        {VT_BOOL, &flag, "bool -1", "-1"},
        {VT_ERROR, &scode, "error -2147467259", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.same);
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = VT_BYREF | c.vt;
        // byref is the untyped pointer of the union, in the same place as plVal, pbstrVal and the
        // other pointer members.
        ref.byref = c.at;
        Variant out;
        // Asking for the value's own type must still follow the reference. If ref were merely
        // copied, Show would print its type number.
        ASSERT_EQ(VariantChangeType(&out, &ref, 0, c.vt), S_OK);
        EXPECT_EQ(Show(out), c.same);
        const HRESULT hr = VariantChangeType(&out, &ref, 0, VT_BSTR);
        // An empty text column marks a type without a text form, here VT_ERROR, and the conversion
        // must then be refused.
        if (*c.text) {
            ASSERT_EQ(hr, S_OK);
            EXPECT_EQ(Show(out), "\"" + std::string(c.text) + "\"");
        } else {
            EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
        }
    }
}

TEST(VariantChangeType, UserLocaleUsesTheSystemLocale)
{
    // The expected texts come from this locale, not from literals, so the test also holds on a
    // machine that writes 1,5.
    const QLocale locale = QLocale::system();
    Variant number(1.5);
    Variant out;
    ASSERT_EQ(VariantChangeType(&out, &number, VARIANT_USERLOCALE, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("1") + locale.decimalPoint() + QStringLiteral("5"));
    // Reads the text back in place with the same flag, so the decimal sign just written is the one
    // understood.
    ASSERT_EQ(VariantChangeType(&out, &out, VARIANT_USERLOCALE, VT_R8), S_OK);
    EXPECT_EQ(out.dblVal, 1.5);

    // A whole number of days, so the text has no time part and can be compared with a date alone.
    VARIANT date = Dt(36526);
    ASSERT_EQ(VariantChangeType(&out, &date, VARIANT_USERLOCALE, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToQString(out.bstrVal), locale.toString(QDate(2000, 1, 1), QLocale::ShortFormat));
    ASSERT_EQ(VariantChangeType(&out, &out, VARIANT_USERLOCALE, VT_DATE), S_OK);
    EXPECT_EQ(out.date, 36526.0);
}

TEST(Variant, ClearFreesWhatItOwns)
{
    bool destroyed = false;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UNKNOWN;
    // The new object's first reference passes to the variant, so clearing it is what destroys the
    // object.
    v.punkVal = new Probe(&destroyed);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(v.vt, VT_EMPTY);

    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(u"freed");
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);

    // v can be reused without another VariantInit because the clear before left it empty.
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    const LONG i = 0;
    BSTR element = SysAllocString(u"element");
    SafeArrayPutElement(v.parray, &i, element);
    // SafeArrayPutElement stored a copy of the string, so the test still owns this one. The copy
    // goes with the array when v is cleared.
    SysFreeString(element);
    EXPECT_EQ(VariantClear(&v), S_OK);

    // A reference owns nothing.
    BSTR kept = SysAllocString(u"kept");
    v.vt = VT_BYREF | VT_BSTR;
    v.pbstrVal = &kept;
    // Forgets the address but leaves the string. If it were freed here, the next line would read
    // freed memory and SysFreeString would free it again.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(BstrToQString(kept), QStringLiteral("kept"));
    SysFreeString(kept);
}

TEST(Variant, ClearRefusesLockedArraysAndBadTypes)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    // A lock means someone may be using the array's data, so the array can't be destroyed until
    // the unlock below.
    SafeArrayLock(v.parray);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    // After the refusal the variant still has its type and its array, so the clear can be repeated
    // once the lock is gone.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
    SafeArrayUnlock(v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);

    v.vt = 0x7F;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    // The array was freed above and nothing has been stored since, so setting the type by hand
    // loses nothing.
    v.vt = VT_EMPTY;
}

TEST(Variant, CopyIsDeep)
{
    Variant text(QStringLiteral("text"));
    Variant copy(text);
    EXPECT_EQ(copy.vt, VT_BSTR);
    // The texts are equal but the pointers differ. Each variant frees its own string when it goes
    // away, so a shared one would be freed twice.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_TRUE(VariantEqual(copy, text));

    Variant odd;
    odd.vt = VT_BSTR;
    // Three bytes are one and a half UTF-16 units. A copy that counted characters would keep one
    // unit, 2 bytes, so the length in bytes has to be carried over.
    odd.bstrVal = SysAllocStringByteLen("abc", 3);
    Variant oddCopy(odd);
    EXPECT_EQ(SysStringByteLen(oddCopy.bstrVal), 3u);

    Variant nullText;
    nullText.vt = VT_BSTR;
    // A null BSTR is a valid empty string. The copy has to stay null and not become an allocated
    // string of length zero.
    nullText.bstrVal = nullptr;
    Variant nullCopy(nullText);
    EXPECT_EQ(nullCopy.vt, VT_BSTR);
    EXPECT_EQ(nullCopy.bstrVal, nullptr);

    Variant array;
    array.vt = VT_ARRAY | VT_BSTR;
    // Each bound is a count, then a lower bound: the first index runs from 0 to 1, the second from
    // 1 to 3. The element at {1, 3} is therefore the last in both dimensions, and reaching it in
    // the copy shows that counts and lower bounds came along.
    const SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
    array.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    const LONG index[2] = {1, 3};
    BSTR element = SysAllocString(u"corner");
    SafeArrayPutElement(array.parray, index, element);
    SysFreeString(element);
    Variant arrayCopy(array);
    ASSERT_EQ(arrayCopy.vt, VT_ARRAY | VT_BSTR);
    EXPECT_NE(arrayCopy.parray, array.parray);
    EXPECT_EQ(SafeArrayGetDim(arrayCopy.parray), 2u);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(arrayCopy.parray, index, &got), S_OK);
    EXPECT_EQ(BstrToQString(got), QStringLiteral("corner"));
    // SafeArrayGetElement hands out its own copy of the string, which the caller frees.
    SysFreeString(got);

    bool destroyed = false;
    Variant object;
    object.vt = VT_UNKNOWN;
    object.punkVal = new Probe(&destroyed);
    {
        // An interface pointer is copied by adding a reference, not by cloning the object. The
        // count goes from 1 to 2, and back to 1 when the copy leaves its scope.
        Variant objectCopy(object);
        EXPECT_EQ(RefCount(object.punkVal), 2u);
    }
    EXPECT_EQ(RefCount(object.punkVal), 1u);
    object.Clear();
    EXPECT_TRUE(destroyed);

    // Copying over a value frees the old one; copying onto itself changes nothing.
    copy = static_cast<const VARIANT&>(Variant(LONG(5)));
    EXPECT_EQ(copy.vt, VT_I4);
    // Clearing the target first, as an ordinary copy does, would free the very string to be
    // copied.
    EXPECT_EQ(VariantCopy(&text, &text), S_OK);
    EXPECT_EQ(BstrToQString(text.bstrVal), QStringLiteral("text"));
    VARIANT bad = Make(0x7F);
    EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
}

// Equality needs the same type as well as the same value: nothing is converted, so the number 3 as
// LONG and as double is not equal. Strings compare by content, not by pointer.
TEST(Variant, Equality)
{
    Variant a(QStringLiteral("same"));
    Variant b(QStringLiteral("same"));
    Variant c(QStringLiteral("other"));
    EXPECT_TRUE(VariantEqual(a, b));
    EXPECT_FALSE(VariantEqual(a, c));
    EXPECT_TRUE(VariantEqual(Variant(LONG(3)), Variant(LONG(3))));
    EXPECT_FALSE(VariantEqual(Variant(LONG(3)), Variant(3.0))) << "types differ";
    EXPECT_TRUE(VariantEqual(Variant(true), Variant(true)));
    EXPECT_FALSE(VariantEqual(Variant(true), Variant(false)));

    // A value compares by its own width: what lies in the union past it does not count.
    const struct {
        VARTYPE vt;
        // Raw contents for the two unions. In the VT_I1 row, 0x01FF and 0x00FF share the low byte
        // FF and so are equal; as VT_I8, two values that differ only in the upper half are not.
        ULONGLONG same, other;
        bool equal;
    } widths[] = {
        {VT_I1, 0x01FF, 0x00FF, true},     {VT_UI1, 0x0102, 0x0103, false},
        {VT_I2, 0x1FFFF, 0x0FFFF, true},   {VT_UI2, 0x10001, 0x10002, false},
        {VT_BOOL, 0x1FFFF, 0x2FFFF, true}, {VT_I4, 0x100000001ull, 0x200000001ull, true},
        {VT_UINT, 0x100000001ull, 0x100000002ull, false}, {VT_ERROR, 0x180004005ull, 0x80004005ull, true},
        {VT_I8, 0x100000001ull, 0x000000001ull, false},   {VT_CY, 42, 42, true},
    };
    for (const auto& w : widths) {
        SCOPED_TRACE(w.vt);
        VARIANT first = Make(w.vt);
        VARIANT second = Make(w.vt);
        // Writing through the widest integer member fills all eight bytes. On a little-endian
        // machine the narrower members read the low ones, and the rest is the leftover that must
        // not count.
        first.ullVal = w.same;
        second.ullVal = w.other;
        EXPECT_EQ(VariantEqual(first, second), w.equal);
        // Swapping the arguments must give the same answer.
        EXPECT_EQ(VariantEqual(second, first), w.equal);
    }
}

} // namespace
