// Hints that ask the processor for memory a loop will read a few steps later.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// The list writers walk records that lie far apart in memory and stall on each one in turn;
// asking for the next ones early lets those waits overlap. A hint never faults and changes nothing.
inline void Prefetch(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    // GCC drops __builtin_prefetch when a function holds more than a few of them.
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address, 0, 3);
#endif
}

// Every cache line of an object of size bytes.
inline void PrefetchObject(const void* object, std::size_t size)
{
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += 64)
        Prefetch(bytes + offset);
    Prefetch(bytes + size - 1);
}

// A text's header and first characters, found without reading them. The header takes 24 bytes,
// so a key or file name of a dozen characters already reaches into the next line.
inline void PrefetchText(const QString& text)
{
    const char* data = reinterpret_cast<const char*>(const_cast<QString&>(text).data_ptr());
    Prefetch(data);
    Prefetch(data + 64);
}

inline void PrefetchBytes(const QByteArray& bytes)
{
    Prefetch(const_cast<QByteArray&>(bytes).data_ptr());
}
