// The batched writer on the private test server: awkward values read back equal by the server's
// own hex text, through LOAD DATA LOCAL from memory while the server allows it and through
// multi-row statements once it is told local_infile=0; the caller's transaction, rows the insert
// would refuse, and a file the server asks for that the client never reads.
#include "tests/sql/mysqltestenv.h"

#include "sql/bulkrows.h"
#include "sql/errors.h"
#include "sql/oleconvert.h"

#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <QTextCodec>

#include <vector>

using sql::BulkRows;
using sql::Value;

namespace {

// The server's local_infile switch, set as the server's administrator over its socket (the
// tests' user may not set globals); the switch goes back on when the test ends.
class LocalInfileSwitch {
public:
    LocalInfileSwitch()
    {
        const QByteArray socket = qgetenv("ORVANTA_TEST_MYSQL_SOCKET");
        m_root = mysql_init(nullptr);
        if (socket.isEmpty() || !mysql_real_connect(m_root, "localhost", "root", nullptr, nullptr, 0, socket.constData(), 0))
            m_why = socket.isEmpty() ? QByteArray("ORVANTA_TEST_MYSQL_SOCKET is not set") : QByteArray(mysql_error(m_root));
    }
    ~LocalInfileSwitch()
    {
        if (m_why.isEmpty())
            Set(true);
        mysql_close(m_root);
    }
    const QByteArray& Why() const { return m_why; }
    bool Set(bool on) { return m_why.isEmpty() && mysql_query(m_root, on ? "SET GLOBAL local_infile=1" : "SET GLOBAL local_infile=0") == 0; }

private:
    MYSQL* m_root = nullptr;
    QByteArray m_why;
};

struct Awkward {
    std::int32_t id;
    Value text, blob, fee, day, stamp, ratio;
};

QByteArray AllBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + QByteArray("\\N\\\t\n\r\n", 8);
}

Value Fee(const char* text)
{
    DECIMAL d;
    sql::DecimalFromText(text, &d);
    return Value(d);
}

std::vector<Awkward> AwkwardRows()
{
    return {
        {1, Value(QStringLiteral("O'Brien \"Jr\", Smith")), Value(AllBytes()), Fee("12.50"), Value(QDate(2024, 2, 29)),
         Value(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC)), Value(0.1)},
        {2, Value(QStringLiteral("tab\there\nline\r\nend\\back\\\\slash\\N")), Value(QByteArray("\0\0\\0", 4)), Fee("-0.01"),
         Value(QDate(1970, 1, 1)), Value(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0), Qt::UTC)), Value(-1e300)},
        {3, Value(QString::fromUtf8("Łódź Øre Ærø Ελένη Дмитрий 東京 😀 \\N")), Value(QByteArray()), Fee("99999999.99"),
         Value(QDate(2099, 12, 31)), Value(QDateTime()), Value(3.141592653589793)},
        {4, Value(QString()), Value(), Value(), Value(), Value(), Value()},
        {5, Value(), Value(QByteArray("\xff\xfe\x00\x80\xc3", 5)), Fee("0.00"), Value(QDate()), Value(QDateTime()), Value(0.0)},
        {6, Value(QStringLiteral("N")), Value(QByteArray("N")), Fee("1.00"), Value(QDate(2001, 9, 9)),
         Value(QDateTime(QDate(2001, 9, 9), QTime(1, 46, 40), Qt::UTC)), Value(2.5e-300)},
    };
}

// Each row's columns as the server gives them in hex (NULL as "NULL"), dates and numbers as text.
QByteArray ServerText(sql::MySql& db)
{
    QByteArray text;
    auto rows = db.Query("SELECT Id,IFNULL(HEX(Label),'NULL'),IFNULL(HEX(Data),'NULL'),IFNULL(Fee,'NULL'),IFNULL(Day,'NULL'),"
                         "IFNULL(Stamp,'NULL'),IFNULL(Ratio,'NULL') FROM Awkward ORDER BY Id");
    while (rows->Next()) {
        for (int c = 0; c < 7; ++c) {
            Value v;
            rows->GetValue(c, &v);
            QByteArray field = v.ToQString().toUtf8();
            // The double as the server's shortest text gives it, in the client's longest form.
            if (c == 6 && field != "NULL")
                field = QByteArray::number(field.toDouble(), 'g', 17);
            text += field + (c < 6 ? "|" : "\n");
        }
    }
    return text;
}

// The same, worked out on the client from the values written.
QByteArray ExpectedText(const std::vector<Awkward>& rows)
{
    auto hex = [](const Value& v, bool text) -> QByteArray {
        if (v.IsNull())
            return "NULL";
        return (text ? v.ToQString().toUtf8() : v.BlobBytes()).toHex().toUpper();
    };
    QByteArray out;
    for (const Awkward& r : rows) {
        out += QByteArray::number(r.id) + "|" + hex(r.text, true) + "|" + hex(r.blob, false) + "|"
               + (r.fee.IsNull() ? QByteArray("NULL") : r.fee.ToNumericText()) + "|"
               + (r.day.ToDate().isValid() ? r.day.ToDate().toString(Qt::ISODate).toLatin1() : QByteArray("NULL")) + "|"
               + (r.stamp.ToDateTime().isNull() ? QByteArray("NULL")
                                                : r.stamp.ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1())
               + "|" + (r.ratio.IsNull() ? QByteArray("NULL") : QByteArray::number(r.ratio.AsDouble(), 'g', 17)) + "\n";
    }
    return out;
}

qint64 SessionCount(sql::MySql& db, const char* name)
{
    auto row = db.Query(QByteArray("SHOW SESSION STATUS LIKE '") + name + "'");
    row->Next();
    Value v;
    row->GetValue(1, &v);
    return v.ToInt64();
}

struct PathCase {
    const char* name;
    bool localInfile;
    BulkRows::Path path;
};

class BulkRowsTest : public sqltest::MySqlTest, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!m_switch.Set(GetParam().localInfile)) {
            if (sqltest::UnderCi())
                FAIL() << "the server's local_infile cannot be set: " << m_switch.Why().constData();
            GTEST_SKIP() << "the server's local_infile cannot be set: " << m_switch.Why().constData();
        }
        // The switch is read when a session starts: a fresh one sees it.
        m_db = sqltest::ConnectAdmin(m_settings, m_database);
        ASSERT_TRUE(m_db);
        m_db->Query("CREATE TABLE Awkward (Id INT NOT NULL PRIMARY KEY, Label VARCHAR(200) CHARACTER SET utf8mb4, Data BLOB,"
                    " Fee DECIMAL(10,2), Day DATE, Stamp DATETIME, Ratio DOUBLE) ENGINE=InnoDB");
    }

    BulkRows Writer() { return BulkRows(*m_db, QStringLiteral("Awkward"), {"Id", "Label", "Data", "Fee", "Day", "Stamp", "Ratio"}, 4); }

    static void AddAll(BulkRows& writer, const std::vector<Awkward>& rows)
    {
        for (const Awkward& r : rows)
            writer.Add({Value(r.id), r.text, r.blob, r.fee, r.day, r.stamp, r.ratio});
    }

    LocalInfileSwitch m_switch;
};

TEST_P(BulkRowsTest, AwkwardValuesReadBackEqualByThePathTheServerAllows)
{
    const std::vector<Awkward> rows = AwkwardRows();
    BulkRows writer = Writer();
    AddAll(writer, rows);
    EXPECT_EQ(writer.RowCount(), qint64(rows.size()));
    const qint64 loads = SessionCount(*m_db, "Com_load");
    const qint64 inserts = SessionCount(*m_db, "Com_stmt_execute");
    EXPECT_EQ(writer.Write(), GetParam().path);
    EXPECT_EQ(writer.RowCount(), 0) << "the writer lets go of the rows it wrote";
    // One load; six rows, four a statement: two statements when the server refuses loads.
    EXPECT_EQ(SessionCount(*m_db, "Com_load") - loads, GetParam().path == BulkRows::LoadData ? 1 : 0);
    EXPECT_EQ(SessionCount(*m_db, "Com_stmt_execute") - inserts, GetParam().path == BulkRows::LoadData ? 0 : 2);
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(rows).toStdString());
    EXPECT_EQ(writer.Write(), BulkRows::Nothing);
    // The writer is used again, with a row more.
    AddAll(writer, {{7, Value(QStringLiteral("seventh")), Value(), Value(), Value(), Value(), Value()}});
    EXPECT_EQ(writer.Write(), GetParam().path);
    EXPECT_EQ(SessionCount(*m_db, "Com_load") - loads, GetParam().path == BulkRows::LoadData ? 2 : 0);
    EXPECT_EQ(m_db->Query("SELECT Label FROM Awkward WHERE Id=7")->GetSingleValue().ToQString(), QStringLiteral("seventh"));
}

TEST_P(BulkRowsTest, WritesInTheCallersTransaction)
{
    const std::vector<Awkward> rows = AwkwardRows();
    {
        sql::Transaction transaction(*m_db);
        BulkRows writer = Writer();
        AddAll(writer, rows);
        EXPECT_EQ(writer.Write(), GetParam().path);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Awkward")->GetSingleValue().ToInt(), 6) << "seen inside the transaction";
        EXPECT_EQ(m_admin->Query("SELECT COUNT(*) FROM " + m_admin->QuoteIdentifier(m_database) + ".Awkward")->GetSingleValue().ToInt(), 0)
            << "not seen outside it before the commit";
        transaction.Rollback();
    }
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Awkward")->GetSingleValue().ToInt(), 0) << "the rollback took the rows";
    {
        sql::Transaction transaction(*m_db);
        BulkRows writer = Writer();
        AddAll(writer, rows);
        writer.Write();
        transaction.Commit();
    }
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(rows).toStdString());
}

// Without a savepoint of its own: only inside a transaction of the caller's, with the same rows
// and no SAVEPOINT sent, and a refused row fails the write, whose rollback the caller makes.
TEST_P(BulkRowsTest, WritesWithoutASavepointOnlyInsideTheCallersTransaction)
{
    const std::vector<Awkward> rows = AwkwardRows();
    {
        BulkRows writer = Writer();
        AddAll(writer, rows);
        EXPECT_THROW(writer.WriteInCallersTransaction(), std::exception) << "outside a transaction";
    }
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Awkward")->GetSingleValue().ToInt(), 0);
    {
        sql::Transaction transaction(*m_db);
        const qint64 savepoints = SessionCount(*m_db, "Com_savepoint");
        BulkRows writer = Writer();
        AddAll(writer, rows);
        EXPECT_EQ(writer.WriteInCallersTransaction(), GetParam().path);
        EXPECT_EQ(SessionCount(*m_db, "Com_savepoint"), savepoints);
        transaction.Commit();
    }
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(rows).toStdString());
    try {
        sql::Transaction transaction(*m_db);
        BulkRows writer = Writer();
        AddAll(writer, {{50, Value(QStringLiteral("new")), Value(), Value(), Value(), Value(), Value()}, rows.front()});
        writer.WriteInCallersTransaction();
        ADD_FAILURE() << "a duplicate key went through";
    } catch (const std::exception& error) {
        EXPECT_EQ(sql::ClassifyError(error), sql::ErrorKind::Constraint) << error.what();
    }
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(rows).toStdString()) << "the caller's rollback took the write";
}

TEST_P(BulkRowsTest, ARowTheInsertRefusesFailsTheWholeWrite)
{
    m_db->Query("INSERT INTO Awkward (Id,Label) VALUES (3,'kept')");
    struct Refused {
        const char* why;
        std::vector<Awkward> rows;
        sql::ErrorKind kind;
    };
    std::vector<Awkward> duplicate = AwkwardRows();
    std::vector<Awkward> tooLong = {{10, Value(QString(201, QLatin1Char('x'))), Value(), Value(), Value(), Value(), Value()},
                                    {11, Value(QStringLiteral("fine")), Value(), Value(), Value(), Value(), Value()}};
    const Refused cases[] = {{"a duplicate key", duplicate, sql::ErrorKind::Constraint},
                             {"a text longer than its column", tooLong, sql::ErrorKind::Other}};
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.why);
        BulkRows writer = Writer();
        AddAll(writer, c.rows);
        try {
            writer.Write();
            ADD_FAILURE() << "the write went through";
        } catch (const std::exception& error) {
            if (c.kind == sql::ErrorKind::Constraint) {
                EXPECT_EQ(sql::ClassifyError(error), sql::ErrorKind::Constraint) << error.what();
            }
        }
        EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Id,Label) FROM Awkward")->GetSingleValue().ToQString(), QStringLiteral("3kept"))
            << "nothing of the failed write stays";
    }
}

// Values the insert takes with a note (a decimal rounded to its column, spaces past a text column's
// length cut): the load takes them too, as the same rows, where its notes alone are all it gives.
TEST_P(BulkRowsTest, ValuesTheInsertTakesWithANoteGoInAsTheInsertWritesThem)
{
    m_db->Query("CREATE TABLE Noted (Id INT NOT NULL PRIMARY KEY, Fee DECIMAL(10,2), Code VARCHAR(4))");
    struct Case {
        const char* name;
        Value fee, code;
        const char* stored; // Fee|HEX(Code), N for NULL
    } cases[] = {
        {"a decimal of three places", Fee("1.005"), Value(QStringLiteral("ab")), "1.01|6162"},
        {"a double into a decimal", Value(1.0 / 3.0), Value(), "0.33|N"},
        {"spaces past the column", Value(), Value(QStringLiteral("abcd   ")), "N|61626364"},
    };
    std::int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        BulkRows writer(*m_db, QStringLiteral("Noted"), {"Id", "Fee", "Code"}, 4);
        writer.Add({Value(id), c.fee, c.code});
        try {
            EXPECT_EQ(writer.Write(), GetParam().path);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the write failed: " << error.what();
        }
        EXPECT_EQ(m_db->Query("SELECT CONCAT_WS('|',IFNULL(Fee,'N'),IFNULL(HEX(Code),'N')) FROM Noted WHERE Id=" + QByteArray::number(id))
                      ->GetSingleValue()
                      .ToQString()
                      .toStdString(),
                  std::string(c.stored));
    }
    // A note beside a refused value still fails the whole write.
    BulkRows writer(*m_db, QStringLiteral("Noted"), {"Id", "Fee", "Code"}, 4);
    writer.Add({Value(std::int32_t(10)), Fee("2.005"), Value()});
    writer.Add({Value(std::int32_t(11)), Value(), Value(QStringLiteral("abcdef"))});
    EXPECT_ANY_THROW(writer.Write());
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Noted WHERE Id>=10")->GetSingleValue().ToInt(), 0);
}

// A text column of another character set than the connection's: the load converts each text into
// it as the insert does, never storing the UTF-8 bytes as that set's letters (where every column
// is of utf8mb4 or binary the load reads its data as binary, the faster way, as the other tests'
// table does).
TEST_P(BulkRowsTest, TextsGoIntoColumnsOfOtherCharacterSetsAsTheInsertConvertsThem)
{
    m_db->Query("CREATE TABLE Coded (Id INT NOT NULL PRIMARY KEY, Western VARCHAR(40) CHARACTER SET latin1,"
                " Cyrillic VARCHAR(40) CHARACTER SET cp1251, Bytes VARBINARY(40))");
    struct Case {
        QString western, cyrillic;
        QByteArray bytes;
    } cases[] = {
        {QString::fromUtf8("Øre Ærø café ß"), QString::fromUtf8("Дмитрий"), QByteArray("\xc3\xa9\xff", 3)},
        {QString::fromUtf8("tab\there\\N\nend"), QString::fromUtf8("ё\tЁ\\"), QByteArray("\t\\\0\n", 4)},
    };
    QTextCodec* cp1251 = QTextCodec::codecForName("windows-1251");
    ASSERT_TRUE(cp1251);
    // Which columns a load may read as binary: each of utf8mb4 or of no character set.
    EXPECT_FALSE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Coded"), {"Id", "Western", "Cyrillic", "Bytes"}));
    EXPECT_FALSE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Coded"), {"Id", "Western"}));
    EXPECT_TRUE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Coded"), {"Id", "Bytes"}));
    EXPECT_TRUE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Awkward"), {"Id", "Label", "Data", "Fee", "Day", "Stamp", "Ratio"}));
    EXPECT_FALSE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Awkward"), {"Id", "NoSuchColumn"}));
    EXPECT_FALSE(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("NoSuchTable"), {"Id"}));
    BulkRows writer(*m_db, QStringLiteral("Coded"), {"Id", "Western", "Cyrillic", "Bytes"}, 4);
    std::int32_t id = 0;
    for (const Case& c : cases)
        writer.Add({Value(++id), Value(c.western), Value(c.cyrillic), Value(c.bytes)});
    EXPECT_EQ(writer.Write(), GetParam().path);
    auto rows = m_db->Query("SELECT Id,HEX(Western),HEX(Cyrillic),HEX(Bytes),Western,Cyrillic FROM Coded ORDER BY Id");
    id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(rows->Next());
        ++id;
        Value v;
        rows->GetValue(1, &v);
        EXPECT_EQ(v.ToQString().toStdString(), QByteArray(c.western.toLatin1()).toHex().toUpper().toStdString());
        rows->GetValue(2, &v);
        EXPECT_EQ(v.ToQString().toStdString(), cp1251->fromUnicode(c.cyrillic).toHex().toUpper().toStdString());
        rows->GetValue(3, &v);
        EXPECT_EQ(v.ToQString().toStdString(), c.bytes.toHex().toUpper().toStdString());
        rows->GetValue(4, &v);
        EXPECT_EQ(v.ToQString(), c.western) << "read back through the connection's character set";
        rows->GetValue(5, &v);
        EXPECT_EQ(v.ToQString(), c.cyrillic);
    }
}

TEST_P(BulkRowsTest, TheClientReadsNoFileTheServerAsksFor)
{
    // A load of a file named by the statement: the connection serves only rows handed to it, so
    // the statement fails (or, the server refusing loads, is refused) and nothing is read.
    EXPECT_ANY_THROW(m_db->Query("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE Awkward (Label)"));
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Awkward")->GetSingleValue().ToInt(), 0);
    // The session carries on.
    BulkRows writer = Writer();
    AddAll(writer, AwkwardRows());
    EXPECT_EQ(writer.Write(), GetParam().path);
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(AwkwardRows()).toStdString());
}

// The server's switch turned over while a session is open: a writer made before it, and writers
// made after it, still write every row, by the path the server then takes.
TEST_P(BulkRowsTest, EveryRowIsWrittenWhenTheServerTurnsItsLoadSwitchMidSession)
{
    BulkRows first = Writer();
    AddAll(first, {{100, Value(QStringLiteral("first")), Value(), Value(), Value(), Value(), Value()}});
    EXPECT_EQ(first.Write(), GetParam().path);
    // Made while the session still takes loads (or refuses them), written after the switch turned.
    const std::vector<Awkward> rows = AwkwardRows();
    BulkRows writer = Writer();
    AddAll(writer, rows);
    ASSERT_TRUE(m_switch.Set(!GetParam().localInfile));
    const qint64 loads = SessionCount(*m_db, "Com_load");
    sql::Transaction transaction(*m_db);
    EXPECT_EQ(writer.Write(), BulkRows::Statements) << "a refused load falls back to statements; a refusing session stays so";
    EXPECT_EQ(SessionCount(*m_db, "Com_load") - loads, GetParam().localInfile ? 1 : 0) << "the refused load was tried once";
    // The same writer, and a new one, go on by statements.
    AddAll(writer, {{101, Value(QStringLiteral("after")), Value(), Value(), Value(), Value(), Value()}});
    EXPECT_EQ(writer.Write(), BulkRows::Statements);
    BulkRows later = Writer();
    AddAll(later, {{102, Value(QStringLiteral("later")), Value(), Value(), Value(), Value(), Value()}});
    EXPECT_EQ(later.Write(), BulkRows::Statements);
    transaction.Commit();
    EXPECT_EQ(SessionCount(*m_db, "Com_load") - loads, GetParam().localInfile ? 1 : 0);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Awkward WHERE Id>=100")->GetSingleValue().ToInt(), 3);
    m_db->Query("DELETE FROM Awkward WHERE Id>=100");
    EXPECT_EQ(ServerText(*m_db).toStdString(), ExpectedText(rows).toStdString());

    // Columns of another character set take the fallen-back texts converted, bytes as they are.
    ASSERT_TRUE(m_switch.Set(GetParam().localInfile));
    std::unique_ptr<sql::MySql> fresh = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(fresh);
    fresh->Query("CREATE TABLE Western (Id INT NOT NULL PRIMARY KEY, Name VARCHAR(40) CHARACTER SET latin1, Bytes VARBINARY(40))");
    BulkRows western(*fresh, QStringLiteral("Western"), {"Id", "Name", "Bytes"}, 4);
    western.Add({Value(std::int32_t(1)), Value(QString::fromUtf8("Øre\tß\\N")), Value(QByteArray("\xc3\xa9\xff\t\\\0", 6))});
    ASSERT_TRUE(m_switch.Set(!GetParam().localInfile));
    EXPECT_EQ(western.Write(), BulkRows::Statements);
    EXPECT_EQ(fresh->Query("SELECT CONCAT(HEX(Name),'|',HEX(Bytes)) FROM Western")->GetSingleValue().ToQString().toStdString(),
              (QString::fromUtf8("Øre\tß\\N").toLatin1().toHex().toUpper() + "|" + QByteArray("\xc3\xa9\xff\t\\\0", 6).toHex().toUpper())
                  .toStdString());
}

INSTANTIATE_TEST_SUITE_P(Paths, BulkRowsTest,
                         ::testing::Values(PathCase{"LoadData", true, BulkRows::LoadData},
                                           PathCase{"Statements", false, BulkRows::Statements}),
                         [](const ::testing::TestParamInfo<PathCase>& p) { return std::string(p.param.name); });

} // namespace
