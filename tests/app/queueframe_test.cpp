// The Queue mode frame: the view's activation with the mode, the commands it routes to the view,
// and the Sort command's dialog.
#include "app/queueframe.h"

#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/queuesort.h"
#include "tests/document/jobfiletestutil.h"
#include "views/setup/itemssortdlg.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuesourcefilterview.h"
#include "views/queues/queuetoolsdlg.h"
#include "views/queues/queueviewfiltered.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// A CQueueFrame is driven over a job whose selected pack queue holds one page, made for one
// subject. The page is queued before the frame exists, yet the list stays empty until Activate, so
// both tests begin with the mode hidden. Commands go in two steps: OnUpdateCommand tells whether
// the mode answers and sets the action's enabled state, and OnCmdMsg carries the command out.
class QueueFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Queue.qwf"), 0, JobAttributes(), false));
        const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        CPackPageRecord record(CPackPageRecord::ObjectPack, doc.GetSelectedPackQueue(), CTypedObjectID(OT_SUBJECT, subject),
                               CTypedKeyList(), {}, CTypedObjectID(), 1);
        page = doc.AddToQueue(record);
        frame = std::make_unique<CQueueFrame>(DocumentPtr(&doc));
    }
    void TearDown() override
    {
        // The frame works on doc, so it is destroyed before the job closes.
        frame.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
    }

    CTheDocument doc{2};
    CObjectID page;
    std::unique_ptr<CQueueFrame> frame;
};

} // namespace

TEST_F(QueueFrameTest, TheViewFollowsTheModeAndTakesTheRoutedCommands)
{
    CQueueViewFiltered* view = frame->View();
    // The order-source tree is the left pane, beside the view.
    ASSERT_NE(frame->SourceView(), nullptr);
    EXPECT_TRUE(frame->isAncestorOf(frame->SourceView()));
    EXPECT_NE(frame->SourceView()->PreOrderSetItem(CObjectID()), nullptr);
    EXPECT_EQ(frame->GetModeMenuId(), 541u);
    EXPECT_FALSE(view->IsModeActive());
    // Hidden, the view rebuilds only when shown.
    EXPECT_EQ(view->List()->GetCellCount(), 0);
    EXPECT_FALSE(frame->ToolsBar()->IsActive());
    frame->Activate();
    EXPECT_TRUE(view->IsModeActive());
    // The tools bar finds only while the mode shows, and its finds reach the view.
    EXPECT_TRUE(frame->ToolsBar()->IsActive());
    QAction find;
    EXPECT_TRUE(frame->OnUpdateCommand(QueueCmd::FindOrder, &find));
    EXPECT_TRUE(find.isEnabled());
    ASSERT_EQ(view->List()->GetCellCount(), 1);
    // The single page is selected first so that Hold has something to act on.
    view->SelectAll(true);
    EXPECT_TRUE(frame->OnCmdMsg(QueueCmd::Hold));
    EXPECT_TRUE(doc.IsPackPageHeld(page));
    frame->Deactivate();
    EXPECT_FALSE(view->IsModeActive());
    EXPECT_FALSE(frame->ToolsBar()->IsActive());
}

TEST_F(QueueFrameTest, SortNeedsAJobAndCancelKeepsTheStoredSort)
{
    QAction action;
    // Hidden, the mode answers no command.
    EXPECT_FALSE(frame->OnUpdateCommand(QueueCmd::Sort, &action));
    frame->Activate();
    ASSERT_TRUE(frame->OnUpdateCommand(QueueCmd::Sort, &action));
    EXPECT_TRUE(action.isEnabled());
    CQueueSort before;
    doc.GetPackQueueSorts(before);
    bool seen = false;
    // The timer is set before the command because Sort blocks in its modal dialog; the timer then
    // fires inside the dialog's own event loop and cancels it.
    QTimer::singleShot(0, [&seen] {
        if (auto* dialog = qobject_cast<CItemsSortDlg*>(QApplication::activeModalWidget())) {
            seen = true;
            dialog->reject();
        }
    });
    frame->OnCmdMsg(QueueCmd::Sort);
    // Without this check the test would also pass if no dialog had opened, as the sorts would be
    // equal anyway.
    EXPECT_TRUE(seen);
    CQueueSort after;
    doc.GetPackQueueSorts(after);
    EXPECT_TRUE(after == before);
    doc.CloseDocument();
    frame->OnUpdateCommand(QueueCmd::Sort, &action);
    // The action was last left enabled, so a disabled state can only come from the update made
    // after the job closed.
    EXPECT_FALSE(action.isEnabled());
}
