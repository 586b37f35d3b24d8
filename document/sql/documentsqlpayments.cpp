// The database back end's pre-order payments: the job's pre-paid flag, and per object and set the
// paid flag and the comment of its PreOrders rows, each answered from a per-set cache.
#include "document/sql/documentsql.h"

#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/preordercaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

using namespace preorders;

namespace {

// Answers pre-payment questions from caches kept per pre-order set and writes changes through to
// the database. A read loads the set's entry with one query if it is stale and then looks the
// object up; an object without a value falls back to the job's flag or to an empty comment. A
// write updates the row first, inserts one only where a value has to be stored and no row exists,
// then patches the loaded cache entry and raises an event. The methods share the caches behind
// PreOrders() and the job row's prePaid flag, so a change of that flag has to drop the cached paid
// values.
const sql::StatementRegistration kDocumentsqlpaymentsStatements{
    {"payments", "SetPrePaid", "UPDATE Jobs SET IsPrePaid=? WHERE JobID=?", 2},
};

// Three branches, one per kind of object, give the same four columns: the three ids, two of them
// NULL, then the value in column 3. The test on JobID in WHERE also drops rows whose joined object
// is gone, in spite of the LEFT JOIN.
const char kPaid[] =
    "(SELECT po.SubjectID,NULL AS FamilyID,NULL AS FolderID,HasPaid FROM PreOrders po LEFT JOIN Subjects s ON "
    "s.SubjectID=po.SubjectID WHERE s.JobID=? AND po.SubjectID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT "
    "NULL AS SubjectID,po.FamilyID,NULL AS FolderID,HasPaid FROM PreOrders po LEFT JOIN Families f ON "
    "f.FamilyID=po.FamilyID WHERE f.JobID=? AND po.FamilyID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT NULL "
    "AS SubjectID,NULL AS FamilyID,po.FolderID,HasPaid FROM PreOrders po LEFT JOIN Folders g ON g.FolderID=po.FolderID "
    "WHERE g.JobID=? AND po.FolderID IS NOT NULL AND PreOrderSetID {set-id})";

// Has the same column layout as kPaid, so both loaders can read the object from column 0 on and
// the value from column 3.
const char kComments[] =
    "(SELECT po.SubjectID,NULL AS FamilyID,NULL AS FolderID,`Comment` FROM PreOrders po LEFT JOIN Subjects s ON "
    "s.SubjectID=po.SubjectID WHERE s.JobID=? AND po.SubjectID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT "
    "NULL AS SubjectID,po.FamilyID,NULL AS FolderID,`Comment` FROM PreOrders po LEFT JOIN Families f ON "
    "f.FamilyID=po.FamilyID WHERE f.JobID=? AND po.FamilyID IS NOT NULL AND PreOrderSetID {set-id}) UNION (SELECT NULL "
    "AS SubjectID,NULL AS FamilyID,po.FolderID,`Comment` FROM PreOrders po LEFT JOIN Folders g ON "
    "g.FolderID=po.FolderID WHERE g.JobID=? AND po.FolderID IS NOT NULL AND PreOrderSetID {set-id})";

// Placeholders run 0 for the value, 1 to 3 for the object's ids and 4 for the set. An empty set
// has no placeholder 4, which is why the callers bind it only for a set that is not empty.
const char kSetPaid[] =
    "UPDATE PreOrders SET HasPaid=? WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}";
const char kSetComment[] =
    "UPDATE PreOrders SET Comment=? WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND PreOrderSetID {set-id}";

// The column name goes into the SQL text unescaped, so it must be a constant; "HasPaid" and
// "Comment" are passed here. Placeholder order matches the updates. With an empty set the text
// ends in PreOrderSetID=NULL and has four placeholders, otherwise five.
QByteArray InsertText(const char* column, const CObjectID& set)
{
    return QByteArray("INSERT INTO PreOrders SET ") + column + "=?,SubjectID=?,FamilyID=?,FolderID=?,PreOrderSetID="
           + (set.IsEmpty() ? "NULL" : "?");
}

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

} // namespace

void CTheDocumentSQL::SetPrePaid(bool prePaid)
{
    // The member follows the row: a flag that could not be written is not answered as the job's.
    auto statement = m_statements->Prepare(sql::FindStatement("payments", "SetPrePaid"));
    statement->BindValue(0, sql::Value(std::int16_t(prePaid ? 1 : 0)));
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
    // Has to precede the event, since handlers may ask IsPrePaid at once.
    m_job->Row().prePaid = prePaid;
    // Rows without a flag of their own follow the job's: loaded sets answer the new flag too.
    PreOrders().paid.clear();
    // Raised after the cache is dropped. The loader stores the job's flag as a plain bool for rows
    // with a NULL flag, so an old entry could not be told from a flag of the object's own.
    PaymentAssumedChangeEvent event;
    RaiseEvent(event);
}

bool CTheDocumentSQL::IsPrePaid() const
{
    return m_job->Row().prePaid;
}

// Const for callers although it fills the cache. A set asked for the first time gets its entry
// from operator[] and relies on that entry starting out stale.
void CTheDocumentSQL::LoadPreOrderPaid(const CObjectID& set) const
{
    auto& entry = PreOrders().paid[set];
    if (!entry.stale)
        return;
    entry.values.clear();
    auto statement = m_statements->Prepare(WithSetCondition(kPaid, set));
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    for (auto rows = statement->Execute(); rows->Next();) {
        const sql::Value paid = Column(*rows, 3);
        // NULL takes the job's flag at load time: with a pre-paid job, NULL gives true, 0 gives
        // false and 1 gives true.
        entry.values[ObjectOf(*rows, 0)] = paid.IsNull() ? m_job->Row().prePaid : paid.ToInt() != 0;
    }
    // Cleared only after the last row, so a query that throws leaves the entry stale and the next
    // read tries again.
    entry.stale = false;
}

// Works like LoadPreOrderPaid, but on the comments cache, which SetPrePaid leaves alone because
// comments do not depend on the job's flag.
void CTheDocumentSQL::LoadPreOrderComments(const CObjectID& set) const
{
    auto& entry = PreOrders().comments[set];
    if (!entry.stale)
        return;
    entry.values.clear();
    auto statement = m_statements->Prepare(WithSetCondition(kComments, set));
    BindJobAndSet(*statement, std::int32_t(m_job->Row().jobId), set);
    for (auto rows = statement->Execute(); rows->Next();)
        entry.values[ObjectOf(*rows, 0)] = Column(*rows, 3).ToQString();
    entry.stale = false;
}

bool CTheDocumentSQL::HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const
{
    LoadPreOrderPaid(set);
    const auto& values = PreOrders().paid[set].values;
    const auto found = values.find(object);
    // An object without a row follows the job, which lets SetPreOrderPaid skip the insert when the
    // flag equals the job's.
    return found == values.end() ? m_job->Row().prePaid : found->second;
}

QString CTheDocumentSQL::GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const
{
    LoadPreOrderComments(set);
    const auto& values = PreOrders().comments[set].values;
    const auto found = values.find(object);
    return found == values.end() ? QString() : found->second;
}

void CTheDocumentSQL::SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set)
{
    // True if the flag differs from the job's. For a pre-paid job, paid=true gives false: no row
    // is inserted, and the read falls back to true anyway.
    const bool own = paid != m_job->Row().prePaid;
    // The lambda captures by reference, so it may run only while this call is active.
    RunPreOrderWrite([&] {
        auto update = m_statements->Prepare(WithSetCondition(kSetPaid, set));
        update->BindValue(0, sql::Value(std::int16_t(paid ? 1 : 0)), own);
        BindObject(*update, 1, object);
        if (!set.IsEmpty())
            update->BindValue(4, sql::Value(set.Text()));
        const int changed = update->Execute()->GetAffectedRows();
        // A changed flag that equals the old one counts as no row changed: look for a row instead.
        if (changed == 0 && own) {
            auto insert = m_statements->Prepare(InsertText("HasPaid", set));
            insert->BindValue(0, sql::Value(std::int16_t(paid ? 1 : 0)));
            BindObject(*insert, 1, object);
            if (!set.IsEmpty())
                insert->BindValue(4, sql::Value(set.Text()));
            // This query has no value placeholder, so the object starts at 0 and the set sits at
            // 3, one lower than in the update. Without the count, setting the same flag twice
            // would insert a second row.
            auto exists = m_statements->Prepare(
                WithSetCondition("SELECT COUNT(*) FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND "
                                 "PreOrderSetID {set-id}",
                                 set));
            BindObject(*exists, 0, object);
            if (!set.IsEmpty())
                exists->BindValue(3, sql::Value(set.Text()));
            if (exists->Execute()->GetSingleValue().ToInt64() == 0)
                insert->Execute();
        }
    }, nullptr);
    // Runs after the write, so an exception from it leaves the cache as it was and raises no
    // event.
    EnterPreOrderPaid(object, paid, set);
}

void CTheDocumentSQL::EnterPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set)
{
    // Uses find, not operator[], so a set that was never read gets no entry. A missing or stale
    // entry needs no patch, as the next read loads it from the table; the event goes out in either
    // case.
    auto entry = PreOrders().paid.find(set);
    if (entry != PreOrders().paid.end() && !entry->second.stale)
        entry->second.values[object] = paid;
    ObjectPaymentChangeEvent event(object.type, object.key);
    RaiseEvent(event);
}

void CTheDocumentSQL::SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set)
{
    RunPreOrderWrite([&] {
        auto update = m_statements->Prepare(WithSetCondition(kSetComment, set));
        update->BindValue(0, sql::Value(comment), !comment.isEmpty());
        BindObject(*update, 1, object);
        if (!set.IsEmpty())
            update->BindValue(4, sql::Value(set.Text()));
        const int changed = update->Execute()->GetAffectedRows();
        // An empty comment creates no row, because GetPreOrderComment answers a missing row with
        // an empty string as well.
        if (changed == 0 && !comment.isEmpty()) {
            // Tells a row that already holds this comment, which counts as not changed, from an
            // object without a row.
            auto exists = m_statements->Prepare(
                WithSetCondition("SELECT COUNT(*) FROM PreOrders WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND "
                                 "PreOrderSetID {set-id}",
                                 set));
            BindObject(*exists, 0, object);
            if (!set.IsEmpty())
                exists->BindValue(3, sql::Value(set.Text()));
            if (exists->Execute()->GetSingleValue().ToInt64() == 0) {
                auto insert = m_statements->Prepare(InsertText("Comment", set));
                insert->BindValue(0, sql::Value(comment));
                BindObject(*insert, 1, object);
                if (!set.IsEmpty())
                    insert->BindValue(4, sql::Value(set.Text()));
                insert->Execute();
            }
        }
    }, nullptr);
    EnterPreOrderComment(object, comment, set);
}

void CTheDocumentSQL::EnterPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set)
{
    // Follows the same rule as EnterPreOrderPaid: only an entry that is loaded and current is
    // patched.
    auto entry = PreOrders().comments.find(set);
    if (entry != PreOrders().comments.end() && !entry->second.stale)
        entry->second.values[object] = comment;
    ObjectPaymentChangeEvent event(object.type, object.key);
    RaiseEvent(event);
}
