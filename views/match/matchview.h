// CMatchView: the view of the Find and Match mode: the rows of the job's match table as cells of
// a cell list (the row's picture above a card naming what it is matched to), a trailing blank
// cell, the filter panel above and the grid tool bar below. One row is current: the bar's
// matches and scanned codes act on it.
#pragma once

#include "core/arrangesettings.h"
#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/ownercellctl.h"

#include <QFont>
#include <QWidget>
#include <map>

class CAlphaToolBar;
class CMatchFilterDlg;
class FaceMatcher;
class FacesService;
class QAction;
class QLabel;
class QTimer;

class CMatchView : public QWidget, public COwnerCellCtlOwner, public EventSink {
    Q_OBJECT
public:
    enum { IDR_TOOLBAR = 539 };

    class CListCtl : public COwnerCellCtl {
    public:
        CListCtl(CMatchView* view, QWidget* parent);
        void OnSetFocus(QWidget* lost) override;
        void OnKillFocus(QWidget* gets) override;

    private:
        CMatchView* m_view;
    };

    explicit CMatchView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CMatchView() override;

    // The profile section of the view's values: "Settings\MatchTable".
    static QString GetMatchTableSection();

    bool Create();
    void SetActive(bool active);
    bool IsActive() const { return m_bActive; }

    // Which rows pass the match filter, in table order, then the empty key of the trailing cell.
    CObjectIDList GetRowKeys();
    bool IsRowShown(const CObjectID& row);
    void Refill();
    void SelectKey(const CObjectID& row);
    void ApplyGrid();
    void RedrawSubjectCells(const CObjectID& subject);
    void RedrawFamilyCells(const CObjectID& family);
    void NotifySelection();
    CObjectID GetSelectedKey() const;
    CObjectID GetCurrentRowKey() const;
    const CObjectID& GetCurrentKey() const { return m_strCurrentKey; }
    // The row of each cell in cell order (the trailing cell's is empty).
    CObjectIDList GetCellRows() const;

    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);
    void OnEvent(EventSource* source, Event* event) override;

    CListCtl* List() const { return m_wndList; }
    CAlphaToolBar* GridToolBar() const { return m_wndToolBar; }
    CMatchFilterDlg* FilterPanel() const { return m_pFilterPanel; }
    bool IsOpen() const { return m_bOpen; }
    bool ViewImageNumbers() const { return m_bViewImageNumbers; }

    // Owner callbacks of the cell list.
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    int OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2) override;
    void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellLButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellMouseWheel(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, short delta, int x, int y) override;
    void OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) override;
    void OnCellSelChanged(COwnerCellCtl* ctl, int index) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnDocumentOpened();
    void Clear();
    void SelectFirstUnmatched();
    CObjectID RowOfCell(int index) const;
    int CellOfRow(const CObjectID& row) const;
    void SelectCell(int index);
    void InvalidateRow(const CObjectID& row);
    void RedrawTargetOf(const CObjectID& row);
    void RemoveMatchedObject();
    void MarkPrimaryImage();
    bool CanMarkPrimary() const;
    CObjectIDList TargetImages(const CObjectID& row) const;
    // Rows that pass the filter, with faces (the mismatched filter's service; null: none).
    CObjectIDList RowKeys(FacesService* faces);
    bool IsRowShown(const CObjectID& row, FacesService* faces);
    bool IsMismatched(const CObjectID& row, FaceMatcher* matcher) const;
    bool HasEyesClosed(const CObjectID& row) const;
    void OnScannedCode(Event* event);
    void OpenCellSizePicker();
    void ToggleLock();
    void Beep();
    void DrawCellPicture(QPainter& dc, const CObjectID& row, const QRect& area);
    void DrawMatchCard(QPainter& dc, const CObjectID& row, const QRect& strip);

    DocumentPtr m_document;
    bool m_bActive = false;
    CAlphaToolBar* m_wndToolBar = nullptr;
    QFont m_cardFont;
    QFont m_numberFont;
    QFont m_tagFont;
    CListCtl* m_wndList = nullptr;
    QLabel* m_wndCorner = nullptr;
    CMatchFilterDlg* m_pFilterPanel = nullptr;
    QSize m_filterPanelSize;
    bool m_bOpen = false;
    bool m_bRefillPending = false;
    bool m_bViewImageNumbers = true;
    bool m_bViewImageTags = false;
    bool m_bViewCameraCards = false;
    bool m_bNavigating = false;
    bool m_bSelectFirstPending = false;
    CObjectID m_strPendingSelect;
    ArrangeSettings m_arrange;
    std::map<CObjectID, int> m_cellKeys;
    std::map<int, CObjectID> m_rowKeys;
    CObjectID m_strCurrentKey;
    QTimer* m_repaintTimer = nullptr;
};
