// The open job: the facade over its current storage back end, with its caches of display texts,
// its related job documents and its event source.
#pragma once

#include "core/infosource.h"
#include "document/designlookup.h"
#include "document/documentimpl.h"
#include "document/documentptr.h"
#include "document/documentsignals.h"
#include "document/packpagerecord.h"
#include "document/subjectimportjob.h"
#include "model/objectssort.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QList>
#include <QSslCertificate>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// The two identity texts of an object: for a folder or family its identifier and the value of
// its identity field; for a subject the identity value and a second identity text.
using IdentityTexts = QPair<QString, QString>;

// The JobTypes option the preferred back-end type follows (0 to 3); the application sets it from
// its options before making documents.
int& DocumentJobTypesOption();
// The program file of the external image editor (empty: none); the application sets it from its
// options.
QString& DocumentImageEditorOption();

struct FamilySortCache;
struct CSubjectSortCache;
struct QueueOrderContext;
struct MergeContext;
class CTheDocumentSQL;
class FaceMatcher;
class QImage;
class QRectF;
class FaceDetector;
class ImageEditHandoff;
class QWidget;
class CPortalClient;
struct PortalResponse;

// The online ordering service's settings: the portal mode, the base address with its scheme, the
// account (account mode) or user name, the password, and certificates trusted beside the system's.
struct PortalSettings {
    std::int32_t mode = 1;
    QString host;
    QString account;
    QString userName;
    QString password;
    QList<QSslCertificate> caCertificates;
    // A portal request that moves no byte for this long fails as timed out.
    int noProgressTimeoutMs = 600000;
};
// The application installs the provider, so every download reads the settings in force.
PortalSettings GetPortalSettings();
void SetPortalSettingsProvider(std::function<PortalSettings()> provider);

// A client of the service with the settings in force, in the given portal mode.
std::unique_ptr<CPortalClient> MakePortalClient(std::int32_t mode);

// How a job is poured into the open one: merged into its data, or transferred into a new or empty
// job (every object added, field definitions, tag settings, packages and colour profiles copied).
enum class MergeMode { Merge, Transfer };
// What a merge or transfer takes beside the job's objects.
struct MergeImports {
    bool offer = false;
    bool aspectRatios = false;
};
// What Export to job file writes beside the job's objects (bits as the transfer's topics).
enum ExportContent : int { ExportImages = 1, ExportOrders = 2, ExportOffer = 4 };
using ExportContents = int;

// The pre-order lines of one object with the key of the pre-order each belongs to.
using PreOrderItemList = QVector<QPair<CObjectID, CPreOrderItem>>;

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
    bool HasBackEnd() const { return GetImpl() != nullptr; }
    // The current back end; CMyException E_UNEXPECTED when there is none.
    CTheDocumentImpl* Impl() const;

    // The folders whose item sheets Print for folder last printed; the next run starts from them.
    const std::set<CObjectID>& GetPrintFolders() const { return m_printFolders; }
    void SetPrintFolders(const std::set<CObjectID>& folders) { m_printFolders = folders; }
    int GetHistoricalIndex() const { return m_historicalIndex; }
    void SetHistoricalIndex(int index) { m_historicalIndex = index; }
    bool GetPreOrdersChanged() const { return m_preOrdersChanged; }
    void SetPreOrdersChanged(bool changed) { m_preOrdersChanged = changed; }
    bool IsAddingImages() const { return m_addingImages; }
    void SetAddingImages(bool adding) { m_addingImages = adding; }
    bool IsUndoInProgress() const { return m_undoInProgress; }
    void SetUndoInProgress(bool inProgress) { m_undoInProgress = inProgress; }
    CSubjectImportJob* GetSubjectImport() const { return m_subjectImport.get(); }
    void SetSubjectImport(std::unique_ptr<CSubjectImportJob> import) { m_subjectImport = std::move(import); }

    // Related jobs: the document of another job, made with this one's back-end type and opened by
    // id on first use; empty when it cannot be opened (nothing is kept, so a later call tries again).
    virtual DocumentPtr GetJobDocument(const QVariant& jobId, int historicalIndex);
    // The documents of the earlier jobs of the job's collection within distance, newest first,
    // each with its position from 1; those that cannot be opened are left out.
    QList<DocumentPtr> GetHistoricalDocuments(int distance);
    QList<DocumentPtr> GetPreviousJobDocuments(int distance) { return GetHistoricalDocuments(distance); }
    void ReleaseJobDocuments();

    // The members of the details setup.
    virtual CDetailsFields GetFileDetailFields() const;
    virtual CDetailsFields GetFolderDetailFields() const;
    virtual CDetailsFields GetItemDetailFields() const;
    virtual CDetailsFields GetFamilyDetailFields() const;
    virtual CDetailsFields GetImageDetailFields() const;
    virtual CDetailsTags GetFolderAsTags() const;
    virtual CDetailsTags GetItemAsTags() const;
    virtual CDetailsTags GetFamilyAsTags() const;
    virtual CDetailsTags GetImageAsTags() const;

    // The storage operations the document builds itself (declared from document/operations.tsv,
    // bodies by hand): IsOpen is true when a back end is set and has a job open; IsBusy also while
    // the subject-data import is at work; GetDetailFields
    // answers the details setup; the lifecycle ones also empty the text caches; the details, family
    // and folder setters drop the display texts that depend on what they change, then forward;
    // ImageExists is a convenience over the storage operations.
#include "document/thedocument_handwritten.inc"

    // Object-kind dispatchers: by the kind of a typed reference; kinds without the operation give
    // the empty result.
    CObjectID GetObjectFolder(const CTypedObjectID& object) const;
    bool HasObjectFolder(const CTypedObjectID& object) const;
    QString GetObjectKey(const CTypedObjectID& object) const;
    QString GetObjectDisplayName(const CTypedObjectID& object) const;
    IdentityTexts GetObjectIdentity(const CTypedObjectID& object) const;
    ImageStatus GetObjectImageStatus(const CTypedObjectID& object) const;
    PoseSet GetObjectImagePoses(const CTypedObjectID& object) const;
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
    // One of GetImagePaths: kind 0 the first, 1 the third, 2 the fourth; empty when missing.
    QString GetImagePath(const CObjectID& image, int kind, int flags) const;
    // The image's default path (kind 0) in name form 0 (title) or 1 (file name) for a linked image.
    QString GetImagePath(const CObjectID& image, int form) const;
    // A graphic file of the job by its name; empty when none is found.
    QString FindGraphicFilePath(const QString& name) const;
    // A graphic that a details field let go of leaves a job file, unless a details value of the
    // job still names it (equal pictures share one id); a database job keeps its graphics.
    void RemoveGraphic(const CObjectID& graphic);

    // Details values of a folder, subject, family or image; another kind raises invalid_argument.
    Variant GetObjectValue(const CTypedObjectID& object, const CObjectID& field) const;
    CDetailsValues GetObjectValues(const CTypedObjectID& object) const;
    // The Fields command: the job's detail fields edited; the display texts of subjects, families
    // and folders are dropped, in that order, when the user confirmed. False when cancelled.
    bool OnEditFields(QWidget* parent);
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
    // The object's pre-orders in one set as the database back end keeps them; empty for a job file.
    QString GetObjectPreOrdersInSet(const CTypedObjectID& object, const CObjectID& set);
    QString GetPreOrderCode(const CTypedObjectID& object, const CObjectID& set);
    QString GetPreOrderDescription(const CTypedObjectID& object, const CObjectID& set);
    int CompareQueuePages(const CObjectID& first, const CObjectID& second);

    // Queue entry order: negative when page A sorts before page B under the queue sort, 0 when
    // the two are equal, positive after; antisymmetric. keysOnly stops after the sort's keys.
    int CompareQueueEntries(const CItemsSort& sort, const CObjectID& pageA, const CObjectID& pageB, bool keysOnly);
    // The same under the job's queue sort, keys and tie-breaks.
    int CompareQueueEntries(const CObjectID& pageA, const CObjectID& pageB);
    // The page keys in that order; pages that compare equal keep their order.
    CObjectIDList SortQueueEntries(const CObjectIDList& pages, const CItemsSort& sort, bool keysOnly);
    // The same order as the places of the pages: entry i of the sorted list is pages[order[i]].
    // Readers that keep the pages' list read it through these, without a list of their own.
    std::vector<int> SortQueueOrder(const CObjectIDList& pages, const CItemsSort& sort, bool keysOnly);
    int ComparePackPages(const CPackPageRecord& a, const CPackPageRecord& b, const CItemsSort& sort,
                         CObjectsSort::ExtraCmp* extra, bool keysOnly);
    // The object a page sorts by: its featured object, the object of a pack page, the customer of
    // a page delivered by size, the family of a family collage; a family stands for its first
    // responsible member.
    CTypedObjectID GetQueueEntrySortObject(const CPackPageRecord& page);
    int CompareFamiliesForQueue(const CObjectID& a, const CObjectID& b, const CItemsSort& sort,
                                CObjectsSort::ExtraCmp* extra, bool keysOnly);
    // The rank of a page's kind (with the kind of its object) that "{type}" and the tie-breaks use.
    static int QueueKindRank(const CPackPageRecord& page);
    // The same over records already read, with their printed flags.
    int CompareQueueRecords(const CItemsSort& sort, const CObjectID& pageA, const CPackPageRecord& a, bool printedA,
                            const CObjectID& pageB, const CPackPageRecord& b, bool printedB, bool keysOnly);
    // The parts of the comparison, over records already read (context: the orders read so far).
    int CompareQueueEntries(QueueOrderContext& context, const CObjectID& pageA, const CPackPageRecord& a, bool printedA,
                            const CObjectID& pageB, const CPackPageRecord& b, bool printedB, bool keysOnly);
    int ComparePackPages(QueueOrderContext& context, const CPackPageRecord& a, const CPackPageRecord& b,
                         CObjectsSort::ExtraCmp* extra, bool keysOnly);
    int CompareQueueOrders(QueueOrderContext& context, const CPackPageRecord& a, const CPackPageRecord& b);
    int CompareQueueOrderComponents(QueueOrderContext& context, const CObjectID& pageA, const CPackPageRecord& a,
                                    const CObjectID& pageB, const CPackPageRecord& b);
    // The object's pages in the selected pack queue, in queue order: " / " between entries.
    QString GetQueuePacksText(const CTypedObjectID& object);
    // Queue > Import text file: the file chosen in the open dialog, imported into the selected
    // queue with the progress window, through the import the views install; failures are reported.
    void OnQueueImport();
    // The text of an order's items, by order key, as both back ends describe them.
    QString GetOrderText(const QString& orderKey) const;
    // A queued pack page's typed member keys (the storage's GetPackPageObjects).
    CTypedKeyList GetPackPageMembers(const CObjectID& page) const;
    // Every order into the default pack queue, for any pre-order set.
    void QueueAllOrders();
    // Queue > Build from order: the main window disabled while the orders queue dialog and the
    // queueing run; failures are reported.
    void OnQueueBuildFromOrder();
    // The orders queue dialog, then the back end queues the orders it chose; nothing on Cancel.
    void BuildQueueFromOrders();
    // Queue > Statistics: the statistics dialog on the selected queue.
    void OnQueueStatistics();
    // The images on the pages of every queue; pages that compose to one cache key count once.
    // With render each page's first part is composed before it is asked.
    ObjectIDSet GetQueuedImages(bool render);
    // A typed character (upper-cased by the caller) or text for the queue-making view.
    void FireQueueKeyEvent(int character, bool shift, int count);
    void FireQueueKeysEvent(const QString& text, bool shift, int count);
    // Pack layout and plate names resolved for the selected pack set: its entries' lookup names,
    // or without a set the pack layouts of the template folder; the plates of the template folder.
    DesignLookup GetSelectedPackSetDesigns();
    // Pack layout and plate names resolved among the designs of the library's root folder, each
    // under its key, or its name when it has none.
    DesignLookup GetDesignLookup();

    // Orders and pre-orders: codes entered in the form the job keeps (keyed for a database job or
    // while "JobSentToSQL" is set, components otherwise); an empty key when the code is refused.
    CObjectID EnterPreOrder(const CTypedObjectID& object, const QString& code, const CObjectID& customer, const CObjectID& set);
    CObjectID ReplacePreOrder(const CTypedObjectID& object, const QString& code, const CObjectID& customer,
                              const CObjectID& set);
    // Blank-separated package codes, poses, views and copies, entered package by package.
    void EnterPreOrderLists(const CTypedObjectID& object, const QString& packages, const QString& poses,
                            const QString& views, const QString& copies, const CObjectID& set);
    CObjectID AddPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                          const CObjectID& set);
    bool IsValidPreOrderCode(const QString& code);
    // Builds orders from the pre-orders of a database job with an offer when they changed (or force).
    void ProcessPreOrders(bool force);
    CObjectIDList GetPreOrderObjectsOfKind(int kind, const CObjectID& set);
    // The images of the job's retouches with that status (bit 0x80 ignored): an image retouch its
    // image, any other the images of its object.
    ObjectIDSet GetRetouchImages(int status) const;
    // What the object has ordered: its portrait pack templates, its composite and group options.
    void GetOrderItemTemplates(const CTypedObjectID& object, COrderItemTemplates& templates) const;
    void GetOrderedCompositeOptions(const CTypedObjectID& object, COrderItemProductOptions& options) const;
    void GetOrderedGroupOptions(const CTypedObjectID& object, COrderItemProductOptions& options) const;
    // File > Properties: the back end's properties sheet over the main window.
    void OnFileProperties(QWidget* mainWindow);
    // Tells everybody that a print run is about to start, so that open edits are stored.
    void FirePrePrintEvent();
    // Tells everybody that a print run ended.
    void FirePostPrintEvent();
    QString GetObjectOrderItemsDescription(const CTypedObjectID& object, const IntList& kinds, const IntList& variants);
    PreOrderForm PreOrderCodeForm() const;
    // Replaces the program's default packages and saves them to the profile.
    static bool SetDefaultPackages(const CPackages& packages);
    // The packages dialog over the program's default packages; after OK they are saved to the
    // profile and the save's result is answered, else false.
    static bool EditDefaultPackages(QWidget* parent);

    // Forwarders: each calls the back end's operation of the same name with its arguments and
    // answers its result (generated from document/operations.tsv).
#include "document/thedocument_ops.inc"

    // Families and folders: computed operations.
    // Whether folder may be put under target (empty: the top level): target exists, is neither
    // the folder nor one of its descendants, and is not its present parent.
    bool CanMoveFolderUnder(const CObjectID& folder, const CObjectID& target) const;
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
    bool IsImageLandscape(const CObjectID& image);
    // The raster of the image's background when its background is on: the draft form, or the full
    // one with the caller's handler for loading errors; null otherwise.
    ComPtr<zorImage::IBitmap> GetImageBackgroundDefaultBitmap(const CObjectID& image);
    ComPtr<zorImage::IBitmap> GetImageBackgroundBitmap(const CObjectID& image, BackgroundErrorHandler* handler);
    // A background from a Qt image: stored as PNG when it has alpha, else as JPEG; the new id.
    CObjectID AddBackgroundImage(const QString& key, const QString& code, const QString& source, const QImage& image);
    // An external image editor is configured.
    bool IsImageEditorSet() const;
    QString GetImageDisplayName(const CObjectID& image);
    QString GetEmptyImageDisplayName();
    // The view of the picked (image, view) that shows its subject at its height among the picks
    // (subject, (image, view)) inside the band's head and feet levels; a view with a crop of its
    // own, or a band that is not positive, keeps the combined view.
    CropScale GetHeightScaledView(const QPair<double, double>& band,
                                  const QList<QPair<CObjectID, QPair<CObjectID, CObjectID>>>& picks,
                                  const QPair<CObjectID, CObjectID>& picked);
    bool HasDatabaseBackEnd() const;
    void RotateImageLeft(const CObjectID& image);
    void RotateImageRight(const CObjectID& image);
    void RotateImage180(const CObjectID& image);

    // Image commands. An excluded image (bit 0 of its flag word) is skipped by the image dialogs.
    bool IsImageExcluded(const CObjectID& image) const;
    // Hands the images to the external editor (both: the original and the alpha files of a linked
    // image, else its default one) through the installed hand-off maker, and takes the edits back.
    void EditImage(const CObjectID& image, bool both);
    void EditImages(const CObjectIDList& images, bool both);
    // The same through a given hand-off; false when nothing was edited because a file is missing
    // (after the warning) or the editor could not be started.
    bool EditImages(const CObjectIDList& images, bool both, ImageEditHandoff& handoff, QWidget* parent);
    // Asks for the purge mode and for a confirmation, then removes the images the mode names;
    // false when the user declined.
    bool PurgeImages(QWidget* parent = nullptr);
    // The individual images a purge of the mode removes; mode 1 unmatches the unnecessary ones.
    CObjectIDList CollectImagesToPurge(int mode);

    // Faces of images: detected on the part of the image its crop shows and mapped back to the
    // whole image, filtered by the face angle limits. The rectangle of RemoveImageFace is centre
    // x, centre y, width and height.
    bool AreImageFacesDetected(const CObjectID& image);
    ImageFaces GetImageFacesDetecting(const CObjectID& image, FaceDetector* detector, const CropScale& crop);
    bool DetectFacesOnOriginal(FaceDetector* detector, const CObjectID& image, const CropScale& crop);
    bool DetectImageFaces(FaceDetector* detector, const CObjectID& image, const QImage& picture, const CropScale& crop);
    void StoreDetectedFaces(const CObjectID& image, const ImageFaces& faces);
    void RemoveImageFace(const CObjectID& image, const QRectF& rectangle);
    static ImageFaces CopyFaceList(const ImageFaces& faces);

    // Chroma-key changes and their undo: a ring of steps, each the changes of one user action.
    static constexpr int ChromaKeyUndoSteps = 16;
    void RecordChromaKeyChange(const CObjectID& image, const CChromaKey& before, const CChromaKey& after);
    // Closes the current step when it holds changes; answers the current step.
    int BeginChromaKeyChangeStep();
    void UndoChromaKeyChange();
    void RedoChromaKeyChange();
    bool CanUndoChromaKeyChange() const;
    bool CanRedoChromaKeyChange() const;

    // Subjects: computed operations.
    void InvalidateSubjectCaches(const CObjectID& subject);
    QString GetSubjectIdValue(const CObjectID& subject) const;
    // Whether an image matched to the subject carries a picture (not a blank match entry).
    bool HasPhotographedImage(const CObjectID& subject) const;
    bool HasSubjectIdField() const;
    QString GetSubjectCaption(const CObjectID& subject, const QString& context);
    QString GetSubjectSortText(const CObjectID& subject, bool first, bool second);
    std::pair<CObjectID, Variant> ParseSubjectFieldSpec(const QString& spec) const;
    // A detail given as one text: a field name or number, then "%" and the value.
    void SetSubjectDetail(const CObjectID& subject, const QString& fieldText);
    std::shared_ptr<CSubjectSortCache> MakeSubjectSortCache(const CItemsSort& sort) const;
    int CompareSubjects(const CObjectID& a, const CObjectID& b, const CItemsSort& sort, CObjectsSort::ExtraCmp* extra,
                        bool noTieBreak, CSubjectSortCache& cache);
    CObjectIDList SortItems(const ObjectIDSet& subjects, const CItemsSort& sort, CObjectsSort::ExtraCmp* extra);

    // The lookup commands (File > Lookup): the back end's dialog that finds a subject or family
    // in the job database; a job file has none and answers false. Enabled when the back end can.
    bool OnUpdateLookup() const;
    bool OnLookupSubject(QWidget* parent);
    bool OnLookupFamily(QWidget* parent);
    // The Collection commands: enabled while a database job is open; Historical edits the job's
    // collection in the back end's dialog over the main window.
    bool OnUpdateDatabaseJobOpen() const;
    void OnEditHistoricalJobCollection(QWidget* mainWindow);
    // Legacy identify faces: the faces layer above runs it (options dialog, manager, linking), so
    // the program installs it here; it runs only while a database job is open.
    using IdentifyByFacesRunner = std::function<void(const DocumentPtr& document, QWidget* mainWindow)>;
    static void SetIdentifyByFacesRunner(IdentifyByFacesRunner runner);
    void OnIdentifyByFaces(QWidget* mainWindow);

    // Merge and transfer between jobs. MergeJob opens the job at path read-only as the source,
    // freezes this job and runs MergeFrom or TransferFrom (all topics) as one all-or-nothing
    // change; false when no job is open or the source does not open. The drivers raise
    // MergeBeginEvent and MergeEndEvent around the run (also when a topic throws).
    bool MergeJob(const QString& path, MergeMode mode, int reallocateKeys, int matchImageKeys, MergeImports imports);
    void MergeFrom(const DocumentPtr& source, int reallocateKeys, int matchImageKeys, MergeImports imports);
    void TransferFrom(const DocumentPtr& source, int reallocateKeys, int matchImageKeys, MergeImports imports, int topics);
    // The topic walk both drivers share, in its fixed order.
    void MergeTopics(const DocumentPtr& source, MergeContext& context);
    void MergeTopicsInOrder(const DocumentPtr& source, MergeContext& context);
    // The job's own details and tags under the "Different" setting.
    void MergeJobDetails(const DocumentPtr& source, MergeContext& context);
    // Adds the source's field definitions that target lacks to target and maps every source
    // field id to the name of its field in target; true when target changed.
    bool MergeDetailFields(const CDetailsFields& source, CDetailsFields& target, ObjectIDMap<QString>& map) const;
    // This job written into a new job file at path; true only when the file was created, the
    // whole transfer ran and the file was saved (failures are reported).
    bool ExportToJobFile(const QString& path, ExportContents contents);
    // The source's two colour profiles copied; a kind whose copy fails stays as it is.
    void _CopyColorProfiles(const DocumentPtr& source);
    // The images topic: view sets, then individual and group images. In a merge an image found
    // here (by id in a job of the same kind, GID or key) is neither copied nor mapped; every
    // other one is copied with its renditions and settings and entered in the context's maps.
    void MergeImages(const DocumentPtr& source, MergeContext& context);
    void MergeImagesOfType(const DocumentPtr& source, MergeContext& context, int imageType);
    // The per-image copies answer one of these.
    enum ImageCopyResult { ImageCopied = 1, ImageCopyAborted = 3, ImageCopySkipped = 5 };
    int CopyImageAsNew(const DocumentPtr& source, MergeContext& context, int imageType, const CObjectID& image,
                       CObjectID& newImage, bool& ignoreAll);
    int CopyImageAlpha(const DocumentPtr& source, MergeContext& context, int imageType, const CObjectID& image,
                       const CObjectID& newImage, bool& ignoreAll);
    // Details, extras, folder links, background and mask of a copied image.
    void CopyImageSecondaryData(const DocumentPtr& source, const CObjectID& image, MergeContext& context);

    // File > New from > PSPA CD: asks to save, lets the user pick the CD's folder (remembered as
    // "CD" of "Paths"), closes the job and makes the new one from the CD.
    bool OnFileNewFromSchoolCD(QWidget* mainWindow);
    // A new job of the preferred kind from a school data CD's folder: a folder per grade, a
    // subject per line of INDEX.TXT with its picture matched, the school's details from
    // README.TXT. Asks for another CD when the volume changes and what to do about a picture that
    // is missing or cannot be read; what was imported before Cancel or Abort stays. Pictures are
    // only looked for inside the CD's folder.
    bool NewJobFromSchoolCD(const QString& folder, QWidget* mainWindow);
    // File > Import job file: finds the database job the file belongs to (by the job's key,
    // else by a subject's, family's or folder's key, in that order) and asks whether to merge it
    // there, into the open job or into a new database job. True when the chosen step ran.
    bool ImportJobFile(const QString& path, QWidget* mainWindow);
    // A new job of this document's back-end kind poured from the job file (keys preserved unless
    // reallocateKeys); a database job becomes active only after the whole transfer. A failed or
    // cancelled transfer deletes the new job; the "DefaultDraftSize" option is restored whatever
    // happens.
    bool NewJobFromJobFile(const QString& path, int reallocateKeys, QWidget* mainWindow);

    // Subjects of another job merged into this one, after its folders: in a merge each is found
    // by id (same kind of job), GID, key or an identifier value only one subject here has, else
    // created. The context's subjects table maps each source subject to its subject here.
    void MergeSubjects(const DocumentPtr& source, MergeContext& context);
    CObjectID MergeSubject(const DocumentPtr& source, const CObjectID& subject, MergeContext& context);
    // Family sets (by key unless keys are reallocated, else by name ignoring case) and families
    // (in a job of the same kind by id, else by GID or key, when the context merges) of another
    // job merged into this one, after its folders and subjects; the context's tables map them.
    void MergeFamilySets(const DocumentPtr& source, MergeContext& context);
    CObjectID MergeFamilySet(const DocumentPtr& source, MergeContext& context, const CObjectID& set);
    void MergeFamilies(const DocumentPtr& source, MergeContext& context);
    void MergeFamiliesOfSet(const DocumentPtr& source, MergeContext& context, const CObjectID& set);
    // found: the family here a round's lookups found for it (empty: looked up here).
    CObjectID MergeFamily(const DocumentPtr& source, MergeContext& context, const CObjectID& family,
                          const CObjectID& found = CObjectID());
    // Folders of another job merged into this one, parents first: each is found here (in a job
    // of the same kind by its id, else by GID, key or match text) when the context merges, or
    // created; details and tags join under the "Different" setting. The context's folder table
    // maps every source folder to its folder here.
    void MergeFolders(const DocumentPtr& source, MergeContext& context);
    CObjectID MergeFolder(const DocumentPtr& source, MergeContext& context, const CObjectID& folder);
    // The source values of the mapped fields under this job's field ids. With copyGraphics, blank
    // values are left out and a graphic field's graphic is copied into this job.
    CDetailsValues MergeIncomingDetails(const DocumentPtr& source, const CDetailsFields& ownFields,
                                        const CDetailsFields& sourceFields, const CDetailsValues& values,
                                        const ObjectIDMap<QString>& fieldMap, bool copyGraphics);

    // How the pre-orders of one object and set join this job's: kept when it already has some
    // (0, also "Order" 3, whose set the driver chose), replaced (1) or added beside them (2).
    enum class PreOrderMerge { OnlyWhenNone = 0, Replace = 1, Add = 2 };
    static PreOrderMerge PreOrderMergeSetting();
    // The pre-orders of a merged subject, family or folder: the default set under defaultSetMode
    // ("Order" unless given), every named set of the pre-order sets table replaced. The
    // context's pre-orders table maps each source pre-order key to its key here.
    void MergeObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context);
    void MergeObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context,
                              PreOrderMerge defaultSetMode);
    void MergePreOrderSet(const DocumentPtr& source, const CTypedObjectID& object, const CObjectID& set,
                          PreOrderMerge mode, MergeContext& context);
    // The pre-orders of an object this merge made (as MergeObjectPreOrders with Replace): held in
    // a database job's back end until FlushHeldPreOrders when a job file merges in rounds.
    void MergeNewObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context);
    void FlushHeldPreOrders(MergeContext& context);
    // FlushHeldPreOrders in two steps: sent (the ids, where the back end tells them later, taken
    // by TakeSentPreOrders, which FlushHeldPreOrders and the next send run first), then taken.
    void SendHeldPreOrders(MergeContext& context);
    void TakeSentPreOrders(MergeContext& context);
    void DropHeldPreOrders(MergeContext& context);
    // The source's orders whose keys this job lacks, last in the walk and only with the orders
    // topic: their objects, sets, images, pre-orders and backgrounds translated (new keys
    // when the context reallocates). Nothing is written when one cannot be translated.
    void MergeOrders(const DocumentPtr& source, MergeContext& context);
    // The print queues of another job merged into this one, after its objects, groups and
    // composites: the first source queue goes to this job's first queue, any other to the first
    // queue here of its description (made when there is none). Digital-delivery pages (with the
    // orders, every page not made in the program) and pages of unmerged groups or composites are
    // passed over; nothing is added when a page cannot be translated.
    void MergeQueue(const DocumentPtr& source, MergeContext& context);

    // Customers of another job merged into this one, in the source's order: one whose key this
    // job has updates that customer with the source's non-empty fields, any other is added. The
    // table (the merge's customer translation) maps each source id to its id here.
    void MergeCustomers(const DocumentPtr& source, ObjectIDMap<CObjectID>& customers);
    CObjectID MergeCustomer(const DocumentPtr& source, const CObjectID& customer, ObjectIDMap<CObjectID>& customers);

    // Whether the page design of the composite's version (the default version's when the key has
    // none) holds a main block or a holder among its own items; false when the design is not
    // filed. A design without an image raises E_FAIL.
    bool CompositeVersionHasMainBlock(const CObjectID& composite, const QString& version);
    // Runs after folders and subjects are merged: a source composite whose key this job has is
    // taken as that composite; one whose objects, translated through the folders and subjects
    // tables, give the fingerprint (keys aside) of a composite here is taken as that one; any
    // other is added. Ids the tables lack are entered with an empty target, which then stands in
    // the objects. The composites table maps every source composite to its composite here.
    void MergeComposites(const DocumentPtr& source, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects,
                         ObjectIDMap<CObjectID>& composites);
    // Runs after the queues are merged: every source item sheet whose objects, translated through
    // the folders and subjects tables, give a content key no sheet here has is added (two equal
    // source sheets are both added). Ids the tables lack are entered with an empty target.
    void MergeItemSheets(const DocumentPtr& source, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects);
    // The item sheet's Description text alone.
    QString GetItemSheetName(const CObjectID& sheet) const;
    // Runs after folders, subjects and images are merged: each source group whose folder was
    // merged goes into the group of the folder it became (made when the folder has none); its
    // mapped images are appended, its rows and copies taken as the merge rules say. The groups
    // table maps each merged source group to its group here. The run's folder, subject and image
    // maps are read, its group map filled.
    void MergeGroups(const DocumentPtr& source, MergeContext& context);
    void MergeGroup(const DocumentPtr& source, const CObjectID& group, MergeContext& context);

    // Matches: computed operations.
    CTypedObjectID GetMatchObject(const CObjectID& key) const;
    CTypedObjectID GetImageMatchObject(const CObjectID& image) const;
    // The image a match-table row stands for (database: the row key itself; job file: the
    // individual image with the row's number); empty when the row has none.
    CObjectID GetMatchImageKey(const CObjectID& key) const;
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

    // The online ordering service. The downloads are the handlers of their commands: enabled
    // while a job is open (registrations also need the face service); each reports its failures.
    void DownloadOnlineOrders();
    // False when the background did not arrive; *again then tells whether fetching it later may
    // bring it (the server failed or refused it), rather than never (a key that cannot be sent).
    bool DownloadOfferBackground(CPortalClient& client, const QString& offerKey, const QString& backgroundKey,
                                 QByteArray& bytes, bool* again = nullptr);
    PortalResponse AcknowledgeOnlineOrders(CPortalClient& client, const QString& basePath, const QStringList& orderKeys);
    void DownloadOnlinePoses();
    PortalResponse AcknowledgeOnlinePoses(CPortalClient& client, const QString& path,
                                          const QList<QPair<QString, QString>>& poses);
    void DownloadRegistrations();
    // The face service can be made; found out once per program run.
    static bool CanCreateFacesService();
    PortalResponse AcknowledgeRegistrations(CPortalClient& client, const QString& path, const QStringList& keys);
    CObjectID FindRegistrationFolder(const QString& folderKey, const QString& folderName) const;
    CDetailsValues BuildRegistrationDetails(const CDetailsFields& fields, const QVector<RegistrationDetail>& details,
                                            const QString& email) const;
    // Export downloaded orders: a job file's subjects' pre-orders grouped by order, as XML.
    void ExportOrdersXml(QWidget* parent = nullptr);
    // The export's file written to path; CMyException when it cannot be written.
    void WriteOrdersXml(const QString& path);
    PreOrderItemList GetPreOrderItemList(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set) const;

private:
    void CopyAspectRatios(const DocumentPtr& source);
    // The source's offer and the products its orders use.
    void MergeOffer(const DocumentPtr& source);
    void MergePreOrderSets(const DocumentPtr& source, MergeContext& context);
    void MergeSetPreOrders(const DocumentPtr& source, const CTypedObjectID& object, const CObjectID& set,
                           PreOrderMerge mode, MergeContext& context, CTheDocumentSQL* held);
    // The match of a copied individual image (number: its number here) with its lock and
    // primary flags under the "PrimaryImage" setting.
    void CopyImageMatch(const DocumentPtr& source, MergeContext& context, const CObjectID& image, const CObjectID& copy,
                        int number, int primaryMode);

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
    std::set<CObjectID> m_printFolders;
    int m_preferredBackEndType = 0;
    QMap<QString, DocumentPtr> m_jobDocuments;
    bool m_preOrdersChanged = false;
    QList<CPreOrderItems> PreOrderListsOf(const CTypedObjectID& object, const CObjectID& set);
    QString PreOrdersTextOfSet(const CTypedObjectID& object, const CObjectID& set);
    bool m_addingImages = false;
    bool m_undoInProgress = false;
    struct UndoStep {
        CObjectID image;
        CChromaKey before;
        CChromaKey after;
    };
    std::array<QList<UndoStep>, ChromaKeyUndoSteps> m_undoRing;
    int m_undoOldest = 0;
    int m_undoNewest = 0;
    int m_undoCurrent = 0;
    std::unique_ptr<CSubjectImportJob> m_subjectImport;
    TextCaches m_subjectTexts;
    TextCaches m_familyTexts;
    TextCaches m_folderTexts;
};
