// QxAbstractTreeItem: a tree of shared items whose changes travel up to the root, with two
// caches of derived data that every change resets.
#pragma once

#include <QList>
#include <memory>
#include <vector>

class QxAbstractTreeItem {
public:
    using Ptr = std::shared_ptr<QxAbstractTreeItem>;

    QxAbstractTreeItem() = default;
    QxAbstractTreeItem(const QxAbstractTreeItem&) = delete;
    QxAbstractTreeItem& operator=(const QxAbstractTreeItem&) = delete;
    virtual ~QxAbstractTreeItem();

    // Notifications with an item and all its descendants (parents first, children in row
    // order); the base hands them to the parent, so they reach the root.
    virtual void itemsAdded(const QList<QxAbstractTreeItem*>& items);
    virtual void itemsRemoved(const QList<QxAbstractTreeItem*>& items);

    // The item must not be a child of another item.
    void appendChild(const Ptr& item);
    void insertChild(int row, const Ptr& item);
    void removeChildren(int row, int count);
    Ptr takeChild(int row);
    QxAbstractTreeItem* child(int row) const;
    int childCount() const { return int(m_children.size()); }
    QxAbstractTreeItem* parent() const { return m_parent; }
    // The row of a child of this item, -1 when it is none.
    int rowOf(const QxAbstractTreeItem* item) const;

    // Derived data: emptied or reset to -1 on every change below.
    std::vector<int>& childrenCache() { return m_childrenCache; }
    int subtreeCache() const { return m_subtreeCache; }
    void setSubtreeCache(int value) { m_subtreeCache = value; }

    // The item and its descendants, parents first.
    QList<QxAbstractTreeItem*> subtree();

private:
    // Resets this item's subtree cache and its ancestors', stopping at one already reset.
    void resetSubtreeCache();

    QxAbstractTreeItem* m_parent = nullptr;
    std::vector<Ptr> m_children;
    std::vector<int> m_childrenCache;
    int m_subtreeCache = -1;
};
