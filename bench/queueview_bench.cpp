// The Queue mode's filtered view on a job of 5,000 queue pages: a full rebuild (every page read,
// tested by the filter and sorted into its cell) and a caption for every page; the baseline reads
// every page record once and sorts the keys with the job's own queue comparison, without a view.
#include "bench/benchprofile.h"
#include "document/imageimport.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queueviewfiltered.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kPages = 5000;
QString g_job;

// A job of count queue pages: image pages of count / 10 pictures, subject pages with orders, some
// held and some printed.
QString MakeJob(const QString& folder, const QString& job, int count)
{
    QStringList paths;
    const int pictures = std::max(1, count / 10);
    for (int n = 1; n <= pictures; ++n) {
        QImage picture(96, 120, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 37 % 360, 160, 210));
        const QString path = folder + QStringLiteral("/pic_%1.jpg").arg(n, 5, 10, QLatin1Char('0'));
        picture.save(path, "JPG");
        paths << path;
    }
    CTheDocument doc(2);
    doc.NewDocument(job, 0, JobAttributes(), false);
    const CObjectIDList images = ImportImageFiles(doc, paths, false);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 1"), CDetailsValues(), QStringLiteral("R1"));
    const CObjectID queue = doc.GetSelectedPackQueue();
    for (int n = 0; n < count; ++n) {
        CTypedObjectID object(OT_IMAGE, images[n % images.size()]);
        if (n % 2) {
            const CObjectID subject =
                doc.CreateSubject(room, QStringLiteral("Pupil %1").arg(n), CDetailsValues(), QStringLiteral("S%1").arg(n));
            object = CTypedObjectID(OT_SUBJECT, subject);
        }
        // Image pages draw their picture; subject pages without a layout show their captions only.
        CPackPageRecord record(n % 2 ? CPackPageRecord::ObjectPack : CPackPageRecord::Image, queue, object, CTypedKeyList(), {},
                               CTypedObjectID(), 1 + n % 3);
        if (n % 4 == 1)
            record.OrderKey = QStringLiteral("%1").arg(1000 + n / 4);
        const CObjectID page = doc.AddToQueue(record);
        if (n % 7 == 3)
            doc.SetPackPageHeld(page, true);
        if (n % 11 == 5)
            doc.SetPackPagePrinted(page, true);
    }
    doc.SaveDocument();
    doc.CloseDocument();
    return job;
}

// The filtered view of the bench job, made and active (its cells come with OnDocumentOpened).
std::unique_ptr<CQueueViewFiltered> ActiveView(CTheDocument& doc)
{
    doc.OpenDocument(g_job, OpenReadOnly);
    auto view = std::make_unique<CQueueViewFiltered>(DocumentPtr(&doc));
    view->Create();
    view->resize(1200, 900);
    view->SetModeActive(true);
    return view;
}

void BM_RebuildFilteredView(benchmark::State& state)
{
    CTheDocument doc(2);
    const auto active = ActiveView(doc);
    CQueueViewFiltered& view = *active;
    for (auto _ : state) {
        view.OnDocumentClosed();
        view.OnDocumentOpened();
        benchmark::DoNotOptimize(view.List()->GetCellCount());
    }
    state.counters["cells"] = view.List()->GetCellCount();
}
BENCHMARK(BM_RebuildFilteredView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CaptionsOfEveryPage(benchmark::State& state)
{
    CTheDocument doc(2);
    doc.OpenDocument(g_job, OpenReadOnly);
    CQueueViewFiltered view{DocumentPtr(&doc)};
    view.Create();
    const CObjectIDList pages = doc.GetAllQueuePages();
    for (auto _ : state) {
        int length = 0;
        for (const CObjectID& page : pages) {
            CPackPageRecord record;
            doc.GetPackPage(page, record);
            length += view.CaptionText(record, nullptr).size();
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_CaptionsOfEveryPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: every record read once and the keys sorted by the job's queue comparison.
void BM_ReadAndSortWithoutView(benchmark::State& state)
{
    CTheDocument doc(2);
    doc.OpenDocument(g_job, OpenReadOnly);
    for (auto _ : state) {
        CObjectIDList pages = doc.GetAllQueuePages();
        int copies = 0;
        for (const CObjectID& page : pages) {
            CPackPageRecord record;
            doc.GetPackPage(page, record);
            copies += record.Copies;
        }
        std::stable_sort(pages.begin(), pages.end(),
                         [&doc](const CObjectID& a, const CObjectID& b) { return doc.CompareQueuePages(a, b) < 0; });
        benchmark::DoNotOptimize(copies);
    }
}
BENCHMARK(BM_ReadAndSortWithoutView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The view's sort of its cells into the queue order (from the order by time, as the sort command
// switches back) in turns with the list's own Shell sort of the same keys, from the same order,
// over the pairwise queue comparison, which is how the view sorted before it ranked its cells; the
// two orders must be equal, and "ratio" is the view's time over the pairwise sort's.
void BM_SortViewAgainstPairwiseShellSort(benchmark::State& state)
{
    CTheDocument doc(2);
    const auto active = ActiveView(doc);
    CQueueViewFiltered& view = *active;
    view.OnDocumentOpened();
    double sorting = 0, pairwise = 0;
    int round = 0;
    bool ok = true;
    CObjectIDList byTime, expected;
    const auto sortView = [&] {
        view.OnCommand(QueueCmd::SortByImage);
        return true;
    };
    const auto sortPairs = [&] {
        expected = byTime;
        const int n = expected.size();
        for (int gap = n / 2; gap > 0; gap /= 2)
            for (int i = 0; i + gap < n; ++i)
                for (int j = i, k = i + gap; j >= 0 && doc.CompareQueuePages(expected[j], expected[k]) > 0; k = j, j -= gap)
                    expected.swapItemsAt(j, k);
        return true;
    };
    for (auto _ : state) {
        view.OnCommand(QueueCmd::SortByTime);
        byTime = view.CellKeys();
        InTurns(round, sortView, sorting, sortPairs, pairwise, ok);
        ok = ok && view.CellKeys() == expected;
        state.SetIterationTime(sorting / round);
    }
    if (!ok) {
        state.SkipWithError("the view's order is not the pairwise Shell sort's");
        return;
    }
    state.counters["cells"] = view.List()->GetCellCount();
    state.counters["ratio"] = sorting / pairwise;
}
BENCHMARK(BM_SortViewAgainstPairwiseShellSort)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir pictures;
    // "--make-job PATH COUNT" only writes a job of COUNT queue pages for the review screenshot, and
    // sets the profile in force to job files opening in the Queue mode.
    if (argc == 4 && std::strcmp(argv[1], "--make-job") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        zorImage::RegisterEngineClasses();
        MakeJob(pictures.path(), QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1);
        WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 9);
        WriteProfileInt(QStringLiteral("Settings\\QueueList"), QStringLiteral("CellFilteredNoAcross"), 5);
        WriteProfileInt(QStringLiteral("Settings\\QueueList"), QStringLiteral("CellFilteredNoDown"), 3);
        return QFile::exists(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    return RunBenchmarks<QApplication>(argc, argv, [&] {
        zorImage::RegisterEngineClasses();
        g_job = MakeJob(pictures.path(), pictures.path() + QStringLiteral("/Bench.qwf"), kPages);
    });
}
