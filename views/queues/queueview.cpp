// The queue view's structure: creation and layout, the cells and their order, rebuilding from the
// subclass's pages, the deferred work of a hidden mode and the events it follows.
#include "views/queues/queueview.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/packpagerecord.h"
#include "document/jobfileevents.h"
#include "document/queueevents.h"
#include "document/queueviewevents.h"
#include "views/packs/packobjectevents.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"
#include "output/pages/page.h"
#include "platform/registry/profile.h"
#include "platform/ui/waitcursor.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/controls/celllisttools.h"
#include "views/controls/cellsizectl.h"
#include "views/match/matchviewevents.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {

// Climbs from the folder to its top parent and puts each name in front: folder "B" inside "A"
// gives "A/B". An empty id gives an empty path.
QString FolderPath(CTheDocument& document, const CObjectID& folder)
{
    QString path;
    CObjectID at = folder;
    // The limit of 64 levels ends the climb even if the parents should form a circle.
    for (int depth = 0; !at.IsEmpty() && depth < 64; ++depth) {
        const QString name = document.GetFolderName(at);
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
        at = document.GetFolderParent(at);
    }
    return path;
}

// Whether two of the pages' orders were made at one moment. Their pages compare by stamp across
// the two orders and by component within each, which can go round in a circle; an order the job
// lacks has no moment of its own either.
bool OrdersShareAMoment(CTheDocument& document, const CObjectIDList& pages)
{
    QSet<QString> orders;
    std::unordered_set<qint64> moments;
    CPackPageRecord page;
    for (const CObjectID& key : pages) {
        document.GetPackPage(key, page);
        // Each order is looked up once however many pages it has, and pages without an order take
        // no part.
        if (page.OrderKey.isEmpty() || orders.contains(page.OrderKey))
            continue;
        orders.insert(page.OrderKey);
        // A fresh record for each order, so that a lookup which fills nothing cannot repeat the
        // moment of the order before.
        COrderRecord order;
        document.GetOrder(CObjectID(page.OrderKey), order);
        // insert reports false for a moment already in the set: with moments 1000, 2000 and 1000
        // the third order ends the search with true.
        if (!moments.insert(order.OrderCreated.toMSecsSinceEpoch()).second)
            return true;
    }
    return false;
}

} // namespace

// Shared by all queue views. Create passes these values as the defaults when it reads the profile,
// so a colour without an entry stays as it is here.
QRgb CQueueView::s_colorVoid = 0xE0E0E0;
QRgb CQueueView::s_colorSelected = 0x909090;
QRgb CQueueView::s_colorBackground = 0xD0D0D0;
QRgb CQueueView::s_colorText = 0;

QString CQueueView::QueueListSection() { return QStringLiteral("Settings\\QueueList"); }

CQueueView::CListCtl::CListCtl(CQueueView* view, QWidget* parent)
    : COwnerCellCtl(1, 1, MultipleSelection, view, parent), m_view(view)
{
}

// Prepared pages are dropped before the drawing, so that the cells do not show pages made before
// the change. RedrawNow and SetTimer keep the same rule.
void CQueueView::CListCtl::Redraw()
{
    m_view->DropAllPages();
    COwnerCellCtl::Redraw();
}

void CQueueView::CListCtl::RedrawNow()
{
    m_view->DropAllPages();
    COwnerCellCtl::RedrawNow();
}

// The pages go at once, though the redraw itself comes after the delay. FullRefresh relies on
// this.
std::uintptr_t CQueueView::CListCtl::SetTimer(UINT elapse)
{
    m_view->DropAllPages();
    return COwnerCellCtl::SetTimer(elapse);
}

void CQueueView::CListCtl::OnSetFocus(QWidget* lost)
{
    COwnerCellCtl::OnSetFocus(lost);
    // The mark is tested because Create makes the list first and the mark after it.
    if (m_view->m_focusBitmap)
        m_view->m_focusBitmap->show();
}

// Tooltips show the warning of the cell under the mouse. Outside the cells CellAt gives a negative
// index, which counts as no warning.
bool CQueueView::CListCtl::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return COwnerCellCtl::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int index = CellAt(help->pos().x(), help->pos().y(), nullptr);
    const QString warning = index >= 0 ? m_view->CellWarning(index) : QString();
    if (warning.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), warning, this);
    }
    return true;
}

void CQueueView::CListCtl::OnKillFocus(QWidget* gets)
{
    COwnerCellCtl::OnKillFocus(gets);
    if (m_view->m_focusBitmap)
        m_view->m_focusBitmap->hide();
}

// Sets up the font and the beep; the list and the tool bar do not exist until Create has run, so
// methods that can run earlier test m_list.
CQueueView::CQueueView(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("CQueueView"));
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_font = QFont(QApplication::font().family());
    // The text is seven eighths of the dialog base height: a height of 16 gives 14 pixels. A
    // font's pixel size must be above zero, hence the lower bound.
    m_font.setPixelSize(qMax(1, int(base.height * 7 / 8)));
    m_font.setWeight(QFont::Normal);
    // The pause blocks the calling thread for 200 ms before the sound.
    m_beep = [] {
        QThread::msleep(200);
        QApplication::beep();
    };
}

// The cell arrangement is saved only if Create got as far as setting the prefix; otherwise values
// that were never loaded would replace the stored ones.
CQueueView::~CQueueView()
{
    if (m_list && !m_settingsPrefix.isEmpty())
        m_arrange.Save(QueueListSection(), m_settingsPrefix);
    // The list hands its cells back while it goes: free them while the view still stands.
    delete m_list;
    // The base class destructors still run after this, and the methods that test m_list then find
    // no list.
    m_list = nullptr;
}

// Order matters: the list comes before the event sources are joined, and the settings are loaded
// before the first layout uses them. False means that the list window could not be made.
bool CQueueView::Create()
{
    RegisterCellListToolBar(IDR_TOOLBAR,
                            {QueueCmd::ArrangeOff, QueueCmd::ArrangeOn, QueueCmd::CellSize, QueueCmd::LockCellSize},
                            CellListButtons::Grey);
    m_toolBar = new CAlphaToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("QueueToolBar"));
    m_toolBar->LoadToolBar(IDR_TOOLBAR, CAlphaToolBar::AlphaMode::On);
    for (QAction* action : m_toolBar->actions()) {
        const UINT id = action->data().toUInt();
        // Actions without an id, such as separators, get no command.
        if (!id)
            continue;
        // The cell size button opens a choice and so has no pressed state; the others can show
        // whether they are on.
        action->setCheckable(id != QueueCmd::CellSize);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand([this, id] { OnCommand(id); }); });
    }
    m_list = new CListCtl(this, this);
    // On this failure the view has joined no event source yet, so it receives no events without a
    // list.
    if (!m_list->Create(WS_VSCROLL, QRect(0, 0, 10, 10), this, UINT(-1)))
        return false;
    m_focusBitmap = new QLabel(this);
    m_focusBitmap->setPixmap(CellListFocusMark());
    m_focusBitmap->setFixedSize(11, 11);
    m_focusBitmap->hide();

    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);

    const QString section = QueueListSection();
    // The suffix keeps the entries of one kind of view apart from another's under the same
    // section. The destructor saves under this same prefix.
    m_settingsPrefix = QStringLiteral("Cell") + GetSettingsSuffix();
    m_arrange.Load(section, m_settingsPrefix);
    s_colorVoid = GetProfileInt(section, QStringLiteral("ColorVoid"), int(s_colorVoid));
    s_colorSelected = GetProfileInt(section, QStringLiteral("ColorSelected"), int(s_colorSelected));
    s_colorBackground = GetProfileInt(section, QStringLiteral("ColorBackground"), int(s_colorBackground));
    s_colorText = GetProfileInt(section, QStringLiteral("ColorText"), int(s_colorText));
    UpdateLayout();
    // The view starts in the closed state, with the list empty and disabled, until a new or open
    // event arrives.
    OnDocumentClosed();
    return true;
}

// The tool bar takes the bottom strip of the list area and the list the rest. In an area 300 high
// starting at 0, a bar of 24 starts at 276 and the list is 276 high.
void CQueueView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect area = GetListArea(QRect(0, 0, width(), height()));
    // Qt can send a resize before Create has made the children.
    if (m_toolBar && m_list && m_focusBitmap) {
        const int h = m_toolBar->sizeHint().height();
        m_toolBar->setGeometry(area.left(), area.bottom() + 1 - h, area.width(), h);
        m_list->setGeometry(area.left(), area.top(), area.width(), qMax(0, area.height() - h));
        // QRect's right and bottom are the last pixels inside, hence the + 1. The mark of 11
        // pixels starts 16 from the corner, which leaves 5 free, and it is raised because it lies
        // over the tool bar.
        m_focusBitmap->setGeometry(area.right() + 1 - 16, area.bottom() + 1 - 16, 11, 11);
        m_focusBitmap->raise();
    }
    UpdateLayout();
}

// Turns the arrangement into rows and columns for the list's present size. It runs after each
// resize, and its Redraw drops all prepared pages.
void CQueueView::UpdateLayout()
{
    if (!m_list)
        return;
    // NoAcross and NoDown divide the locked size; a stored value below 1 must not reach there.
    m_arrange.NoAcross = qMax(1, m_arrange.NoAcross);
    m_arrange.NoDown = qMax(1, m_arrange.NoDown);
    // The grid is held to the largest one the cell size picker offers, and the next call to at
    // least one cell each way.
    const QSize most = LargestCellPickerGrid();
    const QSize grid = m_arrange.GetGrid(m_list->ClientRect(), most.width(), most.height());
    m_list->SetGridSize(qMax(1, grid.width()), qMax(1, grid.height()));
    m_list->Redraw();
}

// Null for an index outside the list, so callers can pass on the -1 of a failed search and test
// just the result. The list owns the cell data.
CQueueView::CellData* CQueueView::Cell(int index) const
{
    if (!m_list || index < 0 || index >= m_list->GetCellCount())
        return nullptr;
    return static_cast<CellData*>(m_list->GetCellData(COwnerCellCtl::CellRef::Index(index)));
}

// The keys come in the order the cells stand in, which is the order of the last sort.
CObjectIDList CQueueView::CellKeys() const
{
    CObjectIDList keys;
    for (int i = 0; m_list && i < m_list->GetCellCount(); ++i)
        keys.append(Cell(i)->key);
    return keys;
}

CObjectIDList CQueueView::SelectedKeys() const
{
    CObjectIDList keys;
    if (!m_list)
        return keys;
    // Each step looks from the cell after the one just found, and a negative index ends the walk.
    for (COwnerCellCtl::CellPos pos = m_list->GetFirstSelected(); pos.index >= 0;
         pos = m_list->GetNextSelected(COwnerCellCtl::CellRef::Index(pos.index + 1)))
        keys.append(Cell(pos.index)->key);
    return keys;
}

// Page and state are reset together, so a cell without a page does not count as prepared. The
// keys, the order and the selection stay.
void CQueueView::DropAllPages()
{
    for (int i = 0; m_list && i < m_list->GetCellCount(); ++i) {
        CellData* cell = Cell(i);
        cell->page.reset();
        cell->state = StateNone;
    }
}

// The pages are dropped now and the drawing follows 250 ms later.
void CQueueView::FullRefresh()
{
    if (m_list)
        m_list->SetTimer(250);
}

// Returns the cell's handle, which stays the same while its index moves with each insert and sort.
// A page that already has a cell gets the handle of that one, so a repeated add makes no second
// cell.
int CQueueView::AddCell(const CObjectID& page)
{
    auto it = m_cellMap.find(page);
    if (it != m_cellMap.end())
        return it->second;
    auto* cellData = new CellData;
    cellData->key = page;
    const COwnerCellCtl::CellPos pos = m_list->FindSortedPosition(cellData, Variant());
    // Handle 0 stands for failure. The list did not take the data then, so it is freed here, and
    // the map gets no entry.
    if (pos.key == 0) {
        // The comparison failed (a page the job no longer answers): no cell.
        delete cellData;
        throw std::runtime_error("The queue page could not be placed in the list.");
    }
    m_cellMap[page] = pos.key;
    return pos.key;
}

bool CQueueView::RemoveCell(const CObjectID& page)
{
    auto it = m_cellMap.find(page);
    if (it == m_cellMap.end())
        return false;
    // The handle is copied first, because erasing the entry ends the iterator. The list then hands
    // the cell's data to OnCellDeleted, which frees it.
    const int handle = it->second;
    m_cellMap.erase(it);
    m_list->DeleteCell(COwnerCellCtl::CellRef::Key(handle));
    return true;
}

// Cell data is freed here once the list has it. Code that removes a cell through the list must not
// delete the data itself.
void CQueueView::OnCellDeleted(COwnerCellCtl*, void* cellData) { delete static_cast<CellData*>(cellData); }

// The list's sort and its search for a place both come through here. A negative answer puts the
// first cell in front, and in the special orders a tie goes to the job's own queue order.
int CQueueView::OnCompareCells(COwnerCellCtl*, int, void* data1, int, void* data2)
{
    const CellData* a = static_cast<const CellData*>(data1);
    const CellData* b = static_cast<const CellData*>(data2);
    if (a->key == b->key)
        return 0;
    // While SortCells has ranks in force, two numbers are compared and the document is not asked.
    if (m_ranked)
        return a->rank < b->rank ? -1 : (a->rank > b->rank ? 1 : 0);
    CTheDocument& doc = *m_document;
    // The records are read only by the orders that look at them.
    CPackPageRecord first, second;
    if (m_sort == SORT_FOLDER || m_sort == SORT_LAYOUT || m_sort == SORT_TIME) {
        doc.GetPackPage(a->key, first);
        doc.GetPackPage(b->key, second);
    }
    auto byDefault = [&] { return doc.CompareQueuePages(a->key, b->key); };
    switch (m_sort) {
    case SORT_PRINTER_STATUS: {
        // Pages not yet printed come before printed ones, and within each group pages not held
        // come before held ones.
        const bool p1 = doc.IsPackPagePrinted(a->key), p2 = doc.IsPackPagePrinted(b->key);
        if (p1 != p2)
            return p1 ? 1 : -1;
        const bool h1 = doc.IsPackPageHeld(a->key), h2 = doc.IsPackPageHeld(b->key);
        if (h1 != h2)
            return h1 ? 1 : -1;
        return byDefault();
    }
    case SORT_FOLDER: {
        // The folder of the page's object: a database job keeps no image folder for its objects.
        const CObjectID f1 = doc.GetObjectFolder(first.PageObject), f2 = doc.GetObjectFolder(second.PageObject);
        if (f1 == f2)
            return byDefault();
        // Pages whose object has no folder go in front of those that have one.
        if (f1.IsEmpty() != f2.IsEmpty())
            return f1.IsEmpty() ? -1 : 1;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Whole paths are compared, so folders of the same name under different parents keep
        // apart. Paths that differ only in case count as equal and fall to the queue order.
        const int c = collator.compare(FolderPath(doc, f1), FolderPath(doc, f2));
        return c != 0 ? (c < 0 ? -1 : 1) : byDefault();
    }
    case SORT_LAYOUT: {
        const CObjectID l1(first.Layout), l2(second.Layout);
        if (l1 == l2)
            return byDefault();
        // This brings pages of one layout together; the layouts themselves follow their ids, not
        // their names.
        return ObjectIDOrder()(l1, l2) ? -1 : 1;
    }
    case SORT_TIME: {
        // The numbers are compared without a sign, so a Sequence of -1 counts as 4294967295 and
        // goes last.
        const auto s1 = std::uint32_t(first.Sequence), s2 = std::uint32_t(second.Sequence);
        if (s1 != s2)
            return s1 < s2 ? -1 : 1;
        return byDefault();
    }
    default: return byDefault();
    }
}

// Gives each cell a number that stands for its place in the queue order. False means that the
// ranks cannot replace the pairwise comparison; some cells may hold a rank by then, which does no
// harm because m_ranked is still off.
bool CQueueView::RankCells()
{
    const int n = m_list->GetCellCount();
    ObjectIDMap<CellData*> cells;
    CObjectIDList keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        CellData* cell = Cell(i);
        // -1 marks a cell without a rank, by which the loop below notices a position that the sort
        // returns twice.
        cell->rank = -1;
        cells.emplace(cell->key, cell);
        keys.append(cell->key);
    }
    // Fewer entries than cells means that two cells share a key, and the ranks could not tell them
    // apart.
    if (int(cells.size()) != n)
        return false;
    CTheDocument& doc = *m_document;
    // There the pairs alone say where each cell goes.
    if (OrdersShareAMoment(doc, keys))
        return false;
    CQueueSort sort;
    doc.GetPackQueueSorts(sort);
    const std::vector<int> sorted = doc.SortQueueOrder(keys, sort, false);
    // A result of another length leaves out or repeats pages, so it cannot rank the cells one to
    // one.
    if (int(sorted.size()) != n)
        return false;
    // Pages the queue order holds equal share a rank, so the list's sort leaves them where the
    // comparison of the two pages would. Two neighbours the comparison puts the other way round
    // mean its answers contradict each other: then only the pairs themselves give the old order.
    int rank = 0;
    for (int i = 0; i < n; ++i) {
        const auto found = cells.find(keys.at(sorted[size_t(i)]));
        if (found == cells.end() || found->second->rank >= 0)
            return false;
        if (i > 0) {
            // Neighbours are checked with the same comparison the pairwise sort uses. Answers of
            // -1, 0 and -1 over four pages give the ranks 0, 1, 1 and 2.
            const int order = doc.CompareQueuePages(keys.at(sorted[size_t(i - 1)]), keys.at(sorted[size_t(i)]));
            if (order > 0)
                return false;
            rank += order != 0;
        }
        found->second->rank = rank;
    }
    return true;
}

// Sorts by ranks when the job's queue order applies and RankCells succeeds, and otherwise pair by
// pair. The four special orders always go by pairs.
void CQueueView::SortCells()
{
    // The list's sort asks for hundreds of thousands of pairs on a large queue, each of which
    // the document would read and order afresh; its sort of the keys reads them once.
    const bool queueOrder =
        m_sort != SORT_FOLDER && m_sort != SORT_LAYOUT && m_sort != SORT_TIME && m_sort != SORT_PRINTER_STATUS;
    bool byRanks = false;
    if (queueOrder && m_list->GetCellCount() >= 2) {
        try {
            byRanks = RankCells();
        } catch (...) {
            // A page the job no longer answers: the pairwise sort fails on it too, after the swaps
            // it made up to there, which stay as they did before the cells were ranked.
        }
    }
    if (!byRanks) {
        m_list->SortCells();
        return;
    }
    // The flag returns to its former value when the block ends, even by an exception. Left on, a
    // later AddCell would compare its new cell by a rank it never got.
    const QScopedValueRollback<bool> ranked(m_ranked, true);
    m_list->SortCells();
}

// Catches up on what the view put off while its mode was hidden. The flag is set first, because
// Rebuild and the refresh methods would otherwise put the work off again.
void CQueueView::SetModeActive(bool active)
{
    m_active = active;
    if (!active)
        return;
    if (m_rebuildPending) {
        // Cleared before the call, so that a request made during the rebuild is not lost.
        m_rebuildPending = false;
        Rebuild();
    }
    // Taken into a local set, so the loops below do not walk a set that the refresh methods insert
    // into. The clear follows because a moved-from set need not be empty.
    const std::set<CTypedObjectID> deferred = std::move(m_deferred);
    m_deferred.clear();
    // No cell to draw again: nothing to ask the back end. More objects changed than there are
    // cells (an import changes every subject): every cell is drawn anew, and no object's pages
    // are asked for.
    if (deferred.empty() || m_cellMap.empty())
        return;
    // With 500 changed objects and 40 cells, 40 cells are redrawn instead of 500 objects being
    // looked up.
    if (deferred.size() >= m_cellMap.size()) {
        std::set<int> handles;
        for (const auto& entry : m_cellMap)
            handles.insert(entry.second);
        RedrawCellsOf(handles);
        return;
    }
    for (const CTypedObjectID& object : deferred) {
        // Images take their own way, since their refresh also follows the match to a subject,
        // family or folder.
        if (object.type == OT_IMAGE)
            RefreshImagePages(object.key);
        else
            RefreshObjectPages(object);
    }
}

// Brings the cells in line with GetPageKeys by removing and adding the difference, so cells that
// stay keep their handles. A hidden mode just notes the request.
void CQueueView::Rebuild()
{
    if (!m_open || !m_list)
        return;
    if (!m_active) {
        m_rebuildPending = true;
        return;
    }
    CWaitCursor wait;
    const bool done = RunCommand([this] {
        ++m_rebuildCount;
        // Drawing is off while the cells change, so that the steps between do not show.
        m_list->SetRedraw(false);
        // The set drops repeated keys and makes the lookup below quick.
        std::set<CObjectID, ObjectIDOrder> keys;
        for (const CObjectID& key : GetPageKeys())
            keys.insert(key);
        // The index moves on only when the cell stays: after a removal the next cell has slid into
        // the same place. The key is copied because removing the cell frees its data.
        for (int i = 0; i < m_list->GetCellCount();) {
            const CObjectID key = Cell(i)->key;
            if (keys.count(key) == 0)
                RemoveCell(key);
            else
                ++i;
        }
        // New cells go to the end and the one sort below places them: inserting each in its
        // place would move every cell after it.
        for (const CObjectID& key : keys) {
            if (m_cellMap.count(key) != 0)
                continue;
            // The pointer owns the data until the list has taken it, so an exception from
            // InsertCell does not leak it; release then hands it over.
            auto cellData = std::make_unique<CellData>();
            cellData->key = key;
            const COwnerCellCtl::CellPos pos =
                m_list->InsertCell(COwnerCellCtl::CellRef::Index(m_list->GetCellCount()), cellData.get(), Variant());
            cellData.release();
            m_cellMap[key] = pos.key;
        }
        SortCells();
        m_list->SetRedraw(true);
        UpdateLayout();
    });
    // These run after a failure too, since some cells may already have been added or removed by
    // then.
    ClearIndexes();
    PruneFindList();
    // A command that failed part way never reached its own SetRedraw, and the list would stay
    // frozen.
    if (!done)
        m_list->SetRedraw(true);
}

// m_open has to be set before Rebuild, which does nothing for a closed view. Idle preparation
// starts again from the first position.
void CQueueView::OnDocumentOpened()
{
    RunCommand([this] {
        m_open = true;
        Rebuild();
        UpdateLayout();
        m_list->setEnabled(true);
        m_idlePosition = 0;
    });
}

// Drops what refers to the job's pages: cells, handles, deferred objects and finds. Create also
// calls it to set the starting state.
void CQueueView::OnDocumentClosed()
{
    m_open = false;
    if (m_list) {
        m_list->setEnabled(false);
        m_list->DeleteAllCells();
    }
    m_cellMap.clear();
    ClearIndexes();
    m_deferred.clear();
    m_findList.clear();
    m_findIndex = -1;
    m_idlePending = false;
}

void CQueueView::OnOptionsChange() { FullRefresh(); }

// Looks only at the cells on screen: with top index 20 and a page size of 12 it tries 20 to 31.
// Elsewhere the answer is -1, even if the page has a cell.
int CQueueView::FindVisibleCell(const CObjectID& page) const
{
    const int first = m_list->GetTopIndex();
    const int last = qMin(m_list->GetCellCount(), first + m_list->GetPageSize());
    for (int i = first; i < last; ++i)
        if (Cell(i)->key == page)
            return i;
    return -1;
}

std::set<int> CQueueView::PagesOfObjectCells(const CTypedObjectID& object)
{
    // No cell to find: the back end is not asked (an import changes every subject, one by one).
    if (m_cellMap.empty())
        return {};
    // Collects the pages of the object itself and those that hold one of its images. The set keeps
    // a page found both ways from being counted twice.
    std::set<CObjectID, ObjectIDOrder> pages;
    for (const CObjectID& page : m_document->FindPackPagesOfObject(object, CTypedObjectID()))
        pages.insert(page);
    if (object.type != OT_IMAGE)
        for (const CObjectID& image : m_document->GetObjectImages(object))
            for (const CObjectID& page : m_document->FindPackPagesOfObject(CTypedObjectID(OT_IMAGE, image), CTypedObjectID()))
                pages.insert(page);
    std::set<int> handles;
    for (const CObjectID& page : pages) {
        // A page can belong to the object and still have no cell here, as when this view does not
        // include it.
        auto it = m_cellMap.find(page);
        if (it != m_cellMap.end())
            handles.insert(it->second);
    }
    return handles;
}

// Works from handles, which stay valid if the list is sorted in between. A handle without a cell
// gives null and is passed over.
void CQueueView::RedrawCellsOf(const std::set<int>& handles)
{
    for (int handle : handles) {
        const int index = m_list->GetCellIndex(handle);
        if (CellData* cell = Cell(index)) {
            cell->page.reset();
            cell->state = StateNone;
            m_list->RedrawCellLater(COwnerCellCtl::CellRef::Key(handle), 250);
        }
    }
}

// Redraws the pages with the image, then those of the object it is matched to, because their pages
// may show the image too. An image outside the match table ends after the first step.
void CQueueView::RefreshImagePages(const CObjectID& image)
{
    if (!m_active) {
        m_deferred.insert(CTypedObjectID(OT_IMAGE, image));
        return;
    }
    std::set<int> handles;
    for (const CObjectID& page : m_document->FindPackPagesOfObject(CTypedObjectID(OT_IMAGE, image), CTypedObjectID())) {
        auto it = m_cellMap.find(page);
        if (it != m_cellMap.end())
            handles.insert(it->second);
    }
    RedrawCellsOf(handles);
    CTheDocument& doc = *m_document;
    if (!doc.IsInMatchTable(image))
        return;
    const CObjectID entry = doc.GetMatchTableKey(image);
    // The first match that applies is used, in the order subject, family, folder; an entry matched
    // to none adds nothing.
    if (doc.IsMatchedToSubject(entry))
        RefreshObjectPages(CTypedObjectID(OT_SUBJECT, doc.GetMatchSubject(entry)));
    else if (doc.IsMatchedToFamily(entry))
        RefreshObjectPages(CTypedObjectID(OT_FAMILY, doc.GetMatchFamily(entry)));
    else if (doc.IsMatchedToFolder(entry))
        RefreshObjectPages(CTypedObjectID(OT_FOLDER, doc.GetMatchFolder(entry)));
}

// A hidden mode keeps the object in a set, so many changes to one object cost a single refresh
// when the mode comes back.
void CQueueView::RefreshObjectPages(const CTypedObjectID& object)
{
    if (!m_active) {
        m_deferred.insert(object);
        return;
    }
    RedrawCellsOf(PagesOfObjectCells(object));
}

// Acts only while Alt is held. The old selection is cleared even if the object has no page here.
void CQueueView::SelectObjectPages(const CTypedObjectID& object)
{
    if (!(QApplication::queryKeyboardModifiers() & Qt::AltModifier))
        return;
    const std::set<int> handles = PagesOfObjectCells(object);
    SelectAll(false);
    int last = -1;
    for (int i = 0; i < m_list->GetCellCount(); ++i) {
        const int handle = m_list->GetCellKey(i);
        if (handles.count(handle) == 0)
            continue;
        // The first page found becomes the current cell, and the later ones join the selection; at
        // the end the last one is scrolled into view.
        if (last < 0)
            m_list->SetCurSel(COwnerCellCtl::CellRef::Index(i), true);
        m_list->SetSelected(COwnerCellCtl::CellRef::Index(i), true);
        last = i;
    }
    if (last >= 0)
        m_list->EnsureVisible(COwnerCellCtl::CellRef::Index(last));
    // One event for the whole change, after the list has reached its final state.
    QueueSelectionChangeEvent changed;
    m_document->FireEvent(changed);
}

void CQueueView::SelectAll(bool select)
{
    // Cells already in the wanted state are not touched, which spares the list needless work.
    for (int i = 0; i < m_list->GetCellCount(); ++i)
        if ((m_list->IsSelected(COwnerCellCtl::CellRef::Index(i)) != 0) != select)
            m_list->SetSelected(COwnerCellCtl::CellRef::Index(i), select);
}

// A page made for one object selects that object. Other pages select their members, provided these
// are images; members of another type select nothing.
void CQueueView::GoToCellObject(int index)
{
    CellData* cell = Cell(index);
    if (!cell)
        return;
    CPackPageRecord record;
    m_document->GetPackPage(cell->key, record);
    if (record.PackType == CPackPageRecord::ObjectPack) {
        if (record.PageObject.type == OT_IMAGE) {
            m_document->SelectImage(record.PageObject.key);
        } else {
            PackObjectSelectEvent select(PackObjectSelectEvent::OneObject, record.PageObject.type, record.PageObject.key);
            m_document->FireEvent(select);
        }
    } else if (record.Members.type == OT_IMAGE) {
        m_document->SelectImages(CObjectIDList(record.Members.keys));
    }
}

bool CQueueView::IsListFocused() const { return m_list && m_list->hasFocus(); }

// True while a mouse button is down over the list. The key handlers use it to ignore keys during a
// press or drag.
bool CQueueView::ListHoldsMouse() const
{
    return m_list && m_list->underMouse() && QApplication::mouseButtons() != Qt::NoButton;
}

void CQueueView::OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y)
{
    // The list holds the mouse while the button is down (Qt's own grab of a pressed widget).
    m_list->setFocus();
    ctl->OnCellLButtonDown(index, cell, flags, x, y);
}

void CQueueView::OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y)
{
    // The list's own handling runs first. A double-click beside the cells comes with a negative
    // index and goes to no object.
    ctl->OnCellLButtonDblClk(index, cell, flags, x, y);
    if (index >= 0)
        GoToCellObject(index);
}

// Return goes to the object of the first selected cell and Delete removes the selection. Neither
// key reaches the list's own navigation; the rest do.
void CQueueView::OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags)
{
    if (ListHoldsMouse())
        return;
    // These are the Windows virtual key codes.
    constexpr UINT kReturn = 0x0D, kDelete = 0x2E;
    if (key == kReturn) {
        const COwnerCellCtl::CellPos first = m_list->GetFirstSelected();
        if (first.index >= 0)
            GoToCellObject(first.index);
        return;
    }
    if (key == kDelete) {
        if (m_document->IsOpen() && m_list->GetSelectedCount() > 0)
            RemoveSelected();
        return;
    }
    ctl->OnNavigateKey(key, repeat, flags);
}

void CQueueView::OnCellChar(COwnerCellCtl* ctl, UINT character, UINT repeat, UINT flags)
{
    if (!ListHoldsMouse())
        ctl->OnCellChar(character, repeat, flags);
}

// Shows the cell's warning in the main window's status bar while the cell is selected. An older
// message is cleared only if it is still the one this view put there, so texts from elsewhere
// stay.
void CQueueView::ShowStatusWarning(int index)
{
    auto* main = qobject_cast<QMainWindow*>(window());
    const bool selected = index >= 0 && m_list->IsSelected(COwnerCellCtl::CellRef::Index(index)) != 0;
    const QString warning = selected ? CellWarning(index) : QString();
    if (main && !warning.isEmpty())
        main->statusBar()->showMessage(warning);
    else if (main && !m_statusWarning.isEmpty() && main->statusBar()->currentMessage() == m_statusWarning)
        main->statusBar()->clearMessage();
    // Remembered even when empty, so that the next call knows whether there is a message of its
    // own to take away.
    m_statusWarning = warning;
}

void CQueueView::OnCellSelChanged(COwnerCellCtl* ctl, int index)
{
    // The list goes first, because ShowStatusWarning asks it whether the cell is selected.
    ctl->OnCellSelChanged(index);
    ShowStatusWarning(index);
    if (*QueueViewOptions::Get().followObject && index >= 0)
        GoToCellObject(index);
    QueueSelectionChangeEvent changed;
    m_document->FireEvent(changed);
}

// True means that the event was a queue event and needs no further handling, even where it changed
// nothing here.
bool CQueueView::OnQueueEvent(Event* event)
{
    // Between begin and end, adds neither draw nor move the selection. The end event leaves the
    // list without a current cell.
    if (dynamic_cast<QueueMultipleBeginEvent*>(event)) {
        m_bulk = true;
        m_list->SetRedraw(false);
    } else if (dynamic_cast<QueueMultipleEndEvent*>(event)) {
        m_bulk = false;
        m_list->SetRedraw(true);
        m_list->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    } else if (auto* added = dynamic_cast<QueueAddEvent*>(event)) {
        // A page that this view does not include is still a handled event.
        if (!m_open || !IncludesPage(added->GetPageID()))
            return true;
        const int handle = AddCell(added->GetPageID());
        ClearIndexes();
        // A single added page becomes the one selected cell, so the user sees where it went.
        if (!m_bulk) {
            SelectAll(false);
            m_list->SetCurSel(COwnerCellCtl::CellRef::Key(handle), true);
        }
    } else if (auto* removed = dynamic_cast<QueueRemoveEvent*>(event)) {
        // The find list drops the cell at once, so Next goes on from where it stood.
        if (RemoveCell(removed->GetPageID())) {
            ClearIndexes();
            PruneFindList();
        }
    } else if (auto* changed = dynamic_cast<QueueChangeEvent*>(event)) {
        // A changed page loses its prepared picture and is made anew. For the status event below
        // the prepared page is kept and the cell is just drawn again.
        const int index = FindVisibleCell(changed->GetPageID());
        if (CellData* cell = Cell(index)) {
            cell->page.reset();
            cell->state = StateNone;
            m_list->InvalidateCell(COwnerCellCtl::CellRef::Index(index));
        }
    } else if (auto* status = dynamic_cast<QueueStatusEvent*>(event)) {
        const int index = FindVisibleCell(status->GetPageID());
        if (index >= 0)
            m_list->InvalidateCell(COwnerCellCtl::CellRef::Index(index));
    } else if (auto* request = dynamic_cast<QueueRequestEvent*>(event)) {
        // Several queue views can hear the same request, so only the active one answers; the
        // sender sees by the handled flag whether one did.
        if (m_active) {
            request->handled = true;
            request->keys = CellKeys();
        }
    } else if (auto* selection = dynamic_cast<QueueSelectionRequestEvent*>(event)) {
        if (m_active) {
            selection->handled = true;
            const CObjectIDList keys = SelectedKeys();
            selection->kind = keys.isEmpty() ? QueueSelectionRequestEvent::None
                              : keys.size() == 1 ? QueueSelectionRequestEvent::One
                                                 : QueueSelectionRequestEvent::Several;
            // key holds the first selected page even when there are several, while keys is filled
            // only from two pages on. With one page selected, keys is empty and kind is One.
            selection->key = keys.isEmpty() ? CObjectID() : keys.first();
            selection->keys = keys.size() > 1 ? keys : CObjectIDList();
        }
    } else if (dynamic_cast<QueueSortChangeEvent*>(event)) {
        // Sorting comes before the refresh, so the delayed drawing finds the cells in their new
        // order.
        SortCells();
        FullRefresh();
        PruneFindList();
    } else {
        return false;
    }
    return true;
}

// Sorts changes by how far they reach: some touch the pages of one object, some can move cells and
// need a new sort, and others alter just the look. False means that the event is none of these.
bool CQueueView::OnObjectEvent(Event* event)
{
    if (auto* image = dynamic_cast<ImageEvent*>(event)) {
        // An image event outside this list is not taken here and goes on to the tests below.
        if (dynamic_cast<ImageCropScaleChangeEvent*>(event) || dynamic_cast<ImageColorCorrectChangeEvent*>(event)
            || dynamic_cast<ImageChromaKeyChangeEvent*>(event) || dynamic_cast<ImageRotationChangeEvent*>(event)
            || dynamic_cast<ImageAddedEvent*>(event) || dynamic_cast<ImageRemovedEvent*>(event)
            || dynamic_cast<ImageReplacedEvent*>(event) || dynamic_cast<ImageChangedEvent*>(event)) {
            RefreshImagePages(image->GetImage());
            return true;
        }
    }
    if (auto* item = dynamic_cast<ChangeItemEvent*>(event))
        RefreshObjectPages(CTypedObjectID(OT_SUBJECT, item->GetID()));
    else if (auto* family = dynamic_cast<FamilyItemsEvent*>(event)) {
        // A family's items can affect the order as well as the look, so the cells are sorted again
        // after the family's own pages are marked.
        RefreshObjectPages(CTypedObjectID(OT_FAMILY, family->GetID()));
        SortCells();
        FullRefresh();
        PruneFindList();
    } else if (auto* changedFamily = dynamic_cast<ChangeFamilyEvent*>(event))
        RefreshObjectPages(CTypedObjectID(OT_FAMILY, changedFamily->GetID()));
    else if (auto* folder = dynamic_cast<ChangeFolderEvent*>(event))
        RefreshObjectPages(CTypedObjectID(OT_FOLDER, folder->GetID()));
    else if (auto* click = dynamic_cast<ItemDblClickEvent*>(event))
        SelectObjectPages(CTypedObjectID(OT_SUBJECT, click->subject));
    else if (dynamic_cast<DesignsChange*>(event) || dynamic_cast<DetailTagsChangedEvent*>(event)
             || dynamic_cast<PostPrintEvent*>(event) || dynamic_cast<ItemFolderEvent*>(event)
             || dynamic_cast<FamilyFolderEvent*>(event)) {
        // These changes can alter what the comparison reads, such as the printed state or a
        // folder, so a redraw alone would leave cells in old places.
        SortCells();
        FullRefresh();
        PruneFindList();
    } else if (dynamic_cast<ImageFolderEvent*>(event) || dynamic_cast<ImageForFolderEvent*>(event)
               || dynamic_cast<FolderChangedEvent*>(event) || dynamic_cast<DetailImagesFieldsChangedEvent*>(event)
               || dynamic_cast<DetailImagesTagsChangedEvent*>(event) || dynamic_cast<ImageDraftSizeChanged*>(event))
        FullRefresh();
    else if (dynamic_cast<PacksChangeEvent*>(event))
        m_list->Redraw();
    else
        return false;
    return true;
}

// Opening, closing, idle time and scans are taken before the test for an open job; the other
// events count only while one is open. Without a list nothing is done.
void CQueueView::OnEvent(EventSource*, Event* event)
{
    if (!m_list)
        return;
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        OnDocumentOpened();
        return;
    }
    if (dynamic_cast<FileCloseEvent*>(event)) {
        OnDocumentClosed();
        return;
    }
    if (auto* idle = dynamic_cast<IdleTimeEvent*>(event)) {
        // The flag is read twice because OnIdleProcessing may change it: one pass is done, and
        // another is asked for only if work remains.
        if (m_idlePending)
            OnIdleProcessing();
        // Pages still to prepare ask for the next idle pass.
        if (m_idlePending)
            idle->more = true;
        return;
    }
    if (auto* scan = dynamic_cast<BCKeyEvent*>(event)) {
        OnBarcodeKey(scan->text);
        return;
    }
    if (auto* scan = dynamic_cast<BCSubjectEvent*>(event)) {
        OnBarcodeSubject(scan->text);
        return;
    }
    if (!m_open)
        return;
    // Queue events are tried first, and OnObjectEvent sees just those that were not taken.
    if (OnQueueEvent(event))
        return;
    OnObjectEvent(event);
}
