// Helpers the job file's image, subject, family, folder and match topics share.
#pragma once

#include "core/base64.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "model/creationinfo.h"
#include "document/documenttypes.h"
#include "platform/com/guid.h"

#include <QDateTime>
#include <QStringList>

namespace qwfpeople {

// The key text of a new GUID: ids of new records and match entries.
inline QString NewRecordId()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

// The key of a new GUID, held as its bits (no text made until one is asked for): new subjects'
// ids, a million of them in a large import.
inline CObjectID NewRecordKey()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return CObjectID::FromGuid(&guid);
}

// A stamp of now and this user at this computer. Stamps of one user share one text: records made
// in bulk (an import of a million subjects) would otherwise hold a copy each.
inline CreationInfo StampNow()
{
    static thread_local QString last;
    const QString user = GetUserAtComputer();
    if (user != last)
        last = user;
    return CreationInfo(QDateTime::currentDateTimeUtc(), last);
}

inline void StampIfPending(CreationInfo& creation)
{
    if (creation.IsNull())
        creation = StampNow();
}

// The GID of a record: the id itself when it is 22 characters long, else the key of the MD5
// digest of the id's 8-bit text.
inline QByteArray MakeGIDText(const QString& id)
{
    if (id.size() == 22)
        return id.toLatin1();
    const QByteArray bytes = id.toUtf8();
    BYTE digest[16];
    MD5Digest(digest, bytes.constData(), size_t(bytes.size()));
    return GuidToKey(digest);
}

// The same of a record's key, a GUID's key held as its bits spelt without a text made for it.
inline QByteArray MakeGIDText(const CObjectID& id)
{
    if (!id.IsGuidBits())
        return MakeGIDText(id.Text());
    char16_t units[CObjectID::kMostUnitsUnwritten];
    const QStringView view = id.Units(units);
    return view.toLatin1();
}

inline TextSet SplitTabs(const QString& text)
{
    TextSet set;
    for (const QString& part : text.split(QLatin1Char('\t'), Qt::SkipEmptyParts))
        set.insert(part);
    return set;
}

inline QString JoinTabs(const TextSet& set)
{
    QStringList parts;
    for (const QString& part : set)
        parts.append(part);
    return parts.join(QLatin1Char('\t'));
}

} // namespace qwfpeople
