// Importing camera-like JPEG files (12 MP, several MB each) into a job file with drafts made by
// scaled decoding, then saving; beside it, decoding the same files to the draft size with
// QImageReader alone on the same number of threads. The import decodes on worker threads while the calling
// thread writes the job (benchmark argument: the workers, 0 for the machine's default). Both run
// on wall time, in turn for several rounds with the first of each pair alternating, so neither
// pays alone for the heap's and the page cache's warm-up. Then reopening the saved job and reading
// draft renditions. --images=N sets the number of files (default 2,000); the pictures are made
// once into the cache folder ($ORVANTA_BENCH_CACHE, else ~/.cache/orvanta-bench): a few distinct
// ones, the rest hard links to them, so the files stay in the page cache for both sides alike.
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "bench/camerapictures.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagedecodequeue.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int g_count = 2000;
QTemporaryDir* g_dir = nullptr;
QString g_cache;
QStringList g_files;
QString g_job;

// What the import's decoding costs with Qt alone: each file decoded scaled to the draft size, on
// as many threads as the import decodes with.
bool QtDecodeDrafts(int threads)
{
    const int budget = GetJobFileOptions().DefaultDraftSize;
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    const auto decode = [&] {
        for (int i = next++; i < g_files.size(); i = next++) {
            QImageReader reader(g_files.at(i));
            const QSize size = reader.size();
            const QSize fit = ShrinkSizeToBudget(std::uint32_t(size.width()), std::uint32_t(size.height()), 3,
                                                 std::uint32_t(budget));
            reader.setScaledSize(fit);
            const QImage draft = reader.read();
            if (draft.isNull())
                ok = false;
            benchmark::DoNotOptimize(draft.constBits());
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(decode);
    decode();
    for (std::thread& helper : helpers)
        helper.join();
    return ok;
}

bool ImportDraftsAndSave(int run, int workers)
{
    g_job = g_dir->filePath(QStringLiteral("bench%1.qwf").arg(run));
    CTheDocument doc(2);
    if (!doc.NewDocument(g_job, 0, JobAttributes(), false))
        return false;
    bool imported = false;
    try {
        imported = ImportImageFiles(doc, g_files, true, 0, workers).size() == g_files.size();
    } catch (const CMyException& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    const bool saved = doc.SaveDocument();
    doc.CloseDocument();
    return imported && saved;
}

void ImportAgainstQtDecode(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const int threads = workers > 0 ? workers : ImageDecodeQueue::defaultWorkers();
    const auto qtDecode = [threads] { return QtDecodeDrafts(threads); };
    constexpr int rounds = 4;
    double importSeconds = 0, qtSeconds = 0;
    bool ok = true;
    static int run = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds && ok; ++round) {
            if (round % 2)
                qtSeconds += Seconds(qtDecode, ok);
            const int thisRun = run++;
            importSeconds += Seconds([thisRun, workers] { return ImportDraftsAndSave(thisRun, workers); }, ok);
            if (round % 2 == 0)
                qtSeconds += Seconds(qtDecode, ok);
            if (thisRun > 0)
                QFile::remove(g_dir->filePath(QStringLiteral("bench%1.qwf").arg(thisRun - 1)));
        }
    }
    if (!ok)
        state.SkipWithError("a decode or the import failed");
    const double images = double(g_files.size()) * double(state.iterations()) * rounds;
    state.counters["workers"] = threads;
    state.counters["import_images_per_s"] = images / importSeconds;
    state.counters["qt_images_per_s"] = images / qtSeconds;
    state.counters["ratio"] = qtSeconds / importSeconds;
    qint64 bytes = 0;
    for (const QString& file : g_files)
        bytes += QFileInfo(file).size();
    state.counters["file_MB_each"] = double(bytes) / double(g_files.size()) / 1e6;
    state.counters["files"] = double(g_files.size());
}

void OpenAndReadDrafts(benchmark::State& state)
{
    for (auto _ : state) {
        CTheDocument doc(2);
        if (!doc.OpenDocument(g_job, OpenReadOnly)) {
            state.SkipWithError("cannot open the job");
            return;
        }
        const CObjectIDList images = doc.GetImages(-2);
        for (int i = 0; i < 100; ++i) {
            ComPtr<zorImage::IBitmap> draft = doc.GetImageBitmap(images[i % images.size()], 1, 0);
            benchmark::DoNotOptimize(draft.Get());
        }
        doc.CloseDocument();
    }
    state.counters["drafts/s"] = benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The machine's default workers, then one worker: what overlapping alone gives.
BENCHMARK(ImportAgainstQtDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(OpenAndReadDrafts)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--images=", 9) == 0)
            g_count = std::max(1, std::atoi(argv[i] + 9));
    g_cache = CameraPicturesCache();
    return RunJobFileBenchmarksIfReady(argc, argv, &g_dir, [] {
        zorImage::RegisterEngineClasses();
        if (MakeCameraPictures(g_cache, g_count, &g_files))
            return true;
        std::fprintf(stderr, "cannot make the pictures in %s\n", qPrintable(g_cache));
        return false;
    });
}
