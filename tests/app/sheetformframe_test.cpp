// The Item sheets mode in the main window: reached by Shift+F7 and its Mode menu entry, its menus
// and keys, the sheets list and the commands' enabling by the selection, Remove's question, the
// new-sheet wizard with Back, and the preview's paging.
#include "app/childframe.h"
#include "app/commandids.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/mysplitterwnd.h"
#include "app/sheetformframe.h"
#include "document/sheetevents.h"
#include "views/controls/alphatoolbar.h"
#include "core/programevents.h"
#include "core/windowstate.h"
#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "design/designs.h"
#include "model/itemsheetrecord.h"
#include "output/sheets/sheetpageitems.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/app/appfixture.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/menulist.h"
#include <QRadioButton>
#include "views/setup/itemssetdlg.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "views/sheets/sheetformimagesview.h"
#include "views/sheets/sheetsettingsdlg.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Replaces the user's message boxes for the whole of a test: it keeps each text for checking and
// returns a preset answer at once, so no box waits for a click. The answer starts as No, so a test
// that wants a removal must set IDYES before it runs the command.
class SheetsBoxAnswers : public UserInterface {
public:
    int MessageBox(const QString&, const QString& text, UINT) override
    {
        texts << text;
        return answer;
    }
    QStringList texts;
    int answer = IDNO;
};

// The sheets the document removes, in the order it removes them.
class SheetsRemovedRecorder : public EventSink {
public:
    // The cast lets only the removal events through. Any other event the document fires is
    // ignored.
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* removed = dynamic_cast<RemoveSheetEvent*>(event))
            sheets.push_back(removed->GetSheetID());
    }
    CObjectIDList sheets;
};

// A preview that notes the paint rectangle of every cell it draws.
class CountingSheetsView : public CSheetFormImagesView {
public:
    using CSheetFormImagesView::CSheetFormImagesView;
    // Notes the clip rather than the cell, then leaves the drawing and its result to the base
    // class, so the preview behaves as it would without the count.
    bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode) override
    {
        drawn.push_back(clip);
        return CSheetFormImagesView::OnDrawCell(ctl, dc, index, cell, clip, mode);
    }
    std::vector<QRect> drawn;
};

// Counts the paint events a widget receives.
class SheetsPaintCounter : public QObject {
public:
    // Returning false passes the event on, so the watched widget still paints.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

// Schedules a step for the next modal dialog. It must be called before the command that opens the
// dialog, because that command blocks until the dialog closes; the zero timer then fires inside
// the dialog's own event loop. The step is copied into the timer, but what it captures by
// reference must live until the dialog is done. A failed type check returns from the lambda only,
// not from the test.
template <class Dialog> void OnSheetsDialog(std::function<void(Dialog*)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// Gives each test a new job with one folder of three subjects, one filed design and a shown main
// window. The sheets themselves are left to the tests.
class SheetsModeTest : public AppProfileTest {
protected:
    // Runs once for the suite, ahead of the first SetUp, which already saves a design.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    // The order matters: the globals are reset before the options are set, the options are set
    // before the document is made, and the document, the mode 7 factory and the message box
    // answers are all in place before the main window is created.
    void SetUp() override
    {
        AppProfileTest::SetUp();
        testenv::ResetGlobals();
        folder = testenv::NewFolder(QStringLiteral("sheetsmode"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        DocumentJobTypesOption() = 1;
        SetLastWindowMode(0);
        GetSheetDefaults() = CSheetDefaults();
        SetModeFrameFactory(7, [](const DocumentPtr& doc, QWidget* parent) -> CChildFrame* {
            return new CSheetFormFrame(doc, parent);
        });
        document = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(document->NewDocument(folder + QStringLiteral("/Sheets.qwf"), 0, JobAttributes(), false));
        const QString path = folder + QStringLiteral("/Item.pit");
        // A design of 2 by 3 inches with a single hole, filed under the key Item. AddSheet and the
        // wizard tests choose it by that key.
        packtest::SaveDesign(2, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
        packtest::FileDesign(document->GetDesigns()->GetPlateKindSet(true), QStringLiteral("Item"), path);
        room = document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        // Three subjects are what the paging test counts on: with one form to a sheet they make
        // three pages.
        for (const char* key : {"S1", "S2", "S3"})
            document->CreateSubject(room, QString(), CDetailsValues(), QString::fromLatin1(key));
        ui = std::make_unique<ScopedUserInterface>(&boxes);
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    // Takes things down in reverse: the window goes first, while its document and the message box
    // answers still exist. The factory and the sheet defaults are global, so they are put back for
    // the tests that follow.
    void TearDown() override
    {
        frame.reset();
        ui.reset();
        document.reset();
        SetModeFrameFactory(7, nullptr);
        GetSheetDefaults() = CSheetDefaults();
        AppProfileTest::TearDown();
    }
    // Adds a sheet straight to the document, without the wizard. It covers the whole folder, so
    // all three subjects are on it, with the given number of forms across in portrait.
    CObjectID AddSheet(const char* description, int across)
    {
        CItemSheetDescription text;
        text.Description = QString::fromLatin1(description);
        CItemsSet objects;
        objects.includedFolders.push_back(room);
        CSheetDesign design;
        design.Item = QStringLiteral("Item");
        design.Arrangement.FormNoAcross = std::int16_t(across);
        design.Arrangement.FormLandscape = false;
        return document->AddItemSheet(text, objects, design, CSheetSettings());
    }
    // Runs the update of every top menu before it reads the action, since the enabled state is
    // only as fresh as the last update. It also gives false for a command that no menu holds.
    bool Enabled(UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions())
            frame->UpdateCommands(popup->menu());
        QAction* action = FindMenuCommand(frame->menuBar(), id);
        return action && action->isEnabled();
    }
    // Null when mode 7 has no frame or one of another type, so the tests check it after
    // SetMode(7). The pointer belongs to the current main window and must be fetched again when
    // that window is replaced.
    CSheetFormFrame* Sheets() { return dynamic_cast<CSheetFormFrame*>(frame->GetModeFrame(7)); }

    QString folder;
    DocumentPtr document;
    CObjectID room;
    SheetsBoxAnswers boxes;
    std::unique_ptr<ScopedUserInterface> ui;
    std::unique_ptr<CMainFrame_Item> frame;
};

TEST_F(SheetsModeTest, ShiftF7AndTheModeMenuShowTheItemSheetsWithTheirMenus)
{
    QAction* mode = FindMenuCommand(frame->menuBar(), ID_MODE_SHEETS);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->shortcut(), QKeySequence(QStringLiteral("Shift+F7")));
    // Starts from another mode, so that arriving at 7 can only come from the key.
    frame->SetMode(3);
    // Shortcuts reach the active window only.
    QApplication::setActiveWindow(frame.get());
    // The key goes to the widget with the focus, as typing would, or to the window itself when
    // nothing has the focus.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keyClick(focus, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(frame->GetMode(), 7) << "Shift+F7";
    // Leaves the mode again, so that the menu entry is proved apart from the shortcut.
    frame->SetMode(3);
    ASSERT_NE(frame->GetMode(), 7);
    FindMenuCommand(frame->menuBar(), ID_MODE_SHEETS)->trigger();
    ASSERT_EQ(frame->GetMode(), 7) << "the Mode menu";
    ASSERT_TRUE(Sheets());
    EXPECT_TRUE(Sheets()->isVisible());
    QStringList titles;
    for (QAction* a : frame->menuBar()->actions())
        titles << a->text();
    for (const char* title : {"&File", "&Edit", "&View"})
        EXPECT_TRUE(titles.contains(QString::fromLatin1(title))) << title;
    // An empty key means that the command must have no shortcut: it turns into an empty key
    // sequence, which equals that of an action without one.
    const struct {
        UINT id;
        const char* key;
    } commands[] = {{CSheetFormFrame::ID_SHEET_NEW, ""},      {CSheetFormFrame::ID_SHEET_REMOVE, "Del"},
                    {CSheetFormFrame::ID_SHEET_OBJECTS, ""},  {CSheetFormFrame::ID_SHEET_LAYOUT, ""},
                    {CSheetFormFrame::ID_SHEET_SETTINGS, ""}, {ID_FILE_PRINT, "Ctrl+P"},
                    {CSheetFormImagesView::ID_NEXT_PAGE, "Right"}, {CSheetFormImagesView::ID_PREVIOUS_PAGE, "Left"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.id);
        QAction* action = FindMenuCommand(frame->menuBar(), c.id);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.key)));
    }
    EXPECT_TRUE(Enabled(CSheetFormFrame::ID_SHEET_NEW));
    EXPECT_TRUE(Enabled(ID_FILE_PRINT));
}

TEST_F(SheetsModeTest, TheSelectionEnablesTheCommandsAndRemoveAsksFirst)
{
    // The sheets are added b first, so a list in the order of creation would fail the row check
    // below. A comparison that minds case would fail it too, as a capital B sorts before a small
    // a.
    const CObjectID b = AddSheet("B sheet", 1), a = AddSheet("a sheet", 2);
    frame->SetMode(7);
    CSheetFormFrame* sheets = Sheets();
    ASSERT_TRUE(sheets);
    CSheetsListCtl* list = sheets->GetListView()->List();
    // The rows follow the descriptions, without regard to case.
    ASSERT_EQ(list->Grid()->GetRowCount() - list->Grid()->GetFixedRowCount(), 2);
    // The fixed rows come first in the grid, so the first sheet's row number equals their count.
    EXPECT_EQ(list->RowSheet(list->Grid()->GetFixedRowCount()).Text(), a.Text());
    for (UINT id : {34302u, 34303u, 34304u, 34305u})
        EXPECT_FALSE(Enabled(id)) << id << " without a selection";
    // Calls the view's handler directly with the chosen sheets, which changes the frame's
    // selection without a click in the list.
    sheets->GetListView()->OnSheetsSelected(CObjectIDList{a});
    for (UINT id : {34302u, 34303u, 34304u, 34305u})
        EXPECT_TRUE(Enabled(id)) << id << " with one sheet";
    EXPECT_EQ(sheets->GetImagesView()->Sheets(), CObjectIDList{a});
    // The list holds a selected row, as after a click, for its refresh to take away.
    ASSERT_TRUE(list->Select(a));
    sheets->GetListView()->OnSheetsSelected(CObjectIDList{a, b});
    // With two sheets, Remove and Settings stay enabled, as they work on several at once, while
    // 34303 and 34304 need exactly one.
    EXPECT_TRUE(Enabled(34302));
    EXPECT_FALSE(Enabled(34303));
    EXPECT_FALSE(Enabled(34304));
    EXPECT_TRUE(Enabled(34305));

    // Settings edits both sheets in one dialog.
    int records = 0;
    OnSheetsDialog<CSheetSettingsDlg>([&](CSheetSettingsDlg* dialog) {
        // The 2 is not a count read from the dialog: it only marks that the first type list was
        // enabled, and 0 that it was not.
        records = dialog->TypeList(0)->isEnabled() ? 2 : 0;
        dialog->Button(CSheetSettingsDlg::IDC_IGNORE)->click();
        dialog->OkButton()->click();
    });
    // Returns only after the step has closed the dialog, so the records and both sheets' settings
    // can be read straight away.
    frame->OnCommand(34305);
    EXPECT_EQ(records, 2);
    EXPECT_EQ(document->GetItemSheetSorts(a).UnmatchedWhat, 1);
    EXPECT_EQ(document->GetItemSheetSorts(b).UnmatchedWhat, 1);

    // No keeps the sheets, the selection and the previews; Yes removes them.
    frame->OnCommand(34302);
    // Compares the whole list of texts, so it also proves that the question was asked just once.
    // The answer is still the default No.
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure you want to delete these sheet(s)?")});
    EXPECT_EQ(document->GetItemSheets().size(), 2);
    EXPECT_EQ(sheets->GetImagesView()->Sheets().size(), 2);
    boxes.answer = IDYES;
    frame->OnCommand(34302);
    EXPECT_TRUE(document->GetItemSheets().isEmpty());
    EXPECT_EQ(list->Grid()->GetRowCount() - list->Grid()->GetFixedRowCount(), 0);
    EXPECT_TRUE(sheets->GetImagesView()->Sheets().isEmpty());
    // Settings was enabled for two sheets before, so its being disabled shows that the selection
    // is empty and not merely smaller.
    EXPECT_FALSE(Enabled(34305)) << "the removed sheets left the selection";
}

TEST_F(SheetsModeTest, TheWizardMakesASheetWithBackKeepingTheChoices)
{
    frame->SetMode(7);
    QStringList steps;
    int designs = 0;
    // Declared together ahead of their bodies because design and settings schedule each other.
    // They are captured by reference and stay alive until the command returns, after the last
    // dialog.
    std::function<void()> objects, design, settings;
    objects = [&] {
        OnSheetsDialog<CItemsSetDlg>([&](CItemsSetDlg* dialog) {
            steps << QStringLiteral("objects");
            dialog->ToggleCheck(dialog->FolderItem(room));
            dialog->DescriptionEdit()->setText(QStringLiteral("Room sheet"));
            // The next dialog's step is scheduled before this one closes. Its timer then fires in
            // the loop of the dialog that opens next; after accept there would be no later chance
            // to set it.
            design();
            dialog->accept();
        });
    };
    design = [&] {
        OnSheetsDialog<CSheetDesignsDlg>([&](CSheetDesignsDlg* dialog) {
            // Reads the number across before any change, so the steps record what the dialog
            // opened with: 1 on the first visit and, if Back kept the choice, 3 on the second.
            steps << QStringLiteral("design ") + dialog->Edit(CSheetDesignsDlg::IDC_ACROSS)->text();
            // Only the first visit makes the choices. The second one presses OK untouched, so the
            // finished sheet has Item and 3 across only if the wizard carried them through Back.
            if (++designs == 1) {
                dialog->Plates()->SelectKey(QStringLiteral("Item"));
                dialog->SelectionChanged(dialog->Plates(), QStringLiteral("Item"));
                dialog->Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("3"));
            }
            settings();
            dialog->OkButton()->click();
        });
    };
    settings = [&] {
        OnSheetsDialog<CSheetSettingsDlg>([&](CSheetSettingsDlg* dialog) {
            steps << QStringLiteral("settings");
            EXPECT_EQ(dialog->OkButton()->text(), QStringLiteral("Finish"));
            // The count of design visits tells the two passes apart. At 1, this step schedules the
            // design step again and presses Back; at 2, it presses Finish and the wizard ends.
            if (designs == 1) {
                design();
                dialog->BackButton()->click();
                return;
            }
            dialog->OkButton()->click();
        });
    };
    objects();
    frame->OnCommand(CSheetFormFrame::ID_SHEET_NEW);
    // The order traced: objects, design, settings, Back to design, settings again. The objects
    // dialog does not come up a second time.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("objects"), QStringLiteral("design 1"), QStringLiteral("settings"),
                                  QStringLiteral("design 3"), QStringLiteral("settings")}));
    ASSERT_EQ(document->GetItemSheets().size(), 1);
    const CObjectID made = document->GetItemSheets().first();
    EXPECT_EQ(document->GetItemSheetDescription(made).Description, QStringLiteral("Room sheet"));
    EXPECT_TRUE(document->GetItemSheetDescription(made).ImagePose.isEmpty());
    EXPECT_EQ(document->GetItemSheetLayout(made).Item, QStringLiteral("Item"));
    EXPECT_EQ(document->GetItemSheetLayout(made).Arrangement.FormNoAcross, 3);
    EXPECT_EQ(Sheets()->GetSelection(), CObjectIDList{made}) << "the new sheet is the one selected";
    EXPECT_EQ(Sheets()->GetImagesView()->Sheets(), CObjectIDList{made});

    // Cancel at the first step makes nothing.
    OnSheetsDialog<CItemsSetDlg>([](CItemsSetDlg* dialog) { dialog->reject(); });
    // The count stays at the one sheet made above, so a cancelled wizard adds nothing.
    frame->OnCommand(CSheetFormFrame::ID_SHEET_NEW);
    EXPECT_EQ(document->GetItemSheets().size(), 1);
}

TEST_F(SheetsModeTest, RemoveDeletesInSelectionOrderAndTheListClearsTheSelection)
{
    const CObjectID b = AddSheet("B sheet", 1), a = AddSheet("a sheet", 2), c = AddSheet("c sheet", 1);
    frame->SetMode(7);
    CSheetFormFrame* sheets = Sheets();
    ASSERT_TRUE(sheets);
    CSheetsListCtl* list = sheets->GetListView()->List();
    // Chosen in the order b, a: the list shows a before b.
    list->Select(b);
    // The sheets are reported as b, a, the reverse of the rows, so the recorded removals show
    // which of the two orders Remove follows.
    sheets->GetListView()->OnSheetsSelected(CObjectIDList{b, a});
    SheetsRemovedRecorder removed;
    // The recorder listens only while the command runs and is taken off again before it goes out
    // of scope, since the document outlives it.
    document->Advise(&removed);
    boxes.answer = IDYES;
    frame->OnCommand(CSheetFormFrame::ID_SHEET_REMOVE);
    document->Unadvise(&removed);
    EXPECT_EQ(removed.sheets, (CObjectIDList{b, a}));
    EXPECT_EQ(document->GetItemSheets(), CObjectIDList{c});
    EXPECT_TRUE(sheets->GetSelection().isEmpty()) << "the list's refresh took the removed sheets away";
    EXPECT_FALSE(Enabled(CSheetFormFrame::ID_SHEET_REMOVE));
}

TEST_F(SheetsModeTest, TheWizardsCancelAtTheDesignOrTheSettingsMakesNothing)
{
    frame->SetMode(7);
    // 1 cancels at the design dialog, 2 at the settings dialog that follows it.
    for (const int cancelAt : {1, 2}) {
        SCOPED_TRACE(cancelAt);
        bool settingsShown = false;
        OnSheetsDialog<CItemsSetDlg>([&](CItemsSetDlg* dialog) {
            dialog->ToggleCheck(dialog->FolderItem(room));
            // Each inner step is scheduled from within the one before it and runs after that one
            // has returned. It may therefore use the test's own variables and its own dialog, but
            // not the dialog pointer of an outer step.
            OnSheetsDialog<CSheetDesignsDlg>([&](CSheetDesignsDlg* design) {
                if (cancelAt == 1) {
                    design->reject();
                    return;
                }
                design->Plates()->SelectKey(QStringLiteral("Item"));
                design->SelectionChanged(design->Plates(), QStringLiteral("Item"));
                OnSheetsDialog<CSheetSettingsDlg>([&](CSheetSettingsDlg* settings) {
                    settingsShown = true;
                    settings->reject();
                });
                design->OkButton()->click();
            });
            dialog->accept();
        });
        frame->OnCommand(CSheetFormFrame::ID_SHEET_NEW);
        // With a cancel at the design the settings step is not even scheduled, and the flag stays
        // false; with a cancel at the settings it must have run.
        EXPECT_EQ(settingsShown, cancelAt == 2);
        EXPECT_TRUE(document->GetItemSheets().isEmpty());
        EXPECT_TRUE(Sheets()->GetSelection().isEmpty());
    }
}

// A new profile has no stored split: the list takes three tenths and the preview the rest, at the
// first start and the next.
TEST_F(SheetsModeTest, TheFirstStartGivesThePreviewWhatTheListLeaves)
{
    for (int start = 0; start < 2; ++start) {
        if (start) {
            // The old window is destroyed before the new one is made, so that whatever it stores
            // on closing is there for the second start to read.
            frame.reset();
            frame = std::make_unique<CMainFrame_Item>(document);
            ASSERT_TRUE(frame->Create());
            frame->show();
        }
        // The size is set before the mode is entered, so the sheets frame is first laid out at
        // this width.
        frame->resize(1200, 800);
        frame->SetMode(7);
        CSheetFormFrame* sheets = Sheets();
        ASSERT_TRUE(sheets);
        QApplication::processEvents();
        int list = 0, preview = 0, minimum = 0;
        sheets->Splitter()->GetColumnInfo(0, list, minimum);
        sheets->Splitter()->GetColumnInfo(1, preview, minimum);
        EXPECT_GT(list, 0) << "start " << start;
        EXPECT_GT(preview, list) << "start " << start << ": the preview is not squeezed to the edge";
        // The two widths together must fill more than nine tenths of the frame; the remainder
        // leaves room for the splitter's bar and borders. In a frame 1200 wide that means more
        // than 1080, shared roughly as 360 and 840.
        EXPECT_GT(list + preview, sheets->width() * 9 / 10) << "start " << start;
    }
}

TEST_F(SheetsModeTest, TheSplitAndTheToolBarOutliveARestart)
{
    frame->SetMode(7);
    CSheetFormFrame* sheets = Sheets();
    ASSERT_TRUE(sheets);
    // Asks whether the bar would show if the frame did, so the result does not hang on the windows
    // around it.
    EXPECT_TRUE(sheets->GetToolBar()->isVisibleTo(sheets)) << "shown at the first start";
    // Also brings the menus up to date, so that the check mark read next is current. The same is
    // done after the restart.
    ASSERT_TRUE(Enabled(CSheetFormFrame::ID_VIEW_TOOLBAR));
    QAction* toggle = FindMenuCommand(frame->menuBar(), CSheetFormFrame::ID_VIEW_TOOLBAR);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    // Asks for a width of 140 with a minimum of 20. The width the layout really gave is read back
    // below, and that is what the restart must restore.
    sheets->Splitter()->SetColumnInfo(0, 140, 20);
    sheets->Splitter()->RecalcLayout();
    QApplication::processEvents();
    int left = 0, minimum = 0;
    sheets->Splitter()->GetColumnInfo(0, left, minimum);
    ASSERT_GT(left, 0);
    frame->OnCommand(CSheetFormFrame::ID_VIEW_TOOLBAR);
    EXPECT_FALSE(sheets->GetToolBar()->isVisibleTo(sheets));

    // The exit saves them, the next start shows them again.
    frame.reset();
    frame = std::make_unique<CMainFrame_Item>(document);
    ASSERT_TRUE(frame->Create());
    frame->show();
    frame->SetMode(7);
    // The earlier frame and its menu action went with the old window, so both are looked up
    // afresh.
    sheets = Sheets();
    ASSERT_TRUE(sheets);
    QApplication::processEvents();
    EXPECT_FALSE(sheets->GetToolBar()->isVisibleTo(sheets));
    EXPECT_TRUE(Enabled(CSheetFormFrame::ID_VIEW_TOOLBAR));
    toggle = FindMenuCommand(frame->menuBar(), CSheetFormFrame::ID_VIEW_TOOLBAR);
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked());
    int restored = 0, restoredMinimum = 0;
    sheets->Splitter()->GetColumnInfo(0, restored, restoredMinimum);
    EXPECT_EQ(restored, left);
    EXPECT_EQ(restoredMinimum, 20);
    frame->OnCommand(CSheetFormFrame::ID_VIEW_TOOLBAR);
    EXPECT_TRUE(sheets->GetToolBar()->isVisibleTo(sheets));
}

TEST_F(SheetsModeTest, ABuildStepDrawsOnlyTheLoadedCellAndAWholeCellOnlyItsPaintRectangle)
{
    const CObjectID one = AddSheet("One across", 1);
    CountingSheetsView view(document);
    view.resize(300, 400);
    view.show();
    view.SetSheets(CObjectIDList{one});
    // Lets the first paints finish, so that neither the drawn cells nor the paint events counted
    // below come from showing the view.
    QApplication::processEvents();
    ASSERT_TRUE(view.IsDirty());
    view.drawn.clear();
    SheetsPaintCounter counter;
    view.Cells()->installEventFilter(&counter);
    // The step draws the loaded cell itself, which the view notes at once, and only asks for a
    // repaint. The paint event arrives with the next processEvents: 0 before it, 1 after it.
    ASSERT_TRUE(view.BuildStep());
    EXPECT_EQ(counter.paints, 0) << "nothing was waiting: the list is not repainted";
    EXPECT_EQ(view.drawn.size(), 1u) << "the newly loaded cell, drawn over the list";
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1) << "the loaded cell reaches the screen";
    view.Cells()->removeEventFilter(&counter);

    QImage shown(300, 400, QImage::Format_RGB32);
    // Green is not among the colours expected of the cell, so a pixel that is still green was not
    // touched.
    shown.fill(Qt::green);
    {
        QPainter painter(&shown);
        // The cell is 400 high but the clip only 100. The points at heights 0 and 50 are therefore
        // drawn, and those at 300 and 399 stay green.
        ASSERT_TRUE(view.OnDrawCell(view.Cells(), painter, 0, QRect(0, 0, 300, 400), QRect(0, 0, 300, 100), 0));
    }
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 255, 255)) << "the frame within the paint rectangle";
    EXPECT_EQ(shown.pixelColor(4, 50), QColor(192, 192, 192));
    EXPECT_EQ(shown.pixelColor(150, 300), QColor(Qt::green)) << "outside the paint rectangle nothing is drawn";
    EXPECT_EQ(shown.pixelColor(299, 399), QColor(Qt::green));
}

TEST_F(SheetsModeTest, ThePreviewBuildsTheSheetOnShowFirstAndDropsOnlyChangedPages)
{
    const CObjectID a = AddSheet("A", 1), b = AddSheet("B", 1), c = AddSheet("C", 1);
    CSheetFormImagesView view(document);
    view.resize(300, 400);
    view.show();
    // The order b, a, c differs from the order of creation, so b is built first because it is at
    // the top, not because it is the oldest.
    view.SetSheets(CObjectIDList{b, a, c});
    ASSERT_EQ(view.Cells()->GetTopIndex(), 0);
    ASSERT_TRUE(view.BuildStep());
    EXPECT_TRUE(view.HasCachedPage(b)) << "the sheet on show first";
    // One count runs through all three loops, with the limits 50, 200 and 300, so a preview that
    // never finishes fails the checks instead of hanging the test.
    int steps = 0;
    while (view.GetSheetPage(b)->HasPendingItems() && steps < 50) {
        // As long as b still has items to load, no step may be spent on the other sheets.
        EXPECT_FALSE(view.HasCachedPage(a));
        EXPECT_FALSE(view.HasCachedPage(c));
        ASSERT_TRUE(view.BuildStep());
        ++steps;
    }
    ASSERT_FALSE(view.GetSheetPage(b)->HasPendingItems());
    while (view.IsDirty() && steps < 200) {
        view.BuildStep();
        ++steps;
    }
    EXPECT_FALSE(view.IsDirty());
    for (const CObjectID& sheet : {a, b, c})
        EXPECT_TRUE(view.HasCachedPage(sheet)) << sheet.Text().toStdString();

    // A change of one sheet drops its page only; a change of the designs drops them all.
    document->SetItemSheetSorts(a, CSheetSettings());
    // The page goes even though the same default settings are written again: the change event
    // alone drops it.
    EXPECT_FALSE(view.HasCachedPage(a));
    EXPECT_TRUE(view.HasCachedPage(b));
    EXPECT_TRUE(view.HasCachedPage(c));
    EXPECT_TRUE(view.IsDirty());
    while (view.IsDirty() && steps < 300) {
        view.BuildStep();
        ++steps;
    }
    ASSERT_TRUE(view.HasCachedPage(a));
    ASSERT_TRUE(GetProgramEventSource());
    DesignsChange designs;
    // Fired by hand in place of a real change to the designs. It names no sheet, so every page is
    // dropped.
    GetProgramEventSource()->FireEvent(&designs);
    for (const CObjectID& sheet : {a, b, c})
        EXPECT_FALSE(view.HasCachedPage(sheet)) << sheet.Text().toStdString();
    EXPECT_TRUE(view.IsDirty());
}

TEST_F(SheetsModeTest, ASheetWithoutPagesDisablesThePaging)
{
    CItemSheetDescription text;
    text.Description = QStringLiteral("Nobody");
    CSheetDesign design;
    design.Item = QStringLiteral("Item");
    // The empty set of objects leaves the sheet without subjects, although the folder has three.
    const CObjectID empty = document->AddItemSheet(text, CItemsSet(), design, CSheetSettings());
    frame->SetMode(7);
    Sheets()->SetSelection(CObjectIDList{empty});
    CSheetPageItems* page = Sheets()->GetImagesView()->GetTopPage();
    // The sheet still has a page object; it is the page count that is 0, and paging must be judged
    // by that.
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetPageCount(), 0);
    for (UINT id : {UINT(CSheetFormImagesView::ID_FIRST_PAGE), UINT(CSheetFormImagesView::ID_PREVIOUS_PAGE),
                    UINT(CSheetFormImagesView::ID_NEXT_PAGE), UINT(CSheetFormImagesView::ID_LAST_PAGE)}) {
        EXPECT_FALSE(Enabled(id)) << id;
        // The view is asked directly as well, so a command cannot be disabled in the menus alone.
        EXPECT_FALSE(Sheets()->GetImagesView()->CanRunCommand(id)) << id;
    }
    for (QAction* button : Sheets()->GetImagesView()->ToolBar()->actions())
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

TEST_F(SheetsModeTest, ThePreviewPagesThroughTheSheetOnShow)
{
    const CObjectID one = AddSheet("One across", 1);
    frame->SetMode(7);
    CSheetFormImagesView* view = Sheets()->GetImagesView();
    Sheets()->SetSelection(CObjectIDList{one});
    CSheetPageItems* page = view->GetTopPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetPageCount(), 3) << "three subjects, one a sheet";
    // Pages count from 0, so three pages run from 0 to 2 and the last page is 2.
    EXPECT_EQ(page->GetCurrentPage(), 0);
    EXPECT_FALSE(Enabled(CSheetFormImagesView::ID_PREVIOUS_PAGE));
    EXPECT_TRUE(Enabled(CSheetFormImagesView::ID_NEXT_PAGE));
    frame->OnCommand(CSheetFormImagesView::ID_NEXT_PAGE);
    EXPECT_EQ(page->GetCurrentPage(), 1);
    frame->OnCommand(CSheetFormImagesView::ID_LAST_PAGE);
    EXPECT_EQ(page->GetCurrentPage(), 2);
    EXPECT_FALSE(Enabled(CSheetFormImagesView::ID_NEXT_PAGE));
    frame->OnCommand(CSheetFormImagesView::ID_FIRST_PAGE);
    EXPECT_EQ(page->GetCurrentPage(), 0);
    // The idle passes complete the sheet on show, one cell at a time.
    int steps = 0;
    // Calls the steps by hand instead of waiting for idle time, with 20 as the limit against an
    // endless loop.
    while (view->IsDirty() && steps < 20) {
        view->BuildStep();
        ++steps;
    }
    EXPECT_FALSE(view->IsDirty());
    EXPECT_GE(steps, 2);
    // A whole cell is the grey face with its raised frame around the sheet's white paper.
    QImage shown(300, 400, QImage::Format_RGB32);
    shown.fill(Qt::black);
    {
        QPainter painter(&shown);
        // Here the clip is the whole cell, so all four edges of the frame are drawn: white at the
        // top left and dark grey at the bottom right give the raised look.
        ASSERT_TRUE(view->OnDrawCell(view->Cells(), painter, 0, QRect(0, 0, 300, 400), QRect(0, 0, 300, 400), 0));
    }
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(299, 399), QColor(64, 64, 64));
    EXPECT_EQ(shown.pixelColor(4, 200), QColor(192, 192, 192));
    EXPECT_EQ(shown.pixelColor(150, 200), QColor(255, 255, 255)) << "the sheet's paper";
    // A change of the sheet drops its page; another sheet keeps its own.
    document->SetItemSheetSorts(one, CSheetSettings());
    // Checked before any further build step, which could load the page again.
    EXPECT_FALSE(view->HasCachedPage(one));
    // The view is not told by the test: it must notice the closing by itself and let go of the
    // job's sheets.
    document->CloseDocument();
    EXPECT_TRUE(view->Sheets().isEmpty()) << "closing the job empties the view";
}

} // namespace
