// The database back end's customer caches: key to id and id to record, emptied by the job reset.
#pragma once

#include "document/sql/documentsql.h"
#include "model/customers.h"
#include "model/objectid.h"

#include <map>

struct CTheDocumentSQL::CustomerCache {
    // Keyed by the key folded to lower case; an empty id records that no customer has the key.
    std::map<QString, CObjectID> ids;
    std::map<CObjectID, CCustomer> records;

    void Clear()
    {
        ids.clear();
        records.clear();
    }
};
