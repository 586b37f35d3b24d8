// CSplitter: the draggable dividing lines of a window that lays out its own panes. The window
// keeps its line positions here, hands its mouse and size events to FilterMessage and re-lays
// out its panes when the notification arrives.
#pragma once

#include "platform/com/types.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QMouseEvent;

// The notification posted to the window: message, wParam (0 lines moved, 1 double click) and
// lParam (for a double click the 1-based row index in the high word and column in the low word).
class SplitterNotifyEvent : public QEvent {
public:
    SplitterNotifyEvent(UINT message, std::uintptr_t wParam, std::intptr_t lParam);
    static QEvent::Type EventType();
    UINT message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class CSplitter {
public:
    struct LINE {
        int pos = 0;
    };
    // The framework cursors shown over lines.
    enum CursorId : UINT { AFX_IDC_SMALLARROWS = 30979, AFX_IDC_HSPLITBAR = 30980, AFX_IDC_VSPLITBAR = 30981 };

    explicit CSplitter(UINT notificationMessage);
    ~CSplitter();
    CSplitter(const CSplitter&) = delete;
    CSplitter& operator=(const CSplitter&) = delete;

    int AddColumnLine(int x);
    int AddRowLine(int y);
    void SetColumnLines(const std::vector<int>& positions);
    void SetRowLines(const std::vector<int>& positions);
    void GetColumnLines(std::vector<int>& positions) const;
    void GetRowLines(std::vector<int>& positions) const;

    // The window's events: true when the splitter handled it.
    bool FilterMessage(QWidget* window, QEvent* event);
    // After the window painted: the feedback of a running drag is shown again.
    void OnPaint(QWidget* window);
    // Ends a running drag, moving the line when commit; false when no drag ran.
    bool EndDrag(bool commit);
    // The window lost the mouse: the drag ends without moving anything.
    void CaptureChanged();

    bool IsDragging() const { return !m_window.isNull(); }
    UINT CursorResource() const { return m_cursorId; }
    // The feedback rectangles of the running drag (empty when none).
    QRect ColumnFeedback() const { return m_columnRect; }
    QRect RowFeedback() const { return m_rowRect; }

private:
    struct Hit {
        int first = -1;
        int last = -1;
    };
    static Hit HitTest(const std::vector<LINE>& lines, int position);
    static int Insert(std::vector<LINE>& lines, int position);
    // A left press or double click ends any drag and finds the lines under it (false: none).
    bool LeftClickOnLine(QMouseEvent* mouse, Hit& column, Hit& row);
    void BeginDrag(QWidget* window, const Hit& column, const Hit& row, int x, int y);
    void ComputeFeedback();
    void ShowFeedback();
    void HideFeedback();
    void SetCursor(QWidget* window, UINT id);
    void Post(QWidget* window, std::uintptr_t wParam, std::intptr_t lParam) const;

    UINT m_message;
    std::vector<LINE> m_rows;
    std::vector<LINE> m_columns;
    QPointer<QWidget> m_window;
    Hit m_columnHit;
    Hit m_rowHit;
    QRect m_columnRect;
    QRect m_rowRect;
    int m_x = -1;
    int m_y = -1;
    int m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    bool m_moved = false;
    UINT m_cursorId = 0;
    QPointer<QWidget> m_cursorWindow;
    QPointer<QWidget> m_feedback[2];
};
