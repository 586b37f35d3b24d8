// Link tables: lookups, links and removals in both directions, and their records.
#include "model/linktables.h"

#include "core/archive.h"
#include "core/archiveshares.h"
#include "core/prefetch.h"
#include "model/recordio.h"

namespace {

using Links = ObjectIDMultiMap<CObjectID>;

CObjectIDList Walk(const Links& links, const CObjectID& key)
{
    CObjectIDList out;
    const auto range = links.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        out.append(it->second);
    return out;
}

// Links or const Links: the iterator comes back of the same constness.
template <class LinksT>
auto FindPair(LinksT& links, const CObjectID& key, const CObjectID& value) -> decltype(links.end())
{
    auto range = links.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == value)
            return it;
    return links.end();
}

void EraseValue(ObjectIDMap<CObjectID>& map, const CObjectID& key, const CObjectID& value)
{
    const auto it = map.find(key);
    if (it != map.end() && it->second == value)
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

template <class Pairs>
void WritePairs(Archive& ar, const Pairs& pairs)
{
    WriteCount32(ar, pairs.size());
    // The tree's nodes and the keys' texts lie apart in memory: the writer asks for the pairs
    // ahead of the one it writes, then for their keys.
    using Entry = typename Pairs::value_type;
    WriteRecordsInShares(
        ar, pairs.begin(), pairs.end(),
        [](Archive& out, const Entry& entry) {
            WriteArchiveObjectID(out, entry.first);
            WriteArchiveObjectID(out, entry.second);
        },
        [](const Entry& entry) { PrefetchObject(&entry, sizeof(Entry)); },
        [](const Entry& entry) {
            PrefetchText(entry.first.Text());
            PrefetchText(entry.second.Text());
        });
}

} // namespace

void CKeyLinksManyMany::Link(const CObjectID& first, const CObjectID& second)
{
    m_bySecond.emplace(second, first);
    m_byFirst.emplace(first, second);
}

CObjectIDList CKeyLinksManyMany::GetLinked(const CObjectID& second) const { return Walk(m_bySecond, second); }

CObjectIDList CKeyLinksManyMany::GetLinkedReverse(const CObjectID& first) const { return Walk(m_byFirst, first); }

CObjectIDList CKeyLinksManyMany::GetAllFirsts() const
{
    CObjectIDList out;
    out.reserve(int(m_byFirst.size()));
    for (const auto& entry : m_byFirst)
        out.append(entry.first);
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
    // A first key without links (a new subject) is the common case: the descent that finds no
    // entry also gives the place of the new one, the end of its (empty) range.
    const auto at = m_byFirst.lower_bound(first);
    if (at == m_byFirst.end() || m_byFirst.key_comp()(first, at->first)) {
        m_bySecond.emplace(second, first);
        m_byFirst.emplace_hint(at, first, second);
        return;
    }
    if (!IsLinked(first, second))
        Link(first, second);
}

bool CObjectLinksManyMany::IsLinked(const CObjectID& first, const CObjectID& second) const
{
    // Both maps hold every pair, so walking the two ranges side by side ends with the shorter: a
    // folder's thousand subjects are not scanned for a subject in one folder.
    // One descent per map, and none of the second when the first has no pair at all (a new
    // subject): a range ends where the key no longer matches.
    const auto less = m_byFirst.key_comp();
    auto i = m_byFirst.lower_bound(first);
    if (i == m_byFirst.end() || less(first, i->first))
        return false;
    auto j = m_bySecond.lower_bound(second);
    for (;; ++i, ++j) {
        if (i == m_byFirst.end() || less(first, i->first))
            return false;
        if (i->second == second)
            return true;
        if (j == m_bySecond.end() || less(second, j->first))
            return false;
        if (j->second == first)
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
    // One descent finds the child or the place of its new entry.
    const auto it = m_childToParent.lower_bound(child);
    if (it != m_childToParent.end() && !m_childToParent.key_comp()(child, it->first)) {
        if (it->second == parent)
            return;
        const auto old = FindPair(m_parentToChild, it->second, child);
        if (old != m_parentToChild.end())
            m_parentToChild.erase(old);
        it->second = parent;
    } else {
        m_childToParent.emplace_hint(it, child, parent);
    }
    m_parentToChild.emplace(parent, child);
}

CObjectID CObjectLinksOneMany::GetParent(const CObjectID& child) const
{
    const auto it = m_childToParent.find(child);
    return it == m_childToParent.end() ? CObjectID() : it->second;
}

bool CObjectLinksOneMany::HasParent(const CObjectID& child) const { return m_childToParent.count(child) != 0; }

CObjectIDList CObjectLinksOneMany::GetParents() const
{
    CObjectIDList out;
    for (auto it = m_parentToChild.begin(); it != m_parentToChild.end(); it = m_parentToChild.upper_bound(it->first))
        out.append(it->first);
    return out;
}

CObjectIDList CObjectLinksOneMany::GetChildren(const CObjectID& parent) const { return Walk(m_parentToChild, parent); }

void CObjectLinksOneMany::UnlinkChild(const CObjectID& child)
{
    const auto it = m_childToParent.find(child);
    if (it == m_childToParent.end())
        return;
    const auto pair = FindPair(m_parentToChild, it->second, child);
    if (pair != m_parentToChild.end())
        m_parentToChild.erase(pair);
    m_childToParent.erase(it);
}

void CObjectLinksOneMany::UnlinkParent(const CObjectID& parent)
{
    const auto range = m_parentToChild.equal_range(parent);
    for (auto it = range.first; it != range.second; ++it)
        EraseValue(m_childToParent, it->second, parent);
    m_parentToChild.erase(range.first, range.second);
}

void CObjectLinksOneMany::Clear()
{
    m_childToParent.clear();
    m_parentToChild.clear();
}

void CObjectLinksOneOne::Link(const CObjectID& first, const CObjectID& second)
{
    // Only the two given directions change: an earlier partner of either key keeps its entries,
    // so a stored table carries both until the caller unlinks the old partner.
    m_firstToSecond[first] = second;
    m_secondToFirst[second] = first;
}

CObjectID CObjectLinksOneOne::GetSecond(const CObjectID& first) const
{
    const auto it = m_firstToSecond.find(first);
    return it == m_firstToSecond.end() ? CObjectID() : it->second;
}

CObjectID CObjectLinksOneOne::GetFirst(const CObjectID& second) const
{
    const auto it = m_secondToFirst.find(second);
    return it == m_secondToFirst.end() ? CObjectID() : it->second;
}

void CObjectLinksOneOne::UnlinkFirst(const CObjectID& first)
{
    const auto it = m_firstToSecond.find(first);
    if (it == m_firstToSecond.end())
        return;
    m_secondToFirst.erase(it->second);
    m_firstToSecond.erase(it);
}

void CObjectLinksOneOne::UnlinkSecond(const CObjectID& second)
{
    const auto it = m_secondToFirst.find(second);
    if (it == m_secondToFirst.end())
        return;
    m_firstToSecond.erase(it->second);
    m_secondToFirst.erase(it);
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
