// CFolderSheetsSelectDlg: ticks the folders whose item sheets are printed or reported, in a tree of
// the job's folders under "All".
#pragma once

#include "core/events.h"
#include "views/files/foldertreedlg.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <set>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CFolderSheetsSelectDlg : public CFolderTreeDlg, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 835, IDC_TREE = 3016 };
    CFolderSheetsSelectDlg(const DocumentPtr& document, const std::set<CObjectID>& selected, QWidget* parent = nullptr);
    ~CFolderSheetsSelectDlg() override;

    int DoModal();
    // On entry the folders shown ticked; after OK the ticked ones.
    const std::set<CObjectID>& Selected() const { return m_selected; }
    QTreeWidgetItem* RootItem() const { return m_root; }
    QTreeWidgetItem* ItemOf(const CObjectID& folder) const { return m_itemOfFolder.value(folder); }
    // A click on the item's tick box: ticks it with its whole subtree, or unticks it alone.
    void OnTickClick(QTreeWidgetItem* item);

protected:
    // Every folder has its tick box.
    void PrepareFolderItem(QTreeWidgetItem* item) override;

private:
    void Tick(QTreeWidgetItem* item, bool on);
    void TickSubtree(QTreeWidgetItem* item);
    void UpdateOk();

    std::set<CObjectID> m_selected;
    QTreeWidgetItem* m_root = nullptr;
    // The items shown ticked, as the rules left them.
    QSet<QTreeWidgetItem*> m_ticked;
    bool m_ticking = false;
};
