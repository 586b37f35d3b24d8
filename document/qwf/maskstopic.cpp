// The job's masks in the job file.
#include "document/qwf/maskstopic.h"

#include "document/qwf/documentqwf.h"

// Takes masks that no image links to out of the list, the file and both image caches. BeforeSave
// runs inside the keyed storage's save, after the links of missing images are dropped, so a mask
// used only by such an image counts as unused. ForgetImages nulls what the caches hold for a mask
// at levels 0 to 3.
void CMasksTopic::ForgetImages(const CObjectID& mask)
{
    for (std::int32_t level = 0; level <= 3; ++level) {
        for (CMaskImageCache* cache : {&draftCache, &fullCache})
            if (cache->Contains(mask.Text(), level))
                cache->Put(mask.Text(), level, nullptr);
    }
}

void CMasksTopic::BeforeSave(IStorage* root)
{
    ObjectIDSet used;
    for (const auto& link : links.ChildToParent())
        used.insert(link.second);
    ObjectIDSet unused;
    for (const auto& entry : list.Entries())
        if (!used.count(entry.first))
            unused.insert(entry.first);
    // Opened only when it is already there, so that looking for stray streams does not create it.
    ComPtr<IStorage> storage =
        CTheDocumentQWF::StorageExists(root, StorageName()) ? Document().OpenSubStorage(root, StorageName(), true) : nullptr;
    // Mask streams of the file that no image uses go too, listed or not.
    if (storage) {
        ComPtr<IEnumSTATSTG> elements;
        if (SUCCEEDED(storage->EnumElements(0, nullptr, 0, elements.ReleaseAndGetAddressOf())) && elements) {
            STATSTG element;
            ULONG fetched = 0;
            // The id is the stream's name without its leading dash. Names are only gathered here;
            // the deleting waits until the enumeration is over.
            while (elements->Next(1, &element, &fetched) == S_OK && fetched == 1)
                if (element.type == STGTY_STREAM && element.pwcsName.startsWith(QLatin1Char('-')) &&
                    !used.count(CObjectID(element.pwcsName.mid(1))))
                    unused.insert(CObjectID(element.pwcsName.mid(1)));
        }
    }
    if (unused.empty())
        return;
    for (const CObjectID& mask : unused) {
        // A stray stream's mask may not be in the list, hence the test.
        if (list.Contains(mask))
            list.Remove(mask);
        if (storage)
            CTheDocumentQWF::DeleteStorageElement(storage.Get(), EntryStreamName(mask));
        ForgetImages(mask);
    }
    Document().SetModifiedFlag();
}
