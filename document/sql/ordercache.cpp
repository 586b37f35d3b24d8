// The order cache of the database back end: the job's orders by key and the index of their items.
#include "document/sql/ordercaches_p.h"

#include <stdexcept>

namespace {

// Keeps the job's orders by key and finds an item's order through a second index. The first item
// look-up builds that index; from then on insert and erase keep it in step with the orders.
// Unknown keys throw std::invalid_argument instead of adding an entry.
const char kIndexError[] = "Invalid argument for CTheDocumentSQL::COrderCache::operator[]()";
const char kItemError[] = "Invalid argument for CTheDocumentSQL::COrderCache::find_order_item()";

} // namespace

COrderRecord& CTheDocumentSQL::COrderCache::operator[](const QString& orderKey)
{
    auto found = m_orders.find(orderKey);
    if (found == m_orders.end())
        throw std::invalid_argument(kIndexError);
    return found->second;
}

void CTheDocumentSQL::COrderCache::insert(const COrderRecord& record)
{
    const bool inserted = m_orders.emplace(record.OrderKey, record).second;
    if (inserted)
        ++m_revision;
    // Before the first look-up there is nothing to extend: find_order_item will index this order
    // with the rest.
    if (inserted && m_itemIndexBuilt)
        IndexItems(record);
}

void CTheDocumentSQL::COrderCache::erase(const QString& orderKey)
{
    auto found = m_orders.find(orderKey);
    if (found == m_orders.end())
        throw std::invalid_argument(kIndexError);
    // Items leave the index while the record is still there to name them.
    if (m_itemIndexBuilt)
        for (const COrderItemRecord& item : found->second.Items)
            m_itemPositions.erase(item.OrderItemKey);
    m_orders.erase(found);
    ++m_revision;
}

std::pair<QString, int> CTheDocumentSQL::COrderCache::find_order_item(const QString& orderItemKey)
{
    if (!m_itemIndexBuilt) {
        for (const auto& order : m_orders)
            IndexItems(order.second);
        m_itemIndexBuilt = true;
    }
    auto found = m_itemPositions.find(orderItemKey);
    if (found == m_itemPositions.end())
        throw std::invalid_argument(kItemError);
    return found->second;
}

void CTheDocumentSQL::COrderCache::clear()
{
    // m_itemIndexBuilt stays as it is: an index already built is complete for no orders, and later
    // inserts extend it.
    m_orders.clear();
    m_itemPositions.clear();
    ++m_revision;
}

void CTheDocumentSQL::COrderCache::IndexItems(const COrderRecord& record)
{
    // Positions count from 0: the third item of order "A" is stored as ("A", 2).
    for (int position = 0; position < record.Items.size(); ++position)
        m_itemPositions.emplace(record.Items[position].OrderItemKey, std::make_pair(record.OrderKey, position));
}
