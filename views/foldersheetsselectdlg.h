// CFolderSheetsSelectDlg: ticks the folders whose item sheets are printed or reported, in a tree of
// the job's folders under "All".
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <set>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFolderSheetsSelectDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 835, IDC_TREE = 3016 };
    CFolderSheetsSelectDlg(const DocumentPtr& document, const std::set<CObjectID>& selected, QWidget* parent = nullptr);
    ~CFolderSheetsSelectDlg() override;

    int DoModal();
    // On entry the folders shown ticked; after OK the ticked ones.
    const std::set<CObjectID>& Selected() const { return m_selected; }
    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* RootItem() const { return m_root; }
    QTreeWidgetItem* ItemOf(const CObjectID& folder) const { return m_itemOfFolder.value(folder); }
    QPushButton* OkButton() const { return m_ok; }
    // A click on the item's tick box: ticks it with its whole subtree, or unticks it alone.
    void OnTickClick(QTreeWidgetItem* item);

private:
    void Fill(QTreeWidgetItem* parentItem, const CObjectID& parent);
    void Tick(QTreeWidgetItem* item, bool on);
    void TickSubtree(QTreeWidgetItem* item);
    void UpdateOk();

    DocumentPtr m_document;
    std::set<CObjectID> m_selected;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    QPushButton* m_ok = nullptr;
    QHash<CObjectID, QTreeWidgetItem*> m_itemOfFolder;
    QHash<QTreeWidgetItem*, CObjectID> m_folderOfItem;
    // The items shown ticked, as the rules left them.
    QSet<QTreeWidgetItem*> m_ticked;
    bool m_ticking = false;
};
