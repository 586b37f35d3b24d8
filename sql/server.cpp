// What both engines share: transactions by statement text, identifier quoting, result helpers and
// the parameter maps of prepared statements.
#include "sql/server.h"

#include "core/myexception.h"
#include "sql/mysql.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <random>


namespace sql {

Result::~Result() = default;

bool Result::Fetch()
{
    if (m_pushedBack) {
        m_pushedBack = false;
        return true;
    }
    return Next();
}

bool Result::PushBack()
{
    if (m_pushedBack)
        return false;
    m_pushedBack = true;
    return true;
}

Value Result::GetSingleValue(bool unique)
{
    Value v;
    if (!IsValid() || GetColumnCount() == 0 || !Next())
        return v;
    GetValue(0, &v);
    if (unique && Next())
        return Value();
    return v;
}

bool Result::GetInt64(int column, qint64* out)
{
    Value v;
    if (!GetValue(column, &v) || !IntegerTagOf(v.GetType()))
        return false;
    *out = v.AsInt64();
    return true;
}

qint64 Result::RowCount() const { return -1; }

PreparedStmt::~PreparedStmt() = default;

PreparedStmt::Parameter& PreparedStmt::Slot(int index)
{
    if (index < 0)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "server", __LINE__);
    if (size_t(index) >= m_parameters.size())
        m_parameters.resize(size_t(index) + 1);
    return m_parameters[size_t(index)];
}

void PreparedStmt::Bind(int index, const ValueRef& ref, bool hasValue)
{
    Parameter& p = Slot(index);
    p.kind = 2;
    p.value.Clear();
    p.ref = hasValue ? ref : ValueRef();
}

// In place: one copy of the value, none of the slot.
void PreparedStmt::BindValue(int index, const Value& value, bool hasValue)
{
    Parameter& p = Slot(index);
    p.kind = 1;
    if (hasValue)
        p.value = value;
    else
        p.value.Clear();
    p.ref = ValueRef();
}

void PreparedStmt::ClearBindings() { m_parameters.clear(); }

void PreparedStmt::ExecuteDeferred() { Execute(); }

void PreparedStmt::SetParameter(int index, qint32 value) { m_side[index] = value; }

Value PreparedStmt::ParameterValue(int index) const
{
    if (index < 0 || size_t(index) >= m_parameters.size())
        return Value();
    const Parameter& p = m_parameters[size_t(index)];
    return p.kind == 2 ? p.ref.Read() : p.value;
}

Server::~Server() = default;

bool Server::HasOtherServers() const { return false; }

bool Server::IsSqlite(int) const { return false; }
QString Server::DatabaseName() const { return QString(); }
bool Server::LoadLocalRows(const QByteArray&, const QByteArray&, qint64) { return false; }
bool Server::TakesLocalRows() { return false; }
bool Server::ColumnsTakeUtf8AsItIs(const QString&, const QStringList&) { return false; }
bool Server::LoadLocalRowsDeferred(const QByteArray&, QByteArray, qint64) { return false; }
qint64 Server::TakeDeferredLoad(std::exception_ptr*) { return 0; }

void Server::SettleDeferred() {}
bool Server::IsConnected() const { return false; }

void Server::Begin() { Query("START TRANSACTION"); }
void Server::Commit() { Query("COMMIT"); }
void Server::Rollback() { Query("ROLLBACK"); }
QByteArray Server::TransactionMark() const { return QByteArray(); }

QByteArray Server::QuoteIdentifier(const QString& name) const
{
    if (name.isEmpty() || name.size() > 64 || name.contains(QChar(0)))
        THROW_MYEXCEPTION(E_INVALIDARG);
    QByteArray quoted = name.toUtf8();
    quoted.replace('`', "``");
    return '`' + quoted + '`';
}

namespace {

QByteArray SavepointName(int level)
{
    return "orvanta_tx_" + QByteArray::number(level);
}

} // namespace

Transaction::Transaction(Server& server) : m_server(server), m_level(server.m_transactionDepth)
{
    if (m_level == 0) {
        m_server.Begin();
        ++m_server.m_outerTransactions;
    } else {
        m_server.Query("SAVEPOINT " + SavepointName(m_level));
    }
    ++m_server.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The connection is gone: the server has rolled back already.
    }
}

void Transaction::End(const char* savepointStatement)
{
    m_open = false;
    m_server.m_transactionDepth = m_level;
    m_server.Query(savepointStatement + SavepointName(m_level));
}

void Transaction::Commit()
{
    if (m_level == 0) {
        m_open = false;
        m_server.m_transactionDepth = 0;
        m_server.Commit();
        return;
    }
    End("RELEASE SAVEPOINT ");
}

void Transaction::Rollback()
{
    if (m_level == 0) {
        m_open = false;
        m_server.m_transactionDepth = 0;
        m_server.Rollback();
        return;
    }
    End("ROLLBACK TO SAVEPOINT ");
}

QByteArray NewTransactionMark()
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    return QByteArray::number(qulonglong(random()), 16).rightJustified(16, '0')
        + QByteArray::number(qulonglong(random()), 16).rightJustified(16, '0');
}

namespace {

// Whether the mark's transaction committed.
bool MarkCommitted(Server& server, const QByteArray& mark)
{
    if (auto* mysql = dynamic_cast<MySql*>(&server))
        return mysql->MarkCommitted(mark);
    return server.Query("SELECT COUNT(*) FROM TransactionMarks WHERE Mark='" + mark + "'")->GetSingleValue().ToInt() != 0;
}

// Clears marks older than a day, by their keys: a range delete would wait for the gap lock next
// to the newest marks, which transactions in progress hold. Any failure is the clean-up's alone,
// never reported: the next clean-up takes what is left.
void ClearOldMarks(Server& server)
{
    try {
        const auto old = server.Query("SELECT Mark FROM TransactionMarks WHERE Made < NOW() - INTERVAL 1 DAY LIMIT 1000");
        QByteArray keys;
        Value mark;
        while (old->Next() && old->GetValue(0, &mark)) {
            const QByteArray key = mark.ToQString().toLatin1();
            // Quoted as they are: a key of anything but letters and digits is left to stay.
            if (key.isEmpty() || !std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(uchar(c)) != 0; }))
                continue;
            keys += (keys.isEmpty() ? "'" : ",'") + key + '\'';
        }
        if (!keys.isEmpty())
            server.Query("DELETE FROM TransactionMarks WHERE Mark IN (" + keys + ")");
    } catch (const std::exception&) {
    }
}

// Whether a lock wait timeout on a server list met its node's replication held up (asked once:
// the session's note of it is taken).
bool LockWaitInStalledCluster(Server& server, ErrorKind kind)
{
    if (kind != ErrorKind::LockWaitTimeout || !server.HasOtherServers())
        return false;
    auto* mysql = dynamic_cast<MySql*>(&server);
    return mysql && mysql->TakeLockWaitInStalledCluster();
}

} // namespace

void RunTransaction(Server& server, const std::function<void()>& work, int attempts)
{
    int conflicts = 0;
    int moves = 0;
    int lostBegins = 0;
    int stalled = 0;
    const bool marked = server.HasOtherServers() && server.TransactionDepth() == 0;
    QByteArray mark;
    for (int attempt = 1;; ++attempt) {
        bool begun = false;
        bool committing = false;
        mark = marked ? NewTransactionMark() : QByteArray();
        try {
            Transaction transaction(server);
            begun = true;
            // A transaction that began with a mark of its own (a cluster node's) has its mark.
            if (marked && !server.TransactionMark().isEmpty())
                mark = server.TransactionMark();
            work();
            if (marked && mark != server.TransactionMark())
                server.Query("INSERT INTO TransactionMarks (Mark) VALUES ('" + mark + "')");
            committing = true;
            transaction.Commit();
            break;
        } catch (const std::exception& e) {
            // The transaction object has rolled back by now.
            const ErrorKind kind = ClassifyError(e);
            // Lost while beginning on a server list (nothing of work ran): the next try begins
            // on the next server, after a growing pause, within a bound of its own.
            if (marked && !begun && kind == ErrorKind::LostConnection && ++lostBegins < kLostBeginAttempts) {
                if (auto* mysql = dynamic_cast<MySql*>(&server))
                    mysql->LeaveServer();
                PauseAfterConflict(lostBegins);
                continue;
            }
            if (marked && begun && kind == ErrorKind::LostConnection && ++moves <= 3) {
                // The session moves to the next server with the next statement. A COMMIT whose
                // answer was lost may have committed: its mark says.
                if (committing) {
                    // The lost transaction is given up first (a COMMIT's loss leaves it open here).
                    server.Rollback();
                    if (MarkCommitted(server, mark))
                        return;
                }
                continue;
            }
            const ErrorAction action = ActionFor(kind, begun ? TransactionState::Inside : TransactionState::Outside);
            // A conflict met when beginning (nothing of work ran yet) is tried again as well.
            const bool again = action == ErrorAction::RetryTransaction
                || (!begun && (action == ErrorAction::Reconnect || action == ErrorAction::RetryStatement));
            if (!again || server.TransactionDepth() > 0)
                throw;
            if (IsConflict(kind)) {
                // Conflicts are bounded on their own: a busy cluster meets many, each cheap.
                if (++conflicts >= std::max(attempts, kConflictAttempts)) {
                    if (auto* mysql = dynamic_cast<const MySql::Error*>(&e))
                        throw MySql::Error(mysql->Number(), QByteArray(mysql->what()) + ConflictAdvice(kind));
                    throw;
                }
                // Two transactions that met would likely meet again at once.
                PauseAfterConflict(conflicts);
                continue;
            }
            // A lock wait that met the cluster held up is tried again within a bound of its own.
            if (LockWaitInStalledCluster(server, kind) && stalled + 1 < kStalledClusterAttempts) {
                PauseAfterConflict(++stalled);
                continue;
            }
            if (attempt - conflicts - stalled >= attempts)
                throw;
        }
    }
    // Marks older than a day are of no use: one transaction in 85 clears some, once its work is
    // done, out of the retry's reach.
    if (marked && mark.at(0) == '0' && mark.at(1) < '3')
        ClearOldMarks(server);
}

QByteArray WriteTransactionMark(Server& server)
{
    if (!server.HasOtherServers())
        return QByteArray();
    const QByteArray mark = NewTransactionMark();
    server.Query("INSERT INTO TransactionMarks (Mark) VALUES ('" + mark + "')");
    return mark;
}

AfterLoss AfterLostSession(Server& server, const std::exception& error, const QByteArray& mark, int& moves)
{
    if (!server.HasOtherServers() || ClassifyError(error) != ErrorKind::LostConnection || server.TransactionDepth() > 0
        || ++moves > 3)
        return AfterLoss::NotLost;
    server.Rollback();
    if (!mark.isEmpty() && MarkCommitted(server, mark))
        return AfterLoss::Committed;
    return AfterLoss::RunAgain;
}

bool RetryAfterConflict(Server& server, const std::exception& error, int attempt)
{
    const ErrorKind kind = ClassifyError(error);
    if (server.TransactionDepth() > 0)
        return false;
    // A lock wait is tried again as RunTransaction tries it: a few times, and within a bound of
    // its own while a cluster's replication is held up (the wait itself was the pause).
    if (kind == ErrorKind::LockWaitTimeout) {
        if (LockWaitInStalledCluster(server, kind) && attempt < kStalledClusterAttempts) {
            PauseAfterConflict(attempt);
            return true;
        }
        return attempt < kTransactionAttempts;
    }
    if (!IsConflict(kind))
        return false;
    if (attempt >= kConflictAttempts) {
        if (auto* mysql = dynamic_cast<const MySql::Error*>(&error))
            throw MySql::Error(mysql->Number(), QByteArray(mysql->what()) + ConflictAdvice(ClassifyError(error)));
        return false;
    }
    PauseAfterConflict(attempt);
    return true;
}

UserMessages::~UserMessages() = default;

namespace {
UserMessages* g_userMessages = nullptr;
}

UserMessages* SetUserMessages(UserMessages* handler)
{
    UserMessages* previous = g_userMessages;
    g_userMessages = handler;
    return previous;
}

void ShowUserError(const QString& text)
{
    if (g_userMessages)
        g_userMessages->ShowError(text);
}

void ShowServerChange(const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        if (g_userMessages)
            g_userMessages->ShowNotice(text);
    } else {
        qWarning("%s", text.toUtf8().constData());
    }
}

} // namespace sql
