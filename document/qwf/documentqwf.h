// The job-file back end: a job kept in memory and stored in a QWF job file.
#pragma once

#include "document/documentimpl.h"
#include "document/qwf/matchtable.h"
#include "model/imageslist.h"
#include "platform/storage/storage.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QPair>
#include <memory>
#include <vector>

class CChromaKeyCache;
class CObjectLinksOneMany;
struct ColorProfileEntry;
class CJobFileTopic;
class CHeaderTopic;
class CAttributesTopic;
class CCarriedStreamsTopic;
class CImagesTopic;
class CDetailsTopic;
class CFoldersTopic;
class CSubjectsTopic;
class CFamiliesTopic;
class CMatchesTopic;
class CCustomersTopic;
class CImageLinksTopic;
class CColorProfilesTopic;

// The modified flag of a job: set by every change of stored data, cleared by a save.
class CDirty {
public:
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty = true) { m_dirty = dirty; }

private:
    bool m_dirty = false;
};

class CTheDocumentQWF final : public CTheDocumentImpl, public CDirty {
    Q_OBJECT

public:
    explicit CTheDocumentQWF(CTheDocument* document);
    ~CTheDocumentQWF() override;

    // Lifecycle and state
    bool NewDocument(const QString& path, DWORD flags, const JobAttributes& attributes, bool loadDesigns) override;
    bool OpenJob(const QVariant& jobId, bool readOnly) override;
    bool OpenDocument(const QString& path, DWORD flags) override;
    bool ReopenDocument(DWORD flags) override;
    bool SaveModified() override;
    bool IsOpen() const override;
    bool IsUntitled() const override;
    bool IsReadOnly() const override;
    bool WasConverted() const override;
    bool IsBusy() const override;
    bool IsModified() const override;
    QString EnsureJobKey() override;
    QString RenewJobKey() override;
    QString GetJobKey() const override;
    QString GetJobGID() const override;
    bool GetMonitorMismatched() const override;
    void SetMonitorMismatched(bool monitor) override;
    QVariant GetJobID() const override;
    bool IsImageTypeIndexed(int imageType) const override;
    bool IsPrimaryImageFirst() const override;
    QString GetPathName() const override;
    QString GetTitle() const override;
    QString GetFileName() const override;
    void GetProduct(const QString& productKey, CProduct& product) const override;
    void GetOrderedProducts(CProductList& products) const override;
    void SaveProduct(const CProduct& product) override;
    void GetOffer(COffer& offer) const override;
    bool SaveOffer(const COffer& offer, const QString& season, const QString& workspace, const QString& account) override;

    // Images
    int GetDraftSize(int kind) const override;
    bool GetPrimaryImageFirst() const override;
    int GetImageCount(int imageType) const override;
    CImageRecord GetImageRecord(const CObjectID& image) const override;
    QByteArray GetImageGIDString(const CObjectID& image) const override;
    CObjectID FindImageByGID(const QByteArray& gid) const override;
    QString EnsureImageKey(const CObjectID& image) override;
    void SetImageKey(const CObjectID& image, const QString& key) override;
    QString GetImageKey(const CObjectID& image) const override;
    CObjectID FindImageByKey(const QString& key) const override;
    void ReplaceImage(const CObjectID& image, const CImageSource& source) override;
    CObjectID AddImage(int imageType, const CImageSource& source, int number) override;
    CObjectID AddIndexedImage(int imageType, const CImageSource& source, int index) override;
    CObjectID InsertImage(int imageType, const CImageSource& source, int number) override;
    void UpdateImageFile(const CObjectID& image, const QString& file) override;
    void SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file) override;
    CObjectID CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number) override;
    void DeleteImages(const CObjectIDList& images) override;
    void DeleteImage(const CObjectID& image) override;
    CObjectID DuplicateImage(const CObjectID& image) override;
    bool IsImageDuplicate(const CObjectID& image) const override;
    CObjectIDList GetAllImages() const override;
    CObjectIDList GetImages(int imageType) const override;
    bool ImageExists(const CObjectID& image) const override;
    bool IsValidImageIndex(int imageType, int index) const override;
    zorImage::IBitmap* GetImageBitmap(const CObjectID& image, int kind, int budget) override;
    zorImage::IBitmap* GetExternalImage(const CObjectID& image) override;
    zorImage::IBitmap* GetImageOriginal(const CObjectID& image) override;
    zorImage::IBitmap* GetImageOriginalScaled(const CObjectID& image, int budget) override;
    ImageFaces GetImageFaces(const CObjectID& image) const override;
    void SetImageFaces(const CObjectID& image, const ImageFaces& faces) override;
    void ClearImageFaces(const CObjectID& image) override;
    int GetImageKnockoutState(const CObjectID& image, QString& message) const override;
    bool HasImageAlphaData(const CObjectID& image) const override;
    bool HasImageAlpha(const CObjectID& image) const override;
    int GetImageDefaultKind(const CObjectID& image) const override;
    void SetImageDefaultKind(const CObjectID& image, int kind) override;
    int GetImageKind(const CObjectID& image, int kind) const override;
    zorImage::IBitmap* GetImageObject(const CObjectID& image, int kind, int code) override;
    zorImage::IBitmap* GetImageDefaultBitmap(const CObjectID& image, int kind, int code) override;
    zorImage::IBitmap* GetImageFullObject(const CObjectID& image, int kind) override;
    HRESULT CheckImageFile(const CObjectID& image) override;
    zorImage::IImage* GetImageKeyedObject(const CObjectID& image, int kind) override;
    zorImage::IBitmap* GetOriginalImage(const CObjectID& image) override;
    zorImage::IBitmap* GetAlphaImage(const CObjectID& image) override;
    int GetImageType(const CObjectID& image) const override;
    QSize GetImageSize(const CObjectID& image, int flags) override;
    bool IsImageWithoutThumbnail(const CObjectID& image) const override;
    bool IsImageSpecial(const CObjectID& image) const override;
    bool SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile) override;
    QStringList GetImagePaths(const CObjectID& image, int flags) const override;
    CObjectID FindImageByName(const QString& name) const override;
    int GetImageIndex(const CObjectID& image) const override;
    CObjectID GetImageAt(int imageType, int index) const override;
    ImageViewSets GetImageViewSets() const override;
    CObjectID AddImageViewSet(const QString& code) override;
    void SetImageViewSetCode(const CObjectID& viewSet, const QString& code) override;
    void DeleteImageViewSet(const CObjectID& viewSet) override;
    CropScale GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const override;
    CropScale GetImageView(const CObjectID& image, const CObjectID& viewSet) const override;
    ColorCorrection GetImageColorCorrection(const CObjectID& image) const override;
    void GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const override;
    CChromaKey GetImageChromaKey(const CObjectID& image) const override;
    int GetImageRotate(const CObjectID& image) const override;
    ImageMarks GetImageMarks(const CObjectID& image) const override;
    void SetImageCrop(const CObjectID& image, const CropScale& crop) override;
    void SetImagesCrop(const CObjectIDList& images, const CropScale& crop) override;
    void SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop) override;
    void SetImagesView(const CObjectIDList& images, const CObjectID& viewSet, const CropScale& crop) override;
    void SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction) override;
    void SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction) override;
    void SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey) override;
    void SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey) override;
    void SetImageRotate(const CObjectID& image, int rotate) override;
    void SetImagesRotate(const CObjectIDList& images, int rotate) override;
    void SetImageMarks(const CObjectID& image, const ImageMarks& marks) override;
    bool IsImageOff(const CObjectID& image) const override;
    void SetImageOff(const CObjectID& image, bool on) override;
    bool IsImageTagged(const CObjectID& image) const override;
    void SetImageTagged(const CObjectID& image, bool on) override;
    bool IsImageInLab(const CObjectID& image) const override;
    void SetImageInLab(const CObjectID& image, bool on) override;
    bool IsImagePreference0(const CObjectID& image) const override;
    void SetImagePreference0(const CObjectID& image) override;
    bool IsImagePreference1(const CObjectID& image) const override;
    void SetImagePreference1(const CObjectID& image) override;
    bool IsImagePreference2(const CObjectID& image) const override;
    void SetImagePreference2(const CObjectID& image) override;
    bool IsImagePreference3(const CObjectID& image) const override;
    void SetImagePreference3(const CObjectID& image) override;
    bool IsImageThumbnailMissing(const CObjectID& image, int kind) const override;
    QString GetImageFile(const CObjectID& image) const override;
    QString GetImageFullPath(const CObjectID& image, int kind) const override;
    void CreateImageThumbnails(const CObjectIDList& images) override;
    void RewriteImageFile(const CObjectID& image) override;
    QString GetKnockoutUnavailableReason() const override;
    KnockoutProviderPtr GetKnockoutProvider() override;
    void SetImageOrientation(const CObjectID& image, const ImageOrientation& orientation) override;
    TextSet GetSubjectPoses() const override;
    TextSet GetFamilyPoses() const override;
    TextSet GetFolderPoses() const override;
    TextSet GetImagePose(const CObjectID& image) const override;
    void SetImagePose(const CObjectID& image, const QString& pose) override;
    void ClearImagePose(const CObjectID& image) override;
    void SetImagePrimary(const CObjectID& image) override;
    bool IsImageMaskOn(const CObjectID& image) const override;
    void SetImageMaskOn(const CObjectID& image, bool on) override;
    void SetImageMaskID(const CObjectID& image, const CObjectID& mask) override;
    CObjectID GetImageMaskID(const CObjectID& image) const override;
    void ClearImageMask(const CObjectID& image) override;
    zorImage::IBitmap* GetImageMaskBitmap(const CObjectID& image, int option) override;
    bool IsImageBackgroundOn(const CObjectID& image) const override;
    void SetImageBackgroundOn(const CObjectID& image, bool on) override;
    void SetImageBackgroundID(const CObjectID& image, const CObjectID& background) override;
    CObjectID GetImageBackgroundID(const CObjectID& image) const override;
    void ClearImageBackground(const CObjectID& image) override;
    void AddImageRetouch(const CObjectID& image, const QString& retouch) override;
    bool IsImageRetouched(const CObjectID& image) const override;

    // Details
    CDetailsSetup GetDetailFields() const override;
    void SetFileDetailFields(const CDetailsFields& fields) override;
    void SetFolderDetailFields(const CDetailsFields& fields) override;
    void SetItemDetailFields(const CDetailsFields& fields) override;
    void SetFamilyDetailFields(const CDetailsFields& fields) override;
    void SetImageDetailFields(const CDetailsFields& fields) override;
    void SetFolderAsTags(const CDetailsTags& tags) override;
    void SetItemAsTags(const CDetailsTags& tags) override;
    void SetFamilyAsTags(const CDetailsTags& tags) override;
    void SetImageAsTags(const CDetailsTags& tags) override;
    bool EditDetailFields(QWidget* parent) override;

    // Images, continued
    CDetailsValues GetImageDetails(const CObjectID& image) const override;
    Variant GetImageDetail(const CObjectID& image, const CObjectID& field) const override;
    void SetImageDetails(const CObjectID& image, const CDetailsValues& values) override;
    void SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value) override;
    void SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value) override;
    CObjectDetails GetImageExtras(const CObjectID& image) const override;
    void SetImageFolder(const CObjectID& image, const CObjectID& folder) override;
    bool HasImageFolder(const CObjectID& image) const override;
    CObjectID GetImageFolder(const CObjectID& image) const override;
    CObjectIDList GetImagesOfFolder(const CObjectID& folder) const override;
    void SetFolderImage(const CObjectID& folder, const CObjectID& image) override;
    bool HasFolderImage(const CObjectID& folder) const override;
    CObjectID GetFolderImage(const CObjectID& folder) const override;
    bool IsImageFolderImage(const CObjectID& image) const override;
    CObjectID GetFolderOfFolderImage(const CObjectID& image) const override;

    // Job details
    CDetailsValues GetJobDetails() const override;
    void SetJobDetails(const CDetailsValues& values) override;
    void SetJobDetail(const CObjectID& field, const VARIANT& value) override;
    TextSet GetJobTags() const override;
    void SetJobTags(const TextSet& tags) override;

    // Folders
    CObjectID CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values, const QString& key) override;
    void DeleteFolder(const CObjectID& folder) override;
    void SetFolderParent(const CObjectID& folder, const CObjectID& parent) override;
    bool IsFolderChangeAllowed(const CObjectID& folder) const override;
    bool IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const override;
    CObjectIDList GetFolders() const override;
    bool FolderExists(const CObjectID& folder) const override;
    CObjectIDList GetChildFolders(const CObjectID& parent) const override;
    CObjectID GetFolderParent(const CObjectID& folder) const override;
    CObjectIDList GetTopFolders() const override;
    CFolderRecord GetFolder(const CObjectID& folder) const override;
    QByteArray GetFolderGIDString(const CObjectID& folder) const override;
    CObjectID FindFolderByGID(const QByteArray& gid) const override;
    QString GetFolderIdentifier(const CObjectID& folder) const override;
    void SetFolderIdentifier(const CObjectID& folder, const QString& identifier) override;
    QString EnsureFolderKey(const CObjectID& folder) override;
    void SetFolderKey(const CObjectID& folder, const QString& key) override;
    QString GetFolderKey(const CObjectID& folder) const override;
    CObjectID FindFolderByKey(const QString& key) const override;
    CObjectID FindFolderByIdentifier(const QString& identifier) const override;
    QString GetFolderName(const CObjectID& folder) const override;
    CDetailsValues GetFolderDetails(const CObjectID& folder) const override;
    Variant GetFolderDetail(const CObjectID& folder, const CObjectID& field) const override;
    void SetFolderName(const CObjectID& folder, const QString& name) override;
    void SetFolderLabel(const CObjectID& folder, const QString& label) override;
    void SetFolderDetails(const CObjectID& folder, const CDetailsValues& values) override;
    void SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value) override;
    TextSet GetFolderTags(const CObjectID& folder) const override;
    void SetFolderTags(const CObjectID& folder, const TextSet& tags) override;
    void SetFolderExcludeOnline(const CObjectID& folder, DWORD flags) override;
    DWORD GetFolderExcludeOnline(const CObjectID& folder) const override;
    void SetFolderPresentOnline(const CObjectID& folder, DWORD flags) override;
    DWORD GetFolderPresentOnline(const CObjectID& folder) const override;
    bool FolderHasMatchedImages(const CObjectID& folder) const override;
    ImageStatus GetFolderImageStatus(const CObjectID& folder) const override;
    CObjectID GetFolderPrimaryImage(const CObjectID& folder) const override;
    CObjectIDList GetFolderImages(const CObjectID& folder) const override;
    void ClearFolderPrimary(const CObjectID& folder) override;
    TextSet GetFolderImagePoses(const CObjectID& folder) const override;
    CObjectID GetFolderImageByPose(const CObjectID& folder, const QString& pose) const override;

    // Subjects
    CObjectID CreateSubjectDefault(const CObjectID& folder) override;
    void AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) override;
    CObjectID CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key) override;
    void AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder) override;
    bool IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const override;
    void RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder) override;
    CObjectIDList GetSubjectFolders(const CObjectID& subject) const override;
    void AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) override;
    void SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship) override;
    bool HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const override;
    QString GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const override;
    void RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder) override;
    void ClearSubjectRelationships(const CObjectID& subject) override;
    CObjectIDList GetSubjectRelationshipFolders(const CObjectID& subject) const override;
    void DeleteSubject(const CObjectID& subject) override;
    CObjectIDList GetSubjects() const override;
    CObjectIDList GetFolderSubjects(const CObjectID& folder) const override;
    CObjectIDList GetSubjectsInFolder(const CObjectID& folder) const override;
    CObjectIDList GetFolderRelationships(const CObjectID& folder) const override;
    CObjectIDList GetSubjectsWithoutFolder() const override;
    bool SubjectExists(const CObjectID& subject) const override;
    void SetSubjectFlag(const CObjectID& subject, bool value) override;
    bool GetSubjectFlag(const CObjectID& subject) const override;
    CSubjectRecord GetSubject(const CObjectID& subject) const override;
    QByteArray GetSubjectGIDString(const CObjectID& subject) const override;
    CObjectID FindSubjectByGID(const QByteArray& gid) const override;
    QString GetSubjectIdentifier(const CObjectID& subject) const override;
    void SetSubjectIdentifier(const CObjectID& subject, const QString& identifier) override;
    void SetSubjectKey(const CObjectID& subject, const QString& key) override;
    QString GetSubjectKey(const CObjectID& subject) const override;
    CObjectID FindSubjectByKey(const QString& key) const override;
    CObjectID FindSubjectByIdentifier(const QString& identifier) const override;
    QString GetSubjectName(const CObjectID& subject) const override;
    CObjectIDList FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const override;
    CObjectIDList FindSubjectsByLabel(const QString& label) const override;
    CDetailsValues GetSubjectDetails(const CObjectID& subject) const override;
    Variant GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const override;
    void SetSubjectLabel(const CObjectID& subject, const QString& label) override;
    void SetSubjectLabels(const CObjectID& subject, const QString& labels) override;
    void SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values) override;
    void SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value) override;
    QString GetSubjectLastName(const CObjectID& subject) const override;
    QString GetSubjectFirstName(const CObjectID& subject) const override;
    QString GetSubjectMiddleName(const CObjectID& subject) const override;
    QString GetSubjectNameKey(const CObjectID& subject) const override;
    CObjectIDList GetSubjectAllFolders(const CObjectID& subject) const override;
    CObjectIDList GetSubjectRelationships(const CObjectID& subject) const override;
    void SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder) override;
    CObjectID GetSubjectHomeFolder(const CObjectID& subject) const override;
    bool HasSubjectHomeFolder(const CObjectID& subject) const override;
    bool SubjectHasMatchedImages(const CObjectID& subject) const override;
    ImageStatus GetSubjectImageStatus(const CObjectID& subject) const override;
    CObjectID GetSubjectPrimaryImage(const CObjectID& subject) const override;
    CObjectIDList GetSubjectImages(const CObjectID& subject) const override;
    void ClearSubjectPrimary(const CObjectID& subject) override;
    CObjectIDList FindSubjectsByIdValue(const QString& value) const override;
    CObjectIDList FindSubjectsByLists(const QStringList& lastNames, const QStringList& firstNames, const QStringList& idValues, const QStringList& folderNames) const override;
    TextSet GetSubjectImagePoses(const CObjectID& subject) const override;
    CObjectID GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const override;
    IndicatorSettings GetIndicatorSettings() const override;
    void SetIndicatorSettings(const IndicatorSettings& settings) override;
    void SetSubjectHeight(const CObjectID& subject, const QString& height) override;
    QString GetSubjectHeight(const CObjectID& subject) const override;
    void QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const override;

    // Families
    CObjectIDList GetFamilySets() const override;
    CObjectID CreateFamilySet(const QString& name, const QString& key) override;
    void DeleteFamilySet(const CObjectID& set) override;
    void SetFamilySetName(const CObjectID& set, const QString& name) override;
    QString GetFamilySetName(const CObjectID& set) const override;
    CFamilySetRecord GetFamilySet(const CObjectID& set) const override;
    void SetFamilySetKey(const CObjectID& set, const QString& key) override;
    QString GetFamilySetKey(const CObjectID& set) const override;
    CObjectID FindFamilySetByKey(const QString& key) const override;
    CObjectID CreateFamily(const CObjectID& set, const QString& name, const CDetailsValues& values, const QString& key) override;
    void DeleteFamily(const CObjectID& family) override;
    void SetFamilySet(const CObjectID& family, const CObjectID& set) override;
    bool IsFamilyChangeAllowed(const CObjectID& family) const override;
    bool IsFamilySetChangeAllowed(const CObjectID& set) const override;
    void AddFamilyToFolder(const CObjectID& family, const CObjectID& folder) override;
    bool IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const override;
    void RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder) override;
    CObjectIDList GetFamilyFolders(const CObjectID& family) const override;
    CObjectIDList GetFamilies() const override;
    CObjectIDList GetFamiliesInSet(const CObjectID& set) const override;
    CObjectIDList GetFamiliesInFolder(const CObjectID& folder) const override;
    CObjectIDList GetFamiliesWithoutFolder() const override;
    bool FamilyExists(const CObjectID& family) const override;
    CObjectID GetFamilySetOfFamily(const CObjectID& family) const override;
    CFamilyRecord GetFamily(const CObjectID& family) const override;
    QByteArray GetFamilyGIDString(const CObjectID& family) const override;
    CObjectID FindFamilyByGID(const QByteArray& gid) const override;
    QString GetFamilyIdentifier(const CObjectID& family) const override;
    void SetFamilyIdentifier(const CObjectID& family, const QString& identifier) override;
    QString EnsureFamilyKey(const CObjectID& family) override;
    void SetFamilyKey(const CObjectID& family, const QString& key) override;
    QString GetFamilyKey(const CObjectID& family) const override;
    CObjectID FindFamilyByKey(const QString& key) const override;
    CObjectID FindFamilyByIdentifier(const QString& identifier) const override;
    QString GetFamilyLabel(const CObjectID& family) const override;
    CObjectIDList FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const override;
    CObjectIDList FindFamiliesByLabel(const QString& label) const override;
    QString GetFamilyName(const CObjectID& family) const override;
    CDetailsValues GetFamilyDetails(const CObjectID& family) const override;
    Variant GetFamilyDetail(const CObjectID& family, const CObjectID& field) const override;
    void SetFamilyName(const CObjectID& family, const QString& name) override;
    void SetFamilyLabel(const CObjectID& family, const QString& label) override;
    void SetFamilyLabels(const CObjectID& family, const QString& labels) override;
    void SetFamilyDetails(const CObjectID& family, const CDetailsValues& values) override;
    void SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value) override;
    TextSet GetFamilyTags(const CObjectID& family) const override;
    void SetFamilyTags(const CObjectID& family, const TextSet& tags) override;
    CFamilyMembers GetFamilyMembers(const CObjectID& family) const override;
    void AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order) override;
    void RemoveFamilyMember(const CObjectID& family, const CObjectID& subject) override;
    QString GetFamilyMember(const CObjectID& family, const CObjectID& subject) const override;
    void SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const QString& order) override;
    CObjectIDList GetSubjectFamilies(const CObjectID& subject) const override;
    CObjectIDList GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const override;
    CObjectID GetSubjectFamily(const CObjectID& subject) const override;
    bool HasSubjectFamily(const CObjectID& subject) const override;
    void SetFamilyFolder(const CObjectID& family, const CObjectID& folder) override;
    CObjectID GetFamilyFolder(const CObjectID& family) const override;
    bool HasFamilyFolder(const CObjectID& family) const override;
    bool FamilyHasMatchedImages(const CObjectID& family) const override;
    ImageStatus GetFamilyImageStatus(const CObjectID& family) const override;
    CObjectID GetFamilyPrimaryImage(const CObjectID& family) const override;
    CObjectIDList GetFamilyImages(const CObjectID& family) const override;
    void ClearFamilyPrimary(const CObjectID& family) override;
    CObjectIDList FindFamiliesByIdValue(const QString& value) const override;
    TextSet GetFamilyImagePoses(const CObjectID& family) const override;
    CObjectID GetFamilyImageByPose(const CObjectID& family, const QString& pose) const override;

    // Orders, pre-orders and retouches
    CObjectIDList GetPreOrderSets() const override;
    CObjectID AddPreOrderSet(const QString& name) override;
    void MovePreOrdersToSet(const CObjectID& from, const CObjectID& to) override;
    bool DeletePreOrderSet(const CObjectID& set) override;
    void SetPreOrderSetName(const CObjectID& set, const QString& name) override;
    QString GetPreOrderSetName(const CObjectID& set) const override;
    CObjectIDList GetOrders() const override;
    CObjectIDList GetOrderKeys(int source) const override;
    void GetOrder(const CObjectID& order, COrderRecord& record) const override;
    CObjectID GetOrderKeyOfItem(const CObjectID& item) const override;
    void ImportOnlineOrder(const COrderRecord& order) override;
    void DeleteOrder(const CObjectID& order) override;
    QString GetOrderKey(const CObjectID& order) const override;
    QString GetOrderItemKey(const CObjectID& item) const override;
    CObjectID GetOrderID(const QString& key) const override;
    CObjectID GetOrderItemID(const QString& key) const override;
    void SetOrderItemText(const CObjectID& item, const QString& name, const QString& text) override;
    void AddIdentifiedLookup(const CObjectID& item, const CTypedObjectID& object) override;
    void GetIdentifiedLookups(const CObjectID& item, CTypedObjectIDList& objects) const override;
    void SetOrderItemIdentifyStatus(const CObjectID& item, int status) override;
    CObjectIDList GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds, const IntList& filter) const override;
    CObjectIDList GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const override;
    void MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) override;
    CObjectID ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) override;
    CObjectID SetPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set) override;
    void GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const override;
    void GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set, CPreOrderItemMap& items) const override;
    void GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const override;
    void DeletePreOrder(const CTypedObjectID& object, const CObjectID& set) override;
    bool HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const override;
    void SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items) override;
    CObjectIDList GetRetouches() const override;
    bool LockRetouch(const CObjectID& retouch) override;
    void ReleaseRetouch(const CObjectID& retouch) override;
    QString GetPackageCode(const QString& package) const override;
    QString GetPackageName(const QString& package) const override;
    QString GetPackageDescription(const QString& package) const override;
    int GetPackageSequence(const QString& package) const override;
    void GetOrderItemTemplates(const CTypedObjectID& object, int productType, COrderItemTemplates& templates) const override;
    void GetOrderItemProductOptions(const CTypedObjectID& object, int productType, COrderItemProductOptions& options) const override;
    COleCurrency GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const override;
    void SetPrePaid(bool prePaid) override;
    bool IsPrePaid() const override;
    void SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set) override;
    bool HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const override;
    void SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set) override;
    QString GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const override;
    void SetRetouchPending(const CTypedObjectID& object, bool pending, int status) override;
    bool IsRetouchPending(const CTypedObjectID& object) const override;

    // Identify
    IdentifyIteratorPtr CreateIdentifyIterator(const IdentifyData& data) override;

    // Customers
    bool CustomerExists(const CObjectID& customer) const override;
    CObjectID FindCustomerByKey(const QString& key) const override;
    CObjectID FindCustomerByUsername(const QString& username) const override;
    CObjectIDList SearchCustomers(const QString& text) const override;
    CObjectID AddCustomer(const CCustomer& customer) override;
    CCustomer GetCustomer(const CObjectID& customer) const override;
    void UpdateCustomer(const CObjectID& id, const CCustomer& customer) override;
    void DeleteCustomer(const CObjectID& customer) override;
    CObjectIDList GetCustomers() const override;
    CObjectID EnsureObjectCustomer(const CTypedObjectID& object) override;

    // Notes
    QString GetJobNotes() const override;
    void SetJobNotes(const QString& notes) override;

    // Graphics
    CObjectID AddGraphic(const QString& path, const QString& name) override;
    Graphic GetGraphic(const CObjectID& graphic, int flags) override;
    void DeleteGraphic(const CObjectID& graphic) override;
    QString GetGraphicName(const CObjectID& graphic) const override;
    QString GetGraphicFullPath(const CObjectID& graphic) const override;
    CObjectIDList GetGraphics() const override;
    QString GetGraphicFilePath(const CObjectID& graphic) const override;

    // Masks
    CObjectID AddMask(CObjectID& key, zorImage::IBitmap* mask, const QString& code) override;
    zorImage::IImage* GetExternalMaskImage(const CObjectID& mask) override;
    void DeleteMask(const CObjectID& mask) override;
    QString GetMaskName(const CObjectID& mask) const override;
    CObjectIDList GetMasks() const override;

    // Backgrounds
    CObjectID AddBackground(const QString& key, const QString& code, const QString& source, const QByteArray& image) override;
    CObjectID ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key) override;
    zorImage::IBitmap* GetBackgroundDefaultBitmap(const CObjectID& background) override;
    zorImage::IBitmap* GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler) override;
    void DeleteBackground(const CObjectID& background) override;
    QString GetBackgroundName(const CObjectID& background) const override;
    QString GetBackgroundKey(const CObjectID& background) const override;
    CObjectIDList GetBackgrounds() const override;
    CObjectID FindBackgroundByCode(const QString& code) const override;
    CObjectID FindBackgroundByKey(const QString& key) const override;
    QStringList GetBackgroundKeys() const override;

    // Matches
    bool IsMatchTableLocked() const override;
    void SetMatchTableLocked(bool locked) override;
    CObjectIDList GetMatchTableKeys() const override;
    void MatchImageToNone(int number) override;
    void MatchImageToFolder(int number, const CObjectID& folder) override;
    void MatchImageToSubject(int number, const CObjectID& subject) override;
    void MatchImageToFamily(int number, const CObjectID& family) override;
    void MatchImageToMiscellaneous(int number, const QString& text) override;
    bool HasMatchData(const CObjectID& entry) const override;
    bool IsMatched(const CObjectID& entry) const override;
    bool IsMatchedToFolder(const CObjectID& entry) const override;
    bool IsMatchedToSubject(const CObjectID& entry) const override;
    bool IsMatchedToFamily(const CObjectID& entry) const override;
    bool IsMatchedToMiscellaneous(const CObjectID& entry) const override;
    bool IsMatchLocked(const CObjectID& entry) const override;
    bool IsMatchPrimary(const CObjectID& entry) const override;
    int GetMatchNumber(const CObjectID& entry) const override;
    CTypedObjectID GetMatchObjectKey(const CObjectID& entry) const override;
    CObjectID GetMatchFolder(const CObjectID& entry) const override;
    CObjectID GetMatchSubject(const CObjectID& entry) const override;
    CObjectID GetMatchFamily(const CObjectID& entry) const override;
    void SetMatchMiscellaneous(const CObjectID& entry, const QString& text) override;
    QString GetMatchMiscellaneous(const CObjectID& entry) const override;
    void MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder) override;
    void MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject) override;
    void MatchImagesToFamily(const CObjectID& entry, const CObjectID& family) override;
    void MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text) override;
    void ClearImageMatch(const CObjectID& image) override;
    void UnmatchImage(const CObjectID& entry) override;
    void UnmatchAllImages() override;
    void SetMatchLocked(const CObjectID& entry, bool locked) override;
    void SetMatchPrimary(const CObjectID& entry, bool primary) override;
    void RemoveBlankMatches() override;
    bool DeleteImageIfUnmatched(const CObjectID& image) override;
    bool CanShiftMatchesBack(const CObjectID& position) const override;
    bool CanShiftMatchesBackSkipping(const CObjectID& position) const override;
    bool CanShiftMatchesForward(const CObjectID& position) const override;
    bool CanShiftMatchesForwardSkipping(const CObjectID& position) const override;
    bool ShiftMatchesBack(const CObjectID& position) override;
    bool ShiftMatchesBackSkipping(const CObjectID& position) override;
    bool ShiftMatchesForward(const CObjectID& position) override;
    bool ShiftMatchesForwardSkipping(const CObjectID& position) override;
    bool IsInMatchTable(const CObjectID& image) const override;
    CObjectID GetMatchTableKey(const CObjectID& image) const override;
    bool HasSubjectMatchImages(const CObjectID& subject) const override;
    CObjectIDList GetSubjectMatchImages(const CObjectID& subject) const override;
    bool HasFamilyMatchImages(const CObjectID& family) const override;
    CObjectIDList GetFamilyMatchImages(const CObjectID& family) const override;
    bool HasFolderMatchImages(const CObjectID& folder) const override;
    CObjectIDList GetFolderMatchImages(const CObjectID& folder) const override;

    // Registrations
    CObjectIDList GetRegistrations() const override;
    CObjectID AddRegistration(const CRegistration& registration) override;
    void GetRegistration(const CObjectID& registration, CRegistration& record) const override;
    zorImage::IImage* GetRegistrationObject(const CObjectID& registration) override;
    ImageFaces GetRegistrationFaces(const CObjectID& registration) const override;
    void SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces) override;

    // Groups
    CObjectIDList GetGroups() const override;
    CObjectID AddGroup(const CObjectID& folder, const QString& name) override;
    void DeleteGroup(const CObjectID& group) override;
    bool HasGroup(const CObjectID& group) const override;
    CObjectID GetGroupFolder(const CObjectID& group) const override;
    CObjectID FindGroupOfFolder(const CObjectID& folder) const override;
    QString EnsureGroupKey(const CObjectID& group) override;
    void SetGroupKey(const CObjectID& group, const QString& key) override;
    QString GetGroupKey(const CObjectID& group) const override;
    CObjectID FindGroupByKey(const QString& key) const override;
    void GetGroupHeader(const CObjectID& group, CGroupHeader& header) const override;
    void SetGroupHeader(const CObjectID& group, const CGroupHeader& header) override;
    CObjectIDList GetGroupImages(const CObjectID& group) const override;
    void SetGroupImages(const CObjectID& group, const CObjectIDList& images) override;
    CGroupNames GetGroupRows(const CObjectID& group) const override;
    void SetGroupRows(const CObjectID& group, const CGroupNames& rows) override;
    int GetGroupCopies(const CObjectID& group) const override;
    void SetGroupCopies(const CObjectID& group, int copies) override;
    CGroupRecord GetGroup(const CObjectID& group) const override;
    void SetGroupVersions(const CObjectID& group, const QStringList& versions) override;
    CObjectIDList GetImageGroups(const CObjectID& image) const override;
    CObjectIDList GetGroupImageIds(const CObjectID& group) const override;
    QString GetGroupName(const CObjectID& group) const override;
    QString GetGroupFolderPath(const CObjectID& group) const override;
    void RemoveImageFromGroups(const CObjectID& image) override;
    CObjectIDList GetSubjectGroupsOfSubType(const CObjectID& subject, int subType) const override;
    CObjectIDList GetSubjectGroups(const CObjectID& subject) const override;

    // Composites
    CObjectIDList GetComposites() const override;
    CObjectID AddComposite(const CTypedObjectID& owner, const QString& name) override;
    void DeleteComposite(const CObjectID& composite) override;
    QString EnsureCompositeKey(const CObjectID& composite) override;
    void SetCompositeKey(const CObjectID& composite, const QString& key) override;
    QString GetCompositeKey(const CObjectID& composite) const override;
    CObjectID FindCompositeByKey(const QString& key) const override;
    void GetCompositeHeader(const CObjectID& composite, CCompositeHeader& header) const override;
    void SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header) override;
    CTypedObjectIDList GetCompositeObjects(const CObjectID& composite) const override;
    void SetCompositeObjects(const CObjectID& composite, const CTypedObjectIDList& objects) override;
    void GetComposite(const CObjectID& composite, CCompositeRecord& record) const override;
    void SetCompositeVersions(const CObjectID& composite, const QStringList& versions) override;
    CObjectIDList GetCompositeSubjects(const CObjectID& composite) const override;
    void SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, const QByteArray& tweaks) override;
    void SetCompositeImages(const CObjectID& composite, const CObjectIDList& images) override;
    bool HasCompositeImages(const CObjectID& composite) const override;
    void DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version) override;
    CObjectIDList FindCompositesOfObjectWithSubType(const CTypedObjectID& object, int subType) const override;
    CObjectIDList FindCompositesOfObject(const CTypedObjectID& object) const override;

    // Queues and packs
    void SavePackQueues() override;
    CObjectID AddPackQueue(const QString& description, const QString& packSet) override;
    CObjectIDList GetPackQueues() const override;
    QString GetPackQueueDescription(const CObjectID& queue) const override;
    QString GetPackQueuePackSet(const CObjectID& queue) const override;
    CObjectID GetSelectedPackQueue() const override;
    void SelectPackQueue(const CObjectID& queue) override;
    void LoadPackQueues(const OrdersFilter& filter, bool build) override;
    CObjectID AddToQueue(const CPackPageRecord& page) override;
    void SetPackPageLayout(const CObjectID& page, const QString& layout, int plate) override;
    void SetPackPageCopies(const CObjectID& page, int copies) override;
    void ChangeInQueueObject(const CTypedObjectID& from, const CTypedObjectID& to) override;
    void SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectIDList& objects) override;
    void SetPackPageObjects(const CObjectID& page, const CTypedObjectIDList& objects) override;
    void ClearPackPageObjects(const CObjectID& page) override;
    void DeletePackPage(const CObjectID& page) override;
    CObjectIDList GetAllQueuePages() const override;
    CObjectIDList GetQueuePages(const CObjectID& queue) const override;
    void FindQueuePagesOfObject(CObjectIDList& pages, const CObjectID& queue, const CTypedObjectID& object, const CObjectID& customer) const override;
    CObjectIDList FindPackPagesOfObject(const CTypedObjectID& object) const override;
    CObjectIDList FindPackPagesOfOrder(const CObjectID& order) const override;
    CObjectIDList FindPackPagesOfCustomer(const CObjectID& customer) const override;
    void GetPackPage(const CObjectID& page, CPackPageRecord& record) const override;
    QString GetPackPageOwnerName(const CObjectID& page) const override;
    CTypedObjectID GetPackPageOwner(const CObjectID& page) const override;
    void GetPackPageLayout(const CObjectID& page, QString& layout, int& plate) const override;
    int CountPackPagesOfObject(const CTypedObjectID& object) const override;
    void SetQueueFlag(bool flag) override;
    bool GetQueueFlag() const override;
    bool IsPackPageHeld(const CObjectID& page) const override;
    bool IsPackPagePrinted(const CObjectID& page) const override;
    void SetPackPageHeld(const CObjectID& page, bool held) override;
    void SetPackPagePrinted(const CObjectID& page, bool printed) override;
    bool HasPackSet(const QString& code) const override;
    bool FindPackSet(const QString& code, QString& key) const override;
    QString GetSelectedPackSet() const override;
    void SelectPackSet(const QString& key) override;
    void GetPackQueueSorts(CQueueSorts& sorts) const override;
    void SetPackQueueSorts(const CQueueSorts& sorts) override;

    // Item sheets
    CObjectIDList GetItemSheets() const override;
    CObjectID AddItemSheet(const QString& description) override;
    void DeleteItemSheet(const CObjectID& sheet) override;
    QString GetItemSheetDescription(const CObjectID& sheet) const override;
    void SetItemSheetDescription(const CObjectID& sheet, const QString& description) override;
    CTypedObjectIDList GetItemSheetObjects(const CObjectID& sheet) const override;
    void SetItemSheetObjects(const CObjectID& sheet, const CTypedObjectIDList& objects) override;
    void GetItemSheetSorts(const CObjectID& sheet, CQueueSorts& sorts) const override;
    void SetItemSheetSorts(const CObjectID& sheet, const CQueueSorts& sorts) override;
    QString GetItemSheetLayout(const CObjectID& sheet) const override;
    void SetItemSheetLayout(const CObjectID& sheet, const QString& layout) override;
    CObjectIDList FindItemSheetsOfObject(const CTypedObjectID& object) const override;

    // Later additions
    void SetTemplateFolder(const QString& folder) override;
    QString GetTemplateFolder() const override;
    bool EditProperties(QWidget* parent) override;
    void ClearImagePaths() override;
    void GetPackSets(CPacks& packs) const override;
    bool EditPackSets(QWidget* parent) override;
    void GetAspectRatios(int imageType, AspectRatios& ratios) const override;
    bool EditAspectRatios(QWidget* parent) override;
    void GetPackages(CPackages& packages) const override;
    void ResetPackages() override;
    bool EditPackages(QWidget* parent) override;
    int GetColorProfileID(int kind) const override;
    bool SetColorProfileID(int id, int kind) override;
    bool GetColorProfileData(IStream* stream, int kind) const override;
    void SetColorProfile(const QByteArray& profile, int kind) override;
    void SetColorProfileData(IStream* stream, int kind) override;
    void ResetChromaKeyImages() override;
    void ClearCaches() override;
    CObjectID InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number) override;
    CObjectID AddFolder(const CFolderRecord& folder, const CObjectID& parent) override;
    CObjectID AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder) override;
    CObjectID AddFamilySet(const CFamilySetRecord& set) override;
    CObjectID AddFamily(const CFamilyRecord& family, const CObjectID& set) override;
    CDesigns* GetDesigns() override;

    // Lifecycle operations with a default in the interface.
    bool SaveDocument() override;
    bool SaveDocumentAs() override;
    bool CloseDocument() override;
    bool CompactDocument() override;
    bool DeleteDocument() override;
    bool SaveCopyAs(const QString& path) override;
    void SetAspectRatios(int imageType, const AspectRatios& ratios) override;
    int GetHeaderCount() const override;
    UsageRecord GetCreationUsage() const override;
    UsageRecord GetLastSaveUsage() const override;
    QString GetAttributeText1() const override;
    QString GetAttributeText2() const override;
    QString GetAttributeText3() const override;
    QString GetAttributeText4() const override;
    bool IsUpgraded() const { return m_upgraded; }

    // Storage routines of every topic's loader and saver. Children open share-exclusive, for
    // reading only while the file is read-only. A missing child is created when create is set on
    // a writable file; any other failure throws CMyException with its HRESULT (E_POINTER for a
    // null parent).
    ComPtr<IStorage> OpenSubStorage(IStorage* parent, const QString& name, bool create) const;
    ComPtr<IStream> OpenSubStream(IStorage* parent, const QString& name, bool create) const;
    static bool StorageExists(IStorage* storage, const QString& name);
    static bool StreamExists(IStorage* storage, const QString& name);
    // DestroyElement's result; 1 for a null storage.
    static HRESULT DeleteStorageElement(IStorage* storage, const QString& name);
    // The open file's root storage (null while closed) and whether it may be written.
    IStorage* GetRootStorage() const { return m_root.Get(); }
    bool IsWritable() const { return !m_readOnly; }
    // Sets the modified flag (the stored data changed).
    void SetModifiedFlag(bool modified = true) { SetDirty(modified); }

    // Program-wide defaults a new job file starts from, kept in the profile.
    static CDetailsSetup GetDefaultDetailsSetup();
    static void SetDefaultDetailsSetup(const CDetailsSetup& setup);
    // The details-fields dialog on the defaults; on OK they are taken and saved. True on OK.
    static bool EditDefaultDetailFields(QWidget* parent);
    // Takes a whole setup (the field lists shared) and gives every field without an id a new one.
    void SetDetailsSetup(const CDetailsSetup& setup);

    // The two image kinds of colour profiles.
    enum { ProfileIndividual = -2, ProfileGroup = -1 };

    // People and pictures: what the image, subject, family, folder and match topics add.
    std::pair<ObjectIDSet, ObjectIDSet> ResolveSubjectSelection(const CObjectIDList& includeFolders,
                                                                const CObjectIDList& excludeFolders,
                                                                const CObjectIDList& includeSubjects,
                                                                const CObjectIDList& excludeSubjects) const;
    // Makes subject the family's one responsible member.
    void SetFamilyResponsible(const CObjectID& family, const CObjectID& subject);
    void InvalidateSubjectCache(const CObjectID& subject);
    void InvalidateFamilyCaches();
    CObjectIDList GetObjectMatchImages(std::int32_t kind, const CObjectID& object) const;
    // Stored file references of any site, found on disk through the path mapping; empty when none.
    QString ResolveImagePath(const QString& stored) const;
    QString ResolveImageFile(const QString& stored) const;
    QPair<QString, QString> ResolveImageFiles(const CObjectID& image, int kind) const;
    // The stored final or draft rendition; null for a missing alpha; other failures throw.
    ComPtr<zorImage::IBitmap> GetImageRendition(const CObjectID& image, int kind, bool final) const;
    int GetImageInsertPosition() const;
    void SetImageInsertPosition(int position);
    static QString ImagesStorageName(int type);
    static QString ImageElementName(const CObjectID& image, int kind);
    static QStringList ReadPoses(const QString& text);

private:
    // Top-level streams: each walks the topics in order.
    void ReadJobFileStreams();
    void ClearJobFile();
    void WriteJobFileStreams();

    // Lifecycle steps.
    HRESULT OpenRoot(const QString& path, DWORD mode);
    void OpenForWork(const QString& path);
    void ReleaseRoot();
    void ApplyDefaultColorProfiles(bool force);
    void RaiseFileEvent(int type);
    bool RunSaveDialog(QString& path);

    // Colour profiles.
    void ReadRootColorProfile(ColorProfileEntry& entry) const;
    bool SetColorProfileFromFile(const QString& nameOrPath, int kind, bool setModified);
    bool SetColorProfileFromStream(IStream* stream, int kind, bool setModified);
    bool SetColorProfileIdInner(int id, int kind, bool setModified);
    bool SetDefaultColorProfile(int kind, bool setModified);

    // Images.
    CImagesList& ImageList(int type);
    const CImagesList* FindImageList(int type) const;
    int FindImageType(const CObjectID& image) const;
    const CImageRecord& ImageRecord(const CObjectID& image) const;
    CImageRecord& WritableImageRecord(const CObjectID& image);
    static void SetImageProcessingOf(CImageRecord& record, const CImageProcessing& processing);
    static CImageProcessing ImageProcessingOf(const CImageRecord& record);
    void RaiseImageEvent(int which, const CImageRecord& record);
    bool SetImageFlag(const CObjectID& image, DWORD mask, DWORD value, int event);
    CObjectID MakeImageId(const CImageSource& source, int type, bool draftOnly, const CImageProcessing& processing,
                          bool limitDraft, QString* key);
    CObjectID InsertImageRecord(int type, int place, const CObjectID& id, const QString& key, const CImageSource& source,
                                bool withProcessing, const CImageProcessing& processing);
    CObjectID PlaceNewImage(int type, int place, const CImageSource& source);
    void RemoveImage(const CObjectID& image);
    int RenumberImages(int type, int position);
    TextSet PosesOfKind(std::int32_t kind) const;
    // Links the image to target (an empty target unlinks it), marks the job changed, tells the views.
    void SetImageLink(CObjectLinksOneMany& links, const CObjectID& image, const CObjectID& target);
    // Image storages and renditions.
    ComPtr<IStorage> OpenImagesStorage(int type, bool create) const;
    ComPtr<zorImage::IBitmap> WriteImageRenditions(const CObjectID& image, int kind, bool draftOnly,
                                                   const CImageProcessing& processing, zorImage::IBitmap* source, int type,
                                                   bool limitDraft);
    ComPtr<zorImage::IBitmap> StoreImageRenditions(const CObjectID& image, int kind, bool dropFinal,
                                                   const CImageProcessing& processing, zorImage::IBitmap* source);
    void WriteDraftRendition(const CObjectID& image, int kind, zorImage::IBitmap* draft, int type);
    void CopyImageElements(const CObjectID& from, const CObjectID& to);
    void CopyImageStorages(const CTheDocumentQWF& source, const CObjectID& image, int type);
    void DestroyImageElements(const CObjectID& image, int type);
    ComPtr<zorImage::IBitmap> LoadImageFromFile(const CObjectID& image, int kind, bool applyProcessing) const;
    // The kind's cache of processed drafts, made on first use; a changed rendition leaves every cache.
    CChromaKeyCache& ChromaKeyCache(int kind);
    void ForgetProcessedImages(const CObjectID& image);

    // Folders, subjects and families.
    CObjectID FindMadeGID(int kind, const QByteArray& gid) const;

    // The match table.
    void RaiseMatchChanged(const CObjectID& key);
    void RaiseMatchAdded(const CObjectID& key, const CObjectID& before);
    CMatchTable::Iterator NewMatchEntry(CMatchTable::Iterator before, std::int32_t number, std::int32_t kind,
                                        const CObjectID& target, const QString& text);
    void SetMatchByNumber(std::int32_t number, std::int32_t kind, const CObjectID& target, const QString& text);
    void SetMatchByKey(const CObjectID& key, std::int32_t kind, const CObjectID& target, const QString& text);
    void SlideMatchesDown(CMatchTable::Iterator position, std::int32_t kind, const CObjectID& target, const QString& text);
    void SlideMatchesUp(CMatchTable::Iterator position, std::int32_t kind, const CObjectID& target, const QString& text);
    void UnmatchEntry(CMatchTable::Iterator entry);
    CMatchTable::Iterator MatchPosition(const CObjectID& key);
    CMatchTable::Iterator AfterRun(CMatchTable::Iterator position);
    CMatchTable::Iterator RunStart(CMatchTable::Iterator position);
    bool CanGapAt(CMatchTable::Iterator position) const;
    bool CanGapBefore(CMatchTable::Iterator position) const;
    void OnMatchImageInserted(std::int32_t number);
    void OnMatchImageRemoved(std::int32_t number);
    void OnMatchImageRenumbered(std::int32_t newNumber, std::int32_t oldNumber);
    void OnMatchImageChanged(std::int32_t number);
    void RenumberMatchTable();
    // Objects and their matched images.
    CObjectIDList ObjectImages(std::int32_t kind, const CObjectID& object) const;
    bool ObjectHasImages(std::int32_t kind, const CObjectID& object) const;
    ImageStatus ObjectImageStatus(std::int32_t kind, const CObjectID& object) const;
    CObjectID ObjectPrimaryImage(std::int32_t kind, const CObjectID& object) const;
    void ClearObjectPrimary(std::int32_t kind, const CObjectID& object);
    TextSet ObjectImagePoses(std::int32_t kind, const CObjectID& object) const;
    CObjectID ObjectImageByPose(std::int32_t kind, const CObjectID& object, const QString& pose) const;

    // Makes a topic and puts it at the end of the topic order.
    template <typename Topic, typename... Arguments>
    Topic* AddTopic(Arguments&&... arguments);

    // Container state: the rest of the job is in the topics.
    QString m_path;
    QString m_tempPath;
    bool m_open = false;
    bool m_readOnly = false;
    bool m_upgraded = false;
    ComPtr<IStorage> m_root;
    QString m_currentQueueName;
    QString m_currentPackSetName;

    // The topics in the job file's order, and each of them by its type.
    std::vector<std::unique_ptr<CJobFileTopic>> m_topics;
    CHeaderTopic* m_header = nullptr;
    CAttributesTopic* m_attributes = nullptr;
    CCarriedStreamsTopic* m_carried = nullptr;
    CImagesTopic* m_images = nullptr;
    CDetailsTopic* m_details = nullptr;
    CFoldersTopic* m_folders = nullptr;
    CSubjectsTopic* m_subjects = nullptr;
    CFamiliesTopic* m_families = nullptr;
    CMatchesTopic* m_matches = nullptr;
    CCustomersTopic* m_customers = nullptr;
    CImageLinksTopic* m_masks = nullptr;
    CImageLinksTopic* m_backgrounds = nullptr;
    CColorProfilesTopic* m_colorProfiles = nullptr;
};
