// A workstation on a server list whose server is lost just after it committed, before its answer
// came back (a proxy in front of the test server keeps that answer; the list names the server
// itself next): the work is found done by its mark on the next server, and what the work made
// (the new page's id, the saved offer's) is still known to the workstation, whose new session has
// none of the lost one's variables.
#include "tests/document/databasebackendtest.h"
#include "tests/sql/lossyproxy.h"

#include "document/createdocument.h"
#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "model/detailsfields.h"
#include "model/offer.h"
#include "model/preorderitem.h"
#include "model/objectid.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QCoreApplication>

#include <memory>
#include <string>

namespace {

using Loss = sqltest::LossyProxy::Loss;

class DatabaseLostAnswer : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Lost answers"));
        if (HasFatalFailure())
            return;
        const CObjectID folder = m_back->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
        m_subject = m_back->CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S1"));
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        // The workstation: its own back end on the job, through the proxy first.
        auto session = std::make_shared<sql::MySql>();
        const QString proxyHost = QStringLiteral("127.0.0.1");
        session->SetServers({{proxyHost, m_proxy->Port()}, {m_settings.host, m_settings.port}});
        ASSERT_TRUE(session->Connect(proxyHost, m_proxy->Port(), m_settings.user, m_settings.password, m_database))
            << session->LastConnectError().toStdString();
        m_session = session;
        m_station = std::make_unique<CTheDocumentSQL>(nullptr, m_session);
        m_station->OpenDocument(m_back->GetPathName(), 0);
    }
    void TearDown() override
    {
        // A move's notice waits for the event loop: shown here, not in the next test of the program.
        QCoreApplication::processEvents();
        if (m_station)
            m_station->CloseDocument();
        m_station.reset();
        m_session.reset();
        m_proxy.reset();
        DatabaseBackEndTest::TearDown();
    }
    CPackPageRecord Page() const
    {
        CPackPageRecord page;
        page.QueueID = m_station->GetSelectedPackQueue();
        page.PageObject = CTypedObjectID(OT_SUBJECT, m_subject);
        page.Pose = QStringLiteral("1");
        page.Layout = QStringLiteral("8x10 single");
        page.Item = QStringLiteral("8x10");
        page.Copies = 1;
        return page;
    }

    CObjectID m_subject;
    std::unique_ptr<sqltest::LossyProxy> m_proxy;
    std::shared_ptr<sql::MySql> m_session;
    std::unique_ptr<CTheDocumentSQL> m_station;
};

struct PageLoss {
    Loss loss;
    const char* what;
};

TEST_F(DatabaseLostAnswer, APageWhoseCommitAnswerWasLostIsQueuedOnceAndItsIdMarksItPrinted)
{
    const PageLoss cases[] = {
        {Loss::AfterAnswer, "committed, its answer lost: found done by its mark"},
        {Loss::BeforeForwarding, "never committed: written again on the next server"},
    };
    qint64 pages = 0;
    for (const PageLoss& c : cases) {
        SCOPED_TRACE(c.what);
        m_proxy->LoseAt("COMMIT", c.loss);
        const CObjectID added = m_station->AddToQueue(Page());
        ++pages;
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE JobID=" + m_job), pages);
        const QString last = Text("SELECT MAX(PackPageID) FROM PackPages WHERE JobID=" + m_job);
        EXPECT_EQ(added.Text(), last);
        m_station->SetPackPagePrinted(added, true);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages WHERE Status=-1 AND PackPageID=" + last.toUtf8()), 1);
        EXPECT_TRUE(m_station->IsPackPagePrinted(added));
    }
    // Every page of the job is printed, as another workstation reads them.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages JOIN PackPages USING (PackPageID) WHERE Status=-1 AND JobID=" + m_job),
              pages);
}

TEST_F(DatabaseLostAnswer, AnOfferWhoseCommitAnswerWasLostIsTheJobsOfferAfterwards)
{
    const PageLoss cases[] = {
        {Loss::AfterAnswer, "committed, its answer lost: found done by its mark"},
        {Loss::BeforeForwarding, "never committed: saved again on the next server"},
    };
    int n = 0;
    for (const PageLoss& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QString key = QStringLiteral("OF-%1").arg(n);
        const COfferRecord offer(key, QStringLiteral("C"), QStringLiteral("Offer %1").arg(n), QString());
        m_proxy->LoseAt("COMMIT", c.loss);
        ASSERT_TRUE(m_station->SaveOffer(offer, QString(), QString(), QString()));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Offers WHERE OfferKey='" + key.toUtf8() + "'"), 1);
        EXPECT_EQ(Text("SELECT IFNULL(OfferID,'none') FROM Jobs WHERE JobID=" + m_job),
                  Text("SELECT OfferID FROM Offers WHERE OfferKey='" + key.toUtf8() + "'"));
        EXPECT_EQ(m_station->GetOfferDescription(), QStringLiteral("Offer %1").arg(n));
    }
}

struct SaveLoss {
    const char* at; // the statement whose session is lost
    Loss loss;
};

// The detail writers run whole again wherever their session is lost, and are done once: lost
// before or at the begin, with the work's mark, or at the COMMIT whether or not it committed.
TEST_F(DatabaseLostAnswer, DetailFieldsAndJobTagsLostAnywhereInTheirSaveAreSavedOnce)
{
    const SaveLoss cases[] = {
        {"START TRANSACTION", Loss::BeforeForwarding}, {"START TRANSACTION", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding}, {"INSERT INTO TransactionMarks", Loss::AfterAnswer},
        {"COMMIT", Loss::BeforeForwarding}, {"COMMIT", Loss::AfterAnswer},
    };
    const qint32 job = m_station->GetOpenJobID();
    int n = 0;
    for (const SaveLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        // One new job field each time: the save removes the one before.
        CDetailsFields fields;
        CDetailsField field;
        field.scope = DSC_JOB;
        field.name = QStringLiteral("Field %1").arg(n);
        field.type = DFT_TEXT;
        fields.Add(field);
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(m_station->SaveDetailFields(fields, DFS_FOLDERS, 0, 0, 0, job));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Text("SELECT GROUP_CONCAT(CONCAT(Name,':',Sequence)) FROM Fields WHERE FieldSet=2 AND JobID=" + m_job),
                  QStringLiteral("Field %1:1").arg(n));

        const QString tag = QStringLiteral("tag %1").arg(n);
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(m_station->SetJobTags(TextSet{tag, QStringLiteral("kept")}));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Text("SELECT GROUP_CONCAT(Tag ORDER BY Tag) FROM JobTags WHERE JobID=" + m_job),
                  QStringLiteral("kept,%1").arg(tag));
        EXPECT_TRUE(m_station->GetJobTags() == (TextSet{tag, QStringLiteral("kept")}));
    }
}

// The pre-order writers outside a batch run whole again wherever their session is lost, and are
// done once; the first comment makes the subject's row, the later ones change it.
TEST_F(DatabaseLostAnswer, PreOrderCommentsAndPaymentsLostAnywhereInTheirWriteAreWrittenOnce)
{
    const SaveLoss cases[] = {
        {"START TRANSACTION", Loss::BeforeForwarding}, {"START TRANSACTION", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding}, {"INSERT INTO TransactionMarks", Loss::AfterAnswer},
        {"COMMIT", Loss::BeforeForwarding}, {"COMMIT", Loss::AfterAnswer},
    };
    const CTypedObjectID subject(OT_SUBJECT, m_subject);
    const QByteArray rows = "SELECT COUNT(*) FROM PreOrders WHERE SubjectID=" + m_subject.Text().toUtf8();
    int n = 0;
    for (const SaveLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        const QString comment = QStringLiteral("comment %1").arg(n);
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(m_station->SetPreOrderComment(subject, comment, CObjectID()));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count(rows), 1);
        EXPECT_EQ(Text("SELECT Comment FROM PreOrders WHERE SubjectID=" + m_subject.Text().toUtf8()), comment);

        const bool paid = n % 2 == 1;
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(m_station->SetPreOrderPaid(subject, paid, CObjectID()));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count(rows), 1);
        m_back->ResetCaches();
        EXPECT_EQ(m_back->HasPreOrderPaid(subject, CObjectID()), paid);
    }
}

// A build of orders from pre-orders runs whole again wherever its session is lost, and is done
// once: every pre-order is in one order item of an order of its own, and none is left to build.
TEST_F(DatabaseLostAnswer, OrdersBuiltFromPreOrdersLostAnywhereInTheBuildAreBuiltOnce)
{
    const SaveLoss cases[] = {
        {"START TRANSACTION", Loss::BeforeForwarding}, {"START TRANSACTION", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding}, {"INSERT INTO TransactionMarks", Loss::AfterAnswer},
        {"COMMIT", Loss::BeforeForwarding}, {"COMMIT", Loss::AfterAnswer},
    };
    COfferPackageProduct product;
    product.ProductKey = QStringLiteral("PR-1");
    product.Type = 1;
    product.TemplateKey = QStringLiteral("T-PR-1");
    product.Copies = 2;
    COfferPackage pack;
    pack.PackageKey = QStringLiteral("PK-P");
    pack.Code = QStringLiteral("P");
    pack.Name = QStringLiteral("Pack");
    pack.Products = {product};
    COfferRecord offer(QStringLiteral("OF"), QStringLiteral("C"), QStringLiteral("Offer"), QString());
    offer.AddPackage(pack);
    ASSERT_TRUE(m_back->SaveOffer(offer, QString(), QString(), QString()));
    const CObjectID folder = m_back->CreateFolder(CObjectID(), QStringLiteral("Orders"), CDetailsValues(), QStringLiteral("FO"));
    int n = 0;
    for (const SaveLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        // Two new subjects' pre-orders each time.
        for (int i = 0; i < 2; ++i) {
            const CObjectID subject =
                m_back->CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("PO%1-%2").arg(n).arg(i));
            m_back->CreatePreOrder(CTypedObjectID(OT_SUBJECT, subject),
                                   CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("P"), QString(), 1)}, CObjectID(),
                                   CObjectID());
        }
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(m_station->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*"))));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders WHERE Processed=0"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE JobID=" + m_job), 2 * n);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 2 * n);
        EXPECT_EQ(Count("SELECT COUNT(DISTINCT PreOrderID) FROM OrderItems"), 2 * n);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderComponents"), 2 * n);
        EXPECT_FALSE(m_station->CountUnprocessedPreOrders());
    }
}

// The program-wide session on a list whose first server is the proxy: a new job or a merge into a
// database job lost at its begin, with its mark or at its COMMIT runs again whole or is found done
// by its mark, and is done once either way.
class SharedSessionLostAnswer : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        m_shared = dynamic_cast<sql::MySql*>(sql::GetDatabaseServer().get());
        ASSERT_TRUE(m_shared);
        const QString proxyHost = QStringLiteral("127.0.0.1");
        m_shared->SetServers({{proxyHost, m_proxy->Port()}, {m_settings.host, m_settings.port}});
        ASSERT_TRUE(m_shared->Connect(proxyHost, m_proxy->Port(), m_settings.user, m_settings.password, m_database))
            << m_shared->LastConnectError().toStdString();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_target = DocumentPtr();
        if (m_shared) {
            m_shared->SetServers({});
            EXPECT_TRUE(m_shared->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        }
        m_proxy.reset();
        DatabaseJobTest::TearDown();
    }

    std::unique_ptr<sqltest::LossyProxy> m_proxy;
    sql::MySql* m_shared = nullptr;
    DocumentPtr m_target;
};

TEST_F(SharedSessionLostAnswer, AMergeLostAnywhereIsMergedOnce)
{
    const SaveLoss cases[] = {
        {"START TRANSACTION", Loss::BeforeForwarding}, {"START TRANSACTION", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding}, {"INSERT INTO TransactionMarks", Loss::AfterAnswer},
        {"COMMIT", Loss::BeforeForwarding}, {"COMMIT", Loss::AfterAnswer},
    };
    m_target = NewJob(BackEndDatabase, QStringLiteral("Merged"));
    ASSERT_TRUE(m_target);
    auto* back = dynamic_cast<CTheDocumentSQL*>(m_target->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    int n = 0;
    for (const SaveLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        const QString source = m_dir.filePath(QStringLiteral("Source%1.qwf").arg(n));
        {
            DocumentPtr file = NewJob(BackEndJobFile, QStringLiteral("Source%1").arg(n));
            ASSERT_TRUE(file);
            const CObjectID room =
                file->CreateFolder(CObjectID(), QStringLiteral("Room %1").arg(n), CDetailsValues(), QStringLiteral("R%1").arg(n));
            file->CreateSubject(room, QStringLiteral("S%1").arg(n), CDetailsValues(), QStringLiteral("K-S%1").arg(n));
            ASSERT_TRUE(file->SaveDocument());
            ASSERT_TRUE(file->CloseDocument());
        }
        m_proxy->LoseAt(c.at, c.loss);
        bool merged = false;
        EXPECT_NO_THROW(merged = m_target->MergeJob(source, MergeMode::Merge, 0, 0, MergeImports()));
        EXPECT_TRUE(merged);
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE JobID=" + job), n);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Subjects WHERE JobID=" + job), n);
        EXPECT_EQ(m_target->GetFolders().size(), n);
        EXPECT_EQ(m_target->GetSubjects().size(), n);
    }
}

TEST_F(SharedSessionLostAnswer, ANewJobLostAnywhereInItsCreationIsMadeOnce)
{
    const SaveLoss cases[] = {
        {"START TRANSACTION", Loss::BeforeForwarding}, {"START TRANSACTION", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding}, {"INSERT INTO TransactionMarks", Loss::AfterAnswer},
        {"COMMIT", Loss::BeforeForwarding}, {"COMMIT", Loss::AfterAnswer},
    };
    int n = 0;
    for (const SaveLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        const QString name = QStringLiteral("Lost %1").arg(n);
        m_target = MakeDocument(BackEndDatabase);
        m_proxy->LoseAt(c.at, c.loss);
        bool made = false;
        EXPECT_NO_THROW(made = m_target->NewDocument(QStringLiteral("SQL:") + name, 0, JobAttributes(), false));
        EXPECT_TRUE(made);
        EXPECT_TRUE(m_proxy->Lost());
        const QByteArray quoted = "'" + name.toUtf8() + "'";
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Jobs WHERE Name=" + quoted), 1);
        auto* back = dynamic_cast<CTheDocumentSQL*>(m_target->Impl());
        ASSERT_TRUE(back);
        EXPECT_EQ(Text("SELECT JobID FROM Jobs WHERE Name=" + quoted), QString::number(back->GetOpenJobID()));
        // The job is usable at once: a folder made in it is its own.
        const CObjectID folder = m_target->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
        EXPECT_FALSE(folder.IsEmpty());
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE JobID=" + QByteArray::number(back->GetOpenJobID())), 1);
        m_target->CloseDocument();
    }
}

} // namespace
