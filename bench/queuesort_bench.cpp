// Sorting a print queue of 5,000 pages over 1,000 orders in a job file with the order-first
// queue sort, beside a stable sort of the same keys (order time, component position, page
// number) in a std::vector in the same run.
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
constexpr int Orders = 1000;
constexpr int Pages = 5000;
constexpr int ItemsPerOrder = 5;

QTemporaryDir* g_dir = nullptr;
CTheDocument* g_job = nullptr;
CObjectIDList g_pages;
CItemsSort g_sort;
using Key = std::tuple<qint64, int, int>;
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
        const QDateTime created = start.addSecs(qint64(random() % 100000));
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
        // The last tie-break of the queue order: the page key's leading number, as the sort reads it.
        g_keys.emplace_back(record.OrderCreated.toMSecsSinceEpoch(), item, LeadingInt(key.Text()));
    }
    CObjectsSort::Key byOrder;
    byOrder.type = CObjectsSort::ExtraTypeBase;
    byOrder.field = QStringLiteral("{order}");
    g_sort.keys[0] = byOrder;
}

void BM_SortQueueOfOrders(benchmark::State& state)
{
    for (auto _ : state) {
        CObjectIDList sorted = g_job->SortQueueEntries(g_pages, g_sort, false);
        benchmark::DoNotOptimize(sorted);
    }
    state.counters["pages"] = Pages;
}

void BM_StableSortSameKeysInVector(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<Key> keys = g_keys;
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys);
    }
    state.counters["pages"] = Pages;
}

BENCHMARK(BM_SortQueueOfOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortSameKeysInVector)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunJobFileBenchmarks(argc, argv, &g_dir, BuildJob, [] {
        g_job->CloseDocument();
        delete g_job;
    });
}
