// The main frame: its modes, command routing and errors in handlers, the File menu per job types,
// queue keys, captions, popups and what a read-only or busy job allows.
#include "tests/app/mainframefixture.h"

#include "app/commandpictures.h"
#include "app/mysplitterwnd.h"
#include "app/options.h"
#include "app/optionsdlg.h"
#include "views/exports/imagesexportdlg.h"
#include "views/packs/packobjectselectview.h"

#include <QTreeWidget>

namespace {

// A command id that no frame handles.
constexpr UINT kUnhandledCommand = 0xDFFF;

TEST_F(MainFrameTest, StartsInImagesAndEveryModeCanBeEntered)
{
    // The fixture's frame comes up in mode 3, and that is also the one mode whose menu bar carries
    // the "Chroma &key" title, so the title serves below as a sign that the bar really changed.
    EXPECT_EQ(frame->GetMode(), 3);
    EXPECT_TRUE(MenuTitles().contains(QStringLiteral("Chroma &key")));
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        // The command is looked up again on each pass because the menu bar's contents change with
        // the mode; an action kept from the previous mode might no longer belong to the bar.
        // Triggering it, rather than calling SetMode, also exercises the routing of the command.
        QAction* command = FindMenuCommand(frame->menuBar(), CommandOfMode(mode));
        ASSERT_TRUE(command);
        command->trigger();
        EXPECT_EQ(frame->GetMode(), mode);
        // Exactly one of the nine mode frames may be visible. After entering mode 4, for instance,
        // frame 4 must show and the other eight must be hidden, including frame 3, which was left
        // a moment ago.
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
                // Check marks are not kept current by the mode switch alone as far as this test
                // relies on it: the popup is refreshed first, and then the entry of the mode just
                // entered must be checked.
                frame->UpdateCommands(a->menu());
                EXPECT_TRUE(FindMenuCommand(a->menu(), CommandOfMode(mode))->isChecked());
            }
        }
    }
    // Values just outside 1 to 9 are refused with false and change nothing, so the frame still
    // reports 9, the last mode the loop entered.
    EXPECT_FALSE(frame->SetMode(0));
    EXPECT_FALSE(frame->SetMode(10));
    EXPECT_EQ(frame->GetMode(), 9);
}

// Every button of every mode's tool bars shows a picture, the theme's or the program's own, and
// no letter stands in for one.
TEST_F(MainFrameTest, EveryToolBarButtonShowsAPicture)
{
    for (int mode = 2; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(frame->SetMode(mode));
        const QList<CAlphaToolBar*> bars = frame->GetModeFrame(mode)->findChildren<CAlphaToolBar*>();
        EXPECT_FALSE(bars.isEmpty());
        for (CAlphaToolBar* bar : bars) {
            // The image lists' small bars (12 pixel pictures) draw their own pictures.
            if (bar->iconSize().height() < 15)
                continue;
            for (QAction* action : bar->actions()) {
                // An action without a command in its data converts to 0, so such actions are
                // passed over together with the separators.
                const UINT id = action->data().toUInt();
                if (action->isSeparator() || !id)
                    continue;
                SCOPED_TRACE(testing::Message() << bar->windowTitle().toStdString() << " command " << id);
                // Two separate things are checked: that a picture can be found for the command id
                // at height 15, and that the action on the bar actually carries an icon.
                EXPECT_FALSE(CommandPicture(id, 15).isNull());
                EXPECT_FALSE(action->icon().isNull());
            }
        }
    }
}

TEST_F(MainFrameTest, ReselectingTheModeKeepsTheMenu)
{
    // The frame starts in mode 3, so this first call is a real switch. The counts below then
    // belong to the second call, which asks for the mode already shown.
    frame->SetMode(1);
    QMenuBar* bar = frame->menuBar();
    const int activations = details->activations;
    EXPECT_TRUE(frame->SetMode(1));
    // Asking for the current mode succeeds but takes the reselect path: the mode frame is told
    // once that it was reselected and is not activated again.
    EXPECT_EQ(details->reselects, 1);
    EXPECT_EQ(details->activations, activations);
    // The pointers are compared, so a newly built menu bar with the same contents would fail here.
    EXPECT_EQ(frame->menuBar(), bar);
}

TEST_F(MainFrameTest, SavedModeOrImages)
{
    // The saved mode is written before the frame is built, because the new frame is expected to be
    // in that mode as soon as Create returns.
    SetLastWindowMode(8);
    CMainFrame_Item designer(document);
    ASSERT_TRUE(designer.Create());
    EXPECT_EQ(designer.GetMode(), 8);
    // 12 lies outside 1 to 9, so the frame falls back to mode 3 instead of failing to be created.
    SetLastWindowMode(12);
    CMainFrame_Item images(document);
    ASSERT_TRUE(images.Create());
    EXPECT_EQ(images.GetMode(), 3);
}

TEST_F(MainFrameTest, TheFrameAndItsModeFramesHearTheJobForAsLongAsTheyLive)
{
    DocumentPtr job = NewJob();
    // The count is compared with this starting value instead of zero, so listeners the new job
    // already has do not disturb the test.
    const std::size_t before = job->SinkCount();
    // A sink hears the job if the job stands in its source list exactly once; being registered
    // twice fails as well as being missing. The cast gives std::count the same pointer type as the
    // list's elements.
    auto hears = [&](const EventSink* sink) {
        const std::vector<EventSource*>& sources = sink->Sources();
        return std::count(sources.begin(), sources.end(), static_cast<EventSource*>(job.get())) == 1;
    };
    // The frame is held by a pointer so that it can be destroyed in the middle of the test while
    // the job lives on.
    auto other = std::make_unique<CMainFrame_Item>(job);
    ASSERT_TRUE(other->Create());
    EXPECT_TRUE(hears(other.get()));
    for (int mode = 1; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(other->GetModeFrame(mode));
        EXPECT_TRUE(hears(other->GetModeFrame(mode)));
        EXPECT_EQ(other->GetModeFrame(mode)->GetDocument(), job);
    }
    // The frame itself and its nine mode frames make 10 listeners. More are allowed, since views
    // inside the mode frames may listen too.
    EXPECT_GE(job->SinkCount(), before + 10);
    other.reset();
    // Here the count must match exactly: a listener left behind would be called by the job after
    // its frame is gone.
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
    // OnCmdMsg is called directly here because its return value tells whether a handler was found:
    // true for the probe, false for the id that nothing handles.
    EXPECT_TRUE(other.OnCmdMsg(kProbe));
    EXPECT_FALSE(other.OnCmdMsg(kUnhandledCommand));

    // A handler that throws: the error box shows its message and the program goes on.
    details->fail = true;
    QStringList boxes;
    // The responder takes the place of the message box while it is in scope, records the text and
    // answers OK, so the trigger below does not wait for a user.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    options->trigger();
    // Comparing the whole list checks the text and also that the error was reported once.
    EXPECT_EQ(boxes, QStringList{"queue broke"});
    // Pending events are run first, then a mode command is sent through the same menu bar.
    // Reaching mode 5 shows that command routing still works after the exception.
    QCoreApplication::processEvents();
    FindMenuCommand(frame->menuBar(), ID_MODE_MATCH)->trigger();
    EXPECT_EQ(frame->GetMode(), 5);
}

TEST_F(MainFrameTest, CommandsWithoutHandlersAreDisabled)
{
    // A menu item of a command that nothing handles.
    QMenu* first = frame->menuBar()->actions().first()->menu();
    ASSERT_TRUE(first);
    QAction* unhandled = first->addAction(QStringLiteral("Unhandled"));
    // The id in the action's data is what ties a menu item to a command, so this item is treated
    // like one from the menu resource when the popups are refreshed.
    unhandled->setData(kUnhandledCommand);
    // The enabled states read below are those of this refresh, which asks for the state of the
    // commands in each popup, including the added one.
    for (QAction* popup : frame->menuBar()->actions())
        frame->UpdateCommands(popup->menu());
    EXPECT_FALSE(unhandled->isEnabled());
    first->removeAction(unhandled);
    // QMenu::removeAction takes the action out of the menu but does not delete it, so it is
    // deleted here.
    delete unhandled;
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
    // The timer is queued before the command is triggered because the trigger returns only when
    // the wizard is closed. The callback therefore runs inside the wizard's own event loop, notes
    // the title of its first page and cancels it.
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
    // The text stays empty if no visible wizard was found, so this also checks that the command
    // opened one.
    EXPECT_EQ(shown, QStringLiteral("Export type"));
}

// No frame is needed: the menu resource is loaded and adjusted directly, once for each job types
// value from 0 to 3.
TEST(FileMenuTest, AdjustedForEachJobType)
{
    const std::set<UINT> all = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_IMPORT_QWF,
                                ID_FILE_MERGE, ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL, ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY,
                                ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE, ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    // For one job types value, the commands that must be gone from the File menu. The commands in
    // the full set that are not listed here must still be there, so both kinds of mistake are
    // found.
    struct Case {
        int jobTypes;
        std::set<UINT> removed;
    };
    // These two are removed whatever the job types are, and the helper below adds them to each
    // expected set.
    const std::set<UINT> always = {ID_FILE_SEND_TO_LAB, ID_FILE_UPLOAD};
    const auto with = [&](std::set<UINT> s) {
        s.insert(always.begin(), always.end());
        return s;
    };
    const std::set<UINT> one = {ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL,
                                ID_FILE_MERGE_QWF, ID_FILE_MERGE_SQL};
    std::set<UINT> three = one;
    three.insert({ID_LOOKUP_SUBJECT, ID_LOOKUP_FAMILY, ID_LOOKUP_FOLDER, ID_LOOKUP_IMAGE});
    // Of the 14 commands in the full set, value 0 removes 3 and the constant 2, which leaves 9.
    // Value 1 removes 4 and 2, leaving 8; value 2 removes 7 and 2, leaving the general Merge and
    // the four lookups; value 3 removes the lookups too, leaving Merge alone.
    const Case cases[] = {
        {0, with({ID_FILE_NEW_SQL, ID_FILE_OPEN_SQL, ID_FILE_MERGE})},
        {1, with({ID_FILE_NEW_QWF, ID_FILE_OPEN_QWF, ID_FILE_IMPORT_QWF, ID_FILE_MERGE})},
        {2, with(one)},
        {3, with(three)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobTypes);
        // The menu is loaded afresh for each case because AdjustFileMenu changes it in place, and
        // commands removed for one value would be missing for the next.
        std::unique_ptr<QMenu> container(LoadMenuResource(510));
        ASSERT_TRUE(container);
        AdjustFileMenu(container.get(), c.jobTypes);
        QMenu* file = container->actions().first()->menu();
        for (UINT id : all)
            EXPECT_EQ(FindMenuCommand(file, id) == nullptr, c.removed.count(id) == 1) << id;
        const QList<QAction*> items = file->actions();
        for (int i = 0; i < items.size(); ++i) {
            // Removing a whole group of commands can bring the separators before and after it
            // together. The last item has no successor and is not compared.
            if (i + 1 < items.size()) {
                EXPECT_FALSE(items[i]->isSeparator() && items[i + 1]->isSeparator()) << i;
            }
            // A submenu that lost its last command must itself be gone, so a submenu still present
            // here has to contain something.
            if (items[i]->menu()) {
                EXPECT_FALSE(items[i]->menu()->actions().isEmpty());
            }
        }
    }
}

// Options > Job/file types changed and confirmed: the change takes effect at the next start, so the
// File menu each mode builds until then keeps the commands of the job types the start took, as
// the open job's back end does (a database-preferring menu beside a job-file preferring start
// offered neither File > QWF file nor Import QWF file, while File > New still made job files).
TEST_F(MainFrameTest, TheFileMenuKeepsTheJobTypesOfTheStartUntilTheNextStart)
{
    const int inForce = DocumentJobTypesOption();
    COptions::s_JobTypes = inForce;
    // The File menu is fetched on each call because the menus change with the mode. The answers
    // expected below are those of job types value 1 in the table of AdjustedForEachJobType.
    const auto fileMenuHas = [this](UINT id) {
        QMenu* file = frame->menuBar()->actions().first()->menu();
        return FindMenuCommand(file, id) != nullptr;
    };
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(chosen);
        COptions options;
        // 6 is the index of the job types page: the sheet is opened on it and the page is then
        // fetched by the same number.
        COptionsDlg sheet(options, 6);
        auto* page = dynamic_cast<COptionsDocumentTypesPpg*>(sheet.Page(6));
        ASSERT_TRUE(page);
        page->Type(chosen)->setChecked(true);
        ASSERT_TRUE(page->OnOK());
        // The stored option has to follow the choice, otherwise the menu checks below would pass
        // simply because nothing was changed.
        ASSERT_EQ(COptions::s_JobTypes, chosen) << "the option itself is set at once";
        // The order makes each step a real mode switch: from the starting 3 to 1, then 9, then
        // back to 3, from where the next choice begins again with 1. Naming the current mode would
        // keep the old menu and test nothing.
        for (int mode : {1, 9, 3}) {
            SCOPED_TRACE(mode);
            ASSERT_TRUE(frame->SetMode(mode));
            // Job files preferred at the start: their commands stand, the database job's two stand
            // in the SQL job submenu, and a job file merges through Merge > QWF file.
            EXPECT_TRUE(fileMenuHas(ID_FILE_NEW_SQL));
            EXPECT_TRUE(fileMenuHas(ID_FILE_OPEN_SQL));
            EXPECT_FALSE(fileMenuHas(ID_FILE_NEW_QWF));
            EXPECT_FALSE(fileMenuHas(ID_FILE_IMPORT_QWF));
            EXPECT_TRUE(fileMenuHas(ID_FILE_MERGE_QWF));
            EXPECT_TRUE(fileMenuHas(ID_LOOKUP_SUBJECT));
        }
    }
    // The option is static and outlives the test, so the value of the start is put back.
    COptions::s_JobTypes = inForce;
}

TEST_F(MainFrameTest, TypingOutsideEditsBecomesQueueKeys)
{
    struct Sink : EventSink {
        void OnEvent(EventSource*, Event* e) override
        {
            // The document sends its sinks other events as well; those fail the cast and are
            // ignored.
            if (auto* key = dynamic_cast<QueueKeyEvent*>(e)) {
                keys += QChar(key->character);
                counts << key->count;
            }
        }
        QString keys;
        QList<int> counts;
    } sink;
    document->Advise(&sink);
    // Both widgets become children of the Images mode frame, which deletes them. Children added to
    // a parent that is already shown stay hidden until show is called, and a hidden widget cannot
    // take the focus.
    auto* list = new QListWidget(frame->GetModeFrame(3));
    auto* edit = new QLineEdit(frame->GetModeFrame(3));
    list->show();
    edit->show();
    frame->activateWindow();
    list->setFocus();
    // A list does not edit text, so its letters are turned into queue key events. The line edit
    // below must keep its letters for itself.
    QTest::keyClicks(list, QStringLiteral("ab"));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("cd"));
    // The sink is a local variable, so it has to leave the document's list before it goes out of
    // scope.
    document->Unadvise(&sink);
    EXPECT_EQ(sink.keys, QStringLiteral("ab"));
    // One event per key, each with a count of 1; one joined event for "ab" would fail.
    EXPECT_EQ(sink.counts, (QList<int>{1, 1}));
    EXPECT_EQ(edit->text(), QStringLiteral("cd"));
}

TEST_F(MainFrameTest, CaptionMarksUnsavedChanges)
{
    const QString smith = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(smith, QStringLiteral("smith")));
    {
        // The answer supplies the path to the file dialog that the command opens. The braces end
        // its life right after the command, so later dialogs are not answered by it.
        jobfiletest::ModalAnswer answer(smith);
        Command(ID_FILE_OPEN_QWF);
    }
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    document->SetJobTags(TextSet{QStringLiteral("changed")});
    // The idle pass is called by hand so that the caption takes up the change without waiting for
    // the event loop to become idle.
    theApp.OnIdle(0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf *"));
    Command(ID_FILE_SAVE);
    // The star must be gone as soon as the save command returns, and the idle pass that follows
    // must not bring it back.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    theApp.OnIdle(0);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
}

TEST_F(MainFrameTest, ModeWindowsShowTheModeCaption)
{
    // Without a factory the main frame builds the window itself: a CDetailsFrame for mode 1, and
    // for modes 3 and 9 a plain window with just a caption label, as the checks below show.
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
        // The table starts at 0 and the modes at 1, so mode 6 reads entry 5, "Point 'n Click".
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
        // Modes 2, 3, 4, 5, 7 and 9 get this far. Looking only at direct children keeps labels
        // nested deeper in other widgets out of the count.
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
    // The bar and the make view follow the mode: active on entering mode 6 and inactive after the
    // change to mode 3, although both objects go on existing.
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
    // The expectations are relative to the value found. If it was false, the item starts
    // unchecked, the trigger makes the option true, the next refresh checks the item, and the end
    // of the test sets it back to false.
    EXPECT_EQ(action->isChecked(), before);
    action->trigger();
    EXPECT_EQ(reset, !before);
    // The trigger changes the option; the item's check mark is read again only after this second
    // refresh.
    for (QAction* popup : plain.menuBar()->actions())
        plain.UpdateCommands(popup->menu());
    EXPECT_EQ(action->isChecked(), !before);
    // The option is shared beyond this frame, so its former value is restored for the tests that
    // follow.
    reset = before;
}

TEST_F(MainFrameTest, EmptyPopupsAreHiddenAndTheFieldsCommandIsReachable)
{
    // Titles are compared in full, with the ampersand that marks the access key; null means that
    // the bar has no such popup.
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
        // The dialog runs modally inside the trigger, so its title is taken in this callback,
        // which then rejects it to let the trigger return.
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            shown = dialog->windowTitle();
            dialog->reject();
        });
        fields->trigger();
        // The count proves that a dialog really came up, so the check for an unmodified document
        // means something.
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(shown, QStringLiteral("Detail Fields"));
    EXPECT_FALSE(document->IsModified()) << "a cancelled dialog stores nothing";
    // The command depends on an open job: with the job closed it must be disabled, though the mode
    // and the menu are the same.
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
    // The same file is opened writable first. That the command is enabled then shows that it is
    // the read-only state, and not the file or the mode, that disables it afterwards.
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
    // withJob is the enabled state expected while the fixture's job is open. It is false for the
    // lookup and the previews, which this job's back end does not offer.
    struct Case {
        UINT id;
        bool withJob;
    } cases[] = {
        {ID_IMAGES_EXPORT, true},      {ID_IMAGES_CHECK, true},        {ID_IMAGES_PURGE, true},
        {ID_IMAGES_EXPORT_FOLDER, true}, {ID_LOOKUP_IMAGE, false}, {ID_FILE_IMAGE_PREVIEWS, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The item's presence is checked apart from its state, since a missing item and a disabled
        // one are different failures.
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
    // The folder form of the export: its own template, and the tree of the job's folders.
    int resource = 0;
    // -1 stands for "no tree seen", which keeps a dialog of another kind or without a folder tree
    // apart from one with an empty tree.
    int treeItems = -1;
    {
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            // The dialog carries the number of its template as a dynamic property; if it were not
            // set, toInt would give 0 and the check below would fail.
            resource = dialog->property("dialogResource").toInt();
            if (auto* exportDialog = qobject_cast<CImagesExportDlg*>(dialog); exportDialog && exportDialog->FolderTree())
                treeItems = exportDialog->FolderTree()->topLevelItemCount();
            dialog->reject();
        });
        FindMenuCommand(frame->menuBar(), ID_IMAGES_EXPORT_FOLDER)->trigger();
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(resource, 196);
    EXPECT_EQ(treeItems, 1) << "the root \"All\"";
    Command(ID_FILE_CLOSE);
    for (const Case& c : cases)
        EXPECT_FALSE(Enabled(c.id)) << c.id;
}

TEST_F(MainFrameTest, OrdersMenuReachesTheServiceAndExportsTheOrders)
{
    frame->SetMode(2);
    // The registrations command is enabled only if a faces service can be created, so its expected
    // state is asked for at run time and the test holds in either case.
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
    // The fake server answers by path with an empty document of the matching kind, which is enough
    // for both downloads to complete.
    server.handler = [](const portalfake::Received& r) {
        return portalfake::Xml(r.target.startsWith("/zep/orders/") ? "<zeporders/>" : "<zepimageposes/>");
    };
    // The provider holds a reference to the local server, so it is cleared once the downloads are
    // done, before the server goes out of scope.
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
    // This has to be fatal, because the next two lines index the list. One request per command is
    // expected, in the order of the triggers.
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
    // Two inputs go to the splash and three to the main window. F4 is among them because it is a
    // mode shortcut: if it were not caught, the frame would leave mode 3.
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
        // The About command does not return until the splash is closed, so the input is sent by a
        // timer that fires during that wait. The flag records that there was a splash to send it
        // to.
        QTimer::singleShot(20, frame.get(), [&] {
            if (CSplashWnd* splash = CurrentSplash()) {
                sent = true;
                c.input(splash);
            }
        });
        // Ends the wait if the input did not close it.
        bool stuck = false;
        // Without this second timer, an input that fails to close the splash would hang the test.
        // After 3 seconds it closes the splash itself and marks the case as stuck.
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
    // This covers the five cases together: the letter typed on the main window would otherwise
    // have become a queue key.
    EXPECT_EQ(sink.keys, 0) << "no key reached the queue";
    document->Unadvise(&sink);
    qApp->removeEventFilter(&theApp);
}

TEST_F(MainFrameTest, BusyStateGreysMenusAndModeFrames)
{
    frame->SetBusyState(true);
    // The popups are disabled at the menu bar itself, so their commands cannot be reached whatever
    // their own states are.
    for (QAction* popup : frame->menuBar()->actions())
        EXPECT_FALSE(popup->isEnabled());
    EXPECT_FALSE(frame->GetModeFrame(3)->isEnabled());
    frame->SetBusyState(false);
    EXPECT_TRUE(frame->GetModeFrame(3)->isEnabled());
}

} // namespace

namespace {

// On a 1024 by 768 screen the Point 'n Click mode's selection pane on the left is large enough to
// show its pages (a folder can be ticked there for a class composite); the wider screens too.
TEST_F(MainFrameTest, PointAndClickSelectionShowsItsPagesFrom1024By768)
{
    SetModeFrameFactory(1, nullptr);
    SetModeFrameFactory(3, nullptr);
    SetModeFrameFactory(9, nullptr);
    const QSize sizes[] = {{1024, 768}, {1280, 800}, {1920, 1080}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        // The profile is emptied for each size, so that nothing stored during the previous pass,
        // such as column widths, decides the layout of this one.
        ClearProfile();
        CMainFrame_Item plain(document);
        ASSERT_TRUE(plain.Create());
        plain.resize(size);
        plain.show();
        ASSERT_TRUE(plain.SetMode(6));
        // The layout of the resized and shown window settles while events are processed; the
        // widths read below depend on it.
        QApplication::processEvents();
        auto* pack = dynamic_cast<CQueuePackFrame*>(plain.GetModeFrame(6));
        ASSERT_NE(pack, nullptr);
        CPackObjectSelectView* select = pack->SelectView();
        // The size of the form's template is the measure for the pane: below it the view counts as
        // too small and shows a hint in place of its pages.
        const QSize form = select->TemplateSize();
        EXPECT_FALSE(select->IsTooSmall()) << "pane " << select->width() << " x " << select->height() << ", form "
                                           << form.width() << " x " << form.height();
        select->SelectTab(CPackObjectSelectView::FoldersTab);
        QApplication::processEvents();
        EXPECT_TRUE(select->GetPage(CPackObjectSelectView::FoldersTab)->isVisible()) << "the folder tree can be ticked";
        EXPECT_GT(pack->MakeView()->width(), 0) << "the make view keeps a column";
        // A column dragged narrower than the form still shows only the hint.
        int left = 0, right = 0, minimum = 0;
        pack->OuterSplitter()->GetColumnInfo(0, left, minimum);
        pack->OuterSplitter()->GetColumnInfo(1, right, minimum);
        // The left column gets 20 pixels less than the form needs and the right one takes the
        // difference, so their sum stays the same. With columns of 400 and 600 and a form 380
        // wide, they become 360 and 640.
        pack->OuterSplitter()->SetColumnInfo(0, form.width() - 20, minimum);
        pack->OuterSplitter()->SetColumnInfo(1, right + left - form.width() + 20, minimum);
        // SetColumnInfo is followed by RecalcLayout so that the new widths reach the panes before
        // the view is asked about its size.
        pack->OuterSplitter()->RecalcLayout();
        QApplication::processEvents();
        EXPECT_TRUE(select->IsTooSmall()) << "pane " << select->width();
    }
}

} // namespace
