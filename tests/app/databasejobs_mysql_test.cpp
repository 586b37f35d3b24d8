// File New and Open of database jobs against the private test server, with the job dialog driven
// through its widgets.
#include "tests/app/appfixture.h"
#include "tests/app/jobdialoganswer.h"
#include "tests/app/programjobtest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/filedialogs.h"

#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/databasejobs.h"
#include "app/jobopening.h"
#include "app/notesdlg.h"
#include "app/optionsdlg.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "document/createdocument.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "sql/databasesetup.h"
#include "platform/ui/userinterface.h"
#include "views/controls/picklist.h"
#include "views/common/programinterface.h"
#include "views/jobs/sqlconnectdlg.h"
#include "views/jobs/sqljobselectdlg.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using apptest::JobDialogAnswer;

// The job selection dialog is the program's own.
class DatabaseJobCommands : public ProgramJobTest<testenv::DatabaseJobTest> {};

TEST_F(DatabaseJobCommands, NewAndOpenMakeAndOpenDatabaseJobs)
{
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
    EXPECT_FALSE(Document()->IsOpen()) << "start-up opens no database job by itself";

    CMainFrame_Item* frame = theApp.GetMainFrame();
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) {
            EXPECT_FALSE(dialog->Ok()->isEnabled()) << "no name, no job";
            dialog->NameBox()->setText(QStringLiteral("Lincoln High"));
        });
        frame->OnCommand(ID_FILE_NEW);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Lincoln High"));
    const QString first = Document()->GetPathName();
    EXPECT_TRUE(first.startsWith(QStringLiteral("SQL:Lincoln High:")));
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Jobs")->GetSingleValue().ToInt(), 1);

    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Adams Elementary")); });
        frame->OnCommand(ID_FILE_NEW);
    }
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Adams Elementary"));

    // Open lists the jobs by name; the choice opens in place of the open job.
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) {
            ASSERT_EQ(dialog->List()->GetCount(), 2);
            EXPECT_EQ(dialog->List()->GetItemText(1), QStringLiteral("Lincoln High"));
            dialog->List()->SetCurSel(1);
        });
        frame->OnCommand(ID_FILE_OPEN);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetPathName(), first);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();

    // File Notes edits the job's notes in the notes dialog.
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget())) {
                dialog->Editor()->setPlainText(QStringLiteral("Retakes on Friday"));
                dialog->accept();
            }
        });
        timer.start();
        frame->OnCommand(ID_FILE_NOTES);
    }
    EXPECT_EQ(Document()->GetJobNotes(), QStringLiteral("Retakes on Friday"));

    // File Delete asks first; No keeps the job, and so do Cancel in the backup dialog and a
    // backup that cannot be written; Yes with a written backup deletes it.
    const int jobs = m_db->Query("SELECT COUNT(*) FROM Jobs")->GetSingleValue().ToInt();
    const QString jobKey = Document()->GetJobKey();
    m_answer = IDNO;
    frame->OnCommand(ID_FILE_DELETE);
    EXPECT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.first().startsWith(QStringLiteral("Are you sure you wish to delete this job?")));
    EXPECT_TRUE(Document()->IsOpen());
    m_answer = IDYES;
    QTemporaryDir backups;
    ASSERT_TRUE(backups.isValid());
    struct BackupCase {
        const char* name;
        QString path;
        bool deleted;
    } cases[] = {
        {"Cancel in the backup dialog", QString(), false},
        {"a backup that cannot be written", backups.filePath(QStringLiteral("no such folder/backup.qwf")), false},
        {"a written backup", backups.filePath(QStringLiteral("backup.qwf")), true},
    };
    for (const BackupCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList titles;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            titles << dialog->windowTitle();
            if (c.path.isEmpty()) {
                dialog->reject();
                return;
            }
            testenv::ChooseFile(*dialog, c.path);
            // Done, not accept: Qt's own check of the typed folder would put up a box of its own
            // for the missing one, and only while its file model has not read the folder yet.
            static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        });
        timer.start();
        frame->OnCommand(ID_FILE_DELETE);
        timer.stop();
        EXPECT_EQ(titles, QStringList{QStringLiteral("QWF backup file")});
        EXPECT_EQ(Document()->IsOpen(), !c.deleted);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Jobs")->GetSingleValue().ToInt(), c.deleted ? jobs - 1 : jobs);
        EXPECT_EQ(QFile::exists(c.path), c.deleted);
    }
    // The backup holds the job: it opens as a job file with the database job's key.
    {
        CTheDocument backup(BackEndJobFile);
        ASSERT_TRUE(backup.OpenDocument(backups.filePath(QStringLiteral("backup.qwf")), OpenReadOnly));
        EXPECT_EQ(backup.GetJobKey(), jobKey);
    }

    // A database path whose key no job has is reported and opens nothing.
    m_boxes.clear();
    m_answer = IDOK;
    EXPECT_FALSE(ReplaceOpenJob(theApp.GetDocument(), QStringLiteral("SQL:Gone:ZZZZZZZZ")));
    EXPECT_EQ(m_boxes, QStringList{DatabaseJobNotFoundText(QStringLiteral("SQL:Gone:ZZZZZZZZ"))});
}

TEST_F(DatabaseJobCommands, FilePropertiesRenamesTheOpenDatabaseJob)
{
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    CMainFrame_Item* frame = theApp.GetMainFrame();
    auto enabled = [frame] {
        for (QAction* popup : frame->menuBar()->actions())
            frame->UpdateCommands(popup->menu());
        QAction* action = FindMenuCommand(frame->menuBar(), ID_FILE_PROPERTIES);
        return action && action->isEnabled();
    };
    EXPECT_FALSE(enabled()) << "no job open";
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln")); });
        frame->OnCommand(ID_FILE_NEW);
    }
    ASSERT_TRUE(Document()->IsOpen());
    ASSERT_TRUE(enabled());
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("File Properties"));
            EXPECT_EQ(dialog->NameBox()->text(), QStringLiteral("Lincoln"));
            dialog->NameBox()->setText(QStringLiteral("Lincoln High"));
        });
        frame->OnCommand(ID_FILE_PROPERTIES);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(m_db->Query("SELECT Name FROM Jobs")->GetSingleValue().ToQString(), QStringLiteral("Lincoln High"));
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Lincoln High"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Lincoln High"));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
}


// The connect dialog's part: every request is answered with the given settings.
class AnsweringUi : public UserInterface {
public:
    explicit AnsweringUi(const sql::ConnectionSettings& settings) : m_settings(settings) {}
    bool EditConnectionSettings(sql::ConnectionSettings& settings, QWidget*) override
    {
        ++asked;
        settings = m_settings;
        return true;
    }
    int asked = 0;

private:
    sql::ConnectionSettings m_settings;
};

// The main frame's File menu command, its state brought up to date as opening the menu does.
QAction* FileMenuCommand(UINT id)
{
    CMainFrame_Item* frame = theApp.GetMainFrame();
    QMenu* file = frame->menuBar()->actions().first()->menu();
    frame->UpdateCommands(file);
    return FindMenuCommand(file, id);
}

// Options > Job/file types > "Create or upgrade the job database...", the connect dialog answered
// with the settings: the message boxes it showed, and how often the dialog was asked.
// chosenJobTypes, when not -1, is ticked on the page first (not yet confirmed with OK).
void SetUpJobDatabaseThroughOptions(const sql::ConnectionSettings& settings, QStringList& boxes, int& asked,
                                    int chosenJobTypes = -1)
{
    AnsweringUi ui(settings);
    ScopedUserInterface installed(&ui);
    COptions options;
    COptionsDlg sheet(options, 6);
    auto* page = dynamic_cast<COptionsDocumentTypesPpg*>(sheet.Page(6));
    ASSERT_TRUE(page);
    if (chosenJobTypes >= 0)
        page->Type(chosenJobTypes)->setChecked(true);
    boxes.clear();
    page->SetUpDatabase()->click();
    asked = ui.asked;
}

TEST_F(DatabaseJobCommands, TheOptionsCreateOrUpgradeTheJobDatabaseAndRefuseANewerOne)
{
    const QString database = m_database + QStringLiteral("_setup");
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    const sql::ConnectionSettings settings = ServerConnection(database);
    AnsweringUi ui(settings);
    ScopedUserInterface installed(&ui);

    COptions options;
    COptionsDlg sheet(options, 6);
    auto* page = dynamic_cast<COptionsDocumentTypesPpg*>(sheet.Page(6));
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->SetUpDatabase());
    page->SetUpDatabase()->click();
    EXPECT_EQ(ui.asked, 1);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.first(), QStringLiteral("The database %1 was created.").arg(database)) << "a database made is told as made";
    auto made = sqltest::ConnectAdmin(m_settings, database);
    ASSERT_TRUE(made);
    EXPECT_EQ(sql::CheckSchemaVersion(*made), sql::SchemaFit::Fits);
    EXPECT_EQ(sql::ConnectionSettings::Load().databaseName, database) << "kept once the set-up succeeded";

    // A database a step behind the program is older, however its version reads, and is brought up.
    made->Query("UPDATE Settings SET IntegerValue=IntegerValue-1 WHERE KeyName='SchemaStep'");
    EXPECT_EQ(sql::CheckSchemaVersion(*made), sql::SchemaFit::DatabaseOlder);
    m_boxes.clear();
    page->SetUpDatabase()->click();
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database %1 was brought up to date (1 step).").arg(database)});
    EXPECT_EQ(sql::CheckSchemaVersion(*made), sql::SchemaFit::Fits);
    m_boxes.clear();
    page->SetUpDatabase()->click();
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database %1 is up to date.").arg(database)});

    // A database that only a newer program may open is refused with the message that says so, and
    // the settings of a failed set-up are not kept.
    made->Query("UPDATE Settings SET IntegerValue=99999999 WHERE KeyName='SchemaCompatibility'");
    sql::ConnectionSettings saved;
    saved.databaseName = QStringLiteral("kept");
    ASSERT_TRUE(saved.Save());
    m_boxes.clear();
    page->SetUpDatabase()->click();
    EXPECT_EQ(m_boxes, QStringList{sql::SchemaMessage(sql::SchemaFit::ProgramOlder)});
    EXPECT_EQ(sql::ConnectionSettings::Load().databaseName, QStringLiteral("kept"));
    made.reset();
    // An empty database the server's administrator made is set up and told as brought up to date.
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    m_admin->Query("CREATE DATABASE " + m_admin->QuoteIdentifier(database) + " CHARACTER SET utf8mb4");
    m_boxes.clear();
    page->SetUpDatabase()->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.first().startsWith(QStringLiteral("The database %1 was brought up to date (").arg(database))
                && m_boxes.first().endsWith(QStringLiteral(" steps).")))
        << m_boxes.first().toStdString();
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database + QStringLiteral("_aux")));
}

// From a job-file profile: once the Options have set up the job database, File > SQL job > New
// and Open make and open database jobs, also after a restart, when the command connects first
// through the connect dialog; a connection refused is told, not a grey command.
TEST_F(DatabaseJobCommands, AJobFileProfileMakesDatabaseJobsOnceTheOptionsSetUpTheDatabase)
{
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1);
    const auto rejectConnect = [](QDialog* dialog) {
        EXPECT_TRUE(qobject_cast<CSqlConnectDlg*>(dialog)) << dialog->metaObject()->className();
        dialog->reject();
    };
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_FALSE(DatabaseJobsAvailable());
    for (UINT id : {ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL}) {
        SCOPED_TRACE(id);
        QAction* command = FileMenuCommand(id);
        ASSERT_TRUE(command);
        EXPECT_TRUE(command->isEnabled()) << "offered before the database is connected";
        EXPECT_EQ(command->statusTip(), ConnectFirstText());
        // The connect dialog cancelled: the command says why nothing happened.
        m_boxes.clear();
        jobfiletest::ModalAnswer answer(QString(), rejectConnect);
        theApp.GetMainFrame()->OnCommand(id);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(m_boxes, QStringList{NoConnectionText(WhyNoDatabaseJobs())});
        EXPECT_FALSE(Document()->IsOpen() && Document()->GetBackEndType() == BackEndDatabase);
    }

    // Options > Job/file types: the job database is set up, and the program is connected to it.
    sql::ConnectionSettings settings = ServerConnection(m_database);
    settings.rememberPassword = true;
    {
        int asked = 0;
        SetUpJobDatabaseThroughOptions(settings, m_boxes, asked);
        EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database %1 is up to date. The program is connected to it: "
                                                      "File > SQL job > New SQL job makes database jobs from now on.")
                                           .arg(m_database)});
    }
    EXPECT_TRUE(DatabaseJobsAvailable());
    EXPECT_TRUE(FileMenuCommand(ID_FILE_NEW_SQL)->statusTip().isEmpty());
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); });
        FileMenuCommand(ID_FILE_NEW_SQL)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Lincoln High"));

    // A restart keeps the settings the set-up made; Open connects with them through the connect
    // dialog and opens the job.
    theApp.ExitInstance();
    sql::CloseDatabase();
    const sql::ConnectionSettings kept = sql::ConnectionSettings::Load();
    EXPECT_EQ(kept.host, settings.host);
    EXPECT_EQ(kept.databaseName, m_database);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_FALSE(DatabaseJobsAvailable());
    QAction* open = FileMenuCommand(ID_FILE_OPEN_SQL);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isEnabled());
    m_boxes.clear();
    {
        jobfiletest::ModalAnswer connect(QString(), [](QDialog* dialog) {
            if (qobject_cast<CSqlConnectDlg*>(dialog))
                dialog->accept();
        });
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) {
            ASSERT_EQ(dialog->List()->GetCount(), 1);
            dialog->List()->SetCurSel(0);
        });
        open->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Lincoln High"));
}

// A job-file profile that ticks "I use both but mainly SQL jobs" on the page and then sets up the
// job database there: the command that makes database jobs now is the one of the job types in
// force, File > SQL job > New SQL job (File > New still makes job files until the next start),
// and the closing word says which command does after the next start.
TEST_F(DatabaseJobCommands, TheSetUpsClosingWordNamesTodaysCommandAndTheOneAfterTheNextStart)
{
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_FALSE(DatabaseJobsAvailable());
    sql::ConnectionSettings settings = ServerConnection(m_database);
    settings.rememberPassword = true;
    int asked = 0;
    SetUpJobDatabaseThroughOptions(settings, m_boxes, asked, 0);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database %1 is up to date. The program is connected to it: "
                                                  "File > SQL job > New SQL job makes database jobs until the program "
                                                  "starts again, and File > New after that.")
                                       .arg(m_database)});
    ASSERT_TRUE(DatabaseJobsAvailable());
    QAction* newSql = FileMenuCommand(ID_FILE_NEW_SQL);
    ASSERT_TRUE(newSql) << "the command named is in the menu";
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); });
        newSql->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
}

// A new lab that keeps database jobs only and whose server has no job database yet: the start
// cannot connect, and before it ends it offers the job database's set-up (the options that hold
// it open only once the program has started). Declined, the start ends as before and nothing is
// made; accepted, the database is made, the program connected to it and the start goes on.
TEST_F(DatabaseJobCommands, ADatabaseOnlyStartWithoutAJobDatabaseOffersItsSetUpBeforeItEnds)
{
    const QString database = m_database + QStringLiteral("_newlab");
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
    // The lab's server typed in once: it has no job database yet.
    sql::ConnectionSettings settings = ServerConnection(database);
    settings.rememberPassword = true;
    ASSERT_TRUE(settings.Save());
    // The connect dialog, in turn: the start's attempt taken (the server says the database does
    // not exist), then cancelled; then, in the set-up, taken.
    int dialogs = 0;
    const auto connectDialogs = [&dialogs](QDialog* dialog) {
        EXPECT_TRUE(qobject_cast<CSqlConnectDlg*>(dialog)) << dialog->metaObject()->className();
        ++dialogs;
        if (dialogs % 3 == 2)
            dialog->reject();
        else
            dialog->accept();
    };
    {
        m_answer = IDNO;
        jobfiletest::ModalAnswer connect(QString(), connectDialogs);
        EXPECT_FALSE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    }
    EXPECT_EQ(dialogs, 2) << "declined: no set-up";
    ASSERT_GE(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes.mid(m_boxes.size() - 2), (QStringList{DatabaseOnlySetUpText(), DatabaseOnlyEndsText()}));
    EXPECT_FALSE(sqltest::ConnectAdmin(m_settings, database)) << "nothing made";
    theApp.ExitInstance();

    m_boxes.clear();
    dialogs = 0;
    {
        m_answer = IDYES;
        jobfiletest::ModalAnswer connect(QString(), connectDialogs);
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")})) << m_boxes.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(dialogs, 3);
    ASSERT_GE(m_boxes.size(), 2) << m_boxes.join(QLatin1Char('\n')).toStdString();
    const QString done = m_boxes.last();
    EXPECT_EQ(m_boxes[m_boxes.size() - 2], DatabaseOnlySetUpText());
    EXPECT_TRUE(done.startsWith(QStringLiteral("The database %1 was created.").arg(database))) << done.toStdString();
    EXPECT_TRUE(done.endsWith(QStringLiteral("The program is connected to it: File > New makes database jobs from now on.")))
        << done.toStdString();
    EXPECT_FALSE(m_boxes.contains(DatabaseOnlyEndsText()));
    ASSERT_TRUE(DatabaseJobsAvailable());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); });
        FileMenuCommand(ID_FILE_NEW)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
    EXPECT_EQ(sql::ConnectionSettings::Load().databaseName, database) << "kept for the next start";
    theApp.ExitInstance();
    sql::CloseDatabase();
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database + QStringLiteral("_aux")));
}

// A new lab with nothing stored types its server into the start's connect dialog; the database it
// names does not exist yet. The set-up offered then opens on what was typed (it opened empty, to
// be typed twice), and the database it makes is the one typed.
TEST_F(DatabaseJobCommands, TheSetUpAfterAFailedStartOpensOnWhatTheStartsDialogWasGiven)
{
    const QString database = m_database + QStringLiteral("_typed");
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
    ASSERT_TRUE(sql::ConnectionSettings().Save()) << "nothing stored";
    const sql::ConnectionSettings typed = ServerConnection(database);
    const auto field = [](QDialog* dialog, const char* name) {
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_TRUE(edit) << name;
        return edit ? edit : new QLineEdit(dialog);
    };
    // In turn: the start's dialog typed into and taken (the server says the database does not
    // exist), then cancelled; then the set-up's, looked at and taken as it stands.
    int dialogs = 0;
    std::vector<sql::ConnectionSettings> shown;
    const auto connectDialogs = [&](QDialog* dialog) {
        EXPECT_TRUE(qobject_cast<CSqlConnectDlg*>(dialog)) << dialog->metaObject()->className();
        ++dialogs;
        const auto type = [&] {
            field(dialog, "host")->setText(typed.host);
            field(dialog, "userName")->setText(typed.userName);
            field(dialog, "password")->setText(typed.password);
            field(dialog, "database")->setText(typed.databaseName);
        };
        if (dialogs == 1)
            type();
        if (dialogs == 2) {
            dialog->reject();
            return;
        }
        sql::ConnectionSettings fields;
        fields.host = field(dialog, "host")->text();
        fields.userName = field(dialog, "userName")->text();
        fields.password = field(dialog, "password")->text();
        fields.databaseName = field(dialog, "database")->text();
        shown.push_back(fields);
        // A dialog that does not show it is typed into again, as the user had to.
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
        if (ok && !ok->isEnabled())
            type();
        dialog->accept();
    };
    {
        m_answer = IDYES;
        // Each dialog answered once, told apart by a mark of its own (the next one may stand at
        // the same address).
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (!dialog || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            QTimer::singleShot(0, dialog, [&connectDialogs, dialog] { connectDialogs(dialog); });
        });
        poll.start();
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")})) << m_boxes.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(dialogs, 3);
    ASSERT_EQ(shown.size(), 2u);
    for (const sql::ConnectionSettings& fields : shown) {
        EXPECT_EQ(fields.host.toStdString(), typed.host.toStdString());
        EXPECT_EQ(fields.userName.toStdString(), typed.userName.toStdString());
        EXPECT_TRUE(fields.password == typed.password) << "the password typed";
        EXPECT_EQ(fields.databaseName.toStdString(), typed.databaseName.toStdString());
    }
    ASSERT_TRUE(DatabaseJobsAvailable());
    EXPECT_TRUE(sqltest::ConnectAdmin(m_settings, database)) << "the database typed is made";
    EXPECT_TRUE(m_boxes.contains(DatabaseOnlySetUpText()));
    EXPECT_FALSE(m_boxes.contains(DatabaseOnlyEndsText()));
    theApp.ExitInstance();
    sql::CloseDatabase();
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database + QStringLiteral("_aux")));
}

// A new profile preferring database jobs, its settings naming a server that runs but holds no job
// database: each OK in the start's connect dialog is answered "Database does not exist." and the
// dialog again, and Cancel leaves it; the start goes on with job files and names the set-up.
TEST_F(DatabaseJobCommands, APreferredDatabaseStartLeavesTheMissingDatabasesDialogOnCancel)
{
    const QString database = m_database + QStringLiteral("_missing");
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(database));
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 0);
    sql::ConnectionSettings settings = ServerConnection(database);
    settings.rememberPassword = true;
    ASSERT_TRUE(settings.Save());
    const QString missing = QStringLiteral("Database does not exist.");
    for (int taken : {0, 1, 3}) {
        m_boxes.clear();
        ResetJobFilesNotice();
        int dialogs = 0;
        {
            jobfiletest::ModalAnswer connect(QString(), [&](QDialog* dialog) {
                EXPECT_TRUE(qobject_cast<CSqlConnectDlg*>(dialog)) << dialog->metaObject()->className();
                if (++dialogs > taken)
                    dialog->reject();
                else
                    dialog->accept();
            });
            ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")})) << taken;
        }
        EXPECT_EQ(dialogs, taken + 1);
        QStringList expected;
        for (int i = 0; i < taken; ++i)
            expected << missing;
        expected << JobFilesInsteadText(WhyNoDatabaseJobs());
        EXPECT_EQ(m_boxes, expected) << taken;
        EXPECT_FALSE(DatabaseJobsAvailable());
        ASSERT_TRUE(Document()->IsOpen()) << taken;
        EXPECT_EQ(Document()->GetBackEndType(), BackEndJobFile);
        theApp.ExitInstance();
    }
    EXPECT_FALSE(sqltest::ConnectAdmin(m_settings, database)) << "nothing made";
}

// A new lab preferring database jobs whose server has no job database yet: the start says that job
// files stand in and which command makes the database; once it has, the set-up says that File > New
// makes database jobs, and it does at once, with the database job's commands usable.
TEST_F(DatabaseJobCommands, ANewLabsSetUpOfTheJobDatabaseMakesDatabaseJobsUsableAtOnce)
{
    sql::CloseDatabase();
    theApp.SetDatabaseConnector(nullptr);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 0);
    {
        jobfiletest::ModalAnswer connect(QString(), [](QDialog* dialog) {
            EXPECT_TRUE(qobject_cast<CSqlConnectDlg*>(dialog)) << dialog->metaObject()->className();
            dialog->reject();
        });
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
        EXPECT_EQ(connect.Answered(), 1);
    }
    ASSERT_FALSE(DatabaseJobsAvailable());
    EXPECT_EQ(m_boxes, QStringList{JobFilesInsteadText(WhyNoDatabaseJobs())});
    EXPECT_TRUE(m_boxes.value(0).contains(QStringLiteral("File > Options > Job/file types > \"Create or upgrade the job "
                                                         "database...\"")));
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndJobFile);
    QAction* collection = FileMenuCommand(ID_FILE_JOB_COLLECTION);
    ASSERT_TRUE(collection);
    EXPECT_FALSE(collection->isEnabled()) << "a job file has no job collection";

    sql::ConnectionSettings settings = ServerConnection(m_database);
    settings.rememberPassword = true;
    {
        int asked = 0;
        SetUpJobDatabaseThroughOptions(settings, m_boxes, asked);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database %1 is up to date. The program is connected to it: "
                                                      "File > New makes database jobs from now on.")
                                           .arg(m_database)});
    }
    ASSERT_TRUE(DatabaseJobsAvailable());
    {
        JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); });
        FileMenuCommand(ID_FILE_NEW)->trigger();
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_TRUE(Document()->IsOpen());
    EXPECT_EQ(Document()->GetBackEndType(), BackEndDatabase);
    EXPECT_EQ(Document()->GetTitle(), QStringLiteral("Lincoln High"));
    EXPECT_TRUE(FileMenuCommand(ID_FILE_JOB_COLLECTION)->isEnabled()) << "without a restart";
    EXPECT_TRUE(FileMenuCommand(ID_FILE_EXPORT_QWF)->isEnabled());
}

} // namespace
