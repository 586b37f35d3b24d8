// The Orders mode frame: the subject it keeps while hidden and shows when activated, forgetting it
// when the job closes or the subject goes, and the scanned identifier it beeps at.
#include "app/ordersframe.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/match/matchviewevents.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderspage.h"
#include "views/orders/ordersview.h"

#include <gtest/gtest.h>
#include <memory>

using namespace jobfiletest;

namespace {

// Each test gets a new frame over a job with two subjects. The tests fire events at the document
// or at the fixture's own program source, then read the outcome from the frame's pending subject
// and beep count.
class OrdersFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OrdersOptions::Unbind();
        // Swapped in before the frame is built, so a frame that looks up the program's source
        // while it is constructed finds the one the tests fire at.
        previousProgramEvents = SetProgramEventSource(&programEvents);
        frame = std::make_unique<COrdersFrame>(DocumentPtr(&doc));
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/OrdersFrame.qwf"), 0, JobAttributes(), false));
        ann = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        bob = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S2"));
    }
    void TearDown() override
    {
        // The frame was given a pointer to the document, so it goes before the job closes. A
        // failed assertion in SetUp still leads here, hence the check for an open job.
        frame.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
        // The installed source is a member of this fixture, and the pointer to it would dangle
        // after the test.
        SetProgramEventSource(previousProgramEvents);
        OrdersOptions::Unbind();
    }
    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    CTheDocument doc{2};
    std::unique_ptr<COrdersFrame> frame;
    CObjectID ann, bob;
};

} // namespace

TEST_F(OrdersFrameTest, TheLastSubjectSelectedWhileHiddenIsShownOnActivation)
{
    ASSERT_NE(frame->View(), nullptr);
    EXPECT_EQ(frame->GetModeMenuId(), 821u);
    ItemSelectEvent first(ann, CObjectIDList(), 0);
    doc.FireEvent(first);
    ItemSelectEvent second(bob, CObjectIDList(), 0);
    doc.FireEvent(second);
    EXPECT_EQ(frame->PendingSubject(), bob);
    // The paper orders page's own selections are not followed.
    ItemSelectEvent own(ann, CObjectIDList(), 1);
    // Only the last argument, 1 instead of 0, sets this apart from the first event; had it been
    // followed, ann would have replaced bob.
    doc.FireEvent(own);
    EXPECT_EQ(frame->PendingSubject(), bob);
    frame->Activate();
    EXPECT_TRUE(frame->PendingSubject().IsEmpty());
    EXPECT_TRUE(frame->View()->IsActive());
    frame->Deactivate();
    EXPECT_FALSE(frame->View()->IsActive());
}

TEST_F(OrdersFrameTest, ClosingTheJobOrRemovingTheSubjectForgetsIt)
{
    ItemSelectEvent select(ann, CObjectIDList(), 0);
    doc.FireEvent(select);
    RemoveItemEvent other(bob);
    doc.FireEvent(other);
    EXPECT_EQ(frame->PendingSubject(), ann);
    RemoveItemEvent removed(ann);
    doc.FireEvent(removed);
    EXPECT_TRUE(frame->PendingSubject().IsEmpty());
    // Pending again, because the removal has just emptied it and the closing check would otherwise
    // prove nothing.
    doc.FireEvent(select);
    FileClosingEvent closing;
    doc.FireEvent(closing);
    EXPECT_TRUE(frame->PendingSubject().IsEmpty());
}

TEST_F(OrdersFrameTest, AScanThatFindsNoSingleSubjectBeepsOnlyWhileActive)
{
    BCSubjectEvent scan(QStringLiteral("nobody"));
    programEvents.FireEvent(&scan);
    EXPECT_EQ(frame->BeepCount(), 0);
    frame->Activate();
    // The same scan again: a count of 1, not 2, shows that the one fired while hidden was dropped
    // and not saved up.
    programEvents.FireEvent(&scan);
    EXPECT_EQ(frame->BeepCount(), 1);
}
