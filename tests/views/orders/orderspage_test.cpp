// The orders list page over a real job file: rows per order, the incremental refresh, the sort
// chains, the key-prefix find and the filter event.
#include "views/orders/orderspage.h"

#include "document/documenttypes.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kJobFileOrderspage = 2;

// Builds an order whose items are numbered from 1, each pointing at subject S1. With key "A:1" and
// two items the result holds "A:1-1" (P1, one copy) and "A:1-2" (P2, two copies), so the copy
// count grows with the position.
COrderRecord OrderOrderspage(std::int32_t kind, const QString& key, const QDate& date, const QString& customer, int items)
{
    COrderRecord order(kind, 1, QDateTime(), date, key, customer, CTypedObjectID());
    for (int i = 0; i < items; ++i) {
        COrderItemRecord item;
        item.OrderItemKey = key + QStringLiteral("-%1").arg(i + 1);
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = QStringLiteral("S1");
        item.PackageCode = QStringLiteral("P%1").arg(i + 1);
        item.PackageName = QStringLiteral("Pack %1").arg(i + 1);
        item.Copies = i + 1;
        order.Items.append(item);
    }
    return order;
}

// Sets up a page over a fresh job file. Members are destroyed in reverse order of declaration,
// which would take parent before page, so the destructor drops the page by hand first, while its
// parent widget and the document still exist.
struct OrdersJob {
    CTheDocument doc{kJobFileOrderspage};
    std::unique_ptr<COrdersPage> page;
    QWidget parent;

    OrdersJob()
    {
        // The options are reached through static calls and belong to no single job, so they are
        // unbound before the page exists and again after the document closes.
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/orders.qwf");
        // Every test here uses the same path, so the file left by the test before must go before
        // NewDocument creates it again.
        QFile::remove(path);
        // The page is created before the document is opened. It has to pick up the opening and
        // each later import from the document itself, and most tests read the rows without asking
        // for a refresh.
        page = std::make_unique<COrdersPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 2));
        page->resize(600, 400);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
        // This is the subject that all the order items refer to by key. Its folder name turns up
        // in the item rows as " (Class)".
        doc.CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
    }
    ~OrdersJob()
    {
        page.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    // The first name is fixed, so key "C1" with last name "Berg" shows in the grid as "C1: Berg,
    // F".
    CObjectID Customer(const QString& key, const QString& last)
    {
        CCustomer customer;
        customer[CCustomer::FieldCustomerKey] = key;
        customer[CCustomer::FieldLastname] = last;
        customer[CCustomer::FieldFirstname] = QStringLiteral("F");
        return doc.AddCustomer(customer);
    }
    // Each data row as "key:item".
    QStringList Rows() const
    {
        QStringList rows;
        CGridCtrl* grid = page->Grid();
        // Row 0 is the column header and is left out. An item of -1 marks the order's own row and
        // 0 upwards its items, so "A:1:-1" is the row of order "A:1". Keys may contain colons, so
        // read the item number after the last one.
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const COrdersPage::RowTag tag = page->GetRowTag(row);
            rows << tag.orderKey + QLatin1Char(':') + QString::number(tag.item);
        }
        return rows;
    }
    QString Text(int row, int col) const { return page->Grid()->GetItemText(row, col); }
};

const QDate kDay1(2026, 3, 1);
const QDate kDay2(2026, 3, 2);

} // namespace

TEST(OrdersPage, HeaderAndItemRowsWithTheirTexts)
{
    OrdersJob job;
    job.Customer(QStringLiteral("C1"), QStringLiteral("Berg"));
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("A:1"), kDay1, QStringLiteral("C1"), 2));
    ASSERT_EQ(job.Rows(), (QStringList{"A:1:-1", "A:1:0", "A:1:1"}));
    // Only the end of the text is compared, which leaves whatever stands before the key unchecked.
    EXPECT_TRUE(job.Text(1, 1).endsWith(QStringLiteral(" #A:1"))) << job.Text(1, 1).toStdString();
    EXPECT_EQ(job.Text(1, 2), QStringLiteral("C1: Berg, F"));
    EXPECT_TRUE(job.page->Grid()->GetItemFont(1, 1).bold());
    // An online order carries image 1. The filter test expects image 0 on a paper order.
    EXPECT_EQ(job.page->Grid()->GetItemImage(1, 1), 1);
    // A single copy gets no suffix, while the second item with two copies ends in " x2".
    EXPECT_EQ(job.Text(2, 1), QStringLiteral("P1: Pack 1"));
    EXPECT_EQ(job.Text(3, 1), QStringLiteral("P2: Pack 2 x2"));
    const CObjectID subject = job.doc.FindSubjectByKey(QStringLiteral("S1"));
    ASSERT_FALSE(subject.IsEmpty());
    // The expected text is built from the document's own display name, so the test holds whatever
    // form that name takes.
    EXPECT_EQ(job.Text(2, 2), job.doc.GetSubjectDisplayName(subject) + QStringLiteral(" (Class)"));
    EXPECT_FALSE(job.page->Grid()->GetItemFont(2, 1).bold());
}

TEST(OrdersPage, RefreshReplacesOnlyTheChangedOrdersRows)
{
    OrdersJob job;
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("O1"), kDay1, QString(), 1));
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("O2"), kDay2, QString(), 1));
    ASSERT_EQ(job.Rows(), (QStringList{"O1:-1", "O1:0", "O2:-1", "O2:0"}));
    // The unchanged order's rows keep their row data; the changed one's are made anew.
    CGridCtrl* grid = job.page->Grid();
    // O1 takes rows 1 and 2, so O2's order row is row 3. The row data serves as an identity mark
    // to tell kept rows from rebuilt ones.
    const DWORD o2Tag = grid->GetItemData(3, 0);
    const DWORD o1Tag = grid->GetItemData(1, 0);
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("O1"), kDay1, QString(), 2));
    EXPECT_EQ(job.Rows(), (QStringList{"O1:-1", "O1:0", "O1:1", "O2:-1", "O2:0"}));
    // O1 grew by one item row, which pushes O2's order row from 3 to 4 with its row data
    // unchanged. O1's own row must carry a new value, so rebuilt rows may not reuse the old one.
    EXPECT_EQ(grid->GetItemData(4, 0), o2Tag);
    EXPECT_NE(grid->GetItemData(1, 0), o1Tag);
    // A refresh with nothing changed touches no row.
    const DWORD again = grid->GetItemData(1, 0);
    job.page->RefreshOrders();
    EXPECT_EQ(grid->GetItemData(1, 0), again);
    job.doc.DeleteOrder(CObjectID(QStringLiteral("O1")));
    EXPECT_EQ(job.Rows(), (QStringList{"O2:-1", "O2:0"}));
}

TEST(OrdersPage, SortChains)
{
    OrdersJob job;
    job.Customer(QStringLiteral("CA"), QStringLiteral("Adams"));
    job.Customer(QStringLiteral("CZ"), QStringLiteral("Zeller"));
    // K2 is imported before K1 on the same day, so a list left in import order would fail. The
    // customers run the other way from the keys: Adams has K2 and Zeller has K1.
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("K2"), kDay1, QStringLiteral("CA"), 1));
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("K1"), kDay1, QStringLiteral("CZ"), 1));
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourcePaper, QStringLiteral("K3"), kDay2, QString(), 2));
    OrdersOptions& options = OrdersOptions::Get();
    // Sort 0 goes by date and then key: K1 and K2 share a day, the key decides between them, and
    // K3 follows a day later. Descending reverses both steps but never the items within an order.
    // Under sort 2 the paper order K3 leads in either direction.
    const struct {
        const char* name;
        int sort;
        bool descending;
        QStringList rows;
    } cases[] = {
        {"date then key", 0, false, {"K1:-1", "K1:0", "K2:-1", "K2:0", "K3:-1", "K3:0", "K3:1"}},
        {"date descending, key descending, items stay in order", 0, true,
         {"K3:-1", "K3:0", "K3:1", "K2:-1", "K2:0", "K1:-1", "K1:0"}},
        {"key", 1, false, {"K1:-1", "K1:0", "K2:-1", "K2:0", "K3:-1", "K3:0", "K3:1"}},
        {"customer: paper first, then A to Z", 2, false, {"K3:-1", "K3:0", "K3:1", "K2:-1", "K2:0", "K1:-1", "K1:0"}},
        {"customer descending: paper still first, then Z to A", 2, true,
         {"K3:-1", "K3:0", "K3:1", "K1:-1", "K1:0", "K2:-1", "K2:0"}},
    };
    // All cases run on one job, so each sort starts from the order the case before left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *options.ordersSort = c.sort;
        *options.ordersSortDescending = c.descending;
        // Both options are written before the event is fired, so that the page sorts by the new
        // pair.
        OrdersSortEvent sort;
        job.doc.FireEvent(sort);
        EXPECT_EQ(job.Rows(), c.rows);
    }
}

TEST(OrdersPage, KeyPrefixFindAndFindNext)
{
    OrdersJob job;
    // Keys from outside may hold the row data's old separator.
    for (const char* key : {"12", "120", "12A", "12:7", "13", "2"})
        job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QString::fromLatin1(key), kDay1, QString(), 1));
    // The text in the event's id need not be a whole key: "12" finds every order whose key starts
    // with it.
    OrderSelectEvent select(CObjectID(QStringLiteral("12")), CObjectIDList(), 0);
    job.doc.FireEvent(select);
    ASSERT_EQ(job.page->FoundRows().size(), 4u);
    QStringList found;
    for (int row : job.page->FoundRows())
        found << job.page->GetRowTag(row).orderKey;
    // The dates are equal, so the keys decide by character code: '0' comes before ':' and ':'
    // before 'A', giving 120, 12:7, 12A. "13" and "2" do not match.
    EXPECT_EQ(found, (QStringList{"12", "120", "12:7", "12A"}));
    EXPECT_TRUE(job.page->FindOrder(QStringLiteral("12:")));
    ASSERT_EQ(job.page->FoundRows().size(), 1u);
    EXPECT_EQ(job.page->GetRowTag(job.page->FoundRows()[0]).orderKey, QStringLiteral("12:7"));
    EXPECT_EQ(job.page->GetRowTag(job.page->FoundRows()[0] + 1).item, 0) << "its item row follows";
    job.page->FindOrder(QStringLiteral("12"));
    // A find selects its first hit, so there is nothing to step back to until FindNext has moved
    // to the second.
    EXPECT_TRUE(job.page->Grid()->IsRowSelected(job.page->FoundRows()[0]));
    EXPECT_FALSE(job.page->CanFindPrevious());
    ASSERT_TRUE(job.page->CanFindNext());
    job.page->FindNext();
    EXPECT_TRUE(job.page->Grid()->IsRowSelected(job.page->FoundRows()[1]));
    EXPECT_TRUE(job.page->CanFindPrevious());
    // The empty string is a prefix of every key, so all six orders are found.
    EXPECT_EQ(job.page->FindOrder(QString()), true);
    EXPECT_EQ(job.page->FoundRows().size(), 6u);
    EXPECT_FALSE(job.page->FindOrder(QStringLiteral("9")));
    // Five order keys start with "1", yet a folder search with that id must not fall back on
    // matching keys.
    EXPECT_FALSE(job.page->FindFolder(CObjectID(QStringLiteral("1"))));
    const CObjectID subject = job.doc.FindSubjectByKey(QStringLiteral("S1"));
    // The items of all six orders refer to S1, so there is one hit per order.
    EXPECT_TRUE(job.page->FindSubject(subject));
    EXPECT_EQ(job.page->FoundRows().size(), 6u);
}

TEST(OrdersPage, TheFilterEventRefreshesToTheFilteredOrders)
{
    OrdersJob job;
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourceOnline, QStringLiteral("W1"), kDay1, QString(), 1));
    job.doc.ImportOnlineOrder(OrderOrderspage(OrderSourcePaper, QStringLiteral("P1"), kDay1, QString(), 1));
    ASSERT_EQ(job.Rows().size(), 4);
    *OrdersOptions::Get().ordersFilter = 3;
    OrdersFilterEvent filter;
    // As with sorting, the option is set first and the event then makes the page apply it. Filter
    // 3 leaves the online order and filter 1 the paper one.
    job.doc.FireEvent(filter);
    EXPECT_EQ(job.Rows(), (QStringList{"W1:-1", "W1:0"}));
    *OrdersOptions::Get().ordersFilter = 1;
    job.doc.FireEvent(filter);
    EXPECT_EQ(job.Rows(), (QStringList{"P1:-1", "P1:0"}));
    // A paper order without a real customer hides its items' objects.
    EXPECT_EQ(job.Text(2, 2), QStringLiteral(".."));
    EXPECT_EQ(job.page->Grid()->GetItemImage(1, 1), 0);
    // The page is still alive here and must empty its grid when the document closes. The fixture's
    // destructor calls CloseDocument once more, so a second call has to be harmless.
    job.doc.CloseDocument();
    EXPECT_TRUE(job.Rows().isEmpty());
}

