// The pre-orders page over a real job file: the tree of sets, the grid of a set's ordered objects,
// scanned codes entered on the selected rows, paid marks, renaming "[default]" and removing a set;
// the pane layout's collapsing split and its stored state.
#include "views/orders/preorderspage.h"

#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/match/matchviewevents.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the pre-orders page over a fresh job file with the subjects S1 and S2 and checks both
// directions between page and job. Pre-orders entered on the document must appear as grid rows,
// while selections and scanned codes are fired as document events that the page turns into rows
// and pre-orders. An empty CObjectID as the set means the default set throughout. The page is made
// before the job and activated last, when the subjects exist, and it is destroyed before the
// document closes.
struct PreOrdersJob {
    CTheDocument doc{2};
    QWidget parent;
    std::unique_ptr<CPreOrdersPage> page;
    CObjectID ann, bob;

    PreOrdersJob()
    {
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/preorders.qwf");
        QFile::remove(path);
        page = std::make_unique<CPreOrdersPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 1));
        page->resize(700, 400);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        ann = doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        bob = doc.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("S2"));
        page->SetActive(true);
    }
    ~PreOrdersJob()
    {
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    CTypedObjectID Subject(const CObjectID& id) const { return CTypedObjectID(OT_SUBJECT, id); }
    // The keys come in grid order from row 1 on, below the heading, so comparing them checks the
    // order of the rows as well.
    QStringList Keys() const
    {
        QStringList keys;
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
            keys << page->Grid()->GetItemText(row, CPreOrdersPage::KeyColumn);
        return keys;
    }
};

} // namespace

TEST(PreOrdersPage, TheTreeStartsWithDefaultAndTheGridFollowsTheSetsPreOrders)
{
    PreOrdersJob job;
    ASSERT_EQ(job.page->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(job.page->DefaultItem()->text(0), QStringLiteral("[default]"));
    EXPECT_TRUE(job.Keys().isEmpty());
    // A pre-order the job reports adds its object's row.
    job.doc.EnterPreOrder(job.Subject(job.ann), QStringLiteral("/P1"), CObjectID(), CObjectID());
    ASSERT_EQ(job.Keys(), QStringList{"S1"});
    EXPECT_FALSE(job.page->Grid()->GetItemText(1, CPreOrdersPage::OrderColumn).isEmpty());
    // A set of its own shows only its pre-orders.
    const CObjectID spring = job.doc.AddPreOrderSet(QStringLiteral("Spring"));
    ASSERT_EQ(job.page->Tree()->topLevelItemCount(), 2);
    job.doc.EnterPreOrder(job.Subject(job.bob), QStringLiteral("/P2"), CObjectID(), spring);
    // The new set is selected before the old one is let go, so the tree is at no moment without a
    // selected set.
    job.page->Tree()->topLevelItem(1)->setSelected(true);
    job.page->Tree()->topLevelItem(0)->setSelected(false);
    EXPECT_EQ(job.page->CurrentSet(), spring);
    // S1 was pre-ordered in the default set, so its row leaves the grid with that set.
    EXPECT_EQ(job.Keys(), QStringList{"S2"});
}

TEST(PreOrdersPage, ScannedCodesGoToTheSelectedRowsAndAnEmptyCodeRemoves)
{
    PreOrdersJob job;
    // Selecting a subject that has no pre-order yet gives it a row, and the second selection adds
    // to the first instead of replacing it.
    SelectOrderItemEvent ann(job.ann);
    job.doc.FireEvent(ann);
    SelectOrderItemEvent bob(job.bob);
    job.doc.FireEvent(bob);
    ASSERT_EQ(job.Keys(), (QStringList{"S1", "S2"}));
    job.page->Grid()->SelectRow(1, true);
    job.page->Grid()->SelectRow(2, true);
    BCOrderEvent code(QStringLiteral("/P4"));
    job.doc.FireEvent(code);
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID()));
    // The paid cell becomes a check box once the row has a pre-order; the end of this test finds
    // it blank again after the removal.
    EXPECT_EQ(job.page->Grid()->GetItemKind(1, CPreOrdersPage::PaidColumn), int(GVK_CHECKBOX));

    QAction probe;
    ASSERT_TRUE(job.page->OnUpdateCommand(OrdersCmd::MarkPaid, &probe));
    EXPECT_TRUE(probe.isEnabled());
    job.page->OnCommand(OrdersCmd::MarkPaid);
    EXPECT_TRUE(job.doc.HasPreOrderPaid(job.Subject(job.ann), CObjectID()));

    // Both rows are still selected here. Without clearing them the empty code would take away
    // Ann's pre-order too.
    job.page->Grid()->SelectAll(false);
    job.page->Grid()->SelectRow(2, true);
    // The braces matter: with round brackets this line would declare a function instead of an
    // event.
    BCOrderEvent empty{QString()};
    job.doc.FireEvent(empty);
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID()));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_TRUE(job.page->Grid()->GetItemText(2, CPreOrdersPage::PaidColumn).isEmpty());
}

TEST(PreOrdersPage, RenamingDefaultAdoptsItsPreOrdersAndRemovingASetAsksFirst)
{
    PreOrdersJob job;
    job.doc.EnterPreOrder(job.Subject(job.ann), QStringLiteral("/P1"), CObjectID(), CObjectID());
    // The item is kept because renaming leaves it in the tree as Monday's item, while a new item
    // takes over as the default.
    QTreeWidgetItem* formerDefault = job.page->DefaultItem();
    ASSERT_TRUE(job.page->OnEndLabelEdit(formerDefault, QStringLiteral("Monday")));
    const CObjectIDList sets = job.doc.GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Monday"));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), sets[0]));
    // The pre-order has moved to the new set and is not copied, so the default set no longer has
    // it.
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_NE(job.page->DefaultItem(), formerDefault);
    EXPECT_EQ(job.page->Tree()->topLevelItemCount(), 2);
    EXPECT_FALSE(job.page->OnEndLabelEdit(formerDefault, QString())) << "a cancelled edit is refused";

    int asked = 0;
    // Answers the question in place of a user and counts it. With No the set must survive.
    const ScopedMessageBoxResponder no([&](const QString&, const QString& text, UINT) {
        EXPECT_EQ(text, QStringLiteral("Do you want to delete this set?"));
        ++asked;
        return IDNO;
    });
    job.page->RemoveSet(formerDefault);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(job.doc.GetPreOrderSets().size(), 1);
    job.page->RemoveSet(job.page->DefaultItem());
    EXPECT_EQ(asked, 1) << "the default set is never removed";
}

TEST(PreOrdersPaneLayout, DraggingNearAnEdgeCollapsesThatPaneAndTheStateIsKept)
{
    PreOrdersJob job;
    CPreOrdersPaneLayout& layout = job.page->PaneLayout();
    // The positions are derived from the minimum width: half of it from the left edge collapses
    // pane 1, half of it from the right edge collapses pane 2.
    const int minimum = CPreOrdersPaneLayout::MinimumWidth();
    layout.DragTo(300);
    EXPECT_TRUE(layout.PaneVisible(1));
    EXPECT_TRUE(layout.PaneVisible(2));
    layout.DragTo(minimum / 2);
    EXPECT_FALSE(layout.PaneVisible(1));
    EXPECT_TRUE(layout.PaneVisible(2));
    layout.DragTo(job.page->width() - minimum / 2);
    // Pane 1 was collapsed a moment ago and comes back as the split moves away from its edge.
    EXPECT_TRUE(layout.PaneVisible(1));
    EXPECT_FALSE(layout.PaneVisible(2));
    int x = 0;
    layout.ComputeSplit(job.page->rect(), x);
    EXPECT_EQ(x, job.page->width()) << "the grid pane is collapsed";
    layout.Save();
    // Each default is the opposite of the value expected, so an entry that Save did not write
    // fails the check.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Orders Frame\\Pre-Orders"), QStringLiteral("Pane2Visible"), 1), 0u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Orders Frame\\Pre-Orders"), QStringLiteral("Pane1Visible"), 0), 1u);
}
