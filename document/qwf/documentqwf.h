// The job-file back end: a job kept in memory and stored in a QWF job file.
#pragma once

#include "core/dirty.h"
#include "document/designlibrary.h"
#include "document/documentimpl.h"
#include "document/packpagerecord.h"
#include "document/queuerecordsreader.h"
#include "document/qwf/matchtable.h"
#include "document/qwf/queueorderkeycache.h"
#include "model/imageslist.h"
#include "platform/storage/storage.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QPair>
#include <map>
#include <memory>
#include <vector>

class CChromaKeyCache;
class DesignLookup;
class CObjectLinksOneMany;
struct ColorProfileEntry;
class CJobFileTopic;
class CHeaderTopic;
class CAttributesTopic;
class COfferTopic;
class COrdersTopic;
class CPaymentsTopic;
class CPackagesTopic;
class CImagesTopic;
class CDetailsTopic;
class CFoldersTopic;
class CSubjectsTopic;
class CFamiliesTopic;
class CMatchesTopic;
class CCustomersTopic;
class CNotesTopic;
class CGraphicsTopic;
class CMasksTopic;
class CBackgroundsTopic;
class Archive;
class Graphic;
class CColorProfilesTopic;
class CCompositesTopic;
class CGroupsTopic;
class CQueuesTopic;
class CItemSheetsTopic;
class CQueues;

class CTheDocumentQWF : public CTheDocumentImpl, public CDirty, public QueueRecordsReader {
    Q_OBJECT

public:
    explicit CTheDocumentQWF(CTheDocument* document);
    ~CTheDocumentQWF() override;

    // The storage operations, generated from document/operations.tsv and qwf/implemented.txt.
#include "document/documentqwf_ops.inc"

    bool IsUpgraded() const { return m_upgraded; }
    // A job file opened as a merge or import source frees its records on a thread of their own
    // when its back end goes (its file is let go at once): waits for those under way, and counts
    // them since the program started.
    static void WaitForReleasedSources();
    static int SourcesReleasedOffThread();
    void ReadPackPages(const CObjectIDList& pages, const ReadPage& read) const override;
    void ReadOrder(const QString& order, const ReadOrderRecord& read) const override;
    bool ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys, QueueOrderKeysView& view,
                            QStringList& orders) const override;

    // The print queues. Appends a queue "[default]" with a new key and no pack set.
    CObjectID CreateDefaultQueue();
    // A job without queues gets the default one; a selected queue the list does not hold gives
    // way to the first, whose pack set becomes the selected one. Nothing is announced.
    void SelectFirstQueue();
    // Takes the queue list the user edited from before: an empty list gets a queue "[default]";
    // the lists of removed queues go; announces what was removed, added and renamed, then the new
    // list, and selects the first queue when the selected one is gone.
    void ApplyQueuesEdit(const CQueues& before, CQueues edited);
    // The pre-ordered packages of the subjects, in their order, into the selected queue.
    void QueuePreOrders(CTheDocument& job, const CObjectIDList& subjects, Progress* progress);
    // The pages of the list that queueing the subjects' pre-orders makes (Build from order): the
    // pages a job that turns the merged pre-orders into orders makes again.
    ObjectIDSet PagesOfPreOrders(CTheDocument& job, const CObjectIDList& pages);
    // Deletes every page of every queue that shows the object.
    void RemoveObjectPages(const CTypedObjectID& object);

    // Reads the job file at path as Open reads it, in a back end of its own that no document sees,
    // and throws what Open would throw for it; the file is left as it was. A caller keeps the job
    // it has open until the next one is known to open.
    static void CheckJobFileOpens(const QString& path);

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
    // Sets the modified flag (the stored data changed). A change that does not name its topic
    // marks every topic, so the next save writes them all.
    void SetModifiedFlag(bool modified = true) { SetDirty(modified); }
    void SetDirty(bool dirty = true);
    void SetNeedsWriting();
    // The file holds the job as it is: the job and every topic are unmarked.
    void SetWritten();
    // A change that touched only this topic's tables: the job is modified and the next save
    // writes this topic (and any other already marked), not the rest.
    void SetTopicModified(CJobFileTopic& topic);
    // For tests: a save also runs the savers of the topics it leaves out and fails when one of
    // them finds anything to write, which is a change that did not mark its topic.
    static void SetCheckSkippedTopics(bool check);
    // Drops every change not saved and reads the job again from its file, as it was last
    // committed; false for an untitled or closed job.
    bool DiscardChanges();

    // Program-wide defaults a new job file starts from, kept in the profile.
    static CDetailsSetup GetDefaultDetailsSetup();
    static void SetDefaultDetailsSetup(const CDetailsSetup& setup);
    // The details-fields dialog on the defaults; on OK they are taken and saved. True on OK.
    static bool EditDefaultDetailFields(QWidget* parent);
    // Takes a whole setup (the field lists shared) and gives every field without an id a new one.
    void SetDetailsSetup(const CDetailsSetup& setup);

    // The two image kinds of colour profiles.
    enum { ProfileIndividual = ImageTypeIndividual, ProfileGroup = ImageTypeGroup };

    // People and pictures: what the image, subject, family, folder and match topics add.
    void InvalidateSubjectCache(const CObjectID& subject);
    void InvalidateFamilyCaches();
    CObjectIDList GetObjectMatchImages(std::int32_t kind, const CObjectID& object) const;
    // Stored file references of any site, found on disk through the path mapping; empty when none.
    QString ResolveImagePath(const QString& stored) const;
    QString ResolveImageFile(const QString& stored) const;
    QPair<QString, QString> ResolveImageFiles(const CObjectID& image, int kind) const;
    // When a stored rendition's pixels are decoded: as it is read, or (a 24-bit JPEG without
    // mask, once its bytes pass the decoder's checks) when first wanted, at the size a draw needs.
    enum class RenditionDecode { Now, WhenWanted };
    // The stored final or draft rendition; null for a missing alpha; other failures throw.
    ComPtr<zorImage::IBitmap> GetImageRendition(const CObjectID& image, int kind, bool final,
                                                RenditionDecode decode = RenditionDecode::Now) const;
    // The size a stored rendition's header gives, without its pixels; false when it has no stored
    // form's header to read (the caller then decodes it).
    bool GetRenditionSize(const CObjectID& image, int kind, bool final, QSize* size) const;
    // The JPEG bytes of a stored (not linked) image's full-size picture, as they lie in the file,
    // when that picture is a 24-bit JPEG without a mask: the form a database job keeps its
    // originals in. Empty otherwise (another form, a linked or damaged image).
    QByteArray GetStoredJpegOriginal(const CObjectID& image, QSize* size = nullptr) const;
    // The match-table entry of an individual image (the one GetMatchTableKey names), or null: in
    // one lookup of the image and one of its number. Valid until the table changes.
    const CImageMatchRecord* MatchEntryOfImage(const CObjectID& image) const;
    int GetImageInsertPosition() const;
    void SetImageInsertPosition(int position);
    // The streams found damaged when the job file was opened (paths below the root), and the
    // images whose renditions were among them until they are stored again. A writable job drops
    // the damaged streams from its working copy at once, so its next save is whole.
    const QStringList& DamagedElements() const { return m_damagedElements; }
    const ObjectIDSet& DamagedImages() const { return m_damagedImages; }
    static QString ImagesStorageName(int type);
    static QString ImageElementName(const CObjectID& image, int kind);
    static QStringList ReadPoses(const QString& text);

    // The knockout provider of this back end; valid while the back end is.
    class KnockoutProviderImpl;

private:
    // Each (part text, copies) of the object's pre-order parts of a product type, table by table.
    template <typename Visit>
    void VisitPreOrderParts(const CTypedObjectID& object, int productType, Visit visit) const;
    // The portrait templates of the object's pre-order lines that name a package and no parts.
    void AddPackageTemplates(const CTypedObjectID& object, COrderItemTemplates& templates) const;

    // Top-level streams: each walks the topics in order.
    void ReadJobFileStreams();
    // Run after every topic has loaded: a job of the older images-only layout (no subject fields)
    // gets a subject for every individual image not matched to one. True when the job was of that
    // layout; a job never saved with usage records answers true at once and is left as it is.
    bool UpgradeImagesToSubjects();
    void ClearJobFile();
    // Changed writes the header and the topics marked modified, Everything every topic. The
    // topics' marks stay: a caller whose commit reached the job's own file clears them.
    enum class SaveScope { Changed, Everything };
    void WriteJobFileStreams(SaveScope scope);
    void MarkAllTopics();
    void ClearTopicMarks();
    // With the check for tests on: the saver of a topic a save leaves out must find nothing to
    // write.
    void CheckSkippedTopic(CJobFileTopic& topic);
    void CheckNothingToWrite();

    // Lifecycle steps.
    HRESULT OpenRoot(const QString& path, DWORD mode);
    void SetAsideDamagedStreams();
    void OpenForWork(const QString& path);
    // Writes every table and commits: the body of Save once it has decided to write.
    void StoreJobFile();
    // After a save that wrote hashed the clear passwords an older build left in the file at path:
    // the file is written anew, so that none of the sectors that held them remains.
    void DropFreedSecrets(const QString& path, bool hadClear);
    void ReleaseRoot();
    // Points the design library at the job's workspace templates, or at the program's template
    // folders with the extra folder.
    void PointDesignsAtTemplates(const QString& extraFolder);
    // The templates of the options and those beside the job file at that path.
    void PointDesignsAtOwnTemplates(const QString& file);
    void ApplyDefaultColorProfiles(bool force);
    // The file events the lifecycle raises.
    enum class FileEventKind { New, Open, Closing, Close, Saving, Saved, SavingAs };
    void RaiseFileEvent(FileEventKind kind);
    // Tells the views the file closes, clears the job and tells them it is closed.
    void CloseJobFile();
    bool RunSaveDialog(const QString& title, QString& path);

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
    // What a change of an image record tells the views: its record, or only its status.
    enum class ImageEventKind { Changed, Status };
    void RaiseImageEvent(ImageEventKind kind, const CImageRecord& record);
    bool SetImageFlag(const CObjectID& image, DWORD mask, DWORD value, ImageEventKind event);
    CObjectID MakeImageId(const CImageSource& source, int type, bool draftOnly, const CImageProcessing& processing,
                          bool limitDraft, QString* key);
    CObjectID InsertImageRecord(int type, int place, const CObjectID& id, const QString& key, const CImageSource& source,
                                bool withProcessing, const CImageProcessing& processing);
    CObjectID PlaceNewImage(int type, int place, const CImageSource& source);
    void RemoveImage(const CObjectID& image);
    int RenumberImages(int type, int position);
    // Points the image at another file (and mask file when one is given) turned by orientation,
    // and rebuilds its draft from that file.
    void SetImageFileAndOrientation(const CObjectID& image, const QString& file, const QString* maskFile,
                                    const ImageOrientation& orientation);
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
    void WriteFinalRendition(const CObjectID& image, int kind, zorImage::IBitmap* final, int type);
    // One rendition stream of an image element that exists; the image's processed pictures are
    // forgotten first.
    void WriteRenditionStream(const CObjectID& image, int kind, const QString& stream, zorImage::IBitmap* rendition,
                              int type);
    void CopyImageElements(const CObjectID& from, const CObjectID& to);
    void CopyImageStorages(const CTheDocumentQWF& source, const CObjectID& image, int type);
    void DestroyImageElements(const CObjectID& image, int type);
    ComPtr<zorImage::IBitmap> LoadImageFromFile(const CObjectID& image, int kind, bool applyProcessing) const;
    // The kind's cache of processed drafts, made on first use; a changed rendition leaves every cache.
    CChromaKeyCache& ChromaKeyCache(int kind);
    void ForgetProcessedImages(const CObjectID& image);
    // A cache that holds the image takes the new draft of its kind (none: the entry keeps no source).
    void RefreshProcessedImage(const CObjectID& image, int kind, zorImage::IBitmap* draft);
    CChromaKey EffectiveChromaKey(const CImageRecord& record) const;

    // Graphics: the stream form of one graphic (draftOnly keeps only the draft of a bitmap), the id
    // its full form gives, the stored graphic, its stored kind and where a graphic reference is.
    void WriteGraphic(Archive& ar, bool draftOnly, const Graphic& graphic);
    CObjectID MakeGraphicId(const Graphic& graphic);
    Graphic LoadGraphic(const CObjectID& id, bool full) const;
    int GetGraphicKind(const CObjectID& id) const;
    QString ResolveGraphicPath(const QString& reference) const;

    // The image's number, -1 for an image the job does not hold (events of knockout records).
    int ImageIndexOrNone(const CObjectID& image) const;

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
    // Carries the image from position on: each entry that carries an image and is not locked
    // takes the carried one and passes its own on; the first entry without an image takes the
    // last, or a new entry does, before a locked entry or at the end. The matches stay put.
    void SlideImagesDown(CMatchTable::Iterator position, const QString& imageText, std::int32_t number);
    void OnMatchImageRemoved(std::int32_t number);
    void OnMatchImageRenumbered(std::int32_t newNumber, std::int32_t oldNumber);
    // The match entry of the image numbered from follows it to to; the entries between follow
    // their images' numbers.
    void MoveMatchImage(std::int32_t from, std::int32_t to);
    void OnMatchImageChanged(std::int32_t number);
    void RenumberMatchTable();
    // Objects and their matched images.
    CObjectIDList ObjectImages(std::int32_t kind, const CObjectID& object) const;
    bool ObjectHasImages(std::int32_t kind, const CObjectID& object) const;
    ImageStatus ObjectImageStatus(std::int32_t kind, const CObjectID& object) const;
    CObjectID ObjectPrimaryImage(std::int32_t kind, const CObjectID& object) const;
    void ClearObjectPrimary(std::int32_t kind, const CObjectID& object);
    PoseSet ObjectImagePoses(std::int32_t kind, const CObjectID& object) const;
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
    // Opened as a source: the records are freed off the caller's thread at the end.
    bool m_releaseOffThread = false;
    ComPtr<IStorage> m_root;
    QStringList m_damagedElements;
    ObjectIDSet m_damagedImages;
    // Asked for the chroma key of an image whose own key is off; not owned.
    ChromaKeySource* m_chromaKeySource = nullptr;

    // The topics in the job file's order, and each of them by its type.
    std::vector<std::unique_ptr<CJobFileTopic>> m_topics;
    CHeaderTopic* m_header = nullptr;
    CAttributesTopic* m_attributes = nullptr;
    COfferTopic* m_offer = nullptr;
    CImagesTopic* m_images = nullptr;
    CDetailsTopic* m_details = nullptr;
    CFoldersTopic* m_folders = nullptr;
    CSubjectsTopic* m_subjects = nullptr;
    CFamiliesTopic* m_families = nullptr;
    CMatchesTopic* m_matches = nullptr;
    CCustomersTopic* m_customers = nullptr;
    COrdersTopic* m_orders = nullptr;
    CPaymentsTopic* m_payments = nullptr;
    CCompositesTopic* m_composites = nullptr;
    CGroupsTopic* m_groups = nullptr;
    CPackagesTopic* m_packages = nullptr;
    CNotesTopic* m_notes = nullptr;
    CGraphicsTopic* m_graphics = nullptr;
    CMasksTopic* m_masks = nullptr;
    CBackgroundsTopic* m_backgrounds = nullptr;
    CColorProfilesTopic* m_colorProfiles = nullptr;
    CQueuesTopic* m_queues = nullptr;
    // Kept across sorts; it checks the revisions of the queues and orders it was worked out from.
    mutable CQueueOrderKeyCache m_queueOrderKeys;
    CItemSheetsTopic* m_itemSheets = nullptr;

    JobDesignLibrary m_designLibrary;
    // The library's pack definitions with the profile's pack sets loaded once; null without one.
    CPacks* LoadedPackSets();
    // The stored pack sets did not read in full: they are written back only when the user says so.
    bool m_packSetsDamaged = false;
    // The print queues.
    const CPackPageRecord& QueuePage(const CObjectID& page) const;
    // The pages, without a queue, that queueing one subject's pre-orders makes, in their order.
    using PreOrderPages = std::vector<CPackPageRecord>;
    PreOrderPages SubjectPreOrderPages(CTheDocument& job, const DesignLookup& lookup, CDesigns* designs,
                                       const CObjectID& subject);
    // Stores a changed copy of a page (the list's indexes follow), announces and marks the change.
    void StoreQueuePage(const CPackPageRecord& record);
    void SetPackPageFlag(const CObjectID& page, std::uint32_t bit, bool on);
};
