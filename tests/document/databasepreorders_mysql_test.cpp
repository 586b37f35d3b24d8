// The database back end's package list, pre-order sets, pre-orders, payments, orders built from
// pre-orders, undoing and deleting them, and order item identification, against the private
// test server; two connections stand for two workstations.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/hasordered.h"
#include "document/orderevents.h"
#include "document/queueevents.h"
#include "document/packages.h"
#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "platform/ui/userinterface.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QCryptographicHash>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the database back end through its public calls and then checks three things: the rows on
// the server, the answers from its caches, and the events posted to the document. The fixture
// opens a fresh job and supplies helpers that insert subjects, families, an offer and customers,
// partly by plain SQL so that rows can appear behind the back end's caches. Most tests follow one
// path: an offer is saved, pre-orders are created, orders are built from them, and the result is
// undone, deleted or read again. A call to ResetCaches separates what the caches were updated to
// from what a reload finds. An empty set id means the default set, and "*" means every set.
class DatabasePreOrders : public DatabaseBackEndTest {
protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so both are
    // asked for here before a job is opened.
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("PreOrders"));
    }
    // LAST_INSERT_ID() is kept per connection, so inserts of another workstation do not disturb
    // it, but it must be read before the next insert on this one. The id comes back as bytes,
    // ready to be joined into further SQL.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // A given id is taken as it is (the last insert id stays as it was then).
    CTypedObjectID Subject(const QByteArray& key, const QByteArray& id = "NULL")
    {
        const QByteArray made =
            Insert("INSERT INTO Subjects (SubjectID,JobID,SubjectKey) VALUES (" + id + "," + m_job + ",'" + key + "')");
        return CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(id == "NULL" ? made : id)));
    }
    // The two tables number their rows independently, so a family can be given the same id as a
    // subject. The name is made from the key: "FAM" gives "The FAMs", which the object customer
    // test expects as a last name.
    CTypedObjectID Family(const QByteArray& key, const QByteArray& id = "NULL")
    {
        const QByteArray made = Insert("INSERT INTO Families (FamilyID,JobID,FamilyKey,Name) VALUES (" + id + "," + m_job
                                       + ",'" + key + "','The " + key + "s')");
        return CTypedObjectID(OT_FAMILY, CObjectID(QString::fromLatin1(id == "NULL" ? made : id)));
    }
    // Package P (a portrait pack of 3 copies and a group of 1) and Q (a composite), priced 10 and 4.
    void MakeOffer()
    {
        COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
        COfferPackage p;
        p.PackageKey = QStringLiteral("PK-P");
        p.Code = QStringLiteral("P");
        p.Name = QStringLiteral("Pack");
        // The second argument is the product type: 1 is a portrait, 2 a composite and 3 a group.
        // The third is the number of copies in one package, which the build multiplies by the
        // copies of the pre-order item.
        p.Products = {Product("PR-1", 1, 3), Product("PR-3", 3, 1)};
        COfferPackage q;
        q.PackageKey = QStringLiteral("PK-Q");
        q.Code = QStringLiteral("Q");
        q.Name = QStringLiteral("Composite");
        q.Products = {Product("PR-2", 2, 1)};
        offer.AddPackage(p);
        offer.AddPackage(q);
        ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
        // Prices are added by SQL once the packages have their ids. The currency values in the
        // tests count ten-thousandths, so the price 10 of P is read back as COleCurrency(100000)
        // and the 4 of Q as 40000.
        m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) SELECT PackageID,1,IF(Code='P',10,4) FROM "
                    "Packages WHERE PackageKey IN ('PK-P','PK-Q')");
    }
    // The template key is derived from the product key, so PR-1 always has T-PR-1, and the tests
    // can tell from a component's template which product it came from.
    static COfferPackageProduct Product(const char* key, int type, int copies)
    {
        COfferPackageProduct product;
        product.ProductKey = QString::fromLatin1(key);
        product.Type = type;
        product.TemplateKey = QStringLiteral("T-") + product.ProductKey;
        product.Copies = std::int16_t(copies);
        return product;
    }
    static CPreOrderItems Items(const QString& code, int copies, const QString& options = QString())
    {
        return CPreOrderItems{CPreOrderItem(QString(), code, options, copies)};
    }
    // The username decides how a build groups orders. A name such as "Order#K-77" asks for an
    // order with the key K-77, while a plain one such as "jsmith" leaves the order with a random
    // key.
    CObjectID Customer(const QString& username)
    {
        CCustomer customer;
        customer.Username = username;
        customer.Lastname = QStringLiteral("Last ") + username;
        return m_back->AddCustomer(customer);
    }
};

TEST_F(DatabasePreOrders, WritersTellWhatChangedAfterTheWorkAndNothingWhenNothingIsBuilt)
{
    MakeOffer();
    const CTypedObjectID subject = Subject("EV");
    testenv::EventLog log;
    m_document->Advise(&log);
    // The subject has no pre-order yet, so this build has no work. The begin and end events in the
    // list below must therefore come from the second build alone.
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_TRUE(log.kinds.empty()) << "nothing to build: no transaction, no event";
    m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    // The page is written by SQL, as a build by itself queues nothing. Without it, undoing the
    // orders would have no page to remove and would post no QueueRemoveEvent.
    m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID) SELECT " + m_job + ",MIN(OrderComponentID) FROM OrderComponents");
    const CObjectID page(Text("SELECT MAX(PackPageID) FROM PackPages"));
    CPackPageRecord cached;
    m_back->GetPackPage(page, cached);
    // A filled order key proves that the page was found and can be cached. Otherwise the empty key
    // expected after the undo would show nothing.
    ASSERT_FALSE(cached.OrderKey.isEmpty());
    m_back->UnprocessPreOrders(CObjectID(QStringLiteral("*")));
    m_back->SetPreOrderPaid(subject, false, CObjectID());
    m_back->SetPrePaid(false);
    // The log is a local object, so it is taken off the document before it goes out of scope.
    m_document->Unadvise(&log);
    m_back->GetPackPage(page, cached);
    EXPECT_TRUE(cached.OrderKey.isEmpty()) << "the removed page is not answered from the cache";
    // The order matters as much as the kinds: the removed page is told between the begin and the
    // end of the undo. The last two events belong to the subject's paid flag and then to the job's
    // flag.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ObjectOrderChangeEvent>(), testenv::EventKind<ProcessOrdersBeginEvent>(),
                                                    testenv::EventKind<ProcessOrdersEndEvent>(), testenv::EventKind<UnprocessOrdersBeginEvent>(),
                                                    testenv::EventKind<QueueRemoveEvent>(), testenv::EventKind<UnprocessOrdersEndEvent>(),
                                                    testenv::EventKind<ObjectPaymentChangeEvent>(), testenv::EventKind<PaymentAssumedChangeEvent>()}));
}

TEST_F(DatabasePreOrders, PackageListStoresEveryKindWithSequencesAndTrimsWhatIsLeftOut)
{
    // The list holds each kind of entry: three packages, one with an invalid price, a loose price
    // and the two group prices. Together they make six rows.
    CPackages packages;
    packages.SetDescription(QStringLiteral("Fall list"));
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("Alpha"), COleCurrency(100000));
    packages.AddPackage(QStringLiteral("B"), QStringLiteral("Beta"), COleCurrency(0, COleCurrency::invalid));
    packages.AddPackage(QStringLiteral("C"), QStringLiteral("Gamma"), COleCurrency(30000));
    packages.AddLoosePrice(QStringLiteral("L"), COleCurrency(25000));
    packages.SetCompositeGroupPrice(COleCurrency(70000));
    packages.SetTraditionalGroupPrice(COleCurrency(80000));
    m_back->StorePackages(packages, m_back->GetOpenJobID());

    // The fragment ends inside its WHERE clause, so the queries below can add further conditions
    // with AND or use it as it is.
    const QByteArray own = "FROM Packages INNER JOIN Offers USING (OfferID) WHERE Offers.JobID=" + m_job;
    // One sequence runs through all the kinds. Packages take 0 to 2 with OldType 0, the loose
    // price takes 3 with type 1, the composite group price 4 with type 2 and the traditional one 5
    // with type 3.
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Sequence,':',OldType ORDER BY Sequence) " + own), QStringLiteral("0:0,1:0,2:0,3:1,4:2,5:3"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackagePrices INNER JOIN Packages USING (PackageID) INNER JOIN Offers USING "
                    "(OfferID) WHERE Price IS NULL AND Offers.JobID=" + m_job),
              1)
        << "an entry whose price is not valid has a NULL price";
    EXPECT_EQ(Count("SELECT COUNT(*) " + own + " AND OldType>=2 AND Packages.Code IS NULL AND Packages.Name IS NULL"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE OfferID IS NOT NULL AND JobID=" + m_job), 0)
        << "the list is not the job's offer";

    // StorePackages may leave the given list in the cache. Dropping it makes the next read come
    // from the rows, which is what shows that they hold the whole list.
    m_back->ResetCaches();
    CPackages read;
    m_back->GetPackages(read);
    EXPECT_EQ(read.GetDescription(), QStringLiteral("Fall list"));
    // Stored as "C" and asked for as "c": codes are looked up without regard to case.
    EXPECT_EQ(read.GetName(QStringLiteral("c")), QStringLiteral("Gamma"));
    EXPECT_EQ(read.GetPrice(QStringLiteral("A")), COleCurrency(100000));
    EXPECT_EQ(read.GetPrice(QStringLiteral("B")), COleCurrency(0)) << "a NULL price reads as a valid 0";
    EXPECT_EQ(read.GetLoosePrice(QStringLiteral("L")), COleCurrency(25000));
    EXPECT_EQ(read.GetCompositeGroupPrice(), COleCurrency(70000));
    EXPECT_EQ(read.GetTraditionalGroupPrice(), COleCurrency(80000));

    CPackages smaller;
    smaller.SetDescription(QStringLiteral("Fall list"));
    smaller.AddPackage(QStringLiteral("A"), QStringLiteral("Alpha 2"), COleCurrency(110000));
    smaller.AddPackage(QStringLiteral("D"), QStringLiteral("Delta"), COleCurrency(10000));
    // Two entries replace six. A is renamed, D is new, and the rows of B, C, the loose price and
    // the group prices must go, so that the sequence starts again at 0 without gaps.
    m_back->ResetPackages(smaller);
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Sequence,':',Packages.Code ORDER BY Sequence) " + own), QStringLiteral("0:A,1:D"));
    // The caches are not reset here, so a stale list from the earlier read would still contain B
    // and C and fail the comparison.
    m_back->GetPackages(read);
    EXPECT_TRUE(read == smaller) << "the cache answers the given list";

    CPackages described;
    described.SetDescription(QStringLiteral("Kept"));
    // A list with only a description is not empty: its packages are removed, but the Offers row
    // stays to hold the text.
    m_back->StorePackages(described, m_back->GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) " + own), 0);
    EXPECT_EQ(Text("SELECT Description FROM Offers WHERE JobID=" + m_job), QStringLiteral("Kept"));

    // An emptied list whose row the job points to as its offer keeps that row.
    m_db->Query("UPDATE Jobs SET OfferID=(SELECT OfferID FROM Offers WHERE JobID=" + m_job + ") WHERE JobID=" + m_job);
    // A list without description or packages normally removes its Offers row. While Jobs.OfferID
    // still points to that row it has to stay, or the job would lose its offer.
    m_back->StorePackages(CPackages(), m_back->GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers WHERE JobID=" + m_job), 1);
    // With the pointer cleared, the same call removes the row. The two runs differ only in this
    // column.
    m_db->Query("UPDATE Jobs SET OfferID=NULL WHERE JobID=" + m_job);
    m_back->StorePackages(CPackages(), m_back->GetOpenJobID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers WHERE JobID=" + m_job), 0);
    m_back->ResetCaches();
    m_back->GetPackages(read);
    EXPECT_TRUE(read.IsEmpty());
}

// The packages dialog adds one package and is confirmed or cancelled as told.
struct PackagesUser : UserInterface {
    // The package is added before the answer is given, even for a cancel. The list passed in is
    // therefore changed either way, and the caller has to drop it when false comes back.
    bool EditPackages(CPackages& packages, QWidget*) override
    {
        packages.AddPackage(QStringLiteral("N"), QStringLiteral("New pack"), COleCurrency(50000));
        return confirm;
    }
    bool confirm = false;
};

TEST_F(DatabasePreOrders, EditedPackagesAreStoredAndToldOnlyWhenConfirmed)
{
    PackagesUser user;
    // Declared after the user object, so it is destroyed first and does not outlive the interface
    // it installed.
    ScopedUserInterface installed(&user);
    testenv::EventLog log;
    m_document->Advise(&log);
    EXPECT_FALSE(m_back->EditPackages(nullptr));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers WHERE JobID=" + m_job), 0) << "a cancelled edit writes nothing";
    EXPECT_TRUE(log.kinds.empty());
    CPackages read;
    // Reads the list after the cancelled edit. If the dialog had worked on the cached list itself,
    // N would show up here although nothing was stored.
    m_back->GetPackages(read);
    EXPECT_FALSE(read.HasCode(QStringLiteral("N")));

    // The same dialog answers true from here on, so any difference in rows, events and cache comes
    // from the confirmation.
    user.confirm = true;
    EXPECT_TRUE(m_back->EditPackages(nullptr));
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, std::vector<std::string>{testenv::EventKind<PackagesChangeEvent>()});
    EXPECT_EQ(Text("SELECT Packages.Name FROM Packages INNER JOIN Offers USING (OfferID) WHERE Offers.JobID=" + m_job),
              QStringLiteral("New pack"));
    m_back->GetPackages(read);
    EXPECT_EQ(read.GetPrice(QStringLiteral("N")), COleCurrency(50000)) << "the cache holds the edit";
}

TEST_F(DatabasePreOrders, AFailedPackageLoadIsNotCachedAsCurrent)
{
    // The rows are written by SQL to get a list with a repeated code. "A" and "a" count as the
    // same code, so loading fails at the second entry, when the first has already been read.
    const QByteArray offer = Insert("INSERT INTO Offers (JobID,Description) VALUES (" + m_job + ",'Twice')");
    // Two package entries with one code (another writer's): the second one is refused.
    m_db->Query("INSERT INTO Packages (OfferID,Sequence,OldType,Code,Name) VALUES (" + offer + ",0,0,'A','One'),(" + offer
                + ",1,0,'a','Two')");
    CPackages read;
    EXPECT_ANY_THROW(m_back->GetPackages(read));
    // The rows are now valid, but the caches are deliberately not reset. If the failed load had
    // marked its half-read list as current, the next call would answer without B.
    m_db->Query("UPDATE Packages SET Code='B' WHERE Sequence=1");
    m_back->GetPackages(read);
    EXPECT_TRUE(read.HasCode(QStringLiteral("B"))) << "the failed load is tried again";
}

TEST_F(DatabasePreOrders, PackageProductsExpandAPackageIntoItsComponents)
{
    MakeOffer();
    // Two copies of P, with options for two kinds of component. The item's copies are multiplied
    // into the components: 3 x 2 = 6 portraits and 1 x 2 = 2 groups, so the item itself comes back
    // with 1 copy and the total is not counted twice.
    CPreOrderItem item(QString(), QStringLiteral("P"), QStringLiteral("<portrait>pose=1</portrait><group>g=2</group>"), 2);
    CPreOrderItem kept(QString(), QStringLiteral("Q"), QString(), 1);
    // The component is put in by hand. Expanding Q again would replace it or add the composite
    // product of the offer to it.
    kept.ComponentList.append(CPreOrderComponent{PreOrderComposite, QStringLiteral("x"), 1});
    const CPreOrderItems expanded = m_back->GetPackageProductItems(CPreOrderItems{item, kept});
    ASSERT_EQ(expanded.size(), 2);
    ASSERT_EQ(expanded[0].ComponentList.size(), 2);
    EXPECT_EQ(expanded[0].Copies, 1);
    EXPECT_EQ(expanded[0].ComponentList[0].Kind, PreOrderPortrait);
    EXPECT_EQ(expanded[0].ComponentList[0].Count, 6);
    EXPECT_TRUE(expanded[0].ComponentList[0].Text.startsWith(QStringLiteral("T-PR-1")));
    EXPECT_EQ(expanded[0].ComponentList[1].Kind, PreOrderGroup);
    EXPECT_EQ(expanded[0].ComponentList[1].Count, 2);
    EXPECT_EQ(expanded[1].ComponentList.size(), 1) << "an item with components comes back unchanged";
}

TEST_F(DatabasePreOrders, SubjectAndFamilyWithEqualIdsKeepSeparateCaches)
{
    MakeOffer();
    const CTypedObjectID subject = Subject("S12", "5012");
    const CTypedObjectID family = Family("F12", "5012");
    // The whole test rests on this: with different ids, a cache keyed by the id alone would pass
    // too.
    ASSERT_EQ(subject.key, family.key);
    m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    // Loaded caches are updated in place, then everything is read again.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass asks the caches that were in place when the pre-order was created, the
        // second asks them after a reload. An error in only one of the two ways of filling them
        // shows in the pass number.
        EXPECT_TRUE(m_back->HasPreOrder(subject, CObjectID(QStringLiteral("*"))));
        EXPECT_FALSE(m_back->HasPreOrder(family, CObjectID(QStringLiteral("*")))) << "pass " << pass;
        CPreOrderEntries entries;
        m_back->GetPreOrderItems(family, entries);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(m_back->GetPreOrderPrice(subject, CObjectID()), COleCurrency(100000));
        EXPECT_EQ(m_back->GetPreOrderPrice(family, CObjectID()), COleCurrency(0));
        m_back->ResetCaches();
    }
    // Two copies of Q at 4 make 8, read below as 80000, while the subject stays at 100000.
    // Different amounts make a mix-up of the two owners visible.
    m_back->CreatePreOrder(family, Items(QStringLiteral("Q"), 2), CObjectID(), CObjectID());
    // With the job's flag off, the subject's unset payment reads as unpaid. Only the family, set
    // to paid on its own, may then answer true.
    m_back->SetPrePaid(false);
    m_back->SetPreOrderPaid(family, true, CObjectID());
    m_back->SetPreOrderComment(subject, QStringLiteral("subject's"), CObjectID());
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(m_back->GetPreOrderPrice(subject, CObjectID()), COleCurrency(100000)) << "pass " << pass;
        EXPECT_EQ(m_back->GetPreOrderPrice(family, CObjectID()), COleCurrency(80000));
        EXPECT_TRUE(m_back->HasPreOrderPaid(family, CObjectID()));
        EXPECT_FALSE(m_back->HasPreOrderPaid(subject, CObjectID()));
        EXPECT_EQ(m_back->GetPreOrderComment(subject, CObjectID()), QStringLiteral("subject's"));
        EXPECT_TRUE(m_back->GetPreOrderComment(family, CObjectID()).isEmpty());
        m_back->ResetCaches();
    }
    // An empty id builds the default set, where both pre-orders were created.
    m_back->BuildOrdersFromPreOrders(CObjectID());
    COrderItemTemplates subjectTemplates;
    COrderItemTemplates familyTemplates;
    // Type 1 asks for portraits. P gives the subject three copies of T-PR-1, but the family's Q
    // holds a composite, so its list must stay empty even though its id is the same.
    m_back->GetOrderItemTemplates(subject, 1, subjectTemplates);
    m_back->GetOrderItemTemplates(family, 1, familyTemplates);
    EXPECT_EQ(subjectTemplates, (COrderItemTemplates{{QStringLiteral("T-PR-1"), 3}}));
    EXPECT_TRUE(familyTemplates.empty()) << "the family ordered a composite only";
}

TEST_F(DatabasePreOrders, SetsAreAddedRenamedMovedIntoAndDeletedWithTheirPreOrders)
{
    MakeOffer();
    EXPECT_TRUE(m_back->GetPreOrderSets().isEmpty());
    EXPECT_TRUE(m_back->GetPreOrderSetName(CObjectID()).isEmpty());
    const CObjectID spring = m_back->AddPreOrderSet(QStringLiteral("Spring"));
    m_back->SetPreOrderSetName(spring, QStringLiteral("Spring 2"));
    EXPECT_EQ(m_back->GetPreOrderSets(), CObjectIDList{spring});
    // A second job with a set of its own is written by SQL. Its id exists in the table, so the
    // rename below can only be stopped by a check of the job.
    const QByteArray otherJob = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('SETS-JOB','Other')");
    const CObjectID theirs(QString::fromLatin1(
        Insert("INSERT INTO PreOrderSets (JobID,Name) VALUES (" + otherJob + ",'Theirs')")));
    m_back->SetPreOrderSetName(theirs, QStringLiteral("Mine"));
    EXPECT_EQ(m_back->GetPreOrderSets(), CObjectIDList{spring}) << "another job's set is not renamed nor listed";
    EXPECT_EQ(Text("SELECT Name FROM PreOrderSets WHERE PreOrderSetID=" + theirs.Text().toLatin1()), QStringLiteral("Theirs"));
    m_back->ResetCaches();
    // After the reset the new name must come from the row, not from a value left by the rename.
    EXPECT_EQ(m_back->GetPreOrderSetName(spring), QStringLiteral("Spring 2"));
    EXPECT_TRUE(m_back->GetPreOrderSetName(CObjectID(QStringLiteral("99999"))).isEmpty());
    EXPECT_EQ(m_back->GetPreOrderSets(), CObjectIDList{spring}) << "an unknown id asked for is not listed";

    const CTypedObjectID a = Subject("A");
    const CTypedObjectID b = Subject("B");
    m_back->CreatePreOrder(a, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    // Creates the row of a pre-order without items. GetPreOrderObjects goes by the row, while
    // HasPreOrder needs something to show, so the two answer differently for b.
    m_back->CreatePreOrder(b, CPreOrderItems(), CObjectID(), CObjectID());
    CTypedObjectIDList objects;
    m_back->GetPreOrderObjects(CObjectID(), objects);
    EXPECT_EQ(objects.size(), 2) << "a pre-order without items counts";
    EXPECT_FALSE(m_back->HasPreOrder(b, CObjectID())) << "but has no pre-order to show";

    // The target comes first and the source second: everything in the default set moves to the
    // spring set. Both sets are checked, since the move has to take the pre-order out of one
    // cached set as well as put it into the other.
    m_back->MovePreOrdersToSet(spring, CObjectID());
    EXPECT_FALSE(m_back->HasPreOrder(a, CObjectID()));
    EXPECT_TRUE(m_back->HasPreOrder(a, spring));
    EXPECT_EQ(m_back->GetPreOrderPrice(a, spring), COleCurrency(100000));
    EXPECT_EQ(m_back->GetPreOrderPrice(a, CObjectID()), COleCurrency(0));

    // An order is built first so that deleting the set has to remove more than pre-orders: a
    // processed pre-order takes its order with it.
    m_back->BuildOrdersFromPreOrders(spring);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE JobID=" + m_job), 1);
    EXPECT_TRUE(m_back->DeletePreOrderSet(spring));
    // Counts the rows of both objects, including the pre-order without items, which moved along
    // and would be missed by a deletion that goes by the items.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0) << "no pre-order is left on a deleted set";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 0);
    EXPECT_TRUE(m_back->GetPreOrderSets().isEmpty());
    EXPECT_FALSE(m_back->HasPreOrder(a, CObjectID(QStringLiteral("*"))));
    EXPECT_FALSE(m_back->DeletePreOrderSet(CObjectID())) << "the default set is never deleted";
}

TEST_F(DatabasePreOrders, PreOrdersAreWrittenRewrittenAndReplacedInOneTransaction)
{
    MakeOffer();
    const CTypedObjectID subject = Subject("K1");
    // Five items of P at 10 give the 500000 read below. No customer is passed, so the back end
    // makes one named after the subject's key.
    const CObjectID id = m_back->CreatePreOrder(subject, CPreOrderItems(5, CPreOrderItem(QString(), QStringLiteral("P"), QString(), 1)),
                                                CObjectID(), CObjectID());
    EXPECT_EQ(Text("SELECT Username FROM Customers c INNER JOIN PreOrders p USING (CustomerID) WHERE PreOrderID=" + id.Text().toLatin1()),
              QStringLiteral("Subject#K1"))
        << "a pre-order without a customer gets the object's own";
    // Asking for the object's customer again must find that same row. The count after it shows
    // that no second customer was added.
    EXPECT_EQ(m_back->EnsureObjectCustomer(subject), CObjectID(Text("SELECT CustomerID FROM PreOrders")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers"), 1);

    EXPECT_EQ(m_back->GetPreOrderPrice(subject, CObjectID()), COleCurrency(500000));
    // Fewer items than before: the old rows have to go, and the new ones are numbered from 0
    // again. Three items of two Q at 4 make 24, or 240000.
    m_back->UpdatePreOrder(id, CPreOrderItems(3, CPreOrderItem(QString(), QStringLiteral("Q"), QString(), 2)));
    EXPECT_EQ(m_back->GetPreOrderPrice(subject, CObjectID()), COleCurrency(240000)) << "the loaded price follows";
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Sequence,PackageCode ORDER BY Sequence) FROM PreOrderItems"), QStringLiteral("0Q,1Q,2Q"));
    // A pre-order another workstation wrote is not in the loaded caches: its items are written, it has no owner.
    EXPECT_TRUE(m_back->HasPreOrder(subject, CObjectID()));
    // The caches were loaded just before, so this row is unknown to them. The items are still
    // written, and kind 0 in the returned owner says that there is no cached entry to update.
    const QByteArray other = Insert("INSERT INTO PreOrders (SubjectID) VALUES (" + subject.key.Text().toLatin1() + ")");
    const CTheDocumentSQL::PreOrderOwner owner = m_back->WritePreOrderItems(CObjectID(QString::fromLatin1(other)), Items("P", 1));
    EXPECT_EQ(owner.kind, 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems WHERE PreOrderID=" + other), 1);
    // Removed again so that the counts below see only the first pre-order and its three items.
    m_db->Query("DELETE FROM PreOrders WHERE PreOrderID=" + other);

    m_back->BuildOrdersFromPreOrders(CObjectID());
    ASSERT_EQ(Count("SELECT COUNT(*) FROM Orders"), 1);
    // A package code too long for its column fails after the old pre-order and its order went:
    // the whole replacement is undone.
    EXPECT_ANY_THROW(m_back->ReplacePreOrder(subject, Items(QString(300, QLatin1Char('X')), 1), CObjectID(), CObjectID()));
    // The order and the three Q items are back after the failure. If the delete had been committed
    // apart from the insert, both counts would be lower.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrderItems"), 3);

    const CObjectID replaced = m_back->ReplacePreOrder(subject, Items(QStringLiteral("P"), 4), CObjectID(), CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 0) << "the old pre-order's order goes with it";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 1);
    // The customer is read from the row because none was passed to the replacement. The cache has
    // to file the new pre-order under this stored id and not under the empty one it was given.
    const CObjectID own(Text("SELECT CustomerID FROM PreOrders"));
    // Pass 0 reads the cache as the replacement left it and pass 1 reads it after a reload. Both
    // must find the one item under the same customer and the same pre-order id.
    for (int pass = 0; pass < 2; ++pass) {
        CPreOrderItemMap items;
        m_back->GetPreOrderItem(subject, own, CObjectID(), items);
        ASSERT_EQ(items.size(), 1u) << "filed under the stored customer, as a reload files it; pass " << pass;
        EXPECT_EQ(items.begin()->first, replaced);
        m_back->ResetCaches();
    }
}

TEST_F(DatabasePreOrders, PaidFlagsAndCommentsFollowTheJobsFlagAndWriteOnlyWhatDiffers)
{
    const CTypedObjectID subject = Subject("P1");
    // A new job counts as prepaid. An object without a pre-order row takes this flag, so setting
    // it to true has nothing to store.
    EXPECT_TRUE(m_back->IsPrePaid());
    EXPECT_TRUE(m_back->HasPreOrderPaid(subject, CObjectID())) << "no row: the job's flag";
    m_back->SetPreOrderPaid(subject, true, CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0) << "the job's flag writes nothing";
    m_back->SetPreOrderComment(subject, QString(), CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0);
    // False differs from the job's flag, so now a row is needed. The default set is stored as NULL
    // in PreOrderSetID, and that is what the count looks for.
    m_back->SetPreOrderPaid(subject, false, CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE HasPaid=0 AND PreOrderSetID IS NULL"), 1);
    m_back->SetPreOrderPaid(subject, false, CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 1) << "setting the same flag again adds no row";
    // The row made for the paid flag also takes the comment. Writing the same text a second time
    // must leave it at one row.
    m_back->SetPreOrderComment(subject, QStringLiteral("Call first"), CObjectID());
    m_back->SetPreOrderComment(subject, QStringLiteral("Call first"), CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 1);
    // The reload shows that the flag and the comment came from the row and not just from the
    // cache.
    m_back->ResetCaches();
    EXPECT_FALSE(m_back->HasPreOrderPaid(subject, CObjectID()));
    EXPECT_EQ(m_back->GetPreOrderComment(subject, CObjectID()), QStringLiteral("Call first"));
    m_back->SetPrePaid(false);
    EXPECT_EQ(Count("SELECT IsPrePaid FROM Jobs WHERE JobID=" + m_job), 0);
    // A subject without a row follows the job's new flag. P1 would not show this, as its own row
    // already says unpaid.
    EXPECT_FALSE(m_back->HasPreOrderPaid(Subject("P2"), CObjectID()));
}

TEST_F(DatabasePreOrders, OrdersGroupByCustomerWithinABatchAndByOrderKeyAcrossBatches)
{
    MakeOffer();
    const CObjectID plain = Customer(QStringLiteral("jsmith"));
    // The key behind "Order#" becomes the key of the order. That lets pre-orders from different
    // batches meet in one order, which a plain customer's pre-orders cannot do.
    const CObjectID keyed = Customer(QStringLiteral("Order#K-77"));
    m_db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + m_job + ",'IMG')");
    const QByteArray image = QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    // Two pre-orders for each of 150 subjects are more than one batch takes, so the build has to
    // cross a batch boundary with both customers.
    for (int i = 0; i < 150; ++i) {
        const CTypedObjectID subject = Subject("S" + QByteArray::number(i));
        // Only the first subject has a picture, for pose 2, which is the pose the portrait option
        // of its P asks for. Any component images after the build must therefore belong to this
        // one subject.
        if (i == 0)
            m_db->Query("INSERT INTO ImagePoses (ImageID,SubjectID,Pose) VALUES (" + image + "," + subject.key.Text().toLatin1() + ",'2')");
        m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1, QStringLiteral("<portrait>pose=2</portrait>")),
                               plain, CObjectID());
        m_back->CreatePreOrder(subject, Items(QStringLiteral("Q"), 1), keyed, CObjectID());
    }
    const CTypedObjectID alone = Subject("ALONE");
    m_back->CreatePreOrder(alone, Items(QStringLiteral("NONE"), 1), alone.key, CObjectID());
    // Creating a pre-order does not leave the customer empty, so the missing one is made by SQL.
    // Its package code is not in the offer either, which gives an order item without a package.
    m_db->Query("UPDATE PreOrders SET CustomerID=NULL WHERE SubjectID=" + alone.key.Text().toLatin1());
    // Without items there is nothing to order, but the build must still mark it as processed, or
    // it would be counted as unprocessed for good.
    m_back->CreatePreOrder(Subject("EMPTY"), CPreOrderItems(), plain, CObjectID());
    ASSERT_TRUE(m_back->CountUnprocessedPreOrders());

    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_FALSE(m_back->CountUnprocessedPreOrders());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Processed=0"), 0) << "the one without items too";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE OrderKey='K-77'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems INNER JOIN Orders USING (OrderID) WHERE OrderKey='K-77'"), 150)
        << "every batch adds to the keyed order";
    EXPECT_GE(Count("SELECT COUNT(*) FROM Orders WHERE CustomerID=" + plain.Text().toLatin1()), 2)
        << "a plain customer's pre-orders of a later batch make a new order";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE PackageID IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders o INNER JOIN OrderItems USING (OrderID) WHERE o.CustomerID IS NULL AND "
                    "o.Lastname IS NULL"),
              1)
        << "a pre-order without a customer makes its own order";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents c INNER JOIN Products USING (ProductID) WHERE Type=1 AND "
                    "c.Copies=3 AND TemplateCode='T-PR-1' AND ProductOptions='pose=2'"),
              150);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponentImages WHERE ImageID=" + image), 2)
        << "the portrait's pose reaches the later group component of the item";
    // 150 P at 10 and 150 Q at 4 make 1500 + 600 = 2100. The item without a package adds nothing.
    EXPECT_EQ(Text("SELECT SUM(Cost) FROM OrderItems"), QStringLiteral("2100"));
    // The keyed order holds the 150 Q items, so its total has to be carried on from batch to
    // batch: 150 x 4 = 600. A total of the last batch alone would be lower.
    EXPECT_DOUBLE_EQ(m_db->Query("SELECT ProductsCost FROM Orders WHERE OrderKey='K-77'")->GetSingleValue().ToDouble(), 600.0);
    // The keys and counts are kept before the undo, to be compared with a second build from the
    // same pre-orders.
    const QString keyedOrders = Text("SELECT GROUP_CONCAT(OrderKey ORDER BY OrderKey) FROM Orders");
    const qint64 orders = Count("SELECT COUNT(*) FROM Orders");
    const qint64 items = Count("SELECT COUNT(*) FROM OrderItems");
    const qint64 components = Count("SELECT COUNT(*) FROM OrderComponents");

    // Undoing removes the orders but keeps the pre-orders, marked as unprocessed, which is what
    // makes the second build possible.
    m_back->UnprocessPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Processed=1"), 0);
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), orders) << "the same orders again";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), items);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents"), components);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE OrderKey='K-77'"), 1) << "with the keyed order's key";
    EXPECT_NE(Text("SELECT GROUP_CONCAT(OrderKey ORDER BY OrderKey) FROM Orders"), keyedOrders) << "and new random keys";
}

// The SHA-256 of the rows of the build test below as the build wrote them one statement per row
// (800 lines: too many to keep here; a failure prints them).
const char kBuiltRowsDigestDatabasepreorders[] = "e0b4a0ba3bb764b2d3822241e78c36120f7cdfa7ba417b6c4eb1b22f9eeb56dd";

// Every row a build writes, ids given as keys, in the order of the rows' own ids.
std::string BuiltRowsDatabasepreorders(sql::Server& db)
{
    // The text must be equal from run to run. Random order keys are printed as "random", item keys
    // only by their length, and the retouch date only as equal to the order's creation date or
    // not. CONCAT_WS skips NULL values, which would shift the columns, so IFNULL puts a "-" in
    // their place.
    const char* const queries[] = {
        "SELECT CONCAT_WS('|',IF(o.OrderKey LIKE 'K-%',o.OrderKey,'random'),IFNULL(c.Username,'-'),IFNULL(o.Lastname,'-'),"
        "IFNULL(o.Firstname,'-'),o.Source,IFNULL(o.ProductsCost,'-'),IFNULL(o.Discount,'-'),"
        "(SELECT COUNT(*) FROM OrderItems x WHERE x.OrderID=o.OrderID)) FROM Orders o LEFT JOIN Customers c USING "
        "(CustomerID) ORDER BY o.OrderID",
        "SELECT CONCAT_WS('|',IF(o.OrderKey LIKE 'K-%',o.OrderKey,'random'),IFNULL(s.SubjectKey,'-'),IFNULL(f.FamilyKey,'-'),"
        "IFNULL(g.FolderKey,'-'),IFNULL(p.Code,'-'),IFNULL(i.PackageOptions,'-'),IFNULL(i.Copies,'-'),IFNULL(i.Cost,'-'),"
        "LENGTH(i.OrderItemKey),IFNULL(ps.SubjectKey,IFNULL(pf.FamilyKey,pg.FolderKey))) FROM OrderItems i INNER JOIN "
        "Orders o USING (OrderID) LEFT JOIN Subjects s ON s.SubjectID=i.SubjectID LEFT JOIN Families f ON "
        "f.FamilyID=i.FamilyID LEFT JOIN Folders g ON g.FolderID=i.FolderID LEFT JOIN Packages p ON "
        "p.PackageID=i.PackageID LEFT JOIN PreOrders po ON po.PreOrderID=i.PreOrderID LEFT JOIN Subjects ps ON "
        "ps.SubjectID=po.SubjectID LEFT JOIN Families pf ON pf.FamilyID=po.FamilyID LEFT JOIN Folders pg ON "
        "pg.FolderID=po.FolderID ORDER BY i.OrderItemID",
        "SELECT CONCAT_WS('|',i.PackageOptions,IFNULL(pr.ProductKey,'-'),IFNULL(c.ProductOptions,'-'),"
        "IFNULL(c.TemplateCode,'-'),c.Copies,IFNULL(c.DigitalDPI,'-'),IFNULL((SELECT GROUP_CONCAT(im.ImageKey ORDER BY "
        "im.ImageKey) FROM OrderComponentImages ci INNER JOIN Images im USING (ImageID) WHERE "
        "ci.OrderComponentID=c.OrderComponentID),'-')) FROM OrderComponents c INNER JOIN OrderItems i USING "
        "(OrderItemID) LEFT JOIN Products pr ON pr.ProductID=c.ProductID ORDER BY c.OrderComponentID",
        "SELECT CONCAT_WS('|',IF(o.OrderKey LIKE 'K-%',o.OrderKey,'random'),pr.ProductKey,IFNULL(s.SubjectKey,'-'),"
        "IFNULL(f.FamilyKey,'-'),r.RetouchDate=o.OrderCreated) FROM Retouches r INNER JOIN Orders o USING (OrderID) "
        "LEFT JOIN Products pr ON pr.ProductID=r.ProductID LEFT JOIN Subjects s ON s.SubjectID=r.SubjectID LEFT JOIN "
        "Families f ON f.FamilyID=r.FamilyID ORDER BY r.OrderID,pr.ProductKey,s.SubjectKey,f.FamilyKey",
    };
    // A run of equal rows is one line with its count.
    std::string text;
    for (const char* query : queries) {
        std::string last;
        int run = 0;
        // Writes the finished run, if there is one. Before the first row the count is 0, so a
        // query without rows adds nothing but its closing "--".
        auto flush = [&] {
            if (run)
                text += std::to_string(run) + "x " + last + "\n";
        };
        for (auto rows = db.Query(query); rows->Next();) {
            sql::Value v;
            rows->GetValue(0, &v);
            const std::string row = v.ToQString().toStdString();
            // Only neighbouring rows are joined: A, A, B, A gives "2x A", "1x B", "1x A". The
            // order of the rows stays part of the digest.
            if (run && row == last) {
                ++run;
                continue;
            }
            flush();
            last = row;
            run = 1;
        }
        // The last run has no different row after it to close it, so it is written here.
        flush();
        text += "--\n";
    }
    return text;
}

// The rows of a build of subjects, families and folders with and without customers, keyed
// orders across batches, pictures of each owner kind, image and retouch products and pre-orders
// without a package or items: they are those the build wrote one statement per row.
TEST_F(DatabasePreOrders, ABuildWritesTheRowsOfOneStatementPerRow)
{
    {
        // P and Q as MakeOffer has them, and R: an image product of 2 copies and a retouch.
        COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
        const char* const codes[] = {"P", "Q", "R"};
        // The lists are in the order of the codes above. Types 4 and 5 are the image and the
        // retouch product, which MakeOffer does not have.
        const std::vector<COfferPackageProduct> products[] = {
            {Product("PR-1", 1, 3), Product("PR-3", 3, 1)}, {Product("PR-2", 2, 1)}, {Product("PR-4", 4, 2), Product("PR-5", 5, 1)}};
        for (int i = 0; i < 3; ++i) {
            COfferPackage package;
            package.PackageKey = QStringLiteral("PK-") + QLatin1String(codes[i]);
            package.Code = QLatin1String(codes[i]);
            package.Name = package.Code;
            for (const COfferPackageProduct& product : products[i])
                package.Products.append(product);
            offer.AddPackage(package);
        }
        ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
        // FIELD gives the position of the code and ELT picks the price at that position: R is
        // third and costs 7.
        m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) SELECT PackageID,1,ELT(FIELD(Code,'P','Q','R'),10,4,7) "
                    "FROM Packages WHERE PackageKey IN ('PK-P','PK-Q','PK-R')");
    }
    const CObjectID plain = Customer(QStringLiteral("jsmith"));
    const CObjectID keyed = Customer(QStringLiteral("Order#K-78"));
    // The column decides whose picture it is: SubjectID, FamilyID or FolderID. The pose must match
    // the one in the item's options for the build to have a picture to attach.
    auto image = [&](const QByteArray& key, const char* column, const QString& owner, const char* pose) {
        const QByteArray id = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + m_job + ",'" + key + "')");
        m_db->Query("INSERT INTO ImagePoses (ImageID," + QByteArray(column) + ",Pose) VALUES (" + id + ","
                    + owner.toLatin1() + ",'" + pose + "')");
    };
    // The remainders mix the cases without lining them up: a picture for every ninth subject, R
    // instead of Q for every fourth, two copies of P for every second, and three kinds of customer
    // in turn. The numbers are fixed, so the rows and their digest are repeatable.
    for (int i = 0; i < 130; ++i) {
        const CTypedObjectID subject = Subject("S" + QByteArray::number(1000 + i));
        if (i % 9 == 0)
            image("IS" + QByteArray::number(i), "SubjectID", subject.key.Text(), "2");
        // Of the 130 subjects, 44 go to the plain customer, 43 to the keyed one and 43 to none.
        const CObjectID customer = i % 3 == 0 ? plain : i % 3 == 1 ? keyed : CObjectID();
        CPreOrderItems items{CPreOrderItem(QString(), QStringLiteral("P"), QStringLiteral("<portrait>pose=2</portrait>"), 1 + i % 2),
                             CPreOrderItem(QString(), QString::fromLatin1(i % 4 ? "Q" : "R"),
                                           QStringLiteral("<image>pose=2</image><composite>c%1</composite>").arg(i), 1)};
        m_back->CreatePreOrder(subject, items, customer, CObjectID());
        // An empty customer was replaced by the subject's own when the pre-order was created.
        // Clearing it by SQL gives the case of a pre-order that has to make an order by itself.
        if (customer.IsEmpty())
            m_db->Query("UPDATE PreOrders SET CustomerID=NULL WHERE SubjectID=" + subject.key.Text().toLatin1());
    }
    // Families 0, 2 and 4 order P, families 1 and 3 order R, so both offer entries are also built
    // for an owner that is not a subject.
    for (int i = 0; i < 5; ++i) {
        const CTypedObjectID family = Family("F" + QByteArray::number(i));
        image("IF" + QByteArray::number(i), "FamilyID", family.key.Text(), "1");
        m_back->CreatePreOrder(family, Items(QString::fromLatin1(i % 2 ? "R" : "P"), 1, QStringLiteral("<portrait>pose=1</portrait>")),
                               CObjectID(), CObjectID());
        m_db->Query("UPDATE PreOrders SET CustomerID=NULL WHERE FamilyID=" + family.key.Text().toLatin1());
    }
    // Folders are the third kind of owner. Their option carries a second setting after the pose,
    // which has to be kept in the product options while the pose still finds the picture.
    for (int i = 0; i < 3; ++i) {
        const QByteArray folder = Insert("INSERT INTO Folders (JobID,FolderKey) VALUES (" + m_job + ",'G" + QByteArray::number(i) + "')");
        image("IG" + QByteArray::number(i), "FolderID", QString::fromLatin1(folder), "3");
        m_back->CreatePreOrder(CTypedObjectID(OT_FOLDER, CObjectID(QString::fromLatin1(folder))),
                               Items(QStringLiteral("P"), 2, QStringLiteral("<portrait>pose=3;view=side</portrait>")),
                               CObjectID(), CObjectID());
        m_db->Query("UPDATE PreOrders SET CustomerID=NULL WHERE FolderID=" + folder);
    }
    const CTypedObjectID alone = Subject("ALONE");
    m_back->CreatePreOrder(alone, Items(QStringLiteral("NONE"), 1), CObjectID(), CObjectID());
    m_db->Query("UPDATE PreOrders SET CustomerID=NULL WHERE SubjectID=" + alone.key.Text().toLatin1());
    m_back->CreatePreOrder(Subject("EMPTY"), CPreOrderItems(), plain, CObjectID());

    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Processed=0"), 0);
    const std::string rows = BuiltRowsDatabasepreorders(*m_db);
    // The digest covers the content and order of the rows. On a difference the full text is
    // printed, since the digest alone would not tell which row changed.
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(rows), QCryptographicHash::Sha256).toHex().toStdString(),
              kBuiltRowsDigestDatabasepreorders)
        << rows;
    // 43 subjects, 5 families, 3 folders and ALONE have no customer and make 52 orders. The keyed
    // customer adds one and the plain customer two, one for each batch: 55.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 55);
    // Two items for each of 130 subjects, one for each of 5 families and 3 folders, and one for
    // ALONE: 260 + 5 + 3 + 1 = 269. EMPTY adds none.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 269);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponentImages"), 48);
}

TEST_F(DatabasePreOrders, AnOrderKeyOfAnotherJobIsNeverTaken)
{
    MakeOffer();
    const QByteArray other = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHER-JOB','Other')");
    // The other job already holds the key K-9 that this job's customer asks for. The last name
    // marks the row, so a change to it would be seen.
    m_db->Query("INSERT INTO Orders (JobID,OrderKey,Lastname) VALUES (" + other + ",'K-9','Theirs')");
    const CObjectID keyed = Customer(QStringLiteral("Order#K-9"));
    m_back->CreatePreOrder(Subject("S"), Items(QStringLiteral("P"), 1), keyed, CObjectID());
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Text("SELECT Lastname FROM Orders WHERE OrderKey='K-9'"), QStringLiteral("Theirs"));
    // Finding an order by its key without looking at the job would put this job's item into the
    // other job's order.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems INNER JOIN Orders USING (OrderID) WHERE Orders.JobID=" + other), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE JobID=" + m_job), 1) << "this job's order has a key of its own";
}

TEST_F(DatabasePreOrders, AnErrorInTheMiddleOfABatchLeavesEveryPreOrderUnprocessed)
{
    MakeOffer();
    const CObjectID set = m_back->AddPreOrderSet(QStringLiteral("Named"));
    // The subjects have no shared customer, so each makes an order of its own. They alternate
    // between the default and the named set, which shows that the undo reaches both.
    for (int i = 0; i < 30; ++i)
        m_back->CreatePreOrder(Subject("E" + QByteArray::number(i)), Items(QStringLiteral("P"), i == 20 ? 777 : 1),
                               CObjectID(), i % 2 ? set : CObjectID());
    // P has 3 portraits, so the item with 777 copies writes a component with 777 x 3 = 2331. The
    // trigger refuses just that row, at a point where the build already has other rows of the same
    // batch written.
    m_db->Query("CREATE TRIGGER FailOnCopies BEFORE INSERT ON OrderComponents FOR EACH ROW BEGIN IF NEW.Copies=2331 "
                "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    EXPECT_ANY_THROW(m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*"))));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Processed=1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 0);
    // Asks for the named set by itself: its pre-orders, too, must still be waiting.
    EXPECT_TRUE(m_back->CountUnprocessedPreOrders(set));
    m_db->Query("DROP TRIGGER FailOnCopies");
    // Nothing was left half done, so the same call now builds all 30. Remaining orders or
    // processed marks would change this number.
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 30);
}

TEST_F(DatabasePreOrders, TwoWorkstationsBuildingAtOnceMakeEachOrderOnce)
{
    MakeOffer();
    for (int i = 0; i < 120; ++i)
        m_back->CreatePreOrder(Subject("W" + QByteArray::number(i)), Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    const QString path = m_back->GetPathName();
    // Each back end has a connection of its own, and so its own transactions and caches. That
    // makes the two threads behave like two workstations and keeps them from sharing one
    // connection.
    CTheDocumentSQL first(nullptr, SecondConnection());
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(first.OpenDocument(path, 0));
    ASSERT_TRUE(second.OpenDocument(path, 0));
    // Both threads may count a failure at the same time, so the counter is atomic.
    std::atomic<int> failures{0};
    auto build = [&failures](CTheDocumentSQL* back) {
        // An exception that leaves a thread's function ends the whole program. It is caught and
        // counted here and checked after both threads are done.
        try {
            back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
        } catch (...) {
            ++failures;
        }
    };
    std::thread one(build, &first);
    std::thread two(build, &second);
    // Both threads use local objects of this test, so they must have ended before the results are
    // read or the test returns.
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 120) << "no pre-order is built twice";
    // Together with the count above: 120 items from 120 different pre-orders means that none was
    // built twice and none was left out.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT PreOrderID) FROM OrderItems"), 120);

    // One after the other: the second builder finds nothing left.
    EXPECT_FALSE(second.CountUnprocessedPreOrders());
    second.BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 120);

    // An order the other workstation built after this one read its orders is still deleted here.
    const QString before = Text("SELECT OrderKey FROM Orders LIMIT 1");
    // Loads the order list of the second back end. The order built next by the first one is not in
    // it, so the deletion cannot rely on this list and has to find the order on the server.
    EXPECT_FALSE(second.GetOrders().isEmpty());
    const CTypedObjectID late = Subject("LATE");
    first.CreatePreOrder(late, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    first.BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    ASSERT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID=" + late.key.Text().toLatin1()), 1);
    second.DeletePreOrder(late, CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID=" + late.key.Text().toLatin1()), 0);
    // Only the late item has gone. The kept key of an older order shows the same for the orders,
    // where a wrong match could have removed another one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 120);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE OrderKey='" + before.toLatin1() + "'"), 1);
}

TEST_F(DatabasePreOrders, DeletingAnOrderTakesItsPagesPreOrdersAndDeliveryAndAMissingKeyIsIgnored)
{
    MakeOffer();
    const CTypedObjectID subject = Subject("D1");
    m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    const QString key = Text("SELECT OrderKey FROM Orders");
    const QByteArray order = Text("SELECT OrderID FROM Orders").toLatin1();
    // A delivery, a retouch and a page are attached to the order by SQL. These are the dependent
    // rows that must go along with it.
    m_db->Query("INSERT INTO DigitalDeliveryQueue (OrderID) VALUES (" + order + ")");
    m_db->Query("INSERT INTO Retouches (OrderID,SubjectID) VALUES (" + order + "," + subject.key.Text().toLatin1() + ")");
    m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID) SELECT " + m_job + ",MIN(OrderComponentID) FROM OrderComponents");
    // A key the job does not have is ignored: nothing runs, nothing is posted.
    {
        testenv::EventLog log;
        m_document->Advise(&log);
        // The text is no order key of this job. The call has to return quietly, and the log shows
        // that it does not announce a change that did not happen.
        EXPECT_NO_THROW(m_back->DeleteOrder(CObjectID(QStringLiteral("no such key"))));
        m_document->Unadvise(&log);
        EXPECT_TRUE(log.kinds.empty());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 1);
    const CObjectID page(Text("SELECT MAX(PackPageID) FROM PackPages"));
    CPackPageRecord cached;
    m_back->GetPackPage(page, cached);
    // Makes sure that the page is known with its order before the deletion, so that the empty key
    // afterwards means something.
    ASSERT_EQ(cached.OrderKey, key);
    // Orders are addressed by their key here and not by the row id, which is why the key was read
    // above.
    m_back->DeleteOrder(CObjectID(key));
    m_back->GetPackPage(page, cached);
    EXPECT_TRUE(cached.OrderKey.isEmpty()) << "the removed page is not answered from the cache";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalDeliveryQueue"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0);
    EXPECT_FALSE(m_back->HasPreOrder(subject, CObjectID(QStringLiteral("*")))) << "the caches drop the deleted pre-order";
    EXPECT_TRUE(m_back->GetOrders().isEmpty());

    // Deletes a pre-order that was never built, the case without an order. The price must fall
    // back to 0 without a reset of the caches.
    m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    m_back->DeletePreOrder(subject, CObjectID());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0);
    EXPECT_EQ(m_back->GetPreOrderPrice(subject, CObjectID()), COleCurrency(0));
}

TEST_F(DatabasePreOrders, OrderItemsAreIdentifiedGivenTextsAndLookupsAndObjectCustomersAreOnePerObject)
{
    MakeOffer();
    const CTypedObjectID subject = Subject("I1");
    const CTypedObjectID family = Family("FAM");
    m_back->CreatePreOrder(subject, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    const QString item = Text("SELECT OrderItemKey FROM OrderItems");
    const QString order = Text("SELECT OrderKey FROM Orders");
    COrderRecord record;
    // Reads the order into the back end before the item changes. The read after the identification
    // would show the old subject if the change did not reach what was loaded here.
    m_back->GetOrder(CObjectID(order), record);

    // Gives the item a queued page. Identifying the item for another owner makes that page
    // outdated, so it has to be removed and told.
    m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID) SELECT " + m_job + ",MIN(OrderComponentID) FROM OrderComponents");
    testenv::EventLog log;
    m_document->Advise(&log);
    m_back->SetOrderItemIdentifyStatus(CObjectID(item), 2, family);
    m_document->Unadvise(&log);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 0) << "the item's pages are made again for its new owner";
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<QueueRemoveEvent>(), testenv::EventKind<OrderItemIdentifiedEvent>()}));
    // An item has one owner: setting the family also has to clear the subject column.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems WHERE SubjectID IS NULL AND FamilyID=" + family.key.Text().toLatin1()), 1);
    EXPECT_EQ(Count("SELECT Status FROM OrderItemIdentifyStatus"), 2);
    m_back->GetOrder(CObjectID(order), record);
    EXPECT_EQ(record.Items[0].ObjectKind, OrderItemFamily);
    EXPECT_EQ(record.Items[0].IdentifyStatus, 2);

    // A cached page of the item is read again after a text of the item changed; another is not.
    m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID,Layout) SELECT " + m_job
                + ",MIN(OrderComponentID),'Old' FROM OrderComponents");
    const CObjectID page(Text("SELECT MAX(PackPageID) FROM PackPages"));
    // This page has no order component and so belongs to no item. It shows that a changed text
    // drops the pages of that item only and not the whole page cache.
    const CObjectID loose(QString::fromLatin1(Insert("INSERT INTO PackPages (JobID,Layout) VALUES (" + m_job + ",'Old')")));
    CPackPageRecord cached;
    for (const CObjectID& id : {page, loose})
        m_back->GetPackPage(id, cached);
    ASSERT_EQ(cached.Layout, QStringLiteral("Old"));
    // Changes the rows behind the cache. From here on "Old" means that the cache answered and
    // "New" that the page was read again.
    m_db->Query("UPDATE PackPages SET Layout='New'");
    m_back->GetPackPage(page, cached);
    ASSERT_EQ(cached.OrderItemKey, item);
    ASSERT_EQ(cached.Layout, QStringLiteral("Old")) << "the page is cached";
    m_back->SetOrderItemText(CObjectID(item), QStringLiteral("Caption"), QStringLiteral("One"));
    m_back->GetPackPage(page, cached);
    EXPECT_EQ(cached.Layout, QStringLiteral("New")) << "the item's page is read again";
    m_back->GetPackPage(loose, cached);
    EXPECT_EQ(cached.Layout, QStringLiteral("Old")) << "other pages stay cached";
    // The name differs from the stored one only in case, so it replaces the text and takes the new
    // spelling: one row, "CAPTION=Two". The call after it names an item that does not exist and
    // must add no row.
    m_back->SetOrderItemText(CObjectID(item), QStringLiteral("CAPTION"), QStringLiteral("Two"));
    m_back->SetOrderItemText(CObjectID(QStringLiteral("nope")), QStringLiteral("Caption"), QStringLiteral("x"));
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Name,'=',Value) FROM OrderItemText"), QStringLiteral("CAPTION=Two"));
    m_back->GetOrder(CObjectID(order), record);
    ASSERT_EQ(record.Items[0].Texts.size(), 1u);
    EXPECT_EQ(record.Items[0].Texts.begin()->first, QStringLiteral("CAPTION"));

    m_back->AddIdentifiedLookup(QStringLiteral("digest-1"), subject);
    // The same digest is given again with another object. The first entry wins, so a repeated
    // lookup cannot change an identification already made.
    m_back->AddIdentifiedLookup(QStringLiteral("digest-1"), family);
    CIdentifiedLookups lookups;
    m_back->GetIdentifiedLookups(lookups);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups.begin()->second, subject) << "a digest keeps its first object";

    // The customer of a family is named "Family#" and its key. The family name goes into the last
    // name, and the first name stays empty.
    const CObjectID familyCustomer = m_back->EnsureObjectCustomer(family);
    EXPECT_EQ(Text("SELECT CONCAT(Username,'/',Lastname,'/',Firstname) FROM Customers WHERE CustomerID="
                   + familyCustomer.Text().toLatin1()),
              QStringLiteral("Family#FAM/The FAMs/"));
    m_db->Query("UPDATE Families SET Name='Renamed' WHERE FamilyID=" + family.key.Text().toLatin1());
    // Without the reset the known customer could be answered at once. After it the call has to
    // find the row by its username, keep its id and bring the last name up to date.
    m_back->ResetCaches();
    EXPECT_EQ(m_back->EnsureObjectCustomer(family), familyCustomer);
    EXPECT_EQ(Text("SELECT Lastname FROM Customers WHERE CustomerID=" + familyCustomer.Text().toLatin1()), QStringLiteral("Renamed"));
    EXPECT_ANY_THROW(m_db->Query("INSERT INTO Customers (JobID,Username) VALUES (" + m_job + ",'Family#FAM')"))
        << "the job's object customer is unique";
    // Ordinary usernames may be used twice within a job. An error from this insert would fail the
    // test, so it guards against a unique rule that covers more than the object customers.
    m_db->Query("INSERT INTO Customers (JobID,Username) VALUES (" + m_job + ",'web'),(" + m_job + ",'web')");
}

} // namespace

TEST_F(DatabasePreOrders, ProcessingPreOrdersQueuesTheOrdersItBuilds)
{
    // Package D: one image print of the subject, which needs no design to be queued.
    COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
    COfferPackage d;
    d.PackageKey = QStringLiteral("PK-D");
    d.Code = QStringLiteral("D");
    d.Name = QStringLiteral("Digital");
    d.Products = {Product("PR-4", 4, 1)};
    offer.AddPackage(d);
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    const CTypedObjectID subject = Subject("PQ");
    // The pre-order goes in through the document and not straight through the back end, as the
    // processing below is a call of the document too.
    ASSERT_FALSE(m_document->AddPreOrder(subject, Items(QStringLiteral("D"), 1), CObjectID(), CObjectID()).IsEmpty());

    // Unlike BuildOrdersFromPreOrders, which leaves no pages, this call also queues what it has
    // built, so one run must give both an order and a page.
    m_document->ProcessPreOrders(false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE JobID=" + m_job), 1);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE JobID=" + m_job), 1) << "the built order is queued";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages JOIN OrderComponents USING (OrderComponentID) JOIN OrderItems USING "
                    "(OrderItemID) WHERE OrderItems.SubjectID="
                    + subject.key.Text().toUtf8()),
              1);
    // Collects the pages over all queues, so the check does not depend on which queue the page was
    // put into. One page in total also rules out that it is listed twice.
    CObjectIDList queued;
    for (const CObjectID& queue : m_document->GetPackQueues())
        queued += m_document->GetQueuePages(queue);
    EXPECT_EQ(queued.size(), 1);

    // Nothing changed since: a second run builds and queues nothing more.
    m_document->ProcessPreOrders(false);
    // The pre-order is processed and its order is already queued. A run that queued existing
    // orders again would give a second page.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE JobID=" + m_job), 1);
}

namespace {

// With the pre-order test on, a database job's pre-order counts as ordered by an order made from it
// or by a package that is not ignored; an ignored package alone does not.
TEST_F(DatabasePreOrders, AnIgnoredPackageCountsAsOrderedOnlyOnceAnOrderIsMadeFromIt)
{
    MakeOffer();
    const CTypedObjectID ignored = Subject("IGNORED");
    const CTypedObjectID kept = Subject("KEPT");
    m_back->CreatePreOrder(ignored, Items(QStringLiteral("P"), 1), CObjectID(), CObjectID());
    m_back->CreatePreOrder(kept, Items(QStringLiteral("Q"), 1), CObjectID(), CObjectID());
    // The settings come from a function, so the test can supply its own. Queue is off and only the
    // order tests are on, which leaves the pre-order and its package to decide.
    SetHasOrderedSettingsProvider([] {
        HasOrderedSettings settings;
        settings.queue = false;
        settings.order = true;
        settings.orderPack = true;
        // The list is split at the semicolons, and blanks and case do not count: " p " matches the
        // package P. Q is not in the list.
        settings.orderPackIgnore = QStringLiteral(" p ;x");
        return settings;
    });
    EXPECT_FALSE(IsObjectOrdered(*m_document, ignored.key)) << "only an ignored package, and no order made from it";
    EXPECT_TRUE(IsObjectOrdered(*m_document, kept.key)) << "a package the list does not ignore";
    // Builds both pre-orders. For the ignored subject the package is the same as before, so a
    // changed answer can only come from the order item that now refers to its pre-order.
    m_back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
    ASSERT_GE(Count("SELECT COUNT(*) FROM OrderItems INNER JOIN PreOrders po USING (PreOrderID) WHERE po.SubjectID="
                    + ignored.key.Text().toLatin1()),
              1);
    EXPECT_TRUE(IsObjectOrdered(*m_document, ignored.key)) << "an order was made from the pre-order";
    // Takes the test's provider away again, so that its settings do not carry over into tests that
    // run later in the same program.
    SetHasOrderedSettingsProvider(nullptr);
}

} // namespace
