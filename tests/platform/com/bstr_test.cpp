// BSTR allocation, lengths and the null/empty distinction.
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the BSTR functions through the layout a caller can observe: a byte count in the four
// bytes before the pointer, then the text, then a zero terminator. Strings are allocated from
// UTF-16 text, raw bytes or a QString, measured in both units and bytes, and released by hand with
// SysFreeString. The later tests cover reallocation from a string's own text, the owning wrapper,
// and lengths that must be refused.
std::uint32_t Prefix(BSTR b)
{
    std::uint32_t n;
    // Copying the bytes reads the count without treating the text pointer as an integer pointer.
    std::memcpy(&n, reinterpret_cast<const char*>(b) - 4, 4);
    return n;
}

TEST(Bstr, LengthsPrefixAndTerminator)
{
    BSTR b = SysAllocString(u"Hello");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(Prefix(b), 10u);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(BstrToQString(b), QStringLiteral("Hello"));
    SysFreeString(b);

    // An embedded zero unit is part of the text.
    const OLECHAR withZero[] = {'a', 0, 'b'};
    b = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(BstrToQString(b).size(), 3);
    EXPECT_EQ(b[3], 0);
    SysFreeString(b);
}

TEST(Bstr, NullIsDistinctFromEmpty)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], 0);
    SysFreeString(empty);

    EXPECT_EQ(SysAllocQString(QString()), nullptr);
    BSTR fromEmpty = SysAllocQString(QStringLiteral(""));
    ASSERT_NE(fromEmpty, nullptr);
    EXPECT_EQ(SysStringLen(fromEmpty), 0u);
    // QString also tells null from empty, so the distinction has to survive the conversion in both
    // directions.
    EXPECT_FALSE(BstrToQString(fromEmpty).isNull());
    SysFreeString(fromEmpty);
    EXPECT_TRUE(BstrToQString(nullptr).isNull());
}

TEST(Bstr, ByteLengthForms)
{
    // A unit is two bytes, so the expected unit count is the byte length halved and rounded down:
    // 5 bytes give 2 units, 1 byte gives 0.
    struct Case {
        const char* name;
        const char* bytes;
        UINT byteLength;
        UINT units;
    } cases[] = {
        {"even", "abcd", 4, 2},
        {"odd", "abcde", 5, 2},
        {"one byte", "x", 1, 0},
        {"zero", "", 0, 0},
        {"zero-filled", nullptr, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR b = SysAllocStringByteLen(c.bytes, c.byteLength);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(SysStringByteLen(b), c.byteLength);
        EXPECT_EQ(SysStringLen(b), c.units);
        const char* raw = reinterpret_cast<const char*>(b);
        if (c.bytes)
            EXPECT_EQ(std::memcmp(raw, c.bytes, c.byteLength), 0);
        else
            for (UINT i = 0; i < c.byteLength; ++i)
                EXPECT_EQ(raw[i], 0) << "byte " << i;
        // The content ends in a zero byte and then a whole zero unit, odd length or not.
        EXPECT_EQ(raw[c.byteLength], 0);
        // For 5 bytes this is b[3], bytes 6 and 7; the odd content is first padded by the zero at
        // byte 5.
        EXPECT_EQ(b[(c.byteLength + 1) / 2], 0);
        SysFreeString(b);
    }
}

TEST(Bstr, ReallocAndWrapper)
{
    BSTR b = SysAllocString(u"first");
    // The source lies inside the string being replaced, so the new text has to be copied before
    // the old block is freed.
    ASSERT_TRUE(SysReAllocString(&b, b + 1)); // from its own text
    EXPECT_EQ(BstrToQString(b), QStringLiteral("irst"));
    ASSERT_TRUE(SysReAllocString(&b, nullptr));
    EXPECT_EQ(b, nullptr);

    BStr owned(QStringLiteral("Grüße"));
    BStr copy = owned;
    EXPECT_NE(copy.Get(), owned.Get());
    EXPECT_EQ(copy.ToQString(), QStringLiteral("Grüße"));
    EXPECT_EQ(copy.Length(), 5u);
    // Detach hands the string to the caller and leaves the wrapper null, so the raw pointer needs
    // its own SysFreeString.
    BSTR detached = copy.Detach();
    EXPECT_EQ(copy.Get(), nullptr);
    SysFreeString(detached);
}

TEST(Bstr, RefusesLengthsThatCannotBeAllocated)
{
    // 0x80000000 units of two bytes come to 0x100000000 bytes, one more than the 32-bit prefix can
    // record.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

} // namespace
