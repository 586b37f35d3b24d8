// The database back end's digital delivery against the private test server: the address a page is
// sent to and the customers it settles, places in the queue, an order queued once, and two
// workstations queueing at once.
#include "tests/document/databasebackendtest.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/queueevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/detailsvalues.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <atomic>
#include <thread>

namespace {

// Helpers write their rows with plain SQL through m_db, so a test sets up its starting state
// without the back-end methods it checks. Ids travel as QByteArray because they are spliced into
// the next statement as text.
class DatabaseDelivery : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp returns from that function alone, so the
        // state has to be tested here before a job is opened on a server that may not be there.
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Delivery"));
    }
    QByteArray Insert(const QByteArray& sql)
    {
        // LAST_INSERT_ID() holds for one connection and its latest generated id, so the two
        // statements must stay next to each other on the same connection.
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    QByteArray Order(const QByteArray& key)
    {
        // The key is put between quotes as it stands, so callers pass plain text such as O1 or
        // R17.
        return Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + m_job + ",'" + key + "')");
    }
    // A pack page with a digital page for a new component of the order; its page id.
    CObjectID DigitalPage(const QByteArray& order, QByteArray* component = nullptr)
    {
        // Each row needs the id of the one before: order, item, component, pack page, digital
        // page. The back end gets the pack page's id, not the id of the DigitalPages row.
        const QByteArray item = Insert("INSERT INTO OrderItems (OrderID) VALUES (" + order + ")");
        const QByteArray part = Insert("INSERT INTO OrderComponents (OrderItemID) VALUES (" + item + ")");
        const QByteArray page = Insert("INSERT INTO PackPages (JobID,OrderComponentID) VALUES (" + m_job + "," + part + ")");
        m_db->Query("INSERT INTO DigitalPages (PackPageID) VALUES (" + page + ")");
        if (component)
            *component = part;
        return CObjectID(QString::fromLatin1(page));
    }

    // A job-level detail field of the field set (3 subjects, 5 families).
    CObjectID Field(int fieldSet, const char* name)
    {
        // The pre-increment gives the fields of one test the sequences 1, 2, 3 and so on across
        // both field sets. A field must exist before a value can be set for it, because values are
        // keyed by the id returned here.
        return CObjectID(QString::fromLatin1(Insert("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + m_job
                                                    + "," + QByteArray::number(fieldSet) + "," + QByteArray::number(++m_fields)
                                                    + ",'" + name + "',0)")));
    }
    QByteArray Customer(const QByteArray& username, const QByteArray& email, const QByteArray& job)
    {
        return Insert("INSERT INTO Customers (CustomerKey,JobID,Username,Email) VALUES (RandomUserKey()," + job + ",'"
                      + username + "'," + email + ")");
    }
    // An order of the customer (NULL for none) with one item from the pre-order (NULL for none), and
    // its digital page holding the address.
    CObjectID OrderPage(const QByteArray& customer, const QByteArray& preOrder, const QByteArray& address, QByteArray* order)
    {
        *order = Insert("INSERT INTO Orders (JobID,OrderKey,CustomerID) VALUES (" + m_job + ",RandomUserKey()," + customer + ")");
        // The customer hangs on the order and the pre-order on the item, so a page reaches its
        // customer and its subject or family by two separate routes that a test can make agree or
        // differ. The address is SQL text too, and order must not be null.
        const QByteArray item = Insert("INSERT INTO OrderItems (OrderID,PreOrderID) VALUES (" + *order + "," + preOrder + ")");
        const QByteArray part = Insert("INSERT INTO OrderComponents (OrderItemID) VALUES (" + item + ")");
        const QByteArray page = Insert("INSERT INTO PackPages (JobID,OrderComponentID) VALUES (" + m_job + "," + part + ")");
        m_db->Query("INSERT INTO DigitalPages (PackPageID,DPI,Email) VALUES (" + page + ",300," + address + ")");
        return CObjectID(QString::fromLatin1(page));
    }
    // NULL comes back as a marker text so that a page that had no address can be told from one
    // whose address was cleared to an empty string.
    QString PageEmail(const CObjectID& page)
    {
        return Text("SELECT IFNULL(Email,'<null>') FROM DigitalPages WHERE PackPageID=" + page.Text().toLatin1());
    }
    // Every row this part may write, as one text: customers, pre-orders, orders and digital pages.
    QString Rows()
    {
        // CONCAT_WS leaves out NULL arguments, so without the IFNULL marks a value moving from one
        // column to its neighbour could give the same text: a last name alone and a first name
        // alone would both read "5,x". The ORDER BY clauses keep two snapshots of the same rows
        // equal.
        return Text("SELECT CONCAT_WS('|',(SELECT GROUP_CONCAT(CONCAT_WS(',',CustomerID,JobID,Username,IFNULL(Email,'-'),"
                    "IFNULL(Lastname,'-'),IFNULL(Firstname,'-')) ORDER BY CustomerID) FROM Customers),(SELECT "
                    "GROUP_CONCAT(CONCAT_WS(',',PreOrderID,IFNULL(CustomerID,'-')) ORDER BY PreOrderID) FROM PreOrders),"
                    "(SELECT GROUP_CONCAT(CONCAT_WS(',',OrderID,IFNULL(CustomerID,'-'),IFNULL(Email,'-'),IFNULL(Lastname,'-'),"
                    "IFNULL(Firstname,'-')) ORDER BY OrderID) FROM Orders),(SELECT GROUP_CONCAT(CONCAT_WS(',',"
                    "DigitalPageID,IFNULL(Email,'-')) ORDER BY DigitalPageID) FROM DigitalPages))");
    }

    // GoogleTest builds a new fixture object for each test, so the count starts again at 0.
    int m_fields = 0;
};

// Records the page id of each queue change in order of arrival, repeats included, and passes over
// other events. A test clears the list before the call it wants to observe.
struct QueueChanges : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // The cast gives null for an event of another type, which drops it here.
        if (auto* change = dynamic_cast<QueueChangeEvent*>(event))
            pages << change->GetPageID().Text();
    }
    QStringList pages;
};

// Lets a test write field and text pairs in braces; each text is wrapped in a Variant, the form
// the details calls take.
CDetailsValues ValuesDatabasedelivery(std::initializer_list<std::pair<CObjectID, QString>> values)
{
    CDetailsValues result;
    for (const auto& value : values)
        result.SetValue(value.first, Variant(value.second));
    return result;
}

// Walks the choice of address for customers whose usernames, web1 to web7, lack the Subject# or
// Family# form of an object's own customer. Such a customer's address goes to the page, but the
// order keeps its customer and gets no copy of the address.
TEST_F(DatabaseDelivery, ARealCustomersAddressIsTheirsElseTheSubjectsElseTheFamilys)
{
    const CObjectID subjectEmail = Field(3, "Email");
    const CObjectID familyEmail = Field(5, "Email");
    const CObjectID subject = m_back->CreateSubject(CObjectID(), QString(), ValuesDatabasedelivery({{subjectEmail, "kid@school.org"}}),
                                                    QStringLiteral("K1"));
    const CObjectID family = m_back->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"),
                                                  ValuesDatabasedelivery({{familyEmail, "home@smith.net"}}), QStringLiteral("F1"));
    // This pre-order names both a subject and a family, so the third case shows that the subject's
    // address is taken before the family's.
    const QByteArray both = Insert("INSERT INTO PreOrders (SubjectID,FamilyID) VALUES (" + subject.Text().toLatin1() + ","
                                   + family.Text().toLatin1() + ")");
    const QByteArray familyOnly = Insert("INSERT INTO PreOrders (FamilyID) VALUES (" + family.Text().toLatin1() + ")");

    // The email and preOrder members are SQL text for the insert helpers; address is what the page
    // must hold after the call.
    struct Case {
        const char* name;
        QByteArray email;
        QByteArray preOrder;
        // Stands for both the expected return value and whether one queue change is expected.
        bool settled;
        const char* address;
    } cases[] = {
        {"the customer's own address", "'parent@mail.com'", both, true, "parent@mail.com"},
        {"an address list", "'a@b.com;c@d.org'", both, true, "a@b.com;c@d.org"},
        {"no address of their own: the subject's", "NULL", both, true, "kid@school.org"},
        {"no subject: the family's", "NULL", familyOnly, true, "home@smith.net"},
        {"an empty address is theirs and no address", "''", both, false, "old@page.com"},
        {"an invalid address", "'not an address'", both, false, "old@page.com"},
        {"no pre-order and no address of their own", "NULL", "NULL", false, "old@page.com"},
    };
    QueueChanges changes;
    m_document->Advise(&changes);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray customer = Customer("web" + QByteArray::number(++n), c.email, m_job);
        QByteArray order;
        const CObjectID page = OrderPage(customer, c.preOrder, "'old@page.com'", &order);
        changes.pages.clear();
        // The snapshot has to follow the inserts of this case and come before the call, or the
        // case's own setup would show as a difference.
        const QString before = Rows();
        EXPECT_EQ(m_back->UpdateDigitalPageEmail(page), c.settled);
        EXPECT_EQ(PageEmail(page), QString::fromLatin1(c.address));
        EXPECT_EQ(changes.pages, c.settled ? QStringList{page.Text()} : QStringList());
        if (!c.settled) {
            EXPECT_EQ(Rows(), before) << "nothing is written";
        }
        // The dash stands for a NULL order e-mail: with customer 12 the text must read "12,-",
        // both when the address was settled and when it was not.
        EXPECT_EQ(Text("SELECT CONCAT_WS(',',CustomerID,IFNULL(Email,'-')) FROM Orders WHERE OrderID=" + order),
                  QString::fromLatin1(customer + ",-"))
            << "a real customer's order is left as it is";
    }
    // The sink is a local variable whose address was handed to the document, so it is taken back
    // before it goes out of scope.
    m_document->Unadvise(&changes);
    EXPECT_FALSE(m_back->UpdateDigitalPageEmail(CObjectID(QStringLiteral("999999")))) << "no digital page";
    EXPECT_FALSE(m_back->UpdateDigitalPageEmail(CObjectID()));
}

// An object customer is named by the kind of object and its key, here Subject#K1. One call has to
// make that customer in this job, link the pre-order and the order to it, copy address and names
// to the order and fill in the page.
TEST_F(DatabaseDelivery, ASubjectsObjectCustomerIsMadeOrRefreshedAndTakesThePreOrderAndTheOrder)
{
    const CObjectID email = Field(3, "Email");
    const CObjectID last = Field(3, "LastName");
    const CObjectID first = Field(3, "FirstName");
    // The key K1 given here must match the part after the # in the customer names below.
    const CObjectID subject = m_back->CreateSubject(
        CObjectID(), QString(),
        ValuesDatabasedelivery({{email, "ann@school.org"}, {last, "Smith"}, {first, "Ann"}}), QStringLiteral("K1"));
    const QByteArray preOrder = Insert("INSERT INTO PreOrders (SubjectID) VALUES (" + subject.Text().toLatin1() + ")");
    // The order's customer is the subject's object customer of another job: this job gets its own.
    const QByteArray otherJob = Insert("INSERT INTO Jobs (JobKey,Name) VALUES (RandomUserKey(),'Other')");
    // Same username, different job: a lookup by username alone would find this row and make no
    // customer for the open job.
    const QByteArray foreign = Customer("Subject#K1", "NULL", otherJob);
    QByteArray order;
    const CObjectID page = OrderPage(foreign, preOrder, "NULL", &order);

    QueueChanges changes;
    m_document->Advise(&changes);
    CPackPageRecord cached;
    // Reading the page first puts the record without an address in the cache. Without this read,
    // the one after the update could fetch a fresh row and would say nothing about a stale cache.
    m_back->GetPackPage(page, cached);
    ASSERT_TRUE(m_back->UpdateDigitalPageEmail(page));
    EXPECT_EQ(changes.pages, QStringList{page.Text()});
    // Selecting by job as well as username keeps the other job's customer out of the result.
    const QByteArray own = Text("SELECT CustomerID FROM Customers WHERE JobID=" + m_job + " AND Username='Subject#K1'").toLatin1();
    ASSERT_FALSE(own.isEmpty()) << "a missing customer is made";
    // The key is generated, so its text cannot be foretold; the test checks that it is not empty,
    // which SQL gives as 1.
    EXPECT_EQ(Text("SELECT CONCAT_WS(',',LENGTH(CustomerKey)>0,Email,Lastname,Firstname) FROM Customers WHERE CustomerID=" + own),
              QStringLiteral("1,ann@school.org,Smith,Ann"));
    EXPECT_EQ(Text("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + preOrder), QString::fromLatin1(own));
    // The order has moved from the other job's customer to the new one and carries its own copy of
    // the address and names.
    EXPECT_EQ(Text("SELECT CONCAT_WS(',',CustomerID,Email,Lastname,Firstname) FROM Orders WHERE OrderID=" + order),
              QString::fromLatin1(own + ",ann@school.org,Smith,Ann"));
    EXPECT_EQ(PageEmail(page), QStringLiteral("ann@school.org"));
    m_back->GetPackPage(page, cached);
    EXPECT_EQ(cached.Email, QStringLiteral("ann@school.org")) << "the cached page is read again";

    // Again: the customer is refreshed from the details, the page is unchanged and not announced.
    m_db->Query("UPDATE Customers SET Email='stale@x.org',Firstname='X' WHERE CustomerID=" + own);
    // The first call left its event in the list, which would hide whether the second call sends
    // one.
    changes.pages.clear();
    // Counted before the second call, so that a second Subject#K1 row made instead of a refresh
    // would show.
    const qint64 customers = Count("SELECT COUNT(*) FROM Customers");
    // The result is true although the page row does not change: it tells that the address was
    // settled, not that something was written to the page.
    ASSERT_TRUE(m_back->UpdateDigitalPageEmail(page));
    EXPECT_TRUE(changes.pages.isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers"), customers);
    EXPECT_EQ(Text("SELECT CONCAT_WS(',',Email,Firstname) FROM Customers WHERE CustomerID=" + own),
              QStringLiteral("ann@school.org,Ann"));

    // A subject e-mail that is no address changes nothing.
    m_back->SetSubjectDetail(subject, email, Variant(QStringLiteral("nobody")));
    // Taken after the detail is set, because setting an e-mail detail can itself update customers
    // and pages; the comparison is to cover the explicit call alone.
    const QString before = Rows();
    EXPECT_FALSE(m_back->UpdateDigitalPageEmail(page));
    EXPECT_EQ(Rows(), before);
    m_document->Unadvise(&changes);
}

// The family's name is stored as the last name. A family has no first name to offer, so the first
// names already in the customer and the order must survive.
TEST_F(DatabaseDelivery, AFamilysObjectCustomerTakesTheFamilyNameAndNoFirstName)
{
    const CObjectID email = Field(5, "Email");
    const CObjectID family = m_back->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("The Smiths"),
                                                  ValuesDatabasedelivery({{email, "home@smith.net"}}), QStringLiteral("F1"));
    const QByteArray preOrder = Insert("INSERT INTO PreOrders (FamilyID) VALUES (" + family.Text().toLatin1() + ")");
    // The customer exists beforehand, so this test takes the refresh path and not the one that
    // makes a customer.
    const QByteArray own = Customer("Family#F1", "NULL", m_job);
    m_db->Query("UPDATE Customers SET Firstname='Kept' WHERE CustomerID=" + own);
    QByteArray order;
    const CObjectID page = OrderPage(own, preOrder, "NULL", &order);
    // The text differs from the customer's first name, so copying that name to the order would be
    // noticed, as would setting it to NULL.
    m_db->Query("UPDATE Orders SET Firstname='Also kept' WHERE OrderID=" + order);
    ASSERT_TRUE(m_back->UpdateDigitalPageEmail(page));
    EXPECT_EQ(Text("SELECT CONCAT_WS(',',Email,Lastname,Firstname) FROM Customers WHERE CustomerID=" + own),
              QStringLiteral("home@smith.net,The Smiths,Kept"));
    EXPECT_EQ(Text("SELECT CONCAT_WS(',',CustomerID,Email,Lastname,Firstname) FROM Orders WHERE OrderID=" + order),
              QString::fromLatin1(own + ",home@smith.net,The Smiths,Also kept"));
    EXPECT_EQ(Text("SELECT CustomerID FROM PreOrders WHERE PreOrderID=" + preOrder), QString::fromLatin1(own));
    EXPECT_EQ(PageEmail(page), QStringLiteral("home@smith.net"));
}

// The subject has a valid address in each case, yet the page must not get it: without a customer,
// or with the customer of another object, the page ends up without an address.
TEST_F(DatabaseDelivery, AnOrderWithoutACustomerOrWithAnotherObjectsClearsTheAddress)
{
    const CObjectID email = Field(3, "Email");
    const CObjectID subject =
        m_back->CreateSubject(CObjectID(), QString(), ValuesDatabasedelivery({{email, "ann@school.org"}}), QStringLiteral("K1"));
    const QByteArray preOrder = Insert("INSERT INTO PreOrders (SubjectID) VALUES (" + subject.Text().toLatin1() + ")");
    // The username has the form of an object customer, but K2 is not the key of the pre-order's
    // subject, K1. That mismatch, not the form, is what the case is about.
    const QByteArray someoneElse = Customer("Subject#K2", "'k2@school.org'", m_job);
    struct Case {
        const char* name;
        QByteArray customer;
        QByteArray address;
        // How many queue changes the call may send: 1 when an address is removed, 0 when there was
        // none to remove.
        int events;
    } cases[] = {
        {"no customer", "NULL", "'old@page.com'", 1},
        {"another subject's customer", someoneElse, "'old@page.com'", 1},
        {"already empty", "NULL", "NULL", 0},
    };
    QueueChanges changes;
    m_document->Advise(&changes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray order;
        const CObjectID page = OrderPage(c.customer, preOrder, c.address, &order);
        changes.pages.clear();
        // Clearing counts as a settled outcome, so the result is true here, unlike for an invalid
        // address, which returns false and leaves the old one in place.
        EXPECT_TRUE(m_back->UpdateDigitalPageEmail(page));
        // A removed address is stored as an empty string, while a page that held NULL keeps its
        // NULL; the marker from PageEmail tells the two apart.
        EXPECT_EQ(PageEmail(page), c.address == "NULL" ? QStringLiteral("<null>") : QString());
        EXPECT_EQ(changes.pages.size(), c.events);
    }
    m_document->Unadvise(&changes);
    // The other subject's customer must not be refreshed with the address of this pre-order's
    // subject.
    EXPECT_EQ(Text("SELECT Email FROM Customers WHERE CustomerID=" + someoneElse), QStringLiteral("k2@school.org"));
}

// Nothing here calls UpdateDigitalPageEmail: the setters for subject details, family details and
// customers have to carry the new address to the pages themselves.
TEST_F(DatabaseDelivery, ANewAddressOfTheCustomerOrTheObjectReachesItsDigitalPages)
{
    const CObjectID subjectEmail = Field(3, "Email");
    const CObjectID familyEmail = Field(5, "Email");
    const CObjectID subject =
        m_back->CreateSubject(CObjectID(), QString(), ValuesDatabasedelivery({{subjectEmail, "ann@school.org"}}), QStringLiteral("K1"));
    const CObjectID family = m_back->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"),
                                                  ValuesDatabasedelivery({{familyEmail, "home@smith.net"}}), QStringLiteral("F1"));
    const QByteArray subjectPreOrder = Insert("INSERT INTO PreOrders (SubjectID) VALUES (" + subject.Text().toLatin1() + ")");
    const QByteArray familyPreOrder = Insert("INSERT INTO PreOrders (FamilyID) VALUES (" + family.Text().toLatin1() + ")");
    QByteArray order;
    // The order id is not used in this test; the variable is there because OrderPage writes to it,
    // and each call overwrites it.
    const CObjectID subjectPage = OrderPage(Customer("Subject#K1", "NULL", m_job), subjectPreOrder, "NULL", &order);
    const CObjectID familyPage = OrderPage(Customer("Family#F1", "NULL", m_job), familyPreOrder, "NULL", &order);
    const QByteArray parent = Customer("parent", "'parent@mail.com'", m_job);
    // With no pre-order behind it, this page can get its address from the customer record alone.
    const CObjectID parentPage = OrderPage(parent, "NULL", "'parent@mail.com'", &order);

    m_back->SetSubjectDetail(subject, subjectEmail, Variant(QStringLiteral("ann@new.org")));
    EXPECT_EQ(PageEmail(subjectPage), QStringLiteral("ann@new.org"));
    // The details are read, one value is replaced and the whole set is written back, so the
    // family's other values go through the call unchanged. The customer below is handled the same
    // way.
    CDetailsValues values = m_back->GetFamilyDetails(family);
    values.SetValue(familyEmail, Variant(QStringLiteral("smiths@new.net")));
    m_back->SetFamilyDetails(family, values);
    EXPECT_EQ(PageEmail(familyPage), QStringLiteral("smiths@new.net"));
    CCustomer changed = m_back->GetCustomer(CObjectID(QString::fromLatin1(parent)));
    changed.Email = QStringLiteral("parent@other.com");
    m_back->UpdateCustomer(CObjectID(QString::fromLatin1(parent)), changed);
    EXPECT_EQ(PageEmail(parentPage), QStringLiteral("parent@other.com"));
    EXPECT_EQ(PageEmail(subjectPage), QStringLiteral("ann@new.org")) << "other pages are not touched";

    // An address that is no address leaves the page as it was.
    m_back->SetSubjectDetail(subject, subjectEmail, Variant(QStringLiteral("no address")));
    EXPECT_EQ(PageEmail(subjectPage), QStringLiteral("ann@new.org"));
}

// A queue row stands for an order, not a page: the first queued order gets place 1, a second page
// of it adds no row, and the next order gets place 2.
TEST_F(DatabaseDelivery, OrdersTakeTheNextPlaceOnceEach)
{
    const QByteArray first = Order("O1");
    QByteArray component;
    // The component id is needed for the row inserted below, which queueing this page must remove.
    const CObjectID page = DigitalPage(first, &component);
    const CObjectID secondPage = DigitalPage(first);
    m_db->Query("INSERT INTO DigitalDeliveryComponents (OrderComponentID) VALUES (" + component + ")");
    EXPECT_TRUE(m_back->QueueDigitalDelivery(page));
    EXPECT_EQ(Count("SELECT Sequence FROM DigitalDeliveryQueue WHERE OrderID=" + first), 1) << "an empty queue";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryComponents"), 0);
    // Queueing again succeeds without a new row, so a caller need not know whether another page of
    // the order came first.
    EXPECT_TRUE(m_back->QueueDigitalDelivery(secondPage)) << "an order already queued";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 1);
    const QByteArray second = Order("O2");
    EXPECT_TRUE(m_back->QueueDigitalDelivery(DigitalPage(second)));
    EXPECT_EQ(Count("SELECT Sequence FROM DigitalDeliveryQueue WHERE OrderID=" + second), 2);

    // A pack page that has no DigitalPages row, which is refused in the same way as an empty id.
    const QByteArray plain = Insert("INSERT INTO PackPages (JobID) VALUES (" + m_job + ")");
    EXPECT_FALSE(m_back->QueueDigitalDelivery(CObjectID(QString::fromLatin1(plain)))) << "no digital page";
    EXPECT_FALSE(m_back->QueueDigitalDelivery(CObjectID()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 2);
}

// The queue holds orders: a digital page made without an order has nothing to queue and must not
// count as uploaded.
TEST_F(DatabaseDelivery, APageWithoutAnOrderQueuesNothing)
{
    // The DigitalPages row exists this time, but the pack page names no order component, so no
    // path leads from it to an order.
    const QByteArray lone = Insert("INSERT INTO PackPages (JobID) VALUES (" + m_job + ")");
    m_db->Query("INSERT INTO DigitalPages (PackPageID) VALUES (" + lone + ")");
    EXPECT_FALSE(m_back->QueueDigitalDelivery(CObjectID(QString::fromLatin1(lone))));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 0);
}

TEST_F(DatabaseDelivery, TwoWorkstationsNeverShareAPlace)
{
    std::vector<CObjectID> pages[2];
    // Even numbers go to the first list and odd ones to the second, 20 pages each. Every page has
    // an order of its own, so 40 separate places are needed.
    for (int i = 0; i < 40; ++i)
        pages[i % 2].push_back(DigitalPage(Order("R" + QByteArray::number(i))));
    const QString path = m_back->GetPathName();
    // Each back end gets a connection of its own and is opened before the threads start, so the
    // threads share no back-end object and meet in the database.
    CTheDocumentSQL one(nullptr, SecondConnection());
    CTheDocumentSQL two(nullptr, SecondConnection());
    ASSERT_TRUE(one.OpenDocument(path, 0));
    ASSERT_TRUE(two.OpenDocument(path, 0));
    std::atomic<int> failures{0};
    auto queue = [&failures](CTheDocumentSQL* back, const std::vector<CObjectID>* list) {
        try {
            // An exception that left a thread's function would end the whole test program, so it
            // is caught and counted. The counter is atomic because both threads may raise it, and
            // a failing thread skips the rest of its list.
            for (const CObjectID& page : *list)
                back->QueueDigitalDelivery(page);
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(queue, &one, &pages[0]);
    std::thread b(queue, &two, &pages[1]);
    // Both threads must have ended before the counts are read; they also use failures and the page
    // lists, which are locals of this test.
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // Three counts work together: 40 rows mean no order was lost, 40 distinct places mean none is
    // shared, and a highest place of 40 means that none was skipped when counting from 1.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 40);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT Sequence) FROM DigitalDeliveryQueue"), 40);
    EXPECT_EQ(Count("SELECT MAX(Sequence) FROM DigitalDeliveryQueue"), 40);
}

} // namespace
