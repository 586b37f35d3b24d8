// The creation stamp's text is what Qt's ISO form gives, for the stamps a job holds and the odd ones.
#include "model/creationinfo.h"
#include "tests/support/namedcase.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

struct StampCase {
    const char* name;
    QDateTime when;
};
void PrintTo(const StampCase& c, std::ostream* os) { testcase::PrintName(c, os); }

class CreationStampTextTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(CreationStampTextTest, MatchesQtIsoText)
{
    const QDateTime& when = GetParam().when;
    EXPECT_EQ(CreationStampText(when), when.toString(Qt::ISODate));
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, CreationStampTextTest,
    ::testing::Values(
        StampCase{"Local", QDateTime(QDate(2024, 9, 3), QTime(8, 5, 7), Qt::LocalTime)},
        StampCase{"LocalWithMilliseconds", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime)},
        StampCase{"Utc", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0), Qt::UTC)},
        StampCase{"YearZero", QDateTime(QDate(0, 2, 29), QTime(12, 0, 0), Qt::UTC)},
        StampCase{"YearOne", QDateTime(QDate(1, 1, 1), QTime(1, 2, 3), Qt::LocalTime)},
        StampCase{"Year9999", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        StampCase{"Year10000", QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0), Qt::UTC)},
        StampCase{"NegativeYear", QDateTime(QDate(-44, 3, 15), QTime(10, 0, 0), Qt::UTC)},
        StampCase{"Offset", QDateTime(QDate(2020, 6, 1), QTime(9, 30, 0), Qt::OffsetFromUTC, -5 * 3600 - 1800)},
        StampCase{"Zone", QDateTime(QDate(2020, 6, 1), QTime(9, 30, 0), QTimeZone(QByteArray("UTC+02:00")))},
        StampCase{"Invalid", QDateTime()},
        StampCase{"NoTime", QDateTime(QDate(2022, 7, 4), QTime())}),
    testcase::Name<StampCase>);

TEST(CreationStampText, ReadsBackAsTheSameMoment)
{
    const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::UTC);
    EXPECT_EQ(QDateTime::fromString(CreationStampText(when), Qt::ISODate), when);
}

} // namespace
