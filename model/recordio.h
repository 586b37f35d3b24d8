// Small typed writers and signed readers shared by the collection records of the job model.
#pragma once

#include "core/archive.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace recordio {

inline WORD Major(WORD schema)
{
    return WORD(schema >> 8);
}

inline std::int32_t ReadInt32(Archive& ar)
{
    DWORD raw = 0;
    ar.ReadDword(raw);
    return std::int32_t(raw);
}

// A list's count. One with its top bit set would read as negative and give an empty list that the
// next save writes over the stored one: refused as a count past the stream's end is.
inline std::int32_t ReadListCount(Archive& ar)
{
    const std::int32_t count = ReadInt32(ar);
    if (count < 0)
        throw Archive::EndOfFile(__FILE__, __LINE__);
    return count;
}

inline std::int16_t ReadInt16(Archive& ar)
{
    WORD raw = 0;
    ar.ReadWord(raw);
    return std::int16_t(raw);
}

inline BYTE ReadByte(Archive& ar)
{
    BYTE raw = 0;
    ar.ReadByte(raw);
    return raw;
}

inline double ReadDouble(Archive& ar)
{
    double value = 0;
    ar.ReadFixed(&value, sizeof value);
    return value;
}

inline float ReadFloat(Archive& ar)
{
    float value = 0;
    ar.ReadFixed(&value, sizeof value);
    return value;
}

inline void WriteInt32(Archive& ar, std::int32_t value)
{
    ar.Put(&value, sizeof value);
}

inline void WriteInt16(Archive& ar, std::int16_t value)
{
    ar.Put(&value, sizeof value);
}

inline void WriteByte(Archive& ar, BYTE value)
{
    ar.Put(&value, sizeof value);
}

inline void WriteDouble(Archive& ar, double value)
{
    ar.Put(&value, sizeof value);
}

inline void WriteFloat(Archive& ar, float value)
{
    ar.Put(&value, sizeof value);
}

// Whether an 8-bit text can take exactly `bytes` bytes, count included.
inline bool FillerTextFits(std::uint64_t bytes)
{
    return bytes >= 1 && bytes - 1 < 0x10000;
}

// An 8-bit text of blanks that takes exactly `bytes` bytes, count included, for a reserved text
// that readers skip: its count in one byte up to 254 characters, past that as 0xFF and a word.
// False, with nothing written, when no such text is that long (FillerTextFits).
inline bool WriteFillerText(Archive& ar, std::uint64_t bytes)
{
    if (!FillerTextFits(bytes))
        return false;
    const std::uint64_t extra = bytes - 1;
    BYTE count[3];
    std::uint32_t countLength = 1;
    std::uint32_t filler = std::uint32_t(extra);
    if (extra > 254) {
        filler = std::uint32_t(extra - 2);
        count[1] = BYTE(filler & 0xFF);
        count[2] = BYTE(filler >> 8);
        countLength = 3;
    }
    count[0] = countLength == 1 ? BYTE(extra) : BYTE(0xFF);
    static const std::string kBlanks(256, ' ');
    ar.Put(count, countLength);
    for (std::uint32_t left = filler; left;) {
        const std::uint32_t n = std::min<std::uint32_t>(left, std::uint32_t(kBlanks.size()));
        ar.Put(kBlanks.data(), n);
        left -= n;
    }
    return true;
}

// The body of a list record after its schema: a count, then each record by its own reader. The
// list is emptied first, so a list is never a mix of old and new records.
template <class List, class Record>
void ReadRecords(Archive& ar, List& list, Archive& (*read)(Archive&, Record&))
{
    list.RemoveAll();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        Record record;
        read(ar, record);
        list.Add(std::move(record));
    }
}

// A list record of schema 1.0: the count, then each record by its own writer.
template <class List, class Record>
void WriteRecords(Archive& ar, const List& list, Archive& (*write)(Archive&, const Record&))
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, list.GetCount());
    for (const Record& record : list.GetRecords())
        write(ar, record);
}

} // namespace recordio
