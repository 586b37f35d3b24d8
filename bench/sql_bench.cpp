// Database round trips on the loopback test server beside the server's own bulk load of the same
// rows (50,000 in multi-row statements of several sizes, 10,000 one per statement) and reads by
// row beside one read of the same rows, the sides taking turns and their ratio printed, with each
// side's fastest and middle turn so that the side whose time wanders is seen; and sniffing plus
// loading a large subject-data file.
#include "bench/benchprofile.h"
#include "sql/bulkrows.h"
#include "sql/csvmodel.h"
#include "sql/csvsniffer.h"
#include "sql/mysql.h"
#include "sql/oleconvert.h"

#include "bench/databasebenchmain.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>
#include <memory>
#include <unistd.h>

namespace {

// Rows of the bulk load and of the batched insert beside it.
constexpr int kRows = 50000;
// Rows of the one-statement-per-row sides (their rate does not change with the count).
constexpr int kRoundTripRows = 10000;
constexpr int kColumns = 8;
// Rows per multi-row statement of the lab's writers' default size, and the sizes tried beside it.
constexpr int kBatch = 500;
constexpr int kBatchSizes[] = {100, kBatch, 1000, 2000};

struct Env {
    QString host, user, password;
    unsigned port = 0;
    QString database;
    std::unique_ptr<sql::MySql> db;
    QTemporaryDir temp;
    QString why;
};

Env& TheEnv()
{
    static Env env;
    static bool ready = false;
    if (ready)
        return env;
    ready = true;
    env.host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
    env.port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt();
    env.user = qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER");
    env.password = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD");
    if (env.host.isEmpty()) {
        env.why = QStringLiteral("no test database server: run eval \"$(scripts/test-db start)\" first");
        return env;
    }
    sql::MySqlLibraryInit();
    auto admin = std::make_unique<sql::MySql>();
    if (!admin->Connect(env.host, env.port, env.user, env.password, QString())) {
        env.why = QStringLiteral("the test database server does not answer: ") + admin->LastConnectError();
        return env;
    }
    env.database = QStringLiteral("ot_bench_%1").arg(::getpid());
    admin->Query("DROP DATABASE IF EXISTS " + admin->QuoteIdentifier(env.database));
    admin->Query("CREATE DATABASE " + admin->QuoteIdentifier(env.database) + " CHARACTER SET utf8mb4");
    env.db = std::make_unique<sql::MySql>();
    env.db->Connect(env.host, env.port, env.user, env.password, env.database);
    env.db->Query("CREATE TABLE Subjects (SubjectID INT NOT NULL PRIMARY KEY, SubjectKey CHAR(8), FirstName VARCHAR(40),"
                  " LastName VARCHAR(40), Grade VARCHAR(10), Birth DATE, Fee DECIMAL(10,2), Photo VARCHAR(64))"
                  " ENGINE=InnoDB");
    return env;
}

void DropBenchDatabase()
{
    Env& env = TheEnv();
    if (env.db)
        env.db->Query("DROP DATABASE IF EXISTS " + env.db->QuoteIdentifier(env.database));
}

sql::MySql* Db(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.db) {
        state.SkipWithError(env.why.toUtf8().constData());
        return nullptr;
    }
    return env.db.get();
}

using SubjectRow = std::array<sql::Value, kColumns>;

// The rows' values, made before the clock starts as the file of the bulk load is.
const std::vector<SubjectRow>& Subjects(int rows)
{
    static std::map<int, std::vector<SubjectRow>> made;
    std::vector<SubjectRow>& out = made[rows];
    if (!out.empty())
        return out;
    static const char* const first[] = {"Anna", "Bo", "Carla", "Dag", "Eli", "Frode", "Gro", "Hans"};
    for (int i = 0; i < rows; ++i) {
        DECIMAL fee;
        sql::DecimalFromText(QByteArray::number(20 + i % 7) + ".50", &fee);
        out.push_back({sql::Value(std::int32_t(i)), sql::Value(QString::number(0x10000000 + i, 16).toUpper()),
                       sql::Value(QString::fromLatin1(first[i % 8])), sql::Value(QStringLiteral("Nordmann-%1").arg(i % 977)),
                       sql::Value(QStringLiteral("%1%2").arg(1 + i % 10).arg(QChar('a' + i % 4))),
                       sql::Value(QDate(2008 + i % 10, 1 + i % 12, 1 + i % 28)), sql::Value(fee),
                       sql::Value(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')))});
    }
    return out;
}

void BindSubject(sql::PreparedStmt& s, int base, const SubjectRow& row)
{
    for (int c = 0; c < kColumns; ++c)
        s.BindValue(base + c, row[size_t(c)]);
}

void InsertOnePerRoundTrip(sql::MySql& db, int rows)
{
    const std::vector<SubjectRow>& subjects = Subjects(rows);
    sql::Transaction transaction(db);
    auto insert = db.Prepare("INSERT INTO Subjects VALUES (?,?,?,?,?,?,?,?)", kColumns);
    for (int i = 0; i < rows; ++i) {
        BindSubject(*insert, 0, subjects[size_t(i)]);
        insert->Execute();
    }
    transaction.Commit();
}

QByteArray MultiRowInsert(int rowsPerStatement)
{
    QByteArray sql = "INSERT INTO Subjects VALUES ";
    for (int r = 0; r < rowsPerStatement; ++r)
        sql += r ? ",(?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?)";
    return sql;
}

// In one transaction, a statement of perStatement rows prepared once and run for every full
// share, and one of the rows left over (prepared once too) for the rest.
void InsertBatched(sql::MySql& db, int rows, int perStatement = kBatch)
{
    const std::vector<SubjectRow>& subjects = Subjects(rows);
    sql::Transaction transaction(db);
    auto insert = db.Prepare(MultiRowInsert(perStatement), kColumns * perStatement);
    int i = 0;
    for (; i + perStatement <= rows; i += perStatement) {
        for (int r = 0; r < perStatement; ++r)
            BindSubject(*insert, r * kColumns, subjects[size_t(i + r)]);
        insert->Execute();
    }
    if (const int rest = rows - i) {
        auto last = db.Prepare(MultiRowInsert(rest), kColumns * rest);
        for (int r = 0; r < rest; ++r)
            BindSubject(*last, r * kColumns, subjects[size_t(i + r)]);
        last->Execute();
    }
    transaction.Commit();
}

// A session of the raw client library on the test database that may send LOAD DATA LOCAL INFILE;
// null, the benchmark skipped with the library's error, when it cannot connect.
MYSQL* LocalInfileSession(benchmark::State& state, const Env& env)
{
    MYSQL* raw = mysql_init(nullptr);
    unsigned int localInfile = 1;
    mysql_options(raw, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    if (!mysql_real_connect(raw, env.host.toUtf8().constData(), env.user.toUtf8().constData(),
                            env.password.toUtf8().constData(), env.database.toUtf8().constData(), env.port, nullptr, 0)) {
        state.SkipWithError(mysql_error(raw));
        mysql_close(raw);
        return nullptr;
    }
    return raw;
}

// The same rows as tab-separated text, for the server's own bulk path.
QString SubjectsFile(int rows)
{
    const QString path = TheEnv().temp.filePath(QStringLiteral("subjects-%1.tsv").arg(rows));
    if (QFile::exists(path))
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    static const char* const first[] = {"Anna", "Bo", "Carla", "Dag", "Eli", "Frode", "Gro", "Hans"};
    for (int i = 0; i < rows; ++i) {
        out << i << '\t' << QString::number(0x10000000 + i, 16).toUpper() << '\t' << first[i % 8] << '\t'
            << QStringLiteral("Nordmann-%1").arg(i % 977) << '\t' << QStringLiteral("%1%2").arg(1 + i % 10).arg(QChar('a' + i % 4))
            << '\t' << QDate(2008 + i % 10, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate) << '\t' << (20 + i % 7)
            << ".50\t" << QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')) << '\n';
    }
    return path;
}

// Statements per row (1) or batched (that many rows a statement) beside LOAD DATA LOCAL INFILE of
// the same rows on a session of the raw client library, taking turns, each into the emptied table;
// the time is the statements'.
void InsertBesideLoadData(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    const int perStatement = int(state.range(0));
    const bool batched = perStatement > 1;
    const int rows = batched ? kRows : kRoundTripRows;
    Env& env = TheEnv();
    const QString path = SubjectsFile(rows);
    Subjects(rows);
    MYSQL* raw = LocalInfileSession(state, env);
    if (!raw)
        return;
    const QByteArray load = "LOAD DATA LOCAL INFILE '" + path.toUtf8() + "' INTO TABLE Subjects";
    double statementSeconds = 0, loadSeconds = 0;
    std::vector<double> statementTurns, loadTurns;
    bool statementsFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool statements = (side == 0) == statementsFirst;
            db->Query("TRUNCATE TABLE Subjects");
            QElapsedTimer timer;
            timer.start();
            if (statements) {
                if (batched)
                    InsertBatched(*db, rows, perStatement);
                else
                    InsertOnePerRoundTrip(*db, rows);
                seconds = double(timer.nsecsElapsed()) / 1e9;
                statementSeconds += seconds;
                statementTurns.push_back(seconds);
            } else {
                if (mysql_query(raw, load.constData())) {
                    state.SkipWithError(mysql_error(raw));
                    break;
                }
                const double loaded = double(timer.nsecsElapsed()) / 1e9;
                loadSeconds += loaded;
                loadTurns.push_back(loaded);
            }
            if (db->Query("SELECT COUNT(*) FROM Subjects")->GetSingleValue().ToInt() != rows)
                state.SkipWithError("the table does not hold the rows");
        }
        statementsFirst = !statementsFirst;
        state.SetIterationTime(seconds);
    }
    mysql_close(raw);
    if (loadTurns.empty() || statementTurns.empty())
        return;
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
    state.counters["load_data_ms"] = loadSeconds * 1000.0 / double(state.iterations());
    // Each side's fastest and middle turn: the side whose turns spread is the one that wanders.
    state.counters["load_data_min_ms"] = *std::min_element(loadTurns.begin(), loadTurns.end()) * 1000.0;
    state.counters["load_data_median_ms"] = Median(loadTurns) * 1000.0;
    state.counters["statements_min_ms"] = *std::min_element(statementTurns.begin(), statementTurns.end()) * 1000.0;
    state.counters["statements_median_ms"] = Median(statementTurns) * 1000.0;
    // The statements' rate as a share of the bulk load's, over all turns and between the middles.
    state.counters["rate_to_load_data"] = loadSeconds / statementSeconds;
    state.counters["median_rate_to_load_data"] = Median(loadTurns) / Median(statementTurns);
}

// The batched writer (LOAD DATA LOCAL from memory where the server allows it) beside LOAD DATA
// LOCAL INFILE of the same rows' file on a session of the raw client library, taking turns, each
// into the emptied table, one transaction each; the time is the writer's, its rows added to it
// inside the clock.
void BulkRowsBesideLoadData(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    Env& env = TheEnv();
    const QString path = SubjectsFile(kRows);
    const std::vector<SubjectRow>& subjects = Subjects(kRows);
    MYSQL* raw = LocalInfileSession(state, env);
    if (!raw)
        return;
    const QByteArray load = "LOAD DATA LOCAL INFILE '" + path.toUtf8() + "' INTO TABLE Subjects";
    const QStringList columns = {"SubjectID", "SubjectKey", "FirstName", "LastName", "Grade", "Birth", "Fee", "Photo"};
    std::vector<double> writerTurns, loadTurns;
    double writerSeconds = 0, loadSeconds = 0;
    bool writerFirst = true;
    bool loaded = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool writer = (side == 0) == writerFirst;
            db->Query("TRUNCATE TABLE Subjects");
            QElapsedTimer timer;
            timer.start();
            if (writer) {
                sql::Transaction transaction(*db);
                sql::BulkRows rows(*db, QStringLiteral("Subjects"), columns);
                for (const SubjectRow& row : subjects)
                    rows.Add(row.data());
                loaded = rows.Write() == sql::BulkRows::LoadData && loaded;
                transaction.Commit();
                seconds = double(timer.nsecsElapsed()) / 1e9;
                writerSeconds += seconds;
                writerTurns.push_back(seconds);
            } else {
                mysql_query(raw, "BEGIN");
                if (mysql_query(raw, load.constData()) || mysql_query(raw, "COMMIT")) {
                    state.SkipWithError(mysql_error(raw));
                    break;
                }
                const double turn = double(timer.nsecsElapsed()) / 1e9;
                loadSeconds += turn;
                loadTurns.push_back(turn);
            }
            if (db->Query("SELECT COUNT(*) FROM Subjects")->GetSingleValue().ToInt() != kRows)
                state.SkipWithError("the table does not hold the rows");
        }
        writerFirst = !writerFirst;
        state.SetIterationTime(seconds);
    }
    mysql_close(raw);
    if (loadTurns.empty() || writerTurns.empty())
        return;
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["by_load_data"] = loaded ? 1 : 0;
    state.counters["load_data_median_ms"] = Median(loadTurns) * 1000.0;
    state.counters["writer_median_ms"] = Median(writerTurns) * 1000.0;
    state.counters["rate_to_load_data"] = loadSeconds / writerSeconds;
    state.counters["median_rate_to_load_data"] = Median(loadTurns) / Median(writerTurns);
}

// One SELECT by id per row beside one SELECT of the same rows, taking turns; the time is the
// per-row side's.
void ReadOnePerRoundTripBesideBatched(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    db->Query("TRUNCATE TABLE Subjects");
    InsertBatched(*db, kRoundTripRows);
    auto select = db->Prepare("SELECT SubjectKey, FirstName, LastName, Grade, Birth, Fee, Photo FROM Subjects WHERE SubjectID=?", 1);
    std::int32_t id = 0;
    select->Bind(0, sql::ValueRef(&id));
    auto all = db->Prepare("SELECT SubjectKey, FirstName, LastName, Grade, Birth, Fee, Photo FROM Subjects WHERE SubjectID<?", 1);
    all->BindValue(0, sql::Value(std::int32_t(kRoundTripRows)));
    double perRowSeconds = 0, batchedSeconds = 0;
    bool perRowFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool perRow = (side == 0) == perRowFirst;
            qint64 seen = 0;
            sql::Value v;
            QElapsedTimer timer;
            timer.start();
            if (perRow) {
                for (id = 0; id < kRoundTripRows; ++id) {
                    for (auto r = select->Execute(); r->Next(); ++seen)
                        for (int c = 0; c < 7; ++c)
                            r->GetValue(c, &v);
                }
                seconds = double(timer.nsecsElapsed()) / 1e9;
                perRowSeconds += seconds;
            } else {
                for (auto r = all->Execute(); r->Next(); ++seen)
                    for (int c = 0; c < 7; ++c)
                        r->GetValue(c, &v);
                batchedSeconds += double(timer.nsecsElapsed()) / 1e9;
            }
            if (seen != kRoundTripRows)
                state.SkipWithError("the table does not hold the rows");
        }
        perRowFirst = !perRowFirst;
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kRoundTripRows);
    state.counters["batched_ms"] = batchedSeconds * 1000.0 / double(state.iterations());
    state.counters["ratio_to_batched"] = perRowSeconds / batchedSeconds;
}

// 50,000 rows of 30 fields with a header, some fields quoted.
QString CsvFile()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    path = TheEnv().temp.filePath(QStringLiteral("subjects.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    for (int c = 0; c < 30; ++c)
        out << (c ? "," : "") << "Field" << c;
    out << '\n';
    for (int r = 0; r < 50000; ++r) {
        for (int c = 0; c < 30; ++c) {
            if (c)
                out << ',';
            if (c % 7 == 3)
                out << "\"Nordmann, " << r % 313 << '"';
            else if (c % 5 == 0)
                out << r * 31 + c;
            else
                out << "text" << (r + c) % 97;
        }
        out << '\n';
    }
    return path;
}

void CsvSniffAndLoad(benchmark::State& state)
{
    const QString path = CsvFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        CsvSniffer sniffer;
        if (!sniffer.sniff(stream, {}).hasDelimiter())
            state.SkipWithError("no dialect");
        CsvModel model;
        model.setStream(stream);
        if (model.rowCount() != 50000 || model.columnCount() != 30)
            state.SkipWithError("wrong table");
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}

} // namespace

void BatchSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1);
    for (int size : kBatchSizes)
        b->Arg(size);
}

BENCHMARK(InsertBesideLoadData)->ArgName("rows_per_statement")->Apply(BatchSizes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BulkRowsBesideLoadData)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(ReadOnePerRoundTripBesideBatched)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(CsvSniffAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    return DatabaseBenchMain(argc, argv, "sql_bench", [](QString& why) {
        why = TheEnv().why;
        return bool(TheEnv().db);
    }, DropBenchDatabase);
}
