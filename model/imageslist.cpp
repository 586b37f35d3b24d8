// The image records of one image type in ascending number, with their indexes; shared copy-on-write.
#include "model/imageslist.h"

#include "core/archive.h"
#include "core/archiveshares.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/prefetch.h"
#include "model/chromakeysettings.h"
#include "model/recordio.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

using namespace recordio;

namespace {
// A unique index in entry order: the first entered of each value in a hash, later twins in an
// ordered multimap in entry order; removing the first hands the value to the next twin.
template <typename Key, typename Value, typename Less> struct FirstEntered {
    // A key stands in twins only while it also stands here: Add fills this map first, and Erase
    // moves a twin up before the key could go missing.
    std::unordered_map<Key, Value, TextHash> first;
    std::multimap<Key, Value, Less> twins;

    // The pointer leads into the hash's own node, so it survives a rehash, but not the erasing of
    // its key. Null means the key was never added or its last value is gone.
    const Value* Find(const Key& key) const
    {
        const auto it = first.find(key);
        return it == first.end() ? nullptr : &it->second;
    }
    // The room is counted on top of what is already held, so a bulk fill doesn't rehash on the
    // way.
    void Reserve(std::size_t more) { first.reserve(first.size() + more); }
    void Add(const Key& key, const Value& value)
    {
        // A failed emplace leaves the earlier value in place. Adding A and then B under one key
        // gives first = A and twins = {B}; erasing A then makes B answer, while erasing B only
        // empties twins.
        if (!first.emplace(key, value).second)
            twins.emplace(key, value);
    }
    void Erase(const Key& key, const Value& value)
    {
        const auto found = first.find(key);
        if (found == first.end())
            return;
        // The value to erase isn't the one that answers, so it can only be a twin. It is matched
        // by value, as other records may share the key, and a value not found changes nothing.
        if (found->second != value) {
            const auto range = twins.equal_range(key);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == value) {
                    twins.erase(it);
                    return;
                }
            }
            return;
        }
        // A multimap puts a new equal key at the end of its range, so the lower bound is the twin
        // that was entered earliest.
        const auto twin = twins.lower_bound(key);
        if (twin == twins.end() || twin->first != key) {
            first.erase(found);
        } else {
            found->second = twin->second;
            twins.erase(twin);
        }
    }
    // Fills an empty index from another, passing each value through map, which lets the copy point
    // at its own records.
    template <typename Map> void CopyFrom(const FirstEntered& other, Map map)
    {
        first.reserve(other.first.size());
        for (const auto& [key, value] : other.first)
            first.emplace(key, map(value));
        // The source runs in key order, so hinting at the end is cheap and keeps equal keys in
        // their entry order.
        for (const auto& [key, value] : other.twins)
            twins.emplace_hint(twins.end(), key, map(value));
    }
};
} // namespace

// Unique indexes answer in entry order: the first entered answers, and removing it hands the
// value to the next, so no record is lost behind a twin.
struct CImagesList::DATA {
    using Owned = std::vector<std::unique_ptr<CImageRecord>>;
    using Names = std::multimap<QString, CObjectID, TextLessNoCase>;
    using IdEntry = std::pair<std::int32_t, CImageRecord*>;
    using Numbers = std::multimap<std::int32_t, CImageRecord*>;

    // The sole owner of the records, each partition sorted by ascending number. The other indexes
    // hold plain pointers to the records or their ids; the pointers stay good when a vector grows
    // or shifts, because only the unique_ptrs move, not the records.
    std::map<std::int32_t, Owned> positions;
    // A partition's numbers answer from its positions (in number order) by binary search for as
    // long as the records of each number stand there in entry order: lists as read and as
    // appended, nearly every list. A record added before a twin of its number breaks that, and
    // first makes the partition this index (the position order up to then being entry order).
    std::map<std::int32_t, Numbers> numbers;
    // Ids are looked up several times an image: the first entered of each id in a hash (the
    // id's text, whose equality is the key order's equivalence), later twins in entry order.
    std::unordered_map<CObjectID, IdEntry, ObjectIDHash> ids;
    // Holds an id only while ids holds it too; EraseId keeps this up by moving the first twin
    // over.
    ObjectIDMultiMap<IdEntry> idTwins;
    std::map<std::int32_t, Names> fileNames;
    std::map<std::int32_t, Names> fileTitles;
    // A list as read has no name, key or GID lookups until one is asked for (a merge's source
    // never asks): while this is set they are not made, every partition's entry order is its
    // position order, and the records are those of one partition (keys and GIDs answer across
    // partitions in entry order), from which they are made. Made under the mutex, as a const
    // lookup may make them.
    std::atomic<bool> lookupsLater{false};
    // Has a meaning only while lookupsLater is set.
    std::int32_t lookupsPartition = 0;
    // Mutable because the copy constructor has to lock the mutex of a const source.
    mutable std::mutex lookupsMutex;
    FirstEntered<QString, CImageRecord*, std::less<QString>> keys;
    FirstEntered<QByteArray, CImageRecord*, std::less<QByteArray>> gids;

    DATA() = default;
    // A deep copy: every record copied, every index pointing at the copies.
    DATA(const DATA& other)
    {
        // Leads from each source record to its copy, so that the indexes can be translated. The
        // at() calls below throw if an index names a record that positions doesn't own.
        std::unordered_map<const CImageRecord*, CImageRecord*> copyOf;
        for (const auto& [partition, owned] : other.positions) {
            Owned& target = positions[partition];
            target.reserve(owned.size());
            for (const auto& record : owned) {
                target.push_back(std::make_unique<CImageRecord>(*record));
                copyOf[record.get()] = target.back().get();
            }
        }
        for (const auto& [partition, map] : other.numbers) {
            Numbers& target = numbers[partition];
            for (const auto& [number, record] : map)
                target.emplace_hint(target.end(), number, copyOf.at(record));
        }
        ids.reserve(other.ids.size());
        for (const auto& [id, entry] : other.ids)
            ids.emplace(id, std::make_pair(entry.first, copyOf.at(entry.second)));
        for (const auto& [id, entry] : other.idTwins)
            idTwins.emplace_hint(idTwins.end(), id, std::make_pair(entry.first, copyOf.at(entry.second)));
        // Another thread may be making the source's lookups through a const call. EnsureLookups
        // changes only the names, titles, keys, GIDs and the flag, so just these are copied under
        // the lock, and the flag matches the maps it was copied with.
        std::lock_guard<std::mutex> lock(other.lookupsMutex);
        fileNames = other.fileNames;
        fileTitles = other.fileTitles;
        const auto copied = [&](CImageRecord* record) { return copyOf.at(record); };
        keys.CopyFrom(other.keys, copied);
        gids.CopyFrom(other.gids, copied);
        // If the source's lookups are still waiting, the copy takes over empty maps and makes its
        // own later, from its own records.
        lookupsLater = other.lookupsLater.load();
        lookupsPartition = other.lookupsPartition;
    }
    DATA& operator=(const DATA&) = delete;

    void EnsureLookups();
    // Reserve and removals can leave partitions with empty vectors, so looking at
    // positions.empty() would not be enough. With no partitions at all the answer is true.
    bool HoldsNoRecord() const
    {
        return std::all_of(positions.begin(), positions.end(), [](const auto& partition) { return partition.second.empty(); });
    }

    void AddId(const CObjectID& id, const IdEntry& entry)
    {
        // emplace doesn't touch an entry already there, so the first record entered under an id
        // keeps answering for it.
        if (!ids.emplace(id, entry).second)
            idTwins.emplace(id, entry);
    }
    // The entry itself; the first twin left takes the id's place.
    void EraseId(const CObjectID& id, const IdEntry& entry)
    {
        const auto first = ids.find(id);
        if (first == ids.end())
            return;
        // Entries compare by partition and record address, so an id used in two partitions loses
        // only the entry asked for.
        if (first->second != entry) {
            auto range = idTwins.equal_range(id);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == entry) {
                    idTwins.erase(it);
                    return;
                }
            }
            return;
        }
        // With entries A, B and C under one id, removing A puts B into ids and leaves C as the
        // only twin; removing the last one drops the id.
        const auto twin = idTwins.lower_bound(id);
        if (twin == idTwins.end() || twin->first != id) {
            ids.erase(first);
        } else {
            first->second = twin->second;
            idTwins.erase(twin);
        }
    }
};

namespace {
// Erases the one entry that maps to the given object and leaves others with an equal key alone.
// Does nothing if there is none.
template <typename Index, typename Value, typename Mapped>
void EraseOwnEntry(Index& index, const Value& value, Mapped mapped)
{
    auto range = index.equal_range(value);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == mapped) {
            index.erase(it);
            return;
        }
    }
}

// Several records can share a file name, so the id picks the entry. If two records share both name
// and id, their entries are alike and it doesn't matter which one goes.
void EraseOwnName(CImagesList::DATA::Names& names, const QString& text, const CObjectID& id)
{
    auto range = names.equal_range(text);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.Text() == id.Text()) {
            names.erase(it);
            return;
        }
    }
}

// The text under which a record is indexed by name. It is worked out again at removal, so the
// record's flags and file must still be what they were when it was entered; SetFiles therefore
// erases before it changes the file.
QString FileNameText(const CImageRecord& record)
{
    return (record.flags & ImageFlagFileIsPath) ? GetFileNamePart(record.file) : record.file;
}

// The same rule as for FileNameText, applied to the title index. Without the path flag both
// indexes hold the same text, the file as it stands.
QString FileTitleText(const CImageRecord& record)
{
    return (record.flags & ImageFlagFileIsPath) ? GetFileTitlePart(record.file) : record.file;
}

void CheckIndex(int index, std::size_t count)
{
    // The sign is tested before the cast, which would turn -1 into a huge position. With a count
    // of 3, positions 0 to 2 pass; with a count of 0 none does.
    if (index < 0 || std::size_t(index) >= count)
        throw std::out_of_range("image position out of range");
}
} // namespace

void CImagesList::DATA::EnsureLookups()
{
    // The usual case takes no lock. This acquire pairs with the release store at the end, so a
    // thread that sees false also sees the finished maps.
    if (!lookupsLater.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(lookupsMutex);
    // Another thread may have made the lookups while this one waited for the mutex; making them
    // twice would enter every record twice. The mutex already gives the ordering, so a relaxed
    // load is enough.
    if (!lookupsLater.load(std::memory_order_relaxed))
        return;
    // Every record with an id has a GID.
    std::size_t records = 0;
    for (const auto& partition : positions)
        records += partition.second.size();
    gids.Reserve(records);
    for (const auto& [partition, owned] : positions) {
        Names& names = fileNames[partition];
        Names& titles = fileTitles[partition];
        for (const auto& record : owned) {
            CImageRecord* stored = record.get();
            // With the hint at the end, an equal name is placed after those already there, so
            // records sharing a name stay in position order.
            names.emplace_hint(names.end(), FileNameText(*stored), CObjectID(stored->id));
            titles.emplace_hint(titles.end(), FileTitleText(*stored), CObjectID(stored->id));
            // An empty key or GID is not indexed, so records without one don't become twins of
            // each other.
            if (!stored->imageKey.isEmpty())
                keys.Add(stored->imageKey, stored);
            if (!stored->gid.isEmpty())
                gids.Add(stored->gid, stored);
        }
    }
    // Has to come last: readers that find the flag cleared use the maps without locking.
    lookupsLater.store(false, std::memory_order_release);
}

// The way to the data for every change. A list without data gets a new DATA, a sole owner changes
// its own in place, and a sharer first takes a deep copy. Since that copy has new record
// addresses, a pointer, reference or iterator taken before this call may still belong to the
// shared data and must be looked up again.
CImagesList::DATA& CImagesList::Writable()
{
    if (!m_data)
        m_data = std::make_shared<DATA>();
    else if (m_data.use_count() != 1)
        m_data = std::make_shared<DATA>(*m_data);
    return *m_data;
}

// An unknown partition counts as 0, so CheckIndex refuses every position in it before GetAt
// reaches positions.at().
int CImagesList::GetCount(std::int32_t partition) const
{
    if (!m_data)
        return 0;
    auto it = m_data->positions.find(partition);
    return it == m_data->positions.end() ? 0 : int(it->second.size());
}

// The pointers are borrowed: they are good only while the data they come from is alive and the
// records stay in it.
std::vector<const CImageRecord*> CImagesList::InPosition(std::int32_t partition) const
{
    std::vector<const CImageRecord*> records;
    if (!m_data)
        return records;
    const auto it = m_data->positions.find(partition);
    if (it == m_data->positions.end())
        return records;
    records.reserve(it->second.size());
    for (const auto& record : it->second)
        records.push_back(record.get());
    return records;
}

const CImageRecord& CImagesList::GetAt(int index, std::int32_t partition) const
{
    CheckIndex(index, std::size_t(GetCount(partition)));
    return *m_data->positions.at(partition)[std::size_t(index)];
}

CImageRecord& CImagesList::GetAt(int index, std::int32_t partition)
{
    // Checked before Writable, so a bad position throws without first costing a deep copy.
    CheckIndex(index, std::size_t(GetCount(partition)));
    // The fields the indexes are built on (number, id, file, flags, key, GID) must keep their
    // values when the record is edited through this reference, because removal finds the index
    // entries by them.
    return *Writable().positions.at(partition)[std::size_t(index)];
}

// Shared by the const and non-const number lookups. It returns null for an unknown number instead
// of throwing, and makes neither a copy nor the waiting lookups.
CImageRecord* CImagesList::Lookup(std::int32_t number, std::int32_t partition) const
{
    if (!m_data)
        return nullptr;
    // Once a partition has a number index, that index must answer, because its positions no longer
    // show which twin was entered first.
    auto map = m_data->numbers.find(partition);
    if (map != m_data->numbers.end()) {
        auto it = map->second.find(number);
        return it == map->second.end() ? nullptr : it->second;
    }
    const auto owned = m_data->positions.find(partition);
    if (owned == m_data->positions.end())
        return nullptr;
    // With numbers 3, 5, 5 and 9, asking for 5 lands on the first 5. Asking for 6 lands on 9,
    // which the number test below turns into null.
    const auto it = std::lower_bound(owned->second.begin(), owned->second.end(), number,
                                     [](const std::unique_ptr<CImageRecord>& r, std::int32_t n) { return r->number < n; });
    return it == owned->second.end() || (*it)->number != number ? nullptr : it->get();
}

bool CImagesList::ContainsNumber(std::int32_t number, std::int32_t partition) const
{
    return Lookup(number, partition) != nullptr;
}

bool CImagesList::ContainsId(const CObjectID& id) const
{
    // Ids are indexed as records are inserted, so no lookups need to be made first. The answer
    // covers all partitions.
    return m_data && m_data->ids.count(id) != 0;
}

bool CImagesList::ContainsKey(const QString& key) const
{
    if (!m_data)
        return false;
    m_data->EnsureLookups();
    return m_data->keys.Find(key) != nullptr;
}

bool CImagesList::ContainsGID(const QByteArray& gid) const
{
    if (!m_data)
        return false;
    m_data->EnsureLookups();
    return m_data->gids.Find(gid) != nullptr;
}

const CImageRecord& CImagesList::FindByNumber(std::int32_t number, std::int32_t partition) const
{
    CImageRecord* record = Lookup(number, partition);
    if (!record)
        THROW_MYEXCEPTION(E_INVALIDARG);
    return *record;
}

CImageRecord& CImagesList::FindByNumber(std::int32_t number, std::int32_t partition)
{
    // The const overload throws for an unknown number before Writable might copy the whole list.
    static_cast<const CImagesList*>(this)->FindByNumber(number, partition);
    Writable();
    // Looked up again, as Writable may have put copies in place of the records just found.
    return *Lookup(number, partition);
}

const CImageRecord& CImagesList::FindById(const CObjectID& id) const
{
    if (!m_data)
        THROW_MYEXCEPTION(E_INVALIDARG);
    auto it = m_data->ids.find(id);
    if (it == m_data->ids.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    // An id entry is a pair of partition and record; the second half is the record.
    return *it->second.second;
}

const CImageRecord* CImagesList::FindIdOrNull(const CObjectID& id) const
{
    if (!m_data)
        return nullptr;
    auto it = m_data->ids.find(id);
    return it == m_data->ids.end() ? nullptr : it->second.second;
}

CImageRecord& CImagesList::FindById(const CObjectID& id)
{
    static_cast<const CImagesList*>(this)->FindById(id);
    return *Writable().ids.find(id)->second.second;
}

const CImageRecord& CImagesList::FindByKey(const QString& key) const
{
    if (!m_data)
        THROW_MYEXCEPTION(E_INVALIDARG);
    m_data->EnsureLookups();
    CImageRecord* const* found = m_data->keys.Find(key);
    if (!found)
        THROW_MYEXCEPTION(E_INVALIDARG);
    return **found;
}

CImageRecord& CImagesList::FindByKey(const QString& key)
{
    static_cast<const CImagesList*>(this)->FindByKey(key);
    // The const call above has made the lookups, and a copy taken by Writable carries them along,
    // so the key is there to be found.
    return **Writable().keys.Find(key);
}

const CImageRecord& CImagesList::FindByGID(const QByteArray& gid) const
{
    if (!m_data)
        THROW_MYEXCEPTION(E_INVALIDARG);
    m_data->EnsureLookups();
    CImageRecord* const* found = m_data->gids.Find(gid);
    if (!found)
        THROW_MYEXCEPTION(E_INVALIDARG);
    return **found;
}

CImageRecord& CImagesList::FindByGID(const QByteArray& gid)
{
    static_cast<const CImagesList*>(this)->FindByGID(gid);
    // As with keys, the GID index is complete by now, and the search after Writable yields this
    // list's own record.
    return **Writable().gids.Find(gid);
}

// Returns the ids of the records whose file name matches, or, only if there are none, of those
// whose title matches. A name hit thus hides title hits, and no hit gives an empty list, not an
// exception.
QStringList CImagesList::FindByName(const QString& name, std::int32_t partition) const
{
    QStringList ids;
    if (!m_data)
        return ids;
    m_data->EnsureLookups();
    for (const auto* maps : {&m_data->fileNames, &m_data->fileTitles}) {
        auto names = maps->find(partition);
        if (names == maps->end())
            continue;
        auto range = names->second.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            ids.append(it->second.Text());
        if (!ids.isEmpty())
            break;
    }
    return ids;
}

// The new record goes in front of those with the same number. With 1, 2a, 2b and 3 in the list,
// adding 2c gives 1, 2c, 2a, 2b, 3.
CImagesList& CImagesList::Add(const CImageRecord& record, std::int32_t partition)
{
    return Insert(record, partition, Place::BeforeTwins);
}

// The new record goes behind those with the same number: 1, 2a, 2b and 3 become 1, 2a, 2b, 2c, 3.
CImagesList& CImagesList::Append(const CImageRecord& record, std::int32_t partition)
{
    return Insert(record, partition, Place::AfterTwins);
}

void CImagesList::Reserve(int count, std::int32_t partition)
{
    if (count <= 0)
        return;
    // This creates the partition even though it holds no record yet, which AppendAsRead allows
    // for.
    DATA& data = Writable();
    // A vector's reserve takes the total wanted for the partition, while the id hash spans all
    // partitions and so adds to its present size.
    data.positions[partition].reserve(size_t(count));
    data.ids.reserve(data.ids.size() + size_t(count));
}

// True also for a list without data, which has nothing left to make.
bool CImagesList::LookupsMade() const
{
    return !m_data || !m_data->lookupsLater.load(std::memory_order_acquire);
}

// Appends a record by moving it in, and lets the name, key and GID lookups wait if the list held
// no record before. The caller's record is left moved-from.
CImagesList& CImagesList::AppendAsRead(CImageRecord&& record, std::int32_t partition)
{
    std::unique_ptr<CImageRecord> copy;
    try {
        copy = std::make_unique<CImageRecord>(std::move(record));
    } catch (const std::bad_alloc&) {
        THROW_MYEXCEPTION(E_OUTOFMEMORY);
    }
    DATA& data = Writable();
    // A reader reserves room first: the partitions it makes hold no record yet.
    if (!data.lookupsLater && data.HoldsNoRecord()) {
        // Removed records can leave empty name maps behind for their partitions; they go, so that
        // the waiting state starts with none.
        data.fileNames.clear();
        data.fileTitles.clear();
        data.lookupsLater = true;
        data.lookupsPartition = partition;
    }
    // Being read is not enough for the lookups to go on waiting: Insert makes them at once if the
    // record doesn't land at the end of the waiting partition.
    return Insert(std::move(copy), partition, Place::AfterTwins, true);
}

CImagesList& CImagesList::Insert(const CImageRecord& record, std::int32_t partition, Place place)
{
    std::unique_ptr<CImageRecord> copy;
    try {
        copy = std::make_unique<CImageRecord>(record);
    } catch (const std::bad_alloc&) {
        THROW_MYEXCEPTION(E_OUTOFMEMORY);
    }
    return Insert(std::move(copy), partition, place, false);
}

// The one place where records enter the list. The position is found first, then waiting lookups or
// a number index are made from the records as they stand, and only then does the new record go in;
// otherwise it would be entered twice.
CImagesList& CImagesList::Insert(std::unique_ptr<CImageRecord> copy, std::int32_t partition, Place place, bool asRead)
{
    // Comes before any indexing, so that the GID index gets the record's final GID.
    EnsureGIDText(*copy);
    DATA& data = Writable();
    // Kept for the indexes, as copy is emptied by the move below while the record itself stays at
    // this address.
    CImageRecord* stored = copy.get();
    DATA::Owned& owned = data.positions[partition];
    // Read once here, since the searches and the index entry below all go by it.
    const std::int32_t number = stored->number;
    // A reader's records come in number order: most go at the end, found without a search.
    const bool atEnd = owned.empty() || (place == Place::AfterTwins ? owned.back()->number <= number : owned.back()->number < number);
    // With numbers 1, 2, 2 and 3, a new 2 gets position 1 before its twins and position 3 after
    // them.
    const auto at = atEnd ? owned.end()
                    : place == Place::BeforeTwins
                        ? std::lower_bound(owned.begin(), owned.end(), number,
                                           [](const std::unique_ptr<CImageRecord>& r, std::int32_t n) { return r->number < n; })
                        : std::upper_bound(owned.begin(), owned.end(), number,
                                           [](std::int32_t n, const std::unique_ptr<CImageRecord>& r) { return n < r->number; });
    // The lookups wait only while entry order stays position order, in one partition.
    if (data.lookupsLater && !(asRead && at == owned.end() && partition == data.lookupsPartition))
        data.EnsureLookups();
    // Only an insert before twins can meet an equal number at this place, because the upper bound
    // is already past them. For 2a, 2b and a new 2c in front, the index lists 2a, 2b, 2c while the
    // positions read 2c, 2a, 2b.
    auto numbers = data.numbers.find(partition);
    if (numbers == data.numbers.end() && at != owned.end() && (*at)->number == number) {
        // Going in before a twin: entry order leaves position order here.
        numbers = data.numbers.emplace(partition, DATA::Numbers()).first;
        for (const auto& record : owned)
            numbers->second.emplace_hint(numbers->second.end(), record->number, record.get());
    }
    // The insert invalidates the iterator at, so everything that needs it is done above.
    owned.insert(at, std::move(copy));
    if (numbers != data.numbers.end())
        numbers->second.emplace(number, stored);
    data.AddId(CObjectID(stored->id), std::make_pair(partition, stored));
    // Waiting lookups are left alone here: EnsureLookups will find this record in positions.
    if (!data.lookupsLater) {
        data.fileNames[partition].emplace(FileNameText(*stored), CObjectID(stored->id));
        data.fileTitles[partition].emplace(FileTitleText(*stored), CObjectID(stored->id));
        if (!stored->imageKey.isEmpty())
            data.keys.Add(stored->imageKey, stored);
        if (!stored->gid.isEmpty())
            data.gids.Add(stored->gid, stored);
    }
    m_dirty = true;
    return *this;
}

// Changes a record's file, and its mask file if one is given, and moves the record to its new name
// in both name indexes. A null maskFile keeps the present mask; a pointer to an empty string
// clears it.
void CImagesList::SetFiles(const CObjectID& id, const QString& file, const QString* maskFile)
{
    FindById(id);
    DATA& data = Writable();
    // Waiting lookups must be made before the change: the steps below erase and enter single
    // names, which needs the maps complete.
    data.EnsureLookups();
    const auto& entry = data.ids.find(id)->second;
    CImageRecord* record = entry.second;
    // Both old entries go while the record still has its old file, because their texts are worked
    // out from it.
    EraseOwnName(data.fileNames[entry.first], FileNameText(*record), id);
    EraseOwnName(data.fileTitles[entry.first], FileTitleText(*record), id);
    record->file = file;
    if (maskFile)
        record->maskFile = *maskFile;
    data.fileNames[entry.first].emplace(FileNameText(*record), id);
    data.fileTitles[entry.first].emplace(FileTitleText(*record), id);
    m_dirty = true;
}

// Every removal of a single record ends here. The index entries are erased first, since finding
// them reads the record's fields, and the record is destroyed last.
void CImagesList::RemoveAt(int index, std::int32_t partition)
{
    // Throws before anything is copied or changed, so a refused position leaves the list as it
    // was.
    CheckIndex(index, std::size_t(GetCount(partition)));
    DATA& data = Writable();
    DATA::Owned& owned = data.positions[partition];
    CImageRecord* record = owned[std::size_t(index)].get();
    const auto numbers = data.numbers.find(partition);
    if (numbers != data.numbers.end())
        EraseOwnEntry(numbers->second, record->number, record);
    data.EraseId(CObjectID(record->id), std::make_pair(partition, record));
    // Lookups not yet made leave nothing to remove: they are made from the records that remain.
    if (!data.lookupsLater) {
        EraseOwnName(data.fileNames[partition], FileNameText(*record), CObjectID(record->id));
        EraseOwnName(data.fileTitles[partition], FileTitleText(*record), CObjectID(record->id));
        if (!record->imageKey.isEmpty())
            data.keys.Erase(record->imageKey, record);
        if (!record->gid.isEmpty())
            data.gids.Erase(record->gid, record);
    }
    owned.erase(owned.begin() + index);
    m_dirty = true;
}

// Finds the record's position and hands it to RemoveAt. A position, unlike a pointer, still holds
// after the deep copy that RemoveAt may cause, because copies keep the order.
void CImagesList::Remove(const CImageRecord& record, std::int32_t partition)
{
    const int count = GetCount(partition);
    // Starts out of range on purpose: if no record has the number, RemoveAt throws
    // std::out_of_range.
    int index = count;
    if (count > 0) {
        const DATA::Owned& owned = m_data->positions.at(partition);
        auto first = std::lower_bound(owned.begin(), owned.end(), record.number,
                                      [](const std::unique_ptr<CImageRecord>& r, std::int32_t n) { return r->number < n; });
        // A number no record has is out of range, never a neighbour's position.
        if (first != owned.end() && (*first)->number == record.number)
            index = int(first - owned.begin());
        // A twin with the same number stands first: find the record itself among them.
        for (auto it = first; it != owned.end() && (*it)->number == record.number; ++it) {
            // Compared by address. If the argument is a copy that isn't in the list, no twin
            // matches and the first record with its number is removed.
            if (it->get() == &record) {
                index = int(it - owned.begin());
                break;
            }
        }
    }
    RemoveAt(index, partition);
}

void CImagesList::RemoveById(const CObjectID& id)
{
    if (!m_data)
        THROW_MYEXCEPTION(E_INVALIDARG);
    auto it = m_data->ids.find(id);
    if (it == m_data->ids.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    const std::int32_t partition = it->second.first;
    // The record that answers for the id, so with twins the first entered is removed and the next
    // one takes over.
    const CImageRecord* record = it->second.second;
    const DATA::Owned& owned = m_data->positions.at(partition);
    // Searched by address, not by number, so twins of the same number can't be mixed up.
    for (std::size_t i = 0; i < owned.size(); ++i) {
        if (owned[i].get() == record) {
            RemoveAt(int(i), partition);
            return;
        }
    }
}

void CImagesList::Replace(int index, const CImageRecord& record, std::int32_t partition)
{
    // The record may be this list's own: copy it before it is destroyed.
    const CImageRecord copy = record;
    // A bad index throws here, before the new record is added.
    RemoveAt(index, partition);
    // The new record is placed by its own number, not at index: replacing the record at position 0
    // with one numbered 9 in a list of 1, 2 and 3 puts it last.
    Add(copy, partition);
}

void CImagesList::RemoveAll()
{
    // Only this list lets go of the data; other lists sharing it keep their records.
    m_data.reset();
    m_dirty = true;
}

// Picks the lowest schema that still holds all the record's data. The tests run from the newest
// down, as each schema also carries the fields of those below: a record with a rotation and a head
// mark gets 0x0600, and its rotation is written too.
WORD ImageRecordSchema(const CImageRecord& r)
{
    // A reader of an older schema takes the newer fields at a new record's values: the newest
    // schema is needed whenever one of them differs from those. One record serves every call.
    static const CImageRecord fresh;
    if (r.knockoutStatus != fresh.knockoutStatus || r.knockoutKeyPresent != fresh.knockoutKeyPresent
        || r.knockoutMessage != fresh.knockoutMessage || r.alphaPresent != fresh.alphaPresent || r.alphaFile != fresh.alphaFile
        || r.alphaExifOrientation != fresh.alphaExifOrientation || r.defaultKind != fresh.defaultKind)
        return 0x0B00;
    // Detected with no face found is a state of its own: without it the image is detected again.
    if (!r.faces.isEmpty() || r.facesPending != fresh.facesPending)
        return 0x0A00;
    if (!r.creation.IsNull())
        return 0x0900;
    if (!r.maskFile.isEmpty())
        return 0x0700;
    if (r.head.hasValue || r.feet.hasValue || r.navel.hasValue)
        return 0x0600;
    if (!r.views.empty())
        return 0x0500;
    if (!r.imageKey.isEmpty())
        return 0x0400;
    if (r.rotation != 0)
        return 0x0300;
    // Down here only the chroma key can still ask for more than the base schema.
    if (r.chromaKey.IsDefault())
        return 0x0100;
    return 0x0200;
}

Archive& ReadArchiveImageFace(Archive& ar, ImageFace& face)
{
    // Read into a local first, so a failure on the way leaves the caller's face untouched.
    ImageFace read;
    double capture[4];
    ar.ReadFixed(capture, sizeof capture);
    read.captureX = capture[0];
    read.captureY = capture[1];
    read.captureWidth = capture[2];
    read.captureHeight = capture[3];
    read.templateType = ReadInt32(ar);
    ar.ReadBlob(read.templateValue);
    // The landmark array has a fixed size, so another count would shift everything read after it;
    // it is refused before the array is read.
    if (ReadInt16(ar) != ImageFace::LandmarkCount)
        ARCHIVE_THROW_BADSCHEMA();
    ar.ReadFixed(read.landmarks.data(), sizeof(double) * read.landmarks.size());
    read.pitch = ReadDouble(ar);
    read.yaw = ReadDouble(ar);
    read.roll = ReadDouble(ar);
    // The sign carries the state as in the database: above 0 open, below 0 closed, and 0 (of
    // either sign) or NaN unknown, so that an unknown eye reads back unknown, not open.
    for (ImageFace::Estimate* eye : {&read.leftEye, &read.rightEye}) {
        const double v = ReadDouble(ar);
        if (v > 0)
            *eye = {1, v};
        else if (v < 0)
            *eye = {0, -v};
        else
            *eye = {-1, 0.0};
    }
    face = std::move(read);
    return ar;
}

// Writes the fields in exactly the order ReadArchiveImageFace takes them, so the two must be
// changed together.
Archive& WriteArchiveImageFace(Archive& ar, const ImageFace& face)
{
    const double capture[4] = {face.captureX, face.captureY, face.captureWidth, face.captureHeight};
    ar.Write(capture, sizeof capture);
    WriteInt32(ar, face.templateType);
    ar.WriteBlob(face.templateValue);
    WriteInt16(ar, ImageFace::LandmarkCount);
    ar.Write(face.landmarks.data(), std::uint32_t(sizeof(double) * face.landmarks.size()));
    WriteDouble(ar, face.pitch);
    WriteDouble(ar, face.yaw);
    WriteDouble(ar, face.roll);
    // The flag travels as the sign: flag 1 with magnitude 0.8 is written as 0.8, flag 0 with 0.8
    // as -0.8, and any other flag as 0.0.
    for (const ImageFace::Estimate* eye : {&face.leftEye, &face.rightEye})
        WriteDouble(ar, eye->flag == 1 ? eye->magnitude : eye->flag == 0 ? -eye->magnitude : 0.0);
    return ar;
}

namespace {
// Major 1 passes with any minor. Above it only whole steps from 0x0200 to 0x0B00 do, so 0x0250 and
// 0x0C00 are refused; a new schema has to raise this limit as well.
bool KnownImageSchema(WORD schema)
{
    if (Major(schema) == 1)
        return true;
    return (schema & 0xFF) == 0 && schema >= 0x0200 && schema <= 0x0B00;
}

// A presence byte comes first, and the value follows only if it is 1. Otherwise the mark is reset,
// so nothing of an earlier value stays.
void ReadMark(Archive& ar, BodyMark& mark)
{
    mark = BodyMark();
    if (ReadByte(ar) == 1) {
        mark.hasValue = true;
        mark.value = ReadDouble(ar);
    }
}

void WriteMark(Archive& ar, const BodyMark& mark)
{
    WriteByte(ar, mark.hasValue ? 1 : 0);
    if (mark.hasValue)
        WriteDouble(ar, mark.value);
}
} // namespace

// Reads the base fields and then each block the schema includes, in the order they were written.
// Nothing marks the fields in the stream, so one read too many or too few would shift all that
// follow.
Archive& ReadArchiveImageRecord(Archive& ar, CImageRecord& record, bool group, bool earlierLayout)
{
    const WORD schema = ar.ReadSchema();
    if (!KnownImageSchema(schema))
        ARCHIVE_THROW_BADSCHEMA();
    CImageRecord r;
    CObjectID id;
    ReadArchiveObjectID(ar, id);
    r.id = id.Text();
    // Read only to move past it; WriteArchiveImageRecord puts 0 here.
    ReadInt32(ar);
    r.number = ReadInt32(ar);
    ar.ReadString(r.file);
    ReadArchiveCropScale(ar, r.crop);
    if (earlierLayout)
        ReadArchiveColorCorrectionEarlier(ar, r.correction);
    else
        ReadArchiveColorCorrection(ar, r.correction);
    r.flags = DWORD(ReadInt32(ar));
    ReadInt32(ar);
    // The record doesn't say whether it has a group text, so group must be the value it was
    // written with.
    if (group)
        ar.ReadString(r.groupText);
    ReadArchiveDetailsValues(ar, r.details);
    ReadArchiveObjectDetails(ar, r.extras);
    // Whether this block exists depends on the flags, which is why they are read before it.
    if (r.flags & ImageFlagImageProcessing) {
        r.orientation.orientation = ReadInt32(ar);
        r.orientation.flipVertical = ReadByte(ar);
        r.orientation.flipHorizontal = ReadByte(ar);
        ar.ReadBlob(r.lutBlob);
        ar.ReadBlob(r.sharpenBlob);
    }
    if (schema >= 0x0200)
        earlierLayout ? ReadArchiveChromaKeyEarlier(ar, r.chromaKey) : ReadArchiveChromaKeySettings(ar, r.chromaKey);
    if (schema >= 0x0300)
        r.rotation = ReadInt32(ar);
    if (schema >= 0x0400)
        ar.ReadString(r.imageKey);
    if (schema >= 0x0500) {
        const std::int32_t count = ReadListCount(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            CObjectID view;
            CropScale crop;
            ReadArchiveObjectID(ar, view);
            ReadArchiveCropScale(ar, crop);
            // If a view occurs twice, the later crop replaces the earlier one.
            r.views[view] = crop;
        }
    }
    if (schema >= 0x0600) {
        ReadMark(ar, r.head);
        ReadMark(ar, r.feet);
        ReadMark(ar, r.navel);
    }
    if (schema >= 0x0700) {
        ar.ReadString(r.maskFile);
        r.maskAuto = ReadInt16(ar);
        r.maskBlack = ReadInt16(ar);
        r.maskWhite = ReadInt16(ar);
        r.maskCropX = ReadDouble(ar);
        r.maskCropY = ReadDouble(ar);
        r.maskScale = ReadDouble(ar);
        r.maskRotate = ReadDouble(ar);
        r.maskBlur = ReadDouble(ar);
    }
    // Tested with ==, unlike the other blocks, because the later schemas don't carry this one. Its
    // two strings are read and dropped to reach what follows.
    if (schema == 0x0800 && ReadByte(ar) != 0) {
        QString ignored;
        ar.ReadString(ignored);
        ar.ReadString(ignored);
    }
    if (schema >= 0x0900)
        ReadArchiveCreationInfo(ar, r.creation);
    if (schema >= 0x0A00) {
        // Stored the other way round: 0 means still pending, anything else that detection has been
        // done, even with no faces in the list.
        r.facesPending = ReadByte(ar) == 0;
        const std::int32_t count = ReadListCount(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            ImageFace face;
            ReadArchiveImageFace(ar, face);
            r.faces.append(face);
        }
    }
    if (schema >= 0x0B00) {
        r.knockoutStatus = ReadInt32(ar);
        r.knockoutKeyPresent = ReadByte(ar);
        ar.ReadString(r.knockoutMessage);
        r.alphaPresent = ReadByte(ar);
        ar.ReadString(r.alphaFile);
        r.alphaExifOrientation = ReadInt32(ar);
        r.defaultKind = ReadInt32(ar);
    }
    r.id.replace(QLatin1Char('|'), QLatin1Char('/'));
    // The caller's record is replaced only now, so an exception further up leaves it as it was.
    record = std::move(r);
    return ar;
}

// Mirrors ReadArchiveImageRecord step by step. The schema is settled first, from the record's
// content, and then decides which blocks are written.
Archive& WriteArchiveImageRecord(Archive& ar, const CImageRecord& r, bool group)
{
    const WORD schema = ImageRecordSchema(r);
    ar.WriteSchema(schema);
    WriteArchiveObjectKey(ar, r.id);
    WriteInt32(ar, 0);
    WriteInt32(ar, r.number);
    ar.WriteString(r.file);
    WriteArchiveCropScale(ar, r.crop);
    WriteArchiveColorCorrection(ar, r.correction);
    WriteInt32(ar, std::int32_t(r.flags));
    WriteInt32(ar, 0);
    if (group)
        ar.WriteString(r.groupText);
    WriteArchiveDetailsValues(ar, r.details);
    WriteArchiveObjectDetails(ar, r.extras);
    if (r.flags & ImageFlagImageProcessing) {
        WriteInt32(ar, r.orientation.orientation);
        WriteByte(ar, r.orientation.flipVertical);
        WriteByte(ar, r.orientation.flipHorizontal);
        ar.WriteBlob(r.lutBlob);
        ar.WriteBlob(r.sharpenBlob);
    }
    if (schema >= 0x0200)
        WriteArchiveChromaKeySettings(ar, r.chromaKey);
    if (schema >= 0x0300)
        WriteInt32(ar, r.rotation);
    if (schema >= 0x0400)
        ar.WriteString(r.imageKey);
    if (schema >= 0x0500) {
        WriteInt32(ar, std::int32_t(r.views.size()));
        for (const auto& [view, crop] : r.views) {
            WriteArchiveObjectID(ar, view);
            WriteArchiveCropScale(ar, crop);
        }
    }
    if (schema >= 0x0600) {
        WriteMark(ar, r.head);
        WriteMark(ar, r.feet);
        WriteMark(ar, r.navel);
    }
    if (schema >= 0x0700) {
        ar.WriteString(r.maskFile);
        WriteInt16(ar, r.maskAuto);
        WriteInt16(ar, r.maskBlack);
        WriteInt16(ar, r.maskWhite);
        for (double v : {r.maskCropX, r.maskCropY, r.maskScale, r.maskRotate, r.maskBlur})
            WriteDouble(ar, v);
    }
    if (schema >= 0x0900)
        WriteArchiveCreationInfo(ar, r.creation);
    if (schema >= 0x0A00) {
        // Inverted as the reader expects: 1 for done, 0 for pending.
        WriteByte(ar, r.facesPending ? 0 : 1);
        WriteInt32(ar, r.faces.size());
        for (const ImageFace& face : r.faces)
            WriteArchiveImageFace(ar, face);
    }
    if (schema >= 0x0B00) {
        WriteInt32(ar, r.knockoutStatus);
        WriteByte(ar, r.knockoutKeyPresent);
        ar.WriteString(r.knockoutMessage);
        WriteByte(ar, r.alphaPresent);
        ar.WriteString(r.alphaFile);
        WriteInt32(ar, r.alphaExifOrientation);
        WriteInt32(ar, r.defaultKind);
    }
    return ar;
}

// Replaces the whole list, not just the given partition, with the records read. If reading fails
// after the clearing, the list keeps those appended so far.
Archive& ReadArchiveImagesList(Archive& ar, CImagesList& list, bool group, std::int32_t partition)
{
    const WORD schema = ar.ReadSchema();
    if (Major(schema) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // Minor 0: written by earlier builds, with the earlier correction and chroma-key forms.
    const bool earlierLayout = (schema & 0xFF) == 0;
    ReadInt32(ar);
    ReadInt32(ar);
    list.RemoveAll();
    const std::int32_t count = ReadListCount(ar);
    // Room for a count the file may overstate only up to what its bytes can hold (a record takes
    // more than 16 of them).
    const std::uint64_t left = ar.Remaining();
    // With 1600 bytes left and a stated count of 1000000, room is made for 100 records. If the
    // remaining size is unknown, at most 65536 are reserved; more can still be appended.
    const std::uint64_t room = left == Archive::RemainingUnknown ? 65536 : left / 16;
    list.Reserve(int(std::min<std::uint64_t>(std::uint64_t(std::max(count, 0)), room)), partition);
    // A negative count reserves nothing and reads nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        CImageRecord record;
        ReadArchiveImageRecord(ar, record, group, earlierLayout);
        // Records that share a number stay in the order they were written in.
        list.AppendAsRead(std::move(record), partition);
    }
    return ar;
}

namespace {

// How far ahead of the record being written its successors are asked for: first the record
// itself, then (once it has arrived) the texts and data blocks it points to.
constexpr std::size_t kRecordsAhead = 16;
constexpr std::size_t kPartsAhead = 8;

// Finding the texts and blocks means reading the record itself, so this pays off only once the
// record has been fetched.
void PrefetchParts(const CImageRecord& r)
{
    PrefetchText(r.id);
    PrefetchText(r.file);
    PrefetchText(r.groupText);
    PrefetchText(r.imageKey);
    PrefetchText(r.creation.creator);
    PrefetchText(r.knockoutMessage);
    PrefetchText(r.alphaFile);
    PrefetchBytes(r.chromaKey.profile);
    PrefetchBytes(r.lutBlob);
    PrefetchBytes(r.sharpenBlob);
    r.details.PrefetchData();
    r.extras.fields.PrefetchData();
    r.extras.values.PrefetchData();
}

} // namespace

Archive& WriteArchiveImagesList(Archive& ar, const CImagesList& list, bool group, std::int32_t partition)
{
    // Minor 1 marks the current correction and chroma-key forms.
    ar.WriteSchema(0x0101);
    WriteInt32(ar, 0);
    WriteInt32(ar, 0);
    // Position order is also the reading order, so on reading back each record lands at the end
    // and the lookups can wait. The pointers stay good during the write because list is not
    // changed.
    const std::vector<const CImageRecord*> records = list.InPosition(partition);
    WriteInt32(ar, std::int32_t(records.size()));
    // The three callbacks write a record, prefetch the record itself and prefetch what it points
    // to. The first gets its target archive as a parameter, so it must write to out, not to ar.
    WriteRecordsInShares(
        ar, records.begin(), records.end(), [group](Archive& out, const CImageRecord* r) { WriteArchiveImageRecord(out, *r, group); },
        [](const CImageRecord* r) { PrefetchObject(r, sizeof(CImageRecord)); }, [](const CImageRecord* r) { PrefetchParts(*r); });
    return ar;
}

// Reads a list that has a schema of its own in front. That one is checked here, before the list is
// cleared, and the list's own schema follows inside.
Archive& ReadArchiveImagesStream(Archive& ar, CImagesList& list, bool group)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    return ReadArchiveImagesList(ar, list, group);
}

Archive& WriteArchiveImagesStream(Archive& ar, const CImagesList& list, bool group)
{
    // The schema of the outer wrapper only; the list writes its own 0x0101 right after it.
    ar.WriteSchema(0x0100);
    return WriteArchiveImagesList(ar, list, group);
}
