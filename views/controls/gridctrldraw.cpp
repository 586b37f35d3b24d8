// The grid's drawing, geometry, sizing and scrolling.
#include "views/controls/gridctrl.h"

#include "platform/widgets/dialogunits.h"
#include "views/controls/titletip.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

// The Qt alignment and wrapping of a cell's format flags.
int TextFlags(DWORD format)
{
    int flags = 0;
    // Centring wins over right alignment when both flags are set. Left and top are the fallbacks
    // because DT_LEFT and DT_TOP are zero and cannot be tested as bits.
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_VCENTER)
        flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    // A single line wins over word breaking, so a format with both flags is not wrapped.
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    else if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    return flags;
}

// A cell's text as drawn: a tab the format does not expand takes a blank's room (measured as a tab
// stop it pushed the rest of the text out, and a short name ended in an ellipsis, "Tab...").
QString ShownText(const QString& text, DWORD format)
{
    if (format & DT_EXPANDTABS || !text.contains(QLatin1Char('\t')))
        return text;
    QString shown = text;
    return shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Draws a text in a rectangle by the format; an ellipsis flag shortens a single line that does
// not fit.
void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text, DWORD format)
{
    const QString whole = ShownText(text, format);
    QString shown = whole;
    // Only single lines are shortened. elidedText returns a text that fits unchanged; the path
    // flag cuts in the middle and keeps both ends, the other two cut at the right.
    if (format & DT_SINGLELINE) {
        const QFontMetrics metrics(painter.font());
        if (format & DT_PATH_ELLIPSIS)
            shown = metrics.elidedText(whole, Qt::ElideMiddle, rect.width());
        else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            shown = metrics.elidedText(whole, Qt::ElideRight, rect.width());
    }
    painter.drawText(rect, TextFlags(format), shown);
}

// The result is OR-ed into a cell's format before DrawFormattedText; 0 leaves an overlong text
// without an ellipsis.
DWORD EllipsisFlag(int ellipsis)
{
    switch (ellipsis) {
    case GVE_END: return DT_END_ELLIPSIS;
    case GVE_PATH: return DT_PATH_ELLIPSIS;
    case GVE_WORD: return DT_WORD_ELLIPSIS;
    default: return 0;
    }
}

// The rectangle of a cell drawn in the grid, less the pixel column and row of its grid lines.
QRect ForGridLines(QRect rect, int lines)
{
    // Rectangles run to left + width − 1; the last pixel carries the line when one is drawn.
    if (!(lines & GVL_VERT))
        rect.setRight(rect.right() + 1);
    if (!(lines & GVL_HORZ))
        rect.setBottom(rect.bottom() + 1);
    return rect;
}

// A cell's font on the printed page: sized in the page's logical units, which stand for screen
// pixels, as the screen shows it.
QFont PrintedFont(const QFont& font)
{
    QFont out = font;
    // QFontInfo resolves the pixel size even for a font set in points, for which QFont::pixelSize
    // gives -1. A point size would be scaled by the printer's resolution instead.
    out.setPixelSize(QFontInfo(font).pixelSize());
    return out;
}

} // namespace

// One axis of the grid: its rows' heights or its columns' widths.
template <typename Line> struct GridLineAxis {
    // Borrowed from the grid, so an axis is meant for a single calculation and must not be kept
    // while rows or columns are added or removed.
    const std::vector<Line>& lines;
    // Selects the member that is measured, which lets the same code serve row heights and column
    // widths.
    int Line::*extent;
    int count;
    int fixed;
    // The axis's running sums, where it keeps them (the rows, which may be many).
    const GridLineSums* sums = nullptr;

    int At(int line) const { return lines[size_t(line)].*extent; }
    // The extent of the lines [first, last).
    int Sum(int first, int last) const
    {
        // With running sums the extent is the difference of two prefixes. For heights 20, 20 and
        // 30, Sum(1, 3) is 70 - 20 = 50.
        if (sums) {
            const auto at = [this](int line) { return At(line); };
            return sums->Prefix(last, at) - sums->Prefix(first, at);
        }
        int sum = 0;
        for (int line = first; line < last; ++line)
            sum += At(line);
        return sum;
    }
    // The first scrolled line shown at a scroll position, past the hidden ones (the last stays).
    int FirstShown(int pos) const
    {
        int line = fixed;
        if (sums) {
            line = sums->FirstStartingAtOrPast(fixed, count, pos, [this](int at) { return At(at); });
        } else {
            // A line the position has partly passed counts as passed, so the view begins at a
            // whole line. With widths 50, 60 and 70 after the fixed columns and position 60, the
            // sum goes 50, 110 and the third column is first. Without scrolled lines the result is
            // count, which is no valid index.
            for (int sum = 0; line < count && sum < pos; ++line)
                sum += At(line);
        }
        while (line < count - 1 && At(line) == 0)
            ++line;
        return line;
    }
    // The last line shown from `first` before `limit`, and where its far edge lies.
    int LastShown(int first, int limit, int* edge) const
    {
        // The caller must preset *edge to the fixed lines' far edge. From 20 with lines of 30 and
        // a limit of 99 it grows to 50, 80 and 110, so the third line is the last one and is cut
        // off.
        int line = first;
        for (; line < count; ++line) {
            *edge += At(line);
            if (*edge >= limit)
                break;
        }
        // If every line ends before the limit, the loop runs to count and this brings it back to
        // the last line. With first equal to count the result lies before first, which makes an
        // empty range.
        return std::min(line, count - 1);
    }
    // Where a line starts, from the fixed lines' far edge for a scrolled one.
    int Origin(int line, int firstShown) const
    {
        // Fixed lines start at plain sums from 0, whatever the scroll position.
        if (line < fixed)
            return Sum(0, line);
        const int edge = Sum(0, fixed);
        // A line scrolled out of view still gets an origin, before the fixed edge. With the edge
        // at 20 and one passed line of height 30, that line starts at -10.
        return line < firstShown ? edge - Sum(line, firstShown) : edge + Sum(firstShown, line);
    }
};

// The client area is the viewport, without the scroll bars, so it changes when a bar is shown or
// hidden.
int CGridCtrl::ClientWidth() const { return viewport()->width(); }
int CGridCtrl::ClientHeight() const { return viewport()->height(); }
QRect CGridCtrl::ClientRect() const { return QRect(0, 0, ClientWidth(), ClientHeight()); }

QSize CGridCtrl::CheckBoxSize() const
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int w = int(base.width * 4.8 / 4);
    // Both sides grow by one when the width is even. A base of 7 by 14 gives 8 by 8 and then 9 by
    // 9, which has a middle pixel for the strokes of an expand box.
    const bool even = w % 2 == 0;
    const int h = int(base.height * 4.8 / 8);
    return QSize(even ? w + 1 : w, even ? h + 1 : h);
}

// Rows bring their running sums along, so sums over many rows need no walk through them;
// ColumnAxis passes none and its columns are added up one by one.
GridLineAxis<CGridCtrl::RowRecord> CGridCtrl::RowAxis() const
{
    return {m_Rows, &RowRecord::height, m_nRows, m_nFixedRows, &m_RowSums};
}

GridLineAxis<CGridCtrl::ColumnRecord> CGridCtrl::ColumnAxis() const
{
    return {m_Cols, &ColumnRecord::width, m_nCols, m_nFixedCols};
}

int CGridCtrl::GetFixedRowHeight() const { return RowAxis().Sum(0, m_nFixedRows); }

int CGridCtrl::GetFixedColumnWidth() const { return ColumnAxis().Sum(0, m_nFixedCols); }

// The whole height includes the fixed rows; ResetScrollBars subtracts them again to get the part
// that scrolls.
int CGridCtrl::GetVirtualHeight() const { return RowAxis().Sum(0, m_nRows); }

int CGridCtrl::GetVirtualWidth() const { return ColumnAxis().Sum(0, m_nCols); }

CCellID CGridCtrl::GetTopLeftNonFixedCell() const
{
    // Scroll positions are pixels and are turned into lines here. Hit testing, cell origins and
    // painting all start from this cell, so they agree on what is shown.
    return CCellID(RowAxis().FirstShown(GetScrollPos(Qt::Vertical)),
                   ColumnAxis().FirstShown(GetScrollPos(Qt::Horizontal)));
}

// The range includes a last row and column that may be cut off by the client edge. When asked for,
// *rect receives the area of the scrolled cells, limited to the client area.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(QRect* rect) const
{
    const CCellID topLeft = GetTopLeftNonFixedCell();
    const QRect client = ClientRect();
    // LastShown adds to this value, so it must start at the fixed rows' far edge.
    int bottom = GetFixedRowHeight();
    const int maxRow = RowAxis().LastShown(topLeft.row, client.bottom(), &bottom);
    int right = GetFixedColumnWidth();
    const int maxCol = ColumnAxis().LastShown(topLeft.col, client.right(), &right);
    if (rect) {
        *rect = QRect(QPoint(GetFixedColumnWidth(), GetFixedRowHeight()),
                      QPoint(std::min(right, client.right()), std::min(bottom, client.bottom())));
    }
    return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

// The point (-1, -1) marks an invalid cell, but a scrolled-out cell may have negative coordinates
// too. Validity therefore has to be tested with IsValid, not by the sign of the origin.
QPoint CGridCtrl::GetCellOrigin(int row, int col) const
{
    if (!IsValid(row, col))
        return QPoint(-1, -1);
    const CCellID topLeft = GetTopLeftNonFixedCell();
    return QPoint(ColumnAxis().Origin(col, topLeft.col), RowAxis().Origin(row, topLeft.row));
}

// Succeeds for any valid cell, shown or not: a scrolled-out one gets a rectangle above or left of
// the scrolled area. On failure *rect is not written. IsCellVisible is the test for being on
// screen.
bool CGridCtrl::GetCellRect(int row, int col, QRect* rect) const
{
    if (!IsValid(row, col))
        return false;
    const QPoint origin = GetCellOrigin(row, col);
    *rect = QRect(origin.x(), origin.y(), m_Cols[col].width, m_Rows[row].height);
    return true;
}

bool CGridCtrl::GetTextRect(int row, int col, QRect* rect) const
{
    if (!GetCellRect(row, col, rect))
        return false;
    const CGridCell* cell = GetCell(row, col);
    // The index is checked against the list, so a cell whose image does not exist keeps its full
    // text width. The shift for an image is the same as in DrawCell.
    if (m_pImageList && cell->m_iImage >= 0 && cell->m_iImage < int(m_pImageList->size()))
        rect->setLeft(rect->left() + (*m_pImageList)[cell->m_iImage].width() + m_nMargin);
    return true;
}

namespace {

// The column or row that holds a coordinate along its axis: a fixed one (when those count), else
// one of the scrolled ones from the first shown; -1 for none. A hidden one is only hit when no
// shown one holds the coordinate, so that it never takes the clicks of the one beside it.
template <typename Extent>
int GridLineAt(int at, bool allowFixed, int fixedCount, int fixedExtent, int first, int count, int captureRange,
               Extent extent)
{
    // Coordinates before the viewport can arrive, for example while the mouse is dragged out of
    // it.
    if (at < 0)
        return -1;
    // Inside the fixed extent a scrolled line is not considered, even when fixed lines are not
    // allowed; the point simply holds nothing then.
    if (at < fixedExtent) {
        if (!allowFixed)
            return -1;
        int edge = 0;
        for (int line = 0; line < fixedCount; ++line) {
            edge += extent(line);
            if (at < edge)
                return line;
        }
        return -1;
    }
    // The first pass looks at lines with an extent. Because they adjoin one another, it settles
    // every coordinate up to the far edge of the last one.
    int edge = fixedExtent;
    for (int line = first; line < count; ++line) {
        const int size = extent(line);
        if (size > 0 && at >= edge && at < edge + size)
            return line;
        edge += size;
    }
    // The second pass thus matters only past the last shown line. With a fixed extent of 20,
    // widths 50 and 0 and a capture range of 5, the hidden column is hit from 70 to 74.
    edge = fixedExtent;
    for (int line = first; line < count; ++line) {
        const int size = extent(line);
        if (size == 0 && at >= edge && at < edge + captureRange)
            return line;
        edge += size;
    }
    return -1;
}

} // namespace

// The two axes are searched independently, and a miss on either makes the whole result the default
// CCellID, which callers reject through IsValid.
CCellID CGridCtrl::GetCellFromPoint(QPoint point, bool allowFixed) const
{
    const CCellID topLeft = GetTopLeftNonFixedCell();
    CCellID cell;
    cell.col = GridLineAt(point.x(), allowFixed, m_nFixedCols, GetFixedColumnWidth(), topLeft.col, m_nCols,
                          m_nResizeCaptureRange, [this](int col) { return m_Cols[col].width; });
    cell.row = GridLineAt(point.y(), allowFixed, m_nFixedRows, GetFixedRowHeight(), topLeft.row, m_nRows,
                          m_nResizeCaptureRange, [this](int row) { return m_Rows[row].height; });
    if (cell.row < 0 || cell.col < 0)
        return CCellID();
    return cell;
}

bool CGridCtrl::IsCellVisible(int row, int col) const
{
    if (!IsValid(row, col))
        return false;
    const CCellID topLeft = GetTopLeftNonFixedCell();
    // Fixed cells skip this test, since scrolling does not move them.
    if ((row >= m_nFixedRows && row < topLeft.row) || (col >= m_nFixedCols && col < topLeft.col))
        return false;
    QRect rect;
    GetCellRect(row, col, &rect);
    // Horizontally it is enough that the left edge is inside; the cell may run out at the right.
    if (rect.left() >= ClientWidth())
        return false;
    // The bottom may overhang a little and the cell still counts as visible: a fifth of the
    // default row height, so 4 pixels for rows of 20. Without a default height the slack comes
    // from the dialog base units.
    const int slack = m_nDefRowHeight > 0 ? m_nDefRowHeight / 5 : GetDialogBaseUnits().height * 2 / 8;
    return rect.top() + rect.height() - ClientHeight() <= slack;
}

// Schedules a repaint, so several calls may be merged into one paint event. DrawCellNow is the
// counterpart that does not wait.
void CGridCtrl::RedrawCell(int row, int col)
{
    if (!m_bAllowDraw || !IsCellVisible(row, col))
        return;
    QRect rect;
    GetCellRect(row, col, &rect);
    viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::InvalidateCell(int row, int col)
{
    if (!m_bAllowDraw || !IsValid(row, col))
        return;
    QRect rect;
    GetCellRect(row, col, &rect);
    // The extra pixel is added only on the sides without a grid line. No visibility test is
    // needed, as the viewport clips the region itself.
    viewport()->update(rect.adjusted(0, 0, (m_nGridLines & GVL_VERT) ? 0 : 1, (m_nGridLines & GVL_HORZ) ? 0 : 1));
}

void CGridCtrl::DrawCellNow(int row, int col)
{
    // Qt paints only inside paint events: the cell is repainted through the backing store at once.
    if (!m_bAllowDraw || !IsCellVisible(row, col))
        return;
    QRect rect;
    GetCellRect(row, col, &rect);
    viewport()->repaint(rect.adjusted(0, 0, 1, 1));
}

// Repaints cell by cell and at once; DrawCellNow passes over those that are not visible.
// InvalidateRow covers the whole row with one scheduled update instead.
void CGridCtrl::RedrawRow(int row)
{
    for (int col = 0; col < m_nCols; ++col)
        DrawCellNow(row, col);
}

void CGridCtrl::InvalidateRow(int row)
{
    // A column is required because the row's position is read from the rectangle of its cell in
    // column 0.
    if (!m_bAllowDraw || row < 0 || row >= m_nRows || m_nCols == 0)
        return;
    QRect rect;
    GetCellRect(row, 0, &rect);
    viewport()->update(QRect(0, rect.top(), ClientWidth(), rect.height() + 1));
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    OnDraw(painter, event->rect());
    // While a divider is dragged, an inverted two-pixel line shows where it will land.
    if (m_MouseMode == MOUSE_SIZING_COL || m_MouseMode == MOUSE_SIZING_ROW) {
        const QRect client = ClientRect();
        const QRect line = m_MouseMode == MOUSE_SIZING_COL ? QRect(m_LastMousePoint.x(), 0, 2, client.height())
                                                           : QRect(0, m_LastMousePoint.y(), client.width(), 2);
        // Difference with white turns each channel value v into 255 - v, so the line shows on
        // light and dark cells alike. It has to come after OnDraw, whose result it inverts.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(line, Qt::white);
    }
}

void CGridCtrl::FillBackground(QPainter& painter, const QRect& clip)
{
    const QRect client = ClientRect();
    const CCellRange visible = GetVisibleNonFixedCellRange();
    // This edge is exclusive, one past the last pixel, because QRect::bottom is the last pixel
    // itself.
    int bottom = client.bottom() + 1;
    // Unless the cell background is extended, it stops below the last visible row, and with no
    // scrolled rows below the fixed ones.
    if (!m_bExtendCellBackground) {
        bottom = GetFixedRowHeight();
        if (visible.maxRow >= 0 && m_nRows > m_nFixedRows) {
            QRect last;
            if (GetCellRect(visible.maxRow, std::max(visible.minCol, 0), &last) || m_nCols == 0)
                bottom = last.bottom() + 1;
        }
        bottom = std::min(bottom, client.bottom() + 1);
    }
    const QRect area(0, 0, client.width(), bottom);
    const bool enabled = isEnabled();
    // The fills are layered: the grid's background over the whole clip, the cell colour over the
    // cell area, then the fixed colour over the left columns and top rows. Another order would
    // cover the fixed areas.
    painter.fillRect(clip, Colour(m_crBk));
    const QRect cells = area.intersected(clip);
    if (cells.isEmpty())
        return;
    painter.fillRect(cells, Colour(enabled ? m_crTextBk : m_crTextBkDisabled));
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    painter.fillRect(QRect(0, 0, fixedWidth, bottom).intersected(clip), Colour(m_crFixedBk));
    painter.fillRect(QRect(0, 0, client.width(), fixedHeight).intersected(clip), Colour(m_crFixedBk));
}

// Paints the background, then the fixed cells, then the scrolled cells and finally the grid lines.
// The first shown row and column start exactly at the fixed edge, so the rectangles of scrolled
// cells do not overlap the fixed ones.
void CGridCtrl::OnDraw(QPainter& painter, const QRect& clip)
{
    FillBackground(painter, clip);
    const QColor shadow = QApplication::palette().color(QPalette::Shadow);
    const QRect client = ClientRect();
    painter.setPen(shadow);
    for (int row = 0, y = 0; row < m_nFixedRows; ++row) {
        y += m_Rows[row].height;
        // The line takes the last pixel of the row: a first row of height 20 covers 0 to 19 and
        // gets its line at 19.
        painter.drawLine(0, y - 1, client.right(), y - 1);
    }
    for (int col = 0, x = 0; col < m_nFixedCols; ++col) {
        x += m_Cols[col].width;
        painter.drawLine(x - 1, 0, x - 1, client.bottom());
    }
    QRect rect;
    for (int row = 0; row < m_nFixedRows; ++row)
        for (int col = 0; col < m_nFixedCols; ++col)
            if (GetCellRect(row, col, &rect) && rect.intersects(clip))
                DrawFixedCell(painter, row, col, rect);

    const CCellRange visible = GetVisibleNonFixedCellRange();
    // With no scrolled rows the visible range holds none, and the fixed columns beside them are
    // skipped.
    if (m_nRows > m_nFixedRows && visible.minRow >= 0) {
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            for (int col = 0; col < m_nFixedCols; ++col)
                if (GetCellRect(row, col, &rect) && rect.height() > 0 && rect.intersects(clip))
                    DrawFixedCell(painter, row, col, rect);
        }
    }
    if (m_nCols > m_nFixedCols && visible.minCol >= 0) {
        for (int row = 0; row < m_nFixedRows; ++row)
            for (int col = visible.minCol; col <= visible.maxCol; ++col)
                if (GetCellRect(row, col, &rect) && rect.width() > 0 && rect.intersects(clip))
                    DrawFixedCell(painter, row, col, rect);
    }
    if (m_nRows > m_nFixedRows && m_nCols > m_nFixedCols && visible.minRow >= 0 && visible.minCol >= 0) {
        for (int row = visible.minRow; row <= visible.maxRow; ++row)
            for (int col = visible.minCol; col <= visible.maxCol; ++col) {
                if (!GetCellRect(row, col, &rect) || !rect.intersects(clip))
                    continue;
                // One pixel at the right and bottom is kept free for the grid lines, and
                // ForGridLines gives it back where none is drawn. A cell covering x from 0 to 79
                // is painted from 0 to 78 with vertical lines and up to 79 without.
                const QRect cellRect = ForGridLines(rect.adjusted(0, 0, -1, -1), m_nGridLines);
                if (cellRect.isEmpty())
                    continue;
                DrawCell(painter, row, col, cellRect);
            }
        // A pen of width 0 is cosmetic and stays one pixel wide under any painter scaling.
        painter.setPen(QPen(Colour(m_crGrid), 0));
        QRect last;
        // The lines end at the edge of the last visible cell, not at the client edge, so none run
        // across the empty background.
        GetCellRect(visible.maxRow, visible.maxCol, &last);
        const int fixedWidth = GetFixedColumnWidth();
        const int fixedHeight = GetFixedRowHeight();
        if (m_nGridLines & GVL_VERT)
            for (int col = visible.minCol; col <= visible.maxCol; ++col)
                if (m_Cols[col].width > 0 && GetCellRect(visible.minRow, col, &rect))
                    painter.drawLine(rect.right(), fixedHeight, rect.right(), last.bottom());
        if (m_nGridLines & GVL_HORZ)
            for (int row = visible.minRow; row <= visible.maxRow; ++row)
                if (m_Rows[row].height > 0 && GetCellRect(row, visible.minCol, &rect))
                    painter.drawLine(fixedWidth, rect.bottom(), last.right(), rect.bottom());
    }
}

// Fetches the cell as an item, fills its background by state, then adds box, button, image and
// text. It returns false only when drawing is switched off or the item cannot be read; an empty
// rectangle counts as done. CreateDragImage uses it as well, with a painter on a pixmap.
bool CGridCtrl::DrawCell(QPainter& painter, int row, int col, QRect rect, bool)
{
    if (!m_bAllowDraw)
        return false;
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;
    GridItem item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_DRAW;
    if (!GetItem(&item, LineBreaks::AsStored))
        return false;
    if (m_bPrinting)
        item.font = PrintedFont(item.font);
    const bool enabled = isEnabled();
    // CLR_DEFAULT_GRID stands for the grid's own colour, which depends on whether the widget is
    // enabled; other values are the cell's own colour.
    QColor back = Colour(item.crBkClr == CLR_DEFAULT_GRID ? (enabled ? m_crTextBk : m_crTextBkDisabled) : item.crBkClr);
    QColor text = Colour(item.crFgClr == CLR_DEFAULT_GRID ? (enabled ? m_crText : m_crTextDisabled) : item.crFgClr);
    const bool focused = hasFocus() || IsFocusWithin();
    const QPalette palette = QApplication::palette();
    painter.save();
    // The first match decides. A disabled grid ignores the cells' own colours; the focused cell
    // keeps its background and gets a frame even when it is selected; only then comes the
    // selection highlight. Neither frame nor highlight is printed.
    if (!enabled) {
        back = Colour(m_crTextBkDisabled);
        text = Colour(m_crTextDisabled);
        painter.fillRect(rect, back);
    } else if (focused && !m_bNoFocusFrame && (item.nState & GVIS_FOCUSED) && !(item.nState & GVIS_NOFOCUSFRAME) &&
               !m_bPrinting) {
        painter.fillRect(rect, back);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, hence the reduction.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else if (!m_bNoSelectionHighlight && ((item.nState & GVIS_SELECTED) || IsRowSelected(row)) &&
               item.kind != GVK_BUTTON && !(item.nState & GVIS_NOHIGHLIGHT) && !m_bPrinting) {
        painter.fillRect(rect, palette.color(QPalette::Highlight));
        text = palette.color(QPalette::HighlightedText);
    } else {
        painter.fillRect(rect, back);
    }
    // Drawn after the state's background, so a drop target stands out whichever branch was taken
    // above.
    if ((item.nState & GVIS_DROPHILITED) && !m_bPrinting) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setFont(item.font);
    const DWORD format = item.nFormat | EllipsisFlag(item.ellipsis);
    QRect textRect = rect.adjusted(m_nMargin, 0, -m_nMargin, 0);

    // The text is drawn first, so a directly connected handler paints on top of it. Such cells get
    // no check box or grid image, and the restore drops whatever the handler changed in the
    // painter's state.
    if (item.kind == GVK_OWNERDRAW) {
        painter.setPen(text);
        DrawFormattedText(painter, textRect, item.strText, format | DT_EDITCONTROL | DT_NOPREFIX);
        emit OwnerDraw(row, col, &painter, textRect);
        painter.restore();
        return true;
    }
    // A cell without a value shows no box at all, which differs from an unchecked one.
    if ((item.kind == GVK_CHECKBOX || item.kind == GVK_EXPANDBOX) && item.value.vt != VT_EMPTY) {
        const QSize box = CheckBoxSize();
        // Without text the box sits in the middle of the cell, otherwise at the left margin.
        const int left = item.textAbsent ? rect.left() + (rect.width() - box.width()) / 2 - 1 : rect.left() + m_nMargin;
        const int top = rect.top() + (rect.height() - box.height()) / 2;
        const QRect boxRect(left, top, box.width(), box.height());
        painter.fillRect(boxRect, enabled ? QColor(Qt::white) : Colour(m_crTextBkDisabled));
        painter.setPen(enabled ? QColor(Qt::black) : Colour(m_crTextDisabled));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(boxRect.adjusted(0, 0, -1, -1));
        Variant flag;
        // A value that cannot be converted to a boolean is shown as off.
        const bool on = SUCCEEDED(VariantChangeType(&flag, &item.value, 0, VT_BOOL)) && flag.boolVal != VARIANT_FALSE;
        const int w = box.width(), h = box.height();
        if (item.kind == GVK_CHECKBOX && on) {
            // Three strokes, each one pixel lower, make the tick thick. In a 9 by 9 box the first
            // runs from (2, 3) to (4, 5) and up to (6, 2), relative to the box's corner.
            for (int i = 0; i < 3; ++i) {
                const QPoint a(left + 2, top + h / 3 + i);
                const QPoint b(left + w / 3 + 1, top + h - 4 + i);
                const QPoint c(left + w - 3, top + 2 + i);
                painter.drawLine(a, b);
                painter.drawLine(b, c);
            }
        } else if (item.kind == GVK_EXPANDBOX) {
            // The horizontal stroke is drawn in both states and the vertical one only when the
            // value is off, so off shows a plus and on a minus.
            painter.drawLine(left + 2, top + h / 2, left + w - 3, top + h / 2);
            if (!on)
                painter.drawLine(left + w / 2, top + 2, left + w / 2, top + h - 3);
        }
        // The text moves past the box. With a margin of 3 and a box of 9 it starts 3 + 9 + 6 = 18
        // pixels from the cell's left edge.
        textRect.setLeft(textRect.left() + w + 2 * m_nMargin);
    }
    if (item.kind == GVK_BUTTON) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect;
        option.features = QStyleOptionButton::Flat;
        // The assignment replaces the state taken from the widget by initFrom. The button's
        // enabled look then depends on the grid and on the cell's read-only flag, not on focus or
        // hover.
        option.state = QStyle::State_Raised;
        if (enabled && !(item.nState & GVIS_READONLY))
            option.state |= QStyle::State_Enabled;
        else
            option.state &= ~QStyle::State_Enabled;
        // Only the bevel comes from the style; the caption is drawn below like any other cell
        // text.
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    if (m_pImageList && item.iImage >= 0 && item.iImage < int(m_pImageList->size())) {
        const QPixmap& image = (*m_pImageList)[item.iImage];
        painter.drawPixmap(rect.left() + m_nMargin / 2, rect.top() + (rect.height() - image.height()) / 2, image);
        textRect.setLeft(textRect.left() + image.width() + m_nMargin);
    }
    // Boxes and frames have changed the pen, so the text colour is set just before the text.
    painter.setPen(text);
    DrawFormattedText(painter, textRect, item.strText, format | DT_EDITCONTROL | DT_NOPREFIX);
    painter.restore();
    return true;
}

// Works like DrawCell but without selection, focus or boxes: fixed cells get a raised edge, an
// optional image and, with header sorting, a mark for the sort order.
bool CGridCtrl::DrawFixedCell(QPainter& painter, int row, int col, QRect rect, bool)
{
    if (!m_bAllowDraw)
        return false;
    if (rect.width() <= 0 || rect.height() <= 0)
        return true;
    GridItem item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_DRAW;
    if (!GetItem(&item, LineBreaks::AsStored))
        return false;
    if (m_bPrinting)
        item.font = PrintedFont(item.font);
    const bool enabled = isEnabled();
    const QPalette palette = QApplication::palette();
    painter.save();
    // In print the paper stays as the background, while the edges and text are still drawn.
    if (!m_bPrinting)
        painter.fillRect(rect, Colour(item.crBkClr == CLR_DEFAULT_GRID ? m_crFixedBk : item.crBkClr));
    const QColor text = Colour(item.crFgClr != CLR_DEFAULT_GRID ? item.crFgClr
                                                                : (enabled ? m_crFixedText : m_crFixedTextDisabled));
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // The dark edges come second and therefore own the two corners they share with the light ones,
    // top right and bottom left.
    painter.setPen(palette.color(QPalette::Shadow));
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    // Image and text are laid out inside the one-pixel edges.
    rect.adjust(1, 1, -1, -1);
    painter.setFont(item.font);
    QRect textRect = rect;
    if (m_pImageList && item.iImage >= 0 && item.iImage < int(m_pImageList->size())) {
        const QPixmap& image = (*m_pImageList)[item.iImage];
        const int top = rect.top() + (rect.height() - image.height()) / 2;
        // An image alone is centred; with text it goes to the left and the text moves over by its
        // width and a margin.
        if (item.strText.isEmpty()) {
            painter.drawPixmap(rect.left() + (rect.width() - image.width()) / 2, top, image);
        } else {
            painter.drawPixmap(rect.left() + m_nMargin / 2, top, image);
            textRect.setLeft(textRect.left() + image.width() + m_nMargin);
        }
    }
    QString shown = item.strText;
    if (m_bHeaderSort) {
        // The number is the key's rank, counted from 1: a column that is the second key and
        // descending gets " <2" after its text. The mark is part of the string being fitted, so an
        // ellipsis may cut it off.
        for (size_t i = 0; i < m_SortKeys.size(); ++i)
            if (m_SortKeys[i].column == col) {
                shown += QStringLiteral(" %1%2")
                             .arg(m_SortKeys[i].ascending ? QLatin1Char('>') : QLatin1Char('<'))
                             .arg(i + 1);
                break;
            }
    }
    painter.setPen(text);
    // Fixed cells are forced to a single line whatever their own format says, which also makes the
    // ellipsis flags take effect.
    DrawFormattedText(painter, textRect.adjusted(m_nMargin, 0, -m_nMargin, 0), shown,
                      item.nFormat | EllipsisFlag(item.ellipsis) | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE);
    painter.restore();
    return true;
}

// Gives the size a cell needs for its content, or an empty size when there is no cell. The text is
// measured through ShownText, as it is drawn, so tabs count the same in both.
QSize CGridCtrl::GetCellExtent(int row, int col)
{
    const CGridCell* cell = GetCell(row, col);
    if (!cell)
        return QSize(0, 0);
    QFont font = cell->m_font;
    // Fixed cells are measured in a heavier weight, which usually needs more room.
    if (row < m_nFixedRows || col < m_nFixedCols)
        font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QSize textSize = metrics.size(Qt::TextSingleLine, ShownText(cell->m_strText, cell->m_nFormat));
    const QSize box = CheckBoxSize();
    // Each cell gets room for at least a box. With a margin of 3, a box of 9 by 9 and a text of 40
    // by 13 the size is 46 by 19; a check box cell adds the box again and needs 55 by 28.
    int width = std::max(textSize.width(), box.width()) + 2 * m_nMargin;
    int height = std::max(textSize.height(), box.height()) + 2 * m_nMargin;
    if (cell->m_kind == GVK_CHECKBOX || cell->m_kind == GVK_EXPANDBOX) {
        width += box.width();
        height += box.height();
    }
    if (m_pImageList && cell->m_iImage >= 0 && cell->m_iImage < int(m_pImageList->size())) {
        const QPixmap& image = (*m_pImageList)[cell->m_iImage];
        width += image.width() + m_nMargin;
        height = std::max(height, image.height());
    }
    return QSize(width, height);
}

// ---- column filling and scroll bars ----

void CGridCtrl::StretchColumns()
{
    // Mode 1 gives one column all the room the others leave. If they leave none, it keeps its
    // present width and the horizontal bar takes over.
    if (m_nStretchMode == 1 && m_nStretchColumn >= 0 && m_nStretchColumn < m_nCols) {
        int others = 0;
        for (int col = 0; col < m_nCols; ++col)
            if (col != m_nStretchColumn)
                others += m_Cols[col].width;
        const int remaining = ClientWidth() - others;
        if (remaining > 0)
            m_Cols[m_nStretchColumn].width = remaining;
    } else if (m_nStretchMode == 2) {
        // Mode 2 shares the room in proportion to baseWidth, not to the current width, so repeated
        // resizing does not add up rounding errors.
        int available = ClientWidth() - GetFixedColumnWidth();
        int sum = 0;
        for (int col = m_nFixedCols; col < m_nCols; ++col)
            sum += m_Cols[col].baseWidth;
        for (int col = m_nFixedCols; col < m_nCols; ++col) {
            // Once no base width is left, the next column takes what remains and later ones get 0.
            // If all base widths are 0, the first scrolled column thus gets everything.
            if (sum == 0) {
                m_Cols[col].width = std::max(0, available);
                available = 0;
                continue;
            }
            // Each share is taken from what is still left, so rounding loses no pixel: 100 over
            // three equal columns gives 33, 33 and 34. The product is formed in 64 bits because it
            // may exceed an int.
            const int w = int(qint64(available) * m_Cols[col].baseWidth / sum);
            m_Cols[col].width = std::max(0, w);
            available -= w;
            sum -= m_Cols[col].baseWidth;
        }
    }
    // Needed in every mode, since changed widths alter the horizontal extent.
    ResetScrollBars();
}

bool CGridCtrl::SetStretchColumn(int col)
{
    // -1 means the last column. With no columns it remains -1 and the next check rejects it.
    if (col == -1)
        col = m_nCols - 1;
    if (col < 0 || col >= m_nCols)
        return false;
    m_nStretchMode = 1;
    m_nStretchColumn = col;
    StretchColumns();
    if (m_bAllowDraw)
        viewport()->update();
    return true;
}

void CGridCtrl::SetStretchAllColumns()
{
    // The present widths become the proportions for every later stretch; a width changed
    // afterwards does not count until baseWidth is set again.
    for (int col = m_nFixedCols; col < m_nCols; ++col)
        m_Cols[col].baseWidth = m_Cols[col].width;
    m_nStretchMode = 2;
    m_nStretchColumn = -1;
    StretchColumns();
    if (m_bAllowDraw)
        viewport()->update();
}

void CGridCtrl::ResetScrollBars()
{
    // Does nothing while drawing is off, so code that switches drawing off has to call this once
    // it is on again, as EnsureVisible does.
    if (!m_bAllowDraw)
        return;
    const int height = ClientHeight() - GetFixedRowHeight();
    const int width = ClientWidth() - GetFixedColumnWidth();
    if (height <= 0 || width <= 0)
        return;
    const int rowsHeight = GetVirtualHeight() - GetFixedRowHeight();
    const int colsWidth = GetVirtualWidth() - GetFixedColumnWidth();
    // The maximum is the last pixel of the content, and the range set below takes off the page.
    // Rows of 500 in a page of 200 give 499 and a range of 0 to 300, where the last page ends with
    // the content. 0 means that no bar is needed.
    m_nVScrollMax = rowsHeight > height ? rowsHeight - 1 : 0;
    m_nHScrollMax = colsWidth > width ? colsWidth - 1 : 0;
    ShowScrollBar(Qt::Vertical, m_nVScrollMax != 0);
    ShowScrollBar(Qt::Horizontal, m_nHScrollMax != 0);
    // Showing a bar narrows the viewport; the page follows the client area as it is now.
    SetScrollRange(Qt::Vertical, 0, std::max(0, m_nVScrollMax - (ClientHeight() - GetFixedRowHeight()) + 1));
    SetScrollRange(Qt::Horizontal, 0, std::max(0, m_nHScrollMax - (ClientWidth() - GetFixedColumnWidth()) + 1));
    verticalScrollBar()->setPageStep(std::max(1, ClientHeight() - GetFixedRowHeight()));
    horizontalScrollBar()->setPageStep(std::max(1, ClientWidth() - GetFixedColumnWidth()));
}

void CGridCtrl::SetScrollPos(Qt::Orientation bar, int pos)
{
    QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // QScrollBar limits the value to its range, so the range has to be up to date first.
    b->setValue(pos);
}

int CGridCtrl::GetScrollPos(Qt::Orientation bar) const
{
    return bar == Qt::Vertical ? verticalScrollBar()->value() : horizontalScrollBar()->value();
}

void CGridCtrl::SetScrollRange(Qt::Orientation bar, int min, int max)
{
    QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    b->setRange(min, max);
}

std::pair<int, int> CGridCtrl::GetScrollRange(Qt::Orientation bar) const
{
    const QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    return {b->minimum(), b->maximum()};
}

void CGridCtrl::SetScrollInfo(Qt::Orientation bar, const GridScrollInfo& info)
{
    QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // The range goes first: a position outside the old range would otherwise be cut to it.
    b->setRange(info.min, info.max);
    b->setPageStep(info.page);
    b->setValue(info.pos);
}

GridScrollInfo CGridCtrl::GetScrollInfo(Qt::Orientation bar) const
{
    const QScrollBar* b = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    GridScrollInfo info;
    info.min = b->minimum();
    info.max = b->maximum();
    info.page = b->pageStep();
    info.pos = b->value();
    return info;
}

void CGridCtrl::ShowScrollBar(Qt::Orientation bar, bool show)
{
    // The bars are forced on or off; Qt's as-needed policy is not used, because ResetScrollBars
    // decides from the grid's own extents.
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == Qt::Vertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

// The whole viewport is repainted, as shifting its pixels would carry the fixed cells along. The
// distances are of no use either, since the view begins at whole lines.
void CGridCtrl::scrollContentsBy(int, int) { viewport()->update(); }

// Runs before the position changes, because the editor and the title tip belong to a cell's old
// place. Editing ends only when the grid itself does not hold the focus.
void CGridCtrl::BeginScrollStep()
{
    if (m_pEditor && !hasFocus())
        EndEditing();
    if (m_pTitleTip)
        m_pTitleTip->Hide();
}

// Carries out one request for either bar, with the vertical request codes standing for both. Steps
// are in pixels and limited to the bar's range; a lineDown of 0 means that there is no line to
// move by.
void CGridCtrl::ScrollStep(QScrollBar* bar, int request, int trackPos, int lineDown, int lineUp, int page)
{
    const int pos = bar->value();
    const int max = bar->maximum();
    switch (request) {
    case SB_LINEDOWN:
        if (pos < max && lineDown > 0)
            bar->setValue(std::min(max, pos + lineDown));
        break;
    case SB_LINEUP:
        if (pos > 0)
            bar->setValue(std::max(0, pos - lineUp));
        break;
    case SB_PAGEDOWN: bar->setValue(std::min(max, pos + page)); break;
    case SB_PAGEUP: bar->setValue(std::max(0, pos - page)); break;
    case SB_TOP: bar->setValue(0); break;
    case SB_BOTTOM: bar->setValue(max); break;
    case SB_THUMBTRACK: bar->setValue(trackPos); break;
    default: break;
    }
}

void CGridCtrl::OnVScroll(int request, int trackPos)
{
    BeginScrollStep();
    const CCellID topLeft = GetTopLeftNonFixedCell();
    // Moving by the height of the first shown row makes the next one first. The minimum of 1 keeps
    // a row of no height from stopping the scroll.
    const int lineDown = topLeft.row >= 0 && topLeft.row < m_nRows ? std::max(1, m_Rows[topLeft.row].height) : 0;
    // A line up skips rows of no height; from the first row it goes to the top.
    int lineUp = verticalScrollBar()->value();
    if (topLeft.row > m_nFixedRows) {
        int row = topLeft.row - 1;
        while (row > m_nFixedRows && m_Rows[row].height == 0)
            --row;
        // The height of the row above brings it to the top: if it is 30 high, the position drops
        // by 30.
        lineUp = std::max(1, m_Rows[row].height);
    }
    ScrollStep(verticalScrollBar(), request, trackPos, lineDown, lineUp, ClientHeight() - GetFixedRowHeight());
    viewport()->update();
}

void CGridCtrl::OnHScroll(int request, int trackPos)
{
    BeginScrollStep();
    const CCellID topLeft = GetTopLeftNonFixedCell();
    const int lineDown = topLeft.col >= 0 && topLeft.col < m_nCols ? std::max(1, m_Cols[topLeft.col].width) : 0;
    // A line left moves by the width of the column just left, hidden or not.
    const int lineUp = topLeft.col > m_nFixedCols ? m_Cols[topLeft.col - 1].width : horizontalScrollBar()->value();
    ScrollStep(horizontalScrollBar(), request, trackPos, lineDown, lineUp, ClientWidth() - GetFixedColumnWidth());
    // Called only on the horizontal side; it refreshes range and page after the step.
    ResetScrollBars();
    viewport()->update();
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (m_nWheelScrollLines == -1) {
        // One wheel notch is 120 units, and -1 lines stands for a page per notch. A positive
        // delta, the wheel turned away from the user, scrolls up.
        for (int i = 0; i < std::abs(delta) / 120; ++i)
            OnVScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
    } else {
        // With 3 lines per notch a delta of -120 gives -3, which becomes three steps down. Each
        // goes through OnVScroll and so follows the heights of the rows it passes.
        const int lines = delta * m_nWheelScrollLines / 120;
        for (int i = 0; i < std::abs(lines); ++i)
            OnVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    // Accepted even at the end of the range, so that a surrounding scroll area does not move
    // instead.
    event->accept();
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!IsValid(row, col))
        return;
    const bool draw = m_bAllowDraw;
    // Switched off so that the single steps neither repaint cells at once nor recalculate the
    // bars.
    m_bAllowDraw = false;
    // Scrolls a line at a time on both axes until the cell is visible. The bound covers one step
    // per row and column, so the loop ends even if the cell never fits.
    for (int round = 0; round < m_nRows + m_nCols + 2 && !IsCellVisible(row, col); ++round) {
        const int hBefore = GetScrollPos(Qt::Horizontal);
        const int vBefore = GetScrollPos(Qt::Vertical);
        const CCellRange visible = GetVisibleNonFixedCellRange();
        if (col >= m_nFixedCols) {
            if (col > visible.maxCol)
                OnHScroll(SB_LINEDOWN);
            else if (col < visible.minCol)
                OnHScroll(SB_LINEUP);
        }
        if (row >= m_nFixedRows) {
            if (row > visible.maxRow)
                OnVScroll(SB_LINEDOWN);
            else if (row < visible.minRow)
                OnVScroll(SB_LINEUP);
        }
        // When neither bar moved, another round would give the same result.
        if (hBefore == GetScrollPos(Qt::Horizontal) && vBefore == GetScrollPos(Qt::Vertical))
            break;
    }
    QRect rect;
    // IsCellVisible accepts a cell that is cut at the right or slightly at the bottom; one more
    // line step brings such a cell further in.
    if (GetCellRect(row, col, &rect)) {
        if (col >= m_nFixedCols && rect.right() > ClientWidth())
            OnHScroll(SB_LINEDOWN);
        if (row >= m_nFixedRows && rect.bottom() > ClientHeight())
            OnVScroll(SB_LINEDOWN);
    }
    // The earlier value is restored rather than true, so a caller that had switched drawing off
    // keeps it off and does the refresh itself.
    m_bAllowDraw = draw;
    if (draw) {
        viewport()->update();
        ResetScrollBars();
    }
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    // Showing or hiding a bar below resizes the viewport and leads back here; the flag stops that
    // recursion.
    if (m_bResizing)
        return;
    m_bResizing = true;
    EndEditing();
    QAbstractScrollArea::resizeEvent(event);
    ResetScrollBars();
    // Runs after the bars are set, because the columns are fitted to the client width that
    // remains. It then recalculates the bars for the new widths.
    StretchColumns();
    m_bResizing = false;
}

// Follows palette, enabled state and font. Colours are reset before the update so that the repaint
// uses the new ones, and the enabled state needs a repaint because the drawing code picks colours
// by it. Font changes are passed on only while m_bSettingFont is off.
void CGridCtrl::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        ResetColours();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
    // A font set with setFont or taken from the parent is the grid's font as well.
    if (event->type() == QEvent::FontChange && !m_bSettingFont)
        SetGridFont(font());
}
