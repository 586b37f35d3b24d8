// Round trips of the database back end's built operations beside a plain prepared statement of the
// same work, on the loopback test server: the statement cache's reuse, the deferred crop writes
// (ten edits of one image, then the flush), and folder reads from the back end's caches.
#include "document/sql/documentsql.h"
#include "model/objectid.h"

#include "benchdatabase.h"
#include "databasebenchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// back works over the same connection as the plain statements, so one set of server counters
// covers both sides. A null back means there is no database; why then holds the reason.
struct Env : BenchDatabase {
    std::unique_ptr<CTheDocumentSQL> back;
    QString image;
};

Env& TheEnv()
{
    return SharedEnv<Env>([](Env& env) {
        // Leaving here keeps back null, which the benchmarks and main test before they use it.
        if (!env.Open(QStringLiteral("ot_dbbench")))
            return;
        env.back = std::make_unique<CTheDocumentSQL>(nullptr, env.db);
        env.back->NewDocument(QStringLiteral("SQL:Bench"), 0, {}, false);
        env.db->Query("INSERT INTO Images (JobID,ImageKey) VALUES (" + QByteArray::number(env.back->GetOpenJobID()) + ",'B1')");
        // The insert ID belongs to the connection's last insert, so this must directly follow the
        // query above.
        env.image = QString::number(env.db->GetLastInsertId());
    });
}

// Round trips per iteration, the status query that counts them left out.
class RoundTrips {
public:
    // The count starts at construction, so prepares, warm-up calls and folder creation have to
    // come before it.
    explicit RoundTrips(sql::Server& server) : m_server(server), m_start(Questions(server)) {}
    void Report(benchmark::State& state, double operations)
    {
        const qint64 end = Questions(m_server);
        // The closing status query counts itself, hence the 1 taken off: a start of 100 and an end
        // of 111 over 10 operations give (111 - 100 - 1) / 10 = 1 trip each.
        state.counters["round_trips_per_op"] = double(end - m_start - 1) / operations;
    }

private:
    sql::Server& m_server;
    qint64 m_start;
};

void PlainPreparedKeyRead(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        // SkipWithError does not leave the function; without this return the code below would use
        // a null back.
        return;
    }
    auto statement = env.db->Prepare("SELECT JobKey FROM Jobs WHERE JobID=?", 1);
    RoundTrips trips(*env.db);
    for (auto _ : state) {
        statement->BindValue(0, sql::Value(std::int32_t(env.back->GetOpenJobID())));
        benchmark::DoNotOptimize(statement->Execute()->GetSingleValue().ToQString());
    }
    trips.Report(state, double(state.iterations()));
}

void BackEndGetJobKey(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    // One call outside the count, so that what a first read alone costs is not charged to the
    // loop.
    env.back->GetJobKey();
    RoundTrips trips(*env.db);
    for (auto _ : state)
        benchmark::DoNotOptimize(env.back->GetJobKey());
    trips.Report(state, double(state.iterations()));
}

void PlainPreparedCropUpdates(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    auto statement = env.db->Prepare("UPDATE Images SET Scale=?,CropX=?,CropY=? WHERE ImageID=?", 4);
    RoundTrips trips(*env.db);
    for (auto _ : state) {
        for (int i = 1; i <= 10; ++i) {
            // Scale runs from 1.1 to 2.0 and the crops from 0.01 to 0.1 either side of zero.
            // Neighbouring edits always differ, also from the tenth back to the first, so an
            // update never repeats the row's current values.
            statement->BindValue(0, sql::Value(1.0 + 0.1 * i));
            statement->BindValue(1, sql::Value(0.01 * i));
            statement->BindValue(2, sql::Value(-0.01 * i));
            statement->BindValue(3, sql::Value(env.image));
            statement->Execute();
        }
    }
    trips.Report(state, double(state.iterations()) * 10);
}

void BackEndDeferredCrops(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    RoundTrips trips(*env.db);
    for (auto _ : state) {
        for (int i = 1; i <= 10; ++i)
            env.back->SetImageCrop(CObjectID(env.image), CropScale(0.01 * i, -0.01 * i, 1.0 + 0.1 * i), CObjectID());
        // The flush belongs inside the loop: writes still pending at the end would escape both the
        // time and the count. Ten edits sent as a single statement would report 0.1 trips per
        // edit.
        env.back->FlushPendingWrites();
    }
    trips.Report(state, double(state.iterations()) * 10);
}

// The job's folders, made once for the folder benchmarks.
const CObjectIDList& BenchFolders(Env& env)
{
    static CObjectIDList folders;
    // Whichever folder benchmark runs first creates the 200 folders, and the other reads the same
    // ones. Callers must have checked back already.
    if (folders.isEmpty())
        for (int i = 0; i < 200; ++i)
            folders.append(env.back->CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i), CDetailsValues(), QString()));
    return folders;
}

void PlainPreparedFolderReads(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    const CObjectIDList& folders = BenchFolders(env);
    auto statement = env.db->Prepare("SELECT Name,FolderKey FROM Folders WHERE FolderID=?", 1);
    RoundTrips trips(*env.db);
    for (auto _ : state) {
        for (const CObjectID& folder : folders) {
            statement->BindValue(0, sql::Value(folder.Text()));
            benchmark::DoNotOptimize(statement->Execute()->GetSingleValue().ToQString());
        }
    }
    trips.Report(state, double(state.iterations()) * folders.size());
}

void BackEndFolderReads(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    const CObjectIDList& folders = BenchFolders(env);
    // A fresh cache: the first pass reads each record once, later passes read none.
    env.back->ResetCaches();
    // Counting starts after the reset, so the first pass's reads are included and spread over the
    // iterations: 200 trips in 10 passes over 200 folders give 0.1.
    RoundTrips trips(*env.db);
    for (auto _ : state) {
        for (const CObjectID& folder : folders) {
            benchmark::DoNotOptimize(env.back->GetFolderName(folder));
            // Name and key together count as one operation, to match the plain statement that
            // selects both columns.
            benchmark::DoNotOptimize(env.back->GetFolderKey(folder));
        }
    }
    trips.Report(state, double(state.iterations()) * folders.size());
}

void DropBenchDatabase()
{
    Env& env = TheEnv();
    // The back end goes before its database is dropped. This also runs when set-up failed, where
    // resetting a null back does nothing.
    env.back.reset();
    env.Drop();
}

} // namespace

// Wall-clock time, because a round trip is mostly waiting for the server, which CPU time would
// miss.
BENCHMARK(PlainPreparedKeyRead)->UseRealTime();
BENCHMARK(BackEndGetJobKey)->UseRealTime();
BENCHMARK(PlainPreparedCropUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackEndDeferredCrops)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainPreparedFolderReads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackEndFolderReads)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return DatabaseBenchMain(argc, argv, "dbbackend_bench", [](QString& why) {
        // TheEnv is first called here, once the application object exists and before a benchmark
        // runs.
        why = TheEnv().why;
        return bool(TheEnv().back);
    }, DropBenchDatabase);
}
