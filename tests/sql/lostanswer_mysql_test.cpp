// Sessions on a server list that lose their server at a chosen command, through a proxy in front
// of the private test server (the list names the proxy, then the server itself): a transaction
// or a lone write whose COMMIT answer was lost is found done by its mark and not done again; one
// lost before its COMMIT reached the server runs again; each is done exactly once.
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"

#include "sql/errors.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

using Loss = sqltest::LossyProxy::Loss;

class LostAnswers : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->Query("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
        m_db->Query("INSERT INTO t (id, n) VALUES (1, 0), (2, 0)");
        sqltest::MakeTransactionMarks(*m_db);
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
    }
    void TearDown() override
    {
        m_session.reset();
        m_proxy.reset();
        sqltest::MySqlTest::TearDown();
    }
    // A session through the proxy, with the server itself as the next of its list.
    sql::MySql& Session()
    {
        m_session = std::make_unique<sql::MySql>();
        const QString proxyHost = QStringLiteral("127.0.0.1");
        m_session->SetServers({{proxyHost, m_proxy->Port()}, {m_settings.host, m_settings.port}});
        EXPECT_TRUE(m_session->Connect(proxyHost, m_proxy->Port(), m_settings.user, m_settings.password, m_database))
            << m_session->LastConnectError().toStdString();
        return *m_session;
    }
    int N(int id) { return m_db->Query("SELECT n FROM t WHERE id=" + QByteArray::number(id))->GetSingleValue().ToInt(); }
    int Marks() { return m_db->Query("SELECT COUNT(*) FROM TransactionMarks")->GetSingleValue().ToInt(); }

    std::unique_ptr<sqltest::LossyProxy> m_proxy;
    std::unique_ptr<sql::MySql> m_session;
};

struct TransactionLoss {
    const char* at; // the query the session is lost at
    Loss loss;
    int runs; // how often the work ran
};

TEST_F(LostAnswers, ATransactionLostAtAnyPointIsDoneOnceAndAnsweredByItsMarkAfterCommit)
{
    const TransactionLoss cases[] = {
        {"COMMIT", Loss::AfterAnswer, 1},      // committed, answer lost: the mark says so
        {"COMMIT", Loss::BeforeForwarding, 2}, // never committed: runs again
        {"UPDATE t SET n=n+1 WHERE id=2", Loss::BeforeForwarding, 2},
        {"UPDATE t SET n=n+1 WHERE id=2", Loss::AfterAnswer, 2},
    };
    int expected = 0;
    for (const TransactionLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        sql::MySql& db = Session();
        m_proxy->LoseAt(c.at, c.loss);
        int runs = 0;
        sql::RunTransaction(db, [&] {
            ++runs;
            db.Query("UPDATE t SET n=n+1 WHERE id=1");
            db.Query("UPDATE t SET n=n+1 WHERE id=2");
        });
        ++expected;
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(N(1), expected);
        EXPECT_EQ(N(2), expected);
        EXPECT_FALSE(db.InTransaction());
    }
}

struct BeginLoss {
    Loss loss;
    int times; // how many begins through the proxy lose their session
};

// A begin whose session is lost (the server stalled, or died) is begun again on the next server of
// the list, not on the one that lost it; the work runs once there.
TEST_F(LostAnswers, ABeginLostOnItsServerIsBegunOnTheNextAndTheWorkDoneOnce)
{
    const BeginLoss cases[] = {
        {Loss::BeforeForwarding, 1},
        {Loss::AfterAnswer, 1},
        {Loss::BeforeForwarding, 20}, // every begin the proxy sees
        {Loss::AfterAnswer, 20},
    };
    const QString next = m_settings.host + QLatin1Char(':') + QString::number(m_settings.port);
    int expected = 0;
    for (const BeginLoss& c : cases) {
        SCOPED_TRACE(std::string(c.loss == Loss::AfterAnswer ? "after its answer" : "before it") + ", "
                     + std::to_string(c.times) + " times");
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        sql::MySql& db = Session();
        m_proxy->LoseAt("START TRANSACTION", c.loss, c.times);
        int runs = 0;
        sql::RunTransaction(db, [&] {
            ++runs;
            db.Query("UPDATE t SET n=n+1 WHERE id=1");
        });
        ++expected;
        EXPECT_EQ(m_proxy->Losses(), 1);
        EXPECT_EQ(db.CurrentServer().toStdString(), next.toStdString());
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(N(1), expected);
        EXPECT_FALSE(db.InTransaction());
    }
}

struct LoneLoss {
    const char* at;
    Loss loss;
};

TEST_F(LostAnswers, ALoneWriteLostWithItsSessionIsDoneOnceWhereverItWasLost)
{
    // The lone write runs in a transaction of its own with a mark.
    const LoneLoss cases[] = {
        {"INSERT INTO t", Loss::BeforeForwarding},
        {"INSERT INTO t", Loss::AfterAnswer},
        {"INSERT INTO TransactionMarks", Loss::BeforeForwarding},
        {"COMMIT", Loss::BeforeForwarding},
        {"COMMIT", Loss::AfterAnswer},
    };
    int rows = 2;
    for (const LoneLoss& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        sql::MySql& db = Session();
        m_proxy->LoseAt(c.at, c.loss);
        const auto result = db.Query("INSERT INTO t (n) VALUES (7)");
        ++rows;
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(result->GetAffectedRows(), 1);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM t")->GetSingleValue().ToInt(), rows);
        // The new row's id, as the session that wrote it tells it, whichever session that was.
        const qint64 id = m_db->Query("SELECT MAX(id) FROM t")->GetSingleValue().ToInt64();
        EXPECT_EQ(db.GetLastInsertId(), id);
        EXPECT_EQ(db.Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64(), id);
        EXPECT_FALSE(db.InTransaction());
    }
}

TEST_F(LostAnswers, ALoneWriteWithoutMarksThatLostItsAnswerIsReportedNotDoneTwice)
{
    m_db->Query("DROP TABLE TransactionMarks");
    sql::MySql& db = Session();
    m_proxy->LoseAt("UPDATE t", Loss::AfterAnswer);
    try {
        db.Query("UPDATE t SET n=n+1 WHERE id=1");
        ADD_FAILURE() << "no exception";
    } catch (const sql::MySql::Error& e) {
        EXPECT_EQ(sql::ClassifyError(e), sql::ErrorKind::LostConnection) << e.what();
    }
    EXPECT_EQ(N(1), 1);
    // The session goes on with the next statement.
    EXPECT_EQ(db.Query("SELECT n FROM t WHERE id=1")->GetSingleValue().ToInt(), 1);
}

// A transaction whose session was lost and that its caller left without rolling back is over:
// the next transaction begins on the next server and runs once, instead of failing as lost.
TEST_F(LostAnswers, ATransactionLeftAfterItsSessionWasLostDoesNotStopTheNext)
{
    sql::MySql& db = Session();
    m_proxy->LoseAt("UPDATE t SET n=n+1 WHERE id=1", Loss::BeforeForwarding);
    db.Begin();
    EXPECT_THROW(db.Query("UPDATE t SET n=n+1 WHERE id=1"), sql::MySql::Error);
    EXPECT_TRUE(m_proxy->Lost());
    int runs = 0;
    EXPECT_NO_THROW(sql::RunTransaction(db, [&] {
        ++runs;
        db.Query("UPDATE t SET n=n+1 WHERE id=2");
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(N(1), 0);
    EXPECT_EQ(N(2), 1);
    EXPECT_FALSE(db.InTransaction());
}

// A COMMIT lost with a network that went away never reached the server, which has not noticed
// the client is gone: the lost session still holds its transaction, its rows' locks and its
// mark's. The check of the mark ends that session on its server first (else the check, and the
// work run again, would wait for those locks until the lock wait gave up); the work is then done
// once, as for any COMMIT that was never sent.
TEST_F(LostAnswers, ACommitCutOffFromItsServerEndsTheLostSessionThereAndIsDoneOnce)
{
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "a lone write" : "a transaction");
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        sql::MySql& db = Session();
        const int before = N(1);
        const int rows = m_db->Query("SELECT COUNT(*) FROM t")->GetSingleValue().ToInt();
        m_proxy->LoseAt("COMMIT", Loss::ClientCutOff);
        int runs = 0;
        try {
            if (alone) {
                db.Query("INSERT INTO t (n) VALUES (7)");
            } else {
                sql::RunTransaction(db, [&] {
                    ++runs;
                    db.Query("UPDATE t SET n=n+1 WHERE id=1");
                });
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(runs, alone ? 0 : 2);
        EXPECT_EQ(N(1), alone ? before : before + 1);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM t")->GetSingleValue().ToInt(), alone ? rows + 1 : rows);
        // Nothing of the cut-off session is left on the server: the other session's row is free.
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM t WHERE id=1 FOR UPDATE")->GetSingleValue().ToInt(), 1);
        EXPECT_FALSE(db.InTransaction());
    }
}

TEST_F(LostAnswers, OnOneServerNothingChanges)
{
    // Without a list a lone write is a plain statement, and a transaction writes no mark but, on a
    // cluster's node (the database tests run against any), the one it begins with.
    m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
    sql::RunTransaction(*m_db, [&] { m_db->Query("UPDATE t SET n=n+1 WHERE id=2"); });
    EXPECT_EQ(Marks(), m_db->Replicates() ? 1 : 0);
    EXPECT_EQ(N(1), 1);
    EXPECT_EQ(N(2), 1);
}

} // namespace
