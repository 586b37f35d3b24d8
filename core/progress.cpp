// The busy state shared by all CBusyApp scopes and CMainWndDisabler.
#include "core/progress.h"

#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QCoreApplication>
#include <QVector>

namespace {

struct Frame {
    QString line;
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

struct BusyState {
    std::unique_ptr<WindowLock> lock;
    std::unique_ptr<ProgressWindow> window;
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
    if (!s.window)
        return;
    QStringList lines;
    for (const Frame& f : s.frames)
        lines << f.line;
    s.window->SetLabel(lines.join('\n'));
    ProcessEvents();
}

void RepaintMainWindow()
{
    if (WindowLock* lock = Busy().lock.get())
        lock->Repaint();
}

} // namespace

ProgressText::ProgressText(UINT id) : m_text(id < 0x10000 ? LoadString(id) : QString()) {}

// ---- CBusyApp

CBusyApp::CBusyApp(const ProgressText& text, int delaySeconds)
{
    BusyState& s = Busy();
    if (s.depth++ == 0) {
        UserInterface& ui = GetUserInterface();
        // Disabling the main window also greys its menu bar and tool bars.
        s.lock = ui.DisableMainWindow();
        s.window = ui.OpenProgressWindow(delaySeconds * 1000);
        if (s.window)
            s.window->SetRange(0, 0);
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
        s.window.reset();
        if (s.lock)
            s.lock->Release();
        RepaintMainWindow();
        s.lock.reset();
        return;
    }
    RepaintMainWindow();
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
    if (s.window) {
        f.minimum = s.window->Minimum();
        f.maximum = s.window->Maximum();
        f.value = s.window->Value();
    }
    s.frames.append(f);
    RefreshBusyLabel();
}

void CBusyApp::PopText()
{
    BusyState& s = Busy();
    if (s.frames.isEmpty())
        return;
    const Frame f = s.frames.takeLast();
    if (s.window) {
        s.window->SetRange(f.minimum, f.maximum);
        s.window->SetValue(f.value);
    }
    RefreshBusyLabel();
}

void CBusyApp::SetPercent(int percent)
{
    if (ProgressWindow* w = Busy().window.get()) {
        w->SetRange(0, 100);
        w->SetValue(percent);
    }
    ProcessEvents();
}

void CBusyApp::SetTotal(int total)
{
    if (ProgressWindow* w = Busy().window.get()) {
        const int value = w->Value();
        w->SetRange(0, total);
        if (value >= 0 && value <= total)
            w->SetValue(value);
    }
    ProcessEvents();
}

void CBusyApp::SetPosition(int position)
{
    if (ProgressWindow* w = Busy().window.get())
        w->SetValue(position);
    ProcessEvents();
}

bool CBusyApp::IsCancelled()
{
    ProcessEvents();
    ProgressWindow* w = Busy().window.get();
    return w && w->WasCancelled();
}

// ---- CMainWndDisabler

CMainWndDisabler::CMainWndDisabler() : m_lock(GetUserInterface().DisableMainWindow()) {}

CMainWndDisabler::~CMainWndDisabler() = default;
