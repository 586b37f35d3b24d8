#include "document/qwf/queueorderkeycache.h"

#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/qwf/queuestopic.h"
#include "model/orderrecords.h"

int CQueueOrderKeyCache::OrderIndex(const QString& order, const COrdersList& orders)
{
    auto found = m_orderIndex.constFind(order);
    if (found != m_orderIndex.constEnd())
        return found.value();
    const int index = m_orderKeys.size();
    m_orderIndex.insert(order, index);
    // The places know no index for a key that had none.
    m_orderPlaces.clear();
    m_orderKeys.append(order);
    m_orders.emplace_back();
    Refresh(m_orders.back(), orders.Find(order));
    return index;
}

void CQueueOrderKeyCache::IndexOrders(const COrdersList& orders)
{
    // One pass over the orders, sorted by key, instead of a search for each: the first of a key
    // is the one Find gives.
    m_orderIndex.reserve(orders.GetCount());
    m_orders.reserve(size_t(orders.GetCount()));
    for (int i = 0; i < orders.GetCount(); ++i) {
        const COrderRecord& record = orders.GetAt(i);
        if (record.OrderKey.isEmpty() || m_orderIndex.contains(record.OrderKey))
            continue;
        m_orderIndex.insert(record.OrderKey, m_orderKeys.size());
        m_orderKeys.append(record.OrderKey);
        m_orders.emplace_back();
        Refresh(m_orders.back(), record);
    }
}

bool CQueueOrderKeyCache::Refresh(Order& order, const COrderRecord& record)
{
    const qint64 created = record.OrderCreated.toMSecsSinceEpoch();
    bool same = order.created == created && order.components.size() == record.Items.size();
    for (int i = 0; same && i < record.Items.size(); ++i)
        same = SameQueueText(order.components.at(i), record.Items.at(i).OrderItemKey);
    if (same)
        return false;
    order.created = created;
    order.components.clear();
    order.components.reserve(record.Items.size());
    for (const COrderItemRecord& item : record.Items)
        order.components.append(item.OrderItemKey);
    return true;
}

void CQueueOrderKeyCache::RefreshOrders(const COrdersList& orders)
{
    std::vector<char> changed(m_orders.size(), 0);
    bool any = false;
    const auto refresh = [&](int slot, const COrderRecord& record) {
        if (Refresh(m_orders[size_t(slot)], record)) {
            changed[size_t(slot)] = 1;
            any = true;
        }
    };
    QStringList keys;
    if (orders.KeysChangedSince(m_ordersRevision, keys)) {
        // The list tells which orders changed: only those are looked up.
        for (const QString& key : keys) {
            const auto found = m_orderIndex.constFind(key);
            if (found != m_orderIndex.constEnd())
                refresh(found.value(), orders.Find(key));
        }
    } else {
        // One pass over the orders, sorted by key: the first of a key is the one Find gives. An
        // order whose key text is still the one last seen at its place has the index it had.
        std::vector<char> seen(m_orders.size(), 0);
        m_orderPlaces.resize(size_t(orders.GetCount()));
        for (int i = 0; i < orders.GetCount(); ++i) {
            const COrderRecord& record = orders.GetAt(i);
            std::pair<QString, int>& place = m_orderPlaces[size_t(i)];
            if (!SharesTextData(place.first, record.OrderKey) || place.first.isNull()) {
                const auto found = m_orderIndex.constFind(record.OrderKey);
                place = {record.OrderKey, found == m_orderIndex.constEnd() ? -1 : found.value()};
            }
            if (place.second < 0 || seen[size_t(place.second)])
                continue;
            seen[size_t(place.second)] = 1;
            refresh(place.second, record);
        }
        for (size_t slot = 0; slot < m_orders.size(); ++slot)
            if (!seen[slot])
                refresh(int(slot), COrdersList::DefaultOrder());
    }
    if (!any)
        return;
    for (auto& queue : m_queues) {
        for (Entry& entry : queue.second.entries) {
            QueueOrderKeys& k = entry.keys;
            if (k.order < 0 || !changed[size_t(k.order)])
                continue;
            const Order& order = m_orders[size_t(k.order)];
            k.created = order.created;
            k.component = order.components.indexOf(entry.component);
        }
    }
}

void CQueueOrderKeyCache::Derive(Entry& entry, const COrdersList& orders)
{
    QueueOrderKeys& k = entry.keys;
    k = QueueOrderKeys();
    k.stamp = std::uint32_t(entry.sequence);
    k.leading = LeadingInt(entry.page.Text());
    if (entry.order.isEmpty())
        return;
    k.order = OrderIndex(entry.order, orders);
    const Order& order = m_orders[size_t(k.order)];
    k.created = order.created;
    k.component = order.components.indexOf(entry.component);
}

void CQueueOrderKeyCache::Rebuild(Queue& queue, const CQueueList& list, const COrdersList& orders)
{
    std::vector<Entry> old = std::move(queue.entries);
    const CQueueList::Entries& entries = list.GetEntries();
    queue.entries.clear();
    queue.entries.reserve(entries.size());
    queue.positions.clear();
    queue.indexed = false;
    // Entries that kept their place, or moved up by one (one before them went), keep their keys.
    size_t at = 0;
    const auto unchanged = [&](size_t place, const CPackPageRecord& entry) {
        const Entry& was = old[place];
        return was.sequence == entry.Sequence && SharesTextData(was.page.Text(), entry.PageID.Text())
               && SharesTextData(was.order, entry.OrderKey) && SharesTextData(was.component, entry.OrderItemKey);
    };
    for (const CPackPageRecord& entry : entries) {
        if (at < old.size() && unchanged(at, entry)) {
            queue.entries.push_back(std::move(old[at++]));
            continue;
        }
        if (at + 1 < old.size() && unchanged(at + 1, entry)) {
            queue.entries.push_back(std::move(old[at + 1]));
            at += 2;
            continue;
        }
        Entry fresh;
        fresh.sequence = entry.Sequence;
        fresh.page = entry.PageID;
        fresh.order = entry.OrderKey;
        fresh.component = entry.OrderItemKey;
        Derive(fresh, orders);
        queue.entries.push_back(std::move(fresh));
    }
}

CQueueOrderKeyCache::Queue& CQueueOrderKeyCache::QueueOf(const CObjectID& queue, const CQueueList& list,
                                                         const COrdersList& orders)
{
    Queue& cached = m_queues[queue];
    if (cached.built && cached.revision == list.Revision())
        return cached;
    Rebuild(cached, list, orders);
    cached.revision = list.Revision();
    cached.built = true;
    return cached;
}

int CQueueOrderKeyCache::PlaceOf(Queue& queue, const CObjectID& page)
{
    // A whole queue is mostly handed over from its first page.
    if (!queue.entries.empty() && SameQueueText(queue.entries.front().page.Text(), page.Text()))
        return 0;
    if (!queue.indexed) {
        queue.positions.reserve(int(queue.entries.size()));
        for (size_t i = 0; i < queue.entries.size(); ++i)
            queue.positions.insert(queue.entries[i].page.Text(), int(i));
        queue.indexed = true;
    }
    const auto found = queue.positions.constFind(page.Text());
    return found == queue.positions.constEnd() ? -1 : found.value();
}

bool CQueueOrderKeyCache::Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages,
                               std::vector<QueueOrderKeys>& keys, QStringList& orderKeys)
{
    // The keys of a queue that went are no longer looked at, nor kept up to date.
    for (auto queue = m_queues.begin(); queue != m_queues.end();) {
        if (queues.lists.count(queue->first) == 0)
            queue = m_queues.erase(queue);
        else
            ++queue;
    }
    // The times and components of the orders stand in every queue's keys.
    if (!m_ordersRead || m_ordersRevision != orders.Revision()) {
        if (m_ordersRead)
            RefreshOrders(orders);
        else
            IndexOrders(orders);
        m_ordersRead = true;
        m_ordersRevision = orders.Revision();
    }
    keys.resize(size_t(pages.size()));
    // Pages mostly come in their queue's order: the place after the last one is tried first.
    Queue* current = nullptr;
    size_t at = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const CObjectID& page = pages.at(i);
        if (!current || at >= current->entries.size() || !SameQueueText(current->entries[at].page.Text(), page.Text())) {
            const CObjectID queue = queues.GetPageQueue(page);
            current = &QueueOf(queue, queues.GetQueueList(queue), orders);
            const int place = PlaceOf(*current, page);
            if (place < 0)
                return false;
            at = size_t(place);
        }
        keys[size_t(i)] = current->entries[at].keys;
        ++at;
    }
    orderKeys = m_orderKeys;
    return true;
}
