// Test databases in the state a fresh schema upgrade gives, without running the upgrade per test:
// a template database is upgraded once per server and schema, and each test claims a database of
// a small pool that is reset to the template's state (the rows cleared and the template's rows
// put back; rebuilt by the upgrade when a test changed its shape).
#pragma once

#include "tests/sql/mysqltestenv.h"

#include <QString>
#include <QStringList>

namespace sqltest {

// The shape of a database and its auxiliary store ("<name>_aux"): the databases' character sets,
// every table with its options, columns, indexes, foreign keys and checks, and every trigger,
// routine, view and event, one sorted line each, the two names written as <db> and <aux>.
QStringList SchemaShape(sql::Server& server, const QString& database);

// Every row of every table of the database and its auxiliary store, and each table's next
// auto-increment value, one line each in table order.
QStringList SchemaContents(sql::Server& server, const QString& database);

// Brings the named database (and its auxiliary store) to the state of a fresh upgrade from the
// folder: reset from the template when its shape is the template's, else made again. admin is a
// connection without a database selected.
void ResetSchemaDatabase(const ServerSettings& settings, sql::MySql& admin, const QString& database,
                         const QString& folder);

// A database of the pool, reset, held by admin's session until it closes (a named server lock,
// so that concurrent test processes never share one); throws when none can be had.
QString ClaimSchemaDatabase(const ServerSettings& settings, sql::MySql& admin, const QString& folder);

} // namespace sqltest
