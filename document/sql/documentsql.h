// The database back end: a job kept in the job database, held as one object per topic.
#pragma once

#include "document/aspectratios.h"
#include "document/designlibrary.h"
#include "document/itemframes.h"
#include "document/documentimpl.h"
#include "document/imagepreviewsizes.h"
#include "document/queuerecordsreader.h"
#include "document/searchfolders.h"
#include "platform/ui/userinterface.h"
#include "document/documenttypes.h"
#include "model/creationinfo.h"
#include "model/cropscale.h"
#include "model/folderslist.h"
#include "model/graphicscache.h"
#include "model/imagesrecord.h"
#include "model/itemslist.h"
#include "model/objectid.h"
#include "sql/value.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace sql {
class BulkRows;
class PreparedStmt;
class Server;
class StatementCache;
class Value;
} // namespace sql

class CDetailsSplit;
class SortedIdList;
struct CBackgroundRecord;
class QTimer;
class CImageRecord;
class CImageRowsTopic;
class CJobTopic;
class CMatchRowsTopic;
struct CImageMatchRecord;
struct MaskRecord;
struct ImageOrientation;
struct ImageTypeList;
class CSqlTopic;
class EventSink;
struct CJobDetailsRecord;
struct DatabaseJobRow;

// The edits of one image that wait for the deferred write: dirty bits and the values they guard.
struct PendingImageEdit {
    enum Part : unsigned { Crop = 0x01, Views = 0x02, ColorCorrection = 0x04, ChromaKey = 0x08, Rotation = 0x10, Marks = 0x20 };
    unsigned dirty = 0;
    CropScale crop;
    ObjectIDMap<CropScale> views;
    ::ColorCorrection correction;
    CChromaKey chromaKey;
    // The new absolute rotation.
    int rotation = 0;
    ImageMarks marks;
};

class CTagsCache;
class CPackPageRecord;
class CQueues;
class OrderedIdList;

class CTheDocumentSQL final : public CTheDocumentImpl, public ImageSizesSource, public QueueRecordsReader {
    Q_OBJECT

public:
    class Auxiliary;
    class MyEventSink;
    struct DetailsCache;
    struct FolderCache;
    struct FamilyCache;
    struct CustomerCache;
    struct SubjectCache;
    struct OfferCache;
    struct PackageInfo;
    class COrderCache;
    struct OrderCaches;
    struct QueueCaches;
    struct PreOrderCaches;
    class KnockoutProviderImpl;
    class MyIdentifyIterator;
    struct CompositeCache;
    struct ItemSheetCache;
    struct GroupCache;
    struct GraphicCache;
    struct BackgroundCache;

    // On the connection of the calling thread (the GUI thread's shared connection).
    explicit CTheDocumentSQL(CTheDocument* document);
    // On the given connection (a second workstation's, in tests and tools).
    CTheDocumentSQL(CTheDocument* document, std::shared_ptr<sql::Server> server);
    ~CTheDocumentSQL() override;

    // A sort of a whole queue: records from the page cache, order keys of many pages at once.
    void ReadPackPages(const CObjectIDList& pages, const ReadPage& read) const override;
    void ReadOrder(const QString& order, const ReadOrderRecord& read) const override;
    bool ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys, QueueOrderKeysView& view,
                            QStringList& orders) const override;

    // Pages a merge copied from a job file that its pre-orders made, each with the copies here of
    // those pre-orders: once they are orders, queueing them links each such page to its order
    // component instead of making the page again (which would come out unprinted beside a printed
    // one). Stored in the job's rows, so another session or the job opened again finds them.
    void AwaitOrdersOfPages(const std::vector<std::pair<CObjectID, CObjectIDList>>& pages);

    // The connection of the calling thread (sql::GetDatabaseServer), asked for on each use, unless
    // the back end was given its own. The back end's operations run on the thread that made it.
    sql::Server& Server() const;
    // The same connection as a shared pointer, for dialogs and models that keep it.
    std::shared_ptr<sql::Server> SharedServer() const;
    // The statement cache every operation takes its statements from, on the back end's connection.
    sql::StatementCache& Statements() const { return *m_statements; }

    // Loads every topic from the job row of the id, in the topic order; on failure every topic is
    // cleared again and the error passes on. The open operations run it.
    void LoadTopics(qint64 jobId);
    // Clears every topic in the topic order, as a closed job has them.
    void ClearTopics();
    const CJobTopic& JobTopic() const { return *m_job; }

    // The storage operations, generated from document/operations.tsv and sql/implemented.txt.
#include "document/documentsql_ops.inc"

    // The job lifecycle beside the interface's operations.
    // Opens the job of the row id; false when there is none or the user gave up over its
    // auxiliary store.
    bool LoadJob(qint32 jobId, OpenFlags flags);
    // The open's steps after the job row is taken.
    bool LoadTakenJob(const DatabaseJobRow& row, OpenFlags flags);
    // Rows of the open job that an older build left with clear passwords get their hashes, all in
    // one transaction; true when any did. A login that may not write them leaves them as they are.
    bool HashClearPasswords();
    // Attaches the store the job row names; a store file that is missing or will not open is
    // asked about. False when the user would rather not go on without it.
    bool AttachJobStore(const DatabaseJobRow& row);
    // Empties every per-job cache; the pending edits, the template folder and the statements stay.
    void ResetCaches();
    bool IsInOpenJob(qint32 jobId) const;
    qint32 GetOpenJobID() const;
    QString GetJobName() const;
    qint32 GetSchemaVersion() const;
    const sql::Value& GetOpenedAt() const;
    // The four job folder lists of the Paths table, published into the program-wide search lists.
    void LoadJobFolders(bool loadDesigns);
    const SharedFolderList& JobFolders(SearchFolderKind kind) const;

    // (name, key) of the active jobs of the database, by name.
    static QVector<QPair<QString, QString>> ListActiveJobs(sql::Server& server);

    // The job's default colour space: forced for a new job (every type), else only for the types
    // without a profile while the colour settings apply the default to jobs.
    void ApplyDefaultColorSpace(bool forced);
    void ApplyDefaultColorProfile(int kind);
    // The job's details defaults, written as a new job's details values.
    void ApplyJobDetailDefaults();

    // Other workstations' changes: the change poll runs from the opening of a job to its closing.
    void StartChangePoll();
    void StopChangePoll();
    bool IsChangePollRunning() const;
    // One tick: adds the job's images changed since the last poll to the changed set; true when
    // the last-poll time advanced. Inside a transaction of the connection (a merge) it waits for
    // a later tick: the transaction's snapshot would hide what others wrote since it began.
    bool PollChangedImages();
    // Stores the deferred-write flag and answers the one before.
    bool SetDeferredWrites(bool defer);

    // Scanned keys, looked up in the whole database (keys are unique across jobs).
    CObjectID FindSubjectByKeyInAnyJob(const QString& key) const;
    bool OrderKeyExists(const QString& key) const;
    bool SelectScannedSubject(const CObjectID& subject);
    bool SelectScannedImage(const CObjectID& image);
    bool SelectScannedOrder(const QString& key);
    // What the event sink does with a scanned key: subject, else image, else order.
    void OnScannedKey(const QString& key);

    // Job keys and paths.
    // (database path, job id) of the job with the key; (empty, 0) when none has it.
    std::pair<QString, qint32> FindJobByKey(const QString& key);
    QString GetJobDatabasePath(quint32 jobId);
    // Row ids of the subject, family or folder with the key in any job, and the job of a row;
    // 0 when there is none.
    qint32 FindSubjectIdByKey(const QString& key) const;
    qint32 GetJobOfSubject(qint32 subject) const;
    qint32 FindFamilyIdByKey(const QString& key) const;
    qint32 GetJobOfFamily(qint32 family) const;
    qint32 FindFolderIdByKey(const QString& key) const;
    qint32 GetJobOfFolder(qint32 folder) const;

    // Scopes and code lookups.
    enum class CodeKind { Account, Workspace, Season, Offer };
    QString GetCodeDescription(CodeKind kind, quint32 id, bool wantDescription);
    QString GetSeasonText(bool wantDescription);
    QString GetWorkspaceText(bool wantDescription);
    QString GetAccountText(bool wantDescription);
    QString GetOfferText(bool wantDescription);
    QString GetSafeJobName() const;
    // {complete, folder} of a stored folder template for the open job.
    std::pair<bool, QString> ExpandPathTemplate(const QString& pathTemplate) const;

    // The auxiliary image store.
    bool UsesAuxiliary() const { return m_usesAuxiliary; }
    const QString& AuxiliaryName() const { return m_auxiliaryName; }
    const QString& AuxiliaryPath() const { return m_auxiliaryPath; }
    // A store object for one operation; none while the job uses no store.
    std::unique_ptr<Auxiliary> CreateAuxiliary(bool writable, bool createIfMissing);
    // Gives the job a new store: the shared one for an empty name, else a new file at path (an
    // existing file there is replaced only when the user agrees, or agreed before through
    // AskToReplaceAuxiliary; it is moved aside, and ReplacedAuxiliary names it until the caller
    // deletes or restores it).
    bool InitAuxiliary(const QString& name, const QString& path, quint32 subSample);
    // Asks whether an existing store file at path may be replaced; true when none is there or the
    // user agrees, and InitAuxiliary then replaces it without asking again.
    bool AskToReplaceAuxiliary(const QString& path);
    const QString& ReplacedAuxiliary() const { return m_replacedAuxiliary; }
    // Writes the job row's store name (NULL for the shared store).
    void SetJobAuxiliary(qint32 jobId, const QString& name);
    // Set by the properties when they gave the job another offer, and when they moved its store file.
    bool OfferChanged() const { return m_offerChanged; }
    void ClearOfferChanged() { m_offerChanged = false; }
    bool AuxiliaryMoved() const { return m_auxiliaryMoved; }
    bool OpenAuxiliary(const QString& name, const QString& path);
    QString FindAuxiliaryFile(const QString& fileName);
    void SetTypeImageSizes(Auxiliary& store, int type, quint32 subSample);
    // (Size, Quality) pairs of the image type, ascending by Size.
    QList<QPair<int, int>> GetTypeImageSizes(int type) const override;

    // Engine bitmaps in and out of stored streams, for the pictures the store keeps.
    // A bitmap read from the stream; none for an empty or unreadable stream. CMyException
    // E_CANNOT_CREATE_BITMAP when the engine gives no bitmap.
    static ComPtr<zorImage::IBitmap> LoadBitmapFromStream(IStream* stream);
    // The bitmap in the engine's JPEG form (option: its quality setting); releases the bitmap.
    static bool SaveBitmapToStream(ComPtr<zorImage::IBitmap> bitmap, IStream* stream, int option);
    // The object in the engine's stored form, written through a private "~jq" temporary file and
    // copied into the stream in 64 KiB blocks; the file goes however the copy ends.
    static bool SaveImageThroughTempFile(zorImage::IBitmap* object, IStream* stream);
    // The same through memory: none for empty or unreadable bytes; empty bytes when saving fails.
    static ComPtr<zorImage::IBitmap> LoadBitmapFromBytes(const QByteArray& bytes);
    static QByteArray SaveImageToBytes(zorImage::IBitmap* object);

    // The details setup: loaded from the Fields, AsTags and Jobs rows of the back end's scope,
    // kept until the next cache reset.
    const CDetailsSetup& EnsureDetailsSetup() const;
    // Fills fields with the definitions of the set valid for the scope (0: none), a later
    // definition replacing an earlier one of the same name; with tags, also the kind's tags.
    void LoadDetailFields(CDetailsFields& fields, CDetailsTags* tags, int fieldSet, qint32 season, qint32 workspace,
                          qint32 account, qint32 job) const;
    void LoadIdentityFields(QString& subject, QString& family, QString& folder, qint32 job) const;
    // The setup of the global scope on the calling thread's connection, loaded again after
    // another job or database was opened.
    static CDetailsSetup GetDefaultDetailsSetup();
    // Writes the job-level definitions of one set; season, workspace and account must be 0
    // (std::invalid_argument otherwise, and for job 0).
    void SaveDetailFields(const CDetailsFields& fields, int fieldSet, qint32 season, qint32 workspace, qint32 account,
                          qint32 job);
    void SaveAsTags(const CDetailsTags& tags, int kind, qint32 season, qint32 workspace, qint32 account, qint32 job);
    void SaveIdentityFields(const QString& subject, const QString& family, const QString& folder, qint32 job);
    // Splits of the kind's field list over values; allFields: every field, else those with a value.
    CDetailsSplit GetFamilyDetailsSplit(const CDetailsValues& values, bool allFields) const;
    CDetailsSplit GetFolderDetailsSplit(const CDetailsValues& values, bool allFields) const;
    CDetailsSplit GetImageDetailsSplit(const CDetailsValues& values, bool allFields) const;
    CDetailsSplit GetSubjectDetailsSplit(const CDetailsValues& values, bool allFields) const;
    // The job's details values and tags, read on first use.
    const CJobDetailsRecord& EnsureJobDetails() const;

    // Folders beside the interface's operations.
    // The cached record of the folder, read on first use; an unknown id gives a record with only
    // its id, cached too.
    CFolderRecord& GetFolderRecord(const CObjectID& folder) const;
    CObjectID FindFolderByKeyInAnyJob(const QString& key) const;
    // The job of the folder's row; 0 when there is none.
    qint32 GetFolderJobID(const CObjectID& folder) const;

    // Family records and sets as the family operations share them.
    CFamilyRecord& GetFamilyRecord(const CObjectID& family) const;
    const ObjectIDMap<CFamilySetRecord>& GetFamilySetRecords() const;
    CObjectID FindFamilyByKeyInAnyJob(const QString& key) const;
    // The job of the family's row; 0 when there is none.
    qint32 GetFamilyJobID(const CObjectID& family) const;
    // The family identifier-value index is made again on its next use.
    void InvalidateFamilyIdValues() const;
    // Images: records and lists, adding and removing, renditions and files.
    CImageRowsTopic& ImagesTopic() const { return *m_images; }
    // The cached record of the id, loaded on a miss; valid until it is erased or the caches reset.
    CImageRecord& GetImageRecordPtr(const CObjectID& image) const;
    ImageTypeList& GetTypeImageList(int type) const;
    // The preview size option of the type in kilobytes (0: none).
    int GetTypePreviewSize(int type) const;
    // Stores the preview size (kilobytes, 0 for the thumbnail) of an image type when it changed;
    // the keyed pictures are made again at the new size.
    void SetTypePreviewSize(int size, int type);
    // The byte budget of a stored thumbnail of the type.
    static int GetThumbnailBudget(int type);
    // Whether a new image's thumbnail is its stored original as it is (a stored JPEG within the
    // thumbnail's budget with no processing for the thumbnail to apply).
    static bool ThumbnailIsThePicture(int type, const CImageSource& source);
    // Whether a new image of the source needs its decoded picture here: for a thumbnail of its
    // own, or for the store's renditions of the type.
    bool NeedsDecodedPicture(int type, const CImageSource& source) const;
    CObjectID FindImageByKeyInAnyJob(const QString& key) const;
    qint32 GetImageJobID(const CObjectID& image) const;
    // An existing full path for a stored reference: as it stands, else in the job's image folders.
    QString ResolveImagePath(const QString& reference) const;
    // ResolveImagePath, then the same title with the extensions PNG, JPG and JPEG.
    QString FindImageFile(const QString& reference) const;
    // (kind's file, mask file) as existing paths, empty where none is found.
    QPair<QString, QString> GetImageFiles(const CObjectID& image, int kind) const;
    ComPtr<zorImage::IBitmap> LoadRendition(const CObjectID& image, int kind, bool full);
    ComPtr<zorImage::IBitmap> LoadImageFile(const CObjectID& image, int kind, bool applyProcessing);
    // raw: the picture as decoded, without the alpha's correction or the image processing.
    ComPtr<zorImage::IBitmap> LoadImageFileScaled(const CObjectID& image, int kind, int budget, bool raw = false);
    ComPtr<zorImage::IBitmap> MakeThumbnail(int type, zorImage::IBitmap* source, DWORD options, const CImageProcessing& processing) const;
    bool StoreThumbnail(const CObjectID& image, int kind, zorImage::IBitmap* thumbnail);
    bool StoreThumbnailAndOriginal(const CObjectID& image, int kind, zorImage::IBitmap* original, zorImage::IBitmap* thumbnail);
    bool WriteAuxiliaryRenditions(const CObjectID& image, int kind, zorImage::IBitmap* source);
    // The renditions of new images of a type in a few statements, as the single writes store them.
    void WriteAuxiliaryRenditionsOf(int type, const std::vector<CObjectID>& images,
                                    const std::vector<ComPtr<zorImage::IBitmap>>& sources, const std::vector<QString>& fileNames);
    // The same with the file name the renditions are filed under (a new image's, known already).
    bool WriteAuxiliaryRenditions(const CObjectID& image, int kind, zorImage::IBitmap* source, const QString& fileName);
    // A new image at the 0-based position of the type (-1: at the end).
    // serverKey: an empty source key is left to the server's RandomUserKey(), else made here.
    CObjectID AddImageAt(int type, int position, const CImageSource& source, bool serverKey = false);
    // New images at the end of the type, their rows written by a few multi-row statements in one
    // transaction and their records read together; the ids in the order of the sources. The
    // caches and views hear of each only at EnterWrittenImage, which the caller runs in that order.
    // deferPictures: inside a transaction, the pictures' statement is sent last and its answer
    // read by the next statement (sql::PreparedStmt::ExecuteDeferred), so that the caller's next
    // work overlaps the server's; a failure of it fails that transaction.
    std::vector<CObjectID> WriteImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures = false);
    // The same in two halves: the send writes the rows (on a later round of a merge's numbering
    // whose keys are all given, its load goes out with its answer read at the take, so that the
    // caller's work between the two overlaps the server's); the take reads the ids, sends the
    // pictures and makes the records. Nothing but reading the source and work of the client's own
    // may come between them: a statement waits for the load first.
    struct SentImages;
    class SentImagesPtr {
    public:
        SentImagesPtr();
        SentImagesPtr(SentImagesPtr&&) noexcept;
        SentImagesPtr& operator=(SentImagesPtr&&) noexcept;
        ~SentImagesPtr();
        // Whether the rows' load is out with its answer not read yet.
        bool LoadOut() const;

    private:
        friend class CTheDocumentSQL;
        std::unique_ptr<SentImages> m_sent;
    };
    SentImagesPtr SendImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures = false);
    std::vector<CObjectID> TakeImagesAtEnd(SentImagesPtr& sent);
    // The send in two halves again: the make draws the rows and, on a later round of a merge's
    // numbering, their load's text, asking the server nothing, so that it may run while the round
    // before is out; the send of what was made writes it (made again where the numbering moved).
    SentImagesPtr MakeImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures = false);
    void SendMadeImages(SentImagesPtr& made);
    // Whether a merge from a job file takes its images in rounds of multi-row statements (the
    // default) or one by one, the way an image with an alpha rendition always goes.
    void SetMergeInRounds(bool on) { m_mergeInRounds = on; }
    bool MergesInRounds() const { return m_mergeInRounds; }
    // Match writes held back (true) until released (false), when they go out in multi-row
    // statements; answers whether they were held before. deferred: the released writes' last
    // statement is sent with its answer read by the next statement (inside a transaction).
    bool HoldMatchWrites(bool hold, bool deferred = false);
    // A written image entered into its type's list and announced, as AddImageAt does at the end.
    void EnterWrittenImage(const CObjectID& image, int type);
    // What a merge looks up for an incoming image (FindImageByGID of gid and FindImageByKey of
    // idText when gid is not empty, FindImageByKey of key) and what its new row would hold.
    struct ImageCandidate {
        QByteArray gid;
        QString idText, key, newGid, newKey;
    };
    enum CandidateState { CandidateNew, CandidateExists, CandidateMeetsEarlier };
    // Each candidate's answer in one round: found in the job, or new; CandidateMeetsEarlier where
    // the lookups might find the row of an earlier candidate of the list once that is written.
    std::vector<CandidateState> ClassifyImageCandidates(const std::vector<ImageCandidate>& candidates);
    // Whether the candidates are all new by what the merge's rounds know of the job's rows alone,
    // asking the server nothing (false where that knowledge does not tell).
    bool ImageCandidatesKnownNew(const std::vector<ImageCandidate>& candidates) const;
    // A merge's rounds of images begin: what the rounds learnt of the job's image rows is
    // forgotten. Called inside the merge's transaction, before its first round.
    void BeginImageRounds();
    // The step between the ids of one load's rows where the server gives them one after the
    // other from the first, else 0 (read back by Number then).
    qint64 LoadIdStep();
    // What a merge looks up for an incoming subject, folder or family (by GID when gid is not empty, then
    // by key when key is not empty) and the GID and key its new row would hold (none where the row
    // takes a random GID, as a new family does: a later candidate can meet it only by key).
    struct RowCandidate {
        QByteArray gid, newGid;
        QString key, newKey;
    };
    // Each candidate's row in the job that those lookups find first (empty: none), in a few
    // statements for the list; meetsEarlier is set where the lookups might find the new row of an
    // earlier candidate of the list.
    std::vector<CObjectID> FindSubjectCandidates(const std::vector<RowCandidate>& candidates, std::vector<bool>& meetsEarlier);
    std::vector<CObjectID> FindFolderCandidates(const std::vector<RowCandidate>& candidates, std::vector<bool>& meetsEarlier);
    // Whether the open job holds no subject row, as the caller's transaction reads it (false
    // outside a transaction, where another workstation's rows may come between two reads).
    bool JobHoldsNoSubjects();
    // A GID or key text as the job's text columns compare it (case and trailing spaces ignored),
    // for printable ASCII only; false for any other text.
    static bool FoldedKeyText(const QString& text, QString* folded);
    // The GID a new subject of that record is given when it carries one (else empty: a random one).
    static QByteArray NewSubjectGID(const CSubjectRecord& record);
    // New subjects (record and home folder each) written by a few multi-row statements in one
    // transaction, the rows AddSubject writes; the ids in their order. The caches and views hear of
    // each only at EnterWrittenSubject, which the caller runs in that order.
    struct WrittenSubject {
        CSubjectRecord record;
        CObjectID home;
        CreationInfo stamp;
    };
    std::vector<CObjectID> WriteSubjects(std::vector<WrittenSubject>& subjects);
    void EnterWrittenSubject(const WrittenSubject& subject);
    // An import's round of written subjects entered lean, with the events EnterWrittenSubject and
    // EnterFamilyMember raise for each (families[i]: the family subjects[i] joined, empty for
    // none): the id list and the loaded entries of other objects hear of them (a folder's list of
    // home members is read again when next asked), but no record, home folder, folder or family
    // entry of the new subjects is kept: each is read from its rows when first asked, so a million
    // new subjects hold no per-subject caches.
    void EnterImportedSubjects(const std::vector<WrittenSubject>& subjects, const std::vector<CObjectID>& families);
    // The same for new folders under parents written before; AddFolder's rows.
    struct WrittenFolder {
        CFolderRecord record;
        CObjectID parent;
        CreationInfo stamp;
    };
    std::vector<CObjectID> WriteFolders(std::vector<WrittenFolder>& folders);
    void EnterWrittenFolder(const WrittenFolder& folder);
    // The same for new families (AddFamily's rows) with the label, tags, members and members'
    // entries the merge gives a new family, written with them (the entries as SetFamilyMemberOrder
    // leaves them, one after the other); each is entered with the answers and events of AddFamily,
    // SetFamilyLabels, SetFamilyTags, AddFamilyMember and SetFamilyMemberOrder, in that order.
    struct WrittenFamily {
        CFamilyRecord record;
        CObjectID set, home;
        TextSet tags;
        std::vector<CObjectID> members;
        std::vector<std::pair<CObjectID, CFamilyMember>> memberEntries;
        CreationInfo stamp;
    };
    std::vector<CObjectID> FindFamilyCandidates(const std::vector<RowCandidate>& candidates, std::vector<bool>& meetsEarlier);
    // Whether the open job holds no family row, as the caller's transaction reads it (false outside
    // a transaction).
    bool JobHoldsNoFamilies();
    std::vector<CObjectID> WriteFamilies(std::vector<WrittenFamily>& families);
    void EnterWrittenFamily(const WrittenFamily& family);
    // An import's new family (no label, tags or members) entered lean, with EnterWrittenFamily's
    // events: its record (its name answers the import's lookups) and the id list; its set, home
    // folder, folders and members are read from its rows when first asked.
    void EnterImportedFamily(const WrittenFamily& family);
    // The families' records given back once an import has done with them: each is read from its
    // rows again when next asked (a million-row import held them all, about 160 bytes a family).
    void ForgetFamilyRecords(const std::vector<CObjectID>& families);
    // Whether the family's record is held (tests).
    bool HoldsFamilyRecord(const CObjectID& family) const;
    // The caches and views told of a label, tags or a member the family's rows hold already.
    void EnterFamilyLabels(const CObjectID& family, const QString& labels);
    void EnterFamilyTags(const CObjectID& family, const TextSet& tags);
    void EnterFamilyMember(const CObjectID& family, const CObjectID& subject);
    void EnterFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const CFamilyMember& entry);
    // A merge's pre-orders for objects it made (with no pre-order rows of the set yet), held until
    // WriteHeldPreOrders writes them in a few multi-row statements: the rows CreatePreOrder,
    // SetPreOrderPaid and SetPreOrderComment leave. Each step is announced when it is held, as
    // those announce theirs; the pre-order caches take the rows when they are written.
    void HoldNewPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                         const CObjectID& set);
    void HoldNewPreOrdersCleared(const CTypedObjectID& object, const CObjectID& set);
    void HoldNewPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set);
    void HoldNewPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set);
    // The held pre-orders' new ids, in the order they were held.
    std::vector<CObjectID> WriteHeldPreOrders();
    // The same in two steps: the held pre-orders sent, then their ids taken. Inside the caller's
    // transaction, where their owners are known to make new customer rows and the server numbers
    // a statement's rows one after the other, the statements go out with their answers read later
    // (the ids told on the server), so that the caller's next work goes on while the server takes
    // them; the take waits for them, checks the rows and throws any failure. Nothing of the job may
    // commit between the two; a send with an earlier one not taken throws.
    void SendHeldPreOrders();
    std::vector<CObjectID> TakeSentPreOrders();
    bool HasSentPreOrders() const;
    // How many sends since the job opened went with their answers read later, and of those how
    // many with their ids in session variables (tests).
    std::pair<int, int> ChainedPreOrderSends() const;
    bool HoldsPreOrders() const;
    // A merge that fails forgets what it held, so no later write takes it up.
    void DropHeldPreOrders();
    void RemoveImage(const CObjectID& image);
    // Applies the images other workstations changed; false when there were none.
    bool ApplyExternalImageChanges();

    // Masks beside the interface's operations: a copy of the job's key to id map, and the mask's
    // row (read once and kept, unless only its code and key are asked for).
    std::map<QString, QString> GetMaskKeys() const;
    MaskRecord GetMaskRecord(const CObjectID& mask, bool withoutPicture) const;

    // File, alpha and mask changes beside the interface's operations.
    // The kind's thumbnail (and store renditions) made again from its file; false when the file,
    // the mask file or the thumbnail cannot be loaded or stored.
    bool RebuildThumbnail(const CObjectID& image, int kind);
    void RelinkImageFile(const CObjectID& image, const QString& file, const QString* maskFile,
                         const ImageOrientation& orientation);
    // Records a cut-out file that exists only on disk as the image's alpha.
    void StoreAlphaFile(const CObjectID& image, const QString& file, int appliedExif);
    // CreateImageThumbnails of one image: true when thumbnails were made.
    bool CreateImageThumbnails(const CObjectID& image);

    // Matches: every change goes through StoreImageMatch; slides collect their writes.
    void StoreImageMatch(const CObjectID& key, const CImageMatchRecord& record);
    void CopyImageMatch(const CObjectID& copy, const CObjectID& source);
    // The sorted image list of a target (1 folder, 2 subject, 4 family).
    const CObjectIDList& SortedMatches(std::int32_t kind, const CObjectID& target) const;
    // Writes every pending match.
    void FlushPendingMatches();
    bool HasPendingMatches() const;

    // Deferred writes.
    bool IsDeferringWrites() const { return m_deferWrites; }
    void ScheduleDeferredFlush();
    // Writes the first pending image's edits; true while more remain.
    bool FlushImageEdit();
    // Writes one batch of pending matches (at most 32, the idle flush's share; a flush of all of
    // them takes larger ones); true while more remain.
    static constexpr int kMatchBatch = 32;
    static constexpr int kWholeMatchBatch = 256;
    // deferred: the upserts' statement goes by sql::PreparedStmt::ExecuteDeferred.
    bool FlushImageMatches(int most = kMatchBatch, bool deferred = false);
    // Writes everything pending and leaves the deferred-flush set.
    void FlushPendingWrites();
    // Leaves the deferred-flush set without writing; the pending edits stay.
    void LeaveDeferredFlush();
    // Writes everything pending; a failure is told and what waited is dropped. False on a failure.
    bool FlushPendingWritesOrDrop();
    // Forgets the writes that wait, without writing them (after a rollback undid their rows).
    void DropPendingWrites();
    // Reads the open job's topics again from its rows, as after the back end's caches went stale.
    void ReloadJob();
    bool HasPendingWrites() const { return !m_pendingEdits.empty() || HasPendingMatches(); }
    const std::map<CObjectID, PendingImageEdit>& PendingImageEdits() const { return m_pendingEdits; }
    // Runs every pending flush of every back end at once (the timer's work), for the flush set.
    static void RunDeferredFlush();
    // The single-shot timer that runs RunDeferredFlush: start (re)arms it with an interval in
    // milliseconds, stop disarms it. Empty hooks stand for the program's own Qt timer; a test
    // puts its own in place to see each arming and to fire the timer by hand. Answers the hooks
    // that were in place.
    struct DeferredFlushTimer {
        std::function<void(int milliseconds)> start;
        std::function<void()> stop;
    };
    static DeferredFlushTimer ReplaceDeferredFlushTimer(DeferredFlushTimer timer);

    // Customers beside the interface's operations.
    // The cached record, read on a miss; an id without a row gives an empty record, cached too.
    // The password is never read into it.
    CCustomer& GetCustomerRecord(const CObjectID& customer) const;

    // Offers beside the interface's operations: the description of an offer by its key, cached.
    QString GetOfferDescription(const QString& offerKey) const;

    // Orders beside the interface's operations, answered from the order caches.
    // The cached record of the key (loading the cache first when it must); on a loaded cache a
    // missing key reloads once and then gives the empty record. Copy it to keep it.
    const COrderRecord& GetOrderRecord(const QString& orderKey) const;
    // Order key -> OrderID text, loaded on first use.
    const std::map<QString, CObjectID>& GetOrderIds() const;
    // Enters or removes the subject, family and folder items of one order in the object index.
    void IndexOrderItems(const QString& orderKey) const;
    void UnindexOrderItems(const QString& orderKey) const;
    // Every item of the order, each with the order's key.
    COrderItemList GetOrderItems(const QString& orderKey) const;

    // Composite pages beside the interface's operations.
    // The cached record of the page, read on first use; an id without a row gives an empty record,
    // cached too. Valid until the next change of the cache.
    CCompositeRecord& LoadComposite(const CObjectID& composite) const;
    // The ids of the job's pages, read while not loaded (a failed read leaves it not loaded).
    SortedIdList& GetCompositeIdList() const;
    // The cached arrangement text of the key, made empty when missing; a new key first makes room.
    QString& GetArrangementSlot(const QString& key) const;
    // A deleted folder or subject leaves the object lists and the sets without copies of the
    // cached pages (an empty id stands for all and stays).
    void ForgetInCompositePages(const CObjectID& id, bool folder);
    // The same for the cached item sheets (a subject's label goes too).
    void ForgetInItemSheets(const CObjectID& id, bool folder);
    // The job's item sheet ids, read once; the sheet's record, read once (a sheet without a row
    // is kept with the defaults).
    SortedIdList& LoadItemSheetIds() const;
    CItemSheetRecord& GetItemSheetRecord(const CObjectID& sheet) const;
    // The pages of the subject in subtype, then id order; subType null: every subtype, empty:
    // the pages without one.
    CObjectIDList QuerySubjectComposites(const CObjectID& subject, const QString* subType) const;
    // The Static and Rotated item frames of a page's version, read on first use.
    std::pair<CItemFrames, CItemFrames>& LoadCompositeVersionTweaks(const CObjectID& composite, const QString& version) const;

    // Group pages beside the interface's operations.
    // The cached record of the page, read on first use; an id without a row gives an empty record,
    // cached too. Valid until the next change of the cache.
    CGroupRecord& LoadGroup(const CObjectID& group) const;
    // The ids of the job's group pages, read while not loaded (a failed read leaves it not loaded).
    SortedIdList& GetGroupIdList() const;
    // A deleted folder's group page is looked up again when asked for.
    void ForgetFolderGroup(const CObjectID& folder);
    void ForgetFolderInSubjectCaches(const CObjectID& folder);
    // The pages of the subject through its name rows, home folder and the folders above it, and
    // its other folders; subType null: every subtype, empty: the pages without one.
    CObjectIDList QuerySubjectGroups(const CObjectID& subject, const QString* subType) const;

    // Graphics beside the interface's operations.
    // The keys of the job's graphics, read while not loaded.
    SortedIdList& GetGraphicKeyList() const;
    // GraphicKey -> GraphicID, read while not loaded.
    const std::map<QString, QString>& GetGraphicIdMap() const;
    // The preview graphic and source of the key's row, read once (an entry without a graphic when
    // there is no row).
    const GraphicsCache::ENTRY& LoadGraphicRecord(const QString& key) const;
    // The full graphic from the auxiliary store, and from the graphic's source file; none when
    // there is none.
    Graphic LoadAuxiliaryGraphic(const QString& key) const;
    Graphic LoadSourceGraphic(const QString& key) const;

    // Backgrounds beside the interface's operations.
    // Background key -> id, read once; imports add to it.
    std::map<QString, QString> GetBackgroundKeyMap() const;
    // The row's code and key, with its reduced picture unless withoutPicture; only a read with the
    // picture is kept (an id without a row gives an empty record).
    CBackgroundRecord GetBackgroundRecord(const CObjectID& background, bool withoutPicture) const;
    // The full picture from the auxiliary store; none without a store or a row.
    ComPtr<zorImage::IBitmap> LoadBackgroundFromAuxiliary(const CObjectID& background);
    // The picture from its file: CMyException E_CANNOT_FIND_IMAGE_FILE when there is no row or no
    // file, E_CANNOT_OPEN_IMAGE_FILE when the file found does not load.
    ComPtr<zorImage::IBitmap> LoadBackgroundFromFile(const CObjectID& background);

    // Aspect-ratio settings of an image type: the job's scope and every wider one, read once.
    const AspectRatios& GetAspectRatioSettings(int imageType) const;
    // Writes the job's own entries, trim and head guide (none for the group type) in one
    // transaction; entries of wider scopes are left to them.
    void SaveAspectRatioSettings(int imageType, const AspectRatios& settings);
    // Pre-orders and the orders built from them, beside the interface's operations.
    // set: a set id, the empty id for the default set, "*" for every set.
    bool CountUnprocessedPreOrders(const CObjectID& set) const;
    // Whose pre-order one is: kind 0 and empty ids when the loaded pre-orders do not hold it.
    struct PreOrderOwner {
        std::int32_t kind = 0;
        CObjectID key;
        CObjectID set;
        CObjectID customer;
    };
    // Rewrites the pre-order's items (no transaction of its own) and answers its owner.
    PreOrderOwner WritePreOrderItems(const CObjectID& preOrder, const CPreOrderItems& items);
    // Items that name only a package get one component per product of the package in the job's
    // offer; items with components stay as they are.
    CPreOrderItems GetPackageProductItems(const CPreOrderItems& items) const;
    // The database's price of one object's pre-order in one set.
    COleCurrency QueryPreOrderPrice(const CObjectID& set, const CTypedObjectID& object) const;
    // The job's own package list in the database: read, and written in one transaction.
    void LoadPackages(CPackages& packages, qint32 jobId) const;
    void StorePackages(const CPackages& packages, qint32 jobId);

    // Identify queries: the candidates of subject, family and folder identify data.
    IdentifyIteratorPtr CreateSubjectIdentifyQuery(const IdentifyObject& data);
    IdentifyIteratorPtr CreateFamilyIdentifyQuery(const IdentifyObject& data);
    IdentifyIteratorPtr CreateFolderIdentifyQuery(const IdentifyObject& data);

    // Job collections and the lookup tables.
    enum class LookupKind { Season, Workspace, Account };
    // (id, description) of every active row of the kind's table, by description and id.
    LookupList LoadLookupList(LookupKind kind) const;
    // The job collection year and sequence are read again on their next use.
    void InvalidateJobCollection();

    // Job selection and going to objects of other jobs.
    // Opens the job of the id unless it is open already; false for 0 or a job that cannot be
    // opened.
    bool SwitchToJob(qint32 jobId);
    bool GoToImage(const CObjectID& image);
    bool GoToSubject(const CObjectID& subject);
    bool GoToOrder(const QString& orderKey);
    // The job of a subject's or order's row; 0 when there is none.
    qint32 GetSubjectJobID(const CObjectID& subject) const;
    qint32 GetOrderJobID(const QString& orderKey) const;

    // The digital pages whose address follows a customer (OT_CUSTOMER) or the e-mail detail of a
    // subject or family, each settled again by UpdateDigitalPageEmail.
    void RefreshDigitalPageEmails(std::int32_t type, const CObjectID& id);

    // Retouches beside the interface's operations: who holds the lock of a locked entry; empty when
    // it is not locked.
    QString RetouchLockedBy(const CObjectID& retouch) const;

    // Subjects beside the interface's operations.
    // The cached record of the subject, read on first use; an unknown id gives a record with only
    // its id, cached too.
    CSubjectRecord& LoadSubject(const CObjectID& subject) const;
    // The name key and identifier-value answers are made again for one subject, or for all.
    void InvalidateSubjectLookup(const CObjectID& subject) const;
    void InvalidateSubjectLookups() const;

private:
    qint32 LookUpId(const char* name, const sql::Value& value) const;
    // A new subject's GID, key and stamp, as its row will hold them (record.keyText set).
    QByteArray PrepareNewSubject(CSubjectRecord& record, CreationInfo& stamp) const;
    QByteArray PrepareNewFolder(CFolderRecord& record, CreationInfo& stamp) const;
    void EnterNewFolder(const CObjectID& id, CFolderRecord record, const QByteArray& gid, const CreationInfo& stamp,
                        const CObjectID& parent);
    // A written subject entered into the caches and announced.
    void EnterNewSubject(const CObjectID& id, CSubjectRecord record, const QByteArray& gid, const CreationInfo& stamp,
                         const CObjectID& homeFolder);
    // A written family entered into the caches and announced.
    void EnterNewFamily(const CObjectID& id, CFamilyRecord record, const QByteArray& gid, const CreationInfo& stamp,
                        const CObjectID& set, const CObjectID& folder);
    // The lookups of a list of subject, folder or family candidates against the table's GID and key columns.
    std::vector<CObjectID> FindRowCandidates(const char* table, const char* idColumn, const char* gidColumn,
                                             const char* keyColumn, const std::vector<RowCandidate>& candidates,
                                             std::vector<bool>& meetsEarlier);
    struct ColorProfileRecord {
        // 0 none, 1 to 9 a built-in colour space, -2 an embedded profile, -1 colour management off.
        int value = 0;
        QByteArray bytes;
    };
    const ColorProfileRecord& GetColorProfileRecord(int type) const;
    void SaveColorProfile(const ColorProfileRecord& record, int type);
    // The library's pack definitions with the shared pack sets loaded once; null without one.
    CPacks* LoadedPackSets();
    // The shared pack sets into the library's definitions, and back in one transaction.
    void LoadPackSets();
    void StorePackSets();
    // Queues and pack pages: the cached record of a page (loaded on first use, also for an id
    // without a page), the job's queue list with the default queue first, and the page writers.
    CPackPageRecord& GetCachedPackPage(const CObjectID& page) const;
    const OrderedIdList& GetQueueIdList() const;
    CQueues BuildQueueList() const;
    void LoadCachedPackPage(const CObjectID& page, CPackPageRecord& record) const;
    // The new page's id; empty for a pack type no writer serves.
    CObjectID AddToQueueByType(const CObjectID& component, const CPackPageRecord& record);
    // A printed page for the copies and a digital page for the digital settings.
    void AddOrderComponentToQueue(const CObjectID& component, const CPackPageRecord& record);
    // The job's merged pages still waiting for an order of their pre-orders, by the pre-order
    // and what makes a page the same page (kind, object, layout, item, pose), in page order.
    struct AwaitedPages {
        std::map<QString, std::vector<CObjectID>> byIdentity;
        ObjectIDSet taken;
    };
    // Those of the given pre-orders.
    AwaitedPages ReadAwaitedPages(const ObjectIDSet& preOrders);
    // Links the first awaited page of the component's pre-order that the component's printed
    // page would repeat to the component, in place of a new page; false when none.
    bool LinkAwaitedPage(const CObjectID& component, const CObjectID& preOrder, const CPackPageRecord& made,
                         AwaitedPages& awaited);
    // The edited queue list in one transaction; false (rolled back) when a statement failed.
    // False, with the database's reason, when the store failed and was rolled back.
    bool StorePackQueues(const CQueues& before, const CQueues& edited, QString* reason);

    void Construct();
    // Opens the job of the object's row and announces the object; follow-ups as the kind has.
    bool GoToFoundObject(int kind, const CObjectID& id);
    void AdviseEventSink();
    // Writes one of the folder's online flag words through its named statement, then its cache.
    void SetFolderOnlineFlags(const CObjectID& folder, const char* statement, DWORD CFolderRecord::*field, DWORD flags);
    // Writes a family's key and its cached record's, with no event.
    void StoreFamilyKey(const CObjectID& family, const QString& key);
    // The tags of a folder or family through the topic's "Tags" statement, cached.
    TextSet ReadObjectTags(CTagsCache& cache, const char* topic, const CObjectID& id) const;
    // Replaces an object's tags in one transaction, then the cache; table and idColumn are the
    // callers' fixed names.
    void WriteObjectTags(CTagsCache& cache, const char* topic, const char* table, const char* idColumn,
                         const CObjectID& id, const TextSet& tags);
    // The answers about the images matched to an object, which folders and families share.
    bool HasImageWithMatchData(const CObjectIDList& images) const;
    ImageStatus MatchedImagesStatus(const CObjectIDList& images) const;
    CObjectID MatchedPrimaryImage(const CObjectIDList& images) const;
    PoseSet MatchedImagePoses(const CObjectIDList& images) const;
    CObjectID MatchedImageByPose(const CObjectIDList& images, const QString& pose) const;
    void EnterNewImageMatch(const CObjectID& image);
    struct NewImageRow;
    NewImageRow MakeNewImageRow(int type, const CImageSource& source, bool serverKey) const;
    static void IdsFromFirst(qint64 firstId, qint64 step, int count, std::vector<CObjectID>& ids);
    void ReadImageIdsByNumber(int type, qint64 last, int count, std::vector<CObjectID>& ids);
    void WriteImagePictures(SentImages& sent);
    // The round's rows written; answer a sql::BulkRows::Path.
    int WriteImageRows(SentImages& sent, qint64 last, bool savepoint, bool deferred);
    // The round's rows after last as a writer holding them (their load's text), not written.
    std::unique_ptr<sql::BulkRows> ImageRowsWriter(const SentImages& sent, qint64 last);
    int WriteContinuingImageRows(SentImages& sent, std::exception_ptr refused);
    // The values BindNewImageRow binds: the GID, key and type, then the twelve from the stamp on.
    static void NewImageRowValues(int type, const NewImageRow& row, sql::Value* identity, sql::Value* rest);
    static void BindNewImageRow(sql::PreparedStmt& insert, int first, int type, const NewImageRow& row);
    void AnnounceAddedImage(const CObjectID& added, int place, bool follow);
    void ForgetImageMatch(const CObjectID& image);
    void RaiseMatchChanged(const CObjectID& key);
    void MatchImageAt(int position, std::int32_t kind, const CObjectID& target, const QString& text);
    void MatchImageByKey(const CObjectID& entry, std::int32_t kind, const CObjectID& target, const QString& text);
    CObjectID AddBlankImage(int position);
    bool IsMovableEntry(int position);
    bool IsLockedEntry(int position);
    int MatchPlace(const CObjectID& key);
    int RunStartPlace(const CObjectID& position);
    int RunEndPlace(const CObjectID& position);
    void SlideMatches(int start, CImageMatchRecord carried, int step);
    void SlideMatchesDown(int start, const CImageMatchRecord& carried);
    void SlideMatchesUp(int before, const CImageMatchRecord& carried);
    template <typename Topic, typename... Arguments>
    Topic* AddTopic(Arguments&&... arguments);
    void FireFileEvent(Event& event) { RaiseEvent(event); }
    void ClearJobState();
    // The name of the job database the back end works in.
    QString DatabaseName() const;
    QString JobFieldText(const QString& field) const;
    CropScale StoredCrop(const CObjectID& image);
    // Image settings: the event of an immediate write (none while the flush writes), and the
    // common bodies of the flag and preference setters.
    void RaiseImmediateEvent(Event& event);
    void SetImageFlagColumn(const CObjectID& image, const char* statement, DWORD bit, bool on, bool statusEvent);
    void SetImagePreference(const CObjectID& image, int preference);
    void SetImageLink(const CObjectID& image, const char* statement, bool mask, const CObjectID& link);
    void SaveFieldSet(const CDetailsFields& fields, int fieldSet);
    const PackageInfo& GetPackageInfo(const QString& packageKey) const;
    void LoadOrderCache() const;
    // Order items went with the rows of their subject, family or folder: what the queue sort
    // kept of the pages' components no longer stands.
    void ForgetQueueSortComponents();
    // (kind, id) of each subject, family and folder item of the order, with the item's position.
    std::vector<std::pair<CTypedObjectID, int>> OrderItemObjects(const QString& orderKey) const;
    // Registrations: the job's ids, and one record read on first use (kept, an empty one too).
    void LoadRegistrationIds() const;
    const CRegistrationRecord& LoadRegistration(const CObjectID& registration) const;
    // The pre-order caches, each loaded first when it is stale.
    PreOrderCaches& PreOrders() const { return *m_preOrderCaches; }
    const CPackages& GetCachedPackages() const;
    void LoadPreOrderSets() const;
    void LoadPreOrders() const;
    void LoadPreOrdersByObject() const;
    void LoadPreOrderPrices(const CObjectID& set) const;
    void LoadPreOrderPaid(const CObjectID& set) const;
    void LoadPreOrderComments(const CObjectID& set) const;
    // stored: the customer the row was given (the object's own when customer is empty).
    CObjectID InsertPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                             const CObjectID& set, CObjectID* stored);
    // Files a new pre-order in the loaded caches and refreshes the object's price.
    void EnterPreOrder(const CTypedObjectID& object, const CPreOrderItems& items, const CObjectID& customer,
                       const CObjectID& set, const CObjectID& preOrder, bool replace);
    // After a rollback: the order and pre-order caches the undone work changed load again.
    void DropUndoneCaches() const;
    void RunPreOrderWrite(const std::function<void()>& work, const std::function<void()>& undone);
    // The caches and views told of a paid flag or a comment the rows hold (or a merge holds for them).
    void EnterPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID& set);
    void EnterPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID& set);
    // A customer written or changed outside the held pre-orders' writer: what the transaction
    // knew of the job's object customers no longer holds.
    void ForgetOwnerNames();
    // An object customer of that user name written (made or found) outside the writer.
    void NoteOwnerNameWritten(const QString& username);
    // Whether the held pre-orders' owners (their folded user names) are known to meet no object
    // customer of the job, asking the server (a locking read) once per transaction.
    bool OwnersKnownNew(const std::vector<QString>& names);
    // The customer texts EnsureObjectCustomer gives the object: user name, e-mail, last and first name.
    std::array<QString, 4> ObjectCustomerTexts(const CTypedObjectID& object) const;
    // The set list of "*" (the default set, then every named set), else the set alone.
    CObjectIDList ExpandPreOrderSets(const CObjectID& set) const;
    // Drops the kept statements made for the field set's earlier fields.
    void DropDetailsStatements(int fieldSet);

    struct CodeEntry {
        QString code;
        QString description;
        bool stale = true;
    };

    std::shared_ptr<sql::Server> m_server;
    bool m_ownServer = false;
    std::unique_ptr<sql::StatementCache> m_statements;
    std::vector<std::unique_ptr<CSqlTopic>> m_topics;
    CJobTopic* m_job = nullptr;
    CImageRowsTopic* m_images = nullptr;
    CMatchRowsTopic* m_matches = nullptr;
    std::unique_ptr<EventSink> m_sink;

    bool m_readOnly = false;
    QString m_templateFolder;
    QString m_selectedPackQueue;
    QString m_collectionYear;
    int m_collectionSequence = 0;
    bool m_collectionStale = true;
    std::map<CodeKind, CodeEntry> m_codes;

    bool m_usesAuxiliary = false;
    QString m_auxiliaryName;
    QString m_auxiliaryPath;
    // The store file the user agreed to replace, and where it was moved until the job is committed.
    QString m_agreedReplacement;
    QString m_replacedAuxiliary;
    QString m_replacedAuxiliaryFrom;
    std::map<int, QList<QPair<int, int>>> m_imageSizes;
    bool m_offerChanged = false;
    bool m_auxiliaryMoved = false;

    SharedFolderList m_folders[4];

    bool m_deferWrites = true;
    // Set while the deferred flush writes: the views were told when the edits were recorded.
    bool m_flushingEdits = false;
    std::map<CObjectID, PendingImageEdit> m_pendingEdits;
    bool m_mergeInRounds = true;
    // What a merge's image rounds know of the job's image rows: where the job had none when the
    // first round looked (inside the merge's transaction, whose reads see its own rows only), its
    // rows are those the rounds wrote, each GID and key kept folded as FoldedAsciiText makes it,
    // as long as no other change of image rows comes between (m_imageRowChanges counts them).
    struct ImageRoundsKnowledge {
        enum State { Unchecked, Known, Unknown } state = Unknown;
        quint64 changes = 0;
        QSet<QString> written;
        // The step between the ids one load of rows is given, where the server gives them
        // one after the other (its auto-increment lock mode 0 or 1, no cluster): 0 not, -1 not
        // asked yet; asked again on another session.
        qint64 loadIdStep = -1;
        unsigned long loadIdSession = 0;
        // The last Number a round of the merge gave each type, in which outer transaction of the
        // connection, and at which count of image row changes.
        std::map<int, qint64> lastNumbers;
        quint64 numberingTransaction = 0;
        quint64 numberingChanges = 0;
    };
    ImageRoundsKnowledge m_imageRounds;
    quint64 m_imageRowChanges = 0;

    mutable std::map<int, ColorProfileRecord> m_colorProfiles;
    mutable std::map<int, AspectRatios> m_aspectRatios;
    std::unique_ptr<QTimer> m_changePoll;
    sql::Value m_lastPoll;

    std::unique_ptr<DetailsCache> m_detailsCache;
    std::unique_ptr<FolderCache> m_folderCache;
    std::unique_ptr<FamilyCache> m_familyCache;
    std::unique_ptr<CustomerCache> m_customerCache;
    std::unique_ptr<SubjectCache> m_subjectCache;
    JobDesignLibrary m_designLibrary;
    std::unique_ptr<OfferCache> m_offerCache;
    std::unique_ptr<OrderCaches> m_orderCaches;
    std::unique_ptr<CompositeCache> m_compositeCache;
    std::unique_ptr<ItemSheetCache> m_itemSheetCache;
    std::unique_ptr<GroupCache> m_groupCache;
    std::unique_ptr<GraphicCache> m_graphicCache;
    std::unique_ptr<BackgroundCache> m_backgroundCache;
    std::unique_ptr<QueueCaches> m_queueCaches;
    std::unique_ptr<PreOrderCaches> m_preOrderCaches;
    // Known retouch-pending flags of objects.
    mutable std::map<CTypedObjectID, bool> m_retouchPendingByObject;
    // The job's registration ids (sorted, without repeats), records and face lists.
    mutable ObjectIDSet m_registrationIds;
    mutable bool m_registrationIdsLoaded = false;
    mutable ObjectIDMap<CRegistrationRecord> m_registrationRecords;
    mutable ObjectIDMap<ImageFaces> m_registrationFaces;
};
