// A session on a cluster's server list, against the private test cluster (scripts/test-cluster):
// conflicts between servers tried again, a killed or frozen server left for the next, a database
// made on one server used at once on another.
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"

#include "sql/connectionsettings.h"
#include "sql/errors.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <string>
#include <thread>

namespace {

using Loss = sqltest::LossyProxy::Loss;

struct Collected : sql::UserMessages {
    QStringList texts;
    void ShowError(const QString& text) override { texts << text; }
};

// The cluster's nodes and its script; the tests fail under CI without them and skip elsewhere.
class Cluster : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        const QString hosts = qEnvironmentVariable("ORVANTA_TEST_CLUSTER_HOSTS");
        if (hosts.isEmpty()) {
            if (sqltest::UnderCi())
                FAIL() << "no test cluster: ORVANTA_TEST_CLUSTER_HOSTS is not set (scripts/test-cluster start)";
            GTEST_SKIP() << "no test cluster: ORVANTA_TEST_CLUSTER_HOSTS is not set (scripts/test-cluster start)";
        }
        m_hosts = sql::SplitHostList(hosts);
        ASSERT_EQ(m_hosts.size(), 3u);
        sqltest::MySqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previous = sql::SetUserMessages(&m_messages);
        m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
        m_db->Query("INSERT INTO t VALUES (1, 0), (2, 0)");
        sqltest::MakeTransactionMarks(*m_db);
    }
    void TearDown() override
    {
        sql::SetUserMessages(m_previous);
        // A node a test stopped rejoins for the next.
        if (m_stopped) {
            EXPECT_EQ(Script({QStringLiteral("start")}), 0);
        }
        sqltest::MySqlTest::TearDown();
    }
    int Script(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"), QStringList{QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/test-cluster")} + args);
        p.waitForFinished(300000);
        p.readAllStandardOutput();
        return p.exitCode();
    }
    // A session on node (0-based) with the whole list to move along.
    std::unique_ptr<sql::MySql> OnList(size_t node)
    {
        auto db = std::make_unique<sql::MySql>();
        db->SetServers(sql::ServerList(m_hosts));
        EXPECT_TRUE(db->Connect(m_hosts[node].host, m_hosts[node].port, m_settings.user, m_settings.password, m_database));
        return db;
    }
    std::unique_ptr<sql::MySql> On(size_t node)
    {
        auto db = std::make_unique<sql::MySql>();
        EXPECT_TRUE(db->Connect(m_hosts[node].host, m_hosts[node].port, m_settings.user, m_settings.password, m_database));
        return db;
    }
    int NodeOf(const sql::MySql& db) const
    {
        for (size_t i = 0; i < m_hosts.size(); ++i) {
            if (db.CurrentServer() == m_hosts[i].host + QLatin1Char(':') + QString::number(m_hosts[i].port))
                return int(i);
        }
        return -1;
    }
    int N(sql::Server& db, int id)
    {
        return db.Query("SELECT n FROM t WHERE id=" + QByteArray::number(id))->GetSingleValue().ToInt();
    }
    // One increment through db, after the proxy lost one statement of it: done once, on next,
    // with one message that names next.
    void ExpectOneRunMovedTo(sql::MySql& db, sqltest::LossyProxy& proxy, const QString& next)
    {
        const int before = N(*m_db, 1);
        int runs = 0;
        sql::RunTransaction(db, [&] {
            ++runs;
            db.Query("UPDATE t SET n=n+1 WHERE id=1");
        });
        EXPECT_EQ(proxy.Losses(), 1);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(db.CurrentServer().toStdString(), next.toStdString());
        ASSERT_EQ(m_messages.texts.size(), 1) << m_messages.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(m_messages.texts.at(0).endsWith(QStringLiteral("the program now uses %1.").arg(next)))
            << m_messages.texts.at(0).toStdString();
        m_db->Query("SET SESSION wsrep_sync_wait=1");
        EXPECT_EQ(N(*m_db, 1), before + 1);
    }

    std::vector<sql::HostPort> m_hosts;
    Collected m_messages;
    sql::UserMessages* m_previous = nullptr;
    bool m_stopped = false;
};

TEST_F(Cluster, AConflictWithAnotherServersCommitIsTriedAgainWhole)
{
    auto second = On(1);
    ASSERT_TRUE(second);
    int runs = 0;
    // The row changes on node 1 while this transaction on node 2 holds its own change of it:
    // the cluster lets the first commit win and aborts this one, which runs again.
    sql::RunTransaction(*second, [&] {
        ++runs;
        second->Query("UPDATE t SET n=n+1 WHERE id=1");
        if (runs == 1)
            m_db->Query("UPDATE t SET n=n+10 WHERE id=1");
        second->Query("UPDATE t SET n=n+1 WHERE id=2");
    });
    EXPECT_EQ(runs, 2);
    m_db->Query("SET SESSION wsrep_sync_wait=1");
    EXPECT_EQ(N(*m_db, 1), 11);
    EXPECT_EQ(N(*m_db, 2), 1);
}

TEST_F(Cluster, ADatabaseMadeOnOneServerIsUsedAtOnceOnAnother)
{
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QString name = m_database + QStringLiteral("_n");
        m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(name));
        m_admin->Query("CREATE DATABASE " + m_admin->QuoteIdentifier(name));
        sql::MySql other;
        other.SetConnectErrorsShown(false);
        EXPECT_TRUE(other.Connect(m_hosts[2].host, m_hosts[2].port, m_settings.user, m_settings.password, name))
            << other.LastConnectError().toStdString();
        m_admin->Query("DROP DATABASE " + m_admin->QuoteIdentifier(name));
    }
}

TEST_F(Cluster, AKilledServerIsLeftForTheNextAndTheTransactionRunsThereOnce)
{
    auto db = OnList(1);
    ASSERT_TRUE(db);
    ASSERT_EQ(NodeOf(*db), 1);
    int runs = 0;
    QElapsedTimer timer;
    sql::RunTransaction(*db, [&] {
        ++runs;
        db->Query("UPDATE t SET n=n+1 WHERE id=1");
        if (runs == 1) {
            m_stopped = true;
            ASSERT_EQ(Script({QStringLiteral("kill"), QStringLiteral("2")}), 0);
            timer.start();
        }
        db->Query("UPDATE t SET n=n+1 WHERE id=2");
    });
    const qint64 moved = timer.elapsed();
    EXPECT_EQ(runs, 2);
    EXPECT_NE(NodeOf(*db), 1);
    ASSERT_EQ(m_messages.texts.size(), 1);
    EXPECT_TRUE(m_messages.texts.at(0).startsWith(QStringLiteral("The database server %1:%2 was lost; the program now uses ")
                                                      .arg(m_hosts[1].host)
                                                      .arg(m_hosts[1].port)))
        << m_messages.texts.at(0).toStdString();
    // Done once: the first run died with its server.
    EXPECT_EQ(N(*db, 1), 1);
    EXPECT_EQ(N(*db, 2), 1);
    RecordProperty("moved_after_ms", int(moved));
    std::printf("moved to the next server %lld ms after the kill\n", static_cast<long long>(moved));
}

TEST_F(Cluster, AFrozenServerIsNoticedWithinTheTimeoutAndLeftForTheNext)
{
    auto db = OnList(2);
    ASSERT_TRUE(db);
    m_stopped = true;
    ASSERT_EQ(Script({QStringLiteral("freeze"), QStringLiteral("3")}), 0);
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    try {
        sql::RunTransaction(*db, [&] {
            ++runs;
            db->Query("UPDATE t SET n=n+1 WHERE id=1");
        });
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    const qint64 noticed = timer.elapsed();
    // Ended before the stopped node is thawed, so the cluster drops it and it rejoins later.
    Script({QStringLiteral("kill"), QStringLiteral("3")});
    // The transaction's start found the server gone: nothing ran there, and it ran once on the next.
    EXPECT_EQ(runs, 1);
    EXPECT_NE(NodeOf(*db), 2);
    EXPECT_EQ(m_messages.texts.size(), 1);
    EXPECT_LT(noticed, qint64(3 * sql::kClusterReadWriteTimeoutSeconds * 1000));
    EXPECT_EQ(N(*db, 1), 1);
    std::printf("a frozen server was left %lld ms after it stopped\n", static_cast<long long>(noticed));
}

// A conditional update on one node right after another node's commit sees that commit, as a read
// does: the sessions wait for the cluster's causality before updates and deletes too.
TEST_F(Cluster, AConditionalUpdateOnAnotherServerSeesTheCommitJustMade)
{
    auto other = On(1);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Query("SELECT @@wsrep_sync_wait & 3")->GetSingleValue().ToInt(), 3);
    int missed = 0;
    for (int round = 0; round < 50; ++round) {
        m_db->Query("UPDATE t SET n=" + QByteArray::number(round + 1) + " WHERE id=1");
        missed += other->Query("UPDATE t SET n=0 WHERE id=1 AND n=" + QByteArray::number(round + 1))->GetAffectedRows() == 1 ? 0 : 1;
    }
    EXPECT_EQ(missed, 0);
}

// A transaction on another node sees the commit just made there, in its first read as in its
// conditional update.
TEST_F(Cluster, ATransactionOnAnotherServerSeesTheCommitJustMade)
{
    auto other = On(1);
    ASSERT_TRUE(other);
    int missed = 0;
    for (int round = 0; round < 30; ++round) {
        m_db->Query("UPDATE t SET n=" + QByteArray::number(round + 1) + " WHERE id=1");
        sql::RunTransaction(*other, [&] {
            missed += other->Query("SELECT n FROM t WHERE id=1")->GetSingleValue().ToInt() == round + 1 ? 0 : 1;
            other->Query("UPDATE t SET n=n+1 WHERE id=2");
        });
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(N(*other, 2), 30);
}

// A transaction waits for the cluster's causality once, as it begins and before it holds a row
// lock, and its statements wait for none: a wait while it holds a lock could wait for a replicated
// change that needs that lock, which the node's applier then cannot take (it cannot abort a
// transaction that waits so), and both wait until the session gives up. Outside a transaction
// every read and update waits as before.
TEST_F(Cluster, ATransactionWaitsForTheClustersCausalityOnceAsItBeginsAndNotWhileItHoldsLocks)
{
    auto db = On(1);
    auto counter = On(1);
    ASSERT_TRUE(db && counter);
    counter->Query("SET SESSION wsrep_sync_wait=0");
    // The session's first transaction asks once whether the database keeps marks.
    sql::RunTransaction(*db, [&] { db->Query("SELECT n FROM t WHERE id=1")->GetSingleValue(); });
    const auto waits = [&] {
        return counter->Query("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='WSREP_CAUSAL_READS'")
            ->GetSingleValue()
            .ToInt();
    };
    for (int statements : {1, 4, 12}) {
        SCOPED_TRACE(std::to_string(statements) + " statements");
        const int before = waits();
        int inside = -1;
        sql::RunTransaction(*db, [&] {
            for (int i = 0; i < statements; ++i) {
                if (i % 2 == 0)
                    db->Query("UPDATE t SET n=n+1 WHERE id=" + QByteArray::number(1 + i % 4 / 2));
                else
                    db->Query("SELECT n FROM t WHERE id=2")->GetSingleValue();
            }
            inside = db->Query("SELECT @@wsrep_sync_wait")->GetSingleValue().ToInt();
        });
        EXPECT_EQ(waits() - before, 1);
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(db->Query("SELECT @@wsrep_sync_wait & 3")->GetSingleValue().ToInt(), 3);
        EXPECT_EQ(db->Query("SELECT @@autocommit")->GetSingleValue().ToInt(), 1);
    }
}

// A lock wait timeout on a cluster node is asked whether the node lost its cluster; the error
// passed on is still the server's own, with its text.
TEST_F(Cluster, ALockWaitTimeoutOnANodeKeepsTheServersText)
{
    auto holder = On(0);
    ASSERT_TRUE(holder);
    holder->Begin();
    holder->Query("UPDATE t SET n=n+1 WHERE id=1");
    m_db->Query("SET SESSION innodb_lock_wait_timeout=1");
    m_db->Begin();
    try {
        m_db->Query("UPDATE t SET n=n+10 WHERE id=1");
        ADD_FAILURE() << "no exception";
    } catch (const sql::MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1205);
        EXPECT_TRUE(QByteArray(e.what()).startsWith("MySQL Error (1205): Lock wait timeout exceeded")) << e.what();
    }
    m_db->Rollback();
    holder->Rollback();
    EXPECT_EQ(N(*m_db, 1), 0);
}

// A lock wait behind another workstation's transaction on a node whose replication runs freely is
// tried as on one server, three times and no more: only a wait that met the node's replication
// held up is tried again within the longer bound of a stalled cluster.
TEST_F(Cluster, ALockWaitBehindAnotherWorkstationOnAFreeNodeIsTriedThreeTimes)
{
    auto holder = On(0);
    ASSERT_TRUE(holder);
    auto waiter = OnList(0);
    ASSERT_TRUE(waiter);
    ASSERT_TRUE(waiter->HasOtherServers());
    holder->Begin();
    holder->Query("UPDATE t SET n=n+1 WHERE id=1");
    waiter->Query("SET SESSION innodb_lock_wait_timeout=1");
    int runs = 0;
    try {
        sql::RunTransaction(*waiter, [&] {
            ++runs;
            waiter->Query("UPDATE t SET n=n+10 WHERE id=1");
        });
        ADD_FAILURE() << "no exception";
    } catch (const sql::MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1205) << e.what();
    }
    EXPECT_EQ(runs, sql::kTransactionAttempts);
    holder->Rollback();
    EXPECT_EQ(N(*m_db, 1), 0);
}

struct DroppedAt {
    const char* before; // the statement the server dropped the transaction before
    bool marks;         // whether the database keeps transaction marks
};

// A node of a cluster may roll back a transaction that another node's commit conflicts with while
// the client is between two statements, and then run the client's next statements outside it
// without an error (seen as images committed without their numbering stamp, or lost). The proxy
// makes that happen at a chosen statement: a ROLLBACK of its own just before it.
TEST_F(Cluster, ATransactionTheServerDropsBetweenStatementsRunsAgainWholeAndNothingOfItStaysHalf)
{
    const DroppedAt cases[] = {
        {"SELECT n FROM t", true},
        {"UPDATE t SET n=n+1 WHERE id=2", true},
        {"SELECT n FROM t", false},
    };
    int expected = 0;
    for (const DroppedAt& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.marks ? "" : ", without marks"));
        if (!c.marks)
            m_db->Query("DROP TABLE IF EXISTS TransactionMarks");
        sqltest::LossyProxy proxy(m_hosts[0].host, m_hosts[0].port);
        sql::MySql db;
        ASSERT_TRUE(db.Connect(QStringLiteral("127.0.0.1"), proxy.Port(), m_settings.user, m_settings.password, m_database));
        proxy.InjectBefore(c.before, "ROLLBACK");
        int runs = 0;
        sql::RunTransaction(db, [&] {
            ++runs;
            db.Query("UPDATE t SET n=n+1 WHERE id=1");
            db.Query("SELECT n FROM t WHERE id=2")->GetSingleValue();
            db.Query("UPDATE t SET n=n+1 WHERE id=2");
        });
        ++expected;
        EXPECT_TRUE(proxy.Lost());
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(N(*m_db, 1), expected);
        EXPECT_EQ(N(*m_db, 2), expected);
        // Autocommit is on again after the transaction.
        EXPECT_EQ(db.Query("SELECT @@autocommit")->GetSingleValue().ToInt(), 1);
    }
}

// A node lost while a transaction begins (its autocommit switched off, its mark not yet written):
// nothing of the work ran, and it runs once on the next server, also where the lost node would
// lose every begin (a node stalled while its cluster changes members).
TEST_F(Cluster, ASessionLostWhileItsTransactionBeginsRunsTheWorkOnceOnTheNext)
{
    struct BeginLoss {
        Loss loss;
        int times;
    };
    const QString next = m_hosts[1].host + QLatin1Char(':') + QString::number(m_hosts[1].port);
    for (const BeginLoss c : {BeginLoss{Loss::BeforeForwarding, 1}, BeginLoss{Loss::AfterAnswer, 1},
                              BeginLoss{Loss::BeforeForwarding, 20}, BeginLoss{Loss::AfterAnswer, 20}}) {
        SCOPED_TRACE(std::string(c.loss == Loss::AfterAnswer ? "after the answer" : "before it") + ", "
                     + std::to_string(c.times) + " times");
        m_messages.texts.clear();
        sqltest::LossyProxy proxy(m_hosts[0].host, m_hosts[0].port);
        sql::MySql db;
        db.SetServers({{QStringLiteral("127.0.0.1"), proxy.Port()}, {m_hosts[1].host, m_hosts[1].port}});
        ASSERT_TRUE(db.Connect(QStringLiteral("127.0.0.1"), proxy.Port(), m_settings.user, m_settings.password, m_database));
        proxy.LoseAt("INSERT INTO TransactionMarks", c.loss, c.times);
        ExpectOneRunMovedTo(db, proxy, next);
        EXPECT_EQ(db.Query("SELECT @@autocommit")->GetSingleValue().ToInt(), 1);
    }
}

// A transaction whose START TRANSACTION is lost with its server (a node killed: it refuses the
// sessions after) moves once, to the next server of the list, which answers: the lost begin has
// nothing to roll back, so no session opens on the next server just for a ROLLBACK, after which
// the work would leave that server too, as if it were lost, for the one after it (a crowd of
// workstations piled on the last server and the user told a live server was lost).
TEST_F(Cluster, ATransactionWhoseBeginIsLostWithItsServerMovesOnceToTheNext)
{
    ASSERT_GE(m_hosts.size(), 3u);
    const QString next = m_hosts[1].host + QLatin1Char(':') + QString::number(m_hosts[1].port);
    for (const Loss loss : {Loss::BeforeForwarding, Loss::AfterAnswer}) {
        SCOPED_TRACE(loss == Loss::AfterAnswer ? "after the answer" : "before it");
        m_messages.texts.clear();
        sqltest::LossyProxy proxy(m_hosts[0].host, m_hosts[0].port);
        sql::MySql db;
        db.SetServers({{QStringLiteral("127.0.0.1"), proxy.Port()},
                       {m_hosts[1].host, m_hosts[1].port},
                       {m_hosts[2].host, m_hosts[2].port}});
        ASSERT_TRUE(db.Connect(QStringLiteral("127.0.0.1"), proxy.Port(), m_settings.user, m_settings.password, m_database));
        proxy.LoseAt("START TRANSACTION", loss);
        proxy.RefuseNext(20);
        ExpectOneRunMovedTo(db, proxy, next);
    }
}

// A COMMIT lost with a network that went away leaves its session open on its node, which has not
// noticed the client is gone: the session holds its transaction and its rows' locks there. Its
// node does not answer the reconnect at once, so the work moves on to the next node; the check of
// the mark ends the lost session on its node first, through a session of its own there, and the
// work is done once, on the next node. Left open, the lost session would hold the rows of its
// run on its node against every other workstation there until the server noticed (a row that
// no later write touches: one that reaches the node by replication aborts the lost session).
TEST_F(Cluster, ACommitCutOffFromItsNodeEndsTheLostSessionThereThoughTheWorkMovesOn)
{
    sqltest::LossyProxy proxy(m_hosts[0].host, m_hosts[0].port);
    sql::MySql db;
    db.SetServers({{QStringLiteral("127.0.0.1"), proxy.Port()}, {m_hosts[1].host, m_hosts[1].port}});
    ASSERT_TRUE(db.Connect(QStringLiteral("127.0.0.1"), proxy.Port(), m_settings.user, m_settings.password, m_database));
    proxy.LoseAt("COMMIT", Loss::ClientCutOff);
    proxy.RefuseNext(1);
    const int before = N(*m_db, 1);
    const int before2 = N(*m_db, 2);
    int runs = 0;
    try {
        sql::RunTransaction(db, [&] {
            ++runs;
            // The lost run holds a row the next one leaves alone.
            db.Query(runs == 1 ? "UPDATE t SET n=n+1 WHERE id=2" : "UPDATE t SET n=n+1 WHERE id=1");
        });
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(proxy.Lost());
    EXPECT_EQ(runs, 2);
    const QString next = m_hosts[1].host + QLatin1Char(':') + QString::number(m_hosts[1].port);
    EXPECT_EQ(db.CurrentServer().toStdString(), next.toStdString());
    auto first = On(0);
    first->Query("SET SESSION innodb_lock_wait_timeout=1, SESSION wsrep_sync_wait=1");
    EXPECT_EQ(N(*first, 1), before + 1);
    EXPECT_EQ(N(*first, 2), before2);
    try {
        EXPECT_EQ(first->Query("SELECT COUNT(*) FROM t WHERE id=2 FOR UPDATE")->GetSingleValue().ToInt(), 1);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "row 2 is still locked on the first node: " << e.what();
    }
}

// With two of the three nodes gone, the last one has no majority and refuses everything; the
// message says why and what to do. The cluster is started again from that node afterwards.
TEST_F(Cluster, WithTwoOfThreeServersLostTheLastOneRefusesAndTheMessageSaysWhy)
{
    auto db = OnList(0);
    ASSERT_TRUE(db);
    m_stopped = true;
    ASSERT_EQ(Script({QStringLiteral("kill"), QStringLiteral("2")}), 0);
    ASSERT_EQ(Script({QStringLiteral("kill"), QStringLiteral("3")}), 0);
    // The node leaves its primary component once it has given up on the others (read without the
    // causality wait, which a node without its cluster cannot serve).
    m_admin->Query("SET SESSION wsrep_sync_wait=0");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000
           && m_admin->Query("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='WSREP_CLUSTER_STATUS'")
                      ->GetSingleValue()
                      .ToQString()
                  == QStringLiteral("Primary"))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QString message;
    try {
        sql::RunTransaction(*db, [&] { db->Query("UPDATE t SET n=n+1 WHERE id=1"); });
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    const qint64 refusedAfter = timer.elapsed();
    const QString expected = sql::NoQuorumMessage(m_hosts[0].host + QLatin1Char(':') + QString::number(m_hosts[0].port));
    EXPECT_TRUE(message.contains(expected)) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(sql::ConflictAdvice(sql::ErrorKind::NodeNotReady)))) << message.toStdString();
    std::printf("the last server refused %lld ms after the second kill\n", static_cast<long long>(refusedAfter));
    // The node left is made the cluster again, and the others join it.
    QProcess bootstrap;
    bootstrap.start(QStringLiteral("bash"), {QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/test-cluster"), QStringLiteral("sql"), QStringLiteral("1")});
    bootstrap.write("SET GLOBAL wsrep_provider_options='pc.bootstrap=YES';\n");
    bootstrap.closeWriteChannel();
    bootstrap.waitForFinished(30000);
    EXPECT_EQ(bootstrap.exitCode(), 0);
}

TEST(ClusterServerList, CommasPartTheServersAndEachIsAHostPort)
{
    const std::vector<sql::HostPort> hosts = sql::SplitHostList(QStringLiteral("db1:3306, db2 ,10.0.0.3:3307"));
    ASSERT_EQ(hosts.size(), 3u);
    EXPECT_EQ(hosts[0].host, QStringLiteral("db1"));
    EXPECT_EQ(hosts[0].port, 3306u);
    EXPECT_EQ(hosts[1].host, QStringLiteral("db2"));
    EXPECT_EQ(hosts[1].port, 0u);
    EXPECT_EQ(hosts[2].host, QStringLiteral("10.0.0.3"));
    EXPECT_EQ(hosts[2].port, 3307u);
    EXPECT_EQ(sql::SplitHostList(QStringLiteral("alone")).size(), 1u);
    for (const char* bad : {"", "a,,b", "a:0,b", "a,b:x", " , "}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(sql::SplitHostList(QString::fromLatin1(bad)), sql::invalid_host_exception);
    }
}

} // namespace
