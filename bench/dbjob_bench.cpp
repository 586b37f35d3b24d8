// Opening a large database job (20,000 images and 5,000 subjects) through the back end beside
// the very statements it sends, sent again as plain queries, taking turns, and the round trips of a subject edit
// (matching an image to a subject, and its label and identifier) through the back end.
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "model/objectid.h"

#include "benchdatabase.h"
#include "recordingserver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kImages = 20000;
constexpr int kSubjects = 5000;

struct Env : BenchDatabase {
    std::unique_ptr<CTheDocumentSQL> back;
    QString path;
    QByteArray job;
    double loadSeconds = 0;
};

Env& TheEnv()
{
    static Env env;
    static bool ready = false;
    if (ready)
        return env;
    ready = true;
    if (!env.Open(QStringLiteral("ot_dbjob")))
        return env;

    QElapsedTimer load;
    load.start();
    CTheDocumentSQL maker(nullptr, env.db);
    maker.NewDocument(QStringLiteral("SQL:Large school"), 0, {}, false);
    env.path = maker.GetPathName();
    env.job = QByteArray::number(maker.GetOpenJobID());
    // The images go through the back end one by one, numbered as a workstation numbers them.
    for (int i = 0; i < kImages; ++i) {
        CImageSource source;
        source.file = QStringLiteral("/photos/school/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        source.flags = CImageSource::Linked;
        // Keys of our own: at this count two random keys of the back end can meet, and an add
        // does not yet try another one.
        source.key = QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'));
        maker.AddImage(-2, source, 0);
    }
    // The subjects through the back end too, each with its label and key.
    for (int i = 0; i < kSubjects; ++i)
        maker.CreateSubject(CObjectID(), QStringLiteral("Subject %1").arg(i), CDetailsValues(),
                            QStringLiteral("S%1").arg(i));
    // Four images to each subject.
    env.db->Query("INSERT INTO ImageMatches (ImageID,SubjectID) SELECT i.ImageID,s.SubjectID FROM (SELECT ImageID, "
                  "ROW_NUMBER() OVER (ORDER BY ImageID)-1 AS n FROM Images WHERE JobID="
                  + env.job
                  + ") i JOIN (SELECT SubjectID,ROW_NUMBER() OVER (ORDER BY SubjectID)-1 AS n FROM Subjects WHERE "
                    "JobID="
                  + env.job + ") s ON s.n=i.n DIV 4");
    maker.CloseDocument();
    env.loadSeconds = double(load.elapsed()) / 1000.0;
    env.back = std::make_unique<CTheDocumentSQL>(nullptr, env.db);
    return env;
}

// The job opened and its image list, records and match table read, as the images view and the
// match table show them after an open.
void OpenAndRead(CTheDocumentSQL& back, const QString& path)
{
    back.OpenDocument(path, 0);
    benchmark::DoNotOptimize(back.GetImageCount(-2));
    const CObjectIDList keys = back.GetMatchTableKeys();
    benchmark::DoNotOptimize(keys.size());
    benchmark::DoNotOptimize(back.GetImageKey(keys.last()));
    const CObjectIDList subjects = back.GetSubjects();
    benchmark::DoNotOptimize(back.GetSubjectName(subjects.last()));
    back.CloseDocument();
}

// The statements one open sends, as plain SQL: a back end over a recording connection does the
// same open once.
const std::vector<QByteArray>& OpenStatements()
{
    static std::vector<QByteArray> statements;
    Env& env = TheEnv();
    if (statements.empty() && env.back) {
        auto recorder = std::make_shared<RecordingServer>(env.db);
        {
            CTheDocumentSQL back(nullptr, recorder);
            OpenAndRead(back, env.path);
        }
        statements = recorder->statements;
    }
    return statements;
}

// The open through the back end beside the same statements sent as plain queries, every row and
// value of them read, taking turns; the time is the back end's. Both sides count every command the
// server takes (prepares and closes too), so a side that prepares more is seen to.
void BackEndOpenLargeJob(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    const std::vector<QByteArray>& statements = OpenStatements();
    qint64 trips = 0, plainTrips = 0;
    double backSeconds = 0, plainSeconds = 0;
    qint64 plainRows = 0;
    bool backFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool backEnd = (side == 0) == backFirst;
            const qint64 before = ServerCommands(*env.db);
            QElapsedTimer timer;
            timer.start();
            if (backEnd) {
                OpenAndRead(*env.back, env.path);
                seconds = double(timer.nsecsElapsed()) / 1e9;
                backSeconds += seconds;
                trips += ServerCommands(*env.db) - before - 1;
            } else {
                sql::Value v;
                for (const QByteArray& statement : statements) {
                    auto result = env.db->Query(statement);
                    const int columns = result->GetColumnCount();
                    while (result->Next()) {
                        for (int c = 0; c < columns; ++c)
                            result->GetValue(c, &v);
                        ++plainRows;
                    }
                }
                plainSeconds += double(timer.nsecsElapsed()) / 1e9;
                plainTrips += ServerCommands(*env.db) - before - 1;
            }
        }
        backFirst = !backFirst;
        state.SetIterationTime(seconds);
    }
    const double runs = double(state.iterations());
    state.counters["round_trips_per_open"] = double(trips) / runs;
    state.counters["plain_round_trips"] = double(plainTrips) / runs;
    state.counters["statements"] = double(statements.size());
    state.counters["plain_rows"] = double(plainRows) / runs;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / runs;
    state.counters["ratio_to_plain"] = backSeconds / plainSeconds;
    state.counters["load_seconds"] = env.loadSeconds;
}

// A subject edit the back end has: an image matched to another subject, written by the
// deferred flush.
void BackEndSubjectMatchEdit(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    env.back->OpenDocument(env.path, 0);
    const QString firstSubject = env.db->Query("SELECT MIN(SubjectID) FROM Subjects WHERE JobID=" + env.job)->GetSingleValue().ToQString();
    const QString secondSubject = QString::number(firstSubject.toLongLong() + 1);
    env.back->GetMatchTableKeys();
    const qint64 before = ServerCommands(*env.db);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        env.back->MatchImageToSubject(1, CObjectID(flip ? secondSubject : firstSubject));
        env.back->FlushPendingWrites();
    }
    state.counters["round_trips_per_edit"] = double(ServerCommands(*env.db) - before - 1) / double(state.iterations());
    env.back->CloseDocument();
}

// A subject edit of its own: the label written again, and the identifier.
void BackEndSubjectLabelEdit(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    env.back->OpenDocument(env.path, 0);
    const CObjectID subject = env.back->GetSubjects().first();
    env.back->GetSubjectName(subject);
    const qint64 before = ServerCommands(*env.db);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        env.back->SetSubjectLabels(subject, flip ? QStringLiteral("Anne") : QStringLiteral("Bob"));
        env.back->SetSubjectIdentifier(subject, flip ? QStringLiteral("A1") : QStringLiteral("B2"));
    }
    state.counters["round_trips_per_edit"] = double(ServerCommands(*env.db) - before - 1) / double(state.iterations());
    env.back->CloseDocument();
}

void DropBenchDatabase()
{
    Env& env = TheEnv();
    env.back.reset();
    env.Drop();
}

} // namespace

BENCHMARK(BackEndOpenLargeJob)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BackEndSubjectMatchEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackEndSubjectLabelEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TheEnv().back)
        std::fprintf(stderr, "dbjob_bench: the database benchmarks are skipped: %s\n", qPrintable(TheEnv().why));
    benchmark::RunSpecifiedBenchmarks();
    DropBenchDatabase();
    return 0;
}
