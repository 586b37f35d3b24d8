// Building orders from 10,000 pre-orders through the database back end (one order per subject,
// each with a two-product package), beside the same orders, items and components written by a
// few set-based statements in the same run; pre-orders per second and round trips per order.
#include "document/sql/documentsql.h"
#include "model/objectid.h"
#include "model/offer.h"

#include "benchdatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPreOrders = 10000;

struct Env : BenchDatabase {
    std::unique_ptr<CTheDocumentSQL> back;
    QByteArray job;
};

qint64 Count(sql::Server& server, const QByteArray& query)
{
    return server.Query(query)->GetSingleValue().ToInt64();
}

Env& TheEnv()
{
    static Env env;
    static bool ready = false;
    if (ready)
        return env;
    ready = true;
    if (!env.Open(QStringLiteral("ot_dbpreorders")))
        return env;

    env.back = std::make_unique<CTheDocumentSQL>(nullptr, env.db);
    env.back->NewDocument(QStringLiteral("SQL:Pre-ordered school"), 0, {}, false);
    env.job = QByteArray::number(env.back->GetOpenJobID());

    COfferRecord offer(QStringLiteral("OF-B"), QStringLiteral("B"), QStringLiteral("Bench offer"), QString());
    COfferPackage package;
    package.PackageKey = QStringLiteral("PK-A");
    package.Code = QStringLiteral("A");
    package.Name = QStringLiteral("Pack A");
    for (int type : {1, 3}) {
        COfferPackageProduct product;
        product.ProductKey = QStringLiteral("PR-%1").arg(type);
        product.Type = type;
        product.TemplateKey = QStringLiteral("T%1").arg(type);
        product.Copies = 1;
        package.Products.append(product);
    }
    offer.AddPackage(package);
    env.back->SaveOffer(offer, QString(), QString(), QString());
    env.db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) SELECT PackageID,1,12.5 FROM Packages");

    // The subjects and their pre-orders in bulk: the rows a pre-order import leaves.
    env.db->Query("INSERT INTO Subjects (JobID,SubjectKey) SELECT " + env.job
                  + ",CONCAT('S',seq) FROM seq_1_to_" + QByteArray::number(kPreOrders));
    env.db->Query("INSERT INTO PreOrders (SubjectID) SELECT SubjectID FROM Subjects WHERE JobID=" + env.job);
    env.db->Query("INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) SELECT PreOrderID,0,'A',"
                  "'<portrait>pose=1</portrait>',2 FROM PreOrders");
    return env;
}

// The back end's build: locking selection, batches of 100, one order per subject.
void BackEndBuildOrdersFromPreOrders(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    qint64 trips = 0;
    qint64 orders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        env.back->UnprocessPreOrders(CObjectID(QStringLiteral("*")));
        const qint64 before = Questions(*env.db);
        state.ResumeTiming();
        env.back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
        state.PauseTiming();
        trips += Questions(*env.db) - before - 1;
        orders += Count(*env.db, "SELECT COUNT(*) FROM Orders WHERE JobID=" + env.job);
        state.ResumeTiming();
    }
    state.counters["preorders_per_second"] =
        benchmark::Counter(double(kPreOrders) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["round_trips_per_order"] = orders ? double(trips) / double(orders) : 0.0;
}

// The floor: the same orders, items and components by four set-based statements.
void SetBasedInserts(benchmark::State& state)
{
    Env& env = TheEnv();
    if (!env.back) {
        state.SkipWithError(env.why.toUtf8().constData());
        return;
    }
    const QByteArray queries[] = {
        "START TRANSACTION",
        "INSERT INTO Orders (JobID,OrderKey,Source,OrderCreated) SELECT " + env.job
            + ",CONCAT('BASE',PreOrderID),0,UTC_TIMESTAMP() FROM PreOrders",
        "INSERT INTO OrderItems (OrderID,OrderItemKey,PreOrderID,SubjectID,PackageID,PackageOptions,Copies,Cost) SELECT "
        "o.OrderID,CONCAT('BI',p.PreOrderID),p.PreOrderID,p.SubjectID,PackageIDForCode(JobOfferID(" + env.job
            + "),i.PackageCode),i.Options,i.Copies,25 FROM PreOrders p INNER JOIN PreOrderItems i USING (PreOrderID) "
              "INNER JOIN Orders o ON o.OrderKey=CONCAT('BASE',p.PreOrderID)",
        "INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,Copies) SELECT "
        "oi.OrderItemID,pp.ProductID,'pose=1',pr.TemplateKey,pp.Copies*oi.Copies FROM OrderItems oi INNER JOIN "
        "PackageProducts pp ON pp.PackageID=oi.PackageID INNER JOIN Products pr USING (ProductID) WHERE oi.OrderItemKey "
        "LIKE 'BI%'",
        "UPDATE PreOrders SET Processed=1",
        "COMMIT",
    };
    for (auto _ : state) {
        state.PauseTiming();
        env.back->UnprocessPreOrders(CObjectID(QStringLiteral("*")));
        env.db->Query("DELETE FROM Orders WHERE OrderKey LIKE 'BASE%'");
        state.ResumeTiming();
        for (const QByteArray& query : queries)
            env.db->Query(query);
    }
    state.counters["preorders_per_second"] =
        benchmark::Counter(double(kPreOrders) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void DropBenchDatabase()
{
    Env& env = TheEnv();
    env.back.reset();
    env.Drop();
}

} // namespace

BENCHMARK(BackEndBuildOrdersFromPreOrders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(SetBasedInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TheEnv().back)
        std::fprintf(stderr, "dbpreorders_bench: the database benchmarks are skipped: %s\n", qPrintable(TheEnv().why));
    benchmark::RunSpecifiedBenchmarks();
    DropBenchDatabase();
    return 0;
}
