// CQueueOrderKeyCache: the order-first sort keys of a job file's queue entries, kept across sorts
// so that sorting a queue again does not walk its records or look its orders up. After a change
// only what changed is worked out again: the entries whose texts are no longer the ones their
// keys came from, and the entries of the orders whose time or components changed.
#pragma once

#include "document/queuerecordsreader.h"
#include "model/objectid.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CQueuesTopic;
class CQueueList;
class COrderRecord;
class COrdersList;

class CQueueOrderKeyCache {
public:
    // keys[i] for each pages[i], and the key of each order index; false when a page is in no
    // queue's list.
    bool Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys,
              QStringList& orderKeys);

private:
    // One entry's keys and the texts they were worked out from. The texts are held, so that an
    // entry whose texts still share their data with these has the same texts.
    struct Entry {
        QueueOrderKeys keys;
        std::int32_t sequence = 0;
        CObjectID page;
        QString order;
        QString component;
    };
    // One queue's entries in the list's order, for the list's revision.
    struct Queue {
        bool built = false;
        std::uint64_t revision = 0;
        std::vector<Entry> entries;
        // Page key -> place, made the first time a page is not where the last one left off.
        QHash<QString, int> positions;
        bool indexed = false;
    };
    // Each order once, as COrdersList::Find gives it: its time and component keys.
    struct Order {
        qint64 created = 0;
        QStringList components;
    };
    Queue& QueueOf(const CObjectID& queue, const CQueueList& list, const COrdersList& orders);
    // The entries of the list again, keeping those whose texts did not change.
    void Rebuild(Queue& queue, const CQueueList& list, const COrdersList& orders);
    void Derive(Entry& entry, const COrdersList& orders);
    // The orders' times and components again; the entries of those that changed follow them.
    void RefreshOrders(const COrdersList& orders);
    // Every order of the list, the first time.
    void IndexOrders(const COrdersList& orders);
    static bool Refresh(Order& order, const COrderRecord& record);
    // The place of the page in the queue's entries; -1 when the queue does not hold it.
    static int PlaceOf(Queue& queue, const CObjectID& page);
    int OrderIndex(const QString& order, const COrdersList& orders);

    bool m_ordersRead = false;
    std::uint64_t m_ordersRevision = 0;
    QHash<QString, int> m_orderIndex;
    QStringList m_orderKeys;
    std::vector<Order> m_orders;
    // The key text at each place of the orders list when last refreshed, with its index (-1: none).
    std::vector<std::pair<QString, int>> m_orderPlaces;
    std::map<CObjectID, Queue, ObjectIDOrder> m_queues;
};
