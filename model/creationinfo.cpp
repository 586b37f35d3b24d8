// The creation stamp's stored form.
#include "model/creationinfo.h"

#include "core/archive.h"
#include "model/recordio.h"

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
    ar.WriteQString(info.created.toString(Qt::ISODate));
    return ar.WriteQString(info.creator);
}
