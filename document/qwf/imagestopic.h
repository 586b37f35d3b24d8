// The job's images: the lists of the two images storages ("@Images-Individual", "@Images-Group")
// and the knockout table ("@Knockouts"), with the caches of processed drafts.
#pragma once

#include "document/chromakeycache.h"
#include "document/qwf/jobfiletopic.h"
#include "model/imageknockouts.h"
#include "model/imageslist.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <set>

class CImagesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    // The list of an image type, made on first use.
    CImagesList& List(int type) { return lists[type]; }
    // Null when the type has no list yet.
    const CImagesList* Find(int type) const;

    std::map<int, CImagesList> lists;
    std::map<int, std::unique_ptr<CChromaKeyCache>> chromaKeyCaches;
    // Per image the request sent to the background-removal service (the knockout provider's).
    CImageKnockouts knockouts;
    bool duplicating = false;
    int insertPosition = -1;
    // Types whose "@List" is of another major version: read as empty and, while they stay empty,
    // not written over, so that saving the job keeps them for the program that wrote them.
    std::set<int> unreadLists;

private:
    void LoadKnockouts(IStorage* root);
    void SaveKnockouts(IStorage* root);
};
