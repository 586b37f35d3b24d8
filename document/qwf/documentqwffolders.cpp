// Folders in the job file: the folders list, the folder tree and every link to a folder, and the
// images matched to a folder.
#include "document/qwf/documentqwf.h"

#include "document/qwf/familiestopic.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/graphicstopic.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/qwf/documentqwfpeople_p.h"

using namespace qwfpeople;

// Takes a ready record and links it under parent. An empty parent puts the folder at the top,
// because GetTopFolders reads the children of the empty id. An id already in the record is kept.
// Whether parent exists is not checked here.
CObjectID CTheDocumentQWF::AddFolder(const CFolderRecord& folder, const CObjectID& parent)
{
    CFolderRecord record(folder);
    // A record brought in from another job comes without an id of this job.
    if (record.id.isEmpty())
        record.id = NewRecordId();
    StampIfPending(record.creation);
    // The id and the creation stamp are set before this, since nothing writes them to the list
    // afterwards. List and tree are both filled before the events go out, so a handler that looks
    // the folder up finds it in place.
    m_folders->list.Add(record);
    m_folders->tree.Link(record.id, parent);
    AddFolderEvent added(record.id);
    RaiseEvent(added);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
    return record.id;
}

// Builds a record with a fresh id and hands it to AddFolder, which keeps that id and does the
// linking, the events and the dirty mark. An empty key is replaced by a random one.
CObjectID CTheDocumentQWF::CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values,
                                        const QString& key)
{
    CFolderRecord record;
    record.id = NewRecordId();
    record.FolderKey = key.isEmpty() ? MakeRandomKey() : key;
    record.Name = name;
    record.details = values;
    return AddFolder(record, parent);
}

void CTheDocumentQWF::DeleteFolder(const CObjectID& folder)
{
    m_folders->list.FindById(folder);
    // Groups go first, while the folder's links still exist: UnlinkParent on groups further down
    // removes the links by which they are found here.
    for (const CObjectID& group : m_folders->groups.GetChildren(folder))
        DeleteGroup(group);
    m_folders->tree.UnlinkChild(folder);
    // The children are kept in a list of their own because each Link below takes one away from
    // this folder, and the same ids are needed again for the move events.
    const CObjectIDList children = m_folders->tree.GetChildren(folder);
    for (const CObjectID& child : children)
        m_folders->tree.Link(child, CObjectID());
    m_folders->list.Remove(folder);
    // Each table is cleared on the side where it holds folders: as parent, as first or as second
    // of a pair. A new table that refers to folders needs its own line here, or it keeps the id of
    // a folder without a record.
    m_folders->images.UnlinkParent(folder);
    m_folders->folderImages.UnlinkFirst(folder);
    m_folders->subjectMembership.UnlinkSecond(folder);
    m_folders->subjectHome.UnlinkParent(folder);
    m_folders->relationships.RemoveFolder(folder);
    m_folders->familyMembership.UnlinkSecond(folder);
    m_folders->familyHome.UnlinkParent(folder);
    m_folders->groups.UnlinkParent(folder);
    m_folders->composites.UnlinkParent(folder);
    // The subfolders stay, now at the top: views that show the tree move them before the folder goes.
    for (const CObjectID& child : children) {
        MoveFolderEvent moved(child, folder, CObjectID());
        RaiseEvent(moved);
    }
    // By now the record and its links are gone, so a handler has the id to work with but can no
    // longer read the folder's name or parent from the document.
    RemoveFolderEvent removed(folder);
    RaiseEvent(removed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

void CTheDocumentQWF::SetFolderParent(const CObjectID& folder, const CObjectID& parent)
{
    m_folders->list.FindById(folder);
    const CObjectID old = m_folders->tree.GetParent(folder);
    // Setting the parent the folder already has ends here, with no event and no dirty mark.
    if (old == parent)
        return;
    // Under itself or one of its own subfolders the tree would become a cycle, and every upward
    // walk would never end.
    if (!parent.IsEmpty() && (parent == folder || IsSubfolderOf(parent, folder)))
        throw CMyException(E_INVALIDARG, QStringLiteral("A folder cannot be moved into itself or one of its subfolders."));
    m_folders->tree.Link(folder, parent);
    MoveFolderEvent moved(folder, old, parent);
    RaiseEvent(moved);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

bool CTheDocumentQWF::IsFolderChangeAllowed(const CObjectID&) const
{
    return true;
}

// Climbs from the parent of folder, so a folder is not its own subfolder; SetFolderParent
// therefore tests equality itself. With A holding B and B holding C, asking whether C is under A
// compares B, then A, and gives true. An empty parent gives false, since the walk stops at the
// empty id before comparing.
bool CTheDocumentQWF::IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const
{
    // Bounded by the number of folders, so even a damaged tree cannot hold the walk.
    CObjectID current = m_folders->tree.GetParent(folder);
    // With three folders the limit allows four comparisons, more than a sound tree needs. In a
    // cycle that does not contain parent, the count runs out and the answer is false.
    for (int steps = 0; !current.IsEmpty() && steps <= m_folders->list.GetCount(); ++steps) {
        if (current == parent)
            return true;
        current = m_folders->tree.GetParent(current);
    }
    return false;
}

CObjectIDList CTheDocumentQWF::GetFolders() const
{
    CObjectIDList ids;
    for (const CFolderRecord& folder : m_folders->list.GetRecords())
        ids.append(folder.id);
    return ids;
}

bool CTheDocumentQWF::FolderExists(const CObjectID& folder) const
{
    return m_folders->list.Contains(folder);
}

CObjectIDList CTheDocumentQWF::GetChildFolders(const CObjectID& parent) const
{
    return m_folders->tree.GetChildren(parent);
}

CObjectID CTheDocumentQWF::GetFolderParent(const CObjectID& folder) const
{
    return m_folders->tree.GetParent(folder);
}

CObjectIDList CTheDocumentQWF::GetTopFolders() const
{
    // The empty id stands for the top level. DeleteFolder links orphaned subfolders to it, which
    // is why they show up here.
    return m_folders->tree.GetChildren(CObjectID());
}

CFolderRecord CTheDocumentQWF::GetFolder(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder);
}

// The GID is made from the record's id on the first request and stored, so later calls return the
// same text. The const_cast is needed because this const getter fills in the record; it raises no
// event and does not mark the job as changed.
QByteArray CTheDocumentQWF::GetFolderGIDString(const CObjectID& folder) const
{
    CFolderRecord& record = const_cast<CFoldersList&>(m_folders->list).FindById(folder);
    // A record with an empty id has nothing to make a GID from, so its empty GID is returned as it
    // is.
    if (!record.FolderGID.isEmpty() || record.id.isEmpty())
        return record.FolderGID;
    record.FolderGID = MakeGIDText(record.id);
    // The text was written straight into the record without telling the list, so it is noted here
    // for FindMadeGID to find.
    m_folders->madeGIDs.emplace(record.FolderGID, folder);
    return record.FolderGID;
}

// GIDs the list knows come first; those made by GetFolderGIDString are tried after that.
CObjectID CTheDocumentQWF::FindFolderByGID(const QByteArray& gid) const
{
    const CObjectID found = m_folders->list.FindByGID(gid);
    if (!found.IsEmpty())
        return found;
    return FindMadeGID(MatchFolder, gid);
}

// Shared by folders and families, with kind choosing the map. An entry is only a hint:
// DeleteFolder leaves its entry behind, and one GID may have several ids. A hit therefore counts
// only if the record still exists and still carries this GID; otherwise the next entry is tried.
CObjectID CTheDocumentQWF::FindMadeGID(int kind, const QByteArray& gid) const
{
    const auto& made = kind == MatchFolder ? m_folders->madeGIDs : m_families->madeGIDs;
    const auto range = made.equal_range(gid);
    for (auto it = range.first; it != range.second; ++it) {
        const CObjectID& id = it->second;
        if (kind == MatchFolder && m_folders->list.Contains(id) && m_folders->list.FindById(id).FolderGID == gid)
            return id;
        if (kind == MatchFamily && m_families->list.Contains(id) && m_families->list.FindById(id).GetGID() == gid)
            return id;
    }
    return CObjectID();
}

QString CTheDocumentQWF::GetFolderIdentifier(const CObjectID&) const
{
    return QString();
}

void CTheDocumentQWF::SetFolderIdentifier(const CObjectID&, const QString&) {}

// A folder that has a key keeps it, without event or dirty mark. Only a missing key is made, so a
// plain request can change the job once.
QString CTheDocumentQWF::EnsureFolderKey(const CObjectID& folder)
{
    const CFolderRecord& record = m_folders->list.FindById(folder);
    if (!record.FolderKey.isEmpty())
        return record.FolderKey;
    const QString key = MakeRandomKey();
    m_folders->list.SetKey(folder, key);
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    SetDirty();
    return key;
}

// An empty key does not clear the old one but asks for a new random key. The event here is
// ChangeFolderEvent, a different type from the FolderChangedEvent that EnsureFolderKey raises, so
// a handler for key changes has to cover both.
void CTheDocumentQWF::SetFolderKey(const CObjectID& folder, const QString& key)
{
    m_folders->list.SetKey(folder, key.isEmpty() ? MakeRandomKey() : key);
    ChangeFolderEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    // Only the folder list changed.
    SetTopicModified(*m_folders);
}

QString CTheDocumentQWF::GetFolderKey(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder).FolderKey;
}

CObjectID CTheDocumentQWF::FindFolderByKey(const QString& key) const
{
    return m_folders->list.FindByKey(key);
}

CObjectID CTheDocumentQWF::FindFolderByIdentifier(const QString&) const
{
    return CObjectID();
}

QString CTheDocumentQWF::GetFolderName(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder).Name;
}

CDetailsValues CTheDocumentQWF::GetFolderDetails(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder).details;
}

Variant CTheDocumentQWF::GetFolderDetail(const CObjectID& folder, const CObjectID& field) const
{
    return Variant(m_folders->list.FindById(folder).details.GetValue(field));
}

void CTheDocumentQWF::SetFolderName(const CObjectID& folder, const QString& name)
{
    // The name is not compared with the old one: setting the same name again still raises both
    // events and marks the folder list.
    m_folders->list.FindById(folder).Name = name;
    RenameFolderEvent renamed(folder);
    RaiseEvent(renamed);
    FolderEvent folders;
    RaiseEvent(folders);
    // Only the folder list changed.
    SetTopicModified(*m_folders);
}

void CTheDocumentQWF::SetFolderLabel(const CObjectID& folder, const QString& label)
{
    // A folder's label is its name in the job file's record.
    SetFolderName(folder, label);
}

void CTheDocumentQWF::SetFolderDetails(const CObjectID& folder, const CDetailsValues& values)
{
    // Replaces the whole set of values, so a field missing from values is gone afterwards.
    // SetFolderDetail changes a single field.
    m_folders->list.FindById(folder).details = values;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    // The folder list changed, and a graphics field may have let go of a graphic.
    SetTopicModified(*m_folders);
    SetTopicModified(*m_graphics);
}

void CTheDocumentQWF::SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value)
{
    CFolderRecord& record = m_folders->list.FindById(folder);
    // An equal value stops here, which spares the event and keeps both topics unmarked.
    if (VariantEqual(record.details.GetValue(field), value))
        return;
    record.details.SetValue(field, value);
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    // The folder list changed, and a graphics field may have let go of a graphic.
    SetTopicModified(*m_folders);
    SetTopicModified(*m_graphics);
}

TextSet CTheDocumentQWF::GetFolderTags(const CObjectID& folder) const
{
    // Tags lie in the record as one text. SplitTabs here and JoinTabs in SetFolderTags must stay a
    // matching pair.
    return SplitTabs(m_folders->list.FindById(folder).tags);
}

void CTheDocumentQWF::SetFolderTags(const CObjectID& folder, const TextSet& tags)
{
    m_folders->list.FindById(folder).tags = JoinTabs(tags);
    FolderTagsEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

void CTheDocumentQWF::SetFolderExcludeOnline(const CObjectID& folder, DWORD flags)
{
    // The flags replace the stored ones and are not merged: with 1 stored, passing 2 leaves 2, not
    // 3. Callers pass the complete set.
    m_folders->list.FindById(folder).ExcludeOnline = flags;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

DWORD CTheDocumentQWF::GetFolderExcludeOnline(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder).ExcludeOnline;
}

void CTheDocumentQWF::SetFolderPresentOnline(const CObjectID& folder, DWORD flags)
{
    // Kept apart from ExcludeOnline; setting one leaves the other as it was.
    m_folders->list.FindById(folder).PresentOnline = flags;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

DWORD CTheDocumentQWF::GetFolderPresentOnline(const CObjectID& folder) const
{
    return m_folders->list.FindById(folder).PresentOnline;
}

bool CTheDocumentQWF::FolderHasMatchedImages(const CObjectID& folder) const
{
    // The image methods from here on share their work with other kinds of object; MatchFolder says
    // that the id is to be taken as a folder's.
    return ObjectHasImages(MatchFolder, folder);
}

ImageStatus CTheDocumentQWF::GetFolderImageStatus(const CObjectID& folder) const
{
    return ObjectImageStatus(MatchFolder, folder);
}

CObjectID CTheDocumentQWF::GetFolderPrimaryImage(const CObjectID& folder) const
{
    return ObjectPrimaryImage(MatchFolder, folder);
}

CObjectIDList CTheDocumentQWF::GetFolderImages(const CObjectID& folder) const
{
    return ObjectImages(MatchFolder, folder);
}

void CTheDocumentQWF::ClearFolderPrimary(const CObjectID& folder)
{
    ClearObjectPrimary(MatchFolder, folder);
}

PoseSet CTheDocumentQWF::GetFolderImagePoses(const CObjectID& folder) const
{
    return ObjectImagePoses(MatchFolder, folder);
}

CObjectID CTheDocumentQWF::GetFolderImageByPose(const CObjectID& folder, const QString& pose) const
{
    return ObjectImageByPose(MatchFolder, folder, pose);
}
