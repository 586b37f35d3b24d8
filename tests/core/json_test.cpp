// The JSON reader's leniency and the writer's layout, checked against Qt's own JSON parser.
#include "core/json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <cmath>
#include <QJsonParseError>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Runs tables of texts and values through JsonParse and JsonSerialize. The parse tests reach the
// reader through one wrapper that turns its success reference into an optional pointer, so a
// caller that needs just the value can leave it out. Reader and writer are first checked apart,
// against literal results. Later tests chain them: a value is written, the bytes are decoded as
// UTF-8, and the text is read back and compared with the value. Qt's parser serves as a second
// judge there, since a mistake shared by reader and writer would cancel out in a plain round trip.
QVariant Parse(const QString& text, bool* ok = nullptr)
{
    // Starts false, so a true result must have been set by JsonParse.
    bool success = false;
    QVariant v = JsonParse(text, success);
    if (ok)
        *ok = success;
    return v;
}

TEST(JsonParse, ReadsValuesByTheirForm)
{
    // The form of a number decides its type: a leading minus gives qlonglong, plain digits give
    // qulonglong, and a point or an exponent gives double, so "1e5" is 100000.0 and no integer.
    // Reading stops after the first value: " true false" succeeds with true and the rest is
    // ignored.
    struct Case {
        const char* name;
        const char* text;
        QVariant expected;
    } cases[] = {
        {"signed", "-7", QVariant(qlonglong(-7))},
        {"unsigned", "12", QVariant(qulonglong(12))},
        {"decimal", "1.5e3", QVariant(1500.0)},
        {"exponent without point", "1e5", QVariant(100000.0)},
        {"negative exponent", "-2E-2", QVariant(-0.02)},
        {"true then false", " true false", QVariant(true)},
        {"false", "false", QVariant(false)},
        {"escapes", R"("a\"b\\c\/d\b\f\n\r\t")", QVariant(QString("a\"b\\c/d\b\f\n\r\t"))},
        {"unicode escape", R"("\u0041\u00e9\u20AC")", QVariant(QString::fromUtf8("A\xc3\xa9\xe2\x82\xac"))},
        {"unknown escape dropped", R"("a\xb")", QVariant(QString("ab"))},
        {"bad hex gives code 0", R"("\uzzzz")", QVariant(QString(QChar(0)))},
        {"raw non-ASCII", "\"Gr\u00fc\u00dfe \u65e5\u672c\"", QVariant(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const QVariant v = Parse(QString::fromUtf8(c.text), &ok);
        EXPECT_TRUE(ok);
        // The type needs a check of its own because QVariant's == converts between number types: a
        // signed 12 would equal an unsigned 12.
        EXPECT_EQ(v.userType(), c.expected.userType());
        EXPECT_EQ(v, c.expected);
    }
}

TEST(JsonParse, LenientStructures)
{
    bool ok = false;
    // Empty slots between commas are skipped and do not become nulls, so "[1,,2,]" has two
    // elements.
    EXPECT_EQ(Parse("[1,,2,]", &ok), QVariant(QVariantList{qulonglong(1), qulonglong(2)}));
    EXPECT_TRUE(ok);
    // The comma between members may be missing, and a repeated key keeps its last value: "a" is
    // read as 1, then replaced by 3, which leaves two members.
    const QVariantMap m = Parse(R"({"a":1 "b":2, "a":3})", &ok).toMap();
    EXPECT_TRUE(ok);
    EXPECT_EQ(m.size(), 2);
    EXPECT_EQ(m.value("a"), QVariant(qulonglong(3)));
    EXPECT_EQ(m.value("b"), QVariant(qulonglong(2)));
}

TEST(JsonParse, Failures)
{
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QString("")},
        {"unterminated string", QString(R"("abc)")},
        {"short unicode escape", QString(R"("\u00)")},
        {"unterminated array", QString("[1, 2")},
        {"missing colon", QString(R"({"a" 1})")},
        {"bad word", QString("nul")},
        {"too deep", QString(100000, '[')},
    };
    // The 100,000 open brackets must end in a reported failure; a reader that descended one call
    // per bracket without a limit would run out of stack.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        Parse(c.text, &ok);
        EXPECT_FALSE(ok);
    }
    // A null QString is not the same input as an empty one: null succeeds with an invalid
    // QVariant, while "" in the table above fails.
    bool ok = false;
    EXPECT_FALSE(Parse(QString(), &ok).isValid());
    EXPECT_TRUE(ok);
}

TEST(JsonSerialize, FixedLayout)
{
    struct Case {
        const char* name;
        QVariant value;
        const char* json;
    } cases[] = {
        {"null", QVariant(), "null"},
        {"empty list", QVariantList(), "[  ]"},
        {"empty map", QVariantMap(), "{  }"},
        {"list", QVariantList{1, "x", true}, R"([ 1, "x", true ])"},
        {"string list", QStringList{"a", "b"}, R"([ "a", "b" ])"},
        {"map in key order", QVariantMap{{"b", 2}, {"a", QVariantList{}}}, R"({ "a" : [  ], "b" : 2 })"},
        {"two", QVariant(2.0), "2.0"},
        {"tenth", QVariant(0.1), "0.10000000000000000555"},
        {"exponent", QVariant(1e300), "1.0000000000000000525e+300"},
        {"unsigned", QVariant(qulonglong(18446744073709551615ull)), "18446744073709551615"},
        {"signed", QVariant(qlonglong(-9)), "-9"},
        {"byte array", QVariant(QByteArray("b\xc3\xa4")), "\"b\xc3\xa4\""},
        {"escapes", QVariant(QString("q\" b\\ n\n/")), R"("q\" b\\ n\n/")"},
        {"control characters", QVariant(QString("\x01\x1f\x7f")), "\"\\u0001\\u001f\x7f\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        EXPECT_EQ(JsonSerialize(c.value, ok), QByteArray(c.json));
        EXPECT_TRUE(ok);
    }
}

// One value without a JSON form, however deeply nested, fails the whole document. The result is
// then a null byte array, not the part written so far.
TEST(JsonSerialize, UnwritableValuesGiveNull)
{
    struct Case {
        const char* name;
        QVariant value;
    } cases[] = {
        {"size", QVariant(QSize(1, 2))},
        {"inside a list", QVariantList{1, QVariant(QSize(1, 2))}},
        {"inside a map", QVariantMap{{"k", QVariant(QSize(1, 2))}}},
        {"not a number", QVariant(std::nan(""))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = true;
        EXPECT_TRUE(JsonSerialize(c.value, ok).isNull());
        EXPECT_FALSE(ok);
    }
}

TEST(Json, EveryStringWritesValidJsonAndRoundTrips)
{
    // Covers U+0000 to U+02FF, thus the control characters, the quote and the backslash, then one
    // three-byte character and one that needs a surrogate pair.
    QString all;
    for (ushort u = 0; u < 0x300; ++u)
        all += QChar(u);
    all += QString::fromUtf8("\xe6\x97\xa5\xf0\x9f\x98\x80");
    // The numbers have the types the reader picks for their texts: -1 qlonglong, 2 qulonglong, 0.5
    // double. The line feed in a key shows that keys are escaped like values.
    const QVariantMap value{
        {"text", all},
        {"nested", QVariantMap{{"list", QVariantList{qlonglong(-1), qulonglong(2), 0.5, QVariant(), false}}}},
        {QString::fromUtf8("kl\xc3\xa9" "\n"), QVariantList{QVariantList{}, QVariantMap{}}},
    };
    bool ok = false;
    const QByteArray json = JsonSerialize(value, ok);
    ASSERT_TRUE(ok);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " at " << error.offset;
    EXPECT_EQ(doc.object().value("text").toString(), all);
    EXPECT_EQ(Parse(QString::fromUtf8(json), &ok), QVariant(value));
    EXPECT_TRUE(ok);
}

} // namespace

TEST(Json, UnpairedSurrogatesStayAsEscapes)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"high alone", QString(QChar(0xD83D)) + QLatin1Char('x')},
        {"low alone", QString(QChar(0xDE00))},
        {"high at the end", QStringLiteral("ab") + QChar(0xD800)},
        {"reversed pair", QString(QChar(0xDC00)) + QChar(0xD800)},
        {"pair kept whole", QString::fromUtf8("\xf0\x9f\x98\x80")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        const QByteArray json = JsonSerialize(QVariantMap{{"t", c.text}}, ok);
        ASSERT_TRUE(ok);
        // Decoding replaces malformed bytes with U+FFFD, so encoding again gives the same bytes
        // only if they were valid.
        EXPECT_TRUE(QString::fromUtf8(json).toUtf8() == json) << "the bytes are valid UTF-8";
        EXPECT_EQ(Parse(QString::fromUtf8(json), &ok).toMap().value("t").toString(), c.text);
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(JsonSerialize(QVariantMap{{"t", QString(QChar(0xD800))}}).contains("\\ud800"));
}
