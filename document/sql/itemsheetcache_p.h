// What the database back end holds of the open job's item sheets: the id list and the records
// read or written so far.
#pragma once

#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "model/itemsheetrecord.h"

struct CTheDocumentSQL::ItemSheetCache {
    SortedIdList ids;
    ObjectIDMap<CItemSheetRecord> records;

    void Clear()
    {
        ids.Reset();
        records.clear();
    }
};
