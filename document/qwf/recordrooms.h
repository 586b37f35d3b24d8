// Where each record of a list stream sits, so that a save writes a changed record in place and the
// records after it keep their bytes.
#pragma once

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/objectid.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The records of one list, in the order they are stored, as the room writer sees them.
class IRoomedRecords {
public:
    virtual ~IRoomedRecords() = default;
    virtual int Count() const = 0;
    // The record's key as the record holds it: a subject's GUID key held as its bits is compared
    // and hashed without a text made for it (a million subjects' texts at every save).
    virtual CObjectID Key(int index) const = 0;
    // The record's bytes as the plain writer gives them: the least it takes.
    virtual std::uint32_t PlainLength(int index) const = 0;
    // Writes the record in exactly length bytes; false, with nothing written, when it cannot.
    virtual bool WriteSized(Archive& ar, int index, std::uint32_t length) const = 0;
    virtual void WritePlain(Archive& ar, int index) const = 0;
};

// A list's records by pointer, in stored order, with the record type's own writers.
template <class Record>
class CRoomedRecordsOf final : public IRoomedRecords {
public:
    using KeyOf = std::function<CObjectID(const Record&)>;
    using PlainWriter = Archive& (*)(Archive&, const Record&);
    using SizedWriter = bool (*)(Archive&, const Record&, std::uint32_t);

    CRoomedRecordsOf(std::vector<const Record*> records, KeyOf key, PlainWriter plain, SizedWriter sized)
        : m_records(std::move(records)), m_key(key), m_plain(plain), m_sized(sized)
    {
    }
    int Count() const override { return int(m_records.size()); }
    CObjectID Key(int index) const override { return m_key(*m_records[std::size_t(index)]); }
    std::uint32_t PlainLength(int index) const override
    {
        ArchiveMemory plain(256);
        m_plain(plain, *m_records[std::size_t(index)]);
        return plain.Length();
    }
    bool WriteSized(Archive& ar, int index, std::uint32_t length) const override
    {
        return m_sized(ar, *m_records[std::size_t(index)], length);
    }
    void WritePlain(Archive& ar, int index) const override { m_plain(ar, *m_records[std::size_t(index)]); }

private:
    std::vector<const Record*> m_records;
    KeyOf m_key;
    PlainWriter m_plain;
    SizedWriter m_sized;
};

class CRecordRooms {
public:
    // Room a record written at a new place gets beyond what it needs, so a key or label that
    // grows a little later still fits.
    static std::uint32_t Headroom(std::uint32_t length);

    // The rooms as read: keys in stored order with the bytes each took. Keys that repeat leave no
    // rooms to keep (the list is laid out anew).
    void Assign(const std::vector<CObjectID>& keys, const std::vector<std::uint32_t>& lengths);
    void Assign(const std::vector<QString>& keys, const std::vector<std::uint32_t>& lengths)
    {
        Assign(std::vector<CObjectID>(keys.begin(), keys.end()), lengths);
    }
    void Clear() { m_rooms.clear(); }

    // Writes the records at the archive's position, which is `head` bytes into the stream, and
    // keeps their new rooms.
    void Write(Archive& ar, std::uint64_t head, const IRoomedRecords& records);

private:
    struct Room {
        CObjectID key;
        std::uint32_t length = 0;
    };
    std::vector<Room> m_rooms;
};
