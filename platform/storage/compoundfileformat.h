// The compound file format's markers, sizes and byte order, shared by the engine's files.
#pragma once

#include "platform/com/hresult.h"

#include <cstdint>

namespace storage {
namespace cfb {

constexpr uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr uint32_t kPrivate = 0xFFFFFFFB; // in use by the working view, not yet linked
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint64_t kCutoff = 4096;
constexpr uint32_t kMiniUnit = 64;
constexpr int kHeaderDifat = 109;
const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

inline uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline uint32_t OnDisk(uint32_t v) { return v == kPrivate ? kFree : v; }

inline uint64_t UnitsFor(uint64_t size, uint32_t unit) { return (size + unit - 1) / unit; }

} // namespace cfb
} // namespace storage

#define RETURN_IF_FAILED(expr)                                                                               \
    do {                                                                                                     \
        HRESULT hr_ = (expr);                                                                                \
        if (FAILED(hr_))                                                                                     \
            return hr_;                                                                                      \
    } while (0)
