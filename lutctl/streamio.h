// Little-endian reads and writes of fixed records on a stream, with the results the stream
// forms of the library report.
#pragma once

#include "platform/com/stream.h"

#include <QByteArray>
#include <cstring>

namespace gradix {

// Reads exactly size bytes: the stream's own error, or STG_E_READFAULT for a short read.
inline HRESULT ReadExact(IStream* stream, void* buffer, ULONG size)
{
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : STG_E_READFAULT;
}

// Bytes from the stream's position to its end, or ~0 when the stream cannot tell.
inline ULONGLONG Remaining(IStream* stream)
{
    STATSTG stat;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER position{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &position)))
        return ~ULONGLONG(0);
    return stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

inline HRESULT WriteAll(IStream* stream, const void* buffer, ULONG size)
{
    ULONG written = 0;
    const HRESULT hr = stream->Write(buffer, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

inline void PutInt(QByteArray& out, int offset, LONG value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = char((DWORD(value) >> (8 * i)) & 0xFF);
}
inline void PutShort(QByteArray& out, int offset, WORD value)
{
    out[offset] = char(value & 0xFF);
    out[offset + 1] = char(value >> 8);
}
inline void PutFloat(QByteArray& out, int offset, float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, 4);
    PutInt(out, offset, LONG(bits));
}
inline LONG GetInt(const BYTE* p) { return LONG(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24); }
inline WORD GetShort(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
inline float GetFloat(const BYTE* p)
{
    const DWORD bits = DWORD(GetInt(p));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

} // namespace gradix
