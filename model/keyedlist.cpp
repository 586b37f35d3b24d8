// The keyed lists of the job file (backgrounds, graphics, masks): id to two texts and a value.
#include "model/keyedlist.h"

#include "model/recordio.h"

namespace {
// Keeps entries by id in an ordered map, lets a caller walk them by position and stores them as
// one record. Storing, removing or reading an entry raises the dirty flag, and SetDirty can lower
// it. Failures go through virtual functions that do not return, so the code after each check
// relies on it having passed. ReadList and WriteList must match field for field.
constexpr WORD KeyedListSchema = 0x0100;
} // namespace

const KeyedListValue& CKeyedList::Lookup(const CObjectID& id) const
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        ThrowInvalidArg(Site::Lookup);
    return it->second;
}

void CKeyedList::SetAt(const CObjectID& id, const KeyedListValue& value)
{
    m_entries[id] = value;
    m_dirty = true;
}

void CKeyedList::Remove(const CObjectID& id)
{
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        ThrowInvalidArg(Site::Remove);
    m_entries.erase(it);
    m_dirty = true;
}

void CKeyedList::RemoveAll()
{
    m_entries.clear();
    m_dirty = true;
}

CKeyedList::POSITION CKeyedList::GetStartPosition() const
{
    return POSITION(m_entries.begin(), !m_entries.empty());
}

void CKeyedList::GetNextPosition(POSITION& position) const
{
    if (!position.m_valid)
        ThrowBadPosition();
    auto next = std::next(position.m_place);
    // Stepping on from the last entry gives end(), so the position turns invalid and compares
    // equal to GetEndPosition.
    position = POSITION(next, next != m_entries.end());
}

void CKeyedList::GetAt(const POSITION& position, CObjectID& id, KeyedListValue& value) const
{
    if (!position.m_valid)
        ThrowBadPosition();
    id = position.m_place->first;
    value = position.m_place->second;
}

Archive& CKeyedList::ReadList(Archive& ar)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ThrowBadSchema(Site::ListSchema);
    // Comes after the schema check, so a list record of another major leaves the held entries as
    // they were.
    m_entries.clear();
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        KeyedListValue value;
        ReadArchiveObjectID(ar, id);
        if (recordio::Major(ar.ReadSchema()) != 1)
            ThrowBadSchema(Site::EntrySchema);
        ar.ReadString(value.first);
        ar.ReadString(value.second);
        value.value = recordio::ReadInt32(ar);
        // The value is dropped, but it must be read so that the next id starts at the right place.
        recordio::ReadInt32(ar);
        m_entries[id] = std::move(value);
        m_dirty = true;
    }
    return ar;
}

Archive& CKeyedList::WriteList(Archive& ar) const
{
    ar.WriteSchema(KeyedListSchema);
    recordio::WriteInt32(ar, std::int32_t(m_entries.size()));
    for (const auto& [id, value] : m_entries) {
        WriteArchiveObjectID(ar, id);
        ar.WriteSchema(KeyedListSchema);
        ar.WriteString(value.first);
        ar.WriteString(value.second);
        recordio::WriteInt32(ar, value.value);
        recordio::WriteInt32(ar, 0);
    }
    return ar;
}
