// The details data pages' commands on their rows: delete, duplicate, orders, keys, retouching,
// objects for unmatched images, field case, populate and export.
#include "views/details/detailsdatapage.h"

#include "document/matchevents.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/matchevents.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "core/filenameparts.h"
#include "document/documenthelpers.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdragdata.h"
#include "views/details/detailsorderentry.h"
#include "views/details/otherdetailsview.h"
#include "views/details/graphicfieldedit.h"
#include "core/randomkey.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/details/detailschangecasedlg.h"
#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/detailsexport.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/files/fileexportopendlg.h"
#include "platform/ui/userinterface.h"
#include <QFileInfo>
#include "views/details/detailspopulatedlg.h"
#include "views/import/detailsfromimagesmanager.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/match/matchoptions.h"
#include "views/match/matchviewevents.h"
#include "model/preorderitem.h"
#include "document/orderevents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Takes the selected rows out of the grid alone; the document is not touched. Delete and
// DeleteWithImages call it last, after the document work has gone through.
void CDetailsDataPage::TakeOutSelectedRows()
{
    // SetRedraw hands back the earlier state, and that state is restored at the end instead of
    // plain true, so a caller that already holds the grid's drawing keeps holding it.
    const bool redraw = m_grid->SetRedraw(false);
    const std::set<int> rows = m_grid->GetSelectedRows();
    // Rows go from the bottom up, because deleting one shifts those below it. With rows 3 and 5
    // selected, 5 goes first and 3 still names the same row; the other way round, the old row 5
    // would by then be row 4.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // A row without an id stands for no object, as the new-entry row does, and stays even when
        // selected.
        if (!RowId(*it).IsEmpty())
            m_grid->DeleteRow(*it);
    }
    m_grid->SelectAll(false);
    Renumber(1);
    // The cache maps ids to row numbers, which the deletions have shifted; left valid, FindRow
    // could answer with another object's row.
    InvalidateRowCache();
    m_grid->SetRedraw(redraw);
    m_grid->viewport()->update();
}

// Works in two stages: the document gives up the objects first, then the selected rows leave the
// grid. In list mode None, or with no object selected, nothing happens.
void CDetailsDataPage::Delete()
{
    const CObjectIDList ids = SelectedIds();
    if (ids.isEmpty() || m_listMode == None)
        return;
    // A question of 0 skips both the message and the document work, so just the rows go and the
    // objects stay in the job. Any answer but Yes leaves both untouched.
    if (const UINT question = DeleteQuestion()) {
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CObjectIDList done;
        try {
            // While the flag is set, OnObjectEvent leaves the rows of removed objects alone, so
            // this method takes them out itself. The scope ends with the try block, also on a
            // throw, so the flag is already clear when either clean-up of rows runs.
            OwnChangeScope own(this);
            for (const CObjectID& id : ids) {
                // One object per call, so that done names exactly those that went before a
                // failure. If the third of five throws, the first two lose their rows and the
                // other three keep theirs.
                DeleteObjects(CObjectIDList{id});
                done.append(id);
            }
        } catch (...) {
            // The events of what went were not followed: those rows leave the grid here.
            TakeOutRowsOf(done);
            // The grid is in step again by now, and the caller still learns of the failure.
            throw;
        }
    }
    TakeOutSelectedRows();
}

// Unlike TakeOutSelectedRows, this goes by object and not by selection, since after a failure part
// of the selection still exists in the job.
void CDetailsDataPage::TakeOutRowsOf(const CObjectIDList& ids)
{
    // All rows are looked up before the first is deleted, so the numbers belong to one state of
    // the grid. The set also orders them for the deletion from the bottom up.
    std::set<int> rows;
    for (const CObjectID& id : ids) {
        const int row = FindRow(id);
        if (row >= 0)
            rows.insert(row);
    }
    if (rows.empty())
        return;
    const bool redraw = m_grid->SetRedraw(false);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_grid->DeleteRow(*it);
    // Rows above the topmost deleted one keep their numbers. When rows 4 and 7 go, the numbering
    // is redone from 4 on.
    Renumber(*rows.begin());
    InvalidateRowCache();
    m_grid->SetRedraw(redraw);
    m_grid->viewport()->update();
}

// Follows the pattern of Delete, but always asks, works in every list mode and removes the images
// before their object. If it fails among an object's images, that object is not in done and keeps
// its row.
void CDetailsDataPage::DeleteWithImages()
{
    const CObjectIDList ids = SelectedIds();
    if (ids.isEmpty())
        return;
    if (AfxMessageBox(DeleteWithImagesQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CObjectIDList done;
    try {
        OwnChangeScope own(this);
        for (const CObjectID& id : ids) {
            // ObjectImages returns a list of its own, so unmatching and deleting inside the loop
            // does not disturb the iteration. It has to be asked before DeleteObject, while the
            // object still has its images.
            for (const CObjectID& image : ObjectImages(id)) {
                const CObjectID match = m_document->GetMatchTableKey(image);
                if (!match.IsEmpty()) {
                    m_document->UnmatchImage(match);
                    m_document->DeleteImageIfUnmatched(match);
                }
                // The image may be gone by now, through the step above or through an earlier
                // selected object that had it too.
                if (m_document->ImageExists(image))
                    m_document->DeleteImage(image);
            }
            DeleteObject(id);
            done.append(id);
        }
    } catch (...) {
        TakeOutRowsOf(done);
        throw;
    }
    TakeOutSelectedRows();
}

// Leaves the own-change flag clear on purpose of the rows: the added event of each copy then gives
// it a row through OnObjectEvent, provided it belongs to the current list. The finish step relies
// on those rows.
void CDetailsDataPage::Duplicate(bool withImages)
{
    const CObjectIDList ids = SelectedIds();
    if (ids.isEmpty())
        return;
    CWaitCursor wait;
    const bool redraw = m_grid->SetRedraw(false);
    CObjectIDList made;
    // The copies made before a failure are selected and shown all the same.
    auto finish = [&] {
        m_grid->SelectAll(false);
        for (const CObjectID& copy : made) {
            // A copy that does not belong to the listed objects has no row; it is made all the
            // same but cannot be selected.
            const int row = FindRow(copy);
            if (row >= 0)
                m_grid->SelectRow(row, true);
        }
        m_grid->SortByCurrentKeys();
        m_grid->SetRedraw(redraw);
        m_grid->viewport()->update();
    };
    try {
        for (const CObjectID& id : ids) {
            const CObjectID copy = DuplicateObject(id);
            made.append(copy);
            if (!withImages)
                continue;
            // The primary image is asked for only when the status has its lowest bit set.
            // Otherwise primary stays empty, no image id equals it, and no copied image is marked
            // primary.
            const CObjectID primary = (ObjectImageStatus(id).second & 1) ? ObjectPrimaryImage(id) : CObjectID();
            for (const CObjectID& image : ObjectImages(id)) {
                const CObjectID duplicate = m_document->DuplicateImage(image);
                // An image that could not be copied is passed over, and the object's copy goes on
                // with its other images.
                if (duplicate.IsEmpty())
                    continue;
                const CObjectID match = m_document->GetMatchTableKey(duplicate);
                if (!match.IsEmpty()) {
                    // The copied image's entry is released from whatever it points at before it is
                    // matched to the copied object; the primary mark is set last, on the new
                    // match.
                    m_document->UnmatchImage(match);
                    MatchToObject(match, copy);
                    if (image == primary)
                        m_document->SetMatchPrimary(match, true);
                }
                // Poses are carried over one by one, also when the copied image has no match
                // entry.
                for (const QString& pose : m_document->GetImagePose(image))
                    m_document->SetImagePose(duplicate, pose);
            }
            // The row was filled when the copy was added, before it had images, so its image cell
            // is filled again now.
            RefreshImageCellOf(copy);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void CDetailsDataPage::AddOrder()
{
    // The entry dialog is an installed function. Without one, or without an open job, the command
    // does nothing.
    const DetailsOrderEntryDialog& dialog = GetDetailsOrderEntryDialog();
    if (!dialog || !m_document || !m_document->IsOpen())
        return;
    const CObjectIDList ids = SelectedIds();
    DetailsOrderEntry entry;
    if (!dialog(*m_document, this, entry))
        return;
    CObjectID customer = m_customer;
    bool typed = false;
    // A single filled-in customer field is enough to count as a typed customer; with all fields
    // empty the page's current customer, possibly none, is used.
    for (int field = 0; field < CCustomer::FieldCount; ++field)
        typed = typed || !entry.customer[field].isEmpty();
    if (typed) {
        CCustomer record = entry.customer;
        // The record gets a fresh random key, replacing anything entered in that field.
        // AddCustomer then returns the id the orders are entered under, so one new customer serves
        // all selected objects.
        record.CustomerKey = MakeRandomKey();
        customer = m_document->AddCustomer(record);
    }
    // The two parts are joined without a separator: "12" and "5" become the code "125".
    const QString code = entry.code + entry.code2;
    for (const CObjectID& id : ids) {
        m_document->EnterPreOrder(Typed(id), code, customer, CObjectID());
        const int row = FindRow(id);
        if (row >= 0)
            FillOrderCells(row, id);
    }
}

void CDetailsDataPage::RemoveOrders()
{
    for (const CObjectID& id : SelectedIds()) {
        m_document->DeletePreOrder(Typed(id), CObjectID());
        const int row = FindRow(id);
        if (row >= 0)
            FillOrderCells(row, id);
    }
}

// Two passes: every selected object is marked first, then the order cells are filled from what the
// document holds.
void CDetailsDataPage::MarkPaid(bool paid)
{
    const CObjectIDList ids = SelectedIds();
    for (const CObjectID& id : ids)
        m_document->SetPreOrderPaid(Typed(id), paid, CObjectID());
    for (const CObjectID& id : ids) {
        const int row = FindRow(id);
        if (row >= 0)
            FillOrderCells(row, id);
    }
}

// Gives up when the layout has no comment column (ColumnOf answers -1) or the focus is not on a
// data row; these start at 1. The focus has to move to the comment cell first, because
// EditFocusCell takes no position.
void CDetailsDataPage::EnterComment()
{
    const int comment = ColumnOf(QStringLiteral("\tcomment"));
    const int row = m_grid->GetFocusCell().row;
    // The first data row takes a comment as every other row does.
    if (comment < 0 || row < 1)
        return;
    m_grid->SetFocusRow(row);
    m_grid->SetFocusCell(row, comment);
    m_grid->EditFocusCell();
}

void CDetailsDataPage::EditColumns()
{
    DetailsDataColumnsDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // One layout serves the three pages: each builds its columns again.
    for (CDetailsDataView::CPage* page : m_view ? m_view->Pages() : std::vector<CDetailsDataView::CPage*>{this}) {
        // Pages that are not data pages have no columns to build and are skipped. Without a view,
        // this page alone is rebuilt.
        if (auto* dataPage = dynamic_cast<CDetailsDataPage*>(page)) {
            // The columns come first, since the reload fills cells by column position.
            dataPage->BuildColumns();
            dataPage->Reload();
        }
    }
}

// Only columns of graphics fields are handled here. The lookup answers -1 for a column that holds
// no details field, so built-in columns fall through to the normal editor.
void CDetailsDataPage::OnBeginLabelEdit(GridNotify& notify)
{
    if (m_fieldTypes.value(notify.iColumn, -1) != DFT_GRAPHIC)
        return;
    try {
        EditGraphicCell(notify.iRow, notify.iColumn);
    } catch (const std::exception& e) {
        // A failed edit must not leave the cell marked as changed, or it would look like text
        // still waiting to be written.
        m_grid->SetModified(false, notify.iRow, notify.iColumn);
        ReportStdException(e);
    }
}

void CDetailsDataPage::EditGraphicCell(int row, int col)
{
    if (!m_document || !m_document->IsOpen() || m_fieldTypes.value(col, -1) != DFT_GRAPHIC)
        return;
    // A graphics cell holds two things: its item value is the id of the graphic, its text the
    // display name. An empty value becomes an empty id, meaning no graphic is set.
    const Variant value = m_grid->GetItemValue(row, col);
    const CObjectID current(value.vt == VT_EMPTY ? QString() : VariantToText(value));
    const GraphicFieldChoice choice = EditGraphicField(*m_document, current, this);
    if (choice.edit == GraphicFieldChoice::Unchanged)
        return;
    const bool chosen = choice.edit == GraphicFieldChoice::Chosen;
    // Value, text and modified mark are set before WriteCell, which is told only the position and
    // so has to find the new content in the grid.
    m_grid->SetItemValue(row, col, chosen ? Variant(choice.graphic.Text()) : Variant());
    m_grid->SetItemText(row, col, chosen ? GraphicDisplayName(choice.path) : QString());
    m_grid->SetModified(true, row, col);
    WriteCell(row, col);
    // The graphic let go of leaves the job once the cell no longer names it.
    if (!chosen)
        m_document->RemoveGraphic(current);
    m_grid->SetModified(false, row, col);
    m_grid->viewport()->update();
}

// Works on every object of the kind, whatever is selected or listed. Keys already present are
// kept; an object gets a random key only when its key is empty.
void CDetailsDataPage::UniqueKeys()
{
    CWaitCursor wait;
    const CObjectIDList ids = AllObjectsSorted();
    FireMultipleBegin();
    // The pages that got the begin hold their grids until the end: send it also when a write fails.
    try {
        for (const CObjectID& id : ids) {
            if (ObjectKey(id).isEmpty())
                SetObjectKey(id, MakeRandomKey());
        }
    } catch (...) {
        FireMultipleEnd();
        throw;
    }
    FireMultipleEnd();
}

// With several objects selected, the key of the topmost one is copied, as SelectedIds answers in
// row order.
void CDetailsDataPage::CopyKey()
{
    const CObjectIDList ids = SelectedIds();
    if (ids.isEmpty())
        return;
    auto* mime = new QMimeData;
    // The key is stored as bytes in the ANSI code page under the plain text type. The clipboard
    // takes ownership of the mime object, so it is not deleted here.
    mime->setData(QStringLiteral("text/plain"), QStringToAnsi(ObjectKey(ids.first())));
    QApplication::clipboard()->setMimeData(mime);
}

// The object of this page's kind that a match entry points at; empty when it points at none.
CObjectID CDetailsDataPage::MatchedObject(const CObjectID& match) const
{
    if (match.IsEmpty() || !m_document)
        return CObjectID();
    try {
        // Each kind is tested before its object is fetched, so an entry matched to a family gives
        // the subjects page an empty id and not a family's.
        switch (m_kind) {
        case OT_SUBJECT:
            return m_document->IsMatchedToSubject(match) ? m_document->GetMatchSubject(match) : CObjectID();
        case OT_FAMILY:
            return m_document->IsMatchedToFamily(match) ? m_document->GetMatchFamily(match) : CObjectID();
        case OT_FOLDER:
            return m_document->IsMatchedToFolder(match) ? m_document->GetMatchFolder(match) : CObjectID();
        default:
            return CObjectID();
        }
    } catch (const std::exception&) {
        // The entry is gone already: nothing of this page is matched to it.
        return CObjectID();
    }
}

// Accepts an empty id and does nothing, so the answer of MatchedObject can be passed straight in.
void CDetailsDataPage::RefreshImageCellOf(const CObjectID& id)
{
    if (id.IsEmpty())
        return;
    const int row = FindRow(id);
    if (row >= 0)
        FillImageCell(row, id);
}

void CDetailsDataPage::ToggleRetouching()
{
    for (const CObjectID& id : SelectedIds()) {
        const CTypedObjectID object = Typed(id);
        // Each object's mark is flipped by itself: with one marked and one unmarked object
        // selected, the first is cleared and the second marked, not both set alike.
        m_document->SetRetouchPending(object, !m_document->IsRetouchPending(object), 0);
        const int row = FindRow(id);
        if (row >= 0)
            FillImageCell(row, id);
    }
}

// A kind other than subject or family is taken as folder, here and in the other command lookups.
UINT CDetailsDataPage::CreateForUnmatchedCommand() const
{
    return m_kind == OT_SUBJECT  ? DetailsCmd::SubjectsForUnmatched
           : m_kind == OT_FAMILY ? DetailsCmd::FamiliesForUnmatched
                                 : DetailsCmd::FoldersForUnmatched;
}

void CDetailsDataPage::CreateForUnmatched()
{
    if (!m_document || !m_document->IsOpen())
        return;
    CDetailsFromImagesSetupDlg setup(m_document, m_kind, m_grid);
    if (setup.exec() != QDialog::Accepted)
        return;
    // The manager is handed every image of the job, not just the unmatched ones; the list is taken
    // before any object is created.
    const CObjectIDList images = m_document->GetAllImages();
    // The page's current folder, in every list mode (empty when none was chosen).
    const CObjectID folder = m_folderKey;
    DetailsFromImagesManager manager(m_document, m_grid);
    try {
        if (m_kind == OT_SUBJECT)
            manager.CreateItemsFromImages(folder, images);
        else if (m_kind == OT_FAMILY)
            manager.CreateFamiliesFromImages(folder, images);
        else
            manager.CreateFoldersFromImages(folder, images);
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
    // Runs after a reported failure too, so that objects created before it appear in the list.
    Reload();
}

UINT CDetailsDataPage::ChangeCaseCommand() const
{
    return m_kind == OT_SUBJECT  ? DetailsCmd::SubjectsChangeCase
           : m_kind == OT_FAMILY ? DetailsCmd::FamiliesChangeCase
                                 : DetailsCmd::FoldersChangeCase;
}

// Translates the grid's sort columns, position for position, into the document's sort keys. Sorted
// by folder descending and then by a details field, key 0 becomes Folder with ascending false and
// key 1 the field's name.
void CDetailsDataPage::FillPageSort(CObjectsSort& sort) const
{
    const GridSortKeys& keys = m_grid->GetSortKeys();
    for (size_t i = 0; i < keys.size() && i < size_t(CObjectsSort::KeyCount); ++i) {
        // The map goes from column key to grid column, so this is a search by value; it gives an
        // empty string for a column without a key. Built-in keys start with a tab, any other key
        // is a field id.
        const QString column = m_columns.key(keys[i].column);
        CObjectsSort::Key& key = sort.keys[i];
        if (column == QStringLiteral("\tfolder")) {
            key.type = CObjectsSort::Folder;
        } else if (column == QStringLiteral("\timage")) {
            key.type = CObjectsSort::Subject;
            key.field = QStringLiteral("{image:tag}");
        } else if (column == QStringLiteral("\tlabel")) {
            key.type = CObjectsSort::Subject;
            key.field = QStringLiteral("{label}");
        } else if (!column.isEmpty() && !column.startsWith(QLatin1Char('\t'))) {
            const int index = m_fields.IndexOf(CObjectID(column));
            key.type = CObjectsSort::Subject;
            // The sort wants the field's name, not its id; an id no longer among the fields gives
            // an empty name.
            key.field = index >= 0 ? m_fields.GetAt(index).name : QString();
        } else {
            // Other built-in columns have no counterpart here. Their key keeps its defaults, and
            // later keys stay at their own positions instead of moving up.
            continue;
        }
        key.ascending = keys[i].ascending;
    }
}

// The selection wins when both flags are set, and with neither flag all objects of the kind are
// taken. The document is used unchecked, so callers make sure first that a job is open.
CObjectIDList CDetailsDataPage::ObjectsInScope(bool selectedOnly, bool folderOnly, const CObjectID& folder) const
{
    CObjectIDList ids;
    if (selectedOnly)
        ids = SelectedIds();
    else if (folderOnly)
        ids = m_kind == OT_SUBJECT  ? m_document->GetFolderSubjects(folder)
              : m_kind == OT_FAMILY ? m_document->GetFamiliesInFolder(folder)
                                    : m_document->GetChildFolders(folder);
    else
        ids = m_kind == OT_SUBJECT ? m_document->GetSubjects() : m_kind == OT_FAMILY ? m_document->GetFamilies() : m_document->GetFolders();
    // Passing through a set drops duplicates and the order the ids came in, also the row order of
    // a selection; the sort below alone decides the order.
    const ObjectIDSet set(ids.begin(), ids.end());
    if (m_kind == OT_SUBJECT) {
        CItemsSort sort;
        FillPageSort(sort);
        return m_document->SortItems(set, sort, nullptr);
    }
    if (m_kind == OT_FAMILY) {
        CFamiliesSort sort;
        FillPageSort(sort);
        return m_document->SortFamilies(set, sort, nullptr);
    }
    // Folders are sorted by the document without keys, so the grid's sort columns do not count for
    // them.
    return m_document->SortFolders(set);
}

void CDetailsDataPage::ChangeCase()
{
    if (!m_document || !m_document->IsOpen())
        return;
    CDetailsChangeCaseDlg dialog(m_document, m_kind, m_folderKey, m_grid);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CWaitCursor wait;
    // The options are read after the dialog is accepted, to get the choices just made. The folder
    // comes from the dialog as well and may differ from the page's current one.
    const ChangeCaseOptions options = GetChangeCaseOptions(m_kind);
    const CObjectIDList ids = ObjectsInScope(options.selectedOnly, options.folderOnly, dialog.FolderId());
    try {
        if (m_kind == OT_SUBJECT)
            ChangeItemFieldsCase(*m_document, ids);
        else if (m_kind == OT_FAMILY)
            ChangeFamilyFieldsCase(*m_document, ids);
        else
            ChangeFolderFieldsCase(*m_document, ids);
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
}

UINT CDetailsDataPage::PopulateCommand() const
{
    return m_kind == OT_SUBJECT  ? DetailsCmd::SubjectsPopulate
           : m_kind == OT_FAMILY ? DetailsCmd::FamiliesPopulate
                                 : DetailsCmd::FoldersPopulate;
}

void CDetailsDataPage::Populate()
{
    if (!m_document || !m_document->IsOpen())
        return;
    CDetailsPopulateDlg dialog(m_document, m_kind, m_folderKey, m_grid);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CWaitCursor wait;
    const PopulateFieldOptions options = GetPopulateFieldOptions(m_kind);
    // The ids are handed over in sorted order, so the populate operation receives the objects as
    // the page's sort columns arrange them.
    const CObjectIDList ids = ObjectsInScope(options.selectedOnly, options.folderOnly, dialog.FolderId());
    // A random value that cannot be made unique ends the run with a message.
    try {
        if (m_kind == OT_SUBJECT)
            PopulateItemFields(*m_document, ids);
        else if (m_kind == OT_FAMILY)
            PopulateFamilyFields(*m_document, ids);
        else
            PopulateFolderFields(*m_document, ids);
    } catch (const std::exception& e) {
        ReportStdException(e);
    }
}

UINT CDetailsDataPage::ExportCommand() const
{
    return m_kind == OT_SUBJECT  ? DetailsCmd::SubjectsExport
           : m_kind == OT_FAMILY ? DetailsCmd::FamiliesExport
                                 : DetailsCmd::FoldersExport;
}

namespace {

// The export's Save dialog, whose Setup opens the kind's export setup.
class CDetailsExportOpenDlg : public CFileExportOpenDlg {
public:
    CDetailsExportOpenDlg(const DocumentPtr& document, int kind, const QString& folder, QWidget* parent)
        : CFileExportOpenDlg(LoadString(658), folder, parent), m_document(document), m_kind(kind)
    {
    }

protected:
    // The result of the setup dialog is not passed on; Export reads the kind's options again once
    // this dialog closes.
    void OnSetup() override
    {
        CDetailsExportSetupDlg setup(m_document, m_kind, this);
        setup.exec();
    }

private:
    DocumentPtr m_document;
    int m_kind;
};

// Registers the title under the number that the dialog's constructor loads, before the program's
// first export can ask for it.
const StringTableRegistration kExportStrings{
    {658, "Text file to export details"},
};

} // namespace

void CDetailsDataPage::Export()
{
    if (!m_document || !m_document->IsOpen())
        return;
    // This first read just supplies the folder the dialog opens in.
    DetailsExportOptions options = GetDetailsExportOptions(m_kind);
    CDetailsExportOpenDlg dialog(m_document, m_kind, options.path, m_grid ? m_grid->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.ChosenPath();
    if (path.isEmpty())
        return;
    // The setup may have changed the options meanwhile.
    options = GetDetailsExportOptions(m_kind);
    // Just the folder is remembered, with a closing slash: for "/jobs/out/list.txt" it is
    // "/jobs/out/". A cancelled dialog never gets here, so the earlier folder stays.
    options.path = QFileInfo(path).absolutePath() + QLatin1Char('/');
    SetDetailsExportOptions(m_kind, options);
    CWaitCursor wait;
    // The main window stays disabled for as long as this lock lives, which is until the method
    // returns.
    const std::unique_ptr<WindowLock> lock = GetUserInterface().DisableMainWindow();
    bool written = false;
    if (m_kind == OT_SUBJECT) {
        // The export has an order of its own, independent of the grid's sort columns: by subject
        // first, then by folder where subjects compare equal.
        CItemsSort sort;
        sort.keys[0].type = CObjectsSort::Subject;
        sort.keys[0].ascending = true;
        sort.keys[1].type = CObjectsSort::Folder;
        sort.keys[1].ascending = true;
        const CObjectIDList all = m_document->GetSubjects();
        written = ExportItems(*m_document, path, m_document->SortItems(ObjectIDSet(all.begin(), all.end()), sort, nullptr));
    } else if (m_kind == OT_FAMILY) {
        const CObjectIDList all = m_document->GetFamilies();
        written = ExportFamilies(*m_document, path,
                                 m_document->SortFamilies(ObjectIDSet(all.begin(), all.end()), CFamiliesSort(), nullptr));
    } else {
        const CObjectIDList all = m_document->GetFolders();
        written = ExportFolders(*m_document, path, m_document->SortFolders(ObjectIDSet(all.begin(), all.end())));
    }
    // A file that cannot be written is said so rather than passed over in silence.
    if (!written)
        AfxMessageBox(QStringLiteral("The file %1 cannot be written.").arg(path), MB_ICONEXCLAMATION);
}
