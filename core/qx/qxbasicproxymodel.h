// QxBasicProxyModel: mirrors a source model's row hierarchy (column 0) in a tree of items and
// maps every column through it; the tree follows the source's resets, layouts, inserts, removals
// and moves.
#pragma once

#include "core/qx/qxabstracttreeitem.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QPersistentModelIndex>

class QxBasicProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit QxBasicProxyModel(QObject* parent = nullptr);
    ~QxBasicProxyModel() override;

    void setSourceModel(QAbstractItemModel* source) override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

    const QxAbstractTreeItem::Ptr& root() const { return m_root; }

private slots:
    void sourceModelAboutToBeReset();
    void sourceModelReset();
    void sourceLayoutAboutToBeChanged();
    void sourceLayoutChanged();
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination,
                                  int row);
    void sourceRowsMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination, int row);

private:
    QxAbstractTreeItem::Ptr buildSubtree(const QModelIndex& source) const;
    void rebuild();
    QxAbstractTreeItem* itemOf(const QModelIndex& source) const;
    QxAbstractTreeItem* itemOfProxy(const QModelIndex& proxy) const;
    QModelIndex proxyOfItem(QxAbstractTreeItem* item, int column) const;

    QxAbstractTreeItem::Ptr m_root;
    QHash<QModelIndex, QPersistentModelIndex> m_layoutIndexes;
    // The items of the parents of announced moves, found while the tree still matched the source.
    struct PendingMove {
        QxAbstractTreeItem* from;
        QxAbstractTreeItem* to;
    };
    QList<PendingMove> m_pendingMoves;
    QList<QMetaObject::Connection> m_connections;
};
