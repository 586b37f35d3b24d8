// The order text page and the tabbed orders view over a real job file: text rows, an in-place
// edit written back, the placeholder of a selected subject, finds; the view's tabs, activation
// chain, filter-bar enabling and the stored tab.
#include "views/orders/ordertextpage.h"

#include "tests/views/orders/ordertextrows.h"

#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/orders/orderscommandids.h"
#include "views/orders/ordersfilterdlg.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderselectevents.h"
#include "views/orders/orderspage.h"
#include "views/orders/ordersview.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the order text page, and the tabbed orders view around it, against a job file made anew
// for each test. TextOrder builds an online order of one item whose object key S1 is that of the
// subject TextJob creates, so the order and the job agree on the object. Imports go in through the
// document, and the grid is read right after without a refresh call, so the page has to follow the
// document by itself. Edits go the other way: the cell is set first, OnEndLabelEdit then hands it
// on, and GetOrder shows what the job holds.
COrderRecord TextOrder(const QString& key, int copies, std::map<QString, QString, CaseLessText> texts)
{
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 2, 1), key, QString(), CTypedObjectID());
    COrderItemRecord item;
    item.OrderItemKey = key + QStringLiteral("-1");
    item.ObjectKind = OrderItemSubject;
    item.ObjectKey = QStringLiteral("S1");
    item.PackageCode = QStringLiteral("PK");
    item.PackageName = QStringLiteral("Pack");
    item.Copies = copies;
    item.Texts = std::move(texts);
    order.Items.append(item);
    return order;
}

struct TextJob {
    CTheDocument doc{2};
    QWidget parent;
    std::unique_ptr<COrderTextPage> page;
    CObjectID subject;

    TextJob()
    {
        // The options are reached through static calls and so outlive a single test; they are
        // unbound both before the page is built and after the job is closed.
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/texts.qwf");
        // The file name is fixed, so an earlier test or run may have left a job there. Removing a
        // file that is not there merely returns false.
        QFile::remove(path);
        page = std::make_unique<COrderTextPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 4));
        page->resize(600, 300);
        // The page already exists when the job is created, so it has to pick up the opening from
        // the document.
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        subject = doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
    }
    ~TextJob()
    {
        // The page goes first: it works on doc, and must not be there any more when the job closes
        // under it.
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    // Row 0 of the grid is its heading and is left out, so entry n of this list is grid row n + 1.
    QStringList Rows() const
    {
        return OrderTextRows(*page);
    }
};

} // namespace

TEST(OrderTextPage, OneRowPerTextWithCopiesAndNoRowsForOrdersWithoutTexts)
{
    TextJob job;
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("T:1"), 3, {{"Name", "Ann B"}, {"Year", "2026"}}));
    // An order without texts gets no rows at all, not even its heading row, so T2 is missing from
    // the list below.
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("T2"), 1, {}));
    // The colon in T:1 shows that an order key comes back whole. Item -1 with an empty name is the
    // order's own row, and each text follows with its item's index.
    ASSERT_EQ(job.Rows(), (QStringList{"T:1|-1|", "T:1|0|Name", "T:1|0|Year"}));
    CGridCtrl* grid = job.page->Grid();
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("PK: Pack | Name x3"));
    EXPECT_EQ(grid->GetItemText(3, 1), QStringLiteral("PK: Pack | Year x3"));
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("Ann B"));
    EXPECT_TRUE(grid->GetItemFont(1, 1).bold());
    // Of these cells only the value of a text row takes an edit; the order's row and the label
    // column refuse it.
    EXPECT_FALSE(grid->IsCellEditable(1, 2));
    EXPECT_FALSE(grid->IsCellEditable(2, 1));
    EXPECT_TRUE(grid->IsCellEditable(2, 2));
}

TEST(OrderTextPage, AnEditIsWrittenBackAndARefillReplacesOnlyThatOrder)
{
    TextJob job;
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("A1"), 1, {{"Name", "Old"}}));
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("B1"), 1, {{"Name", "Other"}}));
    CGridCtrl* grid = job.page->Grid();
    ASSERT_EQ(job.Rows(), (QStringList{"A1|-1|", "A1|0|Name", "B1|-1|", "B1|0|Name"}));
    // Rows 1 and 2 are A1's, so row 3 is B1's order row. Its item data is noted here to tell a row
    // that was kept from one that was built again.
    const DWORD unchanged = grid->GetItemData(3, 0);
    grid->SetItemText(2, 2, QStringLiteral("New"));
    // SetItemText changes the grid alone; this call, made by hand in place of the grid's own
    // notice, is what writes the text to the order.
    job.page->OnEndLabelEdit(2, 2);
    COrderRecord stored;
    job.doc.GetOrder(CObjectID(QStringLiteral("A1")), stored);
    EXPECT_EQ(stored.Items[0].Texts.at(QStringLiteral("Name")), QStringLiteral("New"));
    job.page->Refill();
    EXPECT_EQ(job.Rows(), (QStringList{"A1|-1|", "A1|0|Name", "B1|-1|", "B1|0|Name"}));
    EXPECT_EQ(grid->GetItemData(3, 0), unchanged) << "B1 kept its rows";
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("New"));
}

TEST(OrderTextPage, PlaceholderOfASelectedSubjectGoesWhenThePageIsLeft)
{
    TextJob job;
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("A1"), 1, {{"Name", "Ann"}}));
    SelectOrderItemEvent select(job.subject);
    job.doc.FireEvent(select);
    EXPECT_EQ(job.page->PlaceholderRow(), -1) << "an inactive page shows no placeholder";
    job.page->SetActive(true);
    job.doc.FireEvent(select);
    // Heading, order row and text row take 0 to 2, so the placeholder is appended as row 3.
    ASSERT_EQ(job.page->PlaceholderRow(), 3);
    EXPECT_EQ(job.page->Grid()->GetItemText(3, 1), QStringLiteral(" #"));
    EXPECT_EQ(job.page->Grid()->GetItemText(3, 2), job.doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, job.subject)));
    job.page->SetActive(false);
    EXPECT_EQ(job.page->PlaceholderRow(), -1);
    // The placeholder row is taken out of the grid again, which leaves the three rows there were
    // before.
    EXPECT_EQ(job.page->Grid()->GetRowCount(), 3);
}

TEST(OrderTextPage, OrderFindIsACaseSensitivePrefix)
{
    TextJob job;
    for (const char* key : {"12", "120", "12A", "112", "12a"})
        job.doc.ImportOnlineOrder(TextOrder(QString::fromLatin1(key), 1, {{"Name", "x"}}));
    // 112 holds the digits too but does not begin with them, so it is no hit.
    ASSERT_TRUE(job.page->FindOrder(QStringLiteral("12")));
    QStringList found;
    for (int row : job.page->FoundRows())
        found << job.page->GetRowKey(row).orderKey;
    // Keys that differ only in letter case share one index entry; the first stays.
    EXPECT_EQ(found, (QStringList{"12", "120", "12A"}));
    EXPECT_TRUE(job.page->CanFindNext());
    EXPECT_FALSE(job.page->FindSubject(CObjectID(QStringLiteral("999"))));
    // A find without a hit also clears the selection the find before it had made.
    EXPECT_TRUE(job.page->Grid()->GetSelectedRows().empty());
}

TEST(OrdersView, TabsActivationFilterEnablingAndTheStoredTab)
{
    TextJob job;
    // The view takes its first tab from the profile, so the value has to be written before the
    // view is made.
    WriteProfileInt(QStringLiteral("Orders Frame"), QStringLiteral("View"), 3);
    auto view = std::make_unique<COrdersView>(DocumentPtr(&job.doc));
    ASSERT_TRUE(view->Create());
    view->resize(800, 500);
    EXPECT_EQ(view->ShownTab(), 3);
    EXPECT_TRUE(view->FilterBar()->isEnabled());
    // The bar as a whole is usable on the text tab, but this one box is not.
    EXPECT_FALSE(view->FilterBar()->ShowCompleted()->isEnabled());
    view->SetActive(true);
    EXPECT_TRUE(view->Page(3)->IsActive());
    EXPECT_TRUE(view->FilterBar()->IsActive());
    // Leaving the text tab deactivates it before the orders page is activated.
    view->SelectTab(1);
    EXPECT_FALSE(view->Page(3)->IsActive());
    EXPECT_TRUE(view->Page(1)->IsActive());
    EXPECT_TRUE(view->Page(1)->isVisibleTo(view.get()));
    EXPECT_FALSE(view->Page(3)->isVisibleTo(view.get()));
    view->SetActive(false);
    EXPECT_FALSE(view->Page(1)->IsActive());
    view.reset();
    // The tab is stored by the time the view is gone. The default of 0 differs from the expected
    // 1, so a missing entry fails.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Orders Frame"), QStringLiteral("View"), 0), 1u);

    // A stored tab outside the view's tabs is clamped to the first tab there is.
    WriteProfileInt(QStringLiteral("Orders Frame"), QStringLiteral("View"), 9);
    COrdersView clamped{DocumentPtr(&job.doc)};
    ASSERT_TRUE(clamped.Create());
    EXPECT_EQ(clamped.ShownTab(), 0);
    EXPECT_FALSE(clamped.FilterBar()->isEnabled()) << "no filter on the paper orders tab";
    job.doc.ImportOnlineOrder(TextOrder(QStringLiteral("55"), 1, {}));
    // The job was open before this view existed, so the opening is announced again by hand.
    FileOpenEvent opened;
    job.doc.FireEvent(opened);
    // An order find from the paper orders tab goes on in the orders list.
    EXPECT_TRUE(clamped.FindOrder(QStringLiteral("5")));
    EXPECT_EQ(clamped.ShownTab(), 1);
    EXPECT_TRUE(clamped.FilterBar()->isEnabled());

    // Ctrl+Shift+PgDown and PgUp step through the tabs there are, round the ends.
    QAction probe;
    ASSERT_TRUE(clamped.OnUpdateCommand(OrdersCmd::NextTab, &probe));
    EXPECT_TRUE(probe.isEnabled());
    EXPECT_TRUE(clamped.OnCommand(OrdersCmd::NextTab));
    // Tab 2 need not exist; without it the step from tab 1 goes straight to 3.
    EXPECT_EQ(clamped.ShownTab(), clamped.Page(2) ? 2 : 3);
    clamped.SelectTab(3);
    EXPECT_TRUE(clamped.OnCommand(OrdersCmd::NextTab));
    EXPECT_EQ(clamped.ShownTab(), 0);
    EXPECT_TRUE(clamped.OnCommand(OrdersCmd::PreviousTab));
    EXPECT_EQ(clamped.ShownTab(), 3);
}
