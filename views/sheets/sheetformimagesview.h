// CSheetFormImagesView: the preview pane of the Item sheets mode: the current page of every
// selected item sheet as it will print, one sheet on screen at a time, with paging below; the
// pages are completed one cell per idle pass, the sheet on screen first.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/ownercellctl.h"

#include <QWidget>
#include <map>
#include <memory>

class CSheetPageItems;
class QAction;
class QToolBar;

class CSheetFormImagesView : public QWidget, public COwnerCellCtlOwner, public EventSink {
    Q_OBJECT
public:
    enum { IDR_TOOLBAR = 685, ID_PREVIOUS_PAGE = 33401, ID_NEXT_PAGE = 33402, ID_FIRST_PAGE = 33403, ID_LAST_PAGE = 33404 };

    // The cell list of the previews: a cell whose sheet loaded one more image is drawn over what
    // the cell shows, without erasing it first.
    class CSheetsCtl : public COwnerCellCtl {
    public:
        CSheetsCtl(COwnerCellCtlOwner* owner, QWidget* parent);
        ~CSheetsCtl() override;
        void DrawCellOver(int index);
    };

    explicit CSheetFormImagesView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CSheetFormImagesView() override;

    void SetSheets(const CObjectIDList& sheets);
    void ClearSheets();
    const CObjectIDList& Sheets() const { return m_sheets; }
    // The sheet's page, made and prepared on first use.
    CSheetPageItems* GetSheetPage(const CObjectID& sheet);
    CSheetPageItems* GetTopPage();
    bool HasCachedPage(const CObjectID& sheet) const { return m_pages.count(sheet) != 0; }
    bool IsDirty() const { return m_dirty; }

    // The paging commands; false for another id.
    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);
    bool CanRunCommand(UINT id);

    bool BuildStep();
    bool BuildSheetStep(int index, int* progress);

    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    void OnEvent(EventSource* source, Event* event) override;

    CSheetsCtl* Cells() const { return m_cells; }
    QToolBar* ToolBar() const { return m_toolBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DeletePages();
    void UpdateButtons();

    DocumentPtr m_document;
    QToolBar* m_toolBar;
    CSheetsCtl* m_cells;
    CObjectIDList m_sheets;
    std::map<CObjectID, std::unique_ptr<CSheetPageItems>> m_pages;
    bool m_dirty = false;
    int m_progress = 0;
};
