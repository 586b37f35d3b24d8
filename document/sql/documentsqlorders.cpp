// The database back end's orders: the order cache loaded in one pass of five statements, the
// order ids by key and the object index, the order queries answered from them, the key and id
// translations, and the readable descriptions of an object's or an order's items.
#include "document/sql/documentsql.h"

#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "model/orderdescription.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <map>
#include <set>
#include <stdexcept>

namespace {

// The typed-reference kind of a ticket.
constexpr std::int32_t kTicketReference = 5;

// The last number of an entry is the count of question marks in its text: "FromSet" has 4, three
// for the job and one for the set. Readers take the columns by position, so a column added or
// moved here must be followed in RecordColumn or in the literal numbers of LoadOrderCache. The
// ORDER BY of "Records" carries weight too: it keeps the rows of one order together, which the
// assembly of records relies on, and that of "Images" delivers a component's images by Sequence.
const sql::StatementRegistration kDocumentsqlordersStatements{
    {"orders", "Keys", "SELECT OrderKey FROM Orders WHERE Orders.JobID=?", 1},
    {"orders", "Images",
     "SELECT OrderKey,OrderComponentID,Sequence,(SELECT ImageKey FROM Images WHERE Images.ImageID=ci.ImageID),(SELECT "
     "BackgroundKey FROM Backgrounds WHERE Backgrounds.BackgroundID=ci.BackgroundID) FROM OrderComponentImages ci LEFT "
     "JOIN OrderComponents c USING (OrderComponentID) LEFT JOIN OrderItems i USING (OrderItemID) LEFT JOIN Orders o "
     "USING (OrderID) WHERE o.JobID=? ORDER BY i.OrderID,c.OrderComponentID,ci.Sequence",
     1},
    {"orders", "Components",
     "SELECT OrderKey,OrderItemKey,OrderComponentID,ProductKey,products.Code,products.Description,ProductOptions,"
     "TemplateCode,components.Copies,components.DigitalDPI FROM OrderComponents components LEFT JOIN OrderItems items "
     "USING (OrderItemID) LEFT JOIN Orders orders USING (OrderID) LEFT JOIN Products products ON "
     "(products.ProductID=components.ProductID) WHERE orders.JobID=? ORDER BY items.OrderID,items.OrderItemID",
     1},
    {"orders", "Texts",
     "SELECT OrderKey,OrderItemKey,text.Name,text.Value FROM OrderItemText text LEFT JOIN OrderItems items USING "
     "(OrderItemID) LEFT JOIN Orders orders USING (OrderID) WHERE orders.JobID=? ORDER BY items.OrderID,items.OrderItemID",
     1},
    {"orders", "Records",
     "SELECT OrderKey,OrderCreated,OrderDate,Source,Orders.CustomerID,(SELECT CustomerKey FROM Customers WHERE "
     "Customers.CustomerID=Orders.CustomerID),ProductsCost,OptionsCost,Discount,Deductions,PostageCost,Tax,CcSurcharge,"
     "Orders.Currency,Orders.Lastname,Orders.Firstname,Address,City,State,Postal,Country,CountryCode,DeliveryOptionCode,"
     "Orders.Email,Orders.CouponCode,Orders.Notes,Paid,PmtMethod,PmtReference,PmtCcType,PmtCcNumber,PmtAmount,"
     "PmtCurrency,PmtFailureReason,Existence,items.PreOrderID,(SELECT PreOrderSetID FROM PreOrders WHERE "
     "PreOrders.PreOrderID=items.PreOrderID),OrderItemKey,items.SubjectID,items.FamilyID,items.FolderID,items.TicketID,"
     "(SELECT SubjectKey FROM Subjects WHERE Subjects.SubjectID=items.SubjectID),(SELECT FamilyKey FROM Families WHERE "
     "Families.FamilyID=items.FamilyID),(SELECT FolderKey FROM Folders WHERE Folders.FolderID=items.FolderID),(SELECT "
     "TicketKey FROM Tickets WHERE Tickets.TicketID=items.TicketID),(SELECT JobKey FROM Jobs WHERE "
     "Jobs.JobID=items.JobID),offers.OfferKey,packages.PackageKey,IFNULL(packages.Code,items.PackageCode),"
     "IFNULL(packages.Name,items.PackageName),PackageQualifier,"
     "PackageOptions,Copies,Cost,oit.Status,oic.OrderItemID,oic.Name,oic.Phone,oic.Email,oic.Notes,ois.OrderItemID,"
     "ois.Lastname,ois.Firstname,ois.ID,ois.Folder,ois.Extra,oif.OrderItemID,oif.Name,oif.Members,oif.ID,oif.Folder,"
     "oif.Extra,oig.OrderItemID,oig.Name,oig.ID,oig.Folder,oig.Extra FROM Orders LEFT JOIN OrderItems AS items USING "
     "(OrderID) LEFT JOIN OrderItemIdentifyStatus AS oit ON oit.OrderItemID=items.OrderItemID LEFT JOIN "
     "OrderItemIdentifyContacts AS oic ON oic.OrderItemID=items.OrderItemID LEFT JOIN OrderItemIdentifySubjects AS ois "
     "ON ois.OrderItemID=items.OrderItemID LEFT JOIN OrderItemIdentifyFamilies AS oif ON "
     "oif.OrderItemID=items.OrderItemID LEFT JOIN OrderItemIdentifyFolders AS oig ON oig.OrderItemID=items.OrderItemID "
     "LEFT JOIN Packages AS packages ON packages.PackageID=items.PackageID LEFT JOIN Offers AS offers ON "
     "offers.OfferID=packages.OfferID WHERE Orders.JobID=? ORDER BY Orders.OrderID,items.OrderItemID",
     1},
    {"orders", "Ids", "SELECT OrderKey,OrderID FROM Orders WHERE JobID=?", 1},
    {"orders", "FromPreOrders",
     "SELECT DISTINCT OrderKey FROM Orders LEFT JOIN OrderItems USING (OrderID) INNER JOIN PreOrders USING (PreOrderID) "
     "LEFT JOIN Subjects ON Subjects.SubjectID=PreOrders.SubjectID LEFT JOIN Families ON "
     "Families.FamilyID=PreOrders.FamilyID LEFT JOIN Folders ON Folders.FolderID=PreOrders.FolderID WHERE "
     "(Subjects.JobID=? OR Families.JobID=? OR Folders.JobID=?) AND PreOrders.PreOrderID IS NOT NULL",
     3},
    {"orders", "FromDefaultSet",
     "SELECT DISTINCT OrderKey FROM Orders LEFT JOIN OrderItems USING (OrderID) INNER JOIN PreOrders USING (PreOrderID) "
     "LEFT JOIN Subjects ON Subjects.SubjectID=PreOrders.SubjectID LEFT JOIN Families ON "
     "Families.FamilyID=PreOrders.FamilyID LEFT JOIN Folders ON Folders.FolderID=PreOrders.FolderID WHERE "
     "(Subjects.JobID=? OR Families.JobID=? OR Folders.JobID=?) AND PreOrders.PreOrderSetID IS NULL",
     3},
    {"orders", "FromSet",
     "SELECT DISTINCT OrderKey FROM Orders LEFT JOIN OrderItems USING (OrderID) INNER JOIN PreOrders USING (PreOrderID) "
     "LEFT JOIN Subjects ON Subjects.SubjectID=PreOrders.SubjectID LEFT JOIN Families ON "
     "Families.FamilyID=PreOrders.FamilyID LEFT JOIN Folders ON Folders.FolderID=PreOrders.FolderID WHERE "
     "(Subjects.JobID=? OR Families.JobID=? OR Folders.JobID=?) AND PreOrders.PreOrderSetID=?",
     4},
    {"orders", "Online", "SELECT OrderKey FROM Orders WHERE Orders.JobID=? AND (Orders.Source=1 OR Orders.Source=2)", 1},
    {"orders", "FrontEnd", "SELECT OrderKey FROM Orders WHERE Orders.JobID=? AND Orders.Source=3", 1},
    {"orders", "OrderKeyOfItem", "SELECT OrderKey FROM OrderItems LEFT JOIN Orders USING (OrderID) WHERE OrderItemKey=?",
     1},
    {"orders", "OrderID", "SELECT OrderID FROM Orders WHERE OrderKey=?", 1},
    {"orders", "OrderItemID", "SELECT OrderItemID FROM OrderItems WHERE OrderItemKey=?", 1},
    {"orders", "OrderItemKey", "SELECT OrderItemKey FROM OrderItems WHERE OrderItemID=?", 1},
    {"orders", "OrderKey", "SELECT OrderKey FROM Orders WHERE OrderID=?", 1},
};

// Reads from the row that the last Next() reached. Callers that must tell NULL from a value take
// this and ask IsNull() before converting.
sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// Makes no test for NULL, so it suits columns where the difference does not matter or was settled
// before.
QString TextOf(sql::Result& rows, int column)
{
    return Column(rows, column).ToQString();
}

// The first column of the first row as text; empty without a row or for NULL.
QString FirstText(sql::PreparedStmt& statement)
{
    // The result object is a temporary that ends with this expression, so the value is kept in a
    // variable of its own for the two uses below.
    const sql::Value value = statement.Execute()->GetSingleValue();
    return value.IsNull() ? QString() : value.ToQString();
}

// Orders without a key are left out.
CObjectIDList KeysOf(sql::PreparedStmt& statement)
{
    CObjectIDList keys;
    auto rows = statement.Execute();
    // Reads to the end of the result, and the keys keep the order in which the server sends them.
    while (rows->Next())
        if (!Column(*rows, 0).IsNull())
            keys.append(CObjectID(TextOf(*rows, 0)));
    return keys;
}

// Column positions of the main order statement.
enum RecordColumn {
    // The names follow the SELECT list of "Records" one for one. Where a run of columns is read by
    // a loop, only its first column has a name, and the next name restarts the count with an
    // explicit number.
    cOrderKey = 0,
    cCreated,
    cDate,
    cSource,
    cCustomerID,
    cCustomerKey,
    cProductsCost,
    // Seven amounts start at cProductsCost = 6 and fill 6 to 12, so the texts begin at 13.
    cCurrency = 13,
    // Thirteen texts from 13 to 25 come before it. The four payment texts after it, 27 to 30, are
    // reached as cPaid + 1 to cPaid + 4.
    cPaid = 26,
    cPmtAmount = 31,
    cExistence = 34,
    cPreOrderID,
    cPreOrderSetID,
    cOrderItemKey,
    cSubjectID,
    cFamilyID,
    cFolderID,
    cTicketID,
    cSubjectKey,
    cFamilyKey,
    cFolderKey,
    cTicketKey,
    cJobKey,
    cOfferKey,
    cPackageKey,
    cPackageCode,
    cPackageName,
    cQualifier,
    cOptions,
    cCopies,
    cCost,
    cIdentifyStatus,
    // Column 56, the OrderItemID of the joined contact row. Each of the four identification groups
    // opens with that id, which is NULL when the LEFT JOIN found no row, and its texts follow from
    // the next column on.
    cContact,
    // 56 + 5 = 61: the contact group is its id and four texts. The subject and family groups are
    // an id and five texts each, which puts the family at 67 and the folder at 73.
    cIdentifySubject = cContact + 5,
    cIdentifyFamily = cIdentifySubject + 6,
    cIdentifyFolder = cIdentifyFamily + 6,
};

// The first of the item's subject, family, folder and ticket as a typed reference; none else.
CTypedObjectID ItemReference(sql::Result& rows)
{
    // The sequence of the pairs is the precedence: an item with both a SubjectID and a FolderID is
    // referred to by its subject. These are row ids, whereas ItemOf works with the keys.
    const std::pair<int, std::int32_t> columns[] = {
        {cSubjectID, OT_SUBJECT}, {cFamilyID, OT_FAMILY}, {cFolderID, OT_FOLDER}, {cTicketID, kTicketReference}};
    for (const auto& column : columns) {
        const sql::Value id = Column(rows, column.first);
        if (!id.IsNull())
            return CTypedObjectID(column.second, CObjectID(id.ToQString()));
    }
    return CTypedObjectID();
}

// Called once per order, on its first row. What it takes from item columns, namely Object,
// ShootObject and PreOrderSetID, therefore comes from the item with the lowest OrderItemID, and
// later items do not change it.
void FillHeader(COrderRecord& record, sql::Result& rows)
{
    record.OrderKey = TextOf(rows, cOrderKey);
    record.Source = Column(rows, cSource).ToInt();
    record.CustomerKey = TextOf(rows, cCustomerKey);
    record.OrderCreated = Column(rows, cCreated).ToDateTime();
    record.OrderDate = Column(rows, cDate).ToDate();
    const sql::Value customer = Column(rows, cCustomerID);
    const CTypedObjectID item = ItemReference(rows);
    // A customer comes before the item whatever the source. Without a customer, only an order of
    // source 0 takes its item's reference, and for other sources Object stays as constructed.
    if (!customer.IsNull())
        record.Object = CTypedObjectID(OT_CUSTOMER, CObjectID(customer.ToQString()));
    else if (record.Source == 0)
        record.Object = item;
    // Set even when the customer took Object, so that an order of source 0 with a customer still
    // tells which subject, family, folder or ticket it was for.
    if (record.Source == 0)
        record.ShootObject = item;
    // The pointers stand in column order: entry i is read from column 6 + i, so Tax, entry 5,
    // comes from column 11. Swapping two entries would swap the amounts without any error.
    double* amounts[] = {&record.ProductsCost, &record.OptionsCost, &record.Discount, &record.Deductions,
                         &record.PostageCost, &record.Tax, &record.CcSurcharge};
    for (int i = 0; i < 7; ++i)
        *amounts[i] = Column(rows, cProductsCost + i).ToDouble();
    // Same scheme from column 13: Currency is entry 0, and Notes, entry 12, is column 25, just
    // before cPaid.
    QString* texts[] = {&record.Currency, &record.Lastname, &record.Firstname, &record.Address, &record.City,
                        &record.State, &record.Postal, &record.Country, &record.CountryCode,
                        &record.DeliveryOptionCode, &record.Email, &record.CouponCode, &record.Notes};
    for (int i = 0; i < 13; ++i)
        *texts[i] = TextOf(rows, cCurrency + i);
    record.Paid = std::uint16_t(Column(rows, cPaid).ToInt());
    QString* payment[] = {&record.PmtMethod, &record.PmtReference, &record.PmtCcType};
    for (int i = 0; i < 3; ++i)
        *payment[i] = TextOf(rows, cPaid + 1 + i);
    // Shown as the job file shows it, whatever another writer left in the row.
    record.PmtCcNumber = MaskCardNumber(TextOf(rows, cPaid + 4));
    record.PmtAmount = Column(rows, cPmtAmount).ToDouble();
    record.PmtCurrency = TextOf(rows, cPmtAmount + 1);
    record.PmtFailureReason = TextOf(rows, cPmtAmount + 2);
    record.Existence = std::uint16_t(Column(rows, cExistence).ToInt());
    record.PreOrderSetID = CObjectID(TextOf(rows, cPreOrderSetID));
}

// Reads the columns first to first + count - 1. The caller passes the column after the group's id,
// so the id does not end up among the texts.
QStringList TextsFrom(sql::Result& rows, int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << TextOf(rows, first + i);
    return texts;
}

// Builds one item from the current row and joins to it what was read earlier by other statements.
// Both maps are keyed by OrderItemKey and must be complete before the first call.
COrderItemRecord ItemOf(sql::Result& rows, const std::map<QString, QVector<COrderComponentRecord>>& components,
                        const std::map<QString, std::map<QString, QString, CaseLessText>>& texts)
{
    COrderItemRecord item;
    item.OrderItemKey = TextOf(rows, cOrderItemKey);
    item.OrderKey = TextOf(rows, cOrderKey);
    const std::pair<int, std::int32_t> objects[] = {{cSubjectKey, OrderItemSubject},
                                                    {cFamilyKey, OrderItemFamily},
                                                    {cFolderKey, OrderItemFolder},
                                                    {cTicketKey, OrderItemTicket},
                                                    {cJobKey, OrderItemJob}};
    // The first key that is not NULL decides, in the sequence subject, family, folder, ticket,
    // job. The job comes last so that it counts only for an item with nothing narrower. With no
    // key at all, ObjectKind and ObjectKey keep their initial values.
    for (const auto& object : objects) {
        const sql::Value key = Column(rows, object.first);
        if (!key.IsNull()) {
            item.ObjectKind = object.second;
            item.ObjectKey = key.ToQString();
            break;
        }
    }
    item.OfferKey = TextOf(rows, cOfferKey);
    item.PackageKey = TextOf(rows, cPackageKey);
    // Code and name come from the package row if there is one, otherwise from the copies in the
    // item row, by the IFNULL in the statement. An item whose package is gone can thus still show
    // them, though its PackageKey column is NULL.
    item.PackageCode = TextOf(rows, cPackageCode);
    item.PackageName = TextOf(rows, cPackageName);
    item.PackageQualifier = TextOf(rows, cQualifier);
    item.PackageOptions = TextOf(rows, cOptions);
    item.Copies = Column(rows, cCopies).ToInt();
    item.Cost = Column(rows, cCost).ToDouble();
    item.PreOrderID = CObjectID(TextOf(rows, cPreOrderID));
    // An item without components is normal and keeps its empty list. The components found here
    // already carry their images.
    auto itemComponents = components.find(item.OrderItemKey);
    if (itemComponents != components.end())
        item.Components = itemComponents->second;
    auto itemTexts = texts.find(item.OrderItemKey);
    if (itemTexts != texts.end())
        item.Texts = itemTexts->second;
    // The four flags test the joined row's id and not its texts, so an identification row counts
    // even when its name or notes are NULL.
    const bool contact = !Column(rows, cContact).IsNull();
    const bool subject = !Column(rows, cIdentifySubject).IsNull();
    const bool family = !Column(rows, cIdentifyFamily).IsNull();
    const bool folder = !Column(rows, cIdentifyFolder).IsNull();
    if (contact || subject || family || folder) {
        // The status is taken over only together with at least one of the four rows. A status row
        // standing alone leaves IdentifyStatus as constructed.
        item.IdentifyStatus = Column(rows, cIdentifyStatus).ToInt();
        if (contact) {
            item.ContactName = TextOf(rows, cContact + 1);
            item.ContactPhone = TextOf(rows, cContact + 2);
            item.ContactEmail = TextOf(rows, cContact + 3);
            item.ContactNotes = TextOf(rows, cContact + 4);
        }
        // A folder's identification stands over a family's, which stands over a subject's.
        if (subject)
            item.Identify = std::make_shared<IdentifySubject>(TextsFrom(rows, cIdentifySubject + 1, 5));
        if (family)
            item.Identify = std::make_shared<IdentifyFamily>(TextsFrom(rows, cIdentifyFamily + 1, 5));
        // Runs last and replaces what the lines above may have set: an item with subject and
        // folder rows ends with the folder's. The folder group has four texts where the others
        // have five, having no second name or member column.
        if (folder)
            item.Identify = std::make_shared<IdentifyFolder>(TextsFrom(rows, cIdentifyFolder + 1, 4));
    }
    return item;
}

} // namespace

// Loads from the inside out: images by component id, then components and texts by item key, and
// finally the order rows that pick these up. Each step looks up what an earlier one collected, so
// the sequence of the loops cannot be changed.
void CTheDocumentSQL::LoadOrderCache() const
{
    // The cache is emptied before anything is read, so a record reference obtained from
    // GetOrderRecord must not be used across a call of this method.
    COrderCache& cache = m_orderCaches->orders;
    cache.clear();
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    // Every statement run through here has exactly one marker, the open job's id. One with more
    // markers would need its own binding.
    auto run = [&](const char* name) {
        auto statement = m_statements->Prepare(sql::FindStatement("orders", name));
        statement->BindValue(0, job);
        return statement->Execute();
    };

    // An order without a key cannot be asked for: its rows are left out, so they neither take
    // nor hide the rows of the next order.
    std::set<QString> keys;
    for (auto rows = run("Keys"); rows->Next();)
        if (!Column(*rows, 0).IsNull())
            keys.insert(TextOf(*rows, 0));

    // Keyed by OrderComponentID as text. The component loop must form its key the same way to find
    // the images.
    std::map<QString, COrderComponentImages> images;
    for (auto rows = run("Images"); rows->Next();) {
        if (!keys.count(TextOf(*rows, 0)))
            continue;
        const sql::Value sequence = Column(*rows, 2);
        // An image without a Sequence has no place among the component's images and is dropped.
        if (sequence.IsNull())
            continue;
        COrderComponentImage image;
        image.Sequence = sequence.ToInt();
        image.ImageKey = TextOf(*rows, 3);
        image.BackgroundKey = TextOf(*rows, 4);
        images[TextOf(*rows, 1)].append(image);
    }

    std::map<QString, QVector<COrderComponentRecord>> components;
    // Filled along with the components, from the same rows, so that component ids and cached
    // orders describe the same state. Here the id is a number, while the images map uses its text.
    auto& componentKeys = m_orderCaches->componentKeys;
    componentKeys.clear();
    for (auto rows = run("Components"); rows->Next();) {
        const auto order = keys.find(TextOf(*rows, 0));
        if (order == keys.end())
            continue;
        // The order's key text once for all its components.
        componentKeys[quint32(Column(*rows, 2).ToInt64())] = {*order, TextOf(*rows, 1), -1, -1};
        COrderComponentRecord component;
        component.ProductKey = TextOf(*rows, 3);
        component.ProductCode = TextOf(*rows, 4);
        component.ProductDescription = TextOf(*rows, 5);
        component.ProductOptions = TextOf(*rows, 6);
        component.TemplateCode = TextOf(*rows, 7);
        // Looks up column 2, the component id, not the item key. If component 12 has images with
        // Sequence 1 and 2, both were appended under "12" in that order and are copied here
        // together.
        auto componentImages = images.find(TextOf(*rows, 2));
        if (componentImages != images.end())
            component.Images = componentImages->second;
        component.Copies = Column(*rows, 8).ToInt();
        component.DigitalDPI = Column(*rows, 9).ToInt();
        components[TextOf(*rows, 1)].append(component);
    }

    std::map<QString, std::map<QString, QString, CaseLessText>> texts;
    for (auto rows = run("Texts"); rows->Next();) {
        if (!keys.count(TextOf(*rows, 0)))
            continue;
        const sql::Value name = Column(*rows, 2);
        const sql::Value value = Column(*rows, 3);
        // A text needs both a name and a value, and a row lacking either leaves no entry.
        if (name.IsNull() || value.IsNull())
            continue;
        // The first of two names that differ only in case stays.
        texts[TextOf(*rows, 1)].emplace(name.ToQString(), value.ToQString());
    }

    // One record is assembled over consecutive rows. With the rows A, A, B, the first fills A's
    // header and first item, the second adds an item, the third stores A and starts B, and the end
    // of the loop stores B.
    COrderRecord record;
    bool assembling = false;
    for (auto rows = run("Records"); rows->Next();) {
        if (Column(*rows, cOrderKey).IsNull())
            continue;
        const QString key = TextOf(*rows, cOrderKey);
        // Stands before the test against keys, so that a row which is then skipped still closes
        // the order before it.
        if (assembling && key != record.OrderKey) {
            cache.insert(record);
            // A fresh record, since ItemOf's results are appended: reusing the old one would carry
            // the previous order's items into the next.
            record = COrderRecord();
            assembling = false;
        }
        // An order that turned up only after "Keys" was read is left out as a whole, because its
        // images, components and texts were skipped or may not have been there yet.
        if (!keys.count(key))
            continue;
        if (!assembling) {
            FillHeader(record, *rows);
            assembling = true;
        }
        record.Items.append(ItemOf(*rows, components, texts));
    }
    // The loop stores an order only when the next one begins, so the last is stored here. A job
    // without orders stores nothing.
    if (assembling)
        cache.insert(record);
    // Cleared only after all five results were read. If a statement throws, the cache is not
    // declared loaded with half of its orders.
    cache.mustLoad = false;
    // The queue sort's index goes with the orders it names.
    m_queueCaches->IndexSortOrders(*m_orderCaches);
}

// A key the job has no order for is an error (std::invalid_argument), also on a loaded cache
// after the one reload that would find another workstation's new order.
const COrderRecord& CTheDocumentSQL::GetOrderRecord(const QString& orderKey) const
{
    // A hit costs no statement. A miss on a loaded cache reads all orders of the job again, so
    // asking for many unknown keys is expensive. The reference points into the cache and holds
    // only until the next load.
    COrderCache& cache = m_orderCaches->orders;
    if (!cache.mustLoad && cache.contains(orderKey))
        return cache[orderKey];
    // Marked before the reload, so that a load that fails leaves the cache to be read again and
    // not passing for a complete one.
    if (!cache.mustLoad)
        cache.mustLoad = true;
    LoadOrderCache();
    return cache[orderKey];
}

// Read on first use and kept until idsMustLoad is set again. It is loaded separately from the
// order records, so the two may differ for a while when other workstations write.
const std::map<QString, CObjectID>& CTheDocumentSQL::GetOrderIds() const
{
    OrderCaches& caches = *m_orderCaches;
    if (caches.idsMustLoad) {
        // Also removes what an earlier load that broke off had left, since the flag falls only
        // after the last row.
        caches.idsByKey.clear();
        auto statement = m_statements->Prepare(sql::FindStatement("orders", "Ids"));
        statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        for (auto rows = statement->Execute(); rows->Next();)
            if (!Column(*rows, 0).IsNull())
                caches.idsByKey.emplace(TextOf(*rows, 0), CObjectID(TextOf(*rows, 1)));
        caches.idsMustLoad = false;
    }
    return caches.idsByKey;
}

// Pairs each item's object with the item's position in the record. Positions are not renumbered:
// for the items subject, ticket, family the answer has positions 0 and 2. Throws like
// GetOrderRecord for an unknown key.
std::vector<std::pair<CTypedObjectID, int>> CTheDocumentSQL::OrderItemObjects(const QString& orderKey) const
{
    // A copy, so the loop does not depend on the cached record staying in place during the
    // look-ups.
    const COrderRecord record = GetOrderRecord(orderKey);
    std::vector<std::pair<CTypedObjectID, int>> objects;
    for (int position = 0; position < record.Items.size(); ++position) {
        const COrderItemRecord& item = record.Items[position];
        switch (item.ObjectKind) {
        case OrderItemSubject:
            // The back end has no job-bound subject look-up yet; a subject key is unique over jobs.
            objects.emplace_back(CTypedObjectID(OT_SUBJECT, FindSubjectByKeyInAnyJob(item.ObjectKey)), position);
            break;
        case OrderItemFolder:
            objects.emplace_back(CTypedObjectID(OT_FOLDER, FindFolderByKey(item.ObjectKey)), position);
            break;
        case OrderItemFamily:
            objects.emplace_back(CTypedObjectID(OT_FAMILY, FindFamilyByKey(item.ObjectKey)), position);
            break;
        // Items of tickets, of the job or of no object are not indexed, so GetOrderItemsOfObject
        // does not find them.
        default:
            break;
        }
    }
    return objects;
}

// The entries form a set, so indexing an unchanged order twice adds nothing.
void CTheDocumentSQL::IndexOrderItems(const QString& orderKey) const
{
    for (const auto& object : OrderItemObjects(orderKey))
        m_orderCaches->itemsByObject[object.first].emplace(orderKey, object.second);
}

// Works out the entries from the record as it reads now. It must therefore run before the order is
// changed or deleted: afterwards the old positions could no longer be derived and their entries
// would stay behind.
void CTheDocumentSQL::UnindexOrderItems(const QString& orderKey) const
{
    auto& index = m_orderCaches->itemsByObject;
    for (const auto& object : OrderItemObjects(orderKey)) {
        auto found = index.find(object.first);
        if (found != index.end())
            found->second.erase(std::make_pair(orderKey, object.second));
    }
}

// Answers from the cached ids, sorted by key, whereas GetOrderKeys asks the server at each call.
CObjectIDList CTheDocumentSQL::GetOrders() const
{
    CObjectIDList keys;
    for (const auto& entry : GetOrderIds())
        keys.append(CObjectID(entry.first));
    return keys;
}

// Filter 1 takes orders made from any pre-order, 2 those of one pre-order set, 3 the sources 1 and
// 2, and 4 the source 3. Any other value gives all orders of the job. The set matters only for
// filter 2.
CObjectIDList CTheDocumentSQL::GetOrderKeys(int filter, const CObjectID& set) const
{
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    const char* name = "Keys";
    // The pre-order statements test the job of the subject, the family and the folder, and so need
    // the same id three times.
    int jobMarkers = 1;
    switch (filter) {
    case 1:
        name = "FromPreOrders";
        jobMarkers = 3;
        break;
    case 2:
        // An empty set means pre-orders outside any set. That needs a statement with IS NULL, as
        // comparing with = does not match NULL in SQL.
        name = set.IsEmpty() ? "FromDefaultSet" : "FromSet";
        jobMarkers = 3;
        break;
    case 3:
        name = "Online";
        break;
    case 4:
        name = "FrontEnd";
        break;
    default:
        break;
    }
    auto statement = m_statements->Prepare(sql::FindStatement("orders", name));
    for (int i = 0; i < jobMarkers; ++i)
        statement->BindValue(i, job);
    // The markers 0 to 2 hold the job, so the set is the fourth, at index 3. "FromDefaultSet" has
    // no such marker and must not get the value.
    if (filter == 2 && !set.IsEmpty())
        statement->BindValue(3, sql::Value(set.Text()));
    return KeysOf(*statement);
}

// Gives the caller a copy that later reloads do not touch. For an unknown key the exception comes
// before the assignment, and record keeps its content.
void CTheDocumentSQL::GetOrder(const CObjectID& order, COrderRecord& record) const
{
    record = GetOrderRecord(order.Text());
}

// The interface answers the item's order key; an item without a row has none.
CObjectID CTheDocumentSQL::GetOrderKeyOfItem(const CObjectID& item) const
{
    // The statement names no job, so an item of another job is found as well.
    auto statement = m_statements->Prepare(sql::FindStatement("orders", "OrderKeyOfItem"));
    statement->BindValue(0, sql::Value(item.Text()));
    return CObjectID(FirstText(*statement));
}

// Goes through an index from object to (order key, item position), built on first use, and then
// reads each order from the cache. An empty kinds or variants list means no restriction, and when
// both are given an order must pass both.
COrderItemList CTheDocumentSQL::GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds,
                                                     const IntList& variants) const
{
    OrderCaches& caches = *m_orderCaches;
    if (caches.itemsMustRebuild) {
        caches.itemsByObject.clear();
        for (const auto& entry : GetOrderIds()) {
            // An order deleted by another workstation since the ids were read has no items.
            try {
                IndexOrderItems(entry.first);
            } catch (const std::invalid_argument&) {
            }
        }
        // Set only after all orders were indexed, so an error other than a missing order leaves
        // the index to be built anew.
        caches.itemsMustRebuild = false;
    }
    COrderItemList items;
    auto found = caches.itemsByObject.find(object);
    if (found == caches.itemsByObject.end())
        return items;
    // A copy: reading a missing order may reload the cache and with it the index's source.
    const std::set<std::pair<QString, int>> entries = found->second;
    // The set is sorted by order key and then by position, which is also the order of the items
    // returned.
    for (const auto& entry : entries) {
        // An order gone since the index was built is left out.
        const COrderRecord* cached = nullptr;
        try {
            cached = &GetOrderRecord(entry.first);
        } catch (const std::invalid_argument&) {
            continue;
        }
        const COrderRecord& record = *cached;
        // The record may have been reloaded since the index was built. An entry for position 3 of
        // an order that now has two items is passed over instead of reading beyond the end.
        if (entry.second < 0 || entry.second >= record.Items.size())
            continue;
        if (!kinds.isEmpty() && !kinds.contains(OrderSourceKind(record)))
            continue;
        if (!variants.isEmpty() && !variants.contains(OrderSourceVariant(record)))
            continue;
        // Changed as a copy, so the cached record stays as loaded.
        COrderItemRecord item = record.Items[entry.second];
        item.OrderKey = entry.first;
        items.append(item);
    }
    return items;
}

// The object's type picks the topic whose "DeleteOrderItems" statement is run. For other types,
// such as a customer, and for an empty key nothing is deleted and the caches stay.
void CTheDocumentSQL::DeleteObjectOrderItems(const CTypedObjectID& object)
{
    const char* topic = object.type == OT_SUBJECT  ? "subjects"
                        : object.type == OT_FAMILY ? "families"
                        : object.type == OT_FOLDER ? "folders"
                                                   : nullptr;
    if (!topic || object.key.IsEmpty())
        return;
    // The caches are cleared only after the transaction has returned. If it throws, they are kept.
    sql::RunTransaction(Server(), [&] {
        auto statement = m_statements->Prepare(sql::FindStatement(topic, "DeleteOrderItems"));
        BindId(*statement, 0, object.key);
        statement->Execute();
    });
    // The orders are read again with what is left of them.
    m_orderCaches->Clear();
}

COrderItemList CTheDocumentSQL::GetOrderItems(const QString& orderKey) const
{
    // A reference is enough here, because nothing in the loop can load the cache again.
    const COrderRecord& record = GetOrderRecord(orderKey);
    COrderItemList items;
    for (const COrderItemRecord& item : record.Items) {
        items.append(item);
        items.last().OrderKey = record.OrderKey;
    }
    return items;
}

// Asks the server by key without naming the job, so unlike GetOrderIds it also finds orders of
// other jobs. An unknown key gives an id made from an empty text, not an exception.
CObjectID CTheDocumentSQL::GetOrderID(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("orders", "OrderID"));
    statement->BindValue(0, sql::Value(key));
    return CObjectID(FirstText(*statement));
}

CObjectID CTheDocumentSQL::GetOrderItemID(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("orders", "OrderItemID"));
    statement->BindValue(0, sql::Value(key));
    return CObjectID(FirstText(*statement));
}

// The reverse of GetOrderItemID, with an empty text when no row has this id.
QString CTheDocumentSQL::GetOrderItemKey(const CObjectID& item) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("orders", "OrderItemKey"));
    statement->BindValue(0, sql::Value(item.Text()));
    return FirstText(*statement);
}

// The reverse of GetOrderID. It too is answered by the server, whatever the order cache holds.
QString CTheDocumentSQL::GetOrderKey(const CObjectID& order) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("orders", "OrderKey"));
    statement->BindValue(0, sql::Value(order.Text()));
    return FirstText(*statement);
}

// The set "*" keeps the items of all orders. Any other text keeps those whose order has exactly
// this PreOrderSetID, which FillHeader took from the order's first row, so an order's items are
// kept or dropped together.
QString CTheDocumentSQL::GetObjectOrdersText(const CTypedObjectID& object, const CObjectID& set) const
{
    // Only paper and online orders are described, in all variants. Items of orders of another
    // source kind do not appear in the text.
    COrderItemList items = GetOrderItemsOfObject(object, IntList{OrderSourcePaper, OrderSourceOnline}, IntList());
    if (set.Text() != QLatin1String("*")) {
        COrderItemList kept;
        for (const COrderItemRecord& item : items) {
            COrderRecord order;
            GetOrder(CObjectID(item.OrderKey), order);
            if (order.PreOrderSetID.Text() == set.Text())
                kept.append(item);
        }
        items = kept;
    }
    // Items hold the package's key, so the description gets a function that turns it into the
    // code.
    return DescribeOrderItems(items, [this](const QString& key) { return GetPackageCode(key); });
}

// Describes all items of the order whatever its source. The id passed in is used as the order key,
// and an unknown one throws from GetOrderRecord.
QString CTheDocumentSQL::GetOrderItemsText(const CObjectID& order) const
{
    return DescribeOrderItems(GetOrderItems(order.Text()), [this](const QString& key) { return GetPackageCode(key); });
}
