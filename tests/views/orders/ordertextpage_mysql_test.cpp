// The order text page over a job file and over a database job of the private test server: an
// online order's item texts are listed, under the filter for every order and the one for online
// orders, and an edit is written back.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "views/controls/gridctrl.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/ordertextpage.h"
#include "tests/views/orders/ordertextrows.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>

namespace {

class OrderTextPageOfEitherJob : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OrdersOptions::Unbind();
        // The page is there before the job opens.
        m_document = MakeDocument(GetParam());
        m_page = std::make_unique<COrderTextPage>(m_document);
        ASSERT_TRUE(m_page->CreatePage(&m_parent, 4));
        m_page->resize(600, 300);
        NewJob(QStringLiteral("Texts"));
        m_subject = m_document->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
    }
    void TearDown() override
    {
        m_page.reset();
        CloseJob();
        OrdersOptions::Unbind();
        BothBackEndsTest::TearDown();
    }
    void ImportTextOrder(const QString& key)
    {
        COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 2, 1), key, QString(), CTypedObjectID());
        COrderItemRecord item;
        item.OrderItemKey = key + QStringLiteral("-1");
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = QStringLiteral("S1");
        item.PackageCode = QStringLiteral("PK");
        item.PackageName = QStringLiteral("Pack");
        item.Copies = 2;
        item.Texts = {{QStringLiteral("Name"), QStringLiteral("Ann B")}, {QStringLiteral("Year"), QStringLiteral("2026")}};
        order.Items.append(item);
        m_document->ImportOnlineOrder(order);
    }
    QStringList Rows() const
    {
        return OrderTextRows(*m_page);
    }

    QWidget m_parent;
    std::unique_ptr<COrderTextPage> m_page;
    CObjectID m_subject;
};

} // namespace

TEST_P(OrderTextPageOfEitherJob, AnOnlineOrdersTextsAreListedAndAnEditIsWrittenBack)
{
    if (IsSkipped())
        return;
    ImportTextOrder(QStringLiteral("W1"));
    const QStringList expected{"W1|-1|", "W1|0|Name", "W1|0|Year"};
    EXPECT_EQ(Rows(), expected) << "every order";
    CGridCtrl* grid = m_page->Grid();
    ASSERT_EQ(grid->GetRowCount(), 4);
    // The item's package is in no offer: the database names it as the order did, as a job file does.
    EXPECT_TRUE(grid->GetItemText(2, 1).endsWith(QStringLiteral(": Pack | Name x2")))
        << grid->GetItemText(2, 1).toStdString();
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("Ann B"));

    // A page made while the job is open, and the job opened again, list it too.
    QWidget lateParent;
    auto* late = new COrderTextPage(m_document);
    ASSERT_TRUE(late->CreatePage(&lateParent, 4));
    if (GetParam() == BackEndJobFile) {
        ASSERT_TRUE(m_document->SaveDocument());
    }
    ASSERT_TRUE(m_document->ReopenDocument(0));
    EXPECT_EQ(Rows(), expected) << "reopened";
    EXPECT_EQ(late->Grid()->GetRowCount(), 4) << "a page made before the reopening";

    // The filter for online orders keeps it.
    *OrdersOptions::Get().ordersFilter = 3;
    m_page->Refill();
    EXPECT_EQ(Rows(), expected) << "online orders";

    grid->SetItemText(3, 2, QStringLiteral("2027"));
    m_page->OnEndLabelEdit(3, 2);
    COrderRecord stored;
    m_document->GetOrder(CObjectID(QStringLiteral("W1")), stored);
    ASSERT_EQ(stored.Items.size(), 1);
    EXPECT_EQ(stored.Items[0].Texts.at(QStringLiteral("Year")), QStringLiteral("2027"));
}

INSTANTIATE_TEST_SUITE_P(, OrderTextPageOfEitherJob, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         testenv::BothBackEndsTest::Name);
