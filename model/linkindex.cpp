// The blocked index of key pairs: searches by order word, insertion with block splits, removal.
#include "model/linkindex.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <new>

namespace {

// A block is split in two when it passes this many pairs: an insertion moves at most this many.
constexpr std::size_t kBlockPairs = 256;
constexpr std::size_t kBlockGrowth = CLinkIndex::kBlockGrowth;
constexpr std::uint64_t kTextWords = std::uint64_t(1) << 63;

bool SameKey(const CObjectID& a, const CObjectID& b) { return CObjectID::SameKeyCheaply(a, b); }

constexpr std::uint32_t kNoNumber = CLinkKeyNumbers::kNoNumber;
constexpr std::size_t kFirstBuckets = 1024;
constexpr std::size_t kRecentTexts = 256;

// The registry's lock and its text-to-number table (open addressing, linear probing; a bucket is
// a number plus one, 0 empty). A number given back stays in its bucket, its slot dead (no count,
// no text), until a new text probing past it takes it or a rehash drops it: giving back a
// million numbers as a job closes costs a count each, not a probe. Recent texts (by where their
// characters lie) find their numbers without hashing: a table's two directions and a record's
// several tables register the same keys one after another (a GUID's key held as its bits by
// those bits).
struct Registry {
    std::mutex lock;
    std::vector<std::uint32_t> buckets;
    std::size_t held = 0;
    std::size_t dead = 0;
    std::uint32_t made = 0;
    // Numbers a rehash found dead, for new texts.
    std::vector<std::uint32_t> free;
    struct Recent {
        std::uintptr_t identity = 0;
        std::uint32_t number = 0;
    };
    Recent recent[kRecentTexts];
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

std::uint32_t HashOf(const CObjectID& key) { return std::uint32_t(key.HashText()); }

// Whether two keys are told apart by their words alone (the keys' texts not read): equal texts
// are both numbers of one value or both not numbers, with one prefix where both have one.
bool ClearlyOther(const CObjectID& a, const CObjectID& b)
{
    if (a.IsNumeric() != b.IsNumeric())
        return true;
    if (a.IsNumeric())
        return a.NumericValue() != b.NumericValue();
    return a.HasTextPrefix() && b.HasTextPrefix() && a.TextPrefix() != b.TextPrefix();
}

std::size_t RecentPlace(std::uintptr_t identity) { return std::size_t((identity >> 4) ^ (identity >> 17)) % kRecentTexts; }

} // namespace

void CLinkKeyNumbers::Lock() { TheRegistry().lock.lock(); }

void CLinkKeyNumbers::Unlock() { TheRegistry().lock.unlock(); }

std::size_t CLinkKeyNumbers::HeldCount()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.held;
}

std::size_t CLinkKeyNumbers::BucketCount()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return r.buckets.size();
}

std::size_t CLinkKeyNumbers::ChunkBytes()
{
    std::size_t bytes = 0;
    for (const std::atomic<Chunk*>& chunk : s_chunks) {
        if (!chunk.load(std::memory_order_acquire))
            break;
        bytes += sizeof(Chunk);
    }
    return bytes;
}

// The held numbers into a table of size buckets; the dead ones become free.
void CLinkKeyNumbers::LockedRehash(std::size_t size)
{
    Registry& r = TheRegistry();
    std::vector<std::uint32_t> buckets(size, 0);
    // Room for every dead number first: nothing fails once the table is being rebuilt.
    r.free.reserve(r.free.size() + r.dead);
    const std::size_t mask = size - 1;
    for (const std::uint32_t b : r.buckets) {
        if (!b)
            continue;
        if (!RefsOf(b - 1)) {
            r.free.push_back(b - 1);
            continue;
        }
        std::size_t i = HashOf(KeyOf(b - 1)) & mask;
        while (buckets[i])
            i = (i + 1) & mask;
        buckets[i] = b;
    }
    r.buckets.swap(buckets);
    r.dead = 0;
}

std::uint32_t CLinkKeyNumbers::LockedAcquire(const CObjectID& key)
{
    Registry& r = TheRegistry();
    // A number's key with no text of its own has no identity and is hashed.
    const std::uintptr_t identity = key.Identity();
    Registry::Recent& recent = r.recent[RecentPlace(identity)];
    // Characters (or bits) still held by the slot are that slot's key (no other key can lie there).
    if (identity && recent.identity == identity && recent.number < r.made) {
        const CObjectID& held = KeyOf(recent.number);
        if (held.Identity() == identity && CObjectID::SameKeyCheaply(held, key) && RefsOf(recent.number)) {
            ++RefsOf(recent.number);
            return recent.number;
        }
    }
    const std::uint32_t hash = HashOf(key);
    std::size_t mask = r.buckets.size() - 1;
    std::size_t i = hash & mask;
    std::size_t tomb = r.buckets.size();
    for (; !r.buckets.empty() && r.buckets[i]; i = (i + 1) & mask) {
        // A dead number's key is the empty key: the count is read only for an empty key or the
        // key itself, not for every key the probe passes.
        const std::uint32_t at = r.buckets[i] - 1;
        const CObjectID& held = KeyOf(at);
        if (!ClearlyOther(held, key) && SameKey(held, key) && RefsOf(at)) {
            ++RefsOf(at);
            recent.identity = identity;
            recent.number = at;
            return at;
        }
        if (held.IsEmpty() && !RefsOf(at) && tomb == r.buckets.size())
            tomb = i;
    }
    std::uint32_t number;
    if (tomb != r.buckets.size()) {
        // A dead number on the text's probe path takes it, in its bucket.
        number = r.buckets[tomb] - 1;
        --r.dead;
    } else {
        // Past 3/4 full the table doubles, 3/8 full after (sized for one number more than those
        // held, each growth took four times the room: a million-row job's 1.5 million keys 16 MB,
        // not 8). Only a new bucket grows it: a key found, or a dead bucket taken, adds none.
        if ((r.held + r.dead + 1) * 4 > r.buckets.size() * 3) {
            std::size_t size = kFirstBuckets;
            while (r.held * 8 > size * 3)
                size *= 2;
            LockedRehash(size);
            // The key is in no bucket, and the rehash left none dead: its first empty one.
            mask = r.buckets.size() - 1;
            for (i = hash & mask; r.buckets[i]; i = (i + 1) & mask) {
            }
        }
        if (!r.free.empty()) {
            number = r.free.back();
            r.free.pop_back();
        } else {
            if (r.made == kNoNumber)
                throw std::bad_alloc();
            number = r.made;
            std::atomic<Chunk*>& chunk = s_chunks[number >> kChunkBits];
            if (!chunk.load(std::memory_order_relaxed))
                chunk.store(new Chunk(), std::memory_order_release);
            ++r.made;
        }
        r.buckets[i] = number + 1;
    }
    KeyOf(number) = key;
    RefsOf(number) = 1;
    ++r.held;
    recent.identity = identity;
    recent.number = number;
    return number;
}

void CLinkKeyNumbers::LockedAddRef(std::uint32_t number) { ++RefsOf(number); }

void CLinkKeyNumbers::LockedRelease(std::uint32_t number)
{
    if (--RefsOf(number))
        return;
    Registry& r = TheRegistry();
    KeyOf(number) = CObjectID();
    --r.held;
    ++r.dead;
    if (r.held)
        return;
    // Nothing held: no number can be read, so the slots and the table go.
    for (std::atomic<Chunk*>& chunk : s_chunks) {
        Chunk* carried = chunk.load(std::memory_order_relaxed);
        if (!carried)
            break;
        delete carried;
        chunk.store(nullptr, std::memory_order_relaxed);
    }
    std::vector<std::uint32_t>().swap(r.buckets);
    r.dead = 0;
    r.made = 0;
    std::vector<std::uint32_t>().swap(r.free);
    for (Registry::Recent& recent : r.recent)
        recent = Registry::Recent();
}

std::uint32_t CLinkKeyNumbers::Acquire(const CObjectID& key)
{
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    return LockedAcquire(key);
}

void CLinkKeyNumbers::AcquirePair(const CObjectID& a, const CObjectID& b, std::uint32_t* na, std::uint32_t* nb)
{
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    *na = LockedAcquire(a);
    *nb = LockedAcquire(b);
}

void CLinkKeyNumbers::Release(std::uint32_t number)
{
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    LockedRelease(number);
}

void CLinkKeyNumbers::ReleaseNumbers(const std::uint32_t* numbers, std::size_t count)
{
    std::lock_guard<std::mutex> hold(TheRegistry().lock);
    for (std::size_t i = 0; i < count; ++i)
        if (numbers[i] != kNoNumber)
            LockedRelease(numbers[i]);
}

std::uint64_t CLinkKeyNumbers::Word(std::uint32_t number) { return CLinkIndex::OrderWord(KeyOf(number)); }

namespace {

// A text's word from its first eight units. A unit past Latin-1 at place k orders the text after
// every text of the same first k units that goes on in Latin-1: the word's bytes from k on are the
// highest.
std::uint64_t WordOfUnits(const QString& text)
{
    const int n = std::min(text.size(), 8);
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    std::uint64_t packed = 0;
    int i = 0;
    for (; i < n && units[i] <= 0xFF; ++i)
        packed |= std::uint64_t(units[i]) << (56 - 8 * i);
    // Stopped at a unit past Latin-1 (else a key made empty, not from a text, which has no prefix
    // either and takes the empty text's word).
    if (i < n)
        for (; i < 8; ++i)
            packed |= std::uint64_t(0xFF) << (56 - 8 * i);
    return kTextWords | (packed >> 1);
}

} // namespace

std::uint64_t CLinkIndex::OrderWord(const CObjectID& key)
{
    if (key.IsNumeric())
        return key.NumericValue();
    if (key.HasTextPrefix())
        return kTextWords | (key.TextPrefix() >> 1);
    return WordOfUnits(key.Text());
}

std::uint64_t CLinkIndex::OrderWordOfText(const QString& text)
{
    std::uint32_t value = 0;
    if (ObjectIDNumericValue(text, &value))
        return value;
    // A text of Latin-1 units alone gives the prefix's word (the eighth unit's lowest bit out).
    return WordOfUnits(text);
}

namespace {

// A Latin-1 unit in six bits: the 64 units of generated ids ('+', '-', digits, letters) each
// their own level; any other unit the level of the last of those below it (0 below all) with
// the units after it taken as the highest (or, below '+', the lowest), so that the levels never
// order two texts against their order.
struct UnitLevels {
    std::uint8_t level[256];
    bool exact[256];
    constexpr UnitLevels() : level{}, exact{}
    {
        const char* alphabet = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        int current = 0;
        const char* next = alphabet;
        for (int unit = 0; unit < 256; ++unit) {
            if (*next && unit == std::uint8_t(*next)) {
                current = int(next - alphabet);
                exact[unit] = true;
                ++next;
            }
            level[unit] = std::uint8_t(current);
        }
    }
};

constexpr UnitLevels kUnitLevels;

} // namespace

std::uint32_t CLinkIndex::ShortWord(std::uint64_t word)
{
    // Numbers (below 2^32) in the lower half, those from 2^31 - 1 on as one; texts in the upper
    // half, their first five units six bits each.
    if (word < kTextWords)
        return std::uint32_t(std::min<std::uint64_t>(word, 0x7FFFFFFFu));
    const std::uint64_t packed = word << 1;
    std::uint32_t shortWord = 0;
    int i = 0;
    std::uint32_t fill = 0;
    for (; i < 5; ++i) {
        const std::uint8_t unit = std::uint8_t(packed >> (56 - 8 * i));
        shortWord = (shortWord << 6) | kUnitLevels.level[unit];
        if (!kUnitLevels.exact[unit]) {
            fill = unit < '+' ? 0 : 63;
            ++i;
            break;
        }
    }
    for (; i < 5; ++i)
        shortWord = (shortWord << 6) | fill;
    return 0x80000000u | (shortWord << 1);
}

bool CLinkIndex::EntryBefore(const Entry& entry, std::uint32_t shortWord, std::uint64_t word, const CObjectID& key)
{
    if (entry.order != shortWord)
        return entry.order < shortWord;
    // Most often the same key (a run of it): its characters are the key's own.
    const CObjectID& first = entry.first.Key();
    if (SameKey(first, key))
        return false;
    const std::uint64_t full = OrderWord(first);
    if (full != word)
        return full < word;
    return ObjectIDOrder()(first, key);
}

bool CLinkIndex::KeyBefore(std::uint32_t shortWord, std::uint64_t word, const CObjectID& key, const Entry& entry)
{
    if (entry.order != shortWord)
        return shortWord < entry.order;
    const CObjectID& first = entry.first.Key();
    if (SameKey(first, key))
        return false;
    const std::uint64_t full = OrderWord(first);
    if (full != word)
        return word < full;
    return ObjectIDOrder()(key, first);
}

namespace {

// A block of one key's pairs holds at most this many (4 KB of numbers); a split's half of one key
// becomes such a block from this many pairs.
constexpr std::size_t kOneKeyPairs = 1024;
constexpr std::size_t kOneKeyAtLeast = 64;

// A vector's room made its elements and a growth's more, where it has much more (nothing on a
// failed allocation: the elements are all there).
template <class Vector> void FitVector(Vector& v)
{
    if (v.capacity() <= v.size() + 2 * kBlockGrowth)
        return;
    try {
        Vector fitted;
        fitted.reserve(v.size() + kBlockGrowth);
        fitted.assign(v.begin(), v.end());
        v.swap(fitted);
    } catch (const std::bad_alloc&) {
    }
}

// Room for one more element in the list of blocks or of their words, doubled as a vector grows
// (a reserve of one more would move the whole list at every split).
template <class Vector> void RoomForOneMore(Vector& v)
{
    if (v.size() == v.capacity())
        v.reserve(std::max<std::size_t>(16, 2 * v.size()));
}

// Room for one more element, grown by a few at a time up to limit and one: a block split in
// halves would otherwise keep room for twice the pairs it holds.
template <class Vector> void GrowVector(Vector& v, std::size_t limit)
{
    if (v.size() == v.capacity())
        v.reserve(std::min(limit + 1, v.size() + kBlockGrowth));
}

} // namespace

void CLinkKeyNumbers::AddKeyRun(std::uint32_t first, const std::uint32_t* seconds, std::size_t count)
{
    if (!count)
        return;
    Lock();
    RefsOf(first) += std::uint32_t(count);
    for (std::size_t i = 0; i < count; ++i)
        LockedAddRef(seconds[i]);
    Unlock();
}

void CLinkKeyNumbers::ReleaseKeyRun(std::uint32_t first, const std::uint32_t* seconds, std::size_t count)
{
    if (!count)
        return;
    Lock();
    // Each pair holds one count of the key: all but the last go at once (the key stays held).
    RefsOf(first) -= std::uint32_t(count - 1);
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&RefsOf(seconds[i + kAhead]));
        LockedRelease(seconds[i]);
    }
    LockedRelease(first);
    Unlock();
}

void CLinkIndex::AddRefs(const Block& block)
{
    if (block.oneKey)
        CLinkKeyNumbers::AddKeyRun(block.head.first.Number(), block.seconds.data(), block.seconds.size());
    else
        CLinkKeyNumbers::AddPairs(block.pairs.begin(), block.pairs.end());
}

void CLinkIndex::ReleaseRefs(const Block& block)
{
    if (block.oneKey)
        CLinkKeyNumbers::ReleaseKeyRun(block.head.first.Number(), block.seconds.data(), block.seconds.size());
    else
        CLinkKeyNumbers::ReleasePairs(block.pairs.begin(), block.pairs.end());
}

CLinkIndex::CLinkIndex(const CLinkIndex& other) : m_blocks(other.m_blocks), m_lastWords(other.m_lastWords), m_size(other.m_size)
{
    for (const Block& block : m_blocks)
        AddRefs(block);
}

CLinkIndex::CLinkIndex(CLinkIndex&& other) noexcept
    : m_blocks(std::move(other.m_blocks)), m_lastWords(std::move(other.m_lastWords)), m_size(other.m_size)
{
    other.m_blocks.clear();
    other.m_lastWords.clear();
    other.m_size = 0;
}

CLinkIndex& CLinkIndex::operator=(const CLinkIndex& other)
{
    if (this != &other) {
        CLinkIndex copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CLinkIndex& CLinkIndex::operator=(CLinkIndex&& other) noexcept
{
    if (this != &other) {
        ReleaseAll();
        m_blocks = std::move(other.m_blocks);
        m_lastWords = std::move(other.m_lastWords);
        m_size = other.m_size;
        other.m_blocks.clear();
        other.m_lastWords.clear();
        other.m_size = 0;
    }
    return *this;
}

CLinkIndex::~CLinkIndex() { ReleaseAll(); }

void CLinkIndex::ReleaseAll()
{
    for (const Block& block : m_blocks)
        ReleaseRefs(block);
}

void CLinkIndex::clear()
{
    ReleaseAll();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_lastWords.clear();
    m_lastWords.shrink_to_fit();
    m_size = 0;
}

// The first place whose pair is not left of the bound: left(entry) tells it of a pair, after the
// blocks' last order words have told it where they differ from word without reading the block.
template <class Left>
CLinkIndex::const_iterator CLinkIndex::PartitionPoint(std::uint64_t word, const Left& left) const
{
    std::size_t lo = 0, hi = m_blocks.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (m_lastWords[mid] != word ? m_lastWords[mid] < word : left(m_blocks[mid].Last()))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_blocks.size())
        return end();
    const Block& block = m_blocks[lo];
    // The first block whose last pair is not left of the bound: in a block of one key, none is.
    if (block.oneKey)
        return const_iterator(&m_blocks, lo, 0);
    const auto at = std::partition_point(block.pairs.begin(), block.pairs.end(), left);
    return const_iterator(&m_blocks, lo, std::size_t(at - block.pairs.begin()));
}

CLinkIndex::const_iterator CLinkIndex::lower_bound(const CObjectID& key) const
{
    const std::uint64_t word = OrderWord(key);
    const std::uint32_t shortWord = ShortWord(word);
    return PartitionPoint(word, [&](const Entry& entry) { return EntryBefore(entry, shortWord, word, key); });
}

CLinkIndex::const_iterator CLinkIndex::upper_bound(const CObjectID& key) const
{
    const std::uint64_t word = OrderWord(key);
    const std::uint32_t shortWord = ShortWord(word);
    return PartitionPoint(word, [&](const Entry& entry) { return !KeyBefore(shortWord, word, key, entry); });
}

bool CLinkIndex::IsKeyAt(const_iterator it, const CObjectID& key) const
{
    // Another short word is another key, told without reading the key's slot.
    const Block& block = m_blocks[it.m_block];
    const Entry& entry = block.oneKey ? block.head : block.pairs[it.m_place];
    if (entry.order != ShortWord(OrderWord(key)))
        return false;
    return SameKey(entry.first.Key(), key);
}

CLinkIndex::const_iterator CLinkIndex::find(const CObjectID& key) const
{
    const const_iterator it = lower_bound(key);
    return it != end() && IsKeyAt(it, key) ? it : end();
}

CLinkIndex::const_iterator CLinkIndex::insert(const_iterator it, const CObjectID& key, const CObjectID& value)
{
    Entry entry;
    std::uint32_t first = 0, second = 0;
    CLinkKeyNumbers::AcquirePair(key, value, &first, &second);
    entry.first = CLinkKey(first);
    entry.second = CLinkKey(second);
    const std::uint64_t word = OrderWord(key);
    entry.order = ShortWord(word);
    std::size_t b = it.m_block;
    std::size_t place = it.m_place;
    // A block takes the pair if it holds several keys' pairs or the pair's key's alone.
    auto takes = [&](std::size_t at) { return !m_blocks[at].oneKey || m_blocks[at].head.first.Number() == first; };
    bool madeBlock = false;
    try {
        // The start of a block is also the end of the one before: a key's next pair goes behind
        // its run there, so a run that grows fills its own block (the children of a folder, most
        // often). Between blocks of other keys' runs alone the pair starts a block of its own.
        if (m_blocks.empty() || ((b == m_blocks.size() || place == 0) && !(b > 0 && takes(b - 1))
                                 && (b == m_blocks.size() || !takes(b)))) {
            RoomForOneMore(m_lastWords);
            m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b), Block());
            m_lastWords.insert(m_lastWords.begin() + std::ptrdiff_t(b), word);
            madeBlock = true;
            place = 0;
        } else if (b == m_blocks.size() || (place == 0 && b > 0 && takes(b - 1))) {
            b -= 1;
            place = m_blocks[b].size();
        }
        Block& block = m_blocks[b];
        if (block.oneKey) {
            GrowVector(block.seconds, kOneKeyPairs);
            block.seconds.insert(block.seconds.begin() + std::ptrdiff_t(place), second);
        } else {
            GrowVector(block.pairs, kBlockPairs);
            block.pairs.insert(block.pairs.begin() + std::ptrdiff_t(place), entry);
        }
    } catch (...) {
        if (madeBlock) {
            m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b));
            m_lastWords.erase(m_lastWords.begin() + std::ptrdiff_t(b));
        }
        CLinkKeyNumbers::ReleasePairs(&entry, &entry + 1);
        throw;
    }
    ++m_size;
    Block* block = &m_blocks[b];
    const std::size_t size = block->size();
    if (place + 1 == size)
        m_lastWords[b] = word;
    if (size <= (block->oneKey ? kOneKeyPairs : kBlockPairs))
        return const_iterator(&m_blocks, b, place);
    // Split in halves, the upper half the next block; but a pair that lengthens its key's run at
    // the run's end splits the block behind it, so that runs growing at their ends (a folder's
    // children, in the order they come) leave full blocks behind instead of half-full ones.
    std::size_t half = size / 2;
    if (block->oneKey) {
        if (place + 1 == size)
            half = place;
    } else if (place > 0 && block->pairs[place - 1].first.Number() == first) {
        if (place + 1 == size)
            half = place;
        else if (block->pairs[place + 1].first.Number() != first)
            half = place + 1;
    }
    try {
        // Room first, so that nothing fails once the block is parted (a block left whole when it
        // does holds its pairs all the same).
        RoomForOneMore(m_blocks);
        RoomForOneMore(m_lastWords);
        block = &m_blocks[b];
        Block upper;
        const std::size_t limit = block->oneKey ? kOneKeyPairs : kBlockPairs;
        if (block->oneKey) {
            upper.oneKey = true;
            upper.head = block->head;
            upper.seconds.reserve(std::min(limit + 1, size - half + kBlockGrowth));
            upper.seconds.assign(block->seconds.begin() + std::ptrdiff_t(half), block->seconds.end());
            block->seconds.erase(block->seconds.begin() + std::ptrdiff_t(half), block->seconds.end());
        } else {
            upper.pairs.reserve(std::min(limit + 1, size - half + kBlockGrowth));
            upper.pairs.assign(block->pairs.begin() + std::ptrdiff_t(half), block->pairs.end());
            block->pairs.erase(block->pairs.begin() + std::ptrdiff_t(half), block->pairs.end());
        }
        // The lower half in room of its own size too: the array the insertion grew has room for
        // a whole block, which the pairs of random keys (new records' keys) seldom fill again.
        FitRoom(*block);
        MakeOneKeyIfSo(*block);
        MakeOneKeyIfSo(upper);
        m_lastWords[b] = LastWord(b);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(b + 1), std::move(upper));
        m_lastWords.insert(m_lastWords.begin() + std::ptrdiff_t(b + 1), LastWord(b + 1));
    } catch (const std::bad_alloc&) {
        return const_iterator(&m_blocks, b, place);
    }
    if (place < half)
        return const_iterator(&m_blocks, b, place);
    return const_iterator(&m_blocks, b + 1, place - half);
}

void CLinkIndex::MakeOneKeyIfSo(Block& block)
{
    if (block.oneKey || block.pairs.size() < kOneKeyAtLeast)
        return;
    const std::uint32_t first = block.pairs.front().first.Number();
    for (const Entry& entry : block.pairs)
        if (entry.first.Number() != first)
            return;
    std::vector<std::uint32_t> seconds;
    try {
        seconds.reserve(block.pairs.size() + kBlockGrowth);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (const Entry& entry : block.pairs)
        seconds.push_back(entry.second.Number());
    block.head = block.pairs.front();
    block.head.second = CLinkKey();
    block.seconds.swap(seconds);
    std::vector<Entry>().swap(block.pairs);
    block.oneKey = true;
}

std::uint64_t CLinkIndex::LastWord(std::size_t block) const
{
    const Block& at = m_blocks[block];
    return CLinkKeyNumbers::Word(at.oneKey ? at.head.first.Number() : at.pairs.back().first.Number());
}

void CLinkIndex::FitRoom(Block& block)
{
    if (block.oneKey)
        FitVector(block.seconds);
    else
        FitVector(block.pairs);
}

std::size_t CLinkIndex::CapacityPairs() const
{
    std::size_t room = 0;
    for (const Block& block : m_blocks)
        room += block.oneKey ? block.seconds.capacity() : block.pairs.capacity();
    return room;
}

std::size_t CLinkIndex::RoomBytes() const
{
    std::size_t room = m_blocks.capacity() * sizeof(Block) + m_lastWords.capacity() * sizeof(std::uint64_t);
    for (const Block& block : m_blocks)
        room += block.seconds.capacity() * sizeof(std::uint32_t) + block.pairs.capacity() * sizeof(Entry);
    return room;
}

CLinkIndex::const_iterator CLinkIndex::erase(const_iterator it)
{
    const std::size_t b = it.m_block;
    Block& block = m_blocks[b];
    const Entry gone = block.At(it.m_place);
    if (block.oneKey)
        block.seconds.erase(block.seconds.begin() + std::ptrdiff_t(it.m_place));
    else
        block.pairs.erase(block.pairs.begin() + std::ptrdiff_t(it.m_place));
    CLinkKeyNumbers::ReleasePairs(&gone, &gone + 1);
    --m_size;
    if (!block.size()) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(b));
        m_lastWords.erase(m_lastWords.begin() + std::ptrdiff_t(b));
        return const_iterator(&m_blocks, b, 0);
    }
    // A block that removals thinned gives back its room (blocks are not merged).
    FitRoom(block);
    if (it.m_place == block.size()) {
        m_lastWords[b] = LastWord(b);
        return const_iterator(&m_blocks, b + 1, 0);
    }
    return it;
}

CLinkIndex::const_iterator CLinkIndex::erase(const_iterator first, const_iterator last)
{
    std::ptrdiff_t count = std::distance(first, last);
    while (count-- > 0)
        first = erase(first);
    return first;
}

void CLinkIndex::SetSecond(const_iterator it, const CObjectID& value)
{
    Block& block = m_blocks[it.m_block];
    const std::uint32_t number = CLinkKeyNumbers::Acquire(value);
    if (block.oneKey) {
        CLinkKeyNumbers::Release(block.seconds[it.m_place]);
        block.seconds[it.m_place] = number;
    } else {
        Entry& entry = block.pairs[it.m_place];
        CLinkKeyNumbers::Release(entry.second.Number());
        entry.second = CLinkKey(number);
    }
}

// A pair is two numbers and a short word: 12 bytes, where two texts and a full word took 24.
static_assert(sizeof(CLinkIndex::Entry) == 12, "a pair is two key numbers and a short word");
