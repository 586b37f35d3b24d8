// CQueueSourceFilterView: the Queue mode's left pane, a tree of order sources with a check box on
// every item. It filters nothing itself: it writes the program-wide QueueSourceFilter and announces
// each change with a QueueFilterEvent, on which the filtered queue view rebuilds.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QMap>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

class CQueueSourceFilterView : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDC_TREE = 100, IDS_ALL = 1376, IDS_DEFAULT = 1418 };

    explicit CQueueSourceFilterView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueSourceFilterView() override;

    // Makes the tree with its five fixed items and subscribes to the program and the document.
    bool Create();
    void OnEvent(EventSource* source, Event* event) override;
    // A click at pos (tree viewport coordinates): on an item's check box it toggles the item and
    // applies the filter with notification; elsewhere nothing changes.
    void OnClickTree(const QPoint& pos);
    // Flips the item and carries the new state to its group, to "All" and to its descendants.
    void ToggleItem(QTreeWidgetItem* item);
    // Writes the ticks to QueueSourceFilter; notify fires QueueFilterEvent.
    void ApplySourceFilter(bool notify);

    void RefreshPreOrderSets();
    void RefreshQueues();

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* AllItem() const { return m_all; }
    QTreeWidgetItem* PaperItem() const { return m_paper; }
    QTreeWidgetItem* OnlineItem() const { return m_online; }
    QTreeWidgetItem* ZezuvUduItem() const { return m_zezuvUdu; }
    QTreeWidgetItem* QueuesItem() const { return m_queues; }
    QTreeWidgetItem* PreOrderSetItem(const CObjectID& key) const { return m_setItems.value(key); }
    QTreeWidgetItem* QueueItem(const CObjectID& key) const { return m_queueItems.value(key); }
    // The rectangle of the item's check box, in viewport coordinates.
    QRect CheckBoxRect(QTreeWidgetItem* item) const;

    static bool IsChecked(const QTreeWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InsertSourceItems();
    void AddPreOrderSetItem(const CObjectID& key);
    void AddQueueItem(const CObjectID& key);
    QTreeWidgetItem* AddChildItem(QTreeWidgetItem* group, const QString& text);
    static void SetChecked(QTreeWidgetItem* item, bool checked);
    static bool AreAllChildrenChecked(const QTreeWidgetItem* item);
    static void SetDescendants(QTreeWidgetItem* item, bool checked);
    void OnFileOpened();
    void OnFileClosed();

    DocumentPtr m_document;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_all = nullptr;
    QTreeWidgetItem* m_paper = nullptr;
    QTreeWidgetItem* m_online = nullptr;
    QTreeWidgetItem* m_zezuvUdu = nullptr;
    QTreeWidgetItem* m_queues = nullptr;
    QMap<CObjectID, QTreeWidgetItem*> m_setItems;
    QMap<QTreeWidgetItem*, CObjectID> m_itemSets;
    QMap<CObjectID, QTreeWidgetItem*> m_queueItems;
    QMap<QTreeWidgetItem*, CObjectID> m_itemQueues;
    bool m_busy = false;
};
