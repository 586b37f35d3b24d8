// CQueueOrderKeyCache: the order-first sort keys of a job file's queue entries, worked out once
// per state of a queue and of the orders and kept across sorts, so that sorting a queue again does
// not walk its records or look its orders up.
#pragma once

#include "document/queuerecordsreader.h"
#include "model/objectid.h"

#include <QHash>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

class CQueuesTopic;
class CQueueList;
class COrdersList;

class CQueueOrderKeyCache {
public:
    // keys[i] for each pages[i], and the key of each order index; false when a page is in no
    // queue's list.
    bool Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys,
              QStringList& orderKeys);

private:
    // One queue's keys and page keys in the list's order, for the list's revision.
    struct Queue {
        bool built = false;
        std::uint64_t revision = 0;
        std::vector<QueueOrderKeys> keys;
        std::vector<CObjectID> pages;
        // Page key -> place, made the first time a page is not where the last one left off.
        QHash<QString, int> positions;
        bool indexed = false;
    };
    Queue& QueueOf(const CObjectID& queue, const CQueueList& list, const COrdersList& orders);
    // The place of the page in the queue's keys; -1 when the queue does not hold it.
    static int PlaceOf(Queue& queue, const CObjectID& page);
    int OrderIndex(const QString& order, const COrdersList& orders);

    bool m_ordersRead = false;
    std::uint64_t m_ordersRevision = 0;
    // Each order once, as COrdersList::Find gives it: its key, time and component keys.
    QHash<QString, int> m_orderIndex;
    QStringList m_orderKeys;
    std::vector<qint64> m_orderTimes;
    std::vector<QStringList> m_components;
    std::map<CObjectID, Queue, ObjectIDOrder> m_queues;
};
