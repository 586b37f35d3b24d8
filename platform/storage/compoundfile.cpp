// The compound file engine: reading and checking the structure, units, allocation, commits.
#include "platform/storage/compoundfile.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace storage {
namespace {

constexpr uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr uint32_t kPrivate = 0xFFFFFFFB; // in use by the working view, not yet linked
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint64_t kCutoff = 4096;
constexpr uint32_t kMiniUnit = 64;
constexpr int kHeaderDifat = 109;
const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// A large commit visits tens of thousands of nodes spread over the heap, each visit a cache
// miss: a few threads, each over its own share, overlap those misses. Runs share(begin, end) on
// helper threads for all but the first share, which runs here. A share whose thread cannot
// start runs here too.
constexpr size_t kMinShare = 4096;
// How many elements each share takes: all of them when there are too few to share.
size_t ShareSize(size_t count)
{
    constexpr size_t kMaxThreads = 8;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t shares = std::max<size_t>(1, std::min({cores, kMaxThreads, count / kMinShare}));
    return std::max<size_t>(1, (count + shares - 1) / shares);
}
template <typename Share>
void InShares(size_t count, Share share)
{
    const size_t size = ShareSize(count);
    std::vector<std::thread> helpers;
    std::vector<std::pair<size_t, size_t>> here{{0, std::min(count, size)}};
    for (size_t begin = size; begin < count; begin += size) {
        const size_t end = std::min(count, begin + size);
        try {
            helpers.emplace_back(share, begin, end);
        } catch (const std::system_error&) {
            here.emplace_back(begin, end);
        }
    }
    for (auto [begin, end] : here)
        share(begin, end);
    for (std::thread& helper : helpers)
        helper.join();
}

// One node as the commit's walk met it, with what the steps after the walk read of it.
struct WalkItem {
    Node* node;
    Node* parent;
    uint32_t sid;
    uint8_t marks;
};
enum : uint8_t { kMarkRelink = 1, kMarkRechain = 2, kMarkFlagged = 4 };

WalkItem ItemOf(Node* n, Node* parent)
{
    uint8_t marks = 0;
    if (n->childrenChanged || n->chainChanged) {
        marks |= kMarkFlagged;
        if (n->IsStorage() && n->childrenChanged)
            marks |= kMarkRelink;
        if (n->type == EntryType::Stream && n->chainChanged)
            marks |= kMarkRechain;
    }
    return {n, parent, n->sid, marks};
}

// The nodes from start down, a storage's elements taken last to first, each with its whole
// subtree before the next. The elements of a storage that holds many (a job's images) are
// walked in shares on a few threads and their items joined in the same order.
void Walk(Node* start, Node* parent, std::vector<WalkItem>& out, bool shared)
{
    std::vector<std::pair<Node*, Node*>> pending{{start, parent}};
    while (!pending.empty()) {
        auto [n, above] = pending.back();
        pending.pop_back();
        out.push_back(ItemOf(n, above));
        if (shared && n->children.size() >= kMinShare) {
            std::vector<Node*> elements;
            elements.reserve(n->children.size());
            for (auto& kv : n->children)
                elements.push_back(kv.second.get());
            const size_t size = ShareSize(elements.size());
            std::vector<std::vector<WalkItem>> parts((elements.size() + size - 1) / size);
            InShares(elements.size(), [&, n = n](size_t begin, size_t end) {
                std::vector<WalkItem>& part = parts[begin / size];
                for (size_t j = end; j-- > begin;)
                    Walk(elements[j], n, part, false);
            });
            for (size_t s = parts.size(); s-- > 0;)
                out.insert(out.end(), parts[s].begin(), parts[s].end());
            continue;
        }
        for (auto& kv : n->children)
            pending.emplace_back(kv.second.get(), n);
    }
}

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

uint32_t OnDisk(uint32_t v) { return v == kPrivate ? kFree : v; }

uint64_t UnitsFor(uint64_t size, uint32_t unit) { return (size + unit - 1) / unit; }

// Walks size bytes from offset along a chain of units, calling each(first unit, offset within it,
// bytes) once per run of consecutive units, so a run goes in one call; stops at the first failure.
template <class Each>
HRESULT ForEachRun(const std::vector<uint32_t>& chain, uint32_t unit, uint64_t offset, uint32_t size, Each each)
{
    size_t index = size_t(offset / unit);
    uint32_t within = uint32_t(offset % unit);
    while (size) {
        if (index >= chain.size())
            return STG_E_DOCFILECORRUPT;
        uint32_t take = std::min(unit - within, size);
        size_t next = index + 1;
        while (take < size && next < chain.size() && chain[next] == chain[next - 1] + 1) {
            take += std::min(unit, size - take);
            ++next;
        }
        const HRESULT hr = each(chain[index], within, take);
        if (FAILED(hr))
            return hr;
        size -= take;
        index = next;
        within = 0;
    }
    return S_OK;
}

} // namespace

// Sectors a commit writes, gathered so that neighbours go to the file in one write. The buffers
// stay with the file from commit to commit: fresh memory costs a page fault per page.
class SectorQueue {
public:
    void Start(uint32_t sectorSize)
    {
        m_size = sectorSize;
        m_items.clear();
        m_bytes.clear();
    }
    bool Empty() const { return m_items.empty(); }
    void Reserve(size_t sectors)
    {
        m_items.reserve(sectors);
        m_bytes.reserve(sectors * m_size);
    }
    void Add(uint32_t sector, const uint8_t* data)
    {
        m_items.push_back({sector, m_bytes.size()});
        m_bytes.insert(m_bytes.end(), data, data + m_size);
    }
    // Calls write(first sector, bytes, count) once per run of consecutive sectors; a sector
    // queued twice goes with its last contents.
    template <class Write>
    HRESULT Drain(Write write)
    {
        std::stable_sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) { return a.sector < b.sector; });
        // Later copies of a sector replace earlier ones.
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (kept && m_items[kept - 1].sector == m_items[i].sector)
                m_items[kept - 1] = m_items[i];
            else
                m_items[kept++] = m_items[i];
        }
        m_items.resize(kept);
        for (size_t i = 0; i < m_items.size();) {
            // Neighbours go in one write: from where they lie when they were queued in their
            // order, else gathered.
            size_t end = i + 1;
            bool inOrder = true;
            while (end < m_items.size() && m_items[end].sector == m_items[end - 1].sector + 1 && end - i < 8192) {
                inOrder = inOrder && m_items[end].at == m_items[end - 1].at + m_size;
                ++end;
            }
            const uint8_t* data = m_bytes.data() + m_items[i].at;
            if (!inOrder) {
                m_run.resize((end - i) * m_size);
                for (size_t k = i; k < end; ++k)
                    std::memcpy(m_run.data() + (k - i) * m_size, m_bytes.data() + m_items[k].at, m_size);
                data = m_run.data();
            }
            const HRESULT hr = write(m_items[i].sector, data, uint32_t((end - i) * m_size));
            if (FAILED(hr))
                return hr;
            i = end;
        }
        m_items.clear();
        m_bytes.clear();
        return S_OK;
    }

private:
    struct Item {
        uint32_t sector;
        size_t at;
    };
    uint32_t m_size = 512;
    std::vector<Item> m_items;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_run;
};

namespace {

#define RETURN_IF_FAILED(expr)                                                                               \
    do {                                                                                                     \
        HRESULT hr_ = (expr);                                                                                \
        if (FAILED(hr_))                                                                                     \
            return hr_;                                                                                      \
    } while (0)

} // namespace

CompoundFile::~CompoundFile()
{
    if (m_bytes && m_writable && m_keptFreed)
        FreeKeptEntries();
    if (m_bytes)
        m_bytes->Release();
}

void CompoundFile::FreeKeptEntries()
{
    // The last commit's header is on the disk, so nothing reads the old state's entries that
    // its pages written in place kept; the working view's own work is dropped with the file.
    const uint32_t perPage = m_sectorSize / 4;
    std::vector<uint8_t> page(m_sectorSize);
    bool wrote = false;
    for (size_t p = 0; p < m_fatPages.size(); ++p) {
        bool kept = false;
        for (uint32_t i = 0; i < perPage; ++i) {
            const size_t s = p * perPage + i;
            uint32_t v = DiskEntry(s);
            if (v != kFree && !Reached(uint32_t(s))) {
                v = kFree;
                kept = true;
            }
            Put32(page.data() + 4 * i, v);
        }
        if (!kept)
            continue;
        if (FAILED(WriteRaw(SectorOffset(m_fatPages[p]), page.data(), m_sectorSize)))
            return;
        for (uint32_t i = 0; i < perPage; ++i) {
            const size_t s = p * perPage + i;
            if (s < m_diskFat.size() && !Reached(uint32_t(s)))
                m_diskFat[s] = kFree;
        }
        wrote = true;
    }
    if (wrote)
        m_bytes->Flush();
    m_keptFreed = false;
}

// ---- raw access -------------------------------------------------------------------------------

HRESULT CompoundFile::ReadRaw(uint64_t offset, void* buffer, uint32_t size)
{
    ULONG got = 0;
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    RETURN_IF_FAILED(m_bytes->ReadAt(at, buffer, size, &got));
    // A short last sector reads as zeros.
    if (got < size)
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, size - got);
    return S_OK;
}

HRESULT CompoundFile::WriteRaw(uint64_t offset, const void* buffer, uint32_t size)
{
    ULONG done = 0;
    ULARGE_INTEGER at;
    at.QuadPart = offset;
    RETURN_IF_FAILED(m_bytes->WriteAt(at, buffer, size, &done));
    return done == size ? S_OK : STG_E_WRITEFAULT;
}

HRESULT CompoundFile::ReadUnits(const std::vector<uint32_t>& chain, bool mini, uint64_t offset, void* buffer,
                                uint32_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    return ForEachRun(chain, UnitSize(mini), offset, size, [&](uint32_t first, uint32_t within, uint32_t take) {
        const HRESULT hr = mini ? ReadUnits(m_root->chain, false, uint64_t(first) * kMiniUnit + within, out, take)
                                : ReadRaw(SectorOffset(first) + within, out, take);
        out += take;
        return hr;
    });
}

HRESULT CompoundFile::WriteUnits(const std::vector<uint32_t>& chain, bool mini, uint64_t offset, const void* buffer,
                                 uint32_t size)
{
    const auto* in = static_cast<const uint8_t*>(buffer);
    return ForEachRun(chain, UnitSize(mini), offset, size, [&](uint32_t first, uint32_t within, uint32_t take) {
        const HRESULT hr = mini ? ContainerWrite(uint64_t(first) * kMiniUnit + within, in, take)
                                : WriteRaw(SectorOffset(first) + within, in, take);
        in += take;
        return hr;
    });
}

// The mini stream is physical storage shared by every view: a committed sector of it is
// copied to a new place before it changes.
HRESULT CompoundFile::ContainerWrite(uint64_t offset, const void* buffer, uint32_t size)
{
    auto& chain = m_root->chain;
    const auto* in = static_cast<const uint8_t*>(buffer);
    std::vector<uint8_t> sector;
    while (size) {
        size_t index = size_t(offset / m_sectorSize);
        uint32_t within = uint32_t(offset % m_sectorSize);
        uint32_t take = std::min(m_sectorSize - within, size);
        if (index >= chain.size())
            return STG_E_DOCFILECORRUPT;
        uint32_t s = chain[index];
        if (IsCommitted(false, s)) {
            sector.resize(m_sectorSize);
            RETURN_IF_FAILED(ReadRaw(SectorOffset(s), sector.data(), m_sectorSize));
            std::memcpy(sector.data() + within, in, take);
            uint32_t moved;
            RETURN_IF_FAILED(AllocateSector(&moved));
            RETURN_IF_FAILED(WriteRaw(SectorOffset(moved), sector.data(), m_sectorSize));
            chain[index] = moved;
            MarkFree(false, s);
            m_root->chainChanged = true;
        } else {
            RETURN_IF_FAILED(WriteRaw(SectorOffset(s) + within, in, take));
        }
        in += take;
        size -= take;
        offset += take;
    }
    return S_OK;
}

// ---- allocation ------------------------------------------------------------------------------

bool CompoundFile::IsCommitted(bool mini, uint32_t unit) const
{
    const auto& c = mini ? m_miniCommitted : m_committed;
    return unit < c.size() && c[unit];
}

bool CompoundFile::Owns(const Level& level, bool mini, uint32_t unit) const
{
    if (level.IsBase())
        return !IsCommitted(mini, unit);
    const auto& set = mini ? level.miniSectors : level.sectors;
    return set.count(unit) != 0;
}

void CompoundFile::SetEntry(bool mini, uint32_t unit, uint32_t value)
{
    auto& table = Table(mini);
    if (unit >= table.size())
        table.resize(size_t(unit) + 1, kFree);
    if (table[unit] == value)
        return;
    bool diskChange = OnDisk(table[unit]) != OnDisk(value);
    table[unit] = value;
    if (diskChange) {
        auto& dirty = mini ? m_miniPageDirty : m_fatPageDirty;
        size_t page = unit / (m_sectorSize / 4);
        if (page >= dirty.size())
            dirty.resize(page + 1, true);
        dirty[page] = true;
    }
}

HRESULT CompoundFile::Allocate(Level& level, bool mini, uint32_t* unit)
{
    auto& table = Table(mini);
    auto& reusable = mini ? m_miniReusable : m_reusable;
    size_t& scan = mini ? m_miniScan : m_scan;
    uint32_t found = kFree;
    while (!reusable.empty() && found == kFree) {
        uint32_t c = reusable.back();
        reusable.pop_back();
        if (c < table.size() && table[c] == kFree && !IsCommitted(mini, c))
            found = c;
    }
    while (found == kFree && scan < table.size()) {
        if (table[scan] == kFree && !IsCommitted(mini, uint32_t(scan)))
            found = uint32_t(scan);
        ++scan;
    }
    if (found == kFree) {
        if (table.size() >= kMaxRegular)
            return STG_E_MEDIUMFULL;
        found = uint32_t(table.size());
        table.push_back(kFree);
        scan = table.size();
    }
    if (mini && uint64_t(found + 1) * kMiniUnit > m_root->size) {
        HRESULT hr = GrowContainer(uint64_t(found + 1) * kMiniUnit);
        if (FAILED(hr)) {
            reusable.push_back(found);
            return hr;
        }
    }
    SetEntry(mini, found, kPrivate);
    if (!level.IsBase())
        (mini ? level.miniSectors : level.sectors).insert(found);
    *unit = found;
    return S_OK;
}

HRESULT CompoundFile::AllocateSector(uint32_t* sector) { return Allocate(m_base, false, sector); }

bool CompoundFile::SectorAvailable(uint32_t sector) const
{
    return sector < kMaxRegular && (sector >= m_fat.size() || (m_fat[sector] == kFree && !IsCommitted(false, sector)));
}

// Sectors of 512 bytes go in groups of eight that fill one page of 4 KiB (sector 8t + 7 starts at
// 4096 (t + 1)): the page cache and the disk take whole pages, and the data of such a group is a
// sector of a version 4 file where it lies. Mini units and 4 KiB sectors are aligned already.
HRESULT CompoundFile::AllocateStreamUnit(Level& level, const std::vector<uint32_t>& chain, size_t index, uint32_t* unit)
{
    if (m_sectorSize != 512)
        return Allocate(level, false, unit);
    uint32_t want = kFree;
    if (index % 8 != 0 && index > 0 && index - 1 < chain.size() && chain[index - 1] % 8 != 6)
        want = chain[index - 1] + 1;
    if (want != kFree && !SectorAvailable(want))
        want = kFree;
    if (want == kFree && index % 8 == 0) {
        auto groupFree = [&](uint64_t t) {
            for (uint32_t k = 0; k < 8; ++k)
                if (!SectorAvailable(uint32_t(8 * t + 7 + k)))
                    return false;
            return true;
        };
        // The group after the stream's last one keeps the stream in one run.
        if (index > 0 && index - 1 < chain.size() && chain[index - 1] % 8 == 6 && groupFree((uint64_t(chain[index - 1]) + 1) / 8))
            want = chain[index - 1] + 1;
        while (want == kFree && 8 * uint64_t(m_groupScan) + 14 < m_fat.size()) {
            if (groupFree(m_groupScan))
                want = uint32_t(8 * uint64_t(m_groupScan) + 7);
            else
                ++m_groupScan;
        }
        if (want == kFree) {
            // Past the table's end: the first group that starts there.
            uint64_t t = m_fat.size() / 8;
            while (!groupFree(t))
                ++t;
            if (8 * t + 14 >= kMaxRegular)
                return Allocate(level, false, unit);
            want = uint32_t(8 * t + 7);
        }
    }
    if (want == kFree)
        return Allocate(level, false, unit);
    while (m_fat.size() <= want)
        m_fat.push_back(kFree);
    SetEntry(false, want, kPrivate);
    if (!level.IsBase())
        level.sectors.insert(want);
    *unit = want;
    return S_OK;
}

void CompoundFile::MarkFree(bool mini, uint32_t unit)
{
    SetEntry(mini, unit, kFree);
    if (!IsCommitted(mini, unit))
        (mini ? m_miniReusable : m_reusable).push_back(unit);
}

void CompoundFile::FreeUnit(Level& level, bool mini, uint32_t unit)
{
    if (level.IsBase()) {
        MarkFree(mini, unit);
        return;
    }
    auto& set = mini ? level.miniSectors : level.sectors;
    if (set.erase(unit))
        MarkFree(mini, unit);
}

HRESULT CompoundFile::GrowContainer(uint64_t size)
{
    uint64_t need = UnitsFor(size, m_sectorSize);
    while (m_root->chain.size() < need) {
        uint32_t s;
        RETURN_IF_FAILED(AllocateSector(&s));
        m_root->chain.push_back(s);
        m_root->chainChanged = true;
    }
    m_root->size = std::max(m_root->size, size);
    return S_OK;
}

// ---- streams ---------------------------------------------------------------------------------

HRESULT CompoundFile::Read(const Node& stream, uint64_t offset, void* buffer, uint32_t size, uint32_t* read)
{
    if (read)
        *read = 0;
    if (offset >= stream.size || size == 0)
        return S_OK;
    uint32_t n = uint32_t(std::min<uint64_t>(size, stream.size - offset));
    RETURN_IF_FAILED(ReadUnits(stream.chain, stream.mini, offset, buffer, n));
    if (read)
        *read = n;
    return S_OK;
}

HRESULT CompoundFile::AppendUnits(Node& stream, Level& level, size_t count)
{
    // A stream that grows past a part-filled group whose next sector went elsewhere, or whose
    // last sector is about to be replaced, moves the group's few sectors to a free group first.
    auto& chain = stream.chain;
    if (count && !stream.mini && m_sectorSize == 512 && chain.size() % 8 != 0 &&
        (!SectorAvailable(chain.back() + 1) || !Owns(level, false, chain.back()))) {
        const size_t start = chain.size() / 8 * 8;
        std::vector<uint8_t> unit(m_sectorSize);
        std::vector<uint32_t> moved(chain.begin(), chain.begin() + std::ptrdiff_t(start));
        for (size_t i = start; i < chain.size(); ++i) {
            uint32_t fresh;
            RETURN_IF_FAILED(AllocateStreamUnit(level, moved, i, &fresh));
            RETURN_IF_FAILED(ReadRaw(SectorOffset(chain[i]), unit.data(), m_sectorSize));
            RETURN_IF_FAILED(WriteRaw(SectorOffset(fresh), unit.data(), m_sectorSize));
            moved.push_back(fresh);
        }
        for (size_t i = start; i < chain.size(); ++i) {
            FreeUnit(level, false, chain[i]);
            chain[i] = moved[i];
        }
        stream.chainChanged = true;
    }
    for (size_t i = 0; i < count; ++i) {
        uint32_t u;
        if (stream.mini)
            RETURN_IF_FAILED(Allocate(level, true, &u));
        else
            RETURN_IF_FAILED(AllocateStreamUnit(level, stream.chain, stream.chain.size(), &u));
        stream.chain.push_back(u);
        stream.chainChanged = true;
    }
    return S_OK;
}

HRESULT CompoundFile::MoveData(Node& stream, Level& level, bool toMini, uint64_t keep)
{
    uint64_t n = std::min(keep, stream.size);
    std::vector<uint8_t> data(static_cast<size_t>(n));
    if (n)
        RETURN_IF_FAILED(ReadUnits(stream.chain, stream.mini, 0, data.data(), uint32_t(n)));
    for (uint32_t u : stream.chain)
        FreeUnit(level, stream.mini, u);
    stream.chain.clear();
    stream.size = 0;
    stream.mini = toMini;
    stream.chainChanged = true;
    return n ? Write(stream, level, 0, data.data(), uint32_t(n)) : S_OK;
}

HRESULT CompoundFile::Write(Node& stream, Level& level, uint64_t offset, const void* buffer, uint32_t size)
{
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    if (size == 0)
        return S_OK;
    const uint64_t end = offset + size;
    if (end > (1ULL << 48))
        return STG_E_MEDIUMFULL;
    if (offset > stream.size)
        RETURN_IF_FAILED(Resize(stream, level, offset));
    const uint64_t oldSize = stream.size;
    const uint64_t newSize = std::max(oldSize, end);
    if (stream.mini && newSize >= kCutoff)
        RETURN_IF_FAILED(MoveData(stream, level, false, oldSize));
    const bool mini = stream.mini;
    const uint32_t unit = UnitSize(mini);
    uint64_t need = UnitsFor(newSize, unit);
    if (stream.chain.size() < need)
        RETURN_IF_FAILED(AppendUnits(stream, level, size_t(need - stream.chain.size())));

    // Units this view does not own are written to new places; the old ones stay for the
    // committed state or the parent's view. Partly overwritten units keep their other bytes.
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t first = size_t(offset / unit);
    size_t last = size_t((end - 1) / unit);
    std::vector<uint8_t> tmp;
    // A write that starts inside a group of sectors moves the group's earlier sectors with it,
    // so the group stays whole.
    if (!mini && m_sectorSize == 512 && first % 8 != 0 && !Owns(level, false, stream.chain[first])) {
        tmp.assign(unit, 0);
        for (size_t i = first / 8 * 8; i < first; ++i) {
            uint32_t old = stream.chain[i];
            if (Owns(level, false, old))
                continue;
            uint32_t fresh;
            RETURN_IF_FAILED(AllocateStreamUnit(level, stream.chain, i, &fresh));
            RETURN_IF_FAILED(ReadRaw(SectorOffset(old), tmp.data(), unit));
            RETURN_IF_FAILED(WriteRaw(SectorOffset(fresh), tmp.data(), unit));
            stream.chain[i] = fresh;
            stream.chainChanged = true;
            FreeUnit(level, false, old);
        }
    }
    for (size_t i = first; i <= last; ++i) {
        uint32_t old = stream.chain[i];
        if (Owns(level, mini, old))
            continue;
        uint32_t fresh;
        if (mini)
            RETURN_IF_FAILED(Allocate(level, true, &fresh));
        else
            RETURN_IF_FAILED(AllocateStreamUnit(level, stream.chain, i, &fresh));
        uint64_t unitStart = uint64_t(i) * unit;
        bool keepHead = i == first && offset > unitStart;
        bool keepTail = i == last && end < unitStart + unit && end < oldSize;
        if (keepHead || keepTail) {
            tmp.assign(unit, 0);
            RETURN_IF_FAILED(ReadUnits(std::vector<uint32_t>{old}, mini, 0, tmp.data(), unit));
            uint64_t from = std::max(offset, unitStart);
            uint64_t to = std::min(end, unitStart + unit);
            std::memcpy(tmp.data() + (from - unitStart), in + (from - offset), size_t(to - from));
            RETURN_IF_FAILED(WriteUnits(std::vector<uint32_t>{fresh}, mini, 0, tmp.data(), unit));
        }
        stream.chain[i] = fresh;
        stream.chainChanged = true;
        FreeUnit(level, mini, old);
    }
    RETURN_IF_FAILED(WriteUnits(stream.chain, mini, offset, buffer, size));
    stream.size = newSize;
    return S_OK;
}

HRESULT CompoundFile::Resize(Node& stream, Level& level, uint64_t size)
{
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    if (size == stream.size)
        return S_OK;
    if (size > (1ULL << 48))
        return STG_E_MEDIUMFULL;
    if (size < kCutoff && !stream.mini)
        return MoveData(stream, level, true, size);
    if (size >= kCutoff && stream.mini)
        RETURN_IF_FAILED(MoveData(stream, level, false, stream.size));
    if (size < stream.size) {
        size_t need = size_t(UnitsFor(size, UnitSize(stream.mini)));
        for (size_t i = need; i < stream.chain.size(); ++i)
            FreeUnit(level, stream.mini, stream.chain[i]);
        if (stream.chain.size() > need) {
            stream.chain.resize(need);
            stream.chainChanged = true;
        }
        stream.size = size;
        return S_OK;
    }
    // Growth reads as zeros, whatever the reused units held before.
    static const std::vector<uint8_t> zeros(64 * 1024, 0);
    while (stream.size < size) {
        uint32_t n = uint32_t(std::min<uint64_t>(zeros.size(), size - stream.size));
        RETURN_IF_FAILED(Write(stream, level, stream.size, zeros.data(), n));
    }
    return S_OK;
}

void CompoundFile::ReleaseUnits(const Node& subtree, Level& level)
{
    ForEachNode(subtree, [&](const Node& n) {
        if (n.type == EntryType::Stream)
            for (uint32_t u : n.chain)
                FreeUnit(level, n.mini, u);
    });
}

void CompoundFile::CommitLevel(const Node& oldTree, const Node& newTree, Level& child)
{
    Level& parent = *child.parent;
    std::unordered_set<uint32_t> keep, keepMini;
    ForEachNode(newTree, [&](const Node& n) {
        if (n.type == EntryType::Stream)
            (n.mini ? keepMini : keep).insert(n.chain.begin(), n.chain.end());
    });
    ForEachNode(oldTree, [&](const Node& n) {
        if (n.type != EntryType::Stream)
            return;
        const auto& k = n.mini ? keepMini : keep;
        for (uint32_t u : n.chain)
            if (!k.count(u))
                FreeUnit(parent, n.mini, u);
    });
    if (!parent.IsBase()) {
        parent.sectors.insert(child.sectors.begin(), child.sectors.end());
        parent.miniSectors.insert(child.miniSectors.begin(), child.miniSectors.end());
    }
    child.sectors.clear();
    child.miniSectors.clear();
}

void CompoundFile::DropLevel(Level& child)
{
    for (uint32_t u : child.sectors)
        MarkFree(false, u);
    for (uint32_t u : child.miniSectors)
        MarkFree(true, u);
    child.sectors.clear();
    child.miniSectors.clear();
}

// ---- commit ----------------------------------------------------------------------------------

void CompoundFile::Materialize(const std::vector<uint32_t>& chain, bool mini)
{
    for (size_t i = 0; i < chain.size(); ++i)
        SetEntry(mini, chain[i], i + 1 < chain.size() ? chain[i + 1] : kEnd);
}

HRESULT CompoundFile::WriteChainSector(std::vector<uint32_t>& chain, size_t index, const uint8_t* data, SectorQueue& queue)
{
    uint32_t s = chain[index];
    if (IsCommitted(false, s)) {
        uint32_t moved;
        RETURN_IF_FAILED(AllocateSector(&moved));
        MarkFree(false, s);
        chain[index] = moved;
        s = moved;
    }
    queue.Add(s, data);
    return S_OK;
}

// A FAT page may be rewritten where it lies when every entry that changes belongs to a sector
// the state on disk does not use; a sector that state uses and the new one frees keeps its
// entry until a later commit. Only a changed link of a used sector (a chain that grew, shrank
// or had a sector replaced) needs the page moved.
bool CompoundFile::FatPageFitsInPlace(size_t page) const
{
    const size_t perPage = m_sectorSize / 4;
    for (size_t s = page * perPage; s < (page + 1) * perPage; ++s) {
        const uint32_t now = s < m_fat.size() ? OnDisk(m_fat[s]) : kFree;
        if (now != kFree && now != DiskEntry(s) && Reached(uint32_t(s)))
            return false;
    }
    return true;
}

HRESULT CompoundFile::Commit()
{
    if (!m_writable)
        return STG_E_ACCESSDENIED;
    if (NeedsVersion4())
        return CommitVersion4();

    const uint32_t perPage = m_sectorSize / 4;
    const uint32_t entriesPerSector = m_sectorSize / kEntrySize;

    // Slots: existing nodes keep theirs, new ones take the lowest free slot; a storage that
    // got a new element relinks its children. The walk notes the nodes each later step needs,
    // so those steps visit only them: a large file's nodes lie all over the heap, and each visit
    // of one costs a cache miss.
    std::vector<WalkItem> nodes;
    nodes.reserve(m_diskEntries.size() / kEntrySize + 16);
    std::vector<WalkItem*> unslotted;
    std::vector<Node*> relink;
    std::vector<Node*> rechained;
    std::vector<Node*> flagged;
    std::vector<bool> used(1, true);
    m_root->sid = 0;
    Walk(m_root.get(), nullptr, nodes, true);
    // Each node claims its slot in the walk's order.
    for (WalkItem& it : nodes) {
        if (it.parent) {
            uint32_t sid = it.sid;
            if (sid != kNoStream && sid < used.size() && used[sid])
                it.node->sid = sid = kNoStream; // two nodes claimed one slot: the second moves
            else if (sid != kNoStream) {
                if (sid >= used.size())
                    used.resize(size_t(sid) + 1, false);
                used[sid] = true;
            }
            if (sid == kNoStream)
                unslotted.push_back(&it);
        }
        if (it.marks & kMarkFlagged)
            flagged.push_back(it.node);
        if (it.marks & kMarkRelink)
            relink.push_back(it.node);
        if (it.marks & kMarkRechain)
            rechained.push_back(it.node);
    }
    size_t nextSlot = 1;
    for (WalkItem* it : unslotted) {
        while (nextSlot < used.size() && used[nextSlot])
            ++nextSlot;
        if (nextSlot >= used.size())
            used.resize(nextSlot + 1, false);
        used[nextSlot] = true;
        it->node->sid = uint32_t(nextSlot);
        if (!it->parent->childrenChanged) {
            it->parent->childrenChanged = true;
            relink.push_back(it->parent);
        }
    }
    const bool v4 = m_version == 4;
    auto stored = [&](uint32_t sid, RawEntry* e) {
        return size_t(sid) * kEntrySize + kEntrySize <= m_diskEntries.size() &&
               DecodeEntry(m_diskEntries.data() + size_t(sid) * kEntrySize, v4, e);
    };
    // Each storage relinks only its own children, so storages relink side by side, while one
    // more thread brings the allocation tables up to date (they are no node's).
    const std::function<bool(uint32_t, RawEntry*)> storedEntry = stored;
    auto materialize = [&] {
        for (size_t i = 0; i < rechained.size(); ++i) {
            if (i + 8 < rechained.size())
                __builtin_prefetch(rechained[i + 8]);
            if (i + 4 < rechained.size())
                __builtin_prefetch(rechained[i + 4]->chain.data());
            Materialize(rechained[i]->chain, rechained[i]->mini);
        }
    };
    std::thread tables;
    if (relink.size() >= kMinShare) {
        try {
            tables = std::thread(materialize);
        } catch (const std::system_error&) {
        }
    }
    if (!tables.joinable())
        materialize();
    InShares(relink.size(), [&](size_t begin, size_t end) {
        // Three steps ahead: the storage, then its first child's tree node, then that child.
        for (size_t i = begin; i < end; ++i) {
            if (i + 6 < end)
                __builtin_prefetch(relink[i + 6]);
            if (i + 3 < end && !relink[i + 3]->children.empty())
                __builtin_prefetch(&*relink[i + 3]->children.begin());
            if (i + 1 < end && !relink[i + 1]->children.empty())
                __builtin_prefetch(relink[i + 1]->children.begin()->second.get());
            RelinkChildren(*relink[i], storedEntry);
        }
    });
    if (tables.joinable())
        tables.join();
    if (m_root->chainChanged)
        Materialize(m_root->chain, false);

    // Directory sectors whose entries differ from what the file holds.
    if (!m_queue) {
        m_queue = std::make_unique<SectorQueue>();
        m_lateQueue = std::make_unique<SectorQueue>();
    }
    SectorQueue& queue = *m_queue;
    queue.Start(m_sectorSize);
    size_t slotCount = std::max(used.size(), m_diskEntries.size() / kEntrySize);
    slotCount = std::max<size_t>(UnitsFor(slotCount, entriesPerSector) * entriesPerSector, entriesPerSector);
    // Room for every sector the commit might write, so the queue never moves its bytes.
    queue.Reserve(m_dirChain.size() + UnitsFor(slotCount, entriesPerSector) + m_miniFatChain.size() +
                  UnitsFor(m_miniFat.size(), perPage) + 2 * UnitsFor(m_fat.size(), perPage) + m_difat.size() + 64);
    std::vector<uint8_t> entries(slotCount * kEntrySize);
    {
        // Unused slots hold the empty entry: encoded once, copied into each; the nodes write theirs.
        uint8_t emptyEntry[kEntrySize];
        EncodeEntry(RawEntry(), emptyEntry);
        for (size_t i = 0; i < slotCount; ++i) {
            if (i >= used.size() || !used[i])
                std::memcpy(entries.data() + i * kEntrySize, emptyEntry, kEntrySize);
        }
    }
    // Every node writes its own slot; the nodes and their names are fetched ahead of their turn.
    InShares(
        nodes.size(),
        [&](size_t begin, size_t end) {
            constexpr size_t kAhead = 8;
            for (size_t i = begin; i < end; ++i) {
                if (i + 2 * kAhead < end)
                    __builtin_prefetch(nodes[i + 2 * kAhead].node);
                if (i + kAhead < end) {
                    __builtin_prefetch(nodes[i + kAhead].node->name.constData());
                    __builtin_prefetch(nodes[i + kAhead].node->chain.data());
                }
                EncodeNodeEntry(*nodes[i].node, kEnd, entries.data() + size_t(nodes[i].node->sid) * kEntrySize);
            }
        });
    size_t dirSectors = slotCount / entriesPerSector;
    size_t oldDirSectors = m_diskEntries.size() / m_sectorSize;
    while (m_dirChain.size() < dirSectors) {
        uint32_t s;
        RETURN_IF_FAILED(AllocateSector(&s));
        m_dirChain.push_back(s);
    }
    for (size_t k = 0; k < dirSectors; ++k) {
        const uint8_t* image = entries.data() + k * m_sectorSize;
        if (k < oldDirSectors && std::memcmp(image, m_diskEntries.data() + k * m_sectorSize, m_sectorSize) == 0)
            continue;
        RETURN_IF_FAILED(WriteChainSector(m_dirChain, k, image, queue));
    }
    Materialize(m_dirChain, false);

    // Mini FAT pages that changed.
    std::vector<uint8_t> page(m_sectorSize);
    size_t miniPages = UnitsFor(m_miniFat.size(), perPage);
    m_miniPageDirty.resize(std::max(m_miniPageDirty.size(), miniPages), true);
    while (m_miniFatChain.size() < miniPages) {
        uint32_t s;
        RETURN_IF_FAILED(AllocateSector(&s));
        m_miniPageDirty[m_miniFatChain.size()] = true;
        m_miniFatChain.push_back(s);
    }
    for (size_t p = 0; p < miniPages; ++p) {
        if (!m_miniPageDirty[p])
            continue;
        for (uint32_t i = 0; i < perPage; ++i) {
            size_t u = p * perPage + i;
            Put32(page.data() + 4 * i, u < m_miniFat.size() ? OnDisk(m_miniFat[u]) : kFree);
        }
        RETURN_IF_FAILED(WriteChainSector(m_miniFatChain, p, page.data(), queue));
    }
    Materialize(m_miniFatChain, false);

    // FAT pages and DIFAT sectors. A changed one is written where it lies when the state on
    // disk does not read what changes in it (see FatPageFitsInPlace; a DIFAT sector whose new
    // entries lie past the FAT pages that state counts); else it moves off the committed
    // sectors, which changes the FAT and the DIFAT again, until nothing moves. A moved DIFAT
    // sector changes the link in the one before it, up to the header.
    const std::vector<uint32_t> diskPages = m_fatPages;
    const std::vector<uint32_t> diskDifat = m_difat;
    auto difatImage = [&](const std::vector<uint32_t>& pages, const std::vector<uint32_t>& difat, size_t d, uint8_t* out) {
        for (uint32_t i = 0; i + 1 < perPage; ++i) {
            size_t p = kHeaderDifat + d * (perPage - 1) + i;
            Put32(out + 4 * i, p < pages.size() ? pages[p] : kFree);
        }
        Put32(out + 4 * (perPage - 1), d + 1 < difat.size() ? difat[d + 1] : kEnd);
    };
    std::vector<uint8_t> before(m_sectorSize);
    // A committed DIFAT sector may take its new contents in place when only entries of pages
    // past those the state on disk counts differ, and its link stays.
    auto difatFitsInPlace = [&](size_t d, const uint8_t* image) {
        if (d >= diskDifat.size() || !Reached(m_difat[d]))
            return false;
        difatImage(diskPages, diskDifat, d, before.data());
        if (std::memcmp(before.data() + 4 * (perPage - 1), image + 4 * (perPage - 1), 4) != 0)
            return false;
        for (uint32_t i = 0; i + 1 < perPage; ++i) {
            size_t p = kHeaderDifat + d * (perPage - 1) + i;
            if (p < m_diskFatPages && std::memcmp(before.data() + 4 * i, image + 4 * i, 4) != 0)
                return false;
        }
        return true;
    };
    auto difatChanged = [&](size_t d, const uint8_t* image) {
        if (d >= diskDifat.size() || m_difat[d] != diskDifat[d])
            return true;
        difatImage(diskPages, diskDifat, d, before.data());
        return std::memcmp(before.data(), image, m_sectorSize) != 0;
    };
    bool moved = true;
    while (moved) {
        moved = false;
        for (size_t pages = UnitsFor(m_fat.size(), perPage); m_fatPages.size() < pages;
             pages = UnitsFor(m_fat.size(), perPage)) {
            uint32_t s;
            RETURN_IF_FAILED(AllocateSector(&s));
            SetEntry(false, s, kFatSect);
            m_fatPages.push_back(s);
            size_t p = m_fatPages.size() - 1;
            if (p >= m_fatPageDirty.size())
                m_fatPageDirty.resize(p + 1, true);
            m_fatPageDirty[p] = true;
            moved = true;
        }
        size_t pages = m_fatPages.size();
        size_t difatNeeded = pages > size_t(kHeaderDifat) ? UnitsFor(pages - kHeaderDifat, perPage - 1) : 0;
        while (m_difat.size() < difatNeeded) {
            uint32_t s;
            RETURN_IF_FAILED(AllocateSector(&s));
            SetEntry(false, s, kDifSect);
            m_difat.push_back(s);
            moved = true;
        }
        m_fatPageDirty.resize(std::max(m_fatPageDirty.size(), m_fatPages.size()), true);
        for (size_t p = 0; p < m_fatPages.size(); ++p) {
            if (!m_fatPageDirty[p] || !IsCommitted(false, m_fatPages[p]) ||
                (Reached(m_fatPages[p]) && FatPageFitsInPlace(p)))
                continue;
            uint32_t s;
            RETURN_IF_FAILED(AllocateSector(&s));
            SetEntry(false, s, kFatSect);
            SetEntry(false, m_fatPages[p], kFree);
            m_fatPages[p] = s;
            moved = true;
        }
        for (size_t d = m_difat.size(); d-- > 0;) {
            if (!IsCommitted(false, m_difat[d]))
                continue;
            difatImage(m_fatPages, m_difat, d, page.data());
            if (!difatChanged(d, page.data()) || difatFitsInPlace(d, page.data()))
                continue;
            uint32_t s;
            RETURN_IF_FAILED(AllocateSector(&s));
            SetEntry(false, s, kDifSect);
            SetEntry(false, m_difat[d], kFree);
            m_difat[d] = s;
            moved = true;
        }
    }
    // A page written in place keeps the entries of used sectors the new state frees.
    m_diskFat.resize(m_fatPages.size() * perPage, kFree);
    for (size_t p = 0; p < m_fatPages.size(); ++p) {
        if (!m_fatPageDirty[p])
            continue;
        const bool inPlace = p < diskPages.size() && m_fatPages[p] == diskPages[p];
        bool changed = !inPlace;
        for (uint32_t i = 0; i < perPage; ++i) {
            size_t s = p * perPage + i;
            uint32_t v = s < m_fat.size() ? OnDisk(m_fat[s]) : kFree;
            if (inPlace && v == kFree && Reached(uint32_t(s)))
                v = m_diskFat[s];
            changed |= v != m_diskFat[s];
            m_diskFat[s] = v;
            Put32(page.data() + 4 * i, v);
        }
        if (changed)
            queue.Add(m_fatPages[p], page.data());
    }
    // A DIFAT sector the state on disk reads goes last, once the FAT pages its new entries list
    // are on the disk: an independent reader reads every entry it holds.
    SectorQueue& late = *m_lateQueue;
    late.Start(m_sectorSize);
    for (size_t d = 0; d < m_difat.size(); ++d) {
        difatImage(m_fatPages, m_difat, d, page.data());
        if (difatChanged(d, page.data()))
            (Reached(m_difat[d]) ? late : queue).Add(m_difat[d], page.data());
    }
    auto write = [&](uint32_t first, const uint8_t* data, uint32_t size) { return WriteRaw(SectorOffset(first), data, size); };
    RETURN_IF_FAILED(queue.Drain(write));
    {
        // A stream's last sector may end the file part-written: readers count whole sectors.
        size_t inUse = m_fat.size();
        while (inUse > 0 && OnDisk(m_fat[inUse - 1]) == kFree)
            --inUse;
        STATSTG st;
        RETURN_IF_FAILED(m_bytes->Stat(&st, STATFLAG_NONAME));
        if (st.cbSize.QuadPart < SectorOffset(uint32_t(inUse))) {
            ULARGE_INTEGER size;
            size.QuadPart = SectorOffset(uint32_t(inUse));
            RETURN_IF_FAILED(m_bytes->SetSize(size));
        }
    }
    if (!late.Empty()) {
        RETURN_IF_FAILED(m_bytes->Flush());
        RETURN_IF_FAILED(late.Drain(write));
    }
    RETURN_IF_FAILED(m_bytes->Flush());

    // The header makes the new state the file's.
    uint8_t header[512] = {};
    std::memcpy(header, kSignature, 8);
    Put16(header + 0x18, 0x003E);
    Put16(header + 0x1A, uint16_t(m_version));
    Put16(header + 0x1C, 0xFFFE);
    Put16(header + 0x1E, m_version == 4 ? 12 : 9);
    Put16(header + 0x20, 6);
    Put32(header + 0x28, m_version == 4 ? uint32_t(m_dirChain.size()) : 0);
    Put32(header + 0x2C, uint32_t(m_fatPages.size()));
    Put32(header + 0x30, m_dirChain.front());
    Put32(header + 0x34, ++m_transaction);
    Put32(header + 0x38, uint32_t(kCutoff));
    Put32(header + 0x3C, m_miniFatChain.empty() ? kEnd : m_miniFatChain.front());
    Put32(header + 0x40, uint32_t(m_miniFatChain.size()));
    Put32(header + 0x44, m_difat.empty() ? kEnd : m_difat.front());
    Put32(header + 0x48, uint32_t(m_difat.size()));
    for (int i = 0; i < kHeaderDifat; ++i)
        Put32(header + 0x4C + 4 * i, size_t(i) < m_fatPages.size() ? m_fatPages[i] : kFree);
    m_headerTried = true;
    HRESULT written = WriteRaw(0, header, sizeof header);
    HRESULT flushed = SUCCEEDED(written) ? m_bytes->Flush() : written;

    // Whether or not the header reached the disk, keep both states' sectors until the next
    // commit when it is uncertain which one the file holds.
    bool certain = SUCCEEDED(flushed);
    std::vector<bool> committed(m_fat.size(), false);
    for (size_t i = 0; i < m_fat.size(); ++i)
        committed[i] = OnDisk(m_fat[i]) != kFree || (!certain && IsCommitted(false, uint32_t(i)));
    m_committed.swap(committed);
    std::vector<bool> miniCommitted(m_miniFat.size(), false);
    for (size_t i = 0; i < m_miniFat.size(); ++i)
        miniCommitted[i] = OnDisk(m_miniFat[i]) != kFree || (!certain && IsCommitted(true, uint32_t(i)));
    m_miniCommitted.swap(miniCommitted);
    std::vector<bool> reached(m_fat.size(), false);
    for (size_t i = 0; i < m_fat.size(); ++i)
        reached[i] = OnDisk(m_fat[i]) != kFree || (!certain && Reached(uint32_t(i)));
    m_reached.swap(reached);
    m_keptFreed = certain;
    m_diskFatPages = certain ? m_fatPages.size() : std::min(m_diskFatPages, m_fatPages.size());
    m_diskEntries.swap(entries);
    // Pages that kept freed entries write them at the next commit.
    for (size_t p = 0; p < m_fatPageDirty.size(); ++p) {
        bool differs = false;
        for (size_t s = p * perPage; s < (p + 1) * perPage && s < m_fat.size() && !differs; ++s)
            differs = OnDisk(m_fat[s]) != DiskEntry(s);
        m_fatPageDirty[p] = differs;
    }
    std::fill(m_miniPageDirty.begin(), m_miniPageDirty.end(), false);
    for (std::vector<Node*>* list : {&flagged, &relink}) {
        for (Node* n : *list) {
            n->childrenChanged = false;
            n->chainChanged = false;
        }
    }
    m_reusable.clear();
    m_miniReusable.clear();
    m_scan = 0;
    m_groupScan = 0;
    m_miniScan = 0;
    STATSTG st;
    if (SUCCEEDED(m_bytes->Stat(&st, STATFLAG_NONAME)))
        m_committedBytes = st.cbSize.QuadPart;
    if (certain) {
        // Past the last sector the new state and open transactions use lies only what it
        // freed or what a writer killed before its header left behind: the file ends there.
        size_t inUse = std::max(m_fat.size(), m_diskFat.size());
        while (inUse > 0 && (inUse > m_fat.size() || m_fat[inUse - 1] == kFree) && DiskEntry(inUse - 1) == kFree)
            --inUse;
        const uint64_t end = SectorOffset(uint32_t(inUse));
        if (m_committedBytes > end) {
            ULARGE_INTEGER size;
            size.QuadPart = end;
            if (SUCCEEDED(m_bytes->SetSize(size)))
                m_committedBytes = end;
        }
    }
    return flushed;
}

// ---- version 4 ------------------------------------------------------------------------------

namespace {
uint64_t g_version3Limit = 0x80000000ULL;
}

uint64_t SetVersion3Limit(uint64_t bytes)
{
    const uint64_t previous = g_version3Limit;
    g_version3Limit = bytes;
    return previous;
}

bool CompoundFile::NeedsVersion4() const
{
    if (m_version != 3)
        return false;
    // The sectors in use plus room for the tables that the commit itself adds.
    uint64_t sectors = m_fat.size() + m_fat.size() / 64 + 64;
    return (sectors + 1) * m_sectorSize > g_version3Limit;
}

void CompoundFile::PrepareFor(uint64_t bytes)
{
    if (m_version != 3 || !m_writable || bytes < g_version3Limit - g_version3Limit / 128 || !m_root->children.empty() || !m_root->chain.empty())
        return;
    // Starting again truncates the file: only when the state on disk is an empty root too, so
    // that a working view emptied before a copy never loses what the file last committed.
    if (m_diskEntries.size() < kEntrySize || Get32(m_diskEntries.data() + 0x4C) != kNoStream || Get32(m_diskEntries.data() + 0x78) != 0)
        return;
    std::unique_ptr<CompoundFile> fresh;
    if (FAILED(Create(m_bytes, 4, &fresh)))
        return;
    Adopt(*fresh);
}

// Turns the working view into a version 4 file in the same bytes, writing the data once: a
// stream whose 512-byte sectors lie in the aligned groups of eight that AllocateStreamUnit makes
// keeps its data where it lies, each group becoming one 4 KiB sector; any other chain is copied
// into new 4 KiB sectors. New sectors never touch a sector either state uses, and the version 4
// header goes last (Commit), so a kill before it leaves the last committed version 3 state.
HRESULT CompoundFile::CommitVersion4()
{
    std::unique_ptr<CompoundFile> fresh(new CompoundFile);
    fresh->m_bytes = m_bytes;
    m_bytes->AddRef();
    fresh->m_writable = true;
    fresh->m_version = 4;
    fresh->m_sectorSize = 4096;
    fresh->m_transaction = m_transaction;

    // The 4 KiB sector over a 512-byte one; the first seven lie in the header's sector.
    auto over = [](uint64_t sector) { return int64_t((sector + 1) / 8) - 1; };
    // A chain that lies in whole groups keeps its data: its 4 KiB sectors, else empty.
    // A chain that fails part way leaves out empty, so that its copy starts from nothing.
    auto mapped = [&](const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint32_t>* out) {
        out->clear();
        if (chain.size() != UnitsFor(size, 512))
            return false;
        for (size_t i = 0; i < chain.size(); i += 8) {
            bool whole = chain[i] % 8 == 7;
            for (size_t k = 1; whole && k < 8 && i + k < chain.size(); ++k)
                whole = chain[i + k] == chain[i] + k;
            if (!whole) {
                out->clear();
                return false;
            }
            out->push_back(uint32_t(over(chain[i])));
        }
        return true;
    };

    // Every sector the working view or the state on disk uses stays untouched until the header.
    const size_t v3Sectors = std::max({m_fat.size(), m_committed.size(), m_reached.size(), m_diskFat.size()});
    std::vector<bool> blocked;
    for (size_t s = 0; s < v3Sectors; ++s) {
        const bool inUse = (s < m_fat.size() && m_fat[s] != kFree) || IsCommitted(false, uint32_t(s)) ||
                           Reached(uint32_t(s)) || DiskEntry(s) != kFree;
        const int64_t t = over(s);
        if (!inUse || t < 0)
            continue;
        if (size_t(t) >= blocked.size())
            blocked.resize(size_t(t) + 1, false);
        blocked[size_t(t)] = true;
    }
    fresh->m_committed = blocked;
    fresh->m_fat.assign(blocked.size(), kFree);

    struct Copy {
        const std::vector<uint32_t>* from;
        uint64_t size;
        std::vector<uint32_t>* to;
    };
    std::vector<Copy> copies;
    auto place = [&](const std::vector<uint32_t>& chain, uint64_t size, std::vector<uint32_t>* to) {
        if (mapped(chain, size, to)) {
            for (uint32_t t : *to)
                fresh->SetEntry(false, t, kPrivate);
        } else {
            copies.push_back({&chain, size, to});
        }
    };

    fresh->m_root = std::make_shared<Node>();
    fresh->m_root->name = m_root->name;
    fresh->m_root->type = EntryType::Root;
    fresh->m_root->clsid = m_root->clsid;
    fresh->m_root->stateBits = m_root->stateBits;
    fresh->m_root->created = m_root->created;
    fresh->m_root->modified = m_root->modified;
    fresh->m_root->mini = false;
    fresh->m_root->sid = 0;
    fresh->m_root->size = m_root->size;
    fresh->m_root->childrenChanged = true;
    fresh->m_root->chainChanged = true;
    // Mini units keep their numbers: the mini stream moves, or not, as a whole.
    fresh->m_miniFat.assign(m_miniFat.size(), kFree);
    place(m_root->chain, m_root->size, &fresh->m_root->chain);
    std::vector<std::pair<const Node*, Node*>> pending{{m_root.get(), fresh->m_root.get()}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (const auto& [name, child] : from->children) {
            auto n = std::make_shared<Node>();
            n->name = child->name;
            n->type = child->type;
            n->clsid = child->clsid;
            n->stateBits = child->stateBits;
            n->created = child->created;
            n->modified = child->modified;
            n->childrenChanged = true;
            to->children.emplace(n->name, n);
            if (child->type != EntryType::Stream) {
                pending.emplace_back(child.get(), n.get());
                continue;
            }
            // A damaged stream is written empty, as any commit writes it.
            n->damaged = child->damaged;
            if (child->damaged)
                continue;
            n->size = child->size;
            n->mini = child->mini;
            n->chainChanged = true;
            if (child->mini)
                n->chain = child->chain;
            else
                place(child->chain, child->size, &n->chain);
        }
    }

    HRESULT hr = S_OK;
    std::vector<uint8_t> buffer(1 << 20);
    for (const Copy& copy : copies) {
        const size_t units = size_t(UnitsFor(copy.size, 4096));
        for (size_t i = 0; i < units && SUCCEEDED(hr); ++i) {
            uint32_t s;
            if (SUCCEEDED(hr = fresh->AllocateSector(&s)))
                copy.to->push_back(s);
        }
        for (uint64_t at = 0; at < copy.size && SUCCEEDED(hr); at += buffer.size()) {
            const uint32_t want = uint32_t(std::min<uint64_t>(buffer.size(), copy.size - at));
            if (SUCCEEDED(hr = ReadUnits(*copy.from, false, at, buffer.data(), want)))
                hr = fresh->WriteUnits(*copy.to, false, at, buffer.data(), want);
        }
        if (FAILED(hr))
            return hr;
    }
    fresh->m_headerTried = false;
    hr = fresh->Commit();
    // A commit that failed before its header leaves the version 3 state the file's: this engine
    // keeps its own tables, and the sectors fresh wrote lie past what it keeps. Once the header
    // may have reached the disk, fresh's tables keep both states' sectors and are the ones to use.
    if (FAILED(hr) && !fresh->m_headerTried)
        return hr;
    Adopt(*fresh);
    if (SUCCEEDED(hr)) {
        // The rest of the header's sector held the first version 3 sectors, which nothing uses now.
        const std::vector<uint8_t> zeros(4096 - 512, 0);
        (void)WriteRaw(512, zeros.data(), uint32_t(zeros.size()));
    }
    return hr;
}

// Takes over another engine's file and tables; the nodes stay the same objects, so the
// open streams and storages go on working.
void CompoundFile::Adopt(CompoundFile& other)
{
    std::vector<std::pair<Node*, Node*>> pending{{m_root.get(), other.m_root.get()}};
    while (!pending.empty()) {
        auto [mine, theirs] = pending.back();
        pending.pop_back();
        mine->chain = theirs->chain;
        mine->mini = theirs->mini;
        mine->size = theirs->size;
        mine->sid = theirs->sid;
        mine->left = theirs->left;
        mine->right = theirs->right;
        mine->childRoot = theirs->childRoot;
        mine->color = theirs->color;
        mine->childrenChanged = theirs->childrenChanged;
        mine->chainChanged = theirs->chainChanged;
        mine->damaged = theirs->damaged;
        for (auto& [name, child] : mine->children) {
            auto it = theirs->children.find(name);
            if (it != theirs->children.end())
                pending.emplace_back(child.get(), it->second.get());
        }
    }
    std::swap(m_bytes, other.m_bytes);
    m_version = other.m_version;
    m_sectorSize = other.m_sectorSize;
    m_transaction = other.m_transaction;
    m_committedBytes = other.m_committedBytes;
    m_fat.swap(other.m_fat);
    m_committed.swap(other.m_committed);
    m_fatPageDirty.swap(other.m_fatPageDirty);
    m_fatPages.swap(other.m_fatPages);
    m_difat.swap(other.m_difat);
    m_diskFat.swap(other.m_diskFat);
    m_reached.swap(other.m_reached);
    m_diskFatPages = other.m_diskFatPages;
    m_keptFreed = other.m_keptFreed;
    other.m_keptFreed = false;
    m_scan = other.m_scan;
    m_groupScan = other.m_groupScan;
    m_reusable.swap(other.m_reusable);
    m_miniFat.swap(other.m_miniFat);
    m_miniCommitted.swap(other.m_miniCommitted);
    m_miniPageDirty.swap(other.m_miniPageDirty);
    m_miniFatChain.swap(other.m_miniFatChain);
    m_miniScan = other.m_miniScan;
    m_miniReusable.swap(other.m_miniReusable);
    m_dirChain.swap(other.m_dirChain);
    m_diskEntries.swap(other.m_diskEntries);
}

// ---- open ------------------------------------------------------------------------------------

HRESULT CompoundFile::Create(ILockBytes* bytes, int version, std::unique_ptr<CompoundFile>* out)
{
    std::unique_ptr<CompoundFile> f(new CompoundFile);
    f->m_bytes = bytes;
    bytes->AddRef();
    f->m_writable = true;
    f->m_version = version;
    f->m_sectorSize = version == 4 ? 4096 : 512;
    ULARGE_INTEGER zero;
    zero.QuadPart = 0;
    RETURN_IF_FAILED(bytes->SetSize(zero));
    std::vector<uint8_t> headerSector(f->m_sectorSize, 0);
    RETURN_IF_FAILED(f->WriteRaw(0, headerSector.data(), f->m_sectorSize));
    f->m_root = std::make_shared<Node>();
    f->m_root->name = QStringLiteral("Root Entry");
    f->m_root->type = EntryType::Root;
    f->m_root->mini = false;
    f->m_root->sid = 0;
    f->m_root->childrenChanged = true;
    RETURN_IF_FAILED(f->Commit());
    *out = std::move(f);
    return S_OK;
}

HRESULT CompoundFile::Open(ILockBytes* bytes, bool writable, std::unique_ptr<CompoundFile>* out)
{
    std::unique_ptr<CompoundFile> f(new CompoundFile);
    f->m_bytes = bytes;
    bytes->AddRef();
    f->m_writable = writable;
    RETURN_IF_FAILED(f->Load());
    *out = std::move(f);
    return S_OK;
}

void CompoundFile::TrimUncommitted()
{
    STATSTG st;
    if (!m_writable || FAILED(m_bytes->Stat(&st, STATFLAG_NONAME)) || st.cbSize.QuadPart <= m_committedBytes)
        return;
    ULARGE_INTEGER size;
    size.QuadPart = m_committedBytes;
    m_bytes->SetSize(size);
}

HRESULT CompoundFile::Reload()
{
    m_fat.clear();
    m_committed.clear();
    m_fatPageDirty.clear();
    m_fatPages.clear();
    m_difat.clear();
    m_diskFat.clear();
    m_reached.clear();
    m_keptFreed = false;
    m_diskFatPages = 0;
    m_reusable.clear();
    m_scan = 0;
    m_groupScan = 0;
    m_miniFat.clear();
    m_miniCommitted.clear();
    m_miniPageDirty.clear();
    m_miniFatChain.clear();
    m_miniReusable.clear();
    m_miniScan = 0;
    m_dirChain.clear();
    m_diskEntries.clear();
    m_root.reset();
    return Load();
}

HRESULT CompoundFile::Load()
{
    STATSTG st;
    RETURN_IF_FAILED(m_bytes->Stat(&st, STATFLAG_NONAME));
    const uint64_t fileSize = st.cbSize.QuadPart;
    m_committedBytes = fileSize;
    uint8_t header[512];
    RETURN_IF_FAILED(ReadRaw(0, header, sizeof header));
    if (fileSize < 8 || std::memcmp(header, kSignature, 8) != 0)
        return STG_E_FILEALREADYEXISTS;
    m_version = Get16(header + 0x1A);
    uint16_t shift = Get16(header + 0x1E);
    if (fileSize < 512 || Get16(header + 0x1C) != 0xFFFE || !((m_version == 3 && shift == 9) || (m_version == 4 && shift == 12)) ||
        Get16(header + 0x20) != 6 || Get32(header + 0x38) != kCutoff)
        return STG_E_INVALIDHEADER;
    m_sectorSize = 1u << shift;
    m_transaction = Get32(header + 0x34);
    const uint32_t perPage = m_sectorSize / 4;
    const uint32_t numFat = Get32(header + 0x2C);
    const uint32_t firstDir = Get32(header + 0x30);
    const uint32_t firstMiniFat = Get32(header + 0x3C);
    uint32_t difatSector = Get32(header + 0x44);
    // Only whole sectors count: a cut file fails where its structures reach past the end.
    const uint64_t sectors = fileSize <= m_sectorSize ? 0 : (fileSize - m_sectorSize) / m_sectorSize;
    if (numFat == 0 || numFat > sectors || sectors >= kMaxRegular)
        return STG_E_DOCFILECORRUPT;

    // Every sector belongs to at most one structure or stream; a second claim is a loop or an
    // overlap. Damage to a structure refuses the file; damage to a stream's chain marks only
    // that stream (and a stream it collides with), so the file's other streams stay readable.
    constexpr int kNobody = -1;
    constexpr int kStructure = -2;
    std::vector<int> owner(size_t(sectors), kNobody);
    auto claim = [&](uint32_t s) {
        if (s >= sectors || owner[s] != kNobody)
            return false;
        owner[s] = kStructure;
        return true;
    };

    std::vector<uint8_t> sector(m_sectorSize);
    for (int i = 0; i < kHeaderDifat && m_fatPages.size() < numFat; ++i)
        m_fatPages.push_back(Get32(header + 0x4C + 4 * i));
    while (m_fatPages.size() < numFat) {
        if (!claim(difatSector))
            return STG_E_DOCFILECORRUPT;
        m_difat.push_back(difatSector);
        RETURN_IF_FAILED(ReadRaw(SectorOffset(difatSector), sector.data(), m_sectorSize));
        for (uint32_t i = 0; i + 1 < perPage && m_fatPages.size() < numFat; ++i)
            m_fatPages.push_back(Get32(sector.data() + 4 * i));
        difatSector = Get32(sector.data() + 4 * (perPage - 1));
    }
    m_fat.resize(size_t(numFat) * perPage);
    for (size_t p = 0; p < m_fatPages.size();) {
        // Consecutive FAT sectors are read in one go.
        size_t run = 1;
        while (p + run < m_fatPages.size() && run < 256 && m_fatPages[p + run] == m_fatPages[p] + run)
            ++run;
        for (size_t k = 0; k < run; ++k)
            if (!claim(m_fatPages[p + k]))
                return STG_E_DOCFILECORRUPT;
        std::vector<uint8_t> pages(run * m_sectorSize);
        RETURN_IF_FAILED(ReadRaw(SectorOffset(m_fatPages[p]), pages.data(), uint32_t(pages.size())));
        for (size_t i = 0; i < run * perPage; ++i)
            m_fat[p * perPage + i] = Get32(pages.data() + 4 * i);
        p += run;
    }
    m_diskFat = m_fat;
    m_diskFatPages = numFat;

    // Units past a stream's end, freed on commit: mini or not, the unit, the stream's number.
    struct Tail {
        bool mini;
        uint32_t unit;
        int stream;
    };
    std::vector<Tail> tails;
    auto walk = [&](uint32_t start, std::vector<uint32_t>* chain) {
        chain->clear();
        for (uint32_t s = start; s != kEnd; s = m_fat[s]) {
            if (s >= m_fat.size() || !claim(s))
                return false;
            chain->push_back(s);
        }
        return true;
    };
    auto walkFor = [&](uint32_t start, uint64_t size, std::vector<uint32_t>* chain) {
        if (!walk(start, chain))
            return false;
        size_t need = size_t(UnitsFor(size, m_sectorSize));
        if (chain->size() < need)
            return false;
        for (size_t i = need; i < chain->size(); ++i)
            tails.push_back({false, (*chain)[i], kStructure});
        chain->resize(need);
        return true;
    };
    std::vector<Node*> streams; // by the number their units are claimed under
    // Sectors of damaged streams stay untouched until the next commit; other sectors nothing
    // reaches (a killed writer's, or entries a commit kept) are free to reuse at once.
    std::vector<bool> givenBack(size_t(sectors), false);
    auto damage = [&](Node& n) {
        n.damaged = true;
        n.size = 0;
        n.mini = true;
        n.chain.clear();
    };

    if (!walk(firstDir, &m_dirChain) || m_dirChain.empty())
        return STG_E_DOCFILECORRUPT;
    if (firstMiniFat != kEnd && firstMiniFat != kFree && !walk(firstMiniFat, &m_miniFatChain))
        return STG_E_DOCFILECORRUPT;
    m_miniFat.resize(m_miniFatChain.size() * perPage);
    for (size_t p = 0; p < m_miniFatChain.size(); ++p) {
        RETURN_IF_FAILED(ReadRaw(SectorOffset(m_miniFatChain[p]), sector.data(), m_sectorSize));
        for (uint32_t i = 0; i < perPage; ++i)
            m_miniFat[p * perPage + i] = Get32(sector.data() + 4 * i);
    }
    m_diskEntries.resize(m_dirChain.size() * m_sectorSize);
    for (size_t k = 0; k < m_dirChain.size(); ++k)
        RETURN_IF_FAILED(ReadRaw(SectorOffset(m_dirChain[k]), m_diskEntries.data() + k * m_sectorSize, m_sectorSize));
    const size_t slotCount = m_diskEntries.size() / kEntrySize;
    const bool v4 = m_version == 4;

    RawEntry e;
    if (!DecodeEntry(m_diskEntries.data(), v4, &e) || e.type != uint8_t(EntryType::Root))
        return STG_E_DOCFILECORRUPT;
    m_root = std::make_shared<Node>();
    m_root->name = e.name;
    m_root->type = EntryType::Root;
    m_root->clsid = e.clsid;
    m_root->stateBits = e.stateBits;
    m_root->modified = e.modified;
    m_root->mini = false;
    m_root->sid = 0;
    m_root->color = e.color;
    m_root->left = e.left;
    m_root->right = e.right;
    m_root->childRoot = e.child;
    m_root->size = e.size;
    if (e.size && !walkFor(e.start, e.size, &m_root->chain))
        return STG_E_DOCFILECORRUPT;
    const uint64_t miniUnits = m_root->size / kMiniUnit;

    std::vector<int> miniOwner(m_miniFat.size(), kNobody);
    // Walks a stream's chain, claiming its units under the stream's number. A broken chain
    // gives its units back and marks the stream damaged, and so does the stream it ran into.
    auto walkStream = [&](Node& n, uint32_t start) {
        const bool mini = n.mini;
        const int id = int(streams.size());
        streams.push_back(&n);
        auto& table = mini ? m_miniFat : m_fat;
        auto& owners = mini ? miniOwner : owner;
        const uint64_t limit = mini ? std::min<uint64_t>(m_miniFat.size(), miniUnits) : std::min<uint64_t>(m_fat.size(), sectors);
        const size_t need = size_t(UnitsFor(n.size, UnitSize(mini)));
        std::vector<uint32_t> all;
        int clash = kNobody;
        bool whole = true;
        for (uint32_t u = start; u != kEnd; u = table[u]) {
            // Mini units must lie inside both the mini FAT and the mini stream.
            if (u >= limit) {
                whole = false;
                break;
            }
            if (owners[u] != kNobody) {
                clash = owners[u];
                whole = false;
                break;
            }
            owners[u] = id;
            all.push_back(u);
        }
        if (!whole || all.size() < need) {
            for (uint32_t u : all) {
                owners[u] = kNobody;
                if (!mini)
                    givenBack[u] = true;
            }
            damage(n);
            if (clash >= 0 && clash != id)
                damage(*streams[size_t(clash)]);
            return;
        }
        for (size_t i = need; i < all.size(); ++i)
            tails.push_back({mini, all[i], id});
        all.resize(need);
        n.chain = std::move(all);
    };

    // The trees of each storage: every slot in at most one place, nesting bounded.
    std::vector<bool> visited(slotCount, false);
    visited[0] = true;
    struct Pending {
        Node* storage;
        uint32_t sid;
        int depth;
    };
    std::vector<Pending> pending;
    if (m_root->childRoot != kNoStream)
        pending.push_back({m_root.get(), m_root->childRoot, 1});
    while (!pending.empty()) {
        Pending p = pending.back();
        pending.pop_back();
        if (p.sid >= slotCount || visited[p.sid] || p.depth > kMaxElementDepth)
            return STG_E_DOCFILECORRUPT;
        visited[p.sid] = true;
        if (!DecodeEntry(m_diskEntries.data() + size_t(p.sid) * kEntrySize, v4, &e) ||
            (e.type != uint8_t(EntryType::Storage) && e.type != uint8_t(EntryType::Stream)))
            return STG_E_DOCFILECORRUPT;
        auto n = std::make_shared<Node>();
        n->name = e.name;
        n->type = EntryType(e.type);
        n->clsid = e.clsid;
        n->stateBits = e.stateBits;
        n->created = e.created;
        n->modified = e.modified;
        n->sid = p.sid;
        n->left = e.left;
        n->right = e.right;
        n->color = e.color;
        if (n->type == EntryType::Stream) {
            n->size = e.size;
            n->mini = e.size < kCutoff;
            if (e.size)
                walkStream(*n, e.start);
        } else {
            n->childRoot = e.child;
            if (e.child != kNoStream)
                pending.push_back({n.get(), e.child, p.depth + 1});
        }
        if (!p.storage->children.emplace(n->name, n).second)
            return STG_E_DOCFILECORRUPT;
        if (e.left != kNoStream)
            pending.push_back({p.storage, e.left, p.depth});
        if (e.right != kNoStream)
            pending.push_back({p.storage, e.right, p.depth});
    }

    // A stream marked damaged by a later collision gives back the units it had claimed.
    for (auto* owners : {&owner, &miniOwner})
        for (int& o : *owners)
            if (o >= 0 && streams[size_t(o)]->damaged) {
                if (owners == &owner)
                    givenBack[size_t(&o - owner.data())] = true;
                o = kNobody;
            }
    tails.erase(std::remove_if(tails.begin(), tails.end(),
                               [&](const Tail& t) { return t.stream >= 0 && streams[size_t(t.stream)]->damaged; }),
                tails.end());
    std::vector<bool> claimed(owner.size()), miniClaimed(miniOwner.size());
    for (size_t i = 0; i < owner.size(); ++i)
        claimed[i] = owner[i] != kNobody;
    for (size_t i = 0; i < miniOwner.size(); ++i)
        miniClaimed[i] = miniOwner[i] != kNobody;

    // Committed: what the file's tables mark used, and whatever a structure claimed.
    m_committed.assign(m_fat.size(), false);
    for (size_t i = 0; i < m_fat.size(); ++i)
        m_committed[i] = i < claimed.size() && (claimed[i] || (givenBack[i] && m_fat[i] != kFree));
    m_reached.assign(m_fat.size(), false);
    for (size_t i = 0; i < m_fat.size() && i < claimed.size(); ++i)
        m_reached[i] = claimed[i];
    m_miniCommitted.assign(m_miniFat.size(), false);
    for (size_t i = 0; i < m_miniFat.size(); ++i)
        m_miniCommitted[i] = m_miniFat[i] != kFree || miniClaimed[i];
    m_fatPageDirty.assign(m_fatPages.size(), false);
    m_miniPageDirty.assign(m_miniFatChain.size(), false);
    if (m_writable) {
        // Sectors nothing reaches, and chain tails, become free with the next commit.
        for (size_t i = 0; i < m_fat.size(); ++i)
            if (m_fat[i] != kFree && (i >= claimed.size() || !claimed[i]))
                SetEntry(false, uint32_t(i), kFree);
        for (size_t i = 0; i < m_miniFat.size(); ++i)
            if (m_miniFat[i] != kFree && !miniClaimed[i])
                SetEntry(true, uint32_t(i), kFree);
        for (const Tail& t : tails)
            SetEntry(t.mini, t.unit, kFree);
        // The structures keep their marks.
        for (uint32_t s : m_fatPages)
            SetEntry(false, s, kFatSect);
        for (uint32_t s : m_difat)
            SetEntry(false, s, kDifSect);
        m_root->chainChanged = true;
        Materialize(m_dirChain, false);
        Materialize(m_miniFatChain, false);
        ForEachNode(*m_root, [&](Node& n) {
            if (n.type == EntryType::Stream)
                Materialize(n.chain, n.mini);
        });
        Materialize(m_root->chain, false);
    }
    return S_OK;
}

} // namespace storage
