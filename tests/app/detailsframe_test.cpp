// The Details mode frame: the caption it gives the main window and the subject it keeps while hidden.
#include "app/detailsframe.h"

#include "document/documentevents.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/alphatoolbar.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

class DetailsFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Frame.qwf"), 0, JobAttributes(), false));
        subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
        frame = std::make_unique<CDetailsFrame>(DocumentPtr(&doc));
    }
    void TearDown() override
    {
        frame.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
    }
    void SelectElsewhere()
    {
        ItemSelectEvent select(subject, CObjectIDList(), 2);
        doc.FireEvent(select);
    }

    CTheDocument doc{2};
    CObjectID subject;
    std::unique_ptr<CDetailsFrame> frame;
};

TEST_F(DetailsFrameTest, ActivationNamesTheJobInTheCaption)
{
    frame->setWindowTitle(QStringLiteral("Images"));
    frame->Activate();
    EXPECT_TRUE(frame->windowTitle().startsWith(AfxGetAppName() + QStringLiteral(" - ")));
    EXPECT_TRUE(frame->windowTitle().contains(doc.GetFileName()));
}

TEST_F(DetailsFrameTest, HiddenModeKeepsTheSubjectUntilItGoes)
{
    SelectElsewhere();
    EXPECT_EQ(frame->PendingSelection().type, OT_SUBJECT);
    EXPECT_EQ(frame->PendingSelection().key, subject);
    RemoveItemEvent removed(subject);
    doc.FireEvent(removed);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty());

    SelectElsewhere();
    FileClosingEvent closing;
    doc.FireEvent(closing);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty());

    SelectElsewhere();
    frame->Activate();
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "shown on activation";
    ItemSelectEvent own(subject, CObjectIDList(), 0);
    frame->Deactivate();
    doc.FireEvent(own);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "the pages' own selections are not followed";
    ItemSelectEvent answered(subject, CObjectIDList{subject}, 2);
    doc.FireEvent(answered);
    EXPECT_TRUE(frame->PendingSelection().key.IsEmpty()) << "a selection naming its origin is not followed";
}

TEST_F(DetailsFrameTest, ToolBarButtonsFollowTheCommands)
{
    CAlphaToolBar* bar = frame->GetToolBar();
    QList<UINT> ids;
    int separators = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            ++separators;
        else
            ids << action->data().toUInt();
    }
    EXPECT_EQ(ids, (QList<UINT>{57600, 57601, 57603, 32811, 33501, 34921, 34003, 33504, 34002, 34004, 34407}));
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Control Bar"));
    frame->Activate();
    EXPECT_FALSE(bar->isHidden());
    frame->UpdateToolBar();
    EXPECT_TRUE(bar->Button(34921)->isEnabled()) << "the tree makes root folders of an open job";
    EXPECT_FALSE(bar->Button(34002)->isEnabled()) << "no pane imports subjects";
    EXPECT_FALSE(bar->Button(34407)->isEnabled());
}

} // namespace
