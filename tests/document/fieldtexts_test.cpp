// Details value texts, conversions, special fields, patterns and sort keys.
#include "core/myexception.h"
#include "document/fieldtexts.h"
#include "tests/document/samplejob.h"

#include <gtest/gtest.h>

using samplejob::Field;
using samplejob::Text;

TEST(FieldTexts, VariantToText)
{
    Variant date;
    date.vt = VT_DATE;
    date.date = 45000.0;
    struct {
        const char* name;
        Variant value;
        QString expected;
    } cases[] = {
        {"empty", Variant(), QString()},
        {"integer", Variant(LONG(-7)), QStringLiteral("-7")},
        {"real with two decimals", Variant(12.5), QStringLiteral("12.50")},
        {"negative real", Variant(-3.0), QStringLiteral("-3.00")},
        {"text", Text("abc"), QStringLiteral("abc")},
        {"date in the user's short format", date, FormatDateValue(45000.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VariantToText(c.value), c.expected);
    }
    EXPECT_FALSE(FormatDateValue(45000.0).isEmpty());
}

TEST(FieldTexts, ConvertDetailsValue)
{
    EXPECT_EQ(ConvertDetailsValue(Text("no date here"), DFT_DATE).vt, VT_EMPTY);
    EXPECT_EQ(ConvertDetailsValue(Variant(), DFT_DATE).vt, VT_EMPTY);
    EXPECT_EQ(ConvertDetailsValue(Text("x"), DFT_GRAPHIC).vt, VT_EMPTY);
    Variant n = ConvertDetailsValue(Text("42"), DFT_INTEGER);
    ASSERT_EQ(n.vt, VT_I4);
    EXPECT_EQ(n.lVal, 42);
    EXPECT_EQ(ConvertDetailsValue(Variant(LONG(1)), DFT_YESNO).vt, VT_BOOL);
    EXPECT_EQ(ConvertDetailsValue(Variant(2.5), DFT_CURRENCY).vt, VT_CY);
    EXPECT_EQ(ConvertDetailsValue(Variant(LONG(3)), DFT_TEXT).vt, VT_BSTR);
    DATE parsed = 0;
    ASSERT_TRUE(ParseDateValue(FormatDateValue(45000.0), &parsed));
    Variant d = ConvertDetailsValue(Variant(FormatDateValue(45000.0)), DFT_DATE);
    ASSERT_EQ(d.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(d.date, 45000.0);
    EXPECT_THROW(ConvertDetailsValue(Text("not a number"), DFT_INTEGER), CMyException);
}

TEST(FieldTexts, SpecialFields)
{
    CDetailsFields named;
    named.Add(Field("a", "E-Mail"));
    named.Add(Field("b", "email"));
    named.Add(Field("c", "Unique"));
    EXPECT_EQ(FindEmailField(named).Text(), QStringLiteral("b"));
    EXPECT_EQ(FindIdField(named).Text(), QStringLiteral("c"));

    CDetailsFields roles;
    roles.Add(Field("r9", "Contact", DFT_TEXT, DSR_EMAIL));
    roles.Add(Field("r6", "Code", DFT_TEXT, DSR_UNIQUE));
    roles.Add(Field("id", "id"));
    EXPECT_EQ(FindEmailField(roles).Text(), QStringLiteral("r9"));
    EXPECT_EQ(FindIdField(roles).Text(), QStringLiteral("r6"));
    EXPECT_TRUE(FindEmailField(CDetailsFields()).IsEmpty());

    CDetailsValues values;
    values.SetValue(CObjectID("r9"), Text("a@b.c"));
    EXPECT_EQ(GetEmailValue(roles, values), QStringLiteral("a@b.c"));
    EXPECT_EQ(GetIdValue(roles, values), QString());
}

TEST(FieldTexts, NamesFromAWholeName)
{
    struct {
        const char* name;
        const char* field;
        int role;
        const char* value;
        const char* first;
        const char* last;
    } cases[] = {
        {"whole-name field, two words", "Full", DSR_WHOLE_NAME, "Anna Smith", "Anna", "Smith"},
        {"field named name", "name", DSR_NONE, "Ben Ng", "Ben", "Ng"},
        {"one word gives nothing", "Full", DSR_WHOLE_NAME, "Cher", "", ""},
        {"surname prefixes stay", "Full", DSR_WHOLE_NAME, "Jan Van Der Berg", "Jan", "Van Der Berg"},
        {"other field name", "Title", DSR_NONE, "Ann Lee", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDetailsFields fields;
        fields.Add(Field("w", c.field, DFT_TEXT, c.role));
        CDetailsValues values;
        values.SetValue(CObjectID("w"), Text(c.value));
        EXPECT_EQ(GetFirstNameValue(fields, values), QString::fromUtf8(c.first));
        EXPECT_EQ(GetLastNameValue(fields, values), QString::fromUtf8(c.last));
    }
}

TEST(FieldTexts, PageTextsByType)
{
    struct {
        const char* name;
        CDetailsField field;
        Variant value;
        QString expected;
    } cases[] = {
        {"yes", Field("y", "Paid", DFT_YESNO), Variant(true), QStringLiteral("Yes")},
        {"no", Field("y", "Paid", DFT_YESNO), Variant(false), QStringLiteral("No")},
        {"currency", Field("c", "Fee", DFT_CURRENCY), samplejob::Money(-25000), QStringLiteral("-2.50")},
        {"password is secret", Field("p", "Pin", DFT_TEXT, DSR_PASSWORD), Text("1234"), QString()},
        {"graphic gives no text", Field("g", "Logo", DFT_GRAPHIC), Text("logo.png"), QString()},
        {"missing value", Field("t", "Note"), Variant(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatDetailsValueText(c.field, c.value), c.expected);
    }
}

TEST(FieldTexts, DetailsPatterns)
{
    CDetailsFields fields;
    fields.Add(Field("a", "Grade"));
    fields.Add(Field("b", "Room"));
    CDetailsValues values;
    values.SetValue(CObjectID("a"), Variant(LONG(7)));
    struct {
        const char* pattern;
        const char* name;
        const char* expected;
    } cases[] = {
        {"@<>[, ]", "Brown", "Brown, 7, "},
        {"@<>[, ]", "", "7, "},
        {"@Grade/@<Room>/@\"Grade\"", "N", "7//7"},
        {"@Grade-x", "N", ""},
        {"@name (@key) @@", "Brown", "Brown (K1) @"},
        {"{@Room|has room|no room}", "N", "no room"},
        {"{@Grade|grade @Grade|none}", "N", "grade 7"},
        {"{{plain", "N", "{plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDetailsPattern(QString::fromUtf8(c.pattern), fields, values, QString::fromUtf8(c.name), QStringLiteral("K1")),
                  QString::fromUtf8(c.expected));
    }
}

TEST(FieldTexts, SortKeys)
{
    EXPECT_EQ(BuildSortKey(QStringLiteral("12b"), QStringLiteral("N"), QStringLiteral("K")),
              QStringLiteral("        12/12b/N/K"));
    EXPECT_EQ(BuildSortKey(QString(), QStringLiteral("N"), QStringLiteral("K")), QStringLiteral("_//N/K"));
    EXPECT_EQ(BuildSortKey(QStringLiteral("Grade five"), QString(), QString()), QStringLiteral("?/Grade five//"));
}
