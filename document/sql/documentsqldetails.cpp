// The database back end's details setup (field definitions by scope, as-tags settings, identity
// fields), its saving, and the job's own details values and tags.
#include "document/sql/documentsql.h"

#include "document/detailsdefaults.h"
#include "document/documentevents.h"
#include "document/sql/detailssplit.h"
#include "document/sql/detailswriter_p.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/jobtopic.h"
#include "document/scopefilter.h"
#include "sql/connection.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace {

// Reads field definitions, as-tags settings, identity fields and job values from the database into
// caches on first use, and writes changes back. Readers go through EnsureDetailsSetup or
// EnsureJobDetails, which load while their stale flag is set and then answer from the cache. A
// changed set of definitions goes through SaveFieldSet, which saves it, loads it again and drops
// the statements kept for its old columns, before the setter raises its event. Statements with
// fixed text are registered here by topic and name; those that depend on scope, columns or the
// number of tags are built where they run. The free functions run statements prepared by their
// callers, so parameter order is a contract between the two.
const sql::StatementRegistration kDocumentsqldetailsStatements{
    {"details", "AsTags", "SELECT Code,CodeMatching,CodeSorting,CodeFriendly FROM AsTags WHERE JobID=? AND Type=?", 2},
    {"details", "IdentityFields",
     "SELECT SubjectIdentityFieldID,FamilyIdentityFieldID,FolderIdentityFieldID FROM Jobs WHERE JobID=?", 1},
    {"details", "InsertField",
     "INSERT INTO Fields (SeasonID,WorkspaceID,AccountID,JobID,FieldSet,Sequence,Name,Type,Special) VALUES (?:9)", 9},
    // Only the job's own row: an id from elsewhere never rewrites another job's definition.
    {"details", "UpdateField", "UPDATE Fields SET Sequence=?,Name=?,Type=?,Special=? WHERE FieldID=? AND JobID=?", 6},
    {"details", "FieldExists", "SELECT COUNT(*) FROM Fields WHERE FieldID=? AND JobID=?", 2},
    {"details", "DeleteAsTags", "DELETE FROM AsTags  WHERE JobID=? AND Type=?", 2},
    {"details", "SaveAsTags",
     "INSERT INTO AsTags (JobID,Type,Code,CodeMatching,CodeSorting,CodeFriendly) VALUES(?:6) ON DUPLICATE KEY UPDATE "
     "Code=VALUES(Code),CodeMatching=VALUES(CodeMatching),CodeSorting=VALUES(CodeSorting),CodeFriendly=VALUES("
     "CodeFriendly)",
     6},
    {"details", "SaveIdentityFields",
     "UPDATE Jobs SET SubjectIdentityFieldID=?,FamilyIdentityFieldID=?,FolderIdentityFieldID=? WHERE JobID=?", 4},
    {"details", "JobExtras", "SELECT FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue FROM JobExtras WHERE JobID=?",
     1},
    {"details", "JobTags", "SELECT Tag FROM JobTags WHERE JobID=?", 1},
    {"details", "SetJobExtra",
     "INSERT INTO JobExtras (JobID,FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES (?:7) ON "
     "DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),FloatValue=VALUES("
     "FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
     7},
    {"details", "DeleteJobExtra", "DELETE FROM JobExtras WHERE JobID=? AND FieldID=?", 2},
    {"details", "InsertJobTag", "INSERT INTO JobTags (JobID,Tag) VALUES (?,?) ON DUPLICATE KEY UPDATE Tag=VALUES(Tag)", 2},
    {"details", "DeleteJobTags", "DELETE FROM JobTags WHERE JobID=?", 1},
};

// The process-wide setup of the global scope, with the database it was read from.
struct DefaultSetup {
    // Guards the other members. GetDefaultDetailsSetup holds it for the whole load, so an
    // invalidation that comes meanwhile waits and then marks the new setup stale instead of being
    // lost.
    std::mutex lock;
    // Starts true so that the first call with a connected server loads.
    bool stale = true;
    // Compared with the current database name on each request, because a setup read from one
    // database must not answer for another.
    QString database;
    CDetailsSetup setup;
};

// The static is made on the first call, which the language keeps to one construction even when
// several threads arrive together.
DefaultSetup& Defaults()
{
    static DefaultSetup defaults;
    return defaults;
}

sql::Value IdOrNull(const QString& id)
{
    return id.isEmpty() ? sql::Value() : sql::Value(id);
}

} // namespace

// Prepares the statement when the slot is empty or holds one that this server does not own, for
// example after a change of server. Otherwise text and count are ignored, so a caller whose text
// has changed must empty the slot first, as DropDetailsStatements does.
KeptStatement KeptStatementOf(sql::Server& server, KeptStatement& slot, const QByteArray& text, int count)
{
    if (!slot || !server.OwnsStatement(*slot))
        slot = KeptStatement(server.Prepare(text, count));
    return slot;
}

// Runs the statement once for each id in the four lists. The parameters are: all-folders flag,
// folder id, all-subjects flag, subject id, exclude flag. With an owner they move up by one, and
// the owner stays bound at 0 for every row. An excluded subject 7 with an owner gives 0, NULL, 0,
// 7, 1 at parameters 1 to 5.
void WriteItemsSetRows(sql::PreparedStmt& s, const CObjectID* owner, const CItemsSet& objects)
{
    const int o = owner ? 1 : 0;
    if (owner)
        BindId(s, 0, *owner);
    auto flag = [](bool on) { return sql::Value(std::int16_t(on ? 1 : 0)); };
    auto write = [&](const CObjectIDList& list, bool folders, bool exclude) {
        for (const CObjectID& id : list) {
            // An empty id in a list stands for the whole kind: it sets the flag of folders or
            // subjects, and the id column stays NULL.
            const bool all = id.IsEmpty();
            s.BindValue(o + 0, flag(folders && all));
            s.BindValue(o + 1, sql::Value(id.Text()), folders && !all);
            s.BindValue(o + 2, flag(!folders && all));
            s.BindValue(o + 3, sql::Value(id.Text()), !folders && !all);
            s.BindValue(o + 4, flag(exclude));
            s.Execute();
        }
    };
    write(objects.includedFolders, true, false);
    write(objects.excludedFolders, true, true);
    write(objects.includedSubjects, false, false);
    write(objects.excludedSubjects, false, true);
}

// Takes the id out of the included, excluded and without-copy lists of its kind. The caller must
// say which kind it is, since the lists of the other kind are not searched. An empty entry, which
// stands for the whole kind, stays when a single id is removed.
void ForgetInItemsSet(CItemsSet& objects, const CObjectID& id, bool folder)
{
    if (folder) {
        objects.includedFolders.removeAll(id);
        objects.excludedFolders.removeAll(id);
        objects.foldersWithoutCopy.Remove(id);
    } else {
        objects.includedSubjects.removeAll(id);
        objects.excludedSubjects.removeAll(id);
        objects.subjectsWithoutCopy.Remove(id);
        objects.SetName(id, QString());
    }
}

// Reads six neighbouring columns whose order the SELECT must keep: creation time, creator, gid,
// key, identifier, name. With first at 2, the gid is column 4 and the name column 7. A NULL gid
// leaves the caller's gid as it was, while the other outputs are overwritten.
void ReadRecordHeadColumns(sql::Result& row, int first, CreationInfo& creation, QByteArray& gid, CKeyText& key,
                           QString& identifier, QString& name)
{
    sql::Value at, by, gidValue, keyValue, identifierValue, nameValue;
    row.GetValue(first, &at);
    row.GetValue(first + 1, &by);
    // One of the two columns is enough for a creation record; with both NULL it is the default
    // one.
    creation = at.IsNull() && by.IsNull() ? CreationInfo() : CreationInfo(at.ToDateTime(), by.ToQString());
    if (row.GetValue(first + 2, &gidValue))
        gid = gidValue.ToCodePage(sql::Value::Utf8CodePage);
    row.GetValue(first + 3, &keyValue);
    key = keyValue.ToQString();
    row.GetValue(first + 4, &identifierValue);
    identifier = identifierValue.ToQString();
    row.GetValue(first + 5, &nameValue);
    name = nameValue.ToQString();
}

CObjectIDList ReadIdList(sql::PreparedStmt& statement)
{
    std::unique_ptr<sql::Result> rows = statement.Execute();
    CObjectIDList ids;
    // A negative row count reserves nothing, and the list then grows as rows are read.
    ids.reserve(int(std::max<qint64>(0, rows->RowCount())));
    while (rows->Next())
        MoveToEnd(ids, ReadId(*rows, 0));
    return ids;
}

// The statement takes the job as parameter 0. Ids are appended in the order the rows arrive and
// are not sorted here, so the order is up to the statement.
SortedIdList ReadJobIds(sql::PreparedStmt& statement, std::int32_t job)
{
    statement.BindValue(0, sql::Value(job));
    std::unique_ptr<sql::Result> rows = statement.Execute();
    SortedIdList read;
    read.Reserve(rows->RowCount());
    while (rows->Next())
        read.Append(ReadId(*rows, 0));
    // Set for a job without rows too, so that an empty list that was read differs from one not
    // read yet.
    read.SetLoaded();
    return read;
}

// Fills both directions of the link, parent to children and child to parent, from one query. The
// parent is bound as parameter 1 only when it is not empty, so for the top level the caller must
// pass a statement that has the job as its only parameter.
CObjectIDList ReadChildrenOf(sql::PreparedStmt& statement, std::int32_t job, const CObjectID& parent,
                             CLinkCache& children, CParentCache& parents)
{
    if (!parent.IsEmpty())
        BindId(statement, 1, parent);
    statement.BindValue(0, sql::Value(job));
    const CObjectIDList read = ReadIdList(statement);
    // A parent without children gets no link in the loop, so its entry must be made here: the
    // result of Find is dereferenced below.
    children.EnsureKey(parent);
    for (const CObjectID& child : read) {
        children.Link(parent, child);
        parents.SetParent(child, parent);
    }
    // The answer comes from the cache entry and not from the rows, so the caller sees the same
    // children as later readers of the cache.
    return ListOf(*children.Find(parent));
}

// The statement takes the job first and the key second. The result is empty when no row has the
// key, and the first row's id when several do.
CObjectID FindJobIdByKey(sql::PreparedStmt& statement, std::int32_t job, const QString& key)
{
    statement.BindValue(0, sql::Value(job));
    statement.BindValue(1, sql::Value(key));
    return FirstId(statement);
}

// Only the first row counts, so a statement that can give several must order them itself. Without
// a row the id stays empty.
CObjectID FirstId(sql::PreparedStmt& statement)
{
    std::unique_ptr<sql::Result> rows = statement.Execute();
    CObjectID found;
    if (rows->Next()) {
        sql::Value id;
        rows->GetValue(0, &id);
        found = IdText(id);
    }
    // The rest are read to the end so that the statement can run again.
    while (rows->Next()) {
    }
    return found;
}

// Only marks the setup. It is read again by the next GetDefaultDetailsSetup call that finds a
// connected server; until then the old one stays available.
void InvalidateDefaultDetailsSetup()
{
    std::lock_guard<std::mutex> guard(Defaults().lock);
    Defaults().stale = true;
}

// Loading.

void CTheDocumentSQL::LoadDetailFields(CDetailsFields& fields, CDetailsTags* tags, int fieldSet, qint32 season,
                                       qint32 workspace, qint32 account, qint32 job) const
{
    fields.RemoveAll();
    // The server sorts NULL before numbers, so definitions without a job come first and the job's
    // own last. The loop relies on this: a later row replaces an earlier one of the same name, so
    // the narrower scope wins.
    const QByteArray text =
        "SELECT FieldID,JobID,Name,Type,Special,SeasonID,WorkspaceID,AccountID,Value FROM Fields WHERE ("
        + BuildScopeFilter(season, workspace, account, job)
        + ") AND FieldSet=? ORDER BY JobID,AccountID,SeasonID,WorkspaceID,Sequence";
    auto statement = m_statements->Prepare(text, 1);
    statement->BindValue(0, sql::Value(std::int32_t(fieldSet)));
    auto rows = statement->Execute();
    while (rows->Next()) {
        sql::Value id, jobId, name, type, special, s, w, a, value;
        rows->GetValue(0, &id);
        rows->GetValue(2, &name);
        rows->GetValue(3, &type);
        rows->GetValue(4, &special);
        rows->GetValue(8, &value);
        CDetailsField field;
        field.name = name.ToQString();
        // Removing the earlier field first keeps names unique and frees its special role for the
        // new one. If a global field and a job field are both named Grade, the global one is read
        // first and dropped, and the job's is added at the end.
        if (fields.ContainsName(field.name)) {
            const CObjectID replaced = fields.GetByName(field.name).id;
            fields.Remove(replaced);
        }
        // GetValue is false for NULL, so the first scope column that is set decides, and the job
        // is asked first.
        if (rows->GetValue(1, &jobId))
            field.scope = DSC_JOB;
        else if (rows->GetValue(5, &s) || rows->GetValue(6, &w) || rows->GetValue(7, &a))
            field.scope = DSC_GROUP;
        else
            field.scope = DSC_ALL_JOBS;
        // The id is the row number as decimal text. SaveDetailFields turns it back into a number
        // to find the row to update.
        field.id = CObjectID(QString::number(id.ToInt64()));
        field.type = NormalizeDetailsFieldType(type.ToInt());
        const std::int32_t role = special.ToInt();
        // A role belongs to one field of the set at most. A number outside 1 to 11, or a role
        // already taken by a field read before, becomes DSR_NONE: with two rows of role 3, the
        // second is loaded without a role.
        field.special = role >= 1 && role <= 11 && !fields.ContainsSpecial(role) ? role : DSR_NONE;
        field.value = value.ToQString();
        fields.Add(field);
    }
    // The job's own field set has no as-tags, so its callers pass null.
    if (!tags)
        return;
    auto asTags = m_statements->Prepare(sql::FindStatement("details", "AsTags"));
    // As-tags are looked up by job and field set alone, not by season, workspace or account as the
    // fields are.
    asTags->BindValue(0, sql::Value(std::uint32_t(job)));
    asTags->BindValue(1, sql::Value(std::int32_t(fieldSet)));
    auto row = asTags->Execute();
    if (!row->Next())
        return;
    // Code fills the copy entry and the unique entry alike.
    static const int kEntries[4][2] = {{CDetailsTags::TagText, CDetailsTags::TagUnique},
                                       {CDetailsTags::TagMatching, -1},
                                       {CDetailsTags::TagSorting, -1},
                                       {CDetailsTags::TagFriendly, -1}};
    for (int column = 0; column < 4; ++column) {
        sql::Value code;
        // A NULL code leaves its entries as the caller passed them, which in a fresh setup means
        // the defaults.
        if (!row->GetValue(column, &code))
            continue;
        for (int entry : kEntries[column]) {
            if (entry < 0)
                continue;
            (*tags)[entry].useDefault = false;
            (*tags)[entry].text = code.ToQString();
        }
    }
}

// A missing job row leaves the three texts untouched, while a NULL column clears its text.
void CTheDocumentSQL::LoadIdentityFields(QString& subject, QString& family, QString& folder, qint32 job) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("details", "IdentityFields"));
    statement->BindValue(0, sql::Value(std::uint32_t(job)));
    auto row = statement->Execute();
    if (!row->Next())
        return;
    // In the column order of the IdentityFields statement; the two must change together.
    QString* targets[] = {&subject, &family, &folder};
    for (int i = 0; i < 3; ++i) {
        sql::Value v;
        *targets[i] = row->GetValue(i, &v) ? QString::number(v.ToInt64()) : QString();
    }
}

// The returned reference is to the cache itself, so it shows later saves. A caller that needs the
// values as they are now must copy them.
const CDetailsSetup& CTheDocumentSQL::EnsureDetailsSetup() const
{
    DetailsCache& cache = *m_detailsCache;
    if (!cache.setupStale)
        return cache.setup;
    const DatabaseJobRow& row = m_job->Row();
    const qint32 season = qint32(row.season), workspace = qint32(row.workspace), account = qint32(row.account);
    const qint32 job = GetOpenJobID();
    CDetailsSetup& s = cache.setup;
    LoadDetailFields(s.fileFields, nullptr, DFS_JOB, season, workspace, account, job);
    LoadDetailFields(s.folderFields, &s.folderTags, DFS_FOLDERS, season, workspace, account, job);
    LoadDetailFields(s.itemFields, &s.itemTags, DFS_SUBJECTS, season, workspace, account, job);
    LoadDetailFields(s.familyFields, &s.familyTags, DFS_FAMILIES, season, workspace, account, job);
    LoadDetailFields(s.imageFields, &s.imageTags, DFS_IMAGES, season, workspace, account, job);
    LoadIdentityFields(s.subjectIdentityField, s.familyIdentityField, s.folderIdentityField, job);
    // Cleared last: if a load throws, the setup stays stale and the next call starts over, with no
    // half-filled setup taken for a full one.
    cache.setupStale = false;
    return cache.setup;
}

// Returns a copy, made while the lock is still held, so another thread's reload cannot change it
// under the caller.
CDetailsSetup CTheDocumentSQL::GetDefaultDetailsSetup()
{
    DefaultSetup& defaults = Defaults();
    std::lock_guard<std::mutex> guard(defaults.lock);
    std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    // Without a connection the last setup read is returned even if it is stale, or an empty one if
    // none was read.
    if (!server || !server->IsConnected())
        return defaults.setup;
    const QString database = sql::CurrentDatabaseName();
    if (!defaults.stale && defaults.database == database)
        return defaults.setup;
    // Only global definitions qualify: every scope id is 0.
    CTheDocumentSQL reader(nullptr, server);
    // Filled apart from the kept setup, so a read that throws leaves the old setup whole and still
    // marked stale.
    CDetailsSetup setup;
    reader.LoadDetailFields(setup.fileFields, nullptr, DFS_JOB, 0, 0, 0, 0);
    reader.LoadDetailFields(setup.folderFields, &setup.folderTags, DFS_FOLDERS, 0, 0, 0, 0);
    reader.LoadDetailFields(setup.itemFields, &setup.itemTags, DFS_SUBJECTS, 0, 0, 0, 0);
    reader.LoadDetailFields(setup.familyFields, &setup.familyTags, DFS_FAMILIES, 0, 0, 0, 0);
    reader.LoadDetailFields(setup.imageFields, &setup.imageTags, DFS_IMAGES, 0, 0, 0, 0);
    defaults.setup = setup;
    defaults.database = database;
    defaults.stale = false;
    return defaults.setup;
}

CDetailsSetup CTheDocumentSQL::GetDetailFields() const
{
    return EnsureDetailsSetup();
}

QString CTheDocumentSQL::GetSubjectIdentityField() const
{
    return EnsureDetailsSetup().subjectIdentityField;
}

QString CTheDocumentSQL::GetFamilyIdentityField() const
{
    return EnsureDetailsSetup().familyIdentityField;
}

QString CTheDocumentSQL::GetFolderIdentityField() const
{
    return EnsureDetailsSetup().folderIdentityField;
}

CDetailsSplit CTheDocumentSQL::GetFamilyDetailsSplit(const CDetailsValues& values, bool allFields) const
{
    return CDetailsSplit(EnsureDetailsSetup().familyFields, values, allFields);
}

CDetailsSplit CTheDocumentSQL::GetFolderDetailsSplit(const CDetailsValues& values, bool allFields) const
{
    return CDetailsSplit(EnsureDetailsSetup().folderFields, values, allFields);
}

CDetailsSplit CTheDocumentSQL::GetImageDetailsSplit(const CDetailsValues& values, bool allFields) const
{
    return CDetailsSplit(EnsureDetailsSetup().imageFields, values, allFields);
}

CDetailsSplit CTheDocumentSQL::GetSubjectDetailsSplit(const CDetailsValues& values, bool allFields) const
{
    return CDetailsSplit(EnsureDetailsSetup().itemFields, values, allFields);
}

// Saving.

void CTheDocumentSQL::SaveDetailFields(const CDetailsFields& fields, int fieldSet, qint32 season, qint32 workspace,
                                       qint32 account, qint32 job)
{
    // Only a job's own definitions can be saved here. Both checks throw before anything is
    // written.
    if (season != 0 || workspace != 0 || account != 0)
        throw std::invalid_argument("CTheDocumentSQL::SaveDetailFields() - season, workspace or account specified");
    if (job == 0)
        throw std::invalid_argument("CTheDocumentSQL::SaveDetailFields() - job not specified");
    const QByteArray condition = BuildScopeMatch(0, 0, 0, job);
    const sql::Value jobValue{std::uint32_t(job)};
    const sql::Value setValue{std::int16_t(fieldSet)};
    // Run whole again after a conflict: every run starts from the rows as they are.
    sql::RunTransaction(Server(), [&] {
        // Clearing the sequence marks the job's rows of this set as candidates for deletion.
        // Fields written below get a number again, and what is still NULL at the end was removed
        // by the user. With rows A, B and C stored and A, C and a new D saved, the numbers are 1,
        // 2 and 3, and B is deleted.
        auto unsequence = m_statements->Prepare("UPDATE Fields SET Sequence=NULL WHERE (" + condition + ") AND FieldSet=?", 2);
        unsequence->BindValue(0, jobValue);
        unsequence->BindValue(1, setValue);
        unsequence->Execute();
        auto insert = m_statements->Prepare(sql::FindStatement("details", "InsertField"));
        auto update = m_statements->Prepare(sql::FindStatement("details", "UpdateField"));
        auto exists = m_statements->Prepare(sql::FindStatement("details", "FieldExists"));
        // No role is stored as NULL, which loading reads back as DSR_NONE.
        auto roleValue = [](const CDetailsField& field) {
            return field.special == DSR_NONE ? sql::Value() : sql::Value(std::int16_t(field.special));
        };
        // Counts only the fields written: a list of one global and two job fields numbers the
        // job's 1 and 2.
        std::int16_t sequence = 0;
        for (int i = 0; i < fields.GetCount(); ++i) {
            const CDetailsField& field = fields.GetAt(i);
            // Global and season, workspace or account definitions serve other jobs too: a job's save
            // writes only its own.
            if (field.scope != DSC_JOB)
                continue;
            ++sequence;
            // The rows are numbered by the server: an id that is no number (a field a job file or an
            // import made) is a new definition.
            std::uint32_t rowId = 0;
            // Falls through to the insert when the id is no number, or when neither the update nor
            // the query after it finds the row in this job.
            if (ObjectIDNumericValue(field.id.Text(), &rowId)) {
                update->BindValue(0, sql::Value(sequence));
                update->BindValue(1, sql::Value(field.name));
                update->BindValue(2, sql::Value(std::int16_t(field.type)));
                update->BindValue(3, roleValue(field), field.special != DSR_NONE);
                update->BindValue(4, sql::Value(rowId));
                update->BindValue(5, jobValue);
                // A definition another workstation deleted meanwhile is written again as new. The server
                // counts changed rows, not matched ones: an unchanged row is asked for.
                if (update->Execute()->GetAffectedRows() > 0)
                    continue;
                exists->BindValue(0, sql::Value(rowId));
                exists->BindValue(1, jobValue);
                if (exists->Execute()->GetSingleValue().ToInt64() > 0)
                    continue;
            }
            // Season, workspace and account stay NULL, so the row belongs to the job alone.
            insert->BindValue(0, sql::Value(), false);
            insert->BindValue(1, sql::Value(), false);
            insert->BindValue(2, sql::Value(), false);
            insert->BindValue(3, jobValue);
            insert->BindValue(4, setValue);
            insert->BindValue(5, sql::Value(sequence));
            insert->BindValue(6, sql::Value(field.name));
            insert->BindValue(7, sql::Value(std::int16_t(field.type)));
            insert->BindValue(8, roleValue(field), field.special != DSR_NONE);
            insert->Execute();
        }
        // Must come after the loop, since before it all the job's rows of this set have no
        // sequence. In the same transaction, a failure also brings back the old sequence numbers.
        auto remove =
            m_statements->Prepare("DELETE FROM Fields WHERE " + condition + " AND FieldSet=? AND Sequence IS NULL", 2);
        remove->BindValue(0, jobValue);
        remove->BindValue(1, setValue);
        remove->Execute();
    });
}

// Tags equal to the defaults need no row, so theirs is deleted; loading then finds none and keeps
// the defaults. Other tags are inserted or overwrite the row of the same job and kind.
void CTheDocumentSQL::SaveAsTags(const CDetailsTags& tags, int kind, qint32, qint32, qint32, qint32 job)
{
    if (tags == CDetailsTags()) {
        auto remove = m_statements->Prepare(sql::FindStatement("details", "DeleteAsTags"));
        remove->BindValue(0, sql::Value(std::uint32_t(job)));
        remove->BindValue(1, sql::Value(std::int32_t(kind)));
        remove->Execute();
        return;
    }
    auto save = m_statements->Prepare(sql::FindStatement("details", "SaveAsTags"));
    save->BindValue(0, sql::Value(std::uint32_t(job)));
    save->BindValue(1, sql::Value(std::int32_t(kind)));
    // Relies on the entries from TagUnique to TagFriendly following each other in the order of the
    // statement's code columns, with TagUnique landing on parameter 2. A default entry is written
    // as NULL. Code holds the unique entry's text, and loading gives it to TagText as well.
    for (int entry = CDetailsTags::TagUnique; entry <= CDetailsTags::TagFriendly; ++entry)
        save->BindValue(1 + entry, sql::Value(tags[entry].text), !tags[entry].useDefault);
    save->Execute();
}

// Writes the three columns together, so a caller that changes one must pass the current values of
// the other two. An empty id is stored as NULL.
void CTheDocumentSQL::SaveIdentityFields(const QString& subject, const QString& family, const QString& folder, qint32 job)
{
    auto save = m_statements->Prepare(sql::FindStatement("details", "SaveIdentityFields"));
    save->BindValue(0, IdOrNull(subject), !subject.isEmpty());
    save->BindValue(1, IdOrNull(family), !family.isEmpty());
    save->BindValue(2, IdOrNull(folder), !folder.isEmpty());
    save->BindValue(3, sql::Value(std::uint32_t(job)));
    save->Execute();
}

// Saves one set, then reads it back with its kind's tags so that new definitions carry their ids.
void CTheDocumentSQL::SaveFieldSet(const CDetailsFields& fields, int fieldSet)
{
    // Loads the whole setup first, so that replacing one set below leaves the others filled.
    EnsureDetailsSetup();
    SaveDetailFields(fields, fieldSet, 0, 0, 0, GetOpenJobID());
    CDetailsSetup& setup = m_detailsCache->setup;
    CDetailsFields* target = nullptr;
    CDetailsTags* tags = nullptr;
    switch (fieldSet) {
    case DFS_JOB:
        target = &setup.fileFields;
        break;
    case DFS_FOLDERS:
        target = &setup.folderFields;
        tags = &setup.folderTags;
        break;
    case DFS_SUBJECTS:
        target = &setup.itemFields;
        tags = &setup.itemTags;
        break;
    case DFS_IMAGES:
        target = &setup.imageFields;
        tags = &setup.imageTags;
        break;
    // Families, and also whatever value is not named above.
    default:
        target = &setup.familyFields;
        tags = &setup.familyTags;
        break;
    }
    const DatabaseJobRow& row = m_job->Row();
    // Uses the scope ids of the first load, so global and group definitions, which the save
    // skipped, are in the reloaded set too.
    LoadDetailFields(*target, tags, fieldSet, qint32(row.season), qint32(row.workspace), qint32(row.account),
                     GetOpenJobID());
    DropDetailsStatements(fieldSet);
}

// Emptied slots make the next reader or writer prepare its statement from the new fields. This has
// to follow a change of definitions, or a kept statement would still name the old columns.
void CTheDocumentSQL::DropDetailsStatements(int fieldSet)
{
    // The kept writers and readers bind the columns of the fields they were made for.
    switch (fieldSet) {
    case DFS_JOB:
        m_detailsCache->columnStatements.clear();
        m_detailsCache->allColumnsStatement.reset();
        break;
    case DFS_FOLDERS:
        m_folderCache->columnStatements.clear();
        m_folderCache->allColumnsStatement.reset();
        m_folderCache->recordStatement.reset();
        break;
    case DFS_SUBJECTS:
        m_subjectCache->columnStatements.clear();
        m_subjectCache->detailsStatement.reset();
        m_subjectCache->recordStatement.reset();
        break;
    case DFS_FAMILIES:
        m_familyCache->columnStatements.clear();
        m_familyCache->detailsStatement.reset();
        m_familyCache->recordStatement.reset();
        break;
    // Images and other sets have no statements to drop here.
    default:
        break;
    }
}

void CTheDocumentSQL::SetFileDetailFields(const CDetailsFields& fields)
{
    SaveFieldSet(fields, DFS_JOB);
    DetailFileFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentSQL::SetFolderDetailFields(const CDetailsFields& fields)
{
    SaveFieldSet(fields, DFS_FOLDERS);
    DetailFoldersFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentSQL::SetItemDetailFields(const CDetailsFields& fields)
{
    SaveFieldSet(fields, DFS_SUBJECTS);
    // The name keys and identifier values are those of the fields.
    InvalidateSubjectLookups();
    // Raised after the reload and the invalidation, so listeners that read fields or look up
    // subjects get the new state.
    DetailItemsFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentSQL::SetImageDetailFields(const CDetailsFields& fields)
{
    SaveFieldSet(fields, DFS_IMAGES);
    DetailImagesFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentSQL::SetFamilyDetailFields(const CDetailsFields& fields)
{
    SaveFieldSet(fields, DFS_FAMILIES);
    // The identifier values are those of the fields.
    InvalidateFamilyIdValues();
    DetailFamiliesFieldsChangedEvent event;
    RaiseEvent(event);
}

// Raises no event; EditDetailFields does that after the call, and so must another caller whose
// listeners need to know.
void CTheDocumentSQL::SetFolderAsTags(const CDetailsTags& tags)
{
    EnsureDetailsSetup();
    m_detailsCache->setup.folderTags = tags;
    SaveAsTags(tags, DFS_FOLDERS, 0, 0, 0, GetOpenJobID());
}

void CTheDocumentSQL::SetItemAsTags(const CDetailsTags& tags)
{
    EnsureDetailsSetup();
    m_detailsCache->setup.itemTags = tags;
    SaveAsTags(tags, DFS_SUBJECTS, 0, 0, 0, GetOpenJobID());
    InvalidateSubjectLookups();
}

void CTheDocumentSQL::SetImageAsTags(const CDetailsTags& tags)
{
    EnsureDetailsSetup();
    m_detailsCache->setup.imageTags = tags;
    SaveAsTags(tags, DFS_IMAGES, 0, 0, 0, GetOpenJobID());
}

void CTheDocumentSQL::SetFamilyAsTags(const CDetailsTags& tags)
{
    EnsureDetailsSetup();
    m_detailsCache->setup.familyTags = tags;
    SaveAsTags(tags, DFS_FAMILIES, 0, 0, 0, GetOpenJobID());
}

// The setup must be loaded before the save, because the other two identity fields are written from
// the cache along with this one. The const_cast changes the cached setup in place, which spares a
// reload.
void CTheDocumentSQL::SetSubjectIdentityField(const QString& field)
{
    CDetailsSetup& setup = const_cast<CDetailsSetup&>(EnsureDetailsSetup());
    setup.subjectIdentityField = field;
    SaveIdentityFields(setup.subjectIdentityField, setup.familyIdentityField, setup.folderIdentityField, GetOpenJobID());
}

void CTheDocumentSQL::SetFamilyIdentityField(const QString& field)
{
    CDetailsSetup& setup = const_cast<CDetailsSetup&>(EnsureDetailsSetup());
    setup.familyIdentityField = field;
    SaveIdentityFields(setup.subjectIdentityField, setup.familyIdentityField, setup.folderIdentityField, GetOpenJobID());
}

void CTheDocumentSQL::SetFolderIdentityField(const QString& field)
{
    CDetailsSetup& setup = const_cast<CDetailsSetup&>(EnsureDetailsSetup());
    setup.folderIdentityField = field;
    SaveIdentityFields(setup.subjectIdentityField, setup.familyIdentityField, setup.folderIdentityField, GetOpenJobID());
}

bool CTheDocumentSQL::EditDetailFields(QWidget* parent)
{
    // Has to be a copy: the setters below change the cached setup, and a reference would compare
    // the later sets with values already changed. False is returned both when the dialog is
    // cancelled and when it changes nothing.
    const CDetailsSetup current = EnsureDetailsSetup();
    CDetailsSetup edited = current;
    if (!RunDetailsFieldsDialog(edited, parent))
        return false;

    bool fieldsSaved = false;
    if (edited.fileFields != current.fileFields) {
        SetFileDetailFields(edited.fileFields);
        fieldsSaved = true;
    }
    if (edited.folderFields != current.folderFields) {
        SetFolderDetailFields(edited.folderFields);
        fieldsSaved = true;
    }
    if (edited.itemFields != current.itemFields) {
        SetItemDetailFields(edited.itemFields);
        fieldsSaved = true;
    }
    if (edited.familyFields != current.familyFields) {
        SetFamilyDetailFields(edited.familyFields);
        fieldsSaved = true;
    }
    if (edited.imageFields != current.imageFields) {
        SetImageDetailFields(edited.imageFields);
        fieldsSaved = true;
    }

    // Compared with the copy taken before the saves, so the tags that SaveFieldSet reloads have no
    // effect on what counts as changed.
    bool tagsSaved = false;
    if (edited.folderTags != current.folderTags) {
        SetFolderAsTags(edited.folderTags);
        DetailFoldersTagsChangedEvent event;
        RaiseEvent(event);
        tagsSaved = true;
    }
    if (edited.itemTags != current.itemTags) {
        SetItemAsTags(edited.itemTags);
        DetailItemsTagsChangedEvent event;
        RaiseEvent(event);
        tagsSaved = true;
    }
    if (edited.familyTags != current.familyTags) {
        SetFamilyAsTags(edited.familyTags);
        DetailFamiliesTagsChangedEvent event;
        RaiseEvent(event);
        tagsSaved = true;
    }
    if (edited.imageTags != current.imageTags) {
        SetImageAsTags(edited.imageTags);
        DetailImagesTagsChangedEvent event;
        RaiseEvent(event);
        tagsSaved = true;
    }
    // When it exists, saved fields also clear the subject cache, whose values are keyed by the
    // fields (the family fields' setter makes the family id-values index stale).
    if (fieldsSaved) {
        DetailFieldsChangedEvent event;
        RaiseEvent(event);
    }
    // The general event comes once, after the sets' own events. If folder and image tags both
    // changed, listeners get two specific events and then this one.
    if (tagsSaved) {
        DetailTagsChangedEvent event;
        RaiseEvent(event);
    }
    return fieldsSaved || tagsSaved;
}

// The job's details values and tags.

const CJobDetailsRecord& CTheDocumentSQL::EnsureJobDetails() const
{
    DetailsCache& cache = *m_detailsCache;
    if (!cache.jobStale)
        return cache.job;
    const sql::Value job{std::int32_t(GetOpenJobID())};
    // A copy, so the loop and the extras work from one state of the definitions.
    const CDetailsFields fields = EnsureDetailsSetup().fileFields;
    CJobDetailsRecord record;
    const CDetailsSplit split(fields, CDetailsValues(), true);
    // Without fields stored as columns the SELECT would have an empty column list, which is no
    // valid statement.
    if (split.GetColumnCount() > 0) {
        QByteArray text = "SELECT ";
        // Field names serve as column names and are quoted because they are user text. The order
        // is that of the split, so result column i belongs to column field i below.
        for (int i = 0; i < split.GetColumnCount(); ++i)
            text += (i ? "," : "") + Server().QuoteIdentifier(split.GetColumnField(i).name);
        text += " FROM JobDetails WHERE JobID=?";
        auto statement = m_statements->Prepare(text, 1);
        statement->BindValue(0, job);
        auto row = statement->Execute();
        // A job without a row in JobDetails just gets no column values; the extras and tags are
        // still read.
        if (row->Next()) {
            for (int i = 0; i < split.GetColumnCount(); ++i) {
                sql::Value v;
                if (!row->GetValue(i, &v))
                    continue;
                const Variant value = DetailsValueOf(v);
                record.values.SetValue(split.GetColumnField(i).id, value);
            }
        }
    }
    auto extras = m_statements->Prepare(sql::FindStatement("details", "JobExtras"));
    extras->BindValue(0, job);
    ReadDetailsExtras(*extras->Execute(), fields, ColumnFieldExtras::Skip, record.values);
    auto tags = m_statements->Prepare(sql::FindStatement("details", "JobTags"));
    tags->BindValue(0, job);
    auto tagRows = tags->Execute();
    while (tagRows->Next()) {
        sql::Value tag;
        tagRows->GetValue(0, &tag);
        record.tags.insert(tag.ToQString());
    }
    // Stored only when values, extras and tags have all been read, so a failed query leaves the
    // cache stale and the next call reads again.
    cache.job = record;
    cache.jobStale = false;
    return cache.job;
}

CDetailsValues CTheDocumentSQL::GetJobDetails() const
{
    return EnsureJobDetails().values;
}

// An unknown field or an unchanged value returns before anything is written.
void CTheDocumentSQL::SetJobDetail(const CObjectID& fieldId, const VARIANT& value)
{
    const CDetailsFields& fields = EnsureDetailsSetup().fileFields;
    CJobDetailsRecord& record = const_cast<CJobDetailsRecord&>(EnsureJobDetails());
    if (!fields.Contains(fieldId) || VariantEqual(record.values.GetValue(fieldId), value))
        return;
    // Copied so that the definition stays valid if the cached setup is reloaded during the write.
    const CDetailsField field = fields.Get(fieldId);
    const sql::Value job{std::int32_t(GetOpenJobID())};
    WriteDetailValue(Server(),
                     {*m_statements, "details", "SetJobExtra", "DeleteJobExtra", m_detailsCache->columnStatements,
                      "JobDetails", "JobID"},
                     field, value, [&](sql::PreparedStmt& statement) { statement.BindValue(0, job); });
    // The cache follows the database: if the write throws, it keeps the old value.
    record.values.SetValue(field.id, value);
}

void CTheDocumentSQL::SetJobDetails(const CDetailsValues& values)
{
    const CDetailsFields fields = EnsureDetailsSetup().fileFields;
    // Makes sure the stored details are loaded before the first write, not between two writes
    // through the accessor below.
    EnsureJobDetails();
    const CDetailsSplit split(fields, values, true);
    const sql::Value job{std::int32_t(GetOpenJobID())};
    // The callbacks give access to the cached values, bind the job id, write a single field
    // through SetJobDetail and announce the change.
    WriteDetailsValues(
        Server(), split, values, {m_detailsCache->allColumnsStatement, "JobDetails", "JobID"},
        // Taken again each time: a listener of the writes' events may have reloaded the job's details.
        [&]() -> CDetailsValues& { return const_cast<CJobDetailsRecord&>(EnsureJobDetails()).values; },
        [&](sql::PreparedStmt& statement) { statement.BindValue(0, job); },
        [&](const CObjectID& field, const VARIANT& value) { SetJobDetail(field, value); },
        [&] {
            ChangeFileEvent event;
            RaiseEvent(event);
        });
}

TextSet CTheDocumentSQL::GetJobTags() const
{
    return EnsureJobDetails().tags;
}

void CTheDocumentSQL::SetJobTags(const TextSet& tags)
{
    CJobDetailsRecord& record = const_cast<CJobDetailsRecord&>(EnsureJobDetails());
    const sql::Value job{std::int32_t(GetOpenJobID())};
    // The new tags are written first and the others deleted after, so tags in both sets keep their
    // rows. With a and b stored and b and c given, b stays, c is added and a goes. A run repeated
    // after a conflict ends in the same state.
    sql::RunTransaction(Server(), [&] {
        // Handled apart because NOT IN with an empty list is no valid SQL.
        if (tags.empty()) {
            auto remove = m_statements->Prepare(sql::FindStatement("details", "DeleteJobTags"));
            remove->BindValue(0, job);
            remove->Execute();
        } else {
            auto insert = m_statements->Prepare(sql::FindStatement("details", "InsertJobTag"));
            insert->BindValue(0, job);
            for (const QString& tag : tags) {
                insert->BindValue(1, sql::Value(tag));
                insert->Execute();
            }
            // The text depends on the number of tags: three tags give (?:3), which stands for
            // three parameters, and with the job that makes 4. The job is parameter 0, so the tags
            // are bound from 1.
            auto others = m_statements->Prepare(
                "DELETE FROM JobTags WHERE JobID=? AND Tag NOT IN (?:" + QByteArray::number(qulonglong(tags.size())) + ")",
                int(tags.size()) + 1);
            others->BindValue(0, job);
            int index = 1;
            for (const QString& tag : tags)
                others->BindValue(index++, sql::Value(tag));
            others->Execute();
        }
    });
    // Set after the transaction, so a failed save leaves the old tags in the cache.
    record.tags = tags;
}

// Tags of folders and families.

TextSet CTheDocumentSQL::ReadObjectTags(CTagsCache& tags, const char* topic, const CObjectID& id) const
{
    if (id.IsEmpty())
        return TextSet();
    // The caller gets a copy, so changing it does not touch the cache.
    if (const TextSet* cached = tags.Find(id))
        return *cached;
    auto statement = m_statements->Prepare(sql::FindStatement(topic, "Tags"));
    BindId(*statement, 0, id);
    auto rows = statement->Execute();
    TextSet set;
    while (rows->Next()) {
        sql::Value tag;
        rows->GetValue(0, &tag);
        set.insert(tag.ToQString());
    }
    // Handed to the cache even when no tags were found.
    tags.SetTags(id, set);
    return set;
}

// Works like SetJobTags for the objects of the given topic. The table and column names go into the
// statement as plain text, so they must be fixed names from the code, and they must be those of
// the topic's registered statements. Raises no event.
void CTheDocumentSQL::WriteObjectTags(CTagsCache& cache, const char* topic, const char* table, const char* idColumn,
                                      const CObjectID& id, const TextSet& tags)
{
    sql::RunTransaction(Server(), [&] {
        if (tags.empty()) {
            auto remove = m_statements->Prepare(sql::FindStatement(topic, "DeleteTags"));
            BindId(*remove, 0, id);
            remove->Execute();
        } else {
            auto insert = m_statements->Prepare(sql::FindStatement(topic, "InsertTag"));
            BindId(*insert, 0, id);
            for (const QString& tag : tags) {
                insert->BindValue(1, sql::Value(tag));
                insert->Execute();
            }
            auto others = m_statements->Prepare(QByteArray("DELETE FROM ") + table + " WHERE " + idColumn
                                                    + "=? AND Tag NOT IN (?:" + QByteArray::number(qulonglong(tags.size()))
                                                    + ")",
                                                int(tags.size()) + 1);
            BindId(*others, 0, id);
            int index = 1;
            for (const QString& tag : tags)
                others->BindValue(index++, sql::Value(tag));
            others->Execute();
        }
    });
    // Reached only when the transaction has succeeded, so ReadObjectTags never answers with tags
    // that were not stored by this call.
    cache.SetTags(id, tags);
}
