// The error kinds of both engines and what each means for the session and the transaction.
#include "sql/errors.h"

#include "sql/mysql.h"
#include "sql/sqlite.h"

#include <QByteArray>
#include <QString>

#include <errmsg.h>
#include <mysqld_error.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace sql {

// Sorts database errors into a few kinds and turns a kind into what the caller does next.
// ClassifyError finds the engine from the exception's dynamic type and passes its number to that
// engine's classifier; ActionFor then weighs the kind against whether a transaction is running.
// The other functions serve the tries that follow: a random pause that grows with the attempt, and
// texts for the user. The only state kept between calls is a random generator for each thread.
ErrorKind ClassifyMySqlError(int number)
{
    switch (number) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
        return ErrorKind::LostConnection;
    case ER_LOCK_WAIT_TIMEOUT:
        return ErrorKind::LockWaitTimeout;
    case ER_LOCK_DEADLOCK:
        return ErrorKind::Deadlock;
    case ER_UNKNOWN_COM_ERROR:
    case ER_ERROR_DURING_COMMIT:
        return ErrorKind::NodeNotReady;
    case ER_DUP_ENTRY:
    case ER_ROW_IS_REFERENCED_2:
    case ER_NO_REFERENCED_ROW_2:
        return ErrorKind::Constraint;
    default:
        return ErrorKind::Other;
    }
}

ErrorKind ClassifySqliteError(int code)
{
    // The low byte of an SQLite result code is its primary code, so extended codes join their
    // family: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::LockWaitTimeout;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Constraint;
    default:
        return ErrorKind::Other;
    }
}

ErrorKind ClassifyError(const std::exception& error)
{
    // The cast of a pointer gives null for another type instead of throwing, so an exception of
    // neither engine runs through both tests to Other.
    if (auto* mysql = dynamic_cast<const MySql::Error*>(&error))
        return ClassifyMySqlError(mysql->Number());
    if (auto* sqlite = dynamic_cast<const Sqlite::Error*>(&error))
        return ClassifySqliteError(sqlite->Code());
    return ErrorKind::Other;
}

const char* ErrorKindName(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::LostConnection:
        return "lost connection";
    case ErrorKind::LockWaitTimeout:
        return "lock wait timeout";
    case ErrorKind::Deadlock:
        return "deadlock";
    case ErrorKind::NodeNotReady:
        return "node not ready";
    case ErrorKind::Constraint:
        return "constraint";
    case ErrorKind::Other:
        break;
    }
    return "other";
}

ErrorAction ActionFor(ErrorKind kind, TransactionState state)
{
    const bool inside = state == TransactionState::Inside;
    switch (kind) {
    case ErrorKind::LostConnection:
        // A new session knows nothing of the statements the transaction already ran; reconnecting
        // inside one would let the rest run without them.
        return inside ? ErrorAction::FailTransaction : ErrorAction::Reconnect;
    case ErrorKind::LockWaitTimeout:
        // A lone statement in autocommit that waited its time out is not made to wait again.
        return inside ? ErrorAction::RetryTransaction : ErrorAction::Fail;
    case ErrorKind::Deadlock:
    case ErrorKind::NodeNotReady:
        // Inside a transaction the earlier statements are undone too, so repeating only the failed
        // one would lose them.
        return inside ? ErrorAction::RetryTransaction : ErrorAction::RetryStatement;
    case ErrorKind::Constraint:
    case ErrorKind::Other:
        break;
    }
    return ErrorAction::Fail;
}

bool IsConflict(ErrorKind kind) { return kind == ErrorKind::Deadlock || kind == ErrorKind::NodeNotReady; }

int ConflictPauseMs(int attempt)
{
    // Attempt 1 gives 5, attempt 2 gives 10, attempt 7 gives 320, and from attempt 8 on 5 << 7 =
    // 640 is cut to 400. An attempt below 1 counts as 1, and the limit of 7 keeps the shift within
    // an int however high the attempt.
    const int base = std::min(400, 5 << std::min(std::max(attempt, 1) - 1, 7));
    thread_local std::mt19937 random{std::random_device{}()};
    // Both ends are included: a base of 5 draws from 2 to 7 ms, a base of 400 from 200 to 600 ms.
    return std::uniform_int_distribution<int>(base / 2, base + base / 2)(random);
}

void PauseAfterConflict(int attempt) { std::this_thread::sleep_for(std::chrono::milliseconds(ConflictPauseMs(attempt))); }

const char* ConflictAdvice(ErrorKind kind)
{
    if (kind == ErrorKind::NodeNotReady)
        return "\nThe database server was not ready for work (it is joining its cluster, or has lost it), and the "
               "work was tried again for some seconds; nothing of it was kept. Do it again once the servers of the "
               "cluster are running and synced.";
    return "\nAnother workstation changed the same data at the same moment (on this or another database "
           "server), and the work was tried again several times; nothing of it was kept. Do it again; if "
           "this keeps happening, ask whether every database server of the cluster is running and synced.";
}

QString UnreachedServerReason(unsigned number, const QByteArray& libraryText, unsigned timeoutSeconds, bool waitedOut)
{
    if (number == CR_UNKNOWN_HOST)
        return QStringLiteral("No host of that name is known.");
    if (number != CR_CONN_HOST_ERROR && number != CR_CONNECTION_ERROR)
        return QString();
    const QByteArray text = libraryText.trimmed();
    // The last parenthesis is taken, since the text before it may hold others.
    const int open = text.lastIndexOf('(');
    bool ok = false;
    // For "x (111)" the size is 7 and open is 2, so 3 characters are read. Without a closing
    // parenthesis at the end toInt is not called and ok stays false.
    const int code = open >= 0 && text.endsWith(')') ? text.mid(open + 1, text.size() - open - 2).toInt(&ok) : 0;
    if (!ok)
        return QString();
    switch (code) {
    case 110:
    case 115:
        // The library gives the number of its waiting connect (115) whether the wait ran out or
        // the host refused at once: only the time taken tells them apart.
        if (waitedOut)
            return QStringLiteral("The server did not answer within %1 seconds: it is down, or the network or a "
                                  "firewall does not let the connection through.")
                .arg(timeoutSeconds);
        // A 115 that came back before the timeout gets the same answer as 111.
        [[fallthrough]];
    case 111:
        return QStringLiteral("Nothing accepts connections there: no database server runs on that port, or the port "
                              "is wrong.");
    case 101:
    case 113:
        return QStringLiteral("The network does not reach that host.");
    default:
        return QString();
    }
}

} // namespace sql
