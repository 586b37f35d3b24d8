// The database back end's pre-order sets and pre-orders: the caches of set names, of pre-orders
// by set and by object and of prices per set, the set edits, the questions about an object's
// pre-orders, and writing pre-orders and their items.
#include "document/sql/documentsql.h"

#include "core/myexception.h"
#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "platform/com/errorinfo.h"
#include "model/customers.h"
#include "sql/oleconvert.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QSet>

#include <functional>
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace preorders {

COleCurrency CurrencyFromDouble(double value)
{
    DECIMAL decimal{};
    CY cy{};
    if (!sql::DecimalFromDouble(value, &decimal) || !sql::CurrencyFromText(sql::DecimalToText(decimal), &cy))
        throw ComError(DISP_E_OVERFLOW);
    return COleCurrency(cy);
}

QByteArray JoinIds(const std::vector<QString>& ids)
{
    QByteArray joined;
    for (const QString& id : ids) {
        bool ok = false;
        const qulonglong number = id.toULongLong(&ok);
        if (!ok || id.isEmpty() || !id.at(0).isDigit())
            throw std::invalid_argument("JoinIds: not a row id: " + id.toStdString());
        if (!joined.isEmpty())
            joined += ',';
        joined += QByteArray::number(number);
    }
    return joined;
}

} // namespace preorders

using namespace preorders;

namespace {

const sql::StatementRegistration kDocumentsqlpreordersStatements{
    {"preorders", "Sets", "SELECT PreOrderSetID,Name FROM PreOrderSets WHERE JobID=?", 1},
    {"preorders", "Load",
     "(SELECT PreOrderID,PreOrderSetID,CustomerID,po.SubjectID,NULL AS FamilyID,NULL AS FolderID,PackageCode,Options,"
     "Copies,Sequence FROM PreOrders po INNER JOIN PreOrderItems USING (PreOrderID) LEFT JOIN Subjects s ON "
     "s.SubjectID=po.SubjectID WHERE s.JobID=? AND po.SubjectID IS NOT NULL) UNION (SELECT PreOrderID,PreOrderSetID,"
     "CustomerID,NULL AS SubjectID,po.FamilyID,NULL AS FolderID,PackageCode,Options,Copies,Sequence FROM PreOrders po "
     "INNER JOIN PreOrderItems USING (PreOrderID) LEFT JOIN Families f ON f.FamilyID=po.FamilyID WHERE f.JobID=? AND "
     "po.FamilyID IS NOT NULL) UNION (SELECT PreOrderID,PreOrderSetID,CustomerID,NULL AS SubjectID,NULL AS FamilyID,"
     "po.FolderID,PackageCode,Options,Copies,Sequence FROM PreOrders po INNER JOIN PreOrderItems USING (PreOrderID) "
     "LEFT JOIN Folders g ON g.FolderID=po.FolderID WHERE g.JobID=? AND po.FolderID IS NOT NULL) ORDER BY "
     "IFNULL(PreOrderSetID,0),IFNULL(CustomerID,0),IFNULL(SubjectID,0),IFNULL(FamilyID,0),IFNULL(FolderID,0),Sequence",
     3},
    {"preorders", "SubjectPrice", "SELECT SubjectPreOrderSetPrice(?,?)", 2},
    {"preorders", "FamilyPrice", "SELECT FamilyPreOrderSetPrice(?,?)", 2},
    {"preorders", "FolderPrice", "SELECT FolderPreOrderSetPrice(?,?)", 2},
    {"preorders", "AddSet", "INSERT INTO PreOrderSets (JobID,Name) VALUES(?,?)", 2},
    // Only a set of the open job is renamed or deleted.
    {"preorders", "RenameSet", "UPDATE PreOrderSets SET Name=? WHERE PreOrderSetID=? AND JobID=?", 3},
    {"preorders", "SetOrders",
     "SELECT DISTINCT OrderKey FROM PreOrders po INNER JOIN OrderItems USING (PreOrderID) INNER JOIN Orders o USING "
     "(OrderID) INNER JOIN PreOrderSets ps ON ps.PreOrderSetID=po.PreOrderSetID WHERE po.PreOrderSetID=? AND "
     "ps.JobID=? AND o.JobID=?",
     3},
    {"preorders", "DeleteSetPreOrders",
     "DELETE po FROM PreOrders po INNER JOIN PreOrderSets ps ON ps.PreOrderSetID=po.PreOrderSetID WHERE "
     "po.PreOrderSetID=? AND ps.JobID=?",
     2},
    {"preorders", "DeleteSet", "DELETE FROM PreOrderSets WHERE PreOrderSetID=? AND JobID=?", 2},
    {"preorders", "Insert",
     "INSERT INTO PreOrders (PreOrderSetID,SubjectID,FamilyID,FolderID,CustomerID) VALUES (?,?,?,?,?)", 5},
    {"preorders", "NewId", "SELECT @pre_order_id:=LAST_INSERT_ID()", 0},
    {"preorders", "InsertItem",
     "INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) VALUES (@pre_order_id,?:4) ON "
     "DUPLICATE KEY UPDATE PackageCode=VALUES(PackageCode),Options=VALUES(Options),Copies=VALUES(Copies)",
     4},
    {"preorders", "TrimNew", "DELETE FROM PreOrderItems WHERE PreOrderID=@pre_order_id AND Sequence>=?", 1},
    {"preorders", "WriteItem",
     "INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) VALUES (?:5) ON DUPLICATE KEY UPDATE "
     "PackageCode=VALUES(PackageCode),Options=VALUES(Options),Copies=VALUES(Copies)",
     5},
    {"preorders", "TrimItems", "DELETE FROM PreOrderItems WHERE PreOrderID=? AND Sequence>=?", 2},
};

const char kMoveToSet[] =
    "UPDATE PreOrders SET PreOrderSetID=? WHERE (SubjectID IN (SELECT SubjectID FROM Subjects WHERE JobID=?) OR FamilyID "
    "IN (SELECT FamilyID FROM Families WHERE JobID=?) OR FolderID IN (SELECT FolderID FROM Folders WHERE JobID=?)) AND "
    "PreOrderSetID {set-id}";

const char kObjects[] =
    "(SELECT po.SubjectID,NULL AS FamilyID,NULL AS FolderID FROM PreOrders po LEFT JOIN Subjects s ON "
    "s.SubjectID=po.SubjectID WHERE s.JobID=? AND po.SubjectID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT "
    "NULL AS SubjectID,po.FamilyID,NULL AS FolderID FROM PreOrders po LEFT JOIN Families f ON f.FamilyID=po.FamilyID "
    "WHERE f.JobID=? AND po.FamilyID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT NULL AS SubjectID,NULL AS "
    "FamilyID,po.FolderID FROM PreOrders po LEFT JOIN Folders g ON g.FolderID=po.FolderID WHERE g.JobID=? AND "
    "po.FolderID IS NOT NULL AND PreOrderSetID {set-id})";

const char kPrices[] =
    "(SELECT po.SubjectID,SubjectPreOrderSetPrice(po.SubjectID,PreOrderSetID), NULL,NULL, NULL,NULL FROM PreOrders po "
    "LEFT JOIN Subjects s ON s.SubjectID=po.SubjectID WHERE s.JobID=? AND po.SubjectID IS NOT NULL AND PreOrderSetID "
    "{set-id}) UNION (SELECT NULL,NULL, po.FamilyID,FamilyPreOrderSetPrice(po.FamilyID,PreOrderSetID), NULL,NULL FROM "
    "PreOrders po LEFT JOIN Families f ON f.FamilyID=po.FamilyID WHERE f.JobID=? AND po.FamilyID IS NOT NULL AND "
    "PreOrderSetID {set-id}) UNION (SELECT NULL,NULL, NULL,NULL, g.FolderID,FolderPreOrderSetPrice(po.FolderID,"
    "PreOrderSetID) FROM PreOrders po LEFT JOIN Folders g ON g.FolderID=po.FolderID WHERE g.JobID=? AND po.FolderID IS "
    "NOT NULL AND PreOrderSetID {set-id}) ";

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// Below REPEATABLE READ a locking read takes no gap locks, so another workstation's row of a name
// read as absent can still arrive before the insert, and its update (2 rows) beside an unchanged
// one (0) adds up to the affected rows of two inserts.
bool LocksGaps(sql::Server& server)
{
    // Asked by either name: MariaDB 10 knows tx_isolation alone, MySQL 8 transaction_isolation
    // alone, and reading a name the server does not know fails the statement.
    std::unique_ptr<sql::Result> level =
        server.Query("SHOW SESSION VARIABLES WHERE Variable_name IN ('tx_isolation','transaction_isolation')");
    if (!level->Next())
        return false;
    const QString name = Column(*level, 1).ToQString();
    return name == QLatin1String("REPEATABLE-READ") || name == QLatin1String("SERIALIZABLE");
}

// One statement makes or refreshes the customers of count owners: the batched and the
// one-by-one paths must insert the same rows.
QByteArray EnsureCustomersText(int count)
{
    QByteArray text = "INSERT INTO Customers (CustomerKey,JobID,Username,Email,Lastname,Firstname) VALUES ";
    for (int i = 0; i < count; ++i)
        text += i ? ",(RandomUserKey(),?,?,?,?,?)" : "(RandomUserKey(),?,?,?,?,?)";
    text += " ON DUPLICATE KEY UPDATE Email=VALUES(Email),Lastname=VALUES(Lastname),Firstname=VALUES(Firstname)";
    return text;
}

void BindEnsureCustomers(sql::PreparedStmt& ensure, std::int32_t jobId,
                         const std::vector<std::array<QString, 4>>& ownerTexts, size_t first, int count)
{
    for (int i = 0; i < count; ++i) {
        const std::array<QString, 4>& texts = ownerTexts[first + size_t(i)];
        ensure.BindValue(i * 5, sql::Value(jobId));
        for (int t = 0; t < 4; ++t)
            ensure.BindValue(i * 5 + 1 + t, sql::Value(texts[size_t(t)]));
    }
}

} // namespace

// Caches.

void CTheDocumentSQL::LoadPreOrderSets() const
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.setNamesStale)
        return;
    caches.setNames.clear();
    auto statement = m_statements->Prepare(sql::FindStatement("preorders", "Sets"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    for (auto rows = statement->Execute(); rows->Next();)
        caches.setNames[IdOf(Column(*rows, 0))] = Column(*rows, 1).ToQString();
    caches.setNamesStale = false;
}

void CTheDocumentSQL::LoadPreOrders() const
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.bySetStale)
        return;
    caches.bySet.clear();
    auto statement = m_statements->Prepare(sql::FindStatement("preorders", "Load"));
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    for (int i = 0; i < 3; ++i)
        statement->BindValue(i, job);
    for (auto rows = statement->Execute(); rows->Next();) {
        const CTypedObjectID object = ObjectOf(*rows, 3);
        const CPreOrderItem item(QString(), Column(*rows, 6).ToQString(), Column(*rows, 7).ToQString(),
                                 Column(*rows, 8).ToInt());
        caches.bySet[IdOf(Column(*rows, 1))][IdOf(Column(*rows, 2))][object][IdOf(Column(*rows, 0))].append(item);
    }
    caches.bySetStale = false;
}

void CTheDocumentSQL::LoadPreOrdersByObject() const
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.byObjectStale)
        return;
    caches.byObject.clear();
    LoadPreOrders();
    for (const auto& set : caches.bySet)
        for (const auto& customer : set.second)
            for (const auto& object : customer.second)
                caches.byObject[object.first][CPreOrderTableKey{set.first, customer.first}] = object.second;
    caches.byObjectStale = false;
}

void CTheDocumentSQL::LoadPreOrderPrices(const CObjectID& set) const
{
    auto& entry = PreOrders().prices[set];
    if (!entry.stale)
        return;
    entry.values.clear();
    auto statement = m_statements->Prepare(WithSetCondition(kPrices, set));
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    for (auto rows = statement->Execute(); rows->Next();) {
        // Subject, family and folder ids in columns 0, 2 and 4, each followed by its price.
        CTypedObjectID object;
        double price = 0.0;
        const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};
        for (int i = 0; i < 3; ++i) {
            const sql::Value id = Column(*rows, 2 * i);
            if (id.IsNull())
                continue;
            object = CTypedObjectID(kinds[i], CObjectID(id.ToQString()));
            price = Column(*rows, 2 * i + 1).ToDouble();
            break;
        }
        entry.values[object] = CurrencyFromDouble(price);
    }
    entry.stale = false;
}

COleCurrency CTheDocumentSQL::QueryPreOrderPrice(const CObjectID& set, const CTypedObjectID& object) const
{
    const char* name = object.type == OT_SUBJECT  ? "SubjectPrice"
                       : object.type == OT_FAMILY ? "FamilyPrice"
                       : object.type == OT_FOLDER ? "FolderPrice"
                                                  : nullptr;
    if (!name)
        return COleCurrency(0);
    auto statement = m_statements->Prepare(sql::FindStatement("preorders", name));
    statement->BindValue(0, sql::Value(object.key.Text()), !object.key.IsEmpty());
    statement->BindValue(1, sql::Value(set.Text()), !set.IsEmpty());
    const sql::Value price = statement->Execute()->GetSingleValue();
    return CurrencyFromDouble(price.IsNull() ? 0.0 : price.ToDouble());
}

// What the writers inside a transaction that was rolled back changed in the caches is read again.
void CTheDocumentSQL::DropUndoneCaches() const
{
    m_orderCaches->Clear();
    PreOrders().DropPreOrders();
    PreOrders().prices.clear();
}

// Sets.

CObjectIDList CTheDocumentSQL::ExpandPreOrderSets(const CObjectID& set) const
{
    if (!IsWildcard(set))
        return CObjectIDList{set};
    CObjectIDList sets{CObjectID()};
    sets.append(GetPreOrderSets());
    return sets;
}

CObjectIDList CTheDocumentSQL::GetPreOrderSets() const
{
    LoadPreOrderSets();
    CObjectIDList ids;
    for (const auto& entry : PreOrders().setNames)
        if (!entry.first.IsEmpty())
            ids.append(entry.first);
    return ids;
}

// An id the job has no set of answers the empty name and is not entered.
QString CTheDocumentSQL::GetPreOrderSetName(const CObjectID& set) const
{
    LoadPreOrderSets();
    const auto found = PreOrders().setNames.find(set);
    return found == PreOrders().setNames.end() ? QString() : found->second;
}

CObjectID CTheDocumentSQL::AddPreOrderSet(const QString& name)
{
    auto statement = m_statements->Prepare(sql::FindStatement("preorders", "AddSet"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(1, sql::Value(name.isNull() ? QStringLiteral("") : name));
    statement->Execute();
    const CObjectID id(m_statements->GetLastInsertIdText());
    if (!PreOrders().setNamesStale)
        PreOrders().setNames[id] = name;
    AddOrderSetEvent event(id);
    RaiseEvent(event);
    return id;
}

void CTheDocumentSQL::SetPreOrderSetName(const CObjectID& set, const QString& name)
{
    auto statement = m_statements->Prepare(sql::FindStatement("preorders", "RenameSet"));
    statement->BindValue(0, sql::Value(name.isNull() ? QStringLiteral("") : name));
    statement->BindValue(1, sql::Value(set.Text()));
    statement->BindValue(2, sql::Value(std::int32_t(m_job->Row().jobId)));
    const bool renamed = statement->Execute()->GetAffectedRows() > 0;
    // An id that is no set of this job does not become one of its listed sets.
    auto& names = PreOrders().setNames;
    if (!PreOrders().setNamesStale && !set.IsEmpty() && (renamed || names.count(set)))
        names[set] = name;
    RenameOrderSetEvent event(set);
    RaiseEvent(event);
}

// A named set goes with its pre-orders and the orders made from them, all in one transaction, so
// no pre-order is left under a set nobody can list. The default set is never deleted.
bool CTheDocumentSQL::DeletePreOrderSet(const CObjectID& set)
{
    PreOrderCaches& caches = PreOrders();
    bool had = false;
    CTypedObjectIDList changed;
    if (!set.IsEmpty()) {
        GetPreOrderObjects(set, changed);
        const sql::Value job(std::int32_t(m_job->Row().jobId));
        // Run whole again after a lost session or a conflict; what a failed run dropped loads again.
        RunPreOrderWrite(
            [&] {
                auto orders = m_statements->Prepare(sql::FindStatement("preorders", "SetOrders"));
                orders->BindValue(0, sql::Value(set.Text()));
                orders->BindValue(1, job);
                orders->BindValue(2, job);
                std::vector<QString> keys;
                for (auto rows = orders->Execute(); rows->Next();)
                    keys.push_back(Column(*rows, 0).ToQString());
                for (const QString& key : keys)
                    DeleteOrder(CObjectID(key));
                auto preOrders = m_statements->Prepare(sql::FindStatement("preorders", "DeleteSetPreOrders"));
                preOrders->BindValue(0, sql::Value(set.Text()));
                preOrders->BindValue(1, job);
                preOrders->Execute();
                auto row = m_statements->Prepare(sql::FindStatement("preorders", "DeleteSet"));
                row->BindValue(0, sql::Value(set.Text()));
                row->BindValue(1, job);
                had = row->Execute()->GetAffectedRows() > 0;
            },
            [&] { DropUndoneCaches(); });
        caches.DropPreOrders();
        caches.prices.erase(set);
        caches.paid.erase(set);
        caches.comments.erase(set);
    }
    if (!caches.setNamesStale)
        had = caches.setNames.erase(set) > 0 || had;
    for (const CTypedObjectID& object : changed) {
        ObjectOrderChangeEvent event(object.type, object.key, set);
        RaiseEvent(event);
    }
    RemoveOrderSetEvent event(set);
    RaiseEvent(event);
    return had;
}

void CTheDocumentSQL::MovePreOrdersToSet(const CObjectID& destination, const CObjectID& source)
{
    auto statement = m_statements->Prepare(WithSetCondition(kMoveToSet, source));
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    statement->BindValue(0, sql::Value(destination.Text()), !destination.IsEmpty());
    for (int i = 1; i <= 3; ++i)
        statement->BindValue(i, job);
    if (!source.IsEmpty())
        statement->BindValue(4, sql::Value(source.Text()));
    statement->Execute();
    PreOrderCaches& caches = PreOrders();
    caches.DropPreOrders();
    // What both sets answer per object moved with the rows.
    for (const CObjectID& set : {destination, source}) {
        caches.prices.erase(set);
        caches.paid.erase(set);
        caches.comments.erase(set);
    }
    MoveOrderSetEvent event(destination, source);
    RaiseEvent(event);
}

// Queries.

void CTheDocumentSQL::GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const
{
    objects.clear();
    auto statement = m_statements->Prepare(WithSetCondition(kObjects, set));
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    for (auto rows = statement->Execute(); rows->Next();)
        objects.append(ObjectOf(*rows, 0));
}

void CTheDocumentSQL::GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const
{
    LoadPreOrdersByObject();
    const auto found = PreOrders().byObject.find(object);
    if (found == PreOrders().byObject.end())
        entries.clear();
    else
        entries = found->second;
}

void CTheDocumentSQL::GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set,
                                      CPreOrderItemMap& items) const
{
    items.clear();
    LoadPreOrders();
    const auto& bySet = PreOrders().bySet;
    const auto s = bySet.find(set);
    if (s == bySet.end())
        return;
    const auto c = s->second.find(customer);
    if (c == s->second.end())
        return;
    const auto o = c->second.find(object);
    if (o != c->second.end())
        items = o->second;
}

bool CTheDocumentSQL::HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const
{
    CPreOrderEntries entries;
    GetPreOrderItems(object, entries);
    for (const auto& entry : entries) {
        if (!IsWildcard(set) && entry.first.set.Text() != set.Text())
            continue;
        CPreOrderItemMap items;
        GetPreOrderItem(object, entry.first.customer, entry.first.set, items);
        if (!items.empty())
            return true;
    }
    return false;
}

COleCurrency CTheDocumentSQL::GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const
{
    LoadPreOrderPrices(set);
    const auto& values = PreOrders().prices[set].values;
    const auto found = values.find(object);
    return found == values.end() ? COleCurrency(0) : found->second;
}

bool CTheDocumentSQL::ArePreOrderItemsInOffer(const CPreOrderItems& items) const
{
    if (items.isEmpty())
        return true;
    COfferRecord offer;
    GetOffer(offer);
    for (const CPreOrderItem& item : items)
        if (offer.FindPackageIndex(item.PackageCode) < 0)
            return false;
    return true;
}

// Writing.

CObjectID CTheDocumentSQL::InsertPreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                          const CObjectID& customer, const CObjectID& set, CObjectID* stored)
{
    const CObjectID rowCustomer = customer.IsEmpty() ? EnsureObjectCustomer(object) : customer;
    *stored = rowCustomer;
    auto insert = m_statements->Prepare(sql::FindStatement("preorders", "Insert"));
    insert->BindValue(0, sql::Value(set.Text()), !set.IsEmpty());
    BindObject(*insert, 1, object);
    insert->BindValue(4, sql::Value(rowCustomer.Text()), !rowCustomer.IsEmpty());
    insert->Execute();
    Server().Query(sql::StatementText("preorders", "NewId"));
    auto item = m_statements->Prepare(sql::FindStatement("preorders", "InsertItem"));
    std::int16_t sequence = 0;
    for (const CPreOrderItem& entry : items) {
        const QString options = entry.GetOptionsText();
        item->BindValue(0, sql::Value(sequence));
        item->BindValue(1, sql::Value(entry.PackageCode));
        item->BindValue(2, sql::Value(options), !options.isEmpty());
        item->BindValue(3, sql::Value(std::uint32_t(entry.Copies)));
        item->Execute();
        ++sequence;
    }
    auto trim = m_statements->Prepare(sql::FindStatement("preorders", "TrimNew"));
    trim->BindValue(0, sql::Value(sequence));
    trim->Execute();
    const sql::Value id = Server().Query("SELECT @pre_order_id")->GetSingleValue();
    return IdOf(id);
}

void CTheDocumentSQL::EnterPreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                    const CObjectID& customer, const CObjectID& set, const CObjectID& preOrder,
                                    bool replace)
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.bySetStale) {
        CPreOrderItemMap& orders = caches.bySet[set][customer][object];
        if (replace)
            orders.clear();
        orders[preOrder] = items;
    }
    if (!caches.byObjectStale) {
        CPreOrderItemMap& orders = caches.byObject[object][CPreOrderTableKey{set, customer}];
        if (replace)
            orders.clear();
        orders[preOrder] = items;
    }
    auto price = caches.prices.find(set);
    if (price != caches.prices.end() && !price->second.stale)
        price->second.values[object] = QueryPreOrderPrice(set, object);
}

// A pre-order write in its transaction (a savepoint inside a batch of them). Alone, a session lost
// with its server of a list is done if its COMMIT went through (its mark is there), else run again
// on the next server; a conflict with another workstation (on a cluster, at COMMIT too) runs it
// again whole. Inside a batch a failure passes on at once. undone runs after every failure.
void CTheDocumentSQL::RunPreOrderWrite(const std::function<void()>& work, const std::function<void()>& undone)
{
    int moves = 0;
    for (int attempt = 1;; ++attempt) {
        QByteArray mark;
        try {
            CNestedTransaction transaction(Server(), PreOrders().transactionDepth);
            work();
            if (PreOrders().transactionDepth == 1)
                mark = sql::WriteTransactionMark(Server());
            transaction.Commit();
            return;
        } catch (const std::exception& e) {
            if (undone)
                undone();
            if (PreOrders().transactionDepth != 0)
                throw;
            const sql::AfterLoss loss = sql::AfterLostSession(Server(), e, mark, moves);
            if (loss == sql::AfterLoss::Committed)
                return;
            if (loss == sql::AfterLoss::RunAgain)
                continue;
            if (!sql::RetryAfterConflict(Server(), e, attempt))
                throw;
        } catch (...) {
            if (undone)
                undone();
            throw;
        }
    }
}

CObjectID CTheDocumentSQL::CreatePreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                          const CObjectID& customer, const CObjectID& set)
{
    CObjectID id;
    CObjectID stored;
    RunPreOrderWrite([&] { id = InsertPreOrder(object, items, customer, set, &stored); }, nullptr);
    // Filed under the customer the row has, as a reload files it.
    EnterPreOrder(object, items, stored, set, id, false);
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
    return id;
}

// The old pre-orders, the orders made from them and the new pre-order go in one transaction: the
// order deletion inside is a savepoint of it.
CObjectID CTheDocumentSQL::ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                           const CObjectID& customer, const CObjectID& set)
{
    CObjectID id;
    CObjectID stored;
    RunPreOrderWrite(
        [&] {
            DeletePreOrder(object, set);
            id = InsertPreOrder(object, items, customer, set, &stored);
        },
        [this] { DropUndoneCaches(); });
    EnterPreOrder(object, items, stored, set, id, true);
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
    return id;
}

CTheDocumentSQL::PreOrderOwner CTheDocumentSQL::WritePreOrderItems(const CObjectID& preOrder,
                                                                   const CPreOrderItems& items)
{
    auto write = m_statements->Prepare(sql::FindStatement("preorders", "WriteItem"));
    std::int16_t sequence = 0;
    for (const CPreOrderItem& item : items) {
        const QString options = item.GetOptionsText();
        write->BindValue(0, sql::Value(preOrder.Text()), !preOrder.IsEmpty());
        write->BindValue(1, sql::Value(sequence));
        write->BindValue(2, sql::Value(item.PackageCode));
        write->BindValue(3, sql::Value(options), !options.isEmpty());
        write->BindValue(4, sql::Value(std::uint32_t(item.Copies)));
        write->Execute();
        ++sequence;
    }
    auto trim = m_statements->Prepare(sql::FindStatement("preorders", "TrimItems"));
    trim->BindValue(0, sql::Value(preOrder.Text()), !preOrder.IsEmpty());
    trim->BindValue(1, sql::Value(sequence));
    trim->Execute();

    LoadPreOrders();
    for (const auto& set : PreOrders().bySet)
        for (const auto& customer : set.second)
            for (const auto& object : customer.second)
                if (object.second.count(preOrder))
                    return PreOrderOwner{object.first.type, object.first.key, set.first, customer.first};
    return PreOrderOwner();
}

void CTheDocumentSQL::UpdatePreOrder(const CObjectID& preOrder, const CPreOrderItems& items)
{
    const PreOrderOwner owner = WritePreOrderItems(preOrder, items);
    if (owner.kind == OT_NONE || owner.key.IsEmpty())
        return;
    const CTypedObjectID object(owner.kind, owner.key);
    PreOrderCaches& caches = PreOrders();
    if (!caches.bySetStale)
        caches.bySet[owner.set][owner.customer][object][preOrder] = items;
    if (!caches.byObjectStale)
        caches.byObject[object][CPreOrderTableKey{owner.set, owner.customer}][preOrder] = items;
    // New items make a new price, as a new pre-order does.
    auto price = caches.prices.find(owner.set);
    if (price != caches.prices.end() && !price->second.stale)
        price->second.values[object] = QueryPreOrderPrice(owner.set, object);
    ObjectOrderChangeEvent event(owner.kind, owner.key, owner.set);
    RaiseEvent(event);
}

// A merge's pre-orders for the objects it made.

void CTheDocumentSQL::HoldNewPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                                      const CObjectID& set)
{
    PreOrders().held.push_back(PreOrderCaches::Held{object, items, customer, set});
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
}

// The object has no pre-order rows of the set to delete: only the announcement is left.
void CTheDocumentSQL::HoldNewPreOrdersCleared(const CTypedObjectID& object, const CObjectID& set)
{
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
}

void CTheDocumentSQL::HoldNewPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set)
{
    PreOrders().heldPayments[{object, set}].first = paid;
    EnterPreOrderPaid(object, paid, set);
}

void CTheDocumentSQL::HoldNewPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set)
{
    PreOrders().heldPayments[{object, set}].second = comment;
    EnterPreOrderComment(object, comment, set);
}

bool CTheDocumentSQL::HoldsPreOrders() const
{
    return !m_preOrderCaches->held.empty();
}

void CTheDocumentSQL::DropHeldPreOrders()
{
    PreOrders().held.clear();
    PreOrders().heldPayments.clear();
    PreOrders().sent.reset();
}

bool CTheDocumentSQL::HasSentPreOrders() const
{
    return m_preOrderCaches->sent != nullptr;
}

std::pair<int, int> CTheDocumentSQL::ChainedPreOrderSends() const
{
    return {m_preOrderCaches->chainedSends, m_preOrderCaches->chainedByVariables};
}

namespace {

// The knowledge of the outer transaction open now: what another transaction knew holds no more.
CTheDocumentSQL::PreOrderCaches::OwnerNames& CurrentOwnerNames(CTheDocumentSQL::PreOrderCaches& caches, sql::Server& server)
{
    CTheDocumentSQL::PreOrderCaches::OwnerNames& known = caches.ownerNames;
    if (known.transaction != server.OuterTransactionsBegun()) {
        known = CTheDocumentSQL::PreOrderCaches::OwnerNames();
        known.transaction = server.OuterTransactionsBegun();
    }
    return known;
}

bool LocksGapsInTransaction(CTheDocumentSQL::PreOrderCaches& caches, sql::Server& server)
{
    if (server.TransactionDepth() == 0)
        return LocksGaps(server);
    if (caches.locksGaps < 0 || caches.gapsTransaction != server.OuterTransactionsBegun()) {
        caches.locksGaps = LocksGaps(server) ? 1 : 0;
        caches.gapsTransaction = server.OuterTransactionsBegun();
    }
    return caches.locksGaps == 1;
}

// The session variables a chained send keeps each statement's first id and affected rows in.
QByteArray HeldVariable(const char* kind, size_t statement)
{
    return QByteArray("@orvanta_held_") + kind + QByteArray::number(qulonglong(statement));
}

constexpr int kHeldRows = 500;
// The items of a chained send go in statements of up to this many rows (5 markers each): two of
// the same text would wait for each other.
constexpr int kHeldItemRows = 4000;
// Items' statements, chained or not, hold up to about this many bytes of values: the server
// refuses a statement larger than its packet (16 MB by default, less on older settings).
constexpr qint64 kHeldItemBytes = 3 << 20;

} // namespace

void CTheDocumentSQL::ForgetOwnerNames()
{
    PreOrderCaches::OwnerNames& known = PreOrders().ownerNames;
    known = PreOrderCaches::OwnerNames();
    known.transaction = Server().OuterTransactionsBegun();
    known.state = PreOrderCaches::OwnerNames::Unknown;
}

void CTheDocumentSQL::NoteOwnerNameWritten(const QString& username)
{
    QString name;
    if (!FoldedKeyText(username, &name)) {
        ForgetOwnerNames();
        return;
    }
    CurrentOwnerNames(PreOrders(), Server()).written.insert(name);
}

bool CTheDocumentSQL::OwnersKnownNew(const std::vector<QString>& names)
{
    sql::Server& server = Server();
    if (server.TransactionDepth() == 0)
        return false;
    PreOrderCaches& caches = PreOrders();
    PreOrderCaches::OwnerNames& known = CurrentOwnerNames(caches, server);
    if (known.state == PreOrderCaches::OwnerNames::Unknown)
        return false;
    for (const QString& name : names)
        if (known.written.contains(name))
            return false;
    if (!LocksGapsInTransaction(caches, server))
        return false;
    if (known.state == PreOrderCaches::OwnerNames::Unasked) {
        // Below REPEATABLE READ no gap lock would keep another workstation's rows out; at it, this
        // read on the unique key keeps out every object customer of the job until the transaction
        // ends, where the job holds none.
        auto any = Statements().Prepare("SELECT 1 FROM Customers FORCE INDEX (Customers_ObjectUsername) WHERE JobID=? AND "
                                        "ObjectUsername IS NOT NULL LIMIT 1 FOR UPDATE",
                                        1);
        any->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        known.state = any->Execute()->Next() ? PreOrderCaches::OwnerNames::Unknown : PreOrderCaches::OwnerNames::Known;
    }
    return known.state == PreOrderCaches::OwnerNames::Known;
}

std::vector<CObjectID> CTheDocumentSQL::WriteHeldPreOrders()
{
    SendHeldPreOrders();
    return TakeSentPreOrders();
}

// The customers first (each object's own, made or found as EnsureObjectCustomer does), then the
// pre-order rows with their paid flag and comment, then their items; in the order they were held,
// so the server numbers them as the single writes would.
void CTheDocumentSQL::SendHeldPreOrders()
{
    PreOrderCaches& caches = PreOrders();
    if (caches.sent)
        throw CMyException(E_FAIL, QStringLiteral("Held pre-orders were sent before the ones sent earlier were taken"));
    auto sent = std::make_unique<PreOrderCaches::Sent>();
    // What the statements' binders read, where it stays once the caches hold it.
    PreOrderCaches::Sent& out = *sent;
    std::vector<PreOrderCaches::Held>& held = out.held;
    held = std::move(caches.held);
    auto payments = std::move(caches.heldPayments);
    caches.held.clear();
    caches.heldPayments.clear();
    if (held.empty())
        return;
    constexpr int kRows = kHeldRows;
    const std::int32_t jobId = std::int32_t(m_job->Row().jobId);
    const bool prePaid = m_job->Row().prePaid;

    // The objects that take their own customer, once each, with the texts of their customer row.
    std::vector<CTypedObjectID> owners;
    std::vector<std::array<QString, 4>> ownerTexts;
    std::map<CTypedObjectID, size_t> ownerAt;
    for (const PreOrderCaches::Held& one : held)
        if (one.customer.IsEmpty() && ownerAt.emplace(one.object, owners.size()).second) {
            owners.push_back(one.object);
            ownerTexts.push_back(ObjectCustomerTexts(one.object));
        }
    std::vector<CObjectID>& stored = sent->customers;
    stored.assign(held.size(), CObjectID());
    std::vector<CObjectID>& ids = sent->ids;
    const qint64 step = LoadIdStep();
    // The items name their pre-orders by id and give no answer that is needed: inside the
    // caller's transaction (which their failure fails) they go out after the pre-orders' own, with
    // their answer read later, so that the caller's next work goes on while the server takes them;
    // only where each value is one the columns take, so that a text too long still fails here.
    const auto fits = [](const QString& text, int characters) {
        return text.size() <= characters && text.isValidUtf16() && !text.contains(QChar(0));
    };
    bool deferItems = Server().TransactionDepth() > 0;
    for (size_t i = 0; deferItems && i < held.size(); ++i)
        for (const CPreOrderItem& item : held[i].items)
            deferItems = deferItems && fits(item.PackageCode, 64) && fits(item.GetOptionsText(), 65535 / 4)
                         && quint64(item.Copies) <= quint64(std::numeric_limits<std::int32_t>::max());
    // Owners whose user names are all objects' (unique within a job under the column's
    // collation) and differ from each other, folded as the column compares them.
    std::vector<QString> names;
    names.reserve(owners.size());
    bool namesTold = step > 0 && !owners.empty();
    {
        QSet<QString> folded;
        folded.reserve(int(owners.size()));
        for (size_t i = 0; namesTold && i < owners.size(); ++i) {
            QString name;
            namesTold = FoldedKeyText(ownerTexts[i][0], &name) && !folded.contains(name)
                        && (name.isEmpty()
                            || CCustomer::ObjectTypeOfUsername(name, OrderUsernames::Excluded, Qt::CaseInsensitive) != 0);
            folded.insert(name);
            names.push_back(name);
        }
    }
    if (!namesTold)
        names.clear();
    // Where each items' statement starts (the items' count last): a new one past the rows or the
    // bytes of values one takes (a UTF-16 unit is at most three bytes of UTF-8).
    const auto itemStatementStarts = [&](const std::vector<std::pair<size_t, int>>& items, size_t rows) {
        std::vector<size_t> starts;
        qint64 bytes = 0;
        for (size_t k = 0; k < items.size(); ++k) {
            const CPreOrderItem& entry = held[items[k].first].items[items[k].second];
            const qint64 row = 32 + 3 * (qint64(entry.PackageCode.size()) + qint64(entry.GetOptionsText().size()));
            if (starts.empty() || k - starts.back() >= rows || bytes + row > kHeldItemBytes) {
                starts.push_back(k);
                bytes = 0;
            }
            bytes += row;
        }
        starts.push_back(items.size());
        return starts;
    };
    const auto writeItems = [&] {
        std::vector<std::pair<size_t, int>> items;
        for (size_t i = 0; i < held.size(); ++i)
            for (int sequence = 0; sequence < held[i].items.size(); ++sequence)
                items.emplace_back(i, sequence);
        const std::vector<size_t> starts = itemStatementStarts(items, size_t(kRows));
        for (size_t statement = 0; statement + 1 < starts.size(); ++statement) {
            const size_t first = starts[statement];
            const int count = int(starts[statement + 1] - first);
            QByteArray text = "INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) VALUES ";
            text += sql::RepeatedRows("(?,?,?,?,?)", ",(?,?,?,?,?)", count);
            auto insert = Statements().Prepare(text, count * 5);
            for (int i = 0; i < count; ++i) {
                const auto& item = items[first + size_t(i)];
                const CPreOrderItem& entry = held[item.first].items[item.second];
                const QString options = entry.GetOptionsText();
                const int at = i * 5;
                insert->BindValue(at, sql::Value(ids[item.first].Text()));
                insert->BindValue(at + 1, sql::Value(std::int16_t(item.second)));
                insert->BindValue(at + 2, sql::Value(entry.PackageCode));
                insert->BindValue(at + 3, sql::Value(options), !options.isEmpty());
                insert->BindValue(at + 4, sql::Value(std::uint32_t(entry.Copies)));
            }
            if (deferItems)
                insert->ExecuteDeferred();
            else
                insert->Execute();
        }
    };
    // What each pre-order row holds beside its object and customer.
    const auto bindPayment = [&](sql::PreparedStmt& insert, int at, const PreOrderCaches::Held& one) {
        insert.BindValue(at, sql::Value(one.set.Text()), !one.set.IsEmpty());
        BindObject(insert, at + 1, one.object);
        // What SetPreOrderPaid and SetPreOrderComment leave: a flag only where it is not the job's.
        const auto payment = payments.find({one.object, one.set});
        const bool paid = payment != payments.end() && payment->second.first;
        const bool own = payment != payments.end() && paid != prePaid;
        const QString comment = payment == payments.end() ? QString() : payment->second.second;
        insert.BindValue(at + 5, sql::Value(std::int16_t(paid ? 1 : 0)), own);
        insert.BindValue(at + 6, sql::Value(comment), !comment.isEmpty());
    };

    // Chained: inside the caller's transaction, where the owners are known to make new rows (no
    // object customer of the job when the transaction's locking read asked, none of their names
    // written since) and the server numbers a statement's rows one after the other, every
    // statement goes out with its answer read later. Each names the rows before it by ids the
    // server tells itself: the first id of each statement kept in a session variable, plus the
    // row's place times the step. Only where every value fits its column, so that nothing but the
    // server's own trouble fails them; the take checks the rows' counts.
    bool chained = deferItems && step > 0 && (owners.empty() || namesTold);
    for (size_t i = 0; chained && i < owners.size(); ++i)
        for (const QString& text : ownerTexts[i])
            chained = chained && fits(text, 255);
    for (const auto& payment : payments)
        chained = chained && fits(payment.second.second, 65535 / 4);
    chained = chained && (owners.empty() || OwnersKnownNew(names));
    if (chained) {
        sent->chained = true;
        sent->step = step;
        sent->ownerNames = names;
        sent->ownerOf.assign(held.size(), -1);
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i].customer.IsEmpty())
                sent->ownerOf[i] = long(ownerAt[held[i].object]);
            else
                stored[i] = held[i].customer;
        }
        std::vector<std::pair<size_t, int>> items;
        for (size_t i = 0; i < held.size(); ++i)
            for (int sequence = 0; sequence < held[i].items.size(); ++sequence)
                items.emplace_back(i, sequence);
        const std::vector<size_t> itemStarts = itemStatementStarts(items, size_t(kHeldItemRows));
        // One statement of each kind: each names the rows of the one just before it by that one's
        // LAST_INSERT_ID(), which holds through a statement, and the answers come with the
        // statements; more: each statement's first id and rows kept in session variables.
        const bool single = owners.size() <= size_t(kRows) && held.size() <= size_t(kRows) && itemStarts.size() <= 2;
        sent->variables = !single;
        ++caches.chainedSends;
        caches.chainedByVariables += single ? 0 : 1;
        // Every statement prepared before the first goes out: a preparation waits for the work out.
        struct Step {
            std::shared_ptr<sql::PreparedStmt> statement;
            std::function<void(sql::PreparedStmt&)> bind;
            std::shared_ptr<sql::MySql::DeferredAnswer> answer;
        };
        std::vector<Step> steps;
        const auto keep = [&](const char* first, const char* rows, size_t statement) {
            if (single) {
                steps.back().answer = std::make_shared<sql::MySql::DeferredAnswer>();
                out.answers.push_back(steps.back().answer);
                return;
            }
            steps.push_back(Step{Statements().Prepare("SET " + HeldVariable(first, statement) + "=LAST_INSERT_ID(),"
                                                      + HeldVariable(rows, statement) + "=ROW_COUNT()"),
                                 {}, {}});
        };
        for (size_t first = 0; first < owners.size(); first += kRows) {
            const int count = int(std::min(owners.size() - first, size_t(kRows)));
            steps.push_back(Step{Statements().Prepare(EnsureCustomersText(count), count * 5),
                                 [&, first, count](sql::PreparedStmt& ensure) {
                                     BindEnsureCustomers(ensure, jobId, ownerTexts, first, count);
                                 },
                                 {}});
            keep("c", "cn", sent->customerRows.size());
            sent->customerRows.push_back(count);
        }
        for (size_t first = 0; first < held.size(); first += kRows) {
            const int count = int(std::min(held.size() - first, size_t(kRows)));
            QByteArray text =
                "INSERT INTO PreOrders (PreOrderSetID,SubjectID,FamilyID,FolderID,CustomerID,HasPaid,Comment) VALUES ";
            for (int i = 0; i < count; ++i) {
                const long owner = out.ownerOf[first + size_t(i)];
                text += i ? ",(?,?,?,?," : "(?,?,?,?,";
                text += owner < 0 ? QByteArray("?") : single ? QByteArray("LAST_INSERT_ID()+?") : HeldVariable("c", size_t(owner) / kRows) + "+?";
                text += ",?,?)";
            }
            steps.push_back(Step{Statements().Prepare(text, count * 7), [&, first, count](sql::PreparedStmt& insert) {
                                     for (int i = 0; i < count; ++i) {
                                         const size_t at = first + size_t(i);
                                         bindPayment(insert, i * 7, held[at]);
                                         const long owner = out.ownerOf[at];
                                         if (owner < 0)
                                             insert.BindValue(i * 7 + 4, sql::Value(stored[at].Text()));
                                         else
                                             insert.BindValue(i * 7 + 4, sql::Value(qint64(owner % kRows) * step));
                                     }
                                 },
                                 {}});
            keep("p", "pn", sent->preOrderRows.size());
            sent->preOrderRows.push_back(count);
        }
        for (size_t statement = 0; statement + 1 < itemStarts.size(); ++statement) {
            const size_t first = itemStarts[statement];
            const int count = int(itemStarts[statement + 1] - first);
            QByteArray text = "INSERT INTO PreOrderItems (PreOrderID,Sequence,PackageCode,Options,Copies) VALUES ";
            for (int i = 0; i < count; ++i)
                text += (i ? ",(" : "(") + (single ? QByteArray("LAST_INSERT_ID()") : HeldVariable("p", items[first + size_t(i)].first / kRows))
                        + "+?,?,?,?,?)";
            steps.push_back(Step{Statements().Prepare(text, count * 5), [&, first, count](sql::PreparedStmt& insert) {
                                     for (int i = 0; i < count; ++i) {
                                         const auto& item = items[first + size_t(i)];
                                         const CPreOrderItem& entry = held[item.first].items[item.second];
                                         const QString options = entry.GetOptionsText();
                                         const int at = i * 5;
                                         insert.BindValue(at, sql::Value(qint64(item.first % kRows) * step));
                                         insert.BindValue(at + 1, sql::Value(std::int16_t(item.second)));
                                         insert.BindValue(at + 2, sql::Value(entry.PackageCode));
                                         insert.BindValue(at + 3, sql::Value(options), !options.isEmpty());
                                         insert.BindValue(at + 4, sql::Value(std::uint32_t(entry.Copies)));
                                     }
                                 },
                                 {}});
        }
        // Kept before the statements go out: a failure on the way leaves it to be dropped.
        caches.sent = std::move(sent);
        for (Step& one : steps) {
            if (one.bind)
                one.bind(*one.statement);
            if (one.answer)
                sql::MySql::ExecuteDeferred(*one.statement, one.answer);
            else
                one.statement->ExecuteDeferred();
        }
        return;
    }

    sql::RunTransaction(Server(), [&] {
        ids.assign(held.size(), CObjectID());
        std::vector<CObjectID> ownerCustomers(owners.size());
        // Owners whose names differ from each other and meet no row of the job (asked a statement
        // at a time, the rows' keys locked, so another workstation's new rows of those names wait
        // for the transaction) each make a new row: their ids are told from each statement's first
        // where the server numbers a statement's rows one after the other. A statement whose
        // affected rows say it updated a row sends the owners to the lookup below.
        // The server is asked only where the names would take the shortcut.
        bool told = namesTold && LocksGapsInTransaction(caches, Server());
        const auto meetsNone = [&](size_t first, int count) {
            QByteArray text = "SELECT 1 FROM Customers WHERE JobID=? AND ObjectUsername IN (";
            for (int i = 0; i < count; ++i)
                text += i ? ",?" : "?";
            text += ") LIMIT 1 FOR UPDATE";
            auto any = Statements().Prepare(text, count + 1);
            any->BindValue(0, sql::Value(jobId));
            for (int i = 0; i < count; ++i)
                any->BindValue(i + 1, sql::Value(ownerTexts[first + size_t(i)][0]));
            return !any->Execute()->Next();
        };
        for (size_t first = 0; first < owners.size(); first += kRows) {
            const int count = int(std::min(owners.size() - first, size_t(kRows)));
            told = told && meetsNone(first, count);
            auto ensure = Statements().Prepare(EnsureCustomersText(count), count * 5);
            BindEnsureCustomers(*ensure, jobId, ownerTexts, first, count);
            const int affected = ensure->Execute()->GetAffectedRows();
            if (!told)
                continue;
            const qint64 firstId = Server().GetLastInsertId();
            if (firstId <= 0 || affected != count) {
                told = false;
                continue;
            }
            for (int i = 0; i < count; ++i)
                ownerCustomers[first + size_t(i)] = CObjectID::FromNumber(firstId + qint64(i) * step);
        }
        // Each owner's row is found by its position under the column's collation (case and
        // trailing spaces ignored), as the unique key and the single lookup compare user names.
        const QByteArray candidates = "CustomerCandidates";
        if (!told && !owners.empty()) {
            Server().Query("CREATE TEMPORARY TABLE IF NOT EXISTS " + candidates
                           + " (Seq INT NOT NULL DEFAULT 0) SELECT IF(0,NULL,Username) AS Username FROM Customers WHERE 0");
            try {
                for (size_t first = 0; first < owners.size(); first += kRows) {
                    const int count = int(std::min(owners.size() - first, size_t(kRows)));
                    QByteArray listed = "INSERT INTO " + candidates + " (Seq,Username) VALUES ";
                    for (int i = 0; i < count; ++i)
                        listed += (i ? ",(" : "(") + QByteArray::number(qulonglong(first) + qulonglong(i)) + ",?)";
                    auto list = Statements().Prepare(listed, count);
                    for (int i = 0; i < count; ++i)
                        list->BindValue(i, sql::Value(ownerTexts[first + size_t(i)][0]));
                    list->Execute();
                }
                // The row a name finds, as the single lookup's LIMIT 1 takes it.
                auto lookup = Statements().Prepare("SELECT c.Seq,(SELECT CustomerID FROM Customers WHERE JobID=? AND "
                                                   "Username=c.Username LIMIT 1) FROM " + candidates + " c",
                                                   1);
                lookup->BindValue(0, sql::Value(jobId));
                for (auto rows = lookup->Execute(); rows->Next();) {
                    const qint64 seq = Column(*rows, 0).ToInt64();
                    const sql::Value customer = Column(*rows, 1);
                    if (seq >= 0 && size_t(seq) < owners.size() && !customer.IsNull())
                        ownerCustomers[size_t(seq)] = IdOf(customer);
                }
            } catch (...) {
                Server().Query("DROP TEMPORARY TABLE IF EXISTS " + candidates);
                throw;
            }
            Server().Query("DROP TEMPORARY TABLE IF EXISTS " + candidates);
        }
        for (const CObjectID& customer : ownerCustomers)
            if (customer.IsEmpty())
                throw CMyException(E_FAIL, QStringLiteral("A pre-order's customer could not be found in the job"));
        for (size_t i = 0; i < held.size(); ++i)
            stored[i] = held[i].customer.IsEmpty() ? ownerCustomers[ownerAt[held[i].object]] : held[i].customer;

        for (size_t first = 0; first < held.size(); first += kRows) {
            const int count = int(std::min(held.size() - first, size_t(kRows)));
            QByteArray text =
                "INSERT INTO PreOrders (PreOrderSetID,SubjectID,FamilyID,FolderID,CustomerID,HasPaid,Comment) VALUES ";
            text += sql::RepeatedRows("(?,?,?,?,?,?,?)", ",(?,?,?,?,?,?,?)", count);
            auto insert = Statements().Prepare(text, count * 7);
            for (int i = 0; i < count; ++i) {
                const PreOrderCaches::Held& one = held[first + size_t(i)];
                bindPayment(*insert, i * 7, one);
                const CObjectID& customer = stored[first + size_t(i)];
                insert->BindValue(i * 7 + 4, sql::Value(customer.Text()), !customer.IsEmpty());
            }
            insert->Execute();
            const qint64 firstId = Server().GetLastInsertId();
            // Where the server numbers a statement's rows one after the other, told from the first.
            if (step > 0 && firstId > 0) {
                for (int i = 0; i < count; ++i)
                    ids[first + size_t(i)] = CObjectID::FromNumber(firstId + qint64(i) * step);
                continue;
            }
            // Else the new rows in their order; each is checked against the pre-order it was written
            // for. Their ids start at the first one and rise, not always one step apart (a server
            // may give ids interleaved with other sessions'): rows of other objects are passed over.
            auto added = Statements().Prepare("SELECT PreOrderID,SubjectID,FamilyID,FolderID FROM PreOrders WHERE PreOrderID>=? "
                                              "ORDER BY PreOrderID",
                                              1);
            added->BindValue(0, sql::Value(firstId));
            std::map<CTypedObjectID, std::vector<size_t>> waiting;
            for (int i = count - 1; i >= 0; --i)
                waiting[held[first + size_t(i)].object].push_back(first + size_t(i));
            int numbered = 0;
            for (auto rows = added->Execute(); rows->Next();) {
                const auto mine = waiting.find(ObjectOf(*rows, 1));
                if (mine == waiting.end() || mine->second.empty())
                    continue;
                ids[mine->second.back()] = IdOf(Column(*rows, 0));
                mine->second.pop_back();
                ++numbered;
            }
            if (numbered != count)
                throw CMyException(E_FAIL, QStringLiteral("The job's new pre-orders could not be numbered"));
        }

        if (!deferItems)
            writeItems();
    });
    if (deferItems)
        writeItems();
    // The owners' names are the job's now, whichever rows they found or made.
    if (!owners.empty()) {
        if (namesTold && Server().TransactionDepth() > 0) {
            PreOrderCaches::OwnerNames& known = CurrentOwnerNames(caches, Server());
            for (const QString& name : names)
                known.written.insert(name);
        } else {
            ForgetOwnerNames();
        }
    }
    caches.sent = std::move(sent);
}

std::vector<CObjectID> CTheDocumentSQL::TakeSentPreOrders()
{
    PreOrderCaches& caches = PreOrders();
    if (!caches.sent)
        return {};
    const std::unique_ptr<PreOrderCaches::Sent> sent = std::move(caches.sent);
    std::vector<PreOrderCaches::Held>& held = sent->held;
    if (sent->chained && !sent->variables) {
        // Waits for the statements (throwing the first failure, the server's text), which
        // brought their first ids and rows with them.
        Server().SettleDeferred();
        sent->ids.assign(held.size(), CObjectID());
        const auto first = [&](size_t at, int rows) {
            const sql::MySql::DeferredAnswer& answer = *sent->answers[at];
            // Every row a new one: an owner's row found and updated would have counted otherwise.
            if (answer.insertId <= 0 || answer.affectedRows != rows)
                throw CMyException(E_FAIL, QStringLiteral("The job's new pre-orders could not be numbered"));
            return answer.insertId;
        };
        const qint64 customers = sent->customerRows.empty() ? 0 : first(0, sent->customerRows[0]);
        const qint64 preOrders = first(sent->customerRows.size(), sent->preOrderRows[0]);
        for (size_t i = 0; i < held.size(); ++i) {
            sent->ids[i] = CObjectID::FromNumber(preOrders + qint64(i) * sent->step);
            if (sent->ownerOf[i] >= 0)
                sent->customers[i] = CObjectID::FromNumber(customers + qint64(sent->ownerOf[i]) * sent->step);
        }
        PreOrderCaches::OwnerNames& known = CurrentOwnerNames(caches, Server());
        for (const QString& name : sent->ownerNames)
            known.written.insert(name);
    } else if (sent->chained) {
        // Waits for the statements (throwing the first failure, the server's text) and reads
        // each one's first id and rows as the session kept them.
        QByteArray text = "SELECT ";
        for (size_t c = 0; c < sent->customerRows.size(); ++c)
            text += HeldVariable("c", c) + "," + HeldVariable("cn", c) + ",";
        for (size_t p = 0; p < sent->preOrderRows.size(); ++p)
            text += HeldVariable("p", p) + "," + HeldVariable("pn", p) + ",";
        text.chop(1);
        std::unique_ptr<sql::Result> kept = Server().Query(text);
        const auto numbered = [&](int column, int rows) {
            const sql::Value first = Column(*kept, column);
            const sql::Value affected = Column(*kept, column + 1);
            // Every row a new one: an owner's row found and updated would have counted otherwise.
            if (first.IsNull() || affected.IsNull() || first.ToInt64() <= 0 || affected.ToInt64() != rows)
                throw CMyException(E_FAIL, QStringLiteral("The job's new pre-orders could not be numbered"));
            return first.ToInt64();
        };
        if (!kept->Next())
            throw CMyException(E_FAIL, QStringLiteral("The job's new pre-orders could not be numbered"));
        std::vector<qint64> customerFirst, preOrderFirst;
        int column = 0;
        for (const int rows : sent->customerRows) {
            customerFirst.push_back(numbered(column, rows));
            column += 2;
        }
        for (const int rows : sent->preOrderRows) {
            preOrderFirst.push_back(numbered(column, rows));
            column += 2;
        }
        const qint64 step = sent->step;
        sent->ids.assign(held.size(), CObjectID());
        for (size_t i = 0; i < held.size(); ++i) {
            sent->ids[i] = CObjectID::FromNumber(preOrderFirst[i / kHeldRows] + qint64(i % kHeldRows) * step);
            const long owner = sent->ownerOf[i];
            if (owner >= 0)
                sent->customers[i] =
                    CObjectID::FromNumber(customerFirst[size_t(owner) / kHeldRows] + qint64(size_t(owner) % kHeldRows) * step);
        }
        PreOrderCaches::OwnerNames& known = CurrentOwnerNames(caches, Server());
        for (const QString& name : sent->ownerNames)
            known.written.insert(name);
    }
    for (size_t i = 0; i < held.size(); ++i)
        EnterPreOrder(held[i].object, held[i].items, sent->customers[i], held[i].set, sent->ids[i], false);
    return sent->ids;
}
