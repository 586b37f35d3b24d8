// What keeps a merge from looking like a hang: its busy window shown and the screen painted while
// the merge holds the GUI thread.
#pragma once

#include "core/events.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

class CTheDocument;

// While it lives, the document's events of a merge (each topic raises them as it writes) let the
// screen paint, at most once an interval: the busy window appears once its delay has passed, and
// the windows repaint. Input waits in the queue, so the busy window's Cancel counts where the
// merge next asks for it.
class MergeBusyPainter : public EventSink {
public:
    explicit MergeBusyPainter(CTheDocument& document, int intervalMs = 100);
    ~MergeBusyPainter() override;
    MergeBusyPainter(const MergeBusyPainter&) = delete;
    MergeBusyPainter& operator=(const MergeBusyPainter&) = delete;

    void OnEvent(EventSource* source, Event* event) override;

private:
    CTheDocument& m_document;
    int m_interval;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_since;
};
