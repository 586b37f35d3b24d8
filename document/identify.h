// What an image or order item is identified by, and the candidates a back end finds for it.
#pragma once

#include "model/identifyobject.h"
#include "model/objectid.h"

#include <QString>

// Walks the candidates: Next first, then the current candidate's object and description.
class IdentifyIterator {
public:
    virtual ~IdentifyIterator() = default;
    virtual bool Next() = 0;
    virtual CTypedObjectID GetObjectID() const = 0;
    virtual QString GetDescription() const = 0;
};
