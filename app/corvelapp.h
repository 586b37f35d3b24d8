// CCorvelApp: the application object (its title and its event source) and the guard that
// reports what a Qt event handler lets through.
#pragma once

#include "core/events.h"

#include <QApplication>
#include <QString>
#include <functional>

class CCorvelApp {
public:
    CCorvelApp();
    CCorvelApp(const CCorvelApp&) = delete;
    CCorvelApp& operator=(const CCorvelApp&) = delete;

    // The application's title: the caption of error boxes and the name of the error report.
    const QString& Title() const { return m_title; }
    // Start-up switches, idle ticks and scans are fired here.
    EventSource& Events() { return m_events; }

    // What start-up sets before anything else runs: the profile key and the string table.
    // Returns false (after saying why on standard error) when the settings store cannot be used.
    bool InitPlatform();

private:
    QString m_title;
    EventSource m_events;
};

// The one application object, built at start-up.
extern CCorvelApp theApp;

// Runs one delivery; an exception it lets through becomes a message (CaughtException) in an
// error box, and the caller goes on. Returns deliver's answer, false after an exception.
bool CorvelAfxWndProc(const std::function<bool()>& deliver);

// The Qt application object: every event goes through CorvelAfxWndProc.
class CCorvelQtApplication : public QApplication {
    Q_OBJECT
public:
    CCorvelQtApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
