// The database back end's digital delivery queue against the private test server: places in the
// queue, an order queued once, and two workstations queueing at once.
#include "tests/sql/mysqltestenv.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <atomic>
#include <thread>

namespace {

class DatabaseDelivery : public sqltest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(ConnectShared());
        m_document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Delivery"), 0, {}, false));
        m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(m_back);
        m_job = QByteArray::number(m_back->GetOpenJobID());
    }
    void TearDown() override
    {
        m_back = nullptr;
        m_document = DocumentPtr();
        SchemaTest::TearDown();
    }
    std::shared_ptr<sql::Server> SecondConnection()
    {
        auto other = std::make_shared<sql::MySql>();
        EXPECT_TRUE(other->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        return other;
    }
    qint64 Count(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToInt64(); }
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    QByteArray Order(const QByteArray& key)
    {
        return Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + m_job + ",'" + key + "')");
    }
    // A pack page with a digital page for a new component of the order; its page id.
    CObjectID DigitalPage(const QByteArray& order, QByteArray* component = nullptr)
    {
        const QByteArray item = Insert("INSERT INTO OrderItems (OrderID) VALUES (" + order + ")");
        const QByteArray part = Insert("INSERT INTO OrderComponents (OrderItemID) VALUES (" + item + ")");
        const QByteArray page = Insert("INSERT INTO PackPages (JobID,OrderComponentID) VALUES (" + m_job + "," + part + ")");
        m_db->Query("INSERT INTO DigitalPages (PackPageID) VALUES (" + page + ")");
        if (component)
            *component = part;
        return CObjectID(QString::fromLatin1(page));
    }

    DocumentPtr m_document;
    CTheDocumentSQL* m_back = nullptr;
    QByteArray m_job;
};

TEST_F(DatabaseDelivery, OrdersTakeTheNextPlaceOnceEach)
{
    const QByteArray first = Order("O1");
    QByteArray component;
    const CObjectID page = DigitalPage(first, &component);
    const CObjectID secondPage = DigitalPage(first);
    m_db->Query("INSERT INTO DigitalDeliveryComponents (OrderComponentID) VALUES (" + component + ")");
    EXPECT_TRUE(m_back->QueueDigitalDelivery(page));
    EXPECT_EQ(Count("SELECT Sequence FROM DigitalDeliveryQueue WHERE OrderID=" + first), 1) << "an empty queue";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryComponents"), 0);
    EXPECT_TRUE(m_back->QueueDigitalDelivery(secondPage)) << "an order already queued";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 1);
    const QByteArray second = Order("O2");
    EXPECT_TRUE(m_back->QueueDigitalDelivery(DigitalPage(second)));
    EXPECT_EQ(Count("SELECT Sequence FROM DigitalDeliveryQueue WHERE OrderID=" + second), 2);

    const QByteArray plain = Insert("INSERT INTO PackPages (JobID) VALUES (" + m_job + ")");
    EXPECT_FALSE(m_back->QueueDigitalDelivery(CObjectID(QString::fromLatin1(plain)))) << "no digital page";
    EXPECT_FALSE(m_back->QueueDigitalDelivery(CObjectID()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 2);
}

TEST_F(DatabaseDelivery, TwoWorkstationsNeverShareAPlace)
{
    std::vector<CObjectID> pages[2];
    for (int i = 0; i < 40; ++i)
        pages[i % 2].push_back(DigitalPage(Order("R" + QByteArray::number(i))));
    const QString path = m_back->GetPathName();
    CTheDocumentSQL one(nullptr, SecondConnection());
    CTheDocumentSQL two(nullptr, SecondConnection());
    ASSERT_TRUE(one.OpenDocument(path, 0));
    ASSERT_TRUE(two.OpenDocument(path, 0));
    std::atomic<int> failures{0};
    auto queue = [&failures](CTheDocumentSQL* back, const std::vector<CObjectID>* list) {
        try {
            for (const CObjectID& page : *list)
                back->QueueDigitalDelivery(page);
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(queue, &one, &pages[0]);
    std::thread b(queue, &two, &pages[1]);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 40);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT Sequence) FROM DigitalDeliveryQueue"), 40);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM DigitalDeliveryQueue"), 40);
}

} // namespace
