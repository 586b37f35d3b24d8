// The order-source filter tree: its ticks against the program-wide source filter, the group rules
// of a click on a check box, and the items that follow the job's pre-order sets and queues.
#include "views/queues/queuesourcefilterview.h"

#include "core/events.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/queues/queuefiltervalues.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Clicks the check boxes of the source tree over a real job file and checks what each click leaves
// in the program-wide QueueSourceFilter. A click changes the item, its group and "All", then the
// filter's source bits and its two key sets, and is announced by one event that the counter
// receives through the document. In a key set "*" stands for every child, an empty set for none,
// and otherwise the ticked keys are listed. As all tests share the one filter, the fixture resets
// it before and after each test.
QSet<QString> Keys(std::initializer_list<CObjectID> ids)
{
    QSet<QString> keys;
    for (const CObjectID& id : ids)
        keys.insert(id.Text());
    return keys;
}

// Counts the filter changes announced through the document. The cast leaves out whatever else the
// document sends to its sinks.
class FilterEventCounter : public EventSink {
public:
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<QueueFilterEvent*>(event))
            ++count;
    }
    int count = 0;
};

class QueueSourceFilterViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the view is made, since the view shows the filter's state and a
        // test before this one may have left sources unticked.
        QueueSourceFilter::Get() = QueueSourceFilter();
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Sources.qwf"), 0, JobAttributes(), false));
        setA = doc.AddPreOrderSet(QStringLiteral("Autumn"));
        setB = doc.AddPreOrderSet(QStringLiteral("Spring"));
        queue1 = doc.AddPackQueue(QStringLiteral("Lab one"), QString());
        queue2 = doc.AddPackQueue(QStringLiteral("Lab two"), QString());
        view = std::make_unique<CQueueSourceFilterView>(DocumentPtr(&doc));
        // The view gets a size and is shown because the clicks below need real item rectangles to
        // aim at.
        view->resize(300, 400);
        ASSERT_TRUE(view->Create());
        view->show();
        // The counter is advised last, so nothing sent while the job and the view were set up is
        // counted and each test starts from 0.
        doc.Advise(&counter);
    }
    void TearDown() override
    {
        doc.Unadvise(&counter);
        // The view goes before the job is closed, because a living view follows the closing and
        // changes the filter.
        view.reset();
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so the job may never have
        // been opened.
        if (doc.IsOpen())
            doc.CloseDocument();
        QueueSourceFilter::Get() = QueueSourceFilter();
    }
    // A user's click on the item's check box, or on its label.
    void Click(QTreeWidgetItem* item, bool onBox = true)
    {
        QTreeWidget* tree = view->Tree();
        // A click is sent to a point in the viewport, so an item scrolled out of sight has to be
        // brought in first.
        tree->scrollToItem(item);
        const QRect box = view->CheckBoxRect(item);
        ASSERT_TRUE(box.isValid());
        // The label point is two pixels inside the item's right edge at the height of the box: the
        // same row, but clear of the box.
        const QPoint at = onBox ? box.center() : QPoint(tree->visualItemRect(item).right() - 2, box.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    CTheDocument doc{2};
    CObjectID setA, setB, queue1, queue2;
    std::unique_ptr<CQueueSourceFilterView> view;
    FilterEventCounter counter;
};

} // namespace

TEST_F(QueueSourceFilterViewTest, StartsWithEverySourceTickedAndTheJobsSetsAndQueues)
{
    // 15 is 8 + 4 + 2 + 1, all four source bits.
    EXPECT_EQ(QueueSourceFilter::Get().sources, 15);
    for (QTreeWidgetItem* item : {view->AllItem(), view->PaperItem(), view->OnlineItem(), view->ZezuvUduItem(), view->QueuesItem()}) {
        EXPECT_TRUE(CQueueSourceFilterView::IsChecked(item)) << item->text(0).toStdString();
        EXPECT_TRUE(item->font(0).bold());
    }
    EXPECT_EQ(view->AllItem()->text(0), QStringLiteral("All"));
    QTreeWidgetItem* paper = view->PaperItem();
    // The two sets added in SetUp and a "[default]" child, which stands last and goes by an empty
    // id.
    ASSERT_EQ(paper->childCount(), 3);
    EXPECT_EQ(paper->child(0)->text(0), QStringLiteral("Autumn"));
    EXPECT_EQ(paper->child(1)->text(0), QStringLiteral("Spring"));
    EXPECT_EQ(paper->child(2)->text(0), QStringLiteral("[default]"));
    ASSERT_NE(view->PreOrderSetItem(CObjectID()), nullptr);
    EXPECT_FALSE(view->PreOrderSetItem(setA)->font(0).bold());
    ASSERT_NE(view->QueueItem(queue1), nullptr);
    EXPECT_EQ(view->QueueItem(queue1)->text(0), QStringLiteral("Lab one"));
    EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->QueueItem(queue2)));
}

TEST_F(QueueSourceFilterViewTest, UntickingOneQueueListsTheOthersAndKeepsEverySource)
{
    // The count is read from the tree and not assumed to be 2, as a new job may have queues
    // besides the two added.
    const int queues = view->QueuesItem()->childCount();
    ASSERT_GE(queues, 2);
    Click(view->QueueItem(queue1));
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->QueueItem(queue1)));
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->QueuesItem()));
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->AllItem()));
    const QueueSourceFilter& filter = QueueSourceFilter::Get();
    // The group loses its tick, but its source bit stays set because other queues still pass.
    EXPECT_EQ(filter.sources, 15);
    EXPECT_FALSE(filter.queues.contains(QStringLiteral("*")));
    EXPECT_FALSE(filter.queues.contains(queue1.Text()));
    EXPECT_TRUE(filter.queues.contains(queue2.Text()));
    // "*" has given way to a list of the queues still ticked, one fewer than the group has
    // children.
    EXPECT_EQ(filter.queues.size(), queues - 1);
    EXPECT_EQ(filter.preOrderSets, QSet<QString>{QStringLiteral("*")});
    // One click gives one event, although the ticks of the queue, its group and "All" all changed.
    EXPECT_EQ(counter.count, 1);
}

TEST_F(QueueSourceFilterViewTest, TickingTheLastChildTicksItsGroupAndAll)
{
    Click(view->PreOrderSetItem(setB));
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->PaperItem()));
    // The empty id is the "[default]" child: with Spring unticked, it and Autumn are the two left.
    EXPECT_EQ(QueueSourceFilter::Get().preOrderSets, Keys({CObjectID(), setA}));
    Click(view->PreOrderSetItem(setB));
    EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->PaperItem()));
    EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->AllItem()));
    // With every child ticked again the listed keys fold back into "*", so the filter equals the
    // one at the start.
    EXPECT_EQ(QueueSourceFilter::Get().preOrderSets, QSet<QString>{QStringLiteral("*")});
    EXPECT_EQ(counter.count, 2);
}

TEST_F(QueueSourceFilterViewTest, AGroupsTickGoesToItsChildrenAndTheSourceBits)
{
    struct Case {
        const char* name;
        QTreeWidgetItem* item;
        int sources;
    };
    // Each value is 15 less the group's own bit: online 15 - 4 = 11, zezuvudu 15 - 8 = 7, paper 15
    // - 2 = 13, queues 15 - 1 = 14.
    const Case cases[] = {
        {"online", view->OnlineItem(), 11},
        {"zezuvudu", view->ZezuvUduItem(), 7},
        {"paper", view->PaperItem(), 13},
        {"queues", view->QueuesItem(), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.item);
        EXPECT_EQ(QueueSourceFilter::Get().sources, c.sources);
        for (int i = 0; i < c.item->childCount(); ++i)
            EXPECT_FALSE(CQueueSourceFilterView::IsChecked(c.item->child(i)));
        // The second click puts everything back, so the next case starts from 15 again.
        Click(c.item);
        EXPECT_EQ(QueueSourceFilter::Get().sources, 15);
        EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->AllItem()));
    }
    // "All" unticked takes every source and child with it.
    Click(view->AllItem());
    const QueueSourceFilter& filter = QueueSourceFilter::Get();
    EXPECT_EQ(filter.sources, 0);
    EXPECT_TRUE(filter.queues.isEmpty());
    EXPECT_TRUE(filter.preOrderSets.isEmpty());
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->QueueItem(queue2)));
}

TEST_F(QueueSourceFilterViewTest, AClickOnALabelChangesNothing)
{
    Click(view->OnlineItem(), false);
    Click(view->QueueItem(queue1), false);
    EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->OnlineItem()));
    EXPECT_TRUE(CQueueSourceFilterView::IsChecked(view->QueueItem(queue1)));
    EXPECT_EQ(QueueSourceFilter::Get().sources, 15);
    EXPECT_EQ(counter.count, 0);
}

TEST_F(QueueSourceFilterViewTest, ALabelCanBeEditedButTheEditReverts)
{
    QTreeWidget* tree = view->Tree();
    for (QTreeWidgetItem* item : {view->QueueItem(queue1), view->OnlineItem()}) {
        SCOPED_TRACE(item->text(0).toStdString());
        const QString before = item->text(0);
        EXPECT_TRUE(item->flags() & Qt::ItemIsEditable);
        tree->setCurrentItem(item);
        tree->editItem(item);
        // Qt's item views make the editor a child of the viewport, so it is looked for there.
        QWidget* editor = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Events posted by the commit are delivered before the text is compared.
        QApplication::processEvents();
        EXPECT_EQ(item->text(0), before);
    }
    EXPECT_EQ(QueueSourceFilter::Get().sources, 15);
    EXPECT_EQ(counter.count, 0);
}

TEST_F(QueueSourceFilterViewTest, ItemsFollowTheJobsSetsAndQueuesAndAClosedJob)
{
    doc.SetPreOrderSetName(setA, QStringLiteral("Winter"));
    EXPECT_EQ(view->PreOrderSetItem(setA)->text(0), QStringLiteral("Winter"));
    doc.DeletePreOrderSet(setA);
    EXPECT_EQ(view->PreOrderSetItem(setA), nullptr);
    // Both the renaming and the deletion reach the tree through the document alone. The
    // "[default]" item belongs to no set and stays.
    ASSERT_NE(view->PreOrderSetItem(CObjectID()), nullptr);
    const CObjectID queue3 = doc.AddPackQueue(QStringLiteral("Lab three"), QString());
    ASSERT_NE(view->QueueItem(queue3), nullptr);
    // A new child takes its group's state.
    Click(view->PaperItem());
    const CObjectID setC = doc.AddPreOrderSet(QStringLiteral("Summer"));
    ASSERT_NE(view->PreOrderSetItem(setC), nullptr);
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->PreOrderSetItem(setC)));

    // Closing the job empties both groups, but the view and the filter live on.
    doc.CloseDocument();
    EXPECT_EQ(view->PaperItem()->childCount(), 0);
    EXPECT_EQ(view->QueuesItem()->childCount(), 0);
    const QueueSourceFilter& filter = QueueSourceFilter::Get();
    EXPECT_TRUE(filter.preOrderSets.isEmpty());
    // 2 is the paper bit, cleared by the click above and still clear after the closing.
    EXPECT_EQ(filter.sources & 2, 0);
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->PaperItem()));
    ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Sources2.qwf"), 0, JobAttributes(), false));
    ASSERT_NE(view->PreOrderSetItem(CObjectID()), nullptr);
    // The unticked state of the paper group outlives the job: the new job's "[default]" child
    // takes it over, as Summer did.
    EXPECT_FALSE(CQueueSourceFilterView::IsChecked(view->PreOrderSetItem(CObjectID())));
    // The group is open again although it had lost all its children in between.
    EXPECT_TRUE(view->PaperItem()->isExpanded());
}
