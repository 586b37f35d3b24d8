// The dialogs the lower libraries ask for through the user interface, driven through their
// widgets: the database connect dialog, the customer dialog, the bug report, the folder choice.
#include "core/errorreport.h"
#include "core/shellhelpers.h"
#include "model/customers.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "sql/connectionsettings.h"
#include "tests/support/filedialogs.h"
#include "views/common/bugdialog.h"
#include "views/setup/customerdlg.h"
#include "views/common/programinterface.h"
#include "views/jobs/sqlconnectdlg.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using sql::ConnectionSettings;

namespace {

// Has a host, password and database, so a connect dialog opened on it can be accepted unchanged.
// The password holds a non-ASCII letter. Each call builds an equal value, which lets a test
// compare against a fresh Sample().
ConnectionSettings Sample()
{
    ConnectionSettings s;
    s.host = QStringLiteral("db.lab:3307");
    s.userName = QStringLiteral("lab");
    s.password = QStringLiteral("S3cret-p\u00e4ss");
    s.databaseName = QStringLiteral("jobs");
    s.rememberPassword = true;
    s.cloudAgentHost = QStringLiteral("agent.lab");
    return s;
}

// Gives each listed field its own text, so a lost or swapped field shows up when two customers are
// compared.
CCustomer Full()
{
    CCustomer c;
    // The order must follow the field numbers of CCustomer, because the loop below copies by
    // index. More texts than FieldCount would not compile.
    const char* values[CCustomer::FieldCount] = {"1", "K", "Subject#9", "Last", "First", "pw", "Street", "Town",
                                                 "ST", "12345", "Land", "LD", "a@b.c", "555-1/555-2", "note"};
    for (int i = 0; i < CCustomer::FieldCount; ++i)
        c[i] = QString::fromLatin1(values[i]);
    return c;
}

// Looks a widget up by object name and type together. A miss is recorded as a failure and returns
// null, and callers use the result at once, so the names and types here must match those in the
// dialog.
template <typename T>
T* Child(QWidget& w, const char* name)
{
    T* child = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// Opens the dialog twice on the same settings, first cancelled and then accepted, and finally
// sends the result through the registry into a third.
TEST(CSqlConnectDlg, ShowsEditsAndWritesBackTheSettings)
{
    ConnectionSettings settings = Sample();
    // Starting with no password is what makes OK disabled at first; the cleared tick makes the
    // later change visible.
    settings.password.clear();
    settings.rememberPassword = false;
    const ConnectionSettings before = settings;
    {
        CSqlConnectDlg dialog(settings);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MySQL Connect"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "host")->text(), settings.host);
        EXPECT_EQ(Child<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
        QPushButton* ok = Child<QPushButton>(dialog, "ok");
        EXPECT_FALSE(ok->isEnabled()) << "no password";
        Child<QLineEdit>(dialog, "password")->setText(QStringLiteral("typed"));
        EXPECT_TRUE(ok->isEnabled());
        // OK depends on the database name as well as the password: emptying either disables it,
        // even with the other filled in.
        Child<QLineEdit>(dialog, "database")->clear();
        EXPECT_FALSE(ok->isEnabled());
        Child<QLineEdit>(dialog, "database")->setText(QStringLiteral("other"));
        Child<QLineEdit>(dialog, "cloudAgentHost")->setText(QStringLiteral("agent2"));
        Child<QCheckBox>(dialog, "rememberPassword")->setChecked(true);
        Child<QPushButton>(dialog, "cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The edits live in the widgets until OK, so a cancelled dialog must leave every setting equal
    // to the copy taken before.
    EXPECT_EQ(settings, before);
    {
        CSqlConnectDlg dialog(settings);
        Child<QLineEdit>(dialog, "password")->setText(QStringLiteral("typed"));
        Child<QLineEdit>(dialog, "database")->setText(QStringLiteral("other"));
        Child<QCheckBox>(dialog, "rememberPassword")->setChecked(true);
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Built from the old settings plus the three edits, so the comparison also fails if OK alters
    // a setting nobody touched.
    ConnectionSettings expected = before;
    expected.password = QStringLiteral("typed");
    expected.databaseName = QStringLiteral("other");
    expected.rememberPassword = true;
    EXPECT_EQ(settings, expected);
    // Through the registry and back into a new dialog.
    ASSERT_TRUE(settings.Save());
    // The tick for remembering the password was set before saving, and the typed password is
    // expected to come back.
    ConnectionSettings reloaded = ConnectionSettings::Load();
    CSqlConnectDlg again(reloaded);
    EXPECT_EQ(Child<QLineEdit>(again, "password")->text(), QStringLiteral("typed"));
    EXPECT_TRUE(Child<QCheckBox>(again, "rememberPassword")->isChecked());
    // Enabled from the start this time, because the loaded settings already fill the password and
    // the database.
    EXPECT_TRUE(Child<QPushButton>(again, "ok")->isEnabled());
}

// The agent's user name and password follow the same rule as the main sign-in: only OK writes them
// back. The echo mode hides the password on screen, while text() still returns it.
TEST(CSqlConnectDlg, EditsTheCloudAgentSignInWithThePasswordHidden)
{
    ConnectionSettings settings = Sample();
    settings.cloudAgentUserName = QStringLiteral("lab-agent");
    settings.cloudAgentPassword = QStringLiteral("Agent-Secret-1");
    const ConnectionSettings before = settings;
    {
        CSqlConnectDlg dialog(settings);
        EXPECT_EQ(Child<QLineEdit>(dialog, "cloudAgentUserName")->text(), QStringLiteral("lab-agent"));
        QLineEdit* password = Child<QLineEdit>(dialog, "cloudAgentPassword");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password) << "never shown in clear";
        EXPECT_EQ(password->text(), QStringLiteral("Agent-Secret-1"));
        Child<QLineEdit>(dialog, "cloudAgentUserName")->setText(QStringLiteral("other"));
        password->setText(QStringLiteral("changed"));
        Child<QPushButton>(dialog, "cancel")->click();
    }
    EXPECT_EQ(settings, before) << "Cancel keeps the sign-in";
    {
        CSqlConnectDlg dialog(settings);
        Child<QLineEdit>(dialog, "cloudAgentUserName")->setText(QStringLiteral("other"));
        Child<QLineEdit>(dialog, "cloudAgentPassword")->setText(QStringLiteral("changed"));
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings.cloudAgentUserName, QStringLiteral("other"));
    EXPECT_EQ(settings.cloudAgentPassword, QStringLiteral("changed"));
    EXPECT_NE(settings, before);
    QString printed;
    // The temporary QDebug writes into the string and is gone at the end of the statement, so its
    // text is complete when the next line searches it.
    QDebug(&printed) << settings;
    EXPECT_FALSE(printed.contains(QStringLiteral("changed"))) << "the password is never printed";
}

// The host field takes a cluster's list of servers: it says so, shows the whole list from its
// start and writes it back as typed; a single server is stored as before.
TEST(CSqlConnectDlg, TakesAListOfServersShowsItWholeAndStoresItAsItsText)
{
    // The lists differ in spacing on purpose, one with a space after each comma and one without,
    // because the text must come back exactly as typed.
    const struct {
        const char* name;
        QString host;
    } cases[] = {
        {"three servers of a cluster", QStringLiteral("db-node-1.lab:3306, db-node-2.lab:3306, db-node-3.lab:3306")},
        {"two servers without ports", QStringLiteral("10.0.0.11,10.0.0.12")},
        {"one server", QStringLiteral("db.lab:3307")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same host, so a dialog that failed to write back would be
        // noticed.
        ConnectionSettings settings = Sample();
        {
            CSqlConnectDlg dialog(settings);
            QLineEdit* host = Child<QLineEdit>(dialog, "host");
            EXPECT_TRUE(host->toolTip().contains(QStringLiteral("separated by commas"))) << host->toolTip().toStdString();
            QLabel* hint = Child<QLabel>(dialog, "hostHint");
            EXPECT_EQ(hint->text(), QStringLiteral("Several servers of one cluster: separate them with commas, e.g. db1:3306, db2:3306"));
            host->setText(c.host);
            Child<QPushButton>(dialog, "ok")->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(settings.host, c.host);
        ASSERT_TRUE(settings.Save());
        // Reads the raw stored value instead of using Load(), so a change made on saving and
        // undone on loading could not hide.
        EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("SQL\\Host")), c.host) << "stored as typed";
        ConnectionSettings reloaded = ConnectionSettings::Load();
        CSqlConnectDlg again(reloaded);
        // Widths and visibility mean something only once the window is shown and its layout has
        // run, hence show() and one pass of the event loop.
        again.show();
        QApplication::processEvents();
        QLineEdit* host = Child<QLineEdit>(again, "host");
        EXPECT_EQ(host->text(), c.host);
        // Shown whole: the field is wider than the list's text, and starts at its first server.
        EXPECT_EQ(host->cursorPosition(), 0);
        // The advance covers the text alone; the 8 extra pixels ask for some room around it inside
        // the field.
        EXPECT_GT(host->width(), host->fontMetrics().horizontalAdvance(c.host) + 8) << host->width();
        // isVisible() is true only when the windows around the label are shown too, so this also
        // relies on show() above.
        EXPECT_TRUE(Child<QLabel>(again, "hostHint")->isVisible());
    }
}

// A list of servers is the host text with commas: the dialog shows it and OK keeps it whole, as
// it does a list typed in; through the settings store it comes back into a new dialog unchanged.
TEST(CSqlConnectDlg, KeepsAServerListAsItsHostText)
{
    // Mixed spacing again: a space after the first comma and none after the second. Splitting the
    // list into three must not rewrite the text.
    const QString given = QStringLiteral("db1.lab:3306, db2.lab:3306,10.0.0.3:3307");
    const QString typed = QStringLiteral("db2.lab:3306,db3.lab");
    ConnectionSettings settings = Sample();
    settings.host = given;
    {
        CSqlConnectDlg dialog(settings);
        EXPECT_EQ(Child<QLineEdit>(dialog, "host")->text(), given);
        // OK is pressed with nothing edited, so any tidying of the list on its way through the
        // field would show as a difference.
        Child<QPushButton>(dialog, "ok")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings.host, given);
    EXPECT_EQ(sql::SplitHostList(settings.host).size(), 3u);
    {
        CSqlConnectDlg dialog(settings);
        Child<QLineEdit>(dialog, "host")->setText(typed);
        Child<QPushButton>(dialog, "ok")->click();
    }
    EXPECT_EQ(settings.host, typed);
    ASSERT_TRUE(settings.Save());
    ConnectionSettings reloaded = ConnectionSettings::Load();
    CSqlConnectDlg again(reloaded);
    EXPECT_EQ(Child<QLineEdit>(again, "host")->text(), typed);
    EXPECT_TRUE(Child<QPushButton>(again, "ok")->isEnabled());
}

// First cancels after an edit, then clears all the edits and accepts. The dialog is given a const
// customer, so its outcome is read from Customer() and the original stays as the yardstick for
// both parts.
TEST(CustomerDlg, OkTakesTheNineEditsCancelNothing)
{
    const CCustomer original = Full();
    {
        CCustomerDlg dlg(original);
        EXPECT_EQ(dlg.windowTitle(), "Customer");
        auto* last = dlg.findChild<QLineEdit*>("Lastname");
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->text(), "Last");
        EXPECT_EQ(last->property("controlId").toInt(), 4300);
        last->setText("Changed");
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // The typed name is still in the widget at this point, but a cancelled dialog reports the
        // customer it was given.
        EXPECT_EQ(dlg.Customer(), original);
    }
    {
        CCustomerDlg dlg(original);
        const QList<QLineEdit*> edits = dlg.findChildren<QLineEdit*>();
        // The count guards the loop below: a tenth edit would be cleared as well, without a
        // matching field in the expected customer.
        EXPECT_EQ(edits.size(), 9);
        for (QLineEdit* e : edits)
            e->clear();
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        CCustomer expected = original;
        // Clears the nine fields that have an edit. Those without one, such as the password and
        // the country code, must pass through the dialog unchanged.
        for (int f : {CCustomer::FieldLastname, CCustomer::FieldFirstname, CCustomer::FieldEmail, CCustomer::FieldPhone,
                      CCustomer::FieldAddress, CCustomer::FieldCity, CCustomer::FieldState, CCustomer::FieldPostal,
                      CCustomer::FieldCountry})
            expected[f].clear();
        EXPECT_EQ(dlg.Customer(), expected);
        EXPECT_EQ(dlg.Customer().Password, "pw");
        EXPECT_EQ(dlg.Customer().CountryCode, "LD");
    }
}

// The folder dialog is answered through its widgets once it is shown.
void AnswerFolderDialog(const QString& folder)
{
    // The zero timer is queued before the modal dialog opens and fires inside that dialog's own
    // event loop, so this must be called ahead of the call that blocks. It answers one dialog
    // only. The folder is captured by value because this function has returned by then.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (folder.isEmpty()) {
            dialog->reject();
        } else {
            dialog->setDirectory(folder);
            testenv::ChooseFile(*dialog, folder);
            // QFileDialog declares accept() protected while it is public in QDialog. The cast
            // makes the call allowed, and being virtual it still runs the file dialog's own
            // version.
            static_cast<QDialog*>(dialog)->accept();
        }
    });
}

// Compares the two ways to ask for a folder. PickFolder tells a choice from a cancel by its return
// value, BrowseForFolder returns the folder itself.
TEST(FolderDialogs, ChosenAndCancelled)
{
    ProgramUserInterface ui;
    // Declared after ui, so it is destroyed first and ui outlives it.
    ScopedUserInterface installed(&ui);
    const QString start = testenv::NewFolder(QStringLiteral("browse-start"));
    const QString target = testenv::NewFolder(QStringLiteral("browse-target"));

    AnswerFolderDialog(target);
    QString folder;
    EXPECT_TRUE(PickFolder(nullptr, &folder, start, QStringLiteral("Choose")));
    EXPECT_EQ(folder, target);

    AnswerFolderDialog(QString());
    // A marker text shows that a cancelled PickFolder leaves the caller's string alone instead of
    // emptying it.
    folder = QStringLiteral("kept");
    EXPECT_FALSE(PickFolder(nullptr, &folder, start, QStringLiteral("Choose")));
    EXPECT_EQ(folder, QStringLiteral("kept"));

    AnswerFolderDialog(QString());
    // Cancelling hands back the start folder, so a caller cannot tell it from choosing that same
    // folder.
    EXPECT_EQ(BrowseForFolder(nullptr, start, QStringLiteral("Choose")), start);
    AnswerFolderDialog(target);
    EXPECT_EQ(BrowseForFolder(nullptr, start, QStringLiteral("Choose")), target);
}

// Captures what the bug dialog showed, driving it through its widgets.
struct ShownBugDialog {
    QString caption;
    QString message;
    QString details;
    bool detailsReadOnly = false;
};

// While it lives, bug dialogs go to its hook, which records them and closes them at once, so a
// report never blocks a test.
class BugDialogCatcher {
public:
    BugDialogCatcher()
    {
        // The handler captures this, so the catcher must stay where it was built for as long as
        // the hook is installed. The hook it replaces is kept for the destructor.
        m_previous = SetBugDialogHook([this](CBugDialog& dialog) {
            ShownBugDialog shown;
            shown.caption = dialog.windowTitle();
            shown.message = dialog.messageLabel()->text();
            shown.details = dialog.detailsEdit()->toPlainText();
            shown.detailsReadOnly = dialog.detailsEdit()->isReadOnly();
            // Stores copies of the texts, as the dialog need not outlive the hook while the test
            // reads the record later.
            dialogs.push_back(shown);
            // The dialog is shown and then closed by a click on its own button, without a modal
            // loop, and the result of that click is returned to the reporting code.
            dialog.show();
            dialog.closeButton()->click();
            return dialog.result();
        });
    }
    // Puts the earlier hook back, so catchers can be nested as long as they end in reverse order.
    ~BugDialogCatcher() { SetBugDialogHook(std::move(m_previous)); }
    std::vector<ShownBugDialog> dialogs;

private:
    BugDialogHook m_previous;
};

// Goes the whole way from ReportInternalError through the installed interface to the dialog.
// IDCANCEL is the answer because the catcher leaves by the close button.
TEST(BugDialog, ShowsTheReportReadOnlyAndClosesWithCancel)
{
    ProgramUserInterface ui;
    ScopedUserInterface installed(&ui);
    BugDialogCatcher catcher;
    EXPECT_EQ(ReportInternalError(QStringLiteral("Caption"), QStringLiteral("Message"), QStringLiteral("Details"),
                                  QStringLiteral("Report.txt")),
              IDCANCEL);
    // Exactly one dialog is expected, and the test must stop otherwise, since the lines below
    // index the first record.
    ASSERT_EQ(catcher.dialogs.size(), 1u);
    EXPECT_EQ(catcher.dialogs[0].caption, QStringLiteral("Caption"));
    EXPECT_EQ(catcher.dialogs[0].message, QStringLiteral("Message"));
    EXPECT_EQ(catcher.dialogs[0].details, QStringLiteral("Details"));
    EXPECT_TRUE(catcher.dialogs[0].detailsReadOnly);
}

// Calls are made through GetUserInterface() rather than on ui, so the test also proves that the
// installed object is the one reached.
TEST(ProgramInterface, CustomerAndConnectionGoThroughTheirDialogs)
{
    ProgramUserInterface ui;
    ScopedUserInterface installed(&ui);
    CCustomer customer = Full();
    // Queued before EditCustomer blocks; it runs in the dialog's event loop and checks by the cast
    // that the right kind of dialog is open.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("Lastname")->setText(QStringLiteral("Changed"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // An accepted edit returns true and changes the caller's customer in place.
    ASSERT_TRUE(GetUserInterface().EditCustomer(customer, nullptr));
    EXPECT_EQ(customer[CCustomer::FieldLastname], QStringLiteral("Changed"));

    ConnectionSettings settings = Sample();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CSqlConnectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_FALSE(GetUserInterface().EditConnectionSettings(settings, nullptr));
    // Rejecting returns false and leaves the settings equal to a fresh sample.
    EXPECT_EQ(settings, Sample());
}

} // namespace
