// The group operations of the job file.
#include "document/qwf/documentqwf.h"

#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/groupstopic.h"

#include <algorithm>

// Keeps the groups of a job in two places that must agree: the records in m_groups->list and the
// links between folders and groups in m_folders->groups. AddGroup and DeleteGroup change both
// sides, and the lookups by folder read the links alone. The setters change the record, call
// SetDirty and then raise their events, so a listener that reads the group back sees the new
// value. AddGroup runs through those same setters, so a new group announces itself piece by piece.
CObjectIDList CTheDocumentQWF::GetGroups() const
{
    return m_groups->list.GetIds();
}

// Creates the record empty, links it to the folder and then fills it through the setters. With the
// setters below, one call raises eight events: one for the addition, two for the header, two for
// the versions, one for the copies and two for the images.
CObjectID CTheDocumentQWF::AddGroup(const CObjectID& folder, const CGroupHeader& header, const CGroupRecord& versions,
                                    const CGroupCopies& copies, const QList<CGroupImage>& images)
{
    const CObjectID id(qwfpeople::NewRecordId());
    m_groups->list.Set(id, CGroupRecord());
    // One group per folder: an earlier group of the folder is left without one.
    m_folders->groups.UnlinkParent(folder);
    // The link has to exist before the event below, or a listener asking for the folder of the new
    // group would get an empty id.
    m_folders->groups.Link(id, folder);
    SetDirty();
    AddGroupEvent added(id, folder);
    // Listeners hear of the group while its record is still empty; the header, versions, copies
    // and images reach them through the change events that follow.
    RaiseEvent(added);
    SetGroupHeader(id, header);
    SetGroupVersions(id, versions);
    SetGroupCopies(id, copies);
    SetGroupImages(id, images);
    SetDirty();
    return id;
}

// Drops the folder link together with the record, so the folder is free for another group.
void CTheDocumentQWF::DeleteGroup(const CObjectID& group)
{
    m_groups->list.FindById(group);
    m_folders->groups.UnlinkChild(group);
    m_groups->list.Remove(group);
    SetDirty();
    RemoveGroupEvent removed(group);
    // Raised after the removal: the event carries just the id, and the group's data can no longer
    // be read from the list.
    RaiseEvent(removed);
}

bool CTheDocumentQWF::HasGroup(const CObjectID& folder) const
{
    return !FindGroupOfFolder(folder).IsEmpty();
}

// The link may name a folder that no longer exists; that is answered like no folder at all, with
// an empty id.
CObjectID CTheDocumentQWF::GetGroupFolder(const CObjectID& group) const
{
    const CObjectID folder = m_folders->groups.GetParent(group);
    return !folder.IsEmpty() && FolderExists(folder) ? folder : CObjectID();
}

// Answers only when exactly one group is linked. With none, or with two, the result is an empty
// id, and HasGroup then says false.
CObjectID CTheDocumentQWF::FindGroupOfFolder(const CObjectID& folder) const
{
    const CObjectIDList groups = m_folders->groups.GetChildren(folder);
    return groups.size() == 1 ? groups.front() : CObjectID();
}

QString CTheDocumentQWF::EnsureGroupKey(const CObjectID& group)
{
    const CGroupRecord& record = m_groups->list.FindById(group);
    if (!record.GroupPageKey.isEmpty())
        return record.GroupPageKey;
    // The qualified call runs this class's SetGroupKey directly, without virtual dispatch.
    return CTheDocumentQWF::SetGroupKey(group);
}

// Makes a new random key even when the group has one, replacing it. Callers that want to keep an
// existing key use EnsureGroupKey.
QString CTheDocumentQWF::SetGroupKey(const CObjectID& group)
{
    CGroupRecord record = m_groups->list.FindById(group);
    record.GroupPageKey = MakeRandomKey();
    m_groups->list.Set(group, record);
    SetDirty();
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    return record.GroupPageKey;
}

QString CTheDocumentQWF::GetGroupKey(const CObjectID& group) const
{
    return m_groups->list.FindById(group).GroupPageKey;
}

CObjectID CTheDocumentQWF::FindGroupByKey(const QString& key) const
{
    return CObjectID(m_groups->list.FindByKey(key));
}

CGroupHeader CTheDocumentQWF::GetGroupHeader(const CObjectID& group) const
{
    return m_groups->list.FindById(group).GetHeader();
}

// Edits a copy and puts it back with Set. The general change event goes out first, then the one
// for the name, since GetGroupName reads the record.
void CTheDocumentQWF::SetGroupHeader(const CObjectID& group, const CGroupHeader& header)
{
    CGroupRecord record = m_groups->list.FindById(group);
    record.SetHeader(header);
    m_groups->list.Set(group, record);
    SetDirty();
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    GroupNameChangedEvent named(group);
    RaiseEvent(named);
}

QList<CGroupImage> CTheDocumentQWF::GetGroupImages(const CObjectID& group) const
{
    return m_groups->list.FindById(group).images;
}

void CTheDocumentQWF::SetGroupImages(const CObjectID& group, const QList<CGroupImage>& images)
{
    CGroupRecord record = m_groups->list.FindById(group);
    record.images = images;
    m_groups->list.Set(group, record);
    SetDirty();
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    // This event carries the caller's list as well, so its listeners need not read the record
    // again.
    GroupImagesChangedEvent event(group, images);
    RaiseEvent(event);
}

CGroupNames CTheDocumentQWF::GetGroupRows(const CObjectID& group) const
{
    return m_groups->list.FindById(group).names;
}

// Writes through the reference into the stored record. The order of events differs from the other
// setters: the specific one comes before the general one.
void CTheDocumentQWF::SetGroupRows(const CObjectID& group, const CGroupNames& rows)
{
    m_groups->list.FindById(group).names = rows;
    SetDirty();
    GroupNamesChangedEvent names(group);
    RaiseEvent(names);
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
}

CGroupCopies CTheDocumentQWF::GetGroupCopies(const CObjectID& group) const
{
    return m_groups->list.FindById(group).copies;
}

void CTheDocumentQWF::SetGroupCopies(const CObjectID& group, const CGroupCopies& copies)
{
    // Three fields are copied one by one instead of assigning the whole struct, so whatever else
    // the stored copies hold stays as it was.
    CGroupCopies& stored = m_groups->list.FindById(group).copies;
    stored.CopiesFrom = copies.CopiesFrom;
    stored.ExplicitCopies = copies.ExplicitCopies;
    stored.ExtraCopies = copies.ExtraCopies;
    SetDirty();
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
}

CGroupRecord CTheDocumentQWF::GetGroup(const CObjectID& group) const
{
    return m_groups->list.FindById(group);
}

void CTheDocumentQWF::SetGroupVersions(const CObjectID& group, const CGroupRecord& versions)
{
    CGroupRecord& record = m_groups->list.FindById(group);
    record.SetVersions(versions);
    // The default version has no code or description in the job file: they are kept empty from
    // the start, so what the job shows is what a save keeps.
    record.defaultVersion.Code.clear();
    record.defaultVersion.Description.clear();
    // A snapshot taken before any event is raised: a listener may change the group or the list,
    // and the second event must still carry the versions set here, with the default version's
    // texts already cleared.
    const CGroupRecord copy = record;
    SetDirty();
    GroupChangedEvent changed(group);
    RaiseEvent(changed);
    GroupVersionsChangedEvent event(group, copy);
    RaiseEvent(event);
}

CObjectIDList CTheDocumentQWF::GetImageGroups(const CObjectID& image) const
{
    return m_groups->list.GetImageGroups(image);
}

CObjectIDList CTheDocumentQWF::GetGroupImageIds(const CObjectID& group) const
{
    // An unknown group gives an empty list without asking the list for its images.
    return m_groups->list.Contains(group) ? m_groups->list.GetGroupImages(group) : CObjectIDList();
}

// The group's own description wins; without one the name of its folder is used, and a group with
// neither has an empty name.
QString CTheDocumentQWF::GetGroupName(const CObjectID& group) const
{
    const QString description = m_groups->list.FindById(group).Description;
    if (!description.isEmpty())
        return description;
    const CObjectID folder = GetGroupFolder(group);
    return folder.IsEmpty() ? QString() : GetFolderName(folder);
}

void CTheDocumentQWF::RemoveImageFromGroups(const CObjectID& image)
{
    // An image placed twice links its group twice; each group is rewritten once.
    ObjectIDSet done;
    // GetImageGroups returns its list by value, so the loop is not disturbed when SetGroupImages
    // rewrites the records it was built from.
    for (const CObjectID& group : GetImageGroups(image)) {
        if (!done.insert(group).second)
            continue;
        QList<CGroupImage> images = GetGroupImages(group);
        // Removes all entries of the image in one pass: for images A, B, A and image A, the group
        // is left with B.
        images.erase(std::remove_if(images.begin(), images.end(), [&](const CGroupImage& entry) { return entry.ImageID.Text() == image.Text(); }),
                     images.end());
        SetGroupImages(group, images);
    }
}

// A job file reports no groups for a subject, whatever the arguments; the same holds for
// GetSubjectGroups.
CObjectIDList CTheDocumentQWF::GetSubjectGroupsOfSubType(const CObjectID&, const QString&) const
{
    return CObjectIDList();
}

CObjectIDList CTheDocumentQWF::GetSubjectGroups(const CObjectID&) const
{
    return CObjectIDList();
}
