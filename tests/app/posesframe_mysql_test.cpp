// The Poses mode frame over a job file and over a database job, in one fixture: the folders tree
// chooses the objects the tables list (the folders' subjects, families and sub-folders), a
// subject or image selected while the mode is hidden is taken up with its home folder when it is
// shown, scanned subject codes are looked up, and a folder made meanwhile joins the tree at the
// next showing with the checked folders kept.
#include "tests/document/jobfiletestutil.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/testenv.h"

#include "app/posesframe.h"
#include "core/programevents.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/imageimport.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "views/match/matchviewevents.h"
#include "views/poses/poses.h"
#include "views/poses/posesfoldersview.h"
#include "views/poses/posesimagesview.h"
#include "views/poses/posesitemsview.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace {

using PosesFrameFolders = std::set<CObjectID, ObjectIDOrder>;

// The job the tests count on: school is a top folder with room inside it; ann and the family are
// in room, bob is in school. Images 1 and 2 are ann's and image 3 is bob's. Changing this tree
// changes the row counts and folder sets expected below.
class PosesFrameOfEitherJob : public testenv::BothBackEndsTest {
protected:
    // Works in two passes: it fills a job with no frame present, then closes it, creates the frame
    // and opens the job again, so that the frame meets the finished content through an ordinary
    // opening.
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's own function, so it has to
        // be asked for here before a job is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        CPoses::Get().Reset();
        m_previousEvents = SetProgramEventSource(&m_programEvents);
        NewJob(QStringLiteral("PosesFrame"));
        school = m_document->CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = m_document->CreateFolder(school, QStringLiteral("Room 2"), CDetailsValues(), QString());
        // The scan test finds ann by the value of this field, so the job must have one on either
        // back end.
        CObjectID idField = FindIdField(m_document->GetDetailFields().itemFields);
        if (idField.IsEmpty()) {
            // A new database job has no id field of its own.
            CDetailsField id;
            id.id = CObjectID("ID");
            id.name = QStringLiteral("Id");
            id.type = DFT_TEXT;
            id.special = DSR_UNIQUE;
            id.scope = 2;
            CDetailsFields fields = m_document->GetDetailFields().itemFields;
            fields.Add(id);
            m_document->SetItemDetailFields(fields);
            // Read back from the document, since idField is still empty at this point; the
            // assertion below then covers both the field that was there and the one just added.
            idField = FindIdField(m_document->GetDetailFields().itemFields);
        }
        ASSERT_FALSE(idField.IsEmpty());
        CDetailsValues values;
        values.SetValue(idField, Variant(QStringLiteral("1001")));
        // Only ann carries the value 1001. Bob has none, so a scan of 1001 has exactly one subject
        // to find.
        ann = m_document->CreateSubject(room, QString(), values, QString());
        bob = m_document->CreateSubject(school, QString(), CDetailsValues(), QString());
        family = m_document->CreateFamily(CObjectID(), room, QStringLiteral("Parker"), CDetailsValues(), QString());
        QStringList paths;
        for (int n = 1; n <= 3; ++n) {
            QImage picture(40, 30, QImage::Format_RGB32);
            // The hues come to 70, 140 and 210, which makes three different pictures.
            picture.fill(QColor::fromHsv(n * 70, 160, 210));
            paths << m_dir.filePath(QStringLiteral("frame_%1.jpg").arg(n));
            ASSERT_TRUE(picture.save(paths.last(), "JPG"));
        }
        ASSERT_EQ(ImportImageFiles(*m_document, paths, false).size(), 3);
        m_document->MatchImageToSubject(1, ann);
        m_document->MatchImageToSubject(2, ann);
        m_document->MatchImageToSubject(3, bob);
        // The tree is built when a job is opened: open it again.
        const QString path = m_document->GetPathName();
        // The explicit save is for the job file alone, so that the folders, subjects and matches
        // are there when the path is opened again.
        if (!Database()) {
            ASSERT_TRUE(m_document->SaveDocument());
        }
        ASSERT_TRUE(m_document->CloseDocument());
        // Created while the job is closed and before it is opened, because the opening is what
        // fills the frame's tree.
        frame = std::make_unique<CPosesFrame>(m_document);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->resize(900, 600);
        ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    }
    void TearDown() override
    {
        // The frame uses both the document and the program source, so it is destroyed before
        // either is taken away.
        frame.reset();
        CloseJob();
        // Covers a SetUp that returned early. If the fixture's source was never installed and
        // nothing was saved, the current source is left alone; if it was installed over a null
        // source, the second half of the condition still puts null back.
        if (m_previousEvents || GetProgramEventSource() == &m_programEvents)
            SetProgramEventSource(m_previousEvents);
        CPoses::Get().Reset();
        BothBackEndsTest::TearDown();
    }
    // Collects the keys in row order, so comparing with a list checks order as well as content.
    // Where two rows are expected the tests compare just the size and do not depend on the
    // sorting.
    CObjectIDList RowKeys(std::int32_t type) const
    {
        CObjectIDList keys;
        for (int row = 0; row < frame->ItemsView()->Table(type)->GetRowCount(); ++row)
            keys << frame->ItemsView()->RowObject(type, row).key;
        return keys;
    }

    // Declared before the frame, so it outlives the frame even when members are destroyed without
    // an explicit reset.
    EventSource m_programEvents;
    EventSource* m_previousEvents = nullptr;
    std::unique_ptr<CPosesFrame> frame;
    CObjectID school, room, ann, bob, family;
};

} // namespace

TEST_P(PosesFrameOfEitherJob, TheCheckedFoldersChooseTheSubjectsFamiliesAndFoldersListed)
{
    if (IsSkipped())
        return;
    frame->Activate();
    CPosesFoldersView& folders = *frame->FoldersView();
    CPosesItemsView& items = *frame->ItemsView();
    ASSERT_TRUE(folders.IsAllChecked()) << "opening the job checks All";
    // In this test the scope reads 1 while All is checked and 2 once particular folders are
    // chosen; the folder set is looked at only in the second case.
    EXPECT_EQ(items.Scope(), 1);
    EXPECT_EQ(RowKeys(OT_SUBJECT).size(), 2);
    EXPECT_EQ(RowKeys(OT_FAMILY), CObjectIDList{family});
    EXPECT_EQ(RowKeys(OT_FOLDER).size(), 2);
    // The room unchecked: the school's own objects and its sub-folders that stay checked.
    folders.ToggleCheck(folders.ItemOf(room), true);
    EXPECT_FALSE(folders.IsAllChecked());
    EXPECT_EQ(items.Scope(), 2);
    EXPECT_EQ(items.FolderSet(), (PosesFrameFolders{school}));
    EXPECT_EQ(RowKeys(OT_SUBJECT), CObjectIDList{bob});
    EXPECT_TRUE(RowKeys(OT_FAMILY).isEmpty()) << "the family is in the room";
    // The folders table lists the children of the chosen folders, not the chosen folders
    // themselves. With school chosen it shows room, although room is unchecked; with room chosen,
    // below, it is empty because room has no children.
    EXPECT_EQ(RowKeys(OT_FOLDER), CObjectIDList{room}) << "the school's child folders";
    // The room alone.
    folders.CheckOnly(folders.ItemOf(room));
    EXPECT_EQ(items.FolderSet(), (PosesFrameFolders{room}));
    EXPECT_EQ(RowKeys(OT_SUBJECT), CObjectIDList{ann});
    EXPECT_EQ(RowKeys(OT_FAMILY), CObjectIDList{family});
    EXPECT_TRUE(RowKeys(OT_FOLDER).isEmpty());
    // Back to all.
    folders.SelectRoot();
    EXPECT_EQ(items.Scope(), 1);
    EXPECT_EQ(RowKeys(OT_SUBJECT).size(), 2);
}

TEST_P(PosesFrameOfEitherJob, ASubjectAndAnImageSelectedWhileHiddenAreTakenUpWithTheHomeFolder)
{
    if (IsSkipped())
        return;
    frame->Activate();
    // Starts from a choice other than room, so that finding room checked after the next activation
    // shows the frame moved there.
    frame->FoldersView()->SelectFolder(school);
    frame->Deactivate();
    const CObjectIDList images = m_document->GetSubjectImages(ann);
    ASSERT_EQ(images.size(), 2);
    ItemSelectEvent select(ann, CObjectIDList(), 0);
    m_document->FireEvent(select);
    // The second of ann's two images, so that taking it up can be told from simply falling back to
    // the first. Subject and image are held as two separate pending values.
    ImageSelectEvent image(ImageSelectEvent::OneImage, images[1], CObjectIDList(), 0);
    m_document->FireEvent(image);
    EXPECT_EQ(frame->PendingObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->PendingImage(), images[1]);
    EXPECT_EQ(m_document->GetSubjectHomeFolder(ann), room);
    frame->Activate();
    // Activation uses up both values, so a later showing does not go back to an old selection.
    EXPECT_TRUE(frame->PendingObject().key.IsEmpty());
    EXPECT_TRUE(frame->PendingImage().IsEmpty());
    EXPECT_EQ(frame->FoldersView()->CheckedFolders(), (PosesFrameFolders{room})) << "the home folder alone";
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ImagesView()->CurrentObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ImagesView()->CellImages(), images);
    EXPECT_EQ(frame->ImagesView()->GetSelectedImage(), images[1]);
    // With All checked the root stays the choice.
    frame->FoldersView()->SelectRoot();
    frame->Deactivate();
    ItemSelectEvent other(bob, CObjectIDList(), 0);
    m_document->FireEvent(other);
    frame->Activate();
    // Bob's home folder is school, yet the choice is not narrowed to it: with All checked his row
    // is already listed.
    EXPECT_TRUE(frame->FoldersView()->IsAllChecked());
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, bob));
    // What is pending goes with the image and the job.
    frame->Deactivate();
    m_document->FireEvent(image);
    // A real deletion, not just a fired event: the pending image must be dropped when the document
    // removes it.
    m_document->DeleteImages(CObjectIDList{images[1]});
    EXPECT_TRUE(frame->PendingImage().IsEmpty()) << "the removed image is forgotten";
    // Makes ann pending again, so that the check after closing has something to see cleared.
    m_document->FireEvent(select);
    m_document->CloseDocument();
    EXPECT_TRUE(frame->PendingObject().key.IsEmpty());
}

TEST_P(PosesFrameOfEitherJob, AScannedSubjectCodeSelectsItsSubjectAndAnUnknownOneBeeps)
{
    if (IsSkipped())
        return;
    frame->Activate();
    frame->FoldersView()->SelectFolder(school);
    // Settles first that the code matches one subject, so a failure further down points at the
    // frame and not at the lookup.
    ASSERT_EQ(m_document->FindSubjectsByIdValue(QStringLiteral("1001")), CObjectIDList{ann});
    BCSubjectEvent scanned(QStringLiteral("1001"));
    // Scans arrive through the program's event source, while selections come through the document.
    m_programEvents.FireEvent(&scanned);
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->ImagesView()->CurrentObject(), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(frame->FoldersView()->CheckedFolders(), (PosesFrameFolders{room}));
    EXPECT_EQ(frame->BeepCount(), 0);
    BCSubjectEvent unknown(QStringLiteral("9999"));
    m_programEvents.FireEvent(&unknown);
    EXPECT_EQ(frame->BeepCount(), 1);
    EXPECT_EQ(frame->ItemsView()->GetSelectedObject(), CTypedObjectID(OT_SUBJECT, ann)) << "nothing else changes";
}

TEST_P(PosesFrameOfEitherJob, AFolderMadeMeanwhileJoinsTheTreeWhenTheModeIsShownAgainKeepingTheCheckedFolders)
{
    if (IsSkipped())
        return;
    frame->Activate();
    CPosesFoldersView& folders = *frame->FoldersView();
    folders.CheckOnly(folders.ItemOf(room));
    // Made under school while room alone is checked, so the new folder lies outside the current
    // choice and should come in unchecked.
    const CObjectID gym = m_document->CreateFolder(school, QStringLiteral("Gym"), CDetailsValues(), QString());
    EXPECT_TRUE(folders.IsRebuildPending());
    EXPECT_EQ(folders.ItemOf(gym), nullptr) << "not while the mode shows";
    frame->Deactivate();
    frame->Activate();
    EXPECT_FALSE(folders.IsRebuildPending());
    // Items are looked up by key again after each showing instead of being kept, since a rebuild
    // may replace them.
    ASSERT_NE(folders.ItemOf(gym), nullptr);
    EXPECT_EQ(folders.StateOf(folders.ItemOf(gym)), int(CPosesFoldersView::StateUnchecked));
    EXPECT_EQ(folders.CheckedFolders(), (PosesFrameFolders{room}));
    EXPECT_EQ(frame->ItemsView()->FolderSet(), (PosesFrameFolders{room}));
    // With All checked the rebuild checks the new folder too.
    folders.SelectRoot();
    const CObjectID hall = m_document->CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    frame->Deactivate();
    frame->Activate();
    ASSERT_NE(folders.ItemOf(hall), nullptr);
    EXPECT_TRUE(folders.IsAllChecked());
    EXPECT_EQ(folders.StateOf(folders.ItemOf(hall)), int(CPosesFoldersView::StateChecked));
}

// The items view's tabs read whole: side by side in the pane the frame gives the view on a
// window of 1024 pixels (the style's wide tabs left the third cut under the scroll arrows there),
// and in a pane too narrow for the three each still whole, the others reached by scrolling.
TEST_P(PosesFrameOfEitherJob, TheItemsViewsTabsReadWholeInAnyPane)
{
    frame->resize(1024, 700);
    frame->show();
    // Tab geometry and button visibility mean something only once the window is really shown; a
    // child of a hidden window never counts as visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::processEvents();
    CPosesItemsView* view = frame->ItemsView();
    QTabBar* tabs = view->Tabs();
    ASSERT_EQ(tabs->count(), 3);
    // Returns the rectangles of the tab bar's visible scroll buttons, and an empty list when the
    // tabs all fit. They are in the tab bar's coordinates, as tabRect is, so the two can be
    // compared directly.
    const auto scrollButtons = [tabs] {
        QList<QRect> shown;
        for (const QToolButton* button : tabs->findChildren<QToolButton*>())
            if (button->isVisible())
                shown << button->geometry();
        return shown;
    };
    QStringList texts;
    for (int tab = 0; tab < tabs->count(); ++tab)
        texts << tabs->tabText(tab);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Subjects"), QStringLiteral("Families"), QStringLiteral("Folders")}));
    // A tab counts as whole when it is wider than its text; an equal width fails too, as it would
    // leave no margin.
    const auto eachWhole = [&] {
        for (int tab = 0; tab < tabs->count(); ++tab)
            EXPECT_GT(tabs->tabRect(tab).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab)))
                << "tab " << tab << " cut";
    };
    // The frame's own layout (a third of the width): whole tabs, scrolled where they do not fit.
    eachWhole();
    // Measured from the real tabs, so the narrow width used later follows the font and style in
    // use.
    int widest = 0;
    for (int tab = 0; tab < tabs->count(); ++tab)
        widest = std::max(widest, tabs->tabRect(tab).width());
    view->resize(600, view->height());
    // Lets the pending layout run before the tabs are measured; the same is done after each resize
    // and each change of tab.
    QApplication::processEvents();
    eachWhole();
    EXPECT_TRUE(scrollButtons().isEmpty());
    // Room for one tab beside the scroll buttons, not for three.
    view->resize(2 * widest + 40, view->height());
    // For example, with three tabs of 90 pixels the pane is 2 * 90 + 40 = 220 pixels wide while
    // the tabs need 270, so scrolling is required.
    QApplication::processEvents();
    eachWhole();
    ASSERT_FALSE(scrollButtons().isEmpty()) << "the tabs that do not fit are reached by scrolling";
    // The last tab first, then the first, so that the bar has to scroll to one end and back again.
    for (int tab : {2, 0}) {
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        const QRect rect = tabs->tabRect(tab);
        EXPECT_GE(rect.left(), 0) << tab;
        // The buttons are asked for anew for each tab, so the comparison uses their state after
        // that scroll.
        for (const QRect& button : scrollButtons())
            EXPECT_FALSE(rect.intersects(button)) << "tab " << tab << " under a scroll button";
    }
}

// Runs each test above once for each back end; with the prefix left empty, the test names begin
// with the fixture's name.
INSTANTIATE_TEST_SUITE_P(, PosesFrameOfEitherJob, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);
