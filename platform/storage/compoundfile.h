// The compound file engine: sectors, allocation tables, the mini stream, and crash-safe commits.
#pragma once

#include "platform/com/stream.h"
#include "platform/storage/directory.h"

#include <ctime>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace storage {

class SectorQueue;

// The deepest an element may lie below the root (its children are at depth 1): the reader
// refuses a file with deeper elements, so nothing may create them either.
constexpr int kMaxElementDepth = 1000;

// Units a transaction wrote since it began. The file's working view (no parent) owns every
// unit that the last committed state does not use; a nested transaction owns only its own.
struct Level {
    Level* parent = nullptr;
    std::unordered_set<uint32_t> sectors;
    std::unordered_set<uint32_t> miniSectors;
    bool IsBase() const { return parent == nullptr; }
};

// The size past which a file is written as version 4: the format's 2 GiB; tests lower it.
// Returns the previous limit.
uint64_t SetVersion3Limit(uint64_t bytes);

class CompoundFile {
public:
    // A new empty file of the given major version (3 or 4) written onto bytes.
    static HRESULT Create(ILockBytes* bytes, int version, std::unique_ptr<CompoundFile>* file);
    // Reads and checks the whole structure; writable opens may commit later. Damage to the
    // header, tables or directory refuses the file; a stream whose chain is broken is only
    // marked damaged (Node::damaged), so the others can still be read.
    static HRESULT Open(ILockBytes* bytes, bool writable, std::unique_ptr<CompoundFile>* file);
    ~CompoundFile();
    // What the destructor does with the bytes, done now: the file is left, the tree is kept.
    void LetGoOfBytes();

    NodePtr Root() const { return m_root; }
    Level& Base() { return m_base; }
    ILockBytes* Bytes() const { return m_bytes; }
    bool Writable() const { return m_writable; }
    int Version() const { return m_version; }

    HRESULT Read(const Node& stream, uint64_t offset, void* buffer, uint32_t size, uint32_t* read);
    HRESULT Write(Node& stream, Level& level, uint64_t offset, const void* buffer, uint32_t size);
    HRESULT Resize(Node& stream, Level& level, uint64_t size);
    // Gives back the units of every stream in the subtree, as far as level owns them.
    void ReleaseUnits(const Node& subtree, Level& level);
    // After a transaction's view replaced oldTree in its parent's view: frees what only the
    // old view used, and hands the transaction's units to the parent.
    void CommitLevel(const Node& oldTree, const Node& newTree, Level& child);
    // Drops a transaction: frees every unit it wrote.
    void DropLevel(Level& child);

    // Writes the working view: new and changed sectors to places the committed state does
    // not use (a FAT page or DIFAT sector whose changes that state does not read stays where it
    // lies; such a DIFAT sector after a flush), flushed, then the header, flushed. A kill at
    // any point leaves one state or the other. A working view that would pass 2 GiB in version 3
    // is committed as version 4 in the same bytes, its stream data left where it lies.
    HRESULT Commit();
    // Back to the committed state; the old nodes are left behind.
    HRESULT Reload();
    // A new, still empty version 3 file that is about to receive this many bytes becomes
    // version 4 at once, instead of being rewritten when it passes 2 GiB.
    void PrepareFor(uint64_t bytes);
    // Cuts what uncommitted work appended past the committed file's end.
    void TrimUncommitted();

    // True when the working view no longer fits a version 3 file.
    bool NeedsVersion4() const;

    // Sectors of the file, for the tests of reuse.
    uint64_t SectorCount() const { return m_fat.size(); }

private:
    struct Tables;
    CompoundFile() = default;

    uint32_t UnitSize(bool mini) const { return mini ? 64 : m_sectorSize; }
    uint64_t SectorOffset(uint32_t sector) const { return (uint64_t(sector) + 1) * m_sectorSize; }

    HRESULT ReadRaw(uint64_t offset, void* buffer, uint32_t size);
    HRESULT WriteRaw(uint64_t offset, const void* buffer, uint32_t size);
    HRESULT ReadUnits(const std::vector<uint32_t>& chain, bool mini, uint64_t offset, void* buffer, uint32_t size);
    HRESULT WriteUnits(const std::vector<uint32_t>& chain, bool mini, uint64_t offset, const void* buffer,
                       uint32_t size);
    HRESULT ContainerWrite(uint64_t offset, const void* buffer, uint32_t size);

    std::vector<uint32_t>& Table(bool mini) { return mini ? m_miniFat : m_fat; }
    std::vector<bool>& Committed(bool mini) { return mini ? m_miniCommitted : m_committed; }
    bool IsCommitted(bool mini, uint32_t unit) const;
    bool Reached(uint32_t sector) const { return sector < m_reached.size() && m_reached[sector]; }
    uint32_t DiskEntry(size_t sector) const { return sector < m_diskFat.size() ? m_diskFat[sector] : 0xFFFFFFFF; }
    bool FatPageFitsInPlace(size_t page) const;
    bool Owns(const Level& level, bool mini, uint32_t unit) const;
    void SetEntry(bool mini, uint32_t unit, uint32_t value);
    HRESULT Allocate(Level& level, bool mini, uint32_t* unit);
    HRESULT AllocateSector(uint32_t* sector);
    bool SectorAvailable(uint32_t sector) const;
    HRESULT AllocateStreamUnit(Level& level, const std::vector<uint32_t>& chain, size_t index, uint32_t* unit);
    void MarkFree(bool mini, uint32_t unit);
    void FreeUnit(Level& level, bool mini, uint32_t unit);
    HRESULT GrowContainer(uint64_t size);

    HRESULT AppendUnits(Node& stream, Level& level, size_t count);
    HRESULT MoveData(Node& stream, Level& level, bool toMini, uint64_t keep);
    HRESULT WriteChainSector(std::vector<uint32_t>& chain, size_t index, const uint8_t* data, SectorQueue& queue);
    void Materialize(const std::vector<uint32_t>& chain, bool mini);

    HRESULT Load();
    HRESULT CommitVersion4();
    // Writes the FAT pages that still mark used what the last commit freed (see Commit), once
    // that commit's header is on the disk; flush waits until they are there too.
    void FreeKeptEntries(bool flush);
    void Adopt(CompoundFile& other);
    // The file's times as its committed bytes left them (at open and after each commit), so that
    // work dropped unsaved leaves the file as it found it, its times too: backups key on them.
    void RememberSettledTimes();
    void RestoreSettledTimes();

    ILockBytes* m_bytes = nullptr;
    bool m_writable = false;
    int m_version = 3;
    uint32_t m_sectorSize = 512;
    uint32_t m_transaction = 0;
    uint64_t m_committedBytes = 0; // file length the committed state needs
    bool m_headerTried = false;    // the last commit wrote, or began to write, its header
    bool m_settledKnown = false;   // m_settledTimes hold the file's access and modification times
    bool m_wroteSettled = false;   // something was written below m_committedBytes since then
    timespec m_settledTimes[2]{};

    std::vector<uint32_t> m_fat;
    std::vector<bool> m_committed;
    std::vector<bool> m_fatPageDirty;
    std::vector<uint32_t> m_fatPages; // where each FAT page lives
    std::vector<uint32_t> m_difat;    // DIFAT sectors
    // The FAT as its pages on disk hold it, and the sectors the state the header on disk
    // describes uses (both states' when a header's write is uncertain): a FAT page whose
    // changes touch only sectors that state does not use is rewritten where it lies.
    std::vector<uint32_t> m_diskFat;
    std::vector<bool> m_reached;
    size_t m_diskFatPages = 0; // FAT pages the header on disk counts (the fewer when uncertain)
    bool m_keptFreed = false;  // the last commit is certainly on the disk: its kept entries may go
    size_t m_scan = 0;
    size_t m_groupScan = 0; // groups of eight sectors below it are not all free
    std::vector<uint32_t> m_reusable;

    std::vector<uint32_t> m_miniFat;
    std::vector<bool> m_miniCommitted;
    std::vector<bool> m_miniPageDirty;
    std::vector<uint32_t> m_miniFatChain;
    size_t m_miniScan = 0;
    std::vector<uint32_t> m_miniReusable;

    std::vector<uint32_t> m_dirChain;
    std::vector<uint8_t> m_diskEntries; // the entries as last written, slot by slot

    NodePtr m_root;
    Level m_base;
    std::unique_ptr<SectorQueue> m_queue, m_lateQueue; // a commit's writes
};

} // namespace storage
