// sql::Sqlite over the SQLite library: the same statements and values as the MySQL connection.
#include "sql/sqlite.h"

#include <sqlite3.h>

#include <limits>

namespace sql {

namespace {

// The cause is appended only when there is one: code 5 with "database is locked" and cause "x"
// gives "Sqlite Error (5): database is locked; Cause: x". A null text counts as empty.
QByteArray FormatError(int code, const char* text, const QByteArray& cause = QByteArray())
{
    QByteArray message = "Sqlite Error (" + QByteArray::number(code) + "): " + QByteArray(text ? text : "");
    if (!cause.isEmpty())
        message += "; Cause: " + cause;
    return message;
}

// Code and text are read from the connection before the user's handler runs, since any further
// SQLite call on it may replace them. The user sees the message first, then the caller gets the
// same text as an exception.
[[noreturn]] void Raise(sqlite3* db, const QByteArray& cause = QByteArray())
{
    const int code = sqlite3_errcode(db);
    QByteArray message = FormatError(code, sqlite3_errmsg(db), cause);
    ShowUserError(QString::fromUtf8(message));
    throw Sqlite::Error(code, std::move(message));
}

// Held through a shared_ptr by the prepared statement and each result made from it, so the
// statement is finalized once, when the last of them goes. The connection is only borrowed.
struct StatementHandle {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ~StatementHandle()
    {
        if (stmt)
            sqlite3_finalize(stmt);
    }
};

class SqliteResult : public Result {
public:
    explicit SqliteResult(std::shared_ptr<StatementHandle> handle) : m_handle(std::move(handle)) {}

    // The first step, taken at execution.
    void firstStep()
    {
        // Stepping here makes a statement without rows take effect, and an error surface, at
        // execution even if nobody reads the result. The row found is held back for the first
        // Next.
        step();
        m_firstPending = true;
        m_hadRow = m_hasRow;
    }

    // Remembers the first step, so it stays true after the rows have been read to the end; a
    // statement that gave no row is not valid even though it succeeded.
    bool IsValid() const override { return m_hadRow; }
    int GetAffectedRows() const override { return m_changes; }
    int GetColumnCount() const override { return sqlite3_column_count(m_handle->stmt); }

    bool Next() override
    {
        if (m_firstPending) {
            m_firstPending = false;
            return m_hasRow;
        }
        // Stepping a finished statement again would make SQLite restart it from the beginning, so
        // the end is final here.
        if (!m_hasRow)
            return false;
        step();
        return m_hasRow;
    }

    bool GetValue(int column, Value* out) override
    {
        Value scratch;
        Value& v = out ? *out : scratch;
        v.Clear();
        // SQLite leaves reading a column undefined without a current row or with an index out of
        // range, so both are refused first.
        if (!m_hasRow || column < 0 || column >= GetColumnCount())
            return false;
        sqlite3_stmt* s = m_handle->stmt;
        // The type is that of the value in this row, not of the declared column, so one column may
        // yield different types from row to row.
        switch (sqlite3_column_type(s, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(s, column);
            // The smallest fitting type is chosen: 2147483647 becomes a 32-bit value, 2147483648 a
            // 64-bit one.
            if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                v = Value(std::int32_t(n));
            else
                v = Value(static_cast<long long>(n));
            return true;
        }
        case SQLITE_FLOAT:
            v = Value(sqlite3_column_double(s, column));
            return true;
        case SQLITE_TEXT: {
            // The text is fetched before its length is asked, because the fetch may convert the
            // encoding and so change the byte count.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
            v = Value::FromText(QByteArray(text, sqlite3_column_bytes(s, column)), Value::Utf8CodePage);
            return true;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(s, column));
            v = Value(QByteArray(data, sqlite3_column_bytes(s, column)));
            return true;
        }
        // NULL counts as read: the answer is true and the value stays cleared, so callers tell
        // NULL by the value.
        case SQLITE_NULL:
            return true;
        default:
            return false;
        }
    }

private:
    void step()
    {
        const int rc = sqlite3_step(m_handle->stmt);
        if (rc == SQLITE_ROW) {
            m_hasRow = true;
        } else if (rc == SQLITE_DONE || rc == SQLITE_OK) {
            m_hasRow = false;
            // Copied once the statement has finished, since the connection's count changes with
            // later statements; while rows are still coming it stays 0.
            m_changes = sqlite3_changes(m_handle->db);
        } else {
            m_hasRow = false;
            Raise(m_handle->db);
        }
    }

    std::shared_ptr<StatementHandle> m_handle;
    bool m_firstPending = false;
    bool m_hasRow = false;
    bool m_hadRow = false;
    int m_changes = 0;
};

// Positions start at 1. Returning SQLITE_OK without binding leaves the parameter NULL, which
// relies on Execute having cleared the earlier bindings.
int BindOne(sqlite3_stmt* s, int position, const Value& v)
{
    switch (v.GetType()) {
    case Value::Null:
        return SQLITE_OK;
    case Value::Int8:
    case Value::UInt8:
    case Value::Int16:
    case Value::UInt16:
    case Value::Int32:
    case Value::UInt32:
    case Value::Int64:
    case Value::Bool:
        return sqlite3_bind_int64(s, position, v.AsInt64());
    case Value::UInt64:
        // SQLite integers are signed 64-bit, so 9223372036854775808 and above go as decimal text
        // instead of wrapping to a negative number.
        if (v.AsUInt64() > quint64(std::numeric_limits<qint64>::max())) {
            const QByteArray text = QByteArray::number(v.AsUInt64());
            return sqlite3_bind_text(s, position, text.constData(), text.size(), SQLITE_TRANSIENT);
        }
        return sqlite3_bind_int64(s, position, v.AsInt64());
    case Value::Float:
    case Value::Double:
        return sqlite3_bind_double(s, position, v.GetType() == Value::Float ? double(v.AsFloat()) : v.AsDouble());
    case Value::Text: {
        const QByteArray utf8 = v.ToCodePage(Value::Utf8CodePage);
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local buffer is gone before
        // the statement is stepped.
        return sqlite3_bind_text(s, position, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    case Value::DateTime:
    case Value::Date:
    case Value::Time: {
        // An empty date or time is stored as NULL, others as text, as SQLite has no date type.
        if (v.IsEmpty())
            return SQLITE_OK;
        const QByteArray text = v.ToCStringA();
        return sqlite3_bind_text(s, position, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    case Value::Decimal:
    case Value::Currency: {
        // Exact C-locale text, never dropped and never in the user's locale.
        const QByteArray text = v.ToNumericText();
        return sqlite3_bind_text(s, position, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    case Value::Blob:
        return sqlite3_bind_blob(s, position, v.BlobBytes().constData(), v.BlobBytes().size(), SQLITE_TRANSIENT);
    }
    return SQLITE_OK;
}

} // namespace

class Sqlite::PreparedStmt : public sql::PreparedStmt {
public:
    explicit PreparedStmt(std::shared_ptr<StatementHandle> handle) : m_handle(std::move(handle)) {}

    sqlite3* Database() const { return m_handle->db; }

    std::unique_ptr<Result> Execute() override
    {
        sqlite3_stmt* s = m_handle->stmt;
        // A stepped statement takes no new bindings until it is reset. Results share this
        // statement, so an earlier result must be read before the next Execute.
        if (sqlite3_reset(s) != SQLITE_OK)
            Raise(m_handle->db);
        // A reset keeps the old bindings; without this, a parameter now unbound or NULL would be
        // sent with the previous execution's value.
        sqlite3_clear_bindings(s);
        for (size_t index = 0; index < m_parameters.size(); ++index) {
            const Parameter& p = m_parameters[index];
            if (p.kind == 0)
                continue;
            // Slot 0 is SQLite's parameter 1. References are read now, so each execution sees the
            // variable's current value.
            if (BindOne(s, int(index) + 1, p.kind == 2 ? p.ref.Read() : p.value) != SQLITE_OK)
                Raise(m_handle->db);
        }
        auto result = std::make_unique<SqliteResult>(m_handle);
        result->firstStep();
        return result;
    }

private:
    std::shared_ptr<StatementHandle> m_handle;
};

Sqlite::Sqlite(sqlite3* db) : m_db(db) {}

// With close_v2 the connection lingers until its last statement is finalized, so results and
// prepared statements may outlive this object.
Sqlite::~Sqlite() { sqlite3_close_v2(m_db); }

// A constant that matches the journal mode OpenDatabase sets, not a query of the connection.
const char* Sqlite::JournalMode() { return "delete"; }

static sqlite3* OpenDatabase(const QString& path, int flags)
{
    const int rc = sqlite3_initialize();
    if (rc != SQLITE_OK)
        throw Sqlite::Error(rc, FormatError(rc, "sqlite3_initialize failed"));
    sqlite3* db = nullptr;
    // A failed open usually still hands back a handle, which has to be closed; closing a null one
    // does nothing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // A rollback journal on disk: the in-memory journal leaves a corrupt file when the process
    // dies in the middle of a transaction.
    if (sqlite3_exec(db, "PRAGMA LEGACY_FILE_FORMAT=OFF", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA JOURNAL_MODE=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA SYNCHRONOUS=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::unique_ptr<Sqlite> Sqlite::Open(const QString& path)
{
    sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    return db ? std::unique_ptr<Sqlite>(new Sqlite(db)) : nullptr;
}

// Without the create flag a missing file gives nullptr instead of a new empty database.
std::unique_ptr<Sqlite> Sqlite::OpenExisting(const QString& path, Access access)
{
    sqlite3* db = OpenDatabase(path, access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    return db ? std::unique_ptr<Sqlite>(new Sqlite(db)) : nullptr;
}

bool Sqlite::IsSqlite(int) const { return true; }
// An engine object exists only while its file is open.
bool Sqlite::IsConnected() const { return true; }

// SQLite does not know START TRANSACTION. A plain BEGIN takes no lock until the first statement
// that reads or writes.
void Sqlite::Begin() { Query("BEGIN"); }

std::unique_ptr<Result> Sqlite::Query(const QByteArray& sql)
{
    // The result keeps its statement, so it can be read to the end.
    return Prepare(sql, 0)->Execute();
}

std::unique_ptr<sql::PreparedStmt> Sqlite::Prepare(const QByteArray& sql, int)
{
    sqlite3_stmt* s = nullptr;
    // No tail pointer is passed, so only the first statement of the text is compiled and anything
    // after it is ignored.
    if (sqlite3_prepare_v2(m_db, sql.constData(), sql.size(), &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        Raise(m_db);
    }
    auto handle = std::make_shared<StatementHandle>();
    handle->db = m_db;
    handle->stmt = s;
    return std::make_unique<PreparedStmt>(std::move(handle));
}

bool Sqlite::OwnsStatement(const sql::PreparedStmt& statement) const
{
    // Another engine's statement fails the cast; one from another SQLite connection fails the
    // handle comparison.
    auto* s = dynamic_cast<const PreparedStmt*>(&statement);
    return s && s->Database() == m_db;
}

// The connection gives no count here; a statement's own count is in its Result.
int Sqlite::GetAffectedRows() { return -1; }

qint64 Sqlite::GetLastInsertId() { return sqlite3_last_insert_rowid(m_db); }

} // namespace sql
