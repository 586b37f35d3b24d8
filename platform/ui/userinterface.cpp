// The installed user interface and the answers given without one.
#include "platform/ui/userinterface.h"

#include "platform/ui/messagebox.h"

#include <atomic>
#include <cstdio>

namespace {
// Holds the pointer to the installed user interface and falls back to a built-in one whose methods
// answer without showing a window. GetUserInterface makes that choice at the time of the call, so
// a reference obtained earlier does not follow a later installation. Message boxes and bug reports
// go to standard error here, while the dialogs report a cancelled choice.
std::atomic<UserInterface*> g_installed{nullptr};

UserInterface& DefaultInterface()
{
    static UserInterface ui;
    return ui;
}

// The answers of the buttons of each button set, in their order on the box.
int ButtonAnswer(UINT flags, std::size_t index)
{
    static const int ok[] = {IDOK};
    static const int okCancel[] = {IDOK, IDCANCEL};
    static const int abortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
    static const int yesNoCancel[] = {IDYES, IDNO, IDCANCEL};
    static const int yesNo[] = {IDYES, IDNO};
    static const int retryCancel[] = {IDRETRY, IDCANCEL};
    // An unlisted button set is treated as a lone OK button.
    const int* answers = ok;
    std::size_t count = 1;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        answers = okCancel, count = 2;
        break;
    case MB_ABORTRETRYIGNORE:
        answers = abortRetryIgnore, count = 3;
        break;
    case MB_YESNOCANCEL:
        answers = yesNoCancel, count = 3;
        break;
    case MB_YESNO:
        answers = yesNo, count = 2;
        break;
    case MB_RETRYCANCEL:
        answers = retryCancel, count = 2;
        break;
    default:
        break;
    }
    // A default button beyond the set falls back to the first: MB_YESNO with MB_DEFBUTTON3 has
    // index 2 but count 2, so the answer is IDYES.
    return answers[index < count ? index : 0];
}
} // namespace

ProgressWindow::~ProgressWindow() = default;
WindowLock::~WindowLock() = default;
UserInterface::~UserInterface() = default;

// The shift turns the default-button bits into a zero-based index: MB_YESNOCANCEL with
// MB_DEFBUTTON2 is 0x103, which gives index 1 and so IDNO.
int DefaultMessageBoxAnswer(UINT flags) { return ButtonAnswer(flags, (flags & MB_DEFMASK) >> 8); }

int UserInterface::MessageBox(const QString& caption, const QString& text, UINT flags)
{
    // The converted byte arrays are temporaries that live until the end of the full expression, so
    // their pointers stay valid throughout the call.
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    return DefaultMessageBoxAnswer(flags);
}

QStringList UserInterface::ChooseFiles(const FileChoice&, QWidget*) { return {}; }

// Null is an ordinary result here and for the progress window, so callers must test the pointer
// before using it.
std::unique_ptr<WindowLock> UserInterface::DisableMainWindow() { return nullptr; }

std::unique_ptr<ProgressWindow> UserInterface::OpenProgressWindow(int) { return nullptr; }

int UserInterface::ShowBugReport(const QString& caption, const QString& message, const QString& details)
{
    std::fprintf(stderr, "%s\n%s\n%s\n", caption.toLocal8Bit().constData(), message.toLocal8Bit().constData(),
                 details.toLocal8Bit().constData());
    return IDCANCEL;
}

// False stands for Cancel in this and the other editing dialogs below, and the object passed in is
// left untouched.
bool UserInterface::EditConnectionSettings(sql::ConnectionSettings&, QWidget*) { return false; }

bool UserInterface::EditCustomer(CCustomer&, QWidget*) { return false; }

bool UserInterface::ChooseWorkspace(const CWorkspaces&, QString&, QWidget*) { return false; }

bool UserInterface::EditJobProperties(JobFileProperties&, QWidget*) { return false; }
int UserInterface::ChooseJobFileImport(const JobFileImportQuestion&, QWidget*) { return IDCANCEL; }

bool UserInterface::EditPackages(CPackages&, QWidget*) { return false; }

void UserInterface::EditJobCollection(const std::shared_ptr<sql::Server>&, qint32, const JobCollectionLookups&, QWidget*) {}

qint32 UserInterface::FindInDatabase(DatabaseFindKind, const std::shared_ptr<sql::Server>&, QWidget*) { return 0; }

bool UserInterface::SelectDatabaseJob(DatabaseJobChoice&, const std::shared_ptr<sql::Server>&, QWidget*) { return false; }
bool UserInterface::SetMainWindowCaption(const QString&) { return false; }

bool UserInterface::ChoosePreviewSize(const ImageSizesSource&, int, int&, QWidget*) { return false; }

UserInterface& GetUserInterface()
{
    // One load serves both the test and the use, so a change made in between by another thread
    // cannot turn the tested pointer into null.
    UserInterface* ui = g_installed.load();
    return ui ? *ui : DefaultInterface();
}

// The exchange installs the new form and fetches the old one in a single atomic step.
UserInterface* SetUserInterface(UserInterface* ui) { return g_installed.exchange(ui); }

ScopedUserInterface::ScopedUserInterface(UserInterface* ui) : m_previous(SetUserInterface(ui)) {}

// Scopes must end in reverse order of creation, and the previous form must still be alive, since
// its pointer is installed again here.
ScopedUserInterface::~ScopedUserInterface() { SetUserInterface(m_previous); }
