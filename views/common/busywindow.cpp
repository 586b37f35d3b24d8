// The progress dialog and main-window lock of the busy scopes.
#include "views/common/busywindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>

namespace {

// Becomes null by itself when the window is destroyed, so ProgressMainWindow then falls back to
// its search.
QPointer<QWidget> g_mainWindow;
// Points to the dialog opened last and owns nothing; BusyDialog sets and clears it.
QProgressDialog* g_busyDialog = nullptr;

class BusyDialog : public ProgressWindow {
public:
    BusyDialog(QWidget* parent, int delayMs) : m_dialog(new QProgressDialog(parent))
    {
        m_dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        m_dialog->setWindowModality(Qt::WindowModal);
        // With auto reset and auto close, reaching the maximum would reset and hide the dialog.
        // Here it stays until the BusyDialog is destroyed.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(delayMs);
        g_busyDialog = m_dialog;
    }
    ~BusyDialog() override
    {
        // A dialog opened later may have taken the place, and its entry must survive the end of
        // this one.
        if (g_busyDialog == m_dialog)
            g_busyDialog = nullptr;
        delete m_dialog;
    }
    void SetLabel(const QString& text) override { m_dialog->setLabelText(text); }
    void SetRange(int minimum, int maximum) override { m_dialog->setRange(minimum, maximum); }
    void SetValue(int value) override { m_dialog->setValue(value); }
    int Minimum() const override { return m_dialog->minimum(); }
    int Maximum() const override { return m_dialog->maximum(); }
    int Value() const override { return m_dialog->value(); }
    bool WasCancelled() const override { return m_dialog->wasCanceled(); }

private:
    QProgressDialog* m_dialog;
};

} // namespace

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

QProgressDialog* BusyProgressDialog() { return g_busyDialog; }

WidgetWindowLock::WidgetWindowLock(QWidget* window) : m_window(window)
{
    if (m_window) {
        // Read before disabling, or it would always say disabled. With nested locks the inner one
        // finds the window disabled and leaves it so, and the outer one enables it.
        m_wasDisabled = !m_window->isEnabled();
        m_window->setEnabled(false);
    }
}

WidgetWindowLock::~WidgetWindowLock() { Release(); }

void WidgetWindowLock::Release()
{
    // A caller may release early; the destructor's second call then does nothing, even if the
    // window has been disabled again meanwhile.
    if (m_released)
        return;
    m_released = true;
    if (m_window && !m_wasDisabled)
        m_window->setEnabled(true);
}

void WidgetWindowLock::Repaint()
{
    if (m_window)
        m_window->repaint();
}

std::unique_ptr<ProgressWindow> OpenBusyProgressDialog(int delayMs)
{
    return std::make_unique<BusyDialog>(ProgressMainWindow(), delayMs);
}
