// The database back end's subject folders: the home folder, folder memberships and relationships
// to folders, answered from the subject indexes that each reader fills and each writer follows.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Keeps three kinds of link between subjects and folders: the home folder in Subjects.FolderID,
// memberships as SubjectFolders rows with Type>=0, and relationships as rows with Type=-1. Readers
// answer from the indexes in m_subjectCache and run a statement when an entry is not loaded,
// except for GetSubjectFolders and GetSubjectRelationshipFolders, which ask the database each
// time. Writers execute their statement, bring the loaded entries into line and then raise events,
// so that a listener reading back meets the updated indexes. An entry that exists is taken as the
// whole answer, so writers must not start one with a single link.
const sql::StatementRegistration kDocumentsqlsubjectfoldersStatements{
    {"subjects", "HomeFolder", "SELECT FolderID FROM Subjects WHERE SubjectID=?", 1},
    {"subjects", "InFolder", "SELECT SubjectID FROM Subjects WHERE JobID=? AND FolderID=?", 2},
    {"subjects", "InNoFolder", "SELECT SubjectID FROM Subjects WHERE JobID=? AND FolderID IS NULL", 1},
    {"subjects", "FolderSubjects",
     "(SELECT SubjectID FROM Subjects WHERE FolderID=?) UNION (SELECT SubjectID FROM SubjectFolders WHERE FolderID=? AND "
     "Type>=0)",
     2},
    {"subjects", "MemberFolders", "SELECT FolderID FROM SubjectFolders WHERE SubjectID=? AND Type>=0", 1},
    {"subjects", "RelationshipFolders", "SELECT FolderID FROM SubjectFolders WHERE SubjectID=? AND Type=-1", 1},
    {"subjects", "SubjectRelationships",
     "SELECT FolderID,Relationship FROM SubjectFolders WHERE SubjectID=? AND Type=-1", 1},
    {"subjects", "FolderRelationships",
     "SELECT SubjectID,Relationship FROM SubjectFolders WHERE FolderID=? AND Type=-1", 1},
    {"subjects", "AddToFolder", "INSERT IGNORE INTO SubjectFolders (SubjectID,FolderID,Type) VALUES (?,?,0)", 2},
    {"subjects", "RemoveFromFolder", "DELETE FROM SubjectFolders WHERE SubjectID=? AND FolderID=? AND Type>=0", 2},
    {"subjects", "SetHome", "UPDATE Subjects SET FolderID=? WHERE SubjectID=?", 2},
    {"subjects", "ClearHome", "UPDATE Subjects SET FolderID=NULL WHERE SubjectID=?", 1},
    {"subjects", "AddRelationship", "REPLACE INTO SubjectFolders (SubjectID,FolderID,Type) VALUES (?,?,-1)", 2},
    {"subjects", "SetRelationship",
     "REPLACE INTO SubjectFolders (SubjectID,FolderID,Type,Relationship) VALUES (?,?,-1,?)", 3},
    {"subjects", "RemoveRelationship", "DELETE FROM SubjectFolders WHERE SubjectID=? AND FolderID=? AND Type=-1", 2},
    {"subjects", "ClearRelationships", "DELETE FROM SubjectFolders WHERE SubjectID=? AND Type=-1", 1},
};


} // namespace

// Readers.

CObjectID CTheDocumentSQL::GetSubjectHomeFolder(const CObjectID& subject) const
{
    CParentCache& homes = m_subjectCache->homeFolder;
    // A null pointer means that the home folder was not loaded yet. A stored empty id is an answer
    // in itself, namely that the subject has no home folder.
    if (const CObjectID* home = homes.Find(subject))
        return *home;
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "HomeFolder"));
    BindId(*statement, 0, subject);
    const CObjectID home = IdText(statement->Execute()->GetSingleValue());
    // The empty result is stored too, so a subject without a home folder costs one query and not
    // one per call.
    homes.SetParent(subject, home);
    return home;
}

bool CTheDocumentSQL::HasSubjectHomeFolder(const CObjectID& subject) const
{
    return !GetSubjectHomeFolder(subject).IsEmpty();
}

// Lists the subjects whose home is this folder; mere members are left to GetFolderSubjects. An
// empty folder id asks for the subjects of the open job that have no home folder, and that list is
// kept under the empty id like the others.
CObjectIDList CTheDocumentSQL::GetSubjectsInFolder(const CObjectID& folder) const
{
    SubjectCache& cache = *m_subjectCache;
    if (const CLinkCache::Keys* subjects = cache.homeMembers.Find(folder))
        return ListOf(*subjects);
    std::shared_ptr<sql::PreparedStmt> statement;
    // A comparison with NULL matches nothing in SQL, so subjects without a folder need the
    // statement with IS NULL, which has no folder parameter.
    if (folder.IsEmpty()) {
        statement = m_statements->Prepare(sql::FindStatement("subjects", "InNoFolder"));
    } else {
        statement = m_statements->Prepare(sql::FindStatement("subjects", "InFolder"));
        BindId(*statement, 1, folder);
    }
    // The job is parameter 0 in both statements, so it can be bound after the choice.
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    const CObjectIDList found = ReadIdList(*statement);
    // The key is created even if no subject was found. The last line dereferences the result of
    // Find, and an empty folder is then known to be empty.
    cache.homeMembers.EnsureKey(folder);
    for (const CObjectID& subject : found) {
        cache.homeMembers.Link(folder, subject);
        // The rows also tell each subject's home folder, which saves GetSubjectHomeFolder a query
        // of its own: after a folder with 40 subjects is listed, 40 home folders are known.
        cache.homeFolder.SetParent(subject, folder);
    }
    return ListOf(*cache.homeMembers.Find(folder));
}

CObjectIDList CTheDocumentSQL::GetSubjectsWithoutFolder() const
{
    return GetSubjectsInFolder(CObjectID());
}

// Lists subjects that have the folder as home together with those that are members of it. The
// UNION drops duplicates, so a subject that is both appears once. Relationships do not count, as
// their rows have Type -1.
CObjectIDList CTheDocumentSQL::GetFolderSubjects(const CObjectID& folder) const
{
    SubjectCache& cache = *m_subjectCache;
    if (const CLinkCache::Keys* subjects = cache.folderSubjects.Find(folder))
        return ListOf(*subjects);
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "FolderSubjects"));
    BindId(*statement, 0, folder);
    // The same folder id is bound twice, once for each half of the UNION.
    BindId(*statement, 1, folder);
    const CObjectIDList found = ReadIdList(*statement);
    // Created before the links so that a folder without subjects gets an entry as well, which the
    // final Find depends on.
    cache.folderSubjects.EnsureKey(folder);
    for (const CObjectID& subject : found)
        cache.folderSubjects.Link(folder, subject);
    return ListOf(*cache.folderSubjects.Find(folder));
}

// Gives the home folder and the memberships in one list, whereas GetSubjectFolders returns the
// membership rows alone.
CObjectIDList CTheDocumentSQL::GetSubjectAllFolders(const CObjectID& subject) const
{
    SubjectCache& cache = *m_subjectCache;
    if (const CLinkCache::Keys* folders = cache.memberships.Find(subject))
        return ListOf(*folders);
    const CObjectID home = GetSubjectHomeFolder(subject);
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "MemberFolders"));
    BindId(*statement, 0, subject);
    const CObjectIDList found = ReadIdList(*statement);
    // An empty id means no home folder and must not enter the list as if it were a folder.
    if (!home.IsEmpty())
        cache.memberships.Link(subject, home);
    for (const CObjectID& folder : found)
        cache.memberships.Link(subject, folder);
    const CLinkCache::Keys* folders = cache.memberships.Find(subject);
    // A subject in no folder keeps no entry, so it is asked again next time.
    return folders ? ListOf(*folders) : CObjectIDList();
}

bool CTheDocumentSQL::IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const
{
    SubjectCache& cache = *m_subjectCache;
    const CLinkCache::Keys* folders = cache.memberships.Find(subject);
    if (!folders) {
        auto statement = m_statements->Prepare(sql::FindStatement("subjects", "MemberFolders"));
        BindId(*statement, 0, subject);
        for (const CObjectID& member : ReadIdList(*statement))
            cache.memberships.Link(subject, member);
        folders = cache.memberships.Find(subject);
    }
    // The pointer is still null when the subject has no membership rows, because no link created
    // an entry; the answer is then false.
    return folders && folders->count(folder) > 0;
}

// Reads the membership rows directly and neither uses nor fills the index. The home folder is
// included only if it has a membership row of its own.
CObjectIDList CTheDocumentSQL::GetSubjectFolders(const CObjectID& subject) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "MemberFolders"));
    BindId(*statement, 0, subject);
    return ReadIdList(*statement);
}

// Asks the database on each call, while GetSubjectRelationships gives the same kind of list from
// the index.
CObjectIDList CTheDocumentSQL::GetSubjectRelationshipFolders(const CObjectID& subject) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "RelationshipFolders"));
    BindId(*statement, 0, subject);
    return ReadIdList(*statement);
}

// Relationship texts are held twice, by subject and by folder, so that either side can be listed
// without a search. This method loads the subject's side and carries its rows over to the folders
// already loaded.
CObjectIDList CTheDocumentSQL::GetSubjectRelationships(const CObjectID& subject) const
{
    CRelationTexts& relations = m_subjectCache->relationships;
    auto found = relations.bySubject.find(subject);
    if (found == relations.bySubject.end()) {
        auto statement = m_statements->Prepare(sql::FindStatement("subjects", "SubjectRelationships"));
        BindId(*statement, 0, subject);
        auto rows = statement->Execute();
        ObjectIDMap<QString> entry;
        while (rows->Next()) {
            sql::Value folder, text;
            rows->GetValue(0, &folder);
            rows->GetValue(1, &text);
            entry[IdText(folder)] = text.ToQString();
        }
        // Stored even when there are no rows, so a subject without relationships is not queried
        // again.
        found = relations.bySubject.emplace(subject, entry).first;
        for (const auto& pair : entry) {
            auto byFolder = relations.byFolder.find(pair.first);
            // Only folders that are already loaded receive the text. If subject 5 relates to
            // folders 2 and 3 and only 3 is loaded, creating an entry for 2 here would make 5 look
            // like its only related subject.
            if (byFolder != relations.byFolder.end())
                byFolder->second[subject] = pair.second;
        }
    }
    // The order is that of the map, not of the rows in the database.
    CObjectIDList folders;
    for (const auto& pair : found->second)
        folders.append(pair.first);
    return folders;
}

// The mirror of GetSubjectRelationships, loading the folder's side. GetSubjectRelationship and
// HasSubjectRelationship also call it just to fill the index, and count on an entry for the folder
// being there afterwards, with or without rows.
CObjectIDList CTheDocumentSQL::GetFolderRelationships(const CObjectID& folder) const
{
    CRelationTexts& relations = m_subjectCache->relationships;
    auto found = relations.byFolder.find(folder);
    if (found == relations.byFolder.end()) {
        auto statement = m_statements->Prepare(sql::FindStatement("subjects", "FolderRelationships"));
        BindId(*statement, 0, folder);
        auto rows = statement->Execute();
        ObjectIDMap<QString> entry;
        while (rows->Next()) {
            sql::Value subject, text;
            rows->GetValue(0, &subject);
            rows->GetValue(1, &text);
            entry[IdText(subject)] = text.ToQString();
        }
        found = relations.byFolder.emplace(folder, entry).first;
        for (const auto& pair : entry) {
            auto bySubject = relations.bySubject.find(pair.first);
            // Subjects that are not loaded stay that way, for the same reason as in
            // GetSubjectRelationships: a partial entry would pass for a complete one.
            if (bySubject != relations.bySubject.end())
                bySubject->second[folder] = pair.second;
        }
    }
    CObjectIDList subjects;
    for (const auto& pair : found->second)
        subjects.append(pair.first);
    return subjects;
}

// Looks at the folder's entry, then at the subject's, and queries only if neither is loaded. A
// missing relationship gives a null string, but one stored without text also gives an empty one;
// HasSubjectRelationship tells the two apart.
QString CTheDocumentSQL::GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    const CRelationTexts& relations = m_subjectCache->relationships;
    auto byFolder = relations.byFolder.find(folder);
    if (byFolder == relations.byFolder.end()) {
        auto bySubject = relations.bySubject.find(subject);
        if (bySubject != relations.bySubject.end()) {
            auto text = bySubject->second.find(folder);
            // A loaded subject entry is complete, so a folder missing from it settles the question
            // without a query.
            return text == bySubject->second.end() ? QString() : text->second;
        }
        // Called for its effect on the index; the returned list is not needed. Loading the
        // folder's side means that the same question about other subjects of this folder needs no
        // further query.
        GetFolderRelationships(folder);
        byFolder = relations.byFolder.find(folder);
    }
    auto text = byFolder->second.find(subject);
    return text == byFolder->second.end() ? QString() : text->second;
}

// Follows the same path as GetSubjectRelationship but tests for the entry and not for its text,
// since AddSubjectRelationship creates relationships that have no text.
bool CTheDocumentSQL::HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    const CRelationTexts& relations = m_subjectCache->relationships;
    auto byFolder = relations.byFolder.find(folder);
    if (byFolder == relations.byFolder.end()) {
        auto bySubject = relations.bySubject.find(subject);
        if (bySubject != relations.bySubject.end())
            return bySubject->second.count(folder) > 0;
        GetFolderRelationships(folder);
        byFolder = relations.byFolder.find(folder);
    }
    return byFolder->second.count(subject) > 0;
}

// Writers: the statement first, then the loaded index entries, then the events.

void CTheDocumentSQL::AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder)
{
    // An empty id names no folder: nothing is written and no event is raised.
    if (folder.IsEmpty())
        return;
    // The statement is an INSERT IGNORE, so adding a subject to a folder it is already in is no
    // error. The events are raised in that case as well.
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "AddToFolder"));
    BindId(*statement, 0, subject);
    BindId(*statement, 1, folder);
    statement->Execute();
    SubjectCache& cache = *m_subjectCache;
    // The link is added only to an entry that is loaded. Otherwise a subject with folders 1 and 2
    // in the database, now added to 3, would seem to be in folder 3 alone.
    if (cache.memberships.Find(subject))
        cache.memberships.Link(subject, folder);
    if (cache.folderSubjects.Find(folder))
        cache.folderSubjects.Link(folder, subject);
    {
        // The events run from the particular to the general: the addition, the changed pair, then
        // items and folders as a whole. The inner braces end each event object before the next one
        // is raised.
        ItemAddFolderEvent event1(subject, folder);
        RaiseEvent(event1);
    }
    {
        ItemFolderEvent event2(subject, folder);
        RaiseEvent(event2);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
}

// Deletes the membership only; a relationship between the same two stays, because its Type is -1.
// The home folder is compared after these events, and if it has to be cleared,
// SetSubjectHomeFolder raises a further ItemFolderEvent.
void CTheDocumentSQL::RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder)
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "RemoveFromFolder"));
    BindId(*statement, 0, subject);
    BindId(*statement, 1, folder);
    statement->Execute();
    SubjectCache& cache = *m_subjectCache;
    cache.memberships.Unlink(subject, folder);
    cache.folderSubjects.Unlink(folder, subject);
    {
        ItemRemoveFolderEvent event3(subject, folder);
        RaiseEvent(event3);
    }
    {
        ItemFolderEvent event4(subject, folder);
        RaiseEvent(event4);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
    // Leaving its home folder leaves the subject without one.
    if (GetSubjectHomeFolder(subject).Text() == folder.Text())
        SetSubjectHomeFolder(subject, CObjectID());
}

// Moves the subject to another home folder, or leaves it without one when the id is empty. It
// raises ItemFolderEvent alone, without the general item and folder events that the other writers
// here send.
void CTheDocumentSQL::SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder)
{
    std::shared_ptr<sql::PreparedStmt> statement;
    if (folder.IsEmpty()) {
        statement = m_statements->Prepare(sql::FindStatement("subjects", "ClearHome"));
        BindId(*statement, 0, subject);
    } else {
        statement = m_statements->Prepare(sql::FindStatement("subjects", "SetHome"));
        // The folder comes first here, since SET stands before WHERE; in the other two-id
        // statements of the writers the subject is parameter 0.
        BindId(*statement, 0, folder);
        BindId(*statement, 1, subject);
    }
    statement->Execute();
    SubjectCache& cache = *m_subjectCache;
    // The old home folder is not looked up, so the subject is taken out by value. This has to
    // happen before the link below, or the new link would be removed with the old one.
    cache.homeMembers.EraseValue(subject);
    // This holds for the empty id too: if the list of subjects without a folder is loaded, a
    // subject losing its home joins it.
    if (cache.homeMembers.Find(folder))
        cache.homeMembers.Link(folder, subject);
    // Needs no check for a loaded entry, unlike the lists: a subject has one home folder, so a
    // single value is already the complete answer.
    cache.homeFolder.SetParent(subject, folder);
    // The empty id is kept out of the memberships, as in GetSubjectAllFolders.
    if (!folder.IsEmpty() && cache.memberships.Find(subject))
        cache.memberships.Link(subject, folder);
    // The folder's list covers home subjects as well as members, so it has to follow a change of
    // home.
    if (cache.folderSubjects.Find(folder))
        cache.folderSubjects.Link(folder, subject);
    {
        ItemFolderEvent event5(subject, folder);
        RaiseEvent(event5);
    }
}

// Creates a relationship without text; the text argument is unnamed and not used. To store a text,
// call SetSubjectRelationship. As the statement is a REPLACE, an earlier relationship between the
// two loses its text.
void CTheDocumentSQL::AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString&)
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "AddRelationship"));
    BindId(*statement, 0, subject);
    BindId(*statement, 1, folder);
    statement->Execute();
    // The replaced row takes the column's default: no text.
    m_subjectCache->relationships.Set(subject, folder, QString());
    {
        ItemAddRelationshipEvent event6(subject, folder);
        RaiseEvent(event6);
    }
    {
        ItemRelationshipEvent event7(subject, folder);
        RaiseEvent(event7);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
}

void CTheDocumentSQL::SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    // A null string is turned into an empty one, so that the statement and the index receive the
    // same non-null text.
    const QString text = relationship.isNull() ? QStringLiteral("") : relationship;
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "SetRelationship"));
    BindId(*statement, 0, subject);
    BindId(*statement, 1, folder);
    statement->BindValue(2, sql::Value(text));
    statement->Execute();
    // The index gets the text that was bound above, so GetSubjectRelationship returns it without
    // another query.
    m_subjectCache->relationships.Set(subject, folder, text);
    {
        ItemSetRelationshipEvent event8(subject, folder);
        RaiseEvent(event8);
    }
    {
        ItemRelationshipEvent event9(subject, folder);
        RaiseEvent(event9);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
}

// Removes the one relationship row of this pair. A membership or home folder the subject has there
// is not touched, so the subject can still be listed by GetFolderSubjects.
void CTheDocumentSQL::RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder)
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "RemoveRelationship"));
    BindId(*statement, 0, subject);
    BindId(*statement, 1, folder);
    statement->Execute();
    // Comes before the events, so a listener that calls HasSubjectRelationship no longer finds the
    // pair in the loaded entries.
    m_subjectCache->relationships.Remove(subject, folder);
    {
        ItemRemoveRelationshipEvent event10(subject, folder);
        RaiseEvent(event10);
    }
    {
        ItemFolderEvent event11(subject, folder);
        RaiseEvent(event11);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
}

// Removes the subject's relationships to all folders with one statement; its memberships stay. No
// list of the affected folders is gathered, so the two events that name a pair are raised once,
// with an empty folder id, and their listeners must be ready for that.
void CTheDocumentSQL::ClearSubjectRelationships(const CObjectID& subject)
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "ClearRelationships"));
    BindId(*statement, 0, subject);
    statement->Execute();
    m_subjectCache->relationships.RemoveSubject(subject);
    {
        ItemRemoveRelationshipEvent event12(subject, CObjectID());
        RaiseEvent(event12);
    }
    {
        ItemFolderEvent event13(subject, CObjectID());
        RaiseEvent(event13);
    }
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
}
