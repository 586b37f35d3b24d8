// Merging a school job file (5,000 subjects in 60 folders with a pre-order each, 2,000 families in
// four sets with two members each, 20,000 images with their drafts, every image matched) into a
// new database job through the merge driver, beside the same work done
// plainly: reading the same job file's records and pictures and writing the very rows the merge
// wrote (found by comparing the databases before and after the first merge) in multi-row
// statements, the two taking turns. Reported: the ratio of their times, images per second, the
// rows written and every server command per image.
#include "bench/jobfilebench.h"
#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/connection.h"
#include "zorimage/engine.h"

#include "benchdatabase.h"
#include "benchprofile.h"
#include "writtenrows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <mysql.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int Images = 20000;
constexpr int Subjects = 5000;
constexpr int Folders = 60;
constexpr int Families = 2000;
constexpr int FamilySets = 4;

QTemporaryDir* g_dir = nullptr;
BenchDatabase g_database;
bool g_ready = false;
int g_run = 0;

QString SourcePath()
{
    return g_dir->filePath(QStringLiteral("School.qwf"));
}

void BuildSource()
{
    CTheDocument job(BackEndJobFile);
    job.NewDocument(SourcePath(), 0, JobAttributes(), false);
    QList<CObjectID> folders, subjects;
    for (int i = 0; i < Folders; ++i)
        folders << job.CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i + 1), CDetailsValues(), QStringLiteral("FK%1").arg(i));
    for (int i = 0; i < Subjects; ++i)
        subjects << job.CreateSubject(folders[i % Folders], QStringLiteral("S%1").arg(i), CDetailsValues(), QString());
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int i = 0; i < Images; ++i) {
        picture.fill(QColor::fromHsv((i * 37) % 360, 200, 80 + i % 150));
        CImageSource source;
        source.bitmap = BitmapFromQImage(picture);
        source.file = QStringLiteral("/photos/school/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        job.AddImage(ImageTypeIndividual, source, -1);
    }
    for (int n = 1; n <= Images; ++n)
        job.MatchImageToSubject(n, subjects[(n - 1) % Subjects]);
    QList<CObjectID> sets;
    for (int i = 0; i < FamilySets; ++i)
        sets << job.CreateFamilySet(QStringLiteral("Grade %1").arg(i + 1), QStringLiteral("FS%1").arg(i));
    for (int i = 0; i < Families; ++i) {
        const CObjectID family = job.CreateFamily(sets[i % FamilySets], folders[i % Folders], QStringLiteral("Family %1").arg(i),
                                                  CDetailsValues(), QStringLiteral("FA%1").arg(i));
        job.AddFamilyMember(family, subjects[2 * i], QString());
        job.AddFamilyMember(family, subjects[2 * i + 1], QString());
    }
    CPreOrderItems items(2);
    items[0].PackageCode = QStringLiteral("A");
    items[0].Copies = 1;
    items[1].PackageCode = QStringLiteral("B");
    items[1].Copies = 2;
    for (int i = 0; i < Subjects; ++i) {
        job.AddPreOrder(CTypedObjectID(OT_SUBJECT, subjects[i]), items, CObjectID(), CObjectID());
        if (i % 3 == 0)
            job.SetPreOrderPaid(CTypedObjectID(OT_SUBJECT, subjects[i]), true, CObjectID());
    }
    job.SaveDocument();
    job.CloseDocument();
}

void Prepare()
{
    zorImage::RegisterEngineClasses();
    if (!g_database.Open(QStringLiteral("ot_jobmerge"))) {
        std::fprintf(stderr, "jobmerge_bench: the database benchmark is skipped: %s\n", qPrintable(g_database.why));
        return;
    }
    sql::GetDatabaseServer() = g_database.db;
    BuildSource();
    g_ready = true;
}

void Finish()
{
    sql::GetDatabaseServer().reset();
    g_database.Drop();
}

// Every record and picture the merge reads, read from the same job file.
bool ReadSourceJobFile()
{
    CTheDocument source(BackEndJobFile);
    if (!source.OpenDocument(SourcePath(), OpenAsSource))
        return false;
    for (const CObjectID& subject : source.GetSubjects()) {
        benchmark::DoNotOptimize(source.GetSubjectKey(subject));
        CPreOrderEntries entries;
        source.GetPreOrderItems(CTypedObjectID(OT_SUBJECT, subject), entries);
        benchmark::DoNotOptimize(entries);
    }
    for (const CObjectID& family : source.GetFamilies()) {
        benchmark::DoNotOptimize(source.Impl()->GetFamily(family));
        benchmark::DoNotOptimize(source.Impl()->GetFamilyMembers(family));
    }
    for (const CObjectID& image : source.GetImages(ImageTypeIndividual)) {
        benchmark::DoNotOptimize(source.GetImageRecord(image));
        benchmark::DoNotOptimize(source.GetOriginalImage(image));
        benchmark::DoNotOptimize(source.GetMatchTableKey(image));
    }
    source.CloseDocument();
    return true;
}

// The source's bytes, read as a plain reader reads a file.
qint64 ReadSourceBytes()
{
    QFile file(SourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    std::vector<char> buffer(1 << 20);
    for (qint64 n; (n = file.read(buffer.data(), qint64(buffer.size()))) > 0;)
        total += n;
    return total;
}


std::vector<QString> Databases()
{
    return {g_database.database, g_database.database + QStringLiteral("_aux")};
}

// The merge into a new database job beside the plain reading and writing of the same work,
// taking turns; the time is the merge's. Each side leaves the databases as it found them, since
// keys are unique in the whole database and the next turn takes the same ones.
void BM_MergeJobFileIntoDatabaseJobBesidePlainWrites(benchmark::State& state)
{
    if (!g_ready) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    qint64 trips = 0;
    double mergeSeconds = 0, plainSeconds = 0;
    int round = 0;
    bool ok = true;
    bool readOk = true;
    QByteArray failure; // outlives the loop: the library keeps the text it is given
    // The rows of a new empty job, and those the first merge wrote into it.
    WrittenRows empty, written;
    bool captured = false;
    std::vector<double> mergeCpu, mergeServer, libraryCpu, libraryServer;
    auto merge = [&] {
        const WrittenRows::Snapshot before = captured ? WrittenRows::Snapshot() : WrittenRows::Take(*g_database.db, Databases());
        CTheDocument target(BackEndDatabase);
        target.NewDocument(QStringLiteral("SQL:Merged %1").arg(++g_run), 0, {}, false);
        const WrittenRows::Snapshot made = captured ? WrittenRows::Snapshot() : WrittenRows::Take(*g_database.db, Databases());
        QElapsedTimer timer;
        timer.start();
        const qint64 start = ServerCommands(*g_database.db);
        const double cpu = ProcessSeconds(), server = ServerSeconds();
        const bool merged = target.MergeJob(SourcePath(), MergeMode::Merge, 0, 0, MergeImports());
        trips += ServerCommands(*g_database.db) - start - 1;
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        mergeCpu.push_back(ProcessSeconds() - cpu);
        mergeServer.push_back(ServerSeconds() - server);
        mergeSeconds += seconds;
        state.SetIterationTime(seconds);
        ok = ok && merged;
        // Which side failed, and how, so that a rare failure says what it was.
        const int copied = target.GetImages(ImageTypeIndividual).size();
        const int subjects = target.GetSubjects().size();
        const int families = target.Impl()->GetFamilies().size();
        if (!ok || copied != Images || subjects != Subjects || families != Families) {
            failure = QByteArray(!readOk ? "the source job file could not be read; " : !ok ? "the merge failed; " : "")
                      + "the merge did not copy every image: the job has " + QByteArray::number(copied) + " images and "
                      + QByteArray::number(subjects) + " subjects and " + QByteArray::number(families)
                      + " families after turn " + QByteArray::number(g_run);
            state.SkipWithError(failure.constData());
        }
        const QByteArray job = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(target.Impl())->GetOpenJobID());
        target.CloseDocument();
        if (!captured) {
            const WrittenRows::Snapshot after = WrittenRows::Take(*g_database.db, Databases());
            empty = WrittenRows::Between(*g_database.db, before, made);
            written = WrittenRows::Between(*g_database.db, made, after);
            captured = true;
            // The job's rows in the store, which the job's own removal leaves.
            WrittenRows::Between(*g_database.db, before, after).Remove(*g_database.db);
        }
        g_database.db->Query("DELETE FROM Jobs WHERE JobID=" + job);
    };
    // The same job file read, and the merge's rows written into the same empty job.
    auto plain = [&] {
        empty.Write(*g_database.db);
        QElapsedTimer timer;
        timer.start();
        readOk = ReadSourceJobFile() && readOk;
        written.Write(*g_database.db);
        plainSeconds += double(timer.nsecsElapsed()) / 1e9;
        written.Remove(*g_database.db);
        empty.Remove(*g_database.db);
        ok = ok && readOk;
    };
    // The floor: the source's bytes read and the same rows written through the client library
    // alone (its parameters made before the clock).
    std::shared_ptr<WrittenRows::PlainWork> work;
    MYSQL* raw = nullptr;
    std::vector<double> mergeTurns, libraryTurns;
    auto library = [&] {
        if (!work) {
            work = written.MakePlainWork();
            raw = mysql_init(nullptr);
            mysql_options(raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
            // Bounded as the program's own session is, so that a stalled server ends the run
            // with an error naming this side instead of waiting forever.
            const unsigned int connectTimeout = 10, ioTimeout = 60;
            mysql_options(raw, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
            mysql_options(raw, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
            mysql_options(raw, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
            if (!mysql_real_connect(raw, qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST").toUtf8().constData(),
                                    qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER").toUtf8().constData(),
                                    qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD").toUtf8().constData(),
                                    g_database.database.toUtf8().constData(),
                                    qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt(), nullptr, 0)) {
                failure = mysql_error(raw);
                state.SkipWithError(failure.constData());
                return;
            }
        }
        empty.Write(*g_database.db);
        QElapsedTimer timer;
        timer.start();
        const double cpu = ProcessSeconds(), server = ServerSeconds();
        const qint64 read = ReadSourceBytes();
        const QByteArray error = WrittenRows::WritePlain(raw, *work);
        libraryTurns.push_back(double(timer.nsecsElapsed()) / 1e9);
        libraryCpu.push_back(ProcessSeconds() - cpu);
        libraryServer.push_back(ServerSeconds() - server);
        written.Remove(*g_database.db);
        empty.Remove(*g_database.db);
        if (read <= 0 || !error.isEmpty()) {
            failure = "the plain library's side failed: " + error;
            state.SkipWithError(failure.constData());
        }
    };
    for (auto _ : state) {
        const double before = mergeSeconds;
        if (round++ % 2 == 0 || !captured) {
            merge();
            plain();
            library();
        } else {
            library();
            plain();
            merge();
        }
        mergeTurns.push_back(mergeSeconds - before);
    }
    if (raw)
        mysql_close(raw);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["library_median_ms"] = median(libraryTurns) * 1000.0;
    state.counters["merge_median_ms"] = median(mergeTurns) * 1000.0;
    state.counters["ratio_to_library"] = median(mergeTurns) / median(libraryTurns);
    state.counters["merge_cpu_ms"] = median(mergeCpu) * 1000.0;
    state.counters["library_cpu_ms"] = median(libraryCpu) * 1000.0;
    if (!qEnvironmentVariableIsEmpty("ORVANTA_BENCH_SERVER_PID")) {
        state.counters["merge_server_cpu_ms"] = median(mergeServer) * 1000.0;
        state.counters["library_server_cpu_ms"] = median(libraryServer) * 1000.0;
    }
    const double runs = double(state.iterations());
    state.counters["images_per_second"] = double(Images) * runs / mergeSeconds;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / runs;
    state.counters["ratio_to_plain"] = mergeSeconds / plainSeconds;
    state.counters["rows_written"] = double(written.RowCount());
    state.counters["round_trips"] = double(trips) / runs;
    state.counters["round_trips_per_image"] = double(trips) / runs / Images;
}

} // namespace

BENCHMARK(BM_MergeJobFileIntoDatabaseJobBesidePlainWrites)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(argc, argv, &g_dir, Prepare, Finish);
}
