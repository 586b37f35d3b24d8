// Sorting a print queue of 10,000 pages over 2,000 orders in a job file with the order-first
// queue sort, in turns with a stable sort of the same keys (order time, component position, page
// number) in a std::vector; the two orders must be equal, and "ratio" is the queue sort's time
// over the vector's.
#include "bench/benchprofile.h"
#include "bench/jobfilebench.h"
#include "core/textconv.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <tuple>
#include <vector>

namespace {

constexpr int JobFile = 2;
constexpr int Orders = 2000;
constexpr int Pages = 10000;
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

void BM_SortQueueAgainstStableSort(benchmark::State& state)
{
    double queue = 0, vector = 0;
    bool ok = true;
    int round = 0;
    CObjectIDList sorted;
    std::vector<int> order;
    const auto sortQueue = [&] {
        sorted = g_job->SortQueueEntries(g_pages, g_sort, false);
        return sorted.size() == Pages;
    };
    // The same keys with the page's position, sorted stably: the order the queue sort must give.
    const auto sortVector = [&] {
        std::vector<std::pair<Key, int>> keys(g_keys.size());
        for (std::size_t i = 0; i < g_keys.size(); ++i)
            keys[i] = {g_keys[i], int(i)};
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::pair<Key, int>& a, const std::pair<Key, int>& b) { return a.first < b.first; });
        order.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            order[i] = keys[i].second;
        return true;
    };
    for (auto _ : state) {
        InTurns(round, sortQueue, queue, sortVector, vector, ok);
        state.SetIterationTime(queue / round);
    }
    for (std::size_t i = 0; ok && i < order.size(); ++i) {
        ok = sorted.at(int(i)) == g_pages.at(order[i]);
    }
    if (!ok) {
        state.SkipWithError("the queue sort's order is not the keys' order");
        return;
    }
    state.counters["pages"] = Pages;
    state.counters["ratio"] = queue / vector;
}

BENCHMARK(BM_SortQueueAgainstStableSort)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(argc, argv, &g_dir, BuildJob, [] {
        g_job->CloseDocument();
        delete g_job;
    });
}
