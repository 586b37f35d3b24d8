// Progress reporting of long operations on the GUI thread, the program-wide busy state and the
// main-window disabler; the windows come from the installed user interface.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <QStringList>
#include <memory>

class WindowLock;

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

// While one lives, the main window is disabled and one progress window shows the lines of all
// nested scopes; the outermost scope's delay decides when it appears.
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
};

// Disables the main window for its lifetime, unless it was disabled already.
class CMainWndDisabler {
public:
    CMainWndDisabler();
    ~CMainWndDisabler();
    CMainWndDisabler(const CMainWndDisabler&) = delete;
    CMainWndDisabler& operator=(const CMainWndDisabler&) = delete;

private:
    std::unique_ptr<WindowLock> m_lock;
};
