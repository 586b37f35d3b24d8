// CQueueMakeView: turns the job's pack layouts, items, multi layouts and legacy packs, typed short
// codes, composites and groups into pages of a print queue for the selected objects.
#pragma once

#include <functional>

#include "core/events.h"
#include "document/documentptr.h"
#include "document/packpagerecord.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

class CDesignSet;
class CGridCtrl;
class CMenuList;
class QLabel;
class QPainter;
class QTimer;
class QPushButton;

class CQueueMakeView : public QWidget, public EventSink {
    Q_OBJECT
public:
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
    void SetSelectedLayout(const QString& layout) { m_selectedLayout = layout; }
    const QString& GetSelectedLayout() const { return m_selectedLayout; }
    void SetSelectedItem(const QString& item) { m_selectedItem = item; }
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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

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
    std::vector<ExtraRow> m_compositeRows;
    std::vector<ExtraRow> m_groupRows;
};
