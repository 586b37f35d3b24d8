// CQueueOrderKeyCache: the order-first sort keys of a job file's queue entries, kept across sorts
// so that sorting a queue again does not walk its records or look its orders up. After a change
// only what changed is worked out again: the entries whose texts are no longer the ones their
// keys came from, and the entries of the orders whose time or components changed.
#pragma once

#include "document/queuelist.h"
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
class COrderRecord;
class COrdersList;

class CQueueOrderKeyCache {
public:
    // keys[i] for each pages[i], or (view set) the kept keys in place where the pages are a
    // queue's entries from its first on, good until the next Read; and the key of each order
    // index. False when a page is in no queue's list.
    bool Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys,
              QueueOrderKeysView& view, QStringList& orderKeys);

private:
    // One entry's keys and the number of the card they were worked out from (0: a place of an
    // entry that went).
    struct Entry {
        QueueOrderKeys keys;
        std::uint64_t written = 0;
        // The card's page text data, so that a later sort matches its pages reading no card.
        const void* pageText = nullptr;
    };
    // One queue's entries, one for each of the list's cards, for the list's revision.
    struct Queue {
        bool built = false;
        std::uint64_t revision = 0;
        std::vector<Entry> entries;
        // The memory of the entries before these, for the next rebuild.
        std::vector<Entry> spare;
        // The list's cards, as the last look at the list found them.
        const std::vector<QueueSortCard>* cards = nullptr;
        // Page key -> place, made the first time a page is not where the last one left off.
        QHash<QString, int> positions;
        bool indexed = false;
    };
    // Where an order's lookup reads: its time, and after its key its components.
    struct Pooled {
        qint64 created = 0;
        const ushort* components = nullptr;
    };
    Queue& QueueOf(const CObjectID& queue, const CQueueList& list, const COrdersList& orders);
    // The entries of the list again, keeping those whose texts did not change.
    void Rebuild(Queue& queue, const CQueueList& list, const COrdersList& orders);
    void Derive(QueueOrderKeys& keys, const QueueSortCard& card, const COrdersList& orders);
    // The orders' times and components again; the entries of those that changed follow them.
    void RefreshOrders(const COrdersList& orders, CQueuesTopic& queues);
    // Every order of the list, the first time.
    void IndexOrders(const COrdersList& orders);
    // Whether the order's time or components changed; its pooled form follows them.
    bool Refresh(int index, const COrderRecord& record);
    // The order's time, key and components at the end of the pool.
    void Pool(int index, qint64 created, const COrderRecord& record);
    Pooled PooledAt(int index) const;
    // The units the order takes in the pool.
    std::size_t PooledLength(int index) const;
    // The index of the order key (-1 when it has none), and where the pool has it.
    int FindOrder(const ushort* order, int length, uint hash, Pooled* pooled) const;
    int FindOrder(const QString& order, uint hash, Pooled* pooled) const;
    int AddOrder(const QString& order, uint hash, const COrderRecord& record);
    // The order index in the table (made large enough for it before).
    void InsertOrder(uint hash, int index);
    // The table made large enough for this many orders, at most half full.
    void GrowOrderTable(size_t orders);
    // The first place of the component among the pooled ones; -1 when absent.
    static int ComponentPlace(const ushort* components, const ushort* component, std::uint32_t length);
    // Whether the card is the page's (its text data, else its text).
    static bool SamePage(const QueueSortCard& card, const QString& page);
    // The same for the entry at the place, reading its card only when the text data differ.
    static bool SamePage(const Queue& queue, size_t place, const QString& page);
    // The place of the page in the queue's entries; -1 when the queue does not hold it.
    static int PlaceOf(Queue& queue, const QString& page);
    int OrderIndex(const QString& order, const COrdersList& orders);

    bool m_ordersRead = false;
    std::uint64_t m_ordersRevision = 0;
    QStringList m_orderKeys;
    // What looking an entry's order and component up reads, of each order side by side: its
    // time, its key, then its components' keys (lengths and numbers in two units), so that a
    // lookup reads a line or two rather than every candidate text's memory; each order's is
    // all that is kept of it, and what a refresh compares. An order whose time or components
    // change is pooled again at the end; the pool is made again once what no order refers to is
    // half of it.
    std::vector<ushort> m_pool;
    std::size_t m_waste = 0;
    std::vector<std::uint32_t> m_pooledAt;
    std::vector<uint> m_orderHashes;
    // Open addressing by the key's hash, at most half full: (hash, index + 1), 0 where empty.
    std::vector<std::pair<uint, int>> m_orderTable;
    // The key text at each place of the orders list when last refreshed, with its index (-1: none).
    std::vector<std::pair<QString, int>> m_orderPlaces;
    std::map<CObjectID, Queue, ObjectIDOrder> m_queues;
};
