// The creation stamp's stored form.
#include "model/creationinfo.h"

#include "core/archive.h"
#include "model/recordio.h"

namespace {

void PutDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(ushort('0' + value % 10));
    out += width;
}

// Two to four digits at text[at...], or -1.
int Digits(const ushort* text, int at, int width)
{
    int value = 0;
    for (int i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

QDateTime CreationStampFromText(const QString& text)
{
    // The forms CreationStampText writes, read by hand: Qt's ISO reader splits and converts the
    // text through the locale, the largest cost of reading an image record. Anything else, and
    // any part Qt would read otherwise (hour 24, a date or time out of range), goes to Qt.
    const int size = text.size();
    const ushort* t = text.utf16();
    if ((size == 19 || (size == 20 && t[19] == 'Z')) && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':'
        && t[16] == ':') {
        const int year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
        const int hour = Digits(t, 11, 2), minute = Digits(t, 14, 2), second = Digits(t, 17, 2);
        if (year > 0 && month >= 0 && day >= 0 && hour >= 0 && hour < 24 && minute >= 0 && second >= 0) {
            const QDate date(year, month, day);
            const QTime time(hour, minute, second);
            if (date.isValid() && time.isValid())
                return QDateTime(date, time, size == 20 ? Qt::UTC : Qt::LocalTime);
        }
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

// Qt builds this text through printf-style formatting, which made it the largest cost of saving a
// job's records; the usual stamps (local or UTC, years 0 to 9999) are written here digit by digit,
// the rest is left to Qt.
QString CreationStampText(const QDateTime& when)
{
    const Qt::TimeSpec zone = when.timeSpec();
    if (!when.isValid() || (zone != Qt::LocalTime && zone != Qt::UTC))
        return when.toString(Qt::ISODate);
    const QDate date = when.date();
    const QTime time = when.time();
    // One calendar conversion for all three parts: year(), month() and day() each make their own.
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999)
        return when.toString(Qt::ISODate);
    QString text(zone == Qt::UTC ? 20 : 19, Qt::Uninitialized);
    QChar* out = text.data();
    PutDigits(out, year, 4);
    *out++ = QLatin1Char('-');
    PutDigits(out, month, 2);
    *out++ = QLatin1Char('-');
    PutDigits(out, day, 2);
    *out++ = QLatin1Char('T');
    PutDigits(out, time.hour(), 2);
    *out++ = QLatin1Char(':');
    PutDigits(out, time.minute(), 2);
    *out++ = QLatin1Char(':');
    PutDigits(out, time.second(), 2);
    if (zone == Qt::UTC)
        *out = QLatin1Char('Z');
    return text;
}

Archive& ReadArchiveCreationInfo(Archive& ar, CreationInfo& info)
{
    const BYTE present = recordio::ReadByte(ar);
    if (present == 0) {
        info = CreationInfo();
        return ar;
    }
    QString when, user;
    ar.ReadQString(when);
    ar.ReadQString(user);
    info = CreationInfo(CreationStampFromText(when), user);
    return ar;
}

Archive& WriteArchiveCreationInfo(Archive& ar, const CreationInfo& info)
{
    if (info.isNull) {
        recordio::WriteByte(ar, 0);
        return ar;
    }
    recordio::WriteByte(ar, 1);
    ar.WriteQString(CreationStampText(info.created));
    return ar.WriteQString(info.creator);
}
