// sql::MySql: the SQL connection over the MySQL client library, for the shared job database.
#pragma once

#include "sql/server.h"

#include <QString>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace sql {

class MySql : public Server {
public:
    // A failure of the server or the client library: its number and "MySQL Error (n): text".
    class Error : public std::exception {
    public:
        Error(int number, QByteArray message) : m_number(number), m_message(std::move(message)) {}
        int Number() const { return m_number; }
        const char* what() const noexcept override { return m_message.constData(); }

    private:
        int m_number;
        QByteArray m_message;
    };

    class PreparedStmt;
    struct Connection;

    MySql();
    ~MySql() override;
    MySql(const MySql&) = delete;
    MySql& operator=(const MySql&) = delete;

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    QByteArray TransactionMark() const override;
    std::unique_ptr<Result> Query(const QByteArray& sql) override;
    std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1) override;
    bool OwnsStatement(const sql::PreparedStmt& statement) const override;
    int GetAffectedRows() override;
    qint64 GetLastInsertId() override;
    bool LoadLocalRows(const QByteArray& statement, const QByteArray& rows, qint64 rowCount) override;
    bool LoadLocalRowsDeferred(const QByteArray& statement, QByteArray rows, qint64 rowCount) override;
    qint64 TakeDeferredLoad(std::exception_ptr* loadFailure = nullptr) override;
    bool TakesLocalRows() override;
    bool ColumnsTakeUtf8AsItIs(const QString& table, const QStringList& columns) override;
    void SettleDeferred() override;

    // What a statement run by ExecuteDeferred answered: readable once the session's deferred
    // work is settled (SettleDeferred, or any statement after it).
    struct DeferredAnswer {
        qint64 insertId = 0;
        qint64 affectedRows = -1;
    };
    // PreparedStmt::ExecuteDeferred of a statement of this engine, its first insert id and
    // affected rows kept in answer as the statement gives them; another engine's runs at once.
    static void ExecuteDeferred(sql::PreparedStmt& statement, const std::shared_ptr<DeferredAnswer>& answer);

    bool IsConnected() const override;
    // Opens the connection (port 0: the library's default); a failure is shown through the
    // user-message handler and answered false, its text kept in LastConnectError.
    bool Connect(const QString& host, unsigned port, const QString& userName, const QString& password,
                 const QString& databaseName);
    // Off: a failed Connect only keeps its text, for a caller that tells the user itself.
    void SetConnectErrorsShown(bool shown);
    // Closes the handle; the next Connect opens a new one.
    void Close();
    QString LastConnectError() const;
    QString DatabaseName() const override;
    // The server's id of the current session (a new one after every reconnect).
    unsigned long ThreadId() const;
    // Whether the session is inside a transaction, as the server last reported.
    bool InTransaction() const;
    // The servers of a cluster, in order: a lost session moves to the next that answers and is
    // synced (Connect starts at the one it names, or the next that is ready), and the user is
    // told which one is used now. One server or none: the session stays with its server.
    void SetServers(const std::vector<std::pair<QString, unsigned>>& servers);
    bool HasOtherServers() const override;
    // The most nodes a server of the list reported in its cluster (0: no cluster).
    int ClusterSizeSeen() const;
    // Whether the transaction that wrote mark (WriteTransactionMark) committed, asked after its
    // session was lost: on a cluster once the cluster has left the lost server out.
    bool MarkCommitted(const QByteArray& mark);
    // host:port of the server the session uses.
    QString CurrentServer() const;
    // Whether the session's server replicates to a cluster (wsrep_on).
    bool Replicates() const;
    // On a server list: the session is given up, and the next statement opens one on the next
    // server that answers and is synced (this one last).
    void LeaveServer();
    // Whether the last lock wait timeout met its cluster node's replication held up (read once:
    // the answer is cleared): a stall of the cluster, not a wait behind another workstation.
    bool TakeLockWaitInStalledCluster();
    // Seconds a statement may wait for the server to read or answer (0: kReadWriteTimeoutSeconds,
    // kClusterReadWriteTimeoutSeconds on a server list); an open session that waits otherwise is
    // opened again at its next statement outside a transaction.
    void SetReadWriteTimeout(unsigned seconds);
    // While one lives, the session's statements may run long (a schema step that rebuilds a large
    // table): it waits up to kLongStatementTimeoutSeconds, and goes back to its usual wait after.
    // A session opened with another wait is opened again at its next statement outside a
    // transaction, as after a lost session (its variables and temporary tables do not carry
    // over). On other servers it does nothing.
    class LongStatements {
    public:
        explicit LongStatements(Server& server);
        ~LongStatements();
        LongStatements(const LongStatements&) = delete;
        LongStatements& operator=(const LongStatements&) = delete;

    private:
        std::shared_ptr<Connection> m_connection;
    };

private:
    std::unique_ptr<Result> QueryOnce(const QByteArray& sql);
    void EndGuard();

    std::shared_ptr<Connection> d;
};

// Seconds a statement waits for the server to read or answer before its session counts as lost.
constexpr unsigned kReadWriteTimeoutSeconds = 60;
// With a server list: the server's lock wait is 10 s for the program's sessions there, so a
// frozen node is left for the next within seconds.
constexpr unsigned kClusterReadWriteTimeoutSeconds = 15;
// How long the check of a lost session's mark waits for that session to end once it was killed on
// its server: a COMMIT it was running finishes first, and a cluster stalls its commits while it
// leaves a lost node out.
constexpr unsigned kLostSessionEndSeconds = 30;
// For statements known to run long (MySql::LongStatements): still an end, for a server that froze.
constexpr unsigned kLongStatementTimeoutSeconds = 2 * 3600;

// What a cluster's server that lost most of its cluster answers for the reason it refuses work.
QString NoQuorumMessage(const QString& server);

// Starts and ends the client library; once per program.
bool MySqlLibraryInit();
void MySqlLibraryEnd();
bool MySqlLibraryStarted();

} // namespace sql
