// Subject import of 50,000 rows of 30 columns into a job file, beside reading the same file with
// the CSV reader alone: rows per second of each, in the same run; and a million rows into a job
// file and into a database job beside plain reading of the same bytes, with the memory each took.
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
#include <thread>
#include <unistd.h>
#include <vector>
#include <sys/resource.h>
#include <benchmark/benchmark.h>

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
bool ImportIntoNewJob(int rows, const std::function<bool(ImportFile& import)>& feed, const std::function<void()>& done,
                      BackEndType backEnd = BackEndJobFile)
{
    CTheDocument doc(backEnd);
    doc.NewDocument(backEnd == BackEndDatabase ? QStringLiteral("SQL:Import %1").arg(++g_databaseJobs) : QString(), 0,
                    JobAttributes(), false);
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
    const bool complete = doc.GetSubjects().size() == rows;
    doc.CloseDocument();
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

using Clock = std::chrono::steady_clock;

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
// line split at its commas (the bench file has no quotes); the count of fields.
qint64 PlainRead()
{
    QFile file(MillionFilePath());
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

// The import into a job file (0) or a database job (1) beside the plain reading.
void BM_MillionRowsBesidePlainReading(benchmark::State& state)
{
    const BackEndType backEnd = state.range(0) ? BackEndDatabase : BackEndJobFile;
    if (backEnd == BackEndDatabase && !g_databaseReady) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    std::vector<double> plain, importing, closing;
    std::vector<qint64> plainPeak, importPeak;
    const qint64 commandsBefore = backEnd == BackEndDatabase ? ServerCommands(*g_database.db) : 0;
    for (auto _ : state) {
        auto read = [&] {
            const Measured m = Measure([] { benchmark::DoNotOptimize(PlainRead()); });
            plain.push_back(m.seconds);
            plainPeak.push_back(m.peakOver);
        };
        auto import = [&] {
            bool complete = false;
            const auto start = Clock::now();
            auto end = start;
            const Measured m = Measure([&] { complete = ImportMillion(backEnd, [&end] { end = Clock::now(); }); });
            if (!complete)
                state.SkipWithError("subjects missing");
            // The import's own time; closing the job (freeing it) is given apart.
            importing.push_back(std::chrono::duration<double>(end - start).count());
            closing.push_back(m.seconds - importing.back());
            importPeak.push_back(m.peakOver);
        };
        if (plain.size() % 2 == 0) {
            read();
            import();
        } else {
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
    if (backEnd == BackEndDatabase)
        state.counters["server_commands_per_row"] =
            double(ServerCommands(*g_database.db) - commandsBefore) / (double(MillionRows()) * double(importing.size()));
    state.counters["ratio"] = Median(importing) / Median(plain);
    state.counters["plain_peak_MB"] = double(*std::max_element(plainPeak.begin(), plainPeak.end())) / mb;
    state.counters["import_peak_MB"] = double(*std::max_element(importPeak.begin(), importPeak.end())) / mb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["process_maxrss_MB"] = double(usage.ru_maxrss) * 1024 / mb;
}

BENCHMARK(BM_CsvReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
// As many runs as the reader alone, so that neither is measured on a cold heap only.
BENCHMARK(BM_ImportIntoJobFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBesideReader)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_MillionRowsBesidePlainReading)->ArgName("database")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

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
