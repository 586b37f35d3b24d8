// Date patterns: the orders a text fits, and reading it in one, two-digit years included.
#include "sql/datepatterns.h"

#include <gtest/gtest.h>

namespace {

// Equality of the lists covers length and sequence too, so 06/07/2021 must yield day first (2)
// before month first (3); an empty list means no order fits.
TEST(DatePatterns, GuessedOrders)
{
    struct Case {
        const char* text;
        // Order 1 is year first, 2 day first, 3 month first; QChar(0) stands for no separator. The
        // last number is 2 where the year has four digits, 1 where it is shorter.
        QList<DateOrderGuess> orders;
    } cases[] = {
        {"30.06.2021", {{2, QLatin1Char('.'), 2}}},
        {"06/07/2021", {{2, QLatin1Char('/'), 2}, {3, QLatin1Char('/'), 2}}},
        {"2021-06-30", {{1, QLatin1Char('-'), 2}}},
        {"20210630", {{1, QChar(0), 2}}},
        {"06302021", {{3, QChar(0), 2}}},
        {"300621", {{1, QChar(0), 1}, {2, QChar(0), 1}}},
        {"000101", {}},
        {"12/3-2020", {}},
        {"1+2+2020", {}},
        {"2021-06-30 10:20", {{1, QLatin1Char('-'), 2}}},
        {"5.6.7", {{1, QLatin1Char('.'), 1}, {2, QLatin1Char('.'), 1}, {3, QLatin1Char('.'), 1}}},
        {"hello", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GuessDateOrders(QString::fromLatin1(c.text)), c.orders);
    }
}

// Two-digit years up to 20 land in 2000 to 2020 and 21 to 99 in 1921 to 1999; a three-digit 100
// stays year 100. 000101 parses here although no order is guessed for it.
TEST(DatePatterns, ParsedDatesAndThePivot)
{
    struct Case {
        const char* text;
        int order;
        // A null QDate marks a rejected text or order, as for 30 February or order 4.
        QDate date;
    } cases[] = {
        {"30.06.2021", 2, QDate(2021, 6, 30)},
        {"06/30/2021", 3, QDate(2021, 6, 30)},
        {"2021-06-30", 1, QDate(2021, 6, 30)},
        {"20210630", 1, QDate(2021, 6, 30)},
        {"30062021", 2, QDate(2021, 6, 30)},
        {"300621", 2, QDate(1921, 6, 30)},
        {"300620", 2, QDate(2020, 6, 30)},
        {"000101", 1, QDate(2000, 1, 1)},
        {"1.1.20", 2, QDate(2020, 1, 1)},
        {"1.1.21", 2, QDate(1921, 1, 1)},
        {"31.12.99", 2, QDate(1999, 12, 31)},
        {"1.1.100", 2, QDate(100, 1, 1)},
        {"30.02.2021", 2, QDate()},
        {"13/13/2021", 3, QDate()},
        {"30.06.2021", 4, QDate()},
        {"no date", 1, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDate(QString::fromLatin1(c.text), c.order), c.date);
    }
    // Eleven digits exceed a 32-bit int, and the result must be 0, not a wrapped number.
    EXPECT_EQ(MatchDateSeparated(QStringLiteral("99999999999.1.1")).a, 0);
}

} // namespace
