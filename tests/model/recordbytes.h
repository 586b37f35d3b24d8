// Hand-built record bytes for the collection tests: each helper is one field of a stored layout.
#pragma once

#include "core/archivememory.h"
#include "model/objectid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>

namespace recordbytes {

// Little-endian fixed-width values.
inline QByteArray W(std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }
inline QByteArray D(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
inline QByteArray B(std::uint8_t v) { return QByteArray(1, char(v)); }
inline QByteArray F(double v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); }
inline QByteArray F32(float v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
// A 7-bit archive string below 255 characters: its length byte, then its bytes.
inline QByteArray S(const char* text)
{
    const QByteArray bytes(text);
    return B(std::uint8_t(bytes.size())) + bytes;
}
// A key record: schema 0x0100, the key as an archive string.
inline QByteArray ID(const char* key) { return W(0x0100) + S(key); }
// An empty details values record and an empty object details record.
inline QByteArray NoValues() { return W(0x0100) + D(0); }
inline QByteArray NoDetails() { return W(0x0100) + W(0x0100) + D(0) + NoValues(); }

inline QByteArray Bytes(const ArchiveMemory& ar)
{
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}

// An archive attached to a copy of the bytes, positioned at the start.
struct Reader {
    explicit Reader(const QByteArray& bytes) : data(bytes), ar(data.data(), std::uint32_t(data.size())) {}
    QByteArray data;
    ArchiveMemory ar;
};

// Keys as texts, for matching against literals.
inline QStringList Texts(const CObjectIDList& ids)
{
    QStringList texts;
    for (const CObjectID& id : ids)
        texts << id.Text();
    return texts;
}

} // namespace recordbytes
