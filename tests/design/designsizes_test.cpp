// The default page sizes per design kind and the size settings text.
#include "design/designsize.h"
#include "design/designunits.h"
#include "platform/registry/profile.h"

#include <gtest/gtest.h>

namespace {

// Drives the page sizes through the "Design" section of the profile: a test stores SizeN text, has
// LoadDesignSizes take it in and reads the outcome with GetDesignSize. The loaded sizes and the
// metric query are shared by the whole process, so the teardown clears the query, blanks the
// entries of kinds 0 to 14 and loads again. The last test parses size settings text and needs no
// profile.
class DesignSizes : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetMetricUnitsQuery(nullptr);
        for (int kind = 0; kind <= 14; ++kind)
            WriteProfileString(QStringLiteral("Design"), QStringLiteral("Size%1").arg(kind), QString());
        LoadDesignSizes();
    }
};

TEST_F(DesignSizes, StoredValuesAreTakenOnlyWhenTheirUnitsFitTheKind)
{
    // Rows with ignored text expect the kind's default, such as 3 x 5 relative for kind 1 and 12 x
    // 8 in units 3 for kind 0.
    const struct {
        const char* name;
        int kind;
        const char* stored;
        DesignSize expected;
    } cases[] = {
        {"absolute value for the relative pack plate ignored", 1, "3 4 6", {1, 3, 5, 0}},
        {"relative value for the pack plate taken", 1, "1 4 6", {1, 4, 6, 0}},
        {"units 0 ignored", 0, "0 4 6", {3, 12, 8, 0}},
        {"absolute value for a pack layout taken", 0, " 4 100.5 50", {4, 100.5, 50, 0}},
        {"relative value for a pack layout ignored", 0, "1 4 6", {3, 12, 8, 0}},
        {"unreadable text ignored", 10, "wide", {3, 8, 12, 0}},
        {"missing height ignored", 11, "3 8", {3, 8, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileString(QStringLiteral("Design"), QStringLiteral("Size%1").arg(c.kind), QString::fromLatin1(c.stored));
        LoadDesignSizes();
        // Absolute sizes may come back in the user's units, so they are converted before
        // comparing. Relative ones (units 1) are compared as they are.
        const DesignSize size = c.expected.units == 1 ? GetDesignSize(c.kind) : ConvertDesignSize(GetDesignSize(c.kind), c.expected.units);
        EXPECT_EQ(size.units, c.expected.units);
        EXPECT_DOUBLE_EQ(size.width, c.expected.width);
        EXPECT_DOUBLE_EQ(size.height, c.expected.height);
        WriteProfileString(QStringLiteral("Design"), QStringLiteral("Size%1").arg(c.kind), QString());
    }
}

TEST_F(DesignSizes, UserUnitsAndKindsWithoutDefault)
{
    LoadDesignSizes();
    SetMetricUnitsQuery([] { return true; });
    const DesignSize layout = GetDesignSize(0);
    EXPECT_EQ(layout.units, 4);
    // 12 x 25.4 gives 304.8 and 8 x 25.4 gives 203.2; the relative plate below is not converted.
    EXPECT_NEAR(layout.width, 304.8, 1e-9);
    EXPECT_NEAR(layout.height, 203.2, 1e-9);
    const DesignSize plate = GetDesignSize(1);
    EXPECT_EQ(plate.units, 1);
    EXPECT_EQ(plate.width, 3);
    SetMetricUnitsQuery(nullptr);
    const DesignSize group = GetDesignSize(4);
    EXPECT_EQ(group.units, 3);
    EXPECT_EQ(group.width, 0);
    EXPECT_EQ(group.height, 0);
    SaveDesignSizes();
    // The saved text has units 0 for a kind without default, although GetDesignSize answered units
    // 3 for it.
    EXPECT_EQ(GetProfileString(QStringLiteral("Design"), QStringLiteral("Size4")), QStringLiteral("0 0 0"));
    EXPECT_EQ(GetProfileString(QStringLiteral("Design"), QStringLiteral("Size0")), QStringLiteral("3 12 8"));
}

TEST_F(DesignSizes, SizeSettingsText)
{
    // Lengths are hundredths of a millimetre: 2540 becomes 25.4 in units 4.
    const DesignSizeText parsed = ParseDesignSizeText(QStringLiteral("2540:1270:3"), 7);
    EXPECT_EQ(parsed.size.units, 4);
    EXPECT_DOUBLE_EQ(parsed.size.width, 25.4);
    EXPECT_DOUBLE_EQ(parsed.size.height, 12.7);
    EXPECT_EQ(parsed.count, 3);
    // Without text the second argument supplies the count.
    const DesignSizeText empty = ParseDesignSizeText(QString(), 7);
    EXPECT_EQ(empty.size.units, 2);
    EXPECT_EQ(empty.size.width, 1);
    EXPECT_EQ(empty.count, 7);
    // Unreadable numbers count as 0 while the readable one between them is kept: 500 gives 5.
    const DesignSizeText junk = ParseDesignSizeText(QStringLiteral("x:500:y"));
    EXPECT_EQ(junk.size.width, 0);
    EXPECT_EQ(junk.size.height, 5);
    EXPECT_EQ(junk.count, 0);
}

} // namespace
