// The element tree of a compound file: nodes, the name order, 128-byte entries and their links.
#pragma once

#include "platform/com/guid.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace storage {

constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr int kEntrySize = 128;

enum class EntryType : uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

// The order of names within a storage: shorter first, then unit by unit upper-cased.
int CompareNames(const QString& a, const QString& b);
struct NameLess {
    bool operator()(const QString& a, const QString& b) const { return CompareNames(a, b) < 0; }
};
// 1 to 31 UTF-16 units, none of them / \ : or !.
bool IsValidElementName(const QString& name);

FILETIME FileTimeNow();

// A hash of a name that names equal under CompareNames share (each unit upper-cased as it does).
size_t FoldedNameHash(const QString& name);

struct Node;
using NodePtr = std::shared_ptr<Node>;

// A storage's children in the name order, found by name through a hash of the folded names once
// there are many of them (a job file's images storage holds one element an image).
class NodeChildren {
public:
    using Map = std::map<QString, NodePtr, NameLess>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;

    NodeChildren() = default;
    NodeChildren(const NodeChildren& other) : m_map(other.m_map) { Reindex(); }
    // The map's nodes move with it, so the hash's places stay good.
    NodeChildren(NodeChildren&& other) noexcept : m_map(std::move(other.m_map)), m_byName(std::move(other.m_byName))
    {
        other.clear();
    }
    NodeChildren& operator=(const NodeChildren& other);
    NodeChildren& operator=(NodeChildren&& other) noexcept
    {
        if (this != &other) {
            m_map = std::move(other.m_map);
            m_byName = std::move(other.m_byName);
            other.clear();
        }
        return *this;
    }

    iterator begin() { return m_map.begin(); }
    iterator end() { return m_map.end(); }
    const_iterator begin() const { return m_map.begin(); }
    const_iterator end() const { return m_map.end(); }
    size_t size() const { return m_map.size(); }
    bool empty() const { return m_map.empty(); }

    iterator find(const QString& name);
    const_iterator find(const QString& name) const;
    std::pair<iterator, bool> emplace(const QString& name, NodePtr node);
    // Replaces the children by these nodes, put in at the map's end as each comes (no search
    // when they come in the name order), the hash made at its size at once: a file's open.
    // False when two names are equal. nodes is left empty.
    bool AssignInOrder(std::vector<NodePtr>& nodes);
    iterator erase(iterator it);
    void clear();

    // Children from which on the hash is kept.
    static constexpr size_t kHashedFrom = 32;

private:
    struct Hash {
        size_t operator()(const QString& name) const { return FoldedNameHash(name); }
    };
    struct Equal {
        bool operator()(const QString& a, const QString& b) const { return CompareNames(a, b) == 0; }
    };
    void Reindex();

    Map m_map;
    // Empty below kHashedFrom children; else every child's name to its place in m_map.
    std::unordered_map<QString, iterator, Hash, Equal> m_byName;
};

struct Node {
    QString name;
    EntryType type = EntryType::Stream;
    CLSID clsid = GUID_NULL;
    DWORD stateBits = 0;
    FILETIME created{};
    FILETIME modified{};
    // Streams: their size and units (mini units below the cutoff); the root: the mini stream.
    uint64_t size = 0;
    bool mini = true;
    std::vector<uint32_t> chain;
    NodeChildren children;

    // The entry slot and the links as they were last written (or read).
    uint32_t sid = kNoStream;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t childRoot = kNoStream;
    uint8_t color = 1;
    bool childrenChanged = false; // this storage gained, lost or renamed elements
    bool chainChanged = false;    // the chain differs from what the allocation table says
    int openCount = 0;            // open objects on this node (elements open exclusively)
    // A stream whose units the file does not hold whole (a broken, looping or shared chain):
    // it cannot be opened or copied, and a commit writes it as an empty stream.
    bool damaged = false;

    bool IsStorage() const { return type != EntryType::Stream; }
};

// A transaction's private view: the same metadata, units and slots, in new nodes.
NodePtr CloneTree(const Node& node);
// node and everything below it, parents before children; no recursion.
void ForEachNode(Node& node, const std::function<void(Node&)>& visit);
void ForEachNode(const Node& node, const std::function<void(const Node&)>& visit);

// One entry as stored.
struct RawEntry {
    QString name;
    uint8_t type = 0;
    uint8_t color = 0;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    CLSID clsid = GUID_NULL;
    DWORD stateBits = 0;
    FILETIME created{};
    FILETIME modified{};
    uint32_t start = 0;
    uint64_t size = 0;
};

// False for an entry whose name length or characters do not fit the format.
bool DecodeEntry(const uint8_t* in, bool version4, RawEntry* entry);
void EncodeEntry(const RawEntry& entry, uint8_t* out);
RawEntry EntryOf(const Node& node, uint32_t startOfEmpty);
// The same bytes as EncodeEntry(EntryOf(node, startOfEmpty), out).
void EncodeNodeEntry(const Node& node, uint32_t startOfEmpty, uint8_t* out);

// Links the children of a storage as a red-black tree (balanced, deepest partial level red)
// and sets the storage's child root; children must carry their slots.
void LinkChildren(Node& storage);

// Brings the tree the file holds for this storage up to date with insertions and deletions,
// so that only entries on the changed paths get new links. storedEntry gives the entry a slot
// holds in the file (false past the end). Falls back to LinkChildren when the stored tree is
// not a valid red-black tree of this storage.
void RelinkChildren(Node& storage, const std::function<bool(uint32_t sid, RawEntry*)>& storedEntry);

} // namespace storage
