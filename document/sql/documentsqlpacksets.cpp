// The database back end's pack sets: one list shared by every job of the database (the PackSets
// rows without a job, with their PackSetIncludes), loaded once per back end into the job's design
// library and written back by id after the pack sets dialog.
#include "document/sql/documentsql.h"

#include "document/packlayoutkey.h"
#include "document/jobfileevents.h"
#include "document/sql/queuecaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqlpacksetsStatements{
    {"packsets", "Load",
     "SELECT Sets.PackSetID,Sets.Sequence,Sets.Description, Includes.Sequence,Includes.Layout,Includes.Description,"
     "Includes.KeyCode FROM PackSets AS Sets LEFT OUTER JOIN PackSetIncludes AS Includes ON "
     "Sets.PackSetID=Includes.PackSetID WHERE JobID IS NULL ORDER BY Sets.Sequence,Includes.Sequence",
     0},
    {"packsets", "Stored", "SELECT PackSetID FROM PackSets WHERE JobID IS NULL FOR UPDATE", 0},
    {"packsets", "InsertSet", "INSERT INTO PackSets (JobID,Sequence,Description) VALUES (?:3)", 3},
    {"packsets", "UpdateSet", "UPDATE PackSets SET Sequence=?,Description=? WHERE PackSetID=? AND JobID IS NULL", 3},
    {"packsets", "DeleteEntries", "DELETE FROM PackSetIncludes WHERE PackSetID=?", 1},
    {"packsets", "InsertEntry",
     "INSERT INTO PackSetIncludes (PackSetID,Sequence,Layout,Description,KeyCode) VALUES (?:5)", 5},
    {"packsets", "DeleteSet", "DELETE FROM PackSets WHERE PackSetID=? AND JobID IS NULL", 1},
    {"packsets", "ForgetSet", "UPDATE PackQueues SET PackSetID=NULL WHERE PackSetID=?", 1},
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
    m_queueCaches->packSetIds.clear();
    for (const PackSetRecord& set : sets)
        m_queueCaches->packSetIds.insert(CObjectID(set.key));
}

void CTheDocumentSQL::StorePackSets()
{
    // Sets are written by their ids: a queue's pack set stays valid, and sets that another
    // workstation added since this one read the list are kept.
    std::vector<PackSetRecord> sets = m_designLibrary.PackSets();
    ObjectIDSet storedIds;
    bool removed = false;
    sql::RunTransaction(Server(), [&] {
        // A run again starts from the dialog's sets.
        sets = m_designLibrary.PackSets();
        storedIds.clear();
        removed = false;
        ObjectIDSet existing;
        auto stored = m_statements->Prepare(sql::FindStatement("packsets", "Stored"))->Execute();
        while (stored->Next())
            existing.insert(CObjectID(Column(*stored, 0).ToQString()));
        stored.reset();
        auto insertSet = m_statements->Prepare(sql::FindStatement("packsets", "InsertSet"));
        auto updateSet = m_statements->Prepare(sql::FindStatement("packsets", "UpdateSet"));
        auto deleteEntries = m_statements->Prepare(sql::FindStatement("packsets", "DeleteEntries"));
        auto insertEntry = m_statements->Prepare(sql::FindStatement("packsets", "InsertEntry"));
        std::int16_t n = 0;
        for (PackSetRecord& set : sets) {
            const CObjectID key(set.key);
            CObjectID id;
            if (m_queueCaches->packSetIds.count(key) && existing.count(key)) {
                updateSet->BindValue(0, sql::Value(++n));
                BindTextOrNull(*updateSet, 1, set.description);
                updateSet->BindValue(2, sql::Value(key.Text()));
                updateSet->Execute();
                deleteEntries->BindValue(0, sql::Value(key.Text()));
                deleteEntries->Execute();
                id = key;
            } else {
                insertSet->BindValue(0, sql::Value(), false);
                insertSet->BindValue(1, sql::Value(++n));
                BindTextOrNull(*insertSet, 2, set.description);
                insertSet->Execute();
                id = CObjectID(m_statements->GetLastInsertIdText());
            }
            std::int16_t m = 0;
            for (const PackSetRecord::Entry& entry : set.entries) {
                insertEntry->BindValue(0, sql::Value(id.Text()));
                insertEntry->BindValue(1, sql::Value(++m));
                BindTextOrNull(*insertEntry, 2, entry.layout);
                BindTextOrNull(*insertEntry, 3, entry.description);
                BindTextOrNull(*insertEntry, 4, entry.keyCode);
                insertEntry->Execute();
            }
            set.key = id.Text();
            storedIds.insert(id);
        }
        // Only the sets this back end read and the dialog removed go, with their entries; a queue
        // of any job that named one has no pack set from now on, rather than a dangling id.
        auto deleteSet = m_statements->Prepare(sql::FindStatement("packsets", "DeleteSet"));
        auto forgetSet = m_statements->Prepare(sql::FindStatement("packsets", "ForgetSet"));
        for (const CObjectID& id : m_queueCaches->packSetIds) {
            if (storedIds.count(id) || !existing.count(id))
                continue;
            forgetSet->BindValue(0, sql::Value(id.Text()));
            forgetSet->Execute();
            deleteSet->BindValue(0, sql::Value(id.Text()));
            deleteSet->Execute();
            removed = true;
        }
    });
    if (removed)
        m_queueCaches->entries.clear();
    // The sets made in the dialog take the ids the database gave them.
    m_designLibrary.SetPackSets(sets);
    m_queueCaches->packSetIds = storedIds;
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
    QString key;
    return FindPackSet(code, key);
}

bool CTheDocumentSQL::FindPackSet(const QString& code, QString& key) const
{
    return FindPackLayoutKey(const_cast<CTheDocumentSQL*>(this)->LoadedPackSets(), code, &key);
}

bool CTheDocumentSQL::IsValidPlateKey(const QString& key) const
{
    const_cast<CTheDocumentSQL*>(this)->LoadedPackSets();
    return const_cast<JobDesignLibrary&>(m_designLibrary).IsValidPlateKey(key);
}
