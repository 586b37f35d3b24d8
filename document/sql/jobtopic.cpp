// The job topic: the open job's row.
#include "document/sql/jobtopic.h"

#include "core/myexception.h"
#include "sql/server.h"

const std::vector<sql::NamedStatement>& CJobTopic::Statements()
{
    static const std::vector<sql::NamedStatement> statements{
        {kTopic, "Load", "SELECT JobID,JobKey FROM Jobs WHERE JobID=?", 1},
    };
    return statements;
}

void CJobTopic::Load(qint64 jobId)
{
    Clear();
    auto statement = Prepare("Load");
    statement->BindValue(0, sql::Value(static_cast<long long>(jobId)));
    auto row = statement->Execute();
    if (!row->Next())
        throw CMyException(STG_E_FILENOTFOUND, QStringLiteral("No job %1 in the database").arg(jobId));
    sql::Value id, key;
    row->GetValue(0, &id);
    row->GetValue(1, &key);
    m_jobId = QVariant(id.ToInt64());
    m_jobKey = key.ToQString();
}

void CJobTopic::Clear()
{
    m_jobId = QVariant();
    m_jobKey.clear();
}
