// The busy window of a merge shown and painted from the document's events.
#include "app/mergebusypainter.h"

#include "document/thedocument.h"
#include "exchange/importprogress.h"
#include "views/common/busywindow.h"

#include <QProgressDialog>

MergeBusyPainter::MergeBusyPainter(CTheDocument& document, int intervalMs) : m_document(document), m_interval(intervalMs)
{
    m_document.Advise(this);
}

MergeBusyPainter::~MergeBusyPainter() { Detach(&m_document); }

void MergeBusyPainter::OnEvent(EventSource*, Event*)
{
    QProgressDialog* dialog = BusyProgressDialog();
    if (!dialog)
        return;
    // The delay counts from the first event that meets a new busy window.
    if (dialog != m_dialog) {
        m_dialog = dialog;
        m_started.start();
    }
    // The dialog shows itself from a timer or a new value, neither of which a merge gives; shown,
    // it paints at once.
    const bool show = !dialog->isVisible() && m_started.elapsed() >= dialog->minimumDuration();
    if (show)
        dialog->show();
    else if (m_since.isValid() && m_since.elapsed() < m_interval)
        return;
    PaintWithoutInput();
    m_since.start();
}
