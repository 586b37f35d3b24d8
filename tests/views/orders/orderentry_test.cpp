// Order entry on the orders page over a real job file: entered codes become a pre-order when the
// page is left, an empty entry stores nothing, Delete discards an entry; the order set dialogs
// and the order sets command that renames "[default]" by moving its pre-orders into a new set.
#include "views/orders/orderspage.h"

#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordercodedlg.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersmovesetdlg.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/orderssetdlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A job with one subject, Ann, and an active orders page over it. The page is given a pointer to
// doc, so doc is declared first and outlives it.
struct EntryJob {
    CTheDocument doc{2};
    QWidget parent;
    std::unique_ptr<COrdersPage> page;
    CObjectID ann;

    EntryJob()
    {
        OrdersOptions::Unbind();
        // All tests here use the same file name, so a file left by an earlier one is removed
        // before the job is created.
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/entry.qwf");
        QFile::remove(path);
        // The page is created before the job is opened and made active last, when Ann exists. The
        // checks are EXPECT, as googletest's ASSERT cannot be used in a constructor.
        page = std::make_unique<COrdersPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 2));
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        ann = doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        page->SetActive(true);
    }
    ~EntryJob()
    {
        // The page goes before the document is closed, while the document it points to is still
        // open.
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    // The pre-order calls take an id with its object type, whereas CreateSubject returns the plain
    // id.
    CTypedObjectID Ann() const { return CTypedObjectID(OT_SUBJECT, ann); }
};

} // namespace

TEST(OrderEntry, EnteredCodesBecomeAPreOrderWhenThePageIsLeft)
{
    EntryJob job;
    // The entry is started by an event fired through the document, not by a call to the page, so
    // the page's handling of the event is tested too.
    SelectOrderItemEvent select(job.ann);
    job.doc.FireEvent(select);
    ASSERT_TRUE(job.page->IsEntryInProgress());
    EXPECT_EQ(job.page->Grid()->GetItemText(job.page->EntryRow(), 1), QStringLiteral(" #"));
    EXPECT_TRUE(job.page->AddEntryItem(QStringLiteral("/P1%2")));
    EXPECT_TRUE(job.page->AddEntryItem(QStringLiteral("/P3")));
    // Three of the four rows belong to the entry, its own and one for each code; one row is left
    // when the entry ends.
    EXPECT_EQ(job.page->Grid()->GetRowCount(), 4);
    EXPECT_EQ(job.page->Grid()->GetItemText(2, 2), QStringLiteral(".."));
    // Stands in for the menu action: the page's update handler sets its enabled state, which is
    // then read back.
    QAction probe;
    EXPECT_TRUE(job.page->OnUpdateCommand(OrdersCmd::AddOrder, &probe));
    EXPECT_TRUE(probe.isEnabled());
    // Until the page is left, the codes exist only in the page; nothing is in the job yet.
    EXPECT_FALSE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
    job.page->SetActive(false);
    EXPECT_FALSE(job.page->IsEntryInProgress());
    EXPECT_EQ(job.page->Grid()->GetRowCount(), 1) << "the entry's rows go";
    ASSERT_TRUE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
    CPreOrderItemMap stored;
    job.doc.GetPreOrderItem(job.Ann(), CObjectID(), CObjectID(), stored);
    // One pre-order holding two items: both codes went into the same order, not into one each.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->second.size(), 2);
}

TEST(OrderEntry, AnEmptyEntryStoresNothingAndDeleteDiscardsAnEntry)
{
    EntryJob job;
    job.page->StartOrderEntry(job.Ann());
    // Committing without items ends the entry too, which is why the code added next is refused.
    job.page->CommitOrderEntry();
    EXPECT_FALSE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
    EXPECT_FALSE(job.page->AddEntryItem(QStringLiteral("/P1"))) << "no entry to add to";

    job.page->StartOrderEntry(job.Ann());
    // Refused for being empty, as an entry is in progress this time.
    EXPECT_FALSE(job.page->AddEntryItem(QString()));
    ASSERT_TRUE(job.page->AddEntryItem(QStringLiteral("/P1")));
    // Delete works on the selected rows, so the entry's row is selected first.
    job.page->Grid()->SelectRow(job.page->EntryRow(), true);
    // Answers the question the command asks, so it has to exist before the command runs.
    const ScopedMessageBoxResponder yes([](const QString&, const QString& text, UINT) {
        EXPECT_EQ(text, QStringLiteral("Are you sure you want to delete these order(s)?"));
        return IDYES;
    });
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::Delete));
    EXPECT_FALSE(job.page->IsEntryInProgress());
    // Leaving the page would store an entry still in progress; that nothing is stored shows the
    // entry was really discarded.
    job.page->SetActive(false);
    EXPECT_FALSE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
}

TEST(OrderEntry, AddOrderTypesTheCodeInTheJobsEntryMode)
{
    EntryJob job;
    QAction probe;
    job.page->OnUpdateCommand(OrdersCmd::AddOrder, &probe);
    EXPECT_FALSE(probe.isEnabled()) << "no entry in progress";
    job.page->StartOrderEntry(job.Ann());
    // Stays false if the timer's function never finds the dialog, so the check after the command
    // also proves that the dialog was opened.
    bool layoutMode = false;
    // Queued before the command, because OnCommand does not return until the modal dialog is
    // closed.
    QTimer::singleShot(0, [&layoutMode] {
        auto* dialog = qobject_cast<COrderCodeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // A job file without packages starts on the pack layout.
        layoutMode = !dialog->IsOfferMode() && dialog->State() == COrderCodeDlg::SetPackLayout;
        QTest::keyClicks(dialog->Input(), QStringLiteral("7"));
        QTest::keyClick(dialog->Input(), Qt::Key_Return);
    });
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::AddOrder));
    EXPECT_TRUE(layoutMode);
    // These two are ASSERT because the next line indexes into both lists.
    ASSERT_EQ(job.page->EntryItems().size(), 1);
    ASSERT_EQ(job.page->EntryItems()[0].ComponentList.size(), 1);
    EXPECT_EQ(job.page->EntryItems()[0].ComponentList[0].Text, QStringLiteral("7"));
}

TEST(OrderSetDialogs, MoveSetEnablingAndTheSetList)
{
    EntryJob job;
    const CObjectID spring = job.doc.AddPreOrderSet(QStringLiteral("Spring"));
    COrdersMoveSetDlg dialog(DocumentPtr(&job.doc), QStringLiteral("today"), QStringLiteral("[cur]"));
    EXPECT_TRUE(dialog.ChoiceButton(COrdersMoveSetDlg::CreateNew)->isChecked());
    EXPECT_FALSE(dialog.MoveBox()->isChecked());
    EXPECT_TRUE(dialog.NewSetEdit()->isEnabled());
    EXPECT_FALSE(dialog.RenameEdit()->isEnabled());
    EXPECT_FALSE(dialog.ChoiceButton(COrdersMoveSetDlg::IntoExisting)->isEnabled());
    // The default set comes first and the new Spring set second, so index 1 below is Spring.
    ASSERT_EQ(dialog.SetList()->count(), 2);
    EXPECT_EQ(dialog.SetList()->itemText(0), QStringLiteral("[default]"));
    // Moving has to be ticked first, as the choice of an existing set is disabled without it.
    dialog.MoveBox()->click();
    dialog.ChoiceButton(COrdersMoveSetDlg::IntoExisting)->click();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.SetList()->isEnabled());
    // The choice stays on the existing set while moving is switched off, a combination that cannot
    // be confirmed; ticking the box again makes OK available for the rest.
    dialog.MoveBox()->click();
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "into existing without moving";
    dialog.MoveBox()->click();
    dialog.SetList()->setCurrentIndex(1);
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.GetChosenSet(), spring);
    EXPECT_TRUE(dialog.GetMove());

    COrdersSetDlg set(DocumentPtr(&job.doc), QStringLiteral("today"));
    EXPECT_TRUE(set.ChoiceButton(COrdersSetDlg::NoSet)->isChecked());
    EXPECT_FALSE(set.NewSetEdit()->isEnabled());
    EXPECT_FALSE(set.SetList()->isEnabled());
    set.ChoiceButton(COrdersSetDlg::NewSet)->click();
    EXPECT_TRUE(set.NewSetEdit()->isEnabled());
    // The name was never edited, so the one given to the constructor, "today", comes back.
    set.accept();
    EXPECT_EQ(set.GetChoice(), COrdersSetDlg::NewSet);
    EXPECT_EQ(set.GetNewSetName(), QStringLiteral("today"));
}

TEST(OrderSetDialogs, RenamingTheDefaultSetMovesItsPreOrdersIntoANewSet)
{
    EntryJob job;
    // Puts one pre-order into the default set, which the document calls address with an empty set
    // id.
    job.page->StartOrderEntry(job.Ann());
    ASSERT_TRUE(job.page->AddEntryItem(QStringLiteral("/P1")));
    job.page->CommitOrderEntry();
    ASSERT_TRUE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<COrdersMoveSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ChoiceButton(COrdersMoveSetDlg::RenameTo)->click();
        // The name goes into the new set's edit, and the set created by the command carries it.
        dialog->NewSetEdit()->setText(QStringLiteral("Day one"));
        dialog->MoveBox()->click();
        dialog->OkButton()->click();
    });
    EXPECT_TRUE(job.page->OnCommand(OrdersCmd::OrderSets));
    // The default set is not in this list, so the one entry is the set just created.
    const CObjectIDList sets = job.doc.GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(job.doc.GetPreOrderSetName(sets[0]), QStringLiteral("Day one"));
    // Checked under both ids: the pre-order was moved, not copied.
    EXPECT_FALSE(job.doc.HasPreOrder(job.Ann(), CObjectID()));
    EXPECT_TRUE(job.doc.HasPreOrder(job.Ann(), sets[0]));
}
