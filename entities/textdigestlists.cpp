// Lists of keys under text digests: a flat table of 32-byte slots, each 96 bits of the text's MD5,
// the list's first key and where its further keys are.
#include "entities/textdigestlists.h"

#include "core/md5.h"

#include <utility>

namespace {

// Slots kept at most this full (in eighths); the table grows by half, not double, so that a
// large one does not stand mostly empty.
constexpr std::size_t kLoadEighths = 6;

} // namespace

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
    return std::size_t(((digest.high >> 32) * quint64(room)) >> 32);
}

const TextDigestLists::Slot* TextDigestLists::lookup(const Digest& digest) const
{
    if (m_slots.empty())
        return nullptr;
    for (std::size_t i = home(digest, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
        const Slot& slot = m_slots[i];
        if (slot.more == kFree)
            return nullptr;
        if (slot.high == digest.high && slot.low == digest.low)
            return &slot;
    }
}

TextDigestLists::Slot& TextDigestLists::place(const Digest& digest)
{
    if ((m_size + 1) * 8 > m_slots.size() * kLoadEighths)
        grow();
    for (std::size_t i = home(digest, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
        Slot& slot = m_slots[i];
        if (slot.more == kFree) {
            slot.high = digest.high;
            slot.low = digest.low;
            slot.more = kAlone;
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
    for (Slot& slot : old) {
        if (slot.more == kFree)
            continue;
        for (std::size_t i = home(Digest{slot.high, slot.low}, m_slots.size());; i = i + 1 == m_slots.size() ? 0 : i + 1) {
            if (m_slots[i].more == kFree) {
                m_slots[i] = std::move(slot);
                break;
            }
        }
    }
}

bool TextDigestLists::find(const QString& text, QList<CObjectID>& keys) const
{
    keys.clear();
    const Slot* slot = lookup(digestOf(text));
    if (!slot)
        return false;
    if (!slot->first.IsEmpty())
        keys.append(slot->first);
    if (slot->more >= 0)
        keys.append(m_more[std::size_t(slot->more)]);
    return true;
}

void TextDigestLists::append(const QString& text, const CObjectID& key)
{
    Slot& slot = place(digestOf(text));
    if (slot.first.IsEmpty() && slot.more == kAlone) {
        slot.first = key;
        return;
    }
    if (slot.more == kAlone) {
        slot.more = qint32(m_more.size());
        m_more.emplace_back();
    }
    m_more[std::size_t(slot.more)].append(key);
}

void TextDigestLists::enter(const QString& text, const QList<CObjectID>& keys)
{
    Slot& slot = place(digestOf(text));
    slot.first = keys.isEmpty() ? CObjectID() : keys.first();
    if (keys.size() <= 1) {
        // A list that held more keys keeps its place in m_more, emptied.
        if (slot.more >= 0)
            m_more[std::size_t(slot.more)].clear();
        return;
    }
    if (slot.more < 0) {
        slot.more = qint32(m_more.size());
        m_more.emplace_back();
    }
    m_more[std::size_t(slot.more)] = keys.mid(1);
}

void TextDigestLists::clear()
{
    std::vector<Slot>().swap(m_slots);
    std::vector<QList<CObjectID>>().swap(m_more);
    m_size = 0;
}
