// A registration from the online ordering service: who registered, for which subject or family,
// the class named, and the detail fields given.
#pragma once

#include "model/objectid.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct RegistrationDetail {
    QString FieldName;
    QString Value;
};

struct CRegistrationRecord {
    QString Key;
    QString Email;
    // Null when neither date nor time is known.
    QDateTime Created;
    // A subject (2) or family (4); type 0 and an empty key when neither.
    CTypedObjectID Object;
    QString FolderId;
    QString FolderName;
    QVector<RegistrationDetail> Details;
};
