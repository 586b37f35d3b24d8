// The database back end's families and family sets: listing, finding, reading, renaming, re-keying,
// moving, adding and deleting them, and the answers about the images matched to a family.
#include "document/sql/documentsql.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/sql/detailssplit.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/matchestopic.h"
#include "document/sql/newkeys_p.h"
#include "platform/com/guid.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDateTime>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The most markers one statement of a round's details rows takes (the server allows 65,535).
constexpr int kFamilyRowMarkers = 60000;

// The last number of an entry is its count of markers and must equal the question marks in its
// text, as the eight of "Insert" do. The methods below look entries up by topic and name at run
// time, so renaming one means changing its callers as well.
const sql::StatementRegistration kDocumentsqlfamiliesStatements{
    {"families", "List", "SELECT FamilyID FROM Families WHERE JobID=?", 1},
    {"families", "InNoSet", "SELECT FamilyID FROM Families WHERE JobID=? AND FamilySetID IS NULL", 1},
    {"families", "InSet", "SELECT FamilyID FROM Families WHERE JobID=? AND FamilySetID=?", 2},
    {"families", "SetOf", "SELECT FamilySetID FROM Families WHERE FamilyID=?", 1},
    {"families", "SetSet", "UPDATE Families SET FamilySetID=? WHERE FamilyID=?", 2},
    {"families", "SetName", "UPDATE Families SET Name=? WHERE FamilyID=?", 2},
    {"families", "SetIdentifier", "UPDATE Families SET FamilyIdentifier=? WHERE FamilyID=?", 2},
    {"families", "SetKey", "UPDATE Families SET FamilyKey=? WHERE FamilyID=?", 2},
    {"families", "FindByKey", "SELECT FamilyID FROM Families WHERE JobID=? AND FamilyKey=?", 2},
    {"families", "FindByGID", "SELECT FamilyID FROM Families WHERE JobID=? AND FamilyGID=?", 2},
    {"families", "FindByKeyInAnyJob", "SELECT FamilyID FROM Families WHERE FamilyKey=?", 1},
    {"families", "JobOf", "SELECT JobID FROM Families WHERE FamilyID=?", 1},
    {"families", "DeleteOrderItems", "DELETE FROM OrderItems WHERE FamilyID=?", 1},
    {"families", "Delete", "DELETE FROM Families WHERE FamilyID=?", 1},
    {"families", "Insert",
     "INSERT INTO Families (JobID,FamilyGID,FamilyKey,FamilySetID,FolderID,Name,CreatedAt,CreatedBy) VALUES "
     "(?,?,?,?,?,?,?,?)",
     8},
    {"families", "InsertLabel", "INSERT INTO FamilyLabels (FamilyID,Label) VALUES (?,?)", 2},
    {"families", "KeyOf", "SELECT FamilyKey FROM Families WHERE FamilyID=?", 1},
    {"families", "SetSetName", "UPDATE FamilySets SET Name=? WHERE FamilySetID=?", 2},
    {"families", "SetSetKey", "UPDATE FamilySets SET FamilySetKey=? WHERE FamilySetID=?", 2},
    {"families", "FindSetByKey", "SELECT FamilySetID FROM FamilySets WHERE JobID=? AND FamilySetKey=?", 2},
    {"families", "DeleteSet", "DELETE FROM FamilySets WHERE FamilySetID=?", 1},
    {"families", "InsertSet", "INSERT INTO FamilySets (JobID,FamilySetKey,Name) VALUES (?,?,?)", 3},
    {"families", "SetKeyOf", "SELECT FamilySetKey FROM FamilySets WHERE FamilySetID=?", 1},
};

} // namespace

// Family sets.

CObjectIDList CTheDocumentSQL::GetFamilySets() const
{
    // The empty id stands for no set, so an entry held under it is not listed.
    CObjectIDList ids;
    for (const auto& entry : GetFamilySetRecords())
        if (!entry.first.IsEmpty())
            ids.append(entry.first);
    return ids;
}

// An empty key is allowed: AddFamilySet then draws one.
CObjectID CTheDocumentSQL::CreateFamilySet(const QString& name, const QString& key)
{
    CFamilySetRecord set;
    set.Name = name;
    set.FamilySetKey = key;
    return AddFamilySet(set);
}

CObjectID CTheDocumentSQL::AddFamilySet(const CFamilySetRecord& set)
{
    // The marker order follows the column list of "InsertSet": job, key, name.
    auto insert = Server().Prepare(sql::StatementText("families", "InsertSet"), 3);
    insert->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    insert->BindValue(1, sql::Value(set.FamilySetKey.isEmpty() ? MakeRandomKey() : set.FamilySetKey));
    // A null name is turned into an empty text, so the column gets an empty string for a set
    // without a name.
    insert->BindValue(2, sql::Value(set.Name.isNull() ? QStringLiteral("") : set.Name));
    insert->Execute();
    // The last insert id belongs to the latest insert on this connection, so it is taken before
    // anything else can insert.
    const CObjectID id(QString::number(Server().GetLastInsertId()));
    auto keyOf = m_statements->Prepare(sql::FindStatement("families", "SetKeyOf"));
    BindId(*keyOf, 0, id);
    // The key is read back from the row, so the cache holds what the database stored, whether the
    // key was given or drawn.
    const QString key = keyOf->Execute()->GetSingleValue().ToQString();
    FamilyCache& cache = *m_familyCache;
    // A stale set list is left alone. One record added to it would not make it complete, and the
    // next full read finds the new row anyway.
    if (!cache.setsStale) {
        CFamilySetRecord record(set);
        record.id = id.Text();
        record.FamilySetKey = key;
        cache.sets[id] = record;
    }
    // A new set has no families yet.
    cache.setFamilies.EnsureKey(id);
    // Raised after the caches are filled, so a listener that asks for the new set at once gets it.
    AddFamilySetEvent added(id);
    RaiseEvent(added);
    return id;
}

// An id the job does not have reads as an empty record; the set list is not given an entry for it.
CFamilySetRecord CTheDocumentSQL::GetFamilySet(const CObjectID& set) const
{
    // The lookup uses find and not the index operator, which would add an entry for an unknown id.
    const auto& sets = GetFamilySetRecords();
    auto found = sets.find(set);
    return found == sets.end() ? CFamilySetRecord() : found->second;
}

QString CTheDocumentSQL::GetFamilySetKey(const CObjectID& set) const
{
    return GetFamilySet(set).FamilySetKey;
}

QString CTheDocumentSQL::GetFamilySetName(const CObjectID& set) const
{
    return GetFamilySet(set).Name;
}

// The statement runs first. If it throws, the cached name stays as it was and no event goes out.
void CTheDocumentSQL::SetFamilySetName(const CObjectID& set, const QString& name)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetSetName"));
    statement->BindValue(0, sql::Value(name.isNull() ? QStringLiteral("") : name));
    BindId(*statement, 1, set);
    statement->Execute();
    FamilyCache& cache = *m_familyCache;
    if (!cache.setsStale) {
        auto found = cache.sets.find(set);
        if (found != cache.sets.end())
            found->second.Name = name;
    }
    RenameFamilySetEvent renamed(set);
    RaiseEvent(renamed);
}

// Takes no key from the caller: it draws a random one, stores it and returns it. No event is
// raised, so the return value is how the caller learns of the change.
QString CTheDocumentSQL::SetFamilySetKey(const CObjectID& set)
{
    const QString key = MakeRandomKey();
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetSetKey"));
    statement->BindValue(0, sql::Value(key));
    BindId(*statement, 1, set);
    statement->Execute();
    FamilyCache& cache = *m_familyCache;
    // The record is changed only when the list is current and knows the set; otherwise nothing is
    // entered.
    if (!cache.setsStale) {
        auto found = cache.sets.find(set);
        if (found != cache.sets.end())
            found->second.FamilySetKey = key;
    }
    return key;
}

// The search is bound to the open job, so a set of another job with the same key is not found.
CObjectID CTheDocumentSQL::FindFamilySetByKey(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "FindSetByKey"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    return IdText(statement->Execute()->GetSingleValue());
}

void CTheDocumentSQL::DeleteFamilySet(const CObjectID& set)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "DeleteSet"));
    BindId(*statement, 0, set);
    statement->Execute();
    // The set is named in three places: its own record, the list of its families, and the parent
    // kept for each family. All three must let go of it, or GetFamilySetOfFamily would go on
    // answering with the deleted id.
    FamilyCache& cache = *m_familyCache;
    if (!cache.setsStale)
        cache.sets.erase(set);
    cache.setFamilies.EraseKey(set);
    cache.familySet.EraseParents({set});
    // The schema moves the set's families to no set: the list of families without one is read
    // again on its next use.
    if (!set.IsEmpty())
        cache.setFamilies.EraseKey(CObjectID());
    RemoveFamilySetEvent removed(set);
    RaiseEvent(removed);
}

// The database back end locks no set, so the id is not looked at.
bool CTheDocumentSQL::IsFamilySetChangeAllowed(const CObjectID&) const
{
    return true;
}

// Families: lists and lookups.

CObjectIDList CTheDocumentSQL::GetFamilies() const
{
    // Read once, then answered from the cache. EnterNewFamily and EnterImportedFamily append to
    // the list only when it is loaded, because a later first read finds their rows by itself.
    SortedIdList& ids = m_familyCache->ids;
    if (!ids.IsLoaded()) {
        ids = ReadJobIds(*m_statements->Prepare(sql::FindStatement("families", "List")), std::int32_t(GetOpenJobID()));
    }
    return ids.List();
}

bool CTheDocumentSQL::FamilyExists(const CObjectID& family) const
{
    // Called for its side effect: it loads the ids that the next line searches. The returned copy
    // is not needed.
    GetFamilies();
    return m_familyCache->ids.Contains(family);
}

CObjectIDList CTheDocumentSQL::GetFamiliesInSet(const CObjectID& set) const
{
    FamilyCache& cache = *m_familyCache;
    // The test is on the pointer, so a list that is cached but empty counts as an answer and the
    // database is not asked again.
    if (const CLinkCache::Keys* families = cache.setFamilies.Find(set))
        return ListOf(*families);
    // Two statements are needed because in SQL a comparison with NULL is never true: families
    // without a set are found with IS NULL only. "InNoSet" therefore has one marker and "InSet"
    // has two. ReadChildrenOf is given both caches, the families of a set and the set of a family.
    auto statement = m_statements->Prepare(sql::FindStatement("families", set.IsEmpty() ? "InNoSet" : "InSet"));
    return ReadChildrenOf(*statement, std::int32_t(GetOpenJobID()), set, cache.setFamilies, cache.familySet);
}

CObjectID CTheDocumentSQL::GetFamilySetOfFamily(const CObjectID& family) const
{
    CParentCache& sets = m_familyCache->familySet;
    // A pointer tells a cached answer from a miss: a family in no set has an empty id as its
    // parent, and that is a valid answer.
    if (const CObjectID* set = sets.Find(family))
        return *set;
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetOf"));
    BindId(*statement, 0, family);
    const CObjectID set = IdText(statement->Execute()->GetSingleValue());
    sets.SetParent(family, set);
    return set;
}

// Returns a copy, so changes a caller makes to it reach neither the cache nor the database.
CFamilyRecord CTheDocumentSQL::GetFamily(const CObjectID& family) const
{
    return GetFamilyRecord(family);
}

QString CTheDocumentSQL::GetFamilyName(const CObjectID& family) const
{
    return GetFamilyRecord(family).Name;
}

QString CTheDocumentSQL::GetFamilyKey(const CObjectID& family) const
{
    return GetFamilyRecord(family).FamilyKey;
}

// Every database family has a key.
QString CTheDocumentSQL::EnsureFamilyKey(const CObjectID& family)
{
    // Other than its name suggests, this only reads: nothing is drawn or written.
    return GetFamilyKey(family);
}

QString CTheDocumentSQL::GetFamilyIdentifier(const CObjectID& family) const
{
    return GetFamilyRecord(family).GetIdentifier();
}

// The text comes from EnsureGIDText over the cached record, and AddFamily uses the same helper
// before it stores a GID.
QByteArray CTheDocumentSQL::GetFamilyGIDString(const CObjectID& family) const
{
    return EnsureGIDText(GetFamilyRecord(family));
}

// Limited to the open job; FindFamilyByKeyInAnyJob is the search across jobs.
CObjectID CTheDocumentSQL::FindFamilyByKey(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "FindByKey"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    return IdText(statement->Execute()->GetSingleValue());
}

CObjectID CTheDocumentSQL::FindFamilyByGID(const QByteArray& gid) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "FindByGID"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    // The GID is bound from its bytes, marked as UTF-8, without passing through a QString.
    statement->BindValue(1, sql::Value::FromText(gid, sql::Value::Utf8CodePage));
    return IdText(statement->Execute()->GetSingleValue());
}

// The family found may belong to a job other than the open one. GetFamilyJobID tells which, and
// the cached lists here cover the open job only.
CObjectID CTheDocumentSQL::FindFamilyByKeyInAnyJob(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "FindByKeyInAnyJob"));
    statement->BindValue(0, sql::Value(key));
    return IdText(statement->Execute()->GetSingleValue());
}

qint32 CTheDocumentSQL::GetFamilyJobID(const CObjectID& family) const
{
    // Asks the database each time and not the cached records, since the family may be one of
    // another job.
    auto statement = m_statements->Prepare(sql::FindStatement("families", "JobOf"));
    BindId(*statement, 0, family);
    return statement->Execute()->GetSingleValue().ToInt();
}

CObjectID CTheDocumentSQL::FindFamilyByIdentifier(const QString& identifier) const
{
    // Without this test an empty text would equal the empty identifier of the first family that
    // has none, and that family would be returned.
    if (identifier.isEmpty())
        return CObjectID();
    // The identity field that is set comes first. Only when there is none is one looked for among
    // the family fields, and if that fails too, the identifier column alone is compared.
    CObjectID field = GetFamilyIdentityField();
    if (field.IsEmpty())
        field = FindIdField(EnsureDetailsSetup().familyFields);
    // The first family in job order that carries the text, in its identifier column or else in
    // its identifier field.
    for (const CObjectID& family : GetFamilies()) {
        // Both places are tested for one family before the next is looked at. If family 3 has
        // "ab12" in its field and family 7 has "AB12" in its column, a search for "AB12" returns
        // family 3, as case does not count.
        const auto& record = GetFamilyRecord(family);
        if (record.GetIdentifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return family;
        if (!field.IsEmpty() && VariantToText(record.details.GetValue(field)).compare(identifier, Qt::CaseInsensitive) == 0)
            return family;
    }
    return CObjectID();
}

// Changing a family: the statement first, then the cache, then the events.

void CTheDocumentSQL::SetFamilyName(const CObjectID& family, const QString& name)
{
    // A null name is stored as an empty text, as in AddFamily.
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetName"));
    statement->BindValue(0, sql::Value(name.isNull() ? QStringLiteral("") : name));
    BindId(*statement, 1, family);
    statement->Execute();
    // This reads the record if it is not held yet, unlike SetFamilyIdentifier, which changes a
    // held record only. As the statement has already run, a record read at this point has the new
    // name too.
    GetFamilyRecord(family).Name = name;
    RenameFamilyEvent renamed(family);
    RaiseEvent(renamed);
    // The second event carries no id. It tells listeners that show the families as a whole, while
    // the first names the one that changed.
    FamilyEvent families;
    RaiseEvent(families);
}

void CTheDocumentSQL::SetFamilyIdentifier(const CObjectID& family, const QString& identifier)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetIdentifier"));
    // An empty identifier is bound as absent, so clearing it writes NULL and not an empty text.
    statement->BindValue(0, sql::Value(identifier), !identifier.isEmpty());
    BindId(*statement, 1, family);
    statement->Execute();
    auto cached = m_familyCache->records.find(family);
    // A record that is not held needs no change, because its first read takes the new value from
    // the row.
    if (cached != m_familyCache->records.end())
        cached->second.SetIdentifier(identifier);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

QString CTheDocumentSQL::SetFamilyKey(const CObjectID& family)
{
    // The key is neither const nor captured by value: WriteWithNewKey may put another key in it
    // and run the write again, and the one returned must be the one that was stored.
    QString key = MakeRandomKey();
    WriteWithNewKey("Families_Key", key, true, [&] { StoreFamilyKey(family, key); });
    return key;
}

// The key a caller gives (the data pages' unique keys) is stored as it is, and the pages hear of it.
void CTheDocumentSQL::SetFamilyKeyText(const CObjectID& family, const QString& key)
{
    StoreFamilyKey(family, key);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

// Shared by SetFamilyKey, which returns the key, and SetFamilyKeyText, which raises the events;
// this method announces nothing itself. The cache is changed after Execute, so an attempt that
// throws because the key is taken leaves the cached key as it was.
void CTheDocumentSQL::StoreFamilyKey(const CObjectID& family, const QString& key)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetKey"));
    statement->BindValue(0, sql::Value(key.isNull() ? QStringLiteral("") : key));
    BindId(*statement, 1, family);
    statement->Execute();
    auto cached = m_familyCache->records.find(family);
    if (cached != m_familyCache->records.end())
        cached->second.FamilyKey = key;
}

void CTheDocumentSQL::SetFamilySet(const CObjectID& family, const CObjectID& set)
{
    // The old set must be known before the update. The list to unlink from and the move event both
    // need it, and the row no longer has it afterwards.
    const CObjectID old = GetFamilySetOfFamily(family);
    // A move to the set the family is already in writes nothing and raises no event. That includes
    // a move from no set to no set.
    if (old.Text() == set.Text())
        return;
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SetSet"));
    // An empty set id is passed on as it is: this is how a family is taken out of its set.
    BindId(*statement, 0, set);
    BindId(*statement, 1, family);
    statement->Execute();
    FamilyCache& cache = *m_familyCache;
    cache.familySet.SetParent(family, set);
    // The list of families without a set follows too.
    if (cache.setFamilies.Find(old))
        cache.setFamilies.Unlink(old, family);
    // Only a list that is already loaded gets the link. A new entry with this one family in it
    // would be taken by GetFamiliesInSet for the whole set: with five families stored, it would
    // answer one.
    if (cache.setFamilies.Find(set))
        cache.setFamilies.Link(set, family);
    MoveFamilyEvent moved(family, old, set);
    RaiseEvent(moved);
    FamilyEvent families;
    RaiseEvent(families);
}

// As with the sets, the back end refuses no change to a family.
bool CTheDocumentSQL::IsFamilyChangeAllowed(const CObjectID&) const
{
    return true;
}

// Adding and deleting.

CObjectID CTheDocumentSQL::CreateFamily(const CObjectID& set, const CObjectID& folder, const QString& name,
                                        const CDetailsValues& values, const QString& key)
{
    // The creation stamp is left null, so AddFamily fills in the present time and user. An empty
    // key makes it draw one.
    CFamilyRecord record;
    record.Name = name;
    record.details = values;
    record.FamilyKey = key;
    return AddFamily(record, set, folder);
}

CObjectID CTheDocumentSQL::AddFamily(const CFamilyRecord& family, const CObjectID& set, const CObjectID& folder)
{
    // Worked on as a copy, because the key the row ends up with is written into it below.
    CFamilyRecord record(family);
    // A record that brings its own stamp keeps it, so a family copied from elsewhere does not look
    // newly made.
    const CreationInfo stamp =
        record.creation.IsNull() ? CreationInfo(QDateTime::currentDateTime(), GetUserAtComputer()) : record.creation;
    const QByteArray gid = GIDTextOrNew(EnsureGIDText(record));
    // Remembered before the key is filled in, because WriteWithNewKey must know whether the key
    // was drawn here or given by the caller. A given key is not one to be swapped for another.
    const bool drawnKey = record.FamilyKey.isEmpty();
    QString key = drawnKey ? MakeRandomKey() : record.FamilyKey.Text();
    CObjectID id;
    // The family, its details and its label are stored together or not at all. The caches are
    // touched only after this block, so a failure leaves nothing to undo in memory.
    sql::RunTransaction(Server(), [&] {
        auto insert = Server().Prepare(sql::StatementText("families", "Insert"), 8);
        // Marker 2, the key, is left out of this run of bindings. It is bound inside the write
        // below, so that each attempt sends the current key while the other values stay bound.
        insert->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        insert->BindValue(1, sql::Value(gid.constData()));
        BindId(*insert, 3, set);
        BindId(*insert, 4, folder);
        insert->BindValue(5, sql::Value(record.Name.isNull() ? QStringLiteral("") : record.Name));
        // A time that is not valid and a creator that is null are bound as absent, so the columns
        // get NULL.
        insert->BindValue(6, sql::Value(stamp.created), stamp.created.isValid());
        insert->BindValue(7, sql::Value(stamp.creator), !stamp.creator.isNull());
        WriteWithNewKey("Families_Key", key, drawnKey, [&] {
            insert->BindValue(2, sql::Value(key));
            insert->Execute();
        });
        // The rows beside it name the new family by its id, read before any other insert runs.
        id = CObjectID(QString::number(Server().GetLastInsertId()));
        const CDetailsSplit split = GetFamilyDetailsSplit(record.details, false);
        InsertNewDetailsRows(Server(), "FamilyDetails", "FamilyExtras", "FamilyID", id, split, IsVariantEmpty,
                             m_statements.get());
        // A family without a label gets no row in FamilyLabels, rather than a row with an empty
        // text.
        if (!record.label.isEmpty()) {
            auto label = m_statements->Prepare(sql::FindStatement("families", "InsertLabel"));
            BindId(*label, 0, id);
            label->BindValue(1, sql::Value(record.label));
            label->Execute();
        }
        // Read before the commit: when it fails, the family goes back with the transaction and
        // no cache holds its id.
        auto keyOf = m_statements->Prepare(sql::FindStatement("families", "KeyOf"));
        BindId(*keyOf, 0, id);
        record.FamilyKey = keyOf->Execute()->GetSingleValue().ToQString();
    });
    // Only now, with the rows stored, do the caches and the listeners learn of the family.
    EnterNewFamily(id, record, gid, stamp, set, folder);
    return id;
}

void CTheDocumentSQL::EnterNewFamily(const CObjectID& id, CFamilyRecord record, const QByteArray& gid,
                                     const CreationInfo& stamp, const CObjectID& set, const CObjectID& folder)
{
    FamilyCache& cache = *m_familyCache;
    // An unloaded list stays unloaded: appending to it could make the new id look like the job's
    // whole list.
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    record.id = id.Text();
    // Only the time and the creator go into the cached stamp, the two parts the row has columns
    // for.
    record.creation = CreationInfo(stamp.created, stamp.creator);
    // The cached GID is the one the row holds.
    record.SetGID(gid);
    cache.records[id] = record;
    // The two parents are entered even when they are empty, as a new family's set and home folder
    // are known here without asking.
    cache.familySet.SetParent(id, set);
    cache.homeFolder.SetParent(id, folder);
    // Linked only where the set's list is already held; an entry made here would pass for the
    // complete list. The folder's list and the label's follow the same rule.
    if (cache.setFamilies.Find(set))
        cache.setFamilies.Link(set, id);
    if (cache.folderFamilies.Find(folder))
        cache.folderFamilies.Link(folder, id);
    // A new family belongs to no folder beside its home.
    cache.folderMemberships.EnsureKey(id);
    if (!record.label.isEmpty() && cache.labels.HasLabel(record.label))
        cache.labels.Link(record.label, id);
    // A new family has no members yet, so its empty list is entered as known.
    cache.members.EnsureKey(id);
    // A new family carries its own identifier value.
    cache.idValuesStale = true;
    // The events come last, so that a listener reading the family back finds the record, the lists
    // and the parents in place.
    AddFamilyEvent added(id);
    RaiseEvent(added);
    FamilyEvent families;
    RaiseEvent(families);
    // Without a home folder no folder's content has changed, so the folder listeners are not
    // called.
    if (!folder.IsEmpty()) {
        FolderEvent folders;
        RaiseEvent(folders);
    }
}

std::vector<CObjectID> CTheDocumentSQL::FindFamilyCandidates(const std::vector<RowCandidate>& candidates,
                                                             std::vector<bool>& meetsEarlier)
{
    // The search itself is shared; this call names the table and its id, GID and key columns. The
    // meetsEarlier list is passed through by reference.
    return FindRowCandidates("Families", "FamilyID", "FamilyGID", "FamilyKey", candidates, meetsEarlier);
}

bool CTheDocumentSQL::JobHoldsNoFamilies()
{
    // Outside a transaction the answer is false without a question to the server, even for an
    // empty job. So true is a firm answer, while false does not prove that there are families.
    if (Server().TransactionDepth() == 0)
        return false;
    // One row is enough to decide, hence the LIMIT. The job id is a number, so it can stand in the
    // text without a marker.
    return !Server().Query("SELECT 1 FROM Families WHERE JobID=" + QByteArray::number(GetOpenJobID()) + " LIMIT 1")->Next();
}

namespace {

// The members of new families with the sort order and responsibility their entries leave, each
// entry written over the ones before it as SetFamilyMemberOrder writes them: a responsible
// member takes the flag from every other, an entry without it clears the member's own.
// Deferred: each statement goes with its answer read later (sql::PreparedStmt::ExecuteDeferred).
void WriteNewFamilyMembers(sql::StatementCache& statements, const std::vector<CTheDocumentSQL::WrittenFamily>& families,
                           const std::vector<CObjectID>& ids, bool deferred)
{
    struct Member {
        // A position in the families list and in ids, which run side by side; it is not a database
        // id.
        size_t family;
        CObjectID subject;
        QString sortOrder;
        bool responsible = false;
    };
    std::vector<Member> members;
    for (size_t f = 0; f < families.size(); ++f) {
        // Marks where this family's members begin, so its entries below cannot change the members
        // of the families before it.
        const size_t first = members.size();
        // A subject given twice is one member, as AddMember's insert skips the second.
        ObjectIDSet seen;
        for (const CObjectID& subject : families[f].members)
            if (seen.insert(subject).second)
                members.push_back(Member{f, subject, QString(), false});
        // The order of the entries matters. With members A and B, a responsible entry for A
        // followed by one for B sets A, then clears A and sets B. If B's entry is not responsible,
        // A keeps the flag and only B's own is cleared.
        for (const auto& entry : families[f].memberEntries) {
            for (size_t m = first; m < members.size(); ++m) {
                if (members[m].subject == entry.first) {
                    members[m].sortOrder = entry.second.SortOrder;
                    members[m].responsible = entry.second.Responsibility;
                } else if (entry.second.Responsibility) {
                    members[m].responsible = false;
                }
            }
        }
    }
    constexpr int kRows = 500;
    // With 1200 members this sends statements of 500, 500 and 200 rows, the full ones with 2000
    // markers each. The last one has a text of its own, as its row count differs.
    for (size_t first = 0; first < members.size(); first += kRows) {
        const int n = int(std::min(members.size() - first, size_t(kRows)));
        // No IGNORE: a sort order too long for its column fails the merge, as SetMemberOrder's update does.
        QByteArray text = "INSERT INTO FamilyMembers (FamilyID,SubjectID,SortOrder,Responsibility) VALUES ";
        text += sql::RepeatedRows("(?,?,?,?)", ",(?,?,?,?)", n);
        auto insert = statements.Prepare(text, n * 4);
        for (int i = 0; i < n; ++i) {
            const Member& member = members[first + size_t(i)];
            BindId(*insert, i * 4, ids[member.family]);
            BindId(*insert, i * 4 + 1, member.subject);
            // An empty sort order is stored as NULL, and so is the responsibility of a member
            // without it: the column gets 1 or NULL, not 0.
            insert->BindValue(i * 4 + 2, sql::Value(member.sortOrder), !member.sortOrder.isEmpty());
            insert->BindValue(i * 4 + 3, sql::Value(std::int32_t(1)), member.responsible);
        }
        // A deferred statement's failure is not seen here but when its answer is read, so the
        // caller's transaction has to be still open then.
        if (deferred)
            insert->ExecuteDeferred();
        else
            insert->Execute();
    }
}

} // namespace

// AddFamily's rows for every family, then its label, tags and members, in a few multi-row
// statements of one transaction.
std::vector<CObjectID> CTheDocumentSQL::WriteFamilies(std::vector<WrittenFamily>& families)
{
    std::vector<CObjectID> ids;
    // An insert without rows is not valid SQL, so an empty round ends before any statement or
    // transaction.
    if (families.empty())
        return ids;
    const int count = int(families.size());
    std::vector<QByteArray> gids;
    gids.reserve(families.size());
    std::vector<char> drawnKeys;
    drawnKeys.reserve(families.size());
    // One moment for the round's new rows (the clock read once, not once a family).
    const CreationInfo now(QDateTime::currentDateTime(), GetUserAtComputer());
    // The records are changed in place: the caller's families receive their stamps and drawn keys
    // here and their ids at the end. The gids and drawnKeys lists keep the same order, so one
    // index serves all three.
    for (WrittenFamily& family : families) {
        CFamilyRecord& record = family.record;
        family.stamp = record.creation.IsNull() ? now : record.creation;
        gids.push_back(GIDTextOrNew(EnsureGIDText(record)));
        // Must come before the next step fills in the key, or each key would count as given and
        // none could be drawn again.
        drawnKeys.push_back(record.FamilyKey.isEmpty());
        if (record.FamilyKey.isEmpty())
            record.FamilyKey = MakeRandomKey();
    }
    const std::int32_t jobId = GetOpenJobID();
    // The members give no answer that is needed: inside the caller's transaction (which their
    // failure fails) they go out after the families' own, with their answer read later, so that
    // the caller's next work goes on while the server takes them; only where each sort order is a
    // text the column takes, so that one too long still fails here.
    bool deferMembers = Server().TransactionDepth() > 0;
    // One sort order that does not qualify turns deferring off for the whole round: a single text
    // of 65 characters sends the members of all families inside the transaction.
    for (const WrittenFamily& family : families)
        for (const auto& entry : family.memberEntries) {
            const QString& order = entry.second.SortOrder;
            deferMembers = deferMembers && order.size() <= 64 && order.isValidUtf16() && !order.contains(QChar(0));
        }
    constexpr int kRows = 500;
    // Writes rows of (family, text) pairs in statements of kRows.
    auto writePairs = [&](const QByteArray& head, const std::vector<std::pair<size_t, QString>>& pairs) {
        // The step is the same kRows for labels and tags. An empty list of pairs sends nothing.
        for (size_t first = 0; first < pairs.size(); first += kRows) {
            const int n = int(std::min(pairs.size() - first, size_t(kRows)));
            QByteArray text = head;
            text += sql::RepeatedRows("(?,?)", ",(?,?)", n);
            auto insert = Statements().Prepare(text, n * 2);
            for (int i = 0; i < n; ++i) {
                const auto& pair = pairs[first + size_t(i)];
                // The lambda sees ids by reference. They are still empty where it is defined, so
                // it may be called only after NumberNewRows has filled them.
                BindId(*insert, i * 2, ids[pair.first]);
                insert->BindValue(i * 2 + 1, sql::Value(pair.second));
            }
            insert->Execute();
        }
    };
    sql::RunTransaction(Server(), [&] {
        // Makes each run of the body start from an empty list, so no id of an earlier run stays in
        // it.
        ids.clear();
        QByteArray text =
            "INSERT INTO Families (JobID,FamilyGID,FamilyKey,FamilySetID,FolderID,Name,CreatedAt,CreatedBy) VALUES ";
        // The families are not split into several statements: each takes eight markers, so with
        // the server's 65,535 a round can hold 8191 families at most. The caller has to keep its
        // rounds below that.
        text += sql::RepeatedRows("(?,?,?,?,?,?,?,?)", ",(?,?,?,?,?,?,?,?)", count);
        auto insert = Statements().Prepare(text, count * 8);
        for (int i = 0; i < count; ++i) {
            const WrittenFamily& family = families[size_t(i)];
            // The first marker of this family's row: the third family, index 2, starts at 16, and
            // its key is marker 18. That one is left for the write below.
            const int at = i * 8;
            insert->BindValue(at, sql::Value(jobId));
            insert->BindValue(at + 1, sql::Value(gids[size_t(i)].constData()));
            BindId(*insert, at + 3, family.set);
            BindId(*insert, at + 4, family.home);
            insert->BindValue(at + 5, sql::Value(family.record.Name.isNull() ? QStringLiteral("") : family.record.Name));
            insert->BindValue(at + 6, sql::Value(family.stamp.created), family.stamp.created.isValid());
            insert->BindValue(at + 7, sql::Value(family.stamp.creator), !family.stamp.creator.isNull());
        }
        // The first function hands out the place of a drawn key, which may then be replaced, and
        // null for a key the caller gave. The second is run again after a replacement.
        WriteRowsWithNewKeys(
            "Families_Key", families.size(),
            [&](size_t i) { return drawnKeys[i] ? &families[i].record.FamilyKey : nullptr; },
            [&] {
                // The keys are bound anew in each attempt, since any drawn one may have changed.
                // The other seven values of a row keep their bindings.
                for (int i = 0; i < count; ++i)
                    insert->BindValue(i * 8 + 2, sql::Value(families[size_t(i)].record.FamilyKey));
                insert->Execute();
            });
        // Collected after the insert and not before, because the keys that were sent in the end
        // may differ from those first drawn.
        std::vector<QString> sentKeys, keys;
        sentKeys.reserve(families.size());
        for (const WrittenFamily& family : families)
            sentKeys.push_back(family.record.FamilyKey);
        // One insert of many rows does not hand back a list of ids, so the new rows are matched to
        // the families by their GIDs and sent keys. The ids and keys come back in the order of the
        // families, which the code below relies on.
        NumberNewRows(Server(), LoadIdStep(), "Families", "FamilyID", "FamilyGID", "FamilyKey", jobId, gids, sentKeys, 64,
                      ids, keys, QStringLiteral("The job's new families could not be numbered"));
        std::vector<CDetailsSplit> splits;
        splits.reserve(families.size());
        for (int i = 0; i < count; ++i)
            splits.push_back(GetFamilyDetailsSplit(families[size_t(i)].record.details, false));
        // Unlike AddFamily's call, this takes the ids and splits of the whole round, with a cap on
        // the markers of one statement.
        InsertNewDetailsRows(Server(), "FamilyDetails", "FamilyExtras", "FamilyID", ids, splits, kFamilyRowMarkers,
                             IsVariantEmpty);
        // Each pair keeps the family's index and not its id; writePairs looks the id up when it
        // binds.
        std::vector<std::pair<size_t, QString>> labels, tags;
        for (size_t i = 0; i < families.size(); ++i) {
            if (!families[i].record.label.isEmpty())
                labels.emplace_back(i, families[i].record.label);
            for (const QString& tag : families[i].tags)
                tags.emplace_back(i, tag);
        }
        writePairs("INSERT INTO FamilyLabels (FamilyID,Label) VALUES ", labels);
        // A tag set holds each tag once; a tag too long for its column fails as InsertTag does.
        writePairs("INSERT INTO FamilyTags (FamilyID,Tag) VALUES ", tags);
        // Written here, a member row that fails takes the families of this round back with it.
        if (!deferMembers)
            WriteNewFamilyMembers(Statements(), families, ids, false);
        // The keys read from the rows replace the sent ones, as AddFamily does for a single
        // family.
        for (int i = 0; i < count; ++i)
            families[size_t(i)].record.FamilyKey = keys[size_t(i)];
    });
    // Runs after the block above but still within the caller's transaction, since deferring needs
    // one to be open already. The members come after the families they refer to.
    if (deferMembers)
        WriteNewFamilyMembers(Statements(), families, ids, true);
    // The records get ids and GIDs only when the writing has gone through. No cache is touched and
    // no event raised here; EnterWrittenFamily or EnterImportedFamily does that for each family,
    // and both read the id set here.
    for (int i = 0; i < count; ++i) {
        families[size_t(i)].record.id = ids[size_t(i)].Text();
        families[size_t(i)].record.SetGID(gids[size_t(i)]);
    }
    return ids;
}

// The label is entered by EnterFamilyLabels as SetFamilyLabels enters it, after the family.
void CTheDocumentSQL::EnterWrittenFamily(const WrittenFamily& family)
{
    // A copy is needed because the family is const and its label must not be linked at this point.
    CFamilyRecord record = family.record;
    record.label.clear();
    EnterNewFamily(CObjectID(family.record.id), record, family.record.GetGID(), family.stamp, family.set, family.home);
}

void CTheDocumentSQL::EnterImportedFamily(const WrittenFamily& family)
{
    // Does less than EnterNewFamily: it enters no parents, members or folder memberships, so
    // GetFamilySetOfFamily, for one, asks the database when the family's set is first wanted.
    FamilyCache& cache = *m_familyCache;
    const CObjectID id(family.record.id);
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    CFamilyRecord record = family.record;
    record.label.clear();
    record.creation = CreationInfo(family.stamp.created, family.stamp.creator);
    // Kept at their lengths: a drawn GID's text is made with room to spare.
    {
        QByteArray gid = record.GetGID();
        gid.squeeze();
        record.SetGID(gid);
    }
    record.FamilyKey.squeeze();
    record.Name.squeeze();
    // Moved after the last use of the local record; the events below need only the id.
    cache.records[id] = std::move(record);
    // A set or folder whose families are loaded is read again rather than given a link a family.
    cache.setFamilies.EraseKey(family.set);
    // Dropping the list is correct whether or not it was loaded: the next question reads it from
    // the database with the new family in it.
    cache.folderFamilies.EraseKey(family.home);
    // The new family may bring an identifier value that the cached values do not have.
    cache.idValuesStale = true;
    AddFamilyEvent added(id);
    RaiseEvent(added);
    FamilyEvent families;
    RaiseEvent(families);
    if (!family.home.IsEmpty()) {
        FolderEvent folders;
        RaiseEvent(folders);
    }
}

// Drops the records alone. The ids, lists and links stay, so FamilyExists still knows these
// families and GetFamilyRecord has to fetch a record again. An id without a record is passed over.
void CTheDocumentSQL::ForgetFamilyRecords(const std::vector<CObjectID>& families)
{
    ObjectIDMap<CFamilyRecord>& records = m_familyCache->records;
    for (const CObjectID& family : families)
        records.erase(family);
}

bool CTheDocumentSQL::HoldsFamilyRecord(const CObjectID& family) const
{
    // Looks without loading: false means the record is not in memory, not that the family does not
    // exist.
    return m_familyCache->records.count(family) != 0;
}

void CTheDocumentSQL::DeleteFamily(const CObjectID& family)
{
    sql::RunTransaction(Server(), [&] {
        // The order items go first because they refer to the family. In one transaction, a failure
        // of the second statement brings them back.
        for (const char* name : {"DeleteOrderItems", "Delete"}) {
            auto statement = m_statements->Prepare(sql::FindStatement("families", name));
            BindId(*statement, 0, family);
            statement->Execute();
        }
    });
    ForgetQueueSortComponents();

    // The family can be a key, a value or a parent's child in these caches, so each is cleared in
    // its own way. One that is missed would go on listing a deleted family, and a cache added
    // later needs its line here.
    FamilyCache& cache = *m_familyCache;
    cache.ids.Remove(family);
    cache.records.erase(family);
    cache.familySet.EraseChild(family);
    cache.homeFolder.EraseChild(family);
    cache.tags.EraseKey(family);
    // The family is a value here: it is removed from the lists of the sets, while the sets
    // themselves stay.
    cache.setFamilies.EraseValue(family);
    cache.members.EraseKey(family);
    cache.memberEntries.RemoveFamily(family);
    cache.subjectFamilies.EraseValue(family);
    // No cached list of a folder, a folder's members or a label keeps the family either.
    cache.folderFamilies.EraseValue(family);
    cache.folderMemberships.EraseKey(family);
    cache.labels.EraseObjects({family});
    // These values are looked up by something other than the family, so the whole map is walked.
    // Erase returns the next position, and the iterator may not be advanced after it.
    for (auto it = cache.idValues.begin(); it != cache.idValues.end();)
        it = it->second == family ? cache.idValues.erase(it) : std::next(it);
    // The sorted list of images matched to this family is dropped, as its target is gone.
    m_matches->DropSorted(MatchFamily, family);
    RemoveFamilyEvent removed(family);
    RaiseEvent(removed);
    FamilyEvent families;
    RaiseEvent(families);
}

// The images matched to a family, from the match operations.

CObjectIDList CTheDocumentSQL::GetFamilyImages(const CObjectID& family) const
{
    // The one source for the answers below: status, primary image, poses and the image of a pose
    // are each worked out from this list, so they agree on which images count as the family's.
    return GetFamilyMatchImages(family);
}

bool CTheDocumentSQL::FamilyHasMatchedImages(const CObjectID& family) const
{
    // An image in the list is not enough: the helper decides by the match data of the images.
    return HasImageWithMatchData(GetFamilyImages(family));
}

ImageStatus CTheDocumentSQL::GetFamilyImageStatus(const CObjectID& family) const
{
    return MatchedImagesStatus(GetFamilyImages(family));
}

CObjectID CTheDocumentSQL::GetFamilyPrimaryImage(const CObjectID& family) const
{
    // The choice is left to a helper that works on a list of images, so nothing in it depends on
    // the family.
    return MatchedPrimaryImage(GetFamilyImages(family));
}

// The database keeps the primary flags with the matches: nothing is cleared here.
void CTheDocumentSQL::ClearFamilyPrimary(const CObjectID&) {}

PoseSet CTheDocumentSQL::GetFamilyImagePoses(const CObjectID& family) const
{
    return MatchedImagePoses(GetFamilyImages(family));
}

CObjectID CTheDocumentSQL::GetFamilyImageByPose(const CObjectID& family, const QString& pose) const
{
    // The pose is searched among the family's matched images only, not in the whole job.
    return MatchedImageByPose(GetFamilyImages(family), pose);
}
