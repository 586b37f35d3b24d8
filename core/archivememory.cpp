// The memory archive: reads and writes at a position in a buffer it owns or is attached to.
#include "core/archivememory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

ArchiveMemory::ArchiveMemory(std::uint32_t step)
    : m_attached(false), m_buffer(nullptr), m_capacity(0), m_length(0), m_position(0), m_step(step)
{
    if (step == 0)
        throw std::invalid_argument("ArchiveMemory step must be at least 1");
}

ArchiveMemory::ArchiveMemory(void* buffer, std::uint32_t size)
    : m_attached(true), m_buffer(static_cast<BYTE*>(buffer)), m_capacity(size), m_length(size), m_position(0),
      m_step(0xFFFFFFFF)
{
}

ArchiveMemory::ArchiveMemory(const ArchiveMemory& other)
    : Archive(other), m_attached(other.m_attached), m_buffer(nullptr), m_capacity(other.m_capacity),
      m_length(other.Length()), m_position(other.Position()), m_step(other.m_step)
{
    if (m_attached) {
        m_buffer = other.m_buffer;
    } else if (other.m_buffer) {
        m_buffer = static_cast<BYTE*>(std::malloc(m_capacity));
        if (!m_buffer)
            throw std::bad_alloc();
        std::memcpy(m_buffer, other.m_buffer, m_capacity);
    } else {
        m_capacity = 0;
    }
}

ArchiveMemory& ArchiveMemory::operator=(const ArchiveMemory& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old buffer goes, so a failed allocation leaves this as it was.
    ArchiveMemory copy(other);
    CloseRoom();
    if (!m_attached)
        std::free(m_buffer);
    m_attached = copy.m_attached;
    m_buffer = copy.m_buffer;
    m_capacity = copy.m_capacity;
    m_length = copy.m_length;
    m_position = copy.m_position;
    m_step = copy.m_step;
    copy.m_attached = true; // the buffer now belongs to this archive
    return *this;
}

ArchiveMemory::~ArchiveMemory()
{
    if (!m_attached)
        std::free(m_buffer);
}

void ArchiveMemory::CloseRoom()
{
    if (!m_room)
        return;
    m_position = m_length = std::uint32_t(m_room - m_buffer);
    m_room = m_roomEnd = nullptr;
}

void ArchiveMemory::OpenRoom()
{
    if (m_buffer && m_position == m_length && m_position < m_capacity) {
        m_room = m_buffer + m_position;
        m_roomEnd = m_buffer + m_capacity;
    }
}

std::uint64_t ArchiveMemory::RoundUp(std::uint64_t size) const { return (size + m_step - 1) / m_step * m_step; }

std::uint64_t ArchiveMemory::GrownCapacity(std::uint64_t end) const
{
    // A stream of many megabytes grown one step at a time was reallocated thousands of times:
    // past kGrowByHalf the buffer grows by half its size, still in whole steps and within the
    // 32-bit range.
    constexpr std::uint64_t kGrowByHalf = 1u << 20;
    const std::uint64_t needed = RoundUp(end);
    if (m_capacity < kGrowByHalf)
        return needed;
    const std::uint64_t half = RoundUp(std::uint64_t(m_capacity) + m_capacity / 2);
    return half > needed && half <= 0xFFFFFFFFu ? half : needed;
}

void ArchiveMemory::Reallocate(std::uint64_t capacity)
{
    if (capacity == 0) {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        return;
    }
    // Positions and lengths are 32-bit: a buffer past that range could not be addressed.
    if (capacity > 0xFFFFFFFFu)
        throw std::bad_alloc();
    void* grown = std::realloc(m_buffer, std::size_t(capacity));
    if (!grown)
        throw std::bad_alloc();
    m_buffer = static_cast<BYTE*>(grown);
    m_capacity = std::uint32_t(capacity);
}

std::uint32_t ArchiveMemory::Read(void* buffer, std::uint32_t n)
{
    CloseRoom();
    if (!m_buffer)
        ARCHIVE_THROW_HR(HRESULT_FROM_WIN32(ERROR_INVALID_USER_BUFFER));
    if (n == 0 || m_position >= m_length)
        return 0;
    const std::uint32_t count = std::min(n, m_length - m_position);
    std::memcpy(buffer, m_buffer + m_position, count);
    m_position += count;
    return count;
}

std::uint32_t ArchiveMemory::Write(const void* buffer, std::uint32_t n)
{
    CloseRoom();
    if (n == 0)
        return 0;
    const std::uint64_t end = std::uint64_t(m_position) + n;
    if (end > m_capacity) {
        if (m_attached)
            ARCHIVE_THROW_HR(STRSAFE_E_INSUFFICIENT_BUFFER);
        Reallocate(GrownCapacity(end));
    }
    // A position moved past the length leaves a gap; it reads as zeros, never as old memory.
    if (m_position > m_length)
        std::memset(m_buffer + m_length, 0, m_position - m_length);
    std::memcpy(m_buffer + m_position, buffer, n);
    m_position = std::uint32_t(end);
    m_length = std::max(m_length, m_position);
    OpenRoom();
    return n;
}

std::uint32_t ArchiveMemory::Seek(std::int32_t offset, std::int32_t origin)
{
    CloseRoom();
    switch (origin) {
    case 0:
        m_position = std::uint32_t(offset);
        break;
    case 1:
        m_position += std::uint32_t(offset);
        break;
    case 2:
        m_position = m_length + std::uint32_t(offset);
        break;
    default:
        throw std::invalid_argument("Archive Origin");
    }
    return m_position;
}

std::uint32_t ArchiveMemory::SetLength(std::uint32_t length)
{
    CloseRoom();
    if (m_attached)
        ARCHIVE_THROW_HR(E_UNEXPECTED);
    const std::uint64_t wanted = RoundUp(length);
    if (wanted != m_capacity)
        Reallocate(wanted);
    // Bytes that join the archive read as zeros.
    if (length > m_length)
        std::memset(m_buffer + m_length, 0, length - m_length);
    m_length = length;
    return length;
}

std::uint64_t ArchiveMemory::Remaining()
{
    CloseRoom();
    return m_length > m_position ? m_length - m_position : 0;
}
