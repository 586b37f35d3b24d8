// Print queues in a job file: 20,000 queue pages over 2,000 subjects in two queues, saved and
// reopened through the document, beside the same pages' records written to and read from memory
// alone in the same run.
#include "bench/jobfilebench.h"
#include "core/archivememory.h"
#include "document/queuelist.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int JobFile = 2;
constexpr int Subjects = 2000;
constexpr int Pages = 20000;

QTemporaryDir* g_dir = nullptr;
// Size of the file after the latest save; QFile::size() gives 0 when there is no such file.
qint64 g_fileBytes = 0;
// The subjects of the job, by number.
CObjectIDList g_subjects;

QString JobPath()
{
    return g_dir->filePath(QStringLiteral("Queues.qwf"));
}

// Builds page i from its number alone, apart from the queue and the IDs in g_subjects, so the job
// file and the in-memory list get pages of the same shape. PageID is left for the caller or the
// document.
CPackPageRecord Page(const CObjectID& queue, int i)
{
    CPackPageRecord page;
    page.QueueID = queue;
    // Uses the IDs CreateSubject returned when a job has been built in this process. Without one,
    // as when only the in-memory benchmark is run, IDs are made from the number: page 2005 gets
    // S5.
    page.PageObject = CTypedObjectID(OT_SUBJECT, g_subjects.isEmpty() ? CObjectID(QStringLiteral("S%1").arg(i % Subjects))
                                                                      : g_subjects[i % Subjects]);
    // The remainders vary the fields independently: page 7 gets pose 4, Layout 7 and 2 copies, and
    // no owner since 7 is not a multiple of 5.
    page.Pose = QString::number(1 + i % 4);
    page.Layout = QStringLiteral("Layout %1").arg(i % 12);
    page.Item = QStringLiteral("8x10");
    page.Copies = 1 + i % 3;
    if (i % 5 == 0)
        page.Owner = CTypedObjectID(OT_FOLDER, CObjectID(QStringLiteral("F")));
    return page;
}

void BuildJob(CTheDocument& job)
{
    job.NewDocument(JobPath(), 0, JobAttributes(), false);
    const CObjectID folder = job.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    // Page() indexes this list by subject number, so IDs from an earlier build must go before new
    // ones are appended.
    g_subjects.clear();
    for (int i = 0; i < Subjects; ++i)
        g_subjects.append(job.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i)));
    const CObjectID first = job.GetSelectedPackQueue();
    const CObjectID second = job.AddPackQueue(QStringLiteral("Lab 2"), QString());
    // Odd pages go to the second queue, 10,000 to each. As 2,000 is even, a subject's ten pages
    // all land in the same queue: subject 5 has pages 5, 2005, 4005 and so on, all odd.
    for (int i = 0; i < Pages; ++i)
        job.AddToQueue(Page(i % 2 ? second : first, i));
}

void BM_SaveQueuesJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(JobPath());
        CTheDocument job(JobFile);
        BuildJob(job);
        state.ResumeTiming();
        benchmark::DoNotOptimize(job.SaveDocument());
        state.PauseTiming();
        job.CloseDocument();
        // Taken after the close and with the clock paused, so looking up the size adds nothing to
        // the save's time.
        g_fileBytes = QFile(JobPath()).size();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(g_fileBytes);
}

void BM_ReopenQueuesJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        CTheDocument job(JobFile);
        benchmark::DoNotOptimize(job.OpenDocument(JobPath(), OpenSkipPostOpen));
        // Counts the pages of both queues together, so a failed open or a lost queue ends up as an
        // error instead of a fast time.
        if (job.GetAllQueuePages().size() != Pages)
            state.SkipWithError("the reopened job lacks queue pages");
        job.CloseDocument();
    }
}

// The same pages as one list record, written to memory and read back into a list: the floor
// the job file's save and open stand on.
void BM_QueueListRecordInMemory(benchmark::State& state)
{
    CQueueList list;
    for (int i = 0; i < Pages; ++i) {
        CPackPageRecord page = Page(CObjectID(), i);
        // Page() sets no PageID and no document is involved here, so each page gets its own, P0 to
        // P19999.
        page.PageID = CObjectID(QStringLiteral("P%1").arg(i));
        list.Add(page);
    }
    for (auto _ : state) {
        ArchiveMemory memory(4000);
        QueueArchive out(memory, CObjectID(QStringLiteral("Q")), OT_SUBJECT);
        WriteArchiveQueueList(out, list);
        // Writer and reader share one memory and one position. Without the rewind the reader would
        // start where the writing ended.
        memory.Seek(0, 0);
        QueueArchive in(memory, CObjectID(QStringLiteral("Q")), OT_SUBJECT);
        CQueueList back;
        ReadArchiveQueueList(in, back);
        if (back.GetCount() != Pages)
            state.SkipWithError("the list lost pages");
        state.counters["record_bytes"] = double(memory.Length());
    }
}

BENCHMARK(BM_SaveQueuesJobFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReopenQueuesJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueListRecordInMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunJobFileBenchmarks(argc, argv, &g_dir); }
