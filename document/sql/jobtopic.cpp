// The job topic: the open job's row.
#include "document/sql/jobtopic.h"

#include "core/myexception.h"
#include "sql/server.h"

// Reads a job's row and settings in one query and keeps the result as the open job. Load clears
// the topic, has Read fill a local row and hands that to Take; Read by itself changes nothing in
// the topic. The statements are gathered once, on first use, from the topic's own and the four
// lists declared beside it.
const std::vector<sql::NamedStatement>& CJobTopic::Statements()
{
    static const std::vector<sql::NamedStatement> statements = [] {
        std::vector<sql::NamedStatement> all{
        // The job's settings come in the same query, one row each.
        {kTopic, "Load",
         "SELECT now(),Name,SeasonID,WorkspaceID,AccountID,OfferID,Auxiliary,IsPrePaid,IsPrimaryImageFirst,KeyName,"
         "TextValue,IntegerValue,FloatValue,DateValue,BlobValue,JobKey FROM Jobs LEFT JOIN JobSettings USING (JobID) "
         "WHERE JobID=?",
         1},
        {kTopic, "SchemaVersion", "SELECT IntegerValue FROM Settings WHERE KeyName='SchemaVersion'"},
        };
        for (const auto* more : {&JobLifecycleStatements(), &JobSlotStatements(), &JobEventStatements(), &ColorProfileStatements()})
            all.insert(all.end(), more->begin(), more->end());
        return all;
    }();
    return statements;
}

bool CJobTopic::Read(qint32 jobId, bool monitorDefault, DatabaseJobRow* out) const
{
    auto statement = Prepare("Load");
    statement->BindValue(0, sql::Value(std::int32_t(jobId)));
    auto rows = statement->Execute();
    // The left join gives a job without settings one row with NULL setting columns, so no row at
    // all means no such job; out is then left untouched.
    if (!rows->Next())
        return false;
    DatabaseJobRow row;
    row.jobId = jobId;
    sql::Value v;
    rows->GetValue(0, &row.openedAt);
    rows->GetValue(1, &v);
    row.name = v.ToQString();
    rows->GetValue(2, &v);
    row.season = quint32(v.ToInt64());
    rows->GetValue(3, &v);
    row.workspace = quint32(v.ToInt64());
    rows->GetValue(4, &v);
    row.account = quint32(v.ToInt64());
    rows->GetValue(5, &v);
    row.offer = quint32(v.ToInt64());
    rows->GetValue(6, &v);
    row.auxiliary = v.ToQString();
    rows->GetValue(7, &v);
    row.prePaid = v.ToInt() != 0;
    rows->GetValue(8, &v);
    row.primaryImageFirst = v.ToInt() != 0;
    rows->GetValue(15, &v);
    row.key = v.ToQString();
    row.monitorMismatched = monitorDefault;
    // Next has already moved to the first row, so its setting is looked at before moving on. The
    // job's columns repeat in each row.
    do {
        sql::Value keyName, integer;
        if (rows->GetValue(9, &keyName) && keyName.ToQString() == QLatin1String("MonitorMismatched")) {
            rows->GetValue(11, &integer);
            row.monitorMismatched = integer.ToInt() != 0;
        }
    } while (rows->Next());
    row.schemaVersion = Prepare("SchemaVersion")->Execute()->GetSingleValue().ToInt();
    *out = row;
    return true;
}

void CJobTopic::Load(qint64 jobId)
{
    // Cleared first, so a load that throws leaves no job open.
    Clear();
    DatabaseJobRow row;
    // The range is checked before the cast: 4294967297 would otherwise narrow to 1 and open a
    // different job.
    if (jobId <= 0 || jobId > 0x7FFFFFFF || !Read(qint32(jobId), false, &row))
        throw CMyException(STG_E_FILENOTFOUND, QStringLiteral("No job %1 in the database").arg(jobId));
    Take(row);
}

void CJobTopic::Take(const DatabaseJobRow& row)
{
    m_row = row;
    m_jobId = QVariant(qint64(row.jobId));
}

void CJobTopic::Clear()
{
    m_jobId = QVariant();
    m_row = DatabaseJobRow();
}
