// One retouch entry as the storage hands it out, and the comparison that tells a changed one.
#pragma once

#include "model/objectid.h"
#include "platform/com/types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

// An OLE date with the validity status it came with.
struct COleDateValue {
    enum Status { Valid = 0, Invalid = 1, Null = 2 };
    DATE Value = 0;
    Status State = Valid;
};

// Equal statuses, and for valid dates values less than half a second apart; two null dates are
// equal, two invalid ones are not.
bool OleDateEqual(const COleDateValue& a, const COleDateValue& b);

struct CRetouchRecord {
    QString RetouchID;
    COleDateValue RetouchDate;
    QString OrderKey;
    QString ProductKey;
    std::int32_t Status = -1; // 0 open, 1 locked, -1 completed
    CTypedObjectID Object;
    COleDateValue LockedAt;
    QString LockedBy;
    COleDateValue CompletedAt;
    QString CompletedBy;
};

// The retouches of a job as the storage hands them out: (job id, record).
using CRetouchList = QList<QPair<std::int32_t, CRetouchRecord>>;

// The id of a retouch that a store keeps as an object's flag and not as a record of its own (a job
// file): made from the object, so that it names the same retouch on every read. A stored record's
// id is decimal and never takes this form.
QString ObjectRetouchID(const CTypedObjectID& object);
// The object of such an id; type 0 and an empty key for any other id.
CTypedObjectID ObjectOfRetouchID(const QString& id);

// Texts compared case-sensitively, statuses and objects exactly, the three dates by OleDateEqual.
bool RetouchEntryEqual(const CRetouchRecord& a, const CRetouchRecord& b);
