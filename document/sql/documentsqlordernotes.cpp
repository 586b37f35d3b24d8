// The database back end's marks of online orders whose notes nobody has read yet: the import
// writes one when an order carries notes, and reading them takes it away.
#include "document/sql/documentsql.h"

#include "document/sql/jobtopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <algorithm>

namespace {

// Keys bound per statement, so that a selection of thousands of orders stays a few statements.
constexpr int kKeysPerStatement = 500;

// "WHERE Orders.JobID=? AND Orders.OrderKey IN (?,...)" for count keys: orders of the open job only.
QByteArray KeysCondition(int count)
{
    QByteArray text = " WHERE Orders.JobID=? AND Orders.OrderKey IN (";
    for (int i = 0; i < count; ++i)
        text += i ? ",?" : "?";
    return text + ")";
}

// Calls run (first index, count) over the keys in rounds of at most kKeysPerStatement; stops
// when run answers true and answers so.
template <typename Run>
bool InRounds(const CObjectIDList& orders, Run run)
{
    for (int first = 0; first < orders.size(); first += kKeysPerStatement) {
        if (run(first, std::min(kKeysPerStatement, int(orders.size()) - first)))
            return true;
    }
    return false;
}

} // namespace

bool CTheDocumentSQL::HasUnreadOrderNotes(const CObjectIDList& orders) const
{
    if (!IsOpen() || orders.isEmpty())
        return false;
    return InRounds(orders, [&](int first, int count) {
        auto statement = m_statements->Prepare(
            "SELECT COUNT(*) FROM OrderNoteReads INNER JOIN Orders USING (OrderID)" + KeysCondition(count), count + 1);
        statement->BindValue(0, sql::Value(std::uint32_t(m_job->Row().jobId)));
        for (int i = 0; i < count; ++i)
            statement->BindValue(i + 1, sql::Value(orders[first + i].Text()));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        bool unread = false;
        if (rows->Next()) {
            sql::Value marks;
            rows->GetValue(0, &marks);
            unread = marks.ToInt64() > 0;
        }
        while (rows->Next()) {
        }
        return unread;
    });
}

void CTheDocumentSQL::SetOrderNotesRead(const CObjectIDList& orders)
{
    if (!IsOpen() || orders.isEmpty())
        return;
    InRounds(orders, [&](int first, int count) {
        auto statement = m_statements->Prepare(
            "DELETE OrderNoteReads FROM OrderNoteReads INNER JOIN Orders USING (OrderID)" + KeysCondition(count),
            count + 1);
        statement->BindValue(0, sql::Value(std::uint32_t(m_job->Row().jobId)));
        for (int i = 0; i < count; ++i)
            statement->BindValue(i + 1, sql::Value(orders[first + i].Text()));
        statement->Execute();
        return false;
    });
}
