// An ordered index of key pairs kept in blocks of a sorted array, in place of a tree node a pair.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

// The numbers that stand for keys in the link tables: one a distinct key text held by any table
// of the process, with the text and its order word, counted by the pairs that hold it and given
// back (for another text) when the last of them goes. A pair of a large job's tables is two such
// numbers, not two texts. Registration and release take a lock; reading a held number's text or
// word does not (a number's slot stays where it is while it is held).
class CLinkKeyNumbers {
public:
    // The number of the key's text, registered when no table holds it yet, its count raised by
    // one either way.
    static std::uint32_t Acquire(const CObjectID& key);
    // Both under one lock.
    static void AcquirePair(const CObjectID& a, const CObjectID& b, std::uint32_t* na, std::uint32_t* nb);
    static void Release(std::uint32_t number);
    // No number: never given to a key.
    static constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;
    // Release for each of count numbers under one lock, kNoNumber skipped.
    static void ReleaseNumbers(const std::uint32_t* numbers, std::size_t count);
    // Raises (by one each) or lowers the counts of the numbers of pairs [first, last), under one lock.
    template <class It> static void AddPairs(It first, It last);
    template <class It> static void ReleasePairs(It first, It last);
    // The same for count pairs of one first key, given as their second keys' numbers.
    static void AddKeyRun(std::uint32_t first, const std::uint32_t* seconds, std::size_t count);
    static void ReleaseKeyRun(std::uint32_t first, const std::uint32_t* seconds, std::size_t count);

    // The key as it was registered (a GUID's key held as its bits stays so): the link tables
    // compare, hash and write it without asking for its text.
    static const CObjectID& Key(std::uint32_t number) { return KeyOf(number); }
    // The key's text: a GUID key's is made for the slot when first asked for.
    static const QString& Text(std::uint32_t number) { return KeyOf(number).Text(); }
    // The key's order word, worked out from the key (a search reads it only where two keys'
    // short words are equal).
    static std::uint64_t Word(std::uint32_t number);
    // How many numbers are held now, and how many pairs hold a number (for tests; the second read
    // without the lock, so with no other thread changing the tables).
    static std::size_t HeldCount();
    static std::uint32_t References(std::uint32_t number) { return RefsOf(number); }

    // 20 bytes a key: the key (a GUID's held as its bits) and its count apart, in two arrays of a
    // chunk; no hash beside them (a rehash and a probe read the key itself). A million subjects'
    // and half a million families' keys took 24 bytes each with a hash and the count beside the
    // key.
    static constexpr std::uint32_t kChunkBits = 16;
    static constexpr std::uint32_t kChunkSlots = std::uint32_t(1) << kChunkBits;
    static constexpr std::uint32_t kChunks = std::uint32_t(1) << 16;
    struct Chunk {
        CObjectID keys[kChunkSlots];
        std::uint32_t refs[kChunkSlots];
    };
    // The bytes the registry's chunks take now, and its text-to-number table's buckets (for tests).
    static std::size_t ChunkBytes();
    static std::size_t BucketCount();

private:
    static Chunk& ChunkOf(std::uint32_t number)
    {
        return *s_chunks[number >> kChunkBits].load(std::memory_order_acquire);
    }
    static CObjectID& KeyOf(std::uint32_t number) { return ChunkOf(number).keys[number & (kChunkSlots - 1)]; }
    static std::uint32_t& RefsOf(std::uint32_t number) { return ChunkOf(number).refs[number & (kChunkSlots - 1)]; }
    static std::uint32_t LockedAcquire(const CObjectID& key);
    static void LockedRehash(std::size_t size);
    static void LockedAddRef(std::uint32_t number);
    static void LockedRelease(std::uint32_t number);
    static void Lock();
    static void Unlock();
    // Chunks of slots, made as numbers are first needed, freed when no number is held.
    inline static std::atomic<Chunk*> s_chunks[kChunks] = {};
};

// A key as a link table holds it: its number (see CLinkKeyNumbers); CObjectID made on demand.
// The table that holds the pair holds the number's count.
class CLinkKey {
public:
    CLinkKey() = default;
    explicit CLinkKey(std::uint32_t number) : m_number(number) {}
    const CObjectID& Key() const { return CLinkKeyNumbers::Key(m_number); }
    const QString& Text() const { return CLinkKeyNumbers::Text(m_number); }
    bool IsEmpty() const { return Key().IsEmpty(); }
    operator CObjectID() const { return Key(); }
    std::uint32_t Number() const { return m_number; }

private:
    std::uint32_t m_number = 0;
};

// Pairs ordered by their first key in ObjectIDOrder, the pairs of one first key in the order they
// were put in (as a multimap keeps them). A million pairs of a large job took a tree node each
// (80 bytes and an allocation, a descent of cache misses per lookup); here a pair is 12 bytes in
// an array of a few hundred: the two keys' numbers and 32 bits of the first key's order word, so a
// search compares words and reads a key's full word or text only where those are equal. Positions
// are (block, place): any insertion or removal ends every position but the one it returns.
class CLinkIndex {
public:
    struct Entry {
        // Ordered as the keys are wherever these differ (see ShortWord); equal ones compare the
        // keys' full words, then the keys themselves.
        std::uint32_t order = 0;
        CLinkKey first;
        CLinkKey second;
    };

private:
    // A block: pairs of several first keys, or (one key) the pairs of one first key as that key's
    // head and their second keys' numbers alone, 4 bytes a pair (a folder's or a family's long
    // runs of children).
    struct Block {
        std::vector<Entry> pairs;
        std::vector<std::uint32_t> seconds;
        Entry head;
        bool oneKey = false;
        std::size_t size() const { return oneKey ? seconds.size() : pairs.size(); }
        Entry At(std::size_t place) const
        {
            if (!oneKey)
                return pairs[place];
            Entry entry = head;
            entry.second = CLinkKey(seconds[place]);
            return entry;
        }
        Entry Last() const { return At(size() - 1); }
    };

public:
    // Pairs are answered by value: a block of one key holds no pair as such.
    class const_iterator {
    public:
        struct Arrow {
            Entry entry;
            const Entry* operator->() const { return &entry; }
        };
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = Arrow;
        using reference = Entry;

        const_iterator() = default;
        Entry operator*() const { return (*m_blocks)[m_block].At(m_place); }
        Arrow operator->() const { return Arrow{**this}; }
        const_iterator& operator++()
        {
            if (++m_place == (*m_blocks)[m_block].size()) {
                ++m_block;
                m_place = 0;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.m_block == b.m_block && a.m_place == b.m_place;
        }
        friend bool operator!=(const const_iterator& a, const const_iterator& b) { return !(a == b); }

    private:
        friend class CLinkIndex;
        const_iterator(const std::vector<Block>* blocks, std::size_t block, std::size_t place)
            : m_blocks(blocks), m_block(block), m_place(place)
        {
        }
        const std::vector<Block>* m_blocks = nullptr;
        std::size_t m_block = 0;
        std::size_t m_place = 0;
    };
    using iterator = const_iterator;
    using value_type = Entry;

    CLinkIndex() = default;
    CLinkIndex(const CLinkIndex& other);
    CLinkIndex(CLinkIndex&& other) noexcept;
    CLinkIndex& operator=(const CLinkIndex& other);
    CLinkIndex& operator=(CLinkIndex&& other) noexcept;
    ~CLinkIndex();

    std::size_t size() const { return m_size; }
    // How many blocks hold the pairs (each holds at most 256 pairs of several keys or 1024 of one),
    // how many pairs they have room for (a block a few more than it holds), and the bytes of that
    // room.
    std::size_t BlockCount() const { return m_blocks.size(); }
    std::size_t CapacityPairs() const;
    std::size_t RoomBytes() const;
    // A block's room grows by this many pairs at a time.
    static constexpr std::size_t kBlockGrowth = 16;
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return const_iterator(&m_blocks, 0, 0); }
    const_iterator end() const { return const_iterator(&m_blocks, m_blocks.size(), 0); }
    void clear();

    // The first pair whose first key is not before key; the first whose first key is after it.
    const_iterator lower_bound(const CObjectID& key) const;
    const_iterator upper_bound(const CObjectID& key) const;
    std::pair<const_iterator, const_iterator> equal_range(const CObjectID& key) const
    {
        return {lower_bound(key), upper_bound(key)};
    }
    // The first pair of key, or end.
    const_iterator find(const CObjectID& key) const;
    // Whether the pair at it has key as its first key (it not end).
    bool IsKeyAt(const_iterator it, const CObjectID& key) const;

    // Puts the pair after every pair of its first key.
    const_iterator insert(const CObjectID& key, const CObjectID& value) { return insert(upper_bound(key), key, value); }
    // Puts the pair at it, which must be a place the key's order allows (lower_bound or
    // upper_bound of key, or between); the position of the new pair.
    const_iterator insert(const_iterator it, const CObjectID& key, const CObjectID& value);
    // The position of the pair that followed.
    const_iterator erase(const_iterator it);
    const_iterator erase(const_iterator first, const_iterator last);
    void SetSecond(const_iterator it, const CObjectID& value);

    // The word that orders keys: numbers by value before texts, texts by their first eight units.
    // a before b in ObjectIDOrder gives OrderWord(a) <= OrderWord(b).
    static std::uint64_t OrderWord(const CObjectID& key);
    // The order word of a key's text, as OrderWord(CObjectID(text)) gives it.
    static std::uint64_t OrderWordOfText(const QString& text);

    // The order word in 32 bits: a before b in ObjectIDOrder gives ShortWord(a) <= ShortWord(b).
    // Numbers below 2^31 - 1 keep their value.
    static std::uint32_t ShortWord(std::uint64_t word);

private:
    // Whether the entry's key is before key (entryFirst) or key before the entry's (not).
    static bool EntryBefore(const Entry& entry, std::uint32_t shortWord, std::uint64_t word, const CObjectID& key);
    static bool KeyBefore(std::uint32_t shortWord, std::uint64_t word, const CObjectID& key, const Entry& entry);
    template <class Left> const_iterator PartitionPoint(std::uint64_t word, const Left& left) const;
    std::uint64_t LastWord(std::size_t block) const;
    // Makes a block's room its pairs and a growth's more, where it has much more.
    static void FitRoom(Block& block);
    // A block of several keys' pairs that all have one first key becomes a block of one key.
    static void MakeOneKeyIfSo(Block& block);
    static void AddRefs(const Block& block);
    static void ReleaseRefs(const Block& block);
    void ReleaseAll();

    std::vector<Block> m_blocks;
    // Each block's last full order word, searched before any block is touched.
    std::vector<std::uint64_t> m_lastWords;
    std::size_t m_size = 0;
};

template <class It> void CLinkKeyNumbers::AddPairs(It first, It last)
{
    Lock();
    for (; first != last; ++first) {
        LockedAddRef(first->first.Number());
        LockedAddRef(first->second.Number());
    }
    Unlock();
}

template <class It> void CLinkKeyNumbers::ReleasePairs(It first, It last)
{
    Lock();
    // The counts of the pairs ahead are asked for while these are given back (a table's slots lie
    // apart, one miss each): closing a job gives back millions.
    constexpr std::ptrdiff_t kAhead = 8;
    for (; first != last; ++first) {
        if (last - first > kAhead) {
            __builtin_prefetch(&RefsOf((first + kAhead)->first.Number()));
            __builtin_prefetch(&RefsOf((first + kAhead)->second.Number()));
        }
        LockedRelease(first->first.Number());
        LockedRelease(first->second.Number());
    }
    Unlock();
}
