// The open job: the facade over its current storage back end, with its caches of display texts,
// its related job documents and its event source.
#pragma once

#include "core/infosource.h"
#include "document/documentimpl.h"
#include "document/documentptr.h"
#include "document/documentsignals.h"
#include "model/objectssort.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

// The two identity texts of an object: for a folder or family its identifier and the value of
// its identity field; for a subject the identity value and a second identity text.
using IdentityTexts = QPair<QString, QString>;

// The JobTypes option the preferred back-end type follows (0 to 3); the application sets it from
// its options before making documents.
int& DocumentJobTypesOption();

struct FamilySortCache;
struct CSubjectSortCache;
class FaceMatcher;

class CTheDocument : public CInfoSource, public TheDocumentSignals {
public:
    // 1 a database back end on the shared connection (open or not), 2 a job-file back end, any
    // other type no back end.
    explicit CTheDocument(int backEndType);
    ~CTheDocument() override;

    // Back end.
    // False for a type other than 1 and 2, for 1 while the shared connection is closed, and when
    // making or installing the back end fails; the document then keeps its back end.
    bool SetBackEnd(int type);
    int GetBackEndType() const;
    int GetPreferredBackEndType() const { return m_preferredBackEndType; }
    // A back end is set and has a job open.
    bool IsOpen() const;
    bool HasBackEnd() const { return GetImpl() != nullptr; }
    // The current back end; CMyException E_UNEXPECTED when there is none.
    CTheDocumentImpl* Impl() const;

    int GetHistoricalIndex() const { return m_historicalIndex; }
    void SetHistoricalIndex(int index) { m_historicalIndex = index; }
    bool GetPreOrdersChanged() const { return m_preOrdersChanged; }
    void SetPreOrdersChanged(bool changed) { m_preOrdersChanged = changed; }
    bool IsAddingImages() const { return m_addingImages; }
    void SetAddingImages(bool adding) { m_addingImages = adding; }
    bool IsUndoInProgress() const { return m_undoInProgress; }
    void SetUndoInProgress(bool inProgress) { m_undoInProgress = inProgress; }
    QObject* GetSubjectImport() const { return m_subjectImport.get(); }
    void SetSubjectImport(std::unique_ptr<QObject> import) { m_subjectImport = std::move(import); }

    // Related jobs: the document of another job, made with this one's back-end type and opened by
    // id on first use; empty when it cannot be opened (nothing is kept, so a later call tries again).
    virtual DocumentPtr GetJobDocument(const QVariant& jobId, int historicalIndex);
    void ReleaseJobDocuments();

    // The details setup and its members.
    virtual CDetailsSetup GetDetailFields() const;
    virtual CDetailsFields GetFileDetailFields() const;
    virtual CDetailsFields GetFolderDetailFields() const;
    virtual CDetailsFields GetItemDetailFields() const;
    virtual CDetailsFields GetFamilyDetailFields() const;
    virtual CDetailsFields GetImageDetailFields() const;
    virtual CDetailsTags GetFolderAsTags() const;
    virtual CDetailsTags GetItemAsTags() const;
    virtual CDetailsTags GetFamilyAsTags() const;
    virtual CDetailsTags GetImageAsTags() const;
    // These drop the display texts that depend on what they change, then forward.
    virtual void SetItemDetailFields(const CDetailsFields& fields);
    virtual void SetFamilyDetailFields(const CDetailsFields& fields);
    virtual void SetFolderDetailFields(const CDetailsFields& fields);
    virtual void SetItemAsTags(const CDetailsTags& tags);
    virtual void SetFamilyAsTags(const CDetailsTags& tags);
    virtual void SetFolderAsTags(const CDetailsTags& tags);
    virtual void SetFamilyIdentityField(const QString& field);
    virtual void SetFolderIdentityField(const QString& field);

    // Lifecycle forwarders that also empty the text caches.
    bool NewDocument(const QString& path, DWORD flags, const JobAttributes& attributes, bool loadDesigns);
    bool OpenDocument(const QString& path, DWORD flags);
    bool CloseDocument();
    bool CompactDocument();
    bool DeleteDocument();

    // Object-kind dispatchers: by the kind of a typed reference; kinds without the operation give
    // the empty result.
    CObjectID GetObjectFolder(const CTypedObjectID& object) const;
    bool HasObjectFolder(const CTypedObjectID& object) const;
    QString GetObjectKey(const CTypedObjectID& object) const;
    QString GetObjectDisplayName(const CTypedObjectID& object) const;
    IdentityTexts GetObjectIdentity(const CTypedObjectID& object) const;
    ImageStatus GetObjectImageStatus(const CTypedObjectID& object) const;
    TextSet GetObjectImagePoses(const CTypedObjectID& object) const;
    CObjectID GetObjectImageByPose(const CTypedObjectID& object, const QString& pose) const;
    // The subject, else the family, else the folder, else the image with that key.
    CTypedObjectID FindObjectByKey(const QString& key) const;
    // The object of this job that identity (from GetObjectIdentity in another job) stands for:
    // a subject by its first text, else its second; a folder or family by its second text only.
    CTypedObjectID FindObjectByIdentity(int type, const IdentityTexts& identity) const;

    // The document as an info source, and the details lookup the other sources share.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    bool FindDetailsField(const CObjectDetails& details, const QString& name, int flags, VARIANT* value, int kind);

    // Conveniences over the storage operations.
    bool ImageExists(const CObjectID& image) const;
    // One of GetImagePaths: kind 0 the first, 1 the third, 2 the fourth; empty when missing.
    QString GetImagePath(const CObjectID& image, int kind, int flags) const;
    CDetailsValues GetJobDetailsValues() const;
    void SetJobDetailsValues(const CDetailsValues& values);
    QString GetFamilyLabels(const CObjectID& family) const;

    // Display texts of families and folders, cached until what they depend on changes.
    IdentityTexts GetFamilyIdentity(const CObjectID& family);
    IdentityTexts GetFolderIdentity(const CObjectID& folder);
    IdentityTexts GetFamilyUniqueId(const CObjectID& family) { return GetFamilyIdentity(family); }
    IdentityTexts GetFolderUniqueId(const CObjectID& folder) { return GetFolderIdentity(folder); }
    QString GetFamilyDisplayName(const CObjectID& family);
    QString GetFolderDisplayName(const CObjectID& folder);
    QString GetFamilyCaption(const CObjectID& family, const QString& context);
    QString GetFolderCaption(const CObjectID& folder, const QString& context);
    QString GetFamilySortText(const CObjectID& family, bool withKey);
    QString GetFolderSortText(const CObjectID& folder, bool withKey);
    QString GetFamilyIdValue(const CObjectID& family) const;
    QString GetFolderIdValue(const CObjectID& folder) const;
    bool HasFolderIdField() const;
    void InvalidateFamilyCaches(const CObjectID& family);
    void InvalidateFolderCaches(const CObjectID& folder);
    void ClearFamilyCaches();
    void ClearFolderCaches();
    // Empties the subject text caches.
    void ResetCaches();

    // Subject and order texts whose topics build them (see documentpending.cpp until they do).
    QString GetSubjectDisplayName(const CObjectID& subject);
    IdentityTexts GetSubjectIdentity(const CObjectID& subject);
    QString GetPreOrdersText(const CTypedObjectID& object, const CObjectID& set);
    QString GetPreOrderCode(const CTypedObjectID& object, const CObjectID& set);
    QString GetPreOrderDescription(const CTypedObjectID& object, const CObjectID& set);
    int CompareQueuePages(const CObjectID& first, const CObjectID& second);
    // The object's pages in the selected pack queue, in queue order: " / " between entries.
    QString GetQueuePacksText(const CTypedObjectID& object);
    CObjectID EnterPreOrder(const CTypedObjectID& object, const QString& code, const CObjectID& customer, const CObjectID& set);
    void EnterPreOrderItems(const CTypedObjectID& object, const QString& packages, const QString& options1,
                            const QString& options2, const QString& copies, const CObjectID& set);

    // Family and folder setters that drop the object's display texts first.
    void SetFamilyName(const CObjectID& family, const QString& name);
    void SetFamilyLabel(const CObjectID& family, const QString& label);
    void SetFamilyLabels(const CObjectID& family, const QString& labels);
    void SetFamilyDetails(const CObjectID& family, const CDetailsValues& values);
    void SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value);
    void SetFamilyKey(const CObjectID& family, const QString& key);
    void SetFamilyIdentifier(const CObjectID& family, const QString& identifier);
    void SetFamilyFolder(const CObjectID& family, const CObjectID& folder);
    void SetFamilySet(const CObjectID& family, const CObjectID& set);
    void DeleteFamily(const CObjectID& family);
    void SetFolderName(const CObjectID& folder, const QString& name);
    void SetFolderLabel(const CObjectID& folder, const QString& label);
    void SetFolderDetails(const CObjectID& folder, const CDetailsValues& values);
    void SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value);
    void SetFolderKey(const CObjectID& folder, const QString& key);
    void SetFolderIdentifier(const CObjectID& folder, const QString& identifier);
    void SetFolderParent(const CObjectID& folder, const CObjectID& parent);
    void DeleteFolder(const CObjectID& folder);

    // Forwarders: each calls the back end's operation of the same name with its arguments and
    // answers its result.


    // Job information for texts
    bool GetDateTimeInfo(const QString& name, VARIANT* value, int kind) const;
    bool GetJobInfo(const QString& name, VARIANT* value, int kind) const;
    bool GetJobNumberInfo(const QString& name, VARIANT* value, int kind) const;

    // Lifecycle and state
    bool OpenJob(const QVariant& jobId, bool readOnly);
    bool ReopenDocument(DWORD flags);
    bool SaveDocument();
    bool SaveDocumentAs();
    bool SaveCopyAs(const QString& path);
    void SetActive(bool active);
    void RefreshDocument();
    bool SaveModified();
    bool IsUntitled() const;
    bool IsReadOnly() const;
    bool WasConverted() const;
    bool IsBusy() const;
    bool IsModified() const;
    QString EnsureJobKey();
    QString RenewJobKey();
    QString GetJobKey() const;
    QString GetJobGID() const;
    bool GetMonitorMismatched() const;
    void SetMonitorMismatched(bool monitor);
    QVariant GetJobID() const;
    QVariantList GetPreviousJobsInCollection(int distance) const;
    bool IsImageTypeIndexed(int imageType) const;
    bool IsPrimaryImageFirst() const;
    QString GetPathName() const;
    QString GetTitle() const;
    QString GetFileName() const;
    void GetJobCollectionYearSequence(QString& year, int& sequence) const;
    bool IsDatabase() const;
    bool SupportsOrderSets() const;
    void GetProduct(const QString& productKey, CProduct& product) const;
    void GetOrderedProducts(CProductList& products) const;
    void SaveProduct(const CProduct& product);
    void GetOffer(COffer& offer) const;
    bool SaveOffer(const COffer& offer, const QString& season, const QString& workspace, const QString& account);

    // Images
    int GetDraftSize(int kind) const;
    bool GetPrimaryImageFirst() const;
    int GetImageCount(int imageType) const;
    CImageRecord GetImageRecord(const CObjectID& image) const;
    QByteArray GetImageGIDString(const CObjectID& image) const;
    CObjectID FindImageByGID(const QByteArray& gid) const;
    QString EnsureImageKey(const CObjectID& image);
    void SetImageKey(const CObjectID& image, const QString& key);
    QString GetImageKey(const CObjectID& image) const;
    CObjectID FindImageByKey(const QString& key) const;
    void ReplaceImage(const CObjectID& image, const CImageSource& source);
    CObjectID AddImage(int imageType, const CImageSource& source, int number);
    CObjectID AddIndexedImage(int imageType, const CImageSource& source, int index);
    CObjectID InsertImage(int imageType, const CImageSource& source, int number);
    void UpdateImageFile(const CObjectID& image, const QString& file);
    void SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file);
    CObjectID CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number);
    void DeleteImages(const CObjectIDList& images);
    void DeleteImage(const CObjectID& image);
    CObjectID DuplicateImage(const CObjectID& image);
    bool IsImageDuplicate(const CObjectID& image) const;
    CObjectIDList GetAllImages() const;
    CObjectIDList GetImages(int imageType) const;
    bool IsValidImageIndex(int imageType, int index) const;
    void SetChromaKeyMode(int mode);
    zorImage::IBitmap* GetImageBitmap(const CObjectID& image, int kind, int budget);
    zorImage::IBitmap* GetExternalImage(const CObjectID& image);
    zorImage::IBitmap* GetImageOriginal(const CObjectID& image);
    zorImage::IBitmap* GetImageOriginalScaled(const CObjectID& image, int budget);
    ImageFaces GetImageFaces(const CObjectID& image) const;
    void SetImageFaces(const CObjectID& image, const ImageFaces& faces);
    void ClearImageFaces(const CObjectID& image);
    int GetImageKnockoutState(const CObjectID& image, QString& message) const;
    bool HasImageAlphaData(const CObjectID& image) const;
    bool HasImageAlpha(const CObjectID& image) const;
    int GetImageDefaultKind(const CObjectID& image) const;
    void SetImageDefaultKind(const CObjectID& image, int kind);
    int GetImageKind(const CObjectID& image, int kind) const;
    zorImage::IBitmap* GetImageObject(const CObjectID& image, int kind, int code);
    zorImage::IBitmap* GetImageDefaultBitmap(const CObjectID& image, int kind, int code);
    zorImage::IBitmap* GetImageFullObject(const CObjectID& image, int kind);
    HRESULT CheckImageFile(const CObjectID& image);
    zorImage::IImage* GetImageKeyedObject(const CObjectID& image, int kind);
    zorImage::IBitmap* GetOriginalImage(const CObjectID& image);
    zorImage::IBitmap* GetAlphaImage(const CObjectID& image);
    int GetImageType(const CObjectID& image) const;
    QSize GetImageSize(const CObjectID& image, int flags);
    bool IsImageWithoutThumbnail(const CObjectID& image) const;
    bool IsImageSpecial(const CObjectID& image) const;
    bool SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile);
    QStringList GetImagePaths(const CObjectID& image, int flags) const;
    CObjectID FindImageByName(const QString& name) const;
    int GetImageIndex(const CObjectID& image) const;
    CObjectID GetImageAt(int imageType, int index) const;
    ImageViewSets GetImageViewSets() const;
    CObjectID AddImageViewSet(const QString& code);
    void SetImageViewSetCode(const CObjectID& viewSet, const QString& code);
    void DeleteImageViewSet(const CObjectID& viewSet);
    CropScale GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const;
    CropScale GetImageView(const CObjectID& image, const CObjectID& viewSet) const;
    ColorCorrection GetImageColorCorrection(const CObjectID& image) const;
    void GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const;
    CChromaKey GetImageChromaKey(const CObjectID& image) const;
    int GetImageRotate(const CObjectID& image) const;
    ImageMarks GetImageMarks(const CObjectID& image) const;
    void SetImageCrop(const CObjectID& image, const CropScale& crop);
    void SetImagesCrop(const CObjectIDList& images, const CropScale& crop);
    void SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop);
    void SetImagesView(const CObjectIDList& images, const CObjectID& viewSet, const CropScale& crop);
    void SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction);
    void SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction);
    void SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey);
    void SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey);
    void SetImageRotate(const CObjectID& image, int rotate);
    void SetImagesRotate(const CObjectIDList& images, int rotate);
    void SetImageMarks(const CObjectID& image, const ImageMarks& marks);
    bool IsImageOff(const CObjectID& image) const;
    void SetImageOff(const CObjectID& image, bool on);
    bool IsImageTagged(const CObjectID& image) const;
    void SetImageTagged(const CObjectID& image, bool on);
    bool IsImageInLab(const CObjectID& image) const;
    void SetImageInLab(const CObjectID& image, bool on);
    bool IsImagePreference0(const CObjectID& image) const;
    void SetImagePreference0(const CObjectID& image);
    bool IsImagePreference1(const CObjectID& image) const;
    void SetImagePreference1(const CObjectID& image);
    bool IsImagePreference2(const CObjectID& image) const;
    void SetImagePreference2(const CObjectID& image);
    bool IsImagePreference3(const CObjectID& image) const;
    void SetImagePreference3(const CObjectID& image);
    bool IsImageThumbnailMissing(const CObjectID& image, int kind) const;
    QString GetImageFile(const CObjectID& image) const;
    QString GetImageFullPath(const CObjectID& image, int kind) const;
    void CreateImageThumbnails(const CObjectIDList& images);
    void RewriteImageFile(const CObjectID& image);
    QString GetKnockoutUnavailableReason() const;
    KnockoutProviderPtr GetKnockoutProvider();
    void SetImageOrientation(const CObjectID& image, const ImageOrientation& orientation);
    TextSet GetSubjectPoses() const;
    TextSet GetFamilyPoses() const;
    TextSet GetFolderPoses() const;
    TextSet GetImagePose(const CObjectID& image) const;
    void SetImagePose(const CObjectID& image, const QString& pose);
    void ClearImagePose(const CObjectID& image);
    void SetImagePrimary(const CObjectID& image);
    bool IsImageMaskOn(const CObjectID& image) const;
    void SetImageMaskOn(const CObjectID& image, bool on);
    void SetImageMaskID(const CObjectID& image, const CObjectID& mask);
    CObjectID GetImageMaskID(const CObjectID& image) const;
    void ClearImageMask(const CObjectID& image);
    zorImage::IBitmap* GetImageMaskBitmap(const CObjectID& image, int option);
    bool IsImageBackgroundOn(const CObjectID& image) const;
    void SetImageBackgroundOn(const CObjectID& image, bool on);
    void SetImageBackgroundID(const CObjectID& image, const CObjectID& background);
    CObjectID GetImageBackgroundID(const CObjectID& image) const;
    void ClearImageBackground(const CObjectID& image);
    void AddImageRetouch(const CObjectID& image, const QString& retouch);
    bool IsImageRetouched(const CObjectID& image) const;

    // Details
    void SetFileDetailFields(const CDetailsFields& fields);
    void SetImageDetailFields(const CDetailsFields& fields);
    void SetImageAsTags(const CDetailsTags& tags);
    QString GetSubjectIdentityField() const;
    QString GetFamilyIdentityField() const;
    QString GetFolderIdentityField() const;
    void SetSubjectIdentityField(const QString& field);
    bool EditDetailFields(QWidget* parent);

    // Images, continued
    CDetailsValues GetImageDetails(const CObjectID& image) const;
    Variant GetImageDetail(const CObjectID& image, const CObjectID& field) const;
    void SetImageDetails(const CObjectID& image, const CDetailsValues& values);
    void SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value);
    void SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value);
    CObjectDetails GetImageExtras(const CObjectID& image) const;
    void SetImageFolder(const CObjectID& image, const CObjectID& folder);
    bool HasImageFolder(const CObjectID& image) const;
    CObjectID GetImageFolder(const CObjectID& image) const;
    CObjectIDList GetImagesOfFolder(const CObjectID& folder) const;
    void SetFolderImage(const CObjectID& folder, const CObjectID& image);
    bool HasFolderImage(const CObjectID& folder) const;
    CObjectID GetFolderImage(const CObjectID& folder) const;
    bool IsImageFolderImage(const CObjectID& image) const;
    CObjectID GetFolderOfFolderImage(const CObjectID& image) const;

    // Job details
    CDetailsValues GetJobDetails() const;
    void SetJobDetails(const CDetailsValues& values);
    void SetJobDetail(const CObjectID& field, const VARIANT& value);
    TextSet GetJobTags() const;
    void SetJobTags(const TextSet& tags);

    // Folders
    CObjectID CreateFolder(const CObjectID& parent, const QString& name, const CDetailsValues& values, const QString& key);
    bool IsFolderChangeAllowed(const CObjectID& folder) const;
    bool IsSubfolderOf(const CObjectID& folder, const CObjectID& parent) const;
    CObjectIDList GetFolders() const;
    bool FolderExists(const CObjectID& folder) const;
    CObjectIDList GetChildFolders(const CObjectID& parent) const;
    CObjectID GetFolderParent(const CObjectID& folder) const;
    CObjectIDList GetTopFolders() const;
    CFolderRecord GetFolder(const CObjectID& folder) const;
    QByteArray GetFolderGIDString(const CObjectID& folder) const;
    CObjectID FindFolderByGID(const QByteArray& gid) const;
    QString GetFolderIdentifier(const CObjectID& folder) const;
    QString EnsureFolderKey(const CObjectID& folder);
    QString GetFolderKey(const CObjectID& folder) const;
    CObjectID FindFolderByKey(const QString& key) const;
    CObjectID FindFolderByIdentifier(const QString& identifier) const;
    QString GetFolderName(const CObjectID& folder) const;
    CDetailsValues GetFolderDetails(const CObjectID& folder) const;
    Variant GetFolderDetail(const CObjectID& folder, const CObjectID& field) const;
    TextSet GetFolderTags(const CObjectID& folder) const;
    void SetFolderTags(const CObjectID& folder, const TextSet& tags);
    void SetFolderExcludeOnline(const CObjectID& folder, DWORD flags);
    DWORD GetFolderExcludeOnline(const CObjectID& folder) const;
    void SetFolderPresentOnline(const CObjectID& folder, DWORD flags);
    DWORD GetFolderPresentOnline(const CObjectID& folder) const;
    bool FolderHasMatchedImages(const CObjectID& folder) const;
    ImageStatus GetFolderImageStatus(const CObjectID& folder) const;
    CObjectID GetFolderPrimaryImage(const CObjectID& folder) const;
    CObjectIDList GetFolderImages(const CObjectID& folder) const;
    void ClearFolderPrimary(const CObjectID& folder);
    TextSet GetFolderImagePoses(const CObjectID& folder) const;
    CObjectID GetFolderImageByPose(const CObjectID& folder, const QString& pose) const;

    // Subjects
    CObjectID CreateSubjectDefault(const CObjectID& folder);
    void AddSubjectWithId(const CObjectID& subject, const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key);
    CObjectID CreateSubject(const CObjectID& folder, const QString& label, const CDetailsValues& values, const QString& key);
    void AddSubjectToFolder(const CObjectID& subject, const CObjectID& folder);
    bool IsSubjectInFolder(const CObjectID& subject, const CObjectID& folder) const;
    void RemoveSubjectFromFolder(const CObjectID& subject, const CObjectID& folder);
    CObjectIDList GetSubjectFolders(const CObjectID& subject) const;
    void AddSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship);
    void SetSubjectRelationship(const CObjectID& subject, const CObjectID& folder, const QString& relationship);
    bool HasSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const;
    QString GetSubjectRelationship(const CObjectID& subject, const CObjectID& folder) const;
    void RemoveSubjectRelationship(const CObjectID& subject, const CObjectID& folder);
    void ClearSubjectRelationships(const CObjectID& subject);
    CObjectIDList GetSubjectRelationshipFolders(const CObjectID& subject) const;
    void DeleteSubject(const CObjectID& subject);
    CObjectIDList GetSubjects() const;
    CObjectIDList GetFolderSubjects(const CObjectID& folder) const;
    CObjectIDList GetSubjectsInFolder(const CObjectID& folder) const;
    CObjectIDList GetFolderRelationships(const CObjectID& folder) const;
    CObjectIDList GetSubjectsWithoutFolder() const;
    bool SubjectExists(const CObjectID& subject) const;
    void SetSubjectFlag(const CObjectID& subject, bool value);
    bool GetSubjectFlag(const CObjectID& subject) const;
    CSubjectRecord GetSubject(const CObjectID& subject) const;
    QByteArray GetSubjectGIDString(const CObjectID& subject) const;
    CObjectID FindSubjectByGID(const QByteArray& gid) const;
    QString GetSubjectIdentifier(const CObjectID& subject) const;
    void SetSubjectIdentifier(const CObjectID& subject, const QString& identifier);
    void SetSubjectKey(const CObjectID& subject, const QString& key);
    QString GetSubjectKey(const CObjectID& subject) const;
    CObjectID FindSubjectByKey(const QString& key) const;
    CObjectID FindSubjectByIdentifier(const QString& identifier) const;
    QString GetSubjectName(const CObjectID& subject) const;
    CObjectIDList FindSubjectsByLabelInFolder(const QString& label, const CObjectID& folder) const;
    CObjectIDList FindSubjectsByLabel(const QString& label) const;
    CDetailsValues GetSubjectDetails(const CObjectID& subject) const;
    Variant GetSubjectDetail(const CObjectID& subject, const CObjectID& field) const;
    void SetSubjectLabel(const CObjectID& subject, const QString& label);
    void SetSubjectLabels(const CObjectID& subject, const QString& labels);
    void SetSubjectDetails(const CObjectID& subject, const CDetailsValues& values);
    void SetSubjectDetail(const CObjectID& subject, const CObjectID& field, const VARIANT& value);
    QString GetSubjectLastName(const CObjectID& subject) const;
    QString GetSubjectFirstName(const CObjectID& subject) const;
    QString GetSubjectMiddleName(const CObjectID& subject) const;
    QString GetSubjectNameKey(const CObjectID& subject) const;
    CObjectIDList GetSubjectAllFolders(const CObjectID& subject) const;
    CObjectIDList GetSubjectRelationships(const CObjectID& subject) const;
    void SetSubjectHomeFolder(const CObjectID& subject, const CObjectID& folder);
    CObjectID GetSubjectHomeFolder(const CObjectID& subject) const;
    bool HasSubjectHomeFolder(const CObjectID& subject) const;
    bool SubjectHasMatchedImages(const CObjectID& subject) const;
    ImageStatus GetSubjectImageStatus(const CObjectID& subject) const;
    CObjectID GetSubjectPrimaryImage(const CObjectID& subject) const;
    CObjectIDList GetSubjectImages(const CObjectID& subject) const;
    void ClearSubjectPrimary(const CObjectID& subject);
    CObjectIDList FindSubjectsByIdValue(const QString& value) const;
    CObjectIDList FindSubjectsByLists(const QStringList& lastNames, const QStringList& firstNames, const QStringList& idValues, const QStringList& folderNames) const;
    TextSet GetSubjectImagePoses(const CObjectID& subject) const;
    CObjectID GetSubjectImageByPose(const CObjectID& subject, const QString& pose) const;
    IndicatorSettings GetIndicatorSettings() const;
    void SetIndicatorSettings(const IndicatorSettings& settings);
    void SetSubjectHeight(const CObjectID& subject, const QString& height);
    QString GetSubjectHeight(const CObjectID& subject) const;
    void QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const;

    // Families
    CObjectIDList GetFamilySets() const;
    CObjectID CreateFamilySet(const QString& name, const QString& key);
    void DeleteFamilySet(const CObjectID& set);
    void SetFamilySetName(const CObjectID& set, const QString& name);
    QString GetFamilySetName(const CObjectID& set) const;
    CFamilySetRecord GetFamilySet(const CObjectID& set) const;
    void SetFamilySetKey(const CObjectID& set, const QString& key);
    QString GetFamilySetKey(const CObjectID& set) const;
    CObjectID FindFamilySetByKey(const QString& key) const;
    CObjectID CreateFamily(const CObjectID& set, const QString& name, const CDetailsValues& values, const QString& key);
    bool IsFamilyChangeAllowed(const CObjectID& family) const;
    bool IsFamilySetChangeAllowed(const CObjectID& set) const;
    void AddFamilyToFolder(const CObjectID& family, const CObjectID& folder);
    bool IsFamilyInFolder(const CObjectID& family, const CObjectID& folder) const;
    void RemoveFamilyFromFolder(const CObjectID& family, const CObjectID& folder);
    CObjectIDList GetFamilyFolders(const CObjectID& family) const;
    CObjectIDList GetFamilies() const;
    CObjectIDList GetFamiliesInSet(const CObjectID& set) const;
    CObjectIDList GetFamiliesInFolder(const CObjectID& folder) const;
    CObjectIDList GetFamiliesWithoutFolder() const;
    bool FamilyExists(const CObjectID& family) const;
    CObjectID GetFamilySetOfFamily(const CObjectID& family) const;
    CFamilyRecord GetFamily(const CObjectID& family) const;
    QByteArray GetFamilyGIDString(const CObjectID& family) const;
    CObjectID FindFamilyByGID(const QByteArray& gid) const;
    QString GetFamilyIdentifier(const CObjectID& family) const;
    QString EnsureFamilyKey(const CObjectID& family);
    QString GetFamilyKey(const CObjectID& family) const;
    CObjectID FindFamilyByKey(const QString& key) const;
    CObjectID FindFamilyByIdentifier(const QString& identifier) const;
    QString GetFamilyLabel(const CObjectID& family) const;
    CObjectIDList FindFamiliesByLabelInFolder(const QString& label, const CObjectID& folder) const;
    CObjectIDList FindFamiliesByLabel(const QString& label) const;
    QString GetFamilyName(const CObjectID& family) const;
    CDetailsValues GetFamilyDetails(const CObjectID& family) const;
    Variant GetFamilyDetail(const CObjectID& family, const CObjectID& field) const;
    TextSet GetFamilyTags(const CObjectID& family) const;
    void SetFamilyTags(const CObjectID& family, const TextSet& tags);
    CFamilyMembers GetFamilyMembers(const CObjectID& family) const;
    void AddFamilyMember(const CObjectID& family, const CObjectID& subject, const QString& order);
    void RemoveFamilyMember(const CObjectID& family, const CObjectID& subject);
    QString GetFamilyMember(const CObjectID& family, const CObjectID& subject) const;
    void SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const QString& order);
    CObjectIDList GetSubjectFamilies(const CObjectID& subject) const;
    CObjectIDList GetSubjectFamiliesInSet(const CObjectID& subject, const CObjectID& set) const;
    CObjectID GetSubjectFamily(const CObjectID& subject) const;
    bool HasSubjectFamily(const CObjectID& subject) const;
    CObjectID GetFamilyFolder(const CObjectID& family) const;
    bool HasFamilyFolder(const CObjectID& family) const;
    bool FamilyHasMatchedImages(const CObjectID& family) const;
    ImageStatus GetFamilyImageStatus(const CObjectID& family) const;
    CObjectID GetFamilyPrimaryImage(const CObjectID& family) const;
    CObjectIDList GetFamilyImages(const CObjectID& family) const;
    void ClearFamilyPrimary(const CObjectID& family);
    CObjectIDList FindFamiliesByIdValue(const QString& value) const;
    TextSet GetFamilyImagePoses(const CObjectID& family) const;
    CObjectID GetFamilyImageByPose(const CObjectID& family, const QString& pose) const;

    // Orders, pre-orders and retouches
    CObjectIDList GetPreOrderSets() const;
    CObjectID AddPreOrderSet(const QString& name);
    void MovePreOrdersToSet(const CObjectID& from, const CObjectID& to);
    bool DeletePreOrderSet(const CObjectID& set);
    void SetPreOrderSetName(const CObjectID& set, const QString& name);
    QString GetPreOrderSetName(const CObjectID& set) const;
    CObjectIDList GetOrders() const;
    CObjectIDList GetOrderKeys(int source) const;
    void GetOrder(const CObjectID& order, COrderRecord& record) const;
    CObjectID GetOrderKeyOfItem(const CObjectID& item) const;
    void ImportOnlineOrder(const COrderRecord& order);
    void DeleteOrder(const CObjectID& order);
    QString GetOrderKey(const CObjectID& order) const;
    QString GetOrderItemKey(const CObjectID& item) const;
    CObjectID GetOrderID(const QString& key) const;
    CObjectID GetOrderItemID(const QString& key) const;
    void SetOrderItemText(const CObjectID& item, const QString& name, const QString& text);
    void AddIdentifiedLookup(const CObjectID& item, const CTypedObjectID& object);
    void GetIdentifiedLookups(const CObjectID& item, CTypedObjectIDList& objects) const;
    void SetOrderItemIdentifyStatus(const CObjectID& item, int status);
    CObjectIDList GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds, const IntList& filter) const;
    CObjectIDList GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const;
    void MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order);
    bool ArePreOrderItemsInOffer(const CPreOrderItems& items) const;
    CObjectID ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set);
    CObjectID SetPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer, const CObjectID& set);
    void GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const;
    void GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set, CPreOrderItemMap& items) const;
    void GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const;
    void DeletePreOrder(const CTypedObjectID& object, const CObjectID& set);
    bool HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const;
    void SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items);
    void CreateRetouches();
    bool CountUnprocessedPreOrders() const;
    void BuildOrdersFromPreOrders();
    void UnprocessPreOrders(const CObjectID& set);
    CObjectIDList GetRetouches() const;
    bool LockRetouch(const CObjectID& retouch);
    void ReleaseRetouch(const CObjectID& retouch);
    QString GetOfferDescription() const;
    QString GetPackageCode(const QString& package) const;
    QString GetPackageName(const QString& package) const;
    QString GetPackageDescription(const QString& package) const;
    int GetPackageSequence(const QString& package) const;
    COleCurrency GetPackagePrice(const QString& package, int copies) const;
    QStringList GetPackageProducts(const QStringList& products) const;
    void GetOrderItemTemplates(const CTypedObjectID& object, int productType, COrderItemTemplates& templates) const;
    void GetOrderItemProductOptions(const CTypedObjectID& object, int productType, COrderItemProductOptions& options) const;
    COleCurrency GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const;
    void SetPrePaid(bool prePaid);
    bool IsPrePaid() const;
    void SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set);
    bool HasPreOrderPaid(const CTypedObjectID& object, const CObjectID& set) const;
    void SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set);
    QString GetPreOrderComment(const CTypedObjectID& object, const CObjectID& set) const;
    void SetRetouchPending(const CTypedObjectID& object, bool pending, int status);
    bool IsRetouchPending(const CTypedObjectID& object) const;

    // Identify
    IdentifyIteratorPtr CreateIdentifyIterator(const IdentifyData& data);

    // Customers
    bool CustomerExists(const CObjectID& customer) const;
    CObjectID FindCustomerByKey(const QString& key) const;
    CObjectID FindCustomerByUsername(const QString& username) const;
    CObjectIDList SearchCustomers(const QString& text) const;
    CObjectID AddCustomer(const CCustomer& customer);
    CCustomer GetCustomer(const CObjectID& customer) const;
    void UpdateCustomer(const CObjectID& id, const CCustomer& customer);
    void DeleteCustomer(const CObjectID& customer);
    CObjectIDList GetCustomers() const;
    CObjectID EnsureObjectCustomer(const CTypedObjectID& object);

    // Notes
    QString GetJobNotes() const;
    void SetJobNotes(const QString& notes);

    // Graphics
    CObjectID AddGraphic(const QString& path, const QString& name);
    Graphic GetGraphic(const CObjectID& graphic, int flags);
    void DeleteGraphic(const CObjectID& graphic);
    QString GetGraphicName(const CObjectID& graphic) const;
    QString GetGraphicFullPath(const CObjectID& graphic) const;
    CObjectIDList GetGraphics() const;
    QString GetGraphicFilePath(const CObjectID& graphic) const;

    // Masks
    CObjectID AddMask(CObjectID& key, zorImage::IBitmap* mask, const QString& code);
    zorImage::IImage* GetExternalMaskImage(const CObjectID& mask);
    void DeleteMask(const CObjectID& mask);
    QString GetMaskName(const CObjectID& mask) const;
    CObjectIDList GetMasks() const;

    // Backgrounds
    CObjectID AddBackground(const QString& key, const QString& code, const QString& source, const QByteArray& image);
    CObjectID ImportBackground(zorImage::IBitmap* raster, const QString& name, const QString& key);
    zorImage::IBitmap* GetBackgroundDefaultBitmap(const CObjectID& background);
    zorImage::IBitmap* GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler);
    void DeleteBackground(const CObjectID& background);
    QString GetBackgroundName(const CObjectID& background) const;
    QString GetBackgroundKey(const CObjectID& background) const;
    CObjectIDList GetBackgrounds() const;
    CObjectID FindBackgroundByCode(const QString& code) const;
    CObjectID FindBackgroundByKey(const QString& key) const;
    QStringList GetBackgroundKeys() const;
    zorImage::IImage* GetEmptyObject();

    // Matches
    bool IsMatchTableLocked() const;
    void SetMatchTableLocked(bool locked);
    CObjectIDList GetMatchTableKeys() const;
    void MatchImageToNone(int number);
    void MatchImageToFolder(int number, const CObjectID& folder);
    void MatchImageToSubject(int number, const CObjectID& subject);
    void MatchImageToFamily(int number, const CObjectID& family);
    void MatchImageToMiscellaneous(int number, const QString& text);
    bool HasMatchData(const CObjectID& entry) const;
    bool IsMatched(const CObjectID& entry) const;
    bool IsMatchedToFolder(const CObjectID& entry) const;
    bool IsMatchedToSubject(const CObjectID& entry) const;
    bool IsMatchedToFamily(const CObjectID& entry) const;
    bool IsMatchedToMiscellaneous(const CObjectID& entry) const;
    bool IsMatchLocked(const CObjectID& entry) const;
    bool IsMatchPrimary(const CObjectID& entry) const;
    int GetMatchNumber(const CObjectID& entry) const;
    CTypedObjectID GetMatchObjectKey(const CObjectID& entry) const;
    CObjectID GetMatchFolder(const CObjectID& entry) const;
    CObjectID GetMatchSubject(const CObjectID& entry) const;
    CObjectID GetMatchFamily(const CObjectID& entry) const;
    void SetMatchMiscellaneous(const CObjectID& entry, const QString& text);
    QString GetMatchMiscellaneous(const CObjectID& entry) const;
    void MatchImagesToFolder(const CObjectID& entry, const CObjectID& folder);
    void MatchImagesToSubject(const CObjectID& entry, const CObjectID& subject);
    void MatchImagesToFamily(const CObjectID& entry, const CObjectID& family);
    void MatchImagesToMiscellaneous(const CObjectID& entry, const QString& text);
    void ClearImageMatch(const CObjectID& image);
    void UnmatchImage(const CObjectID& entry);
    void UnmatchAllImages();
    void SetMatchLocked(const CObjectID& entry, bool locked);
    void SetMatchPrimary(const CObjectID& entry, bool primary);
    void RemoveBlankMatches();
    bool DeleteImageIfUnmatched(const CObjectID& image);
    bool CanShiftMatchesBack(const CObjectID& position) const;
    bool CanShiftMatchesBackSkipping(const CObjectID& position) const;
    bool CanShiftMatchesForward(const CObjectID& position) const;
    bool CanShiftMatchesForwardSkipping(const CObjectID& position) const;
    bool ShiftMatchesBack(const CObjectID& position);
    bool ShiftMatchesBackSkipping(const CObjectID& position);
    bool ShiftMatchesForward(const CObjectID& position);
    bool ShiftMatchesForwardSkipping(const CObjectID& position);
    bool IsInMatchTable(const CObjectID& image) const;
    CObjectID GetMatchTableKey(const CObjectID& image) const;
    bool HasSubjectMatchImages(const CObjectID& subject) const;
    CObjectIDList GetSubjectMatchImages(const CObjectID& subject) const;
    bool HasFamilyMatchImages(const CObjectID& family) const;
    CObjectIDList GetFamilyMatchImages(const CObjectID& family) const;
    bool HasFolderMatchImages(const CObjectID& folder) const;
    CObjectIDList GetFolderMatchImages(const CObjectID& folder) const;

    // Registrations
    CObjectIDList GetRegistrations() const;
    CObjectID AddRegistration(const CRegistration& registration);
    void GetRegistration(const CObjectID& registration, CRegistration& record) const;
    zorImage::IImage* GetRegistrationObject(const CObjectID& registration);
    ImageFaces GetRegistrationFaces(const CObjectID& registration) const;
    void SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces);

    // Groups
    CObjectIDList GetGroups() const;
    CObjectID AddGroup(const CObjectID& folder, const QString& name);
    void DeleteGroup(const CObjectID& group);
    bool HasGroup(const CObjectID& group) const;
    CObjectID GetGroupFolder(const CObjectID& group) const;
    CObjectID FindGroupOfFolder(const CObjectID& folder) const;
    QString EnsureGroupKey(const CObjectID& group);
    void SetGroupKey(const CObjectID& group, const QString& key);
    QString GetGroupKey(const CObjectID& group) const;
    CObjectID FindGroupByKey(const QString& key) const;
    void GetGroupHeader(const CObjectID& group, CGroupHeader& header) const;
    void SetGroupHeader(const CObjectID& group, const CGroupHeader& header);
    CObjectIDList GetGroupImages(const CObjectID& group) const;
    void SetGroupImages(const CObjectID& group, const CObjectIDList& images);
    CGroupNames GetGroupRows(const CObjectID& group) const;
    void SetGroupRows(const CObjectID& group, const CGroupNames& rows);
    int GetGroupCopies(const CObjectID& group) const;
    void SetGroupCopies(const CObjectID& group, int copies);
    CGroupRecord GetGroup(const CObjectID& group) const;
    void SetGroupVersions(const CObjectID& group, const QStringList& versions);
    CObjectIDList GetImageGroups(const CObjectID& image) const;
    CObjectIDList GetGroupImageIds(const CObjectID& group) const;
    QString GetGroupName(const CObjectID& group) const;
    QString GetGroupFolderPath(const CObjectID& group) const;
    void RemoveImageFromGroups(const CObjectID& image);
    CObjectIDList GetSubjectGroupsOfSubType(const CObjectID& subject, int subType) const;
    CObjectIDList GetSubjectGroups(const CObjectID& subject) const;

    // Composites
    CObjectIDList GetComposites() const;
    CObjectID AddComposite(const CTypedObjectID& owner, const QString& name);
    void DeleteComposite(const CObjectID& composite);
    QString EnsureCompositeKey(const CObjectID& composite);
    void SetCompositeKey(const CObjectID& composite, const QString& key);
    QString GetCompositeKey(const CObjectID& composite) const;
    CObjectID FindCompositeByKey(const QString& key) const;
    void GetCompositeHeader(const CObjectID& composite, CCompositeHeader& header) const;
    void SetCompositeHeader(const CObjectID& composite, const CCompositeHeader& header);
    CTypedObjectIDList GetCompositeObjects(const CObjectID& composite) const;
    void SetCompositeObjects(const CObjectID& composite, const CTypedObjectIDList& objects);
    void GetComposite(const CObjectID& composite, CCompositeRecord& record) const;
    void SetCompositeVersions(const CObjectID& composite, const QStringList& versions);
    CObjectIDList GetCompositeSubjects(const CObjectID& composite) const;
    void SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, const QByteArray& tweaks);
    void SetCompositeImages(const CObjectID& composite, const CObjectIDList& images);
    bool HasCompositeImages(const CObjectID& composite) const;
    void DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version);
    QString GetCompositeArrangement(const CObjectID& composite, const QString& version) const;
    void AddCompositeArrangement(const CObjectID& composite, const QString& version, const QString& arrangement);
    CObjectIDList FindCompositesOfObjectWithSubType(const CTypedObjectID& object, int subType) const;
    CObjectIDList FindCompositesOfObject(const CTypedObjectID& object) const;

    // Queues and packs
    void SavePackQueues();
    CObjectID AddPackQueue(const QString& description, const QString& packSet);
    CObjectIDList GetPackQueues() const;
    QString GetPackQueueDescription(const CObjectID& queue) const;
    QString GetPackQueuePackSet(const CObjectID& queue) const;
    CObjectID GetSelectedPackQueue() const;
    void SelectPackQueue(const CObjectID& queue);
    void LoadPackQueues(const OrdersFilter& filter, bool build);
    CObjectID AddToQueue(const CPackPageRecord& page);
    void SetPackPageLayout(const CObjectID& page, const QString& layout, int plate);
    void SetPackPageCopies(const CObjectID& page, int copies);
    void ChangeInQueueObject(const CTypedObjectID& from, const CTypedObjectID& to);
    void SetPackPageExtraObjects(const CObjectID& page, const CTypedObjectIDList& objects);
    void SetPackPageObjects(const CObjectID& page, const CTypedObjectIDList& objects);
    void ClearPackPageObjects(const CObjectID& page);
    void DeletePackPage(const CObjectID& page);
    CObjectIDList GetAllQueuePages() const;
    CObjectIDList GetQueuePages(const CObjectID& queue) const;
    void FindQueuePagesOfObject(CObjectIDList& pages, const CObjectID& queue, const CTypedObjectID& object, const CObjectID& customer) const;
    CObjectIDList FindPackPagesOfObject(const CTypedObjectID& object) const;
    CObjectIDList FindPackPagesOfOrder(const CObjectID& order) const;
    CObjectIDList FindPackPagesOfCustomer(const CObjectID& customer) const;
    void GetPackPage(const CObjectID& page, CPackPageRecord& record) const;
    QString GetPackPageOwnerName(const CObjectID& page) const;
    CTypedObjectID GetPackPageOwner(const CObjectID& page) const;
    void GetPackPageLayout(const CObjectID& page, QString& layout, int& plate) const;
    int CountPackPagesOfObject(const CTypedObjectID& object) const;
    void SetQueueFlag(bool flag);
    bool GetQueueFlag() const;
    bool IsPackPageHeld(const CObjectID& page) const;
    bool IsPackPagePrinted(const CObjectID& page) const;
    void SetPackPageHeld(const CObjectID& page, bool held);
    void SetPackPagePrinted(const CObjectID& page, bool printed);
    bool AssignDigitalPageCustomers();
    bool QueueDigitalDelivery(const CObjectID& order);
    bool HasPackSet(const QString& code) const;
    bool FindPackSet(const QString& code, QString& key) const;
    QString GetSelectedPackSet() const;
    void SelectPackSet(const QString& key);
    void GetPackQueueSorts(CQueueSorts& sorts) const;
    void SetPackQueueSorts(const CQueueSorts& sorts);

    // Item sheets
    CObjectIDList GetItemSheets() const;
    CObjectID AddItemSheet(const QString& description);
    void DeleteItemSheet(const CObjectID& sheet);
    QString GetItemSheetDescription(const CObjectID& sheet) const;
    void SetItemSheetDescription(const CObjectID& sheet, const QString& description);
    CTypedObjectIDList GetItemSheetObjects(const CObjectID& sheet) const;
    void SetItemSheetObjects(const CObjectID& sheet, const CTypedObjectIDList& objects);
    void GetItemSheetSorts(const CObjectID& sheet, CQueueSorts& sorts) const;
    void SetItemSheetSorts(const CObjectID& sheet, const CQueueSorts& sorts);
    QString GetItemSheetLayout(const CObjectID& sheet) const;
    void SetItemSheetLayout(const CObjectID& sheet, const QString& layout);
    CObjectIDList FindItemSheetsOfObject(const CTypedObjectID& object) const;

    // Later additions
    bool CanFindImageInDatabase() const;
    bool FindImageInDatabase(QWidget* parent);
    bool CanLookupInDatabase() const;
    bool FindSubjectInDatabase(QWidget* parent);
    bool FindFamilyInDatabase(QWidget* parent);
    bool FindFolderInDatabase(QWidget* parent);
    bool CanPreviewImages() const;
    bool PreviewImage(const CObjectID& image, QWidget* parent);
    void SetTemplateFolder(const QString& folder);
    QString GetTemplateFolder() const;
    bool EditProperties(QWidget* parent);
    void EditJobCollection(QWidget* parent);
    void ClearImagePaths();
    void GetPackSets(CPacks& packs) const;
    bool EditPackSets(QWidget* parent);
    void GetAspectRatios(int imageType, AspectRatios& ratios) const;
    void SetAspectRatios(int imageType, const AspectRatios& ratios);
    bool EditAspectRatios(QWidget* parent);
    void GetPackages(CPackages& packages) const;
    void ResetPackages();
    bool EditPackages(QWidget* parent);
    int GetColorProfileID(int kind) const;
    bool SetColorProfileID(int id, int kind);
    bool GetColorProfileData(IStream* stream, int kind) const;
    void SetColorProfile(const QByteArray& profile, int kind);
    void SetColorProfileData(IStream* stream, int kind);
    void ResetChromaKeyImages();
    void ClearCaches();
    CObjectID InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number);
    CObjectID AddFolder(const CFolderRecord& folder, const CObjectID& parent);
    CObjectID AddSubject(const CSubjectRecord& subject, const CObjectID& homeFolder);
    CObjectID AddFamilySet(const CFamilySetRecord& set);
    CObjectID AddFamily(const CFamilyRecord& family, const CObjectID& set);
    int GetHeaderCount() const;
    UsageRecord GetCreationUsage() const;
    UsageRecord GetLastSaveUsage() const;
    QString GetAttributeText1() const;
    QString GetAttributeText2() const;
    QString GetAttributeText3() const;
    QString GetAttributeText4() const;
    const CDesigns* GetDesigns() const;
    CDesigns* GetDesigns();
    void Freeze(int value);
    bool Unfreeze(int value);

    // Families and folders: computed operations.
    CObjectID CreateFamilyFromSubjects(const CObjectID& set, const CObjectID& folder, const CObjectIDList& subjects,
                                       const CDetailsValues& values);
    // A barcode's details text (field name or 1-based number, "%", value).
    std::pair<CObjectID, Variant> ParseFamilyDetailText(const QString& text) const;
    void SetFamilyDetailFromText(const CObjectID& family, const QString& text);
    std::pair<CObjectID, Variant> ParseFolderDetailText(const QString& text) const;
    void SetFolderDetailFromText(const CObjectID& folder, const QString& text);
    std::shared_ptr<FamilySortCache> MakeFamilySortCache(const CFamiliesSort& sort) const;
    int CompareFamilies(const CObjectID& a, const CObjectID& b, const CFamiliesSort& sort, CObjectsSort::ExtraCmp* extra,
                        bool noTieBreak, FamilySortCache& cache);
    CObjectIDList SortFamilies(const ObjectIDSet& families, const CFamiliesSort& sort, CObjectsSort::ExtraCmp* extra);
    CObjectIDList SortFolders(const ObjectIDSet& folders);

    // Images: computed operations.
    // Adds one image from disk to the individual images in the import panel's mode; empty when
    // nothing was added.
    CObjectID AddImageFile(int number, zorImage::IBitmap* image, const QString& file, zorImage::IBitmap* mask,
                           const QString& maskFile, DWORD flags, const CImageProcessing& processing);
    bool SelectImage(const CObjectID& image);
    void SelectImages(const CObjectIDList& images);
    bool SelectImageAt(int index);
    int SelectImagesByName(const QString& name);
    CObjectIDList FindImagesByName(const QString& name, int imageType) const;
    bool IsImageLandscape(const CObjectID& image);
    QString GetImageDisplayName(const CObjectID& image);
    QString GetEmptyImageDisplayName();
    // The crop that shows the image's subject at its height among the members (subject, image).
    CropScale GetImageCropForHeights(const CObjectID& image, double headLevel, double feetLevel,
                                     const QList<QPair<CObjectID, CObjectID>>& members);
    bool HasDatabaseBackEnd() const;
    void RotateImageLeft(const CObjectID& image);
    void RotateImageRight(const CObjectID& image);
    void RotateImage180(const CObjectID& image);

    // Subjects: computed operations.
    void InvalidateSubjectCaches(const CObjectID& subject);
    QString GetSubjectCaption(const CObjectID& subject, const QString& context);
    QString GetSubjectSortText(const CObjectID& subject, bool first, bool second);
    std::pair<CObjectID, Variant> ParseSubjectFieldSpec(const QString& spec) const;
    void SetSubjectDetailFromSpec(const CObjectID& subject, const QString& spec);
    std::shared_ptr<CSubjectSortCache> MakeSubjectSortCache(const CItemsSort& sort) const;
    int CompareSubjects(const CObjectID& a, const CObjectID& b, const CItemsSort& sort, CObjectsSort::ExtraCmp* extra,
                        bool noTieBreak, CSubjectSortCache& cache);
    CObjectIDList SortItems(const ObjectIDSet& subjects, const CItemsSort& sort, CObjectsSort::ExtraCmp* extra);

    // Matches: computed operations.
    CTypedObjectID GetMatchObject(const CObjectID& key) const;
    CTypedObjectID GetImageMatchObject(const CObjectID& image) const;
    CObjectIDList GetMatchesForObject(const CTypedObjectID& object) const;
    CObjectIDList GetObjectImages(const CTypedObjectID& object) const;
    CObjectID GetObjectImage(const CTypedObjectID& object) const;
    CObjectID GetImageForObject(const CTypedObjectID& object, const QString& pose) const;
    bool DoesObjectHaveImage(const CTypedObjectID& object) const;
    void MatchImagesToObject(const CObjectIDList& keys, const CTypedObjectID& object);
    // Face checks; without a matcher one is taken from the face service, and none answers false.
    bool HasClosedEyesFace(const CObjectID& key) const;
    bool HasMatchedImageWithClosedEyes(const CTypedObjectID& object) const;
    bool IsFaceUnlikeSubject(const CObjectID& key, FaceMatcher* matcher) const;
    bool HasImageUnlikePrimary(const CTypedObjectID& object, FaceMatcher* matcher) const;

private:
    // The four text caches of one object kind.
    struct TextCaches {
        QHash<QString, IdentityTexts> identity;
        QHash<QString, QString> displayName;
        QHash<QString, QHash<QString, QString>> caption;
        QHash<int, QHash<QString, QString>> sort;

        void Invalidate(const QString& id);
        void Clear();
    };

    void ResetAllCaches();

    int m_historicalIndex = 0;
    int m_preferredBackEndType = 0;
    QMap<QString, DocumentPtr> m_jobDocuments;
    bool m_preOrdersChanged = true;
    bool m_addingImages = false;
    bool m_undoInProgress = false;
    struct UndoStep {
        CObjectID image;
        CChromaKey before;
        CChromaKey after;
    };
    std::array<QList<UndoStep>, 16> m_undoRing;
    int m_undoOldest = 0;
    int m_undoNewest = 0;
    int m_undoCurrent = 0;
    std::unique_ptr<QObject> m_subjectImport;
    TextCaches m_subjectTexts;
    TextCaches m_familyTexts;
    TextCaches m_folderTexts;
};
