// Progress reporting of long operations on the GUI thread, the program-wide busy state and the
// main-window disabler.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QProgressDialog;
class QWidget;

// A status line: a text, or the id of a string-table text (below 0x10000).
class ProgressText {
public:
    ProgressText() = default;
    ProgressText(const QString& text) : m_text(text) {}
    ProgressText(const char* text) : m_text(QString::fromUtf8(text)) {}
    ProgressText(UINT id);
    QString text() const { return m_text; }

private:
    QString m_text;
};

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetText(const ProgressText&) {}
    virtual void SetPercent(int) {}
    virtual void SetTotal(int) {}
    virtual void SetPosition(int) {}
    virtual bool IsCancelled() { return false; }
    virtual void PushText(const ProgressText&) {}
    virtual void PopText() {}
};

// The window that busy scopes disable: the one set here, else the first top-level QMainWindow.
void SetProgressMainWindow(QWidget* window);
QWidget* ProgressMainWindow();

// While one lives, the main window is disabled and one window-modal progress dialog shows the
// lines of all nested scopes; the outermost scope's delay decides when it appears.
class CBusyApp : public Progress {
public:
    explicit CBusyApp(const ProgressText& text = ProgressText(), int delaySeconds = 1);
    ~CBusyApp() override;
    CBusyApp(const CBusyApp&) = delete;
    CBusyApp& operator=(const CBusyApp&) = delete;

    void SetText(const ProgressText& text) override;
    void SetPercent(int percent) override;
    void SetTotal(int total) override;
    void SetPosition(int position) override;
    bool IsCancelled() override;
    void PushText(const ProgressText& text) override;
    void PopText() override;

    // The shared dialog while a scope lives, else null.
    static QProgressDialog* Dialog();
};

// Drives a dialog its caller made and destroys.
class QProgress : public Progress {
public:
    explicit QProgress(QProgressDialog* dialog);

    void SetText(const ProgressText& text) override;
    void SetPercent(int percent) override;
    void SetTotal(int total) override;
    void SetPosition(int position) override;
    bool IsCancelled() override;
    void PushText(const ProgressText& text) override;
    void PopText() override;

private:
    void Refresh();

    QProgressDialog* m_dialog;
    QStringList m_lines;
};

// Disables the main window for its lifetime, unless it was disabled already.
class CMainWndDisabler {
public:
    CMainWndDisabler();
    ~CMainWndDisabler();
    CMainWndDisabler(const CMainWndDisabler&) = delete;
    CMainWndDisabler& operator=(const CMainWndDisabler&) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_wasDisabled = false;
};
