// The reports of a database job, over orders written as the ordering service leaves them on the
// private test server: group count, folder orders and order statistics.
#include "tests/sql/mysqltestenv.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "exchange/reports/folderordersreport.h"
#include "exchange/reports/groupcountreport.h"
#include "exchange/reports/orderstatisticsreport.h"
#include "exchange/reports/reportsettings.h"
#include "model/offer.h"
#include "sql/mysql.h"
#include "tests/exchange/reports/reportwalk.h"

using reporttest::Walk;

namespace {

// Two folders (Room 2 with Ann and the Lee family, Room 10 with Bob) and an offer of a portrait
// package A, a class composite C and a traditional group G. Orders: "10" paper for Ann (A and
// C), "11" online for the family (G, with notes), "12" an online fulfil order for Bob (C),
// "13" online and still to identify (A).
class DatabaseReports : public sqltest::SchemaTest {
protected:
    // The steps build on each other: the orders refer by ID to the job, the subjects and family,
    // and the packages, so those exist before the first order is written.
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip or fatal failure in the base set-up does not stop this function by itself, since
        // the test macros return only from the function that holds them. Without this check the
        // lines below would go on without a schema.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings outlive a test, so options left by an earlier one are wiped here and again
        // in TearDown.
        GetReportSettings() = CReportSettings();
        ASSERT_TRUE(ConnectShared());
        m_document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Reports"), 0, {}, false));
        // The job's ID and SaveOffer are reached through the SQL back end, so a document on
        // another back end ends the set-up here.
        auto* back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
        ASSERT_TRUE(back);
        // Kept as text because Order joins it straight into its SQL.
        m_job = QByteArray::number(back->GetOpenJobID());
        CTheDocument& doc = *m_document;
        room2 = doc.CreateFolder(CObjectID(), QStringLiteral("Room 2"), CDetailsValues(), QStringLiteral("F2"));
        room10 = doc.CreateFolder(CObjectID(), QStringLiteral("Room 10"), CDetailsValues(), QStringLiteral("F10"));
        ann = doc.CreateSubject(room2, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("SU1"));
        bob = doc.CreateSubject(room10, QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("SU2"));
        // The home folder is a setting of its own, made once the subject exists.
        doc.SetSubjectHomeFolder(ann, room2);
        doc.SetSubjectHomeFolder(bob, room10);
        // The reports place this family differently: the group count puts its item under the
        // folder with the empty key, the order and statistics reports under Room 2.
        family = doc.CreateFamily(CObjectID(), room2, QStringLiteral("Lee"), CDetailsValues(), QStringLiteral("FA1"));

        // Item and Package(key) later look up these package and product keys, so the offer has to
        // be saved before the first order.
        COfferRecord offer(QStringLiteral("OF-1"), QStringLiteral("C"), QStringLiteral("D"), QString());
        offer.AddPackage(Package("PK-A", "A", "Alpha", "PR-P", 1));
        offer.AddPackage(Package("PK-C", "C", "Class", "PR-C", 2));
        offer.AddPackage(Package("PK-G", "G", "Group", "PR-G", 3));
        ASSERT_TRUE(back->SaveOffer(offer, QString(), QString(), QString()));

        const QByteArray paper = Order("10", "0");
        // The extra columns and values start with a comma because Item appends them to its fixed
        // lists. The copies are given twice: in the values for the order item, and as the last
        // argument for its component.
        Item(paper, "I10a", ",SubjectID,PackageID,Copies", "," + Id("Subjects", "SU1") + "," + Package("PK-A") + ",1",
             "PR-P", 1);
        Item(paper, "I10b", ",SubjectID,PackageID,Copies", "," + Id("Subjects", "SU1") + "," + Package("PK-C") + ",2",
             "PR-C", 2);
        const QByteArray online = Order("11", "1");
        // Order writes just the job, key and source, so the notes are added to the finished row.
        m_db->Query("UPDATE Orders SET Notes='Leave at the desk' WHERE OrderID=" + online);
        Item(online, "I11", ",FamilyID,PackageID,Copies", "," + Id("Families", "FA1") + "," + Package("PK-G") + ",1",
             "PR-G", 1);
        // The source is 0 for paper, 1 for online and 2 for an online fulfil order.
        const QByteArray fulfil = Order("12", "2");
        Item(fulfil, "I12", ",SubjectID,PackageID,Copies", "," + Id("Subjects", "SU2") + "," + Package("PK-C") + ",3",
             "PR-C", 3);
        const QByteArray open = Order("13", "1");
        // This item gets neither a SubjectID nor a FamilyID. With the status row below it becomes
        // the unidentified line of the reports.
        const QByteArray item = Item(open, "I13", ",PackageID,Copies", "," + Package("PK-A") + ",1", "PR-P", 1);
        m_db->Query("INSERT INTO OrderItemIdentifyStatus (OrderItemID,Status) VALUES (" + item + ",0)");
        m_db->Query("INSERT INTO OrderItemIdentifyContacts (OrderItemID,Name,Phone) VALUES (" + item + ",'Zed','555')");
    }
    void TearDown() override
    {
        // The document is released before the base class cleans up, so that it is no longer open
        // on the schema by then.
        m_document = DocumentPtr();
        GetReportSettings() = CReportSettings();
        SchemaTest::TearDown();
    }

    // Makes a package of a single product, whose template key derives from the product key: PR-P
    // gives T-PR-P. The overload with one argument does something else, returning the ID of a
    // saved package.
    static COfferPackage Package(const char* key, const char* code, const char* name, const char* product, int type)
    {
        COfferPackageProduct part;
        part.ProductKey = QString::fromUtf8(product);
        part.Description = QString::fromUtf8(name);
        part.Type = type;
        part.TemplateKey = QStringLiteral("T-") + part.ProductKey;
        part.Copies = 1;
        COfferPackage package;
        package.PackageKey = QString::fromUtf8(key);
        package.Code = QString::fromUtf8(code);
        package.Name = QString::fromUtf8(name);
        package.Products = {part};
        return package;
    }
    qint64 Count(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToInt64(); }
    QByteArray Text(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToQString().toUtf8(); }
    // LAST_INSERT_ID() belongs to the connection, so it is read over the same m_db directly after
    // the insert, with no other insert between them.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // Derives the column names by dropping the table name's last letter: Subjects gives SubjectID
    // and SubjectKey. Families would leave Familie, which the replacement turns into Family, hence
    // FamilyID and FamilyKey.
    QByteArray Id(const char* table, const char* key)
    {
        const QByteArray t(table);
        return Text("SELECT " + t.left(t.size() - 1).replace("Familie", "Family") + "ID FROM " + t + " WHERE " +
                    t.left(t.size() - 1).replace("Familie", "Family") + "Key='" + key + "'");
    }
    // Gives the ID as text, ready to be joined into a list of values. The package must have been
    // saved by then.
    QByteArray Package(const char* key) { return Text(QByteArray("SELECT PackageID FROM Packages WHERE PackageKey='") + key + "'"); }
    QByteArray Order(const char* key, const char* source)
    {
        return Insert("INSERT INTO Orders (JobID,OrderKey,Source) VALUES (" + m_job + ",'" + key + "'," + source + ")");
    }
    // Adds an order item with one component and returns the item's ID, so that further rows can be
    // tied to it, as SetUp does for order 13.
    QByteArray Item(const QByteArray& order, const char* key, const QByteArray& columns, const QByteArray& values,
                    const char* product, int copies)
    {
        const QByteArray item = Insert("INSERT INTO OrderItems (OrderID,OrderItemKey" + columns + ") VALUES (" + order +
                                       ",'" + key + "'" + values + ")");
        // The product is named apart from the package in the values, so the caller keeps the two
        // in step: PK-A goes with PR-P, PK-C with PR-C and PK-G with PR-G.
        const QByteArray productId = Text(QByteArray("SELECT ProductID FROM Products WHERE ProductKey='") + product + "'");
        m_db->Query("INSERT INTO OrderComponents (OrderItemID,ProductID,Copies) VALUES (" + item + "," + productId + "," +
                    QByteArray::number(copies) + ")");
        return item;
    }

    DocumentPtr m_document;
    QByteArray m_job;
    // The document's own IDs. The SQL helpers do not take these but find the database IDs by key.
    CObjectID room2, room10, ann, bob, family;
};

} // namespace

// Bob's three copies of C make the Room 10 row, Ann's two the Room 2 row, and the family's G the
// last one. The portrait package A of orders 10 and 13 adds nothing.
TEST_F(DatabaseReports, GroupCountCountsEveryOrdersComponentsByFolder)
{
    // In the walked text a G line is a group heading and an R line a row, its cells parted by
    // bars.
    Walk<GroupCountReport::CTheReport> report(m_document, QString());
    // The fulfil order counts too; online orders, and a paper order made for no subject, count as
    // paid; the family's item counts under the folder with the empty key.
    EXPECT_EQ(report.Lines(true), (QStringList{"G Composite Group", "R Room 10|3|3||", "R Room 2|2|2||",
                                               "G Traditional Group", "R |1|1||"}));
}

TEST_F(DatabaseReports, CheckedDeliveredRunsByFolderLabelWithTheUnidentifiedLast)
{
    // The option is stored per report and is set before the report is built. The notes checked
    // further down depend on it.
    GetReportSettings().SetIncludeComments(ReportCheckedDelivered, true);
    Walk<FolderOrdersReport::CReportOrders> report(m_document, ReportCheckedDelivered, QString());
    const std::vector<ReportOrderRow>& rows = report.Rows();
    ASSERT_EQ(rows.size(), 4u) << "the fulfil order gives no row";
    EXPECT_EQ(rows[0].orderKey, QStringLiteral("10"));
    EXPECT_EQ(rows[1].orderKey, QStringLiteral("10"));
    EXPECT_EQ(rows[2].object.type, OT_FAMILY) << "subjects before families";
    // The question mark is the key of the unidentified folder. It closes this report, while the
    // statistics report sorts the same label before Room 2.
    EXPECT_EQ(rows[3].folderKey, QStringLiteral("?"));
    const QStringList lines = report.Lines(true);
    // Two headings and four rows.
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("G Room 2"));
    // Ann's two items in package sequence order; the second row's name is "..".
    EXPECT_TRUE(lines[1].contains(QStringLiteral("|A: Alpha|1||paper|10|"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|[ ]|[ ]"))) << "checked and delivered stay blank";
    // Ann's second row stands directly below her first, so her name is not repeated.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("R ..|C: Class|2||paper|10|"))) << lines[2].toStdString();
    // The online order's notes follow its last item; online items are not ticked paid.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("R Lee|G: Group|1||online|11|[ ]|")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" * Leave at the desk"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("G [Unidentified]"));
    EXPECT_TRUE(lines[5].contains(QStringLiteral("|A: Alpha|1||online|13|"))) << lines[5].toStdString();
    // For the family's row the nine cells are name, package, copies, an empty one, source, order
    // key, paid, checked and delivered.
    EXPECT_EQ(report.GetColumns().size(), 9u);
}

TEST_F(DatabaseReports, FolderOrdersShowTheCustomerColumnsAndNoNotes)
{
    Walk<FolderOrdersReport::CReportOrders> report(m_document, ReportFolderOrders, QString());
    const QStringList lines = report.Lines(true);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_FALSE(lines[3].contains(QStringLiteral("Leave at the desk")));
    EXPECT_EQ(report.GetColumns().size(), 8u);
    EXPECT_EQ(report.GetColumns()[5].title, QStringLiteral("Customer Name"));
    EXPECT_EQ(report.GetTitle(), m_document->GetTitle() + QStringLiteral(" - Folder Orders Report"));
}

// Order 12 is left out here too: Bob's three copies of C would otherwise give a Room 10 row. The
// cells after the label are paper, online, ordered, paid and the values of the last two, so one
// copy of A at 7.5 shows 7.5000 twice.
TEST_F(DatabaseReports, OrderStatisticsCountsPaperAndOnlineCopiesPerPackageAndFolder)
{
    // Only package A has a sell price: the other packages' values stay blank, not zero.
    m_db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) VALUES (" + Package("PK-A") + ",1,7.5)");
    Walk<OrderStatisticsReport::CReportOrders> report(m_document, QString());
    const QStringList lines = report.Lines(true);
    // Paper and online copies side by side, a dash for none; folder labels compare without regard
    // to case ("[" before "r").
    EXPECT_EQ(lines, (QStringList{"G A: Alpha", "R [Unidentified]|-|1|1|1|7.5000|7.5000", "R Room 2|1|-|1|1|7.5000|7.5000",
                                  "G C: Class", "R Room 2|2|-|2|2||", "G G: Group", "R Room 2|-|1|1|1||"}))
        << lines.join('\n').toStdString();
    EXPECT_EQ(report.GetColumns()[0].title, QStringLiteral("Package/Folder"));
}

TEST_F(DatabaseReports, APaperOrderOfACustomersPreOrderCarriesTheSubjectsCommentAndTheCustomer)
{
    m_db->Query("INSERT INTO Customers (CustomerKey,JobID,Lastname,Firstname) VALUES ('CU1'," + m_job + ",'Parent','Pat')");
    const QByteArray order = Order("14", "0");
    // The customer is tied to the order, while the item written next names Bob as its subject. The
    // two reports below each draw on one of these links.
    m_db->Query("UPDATE Orders SET CustomerID=(SELECT CustomerID FROM Customers WHERE CustomerKey='CU1') WHERE OrderID=" +
                order);
    Item(order, "I14", ",SubjectID,PackageID,Copies", "," + Id("Subjects", "SU2") + "," + Package("PK-A") + ",1", "PR-P", 1);
    // The comment is stored with the subject's pre-order in the job, not in the order's notes, so
    // the report has to find it through the order's subject.
    m_document->SetPreOrderComment(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("Bring a comb"), CObjectID());
    GetReportSettings().SetIncludeComments(ReportCheckedDelivered, true);

    Walk<FolderOrdersReport::CReportOrders> checked(m_document, ReportCheckedDelivered, QString());
    const QStringList lines = checked.Lines(true);
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("G Room 10"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("|A: Alpha|1||paper|14|"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" * Bring a comb"))) << "the comment of the subject's pre-order";

    Walk<FolderOrdersReport::CReportOrders> folders(m_document, ReportFolderOrders, QString());
    EXPECT_TRUE(folders.Lines(true)[1].contains(QStringLiteral("|14|Parent, Pat|"))) << "the order's customer";
}
