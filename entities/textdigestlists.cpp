// Lists of keys under text digests: a flat table of 16-byte slots, each 96 bits of the text's MD5
// and where the list's keys are.
#include "entities/textdigestlists.h"

#include "core/md5.h"

#include <utility>

namespace {

// Slots kept at most this full (in eighths); the table grows by half, not double, so that a
// large one does not stand mostly empty.
constexpr std::size_t kLoadEighths = 6;

} // namespace

// Hashes the UTF-16 units as they stand, so texts that differ only in case get separate entries.
// Bytes 0 to 7 form high and 8 to 11 form low, first byte uppermost; the last four are dropped.
TextDigestLists::Digest TextDigestLists::digestOf(const QString& text)
{
    BYTE bytes[16];
    MD5Digest(bytes, text.utf16(), std::size_t(text.size()) * sizeof(ushort));
    Digest digest;
    for (int i = 0; i < 8; ++i)
        digest.high = digest.high << 8 | bytes[i];
    for (int i = 8; i < 12; ++i)
        digest.low = digest.low << 8 | bytes[i];
    return digest;
}

std::size_t TextDigestLists::home(const Digest& digest, std::size_t room) const
{
    // Scales the digest's top 32 bits to 0 .. room - 1, which works for a room that is no power of
    // two: 0x80000000 with 24 slots gives 12. The room must fit in 32 bits or the product
    // overflows.
    return std::size_t(((digest.high >> 32) * quint64(room)) >> 32);
}

const TextDigestLists::Slot* TextDigestLists::lookup(const Digest& digest) const
{
    if (m_slots.empty())
        return nullptr;
    // Probing ends because place() keeps at least a quarter of the slots free, and a free slot
    // proves absence because single entries are not removed.
    for (std::size_t i = home(digest, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
        const Slot& slot = m_slots[i];
        if (slot.keys == kFree)
            return nullptr;
        if (slot.high == digest.high && slot.low == digest.low)
            return &slot;
    }
}

TextDigestLists::Slot& TextDigestLists::place(const Digest& digest)
{
    // Checked before the search, so it also covers the empty table. With 16 slots twelve entries
    // fit; a thirteenth gives 104 > 96 and grows. Growing moves the slots, so a returned reference
    // holds only until the next place().
    if ((m_size + 1) * 8 > m_slots.size() * kLoadEighths)
        grow();
    for (std::size_t i = home(digest, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
        Slot& slot = m_slots[i];
        if (slot.keys == kFree) {
            slot.high = digest.high;
            slot.low = digest.low;
            slot.keys = kNoKeys;
            ++m_size;
            return slot;
        }
        if (slot.high == digest.high && slot.low == digest.low)
            return slot;
    }
}

void TextDigestLists::grow()
{
    const std::size_t room = std::max<std::size_t>(16, m_slots.size() + m_slots.size() / 2);
    std::vector<Slot> old(room);
    old.swap(m_slots);
    // The old table's digests all differ, so each takes the first free slot without a comparison;
    // indexes into m_firsts stay valid.
    for (Slot& slot : old) {
        if (slot.keys == kFree)
            continue;
        for (std::size_t i = home(Digest{slot.high, slot.low}, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
            if (m_slots[i].keys == kFree) {
                m_slots[i] = slot;
                break;
            }
        }
    }
}

qint32 TextDigestLists::keep(const CObjectID& first)
{
    m_firsts.push_back(first);
    return qint32(m_firsts.size() - 1);
}

bool TextDigestLists::find(const QString& text, QList<CObjectID>& keys) const
{
    keys.clear();
    const Slot* slot = lookup(digestOf(text));
    if (!slot)
        return false;
    if (slot->keys == kNoKeys)
        return true;
    const CObjectID& first = m_firsts[std::size_t(slot->keys)];
    if (!first.IsEmpty())
        keys.append(first);
    const auto more = m_more.find(slot->keys);
    if (more != m_more.end())
        keys.append(more->second);
    return true;
}

void TextDigestLists::append(const QString& text, const CObjectID& key)
{
    Slot& slot = place(digestOf(text));
    if (slot.keys == kNoKeys) {
        slot.keys = keep(key);
        return;
    }
    CObjectID& first = m_firsts[std::size_t(slot.keys)];
    auto more = m_more.find(slot.keys);
    // A list emptied by enter() gets its first place back instead of a new one in m_firsts.
    if (first.IsEmpty() && more == m_more.end()) {
        first = key;
        return;
    }
    if (more == m_more.end())
        more = m_more.emplace(slot.keys, QList<CObjectID>()).first;
    more->second.append(key);
}

void TextDigestLists::enter(const QString& text, const QList<CObjectID>& keys)
{
    Slot& slot = place(digestOf(text));
    if (keys.isEmpty()) {
        // A list that held keys keeps its place, emptied.
        if (slot.keys >= 0) {
            m_firsts[std::size_t(slot.keys)] = CObjectID();
            m_more.erase(slot.keys);
        }
        return;
    }
    if (slot.keys == kNoKeys)
        slot.keys = keep(keys.first());
    else
        m_firsts[std::size_t(slot.keys)] = keys.first();
    // The former list's further keys must go too, or find() would return them after the new first
    // key.
    if (keys.size() > 1)
        m_more[slot.keys] = keys.mid(1);
    else
        m_more.erase(slot.keys);
}

void TextDigestLists::clear()
{
    // Swapping with temporaries frees the memory, which a vector's own clear() would keep.
    std::vector<Slot>().swap(m_slots);
    std::deque<CObjectID>().swap(m_firsts);
    std::unordered_map<qint32, QList<CObjectID>>().swap(m_more);
    m_size = 0;
}
