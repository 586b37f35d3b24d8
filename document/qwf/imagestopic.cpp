// The images storages' lists and the knockout table of a job file.
#include "document/qwf/imagestopic.h"

#include "core/archivestream.h"
#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using recordio::Major;

namespace {

// Moves the image lists, one per image type, and the knockout table between the job file and
// memory. Load and Save walk the same two types, each with a storage of its own, and finish with
// the knockouts. A list whose major version is not 1 is noted in unreadLists at loading, and Save
// consults that set before it touches the type's stream.
const QString kKnockouts = QStringLiteral("@Knockouts");
const QString kList = QStringLiteral("@List");

} // namespace

const CImagesList* CImagesTopic::Find(int type) const
{
    // Looks without inserting, whereas List would add an empty list for the type asked for.
    const auto it = lists.find(type);
    return it == lists.end() ? nullptr : &it->second;
}

void CImagesTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    for (int type : {ImageTypeIndividual, ImageTypeGroup}) {
        const QString name = CTheDocumentQWF::ImagesStorageName(type);
        if (!CTheDocumentQWF::StorageExists(root, name))
            continue;
        ComPtr<IStorage> storage = document.OpenSubStorage(root, name, false);
        if (!CTheDocumentQWF::StreamExists(storage.Get(), kList))
            continue;
        StreamIn ar(document.OpenSubStream(storage.Get(), kList, false).Get());
        // A list of another major version is passed over: the job opens without those images.
        if (recordio::Major(ar.ReadSchema()) != 1) {
            // The mark lets Save tell a list that was passed over from one that is really empty.
            unreadLists.insert(type);
            continue;
        }
        ReadArchiveImagesList(ar, List(type), type == ImageTypeGroup);
    }
    LoadKnockouts(root);
}

void CImagesTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    for (int type : {ImageTypeIndividual, ImageTypeGroup}) {
        // Once an image is added to such a type its count is 1, so the mark goes and the stream is
        // rewritten with the new list alone.
        if (unreadLists.count(type) && List(type).GetCount() == 0)
            continue;
        unreadLists.erase(type);
        // A type without images and without a mark is written too, as an empty list, so images
        // removed since the last save leave the file.
        ComPtr<IStorage> storage = document.OpenSubStorage(root, CTheDocumentQWF::ImagesStorageName(type), true);
        ChunkedStreamOut out(document.OpenSubStream(storage.Get(), kList, true).Get());
        WriteArchiveImagesStream(out, List(type), type == ImageTypeGroup);
        out.Commit();
    }
    SaveKnockouts(root);
}

void CImagesTopic::Clear()
{
    for (auto& list : lists)
        list.second.RemoveAll();
    lists.clear();
    chromaKeyCaches.clear();
    knockouts.clear();
    insertPosition = -1;
    unreadLists.clear();
}

void CImagesTopic::LoadKnockouts(IStorage* root)
{
    // Emptied before the checks, so that a file without the storage or its list keeps no knockouts
    // from before.
    knockouts.clear();
    if (!CTheDocumentQWF::StorageExists(root, kKnockouts))
        return;
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> storage = document.OpenSubStorage(root, kKnockouts, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kList))
        return;
    StreamIn ar(document.OpenSubStream(storage.Get(), kList, false).Get());
    ExpectMajor1(ar);
    ReadArchiveImageKnockouts(ar, knockouts);
}

void CImagesTopic::SaveKnockouts(IStorage* root)
{
    // There is no test for an empty table: writing it is what takes removed knockouts out of the
    // file.
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kKnockouts, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveImageKnockouts(ar, knockouts);
    });
}
