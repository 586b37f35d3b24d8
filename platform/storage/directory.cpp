// Element names, entries and the tree links of a storage's children.
#include "platform/storage/directory.h"

#include <QChar>
#include <QDateTime>
#include <cstring>

namespace storage {
namespace {

uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutGuid(uint8_t* p, const GUID& g)
{
    Put32(p, g.Data1);
    Put16(p + 4, g.Data2);
    Put16(p + 6, g.Data3);
    std::memcpy(p + 8, g.Data4, 8);
}
GUID GetGuid(const uint8_t* p)
{
    GUID g{};
    g.Data1 = Get32(p);
    g.Data2 = Get16(p + 4);
    g.Data3 = Get16(p + 6);
    std::memcpy(g.Data4, p + 8, 8);
    return g;
}
void PutTime(uint8_t* p, const FILETIME& t)
{
    Put32(p, t.dwLowDateTime);
    Put32(p + 4, t.dwHighDateTime);
}
FILETIME GetTime(const uint8_t* p) { return FILETIME{Get32(p), Get32(p + 4)}; }

ushort Upper(ushort c)
{
    // Names are mostly ASCII: their mapping without the Unicode tables.
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? ushort(c - ('a' - 'A')) : c;
    // Surrogates stay as they are; everything else takes its simple upper-case mapping.
    if (QChar::isSurrogate(c))
        return c;
    uint u = QChar::toUpper(uint(c));
    return u > 0xFFFF ? c : ushort(u);
}

} // namespace

int CompareNames(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const ushort* p = a.utf16();
    const ushort* q = b.utf16();
    for (int i = 0, n = a.size(); i < n; ++i) {
        if (p[i] == q[i])
            continue;
        const ushort x = Upper(p[i]);
        const ushort y = Upper(q[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

size_t FoldedNameHash(const QString& name)
{
    // FNV-1a over the folded units.
    uint64_t h = 1469598103934665603ull;
    const ushort* p = name.utf16();
    for (int i = 0, n = name.size(); i < n; ++i) {
        h = (h ^ Upper(p[i])) * 1099511628211ull;
    }
    return size_t(h);
}

NodeChildren& NodeChildren::operator=(const NodeChildren& other)
{
    if (this != &other) {
        m_map = other.m_map;
        Reindex();
    }
    return *this;
}

void NodeChildren::Reindex()
{
    m_byName.clear();
    if (m_map.size() < kHashedFrom)
        return;
    m_byName.reserve(m_map.size());
    for (auto it = m_map.begin(); it != m_map.end(); ++it)
        m_byName.emplace(it->first, it);
}

NodeChildren::iterator NodeChildren::find(const QString& name)
{
    if (m_byName.empty())
        return m_map.find(name);
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? m_map.end() : found->second;
}

NodeChildren::const_iterator NodeChildren::find(const QString& name) const
{
    if (m_byName.empty())
        return m_map.find(name);
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? m_map.end() : const_iterator(found->second);
}

std::pair<NodeChildren::iterator, bool> NodeChildren::emplace(const QString& name, NodePtr node)
{
    const auto result = m_map.emplace(name, std::move(node));
    if (result.second) {
        if (!m_byName.empty())
            m_byName.emplace(result.first->first, result.first);
        else if (m_map.size() >= kHashedFrom)
            Reindex();
    }
    return result;
}

bool NodeChildren::AssignInOrder(std::vector<NodePtr>& nodes)
{
    clear();
    bool unique = true;
    for (NodePtr& node : nodes) {
        const size_t before = m_map.size();
        const QString& name = node->name;
        m_map.emplace_hint(m_map.end(), name, std::move(node));
        unique = unique && m_map.size() != before;
    }
    nodes.clear();
    Reindex();
    return unique;
}

NodeChildren::iterator NodeChildren::erase(iterator it)
{
    if (!m_byName.empty())
        m_byName.erase(it->first);
    return m_map.erase(it);
}

void NodeChildren::clear()
{
    m_byName.clear();
    m_map.clear();
}

bool IsValidElementName(const QString& name)
{
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (QChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '!' || c.unicode() == 0)
            return false;
    }
    return true;
}

FILETIME FileTimeNow()
{
    const ULONGLONG epochDiff = 116444736000000000ULL;
    ULONGLONG v = epochDiff + ULONGLONG(QDateTime::currentMSecsSinceEpoch()) * 10000ULL;
    return FILETIME{DWORD(v), DWORD(v >> 32)};
}

NodePtr CloneTree(const Node& node)
{
    auto top = std::make_shared<Node>(node);
    top->openCount = 0;
    // Replace each copied child pointer by a copy of its node, level by level.
    std::vector<Node*> pending{top.get()};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        for (auto& [name, child] : n->children) {
            child = std::make_shared<Node>(*child);
            child->openCount = 0;
            pending.push_back(child.get());
        }
    }
    return top;
}

void ForEachNode(Node& node, const std::function<void(Node&)>& visit)
{
    std::vector<Node*> pending{&node};
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        visit(*n);
        for (auto& kv : n->children)
            pending.push_back(kv.second.get());
    }
}

void ForEachNode(const Node& node, const std::function<void(const Node&)>& visit)
{
    std::vector<const Node*> pending{&node};
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        visit(*n);
        for (const auto& kv : n->children)
            pending.push_back(kv.second.get());
    }
}

bool DecodeEntry(const uint8_t* in, bool version4, RawEntry* e)
{
    uint16_t nameBytes = Get16(in + 64);
    e->type = in[66];
    e->color = in[67];
    e->left = Get32(in + 68);
    e->right = Get32(in + 72);
    e->child = Get32(in + 76);
    e->clsid = GetGuid(in + 80);
    e->stateBits = Get32(in + 96);
    e->created = GetTime(in + 100);
    e->modified = GetTime(in + 108);
    e->start = Get32(in + 116);
    e->size = Get32(in + 120);
    // Old writers left garbage in the high half of version 3 sizes.
    if (version4)
        e->size |= uint64_t(Get32(in + 124)) << 32;
    e->name.clear();
    if (e->type == uint8_t(EntryType::Empty))
        return true;
    if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
        return false;
    // The units checked first, then copied once into a string of their length.
    const int units = nameBytes / 2 - 1;
    for (int i = 0; i < units; ++i)
        if (Get16(in + 2 * i) == 0)
            return false;
    QString name(units, Qt::Uninitialized);
    ushort* out = reinterpret_cast<ushort*>(name.data());
    for (int i = 0; i < units; ++i)
        out[i] = Get16(in + 2 * i);
    e->name = std::move(name);
    return true;
}

void EncodeEntry(const RawEntry& e, uint8_t* out)
{
    std::memset(out, 0, kEntrySize);
    if (e.type != uint8_t(EntryType::Empty)) {
        int units = std::min(e.name.size(), 31);
        for (int i = 0; i < units; ++i)
            Put16(out + 2 * i, e.name.at(i).unicode());
        Put16(out + 64, uint16_t((units + 1) * 2));
    }
    out[66] = e.type;
    out[67] = e.color;
    Put32(out + 68, e.left);
    Put32(out + 72, e.right);
    Put32(out + 76, e.child);
    PutGuid(out + 80, e.clsid);
    Put32(out + 96, e.stateBits);
    PutTime(out + 100, e.created);
    PutTime(out + 108, e.modified);
    Put32(out + 116, e.start);
    Put32(out + 120, uint32_t(e.size));
    Put32(out + 124, uint32_t(e.size >> 32));
}

void EncodeNodeEntry(const Node& n, uint32_t startOfEmpty, uint8_t* out)
{
    // The bytes EncodeEntry(EntryOf(n)) gives, without copying the name: a commit encodes every
    // node of the file.
    std::memset(out, 0, kEntrySize);
    if (n.type != EntryType::Empty) {
        const int units = std::min(n.name.size(), 31);
        const QChar* name = n.name.constData();
        for (int i = 0; i < units; ++i)
            Put16(out + 2 * i, name[i].unicode());
        Put16(out + 64, uint16_t((units + 1) * 2));
    }
    out[66] = uint8_t(n.type);
    out[67] = n.color;
    Put32(out + 68, n.left);
    Put32(out + 72, n.right);
    Put32(out + 76, n.IsStorage() ? n.childRoot : kNoStream);
    PutGuid(out + 80, n.type == EntryType::Stream ? GUID_NULL : n.clsid);
    Put32(out + 96, n.stateBits);
    const FILETIME none{};
    PutTime(out + 100, n.type == EntryType::Storage ? n.created : none);
    PutTime(out + 108, n.type == EntryType::Storage || n.type == EntryType::Root ? n.modified : none);
    const bool storage = n.type == EntryType::Storage;
    const uint32_t start = storage ? 0 : (n.chain.empty() ? startOfEmpty : n.chain.front());
    const uint64_t size = storage ? 0 : n.size;
    Put32(out + 116, start);
    Put32(out + 120, uint32_t(size));
    Put32(out + 124, uint32_t(size >> 32));
}

RawEntry EntryOf(const Node& n, uint32_t startOfEmpty)
{
    RawEntry e;
    e.name = n.name;
    e.type = uint8_t(n.type);
    e.color = n.color;
    e.left = n.left;
    e.right = n.right;
    e.child = n.IsStorage() ? n.childRoot : kNoStream;
    e.clsid = n.type == EntryType::Stream ? GUID_NULL : n.clsid;
    e.stateBits = n.stateBits;
    if (n.type == EntryType::Storage) {
        e.created = n.created;
        e.modified = n.modified;
    } else if (n.type == EntryType::Root) {
        e.modified = n.modified;
    }
    if (n.type == EntryType::Storage) {
        e.start = 0;
        e.size = 0;
    } else {
        e.start = n.chain.empty() ? startOfEmpty : n.chain.front();
        e.size = n.size;
    }
    return e;
}

void LinkChildren(Node& storage)
{
    // Most storages hold a few elements: their list stays on the stack.
    constexpr size_t kOnStack = 16;
    Node* few[kOnStack];
    std::vector<Node*> many;
    Node** sorted = few;
    if (storage.children.size() > kOnStack) {
        many.resize(storage.children.size());
        sorted = many.data();
    }
    size_t at = 0;
    for (auto& kv : storage.children)
        sorted[at++] = kv.second.get();
    const int count = int(at);
    // Depth of the deepest level of a balanced tree of count nodes, and whether it is full.
    int height = 0;
    while ((1LL << (height + 1)) - 1 < count)
        ++height;
    bool lastFull = count == (1 << (height + 1)) - 1;

    struct Range {
        int lo, hi, depth;
        Node* parent;
        bool isLeft;
    };
    storage.childRoot = kNoStream;
    std::vector<Range> pending;
    if (count)
        pending.push_back({0, count - 1, 0, nullptr, false});
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        int mid = (r.lo + r.hi + 1) / 2;
        Node* n = sorted[mid];
        n->left = kNoStream;
        n->right = kNoStream;
        n->color = (r.depth == height && !lastFull) ? 0 : 1;
        if (!r.parent)
            storage.childRoot = n->sid;
        else if (r.isLeft)
            r.parent->left = n->sid;
        else
            r.parent->right = n->sid;
        if (r.lo <= mid - 1)
            pending.push_back({r.lo, mid - 1, r.depth + 1, n, true});
        if (mid + 1 <= r.hi)
            pending.push_back({mid + 1, r.hi, r.depth + 1, n, false});
    }
}

namespace {

// A red-black tree over slot numbers with a shared black leaf at index 0.
class SlotTree {
public:
    struct T {
        uint32_t sid;
        QString name;
        int left = 0, right = 0, parent = 0;
        bool red = false;
    };
    std::vector<T> t{T{kNoStream, QString()}};
    int root = 0;

    int Add(uint32_t sid, const QString& name)
    {
        t.push_back(T{sid, name});
        return int(t.size()) - 1;
    }

    void Insert(int z)
    {
        int y = 0, x = root;
        while (x) {
            y = x;
            x = CompareNames(t[z].name, t[x].name) < 0 ? t[x].left : t[x].right;
        }
        t[z].parent = y;
        if (!y)
            root = z;
        else if (CompareNames(t[z].name, t[y].name) < 0)
            t[y].left = z;
        else
            t[y].right = z;
        t[z].left = t[z].right = 0;
        t[z].red = true;
        while (t[t[z].parent].red) {
            int p = t[z].parent, g = t[p].parent;
            bool leftSide = p == t[g].left;
            int u = leftSide ? t[g].right : t[g].left;
            if (t[u].red) {
                t[p].red = t[u].red = false;
                t[g].red = true;
                z = g;
                continue;
            }
            if (z == (leftSide ? t[p].right : t[p].left)) {
                z = p;
                leftSide ? RotateLeft(z) : RotateRight(z);
                p = t[z].parent;
                g = t[p].parent;
            }
            t[p].red = false;
            t[g].red = true;
            leftSide ? RotateRight(g) : RotateLeft(g);
        }
        t[root].red = false;
    }

    void Delete(int z)
    {
        int y = z, x;
        bool yRed = t[y].red;
        if (!t[z].left) {
            x = t[z].right;
            Transplant(z, t[z].right);
        } else if (!t[z].right) {
            x = t[z].left;
            Transplant(z, t[z].left);
        } else {
            y = t[z].right;
            while (t[y].left)
                y = t[y].left;
            yRed = t[y].red;
            x = t[y].right;
            if (t[y].parent == z) {
                t[x].parent = y;
            } else {
                Transplant(y, t[y].right);
                t[y].right = t[z].right;
                t[t[y].right].parent = y;
            }
            Transplant(z, y);
            t[y].left = t[z].left;
            t[t[y].left].parent = y;
            t[y].red = t[z].red;
        }
        if (!yRed)
            DeleteFixup(x);
        t[0].parent = 0;
        t[0].red = false;
    }

    // Strictly ordered, black root, no red parent of a red node, one black height.
    bool Valid() const
    {
        if (t[root].red)
            return false;
        int height = -1;
        const QString* previous = nullptr;
        struct Frame {
            int n, blacks;
            bool expanded;
        };
        std::vector<Frame> stack{{root, 0, false}};
        while (!stack.empty()) {
            Frame f = stack.back();
            stack.pop_back();
            if (!f.n) {
                if (height < 0)
                    height = f.blacks;
                if (height != f.blacks)
                    return false;
                continue;
            }
            const T& node = t[f.n];
            int blacks = f.blacks + (node.red ? 0 : 1);
            if (node.red && (t[node.left].red || t[node.right].red))
                return false;
            if (!f.expanded) {
                stack.push_back({node.right, blacks, false});
                stack.push_back({f.n, f.blacks, true});
                stack.push_back({node.left, blacks, false});
            } else {
                if (previous && CompareNames(*previous, node.name) >= 0)
                    return false;
                previous = &node.name;
            }
        }
        return true;
    }

private:
    void RotateLeft(int x)
    {
        int y = t[x].right;
        t[x].right = t[y].left;
        if (t[y].left)
            t[t[y].left].parent = x;
        t[y].parent = t[x].parent;
        if (!t[x].parent)
            root = y;
        else if (x == t[t[x].parent].left)
            t[t[x].parent].left = y;
        else
            t[t[x].parent].right = y;
        t[y].left = x;
        t[x].parent = y;
    }
    void RotateRight(int x)
    {
        int y = t[x].left;
        t[x].left = t[y].right;
        if (t[y].right)
            t[t[y].right].parent = x;
        t[y].parent = t[x].parent;
        if (!t[x].parent)
            root = y;
        else if (x == t[t[x].parent].right)
            t[t[x].parent].right = y;
        else
            t[t[x].parent].left = y;
        t[y].right = x;
        t[x].parent = y;
    }
    void Transplant(int u, int v)
    {
        if (!t[u].parent)
            root = v;
        else if (u == t[t[u].parent].left)
            t[t[u].parent].left = v;
        else
            t[t[u].parent].right = v;
        t[v].parent = t[u].parent;
    }
    void DeleteFixup(int x)
    {
        while (x != root && !t[x].red) {
            int p = t[x].parent;
            bool leftSide = x == t[p].left;
            int w = leftSide ? t[p].right : t[p].left;
            if (t[w].red) {
                t[w].red = false;
                t[p].red = true;
                leftSide ? RotateLeft(p) : RotateRight(p);
                w = leftSide ? t[p].right : t[p].left;
            }
            if (!t[t[w].left].red && !t[t[w].right].red) {
                t[w].red = true;
                x = p;
                continue;
            }
            if (leftSide ? !t[t[w].right].red : !t[t[w].left].red) {
                t[leftSide ? t[w].left : t[w].right].red = false;
                t[w].red = true;
                leftSide ? RotateRight(w) : RotateLeft(w);
                w = leftSide ? t[p].right : t[p].left;
            }
            t[w].red = t[p].red;
            t[p].red = false;
            t[leftSide ? t[w].right : t[w].left].red = false;
            leftSide ? RotateLeft(p) : RotateRight(p);
            x = root;
        }
        t[x].red = false;
    }
};

} // namespace

void RelinkChildren(Node& storage, const std::function<bool(uint32_t sid, RawEntry*)>& storedEntry)
{
    RawEntry self;
    if (!storedEntry(storage.sid, &self) || self.type != uint8_t(storage.type) ||
        CompareNames(self.name, storage.name) != 0) {
        LinkChildren(storage);
        return;
    }
    std::map<uint32_t, Node*> current;
    for (auto& kv : storage.children)
        current[kv.second->sid] = kv.second.get();

    // The stored tree, as the file has it.
    SlotTree tree;
    std::map<uint32_t, int> index;
    bool ok = true;
    std::vector<std::tuple<uint32_t, int, bool>> walk;
    if (self.child != kNoStream)
        walk.emplace_back(self.child, 0, false);
    while (!walk.empty() && ok) {
        auto [sid, parent, isRight] = walk.back();
        walk.pop_back();
        RawEntry e;
        if (index.count(sid) || !storedEntry(sid, &e) || e.type == uint8_t(EntryType::Empty) ||
            index.size() > 2 * (storage.children.size() + 1) + 64) {
            ok = false;
            break;
        }
        int i = tree.Add(sid, e.name);
        index[sid] = i;
        tree.t[i].red = e.color == 0;
        tree.t[i].parent = parent;
        if (!parent)
            tree.root = i;
        else if (isRight)
            tree.t[parent].right = i;
        else
            tree.t[parent].left = i;
        if (e.left != kNoStream)
            walk.emplace_back(e.left, i, false);
        if (e.right != kNoStream)
            walk.emplace_back(e.right, i, true);
    }
    if (!ok || !tree.Valid()) {
        LinkChildren(storage);
        return;
    }
    // Out go the slots that left or were renamed; in come the new ones.
    std::vector<bool> kept(tree.t.size(), false);
    for (auto& [sid, i] : index) {
        auto it = current.find(sid);
        if (it != current.end() && it->second->name == tree.t[i].name)
            kept[i] = true;
        else
            tree.Delete(i);
    }
    for (auto& [sid, node] : current) {
        auto it = index.find(sid);
        if (it != index.end() && kept[it->second])
            continue;
        tree.Insert(tree.Add(sid, node->name));
    }
    auto slotOf = [&](int i) { return i ? tree.t[i].sid : kNoStream; };
    for (size_t i = 1; i < tree.t.size(); ++i) {
        auto it = current.find(tree.t[i].sid);
        if (it == current.end() || it->second->name != tree.t[i].name)
            continue; // a deleted slot
        Node* n = it->second;
        n->left = slotOf(tree.t[i].left);
        n->right = slotOf(tree.t[i].right);
        n->color = tree.t[i].red ? 0 : 1;
    }
    storage.childRoot = slotOf(tree.root);
}

} // namespace storage
