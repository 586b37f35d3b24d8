// The grid's model: settings, rows, columns, cells and items, and the notifications.
#include "views/controls/gridctrl.h"

#include "platform/registry/registry.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/cellkinds.h"
#include "views/controls/griddroptarget.h"
#include "views/controls/titletip.h"
#include "views/controls/windowclass.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <stdexcept>

namespace {

// COLORREF has no alpha, so a translucent palette colour arrives as its plain red, green and blue.
COLORREF ToColorRef(const QColor& c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }

// Lines per wheel notch from the user's desktop settings; 3 when they say nothing readable.
int ReadWheelScrollLines()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, QStringLiteral("Control Panel\\Desktop"), &key) != ERROR_SUCCESS)
        return 3;
    DWORD type = REG_NONE;
    QByteArray data;
    const LONG read = RegQueryValueEx(key, QStringLiteral("WheelScrollLines"), &type, &data);
    RegCloseKey(key);
    // The setting is expected as text, so a value of another registry type counts as unreadable.
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return 3;
    bool ok = false;
    const int lines = RegBytesToString(data).trimmed().toInt(&ok);
    // Text "5" gives 5 and "-1" is passed on as -1; text that is no number gives 3.
    return ok ? lines : 3;
}

// The face colour the program started with: the slots that keep it never follow later changes.
QColor StartupFaceColour()
{
    // The static is filled once, when the first grid's constructor reaches ResetColours, and later
    // grids share it.
    static const QColor face = QApplication::palette().color(QPalette::Button);
    return face;
}

} // namespace

bool CGridCtrl::RegisterWindowClass()
{
    // Further grids find the name already registered and take that as success.
    if (IsWindowClassNameRegistered(QStringLiteral("plenthGridCtl")))
        return true;
    return RegisterWindowClassName(QStringLiteral("plenthGridCtl"));
}

CGridCtrl::CGridCtrl(QWidget* parent) : QAbstractScrollArea(parent)
{
    RegisterWindowClass();
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background before a paint event, so the painting code has to cover
    // every pixel of the viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nWheelScrollLines = ReadWheelScrollLines();
    ResetColours();
    // CreateCell copies m_font into each cell, and new rows and columns take the default sizes
    // worked out in SetGridFont, so this has to run before the first row is added.
    SetGridFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_pDropTarget = new CGridDropTarget;
    m_pDropTarget->Register(this);
    if (m_bTitleTips)
        m_pTitleTip = new CTitleTip(this);

    // The grid decides how far a step goes, not the bar. Qt emits actionTriggered after it has
    // moved the slider position but before the value follows, so the handler notes the wanted
    // position, puts the slider back and lets OnVScroll choose the new value.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        QScrollBar* bar = verticalScrollBar();
        const int before = bar->value();
        const int wanted = bar->sliderPosition();
        bar->setSliderPosition(before);
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN); break;
        case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP); break;
        case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN); break;
        case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP); break;
        case QAbstractSlider::SliderToMinimum: OnVScroll(SB_TOP); break;
        case QAbstractSlider::SliderToMaximum: OnVScroll(SB_BOTTOM); break;
        // A drag is the one action that needs the position noted above; the others are told by
        // their code alone.
        case QAbstractSlider::SliderMove: OnVScroll(SB_THUMBTRACK, wanted); break;
        default: break;
        }
        // Once the handler returns, Qt sets the value from the slider position. With the slider on
        // the value that OnVScroll left, that step changes nothing; without this line the slider
        // could pull the value back.
        bar->setSliderPosition(bar->value());
    });
    // The same exchange as for the vertical bar. The SB_ codes are shared by both directions: line
    // up and top mean left here, line down and bottom mean right.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        QScrollBar* bar = horizontalScrollBar();
        const int before = bar->value();
        const int wanted = bar->sliderPosition();
        bar->setSliderPosition(before);
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: OnHScroll(SB_LINEDOWN); break;
        case QAbstractSlider::SliderSingleStepSub: OnHScroll(SB_LINEUP); break;
        case QAbstractSlider::SliderPageStepAdd: OnHScroll(SB_PAGEDOWN); break;
        case QAbstractSlider::SliderPageStepSub: OnHScroll(SB_PAGEUP); break;
        case QAbstractSlider::SliderToMinimum: OnHScroll(SB_TOP); break;
        case QAbstractSlider::SliderToMaximum: OnHScroll(SB_BOTTOM); break;
        case QAbstractSlider::SliderMove: OnHScroll(SB_THUMBTRACK, wanted); break;
        default: break;
        }
        bar->setSliderPosition(bar->value());
    });
}

CGridCtrl::~CGridCtrl()
{
    // The owner may be half destroyed already (a dialog deletes its children last), so nothing
    // is reported from here on: neither the end of an edit nor the rows going.
    blockSignals(true);
    m_bAllowDraw = false;
    EndEditing();
    for (int row = 0; row < m_nRows; ++row)
        OnRowDeleting(row);
    // Cells are released without their notifications: a subclass's overrides are gone by now.
    for (auto& cells : m_RowData)
        for (CGridCell* cell : cells)
            delete cell;
    m_RowData.clear();
    m_Rows.clear();
    m_nRows = 0;
    // Both objects are owned by the grid: the clipboard operations since SetClipboardOps, the drop
    // target since the constructor.
    delete m_pClipboardOps;
    delete m_pDropTarget;
}

// Slots set from face keep the start-up colour, while the others follow the palette of the moment.
// A call after a palette change can therefore alter m_crText and m_crFixedBk but leaves m_crBk and
// m_crGrid as they were.
void CGridCtrl::ResetColours()
{
    const QPalette p = QApplication::palette();
    const COLORREF face = ToColorRef(StartupFaceColour());
    m_crText = ToColorRef(p.color(QPalette::Active, QPalette::WindowText));
    m_crTextDisabled = ToColorRef(p.color(QPalette::Disabled, QPalette::WindowText));
    m_crTextBk = ToColorRef(p.color(QPalette::Active, QPalette::Base));
    m_crTextBkDisabled = face;
    m_crBk = face;
    m_crFixedText = ToColorRef(p.color(QPalette::Active, QPalette::WindowText));
    m_crFixedTextDisabled = ToColorRef(p.color(QPalette::Disabled, QPalette::WindowText));
    m_crFixedBk = ToColorRef(p.color(QPalette::Active, QPalette::Button));
    m_crGrid = face;
}

QColor CGridCtrl::Colour(COLORREF c) const { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Takes ownership of ops and deletes the object held before. Passing the object already held keeps
// it alive, and null just drops the old one.
void CGridCtrl::SetClipboardOps(CClipboardOps* ops)
{
    if (ops != m_pClipboardOps)
        delete m_pClipboardOps;
    m_pClipboardOps = ops;
}

void CGridCtrl::SetGridLines(int lines)
{
    m_nGridLines = lines;
    // While drawing is off, the setters ask for no repaint; SetRedraw repaints the whole viewport
    // when drawing comes back on.
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::SetDragAndDrop(bool on)
{
    m_bDragAndDrop = on;
}

void CGridCtrl::SetListMode(bool on)
{
    if (on == m_bListMode)
        return;
    m_bListMode = on;
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::EnableSelection(bool on)
{
    // Switching off only freezes the selection; what is selected stays.
    m_bEnableSelection = on;
}

void CGridCtrl::SetTitleTips(bool on)
{
    m_bTitleTips = on;
    // The tip is made at most once: switching off only hides it, and switching on again reuses it.
    if (on && !m_pTitleTip)
        m_pTitleTip = new CTitleTip(this);
    if (!on && m_pTitleTip)
        m_pTitleTip->Hide();
}

void CGridCtrl::SetHeaderSort(bool on)
{
    m_bHeaderSort = on;
    // The sort marks of the headers come and go with it.
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::SetNoFocusFrame(bool on)
{
    m_bNoFocusFrame = on;
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::SetNoSelectionHighlight(bool on)
{
    m_bNoSelectionHighlight = on;
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::SetExtendCellBackground(bool on)
{
    m_bExtendCellBackground = on;
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::SetNewEntryRow(bool on)
{
    if (on == m_bNewEntryRow)
        return;
    if (on) {
        // The flag is raised after the call because SetRowCount adds a row of its own when it is
        // set. With 5 rows this asks for 6; raised first, it would ask for 6 + 1 = 7.
        SetRowCount(m_nRows + 1);
        m_bNewEntryRow = true;
    } else {
        // Lowered first for the same reason: from 6 stored rows SetRowCount(5) then really leaves
        // 5, and the last row, the entry row, is the one that goes.
        m_bNewEntryRow = false;
        SetRowCount(std::max(0, m_nRows - 1));
    }
}

long CGridCtrl::SendNotify(int code, int row, int col, int row2, int col2)
{
    GridNotify nm;
    nm.code = code;
    nm.iRow = row;
    nm.iColumn = col;
    nm.iRow2 = row2;
    nm.iColumn2 = col2;
    long result = 0;
    // PreNotify sees each notification before the signal does. When it answers false, no signal is
    // emitted and the result it wrote is the answer.
    if (!PreNotify(nm, &result))
        return result;
    switch (code) {
    case GVN_LBUTTONDOWN: emit LButtonDownNotify(nm); break;
    case GVN_DBLCLK: emit DblClickNotify(nm); break;
    case GVN_SELCHANGING: emit FocusLeaving(nm); break;
    case GVN_SELCHANGED: emit FocusArrived(nm); break;
    case GVN_DELETEITEM: emit CellDeleting(nm); break;
    case GVN_BEGINLABELEDIT: emit BeginLabelEdit(nm); break;
    case GVN_ENDLABELEDIT: emit EndLabelEdit(nm); break;
    case GVN_BEGINDRAG: emit BeginDrag(nm); break;
    case GVN_ROWSELCHANGING: emit RowSelectionChanging(nm); break;
    case GVN_ROWSELCHANGED: emit RowSelectionChanged(nm); break;
    case GVN_SELECTIONCHANGED: emit SelectionChanged(nm); break;
    case GVN_DELETEROW: emit RowDeleting(nm); break;
    case GVN_SORTBEGIN: emit SortBegins(nm); break;
    case GVN_SORTEND: emit SortEnded(nm); break;
    // A code without a signal still passes through PreNotify and then answers nm.result.
    default: break;
    }
    return nm.result;
}

// Answering true lets the signal go out; false would stop it and hand the long back to the sender.
bool CGridCtrl::PreNotify(GridNotify&, long*) { return true; }

// ---- rows and columns ----

int CGridCtrl::GetRowCount(NewEntry entry) const
{
    // m_nRows counts the entry row as well. With 6 stored rows and the entry row on, callers see 5
    // unless they ask for NewEntry::Included. Loops over the storage therefore use m_nRows.
    if (entry == NewEntry::Included || !m_bNewEntryRow || m_nRows == 0)
        return m_nRows;
    return m_nRows - 1;
}

CGridCell* CGridCtrl::GetCell(int row, int col) const
{
    if (!IsValid(row, col))
        return nullptr;
    // The counts and the lists can differ for a moment while rows or columns are being added; an
    // index that only the counts allow throws instead of reading past the end. A slot that exists
    // may still hold null at that time.
    if (size_t(row) >= m_RowData.size() || size_t(col) >= m_RowData[row].size())
        throw std::invalid_argument("grid cell index");
    return m_RowData[row][col];
}

bool CGridCtrl::IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }

bool CGridCtrl::IsValid(const CCellRange& r) const
{
    // A reversed range, such as rows 4 to 2, is invalid even when both corners lie inside the
    // grid.
    return r.minRow >= 0 && r.minCol >= 0 && r.maxRow >= 0 && r.maxCol >= 0 && r.maxRow < m_nRows &&
           r.maxCol < m_nCols && r.minRow <= r.maxRow && r.minCol <= r.maxCol;
}

// Builds a cell in three layers: the grid's font, the format of the cell above, then the column's
// default item, which overrides the earlier layers where its mask says so. Rows have to be filled
// from the top down for the format to carry on. The cell is not stored here; the caller puts it
// into m_RowData.
CGridCell* CGridCtrl::CreateCell(int row, int col)
{
    auto* cell = new CGridCell;
    cell->m_font = m_font;
    if (row >= 1 && row - 1 < int(m_RowData.size()) && col < int(m_RowData[row - 1].size()) &&
        m_RowData[row - 1][col])
        cell->m_nFormat = m_RowData[row - 1][col]->m_nFormat;
    if (col >= 0 && col < int(m_Cols.size()))
        ApplyItem(cell, m_Cols[col].defaultItem);
    return cell;
}

void CGridCtrl::DestroyCell(int row, int col)
{
    // Sent while the cell still exists, so a receiver can read its text and data. The cell is
    // looked up only afterwards, and a null slot ends the work there.
    SendNotify(GVN_DELETEITEM, row, col);
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return;
    EmptyCell(cell, row, col);
    delete cell;
    // The empty slot keeps ReleaseRow from destroying the same cell twice.
    m_RowData[row][col] = nullptr;
}

void CGridCtrl::EmptyCell(CGridCell* cell, int row, int col)
{
    // Going through SetItemState also takes the cell out of m_SelectedCells; clearing the flags
    // directly would leave its index behind.
    SetItemState(row, col, 0);
    cell->m_strText.clear();
}

void CGridCtrl::OnRowDeleting(int) {}

// Destroys every cell of a row; the row itself stays in the lists.
void CGridCtrl::ReleaseRow(int row)
{
    for (int col = 0; col < m_nCols; ++col)
        if (m_RowData[row][col])
            DestroyCell(row, col);
}

// count leaves out the entry row: with that row on, 5 means 6 stored rows. Shrinking reports and
// frees the last rows before the count falls, growing raises the count before the cells are made.
// A negative count is refused.
bool CGridCtrl::SetRowCount(int count)
{
    if (count < 0)
        return false;
    const int target = count + (m_bNewEntryRow ? 1 : 0);
    if (target == m_nRows)
        return true;
    if (m_nFixedRows > target)
        m_nFixedRows = target;
    // The focus is withdrawn while its cell still exists.
    if (m_idCurrentCell.row >= target)
        SetFocusCell(-1, -1);
    if (target < m_nRows) {
        EndEditing();
        // m_nRows keeps its old value through this loop because GetCell checks against it. Lowered
        // first, DestroyCell would be handed null for each cell and the resize below would drop
        // the pointers without freeing them.
        for (int row = target; row < m_nRows; ++row) {
            SendNotify(GVN_DELETEROW, row, -1);
            OnRowDeleting(row);
            ReleaseRow(row);
        }
        for (auto it = m_SelectedCells.begin(); it != m_SelectedCells.end();)
            it = it->first >= target ? m_SelectedCells.erase(it) : std::next(it);
        // The sets are ordered, so everything from the first index not below target can go at
        // once: with a target of 4, {2, 4, 7} becomes {2}.
        for (auto* set : {&m_SelectedRows, &m_PrevSelectedRows})
            set->erase(set->lower_bound(target), set->end());
        // SetItemState does not maintain this earlier selection, so its indices past the new end
        // have to be removed here.
        for (auto it = m_PrevSelectedCells.begin(); it != m_PrevSelectedCells.end();)
            it = it->first >= target ? m_PrevSelectedCells.erase(it) : std::next(it);
        m_RowData.resize(target);
        m_Rows.resize(target);
        RowChanged(target);
        m_nRows = target;
    } else {
        const int first = m_nRows;
        m_Rows.resize(target);
        m_RowData.resize(target);
        // Raised before the cells are made, so the new rows already count as valid during
        // CreateCell.
        m_nRows = target;
        for (int row = first; row < target; ++row) {
            m_Rows[row].height = m_nDefRowHeight;
            m_RowData[row].assign(m_nCols, nullptr);
            for (int col = 0; col < m_nCols; ++col)
                m_RowData[row][col] = CreateCell(row, col);
        }
        // After the heights are set: a cell made above may already have asked for a row's place.
        RowChanged(first);
    }
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

// Works like SetRowCount, across every row. Columns that go are destroyed cell by cell while
// m_nCols still covers them, and new ones start with the default width. Sort keys, the stretch
// column and the focus must not point past the new end, so they are dealt with first.
bool CGridCtrl::SetColumnCount(int count)
{
    if (count < 0)
        return false;
    if (count == m_nCols)
        return true;
    if (m_nFixedCols > count)
        m_nFixedCols = count;
    if (m_idCurrentCell.col >= count)
        SetFocusCell(-1, -1);
    // Keys on the remaining columns keep their order, and with it their rank in the sort.
    m_SortKeys.erase(std::remove_if(m_SortKeys.begin(), m_SortKeys.end(),
                                    [count](const GridSortKey& k) { return k.column >= count; }),
                     m_SortKeys.end());
    if (count < m_nCols) {
        EndEditing();
        // Mode 1 is tied to m_nStretchColumn, so it ends when that column goes.
        if (m_nStretchMode == 1 && m_nStretchColumn >= count) {
            m_nStretchMode = 0;
            m_nStretchColumn = -1;
        }
        for (int row = 0; row < m_nRows; ++row)
            for (int col = count; col < m_nCols; ++col)
                DestroyCell(row, col);
        for (auto it = m_SelectedCells.begin(); it != m_SelectedCells.end();)
            it = it->second >= count ? m_SelectedCells.erase(it) : std::next(it);
        for (auto it = m_PrevSelectedCells.begin(); it != m_PrevSelectedCells.end();)
            it = it->second >= count ? m_PrevSelectedCells.erase(it) : std::next(it);
        for (auto& cells : m_RowData)
            cells.resize(count);
        m_Cols.resize(count);
        m_nCols = count;
    } else {
        const int first = m_nCols;
        m_Cols.resize(count);
        for (int col = first; col < count; ++col) {
            m_Cols[col] = ColumnRecord();
            m_Cols[col].width = m_nDefColWidth;
        }
        // Each row gets its empty slots before m_nCols rises, so GetCell never meets a column that
        // a row lacks.
        for (auto& cells : m_RowData)
            cells.resize(count, nullptr);
        m_nCols = count;
        // Row by row from the top, because CreateCell copies the format from the cell above.
        for (int row = 0; row < m_nRows; ++row)
            for (int col = first; col < count; ++col)
                m_RowData[row][col] = CreateCell(row, col);
    }
    StretchColumns();
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedRowCount(int count)
{
    if (count < 0)
        return false;
    // Missing rows are added: asking for 3 fixed rows in a grid of 2 makes a third. The entry row
    // does not count as one of them.
    if (count > GetRowCount())
        SetRowCount(count);
    // A fixed cell cannot keep the focus, so a focus inside the new fixed area is dropped.
    if (m_idCurrentCell.row >= 0 && m_idCurrentCell.row < count)
        SetFocusCell(-1, -1);
    m_nFixedRows = count;
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedColumnCount(int count)
{
    if (count < 0)
        return false;
    // Missing columns are added, as SetFixedRowCount does with rows.
    if (count > m_nCols)
        SetColumnCount(count);
    if (m_idCurrentCell.col >= 0 && m_idCurrentCell.col < count)
        SetFocusCell(-1, -1);
    m_nFixedCols = count;
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

namespace {

// Every row index at or above from moves by step in a set of rows or of cells.
void ShiftRows(std::set<int>& rows, int from, int step)
{
    // The last element is the largest, so a set that lies wholly below from needs no copy.
    if (rows.empty() || *rows.rbegin() < from)
        return;
    std::set<int> out;
    // Keys of a set cannot be changed in place, hence the new one. From 3 with a step of 1, {1, 3,
    // 5} becomes {1, 4, 6}. With a step of -1 the index from - 1 has to be gone already, or two
    // rows would merge into one.
    for (int r : rows)
        out.insert(r >= from ? r + step : r);
    rows.swap(out);
}

void ShiftRows(std::set<std::pair<int, int>>& cells, int from, int step)
{
    // Pairs are ordered by row first, so the last one holds the largest row.
    if (cells.empty() || cells.rbegin()->first < from)
        return;
    std::set<std::pair<int, int>> out;
    for (const auto& c : cells)
        out.insert({c.first >= from ? c.first + step : c.first, c.second});
    cells.swap(out);
}

} // namespace

// Answers the new row's index, or -1 when index lies past the ordinary rows. A negative index
// appends, ahead of the entry row if there is one. With a null text the first cell keeps what
// CreateCell gave it, including a text from the column's default item.
int CGridCtrl::InsertRow(const QString* text, int index)
{
    const int limit = GetRowCount();
    if (index > limit)
        return -1;
    // A grid without columns gets one, so the row has a cell to hold the text.
    if (m_nCols == 0)
        SetColumnCount(1);
    if (index < 0)
        index = limit;
    m_Rows.insert(m_Rows.begin() + index, RowRecord());
    RowChanged(index);
    // The slots go in as null and the count rises before the cells are made, so CreateCell finds
    // the row above at index - 1 and SetItemText passes the range check.
    m_RowData.insert(m_RowData.begin() + index, std::vector<CGridCell*>(m_nCols, nullptr));
    ++m_nRows;
    for (int col = 0; col < m_nCols; ++col)
        m_RowData[index][col] = CreateCell(index, col);
    if (text)
        SetItemText(index, 0, text);
    m_Rows[index].height = m_nDefRowHeight;
    // Again once its height is set: setting its text may have asked for the rows' places.
    RowChanged(index);
    if (m_idCurrentCell.row > index)
        ++m_idCurrentCell.row;
    // The selected flag travels inside the cells that moved down, but these sets hold plain
    // indices and have to be moved by hand to agree with it.
    ShiftRows(m_SelectedCells, index, 1);
    ShiftRows(m_PrevSelectedCells, index, 1);
    ShiftRows(m_SelectedRows, index, 1);
    ShiftRows(m_PrevSelectedRows, index, 1);
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return index;
}

// Ends an edit, reports the row while it can still be read, frees its cells and only then closes
// the gap in the lists. Every stored row index after that point is corrected. The entry row cannot
// be deleted here, because GetRowCount leaves it out.
bool CGridCtrl::DeleteRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    EndEditing();
    SendNotify(GVN_DELETEROW, row, -1);
    OnRowDeleting(row);
    ReleaseRow(row);
    m_RowData.erase(m_RowData.begin() + row);
    m_Rows.erase(m_Rows.begin() + row);
    RowChanged(row);
    --m_nRows;
    // Deleting a fixed row shrinks the fixed area; otherwise the first ordinary row would slip
    // into it.
    if (row < m_nFixedRows)
        --m_nFixedRows;
    // The cell is gone by now, so the focus is dropped by clearing the record itself; a focus
    // further down follows its row up.
    if (m_idCurrentCell.row == row)
        m_idCurrentCell = CCellID();
    else if (m_idCurrentCell.row > row)
        --m_idCurrentCell.row;
    // The deleted row's own entries go first, then the later ones move up: deleting row 2 turns
    // rows {1, 2, 5} into {1, 4}. Shifting first would mix row 3 with the deleted one.
    for (auto* cells : {&m_SelectedCells, &m_PrevSelectedCells}) {
        for (auto it = cells->begin(); it != cells->end();)
            it = it->first == row ? cells->erase(it) : std::next(it);
        ShiftRows(*cells, row + 1, -1);
    }
    for (auto* rows : {&m_SelectedRows, &m_PrevSelectedRows}) {
        rows->erase(row);
        ShiftRows(*rows, row + 1, -1);
    }
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

void CGridCtrl::DeleteNonFixedRows()
{
    m_PrevSelectedCells.clear();
    m_PrevSelectedRows.clear();
    EndEditing();
    SelectAll(false);
    // The former setting is kept and handed back at the end, so a caller who had already switched
    // drawing off finds it still off.
    const bool draw = SetRedraw(false);
    // From the bottom up, so that a deletion never moves a row still to be visited. The fixed rows
    // and the entry row stay.
    for (int row = GetRowCount() - 1; row >= m_nFixedRows; --row)
        DeleteRow(row);
    verticalScrollBar()->setValue(0);
    SetFocusCell(-1, -1);
    SetRedraw(draw, draw);
}

void CGridCtrl::DeleteAllItems()
{
    m_nStretchMode = 0;
    m_nStretchColumn = -1;
    EndEditing();
    SelectAll(false);
    // ReleaseRow runs up to m_nCols, and its cells are checked against m_nRows, so both counts
    // keep their values until the last cell is freed.
    for (int row = 0; row < m_nRows; ++row) {
        SendNotify(GVN_DELETEROW, row, -1);
        OnRowDeleting(row);
        ReleaseRow(row);
    }
    m_RowData.clear();
    m_Rows.clear();
    RowChanged(0);
    m_Cols.clear();
    m_SortKeys.clear();
    verticalScrollBar()->setValue(0);
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
}

// -1 marks a row that does not exist; 0 is a height SetRowHeight accepts.
int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < m_nRows ? m_Rows[row].height : -1; }

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_nRows || height < 0)
        return false;
    m_Rows[row].height = height;
    // A new height moves the rows after this one too, so RowChanged has to be told before the
    // scroll bars are worked out again.
    RowChanged(row);
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const { return col >= 0 && col < m_nCols ? m_Cols[col].width : -1; }

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_nCols || width < 0)
        return false;
    m_Cols[col].width = width;
    ResetScrollBars();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

Variant CGridCtrl::GetRowData(int row) const { return row >= 0 && row < m_nRows ? m_Rows[row].data : Variant(); }

void CGridCtrl::SetRowData(int row, const VARIANT& value)
{
    // An index outside the grid is ignored without an error, here and in the column setters below.
    if (row >= 0 && row < m_nRows)
        CopyVariantOrThrow(&m_Rows[row].data, value);
}

Variant CGridCtrl::GetColumnData(int col) const { return col >= 0 && col < m_nCols ? m_Cols[col].data : Variant(); }

void CGridCtrl::SetColumnData(int col, const VARIANT& value)
{
    if (col >= 0 && col < m_nCols)
        CopyVariantOrThrow(&m_Cols[col].data, value);
}

DWORD CGridCtrl::GetColumnFlags(int col) const { return col >= 0 && col < m_nCols ? m_Cols[col].flags : 0; }

void CGridCtrl::SetColumnFlags(int col, DWORD flags)
{
    if (col >= 0 && col < m_nCols)
        m_Cols[col].flags = flags;
}

// The item serves as a pattern for cells made later, through CreateCell; cells that already exist
// do not change.
void CGridCtrl::SetColumnItem(int col, const GridItem& item)
{
    if (col >= 0 && col < m_nCols)
        m_Cols[col].defaultItem = item;
}

GridItem CGridCtrl::GetColumnItem(int col) const
{
    return col >= 0 && col < m_nCols ? m_Cols[col].defaultItem : GridItem();
}

void CGridCtrl::SetColumnChoices(int col, const VariantLabels& choices)
{
    if (col >= 0 && col < m_nCols)
        m_Cols[col].choices = choices;
}

VariantLabels CGridCtrl::GetColumnChoices(int col) const
{
    return col >= 0 && col < m_nCols ? m_Cols[col].choices : VariantLabels();
}

QString CGridCtrl::GetChoiceLabel(int col, const VARIANT& value) const
{
    if (col < 0 || col >= m_nCols)
        return QString();
    // The first match in list order wins, so of two choices with the same value the later label is
    // never found. A value outside the list gives an empty string.
    for (const VariantLabel& choice : m_Cols[col].choices)
        if (SameVariant(choice.value, value))
            return choice.label;
    return QString();
}

bool CGridCtrl::AutoSizeColumn(int col, int minWidth)
{
    if (col < 0 || col >= m_nCols)
        return false;
    int width = minWidth;
    // All stored rows are measured, the fixed ones and the entry row too, so the cost grows with
    // the grid. Extents of 30, 55 and 40 with a minWidth of 20 give 55 + 2 = 57.
    for (int row = 0; row < m_nRows; ++row)
        width = std::max(width, GetCellExtent(row, col).width());
    m_Cols[col].width = width + 2;
    ResetScrollBars();
    return true;
}

bool CGridCtrl::AutoSizeRow(int row, int minHeight)
{
    if (row < 0 || row >= m_nRows)
        return false;
    int height = minHeight;
    for (int col = 0; col < m_nCols; ++col)
        height = std::max(height, GetCellExtent(row, col).height());
    // The 2 is added to the minimum as well: a row of empty extents with a minHeight of 20 becomes
    // 22.
    m_Rows[row].height = height + 2;
    RowChanged(row);
    ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeColumns()
{
    for (int col = 0; col < m_nCols; ++col)
        AutoSizeColumn(col, 0);
}

// ---- cells ----

void CGridCtrl::ApplyItem(CGridCell* cell, const GridItem& item)
{
    // The mask decides which fields are read; a field without its bit leaves the cell's old
    // content alone. Text is kept in the form ToPilcrows gives, and GetItemText turns it back.
    if (item.mask & GVIF_TEXT) {
        cell->m_strText = ToPilcrows(item.strText);
        cell->m_textAbsent = item.textAbsent;
    }
    if (item.mask & GVIF_VALUE)
        CopyVariantOrThrow(&cell->m_value, item.value);
    if (item.mask & GVIF_KIND) {
        cell->m_kind = item.kind;
        cell->m_kindParam = item.kindParam;
    }
    if (item.mask & GVIF_IMAGE)
        cell->m_iImage = item.iImage;
    if (item.mask & GVIF_STATE)
        cell->m_nState = item.nState;
    if (item.mask & GVIF_BKCLR)
        cell->m_crBkClr = item.crBkClr;
    if (item.mask & GVIF_FGCLR)
        cell->m_crFgClr = item.crFgClr;
    if (item.mask & GVIF_FORMAT)
        cell->m_nFormat = item.nFormat;
    if (item.mask & GVIF_FONT)
        cell->m_font = item.font;
    if (item.mask & GVIF_ELLIPSIS)
        cell->m_ellipsis = item.ellipsis;
    if (item.mask & GVIF_PARAM)
        cell->m_lParam = item.lParam;
    if (item.mask & GVIF_EXTRA)
        CopyVariantOrThrow(&cell->m_extra, item.extra);
}

bool CGridCtrl::SetItem(const GridItem& item)
{
    CGridCell* cell = GetCell(item.row, item.col);
    if (!cell)
        return false;
    // ApplyItem would write the flags without touching m_SelectedCells. The state therefore goes
    // through SetItemState, and its bit is taken out of the copy so it is not written a second
    // time.
    if (item.mask & GVIF_STATE)
        SetItemState(item.row, item.col, item.nState);
    GridItem rest = item;
    rest.mask &= ~DWORD(GVIF_STATE);
    ApplyItem(cell, rest);
    return true;
}

// item is question and answer at once: row, col and mask go in, and the fields named by the mask
// come out while the rest stay as they were. Asking for the value can also change the cell, when
// GetItemValue answers something other than what is stored.
bool CGridCtrl::GetItem(GridItem* item, LineBreaks lineBreaks)
{
    CGridCell* cell = GetCell(item->row, item->col);
    if (!cell)
        return false;
    const DWORD mask = item->mask;
    if (mask & GVIF_TEXT) {
        item->strText = cell->m_strText;
        item->textAbsent = cell->m_textAbsent;
    }
    if (mask & GVIF_VALUE)
        CopyVariantOrThrow(&item->value, cell->m_value);
    if (mask & GVIF_KIND) {
        item->kind = cell->m_kind;
        item->kindParam = cell->m_kindParam;
    }
    if (mask & GVIF_IMAGE)
        item->iImage = cell->m_iImage;
    if (mask & GVIF_STATE)
        item->nState = cell->m_nState;
    if (mask & GVIF_BKCLR)
        item->crBkClr = cell->m_crBkClr;
    if (mask & GVIF_FGCLR)
        item->crFgClr = cell->m_crFgClr;
    if (mask & GVIF_FORMAT)
        item->nFormat = cell->m_nFormat;
    if (mask & GVIF_FONT)
        item->font = cell->m_font;
    if (mask & GVIF_ELLIPSIS)
        item->ellipsis = cell->m_ellipsis;
    if (mask & GVIF_PARAM)
        item->lParam = cell->m_lParam;
    if (mask & GVIF_EXTRA)
        CopyVariantOrThrow(&item->extra, cell->m_extra);
    if (mask & GVIF_VALUE) {
        // A subclass that computes values keeps the stored value and text in step.
        const Variant computed = GetItemValue(item->row, item->col);
        // The comparison keeps an unchanged value from being stored again, which for most kinds
        // would also redraw the cell on each read.
        if (!SameVariant(computed, cell->m_value)) {
            StoreItemValue(item->row, item->col, computed);
            // The item read above holds the stale stored value; it gets the computed one too.
            CopyVariantOrThrow(&item->value, computed);
        }
    }
    // Otherwise the text leaves in its stored form, the one GetStoredText answers.
    if ((mask & GVIF_TEXT) && lineBreaks == LineBreaks::Restored)
        item->strText = FromPilcrows(item->strText);
    return true;
}

QString CGridCtrl::GetItemText(int row, int col)
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? FromPilcrows(cell->m_strText) : QString();
}

QString CGridCtrl::GetStoredText(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_strText : QString();
}

bool CGridCtrl::IsItemTextAbsent(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    // Absent is not the same as empty: SetItemText with a null pointer marks the text absent, with
    // an empty string it does not. A cell that does not exist counts as absent.
    return !cell || cell->m_textAbsent;
}

Variant CGridCtrl::GetItemValue(int row, int col)
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_value : Variant();
}

QString CGridCtrl::GetItemTextUpper(int row, int col) { return GetItemText(row, col).toUpper(); }

bool CGridCtrl::SetItemText(int row, int col, const QString* text)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    const QString given = text ? *text : QString();
    cell->m_strText = ToPilcrows(given);
    cell->m_textAbsent = text == nullptr;
    // For these kinds the text is the source of the value. It is read from the text as given,
    // before ToPilcrows changed it.
    if (gridkinds::TextSetsValue(cell->m_kind))
        cell->m_value = gridkinds::ValueFromText(cell->m_kind, given);
    RedrawCell(row, col);
    return true;
}

// Choice labels belong to the column, so gridkinds cannot supply them. The cell must exist, which
// StoreItemValue has checked before it calls.
QString CGridCtrl::StoredKindText(int row, int col, const VARIANT& value) const
{
    const CGridCell* cell = GetCell(row, col);
    if (cell->m_kind == GVK_CHOICE)
        return GetChoiceLabel(col, value);
    return gridkinds::TextFromValue(cell->m_kind, cell->m_kindParam, value);
}

// The counterpart of SetItemText, from value to text. Kinds whose text and value stand for each
// other, and choices, get their text rewritten; the remaining kinds keep theirs and are only
// redrawn.
bool CGridCtrl::StoreItemValue(int row, int col, const VARIANT& value)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    CopyVariantOrThrow(&cell->m_value, value);
    const int kind = cell->m_kind;
    // A plain text cell keeps its text whatever value it is given, so there is nothing to redraw.
    if (kind == GVK_TEXT)
        return true;
    if (kind == GVK_CHOICE || gridkinds::TextSetsValue(kind)) {
        // A value that matches no choice gives an empty text here, yet the text counts as present.
        cell->m_strText = ToPilcrows(StoredKindText(row, col, value));
        cell->m_textAbsent = false;
    }
    RedrawCell(row, col);
    return true;
}

bool CGridCtrl::SetItemValue(int row, int col, const VARIANT& value) { return StoreItemValue(row, col, value); }

DWORD CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_nState : 0;
}

// Replaces all flags instead of adding to them. Whoever changes one flag starts from GetItemState,
// as SetItemReadOnly does, or a selected cell would lose its selection.
bool CGridCtrl::SetItemState(int row, int col, DWORD state)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    // Only a change of this one bit touches the set; making a selected cell read-only leaves it
    // alone.
    if ((cell->m_nState & GVIS_SELECTED) != (state & GVIS_SELECTED)) {
        if (state & GVIS_SELECTED)
            m_SelectedCells.insert({row, col});
        else
            m_SelectedCells.erase({row, col});
    }
    const bool changed = cell->m_nState != state;
    cell->m_nState = state;
    if (changed)
        InvalidateCell(row, col);
    return true;
}

bool CGridCtrl::IsItemReadOnly(int row, int col) const { return (GetItemState(row, col) & GVIS_READONLY) != 0; }

bool CGridCtrl::SetItemReadOnly(int row, int col, bool on)
{
    const DWORD state = GetItemState(row, col);
    // For a missing cell GetItemState gives 0 and SetItemState then answers false, so no check is
    // needed here.
    return SetItemState(row, col, on ? state | GVIS_READONLY : state & ~DWORD(GVIS_READONLY));
}

bool CGridCtrl::SetItemNoHighlight(int row, int col, bool on)
{
    const DWORD state = GetItemState(row, col);
    return SetItemState(row, col, on ? state | GVIS_NOHIGHLIGHT : state & ~DWORD(GVIS_NOHIGHLIGHT));
}

int CGridCtrl::GetItemKind(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_kind : GVK_TEXT;
}

// Text and value stored earlier are not converted to the new kind, and the kind's parameter stays
// as it was.
bool CGridCtrl::SetItemKind(int row, int col, int kind)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_kind = kind;
    return true;
}

bool CGridCtrl::SetItemKind(int row, int col, int kind, int param)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_kind = kind;
    cell->m_kindParam = param;
    return true;
}

DWORD CGridCtrl::GetItemFormat(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_nFormat : 0;
}

bool CGridCtrl::SetItemFormat(int row, int col, DWORD format)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    // A cell made directly below later on starts with this format, through CreateCell.
    cell->m_nFormat = format;
    RedrawCell(row, col);
    return true;
}

bool CGridCtrl::SetItemEllipsis(int row, int col, int ellipsis)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_ellipsis = ellipsis;
    RedrawCell(row, col);
    return true;
}

int CGridCtrl::GetItemImage(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_iImage : -1;
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_iImage = image;
    RedrawCell(row, col);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_crBkClr : CLR_DEFAULT_GRID;
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_crBkClr = colour;
    RedrawCell(row, col);
    return true;
}

COLORREF CGridCtrl::GetItemFgColour(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_crFgClr : CLR_DEFAULT_GRID;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_crFgClr = colour;
    RedrawCell(row, col);
    return true;
}

QFont CGridCtrl::GetItemFont(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    // A missing cell answers the grid's font, the one new cells start with.
    return cell ? cell->m_font : m_font;
}

bool CGridCtrl::SetItemFont(int row, int col, const QFont& font)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_font = font;
    RedrawCell(row, col);
    return true;
}

DWORD CGridCtrl::GetItemData(int row, int col) const
{
    const CGridCell* cell = GetCell(row, col);
    return cell ? cell->m_lParam : 0;
}

bool CGridCtrl::SetItemData(int row, int col, DWORD value)
{
    CGridCell* cell = GetCell(row, col);
    if (!cell)
        return false;
    cell->m_lParam = value;
    return true;
}

bool CGridCtrl::GetModified(int row, int col) const
{
    // An index of 0 or less, as in (-1, -1) or (0, 3), asks about the grid as a whole; SetModified
    // divides its calls the same way.
    if (row <= 0 || col <= 0)
        return m_bModified;
    return (GetItemState(row, col) & GVIS_MODIFIED) != 0;
}

void CGridCtrl::SetModified(bool modified, int row, int col)
{
    if (row <= 0 || col <= 0) {
        m_bModified = modified;
    } else if (CGridCell* cell = GetCell(row, col)) {
        // Marking a cell marks the grid too. Clearing one leaves the grid's flag alone, since
        // other cells may still be modified.
        if (modified) {
            cell->m_nState |= GVIS_MODIFIED;
            m_bModified = true;
        } else {
            cell->m_nState &= ~DWORD(GVIS_MODIFIED);
        }
    }
    // A grid that is not modified has no modified cells, so clearing the grid's flag clears every
    // cell's.
    if (!m_bModified)
        for (auto& cells : m_RowData)
            for (CGridCell* cell : cells)
                if (cell)
                    cell->m_nState &= ~DWORD(GVIS_MODIFIED);
}

bool CGridCtrl::IsCellEditable(int row, int col) const
{
    // The range check is needed beside the flag: GetItemState gives 0 for a missing cell, which
    // alone would read as editable.
    return m_bEditable && IsValid(row, col) && !(GetItemState(row, col) & GVIS_READONLY);
}

// Answers the former setting, so that calls can nest: switch off, keep the answer and pass it back
// at the end, as DeleteNonFixedRows does.
bool CGridCtrl::SetRedraw(bool allow, bool resetScrollBars)
{
    const bool previous = m_bAllowDraw;
    m_bAllowDraw = allow;
    // Only the step from off to on refreshes; it makes up for the repaints skipped in between.
    if (allow && !previous) {
        if (resetScrollBars)
            ResetScrollBars();
        viewport()->update();
    }
    return previous;
}

void CGridCtrl::SetGridFont(const QFont& font)
{
    // setFont below comes back as a font change.
    const bool wasSettingFont = m_bSettingFont;
    // The former value is put back at the end, not plain false, so a nested call does not lift the
    // guard of the outer one.
    m_bSettingFont = true;
    m_font = font;
    // Every cell takes the font, including those given their own by SetItemFont.
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col)
            if (CGridCell* cell = m_RowData[row][col])
                cell->m_font = font;
    const QFontMetrics metrics(font);
    m_nMargin = metrics.horizontalAdvance(QLatin1Char(' '));
    const DialogBaseUnits base = GetDialogBaseUnits();
    // A font height of 16, no leading and a base height of 16 give 16 + 16 * 3 / 8 = 22. Rows and
    // columns that already exist keep their sizes; only new ones use these defaults.
    m_nDefRowHeight = metrics.height() + metrics.leading() + base.height * 3 / 8;
    // Room for 16 average characters and a margin on both sides: a character width of 7 and a
    // margin of 4 give 112 + 8 = 120.
    m_nDefColWidth = 16 * metrics.averageCharWidth() + 2 * m_nMargin;
    QAbstractScrollArea::setFont(font);
    m_bSettingFont = wasSettingFont;
    viewport()->update();
}
