// Many workstations on one database job: 8 and 32 copies of this program, each its own process
// with its own connection and back end, work on the same job at once (a subject keyed with its
// pre-order, an image added, a page queued, its label corrected and the page printed), against one
// copy doing the same rounds alone, taking turns in one run. Reports each workstation's rounds per
// second against the lone one's, the server's row-lock waits and deadlocks over the run, and checks
// afterwards that every workstation's rows are there: no round lost, no image number given twice.
#include "document/imagesource.h"
#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "sql/connectionsettings.h"
#include "sql/server.h"
#include "model/objectid.h"
#include "model/preorderitem.h"

#include "benchdatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 200;
constexpr int kStartSubjects = 500;
// The steps of a round, in order, as the counters name them.
constexpr int kSteps = 6;
const char* const kStepNames[kSteps] = {"subject", "preorder", "image", "queue", "label", "printed"};

// What a workstation is told: which job, and whose rows it writes.
struct Assignment {
    QString database;
    QString path;
    QString folder;
    int run = 0;
    int station = 0;
    bool overCluster = false;
};

// The test cluster's nodes (ORVANTA_TEST_CLUSTER_HOSTS) for the runs over a cluster; empty for
// the server of the test settings.
std::vector<sql::HostPort> ClusterHosts()
{
    const QString text = qEnvironmentVariable("ORVANTA_TEST_CLUSTER_HOSTS");
    return text.isEmpty() ? std::vector<sql::HostPort>() : sql::SplitHostList(text);
}

// Over a cluster, half of the workstations use its second node and the others the first and the
// third in turn, each with the whole list to move along when its node is lost.
size_t NodeOfStation(int station) { return station % 2 == 0 ? 1 : (station / 2) % 2 == 0 ? 0 : 2; }

std::shared_ptr<sql::MySql> ConnectTo(const QString& database, int station, bool overCluster)
{
    auto db = std::make_shared<sql::MySql>();
    QString host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
    unsigned port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt();
    const std::vector<sql::HostPort> hosts = overCluster ? ClusterHosts() : std::vector<sql::HostPort>();
    if (hosts.size() == 3) {
        db->SetServers(sql::ServerList(hosts));
        host = hosts[NodeOfStation(station)].host;
        port = hosts[NodeOfStation(station)].port;
    }
    if (!db->Connect(host, port, qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER"), qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD"),
                     database))
        return nullptr;
    return db;
}

QString RowKey(int run, int station, int round)
{
    return QStringLiteral("R%1-W%2-%3").arg(run).arg(station).arg(round);
}

// What the program would show its user (a move to another server), written to the error stream
// with the round and step it came in, so that a run that lost something tells what the
// workstation met there.
struct StationLog : sql::UserMessages {
    int station = 0;
    QString round;
    const char* const* step = nullptr;
    void ShowError(const QString& text) override
    {
        std::fprintf(stderr, "workstation %d, round %s, step %s: %s\n", station, qPrintable(round), step ? *step : "-",
                     qPrintable(text));
    }
};

// One workstation: opens the job, says "ready", waits for "go" on its input, works its rounds and
// prints "done <seconds> <each step's seconds> <its longest round's seconds>" (or "failed <why>").
// Runs in a child process.
int Workstation(const Assignment& a)
{
    sql::MySqlLibraryInit();
    static StationLog log;
    log.station = a.station;
    sql::SetUserMessages(&log);
    auto db = ConnectTo(a.database, a.station, a.overCluster);
    if (!db) {
        std::printf("failed the server does not answer\n");
        return 1;
    }
    const char* failedStep = "open";
    log.step = &failedStep;
    try {
        CTheDocumentSQL back(nullptr, db);
        back.OpenDocument(a.path, 0);
        const CObjectID folder(a.folder);
        const CObjectID queue = back.GetSelectedPackQueue();
        std::printf("ready\n");
        std::fflush(stdout);
        char line[16] = {};
        if (!std::fgets(line, sizeof line, stdin) || std::strncmp(line, "go", 2) != 0)
            return 1;
        // Each step's time apart, so a crowd shows which step waits.
        double steps[kSteps] = {};
        QElapsedTimer timer, step, round;
        timer.start();
        // The longest round: how long a lost server stops the workstation.
        double longest = 0;
        int at = 0; // the step a failure stopped
        const auto done = [&](int which) {
            steps[which] += double(step.nsecsElapsed()) / 1e9;
            step.restart();
            at = which + 1;
            failedStep = kStepNames[std::min(at, kSteps - 1)];
        };
        for (int r = 0; r < kRounds; ++r) {
            at = 0;
            failedStep = kStepNames[0];
            const QString key = RowKey(a.run, a.station, r);
            log.round = key;
            round.start();
            step.start();
            const CObjectID subject = back.CreateSubject(folder, QString(), CDetailsValues(), key);
            done(0);
            back.CreatePreOrder(CTypedObjectID(OT_SUBJECT, subject),
                                CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("A"), QString(), 2)}, CObjectID(),
                                CObjectID());
            done(1);
            CImageSource source;
            source.file = QStringLiteral("/photos/%1.JPG").arg(key);
            source.flags = CImageSource::Linked;
            source.key = key;
            back.AddImage(-2, source, 0);
            done(2);
            CPackPageRecord page;
            page.QueueID = queue;
            page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
            page.Pose = QStringLiteral("1");
            page.Layout = QStringLiteral("8x10 single");
            page.Item = QStringLiteral("8x10");
            page.Copies = 1;
            const CObjectID added = back.AddToQueue(page);
            done(3);
            back.SetSubjectLabels(subject, QStringLiteral("Keyed at %1").arg(a.station));
            back.FlushPendingWrites();
            done(4);
            back.SetPackPagePrinted(added, true);
            done(5);
            longest = std::max(longest, double(round.nsecsElapsed()) / 1e9);
        }
        std::printf("done %.6f", double(timer.nsecsElapsed()) / 1e9);
        for (double seconds : steps)
            std::printf(" %.6f", seconds);
        std::printf(" %.6f\n", longest);
        std::fflush(stdout);
        back.CloseDocument();
    } catch (const std::exception& e) {
        std::printf("failed at the step %s: %s\n", failedStep, QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
        return 1;
    }
    return 0;
}

struct Env : BenchDatabase {
    QString path;
    QString folder;
    QByteArray job;
};

Env& TheEnv()
{
    return SharedEnv<Env>([](Env& env) {
        if (!env.Open(QStringLiteral("ot_stations")))
            return;
        CTheDocumentSQL maker(nullptr, env.db);
        maker.NewDocument(QStringLiteral("SQL:Shared school"), 0, {}, false);
        env.path = maker.GetPathName();
        env.job = QByteArray::number(maker.GetOpenJobID());
        env.folder = maker.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F")).Text();
        // A job that already holds work, so that the rounds land beside rows and not in empty tables.
        for (int i = 0; i < kStartSubjects; ++i)
            maker.CreateSubject(CObjectID(env.folder), QString(), CDetailsValues(), QStringLiteral("S%1").arg(i));
        maker.CloseDocument();
    });
}

qint64 GlobalStatus(sql::Server& server, const char* name)
{
    auto rows = server.Query(QByteArray("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='")
                             + name + "'");
    return rows->GetSingleValue().ToInt64();
}

qint64 Count(sql::Server& server, const QByteArray& query)
{
    return server.Query(query)->GetSingleValue().ToInt64();
}

struct RunResult {
    double span = 0;        // from "go" to the last workstation's "done"
    double meanStation = 0; // a workstation's own time for its rounds, on average
    double meanSteps[kSteps] = {};
    double longestRound = 0; // any workstation's longest round
    QString failure;
};

// count workstations at once, each in its own process, released together.
struct ClusterRun {
    bool over = false; // the workstations spread over the test cluster's nodes
    bool kill = false; // its second node is killed when half of the crowd's rounds are done
    double killedAt = 0; // seconds after "go"
};

int ClusterScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/test-cluster")} + args);
    p.waitForFinished(300000);
    p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

RunResult RunStations(Env& env, int run, int count, ClusterRun* cluster = nullptr)
{
    RunResult result;
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int s = 0; s < count; ++s) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--workstation"), env.database, env.path, env.folder, QString::number(run), QString::number(s)};
        if (cluster && cluster->over)
            args << QStringLiteral("--over-cluster");
        p->start(QCoreApplication::applicationFilePath(), args);
        stations.push_back(std::move(p));
    }
    for (auto& p : stations) {
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(60000);
        const QByteArray line = p->readLine().trimmed();
        if (line != "ready" && result.failure.isEmpty())
            result.failure = QStringLiteral("a workstation did not open the job: ") + QString::fromUtf8(line);
    }
    // Written through at once: a process's waits serve its own pipes only, so a word left in
    // QProcess's buffer would start that workstation after the ones before it had finished.
    QElapsedTimer wall;
    wall.start();
    for (auto& p : stations) {
        p->write("go\n");
        p->waitForBytesWritten(60000);
    }
    // The kill, from a thread of its own while this one reads the workstations' answers.
    std::thread killer;
    if (cluster && cluster->kill && count > 1) {
        killer = std::thread([&env, run, count, cluster, &wall] {
            auto watch = ConnectTo(env.database, 0, false);
            const QByteArray ofRun = "SELECT COUNT(*) FROM Subjects WHERE SubjectKey LIKE 'R" + QByteArray::number(run) + "-W%'";
            while (watch && Count(*watch, ofRun) < qint64(count) * kRounds / 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cluster->killedAt = double(wall.nsecsElapsed()) / 1e9;
            ClusterScript({QStringLiteral("kill"), QStringLiteral("2")});
        });
    }
    double sum = 0;
    int station = 0;
    for (auto& p : stations) {
        const int at = station++;
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(600000);
        const QByteArray line = p->readLine().trimmed();
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 + kSteps && fields[0] == "done") {
            sum += fields[1].toDouble();
            for (int k = 0; k < kSteps; ++k)
                result.meanSteps[k] += fields[2 + k].toDouble() / count;
            result.longestRound = std::max(result.longestRound, fields[2 + kSteps].toDouble());
        }
        else if (result.failure.isEmpty())
            result.failure = QStringLiteral("workstation %1 stopped: ").arg(at) + QString::fromUtf8(line);
    }
    result.span = double(wall.nsecsElapsed()) / 1e9;
    result.meanStation = sum / count;
    if (killer.joinable())
        killer.join();
    for (auto& p : stations) {
        p->closeWriteChannel();
        p->waitForFinished(60000);
    }
    return result;
}

// Every round of the run is in the job: its subject with its label and one pre-order, its image;
// every page the runs queued is in the queue and printed (read back through a back end of its
// own); and no two images of the job share a number.
QString CheckNothingLost(Env& env, int run, int count, qint64 roundsSoFar)
{
    sql::Server& db = *env.db;
    const QByteArray like = "'R" + QByteArray::number(run) + "-W%'";
    const qint64 expected = qint64(count) * kRounds;
    const QByteArray ofRun = " WHERE Subjects.JobID=" + env.job + " AND SubjectKey LIKE " + like;
    const qint64 subjects = Count(db, "SELECT COUNT(*) FROM Subjects" + ofRun);
    const qint64 labelled = Count(db, "SELECT COUNT(*) FROM Subjects JOIN SubjectLabels USING (SubjectID)" + ofRun
                                          + " AND Label LIKE 'Keyed at %'");
    const qint64 preOrders = Count(db, "SELECT COUNT(*) FROM PreOrders JOIN Subjects USING (SubjectID)" + ofRun);
    const qint64 images = Count(db, "SELECT COUNT(*) FROM Images WHERE JobID=" + env.job + " AND ImageKey LIKE " + like);
    const qint64 sharedNumbers = Count(db, "SELECT COUNT(*) FROM (SELECT Number FROM Images WHERE JobID=" + env.job
                                               + " AND Number IS NOT NULL GROUP BY Type,Number HAVING COUNT(*)>1) d");
    qint64 pages = 0, printed = 0;
    {
        CTheDocumentSQL reader(nullptr, env.db);
        reader.OpenDocument(env.path, 0);
        for (const CObjectID& page : reader.GetQueuePages(reader.GetSelectedPackQueue())) {
            ++pages;
            printed += reader.IsPackPagePrinted(page) ? 1 : 0;
        }
        reader.CloseDocument();
    }
    QString missing;
    if (images != expected) {
        missing += QStringLiteral(" without an image:");
        // Which rounds lack their image, and what the job holds under their keys.
        auto rows = db.Query("SELECT s.SubjectKey, (SELECT COUNT(*) FROM Images i WHERE i.ImageKey=s.SubjectKey) FROM Subjects s"
                             + ofRun + " AND NOT EXISTS (SELECT 1 FROM Images i WHERE i.JobID=" + env.job
                             + " AND i.ImageKey=s.SubjectKey) LIMIT 3");
        while (rows->Next()) {
            sql::Value k, n;
            rows->GetValue(0, &k);
            rows->GetValue(1, &n);
            missing += QStringLiteral(" %1 (%2 anywhere)").arg(k.ToQString(), n.ToQString());
        }
    }
    if (sharedNumbers != 0) {
        // The images that share a number, with their ids (a cluster's node count steps them, so the
        // id tells which node made the row) and keys.
        auto rows = db.Query("SELECT i.Number, GROUP_CONCAT(CONCAT(i.ImageID,' ',IFNULL(i.ImageKey,'-')) ORDER BY i.ImageID) FROM Images i "
                             "JOIN (SELECT Type, Number FROM Images WHERE JobID=" + env.job
                             + " AND Number IS NOT NULL GROUP BY Type,Number HAVING COUNT(*)>1) d USING (Type, Number) WHERE i.JobID="
                             + env.job + " GROUP BY i.Type, i.Number LIMIT 3");
        while (rows->Next()) {
            sql::Value number, sharing;
            rows->GetValue(0, &number);
            rows->GetValue(1, &sharing);
            missing += QStringLiteral(" number %1 to %2;").arg(number.ToQString(), sharing.ToQString());
        }
    }
    if (printed != pages) {
        // The pages left unmarked as printed, with the subject each was queued for.
        auto rows = db.Query("SELECT p.PackPageID, IFNULL(GROUP_CONCAT(s.SubjectKey),'-') FROM PackPages p JOIN PrinterPages pp "
                             "USING (PackPageID) LEFT JOIN PackPageSubjects m ON m.PackPageID=p.PackPageID LEFT JOIN Subjects s "
                             "ON s.SubjectID=m.SubjectID WHERE p.JobID=" + env.job
                             + " AND (pp.Status IS NULL OR pp.Status<>-1) GROUP BY p.PackPageID LIMIT 3");
        while (rows->Next()) {
            sql::Value id, key;
            rows->GetValue(0, &id);
            rows->GetValue(1, &key);
            missing += QStringLiteral(" page %1 of %2 not printed;").arg(id.ToQString(), key.ToQString());
        }
    }
    if (subjects != expected || labelled != expected || preOrders != expected || images != expected
        || pages != roundsSoFar || printed != roundsSoFar || sharedNumbers != 0)
        return QStringLiteral("rows lost: of %1 rounds %2 subjects, %3 labelled, %4 pre-orders, %5 images; of %6 pages "
                              "queued so far %7 in the queue, %8 printed; %9 image numbers given twice;%10")
            .arg(expected)
            .arg(subjects)
            .arg(labelled)
            .arg(preOrders)
            .arg(images)
            .arg(roundsSoFar)
            .arg(pages)
            .arg(printed)
            .arg(sharedNumbers)
            .arg(missing.isEmpty() ? QStringLiteral(" nothing named") : QStringLiteral(" named:") + missing);
    return QString();
}

bool g_failed = false;

// Every node of the cluster holds the same: read on each with the cluster's causality wait, the
// rows of the job and a checksum of every table of the database and its "_aux" store.
QString ClusterConsistency(Env& env)
{
    const std::vector<sql::HostPort> hosts = ClusterHosts();
    QStringList first;
    for (size_t i = 0; i < hosts.size(); ++i) {
        sql::MySql node;
        if (!node.Connect(hosts[i].host, hosts[i].port, qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER"),
                          qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD"), env.database))
            return QStringLiteral("node %1 does not answer: %2").arg(i + 1).arg(node.LastConnectError());
        node.Query("SET SESSION wsrep_sync_wait=1");
        QStringList seen;
        seen << QStringLiteral("subjects %1").arg(Count(node, "SELECT COUNT(*) FROM Subjects WHERE JobID=" + env.job));
        seen << QStringLiteral("images %1").arg(Count(node, "SELECT COUNT(*) FROM Images WHERE JobID=" + env.job));
        const qint64 twice = Count(node, "SELECT COUNT(*) FROM (SELECT Number FROM Images WHERE JobID=" + env.job
                                             + " AND Number IS NOT NULL GROUP BY Type,Number HAVING COUNT(*)>1) d");
        if (twice != 0)
            return QStringLiteral("node %1: %2 image numbers given twice").arg(i + 1).arg(twice);
        auto tables = node.Query("SELECT CONCAT('`',TABLE_SCHEMA,'`.`',TABLE_NAME,'`') FROM information_schema.TABLES WHERE "
                                 "TABLE_SCHEMA IN (DATABASE(),CONCAT(DATABASE(),'_aux')) AND TABLE_TYPE='BASE TABLE' ORDER BY 1");
        QList<QByteArray> names;
        while (tables->Next()) {
            sql::Value v;
            tables->GetValue(0, &v);
            names << v.ToQString().toUtf8();
        }
        for (const QByteArray& name : names) {
            auto sum = node.Query("CHECKSUM TABLE " + name);
            sql::Value v;
            if (sum->Next())
                sum->GetValue(1, &v);
            seen << QString::fromUtf8(name) + QLatin1Char(' ') + v.ToQString();
        }
        if (i == 0)
            first = seen;
        else if (seen != first) {
            for (int k = 0; k < std::min(seen.size(), first.size()); ++k) {
                if (seen[k] != first[k])
                    return QStringLiteral("node %1 differs from node 1: %2 against %3").arg(i + 1).arg(seen[k], first[k]);
            }
            return QStringLiteral("node %1 holds other tables than node 1").arg(i + 1);
        }
    }
    return QString();
}

// One workstation alone and state.range(0) at once, taking turns; the time is the crowd's span.
// Over the cluster (cluster given) every node is checked after each crowd, and a killed node
// rejoins first.
void RunCrowds(benchmark::State& state, ClusterRun* cluster)
{
    Env& env = TheEnv();
    if (!env.db) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    static int run = 0;
    static qint64 roundsSoFar = 0;
    const int count = int(state.range(0));
    double alone = 0, crowd = 0, crowdSpan = 0;
    double aloneSteps[kSteps] = {}, crowdSteps[kSteps] = {};
    qint64 waits = 0, deadlocks = 0, waitMs = 0;
    double longestRound = 0;
    bool aloneFirst = true;
    for (auto _ : state) {
        double crowdSeconds = 0;
        for (int side = 0; side < 2; ++side) {
            const bool lone = (side == 0) == aloneFirst;
            const int n = lone ? 1 : count;
            const qint64 waitsBefore = GlobalStatus(*env.db, "INNODB_ROW_LOCK_WAITS");
            const qint64 waitTimeBefore = GlobalStatus(*env.db, "INNODB_ROW_LOCK_TIME");
            const qint64 deadlocksBefore = GlobalStatus(*env.db, "INNODB_DEADLOCKS");
            ++run;
            const RunResult result = RunStations(env, run, n, cluster);
            QString failure = result.failure;
            roundsSoFar += qint64(n) * kRounds;
            if (cluster && cluster->kill && !lone) {
                QElapsedTimer rejoin;
                rejoin.start();
                if (ClusterScript({QStringLiteral("start")}) != 0 && failure.isEmpty())
                    failure = QStringLiteral("the killed node did not rejoin");
                state.counters["killed_at_s"] = cluster->killedAt;
                state.counters["rejoin_s"] = double(rejoin.nsecsElapsed()) / 1e9;
            }
            if (failure.isEmpty())
                failure = CheckNothingLost(env, run, n, roundsSoFar);
            if (failure.isEmpty() && cluster)
                failure = ClusterConsistency(env);
            if (!failure.isEmpty()) {
                g_failed = g_failed || cluster;
                state.SkipWithError(failure.toUtf8().constData());
                return;
            }
            for (int k = 0; k < kSteps; ++k)
                (lone ? aloneSteps : crowdSteps)[k] += result.meanSteps[k];
            if (lone) {
                alone += result.meanStation;
            } else {
                crowd += result.meanStation;
                crowdSpan += result.span;
                crowdSeconds = result.span;
                longestRound = std::max(longestRound, result.longestRound);
                waits += GlobalStatus(*env.db, "INNODB_ROW_LOCK_WAITS") - waitsBefore;
                waitMs += GlobalStatus(*env.db, "INNODB_ROW_LOCK_TIME") - waitTimeBefore;
                deadlocks += GlobalStatus(*env.db, "INNODB_DEADLOCKS") - deadlocksBefore;
            }
        }
        aloneFirst = !aloneFirst;
        state.SetIterationTime(crowdSeconds);
    }
    const double runs = double(state.iterations());
    // Rounds a second of one workstation in the crowd against the lone one's.
    state.counters["per_station_vs_alone"] = alone / crowd;
    // The whole crowd's rounds a second against the lone workstation's.
    state.counters["crowd_vs_alone"] = count * alone / crowdSpan;
    state.counters["alone_ms_per_round"] = alone * 1000.0 / runs / kRounds;
    state.counters["crowd_ms_per_round"] = crowd * 1000.0 / runs / kRounds;
    state.counters["lock_waits"] = double(waits) / runs;
    state.counters["lock_wait_ms"] = double(waitMs) / runs;
    state.counters["deadlocks"] = double(deadlocks) / runs;
    // A crowd workstation's longest round (with a node killed: how long the loss stopped one).
    state.counters["longest_round_s"] = longestRound;
    // Each step's time in the crowd against alone.
    for (int k = 0; k < kSteps; ++k)
        state.counters[std::string(kStepNames[k]) + "_crowd_vs_alone"] = crowdSteps[k] / aloneSteps[k];
}

void ManyWorkstations(benchmark::State& state) { RunCrowds(state, nullptr); }

// Over the test cluster's three nodes (ORVANTA_TEST_CLUSTER_HOSTS); without it the run fails.
void ClusterState(benchmark::State& state, bool kill)
{
    if (ClusterHosts().size() != 3) {
        g_failed = true;
        state.SkipWithError("no test cluster: ORVANTA_TEST_CLUSTER_HOSTS names no three nodes (scripts/test-cluster start)");
        return;
    }
    ClusterRun cluster;
    cluster.over = true;
    cluster.kill = kill;
    RunCrowds(state, &cluster);
}

void ManyWorkstationsOverCluster(benchmark::State& state) { ClusterState(state, false); }

// The node half of the workstations use is killed when half of the crowd's rounds are done: they
// carry on on the others, and afterwards every round is on every node and the node has rejoined.
void ManyWorkstationsNodeKilled(benchmark::State& state) { ClusterState(state, true); }

} // namespace

BENCHMARK(ManyWorkstations)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ManyWorkstationsOverCluster)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(ManyWorkstationsNodeKilled)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    if ((argc == 7 || (argc == 8 && std::strcmp(argv[7], "--over-cluster") == 0)) && std::strcmp(argv[1], "--workstation") == 0) {
        QCoreApplication app(argc, argv);
        Assignment a;
        a.database = QString::fromLocal8Bit(argv[2]);
        a.path = QString::fromLocal8Bit(argv[3]);
        a.folder = QString::fromLocal8Bit(argv[4]);
        a.run = std::atoi(argv[5]);
        a.station = std::atoi(argv[6]);
        a.overCluster = argc == 8;
        return Workstation(a);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TheEnv().db)
        std::fprintf(stderr, "workstations_bench: skipped: %s\n", qPrintable(TheEnv().why));
    benchmark::RunSpecifiedBenchmarks();
    TheEnv().Drop();
    // The cluster's runs are checks too: a lost round or a node that differs fails the run.
    return g_failed ? 1 : 0;
}
