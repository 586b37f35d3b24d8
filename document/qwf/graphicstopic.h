// The job's graphics: the "@Graphics" storage with the list, the graphic links and one stream per
// graphic, the caches of loaded graphics and the graphics the job's details referred to.
#pragma once

#include "document/qwf/keyedstoragetopic.h"
#include "model/graphics.h"

class CGraphicsTopic final : public CKeyedStorageTopic {
public:
    explicit CGraphicsTopic(CTheDocumentQWF& document) : CKeyedStorageTopic(document, QStringLiteral("@Graphics")) {}

    // Loads, then remembers what the details refer to.
    void Load(IStorage* root) override;

    // Every graphic id that a details value of the job refers to: the job, its folders, subjects,
    // families and images of both types, in every field of the graphic type.
    ObjectIDSet ReferencedGraphics() const;

    CGraphics list;
    GraphicsCache draftCache;
    GraphicsCache fullCache;
    ObjectIDSet referenced;

protected:
    CKeyedList& List() override { return list; }
    void ReadTheList(Archive& ar) override { ReadArchiveGraphics(ar, list); }
    void WriteTheList(Archive& ar) const override { WriteArchiveGraphics(ar, list); }
    bool EntriesAreRasterPairs() const override { return false; }
    // Nothing else uses the graphics' links: they are kept as read and cleared with the graphics.
    bool PrunesGoneImages() const override { return false; }
    // Graphics that the details referred to at open and no longer do leave the job.
    void BeforeSave(IStorage* root) override;
    void ClearCaches() override
    {
        draftCache.RemoveAll();
        fullCache.RemoveAll();
        referenced.clear();
    }
};
