// A flat hash index from a record's key text to the record, in place of a tree node a record.
#pragma once

#include "model/keytext.h"
#include "model/objectid.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Key texts equal as they are.
struct CExactText {
    static uint Hash(const QString& text) { return qHash(text); }
    static bool Equal(const QString& a, const QString& b) { return a == b; }
    static uint Hash(const CKeyText& text) { return text.Hash(); }
    static bool Equal(const CKeyText& a, const QString& b) { return a == b; }
    // A record's key, hashed as its text and compared without a text made (a GUID's key held as
    // its bits has none).
    static uint Hash(const CObjectID& key) { return key.HashText(); }
    static bool Equal(const CObjectID& a, const CObjectID& b) { return CObjectID::SameKeyCheaply(a, b); }
};

// Key texts equal when their case-folded forms are (each stored text is folded when it is
// compared, not kept folded beside the record).
struct CFoldedText {
    static uint Hash(const QString& text) { return qHash(text.toCaseFolded()); }
    static bool Equal(const QString& a, const QString& b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }
    // A key text held in its word is hashed without a text made; compared (on a hash's match
    // only) through a copy of its text, since other letters fold to 7-bit ones.
    static uint Hash(const CKeyText& text) { return text.FoldedHash(); }
    static bool Equal(const CKeyText& a, const QString& b) { return a == b || a.TextCopy().toCaseFolded() == b.toCaseFolded(); }
};

// Key texts equal as QString::compare without case finds them (TextLessNoCase's equivalence). The
// hash folds each unit as that compare folds it; a surrogate counts as one of its kind, since a
// letter past the first plane folds to another past it.
struct CNoCaseText {
    static uint Hash(const QString& text)
    {
        uint hash = 2166136261u;
        for (const QChar unit : text) {
            const ushort folded = unit.isSurrogate() ? ushort(0xD800) : unit.toCaseFolded().unicode();
            hash = (hash ^ folded) * 16777619u;
        }
        return hash;
    }
    static bool Equal(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }
    static uint Hash(const CKeyText& text) { return text.NoCaseHash(); }
    static bool Equal(const CKeyText& a, const QString& b) { return a.Compare(b, Qt::CaseInsensitive) == 0; }
};

// Values (record numbers or list positions of records) found by the key text keyOf gives them,
// equal as Text says. Several values of one key are kept and answered in the order they were put
// in (the first put in answers find), as a multimap keeps them. Open addressing with linear
// probing: a record costs a slot at most 3/4 full and a lookup a probe or two, where an ordered
// tree of a million records cost 80 bytes and twenty cache misses. A record number (a 32-bit
// unsigned value) takes a slot of 4 bytes: the number plus one in as many low bits as the largest
// number put in needs, and the low bits of its key's hash in the rest, which a probe compares
// before the key. A value of a pointer's size and bits (a list position) takes a slot of 8 bytes:
// its 48 address bits and 16 bits of its key's hash. In both the whole hash, needed only to move
// an entry (a growth, a removal), is worked out again from its key. Other values take a slot of
// the value and the whole hash.
template <typename Value, typename KeyOf, typename Text = CExactText>
class CKeyHashIndex {
public:
    explicit CKeyHashIndex(KeyOf keyOf = KeyOf()) : m_keyOf(keyOf) {}

    std::size_t size() const { return m_size; }
    void clear()
    {
        m_slots.clear();
        m_slots.shrink_to_fit();
        m_size = 0;
        m_bits = 0;
        m_numberBits = 0;
    }

    // The first value put in for key (a text, or the key type keyOf gives), or none.
    template <typename Key>
    std::optional<Value> find(const Key& key) const
    {
        if (m_size == 0)
            return std::nullopt;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash);; i = Next(i)) {
            const Slot& slot = m_slots[i];
            if (!Used(slot))
                return std::nullopt;
            if (Matches(slot, hash) && Text::Equal(m_keyOf(Get(slot)), key))
                return Get(slot);
        }
    }
    // Calls visit with every value of key, in the order they were put in.
    template <typename Key, typename Visit>
    void forEach(const Key& key, const Visit& visit) const
    {
        if (m_size == 0)
            return;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash); Used(m_slots[i]); i = Next(i))
            if (Matches(m_slots[i], hash) && Text::Equal(m_keyOf(Get(m_slots[i])), key))
                visit(Get(m_slots[i]));
    }
    template <typename Key>
    bool contains(const Key& key) const { return find(key).has_value(); }

    // After every value of its key.
    void insert(const Value& value)
    {
        if constexpr (kCompact) {
            if (value == 0xFFFFFFFFu)
                throw std::length_error("a record number past the index's slots");
            if (NumberWidth(value + 1) > m_numberBits)
                Widen(NumberWidth(value + 1));
        }
        if ((m_size + 1) * 4 > m_slots.size() * 3)
            Grow();
        Place(Hash(m_keyOf(value)), value);
        ++m_size;
    }

    // Removes the entry of key that holds value; false when there is none.
    template <typename Key>
    bool erase(const Key& key, const Value& value)
    {
        if (m_size == 0)
            return false;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash);; i = Next(i)) {
            const Slot& slot = m_slots[i];
            if (!Used(slot))
                return false;
            if (Matches(slot, hash) && Get(slot) == value) {
                EraseAt(i);
                return true;
            }
        }
    }

    // The bytes of the slots.
    std::size_t SlotBytes() const { return m_slots.size() * sizeof(Slot); }

private:
    static constexpr bool kCompact = std::is_same<Value, std::uint32_t>::value;
#if defined(__x86_64__)
    static constexpr bool kPacked = !kCompact && sizeof(Value) == 8 && std::is_trivially_copyable<Value>::value;
#else
    static constexpr bool kPacked = false;
#endif
    // A value and its whole hash.
    struct WideSlot {
        std::uint32_t hash = 0;
        bool used = false;
        Value value{};
    };
    // A value's 48 address bits under 16 bits of its hash (the low ones: the high ones are its home).
    struct PackedSlot {
        std::uint64_t bits = 0;
    };
    // A record number plus one under the low bits of its hash.
    struct CompactSlot {
        std::uint32_t bits = 0;
    };
    using Slot = typename std::conditional<kCompact, CompactSlot,
                                           typename std::conditional<kPacked, PackedSlot, WideSlot>::type>::type;
    static constexpr std::uint64_t kAddress = (std::uint64_t(1) << 48) - 1;

    static int NumberWidth(std::uint64_t v)
    {
        int width = 0;
        for (; v != 0; v >>= 1)
            ++width;
        return width;
    }

    bool Used(const Slot& slot) const
    {
        if constexpr (kCompact || kPacked)
            return slot.bits != 0;
        else
            return slot.used;
    }
    bool Matches(const Slot& slot, std::uint32_t h) const
    {
        if constexpr (kCompact) {
            if (m_numberBits >= 32)
                return true;
            return (slot.bits >> m_numberBits) == (h & ((std::uint32_t(1) << (32 - m_numberBits)) - 1));
        } else if constexpr (kPacked) {
            return (slot.bits >> 48) == (h & 0xFFFFu);
        } else {
            return slot.hash == h;
        }
    }
    Value Get(const Slot& slot) const { return GetAt(slot, m_numberBits); }
    // A compact slot's number as a width of numbers gives it.
    static Value GetAt(const Slot& slot, int numberBits)
    {
        if constexpr (kCompact) {
            const std::uint32_t mask = numberBits >= 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << numberBits) - 1;
            return (slot.bits & mask) - 1;
        } else if constexpr (kPacked) {
            const std::uint64_t address = slot.bits & kAddress;
            Value v;
            std::memcpy(static_cast<void*>(&v), &address, sizeof v);
            return v;
        } else {
            return slot.value;
        }
    }
    Slot Make(std::uint32_t h, const Value& v) const
    {
        Slot slot;
        if constexpr (kCompact) {
            slot.bits = m_numberBits >= 32 ? v + 1 : (v + 1) | (h << m_numberBits);
        } else if constexpr (kPacked) {
            std::uint64_t address = 0;
            std::memcpy(&address, static_cast<const void*>(&v), sizeof v);
            if (address == 0 || (address & ~kAddress) != 0)
                throw std::length_error("a value past the index's 48 address bits");
            slot.bits = address | (std::uint64_t(h & 0xFFFFu) << 48);
        } else {
            slot.hash = h;
            slot.used = true;
            slot.value = v;
        }
        return slot;
    }

    // Of a QString or of the key text a record holds (which then makes no text).
    template <typename Key>
    static std::uint32_t Hash(const Key& key) { return std::uint32_t(Text::Hash(key)) * 2654435769u; }
    std::uint32_t HashOf(const Slot& slot) const
    {
        if constexpr (kCompact || kPacked)
            return Hash(m_keyOf(Get(slot)));
        else
            return slot.hash;
    }
    std::size_t Home(std::uint32_t hash) const { return std::size_t(hash >> (32 - m_bits)); }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    // At the first free slot from the key's home: after the values of its key already there.
    void Place(std::uint32_t hash, const Value& value)
    {
        std::size_t i = Home(hash);
        while (Used(m_slots[i]))
            i = Next(i);
        m_slots[i] = Make(hash, value);
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_bits = m_bits == 0 ? 4 : m_bits + 1;
        m_slots.assign(std::size_t(1) << m_bits, Slot());
        // Numbers as wide as the table's places: a list's numbers, below its count, then never
        // need a widening of their own.
        const int oldNumberBits = m_numberBits;
        if constexpr (kCompact)
            m_numberBits = std::max(m_numberBits, m_bits);
        if (old.empty())
            return;
        // From just after a free slot, so that a run wrapping the end keeps its order.
        std::size_t start = 0;
        while (Used(old[start]))
            ++start;
        for (std::size_t n = 1; n <= old.size(); ++n) {
            const Slot& slot = old[(start + n) & (old.size() - 1)];
            if (Used(slot)) {
                const Value value = GetAt(slot, oldNumberBits);
                if constexpr (kCompact || kPacked)
                    Place(Hash(m_keyOf(value)), value);
                else
                    Place(slot.hash, value);
            }
        }
    }

    // Numbers up to width bits: each slot keeps its place, its hash bits fewer.
    void Widen(int width)
    {
        if constexpr (kCompact) {
            std::vector<Value> values(m_slots.size(), 0);
            for (std::size_t i = 0; i < m_slots.size(); ++i)
                if (Used(m_slots[i]))
                    values[i] = Get(m_slots[i]) + 1;
            m_numberBits = width;
            for (std::size_t i = 0; i < m_slots.size(); ++i)
                if (values[i] != 0)
                    m_slots[i] = Make(Hash(m_keyOf(values[i] - 1)), values[i] - 1);
        }
    }

    // Shifts the run after the hole back, each entry no further back than its home: the order of
    // the values of one key stays.
    void EraseAt(std::size_t hole)
    {
        std::size_t j = hole;
        for (;;) {
            j = Next(j);
            if (!Used(m_slots[j]))
                break;
            const std::size_t home = Home(HashOf(m_slots[j]));
            const bool movable = hole < j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = Slot();
        --m_size;
    }

    KeyOf m_keyOf;
    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    int m_bits = 0;
    // Compact slots: the low bits that hold a number plus one.
    int m_numberBits = 0;
};
