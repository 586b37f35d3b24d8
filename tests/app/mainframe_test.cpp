// The main frame: modes, the File menu per job types, command routing, errors in handlers,
// queue keys, closing with unsaved changes, and the File commands on real job files.
#include "tests/app/appfixture.h"
#include "tests/app/jobfiles.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/portalfake.h"
#include "tests/support/testenv.h"
#include "tests/views/images/testkeyer.h"

#include "app/appevents.h"
#include "app/appuserinterface.h"
#include "app/childframe.h"
#include "app/designframe.h"
#include "app/commandids.h"
#include "app/detailsframe.h"
#include "app/corvelapp.h"
#include "app/individualimagesframe.h"
#include "app/matchframe.h"
#include "app/mainframe.h"
#include "app/queuepackframe.h"
#include "app/queueframe.h"
#include "app/menuresources.h"
#include "app/notesdlg.h"
#include "app/ordersframe.h"
#include "app/propertiesdlg.h"
#include "app/splashwnd.h"
#include "core/pathssettings.h"
#include "core/windowstate.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/createdocument.h"
#include "document/subjectimportoptions.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "exchange/export/exportwizard.h"
#include "platform/com/activation.h"
#include "platform/registry/profile.h"
#include "views/controls/alphatoolbar.h"
#include "views/match/findandmatchdlg.h"
#include "views/match/matchcommandids.h"
#include "views/match/matchview.h"
#include "views/orders/orderssetdlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queuemakeview.h"
#include "views/match/findandaddpackdlg.h"
#include "views/queues/queueviewfiltered.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersitemsidentifydlg.h"
#include "model/identifyobject.h"
#include "model/orderrecords.h"
#include "views/orders/ordersview.h"
#include "views/orders/preorderspage.h"
#include "views/orders/retouchpage.h"
#include "views/controls/gridctrl.h"
#include "views/designsreportdlg.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designersettings.h"
#include "views/design/designimageview.h"
#include "views/design/designoptionsdlg.h"
#include "views/detailsfieldsdlg.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagealphadlg.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imageheightsdlg.h"
#include "views/images/imageprimattedlg.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesimportpaneldlg.h"
#include "views/images/individualimagesview.h"
#include "zorimage/engine.h"

#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// A command the main frame leaves to its mode frames, which the test frames answer.
constexpr UINT kProbe = ID_DETAILS_REMOVE_ORDER;

// A mode frame that counts what reaches it; it handles the Options command and can fail in it.
class CountingFrame : public CChildFrame {
public:
    CountingFrame(UINT menu, const DocumentPtr& doc, QWidget* parent) : CChildFrame(doc, parent), m_menu(menu) {}
    UINT GetModeMenuId() const override { return m_menu; }
    void OnReselect() override { ++reselects; }
    void OnActivate() override { ++activations; }
    bool OnCmdMsg(UINT id) override
    {
        if (id != kProbe)
            return false;
        if (fail)
            throw std::runtime_error("queue broke");
        ++options;
        return true;
    }
    bool OnUpdateCommand(UINT id, QAction* action) override
    {
        if (id != kProbe)
            return false;
        action->setEnabled(true);
        return true;
    }
    UINT m_menu;
    int reselects = 0;
    int activations = 0;
    int options = 0;
    bool fail = false;
};

class MainFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        SetModeFrameFactory(9, [this](const DocumentPtr& doc, QWidget* parent) {
            queue = new CountingFrame(MenuOfMode(9), doc, parent);
            return queue;
        });
        SetModeFrameFactory(1, [this](const DocumentPtr& doc, QWidget* parent) {
            details = new CountingFrame(MenuOfMode(1), doc, parent);
            return details;
        });
        folder = testenv::NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        DocumentJobTypesOption() = 1;
        // No mode from an earlier frame of this process.
        SetLastWindowMode(0);
        document = NewJob();
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        document.reset();
        SetModeFrameFactory(1, nullptr);
        SetModeFrameFactory(9, nullptr);
        AppProfileTest::TearDown();
    }
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            titles << a->text();
        return titles;
    }

    // A document with a new untitled job file.
    static DocumentPtr NewJob()
    {
        DocumentPtr job = MakeDocument(BackEndJobFile);
        EXPECT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
        return job;
    }
    QString Path(const char* name) const { return folder + QLatin1Char('/') + QString::fromUtf8(name); }
    void Command(UINT id) { frame->OnCommand(id); }
    bool Enabled(UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions())
            frame->UpdateCommands(popup->menu());
        QAction* action = FindMenuCommand(frame->menuBar(), id);
        return action && action->isEnabled();
    }

    QString folder;
    DocumentPtr document;
    std::unique_ptr<CMainFrame_Item> frame;
    CountingFrame* queue = nullptr;
    CountingFrame* details = nullptr;
};

TEST_F(MainFrameTest, StartsInImagesAndEveryModeCanBeEntered)
{
    EXPECT_EQ(frame->GetMode(), 3);
    EXPECT_TRUE(MenuTitles().contains(QStringLiteral("Chroma &key")));
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        QAction* command = FindMenuCommand(frame->menuBar(), CommandOfMode(mode));
        ASSERT_TRUE(command);
        command->trigger();
        EXPECT_EQ(frame->GetMode(), mode);
        for (int other = 1; other <= 9; ++other)
            EXPECT_EQ(frame->GetModeFrame(other)->isVisible(), other == mode) << other;
        EXPECT_EQ(MenuTitles().contains(QStringLiteral("Chroma &key")), mode == 3);
        EXPECT_TRUE(MenuTitles().endsWith(QStringLiteral("&Help")));
        // Every mode's keys are in every mode's menu.
        for (int m = 1; m <= 9; ++m) {
            QAction* key = FindMenuCommand(frame->menuBar(), CommandOfMode(m));
            ASSERT_TRUE(key);
            EXPECT_FALSE(key->shortcut().isEmpty());
        }
        frame->UpdateCommands(frame->menuBar()->actions().last()->menu());
        for (QAction* a : frame->menuBar()->actions()) {
            if (a->text() == QStringLiteral("&Mode")) {
                frame->UpdateCommands(a->menu());
                EXPECT_TRUE(FindMenuCommand(a->menu(), CommandOfMode(mode))->isChecked());
            }
        }
    }
    EXPECT_FALSE(frame->SetMode(0));
    EXPECT_FALSE(frame->SetMode(10));
    EXPECT_EQ(frame->GetMode(), 9);
}

TEST_F(MainFrameTest, ReselectingTheModeKeepsTheMenu)
{
    frame->SetMode(1);
    QMenuBar* bar = frame->menuBar();
    const int activations = details->activations;
    EXPECT_TRUE(frame->SetMode(1));
    EXPECT_EQ(details->reselects, 1);
    EXPECT_EQ(details->activations, activations);
    EXPECT_EQ(frame->menuBar(), bar);
}

TEST_F(MainFrameTest, SavedModeOrImages)
{
    SetLastWindowMode(8);
    CMainFrame_Item designer(document);
    ASSERT_TRUE(designer.Create());
    EXPECT_EQ(designer.GetMode(), 8);
    SetLastWindowMode(12);
    CMainFrame_Item images(document);
    ASSERT_TRUE(images.Create());
    EXPECT_EQ(images.GetMode(), 3);
}

TEST_F(MainFrameTest, TheFrameAndItsModeFramesHearTheJobForAsLongAsTheyLive)
{
    DocumentPtr job = NewJob();
    const std::size_t before = job->SinkCount();
    auto hears = [&](const EventSink* sink) {
        const std::vector<EventSource*>& sources = sink->Sources();
        return std::count(sources.begin(), sources.end(), static_cast<EventSource*>(job.get())) == 1;
    };
    auto other = std::make_unique<CMainFrame_Item>(job);
    ASSERT_TRUE(other->Create());
    EXPECT_TRUE(hears(other.get()));
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(other->GetModeFrame(mode));
        EXPECT_TRUE(hears(other->GetModeFrame(mode)));
        EXPECT_EQ(other->GetModeFrame(mode)->GetDocument(), job);
    }
    EXPECT_GE(job->SinkCount(), before + 10);
    other.reset();
    EXPECT_EQ(job->SinkCount(), before) << "nothing of the frame is left listening";
}

TEST_F(MainFrameTest, CommandsReachEveryModeFrameAndTheirErrorsAreReported)
{
    frame->SetMode(1);
    // Only the Details frame handles it here; with Details gone, the Queue frame would.
    QAction* options = FindMenuCommand(frame->menuBar(), kProbe);
    ASSERT_TRUE(options);
    details->fail = false;
    options->trigger();
    EXPECT_EQ(details->options, 1);
    EXPECT_EQ(queue->options, 0);
    SetModeFrameFactory(1, nullptr);
    CMainFrame_Item other(document);
    ASSERT_TRUE(other.Create());
    other.SetMode(1);
    queue = nullptr;
    EXPECT_TRUE(other.OnCmdMsg(kProbe));
    EXPECT_FALSE(other.OnCmdMsg(ID_IMAGES_EXPORT_FOLDER));

    // A handler that throws: the error box shows its message and the program goes on.
    details->fail = true;
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    options->trigger();
    EXPECT_EQ(boxes, QStringList{"queue broke"});
    QCoreApplication::processEvents();
    FindMenuCommand(frame->menuBar(), ID_MODE_MATCH)->trigger();
    EXPECT_EQ(frame->GetMode(), 5);
}

TEST_F(MainFrameTest, CommandsWithoutHandlersAreDisabled)
{
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    QAction* folderExport = FindMenuCommand(frame->menuBar(), ID_IMAGES_EXPORT_FOLDER);
    ASSERT_TRUE(folderExport);
    EXPECT_FALSE(folderExport->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_FILE_EXPORT)->isEnabled()) << "the export wizard, with a job open";
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_PACKAGES)->isEnabled()) << "a job file's price list";
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_FILE_PRINT_SETUP)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_OPTIONS)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_COLOR_MANAGEMENT)->isEnabled());
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), ID_APP_EXIT)->isEnabled());
}

TEST_F(MainFrameTest, FileExportOpensTheExportWizard)
{
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    QAction* exportCommand = FindMenuCommand(frame->menuBar(), ID_FILE_EXPORT);
    ASSERT_TRUE(exportCommand);
    ASSERT_TRUE(exportCommand->isEnabled());
    EXPECT_EQ(exportCommand->statusTip(), QStringLiteral("Export file details & images"));
    EXPECT_EQ(exportCommand->toolTip(), QStringLiteral("Export"));
    QString shown;
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* wizard = qobject_cast<CExportWizard*>(w);
            if (wizard && wizard->isVisible()) {
                shown = wizard->GetActivePage()->Title();
                wizard->CancelButton()->click();
            }
        }
    });
    exportCommand->trigger();
    EXPECT_EQ(shown, QStringLiteral("Export type"));
}

TEST(FileMenuTest, AdjustedForEachJobType)
{
    const std::set<UINT> all = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_IMPORT_QWF,
                                ID_FILE_MERGE, ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL, ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY,
                                ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE, ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    struct Case {
        int jobTypes;
        std::set<UINT> removed;
    };
    const std::set<UINT> always = {ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    const auto with = [&](std::set<UINT> s) {
        s.insert(always.begin(), always.end());
        return s;
    };
    const std::set<UINT> one = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL,
                                ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL};
    std::set<UINT> three = one;
    three.insert({ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY, ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE});
    const Case cases[] = {
        {0, with({ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_MERGE})},
        {1, with({ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_MERGE})},
        {2, with(one)},
        {3, with(three)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobTypes);
        std::unique_ptr<QMenu> container(LoadMenuResource(510));
        ASSERT_TRUE(container);
        AdjustFileMenu(container.get(), c.jobTypes);
        QMenu* file = container->actions().first()->menu();
        for (UINT id : all)
            EXPECT_EQ(FindMenuCommand(file, id) == nullptr, c.removed.count(id) == 1) << id;
        const QList<QAction*> items = file->actions();
        for (int i = 0; i < items.size(); ++i) {
            if (i + 1 < items.size()) {
                EXPECT_FALSE(items[i]->isSeparator() && items[i + 1]->isSeparator()) << i;
            }
            if (items[i]->menu()) {
                EXPECT_FALSE(items[i]->menu()->actions().isEmpty());
            }
        }
    }
}

TEST_F(MainFrameTest, TypingOutsideEditsBecomesQueueKeys)
{
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (auto* key = dynamic_cast<QueueKeyEvent*>(e)) {
                keys += QChar(key->character);
                counts << key->count;
            }
        }
        QString keys;
        QList<int> counts;
    } sink;
    document->Advise(&sink);
    auto* list = new QListWidget(frame->GetModeFrame(3));
    auto* edit = new QLineEdit(frame->GetModeFrame(3));
    list->show();
    edit->show();
    frame->activateWindow();
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("ab"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("cd"));
    document->Unadvise(&sink);
    EXPECT_EQ(sink.keys, QStringLiteral("ab"));
    EXPECT_EQ(sink.counts, (QList<int>{1, 1}));
    EXPECT_EQ(edit->text(), QStringLiteral("cd"));
}

TEST_F(MainFrameTest, ClosingWithUnsavedChangesAsks)
{
    struct Case {
        const char* name;
        int answer;
        // Where Save As puts the untitled job; empty cancels its dialog.
        const char* saveTo;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"cancel keeps the program running", IDCANCEL, "", false, false},
        {"a save that fails cancels the close", IDYES, "missing/Smith.qwf", false, false},
        {"a cancelled save as cancels the close", IDYES, "", false, false},
        {"a good save closes", IDYES, "Smith.qwf", true, true},
        {"no closes without saving", IDNO, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Path("Smith.qwf"));
        frame.reset();
        document = NewJob();
        document->SetJobTags(TextSet{QStringLiteral("unsaved")});
        ASSERT_TRUE(document->IsModified());
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked << text;
            return asked.size() == 1 ? c.answer : IDOK;
        });
        const QString target = *c.saveTo ? Path(c.saveTo) : QString();
        jobfiletest::ModalAnswer saveAs(target);
        EXPECT_EQ(frame->close(), c.closes);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0], QStringLiteral("Job file has not been saved. Save it now?"));
        if (std::string(c.saveTo).find('/') != std::string::npos) {
            ASSERT_EQ(asked.size(), 2);
            EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Cannot save file."))) << asked[1].toStdString();
        } else {
            EXPECT_EQ(asked.size(), 1);
        }
        EXPECT_EQ(frame->isVisible(), !c.closes);
        EXPECT_EQ(document->IsOpen(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(document->IsModified()) << "the unsaved job is kept";
        }
        EXPECT_EQ(QFileInfo::exists(Path("Smith.qwf")), c.saved);
        if (c.saved) {
            DocumentPtr reread = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(reread->OpenDocument(Path("Smith.qwf"), OpenToWork));
            EXPECT_EQ(reread->GetJobTags(), TextSet{QStringLiteral("unsaved")});
            reread->CloseDocument();
        }
    }
}

TEST_F(MainFrameTest, FileCommandsOnJobFiles)
{
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDNO;
    });
    // The untitled job: Save runs Save As, which names it and remembers its folder.
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    EXPECT_TRUE(Enabled(ID_FILE_CLOSE));
    const QString jobs = testenv::NewFolder(QStringLiteral("FileCommandsJobs"));
    document->SetJobTags(TextSet{QStringLiteral("first")});
    {
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Smith.qwf"));
        Command(ID_FILE_SAVE);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(document->GetPathName(), jobs + QStringLiteral("/Smith.qwf"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/'));

    // Save As to a second name: the job goes on under it, the first file stays as it was.
    document->SetJobTags(TextSet{QStringLiteral("second")});
    {
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Jones.qwf"));
        Command(ID_FILE_SAVE_AS);
    }
    EXPECT_EQ(document->GetFileName(), QStringLiteral("Jones.qwf"));
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(jobs).canonicalFilePath());

    // Close, then Open picks the file in the remembered folder.
    // The caption names what the closed job file would be saved as.
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(document->IsOpen());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_FILE_CLOSE));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    {
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Smith.qwf"));
        Command(ID_FILE_OPEN);
        EXPECT_EQ(answer.Answered(), 1);
    }
    ASSERT_TRUE(document->IsOpen());
    EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("first")});
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));

    // New makes an untitled job in place of the open one.
    Command(ID_FILE_NEW);
    EXPECT_TRUE(document->IsOpen());
    EXPECT_TRUE(document->IsUntitled());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));

    // Opening a file that is not a job reports it and keeps the open job.
    const QString broken = jobs + QStringLiteral("/Broken.qwf");
    ASSERT_TRUE(apptest::WriteBytes(broken, QByteArray("not a job")));
    boxes.clear();
    {
        jobfiletest::ModalAnswer answer(broken);
        Command(ID_FILE_OPEN_QWF);
    }
    EXPECT_EQ(boxes, QStringList{"Cannot open file as it is invalid."});
    EXPECT_TRUE(document->IsOpen());
    EXPECT_TRUE(document->IsUntitled());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
}

TEST_F(MainFrameTest, MergeJobFilesMergesEachChosenFileButTheOpenJobItself)
{
    const QString jobs = testenv::NewFolder(QStringLiteral("MergeJobs"));
    for (const char* name : {"A", "B"}) {
        CTheDocument other(BackEndJobFile);
        ASSERT_TRUE(other.NewDocument(jobs + QStringLiteral("/%1.qwf").arg(QString::fromLatin1(name)), 0, JobAttributes(), false));
        other.CreateFolder(CObjectID(), QStringLiteral("From ") + QString::fromLatin1(name), CDetailsValues(), QString());
        ASSERT_TRUE(other.SaveDocument());
        ASSERT_TRUE(other.CloseDocument());
    }
    const QString own = jobs + QStringLiteral("/Target.qwf");
    {
        CTheDocument target(BackEndJobFile);
        ASSERT_TRUE(target.NewDocument(own, 0, JobAttributes(), false));
        target.CreateFolder(CObjectID(), QStringLiteral("Own"), CDetailsValues(), QString());
        ASSERT_TRUE(target.SaveDocument());
        ASSERT_TRUE(target.CloseDocument());
    }
    ASSERT_TRUE(document->CloseDocument());
    ASSERT_TRUE(document->OpenDocument(own, OpenToWork));
    GetJobFileOptions().FilesPath = jobs + QLatin1Char('/');
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    ASSERT_TRUE(Enabled(ID_FILE_MERGE_QWF));
    {
        // The open job's own file is among the chosen ones: it is passed over without a word.
        jobfiletest::ModalAnswer answer(QStringLiteral("\"B.qwf\" \"Target.qwf\" \"A.qwf\""));
        Command(ID_FILE_MERGE_QWF);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    QStringList names;
    for (const CObjectID& made : document->GetFolders())
        names << document->GetFolderName(made);
    names.sort();
    EXPECT_EQ(names, (QStringList{"From A", "From B", "Own"}));
    EXPECT_EQ(document->GetPathName(), own);
}

TEST_F(MainFrameTest, ImportTextFileIsInTheFileMenuAndOpensTheImport)
{
    QAction* item = FindMenuCommand(frame->menuBar(), ID_FILE_IMPORT_TEXT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_TRUE(Enabled(ID_FILE_IMPORT_TEXT));
    // The command asks for the file to import; cancelling it leaves the job as it was.
    QString title;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        timer.start();
        Command(ID_FILE_IMPORT_TEXT);
    }
    EXPECT_EQ(title, QStringLiteral("Import File"));
    EXPECT_TRUE(document->GetSubjects().isEmpty());
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(Enabled(ID_FILE_IMPORT_TEXT));
}

TEST_F(MainFrameTest, SubjectsImportTextFileReadsTheChosenFileIntoTheOpenJob)
{
    frame->SetMode(1);
    QAction* item = FindMenuCommand(frame->menuBar(), ID_DETAILS_SUBJECTS_IMPORT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(Enabled(ID_DETAILS_SUBJECTS_IMPORT));
    const QString file = Path("pupils.txt");
    ASSERT_TRUE(apptest::WriteBytes(file, QByteArray("Ann\nBob\n")));
    SubjectImportOptions& options = TheSubjectImportOptions();
    const SubjectImportOptions saved = options;
    {
        // Settings that read no column of a line: said so once the file is chosen (its dialog's
        // Setup is where the columns are set), and nothing is read.
        options = SubjectImportOptions();
        QStringList boxes;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDOK;
        });
        QTimer chooser;
        chooser.setInterval(5);
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        chooser.start();
        Command(ID_DETAILS_SUBJECTS_IMPORT);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("No column of the text file is set up"))) << boxes.first().toStdString();
        EXPECT_TRUE(document->GetSubjects().isEmpty());
    }
    options.FieldLabel = ImportColumn{0, 0, 1};
    options.ImportOrder = 1;
    QStringList titles;
    {
        // The file first, then the order set: a new set under the typed name.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                titles << dialog->windowTitle();
                dialog->selectFile(file);
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* sets = dynamic_cast<COrdersSetDlg*>(modal)) {
                titles << sets->windowTitle();
                sets->ChoiceButton(COrdersSetDlg::NewSet)->click();
                sets->NewSetEdit()->setText(QStringLiteral("Spring"));
                sets->accept();
            }
        });
        timer.start();
        Command(ID_DETAILS_SUBJECTS_IMPORT);
    }
    EXPECT_EQ(titles, (QStringList{"Text file to import details", "Order set"}));
    const CObjectIDList sets = document->GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(document->GetPreOrderSetName(sets.first()), QStringLiteral("Spring"));
    QStringList labels;
    for (const CObjectID& subject : document->GetSubjects())
        labels << document->GetSubjectName(subject);
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(options.Path, folder + QLatin1Char('/'));
    options = saved;
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_DETAILS_SUBJECTS_IMPORT)) << "only an open job imports";
}

TEST_F(MainFrameTest, FileNotesEditsTheNotesOfAJobFile)
{
    const QString path = Path("Notes-kept.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_FILE_NOTES));
    const QString text = QStringLiteral("Nachfotos am Freitag \u2013 \u00e9l\u00e8ves, \u5199\u771f");
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget())) {
                dialog->Editor()->setPlainText(text);
                dialog->accept();
            }
        });
        timer.start();
        Command(ID_FILE_NOTES);
    }
    EXPECT_EQ(document->GetJobNotes(), text);
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(document->SaveDocument());
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_FILE_NOTES));
    CTheDocument reread(BackEndJobFile);
    ASSERT_TRUE(reread.OpenDocument(path, OpenReadOnly));
    EXPECT_EQ(reread.GetJobNotes(), text);
}

TEST_F(MainFrameTest, DesignerOptionsRefreshTheOpenCanvasesAfterOkOnly)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    GetDesignerSettings() = DesignerSettings();
    std::shared_ptr<CDesignTemplate> design = NewTemplate(0, false);
    design->SetSize(DesignSize{zorImage::Inches, 8, 10, 0});
    const zorImage::TZorFrameSize size{zorImage::Inches, 8, 10, 0};
    ASSERT_EQ(design->GetDefaultImage(true)->put_Frame(&size), S_OK);
    auto* canvas = new CDesignCanvasWindow(design, 0, 0, frame.get());
    canvas->setWindowFlag(Qt::Window);
    canvas->resize(600, 700);
    canvas->show();
    QApplication::processEvents();
    CImageCompositeCtrl& ctrl = canvas->View()->Control();
    ASSERT_EQ(ctrl.GetGridSpacing().x.subdivisions, 4u) << "the automatic inch grid";
    // The page is changed in the sheet and the sheet ended by the button given.
    auto answer = [&](bool ok) {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* sheet = dynamic_cast<CDesignOptionsDlg*>(QApplication::activeModalWidget())) {
                CDesignOptionsGridPpg* page = sheet->GridPage();
                if (page->LayoutAuto()->isChecked())
                    page->LayoutAuto()->click();
                page->LayoutSpacing()->setText(QStringLiteral("1"));
                page->LayoutUnits()->setCurrentIndex(0);
                page->LayoutSubdivisions()->setText(QStringLiteral("2"));
                if (ok)
                    sheet->accept();
                else
                    sheet->reject();
            }
        });
        timer.start();
        Command(ID_DESIGNER_OPTIONS);
    };
    answer(false);
    EXPECT_TRUE(GetDesignerSettings().layoutGridAuto);
    EXPECT_EQ(ctrl.GetGridSpacing().x.subdivisions, 4u);
    answer(true);
    EXPECT_FALSE(GetDesignerSettings().layoutGridAuto);
    EXPECT_EQ(GetDesignerSettings().layoutGridSubdivisions, 2u);
    EXPECT_EQ(ctrl.GetGridSpacing().x.subdivisions, 2u) << "the open canvas shows the new grid";
    delete canvas;
    GetDesignerSettings() = DesignerSettings();
}

TEST_F(MainFrameTest, TemplateReportShowsTheDesignsOfTheJobsTemplateFolders)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    InstallDesignLibrary();
    CDesigns::StartWatching();
    const QString templates = Path("templates");
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(NewTemplate(0, false)->SaveAsSource(DesignSource::File(templates + QStringLiteral("/Portrait.plt"))));
    SetPathsList(PathsList::Designs, {templates});
    const QString path = Path("Report.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_TEMPLATE_REPORT));
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_TEMPLATE_REPORT));
    QStringList rows;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CDesignsReportDlg*>(QApplication::activeModalWidget())) {
                for (int r = 1; r < dialog->Grid()->GetRowCount(); ++r)
                    rows << dialog->Grid()->GetItemText(r, 1);
                dialog->reject();
            }
        });
        timer.start();
        Command(ID_TEMPLATE_REPORT);
    }
    CDesigns::StopWatching();
    ResetPathSettings();
    EXPECT_EQ(rows.size(), 2) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows.join(QLatin1Char('|')).contains(QStringLiteral("Portrait"))) << rows.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainFrameTest, FilePropertiesEditsTheSheetOfAJobFile)
{
    const QString path = Path("Properties.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_FILE_PROPERTIES));
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_FILE_PROPERTIES));
    QAction* properties = FindMenuCommand(frame->menuBar(), ID_FILE_PROPERTIES);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->statusTip(), QStringLiteral("Edit file properties"));
    EXPECT_EQ(properties->toolTip(), QStringLiteral("Properties"));
    const bool primaryFirst = document->IsPrimaryImageFirst();
    const int previewKB = document->GetDraftSize(ImageTypeIndividual) / 1024;
    // The program's sheet, and the tests' answers to everything else.
    struct SheetOnly : UserInterface {
        bool EditJobProperties(JobFileProperties& properties, QWidget* parent) override
        {
            return program.EditJobProperties(properties, parent);
        }
        AppUserInterface program;
    } ui;
    ScopedUserInterface installed(&ui);
    QString shownPreview;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* sheet = qobject_cast<CPropertiesDlg*>(QApplication::activeModalWidget())) {
                shownPreview = sheet->m_previewSize->text();
                (primaryFirst ? sheet->m_lastImage : sheet->m_firstImage)->setChecked(true);
                sheet->m_previewSize->setText(QStringLiteral("300"));
                sheet->accept();
            }
        });
        timer.start();
        Command(ID_FILE_PROPERTIES);
    }
    EXPECT_EQ(shownPreview, QString::number(previewKB));
    EXPECT_EQ(document->IsPrimaryImageFirst(), !primaryFirst);
    EXPECT_EQ(document->GetDraftSize(ImageTypeIndividual), 300 * 1024);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(MainFrameTest, FailedOpenKeepsTheOpenJobUntilTheNextOneOpens)
{
    const QString smith = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(smith, QStringLiteral("smith")));
    const QString jones = Path("Jones.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(jones, QStringLiteral("jones")));
    {
        jobfiletest::ModalAnswer answer(smith);
        Command(ID_FILE_OPEN_QWF);
    }
    ASSERT_EQ(document->GetPathName(), smith);
    document->SetJobTags(TextSet{QStringLiteral("unsaved")});
    const QByteArray jonesBytes = apptest::FileBytes(jones);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // (The Open dialog takes only files that exist; a missing one comes from the recent files.)
    const Case cases[] = {
        {"damaged", Path("Half.qwf"), QStringLiteral("Cannot open file as it is invalid.")},
        {"not a job", Path("Notes.qwf"), QStringLiteral("Cannot open file as it is invalid.")},
    };
    ASSERT_TRUE(apptest::WriteBytes(Path("Half.qwf"), jonesBytes.left(jonesBytes.size() / 2)));
    ASSERT_TRUE(apptest::WriteBytes(Path("Notes.qwf"), QByteArray("notes\n")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList boxes;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            boxes << text;
            return boxes.size() == 1 ? IDNO : IDOK;
        });
        {
            jobfiletest::ModalAnswer answer(c.path);
            Command(ID_FILE_OPEN_QWF);
        }
        EXPECT_EQ(boxes, (QStringList{"Job file has not been saved. Save it now?", c.message}));
        ASSERT_TRUE(document->IsOpen());
        EXPECT_EQ(document->GetPathName(), smith);
        EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("unsaved")}) << "the job is kept as it was";
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf *"));
    }
    // A good one replaces it.
    ScopedMessageBoxResponder no([](const QString&, const QString&, UINT) { return IDNO; });
    {
        jobfiletest::ModalAnswer answer(jones);
        Command(ID_FILE_OPEN_QWF);
    }
    EXPECT_EQ(document->GetPathName(), jones);
    EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("jones")});
}

TEST_F(MainFrameTest, CaptionMarksUnsavedChanges)
{
    const QString smith = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(smith, QStringLiteral("smith")));
    {
        jobfiletest::ModalAnswer answer(smith);
        Command(ID_FILE_OPEN_QWF);
    }
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    document->SetJobTags(TextSet{QStringLiteral("changed")});
    theApp.OnIdle(0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf *"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    theApp.OnIdle(0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
}

TEST_F(MainFrameTest, ModeWindowsShowTheModeCaption)
{
    SetModeFrameFactory(1, nullptr);
    SetModeFrameFactory(3, nullptr);
    SetModeFrameFactory(9, nullptr);
    CMainFrame_Item plain(document);
    ASSERT_TRUE(plain.Create());
    const char* captions[9] = {"Details", "Orders", "Images", "Poses", "Match", "Point 'n Click", "Item sheets",
                               "Template designer", "Queue"};
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        CChildFrame* modeFrame = plain.GetModeFrame(mode);
        EXPECT_EQ(modeFrame->windowTitle(), QString::fromUtf8(captions[mode - 1]));
        EXPECT_TRUE(modeFrame->objectName().startsWith(QLatin1Char('C'))) << "the class name stays the object's";
        if (mode == 1) {
            EXPECT_NE(dynamic_cast<CDetailsFrame*>(modeFrame), nullptr) << "Details shows the job, not a caption";
            continue;
        }
        if (mode == 8) {
            auto* designer = dynamic_cast<CDesignFrame*>(modeFrame);
            ASSERT_NE(designer, nullptr) << "the designer's frame with its canvas";
            EXPECT_NE(designer->View(), nullptr);
            continue;
        }
        if (mode == 6) {
            auto* pack = dynamic_cast<CQueuePackFrame*>(modeFrame);
            ASSERT_NE(pack, nullptr);
            EXPECT_NE(pack->SelectView(), nullptr) << "the pack objects are picked on the left";
            EXPECT_NE(pack->ObjectView(), nullptr);
            continue;
        }
        const QList<QLabel*> labels = modeFrame->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(captions[mode - 1]));
    }
}

TEST_F(MainFrameTest, PointAndClickShowsTheFindAndPackBarAndTheMakeViewsForm)
{
    SetModeFrameFactory(1, nullptr);
    SetModeFrameFactory(3, nullptr);
    SetModeFrameFactory(9, nullptr);
    CMainFrame_Item plain(document);
    ASSERT_TRUE(plain.Create());
    plain.SetMode(6);
    auto* pack = dynamic_cast<CQueuePackFrame*>(plain.GetModeFrame(6));
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->FindAndPackBar(), nullptr);
    EXPECT_EQ(pack->FindAndPackBar()->windowTitle(), QStringLiteral("Find & Pack"));
    EXPECT_TRUE(pack->FindAndPackBar()->IsActive());
    EXPECT_TRUE(pack->MakeView()->IsCreated()) << "the make view's form is placed";
    EXPECT_TRUE(pack->MakeView()->IsModeActive());
    EXPECT_NE(pack->MakeView()->Control(2305), nullptr) << "with its preview";
    plain.SetMode(3);
    EXPECT_FALSE(pack->FindAndPackBar()->IsActive());
    EXPECT_FALSE(pack->MakeView()->IsModeActive());
    plain.SetMode(6);
    // Queue > Auto reset copies to one toggles the option and shows it checked.
    bool& reset = *QueueViewOptions::Get().resetCopies;
    const bool before = reset;
    for (QAction* popup : plain.menuBar()->actions())
        plain.UpdateCommands(popup->menu());
    QAction* sort = FindMenuCommand(plain.menuBar(), QueueCmd::Sort);
    ASSERT_TRUE(sort) << "Queue > Sort of the mode";
    EXPECT_TRUE(sort->isEnabled());
    QAction* action = FindMenuCommand(plain.menuBar(), QueueCmd::ResetCopies);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->isChecked(), before);
    action->trigger();
    EXPECT_EQ(reset, !before);
    for (QAction* popup : plain.menuBar()->actions())
        plain.UpdateCommands(popup->menu());
    EXPECT_EQ(action->isChecked(), !before);
    reset = before;
}

TEST_F(MainFrameTest, EmptyPopupsAreHiddenAndTheFieldsCommandIsReachable)
{
    const auto popup = [this](const char* title) -> QAction* {
        for (QAction* a : frame->menuBar()->actions()) {
            if (a->text() == QLatin1String(title))
                return a;
        }
        return nullptr;
    };
    ASSERT_EQ(frame->GetMode(), 3);
    // The Images mode's chroma-key menu holds the keyer's view and operation commands.
    QAction* chroma = popup("Chroma &key");
    ASSERT_TRUE(chroma);
    EXPECT_TRUE(chroma->isVisible());
    EXPECT_TRUE(FindMenuCommand(chroma->menu(), 35323)) << "View matte";
    for (const char* title : {"&File", "&Images", "&Setup", "&Mode", "&Help"})
        EXPECT_TRUE(popup(title) && popup(title)->isVisible()) << title;

    // The dialog start-up makes the document's detail fields use.
    InstallDetailsFieldsDialog();
    frame->SetMode(1);
    QAction* edit = popup("&Edit");
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    QAction* fields = FindMenuCommand(edit->menu(), ID_EDIT_FIELDS);
    ASSERT_TRUE(fields);
    EXPECT_TRUE(Enabled(ID_EDIT_FIELDS));
    QString shown;
    {
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            shown = dialog->windowTitle();
            dialog->reject();
        });
        fields->trigger();
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(shown, QStringLiteral("Detail Fields"));
    EXPECT_FALSE(document->IsModified()) << "a cancelled dialog stores nothing";
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(Enabled(ID_EDIT_FIELDS));
}

// A job opened read-only takes no new fields.
TEST_F(MainFrameTest, AReadOnlyJobOffersNoCommandsThatAddToIt)
{
    const QString path = Path("Locked.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("locked")));
    InstallDetailsFieldsDialog();
    frame->SetMode(1);
    const UINT adding[] = {ID_EDIT_FIELDS};
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        ASSERT_TRUE(document->CloseDocument());
        ASSERT_TRUE(document->OpenDocument(path, readOnly ? OpenReadOnly : OpenToWork));
        ASSERT_EQ(document->IsReadOnly(), readOnly);
        for (const UINT id : adding) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Enabled(id), !readOnly);
        }
    }
}

TEST_F(MainFrameTest, ImageCommandsNeedAnOpenJobAndTheLookupAndPreviewsABackEndThatCan)
{
    ASSERT_EQ(frame->GetMode(), 3);
    struct Case {
        UINT id;
        bool withJob;
    } cases[] = {
        {ID_IMAGES_EXPORT, true},      {ID_IMAGES_CHECK, true},        {ID_IMAGES_PURGE, true},
        {ID_IMAGES_EXPORT_FOLDER, false}, {ID_LOOKUP_IMAGE, false}, {ID_FILE_IMAGE_PREVIEWS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(FindMenuCommand(frame->menuBar(), c.id));
        EXPECT_EQ(Enabled(c.id), c.withJob);
    }
    QString shown;
    {
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            shown = dialog->objectName();
            dialog->reject();
        });
        FindMenuCommand(frame->menuBar(), ID_IMAGES_CHECK)->trigger();
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(shown, QStringLiteral("CCheckImagesDlg"));
    Command(ID_FILE_CLOSE);
    for (const Case& c : cases)
        EXPECT_FALSE(Enabled(c.id)) << c.id;
}

TEST_F(MainFrameTest, OrdersMenuReachesTheServiceAndExportsTheOrders)
{
    frame->SetMode(2);
    const struct {
        UINT id;
        bool enabled;
    } cases[] = {
        {ID_ORDERS_DOWNLOAD, true},
        {ID_ORDERS_DOWNLOAD_POSES, true},
        {ID_ORDERS_DOWNLOAD_REGISTRATIONS, CTheDocument::CanCreateFacesService()},
        {ID_ORDERS_EXPORT_XML, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(FindMenuCommand(frame->menuBar(), c.id));
        EXPECT_EQ(Enabled(c.id), c.enabled);
    }
    portalfake::Server server;
    ASSERT_TRUE(server.Ok());
    server.handler = [](const portalfake::Received& r) {
        return portalfake::Xml(r.target.startsWith("/zep/orders/") ? "<zeporders/>" : "<zepimageposes/>");
    };
    SetPortalSettingsProvider([&server] {
        PortalSettings settings;
        settings.host = server.Base();
        return settings;
    });
    {
        jobfiletest::ModalAnswer answer(folder + QStringLiteral("/Saved.qwf"));
        jobfiletest::MessageLog messages;
        FindMenuCommand(frame->menuBar(), ID_ORDERS_DOWNLOAD)->trigger();
        FindMenuCommand(frame->menuBar(), ID_ORDERS_DOWNLOAD_POSES)->trigger();
        EXPECT_EQ(messages.Texts(), (QStringList{QStringLiteral("Download completed"), QStringLiteral("Download completed")}));
    }
    SetPortalSettingsProvider({});
    ASSERT_EQ(server.received.size(), 2);
    EXPECT_TRUE(server.received[0].target.startsWith("/zep/orders/"));
    EXPECT_TRUE(server.received[1].target.startsWith("/zep/poses/"));

    const QString path = folder + QStringLiteral("/orders.xml");
    {
        jobfiletest::ModalAnswer answer(path);
        FindMenuCommand(frame->menuBar(), ID_ORDERS_EXPORT_XML)->trigger();
        EXPECT_EQ(answer.Answered(), 1);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<JobOrders job="));
    EXPECT_EQ(GetProfileString(QStringLiteral("Orders"), QStringLiteral("ExportPath")), folder + QLatin1Char('/'));
    Command(ID_FILE_CLOSE);
    for (const auto& c : cases)
        EXPECT_FALSE(Enabled(c.id)) << c.id;
}

TEST_F(MainFrameTest, AboutClosesOnAnyKeyOrClick)
{
    // The program's input pre-filter, as start-up installs it.
    qApp->installEventFilter(&theApp);
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            if (dynamic_cast<QueueKeyEvent*>(e))
                ++keys;
        }
        int keys = 0;
    } sink;
    document->Advise(&sink);
    struct Case {
        const char* name;
        std::function<void(QWidget* splash)> input;
    };
    const Case cases[] = {
        {"Escape on the splash", [](QWidget* splash) { QTest::keyClick(splash, Qt::Key_Escape); }},
        {"a letter on the main window", [this](QWidget*) { QTest::keyClick(frame.get(), Qt::Key_A); }},
        {"a mode key on the main window", [this](QWidget*) { QTest::keyClick(frame.get(), Qt::Key_F4); }},
        {"Escape on the main window", [this](QWidget*) { QTest::keyClick(frame.get(), Qt::Key_Escape); }},
        {"a click on the splash", [](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool sent = false;
        QTimer::singleShot(20, frame.get(), [&] {
            if (CSplashWnd* splash = CurrentSplash()) {
                sent = true;
                c.input(splash);
            }
        });
        // Ends the wait if the input did not close it.
        bool stuck = false;
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [&] {
            if (CSplashWnd* splash = CurrentSplash()) {
                stuck = true;
                splash->close();
            }
        });
        fallback.start(3000);
        Command(ID_APP_ABOUT);
        fallback.stop();
        EXPECT_TRUE(sent);
        EXPECT_FALSE(stuck) << "the input did not close the About box";
        EXPECT_EQ(CurrentSplash(), nullptr);
        EXPECT_EQ(frame->GetMode(), 3) << "the key went to the splash, not to its shortcut";
    }
    EXPECT_EQ(sink.keys, 0) << "no key reached the queue";
    document->Unadvise(&sink);
    qApp->removeEventFilter(&theApp);
}

TEST_F(MainFrameTest, BusyStateGreysMenusAndModeFrames)
{
    frame->SetBusyState(true);
    for (QAction* popup : frame->menuBar()->actions())
        EXPECT_FALSE(popup->isEnabled());
    EXPECT_FALSE(frame->GetModeFrame(3)->isEnabled());
    frame->SetBusyState(false);
    EXPECT_TRUE(frame->GetModeFrame(3)->isEnabled());
}

// The main frame with the real Images mode frame.
class ImagesModeTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        SetModeFrameFactory(3, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CIndividualImagesFrame(doc, parent);
        });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        SetModeFrameFactory(3, nullptr);
    }
};

TEST_F(ImagesModeTest, ImportFromDiskShowsAndHidesItsWindow)
{
    // Images > Import from disk (F3) makes the window once, then hides and shows it in turn.
    QAction* command = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportFromDisk);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    EXPECT_FALSE(images->ImagesFromDiskDialog());
    command->trigger();
    CImagesFromDiskDlg* dialog = images->ImagesFromDiskDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled()) << "the job is open and writable";
    // The entry is ticked while the window shows.
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    EXPECT_TRUE(command->isChecked());
    command->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromDisk));
    EXPECT_FALSE(command->isChecked());
    command->trigger();
    EXPECT_EQ(images->ImagesFromDiskDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ImagesModeTest, ImportOptionsPanelAndHotSourceEntriesShowAndHideTheirWindows)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    // The panel is made with the frame, floating and hidden.
    CImagesImportPanelDlg* panel = images->ImportPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Images Import Options Panel"));
    QAction* options = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportOptionsPanel);
    ASSERT_TRUE(options);
    options->trigger();
    EXPECT_TRUE(panel->isVisible());
    options->trigger();
    EXPECT_FALSE(panel->isVisible());
    // The hot-source window is made on first use and kept; the entry is ticked while it shows.
    QAction* hot = FindMenuCommand(frame->menuBar(), ImagesCmd::ImportFromHot);
    ASSERT_TRUE(hot);
    EXPECT_FALSE(images->ImagesFromHotDialog());
    hot->trigger();
    CImagesFromHotDlg* dialog = images->ImagesFromHotDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromHot));
    EXPECT_TRUE(hot->isChecked());
    hot->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Enabled(ImagesCmd::ImportFromHot));
    EXPECT_FALSE(hot->isChecked());
    hot->trigger();
    EXPECT_EQ(images->ImagesFromHotDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

// The hot-source window is a window of its own whose parent is the images frame; the frame's end
// ends it.
TEST_F(ImagesModeTest, TheHotSourceWindowBelongsToTheImagesFrame)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    auto* own = new CIndividualImagesFrame(images->GetDocument());
    own->OnImportFromHot();
    QPointer<CImagesFromHotDlg> dialog = own->ImagesFromHotDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), own);
    EXPECT_TRUE(dialog->isWindow());
    delete own;
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(ImagesModeTest, SampleModeKeysAreTheKeypadKeys)
{
    const struct {
        UINT id;
        int key;
    } cases[] = {{ImagesCmd::SampleClick, Qt::Key_Minus}, {ImagesCmd::SampleMarquee, Qt::Key_Asterisk},
                 {ImagesCmd::SampleContinuous, Qt::Key_Plus}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* entry = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->shortcut(), QKeySequence(int(Qt::CTRL | Qt::ALT | Qt::KeypadModifier) | c.key));
    }
}

TEST_F(ImagesModeTest, CommandsWithoutKeysHaveMenuEntries)
{
    for (UINT id : {ImagesCmd::ActivateImageWindow, ImagesCmd::ShowTagged, ImagesCmd::ToolClone, ImagesCmd::AddBlank,
                    ImagesCmd::InsertBlanks, ImagesCmd::TurnOff, ImagesCmd::TurnOn, ImagesCmd::Tag, ImagesCmd::Untag}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(FindMenuCommand(frame->menuBar(), id));
    }
}

TEST_F(ImagesModeTest, ToolEntriesShowTheirPanelsAndTheCorrectionsBarIsDockedAtTheLeft)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    ASSERT_TRUE(images->CorrectBar());
    EXPECT_TRUE(images->CorrectBar()->isVisible());
    EXPECT_EQ(images->CorrectBar()->windowTitle(), QStringLiteral("Image Corrections"));
    EXPECT_LT(images->CorrectBar()->mapTo(images, QPoint()).x(), view->mapTo(images, QPoint()).x());
    struct Case {
        const char* name;
        UINT id;
        QWidget* panel;
    } cases[] = {
        {"faces", ImagesCmd::ToolFaces, view->FacesPanel()},
        {"image height", ImagesCmd::ToolHeight, view->HeightsPanel()},
        {"knockout/alpha", ImagesCmd::ToolAlpha, view->AlphaPanel()},
        {"chroma key", ImagesCmd::ToolChromaKey, view->PrimattePanel()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* entry = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(entry);
        entry->trigger();
        EXPECT_TRUE(c.panel->isVisible());
        for (const Case& other : cases) {
            if (other.panel != c.panel) {
                EXPECT_FALSE(other.panel->isVisible()) << other.name;
            }
        }
    }
}

TEST_F(ImagesModeTest, ModeKeysFollowTheSelectionWithoutTheMenuBeingOpened)
{
    ASSERT_EQ(frame->GetMode(), 3);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    // Images with a file of their own: a blank place is empty, and an empty image has no copy.
    for (int n = 1; n <= 3; ++n) {
        CImageSource source;
        source.file = QStringLiteral("img_%1.jpg").arg(n);
        document->InsertImage(ImageTypeIndividual, source, n);
    }
    ASSERT_EQ(view->List()->GetCellCount(), 3);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    view->List()->setFocus();
    ASSERT_TRUE(view->List()->isVisible());
    ASSERT_TRUE(view->List()->hasFocus());
    // The menus were last brought up to date with nothing selected: Duplicate was disabled then.
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    ASSERT_FALSE(FindMenuCommand(frame->menuBar(), ImagesCmd::Duplicate)->isEnabled());
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(1), true);
    QTest::keyClick(view->List(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(document->GetImages(ImageTypeIndividual).size(), 4) << "Ctrl+D duplicated the selected image";
    // With the selection gone the key does nothing again.
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(-1), false);
    QTest::keyClick(view->List(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(document->GetImages(ImageTypeIndividual).size(), 4);
}

namespace {

class OrdersModeTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        SetModeFrameFactory(2, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new COrdersFrame(doc, parent); });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        SetModeFrameFactory(2, nullptr);
    }
    // The Orders mode shown at the tab, and the tab's page; null when either is missing.
    template <typename Page> Page* ShowOrdersPage(int tab)
    {
        if (!frame->SetMode(2))
            return nullptr;
        auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
        if (!orders || !orders->View())
            return nullptr;
        orders->View()->SelectTab(tab);
        return dynamic_cast<Page*>(orders->View()->Page(tab));
    }
};

} // namespace

TEST_F(OrdersModeTest, KeypadKeysFollowTheSelectionWithoutTheMenuBeingOpened)
{
    auto* page = ShowOrdersPage<CPreOrdersPage>(0);
    ASSERT_TRUE(page);
    page->FillTree();
    const CTypedObjectID ann(OT_SUBJECT, document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1")));
    ASSERT_FALSE(document->EnterPreOrder(ann, QStringLiteral("/P1"), CObjectID(), CObjectID()).IsEmpty());
    ASSERT_EQ(page->Grid()->GetRowCount(), 2);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    page->Grid()->setFocus();
    ASSERT_TRUE(page->Grid()->hasFocus());
    // The menus were last brought up to date with nothing selected: Mark paid was disabled then.
    page->Grid()->SelectAll(false);
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    ASSERT_FALSE(FindMenuCommand(frame->menuBar(), OrdersCmd::MarkPaid)->isEnabled());
    page->Grid()->SelectRow(1, true);
    QTest::keyClick(page->Grid(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(document->HasPreOrderPaid(ann, CObjectID())) << "Ctrl+Num+ marked the selected pre-order paid";
    QTest::keyClick(page->Grid(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_FALSE(document->HasPreOrderPaid(ann, CObjectID())) << "Ctrl+Num- marked it unpaid";
}

TEST_F(OrdersModeTest, TheRetouchCommandsAreInTheOrdersMenuWithTheirKeysAndCompleteTheSelection)
{
    auto* page = ShowOrdersPage<CRetouchPage>(2);
    ASSERT_TRUE(page);
    const struct {
        UINT id;
        QKeySequence key;
        const char* tip;
    } commands[] = {
        {OrdersCmd::RetouchingCompleted, QKeySequence(QStringLiteral("Shift+Ctrl+R")), "Retouching commpleted for this order/component"},
        {OrdersCmd::EditImage, QKeySequence(QStringLiteral("Ctrl+E")), "Edit image with editing program"},
        {OrdersCmd::ExportImages, QKeySequence(QStringLiteral("Shift+Ctrl+E")), "Export images to disk"},
        {OrdersCmd::SelectAll, QKeySequence(QStringLiteral("Ctrl+A")), "Select all items"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), c.key);
        EXPECT_EQ(action->statusTip(), QString::fromLatin1(c.tip));
    }
    const CTypedObjectID ann(OT_SUBJECT, document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1")));
    document->SetRetouchPending(ann, true, 0);
    ASSERT_EQ(page->Grid()->GetRowCount(), 3);
    QAction* complete = FindMenuCommand(frame->menuBar(), OrdersCmd::RetouchingCompleted);
    frame->UpdateCommands(complete->parentWidget() ? qobject_cast<QMenu*>(complete->parentWidget()) : nullptr);
    EXPECT_FALSE(complete->isEnabled()) << "nothing selected";
    page->Grid()->SelectRow(2, true);
    frame->UpdateCommands(qobject_cast<QMenu*>(complete->parentWidget()));
    ASSERT_TRUE(complete->isEnabled());
    complete->trigger();
    EXPECT_FALSE(document->IsRetouchPending(ann));
    EXPECT_EQ(page->Grid()->GetRowCount(), 1);
}

// Ctrl+I on the orders page opens the identification dialog over the job's online order items.
TEST_F(OrdersModeTest, IdentifyOrderEntitiesOpensTheDialogOverTheOnlineItems)
{
    ASSERT_TRUE(frame->SetMode(2));
    auto* orders = dynamic_cast<COrdersFrame*>(frame->GetModeFrame(2));
    ASSERT_TRUE(orders && orders->View());
    orders->View()->SelectTab(1);
    QAction* action = FindMenuCommand(frame->menuBar(), OrdersCmd::IdentifyOrderEntities);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QStringLiteral("O1"), QString(), CTypedObjectID());
    COrderItemRecord item;
    item.OrderItemKey = QStringLiteral("O1-1");
    item.Copies = 1;
    item.Identify = std::make_shared<IdentifySubject>(QStringLiteral("Berg"), QStringLiteral("Ann"), QString(), QString());
    order.Items = {item};
    document->ImportOnlineOrder(order);
    int rows = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<OrdersItemsIdentifyDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            poll.stop();
            rows = dialog->itemsTable()->rowCount();
            dialog->button(QStringLiteral("Done"))->click();
        }
    });
    poll.start(10);
    frame->UpdateCommands(qobject_cast<QMenu*>(action->parentWidget()));
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_EQ(rows, 1) << "the dialog listed the online item";
}

TEST_F(ImagesModeTest, ChromaKeyMenuPicksTheSpillColourAndAltArrowsPan)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    QMenu* chroma = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("Chroma &key"))
            chroma = a->menu();
    ASSERT_TRUE(chroma);
    QMenu* spill = nullptr;
    for (QAction* a : chroma->actions())
        if (a->menu() && a->text() == QLatin1String("Spill replacement"))
            spill = a->menu();
    ASSERT_TRUE(spill);
    QAction* pick = FindMenuCommand(spill, ImagesCmd::OpPickSolidColor);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->text(), QStringLiteral("&Pick solid color ..."));
    struct Case {
        UINT id;
        const char* key;
    } keys[] = {{ImagesCmd::PanLeft, "Alt+Left"}, {ImagesCmd::PanRight, "Alt+Right"}, {ImagesCmd::PanUp, "Alt+Up"}, {ImagesCmd::PanDown, "Alt+Down"}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.key);
        QAction* action = FindMenuCommand(chroma, c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.key)));
    }
    // The key itself: the pan command takes the chroma-key tool first.
    document->InsertImage(ImageTypeIndividual, CImageSource(), 1);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    view->List()->setFocus();
    ASSERT_NE(view->GetTool(), ImageToolChromaKey);
    QTest::keyClick(view->List(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(view->GetTool(), ImageToolChromaKey);
}

// The spill replacements and the keyer's algorithms are menu entries that rewrite the selected
// image's chroma key through the keyer (here the tests' own).
TEST_F(ImagesModeTest, SpillReplacementAndAlgorithmEntriesRewriteTheSelectedKeys)
{
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    QMenu* chroma = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("Chroma &key"))
            chroma = a->menu();
    ASSERT_TRUE(chroma);
    auto submenu = [&](const char* title) -> QMenu* {
        for (QAction* a : chroma->actions())
            if (a->menu() && a->text() == QLatin1String(title))
                return a->menu();
        return nullptr;
    };
    QMenu* spill = submenu("Spill replacement");
    QMenu* algorithm = submenu("Algorithm");
    ASSERT_TRUE(spill);
    ASSERT_TRUE(algorithm);
    struct Case {
        QMenu* menu;
        UINT id;
        const char* text;
        const char* added;
    } cases[] = {
        {spill, ImagesCmd::SpillSolidColor, "&Solid color", ";spill=-1"},
        {spill, ImagesCmd::SpillLastSolidColor, "&Last solid color", ";spill=7f7f7f"},
        {spill, ImagesCmd::SpillComplement, "&Complement", ";complement"},
        {spill, ImagesCmd::SpillDefocus, "&Defocus", ";defocus"},
        {algorithm, ImagesCmd::AlgorithmPrimatte, "Use Primatte algorithm", ";alg=0"},
        {algorithm, ImagesCmd::AlgorithmRTPlus, "Use Primatte RT+ algorithm", ";alg=1"},
    };
    document->InsertImage(ImageTypeIndividual, CImageSource(), 1);
    ASSERT_EQ(view->List()->GetCellCount(), 1);
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    const CObjectID image = view->ImageOfCell(0);
    PrimatteState::Get() = PrimatteState();
    ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<imagestest::TestKeyer>()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QAction* action = FindMenuCommand(c.menu, c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromLatin1(c.text));
        document->SetImageChromaKey(image, CChromaKey());
        frame->UpdateCommands(c.menu);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(document->GetImageChromaKey(image).profile, QByteArray(c.added));
    }
    CoRevokeBuiltinClass(CLSID_Primatte);
    // Create for unmatched sits in the Images menu, enabled with a selection of a writable job.
    const std::pair<UINT, const char*> create[] = {{ImagesCmd::CreateSubjects, "&Subjects ..."},
                                                  {ImagesCmd::CreateFamilies, "F&amilies ..."},
                                                  {ImagesCmd::CreateFolders, "F&olders ..."}};
    for (const auto& entry : create) {
        SCOPED_TRACE(entry.second);
        QAction* action = FindMenuCommand(frame->menuBar(), entry.first);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), QString::fromLatin1(entry.second));
        EXPECT_TRUE(Enabled(entry.first));
    }
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(0), false);
    EXPECT_FALSE(Enabled(ImagesCmd::CreateSubjects));
}

TEST_F(ImagesModeTest, ImagesToolBarButtonsFollowTheFileAndJobCommands)
{
    ASSERT_EQ(frame->GetMode(), 3);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    auto button = [&](UINT id) -> QAction* {
        for (QAction* action : images->GetToolBar()->actions())
            if (action->data().toUInt() == id)
                return action;
        return nullptr;
    };
    struct Case {
        const char* name;
        UINT id;
        bool withJob, withoutJob;
    } cases[] = {
        {"New", ID_FILE_NEW, true, true},
        {"Open", ID_FILE_OPEN, true, true},
        {"Save needs a job file", ID_FILE_SAVE, true, false},
        {"Delete is for database jobs", ID_FILE_DELETE, false, false},
        {"Export needs a job", ImagesCmd::Export, true, false},
    };
    images->UpdateToolBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(button(c.id));
        EXPECT_EQ(button(c.id)->isEnabled(), c.withJob);
        EXPECT_EQ(button(c.id)->isEnabled(), Enabled(c.id)) << "as its menu command";
    }
    Command(ID_FILE_CLOSE);
    images->UpdateToolBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button(c.id)->isEnabled(), c.withoutJob);
    }
}

} // namespace

TEST(TemplateModeMenu, HoldsTheLayoutListCommands)
{
    std::unique_ptr<QMenu> container(LoadMenuResource(512));
    ASSERT_TRUE(container);
    for (UINT id : {ID_DESIGN_COMPOUND_LAYOUTS, ID_DESIGN_LAYOUT_COMBOS, ID_DESIGN_MULTI_LAYOUTS, ID_DESIGN_OPEN_CANVAS,
                    ID_DESIGNER_OPTIONS}) {
        SCOPED_TRACE(id);
        EXPECT_NE(FindMenuCommand(container.get(), id), nullptr);
    }
    EXPECT_EQ(FindMenuCommand(container.get(), ID_DESIGN_COMPOUND_LAYOUTS)->statusTip(),
              QStringLiteral("Define a list of packs that can be treated as a single layout"));
}

// The main frame with the real Find and Match mode frame.
class MatchModeTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        SetModeFrameFactory(5, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CMatchFrame(doc, parent); });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        SetModeFrameFactory(5, nullptr);
    }
};

TEST_F(MatchModeTest, ShiftF5ShowsTheModeWithItsMenusAndBar)
{
    QAction* mode = FindMenuCommand(frame->menuBar(), ID_MODE_MATCH);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->shortcut(), QKeySequence(QStringLiteral("Shift+F5")));
    mode->trigger();
    ASSERT_EQ(frame->GetMode(), 5);
    auto* match = dynamic_cast<CMatchFrame*>(frame->GetModeFrame(5));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->GetModeMenuId(), 537u);
    EXPECT_TRUE(match->Bar()->IsActive());
    EXPECT_TRUE(match->View()->IsActive());
    const QStringList titles = MenuTitles();
    for (const char* title : {"&File", "&Edit", "F&ind", "&View"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    struct Case {
        UINT id;
        const char* key;
    };
    const Case commands[] = {{MatchCmd::MatchFolder, "Ctrl+F"},       {MatchCmd::MatchFamily, "Ctrl+G"},
                             {MatchCmd::MatchMiscellaneous, "Ctrl+M"}, {MatchCmd::LockMatch, "Ctrl+L"},
                             {MatchCmd::RemoveMatched, "Ctrl+R"},     {MatchCmd::RemoveBlanks, "Ctrl+B"},
                             {MatchCmd::MarkPrimary, "Ctrl+I"},       {MatchCmd::FindSubject, "Ctrl+Shift+S"},
                             {MatchCmd::FindNext, "Ctrl+]"},          {MatchCmd::ViewImageNumbers, "Alt+Shift+N"},
                             {MatchCmd::MatchSubject, "Ctrl+Enter"},  {MatchCmd::LockTable, ""}};
    for (const Case& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.key)));
    }
    // Both Enter keys match with the subject.
    EXPECT_TRUE(FindMenuCommand(frame->menuBar(), MatchCmd::MatchSubject)
                    ->shortcuts()
                    .contains(QKeySequence(QStringLiteral("Ctrl+Return"))));
    // The table lock reaches the document through the menu.
    EXPECT_TRUE(Enabled(MatchCmd::LockTable));
    FindMenuCommand(frame->menuBar(), MatchCmd::LockTable)->trigger();
    EXPECT_TRUE(document->IsMatchTableLocked());
    // Leaving the mode makes the bar and view inactive.
    FindMenuCommand(frame->menuBar(), CommandOfMode(3))->trigger();
    EXPECT_FALSE(match->Bar()->IsActive());
    EXPECT_FALSE(match->View()->IsActive());
}

class QueueModeTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // A main frame of its own with the real Queue mode.
        frame.reset();
        queue = nullptr;
        SetModeFrameFactory(9, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CQueueFrame(doc, parent); });
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
};

TEST_F(QueueModeTest, F8ShowsTheModeWithItsQueueAndFindMenus)
{
    QAction* mode = FindMenuCommand(frame->menuBar(), ID_MODE_QUEUE);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->shortcut(), QKeySequence(QStringLiteral("F8")));
    mode->trigger();
    ASSERT_EQ(frame->GetMode(), 9);
    auto* queueFrame = dynamic_cast<CQueueFrame*>(frame->GetModeFrame(9));
    ASSERT_TRUE(queueFrame);
    EXPECT_TRUE(queueFrame->View()->IsModeActive());
    const QStringList titles = MenuTitles();
    for (const char* title : {"&File", "&Queue", "F&ind"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    struct Case {
        UINT id;
        const char* key;
    };
    const Case commands[] = {{QueueCmd::Hold, "Ctrl+H"},         {QueueCmd::Release, "Shift+Ctrl+H"},
                             {QueueCmd::Reprint, "Shift+Ctrl+P"}, {QueueCmd::EditDelete, "Del"},
                             {QueueCmd::SelectAll, "Ctrl+A"},     {QueueCmd::FindNext, "Ctrl+]"},
                             {QueueCmd::FindPrevious, "Ctrl+["},  {QueueCmd::Sort, ""},
                             {QueueCmd::SortByFolder, ""},        {QueueCmd::ViewPreview, ""}};
    for (const Case& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.key)));
    }
    // With the job open the sort keys can be edited; nothing has been found to step through.
    EXPECT_TRUE(Enabled(QueueCmd::Sort));
    EXPECT_FALSE(Enabled(QueueCmd::FindNext));
    EXPECT_FALSE(Enabled(QueueCmd::Hold));
    FindMenuCommand(frame->menuBar(), CommandOfMode(3))->trigger();
    EXPECT_FALSE(queueFrame->View()->IsModeActive());
}

namespace {

TEST_F(MainFrameTest, DetailsMenusCarryTheDuplicateAndOrderCommandsWithTheirKeys)
{
    frame->SetMode(1);
    struct Case {
        UINT id;
        QKeySequence key;
        const char* menu;
    };
    const Case commands[] = {
        {ID_DETAILS_DELETE_WITH_IMAGES, QKeySequence(QStringLiteral("Alt+Del")), "&Edit"},
        {ID_DETAILS_DUPLICATE, QKeySequence(QStringLiteral("Ctrl+D")), "&Edit"},
        {ID_DETAILS_DUPLICATE_WITH_IMAGES, QKeySequence(QStringLiteral("Shift+Ctrl+D")), "&Edit"},
        {ID_DETAILS_REMOVE_ORDER, QKeySequence(QStringLiteral("Shift+Ctrl+F3")), "Or&ders"},
        {ID_DETAILS_MARK_PAID, QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus), "Or&ders"},
        {ID_DETAILS_MARK_UNPAID, QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Minus), "Or&ders"},
        {ID_DETAILS_ENTER_COMMENT, QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Asterisk), "Or&ders"},
        {ID_DETAILS_ASSUME_PAID, QKeySequence(), "Or&ders"},
        {ID_DETAILS_ASSUME_UNPAID, QKeySequence(), "Or&ders"},
        {ID_DETAILS_NEW_CUSTOMER, QKeySequence(), "Or&ders"},
        {ID_DETAILS_EDIT_CUSTOMER, QKeySequence(), "Or&ders"},
        {ID_DETAILS_CLEAR_CUSTOMER, QKeySequence(), "Or&ders"},
        {ID_DETAILS_CUSTOMER_WINDOW, QKeySequence(), "Or&ders"},
        {ID_DETAILS_COLUMNS, QKeySequence(), "&Edit"},
        {ID_PACKAGES, QKeySequence(), "&Edit"},
        {ID_DETAILS_DOUBLE_ENTRY, QKeySequence(), "&Subjects"},
        {ID_DETAILS_SUBJECTS_FOR_UNMATCHED, QKeySequence(), "&Subjects"},
        {ID_DETAILS_FAMILIES_FOR_UNMATCHED, QKeySequence(), "F&amilies"},
        {ID_DETAILS_FOLDERS_FOR_UNMATCHED, QKeySequence(), "F&olders"},
        {ID_DETAILS_SUBJECTS_CHANGE_CASE, QKeySequence(), "&Subjects"},
        {ID_DETAILS_FAMILIES_CHANGE_CASE, QKeySequence(), "F&amilies"},
        {ID_DETAILS_FOLDERS_CHANGE_CASE, QKeySequence(), "F&olders"},
        {ID_DETAILS_ADD_ORDER, QKeySequence(QStringLiteral("F3")), "Or&ders"},
        {ID_DETAILS_PROCESS_RAW_ORDERS, QKeySequence(), "Or&ders"},
        {ID_DETAILS_UNPROCESS_RAW_ORDERS, QKeySequence(), "Or&ders"},
        {ID_DETAILS_FAMILIES_ASSOCIATE_FACES, QKeySequence(), "F&amilies"},
        {ID_DETAILS_FOLDERS_ASSOCIATE_FACES, QKeySequence(), "F&olders"},
    };
    for (const Case& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), c.key);
        QMenu* owner = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(action))
                owner = top->menu();
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->title(), QString::fromLatin1(c.menu));
    }
}

TEST_F(MainFrameTest, NewFromPspaCdMakesTheJobFromTheChosenFolder)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    const QString cd = Path("cd");
    ASSERT_TRUE(QDir().mkpath(cd + QStringLiteral("/images")));
    QImage portrait(16, 20, QImage::Format_RGB32);
    portrait.fill(Qt::red);
    ASSERT_TRUE(portrait.save(cd + QStringLiteral("/images/ann.jpg"), "JPG"));
    {
        QFile index(cd + QStringLiteral("/INDEX.TXT"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("VOL1\tIMAGES\tANN.JPG\t1\tSmith\tAnn\r\n");
    }
    struct FolderAnswer : UserInterface {
        QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
        {
            titles << choice.title;
            return {folder};
        }
        int MessageBox(const QString&, const QString& text, UINT) override
        {
            messages << text;
            return IDIGNORE;
        }
        QString folder;
        QStringList titles;
        QStringList messages;
    } ui;
    ui.folder = cd;
    ScopedUserInterface installed(&ui);
    QAction* command = FindMenuCommand(frame->menuBar(), ID_FILE_NEW_FROM_CD);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&PSPA CD ..."));
    EXPECT_TRUE(Enabled(ID_FILE_NEW_FROM_CD));
    command->trigger();
    EXPECT_EQ(ui.titles, QStringList{QStringLiteral("New file from PSPA CD")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(document->GetSubjects().size(), 1);
    EXPECT_EQ(document->GetObjectImages(CTypedObjectID(OT_SUBJECT, document->GetSubjects().front())).size(), 1);
    EXPECT_EQ(document->GetFolders().size(), 1);
    EXPECT_EQ(GetProfileString(QStringLiteral("Paths"), QStringLiteral("CD")), cd);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled> *")) << "the caption of the new job";
}

TEST_F(MainFrameTest, ImportingAJobFileIntoAJobFileMergesIt)
{
    const QString other = Path("Other.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(other, QStringLiteral("theirs")));
    struct Answers : UserInterface {
        int ChooseJobFileImport(const JobFileImportQuestion&, QWidget*) override
        {
            ++questions;
            return IDCANCEL;
        }
        int questions = 0;
    } ui;
    ScopedUserInterface installed(&ui);
    ASSERT_EQ(document->GetBackEndType(), BackEndJobFile);
    // The merge's own file choice picks the other job file.
    QString title;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->selectFile(other);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        timer.start();
        Command(ID_FILE_IMPORT_QWF);
    }
    EXPECT_EQ(title, QStringLiteral("Merge file"));
    EXPECT_EQ(ui.questions, 0);
    EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("theirs")});
}

TEST_F(MainFrameTest, TheJobFileImportCommandsAreAlwaysOffered)
{
    for (const UINT id : {ID_FILE_IMPORT_QWF, ID_FILE_NEW_FROM_QWF, ID_FILE_NEW_FROM_CD}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id));
        ASSERT_TRUE(document->CloseDocument());
        EXPECT_TRUE(Enabled(id)) << "also without a job";
        document = NewJob();
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
    }
}

} // namespace

TEST_F(MainFrameTest, ThePrintCommandsFollowTheModeAndTheOpenJob)
{
    QAction* folderSheets = FindMenuCommand(frame->menuBar(), ID_FILE_PRINT_FOLDER);
    ASSERT_NE(folderSheets, nullptr);
    EXPECT_EQ(folderSheets->text(), QStringLiteral("Print for &folder ..."));
    EXPECT_EQ(folderSheets->statusTip(), QStringLiteral("Print foler item sheets"));
    struct Case {
        int mode;
        bool print, upload;
    };
    // A job without queue entries has nothing to print or upload.
    for (const int mode : {6, 9}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(frame->SetMode(mode));
        EXPECT_FALSE(Enabled(ID_FILE_PRINT));
        EXPECT_FALSE(Enabled(ID_FILE_DIGITAL_UPLOAD));
    }
    const CObjectID subject = document->CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
    document->AddToQueue(CPackPageRecord(CPackPageRecord::ObjectPack, document->GetSelectedPackQueue(),
                                         CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(), {}, CTypedObjectID(), 1));
    for (const Case& c : {Case{3, false, false}, Case{ModeOfCommand(ID_MODE_SHEETS), true, false}, Case{9, true, true},
                          Case{6, true, true}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(frame->SetMode(c.mode));
        EXPECT_EQ(Enabled(ID_FILE_PRINT), c.print) << "the queue modes print their queue, Item sheets its sheets";
        EXPECT_EQ(Enabled(ID_FILE_DIGITAL_UPLOAD), c.upload);
        EXPECT_TRUE(Enabled(ID_FILE_PRINT_FOLDER));
    }
    ScopedMessageBoxResponder discard([](const QString&, const QString&, UINT) { return IDNO; });
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(Enabled(ID_FILE_PRINT_FOLDER)) << "it needs an open job";
    EXPECT_FALSE(Enabled(ID_FILE_PRINT));
}

TEST_F(MainFrameTest, TheDetailsModeOffersTheReportsWithFolderOrdersOnlyForDatabaseJobs)
{
    QAction* detailsMode = FindMenuCommand(frame->menuBar(), CommandOfMode(1));
    ASSERT_TRUE(detailsMode);
    detailsMode->trigger();
    ASSERT_TRUE(MenuTitles().contains(QStringLiteral("&Reports")));
    QMenu* reports = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QStringLiteral("&Reports"))
            reports = a->menu();
    ASSERT_TRUE(reports);
    QStringList texts;
    for (QAction* a : reports->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Order &statistics ...", "&Folder orders ...", "&Comments ...", "&Group count ...",
                                  "Checked && &delivered ...", "-", "&Unphotographed subjects ..."}));
    const UINT ids[] = {34501, 34502, 34503, 34505, 34504, 35247};
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Enabled(id), id != 34502) << "folder orders need a database job; the job here is a job file";
    }
}

TEST(DetailsModeMenu, TheCollectionMenuStandsBetweenOrdersAndReports)
{
    std::unique_ptr<QMenu> container(LoadMenuResource(510));
    ASSERT_TRUE(container);
    QStringList titles;
    QMenu* collection = nullptr;
    for (QAction* popup : container->actions()) {
        if (!popup->menu())
            continue;
        titles << popup->text();
        if (popup->text() == QStringLiteral("&Collection"))
            collection = popup->menu();
    }
    const int at = titles.indexOf(QStringLiteral("&Collection"));
    ASSERT_GT(at, 0) << titles.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(titles.value(at - 1), QStringLiteral("Or&ders"));
    EXPECT_EQ(titles.value(at + 1), QStringLiteral("&Reports"));
    ASSERT_NE(collection, nullptr);
    QAction* historical = FindMenuCommand(collection, ID_HISTORICAL_JOB_COLLECTION);
    ASSERT_NE(historical, nullptr);
    EXPECT_EQ(historical->text(), QStringLiteral("&Historical ..."));
}

TEST_F(MainFrameTest, TheHistoricalJobCollectionWaitsForADatabaseJob)
{
    Command(ID_MODE_DETAILS);
    ASSERT_NE(FindMenuCommand(frame->menuBar(), ID_HISTORICAL_JOB_COLLECTION), nullptr);
    EXPECT_FALSE(Enabled(ID_HISTORICAL_JOB_COLLECTION)) << "a job file has no collection";
    jobfiletest::ModalAnswer none{QString()};
    Command(ID_HISTORICAL_JOB_COLLECTION);
    EXPECT_EQ(none.Answered(), 0);
}

namespace {

// The class of the modal dialog a menu entry opens; the dialog is closed as soon as it shows.
QString ModalOpenedBy(QAction* entry)
{
    QString opened;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (opened.isEmpty())
                opened = QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
    closer.start();
    entry->trigger();
    closer.stop();
    return opened;
}

} // namespace

TEST_F(ImagesModeTest, EveryImageDialogAndBarOpensFromTheImagesModesMenus)
{
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(Path("one.jpg"), "JPG"));
    ASSERT_EQ(ImportImageFiles(*document, {Path("one.jpg")}, false).size(), 1);
    auto* images = dynamic_cast<CIndividualImagesFrame*>(frame->GetModeFrame(3));
    ASSERT_TRUE(images);
    CIndividualImagesView* view = images->View();
    QCoreApplication::processEvents();
    view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    ASSERT_EQ(view->GetSelectedImageKeys().size(), 1);
    ScopedMessageBoxResponder answer([](const QString&, const QString&, UINT) { return IDOK; });
    const struct {
        UINT id;
        const char* dialog;
    } dialogs[] = {
        {ID_IMAGES_CHECK, "CCheckImagesDlg"},
        {ImagesCmd::MaskEdit, "CImageMaskDlg"},
        {ImagesCmd::MaskByColour, "CBitmapMaskDlg"},
        {ID_COLOR_MANAGEMENT, "CColorManagementDlg"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        QAction* entry = FindMenuCommand(frame->menuBar(), d.id);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(Enabled(d.id));
        EXPECT_EQ(ModalOpenedBy(entry), QString::fromLatin1(d.dialog));
    }
    // The correction bar: each value entry of the Images menu puts the focus into its edit.
    CImageCorrectDlg* bar = images->CorrectBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetMode(), 1);
    const struct {
        UINT id;
        CImageCorrectDlg::Value value;
    } values[] = {{32800, CImageCorrectDlg::W}, {32801, CImageCorrectDlg::X}, {32802, CImageCorrectDlg::Y},
                  {32817, CImageCorrectDlg::Q}, {32803, CImageCorrectDlg::I}, {32804, CImageCorrectDlg::C},
                  {32816, CImageCorrectDlg::U}, {32805, CImageCorrectDlg::R}, {32807, CImageCorrectDlg::G},
                  {32806, CImageCorrectDlg::B}};
    frame->activateWindow();
    for (const auto& v : values) {
        SCOPED_TRACE(v.id);
        QAction* entry = FindMenuCommand(frame->menuBar(), v.id);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(Enabled(v.id));
        entry->trigger();
        EXPECT_EQ(frame->focusWidget(), bar->Edit(v.value));
    }
    // The panels of the tools.
    const struct {
        UINT id;
        QWidget* panel;
    } panels[] = {{ImagesCmd::ToolAlpha, view->AlphaPanel()}, {ImagesCmd::ToolChromaKey, view->PrimattePanel()}};
    for (const auto& p : panels) {
        QAction* entry = FindMenuCommand(frame->menuBar(), p.id);
        ASSERT_TRUE(entry);
        entry->trigger();
        EXPECT_TRUE(p.panel->isVisible()) << p.id;
    }
    for (UINT id : {ImagesCmd::SetAlphaDefault, ImagesCmd::SetOriginalDefault})
        EXPECT_TRUE(Enabled(id)) << id;
}
