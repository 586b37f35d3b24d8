// The main frame with the real Match and Queue mode frames, and the Details menus' commands with
// their keys.
#include "tests/app/mainframefixture.h"
#include "tests/support/filedialogs.h"

TEST(TemplateModeMenu, HoldsTheLayoutListCommands)
{
    // The unique_ptr owns the loaded menu for the whole test, because FindMenuCommand searches
    // inside it on each round. No main frame is needed to check what a menu resource holds.
    std::unique_ptr<QMenu> container(LoadMenuResource(512));
    ASSERT_TRUE(container);
    for (UINT id : {ID_DESIGN_COMPOUND_LAYOUTS, ID_DESIGN_LAYOUT_COMBOS, ID_DESIGN_MULTI_LAYOUTS, ID_DESIGN_OPEN_CANVAS,
                    ID_DESIGNER_OPTIONS}) {
        SCOPED_TRACE(id);
        // A missing command is an EXPECT failure, so the loop goes on and names each missing id
        // through the trace instead of stopping at the first.
        EXPECT_NE(FindMenuCommand(container.get(), id), nullptr);
    }
    EXPECT_EQ(FindMenuCommand(container.get(), ID_DESIGN_COMPOUND_LAYOUTS)->statusTip(),
              QStringLiteral("Define a list of packs that can be treated as a single layout"));
}

TEST(QueueModeMenu, DeleteCarriesItsPromptAndTip)
{
    std::unique_ptr<QMenu> container(LoadMenuResource(541));
    ASSERT_TRUE(container);
    QAction* remove = FindMenuCommand(container.get(), QueueCmd::EditDelete);
    // This has to be an ASSERT, since the three checks below read through the pointer and a
    // missing command would give null.
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("&Delete"));
    EXPECT_EQ(remove->statusTip(), QStringLiteral("Delete the selected items"));
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Delete"));
}

// The main frame with the real Find and Match mode frame.
class MatchModeTest : public MainFrameTest {
protected:
    // The factory for mode 5 is set before the base SetUp because the base makes the frame these
    // tests use. Set afterwards, it would come too late for that frame. QueueModeTest below does
    // the opposite and has to make a second frame for that reason.
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        SetModeFrameFactory(5, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CMatchFrame(doc, parent); });
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the base finishes first, and only then is
        // the factory for mode 5 set back to null. The factory belongs to no frame, so left in
        // place it would reach later tests of the same program.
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
    // The cast gives null for a frame of another class, so this also proves that mode 5 was built
    // by the factory from SetUp.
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
        // shortcut() returns only the first key of an action. For MatchSubject that is Ctrl+Enter,
        // the keypad key in Qt's naming; Ctrl+Return is a further key and is therefore looked for
        // in shortcuts() below.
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
    // The match pointer is used again after the change to mode 3. The test thus relies on the main
    // frame keeping a mode frame it has left: the bar and view are inactive then, not destroyed.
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
        // The pointer is cleared along with the frame destroyed above, so nothing from the first
        // frame is carried over. The factory for mode 9 must then be set before the new frame is
        // created, or that frame would not get the real queue mode.
        queue = nullptr;
        SetModeFrameFactory(9, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* { return new CQueueFrame(doc, parent); });
        frame = std::make_unique<CMainFrame_Item>(document);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests of this class
        // run only with a frame that was created.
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
        // The order in which modifiers are written does not matter: QKeySequence reads
        // "Shift+Ctrl+H" and "Ctrl+Shift+H" as the same key.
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
    // Mode 1 comes first because the lookups below go through the menu bar, whose menus change
    // with the mode.
    frame->SetMode(1);
    struct Case {
        UINT id;
        QKeySequence key;
        const char* menu;
    };
    // The keypad keys are put together from flags because KeypadModifier is part of the key. Ctrl
    // with the plus of the main keyboard is a different QKeySequence and would fail the
    // comparison. An empty QKeySequence() means the command must have no shortcut at all.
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
        // The owner is found by looking for the action among the direct entries of each top-level
        // menu. A command that sits in a submenu is still found by FindMenuCommand, but leaves
        // owner null here and fails the ASSERT, so the table also fixes the level at which a
        // command stands.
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
        // The inner block closes the file before the command runs; until then the row might still
        // be in the write buffer and not on disk.
        QFile index(cd + QStringLiteral("/INDEX.TXT"));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // One row describes one picture, its fields parted by tabs. It names IMAGES and ANN.JPG in
        // capitals while the folder holds images/ann.jpg, so on a file system that tells case
        // apart the import has to find the picture without regard to case.
        index.write("VOL1\tIMAGES\tANN.JPG\t1\tSmith\tAnn\r\n");
    }
    // Stands in for the user. Each file choice is answered with the prepared folder, and each
    // message box with Ignore, so the import cannot stop at a modal window. Titles and messages
    // are kept, which lets the test prove afterwards that one choice and no message came up.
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
    // Declared after ui, the guard is destroyed before it, so the installed interface never points
    // to an object that is gone.
    ScopedUserInterface installed(&ui);
    QAction* command = FindMenuCommand(frame->menuBar(), ID_FILE_NEW_FROM_CD);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&PSPA CD ..."));
    EXPECT_TRUE(Enabled(ID_FILE_NEW_FROM_CD));
    command->trigger();
    EXPECT_EQ(ui.titles, QStringList{QStringLiteral("New file from PSPA CD")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('|')).toStdString();
    // The single index row must give one subject with one image in one folder. The size is
    // asserted because front() on an empty list is not allowed.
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
            // The import question is counted and cancelled. The count must stay 0: with a job file
            // already open, the command goes straight to the merge.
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
        // Command() does not return while the file dialog is open, so the answer has to come from
        // inside the dialog's own event loop. The timer fires there every 5 ms until the dialog
        // has been met and accepted.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // A message box on top of the file dialog is dealt with first; the dialog itself is
            // then tried again at the next tick.
            if (CloseFileDialogsBox(QApplication::activeModalWidget()))
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                testenv::ChooseFile(*dialog, other);
                // accept() is protected in QFileDialog but public in QDialog, hence the cast. The
                // call is virtual and still runs the file dialog's own version.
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
    // Import QWF file stands in the File menu where the start preferred database jobs.
    DocumentJobTypesOption() = 0;
    // The frame is made anew because the fixture's frame was created before the option was
    // changed.
    frame = std::make_unique<CMainFrame_Item>(document);
    ASSERT_TRUE(frame->Create());
    for (const UINT id : {ID_FILE_IMPORT_QWF, ID_FILE_NEW_FROM_QWF, ID_FILE_NEW_FROM_CD}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id));
        ASSERT_TRUE(document->CloseDocument());
        EXPECT_TRUE(Enabled(id)) << "also without a job";
        // The round has closed its job, so a new job and a frame on it are made. Each id then
        // starts with an open job, as the first one did.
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
    // One entry for the new subject goes into the selected queue. This is the only change between
    // the checks above, where both commands were off in modes 6 and 9, and those below, where both
    // are on.
    document->AddToQueue(CPackPageRecord(CPackPageRecord::ObjectPack, document->GetSelectedPackQueue(),
                                         CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(), {}, CTypedObjectID(), 1));
    // The queue stays the same through the four rounds, so the mode alone decides. Mode 3 offers
    // neither command, the sheets mode prints but does not upload, and modes 9 and 6 do both.
    for (const Case& c : {Case{3, false, false}, Case{ModeOfCommand(ID_MODE_SHEETS), true, false}, Case{9, true, true},
                          Case{6, true, true}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(frame->SetMode(c.mode));
        EXPECT_EQ(Enabled(ID_FILE_PRINT), c.print) << "the queue modes print their queue, Item sheets its sheets";
        EXPECT_EQ(Enabled(ID_FILE_DIGITAL_UPLOAD), c.upload);
        EXPECT_TRUE(Enabled(ID_FILE_PRINT_FOLDER));
    }
    // The job was changed above and closing it may ask about saving. Answering No lets the close
    // go through without a file dialog.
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
    // Separators are written as "-", so the comparison below checks where the groups divide as
    // well as the order of the entries. In the texts a single & marks the access key and && stands
    // for a literal ampersand.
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
    // indexOf() gives -1 for a missing title, and at 0 there would be no menu before it, so both
    // are refused. After that, value() is harmless at the far end: past the list it returns an
    // empty string, which fails the comparison instead of crashing.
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
    // This would answer and count a dialog if one came up. The command is sent although it is
    // disabled, and the count of 0 shows that it opens nothing.
    jobfiletest::ModalAnswer none{QString()};
    Command(ID_HISTORICAL_JOB_COLLECTION);
    EXPECT_EQ(none.Answered(), 0);
}
