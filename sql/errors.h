// Driver errors sorted into the few kinds callers act on, and the one rule of what each kind means
// for the connection and for a transaction that is running.
#pragma once

#include <exception>

namespace sql {

enum class ErrorKind {
    LostConnection,  // the session is gone (2006, 2013, and the server's "connection killed")
    LockWaitTimeout, // 1205: a row lock was not granted in time (SQLite: busy or locked)
    Deadlock,        // 1213: the server chose this transaction to break a deadlock
    Constraint,      // 1062 duplicate key, 1451/1452 foreign key (SQLite: a constraint failed)
    Other,
};

enum class TransactionState { Outside, Inside };

enum class ErrorAction {
    // The next statement opens a new session; the failed statement is not run again, since it
    // may have reached the server before the session died.
    Reconnect,
    // The session died with the transaction: everything fails until the caller rolls back.
    FailTransaction,
    // The server undid the transaction (or the statement): running it again from the start may work.
    RetryTransaction,
    Fail,
};

ErrorKind ClassifyMySqlError(int number);
ErrorKind ClassifySqliteError(int code);
// The kind of an engine error (sql::MySql::Error, sql::Sqlite::Error); Other for anything else.
ErrorKind ClassifyError(const std::exception& error);
const char* ErrorKindName(ErrorKind kind);

ErrorAction ActionFor(ErrorKind kind, TransactionState state);

// How often RunTransaction tries a transaction that keeps hitting lock waits or deadlocks.
constexpr int kTransactionAttempts = 3;

} // namespace sql
