// Automation dates to and from calendar fields. Before 1899-12-30 the whole days count back while
// the fraction still counts forward from midnight, as the automation format defines.
#include "views/common/oledatetime.h"

#include <cmath>

namespace {
// Turns calendar fields into a signed count of days from this epoch and back. The constructors
// that take fields or a QDateTime both go through SetDateTime, so its range check covers them.
// ToQDateTime reads the count only while m_status is valid.
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;
} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) {
        m_status = invalid;
        return;
    }
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    // Milliseconds are dropped here, as the fields end at the second.
    SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(QDateTime::currentDateTime()); }

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    const bool ok = year >= 100 && year <= 9999 && date.isValid() && hour >= 0 && hour < 24 && minute >= 0
        && minute < 60 && second >= 0 && second < 60;
    if (!ok) {
        // Clearing the number as well makes values that failed here compare equal, since
        // operator== looks at both members.
        m_dt = 0;
        m_status = invalid;
        return 0;
    }
    const double days = double(kEpoch.daysTo(date));
    const double fraction = (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Before the epoch the fraction is subtracted: 1899-12-29 06:00 is day -1 with fraction 0.25,
    // stored as -1.25.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = valid;
    return 1;
}

QDateTime COleDateTime::ToQDateTime() const
{
    // The last day of year 9999 is number 2958465, so the bound admits the dates SetDateTime can
    // store and stops huge numbers before they become integers.
    if (m_status != valid || !std::isfinite(m_dt) || std::fabs(m_dt) > 3e6)
        return QDateTime();
    double whole = std::trunc(m_dt);
    double fraction = std::fabs(m_dt - whole);
    qint64 seconds = qint64(std::llround(fraction * kSecondsPerDay));
    if (seconds >= qint64(kSecondsPerDay)) {
        seconds -= qint64(kSecondsPerDay);
        whole += m_dt < 0 ? -1 : 1;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}
