// The room writer finds the old rooms of a list's records by their keys' hashes: lists that grow,
// shrink, lose, gain, reorder and repeat records are laid out as the writer that kept sets of the
// keys laid them out, save after save.
#include "core/archivememory.h"
#include "document/qwf/recordrooms.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Runs the room writer and a reference writer side by side through 80 saves of one changing record
// list and compares their bytes after each. TestRecordsRooms hands both the same records, with the
// same rule for what fits a room. Each writer carries its rooms from save to save, CRecordRooms in
// itself and the reference in the vector it is given, so a difference could spread to later saves;
// the test stops at the first.
struct TestRecordRooms {
    QString key;
    QByteArray payload;
};

// A record is its payload's length and the payload, then zeros to its room; like a record's
// reserved text, a filler of one or two bytes cannot be written.
class TestRecordsRooms final : public IRoomedRecords {
public:
    explicit TestRecordsRooms(const std::vector<TestRecordRooms>& records) : m_records(records) {}
    int Count() const override { return int(m_records.size()); }
    CObjectID Key(int index) const override { return CObjectID(m_records[std::size_t(index)].key); }
    std::uint32_t PlainLength(int index) const override { return 4 + std::uint32_t(m_records[std::size_t(index)].payload.size()); }
    bool WriteSized(Archive& ar, int index, std::uint32_t length) const override
    {
        const std::uint32_t plain = PlainLength(index);
        // The shorter case is tested first because the subtraction is unsigned and would wrap. A
        // payload of 20 bytes has a plain length of 24: rooms of 24 and of 27 or more are taken,
        // 25 and 26 refused. Nothing has been written on refusal, so the caller can try another
        // length at the same place.
        if (length < plain || length - plain == 1 || length - plain == 2)
            return false;
        WritePlain(ar, index);
        const QByteArray filler(int(length - plain), '\0');
        ar.Write(filler.constData(), std::uint32_t(filler.size()));
        return true;
    }
    void WritePlain(Archive& ar, int index) const override
    {
        const QByteArray& payload = m_records[std::size_t(index)].payload;
        const std::uint32_t n = std::uint32_t(payload.size());
        ar.Write(&n, 4);
        ar.Write(payload.constData(), n);
    }

private:
    const std::vector<TestRecordRooms>& m_records;
};

// The writer as it was, with sets of the records' keys: the reference.
struct ReferenceRoomRooms {
    QString key;
    std::uint32_t length = 0;
};

// Walks old rooms and records together: at is where the next record goes, oldAt where the old
// rooms used so far end. With old rooms A 40 and B 40 from offset 8, an A that outgrows its room
// and takes 40 + n makes B start n late; B is then written in 40 - n, if it fits, and ends at 88
// as before.
void ReferenceWriteRooms(std::vector<ReferenceRoomRooms>& old, Archive& ar, std::uint64_t head, const IRoomedRecords& records)
{
    constexpr int kAbsorbingRecords = 32;
    const int count = records.Count();
    QSet<QString> keys, placed;
    for (int i = 0; i < count; ++i)
        keys.insert(records.Key(i).Text());
    std::vector<ReferenceRoomRooms> rooms;
    std::size_t next = 0;
    std::uint64_t at = head, oldAt = head;
    int absorbing = 0;
    bool pushed = false;
    for (int i = 0; i < count; ++i) {
        const QString key = records.Key(i).Text();
        const std::uint64_t spanStart = oldAt;
        std::uint64_t room = 0;
        // Takes in the old rooms of keys gone from the list or already written. A key still to
        // come stops the walk, so its room is kept for it. When A, B, C becomes B, A, C, the
        // record B meets A's room first and gets none, while C later receives B's old room along
        // with its own.
        while (next < old.size() && old[next].key != key && (!keys.contains(old[next].key) || placed.contains(old[next].key))) {
            room += old[next].length;
            oldAt += old[next++].length;
        }
        const bool known = next < old.size() && old[next].key == key;
        if (known) {
            room += old[next].length;
            oldAt += old[next++].length;
        }
        const std::uint64_t plain = records.PlainLength(i);
        auto roomWithHeadroom = [&] { return plain + CRecordRooms::Headroom(std::uint32_t(plain)); };
        auto writeSized = [&](std::uint64_t length) { return records.WriteSized(ar, i, std::uint32_t(length)); };
        bool fitted = false;
        if (room == 0) {
            room = roomWithHeadroom();
            // A fresh room may push the later records on; absorbing limits how many of them, 32 at
            // most, may try to give up spare room to make good the push.
            absorbing = kAbsorbingRecords;
        } else if (at == spanStart) {
            fitted = writeSized(room);
            if (!fitted) {
                room = roomWithHeadroom();
                absorbing = kAbsorbingRecords;
            }
        } else if (at > spanStart && !pushed && absorbing > 0) {
            --absorbing;
            const std::uint64_t push = at - spanStart;
            if (room > push && room - push >= plain && (fitted = writeSized(room - push))) {
                room -= push;
                absorbing = 0;
            } else {
                room = plain;
                fitted = writeSized(room);
            }
        } else if (at < spanStart && !pushed && spanStart - at <= room) {
            // The record starts before its old place; stretching it by the gap makes it end where
            // its old room ended, which puts the next one back in place.
            const std::uint64_t target = room + (spanStart - at);
            if ((fitted = writeSized(target)))
                room = target;
        } else {
            room = std::max(room, roomWithHeadroom());
        }
        // Once set, this holds for the rest of the save: out-of-place records are no longer pulled
        // back to the old layout, though one that happens to start at its old place still reuses
        // its room.
        if (!fitted && at != spanStart && absorbing == 0 && known)
            pushed = true;
        if (!fitted)
            fitted = writeSized(room);
        if (!fitted) {
            room = roomWithHeadroom();
            fitted = writeSized(room);
        }
        // The plain form cannot be refused; its room is measured from the archive's position
        // before and after.
        if (!fitted) {
            const std::uint32_t start = ar.Seek(0, 1);
            records.WritePlain(ar, i);
            room = ar.Seek(0, 1) - start;
        }
        at += room;
        rooms.push_back({key, std::uint32_t(room)});
        placed.insert(key);
    }
    old = std::move(rooms);
}

QByteArray BytesRooms(const ArchiveMemory& ar) { return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())); }

} // namespace

TEST(RecordRooms, ListsThatChangeSaveAfterSaveAreLaidOutAsWhenSetsOfTheirKeysPlacedThem)
{
    constexpr std::uint64_t kHead = 8;
    std::mt19937 random(117);
    auto pick = [&](std::size_t n) { return std::size_t(random() % std::max<std::size_t>(n, 1)); };
    auto payload = [&](int length) { return QByteArray(length, char('a' + random() % 26)); };
    int made = 0;
    std::vector<TestRecordRooms> list;
    for (; made < 400; ++made)
        list.push_back({QStringLiteral("K%1").arg(made), payload(20 + int(random() % 60))});
    CRecordRooms rooms;
    std::vector<ReferenceRoomRooms> reference;
    for (int save = 0; save < 80; ++save) {
        SCOPED_TRACE(save);
        ArchiveMemory written(4000), expected(4000);
        rooms.Write(written, kHead, TestRecordsRooms(list));
        ReferenceWriteRooms(reference, expected, kHead, TestRecordsRooms(list));
        ASSERT_EQ(BytesRooms(written), BytesRooms(expected));
        if (save % 10 == 9) {
            // The rooms as a load reads them from the stream, keys and lengths.
            std::vector<QString> keys;
            std::vector<std::uint32_t> lengths;
            for (const ReferenceRoomRooms& room : reference) {
                keys.push_back(room.key);
                lengths.push_back(room.length);
            }
            rooms.Assign(keys, lengths);
            if (QSet<QString>(keys.begin(), keys.end()).size() != int(keys.size()))
                reference.clear(); // a key twice: no rooms to keep, as Assign has it
        }
        // The next save's changes: records grow and shrink, go, come, move, and now and then a
        // key is there twice.
        for (int n = int(random() % 12); n > 0; --n) {
            // The length changes by -40 to +49 bytes but not below 0, so a record may still fit
            // its room or outgrow it.
            TestRecordRooms& record = list[pick(list.size())];
            record.payload = payload(std::max(0, record.payload.size() + int(random() % 90) - 40));
        }
        // Erasing stops at 10 records, so the list never runs empty and the picks below have a
        // record to name.
        for (int n = int(random() % 4); n > 0 && list.size() > 10; --n)
            list.erase(list.begin() + std::ptrdiff_t(pick(list.size())));
        for (int n = int(random() % 4); n > 0; --n)
            list.insert(list.begin() + std::ptrdiff_t(pick(list.size() + 1)), {QStringLiteral("K%1").arg(made++), payload(30)});
        if (random() % 3 == 0)
            std::swap(list[pick(list.size())], list[pick(list.size())]);
        if (random() % 7 == 0)
            list.insert(list.begin() + std::ptrdiff_t(pick(list.size())), {list[pick(list.size())].key, payload(25)});
    }
}
