// Folders in the job file: the folders list, the folder tree and every link to a folder, and the
// images matched to a folder.
#include "document/qwf/documentqwf.h"

#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "model/recordio.h"

using namespace qwfpeople;
using recordio::Major;

CObjectID CTheDocumentQWF::AddFolder(const CFolderRecord& folder, const CObjectID& parent)
{
    CFolderRecord record(folder);
    StampIfPending(record.creation);
    m_folders.Add(record);
    m_folderTree.Link(record.id, parent);
    AddFolderEvent added(record.id);
    RaiseEvent(added);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
    return record.id;
}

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
    m_folders.FindById(folder);
    for (const CObjectID& group : m_groupsOfFolders.GetChildren(folder))
        DeleteGroup(group);
    m_folderTree.UnlinkChild(folder);
    for (const CObjectID& child : m_folderTree.GetChildren(folder))
        m_folderTree.Link(child, CObjectID());
    m_folders.Remove(folder);
    m_imagesOfFolders.UnlinkParent(folder);
    m_folderImages.UnlinkFirst(folder);
    m_subjectMembership.UnlinkSecond(folder);
    m_subjectHome.UnlinkParent(folder);
    m_relationships.RemoveFolder(folder);
    m_familyMembership.UnlinkSecond(folder);
    m_familyHome.UnlinkParent(folder);
    m_groupsOfFolders.UnlinkParent(folder);
    m_compositesOfFolders.UnlinkParent(folder);
    RemoveFolderEvent removed(folder);
    RaiseEvent(removed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

void CTheDocumentQWF::SetFolderParent(const CObjectID& folder, const CObjectID& parent)
{
    m_folders.FindById(folder);
    const CObjectID old = m_folderTree.GetParent(folder);
    if (old == parent)
        return;
    // Under itself or one of its own subfolders the tree would become a cycle, and every upward
    // walk would never end.
    if (!parent.IsEmpty() && (parent == folder || IsSubfolderOf(parent, folder)))
        throw CMyException(E_INVALIDARG, QStringLiteral("A folder cannot be moved into itself or one of its subfolders."));
    m_folderTree.Link(folder, parent);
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

bool CTheDocumentQWF::IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const
{
    // Bounded by the number of folders, so even a damaged tree cannot hold the walk.
    CObjectID current = m_folderTree.GetParent(folder);
    for (int steps = 0; !current.IsEmpty() && steps <= m_folders.GetCount(); ++steps) {
        if (current == parent)
            return true;
        current = m_folderTree.GetParent(current);
    }
    return false;
}

CObjectIDList CTheDocumentQWF::GetFolders() const
{
    CObjectIDList ids;
    for (const CFolderRecord& folder : m_folders.GetRecords())
        ids.append(folder.id);
    return ids;
}

bool CTheDocumentQWF::FolderExists(const CObjectID& folder) const
{
    return m_folders.Contains(folder);
}

CObjectIDList CTheDocumentQWF::GetChildFolders(const CObjectID& parent) const
{
    return m_folderTree.GetChildren(parent);
}

CObjectID CTheDocumentQWF::GetFolderParent(const CObjectID& folder) const
{
    return m_folderTree.GetParent(folder);
}

CObjectIDList CTheDocumentQWF::GetTopFolders() const
{
    return m_folderTree.GetChildren(CObjectID());
}

CFolderRecord CTheDocumentQWF::GetFolder(const CObjectID& folder) const
{
    return m_folders.FindById(folder);
}

QByteArray CTheDocumentQWF::GetFolderGIDString(const CObjectID& folder) const
{
    CFolderRecord& record = const_cast<CFoldersList&>(m_folders).FindById(folder);
    if (!record.FolderGID.isEmpty() || record.id.isEmpty())
        return record.FolderGID;
    record.FolderGID = MakeGIDText(record.id);
    m_madeGIDs[MatchFolder].emplace(record.FolderGID, folder);
    return record.FolderGID;
}

CObjectID CTheDocumentQWF::FindFolderByGID(const QByteArray& gid) const
{
    const CObjectID found = m_folders.FindByGID(gid);
    if (!found.IsEmpty())
        return found;
    return FindMadeGID(MatchFolder, gid);
}

CObjectID CTheDocumentQWF::FindMadeGID(int kind, const QByteArray& gid) const
{
    auto& made = m_madeGIDs[kind];
    const auto range = made.equal_range(gid);
    for (auto it = range.first; it != range.second; ++it) {
        const CObjectID& id = it->second;
        if (kind == MatchFolder && m_folders.Contains(id) && m_folders.FindById(id).FolderGID == gid)
            return id;
        if (kind == MatchFamily && m_families.Contains(id) && m_families.FindById(id).FamilyGID == gid)
            return id;
    }
    return CObjectID();
}

QString CTheDocumentQWF::GetFolderIdentifier(const CObjectID&) const
{
    return QString();
}

void CTheDocumentQWF::SetFolderIdentifier(const CObjectID&, const QString&) {}

QString CTheDocumentQWF::EnsureFolderKey(const CObjectID& folder)
{
    const CFolderRecord& record = m_folders.FindById(folder);
    if (!record.FolderKey.isEmpty())
        return record.FolderKey;
    const QString key = MakeRandomKey();
    m_folders.SetKey(folder, key);
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    SetDirty();
    return key;
}

void CTheDocumentQWF::SetFolderKey(const CObjectID& folder, const QString& key)
{
    m_folders.SetKey(folder, key.isEmpty() ? MakeRandomKey() : key);
    ChangeFolderEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

QString CTheDocumentQWF::GetFolderKey(const CObjectID& folder) const
{
    return m_folders.FindById(folder).FolderKey;
}

CObjectID CTheDocumentQWF::FindFolderByKey(const QString& key) const
{
    return m_folders.FindByKey(key);
}

CObjectID CTheDocumentQWF::FindFolderByIdentifier(const QString&) const
{
    return CObjectID();
}

QString CTheDocumentQWF::GetFolderName(const CObjectID& folder) const
{
    return m_folders.FindById(folder).Name;
}

CDetailsValues CTheDocumentQWF::GetFolderDetails(const CObjectID& folder) const
{
    return m_folders.FindById(folder).details;
}

Variant CTheDocumentQWF::GetFolderDetail(const CObjectID& folder, const CObjectID& field) const
{
    return Variant(m_folders.FindById(folder).details.GetValue(field));
}

void CTheDocumentQWF::SetFolderName(const CObjectID& folder, const QString& name)
{
    m_folders.FindById(folder).Name = name;
    RenameFolderEvent renamed(folder);
    RaiseEvent(renamed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

void CTheDocumentQWF::SetFolderLabel(const CObjectID& folder, const QString& label)
{
    // A folder's label is its name in the job file's record.
    SetFolderName(folder, label);
}

void CTheDocumentQWF::SetFolderDetails(const CObjectID& folder, const CDetailsValues& values)
{
    m_folders.FindById(folder).details = values;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value)
{
    CFolderRecord& record = m_folders.FindById(folder);
    if (VariantEqual(record.details.GetValue(field), value))
        return;
    record.details.SetValue(field, value);
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    SetDirty();
}

TextSet CTheDocumentQWF::GetFolderTags(const CObjectID& folder) const
{
    return SplitTabs(m_folders.FindById(folder).tags);
}

void CTheDocumentQWF::SetFolderTags(const CObjectID& folder, const TextSet& tags)
{
    m_folders.FindById(folder).tags = JoinTabs(tags);
    FolderTagsEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

void CTheDocumentQWF::SetFolderExcludeOnline(const CObjectID& folder, DWORD flags)
{
    m_folders.FindById(folder).ExcludeOnline = flags;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

DWORD CTheDocumentQWF::GetFolderExcludeOnline(const CObjectID& folder) const
{
    return m_folders.FindById(folder).ExcludeOnline;
}

void CTheDocumentQWF::SetFolderPresentOnline(const CObjectID& folder, DWORD flags)
{
    m_folders.FindById(folder).PresentOnline = flags;
    FolderChangedEvent changed(folder);
    RaiseEvent(changed);
    FolderEvent folders;
    RaiseEvent(folders);
    SetDirty();
}

DWORD CTheDocumentQWF::GetFolderPresentOnline(const CObjectID& folder) const
{
    return m_folders.FindById(folder).PresentOnline;
}

bool CTheDocumentQWF::FolderHasMatchedImages(const CObjectID& folder) const
{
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

TextSet CTheDocumentQWF::GetFolderImagePoses(const CObjectID& folder) const
{
    return ObjectImagePoses(MatchFolder, folder);
}

CObjectID CTheDocumentQWF::GetFolderImageByPose(const CObjectID& folder, const QString& pose) const
{
    return ObjectImageByPose(MatchFolder, folder, pose);
}

// The online flags are not part of the folder record, so the folders storage keeps them in a
// stream of their own beside "@List": schema 0x0100, a 32-bit count, then per folder with a flag
// set its key record and the two flag words. Readers of older files find no stream and keep 0.
void CTheDocumentQWF::ReadFolderOnlineFlags(Archive& ar)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const std::int32_t count = std::int32_t(ar.ReadCount());
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        DWORD exclude = 0, present = 0;
        ar.ReadDword(exclude);
        ar.ReadDword(present);
        if (m_folders.Contains(id)) {
            CFolderRecord& record = m_folders.FindById(id);
            record.ExcludeOnline = exclude;
            record.PresentOnline = present;
        }
    }
}

bool CTheDocumentQWF::HasFolderOnlineFlags() const
{
    for (const CFolderRecord& folder : m_folders.GetRecords())
        if (folder.ExcludeOnline || folder.PresentOnline)
            return true;
    return false;
}

void CTheDocumentQWF::WriteFolderOnlineFlags(Archive& ar) const
{
    ar.WriteSchema(0x0100);
    std::int32_t count = 0;
    for (const CFolderRecord& folder : m_folders.GetRecords())
        if (folder.ExcludeOnline || folder.PresentOnline)
            ++count;
    ar.WriteCount(std::uint32_t(count));
    for (const CFolderRecord& folder : m_folders.GetRecords()) {
        if (!folder.ExcludeOnline && !folder.PresentOnline)
            continue;
        WriteArchiveObjectID(ar, folder.id);
        ar.Write(&folder.ExcludeOnline, 4);
        ar.Write(&folder.PresentOnline, 4);
    }
}
