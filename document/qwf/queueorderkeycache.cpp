#include "document/qwf/queueorderkeycache.h"

#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/qwf/queuestopic.h"
#include "model/orderrecords.h"

#include <algorithm>
#include <cstring>

namespace {

// Asks for the memory of a text's count and first units, without waiting for it.
inline void FetchText(const QString& text)
{
    __builtin_prefetch(const_cast<QString&>(text).data_ptr());
}

} // namespace

namespace {

constexpr std::uint32_t kNotPooled = ~std::uint32_t(0);

void PutWord(std::vector<ushort>& pool, std::uint32_t word)
{
    pool.push_back(ushort(word));
    pool.push_back(ushort(word >> 16));
}

std::uint32_t WordAt(const ushort* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 16);
}

bool SameUnits(const ushort* pooled, std::uint32_t length, const QString& text)
{
    return length == std::uint32_t(text.size()) && std::memcmp(pooled, text.utf16(), sizeof(ushort) * length) == 0;
}

void PutText(std::vector<ushort>& pool, const QString& text)
{
    PutWord(pool, std::uint32_t(text.size()));
    pool.insert(pool.end(), text.utf16(), text.utf16() + text.size());
}

} // namespace

void CQueueOrderKeyCache::Pool(int index)
{
    const Order& order = m_orders[size_t(index)];
    m_pooledAt[size_t(index)] = std::uint32_t(m_pool.size());
    PutWord(m_pool, std::uint32_t(quint64(order.created)));
    PutWord(m_pool, std::uint32_t(quint64(order.created) >> 32));
    PutText(m_pool, m_orderKeys.at(index));
    PutWord(m_pool, std::uint32_t(order.components.size()));
    for (const QString& component : order.components) {
        PutWord(m_pool, qHash(component));
        PutText(m_pool, component);
    }
}

CQueueOrderKeyCache::Pooled CQueueOrderKeyCache::PooledAt(int index) const
{
    const ushort* at = m_pool.data() + m_pooledAt[size_t(index)];
    return Pooled{qint64(quint64(WordAt(at)) | (quint64(WordAt(at + 2)) << 32)), at + 6 + WordAt(at + 4)};
}

int CQueueOrderKeyCache::ComponentPlace(const ushort* components, const QString& component)
{
    const uint hash = qHash(component);
    const std::uint32_t count = WordAt(components);
    const ushort* at = components + 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = WordAt(at + 2);
        if (WordAt(at) == hash && SameUnits(at + 4, length, component))
            return int(i);
        at += 4 + length;
    }
    return -1;
}

int CQueueOrderKeyCache::FindOrder(const QString& order, uint hash, Pooled* pooled) const
{
    if (m_orderTable.empty())
        return -1;
    const size_t mask = m_orderTable.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::pair<uint, int>& at = m_orderTable[slot];
        if (at.second == 0)
            return -1;
        if (at.first != hash)
            continue;
        const int index = at.second - 1;
        const ushort* key = m_pool.data() + m_pooledAt[size_t(index)] + 4;
        if (!SameUnits(key + 2, WordAt(key), order))
            continue;
        if (pooled)
            *pooled = PooledAt(index);
        return index;
    }
}

int CQueueOrderKeyCache::AddOrder(const QString& order, const COrderRecord& record)
{
    const int index = m_orderKeys.size();
    m_orderKeys.append(order);
    m_orderHashes.push_back(qHash(order));
    GrowOrderTable(size_t(index + 1));
    const size_t mask = m_orderTable.size() - 1;
    size_t slot = m_orderHashes.back() & mask;
    while (m_orderTable[slot].second != 0)
        slot = (slot + 1) & mask;
    m_orderTable[slot] = {m_orderHashes.back(), index + 1};
    m_orders.emplace_back();
    m_pooledAt.push_back(kNotPooled);
    if (!Refresh(index, record))
        Pool(index);
    return index;
}

void CQueueOrderKeyCache::GrowOrderTable(size_t orders)
{
    size_t size = std::max<size_t>(64, m_orderTable.size());
    while (orders * 2 > size)
        size *= 2;
    if (size == m_orderTable.size())
        return;
    std::vector<std::pair<uint, int>> table(size, {0, 0});
    const size_t mask = size - 1;
    for (const std::pair<uint, int>& at : m_orderTable) {
        if (at.second == 0)
            continue;
        size_t slot = at.first & mask;
        while (table[slot].second != 0)
            slot = (slot + 1) & mask;
        table[slot] = at;
    }
    m_orderTable = std::move(table);
}

int CQueueOrderKeyCache::OrderIndex(const QString& order, const COrdersList& orders)
{
    const int found = FindOrder(order, qHash(order), nullptr);
    if (found >= 0)
        return found;
    // The places know no index for a key that had none.
    m_orderPlaces.clear();
    return AddOrder(order, orders.Find(order));
}

void CQueueOrderKeyCache::IndexOrders(const COrdersList& orders)
{
    // One pass over the orders, sorted by key, instead of a search for each: the first of a key
    // is the one Find gives.
    const int count = orders.GetCount();
    // Sized once for every order, rather than grown and filled again as they come.
    m_orders.reserve(size_t(count));
    m_orderHashes.reserve(size_t(count));
    m_pooledAt.reserve(size_t(count));
    m_orderKeys.reserve(count);
    GrowOrderTable(size_t(count));
    // Each order's items are records of their own and their keys texts of their own, whose
    // counts the kept components raise, each with a locked instruction that lets no later read
    // start until its memory came: the items two orders on, and the texts one on, are asked for
    // first, so that their memory comes while this order is kept.
    const auto fetchItems = [&](int i) {
        if (i < count)
            for (const COrderItemRecord& item : orders.GetAt(i).Items)
                __builtin_prefetch(&item);
    };
    const auto fetchTexts = [&](int i) {
        if (i >= count)
            return;
        const COrderRecord& record = orders.GetAt(i);
        FetchText(record.OrderKey);
        for (const COrderItemRecord& item : record.Items)
            FetchText(item.OrderItemKey);
    };
    fetchItems(0);
    fetchItems(1);
    fetchTexts(0);
    for (int i = 0; i < count; ++i) {
        fetchItems(i + 2);
        fetchTexts(i + 1);
        const COrderRecord& record = orders.GetAt(i);
        if (record.OrderKey.isEmpty() || FindOrder(record.OrderKey, qHash(record.OrderKey), nullptr) >= 0)
            continue;
        AddOrder(record.OrderKey, record);
    }
}

bool CQueueOrderKeyCache::Refresh(int index, const COrderRecord& record)
{
    Order& order = m_orders[size_t(index)];
    const qint64 created = record.OrderCreated.toMSecsSinceEpoch();
    bool same = order.created == created && order.components.size() == record.Items.size();
    for (int i = 0; same && i < record.Items.size(); ++i)
        same = SameQueueText(order.components.at(i), record.Items.at(i).OrderItemKey);
    if (same)
        return false;
    if (m_pooledAt[size_t(index)] != kNotPooled) {
        // What it took: its time, key and count, and each component's hash, length and key.
        m_waste += 8 + size_t(m_orderKeys.at(index).size());
        for (const QString& component : order.components)
            m_waste += 4 + size_t(component.size());
    }
    order.created = created;
    order.components.clear();
    order.components.reserve(record.Items.size());
    for (const COrderItemRecord& item : record.Items)
        order.components.append(item.OrderItemKey);
    Pool(index);
    if (m_waste * 2 > m_pool.size()) {
        m_pool.clear();
        m_waste = 0;
        for (int i = 0; i < int(m_orders.size()); ++i)
            Pool(i);
    }
    return true;
}

void CQueueOrderKeyCache::RefreshOrders(const COrdersList& orders)
{
    std::vector<char> changed(m_orders.size(), 0);
    bool any = false;
    const auto refresh = [&](int slot, const COrderRecord& record) {
        if (Refresh(slot, record)) {
            changed[size_t(slot)] = 1;
            any = true;
        }
    };
    QStringList keys;
    if (orders.KeysChangedSince(m_ordersRevision, keys)) {
        // The list tells which orders changed: only those are looked up.
        for (const QString& key : keys) {
            const int found = FindOrder(key, qHash(key), nullptr);
            if (found >= 0)
                refresh(found, orders.Find(key));
        }
    } else {
        // One pass over the orders, sorted by key: the first of a key is the one Find gives. An
        // order whose key text is still the one last seen at its place has the index it had.
        std::vector<char> seen(m_orders.size(), 0);
        m_orderPlaces.resize(size_t(orders.GetCount()));
        for (int i = 0; i < orders.GetCount(); ++i) {
            const COrderRecord& record = orders.GetAt(i);
            std::pair<QString, int>& place = m_orderPlaces[size_t(i)];
            if (!SharesTextData(place.first, record.OrderKey) || place.first.isNull())
                place = {record.OrderKey, FindOrder(record.OrderKey, qHash(record.OrderKey), nullptr)};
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
            const Pooled pooled = PooledAt(k.order);
            k.created = pooled.created;
            k.component = ComponentPlace(pooled.components, entry.component);
        }
    }
}

void CQueueOrderKeyCache::Derive(Entry& entry, const COrdersList& orders)
{
    QueueOrderKeys& k = entry.keys;
    k = QueueOrderKeys();
    k.stamp = std::uint32_t(entry.sequence);
    k.leading = LeadingInt(entry.page.Text());
    k.hasWord = QueueKeyWord(entry.page, &k.word);
    if (entry.order.isEmpty())
        return;
    Pooled pooled;
    k.order = FindOrder(entry.order, qHash(entry.order), &pooled);
    if (k.order < 0) {
        k.order = OrderIndex(entry.order, orders);
        pooled = PooledAt(k.order);
    }
    k.created = pooled.created;
    k.component = ComponentPlace(pooled.components, entry.component);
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
    // An entry is read from its record, and on a first reading its three texts are kept, each
    // count raised by a locked instruction that lets no later read start until its memory came.
    // So the records are found first (a walk of the list's nodes, with nothing else read), and
    // then the records eight entries on and their texts four on are asked for while an entry is
    // worked out, so that their memory comes meanwhile.
    std::vector<const CPackPageRecord*> records;
    records.reserve(entries.size());
    for (const CPackPageRecord& entry : entries)
        records.push_back(&entry);
    const bool fetchTexts = old.empty();
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + 8 < records.size()) {
            __builtin_prefetch(&records[i + 8]->Sequence);
            __builtin_prefetch(&records[i + 8]->OrderItemKey);
        }
        if (fetchTexts && i + 4 < records.size()) {
            const CPackPageRecord& ahead = *records[i + 4];
            FetchText(ahead.PageID.Text());
            FetchText(ahead.OrderKey);
            FetchText(ahead.OrderItemKey);
        }
        const CPackPageRecord& entry = *records[i];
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
