// Merging a school job file (5,000 subjects in 60 folders, 20,000 images with their drafts, every
// image matched) into a new database job through the merge driver, beside reading the same job
// file's records and pictures alone (the part of the merge no database can make faster), the two
// taking turns. Reported: the ratio of their times, images per second and the server round trips
// per image.
#include "bench/jobfilebench.h"
#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/connection.h"
#include "zorimage/engine.h"

#include "benchdatabase.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Images = 20000;
constexpr int Subjects = 5000;
constexpr int Folders = 60;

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
    for (const CObjectID& subject : source.GetSubjects())
        benchmark::DoNotOptimize(source.GetSubjectKey(subject));
    for (const CObjectID& image : source.GetImages(ImageTypeIndividual)) {
        benchmark::DoNotOptimize(source.GetImageRecord(image));
        benchmark::DoNotOptimize(source.GetOriginalImage(image));
        benchmark::DoNotOptimize(source.GetMatchTableKey(image));
    }
    source.CloseDocument();
    return true;
}

// The merge into a new database job beside reading the source alone, taking turns; the time is
// the merge's.
void BM_MergeJobFileIntoDatabaseJobBesideReadingIt(benchmark::State& state)
{
    if (!g_ready) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    qint64 trips = 0;
    double mergeSeconds = 0, readSeconds = 0;
    int round = 0;
    bool ok = true;
    bool readOk = true;
    QByteArray failure; // outlives the loop: the library keeps the text it is given
    for (auto _ : state) {
        CTheDocument target(BackEndDatabase);
        target.NewDocument(QStringLiteral("SQL:Merged %1").arg(++g_run), 0, {}, false);
        const double mergedBefore = mergeSeconds;
        InTurns(
            round,
            [&] {
                const qint64 start = Questions(*g_database.db);
                const bool merged = target.MergeJob(SourcePath(), MergeMode::Merge, 0, 0, MergeImports());
                trips += Questions(*g_database.db) - start - 1;
                return merged;
            },
            mergeSeconds, [&] { return readOk = ReadSourceJobFile() && readOk; }, readSeconds, ok);
        state.SetIterationTime(mergeSeconds - mergedBefore);
        // Which side failed, and how, so that a rare failure says what it was.
        const int copied = target.GetImages(ImageTypeIndividual).size();
        const int subjects = target.GetSubjects().size();
        if (!ok || copied != Images || subjects != Subjects) {
            failure = QByteArray(!readOk ? "the source job file could not be read; " : !ok ? "the merge failed; " : "")
                      + "the merge did not copy every image: the job has " + QByteArray::number(copied) + " images and "
                      + QByteArray::number(subjects) + " subjects after turn " + QByteArray::number(g_run);
            state.SkipWithError(failure.constData());
        }
        const QByteArray job = QByteArray::number(dynamic_cast<CTheDocumentSQL*>(target.Impl())->GetOpenJobID());
        target.CloseDocument();
        // Keys are unique in the whole database: the next turn's job takes the same ones.
        g_database.db->Query("DELETE FROM Jobs WHERE JobID=" + job);
    }
    const double runs = double(state.iterations());
    state.counters["images_per_second"] = double(Images) * runs / mergeSeconds;
    state.counters["reading_ms"] = readSeconds * 1000.0 / runs;
    state.counters["ratio_to_reading"] = mergeSeconds / readSeconds;
    state.counters["round_trips"] = double(trips) / runs;
    state.counters["round_trips_per_image"] = double(trips) / runs / Images;
}

} // namespace

BENCHMARK(BM_MergeJobFileIntoDatabaseJobBesideReadingIt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(argc, argv, &g_dir, Prepare, Finish);
}
