// The user's date and time formats through QLocale.
#include "core/localeformats.h"

QString UserShortDateFormat(const QLocale& locale)
{
    return locale.dateFormat(QLocale::ShortFormat);
}

QString UserTimeFormat(const QLocale& locale)
{
    // Qt's long time formats end with the zone ("t"), which the program's times never show.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

QString FormatUserShortDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const QLocale locale;
    return locale.toString(date, UserShortDateFormat(locale));
}

QString FormatUserTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    const QLocale locale;
    return locale.toString(time, UserTimeFormat(locale));
}
