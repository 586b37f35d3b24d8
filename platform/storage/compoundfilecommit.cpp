// The compound file engine's commits: the walk over the changed nodes, the sectors written in
// runs, and the move to version 4.
#include "platform/storage/compoundfile.h"
#include "platform/storage/compoundfileformat.h"
#include "platform/storage/sectorqueue.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace storage {

using namespace cfb;

namespace {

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

} // namespace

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
    // The new state is the file's: the sectors the old one used and this one freed, which the
    // pages written in place kept marked, are given back at once, so that a kill from here on
    // leaves none of them allocated. Not waited for: should they not reach the disk, the next
    // open finds them reached by nothing and gives them back then.
    if (certain)
        FreeKeptEntries(false);
    // Pages whose kept entries could not be written yet write them at the next commit.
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
    if (certain)
        RememberSettledTimes();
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
    // Other bytes: their times are other's.
    m_settledKnown = other.m_settledKnown;
    m_wroteSettled = other.m_wroteSettled;
    std::copy(std::begin(other.m_settledTimes), std::end(other.m_settledTimes), std::begin(m_settledTimes));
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

} // namespace storage
