#include "document/qwf/queueorderkeycache.h"

#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/qwf/queuestopic.h"
#include "model/orderrecords.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Asks for the memory of a text's count and first units, without waiting for it.
inline void FetchText(const QString& text)
{
    __builtin_prefetch(const_cast<QString&>(text).data_ptr());
}

} // namespace

namespace {

void PutWord(std::vector<ushort>& pool, std::uint32_t word)
{
    pool.push_back(ushort(word));
    pool.push_back(ushort(word >> 16));
}

std::uint32_t WordAt(const ushort* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 16);
}

// The keys compared here are a few units long, and an order's component keys mostly differ
// only at their end (its key and a number): the last unit is compared first, then the rest in
// a loop in place, which costs less than a call.
bool SameUnits(const ushort* pooled, std::uint32_t length, const QString& text)
{
    if (length != std::uint32_t(text.size()))
        return false;
    if (length == 0)
        return true;
    const ushort* units = reinterpret_cast<const ushort*>(text.constData());
    if (pooled[length - 1] != units[length - 1])
        return false;
    for (std::uint32_t i = 0; i + 1 < length; ++i)
        if (pooled[i] != units[i])
            return false;
    return true;
}

void PutText(std::vector<ushort>& pool, const QString& text)
{
    const std::size_t at = pool.size();
    const std::size_t length = std::size_t(text.size());
    pool.resize(at + 2 + length);
    pool[at] = ushort(length);
    pool[at + 1] = ushort(length >> 16);
    std::memcpy(pool.data() + at + 2, text.constData(), sizeof(ushort) * length);
}

// The order keys' hash, the cache's own, worked out in place (FNV-1a over the units).
inline uint KeyHash(const QString& text)
{
    std::uint32_t hash = 2166136261u;
    const ushort* units = reinterpret_cast<const ushort*>(text.constData());
    for (int i = 0, n = text.size(); i < n; ++i)
        hash = (hash ^ units[i]) * 16777619u;
    return uint(hash ^ (hash >> 15));
}

} // namespace

void CQueueOrderKeyCache::Pool(int index, qint64 created, const COrderRecord& record)
{
    m_pooledAt[size_t(index)] = std::uint32_t(m_pool.size());
    PutWord(m_pool, std::uint32_t(quint64(created)));
    PutWord(m_pool, std::uint32_t(quint64(created) >> 32));
    PutText(m_pool, m_orderKeys.at(index));
    PutWord(m_pool, std::uint32_t(record.Items.size()));
    for (const COrderItemRecord& item : record.Items)
        PutText(m_pool, item.OrderItemKey);
}

CQueueOrderKeyCache::Pooled CQueueOrderKeyCache::PooledAt(int index) const
{
    const ushort* at = m_pool.data() + m_pooledAt[size_t(index)];
    return Pooled{qint64(quint64(WordAt(at)) | (quint64(WordAt(at + 2)) << 32)), at + 6 + WordAt(at + 4)};
}

std::size_t CQueueOrderKeyCache::PooledLength(int index) const
{
    const ushort* start = m_pool.data() + m_pooledAt[size_t(index)];
    const ushort* at = PooledAt(index).components;
    const std::uint32_t count = WordAt(at);
    at += 2;
    for (std::uint32_t i = 0; i < count; ++i)
        at += 2 + WordAt(at);
    return std::size_t(at - start);
}

int CQueueOrderKeyCache::ComponentPlace(const ushort* components, const QString& component)
{
    // An order's few components lie side by side: their units are compared without a hash.
    const std::uint32_t count = WordAt(components);
    const ushort* at = components + 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = WordAt(at);
        if (SameUnits(at + 2, length, component))
            return int(i);
        at += 2 + length;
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

int CQueueOrderKeyCache::AddOrder(const QString& order, uint hash, const COrderRecord& record)
{
    const int index = m_orderKeys.size();
    m_orderKeys.append(order);
    m_orderHashes.push_back(hash);
    GrowOrderTable(size_t(index + 1));
    const size_t mask = m_orderTable.size() - 1;
    size_t slot = m_orderHashes.back() & mask;
    while (m_orderTable[slot].second != 0)
        slot = (slot + 1) & mask;
    m_orderTable[slot] = {m_orderHashes.back(), index + 1};
    m_pooledAt.emplace_back();
    Pool(index, record.OrderCreated.toMSecsSinceEpoch(), record);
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
    const uint hash = KeyHash(order);
    const int found = FindOrder(order, hash, nullptr);
    if (found >= 0)
        return found;
    // The places know no index for a key that had none.
    m_orderPlaces.clear();
    return AddOrder(order, hash, orders.Find(order));
}

void CQueueOrderKeyCache::IndexOrders(const COrdersList& orders)
{
    // One pass over the orders, sorted by key, instead of a search for each: the first of a key
    // is the one Find gives.
    const int count = orders.GetCount();
    // Sized once for every order, rather than grown and filled again as they come (the pool for
    // keys and components of a few units each).
    m_orderHashes.reserve(size_t(count));
    m_pool.reserve(size_t(count) * 64);
    m_pooledAt.reserve(size_t(count));
    m_orderKeys.reserve(count);
    GrowOrderTable(size_t(count));
    // Each order's items, and their keys, lie apart from the order and from each other: the
    // items two orders on, and the texts one on, are asked for first, so that their memory comes
    // while this order is pooled.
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
        if (record.OrderKey.isEmpty())
            continue;
        const uint hash = KeyHash(record.OrderKey);
        if (FindOrder(record.OrderKey, hash, nullptr) < 0)
            AddOrder(record.OrderKey, hash, record);
    }
}

bool CQueueOrderKeyCache::Refresh(int index, const COrderRecord& record)
{
    const qint64 created = record.OrderCreated.toMSecsSinceEpoch();
    const Pooled pooled = PooledAt(index);
    bool same = pooled.created == created && WordAt(pooled.components) == std::uint32_t(record.Items.size());
    const ushort* at = pooled.components + 2;
    for (int i = 0; same && i < record.Items.size(); ++i) {
        const std::uint32_t length = WordAt(at);
        same = SameUnits(at + 2, length, record.Items.at(i).OrderItemKey);
        at += 2 + length;
    }
    if (same)
        return false;
    m_waste += PooledLength(index);
    Pool(index, created, record);
    if (m_waste * 2 > m_pool.size()) {
        std::vector<ushort> pool;
        pool.reserve(m_pool.size() - m_waste);
        for (size_t i = 0; i < m_pooledAt.size(); ++i) {
            const ushort* from = m_pool.data() + m_pooledAt[i];
            const std::size_t length = PooledLength(int(i));
            m_pooledAt[i] = std::uint32_t(pool.size());
            pool.insert(pool.end(), from, from + length);
        }
        m_pool = std::move(pool);
        m_waste = 0;
    }
    return true;
}

void CQueueOrderKeyCache::RefreshOrders(const COrdersList& orders)
{
    std::vector<char> changed(m_pooledAt.size(), 0);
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
            const int found = FindOrder(key, KeyHash(key), nullptr);
            if (found >= 0)
                refresh(found, orders.Find(key));
        }
    } else {
        // One pass over the orders, sorted by key: the first of a key is the one Find gives. An
        // order whose key text is still the one last seen at its place has the index it had.
        std::vector<char> seen(m_pooledAt.size(), 0);
        m_orderPlaces.resize(size_t(orders.GetCount()));
        for (int i = 0; i < orders.GetCount(); ++i) {
            const COrderRecord& record = orders.GetAt(i);
            std::pair<QString, int>& place = m_orderPlaces[size_t(i)];
            if (!SharesTextData(place.first, record.OrderKey) || place.first.isNull())
                place = {record.OrderKey, FindOrder(record.OrderKey, KeyHash(record.OrderKey), nullptr)};
            if (place.second < 0 || seen[size_t(place.second)])
                continue;
            seen[size_t(place.second)] = 1;
            refresh(place.second, record);
        }
        for (size_t slot = 0; slot < m_pooledAt.size(); ++slot)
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

void CQueueOrderKeyCache::Derive(Entry& entry, const CPackPageRecord& record, uint orderHash, const COrdersList& orders)
{
    QueueOrderKeys& k = entry.keys;
    k = QueueOrderKeys();
    k.stamp = std::uint32_t(record.Sequence);
    k.leading = LeadingInt(record.PageID.Text());
    k.hasWord = QueueKeyWord(record.PageID, &k.word);
    if (entry.order.isEmpty())
        return;
    Pooled pooled;
    k.order = FindOrder(entry.order, orderHash, &pooled);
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
        return was.keys.stamp == std::uint32_t(entry.Sequence) && SharesTextData(was.page, entry.PageID.Text())
               && SharesTextData(was.order, entry.OrderKey) && SharesTextData(was.component, entry.OrderItemKey);
    };
    // An entry is read from its record, and on a first reading its three texts are kept, each
    // count raised by a locked instruction that lets no later read start until its memory came,
    // and its order looked up, a read of the order table and then of the pool at a place that
    // follows from the one before. So while an entry is worked out, the list's walk goes one node
    // on, ten ahead (the node after it asked for, as the walk cannot know a node before the one
    // before it came), and the records eight entries on and their texts six on are asked for,
    // the order table where the order three on falls (its key hashed), and the pool where the
    // table sends the order one on, so that the memory of each comes meanwhile.
    const size_t count = entries.size();
    constexpr size_t kLead = 10;
    std::array<const CPackPageRecord*, 16> walked{};
    auto walk = entries.begin();
    size_t walkedCount = 0;
    const auto walkOn = [&] {
        if (walkedCount == count)
            return;
        walked[walkedCount++ % walked.size()] = &*walk;
        if (++walk != entries.end())
            __builtin_prefetch(&*walk);
    };
    const auto record = [&](size_t j) { return walked[j % walked.size()]; };
    for (size_t j = 0; j < kLead; ++j)
        walkOn();
    const bool ahead = old.empty();
    std::array<uint, 8> hashes{};
    const auto hashAhead = [&](size_t j) {
        hashes[j % hashes.size()] = KeyHash(record(j)->OrderKey);
        if (!m_orderTable.empty())
            __builtin_prefetch(&m_orderTable[hashes[j % hashes.size()] & (m_orderTable.size() - 1)]);
    };
    const auto poolAhead = [&](size_t j) {
        if (m_orderTable.empty())
            return;
        const std::pair<uint, int>& slot = m_orderTable[hashes[j % hashes.size()] & (m_orderTable.size() - 1)];
        if (slot.second != 0) {
            const ushort* pooled = m_pool.data() + m_pooledAt[size_t(slot.second - 1)];
            __builtin_prefetch(pooled);
            __builtin_prefetch(pooled + 32);
        }
    };
    if (ahead)
        for (size_t j = 0; j < std::min<size_t>(3, count); ++j)
            hashAhead(j);
    for (size_t i = 0; i < count; ++i) {
        walkOn();
        if (i + 8 < count) {
            __builtin_prefetch(&record(i + 8)->Sequence);
            __builtin_prefetch(&record(i + 8)->OrderItemKey);
        }
        if (ahead) {
            if (i + 6 < count) {
                const CPackPageRecord& later = *record(i + 6);
                FetchText(later.PageID.Text());
                FetchText(later.OrderKey);
                FetchText(later.OrderItemKey);
            }
            if (i + 3 < count)
                hashAhead(i + 3);
            if (i + 1 < count)
                poolAhead(i + 1);
        }
        const CPackPageRecord& entry = *record(i);
        if (at < old.size() && unchanged(at, entry)) {
            queue.entries.push_back(std::move(old[at++]));
            continue;
        }
        if (at + 1 < old.size() && unchanged(at + 1, entry)) {
            queue.entries.push_back(std::move(old[at + 1]));
            at += 2;
            continue;
        }
        queue.entries.push_back(Entry{QueueOrderKeys(), entry.PageID.Text(), entry.OrderKey, entry.OrderItemKey});
        Entry& fresh = queue.entries.back();
        Derive(fresh, entry, ahead ? hashes[i % hashes.size()] : KeyHash(entry.OrderKey), orders);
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

int CQueueOrderKeyCache::PlaceOf(Queue& queue, const QString& page)
{
    // A whole queue is mostly handed over from its first page.
    if (!queue.entries.empty() && SameQueueText(queue.entries.front().page, page))
        return 0;
    if (!queue.indexed) {
        queue.positions.reserve(int(queue.entries.size()));
        for (size_t i = 0; i < queue.entries.size(); ++i)
            queue.positions.insert(queue.entries[i].page, int(i));
        queue.indexed = true;
    }
    const auto found = queue.positions.constFind(page);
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
        // Each page key a node of its own: those some places on are asked for first.
        if (i + 8 < pages.size())
            __builtin_prefetch(&pages.at(i + 8));
        const CObjectID& page = pages.at(i);
        if (!current || at >= current->entries.size() || !SameQueueText(current->entries[at].page, page.Text())) {
            const CObjectID queue = queues.GetPageQueue(page);
            current = &QueueOf(queue, queues.GetQueueList(queue), orders);
            const int place = PlaceOf(*current, page.Text());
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
