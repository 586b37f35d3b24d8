// The registry store: hives of keys with typed values in one SQLite file that processes share.
#include "platform/registry/registry.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <mutex>
#include <new>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// An opened key: the id of its row. Hives are fixed objects with the ids the schema reserves.
struct RegKeyHandle {
    // AUTOINCREMENT in the keys table means the id of a deleted key is not handed out again, so a
    // stale handle fails the check in LiveKeyId instead of reaching some other key.
    sqlite3_int64 id;
};

namespace {
// These ids must match the rows that createSchema inserts as 1, 2 and 3.
RegKeyHandle g_classesRoot{1};
RegKeyHandle g_currentUser{2};
RegKeyHandle g_localMachine{3};
} // namespace

// A hive is recognised by its address, so these handles are neither entered in g_openHandles nor
// freed by RegCloseKey.
const HKEY HKEY_CLASSES_ROOT = &g_classesRoot;
const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

namespace {

constexpr LONG kErrorBadDb = 1009;
constexpr LONG kErrorRegistryIoFailed = 1016;
constexpr LONG kErrorKeyDeleted = 1018;

// Version 1 is the first layout; a file whose oldest readable version is newer is refused.
constexpr int kSchemaVersion = 1;
// Used twice: as SQLite's own busy timeout, and as the limit of the hand-written wait for WAL mode
// in open().
constexpr int kBusyTimeoutMs = 30000;
// Both limits count UTF-16 units, because they are compared with QString::size().
constexpr int kMaxKeyNameLength = 255;
constexpr int kMaxValueNameLength = 16383;

bool IsHive(HKEY key) { return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// Thrown inside the store and turned into the Win32 error number at the API boundary.
struct StoreError {
    LONG code;
};

// Extended result codes are switched on in open(), so the primary code is the low byte.
// SQLITE_IOERR_READ, for example, is 266 = 0x10A; masked it is 10, SQLITE_IOERR, which falls to
// the default case.
LONG ErrorFromSqlite(int rc)
{
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_LOCK_VIOLATION;
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return kErrorBadDb;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    default:
        return kErrorRegistryIoFailed;
    }
}

// Failures after which the connection is dropped, so the next call opens the file afresh.
bool IsConnectionFault(int rc)
{
    // Lock, disk-full and constraint errors are absent here: they concern one call and leave the
    // connection usable.
    switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

// The per-process connection with its prepared statements; callers hold g_mutex.
class Store {
public:
    ~Store()
    {
        // A forked child that has not opened its own connection still holds the parent's pointer,
        // and must leave it alone at exit as well.
        if (m_db && m_pid == getpid())
            drop();
    }
    void ensureOpen();
    sqlite3_stmt* prepare(const char* sql);
    [[noreturn]] void fail(int rc, const char* what);
    void exec(const char* sql);
    sqlite3* db() const { return m_db; }

private:
    void open();
    void createSchema();
    void drop();

    sqlite3* m_db = nullptr;
    // The process that opened m_db; a different getpid() shows that the connection came through
    // fork().
    pid_t m_pid = 0;
    // Set by fail() and acted on by the next ensureOpen(). Dropping at once would finalise
    // statements that Statement objects further up the stack still have to reset.
    bool m_faulted = false;
    // Keyed by the address of the SQL text, not by its characters, so prepare() must be given
    // string literals or other text that stays in place and unchanged. The same SQL written at two
    // places may simply be prepared twice.
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
    // While opening, failures are told once per file rather than on every call.
    bool m_opening = false;
    // The reason recorded while opening; open() prints it in its single warning.
    QString m_openFailure;
    // The file last warned about. A successful open clears it, so a later failure of the same file
    // is reported again.
    QString m_warnedPath;
};

// Guards both g_store and g_openHandles. It is not recursive: code running inside Run() must use
// the internal helpers, since calling a Reg function from there would deadlock.
std::mutex g_mutex;
Store g_store;
// The handles made by NewHandle and not yet closed; membership is what makes a handle other than a
// hive valid.
std::unordered_set<HKEY> g_openHandles;

void Store::ensureOpen()
{
    // No Statement exists at this point of a call, so finalising the cached ones leaves no
    // dangling pointer behind.
    if (m_db && m_faulted)
        drop();
    if (m_db && m_pid == getpid())
        return;
    if (m_db) {
        // Inherited through fork(): SQLite forbids using or closing it here, so the child leaves
        // it alone and opens its own.
        m_db = nullptr;
        // The inherited statements belong to the parent's connection, so they are forgotten and
        // not finalised.
        m_statements.clear();
    }
    open();
}

void Store::open()
{
    // The path is worked out only when a connection is opened; a change of the environment
    // afterwards has no effect while that connection lasts.
    const QString path = RegistryFilePath();
    // The result is not checked: if the directory cannot be made, opening the file fails just
    // below and is reported there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, which relies on g_mutex being held for
    // every use of it.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (m_warnedPath != path)
            qWarning("registry: cannot open %s: %s", qPrintable(path), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        m_warnedPath = path;
        // SQLite usually hands back a connection even when opening failed, and it has to be
        // closed; closing a null pointer does nothing.
        sqlite3_close(db);
        throw StoreError{ErrorFromSqlite(rc)};
    }
    m_db = db;
    m_pid = getpid();
    m_faulted = false;
    sqlite3_extended_result_codes(m_db, 1);
    // Lets BEGIN IMMEDIATE wait for another process's write for up to 30 seconds before the caller
    // sees ERROR_LOCK_VIOLATION.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    m_opening = true;
    m_openFailure.clear();
    try {
        // WAL lets readers go on while another process writes; NORMAL sync keeps it consistent.
        // Switching to WAL answers "busy" at once, without the busy handler, while another
        // process is creating the same file: wait for it here as for any other lock.
        for (int waited = 0;; waited += 10) {
            const int walrc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            // Any answer but "busy" ends the loop. If the file stays busy, the loop sleeps 3000
            // times for 10 ms, until waited reaches 30000, and then reports the failure.
            if ((walrc & 0xFF) != SQLITE_BUSY || waited >= kBusyTimeoutMs) {
                if (walrc != SQLITE_OK)
                    fail(walrc, "PRAGMA journal_mode=WAL");
                break;
            }
            usleep(10 * 1000);
        }
        exec("PRAGMA synchronous=NORMAL");
        // Overwritten values (a legacy clear-text secret, say) must not linger in free pages.
        exec("PRAGMA secure_delete=ON");
        createSchema();
    } catch (const StoreError&) {
        m_opening = false;
        if (m_warnedPath != path)
            qWarning("registry: cannot use %s: %s", qPrintable(path), qPrintable(m_openFailure));
        m_warnedPath = path;
        // Leaves m_db null, so the next call tries the whole opening again instead of using a
        // half-prepared connection.
        drop();
        throw;
    }
    m_opening = false;
    m_warnedPath.clear();
}

// Runs at every open. The write lock makes processes that start together take turns; the later one
// finds the tables and rows in place, and its IF NOT EXISTS and OR IGNORE statements change
// nothing.
void Store::createSchema()
{
    exec("BEGIN IMMEDIATE");
    try {
        exec("CREATE TABLE IF NOT EXISTS settings(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        // UNIQUE(parent, folded) makes key names case-insensitive among siblings, while name keeps
        // the spelling first used.
        exec("CREATE TABLE IF NOT EXISTS keys("
             "id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL, name TEXT NOT NULL,"
             " folded TEXT NOT NULL, UNIQUE(parent, folded))");
        // The primary key allows one value per folded name in a key. No foreign key ties a value
        // to its key, so code that deletes a key must delete its values itself.
        exec("CREATE TABLE IF NOT EXISTS vals("
             "key INTEGER NOT NULL, name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL,"
             " data BLOB NOT NULL, PRIMARY KEY(key, folded)) WITHOUT ROWID");
        // OR IGNORE keeps the numbers already in the file, so a version written by a newer program
        // survives and is seen by the check below.
        exec("INSERT OR IGNORE INTO settings VALUES('schemaVersion', 1), ('compatibleVersion', 1)");
        exec("INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES"
             "(1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),"
             "(2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),"
             "(3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine')");
        // Only compatibleVersion decides. A file with schemaVersion 2 and compatibleVersion 1 is
        // still accepted; one with compatibleVersion 2 is refused.
        sqlite3_stmt* st = prepare("SELECT value FROM settings WHERE name = 'compatibleVersion'");
        int rc = sqlite3_step(st);
        sqlite3_int64 compatible = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 1;
        // This statement is used without the Statement class, so it is reset by hand; otherwise
        // its read would still be open at COMMIT.
        sqlite3_reset(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(rc, "reading the schema version");
        if (compatible > kSchemaVersion) {
            // Set directly because this refusal is not an SQLite error and does not pass through
            // fail().
            m_openFailure = QStringLiteral("written for a newer program (layout %1, this one reads %2)")
                                .arg(compatible)
                                .arg(kSchemaVersion);
            throw StoreError{static_cast<LONG>(ERROR_NOT_SUPPORTED)};
        }
        exec("COMMIT");
    } catch (...) {
        // Called directly and not through exec(), so a failing rollback cannot replace the error
        // being passed on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Store::drop()
{
    // The statements go before the connection they were prepared on, and the map is emptied so
    // that prepare() cannot return a finalised one.
    for (auto& entry : m_statements)
        sqlite3_finalize(entry.second);
    m_statements.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_faulted = false;
}

sqlite3_stmt* Store::prepare(const char* sql)
{
    // A cached statement is shared by everyone who passes the same literal. Two Statement objects
    // for one literal must therefore not be alive together, or one would reset and rebind the
    // other's query; the small scopes in the functions below keep them apart.
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, "preparing a statement");
    m_statements.emplace(sql, st);
    return st;
}

void Store::fail(int rc, const char* what)
{
    // Read before anything else touches the connection, because SQLite's message describes its
    // most recent call.
    const char* why = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    if (m_opening)
        m_openFailure = QString::fromUtf8(why);
    else
        qWarning("registry: %s failed: %s", what, why);
    // Only marks the connection; the throw below first unwinds the Statement and WriteTransaction
    // objects that still use it.
    if (IsConnectionFault(rc))
        m_faulted = true;
    throw StoreError{ErrorFromSqlite(rc)};
}

void Store::exec(const char* sql)
{
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

// A cached statement, reset when the scope ends.
class Statement {
public:
    // If preparing throws, the object was never constructed and its destructor does not run, so
    // m_st is valid wherever it is reset.
    explicit Statement(const char* sql) : m_st(g_store.prepare(sql)) {}
    ~Statement()
    {
        // Resetting ends the read that a half-stepped SELECT holds open, and readies the cached
        // statement for its next user. Clearing the bindings releases the copies of the bound text
        // and data.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, sqlite3_int64 value)
    {
        check(sqlite3_bind_int64(m_st, index, value));
        return *this;
    }
    Statement& bind(int index, const QString& text)
    {
        // The length is in bytes, two per UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, which is needed because callers bind temporaries such as Fold(name) that are gone
        // before step() runs.
        check(sqlite3_bind_text16(m_st, index, text.utf16(), text.size() * 2, SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const QByteArray& data)
    {
        // SQLite binds a null data pointer as NULL, which the NOT NULL data column would refuse,
        // so empty data is bound as a blob of length zero.
        check(data.isEmpty() ? sqlite3_bind_zeroblob(m_st, index, 0)
                             : sqlite3_bind_blob64(m_st, index, data.constData(), data.size(), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step()
    {
        // Also runs INSERT, UPDATE and DELETE, which return no row: false then means the statement
        // finished, and an error throws.
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            g_store.fail(rc, sqlite3_sql(m_st));
        return false;
    }
    sqlite3_int64 int64(int column) const { return sqlite3_column_int64(m_st, column); }
    QString text(int column) const
    {
        // The text is fetched before its length, since the fetch may convert it to UTF-16 and
        // change the byte count. The result is a copy, because SQLite's buffer lasts only until
        // the next step or reset.
        const void* p = sqlite3_column_text16(m_st, column);
        int bytes = sqlite3_column_bytes16(m_st, column);
        return p ? QString::fromUtf16(static_cast<const char16_t*>(p), bytes / 2) : QString();
    }
    QByteArray blob(int column) const
    {
        // SQLite returns a null pointer for a blob of length zero, so empty data comes back as an
        // empty array.
        const void* p = sqlite3_column_blob(m_st, column);
        int bytes = sqlite3_column_bytes(m_st, column);
        return p ? QByteArray(static_cast<const char*>(p), bytes) : QByteArray();
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            g_store.fail(rc, "binding a parameter");
    }
    sqlite3_stmt* m_st;
};

// A write: BEGIN IMMEDIATE takes the write lock up front (waiting out another writer), so the
// reads inside it see what the write builds on; leaving the scope without commit() rolls back.
class WriteTransaction {
public:
    // If this throws, no transaction was begun, and the destructor does not run to roll one back.
    WriteTransaction() { g_store.exec("BEGIN IMMEDIATE"); }
    ~WriteTransaction()
    {
        // Uses sqlite3_exec directly because Store::exec throws, and a throw from a destructor
        // during unwinding would end the program. Statements declared after the transaction are
        // destroyed, and so reset, before this runs.
        if (!m_done)
            sqlite3_exec(g_store.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit()
    {
        g_store.exec("COMMIT");
        // Reached only after COMMIT succeeded; if it throws, m_done stays false and the destructor
        // rolls back.
        m_done = true;
    }

private:
    bool m_done = false;
};

// The frame of the API calls that touch the store: it takes the lock, makes sure the connection is
// open, and turns a thrown StoreError into the returned code. The body's return statements must
// agree on LONG, which is why the error constants are cast in them.
template <typename Body> LONG Run(Body&& body)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    try {
        g_store.ensureOpen();
        return body();
    } catch (const StoreError& e) {
        return e.code;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

// "Software" and "SOFTWARE" both become "software". Stored rows and lookups must fold alike: a
// change here would make names already in the file impossible to find.
QString Fold(const QString& name) { return name.toCaseFolded(); }

sqlite3_int64 KeyIdOf(HKEY key)
{
    // The handle is looked up by address before key->id is read, so a closed or unknown pointer is
    // refused without being dereferenced.
    if (!key || (!IsHive(key) && g_openHandles.count(key) == 0))
        throw StoreError{static_cast<LONG>(ERROR_INVALID_HANDLE)};
    return key->id;
}

// The id behind a handle, refusing a key that another handle or process has deleted.
sqlite3_int64 LiveKeyId(HKEY key)
{
    sqlite3_int64 id = KeyIdOf(key);
    // In writing calls this runs inside the transaction, so no other process can delete the key
    // between the check and the change.
    Statement st("SELECT 1 FROM keys WHERE id = ?1");
    st.bind(1, id);
    if (!st.step())
        throw StoreError{kErrorKeyDeleted};
    return id;
}

QStringList SplitPath(const QString& subKey)
{
    // Leading, trailing and doubled separators are dropped: "\A\\B\" gives A and B. An empty path
    // gives an empty list, which callers take as the parent key itself.
    QStringList parts = subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.size() > kMaxKeyNameLength)
            throw StoreError{static_cast<LONG>(ERROR_INVALID_PARAMETER)};
    }
    return parts;
}

void CheckValueName(const QString& name)
{
    // An empty name passes; it is an ordinary row whose name is the empty string.
    if (name.size() > kMaxValueNameLength)
        throw StoreError{static_cast<LONG>(ERROR_INVALID_PARAMETER)};
}

// The child named name under parent, or 0.
sqlite3_int64 FindChild(sqlite3_int64 parent, const QString& name)
{
    // 0 can mean "none" because key ids start at 1; 0 occurs only as the parent of the hives.
    Statement st("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    st.bind(1, parent).bind(2, Fold(name));
    return st.step() ? st.int64(0) : 0;
}

sqlite3_int64 FindPath(sqlite3_int64 start, const QStringList& parts)
{
    // With no parts the start key is the result. For Software\Quorbis under id 2, the first lookup
    // is (2, "software") and the second uses the id it returned.
    sqlite3_int64 id = start;
    for (const QString& part : parts) {
        id = FindChild(id, part);
        if (id == 0)
            throw StoreError{static_cast<LONG>(ERROR_FILE_NOT_FOUND)};
    }
    return id;
}

HKEY NewHandle(sqlite3_int64 id)
{
    // Opening one key twice gives two separate handles, and the caller owns each until it passes
    // it to RegCloseKey.
    HKEY handle = new RegKeyHandle{id};
    g_openHandles.insert(handle);
    return handle;
}

// Every key below id, parents before their children.
std::vector<sqlite3_int64> Descendants(sqlite3_int64 id)
{
    // The ids are gathered before anything is returned, so callers can delete or insert keys
    // without disturbing a query still in progress. The key itself is not in the list.
    std::vector<sqlite3_int64> out;
    Statement st("WITH RECURSIVE sub(id) AS (SELECT id FROM keys WHERE parent = ?1"
                 " UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id) SELECT id FROM sub");
    st.bind(1, id);
    while (st.step())
        out.push_back(st.int64(0));
    return out;
}

void DeleteKeyRow(sqlite3_int64 id)
{
    {
        // Needs an open transaction, so that a key and its values go together. Sub-keys are not
        // touched: RegDeleteKey refuses a key that has any, and RegDeleteTree passes each of them
        // here too.
        Statement st("DELETE FROM vals WHERE key = ?1");
        st.bind(1, id);
        st.step();
    }
    Statement st("DELETE FROM keys WHERE id = ?1");
    st.bind(1, id);
    st.step();
}

bool HasChildren(sqlite3_int64 id)
{
    Statement st("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
    st.bind(1, id);
    return st.step();
}

enum class NameKind { SubKeys, Values };

LONG ListNames(HKEY key, NameKind kind, QStringList* names)
{
    return Run([&] {
        // The names come from a single query, so they show one state of the key, unlike a series
        // of RegEnumKeyEx calls. Names read before an error remain in the list.
        sqlite3_int64 id = LiveKeyId(key);
        Statement st(kind == NameKind::SubKeys ? "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded"
                                               : "SELECT name FROM vals WHERE key = ?1 ORDER BY folded");
        st.bind(1, id);
        while (st.step())
            names->append(st.text(0));
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

QByteArray MultiStringBytes(const QStringList& list)
{
    QByteArray out;
    for (const QString& s : list)
        out += RegStringBytes(s);
    // The closing empty string ends the list. "a" and "b" become 61 00 00 00 62 00 00 00 00 00,
    // and an empty list is just two zero bytes.
    out += RegStringBytes(QString());
    return out;
}

QStringList MultiStringFromBytes(const QByteArray& bytes)
{
    QStringList out;
    // An odd last byte is ignored.
    const int units = bytes.size() / 2;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    QString current;
    for (int i = 0; i < units; ++i) {
        char16_t unit = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (unit != 0) {
            current.append(QChar(unit));
            continue;
        }
        // An empty string marks the end of the list; whatever follows it is not read.
        if (current.isEmpty())
            break;
        out.append(current);
        current.clear();
    }
    // Keeps a last string that has no terminator, so data cut short still yields it.
    if (!current.isEmpty())
        out.append(current);
    return out;
}

QByteArray LittleEndian(ULONGLONG value, int bytes)
{
    QByteArray out(bytes, '\0');
    // The lowest byte goes first whatever the machine's own order: 0x1234 in four bytes is 34 12
    // 00 00.
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

ULONGLONG FromLittleEndian(const QByteArray& data)
{
    ULONGLONG value = 0;
    // Starts at the highest byte: 34 12 00 00 gives 0, 0, 0x12, then 0x1234. Any length is
    // accepted and empty data gives 0, so callers check the size before they trust the value.
    for (int i = data.size() - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

} // namespace

QString RegistryFilePath()
{
    // An unset variable and an empty one are treated alike: both fall through to the next choice.
    const QByteArray explicitPath = qgetenv("ORVANTA_REGISTRY");
    if (!explicitPath.isEmpty())
        return QFile::decodeName(explicitPath);
    QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // The base-directory rules ignore a relative XDG_CONFIG_HOME.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Quorbis/registry.db");
}

LONG RegCreateKeyEx(HKEY parent, const QString& subKey, HKEY* result, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return Run([&] {
        const QStringList parts = SplitPath(subKey);
        // The write lock is taken even when the key turns out to exist, so that no other process
        // can create it between the lookup and the insert.
        WriteTransaction tx;
        sqlite3_int64 id = LiveKeyId(parent);
        bool created = false;
        for (const QString& part : parts) {
            sqlite3_int64 child = FindChild(id, part);
            // Ends up describing the last part only. That is enough: below a newly made key
            // nothing can exist, so once one part is created all later ones are as well.
            created = child == 0;
            if (created) {
                Statement st("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
                st.bind(1, id).bind(2, part).bind(3, Fold(part));
                st.step();
                // This is the id from this connection's latest insert, so it must be read before
                // any other insert.
                child = sqlite3_last_insert_rowid(g_store.db());
            }
            id = child;
        }
        // The handle is made only after the commit, so a failed commit leaves the caller with a
        // null result and nothing to close.
        tx.commit();
        *result = parts.isEmpty() && IsHive(parent) ? parent : NewHandle(id);
        // An empty sub-key creates nothing and reports REG_OPENED_EXISTING_KEY.
        if (disposition)
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegOpenKeyEx(HKEY parent, const QString& subKey, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    return Run([&] {
        const QStringList parts = SplitPath(subKey);
        // No transaction is needed for reading. If another process deletes the key after this, the
        // handle still exists, but its next use returns kErrorKeyDeleted.
        sqlite3_int64 id = FindPath(LiveKeyId(parent), parts);
        *result = parts.isEmpty() && IsHive(parent) ? parent : NewHandle(id);
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegCloseKey(HKEY key)
{
    // Closing a hive does nothing and succeeds, so callers may close whatever an open call
    // returned.
    if (IsHive(key))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Closing does not go through Run(), so it needs no connection. Erasing before the delete
    // makes a second close of the handle return ERROR_INVALID_HANDLE.
    if (!key || g_openHandles.erase(key) == 0)
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY parent, const QString& subKey)
{
    return Run([&] {
        const QStringList parts = SplitPath(subKey);
        // An empty path deletes the key behind the handle itself, which is allowed for any key but
        // a hive.
        if (parts.isEmpty() && IsHive(parent))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        WriteTransaction tx;
        sqlite3_int64 id = FindPath(LiveKeyId(parent), parts);
        // Returning without commit() lets the transaction roll back. Handles open on a key that
        // does get deleted remain allocated until they are closed.
        if (HasChildren(id))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        DeleteKeyRow(id);
        tx.commit();
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegDeleteTree(HKEY parent, const QString& subKey)
{
    return Run([&] {
        const QStringList parts = SplitPath(subKey);
        WriteTransaction tx;
        sqlite3_int64 id = FindPath(LiveKeyId(parent), parts);
        // Parents are deleted before their children, which does no harm: no constraint links the
        // rows, and the transaction makes the whole removal visible at once.
        for (sqlite3_int64 below : Descendants(id))
            DeleteKeyRow(below);
        if (parts.isEmpty()) {
            // Without a sub-key the key itself stays, emptied of its values and sub-keys.
            Statement st("DELETE FROM vals WHERE key = ?1");
            st.bind(1, id);
            st.step();
        } else {
            DeleteKeyRow(id);
        }
        tx.commit();
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

// Merges into the destination: values of the same name are replaced, sub-keys of the same name are
// filled further, and everything else there stays. An error on the way rolls back the whole copy.
LONG RegCopyTree(HKEY source, const QString& subKey, HKEY destination)
{
    return Run([&] {
        const QStringList parts = SplitPath(subKey);
        WriteTransaction tx;
        const sqlite3_int64 from = FindPath(LiveKeyId(source), parts);
        const sqlite3_int64 to = LiveKeyId(destination);
        const std::vector<sqlite3_int64> below = Descendants(from);
        // The destination may be neither the source nor a key below it, since the copy would then
        // write into the tree it is reading.
        if (to == from || std::find(below.begin(), below.end(), to) != below.end())
            return static_cast<LONG>(ERROR_INVALID_PARAMETER);
        const auto copyValues = [](sqlite3_int64 fromKey, sqlite3_int64 toKey) {
            // The data is copied inside SQLite without passing through the program. On a conflict
            // the destination keeps its own spelling of the name and takes the new type and data.
            // The WHERE clause also matters to the grammar: without one, SQLite could read ON
            // CONFLICT as the condition of a join.
            Statement st("INSERT INTO vals(key, name, folded, type, data)"
                         " SELECT ?2, name, folded, type, data FROM vals WHERE key = ?1"
                         " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
            st.bind(1, fromKey).bind(2, toKey);
            st.step();
        };
        copyValues(from, to);
        // Descendants come parents first, so every key's copied parent is known when it is reached.
        std::unordered_map<sqlite3_int64, sqlite3_int64> copies{{from, to}};
        for (sqlite3_int64 key : below) {
            sqlite3_int64 parent = 0;
            QString name;
            {
                // The braces end this statement before the next round of the loop asks for the
                // same cached one.
                Statement st("SELECT parent, name FROM keys WHERE id = ?1");
                st.bind(1, key);
                if (!st.step())
                    continue;
                parent = st.int64(0);
                name = st.text(1);
            }
            // With source 10 and destination 20, key 11 under 10 finds 10 -> 20 and is created
            // under 20, say as 21. The entry 11 -> 21 then serves the children of 11.
            const auto parentCopy = copies.find(parent);
            if (parentCopy == copies.end())
                throw StoreError{static_cast<LONG>(ERROR_INVALID_PARAMETER)};
            const sqlite3_int64 copiedParent = parentCopy->second;
            // Compares folded names, so a sub-key that differs only in case is reused; an insert
            // would break the UNIQUE rule.
            sqlite3_int64 copy = FindChild(copiedParent, name);
            if (copy == 0) {
                Statement st("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
                st.bind(1, copiedParent).bind(2, name).bind(3, Fold(name));
                st.step();
                copy = sqlite3_last_insert_rowid(g_store.db());
            }
            copies.emplace(key, copy);
            copyValues(key, copy);
        }
        tx.commit();
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegSetValueEx(HKEY key, const QString& name, DWORD type, const QByteArray& data)
{
    return Run([&] {
        CheckValueName(name);
        WriteTransaction tx;
        sqlite3_int64 id = LiveKeyId(key);
        // Writing "WIDTH" over an existing "Width" replaces type and data but keeps the name
        // "Width". The type is stored as given and not checked against the data, so the caller
        // must supply matching bytes, including any string terminator.
        Statement st("INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                     " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
        st.bind(1, id).bind(2, name).bind(3, Fold(name)).bind(4, static_cast<sqlite3_int64>(type)).bindBlob(5, data);
        st.step();
        tx.commit();
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegQueryValueEx(HKEY key, const QString& name, DWORD* type, QByteArray* data)
{
    return Run([&] {
        CheckValueName(name);
        sqlite3_int64 id = LiveKeyId(key);
        Statement st("SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
        st.bind(1, id).bind(2, Fold(name));
        // The outputs are written only when the value exists; on an error they keep what the
        // caller put in them.
        if (!st.step())
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        // Either output may be null; hasValue() passes two nulls just to test for existence.
        if (type)
            *type = static_cast<DWORD>(st.int64(0));
        if (data)
            *data = st.blob(1);
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegDeleteValue(HKEY key, const QString& name)
{
    return Run([&] {
        CheckValueName(name);
        WriteTransaction tx;
        sqlite3_int64 id = LiveKeyId(key);
        Statement st("DELETE FROM vals WHERE key = ?1 AND folded = ?2");
        st.bind(1, id).bind(2, Fold(name));
        st.step();
        // Counts the rows of the DELETE just run, so it must come before any other change on the
        // connection. With nothing deleted, the empty transaction is rolled back.
        if (sqlite3_changes(g_store.db()) == 0)
            return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
        tx.commit();
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, QString* name)
{
    return Run([&] {
        sqlite3_int64 id = LiveKeyId(key);
        // The index counts positions in folded-name order at the moment of the call. Deleting
        // while counting up skips entries: of a, b, c, once a is deleted at index 0, index 1 is c.
        // Delete from the highest index down, or collect the names first.
        Statement st("SELECT name FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
        st.bind(1, id).bind(2, static_cast<sqlite3_int64>(index));
        if (!st.step())
            return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
        if (name)
            *name = st.text(0);
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

LONG RegEnumValue(HKEY key, DWORD index, QString* name, DWORD* type, QByteArray* data)
{
    return Run([&] {
        sqlite3_int64 id = LiveKeyId(key);
        // The index shifts after inserts and deletions just as in RegEnumKeyEx.
        Statement st("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
        st.bind(1, id).bind(2, static_cast<sqlite3_int64>(index));
        if (!st.step())
            return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
        if (name)
            *name = st.text(0);
        if (type)
            *type = static_cast<DWORD>(st.int64(1));
        if (data)
            *data = st.blob(2);
        return static_cast<LONG>(ERROR_SUCCESS);
    });
}

QByteArray RegStringBytes(const QString& text)
{
    // The zero-filled buffer has room for one unit more than the text, which becomes the
    // terminator: "Hi" gives 48 00 69 00 00 00.
    QByteArray out((text.size() + 1) * 2, '\0');
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        out[2 * i] = static_cast<char>(unit & 0xFF);
        out[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return out;
}

QString RegBytesToString(const QByteArray& bytes)
{
    const int units = bytes.size() / 2;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    QString out;
    out.reserve(units);
    // Stops at the first zero unit or at the end of the data, so strings stored without a
    // terminator are read too, and text after an embedded zero is dropped.
    for (int i = 0; i < units; ++i) {
        char16_t unit = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (unit == 0)
            break;
        out.append(QChar(unit));
    }
    return out;
}

RegistryKey::RegistryKey(HKEY parent, const QString& subKey, Mode mode)
{
    HKEY key = nullptr;
    LONG rc = mode == Mode::Create ? RegCreateKeyEx(parent, subKey, &key) : RegOpenKeyEx(parent, subKey, &key);
    // The error number is not kept. With no key the read methods return their fallback or an empty
    // result, and the write methods return ERROR_INVALID_HANDLE.
    if (rc == ERROR_SUCCESS)
        m_key = key;
}

// The handle has one owner: clearing the source keeps its destructor from closing the key that has
// moved.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept
{
    // Without this test a self-assignment would close the key and then lose it.
    if (this != &other) {
        if (m_key)
            RegCloseKey(m_key);
        m_key = other.m_key;
        other.m_key = nullptr;
    }
    return *this;
}

RegistryKey::~RegistryKey()
{
    if (m_key)
        RegCloseKey(m_key);
}

QString RegistryKey::readString(const QString& name, const QString& fallback) const
{
    DWORD type = REG_NONE;
    QByteArray data;
    if (!m_key || RegQueryValueEx(m_key, name, &type, &data) != ERROR_SUCCESS)
        return fallback;
    switch (type) {
    case REG_SZ:
    // The text of a REG_EXPAND_SZ value is returned as stored, with its variables not replaced.
    case REG_EXPAND_SZ:
        return RegBytesToString(data);
    case REG_DWORD:
        // Numbers are shown as unsigned decimals: four bytes FF give "4294967295". Data of the
        // wrong size yields the fallback.
        return data.size() == 4 ? QString::number(static_cast<DWORD>(FromLittleEndian(data))) : fallback;
    case REG_QWORD:
        return data.size() == 8 ? QString::number(FromLittleEndian(data)) : fallback;
    default:
        return fallback;
    }
}

DWORD RegistryKey::readDword(const QString& name, DWORD fallback) const
{
    DWORD type = REG_NONE;
    QByteArray data;
    if (!m_key || RegQueryValueEx(m_key, name, &type, &data) != ERROR_SUCCESS)
        return fallback;
    switch (type) {
    case REG_DWORD:
        return data.size() == 4 ? static_cast<DWORD>(FromLittleEndian(data)) : fallback;
    case REG_QWORD: {
        ULONGLONG value = FromLittleEndian(data);
        // A larger number is refused and not cut down: 0x100000000 would otherwise be read as 0.
        return data.size() == 8 && value <= 0xFFFFFFFFull ? static_cast<DWORD>(value) : fallback;
    }
    case REG_SZ:
    case REG_EXPAND_SZ: {
        bool ok = false;
        // The whole text must be an unsigned decimal that fits: " 42 " gives 42, while "42px",
        // "-1" and an empty string give the fallback.
        DWORD value = RegBytesToString(data).trimmed().toUInt(&ok);
        return ok ? value : fallback;
    }
    default:
        return fallback;
    }
}

QByteArray RegistryKey::readBinary(const QString& name) const
{
    QByteArray data;
    // The type is not asked for, so a value of any type gives its raw bytes. An empty result does
    // not tell a missing value from an empty one.
    if (!m_key || RegQueryValueEx(m_key, name, nullptr, &data) != ERROR_SUCCESS)
        return QByteArray();
    return data;
}

QStringList RegistryKey::readMultiString(const QString& name) const
{
    DWORD type = REG_NONE;
    QByteArray data;
    if (!m_key || RegQueryValueEx(m_key, name, &type, &data) != ERROR_SUCCESS)
        return QStringList();
    if (type == REG_MULTI_SZ)
        return MultiStringFromBytes(data);
    // A single string is accepted as a list of one, and an empty string as an empty list.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        QString text = RegBytesToString(data);
        return text.isEmpty() ? QStringList() : QStringList{text};
    }
    return QStringList();
}

bool RegistryKey::hasValue(const QString& name) const
{
    return m_key && RegQueryValueEx(m_key, name, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG RegistryKey::writeString(const QString& name, const QString& value, DWORD type)
{
    // Other types are refused because the data written here is always one terminated string.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_PARAMETER;
    return m_key ? RegSetValueEx(m_key, name, type, RegStringBytes(value)) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegistryKey::writeDword(const QString& name, DWORD value)
{
    // The four bytes match the size that readDword and readString insist on for REG_DWORD.
    return m_key ? RegSetValueEx(m_key, name, REG_DWORD, LittleEndian(value, 4)) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegistryKey::writeQword(const QString& name, ULONGLONG value)
{
    return m_key ? RegSetValueEx(m_key, name, REG_QWORD, LittleEndian(value, 8)) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegistryKey::writeBinary(const QString& name, const QByteArray& value)
{
    return m_key ? RegSetValueEx(m_key, name, REG_BINARY, value) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegistryKey::writeMultiString(const QString& name, const QStringList& value)
{
    // An empty member or an embedded terminator would end the list early when read back.
    for (const QString& s : value) {
        // The list "a", "", "b" would come back as just "a". A list without any members is allowed
        // and reads back as empty.
        if (s.isEmpty() || s.contains(QChar(0)))
            return ERROR_INVALID_PARAMETER;
    }
    return m_key ? RegSetValueEx(m_key, name, REG_MULTI_SZ, MultiStringBytes(value)) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

LONG RegistryKey::deleteValue(const QString& name)
{
    return m_key ? RegDeleteValue(m_key, name) : static_cast<LONG>(ERROR_INVALID_HANDLE);
}

QStringList RegistryKey::subKeyNames() const
{
    QStringList names;
    // The result code is dropped, so an empty list can also mean that the key was deleted or the
    // store could not be read.
    if (m_key)
        ListNames(m_key, NameKind::SubKeys, &names);
    return names;
}

QStringList RegistryKey::valueNames() const
{
    QStringList names;
    if (m_key)
        ListNames(m_key, NameKind::Values, &names);
    return names;
}
