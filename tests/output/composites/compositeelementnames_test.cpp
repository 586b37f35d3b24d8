// The element names of a composite part and the pixel budgets of a member's picture.
#include "output/composites/compositeelementnames.h"
#include "output/composites/compositepixelbudget.h"

#include <gtest/gtest.h>

namespace {

// The name is the only link between a built part and a lookup by element, so a changed format
// breaks such lookups.
TEST(CompositeElementNames, BlocksOfAGroupAndOfNoGroupAreNamedApart)
{
    EXPECT_EQ(FormatBlockElementName(3, 0), QStringLiteral("block3/0"));
    EXPECT_EQ(FormatBlockElementName(3, 1), QStringLiteral("block3/1"));
    // Group -1 means no group and prints no number: "block/0", where group 3 gives "block3/0".
    EXPECT_EQ(FormatBlockElementName(-1, 0), QStringLiteral("block/0"));
    EXPECT_EQ(FormatMainBlockElementName(2), QStringLiteral("main-block/2"));
    EXPECT_EQ(FormatBoardElementName(0), QStringLiteral("board/0"));
    EXPECT_EQ(FormatFeaturedElementName(1), QStringLiteral("featured/1"));
    EXPECT_EQ(FormatUnfeaturedElementName(4), QStringLiteral("unfeatured/4"));
    EXPECT_EQ(FormatBitmapElementName(QStringLiteral("Smile\tProfile"), QStringLiteral("Tight"), 2),
              QStringLiteral("bitmap(Smile\tProfile,Tight,2)"));
}

TEST(CompositePixelBudgets, BudgetsAreClampedPerMember)
{
    // The two budgets follow separate limits: one member gets 524288 twice, 100 members get 83886
    // and its half 41943, and at 2000 the second stays at 4096 although half of 4194 would be
    // 2097.
    struct Case {
        int n, full, half;
    } cases[] = {{0, -1, -1}, {1, 524288, 524288}, {100, 83886, 41943}, {2000, 4194, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CompositePixelBudgets(c.n), std::make_pair(c.full, c.half));
    }
}

} // namespace
