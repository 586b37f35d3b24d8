// A database job on a server list whose server is lost while the user works: the menu command
// the user chooses is carried out once on the next server, and the notice that the program now
// uses another server comes after it, not inside the menu or the command.
#include "tests/app/jobdialoganswer.h"
#include "tests/app/programjobtest.h"
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/notesdlg.h"
#include "document/thedocument.h"
#include "sql/connection.h"
#include "views/images/imagecommandids.h"
#include "views/jobs/sqljobselectdlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using apptest::JobDialogAnswer;

class ServerChange : public ProgramJobTest<testenv::DatabaseJobTest> {
protected:
    void SetUp() override
    {
        ProgramJobTest<testenv::DatabaseJobTest>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The job's server is a node in front of the test server; the list's second is the server.
        m_node = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        sql::CloseDatabase();
        sqltest::OneAnswerUi ui;
        ui.answer = ServerConnection(m_database);
        ui.answer.host = QStringLiteral("127.0.0.1:%1,").arg(m_node->Port()) + ui.answer.host;
        sql::ConnectionSettings settings;
        ASSERT_TRUE(sql::ConnectDatabase(ui, settings));
        ASSERT_EQ(sql::GetDatabaseServer()->Query("SELECT @@port")->GetSingleValue().ToInt(), int(m_settings.port));
        m_responder.reset();
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_boxes << text;
            // What the user would see of the program the moment the box opens.
            m_menuOpen << (QApplication::activePopupWidget() != nullptr);
            m_imagesAtBox << Count("SELECT COUNT(*) FROM Images");
            return m_answer;
        });
    }
    void TearDown() override
    {
        ProgramJobTest<testenv::DatabaseJobTest>::TearDown();
        m_node.reset();
    }
    // The program started on database jobs with a new job (named so) open, its window shown.
    CMainFrame_Item* StartWithNewJob(const QString& name, bool imagesView)
    {
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
        if (!theApp.InitInstance({QStringLiteral("/Embedding")}))
            return nullptr;
        CMainFrame_Item* frame = theApp.GetMainFrame();
        if (!frame)
            return nullptr;
        {
            JobDialogAnswer answer([name](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(name); });
            frame->OnCommand(ID_FILE_NEW);
        }
        if (!Document()->IsOpen())
            return nullptr;
        if (!imagesView)
            return frame;
        frame->OnCommand(ID_MODE_IMAGES);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame))
            return nullptr;
        Look(100);
        return frame;
    }
    // The program started on database jobs, no job open, its first menu opened by the user.
    QMenu* StartWithTheFirstMenuOpen()
    {
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 2);
        if (!theApp.InitInstance({QStringLiteral("/Embedding")}))
            return nullptr;
        CMainFrame_Item* frame = theApp.GetMainFrame();
        if (!frame)
            return nullptr;
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame))
            return nullptr;
        QMenu* menu = frame->menuBar()->actions().first()->menu();
        if (!menu)
            return nullptr;
        QTest::mouseClick(frame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                          frame->menuBar()->actionGeometry(menu->menuAction()).center());
        Look(200);
        return menu->isVisible() ? menu : nullptr;
    }
    // The menu bar's popup that holds the command.
    static QMenu* MenuOf(CMainFrame_Item* frame, QAction* command)
    {
        for (QAction* popup : frame->menuBar()->actions()) {
            if (popup->menu() && popup->menu()->actions().contains(command))
                return popup->menu();
        }
        return nullptr;
    }
    // Turns the event loop for a while, as the user would look at the window.
    static void Look(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<sqltest::LossyProxy> m_node;
    QList<bool> m_menuOpen;
    QList<qint64> m_imagesAtBox;
};

TEST_F(ServerChange, AMenuCommandAfterTheServerIsLostIsDoneOnceAndTheNoticeComesAfterIt)
{
    CMainFrame_Item* frame = StartWithNewJob(QStringLiteral("Lincoln High"), true);
    ASSERT_TRUE(frame);
    const qint64 before = Count("SELECT COUNT(*) FROM Images");
    m_boxes.clear();

    // The node dies: every session on it ends and its port refuses.
    m_node.reset();

    // The user opens the menu and chooses the command with the mouse.
    QAction* add = FindMenuCommand(frame->menuBar(), ImagesCmd::AddBlank);
    ASSERT_TRUE(add);
    QMenu* menu = MenuOf(frame, add);
    ASSERT_TRUE(menu);
    QTest::mouseClick(frame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      frame->menuBar()->actionGeometry(menu->menuAction()).center());
    Look(300);
    ASSERT_TRUE(menu->isVisible()) << "the menu stays open: " << m_boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(add).center());
    Look(500);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images"), before + 1) << "the command is carried out once";
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_boxes.at(0).startsWith(QStringLiteral("The database server 127.0.0.1:")))
        << m_boxes.at(0).toStdString();
    EXPECT_TRUE(m_boxes.at(0).endsWith(QStringLiteral("the program now uses %1:%2.").arg(m_settings.host).arg(m_settings.port)))
        << m_boxes.at(0).toStdString();
    EXPECT_FALSE(m_menuOpen.at(0)) << "a box over an open menu closes it, and the user's choice with it";
    EXPECT_EQ(m_imagesAtBox.at(0), before + 1) << "the notice comes after the command's work";
}

// A shortcut's command goes the same way: the notice waits for the command.
TEST_F(ServerChange, AShortcutCommandAfterTheServerIsLostIsDoneOnceAndTheNoticeComesAfterIt)
{
    CMainFrame_Item* frame = StartWithNewJob(QStringLiteral("Adams"), true);
    ASSERT_TRUE(frame);
    const qint64 before = Count("SELECT COUNT(*) FROM Images");
    m_boxes.clear();
    m_node.reset();

    QAction* add = FindMenuCommand(frame->menuBar(), ImagesCmd::AddBlank);
    ASSERT_TRUE(add);
    add->trigger();
    Look(500);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images"), before + 1) << "the command is carried out once";
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_boxes.at(0).startsWith(QStringLiteral("The database server 127.0.0.1:"))) << m_boxes.at(0).toStdString();
    EXPECT_EQ(m_imagesAtBox.at(0), before + 1) << "the notice comes after the command's work";
}

// The program's own message box, closed by the user a moment after it shows: the work is there
// when it shows, and done once.
TEST_F(ServerChange, TheProgramsOwnBoxShowsOverTheDoneWorkOfTheMenuCommand)
{
    CMainFrame_Item* frame = StartWithNewJob(QStringLiteral("Monroe"), true);
    ASSERT_TRUE(frame);
    const qint64 before = Count("SELECT COUNT(*) FROM Images");
    m_responder.reset();
    QStringList seen;
    QTimer closer;
    closer.setInterval(200);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen << QStringLiteral("%1 over %2 images, %3")
                        .arg(QLatin1String(box->metaObject()->className()))
                        .arg(Count("SELECT COUNT(*) FROM Images") - before)
                        .arg(QApplication::activePopupWidget() ? QStringLiteral("a menu open") : QStringLiteral("no menu"));
            box->close();
        }
    });
    closer.start();
    m_node.reset();
    QAction* add = FindMenuCommand(frame->menuBar(), ImagesCmd::AddBlank);
    ASSERT_TRUE(add);
    QMenu* menu = MenuOf(frame, add);
    ASSERT_TRUE(menu);
    QTest::mouseClick(frame->menuBar(), Qt::LeftButton, Qt::NoModifier,
                      frame->menuBar()->actionGeometry(menu->menuAction()).center());
    Look(300);
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(add).center());
    Look(1000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Images"), before + 1) << "the command is carried out once";
    EXPECT_EQ(seen, QStringList{QStringLiteral("QMessageBox over 1 images, no menu")});
}

// A notice met while a menu is open (its commands' state read from the database) waits for the
// menu to close: a box would close the menu, and the user's choice with it.
TEST_F(ServerChange, ANoticeMetWhileAMenuIsOpenWaitsForTheMenu)
{
    QMenu* menu = StartWithTheFirstMenuOpen();
    ASSERT_TRUE(menu);
    m_boxes.clear();
    sql::ShowServerChange(QStringLiteral("The database server a:1 was lost; the program now uses b:2."));
    Look(300);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    Look(300);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The database server a:1 was lost; the program now uses b:2.")});
    ASSERT_EQ(m_menuOpen.size(), 1);
    EXPECT_FALSE(m_menuOpen.at(0));
}

// Two moves met before the user sees the first (the last server of the list lost, the first tried
// while the cluster settles, then the second): one box gives both, in the order they happened.
TEST_F(ServerChange, MovesMetBeforeTheFirstNoticeShowsAreToldInOneBoxInTheirOrder)
{
    QMenu* menu = StartWithTheFirstMenuOpen();
    ASSERT_TRUE(menu);
    m_boxes.clear();
    const QString first = QStringLiteral("The database server c:3 was lost; the program now uses a:1.");
    const QString second = QStringLiteral("The database server a:1 was lost; the program now uses b:2.");
    sql::ShowServerChange(first);
    sql::ShowServerChange(second);
    Look(200);
    EXPECT_TRUE(m_boxes.isEmpty());
    menu->hide();
    Look(300);
    EXPECT_EQ(m_boxes, QStringList{first + QLatin1Char('\n') + second});
    // A move met while that box is up comes in a box of its own once it is closed.
    m_boxes.clear();
    sql::ShowServerChange(first);
    Look(300);
    EXPECT_EQ(m_boxes, QStringList{first});
}

// A command whose dialog turns the event loop: a notice met inside it waits for the command to end.
TEST_F(ServerChange, ANoticeMetInsideACommandsDialogWaitsForTheCommand)
{
    CMainFrame_Item* frame = StartWithNewJob(QStringLiteral("Grant"), false);
    ASSERT_TRUE(frame);
    m_boxes.clear();
    const QString notice = QStringLiteral("The database server a:1 was lost; the program now uses b:2.");
    int ticks = 0;
    int boxesWhileOpen = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (++ticks == 1)
            sql::ShowServerChange(notice);
        if (ticks == 15) {
            boxesWhileOpen = m_boxes.size();
            dialog->Editor()->setPlainText(QStringLiteral("Retakes"));
            dialog->accept();
        }
    });
    timer.start();
    frame->OnCommand(ID_FILE_NOTES);
    timer.stop();
    EXPECT_EQ(boxesWhileOpen, 0) << "no box inside the command";
    EXPECT_EQ(Document()->GetJobNotes(), QStringLiteral("Retakes"));
    Look(300);
    EXPECT_EQ(m_boxes, QStringList{notice});
}

} // namespace
