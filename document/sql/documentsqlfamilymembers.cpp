// The database back end's family relations: member subjects with their sort order and
// responsibility, the home folder, and further folder memberships.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>

namespace {

// Reads and changes who belongs to a family and which folders the family is in, keeping the
// database rows and the in-memory FamilyCache in step. Most reads look in the cache first and, on
// a miss, run a named statement from this table and keep its rows. Changes run their statement
// first, then adjust the cached sets, then raise events, so listeners that read back see the new
// state. The number closing a table entry is its count of placeholders, and callers bind from 0 in
// the order the question marks stand in the text.
const sql::StatementRegistration kDocumentsqlfamilymembersStatements{
    {"families", "Members", "SELECT SubjectID,SortOrder,Responsibility FROM FamilyMembers WHERE FamilyID=? AND SubjectID IS NOT NULL",
     1},
    {"families", "AddMember", "INSERT IGNORE INTO FamilyMembers (FamilyID,SubjectID) VALUES (?,?)", 2},
    {"families", "RemoveMember", "DELETE FROM FamilyMembers WHERE FamilyID=? AND SubjectID=?", 2},
    {"families", "SetMemberOrder", "UPDATE FamilyMembers SET SortOrder=? WHERE FamilyID=? AND SubjectID=?", 3},
    {"families", "SetResponsible", "UPDATE FamilyMembers SET Responsibility=IF(SubjectID=?,1,NULL) WHERE FamilyID=?", 2},
    {"families", "ClearResponsible", "UPDATE FamilyMembers SET Responsibility=NULL WHERE FamilyID=? AND SubjectID=?", 2},
    {"families", "SubjectFamilies", "SELECT FamilyID FROM FamilyMembers WHERE SubjectID=?", 1},
    {"families", "HomeFolder", "SELECT FolderID FROM Families WHERE FamilyID=?", 1},
    {"families", "InNoFolder", "SELECT FamilyID FROM Families WHERE JobID=? AND FolderID IS NULL", 1},
    {"families", "InFolder", "SELECT FamilyID FROM Families WHERE JobID=? AND FolderID=?", 2},
    {"families", "SetHomeFolder", "UPDATE Families SET FolderID=? WHERE FamilyID=?", 2},
    {"families", "ClearHomeFolder", "UPDATE Families SET FolderID=NULL WHERE FamilyID=?", 1},
    {"families", "Folders", "SELECT FolderID FROM FamilyFolders WHERE FamilyID=? AND Type>=0", 1},
    {"families", "AddToFolder", "INSERT IGNORE INTO FamilyFolders (FamilyID,FolderID,Type) VALUES (?,?,0)", 2},
    {"families", "RemoveFromFolder", "DELETE FROM FamilyFolders WHERE FamilyID=? AND FolderID=? AND Type>=0", 2},
};

} // namespace

// Members.

CFamilyMembers CTheDocumentSQL::GetFamilyMembers(const CObjectID& family) const
{
    FamilyCache& cache = *m_familyCache;
    const CLinkCache::Keys* subjects = cache.members.Find(family);
    if (!subjects) {
        auto statement = m_statements->Prepare(sql::FindStatement("families", "Members"));
        BindId(*statement, 0, family);
        auto rows = statement->Execute();
        // The key is made before any row is read, so a family without members is remembered as an
        // empty set. It also guarantees that the lookup after the loop finds a set to walk.
        cache.members.EnsureKey(family);
        while (rows->Next()) {
            sql::Value subject, order, responsible;
            rows->GetValue(0, &subject);
            rows->GetValue(1, &order);
            rows->GetValue(2, &responsible);
            const CObjectID id(subject.ToQString());
            cache.members.Link(family, id);
            CFamilyMember entry;
            entry.SortOrder = order.ToQString();
            // SetResponsible stores 1 for the chosen member and NULL for the rest, so a non-zero
            // value is what marks the responsible one.
            entry.Responsibility = responsible.ToInt64() != 0;
            cache.memberEntries.Set(family, id, entry);
        }
        subjects = cache.members.Find(family);
    }
    // The family's members in key order with their entries; callers sort by the entries.
    CFamilyMembers members;
    for (const CObjectID& subject : *subjects)
        members.Set(family, subject, cache.memberEntries.Get(family, subject));
    return members;
}

CFamilyMember CTheDocumentSQL::GetFamilyMember(const CObjectID& family, const CObjectID& subject) const
{
    // Called for its side effect: it makes sure the family's entries are loaded, and the returned
    // list is dropped. Without it the lookup below could miss a member that is in the database.
    GetFamilyMembers(family);
    return m_familyCache->memberEntries.Get(family, subject);
}

// A sort order given with the member is written too, also for a subject that was a member before.
void CTheDocumentSQL::AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order)
{
    // INSERT IGNORE leaves the row of an existing member as it is, which is why a given order
    // needs its own UPDATE afterwards.
    const auto add = [&] {
        auto insert = m_statements->Prepare(sql::FindStatement("families", "AddMember"));
        BindId(*insert, 0, family);
        BindId(*insert, 1, subject);
        insert->Execute();
    };
    // An empty order means "not given" here, so an order stored earlier stays.
    // SetFamilyMemberOrder differs: there an empty order overwrites the stored one.
    if (order.isEmpty()) {
        add();
    } else {
        // Both writes succeed or fail together, so a failed UPDATE does not leave a new member
        // without the order it was given.
        sql::RunTransaction(Server(), [&] {
            add();
            auto sort = m_statements->Prepare(sql::FindStatement("families", "SetMemberOrder"));
            sort->BindValue(0, sql::Value(order));
            BindId(*sort, 1, family);
            BindId(*sort, 2, subject);
            sort->Execute();
        });
    }
    FamilyCache& cache = *m_familyCache;
    // The entry is read before it is changed so that an existing member keeps the Responsibility
    // flag. This has to come before EnterFamilyMember, whose events may make listeners read the
    // entry.
    if (cache.members.Find(family) && !order.isEmpty()) {
        CFamilyMember entry = cache.memberEntries.Get(family, subject);
        entry.SortOrder = order;
        cache.memberEntries.Set(family, subject, entry);
    }
    EnterFamilyMember(family, subject);
}

// Writes nothing to the database; it brings both directions of the cached relation up to date and
// tells listeners. A key not yet loaded is left alone, because linking would create it with a
// single value. A family with three stored members would then look loaded with one, and
// GetFamilyMembers would not query the rest.
void CTheDocumentSQL::EnterFamilyMember(const CObjectID& family, const CObjectID& subject)
{
    FamilyCache& cache = *m_familyCache;
    if (cache.members.Find(family))
        cache.members.Link(family, subject);
    if (cache.subjectFamilies.Find(subject))
        cache.subjectFamilies.Link(subject, family);
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

void CTheDocumentSQL::RemoveFamilyMember(const CObjectID& family, const CObjectID& subject)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "RemoveMember"));
    BindId(*statement, 0, family);
    BindId(*statement, 1, subject);
    // Removing a subject that is not a member matches no row, yet both events still go out.
    statement->Execute();
    FamilyCache& cache = *m_familyCache;
    cache.members.Unlink(family, subject);
    cache.subjectFamilies.Unlink(subject, family);
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

void CTheDocumentSQL::SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const CFamilyMember& entry)
{
    sql::RunTransaction(Server(), [&] {
        auto sort = m_statements->Prepare(sql::FindStatement("families", "SetMemberOrder"));
        // A false third argument binds NULL, so an empty order clears the column instead of
        // storing an empty text.
        sort->BindValue(0, sql::Value(entry.SortOrder), !entry.SortOrder.isEmpty());
        BindId(*sort, 1, family);
        BindId(*sort, 2, subject);
        sort->Execute();
        // A set flag takes the responsibility from every other member; a cleared one is written too.
        if (entry.Responsibility) {
            // One UPDATE covers the whole family: with members A, B and C and subject B, the rows
            // become NULL, 1, NULL. The subject's placeholder comes before the family's, the
            // reverse of ClearResponsible.
            auto responsible = m_statements->Prepare(sql::FindStatement("families", "SetResponsible"));
            BindId(*responsible, 0, subject);
            BindId(*responsible, 1, family);
            responsible->Execute();
        } else {
            // Touches this subject's row alone, so clearing the flag on one member does not take
            // it from another who holds it.
            auto clear = m_statements->Prepare(sql::FindStatement("families", "ClearResponsible"));
            BindId(*clear, 0, family);
            BindId(*clear, 1, subject);
            clear->Execute();
        }
    });
    // Runs after the transaction has returned, so a failed write that throws leaves the cache
    // unchanged and raises no event.
    EnterFamilyMemberOrder(family, subject, entry);
}

void CTheDocumentSQL::EnterFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const CFamilyMember& entry)
{
    FamilyCache& cache = *m_familyCache;
    // A family not loaded needs no patching, since its next read takes the new values from the
    // rows.
    if (const CLinkCache::Keys* members = cache.members.Find(family)) {
        if (entry.Responsibility) {
            // Repeats in the cache what SetResponsible did in the rows: members other than the
            // subject lose a set flag but keep their SortOrder.
            for (const CObjectID& other : *members) {
                CFamilyMember theirs = cache.memberEntries.Get(family, other);
                if (other == subject || !theirs.Responsibility)
                    continue;
                theirs.Responsibility = false;
                cache.memberEntries.Set(family, other, theirs);
            }
        }
        cache.memberEntries.Set(family, subject, entry);
    }
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

CObjectIDList CTheDocumentSQL::GetSubjectFamilies(const CObjectID& subject) const
{
    CLinkCache& families = m_familyCache->subjectFamilies;
    if (const CLinkCache::Keys* cached = families.Find(subject))
        return ListOf(*cached);
    auto statement = m_statements->Prepare(sql::FindStatement("families", "SubjectFamilies"));
    BindId(*statement, 0, subject);
    auto rows = statement->Execute();
    // A subject in no family gets an empty set, so it is not queried again and the final lookup
    // can be dereferenced.
    families.EnsureKey(subject);
    while (rows->Next()) {
        sql::Value id;
        rows->GetValue(0, &id);
        families.Link(subject, CObjectID(id.ToQString()));
    }
    return ListOf(*families.Find(subject));
}

CObjectIDList CTheDocumentSQL::GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const
{
    // By name and then id text, character by character.
    std::vector<std::pair<QString, CObjectID>> ordered;
    for (const CObjectID& family : GetSubjectFamilies(subject))
        if (GetFamilySetOfFamily(family).Text() == set.Text())
            ordered.emplace_back(GetFamilyName(family) + family.Text(), family);
    // The key is name and id text joined, so ids compare as text, not as numbers: two families
    // named "Smith" with ids 7 and 12 give "Smith12" before "Smith7".
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    CObjectIDList ids;
    for (const auto& entry : ordered)
        ids.append(entry.second);
    return ids;
}

CObjectID CTheDocumentSQL::GetSubjectFamily(const CObjectID& subject) const
{
    // The empty set id selects families whose own set id is empty; of several, the first in name
    // order is taken.
    const CObjectIDList families = GetSubjectFamiliesInSet(subject, CObjectID());
    return families.isEmpty() ? CObjectID() : families.first();
}

bool CTheDocumentSQL::HasSubjectFamily(const CObjectID& subject) const
{
    return !GetSubjectFamiliesInSet(subject, CObjectID()).isEmpty();
}

// The home folder.

CObjectID CTheDocumentSQL::GetFamilyFolder(const CObjectID& family) const
{
    CParentCache& homes = m_familyCache->homeFolder;
    // A null pointer means the folder is not cached; a cached id is returned even if it is empty.
    if (const CObjectID* folder = homes.Find(family))
        return *folder;
    auto statement = m_statements->Prepare(sql::FindStatement("families", "HomeFolder"));
    BindId(*statement, 0, family);
    const CObjectID folder = IdText(statement->Execute()->GetSingleValue());
    homes.SetParent(family, folder);
    return folder;
}

bool CTheDocumentSQL::HasFamilyFolder(const CObjectID& family) const
{
    return !GetFamilyFolder(family).IsEmpty();
}

CObjectIDList CTheDocumentSQL::GetFamiliesInFolder(const CObjectID& folder) const
{
    FamilyCache& cache = *m_familyCache;
    if (const CLinkCache::Keys* families = cache.folderFamilies.Find(folder))
        return ListOf(*families);
    // The folderless case needs its own statement because in SQL a comparison with NULL is never
    // true, so FolderID=? could not find those rows. Both statements also filter by the open job.
    auto statement = m_statements->Prepare(sql::FindStatement("families", folder.IsEmpty() ? "InNoFolder" : "InFolder"));
    return ReadChildrenOf(*statement, std::int32_t(GetOpenJobID()), folder, cache.folderFamilies, cache.homeFolder);
}

CObjectIDList CTheDocumentSQL::GetFamiliesWithoutFolder() const
{
    return GetFamiliesInFolder(CObjectID());
}

void CTheDocumentSQL::SetFamilyFolder(const CObjectID& family, const CObjectID& folder)
{
    // The two statements place the family differently: it is placeholder 0 when clearing and 1
    // when setting, after the folder.
    std::shared_ptr<sql::PreparedStmt> statement;
    if (folder.IsEmpty()) {
        statement = m_statements->Prepare(sql::FindStatement("families", "ClearHomeFolder"));
        BindId(*statement, 0, family);
    } else {
        statement = m_statements->Prepare(sql::FindStatement("families", "SetHomeFolder"));
        BindId(*statement, 0, folder);
        BindId(*statement, 1, family);
    }
    statement->Execute();
    FamilyCache& cache = *m_familyCache;
    // A family has one home folder, so it is taken out of the cached lists before being linked to
    // the new one. Done after the link, this would remove the new entry too.
    cache.folderFamilies.EraseValue(family);
    cache.homeFolder.SetParent(family, folder);
    // The empty id is a key like the others here: if the folderless list is loaded, a family
    // losing its home folder joins it.
    if (cache.folderFamilies.Find(folder))
        cache.folderFamilies.Link(folder, family);
    FamilyFolderEvent changed(family, folder);
    RaiseEvent(changed);
}

// Folder memberships.

CObjectIDList CTheDocumentSQL::GetFamilyFolders(const CObjectID& family) const
{
    // Queried on each call, and the home folder is not added to the result; IsFamilyInFolder
    // combines the two.
    auto statement = m_statements->Prepare(sql::FindStatement("families", "Folders"));
    BindId(*statement, 0, family);
    return ReadIdList(*statement);
}

bool CTheDocumentSQL::IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const
{
    // The home folder counts as a membership though it has no row of its own; no family is a
    // member of no folder.
    if (!folder.IsEmpty() && GetFamilyFolder(family) == folder)
        return true;
    CLinkCache& memberships = m_familyCache->folderMemberships;
    const CLinkCache::Keys* folders = memberships.Find(family);
    // A family without a row is asked again next time.
    if (!folders) {
        for (const CObjectID& member : GetFamilyFolders(family))
            memberships.Link(family, member);
        folders = memberships.Find(family);
    }
    // The pointer is still null when the query gave no rows, since no link was made to create the
    // key.
    return folders && folders->count(folder) != 0;
}

void CTheDocumentSQL::AddFamilyToFolder(const CObjectID& family, const CObjectID& folder)
{
    // An empty folder id returns before the insert, so no event is raised either.
    if (folder.IsEmpty())
        return;
    auto statement = m_statements->Prepare(sql::FindStatement("families", "AddToFolder"));
    BindId(*statement, 0, family);
    BindId(*statement, 1, folder);
    statement->Execute();
    CLinkCache& memberships = m_familyCache->folderMemberships;
    // Linking into an unloaded set would hide the family's other stored memberships from
    // IsFamilyInFolder.
    if (memberships.Find(family))
        memberships.Link(family, folder);
    RaiseFamilyFolderEvents<FamilyAddFolderEvent>([this](Event& e) { RaiseEvent(e); }, family, folder);
}

void CTheDocumentSQL::RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder)
{
    auto statement = m_statements->Prepare(sql::FindStatement("families", "RemoveFromFolder"));
    BindId(*statement, 0, family);
    BindId(*statement, 1, folder);
    statement->Execute();
    m_familyCache->folderMemberships.Unlink(family, folder);
    // These events precede the clearing of the home folder. If the folder is also the home folder,
    // a listener calling IsFamilyInFolder now still gets true, and SetFamilyFolder then raises its
    // own event.
    RaiseFamilyFolderEvents<FamilyRemoveFolderEvent>([this](Event& e) { RaiseEvent(e); }, family, folder);
    // Leaving a folder also leaves it as the home folder.
    if (!folder.IsEmpty() && GetFamilyFolder(family) == folder)
        SetFamilyFolder(family, CObjectID());
}
