// The merge run's translation record, the merge settings and the details merge rules.
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "platform/registry/profile.h"
#include "tests/document/detailstestutil.h"

#include <gtest/gtest.h>
#include <stdexcept>

using detailstest::Field;
using detailstest::Fields;

namespace {

TEST(MergeContextMapped, EachKindUsesItsOwnMap)
{
    MergeContext context;
    context.folderMap[CObjectID("1")] = CObjectID("F");
    context.subjectMap[CObjectID("1")] = CObjectID("S");
    context.familyMap[CObjectID("1")] = CObjectID("A");
    context.kind5Map[CObjectID("1")] = CObjectID("K");
    context.imageMap[CObjectID("1")] = CObjectID("I");
    context.customerMap[CObjectID("1")] = CObjectID("C");
    context.preOrderSetMap[CObjectID("1")] = CObjectID("P");
    const struct {
        int kind;
        const char* target;
    } cases[] = {{1, "F"}, {2, "S"}, {4, "A"}, {5, "K"}, {6, "I"}, {7, "C"}, {9, "P"}};
    for (const auto& c : cases) {
        const CTypedObjectID result = context.mapped(CTypedObjectID(c.kind, CObjectID("1")));
        EXPECT_EQ(result.type, c.kind);
        EXPECT_EQ(result.key, CObjectID(c.target)) << "kind " << c.kind;
    }
}

TEST(MergeContextMapped, AnUnknownIdIsEnteredWithAnEmptyTarget)
{
    MergeContext context;
    const CTypedObjectID result = context.mapped(CTypedObjectID(OT_IMAGE, CObjectID("9")));
    EXPECT_EQ(result.type, OT_IMAGE);
    EXPECT_TRUE(result.key.IsEmpty());
    ASSERT_EQ(context.imageMap.count(CObjectID("9")), 1u);
    EXPECT_TRUE(context.imageMap[CObjectID("9")].IsEmpty());
}

TEST(MergeContextMapped, KindsWithoutAMapThrow)
{
    MergeContext context;
    for (int kind : {0, 3, 8, 10}) {
        try {
            context.mapped(CTypedObjectID(kind, CObjectID("1")));
            ADD_FAILURE() << "kind " << kind << " was mapped";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid object type in merge data::mapped()");
        }
    }
}

TEST(MergeContextTables, MatchTextsIgnoreCase)
{
    MergeContext context;
    context.folderByText[QStringLiteral("4b")] = CObjectID("1");
    context.folderByText[QStringLiteral("4B")] = CObjectID("2");
    ASSERT_EQ(context.folderByText.size(), 1u) << "a later text of another case replaces the earlier";
    EXPECT_EQ(context.folderByText.at(QStringLiteral("4b")), CObjectID("2"));
}

class MergeSettingsProfile : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char* entry : {"Different", "PrimaryImage", "Order", "UseOrderSet"})
            WriteProfileString(kMergeSettingsSection, QString::fromLatin1(entry), QString());
    }
};

TEST_F(MergeSettingsProfile, DefaultsAndOutOfRangeValues)
{
    MergeSettings defaults = MergeSettings::Read();
    EXPECT_EQ(defaults.different, 2);
    EXPECT_EQ(defaults.primaryImage, 0);
    EXPECT_EQ(defaults.order, 0);
    EXPECT_FALSE(defaults.useOrderSet);

    const struct {
        const char* name;
        int different, primaryImage, order;
        int readDifferent, readPrimary, readOrder;
    } cases[] = {
        {"in range", 3, 2, 3, 3, 2, 3},
        {"zero", 0, 0, 0, 0, 0, 0},
        {"above the range", 4, 3, 4, 0, 0, 0},
        {"negative", -1, -1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("Different"), c.different);
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("PrimaryImage"), c.primaryImage);
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("Order"), c.order);
        const MergeSettings read = MergeSettings::Read();
        EXPECT_EQ(read.different, c.readDifferent) << c.name;
        EXPECT_EQ(read.primaryImage, c.readPrimary) << c.name;
        EXPECT_EQ(read.order, c.readOrder) << c.name;
    }
}

CDetailsValues Values(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    CDetailsValues values;
    for (const auto& e : entries)
        values.SetValue(CObjectID(e.first), Variant(QString::fromLatin1(e.second)));
    return values;
}

TEST(MergeRules, DetailsUnderEachMode)
{
    const CDetailsFields fields = Fields({Field("1", "Name"), Field("2", "Grade"), Field("3", "Room")});
    const CDetailsValues target = Values({{"1", "Kept"}, {"2", ""}});
    const CDetailsValues source = Values({{"1", "New"}, {"2", "4"}, {"3", ""}, {"9", "Outside"}});
    const struct {
        const char* name;
        int mode;
        const CDetailsValues& start;
        bool changed;
        CDetailsValues expected;
    } cases[] = {
        {"leave: existing details stay", 0, target, false, target},
        {"leave: no details take the source", 0, CDetailsValues(), true, source},
        {"replace all", 1, target, true, source},
        {"fill blanks", 2, target, true, Values({{"1", "Kept"}, {"2", "4"}})},
        {"update from non-empty values", 3, target, true, Values({{"1", "New"}, {"2", "4"}})},
        {"unknown mode", 4, target, false, target},
    };
    for (const auto& c : cases) {
        CDetailsValues merged = c.start;
        EXPECT_EQ(MergeDetailsValues(c.mode, fields, merged, source), c.changed) << c.name;
        EXPECT_TRUE(merged == c.expected) << c.name;
    }
    CDetailsValues full = Values({{"1", "Kept"}, {"2", "3"}});
    EXPECT_FALSE(MergeDetailsValues(2, fields, full, source)) << "nothing blank to fill";
}

TEST(MergeRules, TextUnderEachMode)
{
    const struct {
        int mode;
        const char* target;
        const char* source;
        const char* result;
        bool changed;
    } cases[] = {
        {0, "", "b", "b", true},   {0, "a", "b", "a", false}, {1, "a", "", "", true},  {1, "a", "a", "a", false},
        {2, "", "", "", false},    {2, "", "b", "b", true},   {2, "a", "b", "a", false}, {3, "a", "", "a", false},
        {3, "a", "b", "b", true},  {3, "a", "A", "A", true},  {7, "a", "b", "a", false},
    };
    for (const auto& c : cases) {
        QString target = QString::fromLatin1(c.target);
        EXPECT_EQ(MergeText(c.mode, target, QString::fromLatin1(c.source)), c.changed) << c.mode << c.target << c.source;
        EXPECT_EQ(target, QString::fromLatin1(c.result));
    }
}

TEST(MergeRules, IdSetsUnderEachMode)
{
    const ObjectIDSet a{CObjectID("1"), CObjectID("2")};
    const ObjectIDSet b{CObjectID("2"), CObjectID("3")};
    const ObjectIDSet both{CObjectID("1"), CObjectID("2"), CObjectID("3")};
    const struct {
        int mode;
        ObjectIDSet target, source, result;
        bool changed;
    } cases[] = {
        {0, {}, b, b, true},     {0, a, b, a, false}, {1, a, b, b, true},   {1, a, a, a, false},
        {2, {}, {}, {}, false},  {2, {}, b, b, true}, {2, a, b, a, false},  {3, a, b, both, true},
        {3, both, b, both, false},
    };
    for (const auto& c : cases) {
        ObjectIDSet target = c.target;
        EXPECT_EQ(MergeIdSet(c.mode, target, c.source), c.changed) << "mode " << c.mode;
        EXPECT_EQ(target, c.result) << "mode " << c.mode;
    }
}

} // namespace
