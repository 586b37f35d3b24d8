// The offer and products streams of a job file.
#include "document/qwf/offertopic.h"

#include "document/qwf/documentqwf.h"

namespace {

const QString kProducts = QStringLiteral("@Products");
const QString kOffer = QStringLiteral("@Offer");

} // namespace

void COfferTopic::Load(IStorage* root)
{
    if (CTheDocumentQWF::StreamExists(root, kProducts)) {
        StreamIn ar(Document().OpenSubStream(root, kProducts, false).Get());
        ReadArchiveProducts(ar, products);
    }
    if (CTheDocumentQWF::StreamExists(root, kOffer)) {
        StreamIn ar(Document().OpenSubStream(root, kOffer, false).Get());
        ReadArchiveOffer(ar, offer);
    }
    SetPackageIndexStale();
}

void COfferTopic::Save(IStorage* root)
{
    // A job without products or offer still has both streams: an empty list, an absent offer.
    RewriteStream(Document().OpenSubStream(root, kProducts, true).Get(),
                  [&](Archive& ar) { WriteArchiveProducts(ar, products); });
    RewriteStream(Document().OpenSubStream(root, kOffer, true).Get(), [&](Archive& ar) { WriteArchiveOffer(ar, offer); });
}

void COfferTopic::Clear()
{
    products.clear();
    offer = COfferRecord();
    packageIndex.clear();
    SetPackageIndexStale();
}

const COfferTopic::PackageEntry& COfferTopic::Package(const QString& packageKey)
{
    if (packageIndexStale) {
        packageIndex.clear();
        const QVector<COfferPackage>& packages = offer.Packages();
        for (int i = 0; i < packages.size(); ++i) {
            const COfferPackage& package = packages[i];
            packageIndex[package.PackageKey] = PackageEntry{package.Code, package.Name,
                                                            QStringLiteral("%1: %2").arg(package.Code, package.Name), i};
        }
        packageIndexStale = false;
    }
    auto found = packageIndex.find(packageKey);
    if (found == packageIndex.end())
        found = packageIndex.emplace(packageKey, PackageEntry{QString(), QString(), QStringLiteral("Package #%1").arg(packageKey), 0}).first;
    return found->second;
}
