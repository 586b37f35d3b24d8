// The one way the libraries below the views reach the user: message boxes, the wait cursor, file
// choices, the busy window and the program's dialogs. The program installs the real form at
// start-up; without one every call gives the answer of a user who pressed the default button.
#pragma once

#include "platform/com/types.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
struct CCustomer;
class CWorkspaces;
class CPackages;
struct JobFileProperties;
class ImageSizesSource;
namespace sql {
class ConnectionSettings;
class Server;
}

// (id, description) of the active rows of a lookup table (seasons, workspaces, accounts).
using LookupList = QList<QPair<qint32, QString>>;

// The lookup lists the job collection dialog offers, in this order.
struct JobCollectionLookups {
    LookupList seasons;
    LookupList workspaces;
    LookupList accounts;
};

// What a find dialog of the job database looks for.
enum class DatabaseFindKind { Family, Folder, Subject, Image };

// What the job selection dialog of the job database is asked, and what it answers on OK.
struct DatabaseJobChoice {
    enum Mode { NewJob = 0, OpenJob = 1, Properties = 2 };
    Mode mode = OpenJob;
    QString caption;
    QString jobName;
    // The offer is fixed: its box stays empty and disabled.
    bool offerFixed = false;
    // The action behind the dialog's Setup button, and the text beside it; none hides both.
    std::function<void(QWidget*)> setup;
    QString setupLabel;
    // In: the initial values; out: the choice (0 for "[none]" or "*").
    quint32 jobId = 0;
    QString jobKey;
    qint32 season = 0;
    qint32 workspace = 0;
    qint32 account = 0;
    qint32 offer = 0;
    qint32 subSample = 0;
    bool auxiliary = false;
    QString auxiliaryName;
    QString auxiliaryPath;
    // Out: the auxiliary file the dialog found already there and the user agreed to overwrite.
    QString agreedReplacement;
};

enum class FileChoiceMode { Open, OpenMany, Save, Folder };

enum FileChoiceFlag : unsigned {
    // A save choice of an existing file is not questioned.
    FileChoiceNoOverwriteQuestion = 1,
    FileChoiceReadOnly = 2,
    // The toolkit's own dialog, never the desktop's.
    FileChoiceOwnDialog = 4,
    // Filters show only their names: "Name (*.a;*.b) (*.a *.b)" shows as "Name (*.a;*.b)".
    FileChoiceFilterNamesOnly = 8,
};

// What a file or folder choice offers.
struct FileChoice {
    FileChoiceMode mode = FileChoiceMode::Open;
    QString title;
    // Filters in the form "Name (*.a *.b)".
    QStringList nameFilters;
    // The folder it starts in (empty: the toolkit's choice) and the file it proposes.
    QString folder;
    QString selectedFile;
    QString defaultSuffix;
    unsigned flags = 0;
};

// The window of one busy scope (the outermost): a label, a bar and a Cancel button.
class ProgressWindow {
public:
    virtual ~ProgressWindow();
    virtual void SetLabel(const QString& text) = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual int Minimum() const = 0;
    virtual int Maximum() const = 0;
    virtual int Value() const = 0;
    virtual bool WasCancelled() const = 0;
};

// The main window kept disabled while it lives; enabled again at the end unless it was disabled
// already when the lock was taken.
class WindowLock {
public:
    virtual ~WindowLock();
    // Enables the window again now (once).
    virtual void Release() = 0;
    virtual void Repaint() = 0;
};

// The job file import's question: whether the file belongs to a job of the database, whether
// the merge into the open job is offered, whether the file has an offer to import.
struct JobFileImportQuestion {
    bool associated = false;
    bool mergeEnabled = false;
    bool hasOffer = false;
};

class UserInterface {
public:
    virtual ~UserInterface();

    // The box's answer (IDOK, IDYES, ...); the caption is final. By default the text goes to
    // standard error and the default button answers.
    virtual int MessageBox(const QString& caption, const QString& text, UINT flags);

    // Wait cursor scopes nest; Restore shows it again after something changed it.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual void RestoreWaitCursor() {}

    // The chosen paths (one, or several for OpenMany); empty when the user cancelled.
    virtual QStringList ChooseFiles(const FileChoice& choice, QWidget* owner);

    // The main window disabled for the lock's life; null when there is none.
    virtual std::unique_ptr<WindowLock> DisableMainWindow();
    // The busy scopes' window over the main window, shown after delayMs; null without a GUI.
    virtual std::unique_ptr<ProgressWindow> OpenProgressWindow(int delayMs);

    // The internal error report; its result (IDCANCEL, the Close button). By default the report
    // goes to standard error.
    virtual int ShowBugReport(const QString& caption, const QString& message, const QString& details);

    // The job database connection settings for editing; true on OK with the settings changed.
    virtual bool EditConnectionSettings(sql::ConnectionSettings& settings, QWidget* parent);
    // A customer's fields for editing; true on OK with the customer changed.
    virtual bool EditCustomer(CCustomer& customer, QWidget* parent);
    // The workspace of a new job file: code comes in as the proposal and goes out as the choice;
    // true on OK.
    virtual bool ChooseWorkspace(const CWorkspaces& workspaces, QString& code, QWidget* parent);
    // The job file's properties sheet; true on OK with the properties changed.
    virtual bool EditJobProperties(JobFileProperties& properties, QWidget* parent);
    // A job's packages for editing; true on OK with the packages changed.
    virtual bool EditPackages(CPackages& packages, QWidget* parent);
    // The job collection dialog for the job over the connection; it writes to the database itself.
    // By default nothing is shown.
    virtual void EditJobCollection(const std::shared_ptr<sql::Server>& server, qint32 jobId,
                                   const JobCollectionLookups& lookups, QWidget* parent);
    // The id of the object the user chose in the find dialog of the kind; 0 when cancelled (the
    // default).
    virtual qint32 FindInDatabase(DatabaseFindKind kind, const std::shared_ptr<sql::Server>& server, QWidget* parent);
    // The job selection dialog over the connection; true on OK with choice holding the outcome.
    // By default nothing is shown and the answer is Cancel.
    virtual bool SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>& server, QWidget* parent);
    // The size of previews (kilobytes, 0 for the thumbnail) of the image type among the sizes the
    // database job's back end stores, starting on the option in use; chosen is set on OK. True on OK; by
    // default nothing is shown and the answer is Cancel.
    virtual bool ChoosePreviewSize(const ImageSizesSource& document, int imageType, int& chosen, QWidget* parent);
    // The main window's caption; false when there is no main window (the default).
    virtual bool SetMainWindowCaption(const QString& caption);
    // What to do with an imported job file: the id of the chosen answer (900 to 904) with the
    // import settings stored, or IDCANCEL. By default nothing is shown and the answer is Cancel.
    virtual int ChooseJobFileImport(const JobFileImportQuestion& question, QWidget* parent);
};

// The installed form, else the default one.
UserInterface& GetUserInterface();
// Installs a form (null restores the default); returns the previous one. The caller keeps
// ownership and keeps it alive while installed.
UserInterface* SetUserInterface(UserInterface* ui);

// Installs a form for a scope and restores the previous one after it.
class ScopedUserInterface {
public:
    explicit ScopedUserInterface(UserInterface* ui);
    ~ScopedUserInterface();
    ScopedUserInterface(const ScopedUserInterface&) = delete;
    ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

private:
    UserInterface* m_previous;
};

// The answer of a box closed with its default button.
int DefaultMessageBoxAnswer(UINT flags);
