#include "document/qwf/queueorderkeycache.h"

#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/qwf/queuestopic.h"
#include "model/orderrecords.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Memory a first reading is about to fill: its pages made at once, in one call, rather than a
// fault each as the writes come (about half the time on the development machine). Where the
// call is not there, or fails, the pages come as before.
void MakePagesFor(const void* data, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > start)
        (void)madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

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
bool SameUnits(const ushort* pooled, std::uint32_t length, const ushort* units, std::uint32_t size)
{
    if (length != size)
        return false;
    if (length == 0)
        return true;
    if (pooled[length - 1] != units[length - 1])
        return false;
    for (std::uint32_t i = 0; i + 1 < length; ++i)
        if (pooled[i] != units[i])
            return false;
    return true;
}

bool SameUnits(const ushort* pooled, std::uint32_t length, const QString& text)
{
    return SameUnits(pooled, length, reinterpret_cast<const ushort*>(text.constData()), std::uint32_t(text.size()));
}

const ushort* UnitsOf(const QString& text)
{
    return reinterpret_cast<const ushort*>(text.constData());
}

// A card's order or component key: its own units, or the record's text when it is long.
const ushort* CardUnits(std::uint8_t held, const ushort* units, const QString& text, std::uint32_t* length)
{
    if (held != QueueSortCard::kLong) {
        *length = held;
        return units;
    }
    *length = std::uint32_t(text.size());
    return UnitsOf(text);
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

// The order keys' hash, the one the queue lists' cards hold.
inline uint KeyHash(const QString& text)
{
    return uint(QueueOrderKeyHash(UnitsOf(text), text.size()));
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

int CQueueOrderKeyCache::ComponentPlace(const ushort* components, const ushort* component, std::uint32_t size)
{
    // An order's few components lie side by side: their units are compared without a hash.
    const std::uint32_t count = WordAt(components);
    const ushort* at = components + 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = WordAt(at);
        if (SameUnits(at + 2, length, component, size))
            return int(i);
        at += 2 + length;
    }
    return -1;
}

int CQueueOrderKeyCache::FindOrder(const QString& order, uint hash, Pooled* pooled) const
{
    return FindOrder(UnitsOf(order), order.size(), hash, pooled);
}

int CQueueOrderKeyCache::FindOrder(const ushort* order, int size, uint hash, Pooled* pooled) const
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
        if (!SameUnits(key + 2, WordAt(key), order, std::uint32_t(size)))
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
    InsertOrder(hash, index);
    m_pooledAt.emplace_back();
    Pool(index, record.OrderCreated.toMSecsSinceEpoch(), record);
    return index;
}

void CQueueOrderKeyCache::InsertOrder(uint hash, int index)
{
    const size_t mask = m_orderTable.size() - 1;
    size_t slot = hash & mask;
    while (m_orderTable[slot].second != 0)
        slot = (slot + 1) & mask;
    m_orderTable[slot] = {hash, index + 1};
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
    // One pass over the orders' cards, sorted by key, instead of a search for each: the first of
    // a key is the one Find gives. The cards hold what the pool takes (the key and the items'
    // keys as the pool writes them), side by side: no record, item or text is read but the key
    // each order index keeps.
    const int count = orders.GetCount();
    // Sized once for every order, rather than grown and filled again as they come (the pool for
    // keys and components of a few units each).
    m_orderHashes.reserve(size_t(count));
    m_pool.reserve(size_t(count) * 64);
    MakePagesFor(m_pool.data(), m_pool.capacity() * sizeof(ushort));
    m_pooledAt.reserve(size_t(count));
    m_orderKeys.reserve(count);
    GrowOrderTable(size_t(count));
    for (int i = 0; i < count; ++i) {
        if (i + 4 < count)
            __builtin_prefetch(const_cast<QString*>(orders.GetSortCard(i + 4).key)->data_ptr());
        const COrdersList::SortCard card = orders.GetSortCard(i);
        const std::uint32_t length = WordAt(card.units);
        if (length == 0)
            continue;
        const uint hash = uint(QueueOrderKeyHash(card.units + 2, int(length)));
        if (FindOrder(card.units + 2, int(length), hash, nullptr) >= 0)
            continue;
        const int index = m_orderKeys.size();
        m_orderKeys.append(*card.key);
        m_orderHashes.push_back(hash);
        InsertOrder(hash, index);
        m_pooledAt.push_back(std::uint32_t(m_pool.size()));
        PutWord(m_pool, std::uint32_t(quint64(card.created)));
        PutWord(m_pool, std::uint32_t(quint64(card.created) >> 32));
        m_pool.insert(m_pool.end(), card.units, card.units + card.length);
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

void CQueueOrderKeyCache::RefreshOrders(const COrdersList& orders, CQueuesTopic& queues)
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
    for (auto& [id, queue] : m_queues) {
        // The entries' components are read from the list's cards: a list that changed since
        // has its entries worked out again.
        const CQueueList& list = queues.lists.at(id);
        const std::vector<QueueSortCard>& cards = list.SortCards();
        if (!queue.built || queue.revision != list.Revision() || cards.size() != queue.entries.size()) {
            queue.built = false;
            queue.entries.clear();
            continue;
        }
        for (size_t i = 0; i < cards.size(); ++i) {
            QueueOrderKeys& k = queue.entries[i].keys;
            if (!cards[i].record || k.order < 0 || !changed[size_t(k.order)])
                continue;
            const Pooled pooled = PooledAt(k.order);
            std::uint32_t length = 0;
            const ushort* component = CardUnits(cards[i].componentLength, cards[i].component, cards[i].record->OrderItemKey, &length);
            k.created = pooled.created;
            k.component = ComponentPlace(pooled.components, component, length);
        }
    }
}

void CQueueOrderKeyCache::Derive(QueueOrderKeys& k, const QueueSortCard& card, const COrdersList& orders)
{
    k = QueueOrderKeys();
    k.stamp = card.stamp;
    k.leading = card.leading;
    k.hasWord = card.hasWord;
    k.word = card.word;
    std::uint32_t length = 0;
    const ushort* order = CardUnits(card.orderLength, card.order, card.record->OrderKey, &length);
    if (length == 0)
        return;
    Pooled pooled;
    k.order = FindOrder(order, int(length), card.orderHash, &pooled);
    if (k.order < 0) {
        k.order = OrderIndex(card.record->OrderKey, orders);
        pooled = PooledAt(k.order);
    }
    k.created = pooled.created;
    const ushort* component = CardUnits(card.componentLength, card.component, card.record->OrderItemKey, &length);
    k.component = ComponentPlace(pooled.components, component, length);
}

void CQueueOrderKeyCache::Rebuild(Queue& queue, const CQueueList& list, const COrdersList& orders)
{
    // The new entries go into the memory of the ones before the last (a rebuild takes none new
    // once the queue has been read twice); the last ones are read while they are made.
    std::vector<Entry> old = std::move(queue.entries);
    const std::vector<QueueSortCard>& cards = list.SortCards();
    const bool first = old.capacity() == 0;
    queue.entries = std::move(queue.spare);
    queue.spare = std::vector<Entry>();
    queue.entries.clear();
    queue.entries.reserve(cards.size());
    // The queue's first entries are new memory (later ones mostly come from memory in use before).
    if (first)
        MakePagesFor(queue.entries.data(), queue.entries.capacity() * sizeof(Entry));
    queue.positions.clear();
    queue.indexed = false;
    // The list's cards hold what an entry's keys need, side by side: neither its record nor its
    // texts are read (but for a key too long for its card). Entries whose card was not written
    // again since, at their place or one on (one before them went), keep their keys.
    size_t at = 0;
    const auto unchanged = [&](size_t place, const QueueSortCard& card) { return old[place].written == card.written; };
    const size_t count = cards.size();
    const bool ahead = old.empty();
    // On a first reading each order is looked up: the order table where the order some cards on
    // falls, and the pool where the table sends one nearer, are asked for first.
    constexpr size_t kTableLead = 8;
    constexpr size_t kPoolLead = 4;
    const auto tableSlot = [&](size_t j) -> const std::pair<uint, int>& {
        return m_orderTable[cards[j].orderHash & (m_orderTable.size() - 1)];
    };
    const bool fetch = ahead && !m_orderTable.empty();
    for (size_t i = 0; i < count; ++i) {
        if (fetch) {
            if (i + kTableLead < count)
                __builtin_prefetch(&tableSlot(i + kTableLead));
            if (i + kPoolLead < count) {
                const std::pair<uint, int>& slot = tableSlot(i + kPoolLead);
                if (slot.second != 0) {
                    const ushort* pooled = m_pool.data() + m_pooledAt[size_t(slot.second - 1)];
                    __builtin_prefetch(pooled);
                    __builtin_prefetch(pooled + 32);
                }
            }
        }
        const QueueSortCard& card = cards[i];
        if (!card.record) {
            queue.entries.emplace_back();
            if (at < old.size())
                ++at;
            continue;
        }
        if (at < old.size() && unchanged(at, card)) {
            queue.entries.push_back(old[at++]);
            queue.entries.back().pageText = card.pageText;
            continue;
        }
        if (at + 1 < old.size() && unchanged(at + 1, card)) {
            queue.entries.push_back(old[at + 1]);
            queue.entries.back().pageText = card.pageText;
            at += 2;
            continue;
        }
        queue.entries.emplace_back();
        Entry& made = queue.entries.back();
        made.written = card.written;
        made.pageText = card.pageText;
        Derive(made.keys, card, orders);
    }
    old.clear();
    queue.spare = std::move(old);
}

CQueueOrderKeyCache::Queue& CQueueOrderKeyCache::QueueOf(const CObjectID& queue, const CQueueList& list,
                                                         const COrdersList& orders)
{
    Queue& cached = m_queues[queue];
    cached.cards = &list.SortCards();
    if (cached.built && cached.revision == list.Revision())
        return cached;
    Rebuild(cached, list, orders);
    cached.revision = list.Revision();
    cached.built = true;
    return cached;
}

bool CQueueOrderKeyCache::SamePage(const QueueSortCard& card, const QString& page)
{
    return card.record && (card.pageText == const_cast<QString&>(page).data_ptr() || card.record->PageID.Text() == page);
}

bool CQueueOrderKeyCache::SamePage(const Queue& queue, size_t place, const QString& page)
{
    const Entry& entry = queue.entries[place];
    if (entry.pageText && entry.pageText == const_cast<QString&>(page).data_ptr())
        return true;
    return SamePage((*queue.cards)[place], page);
}

int CQueueOrderKeyCache::PlaceOf(Queue& queue, const QString& page)
{
    const std::vector<QueueSortCard>& cards = *queue.cards;
    // A whole queue is mostly handed over from its first page.
    if (!cards.empty() && SamePage(cards.front(), page))
        return 0;
    if (!queue.indexed) {
        queue.positions.reserve(int(cards.size()));
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].record)
                queue.positions.insert(cards[i].record->PageID.Text(), int(i));
        queue.indexed = true;
    }
    const auto found = queue.positions.constFind(page);
    return found == queue.positions.constEnd() ? -1 : found.value();
}

bool CQueueOrderKeyCache::Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages,
                               std::vector<QueueOrderKeys>& keys, QueueOrderKeysView& view, QStringList& orderKeys)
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
            RefreshOrders(orders, queues);
        else
            IndexOrders(orders);
        m_ordersRead = true;
        m_ordersRevision = orders.Revision();
    }
    // Pages mostly come in their queue's order: the place after the last one is tried first.
    // While they are one queue's entries from its first on, its kept keys are read in place;
    // from the first page that is not, the keys are copied.
    Queue* current = nullptr;
    Queue* inPlace = nullptr;
    size_t at = 0;
    const int count = pages.size();
    for (int i = 0; i < count; ++i) {
        // Each page key a node of its own: those some places on are asked for first.
        if (i + 8 < count)
            __builtin_prefetch(&pages.at(i + 8));
        const CObjectID& page = pages.at(i);
        if (!current || at >= current->entries.size() || !SamePage(*current, at, page.Text())) {
            if (inPlace) {
                keys.resize(size_t(count));
                for (int j = 0; j < i; ++j)
                    keys[size_t(j)] = inPlace->entries[size_t(j)].keys;
                inPlace = nullptr;
            }
            const CObjectID queue = queues.GetPageQueue(page);
            current = &QueueOf(queue, queues.GetQueueList(queue), orders);
            const int place = PlaceOf(*current, page.Text());
            if (place < 0)
                return false;
            at = size_t(place);
            if (i == 0 && at == 0)
                inPlace = current;
            else if (keys.size() != size_t(count))
                keys.resize(size_t(count));
        }
        if (!inPlace)
            keys[size_t(i)] = current->entries[at].keys;
        ++at;
    }
    if (inPlace && count > 0)
        view = QueueOrderKeysView{&inPlace->entries.front().keys, sizeof(Entry)};
    else
        keys.resize(size_t(count));
    orderKeys = m_orderKeys;
    return true;
}
