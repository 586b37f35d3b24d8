// The MySQL client library's results and parameter bindings behind sql::MySql (mysql.cpp): a
// query's set stored on the client, a prepared statement's stored set read column by column, and
// the bindings of a statement's parameters.
#pragma once

#include "sql/mysql.h"

#include <mysql.h>

#include <array>
#include <cstring>
#include <deque>
#include <memory>

namespace sql {

// A prepared statement's handle, shared by the statement and its live results.
struct MySqlStatementHandle {
    std::shared_ptr<MySql::Connection> connection;
    unsigned long threadId = 0;
    MYSQL_STMT* stmt = nullptr;
    int declaredCount = -1;
    QByteArray sql;
    // Counts executions, so only the latest result frees the statement's stored rows.
    quint64 executions = 0;
    // Closes the statement once no deferred statement holds the session.
    ~MySqlStatementHandle();
    // The statement's error, raised through its session.
    [[noreturn]] void raise(const QByteArray& cause = QByteArray());
};

// The result of Query over the stored set res (taken), with the statement's affected rows.
std::unique_ptr<Result> MakeQueryResult(MYSQL_RES* res, int affected);
// The result of an execution of handle's statement, its rows stored on the client, its columns
// bound from meta (taken).
std::unique_ptr<Result> MakeStatementResult(std::shared_ptr<MySqlStatementHandle> handle, int affected, MYSQL_RES* meta);
// Whether a column of the result takes a buffer sized from its longest value.
bool HasVariableWidthColumn(MYSQL_RES& meta);

// Parameter data kept for one execution, so no binding points into a temporary. Numbers go into
// fixed slots (a deque allocates them in blocks); texts are held by their shared buffers, which
// nobody writes while the statement runs.
struct ParameterBuffers {
    std::deque<std::array<char, 8>> scalars;
    std::deque<QByteArray> bytes;
    std::deque<MYSQL_TIME> times;

    void* keep(const void* data, size_t n)
    {
        scalars.emplace_back();
        std::memcpy(scalars.back().data(), data, std::min(n, scalars.back().size()));
        return scalars.back().data();
    }
    void* keep(QByteArray data)
    {
        bytes.push_back(std::move(data));
        return const_cast<char*>(bytes.back().constData());
    }
};

MYSQL_BIND BindingOf(const Value& v, ParameterBuffers& buffers, int line);

} // namespace sql
