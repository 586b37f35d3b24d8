// The job file's group pages by id, with a key index and the links between groups and images.
#include "model/groupslist.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

using namespace recordio;

namespace {
// Image ids compare case-sensitively as texts when the links are brought up to date.
bool Lists(const QList<CGroupImage>& images, const CObjectID& image)
{
    for (const CGroupImage& entry : images)
        if (entry.ImageID.Text() == image.Text())
            return true;
    return false;
}
} // namespace

// An empty key is not indexed, so several groups may go without one. emplace leaves an existing
// entry alone, which keeps the first group that entered a key as its owner when a second one
// brings the same key.
void CGroupsList::EnterKey(const QString& key, const CObjectID& id)
{
    if (!key.isEmpty())
        m_keys.emplace(key, id);
}

void CGroupsList::DropKey(const QString& key, const CObjectID& id)
{
    auto it = m_keys.find(key);
    // Only this group's own entry: a twin that owns the key keeps it.
    if (it != m_keys.end() && it->second == id)
        m_keys.erase(it);
}

void CGroupsList::Set(const CObjectID& id, const CGroupRecord& record)
{
    auto found = m_ids.find(id);
    if (found == m_ids.end()) {
        // m_ids stores iterators into m_entries; a std::list keeps them valid while other entries
        // are added or erased, which a vector would not.
        auto entry = m_entries.insert(m_entries.end(), std::make_pair(id, record));
        m_ids.emplace(id, entry);
        EnterKey(record.GroupPageKey, id);
        for (const CGroupImage& image : record.images)
            m_images.Link(id, image.ImageID);
        return;
    }
    CGroupRecord& stored = found->second->second;
    // Only the difference reaches the link table: going from images A, B to B, C unlinks A, links
    // C and leaves B alone. Both loops need the old images, so they run before stored is
    // overwritten.
    for (const CGroupImage& image : stored.images)
        if (!Lists(record.images, image.ImageID))
            m_images.Unlink(id, image.ImageID);
    for (const CGroupImage& image : record.images)
        if (!Lists(stored.images, image.ImageID))
            m_images.Link(id, image.ImageID);
    // Copied because the assignment below overwrites the key that DropKey has to look up.
    const QString oldKey = stored.GroupPageKey;
    stored = record;
    if (oldKey != record.GroupPageKey) {
        if (!oldKey.isEmpty())
            DropKey(oldKey, id);
        EnterKey(record.GroupPageKey, id);
    }
}

void CGroupsList::Remove(const CObjectID& id)
{
    auto found = m_ids.find(id);
    if (found == m_ids.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    // Copied out because erasing found from the map ends that iterator. The list entry itself is
    // erased last, as its key and images are still read below.
    auto entry = found->second;
    m_ids.erase(found);
    if (!entry->second.GroupPageKey.isEmpty())
        DropKey(entry->second.GroupPageKey, id);
    for (const CGroupImage& image : entry->second.images)
        m_images.Unlink(id, image.ImageID);
    m_entries.erase(entry);
}

void CGroupsList::RemoveAll()
{
    m_images.Clear();
    m_keys.clear();
    m_ids.clear();
    m_entries.clear();
}

CGroupRecord& CGroupsList::FindById(const CObjectID& id)
{
    auto found = m_ids.find(id);
    if (found == m_ids.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return found->second->second;
}

QString CGroupsList::FindByKey(const QString& key) const
{
    auto it = m_keys.find(key);
    return it == m_keys.end() ? QString() : it->second.Text();
}

// The ids come in the order of m_ids, not in the insertion order of m_entries, and the archive
// writer takes its order from here.
CObjectIDList CGroupsList::GetIds() const
{
    CObjectIDList ids;
    for (const auto& entry : m_ids)
        ids.append(entry.first);
    return ids;
}

CObjectIDList CGroupsList::GetGroupImages(const CObjectID& id) const
{
    return m_images.GetLinkedReverse(id);
}

CObjectIDList CGroupsList::GetImageGroups(const CObjectID& image) const
{
    return m_images.GetLinked(image);
}

Archive& ReadArchiveGroupsList(Archive& ar, CGroupsList& list)
{
    // Checked before RemoveAll, so that a schema of another major version leaves the list as it
    // was.
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    list.RemoveAll();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        CGroupRecord record;
        ReadArchiveGroupRecord(ar, record);
        // Set rebuilds the id map, keys and links while reading; a repeated id replaces the
        // earlier record.
        list.Set(id, record);
    }
    return ar;
}

Archive& WriteArchiveGroupsList(Archive& ar, const CGroupsList& list)
{
    ar.WriteSchema(0x0100);
    const CObjectIDList ids = list.GetIds();
    WriteInt32(ar, ids.size());
    for (const CObjectID& id : ids) {
        WriteArchiveObjectID(ar, id);
        WriteArchiveGroupRecord(ar, list.FindById(id));
    }
    return ar;
}
