// CDetailsDataPage: what the subjects, families and folders pages of the details data view share:
// one grid row per object and one column per built-in property or details field, edited in
// place and written through the document at once, kept in step by the document's events.
#pragma once

#include "document/documentptr.h"
#include "document/documenttypes.h"
#include "model/creationinfo.h"
#include "model/detailsfields.h"
#include "views/controls/gridctrl.h"
#include "views/details/detailsdataview.h"

#include <QMap>
#include <QPixmap>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class CObjectsSort;
class CTheDocument;
struct DetailsDragData;

// The column layout the pages build from: (column type, visible) in the user's order. The
// application installs its options' list; without one every type shows in type order.
using DetailsColumnLayout = std::vector<std::pair<int, bool>>;
void SetDetailsColumnLayoutProvider(std::function<DetailsColumnLayout()> provider);
DetailsColumnLayout GetDetailsColumnLayout();
// Where the columns dialog writes the layout; without one the pages keep their own copy, which
// GetDetailsColumnLayout then answers while no provider is installed.
void SetDetailsColumnLayoutStore(std::function<void(const DetailsColumnLayout&)> store);
void SetDetailsColumnLayout(const DetailsColumnLayout& layout);

class CDetailsDataPage : public CDetailsDataView::CPage, public CActive, public EventSink {
public:
    enum ListMode { None = 0, All = 1, WithoutFolder = 2, InFolder = 3, Single = 4 };

    // Column types of the layout list.
    enum ColumnType {
        ColFolder = 1,
        ColImage = 2,
        ColKey = 3,
        ColUnique = 4,
        ColFirstName = 5,
        ColLastName = 6,
        ColMiddleName = 7,
        ColEmail = 8,
        ColHeight = 9,
        ColCommon = 10,
        ColJob = 11,
        ColLabel = 12,
        ColFamilySort = 13,
        ColPaperOrders = 14,
        ColPaperPaid = 15,
        ColPaperComment = 16,
        ColPreOrders = 17,
        ColFulfill = 18,
        ColSortField = 19,
        ColTags = 20,
        ColCreatedAt = 21,
        ColCreatedBy = 22,
    };

    // The grid of a page: sorts the "\tcreated-at" column by the ISO form of the time.
    class CTableCtl : public CGridCtrl {
    public:
        explicit CTableCtl(CDetailsDataPage* page, QWidget* parent) : CGridCtrl(parent), m_page(page) {}
        QString GetItemTextUpper(int row, int col) override;

    private:
        CDetailsDataPage* m_page;
    };

    // Copy, cut and paste of the focus cell, written through the page.
    class Clipboard : public CGridCtrl::CClipboardOps {
    public:
        explicit Clipboard(CDetailsDataPage* page) : m_page(page) {}
        void Cut(CGridCtrl* grid) override;
        void Copy(CGridCtrl* grid) override;
        void Paste(CGridCtrl* grid) override;
        bool UpdateCopy(CGridCtrl* grid) override;
        bool UpdateCut(CGridCtrl* grid) override;
        bool UpdatePaste(CGridCtrl* grid) override;

    private:
        CDetailsDataPage* m_page;
    };

    CDetailsDataPage(CDetailsDataView* view, const DocumentPtr& document, int kind);
    ~CDetailsDataPage() override;

    // CDetailsDataView::CPage.
    bool CreatePage(QWidget* parent, int id) override;
    void OnPageActivated() override;
    void ShowAll() override;
    void ShowNothing() override;
    void ShowWithoutFolder() override;
    void ShowFolder(const CObjectID& folder) override;
    void ShowSingle(const CObjectID& key) override;
    void AssociateFoldersWithFaces() override {}
    void AssociateFamiliesWithFaces() override {}
    void SelectObject(const CObjectID& key) override;
    void SetFilterText(const QString& text) override;
    void SetCurrentCustomer(const CObjectID& customer) override { m_customer = customer; }
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    void OnActiveChanged(bool) override {}
    void OnEvent(EventSource* source, Event* event) override;

    CTableCtl* Grid() const { return m_grid; }
    ListMode GetListMode() const { return m_listMode; }
    const CObjectID& GetCurrentFolder() const { return m_folderKey; }
    const CObjectID& GetSingleKey() const { return m_singleKey; }
    int Kind() const { return m_kind; }
    CTheDocument* Doc() const { return m_document.get(); }
    const DocumentPtr& Document() const { return m_document; }
    // Associate with subject faces acts while the view and the page are active, on the selected
    // rows of an open, writable job.
    bool CanAssociateWithFaces() const;

    // The grid column of a column key ("\tname", "\tkey", ... or a field id); -1 when none.
    int ColumnOf(const QString& key) const;
    // The row of an object; -1 when it has none.
    int FindRow(const CObjectID& id);
    CObjectID RowId(int row) const;
    // The ids of the selected rows that carry one, in row order.
    CObjectIDList SelectedIds() const;
    // The drag record of the selected rows; empty ids when none is selected.
    DetailsDragData DragData() const;

    // Builds the columns from the layout list and the kind's fields, then reloads.
    void BuildColumns();
    void Reload();
    // Delete (command 32811 and the Delete key): per list mode, after the kind's question.
    void Delete();
    // Writes an edited cell through the document (end of editing, paste, cut).
    void WriteCell(int row, int col);
    void UniqueKeys();
    void CopyKey();
    // Delete along with image(s) (34007): after the kind's question, unmatches and deletes every
    // image of each selected object, then the object.
    void DeleteWithImages();
    // Duplicate (34008) and Duplicate including image(s) (34009): a copy of each selected object,
    // with copies of its images matched to the copy when asked; the copies end up selected.
    void Duplicate(bool withImages);
    // Add order (35285): the installed keyboard order entry; its code is entered as a pre-order of
    // every selected object, for the typed customer (added to the job) or else the current one.
    void AddOrder();
    // Remove order (34006), Mark paid/unpaid (34404, 34405) over the selected objects.
    void RemoveOrders();
    void MarkPaid(bool paid);
    // Enter comment (34406): opens the editor on the focus row's comment cell.
    void EnterComment();
    // Columns ... (32818): the column layout dialog; when accepted every page rebuilds.
    void EditColumns();
    // Create for unmatched images (34005, 34012, 34014): after the setup dialog's OK, an object of
    // the page's kind for every unmatched image of the job, in the listed folder in a folder list.
    void CreateForUnmatched();
    // The page's own create-for-unmatched command.
    UINT CreateForUnmatchedCommand() const;
    // Change field case (35452, 35453, 35454): after the change case dialog's OK, the chosen field
    // of the selected objects, those of the dialog's folder, or all of them, in the page's order.
    void ChangeCase();
    UINT ChangeCaseCommand() const;
    // Populate field (35449, 35450, 35451): after the populate dialog's OK, the chosen field of the
    // objects in its scope, in the page's order, filled by the document's populate operation.
    void Populate();
    UINT PopulateCommand() const;
    // Export text file (34004, 34011, 34013): every object of the page's kind, in the kind's
    // export order, to the file chosen in the export dialog, whose Setup opens the kind's setup.
    void Export();
    UINT ExportCommand() const;
    // The objects a command over many works on, by its scope, ordered by the page's sort columns.
    CObjectIDList ObjectsInScope(bool selectedOnly, bool folderOnly, const CObjectID& folder) const;
    // The grid's current sort columns (at most four) as the keys of a sort definition.
    void FillPageSort(CObjectsSort& sort) const;
    // The edit of a graphics cell (a details field of type 6) through the graphic dialog.
    void EditGraphicCell(int row, int col);

protected:
    // What a kind's page supplies.
    virtual bool HasNameColumn() const { return true; }
    virtual bool BuildsColumnType(int type) const = 0;
    virtual QString ColumnHeader(int type) const;
    virtual CDetailsFields KindFields() const = 0;
    virtual CObjectIDList ListIds() const = 0;
    virtual bool BelongsToList(const CObjectID& id) const = 0;
    virtual QString ObjectName(const CObjectID&) const { return QString(); }
    virtual void SetObjectName(const CObjectID&, const QString&) {}
    virtual QString ObjectKey(const CObjectID& id) const = 0;
    virtual void SetObjectKey(const CObjectID& id, const QString& key) = 0;
    virtual CDetailsValues ObjectDetails(const CObjectID& id) const = 0;
    virtual void SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value) = 0;
    virtual TextSet ObjectTags(const CObjectID&) const { return TextSet(); }
    virtual void SetObjectTags(const CObjectID&, const TextSet&) {}
    virtual CreationInfo ObjectCreation(const CObjectID& id) const = 0;
    virtual ImageStatus ObjectImageStatus(const CObjectID& id) const = 0;
    virtual CObjectID ObjectPrimaryImage(const CObjectID& id) const = 0;
    virtual CObjectIDList AllObjectsSorted() const = 0;
    // The folder cell's text and image (-1 none).
    virtual std::pair<QString, int> FolderCell(const CObjectID& id) const = 0;
    // The folder whose name that cell shows: the home folder, or a folder's parent; empty when none.
    virtual CObjectID ShownFolder(const CObjectID& id) const = 0;
    virtual CObjectID CreateObject(const QString& name) = 0;
    // Delete's question (0: none, only the rows go) and the document work for the ids.
    virtual UINT DeleteQuestion() const = 0;
    virtual void DeleteObjects(const CObjectIDList& ids) = 0;
    virtual void FireSelect(const CObjectID& id) = 0;
    // Events of the kind; true when the event was the kind's.
    virtual bool OnKindEvent(Event* event) = 0;
    // Cells a kind's page fills itself (label, sort/family); after the common ones.
    virtual void FillKindCells(int, const CObjectID&) {}
    // A cell a kind's page writes itself; true when it did.
    virtual bool WriteKindCell(int, int, const CObjectID&) { return false; }
    // Called first by every reload, in the list mode it reloads for.
    virtual void BeforeReload() {}
    virtual void FireMultipleBegin() = 0;
    virtual void FireMultipleEnd() = 0;
    // Delete along with image(s) and the duplicates.
    virtual CObjectIDList ObjectImages(const CObjectID& id) const = 0;
    virtual UINT DeleteWithImagesQuestion() const = 0;
    virtual void DeleteObject(const CObjectID& id) = 0;
    virtual CObjectID DuplicateObject(const CObjectID& id) = 0;
    virtual void MatchToObject(const CObjectID& match, const CObjectID& id) = 0;
    // A scanned details code for a selected object; false where the kind has no such operation.
    virtual bool SetDetailFromCode(const CObjectID&, const QString&) { return false; }
    virtual void SetObjectHeight(const CObjectID&, const QString&) {}
    // Double entry on the subjects page: whether a details cell shows its stored value, and the
    // check of a typed value in place of its write (true when the kind's page took it).
    virtual bool ShowsDetailValue(const CObjectID&, const CObjectID&) const { return true; }
    virtual bool VerifyDetail(int, int, const CObjectID&, const CObjectID&, const VARIANT&) { return false; }
    // Before the page empties itself for a job that closes.
    virtual void OnFileClosing() {}

    // Adds a row for the id before the new-entry row; returns it.
    int AddRow(const CObjectID& id);
    void RemoveRowOf(const CObjectID& id);
    void FillRow(int row, const CObjectID& id);
    void FillDetailsAndKey(int row, const CObjectID& id);
    void FillNameCell(int row, const CObjectID& id);
    void FillFolderCell(int row, const CObjectID& id);
    void FillImageCell(int row, const CObjectID& id);
    // What a changed object's row shows anew; the subjects' page adds its label.
    virtual void FillChangedRow(int row, const CObjectID& id);
    // The events every kind's page answers alike, named by the kind's own event classes: an object
    // added, changed or removed, the kind's fields changed, a burst of changes begun and ended.
    // True when the event was one of them.
    template <class Added, class Changed, class Removed, class FieldsChanged, class Begin, class End>
    bool OnObjectEvent(Event* event);
    // The events of an object's folders: its home changed, a folder gained or left.
    template <class HomeChanged, class FolderAdded, class FolderRemoved> bool OnFoldersEvent(Event* event);
    // A burst of changes: the grid draws nothing until its end fills and sorts every row once.
    void OnChangesBegin();
    void OnChangesEnd();
    // Marks the selected objects for retouching, or clears the mark, each by its own state.
    void ToggleRetouching();
    CObjectID MatchedObject(const CObjectID& match) const;
    // The id a row holds, also the new-entry row's while its typed text is written.
    CObjectID StoredRowId(int row) const;
    void RefreshImageCellOf(const CObjectID& id);
    void FillOrderCells(int row, const CObjectID& id);
    void FillAllRows(const std::function<void(int, const CObjectID&)>& fill);
    void Renumber(int from);
    // A row an event appended gets its number at once (no renumbering follows an event's row);
    // the number column widens when the number needs it.
    void NumberAddedRow(int row);
    void InvalidateRowCache() { m_rowCacheValid = false; }
    bool PassesFilter(int row);
    void SetListMode(ListMode mode) { m_listMode = mode; }
    void SetCurrentFolder(const CObjectID& folder) { m_folderKey = folder; }
    void SetSingleKey(const CObjectID& key) { m_singleKey = key; }
    CTypedObjectID Typed(const CObjectID& id) const { return CTypedObjectID(m_kind, id); }
    bool OwnChange() const { return m_ownChange; }
    CDetailsDataView* View() const { return m_view; }

    // Sets and clears the own-change flag around document work, also when it throws.
    class OwnChangeScope {
    public:
        explicit OwnChangeScope(CDetailsDataPage* page) : m_page(page) { m_page->m_ownChange = true; }
        ~OwnChangeScope() { m_page->m_ownChange = false; }

    private:
        CDetailsDataPage* m_page;
    };

private:
    void SetupGrid();
    void ClearPage();
    void SetupColumn(int col, int type, const QString& header);
    void PlaceField(const CDetailsField& field, int* next);
    void SwapColumns(int a, int b);
    void OnEndLabelEdit(GridNotify& notify);
    void OnBeginDrag(GridNotify& notify);
    void OnSelectionChanged();
    void OnSorted();
    void ApplyFilterStep(int row);
    void TakeOutSelectedRows();
    // After a failed delete: the rows of the objects already dealt with leave the grid.
    void TakeOutRowsOf(const CObjectIDList& ids);
    void OnBeginLabelEdit(GridNotify& notify);
    void OnScannedCode(Event* event);
    // A folder's new name reaches the folder cells that show it, and no other cell.
    void OnFolderRenamed(const CObjectID& folder);
    bool OnOrderEvent(Event* event);

    CDetailsDataView* m_view;
    DocumentPtr m_document;
    int m_kind;
    CTableCtl* m_grid = nullptr;
    // Owned by the grid.
    Clipboard* m_clipboard = nullptr;
    std::vector<QPixmap> m_images;
    CDetailsFields m_fields;
    CObjectID m_folderKey;
    CObjectID m_singleKey;
    CObjectID m_customer;
    bool m_ownChange = false;
    bool m_dragging = false;
    std::set<int> m_deferredRemovals;
    ListMode m_listMode = None;
    QMap<QString, int> m_columns;
    QHash<CObjectID, int> m_rowCache;
    bool m_rowCacheValid = false;
    int m_pending = 0;
    // The object whose image is being unmatched, and whether a move of matches is under way.
    CObjectID m_unmatching;
    bool m_matchMoving = false;
    QString m_filter;
    int m_filterGeneration = 0;
    // Columns of details fields by column: field type.
    QMap<int, int> m_fieldTypes;
};

template <class Added, class Changed, class Removed, class FieldsChanged, class Begin, class End>
bool CDetailsDataPage::OnObjectEvent(Event* event)
{
    if (auto* e = dynamic_cast<Added*>(event)) {
        if (!OwnChange() && BelongsToList(e->GetID()) && FindRow(e->GetID()) < 0)
            NumberAddedRow(AddRow(e->GetID()));
        return true;
    }
    if (auto* e = dynamic_cast<Changed*>(event)) {
        const int row = FindRow(e->GetID());
        if (row >= 0)
            FillChangedRow(row, e->GetID());
        return true;
    }
    if (auto* e = dynamic_cast<Removed*>(event)) {
        if (!OwnChange())
            RemoveRowOf(e->GetID());
        return true;
    }
    if (dynamic_cast<FieldsChanged*>(event)) {
        BuildColumns();
        Reload();
        return true;
    }
    if (dynamic_cast<Begin*>(event)) {
        OnChangesBegin();
        return true;
    }
    if (dynamic_cast<End*>(event)) {
        OnChangesEnd();
        return true;
    }
    return false;
}

template <class HomeChanged, class FolderAdded, class FolderRemoved>
bool CDetailsDataPage::OnFoldersEvent(Event* event)
{
    if (auto* e = dynamic_cast<HomeChanged*>(event)) {
        const int row = FindRow(e->GetFirst());
        if (row >= 0)
            FillFolderCell(row, e->GetFirst());
        return true;
    }
    if (auto* e = dynamic_cast<FolderAdded*>(event)) {
        if (!OwnChange() && GetListMode() == InFolder && e->GetSecond() == GetCurrentFolder() && FindRow(e->GetFirst()) < 0)
            NumberAddedRow(AddRow(e->GetFirst()));
        return true;
    }
    if (auto* e = dynamic_cast<FolderRemoved*>(event)) {
        if (GetListMode() == InFolder && e->GetSecond() == GetCurrentFolder())
            RemoveRowOf(e->GetFirst());
        return true;
    }
    return false;
}
