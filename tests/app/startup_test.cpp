// Start-up and shut-down of the application object: the order of the steps, the job types, the
// command line, the database step, and idle processing.
#include "tests/support/regsvr.h"
#include "tests/app/appfixture.h"
#include "tests/app/jobfiles.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include "app/appevents.h"
#include "app/databasejobs.h"
#include "app/notesdlg.h"
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include "app/options.h"
#include "views/identify/collectionidentifydlg.h"
#include "views/images/facedetectoptions.h"
#include "views/images/imagefacesdlg.h"
#include "app/childframe.h"
#include "app/startercontent.h"
#include "core/pathssettings.h"
#include "design/startertemplates.h"
#include "document/packages.h"
#include "app/commandids.h"
#include "app/menuresources.h"
#include "app/corvelapp.h"
#include "core/barcodeevents.h"
#include "views/controls/barcodeeventfilter.h"
#include "views/details/detailsorderentry.h"
#include "output/printing/indexlinesettings.h"
#include "app/mainframe.h"
#include "app/myrecentfilelist.h"
#include "app/subsystemsettings.h"
#include "model/backgrounds.h"
#include "model/masks.h"
#include "model/imagesexportoptions.h"
#include "views/import/imagesfromhotsettings.h"
#include "core/windowstate.h"
#include "app/jobopening.h"
#include "app/jobtypesdlg.h"
#include "document/colormanagement.h"
#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/mergecontext.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "views/controls/windowclass.h"
#include "views/queues/queuestatisticsdlg.h"
#include "app/individualimagesframe.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/controls/updownctl.h"
#include "views/images/imagealphadlg.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/individualimagesview.h"
#include <QCheckBox>
#include <QRadioButton>
#include "platform/ui/userinterface.h"
#include "zorimage/engine.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QDir>
#include <sys/stat.h>
#include <QAction>
#include <QButtonGroup>
#include <algorithm>
#include <iterator>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include "views/design/designersettings.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>

namespace {

// The fixture drives the global application object through InitInstance and ExitInstance. It
// replaces the database connection and the job types question with counting callbacks and records
// each message box instead of showing it. A test writes profile values first and then starts the
// application, because the start reads them. The results are read from the step record, the
// document, the main frame or, after ExitInstance, the profile. Several tests start and stop the
// application more than once in the one process, so settings objects keep their values between
// runs unless a test resets them.
class StartupTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before this one writes to the profile and torn down after
        // ExitInstance, which also writes to it, so both writes fall inside the base fixture's
        // lifetime.
        AppProfileTest::SetUp();
        folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // New untitled jobs keep their temporary files in the test's folder.
        WriteProfileString(QStringLiteral("Settings"), QStringLiteral("FilesPath"), folder);
        // The callback reads databaseReachable when it is called, so a test can change the outcome
        // between two starts. The returned flag only reports a connection: true opens none, which
        // DatabaseJobsPreferredWithoutAServerUseJobFiles relies on.
        theApp.SetDatabaseConnector([this](QWidget*) {
            ++connects;
            return databaseReachable;
        });
        // The question comes up only when the profile holds no JobTypes value. Tests that are not
        // about it call StoreJobTypes before the start, or the default answer of -1 would be used.
        theApp.SetJobTypesQuestion([this](QWidget*) {
            ++questions;
            return jobTypesAnswer;
        });
        // Every box is answered with IDOK, which is not IDYES, so a Yes/No offer counts as
        // declined. The database-only test depends on that to reach the second box, which ends the
        // program.
        responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        // This also runs after tests that have already called ExitInstance, after starts that
        // returned false, and after tests that never started the application. ExitInstance
        // therefore has to accept a repeated call and a call without a start.
        theApp.ExitInstance();
        // The start installs the real mode frames; the main frame tests build the frames they ask for.
        for (int mode = 1; mode <= 9; ++mode)
            SetModeFrameFactory(mode, nullptr);
        // Both callbacks capture this, and theApp outlives the fixture, so they are taken out
        // before the fixture is destroyed.
        theApp.SetDatabaseConnector(nullptr);
        theApp.SetJobTypesQuestion(nullptr);
        // The responder goes after ExitInstance, so that a box raised during shut-down is still
        // answered and cannot block the run. Its callback writes to boxes, which still exists
        // here.
        responder.reset();
        AppProfileTest::TearDown();
    }
    // The values as the tests use them: 0 is both kinds with database jobs preferred, 1 is both
    // with job files preferred, 2 is database jobs only and 3 is job files only. It has to be
    // called before InitInstance to have an effect on that start.
    static void StoreJobTypes(int jobTypes) { WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), jobTypes); }
    // This only joins the strings; nothing is created on disk. A test can therefore name a file
    // that is not there, as with Missing.qwf and Gone.qwf.
    QString Path(const char* name) const { return folder + QLatin1Char('/') + QString::fromUtf8(name); }
    // The pointer is borrowed from the application, so the tests ask for it again after each start
    // instead of keeping it across ExitInstance.
    static CTheDocument* Document() { return theApp.GetDocument().get(); }
    // True only for an open job file. An open database job gives false, as does a start that left
    // no document, which the first test in the chain catches before the pointer is used.
    static bool JobOpen() { return Document() && Document()->GetBackEndType() == BackEndJobFile && Document()->IsOpen(); }

    QString folder;
    int connects = 0;
    bool databaseReachable = false;
    int questions = 0;
    // -1 is also what CJobTypesDlg::Choice() gives before a button is clicked, so the default
    // means that no choice was made.
    int jobTypesAnswer = -1;
    // The texts are kept in the order shown and pile up over several starts, so tests clear the
    // list before the part they check.
    QStringList boxes;
    std::unique_ptr<ScopedMessageBoxResponder> responder;
};

// The start-up sequence as the program is specified to run it, step by step; steps that stand for
// Windows machinery with nothing to do here (the window-procedure guard, OLE) have no label. Each label is the one the application records for the step.
struct StartupStepSpec {
    int number;
    const char* what;
    // A null label marks a step that leaves no record. Such a row keeps its number, so the numbers
    // agree with the specified sequence, but it is left out of every expected list.
    const char* label;
};
// The tests build their expected sequences from this table by leaving out the steps that should
// not run. A change to a label or to the order here therefore changes what every sequence test
// demands.
const StartupStepSpec kStartupSteps[] = {
    {1, "collation locale from the user's default", "collation locale"},
    {2, "refuse screens below 800 x 600", "screen size"},
    {3, "window-procedure guard", nullptr},
    {4, "framework command line", "command line"},
    {5, "splash window unless embedded", "splash"},
    {6, "OLE and control containment", nullptr},
    {7, "registry key Quorbis", "registry key"},
    {8, "Qt application with the barcode filter", "Qt application"},
    {9, "Qt organisation and application names", nullptr},
    {10, "recent-file list of 4 entries", "recent files"},
    {11, "settings load list", "settings"},
    {12, "random numbers", "random numbers"},
    {13, "system proxy for Qt networking", "network proxy"},
    {14, "GUI thread and SQLite threading", "database threading"},
    {15, "job document from JobTypes", "document"},
    {16, "window classes of the shared controls", "window classes"},
    {17, "main frame", "main frame"},
    {18, "wait for the splash", "splash wait"},
    {19, "database connection for JobTypes 0 and 2", "database connection"},
    {20, "job named on the command line", "command-line job"},
    {21, "a new job when none was opened", "new job"},
    {22, "show command", "show command"},
    {23, "command-line switches as events", "command-line switches"},
    {24, "show the main window", "show"},
};

// The step numbers of the recorded labels, in the order recorded; 0 for a label of no step.
std::vector<int> StepNumbers(const QStringList& recorded)
{
    // Each label is looked up among the rows that have one: "collation locale", "screen size",
    // "command line" gives 1, 2, 4. A label in no row, such as "job types question", is kept as 0,
    // so an unexpected step shows up as a mismatch and is not dropped.
    std::vector<int> numbers;
    for (const QString& label : recorded) {
        int number = 0;
        for (const StartupStepSpec& step : kStartupSteps)
            if (step.label && label == QLatin1String(step.label))
                number = step.number;
        numbers.push_back(number);
    }
    return numbers;
}

// The fullest start without a splash: database jobs are preferred, the database answers, and a job
// file is named. Steps 19 and 20 therefore both run in one sequence.
TEST_F(StartupTest, StepsRunInTheirOrder)
{
    StoreJobTypes(0);
    databaseReachable = true;
    const QString job = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("smith")));
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), job}));
    // Embedded: no splash; a job was named, so no new one. Every other step with work here runs,
    // once each, in the specified order.
    std::vector<int> expected;
    // Of the 24 rows, 3 have no label and 2 are left out here, so 19 numbers are expected. Step
    // 18, the wait for the splash, stays in the list although no splash is shown, because the step
    // records its label either way.
    for (const StartupStepSpec& step : kStartupSteps)
        if (step.label && step.number != 5 && step.number != 21)
            expected.push_back(step.number);
    EXPECT_EQ(StepNumbers(theApp.StartupSteps()), expected) << theApp.StartupSteps().join(QLatin1Char('|')).toStdString();
    // Database jobs are preferred, but the job file named its own back end.
    ASSERT_TRUE(JobOpen());
    // The two kinds are kept apart: the preferred back end follows JobTypes, while the back end in
    // use follows the job that was opened.
    EXPECT_EQ(Document()->GetPreferredBackEndType(), BackEndDatabase);
    EXPECT_EQ(Document()->GetPathName(), job);
    EXPECT_EQ(Document()->GetJobTags(), TextSet{QStringLiteral("smith")});
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    EXPECT_TRUE(theApp.GetMainFrame()->isVisible());
    // A job opened from the command line enters the recent files, just as one opened from the menu
    // would be expected to be found there.
    EXPECT_EQ(theApp.GetRecentFileList()->Entries(), QStringList{job});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    // Dialogs place the program's controls by these names.
    for (const char* name : {"plenthMenuListCtl", "plenthPickListCtl", "zorOwnerCtl", "zorOwnerCellCtl", "plenthGridCtl",
                             "zorButtonListCtl"}) {
        SCOPED_TRACE(name);
        // The registration is process-wide and done at step 16, before the main frame is created
        // at step 17, since a dialog can only place a control whose class name is already known.
        EXPECT_TRUE(IsWindowClassNameRegistered(QLatin1String(name)));
    }
}

TEST_F(StartupTest, WithoutAJobAndEmbeddedANewJobIsTheTwentyFirstStep)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    std::vector<int> expected;
    // JobTypes 1 makes no connection and no job is named, so steps 19 and 20 go along with the
    // splash. That leaves 18 numbers, with step 21 in place of step 20.
    for (const StartupStepSpec& step : kStartupSteps)
        if (step.label && step.number != 5 && step.number != 19 && step.number != 20)
            expected.push_back(step.number);
    EXPECT_EQ(StepNumbers(theApp.StartupSteps()), expected) << theApp.StartupSteps().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(GetDetailsOrderEntryDialog()) << "the Details pages' Add order reaches the keyboard order entry";
}

// Start-up puts the scanner recogniser on the Qt application: a code typed to any object of the
// program becomes an event of the application's source, and the keys of the code go no further.
TEST_F(StartupTest, AScannedCodeBecomesAnEventOfTheApplication)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_TRUE(theApp.BarcodeFilter());
    // Collects the text of each scan event and ignores the other events that the application's
    // source sends.
    class ScanReceiver : public EventSink {
    public:
        QStringList subjects;
        void OnEvent(EventSource*, Event* event) override
        {
            if (auto* scan = dynamic_cast<BCSubjectEvent*>(event))
                subjects << scan->text;
        }
    } receiver;
    theApp.Events().Advise(&receiver);
    // Counts the key presses that reach the object itself. An event filter on the Qt application
    // sees an event before the target does, so a press that the filter consumes never arrives
    // here.
    class KeyCounter : public QObject {
    public:
        int presses = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++presses;
            return QObject::event(e);
        }
    } target;
    // The six keys form one complete code: "/%S" leads it in, Return ends it, and only the "42"
    // between them becomes the text of the event.
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_Slash, "/"}, {Qt::Key_Percent, "%"}, {Qt::Key_S, "S"},
                                                     {Qt::Key_4, "4"},     {Qt::Key_2, "2"},       {Qt::Key_Return, "\r"}};
    for (const auto& key : keys) {
        QKeyEvent press(QEvent::KeyPress, key.first, Qt::NoModifier, QString::fromLatin1(key.second));
        // sendEvent delivers at once and passes through the application's event filters, so the
        // scan is complete when the loop ends and no event loop has to run.
        QCoreApplication::sendEvent(&target, &press);
    }
    EXPECT_EQ(receiver.subjects, QStringList{QStringLiteral("42")});
    EXPECT_EQ(target.presses, 0) << "the code's keys are the scanner's";
    // The receiver is a local object and the application's event source lives on, so the link is
    // cut before the receiver goes out of scope.
    receiver.Detach(&theApp.Events());
}

// The settings load list as specified: each row's profile section, in the list's order.
const char* const kSettingsLoadList[] = {
    "Window State", "Options", "Color Management", "Image From Disk", "Hot Folder", "Images Import",
    "Image Export", "Graphics", "Details Import", "Details Export", "Details Match", "Details Populate",
    "Details Change Case", "Masks", "Backgrounds", "Queue Import", "Print", "Index Line", "Paths",
    "Design", "Designer Settings", "Design Watchers", "Sheet Defaults", "Report", "Export", "Poses",
    "Workspaces", "Head Guide", "File Merge",
};

TEST_F(StartupTest, SettingsListLoadsInItsOrderBeforeTheJobTypesAreRead)
{
    // Every loader the program has is a row of the specified list, in the list's order; the window
    // state comes first and the options second, before anything that consults them.
    std::vector<int> rows;
    // Each loader's name is turned into its row in the specified list, counted from 1, so that 0
    // is free to mean a name that is not in the list.
    for (const SubsystemSettings& s : SubsystemSettingsList()) {
        int row = 0;
        for (int i = 0; i < int(std::size(kSettingsLoadList)); ++i)
            if (std::string(s.name) == kSettingsLoadList[i])
                row = i + 1;
        EXPECT_NE(row, 0) << s.name << " is no row of the settings list";
        rows.push_back(row);
    }
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 2);
    // Sorted with no equal neighbours means strictly rising, so this catches both a loader out of
    // order and one entered twice.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()) && std::adjacent_find(rows.begin(), rows.end()) == rows.end())
        << "loaded out of the list's order";
    // Row 11, "Details Match", is the one row without a loader. Adding a loader for it, or
    // removing another, means changing this list as well.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29})) << "the loaders built so far";

    // The values are stored before the start and differ from what an untouched setting would give,
    // so each check below shows that the loader for that section ran. JobTypes 3 also shows that
    // the start gets by without a connection.
    StoreJobTypes(3);
    WriteProfileInt(QStringLiteral("Index Line"), QStringLiteral("Align"), 2);
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 5);
    WriteProfileInt(QStringLiteral("Image Export"), QStringLiteral("DPI"), 300);
    WriteProfileInt(QStringLiteral("Color Management"), QStringLiteral("Intent"), 1);
    WriteProfileInt(QStringLiteral("Print"), QStringLiteral("Align"), 6);
    WriteProfileInt(QStringLiteral("Designer Settings"), QStringLiteral("ShowGrid"), 1);
    WriteProfileString(QStringLiteral("Backgrounds"), QStringLiteral("Path"), QStringLiteral("/backdrops/"));
    WriteProfileString(QStringLiteral("Masks"), QStringLiteral("Path"), QStringLiteral("/masks/"));
    WriteProfileString(QStringLiteral("Masks"), QStringLiteral("FromField"), QStringLiteral("Mask Code"));
    WriteProfileInt(QStringLiteral("Masks"), QStringLiteral("KeepPath"), 0);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(TheMasksSettings().path, "/masks/");
    EXPECT_EQ(TheMasksSettings().fromField, "Mask Code");
    EXPECT_FALSE(TheMasksSettings().keepPath);
    // The reference switch was not stored above, so this checks that a value absent from the
    // profile keeps its built-in setting while its neighbours are loaded.
    EXPECT_TRUE(TheMasksSettings().reference);
    EXPECT_TRUE(GetDesignerSettings().showGrid);
    EXPECT_EQ(GetBackgroundsSettings().path, "/backdrops/");
    EXPECT_TRUE(GetBackgroundsSettings().fromField.isEmpty());
    // The profile holds the index of the entry in the dialog's list, not the rendering intent
    // itself. The stored 1 is the second entry and loads as intent 2.
    EXPECT_EQ(GetColorManagementSettings().intent, 2) << "the dialog's second entry is saturation";
    EXPECT_EQ(GetPrintSettings().Align, 6);
    EXPECT_EQ(CImagesExportOptions::Get().resolution, 300);
    EXPECT_EQ(Document()->GetBackEndType(), BackEndJobFile);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(GetIndexLineSettings().align, 2);
    // The stored LastMode of 5 is the mode the main frame opens in, which needs the window state
    // to be loaded before the frame is created.
    EXPECT_EQ(theApp.GetMainFrame()->GetMode(), 5);
    ASSERT_TRUE(JobOpen());
    EXPECT_TRUE(Document()->IsUntitled());
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));

    // The images export settings are saved at exit.
    CImagesExportOptions::Get().width = 640;
    // The changes are made directly to the live settings objects, as dialogs would leave them.
    // Nothing but the exit that follows carries them to the profile.
    GetDesignerSettings().snapToGrid = false;
    GetBackgroundsSettings().fromField = QStringLiteral("Backdrop");
    theApp.ExitInstance();
    // The fallback passed to each read differs from the value expected, so an entry that was never
    // written fails the check and cannot pass by its default.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Image Export"), QStringLiteral("SizeX"), 0), 640u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Designer Settings"), QStringLiteral("SnapToGrid"), 1), 0u);
    EXPECT_EQ(GetProfileString(QStringLiteral("Backgrounds"), QStringLiteral("FromField")), "Backdrop");
    // The settings object belongs to the process and not to the run, so it is put back for the
    // tests that follow.
    GetDesignerSettings() = DesignerSettings();
}

// The Images menu's face lines switch reaches the profile at exit and comes back at the next start.
TEST_F(StartupTest, TheFaceLinesSwitchOfTheImagesMenuLastsAcrossARestart)
{
    StoreJobTypes(3);
    // Nothing is stored for the first pass, so it expects the built-in value, on, and switches it
    // off; the profile then holds 0. The second pass starts from that, finds the switch off, and
    // turns it on again, which leaves 1.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
        CMainFrame_Item* frame = theApp.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // The face lines command belongs to the Images mode's menu, so the frame has to be in that
        // mode before the command can be found in the menu bar.
        frame->OnCommand(ID_MODE_IMAGES);
        QAction* lines = FindMenuCommand(frame->menuBar(), ImagesCmd::ShowFaceLines);
        ASSERT_NE(lines, nullptr);
        // The check marks are brought up to date when a popup is refreshed, not when the option
        // changes. The popup that holds the command is therefore refreshed here by hand, since no
        // menu is opened.
        for (QAction* popup : frame->menuBar()->actions())
            if (popup->menu() && FindMenuCommand(popup->menu(), ImagesCmd::ShowFaceLines))
                frame->UpdateCommands(popup->menu());
        EXPECT_EQ(lines->isChecked(), on) << "as the last run left it";
        lines->trigger();
        EXPECT_EQ(COptions::s_FaceLinesOn, !on);
        theApp.ExitInstance();
        // The fallback of 7 is neither of the two valid results, so an entry that was not written
        // cannot be taken for either of them.
        EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("FaceLinesOn"), 7), on ? 0u : 1u);
    }
}

// The merge settings the dialogs change reach the profile at exit and come back at the next start;
// the pre-order set name is the run's alone.
TEST_F(StartupTest, TheMergeSettingsLastAcrossARestartAndTheSetNameDoesNot)
{
    // The merge settings are shared by the whole process. They are reset first so that values left
    // by an earlier test cannot pass for loaded ones.
    GetFileMergeSettings() = FileMergeSettings();
    StoreJobTypes(3);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("Different"), 7);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("Order"), 3);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    // The reference stays usable through both starts because each start loads into the same
    // object; the application does not replace it.
    FileMergeSettings& settings = GetFileMergeSettings();
    EXPECT_EQ(settings.detailsMode, 0) << "a stored 7 loads as 0";
    EXPECT_EQ(settings.ordersMode, 3);
    settings.detailsMode = 1;
    settings.useOrderSet = true;
    settings.orderSetName = QStringLiteral("Retakes");
    settings.matchImageKeys = true;
    // The load turned the stored 7 into 0 in memory only. The profile keeps the 7 until the exit
    // writes the settings, which is why it is read here before ExitInstance.
    EXPECT_EQ(GetProfileInt(kMergeSettingsSection, QStringLiteral("Different"), 0), 7u) << "not written before the exit";
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileInt(kMergeSettingsSection, QStringLiteral("Different"), 0), 1u);

    // Resetting the object in memory makes the second start prove that the values came from the
    // profile. The set name is then put in on purpose, so the empty name expected below shows that
    // the start clears it and that it was not merely left blank.
    settings = FileMergeSettings();
    settings.orderSetName = QStringLiteral("Retakes");
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(settings.detailsMode, 1);
    EXPECT_EQ(settings.ordersMode, 3);
    EXPECT_TRUE(settings.useOrderSet);
    EXPECT_TRUE(settings.matchImageKeys);
    EXPECT_TRUE(settings.orderSetName.isEmpty()) << "a start begins without a set name";
    theApp.ExitInstance();
    settings = FileMergeSettings();
}

TEST_F(StartupTest, JobTypesAndTheDatabaseStep)
{
    // backEnd is the kind the document ends up with, 1 for database jobs and 2 for job files.
    // connects is the number of connection attempts during the start, and started is what
    // InitInstance returns.
    struct Case {
        int jobTypes;
        bool reachable;
        bool started;
        int backEnd;
        int connects;
    };
    // Without a database, database jobs preferred start with a job file in their place.
    const Case cases[] = {
        {0, false, true, 2, 1},
        {1, false, true, 2, 0},
        {2, false, false, 1, 1},
        {2, true, true, 1, 1},
        {3, false, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "JobTypes " << c.jobTypes << " reachable " << c.reachable);
        // The exit of the former case saved its settings, so the profile is emptied before the
        // next JobTypes value is stored.
        ClearProfile();
        StoreJobTypes(c.jobTypes);
        databaseReachable = c.reachable;
        connects = 0;
        EXPECT_EQ(theApp.InitInstance({QStringLiteral("/Embedding")}), c.started);
        // There is a document even when the start fails, because it is created at step 15 and the
        // connection is only tried at step 19.
        ASSERT_TRUE(Document());
        EXPECT_EQ(Document()->GetBackEndType(), c.backEnd);
        EXPECT_EQ(connects, c.connects);
        // With JobTypes 2 and no database, the record ends at the step that refused. Every other
        // case goes on to the last step, including JobTypes 0 without a database, which falls back
        // to job files.
        if (!c.started) {
            EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("database connection"));
        } else {
            EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("show"));
        }
        // A start that returned false is shut down in the same way as one that succeeded, so that
        // the next case begins from a stopped application.
        theApp.ExitInstance();
    }
}

// A first start asks once what the workstation keeps its jobs in; the answer holds for the starts
// after it, so a workstation without a job database is not offered the connection again.
TEST_F(StartupTest, FirstStartAsksForTheJobTypesOnceAndKeepsTheAnswer)
{
    // answer is what the question returns and is expected to become JobTypes. connects applies to
    // each of the two starts, since the second one follows the kept answer and not the question.
    struct Case {
        const char* name;
        int answer;
        int backEnd;
        int connects;
    };
    // No database is reachable here, so the first case asks for database jobs, tries once to
    // connect and still ends up with job files. The other two never try.
    const Case cases[] = {
        {"both, mainly SQL jobs", 0, BackEndJobFile, 1},
        {"both, mainly job files", 1, BackEndJobFile, 0},
        {"job files only", 3, BackEndJobFile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a stored JobTypes value the next start counts as a first one. This is also why
        // the test does not call StoreJobTypes.
        ClearProfile();
        questions = 0;
        connects = 0;
        boxes.clear();
        jobTypesAnswer = c.answer;
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(theApp.StartupSteps().contains(QStringLiteral("job types question")));
        EXPECT_EQ(COptions::s_JobTypes, c.answer);
        EXPECT_EQ(connects, c.connects);
        ASSERT_TRUE(Document());
        EXPECT_EQ(Document()->GetBackEndType(), c.backEnd);
        theApp.ExitInstance();
        // The profile read returns an unsigned number, so it is cast back to int; an entry that is
        // not there then reads as -1 and not as a huge value.
        EXPECT_EQ(int(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1)), c.answer);

        // The next start, on the options as the first one saved them, asks nothing.
        COptions::RestoreBuiltInValues();
        // The prepared answer is changed to 2, which none of the cases use. If the second start
        // asked again, both the question count and the JobTypes value below would differ.
        jobTypesAnswer = 2;
        connects = 0;
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
        EXPECT_EQ(questions, 1);
        EXPECT_FALSE(theApp.StartupSteps().contains(QStringLiteral("job types question")));
        EXPECT_EQ(COptions::s_JobTypes, c.answer);
        EXPECT_EQ(connects, c.connects);
        theApp.ExitInstance();
    }
}

// The answer is kept as soon as it is given: a run that never reaches its exit asks no more.
TEST_F(StartupTest, TheJobTypesAnswerIsKeptBeforeTheRunEnds)
{
    jobTypesAnswer = 3;
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    // The value is read while the application is still running. Only the start itself can have
    // written it, since the exit that saves the other options has not happened yet.
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1)), 3);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
}

// The question's form: OK only once a choice is made, and no way out without one.
TEST_F(StartupTest, TheJobTypesQuestionNeedsAChoice)
{
    CJobTypesDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.Choice(), -1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // QDialog calls reject() for Escape and for closing the window, so calling it directly covers
    // both ways out.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "Escape does not leave the question unanswered";
    // The buttons are numbered by the JobTypes values themselves, so the number of the clicked
    // button can be stored as it is.
    for (int jobTypes = 0; jobTypes < 4; ++jobTypes) {
        SCOPED_TRACE(jobTypes);
        ASSERT_TRUE(dialog.ChoiceButton(jobTypes));
        dialog.ChoiceButton(jobTypes)->click();
        EXPECT_EQ(dialog.Choice(), jobTypes);
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
    }
    // The loop clicked the buttons in turn and 3 was the last, so that is the choice the dialog
    // has to keep once it is accepted.
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.Choice(), 3);
}

// The program's own connection step against a server that is not there.
TEST_F(StartupTest, DatabaseOnlyWithNoReachableServerEndsStartUp)
{
    // Plays a user who enters a server once and gives up when asked again. It needs no network
    // beyond the machine the test runs on.
    class UnreachableUi : public sql::ConnectUi {
    public:
        bool EditSettings(sql::ConnectionSettings& s) override
        {
            // The counter is raised on each call. The first call sees 0 and fills in the settings;
            // the second sees 1 and returns false, which ends the retries. Without that refusal
            // the connection step would go on asking.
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
    // This replaces the fixture's connector, so connects is not counted here. The callback refers
    // to the local ui and may therefore be called only while this test body runs.
    theApp.SetDatabaseConnector([&ui](QWidget*) {
        sql::ConnectionSettings settings;
        return sql::ConnectDatabase(ui, settings);
    });
    StoreJobTypes(2);
    EXPECT_FALSE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("database connection"));
    // One question before the failed attempt and one after it. A count of 1 would mean that the
    // failure was not offered for correction.
    EXPECT_EQ(ui.asked, 2);
}

TEST_F(StartupTest, CommandLineJobThatCannotBeOpenedIsReportedAndANewJobIsMade)
{
    StoreJobTypes(1);
    const QString good = Path("Good.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(good, QStringLiteral("good")));
    // The bytes serve twice: their first half makes the truncated file, and at the end they show
    // that the good job was not touched by the failed starts.
    const QByteArray bytes = apptest::FileBytes(good);
    ASSERT_GT(bytes.size(), 1024);
    const QString invalid = QStringLiteral("Cannot open file as it is invalid.");
    struct Case {
        const char* name;
        const char* file;
        // Empty content means that no file is written. The path is then absent, was made
        // beforehand as a folder or a pipe, or is the name of a database job and no path at all.
        QByteArray content;
        QString message;
    };
    const Case cases[] = {
        {"truncated job file", "Truncated.qwf", bytes.left(bytes.size() / 2), invalid},
        {"text file", "Notes.qwf", QByteArray("not a job\n"), invalid},
        {"missing file", "Missing.qwf", QByteArray(),
         QStringLiteral("Cannot open file. Error: %1 could not be found.").arg(Path("Missing.qwf"))},
        // Neither waits nor calls a folder "Access Denied": each names the file and what it is.
        {"folder", "Folder.qwf", QByteArray(),
         QStringLiteral("Cannot open file. Error: %1 is a folder, not a file.").arg(Path("Folder.qwf"))},
        {"pipe", "Pipe.qwf", QByteArray(),
         QStringLiteral("Cannot open file. Error: %1 is not a file that can be opened: it is a pipe, a socket or a "
                        "device.")
             .arg(Path("Pipe.qwf"))},
        {"database job without a connection", "SQL:db.example/jobs/Smith", QByteArray(),
         QStringLiteral("Cannot open the database job SQL:db.example/jobs/Smith. There is no connection to the job "
                        "database.")},
    };
    ASSERT_TRUE(QDir().mkpath(Path("Folder.qwf")));
    // Opening a pipe that nobody writes to blocks the reader. The start has to find out what kind
    // of file it has before it opens it, or this case would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("Pipe.qwf")).constData(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool database = QString::fromLatin1(c.file).startsWith(QLatin1String("SQL:"));
        // A name with "SQL:" in front is passed on as it is. Joining it to the test's folder would
        // turn it into an ordinary path and test the wrong branch.
        const QString path = database ? QString::fromLatin1(c.file) : Path(c.file);
        if (!c.content.isEmpty()) {
            ASSERT_TRUE(apptest::WriteBytes(path, c.content));
        }
        boxes.clear();
        EXPECT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), path}));
        EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("show"));
        // indexOf gives -1 for a step that did not run, so this fails both when the new job step
        // is absent and when it comes before the attempt on the named job.
        EXPECT_GT(theApp.StartupSteps().indexOf(QStringLiteral("new job")),
                  theApp.StartupSteps().indexOf(QStringLiteral("command-line job")))
            << "start-up goes on as if no job had been named";
        // The whole list is compared, so the failure must be reported once, with nothing else
        // shown before or after it.
        EXPECT_EQ(boxes, QStringList{c.message});
        ASSERT_TRUE(Document()->IsOpen());
        EXPECT_TRUE(Document()->IsUntitled());
        EXPECT_TRUE(theApp.GetMainFrame()->isVisible());
        EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
        theApp.ExitInstance();
    }
    EXPECT_EQ(apptest::FileBytes(good), bytes) << "a failed start leaves other jobs alone";
}

TEST_F(StartupTest, DatabaseJobsPreferredWithoutAServerUseJobFiles)
{
    StoreJobTypes(0);
    databaseReachable = false;
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    const QString notice = QStringLiteral("There is no connection to the job database. Jobs are kept in job files instead. "
                                          "To make the job database, or to connect to another one, use File > Options > "
                                          "Job/file types > \"Create or upgrade the job database...\": File > New "
                                          "then makes database jobs at once.");
    // The wording is fixed here as a literal and also compared with the function that builds it,
    // so a change to the text has to be made knowingly in both places.
    EXPECT_EQ(notice, JobFilesInsteadText(WhyNoDatabaseJobs()));
    EXPECT_EQ(boxes, QStringList{notice});
    ASSERT_TRUE(JobOpen());
    EXPECT_TRUE(Document()->IsUntitled());
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));

    // New and Open work with job files; the notice was given once.
    CMainFrame_Item* frame = theApp.GetMainFrame();
    const QString job = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("smith")));
    boxes.clear();
    {
        // The answer has to be in place before the command is sent: OnCommand returns only after
        // the file dialog has closed, so there is no later moment to choose the file.
        jobfiletest::ModalAnswer answer(job);
        frame->OnCommand(ID_FILE_OPEN);
        EXPECT_EQ(answer.Answered(), 1);
    }
    ASSERT_TRUE(JobOpen());
    EXPECT_EQ(Document()->GetJobTags(), TextSet{QStringLiteral("smith")});
    frame->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(JobOpen());
    EXPECT_TRUE(Document()->IsUntitled()) << "a new job";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    theApp.ExitInstance();

    // Database jobs only: start-up, New and Open say why there is no job.
    StoreJobTypes(2);
    // The connector reports success without opening a connection, so the start passes step 19. It
    // is the later attempt to make a job that finds no connection and shows the message, and the
    // same holds for New and Open below.
    databaseReachable = true;
    boxes.clear();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    const QString only = QStringLiteral("There is no connection to the job database. This workstation is set up for "
                                        "database jobs only, so no job can be created or opened.");
    EXPECT_EQ(boxes, QStringList{only});
    EXPECT_FALSE(Document()->IsOpen());
    // Neither command may leave a job open or fall back to a job file, because JobTypes 2 allows
    // database jobs only.
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN}) {
        boxes.clear();
        theApp.GetMainFrame()->OnCommand(id);
        EXPECT_EQ(boxes, QStringList{only}) << id;
        EXPECT_FALSE(Document()->IsOpen());
    }
}

TEST_F(StartupTest, DatabaseOnlyWithoutAServerSaysWhyItEnds)
{
    StoreJobTypes(2);
    databaseReachable = false;
    EXPECT_FALSE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(theApp.StartupSteps().last(), QStringLiteral("database connection"));
    // The set-up of the job database is offered first; declined (the box is not answered Yes), the
    // start ends and says why.
    EXPECT_EQ(boxes, (QStringList{"This workstation is set up for database jobs only, and no connection to the job "
                                  "database could be made. Create the job database now, or connect to another one, as "
                                  "File > Options > Job/file types > \"Create or upgrade the job database...\" does? No "
                                  "ends the program.",
                                  "This workstation is set up for database jobs only, and no connection to the job "
                                  "database could be made. The program ends."}));
}

TEST_F(StartupTest, ReadOnlyJobOnTheCommandLineIsNoticedAndMarked)
{
    StoreJobTypes(1);
    const QString job = Path("Locked.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("locked")));
    // The object keeps the file read-only for as long as it lives, which is to the end of the
    // test, so the later opening from the recent files meets the same state.
    jobfiletest::ReadOnlyForThisUser readOnly(job);
    ASSERT_TRUE(readOnly.Ok());
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), job}));
    ASSERT_TRUE(JobOpen());
    EXPECT_TRUE(Document()->IsReadOnly());
    EXPECT_EQ(boxes, QStringList{"This file is read only. You can perform any function except import or edit "
                                 "images.\nAny changes that you make, however, cannot be saved."});
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - Locked.qwf [read-only]"));

    // Close & Compact closes it as it is, with nothing to report.
    const QByteArray bytes = apptest::FileBytes(job);
    boxes.clear();
    // Compacting would rewrite the file. For a read-only job the command only closes it, which the
    // unchanged bytes and the absence of a .cmp file beside the job confirm.
    theApp.GetMainFrame()->OnCommand(ID_FILE_CLOSE_COMPACT);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Document()->IsOpen());
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
    EXPECT_EQ(apptest::FileBytes(job), bytes);
    EXPECT_FALSE(QFileInfo::exists(job + QStringLiteral(".cmp")));

    // From the recent files: the same notice.
    boxes.clear();
    ASSERT_TRUE(theApp.OpenDocumentFile(job));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Talbrix Professional - Locked.qwf [read-only]"));
}

TEST_F(StartupTest, AJobFileWithADamagedPictureOpensAndSaysWhichImage)
{
    StoreJobTypes(1);
    const QString job = Path("Damaged.qwf");
    // The document below is built before the application has started, so the image engine's
    // classes are registered here and not left to the start.
    zorImage::RegisterEngineClasses();
    CObjectID damaged;
    {
        // The block ends the document's life before the file is damaged and opened again by the
        // application, so that two documents never work on it at once.
        CTheDocument document(2);
        ASSERT_TRUE(document.NewDocument(job, 0, JobAttributes(), false));
        for (const char* name : {"Anna.png", "Ben.png"}) {
            QImage picture(60, 40, QImage::Format_RGB32);
            picture.fill(Qt::darkGreen);
            ASSERT_TRUE(picture.save(Path(name)));
            ImportImageFile(document, Path(name), false);
        }
        // Position 1 is Anna.png, the first picture imported, as the message expected below shows.
        // The identifier is kept because the name of the stream to be damaged is built from it.
        damaged = document.GetImageAt(-2, 1);
        ASSERT_TRUE(document.SaveDocument());
        ASSERT_TRUE(document.CloseDocument());
    }
    // Only the draft bitmap of one picture is broken. The rest of the file stays readable, which
    // is what lets the job open with a report and not be refused.
    ASSERT_TRUE(jobfiletest::BreakStreamChain(job, QStringLiteral("@Images-Individual/-%1/@Bitmap-Draft").arg(damaged.Text())));

    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), job}));
    ASSERT_TRUE(JobOpen()) << boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Some parts of Damaged.qwf are damaged and cannot be read:\n\nImage Anna.png\n\n"
                                                "The rest of the job is open. The damaged parts are left out when the job is "
                                                "next saved; load the pictures of these images again.")});
    // The damaged picture still counts: its image remains in the job and only its picture data
    // cannot be read.
    EXPECT_EQ(Document()->GetImageCount(-2), 2);

    // Read-only, the file is left as it is, and the user is told so.
    {
        jobfiletest::ReadOnlyForThisUser readOnly(job);
        ASSERT_TRUE(readOnly.Ok());
        // The job has to be closed first, because opening the job that is already open does not
        // read it from disk again.
        ASSERT_TRUE(Document()->CloseDocument());
        boxes.clear();
        ASSERT_TRUE(theApp.OpenDocumentFile(job));
        ASSERT_TRUE(Document()->IsReadOnly());
        // The order is fixed: first the report of the damage, then the read-only notice. The count
        // is asserted because the next two checks index the list.
        ASSERT_EQ(boxes.size(), 2) << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("The job is open read-only, so the file is left as it is."))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("This file is read only."))) << boxes[1].toStdString();
    }
}

TEST(DamagedJobPartsTextTest, ALongListIsCutAfterTwentyLines)
{
    QStringList parts;
    // With 23 parts, the first 20 are listed and the other 3 are summed up in one line, so "Image
    // 21" must not appear.
    for (int n = 1; n <= 23; ++n)
        parts << QStringLiteral("Image %1").arg(n);
    const QString text = DamagedJobPartsText(QStringLiteral("Big.qwf"), parts, false);
    EXPECT_TRUE(text.contains(QStringLiteral("\nImage 20\n... and 3 more\n\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Image 21")));
    // Exactly 20 parts need no summary line. The 23 line breaks are 2 after the heading, 19
    // between the 20 names and 2 before the closing text.
    EXPECT_EQ(DamagedJobPartsText(QStringLiteral("Big.qwf"), parts.mid(0, 20), false).count(QLatin1Char('\n')), 23);
}

// The starter set beside the program joins a fresh profile at its first start; a folder the user
// then removes from the template folders stays removed at the next start.
TEST_F(StartupTest, TheStarterSetJoinsTheProfileOnceAndARemovalHoldsAcrossARestart)
{
    StoreJobTypes(1);
    const QString starter = StarterTemplatesFolder();
    // The starter folder lies beside the program and not in the test's own folder. Its removal is
    // tied to a destructor so that it also happens when an ASSERT leaves the test early.
    struct Cleanup {
        QString folder;
        ~Cleanup() { QDir(folder).removeRecursively(); }
    } cleanup{starter};
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    // The class composite's blocks area is a class of the image-composition library.
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    QString error;
    ASSERT_TRUE(WriteStarterTemplates(starter, nullptr, &error)) << error.toStdString();
    // Empty packages are written to the profile and also set in memory, so that the price list
    // found after the start can only have come from the starter set.
    CPackages().WriteProfile();
    CPackages::LoadDefaults() = CPackages();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_TRUE(GetPathsList(PathsList::Designs).contains(starter));
    EXPECT_EQ(CPackages::LoadDefaults(), StarterPriceList()) << "the price list is the default packages";
    theApp.ExitInstance();

    // The user's removal is played out on the stored list: it is read from the profile, changed
    // and saved while the application is stopped, so the next start finds it as an earlier run
    // would have left it.
    LoadPathList(PathsList::Designs);
    QStringList designs = GetPathsList(PathsList::Designs);
    designs.removeAll(starter);
    SetPathsList(PathsList::Designs, designs);
    SavePathList(PathsList::Designs);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    // The list is read from the profile again, so the check covers what is stored and not only
    // what happens to be in memory.
    LoadPathList(PathsList::Designs);
    EXPECT_FALSE(GetPathsList(PathsList::Designs).contains(starter)) << "the second start adds nothing";
}

TEST_F(StartupTest, NoJobWithFileOnNewOrWorkspaces)
{
    StoreJobTypes(1);
    // With this option a new job asks for its file first, so the start leaves the user without a
    // job and does not make an untitled one.
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("FileOnNew"), 1);
    EXPECT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_FALSE(JobOpen());
    EXPECT_TRUE(GetJobFileOptions().FileOnNew);
    theApp.ExitInstance();
    // Both values are written after the exit, since the exit saves the options and could write
    // over them. Each half then has just one of the two reasons for not making a job.
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("FileOnNew"), 0);
    WriteProfileInt(QStringLiteral("Workspaces"), QStringLiteral("Enabled"), 1);
    EXPECT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_FALSE(JobOpen());
    EXPECT_EQ(theApp.StartupSteps().indexOf(QStringLiteral("new job")), -1);
}

TEST_F(StartupTest, SwitchesArriveAsCommandLineEventsBeforeTheWindowShows)
{
    StoreJobTypes(1);
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* p = dynamic_cast<CmdLineParamEvent*>(e)) {
                texts << p->text;
                // True only if the main frame exists and is not yet visible, which places the
                // event between step 17 and step 24.
                frameHidden << (theApp.GetMainFrame() && !theApp.GetMainFrame()->isVisible());
            }
        }
        QStringList texts;
        QList<bool> frameHidden;
    } sink;
    // The sink is attached before the start because the events are sent from inside InitInstance;
    // afterwards it would be too late to receive them.
    theApp.Events().Advise(&sink);
    const QString job = Path("job.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(job, QStringLiteral("job")));
    // The job path is placed between the switches on purpose. It gives no event, while each switch
    // arrives in its order without the leading "/" or "-", so "/FIN12" becomes "FIN12".
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/FIN12"), job, QStringLiteral("-FITSmith"),
                                     QStringLiteral("/Embedding")}));
    theApp.Events().Unadvise(&sink);
    EXPECT_EQ(sink.texts, (QStringList{"FIN12", "FITSmith", "Embedding"}));
    EXPECT_EQ(sink.frameHidden, (QList<bool>{true, true, true}));
}

TEST_F(StartupTest, ShutDownSavesEverySubsystemAndTheWindowState)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    // Values of several separate subsystems are changed during the run, so the checks after the
    // exit show that saving does not stop at the first of them.
    theApp.GetMainFrame()->SetMode(7);
    GetIndexLineSettings().height = 17;
    TheMasksSettings().path = QStringLiteral("/srv/masks/");
    TheMasksSettings().fromField = QStringLiteral("Mask Code");
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileString(QStringLiteral("Masks"), QStringLiteral("Path")), QStringLiteral("/srv/masks/"));
    EXPECT_EQ(GetProfileString(QStringLiteral("Masks"), QStringLiteral("FromField")), QStringLiteral("Mask Code"));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 0), 7u);
    QByteArray placement;
    EXPECT_TRUE(GetProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), &placement));
    EXPECT_EQ(placement.size(), 44);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Index Line"), QStringLiteral("Height"), 0), 17u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 1u);
}

TEST_F(StartupTest, RecentFilesAndTheRememberedFolderLastBeyondTheRun)
{
    StoreJobTypes(1);
    const QString smith = Path("Smith.qwf");
    const QString jones = Path("Jones.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(smith, QStringLiteral("smith")));
    ASSERT_TRUE(apptest::MakeJobFile(jones, QStringLiteral("jones")));
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), smith}));
    // The remembered folder follows the job that was opened and is kept with a slash at its end.
    EXPECT_EQ(GetJobFileOptions().FilesPath, folder + QLatin1Char('/'));
    ASSERT_TRUE(theApp.OpenDocumentFile(jones));
    EXPECT_EQ(Document()->GetJobTags(), TextSet{QStringLiteral("jones")});
    EXPECT_TRUE(boxes.isEmpty());
    // The open job again by another spelling of its path: once the changes are dealt with, nothing
    // is reopened. A name in other letters is another file (here one that is not there): the open
    // job stays as it is.
    Document()->SetJobTags(TextSet{QStringLiteral("changed")});
    {
        QStringList asked;
        // Within this block the inner responder answers No in place of the fixture's OK and keeps
        // its own list. boxes therefore stays empty, which the count of 1 further down relies on.
        ScopedMessageBoxResponder no([&](const QString&, const QString& text, UINT) {
            asked << text;
            return IDNO;
        });
        // The "/./" spelling leads to the job that is already open. The save question still comes
        // first; after No the call succeeds, and the unsaved tags survive because nothing is read
        // again.
        EXPECT_TRUE(theApp.OpenDocumentFile(folder + QStringLiteral("/./Jones.qwf")));
        EXPECT_EQ(asked, QStringList{"Job file has not been saved. Save it now?"});
        asked.clear();
        // File names are compared with regard to case, so this is a different file, and one that
        // does not exist. The failed opening must leave the open job and its unsaved change in
        // place.
        const QString upper = folder + QStringLiteral("/JONES.QWF");
        EXPECT_FALSE(theApp.OpenDocumentFile(upper));
        EXPECT_EQ(asked, (QStringList{"Job file has not been saved. Save it now?",
                                      QStringLiteral("Cannot open file. Error: %1 could not be found.").arg(upper)}));
    }
    EXPECT_TRUE(JobOpen());
    EXPECT_EQ(Document()->GetPathName(), jones);
    EXPECT_EQ(Document()->GetJobTags(), TextSet{QStringLiteral("changed")});
    // The tags are set back and saved so that opening the next job does not bring up the save
    // question again.
    Document()->SetJobTags(TextSet{QStringLiteral("jones")});
    Document()->SaveDocument();

    // The File menu lists the recent jobs; choosing one opens it.
    CMainFrame_Item* frame = theApp.GetMainFrame();
    QMenu* file = frame->menuBar()->actions().first()->menu();
    // The recent files are put into the menu when the popup is refreshed, so this has to come
    // before the entry is looked up, and again after the list changes.
    frame->UpdateCommands(file);
    QAction* first = FindMenuCommand(file, ID_FILE_MRU_FILE1);
    ASSERT_TRUE(first);
    // Smith.qwf has the first place although Jones.qwf was opened after it. The whole list is
    // compared below and holds Smith.qwf alone, so Jones.qwf has no entry here.
    EXPECT_EQ(first->text(), QStringLiteral("&1 Smith.qwf"));
    EXPECT_TRUE(first->isEnabled());
    first->trigger();
    EXPECT_EQ(Document()->GetPathName(), smith);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));

    // An entry that no longer opens is reported and leaves the list.
    theApp.GetRecentFileList()->Add(Path("Gone.qwf"));
    frame->UpdateCommands(file);
    FindMenuCommand(file, ID_FILE_MRU_FILE1)->trigger();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(theApp.GetRecentFileList()->Entries(), QStringList{smith});

    // What the job-file dialogs remembered is saved with the options.
    GetJobFileOptions().FilesPath = QStringLiteral("/srv/jobs/");
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("FilesPath")), QStringLiteral("/srv/jobs/"));
    // The entry that failed to open must be gone from the stored list too, which leaves Smith.qwf
    // as File1.
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")), smith);
}

TEST(ScreenSizeTest, SmallScreensAreRefused)
{
    // The limit itself is accepted. The other two sizes each miss it by one pixel in one direction
    // only, so a large width cannot make up for a small height, nor the other way round.
    EXPECT_TRUE(ScreenIsLargeEnough(QSize(800, 600)));
    EXPECT_FALSE(ScreenIsLargeEnough(QSize(1024, 599)));
    EXPECT_FALSE(ScreenIsLargeEnough(QSize(799, 768)));
}

TEST(RecentFileListTest, DatabasePathsMoveVerbatim)
{
    CMyRecentFileList list(0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4, 30);
    // Each entry is put at the front, so adding them from job4 down to job1 leaves job1 first.
    for (const char* p : {"SQL:job4", "SQL:job3", "SQL:job2", "SQL:job1"})
        list.Add(QString::fromLatin1(p));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:job1", "SQL:job2", "SQL:job3", "SQL:job4"}));
    // An entry that is already in the list is moved to the front and not entered twice, so the
    // list stays at four and nothing drops out.
    list.Add(QStringLiteral("SQL:job4"));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:job4", "SQL:job1", "SQL:job2", "SQL:job3"}));
    // Names that differ only in case are different entries. This one is new, so the list would
    // have five, and the last, "SQL:job3", falls out.
    list.Add(QStringLiteral("SQL:JOB1"));
    EXPECT_EQ(list.Entries(), (QStringList{"SQL:JOB1", "SQL:job4", "SQL:job1", "SQL:job2"}));
    list.Add(QStringLiteral("/jobs/a.qwf"));
    list.Add(QStringLiteral("/jobs/b.qwf"));
    // After the two additions the list is b, a, JOB1, job4. Adding a again only swaps the first
    // two, so the same rule holds for file paths as for database jobs.
    list.Add(QStringLiteral("/jobs/a.qwf"));
    EXPECT_EQ(list.Entries(), (QStringList{"/jobs/a.qwf", "/jobs/b.qwf", "SQL:JOB1", "SQL:job4"}));
}

// The File menu shows a database job by its path as it was added (name and key after "SQL:"),
// shortened like any entry to the display length; a job file by its file name.
TEST(RecentFileListTest, TheMenuShowsADatabaseJobByItsPath)
{
    // The last two arguments are the limits that matter here: 4 entries, and a display length of
    // 30 characters.
    CMyRecentFileList list(0, QStringLiteral("Recent File List"), QStringLiteral("File%d"), 4, 30);
    list.Add(QStringLiteral("/jobs/Smith & Co.qwf"));
    list.Add(QStringLiteral("SQL:Big merge DB:C8MGYKWX"));
    list.Add(QString::fromUtf8("SQL:Szkoła Łódź:ZBCBTDK2"));
    list.Add(QStringLiteral("SQL:A very long name of a school job:K1"));
    // The name is cut to 27 characters and "..." is added, which makes the 30 allowed. The "&1 "
    // in front is not counted.
    EXPECT_EQ(list.GetDisplayName(0), QStringLiteral("&1 SQL:A very long name of a s..."));
    EXPECT_EQ(list.GetDisplayName(1), QString::fromUtf8("&2 SQL:Szkoła Łódź:ZBCBTDK2"));
    EXPECT_EQ(list.GetDisplayName(2), QStringLiteral("&3 SQL:Big merge DB:C8MGYKWX"));
    // The "&" of the file name is doubled because a single one would mark the next character as
    // the menu's shortcut key. The folder is left out for a job file.
    EXPECT_EQ(list.GetDisplayName(3), QStringLiteral("&4 Smith && Co.qwf"));
}

TEST(IdleTest, IdleFiresAndReArmsOneTimer)
{
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* idle = dynamic_cast<IdleTimeEvent*>(e)) {
                ++count;
                // The event carries the answer back: what the sink writes into more becomes the
                // return value of OnIdle and says whether another pass is wanted.
                idle->more = wantMore;
            }
        }
        int count = 0;
        bool wantMore = false;
    } sink;
    theApp.Events().Advise(&sink);
    // The counter belongs to the application and may already have been raised, so only the
    // difference from this point is compared.
    const int before = theApp.IdleRearmCount();
    EXPECT_FALSE(theApp.OnIdle(0));
    sink.wantMore = true;
    EXPECT_TRUE(theApp.OnIdle(1));
    sink.wantMore = false;
    EXPECT_EQ(sink.count, 2);
    // The timer is armed again on both passes, whether or not more work was wanted.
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
        // The loop is left from a second timer that looks at the count every 10 ms. There is no
        // time limit: if idle events did not come, the loop would not end.
        if (sink.count >= 3)
            loop.quit();
    });
    stop.start(10);
    loop.exec();
    // Idle processing is taken out before the sink is detached, and the sink is detached before it
    // goes out of scope, because the application outlives both.
    theApp.RemoveIdleProcessing();
    theApp.Events().Unadvise(&sink);
    EXPECT_GE(sink.count, 3);
    // Two re-arms came from the direct calls above and at least three from the loop, which makes
    // five. The loop may run further passes before it ends, so these are lower bounds.
    EXPECT_GE(theApp.IdleRearmCount() - before, 5);
}

} // namespace

namespace {

// Answers the statistics export's file choice and keeps the folder it was offered.
class StatisticsExportChoice : public UserInterface {
public:
    // An empty answer plays a user who cancels the file choice. The offered folder is still
    // recorded, since it is stored before the answer is looked at.
    QString answer;
    QString offeredFolder;
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        offeredFolder = choice.folder;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
};

} // namespace

// The dialog's choices are options the program saves at exit and loads at start.
TEST_F(StartupTest, QueueStatisticsChoicesAndExportFolderSurviveARestart)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_TRUE(JobOpen());
    const QString exportFolder = testenv::NewFolder(QStringLiteral("statistics-export"));
    {
        // The block closes the dialog and ends the replaced user interface before the exit. The
        // scoped object is declared after ui, so it is destroyed first and never refers to a dead
        // object.
        StatisticsExportChoice ui;
        ScopedUserInterface scoped(&ui);
        CQueueStatisticsDlg dialog(DocumentPtr(Document()), Document()->GetSelectedPackQueue());
        dialog.QueuesButtons()->button(CQueueStatisticsDlg::IDC_ALL_QUEUES)->click();
        dialog.GroupByButtons()->button(CQueueStatisticsDlg::IDC_SIZE_CODE)->click();
        ui.answer = exportFolder + QStringLiteral("/counts.txt");
        // The export is what makes the folder of the chosen file the remembered one; the two
        // button clicks alone would not set it.
        dialog.OnExport();
    }
    // The fallback of 9 coming back means that the entry does not exist yet, so the choices are
    // still held in memory only.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Queue Statistics"), QStringLiteral("GroupBy"), 9), 9u) << "written at exit";
    EXPECT_EQ(GetProfileInt(QStringLiteral("Queue Statistics"), QStringLiteral("All"), 9), 9u);
    theApp.ExitInstance();
    // A new run starts from the built-in values and what the profile holds.
    COptions::RestoreBuiltInValues();

    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ASSERT_TRUE(JobOpen());
    StatisticsExportChoice ui;
    ScopedUserInterface scoped(&ui);
    CQueueStatisticsDlg dialog(DocumentPtr(Document()), Document()->GetSelectedPackQueue());
    EXPECT_EQ(dialog.QueuesButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_ALL_QUEUES));
    EXPECT_EQ(dialog.GroupByButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_SIZE_CODE));
    // The answer is empty this time, so the export is cancelled and writes no file. The call is
    // made only to see which folder is offered.
    dialog.OnExport();
    EXPECT_EQ(ui.offeredFolder, exportFolder + QLatin1Char('/'));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Queue Statistics"), QStringLiteral("GroupBy"), 0), 2);
}

namespace {

// Makes a list of a single curve: "warm" gives the id "warm" and the name "warm tone". Id and name
// differ, so a test can tell which of them was used in a lookup.
CLUTs CurveList(const char* id)
{
    CLUT entry;
    entry.id = QString::fromLatin1(id);
    entry.name = entry.id + QStringLiteral(" tone");
    CLUTs list;
    list.Add(entry);
    return list;
}

QStringList CurveIds(const CLUTs& list)
{
    QStringList ids;
    for (int i = 0; i < list.GetCount(); ++i)
        ids << list.At(i).id;
    return ids;
}

} // namespace

// The hot source and the images export each keep their tone curves, chosen curve and sharpening:
// the exit saves both, and neither takes the other's at the next start.
TEST_F(StartupTest, TheHotSourceAndTheImagesExportKeepTheirOwnCurvesAndSharpeningAcrossARestart)
{
    StoreJobTypes(3);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    ImagesFromHotSettings& hot = GetImagesFromHotSettings();
    CImagesExportOptions& exported = CImagesExportOptions::Get();
    // The two owners get different values in every field, so a section that was shared or mixed up
    // between them would show in the checks after the restart.
    hot.luts = CurveList("warm");
    hot.lutName = QStringLiteral("warm");
    hot.sharpen = CSharpenValues{true, 5, 80};
    exported.luts = CurveList("cool");
    exported.lutName = QStringLiteral("cool");
    exported.sharpen = CSharpenValues{false, 7, 30};
    theApp.ExitInstance();

    // Both objects outlive the run, so they are emptied here. Otherwise the second start could
    // leave the old values in place and the checks would pass without any loading.
    hot = ImagesFromHotSettings();
    exported = CImagesExportOptions();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    EXPECT_EQ(CurveIds(hot.luts), QStringList{QStringLiteral("warm")});
    // The chosen curve is stored by id apart from the list. Looking it up shows that the two still
    // fit together after the load.
    EXPECT_EQ(hot.luts.Find(hot.lutName).id, QStringLiteral("warm")) << "the chosen curve is in the list";
    EXPECT_EQ(hot.sharpen, (CSharpenValues{true, 5, 80}));
    EXPECT_EQ(CurveIds(exported.luts), QStringList{QStringLiteral("cool")});
    EXPECT_EQ(exported.luts.Find(exported.lutName).id, QStringLiteral("cool"));
    EXPECT_EQ(exported.sharpen, (CSharpenValues{false, 7, 30}));
    theApp.ExitInstance();
    hot = ImagesFromHotSettings();
    exported = CImagesExportOptions();
}

TEST_F(StartupTest, TheVersionShownTheKnockoutKindAndTheCorrectionSpinsSurviveARestart)
{
    StoreJobTypes(1);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("ImagesCorrectSpins"), 1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    // Mode 3 holds the individual images frame. The pointer belongs to the run, so it is fetched
    // again from the new main frame after the restart.
    auto* images = dynamic_cast<CIndividualImagesFrame*>(theApp.GetMainFrame()->GetModeFrame(3));
    ASSERT_TRUE(images);
    // isVisibleTo asks whether the field would show within its bar, which gives the right answer
    // even when the bar itself is not on the screen.
    EXPECT_TRUE(images->CorrectBar()->Spin(CImageCorrectDlg::W)->isVisibleTo(images->CorrectBar()));
    images->View()->OnCommand(ImagesCmd::ToolAlpha);
    images->View()->AlphaPanel()->Choice(2)->click();
    // A click flips the box, so it has to be clear at this point for the next line to switch it
    // on.
    ASSERT_FALSE(images->View()->AlphaPanel()->KnockoutDefaultBox()->isChecked());
    images->View()->AlphaPanel()->KnockoutDefaultBox()->click();
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("ImagesViewAlpha"), 0), 2u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("ImagesKnockoutKindAlpha"), 0), 1u);
    COptions::RestoreBuiltInValues();

    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    images = dynamic_cast<CIndividualImagesFrame*>(theApp.GetMainFrame()->GetModeFrame(3));
    ASSERT_TRUE(images);
    images->View()->OnCommand(ImagesCmd::ToolAlpha);
    EXPECT_TRUE(images->View()->AlphaPanel()->Choice(2)->isChecked());
    EXPECT_TRUE(images->View()->AlphaPanel()->KnockoutDefaultBox()->isChecked());
    EXPECT_TRUE(images->CorrectBar()->Spin(CImageCorrectDlg::W)->isVisibleTo(images->CorrectBar()));
    theApp.ExitInstance();
}

namespace {

// The collection identification's two choices and the faces panel's detection options.
struct FaceChoicesSeen {
    bool detect;
    bool discard;
    bool alignOnX;
    int alignAtY;
    int dyHead;
    bool sizeOn;
    int sizeCY;
};

// The values are copied out, so the result stays as it was when the options change or are loaded
// again. Of the vertical offsets, which are kept per reference point, only the one for the head is
// taken.
FaceChoicesSeen SeenFaceChoices()
{
    const CollectionIdentifyOptions& c = CollectionIdentifyOptions::Get();
    const FaceDetectOptions& f = FaceDetectOptions::Get();
    return {*c.detectFaces, *c.discardDetected, *f.alignOnX, *f.alignAtY, f.alignDY->at(FaceDetectOptions::AtHead), *f.sizeOn,
            *f.sizeCY};
}

} // namespace

// What the collection identification's options dialog and the faces panel set reaches the
// profile at exit and comes back at the next start.
TEST_F(StartupTest, TheFaceChoicesLastAcrossARestart)
{
    StoreJobTypes(3);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    FaceChoicesSeen seen = SeenFaceChoices();
    EXPECT_TRUE(seen.detect);
    EXPECT_FALSE(seen.discard);
    EXPECT_EQ(seen.dyHead, 10);
    {
        CollectionIdentifyDlg dialog(nullptr);
        // Both choices are set to the opposite of the built-in values checked above, so a default
        // cannot be mistaken for a stored choice later.
        dialog.detectBox()->setChecked(false);
        dialog.discardButton()->setChecked(true);
        dialog.ok();
    }
    // The faces panel of the images mode edits the detection options.
    CImageFacesDlg* panel = nullptr;
    // The panel is not reached through a frame here; the search goes through the top-level windows
    // and keeps the first one found.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!panel)
            panel = top->findChild<CImageFacesDlg*>();
    ASSERT_NE(panel, nullptr);
    panel->AlignX()->click();
    // The reference point comes before the offset, because the offset belongs to the point
    // selected at that moment. The 22 set next is stored as the head's value, replacing the
    // built-in 10.
    panel->Reference(FaceDetectOptions::AtHead)->click();
    panel->Percent(CImageFacesDlg::FieldDY)->SetPos(22);
    // The click is made only when the switch is off, since it would otherwise turn the size option
    // off and not on.
    if (!panel->SizeOn()->isChecked())
        panel->SizeOn()->click();
    panel->Percent(CImageFacesDlg::FieldCY)->SetPos(70);
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("CollectionIdentifyDetectFaces"), 9), 0u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("CollectionIdentifyDetectedFacesDiscard"), 9), 1u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("FaceDetectAlignDYHead"), 0), 22u);

    COptions::RestoreBuiltInValues();
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    seen = SeenFaceChoices();
    EXPECT_FALSE(seen.detect);
    EXPECT_TRUE(seen.discard);
    EXPECT_FALSE(seen.alignOnX);
    EXPECT_EQ(seen.alignAtY, FaceDetectOptions::AtHead);
    EXPECT_EQ(seen.dyHead, 22);
    EXPECT_TRUE(seen.sizeOn);
    EXPECT_EQ(seen.sizeCY, 70);
    // The next options dialog shows the stored choices.
    CollectionIdentifyDlg again(nullptr);
    EXPECT_FALSE(again.detectBox()->isChecked());
    EXPECT_TRUE(again.discardButton()->isChecked());
    theApp.ExitInstance();
    COptions::RestoreBuiltInValues();
}

TEST_F(StartupTest, TheLastAppliedSpillColourSurvivesARestart)
{
    StoreJobTypes(1);
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    auto* images = dynamic_cast<CIndividualImagesFrame*>(theApp.GetMainFrame()->GetModeFrame(3));
    ASSERT_TRUE(images);
    CImagePrimatteDlg* panel = images->View()->PrimattePanel();
    images->View()->OnCommand(ImagesCmd::OpPickSolidColor);
    EXPECT_EQ(panel->SpillColor(), 0x7F7F7F) << "mid grey on a first run";
    // Setting the colour changes the panel only; the click on the apply button makes it the last
    // applied one, which is what the exit stores. The three bytes differ, so a swap of colour
    // channels would be noticed.
    panel->SetSpillColour(0x00204080);
    panel->ApplySpillColor()->click();
    theApp.ExitInstance();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Primatte\\SpillSuppressColor"), 0), 0x00204080u);
    COptions::RestoreBuiltInValues();

    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    images = dynamic_cast<CIndividualImagesFrame*>(theApp.GetMainFrame()->GetModeFrame(3));
    ASSERT_TRUE(images);
    panel = images->View()->PrimattePanel();
    images->View()->OnCommand(ImagesCmd::OpCleanBackground);
    images->View()->OnCommand(ImagesCmd::OpPickSolidColor);
    EXPECT_EQ(panel->SpillColor(), 0x00204080);
    // The view is checked as well as the panel because each of them answers for the colour itself.
    EXPECT_EQ(images->View()->SpillColor(), 0x00204080) << "the view previews from it too";
    theApp.ExitInstance();
}

namespace {

// A saved job file with the notes given; an older one has no subject fields, so it is converted
// when it is read.
bool MakeNotedJobFile(const QString& path, bool older, const QString& notes)
{
    CTheDocument document(2);
    if (!document.NewDocument(path, 0, JobAttributes(), false))
        return false;
    // Storing an empty set of item fields gives the file the look of an older one, which is enough
    // to have it converted when it is read.
    if (older)
        document.SetItemDetailFields(CDetailsFields());
    document.SetJobNotes(notes);
    const bool saved = document.SaveDocument();
    // CloseDocument stands on the left so that it runs even when saving failed; with the operands
    // swapped, a failed save would leave the document open.
    return document.CloseDocument() && saved;
}

} // namespace

TEST_F(StartupTest, AJobFileConvertedWhileItIsReadShowsItsNotesReadOnly)
{
    StoreJobTypes(1);
    struct Case {
        const char* name;
        bool older;
        const char* notes;
        // The notes are shown only if both conditions hold: the file was converted and it has
        // notes. Each of the other two cases lacks one of them.
        bool shown;
    };
    const Case cases[] = {
        {"converted with notes", true, "Retakes on Friday", true},
        {"converted without notes", true, "", false},
        {"current with notes", false, "Retakes on Friday", false},
    };
    // The three routes by which a job file can be opened. Each runs all three cases, so there are
    // nine passes in all.
    enum Way { CommandLine, RecentFiles, FileOpen };
    ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    for (const Way way : {CommandLine, RecentFiles, FileOpen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " by way " + std::to_string(way));
            const QString job = Path("Noted.qwf");
            // Every pass uses the same path, so the file of the pass before is removed first.
            QFile::remove(job);
            ASSERT_TRUE(MakeNotedJobFile(job, c.older, QString::fromUtf8(c.notes)));
            struct Seen {
                QString text;
                bool readOnly = false;
                bool okShown = true;
            };
            QList<Seen> seen;
            QTimer timer;
            timer.setInterval(5);
            // The notes dialog is modal, so the call that opens the job does not return while it
            // is up. The timer fires inside the dialog's own event loop, records what is shown and
            // closes it.
            QObject::connect(&timer, &QTimer::timeout, [&] {
                // The cast lets other modal windows pass, such as the file dialog of the third
                // way, which is answered elsewhere.
                if (auto* notes = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget())) {
                    seen.append({notes->Editor()->toPlainText(), notes->Editor()->isReadOnly(),
                                 notes->Buttons()->button(QDialogButtonBox::Ok)->isVisible()});
                    notes->reject();
                }
            });
            timer.start();
            // Only this way needs a fresh start, since a command line is read once per run. The
            // other two use the application that is already running.
            if (way == CommandLine) {
                theApp.ExitInstance();
                ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding"), job}));
            } else if (way == RecentFiles) {
                if (Document()->IsOpen()) {
                    ASSERT_TRUE(Document()->CloseDocument());
                }
                ASSERT_TRUE(theApp.OpenDocumentFile(job));
            } else {
                if (Document()->IsOpen()) {
                    ASSERT_TRUE(Document()->CloseDocument());
                }
                jobfiletest::ModalAnswer answer(job);
                theApp.GetMainFrame()->OnCommand(ID_FILE_OPEN_QWF);
            }
            timer.stop();
            ASSERT_TRUE(JobOpen());
            EXPECT_EQ(Document()->WasConverted(), c.older);
            // The count is asserted before the first element is read, and it also catches notes
            // that are shown twice for one opening.
            ASSERT_EQ(seen.size(), c.shown ? 1 : 0);
            if (c.shown) {
                EXPECT_EQ(seen[0].text, QString::fromUtf8(c.notes));
                EXPECT_TRUE(seen[0].readOnly);
                EXPECT_FALSE(seen[0].okShown);
            }
            // The job is closed at the end of each pass because the next one deletes and rewrites
            // the same file.
            ASSERT_TRUE(Document()->CloseDocument());
        }
    }
}
