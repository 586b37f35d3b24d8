// The line splitter: hit tests, the drag with its halftone feedback, and the notifications.
#include "views/controls/splitter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// A halftone bar over the window, standing for the inverted line of the drag.
class FeedbackBar : public QWidget {
public:
    explicit FeedbackBar(QWidget* parent) : QWidget(parent)
    {
        // The bar lies where the pointer drags, so mouse events have to pass through it to the
        // window, whose events feed FilterMessage.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("SplitterFeedback"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }
};

} // namespace

SplitterNotifyEvent::SplitterNotifyEvent(UINT msg, std::uintptr_t w, std::intptr_t l)
    : QEvent(EventType()), message(msg), wParam(w), lParam(l)
{
}

QEvent::Type SplitterNotifyEvent::EventType()
{
    // registerEventType hands out a new number on each call; the static keeps the first one, so
    // senders and receivers compare the same type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

CSplitter::CSplitter(UINT notificationMessage) : m_message(notificationMessage) {}

CSplitter::~CSplitter()
{
    // The bars are children of the dragged window and may have been destroyed with it; the
    // QPointer is then null and the delete does nothing.
    for (auto& bar : m_feedback)
        delete bar.data();
    if (m_cursorWindow && m_cursorId)
        m_cursorWindow->unsetCursor();
}

// upper_bound needs the list in ascending order, and inserting at its result preserves that order.
// Adding 20 to 10, 20, 30 returns index 2 and moves 30 to index 3, so an index returned earlier
// can go out of date.
int CSplitter::Insert(std::vector<LINE>& lines, int position)
{
    // After equal positions.
    const auto it = std::upper_bound(lines.begin(), lines.end(), position, [](int p, const LINE& l) { return p < l.pos; });
    const int index = int(it - lines.begin());
    lines.insert(it, LINE{position});
    return index;
}

int CSplitter::AddColumnLine(int x)
{
    // A running drag holds line indices in m_columnHit and m_rowHit, and an insertion could shift
    // them; the drag is therefore dropped first, without moving its line.
    EndDrag(false);
    return Insert(m_columns, x);
}

int CSplitter::AddRowLine(int y)
{
    EndDrag(false);
    return Insert(m_rows, y);
}

void CSplitter::SetColumnLines(const std::vector<int>& positions)
{
    EndDrag(false);
    m_columns.clear();
    // The positions may come in any order, since Insert sorts each one into place; duplicates are
    // kept as separate lines.
    for (int p : positions)
        Insert(m_columns, p);
}

void CSplitter::SetRowLines(const std::vector<int>& positions)
{
    EndDrag(false);
    m_rows.clear();
    for (int p : positions)
        Insert(m_rows, p);
}

void CSplitter::GetColumnLines(std::vector<int>& positions) const
{
    positions.clear();
    for (const LINE& l : m_columns)
        positions.push_back(l.pos);
}

void CSplitter::GetRowLines(std::vector<int>& positions) const
{
    positions.clear();
    for (const LINE& l : m_rows)
        positions.push_back(l.pos);
}

// Finds the lines within three pixels of the position. first is the lowest such index, or -1 for
// none; last is the end of the unbroken run after it and stays -1 when just one line is in reach.
// With lines at 100, 102 and 110, position 101 gives first 0 and last 1.
CSplitter::Hit CSplitter::HitTest(const std::vector<LINE>& lines, int position)
{
    Hit hit;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (std::abs(lines[size_t(i)].pos - position) < 4) {
            hit.first = i;
            break;
        }
    }
    if (hit.first < 0)
        return hit;
    for (int i = hit.first + 1; i < int(lines.size()) && std::abs(lines[size_t(i)].pos - position) <= 3; ++i)
        hit.last = i;
    return hit;
}

void CSplitter::SetCursor(QWidget* window, UINT id)
{
    // A line cursor left on another window is taken back before the new window is recorded,
    // because only one window is remembered.
    if (m_cursorWindow && m_cursorWindow != window && m_cursorId)
        m_cursorWindow->unsetCursor();
    m_cursorWindow = window;
    m_cursorId = id;
    if (!window)
        return;
    switch (id) {
    case AFX_IDC_SMALLARROWS: window->setCursor(Qt::SizeAllCursor); break;
    case AFX_IDC_HSPLITBAR: window->setCursor(Qt::SplitHCursor); break;
    case AFX_IDC_VSPLITBAR: window->setCursor(Qt::SplitVCursor); break;
    // Id 0 ends up here and gives the window back the cursor it inherits.
    default: window->unsetCursor(); break;
    }
}

void CSplitter::Post(QWidget* window, std::uintptr_t wParam, std::intptr_t lParam) const
{
    // The event queue owns the posted event and delivers it later, so the window's handler runs
    // after EndDrag has cleared its state and may change the lines freely.
    if (window)
        QCoreApplication::postEvent(window, new SplitterNotifyEvent(m_message, wParam, lParam));
}

bool CSplitter::FilterMessage(QWidget* window, QEvent* event)
{
    if (!window || !event)
        return false;
    // The cursor over the lines follows every move, button or not: from the first message the
    // window passes on, it reports moves without a button held.
    if (!window->hasMouseTracking())
        window->setMouseTracking(true);
    switch (event->type()) {
    case QEvent::Resize:
        // The drag limits were taken from the old client size, so the drag is cancelled; false
        // lets the window handle the resize as well.
        EndDrag(false);
        return false;
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse: {
        // The event counts as handled only if it cut off a running drag.
        const bool running = IsDragging();
        EndDrag(false);
        return running;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        Hit column, row;
        if (!LeftClickOnLine(mouse, column, row))
            return false;
        BeginDrag(window, column, row, mouse->pos().x(), mouse->pos().y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!IsDragging()) {
            // The cursor over the lines (the system asks on every move).
            const Hit column = HitTest(m_columns, mouse->pos().x());
            const Hit row = HitTest(m_rows, mouse->pos().y());
            // Columns and rows are tested separately, so a crossing hits both and gets the
            // four-way cursor. Off the lines the cursor is reset only when this splitter had set
            // one on this window.
            if (column.first >= 0 || row.first >= 0)
                SetCursor(window, column.first >= 0 && row.first >= 0 ? AFX_IDC_SMALLARROWS
                                  : column.first >= 0                ? AFX_IDC_HSPLITBAR
                                                                     : AFX_IDC_VSPLITBAR);
            else if (m_cursorWindow == window && m_cursorId)
                SetCursor(window, 0);
            return false;
        }
        if (m_window != window)
            return false;
        HideFeedback();
        // The dragged position stays within the limits BeginDrag worked out, even when the pointer
        // leaves them.
        m_x = std::clamp(mouse->pos().x(), m_minX, m_maxX);
        m_y = std::clamp(mouse->pos().y(), m_minY, m_maxY);
        ComputeFeedback();
        ShowFeedback();
        m_moved = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A release without any move before it commits nothing, so a plain click a few pixels
        // beside a line doesn't shift it. Without a drag EndDrag returns false and the release
        // goes on to the window.
        return EndDrag(m_moved);
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        Hit column, row;
        if (!LeftClickOnLine(mouse, column, row))
            return false;
        // A direction without a hit has first -1 and so becomes 0. Row 0 with column 2 gives (1 <<
        // 16) | 3 = 65539; column 2 alone gives 3.
        const std::intptr_t lParam = (std::intptr_t(row.first + 1) << 16) | std::intptr_t((column.first + 1) & 0xFFFF);
        Post(window, 1, lParam);
        return true;
    }
    default:
        return false;
    }
}

bool CSplitter::LeftClickOnLine(QMouseEvent* mouse, Hit& column, Hit& row)
{
    if (mouse->button() != Qt::LeftButton)
        return false;
    EndDrag(false);
    column = HitTest(m_columns, mouse->pos().x());
    row = HitTest(m_rows, mouse->pos().y());
    return column.first >= 0 || row.first >= 0;
}

void CSplitter::BeginDrag(QWidget* window, const Hit& column, const Hit& row, int x, int y)
{
    EndDrag(false);
    const QRect client = window->rect();
    // With an empty client m_window stays null, so no drag is running after this return.
    if (!client.isValid())
        return;
    m_window = window;
    m_columnHit = column;
    m_rowHit = row;
    m_minX = 0;
    // Without a column hit the range is the whole width, and m_x merely follows the pointer.
    m_maxX = client.width();
    if (column.first >= 0) {
        // The limits are the neighbours outside the run of hit lines, or the client's edges. With
        // columns at 50, 100, 101 and 200, a press at 100 hits indices 1 to 2 and may drag from 50
        // to 200.
        const int last = column.last >= 0 ? column.last : column.first;
        m_minX = column.first > 0 ? m_columns[size_t(column.first - 1)].pos : 0;
        m_maxX = last + 1 < int(m_columns.size()) ? m_columns[size_t(last + 1)].pos : client.width();
    }
    m_minY = 0;
    m_maxY = client.height();
    if (row.first >= 0) {
        const int last = row.last >= 0 ? row.last : row.first;
        m_minY = row.first > 0 ? m_rows[size_t(row.first - 1)].pos : 0;
        m_maxY = last + 1 < int(m_rows.size()) ? m_rows[size_t(last + 1)].pos : client.height();
    }
    m_x = std::clamp(x, m_minX, m_maxX);
    m_y = std::clamp(y, m_minY, m_maxY);
    ComputeFeedback();
    ShowFeedback();
    m_moved = false;
}

void CSplitter::ComputeFeedback()
{
    m_columnRect = QRect();
    m_rowRect = QRect();
    if (!m_window)
        return;
    const QRect client = m_window->rect();
    // The two-corner QRect includes both corners, so the bar is two pixels wide: m_x 80 in a
    // client 200 high covers x 79 to 80 and y 0 to 199.
    if (m_columnHit.first >= 0)
        m_columnRect = QRect(QPoint(m_x - 1, 0), QPoint(m_x, client.height() - 1));
    if (m_rowHit.first >= 0)
        m_rowRect = QRect(QPoint(0, m_y - 1), QPoint(client.width() - 1, m_y));
}

void CSplitter::ShowFeedback()
{
    if (!m_window)
        return;
    const QRect rects[2] = {m_columnRect, m_rowRect};
    for (int i = 0; i < 2; ++i) {
        if (rects[i].isEmpty()) {
            if (m_feedback[i])
                m_feedback[i]->hide();
            continue;
        }
        // A bar can only be drawn inside its parent, so one left from a drag in another window is
        // replaced; otherwise it is reused.
        if (!m_feedback[i] || m_feedback[i]->parentWidget() != m_window) {
            delete m_feedback[i].data();
            m_feedback[i] = new FeedbackBar(m_window);
        }
        m_feedback[i]->setGeometry(rects[i]);
        // A child created after its parent was shown stays hidden until show, and raise puts it
        // above the panes.
        m_feedback[i]->show();
        m_feedback[i]->raise();
    }
}

void CSplitter::HideFeedback()
{
    for (auto& bar : m_feedback)
        if (bar)
            bar->hide();
}

void CSplitter::OnPaint(QWidget* window)
{
    if (IsDragging() && window == m_window)
        ShowFeedback();
}

void CSplitter::CaptureChanged() { EndDrag(false); }

bool CSplitter::EndDrag(bool commit)
{
    if (!IsDragging())
        return false;
    bool assigned = false;
    if (commit) {
        if (m_columnHit.first >= 0) {
            int line = m_columnHit.first;
            // Of several lines under the grip, the drop position picks one. With two lines at 100,
            // a drop at 130 moves the last and gives 100, 130; a drop at 70 moves the first and
            // gives 70, 100.
            if (m_columnHit.last >= 0 && m_x >= m_columns[size_t(m_columnHit.first)].pos)
                line = m_columnHit.last;
            m_columns[size_t(line)].pos = m_x;
            assigned = true;
        }
        if (m_rowHit.first >= 0) {
            int line = m_rowHit.first;
            if (m_rowHit.last >= 0 && m_y >= m_rows[size_t(m_rowHit.first)].pos)
                line = m_rowHit.last;
            m_rows[size_t(line)].pos = m_y;
            assigned = true;
        }
    }
    HideFeedback();
    // Clearing m_window is what ends the drag for IsDragging, so the pointer is copied first for
    // the repaint and the notification below.
    QWidget* window = m_window;
    m_window = nullptr;
    m_columnHit = Hit();
    m_rowHit = Hit();
    m_columnRect = m_rowRect = QRect();
    m_x = m_y = -1;
    m_moved = false;
    // A cancelled drag ends without a notification; a committed one posts even if the line was
    // dropped at its old position.
    if (assigned) {
        window->update();
        Post(window, 0, 0);
    }
    return true;
}
