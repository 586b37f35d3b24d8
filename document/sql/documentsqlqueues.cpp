// The database back end's print queues: the job's queue list (the default queue of the pages
// without a queue first, then the PackQueues rows in their order), the page lists of a queue, an
// object, an order or a customer, the queue list dialog's store, the selected queue and pack set,
// and the job's queue sort.
#include "document/sql/documentsql.h"

#include "core/myexception.h"
#include "document/queueevents.h"
#include "document/queues.h"
#include "document/queueseditor.h"
#include "document/sql/jobtopic.h"
#include "document/sql/queuecaches_p.h"
#include "platform/ui/stringtable.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <stdexcept>

namespace {

// Registers the SQL for a job's print queues and runs it through m_statements, keeping what it
// reads in m_queueCaches. GetQueueIdList loads the ids once and QueueEntryOf reads a queue's row
// on first use; BuildQueueList joins both into the CQueues that the editor and the store compare.
// An empty CObjectID stands for the default queue, which has no PackQueues row and is a NULL
// QueueID in PackPages. Page searches go to the server on each call. Storing a queue or a sort
// changes the database first, then the caches, then raises the events, so a handler that reads
// back gets the new state.
const sql::StatementRegistration kDocumentsqlqueuesStatements{
    {"queues", "Ids", "SELECT PackQueueID FROM PackQueues WHERE JobID=? ORDER BY Sequence,Description", 1},
    {"queues", "Entry", "SELECT Description,PackSetID FROM PackQueues WHERE PackQueueID=?", 1},
    {"queues", "PagesOfDefault",
     "SELECT PackPageID,OrderComponentID FROM PackPages AS p WHERE JobID=? AND QueueID IS NULL AND ("
     "EXISTS (SELECT 1 FROM PackPageSubjects WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageFamilies WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageFolders WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageImages WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageGroups WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageComposites WHERE PackPageID=p.PackPageID)) ORDER BY PackPageID",
     1},
    {"queues", "PagesOfQueue",
     "SELECT PackPageID,OrderComponentID FROM PackPages AS p WHERE JobID=? AND QueueID=? AND ("
     "EXISTS (SELECT 1 FROM PackPageSubjects WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageFamilies WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageFolders WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageImages WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageGroups WHERE PackPageID=p.PackPageID) OR "
     "EXISTS (SELECT 1 FROM PackPageComposites WHERE PackPageID=p.PackPageID)) ORDER BY PackPageID",
     2},
    {"queues", "PagesOfOrder",
     "SELECT PackPageID FROM PackPages INNER JOIN OrderComponents USING (OrderComponentID) INNER JOIN OrderItems USING "
     "(OrderItemID) INNER JOIN Orders USING (OrderID) WHERE OrderKey=? ORDER BY PackPageID",
     1},
    {"queues", "PagesOfCustomer",
     "SELECT PackPageID FROM PackPages INNER JOIN OrderComponents USING (OrderComponentID) INNER JOIN OrderItems USING "
     "(OrderItemID) INNER JOIN Orders USING (OrderID) WHERE Orders.CustomerID=? ORDER BY PackPageID",
     1},
    {"queues", "Add", "INSERT INTO PackQueues (JobID,Sequence,Description,PackSetID) VALUES (?:4)", 4},
    {"queues", "LastId", "SELECT LAST_INSERT_ID()", 0},
    {"queues", "Unsequence", "UPDATE PackQueues SET Sequence=NULL WHERE JobID=?", 1},
    {"queues", "Delete", "DELETE FROM PackQueues WHERE PackQueueID=? AND JobID=?", 2},
    {"queues", "Update", "UPDATE PackQueues SET Sequence=?,Description=?,PackSetID=? WHERE PackQueueID=? AND JobID=?", 5},
    {"queues", "DeleteUnsequenced", "DELETE FROM PackQueues WHERE JobID=? AND Sequence IS NULL", 1},
    // Pages of a queue that no longer exists go to the default queue: no page keeps a dangling queue.
    {"queues", "Orphans",
     "UPDATE PackPages SET QueueID=NULL WHERE JobID=? AND QueueID IS NOT NULL AND QueueID NOT IN (SELECT PackQueueID "
     "FROM PackQueues WHERE JobID=?)",
     2},
    {"queues", "Sorts",
     "SELECT Sort1Type,Sort1By,Sort1Field,Sort1Ascending,Sort2Type,Sort2By,Sort2Field,Sort2Ascending,Sort3Type,Sort3By,"
     "Sort3Field,Sort3Ascending,Sort4Type,Sort4By,Sort4Field,Sort4Ascending FROM PackQueueSorts WHERE JobID=?",
     1},
    {"queues", "SetSorts",
     "INSERT INTO PackQueueSorts (JobID,Sort1Type,Sort1By,Sort1Field,Sort1Ascending,Sort2Type,Sort2By,Sort2Field,"
     "Sort2Ascending,Sort3Type,Sort3By,Sort3Field,Sort3Ascending,Sort4Type,Sort4By,Sort4Field,Sort4Ascending) "
     "VALUES(?:17) ON DUPLICATE KEY UPDATE Sort1Type=VALUES(Sort1Type),Sort1By=VALUES(Sort1By),"
     "Sort1Field=VALUES(Sort1Field),Sort1Ascending=VALUES(Sort1Ascending),Sort2Type=VALUES(Sort2Type),"
     "Sort2By=VALUES(Sort2By),Sort2Field=VALUES(Sort2Field),Sort2Ascending=VALUES(Sort2Ascending),"
     "Sort3Type=VALUES(Sort3Type),Sort3By=VALUES(Sort3By),Sort3Field=VALUES(Sort3Field),"
     "Sort3Ascending=VALUES(Sort3Ascending),Sort4Type=VALUES(Sort4Type),Sort4By=VALUES(Sort4By),"
     "Sort4Field=VALUES(Sort4Field),Sort4Ascending=VALUES(Sort4Ascending)",
     17},
#define ORVANTA_FIND_STATEMENTS(Name, Table, Key)                                                                          \
    {"queues", "FindInDefault" Name,                                                                                     \
     "SELECT DISTINCT PackPages.PackPageID FROM " Table " INNER JOIN PackPages USING (PackPageID) LEFT JOIN PageOwners "  \
     "USING (PackPageID) WHERE " Table "." Key "=? AND PackPages.QueueID IS NULL",                                        \
     1},                                                                                                                  \
    {"queues", "FindInQueue" Name,                                                                                       \
     "SELECT DISTINCT PackPages.PackPageID FROM " Table " INNER JOIN PackPages USING (PackPageID) LEFT JOIN PageOwners "  \
     "USING (PackPageID) WHERE " Table "." Key "=? AND PackPages.QueueID=?",                                              \
     2},                                                                                                                  \
    {"queues", "FindAnywhere" Name,                                                                                      \
     "SELECT DISTINCT PackPages.PackPageID FROM " Table " INNER JOIN PackPages USING (PackPageID) LEFT JOIN PageOwners "  \
     "USING (PackPageID) WHERE " Table "." Key "=?",                                                                      \
     1}
    ORVANTA_FIND_STATEMENTS("Subjects", "PackPageSubjects", "SubjectID"),
    ORVANTA_FIND_STATEMENTS("Families", "PackPageFamilies", "FamilyID"),
    ORVANTA_FIND_STATEMENTS("Folders", "PackPageFolders", "FolderID"),
    ORVANTA_FIND_STATEMENTS("Images", "PackPageImages", "ImageID"),
#undef ORVANTA_FIND_STATEMENTS
};

// The default queue has no row to hold a description, so its text comes from this string wherever
// a queue's name is asked for.
const StringTableRegistration kDocumentsqlqueuesStrings{{1418, "[default]"}};

// The owner condition of a page search; empty for no filter. The column names are fixed here,
// never taken from the caller.
const char* OwnerCondition(const CTypedObjectID& owner)
{
    // Tested before the switch, so an owner with an empty key means no filter even where its type
    // would make the switch throw. Any other result adds exactly one marker, which the callers
    // must count and bind last.
    if (owner.type == OT_NONE || owner.key.IsEmpty())
        return "";
    switch (owner.type) {
    case OT_FOLDER:
        return " AND PageOwners.FolderID=?";
    case OT_SUBJECT:
        return " AND PageOwners.SubjectID=?";
    case OT_FAMILY:
        return " AND PageOwners.FamilyID=?";
    case 5:
        return " AND PageOwners.TicketID=?";
    case OT_CUSTOMER:
        return " AND PageOwners.CustomerID=?";
    default:
        throw std::invalid_argument("CTheDocumentSQL::FindQueuePagesOfObject owner_id.type");
    }
}

// The last argument is false for an empty text, so BindValue is told that there is no content.
// Pack sets go through here because a queue may have none; QueueEntryOf turns a NULL pack set back
// into an empty text.
void BindText(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

// Reads column 0 alone and keeps the rows' order, so it serves any statement whose first column is
// an id; GetQueueIdList uses it for queue ids too.
CObjectIDList PageIds(sql::PreparedStmt& statement)
{
    CObjectIDList pages;
    auto rows = statement.Execute();
    while (rows->Next()) {
        sql::Value value;
        rows->GetValue(0, &value);
        pages.append(CObjectID(value.ToQString()));
    }
    return pages;
}

// Maps a stored sort type that this back end has no extra type for to 0. With two extra types,
// ExtraTypeBase and ExtraTypeBase + 1 are kept, while ExtraTypeBase + 2 and above read as 0.
std::int32_t StoredSortType(std::int32_t type, std::int32_t extraTypes)
{
    if (type >= 0 && type <= 2)
        return type;
    return type >= CObjectsSort::ExtraTypeBase + extraTypes ? 0 : type;
}

} // namespace

const OrderedIdList& CTheDocumentSQL::GetQueueIdList() const
{
    // The method is const but fills the caches through the pointer. The result is a reference to
    // the cached list itself, so a later AddPackQueue or reload shows through it.
    QueueCaches& caches = *m_queueCaches;
    if (caches.idsLoaded)
        return caches.ids;
    // A load that threw half way leaves idsLoaded false and the default queue's empty id already
    // in the list; clearing first keeps that id from being entered twice by the next call.
    caches.ids.Clear();
    caches.ids.Append(CObjectID());
    auto statement = m_statements->Prepare(sql::FindStatement("queues", "Ids"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    for (const CObjectID& id : PageIds(*statement))
        caches.ids.Append(id);
    // Set only once every id is in, so that a failed statement is tried again rather than leaving
    // a short list in use.
    caches.idsLoaded = true;
    return caches.ids;
}

namespace {

// The row of a queue, read once and kept; an id without a row is kept too, with empty texts.
const CTheDocumentSQL::QueueCaches::QueueEntry& QueueEntryOf(sql::StatementCache& statements,
                                                            CTheDocumentSQL::QueueCaches& caches, const CObjectID& id)
{
    // The reference returned points into entries, which SavePackQueues clears. Callers copy the
    // texts out at once and must not hold the reference over a store.
    auto found = caches.entries.find(id);
    if (found != caches.entries.end())
        return found->second;
    CTheDocumentSQL::QueueCaches::QueueEntry entry{id, QString(), QString()};
    auto statement = statements.Prepare(sql::FindStatement("queues", "Entry"));
    statement->BindValue(0, sql::Value(id.Text()));
    auto rows = statement->Execute();
    while (rows->Next()) {
        sql::Value description, packSet;
        rows->GetValue(0, &description);
        rows->GetValue(1, &packSet);
        entry.description = description.IsNull() ? QString() : description.ToQString();
        entry.packSet = packSet.IsNull() ? QString() : packSet.ToQString();
    }
    // Stored whether or not a row was found, so a second question about the same id sends no
    // statement until entries is cleared.
    return caches.entries.emplace(id, entry).first->second;
}

} // namespace

// Index 0 of the result is the default queue, because GetQueueIdList puts the empty id first.
// StorePackQueues and SavePackQueues rely on this when they start their loops at 1.
CQueues CTheDocumentSQL::BuildQueueList() const
{
    CQueues queues;
    for (const CObjectID& id : GetQueueIdList().Ids()) {
        if (id.IsEmpty()) {
            queues.Add(CQueues::Queue{CObjectID(), LoadString(1418), CObjectID()});
            continue;
        }
        const QueueCaches::QueueEntry& entry = QueueEntryOf(*m_statements, *m_queueCaches, id);
        queues.Add(CQueues::Queue{id, entry.description, CObjectID(entry.packSet)});
    }
    return queues;
}

CObjectIDList CTheDocumentSQL::GetPackQueues() const
{
    CObjectIDList ids;
    for (const CObjectID& id : GetQueueIdList().Ids())
        ids.append(id);
    return ids;
}

// The empty id is answered before the cache is asked; otherwise QueueEntryOf would look for a row
// the default queue does not have and give an empty name.
QString CTheDocumentSQL::GetPackQueueDescription(const CObjectID& queue) const
{
    if (queue.IsEmpty())
        return LoadString(1418);
    return QueueEntryOf(*m_statements, *m_queueCaches, queue).description;
}

QString CTheDocumentSQL::GetPackQueuePackSet(const CObjectID& queue) const
{
    if (queue.IsEmpty())
        return QString();
    return QueueEntryOf(*m_statements, *m_queueCaches, queue).packSet;
}

CObjectID CTheDocumentSQL::GetSelectedPackQueue() const
{
    return CObjectID(m_selectedPackQueue);
}

void CTheDocumentSQL::SelectPackQueue(const CObjectID& queue)
{
    // Kept as text and set before the event, so a handler that calls GetSelectedPackQueue gets the
    // new queue. The event is raised even when the same queue is selected again.
    m_selectedPackQueue = queue.Text();
    QueuesSelectedEvent event(queue);
    RaiseEvent(event);
}

QString CTheDocumentSQL::GetSelectedPackSet() const
{
    return m_queueCaches->selectedPackSet;
}

void CTheDocumentSQL::SelectPackSet(const QString& key)
{
    // The selection lives in the caches alone and is not written to the database. As with the
    // queue, it is set before the event goes out.
    m_queueCaches->selectedPackSet = key;
    PackSetSelectedEvent event{CObjectID(key)};
    RaiseEvent(event);
}

void CTheDocumentSQL::SetQueueFlag(bool flag)
{
    m_queueCaches->flag = flag;
}

bool CTheDocumentSQL::GetQueueFlag() const
{
    return m_queueCaches->flag;
}

// Lists the pages of one queue by id, leaving out a page with no row in any of the six content
// tables. As a side effect it records each page's component for ReadQueueOrderKeys, which looks in
// listedInOrder at the page's own place first and in pageComponents after that.
CObjectIDList CTheDocumentSQL::GetQueuePages(const CObjectID& queue) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("queues", queue.IsEmpty() ? "PagesOfDefault" : "PagesOfQueue"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    // The default queue's statement tests QueueID IS NULL and has one marker only; NULL cannot be
    // matched by an equals sign, which is why there are two statements.
    if (!queue.IsEmpty())
        statement->BindValue(1, sql::Value(queue.Text()));
    // Each page's component comes along for the queue sort, which then need not ask for it.
    CObjectIDList pages;
    auto& components = m_queueCaches->pageComponents;
    auto& inOrder = m_queueCaches->listedInOrder;
    // listedInOrder describes the latest listing only, while pageComponents gathers the pages of
    // all listings. After GetAllQueuePages the first therefore holds just the last queue's pages,
    // and the sort finds the others by id in the second.
    inOrder.clear();
    auto rows = statement->Execute();
    sql::Value value;
    while (rows->Next()) {
        rows->GetValue(0, &value);
        const QString id = value.ToQString();
        pages.append(CObjectID(id));
        rows->GetValue(1, &value);
        // 0 records that the page is known to have no component, which differs from a page that
        // was not listed. Rows (12, NULL) and (15, 7) are kept as 12 with 0 and 15 with 7; the
        // sort then gives page 12 no order without asking the server.
        const quint32 component = value.IsNull() ? 0 : quint32(value.ToInt64());
        components[id.toUInt()] = component;
        inOrder.emplace_back(id.toUInt(), component);
    }
    return pages;
}

CObjectIDList CTheDocumentSQL::GetAllQueuePages() const
{
    CObjectIDList pages;
    // One statement per queue, default queue first, then the queues in their sequence. A page has
    // a single QueueID, so it comes up at most once.
    for (const CObjectID& queue : GetPackQueues())
        pages += GetQueuePages(queue);
    return pages;
}

// Finds the pages of a queue that hold an object, optionally only those of one owner. The
// registered text ends inside its WHERE clause so that the owner condition and the ORDER BY can be
// appended. PageOwners is joined with LEFT JOIN, so pages without an owner are found when there is
// no filter, and DISTINCT keeps a page with several matching rows from being listed twice.
CObjectIDList CTheDocumentSQL::FindQueuePagesOfObject(const CObjectID& queue, const CTypedObjectID& object,
                                                      const CTypedObjectID& owner) const
{
    const char* table = MemberTable(object.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::FindQueuePagesOfObject object_id.type");
    const QByteArray condition = OwnerCondition(owner);
    // The text MemberTable returns must be one of the name endings registered above, such as
    // Subjects, since the statement's name is put together from it.
    const sql::NamedStatement& base =
        sql::FindStatement("queues", (QByteArray(queue.IsEmpty() ? "FindInDefault" : "FindInQueue") + table).constData());
    // The count must match the markers in the finished text. A search in a stored queue declares 2
    // and an owner makes it 3: object at 0, queue at 1, owner at 2. In the default queue it is 1 +
    // 1 = 2, and the owner moves to 1, hence the running index below.
    const int count = base.declaredCount + (condition.isEmpty() ? 0 : 1);
    auto statement = m_statements->Prepare(QByteArray(base.text) + condition + " ORDER BY PackPages.PackPageID", count);
    int index = 0;
    BindText(*statement, index++, object.key.Text());
    if (!queue.IsEmpty())
        statement->BindValue(index++, sql::Value(queue.Text()));
    if (!condition.isEmpty())
        statement->BindValue(index++, sql::Value(owner.key.Text()));
    return PageIds(*statement);
}

// The same search without a queue condition: it spans the queues and is not limited to the job.
// The object is at marker 0 and an owner, if given, at 1.
CObjectIDList CTheDocumentSQL::FindPackPagesOfObject(const CTypedObjectID& object, const CTypedObjectID& owner) const
{
    const char* table = MemberTable(object.type);
    if (!table)
        throw std::invalid_argument("CTheDocumentSQL::FindPackPagesOfObject object_id.type");
    const QByteArray condition = OwnerCondition(owner);
    const sql::NamedStatement& base = sql::FindStatement("queues", (QByteArray("FindAnywhere") + table).constData());
    auto statement = m_statements->Prepare(QByteArray(base.text) + condition + " ORDER BY PackPages.PackPageID",
                                           condition.isEmpty() ? 1 : 2);
    BindText(*statement, 0, object.key.Text());
    if (!condition.isEmpty())
        statement->BindValue(1, sql::Value(owner.key.Text()));
    return PageIds(*statement);
}

// The order is matched by its OrderKey, not by its row id. Unlike GetQueuePages this also returns
// pages without content, and the search is not tied to the job.
CObjectIDList CTheDocumentSQL::FindPackPagesOfOrder(const CObjectID& order) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("queues", "PagesOfOrder"));
    statement->BindValue(0, sql::Value(order.Text()));
    return PageIds(*statement);
}

CObjectIDList CTheDocumentSQL::FindPackPagesOfCustomer(const CObjectID& customer) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("queues", "PagesOfCustomer"));
    statement->BindValue(0, sql::Value(customer.Text()));
    return PageIds(*statement);
}

// Adds one queue at the end of the list, outside the editor, and returns the id the server gave
// it.
CObjectID CTheDocumentSQL::AddPackQueue(const QString& description, const QString& packSet)
{
    const CQueues queues = BuildQueueList();
    auto statement = m_statements->Prepare(sql::FindStatement("queues", "Add"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    // The count includes the default queue, so it is the next free sequence in a list numbered
    // from 1: with two stored queues it is 3.
    statement->BindValue(1, sql::Value(std::int16_t(queues.GetCount())));
    statement->BindValue(2, sql::Value(description));
    BindText(*statement, 3, packSet);
    statement->Execute();
    // LAST_INSERT_ID belongs to the connection and gives its latest insert, so no other insert may
    // come between the statement above and this one.
    const CObjectID id(m_statements->Prepare(sql::FindStatement("queues", "LastId"))->Execute()->GetSingleValue().ToQString());
    // Appending keeps the cached order without reading the list again. The new queue's entry is
    // not cached here; QueueEntryOf reads it when it is first asked for.
    if (m_queueCaches->idsLoaded)
        m_queueCaches->ids.Append(id);
    QueuesAddedEvent added(id);
    RaiseEvent(added);
    NewQueuesEvent queuesEvent;
    RaiseEvent(queuesEvent);
    return id;
}

// Makes the stored queues match the edited list in one transaction. With before as default, 4, 7,
// 9 and edited as default, 9, 4 and a new one, 7 is deleted, 9 gets sequence 1, 4 gets 2 and the
// new queue is inserted with 3. On a failure it returns false with the error's text in reason,
// which must not be null.
bool CTheDocumentSQL::StorePackQueues(const CQueues& before, const CQueues& edited, QString* reason)
{
    const std::int32_t job = std::int32_t(m_job->Row().jobId);
    try {
        sql::RunTransaction(Server(), [&] {
            // Clears every sequence of the job first, so that NULL afterwards marks the rows the
            // edited list did not number.
            auto unsequence = m_statements->Prepare(sql::FindStatement("queues", "Unsequence"));
            unsequence->BindValue(0, sql::Value(job));
            unsequence->Execute();
            auto remove = m_statements->Prepare(sql::FindStatement("queues", "Delete"));
            for (unsigned i = 0; i < before.GetCount(); ++i) {
                const CObjectID& id = before.GetAt(i).key;
                if (id.IsEmpty() || edited.Contains(id))
                    continue;
                remove->BindValue(0, sql::Value(id.Text()));
                remove->BindValue(1, sql::Value(job));
                remove->Execute();
            }
            auto update = m_statements->Prepare(sql::FindStatement("queues", "Update"));
            auto insert = m_statements->Prepare(sql::FindStatement("queues", "Add"));
            // Starts at 1 because the default queue at 0 has no row; the index is then also the
            // sequence that is stored.
            for (unsigned i = 1; i < edited.GetCount(); ++i) {
                const CQueues::Queue& queue = edited.GetAt(i);
                // Only a key that was in the list before has a row to update. A queue without a
                // key, or with one that before does not know, is inserted and gets its id from the
                // server.
                if (!queue.key.IsEmpty() && before.Contains(queue.key)) {
                    update->BindValue(0, sql::Value(std::int16_t(i)));
                    update->BindValue(1, sql::Value(queue.description));
                    BindText(*update, 2, queue.packSet.Text());
                    update->BindValue(3, sql::Value(queue.key.Text()));
                    update->BindValue(4, sql::Value(job));
                    update->Execute();
                } else {
                    insert->BindValue(0, sql::Value(job));
                    insert->BindValue(1, sql::Value(std::int16_t(i)));
                    insert->BindValue(2, sql::Value(queue.description));
                    BindText(*insert, 3, queue.packSet.Text());
                    insert->Execute();
                }
            }
            // Removes rows that are in neither list, for example a queue added elsewhere after
            // before was read. It must follow the loop, since until then the queues to be kept
            // have no sequence either.
            auto stray = m_statements->Prepare(sql::FindStatement("queues", "DeleteUnsequenced"));
            stray->BindValue(0, sql::Value(job));
            stray->Execute();
            // Must come after both deletes, because it compares the pages with the queue rows that
            // are left.
            auto orphans = m_statements->Prepare(sql::FindStatement("queues", "Orphans"));
            orphans->BindValue(0, sql::Value(job));
            orphans->BindValue(1, sql::Value(job));
            orphans->Execute();
        });
    } catch (const std::exception& error) {
        *reason = QString::fromUtf8(error.what());
        return false;
    }
    return true;
}

// Runs the editor on a copy, stores the result, reads the list again and raises events for the
// differences. If the editor is declined, nothing is stored, dropped or raised; if the store
// fails, the caches are kept and the exception carries the reason.
void CTheDocumentSQL::SavePackQueues(QWidget* parent)
{
    const CQueues before = BuildQueueList();
    CPacks* packs = LoadedPackSets();
    // The dialog works on its own copy: the list shares nothing it changes with before.
    CQueues edited;
    for (unsigned i = 0; i < before.GetCount(); ++i)
        edited.Add(before.GetAt(i));
    if (!RunQueuesEditor(edited, packs, parent))
        return;
    QString reason;
    if (!StorePackQueues(before, edited, &reason))
        throw CMyException(E_FAIL, QStringLiteral("The print queues could not be stored; the queue list is as it was: %1")
                                       .arg(reason));
    // Names, pack sets, order and ids may all have changed, so both caches go before
    // BuildQueueList reads them again; otherwise after would equal before and no difference would
    // be found.
    m_queueCaches->entries.clear();
    m_queueCaches->idsLoaded = false;
    // Pages of the removed queues now show in the default queue.
    m_queueCaches->ForgetPages();
    // Read back rather than taken from edited, because a new queue has its id only once it is
    // stored.
    const CQueues after = BuildQueueList();
    for (unsigned i = 1; i < before.GetCount(); ++i) {
        if (!after.Contains(before.GetAt(i).key)) {
            QueuesRemovedEvent removed(before.GetAt(i).key);
            RaiseEvent(removed);
        }
    }
    for (unsigned i = 1; i < after.GetCount(); ++i) {
        if (!before.Contains(after.GetAt(i).key)) {
            QueuesAddedEvent added(after.GetAt(i).key);
            RaiseEvent(added);
        }
    }
    for (unsigned i = 0; i < after.GetCount(); ++i) {
        const CQueues::Queue& queue = after.GetAt(i);
        // Only a new description raises this event. A changed pack set or order is announced by
        // the NewQueuesEvent that follows in any case.
        if (before.Contains(queue.key) && before.Find(queue.key).description != queue.description) {
            QueuesChangedEvent changed(queue.key);
            RaiseEvent(changed);
        }
    }
    NewQueuesEvent queuesEvent;
    RaiseEvent(queuesEvent);
    // A removed queue cannot stay selected, so the selection falls back to the default queue. This
    // comes last, when listeners have already been told of the new list.
    if (!after.Contains(CObjectID(m_selectedPackQueue)))
        SelectPackQueue(CObjectID());
}

// Reads the job's sort once and copies the cached one out afterwards. A job without a row leaves
// the cached sort as it stands.
void CTheDocumentSQL::GetPackQueueSorts(CQueueSort& sort) const
{
    QueueCaches& caches = *m_queueCaches;
    if (!caches.sortLoaded) {
        auto statement = m_statements->Prepare(sql::FindStatement("queues", "Sorts"));
        statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        auto rows = statement->Execute();
        if (rows->Next()) {
            for (int k = 0; k < CObjectsSort::KeyCount; ++k) {
                sql::Value type, by, field, ascending;
                // Each key takes four columns in the order type, by, field, ascending. For k = 2
                // these are columns 8 to 11, Sort3Type to Sort3Ascending, so the statement's
                // column order must not change on its own.
                rows->GetValue(k * 4, &type);
                rows->GetValue(k * 4 + 1, &by);
                rows->GetValue(k * 4 + 2, &field);
                rows->GetValue(k * 4 + 3, &ascending);
                CObjectsSort::Key& key = caches.sort.keys[size_t(k)];
                key.type = StoredSortType(type.ToInt(), caches.sort.GetExtraTypeCount());
                const std::int32_t storedBy = by.ToInt();
                // Any stored value but 0 or 1 is read as 0, so the sort does not meet a choice it
                // has no case for.
                key.by = storedBy == 0 || storedBy == 1 ? storedBy : 0;
                key.field = field.IsNull() ? QString() : field.ToQString();
                key.ascending = ascending.ToInt() != 0;
            }
        }
        // Also set when there was no row, so a job without a stored sort is not asked about again.
        caches.sortLoaded = true;
    }
    sort = caches.sort;
}

void CTheDocumentSQL::SetPackQueueSorts(const CQueueSort& sort)
{
    auto statement = m_statements->Prepare(sql::FindStatement("queues", "SetSorts"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    for (int k = 0; k < CObjectsSort::KeyCount; ++k) {
        const CObjectsSort::Key& key = sort.keys[size_t(k)];
        // Marker 0 is the job, so the keys start at 1: k = 3 fills 13 to 16, which makes the 17
        // the statement declares. The statement inserts the job's row or, where its key already
        // exists, overwrites it.
        statement->BindValue(1 + k * 4, sql::Value(std::int16_t(key.type)));
        statement->BindValue(2 + k * 4, sql::Value(std::int16_t(key.by)));
        statement->BindValue(3 + k * 4, sql::Value(key.field));
        statement->BindValue(4 + k * 4, sql::Value(std::int16_t(key.ascending ? 1 : 0)));
    }
    statement->Execute();
    // Cached only after the statement succeeded, so a failed write leaves the earlier sort in use,
    // and before the event, so handlers read the new one without a statement.
    m_queueCaches->sort = sort;
    m_queueCaches->sortLoaded = true;
    QueueSortChangeEvent event;
    RaiseEvent(event);
}
