// The keyed lists of the job file (backgrounds, graphics, masks): id to two texts and a value.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <cstdint>

class Archive;

struct KeyedListValue {
    QString first;
    QString second;
    std::int32_t value = 0;

    bool operator==(const KeyedListValue& o) const { return first == o.first && second == o.second && value == o.value; }
    bool operator!=(const KeyedListValue& o) const { return !(*this == o); }
};

// An ordered map from id to KeyedListValue with a dirty flag, MFC-style positions and one list
// record. The derived lists raise the failures, so each failure names the list's own source.
// A position stays usable until the entry it stands on is removed.
class CKeyedList {
public:
    using Map = ObjectIDMap<KeyedListValue>;

    class POSITION {
    public:
        POSITION() = default;
        bool IsValid() const { return m_valid; }
        bool operator==(const POSITION& o) const { return m_valid == o.m_valid && (!m_valid || m_place == o.m_place); }
        bool operator!=(const POSITION& o) const { return !(*this == o); }

    private:
        friend class CKeyedList;
        POSITION(Map::const_iterator place, bool valid) : m_valid(valid), m_place(place) {}
        bool m_valid = false;
        Map::const_iterator m_place;
    };

    virtual ~CKeyedList() = default;

    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

    int GetCount() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    bool Contains(const CObjectID& id) const { return m_entries.count(id) != 0; }
    // A missing id: the list's E_INVALIDARG.
    const KeyedListValue& Lookup(const CObjectID& id) const;
    void SetAt(const CObjectID& id, const KeyedListValue& value);
    void Remove(const CObjectID& id);
    void RemoveAll();

    // Valid when the list is not empty.
    POSITION GetStartPosition() const;
    // Always invalid: where GetNextPosition ends.
    POSITION GetEndPosition() const { return POSITION(); }
    // Moves on; past the last entry the position becomes invalid. An invalid one: E_HANDLE.
    void GetNextPosition(POSITION& position) const;
    // The entry at a valid position; an invalid one: E_HANDLE.
    void GetAt(const POSITION& position, CObjectID& id, KeyedListValue& value) const;

    const Map& Entries() const { return m_entries; }

protected:
    CKeyedList() = default;
    CKeyedList(const CKeyedList&) = default;
    CKeyedList& operator=(const CKeyedList&) = default;

    // The list record: schema 0x0100, 32-bit count, entries in key order (id, schema 0x0100,
    // two strings, 32-bit value, 32-bit zero). A major other than 1 calls ThrowBadSchema.
    Archive& ReadList(Archive& ar);
    Archive& WriteList(Archive& ar) const;

    // Where a failure arises, so that a list can name each site its own way.
    enum class Site { Lookup, Remove, ListSchema, EntrySchema };
    // Each throws from the derived list's source file.
    [[noreturn]] virtual void ThrowInvalidArg(Site site) const = 0;
    [[noreturn]] virtual void ThrowBadPosition() const = 0;
    [[noreturn]] virtual void ThrowBadSchema(Site site) const = 0;

private:
    bool m_dirty = false;
    Map m_entries;
};
