// The job's masks: the "@Masks" storage with its list, the images' links and one raster pair per
// mask, with the caches of the reduced and the full mask images.
#pragma once

#include "document/qwf/keyedstoragetopic.h"
#include "model/masks.h"

class CMasksTopic final : public CKeyedStorageTopic {
public:
    explicit CMasksTopic(CTheDocumentQWF& document) : CKeyedStorageTopic(document, QStringLiteral("@Masks")) {}

    CMasks list;
    CMaskImageCache draftCache;
    CMaskImageCache fullCache;

    // Forgets a mask's images in both caches.
    void ForgetImages(const CObjectID& mask);

protected:
    CKeyedList& List() override { return list; }
    void ReadTheList(Archive& ar) override { ReadArchiveMasks(ar, list); }
    void WriteTheList(Archive& ar) const override { WriteArchiveMasks(ar, list); }
    // Masks that no image uses any more leave the file.
    void BeforeSave(IStorage* root) override;
    void ClearCaches() override
    {
        draftCache.RemoveAll();
        fullCache.RemoveAll();
    }
};
