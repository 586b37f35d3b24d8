// Key-value lists: the stored text form and its round trip.
#include "core/keyvaluelist.h"

#include <gtest/gtest.h>

namespace {

// Checks EncodeKeyValueList and DecodeKeyValueList one direction at a time against literal texts,
// then chained. The same case type serves both directions: the text is the expected result when
// encoding and the input when decoding.
struct ListCase {
    const char* name;
    KeyValueList list;
    QString text;
};

TEST(KeyValueList, EncodedForms)
{
    // Pairs are sorted by character code, so "B" (0x42) comes before "a" (0x61). A comma is
    // escaped on both sides, as it separates pairs. An equals sign is escaped in a key alone: the
    // first one in a pair ends the key, and later ones belong to the value.
    const ListCase cases[] = {
        {"two pairs in key order", {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}}, QStringLiteral("a=1,b=2")},
        {"case-sensitive ordinal order", {{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("B"), QStringLiteral("y")}}, QStringLiteral("B=y,a=x")},
        {"comma and line feed in a value", {{QStringLiteral("k"), QStringLiteral("1,2\n3")}}, QStringLiteral("k=1&comma;2&#xA;3")},
        {"equals sign in a key", {{QStringLiteral("a=b"), QStringLiteral("v")}}, QStringLiteral("a&equals;b=v")},
        {"equals sign in a value written as it is", {{QStringLiteral("f"), QStringLiteral("x=y")}}, QStringLiteral("f=x=y")},
        {"markup in a value", {{QStringLiteral("t"), QStringLiteral("<a & b>")}}, QStringLiteral("t=&lt;a &amp; b&gt;")},
        {"comma in a key", {{QStringLiteral("a,b"), QStringLiteral("v")}}, QStringLiteral("a&comma;b=v")},
        {"empty value", {{QStringLiteral("k"), QString()}}, QStringLiteral("k=")},
        {"empty list", {}, QString()},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeKeyValueList(c.list), c.text);
    }
}

TEST(KeyValueList, RoundTrips)
{
    // Values that already look like references, such as "&amp;" and "&#xA;", must return as the
    // same characters, which works because the ampersand itself is escaped. An empty key is kept
    // as well.
    const KeyValueList lists[] = {
        {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}},
        {{QStringLiteral("f"), QStringLiteral("x=y==z")}, {QStringLiteral("g"), QStringLiteral("=")}},
        {{QStringLiteral("k=1"), QStringLiteral("v,w")}, {QStringLiteral("a,b"), QStringLiteral("c")}},
        {{QStringLiteral("q"), QStringLiteral("\"it's\" <b> &amp; &#xA;")}},
        {{QStringLiteral("lines"), QStringLiteral("one\r\ntwo\n")}},
        {{QString(), QStringLiteral("empty key")}},
        {{QString::fromUtf8("Stra\xC3\x9F" "e"), QString::fromUtf8("\xE2\x82\xAC 5")}},
    };
    for (const KeyValueList& list : lists) {
        const QString text = EncodeKeyValueList(list);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DecodeKeyValueList(text), list);
    }
}

TEST(KeyValueList, DecodingStoredTexts)
{
    // References are resolved once: "&amp;#xA;" gives the text "&#xA;" and not a line feed. In
    // "junk,a=1," both "junk" and the empty last part lack an equals sign and are dropped, and
    // with "a=1,a=2" the later value stays.
    const ListCase cases[] = {
        {"line ends come back", {{QStringLiteral("k"), QStringLiteral("1,2\n3\r")}}, QStringLiteral("k=1&comma;2&#xA;3&#xD;")},
        {"escaped reference stays text", {{QStringLiteral("k"), QStringLiteral("&#xA;")}}, QStringLiteral("k=&amp;#xA;")},
        {"value with equals signs kept", {{QStringLiteral("f"), QStringLiteral("x=y")}}, QStringLiteral("f=x=y")},
        {"part without equals skipped", {{QStringLiteral("a"), QStringLiteral("1")}}, QStringLiteral("junk,a=1,")},
        {"repeated key replaces", {{QStringLiteral("a"), QStringLiteral("2")}}, QStringLiteral("a=1,a=2")},
        {"empty text", {}, QString()},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeKeyValueList(c.text), c.list);
    }
}

} // namespace
