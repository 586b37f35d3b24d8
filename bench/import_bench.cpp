// Subject import of 50,000 rows of 30 columns into a job file, beside reading the same file with
// the CSV reader alone: rows per second of each, in the same run; and a million rows into a job
// file and into a database job beside plain reading of the same bytes, with the memory each took,
// and the database job's beside the same rows loaded by the client library alone; and the rows
// imported with the Poses mode's items view open over the job, as through the program's menus.
#include "bench/benchdatabase.h"
#include "document/sql/documentsql.h"
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "document/createdocument.h"
#include "sql/connection.h"
#include "core/qx/lazysettings.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "entities/entity.h"
#include "exchange/importfile.h"
#include "exchange/importfilemodel.h"
#include "sql/csvmodel.h"
#include "views/poses/posesitemsview.h"
#include "views/queues/queueviewfiltered.h"
#include "views/poses/posesowners.h"
#include "app/individualimagesframe.h"
#include "app/mainframe.h"
#include "app/programwindows.h"
#include "app/matchframe.h"
#include "app/ordersframe.h"
#include "app/posesframe.h"
#include "app/queueframe.h"
#include "app/sheetformframe.h"
#include "exchange/reports/reportsheetdlg.h"
#include "output/sheets/sheetpageitems.h"
#include "views/controls/buttonlistctl.h"
#include "views/controls/menulist.h"
#include "views/controls/ownercellctl.h"
#include "views/controls/ownerctl.h"
#include "views/controls/picklist.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <cstring>
#include <ctime>
#include <thread>
#include <unistd.h>
#include <vector>
#include <sys/resource.h>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 30;
QTemporaryDir* g_dir = nullptr;
// The test server's private schema for the database job's case; its why says why it is skipped.
BenchDatabase g_database;
bool g_databaseReady = false;
int g_databaseJobs = 0;

const QString& FilePath()
{
    static QString path;
    if (path.isEmpty()) {
        path = g_dir->path() + QStringLiteral("/pupils.csv");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray header = "ID,First,Last,Class,Family";
        for (int c = 5; c < kColumns; ++c)
            header += ",Extra" + QByteArray::number(c);
        file.write(header + "\n");
        for (int r = 0; r < kRows; ++r) {
            QByteArray line = QByteArray::number(r) + ",F" + QByteArray::number(r) + ",L" + QByteArray::number(r % 977)
                + ",C" + QByteArray::number(r % 40) + ",Fam" + QByteArray::number(r / 2);
            for (int c = 5; c < kColumns; ++c)
                line += ",v" + QByteArray::number(r % 13 + c);
            file.write(line + "\n");
        }
    }
    return path;
}

CsvModel* ReadFile()
{
    QFile file(FilePath());
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    auto* csv = new CsvModel;
    csv->setStream(stream);
    return csv;
}

void BM_CsvReaderAlone(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<CsvModel> csv(ReadFile());
        benchmark::DoNotOptimize(csv->rowCount());
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

using Clock = std::chrono::steady_clock;

qint64 PlainRead(const QString& path);

// Rows of very long records (a 65,536-character field, then 500,000 empty fields, the shape of a
// file that took minutes to reach the memory bound) read through the file's table, in turns with
// the plain libraries' reading of the same file (`ratio_to_plain`).
void BM_CsvReaderLongRecords(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString path = g_dir->path() + QStringLiteral("/longrecords.csv");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray line = QByteArray(65536, 'x') + QByteArray(500000, ',') + "\n";
        file.write("A,B\n");
        for (int r = 0; r < rows; ++r)
            file.write(line);
    }
    const auto ours = [&] {
        const auto start = Clock::now();
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream stream(&file);
        CsvModel csv;
        csv.setStream(stream);
        // The header may be read as a row (its two titles tell no header from the rows).
        if (csv.rowCount() < rows || csv.rowCount() > rows + 1 || csv.record(rows - 1).size() != 500001)
            state.SkipWithError("rows missing");
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto plain = [&] {
        const auto start = Clock::now();
        if (PlainRead(path) != 2 + qint64(rows) * 500001)
            state.SkipWithError("the plain reading's fields missing");
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> reader, plainReading, ratios;
    for (auto _ : state) {
        double r = 0;
        double p = 0;
        if (ratios.size() % 2 == 0) {
            r = ours();
            p = plain();
        } else {
            p = plain();
            r = ours();
        }
        reader.push_back(r);
        plainReading.push_back(p);
        ratios.push_back(r / p);
    }
    QFile::remove(path);
    state.counters["reader_s"] = Median(reader);
    state.counters["plain_s"] = Median(plainReading);
    state.counters["ratio_to_plain"] = Median(ratios);
}

// The bench files' columns mapped: the fourth names the folder, the fifth the family, every other
// one a subject field of its header's name; the first is the subject's key.
void MapColumns(ImportFileModel& model, int columns)
{
    for (int c = 0; c < columns; ++c) {
        ImportFileModel::Process p{QString()};
        if (c == 3) {
            p.setAs(ImportFileModel::AsFolderData);
            p.setMapName();
        } else if (c == 4) {
            p.setAs(ImportFileModel::AsFamilyData);
            p.setMapName();
        } else {
            p.setAs(ImportFileModel::AsSubjectData);
            p.setAddField(model.headerData(c, Qt::Horizontal).toString(), DFT_TEXT);
        }
        model.setProcess(c, p);
    }
    model.setUniqueColumn(EntitySubject, 0);
}

// A new job file with the First and Last subject fields, into which feed imports its rows through
// import; done is called when the import is complete, before the job is checked and closed.
// False when feed fails or the job has other than rows subjects.
// Called with each new job before its import, where set (the views' case opens its view there).
std::function<void(const DocumentPtr&)> g_jobOpened;

// ORVANTA_BENCH_SAVE_AFTER=1: a job file is saved once its import is done, before it is closed,
// so that the import's peak covers the save too; each save's seconds (the file removed after).
bool SaveAfter() { return qEnvironmentVariableIntValue("ORVANTA_BENCH_SAVE_AFTER") != 0; }
std::vector<double> g_saveSeconds;
int g_savedJobs = 0;

bool ImportIntoNewJob(int rows, const std::function<bool(ImportFile& import)>& feed, const std::function<void()>& done,
                      BackEndType backEnd = BackEndJobFile)
{
    // ORVANTA_BENCH_SAVE_AFTER=1: a job file is made with a path and saved after the import (after
    // done, so the import's own time is as before), so that the peak includes a save's.
    CTheDocument doc(backEnd);
    const QString savedPath = backEnd == BackEndJobFile && SaveAfter()
        ? g_dir->path() + QStringLiteral("/saved%1.qwf").arg(++g_savedJobs)
        : QString();
    doc.NewDocument(backEnd == BackEndDatabase ? QStringLiteral("SQL:Import %1").arg(++g_databaseJobs) : savedPath, 0,
                    JobAttributes(), false);
    if (g_jobOpened)
        g_jobOpened(DocumentPtr(&doc));
    // ORVANTA_BENCH_ONE_BY_ONE=1: a database job takes the new subjects one by one, as before the
    // rounds, so that the two ways run in one build.
    if (auto* database = dynamic_cast<CTheDocumentSQL*>(doc.Impl()))
        database->SetMergeInRounds(qEnvironmentVariableIntValue("ORVANTA_BENCH_ONE_BY_ONE") == 0);
    {
        DatabaseManager manager{DocumentPtr(&doc)};
        manager.subjectFields()->addField(QStringLiteral("First"), DFT_TEXT, DSR_FIRST_NAME);
        manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        if (!feed(import))
            return false;
    }
    if (done)
        done();
    bool complete = doc.GetSubjects().size() == rows;
    if (!savedPath.isEmpty()) {
        const auto start = Clock::now();
        complete = doc.SaveDocument() && complete;
        g_saveSeconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    doc.CloseDocument();
    if (!savedPath.isEmpty())
        QFile::remove(savedPath);
    return complete;
}

// Imports the file into a new job; done is called when the import is complete, before the job
// is checked and closed. False when subjects are missing.
bool ImportOnce(const std::function<void()>& done)
{
    return ImportIntoNewJob(
        kRows,
        [](ImportFile& import) {
            QSharedPointer<ImportFileModel> model(new ImportFileModel);
            model->adoptSourceModel(ReadFile());
            MapColumns(*model, kColumns);
            import.import(QString(), model, 1);
            return true;
        },
        done);
}

void BM_ImportIntoJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        const bool complete = ImportOnce([&state] { state.PauseTiming(); });
        if (!complete)
            state.SkipWithError("subjects missing");
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The reader alone and the import in turns, the first of each round alternating, so that neither
// the order nor a change of the machine's load between the two decides the ratio: the median of
// the rounds' ratios, and the median rate of each.
void BM_ImportBesideReader(benchmark::State& state)
{
    std::vector<double> reader, importing, ratios;
    for (auto _ : state) {
        auto read = [] {
            const auto start = Clock::now();
            std::unique_ptr<CsvModel> csv(ReadFile());
            benchmark::DoNotOptimize(csv->rowCount());
            csv.reset();
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        auto import = [&state] {
            const auto start = Clock::now();
            auto end = start;
            if (!ImportOnce([&end] { end = Clock::now(); }))
                state.SkipWithError("subjects missing");
            return std::chrono::duration<double>(end - start).count();
        };
        double r = 0;
        double i = 0;
        if (ratios.size() % 2 == 0) {
            r = read();
            i = import();
        } else {
            i = import();
            r = read();
        }
        reader.push_back(r);
        importing.push_back(i);
        ratios.push_back(r / i);
    }
    state.counters["reader_rows_per_s"] = kRows / Median(reader);
    state.counters["import_rows_per_s"] = kRows / Median(importing);
    state.counters["ratio"] = Median(ratios);
}

// A million rows: the file read plainly (the baseline: decoded and split into fields by Qt) and
// the import as the command runs it (the file scanned and decoded as a stream into the file's
// table, then the phases into a job file or a database job), in turns, each with the most memory
// the process held over its start while it ran.
int MillionRows()
{
    const QByteArray rows = qgetenv("ORVANTA_BENCH_ROWS");
    return rows.isEmpty() ? 1000000 : rows.toInt();
}
constexpr int kMillionColumns = 8;

const QString& MillionFilePath()
{
    static QString path;
    if (path.isEmpty()) {
        path = g_dir->path() + QStringLiteral("/million.csv");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("ID,First,Last,Class,Family,Phone,Teacher,Extra\n");
        QByteArray block;
        for (int r = 0; r < MillionRows(); ++r) {
            block += QByteArray::number(r) + ",First" + QByteArray::number(r) + ",Last" + QByteArray::number(r % 977)
                + ",C" + QByteArray::number(r % 400) + ",Fam" + QByteArray::number(r / 2) + ",555-" + QByteArray::number(r % 10000)
                + ",T" + QByteArray::number(r % 60) + ",x" + QByteArray::number(r % 13) + "\n";
            if (block.size() > (1 << 20)) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
    }
    return path;
}

// Runs work while a thread samples the resident size every 2 ms: seconds and the peak over the
// resident size at the start.
struct Measured {
    double seconds = 0;
    qint64 peakOver = 0;
};
Measured Measure(const std::function<void()>& work)
{
    const auto over = PeakResidentOver(work);
    Measured m;
    m.seconds = over.second;
    m.peakOver = std::max<qint64>(0, over.first);
    return m;
}

// The plain libraries' reading of the same file: its text decoded by Qt a line at a time and each
// line split at its commas (the bench files have no quotes); the count of fields.
qint64 PlainRead(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    qint64 fields = 0;
    QString line;
    while (stream.readLineInto(&line))
        fields += line.splitRef(QLatin1Char(',')).size();
    return fields;
}

// False when subjects are missing; done is called when the import has returned, before the job
// is checked and closed.
bool ImportMillion(BackEndType backEnd, const std::function<void()>& done)
{
    const QString path = MillionFilePath();
    return ImportIntoNewJob(
        MillionRows(),
        [&path](ImportFile& import) {
            ImportTextScan scan;
            QString error;
            if (!ScanImportText(path, scan, error))
                return false;
            ImportTextDevice text(path, scan);
            text.open(QIODevice::ReadOnly);
            QTextStream stream(&text);
            stream.setCodec(ImportTextDevice::Codec());
            stream.setAutoDetectUnicode(false);
            auto* csv = new CsvModel;
            QSharedPointer<ImportFileModel> model(new ImportFileModel);
            model->adoptSourceModel(csv);
            if (!csv->setStream(stream))
                return false;
            MapColumns(*model, kMillionColumns);
            import.import(QString(), model, 1);
            return true;
        },
        done, backEnd);
}

// The floor of the database job's case: the rows the import wrote, dumped once from the database
// it filled, loaded again into the same tables by the client library alone, with LOAD DATA LOCAL
// INFILE from memory in one transaction: what writing those rows costs this server.
class PlainRows {
public:
    ~PlainRows()
    {
        if (m_mysql)
            mysql_close(m_mysql);
    }

    // The session of the client library alone, local files allowed; false with why set.
    bool Connect(QByteArray& why)
    {
        m_mysql = mysql_init(nullptr);
        unsigned int local = 1;
        mysql_options(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        mysql_options(m_mysql, MYSQL_OPT_LOCAL_INFILE, &local);
        if (!mysql_real_connect(m_mysql, qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST").toUtf8().constData(),
                                qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER").toUtf8().constData(),
                                qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD").toUtf8().constData(),
                                g_database.database.toUtf8().constData(),
                                qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt(), nullptr, 0)) {
            why = mysql_error(m_mysql);
            return false;
        }
        return true;
    }

    // Every base table's rows now (the state each side starts from), and its row count.
    bool TakeBefore(QByteArray& why)
    {
        m_tables.clear();
        for (const QString& database : {g_database.database, g_database.database + QStringLiteral("_aux")}) {
            std::vector<QByteArray> names;
            if (!Column("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_TYPE='BASE TABLE' AND TABLE_SCHEMA='"
                            + database.toUtf8() + "'",
                        names, why))
                return false;
            for (const QByteArray& name : names) {
                Table table;
                table.name = "`" + database.toUtf8() + "`.`" + name + "`";
                const QByteArray where = " WHERE TABLE_SCHEMA='" + database.toUtf8() + "' AND TABLE_NAME='" + name + "'";
                std::vector<QByteArray> columns, keys;
                if (!Column("SELECT COLUMN_NAME FROM information_schema.COLUMNS" + where
                                + " AND IS_GENERATED<>'ALWAYS' ORDER BY ORDINAL_POSITION",
                            columns, why)
                    || !Column("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE" + where
                                   + " AND CONSTRAINT_NAME='PRIMARY' ORDER BY ORDINAL_POSITION",
                               keys, why))
                    return false;
                for (const QByteArray& c : columns)
                    table.columns += (table.columns.isEmpty() ? "`" : ",`") + c + "`";
                for (const QByteArray& k : keys)
                    table.order += (table.order.isEmpty() ? " ORDER BY `" : ",`") + k + "`";
                if (!Lines(table, [&table](const QByteArray& line) { table.before.insert(line); }, why))
                    return false;
                m_tables.push_back(std::move(table));
            }
        }
        return true;
    }

    // The rows the database holds beyond the state taken before, kept as each table's load text,
    // parents before children.
    bool DumpWritten(QByteArray& why)
    {
        m_rows = 0;
        for (Table& table : m_tables) {
            table.load.clear();
            table.loaded = 0;
            if (!Lines(table,
                       [&table](const QByteArray& line) {
                           if (!table.before.count(line)) {
                               table.load += line;
                               ++table.loaded;
                           }
                       },
                       why))
                return false;
            m_rows += table.loaded;
        }
        return OrderByParents(why);
    }

    // The dumped rows loaded in one transaction; the seconds it took, or -1 with why set.
    double Load(QByteArray& why)
    {
        const auto start = Clock::now();
        // ORVANTA_BENCH_FLOOR_CHECKS_OFF=1: the server's foreign-key and unique checks off for the
        // floor's session (a restore's way), to see what the checks cost.
        bool ok = !qEnvironmentVariableIntValue("ORVANTA_BENCH_FLOOR_CHECKS_OFF")
                  || Run("SET SESSION foreign_key_checks=0, unique_checks=0", why);
        ok = ok && Run("BEGIN", why);
        for (const Table& table : m_tables) {
            if (!ok || table.loaded == 0)
                continue;
            const auto tableStart = Clock::now();
            ok = LoadText(table, table.load, why);
            if (ok && qint64(mysql_affected_rows(m_mysql)) != table.loaded) {
                why = FirstWarning() + "; the load of " + table.name + " wrote " + QByteArray::number(qint64(mysql_affected_rows(m_mysql)))
                      + " rows of " + QByteArray::number(table.loaded);
                ok = false;
            }
            // ORVANTA_BENCH_FLOOR_TABLES=1: each table's load told on standard error.
            if (qEnvironmentVariableIntValue("ORVANTA_BENCH_FLOOR_TABLES"))
                std::fprintf(stderr, "floor: %s %lld rows %.3f s\n", table.name.constData(), table.loaded,
                             std::chrono::duration<double>(Clock::now() - tableStart).count());
        }
        ok = ok && Run("COMMIT", why);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        QByteArray ignored;
        if (!ok)
            Run("ROLLBACK", ignored);
        Run("SET SESSION foreign_key_checks=1, unique_checks=1", ignored);
        return ok ? seconds : -1;
    }

    // The database as it was before: each table that differs emptied and given its rows of before
    // again (no removed rows for the server to purge, the numbering where it was), then checked;
    // false with why naming what differs.
    bool Restore(QByteArray& why)
    {
        bool ok = Run("SET SESSION foreign_key_checks=0", why);
        for (const Table& table : m_tables) {
            if (!ok || Holds(table, table.before, ok, why))
                continue;
            QByteArray lines;
            for (const QByteArray& line : table.before)
                lines += line;
            ok = Run("TRUNCATE TABLE " + table.name, why) && (lines.isEmpty() || LoadText(table, lines, why));
        }
        QByteArray ignored;
        Run("SET SESSION foreign_key_checks=1", ignored);
        for (const Table& table : m_tables)
            if (ok && !Holds(table, table.before, ok, why)) {
                why = table.name + " does not hold its rows of before again";
                return false;
            }
        WaitForQuietServer();
        return ok;
    }

    // The rows the floor wrote are the rows the import wrote: every table's new rows as dumped.
    bool SameAsDumped(QByteArray& why)
    {
        for (Table& table : m_tables) {
            QByteArray now;
            if (!Lines(table,
                       [&](const QByteArray& line) {
                           if (!table.before.count(line))
                               now += line;
                       },
                       why))
                return false;
            if (now != table.load) {
                why = "the floor's rows of " + table.name + " differ from the import's";
                return false;
            }
        }
        return true;
    }

    qint64 Rows() const { return m_rows; }

private:
    struct Table {
        QByteArray name;    // `database`.`table`
        QByteArray columns; // the columns written, in order
        QByteArray order;   // " ORDER BY" the primary key, or empty
        std::set<QByteArray> before; // the lines the table held before
        QByteArray load;    // the lines written since, as LOAD DATA reads them
        qint64 loaded = 0;
    };
    struct Source {
        const QByteArray* bytes;
        qint64 at;
        static int Init(void** ptr, const char*, void* userdata)
        {
            *ptr = userdata;
            static_cast<Source*>(userdata)->at = 0;
            return 0;
        }
        static int Read(void* ptr, char* buffer, unsigned int length)
        {
            auto* s = static_cast<Source*>(ptr);
            const qint64 n = std::min<qint64>(length, s->bytes->size() - s->at);
            std::memcpy(buffer, s->bytes->constData() + s->at, size_t(n));
            s->at += n;
            return int(n);
        }
        static void End(void*) {}
        static int Error(void*, char* message, unsigned int length)
        {
            if (length)
                message[0] = 0;
            return 0;
        }
    };

    bool Run(const QByteArray& statement, QByteArray& why)
    {
        if (mysql_real_query(m_mysql, statement.constData(), static_cast<unsigned long>(statement.size()))) {
            why = QByteArray(mysql_error(m_mysql)) + " (" + statement.left(120) + ")";
            return false;
        }
        if (MYSQL_RES* result = mysql_store_result(m_mysql))
            mysql_free_result(result);
        return true;
    }

    // Whether the table holds exactly these lines now; ok false with why when it cannot be read.
    bool Holds(const Table& table, const std::set<QByteArray>& lines, bool& ok, QByteArray& why)
    {
        qint64 seen = 0;
        bool same = true;
        ok = Lines(table,
                   [&](const QByteArray& line) {
                       ++seen;
                       same = same && lines.count(line);
                   },
                   why);
        return ok && same && seen == qint64(lines.size());
    }

    // The lines loaded into the table from memory.
    bool LoadText(const Table& table, const QByteArray& lines, QByteArray& why)
    {
        Source source{&lines, 0};
        mysql_set_local_infile_handler(m_mysql, &Source::Init, &Source::Read, &Source::End, &Source::Error, &source);
        const bool ok =
            Run("LOAD DATA LOCAL INFILE 'rows' INTO TABLE " + table.name + " CHARACTER SET utf8mb4 (" + table.columns + ")", why);
        mysql_set_local_infile_default(m_mysql);
        return ok;
    }

    // The removed rows are purged by the server's own threads afterwards: the next side starts when
    // the server's process has used under 2 % of a core for two seconds (up to five minutes).
    static void WaitForQuietServer()
    {
        if (qEnvironmentVariableIsEmpty("ORVANTA_BENCH_SERVER_PID"))
            return;
        const auto start = Clock::now();
        const auto until = start + std::chrono::seconds(300);
        double last = ServerSeconds();
        int quiet = 0;
        while (quiet < 4 && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const double now = ServerSeconds();
            quiet = now - last < 0.01 ? quiet + 1 : 0;
            last = now;
        }
        if (qEnvironmentVariableIntValue("ORVANTA_BENCH_FLOOR_TABLES"))
            std::fprintf(stderr, "quiet after %.1f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    }

    // The first warning of the last statement (a local load's refused rows are warnings).
    QByteArray FirstWarning()
    {
        QByteArray text;
        if (mysql_query(m_mysql, "SHOW WARNINGS LIMIT 1") == 0) {
            MYSQL_RES* result = mysql_store_result(m_mysql);
            if (MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr)
                text = row[2] ? row[2] : "";
            if (result)
                mysql_free_result(result);
        }
        return text;
    }

    bool Column(const QByteArray& query, std::vector<QByteArray>& out, QByteArray& why)
    {
        if (mysql_real_query(m_mysql, query.constData(), static_cast<unsigned long>(query.size()))) {
            why = mysql_error(m_mysql);
            return false;
        }
        MYSQL_RES* result = mysql_store_result(m_mysql);
        while (MYSQL_ROW row = mysql_fetch_row(result))
            out.emplace_back(row[0]);
        mysql_free_result(result);
        return true;
    }

    // Each row of the table as a line of LOAD DATA's default form (fields apart by tabs, \N for
    // NULL, tab, newline, backslash and NUL escaped), in primary-key order.
    bool Lines(const Table& table, const std::function<void(const QByteArray&)>& take, QByteArray& why)
    {
        const QByteArray query = "SELECT " + table.columns + " FROM " + table.name + table.order;
        if (mysql_real_query(m_mysql, query.constData(), static_cast<unsigned long>(query.size()))) {
            why = mysql_error(m_mysql);
            return false;
        }
        MYSQL_RES* result = mysql_use_result(m_mysql);
        const unsigned fields = mysql_num_fields(result);
        QByteArray line;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            const unsigned long* lengths = mysql_fetch_lengths(result);
            line.clear();
            for (unsigned f = 0; f < fields; ++f) {
                if (f)
                    line += '\t';
                if (!row[f]) {
                    line += "\\N";
                    continue;
                }
                for (unsigned long i = 0; i < lengths[f]; ++i) {
                    const char c = row[f][i];
                    switch (c) {
                    case '\t': line += "\\t"; break;
                    case '\n': line += "\\n"; break;
                    case '\\': line += "\\\\"; break;
                    case '\0': line += "\\0"; break;
                    default: line += c; break;
                    }
                }
            }
            line += '\n';
            take(line);
        }
        const bool ok = mysql_errno(m_mysql) == 0;
        if (!ok)
            why = mysql_error(m_mysql);
        mysql_free_result(result);
        return ok;
    }

    // Parents before children by the databases' foreign keys, so that every load finds its parents.
    bool OrderByParents(QByteArray& why)
    {
        std::vector<QByteArray> pairs;
        if (!Column("SELECT CONCAT('`',CONSTRAINT_SCHEMA,'`.`',TABLE_NAME,'`\\t`',UNIQUE_CONSTRAINT_SCHEMA,'`.`',"
                    "REFERENCED_TABLE_NAME,'`') FROM information_schema.REFERENTIAL_CONSTRAINTS",
                    pairs, why))
            return false;
        std::map<QByteArray, std::set<QByteArray>> parents;
        for (const QByteArray& pair : pairs) {
            const int tab = pair.indexOf('\t');
            if (pair.left(tab) != pair.mid(tab + 1))
                parents[pair.left(tab)].insert(pair.mid(tab + 1));
        }
        std::vector<Table> ordered;
        std::set<QByteArray> placed;
        while (!m_tables.empty()) {
            auto ready = std::find_if(m_tables.begin(), m_tables.end(), [&](const Table& t) {
                for (const QByteArray& parent : parents[t.name])
                    if (!placed.count(parent) && std::any_of(m_tables.begin(), m_tables.end(), [&](const Table& o) {
                            return o.name == parent && o.loaded > 0;
                        }))
                        return false;
                return true;
            });
            if (ready == m_tables.end())
                ready = m_tables.begin(); // a cycle: taken as it comes
            placed.insert(ready->name);
            ordered.push_back(std::move(*ready));
            m_tables.erase(ready);
        }
        m_tables = std::move(ordered);
        return true;
    }

    MYSQL* m_mysql = nullptr;
    std::vector<Table> m_tables;
    qint64 m_rows = 0;
};

// The import into a job file (0) or a database job (1) beside the plain reading; a database job's
// import beside the floor too (the rows it wrote loaded by the client library alone), each side
// starting from the same database: the tables each wrote are given their rows of before again
// after it, untimed.
void BM_MillionRowsBesidePlainReading(benchmark::State& state)
{
    const BackEndType backEnd = state.range(0) ? BackEndDatabase : BackEndJobFile;
    if (backEnd == BackEndDatabase && !g_databaseReady) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    std::vector<double> plain, importing, closing, importCpu, importServer, floor, floorCpu, floorServer;
    std::vector<qint64> plainPeak, importPeak;
    const qint64 commandsBefore = backEnd == BackEndDatabase ? ServerCommands(*g_database.db) : 0;
    PlainRows rows;
    QByteArray failure; // outlives the loop: the library keeps the text it is given
    bool dumped = false;
    auto fail = [&](const QByteArray& why) {
        failure = why;
        state.SkipWithError(failure.constData());
    };
    // ORVANTA_BENCH_IMPORT_ONLY=1: the import alone, without the plain reading and the floor, so
    // that a heap profiler's peak is the import's (the floor holds the dumped rows).
    const bool importOnly = qEnvironmentVariableIntValue("ORVANTA_BENCH_IMPORT_ONLY") != 0;
    if (backEnd == BackEndDatabase && !importOnly && (!rows.Connect(failure) || !rows.TakeBefore(failure))) {
        fail("the floor's session: " + failure);
        return;
    }
    for (auto _ : state) {
        auto read = [&] {
            if (importOnly) {
                plain.push_back(0);
                plainPeak.push_back(0);
                return;
            }
            const Measured m = Measure([] { benchmark::DoNotOptimize(PlainRead(MillionFilePath())); });
            plain.push_back(m.seconds);
            plainPeak.push_back(m.peakOver);
        };
        auto import = [&] {
            bool complete = false;
            const auto start = Clock::now();
            auto end = start;
            const double cpu = ProcessSeconds(), server = ServerSeconds();
            double cpuEnd = cpu, serverEnd = server;
            const Measured m = Measure([&] {
                complete = ImportMillion(backEnd, [&] {
                    end = Clock::now();
                    cpuEnd = ProcessSeconds();
                    serverEnd = ServerSeconds();
                });
            });
            if (!complete)
                state.SkipWithError("subjects missing");
            // The import's own time; closing the job (freeing it) is given apart.
            importing.push_back(std::chrono::duration<double>(end - start).count());
            importCpu.push_back(cpuEnd - cpu);
            importServer.push_back(serverEnd - server);
            closing.push_back(m.seconds - importing.back());
            importPeak.push_back(m.peakOver);
            if (backEnd == BackEndJobFile && SaveAfter() && !g_saveSeconds.empty())
                closing.back() -= g_saveSeconds.back();
            if (qEnvironmentVariableIntValue("ORVANTA_BENCH_FLOOR_TABLES"))
                std::fprintf(stderr, "import: %.3f s, client %.2f s, server %.2f s of CPU\n", importing.back(), importCpu.back(),
                             importServer.back());
            if (backEnd != BackEndDatabase || importOnly)
                return;
            QByteArray why;
            if (!dumped && !rows.DumpWritten(why))
                fail("dumping the import's rows: " + why);
            dumped = true;
            if (!rows.Restore(why))
                fail("after the import: " + why);
        };
        auto load = [&] {
            if (backEnd != BackEndDatabase || importOnly)
                return;
            QByteArray why;
            const double cpu = ProcessSeconds(), server = ServerSeconds();
            const double seconds = rows.Load(why);
            floorCpu.push_back(ProcessSeconds() - cpu);
            floorServer.push_back(ServerSeconds() - server);
            if (seconds < 0) {
                fail("the floor: " + why);
                return;
            }
            floor.push_back(seconds);
            if (qEnvironmentVariableIntValue("ORVANTA_BENCH_FLOOR_TABLES"))
                std::fprintf(stderr, "floor: %.3f s, client %.2f s, server %.2f s of CPU\n", seconds, floorCpu.back(),
                             floorServer.back());
            if (floor.size() == 1 && !rows.SameAsDumped(why))
                fail(why);
            if (!rows.Restore(why))
                fail("after the floor: " + why);
        };
        if (plain.size() % 2 == 0) {
            read();
            import();
            load();
        } else {
            load();
            import();
            read();
        }
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["rows"] = MillionRows();
    state.counters["file_MB"] = double(QFileInfo(MillionFilePath()).size()) / mb;
    state.counters["plain_s"] = Median(plain);
    state.counters["import_s"] = Median(importing);
    state.counters["close_s"] = Median(closing);
    if (backEnd == BackEndJobFile && SaveAfter())
        state.counters["save_s"] = Median(g_saveSeconds);
    state.counters["import_cpu_s"] = Median(importCpu);
    if (backEnd == BackEndDatabase && !importOnly) {
        state.counters["floor_s"] = Median(floor);
        state.counters["floor_cpu_s"] = Median(floorCpu);
        state.counters["floor_rows"] = double(rows.Rows());
        state.counters["import_to_floor"] = Median(importing) / Median(floor);
        if (!qEnvironmentVariableIsEmpty("ORVANTA_BENCH_SERVER_PID")) {
            state.counters["import_server_cpu_s"] = Median(importServer);
            state.counters["floor_server_cpu_s"] = Median(floorServer);
        }
        // The floor's session is another one: the back end's commands are the import's alone.
        state.counters["server_commands_per_row"] =
            double(ServerCommands(*g_database.db) - commandsBefore) / (double(MillionRows()) * double(importing.size()));
    }
    state.counters["ratio"] = Median(importing) / Median(plain);
    state.counters["plain_peak_MB"] = double(*std::max_element(plainPeak.begin(), plainPeak.end())) / mb;
    state.counters["import_peak_MB"] = double(*std::max_element(importPeak.begin(), importPeak.end())) / mb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_maxrss_MB"] = double(usage.ru_maxrss) * 1024 / mb;
}

BENCHMARK(BM_CsvReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvReaderLongRecords)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(4);
// As many runs as the reader alone, so that neither is measured on a cold heap only.
BENCHMARK(BM_ImportIntoJobFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBesideReader)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_MillionRowsBesidePlainReading)->ArgName("database")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

// The rows of the million-row file (ORVANTA_BENCH_ROWS of them) imported into a new job while the
// Poses mode's items view is open over it, showing all subjects but not the current mode (as when
// the Details mode imports), and with ORVANTA_BENCH_QUEUE_VIEW=1 the Queue mode's view open and
// active beside it: the import's seconds beside the plain libraries' reading of the same file
// after it, and the rows the items view then holds.
void BM_ImportWithPosesItemsViewOpen(benchmark::State& state)
{
    const BackEndType backEnd = state.range(0) ? BackEndDatabase : BackEndJobFile;
    if (backEnd == BackEndDatabase && !g_databaseReady) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    struct NoOwner : CPosesItemsViewOwner {
        void OnNoObject() override {}
        void OnObject(const CTypedObjectID&) override {}
    } owner;
    std::unique_ptr<CPosesItemsView> view;
    std::unique_ptr<CQueueViewFiltered> queue;
    const bool withQueue = qEnvironmentVariableIntValue("ORVANTA_BENCH_QUEUE_VIEW") != 0;
    std::vector<double> importing, plain;
    int shown = 0;
    g_jobOpened = [&](const DocumentPtr& doc) {
        view = std::make_unique<CPosesItemsView>(doc);
        view->Create(&owner);
        view->resize(300, 600);
        view->show();
        view->ShowAll();
        view->SetActive(false);
        if (withQueue) {
            queue = std::make_unique<CQueueViewFiltered>(doc);
            queue->Create();
            queue->resize(900, 700);
            queue->show();
            queue->OnDocumentOpened();
            queue->SetModeActive(true);
        }
    };
    qint64 peak = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto end = start;
        bool complete = false;
        // The peak includes the views' own rows while they show the job.
        const Measured m = Measure([&] {
            complete = ImportMillion(backEnd, [&] {
                end = Clock::now();
                shown = view->Table(OT_SUBJECT)->GetRowCount();
                view.reset();
                queue.reset();
            });
        });
        peak = std::max(peak, m.peakOver);
        if (!complete)
            state.SkipWithError("subjects missing");
        importing.push_back(std::chrono::duration<double>(end - start).count());
        const auto plainStart = Clock::now();
        benchmark::DoNotOptimize(PlainRead(MillionFilePath()));
        plain.push_back(std::chrono::duration<double>(Clock::now() - plainStart).count());
    }
    g_jobOpened = nullptr;
    state.counters["import_s"] = Median(importing);
    state.counters["plain_s"] = Median(plain);
    state.counters["ratio_to_plain"] = Median(importing) / Median(plain);
    state.counters["rows_shown"] = shown;
    state.counters["import_peak_MB"] = double(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ImportWithPosesItemsViewOpen)->ArgName("database")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);


// The rows of the million-row file (ORVANTA_BENCH_ROWS of them) imported into a new job with the
// program's whole main frame up over it (offscreen), the mode given current (4 Poses, 9 Queue, 1
// Details), in turns with the same import with no window, in the same process: `frame_s` from the
// job open under its frame until the import returns and the views have taken what was posted to
// them, `bare_s` the import alone from the job open,
// `frame_to_bare` their ratio (medians), `rows_shown` the Poses items view's subjects after it.
// The mode frames and window classes the program's start gives its main frame.
void PrepareMainFrame()
{
    static const bool done = [] {
        RegisterProgramWindowClasses();
        InstallProgramModeFrames();
        return true;
    }();
    (void)done;
}

void BM_ImportWithMainFrame(benchmark::State& state)
{
    PrepareMainFrame();
    const BackEndType backEnd = state.range(0) ? BackEndDatabase : BackEndJobFile;
    const int mode = int(state.range(1));
    if (backEnd == BackEndDatabase && !g_databaseReady) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    std::vector<double> framed, bare, framedCpu, bareCpu, plain;
    int shown = -1;
    std::unique_ptr<CMainFrame_Item> frame;
    auto settle = [] {
        // What the views posted for the next turn is part of what the import cost them.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    };
    auto run = [&](bool withFrame) {
        // Both clocks start once the new job is open (and the frame made and shown over it).
        auto start = Clock::now();
        double cpu = ProcessSeconds();
        g_jobOpened = [&](const DocumentPtr& doc) {
            if (withFrame) {
                frame = std::make_unique<CMainFrame_Item>(doc);
                frame->resize(1280, 900);
                if (!frame->Create())
                    state.SkipWithError("no main frame");
                frame->show();
                frame->SetMode(mode);
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
            start = Clock::now();
            cpu = ProcessSeconds();
        };
        auto end = start;
        double cpuEnd = cpu;
        const bool complete = ImportMillion(backEnd, [&] {
            if (frame) {
                settle();
                if (auto* poses = qobject_cast<CPosesFrame*>(frame->GetModeFrame(4)))
                    if (poses->ItemsView())
                        shown = poses->ItemsView()->Table(OT_SUBJECT)->GetRowCount();
            }
            end = Clock::now();
            cpuEnd = ProcessSeconds();
            frame.reset();
        });
        if (!complete)
            state.SkipWithError("subjects missing");
        (withFrame ? framed : bare).push_back(std::chrono::duration<double>(end - start).count());
        (withFrame ? framedCpu : bareCpu).push_back(cpuEnd - cpu);
        g_jobOpened = nullptr;
    };
    for (auto _ : state) {
        const bool frameFirst = framed.size() % 2 == 0;
        run(frameFirst);
        run(!frameFirst);
        // The plain libraries reading the same file, beside each pair.
        const auto plainStart = Clock::now();
        benchmark::DoNotOptimize(PlainRead(MillionFilePath()));
        plain.push_back(std::chrono::duration<double>(Clock::now() - plainStart).count());
    }
    state.counters["rows"] = MillionRows();
    state.counters["frame_s"] = Median(framed);
    state.counters["bare_s"] = Median(bare);
    state.counters["frame_cpu_s"] = Median(framedCpu);
    state.counters["bare_cpu_s"] = Median(bareCpu);
    state.counters["frame_to_bare"] = Median(framed) / Median(bare);
    state.counters["plain_s"] = Median(plain);
    state.counters["ratio_to_plain"] = Median(framed) / Median(plain);
    state.counters["rows_shown"] = shown;
}
BENCHMARK(BM_ImportWithMainFrame)
    ->ArgNames({"database", "mode"})
    ->ArgsProduct({{0, 1}, {4, 9, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The file is written before any timing: its first reader would otherwise pay for it.
    return RunJobFileBenchmarks(
        argc, argv, &g_dir,
        [] {
            zorImage::RegisterEngineClasses();
            FilePath();
            MillionFilePath();
            if (g_database.Open(QStringLiteral("ot_import"))) {
                sql::GetDatabaseServer() = g_database.db;
                g_databaseReady = true;
            } else {
                std::fprintf(stderr, "import_bench: the database job's case is skipped: %s\n", qPrintable(g_database.why));
            }
        },
        [] {
            sql::GetDatabaseServer().reset();
            g_database.Drop();
        });
}
