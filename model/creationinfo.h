// The creation stamp at the head of subject, family, folder and image records.
#pragma once

#include <QDateTime>
#include <QString>

class Archive;

struct CreationInfo {
    CreationInfo() = default;
    // A stamp: clears the null flag.
    CreationInfo(const QDateTime& when, const QString& user) : isNull(false), created(when), creator(user) {}

    bool IsNull() const { return isNull; }
    bool operator==(const CreationInfo& other) const
    {
        return isNull == other.isNull && (isNull || (created == other.created && creator == other.creator));
    }
    bool operator!=(const CreationInfo& other) const { return !(*this == other); }

    // True when there is no stamp.
    bool isNull = true;
    QDateTime created;
    QString creator;
};

// The stored form: a present byte (1 when a stamp follows), then the date-time as ISO 8601 text
// and the creator's name. A zero byte reads as a null stamp.
Archive& ReadArchiveCreationInfo(Archive& ar, CreationInfo& info);
Archive& WriteArchiveCreationInfo(Archive& ar, const CreationInfo& info);
// The stamp's stored text: what QDateTime::toString(Qt::ISODate) gives.
QString CreationStampText(const QDateTime& when);
// The stamp read from its stored text: what QDateTime::fromString(text, Qt::ISODate) gives.
QDateTime CreationStampFromText(const QString& text);
