// CQueueView: the pages of the job's print queues as a grid of cells, each a rendered preview of
// the page over a caption strip with its held and printed box; five sort orders, selection, the
// document's queue events, the answers to the print commands, the commands of the Queue mode and
// the find actions of the tools bar. Which pages it shows is its subclasses' choice.
#pragma once

#include "core/arrangesettings.h"
#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/ownercellctl.h"
#include "views/queues/queueactions.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CAlphaToolBar;
class CPackPageRecord;
class CPage;
class QAction;
class QLabel;

class CQueueView : public QWidget, public CQueueActions, public COwnerCellCtlOwner, public EventSink {
    Q_OBJECT
public:
    enum SORT { SORT_IMAGE = 0, SORT_FOLDER = 1, SORT_LAYOUT = 2, SORT_TIME = 3, SORT_PRINTER_STATUS = 4 };
    // A cell's page: none yet, created, being prepared, ready, creation failed.
    enum CellState { StateNone = 0, StateCreated = 1, StatePreparing = 2, StateReady = 3, StateFailed = -1 };
    enum { IDR_TOOLBAR = 136, IDS_CONFIRM_DELETE = 834, IDS_UNKNOWN_LAYOUT = 783 };

    struct CellData {
        CObjectID key;
        std::shared_ptr<CPage> page;
        int state = StateNone;
        QString error;
        // The cell's place in the queue order, valid only while the view sorts in that order.
        int rank = 0;
        // The warning worked out for this page (the page it was worked out for; a new page asks again).
        std::weak_ptr<CPage> warnedPage;
        QString warning;
    };

    // The cell list: dropping every cell's page before each full redraw, and showing the view's
    // focus mark while it has the keyboard focus.
    class CListCtl : public COwnerCellCtl {
    public:
        CListCtl(CQueueView* view, QWidget* parent);
        void Redraw() override;
        void RedrawNow() override;
        std::uintptr_t SetTimer(UINT elapse) override;
        void OnSetFocus(QWidget* lost) override;
        void OnKillFocus(QWidget* gets) override;

    protected:
        // A cell's tool tip is its warning.
        bool event(QEvent* event) override;

    private:
        CQueueView* m_view;
    };

    CQueueView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueView() override;

    // Makes the children, advises the event sources and loads the settings; false when the cell
    // list cannot be made. The view then stays empty until a job opens.
    virtual bool Create();

    virtual void SetModeActive(bool active);
    virtual void OnDocumentOpened();
    virtual void OnDocumentClosed();
    virtual void Rebuild();
    virtual QString GetSettingsSuffix() const { return QString(); }
    virtual QRect GetListArea(const QRect& area) { return area; }
    virtual CObjectIDList GetPageKeys() = 0;
    virtual bool IncludesPage(const CObjectID& page) = 0;
    virtual bool CanDeletePage(const CObjectID& page) = 0;

    // The program's options changed: every page is made again.
    void OnOptionsChange();

    // Commands: true when the view handles the id; the update sets the action's state.
    virtual bool OnCommand(UINT id);
    virtual bool OnUpdateCommand(UINT id, QAction* action);

    // The find actions.
    bool FindSubject(const CObjectID& subject) override;
    bool FindFamily(const CObjectID& family) override;
    bool FindCustomer(const CObjectID& customer) override;
    bool FindOrder(const QString& text) override;
    bool CanFindNext() override;
    bool CanFindPrevious() override;
    void FindNext() override;
    void FindPrevious() override;
    std::vector<int> FindOrderCells(const QString& text);
    void SetFindList(const std::set<int>& handles);
    void PruneFindList();
    const std::vector<int>& FindList() const { return m_findList; }
    int FindIndex() const { return m_findIndex; }

    void OnBarcodeKey(const QString& text);
    void OnBarcodeSubject(const QString& text);

    // Cells.
    int AddCell(const CObjectID& page);
    bool RemoveCell(const CObjectID& page);
    std::shared_ptr<CPage> GetCellPage(int index);
    void SelectAll(bool select);
    void UpdateLayout();
    void RefreshImagePages(const CObjectID& image);
    void RefreshObjectPages(const CTypedObjectID& object);
    void SelectObjectPages(const CTypedObjectID& object);
    void GoToCellObject(int index);
    void OnIdleProcessing();
    // The keys of the cells in list order, and of the selected ones.
    CObjectIDList CellKeys() const;
    CObjectIDList SelectedKeys() const;
    CellData* Cell(int index) const;

    // Drawing.
    void DrawCellCaption(QPainter& dc, const QRect& strip, int index, const CPackPageRecord& record, bool held, bool printed);
    // The caption text of a page, in the order of the job's queue sort keys.
    QString CaptionText(const CPackPageRecord& record, CPage* page);
    // What is wrong with a cell's page that its preview does not say: a page whose picture holes
    // want its object's picture while the object has none, which would print with them empty.
    // Empty when nothing is. Shown as the cell's tool tip and, for the focused selected cell, on
    // the status bar.
    QString CellWarning(int index);
    // The text the view last put on the status bar (empty when none of its own shows).
    const QString& StatusWarning() const { return m_statusWarning; }

    CListCtl* List() const { return m_list; }
    CAlphaToolBar* ToolBar() const { return m_toolBar; }
    QLabel* FocusBitmap() const { return m_focusBitmap; }
    ArrangeSettings& Arrange() { return m_arrange; }
    int GetSort() const { return m_sort; }
    bool IsDocumentOpen() const { return m_open; }
    bool IsModeActive() const { return m_active; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    bool IsIdleWorkPending() const { return m_idlePending; }
    const std::set<CTypedObjectID>& DeferredChanges() const { return m_deferred; }
    // How many rebuilds have run their steps (tests watch the deferral).
    int RebuildCount() const { return m_rebuildCount; }
    const DocumentPtr& Document() const { return m_document; }
    // Where the view waits and beeps after a scan found nothing (tests replace it).
    void SetBeeper(std::function<void()> beep) { m_beep = std::move(beep); }

    // Shared by every queue view: "Settings\QueueList".
    static QString QueueListSection();
    static QRgb s_colorVoid, s_colorSelected, s_colorBackground, s_colorText;

    // Owner callbacks of the cell list.
    void OnCellDeleted(COwnerCellCtl* ctl, void* data) override;
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override;
    int OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2) override;
    void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) override;
    void OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) override;
    void OnCellChar(COwnerCellCtl* ctl, UINT character, UINT repeat, UINT flags) override;
    void OnCellSelChanged(COwnerCellCtl* ctl, int index) override;

    void OnEvent(EventSource* source, Event* event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool IsListFocused() const;
    bool ListHoldsMouse() const;
    // Drops the page of every cell (before a full redraw).
    void DropAllPages();
    void FullRefresh();

private:
    void BuildIndexes();
    void ClearIndexes();
    std::set<int> PagesOfObjectCells(const CTypedObjectID& object);
    void RedrawCellsOf(const std::set<int>& handles);
    void SetSortMode(int sort);
    // The list's sort; in the queue order the cells' ranks answer its comparisons.
    void SortCells();
    // Each cell's rank in the queue order; false when the document's sort misses or repeats a cell
    // or contradicts the pairwise comparison.
    bool RankCells();
    void RemoveSelected();
    void OpenCellSizePicker();
    void ToggleLock();
    int FindVisibleCell(const CObjectID& page) const;
    bool OnQueueEvent(Event* event);
    bool OnObjectEvent(Event* event);
    void ShowStatusWarning(int index);

    DocumentPtr m_document;
    CAlphaToolBar* m_toolBar = nullptr;
    CListCtl* m_list = nullptr;
    QLabel* m_focusBitmap = nullptr;
    QFont m_font;
    ArrangeSettings m_arrange;
    int m_sort = SORT_IMAGE;
    // The comparisons answer from the cells' ranks (during one sort only).
    bool m_ranked = false;
    bool m_open = false;
    bool m_active = false;
    bool m_rebuildPending = false;
    bool m_bulk = false;
    bool m_idlePending = false;
    int m_idlePosition = 0;
    int m_idleProgress = 0;
    int m_unusedValue = 0;
    int m_rebuildCount = 0;
    std::map<CObjectID, int, ObjectIDOrder> m_cellMap;
    std::map<CObjectID, std::set<int>, ObjectIDOrder> m_subjects, m_families, m_folders, m_customers;
    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    std::multimap<QString, int, NoCaseLess> m_orders;
    bool m_indexesStale = true;
    std::vector<int> m_findList;
    int m_findIndex = -1;
    std::set<CTypedObjectID> m_deferred;
    std::function<void()> m_beep;
    // The names the arrange settings were loaded under: the destructor runs past the subclass,
    // whose suffix it can no longer ask for.
    QString m_settingsPrefix;
    QString m_statusWarning;
};
