// The database back end's import of a whole order (downloaded, or copied from another job): the
// order, its charges, items, components, images, texts, contacts, identify data and retouches in
// one transaction that replaces an order of the same key.
#include "document/sql/documentsql.h"

#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/nestedtransaction.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "document/sql/processordersscope.h"
#include "model/identifyobject.h"
#include "model/orderrecords.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <stdexcept>

namespace {

// Every key lookup of a job's rows is of the open job (the last marker of each sub-select);
// products and packages are shared by the jobs of an offer and have no job of their own. A
// customer is the service's, found by key over the database as the download finds and updates
// it: the job's own first, then one without a job, then the first of another job's.
const char kOrder[] =
    "INSERT INTO Orders (OrderKey,OrderCreated,OrderDate,Source,JobID,CustomerID,Language,ProductsCost,OptionsCost,"
    "Discount,Deductions,PostageCost,Surcharge,Tax,TaxIncluded,CcSurcharge,Currency,Lastname,Firstname,Address,City,"
    "State,Postal,Country,CountryCode,DeliveryOptionCode,Email,CouponCode,Notes,Paid,PmtMethod,PmtReference,PmtCcType,"
    "PmtCcNumber,PmtAmount,PmtCurrency,PmtFailureReason) VALUES(?,?,?,?,?,(SELECT CustomerID FROM Customers WHERE "
    "CustomerKey=? ORDER BY IFNULL(JobID=?,0) DESC,JobID IS NULL DESC,CustomerID LIMIT 1),?:31) ON DUPLICATE KEY "
    "UPDATE OrderID=LAST_INSERT_ID(OrderID),"
    "OrderCreated=VALUES(OrderCreated),OrderDate=VALUES(OrderDate),Source=VALUES(Source),JobID=VALUES(JobID),"
    "CustomerID=VALUES(CustomerID),ProductsCost=VALUES(ProductsCost),OptionsCost=VALUES(OptionsCost),"
    "Discount=VALUES(Discount),Deductions=VALUES(Deductions),PostageCost=VALUES(PostageCost),Tax=VALUES(Tax),"
    "Currency=VALUES(Currency),CcSurcharge=VALUES(CcSurcharge),Lastname=VALUES(Lastname),Firstname=VALUES(Firstname),"
    "Address=VALUES(Address),City=VALUES(City),State=VALUES(State),Postal=VALUES(Postal),Country=VALUES(Country),"
    "CountryCode=VALUES(CountryCode),DeliveryOptionCode=VALUES(DeliveryOptionCode),Email=VALUES(Email),"
    "CouponCode=VALUES(CouponCode),Notes=VALUES(Notes),Paid=VALUES(Paid),PmtMethod=VALUES(PmtMethod),"
    "PmtReference=VALUES(PmtReference),PmtCcType=VALUES(PmtCcType),PmtCcNumber=VALUES(PmtCcNumber),"
    "PmtAmount=VALUES(PmtAmount),PmtCurrency=VALUES(PmtCurrency),PmtFailureReason=VALUES(PmtFailureReason)";
const char kNoteRead[] = "INSERT INTO OrderNoteReads (OrderID) VALUES (@order_id)";
const char kCost[] = "INSERT INTO OrderCosts (OrderID,Code,Amount) VALUES (@order_id,?,?)";
const char kSurcharge[] = "INSERT INTO OrderSurcharges (OrderID,Code,Amount) VALUES (@order_id,?,?)";
const char kTax[] = "INSERT INTO OrderTaxes (OrderID,Type,TaxRate,ExTaxAmount,TaxAmount) VALUES (@order_id,?,?,?,?)";
const char kItem[] =
    "INSERT INTO OrderItems (OrderID,OrderItemKey,PreOrderID,SubjectID,FamilyID,FolderID,TicketID,JobID,PackageID,"
    "PackageQualifier,Copies,Cost,PackageCode,PackageName) VALUES (@order_id,?,?,(SELECT SubjectID FROM Subjects "
    "WHERE SubjectKey=? AND JobID=?),(SELECT FamilyID FROM Families WHERE FamilyKey=? AND JobID=?),(SELECT FolderID "
    "FROM Folders WHERE FolderKey=? AND JobID=?),(SELECT TicketID FROM Tickets WHERE TicketKey=? AND JobID=?),(SELECT "
    "JobID FROM Jobs WHERE JobKey=? AND JobID=?),(SELECT PackageID FROM Packages WHERE PackageKey=?),?,?,?,?,?)";
const char kComponent[] = "INSERT INTO OrderComponents (OrderItemID,ProductID,ProductOptions,TemplateCode,Copies,"
                          "DigitalDPI,Status) VALUES (@order_item_id,(SELECT ProductID FROM Products WHERE "
                          "ProductKey=?),?,?,?,?,1)";
const char kImage[] = "INSERT INTO OrderComponentImages (OrderComponentID,Sequence,ImageID,BackgroundID) VALUES "
                      "(@order_component_id,?,(SELECT ImageID FROM Images WHERE ImageKey=? AND JobID=?),(SELECT "
                      "BackgroundID FROM Backgrounds WHERE BackgroundKey=? AND JobID=?))";
const char kText[] = "INSERT INTO OrderItemText (OrderItemID,Name,Value) VALUES (@order_item_id,?,?)";
const char kContact[] =
    "INSERT INTO OrderItemIdentifyContacts (OrderItemID,Name,Phone,Email,Notes) VALUES (@order_item_id,?,?,?,?)";
const char kIdentifySubject[] = "INSERT INTO OrderItemIdentifySubjects (OrderItemID,Lastname,Firstname,ID,Folder,Extra) "
                                "VALUES (@order_item_id,?,?,?,?,?)";
const char kIdentifyFamily[] = "INSERT INTO OrderItemIdentifyFamilies (OrderItemID,Name,Members,ID,Folder,Extra) "
                               "VALUES (@order_item_id,?,?,?,?,?)";
const char kIdentifyFolder[] =
    "INSERT INTO OrderItemIdentifyFolders (OrderItemID,Name,ID,Folder,Extra) VALUES (@order_item_id,?,?,?,?)";
const char kRetouches[] =
    "INSERT IGNORE INTO Retouches (OrderID,RetouchDate,ProductID,SubjectID,FamilyID) SELECT DISTINCT "
    "OrderID,OrderCreated,ProductID,SubjectID,FamilyID FROM Orders LEFT JOIN OrderItems USING (OrderID) LEFT JOIN "
    "OrderComponents USING (OrderItemID) LEFT JOIN Products USING (ProductID) WHERE Products.Type=5 AND "
    "OrderID=@order_id AND (SubjectID IS NOT NULL OR FamilyID IS NOT NULL)";

sql::Value TextOrNull(const QString& text)
{
    return sql::Value::NullIfEmpty(text);
}

sql::Value DoubleOrNull(double value)
{
    return value == 0.0 ? sql::Value() : sql::Value(value);
}

} // namespace

void CTheDocumentSQL::ImportOnlineOrder(const COrderRecord& order)
{
    const std::int32_t jobId = std::int32_t(m_job->Row().jobId);
    // Order keys are unique over the database: the key of another job's order would move that
    // order into this job.
    const qint32 owner = GetOrderJobID(order.OrderKey);
    if (owner != 0 && owner != jobId)
        throw std::invalid_argument("ImportOnlineOrder: the order key " + order.OrderKey.toStdString()
                                    + " belongs to another job");

    const ProcessOrdersScope processing([this](Event& event) { RaiseEvent(event); });

    QString orderId;
    // Run whole again after a lost session or a conflict; the deletion of the replaced order is
    // undone with the rest of a failed run, and what it dropped loads again.
    RunPreOrderWrite(
        [&] {
            // Asked again under a lock on the key: another workstation may have imported it for its
            // job since, and the upsert below would move that order into this one.
            auto locked = m_statements->Prepare("SELECT JobID FROM Orders WHERE OrderKey=? FOR UPDATE");
            locked->BindValue(0, sql::Value(order.OrderKey));
            const sql::Value lockedOwner = locked->Execute()->GetSingleValue();
            if (!lockedOwner.IsNull() && lockedOwner.ToInt64() != jobId)
                throw std::invalid_argument("ImportOnlineOrder: the order key " + order.OrderKey.toStdString()
                                            + " belongs to another job");
            // The order it replaces goes in the same transaction: a failed import keeps it.
            if (!lockedOwner.IsNull())
                DeleteOrder(CObjectID(order.OrderKey));

            CObjectIDList preOrders;
            for (const COrderItemRecord& item : order.Items) {
                if (!item.PreOrderID.IsEmpty())
                    preOrders.append(item.PreOrderID);
            }
            if (!preOrders.isEmpty()) {
                // Only a pre-order of this job's objects: an id copied from another database names
                // somebody else's there.
                auto processed = m_statements->Prepare(
                    "UPDATE PreOrders SET Processed=1 WHERE PreOrderID=? AND (SubjectID IN (SELECT SubjectID FROM Subjects "
                    "WHERE JobID=?) OR FamilyID IN (SELECT FamilyID FROM Families WHERE JobID=?) OR FolderID IN (SELECT "
                    "FolderID FROM Folders WHERE JobID=?))");
                for (const CObjectID& preOrder : preOrders) {
                    processed->BindValue(0, sql::Value(preOrder.Text()));
                    for (int i = 1; i <= 3; ++i)
                        processed->BindValue(i, sql::Value(jobId));
                    processed->Execute();
                }
            }

            auto row = m_statements->Prepare(kOrder);
            int index = 0;
            row->BindValue(index++, sql::Value(order.OrderKey));
            row->BindValue(index++, sql::Value(order.OrderCreated));
            row->BindValue(index++, sql::Value(order.OrderDate));
            row->BindValue(index++, sql::Value(std::int32_t(order.Source)));
            row->BindValue(index++, sql::Value(jobId));
            row->BindValue(index++, TextOrNull(order.CustomerKey));
            row->BindValue(index++, sql::Value(jobId));
            row->BindValue(index++, TextOrNull(order.Language));
            for (double amount : {order.ProductsCost, order.OptionsCost, order.Discount, order.Deductions,
                                  order.PostageCost, order.Surcharge, order.Tax, order.TaxIncluded})
                row->BindValue(index++, sql::Value(amount));
            row->BindValue(index++, DoubleOrNull(order.CcSurcharge));
            for (const QString* text : {&order.Currency, &order.Lastname, &order.Firstname, &order.Address, &order.City,
                                        &order.State, &order.Postal, &order.Country, &order.CountryCode,
                                        &order.DeliveryOptionCode, &order.Email, &order.CouponCode, &order.Notes})
                row->BindValue(index++, TextOrNull(*text));
            row->BindValue(index++, sql::Value(std::int16_t(order.Paid)));
            for (const QString* text : {&order.PmtMethod, &order.PmtReference, &order.PmtCcType, &order.PmtCcNumber})
                row->BindValue(index++, TextOrNull(*text));
            row->BindValue(index++, DoubleOrNull(order.PmtAmount));
            row->BindValue(index++, TextOrNull(order.PmtCurrency));
            row->BindValue(index++, TextOrNull(order.PmtFailureReason));
            row->Execute();
            Server().Query("SET @order_id:=LAST_INSERT_ID()");

            if (!order.Notes.isEmpty())
                m_statements->Prepare(kNoteRead)->Execute();
            const std::pair<const char*, const QVector<COrderCharge>*> charges[] = {{kCost, &order.Costs},
                                                                                  {kSurcharge, &order.Surcharges}};
            for (const auto& charge : charges) {
                if (charge.second->isEmpty())
                    continue;
                auto statement = m_statements->Prepare(charge.first);
                for (const COrderCharge& entry : *charge.second) {
                    statement->BindValue(0, sql::Value(entry.Code));
                    statement->BindValue(1, sql::Value(entry.Amount));
                    statement->Execute();
                }
            }
            if (!order.Taxes.isEmpty()) {
                auto statement = m_statements->Prepare(kTax);
                for (const COrderTax& tax : order.Taxes) {
                    statement->BindValue(0, sql::Value(tax.Type));
                    statement->BindValue(1, sql::Value(tax.TaxRate));
                    statement->BindValue(2, sql::Value(tax.ExTaxAmount));
                    statement->BindValue(3, sql::Value(tax.TaxAmount));
                    statement->Execute();
                }
            }

            auto item = m_statements->Prepare(kItem);
            auto component = m_statements->Prepare(kComponent);
            auto image = m_statements->Prepare(kImage);
            auto text = m_statements->Prepare(kText);
            for (const COrderItemRecord& entry : order.Items) {
                item->BindValue(0, TextOrNull(entry.OrderItemKey));
                item->BindValue(1, TextOrNull(entry.PreOrderID.Text()));
                // The owner's key in its kind's lookup; the others look up an empty key and find none.
                const std::int32_t kinds[] = {OrderItemSubject, OrderItemFamily, OrderItemFolder, OrderItemTicket,
                                              OrderItemJob};
                for (int k = 0; k < 5; ++k) {
                    item->BindValue(2 + 2 * k, sql::Value(entry.ObjectKind == kinds[k] ? entry.ObjectKey : QString()));
                    item->BindValue(3 + 2 * k, sql::Value(jobId));
                }
                item->BindValue(12, sql::Value(entry.PackageKey));
                item->BindValue(13, TextOrNull(entry.PackageQualifier));
                item->BindValue(14, sql::Value(std::int32_t(entry.Copies)));
                item->BindValue(15, sql::Value(entry.Cost));
                // The order's own package texts answer where no price list holds its package.
                item->BindValue(16, TextOrNull(entry.PackageCode));
                item->BindValue(17, TextOrNull(entry.PackageName));
                item->Execute();
                Server().Query("SET @order_item_id:=LAST_INSERT_ID()");

                if (!entry.ContactName.isEmpty() || !entry.ContactPhone.isEmpty() || !entry.ContactEmail.isEmpty()) {
                    auto contact = m_statements->Prepare(kContact);
                    contact->BindValue(0, TextOrNull(entry.ContactName));
                    contact->BindValue(1, TextOrNull(entry.ContactPhone));
                    contact->BindValue(2, TextOrNull(entry.ContactEmail));
                    contact->BindValue(3, TextOrNull(entry.ContactNotes));
                    contact->Execute();
                }
                const std::int32_t identifyKind = entry.Identify ? entry.Identify->GetType() : 0;
                const char* identify = identifyKind == 2   ? kIdentifySubject
                                       : identifyKind == 4 ? kIdentifyFamily
                                       : identifyKind == 1 ? kIdentifyFolder
                                                           : nullptr;
                if (identify) {
                    auto statement = m_statements->Prepare(identify);
                    const QStringList& texts = entry.Identify->Texts();
                    for (int t = 0; t < texts.size(); ++t)
                        statement->BindValue(t, TextOrNull(texts.at(t)));
                    statement->Execute();
                }

                for (const COrderComponentRecord& part : entry.Components) {
                    component->BindValue(0, sql::Value(part.ProductKey));
                    component->BindValue(1, TextOrNull(part.ProductOptions));
                    component->BindValue(2, TextOrNull(part.TemplateCode));
                    component->BindValue(3, sql::Value(std::int32_t(part.Copies)));
                    component->BindValue(4, sql::Value(std::int32_t(part.DigitalDPI)), part.DigitalDPI != 0);
                    component->Execute();
                    Server().Query("SET @order_component_id:=LAST_INSERT_ID()");
                    for (const COrderComponentImage& picture : part.Images) {
                        image->BindValue(0, sql::Value(std::int32_t(picture.Sequence)));
                        image->BindValue(1, sql::Value(picture.ImageKey));
                        image->BindValue(2, sql::Value(jobId));
                        image->BindValue(3, sql::Value(picture.BackgroundKey));
                        image->BindValue(4, sql::Value(jobId));
                        image->Execute();
                    }
                }
                for (const auto& pair : entry.Texts) {
                    text->BindValue(0, sql::Value(pair.first));
                    text->BindValue(1, sql::Value(pair.second));
                    text->Execute();
                }
            }
            Server().Query(kRetouches);
            // Read inside: a run found committed by its mark returns on a new session without it.
            orderId = Server().Query("SELECT @order_id")->GetSingleValue().ToQString();
        },
        [&] { DropUndoneCaches(); });

    OrderCaches& caches = *m_orderCaches;
    if (!caches.orders.mustLoad)
        caches.orders.insert(order);
    if (!caches.itemsMustRebuild)
        IndexOrderItems(order.OrderKey);
    if (!caches.idsMustLoad)
        caches.idsByKey[order.OrderKey] = CObjectID(orderId);
}
