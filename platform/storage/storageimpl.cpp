// IStorage on the compound file engine: elements, nested transactions, copies, enumeration.
#include "platform/storage/storageimpl.h"

#include "platform/storage/lockbytes.h"

#include <algorithm>

// The published COM interface ids, so the values must stay as they are. CopyTo also compares its
// excluded ids with IID_IStorage.
const IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace storage {

// Commits a writable direct file when the last holder of the Document goes. That may be a child
// that outlives the root, since each storage shares ownership. A transacted document is left alone
// here, because its uncommitted changes are meant to be lost.
Document::~Document()
{
    // The file may already be gone: a transacted root resets it on release, and StgLetGoOfFile
    // moves it away.
    if (file && !(rootMode & STGM_TRANSACTED) && file->Writable())
        file->Commit();
}

// Makes the token for one opened element, linked under this one so that a revert here reaches it.
// The node is the one in this storage's own view, which RevertOpenedOn later matches by address.
// The token must itself be owned by a shared_ptr for shared_from_this to work.
std::shared_ptr<Token> Token::NewChild(const Node* opened)
{
    // The list holds weak references, so tokens of closed elements leave dead entries. Clearing
    // them here keeps the list from growing when elements are opened and closed many times.
    children.erase(std::remove_if(children.begin(), children.end(), [](const auto& w) { return w.expired(); }),
                   children.end());
    auto t = std::make_shared<Token>();
    t->node = opened;
    t->parent = shared_from_this();
    children.push_back(t);
    return t;
}

// Marks this token and everything opened below it. The flag is never cleared, so a storage that
// must stay usable after a revert calls RevertChildren instead.
void Token::Revert()
{
    reverted = true;
    RevertChildren();
}

void Token::RevertChildren()
{
    auto list = std::move(children);
    children.clear();
    for (auto& w : list)
        if (auto t = w.lock())
            t->Revert();
}

// Cuts off what was opened directly on one element, and through Revert everything beneath that.
// Other children of this storage go on working.
void Token::RevertOpenedOn(const Node* opened)
{
    for (auto& w : children)
        if (auto t = w.lock())
            if (t->node == opened)
                t->Revert();
}

namespace {

// The low two bits hold read (0), write (1) or read-write (2). Mode 0x12 gives access 2 and share
// 0x10, which is read-write and exclusive.
DWORD Access(DWORD mode) { return mode & 3; }
bool CanWrite(DWORD mode) { return Access(mode) == STGM_WRITE || Access(mode) == STGM_READWRITE; }
DWORD Share(DWORD mode) { return mode & 0x70; }

HRESULT CheckChildMode(DWORD mode)
{
    // Only the value 3 gets here, as two bits can hold nothing else above read-write.
    if (Access(mode) > STGM_READWRITE)
        return STG_E_INVALIDFLAG;
    // Elements inside a compound file are always opened exclusively.
    if (Share(mode) != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// Fills a STATSTG from a node. Storages report size 0, streams a null class id. The mode is the
// caller's: Stat passes the one the storage was opened with, EnumElements passes 0.
STATSTG StatOf(const Node& n, DWORD flags, DWORD mode)
{
    STATSTG st;
    if (!(flags & STATFLAG_NONAME))
        st.pwcsName = n.name;
    st.type = n.IsStorage() ? STGTY_STORAGE : STGTY_STREAM;
    st.cbSize.QuadPart = n.IsStorage() ? 0 : n.size;
    st.mtime = n.modified;
    st.ctime = n.created;
    st.grfMode = mode;
    st.clsid = n.type == EntryType::Stream ? GUID_NULL : n.clsid;
    st.grfStateBits = n.stateBits;
    return st;
}

// Slots of the old view carry over to the nodes of the new view at the same place.
void InheritSlots(Node& fresh, const Node& old)
{
    // An explicit stack replaces recursion. Only names present in both trees are followed, so a
    // new element with no counterpart keeps no slot.
    std::vector<std::pair<Node*, const Node*>> pending{{&fresh, &old}};
    while (!pending.empty()) {
        auto [n, o] = pending.back();
        pending.pop_back();
        // Only a node without a slot takes one, and only from a node of the same type. If stream
        // "A" in slot 5 was destroyed and created again in the transaction, the new "A" takes slot
        // 5; a storage now named "A" does not.
        if (n->sid == kNoStream && o->sid != kNoStream && n->type == o->type)
            n->sid = o->sid;
        for (auto& [name, child] : n->children) {
            auto it = o->children.find(name);
            if (it != o->children.end())
                pending.emplace_back(child.get(), it->second.get());
        }
    }
}

// Walks a list of elements fixed when EnumElements was called, so later creates, renames and
// deletes do not show. Clones share that read-only list and keep a position of their own.
class EnumStatStg : public ComObject<IEnumSTATSTG> {
public:
    explicit EnumStatStg(std::shared_ptr<const std::vector<STATSTG>> items, size_t at = 0)
        : m_items(std::move(items)), m_at(at)
    {
    }
    HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override
    {
        if (!elements)
            return STG_E_INVALIDPOINTER;
        // Without a count returned, a caller asking for several elements could not tell how many
        // were filled in.
        if (!fetched && count > 1)
            return STG_E_INVALIDPARAMETER;
        ULONG n = 0;
        while (n < count && m_at < m_items->size())
            elements[n++] = (*m_items)[m_at++];
        if (fetched)
            *fetched = n;
        // With 5 items and the position at 3, Next(4) fills 2, moves to 5 and returns S_FALSE.
        // Asking for 0 gives S_OK even at the end.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // The step is cut to what is left, so the position never passes the end and this
        // subtraction cannot wrap. At 3 of 5, Skip(4) stops at 5 and returns S_FALSE.
        size_t left = m_items->size() - m_at;
        m_at += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumSTATSTG** clone) override
    {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        *clone = new EnumStatStg(m_items, m_at);
        return S_OK;
    }

private:
    std::shared_ptr<const std::vector<STATSTG>> m_items;
    size_t m_at;
};

// One open storage: a node tree to edit, the level its data changes belong to, and a token telling
// whether it may still be used. The root and direct children work on shared nodes, so an edit
// shows at once in the parent's view. A transacted child edits a clone, and Commit carries that
// clone back into m_base. The IStorage methods answer STG_E_REVERTED once the token is reverted or
// the document has lost its file.
class StorageImpl : public ComObject<IStorage> {
public:
    StorageImpl(DocumentPtr doc, std::shared_ptr<Level> level, NodePtr node, DWORD mode,
                std::shared_ptr<Token> token)
        : m_doc(std::move(doc)), m_level(std::move(level)), m_node(std::move(node)), m_token(std::move(token)),
          m_mode(mode)
    {
    }

    // A root storage over the whole file.
    static StorageImpl* Root(const DocumentPtr& doc, DWORD mode)
    {
        // The aliasing pointer refers to the file's base level but counts on the Document. Holding
        // the level therefore keeps the document alive, and the level is never deleted through
        // this pointer.
        auto base = std::shared_ptr<Level>(doc, &doc->file->Base());
        auto* s = new StorageImpl(doc, base, doc->file->Root(), mode, std::make_shared<Token>());
        s->m_isRoot = true;
        return s;
    }

    // A child storage: the same view in direct mode, a private copy in transacted mode.
    static HRESULT Child(StorageImpl& parent, const NodePtr& node, DWORD mode, IStorage** out)
    {
        // The token records the node in the parent's view, not the clone made below, because that
        // is the address DestroyElement on the parent will look for.
        auto token = parent.m_token->NewChild(node.get());
        StorageImpl* s;
        if (mode & STGM_TRANSACTED) {
            auto level = std::make_shared<Level>();
            // This is a raw pointer, so the child also keeps the parent's level in m_parentLevel.
            // Otherwise the level could go while a child still hangs on it.
            level->parent = parent.m_level.get();
            s = new StorageImpl(parent.m_doc, level, CloneTree(*node), mode, token);
            s->m_parentLevel = parent.m_level;
            s->m_base = node;
            // Counted down in the destructor. The root's Commit reads the count to decide whether
            // a version 4 rewrite may go ahead.
            ++parent.m_doc->openTransactions;
        } else {
            s = new StorageImpl(parent.m_doc, parent.m_level, node, mode, token);
        }
        s->m_depth = parent.m_depth + 1;
        // The mark goes on the node in the parent's view even for a transacted child, since that
        // view is where opening, replacing, renaming and moving check openCount.
        s->m_mark = std::make_unique<OpenMark>(node);
        *out = s;
        return S_OK;
    }

    // What happens depends on the kind of storage. A transacted child drops its level, and a
    // transacted root also closes the file. A direct storage does nothing here, leaving the commit
    // to the Document when its last holder goes.
    ~StorageImpl() override
    {
        CompoundFile* file = m_doc->file.get();
        if (m_base) {
            // The root may have let go of the file while this child was still open. There is then
            // no level to drop, but the transaction count must still go down.
            if (file)
                file->DropLevel(*m_level);
            --m_doc->openTransactions;
        }
        // A transacted storage takes its uncommitted changes, and what was opened on them,
        // along; below a direct one things go on working.
        if (m_mode & STGM_TRANSACTED) {
            if (m_isRoot && file && !m_token->reverted)
                file->TrimUncommitted();
            m_token->Revert();
            if (m_isRoot) {
                // The file goes first, while its lock is still held and its bytes are still there.
                // Children that outlive the root then find no file and answer STG_E_REVERTED.
                m_doc->file.reset();
                m_doc->lock.reset();
                m_doc->bytes = nullptr;
            }
        }
    }

    // The root's release of the file, without freeing the tree (kept until this storage goes). A
    // writable direct root is refused: its release commits.
    HRESULT LetGoOfFile()
    {
        const bool transacted = (m_mode & STGM_TRANSACTED) != 0;
        // A second call passes this test, since the file is already gone, and returns S_OK without
        // further effect.
        if (!m_isRoot || (!transacted && m_doc->file && m_doc->file->Writable()))
            return E_INVALIDARG;
        if (transacted && m_doc->file && !m_token->reverted)
            m_doc->file->TrimUncommitted();
        m_token->Revert();
        if (m_doc->file) {
            m_doc->file->LetGoOfBytes();
            // Moving the pointer empties m_doc->file, which is what Check tests, while the
            // CompoundFile object lives on in this storage. The destructor then finds no file to
            // trim or close.
            m_keptFile = std::move(m_doc->file);
        }
        m_doc->lock.reset();
        m_doc->bytes = nullptr;
        return S_OK;
    }

    HRESULT CreateStream(const QString& name, DWORD mode, DWORD, DWORD, IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        NodePtr node;
        HRESULT hr = CreateElement(name, mode, EntryType::Stream, &node);
        if (FAILED(hr))
            return hr;
        // The stream's token hangs under this storage's token, so destroying the element, or
        // reverting this storage, cuts the stream off.
        return MakeStream(m_doc, m_level, node, mode, m_token->NewChild(node.get()), stream);
    }

    HRESULT OpenStream(const QString& name, void*, DWORD mode, DWORD, IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        NodePtr node;
        HRESULT hr = FindForOpen(name, mode, EntryType::Stream, &node);
        if (FAILED(hr))
            return hr;
        return MakeStream(m_doc, m_level, node, mode, m_token->NewChild(node.get()), stream);
    }

    HRESULT CreateStorage(const QString& name, DWORD mode, DWORD, DWORD, IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        NodePtr node;
        HRESULT hr = CreateElement(name, mode, EntryType::Storage, &node);
        if (FAILED(hr))
            return hr;
        return Child(*this, node, mode, storage);
    }

    HRESULT OpenStorage(const QString& name, IStorage*, DWORD mode, const SNB* exclude, DWORD,
                        IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        NodePtr node;
        HRESULT hr = FindForOpen(name, mode, EntryType::Storage, &node);
        if (FAILED(hr))
            return hr;
        hr = Child(*this, node, mode, storage);
        if (SUCCEEDED(hr) && exclude && !exclude->isEmpty()) {
            // Excluded elements open empty: streams of no bytes, storages with no elements.
            auto* s = static_cast<StorageImpl*>(*storage);
            // Emptying changes the view. On a direct child it would strip the parent's elements at
            // once, so only a writable transacted child, working on its own clone, may be opened
            // this way. The child already made is released and the out pointer cleared.
            if (!(mode & STGM_TRANSACTED) || !CanWrite(mode)) {
                (*storage)->Release();
                *storage = nullptr;
                return STG_E_INVALIDFUNCTION;
            }
            s->EmptyExcluded(*exclude);
        }
        return hr;
    }

    HRESULT CopyTo(DWORD excludeIidCount, const IID* excludeIids, const SNB* exclude, IStorage* dest) override
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        if (!dest || (excludeIidCount && !excludeIids))
            return STG_E_INVALIDPOINTER;
        bool noStorages = false, noStreams = false;
        for (DWORD i = 0; i < excludeIidCount; ++i) {
            noStorages |= excludeIids[i] == IID_IStorage;
            noStreams |= excludeIids[i] == IID_IStream;
        }
        // Null for an IStorage of another implementation. The checks that need its nodes are then
        // skipped, and the copy runs through the interface alone.
        auto* target = dynamic_cast<StorageImpl*>(dest);
        // Copying a storage into itself or into something below it would add to the very tree
        // being copied.
        if (target && target->m_doc == m_doc && IsWithin(*target->m_node, *m_node))
            return STG_E_ACCESSDENIED;
        // Gives the destination file the size before the first element is written. The total
        // counts excluded elements too, so it can be more than what is copied.
        if (target && target->m_isRoot && target->m_doc->file)
            target->m_doc->file->PrepareFor(TotalBytes(*m_node));
        hr = dest->SetClass(m_node->clsid);
        if (SUCCEEDED(hr))
            hr = dest->SetStateBits(m_node->stateBits, 0xFFFFFFFF);
        if (FAILED(hr))
            return hr;
        // The loop runs over its own list of shared pointers, so it does not depend on the child
        // map staying unchanged while dest is written.
        std::vector<NodePtr> children;
        for (auto& kv : m_node->children)
            children.push_back(kv.second);
        for (auto& child : children) {
            // Names are matched without case, and against direct children only: CopyElement is not
            // given the list, so an element of that name deeper down is copied.
            if (exclude && std::any_of(exclude->begin(), exclude->end(),
                                       [&](const QString& x) { return CompareNames(x, child->name) == 0; }))
                continue;
            if (child->IsStorage() ? noStorages : noStreams)
                continue;
            hr = CopyElement(*child, dest, child->name, true);
            // The copy stops at the first failure, and the elements already copied stay in dest.
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    HRESULT MoveElementTo(const QString& name, IStorage* dest, const QString& newName, DWORD flags) override
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        if (!dest)
            return STG_E_INVALIDPOINTER;
        if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY)
            return STG_E_INVALIDFLAG;
        if (!IsValidElementName(name) || !IsValidElementName(newName))
            return STG_E_INVALIDNAME;
        auto it = m_node->children.find(name);
        if (it == m_node->children.end())
            return STG_E_FILENOTFOUND;
        NodePtr node = it->second;
        auto* target = dynamic_cast<StorageImpl*>(dest);
        if (target == this && CompareNames(name, newName) == 0)
            return STG_E_ACCESSDENIED;
        if (target && target->m_doc == m_doc && IsWithin(*target->m_node, *node))
            return STG_E_ACCESSDENIED;
        // A move ends by destroying the source, so what would forbid that is tested before
        // anything is copied. A copy needs neither write access nor a closed source.
        if (flags == STGMOVE_MOVE) {
            if (!Writable())
                return STG_E_ACCESSDENIED;
            if (node->openCount)
                return STG_E_ACCESSDENIED;
        }
        // With merge false a name already taken in dest fails the call. The source is destroyed
        // only after the whole copy has succeeded.
        hr = CopyElement(*node, dest, newName, false);
        if (FAILED(hr))
            return hr;
        return flags == STGMOVE_MOVE ? DestroyElement(name) : S_OK;
    }

    HRESULT Commit(DWORD) override
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        if (m_isRoot) {
            if (!m_doc->file->Writable())
                return S_OK;
            // A version 4 rewrite would move units under open nested transactions.
            if (m_doc->openTransactions && m_doc->file->NeedsVersion4())
                return STG_E_INUSE;
            return m_doc->file->Commit();
        }
        // A direct child has nothing to hand over, because its edits are already in the parent's
        // view. A read-only one has no changes.
        if (!m_base || !CanWrite(m_mode))
            return S_OK;
        // Into the parent's view only: the parent's own commit makes it durable.
        m_doc->file->CommitLevel(*m_base, *m_node, *m_level);
        // The parent gets a second clone, so later edits in this still open transaction do not
        // show there until the next commit.
        NodePtr copy = CloneTree(*m_node);
        // Must come before m_base's children are replaced below, as the old ones are where the
        // slots are taken from.
        InheritSlots(*copy, *m_base);
        // The fields are copied into the existing node instead of swapping the node. The parent's
        // child map, the open mark and the token refer to that object.
        m_base->clsid = copy->clsid;
        m_base->stateBits = copy->stateBits;
        m_base->created = copy->created;
        m_base->modified = copy->modified;
        m_base->children = std::move(copy->children);
        m_base->childrenChanged = true;
        return S_OK;
    }

    HRESULT Revert() override
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        if (m_isRoot) {
            if (!(m_mode & STGM_TRANSACTED))
                return S_OK;
            // Only what was opened below is cut off. The root's own token stays good, so the root
            // can be used after the revert.
            m_token->RevertChildren();
            m_doc->file->TrimUncommitted();
            hr = m_doc->file->Reload();
            // Taken again after the reload, even a failed one, so that this storage does not go on
            // with the node it held before.
            m_node = m_doc->file->Root();
            return hr;
        }
        if (!m_base)
            return S_OK;
        // What was opened on the old clone is cut off before its level is dropped and its tree
        // replaced. The new clone shows the parent's view as it is now.
        m_token->RevertChildren();
        m_doc->file->DropLevel(*m_level);
        m_node = CloneTree(*m_base);
        return S_OK;
    }

    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override
    {
        if (!elements)
            return STG_E_INVALIDPOINTER;
        *elements = nullptr;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        auto items = std::make_shared<std::vector<STATSTG>>();
        items->reserve(m_node->children.size());
        for (auto& kv : m_node->children)
            items->push_back(StatOf(*kv.second, STATFLAG_DEFAULT, 0));
        *elements = new EnumStatStg(std::move(items));
        return S_OK;
    }

    HRESULT DestroyElement(const QString& name) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        if (!IsValidElementName(name))
            return STG_E_INVALIDNAME;
        auto it = m_node->children.find(name);
        if (it == m_node->children.end())
            return STG_E_FILENOTFOUND;
        NodePtr node = it->second;
        // An open element may be destroyed, unlike in a rename or move. Its openers answer
        // STG_E_REVERTED from here on, and this must happen before the units beneath them are
        // released.
        m_token->RevertOpenedOn(node.get());
        m_doc->file->ReleaseUnits(*node, *m_level);
        m_node->children.erase(it);
        Touch();
        return S_OK;
    }

    HRESULT RenameElement(const QString& oldName, const QString& newName) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        if (!IsValidElementName(oldName) || !IsValidElementName(newName))
            return STG_E_INVALIDNAME;
        auto it = m_node->children.find(oldName);
        if (it == m_node->children.end())
            return STG_E_FILENOTFOUND;
        // Names compare without case: a new name that differs only in case finds the element
        // itself, and the rename goes ahead unless it would change nothing.
        NodePtr node = it->second;
        auto existing = m_node->children.find(newName);
        if (existing != m_node->children.end() && (existing->second != node || node->name == newName))
            return STG_E_FILEALREADYEXISTS;
        if (node->openCount)
            return STG_E_ACCESSDENIED;
        // The map is keyed by name, so the node has to be entered again. Erasing first matters
        // when "Data" becomes "DATA": the old key compares equal, and emplace would leave it in
        // place and do nothing.
        m_node->children.erase(it);
        node->name = newName;
        m_node->children.emplace(newName, node);
        Touch();
        return S_OK;
    }

    HRESULT SetElementTimes(const QString& name, const FILETIME* created, const FILETIME*,
                            const FILETIME* modified) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        NoteChange();
        Node* node = m_node.get();
        // An empty name means this storage itself, which is how CopyElement sets the times of the
        // storage it has just filled.
        if (!name.isEmpty()) {
            auto it = m_node->children.find(name);
            if (it == m_node->children.end())
                return STG_E_FILENOTFOUND;
            node = it->second.get();
        }
        // Streams keep no times in the format.
        if (node->IsStorage()) {
            // The root's creation time is left as it is, though its modification time can be set.
            // The access time is ignored for every element.
            if (created && node->type != EntryType::Root)
                node->created = *created;
            if (modified)
                node->modified = *modified;
        }
        return S_OK;
    }

    HRESULT SetClass(REFCLSID clsid) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        NoteChange();
        m_node->clsid = clsid;
        return S_OK;
    }

    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        HRESULT hr = CheckWrite();
        if (FAILED(hr))
            return hr;
        NoteChange();
        // Only bits in the mask change. State 0xC with bits 0x6 and mask 0x3 gives 0xC | 0x2 =
        // 0xE. CopyTo passes a full mask to replace the whole value.
        m_node->stateBits = (m_node->stateBits & ~mask) | (bits & mask);
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        *stat = StatOf(*m_node, flags, m_mode);
        // The root reports the document's path instead of the name in its node.
        if (m_isRoot && !(flags & STATFLAG_NONAME))
            stat->pwcsName = m_doc->path;
        return S_OK;
    }

    QStringList DamagedStreams() const
    {
        QStringList paths;
        if (FAILED(Check()))
            return paths;
        // A path is made only for a damaged stream (a job file holds tens of thousands of whole
        // elements): each storage met keeps its parent's place in the list.
        struct Met {
            const Node* node;
            int parent;
        };
        // Both the queue of storages to visit and the record of how each was reached. Parents are
        // indexes, not pointers, because push_back may move the entries.
        std::vector<Met> storages{{m_node.get(), -1}};
        const auto pathOf = [&](int at, const QString& name) {
            QStringList parts{name};
            // Stops at index 0, so the starting storage is left out of the path. With "A" at 1
            // (parent 0) and "B" at 2 (parent 1), a damaged "x" in "B" gives "A/B/x".
            for (; at > 0; at = storages[size_t(at)].parent)
                parts.prepend(storages[size_t(at)].node->name);
            return parts.join(QLatin1Char('/'));
        };
        for (size_t next = 0; next < storages.size(); ++next) {
            const Node* n = storages[next].node;
            for (const auto& [name, child] : n->children) {
                if (child->damaged)
                    paths.append(pathOf(int(next), child->name));
                if (child->IsStorage())
                    storages.push_back({child.get(), int(next)});
            }
        }
        paths.sort();
        return paths;
    }

    // Empties the named elements in this storage's view but keeps their names; names not found are
    // passed over. Neither the token nor write access is checked here, so OpenStorage tests the
    // mode before calling.
    void EmptyExcluded(const SNB& exclude)
    {
        for (const QString& name : exclude) {
            auto it = m_node->children.find(name);
            if (it == m_node->children.end())
                continue;
            Node& n = *it->second;
            if (n.IsStorage()) {
                // The units are released while the children are still reachable; after the clear
                // there would be no nodes left to name them.
                for (auto& kv : n.children)
                    m_doc->file->ReleaseUnits(*kv.second, *m_level);
                n.children.clear();
                n.childrenChanged = true;
            } else {
                m_doc->file->Resize(n, *m_level, 0);
            }
        }
    }

private:
    // The token covers a revert of this storage or one above it. The missing file covers a root
    // that was released or let go.
    HRESULT Check() const
    {
        return m_token->reverted || !m_doc->file ? STG_E_REVERTED : S_OK;
    }
    // Uses the file without a null test, so Check must have succeeded first.
    bool Writable() const { return CanWrite(m_mode) && m_doc->file->Writable(); }
    HRESULT CheckWrite() const
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        return Writable() ? S_OK : STG_E_ACCESSDENIED;
    }
    // For changes to the set of children. Class, state and time changes call NoteChange alone. The
    // root has a type of its own, so its modification time is not stamped here.
    void Touch()
    {
        NoteChange();
        m_node->childrenChanged = true;
        if (m_node->type == EntryType::Storage)
            m_node->modified = FileTimeNow();
    }

    HRESULT FindForOpen(const QString& name, DWORD mode, EntryType type, NodePtr* node)
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        hr = CheckChildMode(mode);
        if (FAILED(hr))
            return hr;
        if (mode & STGM_CREATE)
            return STG_E_INVALIDFLAG;
        if (CanWrite(mode) && !Writable())
            return STG_E_ACCESSDENIED;
        if (!IsValidElementName(name))
            return STG_E_INVALIDNAME;
        auto it = m_node->children.find(name);
        // An element of the other kind counts as not found. CopyElement relies on this when it
        // looks for a name as a stream and then as a storage.
        if (it == m_node->children.end() || it->second->IsStorage() != (type == EntryType::Storage))
            return STG_E_FILENOTFOUND;
        // An element can be open only once at a time, even for two readers.
        if (it->second->openCount)
            return STG_E_ACCESSDENIED;
        if (it->second->damaged)
            return STG_E_DOCFILECORRUPT;
        *node = it->second;
        return S_OK;
    }

    HRESULT CreateElement(const QString& name, DWORD mode, EntryType type, NodePtr* node)
    {
        HRESULT hr = Check();
        if (FAILED(hr))
            return hr;
        hr = CheckChildMode(mode);
        if (FAILED(hr))
            return hr;
        if (!CanWrite(mode))
            return STG_E_INVALIDFLAG;
        if (!Writable())
            return STG_E_ACCESSDENIED;
        if (!IsValidElementName(name))
            return STG_E_INVALIDNAME;
        // A new element lies one level below this storage. The root is at 0, so what it creates is
        // at depth 1.
        if (m_depth + 1 > kMaxElementDepth)
            return STG_E_INVALIDFUNCTION;
        auto it = m_node->children.find(name);
        if (it != m_node->children.end()) {
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            // Replacing an open element is refused, whereas DestroyElement would cut its openers
            // off.
            if (it->second->openCount)
                return STG_E_ACCESSDENIED;
            m_doc->file->ReleaseUnits(*it->second, *m_level);
            m_node->children.erase(it);
        }
        auto n = std::make_shared<Node>();
        n->name = name;
        n->type = type;
        if (type == EntryType::Storage)
            n->created = n->modified = FileTimeNow();
        n->childrenChanged = type == EntryType::Storage;
        m_node->children.emplace(name, n);
        Touch();
        *node = n;
        return S_OK;
    }

    // Copies one element under a name into dest: streams replace what is there; storages
    // merge into an existing one in a whole-storage copy and must be new in a move or copy.
    HRESULT CopyElement(const Node& source, IStorage* dest, const QString& name, bool merge)
    {
        const DWORD create = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
        HRESULT hr;
        // Both kinds are tried, since each open reports the other kind as not found. Any other
        // failure, such as an element already open, is passed on. The probes close at the end of
        // this block, before the element is created.
        if (!merge) {
            ComPtr<IStream> probeStream;
            ComPtr<IStorage> probeStorage;
            hr = dest->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, probeStream.ReleaseAndGetAddressOf());
            if (hr != STG_E_FILENOTFOUND)
                return SUCCEEDED(hr) ? STG_E_FILEALREADYEXISTS : hr;
            hr = dest->OpenStorage(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, probeStorage.ReleaseAndGetAddressOf());
            if (hr != STG_E_FILENOTFOUND)
                return SUCCEEDED(hr) ? STG_E_FILEALREADYEXISTS : hr;
        }
        // Tested before anything is created, so a damaged source leaves no empty element in dest.
        if (source.damaged)
            return STG_E_DOCFILECORRUPT;
        if (source.type == EntryType::Stream) {
            ComPtr<IStream> target;
            hr = dest->CreateStream(name, create, 0, 0, target.ReleaseAndGetAddressOf());
            return FAILED(hr) ? hr : CopyStreamData(*m_doc->file, source, target.Get());
        }
        ComPtr<IStorage> target;
        hr = merge ? dest->OpenStorage(name, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, target.ReleaseAndGetAddressOf())
                   : STG_E_FILENOTFOUND;
        // Also reached in a merge when dest has a stream of this name. STGM_CREATE then replaces
        // the stream with a storage.
        if (hr == STG_E_FILENOTFOUND)
            hr = dest->CreateStorage(name, create, 0, 0, target.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = target->SetClass(source.clsid)) || FAILED(hr = target->SetStateBits(source.stateBits, ~0u)))
            return hr;
        for (auto& kv : source.children) {
            hr = CopyElement(*kv.second, target.Get(), kv.second->name, merge);
            if (FAILED(hr))
                return hr;
        }
        // The times come last, because creating children in the target stamps its modification
        // time anew.
        return target->SetElementTimes(QString(), &source.created, nullptr, &source.modified);
    }

    static bool IsWithin(const Node& inner, const Node& outer)
    {
        bool found = false;
        ForEachNode(outer, [&](const Node& n) { found |= &n == &inner; });
        return found;
    }

    static uint64_t TotalBytes(const Node& n)
    {
        uint64_t total = 0;
        ForEachNode(n, [&](const Node& x) { total += x.type == EntryType::Stream ? x.size : 0; });
        return total;
    }

    // Declared first and so destroyed last: the document is still there while the members below
    // go.
    DocumentPtr m_doc;
    std::shared_ptr<Level> m_level;
    NodePtr m_node;
    std::shared_ptr<Token> m_token;
    DWORD m_mode;
    bool m_isRoot = false;
    int m_depth = 0; // below the root, which is at 0
    std::shared_ptr<Level> m_parentLevel; // a transacted child: the level it commits into
    NodePtr m_base;                       // ... and itself in that level's view
    std::unique_ptr<OpenMark> m_mark;
    // A root's file after StgLetGoOfFile: its tree, no longer on the file.
    std::unique_ptr<CompoundFile> m_keptFile;
};

} // namespace

HRESULT MakeRootStorage(const DocumentPtr& doc, DWORD mode, IStorage** storage)
{
    *storage = StorageImpl::Root(doc, mode);
    return S_OK;
}

// Does nothing for a storage of another implementation.
void EmptyExcludedElements(IStorage* storage, const SNB& exclude)
{
    if (auto* s = dynamic_cast<StorageImpl*>(storage))
        s->EmptyExcluded(exclude);
}

// Copies in pieces of at most 1 MiB, so memory use does not grow with the stream. An empty source
// writes nothing.
HRESULT CopyStreamData(CompoundFile& file, const Node& source, IStream* target)
{
    std::vector<uint8_t> buffer(1 << 20);
    uint64_t offset = 0;
    while (offset < source.size) {
        // The minimum is taken in 64 bits, so narrowing loses nothing. A stream of 2,621,440 bytes
        // asks for 1,048,576 twice and then 524,288.
        uint32_t n = uint32_t(std::min<uint64_t>(buffer.size(), source.size - offset));
        uint32_t got = 0;
        HRESULT hr = file.Read(source, offset, buffer.data(), n, &got);
        if (FAILED(hr))
            return hr;
        ULONG written = 0;
        hr = target->Write(buffer.data(), got, &written);
        if (FAILED(hr))
            return hr;
        // A short write that reports success is still an error here; going on would leave a gap in
        // the copy.
        if (written != got)
            return STG_E_WRITEFAULT;
        offset += got;
    }
    return S_OK;
}

} // namespace storage

QStringList DamagedStreams(IStorage* root)
{
    auto* s = dynamic_cast<storage::StorageImpl*>(root);
    return s ? s->DamagedStreams() : QStringList();
}

// A null pointer fails the cast as well and gives E_INVALIDARG.
HRESULT StgLetGoOfFile(IStorage* root)
{
    auto* s = dynamic_cast<storage::StorageImpl*>(root);
    return s ? s->LetGoOfFile() : E_INVALIDARG;
}
