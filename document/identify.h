// What an image or order item is identified by, and the candidates a back end finds for it.
#pragma once

#include "model/objectid.h"

#include <QString>

// The identify data of one object kind (1 folder, 2 subject, 4 family).
class IdentifyData {
public:
    virtual ~IdentifyData() = default;
    virtual int GetType() const = 0;
    // Any of its criteria is given.
    virtual bool HasData() const = 0;
};

// A subject's identify data: prefixes of its last name, first name, identifier and folder name.
class IdentifySubject final : public IdentifyData {
public:
    IdentifySubject(const QString& last, const QString& first, const QString& id, const QString& folderName,
                    const QString& more = QString())
        : lastName(last), firstName(first), identifier(id), folder(folderName), extra(more)
    {
    }
    int GetType() const override { return OT_SUBJECT; }
    bool HasData() const override
    {
        return !lastName.isEmpty() || !firstName.isEmpty() || !identifier.isEmpty() || !folder.isEmpty() || !extra.isEmpty();
    }

    QString lastName;
    QString firstName;
    QString identifier;
    QString folder;
    QString extra;
};

// Walks the candidates: Next first, then the current candidate's object and description.
class IdentifyIterator {
public:
    virtual ~IdentifyIterator() = default;
    virtual bool Next() = 0;
    virtual CTypedObjectID GetObjectID() const = 0;
    virtual QString GetDescription() const = 0;
};
