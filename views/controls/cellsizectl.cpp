// CCellSizeCtl: placement by the work area, the selected block at the anchored corner, and the
// mouse and key rules.
#include "views/controls/cellsizectl.h"
#include "views/controls/muldiv.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

namespace {
// Runs a popup grid whose selected block grows and shrinks from one fixed corner. Open copies the
// current counts as the starting state, sizes the cells for the screen and picks the growth
// direction, so the counts must be set before it. Mouse moves and arrow keys become count changes
// that go through Resize, which clamps them and places the window again. Track adds a local event
// loop that closeEvent ends, after which the counts are the result. The two bits here make up
// m_direction.
constexpr int kLeft = 1, kUp = 2;
}

CCellSizeCtl::CCellSizeCtl() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    // The object must outlive its closing: Track still uses members after the loop, and the caller
    // then reads the counts.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

CCellSizeCtl::~CCellSizeCtl() = default;

QSize CCellSizeCtl::WindowSize() const
{
    // One gap leads and one follows each cell: two 30-pixel columns with 1-pixel gaps take 1 + 31
    // * 2 = 63 pixels.
    return QSize(m_gapWidth + (m_cellWidth + m_gapWidth) * m_shownColumns,
                 m_gapHeight + (m_cellHeight + m_gapHeight) * m_shownRows);
}

QRect CCellSizeCtl::CellRect(int column, int row) const
{
    return QRect(m_gapWidth + column * (m_cellWidth + m_gapWidth), m_gapHeight + row * (m_cellHeight + m_gapHeight),
                 m_cellWidth, m_cellHeight);
}

QRect CCellSizeCtl::SelectedBlock() const
{
    // The block sits at the anchored corner: columns counted from the left or the right edge.
    const int firstColumn = m_direction & kLeft ? m_shownColumns - m_columns : 0;
    const int firstRow = m_direction & kUp ? m_shownRows - m_rows : 0;
    // With 5 columns shown, 2 selected and growth to the left, the block spans columns 3 and 4.
    return CellRect(firstColumn, firstRow).united(CellRect(firstColumn + m_columns - 1, firstRow + m_rows - 1));
}

bool CCellSizeCtl::Open(QPoint point, QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // Sizes are fractions of an inch: 450 / 1440 of an inch is 30 pixels at 96 dpi, and the gap of
    // 16 / 1440 is 1 pixel.
    m_cellWidth = MulDiv(450, int(screen->logicalDotsPerInchX()), 1440);
    m_cellHeight = MulDiv(450, int(screen->logicalDotsPerInchY()), 1440);
    m_gapWidth = MulDiv(16, int(screen->logicalDotsPerInchX()), 1440);
    m_gapHeight = MulDiv(16, int(screen->logicalDotsPerInchY()), 1440);
    // The opening counts serve twice: Escape restores them, and Resize keeps the window at least
    // this large.
    m_initialColumns = m_shownColumns = m_columns;
    m_initialRows = m_shownRows = m_rows;
    const QRect work = screen->availableGeometry();
    m_direction = 0;
    // Measured from the work area's own edge, so it also holds on a screen that does not start at
    // 0. A point in the right half makes the block grow to the left.
    if (point.x() - work.left() >= work.width() / 2)
        m_direction |= kLeft;
    if (point.y() - work.top() >= work.height() / 2)
        m_direction |= kUp;
    // The point is near the block's far corner; the opposite corner is anchored.
    const QSize size = WindowSize();
    int x, y;
    if (m_direction & kLeft) {
        // The left edge starts at the point unless the window would pass the work area. With width
        // 63 and a last pixel of 1919, a point at 1900 gives 1962, held to 1919, so x becomes
        // 1857.
        int right = point.x() + size.width() - 1;
        if (right >= work.right() + 1)
            right = work.right();
        x = right - size.width() + 1;
        m_anchorCorner.setX(right);
    } else {
        x = qMax(work.left(), point.x() - size.width());
        m_anchorCorner.setX(x);
    }
    if (m_direction & kUp) {
        int bottom = point.y() + size.height() - 1;
        if (bottom >= work.bottom() + 1)
            bottom = work.bottom();
        y = bottom - size.height() + 1;
        m_anchorCorner.setY(bottom);
    } else {
        y = qMax(work.top(), point.y() - size.height());
        m_anchorCorner.setY(y);
    }
    setGeometry(x, y, size.width(), size.height());
    // Taken before show, so a move event reported at the unchanged cursor position is ignored.
    m_lastCursor = QCursor::pos();
    m_columnArmed = m_rowArmed = m_closeOnRelease = false;
    show();
    setFocus(Qt::PopupFocusReason);
    m_open = true;
    return true;
}

bool CCellSizeCtl::Track(QPoint point, QWidget* parent)
{
    if (!Open(point, parent))
        return false;
    // Closing ends the loop; a quit of the application ends it too, and then closes the popup.
    QEventLoop loop;
    m_loop = &loop;
    // A popup already closed has sent its quit, so a loop started now would have nothing to end
    // it.
    if (m_open)
        loop.exec();
    // Cleared before the close below, so closeEvent does not address a finished loop.
    m_loop = nullptr;
    if (m_open)
        close();
    return true;
}

void CCellSizeCtl::Place()
{
    const QSize size = WindowSize();
    // The anchor is the last pixel inside the window, hence the + 1: anchor 1562 and width 94 give
    // x 1469.
    const int x = m_direction & kLeft ? m_anchorCorner.x() - size.width() + 1 : m_anchorCorner.x();
    const int y = m_direction & kUp ? m_anchorCorner.y() - size.height() + 1 : m_anchorCorner.y();
    setGeometry(x, y, size.width(), size.height());
}

void CCellSizeCtl::Resize(int dc, int dr)
{
    // Returning early also leaves m_closeOnRelease alone, so a move that changes no count does not
    // arm the closing.
    if (dc == 0 && dr == 0)
        return;
    m_columns = qMax(m_columns + dc, m_minColumns);
    m_rows = qMax(m_rows + dr, m_minRows);
    // Opened with 3 columns, a selection of 1 still shows 3, while a selection of 5 shows 5.
    m_shownColumns = qMax(m_columns, m_initialColumns);
    m_shownRows = qMax(m_rows, m_initialRows);
    Place();
    update();
    // From now on a release closes the popup. The release of the click that opened it leaves it
    // open if nothing was changed or pressed before.
    m_closeOnRelease = true;
}

void CCellSizeCtl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    const QRect block = SelectedBlock();
    for (int row = 0; row < m_shownRows; ++row) {
        for (int column = 0; column < m_shownColumns; ++column) {
            QRect cell = CellRect(column, row);
            // The borders of the styles: none, a thin mono frame, or raised and sunken edges.
            switch (m_borderStyle) {
            case 1:
                qDrawPlainRect(&painter, cell, pal.color(QPalette::WindowText), 1);
                cell.adjust(1, 1, -1, -1);
                break;
            case 2: case 3: case 4: case 5:
                // Styles 2 and 3 are raised, 4 and 5 sunken; in the next group 6 and 7 are raised,
                // 8 and 9 sunken.
                qDrawShadeRect(&painter, cell, pal, m_borderStyle >= 4, 1, 0);
                cell.adjust(2, 2, -2, -2);
                break;
            case 6: case 7: case 8: case 9:
                qDrawShadePanel(&painter, cell, pal, m_borderStyle >= 8, 2);
                cell.adjust(2, 2, -2, -2);
                break;
            default:
                break;
            }
            // Tests the full cell, since the border has already shrunk the local rectangle.
            const bool selected = block.contains(CellRect(column, row).center());
            painter.fillRect(cell, selected ? QColor(0, 0, 128) : pal.color(QPalette::Light));
        }
    }
}

void CCellSizeCtl::keyPressEvent(QKeyEvent* event)
{
    const bool left = m_direction & kLeft, up = m_direction & kUp;
    switch (event->key()) {
    case Qt::Key_Escape:
        // The caller reads the counts after closing, so cancelling has to put the old ones back;
        // Enter just keeps the current ones.
        m_columns = m_initialColumns;
        m_rows = m_initialRows;
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return;
    case Qt::Key_Left:
        // Arrows follow the screen: when the block grows to the left, Left adds a column and Right
        // removes one.
        Resize(left ? 1 : -1, 0);
        return;
    case Qt::Key_Right:
        Resize(left ? -1 : 1, 0);
        return;
    case Qt::Key_Up:
        Resize(0, up ? 1 : -1);
        return;
    case Qt::Key_Down:
        Resize(0, up ? -1 : 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CCellSizeCtl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPos();
    // Resizing moves the window under a still cursor, which changes the local position; comparing
    // global positions keeps that from causing another resize.
    if (global == m_lastCursor)
        return;
    m_lastCursor = global;
    const QRect block = SelectedBlock();
    const QPoint p = event->pos();
    const int stepX = m_cellWidth + m_gapWidth, stepY = m_cellHeight + m_gapHeight;
    int dc = 0, dr = 0;
    if (!(m_direction & kLeft)) {
        // With a step of 31 and the edge at 62, x 70 adds 1 column and x 95 adds 2; once armed, x
        // 20 removes (62 - 20) / 31 = 1.
        const int right = block.right() + 1;
        if (p.x() > right)
            dc = (p.x() - right) / stepX + 1;
        else if (m_columnArmed)
            dc = -((right - p.x()) / stepX);
        // Shrinking starts only after the pointer has reached the block's last column or gone
        // beyond it. Otherwise the first move of a pointer far inside the block would collapse the
        // selection.
        if (p.x() > right - stepX)
            m_columnArmed = true;
    } else {
        // Mirror of the case above: the free edge is the left one, so distances are counted the
        // other way.
        const int left = block.left();
        if (p.x() < left)
            dc = (left - p.x()) / stepX + 1;
        else if (m_columnArmed)
            dc = -((p.x() - left) / stepX);
        if (p.x() < left + stepX)
            m_columnArmed = true;
    }
    if (!(m_direction & kUp)) {
        const int bottom = block.bottom() + 1;
        if (p.y() > bottom)
            dr = (p.y() - bottom) / stepY + 1;
        else if (m_rowArmed)
            dr = -((bottom - p.y()) / stepY);
        if (p.y() > bottom - stepY)
            m_rowArmed = true;
    } else {
        const int top = block.top();
        if (p.y() < top)
            dr = (top - p.y()) / stepY + 1;
        else if (m_rowArmed)
            dr = -((p.y() - top) / stepY);
        if (p.y() < top + stepY)
            m_rowArmed = true;
    }
    Resize(dc, dr);
}

// A press lets the next release close the popup even when the counts did not change.
void CCellSizeCtl::mousePressEvent(QMouseEvent*) { m_closeOnRelease = true; }

void CCellSizeCtl::mouseReleaseEvent(QMouseEvent*)
{
    if (m_closeOnRelease)
        close();
}

void CCellSizeCtl::closeEvent(QCloseEvent* event)
{
    m_open = false;
    // The loop exists only under Track; after a plain Open there is none to end.
    if (m_loop)
        m_loop->quit();
    QWidget::closeEvent(event);
}
