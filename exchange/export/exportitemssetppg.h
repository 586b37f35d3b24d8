// CExportItemsSetPpg: the export wizard's subjects page: folders ticked in a tree include their
// subjects, single subjects are added or removed by hand; the result is the run's items set.
#pragma once

#include "exchange/export/exportwizard.h"
#include "model/itemsset.h"
#include "model/objectid.h"

#include <map>
#include <set>

class QTabBar;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

class CExportItemsSetPpg : public CExportWizard::PAGE {
public:
    enum SubjectState { NotIncluded = 0, ByFolder = 1, AddedByHand = 2, RemovedByHand = 3 };

    CExportItemsSetPpg();
    void OnInitDialog() override;
    void OnSetActive() override;
    void OnKillActive() override;

    QTreeWidget* FolderTree() const { return m_tree; }
    QTabBar* Tabs() const { return m_tabs; }
    QTableWidget* CheckedGrid() const { return m_checkedGrid; }
    QTableWidget* FolderGrid() const { return m_folderGrid; }
    QTreeWidgetItem* TreeItemOf(const CObjectID& folder) const;
    // The check of a row: whether its subject's state is 1 or 2.
    bool GetItemValue(QTableWidget* grid, int row) const;
    // The user's tick of a row.
    void SetItemValue(QTableWidget* grid, int row, bool value);
    int StateOf(const CObjectID& subject) const;
    const CItemsSet& Result() const { return m_result; }

private:
    void AddFolderItems(QTreeWidgetItem* parent, const CObjectID& folder);
    void OnItemTicked(QTreeWidgetItem* item);
    void TickBelow(QTreeWidgetItem* item);
    void RebuildCheckedGrid();
    void FillGrid(QTableWidget* grid, std::map<CObjectID, int>& rows, const CObjectIDList& subjects);
    void RedrawGrid(QTableWidget* grid);
    void RedrawSubject(const CObjectID& subject);
    void FillFolderGrid();
    QString DisplayName(const CObjectID& subject);
    CObjectIDList SubjectsOf(const CObjectID& folder) const;

    QTreeWidget* m_tree = nullptr;
    QTabBar* m_tabs = nullptr;
    QTableWidget* m_checkedGrid = nullptr;
    QTableWidget* m_folderGrid = nullptr;
    std::map<CObjectID, QTreeWidgetItem*> m_itemOfFolder;
    std::map<QTreeWidgetItem*, CObjectID> m_folderOfItem;
    std::set<CObjectID> m_ticked;
    std::map<CObjectID, int> m_state;
    std::map<CObjectID, int> m_checkedRows;
    std::map<CObjectID, int> m_folderRows;
    std::map<CObjectID, QString> m_names;
    CItemsSet m_result;
    bool m_updating = false;
};
