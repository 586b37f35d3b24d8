// The import's progress painted while its phases hold the GUI thread, and its wait cursor.
#include "exchange/importprogress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>

#include <algorithm>

namespace {

// What a painting pass must not let happen in the middle of a run: a window closed (the main
// window's close would close the job) or the program asked to quit.
class ImportPaintGuard : public QObject {
public:
    bool quitHeld = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            return true;
        case QEvent::Quit:
            quitHeld = true;
            return true;
        default:
            return false;
        }
    }
};

bool g_importPainting = false;
ImportWaitCursor* g_importWaitCursor = nullptr;

} // namespace

void PaintWithoutInput()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || g_importPainting)
        return;
    g_importPainting = true;
    ImportPaintGuard guard;
    app->installEventFilter(&guard);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
    app->removeEventFilter(&guard);
    g_importPainting = false;
    if (guard.quitHeld)
        QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
}

ImportProgressPainter::ImportProgressPainter(QProgressDialog* dialog, int intervalMs)
    : m_dialog(dialog), m_interval(intervalMs)
{
    // The dialog sets its bar's value in every setValue; the bar says when it changed.
    if (QProgressBar* bar = dialog ? dialog->findChild<QProgressBar*>() : nullptr)
        m_connection = connect(bar, &QProgressBar::valueChanged, this, [this] { valueChanged(); });
}

ImportProgressPainter::~ImportProgressPainter()
{
    disconnect(m_connection);
}

void ImportProgressPainter::valueChanged()
{
    if (!m_dialog || !m_dialog->isVisible())
        return;
    if (m_since.isValid() && m_since.elapsed() < m_interval)
        return;
    PaintWithoutInput();
    ++m_paints;
    m_since.start();
}

void SetImportProgressValue(QProgressDialog* dialog, int value)
{
    if (!dialog)
        return;
    const int low = dialog->minimum();
    const int high = dialog->maximum();
    const qint64 step = std::max<qint64>(1, (qint64(high) - low) / 1000);
    if (value != low && value != high && (qint64(value) - low) % step != 0)
        return;
    dialog->setValue(value);
}

ImportWaitCursor::ImportWaitCursor() : m_outer(g_importWaitCursor)
{
    g_importWaitCursor = this;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_cursor.emplace();
    PaintWithoutInput();
}

ImportWaitCursor::~ImportWaitCursor()
{
    end();
    g_importWaitCursor = m_outer;
}

void ImportWaitCursor::end() { m_cursor.reset(); }

void ImportWaitCursor::endCurrent()
{
    if (g_importWaitCursor)
        g_importWaitCursor->end();
}
