// The room writer of the job file's record lists.
#include "document/qwf/recordrooms.h"

#include "core/archivememory.h"

#include <QSet>
#include <algorithm>

std::uint32_t CRecordRooms::Headroom(std::uint32_t length)
{
    return std::max<std::uint32_t>(24, length / 8);
}

void CRecordRooms::Assign(const std::vector<CObjectID>& keys, const std::vector<std::uint32_t>& lengths)
{
    m_rooms.clear();
    if (keys.size() != lengths.size())
        return;
    QSet<CObjectID> seen;
    seen.reserve(int(keys.size()));
    for (const CObjectID& key : keys) {
        if (seen.contains(key))
            return;
        seen.insert(key);
    }
    m_rooms.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_rooms.push_back({keys[i], lengths[i]});
}

// The records go where they were: one that still fits its room is written there, the unused bytes
// in its reserved text; the room of a record that is gone goes to the one after it. A new record
// gets a room with headroom. A record that outgrows its room pushes the ones after it, and those
// give up the headroom they have until the push is taken up, so a record that grows moves only the
// few after it; only a push that their headroom cannot take within a short run moves the rest of
// the list, and those that move then get headroom too.
void CRecordRooms::Write(Archive& ar, std::uint64_t head, const IRoomedRecords& records)
{
    // How many records after a grown one may give up their headroom to keep the rest in place.
    constexpr int kAbsorbingRecords = 32;
    const int count = records.Count();
    // Which old rooms' records are still there, and which are placed already. The old rooms are
    // found by their keys' hashes in a sorted array (several where a list held a key twice): a
    // list of a million records took two sets of their keys, more than the rest of its save.
    const bool keeping = !m_rooms.empty();
    struct HashedRoom {
        uint hash;
        std::uint32_t index;
    };
    std::vector<HashedRoom> byHash;
    std::vector<char> still, placed;
    auto forEachOldRoom = [&](const CObjectID& key, auto&& visit) {
        const uint hash = qHash(key);
        auto it = std::lower_bound(byHash.begin(), byHash.end(), hash,
                                   [](const HashedRoom& room, uint value) { return room.hash < value; });
        for (; it != byHash.end() && it->hash == hash; ++it)
            if (m_rooms[it->index].key == key)
                visit(it->index);
    };
    if (keeping) {
        byHash.reserve(m_rooms.size());
        for (std::size_t j = 0; j < m_rooms.size(); ++j)
            byHash.push_back({qHash(m_rooms[j].key), std::uint32_t(j)});
        std::sort(byHash.begin(), byHash.end(),
                  [](const HashedRoom& a, const HashedRoom& b) { return a.hash < b.hash || (a.hash == b.hash && a.index < b.index); });
        still.assign(m_rooms.size(), 0);
        placed.assign(m_rooms.size(), 0);
        for (int i = 0; i < count; ++i)
            forEachOldRoom(records.Key(i), [&](std::uint32_t j) { still[j] = 1; });
    }
    std::vector<Room> rooms;
    rooms.reserve(std::size_t(std::max(0, count)));
    std::size_t next = 0;
    std::uint64_t at = head, oldAt = head;
    int absorbing = 0; // records left that may still take up a push
    bool pushed = false; // a push ran past them: the rest move, with headroom
    for (int i = 0; i < count; ++i) {
        const CObjectID key = records.Key(i);
        const std::uint64_t spanStart = oldAt;
        std::uint64_t room = 0;
        while (next < m_rooms.size() && m_rooms[next].key != key && (!still[next] || placed[next])) {
            room += m_rooms[next].length;
            oldAt += m_rooms[next++].length;
        }
        const bool known = next < m_rooms.size() && m_rooms[next].key == key;
        if (known) {
            room += m_rooms[next].length;
            oldAt += m_rooms[next++].length;
        }
        std::uint32_t plainLength = 0;
        auto plain = [&] {
            if (!plainLength)
                plainLength = records.PlainLength(i);
            return std::uint64_t(plainLength);
        };
        auto roomWithHeadroom = [&] { return plain() + Headroom(std::uint32_t(plain())); };
        auto writeSized = [&](std::uint64_t length) {
            return length <= 0xFFFFFFFFu && records.WriteSized(ar, i, std::uint32_t(length));
        };
        bool fitted = false;
        if (room == 0) {
            room = roomWithHeadroom();
            absorbing = kAbsorbingRecords;
        } else if (at == spanStart) {
            fitted = writeSized(room);
            if (!fitted) {
                // It outgrew its room: the records after it take up the push.
                room = roomWithHeadroom();
                absorbing = kAbsorbingRecords;
            }
        } else if (at > spanStart && !pushed && absorbing > 0) {
            --absorbing;
            const std::uint64_t push = at - spanStart;
            if (room > push && room - push >= plain() && (fitted = writeSized(room - push))) {
                room -= push;
                absorbing = 0;
            } else {
                room = plain(); // as little as it needs, which takes up what it can
                fitted = writeSized(room);
            }
        } else if (at < spanStart && !pushed && spanStart - at <= room) {
            // The records before it gave back bytes: it spreads into them and ends where it did.
            const std::uint64_t target = room + (spanStart - at);
            if ((fitted = writeSized(target)))
                room = target;
        } else {
            room = std::max(room, roomWithHeadroom());
        }
        if (!fitted && at != spanStart && absorbing == 0 && known)
            pushed = true;
        if (!fitted)
            fitted = writeSized(room);
        if (!fitted) {
            room = roomWithHeadroom();
            fitted = writeSized(room);
        }
        if (!fitted) {
            const std::uint32_t start = ar.Seek(0, 1);
            records.WritePlain(ar, i);
            room = ar.Seek(0, 1) - start;
        }
        at += room;
        rooms.push_back({key, std::uint32_t(room)});
        if (keeping)
            forEachOldRoom(key, [&](std::uint32_t j) { placed[j] = 1; });
    }
    m_rooms = std::move(rooms);
}
