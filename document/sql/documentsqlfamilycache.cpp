// The database back end's cached family records and family sets, which the family operations
// share.
#include "document/sql/documentsql.h"

#include "document/sql/detailssplit.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Below this schema version the family row has no identifier column.
constexpr qint32 kIdentifierSchema = 2460671;

const sql::StatementRegistration kDocumentsqlfamilycacheStatements{
    {"families", "Extras",
     "SELECT FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue FROM FamilyExtras WHERE FamilyID=?", 1},
    {"families", "Sets", "SELECT FamilySetID,FamilySetKey,Name FROM FamilySets WHERE JobID=?", 1},
};

} // namespace

CFamilyRecord& CTheDocumentSQL::GetFamilyRecord(const CObjectID& family) const
{
    FamilyCache& cache = *m_familyCache;
    auto found = cache.records.find(family);
    if (found != cache.records.end())
        return found->second;
    CFamilyRecord record;
    record.id = family;
    const CDetailsSplit split = GetFamilyDetailsSplit(CDetailsValues(), true);
    const CDetailsFields& fields = EnsureDetailsSetup().familyFields;
    // Built once per job; again only when the connection was made anew.
    if (!cache.recordStatement || !Server().OwnsStatement(*cache.recordStatement)) {
        QByteArray text = "SELECT " + DetailsColumnsText(split, "FamilyDetails", Server(), cache.recordColumns);
        QByteArray tail = "Families.CreatedAt,Families.CreatedBy,Families.FamilyGID,Families.FamilyKey,{Identififier},"
                          "Families.Name,FamilyLabels.Label FROM Families LEFT JOIN FamilyDetails USING (FamilyID) LEFT "
                          "JOIN FamilyLabels ON (Families.FamilyID=FamilyLabels.FamilyID) WHERE Families.FamilyID=?";
        tail.replace("{Identififier}",
                     GetSchemaVersion() >= kIdentifierSchema ? QByteArray("Families.FamilyIdentifier") : QByteArray("NULL"));
        // Kept until the cache reset or a new field list, so its columns are those of the fields.
        cache.recordStatement = KeptStatement(Server().Prepare(text + tail, 1));
    }
    cache.recordStatement->BindValue(0, sql::Value(family.Text()), !family.IsEmpty());
    auto row = cache.recordStatement->Execute();
    // A family with several labels takes the label of the first row.
    if (row->Next()) {
        // The columns are those the statement was built with, which the field list may since have
        // changed (a global field added elsewhere, a job field shadowing a global one).
        ReadDetailsColumns(*row, cache.recordColumns, fields, record.details);
        const int n = int(cache.recordColumns.size());
        QByteArray gid;
        QString identifier;
        ReadRecordHeadColumns(*row, n, record.creation, gid, record.FamilyKey, identifier, record.Name);
        record.SetGID(gid);
        record.SetIdentifier(identifier);
        sql::Value label;
        row->GetValue(n + 6, &label);
        record.label = label.ToQString();
    }
    auto extras = m_statements->Prepare(sql::FindStatement("families", "Extras"));
    extras->BindValue(0, sql::Value(family.Text()), !family.IsEmpty());
    ReadDetailsExtras(*extras->Execute(), fields, ColumnFieldExtras::Read, record.details);
    return cache.records.emplace(family, record).first->second;
}

const ObjectIDMap<CFamilySetRecord>& CTheDocumentSQL::GetFamilySetRecords() const
{
    FamilyCache& cache = *m_familyCache;
    if (!cache.setsStale)
        return cache.sets;
    cache.sets.clear();
    auto statement = m_statements->Prepare(sql::FindStatement("families", "Sets"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    auto rows = statement->Execute();
    while (rows->Next()) {
        sql::Value id, key, name;
        rows->GetValue(0, &id);
        rows->GetValue(1, &key);
        rows->GetValue(2, &name);
        CFamilySetRecord set;
        set.id = id.ToQString();
        set.FamilySetKey = key.ToQString();
        set.Name = name.ToQString();
        cache.sets.emplace(CObjectID(set.id), set);
    }
    cache.setsStale = false;
    return cache.sets;
}
