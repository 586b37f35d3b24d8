// The database back end's order import against the private test server: replacing by key, a
// failed import that keeps the old order, keys of other jobs, and the rows one order writes.
#include "tests/document/databasebackendtest.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/identifyobject.h"
#include "model/orderrecords.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Runs orders through ImportOnlineOrder and then checks the outcome with plain SQL on the tables,
// and in places through GetOrderRecord, which answers from the back end's caches. SetUp opens a
// job and stores the subject and the two products that the sample order names by key. Order()
// builds one order with one item and two components, and the tests change a copy of it before
// importing. Rows of a second job are written by direct SQL, so that the tests can show which keys
// are looked up within the open job and which over the whole database.
class DatabaseImportOrder : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        // The base class may skip the test or fail while setting up. The rest needs its connection
        // and back end, so nothing below runs in that case.
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Import"));
        m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'ANN')");
        // LAST_INSERT_ID() belongs to the connection and holds the id of its latest insert, so it
        // has to be read before the products are inserted.
        m_ann = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
        // The sample order names both products by key. The component for RT, of type 5, leads to a
        // row in Retouches.
        m_db->Query("INSERT INTO Products (ProductKey,Type) VALUES ('RT',5),('PR',1)");
    }
    // The owner is a key, not an id: the import has to look it up, and kind says among which
    // objects.
    static COrderItemRecord Item(const char* key, std::int32_t kind, const char* owner)
    {
        COrderItemRecord item;
        item.OrderItemKey = QString::fromLatin1(key);
        item.ObjectKind = kind;
        item.ObjectKey = QString::fromLatin1(owner);
        item.PackageKey = QStringLiteral("PK");
        item.Copies = 1;
        item.Cost = 9.5;
        return item;
    }
    static COrderRecord Order(const char* key, const char* lastname)
    {
        COrderRecord order;
        order.Source = 1;
        order.OrderKey = QString::fromLatin1(key);
        order.OrderCreated = QDateTime(QDate(2026, 4, 1), QTime(8, 0, 0));
        order.OrderDate = QDate(2026, 4, 1);
        order.Lastname = QString::fromLatin1(lastname);
        order.ProductsCost = 12.0;
        // The item key is derived from the order key, so order W1 gets item W1-1 and orders with
        // different keys do not clash on the unique item key.
        COrderItemRecord item = Item((QByteArray(key) + "-1").constData(), OrderItemSubject, "ANN");
        COrderComponentRecord retouch;
        retouch.ProductKey = QStringLiteral("RT");
        retouch.Copies = 1;
        COrderComponentRecord print;
        print.ProductKey = QStringLiteral("PR");
        print.Copies = 2;
        print.DigitalDPI = 300;
        // No image with this key is stored, so the import has to write the image row with a NULL
        // ImageID.
        print.Images.append(COrderComponentImage{0, QStringLiteral("NO-SUCH-IMAGE"), QString()});
        item.Components = {retouch, print};
        item.Texts[QStringLiteral("Name")] = QStringLiteral("Ann");
        order.Items.append(item);
        return order;
    }

    QByteArray m_ann;
};

// The second import has to replace the whole order: its own row, its items and their components.
TEST_F(DatabaseImportOrder, ImportingTwiceLeavesOneOrderWithTheSecondData)
{
    m_back->ImportOnlineOrder(Order("W1", "First"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE SubjectID=" + m_ann), 1) << "the retouch product's row";
    COrderRecord second = Order("W1", "Second");
    // A new item key makes a leftover visible: if the first item stayed, OrderItems would hold
    // both W1-1 and W1-2.
    second.Items[0].OrderItemKey = QStringLiteral("W1-2");
    m_back->ImportOnlineOrder(second);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(Text("SELECT Lastname FROM Orders WHERE OrderKey='W1'"), QStringLiteral("Second"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 1);
    EXPECT_EQ(Text("SELECT OrderItemKey FROM OrderItems"), QStringLiteral("W1-2"));
    // Two components come from the second import; had the first import's rows stayed, there would
    // be four.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID=" + m_ann), 1);
    EXPECT_EQ(m_back->GetOrderRecord(QStringLiteral("W1")).Lastname, QStringLiteral("Second"));
}

// The import has to be one unit: replacing the old order and writing the new one either both take
// effect or neither does.
TEST_F(DatabaseImportOrder, AFailedImportKeepsTheOldOrder)
{
    m_back->ImportOnlineOrder(Order("W1", "First"));
    // This read also brings the order into the caches, so the last check shows that they hold no
    // trace of the failed import.
    ASSERT_EQ(m_back->GetOrderRecord(QStringLiteral("W1")).Lastname, QStringLiteral("First"));
    COrderRecord broken = Order("W1", "Broken");
    broken.Items.append(broken.Items[0]); // the same item key twice breaks the unique item key
    EXPECT_ANY_THROW(m_back->ImportOnlineOrder(broken));
    EXPECT_EQ(Text("SELECT Lastname FROM Orders WHERE OrderKey='W1'"), QStringLiteral("First"));
    // The first order's single item and its two components must be back, not just the order row,
    // whose Lastname was checked above.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents"), 2);
    EXPECT_EQ(m_back->GetOrderRecord(QStringLiteral("W1")).Lastname, QStringLiteral("First"))
        << "the caches load the kept order again";
}

// Order keys are unique over the database while an import writes for the open job, so a key held
// by another job must raise an error instead of taking that order over.
TEST_F(DatabaseImportOrder, AnOrderKeyOfAnotherJobIsRefused)
{
    m_db->Query("INSERT INTO Jobs (Name,JobKey) VALUES ('Other','OTHERJOB')");
    const QByteArray other = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + other + ",'BOB')");
    m_db->Query("INSERT INTO Orders (JobID,OrderKey,Lastname) VALUES (" + other + ",'THEIRS','Theirs')");
    EXPECT_THROW(m_back->ImportOnlineOrder(Order("THEIRS", "Mine")), std::invalid_argument);
    EXPECT_EQ(Count("SELECT JobID FROM Orders WHERE OrderKey='THEIRS'"), other.toLongLong());
    EXPECT_EQ(Text("SELECT Lastname FROM Orders WHERE OrderKey='THEIRS'"), QStringLiteral("Theirs"));

    // A subject key of the other job is no owner here.
    COrderRecord order = Order("MINE", "Mine");
    // BOB exists, but under the other job. The import still succeeds and leaves the item without a
    // subject.
    order.Items[0].ObjectKey = QStringLiteral("BOB");
    m_back->ImportOnlineOrder(order);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE OrderItemKey='MINE-1' AND SubjectID IS NULL"), 1);
}

// Another workstation imports the key for its job while this one is on its way: the refusal must
// hold under the key's lock, or the upsert would move that order into this job.
TEST_F(DatabaseImportOrder, AKeyImportedMeanwhileForAnotherJobIsRefused)
{
    m_db->Query("INSERT INTO Jobs (Name,JobKey) VALUES ('Other','OTHERJOB')");
    const QByteArray other = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    // Each side of the race needs its own connection, as a transaction belongs to one connection
    // and two threads must not share one. The lambda returns a value, so it uses EXPECT_TRUE: a
    // failing ASSERT_TRUE would need a plain return.
    auto connect = [this] {
        auto connection = std::make_shared<sql::MySql>();
        EXPECT_TRUE(
            connection->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        return connection;
    };
    // A second back end on its own connection, opened on the same job, runs the import, which
    // leaves m_back and m_db to the main thread.
    CTheDocumentSQL here(nullptr, connect());
    ASSERT_TRUE(here.OpenDocument(m_back->GetPathName(), 0));
    const std::shared_ptr<sql::MySql> there = connect();
    there->Query("START TRANSACTION");
    // The row stays uncommitted for now: other connections cannot read it, yet it already holds
    // the unique key, so an insert of RACE elsewhere has to wait for this transaction to end.
    there->Query("INSERT INTO Orders (JobID,OrderKey,Lastname) VALUES (" + other + ",'RACE','Theirs')");

    // The import thread writes this flag and the main thread reads it after join(), so it needs no
    // atomic.
    bool refused = false;
    std::thread import([&] {
        try {
            here.ImportOnlineOrder(Order("RACE", "Mine"));
        } catch (const std::invalid_argument&) {
            refused = true;
        }
    });
    // Give the import time to pass its first look, which cannot see the uncommitted row.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The commit lets the waiting import go on, and from here it can see that the key belongs to
    // the other job.
    there->Query("COMMIT");
    import.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(Count("SELECT JobID FROM Orders WHERE OrderKey='RACE'"), other.toLongLong());
    EXPECT_EQ(Text("SELECT Lastname FROM Orders WHERE OrderKey='RACE'"), QStringLiteral("Theirs"));
    // The refusal has to come without any item rows left behind.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 0);
}

// The download stores a customer once over the database, by key: an order of a later job finds
// the customer an earlier job or no job holds, and the job's own first when there are several.
TEST_F(DatabaseImportOrder, TheCustomerIsFoundByKeyTheJobsOwnFirst)
{
    m_db->Query("INSERT INTO Jobs (Name,JobKey) VALUES ('Other','OTHERJOB')");
    const QByteArray other = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    // The job is pasted in as SQL text, so "NULL" makes a customer that belongs to no job. The
    // result is the new customer's id.
    auto customer = [this](const char* key, const QByteArray& job) {
        m_db->Query(QByteArray("INSERT INTO Customers (CustomerKey,JobID) VALUES ('") + key + "'," + job + ")");
        return Count("SELECT LAST_INSERT_ID()");
    };
    const qint64 earlier = customer("C-EARLIER", other);
    const qint64 loose = customer("C-LOOSE", "NULL");
    customer("C-BOTH", other);
    customer("C-BOTH", "NULL");
    // The job's own customer is inserted last and so has the highest id of the three. Taking the
    // first row found by id would give the wrong one.
    const qint64 own = customer("C-BOTH", m_job);
    // O1 finds a customer of another job, O2 one without a job, and O3 the job's own among three
    // with the same key. O4 names an unknown key, and its NULL CustomerID is read as 0, which no
    // generated id equals.
    const struct {
        const char* order;
        const char* customer;
        qint64 expected;
    } cases[] = {{"O1", "C-EARLIER", earlier}, {"O2", "C-LOOSE", loose}, {"O3", "C-BOTH", own}, {"O4", "C-NONE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        COrderRecord order = Order(c.order, "Buyer");
        order.Items.clear();
        order.CustomerKey = QString::fromLatin1(c.customer);
        m_back->ImportOnlineOrder(order);
        EXPECT_EQ(Count(QByteArray("SELECT IFNULL(CustomerID,0) FROM Orders WHERE OrderKey='") + c.order + "'"),
                  c.expected);
    }
}

// An item that names a pre-order marks it processed, but only if the pre-order's subject belongs
// to the open job.
TEST_F(DatabaseImportOrder, ItemsMarkTheirPreOrdersOfThisJobProcessed)
{
    // The comma operator runs the insert first and then yields the id, so the constant can be set
    // in one statement.
    const QByteArray mine = QByteArray::number(
        (m_db->Query("INSERT INTO PreOrders (SubjectID) VALUES (" + m_ann + ")"), Count("SELECT LAST_INSERT_ID()")));
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','Other')");
    const QByteArray otherJob = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + otherJob + ",'BOB')");
    const QByteArray bob = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    m_db->Query("INSERT INTO PreOrders (SubjectID) VALUES (" + bob + ")");
    const QByteArray theirs = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));

    COrderRecord order = Order("W1", "First");
    order.Items[0].PreOrderID = CObjectID(QString::fromLatin1(mine));
    // Two items of one pre-order mark it twice, which is once.
    COrderItemRecord again = Item("W1-2", OrderItemSubject, "ANN");
    again.PreOrderID = CObjectID(QString::fromLatin1(mine));
    COrderItemRecord foreign = Item("W1-3", OrderItemSubject, "ANN");
    foreign.PreOrderID = CObjectID(QString::fromLatin1(theirs));
    order.Items << again << foreign;
    m_back->ImportOnlineOrder(order);
    EXPECT_EQ(Count("SELECT Processed FROM PreOrders WHERE PreOrderID=" + mine), 1);
    EXPECT_EQ(Count("SELECT IFNULL(Processed,0) FROM PreOrders WHERE PreOrderID=" + theirs), 0)
        << "another job's pre-order is left alone";
    // The item with the other job's pre-order is still imported: W1-1, W1-2 and W1-3 make three.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 3);
}

// One order with many kinds of content, checked table by table, above all for what is written as
// NULL or not written at all.
TEST_F(DatabaseImportOrder, TheRowsOfOneOrder)
{
    COrderRecord order = Order("W1", "First");
    order.Notes = QStringLiteral("Rush, please");
    // Zero in these two amounts is stored as NULL. That is no general rule for amounts: the
    // untouched Discount is stored as 0.
    order.PmtAmount = 0.0;
    order.CcSurcharge = 0.0;
    order.Costs.append(COrderCharge{QStringLiteral("SHIP"), 4.5});
    order.Taxes.append(COrderTax{QStringLiteral("VAT"), 0.2, 10.0, 2.0});
    COrderItemRecord job = Item("W1-J", OrderItemJob, "");
    // An item for the job itself names the job by its key, which the import turns into JobID while
    // the other owner columns stay NULL.
    job.ObjectKey = Text("SELECT JobKey FROM Jobs WHERE JobID=" + m_job);
    job.ContactNotes = QStringLiteral("notes only");
    job.Identify = std::make_shared<IdentifyFamily>(QStringList{QStringLiteral("Smith"), QStringLiteral("3")});
    order.Items.append(job);
    // ANN is a real subject key, but the kind says that the item has no owner, so the key must be
    // ignored.
    COrderItemRecord none = Item("W1-N", OrderItemNone, "ANN");
    none.ContactPhone = QStringLiteral("555");
    order.Items.append(none);
    m_back->ImportOnlineOrder(order);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE CcSurcharge IS NULL AND PmtAmount IS NULL AND "
                    "ProductsCost=12 AND Discount=0 AND Source=1"),
              1);
    // An order that comes with notes also gets a row in OrderNoteReads.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderNoteReads r JOIN Orders o USING (OrderID) WHERE o.OrderKey='W1'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderCosts WHERE Code='SHIP' AND Amount=4.5"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderTaxes WHERE Type='VAT' AND TaxAmount=2"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE OrderItemKey='W1-J' AND JobID=" + m_job
                    + " AND SubjectID IS NULL AND FamilyID IS NULL AND FolderID IS NULL AND TicketID IS NULL"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE OrderItemKey='W1-N' AND JobID IS NULL AND SubjectID IS NULL"),
              1);
    // Two items carry contact data: W1-J has notes and W1-N a phone number. Only the phone number
    // leads to a row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItemIdentifyContacts"), 1) << "notes alone write no contact";
    EXPECT_EQ(Text("SELECT Phone FROM OrderItemIdentifyContacts"), QStringLiteral("555"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItemIdentifyFamilies WHERE Name='Smith' AND Members='3'"), 1);
    // Counts cannot be negative, so a sum of 0 means that both tables are empty: the family's
    // identification went to its own table alone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItemIdentifySubjects") + Count("SELECT COUNT(*) FROM OrderItemIdentifyFolders"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents WHERE DigitalDPI=300 AND Copies=2 AND Status=1"), 1);
    // The retouch component sets no DPI, which is stored as NULL rather than 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents WHERE DigitalDPI IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponentImages WHERE ImageID IS NULL"), 1) << "an unknown image key";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItemText WHERE Name='Name' AND Value='Ann'"), 1);
}

} // namespace
