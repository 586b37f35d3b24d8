// sql::MySql over the MySQL client library: plain queries with stored results, prepared statements
// with typed bindings, errors with the server's number and text, and reconnection that never lets
// a transaction carry on half done.
#include "sql/mysql.h"
#include "sql/mysqlresults_p.h"

#include "core/myexception.h"
#include "platform/com/integerbytes.h"
#include "sql/errors.h"
#include "sql/oleconvert.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <thread>
#include <vector>

namespace sql {

namespace {

bool g_libraryStarted = false;

constexpr unsigned kBinaryCharset = 63;

QByteArray FormatError(unsigned number, const QByteArray& text, const QByteArray& cause)
{
    QByteArray message = "MySQL Error (" + QByteArray::number(number) + "): " + text;
    if (!cause.isEmpty())
        message += "; Cause: " + cause;
    return message;
}

QByteArray StatementCause(const QByteArray& sql) { return "Statement \"" + sql + "\" "; }

} // namespace

// A statement that only reads: run again after its session was lost, it changes nothing twice.
bool OnlyReads(const QByteArray& sql)
{
    const QByteArray start = sql.trimmed().left(8).toUpper();
    return start.startsWith("SELECT") || start.startsWith("SHOW") || start.startsWith("WITH");
}

// A statement that changes rows, which a lost session leaves unknown: done or not.
bool ChangesRows(const QByteArray& sql)
{
    const QByteArray start = sql.trimmed().left(8).toUpper();
    return start.startsWith("INSERT") || start.startsWith("UPDATE") || start.startsWith("DELETE") || start.startsWith("REPLACE");
}

constexpr char kDroppedTransaction[] =
    "The database server rolled back the transaction (another server of its cluster changed the same data) before "
    "this statement, which ran outside it";

QString NoQuorumMessage(const QString& server)
{
    return QStringLiteral("The database server %1 refuses all work: it has lost contact with most of the other servers "
                          "of its cluster, and a cluster works only while more than half of its servers reach each "
                          "other. Start the database servers that stopped; if they cannot run again, the "
                          "administrator can start the cluster again from this server.")
        .arg(server);
}

// One session with the server and what survives a reconnect.
struct MySql::Connection {
    MYSQL* mysql = nullptr;
    QByteArray host, user, password, database;
    unsigned port = 0;
    // The servers of a cluster the session may move to when its server is lost, in order; the
    // current one is host:port. Empty: one server.
    std::vector<std::pair<QByteArray, unsigned>> servers;
    size_t current = 0;
    // The server the last reconnect moved to, for the message that says so.
    QString movedTo;
    // The most nodes the servers of the list reported in their cluster.
    int clusterSize = 0;
    unsigned long threadId = 0;
    // On a server list: which server process the session is on (a cluster node's identity in its
    // group, else the host and port the server names and its start), and the last session given up
    // as lost there.
    // The server keeps a lost session, its transaction and its locks, until it notices the client
    // has gone: a COMMIT still running, or never sent over a network that went away.
    QByteArray serverIdentity;
    QByteArray lostIdentity, lostHost;
    unsigned lostPort = 0;
    unsigned long lostThreadId = 0;
    // The server dropped the session; the next statement opens a new one.
    bool lost = false;
    bool inTransaction = false;
    // The session died inside a transaction: everything fails until the caller rolls back.
    bool transactionLost = false;
    QString databaseName;
    QString lastConnectError;
    bool showConnectErrors = true;
    // The rows LoadLocalRows is handing the server and how far it has read them. The local-infile
    // handler serves these and nothing else: a request for a file of the server's choosing fails.
    const QByteArray* localRows = nullptr;
    int localRowsAt = 0;
    // The session whose server refused LOAD DATA LOCAL (local_infile off), so later loads on it
    // go straight to statements (set by a deferred load's thread too, read while it runs).
    std::atomic<unsigned long> localRefusedThread{0};
    // The session whose server said it takes them.
    unsigned long localTakenThread = 0;
    // Of the session utf8Columns were asked on: per table and columns, whether each is of utf8mb4
    // or of no character set.
    unsigned long utf8ColumnsThread = 0;
    QHash<QString, bool> utf8Columns;
    // The last lock wait timeout met the node's replication held up (flow control on, or changes
    // of other nodes waiting to be applied): a node's applier waiting on a row that a transaction
    // of its own holds while that transaction's commit waits for the cluster.
    std::atomic<bool> waitedInStalledCluster{false};
    // The session's server replicates to a cluster (wsrep_on).
    bool replicated = false;
    // A transaction begun with autocommit off (on a cluster node): what runs after the cluster
    // dropped it opens a transaction of its own, which the check at COMMIT rolls back.
    bool guarded = false;
    // The mark the open transaction wrote first (empty: none).
    QByteArray mark;
    // A lone write runs in a transaction of its own: should that transaction be dropped before the
    // write, the write ran alone and whole, which is all it asked.
    bool alone = false;
    // The wait for the server asked for sessions opened from now on (0: the default), the
    // LongStatements alive, and the wait the open session was opened with.
    unsigned readWriteTimeout = 0;
    int longStatements = 0;
    unsigned sessionTimeout = 0;
    // Whether the database keeps transaction marks: -1 not asked yet on this connection.
    int marks = -1;
    // A lone write run in a checked transaction of its own: its insert id and affected rows, which
    // the statements after it (the mark, COMMIT) would otherwise replace, until the next statement.
    bool keptResult = false;
    qint64 keptInsertId = 0;
    qint64 keptAffected = 0;
    // A statement running on a thread of its own whose answer is not read yet (ExecuteDeferred):
    // the session is its own until wait() has joined it, and everything else that touches the
    // session or its state waits first. Its failure is thrown by every use of the session until a
    // rollback, so that nothing commits work of which a part failed.
    // Deferred work queues: each piece runs on a thread of its own that first joins the piece
    // before it, and runs only if that one succeeded (else it carries the first failure on).
    // While pieces are out the caller's thread touches nothing of the session but this queue.
    struct Deferred {
        std::shared_ptr<MySqlStatementHandle> handle;
        ParameterBuffers buffers;
        std::vector<MYSQL_BIND> binds;
        // Where the statement's insert id and affected rows go (ExecuteDeferred with an answer).
        std::shared_ptr<MySql::DeferredAnswer> answer;
        // A load's statement and rows (LoadLocalRowsDeferred).
        QByteArray statement;
        QByteArray rows;
        qint64 rowCount = 0;
        std::unique_ptr<Deferred> previous;
        std::exception_ptr failure;
        // The failure is the piece's own, not one carried on from a piece before it.
        bool ownFailure = false;
        // A load's own failure, carried on by the pieces after it, which run all the same (they
        // do not use its rows): its taker mends it, or it is kept as any failure.
        std::exception_ptr loadRefusal;
        std::thread thread;
    };
    std::unique_ptr<Deferred> deferred;
    std::exception_ptr deferredFailure;
    // The session's LAST_INSERT_ID() read right after the last deferred load.
    qint64 deferredLoadFirstId = 0;
    // A deferred load's own failure, the pieces after it done, that its taker has not taken yet:
    // the session's statements go on (they do not use the load's rows), but nothing commits
    // until the taker mends it or the transaction rolls back.
    std::exception_ptr loadRefused;

    // Joins the deferred work, if any, and keeps its failure.
    void wait()
    {
        if (!deferred || deferred->thread.get_id() == std::this_thread::get_id())
            return;
        // Taken first: the statement's handle may close as the record goes, which waits again.
        std::unique_ptr<Deferred> done = std::move(deferred);
        done->thread.join();
        if (done->failure && !deferredFailure)
            deferredFailure = done->failure;
        else if (done->loadRefusal && !loadRefused)
            loadRefused = done->loadRefusal;
        else if (done->loadRefusal && !deferredFailure)
            deferredFailure = done->loadRefusal; // a second refusal before the first was taken
    }
    // A load on m, the session's handle, and its check; false where the server refused loads.
    bool loadRows(MYSQL* m, const QByteArray& statement, const QByteArray& rows, qint64 rowCount);
    // Whether a statement of handle is among the queued pieces (its binds are its own).
    bool queues(const MySqlStatementHandle* handle) const
    {
        for (const Deferred* at = deferred.get(); at; at = at->previous.get())
            if (at->handle.get() == handle)
                return true;
        return false;
    }
    // Whether a statement's failure left the session's transaction as it was: the server refused
    // the statement alone.
    static bool LeavesTransaction(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const MySql::Error& e) {
            return ActionFor(ClassifyMySqlError(e.Number()), TransactionState::Inside) == ErrorAction::Fail;
        } catch (...) {
            return true;
        }
    }
    // Puts job at the queue's end and starts it: body runs once the pieces before it succeeded.
    template <typename Body> void enqueue(std::unique_ptr<Deferred> job, Body body)
    {
        job->previous = std::move(deferred);
        Deferred* running = job.get();
        // A thread that cannot start (no room for its stack) fails the caller; the pieces before
        // stay queued, else their unjoined threads would end the process as the job goes.
        try {
            job->thread = std::thread([running, body] {
                if (Deferred* before = running->previous.get()) {
                    before->thread.join();
                    if (before->failure) {
                        running->failure = before->failure;
                        return;
                    }
                    running->loadRefusal = before->loadRefusal;
                }
                try {
                    body(*running);
                } catch (...) {
                    // A load's own failure (say, a row a unique key refused) leaves the session's
                    // transaction as it was and what comes after it to run; one that ended the
                    // transaction (a deadlock, a lost session) stops the queue, as what came after
                    // it would run outside any transaction and commit at once.
                    if (!running->statement.isEmpty() && !running->loadRefusal && LeavesTransaction(std::current_exception())) {
                        running->loadRefusal = std::current_exception();
                    } else {
                        running->failure = std::current_exception();
                        running->ownFailure = true;
                    }
                }
            });
        } catch (...) {
            deferred = std::move(job->previous);
            throw;
        }
        deferred = std::move(job);
    }
    // Waits, then throws a deferred statement's failure.
    void settle()
    {
        wait();
        if (deferredFailure)
            std::rethrow_exception(deferredFailure);
    }
    // The same, a load's refusal not taken yet kept as any failure: before a commit.
    void settleAll()
    {
        settle();
        if (loadRefused) {
            deferredFailure = std::exchange(loadRefused, nullptr);
            std::rethrow_exception(deferredFailure);
        }
    }

    static int localInit(void** state, const char*, void* self)
    {
        auto* c = static_cast<Connection*>(self);
        *state = c;
        c->localRowsAt = 0;
        return c->localRows ? 0 : 1;
    }
    static int localRead(void* state, char* buffer, unsigned int length)
    {
        auto* c = static_cast<Connection*>(state);
        if (!c->localRows)
            return -1;
        const int n = std::min(int(std::min<unsigned>(length, 1u << 30)), c->localRows->size() - c->localRowsAt);
        std::memcpy(buffer, c->localRows->constData() + c->localRowsAt, size_t(n));
        c->localRowsAt += n;
        return n;
    }
    static void localEnd(void*) {}
    static int localError(void*, char* message, unsigned int length)
    {
        std::snprintf(message, length, "%s", "No rows are waiting to be loaded; the client reads no file for the server");
        return CR_UNKNOWN_ERROR;
    }

    ~Connection() { close(); }

    void close()
    {
        wait();
        deferredFailure = nullptr;
        loadRefused = nullptr;
        if (mysql)
            mysql_close(mysql);
        mysql = nullptr;
        lost = false;
        inTransaction = false;
        transactionLost = false;
        lostThreadId = 0;
    }

    unsigned wantedTimeout() const
    {
        if (longStatements > 0)
            return kLongStatementTimeoutSeconds;
        if (readWriteTimeout)
            return readWriteTimeout;
        return servers.size() > 1 ? kClusterReadWriteTimeoutSeconds : kReadWriteTimeoutSeconds;
    }

    // A session opened with another wait than the one wanted now is opened again by its next
    // statement, where no transaction would be lost with it.
    void reopenForTimeout(int transactionDepth)
    {
        if (mysql && !lost && !inTransaction && !transactionLost && transactionDepth == 0
            && sessionTimeout != wantedTimeout())
            lost = true;
    }

    // Opens a session with the stored settings; on failure the message, handle closed.
    bool open(unsigned* errorNumber, QString* message)
    {
        if (!g_libraryStarted) {
            *errorNumber = 0;
            *message = QStringLiteral("Unable to create a MySQL Session");
            return false;
        }
        MYSQL* m = mysql_init(nullptr);
        if (!m) {
            *errorNumber = 0;
            *message = QStringLiteral("Unable to create a MySQL Session");
            return false;
        }
        // The library's own reconnect would carry on in autocommit after losing a transaction;
        // this layer reconnects itself and fails the transaction instead.
        my_bool reconnect = 0;
        mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // Bulk rows go by LOAD DATA LOCAL from memory: the handler below serves only rows handed to
        // LoadLocalRows, never a file.
        unsigned int localInfile = 1;
        mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
        mysql_set_local_infile_handler(m, &Connection::localInit, &Connection::localRead, &Connection::localEnd,
                                       &Connection::localError, this);
        // With several servers a dead one is passed by quickly.
        unsigned int timeout = servers.size() > 1 ? 3 : 10;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        // A server that stops answering (a frozen machine) fails the statement instead of holding
        // the workstation forever; longer than the server's own lock wait, so a wait for a row
        // ends by the server's answer first.
        unsigned int io = wantedTimeout();
        if (servers.size() > 1)
            mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.innodb_lock_wait_timeout=10");
        mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &io);
        mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &io);
        mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.wait_timeout=2147483");
        mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'");
        const auto tried = std::chrono::steady_clock::now();
        bool connected = mysql_real_connect(m, host.constData(), user.constData(), password.constData(),
                                            database.isEmpty() ? nullptr : database.constData(), port, nullptr,
                                            CLIENT_INTERACTIVE | CLIENT_REMEMBER_OPTIONS);
        const bool waitedOut = std::chrono::steady_clock::now() - tried >= std::chrono::seconds(timeout) - std::chrono::milliseconds(500);
        if (!connected && mysql_errno(m) == ER_BAD_DB_ERROR) {
            // A database just made on another server of a cluster may not be applied here yet:
            // read with the cluster's causality wait, then take it.
            mysql_close(m);
            m = mysql_init(nullptr);
            if (!m) {
                *errorNumber = 0;
                *message = QStringLiteral("Unable to create a MySQL Session");
                return false;
            }
            mysql_options(m, MYSQL_OPT_RECONNECT, &reconnect);
            mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
            mysql_options(m, MYSQL_OPT_LOCAL_INFILE, &localInfile);
            mysql_set_local_infile_handler(m, &Connection::localInit, &Connection::localRead, &Connection::localEnd,
                                           &Connection::localError, this);
            mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
            mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &io);
            mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &io);
            mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.wait_timeout=2147483");
            mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'");
            if (servers.size() > 1)
                mysql_options(m, MYSQL_INIT_COMMAND, "set @@session.innodb_lock_wait_timeout=10");
            static const char wait[] = "SET SESSION wsrep_sync_wait=1";
            static const char look[] = "SELECT 1 FROM information_schema.SCHEMATA LIMIT 1";
            static const char done[] = "SET SESSION wsrep_sync_wait=0";
            connected = mysql_real_connect(m, host.constData(), user.constData(), password.constData(), nullptr, port,
                                           nullptr, CLIENT_INTERACTIVE | CLIENT_REMEMBER_OPTIONS)
                && mysql_real_query(m, wait, sizeof wait - 1) == 0;
            if (connected) {
                if (mysql_real_query(m, look, sizeof look - 1) == 0)
                    mysql_free_result(mysql_store_result(m));
                mysql_real_query(m, done, sizeof done - 1);
                connected = mysql_select_db(m, database.constData()) == 0;
            }
            if (!connected && mysql_errno(m) == 0) {
                // A server without the wait: the database is as unknown as it was.
                mysql_close(m);
                *errorNumber = ER_BAD_DB_ERROR;
                *message = QStringLiteral("Database does not exist.");
                return false;
            }
        }
        if (!connected) {
            *errorNumber = mysql_errno(m);
            if (*errorNumber == ER_BAD_DB_ERROR)
                *message = QStringLiteral("Database does not exist.");
            else {
                // The library's text names the host but not the port, so the user could not tell
                // a mistyped port from a server that is down.
                *message = QStringLiteral("Failed to connect to database: Error: %1\nServer tried: %2.")
                               .arg(QString::fromUtf8(mysql_error(m)),
                                    port ? QString::fromUtf8(host) + QLatin1Char(':') + QString::number(port)
                                         : QString::fromUtf8(host));
                const QString why = UnreachedServerReason(*errorNumber, QByteArray(mysql_error(m)), timeout, waitedOut);
                if (!why.isEmpty())
                    *message += QLatin1Char('\n') + why;
            }
            mysql_close(m);
            return false;
        }
        // A server without replication serves as it is; a cluster's node on a list only when ready.
        replicated = readCausally(m);
        int size = 0;
        QByteArray identity;
        if (replicated && servers.size() > 1 && !clusterReady(m, errorNumber, message, &size, &identity)) {
            mysql_close(m);
            return false;
        }
        if (servers.size() > 1 && identity.isEmpty())
            identity = IdentityOf(m, false);
        serverIdentity = identity;
        clusterSize = std::max(clusterSize, size);
        guarded = false;
        mark.clear();
        mysql = m;
        threadId = mysql_thread_id(m);
        sessionTimeout = io;
        lost = false;
        inTransaction = false;
        return true;
    }

    // Which server process a session is on: a cluster node as its group names it (anew at each
    // start), else the server as it names itself and when it started, as its clock has it (session
    // ids start again at 1 with each start, so an id of the process before names another session
    // now); as clusterReady reads the node's name.
    static QByteArray IdentityOf(MYSQL* m, bool node)
    {
        static const char asNode[] = "SHOW GLOBAL STATUS LIKE 'wsrep_gcomm_uuid'";
        static const char asServer[] =
            "SELECT @@hostname, @@port, UNIX_TIMESTAMP() - CAST(VARIABLE_VALUE AS SIGNED) FROM "
            "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='UPTIME'";
        const char* query = node ? asNode : asServer;
        QByteArray identity;
        if (mysql_real_query(m, query, static_cast<unsigned long>(std::strlen(query))) != 0)
            return identity;
        if (MYSQL_RES* res = mysql_store_result(m)) {
            if (MYSQL_ROW row = mysql_fetch_row(res); row && row[0] && row[1] && row[1][0]) {
                if (node)
                    identity = "node " + QByteArray(row[1]);
                else if (row[2] && row[2][0])
                    identity = "server " + QByteArray(row[0]) + ':' + QByteArray(row[1]) + ' ' + QByteArray(row[2]);
            }
            mysql_free_result(res);
        }
        return identity;
    }

    enum class Instance { Same, Restarted, Other };
    // Whether the identity now names the server process that was names, a later start of the same
    // server, or another server. A start read twice may differ by a second or two: the clock may
    // turn between the two reads of one statement.
    static Instance Compare(const QByteArray& was, const QByteArray& now)
    {
        if (was == now)
            return Instance::Same;
        if (!was.startsWith("server ") || !now.startsWith("server "))
            return Instance::Other;
        const int wasAt = was.lastIndexOf(' '), nowAt = now.lastIndexOf(' ');
        if (was.left(wasAt) != now.left(nowAt))
            return Instance::Other;
        bool wasRead = false, nowRead = false;
        const qint64 wasStart = was.mid(wasAt + 1).toLongLong(&wasRead);
        const qint64 nowStart = now.mid(nowAt + 1).toLongLong(&nowRead);
        if (!wasRead || !nowRead)
            return Instance::Other;
        if (std::abs(nowStart - wasStart) <= kStartTolerance)
            return Instance::Same;
        return nowStart > wasStart ? Instance::Restarted : Instance::Other;
    }
    static constexpr qint64 kStartTolerance = 2;

    // On a cluster node every read, update and delete first waits until the node has applied what
    // the cluster committed before it, so that workstations on different nodes see each other's
    // work as on one server: a conditional update (a retouch lock taken where another node just
    // released it, a page marked printed just after another node queued it) reads too. A server
    // without replication is left as it is.
    static bool readCausally(MYSQL* m)
    {
        static const char query[] = "SHOW VARIABLES LIKE 'wsrep_on'";
        if (mysql_real_query(m, query, sizeof query - 1) != 0)
            return false;
        bool on = false;
        if (MYSQL_RES* res = mysql_store_result(m)) {
            if (MYSQL_ROW row = mysql_fetch_row(res))
                on = row[1] && std::strcmp(row[1], "ON") == 0;
            mysql_free_result(res);
        }
        static const char wait[] = "SET SESSION wsrep_sync_wait=3";
        if (on)
            mysql_real_query(m, wait, sizeof wait - 1);
        return on;
    }

    // A cluster node serves only when it is part of the cluster and caught up with it.
    bool clusterReady(MYSQL* m, unsigned* errorNumber, QString* message, int* size, QByteArray* identity) const
    {
        static const char query[] =
            "SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_ready','wsrep_local_state_comment','wsrep_cluster_size',"
            "'wsrep_cluster_status','wsrep_gcomm_uuid')";
        if (mysql_real_query(m, query, sizeof query - 1) != 0) {
            *errorNumber = mysql_errno(m);
            *message = QString::fromUtf8(mysql_error(m));
            return false;
        }
        MYSQL_RES* res = mysql_store_result(m);
        QByteArray ready, state, status;
        if (res) {
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const QByteArray name = QByteArray(row[0]).toLower();
                const QByteArray value = row[1] ? QByteArray(row[1]) : QByteArray();
                if (name == "wsrep_cluster_size")
                    *size = value.toInt();
                else if (name == "wsrep_cluster_status")
                    status = value;
                else if (name == "wsrep_gcomm_uuid")
                    *identity = value.isEmpty() ? QByteArray() : "node " + value;
                else
                    (name == "wsrep_ready" ? ready : state) = value;
            }
            mysql_free_result(res);
        }
        if ((ready.isEmpty() || ready == "ON") && (state.isEmpty() || state == "Synced"))
            return true;
        *errorNumber = ER_UNKNOWN_COM_ERROR;
        if (!status.isEmpty() && status != "Primary") {
            *message = NoQuorumMessage(QString::fromUtf8(host) + QLatin1Char(':') + QString::number(port));
            return false;
        }
        *message = QStringLiteral("The database server is not ready: it is %1 its cluster.")
                       .arg(state.isEmpty() ? QStringLiteral("not part of") : QStringLiteral("\"%1\" in").arg(QString::fromUtf8(state)));
        return false;
    }

    // Opens a session on the current server, or else on the next one of the list that answers
    // and is ready, starting after the current one; the first failure's text when none is.
    bool openAny(unsigned* errorNumber, QString* message)
    {
        if (servers.size() <= 1)
            return open(errorNumber, message);
        unsigned firstNumber = 0;
        QString firstMessage;
        const QByteArray wasHost = host;
        const unsigned wasPort = port;
        for (size_t i = 0; i < servers.size(); ++i) {
            const size_t at = (current + i) % servers.size();
            host = servers[at].first;
            port = servers[at].second;
            unsigned number = 0;
            QString text;
            if (open(&number, &text)) {
                if (at != current || host != wasHost || port != wasPort)
                    movedTo = QString::fromUtf8(host) + QLatin1Char(':') + QString::number(port);
                current = at;
                return true;
            }
            if (i == 0) {
                firstNumber = number;
                firstMessage = text;
            }
        }
        host = wasHost;
        port = wasPort;
        *errorNumber = firstNumber;
        *message = QStringLiteral("No database server of the cluster answers and is ready (%1 tried). %2")
                       .arg(servers.size())
                       .arg(firstMessage.trimmed());
        return false;
    }

    // A statement of the connection's own (a lone write's transaction, a mark's check): run, its
    // result read off and dropped; errors as any statement's.
    void exec(const QByteArray& sql)
    {
        MYSQL* m = use(StatementCause(sql));
        if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())))
            raiseConnection(StatementCause(sql));
        if (MYSQL_RES* res = mysql_store_result(m))
            mysql_free_result(res);
        else if (mysql_field_count(m) != 0)
            raiseConnection(StatementCause(sql));
        noteStatus(&sql);
    }
    // Column 0 of the first row of a statement of the connection's own as an integer (0 without one).
    qint64 single(const QByteArray& sql) { return singleOn(use(StatementCause(sql)), sql); }
    // The same on the handle as it is: for deferred work, whose thread owns the session.
    qint64 singleOn(MYSQL* m, const QByteArray& sql)
    {
        if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())))
            raiseConnection(StatementCause(sql));
        MYSQL_RES* res = mysql_store_result(m);
        if (!res)
            raiseConnection(StatementCause(sql));
        qint64 value = 0;
        if (MYSQL_ROW row = mysql_fetch_row(res); row && row[0])
            value = std::strtoll(row[0], nullptr, 10);
        mysql_free_result(res);
        noteStatus(&sql);
        return value;
    }

    // Whether the transaction that wrote written committed, asked after its session was lost. Work
    // the lost server had sent to the cluster may still arrive until the cluster has left that
    // server out: the mark is read once it has (or after 10 s), with the causality wait sessions
    // on a cluster node read with.
    bool markCommitted(const QByteArray& written)
    {
        // Reopened first (after the loss), so that the server is known.
        use(StatementCause("SELECT COUNT(*) FROM TransactionMarks"));
        if (endLostSession()) {
            // The lost session has ended on a server that runs: what it did is settled there and,
            // through the cluster, here (the read waits for the cluster's causality).
            return single("SELECT COUNT(*) FROM TransactionMarks WHERE Mark='" + written + "' LOCK IN SHARE MODE") != 0;
        }
        if (clusterSize > 1) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline
                   && single("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE "
                             "VARIABLE_NAME='WSREP_CLUSTER_SIZE'")
                          >= clusterSize)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // A locking read: should the lost session's COMMIT still be running on this server (its
        // answer timed out, the server is slow), its mark's row lock holds the read until it ends.
        return single("SELECT COUNT(*) FROM TransactionMarks WHERE Mark='" + written + "' LOCK IN SHARE MODE") != 0;
    }

    // Ends the session given up as lost on its server, should that server still run it: the server
    // keeps a lost session, its transaction and its locks (the mark's among them), until it notices
    // the client has gone, which a COMMIT still running or a network that went away puts off far
    // past any lock wait. KILL (a user may end its own sessions) goes through this session when it
    // is on that server, else through a session of its own there; then the wait, within a bound,
    // until the lost one is gone (a COMMIT it runs finishes first). Whether it is gone from a server
    // that runs: then what it did is settled, committed or rolled back, and its locks are free.
    bool endLostSession()
    {
        const unsigned long id = lostThreadId;
        lostThreadId = 0;
        if (id == 0 || lostIdentity.isEmpty())
            return false;
        // A server that started again since has no session of the process before; the id may be
        // another workstation's now.
        if (mysql) {
            switch (Compare(lostIdentity, serverIdentity)) {
            case Instance::Same:
                return id != threadId && EndThread(mysql, id);
            case Instance::Restarted:
                return true;
            case Instance::Other:
                break;
            }
        }
        MYSQL* m = mysql_init(nullptr);
        if (!m)
            return false;
        // A server that does not answer at once (a frozen node accepts connections and says
        // nothing) is left to the cluster, which leaves it out meanwhile.
        unsigned int timeout = 3;
        unsigned int io = 5;
        mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &io);
        mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &io);
        mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        bool ended = false;
        if (mysql_real_connect(m, lostHost.constData(), user.constData(), password.constData(), nullptr, lostPort, nullptr, 0)) {
            switch (Compare(lostIdentity, IdentityOf(m, lostIdentity.startsWith("node ")))) {
            case Instance::Same:
                ended = EndThread(m, id);
                break;
            case Instance::Restarted:
                ended = true;
                break;
            case Instance::Other:
                break;
            }
        }
        mysql_close(m);
        return ended;
    }

    // KILL of the thread through m, then the wait until it is gone; whether it is.
    static bool EndThread(MYSQL* m, unsigned long id)
    {
        const QByteArray kill = "KILL CONNECTION " + QByteArray::number(qulonglong(id));
        if (mysql_real_query(m, kill.constData(), static_cast<unsigned long>(kill.size())) != 0)
            return mysql_errno(m) == ER_NO_SUCH_THREAD;
        const QByteArray there = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + QByteArray::number(qulonglong(id));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLostSessionEndSeconds);
        for (;;) {
            if (mysql_real_query(m, there.constData(), static_cast<unsigned long>(there.size())) != 0)
                return false;
            MYSQL_RES* res = mysql_store_result(m);
            if (!res)
                return false;
            MYSQL_ROW row = mysql_fetch_row(res);
            const bool gone = row && row[0] && std::strcmp(row[0], "0") == 0;
            mysql_free_result(res);
            if (gone)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Whether the database keeps transaction marks (asked once a connection).
    bool keepsMarks()
    {
        if (marks < 0)
            marks = single("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                           "TABLE_NAME='TransactionMarks'")
                    != 0;
        return marks > 0;
    }

    // After a lock wait timeout on a cluster node: whether the node has lost its cluster, where the
    // causality wait every read makes ends in that error; and whether the node's replication was
    // held up then (noted in waitedInStalledCluster). Asked without the wait.
    bool lostItsCluster()
    {
        static const char off[] = "SET SESSION wsrep_sync_wait=0";
        static const char ask[] =
            "SHOW GLOBAL STATUS WHERE Variable_name IN ('wsrep_cluster_status','wsrep_flow_control_active',"
            "'wsrep_local_recv_queue')";
        // Inside a guarded transaction the session waits for no causality (Begin).
        const char* on = guarded && inTransaction ? "SET SESSION wsrep_sync_wait=0" : "SET SESSION wsrep_sync_wait=3";
        if (!mysql || mysql_real_query(mysql, off, sizeof off - 1) != 0)
            return false;
        bool lostIt = false;
        if (mysql_real_query(mysql, ask, sizeof ask - 1) == 0) {
            if (MYSQL_RES* res = mysql_store_result(mysql)) {
                while (MYSQL_ROW row = mysql_fetch_row(res)) {
                    if (!row[0] || !row[1])
                        continue;
                    const QByteArray name = QByteArray(row[0]).toLower();
                    if (name == "wsrep_cluster_status")
                        lostIt = std::strcmp(row[1], "Primary") != 0;
                    else if (name == "wsrep_flow_control_active")
                        waitedInStalledCluster = waitedInStalledCluster || std::strcmp(row[1], "true") == 0;
                    else if (name == "wsrep_local_recv_queue")
                        waitedInStalledCluster = waitedInStalledCluster || std::strtoll(row[1], nullptr, 10) > 0;
                }
                mysql_free_result(res);
            }
        }
        mysql_real_query(mysql, on, static_cast<unsigned long>(std::strlen(on)));
        return lostIt;
    }

    [[noreturn]] void raise(unsigned number, const char* serverText, const QByteArray& cause)
    {
        // Kept: the text is the session's, which the question below replaces.
        const QByteArray text(serverText);
        if (number == ER_LOCK_WAIT_TIMEOUT)
            waitedInStalledCluster = false;
        if (number == ER_LOCK_WAIT_TIMEOUT && replicated && lostItsCluster()) {
            const QByteArray why = NoQuorumMessage(QString::fromUtf8(host) + QLatin1Char(':') + QString::number(port)).toUtf8();
            raise(ER_UNKNOWN_COM_ERROR, why.constData(), cause);
        }
        switch (ActionFor(ClassifyMySqlError(int(number)), inTransaction ? TransactionState::Inside : TransactionState::Outside)) {
        case ErrorAction::Reconnect:
            lost = true;
            break;
        case ErrorAction::FailTransaction:
            lost = true;
            transactionLost = true;
            inTransaction = false;
            break;
        case ErrorAction::RetryTransaction:
        case ErrorAction::RetryStatement:
        case ErrorAction::Fail:
            break;
        }
        // A server of a list that is not ready (it lost its cluster, or is joining) is left: the
        // try after the pause opens a session on the next that is.
        if (ClassifyMySqlError(int(number)) == ErrorKind::NodeNotReady && servers.size() > 1) {
            lost = true;
            if (inTransaction) {
                transactionLost = true;
                inTransaction = false;
            }
        }
        throw MySql::Error(int(number), FormatError(number, text, cause));
    }

    [[noreturn]] void raiseConnection(const QByteArray& cause)
    {
        raise(mysql_errno(mysql), mysql_error(mysql), cause);
    }

    // The handle for the next statement: reconnects after a loss outside a transaction.
    MYSQL* use(const QByteArray& cause)
    {
        settle();
        keptResult = false;
        if (transactionLost)
            throw MySql::Error(CR_SERVER_LOST,
                               FormatError(CR_SERVER_LOST, "Lost connection to server inside a transaction; it was rolled back",
                                           cause));
        if (lost) {
            if (mysql) {
                lostThreadId = threadId;
                lostIdentity = serverIdentity;
                lostHost = host;
                lostPort = port;
                mysql_close(mysql);
            }
            mysql = nullptr;
            unsigned number = 0;
            QString message;
            const QString wasServer = QString::fromUtf8(host) + QLatin1Char(':') + QString::number(port);
            if (!openAny(&number, &message)) {
                lost = true;
                throw MySql::Error(int(number ? number : CR_SERVER_GONE_ERROR),
                                   FormatError(number ? number : CR_SERVER_GONE_ERROR, message.trimmed().toUtf8(), cause));
            }
            if (!movedTo.isEmpty()) {
                const QString text = QStringLiteral("The database server %1 was lost; the program now uses %2.").arg(wasServer, movedTo);
                movedTo.clear();
                ShowServerChange(text);
            }
        }
        if (!mysql)
            throw MySql::Error(CR_SERVER_GONE_ERROR,
                               FormatError(CR_SERVER_GONE_ERROR, "Not connected to a MySQL server", cause));
        return mysql;
    }

    // After a statement that worked: whether the session is in a transaction now. On a cluster
    // node a transaction that another server's commit aborted can be rolled back while the client
    // is between statements, and the next statement then runs outside it without an error: a
    // row statement that finds the transaction gone fails as the conflict it is.
    void noteStatus(const QByteArray* statement = nullptr)
    {
        unsigned int status = 0;
        if (!mysql || mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
            return;
        const bool was = inTransaction;
        inTransaction = (status & SERVER_STATUS_IN_TRANS) != 0;
        if (was && !inTransaction && replicated && !alone && statement && (OnlyReads(*statement) || ChangesRows(*statement)))
            throw MySql::Error(ER_LOCK_DEADLOCK, FormatError(ER_LOCK_DEADLOCK, kDroppedTransaction, StatementCause(*statement)));
    }
};


MySqlStatementHandle::~MySqlStatementHandle()
{
    if (!stmt)
        return;
    if (connection)
        connection->wait();
    mysql_stmt_close(stmt);
}

void MySqlStatementHandle::raise(const QByteArray& cause)
{
    connection->raise(mysql_stmt_errno(stmt), mysql_stmt_error(stmt), cause);
}

// A lone statement outside a transaction that the server undid whole (a deadlock, a cluster's
// certification conflict, a node not ready) runs again after a growing pause, up to the bound;
// then the caller gets the server's error with what the user can do.
// On a server list a lone read whose session was lost runs on the next server; a lone write runs
// in a transaction of its own with a mark (where the database keeps them), so that after a lost
// session the mark says whether it was done: then it is not run again, else it runs on the next
// server. A lone write without marks that lost its session is reported.
template <typename Run>
std::unique_ptr<Result> RetryingAlone(MySql::Connection& connection, const QByteArray& sql, const Run& run)
{
    int moves = 0;
    connection.settle();
    for (int attempt = 1;; ++attempt) {
        const bool alone = !connection.inTransaction && !connection.transactionLost;
        const bool checked = alone && connection.servers.size() > 1 && ChangesRows(sql) && connection.keepsMarks();
        bool committing = false;
        QByteArray mark;
        std::unique_ptr<Result> result;
        qint64 insertId = 0, affected = 0;
        try {
            if (!checked)
                return run();
            mark = NewTransactionMark();
            connection.exec("START TRANSACTION");
            connection.alone = true;
            try {
                result = run();
            } catch (...) {
                connection.alone = false;
                throw;
            }
            connection.alone = false;
            insertId = qint64(mysql_insert_id(connection.mysql));
            affected = qint64(mysql_affected_rows(connection.mysql));
            connection.exec("INSERT INTO TransactionMarks (Mark) VALUES ('" + mark + "')");
            committing = true;
            connection.exec("COMMIT");
            connection.keptResult = true;
            connection.keptInsertId = insertId;
            connection.keptAffected = affected;
            return result;
        } catch (const MySql::Error& e) {
            const ErrorKind kind = ClassifyMySqlError(e.Number());
            if (checked && kind == ErrorKind::LostConnection) {
                // The session died with the transaction; the next statement opens a new one.
                connection.transactionLost = false;
                connection.inTransaction = false;
                if (++moves <= 3) {
                    if (committing && connection.markCommitted(mark)) {
                        // The new session's LAST_INSERT_ID() is the one the write made.
                        if (insertId != 0)
                            connection.exec("SELECT LAST_INSERT_ID(" + QByteArray::number(insertId) + ")");
                        connection.keptResult = true;
                        connection.keptInsertId = insertId;
                        connection.keptAffected = affected;
                        return result;
                    }
                    continue;
                }
                throw;
            }
            if (checked && connection.inTransaction) {
                // What the server refused is undone as in autocommit: nothing of it is kept.
                try {
                    connection.exec("ROLLBACK");
                } catch (const MySql::Error&) {
                    connection.transactionLost = false;
                    connection.inTransaction = false;
                }
            }
            if (alone && connection.servers.size() > 1 && kind == ErrorKind::LostConnection && OnlyReads(sql)
                && ++moves < int(connection.servers.size()))
                continue;
            if (!alone || ActionFor(kind, TransactionState::Outside) != ErrorAction::RetryStatement)
                throw;
            if (attempt >= kConflictAttempts)
                throw MySql::Error(e.Number(), QByteArray(e.what()) + ConflictAdvice(kind));
            PauseAfterConflict(attempt);
        }
    }
}

class MySql::PreparedStmt : public sql::PreparedStmt {
public:
    explicit PreparedStmt(std::shared_ptr<MySqlStatementHandle> handle) : m_handle(std::move(handle)) {}

    const MySqlStatementHandle& Handle() const { return *m_handle; }

    std::unique_ptr<Result> Execute() override
    {
        return RetryingAlone(*m_handle->connection, m_handle->sql, [this] { return ExecuteOnce(); });
    }

    void ExecuteDeferred() override { ExecuteDeferred(nullptr); }

    void ExecuteDeferred(const std::shared_ptr<MySql::DeferredAnswer>& answer)
    {
        MySqlStatementHandle& h = *m_handle;
        MySql::Connection& c = *h.connection;
        // Behind queued work, which was begun inside the transaction and whose threads own the
        // session's state until joined: the statement joins the queue unless it is queued already.
        const bool behind = c.deferred && !c.deferredFailure && !c.queues(&h) && h.threadId == c.threadId;
        if (!behind) {
            c.settle();
            // Outside a transaction (whose retries and marks need the answer), on a session the
            // statement was not prepared on, or with the session lost, it runs at once.
            if (!c.inTransaction || c.transactionLost || c.lost || c.alone || !c.mysql || h.threadId != c.threadId) {
                const std::unique_ptr<Result> result = Execute();
                if (answer) {
                    answer->affectedRows = result->GetAffectedRows();
                    answer->insertId = qint64(mysql_stmt_insert_id(h.stmt));
                }
                return;
            }
            c.use(StatementCause(h.sql));
        }
        auto job = std::make_unique<MySql::Connection::Deferred>();
        job->handle = m_handle;
        job->answer = answer;
        // The values are copied now; the statement takes them on its thread.
        BindParameters(job->buffers, job->binds, false);
        ++h.executions;
        c.enqueue(std::move(job), [](MySql::Connection::Deferred& running) {
            MySqlStatementHandle& handle = *running.handle;
            MYSQL_STMT* stmt = handle.stmt;
            try {
                if (!running.binds.empty() && mysql_stmt_bind_param(stmt, running.binds.data()))
                    handle.raise();
                if (mysql_stmt_execute(stmt))
                    handle.raise();
                handle.connection->noteStatus(&handle.sql);
                if (running.answer) {
                    running.answer->affectedRows = qint64(mysql_stmt_affected_rows(stmt));
                    running.answer->insertId = qint64(mysql_stmt_insert_id(stmt));
                }
                if (mysql_stmt_store_result(stmt))
                    handle.raise();
                mysql_stmt_free_result(stmt);
            } catch (...) {
                mysql_stmt_free_result(stmt);
                mysql_stmt_reset(stmt);
                throw;
            }
        });
    }

private:
    std::unique_ptr<Result> ExecuteOnce()
    {
        MySqlStatementHandle& h = *m_handle;
        MySql::Connection& c = *h.connection;
        MYSQL* session = c.use(StatementCause(h.sql));
        if (h.threadId != c.threadId && c.servers.size() <= 1)
            throw MySql::Error(CR_STMT_CLOSED,
                               FormatError(CR_STMT_CLOSED, "The statement was prepared on a session that has ended",
                                           StatementCause(h.sql)));
        if (h.threadId != c.threadId) {
            // On a server list, prepared again on the session that replaced its own (a reconnect,
            // perhaps to another server): the text is the statement.
            MYSQL_STMT* again = mysql_stmt_init(session);
            if (!again || mysql_stmt_prepare(again, h.sql.constData(), static_cast<unsigned long>(h.sql.size()))) {
                if (again)
                    mysql_stmt_close(again);
                throw MySql::Error(CR_STMT_CLOSED,
                                   FormatError(CR_STMT_CLOSED, "The statement was prepared on a session that has ended",
                                               StatementCause(h.sql)));
            }
            if (h.stmt)
                mysql_stmt_close(h.stmt);
            h.stmt = again;
            h.threadId = c.threadId;
        }
        MYSQL_STMT* stmt = h.stmt;

        ParameterBuffers buffers;
        std::vector<MYSQL_BIND> binds;
        BindParameters(buffers, binds);

        ++h.executions;
        try {
            if (mysql_stmt_execute(stmt))
                h.raise();
            c.noteStatus(&h.sql);
            const int affected = int(mysql_stmt_affected_rows(stmt));
            std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> meta(mysql_stmt_result_metadata(stmt), mysql_free_result);
            // Only text and blob buffers are sized from the longest value: a set of fixed-width
            // columns is stored without that pass over its rows.
            my_bool updateMaxLength = meta && HasVariableWidthColumn(*meta) ? 1 : 0;
            mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
            if (mysql_stmt_store_result(stmt))
                h.raise();
            return MakeStatementResult(m_handle, affected, meta.release());
        } catch (...) {
            mysql_stmt_free_result(stmt);
            mysql_stmt_reset(stmt);
            throw;
        }
    }

    // The parameters as the statement takes them, their data kept in buffers, bound to the
    // statement.
    void BindParameters(ParameterBuffers& buffers, std::vector<MYSQL_BIND>& binds, bool bind = true)
    {
        MySqlStatementHandle& h = *m_handle;
        MYSQL_STMT* stmt = h.stmt;
        MYSQL_BIND nullBind;
        std::memset(&nullBind, 0, sizeof nullBind);
        nullBind.buffer_type = MYSQL_TYPE_NULL;
        // Unbound markers are sent as NULL, up to the declared count and the statement's own count.
        const int markers = int(mysql_stmt_param_count(stmt));
        binds.reserve(std::max({m_parameters.size(), size_t(std::max(h.declaredCount, markers))}));
        for (const Parameter& p : m_parameters) {
            if (p.kind == 2)
                binds.push_back(BindingOf(p.ref.Read(), buffers, __LINE__));
            else if (p.kind == 1)
                binds.push_back(BindingOf(p.value, buffers, __LINE__));
            else
                binds.push_back(nullBind);
        }
        while (int(binds.size()) < std::max(h.declaredCount, markers))
            binds.push_back(nullBind);
        if (bind && !binds.empty() && mysql_stmt_bind_param(stmt, binds.data()))
            h.raise();
    }

    std::shared_ptr<MySqlStatementHandle> m_handle;
};

MySql::MySql() : d(std::make_shared<Connection>()) {}

MySql::~MySql() { d->close(); }

// On a cluster node a transaction runs with autocommit off and begins with a mark of its own, so
// that statements the client sends after the cluster dropped the transaction (noteStatus) cannot
// commit on their own, and COMMIT finds out: without its mark the transaction is rolled back and
// fails as the conflict it was.
void MySql::Begin()
{
    d->wait();
    // A transaction begins only outside any other: one whose session was lost and that nobody
    // rolled back is over (the server rolled it back as the session ended), and would otherwise
    // fail every begin after it as lost.
    if (d->transactionLost) {
        d->transactionLost = false;
        d->guarded = false;
    }
    d->mark.clear();
    // Connected first (a lost session reconnects here), so that the server is known.
    d->use(StatementCause("START TRANSACTION"));
    // Without marks (a database of an older schema) the statement after a drop fails instead.
    if (!d->replicated || !d->keepsMarks()) {
        Server::Begin();
        return;
    }
    try {
        // The cluster's causality is waited for once, as the transaction begins and holds no row
        // lock yet; its statements then wait for none. A wait while the transaction holds a lock
        // can wait for a replicated change that needs that lock: the node's applier cannot abort a
        // transaction that waits so, and both wait until the workstation's session gives up.
        d->exec("START TRANSACTION");
        d->guarded = true;
        d->exec("SET autocommit=0, SESSION wsrep_sync_wait=0");
        const QByteArray mark = NewTransactionMark();
        d->exec("INSERT INTO TransactionMarks (Mark) VALUES ('" + mark + "')");
        d->mark = mark;
    } catch (...) {
        // No transaction object holds what was begun: it is given up here, and a session lost
        // on the way lets the next statement open a new one.
        try {
            Rollback();
        } catch (...) {
        }
        throw;
    }
}

void MySql::Commit()
{
    // Nothing commits while a deferred statement's answer is out, nor after it failed.
    d->settleAll();
    if (!d->guarded) {
        Server::Commit();
        return;
    }
    if (!d->mark.isEmpty() && d->single("SELECT COUNT(*) FROM TransactionMarks WHERE Mark='" + d->mark + "'") == 0) {
        d->mark.clear();
        Rollback();
        throw MySql::Error(ER_LOCK_DEADLOCK, FormatError(ER_LOCK_DEADLOCK, kDroppedTransaction, "COMMIT"));
    }
    d->exec("COMMIT");
    EndGuard();
}

void MySql::Rollback()
{
    // A deferred statement's failure ends with its transaction.
    d->wait();
    d->deferredFailure = nullptr;
    d->loadRefused = nullptr;
    // A session lost outside a transaction (its START TRANSACTION lost) holds nothing to roll
    // back, and a ROLLBACK would open a session on the next server only to send it there: the
    // caller then leaves that server too (RunTransaction), for one that answers no better.
    if (d->lost && !d->inTransaction && !d->transactionLost && d->servers.size() > 1) {
        d->guarded = false;
        d->mark.clear();
        return;
    }
    if (!d->transactionLost) {
        try {
            Server::Rollback();
        } catch (const MySql::Error& e) {
            // A session lost at its ROLLBACK: the server undoes a lost session's open transaction,
            // and COMMIT was never sent, so the rollback is done either way.
            if (ClassifyMySqlError(e.Number()) != ErrorKind::LostConnection)
                throw;
            d->transactionLost = true;
            // On a list the next session opens on the next server, the lost one tried last.
            LeaveServer();
        }
    }
    if (d->transactionLost) {
        // The server rolled back when the session ended; the next statement reconnects.
        d->transactionLost = false;
        d->guarded = false;
        d->mark.clear();
        return;
    }
    EndGuard();
}

void MySql::EndGuard()
{
    d->mark.clear();
    if (!d->guarded)
        return;
    d->guarded = false;
    // A session that is lost now starts again with autocommit on and the causality wait.
    try {
        d->exec("SET autocommit=1, SESSION wsrep_sync_wait=3");
    } catch (const MySql::Error&) {
    }
}

QByteArray MySql::TransactionMark() const
{
    d->wait();
    return d->mark;
}

void MySql::SettleDeferred() { d->settleAll(); }

void MySql::ExecuteDeferred(sql::PreparedStmt& statement, const std::shared_ptr<DeferredAnswer>& answer)
{
    if (auto* own = dynamic_cast<PreparedStmt*>(&statement)) {
        own->ExecuteDeferred(answer);
        return;
    }
    answer->affectedRows = statement.Execute()->GetAffectedRows();
}

std::unique_ptr<Result> MySql::Query(const QByteArray& sql)
{
    return RetryingAlone(*d, sql, [&] { return QueryOnce(sql); });
}

std::unique_ptr<Result> MySql::QueryOnce(const QByteArray& sql)
{
    MYSQL* m = d->use(StatementCause(sql));
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())))
        d->raiseConnection(StatementCause(sql));
    const int affected = int(mysql_affected_rows(m));
    MYSQL_RES* res = mysql_store_result(m);
    if (!res && mysql_field_count(m) != 0)
        d->raiseConnection(StatementCause(sql));
    auto result = MakeQueryResult(res, affected);
    d->noteStatus(&sql);
    return result;
}

std::unique_ptr<sql::PreparedStmt> MySql::Prepare(const QByteArray& sql, int declaredCount)
{
    MYSQL* m = d->use(StatementCause(sql));
    MYSQL_STMT* stmt = mysql_stmt_init(m);
    if (!stmt)
        d->raiseConnection(StatementCause(sql));
    if (mysql_stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size()))) {
        const unsigned number = mysql_stmt_errno(stmt);
        const QByteArray text = mysql_stmt_error(stmt);
        mysql_stmt_close(stmt);
        d->raise(number, text.constData(), StatementCause(sql));
    }
    auto handle = std::make_shared<MySqlStatementHandle>();
    handle->connection = d;
    handle->threadId = mysql_thread_id(m);
    handle->stmt = stmt;
    handle->declaredCount = declaredCount;
    handle->sql = sql;
    return std::make_unique<PreparedStmt>(std::move(handle));
}

bool MySql::OwnsStatement(const sql::PreparedStmt& statement) const
{
    auto* s = dynamic_cast<const PreparedStmt*>(&statement);
    // While deferred work owns the session its state is not read: a session lost under it fails
    // the statement's own use, as it fails every use until the rollback.
    if (d->deferred && !d->deferredFailure)
        return s && s->Handle().connection == d && s->Handle().threadId == d->threadId;
    d->wait();
    return s && s->Handle().connection == d && d->mysql && !d->lost && s->Handle().threadId == d->threadId;
}

int MySql::GetAffectedRows()
{
    d->wait();
    if (d->keptResult)
        return int(d->keptAffected);
    return d->mysql ? int(mysql_affected_rows(d->mysql)) : 0;
}

qint64 MySql::GetLastInsertId()
{
    d->wait();
    if (d->keptResult)
        return d->keptInsertId;
    return d->mysql ? qint64(mysql_insert_id(d->mysql)) : 0;
}

bool MySql::MarkCommitted(const QByteArray& mark)
{
    d->wait();
    return d->markCommitted(mark);
}

bool MySql::TakesLocalRows()
{
    // Known for the session already: deferred work, which owns the session, is not waited for.
    if (d->deferred && !d->deferredFailure && d->localTakenThread == d->threadId && d->localRefusedThread != d->threadId)
        return true;
    d->use("TakesLocalRows");
    if (d->localRefusedThread == d->threadId)
        return false;
    if (d->localTakenThread == d->threadId)
        return true;
    const bool on = Query("SELECT @@GLOBAL.local_infile")->GetSingleValue().ToInt() != 0;
    if (on)
        d->localTakenThread = d->threadId;
    else
        d->localRefusedThread = d->threadId;
    return on;
}

bool MySql::ColumnsTakeUtf8AsItIs(const QString& table, const QStringList& columns)
{
    const QString key = table + QChar(0) + columns.join(QChar(0));
    // Known for the session already: deferred work, which owns the session, is not waited for
    // (each round of a merge's loads asks while the round before's pictures are out).
    if (!columns.isEmpty() && d->deferred && !d->deferredFailure && d->utf8ColumnsThread == d->threadId) {
        const auto known = d->utf8Columns.constFind(key);
        if (known != d->utf8Columns.constEnd())
            return *known;
    }
    d->use("ColumnsTakeUtf8AsItIs");
    if (columns.isEmpty())
        return false;
    if (d->utf8ColumnsThread != d->threadId) {
        d->utf8Columns.clear();
        d->utf8ColumnsThread = d->threadId;
    }
    const auto known = d->utf8Columns.constFind(key);
    if (known != d->utf8Columns.constEnd())
        return *known;
    QByteArray text = "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=? AND "
                      "(CHARACTER_SET_NAME IS NULL OR CHARACTER_SET_NAME='utf8mb4') AND COLUMN_NAME IN (?";
    for (int i = 1; i < columns.size(); ++i)
        text += ",?";
    text += ")";
    std::unique_ptr<sql::PreparedStmt> count = Prepare(text, int(columns.size()) + 1);
    count->BindValue(0, Value(table));
    for (int i = 0; i < columns.size(); ++i)
        count->BindValue(i + 1, Value(columns[i]));
    const bool all = count->Execute()->GetSingleValue().ToInt64() == qint64(columns.size());
    d->utf8Columns.insert(key, all);
    return all;
}

bool MySql::LoadLocalRows(const QByteArray& statement, const QByteArray& rows, qint64 rowCount)
{
    MYSQL* m = d->use(StatementCause(statement));
    if (d->localRefusedThread == d->threadId)
        return false;
    return d->loadRows(m, statement, rows, rowCount);
}

bool MySql::LoadLocalRowsDeferred(const QByteArray& statement, QByteArray rows, qint64 rowCount)
{
    // Behind queued work (begun inside the transaction) it joins the queue, unless the session
    // refused a load already; else as a deferred statement would, inside a transaction only.
    if (d->deferred && !d->deferredFailure && d->localRefusedThread == d->threadId)
        return false;
    if (!d->deferred || d->deferredFailure) {
        MYSQL* m = d->use(StatementCause(statement));
        if (d->localRefusedThread == d->threadId)
            return false;
        if (!d->inTransaction || d->alone) {
            if (!d->loadRows(m, statement, rows, rowCount))
                return false;
            d->deferredLoadFirstId = d->single("SELECT LAST_INSERT_ID()");
            return true;
        }
    }
    auto job = std::make_unique<Connection::Deferred>();
    job->statement = statement;
    job->rows = std::move(rows);
    job->rowCount = rowCount;
    Connection* c = d.get();
    c->enqueue(std::move(job), [c](Connection::Deferred& running) {
        if (!c->loadRows(c->mysql, running.statement, running.rows, running.rowCount))
            throw CMyException(E_FAIL, QStringLiteral("The database server stopped taking bulk rows while they were being made"));
        c->deferredLoadFirstId = c->singleOn(c->mysql, "SELECT LAST_INSERT_ID()");
    });
    return true;
}

qint64 MySql::TakeDeferredLoad(std::exception_ptr* loadFailure)
{
    d->settle();
    if (loadFailure && d->loadRefused) {
        *loadFailure = std::exchange(d->loadRefused, nullptr);
        return 0;
    }
    d->settleAll();
    return d->deferredLoadFirstId;
}

bool MySql::Connection::loadRows(MYSQL* m, const QByteArray& statement, const QByteArray& rows, qint64 rowCount)
{
    Connection* d = this;
    d->localRows = &rows;
    const int failed = mysql_real_query(m, statement.constData(), static_cast<unsigned long>(statement.size()));
    d->localRows = nullptr;
    if (failed) {
        const unsigned number = mysql_errno(m);
        if (number == ER_LOAD_INFILE_CAPABILITY_DISABLED || number == ER_NOT_ALLOWED_COMMAND) {
            d->localRefusedThread = d->threadId;
            d->noteStatus();
            return false;
        }
        d->raiseConnection(StatementCause(statement));
    }
    d->noteStatus();
    const qint64 affected = qint64(mysql_affected_rows(m));
    // LOAD DATA LOCAL turns what an insert refuses (a duplicate key, a value that does not fit)
    // into skipped rows and warnings: either fails the load as the insert would fail. Notes alone
    // (a decimal rounded to its column, spaces past a text column cut) are what the insert takes
    // too; they pass only while the server lists every one of them.
    const unsigned warnings = mysql_warning_count(m);
    if (affected == rowCount && warnings == 0)
        return true;
    unsigned number = ER_WARN_TOO_FEW_RECORDS;
    QByteArray text = "The server took " + QByteArray::number(affected) + " of " + QByteArray::number(rowCount) + " rows";
    bool notesAlone = affected == rowCount;
    if (mysql_real_query(m, "SHOW WARNINGS", 13) == 0) {
        if (MYSQL_RES* res = mysql_store_result(m)) {
            notesAlone = notesAlone && mysql_num_rows(res) == warnings;
            // The first warning that is more than a note names the failure, else the first note.
            bool named = false, namedByNote = false;
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const bool note = row[0] && std::strcmp(row[0], "Note") == 0;
                notesAlone = notesAlone && note;
                if (row[1] && row[2] && (!named || (namedByNote && !note))) {
                    number = unsigned(std::strtoul(row[1], nullptr, 10));
                    text = row[2];
                    named = true;
                    namedByNote = note;
                }
            }
            mysql_free_result(res);
        } else {
            notesAlone = false;
        }
    } else {
        notesAlone = false;
    }
    if (notesAlone)
        return true;
    d->raise(number, text.constData(), StatementCause(statement.left(200)));
}

bool MySql::IsConnected() const
{
    d->wait();
    return d->mysql != nullptr || d->lost;
}

bool MySql::Connect(const QString& host, unsigned port, const QString& userName, const QString& password,
                    const QString& databaseName)
{
    d->close();
    d->host = host.toUtf8();
    d->user = userName.toUtf8();
    d->password = password.toUtf8();
    d->database = databaseName.toUtf8();
    d->port = port;
    d->current = 0;
    d->marks = -1;
    for (size_t i = 0; i < d->servers.size(); ++i) {
        if (d->servers[i].first == d->host && d->servers[i].second == port)
            d->current = i;
    }
    unsigned number = 0;
    QString message;
    if (!d->openAny(&number, &message)) {
        d->password.fill('\0');
        d->password.clear();
        d->lastConnectError = message;
        if (d->showConnectErrors)
            ShowUserError(message);
        return false;
    }
    d->databaseName = databaseName;
    d->lastConnectError.clear();
    d->movedTo.clear();
    return true;
}

void MySql::SetServers(const std::vector<std::pair<QString, unsigned>>& servers)
{
    d->wait();
    d->servers.clear();
    for (const auto& [host, port] : servers)
        d->servers.emplace_back(host.toUtf8(), port);
}

bool MySql::HasOtherServers() const { return d->servers.size() > 1; }

int MySql::ClusterSizeSeen() const { return d->clusterSize; }

QString MySql::CurrentServer() const { return QString::fromUtf8(d->host) + QLatin1Char(':') + QString::number(d->port); }

bool MySql::Replicates() const { return d->replicated; }

void MySql::LeaveServer()
{
    d->wait();
    if (d->servers.size() <= 1)
        return;
    d->lost = true;
    d->current = (d->current + 1) % d->servers.size();
}

bool MySql::TakeLockWaitInStalledCluster() { return d->waitedInStalledCluster.exchange(false); }

void MySql::SetReadWriteTimeout(unsigned seconds)
{
    d->wait();
    d->readWriteTimeout = seconds;
    d->reopenForTimeout(TransactionDepth());
}

MySql::LongStatements::LongStatements(Server& server)
{
    auto* mysql = dynamic_cast<MySql*>(&server);
    if (!mysql)
        return;
    m_connection = mysql->d;
    m_connection->wait();
    ++m_connection->longStatements;
    m_connection->reopenForTimeout(server.TransactionDepth());
}

MySql::LongStatements::~LongStatements()
{
    if (!m_connection)
        return;
    m_connection->wait();
    --m_connection->longStatements;
    m_connection->reopenForTimeout(0);
}

void MySql::SetConnectErrorsShown(bool shown) { d->showConnectErrors = shown; }

void MySql::Close() { d->close(); }

QString MySql::LastConnectError() const { return d->lastConnectError; }

QString MySql::DatabaseName() const { return d->databaseName; }

unsigned long MySql::ThreadId() const
{
    // The session deferred work runs on (only the caller's thread opens another).
    if (d->deferred && !d->deferredFailure)
        return d->threadId;
    d->wait();
    return d->mysql ? d->threadId : 0;
}

bool MySql::InTransaction() const
{
    d->wait();
    return d->inTransaction || d->transactionLost;
}

bool MySqlLibraryInit()
{
    if (!g_libraryStarted)
        g_libraryStarted = mysql_library_init(0, nullptr, nullptr) == 0;
    return g_libraryStarted;
}

void MySqlLibraryEnd()
{
    if (g_libraryStarted)
        mysql_library_end();
    g_libraryStarted = false;
}

bool MySqlLibraryStarted() { return g_libraryStarted; }

} // namespace sql
