// The products of the offer's packages in pre-order lines.
#include "document/packageproducts.h"

#include "document/thedocument.h"
#include "model/offer.h"

// Fills pre-order lines that name only a package with that package's products from the document's
// offer, on copies, so the caller's items stay unchanged.
SelectPackPoseEvent::~SelectPackPoseEvent() = default;

CPreOrderItems GetPackageProducts(const CTheDocument& document, const CPreOrderItems& items)
{
    COfferRecord offer;
    document.GetOffer(offer);
    CPreOrderItems expanded;
    for (const CPreOrderItem& item : items) {
        CPreOrderItem line = item;
        // Skipping the lookup for lines with components keeps them from being filled twice. A line
        // of 3 copies with a product of 2 gets a component of 6.
        const int index = line.ComponentList.isEmpty() ? offer.FindPackageIndex(line.PackageCode) : -1;
        if (index >= 0) {
            for (const COfferPackageProduct& product : offer.Packages().at(index).Products)
                line.ComponentList.append(CPreOrderComponent{product.Type, product.Code, line.Copies * product.Copies});
        }
        expanded.append(line);
    }
    return expanded;
}
