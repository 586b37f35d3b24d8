// The archive's byte format over memory and over a stream, and the memory archive's buffer rules.
#include "core/archive.h"
#include "core/archivememory.h"
#include "core/archivestream.h"

#include "platform/com/stream.h"
#include "platform/system/messagetext.h"

#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using testbytes::Bytes;
using testbytes::Dword;
using testbytes::Contents;

// The message of an exception as it was given, before the standard base adds its code's text.
std::string Message(const std::exception& e)
{
    // what() of a std::ios_base::failure may hold the given text followed by a colon and the text
    // of its error code. With libstdc++, "End of file" becomes "End of file: iostream error".
    const std::string what = e.what();
    // Built from the library's own error code, so the helper does not depend on one library's
    // wording.
    const std::string suffix = ": " + std::make_error_code(std::io_errc::stream).message();
    // The length is tested first because the subtraction would wrap around for a text shorter than
    // the suffix. A text without the suffix is returned whole.
    if (what.size() >= suffix.size() && what.compare(what.size() - suffix.size(), suffix.size(), suffix) == 0)
        return what.substr(0, what.size() - suffix.size());
    return what;
}

// The part of a message that comes before the source file and line. Tests combine it with
// StartsWith so that they do not depend on line numbers.
std::string HrPrefix(HRESULT hr) { return "Archive Exception [" + FormatHResultText(hr).toStdString() + "]\n"; }

// Runs f and returns the message of the Archive::Exception it throws (of exactly type E).
template <typename E> std::string ThrownMessage(const std::function<void()>& f)
{
    // The first handler also takes classes derived from E, so where the exact kind matters the
    // caller has to check the message as well. Both failure paths record a test failure and return
    // an empty text, which lets the caller carry on.
    try {
        f();
    } catch (const E& e) {
        return Message(e);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "other exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

// compare clamps the length to the text, so a text shorter than the prefix gives false instead of
// throwing.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

SAFEARRAY* ByteArray2D(ULONG n1, ULONG n2)
{
    // The first bound is dimension 1, whose index varies fastest in the array's storage. The
    // caller owns the array and has to destroy it.
    const SAFEARRAYBOUND bounds[2] = {{n1, 0}, {n2, 0}};
    SAFEARRAY* a = SafeArrayCreate(VT_UI1, 2, bounds);
    for (LONG j = 0; j < LONG(n2); ++j)
        for (LONG i = 0; i < LONG(n1); ++i) {
            const LONG index[2] = {i, j};
            // Kept to one byte, so the pattern wraps: element (2, 1) is 6 + 101 = 107, and (100,
            // 3) is 300 + 303 = 603, stored as 91. The factor 101 gives neighbouring columns
            // different starts, so swapped or repeated runs show.
            BYTE b = BYTE(i * 3 + j * 101);
            SafeArrayPutElement(a, index, &b);
        }
    return a;
}

// Both ends are inclusive, unlike SAFEARRAYBOUND, which holds a count and a lower bound. Five
// elements from 0 are {0, 4} here and {5, 0} there.
struct Bound {
    LONG lower;
    LONG upper;
};

void ExpectShape(SAFEARRAY* a, VARTYPE vt, std::initializer_list<Bound> bounds)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_NE(a, nullptr);
    VARTYPE got = 0;
    SafeArrayGetVartype(a, &got);
    EXPECT_EQ(got, vt);
    // Must hold before the loop, which asks the array for as many dimensions as the list has
    // entries.
    ASSERT_EQ(SafeArrayGetDim(a), bounds.size());
    // The SAFEARRAY functions number dimensions from 1.
    UINT d = 1;
    for (const Bound& b : bounds) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(a, d, &lower);
        SafeArrayGetUBound(a, d, &upper);
        EXPECT_EQ(lower, b.lower) << "dimension " << d;
        EXPECT_EQ(upper, b.upper) << "dimension " << d;
        ++d;
    }
}

// The two media every format case runs over.
enum class Medium { Memory, Stream };
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw value
// of the enumerator.
void PrintTo(Medium m, std::ostream* os) { *os << (m == Medium::Memory ? "ArchiveMemory" : "ArchiveStream"); }

class ArchiveFormat : public ::testing::TestWithParam<Medium> {
protected:
    // Each call replaces the previous archive with an empty one, so a loop over cases starts clean
    // every time. The reference from an earlier call is no longer valid after that.
    Archive& Writer()
    {
        if (GetParam() == Medium::Memory) {
            m_memory = std::make_unique<ArchiveMemory>(4000);
            return *m_memory;
        }
        ComPtr<IStream> stream;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
        // Kept beside the archive so that Written can look at the stream's bytes directly, without
        // going through the archive under test.
        m_writeStream = stream;
        m_streamArchive = std::make_unique<ArchiveStream>(stream.Get());
        return *m_streamArchive;
    }
    // The parameter is fixed for the length of a test, so m_memory is set exactly when Writer has
    // run for the memory medium. Call Writer first.
    QByteArray Written() const { return m_memory ? Contents(*m_memory) : MemoryStreamBytes(m_writeStream.Get()); }
    Archive& Reader(const QByteArray& bytes)
    {
        // The memory archive attaches to these bytes instead of taking a copy, so they are held in
        // a member for as long as the reader is in use. data() detaches them from the caller's
        // array.
        m_readBytes = bytes;
        if (GetParam() == Medium::Memory) {
            m_readMemory = std::make_unique<ArchiveMemory>(m_readBytes.data(), std::uint32_t(m_readBytes.size()));
            return *m_readMemory;
        }
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf()), S_OK);
        m_readStream = std::make_unique<ArchiveStream>(stream.Get());
        return *m_readStream;
    }

private:
    std::unique_ptr<ArchiveMemory> m_memory;
    std::unique_ptr<ArchiveStream> m_streamArchive;
    ComPtr<IStream> m_writeStream;
    // Declared before m_readMemory so that it is destroyed after the archive that points into it.
    QByteArray m_readBytes;
    std::unique_ptr<ArchiveMemory> m_readMemory;
    std::unique_ptr<ArchiveStream> m_readStream;
};

// One row of the format table. The bytes serve both as the expected output of write and as the
// input of read, so a writer and a reader that are wrong in the same way cannot hide each other's
// mistake.
struct FormatCase {
    const char* name;
    std::function<void(Archive&)> write;
    QByteArray bytes;
    std::function<void(Archive&)> read; // reads the bytes back and checks the value
};

std::function<void(Archive&)> WritesCount(std::uint32_t n)
{
    // Captured by value, since the function is stored in the table and called long after this one
    // has returned.
    return [n](Archive& a) { a.WriteCount(n); };
}
std::function<void(Archive&)> ReadsCount(std::int32_t n)
{
    // The result is signed although WriteCount takes an unsigned number, so counts from 2^31 up
    // come back negative and -1 is left for the UTF-16 marker.
    return [n](Archive& a) { EXPECT_EQ(a.ReadCount(), n); };
}
std::function<void(Archive&)> WritesText(const QString& s)
{
    return [s](Archive& a) { a.WriteString(s); };
}
// Reads the text back through ReadString and again (after a rewind) through ReadQString.
std::function<void(Archive&)> ReadsText(const QString& s)
{
    return [s](Archive& a) {
        // Starting from a non-empty text shows that the reader replaces its target, even when the
        // text read is empty.
        QString got = "stale";
        a.ReadString(got);
        EXPECT_EQ(got, s);
        // A seek of 0 from the current position moves nothing and returns where the archive
        // stands.
        const std::uint32_t end = a.Seek(0, 1);
        a.Seek(0, 0);
        QString again = "stale";
        a.ReadQString(again);
        EXPECT_EQ(again, s);
        // Both readers have to consume the same number of bytes for the same text.
        EXPECT_EQ(a.Seek(0, 1), end);
    };
}

std::function<void(Archive&)> WritesVariant(std::function<void(VARIANT&)> fill)
{
    // fill gets a fresh variant of type VT_EMPTY and sets only the type and payload its case
    // needs. The empty fill of the VT_EMPTY case relies on that.
    return [fill](Archive& a) {
        Variant v;
        fill(v);
        a.WriteVariant(v);
    };
}
std::function<void(Archive&)> ReadsVariant(std::function<void(const VARIANT&)> check)
{
    return [check](Archive& a) {
        Variant v(LONG(7)); // a typed target is cleared first
        a.ReadVariant(v);
        check(v);
    };
}

// 300 is above 254, the largest count that fits in one byte, so both long texts need the word
// form: 0x012C, stored as 2C 01.
const QString kAscii300(300, QChar('a'));
// U+0436 is above 127, which forces the 16-bit form; each unit is stored as 36 04.
const QString kWide300(300, QChar(0x0436));

QByteArray Repeat(const QByteArray& unit, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

std::vector<FormatCase> FormatCases()
{
    // A count up to 254 is one byte. From 255 to 65533 it is FF and a word, and from 65534 it is
    // FF, FF FF and a dword. 65534 cannot use the word form because the word FFFE after FF is the
    // UTF-16 marker, and FFFF announces the dword. Text with only units below 128 is stored as a
    // count and bytes; one higher unit turns the whole text into the marker, a fresh count and
    // 16-bit units.
    std::vector<FormatCase> cases = {
        {"count 0", WritesCount(0), Bytes({0x00}), ReadsCount(0)},
        {"count 254", WritesCount(254), Bytes({0xFE}), ReadsCount(254)},
        {"count 255", WritesCount(255), Bytes({0xFF, 0xFF, 0x00}), ReadsCount(255)},
        {"count 65533", WritesCount(65533), Bytes({0xFF, 0xFD, 0xFF}), ReadsCount(65533)},
        {"count 65534", WritesCount(65534), Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}), ReadsCount(65534)},
        {"count 65535", WritesCount(65535), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}), ReadsCount(65535)},
        {"count 2^31 reads signed", WritesCount(0x80000000u), Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}),
         ReadsCount(INT32_MIN)},
        {"UTF-16 marker reads -1", [](Archive& a) { a.Write("\xFF\xFE\xFF", 3); }, Bytes({0xFF, 0xFE, 0xFF}),
         ReadsCount(-1)},
        {"empty text", WritesText(QString()), Bytes({0x00}), ReadsText(QString())},
        {"empty QString", [](Archive& a) { a.WriteQString(QStringLiteral("")); }, Bytes({0x00}), ReadsText(QString())},
        {"ASCII text", WritesText("Smith"), Bytes({5, 'S', 'm', 'i', 't', 'h'}), ReadsText("Smith")},
        {"ASCII text of 300", WritesText(kAscii300), Bytes({0xFF, 0x2C, 0x01}) + QByteArray(300, 'a'),
         ReadsText(kAscii300)},
        {"one character 0xE9", WritesText(QString(QChar(0xE9))), Bytes({0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00}),
         ReadsText(QString(QChar(0xE9)))},
        {"one character 128 switches the whole text", [](Archive& a) { a.WriteQString(QString("Caf") + QChar(0x80)); },
         Bytes({0xFF, 0xFE, 0xFF, 0x04, 'C', 0, 'a', 0, 'f', 0, 0x80, 0x00}), ReadsText(QString("Caf") + QChar(0x80))},
        {"UTF-16 text of 300 units", WritesText(kWide300),
         Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}) + Repeat(Bytes({0x36, 0x04}), 300), ReadsText(kWide300)},
        {"8-bit text above 127 reads through Windows-1252",
         [](Archive& a) { a.WriteStringA(QByteArray("\x80\xE9\x9F x")); }, Bytes({5, 0x80, 0xE9, 0x9F, ' ', 'x'}),
         [](Archive& a) {
             // In Windows-1252 the byte 0x80 is U+20AC and 0x9F is U+0178, while 0xE9 keeps its
             // value. A Latin-1 conversion would turn the first two into control characters and
             // fail here.
             QString got;
             a.ReadString(got);
             EXPECT_EQ(got, QString(QChar(0x20AC)) + QChar(0xE9) + QChar(0x0178) + " x");
             // The same record is read again as raw bytes, which must come back without any
             // conversion.
             a.Seek(0, 0);
             QByteArray raw;
             a.ReadStringA(raw);
             EXPECT_EQ(raw, QByteArray("\x80\xE9\x9F x"));
         }},
        {"UTF-16 text read as 8-bit text", WritesText(QString(QChar(0x20AC)) + QChar(0xE9)),
         Bytes({0xFF, 0xFE, 0xFF, 0x02, 0xAC, 0x20, 0xE9, 0x00}),
         [](Archive& a) {
             // The reverse direction: the units 0x20AC and 0x00E9 are narrowed through
             // Windows-1252 to the single bytes 0x80 and 0xE9.
             QByteArray got;
             a.ReadStringA(got);
             EXPECT_EQ(got, QByteArray("\x80\xE9"));
         }},
        {"blob", [](Archive& a) { a.WriteBlob("xyz"); }, Bytes({3, 0, 0, 0, 'x', 'y', 'z'}),
         [](Archive& a) {
             // A blob's length is a plain dword and not the variable count used for texts, so even
             // three bytes of data carry four bytes of length.
             QByteArray got = "stale";
             a.ReadBlob(got);
             EXPECT_EQ(got, QByteArray("xyz"));
         }},
        {"empty blob", [](Archive& a) { a.WriteBlob(QByteArray()); }, Bytes({0, 0, 0, 0}),
         [](Archive& a) {
             // A length of zero has to clear the target, not leave the old bytes in it.
             QByteArray got = "stale";
             a.ReadBlob(got);
             EXPECT_TRUE(got.isEmpty());
         }},
        {"schema and fixed values",
         [](Archive& a) {
             // The schema is a word with its low byte first, so 0x0105 is stored as 05 01.
             a.WriteSchema(0x0105);
             // Written from memory as it stands, which gives the bytes 1 to 8 in rising order on a
             // little-endian machine.
             const QWORD q = 0x0807060504030201ull;
             // The raw writes place one value of each fixed size, so the readers below are checked
             // against literal bytes rather than against a matching writer.
             a.Write("\x7F", 1);
             a.Write("\x34\x12", 2);
             a.Write("\x78\x56\x34\x12", 4);
             a.Write(&q, 8);
         },
         Bytes({0x05, 0x01, 0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 8}),
         [](Archive& a) {
             EXPECT_EQ(a.ReadSchema(), 0x0105);
             BYTE b = 0;
             WORD w = 0;
             DWORD d = 0;
             QWORD q = 0;
             // Each fixed-size reader returns the archive, so the calls chain and take their bytes
             // from left to right.
             a.ReadByte(b).ReadWord(w).ReadDword(d).ReadQword(q);
             EXPECT_EQ(b, 0x7F);
             EXPECT_EQ(w, 0x1234);
             EXPECT_EQ(d, 0x12345678u);
             EXPECT_EQ(q, 0x0807060504030201ull);
         }},
        {"VT_EMPTY", WritesVariant([](VARIANT&) {}), Bytes({0, 0}),
         ReadsVariant([](const VARIANT& v) { EXPECT_EQ(v.vt, VT_EMPTY); })},
        {"VT_NULL", WritesVariant([](VARIANT& v) { v.vt = VT_NULL; }), Bytes({1, 0}),
         ReadsVariant([](const VARIANT& v) { EXPECT_EQ(v.vt, VT_NULL); })},
        {"VT_I2", WritesVariant([](VARIANT& v) { v.vt = VT_I2, v.iVal = -2; }), Bytes({2, 0, 0xFE, 0xFF}),
         ReadsVariant([](const VARIANT& v) {
             // A variant is its type word followed by the payload alone, without the padding of
             // the VARIANT structure. Here -2 is 0xFFFE, stored as FE FF.
             EXPECT_EQ(v.vt, VT_I2);
             EXPECT_EQ(v.iVal, -2);
         })},
        {"VT_I4", WritesVariant([](VARIANT& v) { v.vt = VT_I4, v.lVal = 0x12345678; }),
         Bytes({3, 0, 0x78, 0x56, 0x34, 0x12}), ReadsVariant([](const VARIANT& v) {
             EXPECT_EQ(v.vt, VT_I4);
             EXPECT_EQ(v.lVal, 0x12345678);
         })},
        {"VT_R4", WritesVariant([](VARIANT& v) { v.vt = VT_R4, v.fltVal = 1.5f; }), Bytes({4, 0, 0, 0, 0xC0, 0x3F}),
         ReadsVariant([](const VARIANT& v) {
             // 1.5 as a float is 0x3FC00000, so the low bytes stored first are zero.
             EXPECT_EQ(v.vt, VT_R4);
             EXPECT_EQ(v.fltVal, 1.5f);
         })},
        {"VT_R8", WritesVariant([](VARIANT& v) { v.vt = VT_R8, v.dblVal = -2.5; }),
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x04, 0xC0}), ReadsVariant([](const VARIANT& v) {
             // -2.5 as a double is 0xC004000000000000; the sign and exponent come in the last two
             // bytes.
             EXPECT_EQ(v.vt, VT_R8);
             EXPECT_EQ(v.dblVal, -2.5);
         })},
        {"VT_CY low dword first", WritesVariant([](VARIANT& v) { v.vt = VT_CY, v.cyVal.int64 = 0x0000000100000002ll; }),
         Bytes({6, 0, 2, 0, 0, 0, 1, 0, 0, 0}), ReadsVariant([](const VARIANT& v) {
             // Different halves make a swap visible: the low dword 2 has to come before the high
             // dword 1.
             EXPECT_EQ(v.vt, VT_CY);
             EXPECT_EQ(v.cyVal.int64, 0x0000000100000002ll);
         })},
        {"VT_DATE", WritesVariant([](VARIANT& v) { v.vt = VT_DATE, v.date = 2.0; }),
         Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40}), ReadsVariant([](const VARIANT& v) {
             EXPECT_EQ(v.vt, VT_DATE);
             EXPECT_EQ(v.date, 2.0);
         })},
        {"VT_BSTR byte length", WritesVariant([](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocQString("hi"); }),
         Bytes({8, 0, 4, 0, 0, 0, 'h', 0, 'i', 0}), ReadsVariant([](const VARIANT& v) {
             // The length counts bytes and not characters: two UTF-16 units give 4, and no
             // terminator is stored.
             EXPECT_EQ(v.vt, VT_BSTR);
             EXPECT_EQ(BstrToQString(v.bstrVal), QString("hi"));
         })},
        {"VT_BSTR null", WritesVariant([](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = nullptr; }),
         Bytes({8, 0, 0, 0, 0, 0}), ReadsVariant([](const VARIANT& v) {
             // A null string is stored with length 0, and length 0 reads back as null rather than
             // as an allocated empty string.
             EXPECT_EQ(v.vt, VT_BSTR);
             EXPECT_EQ(v.bstrVal, nullptr);
         })},
        {"VT_ERROR", WritesVariant([](VARIANT& v) { v.vt = VT_ERROR, v.scode = E_FAIL; }),
         Bytes({10, 0, 0x05, 0x40, 0x00, 0x80}), ReadsVariant([](const VARIANT& v) {
             // E_FAIL is 0x80004005, stored as 05 40 00 80.
             EXPECT_EQ(v.vt, VT_ERROR);
             EXPECT_EQ(v.scode, E_FAIL);
         })},
        {"VT_BOOL true", WritesVariant([](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; }),
         Bytes({11, 0, 0xFF, 0xFF}), ReadsVariant([](const VARIANT& v) {
             // VARIANT_TRUE is -1 in a 16-bit field, hence two bytes of FF and not a single 1.
             EXPECT_EQ(v.vt, VT_BOOL);
             EXPECT_EQ(v.boolVal, VARIANT_TRUE);
         })},
        {"VT_UI1", WritesVariant([](VARIANT& v) { v.vt = VT_UI1, v.bVal = 0xAB; }), Bytes({17, 0, 0xAB}),
         ReadsVariant([](const VARIANT& v) {
             EXPECT_EQ(v.vt, VT_UI1);
             EXPECT_EQ(v.bVal, 0xAB);
         })},
        {"byte array of 5",
         [](Archive& a) {
             SAFEARRAY* s = SafeArrayCreateVector(VT_UI1, 0, 5);
             BYTE* data = nullptr;
             // Gives direct access to the elements and locks the array. The lock has to be
             // released before SafeArrayDestroy, which refuses a locked array.
             SafeArrayAccessData(s, reinterpret_cast<void**>(&data));
             std::memcpy(data, "\x01\x02\x03\x04\x05", 5);
             SafeArrayUnaccessData(s);
             a.WriteSafeArray(s);
             SafeArrayDestroy(s);
         },
         Bytes({0x11, 0x00}) + Dword(1) + Dword(0) + Dword(5) + Bytes({1, 2, 3, 4, 5}),
         [](Archive& a) {
             SAFEARRAY* s = nullptr;
             a.ReadSafeArray(&s);
             // The record holds a lower bound of 0 and a count of 5, which makes the upper bound
             // 4.
             ExpectShape(s, VT_UI1, {{0, 4}});
             BYTE* data = nullptr;
             SafeArrayAccessData(s, reinterpret_cast<void**>(&data));
             EXPECT_EQ(QByteArray(reinterpret_cast<char*>(data), 5), Bytes({1, 2, 3, 4, 5}));
             SafeArrayUnaccessData(s);
             SafeArrayDestroy(s);
         }},
        {"variant of a long array with a negative lower bound",
         WritesVariant([](VARIANT& v) {
             // The type is stored twice: the variant's word 0x2003 as 03 20, then the array's own
             // element type as 03 00.
             v.vt = VT_ARRAY | VT_I4;
             // Two elements from -2, so the valid indexes are -2 and -1. Only the second is set,
             // which leaves 0 and then -5, stored as 0xFFFFFFFB.
             v.parray = SafeArrayCreateVector(VT_I4, -2, 2);
             LONG index = -1, value = -5;
             SafeArrayPutElement(v.parray, &index, &value);
         }),
         Bytes({0x03, 0x20, 0x03, 0x00}) + Dword(1) + Dword(0xFFFFFFFE) + Dword(2) + Dword(0) + Dword(0xFFFFFFFB),
         ReadsVariant([](const VARIANT& v) {
             EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
             ExpectShape(v.parray, VT_I4, {{-2, -1}});
             LONG index = -1, value = 0;
             SafeArrayGetElement(v.parray, &index, &value);
             EXPECT_EQ(value, -5);
         })},
        {"by-reference array is written as the array it refers to",
         [](Archive& a) {
             // One element with a lower bound of 1; new elements are zero, so the record ends in a
             // single zero byte.
             SAFEARRAY* s = SafeArrayCreateVector(VT_UI1, 1, 1);
             // A plain VARIANT, because it only refers to the array. The array is destroyed
             // separately after the write.
             VARIANT v;
             VariantInit(&v);
             // The flags add up to 0x6011, stored as 11 60. The by-reference flag stays in the
             // stored word, although the elements that follow are those of an ordinary array.
             v.vt = VT_ARRAY | VT_BYREF | VT_UI1;
             v.pparray = &s;
             a.WriteVariant(v);
             SafeArrayDestroy(s);
         },
         Bytes({0x11, 0x60, 0x11, 0x00}) + Dword(1) + Dword(1) + Dword(1) + Bytes({0}),
         ReadsVariant([](const VARIANT& v) {
             EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1); // taken by value: the variant owns its array
             ExpectShape(v.parray, VT_UI1, {{1, 1}});
         })},
        {"array of BSTRs keeps its shape, not its elements",
         [](Archive& a) {
             // Each pair is a count and a lower bound, so dimension 1 runs from 1 to 2 and
             // dimension 2 from -1 to 1.
             const SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, -1}};
             SAFEARRAY* s = SafeArrayCreate(VT_BSTR, 2, bounds);
             const LONG index[2] = {1, 0};
             // The array stores a copy of the string; ours is freed here.
             BSTR text = SysAllocQString("kept?");
             SafeArrayPutElement(s, index, text);
             SysFreeString(text);
             a.WriteSafeArray(s);
             SafeArrayDestroy(s);
         },
         Bytes({0x08, 0x00}) + Dword(2) + Dword(1) + Dword(2) + Dword(0xFFFFFFFF) + Dword(3),
         [](Archive& a) {
             SAFEARRAY* s = nullptr;
             a.ReadSafeArray(&s);
             ExpectShape(s, VT_BSTR, {{1, 2}, {-1, 1}});
             // The same element that held a text when the array was written. Finding it null shows
             // that no text went through the archive.
             const LONG index[2] = {1, 0};
             BSTR* element = nullptr;
             // Yields the address of the element inside the array and no copy, so there is nothing
             // to free.
             SafeArrayPtrOfIndex(s, index, reinterpret_cast<void**>(&element));
             ASSERT_NE(element, nullptr);
             EXPECT_EQ(*element, nullptr);
             SafeArrayDestroy(s);
         }},
    };
    // 256 x 4 bytes: four runs of dimension 1, dimension 2 stepping.
    QByteArray runs;
    // Dimension 2 is the outer loop because the bytes are stored with dimension 1 varying fastest:
    // 4 runs of 256 bytes, 1024 in all.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 256; ++i)
            runs.append(char(BYTE(i * 3 + j * 101)));
    // Added after the table because its expected bytes are computed by the loop above.
    cases.push_back({"byte array of 256 x 4 in four runs",
                     [](Archive& a) {
                         SAFEARRAY* s = ByteArray2D(256, 4);
                         a.WriteSafeArray(s);
                         SafeArrayDestroy(s);
                     },
                     Bytes({0x11, 0x00}) + Dword(2) + Dword(0) + Dword(256) + Dword(0) + Dword(4) + runs,
                     [](Archive& a) {
                         SAFEARRAY* s = nullptr;
                         a.ReadSafeArray(&s);
                         // Counts of 256 and 4 from 0 become upper bounds of 255 and 3.
                         ExpectShape(s, VT_UI1, {{0, 255}, {0, 3}});
                         for (LONG j = 0; j < 4; ++j)
                             for (LONG i = 0; i < 256; ++i) {
                                 const LONG index[2] = {i, j};
                                 BYTE b = 0;
                                 SafeArrayGetElement(s, index, &b);
                                 // ASSERT ends the check at the first wrong byte, instead of
                                 // reporting up to 1024 of them.
                                 ASSERT_EQ(b, BYTE(i * 3 + j * 101)) << i << "," << j;
                             }
                         SafeArrayDestroy(s);
                     }});
    return cases;
}

TEST_P(ArchiveFormat, WritesAndReadsEachPrimitive)
{
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.name);
        // Writer hands out a new archive for each case, so Written holds this case's bytes and
        // nothing else.
        c.write(Writer());
        // Compared as hex text, so that a failure shows readable bytes.
        EXPECT_EQ(Written().toHex(' '), c.bytes.toHex(' '));
        // Reads the table's bytes and not what was just written, so the reader is still tested
        // properly when the writer is wrong.
        Archive& reader = Reader(c.bytes);
        c.read(reader);
        // A reader can return the right value and still stop too early or too late, which would
        // spoil whatever record follows.
        EXPECT_EQ(reader.Seek(0, 1), std::uint32_t(c.bytes.size())) << "the reader took every byte";
    }
}

// Types that cannot stand alone in a variant. Some are accepted elsewhere: a by-reference array is
// written although by-reference scalars are refused here, and VT_VARIANT can be the element type
// of an array.
const VARTYPE kRefusedTypes[] = {VT_DISPATCH, VT_UNKNOWN, VT_VARIANT, VT_DECIMAL, 15,      VT_I1,
                                 VT_UI2,      VT_UI4,     VT_I8,      VT_UI8,     VT_INT,  VT_UINT,
                                 VT_BYREF | VT_I4, VT_BYREF | VT_BSTR, 0x0FFF};

TEST_P(ArchiveFormat, RefusedVariantTypesThrowBadSchemaAfterTheTypeWord)
{
    LONG referenced = 5;
    for (VARTYPE vt : kRefusedTypes) {
        SCOPED_TRACE(vt);
        VARIANT v;
        // The type is set by hand on a plain VARIANT that is not cleared afterwards. VariantClear
        // would treat the address of a local LONG as an interface pointer for VT_DISPATCH or
        // VT_UNKNOWN.
        VariantInit(&v);
        v.vt = vt;
        v.plVal = &referenced; // a pointer for the by-reference types, null-ish payload otherwise
        Archive& writer = Writer();
        EXPECT_THROW(writer.WriteVariant(v), Archive::BadSchema);
        QByteArray word(2, '\0');
        std::memcpy(word.data(), &vt, 2);
        // The type word is already in the archive when the writer refuses the value, so a failed
        // write leaves two bytes behind.
        EXPECT_EQ(Written(), word);

        Variant read(LONG(1));
        // The 16 zero bytes after the type leave enough to read, so the exception must come from
        // the type and not from the end of the data.
        EXPECT_THROW(Reader(word + QByteArray(16, '\0')).ReadVariant(read), Archive::BadSchema);
        // The target held a LONG before the call. A failed read leaves it cleared, neither with
        // its old value nor with the refused type.
        EXPECT_EQ(read.vt, VT_EMPTY);
    }
}

TEST_P(ArchiveFormat, ArrayVariantWhoseTypeIsNotItsArraysIsRefused)
{
    // The array itself is whole (one byte element); the variant's own word names another type,
    // or none at all. Under the address sanitizer a kept array is a leak.
    const QByteArray array = Bytes({0x11, 0x00}) + Dword(1) + Dword(0) + Dword(1) + Bytes({7});
    // The casts give the list a single element type, since combining the constants yields a wider
    // integer.
    for (VARTYPE vt : {VARTYPE(VT_ARRAY | 0x0FFF), VARTYPE(VT_ARRAY | VT_BSTR), VARTYPE(VT_ARRAY | VT_VARIANT)}) {
        SCOPED_TRACE(vt);
        QByteArray word(2, '\0');
        std::memcpy(word.data(), &vt, 2);
        Variant read(LONG(1));
        EXPECT_THROW(Reader(word + array).ReadVariant(read), Archive::BadSchema);
        // The refused array must not be left in the target, not even under a wrong type.
        EXPECT_EQ(read.vt, VT_EMPTY);
    }
    // The same array bytes after the matching word 0x2011 are accepted, so the refusals above come
    // from the word alone.
    Variant good;
    Reader(Bytes({0x11, 0x20}) + array).ReadVariant(good);
    EXPECT_EQ(good.vt, VT_ARRAY | VT_UI1);
}

TEST_P(ArchiveFormat, ZeroElementDimensionIsRefusedAfterItsBounds)
{
    // A byte array stores its elements and a BSTR array only its shape; both paths have to refuse
    // the empty dimension.
    for (VARTYPE vt : {VARTYPE(VT_UI1), VARTYPE(VT_BSTR)}) {
        SCOPED_TRACE(vt);
        // Dimension 1 has three elements from 0; dimension 2 has none and starts at 7.
        // SafeArrayCreate accepts this, so the refusal has to come from the archive.
        const SAFEARRAYBOUND bounds[2] = {{3, 0}, {0, 7}};
        SAFEARRAY* s = SafeArrayCreate(vt, 2, bounds);
        ASSERT_NE(s, nullptr);
        Archive& writer = Writer();
        const std::string message = ThrownMessage<Archive::Exception>([&] { writer.WriteSafeArray(s); });
        // The message is checked only up to the error text, since the rest names the place of the
        // throw.
        EXPECT_TRUE(StartsWith(message, HrPrefix(DISP_E_BADINDEX))) << message;
        SafeArrayDestroy(s);
        QByteArray word(2, '\0');
        std::memcpy(word.data(), &vt, 2);
        // The complete header: type, two dimensions, then 0 and 3, then 7 and 0. The writer
        // refuses the array only after all of this is in the archive.
        const QByteArray header = word + Dword(2) + Dword(0) + Dword(3) + Dword(7) + Dword(0);
        EXPECT_EQ(Written(), header);

        SAFEARRAY* read = nullptr;
        EXPECT_THROW(Reader(header).ReadSafeArray(&read), Archive::Exception);
        // The caller's pointer stays null on failure, so there is nothing for it to destroy.
        EXPECT_EQ(read, nullptr);
    }
}

TEST_P(ArchiveFormat, ShortPayloadsThrowEndOfFileAndKeepTheTarget)
{
    struct Short {
        const char* name;
        QByteArray bytes;
        std::function<void(Archive&)> read;
        bool withSite; // ReadString and ReadStringA name their throw site
    };
    const Short cases[] = {
        {"ReadString", Bytes({3, 'a', 'b'}),
         [](Archive& a) {
             QString s = "kept";
             // The target is checked while the exception is in flight. The bare throw then passes
             // the same exception on, so ThrownMessage still sees its real type and text.
             try {
                 a.ReadString(s);
             } catch (...) {
                 EXPECT_EQ(s, QString("kept"));
                 throw;
             }
         },
         true},
        {"ReadQString", Bytes({0xFF, 0xFE, 0xFF, 2, 'a', 0}),
         [](Archive& a) {
             // The count is two units, four bytes, and only two bytes are there.
             QString s = "kept";
             try {
                 a.ReadQString(s);
             } catch (...) {
                 EXPECT_EQ(s, QString("kept"));
                 throw;
             }
         },
         false},
        {"ReadStringA", Bytes({2, 'a'}),
         [](Archive& a) {
             // Only the exception is checked for this reader, not what the target holds
             // afterwards.
             QByteArray s = "kept";
             a.ReadStringA(s);
         },
         true},
        {"ReadBlob", Bytes({5, 0, 0, 0, 'a'}),
         [](Archive& a) {
             // The length says 5 and one byte follows; the target must not be resized or partly
             // filled before the bytes are known to be there.
             QByteArray b = "kept";
             try {
                 a.ReadBlob(b);
             } catch (...) {
                 EXPECT_EQ(b, QByteArray("kept"));
                 throw;
             }
         },
         false},
        {"BSTR", Bytes({8, 0, 4, 0, 0, 0, 'a', 0}),
         [](Archive& a) {
             Variant v;
             a.ReadVariant(v);
         },
         false},
        {"array run", Bytes({0x11, 0}) + Dword(1) + Dword(0) + Dword(3) + Bytes({1, 2}),
         [](Archive& a) {
             // Three elements are announced and two are present. There is no destroy after the
             // call because the read is expected to throw.
             SAFEARRAY* s = nullptr;
             a.ReadSafeArray(&s);
         },
         false},
        {"count", Bytes({0xFF, 0xFF, 0xFF, 1, 2}), [](Archive& a) { a.ReadCount(); }, false},
        {"dword", Bytes({1, 2, 3}),
         [](Archive& a) {
             // Three of four bytes are present. The value is assigned only when all of them have
             // arrived, so d keeps its 9.
             DWORD d = 9;
             try {
                 a.ReadDword(d);
             } catch (...) {
                 EXPECT_EQ(d, 9u);
                 throw;
             }
         },
         false},
    };
    for (const Short& c : cases) {
        SCOPED_TRACE(c.name);
        Archive& a = Reader(c.bytes);
        const std::string message = ThrownMessage<Archive::EndOfFile>([&] { c.read(a); });
        // With a throw site the message has the bracketed form, the file name and a line. The
        // comparison stops at the opening parenthesis so that edits to that source do not break
        // it.
        if (c.withSite)
            EXPECT_TRUE(StartsWith(message, "Archive Exception [End of file]\narchive.cpp(")) << message;
        else
            EXPECT_EQ(message, "End of file");
    }
}

TEST_P(ArchiveFormat, SchemaMajorsTheReaderDoesNotKnowAreRefused)
{
    // A record reader of major version 1, as the record types write them.
    const auto readRecord = [](Archive& a) {
        const WORD schema = a.ReadSchema();
        // The high byte is the major version and the low byte is ignored: 0x01FF gives 1 and is
        // read, while 0xFF01 gives 255 and is refused.
        if ((schema >> 8) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        QString name;
        a.ReadString(name);
        return name;
    };
    // The smallest, a middle and the largest minor version under major 1; all of them must read.
    for (WORD schema : {WORD(0x0100), WORD(0x0105), WORD(0x01FF)}) {
        Archive& w = Writer();
        w.WriteSchema(schema).WriteString("rec");
        EXPECT_EQ(readRecord(Reader(Written())), QString("rec")) << schema;
    }
    // A later major version, version zero, and one whose low byte is 1, which a check of the wrong
    // byte would accept.
    for (WORD schema : {WORD(0x0200), WORD(0x0000), WORD(0xFF01)}) {
        Archive& w = Writer();
        w.WriteSchema(schema).WriteString("rec");
        Archive& r = Reader(Written());
        const std::string message = ThrownMessage<Archive::BadSchema>([&] { readRecord(r); });
        // The macro names the file in which it is used, so the site is this test's source and not
        // the archive's.
        EXPECT_TRUE(StartsWith(message, "Archive Exception [Bad schema]\narchive_test.cpp(")) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Media, ArchiveFormat, ::testing::Values(Medium::Memory, Medium::Stream),
                         [](const ::testing::TestParamInfo<Medium>& medium) {
                             // The suffix becomes part of the test's name and may contain only
                             // characters GoogleTest allows there. Without this function the two
                             // runs would be numbered 0 and 1.
                             return medium.param == Medium::Memory ? "Memory" : "Stream";
                         });

TEST(ArchiveException, IsAStreamFailureWithTheMessageAsGiven)
{
    const Archive::Exception plain(std::string("Some text"));
    // Binding the reference already checks, at compile time, that the archive's exception derives
    // publicly from the standard stream failure.
    const std::ios_base::failure& failure = plain;
    EXPECT_EQ(failure.code(), std::make_error_code(std::io_errc::stream));
    // Compared with a failure the library builds itself, so the test holds whatever text the
    // library adds.
    EXPECT_STREQ(plain.what(), std::ios_base::failure("Some text", std::io_errc::stream).what());
    EXPECT_EQ(Message(plain), "Some text");

    const struct {
        const char* name;
        // Held by value as the base type, so the end-of-file and schema rows check the message and
        // not the class.
        Archive::Exception e;
        // The expected site is the part of the path after the last slash or backslash, whichever
        // comes later: "x\y/z.cpp" gives "z.cpp".
        std::string message;
    } cases[] = {
        {"HRESULT, Windows path", Archive::Exception(E_POINTER, "C:\\src\\core\\archivestream.cpp", 12),
         HrPrefix(E_POINTER) + "archivestream.cpp(12)"},
        {"HRESULT, our path", Archive::Exception(E_UNEXPECTED, "/work/core/archivememory.cpp", 130),
         HrPrefix(E_UNEXPECTED) + "archivememory.cpp(130)"},
        {"program's own code has no system text", Archive::Exception(ORVANTA_HR(0x80040200), "a.cpp", 1),
         "Archive Exception [Unknown error]\na.cpp(1)"},
        {"message with site", Archive::Exception("Oops", "x\\y/z.cpp", 7), "Archive Exception [Oops]\nz.cpp(7)"},
        {"end of file", Archive::EndOfFile(), "End of file"},
        {"end of file with site", Archive::EndOfFile("/a/b.cpp", 3), "Archive Exception [End of file]\nb.cpp(3)"},
        {"bad schema", Archive::BadSchema("c:\\r\\record.cpp", 44), "Archive Exception [Bad schema]\nrecord.cpp(44)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Message(c.e), c.message);
    }
    // Guards the rows above: if the formatter knew no system texts, the expected and actual
    // messages would both say "Unknown error" and still agree.
    EXPECT_NE(FormatHResultText(E_POINTER), QString("Unknown error")) << "E_POINTER has a system text";
}

TEST(ArchiveMemory, OwnedBufferGrowsByItsStep)
{
    ArchiveMemory m(4000);
    // Nothing is allocated until the first write; the constructor only records the step.
    EXPECT_EQ(m.Buffer(), nullptr);
    EXPECT_EQ(m.Capacity(), 0u);
    m.Write("x", 1);
    // One byte already takes a whole step.
    EXPECT_EQ(m.Capacity(), 4000u);
    EXPECT_EQ(m.Length(), 1u);
    const QByteArray more(4000, 'y');
    m.Write(more.constData(), 4000);
    // 4001 bytes do not fit in one step of 4000, so the capacity goes to the next multiple.
    EXPECT_EQ(m.Capacity(), 8000u);
    EXPECT_EQ(m.Length(), 4001u);
    EXPECT_EQ(Contents(m), "x" + more);

    ArchiveMemory small(7);
    small.Write("12345678", 8);
    // Eight bytes with a step of 7 need two steps, which is 14.
    EXPECT_EQ(small.Capacity(), 14u);
    EXPECT_EQ(small.Step(), 7u);
    // A step of zero could not make the buffer grow, so the constructor refuses it.
    EXPECT_THROW(ArchiveMemory(0), std::invalid_argument);
}

TEST(ArchiveMemory, LargeBuffersGrowByHalfInWholeSteps)
{
    ArchiveMemory m(4000);
    const QByteArray block(100000, 'q');
    std::uint32_t grows = 0, capacity = 0;
    // Each write adds 25 steps. Growing only to what is needed would reallocate on all 40 writes.
    for (int i = 0; i < 40; ++i) {
        m.Write(block.constData(), std::uint32_t(block.size()));
        if (m.Capacity() != capacity) {
            ++grows;
            // The old capacity decides: from 1 MiB on, the buffer has to grow by at least half of
            // it.
            if (capacity >= (1u << 20)) {
                EXPECT_GE(m.Capacity(), capacity + capacity / 2) << "at " << m.Length();
            }
            capacity = m.Capacity();
        }
        EXPECT_EQ(m.Capacity() % 4000, 0u);
        EXPECT_GE(m.Capacity(), m.Length());
    }
    EXPECT_EQ(m.Length(), 4000000u);
    // Up to 1100000 bytes each write grows the buffer, 11 times. Growth by half then passes about
    // 1.65, 2.48, 3.72 and 5.57 million, four more, which makes about 15.
    EXPECT_LT(grows, 20u);
    EXPECT_EQ(Contents(m), block.repeated(40));
    // Below 1 MiB the buffer still grows to the step that holds the write.
    ArchiveMemory small(4000);
    // 5000 bytes are rounded up to two steps of 4000.
    small.Write(block.constData(), 5000);
    EXPECT_EQ(small.Capacity(), 8000u);
}

TEST(ArchiveMemory, AttachedBufferNeverGrowsNorChangesLength)
{
    char memory[4] = {'a', 'b', 'c', 'd'};
    ArchiveMemory m(memory, 4);
    EXPECT_TRUE(m.IsAttached());
    // An attached archive has no growth step and reports the largest 32-bit value instead.
    EXPECT_EQ(m.Step(), 0xFFFFFFFFu);
    EXPECT_EQ(m.Length(), 4u);
    m.Seek(2, 0);
    // Two bytes of room are left after position 2, so three do not fit. The write fails as a
    // whole: neither the memory nor the position changes.
    const std::string full = ThrownMessage<Archive::Exception>([&] { m.Write("XYZ", 3); });
    EXPECT_TRUE(StartsWith(full, HrPrefix(STRSAFE_E_INSUFFICIENT_BUFFER) + "archivememory.cpp(")) << full;
    EXPECT_EQ(QByteArray(memory, 4), QByteArray("abcd"));
    EXPECT_EQ(m.Position(), 2u);
    // Filling the room exactly to its end is allowed.
    m.Write("XY", 2);
    EXPECT_EQ(QByteArray(memory, 4), QByteArray("abXY"));
    const std::string length = ThrownMessage<Archive::Exception>([&] { m.SetLength(2); });
    EXPECT_TRUE(StartsWith(length, HrPrefix(E_UNEXPECTED))) << length;
    // Truncating at the position would also change the length, so it is refused like SetLength.
    EXPECT_THROW(m.Truncate(), Archive::Exception);
    EXPECT_EQ(m.Length(), 4u);
}

TEST(ArchiveMemory, ReadsBeforeAnyWriteFailAndAtTheEndGiveNothing)
{
    ArchiveMemory m(4000);
    char buffer[4];
    // Reading when there is no buffer at all is an error of its own, unlike reading at the end of
    // written bytes, which returns 0.
    const std::string message = ThrownMessage<Archive::Exception>([&] { m.Read(buffer, 1); });
    EXPECT_TRUE(StartsWith(message, HrPrefix(HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER)))) << message;
    // Pins the value of the Win32 code: 1784 is 0x06F8, placed under the 0x8007 prefix.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER), ORVANTA_HR(0x800706F8));
    EXPECT_THROW(m.ReadCount(), Archive::Exception);

    m.Write("ab", 2);
    // The position is behind the two bytes just written, so nothing is left to read.
    EXPECT_EQ(m.Read(buffer, 4), 0u);
    m.Seek(1, 0);
    // Four bytes are asked for and one is left after position 1; Read returns the short count
    // without throwing.
    EXPECT_EQ(m.Read(buffer, 4), 1u);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(m.Read(buffer, 0), 0u);
    BYTE b;
    // The typed readers need all their bytes, so the zero that Read returns turns into EndOfFile
    // here.
    EXPECT_THROW(m.ReadByte(b), Archive::EndOfFile);
}

TEST(ArchiveMemory, SeekOriginsAndGaps)
{
    ArchiveMemory m(16);
    m.Write("abcdef", 6);
    // Origins 0, 1 and 2 are the start, the current position and the end: 2, then 2 + 3 = 5, then
    // 6 - 1 = 5, then 6 + 4 = 10.
    EXPECT_EQ(m.Seek(2, 0), 2u);
    EXPECT_EQ(m.Seek(3, 1), 5u);
    EXPECT_EQ(m.Seek(-1, 2), 5u);
    EXPECT_EQ(m.Seek(4, 2), 10u); // not checked against the length
    // A try block rather than EXPECT_THROW, because the text of the exception is checked too.
    try {
        m.Seek(0, 3);
        ADD_FAILURE() << "origin 3 accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Archive Origin");
    }
    // The refused seek left the position where the one before it had put it.
    EXPECT_EQ(m.Position(), 10u);
    // Writing after the gap leaves zeros in it, whatever the buffer held before.
    m.SetLength(2);
    // Shortening the length did not move the position, so Z lands at 10 and the length becomes 11.
    // Bytes 2 to 5 held "cdef" before and must now read as zero.
    m.Write("Z", 1);
    // The length is given because the text contains zero bytes, at which the constructor would
    // otherwise stop.
    EXPECT_EQ(Contents(m), QByteArray("ab\0\0\0\0\0\0\0\0Z", 11));
    // So does a longer length.
    m.SetLength(1);
    // Byte 1 still holds 'b' from the first write unless the lengthening clears it.
    m.SetLength(5);
    EXPECT_EQ(Contents(m), QByteArray("a\0\0\0\0", 5));
    EXPECT_EQ(m.Capacity(), 16u);
    // A position beyond the 32-bit range cannot be reached: the write fails and nothing moves.
    m.Seek(-1, 0);
    // The offset -1 from the start gives position 0xFFFFFFFF, and one more byte would end at 2^32,
    // which does not fit in 32 bits.
    EXPECT_THROW(m.Write("q", 1), std::bad_alloc);
    EXPECT_EQ(Contents(m), QByteArray("a\0\0\0\0", 5));
}

TEST(ArchiveMemory, TruncateAndEmpty)
{
    ArchiveMemory m(4000);
    m.Write("0123456789", 10);
    m.Seek(0, 0);
    char half[5];
    m.Read(half, 5);
    // Truncate cuts at the position, here 5 after reading half of the bytes, and returns the new
    // length.
    EXPECT_EQ(m.Truncate(), 5u);
    EXPECT_EQ(m.Length(), 5u);
    EXPECT_EQ(m.Position(), 5u);
    EXPECT_EQ(Contents(m), QByteArray("01234"));
    // Empty resets both length and position.
    EXPECT_EQ(m.Empty(), 0u);
    EXPECT_EQ(m.Length(), 0u);
    EXPECT_EQ(m.Position(), 0u);
    // Still a valid archive: it takes new bytes.
    m.WriteString("again");
    m.Seek(0, 0);
    QString s;
    m.ReadString(s);
    EXPECT_EQ(s, QString("again"));
}

TEST(ArchiveMemory, CopiesAndAssignments)
{
    ArchiveMemory owned(100);
    owned.Write("hello", 5);
    owned.Seek(2, 0);
    ArchiveMemory copy(owned);
    EXPECT_FALSE(copy.IsAttached());
    EXPECT_NE(copy.Buffer(), owned.Buffer());
    EXPECT_EQ(copy.Capacity(), 100u);
    EXPECT_EQ(copy.Length(), 5u);
    EXPECT_EQ(copy.Position(), 2u);
    EXPECT_EQ(copy.Step(), 100u);
    // Compares the whole capacity of 100 bytes, not just the five written.
    EXPECT_EQ(std::memcmp(copy.Buffer(), owned.Buffer(), 100), 0);
    // The copy took over position 2, so this makes it "heLLo" while the original must stay as it
    // was.
    copy.Write("LL", 2);
    EXPECT_EQ(Contents(owned), QByteArray("hello"));

    char memory[3] = {'x', 'y', 'z'};
    ArchiveMemory attached(memory, 3);
    // Copying an attached archive copies the pointer: both work on the same memory and neither
    // owns it.
    ArchiveMemory attachedCopy(attached);
    EXPECT_TRUE(attachedCopy.IsAttached());
    EXPECT_EQ(attachedCopy.Buffer(), reinterpret_cast<BYTE*>(memory));

    ArchiveMemory empty(50);
    // A position can be set before any buffer exists, and the copy has to carry it over.
    empty.Seek(4, 0);
    ArchiveMemory emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Buffer(), nullptr);
    EXPECT_EQ(emptyCopy.Capacity(), 0u);
    EXPECT_EQ(emptyCopy.Position(), 4u);
    EXPECT_EQ(emptyCopy.Step(), 50u);

    copy = attached; // frees copy's own buffer, then shares the memory
    EXPECT_TRUE(copy.IsAttached());
    EXPECT_EQ(copy.Buffer(), reinterpret_cast<BYTE*>(memory));
    // Going from attached back to owned needs a new buffer. Writing into the shared memory would
    // change the array above, which is checked at the end.
    copy = owned;
    EXPECT_FALSE(copy.IsAttached());
    EXPECT_EQ(Contents(copy), QByteArray("hello"));
    const BYTE* before = copy.Buffer();
    // Assigning through a reference avoids the compiler's warning about self-assignment.
    ArchiveMemory& self = copy;
    copy = self;
    // An assignment that freed the target before copying would destroy its own source here; the
    // unchanged pointer shows that nothing was reallocated.
    EXPECT_EQ(copy.Buffer(), before);
    EXPECT_EQ(Contents(copy), QByteArray("hello"));
    attached = owned; // an attached target frees nothing
    EXPECT_EQ(QByteArray(memory, 3), QByteArray("xyz"));
    EXPECT_EQ(Contents(attached), QByteArray("hello"));
}

// The same writes through a stream archive, which never opens room: the reference bytes.
QByteArray ThroughStream(const std::function<void(Archive&)>& write)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    ArchiveStream a(stream.Get());
    write(a);
    // The bytes are taken from the stream while the archive still exists, so they must already
    // have arrived there without a closing step.
    return MemoryStreamBytes(stream.Get());
}

TEST(ArchiveMemory, TextsStoreTheSameBytesWhereverTheRoomEnds)
{
    // Small steps put the end of the room before, inside and after each text; a prefix of 0 to 8
    // bytes moves it once more. A text whose only wide unit comes last is narrowed into the room
    // almost to its end before it must be written in its 16-bit form.
    QString wideLast(40, QChar('k'));
    // The last of the 40 units is the only one above 127.
    wideLast[39] = QChar(0x00E9);
    struct Text {
        const char* name;
        QString text;
    };
    // The lengths sit on both sides of each change of count form: 254 and 255, then 65533 and
    // 65534.
    const Text texts[] = {
        {"empty", QString()},
        {"short", QStringLiteral("IMG_00001.JPG")},
        {"254 units, one-byte count", QString(254, QChar('a'))},
        {"255 units, word count", QString(255, QChar('b'))},
        {"65533 units, the last word count", QString(0xFFFD, QChar('c'))},
        {"65534 units, dword count", QString(0xFFFE, QChar('d'))},
        {"wide unit last", wideLast},
        {"wide unit first", QString(QChar(0x0436)) + QStringLiteral("abc")},
        {"long wide", kWide300},
    };
    for (const Text& t : texts) {
        // With step 1 the room can end after any byte, while 4000 leaves room for all but the
        // longest texts. Nine texts, five steps and nine prefixes make 405 combinations.
        for (std::uint32_t step : {1u, 3u, 7u, 64u, 4000u}) {
            for (int prefix = 0; prefix <= 8; ++prefix) {
                SCOPED_TRACE(std::string(t.name) + ", step " + std::to_string(step) + ", prefix " + std::to_string(prefix));
                const auto write = [&](Archive& a) {
                    // Written one byte at a time through Put, to move the start of the text within
                    // the room.
                    for (int i = 0; i < prefix; ++i)
                        a.Put("p", 1);
                    a.WriteQString(t.text);
                    // A word after the text shows that writing goes on at the right place; a byte
                    // too many or too few would shift it.
                    a.WriteSchema(0x0102);
                };
                ArchiveMemory m(step);
                write(m);
                const QByteArray expected = ThroughStream(write);
                // ASSERT ends the test at the first combination that differs, since the texts are
                // long and further failures would add little.
                ASSERT_EQ(Contents(m), expected);
                EXPECT_EQ(m.Length(), std::uint32_t(expected.size()));
                EXPECT_EQ(m.Position(), m.Length());
                // Skips the prefix, so that reading starts at the count of the text.
                m.Seek(prefix, 0);
                QString back;
                m.ReadQString(back);
                EXPECT_EQ(back, t.text);
            }
        }
    }
}

TEST(ArchiveMemory, PutBytesCountAsWrittenForEveryOtherOperation)
{
    struct Step {
        const char* name;
        std::function<void(Archive&)> run;
    };
    // Each case puts bytes into open room and then asks something of the archive that has to
    // see them: they were written, even though no call took them.
    const Step steps[] = {
        {"seek back and overwrite", [](Archive& a) {
             // The second and third Put overwrite the middle and leave the tail: the result is
             // "abXYZf".
             a.Put("abcdef", 6);
             a.Seek(2, 0);
             a.Put("XY", 2);
             a.Put("Z", 1);
         }},
        {"seek past the end leaves zeros", [](Archive& a) {
             // Three past the end at 2 is position 5, so the result is "ab", three zeros and "c".
             a.Put("ab", 2);
             a.Seek(3, 2);
             a.Put("c", 1);
         }},
        {"truncate cuts at the position", [](Archive& a) {
             // The position goes from 6 back to 4, the cut leaves "abcd", and the next bytes
             // follow directly: "abcdgh".
             a.Put("abcdef", 6);
             a.Seek(-2, 1);
             a.Truncate();
             a.Put("gh", 2);
         }},
        {"set length keeps the position", [](Archive& a) {
             // The length grows to 9 while the position stays at 4, so "e" follows "abcd" and four
             // zeros remain after it.
             a.Put("abcd", 4);
             a.SetLength(9);
             a.Put("e", 1);
         }},
        {"read at the end gives nothing", [](Archive& a) {
             // The read must see the two bytes as written, find nothing behind them, and leave the
             // position where the next Put appends.
             a.Put("ab", 2);
             char c = 0;
             EXPECT_EQ(a.Read(&c, 1), 0u);
             a.Put("c", 1);
         }},
        {"remaining at the end is zero", [](Archive& a) {
             // After the rewind both bytes count as remaining, and the last Put replaces the first
             // of them: "Qb".
             a.Put("ab", 2);
             EXPECT_EQ(a.Remaining(), 0u);
             a.Seek(0, 0);
             EXPECT_EQ(a.Remaining(), 2u);
             a.Put("Q", 1);
         }},
        {"empty rewinds", [](Archive& a) {
             // The first three bytes are dropped and the archive holds only "d".
             a.Put("abc", 3);
             a.Empty();
             a.Put("d", 1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ArchiveMemory m(4000);
        step.run(m);
        // The same function runs again on a stream archive, so the checks inside it are made on
        // both media and the stream's bytes are the reference.
        const QByteArray expected = ThroughStream(step.run);
        EXPECT_EQ(Contents(m), expected);
        EXPECT_EQ(m.Length(), std::uint32_t(expected.size()));
        const std::uint32_t position = m.Position();
        // The position reported directly and the one returned by a seek of 0 have to agree.
        EXPECT_EQ(m.Seek(0, 1), position);
    }
}

TEST(ArchiveMemory, CopiesTakeTheBytesPutIntoTheRoom)
{
    ArchiveMemory owned(100);
    owned.Put("hello", 5);
    ArchiveMemory copy(owned);
    // The bytes put into the open room count in the copy's length and position, although no Write
    // call took them.
    EXPECT_EQ(copy.Length(), 5u);
    EXPECT_EQ(copy.Position(), 5u);
    EXPECT_EQ(Contents(copy), QByteArray("hello"));
    // The copy's room is its own: bytes put into either never show in the other.
    copy.Put("!", 1);
    owned.Put("?", 1);
    EXPECT_EQ(Contents(copy), QByteArray("hello!"));
    EXPECT_EQ(Contents(owned), QByteArray("hello?"));
    ArchiveMemory assigned(10);
    assigned.Put("xy", 2);
    // The target's own pending "xy" is dropped and must not turn up in the result.
    assigned = owned;
    EXPECT_EQ(Contents(assigned), QByteArray("hello?"));
    // The position was assigned as well, so this byte goes behind "hello?" and not where "xy"
    // ended.
    assigned.Put("z", 1);
    EXPECT_EQ(Contents(assigned), QByteArray("hello?z"));
    EXPECT_EQ(Contents(owned), QByteArray("hello?"));
}

TEST(ArchiveStream, NullStreamIsRefused)
{
    // The constructor itself throws, so no archive with a null stream ever exists to be used.
    const std::string message = ThrownMessage<Archive::Exception>([] { ArchiveStream a(nullptr); });
    EXPECT_TRUE(StartsWith(message, HrPrefix(E_POINTER) + "archivestream.cpp(")) << message;
}

TEST(ArchiveStream, MapsOntoTheStreamAndHoldsItsReference)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    // A plain pointer that adds no reference; it is valid below only because the archive holds
    // one.
    IStream* raw = stream.Get();
    std::unique_ptr<ArchiveStream> a = std::make_unique<ArchiveStream>(raw);
    stream = nullptr; // the archive keeps the stream alive
    // Four bytes of text record and six of blob record, ten in all.
    a->WriteString("abc").WriteBlob("zz");
    EXPECT_EQ(MemoryStreamBytes(raw), Bytes({3, 'a', 'b', 'c', 2, 0, 0, 0, 'z', 'z'}));
    // Six back from the end at 10 is 4, the end of the text record.
    EXPECT_EQ(a->Seek(-6, 2), 4u);
    // Drops the blob and leaves the text record alone.
    EXPECT_EQ(a->Truncate(), 4u);
    // The literal is split because the letters a, b and c are hexadecimal digits and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(MemoryStreamBytes(raw), QByteArray("\x03" "abc"));
    EXPECT_EQ(a->Remaining(), 0u);
    a->Seek(1, 0);
    // The length is 4 and the position 1.
    EXPECT_EQ(a->Remaining(), 3u);
    // An unknown origin comes back as an archive exception with a storage error code; the memory
    // archive throws std::invalid_argument for the same mistake.
    const std::string origin = ThrownMessage<Archive::Exception>([&] { a->Seek(0, 3); });
    EXPECT_TRUE(StartsWith(origin, HrPrefix(STG_E_INVALIDFUNCTION) + "archivestream.cpp(")) << origin;
    // Emptying the archive empties the stream beneath it, not just the archive's own view of it.
    EXPECT_EQ(a->Empty(), 0u);
    EXPECT_TRUE(MemoryStreamBytes(raw).isEmpty());
}

} // namespace
