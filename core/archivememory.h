// An archive over a memory buffer: owned and grown in steps, or attached to memory of fixed size.
#pragma once

#include "core/archive.h"

class ArchiveMemory : public Archive {
public:
    // An owned, empty archive that grows in multiples of step bytes (at least 1; the program
    // passes 4000): to the step that holds a write, and by half its size once past 1 MiB.
    explicit ArchiveMemory(std::uint32_t step);
    // Attached to size bytes of someone else's memory, which it neither frees nor grows.
    ArchiveMemory(void* buffer, std::uint32_t size);
    // An attached source gives an archive attached to the same memory; an owned one a copy of
    // all its capacity bytes.
    ArchiveMemory(const ArchiveMemory& other);
    ArchiveMemory& operator=(const ArchiveMemory& other);
    ~ArchiveMemory() override;

    std::uint32_t Read(void* buffer, std::uint32_t n) override;
    // Final: Put fills the room this archive opens at its end without calling it.
    std::uint32_t Write(const void* buffer, std::uint32_t n) final;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::uint32_t SetLength(std::uint32_t length) override;
    std::uint64_t Remaining() override;

    // The owner takes the written bytes from here (to the registry, to another archive).
    const BYTE* Buffer() const { return m_buffer; }
    std::uint32_t Length() const { return m_room ? std::uint32_t(m_room - m_buffer) : m_length; }
    std::uint32_t Capacity() const { return m_capacity; }
    std::uint32_t Position() const { return m_room ? std::uint32_t(m_room - m_buffer) : m_position; }
    std::uint32_t Step() const { return m_step; }
    bool IsAttached() const { return m_attached; }

private:
    // Room is open only while the position is at the end: bytes put there extend the archive,
    // so position and length are both where the room starts.
    void CloseRoom();
    void OpenRoom();
    // Grows or shrinks an owned buffer to capacity bytes, keeping its content.
    void Reallocate(std::uint64_t capacity);
    // The capacity a write that ends at end grows an owned buffer to.
    std::uint64_t GrownCapacity(std::uint64_t end) const;
    std::uint64_t RoundUp(std::uint64_t size) const;

    bool m_attached;
    BYTE* m_buffer;
    std::uint32_t m_capacity;
    std::uint32_t m_length;
    std::uint32_t m_position;
    std::uint32_t m_step;
};
