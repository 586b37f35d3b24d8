// The compound file engine: reading and checking the structure, units, allocation, commits.
#include "platform/storage/compoundfile.h"
#include "platform/storage/compoundfileformat.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/sectorqueue.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <sys/stat.h>

namespace storage {

using namespace cfb;

namespace {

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

CompoundFile::~CompoundFile()
{
    LetGoOfBytes();
}

void CompoundFile::LetGoOfBytes()
{
    if (m_bytes && m_writable && m_keptFreed)
        FreeKeptEntries(true);
    if (m_bytes)
        m_bytes->Release();
    m_bytes = nullptr;
}

void CompoundFile::FreeKeptEntries(bool flush)
{
    // The last commit's header is on the disk, so nothing reads the old state's entries that
    // its pages written in place kept; the working view's own work is dropped with the file.
    const uint32_t perPage = m_sectorSize / 4;
    std::vector<uint8_t> page(m_sectorSize);
    if (!m_lateQueue)
        m_lateQueue = std::make_unique<SectorQueue>();
    SectorQueue& queue = *m_lateQueue;
    queue.Start(m_sectorSize);
    std::vector<size_t> pages;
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
        queue.Add(m_fatPages[p], page.data());
        pages.push_back(p);
    }
    if (pages.empty()) {
        m_keptFreed = false;
        return;
    }
    // Neighbouring pages go in one write.
    if (FAILED(queue.Drain([&](uint32_t first, const uint8_t* data, uint32_t size) {
            return WriteRaw(SectorOffset(first), data, size);
        })))
        return;
    for (size_t p : pages) {
        for (uint32_t i = 0; i < perPage; ++i) {
            const size_t s = p * perPage + i;
            if (s < m_diskFat.size() && !Reached(uint32_t(s)))
                m_diskFat[s] = kFree;
        }
    }
    if (flush)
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
    if (offset < m_committedBytes)
        m_wroteSettled = true;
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
    if (SUCCEEDED(m_bytes->SetSize(size)))
        RestoreSettledTimes();
}

void CompoundFile::RememberSettledTimes()
{
    m_settledKnown = false;
    m_wroteSettled = false;
    const int fd = m_writable ? FileLockBytesDescriptor(m_bytes) : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    m_settledTimes[0] = st.st_atim;
    m_settledTimes[1] = st.st_mtim;
    m_settledKnown = true;
}

void CompoundFile::RestoreSettledTimes()
{
    // Only what was appended past the committed end was cut: the bytes are the settled ones.
    const int fd = FileLockBytesDescriptor(m_bytes);
    if (m_settledKnown && !m_wroteSettled && fd >= 0)
        ::futimens(fd, m_settledTimes);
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
    RememberSettledTimes();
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
    // Consecutive sectors of a chain are read in one go.
    auto readChain = [&](const std::vector<uint32_t>& chain, uint8_t* to) -> HRESULT {
        for (size_t k = 0; k < chain.size();) {
            size_t run = 1;
            while (k + run < chain.size() && run < 256 && chain[k + run] == chain[k] + run)
                ++run;
            RETURN_IF_FAILED(ReadRaw(SectorOffset(chain[k]), to + k * m_sectorSize, uint32_t(run * m_sectorSize)));
            k += run;
        }
        return S_OK;
    };
    std::vector<uint8_t> miniFatBytes(m_miniFatChain.size() * m_sectorSize);
    RETURN_IF_FAILED(readChain(m_miniFatChain, miniFatBytes.data()));
    m_miniFat.resize(m_miniFatChain.size() * perPage);
    for (size_t i = 0; i < m_miniFat.size(); ++i)
        m_miniFat[i] = Get32(miniFatBytes.data() + 4 * i);
    m_diskEntries.resize(m_dirChain.size() * m_sectorSize);
    RETURN_IF_FAILED(readChain(m_dirChain, m_diskEntries.data()));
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
        // Room for the units the size asks for, as far as the table could hold them.
        all.reserve(size_t(std::min<uint64_t>(need, limit)));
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
    // The walk leaves each node in its slot; each storage's children go in their map once the
    // walk is done, in the name order their tree links give (see below).
    // The links and child roots are kept apart from the nodes as well: the walk below reads
    // them again, and the nodes no longer lie in the cache by then.
    std::vector<NodePtr> bySlot(slotCount);
    struct Links {
        uint32_t left, right;
    };
    std::vector<Links> links(slotCount);
    struct Parent {
        Node* node;
        uint32_t childRoot;
    };
    std::vector<Parent> parents; // storages with children, the root first
    struct Pending {
        uint32_t sid;
        int depth;
    };
    std::vector<Pending> pending;
    if (m_root->childRoot != kNoStream) {
        parents.push_back({m_root.get(), m_root->childRoot});
        pending.push_back({m_root->childRoot, 1});
    }
    while (!pending.empty()) {
        Pending p = pending.back();
        pending.pop_back();
        // A slot reached before holds its node already (the root's is slot 0).
        if (p.sid >= slotCount || p.sid == 0 || bySlot[p.sid] || p.depth > kMaxElementDepth)
            return STG_E_DOCFILECORRUPT;
        if (!DecodeEntry(m_diskEntries.data() + size_t(p.sid) * kEntrySize, v4, &e) ||
            (e.type != uint8_t(EntryType::Storage) && e.type != uint8_t(EntryType::Stream)))
            return STG_E_DOCFILECORRUPT;
        auto n = std::make_shared<Node>();
        n->name = std::move(e.name);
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
            if (e.child != kNoStream) {
                pending.push_back({e.child, p.depth + 1});
                parents.push_back({n.get(), e.child});
            }
        }
        bySlot[p.sid] = std::move(n);
        links[p.sid] = {e.left, e.right};
        if (e.left != kNoStream)
            pending.push_back({e.left, p.depth});
        if (e.right != kNoStream)
            pending.push_back({e.right, p.depth});
    }
    // The walk reached every slot of a storage's tree once, so its in-order walk lists each
    // child once: in the name order for a well-formed tree, each then going in at its map's end.
    // Two children of one name refuse the file.
    std::vector<uint32_t> stack;
    std::vector<NodePtr> ordered;
    for (const Parent& parent : parents) {
        ordered.clear();
        stack.clear();
        uint32_t at = parent.childRoot;
        while (at != kNoStream || !stack.empty()) {
            while (at != kNoStream) {
                stack.push_back(at);
                at = links[at].left;
            }
            const uint32_t sid = stack.back();
            stack.pop_back();
            at = links[sid].right;
            ordered.push_back(std::move(bySlot[sid]));
        }
        if (!parent.node->children.AssignInOrder(ordered))
            return STG_E_DOCFILECORRUPT;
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
