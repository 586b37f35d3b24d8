// CPosesFrame: the frame of the Poses mode: its tool bar, the "Tools" bar on the left, and the
// folders tree, the items tables and the poses images view in two splitters. It relays the views'
// choices between them, follows selections made elsewhere and looks subjects up by scanned codes.
#pragma once

#include "app/modeframe.h"
#include "views/poses/posesowners.h"

class CMySplitterWnd;
class QSplitter;
class CPosesFoldersView;
class CPosesImagesView;
class CPosesItemsView;
class CPosesToolsDlg;

class CPosesFrame : public CModeFrame, public CPosesFoldersViewOwner, public CPosesItemsViewOwner, public CPosesImagesViewOwner {
    Q_OBJECT
public:
    enum { IDR_MODE_MENU = 720, IDR_TOOLBAR = 721 };

    // The frame's parts are made by OnCreate.
    CPosesFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPosesFrame() override;

    // The tool bar, the Tools bar on the left, then the client (OnCreateClient), then the bar
    // layout from the profile; -1 when a part cannot be created, else 0.
    int OnCreate();
    // The two splitters and the three views, with the splitter layouts from the profile (or the
    // default split); false when a splitter or a view cannot be created.
    bool OnCreateClient();

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void UpdateToolBar() override;
    void OnEvent(EventSource* source, Event* event) override;

    void OnAllFolders() override;
    void OnFolders(const CObjectIDList& folders) override;
    void OnNoObject() override;
    void OnObject(const CTypedObjectID& object) override;
    void OnGoToObject(const CTypedObjectID& object) override;

    void SelectObject(const CTypedObjectID& object);
    void SelectImage(const CObjectID& image);

    CPosesFoldersView* FoldersView() const { return m_folders; }
    CPosesItemsView* ItemsView() const { return m_items; }
    CPosesImagesView* ImagesView() const { return m_images; }
    CPosesToolsDlg* ToolsBar() const { return m_tools; }
    CMySplitterWnd* OuterSplitter() const { return m_outer; }
    CMySplitterWnd* InnerSplitter() const { return m_inner; }
    // Shows or hides the Tools bar (its View menu entry).
    void ShowToolsBar(bool show);
    const CTypedObjectID& ChosenObject() const { return m_chosen; }
    const CTypedObjectID& PendingObject() const { return m_pendingObject; }
    const CObjectID& PendingImage() const { return m_pendingImage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The parts, made on the frame's document; a part whose Create fails stops the frame's
    // creation.
    virtual CPosesToolsDlg* NewToolsBar();
    virtual CPosesFoldersView* NewFoldersView();
    virtual CPosesItemsView* NewItemsView();
    virtual CPosesImagesView* NewImagesView();

private:
    void OnScannedSubject(const QString& code);
    void ApplyPendingSizes();
    void PostCommand(UINT id);
    void LoadBarState();
    void SaveBarState() const;

    QSplitter* m_body = nullptr;
    CMySplitterWnd* m_outer = nullptr;
    CMySplitterWnd* m_inner = nullptr;
    CTypedObjectID m_chosen;
    CPosesToolsDlg* m_tools = nullptr;
    CTypedObjectID m_pendingObject;
    CObjectID m_pendingImage;
    CPosesFoldersView* m_folders = nullptr;
    CPosesItemsView* m_items = nullptr;
    CPosesImagesView* m_images = nullptr;
    bool m_outerDefault = false;
    bool m_innerDefault = false;
    bool m_outerPending = true;
    bool m_innerPending = true;
    bool m_toolsPending = true;
    // The left column's and the top row's sizes to apply, and the minimum of the splitters' other
    // direction, of the outer and the inner splitter.
    int m_storedSize[2] = {0, 0};
    int m_storedMinimum[2] = {0, 0};
    int m_toolsWidth = 0;
};
