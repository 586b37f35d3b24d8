// The MySQL connection against the private test server: every value type both ways, errors,
// lost sessions and transactions, parameter positions.
#include "tests/sql/mysqltestenv.h"
#include "tests/sql/valuemakers.h"
#include "tests/sql/valueprint.h"

#include "core/myexception.h"
#include "sql/oleconvert.h"
#include "sql/statementcache.h"

#include <QLocale>

#include <functional>
#include <limits>

using sql::MySql;
using sql::Value;

namespace {

using valuemakers::Cy;
using valuemakers::Dec;

// Sets a comma locale for the scope: numbers must still travel with a full stop.
struct CommaLocale {
    // Filled before the constructor's body runs, because members are initialised first: a
    // default-built QLocale is a copy of the default in force, so this still holds the one to go
    // back to.
    QLocale previous;
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(previous); }
};

// One value's round trip. The row with id 1 is written from bound, the row with id 2 from literal,
// and both are compared with expected through both reading paths, so each case makes four
// comparisons.
struct TypeCase {
    const char* name;
    const char* columnType;
    Value bound;        // sent through a prepared statement
    const char* literal; // sent as SQL text through the plain query path
    // Its type follows the column, not the value sent: an int8 bound to a TINYINT comes back as an
    // int16, and the same kind of value bound to a DOUBLE comes back as a double.
    Value expected;     // read back through both paths
};

// The integer rows sit at the edges of their columns' ranges, where a wrong width or sign would
// change the value: 255 read as a signed byte would be -1, and 4294967295 read as a signed 32-bit
// number would be -1 too.
std::vector<TypeCase> TypeCases()
{
    // The length is given because the bytes hold NULs: without it the array would end at the first
    // byte and be empty. The five bytes are those of the literal X'00FF41007F'.
    const QByteArray blob("\x00\xff\x41\x00\x7f", 5);
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC);
    // Three spellings to keep. The int32 minimum is written as -2147483647 - 1, since 2147483648
    // does not fit an int. The UTF-8 texts are split before the letter e, which a hex escape would
    // otherwise swallow as one more digit. The currency counts ten-thousandths, so 125000 is 12.5
    // and comes back from DECIMAL(19,4) as 12.5000.
    return {
        {"null", "INT", Value(), "NULL", Value()},
        {"int8", "TINYINT", Value(std::int8_t(-100)), "-100", Value(std::int16_t(-100))},
        {"int8 edges", "TINYINT", Value(std::int8_t(-128)), "-128", Value(std::int16_t(-128))},
        {"uint8 255", "TINYINT UNSIGNED", Value(std::uint8_t(255)), "255", Value(std::int16_t(255))},
        {"int16 -32768", "SMALLINT", Value(std::int16_t(-32768)), "-32768", Value(std::int16_t(-32768))},
        {"uint16 65535", "SMALLINT UNSIGNED", Value(std::uint16_t(65535)), "65535", Value(std::int32_t(65535))},
        {"int32 min", "INT", Value(std::int32_t(-2147483647 - 1)), "-2147483648", Value(std::int32_t(-2147483647 - 1))},
        {"uint32 max", "INT UNSIGNED", Value(std::uint32_t(4294967295u)), "4294967295", Value(std::uint32_t(4294967295u))},
        {"int64 min", "BIGINT", Value(std::numeric_limits<long long>::min()), "-9223372036854775808",
         Value(std::numeric_limits<long long>::min())},
        {"uint64 max", "BIGINT UNSIGNED", Value(std::numeric_limits<unsigned long long>::max()), "18446744073709551615",
         Value(std::numeric_limits<unsigned long long>::max())},
        {"uint32 into BIGINT", "BIGINT", Value(std::uint32_t(4294967295u)), "4294967295", Value(4294967295LL)},
        {"int8 into DOUBLE", "DOUBLE", Value(std::int8_t(-7)), "-7", Value(-7.0)},
        {"uint8 200", "TINYINT UNSIGNED", Value(std::uint8_t(200)), "200", Value(std::int16_t(200))},
        {"int16", "SMALLINT", Value(std::int16_t(-30000)), "-30000", Value(std::int16_t(-30000))},
        {"uint16", "SMALLINT UNSIGNED", Value(std::uint16_t(60000)), "60000", Value(std::int32_t(60000))},
        {"int32", "INT", Value(std::int32_t(-2000000000)), "-2000000000", Value(std::int32_t(-2000000000))},
        {"uint32", "INT UNSIGNED", Value(std::uint32_t(4000000000u)), "4000000000", Value(std::uint32_t(4000000000u))},
        {"int64 2^40", "BIGINT", Value(1099511627776LL), "1099511627776", Value(1099511627776LL)},
        {"int64 negative", "BIGINT", Value(-9000000000000000000LL), "-9000000000000000000", Value(-9000000000000000000LL)},
        {"uint64", "BIGINT UNSIGNED", Value(18000000000000000000ULL), "18000000000000000000",
         Value(18000000000000000000ULL)},
        {"float", "FLOAT", Value(1.5f), "1.5", Value(1.5f)},
        {"double", "DOUBLE", Value(0.1), "0.1", Value(0.1)},
        {"bool", "TINYINT(1)", Value(true), "1", Value(std::int16_t(1))},
        {"text utf8mb4", "VARCHAR(40)", Value(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80")),
         "'Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80'", Value(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80"))},
        {"text ansi", "TEXT", Value::FromText("caf\xe9", Value::AnsiCodePage), "'caf\xc3\xa9'",
         Value(QString::fromUtf8("caf\xc3\xa9"))},
        {"datetime", "DATETIME", Value(when), "'2024-05-01 10:20:30'", Value(when)},
        {"date", "DATE", Value(QDate(2024, 2, 29)), "'2024-02-29'", Value(QDate(2024, 2, 29))},
        {"time", "TIME", Value(QTime(10, 20, 30)), "'10:20:30'", Value(QTime(10, 20, 30))},
        {"decimal", "DECIMAL(10,2)", Value(Dec("12.50")), "12.50", Value(Dec("12.50"))},
        {"decimal wide", "DECIMAL(30,8)", Value(Dec("-1234567890123456789.12345678")), "-1234567890123456789.12345678",
         Value(Dec("-1234567890123456789.12345678"))},
        {"currency", "DECIMAL(19,4)", Value(Cy(125000)), "12.5", Value(Dec("12.5000"))},
        {"blob", "BLOB", Value(blob), "X'00FF41007F'", Value(blob)},
        {"varbinary", "VARBINARY(16)", Value(blob), "X'00FF41007F'", Value(blob)},
    };
}

// Reads column 1 of every row of "SELECT id, v FROM t ORDER BY id" into values.
std::vector<Value> ReadAll(sql::Result& r)
{
    // Uses the result up: the rows are taken from wherever its cursor stands, so a result already
    // stepped once gives one row fewer here.
    std::vector<Value> values;
    while (r.Next()) {
        Value v;
        const bool has = r.GetValue(1, &v);
        // GetValue's answer and the value must agree: false goes with NULL, true with anything
        // else.
        EXPECT_EQ(has, !v.IsNull());
        values.push_back(v);
    }
    return values;
}

class MySqlValues : public sqltest::MySqlTest {};

// Writes each value once bound and once as SQL text, then reads the two rows back by a plain query
// and by a prepared statement. A fault on one side shows as a difference in only some of the four
// comparisons.
TEST_F(MySqlValues, EveryTypeBothWaysThroughBothPaths)
{
    // Covers writing and reading alike, and its destructor puts the old locale back even when an
    // ASSERT leaves the test early. With a decimal comma, 12.50 formatted by the default locale
    // would become 12,50 and break the SQL or the value.
    CommaLocale comma;
    for (const TypeCase& c : TypeCases()) {
        SCOPED_TRACE(c.name);
        // Each case needs v to be of another type, so the table is made anew.
        m_db->Query("DROP TABLE IF EXISTS t");
        // The character set is named so that the four-byte character of the text case fits
        // whatever the database's default is.
        m_db->Query(QByteArray("CREATE TABLE t (id INT PRIMARY KEY, v ") + c.columnType + ") CHARACTER SET utf8mb4");
        auto insert = m_db->Prepare("INSERT INTO t (id, v) VALUES (?, ?)", 2);
        insert->BindValue(0, Value(std::int32_t(1)));
        insert->BindValue(1, c.bound);
        EXPECT_EQ(insert->Execute()->GetAffectedRows(), 1);
        m_db->Query(QByteArray("INSERT INTO t (id, v) VALUES (2, ") + c.literal + ")");

        // This result is still unread when the prepared statement runs on the same connection, so
        // an open plain result must not stand in the way of the next command.
        auto viaQuery = m_db->Query("SELECT id, v FROM t ORDER BY id");
        auto select = m_db->Prepare("SELECT id, v FROM t ORDER BY id");
        auto viaStatement = select->Execute();
        for (auto* result : {viaQuery.get(), viaStatement.get()}) {
            SCOPED_TRACE(result == viaQuery.get() ? "plain query" : "prepared statement");
            const std::vector<Value> values = ReadAll(*result);
            // Both rows must be there: an empty result would pass the loop below without comparing
            // anything.
            ASSERT_EQ(values.size(), 2u);
            for (const Value& v : values) {
                EXPECT_EQ(v, c.expected) << "read " << Value::TypeName(v.GetType()) << " " << v.ToQString().toStdString()
                                         << " expected " << c.expected.ToQString().toStdString();
            }
        }
    }
}

// GetInt64 is checked against GetValue on the same cell instead of a table of numbers. For
// 18446744073709551615, which is beyond qint64, the two must still come to the same number.
TEST_F(MySqlValues, IntegerColumnsReadInPlaceAsTheirValuesReadAndRowsCounted)
{
    m_db->Query("CREATE TABLE Ints (A TINYINT, B SMALLINT UNSIGNED, C INT, D BIGINT, E BIGINT UNSIGNED, F VARCHAR(8), G YEAR)");
    m_db->Query("INSERT INTO Ints VALUES (-128,65535,-2147483648,-9223372036854775808,18446744073709551615,'12',2024),"
                "(127,0,2147483647,9223372036854775807,0,NULL,NULL),(NULL,NULL,NULL,NULL,NULL,'x',1901)");
    // MySQL sorts NULL first in ascending order, so the row inserted last is read first, then the
    // minimum of C, then its maximum.
    const QByteArray select = "SELECT A,B,C,D,E,F,G FROM Ints ORDER BY C";
    auto prepared = m_db->Prepare(select);
    std::unique_ptr<sql::Result> results[] = {m_db->Query(select), prepared->Execute()};
    for (std::unique_ptr<sql::Result>& rows : results) {
        SCOPED_TRACE(&rows == &results[0] ? "plain query" : "prepared statement");
        // The count is known before the first row is read, on both paths.
        EXPECT_EQ(rows->RowCount(), 3);
        int row = 0;
        while (rows->Next()) {
            for (int c = 0; c < 7; ++c) {
                // Row and column in one number: 15 is column 5 of the second row.
                SCOPED_TRACE(row * 10 + c);
                Value v;
                const bool present = rows->GetValue(c, &v);
                // A mark that no integer cell holds: where GetInt64 answers false, it must have
                // left the variable alone.
                qint64 n = 42;
                const bool integer = rows->GetInt64(c, &n);
                // Column 5 is the VARCHAR. Its '12' would convert to a number, but GetInt64 reads
                // integer columns only and refuses it like a NULL.
                if (c == 5 || !present) {
                    EXPECT_FALSE(integer) << "NULL and texts are no integers";
                    EXPECT_EQ(n, 42);
                } else {
                    EXPECT_TRUE(integer);
                    EXPECT_EQ(n, v.AsInt64());
                }
            }
            ++row;
        }
        EXPECT_EQ(row, 3);
    }
}

// Bind keeps the addresses of the variables, and each Execute reads what they hold then. The
// variables must therefore live until the last execution.
TEST_F(MySqlValues, ByReferenceIsReadAtEachExecution)
{
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, v BIGINT, s VARCHAR(20))");
    auto insert = m_db->Prepare("INSERT INTO t VALUES (?, ?, ?)", 3);
    std::int32_t id = 0;
    std::int64_t big = 0;
    QByteArray text;
    unsigned codePage = Value::Utf8CodePage;
    insert->Bind(0, sql::ValueRef(&id));
    insert->Bind(1, sql::ValueRef(&big));
    insert->Bind(2, sql::ValueRef(sql::TextRef{&text, &codePage}));
    // The loop counter is itself the first parameter, so stepping it is what gives each row its
    // key. Had Bind copied the 0 it held before the loop, the second insert would fail on a
    // duplicate key.
    for (id = 1; id <= 3; ++id) {
        big = (std::int64_t(1) << 40) * id;
        // The assignment gives the array another buffer, so the binding has to follow the
        // QByteArray object and not the bytes it pointed to when bound.
        text = QByteArray::number(id * 11);
        insert->Execute();
    }
    auto r = m_db->Query("SELECT SUM(v), GROUP_CONCAT(s ORDER BY id) FROM t");
    ASSERT_TRUE(r->Next());
    Value sum, joined;
    r->GetValue(0, &sum);
    r->GetValue(1, &joined);
    // 2^40 times 1 + 2 + 3, that is 1099511627776 * 6.
    EXPECT_EQ(sum.ToQString(), QStringLiteral("6597069766656"));
    EXPECT_EQ(joined.ToQString(), QStringLiteral("11,22,33"));
}

// The session's own counter of a server command ("Com_stmt_execute", "Com_stmt_reset").
qint64 SessionCount(sql::Server& db, const char* name)
{
    // The answer is one row of name and value, hence column 1 below. The SHOW is a statement too
    // and raises Questions by one, which the caller has to count in.
    auto row = db.Query(QByteArray("SHOW SESSION STATUS LIKE '") + name + "'");
    row->Next();
    Value v;
    row->GetValue(1, &v);
    return v.ToInt64();
}

// Compares the server's own counters before and after a number of executions, so an extra round
// trip to the server, such as a reset between two runs, shows up even though the rows are right.
TEST_F(MySqlValues, EachExecutionIsOneServerCommandEvenAfterAPartlyReadResult)
{
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20))");
    m_db->Query("INSERT INTO t VALUES (1,'a'),(2,'b'),(3,'c')");
    auto select = m_db->Prepare("SELECT id, v FROM t WHERE id >= ? ORDER BY id", 1);
    const qint64 executesBefore = SessionCount(*m_db, "Com_stmt_execute");
    const qint64 resetsBefore = SessionCount(*m_db, "Com_stmt_reset");
    // Read last here and last again at the end, so that exactly three counter queries fall into
    // the difference. Another order would change the 3 added there.
    const qint64 questionsBefore = SessionCount(*m_db, "Questions");
    constexpr int kRuns = 6;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        // Even runs ask for ids from 1 and get three rows, odd runs ask from 2 and get two, so
        // rows left over from the run before would give a wrong count.
        select->BindValue(0, Value(std::int32_t(1 + run % 2)));
        auto r = select->Execute();
        // Runs 0 and 3 stop early, one with three rows to read and one with two.
        if (run % 3 == 0) {
            // Left after its first row: the next execution must still see every row.
            ASSERT_TRUE(r->Next());
            continue;
        }
        std::vector<Value> values = ReadAll(*r);
        ASSERT_EQ(values.size(), run % 2 ? 2u : 3u);
        EXPECT_EQ(values.back(), Value(QStringLiteral("c")));
    }
    // An older result let go after a newer one was read leaves the newer one whole.
    select->BindValue(0, Value(std::int32_t(1)));
    auto older = select->Execute();
    older->Next();
    select->BindValue(0, Value(std::int32_t(2)));
    auto newer = select->Execute();
    // Both results come from one statement, so letting the older go must not free or reset what
    // the newer still has to read.
    older.reset();
    EXPECT_EQ(ReadAll(*newer).size(), 2u);
    // Let go before the counters are read, so that a reset sent on release would be counted as
    // well.
    newer.reset();
    // The counters are read by plain queries, each one statement of its own.
    EXPECT_EQ(SessionCount(*m_db, "Com_stmt_execute") - executesBefore, kRuns + 2);
    EXPECT_EQ(SessionCount(*m_db, "Com_stmt_reset") - resetsBefore, 0);
    // Six runs and the two executions after the loop, plus the three counter queries of this
    // second round: 11 in all.
    EXPECT_EQ(SessionCount(*m_db, "Questions") - questionsBefore, kRuns + 2 + 3);
}

// The server reports which of three markers it received as NULL, so the test sees what was really
// sent and not what the statement object believes it holds.
TEST_F(MySqlValues, UnboundPositionsAreNullByIndexOrder)
{
    struct Case {
        const char* name;
        std::function<void(sql::PreparedStmt&)> bind;
        // A digit for each marker from left to right: "101" means that only the middle one had a
        // value.
        const char* expected; // per marker: 1 when NULL
    } cases[] = {
        {"declared 3, only index 1", [](sql::PreparedStmt& s) { s.BindValue(1, Value(std::int32_t(7))); }, "101"},
        {"index 2 then index 0",
         [](sql::PreparedStmt& s) {
             s.BindValue(2, Value(std::int32_t(1)));
             s.BindValue(0, Value(std::int32_t(1)));
         },
         "010"},
        {"has value false", [](sql::PreparedStmt& s) { s.BindValue(0, Value(std::int32_t(5)), false); }, "111"},
        {"cleared", [](sql::PreparedStmt& s) {
             s.BindValue(0, Value(std::int32_t(5)));
             s.ClearBindings();
         },
         "111"},
        {"bound, then bound without a value", [](sql::PreparedStmt& s) {
             s.BindValue(0, Value(std::int32_t(5)));
             s.BindValue(0, Value(std::int32_t(5)), false);
         },
         "111"},
        {"a reference, then a value in its place", [](sql::PreparedStmt& s) {
             // Static because the reference is read at Execute, when this function has already
             // returned; a local variable would be gone by then.
             static std::int32_t variable = 3;
             s.Bind(0, sql::ValueRef(&variable), false);
             // The value must replace the reference and its NULL flag too; if the flag stayed, the
             // first digit would be 1.
             s.BindValue(0, Value(std::int32_t(4)));
         },
         "011"},
        {"a value, then a reference in its place", [](sql::PreparedStmt& s) {
             static std::int32_t variable = 3;
             s.BindValue(2, Value(std::int32_t(4)));
             s.Bind(2, sql::ValueRef(&variable));
         },
         "110"},
    };
    // A new statement for each case, so no binding is carried over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = m_db->Prepare("SELECT ? IS NULL, ? IS NULL, ? IS NULL", 3);
        c.bind(*s);
        auto r = s->Execute();
        ASSERT_TRUE(r->Next());
        QByteArray got;
        for (int i = 0; i < 3; ++i) {
            Value v;
            r->GetValue(i, &v);
            got += QByteArray::number(v.ToInt());
        }
        EXPECT_EQ(got, QByteArray(c.expected));
    }
    // What a binder reads back, and a position before the first.
    auto s = m_db->Prepare("SELECT ?, ?, ?", 3);
    s->BindValue(2, Value(std::int32_t(9)));
    // Reading a position is lenient, and one that is unbound, past the end or negative gives NULL.
    // Binding a negative one throws.
    EXPECT_TRUE(s->ParameterValue(0).IsNull());
    EXPECT_EQ(s->ParameterValue(2), Value(std::int32_t(9)));
    EXPECT_TRUE(s->ParameterValue(7).IsNull());
    EXPECT_TRUE(s->ParameterValue(-1).IsNull());
    try {
        s->BindValue(-1, Value(std::int32_t(1)));
        ADD_FAILURE() << "a negative position was taken";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

TEST_F(MySqlValues, ResultsOfStatementsWithoutRowsAndBadColumns)
{
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, n INT)");
    m_db->Query("INSERT INTO t VALUES (1, 1), (2, 2), (3, 3)");
    // Every matched row really changes, so the count is 2 whether the server counts rows matched
    // or rows changed.
    auto update = m_db->Query("UPDATE t SET n = n + 1 WHERE id >= 2");
    EXPECT_FALSE(update->IsValid());
    EXPECT_EQ(update->GetColumnCount(), 0);
    EXPECT_FALSE(update->Next());
    EXPECT_EQ(update->GetAffectedRows(), 2);

    // The statement's handle is a temporary that ends with this line, while the result is read in
    // the lines below and must still be whole.
    auto count = m_db->Prepare("SELECT COUNT(*) FROM t")->Execute();
    EXPECT_EQ(count->GetSingleValue().ToInt(), 3);
    EXPECT_THROW(count->GetValue(1, nullptr), CMyException);
    auto q = m_db->Query("SELECT id FROM t");
    EXPECT_THROW(q->GetValue(5, nullptr), CMyException);
    // With false the first of the three rows is taken; with true, as in the next check, more than
    // one row gives NULL instead of an arbitrary pick.
    EXPECT_TRUE(m_db->Query("SELECT id FROM t ORDER BY id")->GetSingleValue(false).ToInt() == 1);
    EXPECT_TRUE(m_db->Query("SELECT id FROM t")->GetSingleValue(true).IsNull());
    // A backtick inside the name is doubled, or it would end the quoted identifier early.
    EXPECT_EQ(m_db->QuoteIdentifier(QStringLiteral("a`b")), QByteArray("`a``b`"));
}

TEST_F(MySqlValues, YearAndMediumIntByPath)
{
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY, y YEAR, m MEDIUMINT)");
    m_db->Query("INSERT INTO t VALUES (1, 2024, -8000000)");
    // Through the plain query both read at INT width.
    auto q = m_db->Query("SELECT y, m FROM t");
    ASSERT_TRUE(q->Next());
    Value year, medium;
    EXPECT_TRUE(q->GetValue(0, &year));
    EXPECT_TRUE(q->GetValue(1, &medium));
    EXPECT_EQ(year, Value(std::int32_t(2024)));
    EXPECT_EQ(medium, Value(std::int32_t(-8000000)));
    // A prepared statement binds a year as a SMALLINT and has no binding for MEDIUMINT.
    EXPECT_EQ(m_db->Prepare("SELECT y FROM t")->Execute()->GetSingleValue(), Value(std::int16_t(2024)));
    // Prepared outside the try block: preparing has to succeed, and it is the execution that
    // refuses the column.
    auto medium24 = m_db->Prepare("SELECT m FROM t");
    try {
        medium24->Execute();
        ADD_FAILURE() << "a MEDIUMINT result column was bound";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_FAIL);
    }
    // The failed statement was reset: it runs again (and fails the same way), and the connection goes on.
    EXPECT_THROW(medium24->Execute(), CMyException);
    // The cast turns the column into a BIGINT, which a prepared statement can read. It also shows
    // that the two failures left the connection usable.
    EXPECT_EQ(m_db->Prepare("SELECT CAST(m AS SIGNED) FROM t")->Execute()->GetSingleValue().ToInt(), -8000000);
}

// MySQL allows 64 characters in a table name. The longest is proved by creating a table with it;
// the rejected names must fail in QuoteIdentifier, before anything is sent.
TEST_F(MySqlValues, IdentifierLimits)
{
    const QString longest(64, QLatin1Char('n'));
    m_db->Query("CREATE TABLE " + m_db->QuoteIdentifier(longest) + " (id INT)");
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM " + m_db->QuoteIdentifier(longest))->GetSingleValue().ToInt(), 0);
    struct Case {
        const char* name;
        QString identifier;
    } rejected[] = {
        {"empty", QString()},
        {"65 characters", QString(65, QLatin1Char('n'))},
        {"NUL inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.name);
        try {
            m_db->QuoteIdentifier(c.identifier);
            ADD_FAILURE() << "quoted";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
        }
    }
    // The limit counts characters, not bytes.
    const QString wide(64, QChar(0x00e9));
    EXPECT_EQ(m_db->QuoteIdentifier(wide), '`' + wide.toUtf8() + '`');
}

class MySqlErrors : public sqltest::MySqlTest {
protected:
    // Sent over the admin connection, so that the killed session learns of it only at its own next
    // statement, which is where the tests expect the error.
    void KillSession(unsigned long threadId) { m_admin->Query("KILL " + QByteArray::number(qulonglong(threadId))); }
};

TEST_F(MySqlErrors, CarryTheServersNumberAndText)
{
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY)");
    m_db->Query("INSERT INTO t VALUES (1)");
    struct Case {
        const char* name;
        std::function<void()> run;
        // Any one of these will do: how a lost session is reported depends on the moment at which
        // the client notices it.
        std::vector<int> numbers;
        const char* text;
    } cases[] = {
        {"syntax through a query", [&] { m_db->Query("SELEC 1"); }, {1064}, "You have an error in your SQL syntax"},
        {"syntax through prepare", [&] { m_db->Prepare("SELEC ?"); }, {1064}, "Cause: Statement \"SELEC ?\" "},
        {"duplicate key",
         [&] {
             auto s = m_db->Prepare("INSERT INTO t VALUES (?)", 1);
             s->BindValue(0, Value(std::int32_t(1)));
             s->Execute();
         },
         {1062},
         "Duplicate entry '1' for key 'PRIMARY'"},
        {"lost connection",
         [&] {
             // The thread's id is taken while the session is alive; the query after it is the
             // first to meet the dead one.
             KillSession(m_db->ThreadId());
             m_db->Query("SELECT 1");
         },
         {2006, 2013, 1927},
         "MySQL Error ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no exception";
        } catch (const MySql::Error& e) {
            EXPECT_NE(std::find(c.numbers.begin(), c.numbers.end(), e.Number()), c.numbers.end()) << e.Number();
            // Built from the exception's own number, so Number() and the message cannot disagree
            // unnoticed. In the lost connection case the expected text is already part of this
            // prefix, and only the length check below proves that a server text follows.
            const QByteArray prefix = "MySQL Error (" + QByteArray::number(e.Number()) + "): ";
            EXPECT_TRUE(QByteArray(e.what()).startsWith(prefix)) << e.what();
            EXPECT_GT(qstrlen(e.what()), uint(prefix.size())) << "no server text";
            EXPECT_NE(QByteArray(e.what()).indexOf(c.text), -1) << e.what();
        }
    }
}

TEST_F(MySqlErrors, ALostSessionOutsideATransactionReconnectsAndDropsOldStatements)
{
    sql::StatementCache cache(*m_db);
    auto before = cache.Prepare("SELECT ?:2", 2);
    // Kept because ThreadId gives the new session's id once the connection is back.
    const unsigned long oldThread = m_db->ThreadId();
    EXPECT_TRUE(m_db->OwnsStatement(*before));
    KillSession(oldThread);
    // The statement that meets the loss is reported, not repeated in silence; the connection is up
    // again right after it.
    EXPECT_THROW(m_db->Query("SELECT 1"), MySql::Error);
    EXPECT_TRUE(m_db->IsConnected());
    EXPECT_EQ(m_db->Query("SELECT 41 + 1")->GetSingleValue().ToInt(), 42);
    EXPECT_NE(m_db->ThreadId(), oldThread);
    EXPECT_FALSE(m_db->OwnsStatement(*before));
    // A prepared statement lives in the session that made it, so an old one must fail and not run
    // on the new session.
    EXPECT_THROW(before->Execute(), MySql::Error);
    auto after = cache.Prepare("SELECT ?:2", 2);
    // The old handle is still held here, so its address cannot have been reused and comparing the
    // pointers is meaningful.
    EXPECT_NE(after.get(), before.get());
    after->BindValue(0, Value(std::int32_t(5)));
    EXPECT_EQ(after->Execute()->GetSingleValue().ToInt(), 5);
    // The session's settings are set again on the new session.
    EXPECT_EQ(m_db->Query("SELECT @@session.sql_mode")->GetSingleValue().ToQString(),
              QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION"));
}

TEST_F(MySqlErrors, ALostSessionInsideATransactionFailsTheTransaction)
{
    // The engine is named because the test relies on the server undoing row 1; an engine without
    // transactions would keep it.
    m_db->Query("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    // Counted over the admin connection, which is outside the transaction and so sees committed
    // rows only, and which keeps working while m_db refuses every statement.
    auto countRows = [&] { return m_admin->Query("SELECT COUNT(*) FROM " + m_admin->QuoteIdentifier(m_database) + ".t")->GetSingleValue().ToInt(); };
    m_db->Begin();
    m_db->Query("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(m_db->InTransaction());
    KillSession(m_db->ThreadId());
    EXPECT_THROW(m_db->Query("INSERT INTO t VALUES (2)"), MySql::Error);
    // No carrying on in autocommit: every statement fails until the caller rolls back.
    EXPECT_THROW(m_db->Query("INSERT INTO t VALUES (3)"), MySql::Error);
    // A Commit that returned normally here would tell the caller that row 1 was saved, when the
    // server dropped it with the session.
    EXPECT_THROW(m_db->Commit(), MySql::Error);
    EXPECT_EQ(countRows(), 0);
    // Accepted although the session is gone, and it ends the refusal: the next insert runs on its
    // own and is kept at once.
    m_db->Rollback();
    EXPECT_EQ(countRows(), 0);
    m_db->Query("INSERT INTO t VALUES (4)");
    EXPECT_EQ(countRows(), 1);

    // The scoped form: the exception leaves, the transaction is undone.
    try {
        // The second insert throws, so Commit is never reached and the object's destructor has to
        // end the transaction while the exception passes through.
        sql::Transaction transaction(*m_db);
        m_db->Query("INSERT INTO t VALUES (5)");
        KillSession(m_db->ThreadId());
        m_db->Query("INSERT INTO t VALUES (6)");
        transaction.Commit();
        ADD_FAILURE() << "no exception";
    } catch (const MySql::Error&) {
    }
    // Still only row 4: row 5 went with its session, and row 6 was not written outside the
    // transaction.
    EXPECT_EQ(countRows(), 1);
    {
        // A new transaction straight after the failed one shows that the destructor left nothing
        // behind; rows 4 and 7 make the final count of 2.
        sql::Transaction transaction(*m_db);
        m_db->Query("INSERT INTO t VALUES (7)");
        transaction.Commit();
    }
    EXPECT_EQ(countRows(), 2);
}

} // namespace
