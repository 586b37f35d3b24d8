// Test server settings and the per-test database fixture.
#include "tests/sql/mysqltestenv.h"

#include "sql/connection.h"
#include "sql/schemascript.h"
#include "tests/sql/schemadatabase.h"

#include <QCoreApplication>

#include <atomic>
#include <unistd.h>

namespace sqltest {

bool UnderCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// Only the host and the user decide the result. A missing or non-numeric port becomes 0 and a
// missing password stays empty, and both still return true.
bool ReadServerSettings(ServerSettings* s, QString* reason)
{
    s->host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
    s->port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt();
    s->user = qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER");
    s->password = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD");
    if (s->host.isEmpty() || s->user.isEmpty()) {
        *reason = QStringLiteral("no test database server: ORVANTA_TEST_MYSQL_HOST/_PORT/_USER/_PASSWORD are not set "
                                 "(run: eval \"$(scripts/test-db start --tests)\")");
        return false;
    }
    return true;
}

std::unique_ptr<sql::MySql> ConnectAdmin(const ServerSettings& s, const QString& database)
{
    sql::MySqlLibraryInit();
    auto db = std::make_unique<sql::MySql>();
    if (!db->Connect(s.host, s.port, s.user, s.password, database))
        return nullptr;
    return db;
}

void MySqlTest::ConnectServer()
{
    QString reason;
    if (!ReadServerSettings(&m_settings, &reason)) {
        if (UnderCi())
            FAIL() << reason.toStdString();
        GTEST_SKIP() << reason.toStdString();
    }
    m_admin = ConnectAdmin(m_settings);
    if (!m_admin) {
        const std::string why = "the test database server does not answer at " + m_settings.host.toStdString() + ":"
            + std::to_string(m_settings.port);
        if (UnderCi())
            FAIL() << why;
        GTEST_SKIP() << why;
    }
}

void MySqlTest::SetUp()
{
    ConnectServer();
    // FAIL and GTEST_SKIP return from ConnectServer() only, so its outcome has to be asked for
    // here before m_admin is used.
    if (IsSkipped() || HasFatalFailure())
        return;
    static std::atomic<int> counter{0};
    // The pid keeps test processes running side by side apart, the counter the tests within one
    // process: pid 4711 makes ot_4711_0, then ot_4711_1.
    m_database = QStringLiteral("ot_%1_%2").arg(::getpid()).arg(counter++);
    // A pid can come round again, so databases left by an earlier process that ended before
    // TearDown() are dropped first; CREATE DATABASE would fail on them.
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_database));
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_database + QStringLiteral("_aux")));
    m_admin->Query("CREATE DATABASE " + m_admin->QuoteIdentifier(m_database) + " CHARACTER SET utf8mb4");
    m_db = ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(m_db) << "cannot connect to the test database";
}

void MySqlTest::TearDown()
{
    // Closed before the drop, as a transaction still open on m_db would hold locks that make DROP
    // DATABASE wait.
    m_db.reset();
    // googletest runs TearDown() also after a skipped or failed SetUp(), when m_admin may be null
    // or m_database empty.
    if (m_admin && !m_database.isEmpty() && !m_pooled) {
        try {
            m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_database));
            // The schema makes the shared auxiliary store beside the job database.
            m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_database + QStringLiteral("_aux")));
        } catch (const std::exception&) {
        }
    }
}

void SchemaTest::SetUp()
{
    ConnectServer();
    if (IsSkipped() || HasFatalFailure())
        return;
    m_database = ClaimSchemaDatabase(m_settings, *m_admin, QStringLiteral(ORVANTA_SCHEMA_DIR));
    // Set before the connect below, so that TearDown() leaves the pool's database in place even
    // when the assertion fails.
    m_pooled = true;
    m_db = ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(m_db) << "cannot connect to the test database";
}

void SchemaTest::TearDown()
{
    sql::CloseDatabase();
    MySqlTest::TearDown();
}

bool SchemaTest::ConnectShared()
{
    sql::DatabaseLibraryInit();
    OneAnswerUi ui;
    ui.answer.host = m_settings.host + QLatin1Char(':') + QString::number(m_settings.port);
    ui.answer.userName = m_settings.user;
    ui.answer.password = m_settings.password;
    ui.answer.databaseName = m_database;
    sql::ConnectionSettings settings;
    return sql::ConnectDatabase(ui, settings);
}

qint64 InsertedId(sql::Server& server, int n)
{
    // Read before IdStep() runs its own SELECT on this connection. With a first id of 7 and a step
    // of 3, n = 2 gives 7 + 2 * 3 = 13.
    const qint64 first = server.GetLastInsertId();
    return first + n * IdStep(server);
}

qint64 IdStep(sql::Server& server) { return server.Query("SELECT @@auto_increment_increment")->GetSingleValue().ToInt(); }

// With an offset of 2 and a step of 3 a new table counts 2, 5, 8.
qint64 FirstId(sql::Server& server) { return server.Query("SELECT @@auto_increment_offset")->GetSingleValue().ToInt(); }

} // namespace sqltest
