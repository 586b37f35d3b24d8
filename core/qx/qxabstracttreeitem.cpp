// QxAbstractTreeItem: children, notifications and cache resets.
#include "core/qx/qxabstracttreeitem.h"

QxAbstractTreeItem::~QxAbstractTreeItem()
{
    for (const Ptr& child : m_children)
        child->m_parent = nullptr;
}

void QxAbstractTreeItem::itemsAdded(const QList<QxAbstractTreeItem*>& items)
{
    if (m_parent)
        m_parent->itemsAdded(items);
}

void QxAbstractTreeItem::itemsRemoved(const QList<QxAbstractTreeItem*>& items)
{
    if (m_parent)
        m_parent->itemsRemoved(items);
}

QList<QxAbstractTreeItem*> QxAbstractTreeItem::subtree()
{
    QList<QxAbstractTreeItem*> items{this};
    for (const Ptr& child : m_children)
        items << child->subtree();
    return items;
}

void QxAbstractTreeItem::resetSubtreeCache()
{
    for (QxAbstractTreeItem* item = this; item && item->m_subtreeCache != -1; item = item->m_parent)
        item->m_subtreeCache = -1;
}

void QxAbstractTreeItem::appendChild(const Ptr& item) { insertChild(childCount(), item); }

void QxAbstractTreeItem::insertChild(int row, const Ptr& item)
{
    if (!item || item->m_parent)
        return;
    row = qBound(0, row, childCount());
    m_children.insert(m_children.begin() + row, item);
    item->m_parent = this;
    m_childrenCache.clear();
    resetSubtreeCache();
    itemsAdded(item->subtree());
}

void QxAbstractTreeItem::removeChildren(int row, int count)
{
    if (row < 0 || count <= 0 || row >= childCount())
        return;
    count = qMin(count, childCount() - row);
    QList<QxAbstractTreeItem*> removed;
    for (int i = row; i < row + count; ++i)
        removed << m_children[size_t(i)]->subtree();
    itemsRemoved(removed);
    for (int i = row; i < row + count; ++i)
        m_children[size_t(i)]->m_parent = nullptr;
    m_children.erase(m_children.begin() + row, m_children.begin() + row + count);
    m_childrenCache.clear();
    resetSubtreeCache();
}

QxAbstractTreeItem::Ptr QxAbstractTreeItem::takeChild(int row)
{
    if (row < 0 || row >= childCount())
        return nullptr;
    Ptr item = m_children[size_t(row)];
    itemsRemoved(item->subtree());
    m_children.erase(m_children.begin() + row);
    resetSubtreeCache();
    item->m_parent = nullptr;
    m_childrenCache.clear();
    return item;
}

QxAbstractTreeItem* QxAbstractTreeItem::child(int row) const
{
    return row >= 0 && row < childCount() ? m_children[size_t(row)].get() : nullptr;
}

int QxAbstractTreeItem::rowOf(const QxAbstractTreeItem* item) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == item)
            return int(i);
    return -1;
}
