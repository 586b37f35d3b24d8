// Orders in a job file: 5,000 online orders of 4 items each over 2,000 subjects, saved and
// reopened through the document, beside writing the same file's bytes to a plain file in the
// same run.
#include "bench/jobfilebench.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int JobFile = 2;
constexpr int Subjects = 2000;
constexpr int Orders = 5000;
// 5,000 orders of 4 items give 20,000 items over 2,000 subjects, so each subject is ordered
// exactly ten times.
constexpr int ItemsPerOrder = 4;

// main passes the address of this pointer to RunJobFileBenchmarks, and JobPath() dereferences it,
// so it must point at a directory before a benchmark body runs.
QTemporaryDir* g_dir = nullptr;
// Links the benchmarks: the save fills it from disk, and the plain-file benchmark writes the same
// bytes out. It stays empty until the save has run in this process.
QByteArray g_savedBytes;

QString JobPath()
{
    return g_dir->filePath(QStringLiteral("Orders.qwf"));
}

// Expects a document that has not been set up yet. The folder comes first because each subject is
// created in it by ID, and the subjects come before the orders whose items name them by key.
void BuildJob(CTheDocument& job)
{
    job.NewDocument(JobPath(), 0, JobAttributes(), false);
    const CObjectID folder = job.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    for (int i = 0; i < Subjects; ++i)
        job.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i));
    for (int i = 0; i < Orders; ++i) {
        COrderRecord order(OrderSourceOnline, 1, QDateTime::currentDateTimeUtc(), QDate(), QStringLiteral("O%1").arg(i),
                           QStringLiteral("C%1").arg(i % 700), CTypedObjectID());
        order.ProductsCost = 12.5;
        order.Lastname = QStringLiteral("Parent %1").arg(i);
        for (int n = 0; n < ItemsPerOrder; ++n) {
            COrderItemRecord item;
            item.OrderItemKey = QStringLiteral("O%1-%2").arg(i).arg(n);
            item.ObjectKind = OrderItemSubject;
            // The key must match one given to CreateSubject above. Order 499, item 3 yields 1999
            // and S1999; order 500, item 0 yields 2000, which wraps to S0.
            item.ObjectKey = QStringLiteral("S%1").arg((i * ItemsPerOrder + n) % Subjects);
            item.PackageKey = QStringLiteral("P%1").arg(n);
            item.Copies = 1 + n;
            COrderComponentRecord component;
            component.ProductKey = QStringLiteral("PR%1").arg(n);
            component.Copies = 1;
            // The image name depends on the order alone, so the four items of order 7 all carry
            // IMG7.
            component.Images = {{1, QStringLiteral("IMG%1").arg(i), QString()}};
            item.Components = {component};
            order.Items.append(item);
        }
        job.ImportOnlineOrder(order);
    }
}

void BM_SaveOrdersJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each round starts with no file at the path. The file left by the last round is the one
        // the reopen benchmark opens.
        QFile::remove(JobPath());
        CTheDocument job(JobFile);
        BuildJob(job);
        state.ResumeTiming();
        benchmark::DoNotOptimize(job.SaveDocument());
        state.PauseTiming();
        job.CloseDocument();
        QFile saved(JobPath());
        // If the file cannot be opened, the bytes of the previous round stay, or none on the
        // first, and file_bytes then shows 0.
        if (saved.open(QIODevice::ReadOnly))
            g_savedBytes = saved.readAll();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(g_savedBytes.size());
}

void BM_ReopenOrdersJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        CTheDocument job(JobFile);
        benchmark::DoNotOptimize(job.OpenDocument(JobPath(), OpenSkipPostOpen));
        // A failed or partial open shows up here as a wrong order count. SkipWithError does not
        // leave the loop body, so the document is still closed below.
        if (job.GetOrders().size() != Orders)
            state.SkipWithError("the reopened job lacks orders");
        job.CloseDocument();
    }
}

// The saved file's bytes to a plain file: write beside, flush to disk, rename over.
void BM_PlainFileSameBytes(benchmark::State& state)
{
    const QByteArray target = QFile::encodeName(g_dir->filePath(QStringLiteral("plain.bin")));
    // The temporary name lies in the target's own directory, so the rename stays within one file
    // system and replaces the target in one step.
    const QByteArray temporary = target + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, g_savedBytes.constData(), size_t(g_savedBytes.size())));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.constData(), target.constData());
    }
    state.counters["file_bytes"] = double(g_savedBytes.size());
}

// Registered in this order: the later ones work on the file the first one saved.
BENCHMARK(BM_SaveOrdersJobFile)->Unit(benchmark::kMillisecond)->Iterations(1);
// The library picks the iteration count here, unlike for the save, where each further round would
// build the whole job again.
BENCHMARK(BM_ReopenOrdersJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunJobFileBenchmarks(argc, argv, &g_dir); }
