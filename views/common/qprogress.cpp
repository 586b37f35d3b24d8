// QProgress on its caller's dialog.
#include "views/common/qprogress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
// Shows progress in a dialog whose label is a stack of text lines. SetText replaces the top line,
// while PushText and PopText add and remove one. Running pending events lets the dialog repaint
// and take clicks during long work.
void ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

QProgress::QProgress(QProgressDialog* dialog) : m_dialog(dialog), m_lines{QString()} {}

void QProgress::Refresh()
{
    m_dialog->setLabelText(m_lines.join('\n'));
}

void QProgress::SetText(const ProgressText& text)
{
    // PopText may have removed the last line, and last() needs one to exist.
    if (m_lines.isEmpty())
        m_lines << QString();
    m_lines.last() = text.text();
    Refresh();
    ProcessEvents();
}

void QProgress::PushText(const ProgressText& text)
{
    m_lines << text.text();
    Refresh();
}

void QProgress::PopText()
{
    if (!m_lines.isEmpty())
        m_lines.removeLast();
    Refresh();
}

void QProgress::SetPercent(int percent)
{
    m_dialog->setRange(0, 100);
    m_dialog->setValue(percent);
    ProcessEvents();
}

void QProgress::SetTotal(int total)
{
    // Read before the range changes, since a new range that excludes the value resets the bar.
    const int value = m_dialog->value();
    m_dialog->setRange(0, total);
    if (value >= 0 && value <= total)
        m_dialog->setValue(value);
    ProcessEvents();
}

void QProgress::SetPosition(int position)
{
    m_dialog->setValue(position);
    ProcessEvents();
}

bool QProgress::IsCancelled()
{
    // A click on Cancel counts only once its event has been handled, so events run first.
    ProcessEvents();
    return m_dialog->wasCanceled();
}
