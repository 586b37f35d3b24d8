// COleDateTime: an automation date (days since 30 December 1899, the fraction the time of day)
// with a valid, invalid or null status.
#pragma once

#include <QDateTime>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    explicit COleDateTime(double date) : m_dt(date) {}
    // Invalid for fields that do not form a date and time of the years 100 to 9999.
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(const QDateTime& dateTime);

    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    // 0 when the status is not valid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    // The calendar fields, rounded to the second; an invalid QDateTime when the status is not valid.
    QDateTime ToQDateTime() const;
    int GetYear() const { return ToQDateTime().date().year(); }
    int GetMonth() const { return ToQDateTime().date().month(); }
    int GetDay() const { return ToQDateTime().date().day(); }

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }

    double m_dt = 0;

private:
    DateTimeStatus m_status = valid;
};
