// The database back end's order items: their identification and texts, what an object has
// ordered by template and by product option, the identified lookups of identify digests, and
// the customer that stands for a subject, family or folder.
#include "document/sql/documentsql.h"

#include "core/keyvaluelist.h"
#include "document/fieldtexts.h"
#include "document/jobdetailssetup.h"
#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/nestedtransaction.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "document/sql/processordersscope.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <stdexcept>

using namespace preorders;

namespace {

// The object type whose key goes into an item's TicketID. It stands beside the subject, family and
// folder types where SetOrderItemIdentifyStatus picks the column to fill.
constexpr std::int32_t kTicketReference = 5;
// The identify status that settles an item: its retouches follow its new object.
constexpr int kIdentified = 1;

// The number after each text is the count of values to bind. SetObject and SetOwner write all the
// owner columns at once, so that a new owner replaces the old one and no item keeps two. Templates
// and ProductOptions take the object as three marks, one for each kind, and the product type as
// the fourth.
const sql::StatementRegistration kDocumentsqlorderitemsStatements{
    {"orderitems", "SetStatus",
     "INSERT INTO OrderItemIdentifyStatus (OrderItemID,Status) VALUES ((SELECT OrderItemID FROM OrderItems WHERE "
     "OrderItemKey=?),?) ON DUPLICATE KEY UPDATE Status=VALUES(Status)",
     2},
    {"orderitems", "SetObject",
     "UPDATE OrderItems SET  SubjectID=?,FamilyID=?,FolderID=?,TicketID=? WHERE OrderItemKey=?", 5},
    {"orderitems", "MoveRetouches",
     "UPDATE Retouches r CROSS JOIN (SELECT DISTINCT OrderID,ProductID,SubjectID,FamilyID,FolderID FROM Orders LEFT "
     "JOIN OrderItems USING (OrderID) LEFT JOIN OrderComponents USING (OrderItemID) LEFT JOIN Products USING "
     "(ProductID) WHERE Products.Type=5 AND OrderID=(SELECT OrderID FROM OrderItems WHERE OrderItemKey=?)) AS oi SET "
     "r.SubjectID=oi.SubjectID,r.FamilyID=oi.FamilyID,r.FolderID=oi.FolderID WHERE r.OrderID=oi.OrderID AND "
     "r.ProductID=oi.ProductID",
     1},
    {"orderitems", "Owner",
     "SELECT (SELECT SubjectKey FROM Subjects WHERE Subjects.SubjectID=items.SubjectID),(SELECT FamilyKey FROM "
     "Families WHERE Families.FamilyID=items.FamilyID),(SELECT FolderKey FROM Folders WHERE "
     "Folders.FolderID=items.FolderID),(SELECT TicketKey FROM Tickets WHERE Tickets.TicketID=items.TicketID),(SELECT "
     "JobKey FROM Jobs WHERE Jobs.JobID=items.JobID) FROM OrderItems AS items WHERE OrderItemKey=?",
     1},
    {"orderitems", "ItemPages",
     "SELECT PackPageID FROM PackPages WHERE OrderComponentID IN (SELECT OrderComponentID FROM OrderComponents "
     "INNER JOIN OrderItems USING (OrderItemID) WHERE OrderItemKey=?)",
     1},
    {"orderitems", "SetText",
     "INSERT INTO OrderItemText (OrderItemID,Name,Value) VALUES ((SELECT OrderItemID FROM OrderItems WHERE "
     "OrderItemKey=? LIMIT 1),?,?) ON DUPLICATE KEY UPDATE Value=VALUES(Value)",
     3},
    // A name that differs from the stored one only in case replaces it.
    {"orderitems", "DropText",
     "DELETE FROM OrderItemText WHERE OrderItemID=(SELECT OrderItemID FROM OrderItems WHERE OrderItemKey=? LIMIT 1) "
     "AND LOWER(Name)=LOWER(?) AND BINARY Name<>BINARY ?",
     3},
    {"orderitems", "Templates",
     "SELECT Products.TemplateKey,OrderComponents.Copies FROM OrderItems LEFT JOIN Orders USING (OrderID) LEFT JOIN "
     "OrderComponents USING (OrderItemID) LEFT JOIN Products USING (ProductID) WHERE (OrderItems.SubjectID=? OR "
     "OrderItems.FamilyID=? OR OrderItems.FolderID=?) AND (OrderItems.PreOrderID IS NOT NULL OR Orders.Source IN "
     "(1,3)) AND Products.Type=?",
     4},
    {"orderitems", "ProductOptions",
     "SELECT ExtractProductOption(PackageOptions,Products.Type),OrderComponents.Copies,Products.SubType,"
     "Products.VersionCode FROM OrderItems LEFT JOIN Orders USING (OrderID) LEFT JOIN OrderComponents USING "
     "(OrderItemID) LEFT JOIN Products USING (ProductID) WHERE (OrderItems.SubjectID=? OR OrderItems.FamilyID=? OR "
     "OrderItems.FolderID=?) AND (OrderItems.PreOrderID IS NOT NULL OR Orders.Source IN (1,3)) AND Products.Type=?",
     4},
    // One digest column, IdentifyKey, for writing and reading.
    {"orderitems", "AddLookup",
     "INSERT IGNORE INTO IdentifiedLookups (JobID,IdentifyKey,SubjectID,FamilyID,FolderID) VALUES (?:5)", 5},
    {"orderitems", "Lookups", "SELECT IdentifyKey,SubjectID,FamilyID,FolderID FROM IdentifiedLookups WHERE JobID=?", 1},
    // The unique (JobID, ObjectUsername) key makes the upsert safe from two workstations at once.
    {"orderitems", "EnsureCustomer",
     "INSERT INTO Customers (CustomerKey,JobID,Username,Email,Lastname,Firstname) VALUES (RandomUserKey(),?:5) ON "
     "DUPLICATE KEY UPDATE Email=VALUES(Email),Lastname=VALUES(Lastname),Firstname=VALUES(Firstname)",
     5},
    {"orderitems", "ObjectCustomer", "SELECT CustomerID FROM Customers WHERE JobID=? AND Username=? LIMIT 1", 2},
    // Only an item of the open job's orders.
    {"orderitems", "SetOwner",
     "UPDATE OrderItems SET SubjectID=?,FamilyID=?,FolderID=?,TicketID=NULL WHERE OrderItemKey=? AND OrderID IN "
     "(SELECT OrderID FROM Orders WHERE JobID=?)",
     5},
};

// Reads one column of the current row into a value of its own, which stays usable after the result
// moves on to the next row.
sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

} // namespace

// Stores an item's status and new owner, then brings the rest into line: the cached order, the
// index of items by object, the pages made for the item, and last the listeners. The database is
// written first, and the caches are filled from what is read back from it.
void CTheDocumentSQL::SetOrderItemIdentifyStatus(const CObjectID& item, int status, const CTypedObjectID& object)
{
    const sql::Value key(item.Text());
    RunPreOrderWrite([&] {
        auto setStatus = m_statements->Prepare(sql::FindStatement("orderitems", "SetStatus"));
        setStatus->BindValue(0, key);
        setStatus->BindValue(1, sql::Value(std::int32_t(status)));
        setStatus->Execute();
        auto setObject = m_statements->Prepare(sql::FindStatement("orderitems", "SetObject"));
        const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER, kTicketReference};
        // At most one of the four columns gets the key and the others get NULL. For a folder the
        // values are NULL, NULL, the folder's key, NULL. An empty key, or a type not in the list,
        // clears all four, which leaves the item without an owner of these kinds.
        for (int i = 0; i < 4; ++i)
            setObject->BindValue(i, sql::Value(object.key.Text()), object.type == kinds[i] && !object.key.IsEmpty());
        setObject->BindValue(4, key);
        setObject->Execute();
        // Has to follow SetObject: the statement copies the subject, family and folder from the
        // item rows, so run earlier it would copy the old owner.
        if (status == kIdentified) {
            auto retouches = m_statements->Prepare(sql::FindStatement("orderitems", "MoveRetouches"));
            retouches->BindValue(0, key);
            retouches->Execute();
        }
    }, nullptr);

    // The item row holds ids, while the cached record holds the owner's key. Reading the owner
    // back turns the id into its key and shows what was really stored.
    auto owner = m_statements->Prepare(sql::FindStatement("orderitems", "Owner"));
    owner->BindValue(0, key);
    auto rows = owner->Execute();
    COrderCache& cache = m_orderCaches->orders;
    // The cached record is patched in place only if the cache is loaded. When it must load anyway,
    // the next load reads the rows just written.
    if (rows->Next() && !cache.mustLoad) {
        std::int32_t kind = OrderItemNone;
        QString ownerKey;
        // Matches the five columns of Owner in order, and the first that is not NULL decides. An
        // item with both a folder and a job has NULL, NULL, folder key, NULL, job key, and so
        // counts as the folder's. With all five NULL the kind stays OrderItemNone and the key
        // empty.
        const std::int32_t kinds[] = {OrderItemSubject, OrderItemFamily, OrderItemFolder, OrderItemTicket, OrderItemJob};
        for (int i = 0; i < 5; ++i) {
            const sql::Value value = Column(*rows, i);
            if (!value.IsNull()) {
                kind = kinds[i];
                ownerKey = value.ToQString();
                break;
            }
        }
        try {
            // The pair holds the order's key and the item's index within that order. An item that
            // the cache does not know is passed over, whether the order is not contained or the
            // search throws std::invalid_argument, since the rows are already written.
            const auto position = cache.find_order_item(item.Text());
            if (cache.contains(position.first)) {
                COrderItemRecord& cached = cache[position.first].Items[position.second];
                cached.ObjectKind = kind;
                cached.ObjectKey = ownerKey;
                cached.IdentifyStatus = status;
            }
        } catch (const std::invalid_argument&) {
        }
    }
    // The object index is made again with the item's new owner.
    m_orderCaches->itemsByObject.clear();
    m_orderCaches->itemsMustRebuild = true;
    const QString orderKey = GetOrderKeyOfItem(item).Text();

    auto pages = m_statements->Prepare(sql::FindStatement("orderitems", "ItemPages"));
    pages->BindValue(0, key);
    // The ids are gathered before any page is deleted, because the deletions change the very rows
    // this result is read from.
    std::vector<CObjectID> pageIds;
    for (auto found = pages->Execute(); found->Next();)
        pageIds.emplace_back(Column(*found, 0).ToQString());
    // The pages made for the old owner are made again for the new one.
    for (const CObjectID& page : pageIds)
        DeletePackPage(page);
    // Raised last, so that a listener that reads the item finds the new rows, the patched cache
    // and no page of the old owner.
    OrderItemIdentifiedEvent event(orderKey, item.Text(), status, object.type, object.key);
    RaiseEvent(event);
}

// Lists the keys of the items the object owns. An order of "*" stands for all orders; any other
// value keeps only the items whose order key equals it.
CObjectIDList CTheDocumentSQL::GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const
{
    CObjectIDList items;
    const bool everyOrder = order.Text() == QLatin1String("*");
    for (const COrderItemRecord& item : GetOrderItemsOfObject(object, IntList(), IntList()))
        if (everyOrder || item.OrderKey == order.Text())
            items.append(CObjectID(item.OrderItemKey));
    return items;
}

// Gives the object every item of one order on top of those it already owns. SetObjectOrderItems
// takes the complete list and drops whatever is not on it, so the present items must be put in
// first: an object owning A that receives an order with B and C passes A, B, C. An empty order or
// "*" names no single order, and nothing happens.
void CTheDocumentSQL::MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order)
{
    if (order.IsEmpty() || order.Text() == QLatin1String("*"))
        return;
    CObjectIDList items = GetObjectOrderItems(object, CObjectID(QStringLiteral("*")));
    COrderRecord record;
    try {
        record = GetOrderRecord(order.Text());
    } catch (const std::invalid_argument&) {
        // An order that cannot be found changes nothing; the object keeps its items.
        return;
    }
    for (const COrderItemRecord& item : record.Items)
        if (!items.contains(CObjectID(item.OrderItemKey)))
            items.append(CObjectID(item.OrderItemKey));
    SetObjectOrderItems(object, items);
}

// Makes the object's items exactly the listed ones. The method first works out which items join
// and which leave, and writes only those, so that items staying with the object keep their rows
// and their pages. Everything before the write only reads, which is why it can return early
// without a trace.
void CTheDocumentSQL::SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items)
{
    const bool owner = (object.type == OT_SUBJECT && SubjectExists(object.key))
        || (object.type == OT_FAMILY && FamilyExists(object.key)) || (object.type == OT_FOLDER && FolderExists(object.key));
    // Only a subject, family or folder of the job owns order items.
    if (!owner)
        return;
    // The listed items become the object's; the object's other items belong to nobody.
    QStringList listed;
    // Keeps only items that really occur in an order that can be read, and each of them once. An
    // unknown item is left out silently and does not stop the others.
    for (const CObjectID& item : items) {
        const QString orderKey = GetOrderKeyOfItem(item).Text();
        if (orderKey.isEmpty())
            continue;
        // Points at the record GetOrderRecord hands out and is used only within this turn of the
        // loop, before the next call.
        const COrderRecord* record = nullptr;
        try {
            record = &GetOrderRecord(orderKey);
        } catch (const std::invalid_argument&) {
            continue;
        }
        for (const COrderItemRecord& entry : record->Items)
            if (entry.OrderItemKey == item.Text() && !listed.contains(item.Text()))
                listed << item.Text();
    }
    // The two passes below compare in both directions. With A and B owned now and B and C listed,
    // C is added, A is dropped and B is not touched.
    const CObjectIDList current = GetObjectOrderItems(object, CObjectID(QStringLiteral("*")));
    QStringList dropped;
    for (const CObjectID& item : current)
        if (!listed.contains(item.Text()))
            dropped << item.Text();
    QStringList added;
    for (const QString& item : listed)
        if (!current.contains(CObjectID(item)))
            added << item;
    // With nothing to change there is no write, the caches keep their contents and no pages are
    // lost.
    if (added.isEmpty() && dropped.isEmpty())
        return;

    // Lives until the method returns, so it spans the write, the clearing of the caches and the
    // deletion of the pages. It is created after the last early return, so an unchanged list never
    // opens it.
    const ProcessOrdersScope processing([this](Event& event) { RaiseEvent(event); });
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    std::vector<CObjectID> pageIds;
    RunPreOrderWrite([&] {
        // Emptied at the start of the body, so that running the body again does not collect the
        // same pages twice.
        pageIds.clear();
        auto setOwner = m_statements->Prepare(sql::FindStatement("orderitems", "SetOwner"));
        auto pages = m_statements->Prepare(sql::FindStatement("orderitems", "ItemPages"));
        const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};
        // Writes one item and collects its pages. With owned false all three columns are bound as
        // NULL, and the statement itself clears the ticket, so a dropped item ends up with no
        // owner in these columns. An item of another job matches no row, because the statement
        // also checks the job.
        auto write = [&](const QString& item, bool owned) {
            for (int i = 0; i < 3; ++i)
                setOwner->BindValue(i, sql::Value(object.key.Text()), owned && object.type == kinds[i]);
            setOwner->BindValue(3, sql::Value(item));
            setOwner->BindValue(4, job);
            setOwner->Execute();
            pages->BindValue(0, sql::Value(item));
            for (auto found = pages->Execute(); found->Next();)
                pageIds.emplace_back(Column(*found, 0).ToQString());
        };
        for (const QString& item : added)
            write(item, true);
        for (const QString& item : dropped)
            write(item, false);
    }, nullptr);
    // The orders are read again with their items' new owners.
    m_orderCaches->Clear();
    // The pages made for the old owner are made again for the new one.
    for (const CObjectID& page : pageIds)
        DeletePackPage(page);
}

// Changes one text of an item in three places: the stored rows, the cached order and the cached
// page. It works on its own copy of the order record, so the cached one is untouched until the
// write has succeeded. An item without an order, or missing from the order's items, is ignored.
void CTheDocumentSQL::SetOrderItemText(const CObjectID& item, const QString& name, const QString& text)
{
    const QString orderKey = GetOrderKeyOfItem(item).Text();
    if (orderKey.isEmpty())
        return;
    COrderRecord record;
    GetOrder(CObjectID(orderKey), record);
    // Points into the local record, whose item list must not grow or shrink while this is in use.
    COrderItemRecord* target = nullptr;
    for (COrderItemRecord& entry : record.Items)
        if (entry.OrderItemKey == item.Text()) {
            target = &entry;
            break;
        }
    if (!target)
        return;
    // The old entry is erased first because emplace does not overwrite one that is already there.
    target->Texts.erase(name);
    target->Texts.emplace(name, text);
    RunPreOrderWrite([&] {
        // Must run before SetText. The name is bound twice, once for the comparison that ignores
        // case and once for the exact one. With "Title" stored and "title" given, the old row is
        // deleted and the new spelling inserted; with the same spelling nothing is deleted and
        // SetText only updates the value.
        auto drop = m_statements->Prepare(sql::FindStatement("orderitems", "DropText"));
        drop->BindValue(0, sql::Value(item.Text()));
        drop->BindValue(1, sql::Value(name));
        drop->BindValue(2, sql::Value(name));
        drop->Execute();
        auto set = m_statements->Prepare(sql::FindStatement("orderitems", "SetText"));
        set->BindValue(0, sql::Value(item.Text()));
        set->BindValue(1, sql::Value(name));
        // A null text is written as an empty one, so clearing a text leaves its row in place with
        // an empty value.
        set->BindValue(2, sql::Value(text.isNull() ? QStringLiteral("") : text));
        set->Execute();
    }, nullptr);
    COrderCache& cache = m_orderCaches->orders;
    if (!cache.mustLoad) {
        // The edited copy takes the place of the cached order, so the whole order need not be read
        // again. A cache that still has to load is left alone, as its load will find the new text.
        cache.erase(orderKey);
        cache.insert(record);
    }
    // The item's page shows its texts: it is read again on its next use, a change to the queue
    // sort too (the record read need not be the one the last sort used). A copy of the key: it goes.
    auto& cachedPages = m_queueCaches->pages;
    for (auto page = cachedPages.begin(); page != cachedPages.end(); ++page)
        if (page->second.OrderItemKey == item.Text()) {
            // The search ends with this page: once it is forgotten, the iterator may no longer be
            // advanced.
            m_queueCaches->ForgetPage(CObjectID(page->first));
            break;
        }
    OrderItemChangedEvent event(orderKey, item.Text());
    RaiseEvent(event);
}

// Adds up the ordered copies per template for one object and product type. Rows of T1 with 2, T2
// with 1 and T1 with 3 copies give T1 5 and T2 1. The sums are cached under the object and type
// together, an empty result included, so an object with no orders is not queried twice.
void CTheDocumentSQL::GetOrderItemTemplates(const CTypedObjectID& object, int productType,
                                            COrderItemTemplates& templates) const
{
    auto& cache = PreOrders().templates;
    const PreOrderCaches::OrderedKey key(object, productType);
    const auto found = cache.find(key);
    if (found != cache.end()) {
        templates = found->second;
        return;
    }
    COrderItemTemplates result;
    auto statement = m_statements->Prepare(sql::FindStatement("orderitems", "Templates"));
    // Takes the marks 0 to 2 for subject, family and folder, so the product type comes at 3.
    BindObject(*statement, 0, object);
    statement->BindValue(3, sql::Value(std::int32_t(productType)));
    for (auto rows = statement->Execute(); rows->Next();)
        result[Column(*rows, 0).ToQString()] += Column(*rows, 1).ToInt();
    cache[key] = result;
    templates = result;
}

// Like GetOrderItemTemplates, but the copies are summed by subtype and then by version, in a cache
// of its own. The options chosen in the order take precedence over the product's own values.
void CTheDocumentSQL::GetOrderItemProductOptions(const CTypedObjectID& object, int productType,
                                                 COrderItemProductOptions& options) const
{
    auto& cache = PreOrders().productOptions;
    const PreOrderCaches::OrderedKey key(object, productType);
    const auto found = cache.find(key);
    if (found != cache.end()) {
        options = found->second;
        return;
    }
    COrderItemProductOptions result;
    auto statement = m_statements->Prepare(sql::FindStatement("orderitems", "ProductOptions"));
    BindObject(*statement, 0, object);
    statement->BindValue(3, sql::Value(std::int32_t(productType)));
    for (auto rows = statement->Execute(); rows->Next();) {
        const KeyValueList pairs = DecodeKeyValueList(Column(*rows, 0).ToQString());
        // Subtype and version are settled separately. If the options name subtype x but no
        // version, and the product has subtype y and version 1, the copies count under x and 1.
        // The test is for the presence of the name, so an option given with an empty value still
        // wins over the product's.
        const QString subtype = pairs.contains(QStringLiteral("subtype")) ? pairs.value(QStringLiteral("subtype"))
                                                                          : Column(*rows, 2).ToQString();
        const QString version = pairs.contains(QStringLiteral("version")) ? pairs.value(QStringLiteral("version"))
                                                                          : Column(*rows, 3).ToQString();
        result[subtype][version] += Column(*rows, 1).ToInt();
    }
    cache[key] = result;
    options = result;
}

// Records which object a digest was identified as, for the open job. The insert ignores a row that
// would break a unique key, so an entry already there is kept and not replaced, and repeating the
// call does no harm.
void CTheDocumentSQL::AddIdentifiedLookup(const QString& signature, const CTypedObjectID& object)
{
    auto statement = m_statements->Prepare(sql::FindStatement("orderitems", "AddLookup"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(1, sql::Value(signature));
    // The object fills the marks 2 to 4, after the job and the digest.
    BindObject(*statement, 2, object);
    statement->Execute();
}

// Replaces the caller's map with all the digests recorded for the job; it is empty if there are
// none. Column 0 is the digest, and the object is put together from the three id columns starting
// at 1.
void CTheDocumentSQL::GetIdentifiedLookups(CIdentifiedLookups& lookups) const
{
    lookups.clear();
    auto statement = m_statements->Prepare(sql::FindStatement("orderitems", "Lookups"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    for (auto rows = statement->Execute(); rows->Next();)
        lookups[Column(*rows, 0).ToQString()] = ObjectOf(*rows, 1);
}

// Collects the user name, email, last name and first name under which an object appears as a
// customer. The fields that hold the email and names differ for each job, so they are found
// through its detail setup. An object of another type gives four empty texts.
std::array<QString, 4> CTheDocumentSQL::ObjectCustomerTexts(const CTypedObjectID& object) const
{
    QString username;
    QString email;
    QString lastname;
    QString firstname;
    const CDetailsSetup setup = GetDetailFields();
    switch (object.type) {
    case OT_SUBJECT: {
        // The kind is part of the name because keys of different kinds may be equal: a subject and
        // a family with key 12 become "Subject#12" and "Family#12", and so two customers.
        username = QStringLiteral("Subject#") + GetSubjectKey(object.key);
        const CDetailsValues values = GetSubjectDetails(object.key);
        email = GetEmailValue(setup.itemFields, values);
        lastname = GetLastNameValue(setup.itemFields, values);
        firstname = GetFirstNameValue(setup.itemFields, values);
        break;
    }
    case OT_FAMILY:
        username = QStringLiteral("Family#") + GetFamilyKey(object.key);
        email = GetEmailValue(setup.familyFields, GetFamilyDetails(object.key));
        // Families and folders have one name only; it is used as the last name and the first name
        // stays empty.
        lastname = GetFamilyName(object.key);
        break;
    case OT_FOLDER:
        username = QStringLiteral("Folder#") + GetFolderKey(object.key);
        email = GetEmailValue(setup.folderFields, GetFolderDetails(object.key));
        lastname = GetFolderName(object.key);
        break;
    default:
        break;
    }
    // This order is relied on: EnsureObjectCustomer binds the texts by position and takes the
    // first one as the user name.
    std::array<QString, 4> texts{username, email, lastname, firstname};
    for (QString& text : texts)
        if (text.isNull())
            text = QStringLiteral("");
    return texts;
}

// Creates the customer of an object or refreshes the email and names of the one it has, then
// returns its id. Calling it again for the same object gives the same customer. The customer key
// is generated on insertion only, as the update part does not mention it.
CObjectID CTheDocumentSQL::EnsureObjectCustomer(const CTypedObjectID& object)
{
    const std::array<QString, 4> texts = ObjectCustomerTexts(object);
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    NoteOwnerNameWritten(texts[0]);
    auto ensure = m_statements->Prepare(sql::FindStatement("orderitems", "EnsureCustomer"));
    ensure->BindValue(0, job);
    // Mark 0 is the job, so text i goes to mark i + 1: the user name to 1 and the first name to 4.
    for (int i = 0; i < 4; ++i)
        ensure->BindValue(1 + i, sql::Value(texts[size_t(i)]));
    ensure->Execute();
    // The id is looked up by job and user name, because the upsert does not report it dependably:
    // when it updates an existing row, no new id is generated.
    auto find = m_statements->Prepare(sql::FindStatement("orderitems", "ObjectCustomer"));
    find->BindValue(0, job);
    find->BindValue(1, sql::Value(texts[0]));
    return IdOf(find->Execute()->GetSingleValue());
}
