// The database back end's offer, order cache, order queries and order descriptions against the
// private test server: what the cache and the queries answer is checked against the rows.
#include "tests/document/databasebackendtest.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/offer.h"
#include "model/orderrecords.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <iterator>
#include <set>
#include <stdexcept>

namespace {

// Each test writes rows through m_db and asks m_back for the answer, so the two can be made to
// differ on purpose: a row changed through m_db after m_back has read it shows whether the answer
// came from a cache or from the table. m_job is spliced into the SQL as the id of the open job.
// Several tests count whole tables, so they need those tables to be empty when the test starts.
class DatabaseOrders : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own function, so it has
        // to be asked for here. Without the test the job would be opened after the base had
        // already given up.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Orders"));
    }
    // Runs one INSERT and returns the new row's id as text, ready to be spliced into the next
    // statement. LAST_INSERT_ID() answers for the latest insert of the connection, so nothing may
    // be inserted between the two calls. For an INSERT of several rows it would give the id of the
    // first one only.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // The key is put in quotes, but source and customer go in as raw SQL, which is what lets the
    // default "NULL" mean no customer. For the same reason this helper cannot write an order whose
    // key is NULL; such a row needs Insert directly.
    QByteArray Order(const char* key, const char* source, const QByteArray& customer = "NULL")
    {
        return Insert("INSERT INTO Orders (JobID,OrderKey,Source,CustomerID) VALUES (" + m_job + ",'" + key + "'," + source
                      + "," + customer + ")");
    }
    // Columns and values continue lists that are already begun, so each must be empty or start
    // with a comma, and both must name the same number of entries. With order 3, ",SubjectID" and
    // ",5" the statement becomes (OrderID,OrderItemKey,SubjectID) VALUES (3,'I1',5).
    QByteArray Item(const QByteArray& order, const char* key, const QByteArray& columns, const QByteArray& values)
    {
        return Insert("INSERT INTO OrderItems (OrderID,OrderItemKey" + columns + ") VALUES (" + order + ",'" + key + "'"
                      + values + ")");
    }
    // Makes comparisons independent of order. Duplicates collapse as well, so a key that was
    // listed twice would not show up in a test that uses this.
    static std::set<QString> SetOf(const CObjectIDList& keys)
    {
        std::set<QString> set;
        for (const CObjectID& key : keys)
            set.insert(key.Text());
        return set;
    }
    // The template key is derived from the product key, so "PR-X" gets "T-PR-X", and Code is left
    // unset. Copies and dpi are narrowed to 16 bits, so values must stay within that range.
    static COfferPackageProduct Product(const char* key, const char* description, int type, int copies, int dpi = 0)
    {
        COfferPackageProduct product;
        product.ProductKey = QString::fromUtf8(key);
        product.Description = QString::fromUtf8(description);
        product.Type = type;
        product.TemplateKey = QStringLiteral("T-") + product.ProductKey;
        product.Copies = std::int16_t(copies);
        product.DigitalDPI = std::int16_t(dpi);
        return product;
    }
    static COfferPackage Package(const char* key, const char* code, const char* name, QVector<COfferPackageProduct> products)
    {
        COfferPackage package;
        package.PackageKey = QString::fromUtf8(key);
        package.Code = QString::fromUtf8(code);
        package.Name = QString::fromUtf8(name);
        package.Products = std::move(products);
        return package;
    }
};

// Saves an offer, compares the rows and the record read back, then saves a smaller version under
// the same key to show what a second save replaces and what it leaves alone. The two halves depend
// on each other: the second checks against rows and caches that the first has filled.
TEST_F(DatabaseOrders, AnOfferRoundTripsWithAProductInTwoPackagesAndTrimmedProducts)
{
    // The currency and season rows must exist before the save, because the offer refers to them by
    // code. The second half of the test uses a currency without a row to show the other outcome.
    m_db->Query("INSERT INTO Currencies (Code) VALUES ('USD')");
    m_db->Query("INSERT INTO Seasons (Code,Description) VALUES ('S26','Spring')");
    COfferRecord offer(QStringLiteral("OF-1"), QStringLiteral("C1"), QStringLiteral("Spring offer"), QStringLiteral("USD"));
    offer.AddPackage(Package("PK-A", "A", "Alpha", {Product("PR-X", "Portrait", 1, 2), Product("PR-Y", "Group", 3, 1)}));
    offer.AddPackage(Package("PK-B", "B", "Beta", {Product("PR-X", "Portrait", 1, 1, 300)}));
    // The account named here has no row. The save still succeeds and leaves AccountID NULL, as the
    // check on the Offers row below shows.
    ASSERT_TRUE(m_back->SaveOffer(offer, QStringLiteral("S26"), QString(), QStringLiteral("no such account")));

    EXPECT_EQ(Count("SELECT COUNT(*) FROM Products WHERE ProductKey='PR-X'"), 1) << "written once for both packages";
    // Links are counted per package: two for A and one for B make three, although only two
    // products exist.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackageProducts"), 3);
    // Saving also ties the open job to the offer, which is how GetOffer can find it below without
    // being given a key.
    EXPECT_EQ(Text("SELECT OfferID FROM Jobs WHERE JobID=" + m_job), Text("SELECT OfferID FROM Offers WHERE OfferKey='OF-1'"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers o JOIN Seasons s USING (SeasonID) WHERE s.Code='S26' AND "
                    "o.AccountID IS NULL AND o.Currency='USD'"),
              1);

    COfferRecord read;
    m_back->GetOffer(read);
    ASSERT_TRUE(read.IsPresent());
    EXPECT_EQ(read.OfferKey, QStringLiteral("OF-1"));
    EXPECT_EQ(read.Description, QStringLiteral("Spring offer"));
    EXPECT_EQ(read.Currency, QStringLiteral("USD"));
    ASSERT_EQ(read.Packages().size(), 2);
    const COfferPackage& a = read.Packages()[0];
    EXPECT_EQ(a.PackageKey, QStringLiteral("PK-A"));
    EXPECT_EQ(a.Name, QStringLiteral("Alpha"));
    ASSERT_EQ(a.Products.size(), 2);
    EXPECT_EQ(a.Products[0].ProductKey, QStringLiteral("PR-X"));
    EXPECT_EQ(a.Products[0].Copies, 2);
    EXPECT_EQ(a.Products[0].Type, 1);
    EXPECT_EQ(a.Products[0].TemplateKey, QStringLiteral("T-PR-X"));
    // An empty code therefore says nothing about the product's row being incomplete.
    EXPECT_TRUE(a.Products[0].Code.isEmpty()) << "the offer never writes a product's code";
    EXPECT_EQ(a.Products[1].ProductKey, QStringLiteral("PR-Y"));
    ASSERT_EQ(read.Packages()[1].Products.size(), 1);
    // PR-X has one product row but carries 300 dpi here and 2 copies in package A, so copies and
    // dpi belong to the link between package and product, not to the product.
    EXPECT_EQ(read.Packages()[1].Products[0].DigitalDPI, 300);
    // The code is "B" and the search is for "b": the look-up ignores case and answers the position
    // in the list, counted from 0.
    EXPECT_EQ(read.FindPackageIndex(QStringLiteral("b")), 1);
    // These two calls also matter for later: they bring the old texts into the look-up caches, so
    // that the same calls after the second save prove the caches were dropped.
    EXPECT_EQ(m_back->GetPackageLabel(QStringLiteral("PK-A")), QStringLiteral("A: Alpha"));
    EXPECT_EQ(m_back->GetOfferDescription(), QStringLiteral("Spring offer"));

    // The next save drops a product of A, renames A, leaves B out and names an unknown currency.
    COfferRecord smaller(QStringLiteral("OF-1"), QStringLiteral("C2"), QStringLiteral("Summer offer"), QStringLiteral("XXX"));
    // PR-X is missing from this package and PR-Y changes from 1 to 4 copies, so the save must both
    // delete a link and update one.
    smaller.AddPackage(Package("PK-A", "A", "Alpha 2", {Product("PR-Y", "Group", 3, 4)}));
    ASSERT_TRUE(m_back->SaveOffer(smaller, QString(), QString(), QString()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackageProducts JOIN Packages USING (PackageID) WHERE PackageKey='PK-A'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackageProducts JOIN Packages USING (PackageID) WHERE PackageKey='PK-B'"), 1)
        << "a package left out of the record keeps its rows";
    // The join keeps only offers that have a season. A count of 1 therefore proves that the season
    // from the first save is still there, although the second save passed an empty one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers o JOIN Seasons s USING (SeasonID) WHERE OfferKey='OF-1' AND Currency IS "
                    "NULL"),
              1)
        << "the scope of an existing offer stays; an unknown currency is NULL";
    m_back->GetOffer(read);
    // The record saved last had one package, but the one read back has two, because B still has
    // its rows. A saved record and the record read afterwards need not be equal.
    ASSERT_EQ(read.Packages().size(), 2);
    ASSERT_EQ(read.Packages()[0].Products.size(), 1);
    EXPECT_EQ(read.Packages()[0].Products[0].ProductKey, QStringLiteral("PR-Y"));
    EXPECT_EQ(read.Packages()[0].Products[0].Copies, 4);
    EXPECT_EQ(read.Code, QStringLiteral("C2"));
    // Saving drops the look-up caches, so they answer the saved texts.
    EXPECT_EQ(m_back->GetPackageLabel(QStringLiteral("PK-A")), QStringLiteral("A: Alpha 2"));
    EXPECT_EQ(m_back->GetOfferDescription(), QStringLiteral("Summer offer"));
}

TEST_F(DatabaseOrders, PackageLookUpsAndPricesAnswerRowsOnceAndZeroWithout)
{
    COfferRecord offer(QStringLiteral("OF-2"), QStringLiteral("C"), QStringLiteral("D"), QString());
    offer.AddPackage(Package("PK-P", "P", "Priced", {}));
    offer.AddPackage(Package("PK-U", "U", "Unpriced", {}));
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) SELECT PackageID,1,2.5 FROM Packages WHERE "
                "PackageKey='PK-P'");
    // COleCurrency counts in ten-thousandths: 2.5 for one, times 3 copies, is 7.5 and so 75000. A
    // package without a price row and a package that does not exist both give 0, so a caller
    // cannot tell these from a price of zero.
    EXPECT_EQ(m_back->GetPackagePrice(QStringLiteral("PK-P"), 3), COleCurrency(75000));
    EXPECT_EQ(m_back->GetPackagePrice(QStringLiteral("PK-U"), 3), COleCurrency(0));
    EXPECT_EQ(m_back->GetPackagePrice(QStringLiteral("none"), 1), COleCurrency(0));

    EXPECT_EQ(m_back->GetPackageCode(QStringLiteral("PK-P")), QStringLiteral("P"));
    // An unknown key gives 0 or an empty text from the look-ups rather than an exception, unlike
    // GetOrder.
    EXPECT_EQ(m_back->GetPackageSequence(QStringLiteral("none")), 0);
    EXPECT_TRUE(m_back->GetPackageName(QStringLiteral("none")).isEmpty());
    // Cached: a changed row is not seen until the caches drop.
    m_db->Query("UPDATE Packages SET Name='Changed' WHERE PackageKey='PK-P'");
    // Only the code of this package has been asked for so far, not its name. That the old name
    // still comes back shows that the earlier look-ups had already cached the name too.
    EXPECT_EQ(m_back->GetPackageName(QStringLiteral("PK-P")), QStringLiteral("Priced"));
    m_back->ResetCaches();
    EXPECT_EQ(m_back->GetPackageName(QStringLiteral("PK-P")), QStringLiteral("Changed"));
}

TEST_F(DatabaseOrders, AJobWithoutAnOfferGetsTheEmptyOfferAndProductsRoundTrip)
{
    COfferRecord offer;
    // No offer was saved for this job, so the record must come back as not present instead of the
    // call failing.
    m_back->GetOffer(offer);
    EXPECT_FALSE(offer.IsPresent());
    EXPECT_TRUE(m_back->GetOfferDescription().isEmpty());

    CProductRecord product;
    product.ProductKey = QStringLiteral("PR-1");
    product.Description = QStringLiteral("Print");
    product.Type = 4;
    product.UserType = 7;
    product.Specialize = QStringLiteral("<size>8x10</size>");
    // SaveProduct takes a list, hence the braces around the single product. Target and SubType are
    // left at their defaults so that the row can be checked for NULL further down.
    m_back->SaveProduct({product});
    CProductRecord read;
    m_back->GetProduct(QStringLiteral("PR-1"), read);
    EXPECT_EQ(read.Description, QStringLiteral("Print"));
    EXPECT_EQ(read.UserType, 7);
    EXPECT_EQ(read.Specialize, product.Specialize);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Products WHERE Target IS NULL AND SubType IS NULL"), 1) << "0 and empty are NULL";
    // The record still holds PR-1 from the call above, so this also shows that GetProduct clears
    // what it is given when the key is unknown.
    m_back->GetProduct(QStringLiteral("none"), read);
    EXPECT_TRUE(read.ProductKey.isEmpty());

    // One product in three components of the job's orders gives three records.
    const QByteArray order = Order("O", "0");
    const QByteArray item = Item(order, "I", "", "");
    const QByteArray productId = Text("SELECT ProductID FROM Products WHERE ProductKey='PR-1'").toUtf8();
    // The three component rows are alike on purpose: the list has one entry per component and is
    // not reduced to distinct products, so a caller who wants each product once must filter it.
    for (int i = 0; i < 3; ++i)
        m_db->Query("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + productId + ")");
    CProductList ordered;
    m_back->GetOrderedProducts(ordered);
    ASSERT_EQ(ordered.size(), 3);
    for (const CProductRecord& p : ordered)
        EXPECT_EQ(p.ProductKey, QStringLiteral("PR-1"));
}

// Writes one job with orders of different shapes, then reads them through the cache. Order keys,
// row ids and item keys all appear as text in the expectations: typed objects and the ID
// translations use row ids, while GetOrder and the lists use keys. The order of the calls matters,
// because the first one loads the cache and the later ones test a cache that is already loaded.
TEST_F(DatabaseOrders, TheOrderCacheHoldsWhatTheRowsSay)
{
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,FolderKey) VALUES (" + m_job + ",'FO1')");
    const QByteArray family = Insert("INSERT INTO Families (JobID,FamilyKey) VALUES (" + m_job + ",'FA1')");
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'SU1')");
    const QByteArray customer = Insert("INSERT INTO Customers (CustomerKey,JobID) VALUES ('CU1'," + m_job + ")");
    const QByteArray image = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + m_job + ",'IM1')");
    COfferRecord offer(QStringLiteral("OF-3"), QStringLiteral("C"), QStringLiteral("D"), QString());
    offer.AddPackage(Package("PK-A", "A", "Alpha", {Product("PR-X", "Portrait", 1, 1)}));
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    const QByteArray package = Text("SELECT PackageID FROM Packages WHERE PackageKey='PK-A'").toUtf8();
    const QByteArray product = Text("SELECT ProductID FROM Products WHERE ProductKey='PR-X'").toUtf8();

    // "10": a paper order of a subject, with a component, its images and texts.
    const QByteArray paper = Order("10", "0");
    // The card number is stored here as its bare digits, so the mask expected further down must be
    // added on reading.
    m_db->Query("UPDATE Orders SET OrderCreated='2026-05-04 10:20:30',OrderDate='2026-05-04',ProductsCost=12.5,"
                "Lastname='Smith',PmtCcNumber='1234',Paid=3,Existence=2 WHERE OrderID=" + paper);
    const QByteArray first = Item(paper, "I10", ",SubjectID,PackageID,PackageOptions,Copies,Cost",
                                  "," + subject + "," + package + ",'<portrait>pose=1</portrait>',2,5.5");
    const QByteArray component = Insert("INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,"
                                        "Copies,DigitalDPI) VALUES (" + first + "," + product + ",'pose=1','T1',2,0)");
    // Two links to the same image that differ only in the sequence: 0 for one, NULL for the other.
    // Only the first is expected in the record.
    m_db->Query("INSERT INTO OrderComponentImages (OrderComponentID,Sequence,ImageID) VALUES (" + component + ",0," + image
                + "),(" + component + ",NULL," + image + ")");
    m_db->Query("INSERT INTO OrderItemText (OrderItemID,Name,Value) VALUES (" + first + ",'Note','kept')," + "(" + first
                + ",'Empty',NULL)");
    // "9": online, no customer, identified as a subject and as a folder, with a contact.
    const QByteArray online = Order("9", "1");
    const QByteArray identified = Item(online, "I9", ",FolderID", "," + folder);
    m_db->Query("INSERT INTO OrderItemIdentifyStatus (OrderItemID,Status) VALUES (" + identified + ",2)");
    m_db->Query("INSERT INTO OrderItemIdentifyContacts (OrderItemID,Name,Phone) VALUES (" + identified + ",'Ann','555')");
    // The same item gets a subject and a folder identification, so that reading has to choose
    // between them.
    m_db->Query("INSERT INTO OrderItemIdentifySubjects (OrderItemID,Lastname) VALUES (" + identified + ",'Smith')");
    m_db->Query("INSERT INTO OrderItemIdentifyFolders (OrderItemID,Name,Extra) VALUES (" + identified + ",'Room 4','am')");
    // A status without contact or identification is not loaded.
    const QByteArray statusOnly = Item(online, "I9b", "", "");
    m_db->Query("INSERT INTO OrderItemIdentifyStatus (OrderItemID,Status) VALUES (" + statusOnly + ",1)");
    // "11": a paper order of a customer for a family; "12": an order without items.
    const QByteArray owned = Order("11", "0", customer);
    Item(owned, "I11", ",FamilyID", "," + family);
    Order("12", "3");
    // An order of another job is not the job's.
    const QByteArray otherJob = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHER','other')");
    m_db->Query("INSERT INTO Orders (JobID,OrderKey) VALUES (" + otherJob + ",'X')");

    COrderRecord record;
    // This must stay the first call that touches orders. A GetOrders before it would load the
    // cache, and the throw would then come from the reload path, which is tested separately below.
    EXPECT_THROW(m_back->GetOrder(CObjectID(QStringLiteral("missing")), record), std::invalid_argument)
        << "a missing key is an error when the call loads the cache";
    EXPECT_EQ(SetOf(m_back->GetOrders()), (std::set<QString>{"10", "11", "12", "9"}));
    // Keys compare as text, character by character, so "10" comes before "9" because '1' is less
    // than '9'.
    EXPECT_EQ(m_back->GetOrders().first().Text(), QStringLiteral("10")) << "plain text order";

    m_back->GetOrder(CObjectID(QStringLiteral("10")), record);
    EXPECT_EQ(record.Source, 0);
    EXPECT_EQ(record.OrderCreated, QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30)));
    EXPECT_EQ(record.OrderDate, QDate(2026, 5, 4));
    EXPECT_EQ(record.ProductsCost, 12.5);
    EXPECT_EQ(record.Lastname, QStringLiteral("Smith"));
    EXPECT_EQ(record.PmtCcNumber, QStringLiteral("****1234")) << "shown masked, as the job file shows it";
    EXPECT_EQ(record.Paid, 3);
    EXPECT_EQ(record.Existence, 2);
    // The typed object holds the SubjectID of the row, while the item's ObjectKey below holds the
    // key "SU1". Mixing the two up would find nothing.
    EXPECT_EQ(record.Object, CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subject))));
    EXPECT_EQ(record.ShootObject, record.Object);
    ASSERT_EQ(record.Items.size(), 1);
    const COrderItemRecord& item = record.Items[0];
    EXPECT_EQ(item.ObjectKind, OrderItemSubject);
    EXPECT_EQ(item.ObjectKey, QStringLiteral("SU1"));
    EXPECT_EQ(item.OfferKey, QStringLiteral("OF-3"));
    EXPECT_EQ(item.PackageCode, QStringLiteral("A"));
    EXPECT_EQ(item.Copies, 2);
    EXPECT_EQ(item.Cost, 5.5);
    // No status row was written for this item, and that reads as IdentifyUnset.
    EXPECT_EQ(item.IdentifyStatus, IdentifyUnset);
    ASSERT_EQ(item.Components.size(), 1);
    EXPECT_EQ(item.Components[0].ProductKey, QStringLiteral("PR-X"));
    EXPECT_EQ(item.Components[0].ProductDescription, QStringLiteral("Portrait"));
    EXPECT_EQ(item.Components[0].TemplateCode, QStringLiteral("T1"));
    ASSERT_EQ(item.Components[0].Images.size(), 1) << "an image without a sequence is not loaded";
    EXPECT_EQ(item.Components[0].Images[0].ImageKey, QStringLiteral("IM1"));
    ASSERT_EQ(item.Texts.size(), 1u) << "a text without a value is not loaded";
    // The row's name is "Note" but it is looked up as "NOTE". at() throws if the name is not
    // found, so a map that minded case would fail here.
    EXPECT_EQ(item.Texts.at(QStringLiteral("NOTE")), QStringLiteral("kept")) << "names without regard to case";

    m_back->GetOrder(CObjectID(QStringLiteral("9")), record);
    // The first item belongs to a folder, yet neither object of the order is set: an item's folder
    // is not carried up to the order as the subject of "10" is.
    EXPECT_EQ(record.Object, CTypedObjectID());
    EXPECT_EQ(record.ShootObject, CTypedObjectID());
    ASSERT_EQ(record.Items.size(), 2);
    EXPECT_EQ(record.Items[0].ObjectKind, OrderItemFolder);
    // Status 2 in the row reads as IdentifyDeferred. It counts here because the item also has a
    // contact and an identification.
    EXPECT_EQ(record.Items[0].IdentifyStatus, IdentifyDeferred);
    EXPECT_EQ(record.Items[0].ContactName, QStringLiteral("Ann"));
    ASSERT_TRUE(record.Items[0].Identify);
    EXPECT_EQ(record.Items[0].Identify->GetType(), 1) << "a folder identification stands over a subject's";
    // The description is put together from the Name "Room 4" and the Extra "am", the latter in
    // braces.
    EXPECT_EQ(record.Items[0].Identify->GetDescription(), QStringLiteral("Room 4, {am}"));
    // This item does have a status row with 1, but reads the same as an item with no status at
    // all.
    EXPECT_EQ(record.Items[1].IdentifyStatus, IdentifyUnset);
    EXPECT_FALSE(record.Items[1].Identify);

    m_back->GetOrder(CObjectID(QStringLiteral("11")), record);
    // The customer of the order stands over the family of its item for Object, while ShootObject
    // still names the family.
    EXPECT_EQ(record.Object, CTypedObjectID(OT_CUSTOMER, CObjectID(QString::fromLatin1(customer))));
    EXPECT_EQ(record.ShootObject, CTypedObjectID(OT_FAMILY, CObjectID(QString::fromLatin1(family))));
    EXPECT_EQ(record.CustomerKey, QStringLiteral("CU1"));

    m_back->GetOrder(CObjectID(QStringLiteral("12")), record);
    // An order without rows in OrderItems still gives one item, with an empty key and no object.
    // Code that walks the items must test for the empty key and cannot take a size of 1 as proof
    // of a real item.
    ASSERT_EQ(record.Items.size(), 1);
    EXPECT_TRUE(record.Items[0].OrderItemKey.isEmpty());
    EXPECT_EQ(record.Items[0].ObjectKind, OrderItemNone);
    EXPECT_TRUE(record.Items[0].Components.isEmpty());

    // A loaded cache reloads once for a key it lacks, which finds another workstation's new
    // order; a key still missing after the reload is an error too.
    EXPECT_THROW(m_back->GetOrder(CObjectID(QStringLiteral("missing")), record), std::invalid_argument);
    Order("13", "0");
    m_back->GetOrder(CObjectID(QStringLiteral("13")), record);
    EXPECT_EQ(record.OrderKey, QStringLiteral("13"));

    // The object index and the translations between keys and ids.
    const COrderItemList ofSubject =
        m_back->GetOrderItemsOfObject(CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subject))), {}, {});
    ASSERT_EQ(ofSubject.size(), 1);
    EXPECT_EQ(ofSubject[0].OrderKey, QStringLiteral("10"));
    EXPECT_TRUE(
        m_back->GetOrderItemsOfObject(CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subject))), {1}, {}).isEmpty());
    // The folder is found through the item of online order "9", although that order's own Object
    // is empty: the index goes by items, not by the order's object.
    EXPECT_EQ(m_back->GetOrderItemsOfObject(CTypedObjectID(OT_FOLDER, CObjectID(QString::fromLatin1(folder))), {0, 1}, {}).size(),
              1);
    EXPECT_TRUE(m_back->GetOrderItemsOfObject(CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("999"))), {}, {}).isEmpty());
    // GetOrderID and GetOrderItemID turn keys into row ids, GetOrderKey and GetOrderItemKey turn
    // them back. GetOrderKeyOfItem differs: it takes an item's key, not its id, and gives the key
    // of the order.
    EXPECT_EQ(m_back->GetOrderID(QStringLiteral("10")).Text(), QString::fromLatin1(paper));
    EXPECT_EQ(m_back->GetOrderKey(CObjectID(QString::fromLatin1(online))), QStringLiteral("9"));
    EXPECT_EQ(m_back->GetOrderItemID(QStringLiteral("I10")).Text(), QString::fromLatin1(first));
    EXPECT_EQ(m_back->GetOrderItemKey(CObjectID(QString::fromLatin1(first))), QStringLiteral("I10"));
    EXPECT_EQ(m_back->GetOrderKeyOfItem(CObjectID(QStringLiteral("I9b"))).Text(), QStringLiteral("9"));
    // A key or id that is unknown gives an empty result here and does not throw as GetOrder does.
    EXPECT_TRUE(m_back->GetOrderID(QStringLiteral("none")).IsEmpty());
    EXPECT_TRUE(m_back->GetOrderItemKey(CObjectID(QStringLiteral("0"))).isEmpty());
}

// The orders cover sources 0 to 4, with source 0 both with and without a pre-order. Each filter
// value must pick exactly its own keys, so an order that slips into the wrong group fails a case.
TEST_F(DatabaseOrders, TheOrdersFilterPicksItsOrders)
{
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    const QByteArray set = Insert("INSERT INTO PreOrderSets (JobID,Name) VALUES (" + m_job + ",'Spring')");
    const QByteArray inDefault = Insert("INSERT INTO PreOrders (SubjectID) VALUES (" + subject + ")");
    const QByteArray inSet = Insert("INSERT INTO PreOrders (SubjectID,PreOrderSetID) VALUES (" + subject + "," + set + ")");
    // What makes these two differ from "PAPER" is only that their item names a pre-order; the
    // source is 0 for all three. The first pre-order has no set and so belongs to the default one.
    Item(Order("P0", "0"), "IP0", ",PreOrderID", "," + inDefault);
    Item(Order("P1", "0"), "IP1", ",PreOrderID", "," + inSet);
    Order("PAPER", "0");
    Order("ON", "1");
    Order("FU", "2");
    Order("FE", "3");
    Order("FE4", "4");
    const std::set<QString> all{"P0", "P1", "PAPER", "ON", "FU", "FE", "FE4"};
    // The set is used only with filter 2, where an empty text means the default set. Filter 3
    // takes sources 1 and 2 and filter 4 takes source 3 alone, so "FE4" with source 4 turns up
    // only where nothing is filtered. A value without a meaning of its own, such as 7, filters
    // nothing.
    const struct {
        const char* name;
        int filter;
        QString set;
        std::set<QString> keys;
    } cases[] = {
        {"all", 0, QString(), all},
        {"paper orders from pre-orders", 1, QString(), {"P0", "P1"}},
        {"pre-orders of the default set", 2, QString(), {"P0"}},
        {"pre-orders of a set", 2, QString::fromLatin1(set), {"P1"}},
        {"online and fulfil", 3, QString(), {"ON", "FU"}},
        {"front end", 4, QString(), {"FE"}},
        {"any other value", 7, QString(), all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetOf(m_back->GetOrderKeys(c.filter, CObjectID(c.set))), c.keys);
    }
}

TEST_F(DatabaseOrders, ItemsAreDescribedByPackageCodeOptionsAndCopies)
{
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    COfferRecord offer(QStringLiteral("OF-4"), QStringLiteral("C"), QStringLiteral("D"), QString());
    offer.AddPackage(Package("PK-A", "A", "Alpha", {}));
    offer.AddPackage(Package("PK-B", "B", "Beta", {}));
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    const QByteArray a = Text("SELECT PackageID FROM Packages WHERE PackageKey='PK-A'").toUtf8();
    const QByteArray b = Text("SELECT PackageID FROM Packages WHERE PackageKey='PK-B'").toUtf8();
    const QByteArray set = Insert("INSERT INTO PreOrderSets (JobID,Name) VALUES (" + m_job + ",'Fall')");
    const QByteArray inSet = Insert("INSERT INTO PreOrders (SubjectID,PreOrderSetID) VALUES (" + subject + "," + set + ")");
    const QByteArray columns = ",SubjectID,PackageID,PackageOptions,Copies";
    const QByteArray paper = Order("O1", "0");
    // I1 and I2 have the same package and options, so they are described as one entry with their
    // copies added: 1 + 1 gives "x 2". A single copy, as in I3, gets no number.
    Item(paper, "I1", columns, "," + subject + "," + a + ",'<portrait>pose=1</portrait>',1");
    Item(paper, "I2", columns, "," + subject + "," + a + ",'<portrait>pose=1</portrait>',1");
    Item(paper, "I3", columns, "," + subject + "," + b + ",'',1");
    Item(Order("O2", "0"), "I4", columns + ",PreOrderID", "," + subject + "," + b + ",'',3," + inSet);
    // Five copies of B that must not appear in any text of the object; if they did, the total for
    // B would be 9 instead of 4.
    Item(Order("O3", "3"), "I5", columns, "," + subject + "," + b + ",'',5");

    EXPECT_EQ(m_back->GetOrderItemsText(CObjectID(QStringLiteral("O1"))), QStringLiteral("[A] (pose=1) x 2 / [B]"));
    const CTypedObjectID object(OT_SUBJECT, CObjectID(QString::fromLatin1(subject)));
    // Front-end orders are not described; "*" takes every set, the empty id the orders of none.
    EXPECT_EQ(m_back->GetObjectOrdersText(object, CObjectID(QStringLiteral("*"))), QStringLiteral("[A] (pose=1) x 2 / [B] x 4"));
    EXPECT_EQ(m_back->GetObjectOrdersText(object, CObjectID()), QStringLiteral("[A] (pose=1) x 2 / [B]"));
    EXPECT_EQ(m_back->GetObjectOrdersText(object, CObjectID(QString::fromLatin1(set))), QStringLiteral("[B] x 3"));
}

// Calls the stored functions directly in SQL and compares each with a value worked out from the
// rows above the table. The prices are chosen so that a wrong package, quantity or offer gives a
// different number.
TEST_F(DatabaseOrders, StoredFunctionsAnswerTheirRows)
{
    // Another offer with a package "B" of its own, written first so that its ids come first.
    const QByteArray otherOffer = Insert("INSERT INTO Offers (OfferKey) VALUES ('OF-OTHER')");
    const QByteArray otherB = Insert("INSERT INTO Packages (OfferID,PackageKey,Code) VALUES (" + otherOffer + ",'PK-OB','B')");
    m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) VALUES (" + otherB + ",1,100)");
    COfferRecord offer(QStringLiteral("OF-F"), QStringLiteral("C"), QStringLiteral("D"), QString());
    offer.AddPackage(Package("PK-A", "A", "Alpha", {}));
    offer.AddPackage(Package("PK-B", "B", "Beta", {}));
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    const QByteArray id = Text("SELECT OfferID FROM Offers WHERE OfferKey='OF-F'").toUtf8();
    const QByteArray a = Text("SELECT PackageID FROM Packages WHERE PackageKey='PK-A'").toUtf8();
    const QByteArray b = Text("SELECT PackageID FROM Packages WHERE PackageKey='PK-B'").toUtf8();
    // B costs 4 for a quantity of 1 and 7 for a quantity of 2. The functions price by the single
    // copy, so 3 copies cost 3 x 4 = 12 and the 7 is never expected.
    m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) VALUES (" + a + ",1,2.5),(" + b + ",1,4),(" + b
                + ",2,7)");
    // The rate is a percentage: 10 percent of 50 is 5, which leaves 45.
    m_db->Query("UPDATE Offers SET DiscountRate=10 WHERE OfferID=" + id);

    // Pre-orders of the default set and of a set for a subject, a family and a folder.
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    const QByteArray family = Insert("INSERT INTO Families (JobID,FamilyKey) VALUES (" + m_job + ",'F')");
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,FolderKey) VALUES (" + m_job + ",'G')");
    const QByteArray set = Insert("INSERT INTO PreOrderSets (JobID,Name) VALUES (" + m_job + ",'Spring')");
    // Writes one pre-order with its items, numbered from 0 in the order given. The column decides
    // whether a subject, a family or a folder owns it, and inSet is raw SQL, so "NULL" puts it in
    // the default set.
    auto preOrder = [&](const QByteArray& column, const QByteArray& owner, const QByteArray& inSet,
                        std::initializer_list<std::pair<const char*, int>> items) {
        const QByteArray row =
            Insert("INSERT INTO PreOrders (" + column + ",PreOrderSetID) VALUES (" + owner + "," + inSet + ")");
        int sequence = 0;
        for (const auto& item : items)
            m_db->Query("INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Copies) VALUES (" + row + ","
                        + QByteArray::number(sequence++) + ",'" + item.first + "'," + QByteArray::number(item.second)
                        + ")");
    };
    // The offer has no package "Z", so those 5 copies add nothing: 2 x 4 for B and 1 x 2.5 for A
    // make the 10.5 expected below. With the other offer's B at 100 the sum would be far off.
    preOrder("SubjectID", subject, "NULL", {{"B", 2}, {"A", 1}, {"Z", 5}});
    preOrder("SubjectID", subject, set, {{"B", 1}});
    preOrder("FamilyID", family, "NULL", {{"B", 3}});
    // 4 x 2.5 for A and 1 x 4 for B make the 14 expected for the folder.
    preOrder("FolderID", folder, set, {{"A", 4}, {"B", 1}});

    // The expected values are SQL text, not C++ values: a string must carry its own quotes, and
    // NULL stands for no result. The loop below relies on this to choose how to compare.
    const struct {
        const char* name;
        QByteArray call;
        QByteArray expected;
    } cases[] = {
        {"the job's offer", "JobOfferID(" + m_job + ")", id},
        {"the job's price list", "JobPricelistID(" + m_job + ")", id},
        {"the job's offer of an unknown job", "JobOfferID(999999)", "NULL"},
        {"a package by its code", "PackageIDForCode(" + id + ",'B')", b},
        {"the other package by its code", "PackageIDForCode(" + id + ",'A')", a},
        {"a code the offer lacks", "PackageIDForCode(" + id + ",'Z')", "NULL"},
        {"a code of another offer", "PackageIDForCode(" + otherOffer + ",'B')", otherB},
        {"single-copy price times copies", "PackageSellPrice(" + b + "," + id + ",3)", "12"},
        {"a package of another list", "PackageSellPrice(" + otherB + "," + id + ",1)", "NULL"},
        {"any list", "PackageSellPrice(" + otherB + ",NULL,2)", "200"},
        {"discount", "OfferDiscountAmount(" + id + ",50)", "5"},
        {"discounted price", "OfferDiscountedPrice(" + id + ",50)", "45"},
        {"no discount without an offer", "OfferDiscountedPrice(999999,50)", "50"},
        {"subject, default set", "SubjectPreOrderSetPrice(" + subject + ",NULL)", "10.5"},
        {"subject, a set", "SubjectPreOrderSetPrice(" + subject + "," + set + ")", "4"},
        {"family, default set", "FamilyPreOrderSetPrice(" + family + ",NULL)", "12"},
        {"family, a set it has none in", "FamilyPreOrderSetPrice(" + family + "," + set + ")", "NULL"},
        {"folder, a set", "FolderPreOrderSetPrice(" + folder + "," + set + ")", "14"},
        {"portrait option", "ExtractProductOption('<portrait>pose=1</portrait><group>row</group>',1)", "'pose=1'"},
        {"group option", "ExtractProductOption('<portrait>pose=1</portrait><group>row</group>',3)", "'row'"},
        {"a group the text lacks", "ExtractProductOption('<portrait>pose=1</portrait>',2)", "NULL"},
        {"an unclosed group", "ExtractProductOption('<group>row',3)", "NULL"},
        {"an unknown type", "ExtractProductOption('<portrait>x</portrait>',4)", "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The <=> operator gives 1 when both sides are NULL, where = would give NULL. Numbers are
        // rounded to 4 places so that a difference in scale does not matter; strings and NULL are
        // compared as they are, because ROUND would turn text into a number. A NULL where a number
        // is expected gives 0 and fails.
        const QByteArray same = c.expected.startsWith('\'') || c.expected == "NULL"
            ? "(" + c.call + ") <=> " + c.expected
            : "ROUND(" + c.call + ",4) <=> ROUND(" + c.expected + ",4)";
        // The text after << is only evaluated when the check fails, so the second call of the
        // function costs nothing otherwise.
        EXPECT_EQ(Count("SELECT " + same), 1) << c.call.constData() << " gave '"
                                              << Text("SELECT " + c.call).toStdString() << "'";
    }
}

// The rule is kept by the database itself: up to four digits, with or without the mask in front,
// are accepted, and anything longer or with other characters makes the UPDATE fail.
TEST_F(DatabaseOrders, ACardNumberIsStoredAsItsLastFourDigitsOnly)
{
    const QByteArray order = Order("CC", "1");
    const struct {
        const char* number;
        bool stored;
        const char* shown;
    } cases[] = {
        {"1234", true, "****1234"},
        {"****1234", true, "****1234"},
        {"42", true, "****42"},
        {"", true, ""},
        {"12345678", false, nullptr},
        {"12-34", false, nullptr},
        {"41111111", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QByteArray update = QByteArray("UPDATE Orders SET PmtCcNumber='") + c.number + "' WHERE OrderID=" + order;
        if (!c.stored) {
            EXPECT_ANY_THROW(m_db->Query(update));
            continue;
        }
        m_db->Query(update);
        // All cases share one order, and the cache would go on answering the number of the
        // previous case. A freeze of kind 1 makes the next GetOrder read the row again.
        m_back->Freeze(1);
        m_back->Unfreeze(1);
        COrderRecord record;
        m_back->GetOrder(CObjectID(QStringLiteral("CC")), record);
        EXPECT_EQ(record.PmtCcNumber, QString::fromLatin1(c.shown));
    }
}

TEST_F(DatabaseOrders, AnOrderWithoutAKeyHidesNoOtherOrder)
{
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    Item(Order("A1", "0"), "I1", ",SubjectID", "," + subject);
    // Written with Insert because Order would put the key in quotes. The row lies between A1 and
    // A3 by id, so grouping items by order wrongly would show up in one of its neighbours.
    const QByteArray keyless = Insert("INSERT INTO Orders (JobID,OrderKey,Source) VALUES (" + m_job + ",NULL,0)");
    Item(keyless, "IX", ",SubjectID", "," + subject);
    const QByteArray third = Order("A3", "0");
    Item(third, "I3a", ",SubjectID", "," + subject);
    Item(third, "I3b", "", "");

    EXPECT_EQ(SetOf(m_back->GetOrders()), (std::set<QString>{"A1", "A3"}));
    EXPECT_EQ(SetOf(m_back->GetOrderKeys(0, CObjectID())), (std::set<QString>{"A1", "A3"}));
    COrderRecord record;
    m_back->GetOrder(CObjectID(QStringLiteral("A3")), record);
    EXPECT_EQ(record.OrderKey, QStringLiteral("A3"));
    ASSERT_EQ(record.Items.size(), 2);
    EXPECT_EQ(record.Items[0].OrderItemKey, QStringLiteral("I3a"));
    m_back->GetOrder(CObjectID(QStringLiteral("A1")), record);
    ASSERT_EQ(record.Items.size(), 1);
    // The empty key must not find the order without a key; it counts as missing like any other
    // unknown key.
    EXPECT_THROW(m_back->GetOrder(CObjectID(QString()), record), std::invalid_argument);
    const COrderItemList items =
        m_back->GetOrderItemsOfObject(CTypedObjectID(OT_SUBJECT, CObjectID(QString::fromLatin1(subject))), {}, {});
    std::set<QString> itemKeys;
    for (const COrderItemRecord& item : items)
        itemKeys.insert(item.OrderItemKey);
    // IX names the subject but belongs to the order without a key, so it is left out of the index.
    // I3b is missing because it has no subject.
    EXPECT_EQ(itemKeys, (std::set<QString>{"I1", "I3a"}));
}

TEST_F(DatabaseOrders, ItemsOfAnObjectAreFilteredBySourceKindAndVariant)
{
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    const char* sources[] = {"0", "1", "2", "3", "4"};
    // The temporary byte arrays behind constData() live until the end of the whole statement, so
    // the pointers stay valid while Order and Item use them.
    for (const char* source : sources)
        Item(Order((QByteArray("O") + source).constData(), source), (QByteArray("I") + source).constData(), ",SubjectID",
             "," + subject);
    const CTypedObjectID object(OT_SUBJECT, CObjectID(QString::fromLatin1(subject)));
    // Both lists must match, and an empty list lets everything through. Sources 0, 1 and 3 are
    // first variants, 2 and 4 second ones. So kind 1 with variant 2 leaves only source 2, and
    // kinds 0 and 2 with variant 1 leave sources 0 and 3.
    const struct {
        const char* name;
        IntList kinds;
        IntList variants;
        std::set<QString> orders;
    } cases[] = {
        {"no filter", {}, {}, {"O0", "O1", "O2", "O3", "O4"}},
        {"first variants", {}, {1}, {"O0", "O1", "O3"}},
        {"second variants", {}, {2}, {"O2", "O4"}},
        {"online, second variant", {1}, {2}, {"O2"}},
        {"paper and front end, first variant", {0, 2}, {1}, {"O0", "O3"}},
        {"a variant no order has", {}, {3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<QString> orders;
        for (const COrderItemRecord& item : m_back->GetOrderItemsOfObject(object, c.kinds, c.variants))
            orders.insert(item.OrderKey);
        EXPECT_EQ(orders, c.orders);
    }
}

TEST_F(DatabaseOrders, AFreezeBeforeOrderWorkReadsTheOrdersAgain)
{
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    const QByteArray order = Order("F1", "0");
    Item(order, "I1", ",SubjectID", "," + subject);
    const CTypedObjectID object(OT_SUBJECT, CObjectID(QString::fromLatin1(subject)));
    COrderRecord record;
    // Both the order cache and the object index must be filled before the rows change, or the
    // checks that follow would read the new rows at once and prove nothing.
    m_back->GetOrder(CObjectID(QStringLiteral("F1")), record);
    ASSERT_EQ(m_back->GetOrderItemsOfObject(object, {}, {}).size(), 1);

    m_db->Query("UPDATE Orders SET Lastname='Changed' WHERE OrderID=" + order);
    Item(order, "I2", ",SubjectID", "," + subject);
    m_back->GetOrder(CObjectID(QStringLiteral("F1")), record);
    EXPECT_TRUE(record.Lastname.isEmpty()) << "cached until a freeze";
    // Kind 0 is the counterpart to the kind 1 used below; only the latter makes the orders be read
    // again.
    m_back->Freeze(0);
    m_back->Unfreeze(0);
    m_back->GetOrder(CObjectID(QStringLiteral("F1")), record);
    EXPECT_TRUE(record.Lastname.isEmpty()) << "another kind of freeze keeps the cache";

    m_back->Freeze(1);
    m_back->Unfreeze(1);
    m_back->GetOrder(CObjectID(QStringLiteral("F1")), record);
    EXPECT_EQ(record.Lastname, QStringLiteral("Changed"));
    EXPECT_EQ(record.Items.size(), 2);
    EXPECT_EQ(m_back->GetOrderItemsOfObject(object, {}, {}).size(), 2) << "the object index is built again";
}

// The save must be all or nothing. The first package is valid and the second fails, so any row
// found afterwards would be a leftover of a save that was half done.
TEST_F(DatabaseOrders, AFailedOfferSaveLeavesNoRows)
{
    COfferRecord offer(QStringLiteral("OF-R"), QStringLiteral("C"), QStringLiteral("D"), QString());
    offer.AddPackage(Package("PK-A", "A", "Alpha", {Product("PR-X", "Portrait", 1, 1)}));
    // A code longer than its column fails the second package's row.
    offer.AddPackage(Package("PK-B", QByteArray(80, 'B').constData(), "Beta", {Product("PR-Y", "Group", 3, 1)}));
    EXPECT_ANY_THROW(m_back->SaveOffer(offer, QString(), QString(), QString()));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Products"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packages"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers WHERE OfferKey='OF-R'"), 0);
    // The job must not point to an offer either, since that link is written by the same save.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE OfferID IS NOT NULL AND JobID=" + m_job), 0);
    COfferRecord read;
    // This checks the cache as well as the rows: the record of the failed save must not be kept
    // and handed out as the job's offer.
    m_back->GetOffer(read);
    EXPECT_FALSE(read.IsPresent());
}

TEST_F(DatabaseOrders, TheOfferIsReadOnceUntilItIsSaved)
{
    COfferRecord offer(QStringLiteral("OF-C"), QStringLiteral("C"), QStringLiteral("Cached"), QString());
    offer.AddPackage(Package("PK-A", "A", "Alpha", {}));
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    COfferRecord read;
    m_back->GetOffer(read);
    // The rows are changed behind the back end, so from here on the cached record and the tables
    // disagree. An answer of "Changed" or a missing package would mean that the tables were read.
    m_db->Query("UPDATE Offers SET Description='Changed' WHERE OfferKey='OF-C'");
    m_db->Query("DELETE FROM Packages WHERE PackageKey='PK-A'");
    m_back->GetOffer(read);
    EXPECT_EQ(read.Description, QStringLiteral("Cached")) << "the second call runs no query";
    EXPECT_EQ(read.Packages().size(), 1);
    // Saves the cached record over the changed rows. This writes the deleted package again, which
    // the count at the end confirms.
    ASSERT_TRUE(m_back->SaveOffer(read, QString(), QString(), QString()));
    m_back->GetOffer(read);
    EXPECT_EQ(read.Description, QStringLiteral("Cached")) << "the saved record";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Packages WHERE PackageKey='PK-A'"), 1);
}

TEST_F(DatabaseOrders, IdentificationOfAFolderStandsOverAFamilysOverASubjects)
{
    const QByteArray order = Order("ID", "1");
    // Type 2 is a subject, 4 a family and 1 a folder. The numbers do not follow the rank, so the
    // choice between several identifications cannot be made by comparing them.
    const struct {
        const char* name;
        bool subject, family, folder;
        int type;
    } cases[] = {
        {"subject only", true, false, false, 2},
        {"family over subject", true, true, false, 4},
        {"family only", false, true, false, 4},
        {"folder over family", false, true, true, 1},
        {"folder over both", true, true, true, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The items are written in the order of the table, from I0 to I4. The check below relies
        // on this, as it pairs item i of the record with case i.
        const QByteArray item = Item(order, ("I" + QByteArray::number(n++)).constData(), "", "");
        if (c.subject)
            m_db->Query("INSERT INTO OrderItemIdentifySubjects (OrderItemID,Lastname) VALUES (" + item + ",'Smith')");
        if (c.family)
            m_db->Query("INSERT INTO OrderItemIdentifyFamilies (OrderItemID,Name) VALUES (" + item + ",'Smiths')");
        if (c.folder)
            m_db->Query("INSERT INTO OrderItemIdentifyFolders (OrderItemID,Name) VALUES (" + item + ",'Room 4')");
    }
    COrderRecord record;
    // The order is read only after all identifications are written. An earlier call would have
    // cached the items without them.
    m_back->GetOrder(CObjectID(QStringLiteral("ID")), record);
    ASSERT_EQ(record.Items.size(), int(std::size(cases)));
    for (int i = 0; i < record.Items.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(record.Items[i].Identify);
        EXPECT_EQ(record.Items[i].Identify->GetType(), cases[i].type);
    }
}

TEST_F(DatabaseOrders, PaymentStateAndExistenceAreUnsigned16BitCodes)
{
    const QByteArray order = Order("P", "1");
    // 65535 is the largest unsigned 16-bit value. Read into a signed 16-bit field it would become
    // -1, and 40000 would become -25536, so both values show that no sign creeps in on the way.
    m_db->Query("UPDATE Orders SET Paid=65535,Existence=40000 WHERE OrderID=" + order);
    COrderRecord record;
    m_back->GetOrder(CObjectID(QStringLiteral("P")), record);
    EXPECT_EQ(record.Paid, 65535);
    EXPECT_EQ(record.Existence, 40000);
    EXPECT_ANY_THROW(m_db->Query("UPDATE Orders SET Paid=-1 WHERE OrderID=" + order));
}

TEST_F(DatabaseOrders, ARetouchIsKeptOncePerOrderProductAndObject)
{
    const QByteArray order = Order("R", "0");
    const QByteArray subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S')");
    const QByteArray family = Insert("INSERT INTO Families (JobID,FamilyKey) VALUES (" + m_job + ",'F')");
    const QByteArray image = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + m_job + ",'IM')");
    // Traced by row: the first is kept, the second differs only in its image and is dropped, the
    // third has another product and the fourth another object, so both are kept. The fifth repeats
    // the fourth. The sixth, without order and product, is kept and the seventh repeats it. That
    // leaves 4.
    const QByteArray rows[] = {
        "(" + order + ",7," + subject + ",NULL,NULL)",
        "(" + order + ",7," + subject + ",NULL," + image + ")",
        "(" + order + ",8," + subject + ",NULL,NULL)",
        "(" + order + ",7,NULL," + family + ",NULL)",
        "(" + order + ",7,NULL," + family + ",NULL)",
        "(NULL,NULL," + subject + ",NULL,NULL)",
        "(NULL,NULL," + subject + ",NULL,NULL)",
    };
    // IGNORE turns a duplicate into a skipped row instead of an error, so only the count tells
    // what was kept. An ordinary MySQL unique index lets rows with NULL in it repeat; here the
    // repeated rows with NULL must be dropped too, so the table's rule has to treat NULL as a
    // value.
    for (const QByteArray& row : rows)
        m_db->Query("INSERT IGNORE INTO Retouches (OrderID,ProductID,SubjectID,FamilyID,ImageID) VALUES " + row);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches"), 4) << "another image of the same object adds nothing";
}

} // namespace
