// The database back end's subjects: the cached records, listing, finding, adding and deleting
// them, their key and identifier, the answers about their matched images, selections and the
// height indicator settings.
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
#include "document/sql/imagestopic.h"
#include "document/sql/matchestopic.h"
#include "document/sql/newkeys_p.h"
#include "document/subjectselection.h"
#include "platform/com/guid.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDateTime>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Below this schema version the subject row has no identifier column.
constexpr qint32 kIdentifierSchema = 2460671;

// The most markers one statement of a round's rows takes (the server allows 65,535).
constexpr int kSubjectRowMarkers = 60000;

// Each entry gives a group, a name, the SQL text and its number of markers, and sql::FindStatement
// looks it up by group and name. The last number must equal the count of question marks: Insert
// names six columns and says 6. The order of the markers is a contract with the methods below,
// which bind by position: SetIdentifier takes the value at 0 and the subject at 1.
const sql::StatementRegistration kDocumentsqlsubjectsStatements{
    {"subjects", "List", "SELECT SubjectID FROM Subjects WHERE JobID=?", 1},
    {"subjects", "Extras",
     "SELECT FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue FROM SubjectExtras WHERE SubjectID=?", 1},
    {"subjects", "FindByGID", "SELECT SubjectID FROM Subjects WHERE JobID=? AND SubjectGID=?", 2},
    {"subjects", "FindByKey", "SELECT SubjectID FROM Subjects WHERE JobID=? AND SubjectKey=?", 2},
    {"subjects", "SetIdentifier", "UPDATE Subjects SET SubjectIdentifier=? WHERE SubjectID=?", 2},
    {"subjects", "SetKey", "UPDATE Subjects SET SubjectKey=? WHERE SubjectID=?", 2},
    {"subjects", "Insert",
     "INSERT INTO Subjects (SubjectGID,SubjectKey,JobID,FolderID,CreatedAt,CreatedBy) VALUES (?,?,?,?,?,?)", 6},
    {"subjects", "InsertLabel", "INSERT INTO SubjectLabels (SubjectID,Label) VALUES (?,?)", 2},
    {"subjects", "KeyOf", "SELECT SubjectKey FROM Subjects WHERE SubjectID=?", 1},
    {"subjects", "DeleteOrderItems", "DELETE FROM OrderItems WHERE SubjectID=?", 1},
    {"subjects", "DeleteMatches", "DELETE FROM ImageMatches WHERE SubjectID=?", 1},
    {"subjects", "DeletePoses", "DELETE FROM ImagePoses WHERE SubjectID=?", 1},
    {"subjects", "Delete", "DELETE FROM Subjects WHERE SubjectID=?", 1},
    {"subjects", "Indicators",
     "SELECT (SELECT TextValue FROM JobSettings WHERE JobID=? AND KeyName='IndicatorCode1'),(SELECT TextValue FROM "
     "JobSettings WHERE JobID=? AND KeyName='IndicatorHeight1'),(SELECT TextValue FROM JobSettings WHERE JobID=? AND "
     "KeyName='IndicatorCode2'),(SELECT TextValue FROM JobSettings WHERE JobID=? AND KeyName='IndicatorHeight2')",
     4},
    {"subjects", "SetIndicator",
     "INSERT INTO JobSettings (JobID,KeyName,TextValue) VALUES (?,?,?) ON DUPLICATE KEY UPDATE TextValue=VALUES(TextValue)",
     3},
    {"subjects", "DeleteIndicator", "DELETE FROM JobSettings WHERE JobID=? AND KeyName=?", 2},
};

// A text of only blanks and line breaks is no value for an extras row.
bool IsBlankValue(const VARIANT& value)
{
    // No value at all counts as blank, just as a text of blanks does.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return true;
    // A text comes either directly or by reference, and both forms are looked at. Other types give
    // no text pointer and are answered as not blank, so a number 0 or a date still gets its extras
    // row.
    const BSTR* text = value.vt == VT_BSTR ? &value.bstrVal : (value.vt == (VT_BSTR | VT_BYREF) ? value.pbstrVal : nullptr);
    if (!text)
        return false;
    // Read in place: most texts end the look at their first character.
    const BSTR s = *text;
    // A null BSTR stands for the empty text, so it has length 0, skips the loop and counts as
    // blank.
    const UINT length = s ? SysStringLen(s) : 0;
    for (UINT i = 0; i < length; ++i) {
        const auto c = s[i];
        // One other character settles it: " \r\n" is blank, " a" is not.
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// Gives the GID a new row is to carry: the record's own when it has one, else one made from its
// id. PrepareNewSubject draws a fresh one when this comes back empty.
QByteArray SubjectGIDOf(const CSubjectRecord& record)
{
    if (!record.GetGID().isEmpty())
        return record.GetGID();
    return MakeGIDFromId(record.key.Text());
}

} // namespace

// The cached record.

CSubjectRecord& CTheDocumentSQL::LoadSubject(const CObjectID& subject) const
{
    // Answers from the cache when it can; otherwise the record is put together from two queries,
    // the joined main row and then the extras rows. An id without a row is cached too, as a record
    // holding little more than its key, so a caller that must tell the two apart asks
    // SubjectExists first. The reference leads into the cache, and a change made through it stays
    // there.
    SubjectCache& cache = *m_subjectCache;
    auto found = cache.records.find(subject);
    if (found != cache.records.end())
        return found->second;
    CSubjectRecord record;
    record.key = subject;
    const CDetailsSplit split = GetSubjectDetailsSplit(CDetailsValues(), true);
    const CDetailsFields& fields = EnsureDetailsSetup().itemFields;
    // Built once per job; again only when the connection was made anew.
    if (!cache.recordStatement || !Server().OwnsStatement(*cache.recordStatement)) {
        // This fills recordColumns along with the text, and the rows are read back through that
        // same list, so statement and list must be renewed together.
        QByteArray text = "SELECT " + DetailsColumnsText(split, "SubjectDetails", Server(), cache.recordColumns);
        QByteArray tail = "CreatedAt,CreatedBy,Subjects.SubjectGID,Subjects.SubjectKey,{Identififier},SubjectLabels.Label "
                          "FROM Subjects LEFT JOIN SubjectDetails USING (SubjectID) LEFT JOIN SubjectLabels ON "
                          "(Subjects.SubjectID=SubjectLabels.SubjectID) WHERE Subjects.SubjectID=?";
        // An older schema selects NULL in place of the identifier, so the number of columns stays
        // the same and the label is at the same position either way.
        tail.replace("{Identififier}", GetSchemaVersion() >= kIdentifierSchema ? QByteArray("Subjects.SubjectIdentifier")
                                                                                : QByteArray("NULL"));
        // From the back end's cache, so the next open of the job prepares it no more.
        cache.recordStatement = m_statements->Prepare(text + tail, 1);
    }
    // The last argument says whether there is a value to bind; an empty id is bound as no value.
    cache.recordStatement->BindValue(0, sql::Value(subject.Text()), !subject.IsEmpty());
    auto row = cache.recordStatement->Execute();
    // A subject with several labels takes the label of the first row.
    if (row->Next()) {
        ReadDetailsColumns(*row, cache.recordColumns, fields, record.details);
        // The details columns come first and vary in number, so the fixed ones are counted from
        // their end. With 7 details columns, CreatedAt is column 7, CreatedBy 8, the GID 9, the
        // key 10, the identifier 11 and the label 12.
        const int n = int(cache.recordColumns.size());
        sql::Value at, by, gid, key, identifier, label;
        row->GetValue(n, &at);
        row->GetValue(n + 1, &by);
        // A row from before stamps were kept has neither: it has no stamp.
        record.creation = at.IsNull() && by.IsNull() ? CreationInfo() : CreationInfo(at.ToDateTime(), by.ToQString());
        // Only a GID the row really has is set. Without one the record's GID stays empty, and
        // GetSubjectGIDString makes it from the id when asked.
        if (row->GetValue(n + 2, &gid))
            record.SetGID(gid.ToCodePage(sql::Value::Utf8CodePage));
        row->GetValue(n + 3, &key);
        record.keyText = key.ToQString();
        row->GetValue(n + 4, &identifier);
        record.SetIdentifier(identifier.ToQString());
        row->GetValue(n + 5, &label);
        record.labels = label.ToQString();
    }
    // The extras are read after the main row and go into the same details. ColumnFieldExtras::Skip
    // is passed because fields with a column of their own were already read from the main row.
    auto extras = m_statements->Prepare(sql::FindStatement("subjects", "Extras"));
    extras->BindValue(0, sql::Value(subject.Text()), !subject.IsEmpty());
    ReadDetailsExtras(*extras->Execute(), fields, ColumnFieldExtras::Skip, record.details);
    return cache.records.emplace(subject, record).first->second;
}

void CTheDocumentSQL::InvalidateSubjectLookup(const CObjectID& subject) const
{
    // Drops what was derived from one subject's details. The name key can go alone, but the id
    // values are one index over all subjects, so it is emptied whole and marked stale for
    // FindSubjectsByIdValue. The cached record itself is left as it is.
    m_subjectCache->nameKeys.erase(subject);
    m_subjectCache->idValues.clear();
    m_subjectCache->idValuesStale = true;
}

void CTheDocumentSQL::InvalidateSubjectLookups() const
{
    // The same for all subjects at once, for a change that can touch the names or id values of
    // more than one.
    m_subjectCache->nameKeys.clear();
    m_subjectCache->idValues.clear();
    m_subjectCache->idValuesStale = true;
}

// Lists and lookups.

CObjectIDList CTheDocumentSQL::GetSubjects() const
{
    // The job's ids are read once and kept. Adding and deleting keep the loaded list up to date,
    // so the query does not run again for them.
    SortedIdList& ids = m_subjectCache->ids;
    if (!ids.IsLoaded()) {
        ids = ReadJobIds(*m_statements->Prepare(sql::FindStatement("subjects", "List")), std::int32_t(GetOpenJobID()));
    }
    return ids.List();
}

bool CTheDocumentSQL::SubjectExists(const CObjectID& subject) const
{
    // Called for its effect only: it loads the id list that the next line searches.
    GetSubjects();
    return m_subjectCache->ids.Contains(subject);
}

CSubjectRecord CTheDocumentSQL::GetSubject(const CObjectID& subject) const
{
    // The caller gets a copy, so changing it does not change the cached record.
    return LoadSubject(subject);
}

QByteArray CTheDocumentSQL::GetSubjectGIDString(const CObjectID& subject) const
{
    // A missing GID is made from the id and kept in the cached record, so it is made once per
    // loading. The row in the database is not written.
    CSubjectRecord& record = LoadSubject(subject);
    if (record.GetGID().isEmpty())
        record.SetGID(MakeGIDFromId(record.key.Text()));
    return record.GetGID();
}

QString CTheDocumentSQL::GetSubjectIdentifier(const CObjectID& subject) const
{
    return LoadSubject(subject).GetIdentifier();
}

QString CTheDocumentSQL::GetSubjectKey(const CObjectID& subject) const
{
    return LoadSubject(subject).keyText;
}

QString CTheDocumentSQL::GetSubjectName(const CObjectID& subject) const
{
    return LoadSubject(subject).labels;
}

CDetailsValues CTheDocumentSQL::GetSubjectDetails(const CObjectID& subject) const
{
    return LoadSubject(subject).details;
}

Variant CTheDocumentSQL::GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const
{
    // Wraps the single value in a Variant; the record's details are loaded as a whole, so asking
    // for several fields of one subject runs the queries only once.
    return Variant(LoadSubject(subject).details.GetValue(field));
}

QString CTheDocumentSQL::GetSubjectLastName(const CObjectID& subject) const
{
    return GetLastNameValue(EnsureDetailsSetup().itemFields, LoadSubject(subject).details);
}

QString CTheDocumentSQL::GetSubjectFirstName(const CObjectID& subject) const
{
    return GetFirstNameValue(EnsureDetailsSetup().itemFields, LoadSubject(subject).details);
}

QString CTheDocumentSQL::GetSubjectMiddleName(const CObjectID& subject) const
{
    const CObjectID field = FindMiddleNameField(EnsureDetailsSetup().itemFields);
    // A job whose setup has no middle name field gives an empty text without loading the subject.
    return field.IsEmpty() ? QString() : VariantToText(LoadSubject(subject).details.GetValue(field));
}

QString CTheDocumentSQL::GetSubjectNameKey(const CObjectID& subject) const
{
    // Name keys are kept apart from the records, as each is put together from three values.
    // Whoever changes a name must call InvalidateSubjectLookup, or the old key is still given out.
    auto& keys = m_subjectCache->nameKeys;
    auto found = keys.find(subject);
    if (found != keys.end())
        return found->second;
    // Tabs part the three names, so that "Ann" with "Lee" cannot give the same key as "An" with
    // "nLee".
    QString key = GetSubjectLastName(subject) + QLatin1Char('\t') + GetSubjectFirstName(subject) + QLatin1Char('\t') +
                  GetSubjectMiddleName(subject);
    // Blanks, dots and dashes do not count in the key, while the tabs stay: last name "Mc Kay",
    // first name "J.-P." and no middle name give "McKay", a tab, "JP" and a tab. Case is kept.
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('.'));
    key.remove(QLatin1Char('-'));
    keys.emplace(subject, key);
    return key;
}

bool CTheDocumentSQL::GetSubjectFlag(const CObjectID& subject) const
{
    // The check comes first so that an unknown id does not leave an empty record in the cache.
    return SubjectExists(subject) && LoadSubject(subject).flag;
}

// The database keeps no subject flag: the views are told only.
void CTheDocumentSQL::SetSubjectFlag(const CObjectID& subject, bool)
{
    // The subject's own event goes first, then the general one for lists of items.
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
}

QString CTheDocumentSQL::GetSubjectHeight(const CObjectID& subject) const
{
    const CObjectID field = FindHeightField(EnsureDetailsSetup().itemFields);
    // The height is an ordinary details field, found by the job's setup. Without such a field the
    // answer is an empty text.
    return field.IsEmpty() ? QString() : VariantToText(GetSubjectDetail(subject, field));
}

void CTheDocumentSQL::SetSubjectHeight(const CObjectID& subject, const QString& height)
{
    const CObjectID field = FindHeightField(EnsureDetailsSetup().itemFields);
    if (field.IsEmpty())
        return;
    // Goes through SetSubjectDetail like other details, so the height needs no writing or cache
    // handling of its own here.
    SetSubjectDetail(subject, field, Variant(height));
}

CObjectID CTheDocumentSQL::FindSubjectByGID(const QByteArray& gid) const
{
    // Asks the server each time instead of the cached records, since those hold only the subjects
    // loaded so far. The job is part of the condition, so the same GID in another job is not
    // found.
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "FindByGID"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value::FromText(gid, sql::Value::Utf8CodePage), !gid.isEmpty());
    return IdText(statement->Execute()->GetSingleValue());
}

CObjectID CTheDocumentSQL::FindSubjectByKey(const QString& key) const
{
    // As with the GID, the search is in the open job only and does not look at the cache.
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "FindByKey"));
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key), !key.isEmpty());
    return IdText(statement->Execute()->GetSingleValue());
}

CObjectID CTheDocumentSQL::FindSubjectByIdentifier(const QString& identifier) const
{
    // Without this, an empty text would compare equal to the first subject that has no identifier.
    if (identifier.isEmpty())
        return CObjectID();
    // The field set as the subject's identity goes first; only when there is none does the setup's
    // id field take its place.
    CObjectID field(GetSubjectIdentityField());
    if (field.IsEmpty())
        field = FindIdField(EnsureDetailsSetup().itemFields);
    // Walks the subjects in list order and takes the first that matches, looking at its identifier
    // before its field value. Case does not count, so "ab12" finds "AB12". Each subject not yet
    // cached is loaded on the way, so a first search that finds nothing reads the whole job.
    for (const CObjectID& subject : GetSubjects()) {
        const CSubjectRecord& record = LoadSubject(subject);
        if (record.GetIdentifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return subject;
        if (!field.IsEmpty() && VariantToText(record.details.GetValue(field)).compare(identifier, Qt::CaseInsensitive) == 0)
            return subject;
    }
    return CObjectID();
}

CObjectIDList CTheDocumentSQL::FindSubjectsByIdValue(const QString& value) const
{
    SubjectCache& cache = *m_subjectCache;
    // Unlike FindSubjectByIdentifier, this goes through the index in idValues and can give several
    // subjects. The index is filled from the details of the job's subjects, which is why any
    // change to the subjects or their id values has to set idValuesStale.
    return FindObjectsByIdValue(
        cache.idValues, cache.idValuesStale, [&]() -> const CDetailsFields& { return EnsureDetailsSetup().itemFields; },
        [&] { return GetSubjects(); },
        [&](const CObjectID& subject) -> const CDetailsValues& { return LoadSubject(subject).details; }, value);
}

// Writing the subject's columns.

void CTheDocumentSQL::SetSubjectIdentifier(const CObjectID& subject, const QString& identifier)
{
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "SetIdentifier"));
    statement->BindValue(0, sql::Value(identifier), !identifier.isEmpty());
    BindId(*statement, 1, subject);
    statement->Execute();
    // Only a record already loaded needs the new value; any other reads it from the row when it is
    // loaded.
    auto cached = m_subjectCache->records.find(subject);
    if (cached != m_subjectCache->records.end())
        cached->second.SetIdentifier(identifier);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
}

// An empty key gives the subject a new random one.
void CTheDocumentSQL::SetSubjectKey(const CObjectID& subject, const QString& key)
{
    // The key is held in a variable of its own because it may change while it is written, and the
    // cache below must take the one that was stored.
    QString stored = key.isEmpty() ? MakeRandomKey() : key;
    auto statement = m_statements->Prepare(sql::FindStatement("subjects", "SetKey"));
    BindId(*statement, 1, subject);
    // The third argument tells whether the key was drawn here; only then may another be drawn in
    // its place, while a key the caller gave is to be stored as given or fail. The key is bound
    // inside the lambda, so each run sends what "stored" holds at that time.
    WriteWithNewKey("Subjects_Key", stored, key.isEmpty(), [&] {
        statement->BindValue(0, sql::Value(stored));
        statement->Execute();
    });
    auto cached = m_subjectCache->records.find(subject);
    if (cached != m_subjectCache->records.end())
        cached->second.keyText = stored;
}

// Adding and deleting.

// The database keeps no subject flag (see SetSubjectFlag).
CObjectID CTheDocumentSQL::CreateSubjectDefault(const CObjectID& folder, bool)
{
    return AddSubject(CSubjectRecord(), folder);
}

CObjectID CTheDocumentSQL::CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values,
                                         const QString& key)
{
    CSubjectRecord record;
    record.labels = label;
    record.details = values;
    record.keyText = key;
    return AddSubject(record, folder);
}

// The server numbers the row and the caller learns the number; the given id stays with the
// subject as the GID it stands for.
CObjectID CTheDocumentSQL::AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label,
                                            const CDetailsValues& values, const QString& key)
{
    // The key serves only as the source of the GID, through SubjectGIDOf. EnterNewSubject later
    // replaces it with the number the server gave.
    CSubjectRecord record;
    record.key = subject;
    record.labels = label;
    record.details = values;
    record.keyText = key;
    return AddSubject(record, folder);
}

// Fills in what a new row needs and the caller left out: stamp, GID and key. The key goes into the
// record, so a caller that must know whether it was drawn has to look at keyText before this call.
// The GID is returned and not yet set in the record.
QByteArray CTheDocumentSQL::PrepareNewSubject(CSubjectRecord& record, CreationInfo& stamp) const
{
    // A creation stamp that came with the record is kept, so a subject copied from elsewhere keeps
    // its date and creator.
    stamp = record.creation.IsNull() ? CreationInfo(QDateTime::currentDateTime(), GetUserAtComputer()) : record.creation;
    QByteArray gid = SubjectGIDOf(record);
    if (gid.isEmpty()) {
        GUID guid;
        if (FAILED(CoCreateGuid(&guid)))
            THROW_MYEXCEPTION(E_FAIL);
        // Slashes in the key text made from the GUID become dashes before it is used as the GID.
        gid = GuidToKey(&guid).replace('/', '-');
    }
    if (record.keyText.isEmpty())
        record.keyText = MakeRandomKey();
    return gid;
}

QByteArray CTheDocumentSQL::NewSubjectGID(const CSubjectRecord& record)
{
    return SubjectGIDOf(record);
}

CObjectID CTheDocumentSQL::AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder)
{
    CSubjectRecord record(subject);
    CreationInfo stamp;
    // Must be read before PrepareNewSubject, which fills an empty key.
    const bool drawnKey = record.keyText.isEmpty();
    const QByteArray gid = PrepareNewSubject(record, stamp);
    QString key = record.keyText;
    CObjectID id;
    {
        // The subject's row, details and label are written together or not at all. The caches and
        // the views hear of the subject only after this has returned.
        sql::RunTransaction(Server(), [&] {
            auto insert = m_statements->Prepare(sql::FindStatement("subjects", "Insert"));
            insert->BindValue(0, sql::Value::FromText(gid, sql::Value::Utf8CodePage));
            insert->BindValue(2, sql::Value(std::int32_t(GetOpenJobID())));
            BindId(*insert, 3, homeFolder);
            insert->BindValue(4, sql::Value(stamp.created), stamp.created.isValid());
            insert->BindValue(5, sql::Value(stamp.creator), !stamp.creator.isEmpty());
            // Marker 1, the key, is left out above and bound here, so a newly drawn key can be
            // sent with the other values still in place.
            WriteWithNewKey("Subjects_Key", key, drawnKey, [&] {
                insert->BindValue(1, sql::Value(key));
                insert->Execute();
            });
            // The rows beside it name the new subject by its id, read before any other insert runs.
            id = CObjectID(QString::number(Server().GetLastInsertId()));
            // The details are split into those with a column in SubjectDetails and those that
            // become rows of SubjectExtras; IsBlankValue keeps blank ones out of the latter.
            const CDetailsSplit split = GetSubjectDetailsSplit(record.details, false);
            InsertNewDetailsRows(Server(), "SubjectDetails", "SubjectExtras", "SubjectID", id, split, IsBlankValue,
                                 m_statements.get());
            if (!record.labels.isEmpty()) {
                auto label = m_statements->Prepare(sql::FindStatement("subjects", "InsertLabel"));
                BindId(*label, 0, id);
                label->BindValue(1, sql::Value(record.labels));
                label->Execute();
            }
            // Read before the commit: when it fails, the subject goes back with the transaction and
            // no cache holds its id.
            auto keyOf = m_statements->Prepare(sql::FindStatement("subjects", "KeyOf"));
            BindId(*keyOf, 0, id);
            // The key is taken back from the row, so the cache holds it as the server stored it.
            record.keyText = keyOf->Execute()->GetSingleValue().ToQString();
        });
    }
    EnterNewSubject(id, record, gid, stamp, homeFolder);
    return id;
}

void CTheDocumentSQL::EnterNewSubject(const CObjectID& id, CSubjectRecord record, const QByteArray& gid,
                                      const CreationInfo& stamp, const CObjectID& homeFolder)
{
    // Lists and links here are loaded on demand, and the new subject goes only into those already
    // loaded. One not loaded is left alone: a list started with this single id would pass for the
    // complete one, while a later load finds the row in the database anyway.
    SubjectCache& cache = *m_subjectCache;
    if (cache.ids.IsLoaded())
        cache.ids.Append(id);
    record.key = id;
    record.SetGID(gid);
    record.creation = CreationInfo(stamp.created, stamp.creator);
    // Extras rows of blank texts were not written, so the cache does not hold them either.
    const CDetailsSplit stored = GetSubjectDetailsSplit(record.details, false);
    // For example, a remark of two blanks is set to an empty value here, so the record reads the
    // same now as after a fresh load from the database.
    for (int i = 0; i < stored.GetExtraCount(); ++i)
        if (IsBlankValue(stored.GetExtraValue(i)))
            record.details.SetValue(stored.GetExtraField(i).id, Variant());
    cache.records[id] = record;
    // The home folder is known for certain, so it is entered without asking whether anything was
    // loaded, and so is the record itself.
    cache.homeFolder.SetParent(id, homeFolder);
    if (cache.homeMembers.Find(homeFolder))
        cache.homeMembers.Link(homeFolder, id);
    // The subject gets its entry even when it has no folder; the link follows only for a real one.
    cache.memberships.EnsureKey(id);
    if (!homeFolder.IsEmpty())
        cache.memberships.Link(id, homeFolder);
    if (cache.folderSubjects.Find(homeFolder) && !homeFolder.IsEmpty())
        cache.folderSubjects.Link(homeFolder, id);
    if (!record.labels.isEmpty() && cache.labels.HasLabel(record.labels))
        cache.labels.Link(record.labels, id);
    // A new subject carries its own identifier value, so barcode scans find it.
    cache.idValues.clear();
    cache.idValuesStale = true;
    m_familyCache->subjectFamilies.EnsureKey(id);
    // The events come after all cache changes, because a view may ask for the subject as soon as
    // it hears of it.
    AddItemEvent added(id);
    RaiseEvent(added);
    ItemEvent items;
    RaiseEvent(items);
    if (!homeFolder.IsEmpty()) {
        FolderEvent folders;
        RaiseEvent(folders);
    }
}

// Writes a round of subjects with few statements and gives their ids in the order of the list. It
// fills each record's key, GID, key text and stamp, but touches no cache and raises no event:
// EnterWrittenSubject or EnterImportedSubjects does that afterwards from the filled records. Each
// subject takes six markers in one insert, so 10,922 subjects (65,532 markers) are the most that
// keep within the server's 65,535.
std::vector<CObjectID> CTheDocumentSQL::WriteSubjects(std::vector<WrittenSubject>& subjects)
{
    std::vector<CObjectID> ids;
    if (subjects.empty())
        return ids;
    const int count = int(subjects.size());
    std::vector<QByteArray> gids;
    gids.reserve(subjects.size());
    std::vector<char> drawnKeys;
    drawnKeys.reserve(subjects.size());
    // One moment for the round's new rows: each reading of the clock went through the time zone
    // files again (a fifth of an import's time).
    const CreationInfo now(QDateTime::currentDateTime(), GetUserAtComputer());
    for (WrittenSubject& subject : subjects) {
        // Noted before the next step fills the empty keys, as the write below may replace only
        // drawn ones.
        drawnKeys.push_back(subject.record.keyText.isEmpty());
        if (subject.record.creation.IsNull())
            subject.record.creation = now;
        gids.push_back(PrepareNewSubject(subject.record, subject.stamp));
    }
    const std::int32_t jobId = GetOpenJobID();
    int labels = 0;
    for (const WrittenSubject& subject : subjects)
        labels += subject.record.labels.isEmpty() ? 0 : 1;
    // The labels give no answer that is needed: inside the caller's transaction (which their
    // failure fails) they go out after the subjects' own, with their answer read later, so that
    // the caller's next work goes on while the server takes them; only where each is a text the
    // column takes, so that one too long still fails here.
    bool deferLabels = Server().TransactionDepth() > 0;
    // One label that does not pass makes the whole statement go out the ordinary way, since all
    // labels share it. The size is counted in UTF-16 units, as QString does.
    for (const WrittenSubject& subject : subjects) {
        const QString& label = subject.record.labels;
        deferLabels = deferLabels && label.size() <= 255 && label.isValidUtf16() && !label.contains(QChar(0));
    }
    // Needs the ids, so it can run only after the rows are numbered. It is called at one of two
    // places below, depending on deferLabels.
    const auto writeLabels = [&] {
        if (labels == 0)
            return;
        QByteArray labelText = "INSERT INTO SubjectLabels (SubjectID,Label) VALUES ";
        for (int l = 0; l < labels; ++l)
            labelText += l ? ",(?,?)" : "(?,?)";
        auto label = Statements().Prepare(labelText, labels * 2);
        int first = 0;
        // The marker position moves on only for subjects with a label. When the first and third of
        // three have one, the text has two rows: the first fills markers 0 and 1, the third
        // markers 2 and 3.
        for (int i = 0; i < count; ++i) {
            const QString& labelOf = subjects[size_t(i)].record.labels;
            if (labelOf.isEmpty())
                continue;
            BindId(*label, first, ids[size_t(i)]);
            label->BindValue(first + 1, sql::Value(labelOf));
            first += 2;
        }
        if (deferLabels)
            label->ExecuteDeferred();
        else
            label->Execute();
    };
    sql::RunTransaction(Server(), [&] {
        // The body starts with an empty list, so nothing from an earlier run of it can stay in
        // front of the new ids.
        ids.clear();
        QByteArray text = "INSERT INTO Subjects (SubjectGID,SubjectKey,JobID,FolderID,CreatedAt,CreatedBy) VALUES ";
        text += sql::RepeatedRows("(?,?,?,?,?,?)", ",(?,?,?,?,?,?)", count);
        auto insert = Statements().Prepare(text, count * 6);
        // Subject i owns the six markers from i * 6 on, in the order of the column names: the
        // folder of the third subject (i = 2) is marker 15. The key at i * 6 + 1 is left for the
        // lambda below.
        for (int i = 0; i < count; ++i) {
            const WrittenSubject& subject = subjects[size_t(i)];
            insert->BindValue(i * 6, sql::Value::FromText(gids[size_t(i)], sql::Value::Utf8CodePage));
            insert->BindValue(i * 6 + 2, sql::Value(jobId));
            BindId(*insert, i * 6 + 3, subject.home);
            insert->BindValue(i * 6 + 4, sql::Value(subject.stamp.created), subject.stamp.created.isValid());
            insert->BindValue(i * 6 + 5, sql::Value(subject.stamp.creator), !subject.stamp.creator.isEmpty());
        }
        WriteRowsWithNewKeys(
            "Subjects_Key", subjects.size(),
            [&](size_t i) { return drawnKeys[i] ? &subjects[i].record.keyText : nullptr; },
            [&] {
                // All keys are bound again on each run, since any of the drawn ones may have
                // changed since the last.
                for (int i = 0; i < count; ++i)
                    insert->BindValue(i * 6 + 1, sql::Value(subjects[size_t(i)].record.keyText));
                insert->Execute();
            });
        std::vector<QString> sentKeys, keys;
        sentKeys.reserve(subjects.size());
        // Collected after the insert, so these are the keys that really went out and not the ones
        // first drawn.
        for (const WrittenSubject& subject : subjects)
            sentKeys.push_back(subject.record.keyText);
        // A multi-row insert does not give back an id for each row, so the ids are worked out here
        // with the GIDs and sent keys at hand. It fills both ids and keys, one per subject in list
        // order, on which all the indexing below relies.
        NumberNewRows(Server(), LoadIdStep(), "Subjects", "SubjectID", "SubjectGID", "SubjectKey", jobId, gids, sentKeys, 64,
                      ids, keys, QStringLiteral("The job's new subjects could not be numbered"));

        // The details rows go together where they name the same columns.
        std::vector<CDetailsSplit> splits;
        splits.reserve(subjects.size());
        for (int i = 0; i < count; ++i)
            splits.push_back(GetSubjectDetailsSplit(subjects[size_t(i)].record.details, false));
        InsertNewDetailsRows(Server(), "SubjectDetails", "SubjectExtras", "SubjectID", ids, splits, kSubjectRowMarkers,
                             IsBlankValue);
        if (!deferLabels)
            writeLabels();
        // The records take the keys that came back with the numbering in place of the sent ones.
        for (int i = 0; i < count; ++i)
            subjects[size_t(i)].record.keyText = keys[size_t(i)];
    });
    // Deferring was chosen only with a transaction already open, so this still runs inside the
    // caller's, after the inner one has ended.
    if (deferLabels)
        writeLabels();
    for (int i = 0; i < count; ++i) {
        // From here on the records are complete, and the methods that enter them read the id and
        // GID from there.
        subjects[size_t(i)].record.key = ids[size_t(i)];
        subjects[size_t(i)].record.SetGID(gids[size_t(i)]);
    }
    return ids;
}

void CTheDocumentSQL::EnterWrittenSubject(const WrittenSubject& subject)
{
    // For a subject that went through WriteSubjects: its record must already hold the new id and
    // GID. It then gets the same full cache entry and events as one added by AddSubject.
    EnterNewSubject(subject.record.key, subject.record, subject.record.GetGID(), subject.stamp, subject.home);
}

void CTheDocumentSQL::EnterImportedSubjects(const std::vector<WrittenSubject>& subjects,
                                            const std::vector<CObjectID>& families)
{
    // The lighter way for a whole round: the records themselves are not cached, and LoadSubject
    // reads them when they are asked for. Only the loaded id list and the loaded label groups are
    // added to; the rest is dropped or marked stale.
    SubjectCache& cache = *m_subjectCache;
    if (cache.ids.IsLoaded())
        cache.ids.Reserve(qint64(subjects.size()));
    // A folder whose subjects are loaded is read again rather than given a link a subject.
    for (const WrittenSubject& subject : subjects) {
        // Subjects without a folder also form a group in homeMembers, so that entry is dropped for
        // an empty home as well. The folderSubjects entries exist for real folders only.
        cache.homeMembers.EraseKey(subject.home);
        if (!subject.home.IsEmpty())
            cache.folderSubjects.EraseKey(subject.home);
    }
    cache.idValues.clear();
    cache.idValuesStale = true;
    // The folder entries of all subjects were dropped before this loop, so a view that answers the
    // first event does not get an old folder list. The families list runs beside the subjects by
    // index; it may be shorter or hold empty ids, and those subjects join no family.
    for (size_t i = 0; i < subjects.size(); ++i) {
        const WrittenSubject& subject = subjects[i];
        const CObjectID& id = subject.record.key;
        if (cache.ids.IsLoaded())
            cache.ids.Append(id);
        if (!subject.record.labels.isEmpty() && cache.labels.HasLabel(subject.record.labels))
            cache.labels.Link(subject.record.labels, id);
        AddItemEvent added(id);
        RaiseEvent(added);
        ItemEvent items;
        RaiseEvent(items);
        if (!subject.home.IsEmpty()) {
            FolderEvent folders;
            RaiseEvent(folders);
        }
        // The new subject's own family entry is not loaded, so only the family's loaded list hears.
        if (i < families.size() && !families[i].IsEmpty())
            EnterFamilyMember(families[i], id);
    }
}

void CTheDocumentSQL::DeleteSubject(const CObjectID& subject)
{
    // Pending match writes count too: an image matched to the subject but not yet written.
    m_matches->Records();
    // A copy, not a reference: the index entry is emptied further down, and the ids are needed
    // after that for the last events.
    const std::set<CObjectID, ObjectIDOrder> matched = m_matches->Index(MatchSubject, subject);
    {
        sql::RunTransaction(Server(), [&] {
            // Rows that refer to the subject go first and its own row last, all in one
            // transaction, so a failure leaves the subject whole. The caches below are changed
            // only once it has returned.
            for (const char* name : {"DeleteOrderItems", "DeleteMatches", "DeletePoses", "Delete"}) {
                auto statement = m_statements->Prepare(sql::FindStatement("subjects", name));
                BindId(*statement, 0, subject);
                statement->Execute();
            }
        });
    }
    ForgetQueueSortComponents();

    SubjectCache& cache = *m_subjectCache;
    // From here each cache that can name the subject lets go of it. A new cache keyed by subjects
    // or holding them needs its line here, or it goes on giving out a deleted id.
    cache.ids.Remove(subject);
    cache.records.erase(subject);
    cache.homeFolder.EraseChild(subject);
    cache.homeMembers.EraseValue(subject);
    cache.memberships.EraseKey(subject);
    cache.folderSubjects.EraseValue(subject);
    cache.relationships.RemoveSubject(subject);
    cache.labels.EraseObjects({subject});
    cache.nameKeys.erase(subject);
    // Barcode scans no longer find the subject.
    cache.idValues.clear();
    cache.idValuesStale = true;
    FamilyCache& families = *m_familyCache;
    families.members.EraseValue(subject);
    families.memberEntries.RemoveSubject(subject);
    families.subjectFamilies.EraseKey(subject);
    if (!subject.IsEmpty()) {
        ForgetInCompositePages(subject, false);
        ForgetInItemSheets(subject, false);
    }
    // Its images are left unmatched; a pending write of one deletes its row.
    for (const CObjectID& image : matched) {
        // The image's record goes back to no match and no target. Only the locked and primary
        // flags are taken away, as they speak of the match; other flags stay set.
        CImageMatchRecord& record = m_matches->Record(image);
        record.kind = MatchNone;
        record.target = CObjectID();
        record.poses.clear();
        record.flags &= ~(MatchFlagLocked | MatchFlagPrimary);
        m_images->poses.erase(image);
    }
    m_matches->Index(MatchSubject, subject).clear();
    m_matches->DropSorted(MatchSubject, subject);
    // These lists are not kept per subject, so they are emptied whole and marked stale to be read
    // again.
    for (CImageRowsTopic::PoseList* list : {&m_images->subjectPoses, &m_images->familyPoses, &m_images->folderPoses}) {
        list->poses.clear();
        list->stale = true;
    }
    // The views hear of the removal after the caches have forgotten the subject, and of each
    // image's lost match last, when the images already read as unmatched.
    RemoveItemEvent removed(subject);
    RaiseEvent(removed);
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
    for (const CObjectID& image : matched)
        RaiseMatchChanged(image);
}

// The images matched to a subject, from the match operations.

CObjectIDList CTheDocumentSQL::GetSubjectImages(const CObjectID& subject) const
{
    return GetSubjectMatchImages(subject);
}

bool CTheDocumentSQL::SubjectHasMatchedImages(const CObjectID& subject) const
{
    // This and the answers below work from the same image list, so they follow a changed match
    // without keeping anything of their own.
    return HasImageWithMatchData(GetSubjectImages(subject));
}

ImageStatus CTheDocumentSQL::GetSubjectImageStatus(const CObjectID& subject) const
{
    return MatchedImagesStatus(GetSubjectImages(subject));
}

// The database keeps the primary flags with the matches: nothing is cleared here.
void CTheDocumentSQL::ClearSubjectPrimary(const CObjectID&) {}

PoseSet CTheDocumentSQL::GetSubjectImagePoses(const CObjectID& subject) const
{
    return MatchedImagePoses(GetSubjectImages(subject));
}

CObjectID CTheDocumentSQL::GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const
{
    return MatchedImageByPose(GetSubjectImages(subject), pose);
}

// Selections and the job's settings.

SubjectSelection CTheDocumentSQL::ResolveSubjectSelection(const CObjectIDList& includeFolders,
                                                          const CObjectIDList& excludeFolders,
                                                          const CObjectIDList& includeSubjects,
                                                          const CObjectIDList& excludeSubjects) const
{
    // The document hands itself over, so folders and subjects are looked up through its own
    // methods and caches.
    return SubjectSelectionOf(*this, includeFolders, excludeFolders, includeSubjects, excludeSubjects);
}

IndicatorSettings CTheDocumentSQL::GetIndicatorSettings() const
{
    // The four settings are read together once and kept until SetIndicatorSettings marks them
    // stale.
    SubjectCache& cache = *m_subjectCache;
    if (cache.indicatorsStale) {
        auto statement = m_statements->Prepare(sql::FindStatement("subjects", "Indicators"));
        // Each of the four inner selects has its own marker for the job, so the same id is bound
        // four times.
        for (int i = 0; i < 4; ++i)
            statement->BindValue(i, sql::Value(std::int32_t(GetOpenJobID())));
        auto row = statement->Execute();
        IndicatorSettings settings;
        if (row->Next()) {
            sql::Value values[4];
            for (int i = 0; i < 4; ++i)
                row->GetValue(i, &values[i]);
            // The inner selects give NULL for a setting without a row, which becomes an empty text
            // here. A code is a single character: "AB" gives 'A', and an empty text gives 0,
            // meaning no code.
            const QString code1 = values[0].ToQString();
            const QString code2 = values[2].ToQString();
            settings.IndicatorCode1 = code1.isEmpty() ? char16_t(0) : char16_t(code1.at(0).unicode());
            settings.IndicatorHeight1 = values[1].ToQString();
            settings.IndicatorCode2 = code2.isEmpty() ? char16_t(0) : char16_t(code2.at(0).unicode());
            settings.IndicatorHeight2 = values[3].ToQString();
        }
        cache.indicators = settings;
        cache.indicatorsStale = false;
    }
    return cache.indicators;
}

// Writes each setting as a row of its own in JobSettings. The names must be the same as in the
// Indicators statement, which reads them back.
void CTheDocumentSQL::SetIndicatorSettings(const IndicatorSettings& settings)
{
    const struct {
        // A code of 0 becomes an empty text, the counterpart of how GetIndicatorSettings reads it.
        const char* name;
        QString value;
    } rows[] = {
        {"IndicatorCode1", settings.IndicatorCode1 ? QString(QChar(settings.IndicatorCode1)) : QString()},
        {"IndicatorHeight1", settings.IndicatorHeight1},
        {"IndicatorCode2", settings.IndicatorCode2 ? QString(QChar(settings.IndicatorCode2)) : QString()},
        {"IndicatorHeight2", settings.IndicatorHeight2},
    };
    for (const auto& row : rows) {
        // An empty value is kept as no row at all: the delete has two markers, the insert a third
        // for the value. The insert also replaces an existing row, so setting the same name twice
        // leaves one row.
        const bool set = !row.value.isEmpty();
        auto statement = m_statements->Prepare(sql::FindStatement("subjects", set ? "SetIndicator" : "DeleteIndicator"));
        statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        statement->BindValue(1, sql::Value(QString::fromLatin1(row.name)));
        if (set)
            statement->BindValue(2, sql::Value(row.value));
        statement->Execute();
    }
    // Marked before the event goes out, so a view that asks for the settings in answer to it reads
    // the new ones.
    m_subjectCache->indicatorsStale = true;
    HeightSettingsChangeEvent changed;
    RaiseEvent(changed);
}
