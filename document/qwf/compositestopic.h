// The job's composites and their hand-placed item positions: the "#Composite" storage.
#pragma once

#include "document/itemframes.h"
#include "document/qwf/jobfiletopic.h"
#include "model/compositeslist.h"

#include <map>
#include <utility>

// What the user moved on a composite version's page, upright and rotated, as differences from
// the page design.
struct CCompositeVersionTweaks {
    CItemFrames Static;
    CItemFrames Rotated;
};

// (composite, version) pairs: composites in key order, versions by their text.
struct CompositePairKeyLess {
    bool operator()(const std::pair<CObjectID, QString>& a, const std::pair<CObjectID, QString>& b) const
    {
        if (const int c = CompareObjectIDs(a.first, b.first))
            return c < 0;
        if (a.first.Text() != b.first.Text())
            return a.first.Text() < b.first.Text();
        return a.second < b.second;
    }
};

using CCompositeTweaksTable = std::map<std::pair<CObjectID, QString>, CCompositeVersionTweaks, CompositePairKeyLess>;

class CCompositesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    // Without "#Composite" nothing is read or emptied; without its "@List" neither table changes;
    // without "@Tweaks" the tweaks are emptied. A stream whose outer schema is of another major
    // version is passed over.
    void Load(IStorage* root) override;
    // "@Tweaks" is written only while there are tweaks, and removed otherwise. A stream that was
    // passed over is kept as it is while its table stays empty.
    void Save(IStorage* root) override;
    void Clear() override
    {
        list.Clear();
        tweaks.clear();
        arrangements.clear();
        listUnread = tweaksUnread = false;
    }

    CCompositesList list;
    CCompositeTweaksTable tweaks;
    bool listUnread = false;
    bool tweaksUnread = false;
    // Finished arrangements by key, kept while the job is open; the file keeps none, so a reopened
    // job searches each page once more.
    std::map<QString, QString> arrangements;
};

// Schema 0x0100, a 32-bit count, then per entry the composite id, the version key and the two
// frame tables (count, then name, units and five doubles per item). The reader empties the
// table first; another major is refused.
void ReadArchiveCompositeTweaks(Archive& ar, CCompositeTweaksTable& table);
void WriteArchiveCompositeTweaks(Archive& ar, const CCompositeTweaksTable& table);
