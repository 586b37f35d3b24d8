// sql::Sqlite on a file: the same statements and values as on MySQL, and a file that survives a
// process dying in the middle of a transaction.
#include "core/myexception.h"
#include "sql/oleconvert.h"
#include "sql/sqlite.h"
#include "sql/statementcache.h"
#include "tests/sql/valueprint.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>

#include <sys/wait.h>
#include <unistd.h>

using sql::Sqlite;
using sql::Value;

namespace {

// ASSERT_TRUE cannot stand in a function that returns a value, so a failed open is noted here and
// the tests assert on the returned pointer.
std::unique_ptr<Sqlite> OpenNew(const QString& name)
{
    const QString path = testenv::NewFolder(name) + QStringLiteral("/aux.db");
    auto db = Sqlite::Open(path);
    EXPECT_TRUE(db) << path.toStdString();
    return db;
}

DECIMAL Dec(const char* text)
{
    DECIMAL d{};
    EXPECT_TRUE(sql::DecimalFromText(text, &d));
    return d;
}

TEST(Sqlite, EveryTypeTravelsThroughBoundParameters)
{
    const QLocale previous;
    // German writes a decimal comma. Under this locale the expected "12.50" and "12.5" show that
    // numbers are turned into text without regard to the user's settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto db = OpenNew(QStringLiteral("types"));
    ASSERT_TRUE(db);
    CY cy;
    // CY counts ten-thousandths, so 125000 is 12.5. It is stored without trailing zeros, while the
    // decimal 12.50 keeps its two places.
    cy.int64 = 125000;
    // The length is given because the first byte is zero; read as a C string, the blob would be
    // empty.
    const QByteArray blob("\x00\xff\x41", 3);
    // What goes in need not come back as the same type. SQLite has one integer type, so 200 bound
    // as 8 bits and true both return as 32-bit integers, and 4000000000, above the 32-bit limit of
    // 2147483647, as a 64-bit one. Dates, decimals and currency are stored as text.
    struct Case {
        const char* name;
        Value bound;
        const char* storedType; // typeof() in a column without affinity
        Value expected;
    } cases[] = {
        {"null", Value(), "null", Value()},
        {"uint8 200", Value(std::uint8_t(200)), "integer", Value(std::int32_t(200))},
        {"uint32 above 2^31", Value(std::uint32_t(4000000000u)), "integer", Value(4000000000LL)},
        {"int64 2^40", Value(1099511627776LL), "integer", Value(1099511627776LL)},
        {"double", Value(0.1), "real", Value(0.1)},
        {"bool", Value(true), "integer", Value(std::int32_t(1))},
        {"text", Value(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80")), "text",
         Value(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80"))},
        {"datetime", Value(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30))), "text", Value("2024-05-01T10:20:30Z")},
        {"date", Value(QDate(2024, 5, 1)), "text", Value("2024-05-01")},
        {"decimal", Value(Dec("12.50")), "text", Value("12.50")},
        {"currency", Value(cy), "text", Value("12.5")},
        {"blob", Value(blob), "blob", Value(blob)},
    };
    // Column v has no declared type and so no affinity: SQLite keeps each value in the form it was
    // bound in, and typeof shows that form.
    db->Query("CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
    auto insert = db->Prepare("INSERT INTO t (id, v) VALUES (?, ?)", 2);
    auto select = db->Prepare("SELECT typeof(v), v FROM t WHERE id = ?", 1);
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both statements are prepared once and bound anew for each case, so this also covers
        // using a statement again after it ran.
        insert->BindValue(0, Value(std::int32_t(++id)));
        insert->BindValue(1, c.bound);
        auto r = insert->Execute();
        // An INSERT has no result columns: the result is not valid and has no rows, but still
        // carries the count of changed rows.
        EXPECT_FALSE(r->IsValid());
        EXPECT_FALSE(r->Next());
        EXPECT_EQ(r->GetAffectedRows(), 1);
        select->BindValue(0, Value(std::int32_t(id)));
        auto row = select->Execute();
        ASSERT_TRUE(row->IsValid());
        ASSERT_TRUE(row->Next());
        Value type, v;
        row->GetValue(0, &type);
        EXPECT_TRUE(row->GetValue(1, &v));
        EXPECT_EQ(type.ToQString(), QLatin1String(c.storedType));
        // Expected texts are brought to UTF-8 first, so that the comparison is about the
        // characters and not about how the expected value was made.
        Value expected = c.expected;
        if (expected.GetType() == Value::Text)
            expected = Value::FromText(expected.ToCodePage(Value::Utf8CodePage), Value::Utf8CodePage);
        EXPECT_EQ(v, expected);
        EXPECT_FALSE(row->Next());
    }
    QLocale::setDefault(previous);
    // The ids were bound explicitly as 1, 2 and so on. As the key is SQLite's row id, the last one
    // bound is also the last insert id.
    EXPECT_EQ(db->GetLastInsertId(), id);
    EXPECT_EQ(db->GetAffectedRows(), -1);
}

TEST(Sqlite, StatementsAndResultsBehaveAsOnMySql)
{
    auto db = OpenNew(QStringLiteral("statements"));
    ASSERT_TRUE(db);
    db->Query("CREATE TABLE t (a, b)");
    // The second parameter is left unbound on purpose. SQLite takes it as NULL, which is why "b IS
    // NULL" gives 1 below.
    auto s = db->Prepare("INSERT INTO t VALUES (?, ?)", 2);
    s->BindValue(0, Value(std::int32_t(1)));
    s->Execute();
    auto q = db->Query("SELECT a, b IS NULL FROM t");
    EXPECT_EQ(q->GetColumnCount(), 2);
    ASSERT_TRUE(q->Next());
    Value isNull;
    q->GetValue(1, &isNull);
    EXPECT_EQ(isNull.ToInt(), 1);
    EXPECT_FALSE(q->Next());
    // A query result keeps its statement: it reads every row.
    db->Query("INSERT INTO t VALUES (2, 2)");
    db->Query("INSERT INTO t VALUES (3, 3)");
    auto all = db->Query("SELECT a FROM t ORDER BY a");
    int rows = 0;
    while (all->Next())
        ++rows;
    // The row with b unbound plus the two inserted since.
    EXPECT_EQ(rows, 3);
    auto update = db->Query("UPDATE t SET b = 0");
    EXPECT_EQ(update->GetAffectedRows(), 3);
    EXPECT_TRUE(db->IsSqlite());
    EXPECT_TRUE(db->OwnsStatement(*s));
    EXPECT_THROW(db->Query("SELEC 1"), Sqlite::Error);
    try {
        db->Query("INSERT INTO nowhere VALUES (1)");
    } catch (const Sqlite::Error& e) {
        // 1 is SQLite's general error code, used here for a missing table. Only the start is
        // compared, so the message may go on after it.
        EXPECT_TRUE(QByteArray(e.what()).startsWith("Sqlite Error (1): no such table: nowhere")) << e.what();
    }
    // The cache holds two statements. "SELECT ?:3" is found again under its unexpanded text; then
    // two other statements push it out, and the next request has to prepare it anew. As first
    // keeps the earlier statement alive, a different address really means a different statement.
    sql::StatementCache cache(*db, 2);
    auto first = cache.Prepare("SELECT ?:3", 3);
    EXPECT_EQ(cache.Prepare("SELECT ?:3").get(), first.get());
    cache.Prepare("SELECT 1");
    cache.Prepare("SELECT 2");
    EXPECT_EQ(cache.Size(), 2);
    EXPECT_NE(cache.Prepare("SELECT ?:3").get(), first.get());
    // A count of 0 leaves nothing behind, so the spaces on both sides of the marker stand next to
    // each other. A plain "?" stays as it is.
    EXPECT_EQ(sql::StatementCache::ExpandMarkers("IN (?:3) AND ?:0 ?"), QByteArray("IN (?,?,?) AND  ?"));
}

TEST(StatementMarkers, EveryMarkerOfATextIsExpanded)
{
    // A marker without a number counts as 0 and vanishes. The replaced text is read again together
    // with what follows it: in "?:1:2)" the first marker becomes "?", which makes "?:2)" and then
    // "?,?)". In the same way "?:1:" becomes "?:" and then nothing.
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"VALUES (?:3)", "VALUES (?,?,?)"},
        {"(?:2),(?:3)", "(?,?),(?,?,?)"},
        {"(?:1),(?:1),(?:1),(?:1)", "(?),(?),(?),(?)"},
        {"a ?:0 b ?: c", "a  b  c"},
        {"?:12", "?,?,?,?,?,?,?,?,?,?,?,?"},
        {"?:1:", ""},
        {"?:1:2)", "?,?)"},
        {"no markers ? : ?", "no markers ? : ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sql::StatementCache::ExpandMarkers(c.text), QByteArray(c.expanded));
    }
    // A count this large is refused with an exception instead of being expanded.
    EXPECT_THROW(sql::StatementCache::ExpandMarkers("(?:65536)"), CMyException);
}

TEST(Sqlite, OpeningFormsAndTheJournalMode)
{
    const QString folder = testenv::NewFolder(QStringLiteral("open"));
    const QString path = folder + QStringLiteral("/aux.db");
    // OpenExisting must neither succeed on a missing file nor create one as a side effect.
    EXPECT_FALSE(Sqlite::OpenExisting(path));
    EXPECT_FALSE(QFile::exists(path));
    {
        // The block closes this connection, so the read-only one below reads what is stored in the
        // file.
        auto db = Sqlite::Open(path);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->Query("PRAGMA journal_mode")->GetSingleValue().ToQString(), QString::fromLatin1(Sqlite::JournalMode()));
        db->Query("CREATE TABLE t (a)");
        db->Query("INSERT INTO t VALUES (7)");
    }
    auto readOnly = Sqlite::OpenExisting(path, Sqlite::Access::ReadOnly);
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->Query("SELECT a FROM t")->GetSingleValue().ToInt(), 7);
    EXPECT_THROW(readOnly->Query("INSERT INTO t VALUES (8)"), Sqlite::Error);
    // Open creates a missing file but not a missing folder, and reports that with a null pointer,
    // not an exception.
    EXPECT_FALSE(Sqlite::Open(folder + QStringLiteral("/missing/aux.db")));
}

// A child process writes a large transaction through a tiny page cache, so pages reach the file
// before the commit, and dies without committing. The file must read as the last commit.
TEST(Sqlite, AProcessDyingInATransactionLeavesTheLastCommit)
{
    const QString path = testenv::NewFolder(QStringLiteral("crash")) + QStringLiteral("/aux.db");
    {
        // This connection is closed before the fork, since an open SQLite connection must not be
        // carried into a child process.
        auto db = Sqlite::Open(path);
        ASSERT_TRUE(db);
        db->Query("CREATE TABLE t (id INTEGER PRIMARY KEY, payload BLOB)");
        db->Begin();
        auto s = db->Prepare("INSERT INTO t (payload) VALUES (?)", 1);
        // 200 rows of 3000 bytes, each filled with one letter from a to z in turn: far more than
        // the two pages the child's cache holds.
        for (int i = 0; i < 200; ++i) {
            s->BindValue(0, Value(QByteArray(3000, char('a' + i % 26))));
            s->Execute();
        }
        db->Commit();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so no destructor runs: db is neither closed nor rolled back,
    // and the transaction ends as it would in a crash. It also keeps the child from going on with
    // the remaining tests.
    if (child == 0) {
        auto db = Sqlite::Open(path);
        if (!db)
            _exit(2);
        db->Query("PRAGMA cache_size=2");
        db->Begin();
        // The new payload differs in length and in its first byte, so a row that kept the change
        // can be told from an old one.
        db->Query("UPDATE t SET payload = zeroblob(3500)");
        db->Query("DELETE FROM t WHERE id % 3 = 0");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit code 2 would mean that the child could not open the file; only 0 shows that it got
    // through both statements.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Opening and reading the file again is what has to set aside the pages of the unfinished
    // transaction.
    auto db = Sqlite::Open(path);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Query("PRAGMA integrity_check")->GetSingleValue().ToQString(), QStringLiteral("ok"));
    // The child's DELETE took every third id, 3 to 198, which is 66 rows; a count of 200 shows
    // that all of them are back.
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM t")->GetSingleValue().ToInt(), 200);
    // A row still holding the child's 3500 zero bytes meets neither condition, so 200 also means
    // that no update stayed behind.
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM t WHERE substr(payload, 1, 1) = 'a' OR length(payload) = 3000")
                  ->GetSingleValue()
                  .ToInt(),
              200);
}

} // namespace
