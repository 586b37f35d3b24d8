// The database back end's subject details values and labels, the lookups by label, and the subject
// lookup by typed text.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/lookupsubjectquery.h"
#include "document/sql/detailssplit.h"
#include "document/sql/detailswriter_p.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqlsubjectdetailsStatements{
    {"subjects", "SetExtra",
     "INSERT INTO SubjectExtras (SubjectID,FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES (?:7) ON "
     "DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),FloatValue=VALUES("
     "FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
     7},
    {"subjects", "DeleteExtra", "DELETE FROM SubjectExtras WHERE SubjectID=? AND FieldID=?", 2},
    {"subjects", "DeleteLabels", "DELETE FROM SubjectLabels WHERE SubjectID=?", 1},
    {"subjects", "ByLabel",
     "SELECT Labels.SubjectID FROM Subjects LEFT JOIN SubjectLabels AS Labels USING (SubjectID) WHERE Subjects.JobID=? AND "
     "Labels.Label=?",
     2},
};

// The column of a role's field: its name when it is a column field of the set, else empty.
QString FieldColumnName(const CDetailsFields& fields, const CObjectID& field)
{
    if (field.IsEmpty() || !fields.Contains(field))
        return QString();
    const CDetailsField definition = fields.Get(field);
    return IsColumnField(definition) ? definition.name : QString();
}

} // namespace

// Details values.

void CTheDocumentSQL::SetSubjectDetail(const CObjectID& subject, const CObjectID& fieldId, const VARIANT& value)
{
    const CDetailsFields& fields = EnsureDetailsSetup().itemFields;
    const std::optional<CDetailsField> field =
        WriteObjectDetail(Server(), *m_statements, kSubjectDetailsKind, m_subjectCache->columnStatements, fields,
                          LoadSubject(subject).details, subject, fieldId, value);
    if (!field)
        return;
    InvalidateSubjectLookup(subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    if (field->id == FindEmailField(fields))
        RefreshDigitalPageEmails(OT_SUBJECT, subject);
}

void CTheDocumentSQL::SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values)
{
    const QString email = GetEmailValue(EnsureDetailsSetup().itemFields, LoadSubject(subject).details);
    const CDetailsSplit split = GetSubjectDetailsSplit(values, true);
    WriteObjectDetails(
        Server(), kSubjectDetailsKind, m_subjectCache->detailsStatement, split, values, subject,
        // The record is taken again each time: a listener of the writes' events may have reloaded it.
        [&]() -> CDetailsValues& { return LoadSubject(subject).details; },
        [&](const CObjectID& field, const VARIANT& value) { SetSubjectDetail(subject, field, value); },
        [&] {
            InvalidateSubjectLookup(subject);
            ChangeItemEvent changed(subject);
            RaiseEvent(changed);
            ItemEvent items;
            RaiseEvent(items);
        });
    // The digital pages follow a new address (the single-field writes have told theirs already).
    if (GetEmailValue(EnsureDetailsSetup().itemFields, LoadSubject(subject).details) != email)
        RefreshDigitalPageEmails(OT_SUBJECT, subject);
}

// Labels.

void CTheDocumentSQL::SetSubjectLabels(const CObjectID& subject, const QString& labels)
{
    WriteObjectLabels(*m_statements, kSubjectDetailsKind, subject, labels);
    LoadSubject(subject).labels = labels;
    CLabelCache& cache = m_subjectCache->labels;
    cache.EraseObjects({subject});
    if (!labels.isEmpty() && cache.HasLabel(labels))
        cache.Link(labels, subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
}

// A subject's label is its one label row.
void CTheDocumentSQL::SetSubjectLabel(const CObjectID& subject, const QString& label)
{
    SetSubjectLabels(subject, label);
}

CObjectIDList CTheDocumentSQL::FindSubjectsByLabel(const QString& label) const
{
    if (label.isEmpty())
        return CObjectIDList();
    return ListOf(FindObjectsByLabel(*m_statements, kSubjectDetailsKind, m_subjectCache->labels,
                                     std::int32_t(GetOpenJobID()), label));
}

CObjectIDList CTheDocumentSQL::FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    CObjectIDList related;
    for (const CObjectID& subject : GetFolderRelationships(folder))
        if (GetSubjectRelationship(subject, folder).compare(label, Qt::CaseInsensitive) == 0)
            related.append(subject);
    if (!related.isEmpty())
        return related;
    const CObjectIDList all = FindSubjectsByLabel(label);
    CObjectIDList inFolder;
    for (const CObjectID& subject : all)
        if (GetSubjectHomeFolder(subject).Text() == folder.Text())
            inFolder.append(subject);
    return inFolder.isEmpty() ? all : inFolder;
}

// The subject lookup: one UNION of prefix matches, each part ranked by the condition that found
// its rows.

void CTheDocumentSQL::QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const
{
    const CDetailsFields& fields = EnsureDetailsSetup().itemFields;
    const auto column = [&](CObjectID (*find)(const CDetailsFields&)) {
        QString name;
        try {
            name = FieldColumnName(fields, find(fields));
        } catch (const std::exception&) {
            // A role that cannot be looked up is absent.
        }
        return name.isEmpty() ? QByteArray("NULL") : "d." + Server().QuoteIdentifier(name);
    };
    const QByteArray idColumn = column(FindIdField);
    // A numeric identifier sorts by its number; the sort texts would put 10 before 9.
    const auto numeric = [&](CObjectID (*find)(const CDetailsFields&)) {
        try {
            const CObjectID field = find(fields);
            if (field.IsEmpty() || !fields.Contains(field))
                return false;
            const std::int32_t type = fields.Get(field).type;
            return type == DFT_INTEGER || type == DFT_REAL || type == DFT_CURRENCY;
        } catch (const std::exception&) {
            return false;
        }
    };
    const QByteArray idNumber = idColumn != "NULL" && numeric(FindIdField) ? idColumn : QByteArray("NULL");
    const QByteArray lastColumn = column(FindLastNameField);
    const QByteArray firstColumn = column(FindFirstNameField);
    const bool hasId = idColumn != "NULL";
    const bool hasLast = lastColumn != "NULL";
    const bool hasFirst = firstColumn != "NULL";

    subjects.clear();
    const QString text = query.GetText().trimmed();
    if (text.size() < 2) {
        query.SetResult(hasId, hasLast, hasFirst, QList<LookupSubjectRow>());
        return;
    }
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QByteArray columns = "s.SubjectID,s.JobID,s.FolderID,s.SubjectKey," + idColumn + "," + lastColumn + "," +
                               firstColumn + ",f.Name";
    const qint32 job = GetOpenJobID();
    const QByteArray filter = job != 0 ? "s.JobID=" + QByteArray::number(job) : QByteArray("TRUE");
    QList<QByteArray> parts;
    QStringList patterns;
    // Each part carries its sort text last, so the whole union can be ordered by it.
    const auto part = [&](int rank, const QByteArray& condition, const QByteArray& order, const QStringList& values,
                          const QByteArray& number = QByteArray("NULL")) {
        parts.append("(SELECT " + QByteArray::number(rank) + "," + columns + ",CONCAT_WS(CHAR(9 USING utf8mb4)," + order + ")," +
                     number +
                     " FROM Subjects AS s LEFT JOIN SubjectDetails AS d USING (SubjectID) LEFT JOIN Folders AS f USING "
                     "(FolderID) WHERE " +
                     filter + " AND " + condition + " ORDER BY " + order + ")");
        // A prefix match; "%" and "_" typed into the text keep their LIKE meaning. The text is
        // bound, never part of the statement.
        for (const QString& value : values)
            patterns.append(value + QLatin1Char('%'));
    };
    const bool twoWords = words.size() == 2 && hasLast && hasFirst;
    const QByteArray like = " LIKE ?";
    part(1, "s.SubjectKey" + like, "s.SubjectKey", {text});
    if (twoWords) {
        part(5, lastColumn + like + " AND " + firstColumn + like, lastColumn + "," + firstColumn, {words[0], words[1]});
        part(6, firstColumn + like + " AND " + lastColumn + like, firstColumn + "," + lastColumn, {words[0], words[1]});
    }
    if (hasId)
        part(2, idColumn + like, idColumn, {text}, idNumber);
    if (hasLast)
        part(3, lastColumn + like, lastColumn, {text});
    if (hasFirst)
        part(4, firstColumn + like, firstColumn, {text});
    part(7, "f.Name" + like, "f.Name", {text});
    // The server ignores the order inside the parts: the union is ordered as a whole, by rank and
    // then by the rank's own number or sort text.
    const QByteArray statementText = parts.join(" UNION ") + " ORDER BY 1,11,10,2";
    auto statement = m_statements->Prepare(statementText, patterns.size());
    for (int i = 0; i < patterns.size(); ++i)
        statement->BindValue(i, sql::Value(patterns[i]));
    auto rows = statement->Execute();
    QList<LookupSubjectRow> found;
    while (rows->Next()) {
        sql::Value values[9];
        for (int i = 0; i < 9; ++i)
            rows->GetValue(i, &values[i]);
        LookupSubjectRow row;
        row.kind = values[0].ToInt();
        row.subject = IdText(values[1]);
        row.jobId = values[2].ToQString();
        row.folderId = values[3].ToQString();
        row.key = values[4].ToQString();
        row.idValue = values[5].ToQString();
        row.lastName = values[6].ToQString();
        row.firstName = values[7].ToQString();
        row.folderName = values[8].ToQString();
        found.append(row);
        subjects.append(row.subject);
    }
    query.SetResult(hasId, hasLast, hasFirst, found);
}
