// CDetailsFrame: the frame of the Details mode: the folder tree at the left and the tabbed data
// view at the right; the hub through which the tree's choices, scanned keys and selections from
// elsewhere reach the panes.
#pragma once

#include "app/childframe.h"
#include "core/events.h"
#include "model/objectid.h"
#include "views/details/detailsfoldersview.h"

#include <QMenu>
#include <QTimer>

class CDetailsDataView;
class COtherDetailsView;
class CMySplitterWnd;

class CDetailsFrame : public CChildFrame, public CDetailsFoldersViewOwner {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 510, IDR_TOOLBAR = 507 };

    CDetailsFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CDetailsFrame() override;

    UINT GetModeMenuId() const override { return IDR_MODE_MENU; }
    void OnActivate() override;
    void OnDeactivate() override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;

    // Brings an object into view: its folder in the tree, then a subject's row on the pages.
    void ShowObject(const CTypedObjectID& object);

    void OnAllSelected() override;
    void OnWithoutFolderSelected() override;
    void OnFoldersSelected() override;
    void OnFolderSelected(const CObjectID& folder) override;
    void OnFamilySetSelected(const CObjectID& set) override;
    void OnFamilySelected(const CObjectID& family) override;
    void OnFoldersAssociateWithFaces() override;
    void OnFamiliesAssociateWithFaces() override;

    void OnEvent(EventSource* source, Event* event) override;

    CDetailsFoldersView* FoldersView() const { return m_tree; }
    CDetailsDataView* DataView() const { return m_data; }
    COtherDetailsView* OtherDetailsView() const { return m_other; }
    const CTypedObjectID& PendingSelection() const { return m_pending; }
    // Enables the tool bar's buttons as the menus' commands would be.
    void UpdateToolBar();

    CMySplitterWnd* Splitter() const { return m_splitter; }
    // The left column: the tree above the other details view.
    CMySplitterWnd* TreeSplitter() const { return m_leftSplitter; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ScannedKey(const QString& key);
    void ScannedIdentifier(const QString& text);
    // Without a stored layout the tree's column takes a third of the width the frame first
    // shows with: a splitter takes its sizes only once it is laid out.
    void ApplyDefaultSplit();
    // Without a stored layout the tree takes two thirds of the left column's height.
    void ApplyDefaultTreeSplit();
    // The subject found by a scan: shown, selected and its primary image shown.
    void ShowScannedSubject(const CObjectID& subject);
    // Subjects arrived (an import, a merge) while the tree had nothing chosen: "All" is chosen
    // once they are in, so the list shows them instead of staying empty.
    void ShowAllOfNewSubjects();

    CMySplitterWnd* m_splitter = nullptr;
    CMySplitterWnd* m_leftSplitter = nullptr;
    CDetailsFoldersView* m_tree = nullptr;
    COtherDetailsView* m_other = nullptr;
    CDetailsDataView* m_data = nullptr;
    CTypedObjectID m_pending;
    bool m_showAllPending = false;
    bool m_defaultSplit = false;
    bool m_defaultTreeSplit = false;
    // Holds the tool bar's buttons so that they update as a menu's items do; never shown.
    QMenu* m_barCommands = new QMenu(this);
    QTimer m_barTimer;
};
