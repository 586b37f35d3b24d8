// Importing camera-like JPEG files (12 MP, several MB each) into a job file through a run of the
// import-from-disk window (its loader thread reads each file whole, the window adds a draft of it
// by reference), beside decoding the same files whole with QImageReader alone, one after another,
// in the same run. Both on wall time, in turn with the first of each pair alternating.
// --images=N sets the number of files (default 2,000); the pictures are made once into the cache
// folder ($ORVANTA_BENCH_CACHE, else ~/.cache/orvanta-bench).
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "bench/camerapictures.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "views/import/imagesfromdiskdlg.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

namespace {

int g_count = 2000;
QTemporaryDir* g_dir = nullptr;
QStringList g_files;

bool QtDecodeWhole()
{
    bool ok = true;
    for (const QString& file : g_files) {
        QImageReader reader(file);
        const QImage picture = reader.read();
        ok = ok && !picture.isNull();
        benchmark::DoNotOptimize(picture.constBits());
    }
    return ok;
}

bool ImportThroughTheDialog(int run)
{
    CTheDocument doc(2);
    if (!doc.NewDocument(g_dir->filePath(QStringLiteral("import%1.qwf").arg(run)), 0, JobAttributes(), false))
        return false;
    bool ok = false;
    {
        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddChosenFiles(g_files);
        dialog.OnStart();
        while (!(dialog.IsIdle() && !dialog.ResultText().isEmpty()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ok = doc.GetImageCount(-2) == g_files.size();
    }
    doc.CloseDocument();
    QFile::remove(g_dir->filePath(QStringLiteral("import%1.qwf").arg(run)));
    return ok;
}

void ImportAgainstQtDecode(benchmark::State& state)
{
    constexpr int rounds = 2;
    double importSeconds = 0, qtSeconds = 0;
    bool ok = true;
    int run = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds && ok;) {
            const int thisRun = run++;
            InTurns(round, [thisRun] { return ImportThroughTheDialog(thisRun); }, importSeconds, QtDecodeWhole, qtSeconds, ok);
        }
    }
    if (!ok)
        state.SkipWithError("a decode or the import failed");
    const double images = double(g_files.size()) * double(state.iterations()) * rounds;
    state.counters["import_images_per_s"] = images / importSeconds;
    state.counters["qt_images_per_s"] = images / qtSeconds;
    state.counters["ratio"] = qtSeconds / importSeconds;
    state.counters["files"] = double(g_files.size());
}

} // namespace

BENCHMARK(ImportAgainstQtDecode)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--images=", 9) == 0)
            g_count = std::max(1, std::atoi(argv[i] + 9));
    const QString folder = CameraPicturesCache();
    return RunJobFileBenchmarksIfReady(argc, argv, &g_dir, [&] {
        zorImage::RegisterEngineClasses();
        if (MakeCameraPictures(folder, g_count, &g_files))
            return true;
        std::fprintf(stderr, "cannot make the pictures in %s\n", qPrintable(folder));
        return false;
    });
}
