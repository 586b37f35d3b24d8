// A school job in a job file, built through the document: 20,000 linked images with their drafts,
// 5,000 subjects in 60 folders, 1,500 families, 2,000 customers, every image matched. Measured:
// the first save, reopening, saving unchanged, and changing one subject's key length and saving
// again beside a change that keeps the length, writing the file's bytes to a plain file in the same
// run. "written_bytes" is what the process wrote during one save: far below the file's size when
// the image data is left where it is; the one-subject save reports the changed record's bytes
// beside it ("changed_record_bytes"). The
// drafts are written while the images are added, before the first save: "drafts_s" and
// "drafts_written_bytes" report that part beside the save. The first save's baseline "plain_s"
// writes as many bytes as the save handed to write(), before the save in one round and after it in
// the next; "file_plain_s" writes the whole file, drafts included, the same bytes as the drafts and
// the save together. BM_PlainFileSameBytes writes the whole file on its own.
#include "bench/jobfilebench.h"
#include "core/archivememory.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "model/itemslist.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int JobFile = 2;
constexpr int Images = 20000;
constexpr int Subjects = 5000;
constexpr int Families = 1500;
constexpr int Folders = 60;
constexpr int Customers = 2000;

QTemporaryDir* g_dir = nullptr;
QByteArray g_firstSaveBytes;

QString JobPath()
{
    return g_dir->filePath(QStringLiteral("School.qwf"));
}

// The drafts' share of the build: the time and the bytes written while the images are added.
struct DraftsCost {
    double seconds = 0;
    double writtenBytes = 0;
};

DraftsCost BuildJob(CTheDocument& job)
{
    job.NewDocument(JobPath(), 0, JobAttributes(), false);
    QList<CObjectID> folders, subjects;
    for (int i = 0; i < Folders; ++i)
        folders << job.CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i + 1), CDetailsValues(), QStringLiteral("FK%1").arg(i));
    for (int i = 0; i < Subjects; ++i)
        subjects << job.CreateSubject(folders[i % Folders], QStringLiteral("Grade %1").arg(i % 12), CDetailsValues(),
                                      QStringLiteral("S%1").arg(i));
    for (int i = 0; i < Families; ++i) {
        const CObjectID family = job.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Family %1").arg(i), CDetailsValues(), QStringLiteral("K%1").arg(i));
        job.AddFamilyMember(family, subjects[i], QStringLiteral("1"));
        job.AddFamilyMember(family, subjects[(i + 2000) % Subjects], QStringLiteral("2"));
    }
    for (int i = 0; i < Customers; ++i) {
        CCustomer customer;
        customer.CustomerKey = QStringLiteral("C%1").arg(i);
        customer.Lastname = QStringLiteral("Parent %1").arg(i);
        customer.Email = QStringLiteral("parent%1@example.org").arg(i);
        job.AddCustomer(customer);
    }
    QImage picture(64, 48, QImage::Format_RGB32);
    DraftsCost drafts;
    const double draftsBefore = WrittenBytes();
    const auto draftsStart = std::chrono::steady_clock::now();
    for (int i = 0; i < Images; ++i) {
        picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + i % 150));
        CImageSource source;
        source.bitmap = BitmapFromQImage(picture);
        source.file = QStringLiteral("/photos/school/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        source.flags = CImageSource::Linked;
        job.AddImage(-2, source, -1);
    }
    drafts.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - draftsStart).count();
    drafts.writtenBytes = WrittenBytes() - draftsBefore;
    for (int n = 1; n <= Images; ++n)
        job.MatchImageToSubject(n, subjects[(n - 1) % Subjects]);
    return drafts;
}

// Seconds to write the bytes to a plain file: write beside, flush to disk, rename over.
double PlainWrite(const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(g_dir->filePath(QStringLiteral("plain.bin")));
    const QByteArray temporary = target + ".tmp";
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.constData(), size_t(bytes.size())));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), target.constData());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FirstSaveJobFile(benchmark::State& state)
{
    // The save hands write() fewer bytes than the file holds (the drafts went in while the images
    // were added), so its baseline writes as many bytes as the save did; the drafts and the save
    // together are set against a plain write of the whole file. Each plain write runs before the
    // save in one round and after it in the next, so the writeback the one leaves behind does not
    // slow only the other.
    double saveSeconds = 0, plainSeconds = 0, draftsSeconds = 0, filePlainSeconds = 0;
    double savedBytes = 0;
    int round = 0;
    QByteArray sameBytes;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(JobPath());
        CTheDocument job(JobFile);
        const DraftsCost drafts = BuildJob(job);
        const bool plainFirst = round % 2 == 1 && !sameBytes.isEmpty();
        if (plainFirst)
            plainSeconds += PlainWrite(sameBytes);
        const double before = WrittenBytes();
        const auto saveStart = std::chrono::steady_clock::now();
        state.ResumeTiming();
        benchmark::DoNotOptimize(job.SaveDocument());
        state.PauseTiming();
        saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
        const double written = WrittenBytes() - before;
        savedBytes += written;
        draftsSeconds += drafts.seconds;
        state.counters["drafts_written_bytes"] = drafts.writtenBytes;
        job.CloseDocument();
        QFile saved(JobPath());
        if (saved.open(QIODevice::ReadOnly))
            g_firstSaveBytes = saved.readAll();
        sameBytes = g_firstSaveBytes.left(int(std::min<double>(written, double(g_firstSaveBytes.size()))));
        if (!plainFirst)
            plainSeconds += PlainWrite(sameBytes);
        filePlainSeconds += PlainWrite(g_firstSaveBytes);
        ++round;
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["written_bytes"] = savedBytes / rounds;
    state.counters["drafts_s"] = draftsSeconds / rounds;
    state.counters["plain_s"] = plainSeconds / rounds;
    state.counters["save_over_plain"] = saveSeconds / plainSeconds;
    state.counters["file_plain_s"] = filePlainSeconds / rounds;
    state.counters["save_with_drafts_over_file_plain"] = (saveSeconds + draftsSeconds) / filePlainSeconds;
    state.counters["file_bytes"] = double(g_firstSaveBytes.size());
}

void BM_ReopenJobFile(benchmark::State& state)
{
    for (auto _ : state) {
        CTheDocument job(JobFile);
        benchmark::DoNotOptimize(job.OpenDocument(JobPath(), OpenSkipPostOpen));
        if (job.GetImageCount(-2) != Images)
            state.SkipWithError("the reopened job lacks images");
        job.CloseDocument();
    }
}

void BM_SaveUnchangedJobFile(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const double before = WrittenBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(job.SaveDocument());
    state.counters["written_bytes"] = (WrittenBytes() - before) / double(state.iterations());
    job.CloseDocument();
}

// One subject's key changes length and the job is saved, beside its baseline on the same job and
// record in the same rounds, in alternating order: the same subject's key changed to another of
// the same length, whose save writes the record's pages in the three subject streams and the
// commit's metadata. "written_over_same_length" is the ratio of the bytes the two saves handed to
// write(); "changed_record_bytes" is the record as stored (the list keeps three copies of it).
void BM_ChangeOneSubjectAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectID subject = job.GetSubjects().value(Subjects / 2);
    // The key's two lengths, before the measured saves: the record took its room when the job was
    // first written.
    job.SetSubjectKey(subject, QStringLiteral("S-short"));
    job.SaveDocument();
    const qint64 sizeBefore = QFileInfo(JobPath()).size();
    double lengthBytes = 0, sameBytes = 0;
    int generation = 0;
    auto changeLength = [&] {
        const QString key = job.GetSubjectKey(subject);
        job.SetSubjectKey(subject, key.size() < 10 ? QStringLiteral("S-a-longer-key") : QStringLiteral("S-short"));
        const double before = WrittenBytes();
        benchmark::DoNotOptimize(job.SaveDocument());
        lengthBytes += WrittenBytes() - before;
    };
    auto keepLength = [&] {
        QString key = job.GetSubjectKey(subject);
        key[key.size() - 1] = key.back() == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
        job.SetSubjectKey(subject, key);
        const double before = WrittenBytes();
        benchmark::DoNotOptimize(job.SaveDocument());
        sameBytes += WrittenBytes() - before;
    };
    for (auto _ : state) {
        if (++generation % 2) {
            changeLength();
            keepLength();
        } else {
            keepLength();
            changeLength();
        }
    }
    const double rounds = double(state.iterations());
    state.counters["written_bytes"] = lengthBytes / rounds;
    state.counters["same_length_written_bytes"] = sameBytes / rounds;
    state.counters["written_over_same_length"] = sameBytes > 0 ? lengthBytes / sameBytes : 0;
    ArchiveMemory record(4000);
    WriteArchiveSubjectRecord(record, job.GetSubject(subject));
    state.counters["changed_record_bytes"] = double(record.Length());
    job.CloseDocument();
    state.counters["file_growth_bytes"] = double(QFileInfo(JobPath()).size() - sizeBefore);
}

// A record that outgrows its room (a key 60 characters longer): the few records after it give up
// their headroom, so the rest stay put. Each round grows another subject's key, from the middle of
// the list on; "written_bytes" against "list_bytes", one copy of the subject list.
void BM_GrowOneSubjectPastItsRoom(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectIDList subjects = job.GetSubjects();
    double written = 0;
    int next = Subjects / 2;
    for (auto _ : state) {
        const CObjectID subject = subjects.value(next++ % Subjects);
        job.SetSubjectKey(subject, job.GetSubjectKey(subject) + QString(60, QLatin1Char('g')));
        const double before = WrittenBytes();
        benchmark::DoNotOptimize(job.SaveDocument());
        written += WrittenBytes() - before;
    }
    state.counters["written_bytes"] = written / double(state.iterations());
    ArchiveMemory list(64000);
    CItemsList all;
    for (const CObjectID& subject : job.GetSubjects())
        all.Add(job.GetSubject(subject));
    WriteArchiveItemsList(list, all);
    state.counters["list_bytes"] = double(list.Length());
    job.CloseDocument();
}

// The first save's file to a plain file, on its own.
void BM_PlainFileSameBytes(benchmark::State& state)
{
    if (g_firstSaveBytes.isEmpty()) {
        state.SkipWithError("runs after BM_FirstSaveJobFile, which makes the file");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(PlainWrite(g_firstSaveBytes));
    state.counters["file_bytes"] = double(g_firstSaveBytes.size());
}

// Registered in this order: the later ones work on the file the first one saved.
BENCHMARK(BM_FirstSaveJobFile)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ReopenJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchangedJobFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeOneSubjectAndSave)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GrowOneSubjectPastItsRoom)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PlainFileSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunJobFileBenchmarks(argc, argv, &g_dir, zorImage::RegisterEngineClasses); }
