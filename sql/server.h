// The abstract SQL connection with its results and prepared statements, and the scoped transaction.
#pragma once

#include "sql/errors.h"
#include "sql/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace sql {

class Result {
public:
    virtual ~Result();
    virtual bool IsValid() const = 0;
    virtual int GetAffectedRows() const = 0;
    virtual int GetColumnCount() const = 0;
    // Steps to the next row; false at the end. No row is current before the first call.
    virtual bool Next() = 0;
    // Clears out, then converts the column of the current row into it; false for NULL (MySQL) and
    // for a type without conversion. With no output it only answers whether the column has a value.
    virtual bool GetValue(int column, Value* out) = 0;

    // The column of the current row as an integer, read where it lies without a Value; false for
    // NULL and for a column that holds no integer (out untouched then).
    virtual bool GetInt64(int column, qint64* out);
    // The rows of the result as stored on the client; -1 where not known.
    virtual qint64 RowCount() const;

    // Next, unless a row was pushed back: then that row again.
    bool Fetch();
    // Delivers the current row again at the next Fetch; false when one is already pushed back.
    bool PushBack();
    // Column 0 of the first row; Null without a row, or with unique and a second row.
    Value GetSingleValue(bool unique = false);

private:
    bool m_pushedBack = false;
};

class PreparedStmt {
public:
    virtual ~PreparedStmt();
    // By reference: the variable is read at each execution; without a value the parameter is NULL.
    virtual void Bind(int index, const ValueRef& ref, bool hasValue = true);
    virtual void BindValue(int index, const Value& value, bool hasValue = true);
    virtual void ClearBindings();
    virtual void SetParameter(int index, qint32 value);
    virtual std::unique_ptr<Result> Execute() = 0;
    // Runs a statement that gives no rows with its answer read later, so that the caller's work
    // goes on while the server takes it (MySQL inside a transaction; elsewhere it runs at once).
    // Until the answer is read every other use of the session waits for it; a failure is thrown
    // by Server::SettleDeferred and by every statement after it until the transaction rolls back.
    virtual void ExecuteDeferred();

    // The parameter bound at index, as it would be sent now (Null when unbound).
    Value ParameterValue(int index) const;

protected:
    struct Parameter;
    // The slot of a marker index, made (unbound) when new; a negative index is E_INVALIDARG.
    Parameter& Slot(int index);

    struct Parameter {
        int kind = 0; // 0 unbound, 1 a value copy, 2 a reference
        Value value;
        ValueRef ref;
    };
    // By marker index, walked in ascending order by the binders (unbound ones skipped); a vector,
    // since a multi-row statement rebinds thousands of them for every execution.
    std::vector<Parameter> m_parameters;
    std::map<int, qint32> m_side;
};

class Server {
public:
    virtual ~Server();
    virtual bool IsSqlite(int unused = 0) const;
    // Whether a lost session may move to another server of a cluster (a server list).
    virtual bool HasOtherServers() const;
    // Whether the engine holds an open connection (a lost one counts until it is closed).
    virtual bool IsConnected() const;
    virtual void Begin();
    virtual void Commit();
    virtual void Rollback();
    // The mark the open transaction wrote when it began (empty: none; see TransactionMarks).
    virtual QByteArray TransactionMark() const;
    virtual std::unique_ptr<Result> Query(const QByteArray& sql) = 0;
    // declaredCount: the parameters the caller means to bind (unbound ones are NULL); -1 none.
    virtual std::unique_ptr<PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1) = 0;
    virtual bool OwnsStatement(const PreparedStmt& statement) const = 0;
    virtual int GetAffectedRows() = 0;
    virtual qint64 GetLastInsertId() = 0;
    // The name between back-ticks with inner back-ticks doubled, in UTF-8 as the connections
    // speak it. An empty name, one with a NUL or one longer than 64 characters throws
    // CMyException E_INVALIDARG: a name from outside never reaches a statement unchecked.
    virtual QByteArray QuoteIdentifier(const QString& name) const;
    // The database the connection works in; empty where the engine has no such name.
    virtual QString DatabaseName() const;
    // Runs statement, a LOAD DATA LOCAL INFILE, serving rows (its whole data) from memory, and
    // fails unless the server took exactly rowCount rows without a warning. False, with nothing
    // written, where the engine or the server has no such load (local_infile off): the caller
    // writes the rows by statements then.
    virtual bool LoadLocalRows(const QByteArray& statement, const QByteArray& rows, qint64 rowCount);
    // LoadLocalRows with its answer read later, as PreparedStmt::ExecuteDeferred's (behind other
    // deferred work, inside a transaction; elsewhere it runs at once), and the session's
    // LAST_INSERT_ID() read just after it; false where the engine has no such load, or the
    // server refuses it and says so at once. A refusal found later is kept for TakeDeferredLoad:
    // the work queued after the load and the session's statements run all the same (so they must
    // not use the load's rows), but nothing commits until it is taken.
    virtual bool LoadLocalRowsDeferred(const QByteArray& statement, QByteArray rows, qint64 rowCount);
    // Waits for deferred work (throwing its failure) and answers the LAST_INSERT_ID() read after
    // the last LoadLocalRowsDeferred. With loadFailure, a failure of that load itself is handed to
    // the caller there (answering 0) instead of thrown and kept, for a caller that mends it (the
    // transaction goes on, as after a refused statement).
    virtual qint64 TakeDeferredLoad(std::exception_ptr* loadFailure = nullptr);
    // Whether LoadLocalRows would run on this session (asked of the server once per session).
    virtual bool TakesLocalRows();
    // Whether each of the table's columns named is of utf8mb4 or of no character set, so that a
    // load may read its data as binary (asked once per session, table and columns; false where
    // any is not, or the table is not found).
    virtual bool ColumnsTakeUtf8AsItIs(const QString& table, const QStringList& columns);
    // Waits for the answer of a statement run by PreparedStmt::ExecuteDeferred and throws its
    // failure (again at every call until the transaction rolls back).
    virtual void SettleDeferred();

    // Transactions open through Transaction on this connection: an inner one is a savepoint.
    int TransactionDepth() const { return m_transactionDepth; }
    // How many outermost transactions Transaction has begun on this connection: while the depth
    // stays above 0 and this count is unchanged, it is the same transaction.
    quint64 OuterTransactionsBegun() const { return m_outerTransactions; }

private:
    friend class Transaction;
    int m_transactionDepth = 0;
    quint64 m_outerTransactions = 0;
};

// Begins on construction; rolls back on destruction unless committed, so an exception undoes it.
// Inside another transaction of the connection it is a savepoint, so that work which commits on
// its own can still be undone as part of a larger whole.
class Transaction {
public:
    explicit Transaction(Server& server);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();
    void Rollback();

private:
    void End(const char* savepointStatement);

    Server& m_server;
    int m_level;
    bool m_open = true;
};

// Runs work in a transaction of its own and commits it. A lock wait timeout or a deadlock rolls
// back and runs the whole of work again, up to attempts runs in all, then passes the server's
// error on; a session found lost when beginning (nothing of work ran) is begun again on a new
// one; a session lost inside work fails the transaction. Any other failure rolls back and passes
// on. Since work may run more than once it must start from scratch each time. Inside another
// transaction it runs once: a deadlock has undone the outer transaction too.
// On a server list (HasOtherServers) a session lost inside work runs it again on the server the
// session moves to, and each transaction writes a mark of its own (TransactionMarks) with its
// work: when the answer to its COMMIT is lost, the mark says whether it committed, so it is done
// once, never twice.
void RunTransaction(Server& server, const std::function<void()>& work, int attempts = kTransactionAttempts);

// For work that runs its own transaction in a loop: whether the failure is a conflict the server
// undid whole (a deadlock, a cluster's certification conflict, a node not ready) that may be tried
// again, outside any other transaction and within the bound; then it pauses first. Past the bound
// it throws the server's error with what the user can do. A lock wait timeout is tried again as
// RunTransaction tries it (attempt counts every try).
bool RetryAfterConflict(Server& server, const std::exception& error, int attempt);

// For such work on a server list: the mark written just before its COMMIT (empty without a list),
// and what a failure means: not a lost session; lost, but its COMMIT went through (the mark is
// there); or lost before that, so the work runs again on the next server (bounded by moves).
QByteArray WriteTransactionMark(Server& server);
// A new mark: 32 random hexadecimal digits.
QByteArray NewTransactionMark();
enum class AfterLoss { NotLost, Committed, RunAgain };
AfterLoss AfterLostSession(Server& server, const std::exception& error, const QByteArray& mark, int& moves);

// Errors that need the user: the GUI installs a handler, the engines only call it.
class UserMessages {
public:
    virtual ~UserMessages();
    virtual void ShowError(const QString& text) = 0;
    // A notice that nothing failed (the session moved to another server): by default as an error.
    virtual void ShowNotice(const QString& text) { ShowError(text); }
};
// Installs the handler (none: messages are dropped); returns the previous one.
UserMessages* SetUserMessages(UserMessages* handler);
void ShowUserError(const QString& text);
// That the session moved to another server: shown through the handler's ShowNotice on the GUI
// thread, logged on other threads (a message box belongs to the GUI thread).
void ShowServerChange(const QString& text);

} // namespace sql
