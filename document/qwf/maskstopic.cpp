// The job's masks in the job file.
#include "document/qwf/maskstopic.h"

#include "document/qwf/documentqwf.h"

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
    CObjectIDList unused;
    for (const auto& entry : list.Entries())
        if (!used.count(entry.first))
            unused.append(entry.first);
    if (unused.isEmpty())
        return;
    ComPtr<IStorage> storage =
        CTheDocumentQWF::StorageExists(root, StorageName()) ? Document().OpenSubStorage(root, StorageName(), true) : nullptr;
    for (const CObjectID& mask : unused) {
        list.Remove(mask);
        if (storage)
            CTheDocumentQWF::DeleteStorageElement(storage.Get(), EntryStreamName(mask));
        ForgetImages(mask);
    }
    Document().SetModifiedFlag();
}
