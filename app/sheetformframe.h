// CSheetFormFrame: the Item sheets mode: the job's item sheets listed on the left, the selected
// sheets previewed on the right; the frame keeps the selection and runs the sheet commands
// through the sheet dialogs, storing each change through the document.
#pragma once

#include "app/modeframe.h"
#include "core/events.h"
#include "model/objectid.h"
#include "views/sheets/sheetslistctl.h"

class CMySplitterWnd;
class CSheetFormFrame;
class CSheetFormImagesView;

// The left pane: the list of the job's item sheets, following the document's sheet events.
class CSheetFormListView : public QWidget, public CSheetsListCtlOwner, public EventSink {
    Q_OBJECT
public:
    CSheetFormListView(const DocumentPtr& document, CSheetFormFrame* frame, QWidget* parent = nullptr);
    ~CSheetFormListView() override;

    CSheetsListCtl* List() const { return m_list; }
    void OnSheetsSelected(const CObjectIDList& sheets) override;
    void OnSheetDoubleClicked() override;
    void OnEvent(EventSource* source, Event* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DocumentPtr m_document;
    CSheetFormFrame* m_frame;
    CSheetsListCtl* m_list;
};

class CSheetFormFrame : public CModeFrame {
    Q_OBJECT
public:
    enum {
        IDR_MODE_MENU = 682,
        IDR_TOOLBAR = 681,
        ID_SHEET_NEW = 34301,
        ID_SHEET_REMOVE = 34302,
        ID_SHEET_OBJECTS = 34303,
        ID_SHEET_LAYOUT = 34304,
        ID_SHEET_SETTINGS = 34305,
        ID_VIEW_TOOLBAR = 59392,
        kFirstPaneId = 59648,
    };

    CSheetFormFrame(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CSheetFormFrame() override;

    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActivate() override;

    void SetSelection(const CObjectIDList& sheets);
    const CObjectIDList& GetSelection() const { return m_selection; }
    void OpenSelectedSheet();
    CSheetFormListView* GetListView() const { return m_listView; }
    CSheetFormImagesView* GetImagesView() const { return m_imagesView; }
    CMySplitterWnd* Splitter() const { return m_splitter; }

    void OnNewSheet();
    void OnRemoveSheets();
    void OnSheetObjects();
    void OnSheetLayout();
    void OnSheetSettings();
    // Shows or hides the tool bar; the choice is kept for the next start.
    void OnViewToolBar();
    bool IsToolBarShown() const { return m_barShown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMySplitterWnd* m_splitter = nullptr;
    CSheetFormListView* m_listView = nullptr;
    CSheetFormImagesView* m_imagesView = nullptr;
    CObjectIDList m_selection;
    bool m_splitDefault = true;
    bool m_barShown = true;
};
