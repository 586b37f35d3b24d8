// Integers held in a few bytes of memory, read and written by their width, so one table of types
// (width and sign) can stand for a branch per type.
#pragma once

#include <cstdint>
#include <cstring>

// The integer of bytes width (1, 2, 4 or 8) at at, widened by its sign.
inline std::uint64_t LoadIntegerBytes(const void* at, int bytes, bool isSigned)
{
    switch (bytes) {
    case 1: {
        std::uint8_t u;
        std::memcpy(&u, at, 1);
        return isSigned ? std::uint64_t(std::int64_t(std::int8_t(u))) : u;
    }
    case 2: {
        std::uint16_t u;
        std::memcpy(&u, at, 2);
        return isSigned ? std::uint64_t(std::int64_t(std::int16_t(u))) : u;
    }
    case 4: {
        std::uint32_t u;
        std::memcpy(&u, at, 4);
        return isSigned ? std::uint64_t(std::int64_t(std::int32_t(u))) : u;
    }
    default: {
        std::uint64_t u;
        std::memcpy(&u, at, 8);
        return u;
    }
    }
}

// The low bytes of bits written at at as an integer of bytes width (1, 2, 4 or 8).
inline void StoreIntegerBytes(void* at, int bytes, std::uint64_t bits)
{
    switch (bytes) {
    case 1: {
        const std::uint8_t u = std::uint8_t(bits);
        std::memcpy(at, &u, 1);
        break;
    }
    case 2: {
        const std::uint16_t u = std::uint16_t(bits);
        std::memcpy(at, &u, 2);
        break;
    }
    case 4: {
        const std::uint32_t u = std::uint32_t(bits);
        std::memcpy(at, &u, 4);
        break;
    }
    default:
        std::memcpy(at, &bits, 8);
        break;
    }
}
