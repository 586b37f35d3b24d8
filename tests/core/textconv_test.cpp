// Escaping, conversions, field splitting, number texts and OLE dates.
#include "core/textconv.h"
#include "tests/support/testenv.h"


#include <QTimeZone>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One row of the escape and unescape tables. The name goes into SCOPED_TRACE, so a failing
// comparison says which row it belongs to.
struct TextCase {
    const char* name;
    QString in;
    QString out;
};

// Of the control characters in these rows, only the tab passes through as it is. Line feed and
// carriage return become hexadecimal references, and the others disappear from the result without
// a substitute.
TEST(XmlEscape, Table)
{
    // The first row's literal is split after \x07 because a hex escape takes in as many hex digits
    // as follow it, and the d would become part of the character code.
    const TextCase cases[] = {
        {"tab kept, line feed, bell dropped, ampersand", QStringLiteral("a\tb\nc\x07" "d&e"), QStringLiteral("a\tb&#xA;cd&amp;e")},
        {"carriage return", QStringLiteral("a\r\nb"), QStringLiteral("a&#xD;&#xA;b")},
        {"markup characters", QStringLiteral("<\"'>"), QStringLiteral("&lt;&quot;&apos;&gt;")},
        {"controls 1 and 31 removed", QString(QChar(1)) + QStringLiteral("x") + QChar(31), QStringLiteral("x")},
        {"non-ascii kept", QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"), QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")},
        {"empty", QString(), QString()},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlEscape(c.in), c.out);
    }
    // The UTF-8 variant must escape the same way and return bytes: C3 A9 stays as it is, and the
    // ampersand after it grows to five bytes.
    EXPECT_EQ(XmlEscapeUtf8(QString::fromUtf8("\xC3\xA9&")), QByteArray("\xC3\xA9&amp;"));
}

// Only the five named entities are turned back. Numeric references stay as text, so a line end
// that XmlEscape wrote as &#xA; does not come back through this function.
TEST(XmlUnescape, Table)
{
    const TextCase cases[] = {
        {"five entities", QStringLiteral("&lt;&gt;&amp;&apos;&quot;"), QStringLiteral("<>&'\"")},
        {"character references left", QStringLiteral("a&#xA;b&#xD;"), QStringLiteral("a&#xA;b&#xD;")},
        {"one pass: amp then lt", QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")},
        {"unknown entity left", QStringLiteral("&nbsp;&"), QStringLiteral("&nbsp;&")},
        {"entity without semicolon", QStringLiteral("&lt"), QStringLiteral("&lt")},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XmlUnescape(c.in), c.out);
    }
}

// Escaping then unescaping gives back every text without line ends or other controls.
TEST(XmlEscape, RoundTrip)
{
    // The second text checks the single pass: its &amp; is escaped to &amp;amp;, and one unescape
    // must stop at &amp; rather than go on to a bare ampersand. The tab may appear here because
    // escaping leaves it alone.
    const QString texts[] = {
        QStringLiteral("plain"), QStringLiteral("&amp; is written as &"), QStringLiteral("<a href=\"x\">it's</a>"),
        QString::fromUtf8("Fran\xC3\xA7ois \xE2\x80\x93 5\xE2\x82\xAC"), QStringLiteral("tab\there"), QStringLiteral("&&&;;"),
    };
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(XmlUnescape(XmlEscape(t)), t);
    }
}

TEST(Conversions, Utf8AndCodePages)
{
    // The literal breaks off before the e for the same reason as above: e is a hex digit and would
    // run into \x9F.
    const QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    const QByteArray utf8 = ToUtf8(text);
    EXPECT_EQ(utf8, QByteArray("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
    QString back;
    EXPECT_TRUE(FromUtf8(utf8, &back));
    EXPECT_EQ(back, text);
    // Counted out: five letters, a space, the euro sign, a space and the surrogate pair make 5 + 1
    // + 1 + 1 + 2 = 10.
    EXPECT_EQ(back.size(), 10); // the emoji is two UTF-16 units

    // The output still holds the earlier text, so this shows that empty input counts as success
    // and also clears what was there.
    EXPECT_TRUE(FromUtf8(QByteArray(), &back));
    EXPECT_TRUE(back.isEmpty());

    // The expected bytes are those of code page 1252, where the euro sign is 80 and the accented e
    // is E9. CP_ACP therefore has to give the same bytes that the next line decodes with an
    // explicit 1252.
    EXPECT_EQ(ToMultiByte(QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"), CP_ACP), QByteArray("\x80\xE9"));
    EXPECT_EQ(FromMultiByte(QByteArray("\x80\xE9"), 1252), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
    EXPECT_EQ(FromMultiByte(QByteArray("\xC8"), 1250), QString::fromUtf8("\xC4\x8C")); // C caron
    // Code page 1 is refused in both directions with an empty result, not by passing the input
    // through.
    EXPECT_TRUE(ToMultiByte(QStringLiteral("x"), 1).isEmpty());
    EXPECT_TRUE(FromMultiByte(QByteArray("x"), 1).isEmpty());
    EXPECT_EQ(ToCString(text), text);
}

// The text between the first opening tag and a closing tag after it is returned. Tag names match
// by case, and an incomplete or reversed pair gives an empty string.
TEST(SmallFunctions, TaggedText)
{
    EXPECT_EQ(GetTaggedText(QStringLiteral("x<b>bold</b>y"), QStringLiteral("b")), QStringLiteral("bold"));
    EXPECT_EQ(GetTaggedText(QStringLiteral("<b>one</b><b>two</b>"), QStringLiteral("b")), QStringLiteral("one"));
    EXPECT_EQ(GetTaggedText(QStringLiteral("</b>x<b>"), QStringLiteral("b")), QString());
    EXPECT_EQ(GetTaggedText(QStringLiteral("<B>x</B>"), QStringLiteral("b")), QString());
    EXPECT_EQ(GetTaggedText(QStringLiteral("<b>x"), QStringLiteral("b")), QString());
}

// Only spaces are trimmed, so a leading tab survives. QString compares a null and an empty string
// as equal, so these checks do not tell the two apart.
TEST(SmallFunctions, TrimmingAndSubstrings)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral("    ")), QString());
    EXPECT_EQ(TrimBlanks(QStringLiteral("  x  ")), QStringLiteral("x"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("\tx ")), QStringLiteral("\tx"));
    // A zero character ends the text: what follows it is dropped first, and then the blanks around
    // ab go.
    EXPECT_EQ(TrimBlanks(QStringLiteral(" ab ") + QChar(0) + QStringLiteral(" cd")), QStringLiteral("ab"));
    // Positions outside the text are clamped to it. The last argument is an end position and not a
    // length, as the next line shows: 1 to 3 takes the characters at 1 and 2, bc.
    EXPECT_EQ(SubstringTrimmed(QStringLiteral(" abc def "), -5, 100), QStringLiteral("abc def"));
    EXPECT_EQ(SubstringTrimmed(QStringLiteral("abcdef"), 1, 3), QStringLiteral("bc"));
    EXPECT_EQ(SubstringTrimmed(QStringLiteral("abcdef"), 4, 2), QString());
    EXPECT_EQ(SubstringTrimmed(QStringLiteral("a   b"), 1, 4), QString());
}

// The function takes the first field off the line, returns it without its quotes and leaves the
// remainder in the line. Text between a closing quote and the next delimiter is lost, as in the
// row where y vanishes.
TEST(SplitDelimitedField, Table)
{
    const struct {
        const char* name;
        const char* line;
        const char* field;
        const char* rest;
    } cases[] = {
        {"plain", "a,b,c", "a", "b,c"},
        {"last field", "c", "c", ""},
        {"empty field", ",b", "", "b"},
        {"empty line", "", "", ""},
        {"quoted with delimiter inside", "\"a,b\",c", "a,b", "c"},
        {"doubled quote inside", "\"say \"\"hi\"\"\",next", "say \"hi\"", "next"},
        {"quoted last field", "\"x\"", "x", ""},
        {"quoted, text after the closing quote", "\"x\"y", "x", ""},
        {"only the opening quote", "\"abc", "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each row, since the call rewrites the line it is given.
        QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(SplitDelimitedField(&line, QLatin1Char(',')), QString::fromUtf8(c.field));
        EXPECT_EQ(line, QString::fromUtf8(c.rest));
    }
}

// A failure returns 0, which is also a valid number, so errno is what tells the two apart. Every
// row runs through the QString and the byte version, which must agree.
TEST(ParseDouble, Table)
{
    const struct {
        const char* name;
        const char* text;
        double value;
        bool ok;
    } cases[] = {
        {"integer", "42", 42, true},
        {"decimal point", " 2.5 ", 2.5, true},
        {"exponent", "-1.5e3", -1500, true},
        {"only a sign", "-", 0, false},
        {"empty", "   ", 0, false},
        {"trailing letters", "3.5kg", 0, false},
        {"d exponent", "1d5", 0, false},
        {"sign in the middle", "1-2", 0, false},
        {"two points", "1.2.3", 0, false},
        {"overflow", "1e999", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each call because errno keeps an earlier error until somebody resets it.
        // Without this, the first failing row would make later good rows look wrong.
        errno = 0;
        EXPECT_EQ(ParseDouble(QString::fromUtf8(c.text)), c.value);
        EXPECT_EQ(errno == 0, c.ok);
        errno = 0;
        EXPECT_EQ(ParseDoubleA(QByteArray(c.text)), c.value);
        EXPECT_EQ(errno == 0, c.ok);
    }
}

TEST(ParseDouble, LocaleDecimalComma)
{
    testenv::ScopedDecimalComma comma;
    // A missing localedef tool skips the test, but any other state than Ready is a failure, so a
    // broken setup cannot pass unnoticed.
    if (comma.GetState() == testenv::ScopedDecimalComma::NoLocaledef)
        GTEST_SKIP() << comma.Error();
    ASSERT_EQ(comma.GetState(), testenv::ScopedDecimalComma::Ready) << comma.Error();
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    errno = 0;
    // Under a comma locale both spellings are accepted. errno was cleared once before the pair, so
    // the check after them covers both calls.
    EXPECT_EQ(ParseDouble(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(ParseDouble(QStringLiteral("2.5")), 2.5);
    EXPECT_EQ(errno, 0);
    // Stored numbers stay in the C form whatever the user's locale.
    EXPECT_EQ(FormatDouble(2.5), QStringLiteral("2.5"));
}

// Seven significant digits are kept and a whole number gets .0, so 1234567.8 is written as
// 1234568.0.
TEST(FormatDouble, Table)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1, "1.0"}, {100, "100.0"}, {0.5, "0.5"}, {0, "0.0"}, {-2.25, "-2.25"},
        {1234567.8, "1234568.0"}, {0.1, "0.1"}, {1e10, "1.e+10"}, {1.5e-7, "1.5e-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDouble(c.value), QString::fromLatin1(c.text));
        errno = 0;
        // Compared with the value of the expected text and not with the input, because formatting
        // loses digits: 1234567.8 comes back as 1234568.
        EXPECT_DOUBLE_EQ(ParseDouble(FormatDouble(c.value)), QString::fromLatin1(c.text).toDouble());
    }
}

// The whole part counts days from 30 December 1899 and the fraction is the time of day, which runs
// forward even for negative dates. Six o'clock on the 29th is therefore day -1 with a quarter,
// -1.25, and not -0.75.
TEST(OleDates, Table)
{
    const struct {
        const char* name;
        QDateTime when;
        double date;
    } cases[] = {
        {"epoch", QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), 0.0},
        {"noon next day", QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC), 1.5},
        {"before the epoch", QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC), -1.25},
        {"2000", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), 36526.0},
        {"with time", QDateTime(QDate(2024, 2, 29), QTime(18, 30, 15), Qt::UTC), 45351.0 + (18 * 3600 + 30 * 60 + 15) / 86400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(DateTimeToVariantTime(c.when), c.date);
        EXPECT_EQ(VariantTimeToDateTime(c.date, Qt::UTC), c.when);
    }
    // Milliseconds are dropped; a time that rounds up to midnight moves to the next day.
    EXPECT_DOUBLE_EQ(DateTimeToVariantTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1, 999), Qt::UTC)), 36526.0 + 1 / 86400.0);
    // 1e-9 of a day is less than a tenth of a millisecond, so this value just short of midnight
    // must round to 1 January and not to the last second of December.
    EXPECT_EQ(VariantTimeToDateTime(36526.0 - 1e-9, Qt::UTC), QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(VariantTimeToDateTime(1.5, Qt::LocalTime).timeSpec(), Qt::LocalTime);
    // Dates beyond the range of the OLE type, which ends with the year 9999 and starts with the
    // year 100, give an invalid QDateTime, and so does a value that is not a number.
    EXPECT_FALSE(VariantTimeToDateTime(3e6, Qt::UTC).isValid());
    EXPECT_FALSE(VariantTimeToDateTime(-7e5, Qt::UTC).isValid());
    EXPECT_FALSE(VariantTimeToDateTime(std::nan(""), Qt::UTC).isValid());
}

} // namespace
