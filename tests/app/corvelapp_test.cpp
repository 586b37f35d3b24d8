// The application object, the error routing of event delivery, and the talbrix program: its
// --version answer and clean runs with a new job and with a job file.
#include "app/corvelapp.h"
#include "app/firstrunprofile.h"
#include "tests/app/jobfiles.h"
#include "tests/support/testenv.h"

#include "core/errorreport.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

TEST(CorvelAppTest, TitleIsTheApplicationsCaption)
{
    EXPECT_EQ(LoadString(57344), QStringLiteral("OrvantaProfessional"));
    EXPECT_EQ(theApp.Title(), QStringLiteral("OrvantaProfessional"));
    EXPECT_EQ(AfxGetAppName(), QStringLiteral("OrvantaProfessional"));
    ASSERT_TRUE(theApp.InitPlatform());
    EXPECT_EQ(ProfileApplicationName(), QStringLiteral("OrvantaProfessional"));
    EXPECT_EQ(ProfileRootKey(), QStringLiteral("Software\\Quorbis\\OrvantaProfessional"));
}

TEST(CorvelAppTest, SavedJobFilesNameTheProgramInTheirUsageRecords)
{
    const QString job = testenv::NewFolder(QStringLiteral("UsageTitle")) + QStringLiteral("/Usage.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("usage")));
    DocumentPtr reread = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(reread->OpenDocument(job, OpenToWork));
    EXPECT_EQ(reread->GetCreationUsage().application, QStringLiteral("OrvantaProfessional"));
    EXPECT_EQ(reread->GetLastSaveUsage().application, QStringLiteral("OrvantaProfessional"));
    reread->CloseDocument();
}

TEST(CorvelAppTest, ApplicationEventSourceDelivers)
{
    struct Counter : EventSink {
        int events = 0;
        void OnEvent(EventSource*, Event*) override { ++events; }
    } sink;
    theApp.Events().Advise(&sink);
    Event e;
    theApp.Events().FireEvent(&e);
    EXPECT_TRUE(theApp.Events().Unadvise(&sink));
    EXPECT_EQ(sink.events, 1);
}

TEST(CorvelAppTest, HandlerExceptionsBecomeErrorBoxes)
{
    struct Case {
        const char* name;
        std::function<bool()> deliver;
        bool result;
        const char* text; // null: no box
    };
    const Case cases[] = {
        {"handled event passes its answer", [] { return true; }, true, nullptr},
        {"program exception", []() -> bool { throw CMyException(E_CANNOT_CREATE_BITMAP, "E_CANNOT_CREATE_BITMAP", "a\\b.cpp", 4); },
         false, "E_CANNOT_CREATE_BITMAP b.cpp(4)"},
        {"standard exception", []() -> bool { throw std::logic_error("bad state"); }, false, "bad state"},
        {"anything else", []() -> bool { throw 1; }, false, "An unexpected error occurred.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> texts;
        QString caption;
        UINT flags = 0;
        ScopedMessageBoxResponder responder([&](const QString& cap, const QString& text, UINT f) {
            caption = cap;
            flags = f;
            texts.push_back(text);
            return IDOK;
        });
        EXPECT_EQ(CorvelAfxWndProc(c.deliver), c.result);
        if (!c.text) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], QString::fromUtf8(c.text));
        EXPECT_EQ(caption, QStringLiteral("Talbrix Professional")) << "the product, not the settings key";
        EXPECT_EQ(flags, kErrorBoxFlags);
    }
}

TEST(TalbrixProgramTest, VersionOption)
{
    QProcess talbrix;
    talbrix.start(QStringLiteral(TALBRIX_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(talbrix.waitForFinished(60000)) << talbrix.errorString().toStdString();
    EXPECT_EQ(talbrix.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(talbrix.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(talbrix.readAllStandardOutput()), QStringLiteral("Talbrix " ORVANTA_VERSION "\n"));
    EXPECT_EQ(QString::fromUtf8(talbrix.readAllStandardError()), QString());
}

} // namespace

namespace {

// Runs talbrix on this test's registry; its exit code, or -1 when it did not end.
int RunTalbrix(const QStringList& arguments)
{
    QProcess talbrix;
    talbrix.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    talbrix.start(QStringLiteral(TALBRIX_PROGRAM), arguments);
    if (!talbrix.waitForFinished(60000)) {
        talbrix.kill();
        talbrix.waitForFinished();
        return -1;
    }
    return talbrix.exitStatus() == QProcess::NormalExit ? talbrix.exitCode() : -1;
}

TEST(TalbrixProgramTest, StartsWithANewJobAndQuitsCleanly)
{
    // The profile key of the program, also when no start-up ran in this process yet.
    ASSERT_TRUE(theApp.InitPlatform());
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    // A first run prefers job files, so it needs no server; the splash shows and closes by itself.
    EXPECT_EQ(RunTalbrix({QStringLiteral("--new-profile=files"), QStringLiteral("--exit-after-start")}), 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 1u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 3u);

    // The profile is left alone from now on, and the mode of the last exit comes back.
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 3);
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 6);
    EXPECT_EQ(RunTalbrix({QStringLiteral("--new-profile=files"), QStringLiteral("--exit-after-start"),
                          QStringLiteral("/Embedding")}),
              0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 3u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 6u);
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

TEST(TalbrixProgramTest, JobFilesAskedForHoldAfterAnEarlierRunChoseDatabaseJobs)
{
    ASSERT_TRUE(theApp.InitPlatform());
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    // An earlier run started without the option and saved database jobs as preferred.
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 0);
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 6);
    // With database jobs preferred the connect dialog would wait here for an answer.
    EXPECT_EQ(RunTalbrix({QStringLiteral("--new-profile=files"), QStringLiteral("--exit-after-start"),
                          QStringLiteral("/Embedding")}),
              0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 1u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 6u)
        << "the rest of the profile is kept";
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

TEST(TalbrixProgramTest, TakesOverAnEarlierBuildsSettingsOnceAndWritesUnderItsTitle)
{
    ASSERT_TRUE(theApp.InitPlatform());
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    const QString earlier = QStringLiteral("Software\\Quorbis\\Talbrix");
    RegDeleteTree(HKEY_CURRENT_USER, earlier);
    {
        RegistryKey settings(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Settings"), RegistryKey::Mode::Create);
        ASSERT_EQ(settings.writeDword(QStringLiteral("JobTypes"), 3), ERROR_SUCCESS);
        RegistryKey state(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Window State"), RegistryKey::Mode::Create);
        ASSERT_EQ(state.writeDword(QStringLiteral("LastMode"), 6), ERROR_SUCCESS);
    }
    // The earlier settings hold, so the first-run choice does not replace them.
    EXPECT_EQ(RunTalbrix({QStringLiteral("--new-profile=files"), QStringLiteral("--exit-after-start")}), 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 3u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 6u);
    QByteArray placement;
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), &placement));

    // What the program wrote went under its own key; the earlier key is as that build left it.
    const RegistryKey earlierState(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Window State"));
    EXPECT_FALSE(earlierState.hasValue(QStringLiteral("MainPlacement")));
    EXPECT_EQ(earlierState.readDword(QStringLiteral("LastMode")), 6u);

    // Once only: a later start keeps what the program itself wrote.
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 4);
    EXPECT_EQ(RunTalbrix({QStringLiteral("--exit-after-start")}), 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 4u);
    RegDeleteTree(HKEY_CURRENT_USER, earlier);
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

TEST(TalbrixProgramTest, StartsWithAJobFileAndQuitsCleanly)
{
    ASSERT_TRUE(theApp.InitPlatform());
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    const QString job = testenv::NewFolder(QStringLiteral("TalbrixJobFile")) + QStringLiteral("/Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("smith")));
    EXPECT_EQ(RunTalbrix({QStringLiteral("--new-profile=files"), QStringLiteral("--exit-after-start"), job}), 0);
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")), job);

    // The job was closed, not damaged: it opens again with what it held.
    DocumentPtr reread = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(reread->OpenDocument(job, OpenToWork));
    EXPECT_EQ(reread->GetJobTags(), TextSet{QStringLiteral("smith")});
    reread->CloseDocument();
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

// What --new-profile=files (every start of scripts/run without --database) does to a profile that
// prefers database jobs: switched where it names no server or only the private one that
// --new-profile=database gave it, kept where File > Options name a server of the lab's.
TEST(NewProfileOption, FilesSwitchesOnlyAProfileWhoseDatabaseIsNoneOrThePrivateServer)
{
    ASSERT_TRUE(theApp.InitPlatform());
    const QString settings = QStringLiteral("Settings");
    const QString privateServer = QStringLiteral("127.0.0.1:33306");
    const struct {
        const char* name;
        bool seededPrivate; // made by --new-profile=database on the private server
        int jobTypes;       // then chosen in the options
        QString host;       // then set up in the options (empty: as made)
        UINT expected;
    } cases[] = {
        {"mainly database jobs, no server set up", false, 0, QString(), 1},
        {"database jobs only, no server set up", false, 2, QString(), 1},
        {"made on the private server", true, 0, QString(), 1},
        {"made on the private server, database jobs only chosen", true, 2, QString(), 1},
        {"mainly database jobs on the lab's cluster", false, 0, QStringLiteral("db1:3306, db2:3306, db3:3306"), 0},
        {"database jobs only on the lab's server", false, 2, QStringLiteral("db.lab:3306"), 2},
        {"made on the private server, then the lab's cluster", true, 0, QStringLiteral("db1:3306,db2:3306"), 0},
        {"job files only", false, 3, QStringLiteral("db.lab:3306"), 3},
    };
    const char* const variables[] = {"ORVANTA_TEST_MYSQL_HOST", "ORVANTA_TEST_MYSQL_PORT", "ORVANTA_TEST_MYSQL_USER",
                                     "ORVANTA_TEST_MYSQL_PASSWORD"};
    std::vector<QByteArray> kept;
    for (const char* v : variables)
        kept.push_back(qgetenv(v));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
        if (c.seededPrivate) {
            qputenv("ORVANTA_TEST_MYSQL_HOST", "127.0.0.1");
            qputenv("ORVANTA_TEST_MYSQL_PORT", "33306");
            qputenv("ORVANTA_TEST_MYSQL_USER", "orvanta");
            qputenv("ORVANTA_TEST_MYSQL_PASSWORD", "private-1");
            TakeNewProfileOption(QStringLiteral("database"));
            ASSERT_EQ(GetProfileString(settings, QStringLiteral("SQL\\Host")), privateServer);
            ASSERT_EQ(GetProfileInt(settings, QStringLiteral("JobTypes"), 9), 0u);
        }
        WriteProfileInt(settings, QStringLiteral("JobTypes"), c.jobTypes);
        if (!c.host.isEmpty())
            WriteProfileString(settings, QStringLiteral("SQL\\Host"), c.host);
        TakeNewProfileOption(QStringLiteral("files"));
        EXPECT_EQ(GetProfileInt(settings, QStringLiteral("JobTypes"), 9), c.expected);
        EXPECT_EQ(GetProfileString(settings, QStringLiteral("SQL\\Host")), c.host.isEmpty() && c.seededPrivate ? privateServer : c.host)
            << "the connection is kept either way";
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], kept[i]);
    }
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

} // namespace
