// The database back end's retouches against the private test server: the work list and its
// filters, locks between two workstations, release by lock code, and the objects' pending flags.
#include "tests/document/databasebackendtest.h"

#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/mysql.h"
#include "sql/oleconvert.h"
#include "sql/server.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

// Helpers hand ids around as SQL text (QByteArray), the form m_job also has, so that one insert
// can be spliced into the next statement. Id() turns such a text into the CObjectID that the back
// end's methods take.
class DatabaseRetouches : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or a fatal failure in the base set-up returns from that function alone, so this
        // one has to look for it, or the job would be opened without a usable server.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Retouches"));
    }
    // LAST_INSERT_ID() is kept per connection, so inserts made by the other workstations'
    // connections cannot change the answer. For a statement that inserts several rows it would
    // give the id of the first.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // An empty job means the open one. Passing another job's id places the subject outside the
    // open job, which the filter test needs.
    QByteArray Subject(const QByteArray& key, const QByteArray& job = QByteArray())
    {
        return Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + (job.isEmpty() ? m_job : job) + ",'" + key
                      + "')");
    }
    // An order of the job with one item for the subject and one component of each product.
    QByteArray OrderFor(const char* key, const QByteArray& subject, const QList<QByteArray>& products,
                        const QByteArray& created = "'2026-03-04 10:00:00'")
    {
        // created is spliced in as an SQL expression, which is why the default value carries its
        // own quotes; a bare date would not parse as one.
        const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey,Source,OrderCreated) VALUES (" + m_job + ",'"
                                        + key + "',1," + created + ")");
        // The item key is the order key behind an I, so order O1 gets item IO1 and two orders with
        // different keys cannot share an item key.
        const QByteArray item = Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,SubjectID) VALUES (" + order + ",'I"
                                       + key + "'," + subject + ")");
        for (const QByteArray& product : products)
            m_db->Query("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + product + ")");
        return order;
    }
    QByteArray Product(const char* key, int type)
    {
        return Insert(QByteArray("INSERT INTO Products (ProductKey,Type) VALUES ('") + key + "',"
                      + QByteArray::number(type) + ")");
    }
    CObjectID Id(const QByteArray& id) { return CObjectID(QString::fromLatin1(id)); }
};

// The order holds one product of type 5 and one of type 1, and just the first may reach the work
// list. The expected row also shows where its values come from: the subject of the order item and,
// as retouch date, the creation time of the order.
TEST_F(DatabaseRetouches, CreateRetouchesTakesRetouchProductsOnceEach)
{
    const QByteArray retouch = Product("RT", 5);
    const QByteArray print = Product("PR", 1);
    const QByteArray ann = Subject("ANN");
    const QByteArray order = OrderFor("O1", ann, {retouch, print});
    m_back->CreateRetouches();
    // The second call meets the row the first one made and must leave it alone; an insert without
    // that check would bring the count below to 2.
    m_back->CreateRetouches();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches"), 1) << "only the retouch product, and only once";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE OrderID=" + order + " AND ProductID=" + retouch
                    + " AND SubjectID=" + ann + " AND RetouchDate='2026-03-04 10:00:00'"),
              1);
}

// The rows are stored in another order than they are expected back: Ann's row of 5 March goes in
// first, yet the list must read 1 March (Bob), 5 March (Ann), 6 March (order only). The rows of 2
// and 3 March would fall between them if they were not filtered out.
TEST_F(DatabaseRetouches, GetRetouchesFiltersByStatusOrderAndJob)
{
    const QByteArray retouch = Product("RT", 5);
    const QByteArray ann = Subject("ANN");
    const QByteArray order = OrderFor("O1", ann, {retouch}, "'2026-03-05 10:00:00'");
    m_back->CreateRetouches();
    // A flag row of a subject, locked; an order-only row; a row with neither; a row of another job.
    const QByteArray bob = Subject("BOB");
    m_db->Query("INSERT INTO Retouches (SubjectID,Status,RetouchDate,IsPending) VALUES (" + bob
                + ",1,'2026-03-01 09:00:00',1)");
    const QByteArray orderOnly = Insert("INSERT INTO Retouches (OrderID,ProductID,RetouchDate,Status) VALUES (" + order
                                        + ",NULL,'2026-03-06 00:00:00',-1)");
    m_db->Query("INSERT INTO Retouches (RetouchDate) VALUES ('2026-03-02 00:00:00')");
    const QByteArray other = Insert("INSERT INTO Jobs (Name,JobKey) VALUES ('Other','OTHERJOB')");
    const QByteArray stranger = Subject("STR", other);
    // This row names no job itself; it belongs to the other job through its subject.
    m_db->Query("INSERT INTO Retouches (SubjectID,RetouchDate) VALUES (" + stranger + ",'2026-03-03 00:00:00')");

    const CRetouchList all = m_back->GetRetouches(0);
    // Fatal, because the lines below index the list up to 2.
    ASSERT_EQ(all.size(), 3) << "the row of another job and the row without object or order stay out";
    EXPECT_EQ(all[0].second.Object, CTypedObjectID(OT_SUBJECT, Id(bob)));
    EXPECT_EQ(all[0].second.Status, 1);
    EXPECT_EQ(all[1].second.Object, CTypedObjectID(OT_SUBJECT, Id(ann)));
    EXPECT_EQ(all[1].second.OrderKey, QStringLiteral("O1"));
    EXPECT_EQ(all[1].second.ProductKey, QStringLiteral("RT"));
    EXPECT_EQ(all[1].first, m_back->GetOpenJobID());
    EXPECT_EQ(all[1].second.LockedAt.State, COleDateValue::Valid) << "a null lock time is day 0, valid";
    EXPECT_EQ(all[1].second.LockedAt.Value, 0.0);
    EXPECT_EQ(all[2].second.RetouchID, QString::fromLatin1(orderOnly));
    EXPECT_EQ(all[2].second.Object.type, OT_NONE) << "an order-only row";
    EXPECT_TRUE(all[2].second.Object.key.IsEmpty());
    EXPECT_EQ(all[2].first, m_back->GetOpenJobID()) << "the order's job";
    // An OLE date counts days from 30 December 1899 with the time as the fraction of a day, so 5
    // March 2026 at 10:00 is 46086 plus 10/24.
    double expected = 0;
    ASSERT_TRUE(sql::OleDateFromFields(2026, 3, 5, 10, 0, 0, &expected));
    EXPECT_DOUBLE_EQ(all[1].second.RetouchDate.Value, expected);

    struct Case {
        const char* name;
        int flags;
        int count;
    };
    // The low bits choose by status: 0x03 takes Ann (0) and Bob (1), 0x04 the order-only row (-1).
    // 0x10 asks for an order and finds Ann's row and the order-only one, 0x20 for a product and
    // finds Ann's. 0x80 lifts the job limit and adds the stranger's row, making 4; the row with
    // neither object nor order stays out even then. 0x81 combines the two kinds of bit: Ann and
    // the stranger are open, so 2.
    const Case cases[] = {
        {"open and locked", 0x03, 2},
        {"completed", 0x04, 1},
        {"with an order", 0x10, 2},
        {"with a product", 0x20, 1},
        {"every job", 0x80, 4},
        {"every job, open", 0x81, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_back->GetRetouches(c.flags).size(), c.count) << c.name;
    std::set<std::int32_t> jobs;
    for (const auto& entry : m_back->GetRetouches(0x80))
        jobs.insert(entry.first);
    EXPECT_EQ(jobs, (std::set<std::int32_t>{m_back->GetOpenJobID(), std::int32_t(other.toInt())}));
}

// Two back ends open the same job, each over its own connection, so what one knows of the other's
// lock has to come from the row. The steps build on each other: lock, refused lock, refused
// release, forced lock, release with completion.
TEST_F(DatabaseRetouches, TwoWorkstationsRaceForOneLockAndOnlyTheCodeReleases)
{
    const QByteArray ann = Subject("ANN");
    const QByteArray row = Insert("INSERT INTO Retouches (SubjectID,RetouchDate) VALUES (" + ann + ",NOW())");
    const QString path = m_back->GetPathName();
    CTheDocumentSQL first(nullptr, SecondConnection());
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(first.OpenDocument(path, 0));
    ASSERT_TRUE(second.OpenDocument(path, 0));

    const QString code = first.LockRetouch(Id(row), QStringLiteral("ann on one"), false);
    EXPECT_EQ(code.size(), 8);
    EXPECT_TRUE(second.LockRetouch(Id(row), QStringLiteral("bob on two"), false).isEmpty()) << "one lock only";
    EXPECT_EQ(second.RetouchLockedBy(Id(row)), QStringLiteral("ann on one"));
    // A refused release leaves the entry as it was, which the status of 1 below confirms.
    EXPECT_FALSE(second.ReleaseRetouch(Id(row), QStringLiteral("WRONG123"), false));
    EXPECT_EQ(Count("SELECT Status FROM Retouches WHERE RetouchID=" + row), 1);

    // Forcing takes the lock over while it is still held. It draws a new code, and that makes the
    // first holder's code worthless.
    const QString forced = second.LockRetouch(Id(row), QStringLiteral("bob on two"), true);
    ASSERT_FALSE(forced.isEmpty());
    EXPECT_NE(forced, code);
    EXPECT_EQ(Text("SELECT LockedBy FROM Retouches WHERE RetouchID=" + row), QStringLiteral("bob on two"))
        << "who forced it is recorded";
    EXPECT_FALSE(first.ReleaseRetouch(Id(row), code, false)) << "the older code no longer releases";
    // The last argument asks for completion. The row then goes to status -1, loses its pending
    // flag and takes CompletedBy from the holder of the lock, while the lock code stays in the
    // row.
    EXPECT_TRUE(second.ReleaseRetouch(Id(row), forced, true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE RetouchID=" + row
                    + " AND Status=-1 AND IsPending=0 AND CompletedBy='bob on two' AND CompletedAt IS NOT NULL AND "
                      "LockCode='"
                    + forced.toLatin1() + "'"),
              1);
    EXPECT_TRUE(first.LockRetouch(Id(row), QStringLiteral("ann"), false).isEmpty()) << "a completed entry is not open";
    EXPECT_TRUE(first.LockRetouch(CObjectID(), QStringLiteral("ann"), true).isEmpty()) << "an empty id locks nothing";
}

// The test before this one locks in turn; here both calls overlap, so a back end that read the
// status first and wrote the lock in a separate step could hand out two codes.
TEST_F(DatabaseRetouches, TwoWorkstationsLockingAtOnceGetOneLockBetweenThem)
{
    const QByteArray row = Insert("INSERT INTO Retouches (SubjectID) VALUES (" + Subject("ANN") + ")");
    const QString path = m_back->GetPathName();
    CTheDocumentSQL first(nullptr, SecondConnection());
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(first.OpenDocument(path, 0));
    ASSERT_TRUE(second.OpenDocument(path, 0));
    // Each workstation on a thread of its own with its own connection, let go at the same moment.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // Puts the row back to open and unheld. Without this the second round would find the first
        // round's lock and both calls would come back empty.
        m_db->Query("UPDATE Retouches SET Status=0,LockedBy=NULL,LockCode=NULL WHERE RetouchID=" + row);
        std::atomic<int> ready{0};
        QString codes[2];
        // Each thread counts itself in and spins until both are there, so the start-up time of a
        // thread does not give the other a head start. ready and codes are captured or passed by
        // address, which holds because both threads are joined within the round.
        const auto lock = [&](CTheDocumentSQL* back, const QString& who, QString* code) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            *code = back->LockRetouch(Id(row), who, false);
        };
        std::thread one(lock, &first, QStringLiteral("ann@one"), &codes[0]);
        std::thread two(lock, &second, QStringLiteral("bob@two"), &codes[1]);
        // The joins come before any look at codes: they end the threads' writes and make them
        // visible here.
        one.join();
        two.join();
        // Comparing the two emptiness flags for inequality fails both when two codes were given
        // and when none was.
        EXPECT_NE(codes[0].isEmpty(), codes[1].isEmpty()) << "exactly one lock";
        const QString holder = codes[0].isEmpty() ? QStringLiteral("bob@two") : QStringLiteral("ann@one");
        EXPECT_EQ(Text("SELECT LockedBy FROM Retouches WHERE RetouchID=" + row), holder);
        // The loser's code is empty, so the two joined together are just the winner's code,
        // whichever thread won.
        EXPECT_EQ(Text("SELECT LockCode FROM Retouches WHERE RetouchID=" + row), codes[0] + codes[1]);
    }
}

// The same rules as for the back end, this time through the document object, with a plain release
// that reopens the entry and then a second lock that is completed.
TEST_F(DatabaseRetouches, TheDocumentReleasesByTheLockCodeAndCompletingStoresMinusOne)
{
    const QByteArray ann = Subject("ANN");
    const QByteArray row = Insert("INSERT INTO Retouches (SubjectID,IsPending) VALUES (" + ann + ",1)");
    const CObjectID id = Id(row);
    // Asked early on purpose: the answer true is remembered now, so the same question after
    // completion shows whether releasing drops it.
    EXPECT_TRUE(m_document->IsRetouchPending(CTypedObjectID(OT_SUBJECT, Id(ann))));
    EXPECT_FALSE(m_document->ReleaseRetouch(id, QString(), false)) << "nothing held";
    const QString code = m_document->LockRetouch(id, QStringLiteral("ann@one"), false);
    ASSERT_EQ(code.size(), 8);
    EXPECT_EQ(Text("SELECT LockedBy FROM Retouches WHERE RetouchID=" + row), QStringLiteral("ann@one"));
    // Neither code fits the lock, so both rounds must leave the status at 1; the entry is still
    // held for the release that follows the loop.
    const struct {
        const char* name;
        QString code;
        bool released;
    } cases[] = {{"another code", QStringLiteral("WRONG123"), false},
                 {"no code", QString(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_document->ReleaseRetouch(id, c.code, false), c.released);
        EXPECT_EQ(Count("SELECT Status FROM Retouches WHERE RetouchID=" + row), c.released ? 0 : 1);
    }
    // Released without completion, the entry returns to status 0 with no holder and can be locked
    // again, as the next step does.
    EXPECT_TRUE(m_document->ReleaseRetouch(id, code, false));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE RetouchID=" + row + " AND Status=0 AND LockedBy IS NULL"), 1);

    const QString again = m_document->LockRetouch(id, QStringLiteral("ann@one"), false);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(m_document->ReleaseRetouch(id, again, true));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE RetouchID=" + row
                    + " AND Status=-1 AND IsPending=0 AND CompletedBy='ann@one' AND CompletedAt IS NOT NULL"),
              1);
    EXPECT_FALSE(m_document->IsRetouchPending(CTypedObjectID(OT_SUBJECT, Id(ann)))) << "the remembered flag is not kept";
    const CRetouchList done = m_document->GetRetouches(0x04);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].second.Status, -1);
    EXPECT_EQ(done[0].second.CompletedBy, QStringLiteral("ann@one"));
    EXPECT_TRUE(m_document->GetRetouches(0x03).isEmpty());
}

// The flag lives in two places, the back end's memory and a row of Retouches. Rows inserted
// directly go past the memory, and ResetCaches makes the back end read the rows again.
TEST_F(DatabaseRetouches, PendingFlagsAreRememberedAndWritten)
{
    const CTypedObjectID ann(OT_SUBJECT, Id(Subject("ANN")));
    const CTypedObjectID folder(OT_FOLDER, Id(Insert("INSERT INTO Folders (JobID,FolderKey) VALUES (" + m_job + ",'F')")));
    EXPECT_FALSE(m_back->IsRetouchPending(ann));
    m_db->Query("INSERT INTO Retouches (SubjectID,IsPending) VALUES (" + ann.key.Text().toLatin1() + ",1)");
    EXPECT_FALSE(m_back->IsRetouchPending(ann)) << "the first answer is remembered";
    // Setting the flag replaces the remembered answer and writes to the row inserted above, so the
    // subject still has one row.
    m_back->SetRetouchPending(ann, true, 0);
    EXPECT_TRUE(m_back->IsRetouchPending(ann));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE SubjectID=" + ann.key.Text().toLatin1()), 1)
        << "the existing flag row is updated";

    // The folder has no row yet, so one is made, with the folder in FolderID and the last argument
    // as its status.
    m_back->SetRetouchPending(folder, true, -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Retouches WHERE FolderID=" + folder.key.Text().toLatin1()
                    + " AND SubjectID IS NULL AND IsPending=1 AND Status=-1"),
              1);
    // Clearing the flag keeps the row and still stores the status, which goes from -1 to 0.
    m_back->SetRetouchPending(folder, false, 0);
    EXPECT_FALSE(m_back->IsRetouchPending(folder));
    EXPECT_EQ(Count("SELECT Status FROM Retouches WHERE FolderID=" + folder.key.Text().toLatin1()), 0);
    // After the reset the answers can come from the rows alone, so they prove that both settings
    // were written and not just remembered.
    m_back->ResetCaches();
    EXPECT_FALSE(m_back->IsRetouchPending(folder));
    EXPECT_TRUE(m_back->IsRetouchPending(ann));
}

} // namespace
