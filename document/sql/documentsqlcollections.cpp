// Job collections in the database back end: the lookup lists of seasons, workspaces and accounts,
// the job collection dialog for the open job, and the earlier jobs of its collection.
#include "document/sql/documentsql.h"

#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqlcollectionsStatements{
    {"collections", "Seasons", "SELECT SeasonID,Description FROM Seasons WHERE IsActive=TRUE ORDER BY Description,SeasonID"},
    {"collections", "Workspaces",
     "SELECT WorkspaceID,Description FROM Workspaces WHERE IsActive=TRUE ORDER BY Description,WorkspaceID"},
    {"collections", "Accounts", "SELECT AccountID,Description FROM Accounts WHERE IsActive=TRUE ORDER BY Description,AccountID"},
    {"collections", "SetCollection",
     "SET @collectionid=(SELECT JobCollectionID FROM JobCollectionMembers WHERE JobID=? AND Type=0 LIMIT 1)", 1},
    {"collections", "SetYear", "SET @year=(SELECT Year FROM JobCollectionMembers WHERE JobID=? AND Type=0 LIMIT 1)", 1},
    {"collections", "SetSequence",
     "SET @sequence=(SELECT Sequence FROM JobCollectionMembers WHERE JobID=? AND Type=0 LIMIT 1)", 1},
    {"collections", "Previous",
     "SELECT JobID FROM JobCollections jc LEFT JOIN JobCollectionMembers jcm USING (JobCollectionID) WHERE "
     "JobCollectionID=@collectionid AND JobID!=? AND ((CAST(jcm.Year AS SIGNED)<=CAST(@year AS SIGNED) AND "
     "CAST(jcm.Year AS SIGNED)>=CAST(@year AS SIGNED)-? ) OR (jcm.Sequence<@sequence AND CAST(jcm.Sequence AS "
     "SIGNED)>=CAST(@sequence AS SIGNED)-?)) ORDER BY jcm.Sequence DESC",
     3},
};

} // namespace

LookupList CTheDocumentSQL::LoadLookupList(LookupKind kind) const
{
    // The table and its columns come from this fixed list, never from outside text.
    const char* name = kind == LookupKind::Season ? "Seasons" : kind == LookupKind::Workspace ? "Workspaces" : "Accounts";
    LookupList list;
    auto rows = Server().Query(sql::StatementText("collections", name));
    while (rows->Next()) {
        sql::Value id, description;
        rows->GetValue(0, &id);
        rows->GetValue(1, &description);
        list.append(qMakePair(qint32(id.ToInt64()), description.ToQString()));
    }
    return list;
}

void CTheDocumentSQL::InvalidateJobCollection()
{
    m_collectionStale = true;
    m_collectionYear.clear();
    m_collectionSequence = 0;
}

void CTheDocumentSQL::EditJobCollection(QWidget* parent)
{
    JobCollectionLookups lookups;
    lookups.seasons = LoadLookupList(LookupKind::Season);
    lookups.workspaces = LoadLookupList(LookupKind::Workspace);
    lookups.accounts = LoadLookupList(LookupKind::Account);
    // The dialog writes to the database itself; whatever it did, what the job read of its
    // identity fields and collection place is read again.
    struct Reload {
        CTheDocumentSQL& back;
        ~Reload()
        {
            back.m_detailsCache->setupStale = true;
            back.InvalidateJobCollection();
        }
    } reload{*this};
    GetUserInterface().EditJobCollection(SharedServer(), GetOpenJobID(), lookups, parent);
}

QVariantList CTheDocumentSQL::GetPreviousJobsInCollection(int distance) const
{
    const std::int32_t job = GetOpenJobID();
    for (const char* name : {"SetCollection", "SetYear", "SetSequence"}) {
        auto statement = m_statements->Prepare(sql::FindStatement("collections", name));
        statement->BindValue(0, sql::Value(job));
        statement->Execute();
    }
    auto statement = m_statements->Prepare(sql::FindStatement("collections", "Previous"));
    statement->BindValue(0, sql::Value(job));
    statement->BindValue(1, sql::Value(std::int32_t(distance)));
    statement->BindValue(2, sql::Value(std::int32_t(distance)));
    QVariantList jobs;
    auto rows = statement->Execute();
    while (rows->Next()) {
        sql::Value id;
        rows->GetValue(0, &id);
        jobs.append(QVariant(int(id.ToInt64())));
    }
    return jobs;
}
