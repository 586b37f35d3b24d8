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

} // namespace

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
    info = CreationInfo(QDateTime::fromString(when, Qt::ISODate), user);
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
