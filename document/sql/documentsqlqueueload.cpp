// The database back end's queueing of orders: every order component of the job without a queue
// page becomes the pages its product asks for (a pack, a collage, a composite, a group or an
// image page), in the default queue, a named queue or the queue of the product's printer.
#include "document/sql/documentsql.h"

#include "core/keyvaluelist.h"
#include "core/progress.h"
#include "core/textconv.h"
#include "document/designlibrary.h"
#include "document/designlookup.h"
#include "document/familypagemaker.h"
#include "document/ordersfilter.h"
#include "document/queueevents.h"
#include "document/queuepagemakers.h"
#include "document/sql/jobtopic.h"
#include "document/sql/queuecaches_p.h"
#include "document/subjectcollagemaker.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QStringList>
#include <map>

namespace {

// Looked up by group and name through sql::FindStatement; the closing number equals the count of
// placeholders in the text and must change with it. LinkPage's test for a null OrderComponentID is
// what lets only one session claim a page: a second claim changes no row, and LinkAwaitedPage
// reads the affected row count to find that out.
const sql::StatementRegistration kDocumentsqlqueueloadStatements{
    {"queueload", "Queues", "SELECT PackQueueID,Description FROM PackQueues WHERE JobID=? ORDER BY Sequence", 1},
    {"queueload", "AddQueue", "INSERT INTO PackQueues (JobID,Description) VALUES (?,?)", 2},
    {"queueload", "LinkPage", "UPDATE PackPages SET OrderComponentID=? WHERE PackPageID=? AND OrderComponentID IS NULL", 2},
    {"queueload", "LinkedStatus", "UPDATE OrderComponents SET Status=? WHERE OrderComponentID=?", 2},
    {"queueload", "AwaitPage", "INSERT IGNORE INTO AwaitedPackPages (PackPageID,PreOrderID) VALUES (?,?)", 2},
    // A page linked since (here or in another session) waits for nothing any more.
    {"queueload", "Awaited",
     "SELECT a.PackPageID,a.PreOrderID FROM AwaitedPackPages AS a JOIN PackPages AS p USING (PackPageID) WHERE "
     "p.JobID=? AND p.OrderComponentID IS NULL ORDER BY a.PackPageID,a.PreOrderID",
     1},
    {"queueload", "AwaitDone", "DELETE FROM AwaitedPackPages WHERE PackPageID=?", 1},
};

// The order statement with its filter left open; the filter is one of the fixed conditions below.
const char kOrderStatement[] =
    "SELECT Orders.Email,OrderItems.SubjectID,OrderItems.FamilyID,OrderItems.FolderID,OrderItems.PackageQualifier,"
    "OrderItems.PackageOptions,OrderComponents.OrderComponentID,OrderComponents.TemplateCode,OrderComponents.Copies,"
    "OrderComponents.DigitalDPI,Products.Type,Products.SubType,Products.VersionCode,Products.Specialize,"
    "Products.TemplateKey,Products.Target,ProductOptions,(SELECT Name From Printers WHERE PrinterID=ToPrinterID) AS "
    "PrinterName,(SELECT Name From PrinterFamilies WHERE PrinterFamilyID=ToPrinterFamilyID) AS PrinterFamilyName,"
    "OrderComponentImages.ImageID,OrderComponentImages.BackgroundID,OrderItems.PreOrderID FROM Orders LEFT JOIN "
    "OrderItems USING (OrderID) LEFT JOIN OrderComponents USING (OrderItemID) LEFT JOIN OrderComponentImages USING "
    "(OrderComponentID) LEFT JOIN Products ON Products.ProductID=OrderComponents.ProductID LEFT JOIN PackPages ON "
    "PackPages.OrderComponentID=OrderComponents.OrderComponentID WHERE OrderID IN (SELECT DISTINCT OrderID FROM Orders "
    "LEFT JOIN OrderItems USING (OrderID) LEFT JOIN PreOrders USING (PreOrderID) WHERE Orders.JobID=? AND (%1) AND "
    "IFNULL(Orders.Source, 0) IN (0,1,3)) AND PackPages.OrderComponentID IS NULL ORDER BY "
    "Orders.OrderID,OrderItems.OrderItemID,OrderComponents.OrderComponentID,OrderComponentImages.Sequence";

// Orders queue names without regard to case, so that a map keyed with it treats "Lab" and "LAB" as
// one queue and no second one is added for a printer spelled differently.
struct NoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
};

// One row of the order statement, copied out so that its result is closed before the queueing loop
// runs statements of its own. A component with two images gives two of these, alike but for image
// and background, and each goes through the loop.
struct OrderComponentRow {
    // What the order item is for: the first of subject, family and folder whose key is filled.
    // Rows with none of them are not kept.
    CTypedObjectID object;
    QString qualifier;
    CObjectID component;
    std::int32_t copies = 0;
    std::int32_t dpi = 0;
    QString email;
    // Picks the branch in LoadPackQueues: 1 makes a layout page, 2 a composite, 3 a group and 4 an
    // image page. Other values, including the 0 read for a component without a product, make no
    // page.
    std::int32_t productType = 0;
    QString productSubType;
    QString productVersion;
    QString specialize;
    QString templateKey;
    // Whose page is made: 5 takes the family and 2 the folder that belong to the ordered object.
    // On a multi layout 3 asks for a subject collage and other values for a family page; on an
    // image page 0 keeps the ordered object.
    std::int32_t target = 0;
    QString item;
    QString pose;
    QString view;
    QString subType;
    QString version;
    QString printer;
    QString printerFamily;
    CObjectID image;
    CObjectID background;
    // The pre-order the component's order was made from; empty for other orders.
    CObjectID preOrder;
};

// A null column and an empty text both come back as an empty string. The left joins of the order
// statement yield nulls wherever a partner row is absent, so callers test for emptiness alone.
QString TextAt(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value.IsNull() ? QString() : value.ToQString();
}

// Null reads as 0, so an absent number cannot be told from a stored zero.
std::int32_t IntAt(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value.IsNull() ? 0 : value.ToInt();
}

// What makes a merged page the one an order component of that pre-order would make.
QString AwaitedIdentity(const CObjectID& preOrder, const CPackPageRecord& page)
{
    // The separator, a control character, keeps neighbouring fields apart: item "1" with pose "23"
    // and item "12" with pose "3" would otherwise give the same text. Copies, images, view and
    // sizes are left out, so pages that differ only in those count as interchangeable.
    return QStringList{preOrder.Text(), QString::number(page.PackType), QString::number(page.PageObject.type),
                       page.PageObject.key.Text(), page.Layout, page.Item, page.Pose}
        .join(QChar(0x1f));
}

} // namespace

// Records, for each page, the pre-orders whose later orders may take it over; LoadPackQueues reads
// these rows back. One row is written per pair, so a page with three pre-orders gives three rows,
// all in one transaction.
void CTheDocumentSQL::AwaitOrdersOfPages(const std::vector<std::pair<CObjectID, CObjectIDList>>& pages)
{
    if (pages.empty())
        return;
    sql::RunTransaction(Server(), [&] {
        auto await = m_statements->Prepare(sql::FindStatement("queueload", "AwaitPage"));
        for (const auto& page : pages) {
            for (const CObjectID& preOrder : page.second) {
                await->BindValue(0, sql::Value(page.first.Text()));
                await->BindValue(1, sql::Value(preOrder.Text()));
                await->Execute();
            }
        }
    });
}

// Gathers the job's unlinked waiting pages under the identity a newly made page would have. A page
// waiting for two pre-orders is listed under two identities, which is why LinkAwaitedPage also
// keeps a set of taken keys. Pre-orders outside the given set are dropped here, not in the
// statement.
CTheDocumentSQL::AwaitedPages CTheDocumentSQL::ReadAwaitedPages(const ObjectIDSet& preOrders)
{
    AwaitedPages awaited;
    auto statement = m_statements->Prepare(sql::FindStatement("queueload", "Awaited"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    auto rows = statement->Execute();
    // The pairs are collected first and the pages fetched afterwards, so the result has been read
    // to its end before the page cache is asked for anything.
    std::vector<std::pair<CObjectID, CObjectID>> found;
    while (rows->Next()) {
        CObjectID preOrder(TextAt(*rows, 1));
        if (preOrders.count(preOrder))
            found.emplace_back(CObjectID(TextAt(*rows, 0)), std::move(preOrder));
    }
    for (const auto& row : found) {
        const CPackPageRecord& page = GetCachedPackPage(row.first);
        // An empty PageID means no such page was found; its row is passed over and the component
        // gets a page of its own.
        if (!page.PageID.IsEmpty())
            awaited.byIdentity[AwaitedIdentity(row.second, page)].push_back(row.first);
    }
    return awaited;
}

// Tries to give the component an existing merged page in place of the one just made. True means a
// page was linked and the caller must not print another; false leaves the caller's page as it is.
// Candidates are used up across calls, so two like components of one pre-order take two different
// pages.
bool CTheDocumentSQL::LinkAwaitedPage(const CObjectID& component, const CObjectID& preOrder, const CPackPageRecord& made,
                                      AwaitedPages& awaited)
{
    // Only the orders of a merged page's own pre-orders take it: another order of the subject's
    // pack (an online one) must get a page of its own, not a printed page that never prints.
    if (preOrder.IsEmpty())
        return false;
    const auto candidates = awaited.byIdentity.find(AwaitedIdentity(preOrder, made));
    if (candidates == awaited.byIdentity.end())
        return false;
    // A reference, not a copy: what is erased here stays erased for the later components of the
    // same load.
    std::vector<CObjectID>& keys = candidates->second;
    while (!keys.empty()) {
        const CObjectID key = keys.front();
        // Removed before any of the tests below, so that every pass shortens the list and the loop
        // ends whichever way the pass goes.
        keys.erase(keys.begin());
        // A page waits for several pre-orders of its subject: the first of their components takes it.
        if (!awaited.taken.insert(key).second)
            continue;
        // Copied, because the cached page is forgotten further down while its queue is still
        // needed for the event.
        const CPackPageRecord page = GetCachedPackPage(key);
        if (page.PageID.IsEmpty())
            continue;
        bool linked = false;
        sql::RunTransaction(Server(), [&] {
            // Reset inside the body, so that a body run more than once does not keep the outcome
            // of an attempt that was rolled back.
            linked = false;
            auto link = m_statements->Prepare(sql::FindStatement("queueload", "LinkPage"));
            link->BindValue(0, sql::Value(component.Text()));
            link->BindValue(1, sql::Value(key.Text()));
            // Another session may have linked it since it was read.
            if (link->Execute()->GetAffectedRows() != 1)
                return;
            // Deletes the page's rows for all its pre-orders, not just this one, and in the same
            // transaction as the link: the page cannot end up linked and still waiting.
            auto done = m_statements->Prepare(sql::FindStatement("queueload", "AwaitDone"));
            done->BindValue(0, sql::Value(key.Text()));
            done->Execute();
            // The component's state is the page's: a page printed in the job file is printed here.
            auto status = m_statements->Prepare(sql::FindStatement("queueload", "LinkedStatus"));
            status->BindValue(0, sql::Value(std::int16_t(page.IsPrinted() ? -1 : 1)));
            status->BindValue(1, sql::Value(component.Text()));
            status->Execute();
            linked = true;
        });
        // The page is read again with its order.
        m_queueCaches->ForgetPage(key);
        // Another session was first. The key stays in the taken set and the next page of the same
        // identity is tried.
        if (!linked)
            continue;
        // Raised after the transaction and after the cache has dropped the page, so that a
        // listener asking for it gets the linked state.
        QueueChangeEvent event(page.QueueID, key);
        RaiseEvent(event);
        return true;
    }
    return false;
}

// Reads the job's named queues, then the order components that have no page, then makes and queues
// one page per row, adding named queues as they are first needed. Without build the filter's
// selection is ignored and all eligible orders are read, but its placement still applies.
// Cancelling stops the loop and keeps what is queued already.
void CTheDocumentSQL::LoadPackQueues(Progress* progress, const OrdersFilter& filter, bool build)
{
    const std::int32_t job = std::int32_t(m_job->Row().jobId);
    std::map<QString, CObjectID, NoCaseLess> queues;
    {
        auto statement = m_statements->Prepare(sql::FindStatement("queueload", "Queues"));
        statement->BindValue(0, sql::Value(job));
        auto rows = statement->Execute();
        while (rows->Next()) {
            const QString description = TextAt(*rows, 1);
            // Of queues whose names differ only by case, the first in Sequence order receives the
            // pages. Unnamed queues are left out, since an empty name stands for the default queue
            // below.
            if (!description.isEmpty() && !queues.count(description))
                queues.emplace(description, CObjectID(TextAt(*rows, 0)));
        }
    }
    QueueMultipleBeginEvent begin;
    RaiseEvent(begin);
    QStringList skipped;
    // The end is announced however the load ends: the views hold their refreshes till then.
    try {
        CTheDocument* document = GetDocument();
        const DesignLookup lookup = document ? document->GetSelectedPackSetDesigns() : DesignLookup();
        CDesigns* designs = GetDesigns();

        // Only fixed texts are put into the statement; the one variable value, the pre-order set,
        // is bound. Whatever the condition, the statement itself admits only orders whose source
        // is null, 0, 1 or 3.
        const char* condition = "TRUE";
        bool bindSet = false;
        bool read = true;
        if (build) {
            switch (filter.Selection) {
            case OrdersFilter::EveryOrder:
            case OrdersFilter::AllOrders:
                break;
            case OrdersFilter::FromPreOrders:
                // The condition selects whole orders, not items: if one of an order's two items
                // came from a pre-order, the components of both are read.
                condition = "PreOrders.PreOrderID IS NOT NULL";
                break;
            case OrdersFilter::OfPreOrderSet:
                // Three cases: "*" takes orders from any pre-order, an empty id takes those whose
                // pre-order belongs to no set, and another id takes just that set.
                if (filter.PreOrderSet.Text() == QLatin1String("*")) {
                    condition = "PreOrders.PreOrderID IS NOT NULL";
                } else if (filter.PreOrderSet.IsEmpty()) {
                    condition = "PreOrders.PreOrderID IS NOT NULL AND PreOrders.PreOrderSetID IS NULL";
                } else {
                    condition = "PreOrders.PreOrderSetID=?";
                    bindSet = true;
                }
                break;
            case OrdersFilter::OfSourceProgram:
                condition = "Orders.Source=1";
                break;
            case OrdersFilter::OfSourceOnline:
                condition = "Orders.Source=3";
                break;
            default:
                // A selection not known here reads nothing. The begin and end events are still
                // raised.
                read = false;
                break;
            }
        }

        std::vector<OrderComponentRow> rows;
        if (read) {
            const QByteArray text = QString::fromLatin1(kOrderStatement).arg(QLatin1String(condition)).toUtf8();
            // The placeholder count follows the condition. The job's placeholder stands before the
            // condition in the text, so the job is index 0 and the set, when there is one, index
            // 1.
            auto statement = m_statements->Prepare(text, bindSet ? 2 : 1);
            statement->BindValue(0, sql::Value(job));
            if (bindSet)
                statement->BindValue(1, sql::Value(filter.PreOrderSet.Text()));
            auto result = statement->Execute();
            while (result->Next()) {
                OrderComponentRow row;
                static const std::pair<int, std::int32_t> kObjects[] = {{1, OT_SUBJECT}, {2, OT_FAMILY}, {3, OT_FOLDER}};
                for (const auto& object : kObjects) {
                    const QString key = TextAt(*result, object.first);
                    if (!key.isEmpty()) {
                        row.object = CTypedObjectID(object.second, CObjectID(key));
                        break;
                    }
                }
                // An order without items comes through the left joins with all three keys null and
                // ends here.
                if (row.object.IsEmpty())
                    continue;
                row.email = TextAt(*result, 0);
                row.qualifier = TextAt(*result, 4);
                row.component = CObjectID(TextAt(*result, 6));
                row.copies = IntAt(*result, 8);
                row.dpi = IntAt(*result, 9);
                row.productType = IntAt(*result, 10);
                row.productSubType = TextAt(*result, 11);
                row.productVersion = TextAt(*result, 12);
                row.specialize = TextAt(*result, 13);
                row.templateKey = TextAt(*result, 14);
                row.target = IntAt(*result, 15);
                const KeyValueList options = DecodeKeyValueList(TextAt(*result, 16));
                // An item-key wins over a plain item even when no plate is found for it; an empty
                // result is filled from the layout's own entry later on.
                if (options.contains(QStringLiteral("item-key")))
                    row.item = lookup.FindPlate(options.value(QStringLiteral("item-key")));
                else
                    row.item = options.value(QStringLiteral("item"));
                row.pose = options.value(QStringLiteral("pose"));
                row.view = options.value(QStringLiteral("view"));
                row.subType = options.value(QStringLiteral("subtype"));
                row.version = options.value(QStringLiteral("version"));
                row.printer = TextAt(*result, 17);
                row.printerFamily = TextAt(*result, 18);
                row.image = CObjectID(TextAt(*result, 19));
                row.background = CObjectID(TextAt(*result, 20));
                row.preOrder = CObjectID(TextAt(*result, 21));
                rows.push_back(row);
            }
        }

        // Only the orders of pre-orders can take a waiting page.
        ObjectIDSet preOrders;
        for (const OrderComponentRow& row : rows)
            if (!row.preOrder.IsEmpty())
                preOrders.insert(row.preOrder);
        AwaitedPages awaited;
        if (!preOrders.empty())
            awaited = ReadAwaitedPages(preOrders);
        auto addQueue = m_statements->Prepare(sql::FindStatement("queueload", "AddQueue"));
        // The job is bound once for the whole loop; only the name is bound anew for each added
        // queue.
        addQueue->BindValue(0, sql::Value(job));
        const int n = int(rows.size());
        int lastPercent = -1;
        for (int i = 0; i < n; ++i) {
            const OrderComponentRow& row = rows[size_t(i)];
            if (progress) {
                if (progress->IsCancelled())
                    break;
                // Counts the row about to be handled: three rows report 33, 66 and 100. With 1000
                // rows ten in a row give the same percent, and the comparison below passes it on
                // once.
                const int percent = (i + 1) * 100 / n;
                if (percent != lastPercent) {
                    progress->SetPercent(percent);
                    lastPercent = percent;
                }
            }
            QString name;
            // For the default placement the name stays empty. Otherwise the product's printer
            // comes before its printer family, and a product with neither also falls back to the
            // default queue.
            if (filter.Placement == OrdersFilter::NewQueue)
                name = filter.NewQueueName;
            else if (filter.Placement != OrdersFilter::DefaultQueue)
                name = !row.printer.isEmpty() ? row.printer : row.printerFamily;
            if (!name.isEmpty() && !queues.count(name)) {
                addQueue->BindValue(1, sql::Value(name));
                addQueue->Execute();
                // Must follow the insert directly, before another statement can change the last
                // insert id.
                const CObjectID id(m_statements->GetLastInsertIdText());
                queues.emplace(name, id);
                // A list that has not been loaded is left alone: with just this id in it, it would
                // not be the job's list. The cache is brought up to date before the event, so
                // listeners see the new queue.
                if (m_queueCaches->idsLoaded)
                    m_queueCaches->ids.Append(id);
                QueuesAddedEvent added(id);
                RaiseEvent(added);
            }
            const CObjectID queue = name.isEmpty() ? CObjectID() : queues[name];
            // Used by the composite and group pages; the layout page sets the same kind,
            // resolution and address in its own fields.
            DigitalSettings byResolution;
            byResolution.kind = 1;
            byResolution.dpi = row.dpi;
            byResolution.email = row.email;

            if (row.productType == 1) {
                const QString found = lookup.FindLayout(row.templateKey);
                if (found.isEmpty())
                    continue;
                // A copy, because the collage and family page makers may put another layout in its
                // place.
                QString layout = found;
                CPackPageRecord page;
                page.PageObject = row.object;
                if (PackLayoutIsMulti(designs, layout)) {
                    page.PackType = CPackPageRecord::Collage;
                    if (row.target == 3) {
                        if (row.object.type != OT_SUBJECT || !document)
                            continue;
                        SubjectCollage collage;
                        if (!MakeSubjectCollage(DocumentPtr(document), row.object.key, row.image, designs, layout,
                                                row.item, &collage))
                            continue;
                        layout = collage.layout;
                        page.PageObject = collage.object;
                        for (const JobTypedObjectID& member : collage.members)
                            page.MemberList.append(CTypedObjectID(member.type, member.key));
                        page.JobObjects = collage.members;
                    } else {
                        // A family page needs a family: the subject's own or the ordered one. An
                        // order for a folder has none and is passed over.
                        CObjectID family;
                        if (row.object.type == OT_SUBJECT)
                            family = GetSubjectFamily(row.object.key);
                        else if (row.object.type == OT_FAMILY)
                            family = row.object.key;
                        if (family.IsEmpty())
                            continue;
                        // The family's picture of the ordered pose, else its primary one, picks the layout.
                        const CObjectID picture = row.pose.isEmpty() || !document
                            ? CObjectID()
                            : document->GetObjectImageByPose(CTypedObjectID(OT_FAMILY, family), row.pose);
                        FamilyPage made;
                        if (!document
                            || !MakeFamilyPage(DocumentPtr(document), family, picture, designs, layout, row.item, &made))
                            continue;
                        layout = made.layout;
                        page.PageObject = made.object;
                        page.Members = made.members;
                    }
                    // The page now shows a collage or a family, but its owner remains the object
                    // that was ordered.
                    page.Owner = row.object;
                } else if (row.target == 5 || row.target == 2) {
                    // A subject ordering a product with target 5 gets a page that shows its family
                    // and is owned by the subject; target 2 does the same with its home folder.
                    CObjectID owner;
                    if (row.target == 5)
                        owner = row.object.type == OT_SUBJECT ? GetSubjectFamily(row.object.key)
                            : row.object.type == OT_FAMILY    ? row.object.key
                                                              : CObjectID();
                    else
                        owner = row.object.type == OT_SUBJECT ? GetSubjectHomeFolder(row.object.key)
                            : row.object.type == OT_FOLDER    ? row.object.key
                                                              : CObjectID();
                    if (owner.IsEmpty())
                        continue;
                    page.PageObject = CTypedObjectID(row.target == 5 ? OT_FAMILY : OT_FOLDER, owner);
                    page.Owner = row.object;
                }
                // Tested only now, since the layout may have been replaced above.
                if (PackLayoutIsCombo(designs, layout))
                    continue;
                QString item = row.item;
                if (item.isEmpty()) {
                    // The layout's entry is used directly when it names an existing plate design,
                    // and is otherwise looked up as a plate key.
                    const QString entry = PackLayoutEntryText(designs, layout);
                    if (!entry.isEmpty())
                        item = PlateDesignExists(designs, entry) ? entry : lookup.FindPlate(entry);
                }
                page.QueueID = queue;
                page.Copies = row.copies;
                page.DigitalKind = 1;
                page.DigitalResolution = row.dpi;
                page.Size1 = 0;
                page.Size2 = 0;
                page.Email = row.email;
                // Pose, layout, item, pack type and page object make up the identity compared by
                // LinkAwaitedPage, so all of them must be final before that call.
                page.Pose = row.pose;
                page.View = row.view;
                page.ImageID = row.image;
                page.BackgroundID = row.background;
                page.Layout = layout;
                page.Item = item;
                // A merged page that stands for this component is its printed page; a digital
                // page is still made for the digital settings.
                if (page.Copies != 0 && LinkAwaitedPage(row.component, row.preOrder, page, awaited))
                    page.Copies = 0;
                // Also called after a waiting page was linked, then with 0 copies. A component
                // ordered with 0 copies does not look for a waiting page and so uses none up.
                AddOrderComponentToQueue(row.component, page);
            } else if (row.productType == 2 || row.productType == 3) {
                if (row.object.type != OT_SUBJECT)
                    continue;
                const bool group = row.productType == 3;
                // A key tagged in the order item's qualifier names the exact composite or group.
                // Only without one is the subject searched by subtype, where the first match is
                // taken.
                const QString tagged = GetTaggedText(row.qualifier, group ? QStringLiteral("group") : QStringLiteral("composite"));
                CObjectID shown;
                if (!tagged.isEmpty()) {
                    shown = group ? FindGroupByKey(tagged) : FindCompositeByKey(tagged);
                } else {
                    // The order's own option goes before the product's value, here and for the
                    // version below.
                    const QString subType = row.subType.isEmpty() ? row.productSubType : row.subType;
                    const CObjectIDList found = group ? GetSubjectGroupsOfSubType(row.object.key, subType)
                                                      : FindCompositesOfObjectWithSubType(row.object, subType);
                    if (!found.isEmpty())
                        shown = found.first();
                }
                if (shown.IsEmpty())
                    continue;
                const QString version = row.version.isEmpty() ? row.productVersion : row.version;
                const CPackPageRecord page =
                    group ? MakeGroupQueuePage(queue, row.object, shown, version, row.specialize, row.object, row.pose,
                                               row.view, row.copies, byResolution)
                          : MakeCompositeQueuePage(queue, row.object, shown, version, row.specialize, row.object,
                                                   row.pose, row.view, row.copies, byResolution);
                AddOrderComponentToQueue(row.component, page);
            } else if (row.productType == 4) {
                // Keeps type OT_NONE when target and ordered object do not fit, as with target 2
                // on a family order; that is the case reported below.
                CTypedObjectID object;
                if (row.target == 5) {
                    if (row.object.type == OT_SUBJECT)
                        object = CTypedObjectID(OT_FAMILY, GetSubjectFamily(row.object.key));
                    else if (row.object.type == OT_FAMILY)
                        object = row.object;
                } else if (row.target == 2) {
                    if (row.object.type == OT_SUBJECT)
                        object = CTypedObjectID(OT_FOLDER, GetSubjectHomeFolder(row.object.key));
                    else if (row.object.type == OT_FOLDER)
                        object = row.object;
                } else if (row.target == 0) {
                    object = row.object;
                }
                if (object.type == OT_NONE) {
                    // Reported after the load: one such component does not stop the others.
                    skipped << row.component.Text();
                    continue;
                }
                const QStringList size = GetTaggedText(row.specialize, QStringLiteral("size")).split(QLatin1Char(':'));
                CPackPageRecord page(CPackPageRecord::Image, queue, object, CTypedKeyList(), QList<CTypedObjectID>(),
                                     row.object, 0, 2, 0, -1, -1, row.email);
                // A specialize text tagged with size 5:7 gives Size1 5 and Size2 7. Without
                // exactly one colon the sizes stay as constructed, and a part that is no number
                // becomes 0.
                if (size.size() == 2) {
                    page.Size1 = size.at(0).toInt();
                    page.Size2 = size.at(1).toInt();
                }
                page.Pose = row.pose;
                page.View = row.view;
                page.BackgroundID = row.background;
                AddToQueueByType(row.component, page);
            }
        }
    } catch (...) {
        // The same end event as on the normal path, raised before the error goes on; the
        // new-queues event and the message about left-out components are not reached then.
        QueueMultipleEndEvent end;
        RaiseEvent(end);
        throw;
    }
    QueueMultipleEndEvent end;
    RaiseEvent(end);
    NewQueuesEvent queuesEvent;
    RaiseEvent(queuesEvent);
    // Shown after the closing events, so the views are not held back while the message box waits
    // for an answer.
    if (!skipped.isEmpty())
        AfxMessageBox(QStringLiteral("These order components were not queued: their products' targets name no subject, "
                                     "family or folder of the order item: %1")
                          .arg(skipped.join(QStringLiteral(", "))),
                      MB_OK | MB_ICONWARNING);
}
