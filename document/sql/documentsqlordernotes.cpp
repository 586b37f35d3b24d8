// The database back end's marks of online orders whose notes nobody has read yet: the import
// writes one when an order carries notes, and reading them takes it away.
#include "document/sql/documentsql.h"

#include "document/sql/jobtopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Orders are found by key within the open job only.
const sql::StatementRegistration kNoteStatements{
    {"ordernotes", "Unread",
     "SELECT COUNT(*) FROM OrderNoteReads INNER JOIN Orders USING (OrderID) WHERE Orders.OrderKey=? AND Orders.JobID=?", 2},
    {"ordernotes", "Read",
     "DELETE OrderNoteReads FROM OrderNoteReads INNER JOIN Orders USING (OrderID) WHERE Orders.OrderKey=? AND "
     "Orders.JobID=?",
     2},
};

} // namespace

bool CTheDocumentSQL::HasUnreadOrderNotes(const CObjectID& order) const
{
    if (!IsOpen() || order.IsEmpty())
        return false;
    auto statement = m_statements->Prepare(sql::FindStatement("ordernotes", "Unread"));
    statement->BindValue(0, sql::Value(order.Text()));
    statement->BindValue(1, sql::Value(std::uint32_t(m_job->Row().jobId)));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    bool unread = false;
    if (rows->Next()) {
        sql::Value count;
        rows->GetValue(0, &count);
        unread = count.ToInt64() > 0;
    }
    while (rows->Next()) {
    }
    return unread;
}

void CTheDocumentSQL::SetOrderNotesRead(const CObjectID& order)
{
    if (!IsOpen() || order.IsEmpty())
        return;
    auto statement = m_statements->Prepare(sql::FindStatement("ordernotes", "Read"));
    statement->BindValue(0, sql::Value(order.Text()));
    statement->BindValue(1, sql::Value(std::uint32_t(m_job->Row().jobId)));
    statement->Execute();
}
