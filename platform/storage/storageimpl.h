// What the storage and stream objects of one compound file share, and how they are made.
#pragma once

#include "platform/storage/compoundfile.h"
#include "platform/storage/filelock.h"
#include "platform/storage/storage.h"

#include <memory>
#include <vector>

namespace storage {

// Counts one change for StgChangeCount.
void NoteChange();

// One open compound file: the engine, the share locks of the open, the mode of the root.
// A direct root writes its changes when the last object of the file goes.
struct Document {
    ~Document();
    std::unique_ptr<CompoundFile> file;
    std::unique_ptr<ShareLock> lock;
    ComPtr<ILockBytes> bytes;
    QString path;
    DWORD rootMode = 0;
    int openTransactions = 0; // nested transacted storages alive
};
using DocumentPtr = std::shared_ptr<Document>;

// Marks the objects opened below one object as reverted when it goes or reverts.
struct Token : std::enable_shared_from_this<Token> {
    const Node* node = nullptr; // the element this object has open, in its parent's view
    bool reverted = false;
    std::shared_ptr<Token> parent; // kept while something below it is open
    std::vector<std::weak_ptr<Token>> children;

    std::shared_ptr<Token> NewChild(const Node* opened);
    void Revert();
    void RevertChildren();
    // Reverts the objects opened on node (and so everything opened below them).
    void RevertOpenedOn(const Node* opened);
};

// Counts an element as open for as long as some object (a stream and its clones) uses it.
struct OpenMark {
    explicit OpenMark(NodePtr n) : node(std::move(n)) { ++node->openCount; }
    ~OpenMark() { --node->openCount; }
    NodePtr node;
};

HRESULT MakeStream(const DocumentPtr& doc, const std::shared_ptr<Level>& level, const NodePtr& node, DWORD mode,
                   const std::shared_ptr<Token>& token, IStream** stream);
// The root storage of a document.
HRESULT MakeRootStorage(const DocumentPtr& doc, DWORD mode, IStorage** storage);
// A new compound file of a chosen major version (3 or 4) on bytes, as a root storage.
HRESULT CreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, int version, IStorage** storage);
// Empties the named elements of a storage made here (opening with exclusions).
void EmptyExcludedElements(IStorage* storage, const SNB& exclude);

// Shared by the element copies of CopyTo and MoveElementTo.
HRESULT CopyStreamData(CompoundFile& file, const Node& source, IStream* target);

} // namespace storage
