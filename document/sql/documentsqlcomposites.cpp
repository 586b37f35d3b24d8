// The database back end's store of finished composite arrangements: one text per job and key,
// shared by every workstation of the job; the first text stored under a key stays.
#include "document/sql/documentsql.h"

#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Keys are case-sensitive digests while the column compares without case: the read finds the
// rows through the key's index and then compares the bytes, so a key that differs only in case
// misses (and costs a search) instead of answering another key's arrangement.
const sql::StatementRegistration kStatements{
    {"composites", "ArrangementRead",
     "SELECT Arrangement FROM CompositePageArrangements WHERE CompositePageArrangementKey=? AND JobID=? AND "
     "CAST(CompositePageArrangementKey AS BINARY)=CAST(? AS BINARY)",
     3},
    {"composites", "ArrangementAdd",
     "INSERT IGNORE INTO CompositePageArrangements (JobID,CompositePageArrangementKey,Arrangement) VALUES (?:3)", 3},
};

} // namespace

QString CTheDocumentSQL::GetCompositeArrangement(const QString& key) const
{
    if (!IsOpen() || key.isEmpty())
        return QString();
    auto statement = m_statements->Prepare(sql::FindStatement("composites", "ArrangementRead"));
    statement->BindValue(0, sql::Value(key));
    statement->BindValue(1, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(2, sql::Value(key));
    auto rows = statement->Execute();
    QString text;
    if (rows->Next()) {
        sql::Value value;
        rows->GetValue(0, &value);
        if (!value.IsNull())
            text = value.ToQString();
    }
    while (rows->Next()) {
    }
    return text;
}

void CTheDocumentSQL::AddCompositeArrangement(const QString& key, const QString& arrangement)
{
    // An empty text would only hide the key from a later, real result.
    if (!IsOpen() || key.isEmpty() || arrangement.isEmpty())
        return;
    auto statement = m_statements->Prepare(sql::FindStatement("composites", "ArrangementAdd"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    statement->BindValue(2, sql::Value(arrangement));
    statement->Execute();
}
