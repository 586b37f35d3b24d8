// The orders filter bar over a real job file with the orders page beside it: each choice sets its
// option, raises its event and the page follows; the order-set list and its pending refill.
#include "views/orders/ordersfilterdlg.h"

#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/orders/ordersevents.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/orderspage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the orders filter bar and the orders page over one open job and checks that a click arrives
// in three places: the shared option, an event sent through the document, and the rows of the
// page. FilterJob builds both views before it creates the job, and Counter listens on the same
// document to count the filter and sort events. The options are reached through the global
// OrdersOptions::Get(), so the fixture unbinds them at both ends and one test's choices stay out
// of the next.
struct Counter : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // A cast to another event type gives null, so the comparison adds 1 for a matching event
        // and 0 otherwise.
        filters += dynamic_cast<OrdersFilterEvent*>(event) != nullptr;
        sorts += dynamic_cast<OrdersSortEvent*>(event) != nullptr;
    }
    int filters = 0;
    int sorts = 0;
};

// Builds an order with a single item whose key derives from the order's, so "W1" holds "W1-1".
// Leaving out the set puts the order in the default pre-order set.
COrderRecord Order(std::int32_t kind, const QString& key, const CObjectID& set = CObjectID())
{
    COrderRecord order(kind, 1, QDateTime(), QDate(2026, 1, 1), key, QString(), CTypedObjectID());
    order.PreOrderSetID = set;
    COrderItemRecord item;
    item.OrderItemKey = key + QStringLiteral("-1");
    item.PackageCode = QStringLiteral("P");
    item.Copies = 1;
    order.Items.append(item);
    return order;
}

struct FilterJob {
    CTheDocument doc{2};
    QWidget parent;
    std::unique_ptr<COrdersFilterDlg> bar;
    std::unique_ptr<COrdersPage> page;
    Counter counter;

    FilterJob()
    {
        OrdersOptions::Unbind();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/filter.qwf");
        QFile::remove(path);
        bar = std::make_unique<COrdersFilterDlg>(DocumentPtr(&doc), &parent);
        EXPECT_TRUE(bar->Create());
        bar->SetActive(true);
        page = std::make_unique<COrdersPage>(DocumentPtr(&doc));
        EXPECT_TRUE(page->CreatePage(&parent, 2));
        // The counter listens before the job is created, so events raised by opening it count too.
        // A test that compares filters therefore takes the count just before its click.
        doc.Advise(&counter);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    }
    ~FilterJob()
    {
        // Both views use the document, so they go first and neither is left to react to the
        // closing job.
        page.reset();
        bar.reset();
        doc.CloseDocument();
        OrdersOptions::Unbind();
    }
    // The keys of the listed orders in the page's own order. Reading starts at row 1, and a row
    // with an item index of 0 or more belongs to an item, so an order with one item still gives
    // its key once.
    QStringList Headers() const
    {
        QStringList keys;
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
            if (page->GetRowTag(row).item < 0)
                keys << page->GetRowTag(row).orderKey;
        return keys;
    }
};

} // namespace

// At the width a 1024 by 768 window leaves the Orders view, every choice of the bar shows whole.
TEST(OrdersFilterBar, ANarrowBarWrapsItsChoicesInsteadOfClippingThem)
{
    FilterJob job;
    COrdersFilterDlg& bar = *job.bar;
    for (const int width : {830, 1600}) {
        SCOPED_TRACE(width);
        const int height = bar.heightForWidth(width);
        ASSERT_GT(height, 0);
        bar.setGeometry(0, 0, width, height);
        job.parent.show();
        bar.show();
        QCoreApplication::processEvents();
        for (QAbstractButton* choice : bar.findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(choice->text().toStdString());
            // A choice may sit inside a nested widget, so its corner is mapped to the bar before
            // the two rectangles are compared.
            const QRect shown(choice->mapTo(&bar, QPoint(0, 0)), choice->size());
            EXPECT_TRUE(bar.rect().contains(shown)) << "at " << shown.x() << "," << shown.y();
            // A button squeezed to fit would pass the rectangle check, so its width is held
            // against its size hint as well.
            EXPECT_GE(choice->width(), choice->sizeHint().width()) << "its text is cut";
        }
    }
}

TEST(OrdersFilterBar, FilterChoicesRaiseTheirEventAndFilterTheList)
{
    FilterJob job;
    const CObjectID spring = job.doc.AddPreOrderSet(QStringLiteral("Spring"));
    job.doc.ImportOnlineOrder(Order(OrderSourceOnline, QStringLiteral("W1")));
    job.doc.ImportOnlineOrder(Order(OrderSourcePaper, QStringLiteral("P1")));
    job.doc.ImportOnlineOrder(Order(OrderSourcePaper, QStringLiteral("P2"), spring));
    job.doc.ImportOnlineOrder(Order(OrderSourceFrontEnd, QStringLiteral("F1")));
    ASSERT_EQ(job.Headers().size(), 4);
    EXPECT_TRUE(job.bar->FilterButton(0)->isChecked());

    // The button index is also the value stored in ordersFilter. Index 2, the orders of one set,
    // needs a chosen set and is tested after the loop.
    const struct {
        const char* name;
        int button;
        QStringList shown;
    } cases[] = {
        {"online", 3, {"W1"}},
        {"paper", 1, {"P1", "P2"}},
        {"front end", 4, {"F1"}},
        {"all", 0, {"F1", "P1", "P2", "W1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = job.counter.filters;
        job.bar->FilterButton(c.button)->click();
        EXPECT_EQ(*OrdersOptions::Get().ordersFilter, c.button);
        EXPECT_EQ(job.counter.filters, before + 1);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(job.bar->FilterButton(i)->isChecked(), i == c.button) << i;
        // Both sides are compared in sorted order, because the page's sort is no part of this
        // test.
        QStringList shown = job.Headers();
        shown.sort();
        EXPECT_EQ(shown, c.shown);
    }

    // Choosing a set in the list while "Online orders" is on switches to the set's paper orders.
    job.bar->FilterButton(3)->click();
    // The list holds the default set at index 0 and Spring at index 1.
    ASSERT_EQ(job.bar->SetIds().size(), 2);
    job.bar->SetList()->SetIntValue(1);
    // Setting the value from code stands in for the user's pick, so the signal is emitted by hand.
    emit job.bar->SetList()->ItemChosen();
    EXPECT_EQ(*OrdersOptions::Get().ordersFilter, 2);
    EXPECT_TRUE(job.bar->FilterButton(2)->isChecked());
    EXPECT_EQ(*OrdersOptions::Get().ordersFilterSet, spring.Text());
    EXPECT_EQ(job.Headers(), QStringList{"P2"});
    // "[default]" is the paper orders of the default set.
    job.bar->SetList()->SetIntValue(0);
    emit job.bar->SetList()->ItemChosen();
    // The default set is stored as an empty text, not as an ID.
    EXPECT_TRUE(OrdersOptions::Get().ordersFilterSet->isEmpty());
    EXPECT_EQ(job.Headers(), QStringList{"P1"});
}

TEST(OrdersFilterBar, SortAndShowCompletedRaiseTheirEvents)
{
    FilterJob job;
    job.bar->SortButton(1)->click();
    EXPECT_EQ(*OrdersOptions::Get().ordersSort, 1);
    EXPECT_EQ(job.counter.sorts, 1);
    job.bar->Descending()->click();
    EXPECT_TRUE(*OrdersOptions::Get().ordersSortDescending);
    EXPECT_EQ(job.counter.sorts, 2);
    // Show completed counts as a filter, not a sort, so this click must raise the other counter.
    const int filters = job.counter.filters;
    job.bar->ShowCompleted()->click();
    EXPECT_TRUE(*OrdersOptions::Get().ordersShowCompleted);
    EXPECT_EQ(job.counter.filters, filters + 1);
}

TEST(OrdersFilterBar, AnInactiveBarRefillsTheSetListWhenActivated)
{
    FilterJob job;
    const CObjectID a = job.doc.AddPreOrderSet(QStringLiteral("A"));
    job.bar->SetList()->SetIntValue(1);
    *OrdersOptions::Get().ordersFilterSet = a.Text();
    job.bar->SetActive(false);
    job.doc.SetPreOrderSetName(a, QStringLiteral("Renamed"));
    EXPECT_TRUE(job.bar->IsRefreshPending());
    // The inactive bar only notes that a refill is due and keeps the old name until it is
    // activated.
    EXPECT_EQ(job.bar->SetList()->SelectedText(), QStringLiteral("A"));
    job.bar->SetActive(true);
    EXPECT_FALSE(job.bar->IsRefreshPending());
    EXPECT_EQ(job.bar->SetList()->SelectedText(), QStringLiteral("Renamed"));
}
