// Connections per thread, and transactions that meet lock waits, deadlocks and killed sessions
// between two real connections on the private test server.
#include "tests/sql/mysqltestenv.h"

#include "sql/connection.h"
#include "sql/errors.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using sql::MySql;
using sql::Value;

namespace {

// Both threads wait here until each has arrived.
class Meeting {
public:
    explicit Meeting(int count) : m_left(count) {}
    void Arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_left == 0)
            m_all.notify_all();
        else
            m_all.wait(lock, [&] { return m_left == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_all;
    int m_left;
};

class ThreadConnections : public sqltest::MySqlTest {};

TEST_F(ThreadConnections, EachOtherThreadHasASlotOfItsOwn)
{
    ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    // No settings to open thread connections from: each slot starts with an unconnected server.
    sql::CloseDatabase();
    const std::shared_ptr<sql::Server> shared = sql::GetDatabaseServer();
    ASSERT_TRUE(shared);
    ASSERT_TRUE(dynamic_cast<MySql*>(shared.get()));

    struct Seen {
        bool startedUnconnected = false;
        bool keptOwn = false;
        qint64 connectionId = 0;
        std::weak_ptr<sql::Server> server;
    } seen[2];
    Meeting filled(2);
    auto work = [&](Seen& mine) {
        std::shared_ptr<sql::Server>& slot = sql::GetDatabaseServer();
        mine.startedUnconnected = slot && !slot->IsConnected();
        std::shared_ptr<sql::Server> own(sqltest::ConnectAdmin(m_settings, m_database));
        slot = own;
        mine.server = own;
        filled.Arrive();
        // The other thread has filled its slot by now: this one still holds what this thread put there.
        mine.keptOwn = sql::GetDatabaseServer() == own && &sql::GetDatabaseServer() == &slot;
        if (own)
            mine.connectionId = own->Query("SELECT CONNECTION_ID()")->GetSingleValue().ToInt64();
    };
    std::thread first(work, std::ref(seen[0]));
    std::thread second(work, std::ref(seen[1]));
    first.join();
    second.join();

    for (const Seen& s : seen) {
        EXPECT_TRUE(s.startedUnconnected);
        EXPECT_TRUE(s.keptOwn);
        EXPECT_NE(s.connectionId, 0);
        // The slot and its connection end with the thread.
        EXPECT_TRUE(s.server.expired());
    }
    EXPECT_NE(seen[0].connectionId, seen[1].connectionId);
    EXPECT_EQ(sql::GetDatabaseServer(), shared);
}

// Two rows and a second connection to hold locks against the one under test.
class Transactions : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
        m_db->Query("INSERT INTO t VALUES (1, 0), (2, 0)");
        m_other = sqltest::ConnectAdmin(m_settings, m_database);
        ASSERT_TRUE(m_other);
        for (MySql* db : {m_db.get(), m_other.get()})
            db->Query("SET SESSION innodb_lock_wait_timeout=1");
    }
    void TearDown() override
    {
        m_other.reset();
        sqltest::MySqlTest::TearDown();
    }
    int N(int id)
    {
        return m_admin->Query("SELECT n FROM " + m_admin->QuoteIdentifier(m_database) + ".t WHERE id=" + QByteArray::number(id))
            ->GetSingleValue()
            .ToInt();
    }
    void Kill(unsigned long threadId) { m_admin->Query("KILL CONNECTION " + QByteArray::number(qulonglong(threadId))); }

    std::unique_ptr<MySql> m_other;
};

// Work that runs its own transaction in a loop (a pre-order's write, a merge) tries a lock wait
// again as RunTransaction does: a few times, then the server's error.
TEST_F(Transactions, AnOwnLoopTriesALockWaitAgainAsRunTransactionDoes)
{
    struct Case {
        int givesWayAtRun; // 0: the holder never gives way
        int expectedRuns;
        bool succeeds;
    };
    for (const Case& c : {Case{2, 2, true}, Case{sql::kTransactionAttempts, sql::kTransactionAttempts, true},
                          Case{0, sql::kTransactionAttempts, false}}) {
        SCOPED_TRACE(c.givesWayAtRun);
        m_db->Query("UPDATE t SET n=0");
        m_other->Begin();
        m_other->Query("UPDATE t SET n=n+100 WHERE id=1");
        int runs = 0;
        QString failure;
        for (int attempt = 1;; ++attempt) {
            try {
                sql::Transaction transaction(*m_db);
                ++runs;
                m_db->Query("UPDATE t SET n=n+10 WHERE id=2");
                if (runs == c.givesWayAtRun)
                    m_other->Rollback();
                m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
                transaction.Commit();
                break;
            } catch (const std::exception& e) {
                if (!sql::RetryAfterConflict(*m_db, e, attempt)) {
                    failure = QString::fromUtf8(e.what());
                    break;
                }
            }
        }
        if (m_other->TransactionDepth() > 0)
            m_other->Rollback();
        EXPECT_EQ(runs, c.expectedRuns);
        EXPECT_EQ(failure.isEmpty(), c.succeeds) << failure.toStdString();
        if (!c.succeeds) {
            EXPECT_TRUE(failure.contains(QLatin1String("Lock wait timeout exceeded"))) << failure.toStdString();
        }
        EXPECT_EQ(N(1), c.succeeds ? 1 : 0);
        // Each run's change was undone with it, not applied again.
        EXPECT_EQ(N(2), c.succeeds ? 10 : 0);
    }
}

TEST_F(Transactions, ALockWaitIsRetriedFromTheStartAndThenSucceeds)
{
    m_other->Begin();
    m_other->Query("UPDATE t SET n=n+100 WHERE id=1");
    int runs = 0;
    sql::RunTransaction(*m_db, [&] {
        ++runs;
        m_db->Query("UPDATE t SET n=n+10 WHERE id=2");
        // The holder gives way only once the first run has timed out.
        if (runs == 2)
            m_other->Rollback();
        m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(N(1), 1);
    // The first run's change was undone with it, not applied twice.
    EXPECT_EQ(N(2), 10);
}

TEST_F(Transactions, PastTheBoundTheServersErrorPassesOn)
{
    m_other->Begin();
    m_other->Query("UPDATE t SET n=n+100 WHERE id=1");
    int runs = 0;
    try {
        sql::RunTransaction(*m_db, [&] {
            ++runs;
            m_db->Query("UPDATE t SET n=n+10 WHERE id=2");
            m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
        });
        ADD_FAILURE() << "no exception";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1205);
        EXPECT_TRUE(QByteArray(e.what()).startsWith("MySQL Error (1205): Lock wait timeout exceeded")) << e.what();
    }
    EXPECT_EQ(runs, sql::kTransactionAttempts);
    m_other->Rollback();
    EXPECT_EQ(N(1), 0);
    EXPECT_EQ(N(2), 0);
    EXPECT_FALSE(m_db->InTransaction());
}

TEST_F(Transactions, ADeadlockBetweenTwoConnectionsIsRetriedAndBothCommit)
{
    for (MySql* db : {m_db.get(), m_other.get()})
        db->Query("SET SESSION innodb_lock_wait_timeout=20");
    const unsigned long otherThread = m_other->ThreadId();
    std::atomic<int> otherRuns{0};
    std::string otherFailure;
    std::thread other;
    int runs = 0;
    // This side takes row 1, the other row 2 and then waits for row 1; this side then asks for row 2.
    sql::RunTransaction(*m_db, [&] {
        ++runs;
        m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
        if (runs == 1) {
            other = std::thread([&] {
                try {
                    sql::RunTransaction(*m_other, [&] {
                        ++otherRuns;
                        m_other->Query("UPDATE t SET n=n+10 WHERE id=2");
                        m_other->Query("UPDATE t SET n=n+10 WHERE id=1");
                    });
                } catch (const std::exception& e) {
                    otherFailure = e.what();
                }
            });
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_admin
                       ->Query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID="
                               + QByteArray::number(qulonglong(otherThread)) + " AND INFO LIKE '%WHERE id=1'")
                       ->GetSingleValue()
                       .ToInt()
                   == 0) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the other connection never asked for row 1";
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        m_db->Query("UPDATE t SET n=n+1 WHERE id=2");
    });
    other.join();
    EXPECT_EQ(otherFailure, "");
    // One of the two was chosen to break the deadlock and ran once more.
    EXPECT_EQ(runs + otherRuns, 3);
    EXPECT_EQ(N(1), 11);
    EXPECT_EQ(N(2), 11);
}

TEST_F(Transactions, ALoneStatementTheServerUndoesInADeadlockRunsAgainAndCommitsOnce)
{
    for (MySql* db : {m_db.get(), m_other.get()})
        db->Query("SET SESSION innodb_lock_wait_timeout=20");
    // The transaction weighs more (many changed rows), so the server undoes the lone statement.
    m_db->Query("CREATE TABLE heavy (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
    m_db->Query("INSERT INTO heavy SELECT seq, 0 FROM seq_1_to_200");
    const unsigned long otherThread = m_other->ThreadId();
    m_db->Begin();
    m_db->Query("UPDATE heavy SET n=n+1");
    m_db->Query("UPDATE t SET n=n+1 WHERE id=2");
    std::string otherFailure;
    // In autocommit, it takes row 1 and then waits for row 2.
    std::thread other([&] {
        try {
            m_other->Query("UPDATE t SET n=n+10 WHERE id IN (1,2)");
        } catch (const std::exception& e) {
            otherFailure = e.what();
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool waiting = false;
    while (!(waiting = m_admin
                           ->Query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID="
                                   + QByteArray::number(qulonglong(otherThread)) + " AND INFO LIKE '%IN (1,2)'")
                           ->GetSingleValue()
                           .ToInt()
                       != 0)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Row 1 is its at once; then it waits for row 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Row 1 closes the circle: the server undoes the lone statement, which runs again and waits
    // for this transaction's end.
    m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
    m_db->Commit();
    other.join();
    EXPECT_TRUE(waiting) << "the lone statement never ran";
    EXPECT_EQ(otherFailure, "");
    EXPECT_EQ(N(1), 11);
    EXPECT_EQ(N(2), 11);
    EXPECT_EQ(m_admin->Query("SELECT SUM(n) FROM " + m_admin->QuoteIdentifier(m_database) + ".heavy")->GetSingleValue().ToInt(), 200);
}

TEST_F(Transactions, AKilledSessionReconnectsOutsideATransactionAndFailsInsideOne)
{
    const unsigned long first = m_db->ThreadId();
    Kill(first);
    int runs = 0;
    // Found when beginning: nothing had run, so the transaction runs on a new session.
    sql::RunTransaction(*m_db, [&] {
        ++runs;
        m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(N(1), 1);
    const unsigned long second = m_db->ThreadId();
    EXPECT_NE(second, first);

    runs = 0;
    try {
        sql::RunTransaction(*m_db, [&] {
            ++runs;
            m_db->Query("UPDATE t SET n=n+1 WHERE id=2");
            Kill(m_db->ThreadId());
            m_db->Query("UPDATE t SET n=n+1 WHERE id=1");
        });
        ADD_FAILURE() << "no exception";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(sql::ClassifyError(e), sql::ErrorKind::LostConnection) << e.what();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(N(1), 1);
    EXPECT_EQ(N(2), 0);
    EXPECT_FALSE(m_db->InTransaction());
    // The next statement opens a new session.
    EXPECT_EQ(m_db->Query("SELECT n FROM t WHERE id=1")->GetSingleValue().ToInt(), 1);
    EXPECT_NE(m_db->ThreadId(), second);
}

TEST_F(Transactions, ConstraintErrorsOfTheServerAreNotRetried)
{
    m_db->Query("CREATE TABLE child (id INT PRIMARY KEY, parent INT, FOREIGN KEY (parent) REFERENCES t (id)) ENGINE=InnoDB");
    m_db->Query("INSERT INTO child VALUES (1, 1)");
    struct Case {
        const char* name;
        const char* statement;
        int number;
    } cases[] = {
        {"duplicate key", "INSERT INTO t VALUES (1, 5)", 1062},
        {"row is referenced", "DELETE FROM t WHERE id=1", 1451},
        {"no referenced row", "INSERT INTO child VALUES (2, 9)", 1452},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        try {
            sql::RunTransaction(*m_db, [&] {
                ++runs;
                m_db->Query("UPDATE t SET n=n+1 WHERE id=2");
                m_db->Query(c.statement);
            });
            ADD_FAILURE() << "no exception";
        } catch (const MySql::Error& e) {
            EXPECT_EQ(e.Number(), c.number) << e.what();
            EXPECT_EQ(sql::ClassifyError(e), sql::ErrorKind::Constraint);
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(N(2), 0);
    }
}

} // namespace
