// The database back end's queue caches: the job's queue ids in list order with each queue's row,
// the record of every pack page asked for, the delivery codes, printers and printer families the
// pages have shown, and the job's queue sort. The selected pack set, the queue flag and the ids of
// the pack sets as last read or stored live as long as the back end.
#pragma once

#include "document/packpagerecord.h"
#include "document/queuerecordsreader.h"
#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "model/objectid.h"
#include "model/queuesort.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// The suffix of a pack page member table and of its statements ("Subjects", "Families",
// "Folders", "Images"); null for a type without a table.
inline const char* MemberTable(std::int32_t type)
{
    switch (type) {
    case OT_SUBJECT:
        return "Subjects";
    case OT_FAMILY:
        return "Families";
    case OT_FOLDER:
        return "Folders";
    case OT_IMAGE:
        return "Images";
    default:
        return nullptr;
    }
}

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

    // What the order-first sort of a queue reads, kept across sorts. A page's order and component
    // keys as the server gave them: they stand as long as the page's row, since nothing moves a
    // stored page to another component.
    struct SortLink {
        QString order;
        QString component;
    };
    std::unordered_map<quint32, SortLink> sortLinks;
    // The OrderComponentID (0 for none) of each page the queues listed.
    std::unordered_map<quint32, quint32> pageComponents;
    // The last listing of a queue's pages, in its order, with their components as pageComponents
    // has them: a sort of those pages reads them in turn instead of looking each id up.
    std::vector<std::pair<quint32, quint32>> listedInOrder;
    // Each order of the order cache as a sort's keys are worked out from it.
    struct SortOrder {
        QString key;
        qint64 created = 0;
        QStringList components;
    };
    using SortOrders = std::vector<SortOrder>;
    // The orders of the order cache at its revision sortRevision, in key order, with their places
    // by key; the order caches' components name their places. Kept while the cache holds them.
    std::shared_ptr<const SortOrders> sortOrders;
    QHash<QString, int> sortOrderOfKey;
    std::uint64_t sortRevision = 0;
    // Where the index has each component of the order caches, by its OrderComponentID less
    // componentBase (the ids of a job's components lie close together): the order's place and the
    // item's position, -1 where it has none. Empty when the ids lie too far apart, or the
    // components were let go.
    std::vector<std::pair<int, int>> componentPlaces;
    quint32 componentBase = 0;
    // Indexes the order cache again when it changed since.
    void IndexSortOrders(OrderCaches& orderCaches);
    // The last sort: its pages, their keys and the keys of their orders; they stand while the
    // pages are the same texts, no cached page changed and the order cache holds the same orders.
    struct LastSort {
        bool valid = false;
        CObjectIDList pages;
        std::vector<QueueOrderKeys> keys;
        QStringList orders;
        std::uint64_t pagesRevision = 0;
        std::size_t cachedPages = 0;
        // The order cache's revision the orders were last found the same at.
        std::uint64_t orderRevision = 0;
        std::shared_ptr<const SortOrders> orderStates;
    };
    LastSort lastSort;
    // Counts the changes of `pages` other than a record read in.
    std::uint64_t pagesRevision = 0;

    // A cached page changed or went.
    void PagesChanged() { ++pagesRevision; }
    void ForgetPage(const CObjectID& page)
    {
        pages.erase(page);
        // The page may have gone with its row, which no kept component then stands for.
        bool number = false;
        const quint32 id = page.Text().toUInt(&number);
        if (number) {
            sortLinks.erase(id);
            pageComponents.erase(id);
        }
        listedInOrder.clear();
        PagesChanged();
    }
    void SetPage(const CObjectID& page, const CPackPageRecord& record)
    {
        pages[page] = record;
        PagesChanged();
    }
    void ForgetPages()
    {
        pages.clear();
        PagesChanged();
    }
    // Order items went with their rows: the links to them no longer stand.
    void DropSortLinks()
    {
        sortLinks.clear();
        lastSort = LastSort();
    }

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
        DropSortLinks();
        pageComponents.clear();
        listedInOrder.clear();
        componentPlaces.clear();
        PagesChanged();
    }
};
