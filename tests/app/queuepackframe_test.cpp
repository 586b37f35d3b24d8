// The point-and-click mode frame over a real job file: the splitters' first sizes without stored
// layouts, their layouts kept for the next frame, the tool bar's queue commands, and a pick on the
// left that the make view on the right turns into a queue page.
#include "app/queuepackframe.h"

#include "app/commandids.h"
#include "app/mysplitterwnd.h"
#include "app/queueframe.h"
#include "document/thedocument.h"
#include "platform/widgets/dialogunits.h"
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/buttonlistctl.h"
#include "views/match/findandaddpackdlg.h"
#include "views/packs/packobjectselectview.h"
#include "views/queues/queuemakeview.h"

#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <algorithm>

using namespace jobfiletest;

namespace {

class QueuePackFrameTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Pack.qwf"), 0, JobAttributes(), false));
        subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
    }
    void TearDown() override
    {
        if (doc.IsOpen())
            doc.CloseDocument();
        AppProfileTest::TearDown();
    }

    // The outer splitter's column widths once the frame shows at that size.
    static std::pair<int, int> Columns(CQueuePackFrame& frame, int width, int height)
    {
        frame.resize(width, height);
        frame.show();
        QApplication::processEvents();
        int left = 0, right = 0, minimum = 0;
        frame.OuterSplitter()->GetColumnInfo(0, left, minimum);
        frame.OuterSplitter()->GetColumnInfo(1, right, minimum);
        return {left, right};
    }

    static QList<UINT> ToolBarCommands(QWidget* frame)
    {
        QList<UINT> ids;
        // The mode's own tool bar, not the small bars of its views.
        for (QToolBar* bar : frame->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            for (QAction* action : bar->actions())
                if (!action->isSeparator())
                    ids << action->data().toUInt();
        return ids;
    }

    CTheDocument doc{2};
    CObjectID subject;
};

} // namespace

TEST_F(QueuePackFrameTest, WithoutStoredLayoutsTheMakeViewKeepsItsFormWidthAndTheSelectionItsOwn)
{
    const int form = CQueueMakeView::GetFormSize().width();
    int selection = 0;
    {
        CQueuePackFrame probe{DocumentPtr(&doc)};
        selection = probe.SelectView()->TemplateSize().width();
    }
    ClearProfile();
    struct Case {
        const char* name;
        int client;
    };
    // Wide: the left column is what 1.1 form widths leave; narrow: the selection's form width.
    const Case cases[] = {{"wide", int(1.1 * form) + selection + 300}, {"narrow", int(1.1 * form) + selection / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearProfile();
        CQueuePackFrame frame{DocumentPtr(&doc)};
        // The bar scrolls in a column of its width and a scroll bar's.
        const int bar = frame.FindAndPackBar()->minimumWidth() + QScrollBar().sizeHint().width();
        const auto [left, right] = Columns(frame, c.client + bar, 700);
        // The client area is what the bars and the frame's margins leave to the splitter.
        const int client = frame.OuterSplitter()->width();
        ASSERT_GT(client, c.client - 40);
        const int expected = std::max(int(client - 1.1 * form), selection);
        // The splitter's handle takes a few pixels off the columns.
        EXPECT_NEAR(left, expected, 6) << "form " << form << ", selection " << selection << ", right " << right;
        EXPECT_GT(right, 0);
        if (expected > selection) {
            EXPECT_NEAR(right, int(1.1 * form), 6) << "the right column keeps the make view's form";
        }
    }
}

TEST_F(QueuePackFrameTest, SplitterLayoutsAreKeptForTheNextFrame)
{
    std::pair<int, int> first;
    {
        CQueuePackFrame frame{DocumentPtr(&doc)};
        first = Columns(frame, 1400, 800);
        frame.OuterSplitter()->SetColumnInfo(0, first.first + 40, 20);
        frame.OuterSplitter()->SetColumnInfo(1, first.second - 40, 20);
        frame.OuterSplitter()->RecalcLayout();
        QApplication::processEvents();
    }
    CQueuePackFrame again{DocumentPtr(&doc)};
    int left = 0, minimum = 0;
    again.OuterSplitter()->GetColumnInfo(0, left, minimum);
    EXPECT_NEAR(left, first.first + 40, 2) << "read from \"Form Pack Frame\\Split 1\\\"";
}

TEST_F(QueuePackFrameTest, TheToolBarCarriesTheQueueImportCommandsOnlyInThisMode)
{
    CQueuePackFrame pack{DocumentPtr(&doc)};
    const QList<UINT> ids = ToolBarCommands(&pack);
    EXPECT_EQ(ids, (QList<UINT>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 32811, ID_QUEUE_IMPORT, ID_QUEUE_BUILD_FROM_ORDER,
                                ID_FILE_PRINT}));
    CQueueFrame queue{DocumentPtr(&doc)};
    const QList<UINT> queueIds = ToolBarCommands(&queue);
    EXPECT_FALSE(queueIds.contains(ID_QUEUE_IMPORT));
    EXPECT_FALSE(queueIds.contains(ID_QUEUE_BUILD_FROM_ORDER));
}

TEST_F(QueuePackFrameTest, ObjectsPickedOnTheLeftAreWhatTheMakeViewQueuesFor)
{
    // The frame exists before the job opens, as in the program.
    doc.CloseDocument();
    CQueuePackFrame frame{DocumentPtr(&doc)};
    ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Picked.qwf"), 0, JobAttributes(), false));
    subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S1"));
    const CObjectID second = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S2"));
    frame.resize(1400, 800);
    frame.show();
    frame.Activate();
    CQueueMakeView* make = frame.MakeView();
    ASSERT_EQ(make->GetQueue(), doc.GetSelectedPackQueue());
    ASSERT_EQ(make->GetSelectionMode(), CQueueMakeView::NoSelection);
    // Edit > Select all reaches the selection view, whose change the make view takes up.
    ASSERT_TRUE(frame.OnCmdMsg(ID_EDIT_SELECT_ALL));
    QApplication::processEvents();
    ASSERT_EQ(make->GetSelectionMode(), CQueueMakeView::SeveralObjects);
    EXPECT_TRUE(make->LayoutsList()->isEnabled());
    make->LayoutCodes().insert({QStringLiteral("P"), QStringLiteral("Plain")});
    // Keys typed into the "Find & Pack" bar reach the make view, which queues a page for each.
    QLineEdit* layout = frame.FindAndPackBar()->LayoutField();
    layout->setFocus();
    layout->setText(QStringLiteral("p"));
    frame.FindAndPackBar()->OnLayoutEnter(false);
    EXPECT_TRUE(layout->text().isEmpty()) << "the keys were taken";
    CObjectIDList objects;
    for (const CObjectID& page : doc.GetQueuePages(doc.GetSelectedPackQueue())) {
        CPackPageRecord record;
        doc.GetPackPage(page, record);
        EXPECT_EQ(record.Layout, QStringLiteral("Plain"));
        objects << record.PageObject.key;
    }
    std::sort(objects.begin(), objects.end());
    CObjectIDList both{subject, second};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(objects, both);
    EXPECT_EQ(make->GetTouchedPages().size(), 2);
    frame.Deactivate();
    EXPECT_FALSE(make->IsModeActive());
    EXPECT_FALSE(frame.FindAndPackBar()->IsActive());
}
