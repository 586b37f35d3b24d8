// Details value texts, conversions, special fields, patterns and sort keys.
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/detailscompare.h"
#include "document/fieldtexts.h"
#include "tests/document/samplejob.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using samplejob::Field;
using samplejob::Text;

// Checks, mostly through tables of inputs and expected results, how detail values turn into text,
// change type, play special roles, fill patterns and sort. Many tests build a list of fields and a
// set of values keyed by field id, then hand both to free functions; a value belongs to a field
// only through that shared id. The tables loop under SCOPED_TRACE, so a failure names its row and
// the remaining rows still run. The tests share no state and need no order. Where a result depends
// on the user's locale or on today's date, the expectation is computed rather than written out.
TEST(FieldTexts, VariantToText)
{
    // The type tag is set by hand because a Variant made from a plain double counts as a real:
    // 45000.0 would then be expected as a number with two decimals, not as a date.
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
    // The date row above only compares two functions with each other and would also hold if both
    // gave nothing; this line rules that out.
    EXPECT_FALSE(FormatDateValue(45000.0).isEmpty());
}

// Failure takes two forms here. A date text that cannot be read, an empty value and a graphic type
// give VT_EMPTY, while an integer field given unreadable text throws CMyException, so a caller has
// to be ready for both.
TEST(FieldTexts, ConvertDetailsValue)
{
    EXPECT_EQ(ConvertDetailsValue(Text("no date here"), DFT_DATE).vt, VT_EMPTY);
    EXPECT_EQ(ConvertDetailsValue(Variant(), DFT_DATE).vt, VT_EMPTY);
    EXPECT_EQ(ConvertDetailsValue(Text("x"), DFT_GRAPHIC).vt, VT_EMPTY);
    Variant n = ConvertDetailsValue(Text("42"), DFT_INTEGER);
    // Fatal on purpose: lVal is a member of the VARIANT union and means something only once the
    // tag is known to be VT_I4.
    ASSERT_EQ(n.vt, VT_I4);
    EXPECT_EQ(n.lVal, 42);
    EXPECT_EQ(ConvertDetailsValue(Variant(LONG(1)), DFT_YESNO).vt, VT_BOOL);
    EXPECT_EQ(ConvertDetailsValue(Variant(2.5), DFT_CURRENCY).vt, VT_CY);
    EXPECT_EQ(ConvertDetailsValue(Variant(LONG(3)), DFT_TEXT).vt, VT_BSTR);
    DATE parsed = 0;
    // The text is made by FormatDateValue and read back by ParseDateValue, so the round trip holds
    // in whichever short date format the machine uses. 45000.0 is a whole day, so a format without
    // a time loses nothing.
    ASSERT_TRUE(ParseDateValue(FormatDateValue(45000.0), &parsed));
    Variant d = ConvertDetailsValue(Variant(FormatDateValue(45000.0)), DFT_DATE);
    ASSERT_EQ(d.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(d.date, 45000.0);
    EXPECT_THROW(ConvertDetailsValue(Text("not a number"), DFT_INTEGER), CMyException);
}

// Special fields are found in two ways, by role and by name; the two lists below exercise one
// each, and the value getters then build on the field finders.
TEST(FieldTexts, SpecialFields)
{
    // No field here has a role, so names decide. The field named email (b) is the answer although
    // E-Mail (a) stands before it, and Unique marks the id field.
    CDetailsFields named;
    named.Add(Field("a", "E-Mail"));
    named.Add(Field("b", "email"));
    named.Add(Field("c", "Unique"));
    EXPECT_EQ(FindEmailField(named).Text(), QStringLiteral("b"));
    EXPECT_EQ(FindIdField(named).Text(), QStringLiteral("c"));

    // With roles the name does not matter: Contact is the e-mail field through DSR_EMAIL, and Code
    // is the id field through DSR_UNIQUE even though a later field is literally named id.
    CDetailsFields roles;
    roles.Add(Field("r9", "Contact", DFT_TEXT, DSR_EMAIL));
    roles.Add(Field("r6", "Code", DFT_TEXT, DSR_UNIQUE));
    roles.Add(Field("id", "id"));
    EXPECT_EQ(FindEmailField(roles).Text(), QStringLiteral("r9"));
    EXPECT_EQ(FindIdField(roles).Text(), QStringLiteral("r6"));
    // An empty field list yields an empty id rather than an error.
    EXPECT_TRUE(FindEmailField(CDetailsFields()).IsEmpty());

    CDetailsValues values;
    values.SetValue(CObjectID("r9"), Text("a@b.c"));
    EXPECT_EQ(GetEmailValue(roles, values), QStringLiteral("a@b.c"));
    // The id field r6 exists but holds no value, which gives an empty text. Qt treats a null
    // QString as equal to an empty one, so this check does not tell the two apart.
    EXPECT_EQ(GetIdValue(roles, values), QString());
}

// A whole name is split only if its field has the whole-name role or is itself named name. The
// surname takes the prefixes with it: Jan Van Der Berg gives Jan and Van Der Berg. A single word
// such as Cher yields neither part.
TEST(FieldTexts, NamesFromAWholeName)
{
    struct {
        const char* name;
        const char* field;
        // DSR_NONE leaves the field's name as the only clue, which is why name works in one row
        // and Title gives nothing in another.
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

// The text depends on the field as well as the value: a password role hides 1234, and a graphic
// field hides its file name, both as an empty text.
TEST(FieldTexts, PageTextsByType)
{
    struct {
        const char* name;
        CDetailsField field;
        // Currency is counted in ten-thousandths, as in the CY type, so -25000 stands for -2.5 and
        // is shown with two decimals as -2.50.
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

// Only Grade holds a value, 7; Room is declared but empty. The pairs of rows therefore show what a
// known field without a value does to separators, references and blocks.
TEST(FieldTexts, DetailsPatterns)
{
    CDetailsFields fields;
    fields.Add(Field("a", "Grade"));
    fields.Add(Field("b", "Room"));
    CDetailsValues values;
    values.SetValue(CObjectID("a"), Variant(LONG(7)));
    struct {
        // In the pattern @<>[, ] the brackets hold the separator. It is put between texts that are
        // not empty, so Brown and 7 give "Brown, 7", while an empty name gives just 7 and the
        // empty Room adds no comma.
        const char* pattern;
        const char* name;
        // A hyphen belongs to an unquoted reference, so @Grade-x asks for a field of that whole
        // name and gives nothing, whereas a slash ends it: @Grade/ gives 7 followed by the slash.
        const char* expected;
    } cases[] = {
        {"@<>[, ]", "Brown", "Brown, 7"},
        {"@<>[, ]", "", "7"},
        {"@Grade/@<Room>/@\"Grade\"", "N", "7//7"},
        {"@Grade-x", "N", ""},
        {"@name (@key) @@", "Brown", "Brown (K1) @"},
        {"{@Room|has room|no room}", "N", "no room"},
        {"{@Grade|grade @Grade|none}", "N", "grade 7"},
        {"{{plain", "N", "{plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Name and key are handed over by address, so they need to be named variables that live
        // through the call.
        const QString name = QString::fromUtf8(c.name), key = QStringLiteral("K1");
        EXPECT_EQ(FormatDetailsText(QString::fromUtf8(c.pattern), fields, values, &name, &key), QString::fromUtf8(c.expected));
    }
}

// The template grammar: role words, quoted references, blocks, "@@", the default pattern, and
// name and key only outside blocks.
TEST(FieldTexts, FormatDetailsText)
{
    // People have separate name fields, a graphic and a password, so one list serves the role,
    // block, graphic and password rows.
    CDetailsFields people;
    people.Add(Field("ln", "Lastname", DFT_TEXT, DSR_LAST_NAME));
    people.Add(Field("fn", "Firstname", DFT_TEXT, DSR_FIRST_NAME));
    people.Add(Field("em", "Email", DFT_TEXT, DSR_EMAIL));
    people.Add(Field("lg", "Logo", DFT_GRAPHIC));
    people.Add(Field("pw", "Pin", DFT_TEXT, DSR_PASSWORD));
    CDetailsValues anna;
    anna.SetValue(CObjectID("ln"), Text("Berg"));
    anna.SetValue(CObjectID("fn"), Text("Anna"));
    anna.SetValue(CObjectID("lg"), Text("logo.png"));
    anna.SetValue(CObjectID("pw"), Text("1234"));
    // A copy of anna with an e-mail added. The two block rows use the same pattern and differ only
    // in this value, which picks the part before or after the second bar.
    CDetailsValues mailed = anna;
    mailed.SetValue(CObjectID("em"), Text("a@b.c"));

    // A single whole-name field lets the rows ask for first, middle and last names that no field
    // stores: Anna Maria Berg gives Anna, the initial M, and Berg.
    CDetailsFields whole;
    whole.Add(Field("w", "Full", DFT_TEXT, DSR_WHOLE_NAME));
    CDetailsValues maria;
    maria.SetValue(CObjectID("w"), Text("Anna Maria Berg"));

    CDetailsFields plain;
    plain.Add(Field("t", "Title"));
    CDetailsValues titled;
    titled.SetValue(CObjectID("t"), Text("Dr"));

    // The middle field y gets no value, so the default pattern has a gap to step over: Berg and
    // 1990 are joined by one separator, not two.
    CDetailsFields three;
    three.Add(Field("x", "X"));
    three.Add(Field("y", "Y"));
    three.Add(Field("z", "Z"));
    CDetailsValues gap;
    gap.SetValue(CObjectID("x"), Text("Berg"));
    gap.SetValue(CObjectID("z"), Text("1990"));

    // The variable named empty is a name that is offered but blank, which is a different input
    // from a null pointer, where no name is offered at all.
    const QString objName = QStringLiteral("Obj"), objKey = QStringLiteral("K9"), empty;
    struct {
        const char* name;
        // In a block the first bar ends the condition and the second ends the part used when it
        // has a value. Later bars are plain text, so {@Email|x|a|b} without an e-mail gives a|b.
        const char* pattern;
        // Rows point at the lists above instead of copying them, so those lists have to stay
        // alive, and unchanged, until the loop is done.
        const CDetailsFields* fields;
        const CDetailsValues* values;
        const QString* nameText;
        // The default pattern is recognised only as the whole text of a pattern or block part.
        // With a trailing space, @<> is merely an empty quoted reference that gives nothing, and
        // the bracketed rest is kept literally.
        const char* expected;
    } cases[] = {
        {"double at", "@@x", &plain, &titled, nullptr, "@x"},
        {"trailing at dropped", "a@", &plain, &titled, nullptr, "a"},
        {"lone brace", "a{b", &plain, &titled, nullptr, "a{b"},
        {"double brace", "{{", &plain, &titled, nullptr, "{"},
        {"block then", "{@Email|mail: @Email|no e-mail}", &people, &mailed, nullptr, "mail: a@b.c"},
        {"block else", "{@Email|mail: @Email|no e-mail}", &people, &anna, nullptr, "no e-mail"},
        {"else keeps further bars", "{@Email|x|a|b}", &people, &anna, nullptr, "a|b"},
        {"comma ends a reference", "@Lastname, @Firstname", &people, &anna, nullptr, "Berg, Anna"},
        {"role word", "@surname", &people, &anna, nullptr, "Berg"},
        {"first from whole name", "@firstname", &whole, &maria, nullptr, "Anna"},
        {"middle initial", "@middleinitial", &whole, &maria, nullptr, "M"},
        {"last from whole name", "@last-name", &whole, &maria, nullptr, "Berg"},
        {"quoted is no role word", "@<firstname>", &whole, &maria, nullptr, ""},
        {"quoted by double quotes", "@\"Full\"!", &whole, &maria, nullptr, "Anna Maria Berg!"},
        {"quoted runs to the end", "@<Full", &whole, &maria, nullptr, "Anna Maria Berg"},
        {"graphic gives nothing", "[@Logo]", &people, &anna, nullptr, "[]"},
        {"unknown name gives nothing", "[@Nobody]", &people, &anna, nullptr, "[]"},
        {"explicit password reference", "@Pin", &people, &anna, nullptr, "1234"},
        {"name outside blocks", "@name/@key", &plain, &titled, &objName, "Obj/K9"},
        {"no name text offered", "@name/@key", &plain, &titled, nullptr, "/"},
        {"name not inside blocks", "{@Title|@name|none}", &plain, &titled, &objName, ""},
        {"key not inside blocks", "{@key|has|none}", &plain, &titled, &objName, "none"},
        {"default pattern skips empty values", "@<>[, ]", &three, &gap, &empty, "Berg, 1990"},
        {"default pattern with name", "@<>[, ]", &plain, &titled, &objName, "Obj, Dr"},
        {"default pattern hides a password", "@<>[, ]", &people, &anna, nullptr, "Berg, Anna"},
        {"default pattern inside a block", "{@X|@<>[, ]}", &three, &gap, nullptr, "Berg, 1990"},
        {"default pattern is exact", "@<>[, ] ", &plain, &titled, &objName, "[, ] "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a name text passes no key either, which is why @name/@key shrinks to the
        // slash alone in that row.
        EXPECT_EQ(FormatDetailsText(QString::fromUtf8(c.pattern), *c.fields, *c.values, c.nameText, c.nameText ? &objKey : nullptr),
                  QString::fromUtf8(c.expected));
    }
}

// Covers the layer below the patterns: turning a reference into a field id and role, and then
// fetching its value. Code has a role but no value; Count is an integer field whose stored value
// is still text.
TEST(FieldTexts, ReferencesAndLookups)
{
    CDetailsFields fields;
    fields.Add(Field("s", "Code", DFT_TEXT, DSR_SORT));
    fields.Add(Field("n", "Count", DFT_INTEGER));
    CDetailsValues values;
    values.SetValue(CObjectID("n"), Text("12"));

    // SORT matches the role word regardless of case and leads to field s through its role, not its
    // name Code.
    FieldReference sort = ResolveFieldReference(QStringLiteral("SORT"), false, fields);
    EXPECT_EQ(sort.id.Text(), QStringLiteral("s"));
    EXPECT_EQ(sort.role, int(DSR_SORT));
    FieldReference height = ResolveFieldReference(QStringLiteral("height"), false, fields);
    EXPECT_TRUE(height.id.IsEmpty());
    EXPECT_EQ(height.role, int(DSR_HEIGHT)) << "the role is told even when no field plays it";
    // The quoted flag switches role words off, so the same word that found a role above now
    // reports role 0.
    EXPECT_EQ(ResolveFieldReference(QStringLiteral("sort"), true, fields).role, 0);

    // A field that is known but holds nothing gives VT_EMPTY. This differs from the name key
    // below, which no field bears and which gives VT_ERROR with E_INVALIDARG.
    EXPECT_EQ(GetReferenceValue(QStringLiteral("Code"), false, fields, values).vt, VT_EMPTY);
    Variant count = GetReferenceValue(QStringLiteral("count"), false, fields, values);
    ASSERT_EQ(count.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(count.bstrVal), QStringLiteral("12"));
    Variant none = GetReferenceValue(QStringLiteral("key"), false, fields, values);
    ASSERT_EQ(none.vt, VT_ERROR);
    EXPECT_EQ(none.scode, E_INVALIDARG);

    CObjectDetails details(fields, values);
    Variant raw;
    EXPECT_TRUE(LookupDetailsValue(details, QStringLiteral("Count"), false, &raw));
    EXPECT_EQ(raw.vt, VT_BSTR) << "the stored value, not converted";
    // The preset 5 acts as a marker. The lookup answers true because the field exists, yet leaves
    // the output alone since there is no value to store, so callers cannot rely on it being
    // cleared.
    Variant untouched(LONG(5));
    EXPECT_TRUE(LookupDetailsValue(details, QStringLiteral("Code"), false, &untouched));
    EXPECT_EQ(untouched.vt, VT_I4) << "an empty value is not copied";
    // The raw lookup does not know names that would have to be derived, while the text lookup
    // below accepts the same word.
    EXPECT_FALSE(LookupDetailsValue(details, QStringLiteral("firstname"), false, &raw));
    Variant text;
    EXPECT_TRUE(LookupDetailsText(details, QStringLiteral("firstname"), false, &text)) << "derived names are known";
    EXPECT_FALSE(LookupDetailsText(details, QStringLiteral("nothing"), false, &text));
}

// The first word is the first name, and the last word with any lower-case prefixes before it is
// the surname; what lies between is the middle name. Van Berg shows that a leading word stays the
// first name even if it looks like a prefix.
TEST(FieldTexts, SplitFullNameAndMiddleNames)
{
    struct {
        const char* text;
        bool ok;
        const char* first;
        const char* middle;
        const char* last;
    } cases[] = {
        {"Jan van der Berg", true, "Jan", "", "van der Berg"},
        {"Anna Maria Berg", true, "Anna", "Maria", "Berg"},
        {"Van Berg", true, "Van", "", "Berg"},
        {"  Anna   Berg ", true, "Anna", "", "Berg"},
        {"Cher", false, "-", "-", "-"},
        {"A B C D", true, "A", "B C", "D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The dashes reveal whether an output was written. First and last must be replaced when
        // the split works, and all three must survive when it fails, as for Cher.
        QString first = QStringLiteral("-"), middle, last = QStringLiteral("-");
        // The middle name starts as the dash only in the row that may write nothing; in the other
        // rows it starts empty.
        if (!c.ok)
            middle = QStringLiteral("-");
        EXPECT_EQ(SplitFullName(QString::fromUtf8(c.text), &first, &middle, &last), c.ok);
        EXPECT_EQ(first, QString::fromUtf8(c.first));
        EXPECT_EQ(middle, QString::fromUtf8(c.middle));
        EXPECT_EQ(last, QString::fromUtf8(c.last));
    }
    CDetailsFields fields;
    // The field has no role; its name alone makes it the whole-name field here.
    fields.Add(Field("w", "name"));
    CDetailsValues values;
    values.SetValue(CObjectID("w"), Text("Anna Maria Berg"));
    EXPECT_EQ(GetMiddleNameValue(fields, values), QStringLiteral("Maria"));
}

// A letter after a non-letter is raised, so o'NEIL gives O'Neil and 3RD gives 3Rd. Mc raises the
// letter after it, but Mac does not, so MACDONALD becomes Macdonald.
TEST(FieldTexts, ProperCaseAndCompareInts)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"MCDONALD", "McDonald"}, {"o'NEIL", "O'Neil"}, {"smith-jones", "Smith-Jones"},
        {"MACDONALD", "Macdonald"}, {"3RD", "3Rd"}, {"mc", "Mc"}, {"élan VITAL", "Élan Vital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // UTF-8 decoding matters for the row with an accented first letter, which must be raised
        // like any other.
        EXPECT_EQ(ToProperCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    // The result is exactly -1, 0 or 1, so it can be negated or compared directly.
    EXPECT_EQ(CompareInts(9, 10), -1);
    EXPECT_EQ(CompareInts(10, 9), 1);
    EXPECT_EQ(CompareInts(4, 4), 0);
}

// A leading number is padded with blanks to ten characters, so 12b starts with eight blanks and
// 12, and 7 sorts before 12 as text. Text without a leading number starts with ? and an empty one
// with _, which by character code come after the blanks and digits.
TEST(FieldTexts, SortKeys)
{
    struct Case {
        const char* first;
        const char* second;
        const char* third;
        // The number has to fit a 32-bit int: 2147483647 is kept, while 2147483648 and longer ones
        // count as 0. The full first text follows the slash, so such keys still differ.
        const char* key;
    } cases[] = {
        {"12b", "Smith", "K1", "        12/12b/Smith/K1"},
        {"b", "x", "", "?/b/x/"},
        {"", "x", "", "_//x/"},
        {"007", "", "", "         7/007//"},
        {"Grade five", "", "", "?/Grade five//"},
        {"2147483647 max", "", "", "2147483647/2147483647 max//"},
        {"2147483648", "", "", "         0/2147483648//"},
        {"123456789012x", "N", "K", "         0/123456789012x/N/K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(MakeSortKey(QString::fromLatin1(c.first), QString::fromLatin1(c.second), QString::fromLatin1(c.third)),
                  QString::fromLatin1(c.key));
    }
}

// The type argument, not the tags of the values, decides how two values are compared: the texts 9
// and 10 sort as numbers under DFT_INTEGER.
TEST(FieldTexts, CompareDetailsValues)
{
    Variant early, late;
    early.vt = late.vt = VT_DATE;
    early.date = 45000.0;
    late.date = 45001.0;
    // Amounts and yes/no values are made by ConvertDetailsValue, so the comparison gets the same
    // tags, VT_CY and VT_BOOL, that a conversion produces.
    Variant cheap = ConvertDetailsValue(Variant(1.25), DFT_CURRENCY), dear = ConvertDetailsValue(Variant(2.5), DFT_CURRENCY);
    Variant yes = ConvertDetailsValue(Variant(LONG(1)), DFT_YESNO), no = ConvertDetailsValue(Variant(LONG(0)), DFT_YESNO);
    struct {
        const char* name;
        Variant a, b;
        int type;
        // Zero also stands for values that cannot be compared, such as an unknown type or the text
        // nine as an integer. ConvertDetailsValue throws for unreadable integers, but the
        // comparison does not let that out.
        int expected;
    } cases[] = {
        {"empty before a text", Variant(), Text("a"), DFT_TEXT, -1},
        {"empty before a number", Variant(), Variant(LONG(1)), DFT_INTEGER, -1},
        {"two empties are equal", Variant(), Variant(), DFT_DATE, 0},
        {"texts ignore case", Text("abc"), Text("ABC"), DFT_TEXT, 0},
        {"texts collate", Text("apple"), Text("Banana"), DFT_TEXT, -1},
        {"9 before 10 as integers", Text("9"), Text("10"), DFT_INTEGER, -1},
        {"reals by value", Variant(2.5), Variant(10.0), DFT_REAL, -1},
        {"dates by value", late, early, DFT_DATE, 1},
        {"amounts by value", cheap, dear, DFT_CURRENCY, -1},
        {"yes before no", yes, no, DFT_YESNO, -1},
        {"graphic ids regard case", Text("B"), Text("a"), DFT_GRAPHIC, -1},
        {"graphic ids equal", Text("g1"), Text("g1"), DFT_GRAPHIC, 0},
        {"an unknown type", Text("a"), Text("b"), 9, 0},
        {"an integer that does not convert", Text("nine"), Text("10"), DFT_INTEGER, 0},
        {"a date text that holds no date", Text("soon"), early, DFT_DATE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareDetailsValues(c.a, c.b, c.type), c.expected);
        // Swapping the arguments must flip the sign, which a sort needs for a consistent order;
        // for rows that expect 0 this asks for 0 again.
        EXPECT_EQ(CompareDetailsValues(c.b, c.a, c.type), -c.expected) << "the other way round";
    }
}

TEST(FieldTexts, TwoDigitYearsTurnAtTheCurrentYearPlusTen)
{
    // In a run in 2025 the pivot is 25 + 10 = 35: the year 34 is read as 2034 and 35 as 1935.
    const int pivot = QDate::currentDate().year() % 100 + 10;
    // Day and month are both 1, so only the year's place in the user's order matters.
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    const int y = format.indexOf(QLatin1Char('y')), d = format.indexOf(QLatin1Char('d')), m = format.indexOf(QLatin1Char('M'));
    // Counts how many of day and month stand before the year in the user's format: with dd/MM/yyyy
    // both do, giving place 2, and with yyyy-MM-dd none does, giving 0. If a letter is not found,
    // the year goes last.
    const int yearPlace = y < 0 || d < 0 || m < 0 ? 2 : int(y > d) + int(y > m);
    const auto yearOf = [&](int twoDigits) {
        QStringList parts{QStringLiteral("1"), QStringLiteral("1")};
        // The year is padded to two digits, so 0 is written as 00 and is still seen as a two-digit
        // year.
        parts.insert(yearPlace, QStringLiteral("%1").arg(twoDigits % 100, 2, 10, QLatin1Char('0')));
        DATE date = 0;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a lambda that returns the year.
        EXPECT_TRUE(ParseDateValue(parts.join(QLatin1Char('/')), &date));
        return VariantTimeToDateTime(date, Qt::LocalTime).date().year();
    };
    EXPECT_EQ(yearOf(pivot - 1), 2000 + pivot - 1);
    EXPECT_EQ(yearOf(pivot), 1900 + pivot);
    EXPECT_EQ(yearOf(0), 2000);
    Variant n = ToIntegerValue(Text("12"));
    EXPECT_EQ(n.lVal, 12);
    // Text that is neither yes nor no throws, while the empty value given to ToDateValue below
    // passes through as empty.
    EXPECT_THROW(ToYesNoValue(Text("maybe")), CMyException);
    EXPECT_EQ(ToDateValue(Variant()).vt, VT_EMPTY);
}
