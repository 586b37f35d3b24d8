// The default bodies of the storage interface that a back end may keep or replace.
#include "document/documentimpl.h"

#include <set>

bool CTheDocumentImpl::SaveDocument()
{
    return false;
}

bool CTheDocumentImpl::SaveDocumentAs()
{
    return false;
}

bool CTheDocumentImpl::CloseDocument()
{
    return false;
}

bool CTheDocumentImpl::CompactDocument()
{
    return false;
}

bool CTheDocumentImpl::DeleteDocument()
{
    return false;
}

bool CTheDocumentImpl::SaveCopyAs(const QString&)
{
    return false;
}

void CTheDocumentImpl::SetActive(bool)
{
}

void CTheDocumentImpl::RefreshDocument()
{
}

QVariantList CTheDocumentImpl::GetPreviousJobsInCollection(int) const
{
    return {};
}

void CTheDocumentImpl::GetJobCollectionYearSequence(QString& year, int& sequence) const
{
    year.clear();
    sequence = 0;
}

bool CTheDocumentImpl::IsDatabase() const
{
    return false;
}

bool CTheDocumentImpl::SupportsOrderSets() const
{
    return false;
}

void CTheDocumentImpl::SetChromaKeyMode(int mode)
{
    m_chromaKeyMode = mode;
}

QString CTheDocumentImpl::GetSubjectIdentityField() const
{
    return QString();
}

QString CTheDocumentImpl::GetFamilyIdentityField() const
{
    return QString();
}

QString CTheDocumentImpl::GetFolderIdentityField() const
{
    return QString();
}

void CTheDocumentImpl::SetSubjectIdentityField(const QString&)
{
}

void CTheDocumentImpl::SetFamilyIdentityField(const QString&)
{
}

void CTheDocumentImpl::SetFolderIdentityField(const QString&)
{
}

bool CTheDocumentImpl::ArePreOrderItemsInOffer(const CPreOrderItems&) const
{
    return true;
}

void CTheDocumentImpl::CreateRetouches()
{
}

bool CTheDocumentImpl::CountUnprocessedPreOrders() const
{
    return false;
}

void CTheDocumentImpl::BuildOrdersFromPreOrders(const CObjectID&)
{
}

void CTheDocumentImpl::UnprocessPreOrders(const CObjectID&)
{
}

bool CTheDocumentImpl::HasUnreadOrderNotes(const CObjectIDList&) const
{
    return false;
}

void CTheDocumentImpl::SetOrderNotesRead(const CObjectIDList&)
{
}

QString CTheDocumentImpl::GetOfferDescription() const
{
    return QString();
}

COleCurrency CTheDocumentImpl::GetPackagePrice(const QString&, int) const
{
    return COleCurrency(0);
}

// A job file keeps no price list: no package has a sell price.
COleCurrency CTheDocumentImpl::GetPackageSellPrice(const QString&, int) const
{
    return COleCurrency(0, COleCurrency::null);
}

QStringList CTheDocumentImpl::GetPackageProducts(const QStringList& products) const
{
    return products;
}

ComPtr<zorImage::IImage> CTheDocumentImpl::GetEmptyObject()
{
    return nullptr;
}

QString CTheDocumentImpl::GetCompositeArrangement(const QString&) const
{
    return QString();
}

void CTheDocumentImpl::AddCompositeArrangement(const QString&, const QString&)
{
}

void CTheDocumentImpl::SetCompositeImages(const CObjectID&, zorImage::IImage*, zorImage::IImage*)
{
}

bool CTheDocumentImpl::HasCompositeImages(const CObjectID&) const
{
    return false;
}

QString CTheDocumentImpl::GetGroupFolderPath(const CObjectID& group) const
{
    QString path;
    // A folder met again (parents that loop) ends the walk.
    std::set<CObjectID> seen;
    for (CObjectID folder = GetGroupFolder(group); !folder.IsEmpty() && FolderExists(folder) && seen.insert(folder).second;
         folder = GetFolderParent(folder))
        path = path.isEmpty() ? GetFolderName(folder) : GetFolderName(folder) + QStringLiteral(", ") + path;
    return path;
}

bool CTheDocumentImpl::AssignDigitalPageCustomers()
{
    return false;
}

// A job file has no digital delivery.
bool CTheDocumentImpl::UpdateDigitalPageEmail(const CObjectID&)
{
    return false;
}

bool CTheDocumentImpl::QueueDigitalDelivery(const CObjectID&)
{
    return false;
}

bool CTheDocumentImpl::CanFindImageInDatabase() const
{
    return false;
}

bool CTheDocumentImpl::FindImageInDatabase(QWidget*)
{
    return false;
}

bool CTheDocumentImpl::CanLookupInDatabase() const
{
    return false;
}

bool CTheDocumentImpl::FindSubjectInDatabase(QWidget*)
{
    return false;
}

bool CTheDocumentImpl::FindFamilyInDatabase(QWidget*)
{
    return false;
}

bool CTheDocumentImpl::FindFolderInDatabase(QWidget*)
{
    return false;
}

bool CTheDocumentImpl::CanPreviewImages() const
{
    return false;
}

bool CTheDocumentImpl::PreviewImage(int, QWidget*)
{
    return false;
}

void CTheDocumentImpl::EditJobCollection(QWidget*)
{
}

void CTheDocumentImpl::SetAspectRatios(int, const AspectRatios&)
{
}

int CTheDocumentImpl::GetHeaderCount() const
{
    return -1;
}

UsageRecord CTheDocumentImpl::GetCreationUsage() const
{
    return UsageRecord();
}

UsageRecord CTheDocumentImpl::GetLastSaveUsage() const
{
    return UsageRecord();
}

QString CTheDocumentImpl::GetAttributeText1() const
{
    return QString();
}

QString CTheDocumentImpl::GetAttributeText2() const
{
    return QString();
}

QString CTheDocumentImpl::GetAttributeText3() const
{
    return QString();
}

QString CTheDocumentImpl::GetAttributeText4() const
{
    return QString();
}

bool CTheDocumentImpl::MayMoveFolderUnder(const CObjectID& folder, const CObjectID& target) const
{
    if (target == folder)
        return false;
    if (!target.IsEmpty() && IsSubfolderOf(target, folder))
        return false;
    return GetFolderParent(folder) != target;
}

// Neither back end keeps a picture object for a registration.
ComPtr<zorImage::IImage> CTheDocumentImpl::GetRegistrationObject(const CObjectID&)
{
    return ComPtr<zorImage::IImage>();
}
