// The queue view's commands (sort modes, hold, release, reprint, remove, select all, the cell
// arrangement), its find actions over the find indexes, and scanned codes.
#include "views/queues/queueview.h"

#include "core/errorreport.h"
#include "document/packpagerecord.h"
#include "document/queueevents.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/cellsizectl.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"

#include <QAction>

namespace {

// Runs the queue view's commands and finds over one shared state: the cell list, its selection,
// the sort mode and the arrange settings. OnUpdateCommand mirrors OnCommand, reporting check marks
// and enabled states for the same ids. Finds look up cell handles in indexes built on the first
// find after they go stale, then pass them to SetFindList, which selects the cells and keeps the
// list that Next and Previous walk. That list follows the cells' current order, so a change of
// sort has to be followed by PruneFindList. Scanned codes end in the same subject and family
// finds.
const StringTableRegistration kQueueviewcommandsStrings{
    {CQueueView::IDS_CONFIRM_DELETE, "Are you sure you want to delete these pages?"},
    {CQueueView::IDS_UNKNOWN_LAYOUT, "unknown layout"},
    {33103, "Sort queue by image\nSort by image"},
    {33119, "Sort queue by folder\nSort by folder"},
    {33120, "Sort queue by layout\nSort by layout"},
    {33121, "Sort queue by entry time\nSort by time"},
    {33104, "Sort queue by printer status\nSort by printer status"},
    {33105, "Hold selected packs in queue\nHold packs"},
    {33106, "Release selected packs in queue\nRelease packs"},
    {33107, "Reprint selected packs in queue\nReprint packs"},
    {33108, "Remove selected packs\nRemove packs"},
    {32952, "Activate queue window\nActivate Queue"},
    {35259, "Find the appropriate image as packs are selected\nFind Pack Image"},
};

// Returns -1 for a command that is not a sort, because 0 is a real mode (SORT_IMAGE). Callers
// therefore test for >= 0, not for a nonzero value.
int SortOfCommand(UINT id)
{
    switch (id) {
    case QueueCmd::SortByImage: return CQueueView::SORT_IMAGE;
    case QueueCmd::SortByFolder: return CQueueView::SORT_FOLDER;
    case QueueCmd::SortByLayout: return CQueueView::SORT_LAYOUT;
    case QueueCmd::SortByTime: return CQueueView::SORT_TIME;
    case QueueCmd::SortByPrinterStatus: return CQueueView::SORT_PRINTER_STATUS;
    default: return -1;
    }
}

} // namespace

void CQueueView::SetSortMode(int sort)
{
    // Choosing the mode already in force leaves the cells and the find position alone.
    if (sort == m_sort)
        return;
    m_sort = sort;
    SortCells();
    // Next and Previous walk the found cells in the new order.
    PruneFindList();
}

// A false result means the view did not take the command, which covers unknown ids, a view without
// a cell list, and remove, delete or select all while the list lacks the focus.
bool CQueueView::OnCommand(UINT id)
{
    if (!m_list)
        return false;
    const int sort = SortOfCommand(id);
    if (sort >= 0) {
        SetSortMode(sort);
        return true;
    }
    // SelectedKeys returns its own list and is called once per command, so the loop walks the
    // selection as it stood at the start, even if applying a change alters the selection.
    auto each = [this](const std::function<void(const CObjectID&)>& apply) {
        for (const CObjectID& key : SelectedKeys())
            apply(key);
    };
    switch (id) {
    case QueueCmd::Hold: each([this](const CObjectID& k) { m_document->SetPackPageHeld(k, true); }); return true;
    case QueueCmd::Release: each([this](const CObjectID& k) { m_document->SetPackPageHeld(k, false); }); return true;
    case QueueCmd::Reprint: each([this](const CObjectID& k) { m_document->SetPackPagePrinted(k, false); }); return true;
    case QueueCmd::Remove:
        if (!IsListFocused())
            return false;
        RemoveSelected();
        return true;
    case QueueCmd::EditDelete:
        if (!IsListFocused())
            return false;
        // Goes back through the virtual OnCommand, so a subclass that overrides Remove also gets
        // the delete command.
        return OnCommand(QueueCmd::Remove);
    case QueueCmd::SelectAll:
        if (!IsListFocused())
            return false;
        SelectAll(true);
        return true;
    case QueueCmd::Activate: m_list->setFocus(); return true;
    case QueueCmd::FollowObject: {
        // This is a reference into the options object, so flipping it changes the option itself;
        // OnUpdateCommand reads the same flag for the check mark.
        bool& follow = *QueueViewOptions::Get().followObject;
        follow = !follow;
        return true;
    }
    case QueueCmd::ViewPreview: {
        bool& preview = *QueueViewOptions::Get().preview;
        preview = !preview;
        m_list->Redraw();
        return true;
    }
    case QueueCmd::ArrangeOff:
        // The flag is set before UpdateLayout so that the layout pass sees the new value.
        m_arrange.Arrange = false;
        UpdateLayout();
        return true;
    case QueueCmd::ArrangeOn:
        m_arrange.Arrange = true;
        UpdateLayout();
        return true;
    case QueueCmd::CellSize: OpenCellSizePicker(); return true;
    case QueueCmd::LockCellSize: ToggleLock(); return true;
    case QueueCmd::Unused0: m_unusedValue = 0; return true;
    case QueueCmd::Unused1: m_unusedValue = 1; return true;
    default: return false;
    }
}

// When this returns false the action is left untouched. The focus tests match those in OnCommand,
// so an action is not enabled here for a command the view would decline.
bool CQueueView::OnUpdateCommand(UINT id, QAction* action)
{
    if (!m_list)
        return false;
    const int sort = SortOfCommand(id);
    if (sort >= 0) {
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(m_sort == sort);
        return true;
    }
    const bool selection = m_list->GetSelectedCount() > 0;
    switch (id) {
    case QueueCmd::Hold:
    case QueueCmd::Release:
    case QueueCmd::Reprint: action->setEnabled(selection); return true;
    case QueueCmd::Remove:
        if (!IsListFocused())
            return false;
        action->setEnabled(m_document->IsOpen() && selection);
        return true;
    case QueueCmd::EditDelete:
        if (!IsListFocused())
            return false;
        action->setEnabled(selection);
        return true;
    case QueueCmd::SelectAll:
        if (!IsListFocused())
            return false;
        action->setEnabled(m_list->GetCellCount() > 0);
        return true;
    case QueueCmd::Activate: return true;
    case QueueCmd::FollowObject:
        action->setCheckable(true);
        action->setChecked(*QueueViewOptions::Get().followObject);
        action->setEnabled(true);
        return true;
    case QueueCmd::ViewPreview:
        action->setCheckable(true);
        action->setChecked(*QueueViewOptions::Get().preview);
        action->setEnabled(true);
        return true;
    case QueueCmd::ArrangeOff:
    case QueueCmd::ArrangeOn:
        action->setEnabled(true);
        action->setCheckable(true);
        // The two ids act as a pair with one checked. With Arrange false, ArrangeOff compares
        // false == false and is checked, while ArrangeOn compares false == true and is not.
        action->setChecked(m_arrange.Arrange == (id == QueueCmd::ArrangeOn));
        return true;
    case QueueCmd::CellSize: action->setEnabled(!m_arrange.IsLocked); return true;
    case QueueCmd::LockCellSize:
        action->setCheckable(true);
        action->setChecked(m_arrange.IsLocked);
        // Locking needs a client area with some size, since the locked cell size is worked out
        // from it. Unlocking stays possible even when the area is empty.
        action->setEnabled(m_arrange.IsLocked || !m_list->ClientRect().isEmpty());
        return true;
    case QueueCmd::Unused0:
    case QueueCmd::Unused1: action->setEnabled(false); return true;
    default: return false;
    }
}

void CQueueView::RemoveSelected()
{
    if (!IsListFocused())
        return;
    if (AfxMessageBox(IDS_CONFIRM_DELETE, MB_YESNO) != IDYES)
        return;
    // The keys are collected before the first deletion, because deleting pages can change the
    // selection they come from.
    const CObjectIDList keys = SelectedKeys();
    bool kept = false;
    QueueMultipleBeginEvent begin;
    m_document->FireEvent(begin);
    // The end event goes out whatever a deletion throws, so the list draws again.
    struct End {
        CQueueView* view;
        ~End()
        {
            QueueMultipleEndEvent end;
            view->m_document->FireEvent(end);
        }
    } end{this};
    // Each page is asked about separately, so one that must stay does not stop the others from
    // being deleted. The user is told once, however many were kept.
    for (const CObjectID& key : keys) {
        if (CanDeletePage(key))
            m_document->DeletePackPage(key);
        else
            kept = true;
    }
    if (kept)
        AfxMessageBox(QStringLiteral("Some pages cannot be deleted."), MB_OK);
}

// Lets the user pick the grid from a popup near the lower left corner of the view. Cancelling
// leaves the grid and the settings as they were, and a locked cell size keeps the popup from
// opening at all.
void CQueueView::OpenCellSizePicker()
{
    if (m_arrange.IsLocked)
        return;
    const int h = GetDialogBaseUnits().width;
    const QRect client = rect();
    // The offset is two and a half base widths, multiplied before dividing to keep the half: a
    // width of 7 gives 70 / 4 = 17 pixels, where 10 / 4 taken first would give 14.
    const QPoint at = mapToGlobal(QPoint(client.left() + h * 10 / 4, client.bottom() - h * 10 / 4));
    CCellSizeCtl picker;
    picker.SetColumns(qMax(1, m_arrange.NoAcross));
    picker.SetRows(qMax(1, m_arrange.NoDown));
    if (!picker.Track(at, this))
        return;
    // A single cell turns the arrangement off but leaves NoAcross and NoDown alone, so the last
    // larger grid is still remembered and the picker starts from it next time.
    if (picker.Columns() * picker.Rows() == 1) {
        m_list->SetGridSize(1, 1);
        m_arrange.Arrange = false;
        return;
    }
    m_list->SetGridSize(picker.Columns(), picker.Rows());
    m_arrange.NoAcross = picker.Columns();
    m_arrange.NoDown = picker.Rows();
    m_arrange.Arrange = true;
}

// The cell size is taken at the moment of locking and left alone on unlocking. A client area of
// 800 by 600 with 3 across and 2 down gives LockedX 266 and LockedY 300, the remainder being
// dropped. The qMax keeps a count of zero from dividing by zero.
void CQueueView::ToggleLock()
{
    m_arrange.IsLocked = !m_arrange.IsLocked;
    if (m_arrange.IsLocked) {
        const QRect client = m_list->ClientRect();
        m_arrange.LockedX = client.width() / qMax(1, m_arrange.NoAcross);
        m_arrange.LockedY = client.height() / qMax(1, m_arrange.NoDown);
    }
}

void CQueueView::ClearIndexes()
{
    m_subjects.clear();
    m_families.clear();
    m_folders.clear();
    m_customers.clear();
    m_orders.clear();
    m_indexesStale = true;
}

// Files every cell under its order, customer, subject, family and folder. Cells are recorded by
// handle and not by index, so the entries stay right when sorting moves the cells.
void CQueueView::BuildIndexes()
{
    ClearIndexes();
    // Types without an index of their own here are skipped, customers included; a customer is
    // indexed only from the record's customer key or owner.
    auto add = [this](std::int32_t type, const CObjectID& key, int handle) {
        switch (type) {
        case OT_FOLDER: m_folders[key].insert(handle); break;
        case OT_SUBJECT: m_subjects[key].insert(handle); break;
        case OT_FAMILY: m_families[key].insert(handle); break;
        default: break;
        }
    };
    for (int i = 0; i < m_list->GetCellCount(); ++i) {
        CPackPageRecord record;
        m_document->GetPackPage(Cell(i)->key, record);
        const int h = m_list->GetCellKey(i);
        // A page without an order gets no entry, so no order search can return it.
        if (!record.OrderKey.isEmpty())
            m_orders.emplace(record.OrderKey, h);
        // The same customer may come from both the key and the owner; the set keeps the handle
        // once.
        if (!record.CustomerKey.isEmpty())
            m_customers[CObjectID(record.CustomerKey)].insert(h);
        if (record.Owner.type == OT_CUSTOMER)
            m_customers[record.Owner.key].insert(h);
        else
            add(record.Owner.type, record.Owner.key, h);
        add(record.PageObject.type, record.PageObject.key, h);
        for (const CObjectID& key : record.Members.keys)
            add(record.Members.type, key, h);
        for (const CTypedObjectID& member : record.MemberList)
            add(member.type, member.key, h);
    }
    // Cleared last, so a build cut short by an exception leaves the indexes stale and the next
    // find starts over.
    m_indexesStale = false;
}

// An unknown subject still goes through SetFindList with an empty set, which clears the previous
// selection and find list. FindFamily and FindCustomer work the same way.
bool CQueueView::FindSubject(const CObjectID& subject)
{
    if (m_indexesStale)
        BuildIndexes();
    auto it = m_subjects.find(subject);
    SetFindList(it == m_subjects.end() ? std::set<int>() : it->second);
    return !m_findList.empty();
}

bool CQueueView::FindFamily(const CObjectID& family)
{
    if (m_indexesStale)
        BuildIndexes();
    auto it = m_families.find(family);
    SetFindList(it == m_families.end() ? std::set<int>() : it->second);
    return !m_findList.empty();
}

bool CQueueView::FindCustomer(const CObjectID& customer)
{
    if (m_indexesStale)
        BuildIndexes();
    auto it = m_customers.find(customer);
    SetFindList(it == m_customers.end() ? std::set<int>() : it->second);
    return !m_findList.empty();
}

// Returns the handles of cells whose order begins with the text. An empty text matches every
// indexed order.
std::vector<int> CQueueView::FindOrderCells(const QString& text)
{
    if (m_indexesStale)
        BuildIndexes();
    std::vector<int> cells;
    // The index walks without regard to case; the beginning must match with case, so "12A" does
    // not find "12a".
    for (auto it = m_orders.lower_bound(text); it != m_orders.end(); ++it) {
        if (it->first.left(text.size()) != text)
            break;
        cells.push_back(it->second);
    }
    return cells;
}

bool CQueueView::FindOrder(const QString& text)
{
    const std::vector<int> cells = FindOrderCells(text);
    SetFindList(std::set<int>(cells.begin(), cells.end()));
    return !m_findList.empty();
}

// Replaces the find list and selection. The position is reset to -1 before pruning, so no place
// from the previous find carries over and the first FindNext lands on the first found cell.
void CQueueView::SetFindList(const std::set<int>& handles)
{
    m_findList.assign(handles.begin(), handles.end());
    m_findIndex = -1;
    PruneFindList();
    SelectAll(false);
    for (int handle : handles)
        m_list->SetSelected(COwnerCellCtl::CellRef::Key(handle), true);
    if (!handles.empty())
        m_list->EnsureVisible(COwnerCellCtl::CellRef::Key(*handles.begin()));
}

// Drops handles the list no longer has, puts the rest in list order and keeps the position on the
// same cell. With handles 5, 9, 7 at places 4, 0, 2 and the position on 9, the list becomes 9, 7,
// 5 and the index moves from 1 to 0. If the current cell is gone the index becomes -1, and
// FindNext starts from the beginning.
void CQueueView::PruneFindList()
{
    if (!m_list)
        return;
    const int current = m_findIndex >= 0 && m_findIndex < int(m_findList.size()) ? m_findList[m_findIndex] : 0;
    std::vector<int> kept;
    for (int handle : m_findList)
        if (m_list->GetCellIndex(handle) != -1)
            kept.push_back(handle);
    // Shell sort by the cells' current places (the places are distinct).
    const int n = int(kept.size());
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && m_list->GetCellIndex(kept[j]) > m_list->GetCellIndex(kept[j + gap]); j -= gap)
                std::swap(kept[j], kept[j + gap]);
    m_findList = std::move(kept);
    m_findIndex = -1;
    for (int i = 0; i < int(m_findList.size()); ++i)
        if (m_findList[i] == current)
            m_findIndex = i;
}

// Right after a find the index is -1, so this holds as soon as one cell was found, while
// CanFindPrevious needs the walk to have reached the second cell.
bool CQueueView::CanFindNext() { return m_findIndex + 1 < int(m_findList.size()); }

bool CQueueView::CanFindPrevious() { return m_findIndex > 0; }

void CQueueView::FindNext()
{
    if (!CanFindNext())
        return;
    ++m_findIndex;
    m_list->SetCurSel(COwnerCellCtl::CellRef::Key(m_findList[m_findIndex]), true);
}

void CQueueView::FindPrevious()
{
    if (!CanFindPrevious())
        return;
    --m_findIndex;
    m_list->SetCurSel(COwnerCellCtl::CellRef::Key(m_findList[m_findIndex]), true);
}

// A code is tried as a subject first and as a family only when no subject matches. The beep means
// neither is known to the document; a known subject with no cell in this view just clears the
// selection, silently.
void CQueueView::OnBarcodeKey(const QString& text)
{
    if (!m_active || !m_open)
        return;
    const CObjectID subject = m_document->FindSubjectByKey(text);
    if (!subject.IsEmpty()) {
        FindSubject(subject);
        return;
    }
    const CObjectID family = m_document->FindFamilyByKey(text);
    if (!family.IsEmpty()) {
        FindFamily(family);
        return;
    }
    if (m_beep)
        m_beep();
}

void CQueueView::OnBarcodeSubject(const QString& text)
{
    if (!m_active || !m_open)
        return;
    const CObjectIDList subjects = m_document->FindSubjectsByIdValue(text);
    // An id value can belong to several subjects. Only a single match is followed; none or several
    // beep and leave the selection unchanged.
    if (subjects.size() == 1) {
        FindSubject(subjects.first());
        return;
    }
    if (m_beep)
        m_beep();
}
