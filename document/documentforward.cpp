// The document's forwarders: each data operation calls the operation of the same name on the
// current back end with its arguments and answers its result.
#include "document/thedocument.h"

// Job information for texts
bool CTheDocument::GetDateTimeInfo(const QString& name, VARIANT* value, int kind) const
{
    // Impl() is evaluated anew on this call and its result dereferenced at once, with no null
    // test, so a back end has to be in place before the document is asked anything. Since nothing
    // is cached here, a changed back end takes effect with the next call.
    return Impl()->GetDateTimeInfo(name, value, kind);
}
// A VARIANT is a plain Windows struct without a constructor, and this layer does not initialise
// it. Callers should run VariantInit on it before the call and VariantClear after it, as the
// answer may hold an allocated string.
bool CTheDocument::GetJobInfo(const QString& name, VARIANT* value, int kind) const
{
    // The Impl()-> prefix is essential in these bodies. Without it the call would resolve to this
    // same method and recurse until the stack runs out, because the names and arguments are
    // identical.
    return Impl()->GetJobInfo(name, value, kind);
}
// Shares its signature with GetDateTimeInfo and GetJobInfo, so calling the wrong one of the three
// compiles. No fallback runs between them here: a name this lookup refuses is not tried in the
// other two.
bool CTheDocument::GetJobNumberInfo(const QString& name, VARIANT* value, int kind) const
{
    return Impl()->GetJobNumberInfo(name, value, kind);
}
// Lifecycle and state
bool CTheDocument::OpenJob(const QVariant& jobId, bool readOnly)
{
    // jobId is a QVariant handed on by reference, so a number or a text reaches the back end in
    // the form the caller chose. A false answer is simply returned; nothing here shows a message
    // or restores a previous job.
    return Impl()->OpenJob(jobId, readOnly);
}
// flags is a DWORD, an unsigned 32-bit value, and goes on whole. No bit is checked, added or
// masked off at this level.
bool CTheDocument::ReopenDocument(DWORD flags)
{
    return Impl()->ReopenDocument(flags);
}
// The bool is the one sign of failure this layer gives, so a caller about to close or replace the
// document has to test it first.
bool CTheDocument::SaveDocument()
{
    return Impl()->SaveDocument();
}
// Takes no path, unlike SaveCopyAs, so the target has to be settled behind this call. After a
// success, ask GetPathName again instead of keeping a path read earlier.
bool CTheDocument::SaveDocumentAs()
{
    return Impl()->SaveDocumentAs();
}
bool CTheDocument::SaveCopyAs(const QString& path)
{
    return Impl()->SaveCopyAs(path);
}
void CTheDocument::SetActive(bool active)
{
    // Returning a void expression from a void method is legal C++. It also ties the two signatures
    // together: if the back end's operation began to return a value, this line would stop
    // compiling instead of dropping that value unnoticed.
    return Impl()->SetActive(active);
}
void CTheDocument::RefreshDocument()
{
    return Impl()->RefreshDocument();
}
bool CTheDocument::SaveModified()
{
    return Impl()->SaveModified();
}
// The state queries are const and hold no copy of the state: two calls in a row may answer
// differently if the back end changed in between. Read once into a local variable where one
// decision needs one consistent answer.
bool CTheDocument::IsUntitled() const
{
    return Impl()->IsUntitled();
}
bool CTheDocument::IsReadOnly() const
{
    return Impl()->IsReadOnly();
}
bool CTheDocument::WasConverted() const
{
    return Impl()->WasConverted();
}
bool CTheDocument::IsBusy() const
{
    return Impl()->IsBusy();
}
bool CTheDocument::IsModified() const
{
    return Impl()->IsModified();
}
// Not const, unlike GetJobKey, so it cannot be called through a const document. Code that merely
// displays a key should use GetJobKey; this one is for callers that may let the document change.
QString CTheDocument::EnsureJobKey()
{
    return Impl()->EnsureJobKey();
}
// Takes no old key and answers the new one directly. Copies of the key that a caller kept from
// GetJobKey or EnsureJobKey are not updated, so replace them with this result.
QString CTheDocument::RenewJobKey()
{
    return Impl()->RenewJobKey();
}
QString CTheDocument::GetJobKey() const
{
    return Impl()->GetJobKey();
}
// A separate identifier from the one GetJobKey answers. Both are QString, so the compiler will not
// notice one being stored or compared in place of the other.
QString CTheDocument::GetJobGID() const
{
    return Impl()->GetJobGID();
}
bool CTheDocument::GetMonitorMismatched() const
{
    return Impl()->GetMonitorMismatched();
}
void CTheDocument::SetMonitorMismatched(bool monitor)
{
    return Impl()->SetMonitorMismatched(monitor);
}
QVariant CTheDocument::GetJobID() const
{
    // The ID comes back as a QVariant, the same type OpenJob takes, so it can be handed to OpenJob
    // without first being converted to text or a number.
    return Impl()->GetJobID();
}
QVariantList CTheDocument::GetPreviousJobsInCollection(int distance) const
{
    // distance is passed on unclamped, so zero and negative values reach the back end too. The
    // answer is a Qt list held by value; later changes to the job do not alter a list already
    // received.
    return Impl()->GetPreviousJobsInCollection(distance);
}
bool CTheDocument::IsImageTypeIndexed(int imageType) const
{
    return Impl()->IsImageTypeIndexed(imageType);
}
// GetPrimaryImageFirst further down has the same signature but goes to its own operation. This
// layer does not make one an alias of the other, so a change in one back end operation does not
// carry over to its neighbour.
bool CTheDocument::IsPrimaryImageFirst() const
{
    return Impl()->IsPrimaryImageFirst();
}
// Path, title and file name are three independent queries. None is derived from another here, so
// do not expect the title or the file name to be cut out of the path by this class.
QString CTheDocument::GetPathName() const
{
    return Impl()->GetPathName();
}
QString CTheDocument::GetTitle() const
{
    return Impl()->GetTitle();
}
QString CTheDocument::GetFileName() const
{
    return Impl()->GetFileName();
}
// Two results travel back through references because a method has one return value. sequence is a
// plain int that this layer does not set beforehand; give it a start value, for instance 0, so
// that a call that leaves it alone cannot expose an indeterminate number.
void CTheDocument::GetJobCollectionYearSequence(QString& year, int& sequence) const
{
    return Impl()->GetJobCollectionYearSequence(year, sequence);
}
bool CTheDocument::IsDatabase() const
{
    return Impl()->IsDatabase();
}
bool CTheDocument::SupportsOrderSets() const
{
    return Impl()->SupportsOrderSets();
}
// The method is void, so its return gives no sign of an unknown productKey. A caller that reuses
// one CProduct for several keys should start each call with a fresh object, as nothing here resets
// it.
void CTheDocument::GetProduct(const QString& productKey, CProduct& product) const
{
    return Impl()->GetProduct(productKey, product);
}
// The list is filled by the back end and is not emptied here first. Pass an empty list, or entries
// left from an earlier use may be mistaken for part of this answer.
void CTheDocument::GetOrderedProducts(CProductList& products) const
{
    return Impl()->GetOrderedProducts(products);
}
// Reports no success, in contrast to SaveOffer, which answers a bool.
void CTheDocument::SaveProduct(const CProduct& product)
{
    return Impl()->SaveProduct(product);
}
void CTheDocument::GetOffer(COffer& offer) const
{
    return Impl()->GetOffer(offer);
}
// season, workspace and account are three texts in a row, so a swapped pair compiles and reaches
// the back end swapped. Keep this order when adding a call, and test the result.
bool CTheDocument::SaveOffer(const COffer& offer, const QString& season, const QString& workspace, const QString& account)
{
    return Impl()->SaveOffer(offer, season, workspace, account);
}
// Images
int CTheDocument::GetDraftSize(int kind) const
{
    return Impl()->GetDraftSize(kind);
}
bool CTheDocument::GetPrimaryImageFirst() const
{
    return Impl()->GetPrimaryImageFirst();
}
int CTheDocument::GetImageCount(int imageType) const
{
    return Impl()->GetImageCount(imageType);
}
// The record is answered by value. Changing a field in it does not by itself store anything in the
// document; edits have to go through the setters.
CImageRecord CTheDocument::GetImageRecord(const CObjectID& image) const
{
    return Impl()->GetImageRecord(image);
}
QByteArray CTheDocument::GetImageGIDString(const CObjectID& image) const
{
    return Impl()->GetImageGIDString(image);
}
// Takes bytes, as GetImageGIDString answers them, while FindImageByKey takes text. In default Qt
// builds a QByteArray converts implicitly to QString, so handing a GID to FindImageByKey can
// compile although it is the wrong lookup.
CObjectID CTheDocument::FindImageByGID(const QByteArray& gid) const
{
    return Impl()->FindImageByGID(gid);
}
QString CTheDocument::EnsureImageKey(const CObjectID& image)
{
    return Impl()->EnsureImageKey(image);
}
// key is passed as given; this layer makes no search for another image that already carries it.
// Where keys must be unique, look with FindImageByKey before setting one.
void CTheDocument::SetImageKey(const CObjectID& image, const QString& key)
{
    return Impl()->SetImageKey(image, key);
}
QString CTheDocument::GetImageKey(const CObjectID& image) const
{
    return Impl()->GetImageKey(image);
}
CObjectID CTheDocument::FindImageByKey(const QString& key) const
{
    return Impl()->FindImageByKey(key);
}
// The image keeps being addressed by the ID passed in, as no new ID is answered. Compare AddImage,
// whose result is the ID to use from then on.
void CTheDocument::ReplaceImage(const CObjectID& image, const CImageSource& source)
{
    return Impl()->ReplaceImage(image, source);
}
// AddImage, AddIndexedImage and InsertImage have the same parameter types, and the last int is a
// number in two of them and an index in the other. Only the method name tells them apart, so check
// which of the two a value is before choosing.
CObjectID CTheDocument::AddImage(int imageType, const CImageSource& source, int number)
{
    return Impl()->AddImage(imageType, source, number);
}
CObjectID CTheDocument::AddIndexedImage(int imageType, const CImageSource& source, int index)
{
    return Impl()->AddIndexedImage(imageType, source, index);
}
CObjectID CTheDocument::InsertImage(int imageType, const CImageSource& source, int number)
{
    return Impl()->InsertImage(imageType, source, number);
}
// Takes a file path, where ReplaceImage takes a CImageSource. The path is not tested for existence
// here, and the void return gives no failure code.
void CTheDocument::UpdateImageFile(const CObjectID& image, const QString& file)
{
    return Impl()->UpdateImageFile(image, file);
}
// alpha is a raw pointer passed straight through: no reference is taken or dropped here, and null
// is not filtered out. It has to stay valid at least for the duration of the call.
void CTheDocument::SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file)
{
    return Impl()->SetImageAlpha(image, alpha, file);
}
// source is a CTheDocumentImpl, a back end, and not another CTheDocument. A caller that copies
// between two documents has to supply the other one's back end, and image is the ID within that
// source.
CObjectID CTheDocument::CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number)
{
    return Impl()->CopyImageFrom(source, image, imageType, number);
}
// The whole list goes over in one call and is not split into DeleteImage calls here. Keep it that
// way when editing, so that the back end can treat the deletion as one operation.
void CTheDocument::DeleteImages(const CObjectIDList& images)
{
    return Impl()->DeleteImages(images);
}
void CTheDocument::DeleteImage(const CObjectID& image)
{
    return Impl()->DeleteImage(image);
}
// Answers the ID of the duplicate; the argument remains the ID of the image it was made from. Both
// have one type, so name the variables clearly at the call site.
CObjectID CTheDocument::DuplicateImage(const CObjectID& image)
{
    return Impl()->DuplicateImage(image);
}
bool CTheDocument::IsImageDuplicate(const CObjectID& image) const
{
    return Impl()->IsImageDuplicate(image);
}
CObjectIDList CTheDocument::GetAllImages() const
{
    return Impl()->GetAllImages();
}
CObjectIDList CTheDocument::GetImages(int imageType) const
{
    return Impl()->GetImages(imageType);
}
// The check that goes with GetImageAt, which takes the same pair of arguments. GetImageAt does not
// call it at this level, so a caller with an index from outside should ask here first.
bool CTheDocument::IsValidImageIndex(int imageType, int index) const
{
    return Impl()->IsValidImageIndex(imageType, index);
}
// Takes no image ID, so the mode concerns the document as a whole, whereas SetImageChromaKey
// addresses one image.
void CTheDocument::SetChromaKeyMode(int mode)
{
    return Impl()->SetChromaKeyMode(mode);
}
// Not const although it reads, so pixels cannot be fetched through a const document. The raw
// pointer, null included, is returned as received, and no reference is added or released here, so
// the back end's ownership rules apply to the caller unchanged.
zorImage::IBitmap* CTheDocument::GetImageBitmap(const CObjectID& image, int kind, int budget)
{
    return Impl()->GetImageBitmap(image, kind, budget);
}
zorImage::IBitmap* CTheDocument::GetExternalImage(const CObjectID& image)
{
    return Impl()->GetExternalImage(image);
}
zorImage::IBitmap* CTheDocument::GetImageOriginal(const CObjectID& image)
{
    return Impl()->GetImageOriginal(image);
}
// Differs from GetImageOriginal by the budget argument alone, which is passed on without a range
// check. Leaving it out by calling GetImageOriginal is a different operation, not a default value.
zorImage::IBitmap* CTheDocument::GetImageOriginalScaled(const CObjectID& image, int budget)
{
    return Impl()->GetImageOriginalScaled(image, budget);
}
ImageFaces CTheDocument::GetImageFaces(const CObjectID& image) const
{
    return Impl()->GetImageFaces(image);
}
// Takes the complete set of faces as one object. To change one face, read the set with
// GetImageFaces, edit it and pass all of it back, since the signature has no way to say which part
// is new.
void CTheDocument::SetImageFaces(const CObjectID& image, const ImageFaces& faces)
{
    return Impl()->SetImageFaces(image, faces);
}
void CTheDocument::ClearImageFaces(const CObjectID& image)
{
    return Impl()->ClearImageFaces(image);
}
// Two answers: the int is the state and message is written through the reference. message is not
// cleared here, so use a fresh string per image or an older text may linger beside a new state.
int CTheDocument::GetImageKnockoutState(const CObjectID& image, QString& message) const
{
    return Impl()->GetImageKnockoutState(image, message);
}
bool CTheDocument::HasImageAlphaData(const CObjectID& image) const
{
    return Impl()->HasImageAlphaData(image);
}
// Kept apart from HasImageAlphaData, which has the same signature. The two questions are forwarded
// separately and may be answered differently, so they are not interchangeable.
bool CTheDocument::HasImageAlpha(const CObjectID& image) const
{
    return Impl()->HasImageAlpha(image);
}
int CTheDocument::GetImageDefaultKind(const CObjectID& image) const
{
    return Impl()->GetImageDefaultKind(image);
}
void CTheDocument::SetImageDefaultKind(const CObjectID& image, int kind)
{
    return Impl()->SetImageDefaultKind(image, kind);
}
// A kind goes in and a kind comes out, both as int. Use the returned value for the calls that
// follow, not the one passed in, since the two need not be equal.
int CTheDocument::GetImageKind(const CObjectID& image, int kind) const
{
    return Impl()->GetImageKind(image, kind);
}
// kind and code are both int and adjacent. GetImageDefaultBitmap has the same order, but
// GetImageBitmap takes a budget in the third place, so moving a call from one to the other changes
// what the last number means.
zorImage::IBitmap* CTheDocument::GetImageObject(const CObjectID& image, int kind, int code)
{
    return Impl()->GetImageObject(image, kind, code);
}
zorImage::IBitmap* CTheDocument::GetImageDefaultBitmap(const CObjectID& image, int kind, int code)
{
    return Impl()->GetImageDefaultBitmap(image, kind, code);
}
zorImage::IBitmap* CTheDocument::GetImageFullObject(const CObjectID& image, int kind)
{
    return Impl()->GetImageFullObject(image, kind);
}
// The answer is an HRESULT, not a bool. S_OK is 0, so a plain if on the result would take success
// for false; test it with SUCCEEDED or FAILED.
HRESULT CTheDocument::CheckImageFile(const CObjectID& image)
{
    return Impl()->CheckImageFile(image);
}
// Answers an IImage and not an IBitmap like its neighbours, so its result cannot simply be stored
// in the variable used for theirs.
zorImage::IImage* CTheDocument::GetImageKeyedObject(const CObjectID& image, int kind)
{
    return Impl()->GetImageKeyedObject(image, kind);
}
zorImage::IBitmap* CTheDocument::GetOriginalImage(const CObjectID& image)
{
    return Impl()->GetOriginalImage(image);
}
zorImage::IBitmap* CTheDocument::GetAlphaImage(const CObjectID& image)
{
    return Impl()->GetAlphaImage(image);
}
int CTheDocument::GetImageType(const CObjectID& image) const
{
    return Impl()->GetImageType(image);
}
// Not const, unlike GetImageType just above, so a const document cannot be asked for a size. Code
// that has only const access needs the size handed to it.
QSize CTheDocument::GetImageSize(const CObjectID& image, int flags)
{
    return Impl()->GetImageSize(image, flags);
}
bool CTheDocument::IsImageWithoutThumbnail(const CObjectID& image) const
{
    return Impl()->IsImageWithoutThumbnail(image);
}
bool CTheDocument::IsImageSpecial(const CObjectID& image) const
{
    return Impl()->IsImageSpecial(image);
}
// file is a reference and must exist, but maskFile is a pointer. That lets a caller distinguish
// three cases: null for no argument at all, a pointer to an empty string, and a pointer to a path.
// The pointer is passed on without being dereferenced here.
bool CTheDocument::SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile)
{
    return Impl()->SetImageMask(image, file, maskFile);
}
// One image may answer several paths, hence the list. Check that it is not empty before taking the
// first entry. flags is passed on without being interpreted.
QStringList CTheDocument::GetImagePaths(const CObjectID& image, int flags) const
{
    return Impl()->GetImagePaths(image, flags);
}
CObjectID CTheDocument::FindImageByName(const QString& name) const
{
    return Impl()->FindImageByName(name);
}
// The counterpart of GetImageAt: an image goes in and its position comes out. The imageType that
// GetImageAt needs is not part of the answer; GetImageType supplies it.
int CTheDocument::GetImageIndex(const CObjectID& image) const
{
    return Impl()->GetImageIndex(image);
}
CObjectID CTheDocument::GetImageAt(int imageType, int index) const
{
    return Impl()->GetImageAt(imageType, index);
}
ImageViewSets CTheDocument::GetImageViewSets() const
{
    return Impl()->GetImageViewSets();
}
// The returned ID names the view set and is what the viewSet parameters of the later calls expect.
// It has the same type as an image ID, so the two are easily exchanged by mistake.
CObjectID CTheDocument::AddImageViewSet(const QString& code)
{
    return Impl()->AddImageViewSet(code);
}
void CTheDocument::SetImageViewSetCode(const CObjectID& viewSet, const QString& code)
{
    return Impl()->SetImageViewSetCode(viewSet, code);
}
void CTheDocument::DeleteImageViewSet(const CObjectID& viewSet)
{
    return Impl()->DeleteImageViewSet(viewSet);
}
// Has the same arguments and result type as GetImageView but is its own back end operation. No
// combining is done here, so do not look in this class for how the two results differ.
CropScale CTheDocument::GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const
{
    return Impl()->GetImageViewCombined(image, viewSet);
}
CropScale CTheDocument::GetImageView(const CObjectID& image, const CObjectID& viewSet) const
{
    return Impl()->GetImageView(image, viewSet);
}
ColorCorrection CTheDocument::GetImageColorCorrection(const CObjectID& image) const
{
    return Impl()->GetImageColorCorrection(image);
}
// Fills a caller's object through a reference, while colour correction, chroma key, rotation and
// marks are answered by value. As nothing resets it here, pass a newly made CImageProcessing.
void CTheDocument::GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const
{
    return Impl()->GetImageProcessing(image, processing);
}
CChromaKey CTheDocument::GetImageChromaKey(const CObjectID& image) const
{
    return Impl()->GetImageChromaKey(image);
}
int CTheDocument::GetImageRotate(const CObjectID& image) const
{
    return Impl()->GetImageRotate(image);
}
ImageMarks CTheDocument::GetImageMarks(const CObjectID& image) const
{
    return Impl()->GetImageMarks(image);
}
void CTheDocument::SetImageCrop(const CObjectID& image, const CropScale& crop)
{
    return Impl()->SetImageCrop(image, crop);
}
// One crop for many images, sent as a single call. It is not a loop over SetImageCrop, so a change
// made to the single-image operation in the back end does not automatically apply to this one.
void CTheDocument::SetImagesCrop(const CObjectIDList& images, const CropScale& crop)
{
    return Impl()->SetImagesCrop(images, crop);
}
// The image comes first and the view set second, both as CObjectID. Swapping them compiles, and
// the back end would then look up a view set under an image's ID.
void CTheDocument::SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop)
{
    return Impl()->SetImageView(image, viewSet, crop);
}
void CTheDocument::SetImagesView(const CObjectIDList& images, const CObjectID& viewSet, const CropScale& crop)
{
    return Impl()->SetImagesView(images, viewSet, crop);
}
void CTheDocument::SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction)
{
    return Impl()->SetImageColorCorrection(image, correction);
}
void CTheDocument::SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction)
{
    return Impl()->SetImagesColorCorrection(images, correction);
}
void CTheDocument::SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey)
{
    return Impl()->SetImageChromaKey(image, chromaKey);
}
void CTheDocument::SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey)
{
    return Impl()->SetImagesChromaKey(images, chromaKey);
}
// rotate is passed on without being reduced to a range. A value such as 450 arrives as 450, not as
// 90.
void CTheDocument::SetImageRotate(const CObjectID& image, int rotate)
{
    return Impl()->SetImageRotate(image, rotate);
}
void CTheDocument::SetImagesRotate(const CObjectIDList& images, int rotate)
{
    return Impl()->SetImagesRotate(images, rotate);
}
void CTheDocument::SetImageMarks(const CObjectID& image, const ImageMarks& marks)
{
    return Impl()->SetImageMarks(image, marks);
}
bool CTheDocument::IsImageOff(const CObjectID& image) const
{
    return Impl()->IsImageOff(image);
}
// The flag is called on while the method says Off, and it is not inverted on the way:
// SetImageOff(image, true) arrives as true. Read it as switching the off state on.
void CTheDocument::SetImageOff(const CObjectID& image, bool on)
{
    return Impl()->SetImageOff(image, on);
}
bool CTheDocument::IsImageTagged(const CObjectID& image) const
{
    return Impl()->IsImageTagged(image);
}
void CTheDocument::SetImageTagged(const CObjectID& image, bool on)
{
    return Impl()->SetImageTagged(image, on);
}
bool CTheDocument::IsImageInLab(const CObjectID& image) const
{
    return Impl()->IsImageInLab(image);
}
void CTheDocument::SetImageInLab(const CObjectID& image, bool on)
{
    return Impl()->SetImageInLab(image, on);
}
bool CTheDocument::IsImagePreference0(const CObjectID& image) const
{
    return Impl()->IsImagePreference0(image);
}
// Takes no bool, unlike SetImageTagged, so this call offers no way to withdraw the preference. The
// four preferences are four separate pairs of methods, not one method with a level argument.
void CTheDocument::SetImagePreference0(const CObjectID& image)
{
    return Impl()->SetImagePreference0(image);
}
bool CTheDocument::IsImagePreference1(const CObjectID& image) const
{
    return Impl()->IsImagePreference1(image);
}
void CTheDocument::SetImagePreference1(const CObjectID& image)
{
    return Impl()->SetImagePreference1(image);
}
bool CTheDocument::IsImagePreference2(const CObjectID& image) const
{
    return Impl()->IsImagePreference2(image);
}
void CTheDocument::SetImagePreference2(const CObjectID& image)
{
    return Impl()->SetImagePreference2(image);
}
bool CTheDocument::IsImagePreference3(const CObjectID& image) const
{
    return Impl()->IsImagePreference3(image);
}
// This layer does not clear preferences 0 to 2 when 3 is set. Any rule that just one may hold at a
// time has to be kept by the back end.
void CTheDocument::SetImagePreference3(const CObjectID& image)
{
    return Impl()->SetImagePreference3(image);
}
bool CTheDocument::IsImageThumbnailMissing(const CObjectID& image, int kind) const
{
    return Impl()->IsImageThumbnailMissing(image, kind);
}
QString CTheDocument::GetImageFile(const CObjectID& image) const
{
    return Impl()->GetImageFile(image);
}
// Takes a kind, which GetImageFile does not, so one image can have a different full path per kind.
// A path fetched for one kind should not be reused for another.
QString CTheDocument::GetImageFullPath(const CObjectID& image, int kind) const
{
    return Impl()->GetImageFullPath(image, kind);
}
void CTheDocument::CreateImageThumbnails(const CObjectIDList& images)
{
    return Impl()->CreateImageThumbnails(images);
}
void CTheDocument::RewriteImageFile(const CObjectID& image)
{
    return Impl()->RewriteImageFile(image);
}
QString CTheDocument::GetKnockoutUnavailableReason() const
{
    return Impl()->GetKnockoutUnavailableReason();
}
// The provider comes from the back end that is current now. After a change of back end, fetch it
// again instead of going on with one that was stored.
KnockoutProviderPtr CTheDocument::GetKnockoutProvider()
{
    return Impl()->GetKnockoutProvider();
}
void CTheDocument::SetImageOrientation(const CObjectID& image, const ImageOrientation& orientation)
{
    return Impl()->SetImageOrientation(image, orientation);
}
TextSet CTheDocument::GetSubjectPoses() const
{
    return Impl()->GetSubjectPoses();
}
TextSet CTheDocument::GetFamilyPoses() const
{
    return Impl()->GetFamilyPoses();
}
TextSet CTheDocument::GetFolderPoses() const
{
    return Impl()->GetFolderPoses();
}
TextSet CTheDocument::GetImagePose(const CObjectID& image) const
{
    return Impl()->GetImagePose(image);
}
// One pose goes in as a QString, but GetImagePose answers a TextSet. Callers should therefore not
// assume that reading gives exactly one text; removing poses has its own call, ClearImagePose.
void CTheDocument::SetImagePose(const CObjectID& image, const QString& pose)
{
    return Impl()->SetImagePose(image, pose);
}
void CTheDocument::ClearImagePose(const CObjectID& image)
{
    return Impl()->ClearImagePose(image);
}
// Unlike SetMatchPrimary, this takes an image and no bool, so it can ask for the image to become
// primary but not for the opposite.
void CTheDocument::SetImagePrimary(const CObjectID& image)
{
    return Impl()->SetImagePrimary(image);
}
bool CTheDocument::IsImageMaskOn(const CObjectID& image) const
{
    return Impl()->IsImageMaskOn(image);
}
void CTheDocument::SetImageMaskOn(const CObjectID& image, bool on)
{
    return Impl()->SetImageMaskOn(image, on);
}
// Assigning a mask, switching it on with SetImageMaskOn and removing it with ClearImageMask are
// three separate calls. This one does not switch the mask on by itself at this level, so a caller
// wanting a visible change should make both calls.
void CTheDocument::SetImageMaskID(const CObjectID& image, const CObjectID& mask)
{
    return Impl()->SetImageMaskID(image, mask);
}
CObjectID CTheDocument::GetImageMaskID(const CObjectID& image) const
{
    return Impl()->GetImageMaskID(image);
}
void CTheDocument::ClearImageMask(const CObjectID& image)
{
    return Impl()->ClearImageMask(image);
}
zorImage::IBitmap* CTheDocument::GetImageMaskBitmap(const CObjectID& image, int option)
{
    return Impl()->GetImageMaskBitmap(image, option);
}
bool CTheDocument::IsImageBackgroundOn(const CObjectID& image) const
{
    return Impl()->IsImageBackgroundOn(image);
}
void CTheDocument::SetImageBackgroundOn(const CObjectID& image, bool on)
{
    return Impl()->SetImageBackgroundOn(image, on);
}
// Works beside SetImageBackgroundOn in the same split as the mask methods: which background and
// whether it is on are forwarded separately, and neither call triggers the other here.
void CTheDocument::SetImageBackgroundID(const CObjectID& image, const CObjectID& background)
{
    return Impl()->SetImageBackgroundID(image, background);
}
CObjectID CTheDocument::GetImageBackgroundID(const CObjectID& image) const
{
    return Impl()->GetImageBackgroundID(image);
}
void CTheDocument::ClearImageBackground(const CObjectID& image)
{
    return Impl()->ClearImageBackground(image);
}
// Adds by text and answers nothing, so there is no ID with which to refer to the added retouch.
// These are also distinct from the retouches that GetRetouches lists by ID.
void CTheDocument::AddImageRetouch(const CObjectID& image, const QString& retouch)
{
    return Impl()->AddImageRetouch(image, retouch);
}
bool CTheDocument::IsImageRetouched(const CObjectID& image) const
{
    return Impl()->IsImageRetouched(image);
}
// Details
void CTheDocument::SetFileDetailFields(const CDetailsFields& fields)
{
    return Impl()->SetFileDetailFields(fields);
}
void CTheDocument::SetImageDetailFields(const CDetailsFields& fields)
{
    return Impl()->SetImageDetailFields(fields);
}
void CTheDocument::SetImageAsTags(const CDetailsTags& tags)
{
    return Impl()->SetImageAsTags(tags);
}
QString CTheDocument::GetSubjectIdentityField() const
{
    return Impl()->GetSubjectIdentityField();
}
QString CTheDocument::GetFamilyIdentityField() const
{
    return Impl()->GetFamilyIdentityField();
}
QString CTheDocument::GetFolderIdentityField() const
{
    return Impl()->GetFolderIdentityField();
}
// Subject, family and folder each have a getter for their identity field, but this is the one
// setter among these forwarders. The field is given as text, not as the CObjectID that
// GetSubjectDetail uses for a field.
void CTheDocument::SetSubjectIdentityField(const QString& field)
{
    return Impl()->SetSubjectIdentityField(field);
}
// parent is a Qt widget, and Qt allows widgets to be used on the GUI thread only, so this must not
// be called from a worker thread. The same holds for the other methods here that take a parent.
bool CTheDocument::EditDetailFields(QWidget* parent)
{
    return Impl()->EditDetailFields(parent);
}
// Images, continued
CDetailsValues CTheDocument::GetImageDetails(const CObjectID& image) const
{
    return Impl()->GetImageDetails(image);
}
// The image and the field are both CObjectID, image first. In reversed order the call still
// compiles and asks for a detail that belongs to neither.
Variant CTheDocument::GetImageDetail(const CObjectID& image, const CObjectID& field) const
{
    return Impl()->GetImageDetail(image, field);
}
void CTheDocument::SetImageDetails(const CObjectID& image, const CDetailsValues& values)
{
    return Impl()->SetImageDetails(image, values);
}
// The value is read from a VARIANT by const reference, so the caller remains its owner and has to
// clear it afterwards. Reading gives a Variant instead, so the getter and the setter do not use
// one and the same type.
void CTheDocument::SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value)
{
    return Impl()->SetImageDetail(image, field, value);
}
// The field is a full CDetailsField here, not the ID that SetImageDetail takes. Details and extras
// are read back separately as well, through GetImageDetails and GetImageExtras.
void CTheDocument::SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value)
{
    return Impl()->SetImageExtra(image, field, value);
}
CObjectDetails CTheDocument::GetImageExtras(const CObjectID& image) const
{
    return Impl()->GetImageExtras(image);
}
// Image first, folder second. SetFolderImage takes the same two IDs in the opposite order and
// states a different relation, so a mix-up between them passes the compiler.
void CTheDocument::SetImageFolder(const CObjectID& image, const CObjectID& folder)
{
    return Impl()->SetImageFolder(image, folder);
}
bool CTheDocument::HasImageFolder(const CObjectID& image) const
{
    return Impl()->HasImageFolder(image);
}
CObjectID CTheDocument::GetImageFolder(const CObjectID& image) const
{
    return Impl()->GetImageFolder(image);
}
CObjectIDList CTheDocument::GetImagesOfFolder(const CObjectID& folder) const
{
    return Impl()->GetImagesOfFolder(folder);
}
void CTheDocument::SetFolderImage(const CObjectID& folder, const CObjectID& image)
{
    return Impl()->SetFolderImage(folder, image);
}
bool CTheDocument::HasFolderImage(const CObjectID& folder) const
{
    return Impl()->HasFolderImage(folder);
}
// Ask HasFolderImage first if the folder may have none. The plain CObjectID answered here carries
// no separate success flag.
CObjectID CTheDocument::GetFolderImage(const CObjectID& folder) const
{
    return Impl()->GetFolderImage(folder);
}
bool CTheDocument::IsImageFolderImage(const CObjectID& image) const
{
    return Impl()->IsImageFolderImage(image);
}
// The way back from an image to the folder it stands for. GetImageFolder also leads from an image
// to a folder but is a different relation; IsImageFolderImage tells whether this one applies.
CObjectID CTheDocument::GetFolderOfFolderImage(const CObjectID& image) const
{
    return Impl()->GetFolderOfFolderImage(image);
}
// Job details
CDetailsValues CTheDocument::GetJobDetails() const
{
    return Impl()->GetJobDetails();
}
void CTheDocument::SetJobDetails(const CDetailsValues& values)
{
    return Impl()->SetJobDetails(values);
}
void CTheDocument::SetJobDetail(const CObjectID& field, const VARIANT& value)
{
    return Impl()->SetJobDetail(field, value);
}
TextSet CTheDocument::GetJobTags() const
{
    return Impl()->GetJobTags();
}
// Passes a whole set, so there is no call here to add a single tag. Read the set with GetJobTags,
// insert the new one and hand back the complete set, so that the existing tags are part of what is
// sent.
void CTheDocument::SetJobTags(const TextSet& tags)
{
    return Impl()->SetJobTags(tags);
}
// Folders
CObjectID CTheDocument::CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values, const QString& key)
{
    return Impl()->CreateFolder(parent, name, values, key);
}
// Changing or deleting calls do not consult this at this level. A caller that edits a folder
// should ask beforehand.
bool CTheDocument::IsFolderChangeAllowed(const CObjectID& folder) const
{
    return Impl()->IsFolderChangeAllowed(folder);
}
// The order is the folder in question and then the possible ancestor or parent. With the two
// exchanged the question is reversed, and a true relation would be expected to answer false.
bool CTheDocument::IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const
{
    return Impl()->IsSubfolderOf(folder, parent);
}
CObjectIDList CTheDocument::GetFolders() const
{
    return Impl()->GetFolders();
}
bool CTheDocument::FolderExists(const CObjectID& folder) const
{
    return Impl()->FolderExists(folder);
}
CObjectIDList CTheDocument::GetChildFolders(const CObjectID& parent) const
{
    return Impl()->GetChildFolders(parent);
}
CObjectID CTheDocument::GetFolderParent(const CObjectID& folder) const
{
    return Impl()->GetFolderParent(folder);
}
// Gives starting points for walking the folder tree: take each result and go down with
// GetChildFolders. GetFolders, by contrast, takes no position in the tree and says nothing about
// levels.
CObjectIDList CTheDocument::GetTopFolders() const
{
    return Impl()->GetTopFolders();
}
CFolderRecord CTheDocument::GetFolder(const CObjectID& folder) const
{
    return Impl()->GetFolder(folder);
}
QByteArray CTheDocument::GetFolderGIDString(const CObjectID& folder) const
{
    return Impl()->GetFolderGIDString(folder);
}
CObjectID CTheDocument::FindFolderByGID(const QByteArray& gid) const
{
    return Impl()->FindFolderByGID(gid);
}
QString CTheDocument::GetFolderIdentifier(const CObjectID& folder) const
{
    return Impl()->GetFolderIdentifier(folder);
}
QString CTheDocument::EnsureFolderKey(const CObjectID& folder)
{
    return Impl()->EnsureFolderKey(folder);
}
QString CTheDocument::GetFolderKey(const CObjectID& folder) const
{
    return Impl()->GetFolderKey(folder);
}
CObjectID CTheDocument::FindFolderByKey(const QString& key) const
{
    return Impl()->FindFolderByKey(key);
}
// Identifier, key and GID are three ways to find a folder, each with its own getter. Use a value
// with the finder of the same kind; identifier and key are both text, so the compiler does not
// tell them apart.
CObjectID CTheDocument::FindFolderByIdentifier(const QString& identifier) const
{
    return Impl()->FindFolderByIdentifier(identifier);
}
QString CTheDocument::GetFolderName(const CObjectID& folder) const
{
    return Impl()->GetFolderName(folder);
}
CDetailsValues CTheDocument::GetFolderDetails(const CObjectID& folder) const
{
    return Impl()->GetFolderDetails(folder);
}
Variant CTheDocument::GetFolderDetail(const CObjectID& folder, const CObjectID& field) const
{
    return Impl()->GetFolderDetail(folder, field);
}
TextSet CTheDocument::GetFolderTags(const CObjectID& folder) const
{
    return Impl()->GetFolderTags(folder);
}
void CTheDocument::SetFolderTags(const CObjectID& folder, const TextSet& tags)
{
    return Impl()->SetFolderTags(folder, tags);
}
// The flags go on as one value and nothing is merged here. To add bit 0x2 where
// GetFolderExcludeOnline answers 0x1, combine them first and pass 0x3; passing 0x2 alone would not
// mention the bit already there.
void CTheDocument::SetFolderExcludeOnline(const CObjectID& folder, DWORD flags)
{
    return Impl()->SetFolderExcludeOnline(folder, flags);
}
DWORD CTheDocument::GetFolderExcludeOnline(const CObjectID& folder) const
{
    return Impl()->GetFolderExcludeOnline(folder);
}
// Independent of the exclude flags. This class does not check that a folder is not both excluded
// and presented, so a caller that changes one value should look at the other too.
void CTheDocument::SetFolderPresentOnline(const CObjectID& folder, DWORD flags)
{
    return Impl()->SetFolderPresentOnline(folder, flags);
}
DWORD CTheDocument::GetFolderPresentOnline(const CObjectID& folder) const
{
    return Impl()->GetFolderPresentOnline(folder);
}
bool CTheDocument::FolderHasMatchedImages(const CObjectID& folder) const
{
    return Impl()->FolderHasMatchedImages(folder);
}
ImageStatus CTheDocument::GetFolderImageStatus(const CObjectID& folder) const
{
    return Impl()->GetFolderImageStatus(folder);
}
CObjectID CTheDocument::GetFolderPrimaryImage(const CObjectID& folder) const
{
    return Impl()->GetFolderPrimaryImage(folder);
}
CObjectIDList CTheDocument::GetFolderImages(const CObjectID& folder) const
{
    return Impl()->GetFolderImages(folder);
}
void CTheDocument::ClearFolderPrimary(const CObjectID& folder)
{
    return Impl()->ClearFolderPrimary(folder);
}
TextSet CTheDocument::GetFolderImagePoses(const CObjectID& folder) const
{
    return Impl()->GetFolderImagePoses(folder);
}
// Matches by the text of the pose. The texts from GetFolderImagePoses are the natural input; this
// layer does no trimming or change of case on a text typed by a user.
CObjectID CTheDocument::GetFolderImageByPose(const CObjectID& folder, const QString& pose) const
{
    return Impl()->GetFolderImageByPose(folder, pose);
}
// Subjects
CObjectID CTheDocument::CreateSubjectDefault(const CObjectID& folder)
{
    return Impl()->CreateSubjectDefault(folder);
}
// The caller supplies the subject's ID and gets nothing back, while CreateSubject answers an ID of
// the back end's choosing. Use this form where the ID must be kept, and check with SubjectExists
// first, since no duplicate test is made here.
void CTheDocument::AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key)
{
    return Impl()->AddSubjectWithId(subject, folder, label, values, key);
}
CObjectID CTheDocument::CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key)
{
    return Impl()->CreateSubject(folder, label, values, key);
}
// The subject is first and the folder second. AddFamilyMember has the container first instead, so
// the order cannot be carried over from one to the other.
void CTheDocument::AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder)
{
    return Impl()->AddSubjectToFolder(subject, folder);
}
bool CTheDocument::IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const
{
    return Impl()->IsSubjectInFolder(subject, folder);
}
void CTheDocument::RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder)
{
    return Impl()->RemoveSubjectFromFolder(subject, folder);
}
CObjectIDList CTheDocument::GetSubjectFolders(const CObjectID& subject) const
{
    return Impl()->GetSubjectFolders(subject);
}
// Membership of a folder and a relationship to a folder are kept in separate sets of calls. Adding
// a relationship does not also call AddSubjectToFolder here.
void CTheDocument::AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    return Impl()->AddSubjectRelationship(subject, folder, relationship);
}
void CTheDocument::SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship)
{
    return Impl()->SetSubjectRelationship(subject, folder, relationship);
}
bool CTheDocument::HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return Impl()->HasSubjectRelationship(subject, folder);
}
QString CTheDocument::GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const
{
    return Impl()->GetSubjectRelationship(subject, folder);
}
void CTheDocument::RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder)
{
    return Impl()->RemoveSubjectRelationship(subject, folder);
}
// Takes the subject alone and so covers more than RemoveSubjectRelationship, which needs a folder
// as well. Forgetting the folder is a compile error in the other method, not a silent call of this
// one, because the names differ.
void CTheDocument::ClearSubjectRelationships(const CObjectID& subject)
{
    return Impl()->ClearSubjectRelationships(subject);
}
CObjectIDList CTheDocument::GetSubjectRelationshipFolders(const CObjectID& subject) const
{
    return Impl()->GetSubjectRelationshipFolders(subject);
}
void CTheDocument::DeleteSubject(const CObjectID& subject)
{
    return Impl()->DeleteSubject(subject);
}
CObjectIDList CTheDocument::GetSubjects() const
{
    return Impl()->GetSubjects();
}
CObjectIDList CTheDocument::GetFolderSubjects(const CObjectID& folder) const
{
    return Impl()->GetFolderSubjects(folder);
}
// Has the same argument and result type as GetFolderSubjects, yet each goes to its own operation.
// Do not merge the two on the strength of their signatures.
CObjectIDList CTheDocument::GetSubjectsInFolder(const CObjectID& folder) const
{
    return Impl()->GetSubjectsInFolder(folder);
}
CObjectIDList CTheDocument::GetFolderRelationships(const CObjectID& folder) const
{
    return Impl()->GetFolderRelationships(folder);
}
CObjectIDList CTheDocument::GetSubjectsWithoutFolder() const
{
    return Impl()->GetSubjectsWithoutFolder();
}
bool CTheDocument::SubjectExists(const CObjectID& subject) const
{
    return Impl()->SubjectExists(subject);
}
void CTheDocument::SetSubjectFlag(const CObjectID& subject, bool value)
{
    return Impl()->SetSubjectFlag(subject, value);
}
bool CTheDocument::GetSubjectFlag(const CObjectID& subject) const
{
    return Impl()->GetSubjectFlag(subject);
}
CSubjectRecord CTheDocument::GetSubject(const CObjectID& subject) const
{
    return Impl()->GetSubject(subject);
}
QByteArray CTheDocument::GetSubjectGIDString(const CObjectID& subject) const
{
    return Impl()->GetSubjectGIDString(subject);
}
CObjectID CTheDocument::FindSubjectByGID(const QByteArray& gid) const
{
    return Impl()->FindSubjectByGID(gid);
}
QString CTheDocument::GetSubjectIdentifier(const CObjectID& subject) const
{
    return Impl()->GetSubjectIdentifier(subject);
}
void CTheDocument::SetSubjectIdentifier(const CObjectID& subject, const QString& identifier)
{
    return Impl()->SetSubjectIdentifier(subject, identifier);
}
void CTheDocument::SetSubjectKey(const CObjectID& subject, const QString& key)
{
    return Impl()->SetSubjectKey(subject, key);
}
QString CTheDocument::GetSubjectKey(const CObjectID& subject) const
{
    return Impl()->GetSubjectKey(subject);
}
CObjectID CTheDocument::FindSubjectByKey(const QString& key) const
{
    return Impl()->FindSubjectByKey(key);
}
CObjectID CTheDocument::FindSubjectByIdentifier(const QString& identifier) const
{
    return Impl()->FindSubjectByIdentifier(identifier);
}
QString CTheDocument::GetSubjectName(const CObjectID& subject) const
{
    return Impl()->GetSubjectName(subject);
}
CObjectIDList CTheDocument::FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    return Impl()->FindSubjectsByLabelInFolder(label, folder);
}
CObjectIDList CTheDocument::FindSubjectsByLabel(const QString& label) const
{
    return Impl()->FindSubjectsByLabel(label);
}
CDetailsValues CTheDocument::GetSubjectDetails(const CObjectID& subject) const
{
    return Impl()->GetSubjectDetails(subject);
}
Variant CTheDocument::GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const
{
    return Impl()->GetSubjectDetail(subject, field);
}
// Beside it stands SetSubjectLabels, which also takes a single QString despite its plural name. A
// one-letter slip therefore compiles and calls another operation.
void CTheDocument::SetSubjectLabel(const CObjectID& subject, const QString& label)
{
    return Impl()->SetSubjectLabel(subject, label);
}
void CTheDocument::SetSubjectLabels(const CObjectID& subject, const QString& labels)
{
    return Impl()->SetSubjectLabels(subject, labels);
}
void CTheDocument::SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values)
{
    return Impl()->SetSubjectDetails(subject, values);
}
void CTheDocument::SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value)
{
    return Impl()->SetSubjectDetail(subject, field, value);
}
QString CTheDocument::GetSubjectLastName(const CObjectID& subject) const
{
    return Impl()->GetSubjectLastName(subject);
}
QString CTheDocument::GetSubjectFirstName(const CObjectID& subject) const
{
    return Impl()->GetSubjectFirstName(subject);
}
QString CTheDocument::GetSubjectMiddleName(const CObjectID& subject) const
{
    return Impl()->GetSubjectMiddleName(subject);
}
QString CTheDocument::GetSubjectNameKey(const CObjectID& subject) const
{
    return Impl()->GetSubjectNameKey(subject);
}
// Separate from GetSubjectFolders, GetSubjectRelationshipFolders and GetSubjectHomeFolder. This
// class does not build the result by joining those answers, so a change to one of them needs a
// look at this operation as well.
CObjectIDList CTheDocument::GetSubjectAllFolders(const CObjectID& subject) const
{
    return Impl()->GetSubjectAllFolders(subject);
}
CObjectIDList CTheDocument::GetSubjectRelationships(const CObjectID& subject) const
{
    return Impl()->GetSubjectRelationships(subject);
}
void CTheDocument::SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder)
{
    return Impl()->SetSubjectHomeFolder(subject, folder);
}
CObjectID CTheDocument::GetSubjectHomeFolder(const CObjectID& subject) const
{
    return Impl()->GetSubjectHomeFolder(subject);
}
bool CTheDocument::HasSubjectHomeFolder(const CObjectID& subject) const
{
    return Impl()->HasSubjectHomeFolder(subject);
}
bool CTheDocument::SubjectHasMatchedImages(const CObjectID& subject) const
{
    return Impl()->SubjectHasMatchedImages(subject);
}
ImageStatus CTheDocument::GetSubjectImageStatus(const CObjectID& subject) const
{
    return Impl()->GetSubjectImageStatus(subject);
}
CObjectID CTheDocument::GetSubjectPrimaryImage(const CObjectID& subject) const
{
    return Impl()->GetSubjectPrimaryImage(subject);
}
CObjectIDList CTheDocument::GetSubjectImages(const CObjectID& subject) const
{
    return Impl()->GetSubjectImages(subject);
}
void CTheDocument::ClearSubjectPrimary(const CObjectID& subject)
{
    return Impl()->ClearSubjectPrimary(subject);
}
CObjectIDList CTheDocument::FindSubjectsByIdValue(const QString& value) const
{
    return Impl()->FindSubjectsByIdValue(value);
}
// Four lists of the same type follow one another: last names, first names, ID values, folder
// names. Last names come before first names, and a swapped pair would go unnoticed by the
// compiler. Lists of unequal length and empty ones are passed on as they are.
CObjectIDList CTheDocument::FindSubjectsByLists(const QStringList& lastNames, const QStringList& firstNames, const QStringList& idValues, const QStringList& folderNames) const
{
    return Impl()->FindSubjectsByLists(lastNames, firstNames, idValues, folderNames);
}
TextSet CTheDocument::GetSubjectImagePoses(const CObjectID& subject) const
{
    return Impl()->GetSubjectImagePoses(subject);
}
CObjectID CTheDocument::GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const
{
    return Impl()->GetSubjectImageByPose(subject, pose);
}
IndicatorSettings CTheDocument::GetIndicatorSettings() const
{
    return Impl()->GetIndicatorSettings();
}
void CTheDocument::SetIndicatorSettings(const IndicatorSettings& settings)
{
    return Impl()->SetIndicatorSettings(settings);
}
// The height is text, not a number, and is neither parsed nor given a unit here. GetSubjectHeight
// answers text too, so a caller that calculates has to convert it and deal with text that is no
// number.
void CTheDocument::SetSubjectHeight(const CObjectID& subject, const QString& height)
{
    return Impl()->SetSubjectHeight(subject, height);
}
QString CTheDocument::GetSubjectHeight(const CObjectID& subject) const
{
    return Impl()->GetSubjectHeight(subject);
}
// The answer goes into the caller's list and the return is void. Start with an empty list; an
// empty list afterwards is then the sign that nothing was found.
void CTheDocument::QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const
{
    return Impl()->QuerySubjects(query, subjects);
}
// Families
CObjectIDList CTheDocument::GetFamilySets() const
{
    return Impl()->GetFamilySets();
}
CObjectID CTheDocument::CreateFamilySet(const QString& name, const QString& key)
{
    return Impl()->CreateFamilySet(name, key);
}
void CTheDocument::DeleteFamilySet(const CObjectID& set)
{
    return Impl()->DeleteFamilySet(set);
}
void CTheDocument::SetFamilySetName(const CObjectID& set, const QString& name)
{
    return Impl()->SetFamilySetName(set, name);
}
QString CTheDocument::GetFamilySetName(const CObjectID& set) const
{
    return Impl()->GetFamilySetName(set);
}
CFamilySetRecord CTheDocument::GetFamilySet(const CObjectID& set) const
{
    return Impl()->GetFamilySet(set);
}
void CTheDocument::SetFamilySetKey(const CObjectID& set, const QString& key)
{
    return Impl()->SetFamilySetKey(set, key);
}
QString CTheDocument::GetFamilySetKey(const CObjectID& set) const
{
    return Impl()->GetFamilySetKey(set);
}
CObjectID CTheDocument::FindFamilySetByKey(const QString& key) const
{
    return Impl()->FindFamilySetByKey(key);
}
// The set to which the family will belong comes first and a family ID is returned. AddFamily has
// the set last and a record first. Both IDs are of one type, so do not mistake the result for
// another set.
CObjectID CTheDocument::CreateFamily(const CObjectID& set, const QString& name, const CDetailsValues& values, const QString& key)
{
    return Impl()->CreateFamily(set, name, values, key);
}
bool CTheDocument::IsFamilyChangeAllowed(const CObjectID& family) const
{
    return Impl()->IsFamilyChangeAllowed(family);
}
// Sets and families have separate permission queries. Permission for a set is not derived from the
// families in it here, so ask the one that matches what will be changed.
bool CTheDocument::IsFamilySetChangeAllowed(const CObjectID& set) const
{
    return Impl()->IsFamilySetChangeAllowed(set);
}
void CTheDocument::AddFamilyToFolder(const CObjectID& family, const CObjectID& folder)
{
    return Impl()->AddFamilyToFolder(family, folder);
}
bool CTheDocument::IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const
{
    return Impl()->IsFamilyInFolder(family, folder);
}
void CTheDocument::RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder)
{
    return Impl()->RemoveFamilyFromFolder(family, folder);
}
CObjectIDList CTheDocument::GetFamilyFolders(const CObjectID& family) const
{
    return Impl()->GetFamilyFolders(family);
}
CObjectIDList CTheDocument::GetFamilies() const
{
    return Impl()->GetFamilies();
}
CObjectIDList CTheDocument::GetFamiliesInSet(const CObjectID& set) const
{
    return Impl()->GetFamiliesInSet(set);
}
CObjectIDList CTheDocument::GetFamiliesInFolder(const CObjectID& folder) const
{
    return Impl()->GetFamiliesInFolder(folder);
}
CObjectIDList CTheDocument::GetFamiliesWithoutFolder() const
{
    return Impl()->GetFamiliesWithoutFolder();
}
bool CTheDocument::FamilyExists(const CObjectID& family) const
{
    return Impl()->FamilyExists(family);
}
// Leads from a family to its set; GetFamiliesInSet goes the other way. GetFamilySet, in spite of
// the similar name, expects a set's ID and answers that set's record.
CObjectID CTheDocument::GetFamilySetOfFamily(const CObjectID& family) const
{
    return Impl()->GetFamilySetOfFamily(family);
}
CFamilyRecord CTheDocument::GetFamily(const CObjectID& family) const
{
    return Impl()->GetFamily(family);
}
QByteArray CTheDocument::GetFamilyGIDString(const CObjectID& family) const
{
    return Impl()->GetFamilyGIDString(family);
}
CObjectID CTheDocument::FindFamilyByGID(const QByteArray& gid) const
{
    return Impl()->FindFamilyByGID(gid);
}
QString CTheDocument::GetFamilyIdentifier(const CObjectID& family) const
{
    return Impl()->GetFamilyIdentifier(family);
}
QString CTheDocument::EnsureFamilyKey(const CObjectID& family)
{
    return Impl()->EnsureFamilyKey(family);
}
QString CTheDocument::GetFamilyKey(const CObjectID& family) const
{
    return Impl()->GetFamilyKey(family);
}
CObjectID CTheDocument::FindFamilyByKey(const QString& key) const
{
    return Impl()->FindFamilyByKey(key);
}
CObjectID CTheDocument::FindFamilyByIdentifier(const QString& identifier) const
{
    return Impl()->FindFamilyByIdentifier(identifier);
}
QString CTheDocument::GetFamilyLabel(const CObjectID& family) const
{
    return Impl()->GetFamilyLabel(family);
}
CObjectIDList CTheDocument::FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const
{
    return Impl()->FindFamiliesByLabelInFolder(label, folder);
}
CObjectIDList CTheDocument::FindFamiliesByLabel(const QString& label) const
{
    return Impl()->FindFamiliesByLabel(label);
}
QString CTheDocument::GetFamilyName(const CObjectID& family) const
{
    return Impl()->GetFamilyName(family);
}
CDetailsValues CTheDocument::GetFamilyDetails(const CObjectID& family) const
{
    return Impl()->GetFamilyDetails(family);
}
Variant CTheDocument::GetFamilyDetail(const CObjectID& family, const CObjectID& field) const
{
    return Impl()->GetFamilyDetail(family, field);
}
TextSet CTheDocument::GetFamilyTags(const CObjectID& family) const
{
    return Impl()->GetFamilyTags(family);
}
void CTheDocument::SetFamilyTags(const CObjectID& family, const TextSet& tags)
{
    return Impl()->SetFamilyTags(family, tags);
}
CFamilyMembers CTheDocument::GetFamilyMembers(const CObjectID& family) const
{
    return Impl()->GetFamilyMembers(family);
}
// The family comes first, then the subject. order is text, and plain text comparison places "10"
// before "2", so codes meant to sort by number need equal width, such as "02" and "10".
void CTheDocument::AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order)
{
    return Impl()->AddFamilyMember(family, subject, order);
}
void CTheDocument::RemoveFamilyMember(const CObjectID& family, const CObjectID& subject)
{
    return Impl()->RemoveFamilyMember(family, subject);
}
// Answers a QString, not a record or an ID, so an empty text is the nearest thing to a missing
// member that it can express. GetFamilyMembers gives the members together.
QString CTheDocument::GetFamilyMember(const CObjectID& family, const CObjectID& subject) const
{
    return Impl()->GetFamilyMember(family, subject);
}
void CTheDocument::SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const QString& order)
{
    return Impl()->SetFamilyMemberOrder(family, subject, order);
}
CObjectIDList CTheDocument::GetSubjectFamilies(const CObjectID& subject) const
{
    return Impl()->GetSubjectFamilies(subject);
}
CObjectIDList CTheDocument::GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const
{
    return Impl()->GetSubjectFamiliesInSet(subject, set);
}
// Gives one family, though a subject can be in several, as GetSubjectFamilies answers a list. Use
// the list when each family counts, and HasSubjectFamily when there may be none.
CObjectID CTheDocument::GetSubjectFamily(const CObjectID& subject) const
{
    return Impl()->GetSubjectFamily(subject);
}
bool CTheDocument::HasSubjectFamily(const CObjectID& subject) const
{
    return Impl()->HasSubjectFamily(subject);
}
CObjectID CTheDocument::GetFamilyFolder(const CObjectID& family) const
{
    return Impl()->GetFamilyFolder(family);
}
bool CTheDocument::HasFamilyFolder(const CObjectID& family) const
{
    return Impl()->HasFamilyFolder(family);
}
bool CTheDocument::FamilyHasMatchedImages(const CObjectID& family) const
{
    return Impl()->FamilyHasMatchedImages(family);
}
ImageStatus CTheDocument::GetFamilyImageStatus(const CObjectID& family) const
{
    return Impl()->GetFamilyImageStatus(family);
}
CObjectID CTheDocument::GetFamilyPrimaryImage(const CObjectID& family) const
{
    return Impl()->GetFamilyPrimaryImage(family);
}
CObjectIDList CTheDocument::GetFamilyImages(const CObjectID& family) const
{
    return Impl()->GetFamilyImages(family);
}
void CTheDocument::ClearFamilyPrimary(const CObjectID& family)
{
    return Impl()->ClearFamilyPrimary(family);
}
CObjectIDList CTheDocument::FindFamiliesByIdValue(const QString& value) const
{
    return Impl()->FindFamiliesByIdValue(value);
}
TextSet CTheDocument::GetFamilyImagePoses(const CObjectID& family) const
{
    return Impl()->GetFamilyImagePoses(family);
}
CObjectID CTheDocument::GetFamilyImageByPose(const CObjectID& family, const QString& pose) const
{
    return Impl()->GetFamilyImageByPose(family, pose);
}
// Orders, pre-orders and retouches
CObjectIDList CTheDocument::GetPreOrderSets() const
{
    return Impl()->GetPreOrderSets();
}
CObjectID CTheDocument::AddPreOrderSet(const QString& name)
{
    return Impl()->AddPreOrderSet(name);
}
// Direction matters and both arguments have the same type: the first set is the one being emptied,
// the second receives. Deleting the first set is a separate step through DeletePreOrderSet, whose
// bool should be tested.
void CTheDocument::MovePreOrdersToSet(const CObjectID& from, const CObjectID& to)
{
    return Impl()->MovePreOrdersToSet(from, to);
}
bool CTheDocument::DeletePreOrderSet(const CObjectID& set)
{
    return Impl()->DeletePreOrderSet(set);
}
void CTheDocument::SetPreOrderSetName(const CObjectID& set, const QString& name)
{
    return Impl()->SetPreOrderSetName(set, name);
}
QString CTheDocument::GetPreOrderSetName(const CObjectID& set) const
{
    return Impl()->GetPreOrderSetName(set);
}
CObjectIDList CTheDocument::GetOrders() const
{
    return Impl()->GetOrders();
}
// The keys in this list are CObjectIDs, while GetOrderKey answers a QString. The word key thus has
// two types among the order methods; check the return type before passing a result on.
CObjectIDList CTheDocument::GetOrderKeys(int source) const
{
    return Impl()->GetOrderKeys(source);
}
void CTheDocument::GetOrder(const CObjectID& order, COrderRecord& record) const
{
    return Impl()->GetOrder(order, record);
}
CObjectID CTheDocument::GetOrderKeyOfItem(const CObjectID& item) const
{
    return Impl()->GetOrderKeyOfItem(item);
}
// Answers no ID for the imported order. If the caller needs one, GetOrderID turns the order's text
// key into it.
void CTheDocument::ImportOnlineOrder(const COrderRecord& order)
{
    return Impl()->ImportOnlineOrder(order);
}
void CTheDocument::DeleteOrder(const CObjectID& order)
{
    return Impl()->DeleteOrder(order);
}
QString CTheDocument::GetOrderKey(const CObjectID& order) const
{
    return Impl()->GetOrderKey(order);
}
QString CTheDocument::GetOrderItemKey(const CObjectID& item) const
{
    return Impl()->GetOrderItemKey(item);
}
CObjectID CTheDocument::GetOrderID(const QString& key) const
{
    return Impl()->GetOrderID(key);
}
CObjectID CTheDocument::GetOrderItemID(const QString& key) const
{
    return Impl()->GetOrderItemID(key);
}
void CTheDocument::SetOrderItemText(const CObjectID& item, const QString& name, const QString& text)
{
    return Impl()->SetOrderItemText(item, name, text);
}
// The object is a CTypedObjectID, whereas the item is a plain CObjectID. The differing types mean
// that these two, unlike many pairs in this class, are not freely interchangeable by position.
void CTheDocument::AddIdentifiedLookup(const CObjectID& item, const CTypedObjectID& object)
{
    return Impl()->AddIdentifiedLookup(item, object);
}
void CTheDocument::GetIdentifiedLookups(const CObjectID& item, CTypedObjectIDList& objects) const
{
    return Impl()->GetIdentifiedLookups(item, objects);
}
void CTheDocument::SetOrderItemIdentifyStatus(const CObjectID& item, int status)
{
    return Impl()->SetOrderItemIdentifyStatus(item, status);
}
// kinds and filter are both IntList and stand side by side, so a swap compiles. An empty list is
// passed on like a filled one and is given no special meaning here.
CObjectIDList CTheDocument::GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds, const IntList& filter) const
{
    return Impl()->GetOrderItemsOfObject(object, kinds, filter);
}
CObjectIDList CTheDocument::GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const
{
    return Impl()->GetObjectOrderItems(object, order);
}
void CTheDocument::MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order)
{
    return Impl()->MakeObjectOrderItems(object, order);
}
bool CTheDocument::ArePreOrderItemsInOffer(const CPreOrderItems& items) const
{
    return Impl()->ArePreOrderItemsInOffer(items);
}
CObjectID CTheDocument::ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set)
{
    return Impl()->ReplacePreOrder(object, items, customer, set);
}
// Has exactly the parameters of ReplacePreOrder. The choice between setting and replacing rests on
// the method name alone, so copy calls between the two with care.
CObjectID CTheDocument::SetPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set)
{
    return Impl()->SetPreOrder(object, items, customer, set);
}
void CTheDocument::GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const
{
    return Impl()->GetPreOrderItems(object, entries);
}
// Narrower than GetPreOrderItems: customer and set must both be given, in that order, and a map is
// filled in place of a list of entries. The map is not emptied here first.
void CTheDocument::GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set, CPreOrderItemMap& items) const
{
    return Impl()->GetPreOrderItem(object, customer, set, items);
}
void CTheDocument::GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const
{
    return Impl()->GetPreOrderObjects(set, objects);
}
void CTheDocument::DeletePreOrder(const CTypedObjectID& object, const CObjectID& set)
{
    return Impl()->DeletePreOrder(object, set);
}
bool CTheDocument::HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const
{
    return Impl()->HasPreOrder(object, set);
}
void CTheDocument::SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items)
{
    return Impl()->SetObjectOrderItems(object, items);
}
void CTheDocument::CreateRetouches()
{
    return Impl()->CreateRetouches();
}
// The answer is a bool, so no number reaches the caller. Should the back end's operation yield a
// count, the conversion turns 0 into false and any other number, 7 as much as 1, into true.
bool CTheDocument::CountUnprocessedPreOrders() const
{
    return Impl()->CountUnprocessedPreOrders();
}
void CTheDocument::BuildOrdersFromPreOrders()
{
    return Impl()->BuildOrdersFromPreOrders();
}
// Works on one set, while BuildOrdersFromPreOrders takes no set at all. Undoing for one set is
// therefore not an exact mirror of building.
void CTheDocument::UnprocessPreOrders(const CObjectID& set)
{
    return Impl()->UnprocessPreOrders(set);
}
CObjectIDList CTheDocument::GetRetouches() const
{
    return Impl()->GetRetouches();
}
// The bool has to be tested, since a lock can be refused. Nothing here ties the lock to a scope,
// so the caller has to reach ReleaseRetouch on every way out, early returns and exceptions
// included.
bool CTheDocument::LockRetouch(const CObjectID& retouch)
{
    return Impl()->LockRetouch(retouch);
}
void CTheDocument::ReleaseRetouch(const CObjectID& retouch)
{
    return Impl()->ReleaseRetouch(retouch);
}
QString CTheDocument::GetOfferDescription() const
{
    return Impl()->GetOfferDescription();
}
QString CTheDocument::GetPackageCode(const QString& package) const
{
    return Impl()->GetPackageCode(package);
}
QString CTheDocument::GetPackageName(const QString& package) const
{
    return Impl()->GetPackageName(package);
}
QString CTheDocument::GetPackageDescription(const QString& package) const
{
    return Impl()->GetPackageDescription(package);
}
int CTheDocument::GetPackageSequence(const QString& package) const
{
    return Impl()->GetPackageSequence(package);
}
// COleCurrency stores money as a 64-bit integer scaled by 10,000, so 12.50 is held as 125000. Keep
// sums in this type, because going through double can bring in rounding errors. copies is passed
// on without a range check.
COleCurrency CTheDocument::GetPackagePrice(const QString& package, int copies) const
{
    return Impl()->GetPackagePrice(package, copies);
}
QStringList CTheDocument::GetPackageProducts(const QStringList& products) const
{
    return Impl()->GetPackageProducts(products);
}
void CTheDocument::GetOrderItemTemplates(const CTypedObjectID& object, int productType, COrderItemTemplates& templates) const
{
    return Impl()->GetOrderItemTemplates(object, productType, templates);
}
void CTheDocument::GetOrderItemProductOptions(const CTypedObjectID& object, int productType, COrderItemProductOptions& options) const
{
    return Impl()->GetOrderItemProductOptions(object, productType, options);
}
COleCurrency CTheDocument::GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const
{
    return Impl()->GetPreOrderPrice(object, set);
}
// Concerns the document as a whole, since it names no object. SetPreOrderPaid marks a single
// object's pre-order within a set, and neither call updates the other here.
void CTheDocument::SetPrePaid(bool prePaid)
{
    return Impl()->SetPrePaid(prePaid);
}
bool CTheDocument::IsPrePaid() const
{
    return Impl()->IsPrePaid();
}
void CTheDocument::SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set)
{
    return Impl()->SetPreOrderPaid(object, paid, set);
}
bool CTheDocument::HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const
{
    return Impl()->HasPreOrderPaid(object, set);
}
void CTheDocument::SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set)
{
    return Impl()->SetPreOrderComment(object, comment, set);
}
QString CTheDocument::GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const
{
    return Impl()->GetPreOrderComment(object, set);
}
// The bool comes before the int, and C++ converts between them without an error.
// SetRetouchPending(object, 3, true) would compile and arrive as pending = true and status = 1,
// losing the 3.
void CTheDocument::SetRetouchPending(const CTypedObjectID& object, bool pending, int status)
{
    return Impl()->SetRetouchPending(object, pending, status);
}
bool CTheDocument::IsRetouchPending(const CTypedObjectID& object) const
{
    return Impl()->IsRetouchPending(object);
}
// Identify
IdentifyIteratorPtr CTheDocument::CreateIdentifyIterator(const IdentifyData& data)
{
    return Impl()->CreateIdentifyIterator(data);
}
// Customers
bool CTheDocument::CustomerExists(const CObjectID& customer) const
{
    return Impl()->CustomerExists(customer);
}
CObjectID CTheDocument::FindCustomerByKey(const QString& key) const
{
    return Impl()->FindCustomerByKey(key);
}
CObjectID CTheDocument::FindCustomerByUsername(const QString& username) const
{
    return Impl()->FindCustomerByUsername(username);
}
CObjectIDList CTheDocument::SearchCustomers(const QString& text) const
{
    return Impl()->SearchCustomers(text);
}
CObjectID CTheDocument::AddCustomer(const CCustomer& customer)
{
    return Impl()->AddCustomer(customer);
}
CCustomer CTheDocument::GetCustomer(const CObjectID& customer) const
{
    return Impl()->GetCustomer(customer);
}
// The ID is given apart from the record, and nothing here checks that the two belong together. The
// whole record is passed with no mark of what changed, so start from GetCustomer's answer and
// alter that.
void CTheDocument::UpdateCustomer(const CObjectID& id, const CCustomer& customer)
{
    return Impl()->UpdateCustomer(id, customer);
}
void CTheDocument::DeleteCustomer(const CObjectID& customer)
{
    return Impl()->DeleteCustomer(customer);
}
CObjectIDList CTheDocument::GetCustomers() const
{
    return Impl()->GetCustomers();
}
// Not const, so it may change the document, and it always asks for a customer for the given
// object. To look without that effect, use the const finders by key or user name.
CObjectID CTheDocument::EnsureObjectCustomer(const CTypedObjectID& object)
{
    return Impl()->EnsureObjectCustomer(object);
}
// Notes
QString CTheDocument::GetJobNotes() const
{
    return Impl()->GetJobNotes();
}
void CTheDocument::SetJobNotes(const QString& notes)
{
    return Impl()->SetJobNotes(notes);
}
// Graphics
CObjectID CTheDocument::AddGraphic(const QString& path, const QString& name)
{
    return Impl()->AddGraphic(path, name);
}
// Not const although it reads, unlike the name and path queries for the same graphic. The Graphic
// is answered by value and not as a raw pointer like the bitmaps.
Graphic CTheDocument::GetGraphic(const CObjectID& graphic, int flags)
{
    return Impl()->GetGraphic(graphic, flags);
}
void CTheDocument::DeleteGraphic(const CObjectID& graphic)
{
    return Impl()->DeleteGraphic(graphic);
}
QString CTheDocument::GetGraphicName(const CObjectID& graphic) const
{
    return Impl()->GetGraphicName(graphic);
}
QString CTheDocument::GetGraphicFullPath(const CObjectID& graphic) const
{
    return Impl()->GetGraphicFullPath(graphic);
}
CObjectIDList CTheDocument::GetGraphics() const
{
    return Impl()->GetGraphics();
}
// Stands next to GetGraphicFullPath with an identical signature. Both answer a QString, so decide
// at the call site which of the two paths is meant.
QString CTheDocument::GetGraphicFilePath(const CObjectID& graphic) const
{
    return Impl()->GetGraphicFilePath(graphic);
}
// Masks
CObjectID CTheDocument::AddMask(CObjectID& key, zorImage::IBitmap* mask, const QString& code)
{
    return Impl()->AddMask(key, mask, code);
}
zorImage::IImage* CTheDocument::GetExternalMaskImage(const CObjectID& mask)
{
    return Impl()->GetExternalMaskImage(mask);
}
void CTheDocument::DeleteMask(const CObjectID& mask)
{
    return Impl()->DeleteMask(mask);
}
QString CTheDocument::GetMaskName(const CObjectID& mask) const
{
    return Impl()->GetMaskName(mask);
}
CObjectIDList CTheDocument::GetMasks() const
{
    return Impl()->GetMasks();
}
// Backgrounds
CObjectID CTheDocument::AddBackground(const QString& key, const QString& code, const QString& source, const QByteArray& image)
{
    return Impl()->AddBackground(key, code, source, image);
}
CObjectID CTheDocument::ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key)
{
    return Impl()->ImportBackground(raster, name, key);
}
zorImage::IBitmap* CTheDocument::GetBackgroundDefaultBitmap(const CObjectID& background)
{
    return Impl()->GetBackgroundDefaultBitmap(background);
}
// The handler is passed as a raw pointer and is not stored by this class, nor is it called here.
// It has to outlive the call.
zorImage::IBitmap* CTheDocument::GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler)
{
    return Impl()->GetBackgroundBitmap(background, handler);
}
void CTheDocument::DeleteBackground(const CObjectID& background)
{
    return Impl()->DeleteBackground(background);
}
QString CTheDocument::GetBackgroundName(const CObjectID& background) const
{
    return Impl()->GetBackgroundName(background);
}
QString CTheDocument::GetBackgroundKey(const CObjectID& background) const
{
    return Impl()->GetBackgroundKey(background);
}
CObjectIDList CTheDocument::GetBackgrounds() const
{
    return Impl()->GetBackgrounds();
}
// Code and key are both text and have a finder each. GetBackgroundKeys and GetBackgroundKey supply
// values for FindBackgroundByKey, not for this one.
CObjectID CTheDocument::FindBackgroundByCode(const QString& code) const
{
    return Impl()->FindBackgroundByCode(code);
}
CObjectID CTheDocument::FindBackgroundByKey(const QString& key) const
{
    return Impl()->FindBackgroundByKey(key);
}
QStringList CTheDocument::GetBackgroundKeys() const
{
    return Impl()->GetBackgroundKeys();
}
zorImage::IImage* CTheDocument::GetEmptyObject()
{
    return Impl()->GetEmptyObject();
}
// Matches
bool CTheDocument::IsMatchTableLocked() const
{
    return Impl()->IsMatchTableLocked();
}
// Locks the table as a whole; SetMatchLocked does so for one entry. The matching calls below test
// neither lock at this level, so a caller that must respect them should ask IsMatchTableLocked and
// IsMatchLocked.
void CTheDocument::SetMatchTableLocked(bool locked)
{
    return Impl()->SetMatchTableLocked(locked);
}
CObjectIDList CTheDocument::GetMatchTableKeys() const
{
    return Impl()->GetMatchTableKeys();
}
// The MatchImageTo... calls address their target by number, whereas the MatchImagesTo... calls
// further down take an entry ID. GetMatchNumber gives the number for an entry.
void CTheDocument::MatchImageToNone(int number)
{
    return Impl()->MatchImageToNone(number);
}
void CTheDocument::MatchImageToFolder(int number, const CObjectID& folder)
{
    return Impl()->MatchImageToFolder(number, folder);
}
void CTheDocument::MatchImageToSubject(int number, const CObjectID& subject)
{
    return Impl()->MatchImageToSubject(number, subject);
}
void CTheDocument::MatchImageToFamily(int number, const CObjectID& family)
{
    return Impl()->MatchImageToFamily(number, family);
}
void CTheDocument::MatchImageToMiscellaneous(int number, const QString& text)
{
    return Impl()->MatchImageToMiscellaneous(number, text);
}
bool CTheDocument::HasMatchData(const CObjectID& entry) const
{
    return Impl()->HasMatchData(entry);
}
bool CTheDocument::IsMatched(const CObjectID& entry) const
{
    return Impl()->IsMatched(entry);
}
bool CTheDocument::IsMatchedToFolder(const CObjectID& entry) const
{
    return Impl()->IsMatchedToFolder(entry);
}
bool CTheDocument::IsMatchedToSubject(const CObjectID& entry) const
{
    return Impl()->IsMatchedToSubject(entry);
}
bool CTheDocument::IsMatchedToFamily(const CObjectID& entry) const
{
    return Impl()->IsMatchedToFamily(entry);
}
bool CTheDocument::IsMatchedToMiscellaneous(const CObjectID& entry) const
{
    return Impl()->IsMatchedToMiscellaneous(entry);
}
bool CTheDocument::IsMatchLocked(const CObjectID& entry) const
{
    return Impl()->IsMatchLocked(entry);
}
bool CTheDocument::IsMatchPrimary(const CObjectID& entry) const
{
    return Impl()->IsMatchPrimary(entry);
}
int CTheDocument::GetMatchNumber(const CObjectID& entry) const
{
    return Impl()->GetMatchNumber(entry);
}
// Answers a CTypedObjectID, whereas GetMatchFolder, GetMatchSubject and GetMatchFamily each answer
// a plain CObjectID. Use this one to treat all matches alike, and the others after the fitting
// IsMatchedTo... test.
CTypedObjectID CTheDocument::GetMatchObjectKey(const CObjectID& entry) const
{
    return Impl()->GetMatchObjectKey(entry);
}
CObjectID CTheDocument::GetMatchFolder(const CObjectID& entry) const
{
    return Impl()->GetMatchFolder(entry);
}
CObjectID CTheDocument::GetMatchSubject(const CObjectID& entry) const
{
    return Impl()->GetMatchSubject(entry);
}
CObjectID CTheDocument::GetMatchFamily(const CObjectID& entry) const
{
    return Impl()->GetMatchFamily(entry);
}
void CTheDocument::SetMatchMiscellaneous(const CObjectID& entry, const QString& text)
{
    return Impl()->SetMatchMiscellaneous(entry, text);
}
QString CTheDocument::GetMatchMiscellaneous(const CObjectID& entry) const
{
    return Impl()->GetMatchMiscellaneous(entry);
}
void CTheDocument::MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder)
{
    return Impl()->MatchImagesToFolder(entry, folder);
}
void CTheDocument::MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject)
{
    return Impl()->MatchImagesToSubject(entry, subject);
}
void CTheDocument::MatchImagesToFamily(const CObjectID& entry, const CObjectID& family)
{
    return Impl()->MatchImagesToFamily(entry, family);
}
void CTheDocument::MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text)
{
    return Impl()->MatchImagesToMiscellaneous(entry, text);
}
// Takes an image's ID, while UnmatchImage takes a match entry's ID. Both are CObjectID, so passing
// one for the other compiles; GetMatchTableKey leads from the image to its place in the table.
void CTheDocument::ClearImageMatch(const CObjectID& image)
{
    return Impl()->ClearImageMatch(image);
}
void CTheDocument::UnmatchImage(const CObjectID& entry)
{
    return Impl()->UnmatchImage(entry);
}
void CTheDocument::UnmatchAllImages()
{
    return Impl()->UnmatchAllImages();
}
void CTheDocument::SetMatchLocked(const CObjectID& entry, bool locked)
{
    return Impl()->SetMatchLocked(entry, locked);
}
void CTheDocument::SetMatchPrimary(const CObjectID& entry, bool primary)
{
    return Impl()->SetMatchPrimary(entry, primary);
}
void CTheDocument::RemoveBlankMatches()
{
    return Impl()->RemoveBlankMatches();
}
// The test and the deletion are one call, which leaves no gap in the caller between asking and
// deleting. The bool has to be read before the ID is used again, because the image may be gone.
bool CTheDocument::DeleteImageIfUnmatched(const CObjectID& image)
{
    return Impl()->DeleteImageIfUnmatched(image);
}
// Each of the four Can... queries has a shift of the same name and argument. They suit enabling a
// command; the shift itself does not repeat the query here.
bool CTheDocument::CanShiftMatchesBack(const CObjectID& position) const
{
    return Impl()->CanShiftMatchesBack(position);
}
bool CTheDocument::CanShiftMatchesBackSkipping(const CObjectID& position) const
{
    return Impl()->CanShiftMatchesBackSkipping(position);
}
bool CTheDocument::CanShiftMatchesForward(const CObjectID& position) const
{
    return Impl()->CanShiftMatchesForward(position);
}
bool CTheDocument::CanShiftMatchesForwardSkipping(const CObjectID& position) const
{
    return Impl()->CanShiftMatchesForwardSkipping(position);
}
// Test the result even after CanShiftMatchesBack answered true, as the two are separate calls and
// the matches may change between them. The Skipping form is a distinct operation, not an option of
// this one.
bool CTheDocument::ShiftMatchesBack(const CObjectID& position)
{
    return Impl()->ShiftMatchesBack(position);
}
bool CTheDocument::ShiftMatchesBackSkipping(const CObjectID& position)
{
    return Impl()->ShiftMatchesBackSkipping(position);
}
bool CTheDocument::ShiftMatchesForward(const CObjectID& position)
{
    return Impl()->ShiftMatchesForward(position);
}
bool CTheDocument::ShiftMatchesForwardSkipping(const CObjectID& position)
{
    return Impl()->ShiftMatchesForwardSkipping(position);
}
bool CTheDocument::IsInMatchTable(const CObjectID& image) const
{
    return Impl()->IsInMatchTable(image);
}
CObjectID CTheDocument::GetMatchTableKey(const CObjectID& image) const
{
    return Impl()->GetMatchTableKey(image);
}
bool CTheDocument::HasSubjectMatchImages(const CObjectID& subject) const
{
    return Impl()->HasSubjectMatchImages(subject);
}
CObjectIDList CTheDocument::GetSubjectMatchImages(const CObjectID& subject) const
{
    return Impl()->GetSubjectMatchImages(subject);
}
bool CTheDocument::HasFamilyMatchImages(const CObjectID& family) const
{
    return Impl()->HasFamilyMatchImages(family);
}
CObjectIDList CTheDocument::GetFamilyMatchImages(const CObjectID& family) const
{
    return Impl()->GetFamilyMatchImages(family);
}
bool CTheDocument::HasFolderMatchImages(const CObjectID& folder) const
{
    return Impl()->HasFolderMatchImages(folder);
}
CObjectIDList CTheDocument::GetFolderMatchImages(const CObjectID& folder) const
{
    return Impl()->GetFolderMatchImages(folder);
}
// Registrations
CObjectIDList CTheDocument::GetRegistrations() const
{
    return Impl()->GetRegistrations();
}
CObjectID CTheDocument::AddRegistration(const CRegistration& registration)
{
    return Impl()->AddRegistration(registration);
}
// The first argument is an ID and the second the record to fill; they have similar names but
// different types. Nothing signals an unknown ID through the return.
void CTheDocument::GetRegistration(const CObjectID& registration, CRegistration& record) const
{
    return Impl()->GetRegistration(registration, record);
}
zorImage::IImage* CTheDocument::GetRegistrationObject(const CObjectID& registration)
{
    return Impl()->GetRegistrationObject(registration);
}
ImageFaces CTheDocument::GetRegistrationFaces(const CObjectID& registration) const
{
    return Impl()->GetRegistrationFaces(registration);
}
void CTheDocument::SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces)
{
    return Impl()->SetRegistrationFaces(registration, faces);
}
// Groups
CObjectIDList CTheDocument::GetGroups() const
{
    return Impl()->GetGroups();
}
CObjectID CTheDocument::AddGroup(const CObjectID& folder, const QString& name)
{
    return Impl()->AddGroup(folder, name);
}
void CTheDocument::DeleteGroup(const CObjectID& group)
{
    return Impl()->DeleteGroup(group);
}
bool CTheDocument::HasGroup(const CObjectID& group) const
{
    return Impl()->HasGroup(group);
}
CObjectID CTheDocument::GetGroupFolder(const CObjectID& group) const
{
    return Impl()->GetGroupFolder(group);
}
// The reverse of GetGroupFolder: a folder goes in and one group comes out. HasGroup expects a
// group's ID, so it answers nothing useful about a folder's ID.
CObjectID CTheDocument::FindGroupOfFolder(const CObjectID& folder) const
{
    return Impl()->FindGroupOfFolder(folder);
}
QString CTheDocument::EnsureGroupKey(const CObjectID& group)
{
    return Impl()->EnsureGroupKey(group);
}
void CTheDocument::SetGroupKey(const CObjectID& group, const QString& key)
{
    return Impl()->SetGroupKey(group, key);
}
QString CTheDocument::GetGroupKey(const CObjectID& group) const
{
    return Impl()->GetGroupKey(group);
}
CObjectID CTheDocument::FindGroupByKey(const QString& key) const
{
    return Impl()->FindGroupByKey(key);
}
void CTheDocument::GetGroupHeader(const CObjectID& group, CGroupHeader& header) const
{
    return Impl()->GetGroupHeader(group, header);
}
// Header, images, rows, copies and versions each have a setter of their own. Changing several of
// them means several calls, and this layer does not group them into one step that succeeds or
// fails as a whole.
void CTheDocument::SetGroupHeader(const CObjectID& group, const CGroupHeader& header)
{
    return Impl()->SetGroupHeader(group, header);
}
CObjectIDList CTheDocument::GetGroupImages(const CObjectID& group) const
{
    return Impl()->GetGroupImages(group);
}
void CTheDocument::SetGroupImages(const CObjectID& group, const CObjectIDList& images)
{
    return Impl()->SetGroupImages(group, images);
}
CGroupNames CTheDocument::GetGroupRows(const CObjectID& group) const
{
    return Impl()->GetGroupRows(group);
}
void CTheDocument::SetGroupRows(const CObjectID& group, const CGroupNames& rows)
{
    return Impl()->SetGroupRows(group, rows);
}
int CTheDocument::GetGroupCopies(const CObjectID& group) const
{
    return Impl()->GetGroupCopies(group);
}
void CTheDocument::SetGroupCopies(const CObjectID& group, int copies)
{
    return Impl()->SetGroupCopies(group, copies);
}
CGroupRecord CTheDocument::GetGroup(const CObjectID& group) const
{
    return Impl()->GetGroup(group);
}
void CTheDocument::SetGroupVersions(const CObjectID& group, const QStringList& versions)
{
    return Impl()->SetGroupVersions(group, versions);
}
CObjectIDList CTheDocument::GetImageGroups(const CObjectID& image) const
{
    return Impl()->GetImageGroups(image);
}
// Also takes a group and answers a list of IDs, just as GetGroupImages does, but through another
// operation. SetGroupImages is named after the former, so read back with GetGroupImages after
// setting.
CObjectIDList CTheDocument::GetGroupImageIds(const CObjectID& group) const
{
    return Impl()->GetGroupImageIds(group);
}
QString CTheDocument::GetGroupName(const CObjectID& group) const
{
    return Impl()->GetGroupName(group);
}
QString CTheDocument::GetGroupFolderPath(const CObjectID& group) const
{
    return Impl()->GetGroupFolderPath(group);
}
// Takes the image alone and so concerns its groups together; GetImageGroups shows beforehand which
// those are. To take it out of one group, edit that group's list and use SetGroupImages.
void CTheDocument::RemoveImageFromGroups(const CObjectID& image)
{
    return Impl()->RemoveImageFromGroups(image);
}
CObjectIDList CTheDocument::GetSubjectGroupsOfSubType(const CObjectID& subject, int subType) const
{
    return Impl()->GetSubjectGroupsOfSubType(subject, subType);
}
CObjectIDList CTheDocument::GetSubjectGroups(const CObjectID& subject) const
{
    return Impl()->GetSubjectGroups(subject);
}
// Composites
CObjectIDList CTheDocument::GetComposites() const
{
    return Impl()->GetComposites();
}
CObjectID CTheDocument::AddComposite(const CTypedObjectID& owner, const QString& name)
{
    return Impl()->AddComposite(owner, name);
}
void CTheDocument::DeleteComposite(const CObjectID& composite)
{
    return Impl()->DeleteComposite(composite);
}
QString CTheDocument::EnsureCompositeKey(const CObjectID& composite)
{
    return Impl()->EnsureCompositeKey(composite);
}
void CTheDocument::SetCompositeKey(const CObjectID& composite, const QString& key)
{
    return Impl()->SetCompositeKey(composite, key);
}
QString CTheDocument::GetCompositeKey(const CObjectID& composite) const
{
    return Impl()->GetCompositeKey(composite);
}
CObjectID CTheDocument::FindCompositeByKey(const QString& key) const
{
    return Impl()->FindCompositeByKey(key);
}
void CTheDocument::GetCompositeHeader(const CObjectID& composite, CCompositeHeader& header) const
{
    return Impl()->GetCompositeHeader(composite, header);
}
void CTheDocument::SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header)
{
    return Impl()->SetCompositeHeader(composite, header);
}
CTypedObjectIDList CTheDocument::GetCompositeObjects(const CObjectID& composite) const
{
    return Impl()->GetCompositeObjects(composite);
}
void CTheDocument::SetCompositeObjects(const CObjectID& composite, const CTypedObjectIDList& objects)
{
    return Impl()->SetCompositeObjects(composite, objects);
}
void CTheDocument::GetComposite(const CObjectID& composite, CCompositeRecord& record) const
{
    return Impl()->GetComposite(composite, record);
}
void CTheDocument::SetCompositeVersions(const CObjectID& composite, const QStringList& versions)
{
    return Impl()->SetCompositeVersions(composite, versions);
}
CObjectIDList CTheDocument::GetCompositeSubjects(const CObjectID& composite) const
{
    return Impl()->GetCompositeSubjects(composite);
}
// The tweaks are bytes and are neither read nor checked here. They are addressed by composite and
// version together, so the same version text under another composite is a separate matter.
void CTheDocument::SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, const QByteArray& tweaks)
{
    return Impl()->SetCompositeVersionTweaks(composite, version, tweaks);
}
void CTheDocument::SetCompositeImages(const CObjectID& composite, const CObjectIDList& images)
{
    return Impl()->SetCompositeImages(composite, images);
}
bool CTheDocument::HasCompositeImages(const CObjectID& composite) const
{
    return Impl()->HasCompositeImages(composite);
}
void CTheDocument::DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version)
{
    return Impl()->DeleteCompositeVersionTweaks(composite, version);
}
QString CTheDocument::GetCompositeArrangement(const CObjectID& composite, const QString& version) const
{
    return Impl()->GetCompositeArrangement(composite, version);
}
// version precedes arrangement and both are text. Reading goes by composite and version through
// GetCompositeArrangement, so a swapped call would file the entry under the wrong version text.
void CTheDocument::AddCompositeArrangement(const CObjectID& composite, const QString& version, const QString& arrangement)
{
    return Impl()->AddCompositeArrangement(composite, version, arrangement);
}
CObjectIDList CTheDocument::FindCompositesOfObjectWithSubType(const CTypedObjectID& object, int subType) const
{
    return Impl()->FindCompositesOfObjectWithSubType(object, subType);
}
CObjectIDList CTheDocument::FindCompositesOfObject(const CTypedObjectID& object) const
{
    return Impl()->FindCompositesOfObject(object);
}
// Queues and packs
void CTheDocument::SavePackQueues()
{
    return Impl()->SavePackQueues();
}
CObjectID CTheDocument::AddPackQueue(const QString& description, const QString& packSet)
{
    return Impl()->AddPackQueue(description, packSet);
}
CObjectIDList CTheDocument::GetPackQueues() const
{
    return Impl()->GetPackQueues();
}
QString CTheDocument::GetPackQueueDescription(const CObjectID& queue) const
{
    return Impl()->GetPackQueueDescription(queue);
}
QString CTheDocument::GetPackQueuePackSet(const CObjectID& queue) const
{
    return Impl()->GetPackQueuePackSet(queue);
}
CObjectID CTheDocument::GetSelectedPackQueue() const
{
    return Impl()->GetSelectedPackQueue();
}
// The selection is kept behind Impl(), not in this class. It may therefore differ after a change
// of back end; read it with GetSelectedPackQueue instead of remembering it.
void CTheDocument::SelectPackQueue(const CObjectID& queue)
{
    return Impl()->SelectPackQueue(queue);
}
void CTheDocument::LoadPackQueues(const OrdersFilter& filter, bool build)
{
    return Impl()->LoadPackQueues(filter, build);
}
// No queue is named, so the target has to follow from the record or from the back end's own state.
// The returned ID is the page's, as taken by the SetPackPage... calls.
CObjectID CTheDocument::AddToQueue(const CPackPageRecord& page)
{
    return Impl()->AddToQueue(page);
}
// Layout and plate are set as a pair, and GetPackPageLayout gives them back as a pair. To change
// the plate alone, read both first and pass the same layout again.
void CTheDocument::SetPackPageLayout(const CObjectID& page, const QString& layout, int plate)
{
    return Impl()->SetPackPageLayout(page, layout, plate);
}
void CTheDocument::SetPackPageCopies(const CObjectID& page, int copies)
{
    return Impl()->SetPackPageCopies(page, copies);
}
// The object to look for comes first and its replacement second. Reversed, the call still compiles
// and would ask for the opposite exchange.
void CTheDocument::ChangeInQueueObject(const CTypedObjectID& from, const CTypedObjectID& to)
{
    return Impl()->ChangeInQueueObject(from, to);
}
void CTheDocument::SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectIDList& objects)
{
    return Impl()->SetPackPageExtraObjects(page, objects);
}
void CTheDocument::SetPackPageObjects(const CObjectID& page, const CTypedObjectIDList& objects)
{
    return Impl()->SetPackPageObjects(page, objects);
}
void CTheDocument::ClearPackPageObjects(const CObjectID& page)
{
    return Impl()->ClearPackPageObjects(page);
}
void CTheDocument::DeletePackPage(const CObjectID& page)
{
    return Impl()->DeletePackPage(page);
}
CObjectIDList CTheDocument::GetAllQueuePages() const
{
    return Impl()->GetAllQueuePages();
}
CObjectIDList CTheDocument::GetQueuePages(const CObjectID& queue) const
{
    return Impl()->GetQueuePages(queue);
}
// Here the list to fill is the first parameter, not the last as in GetPackPage or QuerySubjects.
// queue and customer share a type and stand on either side of the typed object, so count the
// positions.
void CTheDocument::FindQueuePagesOfObject(CObjectIDList& pages, const CObjectID& queue, const CTypedObjectID& object, const CObjectID& customer) const
{
    return Impl()->FindQueuePagesOfObject(pages, queue, object, customer);
}
CObjectIDList CTheDocument::FindPackPagesOfObject(const CTypedObjectID& object) const
{
    return Impl()->FindPackPagesOfObject(object);
}
CObjectIDList CTheDocument::FindPackPagesOfOrder(const CObjectID& order) const
{
    return Impl()->FindPackPagesOfOrder(order);
}
CObjectIDList CTheDocument::FindPackPagesOfCustomer(const CObjectID& customer) const
{
    return Impl()->FindPackPagesOfCustomer(customer);
}
void CTheDocument::GetPackPage(const CObjectID& page, CPackPageRecord& record) const
{
    return Impl()->GetPackPage(page, record);
}
QString CTheDocument::GetPackPageOwnerName(const CObjectID& page) const
{
    return Impl()->GetPackPageOwnerName(page);
}
CTypedObjectID CTheDocument::GetPackPageOwner(const CObjectID& page) const
{
    return Impl()->GetPackPageOwner(page);
}
void CTheDocument::GetPackPageLayout(const CObjectID& page, QString& layout, int& plate) const
{
    return Impl()->GetPackPageLayout(page, layout, plate);
}
int CTheDocument::CountPackPagesOfObject(const CTypedObjectID& object) const
{
    return Impl()->CountPackPagesOfObject(object);
}
void CTheDocument::SetQueueFlag(bool flag)
{
    return Impl()->SetQueueFlag(flag);
}
bool CTheDocument::GetQueueFlag() const
{
    return Impl()->GetQueueFlag();
}
bool CTheDocument::IsPackPageHeld(const CObjectID& page) const
{
    return Impl()->IsPackPageHeld(page);
}
bool CTheDocument::IsPackPagePrinted(const CObjectID& page) const
{
    return Impl()->IsPackPagePrinted(page);
}
void CTheDocument::SetPackPageHeld(const CObjectID& page, bool held)
{
    return Impl()->SetPackPageHeld(page, held);
}
void CTheDocument::SetPackPagePrinted(const CObjectID& page, bool printed)
{
    return Impl()->SetPackPagePrinted(page, printed);
}
bool CTheDocument::AssignDigitalPageCustomers()
{
    return Impl()->AssignDigitalPageCustomers();
}
bool CTheDocument::QueueDigitalDelivery(const CObjectID& order)
{
    return Impl()->QueueDigitalDelivery(order);
}
bool CTheDocument::HasPackSet(const QString& code) const
{
    return Impl()->HasPackSet(code);
}
// Turns a code into a key, and SelectPackSet wants the key. Test the bool before using key, which
// this layer does not clear; HasPackSet is enough when the key itself is not needed.
bool CTheDocument::FindPackSet(const QString& code, QString& key) const
{
    return Impl()->FindPackSet(code, key);
}
QString CTheDocument::GetSelectedPackSet() const
{
    return Impl()->GetSelectedPackSet();
}
void CTheDocument::SelectPackSet(const QString& key)
{
    return Impl()->SelectPackSet(key);
}
void CTheDocument::GetPackQueueSorts(CQueueSorts& sorts) const
{
    return Impl()->GetPackQueueSorts(sorts);
}
void CTheDocument::SetPackQueueSorts(const CQueueSorts& sorts)
{
    return Impl()->SetPackQueueSorts(sorts);
}
// Item sheets
CObjectIDList CTheDocument::GetItemSheets() const
{
    return Impl()->GetItemSheets();
}
CObjectID CTheDocument::AddItemSheet(const QString& description)
{
    return Impl()->AddItemSheet(description);
}
void CTheDocument::DeleteItemSheet(const CObjectID& sheet)
{
    return Impl()->DeleteItemSheet(sheet);
}
QString CTheDocument::GetItemSheetDescription(const CObjectID& sheet) const
{
    return Impl()->GetItemSheetDescription(sheet);
}
void CTheDocument::SetItemSheetDescription(const CObjectID& sheet, const QString& description)
{
    return Impl()->SetItemSheetDescription(sheet, description);
}
CTypedObjectIDList CTheDocument::GetItemSheetObjects(const CObjectID& sheet) const
{
    return Impl()->GetItemSheetObjects(sheet);
}
void CTheDocument::SetItemSheetObjects(const CObjectID& sheet, const CTypedObjectIDList& objects)
{
    return Impl()->SetItemSheetObjects(sheet, objects);
}
void CTheDocument::GetItemSheetSorts(const CObjectID& sheet, CQueueSorts& sorts) const
{
    return Impl()->GetItemSheetSorts(sheet, sorts);
}
void CTheDocument::SetItemSheetSorts(const CObjectID& sheet, const CQueueSorts& sorts)
{
    return Impl()->SetItemSheetSorts(sheet, sorts);
}
QString CTheDocument::GetItemSheetLayout(const CObjectID& sheet) const
{
    return Impl()->GetItemSheetLayout(sheet);
}
// The sheet's description, objects, sorts and layout are set one at a time. AddItemSheet takes the
// description alone, so the remaining parts of a new sheet need further calls with the ID it
// answers.
void CTheDocument::SetItemSheetLayout(const CObjectID& sheet, const QString& layout)
{
    return Impl()->SetItemSheetLayout(sheet, layout);
}
CObjectIDList CTheDocument::FindItemSheetsOfObject(const CTypedObjectID& object) const
{
    return Impl()->FindItemSheetsOfObject(object);
}
// Later additions
bool CTheDocument::CanFindImageInDatabase() const
{
    return Impl()->CanFindImageInDatabase();
}
// CanFindImageInDatabase is not consulted here first, so a caller should ask it before offering
// the command. The bool reports the outcome but no image ID comes back.
bool CTheDocument::FindImageInDatabase(QWidget* parent)
{
    return Impl()->FindImageInDatabase(parent);
}
bool CTheDocument::CanLookupInDatabase() const
{
    return Impl()->CanLookupInDatabase();
}
bool CTheDocument::FindSubjectInDatabase(QWidget* parent)
{
    return Impl()->FindSubjectInDatabase(parent);
}
bool CTheDocument::FindFamilyInDatabase(QWidget* parent)
{
    return Impl()->FindFamilyInDatabase(parent);
}
bool CTheDocument::FindFolderInDatabase(QWidget* parent)
{
    return Impl()->FindFolderInDatabase(parent);
}
bool CTheDocument::CanPreviewImages() const
{
    return Impl()->CanPreviewImages();
}
bool CTheDocument::PreviewImage(const CObjectID& image, QWidget* parent)
{
    return Impl()->PreviewImage(image, parent);
}
void CTheDocument::SetTemplateFolder(const QString& folder)
{
    return Impl()->SetTemplateFolder(folder);
}
QString CTheDocument::GetTemplateFolder() const
{
    return Impl()->GetTemplateFolder();
}
bool CTheDocument::EditProperties(QWidget* parent)
{
    return Impl()->EditProperties(parent);
}
// Answers nothing, whereas the other Edit... methods here answer a bool. The caller cannot learn
// from the return whether anything was changed, so refresh whatever depends on it in any case.
void CTheDocument::EditJobCollection(QWidget* parent)
{
    return Impl()->EditJobCollection(parent);
}
void CTheDocument::ClearImagePaths()
{
    return Impl()->ClearImagePaths();
}
void CTheDocument::GetPackSets(CPacks& packs) const
{
    return Impl()->GetPackSets(packs);
}
bool CTheDocument::EditPackSets(QWidget* parent)
{
    return Impl()->EditPackSets(parent);
}
void CTheDocument::GetAspectRatios(int imageType, AspectRatios& ratios) const
{
    return Impl()->GetAspectRatios(imageType, ratios);
}
void CTheDocument::SetAspectRatios(int imageType, const AspectRatios& ratios)
{
    return Impl()->SetAspectRatios(imageType, ratios);
}
bool CTheDocument::EditAspectRatios(QWidget* parent)
{
    return Impl()->EditAspectRatios(parent);
}
void CTheDocument::GetPackages(CPackages& packages) const
{
    return Impl()->GetPackages(packages);
}
void CTheDocument::ResetPackages()
{
    return Impl()->ResetPackages();
}
bool CTheDocument::EditPackages(QWidget* parent)
{
    return Impl()->EditPackages(parent);
}
int CTheDocument::GetColorProfileID(int kind) const
{
    return Impl()->GetColorProfileID(kind);
}
// The ID comes first and the kind second, both int, while GetColorProfileID takes the kind alone.
// For ID 5 and kind 1 the call is (5, 1); (1, 5) compiles too and means something else.
bool CTheDocument::SetColorProfileID(int id, int kind)
{
    return Impl()->SetColorProfileID(id, kind);
}
// An IStream has one seek position, and it is not moved here. If 500 bytes were written from the
// start, the position is at 500, and a reader beginning there finds nothing; seek back to 0 before
// passing the same stream to SetColorProfileData.
bool CTheDocument::GetColorProfileData(IStream* stream, int kind) const
{
    return Impl()->GetColorProfileData(stream, kind);
}
void CTheDocument::SetColorProfile(const QByteArray& profile, int kind)
{
    return Impl()->SetColorProfile(profile, kind);
}
void CTheDocument::SetColorProfileData(IStream* stream, int kind)
{
    return Impl()->SetColorProfileData(stream, kind);
}
void CTheDocument::ResetChromaKeyImages()
{
    return Impl()->ResetChromaKeyImages();
}
void CTheDocument::ClearCaches()
{
    return Impl()->ClearCaches();
}
// Like CopyImageFrom, this takes a back end as source, but it has no imageType. A call cannot be
// moved between them by changing the name alone, since the remaining int would be in the wrong
// place.
CObjectID CTheDocument::InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number)
{
    return Impl()->InsertImageFrom(source, image, number);
}
CObjectID CTheDocument::AddFolder(const CFolderRecord& folder, const CObjectID& parent)
{
    return Impl()->AddFolder(folder, parent);
}
// Takes a finished record and a home folder, in contrast to CreateSubject with its separate label,
// values and key. The ID to use afterwards is the returned one; the record is const and cannot be
// updated with it.
CObjectID CTheDocument::AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder)
{
    return Impl()->AddSubject(subject, homeFolder);
}
CObjectID CTheDocument::AddFamilySet(const CFamilySetRecord& set)
{
    return Impl()->AddFamilySet(set);
}
CObjectID CTheDocument::AddFamily(const CFamilyRecord& family, const CObjectID& set)
{
    return Impl()->AddFamily(family, set);
}
int CTheDocument::GetHeaderCount() const
{
    return Impl()->GetHeaderCount();
}
UsageRecord CTheDocument::GetCreationUsage() const
{
    return Impl()->GetCreationUsage();
}
UsageRecord CTheDocument::GetLastSaveUsage() const
{
    return Impl()->GetLastSaveUsage();
}
QString CTheDocument::GetAttributeText1() const
{
    return Impl()->GetAttributeText1();
}
QString CTheDocument::GetAttributeText2() const
{
    return Impl()->GetAttributeText2();
}
QString CTheDocument::GetAttributeText3() const
{
    return Impl()->GetAttributeText3();
}
QString CTheDocument::GetAttributeText4() const
{
    return Impl()->GetAttributeText4();
}
// For const documents, the result points to const designs, which stops a reader from changing them
// by accident. Which overload runs depends on whether the document is const at the call site, not
// on how the result is used.
const CDesigns* CTheDocument::GetDesigns() const
{
    return Impl()->GetDesigns();
}
// Gives write access to the designs. The pointer leads to data reached through the current back
// end, so fetch it when needed and do not keep it across a change of back end.
CDesigns* CTheDocument::GetDesigns()
{
    return Impl()->GetDesigns();
}
void CTheDocument::Freeze(int value)
{
    return Impl()->Freeze(value);
}
// Answers a bool where Freeze answers nothing. No count or pairing of the two calls is kept here,
// so the caller has to match each Freeze with its Unfreeze and pass the fitting value.
bool CTheDocument::Unfreeze(int value)
{
    return Impl()->Unfreeze(value);
}
