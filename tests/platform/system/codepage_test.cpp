// The ANSI code page (Windows-1252) in both directions.
#include "platform/system/codepage.h"

#include <gtest/gtest.h>

namespace {

// Converts bytes to text and back through AnsiToQString and QStringToAnsi, first for chosen single
// bytes, then for the whole byte range. Text the code page cannot hold must come out as '?', and
// AnsiHoldsText and ReplaceNonAnsi must agree with that result. The last test covers the overload
// that takes a pointer and a length.
struct ByteCase {
    const char* name;
    unsigned char byte;
    char16_t unicode;
};

// Bytes without an assigned character keep their own number, 0x81 as U+0081, so no byte is lost on
// the way back.
const ByteCase kBytes[] = {
    {"ascii", 'A', u'A'},
    {"nul", 0x00, 0x0000},
    {"euro", 0x80, 0x20AC},
    {"undefined 81", 0x81, 0x0081},
    {"low quote", 0x82, 0x201A},
    {"ellipsis", 0x85, 0x2026},
    {"S caron", 0x8A, 0x0160},
    {"undefined 8D", 0x8D, 0x008D},
    {"undefined 8F", 0x8F, 0x008F},
    {"undefined 90", 0x90, 0x0090},
    {"left quote", 0x91, 0x2018},
    {"en dash", 0x96, 0x2013},
    {"trade mark", 0x99, 0x2122},
    {"undefined 9D", 0x9D, 0x009D},
    {"Y diaeresis", 0x9F, 0x0178},
    {"no-break space", 0xA0, 0x00A0},
    {"e acute", 0xE9, 0x00E9},
    {"y diaeresis", 0xFF, 0x00FF},
};

TEST(CodePage, EachByteBothWays)
{
    for (const ByteCase& c : kBytes) {
        SCOPED_TRACE(c.name);
        // The count-and-fill constructor keeps the zero byte of the "nul" row as data.
        const QByteArray bytes(1, static_cast<char>(c.byte));
        const QString text = AnsiToQString(bytes);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), c.unicode);
        EXPECT_EQ(QStringToAnsi(text), bytes);
    }
}

TEST(CodePage, AllBytesRoundTrip)
{
    QByteArray all;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = AnsiToQString(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(QStringToAnsi(text), all);
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks)
{
    // U+0080 has no byte because 0x80 is the euro sign. The literals are split after a hex escape,
    // which would otherwise take in the "5" or "b" that follows.
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"cyrillic", QString::fromUtf8("\xD0\x96"), "?"},
        {"control without a byte", QString(QChar(0x0080)), "?"},
        {"surrogate pair is one character", QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), "a?b"},
        {"mixed", QString::fromUtf8("\xE2\x82\xAC" "5 \xC3\xA9t\xC3\xA9"), "\x80" "5 \xE9t\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QStringToAnsi(c.text), c.bytes);
        // The test and the replacement agree with the conversion, '?' for '?'.
        EXPECT_EQ(AnsiHoldsText(c.text), !c.bytes.contains('?'));
        // Expects "a_b" where the conversion gives "a?b", one mark for both surrogates. This works
        // because no input row holds a question mark of its own.
        EXPECT_EQ(QStringToAnsi(ReplaceNonAnsi(c.text, QLatin1Char('_'))), QByteArray(c.bytes).replace('?', '_'));
    }
    EXPECT_TRUE(AnsiHoldsText(QString()));
    // These three characters lie above U+00FF yet have bytes, so a plain Latin-1 range check would
    // fail here.
    EXPECT_TRUE(AnsiHoldsText(QString::fromUtf8("\xC5\xA0\xC5\x93\xE2\x80\x9E")));
}

TEST(CodePage, PointerForms)
{
    EXPECT_EQ(AnsiToQString("\x80x", -1), QString::fromUtf8("\xE2\x82\xAC" "x"));
    // An explicit length reads past the embedded zero, while -1 above stops at the terminator.
    EXPECT_EQ(AnsiToQString("ab\0cd", 5).size(), 5);
    EXPECT_TRUE(AnsiToQString(nullptr, 3).isNull());
}

} // namespace
