// The queue import's lines: delimiters, quotes, fixed positions and the customer column.
#include "document/queueimport.h"
#include "tests/support/queueimportcases.h"

#include <gtest/gtest.h>

namespace {

using S = QueueImportSettings;

using queueimporttest::Delimited;

TEST(QueueImportLines, DelimitedAndFixedLinesSplitIntoTheirColumns)
{
    // The numbers given to Delimited are 1-based field positions, one per settings column, and 0
    // means the column is not read. In the tab case {3, 1, 0, 2, ...} over "Plain", "4", "A1"
    // gives column 0 the third field, "A1", column 1 the first, "Plain", and column 3 the second,
    // "4".
    const struct {
        const char* name;
        S settings;
        const char* line;
        std::array<const char*, S::ColumnCount> expected;
    } cases[] = {
        {"commas, a quoted item with the separator and a doubled quote", Delimited(',', {1, 2, 3, 4, 5, 6, 7}),
         R"("Smith, ""Jo""",Plain,Frame,2,5,front,key:1)", {"Smith, \"Jo\"", "Plain", "Frame", "2", "5", "front", "key:1"}},
        {"fields are not trimmed, missing ones stay empty", Delimited(',', {1, 2, 3, 4, 5, 6, 7}), "A1 , Plain",
         {"A1 ", " Plain", "", "", "", "", ""}},
        {"tabs, columns in another order", Delimited('\t', {3, 1, 0, 2, 0, 0, 0}), "Plain\t4\tA1",
         {"A1", "Plain", "", "4", "", "", ""}},
        {"semicolons; copies and layout share a number, only the layout (first) gets it", Delimited(';', {1, 2, 0, 2, 0, 0, 0}),
         "A1;Plain-2", {"A1", "Plain-2", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto columns = SplitQueueImportLine(QString::fromUtf8(c.line), c.settings);
        for (int i = 0; i < S::ColumnCount; ++i)
            EXPECT_EQ(columns[size_t(i)], QString::fromUtf8(c.expected[size_t(i)])) << "column " << i;
    }
    // Copies are not read while "CopiesOn" is clear.
    S off = Delimited(',', {1, 2, 0, 3, 0, 0, 0});
    // Field 3 holds a "3" and the column still points at it, so the empty result comes from the
    // switch alone.
    off.copiesOn = false;
    EXPECT_TRUE(SplitQueueImportLine(QStringLiteral("A1,Plain,3"), off)[S::Copies].isEmpty());
    // Fixed positions: 1-based and inclusive, clamped to the line, trimmed; "_To" before "_From" gives nothing.
    S fixed;
    fixed.fileType = 0;
    // In "A1  Plain  02" the item stands at 1 to 2 with blanks to 4, the layout at 5 to 9 and the
    // copies at 12 to 13. The range 12 to 40 runs past the 13 characters and is cut there.
    fixed.columns[S::Item] = {1, 4, 0};
    fixed.columns[S::PackLayout] = {5, 9, 0};
    fixed.columns[S::Copies] = {12, 40, 0};
    fixed.columns[S::Pose] = {9, 3, 0};
    const auto columns = SplitQueueImportLine(QStringLiteral("A1  Plain  02"), fixed);
    EXPECT_EQ(columns[S::Item], QStringLiteral("A1"));
    EXPECT_EQ(columns[S::PackLayout], QStringLiteral("Plain"));
    EXPECT_EQ(columns[S::Copies], QStringLiteral("02"));
    EXPECT_TRUE(columns[S::Pose].isEmpty());
}

TEST(QueueImportLines, TheCustomerColumnFillsItsFieldsButNeverThePassword)
{
    // Names match in any case, a comma in the address becomes a line break, and the quotes keep
    // the '|' inside the last name from ending its pair. Both cell and phone fill Phone, so 666
    // replaces 555.
    const CCustomer c = ReadQueueImportCustomer(
        QStringLiteral("Key:77|EMAIL:b@example.org|address:1 Main St, Springfield|password:secret|zip:123|cell:555|"
                       "phone:666|nick:x|lastname:\"Doe|Roe\""));
    EXPECT_EQ(c.CustomerKey, QStringLiteral("77"));
    EXPECT_EQ(c.Email, QStringLiteral("b@example.org"));
    EXPECT_EQ(c.Address, QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_TRUE(c.Password.isEmpty());
    EXPECT_EQ(c.Postal, QStringLiteral("123"));
    // A later pair of the same field wins.
    EXPECT_EQ(c.Phone, QStringLiteral("666"));
    EXPECT_EQ(c.Lastname, QStringLiteral("Doe|Roe"));
    // Text without a pair gives an empty customer, not an error.
    EXPECT_TRUE(ReadQueueImportCustomer(QStringLiteral("no pairs here")).CustomerKey.isEmpty());
}

} // namespace
