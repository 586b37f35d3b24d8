// Start-up and shut-down of the application object: the order of the steps, the job types, the
// command line, the database step, and idle processing.
#include "tests/app/appfixture.h"
#include "tests/app/fakejobdocument.h"

#include "app/appevents.h"
#include "app/corvelapp.h"
#include "app/indexlinesettings.h"
#include "app/mainframe.h"
#include "app/myrecentfilelist.h"
#include "app/subsystemsettings.h"
#include "core/windowstate.h"
#include "sql/connection.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace {

class StartupTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        SetJobDocumentFactory([this](int type) {
            auto doc = std::make_shared<FakeJobDocument>(type);
            document = doc.get();
            return doc;
        });
        theApp.SetDatabaseConnector([this](QWidget*) {
            ++connects;
            return databaseReachable;
        });
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        theApp.ExitInstance();
        theApp.SetDatabaseConnector(nullptr);
        SetJobDocumentFactory(nullptr);
        responder.reset();
        AppProfileTest::TearDown();
    }
    static void StoreJobTypes(int jobTypes) { WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), jobTypes); }

    FakeJobDocument* document = nullptr;
    int connects = 0;
    bool databaseReachable = false;
    QStringList boxes;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
};

TEST_F(StartupTest, StepsRunInTheirOrder)
{
    StoreJobTypes(0);
    databaseReachable = true;
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), QStringLiteral("/srv/jobs/Smith.qwf")}));
    const QStringList expected = {
        "collation locale", "screen size",       "command line", "registry key",        "Qt application",
        "recent files",     "settings",          "random numbers", "network proxy",     "database threading",
        "document",         "main frame",        "splash wait",  "database connection", "command-line job",
        "show command",     "command-line switches", "show",
    };
    EXPECT_EQ(theApp.StartupSteps(), expected);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->BackEndType(), 1);
    EXPECT_EQ(document->calls, QStringList{"open /srv/jobs/Smith.qwf"});
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    EXPECT_TRUE(theApp.GetMainFrame()->isVisible());
    EXPECT_EQ(theApp.GetRecentFileList()->Entries(), QStringList{"/srv/jobs/Smith.qwf"});
}

TEST_F(StartupTest, SettingsListLoadsInItsOrderBeforeTheJobTypesAreRead)
{
    std::vector<std::string> names;
    for (const SubsystemSettings& s : SubsystemSettingsList())
        names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Window State", "Options", "Index Line"}));

    StoreJobTypes(3);
    WriteProfileInt(QStringLiteral("Index Line"), QStringLiteral("Align"), 2);
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 5);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(document->BackEndType(), 2);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(GetIndexLineSettings().align, 2);
    EXPECT_EQ(theApp.GetMainFrame()->GetMode(), 5);
    EXPECT_EQ(document->calls, QStringList{"new"});
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
}

TEST_F(StartupTest, JobTypesAndTheDatabaseStep)
{
    struct Case {
        int jobTypes;
        bool reachable;
        bool started;
        int backEnd;
        int connects;
    };
    const Case cases[] = {
        {0, false, true, 1, 1},
        {1, false, true, 2, 0},
        {2, false, false, 1, 1},
        {2, true, true, 1, 1},
        {3, false, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "JobTypes " << c.jobTypes << " reachable " << c.reachable);
        ClearProfile();
        StoreJobTypes(c.jobTypes);
        databaseReachable = c.reachable;
        connects = 0;
        EXPECT_EQ(theApp.InitInstance({QStringLiteral("/Embedding")}), c.started);
        EXPECT_EQ(document->BackEndType(), c.backEnd);
        EXPECT_EQ(connects, c.connects);
        if (!c.started) {
            EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("database connection"));
            EXPECT_TRUE(document->calls.isEmpty());
        } else {
            EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("show"));
        }
        theApp.ExitInstance();
    }
}

// The program's own connection step against a server that is not there.
TEST_F(StartupTest, DatabaseOnlyWithNoReachableServerEndsStartUp)
{
    class UnreachableUi : public sql::ConnectUi {
    public:
        bool EditSettings(sql::ConnectionSettings& s) override
        {
            if (asked++)
                return false;
            s.host = QStringLiteral("127.0.0.1:1");
            s.userName = QStringLiteral("nobody");
            s.password = QStringLiteral("x");
            return true;
        }
        void ShowMessage(const QString&, unsigned) override {}
        int asked = 0;
    } ui;
    theApp.SetDatabaseConnector([&ui](QWidget*) {
        sql::ConnectionSettings settings;
        return sql::ConnectDatabase(ui, settings);
    });
    StoreJobTypes(2);
    EXPECT_FALSE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("database connection"));
    EXPECT_EQ(ui.asked, 2);
}

TEST_F(StartupTest, CommandLineJob)
{
    StoreJobTypes(1);
    // Opening fails: start-up ends.
    SetJobDocumentFactory([this](int type) {
        auto doc = std::make_shared<FakeJobDocument>(type);
        doc->openResult = false;
        document = doc.get();
        return doc;
    });
    EXPECT_FALSE(theApp.InitInstance({QStringLiteral("/Embedding"), QStringLiteral("missing.qwf")}));
    EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("command-line job"));
    theApp.ExitInstance();

    // Opening throws: as if no job had been named, so a new job is made.
    SetJobDocumentFactory([this](int type) {
        auto doc = std::make_shared<FakeJobDocument>(type);
        doc->openThrows = true;
        document = doc.get();
        return doc;
    });
    EXPECT_TRUE(theApp.InitInstance({QStringLiteral("broken.qwf"), QStringLiteral("/Embedding")}));
    EXPECT_EQ(document->calls, (QStringList{"open broken.qwf", "new"}));
    theApp.ExitInstance();

    // FileOnNew or enabled workspaces: no job at all.
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("FileOnNew"), 1);
    EXPECT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_TRUE(document->calls.isEmpty());
    theApp.ExitInstance();
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("FileOnNew"), 0);
    WriteProfileInt(QStringLiteral("Workspaces"), QStringLiteral("Enabled"), 1);
    EXPECT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_TRUE(document->calls.isEmpty());
}

TEST_F(StartupTest, SwitchesArriveAsCommandLineEventsBeforeTheWindowShows)
{
    StoreJobTypes(1);
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* p = dynamic_cast<CmdLineParamEvent*>(e)) {
                texts << p->text;
                frameHidden << (theApp.GetMainFrame() && !theApp.GetMainFrame()->isVisible());
            }
        }
        QStringList texts;
        QList<bool> frameHidden;
    } sink;
    theApp.Events().Advise(&sink);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/FIN12"), QStringLiteral("job.qwf"), QStringLiteral("-FITSmith"),
                                     QStringLiteral("/Embedding")}));
    theApp.Events().Unadvise(&sink);
    EXPECT_EQ(sink.texts, (QStringList{"FIN12", "FITSmith", "Embedding"}));
    EXPECT_EQ(sink.frameHidden, (QList<bool>{true, true, true}));
}

TEST_F(StartupTest, ShutDownSavesEverySubsystemAndTheWindowState)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    theApp.GetMainFrame()->SetMode(7);
    GetIndexLineSettings().height = 17;
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 7u);
    QByteArray placement;
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), &placement));
    EXPECT_EQ(placement.size(), 44);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Index Line"), QStringLiteral("Height"), 0), 17u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 1u);
    GetIndexLineSettings() = IndexLineSettings();
}

TEST(ScreenSizeTest, SmallScreensAreRefused)
{
    EXPECT_TRUE(ScreenIsLargeEnough(QSize(800, 600)));
    EXPECT_FALSE(ScreenIsLargeEnough(QSize(1024, 599)));
    EXPECT_FALSE(ScreenIsLargeEnough(QSize(799, 768)));
}

TEST(RecentFileListTest, DatabasePathsMoveVerbatim)
{
    CMyRecentFileList list(0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4, 30);
    for (const char* p : {"SQL:job4", "SQL:job3", "SQL:job2", "SQL:job1"})
        list.Add(QString::fromLatin1(p));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:job1", "SQL:job2", "SQL:job3", "SQL:job4"}));
    list.Add(QStringLiteral("SQL:job4"));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:job4", "SQL:job1", "SQL:job2", "SQL:job3"}));
    list.Add(QStringLiteral("SQL:JOB1"));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:JOB1", "SQL:job4", "SQL:job1", "SQL:job2"}));
    list.Add(QStringLiteral("/jobs/a.qwf"));
    list.Add(QStringLiteral("/jobs/b.qwf"));
    list.Add(QStringLiteral("/jobs/a.qwf"));
    EXPECT_EQ(list.Entries(), (QStringList{"/jobs/a.qwf", "/jobs/b.qwf", "SQL:JOB1", "SQL:job4"}));
}

TEST(IdleTest, IdleFiresAndReArmsOneTimer)
{
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* idle = dynamic_cast<IdleTimeEvent*>(e)) {
                ++count;
                idle->more = wantMore;
            }
        }
        int count = 0;
        bool wantMore = false;
    } sink;
    theApp.Events().Advise(&sink);
    const int before = theApp.IdleRearmCount();
    EXPECT_FALSE(theApp.OnIdle(0));
    sink.wantMore = true;
    EXPECT_TRUE(theApp.OnIdle(1));
    sink.wantMore = false;
    EXPECT_EQ(sink.count, 2);
    EXPECT_EQ(theApp.IdleRearmCount() - before, 2);
    EXPECT_TRUE(theApp.IdleTimer().isActive());
    EXPECT_EQ(theApp.IdleTimer().interval(), 250);
    EXPECT_TRUE(theApp.IdleTimer().isSingleShot());

    // In the running loop: each idle pass re-arms the same timer.
    theApp.InstallIdleProcessing();
    sink.count = 0;
    QEventLoop loop;
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, &loop, [&] {
        if (sink.count >= 3)
            loop.quit();
    });
    stop.start(10);
    loop.exec();
    theApp.RemoveIdleProcessing();
    theApp.Events().Unadvise(&sink);
    EXPECT_GE(sink.count, 3);
    EXPECT_GE(theApp.IdleRearmCount() - before, 5);
}

} // namespace
