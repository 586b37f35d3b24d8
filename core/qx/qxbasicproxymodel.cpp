// QxBasicProxyModel: the mirror tree, the mapping through it and its updates from the source.
#include "core/qx/qxbasicproxymodel.h"

namespace {
// The items of the mirror tree carry nothing beyond their place.
class MirrorItem : public QxAbstractTreeItem {};
} // namespace

QxBasicProxyModel::QxBasicProxyModel(QObject* parent)
    : QAbstractProxyModel(parent), m_root(std::make_shared<MirrorItem>())
{
}

QxBasicProxyModel::~QxBasicProxyModel() = default;

void QxBasicProxyModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &QxBasicProxyModel::sourceModelAboutToBeReset)
                      << connect(source, &QAbstractItemModel::modelReset, this, &QxBasicProxyModel::sourceModelReset)
                      << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 &QxBasicProxyModel::sourceLayoutAboutToBeChanged)
                      << connect(source, &QAbstractItemModel::layoutChanged, this,
                                 &QxBasicProxyModel::sourceLayoutChanged)
                      << connect(source, &QAbstractItemModel::rowsInserted, this,
                                 &QxBasicProxyModel::sourceRowsInserted)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 &QxBasicProxyModel::sourceRowsAboutToBeRemoved)
                      << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                                 &QxBasicProxyModel::sourceRowsAboutToBeMoved)
                      << connect(source, &QAbstractItemModel::rowsMoved, this, &QxBasicProxyModel::sourceRowsMoved)
                      << connect(source, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& a, const QModelIndex& b, const QVector<int>& roles) {
                                     emit dataChanged(mapFromSource(a), mapFromSource(b), roles);
                                 });
    }
    rebuild();
    endResetModel();
}

QxAbstractTreeItem::Ptr QxBasicProxyModel::buildSubtree(const QModelIndex& source) const
{
    auto item = std::make_shared<MirrorItem>();
    const QAbstractItemModel* model = sourceModel();
    if (!model || !model->hasChildren(source))
        return item;
    for (int i = 0; i < model->rowCount(source); ++i) {
        const QModelIndex child = model->index(i, 0, source);
        // A model that names an index as its own child is not descended into.
        if (child != source)
            item->appendChild(buildSubtree(child));
    }
    return item;
}

void QxBasicProxyModel::rebuild()
{
    m_pendingMoves.clear();
    m_root = buildSubtree(QModelIndex());
}

QxAbstractTreeItem* QxBasicProxyModel::itemOf(const QModelIndex& source) const
{
    if (!source.isValid())
        return m_root.get();
    QxAbstractTreeItem* parentItem = itemOf(source.parent());
    return parentItem ? parentItem->child(source.row()) : nullptr;
}

QxAbstractTreeItem* QxBasicProxyModel::itemOfProxy(const QModelIndex& proxy) const
{
    if (!proxy.isValid())
        return m_root.get();
    auto* parentItem = static_cast<QxAbstractTreeItem*>(proxy.internalPointer());
    return parentItem ? parentItem->child(proxy.row()) : nullptr;
}

QModelIndex QxBasicProxyModel::proxyOfItem(QxAbstractTreeItem* item, int column) const
{
    if (!item || item == m_root.get() || !item->parent())
        return QModelIndex();
    return createIndex(item->parent()->rowOf(item), column, item->parent());
}

QModelIndex QxBasicProxyModel::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || !sourceModel())
        return QModelIndex();
    const QModelIndex parentSource = mapToSource(parent(proxy));
    return sourceModel()->index(proxy.row(), proxy.column(), parentSource);
}

QModelIndex QxBasicProxyModel::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid())
        return QModelIndex();
    QxAbstractTreeItem* parentItem = itemOf(source.parent());
    if (!parentItem || source.row() >= parentItem->childCount())
        return QModelIndex();
    return createIndex(source.row(), source.column(), parentItem);
}

QModelIndex QxBasicProxyModel::index(int row, int column, const QModelIndex& parentIndex) const
{
    QxAbstractTreeItem* parentItem = itemOfProxy(parentIndex);
    if (!parentItem || row < 0 || row >= parentItem->childCount() || column < 0 || column >= columnCount(parentIndex))
        return QModelIndex();
    return createIndex(row, column, parentItem);
}

QModelIndex QxBasicProxyModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return proxyOfItem(static_cast<QxAbstractTreeItem*>(child.internalPointer()), 0);
}

int QxBasicProxyModel::rowCount(const QModelIndex& parentIndex) const
{
    if (parentIndex.column() > 0)
        return 0;
    QxAbstractTreeItem* item = itemOfProxy(parentIndex);
    return item ? item->childCount() : 0;
}

int QxBasicProxyModel::columnCount(const QModelIndex& parentIndex) const
{
    return sourceModel() ? sourceModel()->columnCount(mapToSource(parentIndex)) : 0;
}

void QxBasicProxyModel::sourceModelAboutToBeReset() { beginResetModel(); }

void QxBasicProxyModel::sourceModelReset()
{
    rebuild();
    endResetModel();
}

void QxBasicProxyModel::sourceLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
    m_layoutIndexes.clear();
    for (const QModelIndex& proxy : persistentIndexList())
        m_layoutIndexes.insert(proxy, QPersistentModelIndex(mapToSource(proxy)));
}

void QxBasicProxyModel::sourceLayoutChanged()
{
    // The old tree stays alive until the persistent indexes have moved off it.
    const QxAbstractTreeItem::Ptr old = m_root;
    rebuild();
    QModelIndexList from, to;
    for (auto it = m_layoutIndexes.constBegin(); it != m_layoutIndexes.constEnd(); ++it) {
        const QModelIndex now = mapFromSource(it.value());
        if (now != it.key()) {
            from << it.key();
            to << now;
        }
    }
    changePersistentIndexList(from, to);
    m_layoutIndexes.clear();
    emit layoutChanged();
}

void QxBasicProxyModel::sourceRowsInserted(const QModelIndex& parentSource, int first, int last)
{
    QxAbstractTreeItem* item = itemOf(parentSource);
    if (!item)
        return;
    beginInsertRows(mapFromSource(parentSource), first, last);
    for (int r = first; r <= last; ++r)
        item->insertChild(r, buildSubtree(sourceModel()->index(r, 0, parentSource)));
    endInsertRows();
}

void QxBasicProxyModel::sourceRowsAboutToBeRemoved(const QModelIndex& parentSource, int first, int last)
{
    QxAbstractTreeItem* item = itemOf(parentSource);
    if (!item)
        return;
    beginRemoveRows(mapFromSource(parentSource), first, last);
    item->removeChildren(first, last - first + 1);
    endRemoveRows();
}

void QxBasicProxyModel::sourceRowsAboutToBeMoved(const QModelIndex& parentSource, int, int,
                                                 const QModelIndex& destination, int)
{
    // After the move the source's rows are in their new order and no longer name the parents'
    // items in the tree, which still holds the old one.
    m_pendingMoves.append(PendingMove{itemOf(parentSource), itemOf(destination)});
}

void QxBasicProxyModel::sourceRowsMoved(const QModelIndex&, int start, int end, const QModelIndex&, int row)
{
    if (m_pendingMoves.isEmpty())
        return;
    const PendingMove pending = m_pendingMoves.takeLast();
    QxAbstractTreeItem* from = pending.from;
    QxAbstractTreeItem* to = pending.to;
    if (!from || !to || end >= from->childCount())
        return;
    const QModelIndex fromProxy = proxyOfItem(from, 0), toProxy = proxyOfItem(to, 0);
    if (!beginMoveRows(fromProxy, start, end, toProxy, row))
        return;
    std::vector<QxAbstractTreeItem::Ptr> moved;
    for (int i = start; i <= end; ++i)
        moved.push_back(from->takeChild(start));
    // Before the child that stood at row, counted as before the move.
    int at = row;
    if (from == to && row > end)
        at -= end - start + 1;
    for (const QxAbstractTreeItem::Ptr& item : moved)
        to->insertChild(at++, item);
    endMoveRows();
}
