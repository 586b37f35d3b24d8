// The details values of one object: a shared, copy-on-write map from field id to value, with its record.
#pragma once

#include "core/prefetch.h"
#include "model/objectid.h"
#include "platform/com/variant.h"

#include <QSharedDataPointer>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class Archive;

class CDetailsValues {
public:
    // An entry as walked: the field's id and its value, both held by the values.
    struct EntryRef {
        const CObjectID& first;
        const Variant& second;
    };
    class Data;
    class Shape;
    // The entries in ObjectIDOrder of their ids, one an id. The ids sit in a list that every
    // record with the same fields shares (a million subjects' values held the same few ids each),
    // the values in an array of their own beside it.
    class EntryRange {
    public:
        class const_iterator {
        public:
            EntryRef operator*() const;
            const_iterator& operator++()
            {
                ++m_at;
                return *this;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
            friend bool operator!=(const const_iterator& a, const const_iterator& b) { return a.m_at != b.m_at; }

        private:
            friend class EntryRange;
            const_iterator(const Data* data, std::size_t at) : m_data(data), m_at(at) {}
            const Data* m_data;
            std::size_t m_at;
        };
        const_iterator begin() const { return const_iterator(m_data, 0); }
        const_iterator end() const { return const_iterator(m_data, size()); }
        std::size_t size() const;
        bool empty() const { return size() == 0; }

    private:
        friend class CDetailsValues;
        explicit EntryRange(const Data* data) : m_data(data) {}
        const Data* m_data;
    };

    CDetailsValues();
    CDetailsValues(const CDetailsValues& other);
    CDetailsValues& operator=(const CDetailsValues& other);
    ~CDetailsValues();

    // The stored value, or a shared empty variant.
    const VARIANT& GetValue(const CObjectID& id) const;
    bool HasValue(const CObjectID& id) const;
    bool IsEmpty() const;
    int GetCount() const;
    // An empty variant (VT_EMPTY) removes the entry.
    void SetValue(const CObjectID& id, const VARIANT& value);
    // The same, taking over a value made for the call instead of copying it.
    void SetValue(const CObjectID& id, Variant&& value);
    void RemoveValue(const CObjectID& id);
    void RemoveAll();
    CDetailsValues WithValue(const CObjectID& id, const VARIANT& value) const;
    // SetValue for every entry of other, in id order.
    void Merge(const CDetailsValues& other);
    // Room for count entries, for a record about to be given them.
    void Reserve(int count);
    // SetValue for each of entries in turn (their values taken over), the block made once for
    // them all and their texts: a record given its values at once; then packed, unless the
    // record is to be read at once and let go (packing would only cost).
    void SetValues(std::vector<std::pair<CObjectID, Variant>>&& entries, bool pack = true);
    // The values packed in one block (texts of Latin-1 letters a byte a letter), as SetValues and
    // the reader leave them: a record kept unchanged takes a third of the memory. Their variants
    // are made (and kept) when first asked for; a change unpacks them.
    void Pack();
    bool IsPacked() const;
    // The bytes of the values' own block (for tests): a packed one's head and packed bytes.
    std::size_t BlockBytes() const;

    // The entries in id order, for walking; valid while a copy of these values is unchanged.
    EntryRange Entries() const;
    // The count and the entries as WriteArchiveDetailsValues writes them, packed values without
    // making their variants.
    void WriteEntries(Archive& ar) const;

    // Same ids with equal values (VariantEqual).
    bool operator==(const CDetailsValues& other) const;
    bool operator!=(const CDetailsValues& other) const { return !(*this == other); }
    bool IsSharedWith(const CDetailsValues& other) const;
    // Whether the two hold their ids in one shared list (records given the same fields do).
    bool SharesIdsWith(const CDetailsValues& other) const;
    // Asks the processor for the data block ahead of a walk over many records.
    void PrefetchData() const { Prefetch(d.constData()); }

private:
    static Data* SharedEmpty();
    // The place of the first id not before id, and whether it is id's.
    static std::pair<std::size_t, bool> Find(const Data& data, const CObjectID& id);
    // The values' own block with room for at least room values (and all they hold) and a text of
    // textNeed bytes more: a shared or full block is replaced by one new block, not copied and then grown.
    Data* Writable(std::size_t room, std::uint32_t textNeed);
    QSharedDataPointer<Data> d;
};

// Schema 0x0100, 32-bit count, per entry in id order: the id's key record and the archive
// variant. The reader starts from a new empty map and sets each value (an empty one leaves none).
Archive& ReadArchiveDetailsValues(Archive& ar, CDetailsValues& values);
Archive& WriteArchiveDetailsValues(Archive& ar, const CDetailsValues& values);
