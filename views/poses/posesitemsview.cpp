// The poses items view: its tables, "Get next", the whole-object pose commands and its events.
#include "views/poses/posesitemsview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/facesservice.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/poses.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/poses/poses.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesowners.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

namespace {

// Three one-column tables under a tab bar list the subjects, families and folders of the job or of
// chosen folders, and the owner is told which object is current. A row carries a number that
// m_rowObjects turns into its object, while m_rowIndex leads from object to row and is rebuilt
// after each sort. Document events add or blank rows. An active view then sorts once in the next
// turn of the event loop, an inactive one only notes the change until SetActive. Table runs a
// waiting sort before it hands out a table; TableOf does not.
const StringTableRegistration kItemsStrings{
    {882, "Are you sure you want to assign a pose to all images?"},
    {1380, "Folders"},
    {1382, "Subjects"},
    {1937, "Families"},
};

// The tabs in order, with their tables' types.
const std::int32_t kTabTypes[3] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};

int ItemsDuX(double units) { return DialogUnitsToPixelsX(units, GetDialogBaseUnits()); }
int ItemsDuY(double units) { return DialogUnitsToPixelsY(units, GetDialogBaseUnits()); }

// Gives -1 for a type without a tab, on which SelectObject leaves the current tab alone.
int TabOfType(std::int32_t type)
{
    for (int tab = 0; tab < 3; ++tab)
        if (kTabTypes[tab] == type)
            return tab;
    return -1;
}

} // namespace

// The folder set exists from the start because ShowAll clears it without testing the pointer.
CPosesItemsView::CPosesItemsView(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_folders(std::make_shared<std::set<CObjectID, ObjectIDOrder>>())
{
    setObjectName(QStringLiteral("CPosesItemsView"));
}

CPosesItemsView::~CPosesItemsView()
{
    // The rows go while m_tables and m_rowObjects still exist, as the RowDeleting handler uses
    // both.
    for (auto& entry : m_tables)
        entry.second->DeleteAllItems();
}

bool CPosesItemsView::Create(CPosesItemsViewOwner* owner)
{
    const QString face = QApplication::font().family();
    m_tabFont = QFont(face);
    m_tabFont.setPixelSize(qMax(1, ItemsDuY(6.5)));
    m_tabFont.setWeight(QFont::Normal);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setProperty("controlId", int(IDC_TABS));
    m_tabs->setFont(m_tabFont);
    m_tabs->setDrawBase(true);
    // As the tab control does, whatever the style: a pane too narrow for the three tabs scrolls
    // them, each read whole.
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setUsesScrollButtons(true);
    // The tabs must be added in the order of kTabTypes: the tab's index is the only link to its
    // table's type.
    m_tabs->addTab(LoadString(1382));
    m_tabs->addTab(LoadString(1937));
    m_tabs->addTab(LoadString(1380));
    m_tableFont = QFont(face);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // 8 points in whole pixels: at 96 dpi 8 x 96 / 72 + 0.5 is 11.17, cut to 11.
    m_tableFont.setPixelSize(qMax(1, int(8 * dpi / 72 + 0.5)));
    m_tableFont.setWeight(QFont::Normal);
    CreateTable(OT_SUBJECT, IDC_SUBJECTS);
    CreateTable(OT_FAMILY, IDC_FAMILIES);
    CreateTable(OT_FOLDER, IDC_FOLDERS);
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    m_owner = owner;
    // Connected after the tabs are added, so that filling the bar does not call OnTabSelChange.
    // The first tab is already current by then and setCurrentIndex(0) signals nothing, which is
    // why ShowTab is called directly.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int) { OnTabSelChange(); });
    m_tabs->setCurrentIndex(0);
    ShowTab(0);
    RecalcLayout();
    return true;
}

void CPosesItemsView::CreateTable(std::int32_t type, int id)
{
    // The table has two owners, the parent widget and the shared pointer in m_tables. The member
    // lets go first, before QWidget's destructor deletes its children, and a deleted child takes
    // itself off its parent's list.
    auto table = std::make_shared<CTableCtl>(this);
    // A table painted before the posted sort has run is put in order first, so rows without a text
    // yet are not shown.
    table->beforePaint = [this] {
        if (!m_sortsPending.empty())
            SortPendingTables();
    };
    table->setObjectName(type == OT_SUBJECT ? QStringLiteral("subjects") : type == OT_FAMILY ? QStringLiteral("families") : QStringLiteral("folders"));
    table->setProperty("controlId", id);
    table->setFont(m_tableFont);
    table->setFrameShape(QFrame::StyledPanel);
    table->SetEditable(false);
    table->SetListMode(true);
    table->SetSingleSelection(true);
    table->SetHeaderSort(false);
    table->SetFixedRowCount(0);
    table->SetFixedColumnCount(0);
    table->SetColumnCount(1);
    table->AutoSizeColumn(0);
    table->SetStretchColumn(0);
    connect(table.get(), &CGridCtrl::RowSelectionChanged, this, [this, type](GridNotify& n) { OnTableSelChanged(type, n.iRow); });
    // The object's entry goes with its row. Without this m_rowObjects would grow with each reload,
    // as row numbers are not used again.
    connect(table.get(), &CGridCtrl::RowDeleting, this, [this, type](GridNotify& n) {
        const Variant rowData = m_tables[type]->GetRowData(n.iRow);
        if (rowData.vt == VT_I4)
            m_rowObjects.erase(rowData.lVal);
    });
    m_tables[type] = table;
    // No row yet: GetNext then starts at row 0.
    m_currentRow[type] = -1;
}

// May reorder the rows, so take the table before any row number or index entry. A number read
// earlier can belong to another object afterwards.
CPosesItemsView::CTableCtl* CPosesItemsView::Table(std::int32_t type) const
{
    // Whoever looks at a table sees it in its order, though its sort waits for the next turn.
    if (!m_sortsPending.empty())
        const_cast<CPosesItemsView*>(this)->SortPendingTables();
    return TableOf(type);
}

// Gives the table as it stands, unsorted if a sort waits. The event handlers use it so that adding
// thousands of objects does not force a sort for each. Null for a type without a table.
CPosesItemsView::CTableCtl* CPosesItemsView::TableOf(std::int32_t type) const
{
    auto it = m_tables.find(type);
    return it == m_tables.end() ? nullptr : it->second.get();
}

void CPosesItemsView::SortLater(std::int32_t type)
{
    // Read before the entry is made: only the first waiting table posts the timer, and later ones
    // are sorted by the same call. If a paint or Table gets there first, the timer finds nothing
    // left to do.
    const bool posted = !m_sortsPending.empty();
    if (m_sortsPending.count(type) == 0) {
        // Drawn and its scroll bars set once, after the sort, not for every row added.
        CTableCtl* table = TableOf(type);
        // Keeps whether the table was being drawn, so that a table someone else had switched off
        // is not switched on after the sort.
        m_sortsPending[type] = table->GetRedraw();
        table->SetRedraw(false);
    }
    if (!posted)
        QTimer::singleShot(0, this, [this] { SortPendingTables(); });
}

// A table sorted or emptied by other means: its waiting sort is not needed; its drawing is turned
// on again here where asked, else by the caller, which turns it on after its own change.
void CPosesItemsView::DropPendingSort(std::int32_t type, bool redraw)
{
    auto found = m_sortsPending.find(type);
    if (found == m_sortsPending.end())
        return;
    // Copied out because the erase makes the iterator invalid.
    const bool wasDrawn = found->second;
    m_sortsPending.erase(found);
    if (redraw && wasDrawn)
        TableOf(type)->SetRedraw(true, true);
}

void CPosesItemsView::SortPendingTables()
{
    // The list is taken over and emptied before any sorting. SortTable reads rows through
    // RowObject and Table, which would start the waiting sorts again if they were still listed.
    // The clear is needed because a moved-from map is not certain to be empty.
    const std::map<std::int32_t, bool> pending = std::move(m_sortsPending);
    m_sortsPending.clear();
    for (const auto& entry : pending) {
        CTableCtl* table = TableOf(entry.first);
        if (!table)
            continue;
        table->SetRedraw(false);
        SortTable(entry.first);
        // A table that was not drawn when its sort was requested stays so; whoever switched it off
        // switches it on.
        if (entry.second) {
            table->SetRedraw(true, true);
            table->update();
        }
    }
}

std::int32_t CPosesItemsView::ShownType() const
{
    const int tab = m_tabs ? m_tabs->currentIndex() : -1;
    return tab >= 0 && tab < 3 ? kTabTypes[tab] : OT_NONE;
}

CPosesItemsView::CTableCtl* CPosesItemsView::ShownTable() const { return Table(ShownType()); }

// Goes from row to row number to object. A row out of range, such as -1 for no focus, or one
// without a number gives an empty object. A row emptied by BlankRow gives its type with an empty
// key, so callers test the result before using it.
CTypedObjectID CPosesItemsView::RowObject(std::int32_t type, int row) const
{
    CTableCtl* table = Table(type);
    if (!table || row < 0 || row >= table->GetRowCount())
        return CTypedObjectID();
    const Variant rowData = table->GetRowData(row);
    if (rowData.vt != VT_I4)
        return CTypedObjectID();
    auto it = m_rowObjects.find(rowData.lVal);
    return it == m_rowObjects.end() ? CTypedObjectID() : it->second;
}

int CPosesItemsView::CurrentRow(std::int32_t type) const
{
    auto it = m_currentRow.find(type);
    return it == m_currentRow.end() ? -1 : it->second;
}

bool CPosesItemsView::IsOpen() const { return m_document && m_document->IsOpen(); }

void CPosesItemsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CPosesItemsView::RecalcLayout()
{
    if (!m_tabs)
        return;
    const int w = width(), h = height();
    // The margins are equal on both sides: with 2 pixels to a unit a width of 200 gives left 8 and
    // width 184, leaving 8 at the right. Sizes are held at 0 or more for a very small pane.
    const QRect area(ItemsDuX(4), ItemsDuY(2), qMax(0, w - ItemsDuX(8)), qMax(0, h - ItemsDuY(4)));
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(area.left(), area.top(), area.width(), tabHeight);
    // The tables fill the rest of the tab control's rectangle, inset on every side.
    const QRect display(area.left(), area.top() + tabHeight, area.width(), qMax(0, area.height() - tabHeight));
    const QRect tables = display.adjusted(ItemsDuX(3), ItemsDuY(3), -ItemsDuX(3), -ItemsDuY(3));
    // The tables share one rectangle; ShowTab leaves only one of them visible.
    for (auto& entry : m_tables)
        entry.second->setGeometry(tables);
}

void CPosesItemsView::ShowTab(int tab)
{
    for (int t = 0; t < 3; ++t)
        if (CTableCtl* table = Table(kTabTypes[t]))
            table->setVisible(t == tab);
}

void CPosesItemsView::SetActive(bool active)
{
    m_active = active;
    // Nothing changed while the view was inactive, so its rows, selection and scroll position stay
    // as they were.
    if (!active || (!m_reloadPending && !m_changesPending))
        return;
    for (auto& entry : m_tables)
        entry.second->SetRedraw(false);
    // A reload builds the tables from the document and so covers any smaller changes noted as
    // well.
    if (m_reloadPending) {
        Reload(true);
    } else {
        for (std::int32_t type : {OT_FOLDER, OT_SUBJECT, OT_FAMILY})
            RefreshTable(type);
        m_changesPending = false;
    }
    for (auto& entry : m_tables) {
        entry.second->SetRedraw(true, true);
        entry.second->update();
    }
    m_reloadPending = m_changesPending = false;
    // Refilling and sorting both forget the current row, so the owner is told that no object is
    // chosen.
    if (m_owner)
        m_owner->OnNoObject();
}

void CPosesItemsView::ShowAll()
{
    // The scope is 0 for nothing, 1 for the whole job and 2 for the folders in m_folders.
    // FillTable reads it, so it must be set before Reload; in an inactive view it is read only
    // when the postponed reload runs.
    m_scope = 1;
    m_folders->clear();
    Reload();
    for (auto& entry : m_tables)
        entry.second->setEnabled(true);
}

void CPosesItemsView::ShowFolders(const CObjectIDList& folders)
{
    m_scope = 2;
    m_folders = std::make_shared<std::set<CObjectID, ObjectIDOrder>>(folders.begin(), folders.end());
    Reload();
    for (auto& entry : m_tables)
        entry.second->setEnabled(true);
}

void CPosesItemsView::ShowNone()
{
    // With scope 0 FillTable stops once the table is empty.
    m_scope = 0;
    Reload();
    for (auto& entry : m_tables)
        entry.second->setEnabled(false);
}

void CPosesItemsView::ClearAll()
{
    // Waiting sorts are dropped first, with drawing switched on again, since no sort will come to
    // do that.
    for (std::int32_t type : {OT_FOLDER, OT_SUBJECT, OT_FAMILY})
        DropPendingSort(type, true);
    ShowNone();
    // In an inactive view ShowNone only notes the reload. The rows are deleted here in either
    // case, so that none still names an object of the job being closed.
    for (auto& entry : m_tables)
        entry.second->DeleteNonFixedRows();
    m_rowIndex.clear();
}

void CPosesItemsView::Reload(bool force)
{
    // An inactive view does not query the document; SetActive catches up through the pending flag.
    if (!m_active && !force) {
        m_reloadPending = true;
        return;
    }
    for (std::int32_t type : {OT_FOLDER, OT_SUBJECT, OT_FAMILY}) {
        CTableCtl* table = Table(type);
        // Drawing stays off from the first deleted row to the finished sort, so the table is
        // painted once.
        table->SetRedraw(false);
        FillTable(type);
        SortTable(type);
        table->SetRedraw(true, true);
        table->update();
    }
    m_changesPending = false;
    m_reloadPending = false;
}

void CPosesItemsView::FillTable(std::int32_t type)
{
    // The table is about to be emptied and SortTable follows, so the waiting sort is needless.
    // Drawing is left off for Reload to switch on.
    DropPendingSort(type, false);
    CTableCtl* table = TableOf(type);
    m_rowIndex[type].clear();
    table->DeleteNonFixedRows();
    if (m_scope == 0 || !IsOpen())
        return;
    CObjectIDList keys;
    if (m_scope == 1) {
        keys = type == OT_SUBJECT ? m_document->GetSubjects() : type == OT_FAMILY ? m_document->GetFamilies() : m_document->GetFolders();
    } else {
        // For the folders table these are the children of the chosen folders, not the chosen
        // folders themselves. A family found in two of the folders is listed twice in keys, and
        // AddRow gives it one row.
        for (const CObjectID& folder : *m_folders)
            keys << (type == OT_SUBJECT  ? m_document->GetFolderSubjects(folder)
                     : type == OT_FAMILY ? m_document->GetFamiliesInFolder(folder)
                                         : m_document->GetChildFolders(folder));
    }
    for (const CObjectID& key : keys)
        AddRow(CTypedObjectID(type, key));
    m_currentRow[type] = -1;
}

// Returns the existing row if the object has one, so the same object may be reported more than
// once. A new row has no text until SortTable asks for the name.
int CPosesItemsView::AddRow(const CTypedObjectID& object)
{
    std::map<CTypedObjectID, int>& index = m_rowIndex[object.type];
    auto found = index.find(object);
    if (found != index.end())
        return found->second;
    CTableCtl* table = TableOf(object.type);
    // -1 appends the row, so the rows already in the index keep their numbers.
    const int row = table->InsertRow(QString(), -1);
    const LONG id = m_nextRowId++;
    m_rowObjects[id] = object;
    table->SetRowData(row, Variant(id));
    index[object] = row;
    return row;
}

void CPosesItemsView::SortTable(std::int32_t type)
{
    // Taken off the list before the first RowObject call, which would otherwise start the waiting
    // sort from inside this one. The caller switches drawing on.
    DropPendingSort(type, false);
    CTableCtl* table = TableOf(type);
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const CTypedObjectID object = RowObject(type, row);
        // Names are fetched again for each row, so renamed objects sort correctly. A blanked row
        // gets an empty text.
        table->SetItemText(row, 0, object.IsEmpty() || !IsOpen() ? QString() : m_document->GetObjectDisplayName(object));
    }
    table->SortByColumn(0, true);
    std::map<CTypedObjectID, int>& index = m_rowIndex[type];
    // The sort moved the rows, so the old numbers are worthless. The objects are read back through
    // the number each row carries, and blanked rows are left out.
    index.clear();
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const CTypedObjectID object = RowObject(type, row);
        if (!object.IsEmpty())
            index[object] = row;
    }
    // The remembered row number may now belong to another object.
    m_currentRow[type] = -1;
}

void CPosesItemsView::RefreshTable(std::int32_t type)
{
    CTableCtl* table = TableOf(type);
    table->SetRedraw(false);
    for (int row = 0; row < table->GetRowCount();) {
        // The counter stays put after a deletion because the next row moves up: with A, blank, C,
        // deleting row 1 makes C row 1, which is looked at next. The index is out of step until
        // SortTable rebuilds it.
        if (RowObject(type, row).IsEmpty())
            table->DeleteRow(row);
        else
            ++row;
    }
    SortTable(type);
    table->SetRedraw(true, true);
    table->update();
}

// Empties the row but does not delete it, since a deletion would shift the rows below and make
// their index entries wrong. The row stays, without an object, until RefreshTable or a refill
// removes it. With its index entry gone, the same object can be added again later.
void CPosesItemsView::BlankRow(const CTypedObjectID& object)
{
    std::map<CTypedObjectID, int>& index = m_rowIndex[object.type];
    auto found = index.find(object);
    if (found == index.end())
        return;
    const Variant rowData = TableOf(object.type)->GetRowData(found->second);
    if (rowData.vt == VT_I4)
        m_rowObjects[rowData.lVal].key = CObjectID();
    index.erase(found);
}

void CPosesItemsView::SelectObject(const CTypedObjectID& object, bool notify)
{
    // The previous value is put back at the end, so a nested call does not lift an outer
    // suppression. Only the calls to the owner are held back: OnTableSelChanged still fires its
    // document events.
    const bool suppressed = m_suppressNotify;
    m_suppressNotify = !notify;
    // The table first: a waiting sort renumbers the rows.
    CTableCtl* table = Table(object.type);
    std::map<CTypedObjectID, int>& index = m_rowIndex[object.type];
    auto found = index.find(object);
    // An object without a row leaves the focus where it is, but the tab changes all the same and
    // the owner is still told.
    if (table && found != index.end()) {
        table->SetFocusRow(found->second, SingleRow::Forced);
        table->EnsureVisible(found->second, 0);
    }
    const int tab = TabOfType(object.type);
    // The tab comes after the row: OnTabSelChange reads the focus row of the table it shows and
    // would otherwise report the previously chosen object.
    if (tab >= 0 && m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    if (notify && m_owner)
        m_owner->OnObject(object);
    m_suppressNotify = suppressed;
}

CTypedObjectID CPosesItemsView::GetSelectedObject() const
{
    const std::int32_t type = ShownType();
    CTableCtl* table = ShownTable();
    if (!table)
        return CTypedObjectID();
    const CTypedObjectID object = RowObject(type, table->GetFocusCell().row);
    // Reduces a blanked row, which still has a type, to a wholly empty object.
    return object.IsEmpty() ? CTypedObjectID() : object;
}

void CPosesItemsView::OnTableSelChanged(std::int32_t type, int row)
{
    // Kept even when the owner is not told, because GetNext continues from this row.
    m_currentRow[type] = row;
    const CTypedObjectID object = RowObject(type, row);
    if (!m_suppressNotify && m_owner)
        m_owner->OnObject(object);
    if (object.key.IsEmpty() || !IsOpen())
        return;
    // The other windows follow the chosen object and its primary image; mode 0 marks the
    // selection as this view's own.
    CObjectID image;
    if (type == OT_SUBJECT) {
        ItemSelectEvent select(object.key, CObjectIDList(), 0);
        m_document->FireEvent(select);
        image = m_document->GetSubjectPrimaryImage(object.key);
    } else if (type == OT_FAMILY) {
        FamilySelectEvent select(object.key, CObjectIDList(), 0);
        m_document->FireEvent(select);
        image = m_document->GetFamilyPrimaryImage(object.key);
    } else if (type == OT_FOLDER) {
        // A folder fires no select event of its own; the other windows only get its primary image.
        image = m_document->GetFolderPrimaryImage(object.key);
    }
    if (!image.IsEmpty()) {
        ImageSelectEvent shown(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        m_document->FireEvent(shown);
    }
}

void CPosesItemsView::OnTabSelChange()
{
    const int tab = m_tabs->currentIndex();
    ShowTab(tab);
    if (m_suppressNotify || !m_owner)
        return;
    CTableCtl* table = ShownTable();
    // Each table keeps its own focus row, so going back to a tab reports the object last chosen
    // there.
    const CTypedObjectID object = table ? RowObject(ShownType(), table->GetFocusCell().row) : CTypedObjectID();
    if (!object.IsEmpty())
        m_owner->OnObject(object);
    else
        m_owner->OnNoObject();
}

void CPosesItemsView::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

bool CPosesItemsView::NeedsWork(const CTypedObjectID& object, const QStringList& expected, FaceMatcher* matcher) const
{
    const CPoses& poses = CPoses::Get();
    const ImageStatus status = m_document->GetObjectImageStatus(object);
    // This test starts at a status.first of 2 and the pose test at 1, so an object with 0 passes
    // both.
    if (poses.FindRequiresPrimary && status.first >= 2 && (status.second & 1) == 0)
        return true;
    if (poses.FindRequiresRetouching && m_document->IsRetouchPending(object))
        return true;
    // The poses of all the object's images count together. With 1, 2 and 3 expected and 1 and 3
    // held, the absent 2 is enough. An empty list of expected poses asks for nothing.
    if (poses.FindRequiresPose && status.first > 0 && !expected.isEmpty()) {
        const PoseSet held = m_document->GetObjectImagePoses(object);
        for (const QString& pose : expected)
            if (held.count(pose) == 0)
                return true;
    }
    if (poses.FindMismatched && m_document->HasImageUnlikePrimary(object, matcher))
        return true;
    return poses.FindEyesClosed && m_document->HasMatchedImageWithClosedEyes(object);
}

// Looks at each row at most once, from skip rows after the current one and round past the end.
// With 5 rows, current row 3 and skip 1 the order is 4, 0, 1, 2, 3, so the current row comes last.
// Finding nothing beeps and returns false.
bool CPosesItemsView::GetNext(int skip)
{
    CTableCtl* table = ShownTable();
    if (!table || !IsOpen())
        return false;
    const std::int32_t type = ShownType();
    // Read after ShownTable, whose waiting sort may have reset it to -1.
    const int current = CurrentRow(type);
    const int start = current == -1 ? 0 : current + skip;
    const CPoses& poses = CPoses::Get();
    const QStringList expected = poses.FindRequiresPose ? poses.PosesToAssign() : QStringList();
    FacesServicePtr service;
    if (poses.FindMismatched) {
        service = GetFacesService();
        // Without the face service no search is made at all, even if other requirements are
        // switched on, and there is no beep.
        if (!service)
            return false;
    }
    FaceMatcher* matcher = service ? service->Matcher() : nullptr;
    const int count = table->GetRowCount();
    for (int t = 0; t < count; ++t) {
        const int row = (start + t) % count;
        const CTypedObjectID object = RowObject(type, row);
        if (object.IsEmpty() || !NeedsWork(object, expected, matcher))
            continue;
        // With the focus already on the row the handler is called directly, so that the owner and
        // the other windows hear of the object even though the focus does not move.
        if (table->GetFocusCell().row == row)
            OnTableSelChanged(type, row);
        else
            table->SetFocusRow(row, SingleRow::Forced);
        table->EnsureVisible(row, 0);
        return true;
    }
    Beep();
    return false;
}

void CPosesItemsView::RemoveObjectPoses(const CTypedObjectID& object)
{
    for (const CObjectID& image : m_document->GetObjectImages(object))
        m_document->ClearImagePose(image);
}

void CPosesItemsView::AutoAssign()
{
    if (AfxMessageBox(882, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWaitCursor wait;
    const std::int32_t type = ShownType();
    // The objects come from the document and not from the table's rows, so showing only some
    // folders does not narrow the command.
    const CObjectIDList objects = type == OT_SUBJECT  ? m_document->GetSubjects()
                                  : type == OT_FAMILY ? m_document->GetFamilies()
                                                      : m_document->GetFolders();
    for (const CObjectID& key : objects) {
        const CTypedObjectID object(type, key);
        // The poses the object held before, so that each image gets the lowest number not used.
        const PoseSet held = m_document->GetObjectImagePoses(object);
        // Numbers run on within one object. If it holds 1 and 3 on its first and third of four
        // images, the second gets 2 and the fourth skips 3 and gets 4. The step after each
        // assignment keeps a number just given from being given again, as held is not updated.
        int n = 1;
        for (const CObjectID& image : m_document->GetObjectImages(object)) {
            if (!m_document->GetImagePose(image).empty())
                continue;
            while (held.count(QString::asprintf("%d", n)) != 0)
                ++n;
            m_document->SetImagePose(image, QString::asprintf("%d", n));
            ++n;
        }
    }
}

void CPosesItemsView::RemoveFolderPoses()
{
    if (AfxMessageBox(QStringLiteral("Are you sure you want to remove all poses in selected folder(s)?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWaitCursor wait;
    const std::int32_t type = ShownType();
    CTableCtl* table = ShownTable();
    // Works on the rows of the shown table, whatever their type, so here the chosen folders do
    // limit the command. OnCommand has already made sure that there is a table.
    for (int row = 0; row < table->GetRowCount(); ++row) {
        const CTypedObjectID object = RowObject(type, row);
        if (!object.IsEmpty())
            RemoveObjectPoses(object);
    }
}

// True means that the command belongs to this view, even if it could do nothing; false lets it go
// on to another handler. The conditions are tested again here, so a command that arrives without
// its action being enabled changes nothing in a read-only job.
bool CPosesItemsView::OnCommand(UINT id)
{
    CTableCtl* table = ShownTable();
    const bool writable = IsOpen() && !m_document->IsReadOnly();
    switch (id) {
    case PosesCmd::GetNext:
        if (table && table->GetRowCount() > 1)
            GetNext(1);
        return true;
    case PosesCmd::AutoAssign:
        if (writable)
            AutoAssign();
        return true;
    case PosesCmd::RemoveObjectPoses: {
        const CTypedObjectID object = GetSelectedObject();
        if (writable && !object.IsEmpty())
            RemoveObjectPoses(object);
        return true;
    }
    case PosesCmd::RemoveFolderPoses:
        if (writable && table && table->GetRowCount() > 0)
            RemoveFolderPoses();
        return true;
    case PosesCmd::SelectAll:
        // A table chooses one row at a time: it keeps its selection. Only a focused table takes
        // the command, so that the images view's list can select all its cells.
        return m_scope != 0 && table && table->hasFocus();
    default:
        return false;
    }
}

// The conditions mirror those in OnCommand and must be changed together with them.
bool CPosesItemsView::OnUpdateCommand(UINT id, QAction* action)
{
    CTableCtl* table = ShownTable();
    const bool writable = IsOpen() && !m_document->IsReadOnly();
    switch (id) {
    case PosesCmd::GetNext: action->setEnabled(table && table->GetRowCount() > 1); return true;
    case PosesCmd::AutoAssign: action->setEnabled(writable); return true;
    case PosesCmd::RemoveObjectPoses: action->setEnabled(writable && !GetSelectedObject().IsEmpty()); return true;
    case PosesCmd::RemoveFolderPoses: action->setEnabled(writable && table && table->GetRowCount() > 0); return true;
    case PosesCmd::SelectAll:
        // Without the focus the command is not claimed, so another view can set the state of the
        // action.
        if (!table || !table->hasFocus())
            return false;
        action->setEnabled(m_scope != 0);
        return true;
    default: return false;
    }
}

void CPosesItemsView::OnObjectAdded(const CTypedObjectID& object)
{
    if (!TableOf(object.type) || m_scope == 0)
        return;
    // With chosen folders, an object known to lie in another folder is left out. One that has no
    // folder yet gets its row at once.
    if (m_scope == 2 && m_document->HasObjectFolder(object) && m_folders->count(m_document->GetObjectFolder(object)) == 0)
        return;
    if (m_active) {
        // Sorted once for all the objects added before the next turn (an import adds thousands);
        // the sort takes every row's text, so a new row is not asked for its name here (in a
        // database job that is two statements a subject).
        AddRow(object);
        SortLater(object.type);
    } else {
        // The row has no text for now; the flag makes SetActive refresh the tables, which fetches
        // the names and sorts.
        AddRow(object);
        m_changesPending = true;
    }
}

void CPosesItemsView::OnObjectAddedToFolder(const CTypedObjectID& object)
{
    if (!TableOf(object.type))
        return;
    // An object may be reported as added and again as put in a folder. AddRow sees to it that this
    // makes one row only.
    if (m_scope == 1) {
        OnObjectAdded(object);
    } else if (m_scope == 2 && m_rowIndex[object.type].count(object) == 0
               && m_folders->count(m_document->GetObjectFolder(object)) != 0) {
        OnObjectAdded(object);
    }
}

void CPosesItemsView::OnObjectRemoved(const CTypedObjectID& object)
{
    // An object without a row needs no sort, which matters when many outside the chosen folders
    // are removed.
    if (!TableOf(object.type) || m_rowIndex[object.type].count(object) == 0)
        return;
    BlankRow(object);
    if (m_active)
        SortLater(object.type);
    else
        m_changesPending = true;
}

void CPosesItemsView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        ShowAll();
        Reload();
    } else if (dynamic_cast<FileClosingEvent*>(event)) {
        // The rows are cleared while the job is still closing, before their keys lose their
        // meaning.
        ClearAll();
    } else if (auto* added = dynamic_cast<AddItemEvent*>(event)) {
        OnObjectAdded(CTypedObjectID(OT_SUBJECT, added->GetID()));
    } else if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
        OnObjectRemoved(CTypedObjectID(OT_SUBJECT, removed->GetID()));
    } else if (auto* changed = dynamic_cast<ChangeItemEvent*>(event)) {
        auto found = m_rowIndex[OT_SUBJECT].find(CTypedObjectID(OT_SUBJECT, changed->GetID()));
        if (found != m_rowIndex[OT_SUBJECT].end()) {
            if (m_active)
                TableOf(OT_SUBJECT)->RedrawRow(found->second);
            else
                m_changesPending = true;
        }
    } else if (auto* homed = dynamic_cast<ItemAddFolderEvent*>(event)) {
        OnObjectAddedToFolder(CTypedObjectID(OT_SUBJECT, homed->GetFirst()));
    } else if (dynamic_cast<DetailItemsFieldsChangedEvent*>(event) || dynamic_cast<DetailItemsTagsChangedEvent*>(event)) {
        if (m_active)
            RefreshTable(OT_SUBJECT);
        else
            m_changesPending = true;
    } else if (auto* folder = dynamic_cast<RemoveFolderEvent*>(event)) {
        // Only a removed folder among the chosen ones changes what the tables gather; with the
        // whole job shown nothing is reloaded here.
        if (m_scope == 2 && m_folders->count(folder->GetID()) != 0)
            Reload();
    } else if (auto* renamed = dynamic_cast<RenameFolderEvent*>(event)) {
        // The folders table takes its texts again and sorts by them, as for changed fields.
        if (m_rowIndex[OT_FOLDER].count(CTypedObjectID(OT_FOLDER, renamed->GetID())) != 0) {
            if (m_active)
                RefreshTable(OT_FOLDER);
            else
                m_changesPending = true;
        }
    }
}
