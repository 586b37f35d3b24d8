// CPosesItemsView: the lower left pane of the Poses mode: the subjects, families and folders of
// the job, or of the folders chosen in the folders view, on three tabs. A chosen row is shown in
// the poses images view through the frame; "Get next" finds the next row whose object still needs
// work by the find requirements of the poses model.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/types.h"
#include "views/controls/gridctrl.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>

class CPosesItemsViewOwner;
class FaceMatcher;
class QAction;
class QTabBar;

class CPosesItemsView : public QWidget, public EventSink {
    Q_OBJECT
public:
    class CTableCtl : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
        // Called before each paint: the view's rows waiting for their sort are sorted first.
        std::function<void()> beforePaint;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            if (beforePaint)
                beforePaint();
            CGridCtrl::paintEvent(event);
        }
    };
    enum { IDC_TABS = 100, IDC_SUBJECTS = 101, IDC_FAMILIES = 102, IDC_FOLDERS = 103 };

    explicit CPosesItemsView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPosesItemsView() override;

    // False when a part of the view cannot be made.
    virtual bool Create(CPosesItemsViewOwner* owner);

    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void ShowAll();
    void ShowFolders(const CObjectIDList& folders);
    void ShowNone();
    void ClearAll();
    void SelectObject(const CTypedObjectID& object, bool notify);
    CTypedObjectID GetSelectedObject() const;
    void Reload(bool force = false);
    // The next row of the shown table that needs work, skip rows on from the current one; false
    // (after a beep) when none does.
    bool GetNext(int skip);
    // Clears the poses of every image of the object.
    void RemoveObjectPoses(const CTypedObjectID& object);

    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);
    void OnEvent(EventSource* source, Event* event) override;

    // For the frame, the tests and the review pictures.
    CTableCtl* Table(std::int32_t type) const;
    CTableCtl* ShownTable() const;
    std::int32_t ShownType() const;
    QTabBar* Tabs() const { return m_tabs; }
    void ShowTab(int tab);
    int Scope() const { return m_scope; }
    const std::set<CObjectID, ObjectIDOrder>& FolderSet() const { return *m_folders; }
    CTypedObjectID RowObject(std::int32_t type, int row) const;
    int CurrentRow(std::int32_t type) const;
    bool IsReloadPending() const { return m_reloadPending; }
    bool IsChangesPending() const { return m_changesPending; }
    int BeepCount() const { return m_beeps; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateTable(std::int32_t type, int id);
    void FillTable(std::int32_t type);
    void SortTable(std::int32_t type);
    // The table without sorting what waits; for the handlers that add to it.
    CTableCtl* TableOf(std::int32_t type) const;
    void SortLater(std::int32_t type);
    void SortPendingTables();
    void DropPendingSort(std::int32_t type, bool redraw);
    void RefreshTable(std::int32_t type);
    int AddRow(const CTypedObjectID& object);
    void BlankRow(const CTypedObjectID& object);
    void RecalcLayout();
    void OnTableSelChanged(std::int32_t type, int row);
    void OnTabSelChange();
    void OnObjectAdded(const CTypedObjectID& object);
    void OnObjectAddedToFolder(const CTypedObjectID& object);
    void OnObjectRemoved(const CTypedObjectID& object);
    void AutoAssign();
    void RemoveFolderPoses();
    bool NeedsWork(const CTypedObjectID& object, const QStringList& expected, FaceMatcher* matcher) const;
    void Beep();
    bool IsOpen() const;

    DocumentPtr m_document;
    CPosesItemsViewOwner* m_owner = nullptr;
    QFont m_tabFont;
    QTabBar* m_tabs = nullptr;
    QFont m_tableFont;
    std::map<std::int32_t, std::shared_ptr<CTableCtl>> m_tables;
    int m_scope = 1;
    std::shared_ptr<std::set<CObjectID, ObjectIDOrder>> m_folders;
    std::map<std::int32_t, std::map<CTypedObjectID, int>> m_rowIndex;
    std::map<std::int32_t, int> m_currentRow;
    // Row data holds a number that names the row's object here; the row owns it.
    std::map<LONG, CTypedObjectID> m_rowObjects;
    LONG m_nextRowId = 1;
    bool m_active = false;
    // Tables whose rows changed while active, sorted on the next turn or when looked at,
    // with whether the table was drawn before.
    std::map<std::int32_t, bool> m_sortsPending;
    bool m_reloadPending = false;
    bool m_changesPending = false;
    bool m_suppressNotify = false;
    int m_beeps = 0;
};
