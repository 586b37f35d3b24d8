// The operations of CTheDocumentSQL whose topics are not built yet: each throws E_NOTIMPL with its name.
#include "document/sql/documentsql.h"

#include "core/myexception.h"

namespace {
// Ends a call to any operation below with a CMyException that carries E_NOTIMPL and the
// operation's qualified name. Control goes from the operation straight into Pending and out to the
// nearest handler; arguments are not looked at, members are neither read nor written, and so no
// order of calls matters here. The [[noreturn]] mark lets the operations with a result end without
// a return statement; if Pending could come back, running off their end would be undefined
// behaviour. The name is a literal typed in each body, so it has to be changed by hand together
// with the method's name.
[[noreturn]] void Pending(const char* operation)
{
    // The fixed code lets a handler recognise this case without comparing text. fromLatin1 widens
    // the bytes one by one into a string of its own, which is enough for these plain ASCII names.
    throw CMyException(E_NOTIMPL, QString::fromLatin1(operation));
}
} // namespace

// Lifecycle and state
bool CTheDocumentSQL::NewDocument(const QString&, DWORD, const JobAttributes&, bool)
{
    // Leaves by exception, not with false. A caller that only tests the bool for failure does not
    // get as far as its test and has to catch the exception instead.
    Pending("CTheDocumentSQL::NewDocument");
}
// The QVariant is not inspected, so an invalid value ends in the same exception as the id of an
// existing job.
bool CTheDocumentSQL::OpenJob(const QVariant&, bool)
{
    Pending("CTheDocumentSQL::OpenJob");
}
// The path is not checked either: an existing file and a missing one give the same E_NOTIMPL, and
// neither is touched.
bool CTheDocumentSQL::OpenDocument(const QString&, DWORD)
{
    Pending("CTheDocumentSQL::OpenDocument");
}
// Throws before anything is closed or read again, so the object stays in the state it had before
// the call.
bool CTheDocumentSQL::ReopenDocument(DWORD)
{
    Pending("CTheDocumentSQL::ReopenDocument");
}
// Nothing is written before the throw. A closing sequence that calls this first is cut short here
// unless it catches the exception.
bool CTheDocumentSQL::SaveModified()
{
    Pending("CTheDocumentSQL::SaveModified");
}
// Plain state queries throw too, so this cannot guard other calls: "if (IsOpen())" leaves the
// enclosing function instead of choosing a branch.
bool CTheDocumentSQL::IsOpen() const
{
    Pending("CTheDocumentSQL::IsOpen");
}
bool CTheDocumentSQL::IsUntitled() const
{
    Pending("CTheDocumentSQL::IsUntitled");
}
bool CTheDocumentSQL::IsReadOnly() const
{
    Pending("CTheDocumentSQL::IsReadOnly");
}
bool CTheDocumentSQL::WasConverted() const
{
    Pending("CTheDocumentSQL::WasConverted");
}
// A loop that waits for this to turn false ends with the exception on its first pass.
bool CTheDocumentSQL::IsBusy() const
{
    Pending("CTheDocumentSQL::IsBusy");
}
bool CTheDocumentSQL::IsModified() const
{
    Pending("CTheDocumentSQL::IsModified");
}
// Not const, unlike GetJobKey, so the signature permits a change to the document. On the throw no
// key is made or stored.
QString CTheDocumentSQL::EnsureJobKey()
{
    Pending("CTheDocumentSQL::EnsureJobKey");
}
QString CTheDocumentSQL::RenewJobKey()
{
    Pending("CTheDocumentSQL::RenewJobKey");
}
// Throws where an empty QString could have been taken for a job that has no key.
QString CTheDocumentSQL::GetJobKey() const
{
    Pending("CTheDocumentSQL::GetJobKey");
}
QString CTheDocumentSQL::GetJobGID() const
{
    Pending("CTheDocumentSQL::GetJobGID");
}
bool CTheDocumentSQL::GetMonitorMismatched() const
{
    Pending("CTheDocumentSQL::GetMonitorMismatched");
}
// The bool is dropped with the throw; no value is kept for a later GetMonitorMismatched.
void CTheDocumentSQL::SetMonitorMismatched(bool)
{
    Pending("CTheDocumentSQL::SetMonitorMismatched");
}
// Returns a QVariant, the type OpenJob takes, so a result could be passed on without conversion.
// Code that feeds one into the other stops here, before OpenJob is entered.
QVariant CTheDocumentSQL::GetJobID() const
{
    Pending("CTheDocumentSQL::GetJobID");
}
// The int is not range-checked, so a value outside the known image types gets no error of its own.
bool CTheDocumentSQL::IsImageTypeIndexed(int) const
{
    Pending("CTheDocumentSQL::IsImageTypeIndexed");
}
bool CTheDocumentSQL::IsPrimaryImageFirst() const
{
    Pending("CTheDocumentSQL::IsPrimaryImageFirst");
}
QString CTheDocumentSQL::GetPathName() const
{
    Pending("CTheDocumentSQL::GetPathName");
}
QString CTheDocumentSQL::GetTitle() const
{
    Pending("CTheDocumentSQL::GetTitle");
}
QString CTheDocumentSQL::GetFileName() const
{
    Pending("CTheDocumentSQL::GetFileName");
}
// The result would go into the caller's CProduct. As the throw comes first, that object keeps its
// old contents; the same holds for the list of GetOrderedProducts and the offer of GetOffer.
void CTheDocumentSQL::GetProduct(const QString&, CProduct&) const
{
    Pending("CTheDocumentSQL::GetProduct");
}
void CTheDocumentSQL::GetOrderedProducts(CProductList&) const
{
    Pending("CTheDocumentSQL::GetOrderedProducts");
}
void CTheDocumentSQL::SaveProduct(const CProduct&)
{
    Pending("CTheDocumentSQL::SaveProduct");
}
void CTheDocumentSQL::GetOffer(COffer&) const
{
    Pending("CTheDocumentSQL::GetOffer");
}
// Three QString arguments in a row can be exchanged without a word from the compiler, so their
// order has to be checked at the call.
bool CTheDocumentSQL::SaveOffer(const COffer&, const QString&, const QString&, const QString&)
{
    Pending("CTheDocumentSQL::SaveOffer");
}

// Images
int CTheDocumentSQL::GetDraftSize(int) const
{
    Pending("CTheDocumentSQL::GetDraftSize");
}
// Stands beside IsPrimaryImageFirst as a method of its own. The name in the exception tells which
// of the two was called.
bool CTheDocumentSQL::GetPrimaryImageFirst() const
{
    Pending("CTheDocumentSQL::GetPrimaryImageFirst");
}
// A loop with this call in its condition throws at the first test. With a count of 0 the code
// after the loop would still have run; here it does not.
int CTheDocumentSQL::GetImageCount(int) const
{
    Pending("CTheDocumentSQL::GetImageCount");
}
// The record is returned by value, so after the throw the caller has no partly filled record to
// deal with.
CImageRecord CTheDocumentSQL::GetImageRecord(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageRecord");
}
QByteArray CTheDocumentSQL::GetImageGIDString(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageGIDString");
}
// A CObjectID can be empty, so a search could report "no match" that way. Throwing keeps a search
// that did not run apart from one that found nothing.
CObjectID CTheDocumentSQL::FindImageByGID(const QByteArray&) const
{
    Pending("CTheDocumentSQL::FindImageByGID");
}
// Takes the same single id as GetImageKey but is not const; callers that hold a const document can
// use only the getter.
QString CTheDocumentSQL::EnsureImageKey(const CObjectID&)
{
    Pending("CTheDocumentSQL::EnsureImageKey");
}
void CTheDocumentSQL::SetImageKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetImageKey");
}
QString CTheDocumentSQL::GetImageKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageKey");
}
CObjectID CTheDocumentSQL::FindImageByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindImageByKey");
}
// The image source is not opened, and the image named by the id keeps its present file and data.
void CTheDocumentSQL::ReplaceImage(const CObjectID&, const CImageSource&)
{
    Pending("CTheDocumentSQL::ReplaceImage");
}
// No id is handed out and no image is stored, so the caller has nothing to undo after catching the
// exception.
CObjectID CTheDocumentSQL::AddImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentSQL::AddImage");
}
// Has the same parameter types as AddImage and InsertImage. The compiler accepts one in place of
// another, and only the name in the exception shows which was reached.
CObjectID CTheDocumentSQL::AddIndexedImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentSQL::AddIndexedImage");
}
CObjectID CTheDocumentSQL::InsertImage(int, const CImageSource&, int)
{
    Pending("CTheDocumentSQL::InsertImage");
}
void CTheDocumentSQL::UpdateImageFile(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::UpdateImageFile");
}
// The bitmap pointer is neither dereferenced nor released, so its owner stays responsible for it,
// and a null pointer meets the same exception.
void CTheDocumentSQL::SetImageAlpha(const CObjectID&, zorImage::IBitmap*, const QString&)
{
    Pending("CTheDocumentSQL::SetImageAlpha");
}
// The other document is reached through a raw pointer that is not followed here, so neither
// document changes.
CObjectID CTheDocumentSQL::CopyImageFrom(CTheDocumentImpl*, const CObjectID&, int, int)
{
    Pending("CTheDocumentSQL::CopyImageFrom");
}
// The list fails as a whole: no image is removed, and an empty list throws as well instead of
// passing as nothing to do.
void CTheDocumentSQL::DeleteImages(const CObjectIDList&)
{
    Pending("CTheDocumentSQL::DeleteImages");
}
void CTheDocumentSQL::DeleteImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteImage");
}
CObjectID CTheDocumentSQL::DuplicateImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::DuplicateImage");
}
bool CTheDocumentSQL::IsImageDuplicate(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageDuplicate");
}
// An empty list would read as a job without images; the exception prevents that reading.
CObjectIDList CTheDocumentSQL::GetAllImages() const
{
    Pending("CTheDocumentSQL::GetAllImages");
}
CObjectIDList CTheDocumentSQL::GetImages(int) const
{
    Pending("CTheDocumentSQL::GetImages");
}
bool CTheDocumentSQL::ImageExists(const CObjectID&) const
{
    Pending("CTheDocumentSQL::ImageExists");
}
bool CTheDocumentSQL::IsValidImageIndex(int, int) const
{
    Pending("CTheDocumentSQL::IsValidImageIndex");
}
// No pointer comes back, so there is neither a bitmap to release nor a null to test. Resources the
// caller took before the call are freed only if they are held by objects with destructors or freed
// in a handler.
zorImage::IBitmap* CTheDocumentSQL::GetImageBitmap(const CObjectID&, int, int)
{
    Pending("CTheDocumentSQL::GetImageBitmap");
}
zorImage::IBitmap* CTheDocumentSQL::GetExternalImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetExternalImage");
}
zorImage::IBitmap* CTheDocumentSQL::GetImageOriginal(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetImageOriginal");
}
zorImage::IBitmap* CTheDocumentSQL::GetImageOriginalScaled(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetImageOriginalScaled");
}
// Code that reads the faces, edits them and writes them back stops at this read, so SetImageFaces
// is not entered with an empty result.
ImageFaces CTheDocumentSQL::GetImageFaces(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageFaces");
}
void CTheDocumentSQL::SetImageFaces(const CObjectID&, const ImageFaces&)
{
    Pending("CTheDocumentSQL::SetImageFaces");
}
void CTheDocumentSQL::ClearImageFaces(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearImageFaces");
}
// By signature there are two results, the int and the QString. The string keeps what it held
// before the call, so a handler must not read it as the state's explanation.
int CTheDocumentSQL::GetImageKnockoutState(const CObjectID&, QString&) const
{
    Pending("CTheDocumentSQL::GetImageKnockoutState");
}
// Differs from HasImageAlpha by one word and has the same signature. A mix-up of the two compiles,
// so the literal in each body matters when an exception is traced.
bool CTheDocumentSQL::HasImageAlphaData(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasImageAlphaData");
}
bool CTheDocumentSQL::HasImageAlpha(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasImageAlpha");
}
int CTheDocumentSQL::GetImageDefaultKind(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageDefaultKind");
}
void CTheDocumentSQL::SetImageDefaultKind(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::SetImageDefaultKind");
}
int CTheDocumentSQL::GetImageKind(const CObjectID&, int) const
{
    Pending("CTheDocumentSQL::GetImageKind");
}
// Not const, like the other bitmap getters around it, so a caller with a const document cannot
// make this call.
zorImage::IBitmap* CTheDocumentSQL::GetImageObject(const CObjectID&, int, int)
{
    Pending("CTheDocumentSQL::GetImageObject");
}
zorImage::IBitmap* CTheDocumentSQL::GetImageDefaultBitmap(const CObjectID&, int, int)
{
    Pending("CTheDocumentSQL::GetImageDefaultBitmap");
}
zorImage::IBitmap* CTheDocumentSQL::GetImageFullObject(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetImageFullObject");
}
// The return type is HRESULT, yet E_NOTIMPL arrives as an exception. A test such as
// FAILED(CheckImageFile(id)) is not evaluated, so callers used to result codes need a handler too.
HRESULT CTheDocumentSQL::CheckImageFile(const CObjectID&)
{
    Pending("CTheDocumentSQL::CheckImageFile");
}
// Returns an IImage where the getters next to it return an IBitmap, so the results are not
// interchangeable in a caller's smart pointer.
zorImage::IImage* CTheDocumentSQL::GetImageKeyedObject(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetImageKeyedObject");
}
zorImage::IBitmap* CTheDocumentSQL::GetOriginalImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetOriginalImage");
}
zorImage::IBitmap* CTheDocumentSQL::GetAlphaImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetAlphaImage");
}
int CTheDocumentSQL::GetImageType(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageType");
}
// Not even the default QSize, whose width and height are -1, is returned; a check with isValid()
// after the call is not reached.
QSize CTheDocumentSQL::GetImageSize(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetImageSize");
}
bool CTheDocumentSQL::IsImageWithoutThumbnail(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageWithoutThumbnail");
}
bool CTheDocumentSQL::IsImageSpecial(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageSpecial");
}
// The last argument is a pointer and may be null by its type, whereas the string before it is a
// reference. Neither is read, so both forms of the call end alike.
bool CTheDocumentSQL::SetImageMask(const CObjectID&, const QString&, const QString*)
{
    Pending("CTheDocumentSQL::SetImageMask");
}
QStringList CTheDocumentSQL::GetImagePaths(const CObjectID&, int) const
{
    Pending("CTheDocumentSQL::GetImagePaths");
}
CObjectID CTheDocumentSQL::FindImageByName(const QString&) const
{
    Pending("CTheDocumentSQL::FindImageByName");
}
int CTheDocumentSQL::GetImageIndex(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageIndex");
}
// Both arguments are plain ints, so exchanging them compiles. They are not checked against a count
// or an index range here either.
CObjectID CTheDocumentSQL::GetImageAt(int, int) const
{
    Pending("CTheDocumentSQL::GetImageAt");
}
ImageViewSets CTheDocumentSQL::GetImageViewSets() const
{
    Pending("CTheDocumentSQL::GetImageViewSets");
}
// The new set's id would be the only handle on it. With the throw no set exists, and a following
// SetImageViewSetCode has nothing to name.
CObjectID CTheDocumentSQL::AddImageViewSet(const QString&)
{
    Pending("CTheDocumentSQL::AddImageViewSet");
}
void CTheDocumentSQL::SetImageViewSetCode(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetImageViewSetCode");
}
void CTheDocumentSQL::DeleteImageViewSet(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteImageViewSet");
}
// Two ids of the same type are taken, as in GetImageView, so the compiler cannot notice if they
// are passed in the wrong order.
CropScale CTheDocumentSQL::GetImageViewCombined(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageViewCombined");
}
CropScale CTheDocumentSQL::GetImageView(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageView");
}
ColorCorrection CTheDocumentSQL::GetImageColorCorrection(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageColorCorrection");
}
// Fills a reference, while GetImageColorCorrection returns its result by value. An object reused
// across several images therefore still shows the previous image's settings after a caught
// exception.
void CTheDocumentSQL::GetImageProcessing(const CObjectID&, CImageProcessing&) const
{
    Pending("CTheDocumentSQL::GetImageProcessing");
}
CChromaKey CTheDocumentSQL::GetImageChromaKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageChromaKey");
}
int CTheDocumentSQL::GetImageRotate(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageRotate");
}
ImageMarks CTheDocumentSQL::GetImageMarks(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageMarks");
}
void CTheDocumentSQL::SetImageCrop(const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentSQL::SetImageCrop");
}
// Takes a list where SetImageCrop takes one id. The throw comes before the list is walked, so no
// image is left changed while others are not.
void CTheDocumentSQL::SetImagesCrop(const CObjectIDList&, const CropScale&)
{
    Pending("CTheDocumentSQL::SetImagesCrop");
}
// The crop comes last, after two ids, whereas SetImageCrop takes one id and the crop. The argument
// count keeps the two calls apart at compile time.
void CTheDocumentSQL::SetImageView(const CObjectID&, const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentSQL::SetImageView");
}
void CTheDocumentSQL::SetImagesView(const CObjectIDList&, const CObjectID&, const CropScale&)
{
    Pending("CTheDocumentSQL::SetImagesView");
}
void CTheDocumentSQL::SetImageColorCorrection(const CObjectID&, const ColorCorrection&)
{
    Pending("CTheDocumentSQL::SetImageColorCorrection");
}
void CTheDocumentSQL::SetImagesColorCorrection(const CObjectIDList&, const ColorCorrection&)
{
    Pending("CTheDocumentSQL::SetImagesColorCorrection");
}
void CTheDocumentSQL::SetImageChromaKey(const CObjectID&, const CChromaKey&)
{
    Pending("CTheDocumentSQL::SetImageChromaKey");
}
void CTheDocumentSQL::SetImagesChromaKey(const CObjectIDList&, const CChromaKey&)
{
    Pending("CTheDocumentSQL::SetImagesChromaKey");
}
void CTheDocumentSQL::SetImageRotate(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::SetImageRotate");
}
void CTheDocumentSQL::SetImagesRotate(const CObjectIDList&, int)
{
    Pending("CTheDocumentSQL::SetImagesRotate");
}
void CTheDocumentSQL::SetImageMarks(const CObjectID&, const ImageMarks&)
{
    Pending("CTheDocumentSQL::SetImageMarks");
}
// Toggling with SetImageOff(id, !IsImageOff(id)) stops while the argument is evaluated, so the
// exception names IsImageOff and not the setter.
bool CTheDocumentSQL::IsImageOff(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageOff");
}
void CTheDocumentSQL::SetImageOff(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetImageOff");
}
bool CTheDocumentSQL::IsImageTagged(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageTagged");
}
void CTheDocumentSQL::SetImageTagged(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetImageTagged");
}
bool CTheDocumentSQL::IsImageInLab(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageInLab");
}
void CTheDocumentSQL::SetImageInLab(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetImageInLab");
}
// The preference number is part of the method name, with a query and a setter for each of 0 to 3.
// Code that holds the number in a variable has to choose the method itself.
bool CTheDocumentSQL::IsImagePreference0(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImagePreference0");
}
// Takes no bool, unlike SetImageTagged and SetImageInLab, so the signature offers no way to ask
// for the preference to be taken back.
void CTheDocumentSQL::SetImagePreference0(const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImagePreference0");
}
bool CTheDocumentSQL::IsImagePreference1(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImagePreference1");
}
void CTheDocumentSQL::SetImagePreference1(const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImagePreference1");
}
bool CTheDocumentSQL::IsImagePreference2(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImagePreference2");
}
void CTheDocumentSQL::SetImagePreference2(const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImagePreference2");
}
bool CTheDocumentSQL::IsImagePreference3(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImagePreference3");
}
void CTheDocumentSQL::SetImagePreference3(const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImagePreference3");
}
bool CTheDocumentSQL::IsImageThumbnailMissing(const CObjectID&, int) const
{
    Pending("CTheDocumentSQL::IsImageThumbnailMissing");
}
QString CTheDocumentSQL::GetImageFile(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageFile");
}
QString CTheDocumentSQL::GetImageFullPath(const CObjectID&, int) const
{
    Pending("CTheDocumentSQL::GetImageFullPath");
}
// No thumbnail file is created for any image of the list, so a later look at the disk finds what
// was there before.
void CTheDocumentSQL::CreateImageThumbnails(const CObjectIDList&)
{
    Pending("CTheDocumentSQL::CreateImageThumbnails");
}
// The image's file is not opened for writing, so it cannot be left half written by this call.
void CTheDocumentSQL::RewriteImageFile(const CObjectID&)
{
    Pending("CTheDocumentSQL::RewriteImageFile");
}
// Throws instead of returning an empty text, which a caller could take to mean that nothing stands
// in the way of a knockout.
QString CTheDocumentSQL::GetKnockoutUnavailableReason() const
{
    Pending("CTheDocumentSQL::GetKnockoutUnavailableReason");
}
// The exception leaves before a KnockoutProviderPtr exists, so a null test on the result does not
// cover this case.
KnockoutProviderPtr CTheDocumentSQL::GetKnockoutProvider()
{
    Pending("CTheDocumentSQL::GetKnockoutProvider");
}
void CTheDocumentSQL::SetImageOrientation(const CObjectID&, const ImageOrientation&)
{
    Pending("CTheDocumentSQL::SetImageOrientation");
}
// Poses come as a TextSet, with separate methods for subjects, families and folders. Code that
// merges the three stops at the first one it calls.
TextSet CTheDocumentSQL::GetSubjectPoses() const
{
    Pending("CTheDocumentSQL::GetSubjectPoses");
}
TextSet CTheDocumentSQL::GetFamilyPoses() const
{
    Pending("CTheDocumentSQL::GetFamilyPoses");
}
TextSet CTheDocumentSQL::GetFolderPoses() const
{
    Pending("CTheDocumentSQL::GetFolderPoses");
}
TextSet CTheDocumentSQL::GetImagePose(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImagePose");
}
// The pose text is not compared with the known poses, so a misspelt one gets no message of its
// own.
void CTheDocumentSQL::SetImagePose(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetImagePose");
}
void CTheDocumentSQL::ClearImagePose(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearImagePose");
}
void CTheDocumentSQL::SetImagePrimary(const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImagePrimary");
}
bool CTheDocumentSQL::IsImageMaskOn(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageMaskOn");
}
void CTheDocumentSQL::SetImageMaskOn(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetImageMaskOn");
}
// The image and the mask are both passed as CObjectID, so nothing but the argument order tells
// them apart.
void CTheDocumentSQL::SetImageMaskID(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImageMaskID");
}
CObjectID CTheDocumentSQL::GetImageMaskID(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageMaskID");
}
void CTheDocumentSQL::ClearImageMask(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearImageMask");
}
// A throw here is not the same as an image without a mask: a caller that composes a picture gets
// no null it could treat as "draw unmasked".
zorImage::IBitmap* CTheDocumentSQL::GetImageMaskBitmap(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetImageMaskBitmap");
}
bool CTheDocumentSQL::IsImageBackgroundOn(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageBackgroundOn");
}
// Changes nothing, including the background id, which has a setter of its own in
// SetImageBackgroundID.
void CTheDocumentSQL::SetImageBackgroundOn(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetImageBackgroundOn");
}
void CTheDocumentSQL::SetImageBackgroundID(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImageBackgroundID");
}
CObjectID CTheDocumentSQL::GetImageBackgroundID(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageBackgroundID");
}
void CTheDocumentSQL::ClearImageBackground(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearImageBackground");
}
// The QString is not examined and no retouch is recorded, so the image's state as to retouching is
// the same after the call.
void CTheDocumentSQL::AddImageRetouch(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::AddImageRetouch");
}
bool CTheDocumentSQL::IsImageRetouched(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageRetouched");
}

// Details
CDetailsSetup CTheDocumentSQL::GetDetailFields() const
{
    // One getter returns the whole CDetailsSetup, while the setters that follow take the fields
    // for one kind of object at a time. Code that reads, edits and writes back stops at the read.
    Pending("CTheDocumentSQL::GetDetailFields");
}
void CTheDocumentSQL::SetFileDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentSQL::SetFileDetailFields");
}
void CTheDocumentSQL::SetFolderDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentSQL::SetFolderDetailFields");
}
void CTheDocumentSQL::SetItemDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentSQL::SetItemDetailFields");
}
void CTheDocumentSQL::SetFamilyDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentSQL::SetFamilyDetailFields");
}
void CTheDocumentSQL::SetImageDetailFields(const CDetailsFields&)
{
    Pending("CTheDocumentSQL::SetImageDetailFields");
}
// Takes CDetailsTags, not the CDetailsFields of the setters before it, so the compiler does catch
// a mix-up between the two groups.
void CTheDocumentSQL::SetFolderAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentSQL::SetFolderAsTags");
}
void CTheDocumentSQL::SetItemAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentSQL::SetItemAsTags");
}
void CTheDocumentSQL::SetFamilyAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentSQL::SetFamilyAsTags");
}
void CTheDocumentSQL::SetImageAsTags(const CDetailsTags&)
{
    Pending("CTheDocumentSQL::SetImageAsTags");
}
// Throws before a dialog opens and leaves the parent widget alone. When it is called from a slot,
// the exception has to be caught inside that slot, because Qt does not support exceptions passing
// through its event loop.
bool CTheDocumentSQL::EditDetailFields(QWidget*)
{
    Pending("CTheDocumentSQL::EditDetailFields");
}

// Images, continued
CDetailsValues CTheDocumentSQL::GetImageDetails(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageDetails");
}
// Returns one value as a Variant. An empty Variant could stand for a detail without a value, so
// the exception keeps that case separate.
Variant CTheDocumentSQL::GetImageDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageDetail");
}
void CTheDocumentSQL::SetImageDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentSQL::SetImageDetails");
}
// The VARIANT is neither read nor cleared, so what it holds still belongs to the caller, who frees
// it as after any other call.
void CTheDocumentSQL::SetImageDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetImageDetail");
}
// Takes the field as a CDetailsField, where SetImageDetail takes a second id. A wrong choice
// between the two shows up at compile time.
void CTheDocumentSQL::SetImageExtra(const CObjectID&, const CDetailsField&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetImageExtra");
}
CObjectDetails CTheDocumentSQL::GetImageExtras(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageExtras");
}
// SetFolderImage mirrors this name and also takes two ids. Either call compiles with the other's
// arguments, so check both the name and the order.
void CTheDocumentSQL::SetImageFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetImageFolder");
}
bool CTheDocumentSQL::HasImageFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasImageFolder");
}
CObjectID CTheDocumentSQL::GetImageFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageFolder");
}
CObjectIDList CTheDocumentSQL::GetImagesOfFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImagesOfFolder");
}
void CTheDocumentSQL::SetFolderImage(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetFolderImage");
}
bool CTheDocumentSQL::HasFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasFolderImage");
}
CObjectID CTheDocumentSQL::GetFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderImage");
}
// A caller that tests here first and then asks GetFolderOfFolderImage is stopped at the test, so
// the second name does not show up in its exceptions.
bool CTheDocumentSQL::IsImageFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsImageFolderImage");
}
CObjectID CTheDocumentSQL::GetFolderOfFolderImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderOfFolderImage");
}

// Job details
CDetailsValues CTheDocumentSQL::GetJobDetails() const
{
    // Takes no id, because the job is the one the document object stands for.
    Pending("CTheDocumentSQL::GetJobDetails");
}
void CTheDocumentSQL::SetJobDetails(const CDetailsValues&)
{
    Pending("CTheDocumentSQL::SetJobDetails");
}
// Has one id where SetImageDetail has two: only the detail needs naming, not the job.
void CTheDocumentSQL::SetJobDetail(const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetJobDetail");
}
TextSet CTheDocumentSQL::GetJobTags() const
{
    Pending("CTheDocumentSQL::GetJobTags");
}
void CTheDocumentSQL::SetJobTags(const TextSet&)
{
    Pending("CTheDocumentSQL::SetJobTags");
}

// Folders
CObjectID CTheDocumentSQL::CreateFolder(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    // Shares its parameter types and their order with CreateSubject and CreateFamily: an id, a
    // text, the details, a second text. A call copied from one to another compiles, although the
    // id may then belong to the wrong kind of object.
    Pending("CTheDocumentSQL::CreateFolder");
}
void CTheDocumentSQL::DeleteFolder(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteFolder");
}
// No parent is changed, so the folder tree keeps its shape and no test for loops is made at this
// point.
void CTheDocumentSQL::SetFolderParent(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetFolderParent");
}
// Gives neither permission nor refusal. Code that enables a command by this answer needs to decide
// for itself what to show after the exception.
bool CTheDocumentSQL::IsFolderChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsFolderChangeAllowed");
}
bool CTheDocumentSQL::IsSubfolderOf(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsSubfolderOf");
}
CObjectIDList CTheDocumentSQL::GetFolders() const
{
    Pending("CTheDocumentSQL::GetFolders");
}
bool CTheDocumentSQL::FolderExists(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FolderExists");
}
// A recursive walk over the tree ends at its first call, and the exception passes through the
// levels already entered.
CObjectIDList CTheDocumentSQL::GetChildFolders(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetChildFolders");
}
CObjectID CTheDocumentSQL::GetFolderParent(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderParent");
}
CObjectIDList CTheDocumentSQL::GetTopFolders() const
{
    Pending("CTheDocumentSQL::GetTopFolders");
}
CFolderRecord CTheDocumentSQL::GetFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolder");
}
// Returns the QByteArray type that FindFolderByGID takes, so a round trip between the two needs no
// text conversion.
QByteArray CTheDocumentSQL::GetFolderGIDString(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderGIDString");
}
CObjectID CTheDocumentSQL::FindFolderByGID(const QByteArray&) const
{
    Pending("CTheDocumentSQL::FindFolderByGID");
}
QString CTheDocumentSQL::GetFolderIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderIdentifier");
}
void CTheDocumentSQL::SetFolderIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFolderIdentifier");
}
// Not const, as it may have to store a key by its signature. The exception leaves the folder with
// the key it has, if it has one.
QString CTheDocumentSQL::EnsureFolderKey(const CObjectID&)
{
    Pending("CTheDocumentSQL::EnsureFolderKey");
}
void CTheDocumentSQL::SetFolderKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFolderKey");
}
QString CTheDocumentSQL::GetFolderKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderKey");
}
CObjectID CTheDocumentSQL::FindFolderByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindFolderByKey");
}
CObjectID CTheDocumentSQL::FindFolderByIdentifier(const QString&) const
{
    Pending("CTheDocumentSQL::FindFolderByIdentifier");
}
QString CTheDocumentSQL::GetFolderName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderName");
}
CDetailsValues CTheDocumentSQL::GetFolderDetails(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderDetails");
}
Variant CTheDocumentSQL::GetFolderDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderDetail");
}
void CTheDocumentSQL::SetFolderName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFolderName");
}
void CTheDocumentSQL::SetFolderLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFolderLabel");
}
void CTheDocumentSQL::SetFolderDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentSQL::SetFolderDetails");
}
void CTheDocumentSQL::SetFolderDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetFolderDetail");
}
TextSet CTheDocumentSQL::GetFolderTags(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderTags");
}
void CTheDocumentSQL::SetFolderTags(const CObjectID&, const TextSet&)
{
    Pending("CTheDocumentSQL::SetFolderTags");
}
// The value is a DWORD, not a bool. A bool passed here converts silently to 0 or 1, so a call that
// means to set other bits has to spell them out.
void CTheDocumentSQL::SetFolderExcludeOnline(const CObjectID&, DWORD)
{
    Pending("CTheDocumentSQL::SetFolderExcludeOnline");
}
// Returns the full DWORD; 0 would be a valid value, so it is not used to signal that nothing was
// read.
DWORD CTheDocumentSQL::GetFolderExcludeOnline(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderExcludeOnline");
}
void CTheDocumentSQL::SetFolderPresentOnline(const CObjectID&, DWORD)
{
    Pending("CTheDocumentSQL::SetFolderPresentOnline");
}
DWORD CTheDocumentSQL::GetFolderPresentOnline(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderPresentOnline");
}
bool CTheDocumentSQL::FolderHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FolderHasMatchedImages");
}
ImageStatus CTheDocumentSQL::GetFolderImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderImageStatus");
}
// GetFolderImage, a separate method with the same signature, is easily taken for this one. The
// compiler cannot tell which was meant.
CObjectID CTheDocumentSQL::GetFolderPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderPrimaryImage");
}
CObjectIDList CTheDocumentSQL::GetFolderImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderImages");
}
void CTheDocumentSQL::ClearFolderPrimary(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearFolderPrimary");
}
TextSet CTheDocumentSQL::GetFolderImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderImagePoses");
}
// The exception also covers a pose the folder has no image for, so a fallback to another pose has
// to sit in a handler, not behind a test for an empty id.
CObjectID CTheDocumentSQL::GetFolderImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentSQL::GetFolderImageByPose");
}

// Subjects
CObjectID CTheDocumentSQL::CreateSubjectDefault(const CObjectID&)
{
    // Needs only an id, so a caller has no details to prepare; no subject is created and no id is
    // returned.
    Pending("CTheDocumentSQL::CreateSubjectDefault");
}
// Returns nothing and takes one id more than CreateSubject, which returns a CObjectID. The two
// leading ids have the same type and can be exchanged unnoticed.
void CTheDocumentSQL::AddSubjectWithId(const CObjectID&, const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentSQL::AddSubjectWithId");
}
CObjectID CTheDocumentSQL::CreateSubject(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentSQL::CreateSubject");
}
// Takes two ids, and RemoveSubjectFromFolder takes the same types, so code that moves a subject by
// a removal and an addition stops at whichever comes first, with the subject still where it was.
void CTheDocumentSQL::AddSubjectToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::AddSubjectToFolder");
}
bool CTheDocumentSQL::IsSubjectInFolder(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsSubjectInFolder");
}
void CTheDocumentSQL::RemoveSubjectFromFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::RemoveSubjectFromFolder");
}
CObjectIDList CTheDocumentSQL::GetSubjectFolders(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFolders");
}
// SetSubjectRelationship has the same parameters. Code that picks between adding and changing by
// HasSubjectRelationship stops at that query already.
void CTheDocumentSQL::AddSubjectRelationship(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::AddSubjectRelationship");
}
void CTheDocumentSQL::SetSubjectRelationship(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectRelationship");
}
bool CTheDocumentSQL::HasSubjectRelationship(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasSubjectRelationship");
}
QString CTheDocumentSQL::GetSubjectRelationship(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectRelationship");
}
void CTheDocumentSQL::RemoveSubjectRelationship(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::RemoveSubjectRelationship");
}
void CTheDocumentSQL::ClearSubjectRelationships(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearSubjectRelationships");
}
CObjectIDList CTheDocumentSQL::GetSubjectRelationshipFolders(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectRelationshipFolders");
}
// Nothing is removed, so the subject's PreOrders rows still find their partner in the join on
// Subjects, and the cached flags and comments keep their meaning.
void CTheDocumentSQL::DeleteSubject(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteSubject");
}
CObjectIDList CTheDocumentSQL::GetSubjects() const
{
    Pending("CTheDocumentSQL::GetSubjects");
}
CObjectIDList CTheDocumentSQL::GetFolderSubjects(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderSubjects");
}
// GetFolderSubjects has the same signature, so a caller must choose between the two by name alone.
CObjectIDList CTheDocumentSQL::GetSubjectsInFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectsInFolder");
}
CObjectIDList CTheDocumentSQL::GetFolderRelationships(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderRelationships");
}
CObjectIDList CTheDocumentSQL::GetSubjectsWithoutFolder() const
{
    Pending("CTheDocumentSQL::GetSubjectsWithoutFolder");
}
bool CTheDocumentSQL::SubjectExists(const CObjectID&) const
{
    Pending("CTheDocumentSQL::SubjectExists");
}
// Leaves the flag as it is; a caller that mirrors the flag in its own state should do so only
// after this call has returned.
void CTheDocumentSQL::SetSubjectFlag(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetSubjectFlag");
}
bool CTheDocumentSQL::GetSubjectFlag(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFlag");
}
CSubjectRecord CTheDocumentSQL::GetSubject(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubject");
}
QByteArray CTheDocumentSQL::GetSubjectGIDString(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectGIDString");
}
CObjectID CTheDocumentSQL::FindSubjectByGID(const QByteArray&) const
{
    Pending("CTheDocumentSQL::FindSubjectByGID");
}
QString CTheDocumentSQL::GetSubjectIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectIdentifier");
}
void CTheDocumentSQL::SetSubjectIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectIdentifier");
}
void CTheDocumentSQL::SetSubjectKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectKey");
}
QString CTheDocumentSQL::GetSubjectKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectKey");
}
CObjectID CTheDocumentSQL::FindSubjectByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindSubjectByKey");
}
CObjectID CTheDocumentSQL::FindSubjectByIdentifier(const QString&) const
{
    Pending("CTheDocumentSQL::FindSubjectByIdentifier");
}
QString CTheDocumentSQL::GetSubjectName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectName");
}
// The variant without a folder has its own name, FindSubjectsByLabel, and is not an overload. As
// the literals carry no parameter types, this keeps the two apart in the exception's text.
CObjectIDList CTheDocumentSQL::FindSubjectsByLabelInFolder(const QString&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindSubjectsByLabelInFolder");
}
CObjectIDList CTheDocumentSQL::FindSubjectsByLabel(const QString&) const
{
    Pending("CTheDocumentSQL::FindSubjectsByLabel");
}
CDetailsValues CTheDocumentSQL::GetSubjectDetails(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectDetails");
}
Variant CTheDocumentSQL::GetSubjectDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectDetail");
}
void CTheDocumentSQL::SetSubjectLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectLabel");
}
// Has the same parameter types as SetSubjectLabel: a single QString, not a list, in spite of the
// plural.
void CTheDocumentSQL::SetSubjectLabels(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectLabels");
}
void CTheDocumentSQL::SetSubjectDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentSQL::SetSubjectDetails");
}
void CTheDocumentSQL::SetSubjectDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetSubjectDetail");
}
// Last, first and middle name are separate calls. A display name put together from them stops at
// the first, and no partly built text is returned.
QString CTheDocumentSQL::GetSubjectLastName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectLastName");
}
QString CTheDocumentSQL::GetSubjectFirstName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFirstName");
}
QString CTheDocumentSQL::GetSubjectMiddleName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectMiddleName");
}
QString CTheDocumentSQL::GetSubjectNameKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectNameKey");
}
CObjectIDList CTheDocumentSQL::GetSubjectAllFolders(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectAllFolders");
}
CObjectIDList CTheDocumentSQL::GetSubjectRelationships(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectRelationships");
}
// Both arguments are ids, so one cannot see from the types which names the subject. The getter
// takes the subject alone.
void CTheDocumentSQL::SetSubjectHomeFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetSubjectHomeFolder");
}
CObjectID CTheDocumentSQL::GetSubjectHomeFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectHomeFolder");
}
bool CTheDocumentSQL::HasSubjectHomeFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasSubjectHomeFolder");
}
bool CTheDocumentSQL::SubjectHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::SubjectHasMatchedImages");
}
ImageStatus CTheDocumentSQL::GetSubjectImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectImageStatus");
}
CObjectID CTheDocumentSQL::GetSubjectPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectPrimaryImage");
}
CObjectIDList CTheDocumentSQL::GetSubjectImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectImages");
}
void CTheDocumentSQL::ClearSubjectPrimary(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearSubjectPrimary");
}
CObjectIDList CTheDocumentSQL::FindSubjectsByIdValue(const QString&) const
{
    Pending("CTheDocumentSQL::FindSubjectsByIdValue");
}
// Four lists of the same type follow one another, and only their position gives them a meaning.
// Exchanged lists compile and would not be noticed here, as none is read.
CObjectIDList CTheDocumentSQL::FindSubjectsByLists(const QStringList&, const QStringList&, const QStringList&, const QStringList&) const
{
    Pending("CTheDocumentSQL::FindSubjectsByLists");
}
TextSet CTheDocumentSQL::GetSubjectImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectImagePoses");
}
CObjectID CTheDocumentSQL::GetSubjectImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentSQL::GetSubjectImageByPose");
}
// Settings are returned by value, so editing the result would not change the document;
// SetIndicatorSettings is the way back.
IndicatorSettings CTheDocumentSQL::GetIndicatorSettings() const
{
    Pending("CTheDocumentSQL::GetIndicatorSettings");
}
void CTheDocumentSQL::SetIndicatorSettings(const IndicatorSettings&)
{
    Pending("CTheDocumentSQL::SetIndicatorSettings");
}
void CTheDocumentSQL::SetSubjectHeight(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetSubjectHeight");
}
QString CTheDocumentSQL::GetSubjectHeight(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectHeight");
}
// The list is not cleared before the throw. If the caller reuses one list for several queries, it
// still holds the ids of the earlier query.
void CTheDocumentSQL::QuerySubjects(const LookupSubjectQuery&, CObjectIDList&) const
{
    Pending("CTheDocumentSQL::QuerySubjects");
}

// Families
CObjectIDList CTheDocumentSQL::GetFamilySets() const
{
    Pending("CTheDocumentSQL::GetFamilySets");
}
// Two texts follow each other with the same type, so the compiler does not guard their order.
CObjectID CTheDocumentSQL::CreateFamilySet(const QString&, const QString&)
{
    Pending("CTheDocumentSQL::CreateFamilySet");
}
void CTheDocumentSQL::DeleteFamilySet(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteFamilySet");
}
void CTheDocumentSQL::SetFamilySetName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilySetName");
}
QString CTheDocumentSQL::GetFamilySetName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilySetName");
}
CFamilySetRecord CTheDocumentSQL::GetFamilySet(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilySet");
}
void CTheDocumentSQL::SetFamilySetKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilySetKey");
}
QString CTheDocumentSQL::GetFamilySetKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilySetKey");
}
CObjectID CTheDocumentSQL::FindFamilySetByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindFamilySetByKey");
}
CObjectID CTheDocumentSQL::CreateFamily(const CObjectID&, const QString&, const CDetailsValues&, const QString&)
{
    Pending("CTheDocumentSQL::CreateFamily");
}
void CTheDocumentSQL::DeleteFamily(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteFamily");
}
// Not the counterpart of GetFamilySet, which takes one id and returns a CFamilySetRecord. By its
// types, GetFamilySetOfFamily is the matching query.
void CTheDocumentSQL::SetFamilySet(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetFamilySet");
}
bool CTheDocumentSQL::IsFamilyChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsFamilyChangeAllowed");
}
// Asks about a set, while IsFamilyChangeAllowed asks about a family, yet both take a bare
// CObjectID. Passing the wrong kind of id compiles.
bool CTheDocumentSQL::IsFamilySetChangeAllowed(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsFamilySetChangeAllowed");
}
// No link between family and folder is stored, and the folder list that GetFamilyFolders would
// give is not affected.
void CTheDocumentSQL::AddFamilyToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::AddFamilyToFolder");
}
bool CTheDocumentSQL::IsFamilyInFolder(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsFamilyInFolder");
}
void CTheDocumentSQL::RemoveFamilyFromFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::RemoveFamilyFromFolder");
}
CObjectIDList CTheDocumentSQL::GetFamilyFolders(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyFolders");
}
CObjectIDList CTheDocumentSQL::GetFamilies() const
{
    Pending("CTheDocumentSQL::GetFamilies");
}
CObjectIDList CTheDocumentSQL::GetFamiliesInSet(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamiliesInSet");
}
CObjectIDList CTheDocumentSQL::GetFamiliesInFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamiliesInFolder");
}
CObjectIDList CTheDocumentSQL::GetFamiliesWithoutFolder() const
{
    Pending("CTheDocumentSQL::GetFamiliesWithoutFolder");
}
bool CTheDocumentSQL::FamilyExists(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FamilyExists");
}
CObjectID CTheDocumentSQL::GetFamilySetOfFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilySetOfFamily");
}
CFamilyRecord CTheDocumentSQL::GetFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamily");
}
QByteArray CTheDocumentSQL::GetFamilyGIDString(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyGIDString");
}
CObjectID CTheDocumentSQL::FindFamilyByGID(const QByteArray&) const
{
    Pending("CTheDocumentSQL::FindFamilyByGID");
}
QString CTheDocumentSQL::GetFamilyIdentifier(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyIdentifier");
}
void CTheDocumentSQL::SetFamilyIdentifier(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyIdentifier");
}
QString CTheDocumentSQL::EnsureFamilyKey(const CObjectID&)
{
    Pending("CTheDocumentSQL::EnsureFamilyKey");
}
void CTheDocumentSQL::SetFamilyKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyKey");
}
QString CTheDocumentSQL::GetFamilyKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyKey");
}
CObjectID CTheDocumentSQL::FindFamilyByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindFamilyByKey");
}
CObjectID CTheDocumentSQL::FindFamilyByIdentifier(const QString&) const
{
    Pending("CTheDocumentSQL::FindFamilyByIdentifier");
}
QString CTheDocumentSQL::GetFamilyLabel(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyLabel");
}
CObjectIDList CTheDocumentSQL::FindFamiliesByLabelInFolder(const QString&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindFamiliesByLabelInFolder");
}
CObjectIDList CTheDocumentSQL::FindFamiliesByLabel(const QString&) const
{
    Pending("CTheDocumentSQL::FindFamiliesByLabel");
}
QString CTheDocumentSQL::GetFamilyName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyName");
}
CDetailsValues CTheDocumentSQL::GetFamilyDetails(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyDetails");
}
Variant CTheDocumentSQL::GetFamilyDetail(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyDetail");
}
void CTheDocumentSQL::SetFamilyName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyName");
}
void CTheDocumentSQL::SetFamilyLabel(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyLabel");
}
void CTheDocumentSQL::SetFamilyLabels(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyLabels");
}
void CTheDocumentSQL::SetFamilyDetails(const CObjectID&, const CDetailsValues&)
{
    Pending("CTheDocumentSQL::SetFamilyDetails");
}
void CTheDocumentSQL::SetFamilyDetail(const CObjectID&, const CObjectID&, const VARIANT&)
{
    Pending("CTheDocumentSQL::SetFamilyDetail");
}
TextSet CTheDocumentSQL::GetFamilyTags(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyTags");
}
void CTheDocumentSQL::SetFamilyTags(const CObjectID&, const TextSet&)
{
    Pending("CTheDocumentSQL::SetFamilyTags");
}
// The members come as one CFamilyMembers value, so no half-read membership reaches the caller.
CFamilyMembers CTheDocumentSQL::GetFamilyMembers(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyMembers");
}
void CTheDocumentSQL::AddFamilyMember(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::AddFamilyMember");
}
void CTheDocumentSQL::RemoveFamilyMember(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::RemoveFamilyMember");
}
QString CTheDocumentSQL::GetFamilyMember(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyMember");
}
// The order is passed as text and not as a number, so a caller with an int has to format it before
// the call.
void CTheDocumentSQL::SetFamilyMemberOrder(const CObjectID&, const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetFamilyMemberOrder");
}
CObjectIDList CTheDocumentSQL::GetSubjectFamilies(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFamilies");
}
// Narrows GetSubjectFamilies by a second id. Both ids have the same type, so a swap is not caught.
CObjectIDList CTheDocumentSQL::GetSubjectFamiliesInSet(const CObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFamiliesInSet");
}
// Returns a single id where GetSubjectFamilies returns a list; callers written for one cannot be
// switched to the other by the name alone.
CObjectID CTheDocumentSQL::GetSubjectFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectFamily");
}
bool CTheDocumentSQL::HasSubjectFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasSubjectFamily");
}
void CTheDocumentSQL::SetFamilyFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetFamilyFolder");
}
CObjectID CTheDocumentSQL::GetFamilyFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyFolder");
}
bool CTheDocumentSQL::HasFamilyFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasFamilyFolder");
}
bool CTheDocumentSQL::FamilyHasMatchedImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FamilyHasMatchedImages");
}
ImageStatus CTheDocumentSQL::GetFamilyImageStatus(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyImageStatus");
}
CObjectID CTheDocumentSQL::GetFamilyPrimaryImage(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyPrimaryImage");
}
CObjectIDList CTheDocumentSQL::GetFamilyImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyImages");
}
void CTheDocumentSQL::ClearFamilyPrimary(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearFamilyPrimary");
}
CObjectIDList CTheDocumentSQL::FindFamiliesByIdValue(const QString&) const
{
    Pending("CTheDocumentSQL::FindFamiliesByIdValue");
}
TextSet CTheDocumentSQL::GetFamilyImagePoses(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyImagePoses");
}
CObjectID CTheDocumentSQL::GetFamilyImageByPose(const CObjectID&, const QString&) const
{
    Pending("CTheDocumentSQL::GetFamilyImageByPose");
}

// Orders, pre-orders and retouches
CObjectIDList CTheDocumentSQL::GetPreOrderSets() const
{
    // No ids are listed, but the payment methods also accept an empty set id, which stands for
    // rows whose PreOrderSetID is NULL, so those rows can be addressed without this list.
    Pending("CTheDocumentSQL::GetPreOrderSets");
}
CObjectID CTheDocumentSQL::AddPreOrderSet(const QString&)
{
    Pending("CTheDocumentSQL::AddPreOrderSet");
}
// No PreOrders row changes its set, so the entries cached per set for paid flags and comments
// still agree with the table.
void CTheDocumentSQL::MovePreOrdersToSet(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::MovePreOrdersToSet");
}
// The throw comes before a row or a cache entry of the set is dropped, and the bool does not
// report the failure.
bool CTheDocumentSQL::DeletePreOrderSet(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeletePreOrderSet");
}
void CTheDocumentSQL::SetPreOrderSetName(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetPreOrderSetName");
}
QString CTheDocumentSQL::GetPreOrderSetName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPreOrderSetName");
}
CObjectIDList CTheDocumentSQL::GetOrders() const
{
    Pending("CTheDocumentSQL::GetOrders");
}
CObjectIDList CTheDocumentSQL::GetOrderKeys(int) const
{
    Pending("CTheDocumentSQL::GetOrderKeys");
}
// The order would be written into the caller's COrderRecord. A record reused in a loop over orders
// still describes the previous order after a caught exception.
void CTheDocumentSQL::GetOrder(const CObjectID&, COrderRecord&) const
{
    Pending("CTheDocumentSQL::GetOrder");
}
CObjectID CTheDocumentSQL::GetOrderKeyOfItem(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetOrderKeyOfItem");
}
// No part of the order is stored, so trying the same order again cannot leave a duplicate behind
// from this call.
void CTheDocumentSQL::ImportOnlineOrder(const COrderRecord&)
{
    Pending("CTheDocumentSQL::ImportOnlineOrder");
}
void CTheDocumentSQL::DeleteOrder(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteOrder");
}
QString CTheDocumentSQL::GetOrderKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetOrderKey");
}
QString CTheDocumentSQL::GetOrderItemKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetOrderItemKey");
}
CObjectID CTheDocumentSQL::GetOrderID(const QString&) const
{
    Pending("CTheDocumentSQL::GetOrderID");
}
CObjectID CTheDocumentSQL::GetOrderItemID(const QString&) const
{
    Pending("CTheDocumentSQL::GetOrderItemID");
}
// The two texts are not told apart by type; one of them passed in the other's place compiles.
void CTheDocumentSQL::SetOrderItemText(const CObjectID&, const QString&, const QString&)
{
    Pending("CTheDocumentSQL::SetOrderItemText");
}
void CTheDocumentSQL::AddIdentifiedLookup(const CObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentSQL::AddIdentifiedLookup");
}
void CTheDocumentSQL::GetIdentifiedLookups(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentSQL::GetIdentifiedLookups");
}
void CTheDocumentSQL::SetOrderItemIdentifyStatus(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::SetOrderItemIdentifyStatus");
}
// The two IntList arguments share a type, so their order decides what each one filters. Neither is
// read here, and an empty one makes no difference.
CObjectIDList CTheDocumentSQL::GetOrderItemsOfObject(const CTypedObjectID&, const IntList&, const IntList&) const
{
    Pending("CTheDocumentSQL::GetOrderItemsOfObject");
}
CObjectIDList CTheDocumentSQL::GetObjectOrderItems(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetObjectOrderItems");
}
void CTheDocumentSQL::MakeObjectOrderItems(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::MakeObjectOrderItems");
}
// SetPreOrder takes identical parameters, including the two trailing ids. A change from one to the
// other needs no edit but the name, and the compiler gives no hint.
CObjectID CTheDocumentSQL::ReplacePreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::ReplacePreOrder");
}
CObjectID CTheDocumentSQL::SetPreOrder(const CTypedObjectID&, const CPreOrderItems&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetPreOrder");
}
void CTheDocumentSQL::GetPreOrderItems(const CTypedObjectID&, CPreOrderEntries&) const
{
    Pending("CTheDocumentSQL::GetPreOrderItems");
}
// The map is left as passed, with whatever entries it had; it is not emptied first.
void CTheDocumentSQL::GetPreOrderItem(const CTypedObjectID&, const CObjectID&, const CObjectID&, CPreOrderItemMap&) const
{
    Pending("CTheDocumentSQL::GetPreOrderItem");
}
void CTheDocumentSQL::GetPreOrderObjects(const CObjectID&, CTypedObjectIDList&) const
{
    Pending("CTheDocumentSQL::GetPreOrderObjects");
}
// The object's PreOrders row stays, and with it the paid flag and the comment that the payment
// methods read from it.
void CTheDocumentSQL::DeletePreOrder(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::DeletePreOrder");
}
bool CTheDocumentSQL::HasPreOrder(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasPreOrder");
}
void CTheDocumentSQL::SetObjectOrderItems(const CTypedObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentSQL::SetObjectOrderItems");
}
CObjectIDList CTheDocumentSQL::GetRetouches() const
{
    Pending("CTheDocumentSQL::GetRetouches");
}
// No lock is taken when this throws, so the caller has nothing to release.
bool CTheDocumentSQL::LockRetouch(const CObjectID&)
{
    Pending("CTheDocumentSQL::LockRetouch");
}
// Throws as well, so it must not be called bare from a destructor: destructors are noexcept by
// default, and an exception that leaves one ends the program through std::terminate.
void CTheDocumentSQL::ReleaseRetouch(const CObjectID&)
{
    Pending("CTheDocumentSQL::ReleaseRetouch");
}
QString CTheDocumentSQL::GetPackageCode(const QString&) const
{
    Pending("CTheDocumentSQL::GetPackageCode");
}
QString CTheDocumentSQL::GetPackageName(const QString&) const
{
    Pending("CTheDocumentSQL::GetPackageName");
}
QString CTheDocumentSQL::GetPackageDescription(const QString&) const
{
    Pending("CTheDocumentSQL::GetPackageDescription");
}
// Used inside a sort's comparison, the exception breaks the sort off and leaves the elements in an
// unspecified order.
int CTheDocumentSQL::GetPackageSequence(const QString&) const
{
    Pending("CTheDocumentSQL::GetPackageSequence");
}
// The int is not checked and the container is not cleared, so entries gathered for another object
// are still in it after the throw.
void CTheDocumentSQL::GetOrderItemTemplates(const CTypedObjectID&, int, COrderItemTemplates&) const
{
    Pending("CTheDocumentSQL::GetOrderItemTemplates");
}
void CTheDocumentSQL::GetOrderItemProductOptions(const CTypedObjectID&, int, COrderItemProductOptions&) const
{
    Pending("CTheDocumentSQL::GetOrderItemProductOptions");
}
// Not even a zero amount is returned, so a sum over several objects cannot come out too low
// without notice.
COleCurrency CTheDocumentSQL::GetPreOrderPrice(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPreOrderPrice");
}
void CTheDocumentSQL::SetPrePaid(bool)
{
    Pending("CTheDocumentSQL::SetPrePaid");
}
bool CTheDocumentSQL::IsPrePaid() const
{
    Pending("CTheDocumentSQL::IsPrePaid");
}
void CTheDocumentSQL::SetPreOrderPaid(const CTypedObjectID&, bool, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetPreOrderPaid");
}
bool CTheDocumentSQL::HasPreOrderPaid(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasPreOrderPaid");
}
void CTheDocumentSQL::SetPreOrderComment(const CTypedObjectID&, const QString&, const CObjectID&)
{
    Pending("CTheDocumentSQL::SetPreOrderComment");
}
QString CTheDocumentSQL::GetPreOrderComment(const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPreOrderComment");
}
void CTheDocumentSQL::SetRetouchPending(const CTypedObjectID&, bool, int)
{
    Pending("CTheDocumentSQL::SetRetouchPending");
}
bool CTheDocumentSQL::IsRetouchPending(const CTypedObjectID&) const
{
    Pending("CTheDocumentSQL::IsRetouchPending");
}

// Identify
IdentifyIteratorPtr CTheDocumentSQL::CreateIdentifyIterator(const IdentifyData&)
{
    // No iterator is created, so a caller that loops over one does not enter its loop and has none
    // to close.
    Pending("CTheDocumentSQL::CreateIdentifyIterator");
}

// Customers
bool CTheDocumentSQL::CustomerExists(const CObjectID&) const
{
    Pending("CTheDocumentSQL::CustomerExists");
}
CObjectID CTheDocumentSQL::FindCustomerByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindCustomerByKey");
}
CObjectID CTheDocumentSQL::FindCustomerByUsername(const QString&) const
{
    Pending("CTheDocumentSQL::FindCustomerByUsername");
}
// The text is not searched for, and an empty text throws too, so it cannot be used to list the
// customers.
CObjectIDList CTheDocumentSQL::SearchCustomers(const QString&) const
{
    Pending("CTheDocumentSQL::SearchCustomers");
}
CObjectID CTheDocumentSQL::AddCustomer(const CCustomer&)
{
    Pending("CTheDocumentSQL::AddCustomer");
}
CCustomer CTheDocumentSQL::GetCustomer(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetCustomer");
}
// The customer record is passed by const reference and keeps the caller's edits, which can be kept
// or shown again after the exception.
void CTheDocumentSQL::UpdateCustomer(const CObjectID&, const CCustomer&)
{
    Pending("CTheDocumentSQL::UpdateCustomer");
}
void CTheDocumentSQL::DeleteCustomer(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteCustomer");
}
CObjectIDList CTheDocumentSQL::GetCustomers() const
{
    Pending("CTheDocumentSQL::GetCustomers");
}
// Takes a CTypedObjectID, which pairs a type with a key, so one method can serve several kinds of
// objects. No customer is created or linked.
CObjectID CTheDocumentSQL::EnsureObjectCustomer(const CTypedObjectID&)
{
    Pending("CTheDocumentSQL::EnsureObjectCustomer");
}

// Notes
QString CTheDocumentSQL::GetJobNotes() const
{
    Pending("CTheDocumentSQL::GetJobNotes");
}
void CTheDocumentSQL::SetJobNotes(const QString&)
{
    // The text is not stored; an editor that clears its "changed" mark should do so only after
    // this returns.
    Pending("CTheDocumentSQL::SetJobNotes");
}

// Graphics
CObjectID CTheDocumentSQL::AddGraphic(const QString&, const QString&)
{
    Pending("CTheDocumentSQL::AddGraphic");
}
// Not const, although it only asks for a graphic by its name, so a const document cannot be used
// for this call.
Graphic CTheDocumentSQL::GetGraphic(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::GetGraphic");
}
void CTheDocumentSQL::DeleteGraphic(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteGraphic");
}
QString CTheDocumentSQL::GetGraphicName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGraphicName");
}
QString CTheDocumentSQL::GetGraphicFullPath(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGraphicFullPath");
}
CObjectIDList CTheDocumentSQL::GetGraphics() const
{
    Pending("CTheDocumentSQL::GetGraphics");
}
QString CTheDocumentSQL::GetGraphicFilePath(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGraphicFilePath");
}

// Masks
CObjectID CTheDocumentSQL::AddMask(CObjectID&, zorImage::IBitmap*, const QString&)
{
    // The first id is a reference that is not const, so the signature allows it to be written.
    // Here it keeps the value passed in and says nothing about whether a mask was added.
    Pending("CTheDocumentSQL::AddMask");
}
zorImage::IImage* CTheDocumentSQL::GetExternalMaskImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetExternalMaskImage");
}
void CTheDocumentSQL::DeleteMask(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteMask");
}
QString CTheDocumentSQL::GetMaskName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMaskName");
}
CObjectIDList CTheDocumentSQL::GetMasks() const
{
    Pending("CTheDocumentSQL::GetMasks");
}

// Backgrounds
CObjectID CTheDocumentSQL::AddBackground(const QString&, const QString&, const QString&, const QByteArray&)
{
    // Three texts come first and a QByteArray last. Only the last is protected by its type against
    // being exchanged.
    Pending("CTheDocumentSQL::AddBackground");
}
CObjectID CTheDocumentSQL::ImportBackground(zorImage::IBitmap*, const QString&, const QString&)
{
    Pending("CTheDocumentSQL::ImportBackground");
}
zorImage::IBitmap* CTheDocumentSQL::GetBackgroundDefaultBitmap(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetBackgroundDefaultBitmap");
}
// The BackgroundErrorHandler is not called. A caller that waits for errors there gets this one
// only as an exception.
zorImage::IBitmap* CTheDocumentSQL::GetBackgroundBitmap(const CObjectID&, BackgroundErrorHandler*)
{
    Pending("CTheDocumentSQL::GetBackgroundBitmap");
}
void CTheDocumentSQL::DeleteBackground(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteBackground");
}
QString CTheDocumentSQL::GetBackgroundName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetBackgroundName");
}
QString CTheDocumentSQL::GetBackgroundKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetBackgroundKey");
}
CObjectIDList CTheDocumentSQL::GetBackgrounds() const
{
    Pending("CTheDocumentSQL::GetBackgrounds");
}
CObjectID CTheDocumentSQL::FindBackgroundByCode(const QString&) const
{
    Pending("CTheDocumentSQL::FindBackgroundByCode");
}
// Has the same signature as FindBackgroundByCode, so a code passed as a key compiles.
CObjectID CTheDocumentSQL::FindBackgroundByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindBackgroundByKey");
}
QStringList CTheDocumentSQL::GetBackgroundKeys() const
{
    Pending("CTheDocumentSQL::GetBackgroundKeys");
}

// Matches
bool CTheDocumentSQL::IsMatchTableLocked() const
{
    Pending("CTheDocumentSQL::IsMatchTableLocked");
}
// The lock state is not changed. Code that locks, works and unlocks stops before the work begins,
// so it has no lock to lift.
void CTheDocumentSQL::SetMatchTableLocked(bool)
{
    Pending("CTheDocumentSQL::SetMatchTableLocked");
}
CObjectIDList CTheDocumentSQL::GetMatchTableKeys() const
{
    Pending("CTheDocumentSQL::GetMatchTableKeys");
}
// This method and its neighbours up to MatchImageToMiscellaneous take an int first, not a
// CObjectID.
void CTheDocumentSQL::MatchImageToNone(int)
{
    Pending("CTheDocumentSQL::MatchImageToNone");
}
void CTheDocumentSQL::MatchImageToFolder(int, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImageToFolder");
}
void CTheDocumentSQL::MatchImageToSubject(int, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImageToSubject");
}
void CTheDocumentSQL::MatchImageToFamily(int, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImageToFamily");
}
void CTheDocumentSQL::MatchImageToMiscellaneous(int, const QString&)
{
    Pending("CTheDocumentSQL::MatchImageToMiscellaneous");
}
// Has the same signature as IsMatched but is a separate question, so one must not be put in the
// other's place without a look at the caller.
bool CTheDocumentSQL::HasMatchData(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasMatchData");
}
bool CTheDocumentSQL::IsMatched(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatched");
}
bool CTheDocumentSQL::IsMatchedToFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchedToFolder");
}
bool CTheDocumentSQL::IsMatchedToSubject(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchedToSubject");
}
bool CTheDocumentSQL::IsMatchedToFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchedToFamily");
}
bool CTheDocumentSQL::IsMatchedToMiscellaneous(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchedToMiscellaneous");
}
bool CTheDocumentSQL::IsMatchLocked(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchLocked");
}
bool CTheDocumentSQL::IsMatchPrimary(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsMatchPrimary");
}
int CTheDocumentSQL::GetMatchNumber(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchNumber");
}
// Returns type and key together as a CTypedObjectID, while GetMatchFolder, GetMatchSubject and
// GetMatchFamily return a bare id whose kind is known from the method called.
CTypedObjectID CTheDocumentSQL::GetMatchObjectKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchObjectKey");
}
CObjectID CTheDocumentSQL::GetMatchFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchFolder");
}
CObjectID CTheDocumentSQL::GetMatchSubject(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchSubject");
}
CObjectID CTheDocumentSQL::GetMatchFamily(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchFamily");
}
void CTheDocumentSQL::SetMatchMiscellaneous(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetMatchMiscellaneous");
}
QString CTheDocumentSQL::GetMatchMiscellaneous(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchMiscellaneous");
}
// Differs from MatchImageToFolder by one letter in the name, and takes a CObjectID first where
// that method takes an int. Despite the plural it takes a single id, not a list.
void CTheDocumentSQL::MatchImagesToFolder(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImagesToFolder");
}
void CTheDocumentSQL::MatchImagesToSubject(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImagesToSubject");
}
void CTheDocumentSQL::MatchImagesToFamily(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocumentSQL::MatchImagesToFamily");
}
void CTheDocumentSQL::MatchImagesToMiscellaneous(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::MatchImagesToMiscellaneous");
}
void CTheDocumentSQL::ClearImageMatch(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearImageMatch");
}
void CTheDocumentSQL::UnmatchImage(const CObjectID&)
{
    Pending("CTheDocumentSQL::UnmatchImage");
}
// Takes no argument that limits it. As it throws at once, no match is lost.
void CTheDocumentSQL::UnmatchAllImages()
{
    Pending("CTheDocumentSQL::UnmatchAllImages");
}
void CTheDocumentSQL::SetMatchLocked(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetMatchLocked");
}
void CTheDocumentSQL::SetMatchPrimary(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetMatchPrimary");
}
void CTheDocumentSQL::RemoveBlankMatches()
{
    Pending("CTheDocumentSQL::RemoveBlankMatches");
}
// Throws before the match is tested and before anything is deleted, so the image remains in either
// case.
bool CTheDocumentSQL::DeleteImageIfUnmatched(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteImageIfUnmatched");
}
// Each of the four CanShift queries pairs with a Shift method of the same ending. Code that asks
// first and then shifts stops at the question.
bool CTheDocumentSQL::CanShiftMatchesBack(const CObjectID&) const
{
    Pending("CTheDocumentSQL::CanShiftMatchesBack");
}
bool CTheDocumentSQL::CanShiftMatchesBackSkipping(const CObjectID&) const
{
    Pending("CTheDocumentSQL::CanShiftMatchesBackSkipping");
}
bool CTheDocumentSQL::CanShiftMatchesForward(const CObjectID&) const
{
    Pending("CTheDocumentSQL::CanShiftMatchesForward");
}
bool CTheDocumentSQL::CanShiftMatchesForwardSkipping(const CObjectID&) const
{
    Pending("CTheDocumentSQL::CanShiftMatchesForwardSkipping");
}
// No entry has been moved when this throws, so the match table is not left shifted partway.
bool CTheDocumentSQL::ShiftMatchesBack(const CObjectID&)
{
    Pending("CTheDocumentSQL::ShiftMatchesBack");
}
bool CTheDocumentSQL::ShiftMatchesBackSkipping(const CObjectID&)
{
    Pending("CTheDocumentSQL::ShiftMatchesBackSkipping");
}
bool CTheDocumentSQL::ShiftMatchesForward(const CObjectID&)
{
    Pending("CTheDocumentSQL::ShiftMatchesForward");
}
bool CTheDocumentSQL::ShiftMatchesForwardSkipping(const CObjectID&)
{
    Pending("CTheDocumentSQL::ShiftMatchesForwardSkipping");
}
bool CTheDocumentSQL::IsInMatchTable(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsInMatchTable");
}
// An empty id could mean that the image has no entry; the throw says only that no lookup took
// place.
CObjectID CTheDocumentSQL::GetMatchTableKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetMatchTableKey");
}
bool CTheDocumentSQL::HasSubjectMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasSubjectMatchImages");
}
CObjectIDList CTheDocumentSQL::GetSubjectMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectMatchImages");
}
bool CTheDocumentSQL::HasFamilyMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasFamilyMatchImages");
}
CObjectIDList CTheDocumentSQL::GetFamilyMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFamilyMatchImages");
}
bool CTheDocumentSQL::HasFolderMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasFolderMatchImages");
}
CObjectIDList CTheDocumentSQL::GetFolderMatchImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetFolderMatchImages");
}

// Registrations
CObjectIDList CTheDocumentSQL::GetRegistrations() const
{
    Pending("CTheDocumentSQL::GetRegistrations");
}
CObjectID CTheDocumentSQL::AddRegistration(const CRegistration&)
{
    Pending("CTheDocumentSQL::AddRegistration");
}
// Fills a caller's CRegistration, the same type AddRegistration takes by const reference, so one
// object can serve both ways. On the throw it is unchanged.
void CTheDocumentSQL::GetRegistration(const CObjectID&, CRegistration&) const
{
    Pending("CTheDocumentSQL::GetRegistration");
}
zorImage::IImage* CTheDocumentSQL::GetRegistrationObject(const CObjectID&)
{
    Pending("CTheDocumentSQL::GetRegistrationObject");
}
ImageFaces CTheDocumentSQL::GetRegistrationFaces(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetRegistrationFaces");
}
void CTheDocumentSQL::SetRegistrationFaces(const CObjectID&, const ImageFaces&)
{
    Pending("CTheDocumentSQL::SetRegistrationFaces");
}

// Groups
CObjectIDList CTheDocumentSQL::GetGroups() const
{
    Pending("CTheDocumentSQL::GetGroups");
}
// The id alone does not show by its type that it names a folder or anything else; the compiler
// accepts any CObjectID.
CObjectID CTheDocumentSQL::AddGroup(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::AddGroup");
}
void CTheDocumentSQL::DeleteGroup(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteGroup");
}
bool CTheDocumentSQL::HasGroup(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasGroup");
}
CObjectID CTheDocumentSQL::GetGroupFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupFolder");
}
// Runs the opposite way to GetGroupFolder with the same types, so the two can be confused without
// a compile error.
CObjectID CTheDocumentSQL::FindGroupOfFolder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindGroupOfFolder");
}
QString CTheDocumentSQL::EnsureGroupKey(const CObjectID&)
{
    Pending("CTheDocumentSQL::EnsureGroupKey");
}
void CTheDocumentSQL::SetGroupKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetGroupKey");
}
QString CTheDocumentSQL::GetGroupKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupKey");
}
CObjectID CTheDocumentSQL::FindGroupByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindGroupByKey");
}
void CTheDocumentSQL::GetGroupHeader(const CObjectID&, CGroupHeader&) const
{
    Pending("CTheDocumentSQL::GetGroupHeader");
}
// The header's current contents stay. A caller that fetched it with GetGroupHeader does not come
// this far, as that call throws first.
void CTheDocumentSQL::SetGroupHeader(const CObjectID&, const CGroupHeader&)
{
    Pending("CTheDocumentSQL::SetGroupHeader");
}
CObjectIDList CTheDocumentSQL::GetGroupImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupImages");
}
// Takes the whole list and not single additions. No image is removed or added before the throw, so
// the old selection is intact.
void CTheDocumentSQL::SetGroupImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentSQL::SetGroupImages");
}
CGroupNames CTheDocumentSQL::GetGroupRows(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupRows");
}
void CTheDocumentSQL::SetGroupRows(const CObjectID&, const CGroupNames&)
{
    Pending("CTheDocumentSQL::SetGroupRows");
}
int CTheDocumentSQL::GetGroupCopies(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupCopies");
}
// Zero and negative counts are not rejected separately; they end in the same exception as a valid
// count.
void CTheDocumentSQL::SetGroupCopies(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::SetGroupCopies");
}
CGroupRecord CTheDocumentSQL::GetGroup(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroup");
}
void CTheDocumentSQL::SetGroupVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentSQL::SetGroupVersions");
}
CObjectIDList CTheDocumentSQL::GetImageGroups(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetImageGroups");
}
CObjectIDList CTheDocumentSQL::GetGroupImageIds(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupImageIds");
}
QString CTheDocumentSQL::GetGroupName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupName");
}
QString CTheDocumentSQL::GetGroupFolderPath(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetGroupFolderPath");
}
// Reaches over several groups by its name; since it throws at once, the image is not taken out of
// some groups and left in others.
void CTheDocumentSQL::RemoveImageFromGroups(const CObjectID&)
{
    Pending("CTheDocumentSQL::RemoveImageFromGroups");
}
CObjectIDList CTheDocumentSQL::GetSubjectGroupsOfSubType(const CObjectID&, int) const
{
    Pending("CTheDocumentSQL::GetSubjectGroupsOfSubType");
}
CObjectIDList CTheDocumentSQL::GetSubjectGroups(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetSubjectGroups");
}

// Composites
CObjectIDList CTheDocumentSQL::GetComposites() const
{
    Pending("CTheDocumentSQL::GetComposites");
}
CObjectID CTheDocumentSQL::AddComposite(const CTypedObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::AddComposite");
}
void CTheDocumentSQL::DeleteComposite(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteComposite");
}
QString CTheDocumentSQL::EnsureCompositeKey(const CObjectID&)
{
    Pending("CTheDocumentSQL::EnsureCompositeKey");
}
void CTheDocumentSQL::SetCompositeKey(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetCompositeKey");
}
QString CTheDocumentSQL::GetCompositeKey(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetCompositeKey");
}
CObjectID CTheDocumentSQL::FindCompositeByKey(const QString&) const
{
    Pending("CTheDocumentSQL::FindCompositeByKey");
}
void CTheDocumentSQL::GetCompositeHeader(const CObjectID&, CCompositeHeader&) const
{
    Pending("CTheDocumentSQL::GetCompositeHeader");
}
void CTheDocumentSQL::SetCompositeHeader(const CObjectID&, const CCompositeHeader&)
{
    Pending("CTheDocumentSQL::SetCompositeHeader");
}
CTypedObjectIDList CTheDocumentSQL::GetCompositeObjects(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetCompositeObjects");
}
void CTheDocumentSQL::SetCompositeObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentSQL::SetCompositeObjects");
}
// Fills a reference, while GetGroup returns its record by value, so here a reused CCompositeRecord
// can still show an earlier composite after a caught exception.
void CTheDocumentSQL::GetComposite(const CObjectID&, CCompositeRecord&) const
{
    Pending("CTheDocumentSQL::GetComposite");
}
void CTheDocumentSQL::SetCompositeVersions(const CObjectID&, const QStringList&)
{
    Pending("CTheDocumentSQL::SetCompositeVersions");
}
CObjectIDList CTheDocumentSQL::GetCompositeSubjects(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetCompositeSubjects");
}
// The bytes are not parsed, so malformed data gives no error of its own, and tweaks stored before
// stay in force.
void CTheDocumentSQL::SetCompositeVersionTweaks(const CObjectID&, const QString&, const QByteArray&)
{
    Pending("CTheDocumentSQL::SetCompositeVersionTweaks");
}
void CTheDocumentSQL::SetCompositeImages(const CObjectID&, const CObjectIDList&)
{
    Pending("CTheDocumentSQL::SetCompositeImages");
}
bool CTheDocumentSQL::HasCompositeImages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::HasCompositeImages");
}
void CTheDocumentSQL::DeleteCompositeVersionTweaks(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::DeleteCompositeVersionTweaks");
}
CObjectIDList CTheDocumentSQL::FindCompositesOfObjectWithSubType(const CTypedObjectID&, int) const
{
    Pending("CTheDocumentSQL::FindCompositesOfObjectWithSubType");
}
CObjectIDList CTheDocumentSQL::FindCompositesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentSQL::FindCompositesOfObject");
}

// Queues and packs
void CTheDocumentSQL::SavePackQueues()
{
    // Nothing is saved. Code that calls this on closing has to catch the exception if the steps
    // after it are to run.
    Pending("CTheDocumentSQL::SavePackQueues");
}
CObjectID CTheDocumentSQL::AddPackQueue(const QString&, const QString&)
{
    Pending("CTheDocumentSQL::AddPackQueue");
}
CObjectIDList CTheDocumentSQL::GetPackQueues() const
{
    Pending("CTheDocumentSQL::GetPackQueues");
}
QString CTheDocumentSQL::GetPackQueueDescription(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPackQueueDescription");
}
QString CTheDocumentSQL::GetPackQueuePackSet(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPackQueuePackSet");
}
CObjectID CTheDocumentSQL::GetSelectedPackQueue() const
{
    Pending("CTheDocumentSQL::GetSelectedPackQueue");
}
void CTheDocumentSQL::SelectPackQueue(const CObjectID&)
{
    Pending("CTheDocumentSQL::SelectPackQueue");
}
// Queues already held are neither replaced nor emptied, and the filter is not evaluated.
void CTheDocumentSQL::LoadPackQueues(const OrdersFilter&, bool)
{
    Pending("CTheDocumentSQL::LoadPackQueues");
}
CObjectID CTheDocumentSQL::AddToQueue(const CPackPageRecord&)
{
    Pending("CTheDocumentSQL::AddToQueue");
}
void CTheDocumentSQL::SetPackPageLayout(const CObjectID&, const QString&, int)
{
    Pending("CTheDocumentSQL::SetPackPageLayout");
}
void CTheDocumentSQL::SetPackPageCopies(const CObjectID&, int)
{
    Pending("CTheDocumentSQL::SetPackPageCopies");
}
// Two CTypedObjectID arguments stand side by side, so the one to be replaced and its replacement
// can be exchanged without a compile error.
void CTheDocumentSQL::ChangeInQueueObject(const CTypedObjectID&, const CTypedObjectID&)
{
    Pending("CTheDocumentSQL::ChangeInQueueObject");
}
void CTheDocumentSQL::SetPackPageExtraObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentSQL::SetPackPageExtraObjects");
}
void CTheDocumentSQL::SetPackPageObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentSQL::SetPackPageObjects");
}
void CTheDocumentSQL::ClearPackPageObjects(const CObjectID&)
{
    Pending("CTheDocumentSQL::ClearPackPageObjects");
}
void CTheDocumentSQL::DeletePackPage(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeletePackPage");
}
CObjectIDList CTheDocumentSQL::GetAllQueuePages() const
{
    Pending("CTheDocumentSQL::GetAllQueuePages");
}
CObjectIDList CTheDocumentSQL::GetQueuePages(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetQueuePages");
}
// The output list is the first parameter here, whereas the other getters with an output argument
// take it last. It is neither cleared nor added to.
void CTheDocumentSQL::FindQueuePagesOfObject(CObjectIDList&, const CObjectID&, const CTypedObjectID&, const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindQueuePagesOfObject");
}
CObjectIDList CTheDocumentSQL::FindPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentSQL::FindPackPagesOfObject");
}
CObjectIDList CTheDocumentSQL::FindPackPagesOfOrder(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindPackPagesOfOrder");
}
CObjectIDList CTheDocumentSQL::FindPackPagesOfCustomer(const CObjectID&) const
{
    Pending("CTheDocumentSQL::FindPackPagesOfCustomer");
}
void CTheDocumentSQL::GetPackPage(const CObjectID&, CPackPageRecord&) const
{
    Pending("CTheDocumentSQL::GetPackPage");
}
QString CTheDocumentSQL::GetPackPageOwnerName(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPackPageOwnerName");
}
CTypedObjectID CTheDocumentSQL::GetPackPageOwner(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetPackPageOwner");
}
// Two outputs, a QString and an int, stay as they were. An int declared without an initial value
// is then still indeterminate and must not be read in a handler.
void CTheDocumentSQL::GetPackPageLayout(const CObjectID&, QString&, int&) const
{
    Pending("CTheDocumentSQL::GetPackPageLayout");
}
int CTheDocumentSQL::CountPackPagesOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentSQL::CountPackPagesOfObject");
}
void CTheDocumentSQL::SetQueueFlag(bool)
{
    Pending("CTheDocumentSQL::SetQueueFlag");
}
bool CTheDocumentSQL::GetQueueFlag() const
{
    Pending("CTheDocumentSQL::GetQueueFlag");
}
// Held and printed are two separate flags, each with its own query and setter, so code that skips
// pages on either stops at the first query.
bool CTheDocumentSQL::IsPackPageHeld(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsPackPageHeld");
}
bool CTheDocumentSQL::IsPackPagePrinted(const CObjectID&) const
{
    Pending("CTheDocumentSQL::IsPackPagePrinted");
}
void CTheDocumentSQL::SetPackPageHeld(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetPackPageHeld");
}
void CTheDocumentSQL::SetPackPagePrinted(const CObjectID&, bool)
{
    Pending("CTheDocumentSQL::SetPackPagePrinted");
}
bool CTheDocumentSQL::HasPackSet(const QString&) const
{
    Pending("CTheDocumentSQL::HasPackSet");
}
// Reports by the bool and by the QString reference. After the throw neither can be used: there is
// no bool, and the text is the caller's old one.
bool CTheDocumentSQL::FindPackSet(const QString&, QString&) const
{
    Pending("CTheDocumentSQL::FindPackSet");
}
QString CTheDocumentSQL::GetSelectedPackSet() const
{
    Pending("CTheDocumentSQL::GetSelectedPackSet");
}
void CTheDocumentSQL::SelectPackSet(const QString&)
{
    Pending("CTheDocumentSQL::SelectPackSet");
}
// Code that restores the sorts later keeps an unfilled CQueueSorts if it swallows this exception,
// and should not hand that to SetPackQueueSorts.
void CTheDocumentSQL::GetPackQueueSorts(CQueueSorts&) const
{
    Pending("CTheDocumentSQL::GetPackQueueSorts");
}
void CTheDocumentSQL::SetPackQueueSorts(const CQueueSorts&)
{
    Pending("CTheDocumentSQL::SetPackQueueSorts");
}

// Item sheets
CObjectIDList CTheDocumentSQL::GetItemSheets() const
{
    Pending("CTheDocumentSQL::GetItemSheets");
}
CObjectID CTheDocumentSQL::AddItemSheet(const QString&)
{
    Pending("CTheDocumentSQL::AddItemSheet");
}
void CTheDocumentSQL::DeleteItemSheet(const CObjectID&)
{
    Pending("CTheDocumentSQL::DeleteItemSheet");
}
QString CTheDocumentSQL::GetItemSheetDescription(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetItemSheetDescription");
}
void CTheDocumentSQL::SetItemSheetDescription(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetItemSheetDescription");
}
CTypedObjectIDList CTheDocumentSQL::GetItemSheetObjects(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetItemSheetObjects");
}
// The new objects are passed as a complete list. None is stored, so the sheet keeps its former
// objects in their former order.
void CTheDocumentSQL::SetItemSheetObjects(const CObjectID&, const CTypedObjectIDList&)
{
    Pending("CTheDocumentSQL::SetItemSheetObjects");
}
// Needs the sheet's id, unlike GetPackQueueSorts, though both fill a CQueueSorts; the sorts of a
// sheet and of the queues are therefore separate calls.
void CTheDocumentSQL::GetItemSheetSorts(const CObjectID&, CQueueSorts&) const
{
    Pending("CTheDocumentSQL::GetItemSheetSorts");
}
void CTheDocumentSQL::SetItemSheetSorts(const CObjectID&, const CQueueSorts&)
{
    Pending("CTheDocumentSQL::SetItemSheetSorts");
}
QString CTheDocumentSQL::GetItemSheetLayout(const CObjectID&) const
{
    Pending("CTheDocumentSQL::GetItemSheetLayout");
}
void CTheDocumentSQL::SetItemSheetLayout(const CObjectID&, const QString&)
{
    Pending("CTheDocumentSQL::SetItemSheetLayout");
}
CObjectIDList CTheDocumentSQL::FindItemSheetsOfObject(const CTypedObjectID&) const
{
    Pending("CTheDocumentSQL::FindItemSheetsOfObject");
}

// Later additions
void CTheDocumentSQL::SetTemplateFolder(const QString&)
{
    Pending("CTheDocumentSQL::SetTemplateFolder");
}
QString CTheDocumentSQL::GetTemplateFolder() const
{
    Pending("CTheDocumentSQL::GetTemplateFolder");
}
// Like the other Edit methods that take a QWidget, it throws before a window appears, so the user
// sees nothing unless the caller reports the exception.
bool CTheDocumentSQL::EditProperties(QWidget*)
{
    Pending("CTheDocumentSQL::EditProperties");
}
void CTheDocumentSQL::ClearImagePaths()
{
    Pending("CTheDocumentSQL::ClearImagePaths");
}
void CTheDocumentSQL::GetPackSets(CPacks&) const
{
    Pending("CTheDocumentSQL::GetPackSets");
}
// The bool cannot be read as "cancelled", since it is not returned; a cancelled dialog and this
// exception need separate handling.
bool CTheDocumentSQL::EditPackSets(QWidget*)
{
    Pending("CTheDocumentSQL::EditPackSets");
}
void CTheDocumentSQL::GetAspectRatios(int, AspectRatios&) const
{
    Pending("CTheDocumentSQL::GetAspectRatios");
}
bool CTheDocumentSQL::EditAspectRatios(QWidget*)
{
    Pending("CTheDocumentSQL::EditAspectRatios");
}
void CTheDocumentSQL::GetPackages(CPackages&) const
{
    Pending("CTheDocumentSQL::GetPackages");
}
// Takes no argument and drops nothing, so packages fetched earlier by a caller are as current as
// before the call.
void CTheDocumentSQL::ResetPackages()
{
    Pending("CTheDocumentSQL::ResetPackages");
}
bool CTheDocumentSQL::EditPackages(QWidget*)
{
    Pending("CTheDocumentSQL::EditPackages");
}
int CTheDocumentSQL::GetColorProfileID(int) const
{
    Pending("CTheDocumentSQL::GetColorProfileID");
}
// The two ints can be exchanged unnoticed, and neither the profile id nor the other value is
// checked against a range.
bool CTheDocumentSQL::SetColorProfileID(int, int)
{
    Pending("CTheDocumentSQL::SetColorProfileID");
}
// The stream is not written to, its position does not move and its reference count is not changed,
// so the caller releases it as usual.
bool CTheDocumentSQL::GetColorProfileData(IStream*, int) const
{
    Pending("CTheDocumentSQL::GetColorProfileData");
}
// Takes the profile as bytes in memory, while SetColorProfileData takes a stream. The argument
// type makes the choice clear to the compiler.
void CTheDocumentSQL::SetColorProfile(const QByteArray&, int)
{
    Pending("CTheDocumentSQL::SetColorProfile");
}
void CTheDocumentSQL::SetColorProfileData(IStream*, int)
{
    Pending("CTheDocumentSQL::SetColorProfileData");
}
void CTheDocumentSQL::ResetChromaKeyImages()
{
    Pending("CTheDocumentSQL::ResetChromaKeyImages");
}
// The pre-order caches are not emptied by this call. Within the payment code it is SetPrePaid that
// drops the paid flags, while a single change patches its entry.
void CTheDocumentSQL::ClearCaches()
{
    Pending("CTheDocumentSQL::ClearCaches");
}
// Has one int fewer than CopyImageFrom but the same leading arguments, so the argument count is
// what separates the two calls.
CObjectID CTheDocumentSQL::InsertImageFrom(CTheDocumentImpl*, const CObjectID&, int)
{
    Pending("CTheDocumentSQL::InsertImageFrom");
}
// Takes a ready CFolderRecord where CreateFolder takes separate values. AddSubject and AddFamily
// follow the same form with their own record types.
CObjectID CTheDocumentSQL::AddFolder(const CFolderRecord&, const CObjectID&)
{
    Pending("CTheDocumentSQL::AddFolder");
}
CObjectID CTheDocumentSQL::AddSubject(const CSubjectRecord&, const CObjectID&)
{
    Pending("CTheDocumentSQL::AddSubject");
}
CObjectID CTheDocumentSQL::AddFamilySet(const CFamilySetRecord&)
{
    Pending("CTheDocumentSQL::AddFamilySet");
}
CObjectID CTheDocumentSQL::AddFamily(const CFamilyRecord&, const CObjectID&)
{
    Pending("CTheDocumentSQL::AddFamily");
}
// Returns a raw pointer by its type and not a copy. As the call throws, the caller gets neither a
// null nor an object whose lifetime it would have to mind.
CDesigns* CTheDocumentSQL::GetDesigns()
{
    Pending("CTheDocumentSQL::GetDesigns");
}
