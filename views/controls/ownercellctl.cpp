// The owner-drawn cell list: cells with keys, the ordered selection, navigation, scrolling and
// painting with postponed cells.
#include "views/controls/ownercellctl.h"

#include "core/myexception.h"
#include "core/programevents.h"
#include "views/controls/variantlabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <algorithm>
#include <cstdlib>

namespace {
// The virtual keys of navigation.
constexpr UINT kPageUp = 0x21;
constexpr UINT kPageDown = 0x22;
constexpr UINT kEnd = 0x23;
constexpr UINT kHome = 0x24;
constexpr UINT kLeft = 0x25;
constexpr UINT kUp = 0x26;
constexpr UINT kRight = 0x27;
constexpr UINT kDown = 0x28;
// The drain step of the cell timer.
constexpr UINT kRedrawStepMs = 10;
} // namespace

// Owner defaults: each hands the call back to the control.
void COwnerCellCtlOwner::OnCellInserted(COwnerCellCtl* ctl, int index, void* data) { ctl->OnCellInserted(index, data); }
void COwnerCellCtlOwner::OnCellDeleted(COwnerCellCtl* ctl, void* data) { ctl->OnCellDeleted(data); }
bool COwnerCellCtlOwner::OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode)
{
    return ctl->OnDrawCell(dc, index, cell, clip, mode);
}
int COwnerCellCtlOwner::OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2)
{
    return ctl->OnCompareCells(index1, data1, index2, data2);
}
void COwnerCellCtlOwner::OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellLButtonDown(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellLButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellLButtonUp(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellLButtonDblClk(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellRButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellRButtonDown(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellRButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellRButtonUp(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellRButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellRButtonDblClk(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellMouseMove(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y) { ctl->OnCellMouseMove(index, cell, flags, x, y); }
void COwnerCellCtlOwner::OnCellMouseWheel(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, short delta, int x, int y)
{
    ctl->OnCellMouseWheel(index, cell, flags, delta, x, y);
}
void COwnerCellCtlOwner::OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) { ctl->OnNavigateKey(key, repeat, flags); }
void COwnerCellCtlOwner::OnCellKeyUp(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags) { ctl->OnCellKeyUp(key, repeat, flags); }
void COwnerCellCtlOwner::OnCellChar(COwnerCellCtl* ctl, UINT character, UINT repeat, UINT flags) { ctl->OnCellChar(character, repeat, flags); }
void COwnerCellCtlOwner::OnCellClick(COwnerCellCtl* ctl, UINT flags, int index) { ctl->OnCellClick(flags, index); }
// Goes through the owner's own OnCellClick, not the control's OnCellRClick, so an owner that
// overrides only OnCellClick receives right clicks there too. OnCellRActivate follows the same
// pattern.
void COwnerCellCtlOwner::OnCellRClick(COwnerCellCtl* ctl, UINT flags, int index) { OnCellClick(ctl, flags, index); }
void COwnerCellCtlOwner::OnCellActivate(COwnerCellCtl* ctl, int index) { ctl->OnCellActivate(index); }
void COwnerCellCtlOwner::OnCellRActivate(COwnerCellCtl* ctl, int index) { OnCellActivate(ctl, index); }
void COwnerCellCtlOwner::OnCellSelChanged(COwnerCellCtl* ctl, int index) { ctl->OnCellSelChanged(index); }
void COwnerCellCtlOwner::OnCellHover(COwnerCellCtl* ctl, int index) { ctl->OnCellHover(index); }
void COwnerCellCtlOwner::OnCellTopIndexChanged(COwnerCellCtl* ctl) { ctl->OnCellTopIndexChanged(); }
void COwnerCellCtlOwner::OnCellLayoutChanged(COwnerCellCtl* ctl) { ctl->UpdateScrollBars(); }

// Columns and rows are raised to at least 1 because GetCellRect, ScrollToRow and UpdateScrollBars
// divide by them. SetGridSize keeps the same rule.
COwnerCellCtl::COwnerCellCtl(int columns, int rows, UINT cellStyle, COwnerCellCtlOwner* owner, QWidget* parent)
    : COwnerCtl(owner, parent)
    , m_owner(owner)
    , m_cellStyle(cellStyle)
    , m_columns(std::max(1, columns))
    , m_rows(std::max(1, rows))
{
    setObjectName(QStringLiteral("zorOwnerCellCtl"));
}

// An owner, if set, must still be alive at this point. Without one, the call reaches this class's
// OnCellDeleted, because a derived class's part is already destroyed when this body runs.
COwnerCellCtl::~COwnerCellCtl()
{
    // The cells' data belongs to the owner: each goes back to it, as DeleteAllCells hands it.
    for (const Cell& cell : m_cells)
        NotifyDeleted(cell.data);
}

bool COwnerCellCtl::RegisterWindowClass()
{
    if (IsWindowClassRegistered(QStringLiteral("zorOwnerCellCtl")))
        return true;
    return RegisterClassName(QStringLiteral("zorOwnerCellCtl"));
}

bool COwnerCellCtl::Create(UINT style, const QRect& rect, QWidget* parent, UINT id)
{
    if (!COwnerCtl::Create(style, rect, parent, id))
        return false;
    if (m_redraw)
        NotifyLayoutChanged();
    return true;
}

void COwnerCellCtl::SetStyle(UINT style)
{
    COwnerCtl::SetStyle(style);
    // Each bar is created once, when its style first appears, and from then on is only shown or
    // hidden. Removing and restoring the style therefore keeps the same widget and its connection.
    if ((style & WS_VSCROLL) && !m_vbar) {
        m_vbar = new QScrollBar(Qt::Vertical, this);
        connect(m_vbar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(m_vbar, action); });
    }
    if ((style & WS_HSCROLL) && !m_hbar) {
        m_hbar = new QScrollBar(Qt::Horizontal, this);
        connect(m_hbar, &QScrollBar::actionTriggered, this, [this](int action) { OnBarAction(m_hbar, action); });
    }
    if (m_vbar)
        m_vbar->setVisible(style & WS_VSCROLL);
    if (m_hbar)
        m_hbar->setVisible(style & WS_HSCROLL);
    PlaceScrollBars();
}

void COwnerCellCtl::PlaceScrollBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect r = rect();
    // isHidden tells whether the bar itself was hidden, whereas isVisible would also be false
    // while a parent is not yet shown. The 1 is added because QRect::right() is the last column
    // inside: with a width of 200 and an extent of 16, the bar starts at 184 and ends at 199.
    if (m_vbar && !m_vbar->isHidden())
        m_vbar->setGeometry(r.right() + 1 - extent, r.top(), extent, r.height());
    if (m_hbar && !m_hbar->isHidden())
        m_hbar->setGeometry(r.left(), r.bottom() + 1 - extent, r.width(), extent);
}

QRect COwnerCellCtl::ClientRect() const
{
    QRect r = rect();
    if (m_vbar && !m_vbar->isHidden())
        r.setRight(r.right() - m_vbar->width());
    if (m_hbar && !m_hbar->isHidden())
        r.setBottom(r.bottom() - m_hbar->height());
    return r;
}

// Takes a place on the page, counted from m_top, not a cell index; callers subtract m_top first.
// Each edge is computed from the full width or height, so neighbours share edges and rounding
// leaves no gaps: 100 pixels in 3 columns give edges 0, 33, 66 and 100. Places past the page yield
// rectangles below the client area.
QRect COwnerCellCtl::GetCellRect(int position) const
{
    const QRect client = ClientRect();
    const int c = position % m_columns;
    const int r = position / m_columns;
    const int w = client.width();
    const int h = client.height();
    const int left = client.left() + w * c / m_columns;
    const int right = client.left() + w * (c + 1) / m_columns;
    const int top = client.top() + h * r / m_rows;
    const int bottom = client.top() + h * (r + 1) / m_rows;
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// An index comes back unchecked, and an unknown key gives -1, so callers test the range themselves
// or use ResolveOrThrow.
int COwnerCellCtl::Resolve(const CellRef& ref) const
{
    if (ref.kind == CellRef::ByIndex)
        return ref.index;
    if (ref.kind == CellRef::ByKey) {
        const auto it = m_keyMap.find(ref.key);
        return it == m_keyMap.end() ? -1 : it->second;
    }
    return -1;
}

int COwnerCellCtl::ResolveOrThrow(const CellRef& ref) const
{
    const int index = Resolve(ref);
    if ((ref.kind != CellRef::ByIndex && ref.kind != CellRef::ByKey) || index < 0 || index >= GetCellCount())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    return index;
}

bool COwnerCellCtl::IsCellVisible(const CellRef& ref) const
{
    const int index = Resolve(ref);
    // Only the place on the page counts, not whether a cell exists there: with top 0, a page of 6
    // and 4 cells, index 5 passes. DeleteCell relies on this to repaint places that have just
    // become empty.
    return index >= m_top && index < m_top + GetPageSize();
}

void* COwnerCellCtl::GetCellData(const CellRef& ref) const
{
    const int index = Resolve(ref);
    return index >= 0 && index < GetCellCount() ? m_cells[size_t(index)].data : nullptr;
}

int COwnerCellCtl::GetCellKey(int index) const
{
    return index >= 0 && index < GetCellCount() ? m_cells[size_t(index)].key : 0;
}

int COwnerCellCtl::GetCellIndex(int key) const { return Resolve(CellRef::Key(key)); }

Variant COwnerCellCtl::GetCellValue(const CellRef& ref) const
{
    const int index = Resolve(ref);
    if (index < 0 || index >= GetCellCount())
        return Variant();
    return m_cells[size_t(index)].value;
}

int COwnerCellCtl::IsSelected(const CellRef& ref) const
{
    // The result is the cell's order number in the selection, not a plain flag; 0 means not
    // selected.
    const auto it = m_selection.find(Resolve(ref));
    return it == m_selection.end() ? 0 : it->second;
}

COwnerCellCtl::CellPos COwnerCellCtl::GetFirstSelected() const
{
    if (m_selection.empty())
        return CellPos();
    // The map is ordered by index, so this is the selected cell nearest the start of the list, not
    // the one chosen first.
    const int index = m_selection.begin()->first;
    return {index, GetCellKey(index)};
}

COwnerCellCtl::CellPos COwnerCellCtl::GetNextSelected(const CellRef& ref) const
{
    // The search includes the given cell itself, so a walk has to pass the last result plus one.
    // With cells 2 and 5 selected, asking from 2 gives 2 and asking from 3 gives 5.
    const auto it = m_selection.lower_bound(Resolve(ref));
    if (it == m_selection.end())
        return CellPos();
    return {it->first, GetCellKey(it->first)};
}

// Notifications: the owner's operation, or the control's own without an owner.
void COwnerCellCtl::NotifyLayoutChanged()
{
    if (m_owner)
        m_owner->OnCellLayoutChanged(this);
    else
        UpdateScrollBars();
}

void COwnerCellCtl::NotifyTopIndexChanged()
{
    if (m_owner)
        m_owner->OnCellTopIndexChanged(this);
    else
        OnCellTopIndexChanged();
}

void COwnerCellCtl::NotifySelChanged(int index)
{
    if (m_owner)
        m_owner->OnCellSelChanged(this, index);
    else
        OnCellSelChanged(index);
}

void COwnerCellCtl::NotifyDeleted(void* cellData)
{
    if (m_owner)
        m_owner->OnCellDeleted(this, cellData);
    else
        OnCellDeleted(cellData);
}

bool COwnerCellCtl::NotifyDrawCell(QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode)
{
    return m_owner ? m_owner->OnDrawCell(this, dc, index, cell, clip, mode) : OnDrawCell(dc, index, cell, clip, mode);
}

int COwnerCellCtl::NotifyCompare(int index1, void* data1, int index2, void* data2)
{
    return m_owner ? m_owner->OnCompareCells(this, index1, data1, index2, data2) : OnCompareCells(index1, data1, index2, data2);
}

// Moves the selected indices from a position onward and keeps their order numbers: {1, 3, 4}
// shifted from 3 by 1 becomes {1, 4, 5}. The old entries are removed before the new ones go in, so
// they cannot collide with each other. A shift by -1 needs the place before from to be free, which
// is why DeleteCell erases its own entry first.
void COwnerCellCtl::ShiftSelection(int from, int by)
{
    // Only the entries at or after from move; appending touches none.
    std::vector<std::pair<int, int>> moved(m_selection.lower_bound(from), m_selection.end());
    m_selection.erase(m_selection.lower_bound(from), m_selection.end());
    for (const auto& entry : moved)
        m_selection.emplace(entry.first + by, entry.second);
}

COwnerCellCtl::CellPos COwnerCellCtl::InsertCell(const CellRef& ref, void* cellData, const VARIANT& value)
{
    // Only an index is accepted here; a key is refused like a bad index. An index equal to the
    // count is valid and appends.
    const int i = ref.kind == CellRef::ByIndex ? ref.index : -1;
    if (i < 0 || i > GetCellCount())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", __FILE__, __LINE__);
    Cell cell;
    // The copy can throw, so it is made while the list is still untouched. The key counter
    // likewise moves on only after the cell is in the list.
    CopyVariantOrThrow(&cell.value, value);
    cell.data = cellData;
    cell.key = m_keyCounter + 1;
    m_cells.insert(m_cells.begin() + i, std::move(cell));
    ++m_keyCounter;
    // The key map and the selection follow the cells after i: nothing moves for an append.
    for (int k = i + 1; k < GetCellCount(); ++k)
        m_keyMap[m_cells[size_t(k)].key] = k;
    // Entries from i on move up before anything can select the new cell, so it starts out
    // unselected and the cells after it stay selected under their new indices.
    ShiftSelection(i, 1);
    m_keyMap[m_cells[size_t(i)].key] = i;
    OnCellInserted(i, cellData);
    if (m_redraw) {
        // Every cell from i on has moved one place, so the repaint runs from there, or from the
        // top of the page, to the last visible cell.
        const int last = std::min(GetCellCount() - 1, m_top + GetPageSize() - 1);
        for (int k = std::max(i, m_top); k <= last; ++k)
            InvalidateCell(CellRef::Index(k));
        NotifyLayoutChanged();
    }
    return {i, m_cells[size_t(i)].key};
}

// Inserts the cell as well as finding its place, by binary search, so the list must already be
// sorted by the same comparison. The new cell is compared under index n, one past the last. On an
// equal result it goes in front of the cell it matched: inserting 20 into 10, 20, 30 meets the
// middle cell at once and lands at index 1. A failure, including one from the comparison, yields a
// default position.
COwnerCellCtl::CellPos COwnerCellCtl::FindSortedPosition(void* cellData, const VARIANT& value)
{
    try {
        const int n = GetCellCount();
        int low = 0;
        int high = n;
        while (low != high) {
            const int middle = low + (high - low) / 2;
            const int result = NotifyCompare(middle, m_cells[size_t(middle)].data, n, cellData);
            if (result < 0) {
                low = middle + 1;
            } else if (result > 0) {
                high = middle;
            } else {
                low = high = middle;
            }
        }
        return InsertCell(CellRef::Index(low), cellData, value);
    } catch (...) {
        return CellPos();
    }
}

int COwnerCellCtl::SetCells(int count, void* const* cellData, const VARIANT* values)
{
    const bool redraw = m_redraw;
    // With drawing off, InsertCell neither invalidates cells nor reports a layout for each one; a
    // single redraw and report follow at the end if drawing was on before.
    m_redraw = false;
    // With drawing off, this clears without telling of a new layout.
    DeleteAllCells();
    int inserted = 0;
    try {
        // A negative count reserves nothing and skips the loop, leaving the list empty.
        m_cells.reserve(size_t(std::max(0, count)));
        for (int i = 0; i < count; ++i) {
            // Without a values array each cell gets a VT_INT of 0, and without a data array its
            // data is null. The result can be lower than count when an insertion throws.
            Variant zero;
            zero.vt = VT_INT;
            zero.intVal = 0;
            InsertCell(CellRef::Index(i), cellData ? cellData[i] : nullptr, values ? values[i] : static_cast<const VARIANT&>(zero));
            ++inserted;
        }
    } catch (...) {
        // The cells inserted so far stay.
    }
    m_redraw = redraw;
    if (m_redraw) {
        Redraw();
        NotifyLayoutChanged();
    }
    return inserted;
}

// Unlike GetCellData, this throws for a cell that does not exist. It asks for no repaint, so a
// caller whose drawing depends on the data has to request one.
void COwnerCellCtl::SetCellData(const CellRef& ref, void* cellData) { m_cells[size_t(ResolveOrThrow(ref))].data = cellData; }

void COwnerCellCtl::DeleteCell(const CellRef& ref)
{
    try {
        const int b = ResolveOrThrow(ref);
        // The data is handed back while the cell is still in the list; the key, the selection
        // entry and the cell go afterwards. Later cells then get their new index in the key map.
        NotifyDeleted(m_cells[size_t(b)].data);
        m_keyMap.erase(m_cells[size_t(b)].key);
        m_selection.erase(b);
        m_cells.erase(m_cells.begin() + b);
        for (int k = b; k < GetCellCount(); ++k)
            m_keyMap[m_cells[size_t(k)].key] = k;
        ShiftSelection(b + 1, -1);
        // When the last cell of the page shown goes, the top would point past the end, so it steps
        // back. With 3 columns, 1 row, 7 cells and top 6, deleting cell 6 leaves a count of 6, and
        // the top is asked to go to 3.
        if (m_top >= GetCellCount())
            SetTopIndex(CellRef::Index(m_top - m_columns));
        // An anchor or focus at or after the deleted cell is dropped, not shifted. With the focus
        // at -1, the Right key next aims at cell 0.
        if (m_anchor >= b)
            m_anchor = -1;
        if (m_focus >= b)
            m_focus = -1;
        // Only the visible page is touched.
        for (int k = std::max(b, m_top); k < m_top + GetPageSize(); ++k)
            InvalidateCell(CellRef::Index(k));
        if (m_redraw)
            NotifyLayoutChanged();
    } catch (...) {
        // Deleting a cell that is not there does nothing.
    }
}

void COwnerCellCtl::DeleteAllCells()
{
    for (const Cell& cell : m_cells)
        NotifyDeleted(cell.data);
    m_keyMap.clear();
    m_selection.clear();
    m_cells.clear();
    // The top is reset directly, without a top-index notification; with drawing on, the layout
    // notification below lets the scroll bars follow. Redraw also discards waiting draws, whose
    // indices no longer name cells.
    m_top = 0;
    m_anchor = m_focus = -1;
    Redraw();
    if (m_redraw)
        NotifyLayoutChanged();
}

void COwnerCellCtl::SwapCells(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCellCount() || j >= GetCellCount() || i == j)
        return;
    std::swap(m_cells[size_t(i)], m_cells[size_t(j)]);
    // Keys travel with their cells, so both entries of the key map have to be pointed at the new
    // places.
    m_keyMap[m_cells[size_t(i)].key] = i;
    m_keyMap[m_cells[size_t(j)].key] = j;
    const auto si = m_selection.find(i);
    const auto sj = m_selection.find(j);
    // Both order numbers are read before either entry is erased. Since 0 stands for not selected,
    // only a cell that was selected is written back, under the index it moved to.
    const int oi = si == m_selection.end() ? 0 : si->second;
    const int oj = sj == m_selection.end() ? 0 : sj->second;
    m_selection.erase(i);
    m_selection.erase(j);
    if (oi)
        m_selection[j] = oi;
    if (oj)
        m_selection[i] = oj;
    InvalidateCell(CellRef::Index(i));
    InvalidateCell(CellRef::Index(j));
}

// A Shell sort: far-apart cells are exchanged first and the gap is halved until it is 1, as in 4,
// 2, 1 for 8 cells. The last pass is a plain insertion sort, which completes the order. Cells that
// compare equal may change their relative order.
void COwnerCellCtl::SortCells()
{
    const int n = GetCellCount();
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = 0; i + gap < n; ++i) {
            // After an exchange the cell that moved down is compared with the one a gap before it.
            // The order within the step matters: k takes the old j before j is lowered.
            for (int j = i, k = i + gap; j >= 0; k = j, j -= gap) {
                // Each exchange goes through SwapCells, so key map and selection are right at
                // every comparison the owner sees.
                if (NotifyCompare(j, m_cells[size_t(j)].data, k, m_cells[size_t(k)].data) > 0)
                    SwapCells(j, k);
                else
                    break;
            }
        }
    }
}

void COwnerCellCtl::SetSelected(const CellRef& ref, bool select)
{
    const int index = Resolve(ref);
    if (index < 0 || index >= GetCellCount())
        return;
    const bool selected = m_selection.count(index) != 0;
    if (selected == select)
        return;
    // The counter only grows here, so cells selected later get higher numbers and the order of
    // choosing can be told from the map's values.
    if (select)
        m_selection[index] = ++m_lastOrder;
    else
        m_selection.erase(index);
    NotifySelChanged(index);
    InvalidateCell(CellRef::Index(index));
    // A single remaining selected cell becomes the starting point for the next extension with
    // Shift.
    if (m_selection.size() == 1)
        m_anchor = m_selection.begin()->first;
}

void COwnerCellCtl::SetCurSel(const CellRef& ref, bool ensureVisible)
{
    // An index is taken as it stands, so apart from -1, which clears the selection, the caller
    // passes an existing cell.
    const int b = ref.kind == CellRef::ByIndex ? ref.index : Resolve(ref);
    // If the cell is already the only one selected, nothing follows at all: no notification, no
    // move of the focus and no scrolling, even with ensureVisible.
    if (m_selection.size() == 1 && m_selection.begin()->first == b)
        return;
    const auto present = m_selection.find(b);
    const bool wasSelected = present != m_selection.end();
    // Read before the selection is emptied: a cell that stays selected keeps its order number.
    const int formerOrder = wasSelected ? present->second : 0;
    const std::map<int, int> former = m_selection;
    bool others = false;
    for (const auto& entry : former)
        others = others || entry.first != b;
    // Clearing with -1 leaves focus and anchor where they are, so keyboard navigation continues
    // from the old place.
    m_selection.clear();
    if (b != -1) {
        const int order = wasSelected ? formerOrder : ++m_lastOrder;
        m_focus = m_anchor = b;
        m_selection[b] = order;
    }
    for (const auto& entry : former)
        if (entry.first != b)
            InvalidateCell(CellRef::Index(entry.first));
    // One notification covers the whole change, and cells that lost the selection get none of
    // their own. With {2, 5} selected, choosing 5 still notifies, because 2 was dropped. Choosing
    // -1 notifies only if the style asks for it.
    if ((!wasSelected || others) && (b != -1 || (m_cellStyle & NotifyEmptySelection))) {
        NotifySelChanged(b);
        if (b != -1)
            InvalidateCell(CellRef::Index(b));
    }
    if (ensureVisible && b != -1 && !IsCellVisible(CellRef::Index(b)))
        EnsureVisible(CellRef::Index(b));
}

void COwnerCellCtl::ExtendSelection(const CellRef& ref)
{
    const int t = Resolve(ref);
    // Without an anchor there is no range to extend, so this acts as a plain selection of the one
    // cell.
    if (m_anchor == -1) {
        SetCurSel(CellRef::Index(t), true);
        return;
    }
    if (t < 0 || t >= GetCellCount())
        return;
    m_focus = t;
    const int low = std::min(t, m_anchor);
    const int high = std::max(t, m_anchor);
    // SetSelected erases from m_selection, so the loop walks a copy to keep its iterator valid.
    const std::map<int, int> copy = m_selection;
    for (const auto& entry : copy)
        if (entry.first < low || entry.first > high)
            SetSelected(CellRef::Index(entry.first), false);
    // SetSelected may write m_anchor during the walk, so the start is held in a local.
    const int anchor = m_anchor;
    const int step = t >= anchor ? 1 : -1;
    // Walks from the anchor towards the target in either direction, so newly selected cells are
    // numbered outward from the anchor: anchor 5 and target 2 visit 5, 4, 3, 2. Cells already
    // selected keep their numbers and send no notification.
    for (int k = anchor;; k += step) {
        SetSelected(CellRef::Index(k), true);
        if (k == t)
            break;
    }
    if (m_selection.size() == 1)
        m_anchor = m_selection.begin()->first;
}

void COwnerCellCtl::SetTopIndex(const CellRef& ref)
{
    const int count = GetCellCount();
    const int c = std::min(count - 1, std::max(Resolve(ref), 0));
    // The position just after the last cell may be the last visible one.
    const int limit = IsHorizontal() ? count + 1 - GetPageSize() : count + (1 - m_rows) * m_columns - (count % m_columns);
    // Example for a list that scrolls by rows, with 3 columns, 2 rows and 10 cells: 10 - 3 - 1 =
    // 6, so the last page shows cells 6 to 9 and two empty places. With 10 cells in a horizontal
    // list and a page of 4, the limit is 7. Short or empty lists give a limit or index below 1 and
    // end at 0.
    int top = std::min(limit, c);
    if (top < 1)
        top = 0;
    if (top == m_top)
        return;
    // The new top is stored before the notifications, so handlers that ask for visible cells or
    // scroll positions already get the new page.
    m_top = top;
    NotifyTopIndexChanged();
    Redraw();
    if (m_redraw)
        NotifyLayoutChanged();
}

void COwnerCellCtl::ScrollToRow(const CellRef& ref)
{
    const int b = Resolve(ref);
    // Rounds down to the first cell of the row: with 3 columns, cell 7 leads to 6.
    SetTopIndex(CellRef::Index(b - b % m_columns));
}

void COwnerCellCtl::ScrollPageUp()
{
    if (m_top <= 0)
        return;
    ScrollToRow(CellRef::Index(std::max(m_top - GetPageSize(), 0)));
}

void COwnerCellCtl::ScrollPageDown()
{
    // A full step is taken only if cells remain beyond the next page; otherwise the list goes to
    // its end. With 3 columns, 2 rows and 20 cells, the tops run 0, 6, 12 and then 15, where 20 -
    // 3 = 17 is rounded down to its row.
    if (m_top + 2 * GetPageSize() < GetCellCount())
        ScrollToRow(CellRef::Index(m_top + GetPageSize()));
    else
        ScrollToRow(CellRef::Index(GetCellCount() + (1 - m_rows) * m_columns));
}

void COwnerCellCtl::EnsureVisible(const CellRef& ref)
{
    const int b = Resolve(ref);
    if (IsCellVisible(CellRef::Index(b)))
        return;
    int top;
    // A horizontal list moves just far enough: with top 0 and a page of 4, cell 6 gives top 3 and
    // becomes the last one shown, while a cell before the page becomes the first. Otherwise the
    // cell's row becomes the top row, whichever side it was on, as far as SetTopIndex allows.
    if (IsHorizontal())
        top = b >= m_top + GetPageSize() ? b + 1 - GetPageSize() : b;
    else
        top = b - b % m_columns;
    if (top != m_top)
        SetTopIndex(CellRef::Index(top));
}

void COwnerCellCtl::SetGridSize(int columns, int rows)
{
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    if (columns == m_columns && rows == m_rows)
        return;
    m_columns = columns;
    m_rows = rows;
    const int page = GetPageSize();
    const int index = m_focus >= 0 ? m_focus : m_top;
    // Starts the page at a multiple of its new size so that it contains the focused cell, or the
    // former top without a focus: with a page of 6 and the focus on 14, the top becomes 12.
    const int top = page * (index / page);
    if (top != m_top) {
        m_top = top;
        NotifyTopIndexChanged();
    }
    Redraw();
    if (m_redraw)
        NotifyLayoutChanged();
}

// Returns the former state so that a caller can restore it afterwards and nested uses do not
// switch drawing on too early. Switching on repaints and reports the layout even if drawing was on
// already, making up for what was skipped meanwhile.
bool COwnerCellCtl::SetRedraw(bool on)
{
    const bool previous = m_redraw;
    m_redraw = on;
    if (on) {
        Redraw();
        NotifyLayoutChanged();
    }
    return previous;
}

void COwnerCellCtl::InvalidateCell(const CellRef& ref)
{
    const int index = Resolve(ref);
    if (m_redraw && IsCellVisible(CellRef::Index(index)))
        InvalidateRect(GetCellRect(index - m_top));
}

void COwnerCellCtl::DrawCellAtOnce(int index)
{
    const QRect cell = GetCellRect(index - m_top);
    {
        // The painter lives in its own block so that it has finished with the surface before
        // ValidateRect and ShowDrawn run. Those two run even if drawing threw, in which case the
        // background fill is still there.
        QPainter dc(&Surface());
        dc.setClipRect(cell);
        dc.fillRect(cell, palette().color(QPalette::Button));
        try {
            NotifyDrawCell(dc, index, cell, cell, DrawNow);
        } catch (...) {
            // Drawing failures are dropped.
        }
    }
    ValidateRect(cell);
    ShowDrawn(cell);
}

void COwnerCellCtl::RedrawCell(const CellRef& ref)
{
    const int index = Resolve(ref);
    if (!IsCellVisible(CellRef::Index(index)))
        return;
    DrawCellAtOnce(index);
    // The cell has just been drawn in full, so a postponed drawing of it would only repeat the
    // work.
    m_pendingDraws.erase(index);
}

void COwnerCellCtl::KillCellTimer()
{
    if (m_cellTimerId) {
        killTimer(m_cellTimerId);
        m_cellTimerId = 0;
    }
}

void COwnerCellCtl::RedrawCellLater(const CellRef& ref, UINT delay)
{
    // One timer serves all waiting cells, so a new request restarts it, and cells already waiting
    // wait for the new delay too. The set merges repeated requests for the same cell. An unknown
    // key adds nothing, yet the timer still restarts.
    KillCellTimer();
    const int index = Resolve(ref);
    if (index >= 0)
        m_pendingRedraws.insert(index);
    m_cellTimerId = startTimer(int(delay));
}

void COwnerCellCtl::DrawCellFrame(QPainter& dc, const QRect& rect, bool cell, bool selected)
{
    const QColor color = !cell ? QColor(0xC4, 0xC4, 0xC4) : selected ? QColor(0x80, 0x80, 0x80) : QColor(0xA0, 0xA0, 0xA0);
    DrawOutline(dc, rect, color);
}

void COwnerCellCtl::DrawOutline(QPainter& dc, const QRect& outline, const QColor& color)
{
    if (outline.isEmpty())
        return;
    // The painter leaves out a corner of an outline it clips: such outlines stay its own.
    const QPaintDevice* device = dc.device();
    const bool inside = device && !dc.hasClipping()
                        && QRect(0, 0, device->width(), device->height()).contains(dc.transform().mapRect(outline));
    // Plain fills replace the painter's outline only where they cover the same pixels: unclipped,
    // fully on the device, at most translated, without antialiasing and at least 2 by 2.
    if (!inside || dc.transform().type() > QTransform::TxTranslate || dc.testRenderHint(QPainter::Antialiasing)
        || outline.width() < 2 || outline.height() < 2) {
        dc.save();
        dc.setPen(QPen(color, 1));
        dc.setBrush(Qt::NoBrush);
        // A pen of width 1 makes drawRect cover one pixel more than the given size, so a 100-pixel
        // outline is passed as 99.
        dc.drawRect(outline.adjusted(0, 0, -1, -1));
        dc.restore();
        return;
    }
    const int l = outline.left(), t = outline.top(), w = outline.width(), h = outline.height();
    dc.fillRect(QRect(l, t, w, 1), color);
    dc.fillRect(QRect(l, outline.bottom(), w, 1), color);
    // The sides leave out the rows of the top and bottom edges, so each corner is painted once,
    // which matters for a translucent colour. A height of 20 gives sides of 18.
    dc.fillRect(QRect(l, t + 1, 1, h - 2), color);
    dc.fillRect(QRect(outline.right(), t + 1, 1, h - 2), color);
}

void COwnerCellCtl::DropPendingWork()
{
    m_pendingDraws.clear();
    KillCellTimer();
    m_pendingRedraws.clear();
}

void COwnerCellCtl::Redraw()
{
    // A full repaint reaches every visible cell again, so waiting draws and timed redraws are
    // dropped first; they would otherwise draw cells a second time.
    DropPendingWork();
    COwnerCtl::Redraw();
}

void COwnerCellCtl::RedrawNow()
{
    DropPendingWork();
    COwnerCtl::RedrawNow();
}

std::uintptr_t COwnerCellCtl::SetTimer(UINT elapse)
{
    DropPendingWork();
    return COwnerCtl::SetTimer(elapse);
}

void COwnerCellCtl::OnPaint(QPainter& dc, const QRect&, const QRect& update)
{
    const int page = GetPageSize();
    for (int p = 0; p < page; ++p) {
        const QRect cell = GetCellRect(p);
        const QRect clip = cell.intersected(update);
        if (clip.isEmpty())
            continue;
        // Places after the last cell are still drawn, under index -1, so that the owner can fill
        // them. With 4 cells on a page of 6, places 4 and 5 get -1, and they are not postponed.
        const int index = m_top + p < GetCellCount() ? m_top + p : -1;
        dc.save();
        // Intersecting keeps any clip already set on the painter, and the save and restore around
        // each cell stop the owner's pen, clip or other settings from reaching the next one.
        dc.setClipRect(clip, Qt::IntersectClip);
        if ((m_cellStyle & PostponedDrawing) && index >= 0) {
            // A false result means the owner declined to draw now; the cell is then queued for
            // OnEvent, which draws it in idle time.
            if (!NotifyDrawCell(dc, index, cell, clip, DrawOrDecline)) {
                const auto pending = m_pendingDraws.find(index);
                if (pending == m_pendingDraws.end())
                    m_pendingDraws.emplace(index, clip);
                else
                    pending->second = pending->second.intersected(clip);
            }
        } else {
            NotifyDrawCell(dc, index, cell, clip, DrawNow);
        }
        dc.restore();
        ValidateRect(clip);
    }
}

void COwnerCellCtl::OnEvent(EventSource*, Event* event)
{
    auto* idle = dynamic_cast<IdleTimeEvent*>(event);
    if (!idle || m_pendingDraws.empty())
        return;
    const auto first = m_pendingDraws.begin();
    const int index = first->first;
    const QRect kept = first->second;
    // Taken off the queue before drawing, so a cell whose drawing throws is not tried over and
    // over. A cell that was deleted or scrolled away since it was queued is dropped without
    // drawing.
    m_pendingDraws.erase(first);
    if (index < GetCellCount() && IsCellVisible(CellRef::Index(index))) {
        const QRect cell = GetCellRect(index - m_top);
        {
            QPainter dc(&Surface());
            dc.setClipRect(cell);
            try {
                // An owner is given the whole cell as its clip, while the control's own OnDrawCell
                // gets the rectangle kept when the cell was queued.
                NotifyDrawCell(dc, index, cell, m_owner ? cell : kept, DrawPostponed);
            } catch (...) {
                // Drawing failures are dropped.
            }
        }
        ValidateRect(cell);
        ShowDrawn(cell);
    }
    // One cell per pass: ask for another while cells wait.
    idle->more = true;
}

int COwnerCellCtl::CellAt(int x, int y, QRect* cell) const
{
    int p = 0;
    for (; m_top + p < GetCellCount(); ++p) {
        if (GetCellRect(p).contains(x, y))
            break;
    }
    // On a miss p is one past the last cell, so the rectangle is that of the place after it, not
    // of the place under the point, and the result is -1.
    if (cell)
        *cell = GetCellRect(p);
    return m_top + p < GetCellCount() ? m_top + p : -1;
}

// Builds a mouse handler in two steps. The plain cell event goes out first, even with index -1
// when the point is on no cell; the follow-up, such as a click or an activation, runs only for a
// real cell. The follow-up may contain commas because they stand inside the parentheses of a call.
#define ORVANTA_CELL_MOUSE(Base, Cell, Then)                                                                \
    void COwnerCellCtl::Base(UINT flags, int x, int y)                                                     \
    {                                                                                                      \
        QRect cell;                                                                                        \
        const int index = CellAt(x, y, &cell);                                                             \
        if (m_owner)                                                                                       \
            m_owner->Cell(this, index, cell, flags, x, y);                                                 \
        else                                                                                               \
            Cell(index, cell, flags, x, y);                                                                \
        if (index >= 0) {                                                                                  \
            Then;                                                                                          \
        }                                                                                                  \
    }

// The click is raised when the button goes down, not when it is released, so the selection changes
// on the press. The right button works the same way.
ORVANTA_CELL_MOUSE(OnLButtonDown, OnCellLButtonDown, m_owner ? m_owner->OnCellClick(this, flags, index) : OnCellClick(flags, index))
ORVANTA_CELL_MOUSE(OnLButtonUp, OnCellLButtonUp, (void)0)
ORVANTA_CELL_MOUSE(OnLButtonDblClk, OnCellLButtonDblClk, m_owner ? m_owner->OnCellActivate(this, index) : OnCellActivate(index))
ORVANTA_CELL_MOUSE(OnRButtonDown, OnCellRButtonDown, m_owner ? m_owner->OnCellRClick(this, flags, index) : OnCellRClick(flags, index))
ORVANTA_CELL_MOUSE(OnRButtonUp, OnCellRButtonUp, (void)0)
ORVANTA_CELL_MOUSE(OnRButtonDblClk, OnCellRButtonDblClk, m_owner ? m_owner->OnCellRActivate(this, index) : OnCellRActivate(index))
ORVANTA_CELL_MOUSE(OnMouseMove, OnCellMouseMove, m_owner ? m_owner->OnCellHover(this, index) : OnCellHover(index))
#undef ORVANTA_CELL_MOUSE

void COwnerCellCtl::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    // The wheel position arrives in screen coordinates and is mapped only to find the cell; the
    // handler still receives the original x and y.
    const QPoint client = mapFromGlobal(QPoint(x, y));
    QRect cell;
    const int index = CellAt(client.x(), client.y(), &cell);
    if (m_owner)
        m_owner->OnCellMouseWheel(this, index, cell, flags, delta, x, y);
    else
        OnCellMouseWheel(index, cell, flags, delta, x, y);
}

void COwnerCellCtl::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (m_owner)
        m_owner->OnCellNavigateKey(this, key, repeat, flags);
    else
        OnNavigateKey(key, repeat, flags);
}

void COwnerCellCtl::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    if (m_owner)
        m_owner->OnCellKeyUp(this, key, repeat, flags);
    else
        OnCellKeyUp(key, repeat, flags);
}

void COwnerCellCtl::OnChar(UINT character, UINT repeat, UINT flags)
{
    if (m_owner)
        m_owner->OnCellChar(this, character, repeat, flags);
    else
        OnCellChar(character, repeat, flags);
}

void COwnerCellCtl::Initialize()
{
    if (m_redraw)
        NotifyLayoutChanged();
}

void COwnerCellCtl::OnCellInserted(int, void*) {}
void COwnerCellCtl::OnCellDeleted(void*) {}
bool COwnerCellCtl::OnDrawCell(QPainter&, int, const QRect&, const QRect&, int) { return true; }
// Compares positions, not data. Without an override, SortCells therefore moves nothing, since it
// passes the lower index first, and FindSortedPosition appends.
int COwnerCellCtl::OnCompareCells(int index1, void*, int index2, void*) { return index1 == index2 ? 0 : index1 > index2 ? 1 : -1; }
void COwnerCellCtl::OnCellLButtonDown(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellLButtonUp(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellLButtonDblClk(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellRButtonDown(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellRButtonUp(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellRButtonDblClk(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellMouseMove(int, const QRect&, UINT, int, int) {}
void COwnerCellCtl::OnCellKeyUp(UINT, UINT, UINT) {}
void COwnerCellCtl::OnCellChar(UINT, UINT, UINT) {}
void COwnerCellCtl::OnCellRClick(UINT flags, int index) { OnCellClick(flags, index); }
void COwnerCellCtl::OnCellActivate(int) {}
void COwnerCellCtl::OnCellRActivate(int index) { OnCellActivate(index); }
void COwnerCellCtl::OnCellHover(int) {}
void COwnerCellCtl::OnCellSelChanged(int) {}
void COwnerCellCtl::OnCellTopIndexChanged() {}

void COwnerCellCtl::OnCellMouseWheel(int, const QRect&, UINT, short delta, int, int)
{
    // Only whole steps of 120 count: a delta of 240 gives two steps, and 60 gives none. The
    // division drops the sign, so the direction is taken from delta itself below.
    const int steps = std::abs(delta / 120);
    const bool vertical = !IsHorizontal();
    if (vertical && !(GetStyle() & WS_VSCROLL))
        return;
    const int step = vertical ? m_columns : 1;
    for (int i = 0; i < steps; ++i) {
        const int top = delta >= 0 ? m_top - step : m_top + step;
        // A step that would leave the list is skipped, so the top stays where it is at either end.
        if (delta >= 0 ? top >= 0 : top < GetCellCount())
            SetTopIndex(CellRef::Index(top));
    }
}

void COwnerCellCtl::OnNavigateKey(UINT key, UINT, UINT)
{
    const int page = GetPageSize();
    int target;
    switch (key) {
    case kPageUp:
        // With more than one cell to a page, the page scrolls first and the focus then moves by
        // the same number of cells. A page of one cell moves by a single cell and leaves the
        // scrolling to the selection.
        if (page > 1) {
            ScrollPageUp();
            target = m_focus - page;
        } else {
            target = m_focus - 1;
        }
        break;
    case kPageDown:
        if (page > 1) {
            ScrollPageDown();
            target = m_focus + page;
        } else {
            target = m_focus + 1;
        }
        break;
    case kEnd: target = GetCellCount() - 1; break;
    case kHome: target = 0; break;
    case kLeft: target = m_focus - 1; break;
    case kRight: target = m_focus + 1; break;
    case kUp: target = m_focus - m_columns; break;
    case kDown: target = m_focus + m_columns; break;
    default: return;
    }
    if (target >= 0 && target < GetCellCount()) {
        if ((m_cellStyle & MultipleSelection) && (CurrentModifiers() & Qt::ShiftModifier))
            ExtendSelection(CellRef::Index(target));
        else
            SetCurSel(CellRef::Index(target), true);
    }
    // Runs even if the target is outside the list and the selection stayed put: Left on cell 0
    // aims at -1, and SetTopIndex turns that into a scroll to the start.
    EnsureVisible(CellRef::Index(target));
}

void COwnerCellCtl::OnCellClick(UINT flags, int index)
{
    if (m_cellStyle & MultipleSelection) {
        // Ctrl is tested first, so with Ctrl and Shift both held the cell is toggled and no range
        // is selected.
        if (flags & MK_CONTROL) {
            SetSelected(CellRef::Index(index), IsSelected(CellRef::Index(index)) == 0);
            return;
        }
        if (flags & MK_SHIFT) {
            ExtendSelection(CellRef::Index(index));
            return;
        }
    }
    SetCurSel(CellRef::Index(index), true);
}

void COwnerCellCtl::UpdateScrollBars()
{
    const int count = GetCellCount();
    const bool horizontal = IsHorizontal();
    // Counts the place just after the last cell, to agree with the limit in SetTopIndex. With 10
    // cells in 3 columns and 2 rows the maximum is 3, so the range below ends at 3 - 2 + 1 = 2,
    // the row of top cell 6. A page of one cell has no room for that extra place.
    int maximum = horizontal ? count : count / m_columns;
    if (GetPageSize() == 1)
        maximum -= 1;
    // An empty list gets -1, which is below any page size, so the bar counts as not needed.
    if (count == 0)
        maximum = -1;
    const int position = horizontal ? m_top : m_top / m_columns;
    // Here 0 is the horizontal bar, 1 the vertical one and -1 none. Hiding the vertical bar
    // removes WS_VSCROLL from the style, so the remembered value is what still tells that the list
    // has such a bar and lets it return when cells are added.
    int bar = horizontal ? 0 : (GetStyle() & WS_VSCROLL) ? 1 : m_rememberedBar;
    const bool mayHide = (m_cellStyle & HideScrollBar) != 0;
    if (mayHide)
        m_rememberedBar = bar;
    if (bar == -1)
        return;
    QScrollBar* scroll = bar == 0 ? m_hbar : m_vbar;
    if (!scroll)
        return;
    const int page = horizontal ? m_columns : m_rows;
    const bool needed = maximum >= page;
    scroll->setRange(0, std::max(0, maximum - page + 1));
    scroll->setPageStep(page);
    scroll->setSingleStep(1);
    scroll->setSliderPosition(position);
    const bool wasVisible = !scroll->isHidden();
    if (mayHide) {
        // A hidden bar takes its scroll style away; the remembered bar brings it back.
        scroll->setVisible(needed);
        scroll->setEnabled(true);
        const UINT flag = bar == 0 ? UINT(WS_HSCROLL) : UINT(WS_VSCROLL);
        if (bar == 1)
            m_style = needed ? (m_style | flag) : (m_style & ~flag);
    } else {
        // Without HideScrollBar the bar keeps its place and is only disabled when everything fits,
        // so the cells do not change width.
        scroll->setVisible(true);
        scroll->setEnabled(needed);
    }
    // Showing or hiding a bar changes ClientRect and with it every cell's rectangle, so the whole
    // list is repainted.
    if (wasVisible != !scroll->isHidden()) {
        PlaceScrollBars();
        COwnerCtl::Redraw();
    }
}

void COwnerCellCtl::OnScroll(int code, int position)
{
    const bool horizontal = IsHorizontal();
    const int step = horizontal ? 1 : m_columns;
    switch (code) {
    case SB_LINEUP:
        if (horizontal || (GetStyle() & WS_VSCROLL))
            if (m_top - step >= 0)
                SetTopIndex(CellRef::Index(m_top - step));
        break;
    case SB_LINEDOWN:
        if (horizontal || (GetStyle() & WS_VSCROLL))
            if (m_top + step < GetCellCount())
                SetTopIndex(CellRef::Index(m_top + step));
        break;
    case SB_PAGEUP: ScrollPageUp(); break;
    case SB_PAGEDOWN: ScrollPageDown(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The position counts cells in a horizontal list and rows otherwise: row 4 with 3 columns
        // means top cell 12.
        if (horizontal)
            SetTopIndex(CellRef::Index(position));
        else
            ScrollToRow(CellRef::Index(position * m_columns));
        break;
    default: break;
    }
}

void COwnerCellCtl::OnBarAction(QScrollBar* bar, int action)
{
    // Qt emits actionTriggered before it adopts the slider position as the bar's value, so the
    // position written back at the end of this method is the one the bar keeps.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: OnScroll(SB_LINEUP, 0); break;
    case QAbstractSlider::SliderSingleStepAdd: OnScroll(SB_LINEDOWN, 0); break;
    case QAbstractSlider::SliderPageStepSub: OnScroll(SB_PAGEUP, 0); break;
    case QAbstractSlider::SliderPageStepAdd: OnScroll(SB_PAGEDOWN, 0); break;
    case QAbstractSlider::SliderMove: OnScroll(SB_THUMBTRACK, bar->sliderPosition()); break;
    default: break;
    }
    // The bar shows the list's position, not its own idea of one.
    bar->setSliderPosition(IsHorizontal() ? m_top : m_top / m_columns);
}

void COwnerCellCtl::resizeEvent(QResizeEvent* event)
{
    COwnerCtl::resizeEvent(event);
    // The bars are placed before the layout is reported, since ClientRect depends on their size.
    // Postponed draws hold rectangles of the old size and are dropped; timed redraws hold only
    // indices and stay.
    PlaceScrollBars();
    m_pendingDraws.clear();
    if (m_redraw)
        NotifyLayoutChanged();
}

void COwnerCellCtl::timerEvent(QTimerEvent* event)
{
    if (m_cellTimerId && event->timerId() == m_cellTimerId) {
        // Qt timers repeat, so this one is stopped first and started anew only while cells remain.
        // Each tick handles the lowest waiting index, which spreads the drawing over several
        // ticks; a cell that is no longer visible uses up its tick without drawing.
        KillCellTimer();
        if (m_pendingRedraws.empty())
            return;
        const int index = *m_pendingRedraws.begin();
        m_pendingRedraws.erase(m_pendingRedraws.begin());
        if (IsCellVisible(CellRef::Index(index)))
            RedrawCell(CellRef::Index(index));
        if (!m_pendingRedraws.empty())
            m_cellTimerId = startTimer(int(kRedrawStepMs));
        return;
    }
    COwnerCtl::timerEvent(event);
}
