// The database back end's family details values, label and tags, and the family lookups by label
// and by identifier value.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/sql/detailssplit.h"
#include "document/sql/detailswriter_p.h"
#include "document/sql/documentsqlcaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

const sql::StatementRegistration kDocumentsqlfamilydetailsStatements{
    {"families", "SetExtra",
     "INSERT INTO FamilyExtras (FamilyID,FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES (?:7) ON "
     "DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),FloatValue=VALUES("
     "FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
     7},
    {"families", "DeleteExtra", "DELETE FROM FamilyExtras WHERE FamilyID=? AND FieldID=?", 2},
    {"families", "DeleteLabels", "DELETE FROM FamilyLabels WHERE FamilyID=?", 1},
    {"families", "ByLabel",
     "SELECT Labels.FamilyID FROM Families LEFT JOIN FamilyLabels AS Labels USING (FamilyID) WHERE Families.JobID=? AND "
     "Labels.Label=?",
     2},
    {"families", "Tags", "SELECT Tag FROM FamilyTags WHERE FamilyID=?", 1},
    {"families", "InsertTag", "INSERT INTO FamilyTags (FamilyID,Tag) VALUES (?,?) ON DUPLICATE KEY UPDATE Tag=VALUES(Tag)", 2},
    {"families", "DeleteTags", "DELETE FROM FamilyTags WHERE FamilyID=?", 1},
};

} // namespace

CDetailsValues CTheDocumentSQL::GetFamilyDetails(const CObjectID& family) const
{
    return GetFamilyRecord(family).details;
}

Variant CTheDocumentSQL::GetFamilyDetail(const CObjectID& family, const CObjectID& field) const
{
    return Variant(GetFamilyRecord(family).details.GetValue(field));
}

void CTheDocumentSQL::SetFamilyDetail(const CObjectID& family, const CObjectID& fieldId, const VARIANT& value)
{
    const CDetailsFields& fields = EnsureDetailsSetup().familyFields;
    const std::optional<CDetailsField> field =
        WriteObjectDetail(Server(), *m_statements, kFamilyDetailsKind, m_familyCache->columnStatements, fields,
                          GetFamilyRecord(family).details, family, fieldId, value);
    if (!field)
        return;
    m_familyCache->idValuesStale = true;
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    if (field->id == FindEmailField(fields))
        RefreshDigitalPageEmails(OT_FAMILY, family);
}

void CTheDocumentSQL::SetFamilyDetails(const CObjectID& family, const CDetailsValues& values)
{
    const QString email = GetEmailValue(EnsureDetailsSetup().familyFields, GetFamilyRecord(family).details);
    const CDetailsSplit split = GetFamilyDetailsSplit(values, true);
    WriteObjectDetails(
        Server(), kFamilyDetailsKind, m_familyCache->detailsStatement, split, values, family,
        // The record is taken again each time: a listener of the writes' events may have reloaded it.
        [&]() -> CDetailsValues& { return GetFamilyRecord(family).details; },
        [&](const CObjectID& field, const VARIANT& value) { SetFamilyDetail(family, field, value); },
        [&] {
            m_familyCache->idValuesStale = true;
            ChangeFamilyEvent changed(family);
            RaiseEvent(changed);
        });
    // The digital pages follow a new address (the single-field writes have told theirs already).
    if (GetEmailValue(EnsureDetailsSetup().familyFields, GetFamilyRecord(family).details) != email)
        RefreshDigitalPageEmails(OT_FAMILY, family);
}

QString CTheDocumentSQL::GetFamilyLabel(const CObjectID& family) const
{
    return GetFamilyRecord(family).label;
}

void CTheDocumentSQL::SetFamilyLabels(const CObjectID& family, const QString& labels)
{
    WriteObjectLabels(*m_statements, kFamilyDetailsKind, family, labels);
    EnterFamilyLabels(family, labels);
}

void CTheDocumentSQL::EnterFamilyLabels(const CObjectID& family, const QString& labels)
{
    GetFamilyRecord(family).label = labels;
    CLabelCache& cache = m_familyCache->labels;
    cache.EraseObjects({family});
    if (!labels.isEmpty() && cache.HasLabel(labels))
        cache.Link(labels, family);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

// The database keeps the label written by SetFamilyLabels; this one only tells the views.
void CTheDocumentSQL::SetFamilyLabel(const CObjectID& family, const QString&)
{
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

CObjectIDList CTheDocumentSQL::FindFamiliesByLabel(const QString& label) const
{
    if (label.isEmpty())
        return CObjectIDList();
    return ListOf(FindObjectsByLabel(*m_statements, kFamilyDetailsKind, m_familyCache->labels,
                                     std::int32_t(GetOpenJobID()), label));
}

CObjectIDList CTheDocumentSQL::FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    const CObjectIDList all = FindFamiliesByLabel(label);
    CObjectIDList inFolder;
    for (const CObjectID& family : all)
        if (GetFamilyFolder(family) == folder)
            inFolder.append(family);
    // A label no family of the folder carries falls back to the families of the whole job.
    return inFolder.isEmpty() ? all : inFolder;
}

TextSet CTheDocumentSQL::GetFamilyTags(const CObjectID& family) const
{
    return ReadObjectTags(m_familyCache->tags, "families", family);
}

void CTheDocumentSQL::SetFamilyTags(const CObjectID& family, const TextSet& tags)
{
    if (family.IsEmpty())
        return;
    WriteObjectTags(m_familyCache->tags, "families", "FamilyTags", "FamilyID", family, tags);
    FamilyTagsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

void CTheDocumentSQL::EnterFamilyTags(const CObjectID& family, const TextSet& tags)
{
    m_familyCache->tags.SetTags(family, tags);
    FamilyTagsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
}

CObjectIDList CTheDocumentSQL::FindFamiliesByIdValue(const QString& value) const
{
    FamilyCache& cache = *m_familyCache;
    return FindObjectsByIdValue(
        cache.idValues, cache.idValuesStale, [&]() -> const CDetailsFields& { return EnsureDetailsSetup().familyFields; },
        [&] { return GetFamilies(); },
        [&](const CObjectID& family) -> const CDetailsValues& { return GetFamilyRecord(family).details; }, value);
}

void CTheDocumentSQL::InvalidateFamilyIdValues() const
{
    m_familyCache->idValues.clear();
    m_familyCache->idValuesStale = true;
}
