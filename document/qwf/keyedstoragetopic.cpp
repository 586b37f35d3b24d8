// Keyed storages of the job file: list, links and per-entry streams.
#include "document/qwf/keyedstoragetopic.h"

#include "document/qwf/documentqwf.h"
#include "document/qwf/rasterpair.h"

namespace {

// Loads, saves and clears a storage made of a keyed list, a link table and one stream per entry,
// leaving the list's type and format to the derived topic through List, ReadTheList and
// WriteTheList. The entry streams are checked at loading but not written here.
const QString kList = QStringLiteral("@List");
const QString kLinks = QStringLiteral("@Links");

} // namespace

ComPtr<IStorage> CKeyedStorageTopic::OpenStorage(bool create) const
{
    IStorage* root = Document().GetRootStorage();
    if (!root)
        return nullptr;
    // A missing storage gives null unless creation was asked for and the file is writable, so
    // callers must test the result.
    if (!CTheDocumentQWF::StorageExists(root, m_storage) && (!create || !Document().IsWritable()))
        return nullptr;
    return Document().OpenSubStorage(root, m_storage, create);
}

bool CKeyedStorageTopic::HasEntryStream(const CObjectID& id) const
{
    ComPtr<IStorage> storage = OpenStorage(false);
    return storage && CTheDocumentQWF::StreamExists(storage.Get(), EntryStreamName(id));
}

void CKeyedStorageTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, m_storage))
        return;
    ComPtr<IStorage> opened = Document().OpenSubStorage(root, m_storage, false);
    if (CTheDocumentQWF::StreamExists(opened.Get(), kList)) {
        StreamIn ar(Document().OpenSubStream(opened.Get(), kList, false).Get());
        ExpectMajor1(ar);
        ReadTheList(ar);
    }
    ReadOneManyLinks(opened.Get(), kLinks, links);
    // What was just read is what the file holds, so the list does not count as changed.
    List().SetDirty(false);
    if (!EntriesAreRasterPairs())
        return;
    // Needs the list read above, since its ids name the streams to check.
    for (const auto& entry : List().Entries()) {
        const QString name = EntryStreamName(entry.first);
        // A missing raster is reported when it is asked for; a damaged one fails the open.
        if (!CTheDocumentQWF::StreamExists(opened.Get(), name))
            continue;
        StreamIn ar(Document().OpenSubStream(opened.Get(), name, false).Get());
        rasterpair::CheckWhole(ar);
    }
}

void CKeyedStorageTopic::Save(IStorage* root)
{
    // The images are collected first and unlinked after the loop, so the table does not change
    // while it is walked.
    CObjectIDList gone;
    for (const auto& link : links.ChildToParent())
        if (PrunesGoneImages() && !Document().ImageExists(link.first))
            gone.append(link.first);
    for (const CObjectID& image : gone)
        links.UnlinkChild(image);
    // Runs after the unlinking, so an override sees only the links that stay, and before the
    // emptiness test, so entries it removes no longer count there.
    BeforeSave(root);

    if (links.GetCount() == 0 && List().IsEmpty() && !CTheDocumentQWF::StorageExists(root, m_storage))
        return;
    ComPtr<IStorage> opened = Document().OpenSubStorage(root, m_storage, true);
    // A list that has become empty still replaces an existing stream, or its removed entries would
    // return at the next open.
    if (!List().IsEmpty() || CTheDocumentQWF::StreamExists(opened.Get(), kList))
        RewriteStream(Document().OpenSubStream(opened.Get(), kList, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteTheList(ar);
        });
    WriteOneManyLinks(opened.Get(), kLinks, links);
    List().SetDirty(false);
}

void CKeyedStorageTopic::Clear()
{
    List().RemoveAll();
    List().SetDirty(false);
    links.Clear();
    ClearCaches();
}
