// The storage interface of one job: every operation the program reads or changes a job with,
// implemented by the database and the job-file back ends.
#pragma once

#include "model/creationinfo.h"
#include "model/details.h"
#include "document/documenttypes.h"
#include "document/usage.h"
#include "model/cropscale.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/graphicscache.h"
#include "model/group.h"
#include "model/groupnames.h"
#include "model/imagesrecord.h"
#include "model/itemslist.h"
#include "model/objectid.h"
#include "model/orientation.h"
#include "document/jobdetailssetup.h"
#include "model/customers.h"
#include "platform/com/variant.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class CTheDocument;
class Event;
class GraphicsCache;
class QWidget;
struct IStream;
namespace zorImage {
struct IBitmap;
struct IImage;
} // namespace zorImage

// Records of topics whose own files define them.

class CProduct;
class CProductList;
class COffer;
class CImageSource;
class CImageProcessing;
class KnockoutProvider;
class LookupSubjectQuery;
class COrderRecord;
class CPreOrderItems;
class CPreOrderEntries;
class CPreOrderItemMap;
class COrderItemTemplates;
class COrderItemProductOptions;
class IdentifyIterator;
class IdentifyData;
class BackgroundErrorHandler;
class CRegistration;
class CGroupHeader;
class CCompositeHeader;
class CCompositeRecord;
class OrdersFilter;
class CPackPageRecord;
class CQueueSorts;
class CPacks;
class AspectRatios;
class CPackages;
class CDesigns;

using KnockoutProviderPtr = std::shared_ptr<KnockoutProvider>;
using IdentifyIteratorPtr = std::shared_ptr<IdentifyIterator>;

class CTheDocumentImpl : public QObject {
    Q_OBJECT

public:
    // document: the owning document (may be null: a back end without one raises no events).
    explicit CTheDocumentImpl(CTheDocument* document);
    ~CTheDocumentImpl() override;

    CTheDocument* GetDocument() const { return m_document; }
    // The document is going while others still hold this back end: it raises nothing from now on.
    void DetachDocument() { m_document = nullptr; }
    int GetFreezeCount() const { return m_freezeCount; }
    int GetChromaKeyMode() const { return m_chromaKeyMode; }

    // Kind 1 FolderExists, 2 SubjectExists, 4 FamilyExists, 6 ImageExists; any other kind throws
    // std::invalid_argument.
    bool IsValidObjectID(const CTypedObjectID& object) const;

    // The document's field lookup: dates and times, job texts, the job's numbering, then the
    // job's details and, for kind 1, a graphic by id.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind);
    // One object's details field: kind 0 its value as text, kind 1 the graphic its value names.
    bool FindDetailsField(const CObjectDetails& details, const QString& name, int flags, VARIANT* value, int kind);


    // Job information for texts
    virtual bool GetDateTimeInfo(const QString& name, VARIANT* value, int kind) const;
    virtual bool GetJobInfo(const QString& name, VARIANT* value, int kind) const;
    virtual bool GetJobNumberInfo(const QString& name, VARIANT* value, int kind) const;

    // Lifecycle and state
    virtual bool NewDocument(const QString& path, DWORD flags, const JobAttributes& attributes, bool loadDesigns) = 0;
    virtual bool OpenJob(const QVariant& jobId, bool readOnly) = 0;
    virtual bool OpenDocument(const QString& path, DWORD flags) = 0;
    virtual bool ReopenDocument(DWORD flags) = 0;
    virtual bool SaveDocument();
    virtual bool SaveDocumentAs();
    virtual bool CloseDocument();
    virtual bool CompactDocument();
    virtual bool DeleteDocument();
    virtual bool SaveCopyAs(const QString& path);
    virtual void SetActive(bool active);
    virtual void RefreshDocument();
    virtual bool SaveModified() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsUntitled() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool WasConverted() const = 0;
    virtual bool IsBusy() const = 0;
    virtual bool IsModified() const = 0;
    virtual QString EnsureJobKey() = 0;
    virtual QString RenewJobKey() = 0;
    virtual QString GetJobKey() const = 0;
    virtual QString GetJobGID() const = 0;
    virtual bool GetMonitorMismatched() const = 0;
    virtual void SetMonitorMismatched(bool monitor) = 0;
    virtual QVariant GetJobID() const = 0;
    virtual QVariantList GetPreviousJobsInCollection(int distance) const;
    virtual bool IsImageTypeIndexed(int imageType) const = 0;
    virtual bool IsPrimaryImageFirst() const = 0;
    virtual QString GetPathName() const = 0;
    virtual QString GetTitle() const = 0;
    virtual QString GetFileName() const = 0;
    virtual void GetJobCollectionYearSequence(QString& year, int& sequence) const;
    virtual bool IsDatabase() const;
    virtual bool SupportsOrderSets() const;
    virtual void GetProduct(const QString& productKey, CProduct& product) const = 0;
    virtual void GetOrderedProducts(CProductList& products) const = 0;
    virtual void SaveProduct(const CProduct& product) = 0;
    virtual void GetOffer(COffer& offer) const = 0;
    virtual bool SaveOffer(const COffer& offer, const QString& season, const QString& workspace, const QString& account) = 0;

    // Images
    virtual int GetDraftSize(int kind) const = 0;
    virtual bool GetPrimaryImageFirst() const = 0;
    virtual int GetImageCount(int imageType) const = 0;
    virtual CImageRecord GetImageRecord(const CObjectID& image) const = 0;
    virtual QByteArray GetImageGIDString(const CObjectID& image) const = 0;
    virtual CObjectID FindImageByGID(const QByteArray& gid) const = 0;
    virtual QString EnsureImageKey(const CObjectID& image) = 0;
    virtual void SetImageKey(const CObjectID& image, const QString& key) = 0;
    virtual QString GetImageKey(const CObjectID& image) const = 0;
    virtual CObjectID FindImageByKey(const QString& key) const = 0;
    virtual void ReplaceImage(const CObjectID& image, const CImageSource& source) = 0;
    virtual CObjectID AddImage(int imageType, const CImageSource& source, int number) = 0;
    virtual CObjectID AddIndexedImage(int imageType, const CImageSource& source, int index) = 0;
    virtual CObjectID InsertImage(int imageType, const CImageSource& source, int number) = 0;
    virtual void UpdateImageFile(const CObjectID& image, const QString& file) = 0;
    virtual void SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file) = 0;
    virtual CObjectID CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number) = 0;
    virtual void DeleteImages(const CObjectIDList& images) = 0;
    virtual void DeleteImage(const CObjectID& image) = 0;
    virtual CObjectID DuplicateImage(const CObjectID& image) = 0;
    virtual bool IsImageDuplicate(const CObjectID& image) const = 0;
    virtual CObjectIDList GetAllImages() const = 0;
    virtual CObjectIDList GetImages(int imageType) const = 0;
    virtual bool ImageExists(const CObjectID& image) const = 0;
    virtual bool IsValidImageIndex(int imageType, int index) const = 0;
    virtual void SetChromaKeyMode(int mode);
    virtual zorImage::IBitmap* GetImageBitmap(const CObjectID& image, int kind, int budget) = 0;
    virtual zorImage::IBitmap* GetExternalImage(const CObjectID& image) = 0;
    virtual zorImage::IBitmap* GetImageOriginal(const CObjectID& image) = 0;
    virtual zorImage::IBitmap* GetImageOriginalScaled(const CObjectID& image, int budget) = 0;
    virtual ImageFaces GetImageFaces(const CObjectID& image) const = 0;
    virtual void SetImageFaces(const CObjectID& image, const ImageFaces& faces) = 0;
    virtual void ClearImageFaces(const CObjectID& image) = 0;
    virtual int GetImageKnockoutState(const CObjectID& image, QString& message) const = 0;
    virtual bool HasImageAlphaData(const CObjectID& image) const = 0;
    virtual bool HasImageAlpha(const CObjectID& image) const = 0;
    virtual int GetImageDefaultKind(const CObjectID& image) const = 0;
    virtual void SetImageDefaultKind(const CObjectID& image, int kind) = 0;
    virtual int GetImageKind(const CObjectID& image, int kind) const = 0;
    // Codes: 0 the unprocessed draft, 1 and 3 the processed image, 2 and 4 the keyed image.
    virtual zorImage::IBitmap* GetImageObject(const CObjectID& image, int kind, int code) = 0;
    virtual zorImage::IBitmap* GetImageDefaultBitmap(const CObjectID& image, int kind, int code) = 0;
    virtual zorImage::IBitmap* GetImageFullObject(const CObjectID& image, int kind) = 0;
    virtual HRESULT CheckImageFile(const CObjectID& image) = 0;
    virtual zorImage::IImage* GetImageKeyedObject(const CObjectID& image, int kind) = 0;
    virtual zorImage::IBitmap* GetOriginalImage(const CObjectID& image) = 0;
    virtual zorImage::IBitmap* GetAlphaImage(const CObjectID& image) = 0;
    virtual int GetImageType(const CObjectID& image) const = 0;
    virtual QSize GetImageSize(const CObjectID& image, int flags) = 0;
    virtual bool IsImageWithoutThumbnail(const CObjectID& image) const = 0;
    virtual bool IsImageSpecial(const CObjectID& image) const = 0;
    // Points the image at another file, and at another mask file when one is given; false for an
    // image the job does not hold.
    virtual bool SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile) = 0;
    virtual QStringList GetImagePaths(const CObjectID& image, int flags) const = 0;
    virtual CObjectID FindImageByName(const QString& name) const = 0;
    virtual int GetImageIndex(const CObjectID& image) const = 0;
    virtual CObjectID GetImageAt(int imageType, int index) const = 0;
    virtual ImageViewSets GetImageViewSets() const = 0;
    virtual CObjectID AddImageViewSet(const QString& code) = 0;
    virtual void SetImageViewSetCode(const CObjectID& viewSet, const QString& code) = 0;
    virtual void DeleteImageViewSet(const CObjectID& viewSet) = 0;
    virtual CropScale GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const = 0;
    virtual CropScale GetImageView(const CObjectID& image, const CObjectID& viewSet) const = 0;
    virtual ColorCorrection GetImageColorCorrection(const CObjectID& image) const = 0;
    virtual void GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const = 0;
    virtual CChromaKey GetImageChromaKey(const CObjectID& image) const = 0;
    virtual int GetImageRotate(const CObjectID& image) const = 0;
    virtual ImageMarks GetImageMarks(const CObjectID& image) const = 0;
    virtual void SetImageCrop(const CObjectID& image, const CropScale& crop) = 0;
    virtual void SetImagesCrop(const CObjectIDList& images, const CropScale& crop) = 0;
    virtual void SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop) = 0;
    virtual void SetImagesView(const CObjectIDList& images, const CObjectID& viewSet, const CropScale& crop) = 0;
    virtual void SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction) = 0;
    virtual void SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction) = 0;
    virtual void SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey) = 0;
    virtual void SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey) = 0;
    virtual void SetImageRotate(const CObjectID& image, int rotate) = 0;
    virtual void SetImagesRotate(const CObjectIDList& images, int rotate) = 0;
    virtual void SetImageMarks(const CObjectID& image, const ImageMarks& marks) = 0;
    virtual bool IsImageOff(const CObjectID& image) const = 0;
    virtual void SetImageOff(const CObjectID& image, bool on) = 0;
    virtual bool IsImageTagged(const CObjectID& image) const = 0;
    virtual void SetImageTagged(const CObjectID& image, bool on) = 0;
    virtual bool IsImageInLab(const CObjectID& image) const = 0;
    virtual void SetImageInLab(const CObjectID& image, bool on) = 0;
    virtual bool IsImagePreference0(const CObjectID& image) const = 0;
    virtual void SetImagePreference0(const CObjectID& image) = 0;
    virtual bool IsImagePreference1(const CObjectID& image) const = 0;
    virtual void SetImagePreference1(const CObjectID& image) = 0;
    virtual bool IsImagePreference2(const CObjectID& image) const = 0;
    virtual void SetImagePreference2(const CObjectID& image) = 0;
    virtual bool IsImagePreference3(const CObjectID& image) const = 0;
    virtual void SetImagePreference3(const CObjectID& image) = 0;
    virtual bool IsImageThumbnailMissing(const CObjectID& image, int kind) const = 0;
    virtual QString GetImageFile(const CObjectID& image) const = 0;
    virtual QString GetImageFullPath(const CObjectID& image, int kind) const = 0;
    virtual void CreateImageThumbnails(const CObjectIDList& images) = 0;
    virtual void RewriteImageFile(const CObjectID& image) = 0;
    virtual QString GetKnockoutUnavailableReason() const = 0;
    virtual KnockoutProviderPtr GetKnockoutProvider() = 0;
    virtual void SetImageOrientation(const CObjectID& image, const ImageOrientation& orientation) = 0;
    virtual TextSet GetSubjectPoses() const = 0;
    virtual TextSet GetFamilyPoses() const = 0;
    virtual TextSet GetFolderPoses() const = 0;
    virtual TextSet GetImagePose(const CObjectID& image) const = 0;
    virtual void SetImagePose(const CObjectID& image, const QString& pose) = 0;
    virtual void ClearImagePose(const CObjectID& image) = 0;
    virtual void SetImagePrimary(const CObjectID& image) = 0;
    virtual bool IsImageMaskOn(const CObjectID& image) const = 0;
    virtual void SetImageMaskOn(const CObjectID& image, bool on) = 0;
    virtual void SetImageMaskID(const CObjectID& image, const CObjectID& mask) = 0;
    virtual CObjectID GetImageMaskID(const CObjectID& image) const = 0;
    virtual void ClearImageMask(const CObjectID& image) = 0;
    virtual zorImage::IBitmap* GetImageMaskBitmap(const CObjectID& image, int option) = 0;
    virtual bool IsImageBackgroundOn(const CObjectID& image) const = 0;
    virtual void SetImageBackgroundOn(const CObjectID& image, bool on) = 0;
    virtual void SetImageBackgroundID(const CObjectID& image, const CObjectID& background) = 0;
    virtual CObjectID GetImageBackgroundID(const CObjectID& image) const = 0;
    virtual void ClearImageBackground(const CObjectID& image) = 0;
    virtual void AddImageRetouch(const CObjectID& image, const QString& retouch) = 0;
    virtual bool IsImageRetouched(const CObjectID& image) const = 0;

    // Details
    virtual CDetailsSetup GetDetailFields() const = 0;
    virtual void SetFileDetailFields(const CDetailsFields& fields) = 0;
    virtual void SetFolderDetailFields(const CDetailsFields& fields) = 0;
    virtual void SetItemDetailFields(const CDetailsFields& fields) = 0;
    virtual void SetFamilyDetailFields(const CDetailsFields& fields) = 0;
    virtual void SetImageDetailFields(const CDetailsFields& fields) = 0;
    virtual void SetFolderAsTags(const CDetailsTags& tags) = 0;
    virtual void SetItemAsTags(const CDetailsTags& tags) = 0;
    virtual void SetFamilyAsTags(const CDetailsTags& tags) = 0;
    virtual void SetImageAsTags(const CDetailsTags& tags) = 0;
    virtual QString GetSubjectIdentityField() const;
    virtual QString GetFamilyIdentityField() const;
    virtual QString GetFolderIdentityField() const;
    virtual void SetSubjectIdentityField(const QString& field);
    virtual void SetFamilyIdentityField(const QString& field);
    virtual void SetFolderIdentityField(const QString& field);
    virtual bool EditDetailFields(QWidget* parent) = 0;

    // Images, continued
    virtual CDetailsValues GetImageDetails(const CObjectID& image) const = 0;
    virtual Variant GetImageDetail(const CObjectID& image, const CObjectID& field) const = 0;
    virtual void SetImageDetails(const CObjectID& image, const CDetailsValues& values) = 0;
    virtual void SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value) = 0;
    virtual void SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value) = 0;
    virtual CObjectDetails GetImageExtras(const CObjectID& image) const = 0;
    virtual void SetImageFolder(const CObjectID& image, const CObjectID& folder) = 0;
    virtual bool HasImageFolder(const CObjectID& image) const = 0;
    virtual CObjectID GetImageFolder(const CObjectID& image) const = 0;
    virtual CObjectIDList GetImagesOfFolder(const CObjectID& folder) const = 0;
    virtual void SetFolderImage(const CObjectID& folder, const CObjectID& image) = 0;
    virtual bool HasFolderImage(const CObjectID& folder) const = 0;
    virtual CObjectID GetFolderImage(const CObjectID& folder) const = 0;
    virtual bool IsImageFolderImage(const CObjectID& image) const = 0;
    virtual CObjectID GetFolderOfFolderImage(const CObjectID& image) const = 0;

    // Job details
    virtual CDetailsValues GetJobDetails() const = 0;
    virtual void SetJobDetails(const CDetailsValues& values) = 0;
    virtual void SetJobDetail(const CObjectID& field, const VARIANT& value) = 0;
    virtual TextSet GetJobTags() const = 0;
    virtual void SetJobTags(const TextSet& tags) = 0;

    // Folders
    virtual CObjectID CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values, const QString& key) = 0;
    virtual void DeleteFolder(const CObjectID& folder) = 0;
    virtual void SetFolderParent(const CObjectID& folder, const CObjectID& parent) = 0;
    virtual bool IsFolderChangeAllowed(const CObjectID& folder) const = 0;
    virtual bool IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const = 0;
    virtual CObjectIDList GetFolders() const = 0;
    virtual bool FolderExists(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetChildFolders(const CObjectID& parent) const = 0;
    virtual CObjectID GetFolderParent(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetTopFolders() const = 0;
    virtual CFolderRecord GetFolder(const CObjectID& folder) const = 0;
    virtual QByteArray GetFolderGIDString(const CObjectID& folder) const = 0;
    virtual CObjectID FindFolderByGID(const QByteArray& gid) const = 0;
    virtual QString GetFolderIdentifier(const CObjectID& folder) const = 0;
    virtual void SetFolderIdentifier(const CObjectID& folder, const QString& identifier) = 0;
    virtual QString EnsureFolderKey(const CObjectID& folder) = 0;
    virtual void SetFolderKey(const CObjectID& folder, const QString& key) = 0;
    virtual QString GetFolderKey(const CObjectID& folder) const = 0;
    virtual CObjectID FindFolderByKey(const QString& key) const = 0;
    virtual CObjectID FindFolderByIdentifier(const QString& identifier) const = 0;
    virtual QString GetFolderName(const CObjectID& folder) const = 0;
    virtual CDetailsValues GetFolderDetails(const CObjectID& folder) const = 0;
    virtual Variant GetFolderDetail(const CObjectID& folder, const CObjectID& field) const = 0;
    virtual void SetFolderName(const CObjectID& folder, const QString& name) = 0;
    virtual void SetFolderLabel(const CObjectID& folder, const QString& label) = 0;
    virtual void SetFolderDetails(const CObjectID& folder, const CDetailsValues& values) = 0;
    virtual void SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value) = 0;
    virtual TextSet GetFolderTags(const CObjectID& folder) const = 0;
    virtual void SetFolderTags(const CObjectID& folder, const TextSet& tags) = 0;
    virtual void SetFolderExcludeOnline(const CObjectID& folder, DWORD flags) = 0;
    virtual DWORD GetFolderExcludeOnline(const CObjectID& folder) const = 0;
    virtual void SetFolderPresentOnline(const CObjectID& folder, DWORD flags) = 0;
    virtual DWORD GetFolderPresentOnline(const CObjectID& folder) const = 0;
    virtual bool FolderHasMatchedImages(const CObjectID& folder) const = 0;
    virtual ImageStatus GetFolderImageStatus(const CObjectID& folder) const = 0;
    virtual CObjectID GetFolderPrimaryImage(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetFolderImages(const CObjectID& folder) const = 0;
    virtual void ClearFolderPrimary(const CObjectID& folder) = 0;
    virtual TextSet GetFolderImagePoses(const CObjectID& folder) const = 0;
    virtual CObjectID GetFolderImageByPose(const CObjectID& folder, const QString& pose) const = 0;

    // Subjects
    virtual CObjectID CreateSubjectDefault(const CObjectID& folder) = 0;
    virtual void AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) = 0;
    virtual CObjectID CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) = 0;
    virtual void AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder) = 0;
    virtual bool IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const = 0;
    virtual void RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder) = 0;
    virtual CObjectIDList GetSubjectFolders(const CObjectID& subject) const = 0;
    virtual void AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) = 0;
    virtual void SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) = 0;
    virtual bool HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const = 0;
    virtual QString GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const = 0;
    virtual void RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder) = 0;
    virtual void ClearSubjectRelationships(const CObjectID& subject) = 0;
    virtual CObjectIDList GetSubjectRelationshipFolders(const CObjectID& subject) const = 0;
    virtual void DeleteSubject(const CObjectID& subject) = 0;
    virtual CObjectIDList GetSubjects() const = 0;
    virtual CObjectIDList GetFolderSubjects(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetSubjectsInFolder(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetFolderRelationships(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetSubjectsWithoutFolder() const = 0;
    virtual bool SubjectExists(const CObjectID& subject) const = 0;
    virtual void SetSubjectFlag(const CObjectID& subject, bool value) = 0;
    virtual bool GetSubjectFlag(const CObjectID& subject) const = 0;
    virtual CSubjectRecord GetSubject(const CObjectID& subject) const = 0;
    virtual QByteArray GetSubjectGIDString(const CObjectID& subject) const = 0;
    virtual CObjectID FindSubjectByGID(const QByteArray& gid) const = 0;
    virtual QString GetSubjectIdentifier(const CObjectID& subject) const = 0;
    virtual void SetSubjectIdentifier(const CObjectID& subject, const QString& identifier) = 0;
    virtual void SetSubjectKey(const CObjectID& subject, const QString& key) = 0;
    virtual QString GetSubjectKey(const CObjectID& subject) const = 0;
    virtual CObjectID FindSubjectByKey(const QString& key) const = 0;
    virtual CObjectID FindSubjectByIdentifier(const QString& identifier) const = 0;
    virtual QString GetSubjectName(const CObjectID& subject) const = 0;
    virtual CObjectIDList FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const = 0;
    virtual CObjectIDList FindSubjectsByLabel(const QString& label) const = 0;
    virtual CDetailsValues GetSubjectDetails(const CObjectID& subject) const = 0;
    virtual Variant GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const = 0;
    virtual void SetSubjectLabel(const CObjectID& subject, const QString& label) = 0;
    virtual void SetSubjectLabels(const CObjectID& subject, const QString& labels) = 0;
    virtual void SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values) = 0;
    virtual void SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value) = 0;
    virtual QString GetSubjectLastName(const CObjectID& subject) const = 0;
    virtual QString GetSubjectFirstName(const CObjectID& subject) const = 0;
    virtual QString GetSubjectMiddleName(const CObjectID& subject) const = 0;
    virtual QString GetSubjectNameKey(const CObjectID& subject) const = 0;
    virtual CObjectIDList GetSubjectAllFolders(const CObjectID& subject) const = 0;
    virtual CObjectIDList GetSubjectRelationships(const CObjectID& subject) const = 0;
    virtual void SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder) = 0;
    virtual CObjectID GetSubjectHomeFolder(const CObjectID& subject) const = 0;
    virtual bool HasSubjectHomeFolder(const CObjectID& subject) const = 0;
    virtual bool SubjectHasMatchedImages(const CObjectID& subject) const = 0;
    virtual ImageStatus GetSubjectImageStatus(const CObjectID& subject) const = 0;
    virtual CObjectID GetSubjectPrimaryImage(const CObjectID& subject) const = 0;
    virtual CObjectIDList GetSubjectImages(const CObjectID& subject) const = 0;
    virtual void ClearSubjectPrimary(const CObjectID& subject) = 0;
    virtual CObjectIDList FindSubjectsByIdValue(const QString& value) const = 0;
    virtual CObjectIDList FindSubjectsByLists(const QStringList& lastNames, const QStringList& firstNames, const QStringList& idValues, const QStringList& folderNames) const = 0;
    virtual TextSet GetSubjectImagePoses(const CObjectID& subject) const = 0;
    virtual CObjectID GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const = 0;
    virtual IndicatorSettings GetIndicatorSettings() const = 0;
    virtual void SetIndicatorSettings(const IndicatorSettings& settings) = 0;
    virtual void SetSubjectHeight(const CObjectID& subject, const QString& height) = 0;
    virtual QString GetSubjectHeight(const CObjectID& subject) const = 0;
    virtual void QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const = 0;

    // Families
    virtual CObjectIDList GetFamilySets() const = 0;
    virtual CObjectID CreateFamilySet(const QString& name, const QString& key) = 0;
    virtual void DeleteFamilySet(const CObjectID& set) = 0;
    virtual void SetFamilySetName(const CObjectID& set, const QString& name) = 0;
    virtual QString GetFamilySetName(const CObjectID& set) const = 0;
    virtual CFamilySetRecord GetFamilySet(const CObjectID& set) const = 0;
    virtual void SetFamilySetKey(const CObjectID& set, const QString& key) = 0;
    virtual QString GetFamilySetKey(const CObjectID& set) const = 0;
    virtual CObjectID FindFamilySetByKey(const QString& key) const = 0;
    virtual CObjectID CreateFamily(const CObjectID& set, const QString& name, const CDetailsValues& values, const QString& key) = 0;
    virtual void DeleteFamily(const CObjectID& family) = 0;
    virtual void SetFamilySet(const CObjectID& family, const CObjectID& set) = 0;
    virtual bool IsFamilyChangeAllowed(const CObjectID& family) const = 0;
    virtual bool IsFamilySetChangeAllowed(const CObjectID& set) const = 0;
    virtual void AddFamilyToFolder(const CObjectID& family, const CObjectID& folder) = 0;
    virtual bool IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const = 0;
    virtual void RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder) = 0;
    virtual CObjectIDList GetFamilyFolders(const CObjectID& family) const = 0;
    virtual CObjectIDList GetFamilies() const = 0;
    virtual CObjectIDList GetFamiliesInSet(const CObjectID& set) const = 0;
    virtual CObjectIDList GetFamiliesInFolder(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetFamiliesWithoutFolder() const = 0;
    virtual bool FamilyExists(const CObjectID& family) const = 0;
    virtual CObjectID GetFamilySetOfFamily(const CObjectID& family) const = 0;
    virtual CFamilyRecord GetFamily(const CObjectID& family) const = 0;
    virtual QByteArray GetFamilyGIDString(const CObjectID& family) const = 0;
    virtual CObjectID FindFamilyByGID(const QByteArray& gid) const = 0;
    virtual QString GetFamilyIdentifier(const CObjectID& family) const = 0;
    virtual void SetFamilyIdentifier(const CObjectID& family, const QString& identifier) = 0;
    virtual QString EnsureFamilyKey(const CObjectID& family) = 0;
    virtual void SetFamilyKey(const CObjectID& family, const QString& key) = 0;
    virtual QString GetFamilyKey(const CObjectID& family) const = 0;
    virtual CObjectID FindFamilyByKey(const QString& key) const = 0;
    virtual CObjectID FindFamilyByIdentifier(const QString& identifier) const = 0;
    virtual QString GetFamilyLabel(const CObjectID& family) const = 0;
    virtual CObjectIDList FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const = 0;
    virtual CObjectIDList FindFamiliesByLabel(const QString& label) const = 0;
    virtual QString GetFamilyName(const CObjectID& family) const = 0;
    virtual CDetailsValues GetFamilyDetails(const CObjectID& family) const = 0;
    virtual Variant GetFamilyDetail(const CObjectID& family, const CObjectID& field) const = 0;
    virtual void SetFamilyName(const CObjectID& family, const QString& name) = 0;
    virtual void SetFamilyLabel(const CObjectID& family, const QString& label) = 0;
    virtual void SetFamilyLabels(const CObjectID& family, const QString& labels) = 0;
    virtual void SetFamilyDetails(const CObjectID& family, const CDetailsValues& values) = 0;
    virtual void SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value) = 0;
    virtual TextSet GetFamilyTags(const CObjectID& family) const = 0;
    virtual void SetFamilyTags(const CObjectID& family, const TextSet& tags) = 0;
    virtual CFamilyMembers GetFamilyMembers(const CObjectID& family) const = 0;
    virtual void AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order) = 0;
    virtual void RemoveFamilyMember(const CObjectID& family, const CObjectID& subject) = 0;
    virtual QString GetFamilyMember(const CObjectID& family, const CObjectID& subject) const = 0;
    virtual void SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const QString& order) = 0;
    virtual CObjectIDList GetSubjectFamilies(const CObjectID& subject) const = 0;
    virtual CObjectIDList GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const = 0;
    virtual CObjectID GetSubjectFamily(const CObjectID& subject) const = 0;
    virtual bool HasSubjectFamily(const CObjectID& subject) const = 0;
    virtual void SetFamilyFolder(const CObjectID& family, const CObjectID& folder) = 0;
    virtual CObjectID GetFamilyFolder(const CObjectID& family) const = 0;
    virtual bool HasFamilyFolder(const CObjectID& family) const = 0;
    virtual bool FamilyHasMatchedImages(const CObjectID& family) const = 0;
    virtual ImageStatus GetFamilyImageStatus(const CObjectID& family) const = 0;
    virtual CObjectID GetFamilyPrimaryImage(const CObjectID& family) const = 0;
    virtual CObjectIDList GetFamilyImages(const CObjectID& family) const = 0;
    virtual void ClearFamilyPrimary(const CObjectID& family) = 0;
    virtual CObjectIDList FindFamiliesByIdValue(const QString& value) const = 0;
    virtual TextSet GetFamilyImagePoses(const CObjectID& family) const = 0;
    virtual CObjectID GetFamilyImageByPose(const CObjectID& family, const QString& pose) const = 0;

    // Orders, pre-orders and retouches
    virtual CObjectIDList GetPreOrderSets() const = 0;
    virtual CObjectID AddPreOrderSet(const QString& name) = 0;
    virtual void MovePreOrdersToSet(const CObjectID& from, const CObjectID& to) = 0;
    virtual bool DeletePreOrderSet(const CObjectID& set) = 0;
    virtual void SetPreOrderSetName(const CObjectID& set, const QString& name) = 0;
    virtual QString GetPreOrderSetName(const CObjectID& set) const = 0;
    virtual CObjectIDList GetOrders() const = 0;
    virtual CObjectIDList GetOrderKeys(int source) const = 0;
    virtual void GetOrder(const CObjectID& order, COrderRecord& record) const = 0;
    virtual CObjectID GetOrderKeyOfItem(const CObjectID& item) const = 0;
    virtual void ImportOnlineOrder(const COrderRecord& order) = 0;
    virtual void DeleteOrder(const CObjectID& order) = 0;
    virtual QString GetOrderKey(const CObjectID& order) const = 0;
    virtual QString GetOrderItemKey(const CObjectID& item) const = 0;
    virtual CObjectID GetOrderID(const QString& key) const = 0;
    virtual CObjectID GetOrderItemID(const QString& key) const = 0;
    virtual void SetOrderItemText(const CObjectID& item, const QString& name, const QString& text) = 0;
    virtual void AddIdentifiedLookup(const CObjectID& item, const CTypedObjectID& object) = 0;
    virtual void GetIdentifiedLookups(const CObjectID& item, CTypedObjectIDList& objects) const = 0;
    virtual void SetOrderItemIdentifyStatus(const CObjectID& item, int status) = 0;
    virtual CObjectIDList GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds, const IntList& filter) const = 0;
    virtual CObjectIDList GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const = 0;
    virtual void MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) = 0;
    virtual bool ArePreOrderItemsInOffer(const CPreOrderItems& items) const;
    virtual CObjectID ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) = 0;
    virtual CObjectID SetPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) = 0;
    virtual void GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const = 0;
    virtual void GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set, CPreOrderItemMap& items) const = 0;
    virtual void GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const = 0;
    virtual void DeletePreOrder(const CTypedObjectID& object, const CObjectID& set) = 0;
    virtual bool HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const = 0;
    virtual void SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items) = 0;
    virtual void CreateRetouches();
    virtual bool CountUnprocessedPreOrders() const;
    virtual void BuildOrdersFromPreOrders();
    virtual void UnprocessPreOrders(const CObjectID& set);
    virtual CObjectIDList GetRetouches() const = 0;
    virtual bool LockRetouch(const CObjectID& retouch) = 0;
    virtual void ReleaseRetouch(const CObjectID& retouch) = 0;
    virtual QString GetOfferDescription() const;
    virtual QString GetPackageCode(const QString& package) const = 0;
    virtual QString GetPackageName(const QString& package) const = 0;
    virtual QString GetPackageDescription(const QString& package) const = 0;
    virtual int GetPackageSequence(const QString& package) const = 0;
    virtual COleCurrency GetPackagePrice(const QString& package, int copies) const;
    virtual QStringList GetPackageProducts(const QStringList& products) const;
    virtual void GetOrderItemTemplates(const CTypedObjectID& object, int productType, COrderItemTemplates& templates) const = 0;
    virtual void GetOrderItemProductOptions(const CTypedObjectID& object, int productType, COrderItemProductOptions& options) const = 0;
    virtual COleCurrency GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const = 0;
    virtual void SetPrePaid(bool prePaid) = 0;
    virtual bool IsPrePaid() const = 0;
    virtual void SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set) = 0;
    virtual bool HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const = 0;
    virtual void SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set) = 0;
    virtual QString GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const = 0;
    virtual void SetRetouchPending(const CTypedObjectID& object, bool pending, int status) = 0;
    virtual bool IsRetouchPending(const CTypedObjectID& object) const = 0;

    // Identify
    virtual IdentifyIteratorPtr CreateIdentifyIterator(const IdentifyData& data) = 0;

    // Customers
    virtual bool CustomerExists(const CObjectID& customer) const = 0;
    virtual CObjectID FindCustomerByKey(const QString& key) const = 0;
    virtual CObjectID FindCustomerByUsername(const QString& username) const = 0;
    virtual CObjectIDList SearchCustomers(const QString& text) const = 0;
    virtual CObjectID AddCustomer(const CCustomer& customer) = 0;
    virtual CCustomer GetCustomer(const CObjectID& customer) const = 0;
    virtual void UpdateCustomer(const CObjectID& id, const CCustomer& customer) = 0;
    virtual void DeleteCustomer(const CObjectID& customer) = 0;
    virtual CObjectIDList GetCustomers() const = 0;
    virtual CObjectID EnsureObjectCustomer(const CTypedObjectID& object) = 0;

    // Notes
    virtual QString GetJobNotes() const = 0;
    virtual void SetJobNotes(const QString& notes) = 0;

    // Graphics
    virtual CObjectID AddGraphic(const QString& path, const QString& name) = 0;
    virtual Graphic GetGraphic(const CObjectID& graphic, int flags) = 0;
    virtual void DeleteGraphic(const CObjectID& graphic) = 0;
    virtual QString GetGraphicName(const CObjectID& graphic) const = 0;
    virtual QString GetGraphicFullPath(const CObjectID& graphic) const = 0;
    virtual CObjectIDList GetGraphics() const = 0;
    virtual QString GetGraphicFilePath(const CObjectID& graphic) const = 0;

    // Masks
    virtual CObjectID AddMask(CObjectID& key, zorImage::IBitmap* mask, const QString& code) = 0;
    virtual zorImage::IImage* GetExternalMaskImage(const CObjectID& mask) = 0;
    virtual void DeleteMask(const CObjectID& mask) = 0;
    virtual QString GetMaskName(const CObjectID& mask) const = 0;
    virtual CObjectIDList GetMasks() const = 0;

    // Backgrounds
    virtual CObjectID AddBackground(const QString& key, const QString& code, const QString& source, const QByteArray& image) = 0;
    virtual CObjectID ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key) = 0;
    virtual zorImage::IBitmap* GetBackgroundDefaultBitmap(const CObjectID& background) = 0;
    virtual zorImage::IBitmap* GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler) = 0;
    virtual void DeleteBackground(const CObjectID& background) = 0;
    virtual QString GetBackgroundName(const CObjectID& background) const = 0;
    virtual QString GetBackgroundKey(const CObjectID& background) const = 0;
    virtual CObjectIDList GetBackgrounds() const = 0;
    virtual CObjectID FindBackgroundByCode(const QString& code) const = 0;
    virtual CObjectID FindBackgroundByKey(const QString& key) const = 0;
    virtual QStringList GetBackgroundKeys() const = 0;
    virtual zorImage::IImage* GetEmptyObject();

    // Matches
    virtual bool IsMatchTableLocked() const = 0;
    virtual void SetMatchTableLocked(bool locked) = 0;
    virtual CObjectIDList GetMatchTableKeys() const = 0;
    virtual void MatchImageToNone(int number) = 0;
    virtual void MatchImageToFolder(int number, const CObjectID& folder) = 0;
    virtual void MatchImageToSubject(int number, const CObjectID& subject) = 0;
    virtual void MatchImageToFamily(int number, const CObjectID& family) = 0;
    virtual void MatchImageToMiscellaneous(int number, const QString& text) = 0;
    virtual bool HasMatchData(const CObjectID& entry) const = 0;
    virtual bool IsMatched(const CObjectID& entry) const = 0;
    virtual bool IsMatchedToFolder(const CObjectID& entry) const = 0;
    virtual bool IsMatchedToSubject(const CObjectID& entry) const = 0;
    virtual bool IsMatchedToFamily(const CObjectID& entry) const = 0;
    virtual bool IsMatchedToMiscellaneous(const CObjectID& entry) const = 0;
    virtual bool IsMatchLocked(const CObjectID& entry) const = 0;
    virtual bool IsMatchPrimary(const CObjectID& entry) const = 0;
    virtual int GetMatchNumber(const CObjectID& entry) const = 0;
    virtual CTypedObjectID GetMatchObjectKey(const CObjectID& entry) const = 0;
    virtual CObjectID GetMatchFolder(const CObjectID& entry) const = 0;
    virtual CObjectID GetMatchSubject(const CObjectID& entry) const = 0;
    virtual CObjectID GetMatchFamily(const CObjectID& entry) const = 0;
    virtual void SetMatchMiscellaneous(const CObjectID& entry, const QString& text) = 0;
    virtual QString GetMatchMiscellaneous(const CObjectID& entry) const = 0;
    virtual void MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder) = 0;
    virtual void MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject) = 0;
    virtual void MatchImagesToFamily(const CObjectID& entry, const CObjectID& family) = 0;
    virtual void MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text) = 0;
    virtual void ClearImageMatch(const CObjectID& image) = 0;
    virtual void UnmatchImage(const CObjectID& entry) = 0;
    virtual void UnmatchAllImages() = 0;
    virtual void SetMatchLocked(const CObjectID& entry, bool locked) = 0;
    virtual void SetMatchPrimary(const CObjectID& entry, bool primary) = 0;
    virtual void RemoveBlankMatches() = 0;
    virtual bool DeleteImageIfUnmatched(const CObjectID& image) = 0;
    virtual bool CanShiftMatchesBack(const CObjectID& position) const = 0;
    virtual bool CanShiftMatchesBackSkipping(const CObjectID& position) const = 0;
    virtual bool CanShiftMatchesForward(const CObjectID& position) const = 0;
    virtual bool CanShiftMatchesForwardSkipping(const CObjectID& position) const = 0;
    virtual bool ShiftMatchesBack(const CObjectID& position) = 0;
    virtual bool ShiftMatchesBackSkipping(const CObjectID& position) = 0;
    virtual bool ShiftMatchesForward(const CObjectID& position) = 0;
    virtual bool ShiftMatchesForwardSkipping(const CObjectID& position) = 0;
    virtual bool IsInMatchTable(const CObjectID& image) const = 0;
    virtual CObjectID GetMatchTableKey(const CObjectID& image) const = 0;
    virtual bool HasSubjectMatchImages(const CObjectID& subject) const = 0;
    virtual CObjectIDList GetSubjectMatchImages(const CObjectID& subject) const = 0;
    virtual bool HasFamilyMatchImages(const CObjectID& family) const = 0;
    virtual CObjectIDList GetFamilyMatchImages(const CObjectID& family) const = 0;
    virtual bool HasFolderMatchImages(const CObjectID& folder) const = 0;
    virtual CObjectIDList GetFolderMatchImages(const CObjectID& folder) const = 0;

    // Registrations
    virtual CObjectIDList GetRegistrations() const = 0;
    virtual CObjectID AddRegistration(const CRegistration& registration) = 0;
    virtual void GetRegistration(const CObjectID& registration, CRegistration& record) const = 0;
    virtual zorImage::IImage* GetRegistrationObject(const CObjectID& registration) = 0;
    virtual ImageFaces GetRegistrationFaces(const CObjectID& registration) const = 0;
    virtual void SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces) = 0;

    // Groups
    virtual CObjectIDList GetGroups() const = 0;
    virtual CObjectID AddGroup(const CObjectID& folder, const QString& name) = 0;
    virtual void DeleteGroup(const CObjectID& group) = 0;
    virtual bool HasGroup(const CObjectID& group) const = 0;
    virtual CObjectID GetGroupFolder(const CObjectID& group) const = 0;
    virtual CObjectID FindGroupOfFolder(const CObjectID& folder) const = 0;
    virtual QString EnsureGroupKey(const CObjectID& group) = 0;
    virtual void SetGroupKey(const CObjectID& group, const QString& key) = 0;
    virtual QString GetGroupKey(const CObjectID& group) const = 0;
    virtual CObjectID FindGroupByKey(const QString& key) const = 0;
    virtual void GetGroupHeader(const CObjectID& group, CGroupHeader& header) const = 0;
    virtual void SetGroupHeader(const CObjectID& group, const CGroupHeader& header) = 0;
    virtual CObjectIDList GetGroupImages(const CObjectID& group) const = 0;
    virtual void SetGroupImages(const CObjectID& group, const CObjectIDList& images) = 0;
    virtual CGroupNames GetGroupRows(const CObjectID& group) const = 0;
    virtual void SetGroupRows(const CObjectID& group, const CGroupNames& rows) = 0;
    virtual int GetGroupCopies(const CObjectID& group) const = 0;
    virtual void SetGroupCopies(const CObjectID& group, int copies) = 0;
    virtual CGroupRecord GetGroup(const CObjectID& group) const = 0;
    virtual void SetGroupVersions(const CObjectID& group, const QStringList& versions) = 0;
    virtual CObjectIDList GetImageGroups(const CObjectID& image) const = 0;
    virtual CObjectIDList GetGroupImageIds(const CObjectID& group) const = 0;
    virtual QString GetGroupName(const CObjectID& group) const = 0;
    virtual QString GetGroupFolderPath(const CObjectID& group) const = 0;
    virtual void RemoveImageFromGroups(const CObjectID& image) = 0;
    virtual CObjectIDList GetSubjectGroupsOfSubType(const CObjectID& subject, int subType) const = 0;
    virtual CObjectIDList GetSubjectGroups(const CObjectID& subject) const = 0;

    // Composites
    virtual CObjectIDList GetComposites() const = 0;
    virtual CObjectID AddComposite(const CTypedObjectID& owner, const QString& name) = 0;
    virtual void DeleteComposite(const CObjectID& composite) = 0;
    virtual QString EnsureCompositeKey(const CObjectID& composite) = 0;
    virtual void SetCompositeKey(const CObjectID& composite, const QString& key) = 0;
    virtual QString GetCompositeKey(const CObjectID& composite) const = 0;
    virtual CObjectID FindCompositeByKey(const QString& key) const = 0;
    virtual void GetCompositeHeader(const CObjectID& composite, CCompositeHeader& header) const = 0;
    virtual void SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header) = 0;
    virtual CTypedObjectIDList GetCompositeObjects(const CObjectID& composite) const = 0;
    virtual void SetCompositeObjects(const CObjectID& composite, const CTypedObjectIDList& objects) = 0;
    virtual void GetComposite(const CObjectID& composite, CCompositeRecord& record) const = 0;
    virtual void SetCompositeVersions(const CObjectID& composite, const QStringList& versions) = 0;
    virtual CObjectIDList GetCompositeSubjects(const CObjectID& composite) const = 0;
    virtual void SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, const QByteArray& tweaks) = 0;
    virtual void SetCompositeImages(const CObjectID& composite, const CObjectIDList& images) = 0;
    virtual bool HasCompositeImages(const CObjectID& composite) const = 0;
    virtual void DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version) = 0;
    virtual QString GetCompositeArrangement(const CObjectID& composite, const QString& version) const;
    virtual void AddCompositeArrangement(const CObjectID& composite, const QString& version, const QString& arrangement);
    virtual CObjectIDList FindCompositesOfObjectWithSubType(const CTypedObjectID& object, int subType) const = 0;
    virtual CObjectIDList FindCompositesOfObject(const CTypedObjectID& object) const = 0;

    // Queues and packs
    virtual void SavePackQueues() = 0;
    virtual CObjectID AddPackQueue(const QString& description, const QString& packSet) = 0;
    virtual CObjectIDList GetPackQueues() const = 0;
    virtual QString GetPackQueueDescription(const CObjectID& queue) const = 0;
    virtual QString GetPackQueuePackSet(const CObjectID& queue) const = 0;
    virtual CObjectID GetSelectedPackQueue() const = 0;
    virtual void SelectPackQueue(const CObjectID& queue) = 0;
    virtual void LoadPackQueues(const OrdersFilter& filter, bool build) = 0;
    virtual CObjectID AddToQueue(const CPackPageRecord& page) = 0;
    virtual void SetPackPageLayout(const CObjectID& page, const QString& layout, int plate) = 0;
    virtual void SetPackPageCopies(const CObjectID& page, int copies) = 0;
    virtual void ChangeInQueueObject(const CTypedObjectID& from, const CTypedObjectID& to) = 0;
    virtual void SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectIDList& objects) = 0;
    virtual void SetPackPageObjects(const CObjectID& page, const CTypedObjectIDList& objects) = 0;
    virtual void ClearPackPageObjects(const CObjectID& page) = 0;
    virtual void DeletePackPage(const CObjectID& page) = 0;
    virtual CObjectIDList GetAllQueuePages() const = 0;
    virtual CObjectIDList GetQueuePages(const CObjectID& queue) const = 0;
    virtual void FindQueuePagesOfObject(CObjectIDList& pages, const CObjectID& queue, const CTypedObjectID& object, const CObjectID& customer) const = 0;
    virtual CObjectIDList FindPackPagesOfObject(const CTypedObjectID& object) const = 0;
    virtual CObjectIDList FindPackPagesOfOrder(const CObjectID& order) const = 0;
    virtual CObjectIDList FindPackPagesOfCustomer(const CObjectID& customer) const = 0;
    virtual void GetPackPage(const CObjectID& page, CPackPageRecord& record) const = 0;
    virtual QString GetPackPageOwnerName(const CObjectID& page) const = 0;
    virtual CTypedObjectID GetPackPageOwner(const CObjectID& page) const = 0;
    virtual void GetPackPageLayout(const CObjectID& page, QString& layout, int& plate) const = 0;
    virtual int CountPackPagesOfObject(const CTypedObjectID& object) const = 0;
    virtual void SetQueueFlag(bool flag) = 0;
    virtual bool GetQueueFlag() const = 0;
    virtual bool IsPackPageHeld(const CObjectID& page) const = 0;
    virtual bool IsPackPagePrinted(const CObjectID& page) const = 0;
    virtual void SetPackPageHeld(const CObjectID& page, bool held) = 0;
    virtual void SetPackPagePrinted(const CObjectID& page, bool printed) = 0;
    virtual bool AssignDigitalPageCustomers();
    virtual bool QueueDigitalDelivery(const CObjectID& order);
    virtual bool HasPackSet(const QString& code) const = 0;
    virtual bool FindPackSet(const QString& code, QString& key) const = 0;
    virtual QString GetSelectedPackSet() const = 0;
    virtual void SelectPackSet(const QString& key) = 0;
    virtual void GetPackQueueSorts(CQueueSorts& sorts) const = 0;
    virtual void SetPackQueueSorts(const CQueueSorts& sorts) = 0;

    // Item sheets
    virtual CObjectIDList GetItemSheets() const = 0;
    virtual CObjectID AddItemSheet(const QString& description) = 0;
    virtual void DeleteItemSheet(const CObjectID& sheet) = 0;
    virtual QString GetItemSheetDescription(const CObjectID& sheet) const = 0;
    virtual void SetItemSheetDescription(const CObjectID& sheet, const QString& description) = 0;
    virtual CTypedObjectIDList GetItemSheetObjects(const CObjectID& sheet) const = 0;
    virtual void SetItemSheetObjects(const CObjectID& sheet, const CTypedObjectIDList& objects) = 0;
    virtual void GetItemSheetSorts(const CObjectID& sheet, CQueueSorts& sorts) const = 0;
    virtual void SetItemSheetSorts(const CObjectID& sheet, const CQueueSorts& sorts) = 0;
    virtual QString GetItemSheetLayout(const CObjectID& sheet) const = 0;
    virtual void SetItemSheetLayout(const CObjectID& sheet, const QString& layout) = 0;
    virtual CObjectIDList FindItemSheetsOfObject(const CTypedObjectID& object) const = 0;

    // Later additions
    virtual bool CanFindImageInDatabase() const;
    virtual bool FindImageInDatabase(QWidget* parent);
    virtual bool CanLookupInDatabase() const;
    virtual bool FindSubjectInDatabase(QWidget* parent);
    virtual bool FindFamilyInDatabase(QWidget* parent);
    virtual bool FindFolderInDatabase(QWidget* parent);
    virtual bool CanPreviewImages() const;
    virtual bool PreviewImage(const CObjectID& image, QWidget* parent);
    virtual void SetTemplateFolder(const QString& folder) = 0;
    virtual QString GetTemplateFolder() const = 0;
    virtual bool EditProperties(QWidget* parent) = 0;
    virtual void EditJobCollection(QWidget* parent);
    virtual void ClearImagePaths() = 0;
    virtual void GetPackSets(CPacks& packs) const = 0;
    virtual bool EditPackSets(QWidget* parent) = 0;
    virtual void GetAspectRatios(int imageType, AspectRatios& ratios) const = 0;
    virtual void SetAspectRatios(int imageType, const AspectRatios& ratios);
    virtual bool EditAspectRatios(QWidget* parent) = 0;
    virtual void GetPackages(CPackages& packages) const = 0;
    virtual void ResetPackages() = 0;
    virtual bool EditPackages(QWidget* parent) = 0;
    virtual int GetColorProfileID(int kind) const = 0;
    virtual bool SetColorProfileID(int id, int kind) = 0;
    virtual bool GetColorProfileData(IStream* stream, int kind) const = 0;
    virtual void SetColorProfile(const QByteArray& profile, int kind) = 0;
    virtual void SetColorProfileData(IStream* stream, int kind) = 0;
    virtual void ResetChromaKeyImages() = 0;
    virtual void ClearCaches() = 0;
    virtual CObjectID InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number) = 0;
    virtual CObjectID AddFolder(const CFolderRecord& folder, const CObjectID& parent) = 0;
    virtual CObjectID AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder) = 0;
    virtual CObjectID AddFamilySet(const CFamilySetRecord& set) = 0;
    virtual CObjectID AddFamily(const CFamilyRecord& family, const CObjectID& set) = 0;
    virtual int GetHeaderCount() const;
    virtual UsageRecord GetCreationUsage() const;
    virtual UsageRecord GetLastSaveUsage() const;
    virtual QString GetAttributeText1() const;
    virtual QString GetAttributeText2() const;
    virtual QString GetAttributeText3() const;
    virtual QString GetAttributeText4() const;
    virtual const CDesigns* GetDesigns() const;
    virtual CDesigns* GetDesigns() = 0;
    virtual void Freeze(int value);
    virtual bool Unfreeze(int value);

signals:
    void fileClosing();
    void fileClosed();
    void icmChanged();

protected:
    // Hands event to the owning document's event source; nothing without a document.
    void RaiseEvent(Event& event);
    // The graphics cache of a request kind (0 or 1), made on first use.
    GraphicsCache& GetGraphicsCache(int kind);

private:
    CTheDocument* m_document;
    int m_freezeCount = 0;
    int m_chromaKeyMode = 0;
    std::unique_ptr<GraphicsCache> m_graphicsCache1;
    std::unique_ptr<GraphicsCache> m_graphicsCache2;
};
