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
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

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
    job.page->Tree()->topLevelItem(1)->setSelected(true);
    job.page->Tree()->topLevelItem(0)->setSelected(false);
    EXPECT_EQ(job.page->CurrentSet(), spring);
    EXPECT_EQ(job.Keys(), QStringList{"S2"});
}

TEST(PreOrdersPage, ScannedCodesGoToTheSelectedRowsAndAnEmptyCodeChangesNothing)
{
    PreOrdersJob job;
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
    EXPECT_EQ(job.page->Grid()->GetItemKind(1, CPreOrdersPage::PaidColumn), int(GVK_CHECKBOX));

    QAction probe;
    ASSERT_TRUE(job.page->OnUpdateCommand(OrdersCmd::MarkPaid, &probe));
    EXPECT_TRUE(probe.isEnabled());
    job.page->OnCommand(OrdersCmd::MarkPaid);
    EXPECT_TRUE(job.doc.HasPreOrderPaid(job.Subject(job.ann), CObjectID()));

    job.page->Grid()->SelectAll(false);
    job.page->Grid()->SelectRow(2, true);
    const QString bobsOrder = job.page->Grid()->GetItemText(2, CPreOrdersPage::OrderColumn);
    BCOrderEvent empty{QString()};
    job.doc.FireEvent(empty);
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID())) << "an empty scan removes nothing";
    EXPECT_EQ(job.page->Grid()->GetItemText(2, CPreOrdersPage::OrderColumn), bobsOrder);

    // Removing is the command's.
    job.page->OnCommand(OrdersCmd::RemoveOrder);
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID()));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_TRUE(job.page->Grid()->GetItemText(2, CPreOrdersPage::PaidColumn).isEmpty());
}

TEST(PreOrdersPage, AnInvalidScannedCodeIsReportedOnceAndEntersNothing)
{
    PreOrdersJob job;
    SelectOrderItemEvent ann(job.ann);
    job.doc.FireEvent(ann);
    SelectOrderItemEvent bob(job.bob);
    job.doc.FireEvent(bob);
    job.page->Grid()->SelectRow(1, true);
    job.page->Grid()->SelectRow(2, true);
    *OrdersOptions::Get().checkPreOrders = true;
    const QString bad = QStringLiteral("/X1");
    ASSERT_FALSE(job.doc.IsValidPreOrderCode(bad));
    QStringList shown;
    {
        const ScopedMessageBoxResponder ok([&](const QString&, const QString& text, UINT) {
            shown << text;
            return IDOK;
        });
        BCOrderEvent code(bad);
        job.doc.FireEvent(code);
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Can't process order: /X1")});
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID()));

    // The inactive page leaves scans to the others.
    job.page->SetActive(false);
    BCOrderEvent good(QStringLiteral("/P1"));
    job.doc.FireEvent(good);
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
}

TEST(PreOrdersPage, RenamingDefaultAdoptsItsPreOrdersAndRemovingASetAsksFirst)
{
    PreOrdersJob job;
    job.doc.EnterPreOrder(job.Subject(job.ann), QStringLiteral("/P1"), CObjectID(), CObjectID());
    QTreeWidgetItem* formerDefault = job.page->DefaultItem();
    ASSERT_TRUE(job.page->OnEndLabelEdit(formerDefault, QStringLiteral("Monday")));
    const CObjectIDList sets = job.doc.GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Monday"));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), sets[0]));
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.ann), CObjectID()));
    EXPECT_NE(job.page->DefaultItem(), formerDefault);
    EXPECT_EQ(job.page->Tree()->topLevelItemCount(), 2);
    EXPECT_FALSE(job.page->OnEndLabelEdit(formerDefault, QString())) << "a cancelled edit is refused";

    int asked = 0;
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
    const int minimum = CPreOrdersPaneLayout::MinimumWidth();
    layout.DragTo(300);
    EXPECT_TRUE(layout.PaneVisible(1));
    EXPECT_TRUE(layout.PaneVisible(2));
    EXPECT_TRUE(layout.DragTo(minimum / 2)) << "the bar moves to the edge";
    EXPECT_FALSE(layout.PaneVisible(1));
    EXPECT_TRUE(layout.PaneVisible(2));
    EXPECT_TRUE(layout.DragTo(job.page->width() - minimum / 2));
    EXPECT_TRUE(layout.PaneVisible(1));
    EXPECT_FALSE(layout.PaneVisible(2));
    int x = 0;
    layout.ComputeSplit(job.page->rect(), x);
    EXPECT_EQ(x, job.page->width()) << "the grid pane is collapsed";
    layout.Save();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Orders Frame\\Pre-Orders"), QStringLiteral("Pane2Visible"), 1), 0u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Orders Frame\\Pre-Orders"), QStringLiteral("Pane1Visible"), 0), 1u);
}

namespace {

// Types a label into the tree's open editor and ends the edit with Enter (or Esc).
bool TypeLabel(QTreeWidget* tree, const QString& text, bool cancel = false)
{
    // A closed editor may linger until it is deleted; the open one is shown.
    QLineEdit* editor = nullptr;
    for (QLineEdit* child : tree->findChildren<QLineEdit*>())
        if (child->isVisible())
            editor = child;
    if (!editor)
        return false;
    editor->setText(text);
    QTest::keyClick(editor, cancel ? Qt::Key_Escape : Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

} // namespace

TEST(PreOrdersPage, SetCommandsEditTheLabelTheUserTypes)
{
    PreOrdersJob job;
    job.parent.show();
    job.page->show();
    job.page->OnCommand(OrdersCmd::NewOrderSet);
    CObjectIDList sets = job.doc.GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(job.doc.GetPreOrderSetName(sets[0]).isEmpty()) << "nothing typed yet";
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Tuesday")));
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Tuesday"));

    // Rename the selected set; a cleared label is refused and the name stays.
    job.page->OnCommand(OrdersCmd::RenameOrderSet);
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QString()));
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Tuesday"));
    EXPECT_EQ(job.page->Tree()->selectedItems().value(0)->text(0), QStringLiteral("Tuesday"));
    job.page->OnCommand(OrdersCmd::RenameOrderSet);
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Wednesday")));
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Wednesday"));
    QTest::keyClick(job.page->Tree(), Qt::Key_F2);
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Wed")));
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Wed"));
    job.page->OnCommand(OrdersCmd::RenameOrderSet);
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Wednesday")));

    // Renaming "[default]" only when the user ends the edit, under the typed name.
    job.page->Tree()->clearSelection();
    job.page->DefaultItem()->setSelected(true);
    job.page->OnCommand(OrdersCmd::RenameOrderSet);
    EXPECT_EQ(job.doc.GetPreOrderSets().size(), 1) << "opening the editor adopts nothing";
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Thursday"), true));
    EXPECT_EQ(job.doc.GetPreOrderSets().size(), 1) << "a cancelled edit adopts nothing";
    job.page->OnCommand(OrdersCmd::RenameOrderSet);
    ASSERT_TRUE(TypeLabel(job.page->Tree(), QStringLiteral("Thursday")));
    sets = job.doc.GetPreOrderSets();
    ASSERT_EQ(sets.size(), 2);
    QStringList names;
    for (const CObjectID& set : sets)
        names << job.doc.GetPreOrderSetName(set);
    names.sort();
    EXPECT_EQ(names, (QStringList{"Thursday", "Wednesday"}));
    EXPECT_EQ(job.page->DefaultItem()->text(0), QStringLiteral("[default]"));
}

TEST(PreOrdersPage, DelInTheTreeRemovesTheSetNotTheSelectedRows)
{
    PreOrdersJob job;
    const CObjectID spring = job.doc.AddPreOrderSet(QStringLiteral("Spring"));
    job.doc.EnterPreOrder(job.Subject(job.ann), QStringLiteral("/P1"), CObjectID(), spring);
    job.page->Tree()->clearSelection();
    job.page->Tree()->topLevelItem(1)->setSelected(true);
    ASSERT_EQ(job.page->CurrentSet(), spring);
    job.page->Grid()->SelectRow(1, true);
    job.parent.show();
    QApplication::setActiveWindow(&job.parent);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&job.parent));
    job.page->Tree()->setFocus();
    ASSERT_TRUE(job.page->Tree()->hasFocus());

    int asked = 0;
    int answer = IDNO;
    const ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        EXPECT_EQ(text, QStringLiteral("Do you want to delete this set?"));
        ++asked;
        return answer;
    });
    QAction probe;
    ASSERT_TRUE(job.page->OnUpdateCommand(OrdersCmd::Delete, &probe));
    EXPECT_TRUE(probe.isEnabled());
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::Delete));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(job.doc.HasPreOrder(job.Subject(job.ann), spring)) << "the grid's selection is not the target";
    answer = IDYES;
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::Delete));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(job.doc.GetPreOrderSets().isEmpty());
    EXPECT_EQ(job.page->Tree()->topLevelItemCount(), 1);

    // On the grid, Del removes the selected rows' pre-orders.
    job.doc.EnterPreOrder(job.Subject(job.bob), QStringLiteral("/P2"), CObjectID(), CObjectID());
    job.page->Tree()->clearSelection();
    job.page->DefaultItem()->setSelected(true);
    job.page->Grid()->SelectRow(1, true);
    job.page->Grid()->setFocus();
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::Delete));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(job.doc.HasPreOrder(job.Subject(job.bob), CObjectID()));
}
