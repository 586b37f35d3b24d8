// The images topic of a merge or transfer, and the copy of the job's two colour profiles.
#include "document/thedocument.h"

#include "core/base64.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "core/programevents.h"
#include "core/randomkey.h"
#include "document/backgrounderrorhandler.h"
#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/qwf/documentqwf.h"
#include "document/sql/documentsql.h"
#include "platform/com/errorinfo.h"
#include "platform/com/stream.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

const StringTableRegistration kDocumentimagemergeStrings{
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
    {918, "Cannot access mask image file %1!s!"},
};

enum Direction { SameKind, ToDatabaseFromFile, BothDatabase, ToFileFromDatabase, BothFile };

Direction DirectionOf(const CTheDocument& target, const CTheDocument& source)
{
    const bool toDatabase = target.GetBackEndType() == BackEndDatabase;
    const bool fromDatabase = source.GetBackEndType() == BackEndDatabase;
    if (toDatabase && fromDatabase)
        return BothDatabase;
    if (toDatabase)
        return ToDatabaseFromFile;
    if (fromDatabase)
        return ToFileFromDatabase;
    return BothFile;
}

// Pending window messages dispatched, then the idle passes the program has work for, so that a
// long merge keeps the windows alive: every 20 ms at most (once an image cost as much as copying it).
void KeepResponsive()
{
    thread_local QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 20)
        return;
    since.start();
    QCoreApplication::processEvents();
    EventSource* program = GetProgramEventSource();
    for (int pass = 0; program && pass < 64; ++pass) {
        IdleTimeEvent idle;
        program->FireEvent(&idle);
        if (!idle.more)
            break;
    }
}

// The question for a background that cannot be read: Abort ends the merge with E_ABORT, Retry
// reads again, Ignore goes on without.
class BackgroundAbortRetryIgnore : public BackgroundErrorHandler {
public:
    bool OnError(const QString& message) override
    {
        switch (AfxMessageBox(message, MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
        case IDRETRY:
            return true;
        case IDABORT:
            throw ComError(E_ABORT);
        default:
            return false;
        }
    }
};

HRESULT ErrorOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CMyException& e) {
        return e.Error();
    } catch (const ComError& e) {
        return e.Error();
    } catch (...) {
        return S_OK;
    }
}

// A raster fetch under the image-file question: only the two image-file errors are asked about.
// Answers the raster, or sets result to ImageCopyAborted or ImageCopySkipped.
template <typename Fetch>
ComPtr<zorImage::IBitmap> FetchRaster(Fetch fetch, const QString& file, bool& ignoreAll, int& result)
{
    for (;;) {
        try {
            return fetch();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            const HRESULT hr = ErrorOf(failure);
            if (hr != E_CANNOT_FIND_IMAGE_FILE && hr != E_CANNOT_OPEN_IMAGE_FILE)
                std::rethrow_exception(failure);
            if (ignoreAll) {
                result = CTheDocument::ImageCopySkipped;
                return nullptr;
            }
            const QString text = FormatMessageInserts(LoadString(hr == E_CANNOT_FIND_IMAGE_FILE ? 912 : 913), {file});
            switch (AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
            case IDABORT:
                result = CTheDocument::ImageCopyAborted;
                return nullptr;
            case IDRETRY:
                continue;
            default:
                if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
                    ignoreAll = true;
                result = CTheDocument::ImageCopySkipped;
                return nullptr;
            }
        }
    }
}

// The source's picture of that kind drawn into a new engine bitmap of our own.
ComPtr<zorImage::IBitmap> CopyOfImageObject(CTheDocument& source, const CObjectID& image, int kind)
{
    const ComPtr<zorImage::IBitmap> object = source.Impl()->GetImageObject(image, kind, ImageObjectUnprocessed);
    if (!object)
        return nullptr;
    return BitmapFromQImage(BitmapToQImage(object.Get()));
}

CreationInfo CreationOf(const CImageRecord& record)
{
    // A stamp with its flag set carries no creation of its own: the new image gets none either.
    if (record.creation.IsNull())
        return CreationInfo();
    return record.creation;
}

bool CropIsSet(const CropScale& crop)
{
    return crop.x != 0.0 || crop.y != 0.0 || crop.scale != 1.0 || crop.trimOn;
}

// How many incoming images a database job takes in one round of multi-row statements, and
// about how many encoded bytes, so that one statement stays well inside the server's packet.
constexpr int kMergeRoundImages = 250;
constexpr qint64 kMergeRoundBytes = 8 * 1024 * 1024;

qint64 EncodedSizeGuess(const CImageSource& data)
{
    if (!data.bitmap)
        return data.storedOriginal.size();
    LONG width = 0, height = 0;
    data.bitmap->get_Width(&width);
    data.bitmap->get_Height(&height);
    return qint64(width) * height / 2;
}

// The data of a new image copied from the source image, its raster fetched under the image-file
// question; answers ImageCopied, or ImageCopyAborted or ImageCopySkipped as the fetch does.
// sourceKey is the source image's key.
// What NewImageDataOf answers, without a fetch, for an image whose raster it would have to fetch.
constexpr int kImageFetchLater = -1;

// knownGid: the source image's GID text where the caller read it already.
int NewImageDataOf(CTheDocument& target, CTheDocument& source, const MergeContext& context, int imageType, const CObjectID& image,
                   CImageSource& data, QString& sourceKey, bool& ignoreAll, bool mayFetch = true, const QByteArray* knownGid = nullptr)
{
    CImageRecord record = source.GetImageRecord(image);
    const Direction direction = DirectionOf(target, source);
    if (direction == ToFileFromDatabase) {
        QByteArray gid = record.gid;
        if (gid.isEmpty() && !record.id.isEmpty()) {
            if (record.id.size() == 22) {
                gid = record.id.toLatin1();
            } else {
                const QByteArray bytes = record.id.toLocal8Bit();
                BYTE digest[16];
                MD5Digest(digest, bytes.constData(), size_t(bytes.size()));
                gid = GuidToKey(digest);
            }
            record.gid = gid;
        }
        gid.replace('/', '|');
        data.id = QString::fromLatin1(gid);
    } else if (direction == ToDatabaseFromFile) {
        // The job file's GID goes with the image, so that merging the file again finds it.
        data.id = QString::fromLatin1(knownGid ? *knownGid : source.GetImageGIDString(image));
    }
    int result = CTheDocument::ImageCopied;
    // A picture the file holds in the database's stored form goes as its bytes; it is decoded
    // only when the job makes something else of it (a smaller thumbnail, the store's renditions).
    const auto* file = direction == ToDatabaseFromFile && !(record.flags & ImageFlagFileIsPath)
                           ? dynamic_cast<const CTheDocumentQWF*>(source.Impl())
                           : nullptr;
    const auto* database = file ? dynamic_cast<const CTheDocumentSQL*>(target.Impl()) : nullptr;
    if (database) {
        data.storedOriginal = file->GetStoredJpegOriginal(image, &data.storedSize);
        source.GetImageProcessing(image, data.processing);
    }
    // Read above already, and a fetch does not change it.
    const bool processingRead = database != nullptr;
    // The full original travels: a database's image object is only its draft.
    if (!database || data.storedOriginal.isEmpty() || database->NeedsDecodedPicture(imageType, data)) {
        // A fetch may ask the user about the file: not ahead of the images before it.
        if (!mayFetch)
            return kImageFetchLater;
        data.bitmap = FetchRaster([&] { return source.Impl()->GetOriginalImage(image); }, source.GetImageFile(image),
                                  ignoreAll, result);
        if (result != CTheDocument::ImageCopied)
            return result;
        if (!data.bitmap) {
            data.storedOriginal.clear();
            data.storedSize = QSize();
        }
    }
    if (!data.bitmap && direction == ToFileFromDatabase) {
        // Only the stored draft is left: its renditions are made as it is.
        data.bitmap = CopyOfImageObject(source, image, ImageKindOriginal);
        if (data.bitmap)
            data.flags |= CImageSource::NoDraftLimit | CImageSource::DefaultProcessing;
    }
    if (record.flags & ImageFlagFileIsPath)
        data.flags |= CImageSource::Linked;
    sourceKey = record.imageKey;
    if (direction != BothDatabase && context.reallocateKeys != 1 && context.matchImageKeys)
        data.key = record.imageKey;
    data.file = record.file;
    data.maskFile = record.maskFile;
    data.creation = CreationOf(record);
    if (!processingRead)
        source.GetImageProcessing(image, data.processing);
    return CTheDocument::ImageCopied;
}

} // namespace

void CTheDocument::MergeImages(const DocumentPtr& source, MergeContext& context)
{
    // A view set this job has under the code already is used as it is: adding it again would
    // give the code a second set (or take it from the crops made in the first).
    const ImageViewSets own = GetImageViewSets();
    for (const auto& entry : source->GetImageViewSets()) {
        if (context.viewSetMap.count(entry.first))
            continue;
        const auto found = own.find(entry.first);
        const CObjectID set = found != own.end() ? found->second : AddImageViewSet(entry.first);
        context.viewSetMap.emplace(entry.first, set);
    }
    if (CTheDocumentSQL* database = MergeRoundsTarget(*this, source))
        database->BeginImageRounds();
    MergeImagesOfType(source, context, ImageTypeIndividual);
    MergeImagesOfType(source, context, ImageTypeGroup);
}

void CTheDocument::MergeImagesOfType(const DocumentPtr& source, MergeContext& context, int imageType)
{
    int number = -1;
    if (imageType == ImageTypeIndividual) {
        if (IsImageTypeIndexed(ImageTypeIndividual)) {
            number = 1;
            const CObjectIDList keys = GetMatchTableKeys();
            for (int i = keys.size() - 1; i >= 0; --i) {
                if (HasMatchData(keys[i])) {
                    number = GetMatchNumber(keys[i]) + 1;
                    break;
                }
            }
        } else {
            number = GetImageCount(ImageTypeIndividual) + 1;
        }
    }
    const bool sameKind = source->GetBackEndType() == GetBackEndType();
    const int primaryMode = GetFileMergeSettings().primaryImageMode;
    bool ignoreAll = false;
    // The source's view sets, read once: a merge does not change them.
    const ImageViewSets sourceViewSets = source->GetImageViewSets();

    // What follows the copy of one image, the same for the single and the batched copies.
    const auto finishImage = [&](const CObjectID& image, const CObjectID& copy) {
        context.imageMap[image] = copy;
        CopyImageSecondaryData(source, image, context);

        if (imageType == ImageTypeIndividual)
            CopyImageMatch(source, context, image, copy, number, primaryMode);
        for (const QString& pose : source->GetImagePose(image))
            SetImagePose(copy, pose);
        if (!AreImageFacesDetected(copy) && source->AreImageFacesDetected(image))
            SetImageFaces(copy, CopyFaceList(source->GetImageFaces(image)));
        const CropScale crop = source->GetImageViewCombined(image, CObjectID());
        if (CropIsSet(crop))
            SetImageCrop(copy, crop, CObjectID());
        const ColorCorrection correction = source->GetImageColorCorrection(image);
        if (!(correction == ColorCorrection()))
            SetImageColorCorrection(copy, correction);
        const CChromaKey key = source->GetImageChromaKey(image);
        if (key.on)
            SetImageChromaKey(copy, key);
        const int rotation = source->GetImageRotate(image);
        if (rotation != 0)
            SetImageRotate(copy, rotation - GetImageRotate(copy));
        for (const auto& viewSet : sourceViewSets) {
            const CropScale view = source->GetImageView(image, viewSet.second);
            if (!CropIsSet(view))
                continue;
            SetImageView(copy, context.viewSetMap[viewSet.first], view);
        }
        const ImageMarks marks = source->GetImageMarks(image);
        if (marks.head.hasValue || marks.feet.hasValue || marks.navel.hasValue)
            SetImageMarks(copy, marks);
        ++number;
    };

    // One image as the merge takes it, its lookups and rows one by one.
    const auto mergeOne = [&](const CObjectID& image) {
        KeepResponsive();
        if (context.isMerge == 1) {
            CObjectID existing;
            if (sameKind && !image.IsEmpty() && ImageExists(image)) {
                existing = image;
            } else {
                const QByteArray gid = source->GetImageGIDString(image);
                if (!gid.isEmpty()) {
                    existing = FindImageByGID(gid);
                    if (existing.IsEmpty())
                        existing = FindImageByKey(image.Text());
                }
            }
            if (existing.IsEmpty())
                existing = FindImageByKey(source->GetImageKey(image));
            if (!existing.IsEmpty())
                return;
        }

        CObjectID copy;
        const bool newKey = context.reallocateKeys == 1 || !context.matchImageKeys;
        if (sameKind) {
            copy = Impl()->CopyImageFrom(source->Impl(), image, imageType, -1);
            // The direct copy carries the source's key; a new one is given when asked for.
            if (!copy.IsEmpty() && newKey) {
                const QString oldKey = source->GetImageKey(image);
                SetImageKey(copy, MakeRandomKey());
                context.imageKeyMap[oldKey] = GetImageKey(copy);
            } else if (!copy.IsEmpty()) {
                context.imageKeyMap[source->GetImageKey(image)] = GetImageKey(copy);
            }
        }
        if (copy.IsEmpty()) {
            const int copied = CopyImageAsNew(source, context, imageType, image, copy, ignoreAll);
            if (copied == ImageCopyAborted)
                throw CMyException(E_ABORT, "E_ABORT", "documentimages", 1874);
            if (copied == ImageCopySkipped)
                return;
            if (source->HasImageAlpha(image)) {
                const int alpha = CopyImageAlpha(source, context, imageType, image, copy, ignoreAll);
                if (alpha == ImageCopyAborted)
                    throw CMyException(E_ABORT, "E_ABORT", "documentimages", 1882);
                if (alpha == ImageCopySkipped)
                    return;
                SetImageDefaultKind(copy, source->GetImageDefaultKind(image));
            }
        }
        finishImage(image, copy);
    };

    const CObjectIDList images = source->GetImages(imageType);
    CTheDocumentSQL* database = MergeRoundsTarget(*this, source);
    if (!database) {
        for (const CObjectID& image : images)
            mergeOne(image);
        return;
    }

    // Into a database job from a job file: the lookups of a round of images in one statement,
    // the rows of the images to copy in a few multi-row ones, then each image's remaining copies
    // in order. Every image ends with the rows, events and answers of the single copy. The
    // round's pictures and its match rows go out with their answers read later, so that the server
    // takes the pictures while the images are finished here, and the match rows while the next
    // round is looked up and read from the source. Where a round's load goes out with its answer
    // read later, the next round is read from the source meanwhile, as far as that asks nothing of
    // the job's server or the user (its lookups answered by what the rounds know, no raster to
    // fetch, no image for the single path); the rest of it is read after the round, as before.
    const bool keepKeys = context.reallocateKeys != 1 && context.matchImageKeys;
    // A job file's image key is its record's: read once, not with a copy of the whole record.
    const bool fileSource = dynamic_cast<const CTheDocumentQWF*>(source->Impl()) != nullptr;
    struct Round {
        int first = 0, next = 0;
        std::vector<CObjectID> copied;
        std::vector<CImageSource> data;
        std::vector<QString> sourceKeys;
        std::exception_ptr failure;
    };
    // The round from first; ahead: only what can be read before the round in flight ends (the
    // round answered ends where that stops, and may be empty, next == first).
    const auto gather = [&](int first, bool ahead) {
        Round round;
        round.first = round.next = first;
        const int last = std::min<int>(images.size(), first + kMergeRoundImages);
        std::vector<CTheDocumentSQL::CandidateState> states(size_t(last - first), CTheDocumentSQL::CandidateNew);
        std::vector<CTheDocumentSQL::ImageCandidate> candidates;
        if (context.isMerge == 1) {
            candidates.reserve(size_t(last - first));
            for (int i = first; i < last; ++i) {
                const CObjectID& image = images[i];
                CTheDocumentSQL::ImageCandidate candidate;
                candidate.gid = source->GetImageGIDString(image);
                candidate.idText = image.Text();
                candidate.key = source->GetImageKey(image);
                candidate.newGid = QString::fromLatin1(candidate.gid);
                if (keepKeys)
                    candidate.newKey = fileSource ? candidate.key : source->GetImageRecord(image).imageKey;
                candidates.push_back(std::move(candidate));
            }
            if (ahead && !database->ImageCandidatesKnownNew(candidates))
                return round;
            if (!ahead)
                states = database->ClassifyImageCandidates(candidates);
        }
        // The images of the round to copy, with their data; the round ends before an image that
        // may meet one of them, one with an alpha rendition (copied alone), or at the size limit.
        qint64 bytes = 0;
        int i = first;
        for (; i < last; ++i) {
            const CObjectID& image = images[i];
            const CTheDocumentSQL::CandidateState state = states[size_t(i - first)];
            if (state == CTheDocumentSQL::CandidateMeetsEarlier && i > first)
                break;
            const bool alone = source->HasImageAlpha(image);
            if (alone && i > first)
                break;
            if (bytes > kMergeRoundBytes)
                break;
            if (alone || state == CTheDocumentSQL::CandidateMeetsEarlier) {
                // Copied by the single path, which asks the job itself.
                if (!round.copied.empty() || ahead)
                    break;
                mergeOne(image);
                ++i;
                break;
            }
            KeepResponsive();
            if (state == CTheDocumentSQL::CandidateExists)
                continue;
            CImageSource one;
            QString sourceKey;
            int result = ImageCopied;
            try {
                const QByteArray* gid = candidates.empty() ? nullptr : &candidates[size_t(i - first)].gid;
                result = NewImageDataOf(*this, *source, context, imageType, image, one, sourceKey, ignoreAll, !ahead, gid);
            } catch (...) {
                round.failure = std::current_exception();
                break;
            }
            if (result == kImageFetchLater)
                break;
            if (result == ImageCopyAborted) {
                round.failure = std::make_exception_ptr(CMyException(E_ABORT, "E_ABORT", "documentimages", 1874));
                break;
            }
            if (result == ImageCopySkipped)
                continue;
            bytes += EncodedSizeGuess(one);
            round.copied.push_back(image);
            round.data.push_back(std::move(one));
            round.sourceKeys.push_back(sourceKey);
        }
        round.next = i;
        return round;
    };
    // The round read ahead goes out at the take of the one before, behind its pictures and before
    // its match rows, so that the server loads it while that round is finished here.
    int next = 0;
    Round round;
    CTheDocumentSQL::SentImagesPtr sent;
    bool sentAhead = false;
    while (next < images.size() || sentAhead) {
        if (!sentAhead) {
            round = gather(next, false);
            next = round.next;
            sent = database->SendImagesAtEnd(imageType, round.data, true);
        }
        sentAhead = false;
        Round ahead;
        bool haveAhead = false;
        if (sent.LoadOut() && !round.failure && next < images.size()) {
            ahead = gather(next, true);
            haveAhead = ahead.next > next || ahead.failure;
        }
        // The next round's rows and load text are made while this round is on the server; a
        // failure to make them counts after this round's take, as it did when made after it.
        CTheDocumentSQL::SentImagesPtr aheadSent;
        std::exception_ptr aheadMadeFailure;
        if (haveAhead) {
            try {
                aheadSent = database->MakeImagesAtEnd(imageType, ahead.data, true);
            } catch (...) {
                aheadMadeFailure = std::current_exception();
            }
        }
        const std::vector<CObjectID> ids = database->TakeImagesAtEnd(sent);
        if (aheadMadeFailure)
            std::rethrow_exception(aheadMadeFailure);
        if (haveAhead)
            database->SendMadeImages(aheadSent);
        // The round's match rows go out together at its end.
        const bool held = database->HoldMatchWrites(true);
        try {
            for (size_t k = 0; k < ids.size(); ++k) {
                database->EnterWrittenImage(ids[k], imageType);
                context.imageKeyMap[round.sourceKeys[k]] = GetImageKey(ids[k]);
                finishImage(round.copied[k], ids[k]);
            }
        } catch (...) {
            database->HoldMatchWrites(held);
            throw;
        }
        database->HoldMatchWrites(held, true);
        if (round.failure)
            std::rethrow_exception(round.failure);
        if (haveAhead) {
            round = std::move(ahead);
            next = round.next;
            sent = std::move(aheadSent);
            sentAhead = true;
        }
    }
}

void CTheDocument::CopyImageMatch(const DocumentPtr& source, MergeContext& context, const CObjectID& image,
                                  const CObjectID& copy, int number, int primaryMode)
{
    // A job file's match entry of the image, read once; another source's through its entry key.
    const auto* file = dynamic_cast<const CTheDocumentQWF*>(source->Impl());
    const CImageMatchRecord* fileEntry = file ? file->MatchEntryOfImage(image) : nullptr;
    const CObjectID entry = file || !source->IsInMatchTable(image) ? CObjectID() : source->GetMatchTableKey(image);
    if (!fileEntry && entry.IsEmpty()) {
        MatchImageToNone(number);
        return;
    }
    std::int32_t matchedTo = OT_NONE;
    CObjectID object;
    if (fileEntry) {
        matchedTo = fileEntry->kind == MatchFolder    ? OT_FOLDER
                    : fileEntry->kind == MatchSubject ? OT_SUBJECT
                    : fileEntry->kind == MatchFamily  ? OT_FAMILY
                                                      : OT_NONE;
        object = fileEntry->target;
    } else if (source->IsMatchedToFolder(entry)) {
        matchedTo = OT_FOLDER;
        object = source->GetMatchFolder(entry);
    } else if (source->IsMatchedToSubject(entry)) {
        matchedTo = OT_SUBJECT;
        object = source->GetMatchSubject(entry);
    } else if (source->IsMatchedToFamily(entry)) {
        matchedTo = OT_FAMILY;
        object = source->GetMatchFamily(entry);
    }
    // The target object whose other match entries lose their primary mark, read only if they do.
    std::int32_t kind = OT_NONE;
    CObjectID mapped;
    bool wasPrimary = false;
    if (matchedTo != OT_NONE) {
        const CTypedObjectID key(matchedTo, object);
        auto found = context.sourceMatchObjects.find(key);
        if (found == context.sourceMatchObjects.end()) {
            MergeContext::SourceMatchObject read;
            read.exists = matchedTo == OT_FOLDER    ? source->FolderExists(object)
                          : matchedTo == OT_SUBJECT ? source->SubjectExists(object)
                                                    : source->FamilyExists(object);
            if (read.exists) {
                read.mapped = matchedTo == OT_FOLDER    ? context.folderMap[object]
                              : matchedTo == OT_SUBJECT ? context.subjectMap[object]
                                                        : context.familyMap[object];
                read.primaryImage = matchedTo == OT_FOLDER    ? source->GetFolderPrimaryImage(object)
                                    : matchedTo == OT_SUBJECT ? source->GetSubjectPrimaryImage(object)
                                                              : source->GetFamilyPrimaryImage(object);
            }
            found = context.sourceMatchObjects.emplace(key, std::move(read)).first;
        }
        if (found->second.exists) {
            kind = matchedTo;
            mapped = found->second.mapped;
            if (kind == OT_FOLDER)
                MatchImageToFolder(number, mapped);
            else if (kind == OT_SUBJECT)
                MatchImageToSubject(number, mapped);
            else
                MatchImageToFamily(number, mapped);
            wasPrimary = found->second.primaryImage == image;
        } else {
            MatchImageToNone(number);
        }
    }
    const bool locked = fileEntry ? fileEntry->IsLocked() : source->IsMatchLocked(entry);
    const bool primary = fileEntry ? fileEntry->IsPrimary() : source->IsMatchPrimary(entry);
    wasPrimary = wasPrimary || primary;
    if (!locked && !wasPrimary)
        return;
    const CObjectID own = GetMatchTableKey(copy);
    if (locked)
        SetMatchLocked(own, true);
    // The object's match list holds match-table entries (a job file's are not its image ids).
    const auto clearOthers = [&] {
        const CObjectIDList others = kind == OT_FOLDER    ? GetFolderMatchImages(mapped)
                                     : kind == OT_SUBJECT ? GetSubjectMatchImages(mapped)
                                                          : GetFamilyMatchImages(mapped);
        for (const CObjectID& other : others)
            SetMatchPrimary(other, false);
    };
    if (wasPrimary && ((context.isMerge == 0 && primary) || primaryMode == 0)) {
        clearOthers();
        SetMatchPrimary(own, true);
    } else if (context.isMerge == 1 && primaryMode == 2) {
        clearOthers();
    }
}

int CTheDocument::CopyImageAsNew(const DocumentPtr& source, MergeContext& context, int imageType, const CObjectID& image,
                                 CObjectID& newImage, bool& ignoreAll)
{
    CImageSource data;
    QString sourceKey;
    const int result = NewImageDataOf(*this, *source, context, imageType, image, data, sourceKey, ignoreAll);
    if (result != ImageCopied)
        return result;
    newImage = InsertImage(imageType, data, -1);
    context.imageKeyMap[sourceKey] = GetImageKey(newImage);
    return ImageCopied;
}

int CTheDocument::CopyImageAlpha(const DocumentPtr& source, MergeContext& context, int imageType, const CObjectID& image,
                                 const CObjectID& newImage, bool& ignoreAll)
{
    (void)context;
    (void)imageType;
    const CImageRecord record = source->GetImageRecord(image);
    const Direction direction = DirectionOf(*this, *source);
    int result = ImageCopied;
    ComPtr<zorImage::IBitmap> alpha = FetchRaster([&] { return source->Impl()->GetAlphaImage(image); },
                                                  source->GetImageFile(image), ignoreAll, result);
    if (result != ImageCopied)
        return result;
    if (alpha) {
        CImageProcessing orientation;
        orientation.orientation = ImageOrientation::FromExif(record.alphaExifOrientation);
        ApplyImageProcessing(alpha.Get(), orientation);
    } else if (direction == ToFileFromDatabase) {
        alpha = CopyOfImageObject(*source, image, ImageKindAlpha);
    }
    SetImageAlpha(newImage, alpha.Get(), record.alphaFile, record.alphaExifOrientation);
    return ImageCopied;
}

void CTheDocument::CopyImageSecondaryData(const DocumentPtr& source, const CObjectID& image, MergeContext& context)
{
    const CObjectID copy = context.imageMap[image];
    if (copy.IsEmpty())
        return;
    SetImageDetails(copy, source->GetImageDetails(image));
    const CObjectDetails extras = source->GetImageExtras(image);
    for (int i = 0; i < extras.fields.GetCount(); ++i) {
        const CDetailsField& field = extras.fields.GetAt(i);
        if (extras.values.HasValue(field.id))
            SetImageExtra(copy, field, extras.values.GetValue(field.id));
    }
    // Image folder links are kept by the job file only.
    if (source->GetBackEndType() == BackEndJobFile && GetBackEndType() == BackEndJobFile) {
        const CObjectID folder = source->GetImageFolder(image);
        if (!folder.IsEmpty())
            SetImageFolder(copy, context.folderMap[folder]);
        if (source->IsImageFolderImage(image)) {
            const CObjectID of = source->GetFolderOfFolderImage(image);
            if (!of.IsEmpty())
                SetFolderImage(context.folderMap[of], copy);
        }
    }

    const CObjectID background = source->GetImageBackgroundID(image);
    if (source->IsImageBackgroundOn(image) && !background.IsEmpty()) {
        CObjectID mapped;
        const auto known = context.backgroundMap.find(background);
        if (known != context.backgroundMap.end()) {
            mapped = known->second;
        } else {
            const QString name = source->GetBackgroundName(background);
            const QString key = source->GetBackgroundKey(background);
            BackgroundAbortRetryIgnore question;
            const ComPtr<zorImage::IBitmap> raster = source->GetBackgroundBitmap(background, &question);
            if (raster) {
                mapped = ImportBackground(raster.Get(), name, key);
                context.backgroundMap[background] = mapped;
            }
        }
        if (!mapped.IsEmpty()) {
            SetImageBackgroundID(copy, mapped);
            SetImageBackgroundOn(copy, true);
        }
    }

    const CObjectID mask = source->GetImageMaskID(image);
    if (source->IsImageMaskOn(image) && !mask.IsEmpty()) {
        CObjectID mapped;
        const auto known = context.maskMap.find(mask);
        if (known != context.maskMap.end()) {
            mapped = known->second;
        } else {
            for (;;) {
                const QString name = source->GetMaskName(mask);
                const ComPtr<zorImage::IBitmap> raster = source->Impl()->GetImageMaskBitmap(image, 1);
                if (raster) {
                    mapped = AddMask(raster.Get(), name);
                    context.maskMap[mask] = mapped;
                    break;
                }
                const int answer =
                    AfxMessageBox(FormatMessageInserts(LoadString(918), {name}), MB_ABORTRETRYIGNORE | MB_ICONWARNING);
                if (answer == IDABORT)
                    throw CMyException(E_ABORT, "E_ABORT", "documentimages", 1592);
                if (answer != IDRETRY)
                    break;
            }
        }
        if (!mapped.IsEmpty()) {
            SetImageMaskID(copy, mapped);
            SetImageMaskOn(copy, true);
        }
    }
}

void CTheDocument::_CopyColorProfiles(const DocumentPtr& source)
{
    for (const int kind : {ImageTypeIndividual, ImageTypeGroup}) {
        try {
            const int id = source->GetColorProfileID(kind);
            if (id == -2) {
                // The profile stored in the job travels through a growable buffer.
                ComPtr<IStream> sink;
                if (FAILED(CreateMemoryStream(QByteArray(), sink.ReleaseAndGetAddressOf())))
                    continue;
                if (!source->GetColorProfileData(sink.Get(), kind))
                    continue;
                ComPtr<IStream> bytes;
                if (FAILED(CreateMemoryStream(MemoryStreamBytes(sink.Get()), bytes.ReleaseAndGetAddressOf())))
                    continue;
                SetColorProfileData(bytes.Get(), kind);
            } else if (id != 0) {
                SetColorProfileID(id, kind);
            }
        } catch (...) {
            // A kind that cannot be copied stays as the target has it.
        }
    }
}
