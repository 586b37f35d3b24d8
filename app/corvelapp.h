// CCorvelApp: the application object — start-up in its fixed order, the event loop with its idle
// heartbeat, shut-down, and the program-wide event source — and the guard that reports what a
// Qt event handler lets through.
#pragma once

#include "document/documentptr.h"
#include "core/events.h"
#include "document/documentptr.h"

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class BarcodeEventFilter;
class CMainFrame_Item;
class CMyRecentFileList;
class QWidget;

// The framework's reading of the command line: the job to open and whether a splash may show.
struct CCommandLineInfo {
    QString fileName;
    bool showSplash = true;
    // Each switch without its leading "/" or "-", in order.
    QStringList switches;
};
// Plain parameters name the job (the first one wins); "/" or "-" starts a switch (an absolute
// path with a further "/", or one naming an existing file, is a job); "Embedding"
// and "Automation" (any case) start the program without a splash.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

// Whether a primary screen of that size can run the program (at least 800 x 600).
bool ScreenIsLargeEnough(const QSize& size);

class CCorvelApp : public QObject {
    Q_OBJECT
public:
    CCorvelApp();
    ~CCorvelApp() override;
    CCorvelApp(const CCorvelApp&) = delete;
    CCorvelApp& operator=(const CCorvelApp&) = delete;

    // The application's title: the caption of error boxes and the name of the error report.
    const QString& Title() const { return m_title; }
    // Program-wide events: start-up switches, idle ticks, the exit question, scans.
    EventSource& Events() { return m_events; }
    void FireEvent(Event* event) { m_events.FireEvent(event); }
    // Fires ExitingEvent; true when no listener vetoed.
    bool ConfirmExit();

    // What start-up sets before anything else runs: the profile key and the string table.
    // Returns false (after saying why on standard error) when the settings store cannot be used.
    bool InitPlatform();

    // Start-up with the program's arguments (without the program name), on a running Qt
    // application. False ends the program; ExitInstance still has to run.
    bool InitInstance(const QStringList& arguments);
    // The event loop until the main window closes, then ExitInstance; the loop's exit code, or
    // ExitInstance's when the loop gave 0.
    int Run();
    // One idle pass: fires IdleTimeEvent and re-arms the 250 ms idle timer; true when a listener
    // wants another pass.
    bool OnIdle(long count);
    // Shut-down: releases the main frame and the document, ends the database client and saves
    // every subsystem's settings and the recent files.
    int ExitInstance();

    const DocumentPtr& GetDocument() const { return m_document; }
    // Opens a job by path for the recent-file list: offers unsaved changes for saving, closes the
    // open job and opens path (nothing when it is the open job); the document, or null when the
    // job was not opened. Failures are reported.
    DocumentPtr OpenDocumentFile(const QString& path);
    CMainFrame_Item* GetMainFrame() const { return m_mainFrame.get(); }
    CMyRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }

    // How start-up connects to the job database (the connect dialog by default); true when a
    // usable connection was made.
    using DatabaseConnector = std::function<bool(QWidget* parent)>;
    void SetDatabaseConnector(DatabaseConnector connector);
    // Connects to the job database as start-up does, for the commands that need it later (the
    // connector answers at once when the connection is open); true when it was made.
    bool ConnectJobDatabase(QWidget* parent);

    // How a first start asks what the workstation keeps its jobs in (the job types dialog by
    // default): a JobTypes value 0 to 3, or -1 for no answer.
    using JobTypesQuestion = std::function<int(QWidget* parent)>;
    void SetJobTypesQuestion(JobTypesQuestion question);

    // The start-up steps the last InitInstance ran, in order.
    const QStringList& StartupSteps() const { return m_steps; }
    // The scanner recogniser on the Qt application object, made at start-up.
    BarcodeEventFilter* BarcodeFilter() const { return m_barcodeFilter.get(); }
    // The idle timer: one timer, re-armed by every idle pass.
    const QTimer& IdleTimer() const { return m_idleTimer; }
    int IdleRearmCount() const { return m_idleRearms; }
    // Idle passes run whenever the event loop is about to wait (installed by Run).
    void InstallIdleProcessing();
    void RemoveIdleProcessing();

protected:
    // The input pre-filter: the splash closes on a click or key press.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(const char* name) { m_steps << QString::fromLatin1(name); }
    void IdleHook();

    QString m_title;
    EventSource m_events;
    DocumentPtr m_document;
    std::unique_ptr<CMainFrame_Item> m_mainFrame;
    std::unique_ptr<CMyRecentFileList> m_recentFiles;
    std::unique_ptr<BarcodeEventFilter> m_barcodeFilter;
    DatabaseConnector m_connector;
    JobTypesQuestion m_jobTypesQuestion;
    QStringList m_steps;
    QTimer m_idleTimer;
    QTimer m_wakeTimer;
    int m_idleRearms = 0;
    long m_idleCount = 0;
    bool m_inIdle = false;
    bool m_filterInstalled = false;
    bool m_optionsPublished = false;
    QMetaObject::Connection m_idleConnection;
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
