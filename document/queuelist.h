// The pages of one print queue of a job file, with their page-key and object indexes, and the
// queue entry and queue list records.
#pragma once

#include "core/archive.h"
#include "document/packpagerecord.h"

#include <QString>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

// An archive over one queue stream that also carries the stream's queue key and the object type
// of its list (2 subjects for the current queues, 6 images for those of older files). Reads and
// writes go to the archive it wraps.
class QueueArchive : public Archive {
public:
    QueueArchive(Archive& inner, const CObjectID& queue, std::int32_t listType)
        : m_inner(inner), m_queue(queue), m_listType(listType)
    {
    }
    ~QueueArchive() override;

    std::uint32_t Read(void* buffer, std::uint32_t n) override { return m_inner.Read(buffer, n); }
    std::uint32_t Write(const void* buffer, std::uint32_t n) override { return m_inner.Write(buffer, n); }
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override { return m_inner.Seek(offset, origin); }
    std::uint32_t SetLength(std::uint32_t length) override { return m_inner.SetLength(length); }
    std::uint64_t Remaining() override { return m_inner.Remaining(); }

    const CObjectID& GetQueueKey() const { return m_queue; }
    std::int32_t GetListType() const { return m_listType; }

private:
    Archive& m_inner;
    CObjectID m_queue;
    std::int32_t m_listType;
};

// The hash of an order key the queue sort's order table uses (FNV-1a over the units).
inline std::uint32_t QueueOrderKeyHash(const ushort* units, int length)
{
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < length; ++i)
        hash = (hash ^ units[i]) * 16777619u;
    return hash ^ (hash >> 15);
}

// What the order-first queue sort reads of one entry, kept side by side for every entry of a
// list and written as the entry is added or changed (while its record is in the cache), so that
// a first sort walks these rather than the records and their texts. Short order and component
// keys are held here; a longer one is read from the record.
struct QueueSortCard {
    static constexpr int kOrderUnits = 10;
    static constexpr int kComponentUnits = 12;
    static constexpr std::uint8_t kLong = 0xFF;
    // Null for the place of an entry that went.
    const CPackPageRecord* record = nullptr;
    // The page key's text data (for comparing without reading it).
    const void* pageText = nullptr;
    // A number no other card was written with: the entry is unchanged while it stays.
    std::uint64_t written = 0;
    qint64 leading = 0;
    std::uint64_t word = 0;
    std::uint32_t stamp = 0;
    std::uint32_t orderHash = 0;
    bool hasWord = false;
    std::uint8_t orderLength = 0;
    std::uint8_t componentLength = 0;
    ushort order[kOrderUnits] = {};
    ushort component[kComponentUnits] = {};
};

// A value type over shared data: copies are cheap, and a change to a shared list first makes it
// private (copy on write), so one list never sees another's changes.
class CQueueList {
public:
    using Entries = std::list<CPackPageRecord>;

    CQueueList() = default;

    int GetCount() const;
    // The stored entry; E_INVALIDARG when no entry has the key.
    const CPackPageRecord& GetEntry(const CObjectID& page) const;
    bool Contains(const CObjectID& page) const;
    // Appends a copy and indexes it; a key already in the list is refused (E_INVALIDARG). On any
    // failure the list is as before.
    void Add(const CPackPageRecord& entry);
    // The stored entry becomes a copy of entry; only the object rows that changed move.
    void Update(const CObjectID& page, const CPackPageRecord& entry);
    void Remove(const CObjectID& page);
    // Removes every entry that shows the object as main or extra object.
    void RemoveEntriesOfObject(const CTypedObjectID& object);
    bool ContainsObject(const CTypedObjectID& object) const;
    // Page keys in queue order.
    CObjectIDList GetKeys() const;
    // Page keys of the entries that show the object, in index order.
    CObjectIDList GetKeysOfObject(const CTypedObjectID& object) const;
    // Each distinct object of the object index once, in index order (empty keys included).
    QList<CTypedObjectID> GetObjects() const;
    // The entries in queue order (empty for an empty list).
    const Entries& GetEntries() const;
    // The entry of the key in GetEntries(); its end() when no entry has the key.
    Entries::const_iterator Find(const CObjectID& page) const;
    void Clear() { m_data.reset(); }

    // The data is shared with another list (for the tests of copy on write).
    bool SharesDataWith(const CQueueList& other) const { return m_data && m_data == other.m_data; }
    // Names the list's contents: changes at every change of the list, 0 for an empty one.
    std::uint64_t Revision() const;
    // A card for each entry in queue order, with the places of entries that went among them
    // (record null); good while the revision stays.
    const std::vector<QueueSortCard>& SortCards() const;

private:
    struct DATA;
    DATA& Private();

    std::shared_ptr<DATA> m_data;
};

struct CQueueList::DATA {
    using Entry = Entries::iterator;
    // An entry and the place of its card.
    struct Keyed {
        Entry entry;
        std::uint32_t card;
    };
    Entries entries;
    std::map<CObjectID, Keyed, ObjectIDOrder> keys;
    std::multimap<CTypedObjectID, Entry> objects;
    std::uint64_t revision = 0;
    std::vector<QueueSortCard> cards;
    std::size_t freedCards = 0;

    void WriteCard(std::uint32_t card, const CPackPageRecord& entry);
    // Drops the places of the entries that went once they are half the cards.
    void PackCards();

    // Drops the row of object that points at entry, walking equal objects from the first.
    void RemoveObjectRow(const CTypedObjectID& object, Entry entry);
    void Erase(Entry entry);
};

// Queue entry record: schema word major 1 to 8 (the high byte; 9 also keeps the digital mode and
// sizes, the version and specialisation text and the collage members), then the fields of each
// version (BadSchema "queuelist" 320 for another major).
Archive& ReadArchiveQueueEntry(QueueArchive& ar, CPackPageRecord& entry);
// Writes the lowest version that holds the entry; a pack page in the layout of versions 1 to 5
// through a list type other than 2 and 6 throws std::invalid_argument.
Archive& WriteArchiveQueueEntry(QueueArchive& ar, const CPackPageRecord& entry);
// The schema version WriteArchiveQueueEntry chooses for entry in a list of listType.
int QueueEntryVersion(const CPackPageRecord& entry, std::int32_t listType);
// Queue list record: schema 0x0100 (BadSchema "queuelist" 406), count, the entries in queue
// order. The reader gives each entry the archive's queue key and its 1-based place as sequence.
Archive& ReadArchiveQueueList(QueueArchive& ar, CQueueList& list);
Archive& WriteArchiveQueueList(QueueArchive& ar, const CQueueList& list);
