#include "document/qwf/queueorderkeycache.h"

#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/queuelist.h"
#include "document/qwf/queuestopic.h"
#include "model/orderrecords.h"

int CQueueOrderKeyCache::OrderIndex(const QString& order, const COrdersList& orders)
{
    auto found = m_orderIndex.find(order);
    if (found != m_orderIndex.end())
        return found.value();
    const COrderRecord& record = orders.Find(order);
    const int index = m_orderKeys.size();
    m_orderIndex.insert(order, index);
    m_orderKeys.append(order);
    m_orderTimes.push_back(record.OrderCreated.toMSecsSinceEpoch());
    QStringList components;
    components.reserve(record.Items.size());
    for (const COrderItemRecord& item : record.Items)
        components.append(item.OrderItemKey);
    m_components.push_back(std::move(components));
    return index;
}

CQueueOrderKeyCache::Queue& CQueueOrderKeyCache::QueueOf(const CObjectID& queue, const CQueueList& list,
                                                               const COrdersList& orders)
{
    Queue& cached = m_queues[queue];
    if (cached.built && cached.revision == list.Revision())
        return cached;
    cached = Queue();
    const CQueueList::Entries& entries = list.GetEntries();
    cached.keys.reserve(entries.size());
    cached.pages.reserve(entries.size());
    for (const CPackPageRecord& entry : entries) {
        QueueOrderKeys k;
        k.stamp = std::uint32_t(entry.Sequence);
        k.leading = LeadingInt(entry.PageID.Text());
        if (!entry.OrderKey.isEmpty()) {
            k.order = OrderIndex(entry.OrderKey, orders);
            k.created = m_orderTimes[size_t(k.order)];
            k.component = m_components[size_t(k.order)].indexOf(entry.OrderItemKey);
        }
        cached.pages.push_back(entry.PageID);
        cached.keys.push_back(k);
    }
    cached.revision = list.Revision();
    cached.built = true;
    return cached;
}

int CQueueOrderKeyCache::PlaceOf(Queue& queue, const CObjectID& page)
{
    // A whole queue is mostly handed over from its first page.
    if (!queue.pages.empty() && queue.pages.front() == page)
        return 0;
    if (!queue.indexed) {
        queue.positions.reserve(int(queue.pages.size()));
        for (size_t i = 0; i < queue.pages.size(); ++i)
            queue.positions.insert(queue.pages[i].Text(), int(i));
        queue.indexed = true;
    }
    const auto found = queue.positions.constFind(page.Text());
    return found == queue.positions.constEnd() ? -1 : found.value();
}

bool CQueueOrderKeyCache::Read(CQueuesTopic& queues, const COrdersList& orders, const CObjectIDList& pages,
                               std::vector<QueueOrderKeys>& keys, QStringList& orderKeys)
{
    // The times and components of the orders stand in every queue's keys.
    if (!m_ordersRead || m_ordersRevision != orders.Revision()) {
        *this = CQueueOrderKeyCache();
        m_ordersRead = true;
        m_ordersRevision = orders.Revision();
    }
    keys.resize(size_t(pages.size()));
    // Pages mostly come in their queue's order: the place after the last one is tried first.
    Queue* current = nullptr;
    size_t at = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const CObjectID& page = pages.at(i);
        if (!current || at >= current->pages.size() || !(current->pages[at] == page)) {
            const CObjectID queue = queues.GetPageQueue(page);
            current = &QueueOf(queue, queues.GetQueueList(queue), orders);
            const int place = PlaceOf(*current, page);
            if (place < 0)
                return false;
            at = size_t(place);
        }
        keys[size_t(i)] = current->keys[at];
        ++at;
    }
    orderKeys = m_orderKeys;
    return true;
}
