// Importing camera-size JPEG files into a job file with drafts made by scaled decoding, then
// saving; beside it, decoding the same files with QImageReader alone. Then reopening the saved
// job and reading draft renditions. --images=N sets the number of files (default 200).
#include "bench/benchprofile.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

namespace {

int g_count = 200;
QTemporaryDir* g_dir = nullptr;
QStringList g_files;
QString g_job;

// 12-megapixel pictures (4000 x 3000) with some detail, so JPEG has work to do.
void MakeFiles()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int n = 0; n < g_count; ++n) {
        const QString path = g_dir->filePath(QStringLiteral("cam_%1.jpg").arg(n, 5, 10, QLatin1Char('0')));
        if (n < 8 || !QFile::exists(path)) {
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 4000, 3000);
            gradient.setColorAt(0, QColor::fromHsv((n * 29) % 360, 180, 220));
            gradient.setColorAt(1, QColor::fromHsv((n * 71) % 360, 120, 60));
            painter.fillRect(image.rect(), gradient);
            for (int i = 0; i < 40; ++i)
                painter.fillRect((i * 97 + n * 13) % 3800, (i * 61) % 2800, 200, 200, QColor::fromHsv((i * 23) % 360, 255, 255));
        }
        if (n < 8)
            image.save(path, "JPG", 90);
        else
            QFile::copy(g_dir->filePath(QStringLiteral("cam_%1.jpg").arg(n % 8, 5, 10, QLatin1Char('0'))), path);
        g_files << path;
    }
}

void QtDecodeDrafts(benchmark::State& state)
{
    // What the import's decoding costs with Qt alone: each file decoded scaled to the draft size.
    const int budget = GetJobFileOptions().DefaultDraftSize;
    for (auto _ : state) {
        for (const QString& file : g_files) {
            QImageReader reader(file);
            const QSize size = reader.size();
            const QSize fit = ShrinkSizeToBudget(std::uint32_t(size.width()), std::uint32_t(size.height()), 3, std::uint32_t(budget));
            reader.setScaledSize(fit);
            benchmark::DoNotOptimize(reader.read());
        }
    }
    state.counters["images/s"] = benchmark::Counter(double(g_files.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ImportDraftsAndSave(benchmark::State& state)
{
    int run = 0;
    for (auto _ : state) {
        g_job = g_dir->filePath(QStringLiteral("bench%1.qwf").arg(run++));
        CTheDocument doc(2);
        if (!doc.NewDocument(g_job, 0, JobAttributes(), false)) {
            state.SkipWithError("cannot create the job");
            return;
        }
        for (const QString& file : g_files)
            ImportImageFile(doc, file, true);
        doc.SaveDocument();
        doc.CloseDocument();
    }
    state.counters["images/s"] = benchmark::Counter(double(g_files.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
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

BENCHMARK(QtDecodeDrafts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportDraftsAndSave)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenAndReadDrafts)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--images=", 9) == 0)
            g_count = std::max(1, std::atoi(argv[i] + 9));
    QTemporaryDir dir;
    g_dir = &dir;
    UsePrivateProfile(dir.path());
    QApplication app(argc, argv);
    zorImage::RegisterEngineClasses();
    GetJobFileOptions().FilesPath = dir.path() + QLatin1Char('/');
    CWorkspaces::Get().Enabled = false;
    MakeFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
