// Opening a large database job (20,000 images and 5,000 subjects) through the back end beside
// the very statements it sends, sent again as plain queries, taking turns, and the round trips of a subject edit
// (matching an image to a subject, and its label and identifier) through the back end.
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "model/objectid.h"

#include "benchdatabase.h"
#include "databasebenchmain.h"
#include "benchprofile.h"
#include "recordingserver.h"

#include <benchmark/benchmark.h>

#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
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
    return SharedEnv<Env>([](Env& env) {
        if (!env.Open(QStringLiteral("ot_dbjob")))
            return;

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
    });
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

// The shared job with its back end; null, the benchmark skipped with the reason, where it has none.
Env* EnvWithBackEnd(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return nullptr;
    }
    return &env;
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
    Env* const ready = EnvWithBackEnd(state);
    if (!ready)
        return;
    Env& env = *ready;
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

// The same statements sent through the client library itself on a session of its own: each a
// plain query, its result stored and every field of every row read (its bytes touched).
struct PlainSession {
    MYSQL* mysql = nullptr;
    QByteArray why;
    PlainSession()
    {
        mysql = mysql_init(nullptr);
        mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        Env& env = TheEnv();
        if (!mysql_real_connect(mysql, qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST").toUtf8().constData(),
                                qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER").toUtf8().constData(),
                                qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD").toUtf8().constData(),
                                env.database.toUtf8().constData(), qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt(),
                                nullptr, 0))
            why = mysql_error(mysql);
    }
    ~PlainSession() { mysql_close(mysql); }
    // Rows read; -1 on a failure.
    qint64 Run(const std::vector<QByteArray>& statements, unsigned* sum)
    {
        qint64 rows = 0;
        for (const QByteArray& statement : statements) {
            if (mysql_real_query(mysql, statement.constData(), static_cast<unsigned long>(statement.size())))
                return -1;
            MYSQL_RES* res = mysql_store_result(mysql);
            if (!res) {
                if (mysql_field_count(mysql) != 0)
                    return -1;
                continue;
            }
            const unsigned columns = mysql_num_fields(res);
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res);
                for (unsigned c = 0; c < columns; ++c)
                    if (row[c] && lengths[c])
                        *sum += unsigned(static_cast<unsigned char>(row[c][0])) + unsigned(lengths[c]);
                ++rows;
            }
            mysql_free_result(res);
        }
        return rows;
    }
};

// The open through the back end beside the same statements through the client library itself,
// taking turns; the time is the back end's.
void BackEndOpenLargeJobBesideClientLibrary(benchmark::State& state)
{
    Env* const ready = EnvWithBackEnd(state);
    if (!ready)
        return;
    Env& env = *ready;
    const std::vector<QByteArray>& statements = OpenStatements();
    PlainSession plain;
    if (!plain.why.isEmpty()) {
        state.SkipWithError(plain.why.constData());
        return;
    }
    std::vector<double> backTurns, plainTurns;
    unsigned sum = 0;
    qint64 plainRows = 0;
    bool backFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool backEnd = (side == 0) == backFirst;
            QElapsedTimer timer;
            timer.start();
            if (backEnd) {
                OpenAndRead(*env.back, env.path);
                seconds = double(timer.nsecsElapsed()) / 1e9;
                backTurns.push_back(seconds);
            } else {
                const qint64 rows = plain.Run(statements, &sum);
                plainTurns.push_back(double(timer.nsecsElapsed()) / 1e9);
                if (rows < 0) {
                    state.SkipWithError(mysql_error(plain.mysql));
                    return;
                }
                plainRows += rows;
            }
        }
        backFirst = !backFirst;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(sum);
    const double runs = double(state.iterations());
    state.counters["statements"] = double(statements.size());
    state.counters["plain_rows"] = double(plainRows) / runs;
    state.counters["back_median_ms"] = Median(backTurns) * 1000.0;
    state.counters["library_median_ms"] = Median(plainTurns) * 1000.0;
    state.counters["ratio_to_library"] = Median(backTurns) / Median(plainTurns);
}

// A subject edit the back end has: an image matched to another subject, written by the
// deferred flush.
void BackEndSubjectMatchEdit(benchmark::State& state)
{
    Env* const ready = EnvWithBackEnd(state);
    if (!ready)
        return;
    Env& env = *ready;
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
    Env* const ready = EnvWithBackEnd(state);
    if (!ready)
        return;
    Env& env = *ready;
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
BENCHMARK(BackEndOpenLargeJobBesideClientLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK(BackEndSubjectMatchEdit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackEndSubjectLabelEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return DatabaseBenchMain(argc, argv, "dbjob_bench", [](QString& why) {
        why = TheEnv().why;
        return bool(TheEnv().back);
    }, DropBenchDatabase);
}
