// The database back end's relation caches, sorted id lists and GID texts.
#include "document/sql/relationcaches.h"

#include "core/base64.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "platform/com/guid.h"

#include <algorithm>

// Remembers relations between keys in memory: a forward map holds what was loaded for a key and,
// for links, parents and labels, a reverse map answers the opposite question. Both maps describe
// the same pairs, so a method that changes one side also changes the other. A forward entry means
// loaded, even when its set is empty, while reverse entries only follow from the forward ones. The
// sorted id list takes ids as they come and puts them in order at the next lookup, removal or
// copy. GID texts come from ids through one shared rule.
void CLinkCache::Link(const CObjectID& a, const CObjectID& b)
{
    // A key without an entry gets one here, so Find then reports it as loaded with just this link.
    m_forward[a].insert(b);
    m_reverse[b].insert(a);
}

// When its last link goes, a keeps an empty set and still counts as loaded; EraseKey is the way to
// make it unknown again.
void CLinkCache::Unlink(const CObjectID& a, const CObjectID& b)
{
    auto it = m_forward.find(a);
    if (it == m_forward.end())
        return;
    it->second.erase(b);
    auto back = m_reverse.find(b);
    if (back != m_reverse.end()) {
        back->second.erase(a);
        if (back->second.empty())
            m_reverse.erase(back);
    }
}

void CLinkCache::EraseKey(const CObjectID& a)
{
    auto it = m_forward.find(a);
    if (it == m_forward.end())
        return;
    // The forward set is the list of reverse entries to clean, so it has to be walked before it is
    // erased.
    for (const CObjectID& b : it->second) {
        auto back = m_reverse.find(b);
        if (back == m_reverse.end())
            continue;
        back->second.erase(a);
        if (back->second.empty())
            m_reverse.erase(back);
    }
    m_forward.erase(it);
}

// The reverse set tells which keys hold b, so no other key is visited. With 1 and 2 both linked to
// 7, erasing 7 leaves 1 and 2 loaded with their remaining links.
void CLinkCache::EraseValue(const CObjectID& b)
{
    auto back = m_reverse.find(b);
    if (back == m_reverse.end())
        return;
    for (const CObjectID& a : back->second) {
        auto it = m_forward.find(a);
        if (it != m_forward.end())
            it->second.erase(b);
    }
    m_reverse.erase(back);
}

void CLinkCache::EnsureKey(const CObjectID& a)
{
    // emplace leaves an existing set alone, so links already known survive.
    m_forward.emplace(a, Keys());
}

// Points at the cache's own set, so the result must not be kept past EraseKey or Clear.
const CLinkCache::Keys* CLinkCache::Find(const CObjectID& a) const
{
    auto it = m_forward.find(a);
    return it == m_forward.end() ? nullptr : &it->second;
}

// Returns a copy, which a caller can walk while it changes the cache.
CLinkCache::Keys CLinkCache::Reverse(const CObjectID& b) const
{
    auto it = m_reverse.find(b);
    return it == m_reverse.end() ? Keys() : it->second;
}

void CLinkCache::Clear()
{
    m_forward.clear();
    m_reverse.clear();
}

void CParentCache::SetParent(const CObjectID& child, const CObjectID& parent)
{
    auto it = m_forward.find(child);
    if (it != m_forward.end()) {
        // The child leaves its old parent's set, so a parent never lists a child it lost.
        auto old = m_reverse.find(it->second);
        if (old != m_reverse.end()) {
            old->second.erase(child);
            if (old->second.empty())
                m_reverse.erase(old);
        }
        it->second = parent;
    } else {
        m_forward.emplace(child, parent);
    }
    // The empty parent is filed like any other, so Children of the empty id lists the children
    // known to have no parent.
    m_reverse[parent].insert(child);
}

void CParentCache::EraseChild(const CObjectID& child)
{
    auto it = m_forward.find(child);
    if (it == m_forward.end())
        return;
    auto back = m_reverse.find(it->second);
    if (back != m_reverse.end()) {
        back->second.erase(child);
        if (back->second.empty())
            m_reverse.erase(back);
    }
    m_forward.erase(it);
}

// The children become unknown, not parentless: Find returns null for them afterwards.
void CParentCache::EraseParents(const std::vector<CObjectID>& parents)
{
    for (const CObjectID& parent : parents) {
        auto back = m_reverse.find(parent);
        if (back == m_reverse.end())
            continue;
        for (const CObjectID& child : back->second)
            m_forward.erase(child);
        m_reverse.erase(back);
    }
}

const CObjectID* CParentCache::Find(const CObjectID& child) const
{
    auto it = m_forward.find(child);
    return it == m_forward.end() ? nullptr : &it->second;
}

ObjectIDSet CParentCache::Children(const CObjectID& parent) const
{
    auto it = m_reverse.find(parent);
    return it == m_reverse.end() ? ObjectIDSet() : it->second;
}

void CParentCache::Clear()
{
    m_forward.clear();
    m_reverse.clear();
}

bool CLabelCache::HasLabel(const QString& label) const
{
    return m_forward.count(label) != 0;
}

void CLabelCache::Link(const QString& label, const CObjectID& id)
{
    m_forward[label].insert(id);
    // The forward map ignores case but this set does not: "Team" and "TEAM" share one forward
    // entry and make two here. EraseObjects then visits that entry twice, and the second erase
    // finds nothing to do.
    m_reverse[id].insert(label);
}

void CLabelCache::EnsureLabel(const QString& label)
{
    m_forward[label];
}

// The labels keep their entries, even empty ones, so HasLabel stays true for them.
void CLabelCache::EraseObjects(const std::vector<CObjectID>& objects)
{
    for (const CObjectID& id : objects) {
        auto back = m_reverse.find(id);
        if (back == m_reverse.end())
            continue;
        for (const QString& label : back->second) {
            auto it = m_forward.find(label);
            if (it != m_forward.end())
                it->second.erase(id);
        }
        m_reverse.erase(back);
    }
}

ObjectIDSet CLabelCache::Objects(const QString& label) const
{
    auto it = m_forward.find(label);
    return it == m_forward.end() ? ObjectIDSet() : it->second;
}

void CLabelCache::Clear()
{
    m_forward.clear();
    m_reverse.clear();
}

void CTagsCache::EraseKey(const CObjectID& id)
{
    m_tags.erase(id);
}

void CTagsCache::SetTags(const CObjectID& id, const TextSet& tags)
{
    m_tags[id] = tags;
}

const TextSet* CTagsCache::Find(const CObjectID& id) const
{
    auto it = m_tags.find(id);
    return it == m_tags.end() ? nullptr : &it->second;
}

void CTagsCache::Clear()
{
    m_tags.clear();
}

void SortedIdList::Append(const CObjectID& id)
{
    // Rows read in key order append in order: only an id at or before the last calls for a sort.
    if (!m_ids.isEmpty() && !(m_ids.constLast() < id))
        m_unsorted = true;
    m_ids.append(id);
}

void SortedIdList::Append(CObjectID&& id)
{
    // The comparison has to precede the move, after which id no longer holds its text.
    if (!m_ids.isEmpty() && !(m_ids.constLast() < id))
        m_unsorted = true;
    MoveToEnd(m_ids, std::move(id));
}

void SortedIdList::Normalize()
{
    if (!m_unsorted)
        return;
    // The sort must come first because unique only drops neighbours: 3, 1, 3 becomes 1, 3, 3 and
    // then 1, 3. Ids are repeats when neither sorts before the other, and the one appended first
    // stays.
    std::stable_sort(m_ids.begin(), m_ids.end());
    m_ids.erase(std::unique(m_ids.begin(), m_ids.end(),
                            [](const CObjectID& a, const CObjectID& b) { return !(a < b) && !(b < a); }),
                m_ids.end());
    m_unsorted = false;
}

void SortedIdList::Remove(const CObjectID& id)
{
    Normalize();
    // Taking ids out keeps the rest in order, so no new sort is needed.
    m_ids.removeAll(id);
}

bool SortedIdList::Contains(const CObjectID& id)
{
    // The binary search below is only valid on a sorted list.
    Normalize();
    return std::binary_search(m_ids.cbegin(), m_ids.cend(), id);
}

CObjectIDList SortedIdList::List()
{
    Normalize();
    return m_ids;
}

void SortedIdList::Reset()
{
    m_ids.clear();
    m_unsorted = false;
    m_loaded = false;
}

QByteArray MakeGIDFromId(const QString& id)
{
    if (id.isEmpty())
        return QByteArray();
    if (id.size() == 22)
        return id.toUtf8();
    // The digest is taken over the UTF-8 bytes, so the same id gives the same GID each time.
    const QByteArray bytes = id.toUtf8();
    BYTE digest[16];
    MD5Digest(digest, bytes.constData(), size_t(bytes.size()));
    return GuidToKeyText(digest);
}

const QByteArray& EnsureGIDText(CFolderRecord& record)
{
    if (record.FolderGID.isEmpty())
        record.FolderGID = MakeGIDFromId(record.id);
    return record.FolderGID;
}

const QByteArray& EnsureGIDText(CFamilyRecord& record)
{
    if (record.GetGID().isEmpty())
        record.SetGID(MakeGIDFromId(record.id));
    return record.GetGID();
}

QByteArray GIDTextOrNew(const QByteArray& own)
{
    if (!own.isEmpty())
        return own;
    GUID guid;
    // A failure throws, so no row gets a GID made from an unfilled GUID.
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return GuidToKeyText(&guid);
}
