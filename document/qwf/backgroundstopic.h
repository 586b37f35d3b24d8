// The job's backgrounds: the "@Backgrounds" storage with its list, the images' links and one
// raster pair per background, and the caches that serve the background rasters.
#pragma once

#include "document/chromakeycache.h"
#include "document/qwf/keyedstoragetopic.h"
#include "model/backgrounds.h"

class CBackgroundsTopic final : public CKeyedStorageTopic {
public:
    explicit CBackgroundsTopic(CTheDocumentQWF& document) : CKeyedStorageTopic(document, QStringLiteral("@Backgrounds")) {}

    CBackgrounds list;
    CChromaKeyCache draftCache{16};
    CChromaKeyCache fullCache{16};

protected:
    CKeyedList& List() override { return list; }
    void ReadTheList(Archive& ar) override { ReadArchiveBackgrounds(ar, list); }
    void WriteTheList(Archive& ar) const override { WriteArchiveBackgrounds(ar, list); }
    void ClearCaches() override
    {
        draftCache.RemoveAll();
        fullCache.RemoveAll();
    }
};
