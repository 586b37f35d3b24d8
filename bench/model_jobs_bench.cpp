// A synthetic school job saved to and reopened from archive records, beside a plain memcpy; the
// subject list written into rooms beside the plain list writer.
#include "core/archivememory.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/imageslist.h"
#include "model/itemslist.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {
// Build derives a job from these counts, loop indices and fixed values alone, so each run of it
// gives the same contents and the size JobBytes measures once holds for the other benchmarks.
constexpr int Images = 20000;
constexpr int Subjects = 5000;
constexpr int Families = 1500;
constexpr int Folders = 60;

// The four lists that Write saves and Read fills. A new Job starts with its lists
// default-constructed, which is the state Build and Read are given here.
struct Job {
    CImagesList images;
    CItemsList subjects;
    CFamiliesList families;
    CFoldersList folders;
};

// Adds to the lists without clearing them, so callers pass a fresh Job. The ids are one-based
// numbers as text and do not repeat within a list.
void Build(Job& job)
{
    for (int i = 0; i < Folders; ++i) {
        CFolderRecord f;
        f.id = QString::number(i + 1);
        f.Name = QStringLiteral("Class %1").arg(i + 1);
        f.FolderKey = QStringLiteral("FK%1").arg(i);
        job.folders.Add(f);
    }
    for (int i = 0; i < Families; ++i) {
        CFamilyRecord f;
        f.id = QString::number(i + 1);
        f.Name = QStringLiteral("Family %1").arg(i);
        f.FamilyKey = QStringLiteral("K%1").arg(i);
        // Labels repeat: families 0, 700 and 1400 all get L0. With 1500 families, L0 to L99 occur
        // three times and the others twice.
        f.label = QStringLiteral("L%1").arg(i % 700);
        job.families.Add(f);
    }
    for (int i = 0; i < Subjects; ++i) {
        CSubjectRecord s;
        s.key = CObjectID(QString::number(i + 1));
        s.keyText = QStringLiteral("S%1").arg(i);
        s.labels = QStringLiteral("Grade %1").arg(i % 12);
        job.subjects.Add(s);
    }
    for (int i = 0; i < Images; ++i) {
        CImageRecord r;
        r.id = QString::number(i + 1);
        r.number = i + 1;
        // The index is padded with zeros to five digits, so 42 gives IMG_00042.JPG. Every index is
        // below 100000, which keeps all the paths equally long.
        r.file = QStringLiteral("\\\\server\\jobs\\2024\\IMG_%1.JPG").arg(i, 5, 10, QChar('0'));
        r.flags = ImageFlagFileIsPath;
        r.imageKey = QStringLiteral("IK%1").arg(i);
        // The three values cycle with different periods, so neighbouring images differ. Image 149
        // gets 0.49, -0.29 and 1.59, from the remainders 49, 29 and 59.
        r.crop = CropScale(0.01 * (i % 50), -0.01 * (i % 30), 1.0 + 0.01 * (i % 90));
        // A fixed date and time, not the clock, keeps the contents the same from run to run.
        r.creation = CreationInfo(QDateTime(QDate(2024, 9, 1), QTime(8, 0)), QStringLiteral("station"));
        job.images.Add(r);
    }
}

// The order of the lists and the final false argument are the layout contract with Read: a change
// here needs the same change there.
void Write(const Job& job, ArchiveMemory& ar)
{
    WriteArchiveFoldersList(ar, job.folders);
    WriteArchiveFamiliesList(ar, job.families);
    WriteArchiveItemsList(ar, job.subjects);
    WriteArchiveImagesStream(ar, job.images, false);
}

void Read(ArchiveMemory& ar, Job& job)
{
    // Writing leaves the archive at its end, so reading must go back to the start. This also lets
    // BM_ReadJob read one archive again in each round.
    ar.Seek(0, 0);
    ReadArchiveFoldersList(ar, job.folders);
    ReadArchiveFamiliesList(ar, job.families);
    ReadArchiveItemsList(ar, job.subjects);
    ReadArchiveImagesStream(ar, job.images, false);
}

// The static's initializer builds and writes a whole job on the first call, and later calls return
// the kept number. Callers therefore ask for it outside their timed loops.
std::uint32_t JobBytes()
{
    static const std::uint32_t bytes = [] {
        Job job;
        Build(job);
        ArchiveMemory ar(4000);
        Write(job, ar);
        return ar.Length();
    }();
    return bytes;
}

void BM_BuildJob(benchmark::State& state)
{
    for (auto _ : state) {
        // The job is also destroyed inside the loop, so the time covers freeing the lists as well
        // as filling them.
        Job job;
        Build(job);
        benchmark::DoNotOptimize(job.images.GetCount());
    }
}

void BM_WriteJob(benchmark::State& state)
{
    Job job;
    Build(job);
    for (auto _ : state) {
        ArchiveMemory ar(4000);
        Write(job, ar);
        benchmark::DoNotOptimize(ar.Length());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * JobBytes());
}

void BM_ReadJob(benchmark::State& state)
{
    Job job;
    Build(job);
    ArchiveMemory ar(4000);
    Write(job, ar);
    for (auto _ : state) {
        // Each round reads into a new, empty job, so nothing from the round before is left in the
        // lists. Its destruction is timed too.
        Job back;
        Read(ar, back);
        benchmark::DoNotOptimize(back.images.GetCount());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * ar.Length());
}

void BM_SaveAndReopenJob(benchmark::State& state)
{
    Job job;
    Build(job);
    for (auto _ : state) {
        ArchiveMemory ar(4000);
        Write(job, ar);
        Job back;
        Read(ar, back);
        benchmark::DoNotOptimize(back.subjects.GetCount());
    }
    // The job's bytes count once per round although they are both written and read, so the rate is
    // that of the whole round trip.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * JobBytes());
}

// The subject list written record by record into rooms (each record's own length and the headroom
// a save gives it), beside the plain list writer, in alternating rounds on the same list:
// "rooms_over_plain" is what laying the records into their rooms costs a save.
void BM_WriteSubjectsInRooms(benchmark::State& state)
{
    Job job;
    Build(job);
    std::vector<std::uint32_t> rooms;
    for (auto p = job.subjects.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = job.subjects.GetNext(p)) {
        // A new archive for each record makes its length that record's own length. This pass runs
        // before the timed loop.
        ArchiveMemory one(256);
        WriteArchiveSubjectRecord(one, job.subjects.GetAt(p));
        // The headroom is an eighth of the record but at least 24 bytes: 100 bytes get a room of
        // 124, 400 bytes a room of 450.
        rooms.push_back(one.Length() + std::max<std::uint32_t>(24, one.Length() / 8));
    }
    double roomsSeconds = 0, plainSeconds = 0;
    int round = 0;
    auto inRooms = [&] {
        const auto start = std::chrono::steady_clock::now();
        ArchiveMemory ar(4000);
        // Pairs each record with its room by position, so this walk must visit the list in the
        // same order as the walk that filled rooms.
        std::size_t i = 0;
        for (auto p = job.subjects.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = job.subjects.GetNext(p))
            benchmark::DoNotOptimize(WriteArchiveSubjectRecordSized(ar, job.subjects.GetAt(p), rooms[i++]));
        benchmark::DoNotOptimize(ar.Length());
        // The clock is read before the archive is destroyed, so freeing it is in neither side's
        // seconds.
        roomsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto plain = [&] {
        const auto start = std::chrono::steady_clock::now();
        ArchiveMemory ar(4000);
        WriteArchiveItemsList(ar, job.subjects);
        benchmark::DoNotOptimize(ar.Length());
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        // Round 1 starts with the rooms, round 2 with the plain writer, so neither side always
        // runs on caches warmed by the other.
        if (++round % 2) {
            inRooms();
            plain();
        } else {
            plain();
            inRooms();
        }
    }
    // The framework's own time covers both writers together, so the sides are reported through
    // counters. 30 ms against 25 ms gives 1.2.
    state.counters["rooms_over_plain"] = plainSeconds > 0 ? roomsSeconds / plainSeconds : 0;
    state.counters["rooms_ms"] = 1000 * roomsSeconds / double(state.iterations());
    state.counters["plain_ms"] = 1000 * plainSeconds / double(state.iterations());
}

// The floor: copying the same number of bytes once.
void BM_MemcpyJobBytes(benchmark::State& state)
{
    const std::vector<char> from(JobBytes(), 'x');
    std::vector<char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Makes the compiler assume the copied memory is read, so it can't drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * from.size());
    state.counters["bytes"] = double(from.size());
}
} // namespace

BENCHMARK(BM_BuildJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopenJob)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyJobBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSubjectsInRooms)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
