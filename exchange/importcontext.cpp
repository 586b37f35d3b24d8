// The import context and the merge rules of the existing-details policy.
#include "exchange/importcontext.h"

#include "entities/entity.h"

#include <algorithm>
#include <utility>

// Holds what an import run remembers between its phases: the field sets taken from the manager, a
// flat hash table from a digest to its row, and a key per row in chunks that can be given back
// early. In the digest table, reserve sizes the entries, and find and insert both go through
// probe, which relies on a free entry being left to stop at. Row keys are held either as keys or
// as counted numbers of a shared registry, and the numbers set acquires must be released again.
// The merge functions leave their arguments as they are and return the merged value for a policy.
ImportContext::ImportContext(DatabaseManager& manager)
    : subjectFields(manager.subjectFields()),
      familyFields(manager.familyFields()),
      folderFields(manager.folderFields()),
      jobFields(manager.jobFields()),
      imageFields(manager.imageFields())
{
}

ImportContext::~ImportContext() = default;

namespace {

// Slots kept at most this full (in eighths): a miss probes a few entries.
constexpr std::size_t kDigestLoadEighths = 6;

} // namespace

void ImportDigestRows::reserve(int count, bool whole)
{
    // The two modes cannot be mixed: an entry made without its other 96 bits could not be compared
    // later, so the mode changes only at size 0. Swapping with an empty vector gives the memory
    // back, which clear would not.
    if (m_size == 0 && whole != m_whole) {
        m_whole = whole;
        std::vector<Entry>().swap(m_entries);
        std::vector<Rest>().swap(m_rests);
    }
    if (m_whole && std::size_t(std::max(count, 0)) > m_rests.size())
        m_rests.resize(std::size_t(count));
    // For 12 rows this gives 12 * 8 / 6 + 1 = 17 entries. The added one makes up for the division
    // rounding down, so count digests go in without insert growing the table.
    const std::size_t room = std::size_t(std::max(count, 1)) * 8 / kDigestLoadEighths + 1;
    if (room > m_entries.size())
        rehash(room);
}

std::size_t ImportDigestRows::home(quint32 tag) const
{
    // The digest's bits are an MD5's: 32 of them scaled to the table's size, whatever the size.
    return std::size_t((quint64(tag) * quint64(m_entries.size())) >> 32);
}

// Linear probing: starts at the digest's home and steps on, from the last entry round to 0, until
// the digest or a free entry is met. Without a free entry it would not end, so find turns an empty
// table away and insert grows a full one first. A row's own digest is asked for only when the
// 32-bit tags agree.
std::size_t ImportDigestRows::probe(const ImportDigest& digest, const RowDigest& digestOfRow) const
{
    const quint32 tag = tagOf(digest);
    if (m_whole) {
        const Rest rest = restOf(digest);
        for (std::size_t i = home(tag);; i = i + 1 == m_entries.size() ? 0 : i + 1) {
            const Entry& entry = m_entries[i];
            if (entry.row == -1 || (entry.tag == tag && m_rests[std::size_t(entry.row)] == rest))
                return i;
        }
    }
    for (std::size_t i = home(tag);; i = i + 1 == m_entries.size() ? 0 : i + 1) {
        const Entry& entry = m_entries[i];
        if (entry.row == -1 || (entry.tag == tag && digestOfRow(entry.row) == digest))
            return i;
    }
}

int ImportDigestRows::find(const ImportDigest& digest, const RowDigest& digestOfRow) const
{
    if (m_entries.empty())
        return -1;
    // A free entry's row is -1, so a miss needs no test of its own.
    return m_entries[probe(digest, digestOfRow)].row;
}

void ImportDigestRows::insert(const ImportDigest& digest, int row, const RowDigest& digestOfRow)
{
    // Checked before probing, since growing moves the entries. With 16 entries the twelfth digest
    // still fits (12 * 8 = 96, not above 16 * 6); the thirteenth doubles the table to 32. A digest
    // that only replaces its row is counted here as if it were new.
    if ((std::size_t(m_size) + 1) * 8 > m_entries.size() * kDigestLoadEighths)
        rehash(std::max<std::size_t>(16, m_entries.size() * 2));
    const std::size_t i = probe(digest, digestOfRow);
    Entry& entry = m_entries[i];
    if (entry.row == -1)
        ++m_size;
    entry = Entry{tagOf(digest), row};
    if (m_whole) {
        if (std::size_t(row) >= m_rests.size())
            m_rests.resize(std::size_t(row) + 1);
        m_rests[std::size_t(row)] = restOf(digest);
    }
}

void ImportDigestRows::clear()
{
    std::vector<Entry>().swap(m_entries);
    std::vector<Rest>().swap(m_rests);
    m_size = 0;
}

void ImportDigestRows::rehash(std::size_t room)
{
    // The entries are distinct digests already: each goes to the first free entry from its home.
    std::vector<Entry> old(room, Entry{0, -1});
    // After the swap old holds the former entries and m_entries the free ones. The home depends on
    // the size of m_entries, so none may be worked out before this.
    old.swap(m_entries);
    for (std::size_t k = 0; k < old.size(); ++k) {
        const Entry& entry = old[k];
        if (entry.row == -1)
            continue;
        std::size_t i = home(entry.tag);
        while (m_entries[i].row != -1)
            i = i + 1 == m_entries.size() ? 0 : i + 1;
        m_entries[i] = entry;
    }
}

// Freeing a chunk's array would not give its numbers back to the registry, so shared chunks are
// released one by one; unshared keys go with their vector.
ImportRowKeys::~ImportRowKeys()
{
    for (std::size_t c = 0; c < m_numbers.size(); ++c)
        releaseChunk(c);
}

void ImportRowKeys::shareWithLinks(bool share)
{
    if (share == m_shared)
        return;
    for (int r = 0; r < m_size; ++r)
        if (!isEmpty(r))
            return;
    for (std::size_t c = 0; c < m_numbers.size(); ++c)
        releaseChunk(c);
    m_keys.clear();
    m_numbers.clear();
    m_shared = share;
    const int rows = m_size;
    // Set to 0 so that resize, which ignores a row count it already has, builds chunks of the new
    // kind for the same rows.
    m_size = 0;
    resize(rows);
}

void ImportRowKeys::resize(int rows)
{
    if (rows <= m_size)
        return;
    // Rounded up to whole chunks: 4,096 rows need one, 4,097 need two.
    const std::size_t chunks = (std::size_t(rows) + kChunk - 1) / kChunk;
    if (m_shared) {
        while (m_numbers.size() < chunks) {
            m_numbers.emplace_back(new std::uint32_t[kChunk]);
            std::fill_n(m_numbers.back().get(), kChunk, kNone);
        }
    } else {
        while (m_keys.size() < chunks)
            m_keys.emplace_back(new db_id_t[kChunk]);
    }
    m_size = rows;
}

bool ImportRowKeys::isEmpty(int row) const
{
    if (row < 0 || row >= m_size)
        return true;
    const std::size_t chunk = std::size_t(row) / kChunk;
    const std::size_t at = std::size_t(row) % kChunk;
    if (m_shared)
        return !m_numbers[chunk] || m_numbers[chunk][at] == kNone;
    return !m_keys[chunk] || m_keys[chunk][at].IsEmpty();
}

void ImportRowKeys::set(int row, const db_id_t& key)
{
    if (row < 0)
        return;
    resize(row + 1);
    const std::size_t at = std::size_t(row) % kChunk;
    if (!m_shared) {
        std::unique_ptr<db_id_t[]>& chunk = m_keys[std::size_t(row) / kChunk];
        if (!chunk)
            chunk.reset(new db_id_t[kChunk]);
        chunk[at] = key;
        return;
    }
    std::unique_ptr<std::uint32_t[]>& chunk = m_numbers[std::size_t(row) / kChunk];
    if (!chunk) {
        chunk.reset(new std::uint32_t[kChunk]);
        std::fill_n(chunk.get(), kChunk, kNone);
    }
    // The new key held before the old one goes (they may be one key).
    const std::uint32_t before = chunk[at];
    chunk[at] = key.IsEmpty() ? kNone : CLinkKeyNumbers::Acquire(key);
    if (before != kNone)
        CLinkKeyNumbers::Release(before);
}

// Leaves a null pointer in the chunk's place, so later chunks keep their indexes and its rows read
// as empty. Either vector may be too short for the index, which lets one call serve both modes.
void ImportRowKeys::releaseChunk(std::size_t chunk)
{
    if (chunk < m_keys.size())
        m_keys[chunk].reset();
    if (chunk < m_numbers.size() && m_numbers[chunk]) {
        CLinkKeyNumbers::ReleaseNumbers(m_numbers[chunk].get(), kChunk);
        m_numbers[chunk].reset();
    }
}

void ImportRowKeys::releaseThrough(int row)
{
    if (row < 0)
        return;
    const std::size_t chunks = std::max(m_keys.size(), m_numbers.size());
    // A chunk goes once its last row is passed.
    const std::size_t whole = (std::size_t(std::min(row, m_size - 1)) + 1) / kChunk;
    for (std::size_t c = 0; c < whole && c < chunks; ++c)
        releaseChunk(c);
    // A last chunk that is not full is never counted as whole. With 5,000 rows, passing row 4,095
    // frees the first chunk and passing row 4,999 the second.
    if (row >= m_size - 1)
        for (std::size_t c = 0; c < chunks; ++c)
            releaseChunk(c);
}

// Rows already let go are not counted, so a total has to be taken before releaseThrough.
int ImportRowKeys::distinct() const
{
    if (m_shared) {
        // One number a distinct key while the rows hold them.
        std::vector<std::uint32_t> numbers;
        for (const std::unique_ptr<std::uint32_t[]>& chunk : m_numbers)
            if (chunk)
                for (std::size_t i = 0; i < kChunk; ++i)
                    if (chunk[i] != kNone)
                        numbers.push_back(chunk[i]);
        std::sort(numbers.begin(), numbers.end());
        return int(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
    }
    // The rows in the order of their texts' hashes, the texts compared only within a run of one.
    std::vector<std::pair<uint, int>> hashed;
    for (int r = 0; r < m_size; ++r)
        if (!isEmpty(r))
            hashed.emplace_back(key(r).HashText(), r);
    std::sort(hashed.begin(), hashed.end());
    int count = 0;
    std::vector<QString> run;
    for (std::size_t i = 0; i < hashed.size();) {
        std::size_t end = i + 1;
        while (end < hashed.size() && hashed[end].first == hashed[i].first)
            ++end;
        // A hash met once is one distinct text, with no need to read it. Where rows share a hash
        // their texts are sorted and counted: a, b, a under one hash add 2.
        if (end == i + 1) {
            ++count;
        } else {
            run.clear();
            for (std::size_t k = i; k < end; ++k)
                run.push_back(value(hashed[k].second));
            std::sort(run.begin(), run.end());
            count += int(std::unique(run.begin(), run.end()) - run.begin());
        }
        i = end;
    }
    return count;
}

bool isBlankValue(const QVariant& value)
{
    return IsEmptyValue(value);
}

QString joinValues(const QStringList& values)
{
    return values.join(QLatin1Char(';'));
}

// Labels are kept or replaced as a whole. Only replace all lets an empty incoming list clear them;
// under update, A with incoming B and C gives "B;C".
QString mergeLabels(const QString& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return joinValues(incoming);
    case ExistingReplaceBlank:
        return !existing.isEmpty() || incoming.isEmpty() ? existing : joinValues(incoming);
    default:
        return incoming.isEmpty() ? existing : joinValues(incoming);
    }
}

namespace {

QStringList Union(const QStringList& existing, const QStringList& incoming)
{
    QStringList result = existing;
    for (const QString& tag : incoming)
        if (!existing.contains(tag))
            result.append(tag);
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

// Unlike labels, tags add up under update: b, a with incoming c, a gives a, b, c. A union comes
// out sorted, while replace all returns the incoming tags in their own order.
QStringList mergeTags(const QStringList& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank:
        return existing.isEmpty() ? Union(existing, incoming) : existing;
    default:
        return Union(existing, incoming);
    }
}

QMap<db_id_t, QVariant> mergeDetails(const QMap<db_id_t, QVariant>& existing, const QMap<db_id_t, QVariant>& incoming,
                                     int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank: {
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it) {
            auto found = result.find(it.key());
            // Blank is judged field by field, and a field the map lacks counts as blank. A filled
            // name and an empty phone keep the name and take the incoming phone.
            if (found == result.end() || isBlankValue(found.value()))
                result.insert(it.key(), it.value());
        }
        return result;
    }
    default: {
        // Fields that incoming does not mention keep their values, where replace all drops them.
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it)
            result.insert(it.key(), it.value());
        return result;
    }
    }
}
