// A session given up as lost on a server list of plain servers is ended on its server before its
// mark is read (its locks would hold the read). Should that server have restarted meanwhile, the
// lost session is gone with the old server process, and its id may belong to another
// workstation's session of the same user now: that one is left alone.
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"
#include "tests/sql/ownserver.h"

#include "sql/mysql.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Loss = sqltest::LossyProxy::Loss;

const QByteArray kRestartedMark = "0123456789abcdef0123456789abcdef";

class RestartedServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sqltest::OwnServer::Available()) {
            if (sqltest::UnderCi())
                FAIL() << "mariadbd is not installed";
            GTEST_SKIP() << "mariadbd is not installed";
        }
        ASSERT_TRUE(sql::MySqlLibraryInit());
        ASSERT_TRUE(m_server.Start()) << m_server.Error().toStdString();
        m_settings = m_server.Settings();
        auto admin = Open(m_settings.port);
        ASSERT_TRUE(admin);
        sqltest::MakeTransactionMarks(*admin);
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
    }
    // Another workstation's session, straight on the server.
    std::unique_ptr<sql::MySql> Open(unsigned port)
    {
        auto db = std::make_unique<sql::MySql>();
        db->SetConnectErrorsShown(false);
        if (!db->Connect(m_settings.host, port, m_settings.user, m_settings.password, m_server.Database())) {
            ADD_FAILURE() << db->LastConnectError().toStdString();
            return nullptr;
        }
        return db;
    }
    // A session on the list: the server itself, or the proxy, first.
    std::unique_ptr<sql::MySql> OnList(bool proxyFirst)
    {
        const std::pair<QString, unsigned> server{m_settings.host, m_settings.port};
        const std::pair<QString, unsigned> proxy{QStringLiteral("127.0.0.1"), m_proxy->Port()};
        auto db = std::make_unique<sql::MySql>();
        db->SetConnectErrorsShown(false);
        if (proxyFirst)
            db->SetServers({proxy, server});
        else
            db->SetServers({server, proxy});
        const auto& first = proxyFirst ? proxy : server;
        if (!db->Connect(first.first, first.second, m_settings.user, m_settings.password, m_server.Database())) {
            ADD_FAILURE() << db->LastConnectError().toStdString();
            return nullptr;
        }
        return db;
    }
    // A session on the list of the server, then another server.
    std::unique_ptr<sql::MySql> OnListWith(sqltest::OwnServer& next)
    {
        if (!next.Running()) {
            if (!next.Start()) {
                ADD_FAILURE() << next.Error().toStdString();
                return nullptr;
            }
            auto admin = Open(next.Settings().port);
            if (!admin)
                return nullptr;
            sqltest::MakeTransactionMarks(*admin);
        }
        auto db = std::make_unique<sql::MySql>();
        db->SetConnectErrorsShown(false);
        db->SetServers({{m_settings.host, m_settings.port}, {m_settings.host, next.Settings().port}});
        if (!db->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_server.Database())) {
            ADD_FAILURE() << db->LastConnectError().toStdString();
            return nullptr;
        }
        return db;
    }
    void LostAfterRestart(bool moves);
    bool Runs(unsigned long id)
    {
        auto admin = Open(m_settings.port);
        return admin
            && admin->Query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + QByteArray::number(qulonglong(id)))
                       ->GetSingleValue()
                       .ToInt()
                   != 0;
    }

    sqltest::OwnServer m_server;
    sqltest::OwnServer m_next;
    sqltest::ServerSettings m_settings;
    std::unique_ptr<sqltest::LossyProxy> m_proxy;
};

// The ordinary case: the session was cut off from a server that runs on; it is ended there.
TEST_F(RestartedServer, WithoutARestartTheLostSessionIsEnded)
{
    auto db = OnList(true);
    ASSERT_TRUE(db);
    const unsigned long lost = db->ThreadId();
    m_proxy->LoseAt("SELECT 2", Loss::ClientCutOff);
    db->Query("SELECT 2"); // lost, and run again on the server itself
    ASSERT_TRUE(m_proxy->Lost());
    ASSERT_TRUE(Runs(lost)); // the server has not noticed
    EXPECT_FALSE(db->MarkCommitted(kRestartedMark));
    EXPECT_FALSE(Runs(lost));
}

// The session either opens its new one on the restarted server, or moves to the next of its list
// (another server), from which the lost one's server is asked on a session of its own.
TEST_F(RestartedServer, TheLostSessionsIdTakenAfterARestartByAnotherSessionIsNotKilled)
{
    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "moved to another server" : "on the restarted server");
        LostAfterRestart(moves);
        if (HasFatalFailure())
            return;
    }
}

void RestartedServer::LostAfterRestart(bool moves)
{
    // The session's id above those the first sessions after a restart get.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Open(m_settings.port));
    auto db = moves ? OnListWith(m_next) : OnList(false);
    ASSERT_TRUE(db);
    const unsigned long lost = db->ThreadId();
    // The new server process's start is told from the old one's by more than the clock's seconds.
    {
        auto admin = Open(m_settings.port);
        ASSERT_TRUE(admin);
        while (admin->Query("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='UPTIME'")
                   ->GetSingleValue()
                   .ToInt()
               < 4)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    m_server.Stop();
    ASSERT_TRUE(m_server.Start()) << m_server.Error().toStdString();
    // The session finds its server gone and opens a new one on the restarted server, or the next.
    if (moves)
        db->LeaveServer();
    try {
        db->Query("SELECT 1");
    } catch (const sql::MySql::Error&) {
        db->Query("SELECT 1");
    }
    ASSERT_NE(db->ThreadId(), lost);
    const QString next = m_settings.host + QLatin1Char(':') + QString::number(moves ? m_next.Settings().port : m_settings.port);
    ASSERT_EQ(db->CurrentServer().toStdString(), next.toStdString());
    // Another workstation, same user, gets the old id.
    std::unique_ptr<sql::MySql> other;
    for (int i = 0; i < 1000 && !other; ++i) {
        auto session = Open(m_settings.port);
        ASSERT_TRUE(session);
        ASSERT_LE(session->ThreadId(), lost);
        if (session->ThreadId() == lost)
            other = std::move(session);
    }
    ASSERT_TRUE(other);
    other->Query("SET @kept = 1");
    // The lost session went with the old server process: nothing of it holds the mark's read.
    EXPECT_FALSE(db->MarkCommitted(kRestartedMark));
    EXPECT_TRUE(Runs(lost));
    EXPECT_EQ(other->Query("SELECT @kept")->GetSingleValue().ToInt(), 1);
    EXPECT_EQ(other->ThreadId(), lost);
}

} // namespace
