// The operations of CTheDocumentQWF whose topics are not built yet: each throws E_NOTIMPL with its name.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"

namespace {
[[noreturn]] void Pending(const char* operation)
{
    throw CMyException(E_NOTIMPL, QString::fromLatin1(operation));
}
} // namespace

// Lifecycle and state
bool CTheDocumentQWF::NewDocument(const QString&, DWORD, const JobAttributes&, bool)
{
    Pending("CTheDocumentQWF::NewDocument");
}
bool CTheDocumentQWF::OpenJob(const QVariant&, bool)
{
    Pending("CTheDocumentQWF::OpenJob");
}
bool CTheDocumentQWF::OpenDocument(const QString&, DWORD)
{
    Pending("CTheDocumentQWF::OpenDocument");
}
bool CTheDocumentQWF::ReopenDocument(DWORD)
{
    Pending("CTheDocumentQWF::ReopenDocument");
}
bool CTheDocumentQWF::SaveModified()
{
    Pending("CTheDocumentQWF::SaveModified");
}
bool CTheDocumentQWF::IsOpen() const
{
    Pending("CTheDocumentQWF::IsOpen");
}
bool CTheDocumentQWF::IsUntitled() const
{
    Pending("CTheDocumentQWF::IsUntitled");
}
bool CTheDocumentQWF::IsReadOnly() const
{
    Pending("CTheDocumentQWF::IsReadOnly");
}
bool CTheDocumentQWF::WasConverted() const
{
    Pending("CTheDocumentQWF::WasConverted");
}
bool CTheDocumentQWF::IsBusy() const
{
    Pending("CTheDocumentQWF::IsBusy");
}
bool CTheDocumentQWF::IsModified() const
{
    Pending("CTheDocumentQWF::IsModified");
}
QString CTheDocumentQWF::EnsureJobKey()
{
    Pending("CTheDocumentQWF::EnsureJobKey");
}
QString CTheDocumentQWF::RenewJobKey()
{
    Pending("CTheDocumentQWF::RenewJobKey");
}
QString CTheDocumentQWF::GetJobKey() const
{
    Pending("CTheDocumentQWF::GetJobKey");
}
QString CTheDocumentQWF::GetJobGID() const
{
    Pending("CTheDocumentQWF::GetJobGID");
}
bool CTheDocumentQWF::GetMonitorMismatched() const
{
    Pending("CTheDocumentQWF::GetMonitorMismatched");
}
void CTheDocumentQWF::SetMonitorMismatched(bool)
{
    Pending("CTheDocumentQWF::SetMonitorMismatched");
}
QVariant CTheDocumentQWF::GetJobID() const
{
    Pending("CTheDocumentQWF::GetJobID");
}
bool CTheDocumentQWF::IsImageTypeIndexed(int) const
{
    Pending("CTheDocumentQWF::IsImageTypeIndexed");
}
bool CTheDocumentQWF::IsPrimaryImageFirst() const
{
    Pending("CTheDocumentQWF::IsPrimaryImageFirst");
}
QString CTheDocumentQWF::GetPathName() const
{
    Pending("CTheDocumentQWF::GetPathName");
}
QString CTheDocumentQWF::GetTitle() const
{
    Pending("CTheDocumentQWF::GetTitle");
}
QString CTheDocumentQWF::GetFileName() const
{
    Pending("CTheDocumentQWF::GetFileName");
}
void CTheDocumentQWF::GetProduct(const QString&, CProduct&) const
{
    Pending("CTheDocumentQWF::GetProduct");
}
void CTheDocumentQWF::GetOrderedProducts(CProductList&) const
{
    Pending("CTheDocumentQWF::GetOrderedProducts");
}
void CTheDocumentQWF::SaveProduct(const CProduct&)
{
    Pending("CTheDocumentQWF::SaveProduct");
}
void CTheDocumentQWF::GetOffer(COffer&) const
{
    Pending("CTheDocumentQWF::GetOffer");
}
bool CTheDocumentQWF::SaveOffer(const COffer&, const QString&, const QString&, const QString&)
{
    Pending("CTheDocumentQWF::SaveOffer");
}

// Images
int CTheDocumentQWF::GetDraftSize(int) const
{
    Pending("CTheDocumentQWF::GetDraftSize");
}
bool CTheDocumentQWF::GetPrimaryImageFirst() const
{
    Pending("CTheDocumentQWF::GetPrimaryImageFirst");
}
int CTheDocumentQWF::GetImageCount(int) const
{
    Pending("CTheDocumentQWF::GetImageCount");
}
CImageRecord CTheDocumentQWF::GetImageRecord(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageRecord");
}
QByteArray CTheDocumentQWF::GetImageGIDString(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageGIDString");
}
CObjectID CTheDocumentQWF::FindImageByGID(const QByteArray&) const
{
    Pending("CTheDocumentQWF::FindImageByGID");
}
QString CTheDocumentQWF::EnsureImageKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureImageKey");
}
void CTheDocumentQWF::SetImageKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetImageKey");
}
QString CTheDocumentQWF::GetImageKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageKey");
}
CObjectID CTheDocumentQWF::FindImageByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindImageByKey");
}
void CTheDocumentQWF::ReplaceImage(const CObjectID&, const CImageSource&)
{
    Pending("CTheDocumentQWF::ReplaceImage");
}
CObjectID CTheDocumentQWF::AddImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentQWF::AddImage");
}
CObjectID CTheDocumentQWF::AddIndexedImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentQWF::AddIndexedImage");
}
CObjectID CTheDocumentQWF::InsertImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentQWF::InsertImage");
}
void CTheDocumentQWF::UpdateImageFile(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::UpdateImageFile");
}
void CTheDocumentQWF::SetImageAlpha(const CObjectID&, zorImage::IBitmap*, const QString&)
{
    Pending("CTheDocumentQWF::SetImageAlpha");
}
CObjectID CTheDocumentQWF::CopyImageFrom(CTheDocumentImpl*, const CObjectID&, int, int)
{
    Pending("CTheDocumentQWF::CopyImageFrom");
}
void CTheDocumentQWF::DeleteImages(const CObjectIDList&)
{
    Pending("CTheDocumentQWF::DeleteImages");
}
void CTheDocumentQWF::DeleteImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteImage");
}
CObjectID CTheDocumentQWF::DuplicateImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::DuplicateImage");
}
bool CTheDocumentQWF::IsImageDuplicate(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageDuplicate");
}
CObjectIDList CTheDocumentQWF::GetAllImages() const
{
    Pending("CTheDocumentQWF::GetAllImages");
}
CObjectIDList CTheDocumentQWF::GetImages(int) const
{
    Pending("CTheDocumentQWF::GetImages");
}
bool CTheDocumentQWF::ImageExists(const CObjectID&) const
{
    Pending("CTheDocumentQWF::ImageExists");
}
bool CTheDocumentQWF::IsValidImageIndex(int, int) const
{
    Pending("CTheDocumentQWF::IsValidImageIndex");
}
zorImage::IBitmap* CTheDocumentQWF::GetImageBitmap(const CObjectID&, int, int)
{
    Pending("CTheDocumentQWF::GetImageBitmap");
}
zorImage::IImage* CTheDocumentQWF::GetExternalImage(const QString&)
{
    Pending("CTheDocumentQWF::GetExternalImage");
}
zorImage::IBitmap* CTheDocumentQWF::GetImageOriginal(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetImageOriginal");
}
zorImage::IBitmap* CTheDocumentQWF::GetImageOriginalScaled(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetImageOriginalScaled");
}
ImageFaces CTheDocumentQWF::GetImageFaces(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageFaces");
}
void CTheDocumentQWF::SetImageFaces(const CObjectID&, const ImageFaces&)
{
    Pending("CTheDocumentQWF::SetImageFaces");
}
void CTheDocumentQWF::ClearImageFaces(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearImageFaces");
}
int CTheDocumentQWF::GetImageKnockoutState(const CObjectID&, QString&) const
{
    Pending("CTheDocumentQWF::GetImageKnockoutState");
}
bool CTheDocumentQWF::HasImageAlphaData(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasImageAlphaData");
}
bool CTheDocumentQWF::HasImageAlpha(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasImageAlpha");
}
int CTheDocumentQWF::GetImageDefaultKind(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageDefaultKind");
}
void CTheDocumentQWF::SetImageDefaultKind(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetImageDefaultKind");
}
int CTheDocumentQWF::GetImageKind(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::GetImageKind");
}
zorImage::IImage* CTheDocumentQWF::GetImageObject(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetImageObject");
}
zorImage::IBitmap* CTheDocumentQWF::GetImageDefaultBitmap(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetImageDefaultBitmap");
}
HRESULT CTheDocumentQWF::CheckImageFile(const CObjectID&)
{
    Pending("CTheDocumentQWF::CheckImageFile");
}
zorImage::IImage* CTheDocumentQWF::GetImageKeyedObject(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetImageKeyedObject");
}
zorImage::IBitmap* CTheDocumentQWF::GetOriginalImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetOriginalImage");
}
zorImage::IBitmap* CTheDocumentQWF::GetAlphaImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetAlphaImage");
}
int CTheDocumentQWF::GetImageType(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageType");
}
QSize CTheDocumentQWF::GetImageSize(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetImageSize");
}
bool CTheDocumentQWF::IsImageWithoutThumbnail(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageWithoutThumbnail");
}
bool CTheDocumentQWF::IsImageSpecial(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageSpecial");
}
void CTheDocumentQWF::SetImageMask(const CObjectID&, zorImage::IBitmap*, const QString&)
{
    Pending("CTheDocumentQWF::SetImageMask");
}
QStringList CTheDocumentQWF::GetImagePaths(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::GetImagePaths");
}
CObjectID CTheDocumentQWF::FindImageByName(const QString&) const
{
    Pending("CTheDocumentQWF::FindImageByName");
}
int CTheDocumentQWF::GetImageIndex(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageIndex");
}
CObjectID CTheDocumentQWF::GetImageAt(int, int) const
{
    Pending("CTheDocumentQWF::GetImageAt");
}
ImageViewSets CTheDocumentQWF::GetImageViewSets() const
{
    Pending("CTheDocumentQWF::GetImageViewSets");
}
CObjectID CTheDocumentQWF::AddImageViewSet(const QString&)
{
    Pending("CTheDocumentQWF::AddImageViewSet");
}
void CTheDocumentQWF::SetImageViewSetCode(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetImageViewSetCode");
}
void CTheDocumentQWF::DeleteImageViewSet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteImageViewSet");
}
CropScale CTheDocumentQWF::GetImageViewCombined(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageViewCombined");
}
CropScale CTheDocumentQWF::GetImageView(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageView");
}
ColorCorrection CTheDocumentQWF::GetImageColorCorrection(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageColorCorrection");
}
void CTheDocumentQWF::GetImageProcessing(const CObjectID&, CImageProcessing&) const
{
    Pending("CTheDocumentQWF::GetImageProcessing");
}
CChromaKey CTheDocumentQWF::GetImageChromaKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageChromaKey");
}
int CTheDocumentQWF::GetImageRotate(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageRotate");
}
ImageMarks CTheDocumentQWF::GetImageMarks(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageMarks");
}
void CTheDocumentQWF::SetImageCrop(const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentQWF::SetImageCrop");
}
void CTheDocumentQWF::SetImagesCrop(const CObjectIDList&, const CropScale&)
{
    Pending("CTheDocumentQWF::SetImagesCrop");
}
void CTheDocumentQWF::SetImageView(const CObjectID&, const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentQWF::SetImageView");
}
void CTheDocumentQWF::SetImagesView(const CObjectIDList&, const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentQWF::SetImagesView");
}
void CTheDocumentQWF::SetImageColorCorrection(const CObjectID&, const ColorCorrection&)
{
    Pending("CTheDocumentQWF::SetImageColorCorrection");
}
void CTheDocumentQWF::SetImagesColorCorrection(const CObjectIDList&, const ColorCorrection&)
{
    Pending("CTheDocumentQWF::SetImagesColorCorrection");
}
void CTheDocumentQWF::SetImageChromaKey(const CObjectID&, const CChromaKey&)
{
    Pending("CTheDocumentQWF::SetImageChromaKey");
}
void CTheDocumentQWF::SetImagesChromaKey(const CObjectIDList&, const CChromaKey&)
{
    Pending("CTheDocumentQWF::SetImagesChromaKey");
}
void CTheDocumentQWF::SetImageRotate(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetImageRotate");
}
void CTheDocumentQWF::SetImagesRotate(const CObjectIDList&, int)
{
    Pending("CTheDocumentQWF::SetImagesRotate");
}
void CTheDocumentQWF::SetImageMarks(const CObjectID&, const ImageMarks&)
{
    Pending("CTheDocumentQWF::SetImageMarks");
}
bool CTheDocumentQWF::IsImageOff(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageOff");
}
void CTheDocumentQWF::SetImageOff(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetImageOff");
}
bool CTheDocumentQWF::IsImageTagged(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageTagged");
}
void CTheDocumentQWF::SetImageTagged(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetImageTagged");
}
bool CTheDocumentQWF::IsImageInLab(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageInLab");
}
void CTheDocumentQWF::SetImageInLab(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetImageInLab");
}
bool CTheDocumentQWF::IsImagePreference0(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImagePreference0");
}
void CTheDocumentQWF::SetImagePreference0(const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImagePreference0");
}
bool CTheDocumentQWF::IsImagePreference1(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImagePreference1");
}
void CTheDocumentQWF::SetImagePreference1(const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImagePreference1");
}
bool CTheDocumentQWF::IsImagePreference2(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImagePreference2");
}
void CTheDocumentQWF::SetImagePreference2(const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImagePreference2");
}
bool CTheDocumentQWF::IsImagePreference3(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImagePreference3");
}
void CTheDocumentQWF::SetImagePreference3(const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImagePreference3");
}
bool CTheDocumentQWF::IsImageThumbnailMissing(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::IsImageThumbnailMissing");
}
QString CTheDocumentQWF::GetImageFile(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageFile");
}
QString CTheDocumentQWF::GetImageFullPath(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::GetImageFullPath");
}
void CTheDocumentQWF::CreateImageThumbnails(const CObjectIDList&)
{
    Pending("CTheDocumentQWF::CreateImageThumbnails");
}
void CTheDocumentQWF::RewriteImageFile(const CObjectID&)
{
    Pending("CTheDocumentQWF::RewriteImageFile");
}
QString CTheDocumentQWF::GetKnockoutUnavailableReason() const
{
    Pending("CTheDocumentQWF::GetKnockoutUnavailableReason");
}
KnockoutProviderPtr CTheDocumentQWF::GetKnockoutProvider()
{
    Pending("CTheDocumentQWF::GetKnockoutProvider");
}
void CTheDocumentQWF::SetImageOrientation(const CObjectID&, const ImageOrientation&)
{
    Pending("CTheDocumentQWF::SetImageOrientation");
}
TextSet CTheDocumentQWF::GetSubjectPoses() const
{
    Pending("CTheDocumentQWF::GetSubjectPoses");
}
TextSet CTheDocumentQWF::GetFamilyPoses() const
{
    Pending("CTheDocumentQWF::GetFamilyPoses");
}
TextSet CTheDocumentQWF::GetFolderPoses() const
{
    Pending("CTheDocumentQWF::GetFolderPoses");
}
TextSet CTheDocumentQWF::GetImagePose(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImagePose");
}
void CTheDocumentQWF::SetImagePose(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetImagePose");
}
void CTheDocumentQWF::ClearImagePose(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearImagePose");
}
void CTheDocumentQWF::SetImagePrimary(const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImagePrimary");
}
bool CTheDocumentQWF::IsImageMaskOn(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageMaskOn");
}
void CTheDocumentQWF::SetImageMaskOn(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetImageMaskOn");
}
void CTheDocumentQWF::SetImageMaskID(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImageMaskID");
}
CObjectID CTheDocumentQWF::GetImageMaskID(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageMaskID");
}
void CTheDocumentQWF::ClearImageMask(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearImageMask");
}
zorImage::IBitmap* CTheDocumentQWF::GetImageMaskBitmap(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetImageMaskBitmap");
}
bool CTheDocumentQWF::IsImageBackgroundOn(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageBackgroundOn");
}
void CTheDocumentQWF::SetImageBackgroundOn(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetImageBackgroundOn");
}
void CTheDocumentQWF::SetImageBackgroundID(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImageBackgroundID");
}
CObjectID CTheDocumentQWF::GetImageBackgroundID(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageBackgroundID");
}
void CTheDocumentQWF::ClearImageBackground(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearImageBackground");
}
void CTheDocumentQWF::AddImageRetouch(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddImageRetouch");
}
bool CTheDocumentQWF::IsImageRetouched(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageRetouched");
}

// Details
CDetailsSetup CTheDocumentQWF::GetDetailFields() const
{
    Pending("CTheDocumentQWF::GetDetailFields");
}
void CTheDocumentQWF::SetFileDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentQWF::SetFileDetailFields");
}
void CTheDocumentQWF::SetFolderDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentQWF::SetFolderDetailFields");
}
void CTheDocumentQWF::SetItemDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentQWF::SetItemDetailFields");
}
void CTheDocumentQWF::SetFamilyDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentQWF::SetFamilyDetailFields");
}
void CTheDocumentQWF::SetImageDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentQWF::SetImageDetailFields");
}
void CTheDocumentQWF::SetFolderAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentQWF::SetFolderAsTags");
}
void CTheDocumentQWF::SetItemAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentQWF::SetItemAsTags");
}
void CTheDocumentQWF::SetFamilyAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentQWF::SetFamilyAsTags");
}
void CTheDocumentQWF::SetImageAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentQWF::SetImageAsTags");
}
bool CTheDocumentQWF::EditDetailFields(QWidget*)
{
    Pending("CTheDocumentQWF::EditDetailFields");
}

// Images, continued
CDetailsValues CTheDocumentQWF::GetImageDetails(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageDetails");
}
Variant CTheDocumentQWF::GetImageDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageDetail");
}
void CTheDocumentQWF::SetImageDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentQWF::SetImageDetails");
}
void CTheDocumentQWF::SetImageDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetImageDetail");
}
void CTheDocumentQWF::SetImageExtra(const CObjectID&, const CDetailsField&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetImageExtra");
}
CObjectDetails CTheDocumentQWF::GetImageExtras(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageExtras");
}
void CTheDocumentQWF::SetImageFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetImageFolder");
}
bool CTheDocumentQWF::HasImageFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasImageFolder");
}
CObjectID CTheDocumentQWF::GetImageFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageFolder");
}
CObjectIDList CTheDocumentQWF::GetImagesOfFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImagesOfFolder");
}
void CTheDocumentQWF::SetFolderImage(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetFolderImage");
}
bool CTheDocumentQWF::HasFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasFolderImage");
}
CObjectID CTheDocumentQWF::GetFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderImage");
}
bool CTheDocumentQWF::IsImageFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsImageFolderImage");
}
CObjectID CTheDocumentQWF::GetFolderOfFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderOfFolderImage");
}

// Job details
CDetailsValues CTheDocumentQWF::GetJobDetails() const
{
    Pending("CTheDocumentQWF::GetJobDetails");
}
void CTheDocumentQWF::SetJobDetails(const CDetailsValues&)
{
    Pending("CTheDocumentQWF::SetJobDetails");
}
void CTheDocumentQWF::SetJobDetail(const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetJobDetail");
}
TextSet CTheDocumentQWF::GetJobTags() const
{
    Pending("CTheDocumentQWF::GetJobTags");
}
void CTheDocumentQWF::SetJobTags(const TextSet&)
{
    Pending("CTheDocumentQWF::SetJobTags");
}

// Folders
CObjectID CTheDocumentQWF::CreateFolder(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentQWF::CreateFolder");
}
void CTheDocumentQWF::DeleteFolder(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteFolder");
}
void CTheDocumentQWF::SetFolderParent(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetFolderParent");
}
bool CTheDocumentQWF::IsFolderChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsFolderChangeAllowed");
}
bool CTheDocumentQWF::IsSubfolderOf(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsSubfolderOf");
}
CObjectIDList CTheDocumentQWF::GetFolders() const
{
    Pending("CTheDocumentQWF::GetFolders");
}
bool CTheDocumentQWF::FolderExists(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FolderExists");
}
CObjectIDList CTheDocumentQWF::GetChildFolders(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetChildFolders");
}
CObjectID CTheDocumentQWF::GetFolderParent(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderParent");
}
CObjectIDList CTheDocumentQWF::GetTopFolders() const
{
    Pending("CTheDocumentQWF::GetTopFolders");
}
CFolderRecord CTheDocumentQWF::GetFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolder");
}
QByteArray CTheDocumentQWF::GetFolderGIDString(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderGIDString");
}
CObjectID CTheDocumentQWF::FindFolderByGID(const QByteArray&) const
{
    Pending("CTheDocumentQWF::FindFolderByGID");
}
QString CTheDocumentQWF::GetFolderIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderIdentifier");
}
void CTheDocumentQWF::SetFolderIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFolderIdentifier");
}
QString CTheDocumentQWF::EnsureFolderKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureFolderKey");
}
void CTheDocumentQWF::SetFolderKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFolderKey");
}
QString CTheDocumentQWF::GetFolderKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderKey");
}
CObjectID CTheDocumentQWF::FindFolderByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindFolderByKey");
}
CObjectID CTheDocumentQWF::FindFolderByIdentifier(const QString&) const
{
    Pending("CTheDocumentQWF::FindFolderByIdentifier");
}
QString CTheDocumentQWF::GetFolderName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderName");
}
CDetailsValues CTheDocumentQWF::GetFolderDetails(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderDetails");
}
Variant CTheDocumentQWF::GetFolderDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderDetail");
}
void CTheDocumentQWF::SetFolderName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFolderName");
}
void CTheDocumentQWF::SetFolderLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFolderLabel");
}
void CTheDocumentQWF::SetFolderDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentQWF::SetFolderDetails");
}
void CTheDocumentQWF::SetFolderDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetFolderDetail");
}
TextSet CTheDocumentQWF::GetFolderTags(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderTags");
}
void CTheDocumentQWF::SetFolderTags(const CObjectID&, const TextSet&)
{
    Pending("CTheDocumentQWF::SetFolderTags");
}
void CTheDocumentQWF::SetFolderExcludeOnline(const CObjectID&, DWORD)
{
    Pending("CTheDocumentQWF::SetFolderExcludeOnline");
}
DWORD CTheDocumentQWF::GetFolderExcludeOnline(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderExcludeOnline");
}
void CTheDocumentQWF::SetFolderPresentOnline(const CObjectID&, DWORD)
{
    Pending("CTheDocumentQWF::SetFolderPresentOnline");
}
DWORD CTheDocumentQWF::GetFolderPresentOnline(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderPresentOnline");
}
bool CTheDocumentQWF::FolderHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FolderHasMatchedImages");
}
ImageStatus CTheDocumentQWF::GetFolderImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderImageStatus");
}
CObjectID CTheDocumentQWF::GetFolderPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderPrimaryImage");
}
CObjectIDList CTheDocumentQWF::GetFolderImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderImages");
}
void CTheDocumentQWF::ClearFolderPrimary(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearFolderPrimary");
}
TextSet CTheDocumentQWF::GetFolderImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderImagePoses");
}
CObjectID CTheDocumentQWF::GetFolderImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentQWF::GetFolderImageByPose");
}

// Subjects
CObjectID CTheDocumentQWF::CreateSubjectDefault(const CObjectID&)
{
    Pending("CTheDocumentQWF::CreateSubjectDefault");
}
void CTheDocumentQWF::AddSubjectWithId(const CObjectID&, const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentQWF::AddSubjectWithId");
}
CObjectID CTheDocumentQWF::CreateSubject(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentQWF::CreateSubject");
}
void CTheDocumentQWF::AddSubjectToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::AddSubjectToFolder");
}
bool CTheDocumentQWF::IsSubjectInFolder(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsSubjectInFolder");
}
void CTheDocumentQWF::RemoveSubjectFromFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveSubjectFromFolder");
}
CObjectIDList CTheDocumentQWF::GetSubjectFolders(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFolders");
}
void CTheDocumentQWF::AddSubjectRelationship(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddSubjectRelationship");
}
void CTheDocumentQWF::SetSubjectRelationship(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectRelationship");
}
bool CTheDocumentQWF::HasSubjectRelationship(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasSubjectRelationship");
}
QString CTheDocumentQWF::GetSubjectRelationship(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectRelationship");
}
void CTheDocumentQWF::RemoveSubjectRelationship(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveSubjectRelationship");
}
void CTheDocumentQWF::ClearSubjectRelationships(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearSubjectRelationships");
}
CObjectIDList CTheDocumentQWF::GetSubjectRelationshipFolders(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectRelationshipFolders");
}
void CTheDocumentQWF::DeleteSubject(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteSubject");
}
CObjectIDList CTheDocumentQWF::GetSubjects() const
{
    Pending("CTheDocumentQWF::GetSubjects");
}
CObjectIDList CTheDocumentQWF::GetFolderSubjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderSubjects");
}
CObjectIDList CTheDocumentQWF::GetSubjectsInFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectsInFolder");
}
CObjectIDList CTheDocumentQWF::GetFolderRelationships(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderRelationships");
}
CObjectIDList CTheDocumentQWF::GetSubjectsWithoutFolder() const
{
    Pending("CTheDocumentQWF::GetSubjectsWithoutFolder");
}
bool CTheDocumentQWF::SubjectExists(const CObjectID&) const
{
    Pending("CTheDocumentQWF::SubjectExists");
}
void CTheDocumentQWF::SetSubjectFlag(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetSubjectFlag");
}
bool CTheDocumentQWF::GetSubjectFlag(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFlag");
}
CSubjectRecord CTheDocumentQWF::GetSubject(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubject");
}
QByteArray CTheDocumentQWF::GetSubjectGIDString(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectGIDString");
}
CObjectID CTheDocumentQWF::FindSubjectByGID(const QByteArray&) const
{
    Pending("CTheDocumentQWF::FindSubjectByGID");
}
QString CTheDocumentQWF::GetSubjectIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectIdentifier");
}
void CTheDocumentQWF::SetSubjectIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectIdentifier");
}
void CTheDocumentQWF::SetSubjectKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectKey");
}
QString CTheDocumentQWF::GetSubjectKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectKey");
}
CObjectID CTheDocumentQWF::FindSubjectByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindSubjectByKey");
}
CObjectID CTheDocumentQWF::FindSubjectByIdentifier(const QString&) const
{
    Pending("CTheDocumentQWF::FindSubjectByIdentifier");
}
QString CTheDocumentQWF::GetSubjectName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectName");
}
CObjectIDList CTheDocumentQWF::FindSubjectsByLabelInFolder(const QString&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindSubjectsByLabelInFolder");
}
CObjectIDList CTheDocumentQWF::FindSubjectsByLabel(const QString&) const
{
    Pending("CTheDocumentQWF::FindSubjectsByLabel");
}
CDetailsValues CTheDocumentQWF::GetSubjectDetails(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectDetails");
}
Variant CTheDocumentQWF::GetSubjectDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectDetail");
}
void CTheDocumentQWF::SetSubjectLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectLabel");
}
void CTheDocumentQWF::SetSubjectLabels(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectLabels");
}
void CTheDocumentQWF::SetSubjectDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentQWF::SetSubjectDetails");
}
void CTheDocumentQWF::SetSubjectDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetSubjectDetail");
}
QString CTheDocumentQWF::GetSubjectLastName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectLastName");
}
QString CTheDocumentQWF::GetSubjectFirstName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFirstName");
}
QString CTheDocumentQWF::GetSubjectMiddleName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectMiddleName");
}
QString CTheDocumentQWF::GetSubjectNameKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectNameKey");
}
CObjectIDList CTheDocumentQWF::GetSubjectAllFolders(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectAllFolders");
}
CObjectIDList CTheDocumentQWF::GetSubjectRelationships(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectRelationships");
}
void CTheDocumentQWF::SetSubjectHomeFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetSubjectHomeFolder");
}
CObjectID CTheDocumentQWF::GetSubjectHomeFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectHomeFolder");
}
bool CTheDocumentQWF::HasSubjectHomeFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasSubjectHomeFolder");
}
bool CTheDocumentQWF::SubjectHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::SubjectHasMatchedImages");
}
ImageStatus CTheDocumentQWF::GetSubjectImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectImageStatus");
}
CObjectID CTheDocumentQWF::GetSubjectPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectPrimaryImage");
}
CObjectIDList CTheDocumentQWF::GetSubjectImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectImages");
}
void CTheDocumentQWF::ClearSubjectPrimary(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearSubjectPrimary");
}
CObjectIDList CTheDocumentQWF::FindSubjectsByIdValue(const QString&) const
{
    Pending("CTheDocumentQWF::FindSubjectsByIdValue");
}
CObjectIDList CTheDocumentQWF::FindSubjectsByLists(const QStringList&, const QStringList&, const QStringList&, const QStringList&) const
{
    Pending("CTheDocumentQWF::FindSubjectsByLists");
}
TextSet CTheDocumentQWF::GetSubjectImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectImagePoses");
}
CObjectID CTheDocumentQWF::GetSubjectImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentQWF::GetSubjectImageByPose");
}
IndicatorSettings CTheDocumentQWF::GetIndicatorSettings() const
{
    Pending("CTheDocumentQWF::GetIndicatorSettings");
}
void CTheDocumentQWF::SetIndicatorSettings(const IndicatorSettings&)
{
    Pending("CTheDocumentQWF::SetIndicatorSettings");
}
void CTheDocumentQWF::SetSubjectHeight(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetSubjectHeight");
}
QString CTheDocumentQWF::GetSubjectHeight(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectHeight");
}
void CTheDocumentQWF::QuerySubjects(const LookupSubjectQuery&, CObjectIDList&) const
{
    Pending("CTheDocumentQWF::QuerySubjects");
}

// Families
CObjectIDList CTheDocumentQWF::GetFamilySets() const
{
    Pending("CTheDocumentQWF::GetFamilySets");
}
CObjectID CTheDocumentQWF::CreateFamilySet(const QString&, const QString&)
{
    Pending("CTheDocumentQWF::CreateFamilySet");
}
void CTheDocumentQWF::DeleteFamilySet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteFamilySet");
}
void CTheDocumentQWF::SetFamilySetName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilySetName");
}
QString CTheDocumentQWF::GetFamilySetName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilySetName");
}
CFamilySetRecord CTheDocumentQWF::GetFamilySet(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilySet");
}
void CTheDocumentQWF::SetFamilySetKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilySetKey");
}
QString CTheDocumentQWF::GetFamilySetKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilySetKey");
}
CObjectID CTheDocumentQWF::FindFamilySetByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindFamilySetByKey");
}
CObjectID CTheDocumentQWF::CreateFamily(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentQWF::CreateFamily");
}
void CTheDocumentQWF::DeleteFamily(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteFamily");
}
void CTheDocumentQWF::SetFamilySet(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetFamilySet");
}
bool CTheDocumentQWF::IsFamilyChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsFamilyChangeAllowed");
}
bool CTheDocumentQWF::IsFamilySetChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsFamilySetChangeAllowed");
}
void CTheDocumentQWF::AddFamilyToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::AddFamilyToFolder");
}
bool CTheDocumentQWF::IsFamilyInFolder(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsFamilyInFolder");
}
void CTheDocumentQWF::RemoveFamilyFromFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveFamilyFromFolder");
}
CObjectIDList CTheDocumentQWF::GetFamilyFolders(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyFolders");
}
CObjectIDList CTheDocumentQWF::GetFamilies() const
{
    Pending("CTheDocumentQWF::GetFamilies");
}
CObjectIDList CTheDocumentQWF::GetFamiliesInSet(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamiliesInSet");
}
CObjectIDList CTheDocumentQWF::GetFamiliesInFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamiliesInFolder");
}
CObjectIDList CTheDocumentQWF::GetFamiliesWithoutFolder() const
{
    Pending("CTheDocumentQWF::GetFamiliesWithoutFolder");
}
bool CTheDocumentQWF::FamilyExists(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FamilyExists");
}
CObjectID CTheDocumentQWF::GetFamilySetOfFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilySetOfFamily");
}
CFamilyRecord CTheDocumentQWF::GetFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamily");
}
QByteArray CTheDocumentQWF::GetFamilyGIDString(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyGIDString");
}
CObjectID CTheDocumentQWF::FindFamilyByGID(const QByteArray&) const
{
    Pending("CTheDocumentQWF::FindFamilyByGID");
}
QString CTheDocumentQWF::GetFamilyIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyIdentifier");
}
void CTheDocumentQWF::SetFamilyIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyIdentifier");
}
QString CTheDocumentQWF::EnsureFamilyKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureFamilyKey");
}
void CTheDocumentQWF::SetFamilyKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyKey");
}
QString CTheDocumentQWF::GetFamilyKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyKey");
}
CObjectID CTheDocumentQWF::FindFamilyByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindFamilyByKey");
}
CObjectID CTheDocumentQWF::FindFamilyByIdentifier(const QString&) const
{
    Pending("CTheDocumentQWF::FindFamilyByIdentifier");
}
QString CTheDocumentQWF::GetFamilyLabel(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyLabel");
}
CObjectIDList CTheDocumentQWF::FindFamiliesByLabelInFolder(const QString&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindFamiliesByLabelInFolder");
}
CObjectIDList CTheDocumentQWF::FindFamiliesByLabel(const QString&) const
{
    Pending("CTheDocumentQWF::FindFamiliesByLabel");
}
QString CTheDocumentQWF::GetFamilyName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyName");
}
CDetailsValues CTheDocumentQWF::GetFamilyDetails(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyDetails");
}
Variant CTheDocumentQWF::GetFamilyDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyDetail");
}
void CTheDocumentQWF::SetFamilyName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyName");
}
void CTheDocumentQWF::SetFamilyLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyLabel");
}
void CTheDocumentQWF::SetFamilyLabels(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyLabels");
}
void CTheDocumentQWF::SetFamilyDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentQWF::SetFamilyDetails");
}
void CTheDocumentQWF::SetFamilyDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentQWF::SetFamilyDetail");
}
TextSet CTheDocumentQWF::GetFamilyTags(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyTags");
}
void CTheDocumentQWF::SetFamilyTags(const CObjectID&, const TextSet&)
{
    Pending("CTheDocumentQWF::SetFamilyTags");
}
CFamilyMembers CTheDocumentQWF::GetFamilyMembers(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyMembers");
}
void CTheDocumentQWF::AddFamilyMember(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddFamilyMember");
}
void CTheDocumentQWF::RemoveFamilyMember(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveFamilyMember");
}
QString CTheDocumentQWF::GetFamilyMember(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyMember");
}
void CTheDocumentQWF::SetFamilyMemberOrder(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetFamilyMemberOrder");
}
CObjectIDList CTheDocumentQWF::GetSubjectFamilies(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFamilies");
}
CObjectIDList CTheDocumentQWF::GetSubjectFamiliesInSet(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFamiliesInSet");
}
CObjectID CTheDocumentQWF::GetSubjectFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectFamily");
}
bool CTheDocumentQWF::HasSubjectFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasSubjectFamily");
}
void CTheDocumentQWF::SetFamilyFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetFamilyFolder");
}
CObjectID CTheDocumentQWF::GetFamilyFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyFolder");
}
bool CTheDocumentQWF::HasFamilyFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasFamilyFolder");
}
bool CTheDocumentQWF::FamilyHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FamilyHasMatchedImages");
}
ImageStatus CTheDocumentQWF::GetFamilyImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyImageStatus");
}
CObjectID CTheDocumentQWF::GetFamilyPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyPrimaryImage");
}
CObjectIDList CTheDocumentQWF::GetFamilyImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyImages");
}
void CTheDocumentQWF::ClearFamilyPrimary(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearFamilyPrimary");
}
CObjectIDList CTheDocumentQWF::FindFamiliesByIdValue(const QString&) const
{
    Pending("CTheDocumentQWF::FindFamiliesByIdValue");
}
TextSet CTheDocumentQWF::GetFamilyImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyImagePoses");
}
CObjectID CTheDocumentQWF::GetFamilyImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentQWF::GetFamilyImageByPose");
}

// Orders, pre-orders and retouches
CObjectIDList CTheDocumentQWF::GetPreOrderSets() const
{
    Pending("CTheDocumentQWF::GetPreOrderSets");
}
CObjectID CTheDocumentQWF::AddPreOrderSet(const QString&)
{
    Pending("CTheDocumentQWF::AddPreOrderSet");
}
void CTheDocumentQWF::MovePreOrdersToSet(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MovePreOrdersToSet");
}
bool CTheDocumentQWF::DeletePreOrderSet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePreOrderSet");
}
void CTheDocumentQWF::SetPreOrderSetName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetPreOrderSetName");
}
QString CTheDocumentQWF::GetPreOrderSetName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderSetName");
}
CObjectIDList CTheDocumentQWF::GetOrders() const
{
    Pending("CTheDocumentQWF::GetOrders");
}
CObjectIDList CTheDocumentQWF::GetOrderKeys(int) const
{
    Pending("CTheDocumentQWF::GetOrderKeys");
}
void CTheDocumentQWF::GetOrder(const CObjectID&, COrderRecord&) const
{
    Pending("CTheDocumentQWF::GetOrder");
}
CObjectID CTheDocumentQWF::GetOrderKeyOfItem(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderKeyOfItem");
}
void CTheDocumentQWF::ImportOnlineOrder(const COrderRecord&)
{
    Pending("CTheDocumentQWF::ImportOnlineOrder");
}
void CTheDocumentQWF::DeleteOrder(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteOrder");
}
QString CTheDocumentQWF::GetOrderKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderKey");
}
QString CTheDocumentQWF::GetOrderItemKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetOrderItemKey");
}
CObjectID CTheDocumentQWF::GetOrderID(const QString&) const
{
    Pending("CTheDocumentQWF::GetOrderID");
}
CObjectID CTheDocumentQWF::GetOrderItemID(const QString&) const
{
    Pending("CTheDocumentQWF::GetOrderItemID");
}
void CTheDocumentQWF::SetOrderItemText(const CObjectID&, const QString&, const QString&)
{
    Pending("CTheDocumentQWF::SetOrderItemText");
}
void CTheDocumentQWF::AddIdentifiedLookup(const CObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentQWF::AddIdentifiedLookup");
}
void CTheDocumentQWF::GetIdentifiedLookups(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentQWF::GetIdentifiedLookups");
}
void CTheDocumentQWF::SetOrderItemIdentifyStatus(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetOrderItemIdentifyStatus");
}
CObjectIDList CTheDocumentQWF::GetOrderItemsOfObject(const CTypedObjectID&, const IntList&, const IntList&) const
{
    Pending("CTheDocumentQWF::GetOrderItemsOfObject");
}
CObjectIDList CTheDocumentQWF::GetObjectOrderItems(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetObjectOrderItems");
}
void CTheDocumentQWF::MakeObjectOrderItems(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MakeObjectOrderItems");
}
CObjectID CTheDocumentQWF::ReplacePreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::ReplacePreOrder");
}
CObjectID CTheDocumentQWF::SetPreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrder");
}
void CTheDocumentQWF::GetPreOrderItems(const CTypedObjectID&, CPreOrderEntries&) const
{
    Pending("CTheDocumentQWF::GetPreOrderItems");
}
void CTheDocumentQWF::GetPreOrderItem(const CTypedObjectID&, const CObjectID&, const CObjectID&, CPreOrderItemMap&) const
{
    Pending("CTheDocumentQWF::GetPreOrderItem");
}
void CTheDocumentQWF::GetPreOrderObjects(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentQWF::GetPreOrderObjects");
}
void CTheDocumentQWF::DeletePreOrder(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePreOrder");
}
bool CTheDocumentQWF::HasPreOrder(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasPreOrder");
}
void CTheDocumentQWF::SetObjectOrderItems(const CTypedObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetObjectOrderItems");
}
CObjectIDList CTheDocumentQWF::GetRetouches() const
{
    Pending("CTheDocumentQWF::GetRetouches");
}
bool CTheDocumentQWF::LockRetouch(const CObjectID&)
{
    Pending("CTheDocumentQWF::LockRetouch");
}
void CTheDocumentQWF::ReleaseRetouch(const CObjectID&)
{
    Pending("CTheDocumentQWF::ReleaseRetouch");
}
QString CTheDocumentQWF::GetPackageCode(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageCode");
}
QString CTheDocumentQWF::GetPackageName(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageName");
}
QString CTheDocumentQWF::GetPackageDescription(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageDescription");
}
int CTheDocumentQWF::GetPackageSequence(const QString&) const
{
    Pending("CTheDocumentQWF::GetPackageSequence");
}
void CTheDocumentQWF::GetOrderItemTemplates(const CTypedObjectID&, int, COrderItemTemplates&) const
{
    Pending("CTheDocumentQWF::GetOrderItemTemplates");
}
void CTheDocumentQWF::GetOrderItemProductOptions(const CTypedObjectID&, int, COrderItemProductOptions&) const
{
    Pending("CTheDocumentQWF::GetOrderItemProductOptions");
}
COleCurrency CTheDocumentQWF::GetPreOrderPrice(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderPrice");
}
void CTheDocumentQWF::SetPrePaid(bool)
{
    Pending("CTheDocumentQWF::SetPrePaid");
}
bool CTheDocumentQWF::IsPrePaid() const
{
    Pending("CTheDocumentQWF::IsPrePaid");
}
void CTheDocumentQWF::SetPreOrderPaid(const CTypedObjectID&, bool, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrderPaid");
}
bool CTheDocumentQWF::HasPreOrderPaid(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasPreOrderPaid");
}
void CTheDocumentQWF::SetPreOrderComment(const CTypedObjectID&, const QString&, const CObjectID&)
{
    Pending("CTheDocumentQWF::SetPreOrderComment");
}
QString CTheDocumentQWF::GetPreOrderComment(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPreOrderComment");
}
void CTheDocumentQWF::SetRetouchPending(const CTypedObjectID&, bool, int)
{
    Pending("CTheDocumentQWF::SetRetouchPending");
}
bool CTheDocumentQWF::IsRetouchPending(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::IsRetouchPending");
}

// Identify
IdentifyIteratorPtr CTheDocumentQWF::CreateIdentifyIterator(const IdentifyData&)
{
    Pending("CTheDocumentQWF::CreateIdentifyIterator");
}

// Customers
bool CTheDocumentQWF::CustomerExists(const CObjectID&) const
{
    Pending("CTheDocumentQWF::CustomerExists");
}
CObjectID CTheDocumentQWF::FindCustomerByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindCustomerByKey");
}
CObjectID CTheDocumentQWF::FindCustomerByUsername(const QString&) const
{
    Pending("CTheDocumentQWF::FindCustomerByUsername");
}
CObjectIDList CTheDocumentQWF::SearchCustomers(const QString&) const
{
    Pending("CTheDocumentQWF::SearchCustomers");
}
CObjectID CTheDocumentQWF::AddCustomer(const CCustomer&)
{
    Pending("CTheDocumentQWF::AddCustomer");
}
CCustomer CTheDocumentQWF::GetCustomer(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCustomer");
}
void CTheDocumentQWF::UpdateCustomer(const CObjectID&, const CCustomer&)
{
    Pending("CTheDocumentQWF::UpdateCustomer");
}
void CTheDocumentQWF::DeleteCustomer(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteCustomer");
}
CObjectIDList CTheDocumentQWF::GetCustomers() const
{
    Pending("CTheDocumentQWF::GetCustomers");
}
CObjectID CTheDocumentQWF::EnsureObjectCustomer(const CTypedObjectID&)
{
    Pending("CTheDocumentQWF::EnsureObjectCustomer");
}

// Notes
QString CTheDocumentQWF::GetJobNotes() const
{
    Pending("CTheDocumentQWF::GetJobNotes");
}
void CTheDocumentQWF::SetJobNotes(const QString&)
{
    Pending("CTheDocumentQWF::SetJobNotes");
}

// Graphics
CObjectID CTheDocumentQWF::AddGraphic(const QString&, const QString&)
{
    Pending("CTheDocumentQWF::AddGraphic");
}
Graphic CTheDocumentQWF::GetGraphic(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::GetGraphic");
}
void CTheDocumentQWF::DeleteGraphic(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteGraphic");
}
QString CTheDocumentQWF::GetGraphicName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicName");
}
QString CTheDocumentQWF::GetGraphicFullPath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicFullPath");
}
CObjectIDList CTheDocumentQWF::GetGraphics() const
{
    Pending("CTheDocumentQWF::GetGraphics");
}
QString CTheDocumentQWF::GetGraphicFilePath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGraphicFilePath");
}

// Masks
CObjectID CTheDocumentQWF::AddMask(CObjectID&, zorImage::IBitmap*, const QString&)
{
    Pending("CTheDocumentQWF::AddMask");
}
zorImage::IImage* CTheDocumentQWF::GetExternalMaskImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetExternalMaskImage");
}
void CTheDocumentQWF::DeleteMask(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteMask");
}
QString CTheDocumentQWF::GetMaskName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMaskName");
}
CObjectIDList CTheDocumentQWF::GetMasks() const
{
    Pending("CTheDocumentQWF::GetMasks");
}

// Backgrounds
CObjectID CTheDocumentQWF::AddBackground(const QString&, const QString&, const QString&, const QByteArray&)
{
    Pending("CTheDocumentQWF::AddBackground");
}
CObjectID CTheDocumentQWF::ImportBackground(zorImage::IBitmap*, const QString&, const QString&)
{
    Pending("CTheDocumentQWF::ImportBackground");
}
zorImage::IBitmap* CTheDocumentQWF::GetBackgroundDefaultBitmap(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetBackgroundDefaultBitmap");
}
zorImage::IBitmap* CTheDocumentQWF::GetBackgroundBitmap(const CObjectID&, BackgroundErrorHandler*)
{
    Pending("CTheDocumentQWF::GetBackgroundBitmap");
}
void CTheDocumentQWF::DeleteBackground(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteBackground");
}
QString CTheDocumentQWF::GetBackgroundName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetBackgroundName");
}
QString CTheDocumentQWF::GetBackgroundKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetBackgroundKey");
}
CObjectIDList CTheDocumentQWF::GetBackgrounds() const
{
    Pending("CTheDocumentQWF::GetBackgrounds");
}
CObjectID CTheDocumentQWF::FindBackgroundByCode(const QString&) const
{
    Pending("CTheDocumentQWF::FindBackgroundByCode");
}
CObjectID CTheDocumentQWF::FindBackgroundByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindBackgroundByKey");
}
QStringList CTheDocumentQWF::GetBackgroundKeys() const
{
    Pending("CTheDocumentQWF::GetBackgroundKeys");
}

// Matches
bool CTheDocumentQWF::IsMatchTableLocked() const
{
    Pending("CTheDocumentQWF::IsMatchTableLocked");
}
void CTheDocumentQWF::SetMatchTableLocked(bool)
{
    Pending("CTheDocumentQWF::SetMatchTableLocked");
}
CObjectIDList CTheDocumentQWF::GetMatchTableKeys() const
{
    Pending("CTheDocumentQWF::GetMatchTableKeys");
}
void CTheDocumentQWF::MatchImageToNone(int)
{
    Pending("CTheDocumentQWF::MatchImageToNone");
}
void CTheDocumentQWF::MatchImageToFolder(int, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImageToFolder");
}
void CTheDocumentQWF::MatchImageToSubject(int, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImageToSubject");
}
void CTheDocumentQWF::MatchImageToFamily(int, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImageToFamily");
}
void CTheDocumentQWF::MatchImageToMiscellaneous(int, const QString&)
{
    Pending("CTheDocumentQWF::MatchImageToMiscellaneous");
}
bool CTheDocumentQWF::HasMatchData(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasMatchData");
}
bool CTheDocumentQWF::IsMatched(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatched");
}
bool CTheDocumentQWF::IsMatchedToFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchedToFolder");
}
bool CTheDocumentQWF::IsMatchedToSubject(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchedToSubject");
}
bool CTheDocumentQWF::IsMatchedToFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchedToFamily");
}
bool CTheDocumentQWF::IsMatchedToMiscellaneous(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchedToMiscellaneous");
}
bool CTheDocumentQWF::IsMatchLocked(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchLocked");
}
bool CTheDocumentQWF::IsMatchPrimary(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsMatchPrimary");
}
int CTheDocumentQWF::GetMatchNumber(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchNumber");
}
CTypedObjectID CTheDocumentQWF::GetMatchObjectKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchObjectKey");
}
CObjectID CTheDocumentQWF::GetMatchFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchFolder");
}
CObjectID CTheDocumentQWF::GetMatchSubject(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchSubject");
}
CObjectID CTheDocumentQWF::GetMatchFamily(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchFamily");
}
void CTheDocumentQWF::SetMatchMiscellaneous(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetMatchMiscellaneous");
}
QString CTheDocumentQWF::GetMatchMiscellaneous(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchMiscellaneous");
}
void CTheDocumentQWF::MatchImagesToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImagesToFolder");
}
void CTheDocumentQWF::MatchImagesToSubject(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImagesToSubject");
}
void CTheDocumentQWF::MatchImagesToFamily(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentQWF::MatchImagesToFamily");
}
void CTheDocumentQWF::MatchImagesToMiscellaneous(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::MatchImagesToMiscellaneous");
}
void CTheDocumentQWF::ClearImageMatch(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearImageMatch");
}
void CTheDocumentQWF::UnmatchImage(const CObjectID&)
{
    Pending("CTheDocumentQWF::UnmatchImage");
}
void CTheDocumentQWF::UnmatchAllImages()
{
    Pending("CTheDocumentQWF::UnmatchAllImages");
}
void CTheDocumentQWF::SetMatchLocked(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetMatchLocked");
}
void CTheDocumentQWF::SetMatchPrimary(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetMatchPrimary");
}
void CTheDocumentQWF::RemoveBlankMatches()
{
    Pending("CTheDocumentQWF::RemoveBlankMatches");
}
bool CTheDocumentQWF::DeleteImageIfUnmatched(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteImageIfUnmatched");
}
bool CTheDocumentQWF::CanShiftMatchesBack(const CObjectID&) const
{
    Pending("CTheDocumentQWF::CanShiftMatchesBack");
}
bool CTheDocumentQWF::CanShiftMatchesBackSkipping(const CObjectID&) const
{
    Pending("CTheDocumentQWF::CanShiftMatchesBackSkipping");
}
bool CTheDocumentQWF::CanShiftMatchesForward(const CObjectID&) const
{
    Pending("CTheDocumentQWF::CanShiftMatchesForward");
}
bool CTheDocumentQWF::CanShiftMatchesForwardSkipping(const CObjectID&) const
{
    Pending("CTheDocumentQWF::CanShiftMatchesForwardSkipping");
}
bool CTheDocumentQWF::ShiftMatchesBack(const CObjectID&)
{
    Pending("CTheDocumentQWF::ShiftMatchesBack");
}
bool CTheDocumentQWF::ShiftMatchesBackSkipping(const CObjectID&)
{
    Pending("CTheDocumentQWF::ShiftMatchesBackSkipping");
}
bool CTheDocumentQWF::ShiftMatchesForward(const CObjectID&)
{
    Pending("CTheDocumentQWF::ShiftMatchesForward");
}
bool CTheDocumentQWF::ShiftMatchesForwardSkipping(const CObjectID&)
{
    Pending("CTheDocumentQWF::ShiftMatchesForwardSkipping");
}
bool CTheDocumentQWF::IsInMatchTable(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsInMatchTable");
}
CObjectID CTheDocumentQWF::GetMatchTableKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetMatchTableKey");
}
bool CTheDocumentQWF::HasSubjectMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasSubjectMatchImages");
}
CObjectIDList CTheDocumentQWF::GetSubjectMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectMatchImages");
}
bool CTheDocumentQWF::HasFamilyMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasFamilyMatchImages");
}
CObjectIDList CTheDocumentQWF::GetFamilyMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFamilyMatchImages");
}
bool CTheDocumentQWF::HasFolderMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasFolderMatchImages");
}
CObjectIDList CTheDocumentQWF::GetFolderMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetFolderMatchImages");
}

// Registrations
CObjectIDList CTheDocumentQWF::GetRegistrations() const
{
    Pending("CTheDocumentQWF::GetRegistrations");
}
CObjectID CTheDocumentQWF::AddRegistration(const CRegistration&)
{
    Pending("CTheDocumentQWF::AddRegistration");
}
void CTheDocumentQWF::GetRegistration(const CObjectID&, CRegistration&) const
{
    Pending("CTheDocumentQWF::GetRegistration");
}
zorImage::IImage* CTheDocumentQWF::GetRegistrationObject(const CObjectID&)
{
    Pending("CTheDocumentQWF::GetRegistrationObject");
}
ImageFaces CTheDocumentQWF::GetRegistrationFaces(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetRegistrationFaces");
}
void CTheDocumentQWF::SetRegistrationFaces(const CObjectID&, const ImageFaces&)
{
    Pending("CTheDocumentQWF::SetRegistrationFaces");
}

// Groups
CObjectIDList CTheDocumentQWF::GetGroups() const
{
    Pending("CTheDocumentQWF::GetGroups");
}
CObjectID CTheDocumentQWF::AddGroup(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddGroup");
}
void CTheDocumentQWF::DeleteGroup(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteGroup");
}
bool CTheDocumentQWF::HasGroup(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasGroup");
}
CObjectID CTheDocumentQWF::GetGroupFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupFolder");
}
CObjectID CTheDocumentQWF::FindGroupOfFolder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindGroupOfFolder");
}
QString CTheDocumentQWF::EnsureGroupKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureGroupKey");
}
void CTheDocumentQWF::SetGroupKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetGroupKey");
}
QString CTheDocumentQWF::GetGroupKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupKey");
}
CObjectID CTheDocumentQWF::FindGroupByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindGroupByKey");
}
void CTheDocumentQWF::GetGroupHeader(const CObjectID&, CGroupHeader&) const
{
    Pending("CTheDocumentQWF::GetGroupHeader");
}
void CTheDocumentQWF::SetGroupHeader(const CObjectID&, const CGroupHeader&)
{
    Pending("CTheDocumentQWF::SetGroupHeader");
}
CObjectIDList CTheDocumentQWF::GetGroupImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupImages");
}
void CTheDocumentQWF::SetGroupImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetGroupImages");
}
CGroupNames CTheDocumentQWF::GetGroupRows(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupRows");
}
void CTheDocumentQWF::SetGroupRows(const CObjectID&, const CGroupNames&)
{
    Pending("CTheDocumentQWF::SetGroupRows");
}
int CTheDocumentQWF::GetGroupCopies(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupCopies");
}
void CTheDocumentQWF::SetGroupCopies(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetGroupCopies");
}
CGroupRecord CTheDocumentQWF::GetGroup(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroup");
}
void CTheDocumentQWF::SetGroupVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentQWF::SetGroupVersions");
}
CObjectIDList CTheDocumentQWF::GetImageGroups(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetImageGroups");
}
CObjectIDList CTheDocumentQWF::GetGroupImageIds(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupImageIds");
}
QString CTheDocumentQWF::GetGroupName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupName");
}
QString CTheDocumentQWF::GetGroupFolderPath(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetGroupFolderPath");
}
void CTheDocumentQWF::RemoveImageFromGroups(const CObjectID&)
{
    Pending("CTheDocumentQWF::RemoveImageFromGroups");
}
CObjectIDList CTheDocumentQWF::GetSubjectGroupsOfSubType(const CObjectID&, int) const
{
    Pending("CTheDocumentQWF::GetSubjectGroupsOfSubType");
}
CObjectIDList CTheDocumentQWF::GetSubjectGroups(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetSubjectGroups");
}

// Composites
CObjectIDList CTheDocumentQWF::GetComposites() const
{
    Pending("CTheDocumentQWF::GetComposites");
}
CObjectID CTheDocumentQWF::AddComposite(const CTypedObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::AddComposite");
}
void CTheDocumentQWF::DeleteComposite(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteComposite");
}
QString CTheDocumentQWF::EnsureCompositeKey(const CObjectID&)
{
    Pending("CTheDocumentQWF::EnsureCompositeKey");
}
void CTheDocumentQWF::SetCompositeKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetCompositeKey");
}
QString CTheDocumentQWF::GetCompositeKey(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeKey");
}
CObjectID CTheDocumentQWF::FindCompositeByKey(const QString&) const
{
    Pending("CTheDocumentQWF::FindCompositeByKey");
}
void CTheDocumentQWF::GetCompositeHeader(const CObjectID&, CCompositeHeader&) const
{
    Pending("CTheDocumentQWF::GetCompositeHeader");
}
void CTheDocumentQWF::SetCompositeHeader(const CObjectID&, const CCompositeHeader&)
{
    Pending("CTheDocumentQWF::SetCompositeHeader");
}
CTypedObjectIDList CTheDocumentQWF::GetCompositeObjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeObjects");
}
void CTheDocumentQWF::SetCompositeObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetCompositeObjects");
}
void CTheDocumentQWF::GetComposite(const CObjectID&, CCompositeRecord&) const
{
    Pending("CTheDocumentQWF::GetComposite");
}
void CTheDocumentQWF::SetCompositeVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentQWF::SetCompositeVersions");
}
CObjectIDList CTheDocumentQWF::GetCompositeSubjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetCompositeSubjects");
}
void CTheDocumentQWF::SetCompositeVersionTweaks(const CObjectID&, const QString&, const QByteArray&)
{
    Pending("CTheDocumentQWF::SetCompositeVersionTweaks");
}
void CTheDocumentQWF::SetCompositeImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentQWF::SetCompositeImages");
}
bool CTheDocumentQWF::HasCompositeImages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::HasCompositeImages");
}
void CTheDocumentQWF::DeleteCompositeVersionTweaks(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::DeleteCompositeVersionTweaks");
}
CObjectIDList CTheDocumentQWF::FindCompositesOfObjectWithSubType(const CTypedObjectID&, int) const
{
    Pending("CTheDocumentQWF::FindCompositesOfObjectWithSubType");
}
CObjectIDList CTheDocumentQWF::FindCompositesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindCompositesOfObject");
}

// Queues and packs
void CTheDocumentQWF::SavePackQueues()
{
    Pending("CTheDocumentQWF::SavePackQueues");
}
CObjectID CTheDocumentQWF::AddPackQueue(const QString&, const QString&)
{
    Pending("CTheDocumentQWF::AddPackQueue");
}
CObjectIDList CTheDocumentQWF::GetPackQueues() const
{
    Pending("CTheDocumentQWF::GetPackQueues");
}
QString CTheDocumentQWF::GetPackQueueDescription(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackQueueDescription");
}
QString CTheDocumentQWF::GetPackQueuePackSet(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackQueuePackSet");
}
CObjectID CTheDocumentQWF::GetSelectedPackQueue() const
{
    Pending("CTheDocumentQWF::GetSelectedPackQueue");
}
void CTheDocumentQWF::SelectPackQueue(const CObjectID&)
{
    Pending("CTheDocumentQWF::SelectPackQueue");
}
void CTheDocumentQWF::LoadPackQueues(const OrdersFilter&, bool)
{
    Pending("CTheDocumentQWF::LoadPackQueues");
}
CObjectID CTheDocumentQWF::AddToQueue(const CPackPageRecord&)
{
    Pending("CTheDocumentQWF::AddToQueue");
}
void CTheDocumentQWF::SetPackPageLayout(const CObjectID&, const QString&, int)
{
    Pending("CTheDocumentQWF::SetPackPageLayout");
}
void CTheDocumentQWF::SetPackPageCopies(const CObjectID&, int)
{
    Pending("CTheDocumentQWF::SetPackPageCopies");
}
void CTheDocumentQWF::ChangeInQueueObject(const CTypedObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentQWF::ChangeInQueueObject");
}
void CTheDocumentQWF::SetPackPageExtraObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetPackPageExtraObjects");
}
void CTheDocumentQWF::SetPackPageObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetPackPageObjects");
}
void CTheDocumentQWF::ClearPackPageObjects(const CObjectID&)
{
    Pending("CTheDocumentQWF::ClearPackPageObjects");
}
void CTheDocumentQWF::DeletePackPage(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeletePackPage");
}
CObjectIDList CTheDocumentQWF::GetAllQueuePages() const
{
    Pending("CTheDocumentQWF::GetAllQueuePages");
}
CObjectIDList CTheDocumentQWF::GetQueuePages(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetQueuePages");
}
void CTheDocumentQWF::FindQueuePagesOfObject(CObjectIDList&, const CObjectID&, const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindQueuePagesOfObject");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfObject");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfOrder(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfOrder");
}
CObjectIDList CTheDocumentQWF::FindPackPagesOfCustomer(const CObjectID&) const
{
    Pending("CTheDocumentQWF::FindPackPagesOfCustomer");
}
void CTheDocumentQWF::GetPackPage(const CObjectID&, CPackPageRecord&) const
{
    Pending("CTheDocumentQWF::GetPackPage");
}
QString CTheDocumentQWF::GetPackPageOwnerName(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackPageOwnerName");
}
CTypedObjectID CTheDocumentQWF::GetPackPageOwner(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetPackPageOwner");
}
void CTheDocumentQWF::GetPackPageLayout(const CObjectID&, QString&, int&) const
{
    Pending("CTheDocumentQWF::GetPackPageLayout");
}
int CTheDocumentQWF::CountPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::CountPackPagesOfObject");
}
void CTheDocumentQWF::SetQueueFlag(bool)
{
    Pending("CTheDocumentQWF::SetQueueFlag");
}
bool CTheDocumentQWF::GetQueueFlag() const
{
    Pending("CTheDocumentQWF::GetQueueFlag");
}
bool CTheDocumentQWF::IsPackPageHeld(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsPackPageHeld");
}
bool CTheDocumentQWF::IsPackPagePrinted(const CObjectID&) const
{
    Pending("CTheDocumentQWF::IsPackPagePrinted");
}
void CTheDocumentQWF::SetPackPageHeld(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetPackPageHeld");
}
void CTheDocumentQWF::SetPackPagePrinted(const CObjectID&, bool)
{
    Pending("CTheDocumentQWF::SetPackPagePrinted");
}
bool CTheDocumentQWF::HasPackSet(const QString&) const
{
    Pending("CTheDocumentQWF::HasPackSet");
}
bool CTheDocumentQWF::FindPackSet(const QString&, QString&) const
{
    Pending("CTheDocumentQWF::FindPackSet");
}
QString CTheDocumentQWF::GetSelectedPackSet() const
{
    Pending("CTheDocumentQWF::GetSelectedPackSet");
}
void CTheDocumentQWF::SelectPackSet(const QString&)
{
    Pending("CTheDocumentQWF::SelectPackSet");
}
void CTheDocumentQWF::GetPackQueueSorts(CQueueSorts&) const
{
    Pending("CTheDocumentQWF::GetPackQueueSorts");
}
void CTheDocumentQWF::SetPackQueueSorts(const CQueueSorts&)
{
    Pending("CTheDocumentQWF::SetPackQueueSorts");
}

// Item sheets
CObjectIDList CTheDocumentQWF::GetItemSheets() const
{
    Pending("CTheDocumentQWF::GetItemSheets");
}
CObjectID CTheDocumentQWF::AddItemSheet(const QString&)
{
    Pending("CTheDocumentQWF::AddItemSheet");
}
void CTheDocumentQWF::DeleteItemSheet(const CObjectID&)
{
    Pending("CTheDocumentQWF::DeleteItemSheet");
}
QString CTheDocumentQWF::GetItemSheetDescription(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetDescription");
}
void CTheDocumentQWF::SetItemSheetDescription(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetItemSheetDescription");
}
CTypedObjectIDList CTheDocumentQWF::GetItemSheetObjects(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetObjects");
}
void CTheDocumentQWF::SetItemSheetObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentQWF::SetItemSheetObjects");
}
void CTheDocumentQWF::GetItemSheetSorts(const CObjectID&, CQueueSorts&) const
{
    Pending("CTheDocumentQWF::GetItemSheetSorts");
}
void CTheDocumentQWF::SetItemSheetSorts(const CObjectID&, const CQueueSorts&)
{
    Pending("CTheDocumentQWF::SetItemSheetSorts");
}
QString CTheDocumentQWF::GetItemSheetLayout(const CObjectID&) const
{
    Pending("CTheDocumentQWF::GetItemSheetLayout");
}
void CTheDocumentQWF::SetItemSheetLayout(const CObjectID&, const QString&)
{
    Pending("CTheDocumentQWF::SetItemSheetLayout");
}
CObjectIDList CTheDocumentQWF::FindItemSheetsOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentQWF::FindItemSheetsOfObject");
}

// Later additions
void CTheDocumentQWF::SetTemplateFolder(const QString&)
{
    Pending("CTheDocumentQWF::SetTemplateFolder");
}
QString CTheDocumentQWF::GetTemplateFolder() const
{
    Pending("CTheDocumentQWF::GetTemplateFolder");
}
bool CTheDocumentQWF::EditProperties(QWidget*)
{
    Pending("CTheDocumentQWF::EditProperties");
}
void CTheDocumentQWF::ClearImagePaths()
{
    Pending("CTheDocumentQWF::ClearImagePaths");
}
void CTheDocumentQWF::GetPackSets(CPacks&) const
{
    Pending("CTheDocumentQWF::GetPackSets");
}
bool CTheDocumentQWF::EditPackSets(QWidget*)
{
    Pending("CTheDocumentQWF::EditPackSets");
}
void CTheDocumentQWF::GetAspectRatios(int, AspectRatios&) const
{
    Pending("CTheDocumentQWF::GetAspectRatios");
}
bool CTheDocumentQWF::EditAspectRatios(QWidget*)
{
    Pending("CTheDocumentQWF::EditAspectRatios");
}
void CTheDocumentQWF::GetPackages(CPackages&) const
{
    Pending("CTheDocumentQWF::GetPackages");
}
void CTheDocumentQWF::ResetPackages()
{
    Pending("CTheDocumentQWF::ResetPackages");
}
bool CTheDocumentQWF::EditPackages(QWidget*)
{
    Pending("CTheDocumentQWF::EditPackages");
}
int CTheDocumentQWF::GetColorProfileID(int) const
{
    Pending("CTheDocumentQWF::GetColorProfileID");
}
bool CTheDocumentQWF::SetColorProfileID(int, int)
{
    Pending("CTheDocumentQWF::SetColorProfileID");
}
bool CTheDocumentQWF::GetColorProfileData(IStream*, int) const
{
    Pending("CTheDocumentQWF::GetColorProfileData");
}
void CTheDocumentQWF::SetColorProfile(const QByteArray&, int)
{
    Pending("CTheDocumentQWF::SetColorProfile");
}
void CTheDocumentQWF::SetColorProfileData(IStream*, int)
{
    Pending("CTheDocumentQWF::SetColorProfileData");
}
void CTheDocumentQWF::ResetChromaKeyImages()
{
    Pending("CTheDocumentQWF::ResetChromaKeyImages");
}
void CTheDocumentQWF::ClearCaches()
{
    Pending("CTheDocumentQWF::ClearCaches");
}
CObjectID CTheDocumentQWF::InsertImageFrom(CTheDocumentImpl*, const CObjectID&, int)
{
    Pending("CTheDocumentQWF::InsertImageFrom");
}
CObjectID CTheDocumentQWF::AddFolder(const CFolderRecord&, const CObjectID&)
{
    Pending("CTheDocumentQWF::AddFolder");
}
CObjectID CTheDocumentQWF::AddSubject(const CSubjectRecord&, const CObjectID&)
{
    Pending("CTheDocumentQWF::AddSubject");
}
CObjectID CTheDocumentQWF::AddFamilySet(const CFamilySetRecord&)
{
    Pending("CTheDocumentQWF::AddFamilySet");
}
CObjectID CTheDocumentQWF::AddFamily(const CFamilyRecord&, const CObjectID&)
{
    Pending("CTheDocumentQWF::AddFamily");
}
CDesigns* CTheDocumentQWF::GetDesigns()
{
    Pending("CTheDocumentQWF::GetDesigns");
}
