// The grid's focus cell, cell and row selections, and the mouse and keyboard rules that move them.
#include "views/controls/gridctrl.h"

#include "views/controls/titletip.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

// ---- focus ----

CCellID CGridCtrl::SetFocusCell(int row, int col)
{
    // Moves the focus without touching the selection and returns the cell that had it. A row or
    // column of -1 means no focus along that axis, so (-1, -1) takes the focus away.
    const CCellID old = m_idCurrentCell;
    const CCellID cell(row, col);
    if (cell == old)
        return old;
    // The new cell is stored before any notification goes out, so a handler that asks for the
    // focus cell already gets the new one, while the old one comes as an argument.
    m_idCurrentCell = cell;
    if (IsValid(old)) {
        SendNotify(GVN_SELCHANGING, old, cell);
        if (CGridCell* c = GetCell(old.row, old.col))
            c->m_nState &= ~DWORD(GVIS_FOCUSED);
        InvalidateCell(old.row, old.col);
        // The headings of the old column and row are repainted along with the cell, but only along
        // the axis that changed. A move from (5, 2) to (6, 2) leaves the column's headings alone.
        if (old.col != col)
            for (int r = 0; r < m_nFixedRows; ++r)
                InvalidateCell(r, old.col);
        if (old.row != row)
            for (int c = 0; c < m_nFixedCols; ++c)
                InvalidateCell(old.row, c);
    }
    if (IsValid(cell)) {
        if (CGridCell* c = GetCell(row, col))
            c->m_nState |= GVIS_FOCUSED;
        RedrawCell(row, col);
        if (old.col != col)
            for (int r = 0; r < m_nFixedRows; ++r)
                RedrawCell(r, col);
        if (old.row != row)
            for (int c = 0; c < m_nFixedCols; ++c)
                RedrawCell(row, c);
        // Only a valid new cell is announced as changed; taking the focus away sends
        // GVN_SELCHANGING alone.
        SendNotify(GVN_SELCHANGED, cell, old);
    } else if (row >= 0 && m_bListMode) {
        // In list mode the focus may have a row and no column, so there is no single cell to
        // repaint and the whole row is.
        InvalidateRow(row);
    }
    return old;
}

void CGridCtrl::SetFocusRow(int row, SingleRow single)
{
    // A row that already has the focus is left as it is, its selection included.
    if (m_idCurrentCell.row == row)
        return;
    SetFocusCell(row, -1);
    SelectRows(row, -1, single);
}

bool CGridCtrl::EditFocusCell()
{
    if (!IsValid(m_idCurrentCell))
        return false;
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GVC_PROGRAM);
    return true;
}

// ---- selection ----

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, Draw draw)
{
    // Replaces the cell selection with the range, joined by m_PrevSelectedCells when several
    // selections are allowed. A range that is not valid adds nothing, so such a call only drops
    // what was selected before.
    if (!m_bEnableSelection)
        return;
    const CCellRange range(minRow, minCol, maxRow, maxCol);
    const bool valid = IsValid(range);
    const auto inRange = [&](int r, int c) {
        return valid && r >= minRow && r <= maxRow && c >= minCol && c <= maxCol;
    };
    // The old set is copied because the comparison at the end needs it, and because the loop below
    // can then change cell states without disturbing its own iteration.
    const auto before = m_SelectedCells;
    const auto redraw = [&](int r, int c) {
        if (draw == Draw::Now)
            DrawCellNow(r, c);
        else
            InvalidateCell(r, c);
    };
    for (const auto& cell : before) {
        SetItemState(cell.first, cell.second, GetItemState(cell.first, cell.second) & ~DWORD(GVIS_SELECTED));
        // Cells that stay in the range are not redrawn here, since the last loop draws every cell
        // of the range anyway.
        if (!inRange(cell.first, cell.second))
            redraw(cell.first, cell.second);
    }
    // m_PrevSelectedCells is filled by a press with Ctrl, which is how a second block is added to
    // the first. The cells are checked again before use because they were stored earlier.
    if (!m_bSingleSelection)
        for (const auto& cell : m_PrevSelectedCells)
            if (IsValid(cell.first, cell.second)) {
                SetItemState(cell.first, cell.second, GetItemState(cell.first, cell.second) | GVIS_SELECTED);
                redraw(cell.first, cell.second);
            }
    if (valid)
        for (int r = minRow; r <= maxRow; ++r)
            for (int c = minCol; c <= maxCol; ++c) {
                SetItemState(r, c, GetItemState(r, c) | GVIS_SELECTED);
                redraw(r, c);
            }
    // Setting the same selection again redraws cells but sends no notification.
    if (before != m_SelectedCells)
        SendNotify(GVN_SELECTIONCHANGED);
}

void CGridCtrl::SetSelectedRows(int first, int last, Draw draw)
{
    // Replaces the row selection with first to last, cut to the rows below the fixed ones and
    // without hidden rows, whose height is 0. Rows in m_PrevSelectedRows are kept as well unless
    // only one selection is allowed.
    if (!m_bEnableSelection)
        return;
    std::set<int> rows;
    if (!m_bSingleSelection)
        rows = m_PrevSelectedRows;
    for (int row = std::max(first, m_nFixedRows); row <= std::min(last, m_nRows - 1); ++row)
        if (m_Rows[row].height != 0)
            rows.insert(row);
    std::vector<int> changed;
    // Only rows whose state differs are redrawn. Going from {3, 4, 5} to {4, 5, 6} leaves {3, 6}.
    // The algorithm needs both inputs sorted, which std::set provides.
    std::set_symmetric_difference(rows.begin(), rows.end(), m_SelectedRows.begin(), m_SelectedRows.end(),
                                  std::back_inserter(changed));
    // The new set has to be in place before the redraw, because Draw::Now paints at once and would
    // otherwise show the old state.
    m_SelectedRows.swap(rows);
    for (int row : changed) {
        if (draw == Draw::Now)
            RedrawRow(row);
        else
            InvalidateRow(row);
    }
    if (!changed.empty())
        SendNotify(GVN_SELECTIONCHANGED);
}

bool CGridCtrl::SelectRow(int row, bool select)
{
    // Changes a single row and repaints it, but sends no notification and does not look at
    // m_bEnableSelection. A caller has to do both, as mousePressEvent does with its notifications
    // when Ctrl takes a row out.
    if (select)
        m_SelectedRows.insert(row);
    else
        m_SelectedRows.erase(row);
    InvalidateRow(row);
    return true;
}

void CGridCtrl::SelectRows(int row, int col, SingleRow single)
{
    // Selects whole rows in two ways: list mode records them in m_SelectedRows, while the other
    // mode selects every non-fixed cell of the rows. In both, the selection can stretch from the
    // anchor row in m_SelectionStartCell to the given row.
    if (!m_bEnableSelection || row < m_nFixedRows)
        return;
    // Read before the change, because the notifications below report which row was first until
    // now.
    const int firstBefore = m_SelectedRows.empty() ? -1 : *m_SelectedRows.begin();
    const auto exactly = [this](int a, int b) {
        // A set holds no duplicates, so matching ends and a matching count prove that no row
        // between them is missing: {2, 3, 4} has 4 - 2 + 1 = 3 members.
        if (int(m_SelectedRows.size()) != b - a + 1)
            return false;
        return !m_SelectedRows.empty() && *m_SelectedRows.begin() == a && *m_SelectedRows.rbegin() == b;
    };
    if (m_bListMode) {
        int a = row, b = row;
        // The anchor counts only when several rows may be selected and the caller asks for the
        // grid's mode. With the anchor at row 7 and a click on row 4, rows 4 to 7 are selected.
        if (!m_bSingleSelection && single == SingleRow::AsMode && m_SelectionStartCell.row >= 0) {
            a = std::min(row, m_SelectionStartCell.row);
            b = std::max(row, m_SelectionStartCell.row);
        }
        // Leaving early keeps a drag within the same row from sending notifications on every mouse
        // move.
        if (exactly(a, b))
            return;
        SendNotify(GVN_ROWSELCHANGING, row, -1, firstBefore, -1);
        SetSelectedRows(a, b);
        SendNotify(GVN_ROWSELCHANGED, row, -1, firstBefore, -1);
        return;
    }
    (void)col;
    const int start = m_SelectionStartCell.row >= 0 ? m_SelectionStartCell.row : row;
    const CCellRange range(std::min(row, start), m_nFixedCols, std::max(row, start), m_nCols - 1);
    // The bounding range alone would also match a selection with gaps, so the number of cells is
    // compared with the area. Rows 2 to 4 by columns 1 to 3 need 3 * 3 = 9 cells.
    if (!(GetSelectedCellRange() == range) || int(m_SelectedCells.size()) !=
                                                  (range.maxRow - range.minRow + 1) * (range.maxCol - range.minCol + 1))
        SetSelectedRange(range);
}

void CGridCtrl::SelectAllCells()
{
    const CCellRange all(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
    if (GetSelectedCellRange() == all &&
        int(m_SelectedCells.size()) == (all.maxRow - all.minRow + 1) * (all.maxCol - all.minCol + 1))
        return;
    SetSelectedRange(all);
}

void CGridCtrl::SelectAll(bool on)
{
    if (!on) {
        // Taken before the sets are emptied, since it decides whether the change is announced at
        // the end.
        const bool changed = !m_SelectedCells.empty() || !m_SelectedRows.empty();
        // The loop runs over a copy so that SetItemState may alter the selection meanwhile.
        for (const auto& cell : std::set<std::pair<int, int>>(m_SelectedCells)) {
            SetItemState(cell.first, cell.second, GetItemState(cell.first, cell.second) & ~DWORD(GVIS_SELECTED));
            InvalidateCell(cell.first, cell.second);
        }
        for (int row : std::set<int>(m_SelectedRows))
            InvalidateRow(row);
        m_SelectedCells.clear();
        m_SelectedRows.clear();
        // Clearing the selection takes the focus away too, so the keyboard has no cell to start
        // from until a new one is set.
        SetFocusCell(-1, -1);
        if (changed)
            SendNotify(GVN_SELECTIONCHANGED);
        return;
    }
    if (!m_bListMode) {
        SelectAllCells();
        return;
    }
    // In list mode, selecting everything makes no sense with a single selection, so the call does
    // nothing. Outside list mode the branch above has already handled it.
    if (m_bSingleSelection || !m_bEnableSelection)
        return;
    const int first = m_nFixedRows, last = m_nRows - 1;
    if (first > last)
        return;
    // There is at least one row at this point, so a matching count also means the set is not empty
    // and its ends may be read.
    if (int(m_SelectedRows.size()) == last - first + 1 && *m_SelectedRows.begin() == first &&
        *m_SelectedRows.rbegin() == last)
        return;
    SetSelectedRows(first, last);
}

void CGridCtrl::OnEditSelectAll() { SelectAll(true); }

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    // An empty selection gives an inside-out range, with minimums past the last row and column and
    // maximums of -1. It cannot equal a real range, so callers may compare without testing for
    // emptiness first.
    if (m_SelectedCells.empty())
        return CCellRange(m_nRows, m_nCols, -1, -1);
    CCellRange r(m_nRows, m_nCols, -1, -1);
    for (const auto& cell : m_SelectedCells) {
        r.minRow = std::min(r.minRow, cell.first);
        r.maxRow = std::max(r.maxRow, cell.first);
        r.minCol = std::min(r.minCol, cell.second);
        r.maxCol = std::max(r.maxCol, cell.second);
    }
    return r;
}

CCellRange CGridCtrl::GetSelectedRowRange() const
{
    if (m_SelectedRows.empty())
        return CCellRange(-1, -1, -1, -1);
    // The set is sorted, so its ends are the lowest and highest row; rows between them need not be
    // selected. The columns are -1 because whole rows are meant.
    return CCellRange(*m_SelectedRows.begin(), -1, *m_SelectedRows.rbegin(), -1);
}

int CGridCtrl::GetNextSelectedRow(int row) const
{
    // Finds the first selected row strictly after the given one, so a walk starts with -1 and
    // stops when -1 comes back. With {2, 5} the calls give 2, 5 and -1.
    const auto it = m_SelectedRows.upper_bound(row);
    return it == m_SelectedRows.end() ? -1 : *it;
}

void CGridCtrl::OnSelecting(const CCellID& cell)
{
    // Carries out the selection that m_MouseMode calls for, so the mode has to be set before the
    // call. Mouse, keyboard and auto-scrolling all come through here, and modes that select
    // nothing fall through to the default.
    if (!m_bEnableSelection)
        return;
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
        SelectAllCells();
        break;
    case MOUSE_SELECT_COL:
        if (cell.col >= m_nFixedCols && cell.col < m_nCols) {
            // Without an anchor column the selection is just the column under the pointer. With
            // one it covers all columns between them, in either direction.
            const int start = m_SelectionStartCell.col >= 0 ? m_SelectionStartCell.col : cell.col;
            const CCellRange range(m_nFixedRows, std::min(cell.col, start), m_nRows - 1, std::max(cell.col, start));
            if (!(GetSelectedCellRange() == range) ||
                int(m_SelectedCells.size()) != (range.maxRow - range.minRow + 1) * (range.maxCol - range.minCol + 1))
                SetSelectedRange(range);
        }
        break;
    case MOUSE_SELECT_ROW:
        SelectRows(cell.row, cell.col, SingleRow::AsMode);
        break;
    case MOUSE_SELECT_CELLS:
        // Fixed cells cannot end a block of cells, so a drag that strays over the headings leaves
        // the selection as it was.
        if (IsValid(cell) && cell.row >= m_nFixedRows && cell.col >= m_nFixedCols) {
            const CCellID start = IsValid(m_SelectionStartCell) ? m_SelectionStartCell : cell;
            const CCellRange range(std::min(cell.row, start.row), std::min(cell.col, start.col),
                                   std::max(cell.row, start.row), std::max(cell.col, start.col));
            if (!(GetSelectedCellRange() == range) ||
                int(m_SelectedCells.size()) != (range.maxRow - range.minRow + 1) * (range.maxCol - range.minCol + 1))
                SetSelectedRange(range);
        }
        break;
    default:
        break;
    }
}

void CGridCtrl::OnFixedRowClick(const CCellID& cell)
{
    // In list mode a heading sorts and does not select. Otherwise the corner cells select
    // everything and the remaining headings their column.
    if (m_bListMode) {
        // The click handler gets no event, so it reads the modifiers that mousePressEvent stored.
        HandleHeaderSort(cell, m_InputModifiers);
        return;
    }
    m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    OnSelecting(cell);
}

void CGridCtrl::OnFixedColumnClick(const CCellID& cell)
{
    m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
    OnSelecting(cell);
}

// ---- dividers ----

bool CGridCtrl::IsOverColumnDivider(QPoint point) const
{
    // Column dividers can be grabbed only within the fixed rows at the top, so a grid without
    // fixed rows has none.
    if (point.y() >= GetFixedRowHeight())
        return false;
    const CCellID cell = GetCellFromPoint(point);
    if (!IsValid(cell) || cell.col < m_nFixedCols)
        return false;
    QRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    // The strip is as many pixels wide as the capture range. For a cell from x = 100 to 149 and a
    // range of 3, this end covers 147 to 149 and the left end below covers 100 to 102.
    if (point.x() >= rect.right() - m_nResizeCaptureRange + 1)
        return true;
    // The left edge of the first non-fixed column does not count, because the divider there would
    // belong to a fixed column.
    return cell.col != m_nFixedCols && point.x() <= rect.left() + m_nResizeCaptureRange - 1;
}

bool CGridCtrl::IsOverRowDivider(QPoint point) const
{
    // The same test turned on its side: dividers between rows exist only within the fixed columns,
    // and the first non-fixed row has none at its top.
    if (point.x() >= GetFixedColumnWidth())
        return false;
    const CCellID cell = GetCellFromPoint(point);
    if (!IsValid(cell) || cell.row < m_nFixedRows)
        return false;
    QRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    if (point.y() >= rect.bottom() - m_nResizeCaptureRange + 1)
        return true;
    return cell.row != m_nFixedRows && point.y() <= rect.top() + m_nResizeCaptureRange - 1;
}

// ---- mouse ----

void CGridCtrl::StartAutoScroll()
{
    // An id of 0 means that no timer runs. The test keeps a second press from starting another
    // timer and losing the id of the first.
    if (!m_nAutoScrollTimer)
        m_nAutoScrollTimer = startTimer(m_nAutoScrollInterval);
}

void CGridCtrl::StopAutoScroll()
{
    if (m_nAutoScrollTimer)
        killTimer(m_nAutoScrollTimer);
    m_nAutoScrollTimer = 0;
}

void CGridCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nAutoScrollTimer) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The capture is gone when the button was let go elsewhere; the timer goes with it.
    if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
        StopAutoScroll();
        return;
    }
    // The position is asked for at each tick, because a pointer held still outside the grid sends
    // no move events while the scrolling must go on.
    OnAutoScroll(viewport()->mapFromGlobal(QCursor::pos()));
}

void CGridCtrl::AutoScrollKey(int key)
{
    // Scrolling is done by acting as if an arrow key had been pressed. While a drag selects, the
    // mouse mode is not MOUSE_NOTHING, so HandleKeyDown moves the focus and scrolls but leaves the
    // selection to OnAutoScroll.
    emit KeyDownNotify(key, 0);
    HandleKeyDown(key, Qt::NoModifier);
}

void CGridCtrl::OnAutoScroll(QPoint point)
{
    const QRect client = ClientRect();
    // The clamped values pick a cell at the edge nearest to the pointer, while the raw point
    // decides the direction. Past a corner, both axes can scroll in one tick.
    const int x = std::clamp(point.x(), 0, client.right());
    const int y = std::clamp(point.y(), 0, client.bottom());
    if (point.y() > client.bottom()) {
        AutoScrollKey(Qt::Key_Down);
        OnSelecting(GetCellFromPoint(QPoint(x, client.bottom())));
    } else if (point.y() < GetFixedRowHeight()) {
        AutoScrollKey(Qt::Key_Up);
        // One pixel below the fixed rows lies the topmost row that scrolls; a point within the
        // headings would give a fixed cell, which OnSelecting ignores when it selects cells.
        OnSelecting(GetCellFromPoint(QPoint(x, GetFixedRowHeight() + 1)));
    }
    // In list mode whole rows are selected, so there is nothing to gain from moving sideways.
    if (m_bListMode)
        return;
    if (point.x() > client.right()) {
        AutoScrollKey(Qt::Key_Right);
        OnSelecting(GetCellFromPoint(QPoint(client.right(), y)));
    } else if (point.x() < GetFixedColumnWidth()) {
        AutoScrollKey(Qt::Key_Left);
        OnSelecting(GetCellFromPoint(QPoint(GetFixedColumnWidth() + 1, y)));
    }
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->pos();
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_InputModifiers = mods;
    const bool ctrl = mods & Qt::ControlModifier;
    // Both are read before the editing ends and the grid takes the focus, since those steps change
    // the answers.
    const bool hadFocus = hasFocus();
    const bool editorHadFocus = IsFocusWithin();
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = GetCellFromPoint(point);
    // The press is announced even when it hits no cell; the handler then sees whatever coordinates
    // the invalid cell has.
    SendNotify(GVN_LBUTTONDOWN, m_LeftClickDownCell.row, m_LeftClickDownCell.col, -1, -1);
    if (!IsValid(m_LeftClickDownCell))
        return;
    const CCellID cell = m_LeftClickDownCell;
    // With Shift the old anchor stays, and the selection made further down stretches from it to
    // this cell.
    if (!(mods & Qt::ShiftModifier))
        m_SelectionStartCell = cell;
    EndEditing();
    setFocus(Qt::MouseFocusReason);
    // Only a push button keeps its press; the kinds after it edit their text on clicks.
    if (GetItemKind(cell.row, cell.col) == GVK_BUTTON)
        return;
    // A press on the cell that already has the focus prepares an edit, which opens on release.
    // With Ctrl in list mode the code goes on instead, so that the row can be taken out of the
    // selection.
    if (cell == m_idCurrentCell && (!ctrl || !m_bListMode)) {
        if (!editorHadFocus)
            m_MouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    const bool overDivider = IsOverColumnDivider(point) || IsOverRowDivider(point);
    if (!overDivider) {
        // When headings do not sort, a press on them matters only on a divider.
        if (!m_bHeaderSort && cell.row < m_nFixedRows)
            return;
        if (ctrl && m_bListMode && !m_bSingleSelection && IsRowSelected(cell.row)) {
            SendNotify(GVN_ROWSELCHANGING, cell.row, -1, -1, -1);
            SelectRow(cell.row, false);
            SendNotify(GVN_ROWSELCHANGED, cell.row, -1, -1, -1);
            SendNotify(GVN_SELECTIONCHANGED);
            // A row that is no longer selected must not keep the focus either.
            if (m_idCurrentCell.row == cell.row)
                SetFocusCell(-1, -1);
            m_MouseMode = MOUSE_NOTHING;
            return;
        }
        // A fixed row or column cannot hold the focus, so that axis becomes -1. A press on a
        // divider skips this block, and resizing leaves the focus where it was.
        SetFocusCell(cell.row < m_nFixedRows ? -1 : cell.row, cell.col < m_nFixedCols ? -1 : cell.col);
    }
    // A press on something already selected may be the start of a drag, so the selection is left
    // whole until the button is released or the drag begins. The grid must have had the focus
    // before this press.
    if (m_bDragAndDrop && hadFocus &&
        (IsRowSelected(cell.row) || ((GetItemState(cell.row, cell.col) & GVIS_SELECTED) &&
                                     !(GetItemState(cell.row, cell.col) & GVIS_CLICKEDIT)))) {
        m_MouseMode = MOUSE_PREPARE_DRAG;
        return;
    }
    m_bCapture = true;
    // Hovering normally sets the divider modes in advance; this covers a press with no mouse move
    // before it.
    if (m_MouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && IsOverColumnDivider(point)) {
            viewport()->setCursor(Qt::SizeHorCursor);
            m_MouseMode = MOUSE_OVER_COL_DIVIDE;
        } else if (m_bAllowRowResize && IsOverRowDivider(point)) {
            viewport()->setCursor(Qt::SizeVerCursor);
            m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
        }
    }
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_COL;
        QRect rect;
        GetCellRect(cell.row, cell.col, &rect);
        m_nSizedIndex = cell.col;
        // Near the left edge the divider belongs to the column before. With a capture range of 3
        // and a left edge at 100, a press at 101 in column 4 sizes column 3.
        if (point.x() < rect.left() + m_nResizeCaptureRange && m_Cols[cell.col].width != 0 && cell.col > 0)
            m_nSizedIndex = cell.col - 1;
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_ROW;
        QRect rect;
        GetCellRect(cell.row, cell.col, &rect);
        m_nSizedIndex = cell.row;
        if (point.y() < rect.top() + m_nResizeCaptureRange && m_Rows[cell.row].height != 0 && cell.row > 0)
            m_nSizedIndex = cell.row - 1;
    } else {
        if (ctrl) {
            // The copies let SetSelectedRange and SetSelectedRows add to the selection instead of
            // replacing it. They serve this one press and are emptied right after it.
            m_PrevSelectedCells = m_SelectedCells;
            m_PrevSelectedRows = m_SelectedRows;
        }
        if (cell.row < m_nFixedRows) {
            OnFixedRowClick(cell);
        } else if (cell.col < m_nFixedCols) {
            OnFixedColumnClick(cell);
        } else {
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(cell);
        }
        m_PrevSelectedCells.clear();
        m_PrevSelectedRows.clear();
        if (cell.row >= m_nFixedRows && cell.col >= m_nFixedCols &&
            (m_bEditOnClick || (GetItemState(cell.row, cell.col) & GVIS_CLICKEDIT))) {
            // The mouse state is cleared before the editor opens, so later moves are not taken for
            // a selecting drag.
            m_bCapture = false;
            m_MouseMode = MOUSE_NOTHING;
            OnEditCell(cell.row, cell.col, GVC_CLICK);
        } else {
            StartAutoScroll();
        }
    }
    m_LastMousePoint = point;
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->pos();
    // Outside the client area this handler selects nothing, as the timer looks after scrolling and
    // selecting there. Only a prepared edit or drag reacts, by becoming a drag when dragging is
    // enabled.
    if (!ClientRect().contains(point)) {
        if ((event->buttons() & Qt::LeftButton) &&
            (m_MouseMode == MOUSE_PREPARE_EDIT || m_MouseMode == MOUSE_PREPARE_DRAG)) {
            m_MouseMode = MOUSE_PREPARE_DRAG;
            if (m_bDragAndDrop)
                NotifyBeginDrag();
        }
        return;
    }
    const CCellID cell = GetCellFromPoint(point);
    const bool leftDown = event->buttons() & Qt::LeftButton;
    // With no button down this is plain hovering: the mode and the cursor follow the dividers, and
    // mousePressEvent later turns a divider mode into a sizing one.
    if (!leftDown || m_MouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && IsOverColumnDivider(point)) {
            viewport()->setCursor(Qt::SizeHorCursor);
            m_MouseMode = MOUSE_OVER_COL_DIVIDE;
        } else if (m_bAllowRowResize && IsOverRowDivider(point)) {
            viewport()->setCursor(Qt::SizeVerCursor);
            m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
        } else if (m_MouseMode != MOUSE_NOTHING) {
            viewport()->setCursor(Qt::ArrowCursor);
            m_MouseMode = MOUSE_NOTHING;
        }
        if (m_bTitleTips && m_pTitleTip && IsValid(cell)) {
            QRect textRect, cellRect;
            GetTextRect(cell.row, cell.col, &textRect);
            GetCellRect(cell.row, cell.col, &cellRect);
            m_pTitleTip->Show(textRect, GetStoredText(cell.row, cell.col), 0, &cellRect,
                              GetItemFont(cell.row, cell.col));
        }
        m_LastMousePoint = point;
        return;
    }
    switch (m_MouseMode) {
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS:
        // While rows or columns are dragged over headings, the focus has -1 on one axis and never
        // equals the cell, so this runs on each move; the checks in the selecting methods stop
        // repeated work.
        if (m_bCapture && IsValid(cell) && cell != m_idCurrentCell) {
            SetFocusCell(cell.row < m_nFixedRows ? -1 : cell.row, cell.col < m_nFixedCols ? -1 : cell.col);
            OnSelecting(cell);
        }
        break;
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW:
        // The new size is not applied during the drag, only when the button is released.
        viewport()->update();
        break;
    case MOUSE_PREPARE_EDIT:
        // Leaving the pressed cell turns a click that would have opened the editor into a drag.
        if (cell != m_idCurrentCell && m_bDragAndDrop) {
            m_MouseMode = MOUSE_PREPARE_DRAG;
            NotifyBeginDrag();
        }
        break;
    case MOUSE_PREPARE_DRAG:
        if (m_bDragAndDrop)
            NotifyBeginDrag();
        break;
    default:
        break;
    }
    m_LastMousePoint = point;
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->pos();
    m_bCapture = false;
    StopAutoScroll();
    switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT:
        // This is the second click on a focused cell. If the cell cannot be edited, the click
        // shrinks the selection to that cell or row, or stretches it from the anchor if Shift was
        // held.
        if (IsCellEditable(m_idCurrentCell)) {
            m_MouseMode = MOUSE_NOTHING;
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GVC_CLICK);
        } else {
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(m_idCurrentCell);
        }
        break;
    case MOUSE_PREPARE_DRAG:
        // The drag did not take place, so the selection that the press put off is made now, at the
        // cell where the button came up.
        m_LeftClickDownCell = GetCellFromPoint(point);
        if (IsValid(m_LeftClickDownCell)) {
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(m_LeftClickDownCell);
        }
        break;
    case MOUSE_SIZING_COL:
        if (point != m_LeftClickDownPoint && m_nSizedIndex >= 0 && m_nSizedIndex < m_nCols) {
            QRect rect;
            // Row 0 serves only to find the column's left edge. With the edge at 100, a release at
            // 180 gives a width of 80, and a release at 90 gives 0, which hides the column.
            GetCellRect(0, m_nSizedIndex, &rect);
            // The cursor cannot pass the sized column's left edge.
            m_Cols[m_nSizedIndex].width = std::max(0, point.x() - rect.left());
            // The widths are settled first, because the scroll bars depend on their sum.
            StretchColumns();
            ResetScrollBars();
        }
        viewport()->update();
        break;
    case MOUSE_SIZING_ROW:
        if (point != m_LeftClickDownPoint && m_nSizedIndex >= 0 && m_nSizedIndex < m_nRows) {
            QRect rect;
            GetCellRect(m_nSizedIndex, 0, &rect);
            m_Rows[m_nSizedIndex].height = std::max(0, point.y() - rect.top());
            RowChanged(m_nSizedIndex);
            ResetScrollBars();
        }
        viewport()->update();
        break;
    default:
        break;
    }
    // Every release ends in the neutral mode, whatever the press began; the keyboard selects and
    // opens editors only in that mode.
    m_MouseMode = MOUSE_NOTHING;
    viewport()->setCursor(Qt::ArrowCursor);
    if (IsValid(m_LeftClickDownCell))
        emit Clicked();
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->pos();
    const CCellID cell = GetCellFromPoint(point);
    SendNotify(GVN_DBLCLK, cell.row, cell.col, -1, -1);
    // The press before the double click has already turned the divider mode into a sizing mode,
    // so the divider is told from the point itself.
    const bool overColDivider = m_bAllowColumnResize && IsOverColumnDivider(point);
    const bool overRowDivider = !overColDivider && m_bAllowRowResize && IsOverRowDivider(point);
    if (overColDivider && IsValid(cell)) {
        QRect rect;
        GetCellRect(cell.row, cell.col, &rect);
        int col = cell.col;
        // As in the press handler, a point near the left edge means the divider of the column
        // before, so that column is fitted.
        if (point.x() < rect.left() + m_nResizeCaptureRange && col > 0)
            --col;
        AutoSizeColumn(col, 0);
        viewport()->update();
    } else if (overRowDivider && IsValid(cell)) {
        QRect rect;
        GetCellRect(cell.row, cell.col, &rect);
        int row = cell.row;
        if (point.y() < rect.top() + m_nResizeCaptureRange && row > 0)
            --row;
        AutoSizeRow(row, 0);
        viewport()->update();
    } else if (m_MouseMode == MOUSE_NOTHING && IsValid(m_LeftClickDownCell) &&
               m_LeftClickDownCell.row >= m_nFixedRows && m_LeftClickDownCell.col >= m_nFixedCols &&
               IsValid(m_idCurrentCell)) {
        // Reached only when no sizing or selecting is under way, and only if the last press hit a
        // non-fixed cell; it is the focus cell that gets edited.
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GVC_CLICK);
    }
    // A double click also counts as the press it replaces.
    m_LeftClickDownCell = cell;
}

// ---- keyboard ----

bool CGridCtrl::focusNextPrevChild(bool next)
{
    // With the Tab key taken, Tab reaches keyPressEvent; the dialog gets it back from there.
    if (m_bHandleTabKey && !(QApplication::keyboardModifiers() & Qt::ControlModifier))
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// The cell a navigation key reaches from a cell, or the cell itself when the key goes nowhere;
// false for keys that are not navigation.
bool CGridCtrl::NextCellByKey(int key, Qt::KeyboardModifiers mods, CCellID from, CCellID* to)
{
    // Works out the target without moving the focus, though Ctrl+Home and Ctrl+End also scroll the
    // view. The target is written only when the method returns true. A column of -1 means that
    // only a row has the focus, and sideways keys then enter the row at one end.
    const bool ctrl = mods & Qt::ControlModifier;
    CCellID next = from;
    switch (key) {
    case Qt::Key_Tab:
        // Tab runs on into the first non-fixed column of the next row. On the last cell it returns
        // false, and keyPressEvent hands the focus to the next widget.
        if (from.col < 0)
            next.col = m_nFixedCols;
        else if (from.col < m_nCols - 1)
            next.col = from.col + 1;
        else if (from.row < m_nRows - 1)
            next = CCellID(from.row + 1, m_nFixedCols);
        else
            return false;
        break;
    case Qt::Key_Backtab:
        // The mirror image of Tab: it wraps to the end of the row above and gives up on the first
        // non-fixed cell.
        if (from.col < 0)
            next.col = m_nCols - 1;
        else if (from.col > m_nFixedCols)
            next.col = from.col - 1;
        else if (from.row - 1 >= m_nFixedRows)
            next = CCellID(from.row - 1, m_nCols - 1);
        else
            return false;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter without Ctrl is not a move, so that it can reach a dialog or open the editor.
        if (!ctrl)
            return false;
        if (from.row < m_nRows - 1)
            next = CCellID(from.row + 1, m_nFixedCols);
        break;
    case Qt::Key_End:
        if (ctrl) {
            OnVScroll(SB_BOTTOM);
            int row = m_nRows - 1;
            // Hidden rows at the end are passed over, stopping at the first non-fixed row at the
            // latest.
            while (row > m_nFixedRows && m_Rows[row].height == 0)
                --row;
            next.row = row;
        } else {
            next.col = m_nCols - 1;
        }
        break;
    case Qt::Key_Home:
        if (ctrl) {
            OnVScroll(SB_TOP);
            next.row = m_nFixedRows;
        } else {
            next.col = m_nFixedCols;
        }
        break;
    case Qt::Key_Left:
        if (from.col < 0)
            next.col = m_nCols - 1;
        else if (from.col > m_nFixedCols)
            next.col = from.col - 1;
        break;
    case Qt::Key_Right:
        if (from.col < 0)
            next.col = m_nFixedCols;
        else if (from.col < m_nCols - 1)
            next.col = from.col + 1;
        break;
    case Qt::Key_Up:
        if (from.row > m_nFixedRows)
            next.row = from.row - 1;
        break;
    case Qt::Key_Down:
        if (from.row < m_nRows - 1)
            next.row = from.row + 1;
        break;
    default:
        return false;
    }
    *to = next;
    return true;
}

bool CGridCtrl::HandleKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Without a focus row there is nothing to act on. A row without a column is enough only in
    // single selection, so otherwise the key is reported as not handled.
    if (m_idCurrentCell.row < 0 || (m_idCurrentCell.col < 0 && !m_bSingleSelection))
        return false;
    if (ctrl) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert: OnEditCopy(); return true;
        case Qt::Key_A: OnEditSelectAll(); return true;
        case Qt::Key_V: OnEditPaste(); return true;
        case Qt::Key_X: OnEditCut(); return true;
        case Qt::Key_Plus:
            if (mods & Qt::KeypadModifier) {
                AutoSizeColumns();
                viewport()->update();
                return true;
            }
            break;
        default: break;
        }
    }
    if (shift && key == Qt::Key_Insert) {
        OnEditPaste();
        return true;
    }
    if (key == Qt::Key_F2) {
        // A focus on a row alone names no cell to edit.
        if (m_idCurrentCell.col < 0)
            return false;
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, GVC_SPACE);
        return true;
    }
    const CCellID from = m_idCurrentCell;
    CCellID next = from;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        const CCellID before = GetTopLeftNonFixedCell();
        OnVScroll(key == Qt::Key_PageUp ? SB_PAGEUP : SB_PAGEDOWN);
        // The distance is measured from the view itself, since a page depends on row heights. If
        // the top row goes from 10 to 30, a focus on row 12 moves to 32; if the view could not
        // scroll, the focus jumps to the first or last row.
        const int moved = GetTopLeftNonFixedCell().row - before.row;
        if (moved == 0)
            next.row = key == Qt::Key_PageUp ? m_nFixedRows : m_nRows - 1;
        else
            next.row = std::clamp(from.row + moved, m_nFixedRows, m_nRows - 1);
    } else {
        if (!NextCellByKey(key, mods, from, &next))
            return false;
        // Keys pass over hidden rows and columns. Home and Ctrl+Enter land on the first column and
        // go on rightwards, End lands on the last and goes on leftwards: turned the other way, as
        // Left from the first column, they could not get off a hidden column at the edge.
        int again = key;
        if (key == Qt::Key_Home && !ctrl)
            again = Qt::Key_Right;
        else if (key == Qt::Key_End && !ctrl)
            again = Qt::Key_Left;
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            again = Qt::Key_Right;
        else if (key == Qt::Key_Home || key == Qt::Key_End)
            again = key == Qt::Key_Home ? Qt::Key_Down : Qt::Key_Up;
        // A column of -1 is tested as 0, so that a focus on a row alone can also step over hidden
        // rows.
        while (IsValid(next.row, std::max(next.col, 0)) &&
               (m_Rows[next.row].height == 0 || (next.col >= 0 && m_Cols[next.col].width == 0))) {
            CCellID further = next;
            // A changed direction drops the modifiers, since Ctrl would give the new key another
            // meaning or none. Without the test for standing still, a hidden edge would keep the
            // loop running forever.
            if (!NextCellByKey(again, again == key ? mods : Qt::NoModifier, next, &further) || further == next)
                break;
            next = further;
        }
    }
    // The key counts as handled even when it leads nowhere, so an arrow at the edge does not reach
    // the parent widget.
    if (next == from)
        return true;
    SetFocusCell(next);
    // During a mouse drag the selection belongs to the mouse, and only the focus moves. Otherwise
    // the mode is borrowed for one call of OnSelecting and then put back.
    if (m_MouseMode == MOUSE_NOTHING) {
        m_PrevSelectedCells.clear();
        m_PrevSelectedRows.clear();
        m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        // Shift keeps the anchor and so stretches the selection. For Backtab it is merely part of
        // the key, so the anchor moves along.
        if (!shift || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            m_SelectionStartCell = next;
        OnSelecting(next);
        m_MouseMode = MOUSE_NOTHING;
    }
    EnsureVisible(next.row, std::max(next.col, m_nFixedCols));
    return true;
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    if (m_pTitleTip)
        m_pTitleTip->Hide();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    m_InputModifiers = mods;
    // Listeners hear of every key first, whether or not the grid then makes use of it.
    emit KeyDownNotify(key, quint32(mods));
    // Select All is a command of the grid rather than a move, so it needs no focus cell.
    if (event->matches(QKeySequence::SelectAll) && !IsValid(m_idCurrentCell)) {
        if (m_bEnableSelection)
            OnEditSelectAll();
        event->accept();
        return;
    }
    if (HandleKeyDown(key, mods)) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // The base method is called directly, because the grid's own override returns false while
        // the Tab key is taken and the focus would never leave.
        QAbstractScrollArea::focusNextPrevChild(key == Qt::Key_Tab);
        return;
    }
    // Escape, and Enter inside a dialog, belong to the dialog: they press its cancel and default
    // buttons. An open editor has the focus and sees these keys before the grid does.
    if (key == Qt::Key_Escape ||
        ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QDialog*>(window()))) {
        event->ignore();
        return;
    }
    // The character the key types: Enter types a carriage return.
    const QString text = event->text();
    UINT character = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        character = GVC_RETURN;
    else if (key == Qt::Key_Backspace)
        character = GVC_BACK;
    else if (!text.isEmpty() && text[0].isPrint())
        character = text[0].unicode();
    // Typing over the focus cell opens its editor with the character already in hand. Ctrl
    // combinations are commands and must not start an edit.
    if (character && !(mods & Qt::ControlModifier) && m_MouseMode == MOUSE_NOTHING && m_bEditOnKeystroke &&
        IsValid(m_idCurrentCell)) {
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, character);
        event->accept();
        return;
    }
    // An ignored key event goes on to the parent widget.
    event->ignore();
}

void CGridCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The cell is repainted because the grid's focus has changed; focusOutEvent does the same on
    // the way out.
    if (IsValid(m_idCurrentCell))
        InvalidateCell(m_idCurrentCell.row, m_idCurrentCell.col);
}

void CGridCtrl::hideEvent(QHideEvent* event)
{
    // A hidden grid may not get the button release that would otherwise stop the timer.
    StopAutoScroll();
    QAbstractScrollArea::hideEvent(event);
}

void CGridCtrl::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus ends a selection by the mouse, so it ends its scrolling too.
    StopAutoScroll();
    QAbstractScrollArea::focusOutEvent(event);
    if (IsValid(m_idCurrentCell))
        InvalidateCell(m_idCurrentCell.row, m_idCurrentCell.col);
}
