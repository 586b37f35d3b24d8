// CPreOrdersPage: the "View/change paper orders" page: the job's pre-order sets in a tree beside a
// grid of the subjects, families and folders with a pre-order in the chosen set (order text,
// price and paid state, comment). Pre-orders are entered, removed, marked paid, commented and
// processed from here; every read and write goes through the job.
#pragma once

#include "model/objectid.h"
#include "views/orders/orderssplitpage.h"
#include "views/orders/preorderspanelayout.h"

#include <QFont>
#include <QPixmap>
#include <map>
#include <vector>

class CGridCtrl;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CPreOrdersPage : public COrdersSplitPage<CPreOrdersPaneLayout> {
    Q_OBJECT
public:
    enum { IDC_TREE = 3405, IDC_GRID = 3406, IDC_SPLITTER = 3624 };
    enum Column { KeyColumn = 1, NameColumn = 2, OrderColumn = 3, PaidColumn = 4, CommentColumn = 5 };

    explicit CPreOrdersPage(const DocumentPtr& document);
    ~CPreOrdersPage() override;

    bool CreatePage(QWidget* parent, int id) override;
    QTreeWidget* Tree() const { return m_tree; }
    CGridCtrl* Grid() const { return m_grid; }
    CPreOrdersPaneLayout& PaneLayout() { return m_layout; }
    QTreeWidgetItem* DefaultItem() const { return m_defaultItem; }
    const CObjectID& CurrentSet() const { return m_currentSet; }
    bool IsLoaded() const { return m_loaded; }

    void FillTree();
    void FillGrid(const CObjectID& set);
    int AddRow(const CTypedObjectID& object);
    int FindRow(const CTypedObjectID& object);
    CTypedObjectID RowObject(int row) const;
    void RefreshOrderCells(int row);
    bool ShowObject(const CTypedObjectID& object);
    void EnterScannedCode(const QString& code);
    // The end of a set's label editing: renames it, or adopts the default set under the new name.
    bool OnEndLabelEdit(QTreeWidgetItem* item, const QString& text);
    void RemoveSet(QTreeWidgetItem* item);
    void NewSet();
    int BeepCount() const { return m_beeps; }

    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindFolder(const CObjectID& folder) override;

    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActiveChanged(bool active) override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnTreeSelectionChanged();
    void OnGridEndEdit(int row, int col);
    void OnGridSelectionChanged();
    void Clear();
    QString NameText(const CTypedObjectID& object);
    // The name cells that name a folder (its own row's, its subjects' and families' homes) anew.
    void RefreshNamesOfFolder(const CObjectID& folder);
    void RefreshName(const CTypedObjectID& object);
    std::vector<int> SelectedDataRows() const;
    void Beep(bool later);
    QTreeWidgetItem* InsertSetItem(const CObjectID& set);
    void EditLabel(QTreeWidgetItem* item);
    // A refused label shows the set's name again.
    void RestoreLabel(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QLabel* m_splitter = nullptr;
    CGridCtrl* m_grid = nullptr;
    QFont m_font;
    std::vector<QPixmap> m_images;
    bool m_loaded = false;
    bool m_addingSet = false;
    bool m_adoptingDefault = false;
    bool m_closing = false;
    QTreeWidgetItem* m_defaultItem = nullptr;
    QTreeWidgetItem* m_editingItem = nullptr;
    CObjectID m_currentSet;
    std::vector<CTypedObjectID> m_rowObjects;
    std::map<std::pair<int, QString>, int> m_rowIndex;
    bool m_rowIndexDirty = true;
    CTypedObjectID m_pendingFind;
    std::map<QString, QTreeWidgetItem*> m_setItems;
    int m_beeps = 0;
};
