// Small typed writers and signed readers shared by the collection records of the job model.
#pragma once

#include "core/archive.h"

#include <cstdint>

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

// The body of a list record after its schema: a count, then each record by its own reader. The
// list is emptied first, so a list is never a mix of old and new records.
template <class List, class Record>
void ReadRecords(Archive& ar, List& list, Archive& (*read)(Archive&, Record&))
{
    list.RemoveAll();
    const std::int32_t count = ReadInt32(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        Record record;
        read(ar, record);
        list.Add(record);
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
