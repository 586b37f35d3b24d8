// Database round trips on the loopback test server beside the server's own bulk load, and
// sniffing plus loading a large subject-data file.
#include "sql/csvmodel.h"
#include "sql/csvsniffer.h"
#include "sql/mysql.h"
#include "sql/oleconvert.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kRows = 10000;
constexpr int kBatch = 100;
constexpr int kColumns = 8;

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

void BindSubject(sql::PreparedStmt& s, int base, int i)
{
    static const char* const first[] = {"Anna", "Bo", "Carla", "Dag", "Eli", "Frode", "Gro", "Hans"};
    DECIMAL fee;
    sql::DecimalFromText(QByteArray::number(20 + i % 7) + ".50", &fee);
    s.BindValue(base + 0, sql::Value(std::int32_t(i)));
    s.BindValue(base + 1, sql::Value(QString::number(0x10000000 + i, 16).toUpper()));
    s.BindValue(base + 2, sql::Value(QString::fromLatin1(first[i % 8])));
    s.BindValue(base + 3, sql::Value(QStringLiteral("Nordmann-%1").arg(i % 977)));
    s.BindValue(base + 4, sql::Value(QStringLiteral("%1%2").arg(1 + i % 10).arg(QChar('a' + i % 4))));
    s.BindValue(base + 5, sql::Value(QDate(2008 + i % 10, 1 + i % 12, 1 + i % 28)));
    s.BindValue(base + 6, sql::Value(fee));
    s.BindValue(base + 7, sql::Value(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'))));
}

void InsertOnePerRoundTrip(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    for (auto _ : state) {
        db->Query("TRUNCATE TABLE Subjects");
        sql::Transaction transaction(*db);
        auto insert = db->Prepare("INSERT INTO Subjects VALUES (?,?,?,?,?,?,?,?)", kColumns);
        for (int i = 0; i < kRows; ++i) {
            BindSubject(*insert, 0, i);
            insert->Execute();
        }
        transaction.Commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void InsertBatched(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    QByteArray sql = "INSERT INTO Subjects VALUES ";
    for (int r = 0; r < kBatch; ++r)
        sql += r ? ",(?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?)";
    for (auto _ : state) {
        db->Query("TRUNCATE TABLE Subjects");
        sql::Transaction transaction(*db);
        auto insert = db->Prepare(sql, kColumns * kBatch);
        for (int i = 0; i < kRows; i += kBatch) {
            for (int r = 0; r < kBatch; ++r)
                BindSubject(*insert, r * kColumns, i + r);
            insert->Execute();
        }
        transaction.Commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The server's own bulk path over the same rows, on a session of the raw client library.
void LoadDataLocalInfile(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    Env& env = TheEnv();
    const QString path = env.temp.filePath(QStringLiteral("subjects.tsv"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        static const char* const first[] = {"Anna", "Bo", "Carla", "Dag", "Eli", "Frode", "Gro", "Hans"};
        for (int i = 0; i < kRows; ++i) {
            out << i << '\t' << QString::number(0x10000000 + i, 16).toUpper() << '\t' << first[i % 8] << '\t'
                << QStringLiteral("Nordmann-%1").arg(i % 977) << '\t' << QStringLiteral("%1%2").arg(1 + i % 10).arg(QChar('a' + i % 4))
                << '\t' << QDate(2008 + i % 10, 1 + i % 12, 1 + i % 28).toString(Qt::ISODate) << '\t' << (20 + i % 7)
                << ".50\t" << QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')) << '\n';
        }
    }
    MYSQL* raw = mysql_init(nullptr);
    unsigned int localInfile = 1;
    mysql_options(raw, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    if (!mysql_real_connect(raw, env.host.toUtf8().constData(), env.user.toUtf8().constData(),
                            env.password.toUtf8().constData(), env.database.toUtf8().constData(), env.port, nullptr, 0)) {
        state.SkipWithError(mysql_error(raw));
        mysql_close(raw);
        return;
    }
    const QByteArray load = "LOAD DATA LOCAL INFILE '" + path.toUtf8() + "' INTO TABLE Subjects";
    for (auto _ : state) {
        mysql_query(raw, "TRUNCATE TABLE Subjects");
        if (mysql_query(raw, load.constData())) {
            state.SkipWithError(mysql_error(raw));
            break;
        }
    }
    mysql_close(raw);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadOnePerRoundTrip(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    auto select = db->Prepare("SELECT SubjectKey, FirstName, LastName, Grade, Birth, Fee, Photo FROM Subjects WHERE SubjectID=?", 1);
    std::int32_t id = 0;
    select->Bind(0, sql::ValueRef(&id));
    for (auto _ : state) {
        qint64 seen = 0;
        for (id = 0; id < kRows; ++id) {
            auto r = select->Execute();
            while (r->Next()) {
                sql::Value v;
                for (int c = 0; c < 7; ++c)
                    r->GetValue(c, &v);
                ++seen;
            }
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void ReadBatched(benchmark::State& state)
{
    sql::MySql* db = Db(state);
    if (!db)
        return;
    auto select = db->Prepare("SELECT SubjectKey, FirstName, LastName, Grade, Birth, Fee, Photo FROM Subjects");
    for (auto _ : state) {
        auto r = select->Execute();
        qint64 seen = 0;
        sql::Value v;
        while (r->Next()) {
            for (int c = 0; c < 7; ++c)
                r->GetValue(c, &v);
            ++seen;
        }
        if (seen != kRows)
            state.SkipWithError("the table does not hold the rows");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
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

BENCHMARK(InsertOnePerRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(InsertBatched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(LoadDataLocalInfile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReadOnePerRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ReadBatched)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(CsvSniffAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TheEnv().db)
        std::fprintf(stderr, "sql_bench: the database benchmarks are skipped: %s\n", qPrintable(TheEnv().why));
    benchmark::RunSpecifiedBenchmarks();
    DropBenchDatabase();
    return 0;
}
