// The database back end's queue caches: the job's queue ids in list order with each queue's row,
// the record of every pack page asked for, the delivery codes, printers and printer families the
// pages have shown, and the job's queue sort. The selected pack set, the queue flag and the ids of
// the pack sets as last read or stored live as long as the back end.
#pragma once

#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "model/objectid.h"
#include "model/queuesort.h"

#include <QString>
#include <map>
#include <set>

struct CTheDocumentSQL::QueueCaches {
    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    // Spellings of one number ("42", "0042") name one page, printer or printer family.
    struct NumberLess {
        bool operator()(const CObjectID& a, const CObjectID& b) const { return CompareObjectIDs(a, b) < 0; }
    };
    struct QueueEntry {
        CObjectID id;
        QString description;
        QString packSet;
    };

    // The empty id (the default queue) first, then the PackQueues rows by Sequence and Description.
    OrderedIdList ids;
    bool idsLoaded = false;
    ObjectIDMap<QueueEntry> entries;
    std::map<CObjectID, CPackPageRecord, NumberLess> pages;
    std::set<QString, NoCaseLess> deliveryCodes;
    std::map<CObjectID, QString, NumberLess> printers;
    std::map<CObjectID, QString, NumberLess> printerFamilies;
    CQueueSort sort;
    bool sortLoaded = false;

    QString selectedPackSet;
    bool flag = false;
    ObjectIDSet packSetIds;

    void Clear()
    {
        ids.Clear();
        idsLoaded = false;
        entries.clear();
        pages.clear();
        deliveryCodes.clear();
        printers.clear();
        printerFamilies.clear();
        sort.Reset();
        sortLoaded = false;
    }
};
