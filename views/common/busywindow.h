// The busy scopes' windows on widgets: the progress dialog over the main window and the lock that
// keeps the main window disabled.
#pragma once

#include "platform/ui/userinterface.h"

#include <QPointer>
#include <QWidget>

class QProgressDialog;

// The window that busy scopes disable: the one set here, else the first top-level QMainWindow.
void SetProgressMainWindow(QWidget* window);
QWidget* ProgressMainWindow();

// The progress dialog of the busy scopes while one lives, else null.
QProgressDialog* BusyProgressDialog();

// Disables a window until released, unless it was disabled already.
class WidgetWindowLock : public WindowLock {
public:
    explicit WidgetWindowLock(QWidget* window);
    ~WidgetWindowLock() override;
    void Release() override;
    void Repaint() override;

private:
    QPointer<QWidget> m_window;
    bool m_wasDisabled = false;
    bool m_released = false;
};

// A window-modal QProgressDialog over the main window that appears after the delay.
std::unique_ptr<ProgressWindow> OpenBusyProgressDialog(int delayMs);
