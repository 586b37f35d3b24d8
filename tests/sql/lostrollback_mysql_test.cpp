// Sessions that lose their server at a ROLLBACK, through a proxy in front of the private test
// server: the server undoes a lost session's open transaction, so the rollback is done; the run
// goes on (a conflict's retry runs the work again, on the next server of a list), and the
// session's next transaction reconnects. Also the transaction marks' clean-up after a commit,
// which never runs committed work again.
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"

#include "sql/errors.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Loss = sqltest::LossyProxy::Loss;

class LostRollbacks : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
        m_db->Query("INSERT INTO t (id, n) VALUES (1, 0)");
        sqltest::MakeTransactionMarks(*m_db);
    }
    void TearDown() override
    {
        m_session.reset();
        m_proxy.reset();
        sqltest::MySqlTest::TearDown();
    }
    // A session through a new proxy; with a list, the server itself is the next of it.
    sql::MySql& Session(bool list)
    {
        m_session.reset();
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        m_session = std::make_unique<sql::MySql>();
        const QString proxyHost = QStringLiteral("127.0.0.1");
        if (list)
            m_session->SetServers({{proxyHost, m_proxy->Port()}, {m_settings.host, m_settings.port}});
        EXPECT_TRUE(m_session->Connect(proxyHost, m_proxy->Port(), m_settings.user, m_settings.password, m_database))
            << m_session->LastConnectError().toStdString();
        return *m_session;
    }
    int N() { return m_db->Query("SELECT n FROM t WHERE id=1")->GetSingleValue().ToInt(); }

    std::unique_ptr<sqltest::LossyProxy> m_proxy;
    std::unique_ptr<sql::MySql> m_session;
};

struct RollbackLoss {
    Loss loss;
    bool list; // the session has a server list (else one server)
};

const RollbackLoss kRollbackLosses[] = {
    {Loss::BeforeForwarding, true},
    {Loss::AfterAnswer, true},
    {Loss::BeforeForwarding, false},
    {Loss::AfterAnswer, false},
};

std::string Trace(const RollbackLoss& c)
{
    return std::string(c.loss == Loss::AfterAnswer ? "ROLLBACK lost after its answer" : "ROLLBACK lost before it")
        + (c.list ? ", server list" : ", one server");
}

// The first run meets a conflict (as another node's commit makes it); its ROLLBACK loses the
// session. The retry runs the work again and commits it once, and the session goes on.
TEST_F(LostRollbacks, AConflictWhoseRollbackIsLostIsRunAgainAndDoneOnce)
{
    int expected = 0;
    for (const RollbackLoss& c : kRollbackLosses) {
        SCOPED_TRACE(Trace(c));
        sql::MySql& db = Session(c.list);
        m_proxy->LoseAt("ROLLBACK", c.loss);
        int runs = 0;
        try {
            sql::RunTransaction(db, [&] {
                ++runs;
                db.Query("UPDATE t SET n=n+1 WHERE id=1");
                if (runs == 1)
                    throw sql::MySql::Error(1213, "MySQL Error (1213): Deadlock found when trying to get lock");
            });
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ++expected;
        EXPECT_EQ(m_proxy->Losses(), 1);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(N(), expected);
        EXPECT_FALSE(db.InTransaction());
        if (c.list) {
            // The retry ran on the next server of the list.
            EXPECT_EQ(db.CurrentServer().toStdString(),
                      (m_settings.host + QLatin1Char(':') + QString::number(m_settings.port)).toStdString());
        }
        // The session's next transaction commits.
        try {
            sql::RunTransaction(db, [&] { db.Query("UPDATE t SET n=n+100 WHERE id=1"); });
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the next transaction: " << e.what();
        }
        expected += 100;
        EXPECT_EQ(N(), expected);
    }
}

// Work that fails with an error of its own, whose ROLLBACK loses the session: the caller gets
// the work's error, nothing of it is kept, and the session's next transaction reconnects.
TEST_F(LostRollbacks, FailedWorkWhoseRollbackIsLostReportsItsOwnErrorAndTheSessionGoesOn)
{
    int expected = 0;
    for (const RollbackLoss& c : kRollbackLosses) {
        SCOPED_TRACE(Trace(c));
        sql::MySql& db = Session(c.list);
        m_proxy->LoseAt("ROLLBACK", c.loss);
        std::string error;
        try {
            sql::RunTransaction(db, [&] {
                db.Query("UPDATE t SET n=n+1 WHERE id=1");
                throw std::runtime_error("the work's own error");
            });
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "the work's own error");
        EXPECT_EQ(m_proxy->Losses(), 1);
        EXPECT_EQ(N(), expected);
        EXPECT_FALSE(db.InTransaction());
        try {
            sql::Transaction transaction(db);
            db.Query("UPDATE t SET n=n+10 WHERE id=1");
            transaction.Commit();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the next transaction: " << e.what();
        }
        expected += 10;
        EXPECT_EQ(N(), expected);
    }
}

// A transaction given up by its caller (Rollback) whose ROLLBACK is lost: the rollback succeeds,
// as the server undid the transaction when the session ended.
TEST_F(LostRollbacks, AnExplicitRollbackLostWithItsSessionSucceeds)
{
    for (const RollbackLoss& c : kRollbackLosses) {
        SCOPED_TRACE(Trace(c));
        sql::MySql& db = Session(c.list);
        m_proxy->LoseAt("ROLLBACK", c.loss);
        try {
            sql::Transaction transaction(db);
            db.Query("UPDATE t SET n=n+1 WHERE id=1");
            transaction.Rollback();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(m_proxy->Losses(), 1);
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(N(), 0);
        EXPECT_EQ(db.Query("SELECT n FROM t WHERE id=1")->GetSingleValue().ToInt(), 0);
    }
}

// The marks' clean-up after a commit meets another workstation's transaction in progress, which
// holds its own new mark: every transaction's work is kept once, none is reported, and the marks
// older than a day are cleared all the same. The clean-up runs after one commit in 85 or so: the
// transactions run until it has.
TEST_F(LostRollbacks, TheMarksCleanUpNeverRunsCommittedWorkAgainNorFailsIt)
{
    m_db->Query("CREATE TABLE r (id INT AUTO_INCREMENT PRIMARY KEY, run INT NOT NULL) ENGINE=InnoDB");
    m_db->Query("INSERT INTO TransactionMarks (Mark, Made) VALUES ('aged', NOW() - INTERVAL 2 DAY)");
    auto other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    other->Query("START TRANSACTION");
    other->Query("INSERT INTO TransactionMarks (Mark) VALUES ('00000000000000000000000000000000')");

    sql::MySql db;
    db.SetServers({{m_settings.host, m_settings.port}, {m_settings.host, m_settings.port}});
    ASSERT_TRUE(db.Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
    // A wait for a lock ends soon: the clean-up must not need one.
    db.Query("SET SESSION innodb_lock_wait_timeout=1");
    auto aged = [&] { return m_db->Query("SELECT COUNT(*) FROM TransactionMarks WHERE Mark='aged'")->GetSingleValue().ToInt(); };
    auto rows = [&] { return m_db->Query("SELECT COUNT(*) FROM r")->GetSingleValue().ToInt(); };
    int run = 0;
    int reported = 0;
    // Without a clean-up in 3000 commits (a chance of e^-35) the test fails.
    while (run < 3000 && aged() == 1 && rows() == run && reported == 0) {
        ++run;
        try {
            sql::RunTransaction(db, [&] { db.Query("INSERT INTO r (run) VALUES (" + QByteArray::number(run) + ")"); });
        } catch (const std::exception& e) {
            ++reported;
            ADD_FAILURE() << "run " << run << ": " << e.what();
        }
    }
    other->Query("ROLLBACK");
    EXPECT_EQ(aged(), 0) << "after " << run << " transactions";
    EXPECT_EQ(rows(), run);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM (SELECT run FROM r GROUP BY run HAVING COUNT(*) > 1) twice")
                  ->GetSingleValue()
                  .ToInt(),
              0);
    EXPECT_EQ(reported, 0);
}

using MarkCheck = LostRollbacks;

// A lost session's COMMIT can still be running on its server (the server was slow to answer, and
// the client gave up on it): the check of its mark waits for it to end, and finds the mark only
// if it committed. Read at once, the mark would be missing and the work run again.
TEST_F(MarkCheck, AMarkStillHeldByARunningTransactionIsAnsweredOnceThatTransactionEnds)
{
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "it commits" : "it rolls back");
        const QByteArray mark = sql::NewTransactionMark();
        auto running = sqltest::ConnectAdmin(m_settings, m_database);
        ASSERT_TRUE(running);
        running->Query("START TRANSACTION");
        running->Query("INSERT INTO TransactionMarks (Mark) VALUES ('" + mark + "')");
        sql::MySql db;
        db.SetServers({{m_settings.host, m_settings.port}, {m_settings.host, m_settings.port}});
        ASSERT_TRUE(db.Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        const auto start = std::chrono::steady_clock::now();
        std::thread ends([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            running->Query(commits ? "COMMIT" : "ROLLBACK");
        });
        bool found = !commits;
        try {
            found = db.MarkCommitted(mark);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        ends.join();
        EXPECT_EQ(found, commits);
        EXPECT_GE(took, std::chrono::milliseconds(700)) << "answered before the transaction ended";
    }
}

} // namespace
