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

#include <set>

using namespace preorders;

namespace {

// Pre-orders per items query and per update of their processed flag.
constexpr int kBatchSize = 100;
// New random order keys tried before a clash is given up on.
constexpr int kKeyAttempts = 8;

enum ProductType { PortraitProduct = 1, CompositeProduct = 2, GroupProduct = 3, ImageProduct = 4, RetouchProduct = 5 };

const sql::StatementRegistration kDocumentsqlbuildordersStatements{
    {"buildorders", "OfferId", "SELECT @offer_id:=JobOfferID(@job_id)", 0},
    {"buildorders", "PriceListId", "SELECT @price_list_id:=JobPricelistID(@job_id)", 0},
    {"buildorders", "Products",
     "SELECT PackageID,ProductID,Copies,DigitalDPI,Type,TemplateKey FROM Packages INNER JOIN PackageProducts USING "
     "(PackageID) INNER JOIN Products USING (ProductID) WHERE OfferID=@offer_id",
     0},
    {"buildorders", "OrderOfKey", "SELECT OrderID,JobID FROM Orders WHERE OrderKey=?", 1},
    {"buildorders", "InsertOrder",
     "INSERT INTO Orders (OrderKey,OrderCreated,OrderDate,Source,JobID,CustomerID,Lastname,Firstname,Address,City,"
     "State,Postal,Country,Email) VALUES (?,?,?,0,@job_id,?:9)",
     12},
    {"buildorders", "UpdateOrder",
     "UPDATE Orders SET CustomerID=?,Lastname=?,Firstname=?,Address=?,City=?,State=?,Postal=?,Country=?,Email=? WHERE "
     "OrderID=?",
     10},
    {"buildorders", "OrderId", "SELECT @order_id:=LAST_INSERT_ID()", 0},
    {"buildorders", "SetOrderId", "SELECT @order_id:=?", 1},
    {"buildorders", "InsertItem",
     "INSERT INTO OrderItems (OrderID,OrderItemKey,PreOrderID,SubjectID,FamilyID,FolderID,PackageID,PackageOptions,"
     "Copies,Cost) VALUES (@order_id,RandomUserKey(),?,?,?,?,?,?,?,PackageSellPrice(?,@price_list_id,?))",
     9},
    {"buildorders", "ItemId", "SELECT @order_item_id:=LAST_INSERT_ID()", 0},
    {"buildorders", "InsertComponent",
     "INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,Copies,DigitalDPI) VALUES "
     "(@order_item_id,?,?,?,?,?)",
     5},
    {"buildorders", "ComponentId", "SELECT @order_component_id:=LAST_INSERT_ID()", 0},
    {"buildorders", "SubjectImage",
     "INSERT INTO OrderComponentImages (OrderComponentID,ImageID) SELECT @order_component_id,(SELECT ImageID FROM "
     "ImagePoses WHERE SubjectID=? AND POSE=? LIMIT 1) FROM DUAL WHERE EXISTS (SELECT ImageID FROM ImagePoses WHERE "
     "SubjectID=? AND POSE=? LIMIT 1)",
     4},
    {"buildorders", "FamilyImage",
     "INSERT INTO OrderComponentImages (OrderComponentID,ImageID) SELECT @order_component_id,(SELECT ImageID FROM "
     "ImagePoses WHERE FamilyID=? AND POSE=? LIMIT 1) FROM DUAL WHERE EXISTS (SELECT ImageID FROM ImagePoses WHERE "
     "FamilyID=? AND POSE=? LIMIT 1)",
     4},
    {"buildorders", "FolderImage",
     "INSERT INTO OrderComponentImages (OrderComponentID,ImageID) SELECT @order_component_id,(SELECT ImageID FROM "
     "ImagePoses WHERE FolderID=? AND POSE=? LIMIT 1) FROM DUAL WHERE EXISTS (SELECT ImageID FROM ImagePoses WHERE "
     "FolderID=? AND POSE=? LIMIT 1)",
     4},
    {"buildorders", "SumPrices",
     "SELECT @sum_package_prices:=SUM(PackageSellPrice(PackageIDForCode(@offer_id,poi.PackageCode),@price_list_id,"
     "poi.Copies)) FROM PreOrderItems poi WHERE poi.PreOrderID IN (SELECT DISTINCT PreOrderID FROM OrderItems WHERE "
     "OrderID=@order_id)",
     0},
    {"buildorders", "Totals",
     "UPDATE Orders SET ProductsCost=OfferDiscountedPrice(@offer_id,@sum_package_prices),Discount=OfferDiscountAmount("
     "@offer_id,@sum_package_prices) WHERE OrderID=@order_id",
     0},
    {"buildorders", "Retouches",
     "INSERT IGNORE INTO Retouches (OrderID,RetouchDate,ProductID,SubjectID,FamilyID) SELECT DISTINCT OrderID,"
     "OrderCreated,ProductID,SubjectID,FamilyID FROM Orders LEFT JOIN OrderItems USING (OrderID) LEFT JOIN "
     "OrderComponents USING (OrderItemID) LEFT JOIN Products USING (ProductID) WHERE Products.Type=5 AND "
     "OrderID=@order_id",
     0},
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

const char kUnprocessedPart[] =
    "SELECT %1 FROM PreOrders po LEFT JOIN %2 %3 ON %3.%4=po.%4 WHERE %3.JobID=? AND po.%4 IS NOT NULL AND Processed=0 AND "
    "PreOrderSetID";

// The three parts of the job's unprocessed pre-orders of a set: subjects, families, folders.
QByteArray UnprocessedPart(const char* what, int part, const CObjectID& set)
{
    static const char* const tables[][3] = {
        {"Subjects", "s", "SubjectID"}, {"Families", "f", "FamilyID"}, {"Folders", "g", "FolderID"}};
    return QString::fromLatin1(kUnprocessedPart)
               .arg(QLatin1String(what), QLatin1String(tables[part][0]), QLatin1String(tables[part][1]),
                    QLatin1String(tables[part][2]))
               .toLatin1()
           + (set.IsEmpty() ? " IS NULL" : "=?");
}

void BindJobAndSet(sql::PreparedStmt& statement, std::int32_t job, const CObjectID& set)
{
    int index = 0;
    for (int part = 0; part < 3; ++part) {
        statement.BindValue(index++, sql::Value(job));
        if (!set.IsEmpty())
            statement.BindValue(index++, sql::Value(set.Text()));
    }
}

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

struct ProductRow {
    sql::Value productId;
    sql::Value copies;
    sql::Value dpi;
    sql::Value type;
    sql::Value templateKey;
};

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

QByteArray Markers(int count)
{
    QByteArray markers("?");
    for (int i = 1; i < count; ++i)
        markers += ",?";
    return markers;
}

} // namespace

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
    QByteArray text = "SELECT ";
    for (int part = 0; part < 3; ++part)
        text += QByteArray(part ? "+" : "") + "(" + UnprocessedPart("COUNT(*)", part, set) + ")";
    text += " AS Count";
    auto statement = Server().Prepare(text);
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    return statement->Execute()->GetSingleValue().ToInt64() != 0;
}

void CTheDocumentSQL::BuildOrdersFromPreOrders(const CObjectID& set)
{
    const CObjectIDList sets = ExpandPreOrderSets(set);
    bool any = false;
    for (const CObjectID& id : sets) {
        if (CountUnprocessedPreOrders(id)) {
            any = true;
            break;
        }
    }
    if (!any)
        return;

    PreOrderCaches& caches = PreOrders();
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    const std::int32_t jobId = std::int32_t(m_job->Row().jobId);
    for (int run = 1;; ++run) {
        CNestedTransaction transaction(Server(), caches.transactionDepth);
        try {
            sql::Server& server = Server();
            server.Query("SELECT @job_id:=" + QByteArray::number(jobId));
            server.Query(sql::StatementText("buildorders", "OfferId"));
            server.Query(sql::StatementText("buildorders", "PriceListId"));
            std::map<std::int32_t, std::vector<ProductRow>> products;
            for (auto rows = server.Query(sql::StatementText("buildorders", "Products")); rows->Next();)
                products[Column(*rows, 0).ToInt()].push_back(
                    {Column(*rows, 1), Column(*rows, 2), Column(*rows, 3), Column(*rows, 4), Column(*rows, 5)});
            const DesignLookup designs = PackDesignLookupsOf(GetDocument());

            auto orderOfKey = m_statements->Prepare(sql::FindStatement("buildorders", "OrderOfKey"));
            auto insertOrder = m_statements->Prepare(sql::FindStatement("buildorders", "InsertOrder"));
            auto updateOrder = m_statements->Prepare(sql::FindStatement("buildorders", "UpdateOrder"));
            auto setOrderId = m_statements->Prepare(sql::FindStatement("buildorders", "SetOrderId"));
            auto insertItem = m_statements->Prepare(sql::FindStatement("buildorders", "InsertItem"));
            auto insertComponent = m_statements->Prepare(sql::FindStatement("buildorders", "InsertComponent"));
            auto sumPrices = m_statements->Prepare(sql::FindStatement("buildorders", "SumPrices"));
            auto totals = m_statements->Prepare(sql::FindStatement("buildorders", "Totals"));
            auto retouches = m_statements->Prepare(sql::FindStatement("buildorders", "Retouches"));

            // The totals cover every item of the order: they are made again when an order is done.
            auto finishOrder = [&]() {
                sumPrices->Execute();
                totals->Execute();
                retouches->Execute();
            };

            for (const CObjectID& id : sets) {
                QByteArray locking;
                for (int part = 0; part < 3; ++part)
                    locking += QByteArray(part ? " UNION " : "") + "(" + UnprocessedPart("PreOrderID", part, id)
                               + " FOR UPDATE)";
                auto lock = server.Prepare(locking);
                BindJobAndSet(*lock, jobId, id);
                auto locked = lock->Execute();
                for (;;) {
                    std::vector<QString> batch;
                    while (int(batch.size()) < kBatchSize && locked->Next())
                        batch.push_back(Column(*locked, 0).ToQString());
                    if (batch.empty())
                        break;
                    const QByteArray markers = Markers(int(batch.size()));
                    auto items = m_statements->Prepare(
                        "SELECT PreOrderID,CustomerID,SubjectID,FamilyID,FolderID,PreOrderItemID,PackageCode,Options,"
                        "Copies, PackageIDForCode(@offer_id,PackageCode) FROM PreOrders INNER JOIN PreOrderItems USING "
                        "(PreOrderID) WHERE PreOrderID IN ("
                        + markers
                        + ") ORDER BY CustomerID,PreOrders.PreOrderID,SubjectID,FamilyID,FolderID,PreOrderItems.Sequence");
                    for (int i = 0; i < int(batch.size()); ++i)
                        items->BindValue(i, sql::Value(batch[size_t(i)]));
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
                            if (hasOrder)
                                finishOrder();
                            const CCustomer customer =
                                customerId.IsNull() ? CCustomer() : GetCustomer(CObjectID(customerId.ToQString()));
                            QString key;
                            if (customer.ObjectTypeFromKey(true) == OT_ORDER)
                                key = customer.Username.mid(customer.Username.indexOf(QLatin1Char('#')) + 1);
                            const QString texts[] = {customer.Lastname, customer.Firstname, customer.Address,
                                                     customer.City,     customer.State,     customer.Postal,
                                                     customer.Country,  customer.Email};
                            bool reused = false;
                            if (!key.isEmpty()) {
                                // The key names this job's order: it gets the items. Another job's
                                // order of that key is never touched; this order gets a key of its own.
                                orderOfKey->BindValue(0, sql::Value(key));
                                auto found = orderOfKey->Execute();
                                if (found->Next()) {
                                    if (Column(*found, 1).ToInt() == jobId) {
                                        const sql::Value orderId = Column(*found, 0);
                                        updateOrder->BindValue(0, customerId, !customerId.IsNull());
                                        for (int i = 0; i < 8; ++i)
                                            updateOrder->BindValue(1 + i, sql::Value(texts[i]), !texts[i].isEmpty());
                                        updateOrder->BindValue(9, orderId);
                                        updateOrder->Execute();
                                        setOrderId->BindValue(0, orderId);
                                        setOrderId->Execute();
                                        reused = true;
                                    } else {
                                        key.clear();
                                    }
                                }
                            }
                            if (!reused) {
                                const bool randomKey = key.isEmpty();
                                for (int attempt = 1;; ++attempt) {
                                    if (randomKey)
                                        key = MakeRandomKey();
                                    insertOrder->BindValue(0, sql::Value(key));
                                    insertOrder->BindValue(1, sql::Value(QDateTime::currentDateTimeUtc()));
                                    insertOrder->BindValue(2, sql::Value(QDate::currentDate()));
                                    insertOrder->BindValue(3, customerId, !customerId.IsNull());
                                    for (int i = 0; i < 8; ++i)
                                        insertOrder->BindValue(4 + i, sql::Value(texts[i]), !texts[i].isEmpty());
                                    try {
                                        insertOrder->Execute();
                                        break;
                                    } catch (const std::exception& error) {
                                        // A key another order has: a new random key is drawn.
                                        if (!randomKey || attempt >= kKeyAttempts
                                            || sql::ClassifyError(error) != sql::ErrorKind::Constraint)
                                            throw;
                                    }
                                }
                                server.Query(sql::StatementText("buildorders", "OrderId"));
                            }
                            hasOrder = true;
                            current = owner;
                        }

                        insertItem->BindValue(0, Column(*rows, 0));
                        insertItem->BindValue(1, subject, !subject.IsNull());
                        insertItem->BindValue(2, family, !family.IsNull());
                        insertItem->BindValue(3, folder, !folder.IsNull());
                        insertItem->BindValue(4, packageId, !packageId.IsNull());
                        insertItem->BindValue(5, options, !options.IsNull());
                        insertItem->BindValue(6, copies, !copies.IsNull());
                        insertItem->BindValue(7, packageId, !packageId.IsNull());
                        insertItem->BindValue(8, copies, !copies.IsNull());
                        // The server's random item key may meet an existing one: it draws again.
                        for (int attempt = 1;; ++attempt) {
                            try {
                                insertItem->Execute();
                                break;
                            } catch (const std::exception& error) {
                                if (attempt >= kKeyAttempts || sql::ClassifyError(error) != sql::ErrorKind::Constraint)
                                    throw;
                            }
                        }
                        server.Query(sql::StatementText("buildorders", "ItemId"));

                        const QString optionsText = options.ToQString();
                        QString pose;
                        const auto package = products.find(packageId.IsNull() ? 0 : packageId.ToInt());
                        if (package == products.end())
                            continue;
                        for (const ProductRow& product : package->second) {
                            QString templateCode;
                            KeyValueList componentOptions;
                            const int type = product.type.IsNull() ? 0 : product.type.ToInt();
                            if (type == PortraitProduct) {
                                const QString templateKey = product.templateKey.ToQString();
                                templateCode = designs.FindLayout(templateKey);
                                if (templateCode.isEmpty())
                                    templateCode = templateKey;
                                const KeyValueList portrait =
                                    DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("portrait")));
                                if (portrait.contains(QStringLiteral("item-key"))) {
                                    const QString itemKey = portrait.value(QStringLiteral("item-key"));
                                    QString plate = designs.FindPlate(itemKey);
                                    componentOptions.insert(QStringLiteral("item"), plate.isEmpty() ? itemKey : plate);
                                }
                                if (portrait.contains(QStringLiteral("pose"))) {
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
                                pose = DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("image")))
                                           .value(QStringLiteral("pose"));
                                if (pose.isEmpty())
                                    pose = DecodeKeyValueList(GetTaggedText(optionsText, QStringLiteral("portrait")))
                                               .value(QStringLiteral("pose"));
                            }
                            const std::int32_t componentCopies =
                                product.copies.IsNull() || copies.IsNull() ? 0 : product.copies.ToInt() * copies.ToInt();
                            const QString encoded = componentOptions.isEmpty() ? QString() : EncodeKeyValueList(componentOptions);
                            insertComponent->BindValue(0, product.productId, !product.productId.IsNull());
                            insertComponent->BindValue(1, sql::Value(encoded), !componentOptions.isEmpty());
                            insertComponent->BindValue(2, sql::Value(templateCode), !templateCode.isEmpty());
                            insertComponent->BindValue(3, sql::Value(componentCopies));
                            insertComponent->BindValue(4, product.dpi, !product.dpi.IsNull());
                            insertComponent->Execute();
                            const char* name = pose.isEmpty()     ? nullptr
                                               : !subject.IsNull() ? "SubjectImage"
                                               : !family.IsNull()  ? "FamilyImage"
                                               : !folder.IsNull()  ? "FolderImage"
                                                                   : nullptr;
                            // Only the component image reads the component's id.
                            if (!name)
                                continue;
                            server.Query(sql::StatementText("buildorders", "ComponentId"));
                            const sql::Value& object = !subject.IsNull() ? subject : !family.IsNull() ? family : folder;
                            auto image = m_statements->Prepare(sql::FindStatement("buildorders", name));
                            image->BindValue(0, object);
                            image->BindValue(1, sql::Value(pose));
                            image->BindValue(2, object);
                            image->BindValue(3, sql::Value(pose));
                            image->Execute();
                        }
                    }
                    if (hasOrder)
                        finishOrder();
                    auto processed = m_statements->Prepare("UPDATE PreOrders SET Processed=1 WHERE PreOrders.PreOrderID IN ("
                                                           + markers + ")");
                    for (int i = 0; i < int(batch.size()); ++i)
                        processed->BindValue(i, sql::Value(batch[size_t(i)]));
                    processed->Execute();
                }
                caches.prices.clear();
            }
            transaction.Commit();
            break;
        } catch (const std::exception& error) {
            transaction.Rollback();
            // Another workstation's build held the same rows: the whole build runs again.
            const sql::ErrorKind kind = sql::ClassifyError(error);
            if (run < sql::kTransactionAttempts && caches.transactionDepth == 0 && Server().TransactionDepth() == 0
                && (kind == sql::ErrorKind::Deadlock || kind == sql::ErrorKind::LockWaitTimeout))
                continue;
            ProcessOrdersEndEvent end;
            RaiseEvent(end);
            throw;
        } catch (...) {
            transaction.Rollback();
            ProcessOrdersEndEvent end;
            RaiseEvent(end);
            throw;
        }
    }
    caches.templates.clear();
    caches.productOptions.clear();
    m_orderCaches->Clear();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
}

void CTheDocumentSQL::UnprocessPreOrders(const CObjectID& set)
{
    const CObjectIDList sets = ExpandPreOrderSets(set);
    PreOrderCaches& caches = PreOrders();
    UnprocessOrdersBeginEvent begin;
    RaiseEvent(begin);
    std::vector<std::pair<QString, QString>> removed;
    {
        CNestedTransaction transaction(Server(), caches.transactionDepth);
        try {
            const sql::Value job(std::int32_t(m_job->Row().jobId));
            const char kJoins[] =
                " LEFT JOIN PreOrders po USING (PreOrderID)  LEFT JOIN Subjects s ON s.SubjectID=po.SubjectID LEFT "
                "JOIN Families f ON f.FamilyID=po.FamilyID LEFT JOIN Folders g ON g.FolderID=po.FolderID WHERE "
                "(s.JobID=? OR f.JobID=? OR g.JobID=?) AND PreOrderSetID {set-id}";
            for (const CObjectID& id : sets) {
                auto bind = [&](sql::PreparedStmt& statement) {
                    for (int i = 0; i < 3; ++i)
                        statement.BindValue(i, job);
                    if (!id.IsEmpty())
                        statement.BindValue(3, sql::Value(id.Text()));
                };
                auto pages = m_statements->Prepare(WithSetCondition(
                    QByteArray("SELECT PackPageID,QueueID FROM PackPages LEFT JOIN OrderComponents USING "
                               "(OrderComponentID) LEFT JOIN OrderItems USING (OrderItemID)")
                        + kJoins,
                    id));
                bind(*pages);
                for (auto rows = pages->Execute(); rows->Next();)
                    removed.emplace_back(Column(*rows, 0).ToQString(), Column(*rows, 1).ToQString());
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
            transaction.Commit();
        } catch (...) {
            transaction.Rollback();
            UnprocessOrdersEndEvent end;
            RaiseEvent(end);
            throw;
        }
    }
    m_orderCaches->Clear();
    for (const auto& page : removed) {
        m_queueCaches->pages.erase(CObjectID(page.first));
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
    auto found = GetOrderIds().find(order.Text());
    if (found == GetOrderIds().end() && !m_orderCaches->idsMustLoad) {
        // Another workstation may have built the order since the ids were read.
        m_orderCaches->idsMustLoad = true;
        found = GetOrderIds().find(order.Text());
    }
    if (found == GetOrderIds().end())
        throw std::invalid_argument("DeleteOrder: the job has no order " + order.Text().toStdString());
    const CObjectID orderId = found->second;
    const COrderRecord record = GetOrderRecord(order.Text());

    std::vector<std::pair<QString, QString>> pages;
    auto collect = m_statements->Prepare(sql::FindStatement("buildorders", "OrderPages"));
    collect->BindValue(0, sql::Value(orderId.Text()));
    for (auto rows = collect->Execute(); rows->Next();)
        pages.emplace_back(Column(*rows, 0).ToQString(), Column(*rows, 1).ToQString());
    {
        CNestedTransaction transaction(Server(), PreOrders().transactionDepth);
        if (!pages.empty()) {
            std::vector<QString> pageIds;
            for (const auto& page : pages)
                pageIds.push_back(page.first);
            Server().Query("DELETE FROM PackPages WHERE PackPageID IN (" + JoinIds(pageIds) + ")");
        }
        for (const char* name : {"DeleteOrderPreOrders", "DeleteOrderDelivery", "DeleteOrderRetouches"}) {
            auto statement = m_statements->Prepare(sql::FindStatement("buildorders", name));
            statement->BindValue(0, sql::Value(orderId.Text()));
            statement->Execute();
        }
        auto statement = m_statements->Prepare(sql::FindStatement("buildorders", "DeleteOrder"));
        statement->BindValue(0, sql::Value(orderId.Text()));
        statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
        if (statement->Execute()->GetAffectedRows() == 0)
            throw std::invalid_argument("DeleteOrder: the job has no order " + order.Text().toStdString());
        transaction.Commit();
    }
    for (const auto& page : pages) {
        m_queueCaches->pages.erase(CObjectID(page.first));
        QueueRemoveEvent event(CObjectID(page.second), CObjectID(page.first));
        RaiseEvent(event);
    }
    OrderCaches& caches = *m_orderCaches;
    if (!caches.idsMustLoad)
        caches.idsByKey.erase(order.Text());
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    if (!caches.itemsMustRebuild) {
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

void CTheDocumentSQL::DeletePreOrder(const CTypedObjectID& object, const CObjectID& set)
{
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
    std::set<QString> keys;
    for (auto rows = orders->Execute(); rows->Next();)
        if (!Column(*rows, 0).IsNull())
            keys.insert(Column(*rows, 0).ToQString());
    auto customers = m_statements->Prepare(WithSetCondition(
        "SELECT CustomerID FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}",
        set));
    bind(*customers);
    std::set<CObjectID, ObjectIDOrder> customerIds{CObjectID()};
    for (auto rows = customers->Execute(); rows->Next();)
        customerIds.insert(IdOf(Column(*rows, 0)));
    for (const QString& key : keys)
        DeleteOrder(CObjectID(key));
    auto remove = m_statements->Prepare(WithSetCondition(
        "DELETE FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}", set));
    bind(*remove);
    remove->Execute();

    PreOrderCaches& caches = PreOrders();
    if (!caches.bySetStale) {
        auto s = caches.bySet.find(set);
        if (s != caches.bySet.end())
            for (const CObjectID& customer : customerIds) {
                auto c = s->second.find(customer);
                if (c != s->second.end())
                    c->second.erase(object);
            }
    }
    if (!caches.byObjectStale) {
        auto o = caches.byObject.find(object);
        if (o != caches.byObject.end())
            for (const CObjectID& customer : customerIds)
                o->second.erase(CPreOrderTableKey{set, customer});
    }
    auto price = caches.prices.find(set);
    if (price != caches.prices.end() && !price->second.stale)
        price->second.values.erase(object);
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
}
