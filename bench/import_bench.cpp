// Subject import of 50,000 rows of 30 columns into a job file, beside reading the same file with
// the CSV reader alone: rows per second of each, in the same run.
#include "bench/jobfilebench.h"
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
#include <QFile>
#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 30;
QTemporaryDir* g_dir = nullptr;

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

// Imports the file into a new job; done is called when the import is complete, before the job
// is checked and closed. False when subjects are missing.
bool ImportOnce(const std::function<void()>& done)
{
    CTheDocument doc(2);
    doc.NewDocument(QString(), 0, JobAttributes(), false);
    {
        DatabaseManager manager{DocumentPtr(&doc)};
        manager.subjectFields()->addField(QStringLiteral("First"), DFT_TEXT, DSR_FIRST_NAME);
        manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        QSharedPointer<ImportFileModel> model(new ImportFileModel);
        model->adoptSourceModel(ReadFile());
        for (int c = 0; c < kColumns; ++c) {
            ImportFileModel::Process p{QString()};
            if (c == 3) {
                p.setAs(ImportFileModel::AsFolderData);
                p.setMapName();
            } else if (c == 4) {
                p.setAs(ImportFileModel::AsFamilyData);
                p.setMapName();
            } else {
                p.setAs(ImportFileModel::AsSubjectData);
                p.setAddField(model->headerData(c, Qt::Horizontal).toString(), DFT_TEXT);
            }
            model->setProcess(c, p);
        }
        model->setUniqueColumn(EntitySubject, 0);
        import.import(QString(), model, 1);
    }
    done();
    const bool complete = doc.GetSubjects().size() == kRows;
    doc.CloseDocument();
    return complete;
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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

BENCHMARK(BM_CsvReaderAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
// As many runs as the reader alone, so that neither is measured on a cold heap only.
BENCHMARK(BM_ImportIntoJobFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportBesideReader)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    // The file is written before any timing: its first reader would otherwise pay for it.
    return RunJobFileBenchmarks(argc, argv, &g_dir, [] {
        zorImage::RegisterEngineClasses();
        FilePath();
    });
}
