// The database back end's folders: the cached folder record and lists, finding and changing a
// folder, its details values and tags, the folder tree, adding and deleting folders, and the
// answers about the images matched to a folder.
#include "document/sql/documentsql.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "core/randomkey.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/sql/detailssplit.h"
#include "document/sql/detailswriter_p.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/newkeys_p.h"
#include "platform/com/guid.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <utility>
#include <set>
#include <vector>

namespace {

// Below this schema version the folder row has no identifier column.
constexpr qint32 kIdentifierSchema = 2460671;

// The most markers one statement of a round's rows takes (the server allows 65,535).
constexpr int kFolderRowMarkers = 60000;

// Each entry gives a group, a name, the SQL text and the number of its markers, so a text and its
// count have to change together. Callers look an entry up by group and name, and some names travel
// as plain strings: SetFolderOnlineFlags receives "SetExcludeOnline" or "SetPresentOnline", and
// DeleteFolder loops over three names. The nine columns of "Insert" are bound by position in
// AddFolder, and WriteFolders spells out the same column list itself, so a new column has to be
// added in all three places.
const sql::StatementRegistration kDocumentsqlfoldersStatements{
    {"folders", "List", "SELECT FolderID FROM Folders WHERE JobID=?", 1},
    {"folders", "Extras", "SELECT FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue FROM FolderExtras WHERE FolderID=?",
     1},
    {"folders", "FindByGID", "SELECT FolderID FROM Folders WHERE JobID=? AND FolderGID=?", 2},
    {"folders", "FindByKey", "SELECT FolderID FROM Folders WHERE JobID=? AND FolderKey=?", 2},
    {"folders", "FindByKeyInAnyJob", "SELECT FolderID FROM Folders WHERE FolderKey=?", 1},
    {"folders", "JobOf", "SELECT JobID FROM Folders WHERE FolderID=?", 1},
    {"folders", "SetKey", "UPDATE Folders SET FolderKey=? WHERE FolderID=?", 2},
    {"folders", "SetIdentifier", "UPDATE Folders SET FolderIdentifier=? WHERE FolderID=?", 2},
    {"folders", "SetName", "UPDATE Folders SET Name=? WHERE FolderID=?", 2},
    {"folders", "SetExcludeOnline", "UPDATE Folders SET ExcludeOnline=? WHERE FolderID=?", 2},
    {"folders", "SetPresentOnline", "UPDATE Folders SET PresentOnline=? WHERE FolderID=?", 2},
    {"folders", "SetExtra",
     "INSERT INTO FolderExtras (FolderID,FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES (?:7) ON "
     "DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),FloatValue=VALUES("
     "FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
     7},
    {"folders", "DeleteExtra", "DELETE FROM FolderExtras WHERE FolderID=? AND FieldID=?", 2},
    {"folders", "Tags", "SELECT Tag FROM FolderTags WHERE FolderID=?", 1},
    {"folders", "InsertTag", "INSERT INTO FolderTags (FolderID,Tag) VALUES (?,?) ON DUPLICATE KEY UPDATE Tag=VALUES(Tag)", 2},
    {"folders", "DeleteTags", "DELETE FROM FolderTags WHERE FolderID=?", 1},
    {"folders", "Parent", "SELECT ParentID FROM Folders WHERE FolderID=?", 1},
    {"folders", "TopLevel", "SELECT FolderID FROM Folders WHERE JobID=? AND ParentID IS NULL", 1},
    {"folders", "Children", "SELECT FolderID FROM Folders WHERE ParentID=?", 1},
    {"folders", "SetParent", "UPDATE Folders SET ParentID=? WHERE FolderID=?", 2},
    {"folders", "Insert",
     "INSERT INTO Folders (JobID,FolderGID,FolderKey,ParentID,Name,ExcludeOnline,PresentOnline,CreatedAt,CreatedBy) "
     "VALUES (?,?,?,?,?,?,?,?,?)",
     9},
    {"folders", "KeyOf", "SELECT FolderKey FROM Folders WHERE FolderID=?", 1},
    {"folders", "DeleteOrderItems", "DELETE FROM OrderItems WHERE FolderID=?", 1},
    // A subject's home folder column has no key to the folder (a family's has): cleared here.
    {"folders", "ClearSubjectHomes", "UPDATE Subjects SET FolderID=NULL WHERE FolderID=?", 1},
    {"folders", "Delete", "DELETE FROM Folders WHERE FolderID=?", 1},
};

} // namespace

// Records, lists and lookups.

CFolderRecord& CTheDocumentSQL::GetFolderRecord(const CObjectID& folder) const
{
    // Answers from the cache when it can and otherwise reads the row, the details and the extras
    // once and keeps them. The result refers to the cached entry itself, not to a copy: the
    // setters below change the cache through it, and it must not be used after DeleteFolder has
    // erased the entry.
    FolderCache& cache = *m_folderCache;
    auto found = cache.records.find(folder);
    if (found != cache.records.end())
        return found->second;
    CFolderRecord record;
    record.id = folder;
    const CDetailsSplit split = GetFolderDetailsSplit(CDetailsValues(), true);
    const CDetailsFields& fields = EnsureDetailsSetup().folderFields;
    // Built once per job; again only when the connection was made anew.
    if (!cache.recordStatement || !Server().OwnsStatement(*cache.recordStatement)) {
        // The details columns come first, because their number varies, and eight fixed columns
        // follow them. ReadRecordHeadColumns and the two flag reads below count from the end of
        // the details columns, so the order of the fixed ones matters.
        QByteArray text = "SELECT " + DetailsColumnsText(split, "FolderDetails", Server(), cache.recordColumns);
        text += "Folders.CreatedAt,Folders.CreatedBy,Folders.FolderGID,Folders.FolderKey,";
        // On an older schema a literal NULL takes the identifier's place, so the columns after it
        // keep their positions and the reading code needs no second case.
        text += GetSchemaVersion() >= kIdentifierSchema ? "Folders.FolderIdentifier" : "NULL";
        // The left join keeps the folder's row when it has no FolderDetails row; its details
        // columns are then NULL. An inner join would make such a folder look as if it did not
        // exist.
        text += ",Folders.Name,Folders.ExcludeOnline,Folders.PresentOnline FROM Folders LEFT JOIN FolderDetails USING "
                "(FolderID) WHERE Folders.FolderID=?";
        // Kept until the cache reset or a new field list, so its columns are those of the fields.
        cache.recordStatement = KeptStatement(Server().Prepare(text, 1));
    }
    BindId(*cache.recordStatement, 0, folder);
    auto row = cache.recordStatement->Execute();
    // Without a row the record keeps its id and otherwise its initial values. It is still cached
    // below, so the next call for the same id does not ask the database for the row again.
    if (row->Next()) {
        // The columns are those the statement was built with, which the field list may since have
        // changed (a global field added elsewhere, a job field shadowing a global one).
        ReadDetailsColumns(*row, cache.recordColumns, fields, record.details);
        // Position of the first fixed column. With three details columns n is 3: the creation time
        // is column 3, the name column 8, ExcludeOnline column 9 and PresentOnline column 10.
        const int n = int(cache.recordColumns.size());
        ReadRecordHeadColumns(*row, n, record.creation, record.FolderGID, record.FolderKey, record.FolderIdentifier,
                              record.Name);
        // The flags are read as 64-bit numbers and then narrowed, so a value with the top bit set,
        // such as 2147483648, passes through unharmed; it would not fit a signed 32-bit number.
        sql::Value exclude, present;
        row->GetValue(n + 6, &exclude);
        record.ExcludeOnline = DWORD(exclude.ToInt64());
        row->GetValue(n + 7, &present);
        record.PresentOnline = DWORD(present.ToInt64());
    }
    // Field values kept outside the FolderDetails columns have a row each in FolderExtras, so they
    // take a second query and are merged into the same details object.
    auto extras = m_statements->Prepare(sql::FindStatement("folders", "Extras"));
    BindId(*extras, 0, folder);
    ReadDetailsExtras(*extras->Execute(), fields, ColumnFieldExtras::Read, record.details);
    return cache.records.emplace(folder, record).first->second;
}

CObjectIDList CTheDocumentSQL::GetFolders() const
{
    // The job's ids are read from the database once. After that EnterNewFolder appends to the list
    // and DeleteFolder removes from it, so code that inserts or deletes folder rows by another way
    // must update this list too.
    SortedIdList& ids = m_folderCache->ids;
    if (!ids.IsLoaded()) {
        ids = ReadJobIds(*m_statements->Prepare(sql::FindStatement("folders", "List")), std::int32_t(GetOpenJobID()));
    }
    return ids.List();
}

bool CTheDocumentSQL::FolderExists(const CObjectID& folder) const
{
    // Called for its effect, not its result: it loads the id list if that has not happened yet, so
    // that the lookup below has something to search.
    GetFolders();
    return m_folderCache->ids.Contains(folder);
}

CFolderRecord CTheDocumentSQL::GetFolder(const CObjectID& folder) const
{
    // Returned by value, so a caller may change its copy without touching the cached record.
    return GetFolderRecord(folder);
}

QByteArray CTheDocumentSQL::GetFolderGIDString(const CObjectID& folder) const
{
    return EnsureGIDText(GetFolderRecord(folder));
}

QString CTheDocumentSQL::GetFolderIdentifier(const CObjectID& folder) const
{
    return GetFolderRecord(folder).FolderIdentifier;
}

QString CTheDocumentSQL::EnsureFolderKey(const CObjectID& folder)
{
    // Nothing has to be written here, because AddFolder, WriteFolders and SetFolderKey draw a
    // random key whenever they are given an empty one.
    return GetFolderKey(folder);
}

QString CTheDocumentSQL::GetFolderKey(const CObjectID& folder) const
{
    return GetFolderRecord(folder).FolderKey;
}

QString CTheDocumentSQL::GetFolderName(const CObjectID& folder) const
{
    return GetFolderRecord(folder).Name;
}

CDetailsValues CTheDocumentSQL::GetFolderDetails(const CObjectID& folder) const
{
    return GetFolderRecord(folder).details;
}

Variant CTheDocumentSQL::GetFolderDetail(const CObjectID& folder, const CObjectID& field) const
{
    return Variant(GetFolderRecord(folder).details.GetValue(field));
}

DWORD CTheDocumentSQL::GetFolderExcludeOnline(const CObjectID& folder) const
{
    return GetFolderRecord(folder).ExcludeOnline;
}

DWORD CTheDocumentSQL::GetFolderPresentOnline(const CObjectID& folder) const
{
    return GetFolderRecord(folder).PresentOnline;
}

CObjectID CTheDocumentSQL::FindFolderByGID(const QByteArray& gid) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "FindByGID"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value::FromText(gid, sql::Value::Utf8CodePage));
    return IdText(statement->Execute()->GetSingleValue());
}

CObjectID CTheDocumentSQL::FindFolderByKey(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "FindByKey"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    return IdText(statement->Execute()->GetSingleValue());
}

CObjectID CTheDocumentSQL::FindFolderByKeyInAnyJob(const QString& key) const
{
    // The query leaves the job out, so the folder found may belong to a job other than the open
    // one. GetFolderJobID tells which job it is.
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "FindByKeyInAnyJob"));
    statement->BindValue(0, sql::Value(key));
    return IdText(statement->Execute()->GetSingleValue());
}

qint32 CTheDocumentSQL::GetFolderJobID(const CObjectID& folder) const
{
    // Asks the database each time, since the cached record does not hold the job. It therefore
    // also works for a folder outside the open job.
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "JobOf"));
    BindId(*statement, 0, folder);
    return statement->Execute()->GetSingleValue().ToInt();
}

CObjectID CTheDocumentSQL::FindFolderByIdentifier(const QString& identifier) const
{
    // An empty text must not reach the comparison below: it would equal the empty identifier of
    // the first folder that has none and return that folder.
    if (identifier.isEmpty())
        return CObjectID();
    // The folder identity field is preferred; failing that, an id field is looked for among the
    // folder fields. If neither exists, just the record's own identifier is compared.
    CObjectID field = GetFolderIdentityField();
    if (field.IsEmpty())
        field = FindIdField(EnsureDetailsSetup().folderFields);
    // A linear walk that loads the record of each folder it passes, so the first search in a large
    // job can cost many queries. Case is ignored, so "ab12" finds "AB12". The first folder in list
    // order wins, even if it matches by its details field and a later one matches by its own
    // identifier.
    for (const CObjectID& folder : GetFolders()) {
        const CFolderRecord& record = GetFolderRecord(folder);
        if (record.FolderIdentifier.compare(identifier, Qt::CaseInsensitive) == 0)
            return folder;
        if (!field.IsEmpty()
            && VariantToText(record.details.GetValue(field)).compare(identifier, Qt::CaseInsensitive) == 0)
            return folder;
    }
    return CObjectID();
}

// Changing a folder: the statement first, then the cache, then the events.

void CTheDocumentSQL::SetFolderKey(const CObjectID& folder, const QString& key)
{
    // An empty key asks for a random one. The rest of the method uses the stored text and not the
    // argument, which may be empty.
    QString stored = key.isEmpty() ? MakeRandomKey() : key;
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "SetKey"));
    BindId(*statement, 1, folder);
    // The key is bound inside the callback, so each run of the callback writes what the stored
    // text holds at that moment. The flag tells the helper whether the key was drawn here or
    // chosen by the caller.
    WriteWithNewKey("Folders_Key", stored, key.isEmpty(), [&] {
        statement->BindValue(0, sql::Value(stored));
        statement->Execute();
    });
    // A record that is not cached needs no update, as its first read will fetch the new key from
    // the row. Unlike the other setters, this one raises no event.
    auto cached = m_folderCache->records.find(folder);
    if (cached != m_folderCache->records.end())
        cached->second.FolderKey = stored;
}

void CTheDocumentSQL::SetFolderIdentifier(const CObjectID& folder, const QString& identifier)
{
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "SetIdentifier"));
    // The last argument is false for an empty identifier, which marks the value as absent instead
    // of binding it as an empty text.
    statement->BindValue(0, sql::Value(identifier), !identifier.isEmpty());
    BindId(*statement, 1, folder);
    statement->Execute();
    auto cached = m_folderCache->records.find(folder);
    if (cached != m_folderCache->records.end())
        cached->second.FolderIdentifier = identifier;
    // Raised after both the row and the cache have changed, so a listener that asks for the folder
    // at once gets the new identifier. The first event names the folder; the second carries no
    // folder.
    ChangeFolderEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
}

// A database folder keeps no label apart from its name: only the views hear of it.
void CTheDocumentSQL::SetFolderLabel(const CObjectID& folder, const QString&)
{
    ChangeFolderEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
}

void CTheDocumentSQL::SetFolderName(const CObjectID& folder, const QString& name)
{
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "SetName"));
    statement->BindValue(0, sql::Value(name));
    BindId(*statement, 1, folder);
    statement->Execute();
    // If the record was not cached, this call loads it after the update and already finds the new
    // name; if it was, the assignment brings it up to date. Both ways end with the same cached
    // name.
    GetFolderRecord(folder).Name = name;
    RenameFolderEvent renamed(folder);
    RaiseEvent(renamed);
    FolderEvent folders;
    RaiseEvent(folders);
}

// Shared by the two setters below. The statement name chooses the column and the member pointer
// chooses the record field, so the two arguments must speak of the same flag; a mismatched pair
// would leave the cache disagreeing with the row.
void CTheDocumentSQL::SetFolderOnlineFlags(const CObjectID& folder, const char* name, DWORD CFolderRecord::*field,
                                           DWORD flags)
{
    auto statement = m_statements->Prepare(sql::FindStatement("folders", name));
    statement->BindValue(0, sql::Value(std::uint32_t(flags)));
    BindId(*statement, 1, folder);
    statement->Execute();
    GetFolderRecord(folder).*field = flags;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
}

void CTheDocumentSQL::SetFolderExcludeOnline(const CObjectID& folder, DWORD flags)
{
    SetFolderOnlineFlags(folder, "SetExcludeOnline", &CFolderRecord::ExcludeOnline, flags);
}

void CTheDocumentSQL::SetFolderPresentOnline(const CObjectID& folder, DWORD flags)
{
    SetFolderOnlineFlags(folder, "SetPresentOnline", &CFolderRecord::PresentOnline, flags);
}

// Details values and tags.

void CTheDocumentSQL::SetFolderDetail(const CObjectID& folder, const CObjectID& fieldId, const VARIANT& value)
{
    // The helper receives the cached details by reference along with the field list and the kept
    // column statements. When it answers false the method ends without an event, so listeners are
    // not told of a change.
    const CDetailsFields& fields = EnsureDetailsSetup().folderFields;
    if (!WriteObjectDetail(Server(), *m_statements, kFolderDetailsKind, m_folderCache->columnStatements, fields,
                           GetFolderRecord(folder).details, folder, fieldId, value))
        return;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
}

void CTheDocumentSQL::SetFolderDetails(const CObjectID& folder, const CDetailsValues& values)
{
    // The values are split by where their fields are stored, and the helper gets three callbacks:
    // one to reach the cached details, one to write a single field and one to announce the change.
    // A field written through SetFolderDetail can raise its own event, so a listener may hear of
    // the same folder more than once in one call.
    const CDetailsSplit split = GetFolderDetailsSplit(values, true);
    WriteObjectDetails(
        Server(), kFolderDetailsKind, m_folderCache->allColumnsStatement, split, values, folder,
        // The record is taken again each time: a listener of the writes' events may have reloaded it.
        [&]() -> CDetailsValues& { return GetFolderRecord(folder).details; },
        [&](const CObjectID& field, const VARIANT& value) { SetFolderDetail(folder, field, value); },
        [&] {
            FolderChangedEvent changed(folder);
            RaiseEvent(changed);
        });
}

TextSet CTheDocumentSQL::GetFolderTags(const CObjectID& folder) const
{
    return ReadObjectTags(m_folderCache->tags, "folders", folder);
}

void CTheDocumentSQL::SetFolderTags(const CObjectID& folder, const TextSet& tags)
{
    // Without a folder there is nothing to hang tags on, so neither rows nor events result.
    if (folder.IsEmpty())
        return;
    WriteObjectTags(m_folderCache->tags, "folders", "FolderTags", "FolderID", folder, tags);
    FolderTagsEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
}

// The folder tree.

CObjectID CTheDocumentSQL::GetFolderParent(const CObjectID& folder) const
{
    CParentCache& parents = m_folderCache->parents;
    // The pointer separates two cases that an id alone could not: null means the parent has not
    // been read yet, while a pointer to an empty id means the folder is known to stand at the top
    // level.
    if (const CObjectID* parent = parents.Find(folder))
        return *parent;
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "Parent"));
    BindId(*statement, 0, folder);
    const CObjectID parent = IdText(statement->Execute()->GetSingleValue());
    parents.SetParent(folder, parent);
    return parent;
}

CObjectIDList CTheDocumentSQL::GetChildFolders(const CObjectID& parent) const
{
    FolderCache& cache = *m_folderCache;
    if (const CLinkCache::Keys* children = cache.children.Find(parent))
        return ListOf(*children);
    std::shared_ptr<sql::PreparedStmt> statement;
    // The empty id stands for the top level, both as argument and as cache key. It needs its own
    // statement because ParentID=NULL matches no row in SQL, and it names the open job because no
    // parent narrows the search.
    if (parent.IsEmpty()) {
        statement = m_statements->Prepare(sql::FindStatement("folders", "TopLevel"));
        statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    } else {
        statement = m_statements->Prepare(sql::FindStatement("folders", "Children"));
        BindId(*statement, 0, parent);
    }
    auto rows = statement->Execute();
    // A key in this cache means that the folder's list of children is complete. It is made before
    // the rows are read, so a folder without children is remembered as such and not queried again,
    // and the lookup at the end finds an entry even when no row came.
    cache.children.EnsureKey(parent);
    while (rows->Next()) {
        sql::Value id;
        rows->GetValue(0, &id);
        const CObjectID child(id.ToQString());
        cache.children.Link(parent, child);
        // The same rows tell the parent of each child, so GetFolderParent can later answer for
        // them without a query.
        cache.parents.SetParent(child, parent);
    }
    return ListOf(*cache.children.Find(parent));
}

CObjectIDList CTheDocumentSQL::GetTopFolders() const
{
    return GetChildFolders(CObjectID());
}

bool CTheDocumentSQL::IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const
{
    // Each folder is met once at most, so a cycle of parents in the rows ends the walk.
    std::set<QString> met;
    // Climbs from the folder's parent, so a folder is not its own subfolder, but any depth counts.
    // With A holding B and B holding C, asking whether C is under A meets B, then A, and answers
    // true. An empty parent gives false, since the loop ends before it would compare an empty id.
    for (CObjectID current = GetFolderParent(folder); !current.IsEmpty(); current = GetFolderParent(current)) {
        if (current == parent)
            return true;
        if (!met.insert(current.Text()).second)
            return false;
    }
    return false;
}

void CTheDocumentSQL::SetFolderParent(const CObjectID& folder, const CObjectID& parent)
{
    // Read before the update, because the old parent is needed afterwards to unlink the folder and
    // to fill the move event. Moving a folder to where it already is, or onto itself, ends
    // quietly; moving it below one of its own subfolders throws.
    const CObjectID old = GetFolderParent(folder);
    if (parent == old || parent == folder)
        return;
    // Under one of its own subfolders the tree would become a cycle, and every upward walk with it.
    if (!parent.IsEmpty() && IsSubfolderOf(parent, folder))
        throw CMyException(E_INVALIDARG, QStringLiteral("A folder cannot be moved into itself or one of its subfolders."));
    auto statement = m_statements->Prepare(sql::FindStatement("folders", "SetParent"));
    BindId(*statement, 0, parent);
    BindId(*statement, 1, folder);
    statement->Execute();
    FolderCache& cache = *m_folderCache;
    cache.parents.SetParent(folder, parent);
    // The old parent's list is touched only if it is loaded and really holds the folder.
    if (const CLinkCache::Keys* siblings = cache.children.Find(old))
        if (siblings->count(folder))
            cache.children.Unlink(old, folder);
    // Linked only when the new parent's list is already loaded. Linking under a parent without a
    // key could create one holding just this folder, and GetChildFolders would then return it as
    // the full list. Left alone, the list is read from the rows, with the move included, when
    // first needed.
    if (cache.children.Find(parent))
        cache.children.Link(parent, folder);
    MoveFolderEvent moved(folder, old, parent);
    RaiseEvent(moved);
    FolderEvent folders;
    RaiseEvent(folders);
}

// Adding and deleting.

CObjectID CTheDocumentSQL::CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values,
                                        const QString& key)
{
    // Only the name, details and key are set. AddFolder supplies the rest: a GID, the creation
    // stamp and, when the key is empty, a random key.
    CFolderRecord record;
    record.Name = name;
    record.details = values;
    record.FolderKey = key;
    return AddFolder(record, parent);
}

QByteArray CTheDocumentSQL::PrepareNewFolder(CFolderRecord& record, CreationInfo& stamp) const
{
    // A record that brings its own creation data keeps it, as does one with a GID or a key; what
    // is missing is made here. The stamp goes to the caller separately, and the record's own
    // creation field is left as it was.
    stamp = record.creation.IsNull() ? CreationInfo(QDateTime::currentDateTime(), GetUserAtComputer()) : record.creation;
    const QByteArray gid = GIDTextOrNew(EnsureGIDText(record));
    if (record.FolderKey.isEmpty())
        record.FolderKey = MakeRandomKey();
    return gid;
}

CObjectID CTheDocumentSQL::AddFolder(const CFolderRecord& folder, const CObjectID& parent)
{
    CFolderRecord record(folder);
    CreationInfo stamp;
    // Has to be noted before PrepareNewFolder, which fills an empty key; afterwards a drawn key
    // could not be told from one the caller chose.
    const bool drawnKey = record.FolderKey.isEmpty();
    const QByteArray gid = PrepareNewFolder(record, stamp);
    QString key = record.FolderKey;
    CObjectID id;
    // The folder row and its details rows are written together or not at all. The cache and the
    // events wait until the transaction is over, so a failure that throws leaves neither a cached
    // folder nor a notice of one.
    sql::RunTransaction(Server(), [&] {
        auto insert = Server().Prepare(sql::StatementText("folders", "Insert"), 9);
        insert->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        insert->BindValue(1, sql::Value(gid.constData()));
        // Marker 2, the key, is skipped here and bound in the callback below, so that each run of
        // the insert takes the current key.
        BindId(*insert, 3, parent);
        // A null name is replaced by an empty text, so a folder without a name is stored with an
        // empty one and not with a null value.
        insert->BindValue(4, sql::Value(record.Name.isNull() ? QStringLiteral("") : record.Name));
        insert->BindValue(5, sql::Value(std::uint32_t(record.ExcludeOnline)));
        insert->BindValue(6, sql::Value(std::uint32_t(record.PresentOnline)));
        insert->BindValue(7, sql::Value(stamp.created), stamp.created.isValid());
        insert->BindValue(8, sql::Value(stamp.creator), !stamp.creator.isNull());
        WriteWithNewKey("Folders_Key", key, drawnKey, [&] {
            insert->BindValue(2, sql::Value(key));
            insert->Execute();
        });
        // The details rows name the new folder by its id, read before any other insert runs.
        id = CObjectID(QString::number(Server().GetLastInsertId()));
        const CDetailsSplit split = GetFolderDetailsSplit(record.details, false);
        InsertNewDetailsRows(Server(), "FolderDetails", "FolderExtras", "FolderID", id, split, IsVariantEmpty,
                             m_statements.get());
    });
    // The key is read back from the row, because the record still holds the one prepared before
    // the insert, while the insert wrote the separate key variable that was handed to the helper.
    // The cache must hold what the row holds.
    auto keyOf = m_statements->Prepare(sql::FindStatement("folders", "KeyOf"));
    BindId(*keyOf, 0, id);
    record.FolderKey = keyOf->Execute()->GetSingleValue().ToQString();
    EnterNewFolder(id, record, gid, stamp, parent);
    return id;
}

void CTheDocumentSQL::EnterNewFolder(const CObjectID& id, CFolderRecord record, const QByteArray& gid,
                                     const CreationInfo& stamp, const CObjectID& parent)
{
    // Brings a folder whose row exists into the caches and then announces it; used both for single
    // folders and for those of WriteFolders. A list that is not loaded is left so, since reading
    // it later will find the new row anyway.
    FolderCache& cache = *m_folderCache;
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    record.id = id;
    record.creation = CreationInfo(stamp.created, stamp.creator);
    // The cached GID is the one the row holds.
    record.FolderGID = gid;
    cache.records[id] = record;
    cache.parents.SetParent(id, parent);
    if (cache.children.Find(parent))
        cache.children.Link(parent, id);
    // A new folder has no children, so its empty list can be entered as complete, which saves the
    // first query for them.
    cache.children.EnsureKey(id);
    // No family has the new folder as its home or belongs to it.
    m_familyCache->folderFamilies.EnsureKey(id);
    // When the subject caches exist: the new folder has no home subjects, members or relationships.
    AddFolderEvent added(id);
    RaiseEvent(added);
    FolderEvent folders;
    RaiseEvent(folders);
}

std::vector<CObjectID> CTheDocumentSQL::WriteFolders(std::vector<WrittenFolder>& folders)
{
    // Writes many folders in one transaction but leaves the folder caches and events alone:
    // EnterWrittenFolder does that for each folder afterwards. The ids returned stand in the order
    // of the input. Parents are bound as given, so a parent must already have its id before the
    // round starts. An empty round returns early, as an insert without rows is not valid SQL.
    std::vector<CObjectID> ids;
    if (folders.empty())
        return ids;
    const int count = int(folders.size());
    std::vector<QByteArray> gids;
    gids.reserve(folders.size());
    std::vector<char> drawnKeys;
    drawnKeys.reserve(folders.size());
    // One moment for the round's new rows (the clock read once, not once a folder).
    const CreationInfo now(QDateTime::currentDateTime(), GetUserAtComputer());
    for (WrittenFolder& folder : folders) {
        // Taken before PrepareNewFolder fills the key, for the same reason as in AddFolder; here
        // it decides later which keys may be replaced.
        drawnKeys.push_back(folder.record.FolderKey.isEmpty());
        // Set first, so that PrepareNewFolder finds creation data and does not read the clock
        // itself. Rows made in one round therefore share the same moment.
        if (folder.record.creation.IsNull())
            folder.record.creation = now;
        gids.push_back(PrepareNewFolder(folder.record, folder.stamp));
    }
    const std::int32_t jobId = GetOpenJobID();
    sql::RunTransaction(Server(), [&] {
        // Makes the block start from an empty list, so ids of an earlier run of it could not
        // remain.
        ids.clear();
        QByteArray text = "INSERT INTO Folders (JobID,FolderGID,FolderKey,ParentID,Name,ExcludeOnline,PresentOnline,CreatedAt,"
                          "CreatedBy) VALUES ";
        text += sql::RepeatedRows("(?,?,?,?,?,?,?,?,?)", ",(?,?,?,?,?,?,?,?,?)", count);
        // Nine markers a folder go into a single statement, so a round must stay within the
        // server's limit: 7,281 folders need 65,529 markers, and one more would pass 65,535.
        auto insert = Statements().Prepare(text, count * 9);
        for (int i = 0; i < count; ++i) {
            const WrittenFolder& folder = folders[size_t(i)];
            // First marker of this folder's row. For the third folder i is 2 and the row starts at
            // 18, so its key is marker 20 and its name marker 22.
            const int at = i * 9;
            insert->BindValue(at, sql::Value(jobId));
            insert->BindValue(at + 1, sql::Value(gids[size_t(i)].constData()));
            BindId(*insert, at + 3, folder.parent);
            insert->BindValue(at + 4, sql::Value(folder.record.Name.isNull() ? QStringLiteral("") : folder.record.Name));
            insert->BindValue(at + 5, sql::Value(std::uint32_t(folder.record.ExcludeOnline)));
            insert->BindValue(at + 6, sql::Value(std::uint32_t(folder.record.PresentOnline)));
            insert->BindValue(at + 7, sql::Value(folder.stamp.created), folder.stamp.created.isValid());
            insert->BindValue(at + 8, sql::Value(folder.stamp.creator), !folder.stamp.creator.isNull());
        }
        // The first callback offers the address of a drawn key, which the helper may change, and
        // null for a key the caller chose, which has to stay. The second binds the keys of all
        // rows again before executing, so a changed key reaches the statement.
        WriteRowsWithNewKeys(
            "Folders_Key", folders.size(),
            [&](size_t i) { return drawnKeys[i] ? &folders[i].record.FolderKey : nullptr; },
            [&] {
                for (int i = 0; i < count; ++i)
                    insert->BindValue(i * 9 + 2, sql::Value(folders[size_t(i)].record.FolderKey));
                insert->Execute();
            });
        std::vector<QString> keys;
        // After an insert of several rows the last insert id names just the first of them, so the
        // new rows are found again by their GIDs. The ids and keys are then used by index, in step
        // with the folders.
        ReadBackNewRows(Server(), "Folders", "FolderID", "FolderGID", "FolderKey", jobId, gids, ids, keys,
                        QStringLiteral("The job's new folders could not be numbered"));

        std::vector<CDetailsSplit> splits;
        splits.reserve(folders.size());
        for (int i = 0; i < count; ++i)
            splits.push_back(GetFolderDetailsSplit(folders[size_t(i)].record.details, false));
        InsertNewDetailsRows(Server(), "FolderDetails", "FolderExtras", "FolderID", ids, splits, kFolderRowMarkers,
                             IsVariantEmpty);
        for (int i = 0; i < count; ++i)
            folders[size_t(i)].record.FolderKey = keys[size_t(i)];
    });
    // Completes the records with what the rows hold, once the transaction is over.
    // EnterWrittenFolder takes the id and the GID from here.
    for (int i = 0; i < count; ++i) {
        folders[size_t(i)].record.id = ids[size_t(i)];
        folders[size_t(i)].record.FolderGID = gids[size_t(i)];
    }
    return ids;
}

void CTheDocumentSQL::EnterWrittenFolder(const WrittenFolder& folder)
{
    // Meant for a folder that has been through WriteFolders: before that the record has no id, and
    // its key, GID and stamp may be unset.
    EnterNewFolder(folder.record.id, folder.record, folder.record.FolderGID, folder.stamp, folder.parent);
}

// The objects whose home a deleted folder was have none now: each says so, the list of the
// homeless (when loaded) holds them, and the folder's own list goes.
static void LeaveHomeFolder(CParentCache& homes, CLinkCache& members, const CObjectID& folder)
{
    // The two caches can each know objects the other does not: one holds homes looked up object by
    // object, the other whole lists by folder. Both are gathered into a set of its own, so
    // changing the caches in the loop does not disturb the walk.
    ObjectIDSet homed = homes.Children(folder);
    if (const CLinkCache::Keys* linked = members.Find(folder))
        homed.insert(linked->begin(), linked->end());
    // The empty id is the key of the objects without a home. They are linked there only if that
    // list is loaded, because a partial list would pass for a complete one.
    const bool homelessLoaded = members.Find(CObjectID()) != nullptr;
    for (const CObjectID& object : homed) {
        homes.SetParent(object, CObjectID());
        if (homelessLoaded)
            members.Link(CObjectID(), object);
    }
    members.EraseKey(folder);
}

void CTheDocumentSQL::DeleteFolder(const CObjectID& folder)
{
    // Read before the rows go: the subfolders stay, at the top, and their views are told so.
    const CObjectIDList subfolders = GetChildFolders(folder);
    sql::RunTransaction(Server(), [&] {
        // The order items and the subjects' home column are dealt with while the folder row still
        // exists, and the row goes last. In one transaction, a failure on the way leaves no
        // subject stripped of a home that is still there.
        for (const char* name : {"DeleteOrderItems", "ClearSubjectHomes", "Delete"}) {
            auto statement = m_statements->Prepare(sql::FindStatement("folders", name));
            BindId(*statement, 0, folder);
            statement->Execute();
        }
    });
    ForgetQueueSortComponents();

    FolderCache& cache = *m_folderCache;
    // The caches follow only after the transaction, so if it throws they still agree with the
    // rows.
    cache.ids.Remove(folder);
    cache.records.erase(folder);
    // The rows of its subfolders now stand at the top level (the schema sets their parent NULL):
    // every cached child says so, and none is left under the folder.
    ObjectIDSet children = cache.parents.Children(folder);
    // Children known from single parent lookups and those from a loaded list are joined, since
    // either cache may hold some that the other lacks.
    if (const CLinkCache::Keys* linked = cache.children.Find(folder))
        children.insert(linked->begin(), linked->end());
    const bool topLoaded = cache.children.Find(CObjectID()) != nullptr;
    for (const CObjectID& child : children) {
        cache.parents.SetParent(child, CObjectID());
        if (topLoaded)
            cache.children.Link(CObjectID(), child);
    }
    // The folder appears in the tree caches in several roles: as the owner of a list of children,
    // as a child with a parent, and as an entry in its parent's list. Each needs its own removal,
    // or a later GetChildFolders could still return the deleted id.
    cache.children.EraseKey(folder);
    cache.parents.EraseChild(folder);
    cache.children.EraseValue(folder);
    cache.tags.EraseKey(folder);
    // Families whose home it was have none now; memberships in it are gone.
    FamilyCache& families = *m_familyCache;
    LeaveHomeFolder(families.homeFolder, families.folderFamilies, folder);
    families.folderMemberships.EraseValue(folder);
    ForgetFolderInSubjectCaches(folder);
    // When they exist, these drop the folder too: the subject caches (home folder, members and
    // relationships, both ways), the image, order item and image match entries of the id, and the
    // id in the cached item sheets' object lists.
    if (!folder.IsEmpty()) {
        ForgetInCompositePages(folder, true);
        ForgetInItemSheets(folder, true);
    }
    ForgetFolderGroup(folder);

    // Events come last, when rows and caches agree. Each subfolder is reported as moved from the
    // folder to the top level before the folder itself is reported as removed, so listeners learn
    // where the subfolders went first.
    for (const CObjectID& child : subfolders) {
        MoveFolderEvent moved(child, folder, CObjectID());
        RaiseEvent(moved);
    }
    RemoveFolderEvent removed(folder);
    RaiseEvent(removed);
    FolderEvent folders;
    RaiseEvent(folders);
}

// The subjects whose home it was have none now; memberships and relationships with it are gone.
void CTheDocumentSQL::ForgetFolderInSubjectCaches(const CObjectID& folder)
{
    // Folders appear here both as keys and as values, hence the two kinds of removal: the folder's
    // own list of subjects goes as a whole, while its id is taken out of the subjects'
    // memberships.
    SubjectCache& subjects = *m_subjectCache;
    LeaveHomeFolder(subjects.homeFolder, subjects.homeMembers, folder);
    subjects.memberships.EraseValue(folder);
    subjects.folderSubjects.EraseKey(folder);
    CRelationTexts& relations = subjects.relationships;
    // Relationships are kept both ways. The map by subject holds the folder inside each subject's
    // entry, so all subjects are visited; the map by folder needs a single erase. Doing only one
    // would leave the two views disagreeing.
    for (auto& entry : relations.bySubject)
        entry.second.erase(folder);
    relations.byFolder.erase(folder);
}

// The images matched to a folder, from the match operations.

CObjectIDList CTheDocumentSQL::GetFolderImages(const CObjectID& folder) const
{
    // The answers below all start from this list, so whatever decides which images are matched to
    // a folder applies equally to its status, primary image and poses.
    return GetFolderMatchImages(folder);
}

bool CTheDocumentSQL::FolderHasMatchedImages(const CObjectID& folder) const
{
    return HasImageWithMatchData(GetFolderImages(folder));
}

ImageStatus CTheDocumentSQL::GetFolderImageStatus(const CObjectID& folder) const
{
    return MatchedImagesStatus(GetFolderImages(folder));
}

CObjectID CTheDocumentSQL::GetFolderPrimaryImage(const CObjectID& folder) const
{
    return MatchedPrimaryImage(GetFolderImages(folder));
}

// The database keeps the primary flags with the matches: nothing is cleared here.
void CTheDocumentSQL::ClearFolderPrimary(const CObjectID&) {}

PoseSet CTheDocumentSQL::GetFolderImagePoses(const CObjectID& folder) const
{
    return MatchedImagePoses(GetFolderImages(folder));
}

CObjectID CTheDocumentSQL::GetFolderImageByPose(const CObjectID& folder, const QString& pose) const
{
    return MatchedImageByPose(GetFolderImages(folder), pose);
}

// Every workstation may change every folder: the rows carry no lock.
bool CTheDocumentSQL::IsFolderChangeAllowed(const CObjectID&) const
{
    return true;
}
