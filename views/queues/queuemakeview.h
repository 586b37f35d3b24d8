// CQueueMakeView: turns the job's pack layouts, items, multi layouts and legacy packs, typed short
// codes, composites and groups into pages of a print queue for the selected objects.
#pragma once

#include <functional>

#include "core/events.h"
#include "document/documentptr.h"
#include "document/packpagerecord.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/splitter.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuemakepanelayout.h"

#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

class CDesignSet;
class CGridCtrl;
class CMenuList;
class CUpDownCtl;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QTabWidget;
class QTimer;
class QPushButton;

class CQueueMakeView : public QWidget, public EventSink, public CButtonListCtlOwner {
    Q_OBJECT
public:
    // The Layouts and Items lists: button lists of their own type.
    class COptionsCtl : public CButtonListCtl {
    public:
        using CButtonListCtl::CButtonListCtl;
    };

    // Control ids of the form.
    enum ControlId {
        IDD = 187,
        IDC_TABS = 2301,
        IDC_CURRENT_PACKS = 2302,
        IDC_COPIES = 2306,
        IDC_COPIES_SPIN = 2307,
        IDC_PAGE_COUNTER = 2308,
        IDC_PAGE_SPIN = 2309,
        IDC_COMPOSITE_VERSION_CAPTION = 2311,
        IDC_COMPOSITE_VERSIONS = 2312,
        IDC_COMPOSITES = 2313,
        IDC_GROUP_VERSION_CAPTION = 2314,
        IDC_GROUP_VERSIONS = 2315,
        IDC_GROUPS = 2316,
        IDC_ADD_EXTRAS = 2319,
        IDC_LAYOUTS = 3082,
        IDC_ITEMS = 3083,
        IDC_CLEAR_ITEM = 3141,
        IDC_GRIP1 = 3543,
        IDC_GRIP2 = 3544,
    };
    // The menu command that toggles "QueueResetCopies".
    static constexpr UINT ID_QUEUE_RESET_COPIES = QueueCmd::ResetCopies;
    // The pane layout's splitter notification.
    static constexpr UINT WM_PANE_SPLITTER = 1026;
    // The preview pane (control 2305): its owner paints it.
    class CPreviewCtl : public QWidget {
    public:
        enum { IDC_PREVIEW = 2305 };
        explicit CPreviewCtl(CQueueMakeView* owner);
        // Repaints now.
        void Redraw();
        // One repaint once ms have passed; a new request restarts the time.
        void RedrawLater(int ms);

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        CQueueMakeView* m_owner;
        QTimer* m_timer;
    };

    enum SelectionMode : std::int32_t { NoSelection = 0, OneObject = 1, SeveralObjects = 2 };
    static constexpr int kMaxCopies = 9999;

    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    using CodeMap = std::multimap<QString, QString, NoCaseLess>;

    explicit CQueueMakeView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CQueueMakeView() override;

    // Builds the form: its controls, tabs, lists, preview and grids; subscribes to the program's
    // events; fills the Layouts and Items lists and enters the no-queue state.
    bool Create();
    bool IsCreated() const { return m_tabs != nullptr; }
    // The form's size in pixels, and the same with three quarters of its height.
    static QSize GetFormSize();
    static QSize GetFormSizeThreeQuarters();
    // The control of a form id, null for an unknown one or before Create.
    QWidget* Control(int id) const;
    COptionsCtl* LayoutsList() const { return m_layouts; }
    COptionsCtl* ItemsList() const { return m_items; }
    QLineEdit* CopiesEdit() const { return m_copiesEdit; }
    CUpDownCtl* CopiesStepper() const { return m_copiesStepper; }
    CUpDownCtl* PageStepper() const { return m_pageStepper; }
    QTabWidget* Tabs() const { return m_tabs; }
    CQueueMakePaneLayout& PaneLayout() { return m_panes; }
    CSplitter& PaneSplitter() { return m_splitter; }

    // The Layouts and Items lists from the job's pack set or its template folder chain.
    void FillLists();
    // The selection events: asks the selection's window and takes its answer.
    void TakeObjectSelection();
    void TakeFolderSelection();
    // Several objects of one type; the selection cleared; the view without a queue.
    void SetSeveralObjects(std::int32_t type, const CObjectIDList& keys);
    void ClearSelection();
    void EnterNoQueueState();
    // A page of the view's queue was added or removed.
    void OnPageAdded(const CObjectID& page);
    void OnPageRemoved(const CObjectID& page);
    // The clicks of the form (the list clicks run after the click finished).
    void OnLayoutClick(bool shift);
    void OnItemClick(bool shift);
    void OnClearItem();
    void OnCopiesEdited();
    void OnCopiesDelta(int delta);
    // UpdateData: the copies field into the member (held within 1 to 9999), or shown.
    void ReadControls();
    void WriteControls();
    // Lays the 22 controls out for the bars, the client size and the tab.
    void Arrange();
    // The menu commands of the view (35258); true when handled.
    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, QAction* action);
    // New class composite: one of each ticked folder, listed at once on the Composites tab.
    void NewClassComposites();

    // CButtonListCtlOwner.
    void SelectionChanged(CButtonListCtl* list, const QString& key) override;
    void Clicked(CButtonListCtl* list) override;
    void DoubleClicked(CButtonListCtl* list) override;

    // What the view works on (the selection events of the queue mode set these).
    void SetQueue(const CObjectID& queue) { m_queue = queue; }
    const CObjectID& GetQueue() const { return m_queue; }
    void SetPose(const QString& pose) { m_pose = pose; }
    void SetView(const QString& view) { m_view = view; }
    void SetCopies(int copies) { m_copies = copies; }
    int GetCopies() const { return m_copies; }
    void SelectNone();
    void SelectObject(const CTypedObjectID& object);
    void SelectObjects(std::int32_t type, const CObjectIDList& keys);
    SelectionMode GetSelectionMode() const { return m_mode; }
    void SetCurrentPageIndex(int index) { m_currentPage = index; }
    int GetCurrentPageIndex() const { return m_currentPage; }
    const CObjectIDList& GetObjectPagesList() const { return m_objectPages; }
    void SetObjectPagesList(const CObjectIDList& pages) { m_objectPages = pages; }
    const CObjectIDList& GetTouchedPages() const { return m_touched; }
    void ClearTouchedPages() { m_touched.clear(); }
    bool IsItemFollowingLayout() const { return m_itemFollowsLayout; }
    // The entries selected in the Layouts and Items lists (empty: none).
    // Selecting also selects the entry in its list, when the form exists (empty: no selection).
    void SetSelectedLayout(const QString& layout, bool scroll = false);
    const QString& GetSelectedLayout() const { return m_selectedLayout; }
    void SetSelectedItem(const QString& item, bool scroll = false);
    const QString& GetSelectedItem() const { return m_selectedItem; }
    CodeMap& LayoutCodes() { return m_layoutCodes; }
    CodeMap& ItemCodes() { return m_itemCodes; }
    const QString& GetTypedCode() const { return m_typedCode; }
    bool GetTypedAdd() const { return m_typedAdd; }
    int GetTypedCopies() const { return m_typedCopies; }

    // Page making.
    CPackPageRecord MakePackPageRecord(const CObjectID& queue, const CTypedObjectID& object, const CTypedObjectID& owner,
                                       const QString& pose, const QString& view, const QString& layout, const QString& item,
                                       int copies) const;
    void AddPackPage(const CTypedObjectID& object, const QString& layout, const QString& item, int copies);
    void AddCollagePages(const QString& layout, int copies);
    void ApplyLayout(const QString& layout, bool replace, int copies);
    void ApplyItem(const QString& item, bool replace, int copies);
    void ApplyToPages(const QString& layout, const QString& item, bool replace, int copies, bool comboKeepsOne,
                      const std::function<void(const CObjectID&)>& change);
    void ChangeCopies(int copies);
    CObjectIDList GetObjectPages(const CTypedObjectID& object);
    bool IsPageOfCurrentObject(const CObjectID& page);
    void ProcessTypedCode(bool whole);
    // The two key events: one typed character, or a text of blank-separated codes.
    void OnQueueKey(int character, bool shift, int copies);
    void OnQueueKeys(const QString& text, bool add, int copies);

    // A scanned order code: the pages of its portrait products for the selected objects, or, for
    // an empty code, the removal of their unprinted pages; only while the mode is shown.
    void ProcessOrderCode(const QString& text);
    // The preview of the current object's pages: the current page, the counter and the stepper.
    void SelectPage(int index);
    void UpdatePageCounter();
    // The page stepper moved by delta (up is negative, to the next page).
    void StepPage(int delta);
    void DrawPreview(QPainter& dc, const QRect& rect);
    CPreviewCtl* Preview();
    const QString& GetPageCounterText() const { return m_counterText; }
    bool IsPageStepperEnabled() const { return m_stepperEnabled; }
    // The fanned stack: page k's rectangle within rect for n pages, with the dialog base units.
    static std::vector<QRect> PreviewPageRects(int n, const QRect& rect, int bx, int by);
    // Pages before the current one upwards, then from the last down to the current one.
    static std::vector<int> PreviewDrawOrder(int n, int current);
    // The pages and the caption the last painting drew, in order (tests watch them).
    const std::vector<int>& LastDrawOrder() const { return m_lastDrawOrder; }
    const QString& LastCaption() const { return m_lastCaption; }
    // Beeps given so far (tests watch them).
    int BeepCount() const { return m_beeps; }
    // Set and cleared by the mode's frame as its mode is shown and hidden.
    void SetModeActive(bool active) { m_modeActive = active; }
    bool IsModeActive() const { return m_modeActive; }

    void OnEvent(EventSource* source, Event* event) override;

    // The Composites and Groups tabs: version lists, grids of pages, indicators and Extras.
    enum ExtrasTab { PacksTab = 0, CompositesTab = 1, GroupsTab = 2 };
    enum ExtrasColumn { ReadyColumn = 0, NameColumn = 1, SpecialisedColumn = 2, ObjectColumn = 3, ExtrasCountColumn = 4 };
    void SetupCompositesGrid();
    void SetupGroupsGrid();
    void FillCompositeVersions();
    void FillGroupVersions();
    void FillComposites();
    void FillGroups();
    void UpdateCompositeStates();
    void UpdateGroupStates();
    void UpdateCompositeIndicators();
    void UpdateGroupIndicators();
    void OnGridClick(CGridCtrl* grid, int row, int col);
    void OnGridDblClick(CGridCtrl* grid, int row, int col);
    void OnAddExtras();
    // Both version lists emptied and every data row of both grids deleted.
    void ClearExtras();
    void SetCurrentTab(ExtrasTab tab) { m_tab = tab; }
    CGridCtrl* CompositesGrid() const { return m_compositesGrid; }
    CGridCtrl* GroupsGrid() const { return m_groupsGrid; }
    CMenuList* CompositeVersions() const { return m_compositeVersions; }
    CMenuList* GroupVersions() const { return m_groupVersions; }
    // The page key and the version a data row was last computed for.
    CObjectID GetRowPage(CGridCtrl* grid, int row) const;
    QString GetRowVersion(CGridCtrl* grid, int row) const;
    // Row states: 0 not ready, 1 ready through the default settings, 2 ready for the version.
    int GetRowState(CGridCtrl* grid, int row) const;

private:
    void Beep();
    // The layout and item lists on or off together.
    void EnableLists(bool enable);
    // A new selection taken: nothing touched yet, the preview, counter and controls redrawn.
    void ShowTakenSelection();
    // The copies a click on a layout or item queues, after the Shift-click reset.
    int CopiesOfClick(bool shift);
    struct ExtraRow {
        CObjectID page;
        QString version;
        int state = 0;
        bool specialisable = false;
    };
    void FillVersions(CMenuList* list, QLabel* caption, const QStringList& keys);
    QString ChosenVersion(CMenuList* list) const;
    void FillRows(CGridCtrl* grid, std::vector<ExtraRow>& rows, bool composites);
    void UpdateStates(CGridCtrl* grid, std::vector<ExtraRow>& rows, bool composites);
    void UpdateIndicators(CGridCtrl* grid, const std::vector<ExtraRow>& rows, bool composites);
    ExtraRow* RowRecord(CGridCtrl* grid, int row);
    const ExtraRow* RowRecord(CGridCtrl* grid, int row) const;
    void QueueExtraPage(CGridCtrl* grid, const ExtraRow& row, const CTypedObjectID& owner, const CTypedObjectID& featured,
                        int copies);
    void SetupGrid(CGridCtrl* grid, const QString& headers, bool composites);

    CDesignSet* PackLayouts() const;
    void ResetSelection();
    // The indicator columns follow the objects the view works on.
    void SelectionChanged();
    bool IsCombo(const QString& layout) const;
    void ResetTyped();
    void AddFamilyCollage(const CObjectID& family, const QString& layout);
    void AddSubjectCollage(const CObjectID& subject, const QString& layout);
    void AddCollageOf(const CTypedObjectID& object, const QString& layout);
    void Queue(const CPackPageRecord& record);
    void FireMultipleBegin();
    void FireMultipleEnd();
    // The object of mode 1 or the objects of mode 2, in their order.
    std::vector<CTypedObjectID> SelectedObjects() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:

    DocumentPtr m_document;
    CObjectID m_queue;
    QString m_pose;
    QString m_view;
    int m_copies = 1;
    SelectionMode m_mode = NoSelection;
    bool m_modeActive = false;
    int m_beeps = 0;
    CPreviewCtl* m_preview = nullptr;
    // The form.
    QTabWidget* m_tabs = nullptr;
    QLabel* m_layoutsCaption = nullptr;
    COptionsCtl* m_layouts = nullptr;
    QLabel* m_grip1 = nullptr;
    QLabel* m_itemsCaption = nullptr;
    QLabel* m_clearItem = nullptr;
    COptionsCtl* m_items = nullptr;
    QLabel* m_grip2 = nullptr;
    QGroupBox* m_currentPacks = nullptr;
    QLabel* m_counter = nullptr;
    CUpDownCtl* m_pageStepper = nullptr;
    QLabel* m_copiesCaption = nullptr;
    QLineEdit* m_copiesEdit = nullptr;
    CUpDownCtl* m_copiesStepper = nullptr;
    CQueueMakePaneLayout m_panes;
    CSplitter m_splitter{WM_PANE_SPLITTER};
    bool m_settingsRead = false;
    QString m_counterText;
    bool m_stepperEnabled = false;
    std::vector<int> m_lastDrawOrder;
    QString m_lastCaption;
    CTypedObjectID m_current;
    std::int32_t m_severalType = OT_NONE;
    CObjectIDList m_severalKeys;
    CObjectIDList m_objectPages;
    int m_currentPage = -1;
    CObjectIDList m_touched;
    bool m_itemFollowsLayout = false;
    QString m_selectedLayout;
    QString m_selectedItem;
    CodeMap m_layoutCodes;
    CodeMap m_itemCodes;
    QString m_typedCode;
    bool m_typedAdd = false;
    int m_typedCopies = 1;

    ExtrasTab m_tab = PacksTab;
    QLabel* m_compositeCaption = nullptr;
    CMenuList* m_compositeVersions = nullptr;
    CGridCtrl* m_compositesGrid = nullptr;
    QLabel* m_groupCaption = nullptr;
    CMenuList* m_groupVersions = nullptr;
    CGridCtrl* m_groupsGrid = nullptr;
    QPushButton* m_addExtras = nullptr;
    // The grids' 16 x 16 pictures: a specialised page, a composite, a group.
    std::vector<QPixmap> m_images;
    std::vector<ExtraRow> m_compositeRows;
    std::vector<ExtraRow> m_groupRows;
};
