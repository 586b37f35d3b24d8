// Link tables: lookups, links and removals in both directions, and their records.
#include "model/linktables.h"

#include "core/archive.h"
#include "core/archiveshares.h"
#include "core/prefetch.h"
#include "model/recordio.h"

namespace {

using Links = CLinkIndex;

CObjectIDList Walk(const Links& links, const CObjectID& key)
{
    CObjectIDList out;
    for (auto it = links.lower_bound(key); it != links.end() && links.IsKeyAt(it, key); ++it)
        out.append(it->second.Key());
    return out;
}

bool SecondIs(const Links::Entry& entry, const CObjectID& value) { return CObjectID::SameKeyCheaply(entry.second.Key(), value); }

// A key's text data, where it has one (a GUID's key held as its bits has none to fetch).
void PrefetchKey(const CObjectID& key)
{
    const std::uintptr_t identity = key.Identity();
    if (identity && !(identity & 1u)) {
        Prefetch(reinterpret_cast<const char*>(identity));
        Prefetch(reinterpret_cast<const char*>(identity) + 64);
    }
}

Links::const_iterator FindPair(const Links& links, const CObjectID& key, const CObjectID& value)
{
    for (auto it = links.lower_bound(key); it != links.end() && links.IsKeyAt(it, key); ++it)
        if (SecondIs(*it, value))
            return it;
    return links.end();
}

void EraseValue(Links& map, const CObjectID& key, const CObjectID& value)
{
    const auto it = map.find(key);
    if (it != map.end() && SecondIs(*it, value))
        map.erase(it);
}

void WriteCount32(Archive& ar, std::size_t count)
{
    const std::int32_t n = std::int32_t(count);
    ar.Write(&n, 4);
}

// The names the program's messages give these records.
constexpr const char* kManyManySource = "objectlinksmanymany.cpp";
constexpr const char* kOneManySource = "objectlinksonemany.cpp";
constexpr const char* kOneOneSource = "objectlinksoneone.cpp";

void CheckMajor1(Archive& ar, const char* source, int line)
{
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(source, line);
}

// The pairs of a table's record after its schema: a count, then each pair as two IDs.
template <class Table>
void ReadPairs(Archive& ar, Table& table)
{
    table.Clear();
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID first, second;
        ReadArchiveObjectID(ar, first);
        ReadArchiveObjectID(ar, second);
        table.Link(first, second);
    }
}

void WritePairs(Archive& ar, const Links& pairs)
{
    WriteCount32(ar, pairs.size());
    // The keys' texts lie apart from the pairs: the writer asks for those of the pairs ahead.
    WriteRecordsInShares(
        ar, pairs.begin(), pairs.end(),
        [](Archive& out, const Links::Entry& entry) {
            WriteArchiveObjectID(out, entry.first.Key());
            WriteArchiveObjectID(out, entry.second.Key());
        },
        [](const Links::Entry& entry) { PrefetchKey(entry.first.Key()); },
        [](const Links::Entry& entry) { PrefetchKey(entry.second.Key()); });
}

} // namespace

void CKeyLinksManyMany::Link(const CObjectID& first, const CObjectID& second)
{
    m_bySecond.insert(second, first);
    m_byFirst.insert(first, second);
}

CObjectIDList CKeyLinksManyMany::GetLinked(const CObjectID& second) const { return Walk(m_bySecond, second); }

CObjectIDList CKeyLinksManyMany::GetLinkedReverse(const CObjectID& first) const { return Walk(m_byFirst, first); }

CObjectIDList CKeyLinksManyMany::GetAllFirsts() const
{
    CObjectIDList out;
    out.reserve(int(m_byFirst.size()));
    for (const auto& entry : m_byFirst)
        out.append(entry.first.Key());
    return out;
}

void CKeyLinksManyMany::Unlink(const CObjectID& first, const CObjectID& second)
{
    const auto a = FindPair(m_bySecond, second, first);
    if (a != m_bySecond.end())
        m_bySecond.erase(a);
    const auto b = FindPair(m_byFirst, first, second);
    if (b != m_byFirst.end())
        m_byFirst.erase(b);
}

void CKeyLinksManyMany::Clear()
{
    m_bySecond.clear();
    m_byFirst.clear();
}

void CObjectLinksManyMany::AddLink(const CObjectID& first, const CObjectID& second)
{
    // A first key without links (a new subject) is the common case: the search that finds no
    // entry also gives the place of the new one, the end of its (empty) range.
    const auto at = m_byFirst.lower_bound(first);
    if (at == m_byFirst.end() || !m_byFirst.IsKeyAt(at, first)) {
        m_bySecond.insert(second, first);
        m_byFirst.insert(at, first, second);
        return;
    }
    if (!IsLinked(first, second))
        Link(first, second);
}

bool CObjectLinksManyMany::IsLinked(const CObjectID& first, const CObjectID& second) const
{
    // Both indexes hold every pair, so walking the two ranges side by side ends with the shorter:
    // a folder's thousand subjects are not scanned for a subject in one folder. No search of the
    // second when the first has no pair at all (a new subject).
    auto i = m_byFirst.lower_bound(first);
    if (i == m_byFirst.end() || !m_byFirst.IsKeyAt(i, first))
        return false;
    auto j = m_bySecond.lower_bound(second);
    for (;; ++i, ++j) {
        if (i == m_byFirst.end() || !m_byFirst.IsKeyAt(i, first))
            return false;
        if (SecondIs(*i, second))
            return true;
        if (j == m_bySecond.end() || !m_bySecond.IsKeyAt(j, second))
            return false;
        if (SecondIs(*j, first))
            return true;
    }
}

void CObjectLinksManyMany::UnlinkFirst(const CObjectID& first)
{
    for (const CObjectID& second : GetLinkedReverse(first))
        Unlink(first, second);
}

void CObjectLinksManyMany::UnlinkSecond(const CObjectID& second)
{
    for (const CObjectID& first : GetLinked(second))
        Unlink(first, second);
}

void CObjectLinksOneMany::Link(const CObjectID& child, const CObjectID& parent)
{
    // One search finds the child or the place of its new entry.
    const auto it = m_childToParent.lower_bound(child);
    if (it != m_childToParent.end() && m_childToParent.IsKeyAt(it, child)) {
        if (SecondIs(*it, parent))
            return;
        const auto old = FindPair(m_parentToChild, it->second.Key(), child);
        m_childToParent.SetSecond(it, parent);
        if (old != m_parentToChild.end())
            m_parentToChild.erase(old);
    } else {
        m_childToParent.insert(it, child, parent);
    }
    m_parentToChild.insert(parent, child);
}

CObjectID CObjectLinksOneMany::GetParent(const CObjectID& child) const
{
    const auto it = m_childToParent.find(child);
    return it == m_childToParent.end() ? CObjectID() : it->second.Key();
}

bool CObjectLinksOneMany::HasParent(const CObjectID& child) const { return m_childToParent.find(child) != m_childToParent.end(); }

CObjectIDList CObjectLinksOneMany::GetParents() const
{
    // The pairs of one parent lie together and share its text.
    CObjectIDList out;
    const CObjectID* last = nullptr;
    for (const auto& entry : m_parentToChild) {
        if (last && CObjectID::SameKeyCheaply(*last, entry.first.Key()))
            continue;
        last = &entry.first.Key();
        out.append(*last);
    }
    return out;
}

CObjectIDList CObjectLinksOneMany::GetChildren(const CObjectID& parent) const { return Walk(m_parentToChild, parent); }

void CObjectLinksOneMany::UnlinkChild(const CObjectID& child)
{
    const auto it = m_childToParent.find(child);
    if (it == m_childToParent.end())
        return;
    const auto pair = FindPair(m_parentToChild, it->second.Key(), child);
    if (pair != m_parentToChild.end())
        m_parentToChild.erase(pair);
    m_childToParent.erase(it);
}

void CObjectLinksOneMany::UnlinkParent(const CObjectID& parent)
{
    const auto range = m_parentToChild.equal_range(parent);
    for (auto it = range.first; it != range.second; ++it)
        EraseValue(m_childToParent, it->second.Key(), parent);
    m_parentToChild.erase(range.first, range.second);
}

void CObjectLinksOneMany::Clear()
{
    m_childToParent.clear();
    m_parentToChild.clear();
}

namespace {

// A unique index's pair of key set to value, put in when absent.
void Assign(CLinkIndex& index, const CObjectID& key, const CObjectID& value)
{
    const auto it = index.lower_bound(key);
    if (it != index.end() && index.IsKeyAt(it, key))
        index.SetSecond(it, value);
    else
        index.insert(it, key, value);
}

} // namespace

void CObjectLinksOneOne::Link(const CObjectID& first, const CObjectID& second)
{
    // Only the two given directions change: an earlier partner of either key keeps its entries,
    // so a stored table carries both until the caller unlinks the old partner.
    Assign(m_firstToSecond, first, second);
    Assign(m_secondToFirst, second, first);
}

CObjectID CObjectLinksOneOne::GetSecond(const CObjectID& first) const
{
    const auto it = m_firstToSecond.find(first);
    return it == m_firstToSecond.end() ? CObjectID() : it->second.Key();
}

CObjectID CObjectLinksOneOne::GetFirst(const CObjectID& second) const
{
    const auto it = m_secondToFirst.find(second);
    return it == m_secondToFirst.end() ? CObjectID() : it->second.Key();
}

void CObjectLinksOneOne::UnlinkFirst(const CObjectID& first)
{
    const auto it = m_firstToSecond.find(first);
    if (it == m_firstToSecond.end())
        return;
    const CObjectID second(it->second.Key());
    m_firstToSecond.erase(it);
    const auto back = m_secondToFirst.find(second);
    if (back != m_secondToFirst.end())
        m_secondToFirst.erase(back);
}

void CObjectLinksOneOne::UnlinkSecond(const CObjectID& second)
{
    const auto it = m_secondToFirst.find(second);
    if (it == m_secondToFirst.end())
        return;
    const CObjectID first(it->second.Key());
    m_secondToFirst.erase(it);
    const auto back = m_firstToSecond.find(first);
    if (back != m_firstToSecond.end())
        m_firstToSecond.erase(back);
}

void CObjectLinksOneOne::Clear()
{
    m_firstToSecond.clear();
    m_secondToFirst.clear();
}

Archive& ReadArchiveObjectLinksManyMany(Archive& ar, CObjectLinksManyMany& table)
{
    CheckMajor1(ar, kManyManySource, __LINE__);
    ReadPairs(ar, table);
    return ar;
}

Archive& WriteArchiveObjectLinksManyMany(Archive& ar, const CKeyLinksManyMany& table)
{
    ar.WriteSchema(0x0100);
    WritePairs(ar, table.ByFirst());
    return ar;
}

Archive& ReadArchiveObjectLinksOneMany(Archive& ar, CObjectLinksOneMany& table)
{
    CheckMajor1(ar, kOneManySource, __LINE__);
    ReadPairs(ar, table);
    return ar;
}

Archive& WriteArchiveObjectLinksOneMany(Archive& ar, const CObjectLinksOneMany& table)
{
    ar.WriteSchema(0x0100);
    WritePairs(ar, table.ChildToParent());
    return ar;
}

Archive& ReadArchiveObjectLinksOneOne(Archive& ar, CObjectLinksOneOne& table)
{
    CheckMajor1(ar, kOneOneSource, __LINE__);
    ReadPairs(ar, table);
    return ar;
}

Archive& WriteArchiveObjectLinksOneMany(Archive& ar, const CObjectLinksOneOne& table)
{
    ar.WriteSchema(0x0100);
    WritePairs(ar, table.FirstToSecond());
    return ar;
}
