// Subjects in the job file: the subject list, its folder links, relationships, keys, details and
// the images matched to a subject.
#include "document/qwf/documentqwf.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/familiestopic.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/graphicstopic.h"
#include "document/qwf/subjectstopic.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/qwf/documentqwfpeople_p.h"

using namespace qwfpeople;

namespace {

// A drawn key no other subject of the job holds: a million drawn keys meet about every other time.
QString NewSubjectKey(const CItemsList& list)
{
    // The key is only compared with those in the list, not reserved there. It has to be stored
    // before another one is drawn.
    QString key = MakeRandomKey();
    while (!list.FindByKeyText(key).isEmpty())
        key = MakeRandomKey();
    return key;
}

} // namespace

// Has to follow every change to a subject's names or identifier, and its adding or removal. The
// name key is cached by subject and goes alone. The identifier index is ordered by value, and the
// old value is not known here, so the whole index goes.
void CTheDocumentQWF::InvalidateSubjectCache(const CObjectID& subject)
{
    m_subjects->nameKeys.remove(subject);
    m_subjects->idIndex.clear();
    // Without the mark FindSubjectsByIdValue would take the emptied index for a complete one and
    // find nothing.
    m_subjects->idIndexStale = true;
}

// The creating methods all end here. The subject is stored and linked before the first event, so
// listeners find it complete with its folder. A key text that is given is taken as it is.
CObjectID CTheDocumentQWF::AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder)
{
    CSubjectRecord record(subject);
    // A record brought in with new keys comes without one; the job file draws it, as the
    // database draws its own, so that scans, lookups and later merges find the subject.
    if (record.keyText.isEmpty())
        record.keyText = NewSubjectKey(m_subjects->list);
    StampIfPending(record.creation);
    // Comes before the cache and the folder links, so that a record the list refuses with an
    // exception leaves no links behind.
    m_subjects->list.Add(record);
    InvalidateSubjectCache(record.key);
    if (!homeFolder.IsEmpty()) {
        // The home folder needs both links: the membership puts the subject among the folder's
        // subjects, and subjectHome makes this folder its home.
        m_folders->subjectMembership.AddLink(record.key, homeFolder);
        m_folders->subjectHome.Link(record.key, homeFolder);
    }
    AddItemEvent added(record.key);
    RaiseEvent(added);
    ItemEvent items;
    RaiseEvent(items);
    if (!homeFolder.IsEmpty()) {
        FolderEvent folders;
        RaiseEvent(folders);
    }
    // Marks all topics, as the change can reach both the subject list and the folder links.
    SetDirty();
    return record.key;
}

CObjectID CTheDocumentQWF::CreateSubjectDefault(const CObjectID& folder, bool flag)
{
    CSubjectRecord record;
    record.key = NewRecordKey();
    record.keyText = NewSubjectKey(m_subjects->list);
    record.flag = flag;
    return AddSubject(record, folder);
}

// Differs from CreateSubject only in the record key, which the caller gives here and which is
// drawn there. In both, an empty key text is replaced by a random one.
CObjectID CTheDocumentQWF::AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label,
                                            const CDetailsValues& values, const QString& key)
{
    CSubjectRecord record;
    record.key = subject;
    record.labels = label;
    record.details = values;
    record.keyText = key.isEmpty() ? NewSubjectKey(m_subjects->list) : key;
    return AddSubject(record, folder);
}

CObjectID CTheDocumentQWF::CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values,
                                         const QString& key)
{
    CSubjectRecord record;
    record.key = NewRecordKey();
    record.labels = label;
    record.details = values;
    record.keyText = key.isEmpty() ? NewSubjectKey(m_subjects->list) : key;
    return AddSubject(record, folder);
}

// Adds a membership and leaves the home folder alone. GetFolderSubjects then lists the subject,
// while GetSubjectsInFolder, which goes by home folder, does not unless this folder is its home.
// An empty folder is ignored without an event.
void CTheDocumentQWF::AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    // The record itself is not used. The call stands before the link so that, if it throws for
    // this subject, nothing has been linked or announced.
    m_subjects->list.Lookup(subject);
    m_folders->subjectMembership.AddLink(subject, folder);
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
    return m_folders->subjectMembership.IsLinked(subject, folder);
}

void CTheDocumentQWF::RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    m_folders->subjectMembership.Unlink(subject, folder);
    // A folder the subject leaves cannot stay its home. No other folder takes its place: a subject
    // in A and B with home A has no home after leaving A, though it is still in B.
    if (m_folders->subjectHome.GetParent(subject) == folder)
        m_folders->subjectHome.UnlinkChild(subject);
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
    // Links are stored with the subject first and the folder second, so the reverse direction
    // leads from a subject to its folders.
    return m_folders->subjectMembership.GetLinkedReverse(subject);
}

// Gives the same answer as GetSubjectFolders: the direct memberships, without the parents of those
// folders.
CObjectIDList CTheDocumentQWF::GetSubjectAllFolders(const CObjectID& subject) const
{
    return m_folders->subjectMembership.GetLinkedReverse(subject);
}

namespace {

// Raises the four events of a relationship change, from the most specific to the general ones that
// tell the subject and folder lists. The caller names the first event type and passes the raising
// as a callable, since RaiseEvent is a member and this is a free function. folderEvent chooses
// whether the second event is about the folder or the relationship.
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

// Leaves an existing relationship as it is: if the subject is "coach" in the folder, adding
// "player" keeps "coach", and only SetSubjectRelationship replaces it. The events and the modified
// mark follow in both cases.
void CTheDocumentQWF::AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    m_subjects->list.Lookup(subject);
    if (!m_folders->relationships.Has(subject, folder))
        m_folders->relationships.Set(subject, folder, relationship);
    RaiseRelationshipEvents<ItemAddRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, false);
    SetDirty();
}

void CTheDocumentQWF::SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    m_subjects->list.Lookup(subject);
    // A null text is passed on as an empty one that is not null, because GetSubjectRelationship
    // uses the null string for no relationship at all.
    m_folders->relationships.Set(subject, folder, relationship.isNull() ? QString(QLatin1String("")) : relationship);
    RaiseRelationshipEvents<ItemSetRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, false);
    SetDirty();
}

bool CTheDocumentQWF::HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return m_folders->relationships.Has(subject, folder);
}

QString CTheDocumentQWF::GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return m_folders->relationships.Has(subject, folder) ? m_folders->relationships.Get(subject, folder) : QString();
}

// Does not ask whether the relationship exists, so the events are raised and the job is marked
// either way.
void CTheDocumentQWF::RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder)
{
    m_folders->relationships.Remove(subject, folder);
    RaiseRelationshipEvents<ItemRemoveRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, folder, true);
    SetDirty();
}

void CTheDocumentQWF::ClearSubjectRelationships(const CObjectID& subject)
{
    m_folders->relationships.RemoveSubject(subject);
    // One set of events covers all the folders; the empty folder key tells listeners that no
    // single folder is meant.
    RaiseRelationshipEvents<ItemRemoveRelationshipEvent>([this](Event& e) { RaiseEvent(e); }, subject, CObjectID(), true);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetSubjectRelationshipFolders(const CObjectID& subject) const
{
    return m_folders->relationships.GetRelatedFolders(subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectRelationships(const CObjectID& subject) const
{
    return m_folders->relationships.GetRelatedFolders(subject);
}

CObjectIDList CTheDocumentQWF::GetFolderRelationships(const CObjectID& folder) const
{
    return m_folders->relationships.GetRelatedSubjects(folder);
}

// Removes the subject and then its folder, relationship and family links, so that none of them
// names a subject the list no longer holds. subject is used after the record is gone, so it must
// not refer to the key inside that record.
void CTheDocumentQWF::DeleteSubject(const CObjectID& subject)
{
    m_subjects->list.Remove(subject);
    m_folders->subjectMembership.UnlinkFirst(subject);
    m_folders->subjectHome.UnlinkChild(subject);
    m_folders->relationships.RemoveSubject(subject);
    m_families->members.UnlinkFirst(subject);
    m_families->memberAttributes.RemoveSubject(subject);
    // Otherwise the identifier index would go on returning the deleted subject.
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
    ids.reserve(m_subjects->list.GetCount());
    for (auto pos = m_subjects->list.GetStartPosition(CItemsList::ListOrder); pos.IsValid(); pos = m_subjects->list.GetNext(pos))
        ids.append(m_subjects->list.GetAt(pos).key);
    return ids;
}

// Goes by membership, where GetSubjectsInFolder goes by home folder. The two differ for a subject
// that belongs to a folder which is not its home.
CObjectIDList CTheDocumentQWF::GetFolderSubjects(const CObjectID& folder) const
{
    return m_folders->subjectMembership.GetLinked(folder);
}

CObjectIDList CTheDocumentQWF::GetSubjectsInFolder(const CObjectID& folder) const
{
    return m_folders->subjectHome.GetChildren(folder);
}

// Without a folder means without a home folder. A subject that is still a member of some folder is
// listed too if it has no home.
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
    return m_subjects->list.Contains(subject);
}

void CTheDocumentQWF::SetSubjectFlag(const CObjectID& subject, bool value)
{
    m_subjects->list.SetFlag(subject, value);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    // Only the subject list changed.
    SetTopicModified(*m_subjects);
}

bool CTheDocumentQWF::GetSubjectFlag(const CObjectID& subject) const
{
    // A subject that is not in the list gives false, and the lookup is not tried for it.
    return m_subjects->list.Contains(subject) && m_subjects->list.Lookup(subject).flag;
}

CSubjectRecord CTheDocumentQWF::GetSubject(const CObjectID& subject) const
{
    return m_subjects->list.Lookup(subject);
}

// A missing GID is made from the record key at the first request and stored, though the method is
// const. A record without a key gets none, and its empty GID is returned.
QByteArray CTheDocumentQWF::GetSubjectGIDString(const CObjectID& subject) const
{
    const CSubjectRecord& record = m_subjects->list.Lookup(subject);
    if (!record.GetGID().isEmpty() || record.key.IsEmpty())
        return record.GetGID();
    // The list's setter indexes the GID, so a GID made here is found by FindSubjectByGID too.
    const QByteArray gid = MakeGIDText(record.key);
    // Asking for a GID must not make the job look changed. The mark is put back to what it was,
    // not simply cleared, so that an earlier change waiting to be saved keeps its mark.
    const bool modified = m_subjects->list.IsModified();
    auto& subjects = const_cast<CItemsList&>(m_subjects->list);
    subjects.SetGID(subject, gid);
    subjects.SetModified(modified);
    return gid;
}

CObjectID CTheDocumentQWF::FindSubjectByGID(const QByteArray& gid) const
{
    return m_subjects->list.FindByGID(gid);
}

QString CTheDocumentQWF::GetSubjectIdentifier(const CObjectID&) const
{
    return QString();
}

void CTheDocumentQWF::SetSubjectIdentifier(const CObjectID&, const QString&) {}

// An empty key asks for a random one. The subject still holds its old key during the draw, so the
// new one differs from it. The caches stay, as neither the name key nor the identifier index
// contains the key text.
void CTheDocumentQWF::SetSubjectKey(const CObjectID& subject, const QString& key)
{
    m_subjects->list.SetKeyText(subject, key.isEmpty() ? NewSubjectKey(m_subjects->list) : key);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    // A new random key tells the one subject; a key given tells the subject lists too.
    if (!key.isEmpty()) {
        ItemEvent items;
        RaiseEvent(items);
    }
    // Only the subject list changed.
    SetTopicModified(*m_subjects);
}

QString CTheDocumentQWF::GetSubjectKey(const CObjectID& subject) const
{
    return m_subjects->list.Lookup(subject).keyText;
}

CObjectID CTheDocumentQWF::FindSubjectByKey(const QString& key) const
{
    // More than one subject can be found for a key; the first one is taken, and an empty ID stands
    // for none.
    const CObjectIDList found = m_subjects->list.FindByKeyText(key);
    return found.isEmpty() ? CObjectID() : found.first();
}

CObjectID CTheDocumentQWF::FindSubjectByIdentifier(const QString&) const
{
    return CObjectID();
}

QString CTheDocumentQWF::GetSubjectName(const CObjectID& subject) const
{
    return m_subjects->list.Lookup(subject).labels;
}

CObjectIDList CTheDocumentQWF::FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    CObjectIDList ids;
    // The label search covers the whole job, and the result is then cut down by membership in the
    // folder, not by home folder.
    for (const CObjectID& subject : m_subjects->list.FindByLabels(label))
        if (IsSubjectInFolder(subject, folder))
            ids.append(subject);
    return ids;
}

CObjectIDList CTheDocumentQWF::FindSubjectsByLabel(const QString& label) const
{
    return m_subjects->list.FindByLabels(label);
}

CDetailsValues CTheDocumentQWF::GetSubjectDetails(const CObjectID& subject) const
{
    return m_subjects->list.Lookup(subject).details;
}

Variant CTheDocumentQWF::GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const
{
    return Variant(m_subjects->list.Lookup(subject).details.GetValue(field));
}

void CTheDocumentQWF::SetSubjectLabel(const CObjectID& subject, const QString& label)
{
    SetSubjectLabels(subject, label);
}

// Labels are in neither cache, so nothing is invalidated here, unlike in the methods that set
// details.
void CTheDocumentQWF::SetSubjectLabels(const CObjectID& subject, const QString& labels)
{
    m_subjects->list.SetLabels(subject, labels);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    // Only the subject list changed.
    SetTopicModified(*m_subjects);
}

void CTheDocumentQWF::SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values)
{
    m_subjects->list.SetDetails(subject, values);
    // The details hold the identifier and the names, so both the cached name key and the
    // identifier index may be out of date.
    InvalidateSubjectCache(subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    // The subject list changed, and a graphics field may have let go of a graphic the next save
    // drops.
    SetTopicModified(*m_subjects);
    SetTopicModified(*m_graphics);
}

// Sets one field and leaves the others as they are. An equal value ends the call before any event
// or mark, whereas SetSubjectDetails does not compare.
void CTheDocumentQWF::SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value)
{
    const CSubjectRecord& record = m_subjects->list.Lookup(subject);
    if (VariantEqual(record.details.GetValue(field), value))
        return;
    m_subjects->list.SetDetailValue(subject, field, value);
    InvalidateSubjectCache(subject);
    ChangeItemEvent changed(subject);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    // The subject list changed, and a graphics field may have let go of a graphic the next save
    // drops.
    SetTopicModified(*m_subjects);
    SetTopicModified(*m_graphics);
}

QString CTheDocumentQWF::GetSubjectLastName(const CObjectID& subject) const
{
    return GetLastNameValue(m_details->setup.itemFields, m_subjects->list.Lookup(subject).details);
}

QString CTheDocumentQWF::GetSubjectFirstName(const CObjectID& subject) const
{
    return GetFirstNameValue(m_details->setup.itemFields, m_subjects->list.Lookup(subject).details);
}

QString CTheDocumentQWF::GetSubjectMiddleName(const CObjectID& subject) const
{
    const CObjectID field = FindMiddleNameField(m_details->setup.itemFields);
    // Without a middle name field in the setup the answer is empty, and the subject is not looked
    // up.
    return field.IsEmpty() ? QString() : VariantToText(m_subjects->list.Lookup(subject).details.GetValue(field));
}

// Builds last, first and middle name into one text for comparing, and keeps it until
// InvalidateSubjectCache drops it. "Van Dyke-Lee", "Mary Ann" and "B." give "VanDykeLee",
// "MaryAnn" and "B" with tabs between. Upper and lower case stay as they are.
QString CTheDocumentQWF::GetSubjectNameKey(const CObjectID& subject) const
{
    auto it = m_subjects->nameKeys.constFind(subject);
    if (it != m_subjects->nameKeys.constEnd())
        return *it;
    // The tabs keep the names apart: without them "Lee" with "Ann" and "LeeA" with "nn" would give
    // the same key. They survive the removals below, which take out only spaces, dots and hyphens.
    QString key = GetSubjectLastName(subject) + QLatin1Char('\t') + GetSubjectFirstName(subject) + QLatin1Char('\t') +
                  GetSubjectMiddleName(subject);
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('.'));
    key.remove(QLatin1Char('-'));
    const_cast<CTheDocumentQWF*>(this)->m_subjects->nameKeys.insert(subject, key);
    return key;
}

// Changes the home link only. The membership is not added or removed, so a caller that wants the
// subject listed by GetFolderSubjects also needs AddSubjectToFolder. An empty folder takes the
// home away, and the event then carries the empty key.
void CTheDocumentQWF::SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder)
{
    m_subjects->list.Lookup(subject);
    if (folder.IsEmpty())
        m_folders->subjectHome.UnlinkChild(subject);
    else
        m_folders->subjectHome.Link(subject, folder);
    ItemFolderEvent changed(subject, folder);
    RaiseEvent(changed);
    SetDirty();
}

CObjectID CTheDocumentQWF::GetSubjectHomeFolder(const CObjectID& subject) const
{
    return m_folders->subjectHome.GetParent(subject);
}

bool CTheDocumentQWF::HasSubjectHomeFolder(const CObjectID& subject) const
{
    return m_folders->subjectHome.HasParent(subject);
}

// This and the image methods below pass MatchSubject to the shared object methods, which tells
// them that the key is a subject's.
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

PoseSet CTheDocumentQWF::GetSubjectImagePoses(const CObjectID& subject) const
{
    return ObjectImagePoses(MatchSubject, subject);
}

CObjectID CTheDocumentQWF::GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const
{
    return ObjectImageByPose(MatchSubject, subject, pose);
}

// The height is an ordinary details field, found through the setup. If the job has no such field
// the value is dropped without an error. Otherwise SetSubjectDetail compares the value, raises the
// events and sets the marks.
void CTheDocumentQWF::SetSubjectHeight(const CObjectID& subject, const QString& height)
{
    const CObjectID field = FindHeightField(m_details->setup.itemFields);
    if (field.IsEmpty())
        return;
    SetSubjectDetail(subject, field, Variant(height));
}

QString CTheDocumentQWF::GetSubjectHeight(const CObjectID& subject) const
{
    const CObjectID field = FindHeightField(m_details->setup.itemFields);
    // Looks for the same field as SetSubjectHeight; an empty text can mean that the job has no
    // height field or that the field holds no text.
    return field.IsEmpty() ? QString() : VariantToText(m_subjects->list.Lookup(subject).details.GetValue(field));
}
