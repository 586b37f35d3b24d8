// The job file's offer, products and packages, and its answers to the registration operations
// (a job file keeps no online registrations).
#include "document/qwf/documentqwf.h"

#include "document/orderevents.h"
#include "document/qwf/offertopic.h"
#include "document/qwf/packagestopic.h"

// Answers offer, product and package questions from two topics held in memory: m_offer keeps the
// offer record and the products, m_packages the packages. Reads copy out of the topic and writes
// copy into it, then set the modified flag. Storing products or the offer also marks the package
// index stale, because code, name, label and sequence of a package are looked up through m_offer.
// The registration operations store nothing and hand back empty results.
void CTheDocumentQWF::GetProduct(const QString& productKey, CProductRecord& product) const
{
    for (const CProductRecord& candidate : m_offer->products) {
        if (candidate.ProductKey == productKey) {
            product = candidate;
            return;
        }
    }
    // An unknown key gives a default record, so nothing the caller had in product survives.
    product = CProductRecord();
}

void CTheDocumentQWF::GetOrderedProducts(CProductList& products) const
{
    products = m_offer->products;
}

void CTheDocumentQWF::SaveProduct(const CProductList& products)
{
    // Handed the topic's own list, it returns before the index and the modified flag are touched.
    if (&products == &m_offer->products)
        return;
    m_offer->products = products;
    m_offer->SetPackageIndexStale();
    SetModifiedFlag();
}

void CTheDocumentQWF::GetOffer(COfferRecord& offer) const
{
    offer = m_offer->offer;
}

bool CTheDocumentQWF::SaveOffer(const COfferRecord& offer, const QString&, const QString&, const QString&)
{
    // Only the copy is skipped for the topic's own record; the index and the flag are still set.
    if (&offer != &m_offer->offer)
        m_offer->offer = offer;
    // The codes and names of the packages come from the offer.
    m_offer->SetPackageIndexStale();
    SetModifiedFlag();
    return true;
}

QString CTheDocumentQWF::GetOfferDescription() const
{
    return m_offer->offer.Description;
}

QString CTheDocumentQWF::GetPackageCode(const QString& package) const
{
    return m_offer->Package(package).code;
}

QString CTheDocumentQWF::GetPackageName(const QString& package) const
{
    return m_offer->Package(package).name;
}

QString CTheDocumentQWF::GetPackageLabel(const QString& package) const
{
    return m_offer->Package(package).label;
}

int CTheDocumentQWF::GetPackageSequence(const QString& package) const
{
    return m_offer->Package(package).sequence;
}

void CTheDocumentQWF::GetPackages(CPackages& packages) const
{
    packages = m_packages->packages;
}

void CTheDocumentQWF::ResetPackages(const CPackages& packages)
{
    m_packages->packages = packages;
    SetModifiedFlag();
}

bool CTheDocumentQWF::EditPackages(QWidget* parent)
{
    // Edit works on the topic's packages directly; a false result ends here without event or flag.
    if (!m_packages->packages.Edit(parent))
        return false;
    PackagesChangeEvent event;
    RaiseEvent(event);
    SetModifiedFlag();
    return true;
}

CObjectIDList CTheDocumentQWF::GetRegistrations() const
{
    return {};
}

CObjectID CTheDocumentQWF::AddRegistration(const CRegistrationRecord&, const QByteArray&)
{
    return CObjectID();
}

CRegistrationRecord CTheDocumentQWF::GetRegistration(const CObjectID&) const
{
    return CRegistrationRecord();
}

ImageFaces CTheDocumentQWF::GetRegistrationFaces(const CObjectID&) const
{
    return {};
}

void CTheDocumentQWF::SetRegistrationFaces(const CObjectID&, const ImageFaces&)
{
}
