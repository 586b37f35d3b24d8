// An ordered index of key pairs kept in blocks of a sorted array, in place of a tree node a pair.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

// A key as a link table holds it: its text only (copies share it); CObjectID made on demand.
class CLinkKey {
public:
    CLinkKey() = default;
    explicit CLinkKey(const QString& text) : m_text(text) {}
    const QString& Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }
    operator CObjectID() const { return CObjectID(m_text); }

private:
    QString m_text;
};

// Pairs ordered by their first key in ObjectIDOrder, the pairs of one first key in the order they
// were put in (as a multimap keeps them). A million pairs of a large job took a tree node each
// (80 bytes and an allocation, a descent of cache misses per lookup); here a pair is 24 bytes in
// an array of a few hundred, found by a word of the key's order held beside it. Positions are
// (block, place): any insertion or removal ends every position but the one it returns.
class CLinkIndex {
public:
    struct Entry {
        // Ordered as the keys are wherever the words differ (see OrderWord); equal words compare
        // the keys themselves.
        std::uint64_t order = 0;
        CLinkKey first;
        CLinkKey second;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        reference operator*() const { return (*m_blocks)[m_block][m_place]; }
        pointer operator->() const { return &**this; }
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
        const_iterator(const std::vector<std::vector<Entry>>* blocks, std::size_t block, std::size_t place)
            : m_blocks(blocks), m_block(block), m_place(place)
        {
        }
        const std::vector<std::vector<Entry>>* m_blocks = nullptr;
        std::size_t m_block = 0;
        std::size_t m_place = 0;
    };
    using iterator = const_iterator;
    using value_type = Entry;

    std::size_t size() const { return m_size; }
    // How many blocks hold the pairs (each holds at most 256).
    std::size_t BlockCount() const { return m_blocks.size(); }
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

private:
    // Whether the entry's key is before key (entryFirst) or key before the entry's (not).
    static bool EntryBefore(const Entry& entry, std::uint64_t word, const CObjectID& key);
    static bool KeyBefore(std::uint64_t word, const CObjectID& key, const Entry& entry);
    template <class Left> const_iterator PartitionPoint(std::uint64_t word, const Left& left) const;

    std::vector<std::vector<Entry>> m_blocks;
    // Each block's last order word, searched before any block is touched.
    std::vector<std::uint64_t> m_lastWords;
    std::size_t m_size = 0;
};
