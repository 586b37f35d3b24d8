// The database back end's pack sets: one list shared by every job of the database (the PackSets
// rows without a job, with their PackSetIncludes), loaded once per back end into the job's design
// library and stored back whole after the pack sets dialog.
#include "document/sql/documentsql.h"

#include "document/qwf/jobfileevents.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kStatements{
    {"packsets", "Load",
     "SELECT Sets.PackSetID,Sets.Sequence,Sets.Description, Includes.Sequence,Includes.Layout,Includes.Description,"
     "Includes.KeyCode FROM PackSets AS Sets LEFT OUTER JOIN PackSetIncludes AS Includes ON "
     "Sets.PackSetID=Includes.PackSetID WHERE JobID IS NULL ORDER BY Sets.Sequence,Includes.Sequence",
     0},
    {"packsets", "Mark", "UPDATE PackSets SET Sequence=NULL WHERE JobID IS NULL", 0},
    {"packsets", "InsertSet", "INSERT INTO PackSets (JobID,Sequence,Description) VALUES (?:3)", 3},
    {"packsets", "InsertEntry",
     "INSERT INTO PackSetIncludes (PackSetID,Sequence,Layout,Description,KeyCode) VALUES (LAST_INSERT_ID(),?:4)", 4},
    {"packsets", "DeleteMarked", "DELETE FROM PackSets WHERE JobID IS NULL AND Sequence IS NULL", 0},
};

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

void BindTextOrNull(sql::PreparedStmt& statement, int index, const QString& text)
{
    statement.BindValue(index, sql::Value(text), !text.isEmpty());
}

} // namespace

CPacks* CTheDocumentSQL::LoadedPackSets()
{
    CPacks* packs = m_designLibrary.Packs();
    if (packs && !m_designLibrary.PackSetsLoaded()) {
        LoadPackSets();
        m_designLibrary.SetPackSetsLoaded(true);
    }
    return packs;
}

void CTheDocumentSQL::LoadPackSets()
{
    // A failed read leaves no sets and the flag clear, so the next request reads again.
    m_designLibrary.SetPackSets({});
    auto statement = m_statements->Prepare(sql::FindStatement("packsets", "Load"));
    auto rows = statement->Execute();
    std::vector<PackSetRecord> sets;
    QString lastId;
    while (rows->Next()) {
        const QString id = Column(*rows, 0).ToQString();
        if (sets.empty() || id != lastId) {
            sets.push_back({id, Column(*rows, 2).ToQString(), {}});
            lastId = id;
        }
        if (!Column(*rows, 3).IsNull())
            sets.back().entries.push_back(
                {Column(*rows, 4).ToQString(), Column(*rows, 5).ToQString(), Column(*rows, 6).ToQString()});
    }
    m_designLibrary.SetPackSets(sets);
}

void CTheDocumentSQL::StorePackSets()
{
    const std::vector<PackSetRecord> sets = m_designLibrary.PackSets();
    sql::Transaction transaction(Server());
    m_statements->Prepare(sql::FindStatement("packsets", "Mark"))->Execute();
    auto insertSet = m_statements->Prepare(sql::FindStatement("packsets", "InsertSet"));
    auto insertEntry = m_statements->Prepare(sql::FindStatement("packsets", "InsertEntry"));
    std::int16_t n = 0;
    for (const PackSetRecord& set : sets) {
        insertSet->BindValue(0, sql::Value(), false);
        insertSet->BindValue(1, sql::Value(++n));
        BindTextOrNull(*insertSet, 2, set.description);
        insertSet->Execute();
        std::int16_t m = 0;
        for (const PackSetRecord::Entry& entry : set.entries) {
            insertEntry->BindValue(0, sql::Value(++m));
            BindTextOrNull(*insertEntry, 1, entry.layout);
            BindTextOrNull(*insertEntry, 2, entry.description);
            BindTextOrNull(*insertEntry, 3, entry.keyCode);
            insertEntry->Execute();
        }
    }
    m_statements->Prepare(sql::FindStatement("packsets", "DeleteMarked"))->Execute();
    transaction.Commit();
}

void CTheDocumentSQL::GetPackSets(CPacks& packs) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    if (self->LoadedPackSets())
        self->m_designLibrary.CopyPacksTo(packs);
}

bool CTheDocumentSQL::EditPackSets(QWidget* parent)
{
    // The dialog starts from the stored list: one not read yet would be stored back empty.
    if (!LoadedPackSets() || !m_designLibrary.EditPackSets(parent))
        return false;
    StorePackSets();
    PacksChangeEvent event;
    RaiseEvent(event);
    return true;
}

bool CTheDocumentSQL::HasPackSet(const QString& code) const
{
    const_cast<CTheDocumentSQL*>(this)->LoadedPackSets();
    return const_cast<JobDesignLibrary&>(m_designLibrary).HasPackLayout(code);
}

bool CTheDocumentSQL::IsValidPlateKey(const QString& key) const
{
    const_cast<CTheDocumentSQL*>(this)->LoadedPackSets();
    return const_cast<JobDesignLibrary&>(m_designLibrary).IsValidPlateKey(key);
}
