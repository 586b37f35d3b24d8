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
// GoogleTest finds this overload by the argument's type and uses it to show a failing parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const StampCase& c, std::ostream* os) { testcase::PrintName(c, os); }

class CreationStampTextTest : public ::testing::TestWithParam<StampCase> {};

// The expected text is worked out by Qt at run time, not written down, so the local stamps hold in
// whatever time zone the machine is set to.
TEST_P(CreationStampTextTest, MatchesQtIsoText)
{
    const QDateTime& when = GetParam().when;
    EXPECT_EQ(CreationStampText(when), when.toString(Qt::ISODate));
}

// Qt's ISO form covers years 0 to 9999 and gives an empty text outside them, so both sides of that
// range are here. It also drops milliseconds, and the offset of -19800 seconds stands for -05:30.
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
    // Whole seconds and UTC are needed for an exact round trip, because the ISO text carries no
    // milliseconds.
    const QDateTime when(QDate(2023, 4, 5), QTime(6, 7, 8), Qt::UTC);
    EXPECT_EQ(QDateTime::fromString(CreationStampText(when), Qt::ISODate), when);
}

} // namespace

// The stamp's reader gives what Qt's ISO reader gives, for the forms the writer makes and for every
// near miss that Qt reads its own way (or not at all).
TEST(CreationStampFromText, ReadsWhatQtsIsoReaderReads)
{
    // No outcome is listed, as Qt's reader decides each one. 2023 has no 29 February, and "2O24"
    // holds a letter O. The last two times fall in the hour that Central European clocks skip in
    // March and repeat in October, which matters only where local time follows that rule.
    const char* texts[] = {
        "2024-05-17T09:30:12",  "2024-05-17T09:30:12Z", "1999-12-31T23:59:59Z", "2024-02-29T00:00:00",
        "2023-02-29T00:00:00",  "2024-02-30T10:00:00Z", "2024-13-01T10:00:00",  "2024-00-10T10:00:00",
        "2024-05-00T10:00:00",  "2024-05-17T24:00:00",  "2024-05-17T24:00:00Z", "2024-05-17T23:60:00",
        "2024-05-17T23:59:60",  "0000-01-01T00:00:00",  "0001-01-01T00:00:00Z", "9999-12-31T23:59:59",
        "2024-05-17T09:30:12.345", "2024-05-17T09:30:12+02:00", "2024-05-17 09:30:12", "2024-05-17T09:30",
        "2024-05-17T09:30:1Z",  "2024-05-17T09:30:12z", "2024-05-17",           "2O24-05-17T09:30:12",
        "2024-05-17T09:3a:12",  "",                     "2024-03-31T02:30:00",  "2024-10-27T02:30:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString stamp = QString::fromLatin1(text);
        const QDateTime ours = CreationStampFromText(stamp);
        const QDateTime qts = QDateTime::fromString(stamp, Qt::ISODate);
        EXPECT_EQ(ours.isValid(), qts.isValid());
        // Equality of QDateTime compares moments, so a local and a UTC stamp can be equal; the
        // time spec is therefore compared by itself.
        EXPECT_EQ(ours.timeSpec(), qts.timeSpec());
        EXPECT_EQ(ours, qts);
        EXPECT_EQ(ours.toString(Qt::ISODate), qts.toString(Qt::ISODate));
        // An invalid stamp names no moment, so milliseconds are compared only for valid ones.
        if (qts.isValid()) {
            EXPECT_EQ(ours.toMSecsSinceEpoch(), qts.toMSecsSinceEpoch());
        }
    }
}

