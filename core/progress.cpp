// The busy state shared by all CBusyApp scopes, QProgress and CMainWndDisabler.
#include "core/progress.h"

#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QVector>

namespace {

QPointer<QWidget> g_mainWindow;

struct Frame {
    QString line;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

struct BusyState {
    QPointer<QWidget> window;
    QProgressDialog* dialog = nullptr;
    bool wasDisabled = false;
    int depth = 0;
    QVector<Frame> frames;
};

BusyState& Busy()
{
    static BusyState state;
    return state;
}

void ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void RefreshBusyLabel()
{
    BusyState& s = Busy();
    if (!s.dialog)
        return;
    QStringList lines;
    for (const Frame& f : s.frames)
        lines << f.line;
    s.dialog->setLabelText(lines.join('\n'));
    ProcessEvents();
}

void RepaintMainWindow()
{
    if (QWidget* w = Busy().window)
        w->repaint();
}

} // namespace

ProgressText::ProgressText(UINT id) : m_text(id < 0x10000 ? LoadString(id) : QString()) {}

void SetProgressMainWindow(QWidget* window)
{
    g_mainWindow = window;
}

QWidget* ProgressMainWindow()
{
    if (g_mainWindow)
        return g_mainWindow;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w))
            return w;
    }
    return nullptr;
}

// ---- CBusyApp

CBusyApp::CBusyApp(const ProgressText& text, int delaySeconds)
{
    BusyState& s = Busy();
    if (s.depth++ == 0) {
        s.window = ProgressMainWindow();
        s.wasDisabled = s.window && !s.window->isEnabled();
        // Disabling the main window also greys its menu bar and tool bars.
        if (s.window)
            s.window->setEnabled(false);
        s.dialog = new QProgressDialog(s.window);
        s.dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        s.dialog->setWindowModality(Qt::WindowModal);
        s.dialog->setAutoReset(false);
        s.dialog->setAutoClose(false);
        s.dialog->setMinimumDuration(delaySeconds * 1000);
        s.dialog->setRange(0, 0);
        s.frames.clear();
    }
    PushText(text);
    RepaintMainWindow();
}

CBusyApp::~CBusyApp()
{
    BusyState& s = Busy();
    PopText();
    if (--s.depth == 0) {
        delete s.dialog;
        s.dialog = nullptr;
        if (s.window && !s.wasDisabled)
            s.window->setEnabled(true);
        RepaintMainWindow();
        s.window = nullptr;
        return;
    }
    RepaintMainWindow();
}

QProgressDialog* CBusyApp::Dialog()
{
    return Busy().dialog;
}

void CBusyApp::SetText(const ProgressText& text)
{
    BusyState& s = Busy();
    if (s.frames.isEmpty())
        s.frames.append(Frame());
    s.frames.last().line = text.text();
    RefreshBusyLabel();
}

void CBusyApp::PushText(const ProgressText& text)
{
    BusyState& s = Busy();
    Frame f;
    f.line = text.text();
    f.minimum = s.dialog->minimum();
    f.maximum = s.dialog->maximum();
    f.value = s.dialog->value();
    s.frames.append(f);
    RefreshBusyLabel();
}

void CBusyApp::PopText()
{
    BusyState& s = Busy();
    if (s.frames.isEmpty())
        return;
    const Frame f = s.frames.takeLast();
    s.dialog->setRange(f.minimum, f.maximum);
    s.dialog->setValue(f.value);
    RefreshBusyLabel();
}

void CBusyApp::SetPercent(int percent)
{
    Busy().dialog->setRange(0, 100);
    Busy().dialog->setValue(percent);
    ProcessEvents();
}

void CBusyApp::SetTotal(int total)
{
    QProgressDialog* d = Busy().dialog;
    const int value = d->value();
    d->setRange(0, total);
    if (value >= 0 && value <= total)
        d->setValue(value);
    ProcessEvents();
}

void CBusyApp::SetPosition(int position)
{
    Busy().dialog->setValue(position);
    ProcessEvents();
}

bool CBusyApp::IsCancelled()
{
    ProcessEvents();
    return Busy().dialog->wasCanceled();
}

// ---- QProgress

QProgress::QProgress(QProgressDialog* dialog) : m_dialog(dialog), m_lines{QString()} {}

void QProgress::Refresh()
{
    m_dialog->setLabelText(m_lines.join('\n'));
}

void QProgress::SetText(const ProgressText& text)
{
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
    ProcessEvents();
    return m_dialog->wasCanceled();
}

// ---- CMainWndDisabler

CMainWndDisabler::CMainWndDisabler() : m_window(ProgressMainWindow())
{
    if (m_window) {
        m_wasDisabled = !m_window->isEnabled();
        m_window->setEnabled(false);
    }
}

CMainWndDisabler::~CMainWndDisabler()
{
    if (m_window && !m_wasDisabled)
        m_window->setEnabled(true);
}
