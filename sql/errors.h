// Driver errors sorted into the few kinds callers act on, and the one rule of what each kind means
// for the connection and for a transaction that is running.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace sql {

enum class ErrorKind {
    LostConnection,  // the session is gone (2006, 2013, and the server's "connection killed")
    LockWaitTimeout, // 1205: a row lock was not granted in time (SQLite: busy or locked)
    Deadlock,        // 1213: the server chose this transaction to break a deadlock
    NodeNotReady,    // 1047, 1180: a cluster node that is joining or lost its cluster refused the work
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
    // The server undid a lone statement outside a transaction (a deadlock or a cluster's
    // certification conflict): nothing of it is kept, and it may run again as it is.
    RetryStatement,
    Fail,
};

ErrorKind ClassifyMySqlError(int number);
ErrorKind ClassifySqliteError(int code);
// The kind of an engine error (sql::MySql::Error, sql::Sqlite::Error); Other for anything else.
ErrorKind ClassifyError(const std::exception& error);
const char* ErrorKindName(ErrorKind kind);

ErrorAction ActionFor(ErrorKind kind, TransactionState state);

// How often RunTransaction tries a transaction that keeps hitting lock waits (each waits the
// server's lock wait time first).
constexpr int kTransactionAttempts = 3;
// How often a transaction or lone statement that keeps meeting deadlocks, certification conflicts
// of a cluster or a node that is not ready is tried; the pauses between the tries grow (about 40 s
// in all at worst: 32 workstations numbering images of one job over three servers of a busy
// machine met 40 conflicts in a row within 15 s).
constexpr int kConflictAttempts = 100;
// How often a transaction on a server list whose session is lost while it begins is begun again,
// each time on the next server that answers and is synced, after the growing pause of a conflict
// (three rounds of a three-server list): a server stalled while its cluster changes members
// answers new sessions but not their statements.
constexpr int kLostBeginAttempts = 9;
// How often a transaction on a cluster node is tried whose lock waits time out while the node's
// replication is held up: a node's applier waiting on a row that a local transaction holds while
// that one's commit waits for the cluster (after a node is lost) held the whole cluster for about
// 50 s, the server's own lock wait, each try waiting a server list's 10 s.
constexpr int kStalledClusterAttempts = 10;
// Whether the kind is a conflict the server undid whole (a deadlock, a cluster's certification
// conflict, a node not ready).
bool IsConflict(ErrorKind kind);
// The pause before try attempt+1 after a conflict: doubling from 5 ms up to 400 ms, each drawn
// at random between half and one and a half times that, so that the workstations that met do
// not meet again at once.
int ConflictPauseMs(int attempt);
void PauseAfterConflict(int attempt);
// What the user is told after the last try: appended to the server's own message. A server that
// is not ready is told apart from a conflict with another workstation.
const char* ConflictAdvice(ErrorKind kind = ErrorKind::Deadlock);

// Why a connect failed, in words, from the client library's error number and text (which says
// it only by the system's error number in parentheses: "(115)" for its waiting connect, refused
// or not answered) and whether the connect took its whole timeout; empty when the library's text
// says it plainly.
QString UnreachedServerReason(unsigned number, const QByteArray& libraryText, unsigned timeoutSeconds, bool waitedOut);

} // namespace sql
