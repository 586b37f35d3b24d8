// The main window: CMainFrame_Item with its nine mode frames, its menus per mode, command routing
// to every mode frame, typing turned into queue keys, the busy state and closing.
#pragma once

#include "document/documentptr.h"
#include "app/windowutils.h"
#include "core/events.h"
#include "document/documentuser.h"
#include "platform/com/types.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

class CChildFrame;
class QAction;
class QKeyEvent;
class QMenu;

// The frame's document, whose events it hears, and its answer to program-wide events.
class CMainFrame_base : public CTheDocumentUser {
public:
    explicit CMainFrame_base(const DocumentPtr& document);
    ~CMainFrame_base() override;

    // Answers ExitingEvent: unsaved changes are offered for saving; a cancel or a failed save
    // vetoes.
    void OnEvent(EventSource* source, Event* event) override;
    virtual bool Create() = 0;
};

class CMainFrame_Base : public QMainWindow, public CMainFrame_base, public CFrameBaseTitle {
    Q_OBJECT
public:
    explicit CMainFrame_Base(const DocumentPtr& document);
    // String 101: the product name and edition.
    void GetBaseTitle(QString& title) const override;
};

class CMainFrame_Item : public CMainFrame_Base {
    Q_OBJECT
public:
    explicit CMainFrame_Item(const DocumentPtr& document);
    ~CMainFrame_Item() override;

    // Applies the saved placement (hidden), builds the status bar and the mode frames, and
    // enters the saved mode, else Images. False when the frame cannot be made.
    bool Create() override;

    // The caption names the job, marked while it is modified or read-only; a mode frame calls it
    // as it is entered, so that the idle check compares with what the caption shows.
    void RefreshCaption();

    // Mode 1 to 9; false (nothing changed) for any other.
    bool SetMode(int mode);
    int GetMode() const { return m_mode; }
    CChildFrame* GetModeFrame(int mode) const;
    CChildFrame* GetCurrentModeFrame() const { return m_current; }

    // Greys the menus and disables the mode frames while busy.
    void SetBusyState(bool busy);
    bool IsBusyState() const { return m_busy; }

    // Offers the command to the frame, then the current mode frame, then the others in mode
    // order; true when one handled it.
    bool OnCmdMsg(UINT id);
    // A menu command as the user gives it: whatever a handler throws is reported in the error
    // box and the program goes on.
    void OnCommand(UINT id);
    // Enables, disables and checks the commands of menu (and its submenus).
    void UpdateCommands(QMenu* menu);
    // Enables, disables and checks one menu command.
    void UpdateCommand(QAction* action);

    // The program folder (with its trailing separator) and the help files (beside the program in a
    // build folder, in the documentation folder of an installed program).
    QString ProgramFolder() const { return m_programFolder; }
    QString ManualPath() const { return m_manualPath; }
    QString QuickStartHelpPath() const { return m_quickStartPath; }

    // The registered message numbers and clipboard formats the views share.
    static UINT DedevidBitmapMessage();
    static UINT DedevidBitmapNoMessage();

    // The placement and mode to save at exit, taken once (when the window goes away).
    void StoreWindowState();

    // Program-wide events: on idle the caption catches up with the job's state.
    void OnEvent(EventSource* source, Event* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddCommand(UINT id, std::function<void()> handler);
    void BuildMenuBar(CChildFrame* frame, int mode);
    // Brings the commands whose shortcut is the pressed key up to date.
    void UpdateShortcutCommands(const QKeyEvent* key);
    void ShowManual();
    // The File commands on the job (filecommands.cpp).
    void AddFileCommands();
    bool UpdateFileCommand(UINT id, QAction* action);
    // New jobs made from other sources, and job files imported into the database
    // (jobimportcommands.cpp).
    void AddJobImportCommands();
    void FileImportJobFile();
    void FileNewFromJobFile();
    // The Set-up commands on the job's settings (setupcommands.cpp).
    void AddSetupCommands();
    bool UpdateSetupCommand(UINT id, QAction* action);
    // The image commands of the job: export, check, purge, lookup and previews (imagecommands.cpp).
    void AddImageCommands();
    bool UpdateImageCommand(UINT id, QAction* action);
    // The Orders menu: downloads from the online ordering service and the orders export
    // (onlinecommands.cpp).
    void AddOnlineCommands();
    bool UpdateOnlineCommand(UINT id, QAction* action);
    // The Queue menu: the queue import from a text file (queuecommands.cpp).
    void AddQueueCommands();
    bool UpdateQueueCommand(UINT id, QAction* action);
    // The Reports menu: the job's printed reports (reportmenucommands.cpp).
    void AddReportCommands();
    bool UpdateReportCommand(UINT id, QAction* action);
    // The Queue or Point 'n Click mode is shown over an open job.
    bool InQueueMode() const;
    // The Item sheets mode is shown over an open job.
    bool InSheetsMode() const;
    // The open job has queue entries to print or upload.
    bool QueueHasPages() const;
    // Runs a File command: what it throws is reported and the caption refreshed.
    void RunFileCommand(const std::function<void()>& command);
    void RememberFolder();
    void AddToRecentFiles(const QString& path);
    bool JobOpen() const;
    bool JobFileOpen() const;
    bool AskToSave();
    // With database jobs preferred, whether New and Open go on with job files (after the notice);
    // with database jobs only, says why they cannot and answers false.
    bool JobFilesInsteadOfDatabase();
    // New and Open: the job-file or the database-job form of the command, as the back end the
    // document prefers and the job database's reach say.
    void RunForBackEnd(void (CMainFrame_Item::*jobFile)(), void (CMainFrame_Item::*databaseJob)());
    // The document, once the open job may be replaced by a database job (saved or let go, and the
    // job database connected); null otherwise.
    DocumentPtr ReadyForDatabaseJob();
    void FileNew();
    void FileNewJobFile();
    void FileNewDatabaseJob();
    void FileOpen();
    void FileOpenJobFile();
    void FileOpenDatabaseJob();
    // Delete: the job is written to a backup job file first and deleted only when that worked.
    void FileDeleteDatabaseJob();
    void FileMerge();
    // One or more job files merged in the dialog's order; a database job imports instead.
    void FileMergeJobFile();
    void FileMergeDatabaseJob();
    void FileExportToJobFile();
    void FileNotes();
    bool DatabaseJobOpen() const;
    // Connects to the job database when it is not connected; false, after saying why, when no
    // database job can be made or opened.
    bool ConnectForDatabaseJobs();
    void FileClose();
    void FileCloseCompact();
    void FileSave();
    void FileSaveAs();
    void OpenRecentFile(int index);
    // Edit > Fields: the job's detail fields dialog.
    void EditFields();
    // Help, Template report: the designs report on the job's library.
    void TemplateReport();
    // The entries of the recent-file list in place of the menu's placeholder.
    void UpdateRecentFiles(QMenu* menu);

    QString m_programFolder;
    QString m_helpFolder;
    QString m_quickStartPath;
    bool m_quickStartPresent = false;
    QString m_manualPath;
    int m_mode = 0;
    bool m_busy = false;
    bool m_stateStored = false;
    QString m_caption;
    CChildFrame* m_frames[9] = {};
    CChildFrame* m_current = nullptr;
    std::map<UINT, std::function<void()>> m_commands;
};

// Whether the document has a back end and that back end is busy.
bool DocumentIsBusy(const DocumentPtr& document);
// Whether the document has a back end with a job open.
bool DocumentIsOpen(const DocumentPtr& document);

// The mode of a mode command id; 0 for any other id.
int ModeOfCommand(UINT id);
// The command id of mode 1 to 9; 0 for any other.
UINT CommandOfMode(int mode);
// The menu and accelerator resource of mode 1 to 9.
UINT MenuOfMode(int mode);
