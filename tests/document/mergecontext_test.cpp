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

// The same id text "1" stands in all seven maps with a different target in each, so a lookup that
// went to a neighbouring map would return the wrong letter: kind 4 has to give "A" from the family
// map, not "S" or "K". The kind itself passes through unchanged. Kinds 3 and 8 are absent from the
// table because mapped() refuses them.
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

// A miss is no error: mapped() records the unknown id in the map of its kind with an empty target,
// so the lookup changes the context.
TEST(MergeContextMapped, AnUnknownIdIsEnteredWithAnEmptyTarget)
{
    MergeContext context;
    const CTypedObjectID result = context.mapped(CTypedObjectID(OT_IMAGE, CObjectID("9")));
    EXPECT_EQ(result.type, OT_IMAGE);
    EXPECT_TRUE(result.key.IsEmpty());
    // count() has to come before the indexing below, because operator[] inserts a missing key and
    // would make this check pass even if mapped() had entered nothing.
    ASSERT_EQ(context.imageMap.count(CObjectID("9")), 1u);
    EXPECT_TRUE(context.imageMap[CObjectID("9")].IsEmpty());
}

// 0 and 10 lie beyond the two ends of the mapped kinds, 3 and 8 are the gaps between them. An
// exception of another type is not caught here and fails the test as well.
TEST(MergeContextMapped, KindsWithoutAMapThrow)
{
    MergeContext context;
    for (int kind : {0, 3, 8, 10}) {
        try {
            context.mapped(CTypedObjectID(kind, CObjectID("1")));
            // Reached only when mapped() returned instead of throwing; ADD_FAILURE lets the loop
            // go on, so one run names every kind that was wrongly accepted.
            ADD_FAILURE() << "kind " << kind << " was mapped";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid object type in merge data::mapped()");
        }
    }
}

// The map compares its keys without case, so the second assignment finds the entry made by the
// first and overwrites its value: "4b" gives "1" at first, then "4B" turns the same entry into
// "2".
TEST(MergeContextTables, MatchTextsIgnoreCase)
{
    MergeContext context;
    context.folderByText[QStringLiteral("4b")] = CObjectID("1");
    context.folderByText[QStringLiteral("4B")] = CObjectID("2");
    ASSERT_EQ(context.folderByText.size(), 1u) << "a later text of another case replaces the earlier";
    EXPECT_EQ(context.folderByText.at(QStringLiteral("4b")), CObjectID("2"));
}

// These are the profile entries the fixture blanks around each test. An entry that the settings
// store but this list lacks would carry its value from one test into the next.
const char* const kFileMergeEntries[] = {"PrimaryImage", "Different", "Order", "UseOrderSet", "ImportOffer",
                                         "ImportOfferSeason", "ImportOfferWorkspace", "ImportOfferAccount",
                                         "ImportAspectRatios", "MatchImageKeys"};

// Both the stored profile section and the object behind GetFileMergeSettings() outlive a single
// test, so they are reset before and after each one. Resetting only one of them would let old
// choices come back through the other.
class FileMergeSettingsProfile : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        // An entry written with a null string reads as absent afterwards: a later read returns the
        // caller's default, which the checks of a first start and of "nothing written yet" depend
        // on.
        for (const char* entry : kFileMergeEntries)
            WriteProfileString(kMergeSettingsSection, QString::fromLatin1(entry), QString());
        GetFileMergeSettings() = FileMergeSettings();
    }
};

// An absent entry and a bad one give different results for the details mode: with nothing stored
// it is 2, while a stored 7 is turned into 0.
TEST_F(FileMergeSettingsProfile, AFirstStartHasTheDefaultsAndStoredChoicesAreRangeChecked)
{
    FileMergeSettings& settings = GetFileMergeSettings();
    settings.Load();
    EXPECT_EQ(settings.detailsMode, 2);
    EXPECT_EQ(settings.primaryImageMode, 0);
    EXPECT_EQ(settings.ordersMode, 0);
    EXPECT_FALSE(settings.useOrderSet);
    EXPECT_FALSE(settings.importOffer);
    EXPECT_TRUE(settings.importOfferSeason.isEmpty());

    // The rows give the limits: details and orders accept 0 to 3, the primary image 0 to 2. Each
    // value is judged by itself, so in the third row 7 and 3 fall to 0 while the order's 3 is
    // kept.
    const struct {
        const char* name;
        int different, primaryImage, order;
        int readDifferent, readPrimary, readOrder;
    } cases[] = {
        {"in range", 3, 2, 3, 3, 2, 3},
        {"zero", 0, 0, 0, 0, 0, 0},
        {"details 7, primary 3: both 0; order 3 stays", 7, 3, 3, 0, 0, 3},
        {"above the range", 4, 3, 4, 0, 0, 0},
        {"negative", -1, -1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("Different"), c.different);
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("PrimaryImage"), c.primaryImage);
        WriteProfileInt(kMergeSettingsSection, QStringLiteral("Order"), c.order);
        // Starting from a fresh object makes sure that what is compared was read from the profile
        // and is not left from the row before.
        settings = FileMergeSettings();
        settings.Load();
        EXPECT_EQ(settings.detailsMode, c.readDifferent);
        EXPECT_EQ(settings.primaryImageMode, c.readPrimary);
        EXPECT_EQ(settings.ordersMode, c.readOrder);
    }
    // Any stored flag other than 0 reads as true.
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("UseOrderSet"), 5);
    settings.Load();
    EXPECT_TRUE(settings.useOrderSet);
}

// Two program runs are played in one process: Save() ends the first, and a default object followed
// by Load() begins the second.
TEST_F(FileMergeSettingsProfile, SavedAtExitAndLoadedAtTheNextStartWithoutTheSetName)
{
    FileMergeSettings& settings = GetFileMergeSettings();
    settings.Load();
    settings.primaryImageMode = 1;
    settings.detailsMode = 3;
    settings.ordersMode = 2;
    settings.useOrderSet = true;
    settings.importOffer = true;
    settings.importOfferSeason = QStringLiteral("2026");
    settings.importOfferWorkspace = QStringLiteral("Studio");
    settings.importOfferAccount = QStringLiteral("ACME");
    settings.importAspectRatios = true;
    settings.matchImageKeys = true;
    settings.orderSetName = QStringLiteral("Retakes");
    // The default -1 can't be mistaken for a stored mode or flag; the function returns an unsigned
    // number, hence the cast. Neither Load() nor the assignments above may have written anything.
    EXPECT_EQ(GetProfileInt(kMergeSettingsSection, QStringLiteral("Different"), -1), UINT(-1))
        << "nothing is written before the exit";
    settings.Save();
    EXPECT_EQ(GetProfileInt(kMergeSettingsSection, QStringLiteral("UseOrderSet"), -1), 1u) << "flags as 0 or 1";
    EXPECT_TRUE(GetProfileString(kMergeSettingsSection, QStringLiteral("OrderSetName")).isEmpty());

    // The next run.
    settings = FileMergeSettings();
    // The name is filled in before Load() so that the last check proves Load() empties it; with a
    // name already empty, the check would hold even if Load() left the field alone.
    settings.orderSetName = QStringLiteral("left over");
    settings.Load();
    EXPECT_EQ(settings.primaryImageMode, 1);
    EXPECT_EQ(settings.detailsMode, 3);
    EXPECT_EQ(settings.ordersMode, 2);
    EXPECT_TRUE(settings.useOrderSet);
    EXPECT_TRUE(settings.importOffer);
    EXPECT_EQ(settings.importOfferSeason, QStringLiteral("2026"));
    EXPECT_EQ(settings.importOfferWorkspace, QStringLiteral("Studio"));
    EXPECT_EQ(settings.importOfferAccount, QStringLiteral("ACME"));
    EXPECT_TRUE(settings.importAspectRatios);
    EXPECT_TRUE(settings.matchImageKeys);
    EXPECT_TRUE(settings.orderSetName.isEmpty()) << "the set name lives for one run";
}

// Each value is stored as a text, so "4" is not a number here. A pair with an empty text still
// sets its field, to a blank value.
CDetailsValues Values(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    CDetailsValues values;
    for (const auto& e : entries)
        values.SetValue(CObjectID(e.first), Variant(QString::fromLatin1(e.second)));
    return values;
}

// Filling blanks, traced: field 1 holds "Kept" and stays, field 2 is blank and takes "4", field 3
// gets nothing because the source is blank too, and id 9 is dropped because the field list does
// not know it. Replacing takes the source whole, id 9 and the blank field 3 included.
TEST(MergeRules, DetailsUnderEachMode)
{
    const CDetailsFields fields = Fields({Field("1", "Name"), Field("2", "Grade"), Field("3", "Room")});
    const CDetailsValues target = Values({{"1", "Kept"}, {"2", ""}});
    const CDetailsValues source = Values({{"1", "New"}, {"2", "4"}, {"3", ""}, {"9", "Outside"}});
    const struct {
        const char* name;
        int mode;
        // A reference member: the temporary in the second row lives as long as the array, because
        // brace initialization of an aggregate extends its lifetime.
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
        // The merge changes its argument in place, so each row works on a copy and the shared
        // target stays as it was for the next.
        CDetailsValues merged = c.start;
        EXPECT_EQ(MergeDetailsValues(c.mode, fields, merged, source), c.changed) << c.name;
        EXPECT_TRUE(merged == c.expected) << c.name;
    }
    // Field 3 is missing here as well, but the source has only a blank for it, so the merge has
    // nothing to add and reports no change.
    CDetailsValues full = Values({{"1", "Kept"}, {"2", "3"}});
    EXPECT_FALSE(MergeDetailsValues(2, fields, full, source)) << "nothing blank to fill";
}

// Mode 0 takes the source only for an empty target, 1 takes it even when it is empty, 2 fills an
// empty target, 3 takes any source that is not empty, and an unknown mode leaves the text. The
// returned flag means a real change: replacing "a" by "a" gives false, while "a" by "A" gives true
// because case counts.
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

// For sets, mode 3 unites instead of replacing: {1,2} with {2,3} becomes {1,2,3}. Merging {2,3}
// into that result again adds no member, so the function reports false. Mode 1 drops id 1, which
// the source lacks.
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
