// Sorting a print queue of 10,000 pages (or ORVANTA_BENCH_PAGES) over an order for every five pages
// in a job file and in a database job
// with the order-first queue sort, in turns with a stable sort of the same keys (order time,
// component position, page number) in a std::vector; the two orders must be equal, and "ratio"
// is the queue sort's time over the vector's.
#include "bench/benchdatabase.h"
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "sql/connection.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <benchmark/benchmark.h>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr int JobFile = 2;
// 10,000 pages, or ORVANTA_BENCH_PAGES; an order for every five.
const int Pages = qEnvironmentVariableIsSet("ORVANTA_BENCH_PAGES") ? qEnvironmentVariableIntValue("ORVANTA_BENCH_PAGES") : 10000;
const int Orders = std::max(1, Pages / 5);
constexpr int ItemsPerOrder = 5;

QTemporaryDir* g_dir = nullptr;
CTheDocument* g_job = nullptr;
CObjectIDList g_pages;
CItemsSort g_sort;
// Order time, component position, the page key's leading number, then the page key itself.
struct Key {
    qint64 created;
    int item;
    int leading;
    CObjectID page;
    bool operator<(const Key& other) const
    {
        if (created != other.created)
            return created < other.created;
        if (item != other.item)
            return item < other.item;
        if (leading != other.leading)
            return leading < other.leading;
        return CompareObjectIDs(page, other.page) < 0;
    }
};
std::vector<Key> g_keys;
// The same order on integers alone: the page key's text stands as its rank in the key order.
struct IntegerKey {
    qint64 created;
    int item;
    int leading;
    int rank;
    bool operator<(const IntegerKey& other) const
    {
        return std::tie(created, item, leading, rank) < std::tie(other.created, other.item, other.leading, other.rank);
    }
};

// Ranks of the page keys in the key order (equivalent spellings share one), worked out untimed.
std::vector<IntegerKey> IntegerKeys(const std::vector<Key>& keys)
{
    std::vector<int> places(keys.size());
    std::iota(places.begin(), places.end(), 0);
    std::stable_sort(places.begin(), places.end(),
                     [&](int a, int b) { return CompareObjectIDs(keys[size_t(a)].page, keys[size_t(b)].page) < 0; });
    std::vector<IntegerKey> out(keys.size());
    int rank = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Key& k = keys[size_t(places[i])];
        if (i > 0 && CompareObjectIDs(keys[size_t(places[i - 1])].page, k.page) != 0)
            ++rank;
        out[size_t(places[i])] = IntegerKey{k.created, k.item, k.leading, rank};
    }
    return out;
}

// The database job of the same shape, when the test server is there.
BenchDatabase g_database;
CTheDocument* g_dbJob = nullptr;
CObjectIDList g_dbPages;
std::vector<Key> g_dbKeys;

void BuildJob()
{
    g_job = new CTheDocument(JobFile);
    g_job->NewDocument(g_dir->filePath(QStringLiteral("Queue.qwf")), 0, JobAttributes(), false);
    const CObjectID folder = g_job->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    CObjectIDList subjects;
    for (int i = 0; i < 500; ++i)
        subjects << g_job->CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i));
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    std::mt19937 random(5000);
    for (int i = 0; i < Orders; ++i) {
        // Every order its own minute, in a shuffled order: the order time alone ranks two orders.
        const QDateTime created = start.addSecs(qint64((i * 7919) % Orders) * 60);
        COrderRecord order(OrderSourceOnline, 1, created, created.date(), QStringLiteral("O%1").arg(i),
                           QStringLiteral("C%1").arg(i % 300), CTypedObjectID());
        for (int n = 0; n < ItemsPerOrder; ++n) {
            COrderItemRecord item;
            item.OrderItemKey = QStringLiteral("O%1-%2").arg(i).arg(n);
            item.OrderKey = order.OrderKey;
            item.ObjectKind = OrderItemSubject;
            item.ObjectKey = QStringLiteral("S%1").arg(i % 500);
            item.Copies = 1;
            order.Items.append(item);
        }
        g_job->ImportOnlineOrder(order);
    }
    for (int p = 0; p < Pages; ++p) {
        const int order = int(random() % unsigned(Orders));
        const int item = int(random() % unsigned(ItemsPerOrder));
        CPackPageRecord page(CPackPageRecord::ObjectPack, g_job->GetSelectedPackQueue(),
                             CTypedObjectID(OT_SUBJECT, subjects[order % 500]), CTypedKeyList(), QList<CTypedObjectID>(),
                             CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("C%1").arg(order % 300))), 1);
        page.OrderKey = QStringLiteral("O%1").arg(order);
        page.OrderItemKey = QStringLiteral("O%1-%2").arg(order).arg(item);
        page.Layout = QStringLiteral("L%1").arg(p % 7);
        page.Sequence = p;
        const CObjectID key = g_job->AddToQueue(page);
        g_pages << key;
        COrderRecord record;
        g_job->GetOrder(CObjectID(page.OrderKey), record);
        // The last tie-breaks of the queue order: the page key's leading number, then the key.
        g_keys.push_back(Key{record.OrderCreated.toMSecsSinceEpoch(), item, LeadingInt(key.Text()), key});
    }
    CObjectsSort::Key byOrder;
    byOrder.type = CObjectsSort::ExtraTypeBase;
    byOrder.field = QStringLiteral("{order}");
    g_sort.keys[0] = byOrder;
}

// The same orders and pages in a database job, written set-based (the order's pages as queueing
// its components would make them, without their objects, which the order-first sort never reads).
void BuildDatabaseJob()
{
    if (!g_database.Open(QStringLiteral("ot_queuesort"))) {
        std::fprintf(stderr, "queuesort_bench: the database job is skipped: %s\n", qPrintable(g_database.why));
        return;
    }
    sql::GetDatabaseServer() = g_database.db;
    g_dbJob = new CTheDocument(1);
    g_dbJob->NewDocument(QStringLiteral("SQL:Queue sort"), 0, JobAttributes(), false);
    sql::Server& db = *g_database.db;
    const QByteArray job = db.Query("SELECT MAX(JobID) FROM Jobs")->GetSingleValue().ToQString().toLatin1();
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    QByteArray orders;
    for (int i = 0; i < Orders; ++i) {
        const QDateTime created = start.addSecs(qint64((i * 7919) % Orders) * 60);
        orders += (i ? "," : "") + QByteArray("(") + job + ",'O" + QByteArray::number(i) + "','"
                  + created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + "')";
    }
    db.Query("INSERT INTO Orders (JobID,OrderKey,OrderCreated) VALUES " + orders);
    db.Query("INSERT INTO OrderItems (OrderID,OrderItemKey) SELECT OrderID,CONCAT(OrderKey,'-',n) FROM Orders CROSS JOIN "
             "(SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) AS items WHERE JobID="
             + job + " ORDER BY OrderID,n");
    db.Query("INSERT INTO OrderComponents (OrderItemID) SELECT OrderItemID FROM OrderItems JOIN Orders USING (OrderID) "
             "WHERE Orders.JobID="
             + job + " ORDER BY OrderItemID");
    std::map<QString, QByteArray> components;
    for (auto rows = db.Query("SELECT OrderItemKey,OrderComponentID FROM OrderComponents JOIN OrderItems USING (OrderItemID)");
         rows->Next();) {
        sql::Value key, id;
        rows->GetValue(0, &key);
        rows->GetValue(1, &id);
        components[key.ToQString()] = id.ToQString().toLatin1();
    }
    std::mt19937 random(5000);
    std::vector<std::pair<int, int>> placed;
    for (int from = 0; from < Pages; from += 1000) {
        QByteArray rows;
        for (int p = from; p < std::min(Pages, from + 1000); ++p) {
            const int order = int(random() % unsigned(Orders));
            const int item = int(random() % unsigned(ItemsPerOrder));
            placed.emplace_back(order, item);
            rows += (p > from ? "," : "") + QByteArray("(") + job + "," + components[QStringLiteral("O%1-%2").arg(order).arg(item)]
                    + ",'L" + QByteArray::number(p % 7) + "')";
        }
        db.Query("INSERT INTO PackPages (JobID,OrderComponentID,Layout) VALUES " + rows);
    }
    // Each page shows one subject, so that the queue lists it.
    const CObjectID folder = g_dbJob->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    const QByteArray subject = g_dbJob->CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S0")).Text().toLatin1();
    db.Query("INSERT INTO PackPageSubjects (PackPageID,SubjectID,Sequence) SELECT PackPageID," + subject
             + ",0 FROM PackPages WHERE JobID=" + job);
    // The pages as the queue view lists them (in the order of their ids).
    g_dbPages = g_dbJob->GetQueuePages(CObjectID());
    for (int n = 0; n < g_dbPages.size(); ++n) {
        const CObjectID& key = g_dbPages.at(n);
        COrderRecord record;
        g_dbJob->GetOrder(CObjectID(QStringLiteral("O%1").arg(placed[size_t(n)].first)), record);
        g_dbKeys.push_back(Key{record.OrderCreated.toMSecsSinceEpoch(), placed[size_t(n)].second, LeadingInt(key.Text()), key});
    }
    if (g_dbPages.size() != Pages)
        std::fprintf(stderr, "queuesort_bench: the queue lists %d pages of %d\n", int(g_dbPages.size()), Pages);
}

// The queue sort of the job's pages against the stable sort of their keys and the stable sort of
// the same order on integer keys, in turns (the order of the three about every round). index: the
// sort's result as the places the views read (SortQueueOrder), else as a list of the page keys.
void SortInTurns(benchmark::State& state, CTheDocument* job, const CObjectIDList& pages, std::vector<Key>& pageKeys,
                 int change, bool index)
{
    double queue = 0, vector = 0, integers = 0, first = 0, firstQueue = 0, firstVector = 0, firstIntegers = 0;
    std::vector<double> againRatios, againIntegerRatios;
    bool ok = true;
    int round = 0;
    CObjectIDList sorted;
    std::vector<int> sortedPlaces;
    std::vector<int> order, integerOrder;
    std::vector<IntegerKey> integerKeys = IntegerKeys(pageKeys);
    const auto sortQueue = [&] {
        if (index) {
            sortedPlaces = job->SortQueueOrder(pages, g_sort, false);
            return int(sortedPlaces.size()) == pages.size();
        }
        sorted = job->SortQueueEntries(pages, g_sort, false);
        return sorted.size() == pages.size();
    };
    const auto sortIntegers = [&] {
        std::vector<std::pair<IntegerKey, int>> keys(integerKeys.size());
        for (std::size_t i = 0; i < integerKeys.size(); ++i)
            keys[i] = {integerKeys[i], int(i)};
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::pair<IntegerKey, int>& a, const std::pair<IntegerKey, int>& b) { return a.first < b.first; });
        integerOrder.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            integerOrder[i] = keys[i].second;
        return true;
    };
    // The same keys with the page's position, sorted stably: the order the queue sort must give.
    const auto sortVector = [&] {
        std::vector<std::pair<Key, int>> keys(pageKeys.size());
        for (std::size_t i = 0; i < pageKeys.size(); ++i)
            keys[i] = {pageKeys[i], int(i)};
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::pair<Key, int>& a, const std::pair<Key, int>& b) { return a.first < b.first; });
        order.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            order[i] = keys[i].second;
        return true;
    };
    // Before every sort (not timed): 1, an order's text changes; 2, a page moves to another
    // component; the kept keys are worked out again for what changed.
    for (auto _ : state) {
        if (change == 1) {
            job->SetOrderItemText(CObjectID(QStringLiteral("O0-0")), QStringLiteral("Note"), QString::number(round));
        } else if (change == 2) {
            // One page in the middle of the queue moves to the next component of its order.
            CPackPageRecord record;
            job->GetPackPage(pages.at(Pages / 2), record);
            const int item = (LeadingInt(record.OrderItemKey.mid(record.OrderItemKey.indexOf(QLatin1Char('-')) + 1)) + 1) % ItemsPerOrder;
            record.OrderItemKey = record.OrderKey + QStringLiteral("-%1").arg(item);
            job->SetPackPageLayout(pages.at(Pages / 2), record);
            pageKeys[size_t(Pages / 2)].item = item;
            integerKeys[size_t(Pages / 2)].item = item;
        }
        double q = 0, v = 0, n = 0;
        const std::function<bool()> sides[] = {sortQueue, sortVector, sortIntegers};
        double* times[] = {&q, &v, &n};
        InRotatedTurns(round, sides, times, 3, ok);
        queue += q;
        vector += v;
        integers += n;
        state.SetIterationTime(q);
        if (round == 1) {
            first = q / v;
            firstQueue = q;
            firstVector = v;
            firstIntegers = n;
        } else {
            againRatios.push_back(q / v);
            againIntegerRatios.push_back(q / n);
        }
    }
    for (std::size_t i = 0; ok && i < order.size(); ++i) {
        ok = (index ? pages.at(sortedPlaces[i]) : sorted.at(int(i))) == pages.at(order[i]) && integerOrder[i] == order[i];
    }
    if (!ok) {
        state.SkipWithError("the queue sort's order is not the keys' order");
        return;
    }
    state.counters["pages"] = pages.size();
    state.counters["ratio"] = queue / vector;
    state.counters["int_ratio"] = queue / integers;
    // The first sort of the run alone: for change 0, the one that works the kept keys out; and
    // the sorts after it (the medians of their rounds' pairs).
    state.counters["first_ratio"] = first;
    state.counters["first_int_ratio"] = firstQueue / firstIntegers;
    state.counters["first_ms"] = firstQueue * 1e3;
    state.counters["first_base_ms"] = firstVector * 1e3;
    state.counters["first_int_ms"] = firstIntegers * 1e3;
    if (round > 1) {
        state.counters["again_ratio"] = Median(againRatios);
        state.counters["again_int_ratio"] = Median(againIntegerRatios);
    }
    state.counters["cores"] = double(UsableCores());
    state.counters["load"] = LoadAverage();
}

void BM_SortQueueAgainstStableSort(benchmark::State& state)
{
    SortInTurns(state, g_job, g_pages, g_keys, int(state.range(0)), state.range(1) != 0);
}

// A database job's pages: the first sort reads each page's component from the server (the order
// cache names the components' orders and items); the sorts after it keep what it read.
void BM_SortDatabaseQueueAgainstStableSort(benchmark::State& state)
{
    if (!g_dbJob) {
        state.SkipWithError(g_database.why.toUtf8().constData());
        return;
    }
    SortInTurns(state, g_dbJob, g_dbPages, g_dbKeys, 0, state.range(0) != 0);
}

// change 0: six sorts of one state of the job (the first works the keys out; a process makes one
// first sort, so the first of these benchmarks the filter leaves has it); 1 and 2: a change before
// every one of 50 sorts. index 1: the places the views read; 0: the list of page keys.
BENCHMARK(BM_SortQueueAgainstStableSort)->ArgNames({"change", "index"})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();
BENCHMARK(BM_SortQueueAgainstStableSort)->ArgNames({"change", "index"})->Args({1, 1})->Args({2, 1})->Args({1, 0})->Args({2, 0})->Unit(benchmark::kMillisecond)->Iterations(50)->UseManualTime();
BENCHMARK(BM_SortDatabaseQueueAgainstStableSort)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(
        argc, argv, &g_dir,
        [] {
            BuildJob();
            BuildDatabaseJob();
        },
        [] {
            g_job->CloseDocument();
            delete g_job;
            if (g_dbJob) {
                g_dbJob->CloseDocument();
                delete g_dbJob;
            }
            sql::GetDatabaseServer().reset();
            g_database.Drop();
        });
}
