// CPackObjectSelectItemsPage: the subjects grid of the pack object selection, kept up to date from
// the document's events (deferred while the page is away or a batch is open) and driven by scans.
#include "views/packs/packobjectselectitems.h"

#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/packageproducts.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/images/imagesviewevents.h"
#include "views/match/matchviewevents.h"
#include "views/packs/packobjectevents.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

constexpr UINT kSelectAllCommand = 57642;
// Column 0 is the fixed column. The display names go in this one, which also takes the spare width
// and is the sort key.
constexpr int kNameColumn = 1;
// Every image type, as the image look-ups take it.
constexpr int kAllImageTypes = -2;

} // namespace

CPackObjectSelectItemsPage::CPackObjectSelectItemsPage(const DocumentPtr& document) : CPage(document)
{
    setObjectName(QStringLiteral("CPackObjectSelectItemsPage"));
}

CPackObjectSelectItemsPage::~CPackObjectSelectItemsPage() = default;

bool CPackObjectSelectItemsPage::Create(CPackObjectSelectView* view, int id)
{
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("subjects"));
    m_grid->setProperty("controlId", int(IDC_GRID));
    m_grid->setFont(m_font);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(false);
    m_grid->SetHeaderSort(false);
    m_grid->SetColumnCount(2);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(7.5, GetDialogBaseUnits()));
    m_grid->SetStretchColumn(kNameColumn);
    connect(m_grid, &CGridCtrl::RowSelectionChanged, this, [this](GridNotify& n) { OnSelectionChanged(n.iRow); });
    connect(m_grid, &CGridCtrl::DblClickNotify, this, [this](GridNotify& n) {
        ItemDblClickEvent event(RowSubject(n.iRow));
        Raise(event);
    });
    // OnRowDeleted reads the row's data to find its number, so it has to run while the row is
    // still in the grid.
    connect(m_grid, &CGridCtrl::RowDeleting, this, [this](GridNotify& n) { OnRowDeleted(n.iRow); });
    return CPage::Create(view, id);
}

void CPackObjectSelectItemsPage::resizeEvent(QResizeEvent* event)
{
    CPage::resizeEvent(event);
    if (m_grid)
        m_grid->setGeometry(0, 0, width(), height());
}

// Goes from row to row number to subject. A fixed row, a row out of range, row data that is not a
// VT_I4 and an unknown number all give an empty id, so callers need no range check. With one fixed
// row and a row count of 4, rows 1 to 3 are looked up while -1, 0 and 4 come back empty.
CObjectID CPackObjectSelectItemsPage::RowSubject(int row) const
{
    if (!m_grid || row < m_grid->GetFixedRowCount() || row >= m_grid->GetRowCount())
        return CObjectID();
    const Variant rowData = m_grid->GetRowData(row);
    if (rowData.vt != VT_I4)
        return CObjectID();
    auto it = m_rowSubjects.find(rowData.lVal);
    return it == m_rowSubjects.end() ? CObjectID() : it->second;
}

// Drops only the entry in m_rowSubjects. Positions in m_index are left as they are, so deleting
// single rows has to be followed by RebuildIndex, as Refresh does through UpdateRows.
void CPackObjectSelectItemsPage::OnRowDeleted(int row)
{
    const Variant rowData = m_grid->GetRowData(row);
    if (rowData.vt == VT_I4)
        m_rowSubjects.erase(rowData.lVal);
}

// Numbers count up from 1 and are not reused, so a row keeps its identity when sorting moves it.
// The row has no text yet, and its position in m_index holds only until the next sort or deletion;
// UpdateRows settles both.
void CPackObjectSelectItemsPage::AddRow(const CObjectID& subject)
{
    const LONG id = m_nextRowId++;
    m_rowSubjects[id] = subject;
    const int row = m_grid->InsertRow(QString());
    m_grid->SetRowData(row, Variant(id));
    m_index[subject] = row;
}

// Sorting and deleting shift rows, which makes the stored positions stale. Rows flagged as removed
// have an empty subject and stay out of the index.
void CPackObjectSelectItemsPage::RebuildIndex()
{
    m_index.clear();
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const CObjectID subject = RowSubject(row);
        if (!subject.IsEmpty())
            m_index[subject] = row;
    }
}

void CPackObjectSelectItemsPage::Redrawn()
{
    ++m_redraws;
    m_grid->update();
}

// The grid is emptied before the checks, so without an open document it ends up empty rather than
// showing old rows. The new rows are unnamed and unsorted until UpdateRows runs.
void CPackObjectSelectItemsPage::FillGrid()
{
    m_index.clear();
    m_grid->DeleteNonFixedRows();
    if (m_mode != AllSubjects || !m_document || !m_document->IsOpen())
        return;
    for (const CObjectID& subject : m_document->GetSubjects())
        AddRow(subject);
}

// Reads each name again, since any of them may have changed. The index is rebuilt last because
// sorting moves rows: if rows 1 and 2 change places, m_index would otherwise send SelectSubject to
// the wrong one.
void CPackObjectSelectItemsPage::UpdateRows()
{
    for (int row = m_grid->GetFixedRowCount(); row < m_grid->GetRowCount(); ++row) {
        const CObjectID subject = RowSubject(row);
        m_grid->SetItemText(row, kNameColumn, subject.IsEmpty() ? QString() : m_document->GetSubjectDisplayName(subject));
    }
    m_grid->SortByColumn(kNameColumn, true);
    RebuildIndex();
}

void CPackObjectSelectItemsPage::Refresh()
{
    m_grid->SetRedraw(false);
    // Rows of subjects that went are dropped now.
    for (int row = m_grid->GetRowCount() - 1; row >= m_grid->GetFixedRowCount(); --row) {
        // Counting down keeps the rows still to be visited in place. With rows 2 and 3 flagged, 3
        // goes first and then 2; counting up, the old row 3 would slide into position 2 and be
        // skipped.
        if (RowSubject(row).IsEmpty())
            m_grid->DeleteRow(row);
    }
    UpdateRows();
    m_grid->SetRedraw(true, true);
    Redrawn();
    m_pending = false;
}

// Work that is put off sets m_pending, which is picked up by OnActivate or by the end of the
// batch. If the batch ends while the page is away, the flag stays set until activation.
void CPackObjectSelectItemsPage::RefreshOrDefer()
{
    if (IsActive() && !m_batch)
        Refresh();
    else
        m_pending = true;
}

// Leaves the page in NoList, where select-all is refused and added subjects are ignored, until a
// new or opened document sets AllSubjects again.
void CPackObjectSelectItemsPage::Reset()
{
    m_mode = NoList;
    m_grid->SetRedraw(false);
    m_index.clear();
    m_grid->DeleteNonFixedRows();
    m_grid->SetRedraw(true, true);
    m_pending = false;
    m_grid->setEnabled(false);
}

// Empties the row's subject instead of deleting the row, so the positions of the other rows in
// m_index stay right until Refresh deletes it. An unknown subject is ignored.
void CPackObjectSelectItemsPage::FlagRemoved(const CObjectID& subject)
{
    auto it = m_index.find(subject);
    if (it == m_index.end())
        return;
    const Variant rowData = m_grid->GetRowData(it->second);
    if (rowData.vt == VT_I4)
        m_rowSubjects[rowData.lVal] = CObjectID();
    m_index.erase(it);
}

// Relies on m_index matching the grid, so pending changes have to be refreshed first. A subject
// without a row leaves the focus where it is.
void CPackObjectSelectItemsPage::SelectSubject(const CObjectID& subject)
{
    auto it = m_index.find(subject);
    if (it == m_index.end())
        return;
    m_grid->SetFocusRow(it->second);
    m_grid->EnsureVisible(it->second, kNameColumn);
}

void CPackObjectSelectItemsPage::SelectAll()
{
    m_grid->SelectAll(true);
    PackObjectSelectionChangeEvent changed;
    Raise(changed);
}

bool CPackObjectSelectItemsPage::OnCmdMsg(UINT id)
{
    if (id != kSelectAllCommand || m_mode == NoList)
        return false;
    SelectAll();
    return true;
}

bool CPackObjectSelectItemsPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (id != kSelectAllCommand)
        return false;
    // The command is claimed even when there is no list, so that its action is shown disabled.
    action->setEnabled(m_mode != NoList);
    return true;
}

void CPackObjectSelectItemsPage::RaiseSelected(const CObjectID& subject)
{
    ItemSelectEvent item(subject, {}, kSubjectSelectCode);
    Raise(item);
    const CObjectID image = m_document->GetSubjectPrimaryImage(subject);
    if (!image.IsEmpty()) {
        ImageSelectEvent picture(ImageSelectEvent::OneImage, image, {}, kImageSelectCode);
        Raise(picture);
    }
}

void CPackObjectSelectItemsPage::OnSelectionChanged(int row)
{
    PackObjectSelectionChangeEvent changed;
    // Raised for any row, also one without a subject; only a row with a subject goes on to
    // announce that subject and its primary image.
    Raise(changed);
    const CObjectID subject = RowSubject(row);
    if (!subject.IsEmpty())
        RaiseSelected(subject);
}

void CPackObjectSelectItemsPage::OnActivate(bool active)
{
    if (!active)
        return;
    // The refresh comes first because SelectSubject needs a current index. The change event comes
    // last, so a listener that asks for the selection sees the final state.
    if (m_pending)
        Refresh();
    if (!m_remembered.IsEmpty())
        SelectSubject(m_remembered);
    m_remembered = CObjectID();
    PackObjectSelectionChangeEvent changed;
    Raise(changed);
}

void CPackObjectSelectItemsPage::BeepLater()
{
    // Passing this as the context cancels the call if the page is destroyed within the 200 ms.
    QTimer::singleShot(200, this, [this] {
        ++m_beeps;
        QApplication::beep();
    });
}

void CPackObjectSelectItemsPage::OnSubjectBarcode(const QString& text)
{
    if (!IsActive() || m_batch)
        return;
    const CObjectIDList found = m_document->FindSubjectsByIdValue(text);
    // Only an unambiguous code selects. No match, or two subjects sharing the value, beeps and
    // leaves the selection alone.
    if (found.size() != 1) {
        BeepLater();
        return;
    }
    const CObjectID subject = found.front();
    SelectSubject(subject);
    RaiseSelected(subject);
}

CObjectID CPackObjectSelectItemsPage::FindSingleImageByName(const QString& name) const
{
    const CObjectIDList found = m_document->FindImageByName(name, kAllImageTypes);
    return found.size() == 1 ? found.front() : CObjectID();
}

// Spaces around the number are allowed: " 12 " gives position 12, while "12a" is no number and
// gives an empty id.
CObjectID CPackObjectSelectItemsPage::GetImageAtPosition(const QString& number) const
{
    bool ok = false;
    const int position = number.trimmed().toInt(&ok);
    return ok ? m_document->GetImageAt(kAllImageTypes, position) : CObjectID();
}

void CPackObjectSelectItemsPage::OnImageBarcode(const QString& text)
{
    if (!IsActive() || m_batch)
        return;
    CObjectID image;
    if (!text.isEmpty()) {
        const QString rest = text.mid(1);
        // The first character, in either case, chooses the look-up and the rest is its argument.
        // "/12" tries the name 12 and then position 12, "F12" tries the name only and "n7" tries
        // position 7. Other prefixes find nothing.
        switch (text.at(0).toUpper().unicode()) {
        case '/':
            image = FindSingleImageByName(rest);
            if (image.IsEmpty())
                image = GetImageAtPosition(rest);
            break;
        case 'F':
        case 'T':
            image = FindSingleImageByName(rest);
            break;
        case 'N':
            image = GetImageAtPosition(rest);
            break;
        default:
            break;
        }
    }
    // Without an image the code beeps here and returns at the next check. An image that is found
    // but not matched to a subject returns without a beep.
    if (image.IsEmpty())
        BeepLater();
    const CObjectID entry = image.IsEmpty() ? CObjectID() : m_document->GetMatchTableKey(image);
    if (entry.IsEmpty() || !m_document->IsMatchedToSubject(entry))
        return;
    const CObjectID subject = m_document->GetMatchSubject(entry);
    QString pose;
    // The pose stays empty when the subject has just one image. Otherwise the first pose in the
    // image's set is used, and an image without one ends the scan before any event is raised,
    // leaving the chosen pose and the selection unchanged.
    if (m_document->GetSubjectImages(subject).size() != 1) {
        const TextSet poses = m_document->GetImagePose(image);
        if (poses.empty()) {
            BeepLater();
            return;
        }
        pose = *poses.begin();
    }
    SelectPackPoseEvent selectPose(pose);
    Raise(selectPose);
    PackPoseSelectEvent posed(pose);
    Raise(posed);
    SelectSubject(subject);
}

// The event must be a PackObjectSelectionRequestEvent, as the cast is unchecked. Rows flagged as
// removed do not count: two selected rows of which one is flagged are answered as One.
void CPackObjectSelectItemsPage::AnswerRequest(Event* event)
{
    auto* request = static_cast<PackObjectSelectionRequestEvent*>(event);
    CObjectIDList selected;
    for (int row = m_grid->GetNextSelectedRow(-1); row != -1; row = m_grid->GetNextSelectedRow(row)) {
        const CObjectID subject = RowSubject(row);
        if (!subject.IsEmpty())
            selected.push_back(subject);
    }
    request->answered = true;
    if (selected.empty()) {
        request->count = PackObjectSelectionRequestEvent::None;
    } else if (selected.size() == 1) {
        request->count = PackObjectSelectionRequestEvent::One;
        request->object = CTypedObjectID(OT_SUBJECT, selected.front());
        request->context = CTypedObjectID();
    } else {
        request->count = PackObjectSelectionRequestEvent::Several;
        request->listType = OT_SUBJECT;
        request->ids = selected;
    }
}

void CPackObjectSelectItemsPage::OnEvent(EventSource*, Event* event)
{
    // The first matching branch wins. A new or opened document fills the grid at once, even while
    // the page is away, so nothing is left pending.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_mode = AllSubjects;
        m_grid->SetRedraw(false);
        FillGrid();
        UpdateRows();
        m_grid->SetRedraw(true, true);
        Redrawn();
        m_pending = false;
        m_grid->setEnabled(true);
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        // The remembered id belongs to the closing document and must not be selected in the next
        // one.
        m_remembered = CObjectID();
        Reset();
        m_grid->DeleteNonFixedRows();
    } else if (dynamic_cast<ItemMultipleBeginEvent*>(event)) {
        m_batch = true;
        m_grid->SetRedraw(false);
    } else if (dynamic_cast<ItemMultipleEndEvent*>(event)) {
        m_grid->SetRedraw(true, true);
        // Cleared before RefreshOrDefer, which would otherwise put the refresh off again.
        m_batch = false;
        if (m_pending)
            RefreshOrDefer();
    } else if (auto* added = dynamic_cast<AddItemEvent*>(event)) {
        if (m_mode != AllSubjects)
            return;
        if (!IsActive() || m_batch) {
            // The row is added even when the refresh is deferred, so that a removal arriving
            // before the refresh can still find and flag it. Its name and place in the order wait
            // for Refresh.
            AddRow(added->GetID());
            m_pending = true;
        } else {
            m_grid->SetRedraw(false);
            AddRow(added->GetID());
            UpdateRows();
            m_grid->SetRedraw(true, true);
            Redrawn();
        }
    } else if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
        if (removed->GetID() == m_remembered)
            m_remembered = CObjectID();
        // Flagging has to come before Refresh, which deletes just the rows whose subject is empty.
        FlagRemoved(removed->GetID());
        if (!IsActive() || m_batch)
            m_pending = true;
        else
            Refresh();
    } else if (dynamic_cast<ChangeItemEvent*>(event) || dynamic_cast<ItemFolderEvent*>(event)
               || dynamic_cast<DetailItemsFieldsChangedEvent*>(event) || dynamic_cast<DetailItemsTagsChangedEvent*>(event)) {
        RefreshOrDefer();
    } else if (dynamic_cast<PackObjectSelectionRequestEvent*>(event)) {
        // A page that is not active leaves the request unanswered, so its selection does not stand
        // in for that of the page on show.
        if (IsActive())
            AnswerRequest(event);
    } else if (auto* select = dynamic_cast<PackObjectSelectEvent*>(event)) {
        if (select->kind == PackObjectSelectEvent::OneObject && select->objectType == OT_SUBJECT)
            SelectSubject(select->objectId);
    } else if (auto* subjectCode = dynamic_cast<BCSubjectEvent*>(event)) {
        OnSubjectBarcode(subjectCode->text);
    } else if (auto* imageCode = dynamic_cast<BCImageEvent*>(event)) {
        OnImageBarcode(imageCode->text);
    } else if (auto* item = dynamic_cast<ItemSelectEvent*>(event)) {
        if (!item->GetIDs().empty())
            return;
        // While the page is away, the last single item is kept for OnActivate, whatever its mode.
        // While it is active, only items sent with the image code move the focus.
        if (!IsActive())
            m_remembered = item->GetID();
        else if (item->GetMode() == kImageSelectCode)
            SelectSubject(item->GetID());
    }
}
