// CPosesFoldersView: the upper left pane of the Poses mode: the job's folders as a tree with check
// marks under "All"; the checked folders are the ones whose objects the items view lists.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QFont>
#include <QWidget>
#include <map>
#include <set>

class CPosesFoldersViewOwner;
class QTreeWidget;
class QTreeWidgetItem;

class CPosesFoldersView : public QWidget, public EventSink {
    Q_OBJECT
public:
    enum { IDC_TREE = 101, StateUnchecked = 1, StateChecked = 2 };

    explicit CPosesFoldersView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPosesFoldersView() override;

    // False when a part of the view cannot be made.
    virtual bool Create(CPosesFoldersViewOwner* owner);
    void SetActive(bool active);
    void SelectRoot();
    void SelectFolder(const CObjectID& folder);
    bool IsAllChecked() const;
    void OnEvent(EventSource* source, Event* event) override;

    // A click on an item's check mark toggles it; one on its label checks it alone.
    void ToggleCheck(QTreeWidgetItem* item, bool tell);
    void CheckOnly(QTreeWidgetItem* item);

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* RootItem() const { return m_root; }
    QTreeWidgetItem* ItemOf(const CObjectID& folder) const;
    int StateOf(const QTreeWidgetItem* item) const;
    const std::set<CObjectID, ObjectIDOrder>& CheckedFolders() const { return m_checked; }
    bool IsRebuildPending() const { return m_rebuildPending; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRoot();
    void AddChildren(QTreeWidgetItem* item, const CObjectID& folder);
    void SetCheckBelow(QTreeWidgetItem* item, bool check);
    void SetState(QTreeWidgetItem* item, int state);
    void NotifyOwner();
    void Rebuild();
    void ClearTree();
    CObjectID KeyOf(const QTreeWidgetItem* item) const;

    DocumentPtr m_document;
    QFont m_font;
    CPosesFoldersViewOwner* m_owner = nullptr;
    QTreeWidget* m_tree = nullptr;
    std::map<CObjectID, QTreeWidgetItem*, ObjectIDOrder> m_items;
    std::map<const QTreeWidgetItem*, CObjectID> m_keys;
    QTreeWidgetItem* m_root = nullptr;
    std::set<CObjectID, ObjectIDOrder> m_checked;
    bool m_active = false;
    bool m_rebuildPending = false;
};
