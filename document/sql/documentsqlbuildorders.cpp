// The database back end's orders made from pre-orders: counting what is left to build, building
// one order per owner with its items, components and component images, undoing a build, and
// deleting an order or an object's pre-orders with what was made from them.
#include "document/sql/documentsql.h"

#include "core/keyvaluelist.h"
#include "core/randomkey.h"
#include "core/textconv.h"
#include "document/designlookup.h"
#include "document/orderevents.h"
#include "document/queueevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "document/thedocument.h"
#include "sql/errors.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

using namespace preorders;

namespace {

// Pre-orders per items query and per update of their processed flag.
constexpr int kBatchSize = 100;
// New random order keys tried before a clash is given up on.
constexpr int kKeyAttempts = 8;

// The values are compared with the Type column of Products. The retouch statement in
// WriteOrderTotals spells RetouchProduct as the literal 5 in its SQL, so a change here must be
// made there too.
enum ProductType { PortraitProduct = 1, CompositeProduct = 2, GroupProduct = 3, ImageProduct = 4, RetouchProduct = 5 };

// The number closing each entry equals the count of its ? markers. OfferId and PriceListId return
// a value but matter for the session variables they set: the later statements read @offer_id and
// @price_list_id, so these two have to run first on the same session, after @job_id is set.
const sql::StatementRegistration kDocumentsqlbuildordersStatements{
    {"buildorders", "OfferId", "SELECT @offer_id:=JobOfferID(@job_id)", 0},
    {"buildorders", "PriceListId", "SELECT @price_list_id:=JobPricelistID(@job_id)", 0},
    {"buildorders", "Products",
     "SELECT PackageID,ProductID,Copies,DigitalDPI,Type,TemplateKey FROM Packages INNER JOIN PackageProducts USING "
     "(PackageID) INNER JOIN Products USING (ProductID) WHERE OfferID=@offer_id",
     0},
    {"buildorders", "OrderOfKey", "SELECT OrderID,JobID FROM Orders WHERE OrderKey=?", 1},
    {"buildorders", "UpdateOrder",
     "UPDATE Orders SET CustomerID=?,Lastname=?,Firstname=?,Address=?,City=?,State=?,Postal=?,Country=?,Email=? WHERE "
     "OrderID=?",
     10},
    {"buildorders", "OrderPages",
     "SELECT PackPageID,QueueID FROM PackPages LEFT JOIN OrderComponents USING (OrderComponentID) LEFT JOIN OrderItems "
     "USING (OrderItemID) WHERE OrderItems.OrderID=?",
     1},
    {"buildorders", "DeleteOrderPreOrders",
     "DELETE PreOrders FROM PreOrders INNER JOIN OrderItems USING (PreOrderID) WHERE OrderID=?", 1},
    {"buildorders", "DeleteOrderDelivery", "DELETE FROM DigitalDeliveryQueue WHERE OrderID=?", 1},
    // Retouches do not go with their order by themselves.
    {"buildorders", "DeleteOrderRetouches", "DELETE FROM Retouches WHERE OrderID=?", 1},
    {"buildorders", "DeleteOrder", "DELETE FROM Orders WHERE OrderID=? AND JobID=?", 2},
};

// %1 is the selected expression, %2 the owner table, %3 its alias and %4 the id column shared by
// both tables. The job is reached through the owner's row. The text stops at PreOrderSetID so that
// the caller can append the condition on the set.
const char kUnprocessedPart[] =
    "SELECT %1 FROM PreOrders po LEFT JOIN %2 %3 ON %3.%4=po.%4 WHERE %3.JobID=? AND po.%4 IS NOT NULL AND Processed=0 AND "
    "PreOrderSetID";

// The three parts of the job's unprocessed pre-orders of a set: subjects, families, folders.
QByteArray UnprocessedPart(const char* what, int part, const CObjectID& set)
{
    // Indexed by part, which must be 0, 1 or 2. Part 0 with COUNT(*) gives "SELECT COUNT(*) FROM
    // PreOrders po LEFT JOIN Subjects s ON s.SubjectID=po.SubjectID WHERE s.JobID=? ...".
    static const char* const tables[][3] = {
        {"Subjects", "s", "SubjectID"}, {"Families", "f", "FamilyID"}, {"Folders", "g", "FolderID"}};
    // An empty set id means the pre-orders without a set. SQL finds those with IS NULL and not
    // with =, so the text then has one marker fewer, and the binding has to leave the set out as
    // well.
    return QString::fromLatin1(kUnprocessedPart)
               .arg(QLatin1String(what), QLatin1String(tables[part][0]), QLatin1String(tables[part][1]),
                    QLatin1String(tables[part][2]))
               .toLatin1()
           + (set.IsEmpty() ? " IS NULL" : "=?");
}

// Columns are counted from 0, in the order of the SELECT list, so a column put into the middle of
// a query shifts the numbers used by its reader.
sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// Filled by position from columns 1 to 5 of the Products statement; the members have to stay in
// that order. Column 0, the package, becomes the key of the map the rows are kept in.
struct ProductRow {
    sql::Value productId;
    sql::Value copies;
    sql::Value dpi;
    sql::Value type;
    sql::Value templateKey;
};

// Whom an order is made for. Kind and id are compared together because ids come from different
// tables: customer 7 and subject 7 are two owners. A pre-order with none of the four ids keeps
// OT_NONE and an empty id.
struct Owner {
    std::int32_t kind = OT_NONE;
    QString id;
    bool operator==(const Owner& other) const { return kind == other.kind && id == other.id; }
};

// The selected pack set's lookups; without a document the template keys and item keys stand as
// they are.
DesignLookup PackDesignLookupsOf(CTheDocument* document)
{
    return document ? document->GetSelectedPackSetDesigns() : DesignLookup();
}

// Markers(3) gives "?,?,?". A count of 0 would still give one marker, so the callers pass at least
// 1.
QByteArray Markers(int count)
{
    QByteArray markers("?");
    for (int i = 1; i < count; ++i)
        markers += ",?";
    return markers;
}


// One batch's orders, items and components as they are to be written.
struct PlannedOrder {
    // An order found in the database has its row updated while the batch is planned, so its texts
    // stay empty here and WriteOrders passes it over. The same stored order can appear twice in
    // one plan.
    sql::Value id; // set for an order that already exists
    QString key;
    bool randomKey = true;
    sql::Value customerId;
    QString texts[8];
};

// The order is an index into BuildPlan::orders, not a database id, because the order's row may not
// exist yet. The id stays null until WriteItems has read it back.
struct PlannedItem {
    int order;
    sql::Value preOrderId, subject, family, folder, packageId, options, copies;
    sql::Value id;
};

// The item is an index into BuildPlan::items. Object and pose are read just for components with an
// imageKind of 0 or more, and the id is filled in by WriteComponents when its chunk has such a
// component.
struct PlannedComponent {
    int item;
    sql::Value productId, options, templateCode;
    std::int32_t copies;
    sql::Value dpi;
    int imageKind; // 0 subject, 1 family, 2 folder; -1 no picture
    sql::Value object, pose;
    sql::Value id;
};

// The three lists point at each other by index, which stays valid while the vectors grow, as
// pointers would not. Elements must not be removed or reordered once something refers to them.
// currentOrder is the order that the next item joins.
struct BuildPlan {
    std::vector<PlannedOrder> orders;
    std::vector<PlannedItem> items;
    std::vector<PlannedComponent> components;
    int currentOrder = -1;
};

// Rows per multi-row statement, so the markers stay far below the server's 65,535.
constexpr int kRowsPerStatement = 500;

// Calls write with half-open ranges: 1100 rows give 0 to 500, 500 to 1000 and 1000 to 1100. With
// no rows write is not called, so no statement is built with an empty row list.
template <typename Write> void InChunks(size_t count, Write&& write)
{
    for (size_t from = 0; from < count; from += kRowsPerStatement)
        write(from, std::min(count, from + kRowsPerStatement));
}

// A clash of a random key (the client's or the server's) draws the keys again.
template <typename Run> void WithKeyRetries(Run&& run)
{
    // The callable may run up to eight times, so it must be repeatable and draw its random values
    // inside, or else leave them to the server.
    for (int attempt = 1;; ++attempt) {
        try {
            run();
            return;
        } catch (const std::exception& error) {
            // Errors other than a constraint violation leave at once, so that
            // BuildOrdersFromPreOrders can judge whether to run the whole build again. The eighth
            // clash is passed on as well.
            if (attempt >= kKeyAttempts || sql::ClassifyError(error) != sql::ErrorKind::Constraint)
                throw;
        }
    }
}

// The last argument tells whether there is a value; it is false for a null one.
void BindOrNull(sql::PreparedStmt& statement, int index, const sql::Value& value)
{
    statement.BindValue(index, value, !value.IsNull());
}

// The ids of the rows one multi-row insert made, in row order: those from its first id on under
// parents only this build writes to.
std::vector<sql::Value> InsertedIds(sql::StatementCache& statements, const char* id, const char* table,
                                    const char* parent, const std::vector<sql::Value>& parents)
{
    // LAST_INSERT_ID() gives the first id of the session's latest multi-row insert, so this has to
    // follow that insert with no other one between. Sorting by id matches ids to rows: components
    // for items 40, 40 and 41 that got ids 900, 901 and 902 come back in that order. A parent
    // listed twice does no harm inside IN.
    const QByteArray text = QByteArray("SELECT ") + id + " FROM " + table + " WHERE " + id + ">=LAST_INSERT_ID() AND "
                            + parent + " IN (" + Markers(int(parents.size())) + ") ORDER BY " + id;
    auto select = statements.Prepare(text);
    for (int i = 0; i < int(parents.size()); ++i)
        select->BindValue(i, parents[size_t(i)]);
    std::vector<sql::Value> ids;
    for (auto rows = select->Execute(); rows->Next();)
        ids.push_back(Column(*rows, 0));
    // The parents hold one entry per inserted row, repeats included. With any other number of ids,
    // matching by position would hang children on the wrong rows, so the build is broken off.
    if (ids.size() != parents.size())
        throw std::runtime_error("the rows just written to " + std::string(table) + " are not all found");
    return ids;
}

// Inserts the planned orders that have no id yet and stores the new ids in the plan. The database
// may hand the rows back in any order, so they are matched by key.
void WriteOrders(sql::StatementCache& statements, BuildPlan& plan)
{
    // Positions in plan.orders, so that the keys and ids found below land in the plan itself.
    std::vector<size_t> fresh;
    for (size_t i = 0; i < plan.orders.size(); ++i)
        if (plan.orders[i].id.IsNull())
            fresh.push_back(i);
    // Taken once, so all orders of this call share them. The creation time is UTC while the order
    // date is the workstation's local day, so the two can show different days around midnight.
    const QDateTime created = QDateTime::currentDateTimeUtc();
    const QDate date = QDate::currentDate();
    InChunks(fresh.size(), [&](size_t from, size_t to) {
        const int count = int(to - from);
        // Twelve markers a row: key, creation time, date and the nine of ?:9. The source is a
        // fixed 0, and the job comes from the session variable set at the start of the run.
        auto insert = statements.Prepare(
            "INSERT INTO Orders (OrderKey,OrderCreated,OrderDate,Source,JobID,CustomerID,Lastname,Firstname,Address,City,"
            "State,Postal,Country,Email) VALUES "
                + sql::RepeatedRows("(?,?,?,0,@job_id,?:9)", ",(?,?,?,0,@job_id,?:9)", count),
            12 * count);
        // The binding is part of the repeated step because a clash needs new keys in the
        // statement. A key taken from a customer is not redrawn, so a clash on that one uses up
        // the attempts and is then thrown.
        WithKeyRetries([&] {
            for (size_t k = from; k < to; ++k) {
                PlannedOrder& order = plan.orders[fresh[k]];
                if (order.randomKey)
                    order.key = MakeRandomKey();
                // The third row of a chunk starts at marker 24: its key is 24, its customer 27 and
                // its eight texts 28 to 35.
                const int base = int(k - from) * 12;
                insert->BindValue(base, sql::Value(order.key));
                insert->BindValue(base + 1, sql::Value(created));
                insert->BindValue(base + 2, sql::Value(date));
                BindOrNull(*insert, base + 3, order.customerId);
                // Empty texts are marked as absent, just as UpdateOrder does for an existing
                // order.
                for (int i = 0; i < 8; ++i)
                    insert->BindValue(base + 4 + i, sql::Value(order.texts[i]), !order.texts[i].isEmpty());
            }
            insert->Execute();
        });
        // Runs after the retries, since the keys bound here must be those of the attempt that
        // succeeded.
        auto select = statements.Prepare("SELECT OrderKey,OrderID FROM Orders WHERE OrderKey IN (" + Markers(count) + ")");
        for (size_t k = from; k < to; ++k)
            select->BindValue(int(k - from), sql::Value(plan.orders[fresh[k]].key));
        std::map<QString, sql::Value> byKey;
        for (auto rows = select->Execute(); rows->Next();)
            byKey[Column(*rows, 0).ToQString()] = Column(*rows, 1);
        // A missing key would leave an order without an id, and its items would then be inserted
        // under no order; the exception ends the run instead.
        for (size_t k = from; k < to; ++k) {
            PlannedOrder& order = plan.orders[fresh[k]];
            const auto found = byKey.find(order.key);
            if (found == byKey.end())
                throw std::runtime_error("an order just written is not found");
            order.id = found->second;
        }
    });
}

// Needs the order ids that WriteOrders put into the plan, and leaves the item ids there for
// WriteComponents.
void WriteItems(sql::StatementCache& statements, BuildPlan& plan)
{
    InChunks(plan.items.size(), [&](size_t from, size_t to) {
        const int count = int(to - from);
        // Ten markers a row: the order, the seven of ?:7 and two for the price function. The item
        // key is made by the server, so the new rows cannot be looked up by key as the orders are.
        auto insert = statements.Prepare(
            "INSERT INTO OrderItems (OrderID,OrderItemKey,PreOrderID,SubjectID,FamilyID,FolderID,PackageID,PackageOptions,"
            "Copies,Cost) VALUES "
                + sql::RepeatedRows("(?,RandomUserKey(),?:7,PackageSellPrice(?,@price_list_id,?))",
                               ",(?,RandomUserKey(),?:7,PackageSellPrice(?,@price_list_id,?))", count),
            10 * count);
        // One entry per item, so a pre-order with three items is listed three times; InsertedIds
        // relies on that count.
        std::vector<sql::Value> preOrders;
        for (size_t k = from; k < to; ++k) {
            const PlannedItem& item = plan.items[k];
            const int base = int(k - from) * 10;
            insert->BindValue(base, plan.orders[size_t(item.order)].id);
            insert->BindValue(base + 1, item.preOrderId);
            BindOrNull(*insert, base + 2, item.subject);
            BindOrNull(*insert, base + 3, item.family);
            BindOrNull(*insert, base + 4, item.folder);
            BindOrNull(*insert, base + 5, item.packageId);
            BindOrNull(*insert, base + 6, item.options);
            BindOrNull(*insert, base + 7, item.copies);
            // Package and copies are bound a second time, as arguments of PackageSellPrice, which
            // works out the item's cost.
            BindOrNull(*insert, base + 8, item.packageId);
            BindOrNull(*insert, base + 9, item.copies);
            preOrders.push_back(item.preOrderId);
        }
        // The server's random item key may meet an existing one: it draws again.
        WithKeyRetries([&] { insert->Execute(); });
        // The batch's pre-orders are locked and had no items: every item of theirs from the
        // first new id on is one of these.
        const std::vector<sql::Value> ids = InsertedIds(statements, "OrderItemID", "OrderItems", "PreOrderID", preOrders);
        // The ids begin at 0 for each chunk while k runs over the whole plan, hence the
        // subtraction.
        for (size_t k = from; k < to; ++k)
            plan.items[k].id = ids[k - from];
    });
}

// Needs the item ids from WriteItems. The rows hold no random key, so the insert is not wrapped in
// WithKeyRetries.
void WriteComponents(sql::StatementCache& statements, BuildPlan& plan)
{
    InChunks(plan.components.size(), [&](size_t from, size_t to) {
        const int count = int(to - from);
        auto insert = statements.Prepare(
            "INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,Copies,DigitalDPI) VALUES "
                + sql::RepeatedRows("(?:6)", ",(?:6)", count),
            6 * count);
        std::vector<sql::Value> items;
        // Becomes true as soon as one component of the chunk wants a picture; a chunk without any
        // is spared the query for its ids.
        bool pictured = false;
        for (size_t k = from; k < to; ++k) {
            const PlannedComponent& component = plan.components[k];
            const int base = int(k - from) * 6;
            insert->BindValue(base, plan.items[size_t(component.item)].id);
            BindOrNull(*insert, base + 1, component.productId);
            BindOrNull(*insert, base + 2, component.options);
            BindOrNull(*insert, base + 3, component.templateCode);
            insert->BindValue(base + 4, sql::Value(component.copies));
            BindOrNull(*insert, base + 5, component.dpi);
            // Parents for InsertedIds: an item is repeated once for each of its components.
            items.push_back(plan.items[size_t(component.item)].id);
            pictured = pictured || component.imageKind >= 0;
        }
        insert->Execute();
        // Only the component pictures read the components' ids.
        if (!pictured)
            return;
        const std::vector<sql::Value> ids =
            InsertedIds(statements, "OrderComponentID", "OrderComponents", "OrderItemID", items);
        for (size_t k = from; k < to; ++k)
            plan.components[k].id = ids[k - from];
    });
}

// Each component's picture: the owner's first image of the pose, when it has one.
void WriteComponentImages(sql::StatementCache& statements, const BuildPlan& plan)
{
    // Indexed by PlannedComponent::imageKind, so the order must match the numbers chosen in
    // BuildOrdersFromPreOrders.
    static const char* const owners[] = {"SubjectID", "FamilyID", "FolderID"};
    // A column name cannot be bound as a marker, so each kind of owner gets its own statement.
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<const PlannedComponent*> pictured;
        for (const PlannedComponent& component : plan.components)
            if (component.imageKind == kind)
                pictured.push_back(&component);
        InChunks(pictured.size(), [&](size_t from, size_t to) {
            const int count = int(to - from);
            // Used twice in the statement: once to pick an image and once in EXISTS to leave out
            // components whose owner has no image of the pose. Without the second use those would
            // be inserted with a null image.
            const QByteArray match = QByteArray(" FROM ImagePoses WHERE ") + owners[kind] + "=t.o AND POSE=t.p";
            // The planned rows are sent as a derived table. Its first SELECT names the columns c,
            // o and p, the others follow through UNION ALL, and each row takes three markers.
            auto insert = statements.Prepare("INSERT INTO OrderComponentImages (OrderComponentID,ImageID) SELECT t.c,(SELECT "
                                             "ImageID"
                                             + match + " LIMIT 1) FROM ("
                                             + sql::RepeatedRows("SELECT ? AS c,? AS o,? AS p", " UNION ALL SELECT ?,?,?", count)
                                             + ") t WHERE EXISTS (SELECT ImageID" + match + ")",
                                             3 * count);
            for (size_t k = from; k < to; ++k) {
                const int base = int(k - from) * 3;
                insert->BindValue(base, pictured[k]->id);
                insert->BindValue(base + 1, pictured[k]->object);
                insert->BindValue(base + 2, pictured[k]->pose);
            }
            insert->Execute();
        });
    }
}

// The totals cover every item of an order, so an order a later batch adds to is totalled again;
// a retouch product gives the order's retouch rows.
void WriteOrderTotals(sql::StatementCache& statements, const BuildPlan& plan)
{
    // Two planned entries may stand for the same stored order, when two owners carry the key of an
    // order that existed before the batch. Each id is kept once, in first-seen order.
    std::vector<sql::Value> orders;
    std::set<QString> seen;
    for (const PlannedOrder& order : plan.orders)
        if (seen.insert(order.id.ToQString()).second)
            orders.push_back(order.id);
    InChunks(orders.size(), [&](size_t from, size_t to) {
        const int count = int(to - from);
        const QByteArray markers = Markers(count);
        // The DISTINCT pairs count each pre-order once. Without them a pre-order with three items
        // priced 10, 20 and 30 would be joined to its three order items and total 180, not 60. The
        // outer LEFT JOIN also keeps an order for which no total is found.
        auto totals = statements.Prepare(
            "UPDATE Orders o LEFT JOIN (SELECT d.OrderID,SUM(PackageSellPrice(PackageIDForCode(@offer_id,poi.PackageCode),"
            "@price_list_id,poi.Copies)) AS Total FROM (SELECT DISTINCT OrderID,PreOrderID FROM OrderItems WHERE OrderID IN ("
            + markers
            + ")) d INNER JOIN PreOrderItems poi USING (PreOrderID) GROUP BY d.OrderID) s ON s.OrderID=o.OrderID SET "
              "o.ProductsCost=OfferDiscountedPrice(@offer_id,s.Total),o.Discount=OfferDiscountAmount(@offer_id,s.Total) "
              "WHERE o.OrderID IN ("
            + markers + ")");
        // INSERT IGNORE lets an order be handled again in a later batch without a duplicate-key
        // error for retouch rows it already has.
        auto retouches = statements.Prepare(
            "INSERT IGNORE INTO Retouches (OrderID,RetouchDate,ProductID,SubjectID,FamilyID) SELECT DISTINCT OrderID,"
            "OrderCreated,ProductID,SubjectID,FamilyID FROM Orders LEFT JOIN OrderItems USING (OrderID) LEFT JOIN "
            "OrderComponents USING (OrderItemID) LEFT JOIN Products USING (ProductID) WHERE Products.Type=5 AND OrderID IN ("
            + markers + ")");
        // The id list stands twice in the totals statement. With three orders the first is bound
        // at markers 0 and 3, the second at 1 and 4 and the third at 2 and 5.
        for (size_t k = from; k < to; ++k) {
            totals->BindValue(int(k - from), orders[k]);
            totals->BindValue(count + int(k - from), orders[k]);
            retouches->BindValue(int(k - from), orders[k]);
        }
        totals->Execute();
        retouches->Execute();
    });
}

// The order of the calls is fixed: items need the orders' ids, components the items' ids and
// pictures the components' ids, and the totals read the rows the others have written.
void WriteBuildPlan(sql::StatementCache& statements, BuildPlan& plan)
{
    WriteOrders(statements, plan);
    WriteItems(statements, plan);
    WriteComponents(statements, plan);
    WriteComponentImages(statements, plan);
    WriteOrderTotals(statements, plan);
}

} // namespace

// Despite its name it answers yes or no, stopping at the first set with something left. The other
// overload sends a wildcard back here, so the expanded sets must be plain ids, or the two would
// call each other without end.
bool CTheDocumentSQL::CountUnprocessedPreOrders() const
{
    for (const CObjectID& set : ExpandPreOrderSets(CObjectID(Wildcard())))
        if (CountUnprocessedPreOrders(set))
            return true;
    return false;
}

bool CTheDocumentSQL::CountUnprocessedPreOrders(const CObjectID& set) const
{
    if (IsWildcard(set))
        return CountUnprocessedPreOrders();
    // Adds the three parts in one query. A pre-order with both a subject and a family is counted
    // twice, which does not matter as the sum is just compared with 0.
    QByteArray text = "SELECT ";
    for (int part = 0; part < 3; ++part)
        text += QByteArray(part ? "+" : "") + "(" + UnprocessedPart("COUNT(*)", part, set) + ")";
    text += " AS Count";
    auto statement = Server().Prepare(text);
    // Each part has a marker for the job and, unless the set id is empty, one for the set: six in
    // all, or three.
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    return statement->Execute()->GetSingleValue().ToInt64() != 0;
}

// Builds the sets in one transaction, in batches that are each planned in memory, written and
// marked processed. The loop repeats the whole transaction when its failure allows that, so what a
// run gathers must be created inside the loop.
void CTheDocumentSQL::BuildOrdersFromPreOrders(const CObjectID& set)
{
    const CObjectIDList sets = ExpandPreOrderSets(set);
    bool any = false;
    for (const CObjectID& id : sets) {
        // Looked up before any event or transaction, so a call with nothing to build passes
        // unnoticed. The rows are not locked yet: if another build takes them first, the locking
        // query below finds none and nothing is written for them.
        if (CountUnprocessedPreOrders(id)) {
            any = true;
            break;
        }
    }
    if (!any)
        return;

    PreOrderCaches& caches = PreOrders();
    // Raised once, ahead of the loop; a repeated run does not raise it again.
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    const std::int32_t jobId = std::int32_t(m_job->Row().jobId);
    // Alone, a session lost with its server of a list is done if its COMMIT went through (its mark
    // is there), else the whole build runs again on the next server.
    int moves = 0;
    for (int run = 1;; ++run) {
        // Starts empty in each run, so a mark from an earlier attempt cannot be taken for this
        // one's.
        QByteArray mark;
        // Optional, so that the handlers can tell a transaction that was opened from one that
        // failed to open.
        std::optional<CNestedTransaction> transaction;
        try {
            transaction.emplace(Server(), caches.transactionDepth);
            sql::Server& server = Server();
            // Session variables live and die with the connection, so each run sets them anew. The
            // job comes first because the offer and price list statements read @job_id.
            server.Query("SELECT @job_id:=" + QByteArray::number(jobId));
            server.Query(sql::StatementText("buildorders", "OfferId"));
            server.Query(sql::StatementText("buildorders", "PriceListId"));
            // The products of the offer's packages by package id, read once per run and used for
            // the items of all sets.
            std::map<std::int32_t, std::vector<ProductRow>> products;
            for (auto rows = server.Query(sql::StatementText("buildorders", "Products")); rows->Next();)
                products[Column(*rows, 0).ToInt()].push_back(
                    {Column(*rows, 1), Column(*rows, 2), Column(*rows, 3), Column(*rows, 4), Column(*rows, 5)});
            const DesignLookup designs = PackDesignLookupsOf(GetDocument());

            auto orderOfKey = m_statements->Prepare(sql::FindStatement("buildorders", "OrderOfKey"));
            auto updateOrder = m_statements->Prepare(sql::FindStatement("buildorders", "UpdateOrder"));

            for (const CObjectID& id : sets) {
                // UNION drops repeats, so a pre-order found through both its subject and its
                // family comes once. FOR UPDATE holds the rows until the transaction ends, which
                // keeps a second build from making orders of them too.
                QByteArray locking;
                for (int part = 0; part < 3; ++part)
                    locking += QByteArray(part ? " UNION " : "") + "(" + UnprocessedPart("PreOrderID", part, id)
                               + " FOR UPDATE)";
                auto lock = server.Prepare(locking);
                BindJobAndSet(*lock, jobId, id);
                auto locked = lock->Execute();
                // Takes up to 100 ids a turn from the one locked result: 250 pre-orders give
                // batches of 100, 100 and 50, and the empty fourth ends the set.
                for (;;) {
                    std::vector<QString> batch;
                    while (int(batch.size()) < kBatchSize && locked->Next())
                        batch.push_back(Column(*locked, 0).ToQString());
                    if (batch.empty())
                        break;
                    const QByteArray markers = Markers(int(batch.size()));
                    // Sorting by customer first brings a customer's pre-orders together, so one
                    // order can take them all; a new order begins where the owner changes. A
                    // pre-order without items gives no row here, yet is marked processed with its
                    // batch.
                    auto items = m_statements->Prepare(
                        "SELECT PreOrderID,CustomerID,SubjectID,FamilyID,FolderID,PreOrderItemID,PackageCode,Options,"
                        "Copies, PackageIDForCode(@offer_id,PackageCode) FROM PreOrders INNER JOIN PreOrderItems USING "
                        "(PreOrderID) WHERE PreOrderID IN ("
                        + markers
                        + ") ORDER BY CustomerID,PreOrders.PreOrderID,SubjectID,FamilyID,FolderID,PreOrderItems.Sequence");
                    for (int i = 0; i < int(batch.size()); ++i)
                        items->BindValue(i, sql::Value(batch[size_t(i)]));

                    // The batch is planned first and then written a statement per table, rows in
                    // the order the items query gives them.
                    BuildPlan plan;
                    // Keys of this job's orders that this batch makes, so a second owner of one key
                    // joins that order as it would once the order is written.
                    std::map<QString, int> plannedKeys;
                    // Needed besides the owner: a first row with no owner ids equals the default
                    // Owner, and without this flag it would get no order.
                    bool hasOrder = false;
                    Owner current;
                    for (auto rows = items->Execute(); rows->Next();) {
                        const sql::Value customerId = Column(*rows, 1);
                        const sql::Value subject = Column(*rows, 2);
                        const sql::Value family = Column(*rows, 3);
                        const sql::Value folder = Column(*rows, 4);
                        const sql::Value options = Column(*rows, 7);
                        const sql::Value copies = Column(*rows, 8);
                        const sql::Value packageId = Column(*rows, 9);

                        // The first id present decides, in the order customer, subject, family,
                        // folder. A pre-order with customer 12 and subject 5 belongs to customer
                        // 12, so that customer's pre-orders for several subjects share one order.
                        Owner owner;
                        if (!customerId.IsNull())
                            owner = {OT_CUSTOMER, customerId.ToQString()};
                        else if (!subject.IsNull())
                            owner = {OT_SUBJECT, subject.ToQString()};
                        else if (!family.IsNull())
                            owner = {OT_FAMILY, family.ToQString()};
                        else if (!folder.IsNull())
                            owner = {OT_FOLDER, folder.ToQString()};

                        if (!hasOrder || !(owner == current)) {
                            // Read when the owner changes and not for each row. Without a customer
                            // the record is empty, and the order gets no name or address.
                            const CCustomer customer =
                                customerId.IsNull() ? CCustomer() : GetCustomer(CObjectID(customerId.ToQString()));
                            QString key;
                            // The order key is what follows the # in the user name. With no # in
                            // it, indexOf gives -1, mid starts at 0 and the whole name is the key.
                            if (customer.ObjectTypeFromKey(true) == OT_ORDER)
                                key = customer.Username.mid(customer.Username.indexOf(QLatin1Char('#')) + 1);
                            // The sequence must match the columns of UpdateOrder and of the insert
                            // in WriteOrders, as both bind the texts by position.
                            const QString texts[] = {customer.Lastname, customer.Firstname, customer.Address,
                                                     customer.City,     customer.State,     customer.Postal,
                                                     customer.Country,  customer.Email};
                            int order = -1;
                            if (!key.isEmpty()) {
                                // The key names this job's order: it gets the items. Another job's
                                // order of that key is never touched; this order gets a key of its own.
                                const auto planned = plannedKeys.find(key);
                                // The order is planned but not yet written, so a database lookup
                                // would miss it. Its customer and texts are replaced by the later
                                // owner's, as UpdateOrder would do to a stored order.
                                if (planned != plannedKeys.end()) {
                                    order = planned->second;
                                    plan.orders[size_t(order)].customerId = customerId;
                                    std::copy(std::begin(texts), std::end(texts), plan.orders[size_t(order)].texts);
                                } else {
                                    orderOfKey->BindValue(0, sql::Value(key));
                                    auto found = orderOfKey->Execute();
                                    if (found->Next()) {
                                        if (Column(*found, 1).ToInt() == jobId) {
                                            const sql::Value orderId = Column(*found, 0);
                                            // Written at once instead of being planned, because
                                            // WriteOrders handles new orders and skips those with
                                            // an id. Markers run from 0 for the customer through 1
                                            // to 8 for the texts to 9 for the order.
                                            updateOrder->BindValue(0, customerId, !customerId.IsNull());
                                            for (int i = 0; i < 8; ++i)
                                                updateOrder->BindValue(1 + i, sql::Value(texts[i]), !texts[i].isEmpty());
                                            updateOrder->BindValue(9, orderId);
                                            updateOrder->Execute();
                                            order = int(plan.orders.size());
                                            // The stored id goes into the plan, so items can refer
                                            // to this order by index like any other.
                                            plan.orders.push_back({orderId, key, false, customerId, {}});
                                        } else {
                                            // With the key cleared, the order made below counts as
                                            // one with a random key.
                                            key.clear();
                                        }
                                    }
                                }
                            }
                            // Reached when the customer names no order, when no order has the key
                            // yet, or when another job owns it. In the second case the key is kept
                            // for the new order; in the others WriteOrders draws one.
                            if (order < 0) {
                                order = int(plan.orders.size());
                                PlannedOrder made{sql::Value(), key, key.isEmpty(), customerId, {}};
                                std::copy(std::begin(texts), std::end(texts), made.texts);
                                plan.orders.push_back(made);
                                // Random keys are not recorded, as they do not exist until
                                // WriteOrders runs.
                                if (!key.isEmpty())
                                    plannedKeys[key] = order;
                            }
                            hasOrder = true;
                            // Remembered for the rows that follow: while the owner stays the same
                            // they join this order without another lookup.
                            current = owner;
                            plan.currentOrder = order;
                        }

                        // Taken before the push, so it is the index the new item will have; the
                        // components below refer to it.
                        const int item = int(plan.items.size());
                        plan.items.push_back(
                            {plan.currentOrder, Column(*rows, 0), subject, family, folder, packageId, options, copies, sql::Value()});

                        const QString optionsText = options.ToQString();
                        // Declared outside the product loop, so a product that sets no pose uses
                        // the one an earlier product of the same item left.
                        QString pose;
                        // A null package id is looked up as 0. An item whose package has no
                        // products is still written, with its pre-order, but gets no components.
                        const auto package = products.find(packageId.IsNull() ? 0 : packageId.ToInt());
                        if (package == products.end())
                            continue;
                        for (const ProductRow& product : package->second) {
                            QString templateCode;
                            KeyValueList componentOptions;
                            const int type = product.type.IsNull() ? 0 : product.type.ToInt();
                            if (type == PortraitProduct) {
                                const QString templateKey = product.templateKey.ToQString();
                                // The selected pack set may replace the product's template by a
                                // layout; if it gives none, the template key itself becomes the
                                // code.
                                templateCode = designs.FindLayout(templateKey);
                                if (templateCode.isEmpty())
                                    templateCode = templateKey;
                                const KeyValueList portrait =
                                    DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("portrait")));
                                // The item key goes through the pack set in the same way: the
                                // plate found for it is stored, or the key itself when there is
                                // none.
                                if (portrait.contains(QStringLiteral("item-key"))) {
                                    const QString itemKey = portrait.value(QStringLiteral("item-key"));
                                    QString plate = designs.FindPlate(itemKey);
                                    componentOptions.insert(QStringLiteral("item"), plate.isEmpty() ? itemKey : plate);
                                }
                                if (portrait.contains(QStringLiteral("pose"))) {
                                    // The pose does two jobs: it is stored among the component's
                                    // options and it selects the component's picture.
                                    pose = portrait.value(QStringLiteral("pose"));
                                    componentOptions.insert(QStringLiteral("pose"), pose);
                                }
                                if (portrait.contains(QStringLiteral("view")))
                                    componentOptions.insert(QStringLiteral("view"), portrait.value(QStringLiteral("view")));
                            } else if (type == CompositeProduct) {
                                componentOptions.insert(QStringLiteral("composite"),
                                                        GetTaggedText(optionsText, QStringLiteral("composite")));
                            } else if (type == GroupProduct) {
                                componentOptions.insert(QStringLiteral("group"),
                                                        GetTaggedText(optionsText, QStringLiteral("group")));
                            } else if (type == ImageProduct || type == RetouchProduct) {
                                // The pose of the image options comes first; the portrait's is
                                // used when those name none.
                                pose = DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("image")))
                                           .value(QStringLiteral("pose"));
                                if (pose.isEmpty())
                                    pose = DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("portrait")))
                                               .value(QStringLiteral("pose"));
                            }
                            // Copies per package times packages ordered: a product with 2 copies
                            // in a package ordered 3 times gives 6. A missing number on either
                            // side gives 0.
                            const std::int32_t componentCopies =
                                product.copies.IsNull() || copies.IsNull() ? 0 : product.copies.ToInt() * copies.ToInt();
                            // Without a pose there is no picture. Otherwise the subject goes
                            // before the family and the family before the folder; the customer
                            // plays no part, though it decides the order.
                            const int imageKind = pose.isEmpty()     ? -1
                                                  : !subject.IsNull() ? 0
                                                  : !family.IsNull()  ? 1
                                                  : !folder.IsNull()  ? 2
                                                                      : -1;
                            // Chosen in the same sequence as imageKind, and the two have to agree:
                            // the kind picks the column in which this id is searched.
                            const sql::Value& object = !subject.IsNull() ? subject : !family.IsNull() ? family : folder;
                            // Set by position, so the values must follow the member order of
                            // PlannedComponent. Empty options and template codes become null
                            // values, and the last value is the id still to come.
                            plan.components.push_back(
                                {item, product.productId,
                                 componentOptions.isEmpty() ? sql::Value() : sql::Value(EncodeKeyValueList(componentOptions)),
                                 templateCode.isEmpty() ? sql::Value() : sql::Value(templateCode),
                                 componentCopies, product.dpi, imageKind, imageKind < 0 ? sql::Value() : object,
                                 sql::Value(pose), sql::Value()});
                        }
                    }
                    // Written before the next batch is read, so a later owner with the same key
                    // finds this order in the database and adds to it.
                    WriteBuildPlan(*m_statements, plan);
                    // Part of the same transaction as the orders: either both are kept, or the
                    // pre-orders stay unprocessed and can be built again.
                    auto processed = m_statements->Prepare("UPDATE PreOrders SET Processed=1 WHERE PreOrders.PreOrderID IN ("
                                                           + markers + ")");
                    for (int i = 0; i < int(batch.size()); ++i)
                        processed->BindValue(i, sql::Value(batch[size_t(i)]));
                    processed->Execute();
                }
                caches.prices.clear();
            }
            // Just the outermost transaction can tell from a mark whether its COMMIT went through,
            // so a nested build writes none. The mark is the last write before the commit and is
            // kept or lost with the orders.
            if (caches.transactionDepth == 1)
                mark = sql::WriteTransactionMark(Server());
            transaction->Commit();
            break;
        } catch (const std::exception& error) {
            // The rollback comes before the checks below, which look at the transaction depth to
            // see whether an outer transaction is still open.
            if (transaction) {
                try {
                    transaction->Rollback();
                } catch (const std::exception&) {
                    // The session is gone, and the server rolled back with it: the error that
                    // brought us here says what happened.
                }
            }
            // At depth 0 this build owned the transaction. Inside an outer one it could repeat
            // just its own part, while the earlier work of the lost session would be missing, so
            // the error goes up.
            if (caches.transactionDepth == 0) {
                const sql::AfterLoss loss = sql::AfterLostSession(Server(), error, mark, moves);
                // The orders are in the database although the commit reported an error; the method
                // ends as after a normal commit. Running again would find the pre-orders already
                // processed.
                if (loss == sql::AfterLoss::Committed)
                    break;
                if (loss == sql::AfterLoss::RunAgain)
                    continue;
            }
            // Another workstation's build held the same rows: the whole build runs again.
            const sql::ErrorKind kind = sql::ClassifyError(error);
            // A lock wait timeout and a conflict each have their own limit on runs. Both depths
            // must be 0, since a run can be repeated from its start just when no outer transaction
            // holds other work.
            if (caches.transactionDepth == 0 && Server().TransactionDepth() == 0
                && ((kind == sql::ErrorKind::LockWaitTimeout && run < sql::kTransactionAttempts)
                    || (sql::IsConflict(kind) && run < sql::kConflictAttempts))) {
                // A timeout has already spent its time waiting for the lock, so the extra pause is
                // for conflicts.
                if (sql::IsConflict(kind))
                    sql::PauseAfterConflict(run);
                continue;
            }
            // The begin event is matched by an end event before the error leaves, so listeners are
            // not left waiting.
            ProcessOrdersEndEvent end;
            RaiseEvent(end);
            throw;
        } catch (...) {
            // An exception of another type cannot be classified, so the run is undone and not
            // repeated.
            if (transaction)
                transaction->Rollback();
            ProcessOrdersEndEvent end;
            RaiseEvent(end);
            throw;
        }
    }
    // Reached after a commit, not after a failure that is thrown on, where the database is
    // unchanged by this build.
    caches.templates.clear();
    caches.productOptions.clear();
    m_orderCaches->Clear();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
}

// Undoes a build: the orders made from the sets' pre-orders go, with their pack pages, delivery
// entries and retouches, and the pre-orders are open for building again. Caches of orders and
// pages, and the page events, wait until the write has succeeded.
void CTheDocumentSQL::UnprocessPreOrders(const CObjectID& set)
{
    const CObjectIDList sets = ExpandPreOrderSets(set);
    PreOrderCaches& caches = PreOrders();
    UnprocessOrdersBeginEvent begin;
    RaiseEvent(begin);
    // Page id and queue id. The queue has to be noted before the deletion, as the event below
    // needs it when the row is gone.
    std::vector<std::pair<QString, QString>> removed;
    try {
        // Run whole again after a lost session or a conflict (as a savepoint inside a batch).
        RunPreOrderWrite([&] {
            // The callable may run more than once; without this a repeated run would list its
            // pages twice and raise their events twice.
            removed.clear();
            const sql::Value job(std::int32_t(m_job->Row().jobId));
            // Starts from a table that has PreOrderID and reaches the job through the pre-order's
            // owner. The three job markers come before the set condition that WithSetCondition
            // puts in for {set-id}.
            const char kJoins[] =
                " LEFT JOIN PreOrders po USING (PreOrderID)  LEFT JOIN Subjects s ON s.SubjectID=po.SubjectID LEFT "
                "JOIN Families f ON f.FamilyID=po.FamilyID LEFT JOIN Folders g ON g.FolderID=po.FolderID WHERE "
                "(s.JobID=? OR f.JobID=? OR g.JobID=?) AND PreOrderSetID {set-id}";
            for (const CObjectID& id : sets) {
                // Serves all the statements of this loop, so each must keep the same layout: the
                // job at markers 0 to 2 and the set at 3. An empty set id has no marker.
                auto bind = [&](sql::PreparedStmt& statement) {
                    for (int i = 0; i < 3; ++i)
                        statement.BindValue(i, job);
                    if (!id.IsEmpty())
                        statement.BindValue(3, sql::Value(id.Text()));
                };
                // Pages are found through OrderComponents and OrderItems, so they are read while
                // the orders still exist.
                auto pages = m_statements->Prepare(WithSetCondition(
                    QByteArray("SELECT PackPageID,QueueID FROM PackPages LEFT JOIN OrderComponents USING "
                               "(OrderComponentID) LEFT JOIN OrderItems USING (OrderItemID)")
                        + kJoins,
                    id));
                bind(*pages);
                for (auto rows = pages->Execute(); rows->Next();)
                    removed.emplace_back(Column(*rows, 0).ToQString(), Column(*rows, 1).ToQString());
                // The check avoids an empty IN list, which SQL does not accept. The list grows
                // over the sets, so a later set names earlier pages again, which deletes nothing
                // more.
                if (!removed.empty()) {
                    std::vector<QString> ids;
                    for (const auto& page : removed)
                        ids.push_back(page.first);
                    Server().Query("DELETE FROM PackPages WHERE PackPageID IN (" + JoinIds(ids) + ")");
                }
                auto unprocess = m_statements->Prepare(WithSetCondition(
                    "UPDATE PreOrders po LEFT JOIN Subjects s ON s.SubjectID=po.SubjectID LEFT JOIN Families f ON "
                    "f.FamilyID=po.FamilyID LEFT JOIN Folders g ON g.FolderID=po.FolderID SET Processed=0 WHERE "
                    "(s.JobId=? OR f.JobId=? OR g.JobId=?) AND PreOrderSetID {set-id}",
                    id));
                bind(*unprocess);
                unprocess->Execute();
                // The orders' delivery entries and retouches go with them.
                const QByteArray orders =
                    "SELECT DISTINCT OrderID FROM OrderItems" + QByteArray(kJoins);
                // These find their orders through OrderItems and the pre-orders, so they run
                // before the orders are deleted.
                for (const char* table : {"DigitalDeliveryQueue", "Retouches"}) {
                    auto extra = m_statements->Prepare(WithSetCondition(
                        QByteArray("DELETE FROM ") + table + " WHERE OrderID IN (SELECT OrderID FROM (" + orders
                            + ") AS made)",
                        id));
                    bind(*extra);
                    extra->Execute();
                }
                auto remove = m_statements->Prepare(WithSetCondition(
                    "DELETE FROM Orders WHERE OrderID IN (SELECT OrderID FROM (" + orders + ") AS made)", id));
                bind(*remove);
                remove->Execute();
                caches.templates.clear();
                caches.productOptions.clear();
                caches.prices.clear();
            }
        }, nullptr);
    } catch (...) {
        UnprocessOrdersEndEvent end;
        RaiseEvent(end);
        throw;
    }
    // Nothing below runs when the write fails, so the caches and listeners do not lose pages that
    // are still stored.
    m_orderCaches->Clear();
    for (const auto& page : removed) {
        m_queueCaches->ForgetPage(CObjectID(page.first));
        QueueRemoveEvent event(CObjectID(page.second), CObjectID(page.first));
        RaiseEvent(event);
    }
    UnprocessOrdersEndEvent end;
    RaiseEvent(end);
}

// The order goes by its own id, with its pack pages, the pre-orders it was made from and its
// delivery entries. A key the job has no order of is an error: nothing is deleted then.
void CTheDocumentSQL::DeleteOrder(const CObjectID& order)
{
    // The ids come from a cache. A key that is still missing after the reload ends the method with
    // no change and no event; the exception further down is for an order that disappears between
    // this lookup and its deletion.
    auto found = GetOrderIds().find(order.Text());
    if (found == GetOrderIds().end() && !m_orderCaches->idsMustLoad) {
        // Another workstation may have built the order since the ids were read.
        m_orderCaches->idsMustLoad = true;
        found = GetOrderIds().find(order.Text());
    }
    // A key the job does not have (another workstation may have deleted it) is ignored.
    if (found == GetOrderIds().end())
        return;
    const CObjectID orderId = found->second;
    // Read before the deletion, because its OrderKey is needed to clean the caches once the row is
    // gone.
    const COrderRecord record = GetOrderRecord(order.Text());

    // Collected outside the repeatable write, so a second run uses the same list and needs no
    // clearing.
    std::vector<std::pair<QString, QString>> pages;
    auto collect = m_statements->Prepare(sql::FindStatement("buildorders", "OrderPages"));
    collect->BindValue(0, sql::Value(orderId.Text()));
    for (auto rows = collect->Execute(); rows->Next();)
        pages.emplace_back(Column(*rows, 0).ToQString(), Column(*rows, 1).ToQString());
    RunPreOrderWrite([&] {
        // An order without pack pages skips the statement, as an empty IN list is not valid SQL.
        if (!pages.empty()) {
            std::vector<QString> pageIds;
            for (const auto& page : pages)
                pageIds.push_back(page.first);
            Server().Query("DELETE FROM PackPages WHERE PackPageID IN (" + JoinIds(pageIds) + ")");
        }
        // The first of these finds the pre-orders through the order's items, so it has to run
        // while they exist; the order itself goes last.
        for (const char* name : {"DeleteOrderPreOrders", "DeleteOrderDelivery", "DeleteOrderRetouches"}) {
            auto statement = m_statements->Prepare(sql::FindStatement("buildorders", name));
            statement->BindValue(0, sql::Value(orderId.Text()));
            statement->Execute();
        }
        auto statement = m_statements->Prepare(sql::FindStatement("buildorders", "DeleteOrder"));
        statement->BindValue(0, sql::Value(orderId.Text()));
        statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
        // The job id in the condition keeps another job's order untouched. With no row affected,
        // the exception leaves the write, and the deletions made just before are undone with it.
        if (statement->Execute()->GetAffectedRows() == 0)
            throw std::invalid_argument("DeleteOrder: the job has no order " + order.Text().toStdString());
    }, nullptr);
    // Comes after the write, so a failed deletion raises no event.
    for (const auto& page : pages) {
        m_queueCaches->ForgetPage(CObjectID(page.first));
        QueueRemoveEvent event(CObjectID(page.second), CObjectID(page.first));
        RaiseEvent(event);
    }
    OrderCaches& caches = *m_orderCaches;
    // A cache that is due to be loaded again is left alone; just a loaded one has to lose its
    // entry.
    if (!caches.idsMustLoad)
        caches.idsByKey.erase(order.Text());
    // The row is already deleted: the events enclose the cache changes, and listeners to order
    // building learn of the deletion through them.
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    if (!caches.itemsMustRebuild) {
        // The order is gone from the database by now, so an invalid_argument from the index must
        // not stop the remaining cache changes or the end event.
        try {
            UnindexOrderItems(record.OrderKey);
        } catch (const std::invalid_argument&) {
        }
    }
    if (!caches.orders.mustLoad)
        caches.orders.erase(record.OrderKey);
    // The pre-orders the order was made from are gone.
    PreOrders().DropPreOrders();
    PreOrders().prices.clear();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
}

// Deletes the object's pre-orders in one set. Orders made from them go first, through DeleteOrder,
// and the last statement takes the pre-orders that were not built into an order.
void CTheDocumentSQL::DeletePreOrder(const CTypedObjectID& object, const CObjectID& set)
{
    // BindObject fills the markers for subject, family and folder, 0 to 2, which puts the set at
    // 3; the three statements here share that layout.
    auto bind = [&](sql::PreparedStmt& statement) {
        BindObject(statement, 0, object);
        if (!set.IsEmpty())
            statement.BindValue(3, sql::Value(set.Text()));
    };
    auto orders = m_statements->Prepare(WithSetCondition(
        "SELECT OrderKey FROM Orders LEFT JOIN OrderItems USING (OrderID) LEFT JOIN PreOrders USING (PreOrderID) WHERE "
        "(PreOrders.SubjectID=? OR PreOrders.FamilyID=? OR PreOrders.FolderID=?) AND PreOrderSetID {set-id}",
        set));
    bind(*orders);
    // The query gives a row per order item, so an order with four matching items would come four
    // times; the set keeps its key once.
    std::set<QString> keys;
    for (auto rows = orders->Execute(); rows->Next();)
        if (!Column(*rows, 0).IsNull())
            keys.insert(Column(*rows, 0).ToQString());
    // Read before the deletion: the caches below are keyed by customer as well, and the deleted
    // rows could no longer name them.
    auto customers = m_statements->Prepare(WithSetCondition(
        "SELECT CustomerID FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}",
        set));
    bind(*customers);
    // Starts with the empty id, so cache entries without a customer are removed too.
    std::set<CObjectID, ObjectIDOrder> customerIds{CObjectID()};
    for (auto rows = customers->Execute(); rows->Next();)
        customerIds.insert(IdOf(Column(*rows, 0)));
    // DeleteOrder removes all pre-orders the order was made from. When a customer's order joins
    // several objects, the pre-orders of the other objects go with it.
    for (const QString& key : keys)
        DeleteOrder(CObjectID(key));
    auto remove = m_statements->Prepare(WithSetCondition(
        "DELETE FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}", set));
    bind(*remove);
    remove->Execute();

    PreOrderCaches& caches = PreOrders();
    // A stale table is skipped, and a fresh one loses just this object's entries, which spares a
    // full reload.
    if (!caches.bySetStale) {
        auto s = caches.bySet.find(set);
        if (s != caches.bySet.end())
            for (const CObjectID& customer : customerIds) {
                auto c = s->second.find(customer);
                if (c != s->second.end())
                    c->second.erase(object);
            }
    }
    // The same entries seen from the object: here the inner key is the pair of set and customer.
    if (!caches.byObjectStale) {
        auto o = caches.byObject.find(object);
        if (o != caches.byObject.end())
            for (const CObjectID& customer : customerIds)
                o->second.erase(CPreOrderTableKey{set, customer});
    }
    // Prices are kept by set and then by object, so the other objects' prices in the set remain.
    auto price = caches.prices.find(set);
    if (price != caches.prices.end() && !price->second.stale)
        price->second.values.erase(object);
    // Raised last, when database and caches agree, so a listener that reads the pre-orders back
    // sees the new state.
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
}
