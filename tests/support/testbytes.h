// Test helpers: byte strings built from numbers and text, and the bytes an archive wrote to memory.
#pragma once

#include "core/archivememory.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace testbytes {

// One byte per value.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A short string as an archive stores it: a length byte, then the characters.
inline QByteArray Str(const char* ascii)
{
    QByteArray out;
    out.append(char(qstrlen(ascii)));
    out.append(ascii);
    return out;
}

// A 32-bit value in the machine's byte order.
inline QByteArray Dword(std::uint32_t v)
{
    QByteArray out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

inline QByteArray Contents(const ArchiveMemory& m)
{
    return QByteArray(reinterpret_cast<const char*>(m.Buffer()), int(m.Length()));
}

} // namespace testbytes
