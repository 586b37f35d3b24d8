// The Poses mode frame: opened from the main window's Mode menu with its menu, the folders tree
// and items tables it fills, the subject it keeps while hidden, the scanned subject codes it looks
// up, and the splitter layouts it keeps across a restart.
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/posesframe.h"
#include "core/programevents.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/objectselectevents.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "views/match/matchviewevents.h"
#include "views/poses/poses.h"
#include "views/poses/posescommandids.h"
#include "views/poses/posesfoldersview.h"
#include "views/poses/posesimagesview.h"
#include "views/poses/posesitemsview.h"
#include "views/poses/posestoolsdlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Each test runs a CPosesFrame over a real job file with a small tree: School holds the subject
// bob and the folder Room 2, and Room 2 holds ann. Events fired at doc or at programEvents stand
// in for the rest of the program, and the outcome is read from the frame's folders, items and
// images views. Tests that need a main window register a factory for mode 4, let the menu command
// build the frame and clear the factory at their end. Layouts pass between frames through the
// profile, which a frame writes when it is destroyed.
class PosesFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        // CPoses is one instance shared by the whole process, so it is reset here and again in
        // TearDown to keep one test's state out of the next.
        CPoses::Get().Reset();
        // The program's event source is swapped before the frame is made, so that scans fired at
        // programEvents reach this frame. The old source is kept for TearDown.
        previousProgramEvents = SetProgramEventSource(&programEvents);
        frame = std::make_unique<CPosesFrame>(DocumentPtr(&doc));
        // OnCreate gives 0 for success and -1 for failure. A failed assertion here ends SetUp and
        // skips the test body, but TearDown still runs.
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(900, 600);
        ASSERT_TRUE(doc.NewDocument(jobfiletest::PrepareJobFileFolder() + QStringLiteral("/PosesFrame.qwf"), 0, JobAttributes(), false));
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room 2"), CDetailsValues(), QString());
        const CObjectID idField = FindIdField(doc.GetDetailFields().itemFields);
        ASSERT_FALSE(idField.IsEmpty());
        CDetailsValues values;
        // Only ann gets a value in the ID field, so the code 1001 can match no one but her.
        values.SetValue(idField, Variant(QStringLiteral("1001")));
        ann = doc.CreateSubject(room, QString(), values, QStringLiteral("S1"));
        bob = doc.CreateSubject(school, QString(), CDetailsValues(), QStringLiteral("S2"));
        // The tree is built when a job is opened: open it again.
        ASSERT_TRUE(doc.SaveDocument());
        // The ids taken above stay valid after the reopening; the tests compare the views'
        // contents with them.
        ASSERT_TRUE(doc.ReopenDocument(0));
    }
    void TearDown() override
    {
        // The frame goes first, while the document and the event source it was made with are still
        // there.
        frame.reset();
        // The job may not be open if SetUp stopped at an assertion before NewDocument succeeded.
        if (doc.IsOpen())
            doc.CloseDocument();
        // programEvents dies with the fixture, so the program must stop pointing at it before
        // then.
        SetProgramEventSource(previousProgramEvents);
        CPoses::Get().Reset();
        AppProfileTest::TearDown();
    }
    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    CTheDocument doc{BackEndJobFile};
    std::unique_ptr<CPosesFrame> frame;
    CObjectID school, room, ann, bob;
};

} // namespace

TEST_F(PosesFrameTest, OpeningAJobChecksAllFoldersAndListsEveryObject)
{
    frame->Activate();
    CPosesFoldersView& folders = *frame->FoldersView();
    EXPECT_TRUE(folders.IsAllChecked());
    EXPECT_EQ(folders.StateOf(folders.ItemOf(room)), int(CPosesFoldersView::StateChecked));
    // Scope 1 lists the whole job; scope 2, further down, limits the tables to the folders in
    // FolderSet().
    EXPECT_EQ(frame->ItemsView()->Scope(), 1);
    EXPECT_EQ(frame->ItemsView()->Table(OT_SUBJECT)->GetRowCount(), 2);
    EXPECT_EQ(frame->ItemsView()->Table(OT_FOLDER)->GetRowCount(), 2);
    // Unchecking the room's folder unchecks "All"; the school stays checked: its objects only.
    folders.ToggleCheck(folders.ItemOf(room), true);
    EXPECT_FALSE(folders.IsAllChecked());
    EXPECT_EQ(frame->ItemsView()->Scope(), 2);
    EXPECT_EQ(frame->ItemsView()->FolderSet(), (std::set<CObjectID, ObjectIDOrder>{school}));
    // The count drops from 2 to 1 because ann's home is Room 2; a checked parent does not bring in
    // the objects of an unchecked folder below it.
    EXPECT_EQ(frame->ItemsView()->Table(OT_SUBJECT)->GetRowCount(), 1);
    EXPECT_EQ(frame->ItemsView()->RowObject(OT_SUBJECT, 0), CTypedObjectID(OT_SUBJECT, bob));
    // A click on a folder's name checks it and what lies below it only.
    folders.CheckOnly(folders.ItemOf(school));
    EXPECT_EQ(folders.CheckedFolders(), (std::set<CObjectID, ObjectIDOrder>{school, room}));
}

TEST_F(PosesFrameTest, ASubjectSelectedWhileHiddenIsShownWithItsHomeFolder)
{
    frame->Activate();
    // School is selected first because it is not ann's home: showing her later has to change the
    // checked folders, not just keep them.
    frame->FoldersView()->SelectFolder(school);
    frame->Deactivate();
    ItemSelectEvent select(ann, CObjectIDList(), 0);
    doc.FireEvent(select);
    // A hidden frame only notes the subject here; the views take it up at the next Activate, which
    // also empties the note.
    EXPECT_EQ(frame->PendingObject(), CTypedObjectID(OT_SUBJECT, ann));
    frame->Activate();
    EXPECT_TRUE(frame->PendingObject().key.IsEmpty());
    EXPECT_EQ(frame->FoldersView()->CheckedFolders(), (std::set<CObjectID, ObjectIDOrder>{room})) << "the home folder alone";
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ImagesView()->CurrentObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ChosenObject(), CTypedObjectID(OT_SUBJECT, ann));
    // The pending subject goes with the job.
    frame->Deactivate();
    doc.FireEvent(select);
    FileClosingEvent closing;
    // Only the event is fired and the job stays open, so the cleared subject is the work of the
    // event's handler. TearDown closes the document itself.
    doc.FireEvent(closing);
    EXPECT_TRUE(frame->PendingObject().key.IsEmpty());
}

TEST_F(PosesFrameTest, AScannedSubjectCodeSelectsItsSubjectAndAnUnknownOneBeeps)
{
    frame->Activate();
    BCSubjectEvent scanned(QStringLiteral("1001"));
    // The code travels from the program's event source to the frame, which finds the subject by
    // its ID field and selects it in the items view; the images view follows.
    programEvents.FireEvent(&scanned);
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ImagesView()->CurrentObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->BeepCount(), 0);
    BCSubjectEvent unknown(QStringLiteral("9999"));
    programEvents.FireEvent(&unknown);
    EXPECT_EQ(frame->BeepCount(), 1);
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann)) << "nothing else changes";
    // Hidden, the mode takes no scans.
    frame->Deactivate();
    // The same unknown code that beeped before leaves the count at 1, which shows that the hidden
    // frame ignored the event and did not merely find nothing.
    programEvents.FireEvent(&unknown);
    EXPECT_EQ(frame->BeepCount(), 1);
}

TEST_F(PosesFrameTest, TheModeMenuOpensThePosesModeWithItsMenu)
{
    SetModeFrameFactory(4, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        auto* poses = new CPosesFrame(document, parent);
        // EXPECT is used because the ASSERT macros return without a value, which a lambda
        // returning a frame does not allow.
        EXPECT_EQ(poses->OnCreate(), 0);
        return poses;
    });
    DocumentPtr job = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
    {
        // The inner block destroys the main window, and the mode frame in it, before the job is
        // closed.
        CMainFrame_Item main(job);
        ASSERT_TRUE(main.Create());
        main.show();
        QAction* poses = FindMenuCommand(main.menuBar(), ID_MODE_POSES);
        ASSERT_TRUE(poses);
        EXPECT_EQ(poses->shortcut(), QKeySequence(Qt::Key_F6));
        poses->trigger();
        EXPECT_EQ(main.GetMode(), 4);
        ASSERT_TRUE(dynamic_cast<CPosesFrame*>(main.GetCurrentModeFrame()));
        EXPECT_EQ(main.GetCurrentModeFrame()->GetModeMenuId(), 720u);
        for (UINT id : {PosesCmd::PoseSets, PosesCmd::AutoAssign, PosesCmd::GetNext, PosesCmd::Undo, PosesCmd::Retouching,
                        PosesCmd::RemoveImagePoses, PosesCmd::RemoveObjectPoses, PosesCmd::RemoveFolderPoses, PosesCmd::ImageNumbers,
                        PosesCmd::ImageTags, PosesCmd::PreviousSubject, PosesCmd::NextSubject})
            EXPECT_TRUE(FindMenuCommand(main.menuBar(), id)) << id;
        EXPECT_EQ(FindMenuCommand(main.menuBar(), PosesCmd::AutoAssign)->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+A")));
        EXPECT_EQ(FindMenuCommand(main.menuBar(), PosesCmd::RemoveImagePoses)->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        // An action's enabled state is read only after UpdateCommand has refreshed it for the
        // current mode.
        main.UpdateCommand(FindMenuCommand(main.menuBar(), PosesCmd::AutoAssign));
        EXPECT_TRUE(FindMenuCommand(main.menuBar(), PosesCmd::AutoAssign)->isEnabled());
        main.UpdateCommand(FindMenuCommand(main.menuBar(), PosesCmd::Undo));
        EXPECT_FALSE(FindMenuCommand(main.menuBar(), PosesCmd::Undo)->isEnabled()) << "nothing done yet";
    }
    job->CloseDocument();
    // The factory is registered for the whole process, so it is cleared lest later tests build
    // their mode 4 frames with it.
    SetModeFrameFactory(4, nullptr);
}

TEST_F(PosesFrameTest, SplitterAndBarLayoutsSurviveARestart)
{
    // A first run: the left column is a third of the client width; the folders two thirds of
    // its height.
    frame->show();
    frame->Activate();
    QApplication::processEvents();
    int current = 0, minimum = 0;
    // The expected sizes are worked out from the splitter's real size, not the frame's 900 by 600,
    // since the Tools bar and other parts take their share. A splitter 600 wide should give a left
    // column of 200, and 192 to 208 passes.
    const int clientWidth = frame->OuterSplitter()->width();
    const int clientHeight = frame->OuterSplitter()->height();
    const int left = clientWidth / 3;
    frame->OuterSplitter()->GetColumnInfo(0, current, minimum);
    EXPECT_NEAR(current, left, 8) << clientWidth;
    EXPECT_GT(minimum, 0);
    frame->InnerSplitter()->GetRowInfo(0, current, minimum);
    EXPECT_NEAR(current, clientHeight * 2 / 3, 8) << clientHeight;
    // The width is noted now because the bar is gone once the frame is reset.
    const int toolsWidth = frame->ToolsBar()->width();
    EXPECT_GT(toolsWidth, 0);
    // Destroying the frame is what stores the layout, so the profile can be read only after this.
    frame.reset();
    // The next run's frame finds the layout stored at the end of this one.
    EXPECT_NEAR(int(GetProfileInt(QStringLiteral("Poses Frame\\Split 1\\"), QStringLiteral("Col0 Size"), 0)), left, 8);
    EXPECT_NEAR(int(GetProfileInt(QStringLiteral("Poses Frame\\Split 2\\"), QStringLiteral("Row0 Size"), 0)), clientHeight * 2 / 3, 8);
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\-Summary"), QStringLiteral("Bars"), 0)), 1);
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\-Bar0"), QStringLiteral("BarID"), 0)), int(PosesCmd::ViewTools));
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\-Bar0"), QStringLiteral("MRUWidth"), 0)), toolsWidth);
    // The default 7 is neither shown (1) nor hidden (0), so a value that was never written fails
    // the check.
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\-Bar0"), QStringLiteral("Visible"), 7)), 1);
    // Sizes the user left behind come back in a new frame.
    WriteProfileInt(QStringLiteral("Poses Frame\\Split 1\\"), QStringLiteral("Col0 Size"), 250);
    // 250 and 140 are written after the old frame has gone, which would otherwise overwrite them,
    // and before the new one reads them.
    WriteProfileInt(QStringLiteral("Poses Frame\\Split 2\\"), QStringLiteral("Row0 Size"), 140);
    WriteProfileInt(QStringLiteral("Poses Frame\\Bars\\-Bar0"), QStringLiteral("MRUWidth"), toolsWidth + 40);
    frame = std::make_unique<CPosesFrame>(DocumentPtr(&doc));
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->resize(900, 600);
    frame->show();
    QApplication::processEvents();
    frame->OuterSplitter()->GetColumnInfo(0, current, minimum);
    // Stored sizes must come back exactly, without the tolerance allowed for the computed first
    // sizes.
    EXPECT_EQ(current, 250);
    frame->InnerSplitter()->GetRowInfo(0, current, minimum);
    EXPECT_EQ(current, 140);
    EXPECT_EQ(frame->ToolsBar()->width(), toolsWidth + 40) << "the bar's width is the user's";
}

TEST_F(PosesFrameTest, TheToolsBarIsShownAndHiddenFromTheViewMenuAndStaysSoAcrossARestart)
{
    // The fixture's frame would store its own bar at its end.
    frame.reset();
    SetModeFrameFactory(4, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        auto* poses = new CPosesFrame(document, parent);
        EXPECT_EQ(poses->OnCreate(), 0);
        return poses;
    });
    DocumentPtr job = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
    {
        CMainFrame_Item main(job);
        ASSERT_TRUE(main.Create());
        main.show();
        FindMenuCommand(main.menuBar(), ID_MODE_POSES)->trigger();
        auto* poses = dynamic_cast<CPosesFrame*>(main.GetCurrentModeFrame());
        ASSERT_TRUE(poses);
        QApplication::processEvents();
        QAction* tools = FindMenuCommand(main.menuBar(), PosesCmd::ViewTools);
        ASSERT_TRUE(tools);
        // A menu text may carry its shortcut after a tab; only the part before the tab is
        // compared.
        EXPECT_EQ(tools->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("&Tools"));
        main.UpdateCommand(tools);
        EXPECT_TRUE(tools->isEnabled());
        EXPECT_TRUE(tools->isChecked());
        ASSERT_TRUE(poses->ToolsBar()->isVisible());
        const int width = poses->ToolsBar()->width();
        tools->trigger();
        EXPECT_FALSE(poses->ToolsBar()->isVisible());
        main.UpdateCommand(tools);
        EXPECT_FALSE(tools->isChecked());
        tools->trigger();
        EXPECT_TRUE(poses->ToolsBar()->isVisible());
        EXPECT_EQ(poses->ToolsBar()->width(), width) << "it comes back at its width";
        // Dragging the bar's edge resizes it.
        auto* body = qobject_cast<QSplitter*>(poses->ToolsBar()->parentWidget());
        ASSERT_TRUE(body);
        const QList<int> sizes = body->sizes();
        // Moving 30 pixels from one pane to the other keeps the sum the same, so QSplitter has
        // nothing to redistribute: {200, 700} would become {230, 670}.
        body->setSizes({sizes[0] + 30, sizes[1] - 30});
        EXPECT_EQ(poses->ToolsBar()->width(), width + 30);
        // The bar is left hidden on purpose, so that the window's end stores Visible as 0.
        tools->trigger();
    }
    job->CloseDocument();
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\-Bar0"), QStringLiteral("Visible"), 7)), 0);
    frame = std::make_unique<CPosesFrame>(DocumentPtr(&doc));
    ASSERT_EQ(frame->OnCreate(), 0);
    // A child of a hidden window is never visible, so the frame has to be shown for the next check
    // to say anything about the bar itself.
    frame->show();
    EXPECT_FALSE(frame->ToolsBar()->isVisible()) << "hidden at the end of the last run";
    SetModeFrameFactory(4, nullptr);
}

namespace {

// Parts that cannot be made.
class PosesBrokenFolders : public CPosesFoldersView {
public:
    using CPosesFoldersView::CPosesFoldersView;
    bool Create(CPosesFoldersViewOwner*) override { return false; }
};
class PosesBrokenImages : public CPosesImagesView {
public:
    using CPosesImagesView::CPosesImagesView;
    bool Create(CPosesImagesViewOwner*) override { return false; }
};
class PosesBrokenTools : public CPosesToolsDlg {
public:
    using CPosesToolsDlg::CPosesToolsDlg;
    bool Create() override { return false; }
};
// The number picks the part that fails: 0 the Tools bar, 1 the folders view, 2 the images view;
// with any other value all parts are the real ones. The New... overrides may be called only once
// construction is over, as from OnCreate: during the base constructor m_broken is not yet set and
// the overrides are not in effect.
class PosesFrameWithABrokenPart : public CPosesFrame {
public:
    PosesFrameWithABrokenPart(const DocumentPtr& document, int broken) : CPosesFrame(document), m_broken(broken) {}

protected:
    CPosesToolsDlg* NewToolsBar() override { return m_broken == 0 ? new PosesBrokenTools(GetDocument()) : CPosesFrame::NewToolsBar(); }
    CPosesFoldersView* NewFoldersView() override
    {
        return m_broken == 1 ? new PosesBrokenFolders(GetDocument()) : CPosesFrame::NewFoldersView();
    }
    CPosesImagesView* NewImagesView() override
    {
        return m_broken == 2 ? new PosesBrokenImages(GetDocument()) : CPosesFrame::NewImagesView();
    }

private:
    int m_broken;
};

} // namespace

TEST_F(PosesFrameTest, AFrameWhosePartCannotBeMadeFailsToCreate)
{
    const struct {
        const char* name;
        int broken;
    } cases[] = {{"the Tools bar", 0}, {"the folders view", 1}, {"the images view", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PosesFrameWithABrokenPart broken(DocumentPtr(&doc), c.broken);
        EXPECT_EQ(broken.OnCreate(), -1);
    }
    // With -1 no part is replaced, which shows that the failures above come from the broken parts
    // and not from the test class.
    PosesFrameWithABrokenPart whole(DocumentPtr(&doc), -1);
    EXPECT_EQ(whole.OnCreate(), 0);
    // The main window falls back to an empty frame of the mode when the Poses frame fails.
    SetModeFrameFactory(4, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* {
        auto* poses = new PosesFrameWithABrokenPart(document, 1);
        // The test class's constructor takes no parent, so the parent is set here, before the
        // parts are made.
        poses->setParent(parent);
        if (poses->OnCreate() == -1) {
            // The factory still owns the failed frame, so it deletes it and reports the failure as
            // a null pointer.
            delete poses;
            return nullptr;
        }
        return poses;
    });
    DocumentPtr job = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
    {
        CMainFrame_Item main(job);
        ASSERT_TRUE(main.Create());
        FindMenuCommand(main.menuBar(), ID_MODE_POSES)->trigger();
        EXPECT_FALSE(dynamic_cast<CPosesFrame*>(main.GetCurrentModeFrame()));
    }
    job->CloseDocument();
    SetModeFrameFactory(4, nullptr);
}
