// The match table: entries, their key, number and target indexes, and the table's record.
#include "document/qwf/matchtable.h"

#include "core/archive.h"
#include "core/archiveshares.h"
#include "core/myexception.h"
#include "core/prefetch.h"
#include "model/recordio.h"

#include <algorithm>

// Keeps the match rows in order in one container and finds them through three indexes of iterators
// into it: by key, by image number, and by target kind and id. A row's number and target must
// change together with their index, which is what SetNumber and SetTarget are for. Find,
// FindNumber and FindNumberAtLeast give the container's end when nothing matches, whereas Get and
// Lookup throw. Reading an archive builds the rows apart, swaps them in and has Reindex file them.
CMatchTable::Iterator CMatchTable::Find(const CObjectID& key)
{
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? m_entries.end() : it->second;
}

CMatchTable::ConstIterator CMatchTable::Find(const CObjectID& key) const
{
    const auto it = m_byKey.find(key);
    return it == m_byKey.end() ? m_entries.cend() : ConstIterator(it->second);
}

const CImageMatchRecord& CMatchTable::Get(const CObjectID& key) const
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return *it->second;
}

CMatchTable::Iterator CMatchTable::Lookup(const CObjectID& key)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return it->second;
}

CMatchTable::Iterator CMatchTable::FindNumber(std::int32_t number)
{
    const auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? m_entries.end() : it->second;
}

CMatchTable::ConstIterator CMatchTable::FindNumber(std::int32_t number) const
{
    const auto it = m_byNumber.find(number);
    return it == m_byNumber.end() ? m_entries.cend() : ConstIterator(it->second);
}

CMatchTable::Iterator CMatchTable::FindNumberAtLeast(std::int32_t number)
{
    // With rows numbered 3 and 8, asking for 5 gives row 8 and asking for 9 gives the end.
    const auto it = m_byNumber.lower_bound(number);
    return it == m_byNumber.end() ? m_entries.end() : it->second;
}

CObjectIDList CMatchTable::GetTargetKeys(std::int32_t kind, const CObjectID& target) const
{
    CObjectIDList keys;
    const auto found = m_byTarget.find(TargetKey(kind, target));
    if (found == m_byTarget.end())
        return keys;
    keys.reserve(int(found->second.size()));
    // The keys come in the order the rows were filed under the target: a row retargeted later
    // comes last, even if it stands first in the table.
    for (const Iterator& entry : found->second)
        keys.append(entry->key);
    return keys;
}

bool CMatchTable::HasTarget(std::int32_t kind, const CObjectID& target) const
{
    // Counting is enough because UnindexTarget drops a target together with its last row, so no
    // empty group remains.
    return m_byTarget.count(TargetKey(kind, target)) != 0;
}

CObjectIDList CMatchTable::GetKeys() const
{
    CObjectIDList keys;
    keys.reserve(int(m_entries.size()));
    for (const auto& entry : m_entries)
        keys.append(entry.key);
    return keys;
}

CMatchTable::Iterator CMatchTable::Insert(Iterator position, const CImageMatchRecord& record)
{
    // Refused before anything is stored, so the table is unchanged when this throws.
    if (record.key.IsEmpty())
        THROW_MYEXCEPTION(E_INVALIDARG);
    const Iterator entry = m_entries.insert(position, record);
    // Keys are unique by the owner's making; a repeated key keeps its first row here.
    m_byKey.emplace(entry->key, entry);
    IndexNumber(entry);
    IndexTarget(entry);
    return entry;
}

void CMatchTable::Erase(Iterator position)
{
    // Unindexing reads the row's target, number and key, so the row itself has to go last.
    UnindexTarget(position);
    UnindexNumber(position);
    m_byKey.erase(position->key);
    m_entries.erase(position);
}

void CMatchTable::Clear()
{
    // Clearing also unlocks the table, so a lock that is to hold must be set afterwards.
    m_locked = false;
    m_byTarget.clear();
    m_byNumber.clear();
    m_byKey.clear();
    m_entries.clear();
}

void CMatchTable::SetNumber(Iterator entry, std::int32_t number)
{
    if (entry->imageNumber == number)
        return;
    // The index is searched by the row's current number, so this must come before the new one is
    // stored.
    UnindexNumber(entry);
    entry->imageNumber = number;
    IndexNumber(entry);
}

void CMatchTable::SetTarget(Iterator entry, std::int32_t kind, const CObjectID& target)
{
    // An unchanged target keeps its place among the rows filed under it.
    if (entry->kind == kind && entry->target == target)
        return;
    // Here too the old values locate the row; overwritten first, they would leave it filed under
    // its former target.
    UnindexTarget(entry);
    entry->kind = kind;
    entry->target = target;
    IndexTarget(entry);
}

void CMatchTable::Reindex()
{
    // Refiles the rows in table order, so among rows that share a key or a number the first in the
    // table is the one found.
    m_byKey.clear();
    m_byKey.reserve(m_entries.size());
    m_byNumber.clear();
    m_byTarget.clear();
    for (Iterator it = m_entries.begin(); it != m_entries.end(); ++it) {
        m_byKey.emplace(it->key, it);
        IndexNumber(it);
        IndexTarget(it);
    }
}

// Number 0 is not filed, so FindNumber(0) gives the end even when rows carry it.
void CMatchTable::IndexNumber(Iterator entry)
{
    // A number already filed keeps its first row.
    if (entry->imageNumber != 0)
        m_byNumber.emplace(entry->imageNumber, entry);
}

void CMatchTable::UnindexNumber(Iterator entry)
{
    // A row may have lost its number to an earlier one: with rows A and B both numbered 5 and A
    // filed, unindexing B must leave A's entry in place.
    const auto it = m_byNumber.find(entry->imageNumber);
    if (it != m_byNumber.end() && it->second == entry)
        m_byNumber.erase(it);
}

void CMatchTable::IndexTarget(Iterator entry)
{
    // A row with an empty target is left out whatever its kind.
    if (!entry->target.IsEmpty())
        m_byTarget[TargetKey(entry->kind, entry->target)].push_back(entry);
}

void CMatchTable::UnindexTarget(Iterator entry)
{
    if (entry->target.IsEmpty())
        return;
    const auto found = m_byTarget.find(TargetKey(entry->kind, entry->target));
    if (found == m_byTarget.end())
        return;
    std::vector<Iterator>& entries = found->second;
    // Erasing from the vector keeps the remaining rows in their filing order, which GetTargetKeys
    // shows.
    const auto it = std::find(entries.begin(), entries.end(), entry);
    if (it != entries.end())
        entries.erase(it);
    if (entries.empty())
        m_byTarget.erase(found);
}

namespace {

// Tells for which kinds a row stores a target id. The reader and the writer both ask here, so
// changing the set changes the layout: with a kind added, the reader would expect an id in rows
// written without one.
bool HasTargetRecord(std::int32_t kind)
{
    return kind == MatchFolder || kind == MatchSubject || kind == MatchFamily;
}

} // namespace

Archive& ReadArchiveMatchTable(Archive& ar, CMatchTable& table)
{
    // The table record has a schema word of its own, after the one CMatchesTopic::Load checks for
    // the stream.
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const bool locked = recordio::ReadByte(ar) != 0;
    // A count of 0 or below holds no rows.
    const std::int32_t count = recordio::ReadListCount(ar);
    // Rows gather here first, so a throw halfway leaves the table as it was.
    CMatchTable::Entries entries;
    for (std::int32_t i = 0; i < count; ++i) {
        CImageMatchRecord entry;
        if (recordio::Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        ReadArchiveObjectID(ar, entry.key);
        entry.imageNumber = recordio::ReadInt32(ar);
        // Each row holds two schema words, one before the key and number and this one before the
        // kind and the rest.
        if (recordio::Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        entry.kind = recordio::ReadInt32(ar);
        if (HasTargetRecord(entry.kind))
            ReadArchiveObjectID(ar, entry.target);
        ar.ReadString(entry.miscellaneous);
        entry.flags = DWORD(recordio::ReadInt32(ar));
        ar.ReadString(entry.poses);
        // A row without a key could never be reached: the file is damaged.
        if (entry.key.IsEmpty())
            ARCHIVE_THROW_BADSCHEMA();
        entries.push_back(std::move(entry));
    }
    // Clear resets the lock, so the lock that was read is set after it. The swapped-in rows are
    // unknown to the indexes until Reindex runs.
    table.Clear();
    table.m_locked = locked;
    table.m_entries.swap(entries);
    table.Reindex();
    return ar;
}

Archive& WriteArchiveMatchTable(Archive& ar, const CMatchTable& table)
{
    ar.WriteSchema(0x0100);
    recordio::WriteByte(ar, table.IsLocked() ? 1 : 0);
    recordio::WriteInt32(ar, std::int32_t(table.GetCount()));
    const CMatchTable::Entries& entries = table.GetEntries();
    // The entries and their texts lie apart in memory: the writer asks for the entries ahead of
    // the one it writes, then for their texts.
    WriteRecordsInShares(
        ar, entries.begin(), entries.end(),
        [](Archive& out, const CImageMatchRecord& entry) {
            // The order mirrors ReadArchiveMatchTable field by field; a field changed on one side
            // only would shift everything after it.
            out.WriteSchema(0x0100);
            WriteArchiveObjectID(out, entry.key);
            recordio::WriteInt32(out, entry.imageNumber);
            out.WriteSchema(0x0100);
            recordio::WriteInt32(out, entry.kind);
            // A target under another kind is not written, so it is gone after the next load.
            if (HasTargetRecord(entry.kind))
                WriteArchiveObjectID(out, entry.target);
            out.WriteString(entry.miscellaneous);
            // The flags travel as a signed number: 0x80000000 is stored as -2147483648, and the
            // reader's cast to DWORD restores it.
            recordio::WriteInt32(out, std::int32_t(entry.flags));
            out.WriteString(entry.poses);
        },
        [](const CImageMatchRecord& entry) { PrefetchObject(&entry, sizeof(CImageMatchRecord)); },
        [](const CImageMatchRecord& entry) {
            // Runs apart from the entry's own prefetch because finding the texts means reading the
            // entry.
            PrefetchText(entry.key.Text());
            PrefetchText(entry.target.Text());
            PrefetchText(entry.miscellaneous);
            PrefetchText(entry.poses);
        });
    return ar;
}
