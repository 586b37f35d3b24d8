// What the import shows while it works on the GUI thread: its progress dialog painted as the phases
// set it, and a wait cursor while its file is read and checked.
#pragma once

#include "platform/ui/waitcursor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <optional>

class QProgressDialog;

// Handles the window system's events other than the user's input, so that windows shown or
// uncovered paint: timers and sockets wait, posted events are delivered, and a window's close or
// the program's quit met meanwhile is refused (the quit is posted again after). Nested calls do
// nothing.
void PaintWithoutInput();

// While it lives, each change of the dialog's value lets the screen paint (PaintWithoutInput), at
// most once an interval; a run that never returns to the event loop then still shows its label and
// value. The dialog's Cancel (a click, input) waits in the queue until the event loop runs again.
class ImportProgressPainter : public QObject {
public:
    static constexpr int kIntervalMs = 100;

    explicit ImportProgressPainter(QProgressDialog* dialog, int intervalMs = kIntervalMs);
    ~ImportProgressPainter() override;
    ImportProgressPainter(const ImportProgressPainter&) = delete;
    ImportProgressPainter& operator=(const ImportProgressPainter&) = delete;

    // How often the screen was painted.
    int paints() const { return m_paints; }

private:
    void valueChanged();

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_since;
    int m_interval;
    int m_paints = 0;
    QMetaObject::Connection m_connection;
};

// Sets the dialog's value where its bar can show a change: its first and last values and every
// thousandth of its range between. A shown bar's every value costs a check of what it draws (its
// text laid out again) and a repaint, which a million rows' phases felt as a third of their time.
void SetImportProgressValue(QProgressDialog* dialog, int value);

// The platform's wait cursor from its making until end() or its end, the screen painted once at the
// start (the place of a file dialog just closed); end() comes before a message box or dialog asks
// the user.
class ImportWaitCursor {
public:
    ImportWaitCursor();
    ~ImportWaitCursor();
    ImportWaitCursor(const ImportWaitCursor&) = delete;
    ImportWaitCursor& operator=(const ImportWaitCursor&) = delete;
    void end();
    // Ends the newest wait cursor still living, if any.
    static void endCurrent();

private:
    ImportWaitCursor* m_outer;
    // The platform's wait cursor, ended early by end().
    std::optional<CWaitCursor> m_cursor;
};
