// A school job in a job file, built through the document: 20,000 linked images with their drafts,
// 5,000 subjects in 60 folders, 1,500 families, 2,000 customers, every image matched. Measured:
// the first save, reopening, saving unchanged, and changing one subject's key length and saving
// again beside a change that keeps the length, writing the file's bytes to a plain file in the same
// run. "written_bytes" is what the process wrote during one save: far below the file's size when
// the image data is left where it is; the one-subject save reports the changed record's bytes
// beside it ("changed_record_bytes"). A family's and a folder's name, a customer, a folder's parent
// link and a match entry's text change length the same way, and a subject's key grows past its
// room, each beside an edit of the same list that keeps every length. The drafts are written while the images are added, before the first save: "drafts_s" and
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
#include <functional>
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

// The bytes one save writes after edit.
double SavedBytes(CTheDocument& job, const std::function<void()>& edit)
{
    edit();
    const double before = WrittenBytes();
    benchmark::DoNotOptimize(job.SaveDocument());
    return WrittenBytes() - before;
}

// A text of the same length with its last character changed: the baseline edits.
QString SameLength(QString text)
{
    if (text.isEmpty())
        return QStringLiteral("x");
    text[text.size() - 1] = text.back() == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    return text;
}

// The other of two texts that differ in length.
QString OtherLength(const QString& text, const QString& shorter, const QString& longer)
{
    return text.size() <= shorter.size() ? longer : shorter;
}

// One record of a list changes length and the job is saved, beside an edit of the same list that
// keeps every length, in the same rounds in alternating order. "written_over_same_length" is the
// ratio of the bytes the two saves handed to write().
void MeasureLengthChange(benchmark::State& state, CTheDocument& job, const std::function<void()>& changeLength,
                         const std::function<void()>& keepLength)
{
    // Both edits once before the measured saves, so each record already took its new room.
    SavedBytes(job, changeLength);
    SavedBytes(job, keepLength);
    double lengthBytes = 0, sameBytes = 0;
    int generation = 0;
    for (auto _ : state) {
        if (++generation % 2) {
            lengthBytes += SavedBytes(job, changeLength);
            sameBytes += SavedBytes(job, keepLength);
        } else {
            sameBytes += SavedBytes(job, keepLength);
            lengthBytes += SavedBytes(job, changeLength);
        }
    }
    const double rounds = double(state.iterations());
    state.counters["written_bytes"] = lengthBytes / rounds;
    state.counters["same_length_written_bytes"] = sameBytes / rounds;
    state.counters["written_over_same_length"] = sameBytes > 0 ? lengthBytes / sameBytes : 0;
}

// A family's name 7 characters longer and back.
void BM_ChangeOneFamilyAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectID family = job.GetFamilies().value(Families / 2);
    const QString name = job.GetFamilyName(family);
    MeasureLengthChange(
        state, job, [&] { job.SetFamilyName(family, OtherLength(job.GetFamilyName(family), name, name + QStringLiteral(" longer"))); },
        [&] { job.SetFamilyName(family, SameLength(job.GetFamilyName(family))); });
    job.CloseDocument();
}

// A folder's name 7 characters longer and back.
void BM_ChangeOneFolderAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectID folder = job.GetFolders().value(Folders / 2);
    const QString name = job.GetFolderName(folder);
    MeasureLengthChange(
        state, job, [&] { job.SetFolderName(folder, OtherLength(job.GetFolderName(folder), name, name + QStringLiteral(" longer"))); },
        [&] { job.SetFolderName(folder, SameLength(job.GetFolderName(folder))); });
    job.CloseDocument();
}

// A customer's last name 7 characters longer and back.
void BM_ChangeOneCustomerAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectID id = job.GetCustomers().value(Customers / 2);
    const QString name = job.GetCustomer(id).Lastname;
    auto update = [&](QString (*change)(const QString&, const QString&)) {
        CCustomer customer = job.GetCustomer(id);
        customer.Lastname = change(customer.Lastname, name);
        job.UpdateCustomer(id, customer);
    };
    MeasureLengthChange(
        state, job,
        [&] { update([](const QString& now, const QString& first) { return OtherLength(now, first, first + QStringLiteral(" longer")); }); },
        [&] { update([](const QString& now, const QString&) { return SameLength(now); }); });
    job.CloseDocument();
}

// A folder's link to its parent: a top folder moved under another and back, which adds and takes
// away the parent's id; the baseline moves a second folder between two parents of the same id
// length.
void BM_ChangeOneLinkAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectIDList folders = job.GetFolders();
    const CObjectID moved = folders.value(Folders / 2), other = folders.value(Folders / 2 + 1);
    const CObjectID first = folders.value(0), second = folders.value(1);
    job.SetFolderParent(other, first);
    MeasureLengthChange(
        state, job, [&] { job.SetFolderParent(moved, job.GetFolderParent(moved).IsEmpty() ? first : CObjectID()); },
        [&] { job.SetFolderParent(other, job.GetFolderParent(other) == first ? second : first); });
    job.CloseDocument();
}

// One match entry's text 8 characters longer and back, in the middle of the table.
void BM_ChangeOneMatchAndSave(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectID entry = job.GetMatchTableKeys().value(Images / 2);
    const QString text = QStringLiteral("M-short");
    job.SetMatchMiscellaneous(entry, text);
    MeasureLengthChange(
        state, job,
        [&] { job.SetMatchMiscellaneous(entry, OtherLength(job.GetMatchMiscellaneous(entry), text, text + QStringLiteral(" longer!"))); },
        [&] { job.SetMatchMiscellaneous(entry, SameLength(job.GetMatchMiscellaneous(entry))); });
    job.CloseDocument();
}

// A record that outgrows its room (a key 60 characters longer): the few records after it give up
// their headroom, so the rest stay put. Each round grows another subject's key, from the middle of
// the list on, beside a same-length edit of that subject's key in alternating order; "written_bytes"
// against "list_bytes", one copy of the subject list.
void BM_GrowOneSubjectPastItsRoom(benchmark::State& state)
{
    CTheDocument job(JobFile);
    job.OpenDocument(JobPath(), OpenSkipPostOpen);
    const CObjectIDList subjects = job.GetSubjects();
    double written = 0, sameBytes = 0;
    int next = Subjects / 2;
    for (auto _ : state) {
        const CObjectID subject = subjects.value(next % Subjects);
        auto grow = [&] { job.SetSubjectKey(subject, job.GetSubjectKey(subject) + QString(60, QLatin1Char('g'))); };
        auto keep = [&] { job.SetSubjectKey(subject, SameLength(job.GetSubjectKey(subject))); };
        if (next++ % 2) {
            written += SavedBytes(job, grow);
            sameBytes += SavedBytes(job, keep);
        } else {
            sameBytes += SavedBytes(job, keep);
            written += SavedBytes(job, grow);
        }
    }
    state.counters["written_bytes"] = written / double(state.iterations());
    state.counters["same_length_written_bytes"] = sameBytes / double(state.iterations());
    state.counters["written_over_same_length"] = sameBytes > 0 ? written / sameBytes : 0;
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
BENCHMARK(BM_ChangeOneFamilyAndSave)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ChangeOneFolderAndSave)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ChangeOneCustomerAndSave)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ChangeOneLinkAndSave)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_ChangeOneMatchAndSave)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PlainFileSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunJobFileBenchmarks(argc, argv, &g_dir, zorImage::RegisterEngineClasses); }
