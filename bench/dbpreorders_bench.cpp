// Building orders from 400 and 10,000 pre-orders through the database back end (one order per
// subject, each with a two-product package), beside the same orders, priced items, components and
// totals written by a few set-based statements, the two taking turns on the same pre-orders;
// the ratio of their times and round trips per order.
#include "document/sql/documentsql.h"
#include "model/objectid.h"
#include "model/offer.h"

#include "benchdatabase.h"
#include "databasebenchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Times the back end's order build against a set-based floor on identical pre-orders. TheEnv hands
// out one shared environment holding the database connection, and JobOf fills it on demand with a
// prepared job per pre-order count, kept in the map for later calls. The benchmark clears the
// job's orders before each side runs, times that side alone, and swaps which side goes first from
// one iteration to the next. Both sides work on the same connection and the same job, so the
// clearing has to come before every timed run. At the end the back ends are released before the
// database is dropped.
struct Env : BenchDatabase {
    // One job per pre-order count, each with its own offer and subjects.
    std::map<int, std::unique_ptr<CTheDocumentSQL>> backs;
};

// The query has to yield one number, since only a single value is taken from its result.
qint64 Count(sql::Server& server, const QByteArray& query)
{
    return server.Query(query)->GetSingleValue().ToInt64();
}

Env& TheEnv()
{
    // The lambda holds the setup. Whether it worked shows in env.db, which callers test before
    // use, with the reason for a failure in env.why.
    return SharedEnv<Env>([](Env& env) { env.Open(QStringLiteral("ot_dbpreorders")); });
}

// The job of count subjects, each with a pre-order of one two-product package: the rows a
// pre-order import leaves.
CTheDocumentSQL* JobOf(int count)
{
    Env& env = TheEnv();
    if (!env.db)
        return nullptr;
    // Indexing the map adds an empty entry for a new count, and the reference lets the code below
    // fill that entry in place. A second call with the same count finds it filled and returns
    // early, so the rows are inserted once per count. Adding another count later does not move the
    // entry, because std::map keeps its elements where they are.
    std::unique_ptr<CTheDocumentSQL>& back = env.backs[count];
    if (back)
        return back.get();
    back = std::make_unique<CTheDocumentSQL>(nullptr, env.db);
    back->NewDocument(QStringLiteral("SQL:Pre-ordered school %1").arg(count), 0, {}, false);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());

    // The count is part of each key, so the jobs for 400 and 10,000 can share one database without
    // their keys meeting: OF-B400 beside OF-B10000, PK-A400 beside PK-A10000.
    COfferRecord offer(QStringLiteral("OF-B%1").arg(count), QStringLiteral("B%1").arg(count), QStringLiteral("Bench offer"), QString());
    COfferPackage package;
    package.PackageKey = QStringLiteral("PK-A%1").arg(count);
    package.Code = QStringLiteral("A");
    package.Name = QStringLiteral("Pack A");
    // Two products make each ordered package expand into two components. For a count of 400 their
    // keys are PR-1-400 and PR-3-400.
    for (int type : {1, 3}) {
        COfferPackageProduct product;
        product.ProductKey = QStringLiteral("PR-%1-%2").arg(type).arg(count);
        product.Type = type;
        product.TemplateKey = QStringLiteral("T%1").arg(type);
        product.Copies = 1;
        package.Products.append(product);
    }
    offer.AddPackage(package);
    back->SaveOffer(offer, QString(), QString(), QString());
    // The price row is selected from Packages by the key given above, so the offer must be saved
    // first; with no matching package the statement would insert nothing.
    env.db->Query("INSERT INTO PackagePrices (PackageID,Quantity,Price) SELECT PackageID,1,12.5 FROM Packages WHERE "
                  "PackageKey='PK-A" + QByteArray::number(count) + "'");
    // seq_1_to_400 is a MariaDB sequence table with the rows 1 to 400, so one statement makes the
    // subjects S400-1 to S400-400. The two inserts after it build on these rows through the job's
    // ID, which fixes their order: subjects, pre-orders, then items.
    env.db->Query("INSERT INTO Subjects (JobID,SubjectKey) SELECT " + job + ",CONCAT('S" + QByteArray::number(count)
                  + "-',seq) FROM seq_1_to_" + QByteArray::number(count));
    env.db->Query("INSERT INTO PreOrders (SubjectID) SELECT SubjectID FROM Subjects WHERE JobID=" + job);
    // Each pre-order gets one item of two copies. Package code A must match the code given to the
    // package above, as the set-based side looks the package up by it.
    env.db->Query("INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) SELECT PreOrderID,0,'A',"
                  "'<portrait>pose=1</portrait>',2 FROM PreOrders INNER JOIN Subjects USING (SubjectID) WHERE JobID=" + job);
    return back.get();
}

// The floor: the same orders, items (priced), components and order totals by set-based
// statements in one transaction.
void SetBasedInserts(sql::Server& db, const QByteArray& job)
{
    // This fragment limits a statement to the job's pre-orders. It refers to the alias p, so it
    // can only follow a PreOrders table named p.
    const QByteArray ofJob = " INNER JOIN Subjects s ON s.SubjectID=p.SubjectID AND s.JobID=" + job;
    // The order matters: the SELECT sets the session variables that later statements read, items
    // join to the orders just inserted, components join to the items, and the totals sum the
    // items' costs. The key BASE plus the pre-order ID, such as BASE17, is what leads from a
    // pre-order to its new order. Component copies multiply the product's copies by the item's,
    // here 1 × 2 = 2.
    const QByteArray queries[] = {
        "START TRANSACTION",
        "SELECT @offer_id:=JobOfferID(" + job + "),@price_list_id:=JobPricelistID(" + job + ")",
        "INSERT INTO Orders (JobID,OrderKey,Source,OrderCreated) SELECT " + job
            + ",CONCAT('BASE',p.PreOrderID),0,UTC_TIMESTAMP() FROM PreOrders p" + ofJob,
        "INSERT INTO OrderItems (OrderID,OrderItemKey,PreOrderID,SubjectID,PackageID,PackageOptions,Copies,Cost) SELECT "
        "o.OrderID,CONCAT('BI',p.PreOrderID),p.PreOrderID,p.SubjectID,PackageIDForCode(@offer_id,i.PackageCode),i.Options,"
        "i.Copies,PackageSellPrice(PackageIDForCode(@offer_id,i.PackageCode),@price_list_id,i.Copies) FROM PreOrders p"
            + ofJob + " INNER JOIN PreOrderItems i USING (PreOrderID) INNER JOIN Orders o ON o.OrderKey=CONCAT('BASE',p.PreOrderID)",
        "INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,Copies) SELECT "
        "oi.OrderItemID,pp.ProductID,'pose=1',pr.TemplateKey,pp.Copies*oi.Copies FROM OrderItems oi INNER JOIN Orders o "
        "USING (OrderID) INNER JOIN PackageProducts pp ON pp.PackageID=oi.PackageID INNER JOIN Products pr USING (ProductID) "
        "WHERE o.JobID=" + job + " AND o.OrderKey LIKE 'BASE%'",
        "UPDATE Orders o INNER JOIN (SELECT OrderID,SUM(Cost) AS Total FROM OrderItems INNER JOIN Orders USING (OrderID) "
        "WHERE Orders.JobID=" + job + " GROUP BY OrderID) t USING (OrderID) SET o.ProductsCost=OfferDiscountedPrice(@offer_id,"
        "t.Total),o.Discount=OfferDiscountAmount(@offer_id,t.Total)",
        "UPDATE PreOrders p" + ofJob + " SET p.Processed=1",
        "COMMIT",
    };
    // The statements go one at a time over the same connection, which the transaction and the
    // session variables both depend on. There are eight of them whatever the number of pre-orders.
    for (const QByteArray& query : queries)
        db.Query(query);
}

// The back end's build (locking selection, batches of 100, one order per subject) and the
// set-based floor, taking turns on the same pre-orders; the time is the back end's.
void BuildOrdersFromPreOrdersBesideSetBased(benchmark::State& state)
{
    const int count = int(state.range(0));
    CTheDocumentSQL* back = JobOf(count);
    if (!back) {
        state.SkipWithError(TheEnv().why.toUtf8().constData());
        return;
    }
    sql::Server& db = *TheEnv().db;
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    double backSeconds = 0, floorSeconds = 0;
    qint64 trips = 0, orders = 0;
    bool backFirst = true;
    for (auto _ : state) {
        double seconds = 0;
        for (int side = 0; side < 2; ++side) {
            // With backFirst true, side 0 is the back end and side 1 the floor; with it false, the
            // two are swapped.
            const bool backEnd = (side == 0) == backFirst;
            // Resetting the pre-orders and deleting the job's orders happens before the timer
            // starts, so neither side is charged for it and neither meets orders left by the
            // other.
            back->UnprocessPreOrders(CObjectID(QStringLiteral("*")));
            db.Query("DELETE FROM Orders WHERE JobID=" + job);
            const qint64 before = Questions(db);
            QElapsedTimer timer;
            timer.start();
            if (backEnd)
                back->BuildOrdersFromPreOrders(CObjectID(QStringLiteral("*")));
            else
                SetBasedInserts(db, job);
            // The elapsed time is taken before the counter and the orders are read, which keeps
            // those queries out of both sides' times.
            const double elapsed = double(timer.nsecsElapsed()) / 1e9;
            if (backEnd) {
                seconds = elapsed;
                backSeconds += elapsed;
                // Trips are the growth of the counter across the timed call, less one. It is read
                // before the COUNT query below, which would otherwise add to it.
                trips += Questions(db) - before - 1;
                orders += Count(db, "SELECT COUNT(*) FROM Orders WHERE JobID=" + job);
            } else {
                floorSeconds += elapsed;
            }
        }
        backFirst = !backFirst;
        // Only the back end's seconds are reported as the iteration's time; the floor shows up in
        // the counters alone.
        state.SetIterationTime(seconds);
    }
    state.counters["preorders_per_second"] = double(count) * double(state.iterations()) / backSeconds;
    state.counters["set_based_ms"] = floorSeconds * 1000.0 / double(state.iterations());
    // Both sums cover the same number of runs, so they divide directly: 2.0 would mean the back
    // end took twice as long as the set-based statements.
    state.counters["ratio_to_set_based"] = backSeconds / floorSeconds;
    state.counters["round_trips_per_order"] = orders ? double(trips) / double(orders) : 0.0;
}

// The back ends were built on env.db, so they are destroyed while the database is still there.
void DropBenchDatabase()
{
    Env& env = TheEnv();
    env.backs.clear();
    env.Drop();
}

} // namespace

// Manual time makes the benchmark use the value passed to SetIterationTime rather than the whole
// loop body, which also contains the clearing and the floor. Four iterations, an even number, let
// each side go first twice.
BENCHMARK(BuildOrdersFromPreOrdersBesideSetBased)->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

int main(int argc, char** argv)
{
    // The check passed here reaches the database through TheEnv, copies the reason out for the
    // caller, and reports readiness by whether a connection exists.
    return DatabaseBenchMain(argc, argv, "dbpreorders_bench", [](QString& why) {
        why = TheEnv().why;
        return bool(TheEnv().db);
    }, DropBenchDatabase);
}
