// The private test database server: its settings from ORVANTA_TEST_MYSQL_*, and a fixture that
// gives each test a database of its own.
#pragma once

#include "sql/connection.h"
#include "sql/mysql.h"

#include <gtest/gtest.h>

#include <QString>
#include <memory>

namespace sqltest {

struct ServerSettings {
    QString host;
    unsigned port = 0;
    QString user;
    QString password;
};

// False with the reason when the variables are missing.
bool ReadServerSettings(ServerSettings* settings, QString* reason);
bool UnderCi();

// A connected MySql on the test server, no database selected; null when connecting fails.
std::unique_ptr<sql::MySql> ConnectAdmin(const ServerSettings& settings, const QString& database = QString());

// The id of the n-th row after the first (n from 0) of the last multi-row insert on the server:
// the server steps ids by @@auto_increment_increment (a cluster by its node count). Call it before
// any other statement runs on that connection.
qint64 InsertedId(sql::Server& server, int n);
// The server's id step (@@auto_increment_increment) and the first id it gives in a new table
// (@@auto_increment_offset): 1 and 1 on one server, the node count and the node's place on a cluster.
qint64 IdStep(sql::Server& server);
qint64 FirstId(sql::Server& server);

// The connection dialog's part in a test: the first request is answered with the given settings,
// any later one is cancelled; messages are dropped.
struct OneAnswerUi : sql::ConnectUi {
    sql::ConnectionSettings answer;
    bool asked = false;
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        if (asked)
            return false;
        asked = true;
        settings = answer;
        return true;
    }
    void ShowMessage(const QString&, unsigned) override {}
};

// Each test gets a fresh database "ot_<pid>_<n>" on the test server, dropped afterwards. Without
// a server the test fails under CI and is skipped with its reason elsewhere.
class MySqlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The settings and the connection without a database; the test skips or fails without them.
    void ConnectServer();

    ServerSettings m_settings;
    QString m_database;
    std::unique_ptr<sql::MySql> m_admin;
    std::unique_ptr<sql::MySql> m_db;
    // A database of the pool stays for the next test (schemadatabase.h).
    bool m_pooled = false;
};

// The table of transaction marks as the schema makes it, for tests that build their own tables.
inline void MakeTransactionMarks(sql::MySql& db)
{
    db.Query("CREATE TABLE TransactionMarks (Mark CHAR(32) CHARACTER SET ascii NOT NULL PRIMARY KEY, "
             "Made TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, KEY TransactionMarks_Made (Made)) "
             "ENGINE=InnoDB");
}

// A test database in the state the program's schema upgrade gives a new one: a database of the
// pool, reset to the template's state (schemadatabase.h) and held until the test ends; the shared
// and thread connections are closed after the test, so later tests never reach this test's
// database through them.
class SchemaTest : public MySqlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The GUI thread's connection on this test's database, opened as the program opens it.
    bool ConnectShared();
};

} // namespace sqltest
