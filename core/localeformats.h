// The user's date and time formats: the default locale stands for the user's regional settings.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The short date format of a locale.
QString UserShortDateFormat(const QLocale& locale = QLocale());
// The long time format of a locale, with seconds and without the zone.
QString UserTimeFormat(const QLocale& locale = QLocale());

// A date in the user's short date format; empty for an invalid date.
QString FormatUserShortDate(const QDate& date);
// A time in the user's time format; empty for an invalid time.
QString FormatUserTime(const QTime& time);
