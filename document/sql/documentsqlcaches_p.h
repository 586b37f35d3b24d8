// The per-job caches of the database back end's details, folder and family topics, shared by
// their files and by the back end's construction and cache reset.
#pragma once

#include "document/jobdetailssetup.h"
#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "model/detailsvalues.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/itemslist.h"
#include "model/itemsset.h"
#include "sql/server.h"

#include <map>
#include <memory>
#include <vector>

namespace sql {
class PreparedStmt;
class Result;
class Server;
} // namespace sql

using KeptStatement = std::shared_ptr<sql::PreparedStmt>;

// The statement kept in slot, prepared on the connection when there is none or the connection no
// longer owns it (after a reconnect).
KeptStatement KeptStatementOf(sql::Server& server, KeptStatement& slot, const QByteArray& text, int count);
// After a multi-row insert of a job's new rows (the server's last insert id the first of them):
// each row's id and stored key, found by its GID (gids[i] the GID of row i, in the order of the
// statement), though their numbers step by the server's increment and another workstation's
// rows may come between them. Throws failure unless every row is found.
void ReadBackNewRows(sql::Server& server, const QByteArray& table, const QByteArray& idColumn,
                     const QByteArray& gidColumn, const QByteArray& keyColumn, std::int32_t jobId,
                     const std::vector<QByteArray>& gids, std::vector<CObjectID>& ids, std::vector<QString>& keys,
                     const QString& failure);
// The same where the server numbers a multi-row insert's rows one after the other from the first
// in steps of step (CTheDocumentSQL::LoadIdStep; 0: read back as above): each id told from the
// first, each stored key the one sent (sentKeys[i]) where the column keeps it as it is sent (a
// valid text of at most keyCharacters without NUL), else the rows read back.
void NumberNewRows(sql::Server& server, qint64 step, const QByteArray& table, const QByteArray& idColumn,
                   const QByteArray& gidColumn, const QByteArray& keyColumn, std::int32_t jobId,
                   const std::vector<QByteArray>& gids, const std::vector<QString>& sentKeys, int keyCharacters,
                   std::vector<CObjectID>& ids, std::vector<QString>& keys, const QString& failure);
// The columns a family's and a folder's record statement share after the details columns, from
// column first on: CreatedAt, CreatedBy (a row from before stamps were kept has neither: no stamp),
// the GID, the key, the identifier and the name.
void ReadRecordHeadColumns(sql::Result& row, int first, CreationInfo& creation, QByteArray& gid, CKeyText& key,
                           QString& identifier, QString& name);
// A row id binds as text; the empty id binds NULL.
inline void BindId(sql::PreparedStmt& statement, int index, const CObjectID& id)
{
    statement.BindValue(index, sql::Value(id.Text()), !id.IsEmpty());
}
// A read id; NULL is the empty id.
inline CObjectID IdText(const sql::Value& value)
{
    return value.IsNull() ? CObjectID() : CObjectID(value.ToQString());
}
// The id in the column of the current row: an integer column read in place, else its text.
inline CObjectID ReadId(sql::Result& row, int column)
{
    qint64 number = 0;
    if (row.GetInt64(column, &number))
        return CObjectID::FromNumber(number);
    sql::Value value;
    row.GetValue(column, &value);
    return IdText(value);
}
// The object rows of an items set (a sheet's, a composite page's): folder rows then subject rows,
// includes before excludes, an empty entry standing for all; one execution of the statement per
// row. The owner's id is bound first when given, else the statement names the new row itself.
void WriteItemsSetRows(sql::PreparedStmt& statement, const CObjectID* owner, const CItemsSet& objects);
// A deleted folder or subject leaves a cached items set: its included and excluded lists, its set
// without copies and, for a subject, its label.
void ForgetInItemsSet(CItemsSet& objects, const CObjectID& id, bool folder);
// Every id a statement of the job (its one parameter) reads, in the list's order and marked loaded.
SortedIdList ReadJobIds(sql::PreparedStmt& statement, std::int32_t job);
// The first id (first column) the statement, its parameters bound, reads; empty when it reads no
// row or NULL.
CObjectID FirstId(sql::PreparedStmt& statement);
// Every id (first column) the statement, its parameters bound, reads in its order; NULL is the
// empty id.
CObjectIDList ReadIdList(sql::PreparedStmt& statement);
// The children of a parent (the families of a family set or of a home folder) a statement of the
// job and the parent (its two parameters; the empty parent's statement has only the job) reads,
// linked both ways in the caches; the parent's list is then kept as read.
CObjectIDList ReadChildrenOf(sql::PreparedStmt& statement, std::int32_t job, const CObjectID& parent,
                             CLinkCache& children, CParentCache& parents);
// The first id a statement of the job and a key (its two parameters) reads; empty when none.
CObjectID FindJobIdByKey(sql::PreparedStmt& statement, std::int32_t job, const QString& key);
inline CObjectIDList ListOf(const ObjectIDSet& ids)
{
    CObjectIDList list;
    for (const CObjectID& id : ids)
        list.append(id);
    return list;
}
// The process-wide global setup is read again on its next use.
void InvalidateDefaultDetailsSetup();

// The job's details and tags as last read or written.
struct CJobDetailsRecord {
    CDetailsValues values;
    TextSet tags;
};

struct CTheDocumentSQL::DetailsCache {
    CDetailsSetup setup;
    bool setupStale = true;
    CJobDetailsRecord job;
    bool jobStale = true;
    // Job details column writers: one per field id, and one of all columns.
    ObjectIDMap<KeptStatement> columnStatements;
    KeptStatement allColumnsStatement;

    void Clear()
    {
        setup = CDetailsSetup();
        setupStale = true;
        job = CJobDetailsRecord();
        jobStale = true;
        columnStatements.clear();
        allColumnsStatement.reset();
    }
};

struct CTheDocumentSQL::FolderCache {
    SortedIdList ids;
    ObjectIDMap<CFolderRecord> records;
    KeptStatement recordStatement;
    // The details fields of the record statement's leading columns, in column order.
    std::vector<CObjectID> recordColumns;
    CParentCache parents;
    CLinkCache children;
    CTagsCache tags;
    ObjectIDMap<KeptStatement> columnStatements;
    KeptStatement allColumnsStatement;

    void Clear()
    {
        ids.Reset();
        records.clear();
        recordStatement.reset();
        recordColumns.clear();
        parents.Clear();
        children.Clear();
        tags.Clear();
        columnStatements.clear();
        allColumnsStatement.reset();
    }
};

struct CTheDocumentSQL::FamilyCache {
    SortedIdList ids;
    ObjectIDMap<CFamilyRecord> records;
    KeptStatement recordStatement;
    // The details fields of the record statement's leading columns, in column order.
    std::vector<CObjectID> recordColumns;
    KeptStatement detailsStatement;
    ObjectIDMap<KeptStatement> columnStatements;
    ObjectIDMap<CFamilySetRecord> sets;
    bool setsStale = true;
    CParentCache familySet;
    CLinkCache setFamilies;
    CParentCache homeFolder;
    CLinkCache folderFamilies;
    CLinkCache folderMemberships;
    CLinkCache members;
    // Each loaded family's member subjects with their sort order and responsibility.
    CFamilyMembers memberEntries;
    CLinkCache subjectFamilies;
    CLabelCache labels;
    CTagsCache tags;
    // Identifier values (without regard to case) to the families that carry them; made again on
    // its next use after it went stale.
    std::multimap<QString, CObjectID, TextLessNoCase> idValues;
    bool idValuesStale = true;

    void Clear() { *this = FamilyCache(); }
};

// Relationship texts of subjects to folders, kept by subject and by folder: an entry present in
// either map counts as loaded (an empty entry: loaded without relationships).
struct CRelationTexts {
    ObjectIDMap<ObjectIDMap<QString>> bySubject;
    ObjectIDMap<ObjectIDMap<QString>> byFolder;

    // Sets the pair in each map whose entry is loaded.
    void Set(const CObjectID& subject, const CObjectID& folder, const QString& text)
    {
        auto s = bySubject.find(subject);
        if (s != bySubject.end())
            s->second[folder] = text;
        auto f = byFolder.find(folder);
        if (f != byFolder.end())
            f->second[subject] = text;
    }
    void Remove(const CObjectID& subject, const CObjectID& folder)
    {
        auto s = bySubject.find(subject);
        if (s != bySubject.end())
            s->second.erase(folder);
        auto f = byFolder.find(folder);
        if (f != byFolder.end())
            f->second.erase(subject);
    }
    // Every mention of the subject goes, its own entry too.
    void RemoveSubject(const CObjectID& subject)
    {
        bySubject.erase(subject);
        for (auto& entry : byFolder)
            entry.second.erase(subject);
    }
    void Clear()
    {
        bySubject.clear();
        byFolder.clear();
    }
};

struct CTheDocumentSQL::SubjectCache {
    SortedIdList ids;
    ObjectIDMap<CSubjectRecord> records;
    KeptStatement recordStatement;
    // The details fields of the record statement's leading columns, in column order.
    std::vector<CObjectID> recordColumns;
    // Subject to home folder (the empty id for none).
    CParentCache homeFolder;
    // Folder (the empty id: none) to the subjects it is the home of.
    CLinkCache homeMembers;
    // Subject to the folders it is a member of (and its home folder once loaded with them).
    CLinkCache memberships;
    // Folder to the subjects that have it as home or as membership.
    CLinkCache folderSubjects;
    CRelationTexts relationships;
    CLabelCache labels;
    ObjectIDMap<QString> nameKeys;
    // Identifier values (without regard to case) to the subjects that carry them.
    std::multimap<QString, CObjectID, TextLessNoCase> idValues;
    bool idValuesStale = true;
    IndicatorSettings indicators;
    bool indicatorsStale = true;
    ObjectIDMap<KeptStatement> columnStatements;
    KeptStatement detailsStatement;

    void Clear() { *this = SubjectCache(); }
};
