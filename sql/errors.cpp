// The error kinds of both engines and what each means for the session and the transaction.
#include "sql/errors.h"

#include "sql/mysql.h"
#include "sql/sqlite.h"

#include <errmsg.h>
#include <mysqld_error.h>
#include <sqlite3.h>

namespace sql {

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
        return inside ? ErrorAction::FailTransaction : ErrorAction::Reconnect;
    case ErrorKind::LockWaitTimeout:
    case ErrorKind::Deadlock:
        // A lone statement in autocommit has no transaction to run again: its caller sees it.
        return inside ? ErrorAction::RetryTransaction : ErrorAction::Fail;
    case ErrorKind::Constraint:
    case ErrorKind::Other:
        break;
    }
    return ErrorAction::Fail;
}

} // namespace sql
