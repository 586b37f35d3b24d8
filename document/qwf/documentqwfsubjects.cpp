// Subjects in the job file: the subject list, its folder links, relationships, keys, details and
// the images matched to a subject.
#include "document/qwf/documentqwf.h"

#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/qwf/documentqwfpeople_p.h"

using namespace qwfpeople;

void CTheDocumentQWF::InvalidateSubjectCache(const CObjectID& subject)
{
    m_subjectNameKeys.remove(subject);
    m_subjectIdIndex.clear();
    m_subjectIdIndexStale = true;
}

CObjectID CTheDocumentQWF::AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder)
{
    CSubjectRecord record(subject);
    StampIfPending(record.creation);
    m_subjects.Add(record);
    InvalidateSubjectCache(record.key);
    if (!homeFolder.IsEmpty()) {
        m_subjectMembership.AddLink(record.key, homeFolder);
        m_subjectHome.Link(record.key, homeFolder);
    }
    AddItemEvent added(record.key);
    RaiseEvent(added);
    ItemEvent items;
    RaiseEvent(items);
    if (!homeFolder.IsEmpty()) {
        FolderEvent folders;
        RaiseEvent(folders);
    }
    SetDirty();
    return record.key;
}

CObjectID CTheDocumentQWF::CreateSubjectDefault(const CObjectID& folder)
{
    CSubjectRecord record;
    record.key = NewRecordId();
    record.keyText = MakeRandomKey();
    return AddSubject(record, folder);
}

void CTheDocumentQWF::AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label,
                                       const CDetailsValues& values, const QString& key)
{
    CSubjectRecord record;
    record.key = subject;
    record.labels = label;
    record.details = values;
    record.keyText = key.isEmpty() ? MakeRandomKey() : key;
    AddSubject(record, folder);
}

CObjectID CTheDocumentQWF::CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values,
                                         const QString& key)
{
    CSubjectRecord record;
    record.key = NewRecordId();
    record.labels = label;
    record.details = values;
    record.keyText = key.isEmpty() ? MakeRandomKey() : key;
    return AddSubject(record, folder);
}

void CTheDocumentQWF::AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    m_subjects.Lookup(subject);
    m_subjectMembership.AddLink(subject, folder);
    ItemAddFolderEvent add(subject, folder);
    RaiseEvent(add);
    ItemFolderEvent changed(subject, folder);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

bool CTheDocumentQWF::IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const
{
    return m_subjectMembership.IsLinked(subject, folder);
}

void CTheDocumentQWF::RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    m_subjectMembership.Unlink(subject, folder);
    if (m_subjectHome.GetParent(subject) == folder)
        m_subjectHome.UnlinkChild(subject);
    ItemRemoveFolderEvent removed(subject, folder);
    RaiseEvent(removed);
    ItemFolderEvent changed(subject, folder);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetSubjectFolders(const CObjectID& subject) const
{
    return m_subjectMembership.GetLinkedReverse(subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectAllFolders(const CObjectID& subject) const
{
    return m_subjectMembership.GetLinkedReverse(subject);
}

namespace {

template <typename FirstEvent, typename Raise>
void RaiseRelationshipEvents(Raise raise, const CObjectID& subject, const CObjectID& folder, bool folderEvent)
{
    FirstEvent first(subject, folder);
    raise(first);
    if (folderEvent) {
        ItemFolderEvent changed(subject, folder);
        raise(changed);
    } else {
        ItemRelationshipEvent changed(subject, folder);
        raise(changed);
    }
    ItemEvent items;
    raise(items);
    FolderEvent folders;
    raise(folders);
}

} // namespace

void CTheDocumentQWF::AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    m_subjects.Lookup(subject);
    if (!m_relationships.Has(subject, folder))
        m_relationships.Set(subject, folder, relationship);
    RaiseRelationshipEvents<ItemAddRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, false);
    SetDirty();
}

void CTheDocumentQWF::SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    m_subjects.Lookup(subject);
    m_relationships.Set(subject, folder, relationship.isNull() ? QString(QLatin1String("")) : relationship);
    RaiseRelationshipEvents<ItemSetRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, false);
    SetDirty();
}

bool CTheDocumentQWF::HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return m_relationships.Has(subject, folder);
}

QString CTheDocumentQWF::GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return m_relationships.Has(subject, folder) ? m_relationships.Get(subject, folder) : QString();
}

void CTheDocumentQWF::RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder)
{
    m_relationships.Remove(subject, folder);
    RaiseRelationshipEvents<ItemRemoveRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, true);
    SetDirty();
}

void CTheDocumentQWF::ClearSubjectRelationships(const CObjectID& subject)
{
    m_relationships.RemoveSubject(subject);
    RaiseRelationshipEvents<ItemRemoveRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, CObjectID(), true);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetSubjectRelationshipFolders(const CObjectID& subject) const
{
    return m_relationships.GetRelatedFolders(subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectRelationships(const CObjectID& subject) const
{
    return m_relationships.GetRelatedFolders(subject);
}

CObjectIDList CTheDocumentQWF::GetFolderRelationships(const CObjectID& folder) const
{
    return m_relationships.GetRelatedSubjects(folder);
}

void CTheDocumentQWF::DeleteSubject(const CObjectID& subject)
{
    m_subjects.Remove(subject);
    m_subjectMembership.UnlinkFirst(subject);
    m_subjectHome.UnlinkChild(subject);
    m_relationships.RemoveSubject(subject);
    m_familyMembers.UnlinkFirst(subject);
    m_memberAttributes.RemoveSubject(subject);
    InvalidateSubjectCache(subject);
    RemoveItemEvent removed(subject);
    RaiseEvent(removed);
    ItemEvent items;
    RaiseEvent(items);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetSubjects() const
{
    CObjectIDList ids;
    ids.reserve(m_subjects.GetCount());
    for (auto pos = m_subjects.GetStartPosition(CItemsList::ListOrder); pos.IsValid(); pos = m_subjects.GetNext(pos))
        ids.append(m_subjects.GetAt(pos).key);
    return ids;
}

CObjectIDList CTheDocumentQWF::GetFolderSubjects(const CObjectID& folder) const
{
    return m_subjectMembership.GetLinked(folder);
}

CObjectIDList CTheDocumentQWF::GetSubjectsInFolder(const CObjectID& folder) const
{
    return m_subjectHome.GetChildren(folder);
}

CObjectIDList CTheDocumentQWF::GetSubjectsWithoutFolder() const
{
    CObjectIDList ids;
    for (const CObjectID& subject : GetSubjects())
        if (!HasSubjectHomeFolder(subject))
            ids.append(subject);
    return ids;
}

bool CTheDocumentQWF::SubjectExists(const CObjectID& subject) const
{
    return m_subjects.Contains(subject);
}

void CTheDocumentQWF::SetSubjectFlag(const CObjectID& subject, bool value)
{
    m_subjects.SetFlag(subject, value);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetDirty();
}

bool CTheDocumentQWF::GetSubjectFlag(const CObjectID& subject) const
{
    return m_subjects.Contains(subject) && m_subjects.Lookup(subject).flag;
}

CSubjectRecord CTheDocumentQWF::GetSubject(const CObjectID& subject) const
{
    return m_subjects.Lookup(subject);
}

QByteArray CTheDocumentQWF::GetSubjectGIDString(const CObjectID& subject) const
{
    const CSubjectRecord& record = m_subjects.Lookup(subject);
    if (!record.gid.isEmpty() || record.key.IsEmpty())
        return record.gid;
    // The list's setter indexes the GID, so a GID made here is found by FindSubjectByGID too.
    const QByteArray gid = MakeGIDText(record.key);
    const bool modified = m_subjects.IsModified();
    auto& subjects = const_cast<CItemsList&>(m_subjects);
    subjects.SetGID(subject, gid);
    subjects.SetModified(modified);
    return gid;
}

CObjectID CTheDocumentQWF::FindSubjectByGID(const QByteArray& gid) const
{
    return m_subjects.FindByGID(gid);
}

QString CTheDocumentQWF::GetSubjectIdentifier(const CObjectID&) const
{
    return QString();
}

void CTheDocumentQWF::SetSubjectIdentifier(const CObjectID&, const QString&) {}

void CTheDocumentQWF::SetSubjectKey(const CObjectID& subject, const QString& key)
{
    m_subjects.SetKeyText(subject, key.isEmpty() ? MakeRandomKey() : key);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetDirty();
}

QString CTheDocumentQWF::GetSubjectKey(const CObjectID& subject) const
{
    return m_subjects.Lookup(subject).keyText;
}

CObjectID CTheDocumentQWF::FindSubjectByKey(const QString& key) const
{
    const CObjectIDList found = m_subjects.FindByKeyText(key);
    return found.isEmpty() ? CObjectID() : found.first();
}

CObjectID CTheDocumentQWF::FindSubjectByIdentifier(const QString&) const
{
    return CObjectID();
}

QString CTheDocumentQWF::GetSubjectName(const CObjectID& subject) const
{
    return m_subjects.Lookup(subject).labels;
}

CObjectIDList CTheDocumentQWF::FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    CObjectIDList ids;
    for (const CObjectID& subject : m_subjects.FindByLabels(label))
        if (IsSubjectInFolder(subject, folder))
            ids.append(subject);
    return ids;
}

CObjectIDList CTheDocumentQWF::FindSubjectsByLabel(const QString& label) const
{
    return m_subjects.FindByLabels(label);
}

CDetailsValues CTheDocumentQWF::GetSubjectDetails(const CObjectID& subject) const
{
    return m_subjects.Lookup(subject).details;
}

Variant CTheDocumentQWF::GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const
{
    return Variant(m_subjects.Lookup(subject).details.GetValue(field));
}

void CTheDocumentQWF::SetSubjectLabel(const CObjectID& subject, const QString& label)
{
    SetSubjectLabels(subject, label);
}

void CTheDocumentQWF::SetSubjectLabels(const CObjectID& subject, const QString& labels)
{
    m_subjects.SetLabels(subject, labels);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetDirty();
}

void CTheDocumentQWF::SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values)
{
    m_subjects.SetDetails(subject, values);
    InvalidateSubjectCache(subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetDirty();
}

void CTheDocumentQWF::SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value)
{
    const CSubjectRecord& record = m_subjects.Lookup(subject);
    if (VariantEqual(record.details.GetValue(field), value))
        return;
    m_subjects.SetDetailValue(subject, field, value);
    InvalidateSubjectCache(subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetDirty();
}

QString CTheDocumentQWF::GetSubjectLastName(const CObjectID& subject) const
{
    return GetLastNameValue(m_detailsSetup.itemFields, m_subjects.Lookup(subject).details);
}

QString CTheDocumentQWF::GetSubjectFirstName(const CObjectID& subject) const
{
    return GetFirstNameValue(m_detailsSetup.itemFields, m_subjects.Lookup(subject).details);
}

QString CTheDocumentQWF::GetSubjectMiddleName(const CObjectID& subject) const
{
    const CObjectID field = FindMiddleNameField(m_detailsSetup.itemFields);
    return field.IsEmpty() ? QString() : VariantToText(m_subjects.Lookup(subject).details.GetValue(field));
}

QString CTheDocumentQWF::GetSubjectNameKey(const CObjectID& subject) const
{
    auto it = m_subjectNameKeys.constFind(subject);
    if (it != m_subjectNameKeys.constEnd())
        return *it;
    QString key = GetSubjectLastName(subject) + QLatin1Char('\t') + GetSubjectFirstName(subject) + QLatin1Char('\t') +
                  GetSubjectMiddleName(subject);
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('.'));
    key.remove(QLatin1Char('-'));
    const_cast<CTheDocumentQWF*>(this)->m_subjectNameKeys.insert(subject, key);
    return key;
}

void CTheDocumentQWF::SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder)
{
    m_subjects.Lookup(subject);
    if (folder.IsEmpty())
        m_subjectHome.UnlinkChild(subject);
    else
        m_subjectHome.Link(subject, folder);
    ItemFolderEvent changed(subject, folder);
    RaiseEvent(changed);
    SetDirty();
}

CObjectID CTheDocumentQWF::GetSubjectHomeFolder(const CObjectID& subject) const
{
    return m_subjectHome.GetParent(subject);
}

bool CTheDocumentQWF::HasSubjectHomeFolder(const CObjectID& subject) const
{
    return m_subjectHome.HasParent(subject);
}

bool CTheDocumentQWF::SubjectHasMatchedImages(const CObjectID& subject) const
{
    return ObjectHasImages(MatchSubject, subject);
}

ImageStatus CTheDocumentQWF::GetSubjectImageStatus(const CObjectID& subject) const
{
    return ObjectImageStatus(MatchSubject, subject);
}

CObjectID CTheDocumentQWF::GetSubjectPrimaryImage(const CObjectID& subject) const
{
    return ObjectPrimaryImage(MatchSubject, subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectImages(const CObjectID& subject) const
{
    return ObjectImages(MatchSubject, subject);
}

void CTheDocumentQWF::ClearSubjectPrimary(const CObjectID& subject)
{
    ClearObjectPrimary(MatchSubject, subject);
}

TextSet CTheDocumentQWF::GetSubjectImagePoses(const CObjectID& subject) const
{
    return ObjectImagePoses(MatchSubject, subject);
}

CObjectID CTheDocumentQWF::GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const
{
    return ObjectImageByPose(MatchSubject, subject, pose);
}

void CTheDocumentQWF::SetSubjectHeight(const CObjectID& subject, const QString& height)
{
    const CObjectID field = FindHeightField(m_detailsSetup.itemFields);
    if (field.IsEmpty())
        return;
    SetSubjectDetail(subject, field, Variant(height));
}

QString CTheDocumentQWF::GetSubjectHeight(const CObjectID& subject) const
{
    const CObjectID field = FindHeightField(m_detailsSetup.itemFields);
    return field.IsEmpty() ? QString() : VariantToText(m_subjects.Lookup(subject).details.GetValue(field));
}
