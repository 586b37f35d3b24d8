// A flat hash index from a record's key text to the record, in place of a tree node a record.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// Key texts equal as they are.
struct CExactText {
    static uint Hash(const QString& text) { return qHash(text); }
    static bool Equal(const QString& a, const QString& b) { return a == b; }
};

// Key texts equal when their case-folded forms are (each stored text is folded when it is
// compared, not kept folded beside the record).
struct CFoldedText {
    static uint Hash(const QString& text) { return qHash(text.toCaseFolded()); }
    static bool Equal(const QString& a, const QString& b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }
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
};

// Values (list positions of records) found by the key text keyOf gives them, equal as Text says.
// Several values of one key are kept and answered in the order they were put in (the first put
// in answers find), as a multimap keeps them. Open addressing with linear probing: a record costs
// a slot of 16 bytes at most 3/4 full and a lookup a probe or two, where an ordered tree of a
// million records cost 80 bytes and twenty cache misses.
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
    }

    // The first value put in for key, or null.
    const Value* find(const QString& key) const
    {
        if (m_size == 0)
            return nullptr;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash);; i = Next(i)) {
            const Slot& slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.hash == hash && Text::Equal(m_keyOf(slot.value), key))
                return &slot.value;
        }
    }
    // Calls visit with every value of key, in the order they were put in.
    template <typename Visit>
    void forEach(const QString& key, const Visit& visit) const
    {
        if (m_size == 0)
            return;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash); m_slots[i].used; i = Next(i))
            if (m_slots[i].hash == hash && Text::Equal(m_keyOf(m_slots[i].value), key))
                visit(m_slots[i].value);
    }
    bool contains(const QString& key) const { return find(key) != nullptr; }

    // After every value of its key.
    void insert(const Value& value)
    {
        if ((m_size + 1) * 4 > m_slots.size() * 3)
            Grow();
        Place(Hash(m_keyOf(value)), value);
        ++m_size;
    }

    // Removes the entry of key that holds value; false when there is none.
    bool erase(const QString& key, const Value& value)
    {
        if (m_size == 0)
            return false;
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = Home(hash);; i = Next(i)) {
            const Slot& slot = m_slots[i];
            if (!slot.used)
                return false;
            if (slot.hash == hash && slot.value == value) {
                EraseAt(i);
                return true;
            }
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        bool used = false;
        Value value{};
    };

    static std::uint32_t Hash(const QString& key) { return std::uint32_t(Text::Hash(key)) * 2654435769u; }
    std::size_t Home(std::uint32_t hash) const { return std::size_t(hash >> (32 - m_bits)); }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    // At the first free slot from the key's home: after the values of its key already there.
    void Place(std::uint32_t hash, const Value& value)
    {
        std::size_t i = Home(hash);
        while (m_slots[i].used)
            i = Next(i);
        m_slots[i].hash = hash;
        m_slots[i].used = true;
        m_slots[i].value = value;
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_bits = m_bits == 0 ? 4 : m_bits + 1;
        m_slots.assign(std::size_t(1) << m_bits, Slot());
        if (old.empty())
            return;
        // From just after a free slot, so that a run wrapping the end keeps its order.
        std::size_t start = 0;
        while (old[start].used)
            ++start;
        for (std::size_t n = 1; n <= old.size(); ++n) {
            const Slot& slot = old[(start + n) & (old.size() - 1)];
            if (slot.used)
                Place(slot.hash, slot.value);
        }
    }

    // Shifts the run after the hole back, each entry no further back than its home: the order of
    // the values of one key stays.
    void EraseAt(std::size_t hole)
    {
        std::size_t j = hole;
        for (;;) {
            j = Next(j);
            if (!m_slots[j].used)
                break;
            const std::size_t home = Home(m_slots[j].hash);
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
};
