// The paper size table: its stored form and the matching of a page against it.
#include "drivers/skeleton/papersize.h"

#include "tests/support/testenv.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

TEST(PaperSizes, StoredFormRoundTripsAndSkipsBrokenEntries)
{
    const PaperSizeTable table{{QStringLiteral("a,b;c\\d"), false, 4, 6}, {QStringLiteral("B"), true, 102, 152}};
    const QString text = PaperSizesToText(table);
    EXPECT_EQ(text, QStringLiteral("a\\cb\\sc\\\\d, 0 4 6;B, 1 102 152"));
    EXPECT_EQ(PaperSizesFromText(text), table);
    const PaperSizeTable percent{{QStringLiteral("%1 at 50%2"), true, 89, 127}};
    EXPECT_EQ(PaperSizesToText(percent), QStringLiteral("%1 at 50%2, 1 89 127")) << "a code is stored as it is";
    EXPECT_EQ(PaperSizesFromText(PaperSizesToText(percent)), percent);
    const PaperSizeTable read = PaperSizesFromText(QStringLiteral("A, 0 4 6;B, 1 102 152;C, 0 5;D, 0 0 4;E, 0 4 1e9"));
    ASSERT_EQ(read.size(), 2u) << "two numbers, a zero and a huge size are skipped";
    EXPECT_EQ(read[0].code, QStringLiteral("A"));
    EXPECT_TRUE(read[1].mm);
    EXPECT_TRUE(PaperSizesFromText(QString()).empty());
}

TEST(PaperSizes, MatchingExactRotatedWithinAMillimetreAndSmallestFit)
{
    const PaperSizeTable table{{"4x6", false, 4, 6}, {"10x15", true, 102, 152}, {"8x10", false, 8, 10}, {"5x7", false, 5, 7}};
    struct Case {
        const char* name;
        float dim1, dim2;
        int index;
        bool rotated;
    };
    const Case cases[] = {
        {"exact, rotated", 6, 4, 0, true},
        {"within the millimetre tolerance", 4, 5.98f, 1, false},
        {"the smallest entry that fits", 4.5f, 6.5f, 3, false},
        {"fits rotated", 9, 7.5f, 2, true},
        {"larger than every entry", 8.5f, 11, -1, false},
    };
    for (const Case& c : cases) {
        const PaperMatch m = MatchPaperSize(table, c.dim1, c.dim2);
        EXPECT_EQ(m.index, c.index) << c.name;
        if (c.index >= 0) {
            EXPECT_EQ(m.rotated, c.rotated) << c.name;
        }
    }
    EXPECT_EQ(PaperSizeLine(table[0]), QStringLiteral("4x6: 4\" x 6\""));
    EXPECT_EQ(PaperSizeLine(table[1]), QStringLiteral("10x15: 102mm x 152mm"));
}

TEST(PaperSizes, TheStoredFormIsTheSameUnderADecimalCommaLocale)
{
    testenv::ScopedDecimalComma comma;
    if (comma.GetState() == testenv::ScopedDecimalComma::NoLocaledef)
        GTEST_SKIP() << comma.Error();
    ASSERT_EQ(comma.GetState(), testenv::ScopedDecimalComma::Ready) << comma.Error();
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    const PaperSizeTable table{{QStringLiteral("A"), false, 4.5f, 6.25f}};
    const QString text = PaperSizesToText(table);
    const PaperSizeTable read = PaperSizesFromText(text);
    const QString line = PaperSizeLine(table[0]);
    comma.Restore();
    EXPECT_EQ(text, QStringLiteral("A, 0 4.5 6.25"));
    EXPECT_EQ(read, table);
    EXPECT_EQ(line, QStringLiteral("A: 4.5\" x 6.25\""));
}

} // namespace
