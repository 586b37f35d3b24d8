// Families in the job file: family sets, families, their folders and members, and the images
// matched to a family.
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

#include <algorithm>

using namespace qwfpeople;

namespace {

// A drawn key no other family of the job holds.
QString NewFamilyKey(const CFamiliesList& list)
{
    // An empty id from FindByKey means that no family holds the drawn key; until that happens
    // another key is drawn.
    QString key = MakeRandomKey();
    while (!list.FindByKey(key).isEmpty())
        key = MakeRandomKey();
    return key;
}

} // namespace

// Only marks the index as out of date; FindFamiliesByIdValue rebuilds it at the next search, so a
// run of changes costs one rebuild. The flag is needed besides the clearing, since an empty index
// is also the right result when no family has an id value.
void CTheDocumentQWF::InvalidateFamilyCaches()
{
    m_families->idIndex.clear();
    m_families->idIndexStale = true;
}

CObjectIDList CTheDocumentQWF::GetFamilySets() const
{
    return m_families->sets.GetIds();
}

// Family sets do not make the job modified; their changes still go with the next save.
CObjectID CTheDocumentQWF::AddFamilySet(const CFamilySetRecord& set)
{
    m_families->sets.Add(set);
    SetNeedsWriting();
    // The event uses set.id as it was passed in. No id is made here, as AddFamily does for its
    // records, so the caller fills it in first, as CreateFamilySet does.
    AddFamilySetEvent added(set.id);
    RaiseEvent(added);
    return set.id;
}

CObjectID CTheDocumentQWF::CreateFamilySet(const QString& name, const QString& key)
{
    CFamilySetRecord set;
    set.id = NewRecordId();
    set.FamilySetKey = key.isEmpty() ? MakeRandomKey() : key;
    set.Name = name;
    return AddFamilySet(set);
}

void CTheDocumentQWF::DeleteFamilySet(const CObjectID& set)
{
    m_families->sets.Remove(set);
    SetNeedsWriting();
    RemoveFamilySetEvent removed(set);
    RaiseEvent(removed);
}

void CTheDocumentQWF::SetFamilySetName(const CObjectID& set, const QString& name)
{
    m_families->sets.SetName(set, name);
    SetNeedsWriting();
    RenameFamilySetEvent renamed(set);
    RaiseEvent(renamed);
}

QString CTheDocumentQWF::GetFamilySetName(const CObjectID& set) const
{
    return m_families->sets.FindById(set).Name;
}

CFamilySetRecord CTheDocumentQWF::GetFamilySet(const CObjectID& set) const
{
    return m_families->sets.FindById(set);
}

// An unknown set stays as it is; the new key is returned all the same.
QString CTheDocumentQWF::SetFamilySetKey(const CObjectID& set)
{
    const QString key = MakeRandomKey();
    m_families->sets.SetKey(set, key);
    SetDirty();
    return key;
}

QString CTheDocumentQWF::GetFamilySetKey(const CObjectID& set) const
{
    return m_families->sets.FindById(set).FamilySetKey;
}

CObjectID CTheDocumentQWF::FindFamilySetByKey(const QString& key) const
{
    return m_families->sets.FindByKey(key);
}

// The record, its set link and its home link are all in place before the first event, so a
// listener can already ask for the family's set and folder. The work is done on a copy because the
// id may have to be filled in; the id finally used is returned.
CObjectID CTheDocumentQWF::AddFamily(const CFamilyRecord& family, const CObjectID& set, const CObjectID& folder)
{
    CFamilyRecord record(family);
    // A record brought in from another job comes without an id of this job.
    if (record.id.IsEmpty())
        record.id = NewRecordKey();
    StampIfPending(record.creation);
    m_families->list.Add(record);
    InvalidateFamilyCaches();
    // Linked even when the set is empty, because the empty id is the set in which GetSubjectFamily
    // looks.
    m_families->setOf.Link(record.id, set);
    // The home link only; no folder membership. An empty folder leaves the family without one.
    if (!folder.IsEmpty())
        m_folders->familyHome.Link(record.id, folder);
    AddFamilyEvent added(record.id);
    RaiseEvent(added);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
    return record.id;
}

CObjectID CTheDocumentQWF::CreateFamily(const CObjectID& set, const CObjectID& folder, const QString& name,
                                        const CDetailsValues& values, const QString& key)
{
    CFamilyRecord record;
    record.id = NewRecordKey();
    // A key given by the caller is taken as it is; only a drawn one is checked against the other
    // families.
    record.FamilyKey = key.isEmpty() ? NewFamilyKey(m_families->list) : key;
    record.Name = name;
    record.details = values;
    return AddFamily(record, set, folder);
}

void CTheDocumentQWF::DeleteFamily(const CObjectID& family)
{
    // The result is not used. The lookup comes first so that, if it refuses an unknown id, no link
    // has been cut yet.
    m_families->list.FindById(family);
    m_families->setOf.UnlinkChild(family);
    // The family is the second side of members, which links subject to family, but the first side
    // of familyMembership, which links family to folder. With the sides mixed up, the id would be
    // looked for among the wrong objects.
    m_families->members.UnlinkSecond(family);
    m_families->memberAttributes.RemoveFamily(family);
    m_folders->familyMembership.UnlinkFirst(family);
    m_folders->familyHome.UnlinkChild(family);
    // The record goes after its links, and the events come last, so listeners no longer find the
    // family in the list.
    m_families->list.Remove(family);
    InvalidateFamilyCaches();
    RemoveFamilyEvent removed(family);
    RaiseEvent(removed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

void CTheDocumentQWF::SetFamilySet(const CObjectID& family, const CObjectID& set)
{
    m_families->list.FindById(family);
    const CObjectID old = m_families->setOf.GetParent(family);
    // HasParent tells a family linked to the empty set from one with no link at all. By the ids
    // alone, moving an unlinked family to the empty set could pass for no change, and the link
    // would not be made.
    if (old == set && m_families->setOf.HasParent(family))
        return;
    m_families->setOf.Link(family, set);
    MoveFamilyEvent moved(family, old, set);
    RaiseEvent(moved);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

bool CTheDocumentQWF::IsFamilyChangeAllowed(const CObjectID&) const
{
    return true;
}

bool CTheDocumentQWF::IsFamilySetChangeAllowed(const CObjectID&) const
{
    return true;
}

// Adds a membership only; the home folder, kept in familyHome, is not changed. An empty folder is
// ignored without an event.
void CTheDocumentQWF::AddFamilyToFolder(const CObjectID& family, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    m_families->list.FindById(family);
    m_folders->familyMembership.AddLink(family, folder);
    RaiseFamilyFolderEvents<FamilyAddFolderEvent>([this](Event& e) { RaiseEvent(e); }, family, folder);
    SetDirty();
}

// Looks at memberships alone, so a family that has this folder as its home but was not added to it
// gives false.
bool CTheDocumentQWF::IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const
{
    return m_folders->familyMembership.IsLinked(family, folder);
}

void CTheDocumentQWF::RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder)
{
    if (folder.IsEmpty())
        return;
    m_folders->familyMembership.Unlink(family, folder);
    // A folder that the family leaves cannot stay its home. With home A and memberships in A and
    // B, removing B keeps the home, while removing A clears it too, so GetFamiliesInFolder no
    // longer lists the family under A.
    if (m_folders->familyHome.GetParent(family) == folder)
        m_folders->familyHome.UnlinkChild(family);
    RaiseFamilyFolderEvents<FamilyRemoveFolderEvent>([this](Event& e) { RaiseEvent(e); }, family, folder);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetFamilyFolders(const CObjectID& family) const
{
    return m_folders->familyMembership.GetLinkedReverse(family);
}

CObjectIDList CTheDocumentQWF::GetFamilies() const
{
    CObjectIDList ids;
    for (const CFamilyRecord& family : m_families->list.GetRecords())
        ids.append(family.id);
    return ids;
}

CObjectIDList CTheDocumentQWF::GetFamiliesInSet(const CObjectID& set) const
{
    return m_families->setOf.GetChildren(set);
}

// Goes by the home link, so a family that is only a member of the folder is not listed.
CObjectIDList CTheDocumentQWF::GetFamiliesInFolder(const CObjectID& folder) const
{
    return m_folders->familyHome.GetChildren(folder);
}

// Without a folder means without a home here; a family that has memberships but no home is still
// listed.
CObjectIDList CTheDocumentQWF::GetFamiliesWithoutFolder() const
{
    CObjectIDList ids;
    for (const CFamilyRecord& family : m_families->list.GetRecords())
        if (!HasFamilyFolder(family.id))
            ids.append(family.id);
    return ids;
}

bool CTheDocumentQWF::FamilyExists(const CObjectID& family) const
{
    return m_families->list.Contains(family);
}

CObjectID CTheDocumentQWF::GetFamilySetOfFamily(const CObjectID& family) const
{
    return m_families->setOf.GetParent(family);
}

CFamilyRecord CTheDocumentQWF::GetFamily(const CObjectID& family) const
{
    return m_families->list.FindById(family);
}

// Makes the GID on the first request, although the method is const: the const_cast gives access to
// the stored record, so that later calls return the same text. The job is not marked modified by
// this. A record with an empty id is given no GID.
QByteArray CTheDocumentQWF::GetFamilyGIDString(const CObjectID& family) const
{
    CFamilyRecord& record = const_cast<CFamiliesList&>(m_families->list).FindById(family);
    if (!record.GetGID().isEmpty() || record.id.IsEmpty())
        return record.GetGID();
    // Indexed beside the list's own index, so a merge that matches by GID finds the family.
    record.SetGID(MakeGIDText(record.id));
    m_families->madeGIDs.emplace(record.GetGID(), family);
    return record.GetGID();
}

CObjectID CTheDocumentQWF::FindFamilyByGID(const QByteArray& gid) const
{
    // The list's own lookup comes first; the GIDs made on request by GetFamilyGIDString are
    // searched only when it finds nothing.
    const CObjectID found = m_families->list.FindByGID(gid);
    if (!found.IsEmpty())
        return found;
    return FindMadeGID(MatchFamily, gid);
}

QString CTheDocumentQWF::GetFamilyIdentifier(const CObjectID&) const
{
    return QString();
}

void CTheDocumentQWF::SetFamilyIdentifier(const CObjectID&, const QString&) {}

QString CTheDocumentQWF::EnsureFamilyKey(const CObjectID& family)
{
    const CFamilyRecord& record = m_families->list.FindById(family);
    if (!record.FamilyKey.isEmpty())
        return record.FamilyKey;
    // The qualified name calls this class's own SetFamilyKey, even where a derived class overrides
    // it.
    return CTheDocumentQWF::SetFamilyKey(family);
}

QString CTheDocumentQWF::SetFamilyKey(const CObjectID& family)
{
    const QString key = NewFamilyKey(m_families->list);
    m_families->list.SetKey(family, key);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    SetDirty();
    return key;
}

// Stores the text as given, without looking for another family that holds the same key, as
// NewFamilyKey does for drawn keys.
void CTheDocumentQWF::SetFamilyKeyText(const CObjectID& family, const QString& key)
{
    m_families->list.SetKey(family, key);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

QString CTheDocumentQWF::GetFamilyKey(const CObjectID& family) const
{
    return m_families->list.FindById(family).FamilyKey;
}

CObjectID CTheDocumentQWF::FindFamilyByKey(const QString& key) const
{
    return m_families->list.FindByKey(key);
}

CObjectID CTheDocumentQWF::FindFamilyByIdentifier(const QString&) const
{
    return CObjectID();
}

QString CTheDocumentQWF::GetFamilyLabel(const CObjectID& family) const
{
    return m_families->list.FindById(family).label;
}

CObjectIDList CTheDocumentQWF::FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    CObjectIDList ids;
    // The label search covers the whole job; a hit is kept if the folder is one of its memberships
    // or its home. Both tests form one condition, so a family that meets both is added once.
    for (const CObjectID& family : m_families->list.FindByLabel(label))
        if (IsFamilyInFolder(family, folder) || GetFamilyFolder(family) == folder)
            ids.append(family);
    return ids;
}

CObjectIDList CTheDocumentQWF::FindFamiliesByLabel(const QString& label) const
{
    return m_families->list.FindByLabel(label);
}

QString CTheDocumentQWF::GetFamilyName(const CObjectID& family) const
{
    return m_families->list.FindById(family).Name;
}

CDetailsValues CTheDocumentQWF::GetFamilyDetails(const CObjectID& family) const
{
    return m_families->list.FindById(family).details;
}

Variant CTheDocumentQWF::GetFamilyDetail(const CObjectID& family, const CObjectID& field) const
{
    return Variant(m_families->list.FindById(family).details.GetValue(field));
}

void CTheDocumentQWF::SetFamilyName(const CObjectID& family, const QString& name)
{
    // FindById gives a reference, so this changes the stored record itself. The id index depends
    // on the details and not on the name, so it stays valid.
    m_families->list.FindById(family).Name = name;
    RenameFamilyEvent renamed(family);
    RaiseEvent(renamed);
    FamilyEvent families;
    RaiseEvent(families);
    // Only the family list changed.
    SetTopicModified(*m_families);
}

void CTheDocumentQWF::SetFamilyLabel(const CObjectID& family, const QString& label)
{
    SetFamilyLabels(family, label);
}

void CTheDocumentQWF::SetFamilyLabels(const CObjectID& family, const QString& labels)
{
    m_families->list.SetLabel(family, labels);
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    // Only the family list changed.
    SetTopicModified(*m_families);
}

void CTheDocumentQWF::SetFamilyDetails(const CObjectID& family, const CDetailsValues& values)
{
    m_families->list.FindById(family).details = values;
    // Cleared before the event, so a listener that searches by id value gets an index built from
    // the new details.
    InvalidateFamilyCaches();
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    // The family list changed, and a graphics field may have let go of a graphic.
    SetTopicModified(*m_families);
    SetTopicModified(*m_graphics);
}

void CTheDocumentQWF::SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value)
{
    CFamilyRecord& record = m_families->list.FindById(family);
    // An equal value ends the call early, which saves the event, the modified marks and a rebuild
    // of the id index.
    if (VariantEqual(record.details.GetValue(field), value))
        return;
    record.details.SetValue(field, value);
    InvalidateFamilyCaches();
    ChangeFamilyEvent changed(family);
    RaiseEvent(changed);
    // The family list changed, and a graphics field may have let go of a graphic.
    SetTopicModified(*m_families);
    SetTopicModified(*m_graphics);
}

TextSet CTheDocumentQWF::GetFamilyTags(const CObjectID& family) const
{
    return SplitTabs(m_families->list.FindById(family).GetTags());
}

void CTheDocumentQWF::SetFamilyTags(const CObjectID& family, const TextSet& tags)
{
    m_families->list.FindById(family).SetTags(JoinTabs(tags));
    FamilyTagsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

CFamilyMembers CTheDocumentQWF::GetFamilyMembers(const CObjectID& family) const
{
    // The family's members with their attributes (an absent entry reads as the default).
    CFamilyMembers members;
    for (const CObjectID& subject : m_families->members.GetLinked(family))
        members.Set(family, subject, m_families->memberAttributes.Get(family, subject));
    return members;
}

void CTheDocumentQWF::AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order)
{
    // Both lookups stand before the first change, so if either refuses an unknown id, no link has
    // been made.
    m_families->list.FindById(family);
    m_subjects->list.Lookup(subject);
    // The subject comes first and the family second, and the other calls rely on it: GetLinked on
    // a family gives its subjects, GetLinkedReverse on a subject gives its families.
    m_families->members.AddLink(subject, family);
    if (!order.isEmpty()) {
        // The entry is read, changed and written back, so a Responsibility already set survives a
        // new order. An empty order leaves the attributes as they are.
        CFamilyMember member = m_families->memberAttributes.Get(family, subject);
        member.SortOrder = order;
        m_families->memberAttributes.Set(family, subject, member);
    }
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

void CTheDocumentQWF::RemoveFamilyMember(const CObjectID& family, const CObjectID& subject)
{
    m_families->members.Unlink(subject, family);
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

CFamilyMember CTheDocumentQWF::GetFamilyMember(const CObjectID& family, const CObjectID& subject) const
{
    return m_families->memberAttributes.Get(family, subject);
}

void CTheDocumentQWF::SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const CFamilyMember& entry)
{
    m_families->memberAttributes.Set(family, subject, entry);
    // At most one member of a family holds the responsibility.
    if (entry.Responsibility) {
        // The new holder is already stored and is skipped; another holder is cleared. If A holds
        // the responsibility and B's entry is set with it, A's entry is rewritten with false and
        // B's stays true. An entry without the responsibility skips the loop, so a family may have
        // no holder.
        for (const CObjectID& member : m_families->members.GetLinked(family)) {
            if (member == subject)
                continue;
            CFamilyMember other = m_families->memberAttributes.Get(family, member);
            // Only an entry whose flag changes is written back, and its order is kept, since the
            // whole entry was read first.
            if (other.Responsibility) {
                other.Responsibility = false;
                m_families->memberAttributes.Set(family, member, other);
            }
        }
    }
    FamilyItemsEvent changed(family);
    RaiseEvent(changed);
    FamilyEvent families;
    RaiseEvent(families);
    SetDirty();
}

CObjectIDList CTheDocumentQWF::GetSubjectFamilies(const CObjectID& subject) const
{
    return m_families->members.GetLinkedReverse(subject);
}

CObjectIDList CTheDocumentQWF::GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const
{
    QList<QPair<QString, CObjectID>> ordered;
    for (const CObjectID& family : GetSubjectFamilies(subject)) {
        // A link to the right set is not enough: the family must also be in the list, as its
        // record is read for the sort text below.
        if (m_families->setOf.GetParent(family) != set || !m_families->list.Contains(family))
            continue;
        // The id text is appended to the name so that families with the same name get a fixed
        // order, whatever the order of their links.
        ordered.append(qMakePair(m_families->list.FindById(family).Name + family.Text(), family));
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    CObjectIDList ids;
    for (const auto& entry : ordered)
        ids.append(entry.second);
    return ids;
}

// Only families linked to the empty set count, and the first in name order is taken. For a subject
// in "Blue" and "Amber" there, the result is "Amber"; its families in other sets are ignored.
CObjectID CTheDocumentQWF::GetSubjectFamily(const CObjectID& subject) const
{
    const CObjectIDList families = GetSubjectFamiliesInSet(subject, CObjectID());
    return families.isEmpty() ? CObjectID() : families.first();
}

bool CTheDocumentQWF::HasSubjectFamily(const CObjectID& subject) const
{
    return !GetSubjectFamily(subject).IsEmpty();
}

// Changes the home only; the memberships stay as they are. An empty folder takes the home away,
// and the event then carries the empty id.
void CTheDocumentQWF::SetFamilyFolder(const CObjectID& family, const CObjectID& folder)
{
    m_families->list.FindById(family);
    if (folder.IsEmpty())
        m_folders->familyHome.UnlinkChild(family);
    else
        m_folders->familyHome.Link(family, folder);
    FamilyFolderEvent changed(family, folder);
    RaiseEvent(changed);
    SetDirty();
}

CObjectID CTheDocumentQWF::GetFamilyFolder(const CObjectID& family) const
{
    return m_folders->familyHome.GetParent(family);
}

bool CTheDocumentQWF::HasFamilyFolder(const CObjectID& family) const
{
    return !m_folders->familyHome.GetParent(family).IsEmpty();
}

// This and the other image queries on families hand over to helpers that take the kind of object
// as well as its id; MatchFamily makes them look for a family.
bool CTheDocumentQWF::FamilyHasMatchedImages(const CObjectID& family) const
{
    return ObjectHasImages(MatchFamily, family);
}

ImageStatus CTheDocumentQWF::GetFamilyImageStatus(const CObjectID& family) const
{
    return ObjectImageStatus(MatchFamily, family);
}

CObjectID CTheDocumentQWF::GetFamilyPrimaryImage(const CObjectID& family) const
{
    return ObjectPrimaryImage(MatchFamily, family);
}

CObjectIDList CTheDocumentQWF::GetFamilyImages(const CObjectID& family) const
{
    return ObjectImages(MatchFamily, family);
}

void CTheDocumentQWF::ClearFamilyPrimary(const CObjectID& family)
{
    ClearObjectPrimary(MatchFamily, family);
}

// A search can rebuild the index although the method is const. The index depends on familyFields
// and on each family's details, so code that changes either, or adds or removes a family, has to
// call InvalidateFamilyCaches, or the search answers from old values.
CObjectIDList CTheDocumentQWF::FindFamiliesByIdValue(const QString& value) const
{
    if (m_families->idIndexStale) {
        m_families->idIndex.clear();
        for (const CFamilyRecord& family : m_families->list.GetRecords()) {
            const QString id = GetIdValue(m_details->setup.familyFields, family.details);
            // Families without an id value are left out, so a search for an empty text finds
            // nothing.
            if (!id.isEmpty())
                m_families->idIndex.emplace(id, family.id);
        }
        // Reset only after the loop is complete: if the loop throws, the index stays marked out of
        // date and the next search starts again from an empty one.
        m_families->idIndexStale = false;
    }
    CObjectIDList ids;
    const auto range = m_families->idIndex.equal_range(value);
    for (auto it = range.first; it != range.second; ++it)
        ids.append(it->second);
    return ids;
}

PoseSet CTheDocumentQWF::GetFamilyImagePoses(const CObjectID& family) const
{
    return ObjectImagePoses(MatchFamily, family);
}

CObjectID CTheDocumentQWF::GetFamilyImageByPose(const CObjectID& family, const QString& pose) const
{
    return ObjectImageByPose(MatchFamily, family, pose);
}
