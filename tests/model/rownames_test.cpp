// Row names of composite pages: the three naming styles, the order, fixed names and decoration.
#include "model/rownames.h"

#include <gtest/gtest.h>

namespace {

// Generates row names from settings and compares them with literal lists that run from the back
// row to the front row. The settings built here pick a naming style and a counting direction;
// individual cases then add fixed names, a replacement for the word Row, or text around each name.
// The remaining tests cover the ends of the word lists and the English number suffixes, calling
// the single-name functions directly with zero-based indexes.
RowNamesSettings Settings(int naming, int order = 0)
{
    RowNamesSettings s;
    s.On = true;
    s.Naming = naming;
    s.Order = order;
    return s;
}

struct NamesCase {
    const char* name;
    RowNamesSettings settings;
    int rows;
    QStringList expected;
};

} // namespace

TEST(RowNamesTest, NamesFromTheBackRowToTheFrontRow)
{
    RowNamesSettings centre = Settings(0);
    centre.Override3On = true;
    centre.Override3Middle = QStringLiteral("Centre");
    // Replacing the word is case sensitive and reaches fixed names too: "back row" stays as it is,
    // while "Back Row" in the next variant becomes "Back Line".
    RowNamesSettings line = Settings(3);
    line.ReplaceRow = QStringLiteral("Line");
    line.BackNameOn = true;
    line.BackName = QStringLiteral("back row");
    RowNamesSettings capital = line;
    capital.BackName = QStringLiteral("Back Row");
    RowNamesSettings enclosed = Settings(1);
    enclosed.Prepend = QStringLiteral("(");
    enclosed.Append = QStringLiteral(")");
    enclosed.FrontNameOn = true;
    enclosed.FrontName = QStringLiteral("Front");
    RowNamesSettings single = Settings(2);
    single.Override1On = true;
    single.Override1Single = QStringLiteral("Everyone");
    RowNamesSettings off = Settings(2);
    off.On = false;
    // Order 1 reverses the numbers, not the list: with four rows the back row still comes first
    // but is called 4th Row. With no rows the list still holds two names, so its length is not a
    // row count.
    const NamesCase cases[] = {
        {"numbers from the back", Settings(2, 0), 4, {"1st Row", "2nd Row", "3rd Row", "4th Row"}},
        {"numbers from the front", Settings(2, 1), 4, {"4th Row", "3rd Row", "2nd Row", "1st Row"}},
        {"words", Settings(1), 3, {"Row One", "Row Two", "Row Three"}},
        {"ordinal words", Settings(3), 2, {"First Row", "Second Row"}},
        {"plain numbers", Settings(7), 2, {"Row 1", "Row 2"}},
        {"middle of three", centre, 3, {"Row 1", "Centre", "Row 3"}},
        {"replaced word, fixed back name kept", line, 3, {"back row", "Second Line", "Third Line"}},
        {"replaced word in a fixed back name", capital, 2, {"Back Line", "Second Line"}},
        {"enclosed, fixed names too", enclosed, 2, {"(Row One)", "(Front)"}},
        {"single row override", single, 1, {"Everyone"}},
        {"single row generated", Settings(3), 1, {"First Row"}},
        {"off", off, 3, {}},
        {"no rows gives back and front", Settings(7), 0, {"Row 1", "Row 0"}},
    };
    for (const NamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowNames(c.settings).GetNames(c.rows), c.expected);
    }
}

TEST(RowNamesTest, WordListsEndWhereTheirWordsEnd)
{
    // The cardinal words stop at nineteen, so index 19 yields an empty name, but the list keeps
    // its 20 entries. The ordinal words go one further, to Twentieth at index 19, and index 20
    // gives a null string.
    const QStringList cardinal = RowNames(Settings(1)).GetNames(20);
    ASSERT_EQ(cardinal.size(), 20);
    EXPECT_EQ(cardinal[18], QStringLiteral("Row Nineteen"));
    EXPECT_TRUE(cardinal[19].isEmpty());
    const QStringList ordinal = RowNames(Settings(3)).GetNames(20);
    EXPECT_EQ(ordinal[19], QStringLiteral("Twentieth Row"));
    EXPECT_TRUE(OrdinalRowName(20).isNull());
    EXPECT_TRUE(CardinalRowName(-1).isNull());
    EXPECT_TRUE(NumericOrdinalRowName(-1).isNull());
}

TEST(RowNamesTest, NumericSuffixesFollowEnglish)
{
    // Numbers ending in 11, 12 or 13 take "th" whatever their last digit: index 110 is 111th,
    // while index 100 is 101st and index 20 is 21st.
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {0, "1st Row"}, {1, "2nd Row"}, {2, "3rd Row"}, {3, "4th Row"}, {10, "11th Row"}, {11, "12th Row"},
        {12, "13th Row"}, {20, "21st Row"}, {21, "22nd Row"}, {22, "23rd Row"}, {110, "111th Row"},
        {111, "112th Row"}, {100, "101st Row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumericOrdinalRowName(c.index), QString::fromLatin1(c.name));
    }
}
