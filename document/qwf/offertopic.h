// The job's offer and the products its orders name: the "@Offer" and "@Products" streams, with
// the index from package keys to their code and name.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/offer.h"

#include <map>

class COfferTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    struct PackageEntry {
        QString code;
        QString name;
        QString label;
        std::int32_t sequence = 0;
    };
    // The index entry of a package key, the index rebuilt from the offer first when stale; a key
    // the offer does not list gets an entry labelled with the key.
    const PackageEntry& Package(const QString& packageKey);
    void SetPackageIndexStale() { packageIndexStale = true; }

    COfferRecord offer;
    CProductList products;
    std::map<QString, PackageEntry> packageIndex;
    bool packageIndexStale = true;
};
