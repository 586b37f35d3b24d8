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
#include "document/qwf/jobfileoptions.h"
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
#include <QTest>
#include <QTreeWidget>

namespace {

class PosesFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        CPoses::Get().Reset();
        previousProgramEvents = SetProgramEventSource(&programEvents);
        frame = std::make_unique<CPosesFrame>(DocumentPtr(&doc));
        frame->resize(900, 600);
        ASSERT_TRUE(doc.NewDocument(jobfiletest::PrepareJobFileFolder() + QStringLiteral("/PosesFrame.qwf"), 0, JobAttributes(), false));
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room 2"), CDetailsValues(), QString());
        const CObjectID idField = FindIdField(doc.GetDetailFields().itemFields);
        ASSERT_FALSE(idField.IsEmpty());
        CDetailsValues values;
        values.SetValue(idField, Variant(QStringLiteral("1001")));
        ann = doc.CreateSubject(room, QString(), values, QStringLiteral("S1"));
        bob = doc.CreateSubject(school, QString(), CDetailsValues(), QStringLiteral("S2"));
        // The tree is built when a job is opened: open it again.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.ReopenDocument(0));
    }
    void TearDown() override
    {
        frame.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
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
    EXPECT_EQ(frame->ItemsView()->Scope(), 1);
    EXPECT_EQ(frame->ItemsView()->Table(OT_SUBJECT)->GetRowCount(), 2);
    EXPECT_EQ(frame->ItemsView()->Table(OT_FOLDER)->GetRowCount(), 2);
    // Unchecking the room's folder unchecks "All"; the school stays checked: its objects only.
    folders.ToggleCheck(folders.ItemOf(room), true);
    EXPECT_FALSE(folders.IsAllChecked());
    EXPECT_EQ(frame->ItemsView()->Scope(), 2);
    EXPECT_EQ(frame->ItemsView()->FolderSet(), (std::set<CObjectID, ObjectIDOrder>{school}));
    EXPECT_EQ(frame->ItemsView()->Table(OT_SUBJECT)->GetRowCount(), 1);
    EXPECT_EQ(frame->ItemsView()->RowObject(OT_SUBJECT, 0), CTypedObjectID(OT_SUBJECT, bob));
    // A click on a folder's name checks it and what lies below it only.
    folders.CheckOnly(folders.ItemOf(school));
    EXPECT_EQ(folders.CheckedFolders(), (std::set<CObjectID, ObjectIDOrder>{school, room}));
}

TEST_F(PosesFrameTest, ASubjectSelectedWhileHiddenIsShownWithItsHomeFolder)
{
    frame->Activate();
    frame->FoldersView()->SelectFolder(school);
    frame->Deactivate();
    ItemSelectEvent select(ann, CObjectIDList(), 0);
    doc.FireEvent(select);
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
    doc.FireEvent(closing);
    EXPECT_TRUE(frame->PendingObject().key.IsEmpty());
}

TEST_F(PosesFrameTest, AScannedSubjectCodeSelectsItsSubjectAndAnUnknownOneBeeps)
{
    frame->Activate();
    BCSubjectEvent scanned(QStringLiteral("1001"));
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
    programEvents.FireEvent(&unknown);
    EXPECT_EQ(frame->BeepCount(), 1);
}

TEST_F(PosesFrameTest, TheModeMenuOpensThePosesModeWithItsMenu)
{
    SetModeFrameFactory(4, [](const DocumentPtr& document, QWidget* parent) -> CChildFrame* { return new CPosesFrame(document, parent); });
    DocumentPtr job = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(job->NewDocument(QString(), 0, JobAttributes(), true));
    {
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
        main.UpdateCommand(FindMenuCommand(main.menuBar(), PosesCmd::AutoAssign));
        EXPECT_TRUE(FindMenuCommand(main.menuBar(), PosesCmd::AutoAssign)->isEnabled());
        main.UpdateCommand(FindMenuCommand(main.menuBar(), PosesCmd::Undo));
        EXPECT_FALSE(FindMenuCommand(main.menuBar(), PosesCmd::Undo)->isEnabled()) << "nothing done yet";
    }
    job->CloseDocument();
    SetModeFrameFactory(4, nullptr);
}

TEST_F(PosesFrameTest, SplitterAndBarLayoutsSurviveARestart)
{
    frame->show();
    frame->Activate();
    QApplication::processEvents();
    const int toolsWidth = frame->ToolsBar()->width();
    frame.reset();
    // The next run's frame finds the layout stored at the end of this one.
    EXPECT_GT(int(GetProfileInt(QStringLiteral("Poses Frame\\Split 1\\"), QStringLiteral("Col0 Size"), -1)), 0);
    EXPECT_GT(int(GetProfileInt(QStringLiteral("Poses Frame\\Split 2\\"), QStringLiteral("Row0 Size"), -1)), 0);
    EXPECT_EQ(int(GetProfileInt(QStringLiteral("Poses Frame\\Bars\\"), QStringLiteral("Tools Width"), -1)), toolsWidth);
    WriteProfileInt(QStringLiteral("Poses Frame\\Bars\\"), QStringLiteral("Tools Width"), 211);
    frame = std::make_unique<CPosesFrame>(DocumentPtr(&doc));
    EXPECT_EQ(frame->ToolsBar()->width(), 211);
}
