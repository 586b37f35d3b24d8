// The populate generator: sequential numbers with their padding and prefix, values already held
// skipped and kept unique, random values from their alphabets, fixed texts expanded per object,
// and a random run that cannot find an unused value ending with an error.
#include "document/populatefields.h"

#include "core/myexception.h"
#include "document/fieldtexts.h"
#include "platform/registry/profile.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Only the type varies between the tests. The id and the name are the same for every field and do
// not appear in the expected values.
CDetailsField FieldOf(int type)
{
    CDetailsField field;
    field.id = CObjectID("F");
    field.name = QStringLiteral("Number");
    field.type = type;
    return field;
}

// Gives id0, id1 and so on. Their order is the order in which sequential numbers are handed out.
QList<CObjectID> Ids(int count)
{
    QList<CObjectID> ids;
    for (int i = 0; i < count; ++i)
        ids << CObjectID(QStringLiteral("id%1").arg(i));
    return ids;
}

// "-" for an id without a new value.
QStringList Texts(const QHash<CObjectID, Variant>& values, const QList<CObjectID>& ids)
{
    QStringList texts;
    // Walks the ids and not the hash, since a QHash has no fixed order. VariantToText lets integer
    // values be compared as text too, so LONG 5 reads "5".
    for (const CObjectID& id : ids)
        texts << (values.contains(id) ? VariantToText(values.value(id)) : QStringLiteral("-"));
    return texts;
}

// Answers "@Lastname" with the object's id.
class IdSource : public CInfoSource {
public:
    explicit IdSource(const CObjectID& id) : m_id(id) {}
    bool FindField(const QString*, const QString& name, int, VARIANT* value, int) override
    {
        // Any other name is reported as not found. The comparison ignores case.
        if (name.compare(QStringLiteral("Lastname"), Qt::CaseInsensitive) != 0)
            return false;
        Variant text(QStringLiteral("L-") + m_id.Text());
        // The caller needs a copy of its own, because the local Variant releases its string when
        // the function returns.
        VariantCopy(value, &text);
        return true;
    }

private:
    CObjectID m_id;
};

// Counts the sources it hands out, which lets the tests tell whether the generator asked for one
// at all and how often.
class IdProvider : public PopulateInfoSource {
public:
    std::shared_ptr<CInfoSource> GetInfoSource(const CObjectID& id) override
    {
        ++made;
        return std::make_shared<IdSource>(id);
    }
    int made = 0;
};

} // namespace

TEST(PopulateFields, SequentialAndFixedValues)
{
    // Type 0 counts up from start and type 2 repeats the fixed text. The number of old values also
    // sets the number of objects, and Variant() stands for an object without a value. With start 7
    // and S-0008 held by the second object, the first gets S-0007, the second is left alone, and
    // the third gets S-0009 because 8 counts as used.
    struct Case {
        const char* name;
        int fieldType;
        int type;
        int start;
        int length;
        bool zeros;
        bool overwrite;
        const char* prefix;
        const char* fixed;
        std::vector<Variant> old;
        QStringList expected;
    } cases[] = {
        {"padded with prefix", DFT_TEXT, 0, 7, 4, true, false, "S-", "", {Variant(), Variant(), Variant()},
         {"S-0007", "S-0008", "S-0009"}},
        {"a held value is kept and used up", DFT_TEXT, 0, 7, 4, true, false, "S-", "",
         {Variant(), Variant(QStringLiteral("S-0008")), Variant()}, {"S-0007", "-", "S-0009"}},
        {"overwrite ignores held values", DFT_TEXT, 0, 7, 4, true, true, "S-", "",
         {Variant(), Variant(QStringLiteral("S-0008")), Variant()}, {"S-0007", "S-0008", "S-0009"}},
        {"no zeros", DFT_TEXT, 0, 7, 4, false, false, "", "", {Variant(), Variant()}, {"7", "8"}},
        {"digits beyond the length are neither padded nor cut", DFT_TEXT, 0, 12345, 3, true, false, "", "",
         {Variant()}, {"12345"}},
        {"integer field ignores prefix and zeros", DFT_INTEGER, 0, 5, 4, true, false, "S-", "",
         {Variant(), Variant(LONG(6)), Variant(), Variant()}, {"5", "-", "7", "8"}},
        {"an empty text is filled, a number 0 is not", DFT_INTEGER, 0, 1, 4, true, false, "", "",
         {Variant(QString()), Variant(LONG(0))}, {"1", "-"}},
        {"fixed text repeats without prefix", DFT_TEXT, 2, 0, 4, true, false, "S-", "same", {Variant(), Variant()},
         {"same", "same"}},
        {"fixed text into an integer reads its leading number", DFT_INTEGER, 2, 0, 4, true, false, "", " -42x",
         {Variant(), Variant()}, {"-42", "-42"}},
        {"fixed text without digits gives 0", DFT_INTEGER, 2, 0, 4, true, false, "", "none", {Variant()}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopulateFieldOptions options;
        options.type = c.type;
        options.startNumber = c.start;
        options.length = c.length;
        options.leadingZeros = c.zeros;
        options.overwrite = c.overwrite;
        options.prefix = QString::fromLatin1(c.prefix);
        options.fixed = QString::fromLatin1(c.fixed);
        const QList<CObjectID> ids = Ids(int(c.old.size()));
        QHash<CObjectID, Variant> old;
        for (int i = 0; i < ids.size(); ++i)
            old.insert(ids[i], c.old[size_t(i)]);
        IdProvider provider;
        // The result holds only objects that get a new value. One that keeps its old value is
        // absent and shows as "-".
        EXPECT_EQ(Texts(GeneratePopulateValues(options, FieldOf(c.fieldType), ids, old, &provider), ids), c.expected);
        EXPECT_EQ(provider.made, 0) << "a source only for texts with references";
    }
}

TEST(PopulateFields, FixedTextsAreExpandedPerObjectAndMayRepeat)
{
    PopulateFieldOptions options;
    options.type = 2;
    // The reference ends before the "!", which is kept as plain text, so id0 gives "L-id0!".
    options.fixed = QStringLiteral("@Lastname!");
    const QList<CObjectID> ids = Ids(2);
    IdProvider provider;
    // The old values are an empty hash: an object without an entry counts as one without a value.
    const auto values = GeneratePopulateValues(options, FieldOf(DFT_TEXT), ids, {}, &provider);
    EXPECT_EQ(Texts(values, ids), (QStringList{"L-id0!", "L-id1!"}));
    // Each object needs a source of its own, since the reference is answered from that object's
    // data.
    EXPECT_EQ(provider.made, 2);
}

TEST(PopulateFields, RandomValuesComeFromTheirAlphabetAndAreUnique)
{
    // The letter sets have no vowels. When letters of both cases are mixed with digits, the digit
    // 1 and the small l are left out as well; with letters alone the small l stays.
    struct Case {
        const char* name;
        int fieldType;
        int random;
        bool mixed;
        const char* prefix;
        QString allowed;
    } cases[] = {
        {"numbers only", DFT_TEXT, 2, false, "", QStringLiteral("0123456789")},
        {"numbers into an integer field", DFT_INTEGER, 2, false, "P", QStringLiteral("0123456789")},
        {"letters and numbers", DFT_TEXT, 0, false, "R", QStringLiteral("123456789BCDFGHJKLMNPQRSTVWXYZ")},
        {"letters and numbers, mixed case", DFT_TEXT, 0, true, "",
         QStringLiteral("23456789BCDFGHJKLMNPQRSTVWXYZbcdfghjkmnpqrstvwxyz")},
        {"letters only", DFT_TEXT, 1, false, "", QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ")},
        {"letters only, mixed case", DFT_TEXT, 1, true, "",
         QStringLiteral("BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopulateFieldOptions options;
        options.type = 1;
        options.random = c.random;
        options.mixedCase = c.mixed;
        options.length = 4;
        options.prefix = QString::fromLatin1(c.prefix);
        // Four digits without a leading zero allow 9000 values. Among 300 free draws about five
        // pairs would be equal on average, so a run that did not check for repeats would hardly
        // pass the uniqueness check.
        const QList<CObjectID> ids = Ids(300);
        const QStringList texts = Texts(GeneratePopulateValues(options, FieldOf(c.fieldType), ids, {}, nullptr), ids);
        QSet<QChar> seen;
        // The prefix goes into text fields only. The integer case sets "P" and must still give
        // bare digits.
        const QString prefix = c.fieldType == DFT_TEXT ? options.prefix : QString();
        for (const QString& text : texts) {
            ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
            const QString drawn = text.mid(prefix.size());
            ASSERT_EQ(drawn.size(), 4) << text.toStdString();
            // A leading zero would be lost in an integer field and leave fewer than four digits,
            // so numbers start with 1 to 9 in both field types.
            if (c.random == 2) {
                EXPECT_NE(drawn[0], QLatin1Char('0')) << text.toStdString();
            }
            for (QChar ch : drawn) {
                EXPECT_TRUE(c.allowed.contains(ch)) << text.toStdString();
                seen.insert(ch);
            }
        }
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << "unique in the run";
        // 1200 draws reach every allowed character of these alphabets.
        EXPECT_EQ(seen.size(), c.allowed.size());
    }
}

TEST(PopulateFields, HeldValuesAreNotDrawnAgainAndAnExhaustedAlphabetEndsTheRun)
{
    PopulateFieldOptions options;
    options.type = 1;
    options.random = 2;
    // One digit that cannot be 0 leaves the nine values 1 to 9.
    options.length = 1;
    // Eight digits held by the objects leave only one for the single empty one.
    QList<CObjectID> ids = Ids(9);
    QHash<CObjectID, Variant> old;
    // The objects id0 to id7 hold 1 to 8 and id8 has no entry, so 9 is the only value left to
    // draw.
    for (int i = 0; i < 8; ++i)
        old.insert(ids[i], Variant(QString::number(i + 1)));
    const auto values = GeneratePopulateValues(options, FieldOf(DFT_TEXT), ids, old, nullptr);
    EXPECT_EQ(Texts(values, ids).last(), QStringLiteral("9"));
    // Only the empty object gets a value; the eight holders are not in the result.
    EXPECT_EQ(values.size(), 1);
    // Ten objects, nine possible values.
    EXPECT_THROW(GeneratePopulateValues(options, FieldOf(DFT_TEXT), Ids(10), {}, nullptr), CMyException);
}

TEST(PopulateFields, OptionsKeepTheirKindsSectionAndReadOutOfRangeChoicesAsTheFirst)
{
    // Almost every option gets a value that is easy to tell from a default, so one that was not
    // saved or read would show.
    PopulateFieldOptions families;
    families.field = QStringLiteral("{Comment}");
    families.type = 1;
    families.random = 2;
    families.leadingZeros = false;
    families.mixedCase = true;
    families.startNumber = -3;
    families.length = 5;
    families.prefix = QStringLiteral("F-");
    families.fixed = QStringLiteral("@name");
    families.overwrite = true;
    families.selectedOnly = true;
    SetPopulateFieldOptions(OT_FAMILY, families);
    // The other kinds are set to defaults before saving, so what their sections hold does not
    // depend on earlier tests.
    SetPopulateFieldOptions(OT_SUBJECT, PopulateFieldOptions());
    SetPopulateFieldOptions(OT_FOLDER, PopulateFieldOptions());
    SavePopulateFieldOptions();
    // Written straight into the subjects' section after saving, past the setter. Saving later
    // would overwrite both numbers.
    WriteProfileInt(QStringLiteral("Details Populate"), QStringLiteral("Type"), 3);
    WriteProfileInt(QStringLiteral("Details Populate"), QStringLiteral("Random"), 7);
    // Clears the families' options in memory, so the values read below can only come from the
    // profile.
    SetPopulateFieldOptions(OT_FAMILY, PopulateFieldOptions());
    LoadPopulateFieldOptions();
    const PopulateFieldOptions read = GetPopulateFieldOptions(OT_FAMILY);
    EXPECT_EQ(read.field, families.field);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.random, 2);
    EXPECT_FALSE(read.leadingZeros);
    EXPECT_TRUE(read.mixedCase);
    EXPECT_EQ(read.startNumber, -3);
    EXPECT_EQ(read.length, 5);
    EXPECT_EQ(read.prefix, families.prefix);
    EXPECT_EQ(read.fixed, families.fixed);
    EXPECT_TRUE(read.overwrite);
    // Never set, while selectedOnly is: the pair shows that the two flags are not mixed up.
    EXPECT_FALSE(read.folderOnly);
    EXPECT_TRUE(read.selectedOnly);
    // The default given here is 0, so 5 proves that the families have a section of their own with
    // this name.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Details Populate Families"), QStringLiteral("Length"), 0), 5);
    const PopulateFieldOptions subjects = GetPopulateFieldOptions(OT_SUBJECT);
    // The 3 and the 7 both read as 0. The rest of the section is unaffected and gives the saved
    // defaults.
    EXPECT_EQ(subjects.type, 0);
    EXPECT_EQ(subjects.random, 0);
    EXPECT_EQ(subjects.length, 8);
    EXPECT_TRUE(subjects.leadingZeros);
    EXPECT_EQ(PopulateSectionName(7), QString());
}
