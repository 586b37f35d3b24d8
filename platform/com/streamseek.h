// Where a stream seek lands, shared by the stream implementations.
#pragma once

#include "platform/com/stream.h"

#include <cstdint>

// The origin's base (start, position or size) plus the move, exactly; a target before the start
// or past the largest signed 64-bit position is refused, and the target is left as it was.
inline HRESULT SeekTarget(DWORD origin, ULONGLONG position, ULONGLONG size, LONGLONG move, ULONGLONG* target)
{
    ULONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = position;
        break;
    case STREAM_SEEK_END:
        base = size;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    constexpr ULONGLONG kLast = ULONGLONG(INT64_MAX);
    ULONGLONG result;
    if (move >= 0) {
        if (base > kLast || ULONGLONG(move) > kLast - base)
            return STG_E_INVALIDFUNCTION;
        result = base + ULONGLONG(move);
    } else {
        const ULONGLONG back = ULONGLONG(0) - ULONGLONG(move);
        if (back > base || base - back > kLast)
            return STG_E_INVALIDFUNCTION;
        result = base - back;
    }
    *target = result;
    return S_OK;
}
