// The database benchmarks' private schema on the test server: made fresh for one run (named after
// the process), upgraded to the current schema, and dropped at the end.
#pragma once

#include "sql/mysql.h"
#include "sql/schemascript.h"
#include "sql/server.h"

#include <QString>

#include <memory>
#include <unistd.h>

// Statements the server has taken from this session so far.
inline qint64 Questions(sql::Server& server)
{
    auto row = server.Query("SHOW SESSION STATUS LIKE 'Questions'");
    row->Next();
    sql::Value v;
    row->GetValue(1, &v);
    return v.ToInt64();
}

// Every command the server has taken from this session so far: the statements of Questions and
// the prepares, closes, resets and long-data sends that it leaves out.
inline qint64 ServerCommands(sql::Server& server)
{
    auto rows = server.Query("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN "
                             "('QUESTIONS','COM_STMT_PREPARE','COM_STMT_CLOSE','COM_STMT_RESET','COM_STMT_SEND_LONG_DATA')");
    return rows->GetSingleValue().ToInt64();
}

// The environment a benchmark program's cases share: made by make on the first case that asks,
// and kept as made (a failed open leaves its why set for every case).
template <typename Env, typename Make> Env& SharedEnv(Make make)
{
    static Env env;
    static const bool made = (make(env), true);
    (void)made;
    return env;
}

struct BenchDatabase {
    std::shared_ptr<sql::MySql> db;
    std::unique_ptr<sql::MySql> admin;
    QString database;
    QString why; // set when there is no server to run on

    // Creates the database "<prefix>_<pid>" and connects db to it; false with why set when the
    // test server is not there.
    bool Open(const QString& prefix)
    {
        const QString host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
        const unsigned port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt();
        const QString user = qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER");
        const QString password = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD");
        if (host.isEmpty()) {
            why = QStringLiteral("no test database server: run eval \"$(scripts/test-db start)\" first");
            return false;
        }
        sql::MySqlLibraryInit();
        admin = std::make_unique<sql::MySql>();
        if (!admin->Connect(host, port, user, password, QString())) {
            why = QStringLiteral("the test database server does not answer: ") + admin->LastConnectError();
            admin.reset();
            return false;
        }
        database = QStringLiteral("%1_%2").arg(prefix).arg(::getpid());
        admin->Query("CREATE DATABASE " + admin->QuoteIdentifier(database) + " CHARACTER SET utf8mb4");
        db = std::make_shared<sql::MySql>();
        db->Connect(host, port, user, password, database);
        sql::UpgradeSchema(*db, QStringLiteral(ORVANTA_SCHEMA_DIR));
        return true;
    }

    // Drops the database and its "_aux" companion; whatever uses db must be gone first.
    void Drop()
    {
        db.reset();
        if (admin && !database.isEmpty()) {
            admin->Query("DROP DATABASE IF EXISTS " + admin->QuoteIdentifier(database));
            admin->Query("DROP DATABASE IF EXISTS " + admin->QuoteIdentifier(database + QStringLiteral("_aux")));
        }
    }
};
