// Records in blocks of slots, in the order they were added, in place of a list node a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// Records reached by a 32-bit slot number that stays theirs, and at an address that stays theirs,
// until they are removed; walked in the order they were added, as a list walks its nodes. A slot
// is the record and the numbers of the ones before and after it (8 bytes, where a list node's
// links and its allocator's head took 24); a removed record's slot is taken by a later one, which
// still goes to the end of the order. Blocks hold 16, 16, 32, ... 256 slots, then 512 each (under
// 64 KB, so that the allocator serves them from its heap, not as mappings of their own), so a
// short list holds little and a long one wastes at most a block; they are never moved, and all of
// them are freed when the last record goes.
template <typename Record>
class CRecordSlots {
public:
    using Number = std::uint32_t;
    static constexpr Number kNone = 0xFFFFFFFFu;

    CRecordSlots() = default;
    CRecordSlots(const CRecordSlots&) = delete;
    CRecordSlots& operator=(const CRecordSlots&) = delete;
    ~CRecordSlots() { clear(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The slots of every block, live or free: every live number is below it.
    std::size_t SlotCount() const { return m_used; }

    Record& operator[](Number n) { return At(n).record(); }
    const Record& operator[](Number n) const { return At(n).record(); }

    Number First() const { return m_first; }
    Number Last() const { return m_last; }
    // kNone after the last record.
    Number Next(Number n) const { return At(n).next; }
    Number Prev(Number n) const { return At(n).prev; }

    // At the end of the order; its number.
    Number push_back(const Record& record) { return Emplace(record); }
    Number push_back(Record&& record) { return Emplace(std::move(record)); }

    void erase(Number n)
    {
        Slot& slot = At(n);
        if (slot.prev == kNone)
            m_first = slot.next;
        else
            At(slot.prev).next = slot.next;
        if (slot.next == kNone)
            m_last = slot.prev;
        else
            At(slot.next).prev = slot.prev;
        slot.record().~Record();
        slot.prev = kFree;
        slot.next = m_free;
        m_free = n;
        if (--m_size == 0)
            clear();
    }

    void clear()
    {
        for (Number n = m_first; n != kNone;) {
            Slot& slot = At(n);
            n = slot.next;
            slot.record().~Record();
        }
        for (Slot* block : m_blocks)
            ::operator delete(static_cast<void*>(block));
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_size = 0;
        m_used = 0;
        m_first = m_last = m_free = kNone;
    }

    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        using pointer = const Record*;
        using reference = const Record&;

        const_iterator() = default;
        reference operator*() const { return (*m_slots)[m_n]; }
        pointer operator->() const { return &(*m_slots)[m_n]; }
        const_iterator& operator++()
        {
            m_n = m_slots->Next(m_n);
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator--()
        {
            m_n = m_n == kNone ? m_slots->Last() : m_slots->Prev(m_n);
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_n == o.m_n; }
        bool operator!=(const const_iterator& o) const { return m_n != o.m_n; }
        Number number() const { return m_n; }

    private:
        friend class CRecordSlots;
        const_iterator(const CRecordSlots* owner, Number n) : m_slots(owner), m_n(n) {}
        const CRecordSlots* m_slots = nullptr;
        Number m_n = kNone;
    };
    const_iterator begin() const { return const_iterator(this, m_first); }
    const_iterator end() const { return const_iterator(this, kNone); }

private:
    static constexpr Number kFree = 0xFFFFFFFEu;
    // Blocks past the first few hold 1 << kShift slots.
    static constexpr int kShift = 9;
    static constexpr Number kSmallSlots = Number(1) << kShift;
    static constexpr std::size_t kSmallBlocks = std::size_t(kShift - 3);

    struct Slot {
        alignas(Record) unsigned char bytes[sizeof(Record)];
        Number prev;
        Number next;

        Record& record() { return *std::launder(reinterpret_cast<Record*>(bytes)); }
        const Record& record() const { return *std::launder(reinterpret_cast<const Record*>(bytes)); }
    };

    // Block b below kSmallBlocks holds the slots from 16 << (b - 1) (0 for b 0) on, 16 << (b - 1)
    // of them (16 for b 0); from there on each holds kSmallSlots.
    static std::size_t BlockOf(Number n, Number& offset)
    {
        if (n >= kSmallSlots) {
            offset = n & (kSmallSlots - 1);
            return kSmallBlocks - 1 + (n >> kShift);
        }
        if (n < 16) {
            offset = n;
            return 0;
        }
        const int width = 32 - __builtin_clz(n);
        offset = n - (Number(1) << (width - 1));
        return std::size_t(width - 4);
    }
    static std::size_t BlockSize(std::size_t b) { return b == 0 ? 16 : b < kSmallBlocks ? std::size_t(16) << (b - 1) : kSmallSlots; }

    Slot& At(Number n)
    {
        Number offset = 0;
        const std::size_t b = BlockOf(n, offset);
        return m_blocks[b][offset];
    }
    const Slot& At(Number n) const { return const_cast<CRecordSlots*>(this)->At(n); }

    template <typename R>
    Number Emplace(R&& record)
    {
        Number n = m_free;
        if (n == kNone) {
            if (m_used >= std::size_t(kFree))
                throw std::length_error("more records than slot numbers");
            n = Number(m_used);
            Number offset = 0;
            const std::size_t b = BlockOf(n, offset);
            if (b == m_blocks.size()) {
                void* block = ::operator new(sizeof(Slot) * BlockSize(b));
                try {
                    m_blocks.push_back(static_cast<Slot*>(block));
                } catch (...) {
                    ::operator delete(block);
                    throw;
                }
            }
            new (At(n).bytes) Record(std::forward<R>(record));
            ++m_used;
        } else {
            new (At(n).bytes) Record(std::forward<R>(record));
            m_free = At(n).next;
        }
        Slot& slot = At(n);
        slot.prev = m_last;
        slot.next = kNone;
        if (m_last == kNone)
            m_first = n;
        else
            At(m_last).next = n;
        m_last = n;
        ++m_size;
        return n;
    }

    std::vector<Slot*> m_blocks;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    Number m_first = kNone;
    Number m_last = kNone;
    Number m_free = kNone;
};
