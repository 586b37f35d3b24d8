// CQueueMakeView's Composites and Groups tabs: the version lists, the grids of composite and group
// pages with their readiness and indicators, and queueing pages by click, double click and Extras.
#include "views/queues/queuemakeview.h"

#include "document/queueevents.h"
#include "document/queuepagemakers.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/group.h"
#include "model/itemsset.h"
#include "platform/com/variant.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/cellkinds.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"

#include <QFont>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <set>

namespace {

// Runs the Composites and Groups tabs on shared grid code, with a flag that tells which kind is
// meant. The Fill methods build one ExtraRow for each page and store its index in the grid row, so
// a record is still found after sorting. UpdateStates works out how ready each page is for the
// chosen version, and UpdateIndicators then marks the pages that include the selected subjects.
// The second step reads what the first one stored, so states must be brought up to date before
// indicators. Clicks, double clicks and Add Extras all end in QueueExtraPage, which makes the
// queue page.
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kDefaultColour = CLR_DEFAULT_GRID;
constexpr int kIndicatorKind = 10;
constexpr int kIntegerKind = 3;
// Only the shown text: ChosenVersion recognises this entry by its value 0.
const QString kDefaultVersion = QStringLiteral("[default]");

// Makes the VT_INT variant that RowRecord insists on; a grid row holding another variant type is
// treated as having no record.
VARIANT IntValue(int value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_INT;
    v.intVal = value;
    return v;
}

// Used for any version, not only the default one. Both the page layout and the block layout must
// be set.
bool CompositeDefaultReady(const CCompositeVersion& version)
{
    return !version.Designs.PageLayout.IsEmpty() && !version.Designs.BlockLayout.IsEmpty();
}

// The grids' pictures, 16 x 16: a head with a star (specialised), a block of heads (composite)
// and a row of heads (group).
std::vector<QPixmap> GridImages()
{
    // The position in this vector is the image number that SetupGrid passes to SetItemImage, so
    // the order of the three pictures must stay.
    std::vector<QPixmap> images;
    const auto head = [](QPainter& p, double x, double y, double r) {
        p.drawEllipse(QPointF(x, y), r, r);
        // Qt counts angles in sixteenths of a degree, so 180 * 16 draws the upper half of the
        // ellipse as shoulders. For a radius of 2 the ellipse is 6.4 wide and 6 high, and its top
        // lies 2.2 below the centre of the head.
        p.drawChord(QRectF(x - r * 1.6, y + r * 1.1, r * 3.2, r * 3.0), 0, 180 * 16);
    };
    for (int kind = 0; kind < 3; ++kind) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(64, 64, 96));
        if (kind == 0) {
            head(p, 6, 5, 2.6);
            p.setBrush(QColor(208, 160, 0));
            p.drawRect(QRectF(11, 1, 4, 4));
        } else if (kind == 1) {
            // Two rows of three heads, with centres at x 3, 8 and 13 and at y 3 and 10, which fits
            // the 16 pixel square.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    head(p, 3 + c * 5, 3 + r * 7, 1.5);
        } else {
            for (int c = 0; c < 3; ++c)
                head(p, 3 + c * 5, 6, 1.8);
        }
        images.push_back(pixmap);
    }
    return images;
}

} // namespace

// Both grids get the same five columns, so the rest of the code can use one set of column numbers.
// The headers text holds the name header and the count header with "|" between them.
void CQueueMakeView::SetupGrid(CGridCtrl* grid, const QString& headers, bool composites)
{
    QFont eightPoint = font();
    eightPoint.setPointSize(8);
    grid->setFont(eightPoint);
    const DialogBaseUnits base = DialogBaseUnitsOf(font());
    const QStringList texts = headers.split(QLatin1Char('|'));
    // Both grids are given the address of this one vector, so it is filled by the first grid and
    // left alone by the second.
    if (m_images.empty())
        m_images = GridImages();
    grid->SetImageList(&m_images);
    grid->SetColumnCount(5);
    // Row 0 is the fixed header, which is why the loops over pages start at row 1.
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetHeaderSort(false);
    grid->SetColumnWidth(ReadyColumn, DialogUnitsToPixelsX(9, base));
    // Groups have no specialised pages; width 0 hides the column without shifting the numbers of
    // the others.
    grid->SetColumnWidth(SpecialisedColumn, composites ? DialogUnitsToPixelsX(14, base) : 0);
    grid->SetColumnWidth(ObjectColumn, DialogUnitsToPixelsX(14, base));
    grid->SetItemText(0, NameColumn, texts.value(0));
    grid->SetItemText(0, ExtrasCountColumn, texts.value(1));
    grid->SetItemFormat(0, NameColumn, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    for (int col : {SpecialisedColumn, ObjectColumn, ExtrasCountColumn})
        grid->SetItemFormat(0, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (composites)
        grid->SetItemImage(0, SpecialisedColumn, 0);
    grid->SetItemImage(0, ObjectColumn, composites ? 1 : 2);
    grid->AutoSizeColumn(ExtrasCountColumn);
    grid->SetStretchColumn(NameColumn);
    // The grid is captured along with this, as both grids share the handlers and these must know
    // which one was clicked.
    connect(grid, &CGridCtrl::LButtonDownNotify, this,
            [this, grid](GridNotify& n) { OnGridClick(grid, n.iRow, n.iColumn); });
    connect(grid, &CGridCtrl::DblClickNotify, this, [this, grid](GridNotify& n) { OnGridDblClick(grid, n.iRow, n.iColumn); });
}

// Creates the controls on first use and returns at once later. The composite Fill and Update
// methods call it first, so they work in any order and before the tab was ever shown.
void CQueueMakeView::SetupCompositesGrid()
{
    if (m_compositesGrid)
        return;
    // Placed by Arrange once the form exists.
    m_compositeCaption = new QLabel(QStringLiteral(" For version "), this);
    m_compositeCaption->setProperty("controlId", int(IDC_COMPOSITE_VERSION_CAPTION));
    m_compositeVersions = new CMenuList(this);
    m_compositeVersions->setProperty("controlId", int(IDC_COMPOSITE_VERSIONS));
    m_compositesGrid = new CGridCtrl(this);
    m_compositesGrid->setProperty("controlId", int(IDC_COMPOSITES));
    SetupGrid(m_compositesGrid, QStringLiteral("Composites|Extras"), true);
    // Another version changes only the state of the rows; the pages and their order stay as they
    // are.
    connect(m_compositeVersions, &CMenuList::ItemChosen, this, [this] { UpdateCompositeStates(); });
    // One button serves both tabs, and OnAddExtras chooses the grid by the current tab.
    if (!m_addExtras) {
        m_addExtras = new QPushButton(QStringLiteral("Add Extras"), this);
        m_addExtras->setProperty("controlId", int(IDC_ADD_EXTRAS));
        connect(m_addExtras, &QPushButton::clicked, this, [this] { OnAddExtras(); });
    }
}

// The counterpart for groups, with the same guard: the grid pointer tells whether the controls
// exist.
void CQueueMakeView::SetupGroupsGrid()
{
    if (m_groupsGrid)
        return;
    m_groupCaption = new QLabel(QStringLiteral(" For version "), this);
    m_groupCaption->setProperty("controlId", int(IDC_GROUP_VERSION_CAPTION));
    m_groupVersions = new CMenuList(this);
    m_groupVersions->setProperty("controlId", int(IDC_GROUP_VERSIONS));
    m_groupsGrid = new CGridCtrl(this);
    m_groupsGrid->setProperty("controlId", int(IDC_GROUPS));
    SetupGrid(m_groupsGrid, QStringLiteral("Groups|Extras"), false);
    connect(m_groupVersions, &CMenuList::ItemChosen, this, [this] { UpdateGroupStates(); });
}

// Rebuilds the list from the versions of all pages and keeps the user's choice if that version
// still exists; otherwise the default entry stays selected. Caption and list are disabled when
// there is nothing but the default to choose.
void CQueueMakeView::FillVersions(CMenuList* list, QLabel* caption, const QStringList& keys)
{
    // Must be read before ResetContent, which empties the list.
    const QString remembered = list->SelectedText();
    list->ResetContent();
    list->AddItem(IntValue(0), kDefaultVersion, true);
    // The set sorts the keys and drops duplicates, and the empty key goes because the default
    // entry stands for it. Keys "B", "A", "B" and "" give A with value 1 and B with value 2.
    std::set<QString> sorted(keys.begin(), keys.end());
    sorted.erase(QString());
    int value = 1;
    for (const QString& key : sorted)
        list->AddItem(IntValue(value++), key, key == remembered);
    caption->setEnabled(!sorted.empty());
    list->setEnabled(!sorted.empty());
}

// Collects the keys of all composites, so the list can offer a version that some of them lack;
// UpdateStates deals with those rows. Only the list is filled here, not the rows.
void CQueueMakeView::FillCompositeVersions()
{
    SetupCompositesGrid();
    QStringList keys;
    for (const CObjectID& composite : m_document->GetComposites())
        keys += m_document->GetComposite(composite).Keys();
    FillVersions(m_compositeVersions, m_compositeCaption, keys);
}

void CQueueMakeView::FillGroupVersions()
{
    SetupGroupsGrid();
    QStringList keys;
    for (const CObjectID& group : m_document->GetGroups()) {
        const CGroupRecord record = m_document->GetGroup(group);
        // Groups are listed by version code, the same text that UpdateStates passes to
        // FindVersionByCode.
        for (std::int32_t number : record.versionOrder)
            keys << record.GetVersion(number).Code;
    }
    FillVersions(m_groupVersions, m_groupCaption, keys);
}

// An empty answer means the default version. It is also given when the list does not exist yet or
// has no selection.
QString CQueueMakeView::ChosenVersion(CMenuList* list) const
{
    if (!list || !list->HasSelection() || list->GetIntValue() == 0)
        return QString();
    return list->SelectedText();
}

// Grid rows and records are emptied and rebuilt together, because each grid row refers to its
// record by index. Pointers got from RowRecord before this call are no longer valid after it.
void CQueueMakeView::FillRows(CGridCtrl* grid, std::vector<ExtraRow>& rows, bool composites)
{
    grid->SetRedraw(false);
    grid->DeleteNonFixedRows();
    rows.clear();
    const CObjectIDList keys = composites ? m_document->GetComposites() : m_document->GetGroups();
    for (int i = 0; i < keys.size(); ++i) {
        const CObjectID& key = keys.at(i);
        QString text;
        QString second;
        if (composites) {
            const CCompositeHeader header = m_document->GetCompositeHeader(key);
            text = header.Description;
            second = header.SubType;
        } else {
            text = m_document->GetGroupName(key);
            second = m_document->GetGroupHeader(key).SubType;
        }
        // A subtype is added in brackets, so "Team" with subtype "Small" shows as "Team [Small]".
        // The rows are later sorted by this full text.
        if (!second.isEmpty())
            text += QStringLiteral(" [") + second + QLatin1Char(']');
        const int row = grid->InsertRow(QString());
        // The record starts with state 0 and not specialisable; UpdateStates fills in the real
        // values.
        rows.push_back(ExtraRow{key, QString(), 0, false});
        // The index of the record just added. Sorting changes the row numbers, so a row number
        // must not be used to index the records.
        grid->SetRowData(row, IntValue(int(rows.size()) - 1));
        grid->SetItemData(row, NameColumn, DWORD(i));
        grid->SetItemText(row, NameColumn, text);
        grid->SetItemReadOnly(row, NameColumn, true);
        grid->SetItemKind(row, SpecialisedColumn, kIndicatorKind);
        grid->SetItemKind(row, ObjectColumn, kIndicatorKind);
        grid->SetItemKind(row, ExtrasCountColumn, kIntegerKind);
        for (int col : {SpecialisedColumn, ObjectColumn, ExtrasCountColumn})
            grid->SetItemFormat(row, col, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    grid->SortRows(
        [](CGridCtrl* g, int a, int b, qintptr) {
            return g->GetItemText(a, NameColumn).compare(g->GetItemText(b, NameColumn), Qt::CaseInsensitive);
        },
        true, 0);
    grid->AutoSizeColumn(ExtrasCountColumn);
    grid->SetStretchColumn(NameColumn);
    // A grid without pages is disabled as a whole.
    grid->setEnabled(!keys.isEmpty());
    grid->SetRedraw(true);
}

// The states have to follow the filling, as new records carry none yet. The indicator cells are
// not written here but by UpdateCompositeIndicators.
void CQueueMakeView::FillComposites()
{
    SetupCompositesGrid();
    FillRows(m_compositesGrid, m_compositeRows, true);
    UpdateCompositeStates();
}

// Same order as for composites: rows first, then their states.
void CQueueMakeView::FillGroups()
{
    SetupGroupsGrid();
    FillRows(m_groupsGrid, m_groupRows, false);
    UpdateGroupStates();
}

// Answers null for the header row, a row outside the grid, or row data that is no valid index, so
// callers can pass on any row a click reports. The pointer leads into the vector and holds only
// until the rows are filled again or cleared.
CQueueMakeView::ExtraRow* CQueueMakeView::RowRecord(CGridCtrl* grid, int row)
{
    std::vector<ExtraRow>& rows = grid == m_compositesGrid ? m_compositeRows : m_groupRows;
    if (!grid || row < 1 || row >= grid->GetRowCount())
        return nullptr;
    const Variant rowData = grid->GetRowData(row);
    if (rowData.vt != VT_INT || rowData.intVal < 0 || size_t(rowData.intVal) >= rows.size())
        return nullptr;
    return &rows[size_t(rowData.intVal)];
}

const CQueueMakeView::ExtraRow* CQueueMakeView::RowRecord(CGridCtrl* grid, int row) const
{
    // Shares the look-up of the other overload. The cast is sound because that look-up changes
    // nothing and the result is handed out as const.
    return const_cast<CQueueMakeView*>(this)->RowRecord(grid, row);
}

CObjectID CQueueMakeView::GetRowPage(CGridCtrl* grid, int row) const
{
    const ExtraRow* record = RowRecord(grid, row);
    return record ? record->page : CObjectID();
}

QString CQueueMakeView::GetRowVersion(CGridCtrl* grid, int row) const
{
    const ExtraRow* record = RowRecord(grid, row);
    return record ? record->version : QString();
}

// A row without a record answers 0, the same as a page that is not ready.
int CQueueMakeView::GetRowState(CGridCtrl* grid, int row) const
{
    const ExtraRow* record = RowRecord(grid, row);
    return record ? record->state : 0;
}

// Works out each row's state for the chosen version, stores it in the record and sets fonts,
// colours and read-only cells to match. It can be run again at any time, since every value is
// written anew.
void CQueueMakeView::UpdateStates(CGridCtrl* grid, std::vector<ExtraRow>&, bool composites)
{
    const QString version = ChosenVersion(composites ? m_compositeVersions : m_groupVersions);
    grid->SetRedraw(false);
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        ExtraRow* record = RowRecord(grid, row);
        if (!record)
            continue;
        // State 2 means the chosen version itself is ready, 1 that the page lacks this version but
        // its default is ready, 0 that it is not ready. With "B" chosen, a composite with a
        // complete B gets 2, one with an incomplete B gets 0 without falling back, and one without
        // B gets 1 if its default is complete.
        int state = 0;
        bool specialisable = false;
        if (composites) {
            const CCompositeVersions versions = m_document->GetComposite(record->page);
            if (version.isEmpty())
                state = CompositeDefaultReady(versions.Default()) ? 2 : 0;
            else if (versions.Contains(version))
                state = CompositeDefaultReady(versions.Get(version)) ? 2 : 0;
            else
                state = CompositeDefaultReady(versions.Default()) ? 1 : 0;
            try {
                // A failure here counts as no main block, so one such page does not stop the
                // update of the other rows.
                specialisable = m_document->CompositeVersionHasMainBlock(record->page, version);
            } catch (...) {
                specialisable = false;
            }
        } else {
            const CGroupRecord group = m_document->GetGroup(record->page);
            // Number 0 is the default version, so a result of 0 for a code that is not empty is
            // read as not found and leads to the fallback below.
            const std::int32_t number = version.isEmpty() ? 0 : group.FindVersionByCode(version);
            if (version.isEmpty())
                state = group.GetVersion(0).PageLayout.IsEmpty() ? 0 : 2;
            else if (number != 0)
                state = group.GetVersion(number).PageLayout.IsEmpty() ? 0 : 2;
            else
                state = group.GetVersion(0).PageLayout.IsEmpty() ? 0 : 1;
        }
        // The chosen version is stored even when the page would use its default; QueueExtraPage
        // settles that for composites when the page is made.
        record->version = version;
        record->state = state;
        record->specialisable = specialisable;

        QFont bold = grid->font();
        // Bold marks pages that have the chosen version themselves. Normal weight with normal
        // colour is the fallback to the default, and grey is not ready.
        bold.setWeight(state == 2 ? QFont::Bold : QFont::Normal);
        grid->SetItemFont(row, NameColumn, bold);
        // Needs a composite that is ready and has a main block; for groups it is always false.
        const bool canSpecialise = composites && state != 0 && specialisable;
        grid->SetItemReadOnly(row, SpecialisedColumn, !canSpecialise);
        grid->SetItemReadOnly(row, ObjectColumn, state == 0);
        grid->SetItemReadOnly(row, ExtrasCountColumn, state == 0);
        const COLORREF text = state != 0 ? kDefaultColour : kGrey;
        grid->SetItemFgColour(row, NameColumn, text);
        grid->SetItemFgColour(row, ObjectColumn, text);
        grid->SetItemFgColour(row, SpecialisedColumn, canSpecialise ? kDefaultColour : kGrey);
        grid->SetItemData(row, ReadyColumn, state != 0 ? 1 : 0);
        grid->SetItemData(row, SpecialisedColumn, composites && specialisable ? 1 : 0);
        grid->SetItemData(row, ObjectColumn, 1);
    }
    grid->SetRedraw(true);
}

void CQueueMakeView::UpdateCompositeStates()
{
    SetupCompositesGrid();
    UpdateStates(m_compositesGrid, m_compositeRows, true);
}

void CQueueMakeView::UpdateGroupStates()
{
    SetupGroupsGrid();
    UpdateStates(m_groupsGrid, m_groupRows, false);
}

// Marks the pages that include the selection. It reads the specialisable flag from the records, so
// UpdateStates has to run before it.
void CQueueMakeView::UpdateIndicators(CGridCtrl* grid, const std::vector<ExtraRow>&, bool composites)
{
    // The union over all selected subjects: with several selected, a page is marked as soon as one
    // of them is in it.
    ObjectIDSet including;
    const auto add = [&](const CObjectID& subject) {
        const CObjectIDList pages = composites ? m_document->FindCompositesOfObject(CTypedObjectID(OT_SUBJECT, subject))
                                               : m_document->GetSubjectGroups(subject);
        including.insert(pages.begin(), pages.end());
    };
    if (m_mode == OneObject)
        add(m_current.key);
    else if (m_mode == SeveralObjects)
        for (const CObjectID& key : m_severalKeys)
            add(key);
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const ExtraRow* record = RowRecord(grid, row);
        if (!record)
            continue;
        const bool in = including.count(record->page) != 0;
        const bool plus = composites && record->specialisable && in;
        grid->SetItemText(row, SpecialisedColumn, plus ? QStringLiteral("+") : QString());
        // The cell is blank with no selection, "+" for a page that includes the selection, and a
        // middle dot for one that does not.
        grid->SetItemText(row, ObjectColumn, m_mode == NoSelection ? QString() : (in ? QStringLiteral("+") : QString(QChar(0x00B7))));
        QFont specialised = grid->font(), object = grid->font();
        specialised.setWeight(plus ? QFont::Bold : QFont::Normal);
        object.setWeight(in ? QFont::Bold : QFont::Normal);
        grid->SetItemFont(row, SpecialisedColumn, specialised);
        grid->SetItemFont(row, ObjectColumn, object);
    }
}

void CQueueMakeView::UpdateCompositeIndicators()
{
    SetupCompositesGrid();
    UpdateIndicators(m_compositesGrid, m_compositeRows, true);
}

void CQueueMakeView::UpdateGroupIndicators()
{
    SetupGroupsGrid();
    UpdateIndicators(m_groupsGrid, m_groupRows, false);
}

// The one place where pages of both grids are made. An empty owner makes a page that belongs to no
// object, and an empty featured object makes one that is not specialised. Pose, view and queue
// come from the view's current choices.
void CQueueMakeView::QueueExtraPage(CGridCtrl* grid, const ExtraRow& row, const CTypedObjectID& owner,
                                    const CTypedObjectID& featured, int copies)
{
    if (grid == m_compositesGrid) {
        // The list offers version keys; the page names its version by code, as printing reads it.
        QString code;
        // The code stays empty for the default version and also for a composite that lacks the
        // chosen version, the rows with state 1.
        if (!row.version.isEmpty()) {
            const CCompositeVersions versions = m_document->GetComposite(row.page);
            if (versions.Contains(row.version))
                code = versions.Get(row.version).Code;
        }
        Queue(MakeCompositeQueuePage(m_queue, owner, row.page, code, QString(), featured, m_pose, m_view, copies,
                                     DigitalSettings()));
    }
    else
        Queue(MakeGroupQueuePage(m_queue, owner, row.page, row.version, QString(), featured, m_pose, m_view, copies,
                                 DigitalSettings()));
}

void CQueueMakeView::OnGridClick(CGridCtrl* grid, int row, int col)
{
    const ExtraRow* record = RowRecord(grid, row);
    if (!record || m_mode == NoSelection || (col != SpecialisedColumn && col != ObjectColumn))
        return;
    // The copy keeps page and version the same for the whole loop, even if the rows are filled
    // again while pages are being queued.
    const ExtraRow copy = *record;
    const bool specialised = col == SpecialisedColumn;
    if (m_mode == OneObject) {
        QueueExtraPage(grid, copy, m_current, specialised ? m_current : CTypedObjectID(), 1);
    } else {
        // Each selected object gets a page of its own: three objects and one click give three
        // pages with one copy each.
        for (const CObjectID& key : m_severalKeys) {
            const CTypedObjectID object(m_severalType, key);
            QueueExtraPage(grid, copy, object, specialised ? object : CTypedObjectID(), 1);
        }
    }
}

void CQueueMakeView::OnGridDblClick(CGridCtrl* grid, int row, int col)
{
    // A double click on the count header fills the column with the numbers of copies stored in the
    // document and queues nothing. A stored 0 is shown as an empty cell, which OnAddExtras passes
    // over.
    if (row == 0 && col == ExtrasCountColumn) {
        for (int r = 1; r < grid->GetRowCount(); ++r) {
            const ExtraRow* record = RowRecord(grid, r);
            if (!record)
                continue;
            const int copies = grid == m_compositesGrid ? m_document->GetCompositeObjects(record->page).extraCopies
                                                        : m_document->GetGroupCopies(record->page).ExplicitCopies;
            grid->SetItemText(r, ExtrasCountColumn, copies != 0 ? QString::number(copies) : QString());
        }
        return;
    }
    // Here the page is queued once without an owner, so unlike a single click it needs no selected
    // object.
    const ExtraRow* record = RowRecord(grid, row);
    if (record && (col == ReadyColumn || col == NameColumn))
        QueueExtraPage(grid, *record, CTypedObjectID(), CTypedObjectID(), 1);
}

// Queues the typed counts of the current tab's grid as pages without an owner. The begin and end
// events enclose the whole run, and on any other tab they are fired with nothing between them.
void CQueueMakeView::OnAddExtras()
{
    FireMultipleBegin();
    try {
        CGridCtrl* grid = m_tab == CompositesTab ? m_compositesGrid : (m_tab == GroupsTab ? m_groupsGrid : nullptr);
        if (grid) {
            for (int row = 1; row < grid->GetRowCount(); ++row) {
                const ExtraRow* record = RowRecord(grid, row);
                // An empty cell or text that is no number counts as no Extras.
                bool ok = false;
                // Blanks around the number are allowed, so " 3 " gives 3, while "2x" is no number
                // and the row is skipped.
                const int copies = grid->GetItemText(row, ExtrasCountColumn).trimmed().toInt(&ok);
                // A negative count is no Extras either: a page never has negative copies.
                if (!record || !ok || copies <= 0)
                    continue;
                QueueExtraPage(grid, *record, CTypedObjectID(), CTypedObjectID(), copies);
                // Emptied only after the page was queued. If a later row fails, the rows already
                // done are blank and the rest keep their counts, so pressing the button again does
                // not queue a page twice.
                grid->SetItemText(row, ExtrasCountColumn, QString());
            }
        }
    } catch (...) {
        // The end event must be fired before the exception goes on, so that the begin event is not
        // left open.
        FireMultipleEnd();
        throw;
    }
    FireMultipleEnd();
}

// Empties both tabs but keeps their controls. The pointers are tested because either tab may not
// have been set up yet.
void CQueueMakeView::ClearExtras()
{
    for (CMenuList* list : {m_compositeVersions, m_groupVersions})
        if (list)
            list->ResetContent();
    for (CGridCtrl* grid : {m_compositesGrid, m_groupsGrid})
        if (grid)
            grid->DeleteNonFixedRows();
    // The records go together with the grid rows, whose stored indexes refer to them.
    m_compositeRows.clear();
    m_groupRows.clear();
}
