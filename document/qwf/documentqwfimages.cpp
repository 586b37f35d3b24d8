// Image records in the job file: adding, inserting, duplicating, copying, finding and reading
// images, the changes of their records and links, and removing them with renumbering.
#include "document/qwf/documentqwf.h"

#include "document/qwf/attributestopic.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/backgroundstopic.h"
#include "model/chromakeysettings.h"
#include "document/qwf/maskstopic.h"
#include "document/qwf/imagestopic.h"
#include "document/qwf/matchestopic.h"
#include "core/filenameparts.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/imageimport.h"

#include <QSet>
#include <set>

using namespace qwfpeople;

namespace {

// The "Follow imported images" choice of the images import panel.
bool FollowImages() { return GetImagesImportState().followImages; }

// These are the bits of CImageRecord::flags. Apart from ImagePreference each constant is one bit,
// so its reader tests the masked value against zero. SetImageFlag is the usual writer; adding,
// updating and duplicating images set the bits directly.
constexpr DWORD ImageEmpty = 0x1;
constexpr DWORD ImageOff = 0x2;
constexpr DWORD ImageTagged = 0x4;
constexpr DWORD ImageDuplicate = 0x8;
// Two bits read together as one value: 0x00, 0x10, 0x20 and 0x30 for preferences 0 to 3. Mask
// first and then compare, since a plain non-zero test cannot tell 1, 2 and 3 apart.
constexpr DWORD ImagePreference = 0x30;
constexpr DWORD ImageInLab = 0x100;
constexpr DWORD ImageMaskOn = 0x200;
constexpr DWORD ImageBackgroundOn = 0x400;
constexpr DWORD ImageSpecial = 0x800;
// Says that the record's orientation, lutBlob and sharpenBlob count. While it is clear,
// ImageProcessingOf ignores the three fields and answers default processing.
constexpr DWORD ImageHasProcessing = 0x2000;
constexpr DWORD ImageFileLinked = 0x8000;
constexpr DWORD ImageAlphaFileLinked = 0x10000;

} // namespace

// The image lists.

CImagesList& CTheDocumentQWF::ImageList(int type)
{
    return m_images->List(type);
}

// May answer null. Callers take that as a type without images, except GetImageIndex, which
// dereferences the result because FindImageType has just found the image in that list.
const CImagesList* CTheDocumentQWF::FindImageList(int type) const
{
    return m_images->Find(type);
}

// Answers 0 for an image in no list, and ImageExists and the copying methods rely on that. No list
// may therefore be kept under type 0, or its images would count as missing.
int CTheDocumentQWF::FindImageType(const CObjectID& image) const
{
    for (const auto& list : m_images->lists)
        if (list.second.ContainsId(image))
            return list.first;
    return 0;
}

// Throws E_INVALIDARG for an unknown id, so methods that must put up with one ask ImageExists
// first. The reference points into the list: a caller that goes on to remove or replace the record
// takes a copy, as RemoveImage does.
const CImageRecord& CTheDocumentQWF::ImageRecord(const CObjectID& image) const
{
    // The first list that holds the id, as FindImageType finds it, in one lookup per list.
    for (const auto& list : m_images->lists)
        if (const CImageRecord* record = list.second.FindIdOrNull(image))
            return *record;
    THROW_MYEXCEPTION(E_INVALIDARG);
}

// Gives direct access to the stored record and marks its list dirty up front. The edit bypasses
// Replace, so the callers here change fields such as flags, crop or details through it; numbers,
// keys and GIDs are changed on a copy that goes back through Replace.
CImageRecord& CTheDocumentQWF::WritableImageRecord(const CObjectID& image)
{
    const int type = FindImageType(image);
    // For an unknown image the type is 0, which finds no list and ends in the exception below.
    auto it = m_images->lists.find(type);
    if (it == m_images->lists.end())
        THROW_MYEXCEPTION(E_INVALIDARG);
    CImageRecord& record = it->second.FindById(image);
    it->second.SetDirty();
    return record;
}

// Stores the three values and the flag together. The flag is set even for default processing, so
// the record then says that it has processing of its own.
void CTheDocumentQWF::SetImageProcessingOf(CImageRecord& record, const CImageProcessing& processing)
{
    record.orientation = processing.orientation;
    record.lutBlob = processing.lutBlob;
    record.sharpenBlob = processing.sharpenBlob;
    record.flags |= ImageHasProcessing;
}

// The counterpart of SetImageProcessingOf: a record without the flag yields a default-constructed
// CImageProcessing, whatever its fields hold.
CImageProcessing CTheDocumentQWF::ImageProcessingOf(const CImageRecord& record)
{
    CImageProcessing processing;
    if (record.flags & ImageHasProcessing) {
        processing.orientation = record.orientation;
        processing.lutBlob = record.lutBlob;
        processing.sharpenBlob = record.sharpenBlob;
    }
    return processing;
}

void CTheDocumentQWF::RaiseImageEvent(ImageEventKind kind, const CImageRecord& record)
{
    // There is no default case, so a kind added to ImageEventKind raises nothing until it gets a
    // case here.
    switch (kind) {
    case ImageEventKind::Changed: {
        ImageChangedEvent event(record.id, record.number);
        RaiseEvent(event);
        break;
    }
    case ImageEventKind::Status: {
        ImageStatusEvent event(record.id, record.number);
        RaiseEvent(event);
        break;
    }
    }
}

// Adding and placing.

CObjectID CTheDocumentQWF::MakeImageId(const CImageSource& source, int type, bool draftOnly, const CImageProcessing& processing,
                                       bool limitDraft, QString* key)
{
    // An id given in the source wins over a new one. AddIndexedImage and UpdateImageFile use this
    // to write over the renditions of an existing image, by passing a copy of the source that
    // carries the record's id.
    const QString id = source.id.isEmpty() ? NewRecordId() : source.id;
    *key = source.key.isEmpty() ? MakeRandomKey() : source.key;
    // The renditions are stored before the caller has put a record in the list. PlaceNewImage must
    // therefore destroy them if the record cannot be inserted.
    WriteImageRenditions(id, 1, draftOnly, processing, source.bitmap.Get(), type, limitDraft);
    return id;
}

// Opens a gap and puts the new record in it. The place counts from 0 and the record's number from
// 1, so place 1 in a list of three gives the new image number 2 and moves the old 2 and 3 to 3 and
// 4. The renditions or copied elements must already exist under the id.
CObjectID CTheDocumentQWF::InsertImageRecord(int type, int place, const CObjectID& id, const QString& key,
                                             const CImageSource& source, bool withProcessing, const CImageProcessing& processing)
{
    CImagesList& list = ImageList(type);
    // A place outside the list means the end: with three images, both -1 and 9 become place 3, and
    // the new image gets number 4.
    if (place < 0 || place > list.GetCount())
        place = list.GetCount();
    // Works from the last image down, so each record moves into a number that was just freed.
    // Going up, 2 would become 3 while another record still held 3, and the list indexes its
    // records by number.
    for (int i = list.GetCount() - 1; i >= place; --i) {
        CImageRecord moved = list.GetAt(i);
        const int old = moved.number;
        moved.number = old + 1;
        list.Replace(i, moved);
        // The match table refers to individual images by number, so it is told of each shift as it
        // happens, in the same order from the top down.
        if (type == ImageTypeIndividual)
            OnMatchImageRenumbered(moved.number, old);
    }
    CImageRecord record;
    record.id = id;
    // PlaceNewImage passes the key that MakeImageId settled on; a random one is made here for a
    // caller that has none.
    record.imageKey = key.isEmpty() ? MakeRandomKey() : key;
    record.creation = source.creation.IsNull() ? StampNow() : source.creation;
    record.number = place + 1;
    record.type = type;
    record.file = source.file;
    record.maskFile = source.maskFile;
    // Neither a picture nor a file: an empty place, as the database job counts it too.
    record.flags = ImageInLab | (!source.bitmap && source.file.isEmpty() ? ImageEmpty : 0);
    // Every added image takes the new-image defaults of the run.
    const NewImageDefaults& defaults = GetNewImageDefaults();
    record.crop = defaults.crop;
    record.correction = CorrectionOf(defaults.colour);
    record.chromaKey = defaults.chromaKey;
    // One switch does two things: the record keeps the given processing and is marked as linked to
    // its file. DuplicateImage passes true, so a copy is marked as linked even if its source is
    // not.
    if (withProcessing) {
        record.flags |= ImageFileLinked;
        SetImageProcessingOf(record, processing);
    }
    // The record joins the list before the event goes out, so a handler can already look the image
    // up by its id or number.
    list.Add(record);
    list.SetDirty();
    ImageAddedEvent added(id, record.number, FollowImages());
    RaiseEvent(added);
    if (type == ImageTypeIndividual)
        OnMatchImageInserted(record.number);
    SetDirty();
    return id;
}

// Renders first and records second. The renditions are keyed by id alone, so they need no number,
// and a picture that cannot be rendered leaves the list and its numbers untouched.
CObjectID CTheDocumentQWF::PlaceNewImage(int type, int place, const CImageSource& source)
{
    const bool linked = (source.flags & CImageSource::Linked) != 0;
    // DefaultProcessing affects only how the renditions are drawn. For a linked image the record
    // still receives source.processing, so the real settings are not lost.
    const CImageProcessing rendered = (source.flags & CImageSource::DefaultProcessing) ? CImageProcessing() : source.processing;
    QString key;
    const CObjectID id = MakeImageId(source, type, linked, rendered, !(source.flags & CImageSource::NoDraftLimit), &key);
    // If the record cannot be inserted, the elements just written would belong to no image, so
    // they are destroyed before the exception is passed on.
    try {
        return InsertImageRecord(type, place, id, key, source, linked, source.processing);
    } catch (...) {
        DestroyImageElements(id, type);
        throw;
    }
}

CObjectID CTheDocumentQWF::AddImage(int imageType, const CImageSource& source, int)
{
    // Indexed images need a number chosen by the caller, which appending cannot supply. They get
    // an empty id here and are added with AddIndexedImage instead.
    if (IsImageTypeIndexed(imageType))
        return CObjectID();
    return PlaceNewImage(imageType, -1, source);
}

CObjectID CTheDocumentQWF::InsertImage(int imageType, const CImageSource& source, int number)
{
    // The number is used as a place counted from 0: 0 makes the image the first one, with record
    // number 1. A negative number appends.
    return PlaceNewImage(imageType, number, source);
}

// The index is the image's own number and nothing is shifted to make room, so gaps between numbers
// may stay. A free number gets a new record; a taken one keeps its record and gets the new
// picture.
CObjectID CTheDocumentQWF::AddIndexedImage(int imageType, const CImageSource& source, int index)
{
    const bool linked = (source.flags & CImageSource::Linked) != 0;
    const CImageProcessing rendered = (source.flags & CImageSource::DefaultProcessing) ? CImageProcessing() : source.processing;
    CImagesList& list = ImageList(imageType);
    if (list.ContainsNumber(index)) {
        // The place is taken: the image keeps its id, key and number and takes the new picture.
        CImageRecord record = list.FindByNumber(index);
        // The source is const, so the record's id is put into a copy of it. The key that
        // MakeImageId hands back is dropped, because the record keeps the one it has.
        CImageSource own(source);
        own.id = record.id;
        QString key;
        MakeImageId(own, imageType, linked, rendered, !(source.flags & CImageSource::NoDraftLimit), &key);
        // The old picture's empty and linked marks are cleared, and the linked one is set again if
        // the new picture is linked. The other bits, such as off, tagged and preference, survive.
        record.flags = (record.flags & ~(ImageEmpty | ImageFileLinked)) | (linked ? ImageFileLinked : 0);
        const NewImageDefaults& defaults = GetNewImageDefaults();
        // A new picture starts over with the new-image defaults, because the crop and colours set
        // for the earlier picture need not suit it.
        record.crop = defaults.crop;
        record.correction = CorrectionOf(defaults.colour);
        record.chromaKey = defaults.chromaKey;
        if (linked)
            SetImageProcessingOf(record, source.processing);
        // Replace wants a position in the list, which differs from the number as soon as indexed
        // numbers have gaps, so the record is searched by id.
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetAt(i).id == record.id)
                list.Replace(i, record);
        list.SetDirty();
        // Reported as replaced and not as added: the id and number are the same as before, only
        // the picture is new.
        ImageReplacedEvent replaced(record.id, record.number);
        RaiseEvent(replaced);
        if (imageType == ImageTypeIndividual)
            OnMatchImageChanged(index);
        SetDirty();
        return record.id;
    }
    QString key;
    const CObjectID id = MakeImageId(source, imageType, linked, rendered, !(source.flags & CImageSource::NoDraftLimit), &key);
    CImageRecord record;
    record.id = id;
    record.imageKey = key;
    record.creation = source.creation.IsNull() ? StampNow() : source.creation;
    record.type = imageType;
    record.number = index;
    record.file = source.file;
    record.maskFile = source.maskFile;
    record.flags = ImageInLab | (source.bitmap ? 0 : ImageEmpty);
    const NewImageDefaults& defaults = GetNewImageDefaults();
    record.crop = defaults.crop;
    record.correction = CorrectionOf(defaults.colour);
    record.chromaKey = defaults.chromaKey;
    if (linked) {
        record.flags |= ImageFileLinked;
        SetImageProcessingOf(record, source.processing);
    }
    list.Add(record);
    list.SetDirty();
    ImageAddedEvent added(id, index, FollowImages());
    RaiseEvent(added);
    if (imageType == ImageTypeIndividual)
        OnMatchImageInserted(index);
    SetDirty();
    return id;
}

void CTheDocumentQWF::ReplaceImage(const CObjectID& image, const CImageSource& source)
{
    // Only the picture changes: the record, its file and flags stay as they are.
    const CImageRecord record = ImageRecord(image);
    // True for a file-linked image, since IsImageThumbnailMissing goes by ImageFileLinked. It is
    // passed on to StoreImageRenditions as its dropFinal argument.
    const bool dropFinal = IsImageThumbnailMissing(image, ImageKindOriginal);
    ComPtr<zorImage::IBitmap> draft =
        StoreImageRenditions(image, ImageKindOriginal, dropFinal, ImageProcessingOf(record), source.bitmap.Get());
    // Each chroma key cache gets this image refreshed from the new draft, so that it does not go
    // on showing the earlier picture.
    for (const auto& cache : m_images->chromaKeyCaches)
        RefreshProcessedImage(image, cache.first, draft.Get());
    ImageReplacedEvent replaced(image, record.number);
    RaiseEvent(replaced);
    SetDirty();
}

// The position counts from 0 while the list looks numbers up from 1, so position 4 updates image
// number 5. A position without an image throws. Id, key and number stay; picture, file names,
// crop, colours and chroma key are renewed.
CObjectID CTheDocumentQWF::UpdateImageFile(int imageType, int position, const CImageSource& source)
{
    CImagesList& list = ImageList(imageType);
    if (!list.ContainsNumber(position + 1))
        THROW_MYEXCEPTION(E_INVALIDARG);
    CImageRecord record = list.FindByNumber(position + 1);
    const bool linked = (source.flags & CImageSource::Linked) != 0;
    const CImageProcessing rendered = (source.flags & CImageSource::DefaultProcessing) ? CImageProcessing() : source.processing;
    // The new renditions are written under the image's own id, so its earlier ones are replaced.
    CImageSource own(source);
    own.id = record.id;
    QString key;
    MakeImageId(own, imageType, linked, rendered, !(source.flags & CImageSource::NoDraftLimit), &key);
    // Empty and linked are cleared first and then set again from the new source. ImageInLab is set
    // in both cases, so an update also brings back an image that SetImageInLab had taken out.
    record.flags &= ~(ImageEmpty | ImageFileLinked);
    record.flags |= (source.bitmap ? ImageInLab : (ImageEmpty | ImageInLab)) | (linked ? ImageFileLinked : 0);
    record.file = source.file;
    record.maskFile = source.maskFile;
    const NewImageDefaults& defaults = GetNewImageDefaults();
    record.crop = defaults.crop;
    record.correction = CorrectionOf(defaults.colour);
    record.chromaKey = defaults.chromaKey;
    if (linked)
        SetImageProcessingOf(record, source.processing);
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).id == record.id)
            list.Replace(i, record);
    list.SetDirty();
    // Processed pictures made from the earlier file are dropped here, whereas ReplaceImage
    // refreshes them at once from its new draft.
    ForgetProcessedImages(record.id);
    ImageReplacedEvent replaced(record.id, record.number);
    RaiseEvent(replaced);
    if (imageType == ImageTypeIndividual)
        OnMatchImageChanged(record.number);
    SetDirty();
    return record.id;
}

// Changes the file reference alone. Renditions, crop and processing stay, so this suits the same
// picture found in another place; UpdateImageFile is the one to use for a different picture.
void CTheDocumentQWF::RelinkImageFile(const CObjectID& image, const QString& file)
{
    CImagesList& list = ImageList(FindImageType(image));
    list.SetFiles(image, file);
    ImageChangedEvent changed(image, list.FindById(image).number);
    RaiseEvent(changed);
    SetDirty();
}

// Copies the stored elements and the record without rendering anything again. The copy gets a new
// id and key, the mark ImageDuplicate, and the source's settings, details and used links. An empty
// image is not duplicated and gives an empty id.
CObjectID CTheDocumentQWF::DuplicateImage(const CObjectID& image)
{
    const int type = FindImageType(image);
    const CImageRecord source = ImageRecord(image);
    if (source.flags & ImageEmpty)
        return CObjectID();
    const bool indexed = IsImageTypeIndexed(type);
    // An indexed copy takes the number after the last matched image, or the next free number
    // after it: placing it on a number another image holds would give that image the copy's
    // picture before failing.
    int place = 0;
    if (indexed) {
        // Takes the number of the last table entry that has an image. If that is 5 and images 6
        // and 7 exist, the copy gets 8; without any matched image the search starts at 1.
        int last = 0;
        for (const CImageMatchRecord& entry : m_matches->table.GetEntries())
            if (entry.HasImage())
                last = entry.imageNumber;
        place = last + 1;
        const CImagesList& list = ImageList(type);
        while (list.ContainsNumber(place))
            ++place;
    }

    ImageImportStartEvent start;
    RaiseEvent(start);
    const CImageProcessing processing = ImageProcessingOf(source);
    const CObjectID copy = NewRecordId();
    const QString key = MakeRandomKey();
    // Copied before the record is added, so the copy has its elements by the time ImageAddedEvent
    // reaches the handlers.
    CopyImageElements(image, copy);
    CImageSource from;
    from.file = source.file;
    from.maskFile = source.maskFile;
    from.creation = source.creation;
    // The earlier value is kept and put back on both ways out, normal and by exception. Setting
    // the flag to false at the end would switch it off for an outer duplication still under way.
    const bool wasDuplicating = m_images->duplicating;
    m_images->duplicating = true;
    try {
        // An indexed copy goes onto its free number directly, since InsertImageRecord would
        // renumber the images after it. It also takes over no match, unlike the copy in the other
        // branch.
        if (indexed) {
            CImageRecord record;
            record.id = copy;
            record.imageKey = key;
            record.creation = source.creation;
            record.type = type;
            record.number = place;
            record.file = source.file;
            record.maskFile = source.maskFile;
            record.flags = ImageInLab | ImageFileLinked;
            SetImageProcessingOf(record, processing);
            ImageList(type).Add(record);
            ImageAddedEvent added(copy, place, FollowImages());
            RaiseEvent(added);
            if (type == ImageTypeIndividual)
                OnMatchImageInserted(place);
        } else {
            // The source's number, read as a place counted from 0, is the slot right behind it:
            // the copy of image 3 goes to place 3 and gets number 4.
            InsertImageRecord(type, source.number, copy, key, from, true, processing);
            // Both keys are read after the insertion, which has renumbered images and told the
            // match table about the copy. Keys fetched earlier could be out of date.
            const CObjectID sourceKey = GetMatchTableKey(image);
            const CObjectID copyKey = GetMatchTableKey(copy);
            if (!sourceKey.IsEmpty() && !copyKey.IsEmpty() && IsMatched(sourceKey)) {
                if (IsMatchedToFolder(sourceKey))
                    MatchImagesToFolder(copyKey, GetMatchFolder(sourceKey));
                else if (IsMatchedToSubject(sourceKey))
                    MatchImagesToSubject(copyKey, GetMatchSubject(sourceKey));
                else if (IsMatchedToFamily(sourceKey))
                    MatchImagesToFamily(copyKey, GetMatchFamily(sourceKey));
            }
        }
    } catch (...) {
        m_images->duplicating = wasDuplicating;
        throw;
    }
    m_images->duplicating = wasDuplicating;
    // Fetched only now, after the insertion, the matching and their events are over, so that no
    // reference into the list is held across them.
    CImageRecord& record = WritableImageRecord(copy);
    record.flags |= ImageDuplicate;
    record.details = source.details;
    record.extras = source.extras;
    // The default kind is taken over only together with alpha data; a copy without alpha keeps the
    // value a new record starts with.
    if (source.alphaPresent) {
        record.alphaPresent = 1;
        record.alphaFile = source.alphaFile;
        record.alphaExifOrientation = source.alphaExifOrientation;
        record.flags |= ImageAlphaFileLinked;
        record.defaultKind = source.defaultKind;
    }
    // InsertImageRecord filled in the new-image defaults for crop, correction and chroma key. They
    // are overwritten here, because a duplicate has to look like its source.
    record.crop = source.crop;
    record.correction = source.correction;
    record.chromaKey = source.chromaKey;
    record.rotation = source.rotation;
    // Of the source's marks only the mask and background switches are inherited. Off, tagged,
    // preference and special start out clear on the copy.
    record.flags |= source.flags & (ImageMaskOn | ImageBackgroundOn);
    // The links follow only where the source uses them.
    const CObjectID mask = GetImageMaskID(image);
    if ((source.flags & ImageMaskOn) && !mask.IsEmpty())
        m_masks->links.Link(copy, mask);
    const CObjectID background = GetImageBackgroundID(image);
    if ((source.flags & ImageBackgroundOn) && !background.IsEmpty())
        m_backgrounds->links.Link(copy, background);
    ImageImportStopEvent stop;
    RaiseEvent(stop);
    SetDirty();
    return copy;
}

bool CTheDocumentQWF::IsImageDuplicate(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageDuplicate) != 0;
}

// Takes an image over from another job of the same kind, keeping its id, and makes room for it by
// renumbering. Any other kind of document gives an empty id. The type comes from the source job,
// and imageType is ignored.
CObjectID CTheDocumentQWF::CopyImageFrom(CTheDocumentImpl* source, const CObjectID& image, int imageType, int number)
{
    auto* other = dynamic_cast<CTheDocumentQWF*>(source);
    if (!other)
        return CObjectID();
    const int type = other->FindImageType(image);
    if (type == 0)
        THROW_MYEXCEPTION(E_INVALIDARG);
    (void)imageType;
    // The stored elements come first, so a failure while copying them leaves this job's list and
    // numbers as they were.
    CopyImageStorages(*other, image, type);
    CImagesList& list = ImageList(type);
    // The number is a place counted from 0, as in InsertImageRecord; a negative or too large one
    // means the end.
    int place = number < 0 || number > list.GetCount() ? list.GetCount() : number;
    // From the top down, for the same reason as in InsertImageRecord: each record must move into a
    // number that is already free.
    for (int i = list.GetCount() - 1; i >= place; --i) {
        CImageRecord moved = list.GetAt(i);
        const int old = moved.number;
        moved.number = old + 1;
        list.Replace(i, moved);
        if (type == ImageTypeIndividual)
            OnMatchImageRenumbered(moved.number, old);
    }
    // The record is taken over whole, with id, key, crop, flags and details. Only the number
    // belongs to this job and is set anew.
    CImageRecord record = other->ImageRecord(image);
    record.number = place + 1;
    list.Add(record);
    list.SetDirty();
    ImageAddedEvent added(record.id, record.number, FollowImages());
    RaiseEvent(added);
    if (type == ImageTypeIndividual)
        OnMatchImageInserted(record.number);
    SetDirty();
    return record.id;
}

// Unlike CopyImageFrom, this keeps the number the image has in the source and shifts nothing, and
// it also accepts a document of another kind. A null source throws E_POINTER.
CObjectID CTheDocumentQWF::InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int)
{
    if (!source)
        THROW_MYEXCEPTION(E_POINTER);
    CImageRecord record;
    if (auto* other = dynamic_cast<CTheDocumentQWF*>(source)) {
        const int type = other->FindImageType(image);
        if (type == 0)
            THROW_MYEXCEPTION(E_INVALIDARG);
        CopyImageStorages(*other, image, type);
        record = other->ImageRecord(image);
    } else {
        // Another kind of back end: the kind-1 draft is made here from its full picture.
        record = source->GetImageRecord(image);
        // The draft is rendered with the processing the source reports. If there is no full
        // picture, the record is added all the same and no draft is written.
        CImageProcessing processing;
        source->GetImageProcessing(image, processing);
        ComPtr<zorImage::IBitmap> full = source->GetImageFullObject(image, ImageKindOriginal);
        if (full)
            WriteImageRenditions(image, ImageKindOriginal, true, processing, full.Get(), record.type, true);
    }
    const int type = record.type;
    ImageList(type).Add(record);
    ImageList(type).SetDirty();
    // The follow argument is false whatever the import panel says, so this event does not ask for
    // the view to follow the image.
    ImageAddedEvent added(record.id, record.number, false);
    RaiseEvent(added);
    if (type == ImageTypeIndividual)
        OnMatchImageInserted(record.number);
    return record.id;
}

// Removing.

void CTheDocumentQWF::RemoveImage(const CObjectID& image)
{
    // A copy, because number and type are still needed after the record has left the list. Removal
    // leaves a gap in the numbers; DeleteImage and DeleteImages close it afterwards with
    // RenumberImages.
    const CImageRecord record = ImageRecord(image);
    ImageRemovingEvent removing(image, record.number);
    RaiseEvent(removing);
    RemoveObjectPages(CTypedObjectID(OT_IMAGE, image));
    // The match table knows the image by number, so it is told while that number still belongs to
    // this image.
    if (record.type == ImageTypeIndividual)
        OnMatchImageRemoved(record.number);
    // The groups hear of it while the image is still in the job.
    RemoveImageFromGroups(image);
    // Membership in a folder and being a folder's own picture are separate link tables. Both must
    // forget the image, or the folder would go on listing an id that no longer exists.
    m_folders->images.UnlinkChild(image);
    m_folders->folderImages.UnlinkSecond(image);
    m_masks->links.UnlinkChild(image);
    m_backgrounds->links.UnlinkChild(image);
    // The type is passed along from the copied record, and the stored elements go before the
    // record does.
    DestroyImageElements(image, record.type);
    ImageList(record.type).RemoveById(image);
    ImageList(record.type).SetDirty();
    m_images->knockouts.erase(image);
    ImageRemovedEvent removed(image, record.number);
    RaiseEvent(removed);
    SetDirty();
}

int CTheDocumentQWF::RenumberImages(int type, int position)
{
    CImagesList& list = ImageList(type);
    QList<QPair<CObjectID, int>> renumbered;
    int counted = 0;
    // Numbers only go down here, so walking from the front is right: after image 2 is removed, 1,
    // 3, 4 become 1, 2, 3, each moving into a number already free. A list without gaps is left
    // alone and does not mark the job as changed.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i).number == i + 1)
            continue;
        CImageRecord record = list.GetAt(i);
        record.number = i + 1;
        list.Replace(i, record);
        renumbered.append(qMakePair(record.id, record.number));
        if (i < position)
            ++counted;
        SetDirty();
    }
    // Only individual images have numbers in the match table. It is brought into line once all
    // image numbers are final.
    if (type == ImageTypeIndividual)
        RenumberMatchTable();
    // The events wait until the image list and the match table agree, so no handler sees a
    // half-renumbered job.
    for (const auto& entry : renumbered) {
        ImageChangedEvent changed(entry.first, entry.second);
        RaiseEvent(changed);
    }
    return counted;
}

// Moves one image and shifts only those between its old and new number. Indexed types are refused
// with E_ACCESSDENIED and an unknown image with E_INVALIDARG.
void CTheDocumentQWF::MoveImageToNumber(const CObjectID& image, int number)
{
    const int type = FindImageType(image);
    if (type == 0)
        THROW_MYEXCEPTION(E_INVALIDARG);
    // Indexed numbers mean something of their own (a camera's frame numbers): they do not move.
    if (IsImageTypeIndexed(type))
        THROW_MYEXCEPTION(E_ACCESSDENIED);
    CImagesList& list = ImageList(type);
    const int count = list.GetCount();
    // Out-of-range targets are clamped: in a list of five, 0 becomes 1 and 99 becomes 5.
    const int to = qBound(1, number, count);
    CImageRecord moved = ImageRecord(image);
    const int from = moved.number;
    // Nothing to do when the image is already there. A current number outside 1 to count means the
    // list has gaps, and the shifting below relies on numbers without them.
    if (from == to || from < 1 || from > count)
        return;
    ImageMultipleBeginEvent begin;
    RaiseEvent(begin);
    // The images between close up behind the moved one or make room before it; the list stays in
    // number order throughout.
    list.RemoveById(image);
    QList<QPair<CObjectID, int>> renumbered;
    const int low = qMin(from, to), high = qMax(from, to);
    // Moving image 4 to 2 gives low 2, high 4 and shift 1: 3 becomes 4, 2 becomes 3, and the moved
    // image takes 2. Moving 2 to 4 gives shift -1: 3 becomes 2, 4 becomes 3, and the moved image
    // takes 4.
    const int shift = to < from ? 1 : -1;
    // Each record is renumbered into a free number (the list indexes numbers): from the top when
    // they move up, from the bottom when they move down.
    for (int k = 0; k < list.GetCount(); ++k) {
        const int i = shift > 0 ? list.GetCount() - 1 - k : k;
        CImageRecord record = list.GetAt(i);
        if (record.number < low || record.number > high)
            continue;
        record.number += shift;
        // Replace keeps the record at its position and files it under its new number. Order is not
        // disturbed, because the whole range shifts by the same step.
        list.Replace(i, record);
        renumbered.append(qMakePair(record.id, record.number));
    }
    moved.number = to;
    list.Add(moved);
    list.SetDirty();
    renumbered.append(qMakePair(moved.id, to));
    // One call moves the match table from the old number to the new, before the events, so
    // handlers find images and matches in agreement.
    if (type == ImageTypeIndividual)
        MoveMatchImage(from, to);
    for (const auto& entry : renumbered) {
        ImageChangedEvent changed(entry.first, entry.second);
        RaiseEvent(changed);
    }
    SetDirty();
    ImageMultipleEndEvent end;
    RaiseEvent(end);
}

void CTheDocumentQWF::DeleteImage(const CObjectID& image)
{
    // Read before the removal, since afterwards the image is in no list and its type would come
    // back as 0.
    const int type = FindImageType(image);
    RemoveImage(image);
    // Indexed types keep their gaps, as their numbers are chosen by the caller and must not slide.
    if (!IsImageTypeIndexed(type))
        m_images->insertPosition -= RenumberImages(type, m_images->insertPosition);
}

void CTheDocumentQWF::DeleteImages(const CObjectIDList& images)
{
    // Collects each type once, so that a list is renumbered a single time after all removals and
    // not once per image. The ids must be distinct and known: one that is no longer in the job
    // makes RemoveImage throw.
    std::set<int> types;
    for (const CObjectID& image : images) {
        types.insert(FindImageType(image));
        RemoveImage(image);
    }
    for (int type : types)
        if (!IsImageTypeIndexed(type))
            m_images->insertPosition -= RenumberImages(type, m_images->insertPosition);
}

// Reading.

int CTheDocumentQWF::GetImageCount(int imageType) const
{
    const CImagesList* list = FindImageList(imageType);
    return list ? list->GetCount() : 0;
}

CImageRecord CTheDocumentQWF::GetImageRecord(const CObjectID& image) const
{
    return ImageRecord(image);
}

// Const for its callers, yet the first request for an image without a GID makes one and stores it
// in the record. Later calls return the stored text.
QByteArray CTheDocumentQWF::GetImageGIDString(const CObjectID& image) const
{
    const CImageRecord& record = ImageRecord(image);
    if (!record.gid.isEmpty() || record.id.isEmpty())
        return record.gid;
    auto* self = const_cast<CTheDocumentQWF*>(this);
    const int type = FindImageType(image);
    CImagesList& list = self->ImageList(type);
    // Replacing the record indexes its new GID, so FindImageByGID finds it.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (CObjectID(list.GetAt(i).id) != image)
            continue;
        CImageRecord copy = list.GetAt(i);
        const QByteArray gid = EnsureGIDText(copy);
        list.Replace(i, copy);
        return gid;
    }
    return QByteArray();
}

CObjectID CTheDocumentQWF::FindImageByGID(const QByteArray& gid) const
{
    for (const auto& list : m_images->lists)
        if (list.second.ContainsGID(gid))
            return list.second.FindByGID(gid).id;
    return CObjectID();
}

QString CTheDocumentQWF::EnsureImageKey(const CObjectID& image)
{
    const CImageRecord& record = ImageRecord(image);
    if (!record.imageKey.isEmpty())
        return record.imageKey;
    // SetImageKey replaces the record in the list, so the key is read afresh afterwards and not
    // through the reference taken above.
    SetImageKey(image, MakeRandomKey());
    return ImageRecord(image).imageKey;
}

// An empty key asks for a random one, so an image does not end up without a key. The change goes
// through Replace on a copy, because FindImageByKey looks keys up in the list.
void CTheDocumentQWF::SetImageKey(const CObjectID& image, const QString& key)
{
    const int type = FindImageType(image);
    CImagesList& list = ImageList(type);
    const CImageRecord& current = list.FindById(image);
    for (int i = 0; i < list.GetCount(); ++i) {
        if (&list.GetAt(i) == &current || CObjectID(list.GetAt(i).id) == image) {
            CImageRecord copy = list.GetAt(i);
            copy.imageKey = key.isEmpty() ? MakeRandomKey() : key;
            list.Replace(i, copy);
            list.SetDirty();
            ImageChangedEvent changed(image, copy.number);
            RaiseEvent(changed);
            SetDirty();
            return;
        }
    }
}

QString CTheDocumentQWF::GetImageKey(const CObjectID& image) const
{
    return ImageRecord(image).imageKey;
}

CObjectID CTheDocumentQWF::FindImageByKey(const QString& key) const
{
    for (const auto& list : m_images->lists)
        if (list.second.ContainsKey(key))
            return list.second.FindByKey(key).id;
    return CObjectID();
}

// Individual images first, then group images, each in list order. Images of other types are not
// included, so this is not the content of all lists.
CObjectIDList CTheDocumentQWF::GetAllImages() const
{
    CObjectIDList ids = GetImages(ImageTypeIndividual);
    ids.append(GetImages(ImageTypeGroup));
    return ids;
}

CObjectIDList CTheDocumentQWF::GetImages(int imageType) const
{
    CObjectIDList ids;
    if (const CImagesList* list = FindImageList(imageType))
        for (int i = 0; i < list->GetCount(); ++i)
            ids.append(list->GetAt(i).id);
    return ids;
}

bool CTheDocumentQWF::ImageExists(const CObjectID& image) const
{
    return FindImageType(image) != 0;
}

// The index is an image number, not a position in the list. For indexed types with gaps, an index
// below the image count can still be invalid.
bool CTheDocumentQWF::IsValidImageIndex(int imageType, int index) const
{
    const CImagesList* list = FindImageList(imageType);
    return list && list->ContainsNumber(index);
}

ImageFaces CTheDocumentQWF::GetImageFaces(const CObjectID& image) const
{
    return ImageRecord(image).faces;
}

void CTheDocumentQWF::SetImageFaces(const CObjectID& image, const ImageFaces& faces)
{
    CImageRecord& record = WritableImageRecord(image);
    record.faces = faces;
    // Cleared even when no face is given, so an image without faces differs from one whose faces
    // are still pending. ClearImageFaces sets the mark again.
    record.facesPending = false;
    ImageFaceChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::ClearImageFaces(const CObjectID& image)
{
    CImageRecord& record = WritableImageRecord(image);
    record.faces.clear();
    record.facesPending = true;
    ImageFaceChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

// An image without an entry answers state 0 and an empty message, also for an unknown id. The
// entry goes away with the image in RemoveImage.
int CTheDocumentQWF::GetImageKnockoutState(const CObjectID& image, QString& message) const
{
    const auto found = m_images->knockouts.find(image);
    if (found == m_images->knockouts.end()) {
        message.clear();
        return 0;
    }
    message = found->second.Message;
    return found->second.Status;
}

bool CTheDocumentQWF::HasImageAlphaData(const CObjectID& image) const
{
    return HasImageAlpha(image);
}

bool CTheDocumentQWF::HasImageAlpha(const CObjectID& image) const
{
    return ImageRecord(image).alphaPresent != 0;
}

int CTheDocumentQWF::GetImageDefaultKind(const CObjectID& image) const
{
    return ImageRecord(image).defaultKind;
}

void CTheDocumentQWF::SetImageDefaultKind(const CObjectID& image, int kind)
{
    if (ImageRecord(image).defaultKind == kind)
        return;
    CImageRecord& record = WritableImageRecord(image);
    record.defaultKind = kind;
    ImageChangedEvent changed(image, record.number);
    RaiseEvent(changed);
    SetDirty();
}

// Kind 0 asks for the image's own default, and any other kind is returned as given without looking
// at the image. A stored default of 2 gives 2; all other values, including an unset 0, give 1.
int CTheDocumentQWF::GetImageKind(const CObjectID& image, int kind) const
{
    if (kind != 0)
        return kind;
    return ImageRecord(image).defaultKind == 2 ? 2 : 1;
}

int CTheDocumentQWF::GetImageType(const CObjectID& image) const
{
    return FindImageType(image);
}

// Speaks of a place without a picture. IsImageThumbnailMissing is a different question, answered
// from the file link.
bool CTheDocumentQWF::IsImageWithoutThumbnail(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageEmpty) != 0;
}

bool CTheDocumentQWF::IsImageSpecial(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageSpecial) != 0;
}

// The order is fixed: the main file, the mask file, the picture file, the alpha file. The main one
// repeats the alpha file for an image whose default kind is 2, and otherwise the picture file.
QStringList CTheDocumentQWF::GetImagePaths(const CObjectID& image, int flags) const
{
    // An unknown image gives four empty strings and no exception, so callers can index the answer
    // without checking its length.
    if (!ImageExists(image))
        return QStringList{QString(), QString(), QString(), QString()};
    const CImageRecord& record = ImageRecord(image);
    const bool linked = (record.flags & ImageFileLinked) != 0;
    // Only the references of a linked image are cut down, to the file name when flags is non-zero
    // and to the title when it is zero. References of other images come back as stored.
    const auto form = [&](const QString& reference) {
        if (!linked)
            return reference;
        return flags ? GetFileNamePart(reference) : GetFileTitlePart(reference);
    };
    const QString& main = GetImageKind(image, 0) == 2 ? record.alphaFile : record.file;
    return QStringList{form(main), form(record.maskFile), form(record.file), form(record.alphaFile)};
}

CObjectIDList CTheDocumentQWF::FindImageByName(const QString& name, int imageType) const
{
    // The list looks at the file names first and falls back to the titles.
    CObjectIDList images;
    if (const CImagesList* list = FindImageList(imageType))
        for (const QString& id : list->FindByName(name))
            images.append(CObjectID(id));
    return images;
}

// Answers the image's number, counted from 1, which leaves 0 free to mean an unknown image.
int CTheDocumentQWF::GetImageIndex(const CObjectID& image) const
{
    const int type = FindImageType(image);
    return type == 0 ? 0 : FindImageList(type)->FindById(image).number;
}

CObjectID CTheDocumentQWF::GetImageAt(int imageType, int index) const
{
    const CImagesList* list = FindImageList(imageType);
    if (!list || !list->ContainsNumber(index))
        return CObjectID();
    return list->FindByNumber(index).id;
}

// The map leads from code to id, so a code is unique: adding one that is already there gives it
// the new id.
CObjectID CTheDocumentQWF::AddImageViewSet(const QString& code)
{
    const CObjectID id = NewRecordId();
    m_attributes->imageViewSets[code] = id;
    SetDirty();
    ImageViewsChangeEvent changed;
    RaiseEvent(changed);
    return id;
}

// The code is the map's key and cannot be changed in place, so the entry is erased and added
// again. A view set that is not there yet is simply added under the code.
void CTheDocumentQWF::SetImageViewSetCode(const CObjectID& viewSet, const QString& code)
{
    for (auto it = m_attributes->imageViewSets.begin(); it != m_attributes->imageViewSets.end(); ++it) {
        if (it->second == viewSet) {
            // The iterator is invalid after the erase, so the loop has to end here.
            m_attributes->imageViewSets.erase(it);
            break;
        }
    }
    m_attributes->imageViewSets[code] = viewSet;
    SetDirty();
}

// An unknown view set changes nothing and leaves the job unmodified.
void CTheDocumentQWF::DeleteImageViewSet(const CObjectID& viewSet)
{
    for (auto it = m_attributes->imageViewSets.begin(); it != m_attributes->imageViewSets.end(); ++it) {
        if (it->second == viewSet) {
            m_attributes->imageViewSets.erase(it);
            SetDirty();
            return;
        }
    }
}

// Leaves the combination with the image's own crop to the record, whereas GetImageView answers a
// view set's crop in the relative form in which it is stored.
CropScale CTheDocumentQWF::GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const
{
    if (!ImageExists(image))
        return CropScale();
    return ImageRecord(image).GetViewCrop(viewSet);
}

CropScale CTheDocumentQWF::GetImageView(const CObjectID& image, const CObjectID& viewSet) const
{
    if (!ImageExists(image))
        return CropScale();
    const CImageRecord& record = ImageRecord(image);
    // Without a view set the answer is the image's own crop with the job-wide trim laid over it.
    // The trim goes into the returned copy only, so switching it off brings back the plain crop.
    if (viewSet.IsEmpty()) {
        CropScale own = record.crop;
        const ImageTrim& trim = m_attributes->aspectRatios.trim;
        if (trim.IsOn) {
            own.trimOn = true;
            own.trimX = trim.X;
            own.trimY = trim.Y;
        }
        return own;
    }
    // A view set that has no crop for this image answers a default CropScale.
    const auto it = record.views.find(viewSet);
    return it == record.views.end() ? CropScale() : it->second;
}

ColorCorrection CTheDocumentQWF::GetImageColorCorrection(const CObjectID& image) const
{
    return ImageRecord(image).correction;
}

void CTheDocumentQWF::GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const
{
    processing = ImageProcessingOf(ImageRecord(image));
}

CChromaKey CTheDocumentQWF::GetImageChromaKey(const CObjectID& image) const
{
    return ImageRecord(image).chromaKey;
}

int CTheDocumentQWF::GetImageRotate(const CObjectID& image) const
{
    return ImageRecord(image).rotation;
}

ImageMarks CTheDocumentQWF::GetImageMarks(const CObjectID& image) const
{
    const CImageRecord& record = ImageRecord(image);
    return ImageMarks{record.head, record.feet, record.navel};
}

// Changes.

void CTheDocumentQWF::SetImageCrop(const CObjectID& image, const CropScale& crop, const CObjectID& viewSet)
{
    if (!viewSet.IsEmpty()) {
        // A view set keeps its crop relative to the image's own.
        const CropScale own = GetImageView(image, CObjectID());
        // Offsets are stored as differences and the scale as a ratio: with an own crop of (10, 0,
        // 2), a wanted (15, 5, 3) is kept as (5, 5, 1.5). An own scale of 0 cannot divide, so the
        // given scale is then kept as it is.
        SetImageView(image, viewSet, CropScale(crop.x - own.x, crop.y - own.y, own.scale != 0 ? crop.scale / own.scale : crop.scale));
        return;
    }
    CImageRecord& record = WritableImageRecord(image);
    record.crop = crop;
    ImageCropScaleChangeEvent changed(image, -1, false, CObjectID());
    RaiseEvent(changed);
    SetDirty();
}

// Changes each image relative to its own crop: offsets are added and scales multiplied, so a scale
// of 1.5 turns 2 into 3 and a scale of 1 leaves it alone.
void CTheDocumentQWF::SetImagesCrop(const CObjectIDList& images, const CropScale& crop)
{
    for (const CObjectID& image : images) {
        const CropScale& own = ImageRecord(image).crop;
        const double x = own.x + crop.x, y = own.y + crop.y, scale = own.scale * crop.scale;
        // All or nothing for each image: if x, y or scale would leave its limits, the image keeps
        // its whole crop. SetImageCrop is called in that case too, so the event is raised all the
        // same.
        if (scale >= CropScale::MinScale && scale <= CropScale::MaxScale && x >= CropScale::MinOffset &&
            x <= CropScale::MaxOffset && y >= CropScale::MinOffset && y <= CropScale::MaxOffset)
            SetImageCrop(image, CropScale(x, y, scale));
        else
            SetImageCrop(image, own);
    }
}

void CTheDocumentQWF::SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop)
{
    // SetImageCrop and this method call each other. Each hands over only the case the other
    // finishes itself, an empty view set here and a given one there, so the calls end after one
    // step.
    if (viewSet.IsEmpty()) {
        SetImageCrop(image, crop);
        return;
    }
    CImageRecord& record = WritableImageRecord(image);
    // Stored as given: what GetImageView answered comes back unchanged.
    record.views[viewSet] = crop;
    // Two events for one change, so listeners to views and listeners to crops both hear of it.
    ImageViewChangeEvent view(image, -1, false, viewSet);
    RaiseEvent(view);
    ImageCropScaleChangeEvent changed(image, -1, false, viewSet);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetImagesView(const CObjectIDList& images, const CObjectID&, const CropScale& crop)
{
    SetImagesCrop(images, crop);
}

void CTheDocumentQWF::SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction)
{
    CImageRecord& record = WritableImageRecord(image);
    record.correction = correction;
    ImageColorCorrectChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

namespace {

// The validated setter of a colour correction: false, changing nothing, for a value out of range.
bool SetCorrection(ColorCorrection& target, const ColorCorrection& values)
{
    // The limits are inclusive, and a single value outside them refuses the whole correction: a
    // contrast of 21 also stops a valid change of red.
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    if (!within(values.intensity, -40, 40) || !within(values.contrast, -20, 20) || !within(values.saturation, -20, 40) ||
        !within(values.red, -40, 40) || !within(values.green, -40, 40) || !within(values.blue, -40, 40))
        return false;
    target = values;
    return true;
}

} // namespace

// Adds the given correction to that of each image, in contrast to SetImageColorCorrection, which
// replaces it without checking ranges.
void CTheDocumentQWF::SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& correction)
{
    for (const CObjectID& image : images) {
        ColorCorrection sum = ImageRecord(image).correction;
        // Starts as the present correction, so a refused sum leaves the image as it was.
        ColorCorrection result = sum;
        sum.red += correction.red;
        sum.green += correction.green;
        sum.blue += correction.blue;
        sum.intensity += correction.intensity;
        sum.contrast += correction.contrast;
        sum.saturation += correction.saturation;
        // The returned bool is not needed, because on refusal result still holds the old values.
        // With red at 30, adding 15 gives 45, which is over 40, so a change of blue given along
        // with it is dropped for that image as well.
        SetCorrection(result, sum);
        SetImageColorCorrection(image, result);
    }
}

void CTheDocumentQWF::SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey)
{
    // An unchanged key stops here, without an event or a modified job. For SetImagesChromaKey this
    // means that only images that really change are reported.
    if (ImageRecord(image).chromaKey == chromaKey)
        return;
    CImageRecord& record = WritableImageRecord(image);
    record.chromaKey = chromaKey;
    ImageChromaKeyChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey)
{
    for (const CObjectID& image : images)
        SetImageChromaKey(image, chromaKey);
}

// Adds to the present rotation and does not set it.
void CTheDocumentQWF::SetImageRotate(const CObjectID& image, int rotate)
{
    const int value = ImageRecord(image).rotation + rotate;
    // A sum beyond 899 either way is ignored and raises no event: 890 plus 20 would be 910, so the
    // rotation stays at 890.
    if (value > 899 || value < -899)
        return;
    CImageRecord& record = WritableImageRecord(image);
    record.rotation = value;
    ImageRotationChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetImagesRotate(const CObjectIDList& images, int rotate)
{
    for (const CObjectID& image : images) {
        CImageRecord& record = WritableImageRecord(image);
        // The sum is wrapped and not refused as in SetImageRotate. The remainder keeps the sign of
        // the sum: 350 plus 20 gives 10, and -350 minus 20 gives -10.
        record.rotation = (record.rotation + rotate) % 360;
        ImageRotationChangeEvent changed(image, -1, false);
        RaiseEvent(changed);
        SetDirty();
    }
}

void CTheDocumentQWF::SetImageMarks(const CObjectID& image, const ImageMarks& marks)
{
    CImageRecord& record = WritableImageRecord(image);
    record.head = marks.head;
    record.feet = marks.feet;
    record.navel = marks.navel;
    ImageMarksChangeEvent changed(image, -1, false);
    RaiseEvent(changed);
    SetDirty();
}

// Puts value into the bits of mask and leaves the others alone; value must lie within mask.
// Setting preference 3 on flags 0x114 clears 0x30 to get 0x104 and then gives 0x134. Answers
// false, with no event and nothing marked modified, if the bits are already so.
bool CTheDocumentQWF::SetImageFlag(const CObjectID& image, DWORD mask, DWORD value, ImageEventKind event)
{
    const CImageRecord& current = ImageRecord(image);
    if ((current.flags & mask) == value)
        return false;
    CImageRecord& record = WritableImageRecord(image);
    record.flags = (record.flags & ~mask) | value;
    RaiseImageEvent(event, record);
    // Only the image list changed.
    SetTopicModified(*m_images);
    return true;
}

bool CTheDocumentQWF::IsImageOff(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageOff) != 0;
}

void CTheDocumentQWF::SetImageOff(const CObjectID& image, bool on)
{
    SetImageFlag(image, ImageOff, on ? ImageOff : 0, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImageTagged(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageTagged) != 0;
}

void CTheDocumentQWF::SetImageTagged(const CObjectID& image, bool on)
{
    SetImageFlag(image, ImageTagged, on ? ImageTagged : 0, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImageInLab(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageInLab) != 0;
}

void CTheDocumentQWF::SetImageInLab(const CObjectID& image, bool on)
{
    SetImageFlag(image, ImageInLab, on ? ImageInLab : 0, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImagePreference0(const CObjectID& image) const
{
    // Preference 0 is both bits clear, so the masked value is compared with 0x00, and a record
    // without any flags has this preference.
    return (ImageRecord(image).flags & ImagePreference) == 0x00;
}

void CTheDocumentQWF::SetImagePreference0(const CObjectID& image)
{
    // The value 0x00 under the full mask clears both bits, whichever preference was set before.
    SetImageFlag(image, ImagePreference, 0x00, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImagePreference1(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImagePreference) == 0x10;
}

void CTheDocumentQWF::SetImagePreference1(const CObjectID& image)
{
    SetImageFlag(image, ImagePreference, 0x10, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImagePreference2(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImagePreference) == 0x20;
}

void CTheDocumentQWF::SetImagePreference2(const CObjectID& image)
{
    SetImageFlag(image, ImagePreference, 0x20, ImageEventKind::Status);
}

bool CTheDocumentQWF::IsImagePreference3(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImagePreference) == 0x30;
}

void CTheDocumentQWF::SetImagePreference3(const CObjectID& image)
{
    SetImageFlag(image, ImagePreference, 0x30, ImageEventKind::Status);
}

// Goes by the file link alone; the kind is not looked at.
bool CTheDocumentQWF::IsImageThumbnailMissing(const CObjectID& image, int) const
{
    return (ImageRecord(image).flags & ImageFileLinked) != 0;
}

// An unknown image gives an empty string here, where most other getters throw.
QString CTheDocumentQWF::GetImageFile(const CObjectID& image) const
{
    return ImageExists(image) ? ImageRecord(image).file : QString();
}

bool CTheDocumentQWF::IsImageMaskOn(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageMaskOn) != 0;
}

// Switches the use of the mask only. The link set by SetImageMaskID stays, so switching off and on
// again brings back the same mask.
void CTheDocumentQWF::SetImageMaskOn(const CObjectID& image, bool on)
{
    SetImageFlag(image, ImageMaskOn, on ? ImageMaskOn : 0, ImageEventKind::Changed);
}

bool CTheDocumentQWF::IsImageBackgroundOn(const CObjectID& image) const
{
    return (ImageRecord(image).flags & ImageBackgroundOn) != 0;
}

// The background works the same way: the switch leaves the link in place.
void CTheDocumentQWF::SetImageBackgroundOn(const CObjectID& image, bool on)
{
    SetImageFlag(image, ImageBackgroundOn, on ? ImageBackgroundOn : 0, ImageEventKind::Changed);
}

// Mask and background links live beside the records and are saved with the masks and the
// backgrounds, so they leave the image list unflagged. An empty id removes the link rather than
// pointing the image at nothing.

void CTheDocumentQWF::SetImageLink(CObjectLinksOneMany& links, const CObjectID& image, const CObjectID& target)
{
    const CImageRecord& record = ImageRecord(image);
    if (target.IsEmpty())
        links.UnlinkChild(image);
    else
        links.Link(image, target);
    // Marks the whole job as changed, where SetImageFlag marks only the image list, because the
    // links are not part of that list.
    SetDirty();
    RaiseImageEvent(ImageEventKind::Changed, record);
}

void CTheDocumentQWF::SetImageMaskID(const CObjectID& image, const CObjectID& mask)
{
    SetImageLink(m_masks->links, image, mask);
}

CObjectID CTheDocumentQWF::GetImageMaskID(const CObjectID& image) const
{
    return m_masks->links.GetParent(image);
}

void CTheDocumentQWF::ClearImageMask(const CObjectID& image)
{
    // Removes the link but not the ImageMaskOn switch, which is changed by SetImageMaskOn.
    SetImageLink(m_masks->links, image, CObjectID());
}

void CTheDocumentQWF::SetImageBackgroundID(const CObjectID& image, const CObjectID& background)
{
    SetImageLink(m_backgrounds->links, image, background);
}

CObjectID CTheDocumentQWF::GetImageBackgroundID(const CObjectID& image) const
{
    return m_backgrounds->links.GetParent(image);
}

void CTheDocumentQWF::ClearImageBackground(const CObjectID& image)
{
    SetImageLink(m_backgrounds->links, image, CObjectID());
}

// Works on the file names in the image's record and not on the mask link. Answers false for an
// unknown image and raises no event.
bool CTheDocumentQWF::SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile)
{
    if (!ImageExists(image))
        return false;
    ImageList(FindImageType(image)).SetFiles(image, file, maskFile);
    SetDirty();
    return true;
}

// Poses and primary images.

TextSet CTheDocumentQWF::PosesOfKind(std::int32_t kind) const
{
    TextSet poses;
    // A pose that differs from one already held only in letter case does not join it.
    QSet<QString> held;
    // The spelling met first in table order is the one that is kept: "Smile" followed by "smile"
    // leaves only "Smile".
    for (const CImageMatchRecord& entry : m_matches->table.GetEntries())
        if (entry.kind == kind)
            for (const QString& pose : ReadPoses(entry.poses))
                if (!held.contains(pose.toCaseFolded())) {
                    // The folded form is used only for comparing; the answer gets the pose as it
                    // was written.
                    held.insert(pose.toCaseFolded());
                    poses.insert(pose);
                }
    return poses;
}

TextSet CTheDocumentQWF::GetSubjectPoses() const
{
    return PosesOfKind(MatchSubject);
}

TextSet CTheDocumentQWF::GetFamilyPoses() const
{
    return PosesOfKind(MatchFamily);
}

TextSet CTheDocumentQWF::GetFolderPoses() const
{
    return PosesOfKind(MatchFolder);
}

TextSet CTheDocumentQWF::GetImagePose(const CObjectID& image) const
{
    TextSet poses;
    // An image without an entry in the match table has no poses, so the answer is empty and no
    // exception is thrown.
    const CObjectID key = GetMatchTableKey(image);
    if (key.IsEmpty())
        return poses;
    for (const QString& pose : ReadPoses(m_matches->table.Get(key).poses)) {
        bool held = false;
        for (const QString& other : poses)
            held = held || QString::compare(other, pose, Qt::CaseInsensitive) == 0;
        if (!held)
            poses.insert(pose);
    }
    return poses;
}

// Gives the pose to this image and takes it from the other images of the same folder, subject or
// family. An empty pose, an image without a match entry or a match of another kind changes
// nothing.
void CTheDocumentQWF::SetImagePose(const CObjectID& image, const QString& pose)
{
    const CObjectID key = GetMatchTableKey(image);
    if (key.IsEmpty() || pose.isEmpty())
        return;
    const auto entry = m_matches->table.Lookup(key);
    if (entry->kind != MatchFolder && entry->kind != MatchSubject && entry->kind != MatchFamily)
        return;
    // A pose belongs to at most one image of a target.
    for (const CObjectID& other : m_matches->table.GetTargetKeys(entry->kind, entry->target)) {
        const auto it = m_matches->table.Lookup(other);
        QStringList poses = ReadPoses(it->poses);
        // The position of the pose in this entry, ignoring letter case, or -1 if it is not there.
        const int index = [&] {
            for (int i = 0; i < poses.size(); ++i)
                if (QString::compare(poses[i], pose, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        }();
        if (index < 0)
            continue;
        // The image already has the pose. As a target's pose is held by one image at most, no
        // other entry needs changing.
        if (other == key)
            return;
        poses.removeAt(index);
        // Each stored pose ends with a tab, the last one too. Taking A from "A, B", with tabs in
        // place of the commas, leaves B and its tab, and taking the last pose leaves an empty text
        // with no stray tab.
        it->poses = poses.isEmpty() ? QString() : poses.join(QLatin1Char('\t')) + QLatin1Char('\t');
        RaiseMatchChanged(other);
        SetDirty();
    }
    // Plain appending works because the text is either empty or ends with a tab.
    entry->poses += pose + QLatin1Char('\t');
    RaiseMatchChanged(key);
    SetDirty();
}

void CTheDocumentQWF::ClearImagePose(const CObjectID& image)
{
    const CObjectID key = GetMatchTableKey(image);
    if (key.IsEmpty())
        return;
    m_matches->table.Lookup(key)->poses.clear();
    RaiseMatchChanged(key);
    SetDirty();
}

void CTheDocumentQWF::SetImagePrimary(const CObjectID& image)
{
    const CObjectID key = GetMatchTableKey(image);
    if (key.IsEmpty())
        return;
    SetMatchPrimary(key, true);
}

// Details and folder links.

CDetailsValues CTheDocumentQWF::GetImageDetails(const CObjectID& image) const
{
    return ImageRecord(image).details;
}

Variant CTheDocumentQWF::GetImageDetail(const CObjectID& image, const CObjectID& field) const
{
    return Variant(ImageRecord(image).details.GetValue(field));
}

// Replaces all details and reports a change each time, even for equal values; SetImageDetail
// compares first and stays silent when nothing changes.
void CTheDocumentQWF::SetImageDetails(const CObjectID& image, const CDetailsValues& values)
{
    CImageRecord& record = WritableImageRecord(image);
    record.details = values;
    ImageChangedEvent changed(image, record.number);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetImageDetail(const CObjectID& image, const CObjectID& field, const VARIANT& value)
{
    if (VariantEqual(ImageRecord(image).details.GetValue(field), value))
        return;
    CImageRecord& record = WritableImageRecord(image);
    record.details.SetValue(field, value);
    ImageChangedEvent changed(image, record.number);
    RaiseEvent(changed);
    SetDirty();
}

void CTheDocumentQWF::SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value)
{
    CImageRecord& record = WritableImageRecord(image);
    // The field's definition is added once. If its id is already known, the earlier definition
    // stays and only the value is renewed.
    if (!record.extras.fields.Contains(field.id))
        record.extras.fields.Add(field);
    record.extras.values.SetValue(field.id, value);
    ImageChangedEvent changed(image, record.number);
    RaiseEvent(changed);
    SetDirty();
}

CObjectDetails CTheDocumentQWF::GetImageExtras(const CObjectID& image) const
{
    return ImageRecord(image).extras;
}

// An empty folder takes the image out of its folder. The event is raised then as well, with the
// empty folder id.
void CTheDocumentQWF::SetImageFolder(const CObjectID& image, const CObjectID& folder)
{
    if (folder.IsEmpty())
        m_folders->images.UnlinkChild(image);
    else
        m_folders->images.Link(image, folder);
    ImageFolderEvent changed(image, folder);
    RaiseEvent(changed);
    SetDirty();
}

bool CTheDocumentQWF::HasImageFolder(const CObjectID& image) const
{
    return !GetImageFolder(image).IsEmpty();
}

CObjectID CTheDocumentQWF::GetImageFolder(const CObjectID& image) const
{
    return m_folders->images.GetParent(image);
}

CObjectIDList CTheDocumentQWF::GetImagesOfFolder(const CObjectID& folder) const
{
    CObjectIDList images = m_folders->images.GetChildren(folder);
    // Sorted by id, so the order does not depend on how the link table keeps its children. The
    // folder's own picture is added after the sorting and therefore comes last.
    std::sort(images.begin(), images.end(), ObjectIDOrder());
    if (HasFolderImage(folder))
        images.append(GetFolderImage(folder));
    return images;
}

// Keeps folder and picture one to one: the folder gives up its earlier picture and the image its
// earlier folder before the new link is made. An empty image just clears the folder's picture.
void CTheDocumentQWF::SetFolderImage(const CObjectID& folder, const CObjectID& image)
{
    const CObjectID current = GetFolderImage(folder);
    if (current == image)
        return;
    if (!current.IsEmpty()) {
        // The old pair is unlinked before its event, so a handler already finds the folder without
        // a picture.
        m_folders->folderImages.UnlinkFirst(folder);
        ImageForFolderEvent dropped(folder, current);
        RaiseEvent(dropped);
    }
    // The image may be the picture of another folder; without this step it would be linked to two.
    m_folders->folderImages.UnlinkSecond(image);
    if (!folder.IsEmpty() && !image.IsEmpty())
        m_folders->folderImages.Link(folder, image);
    ImageForFolderEvent changed(folder, image);
    RaiseEvent(changed);
    SetDirty();
}

bool CTheDocumentQWF::HasFolderImage(const CObjectID& folder) const
{
    return !GetFolderImage(folder).IsEmpty();
}

CObjectID CTheDocumentQWF::GetFolderImage(const CObjectID& folder) const
{
    return m_folders->folderImages.GetSecond(folder);
}

bool CTheDocumentQWF::IsImageFolderImage(const CObjectID& image) const
{
    return !GetFolderOfFolderImage(image).IsEmpty();
}

CObjectID CTheDocumentQWF::GetFolderOfFolderImage(const CObjectID& image) const
{
    return m_folders->folderImages.GetFirst(image);
}

void CTheDocumentQWF::ClearImagePaths()
{
    for (auto& list : m_images->lists) {
        for (int i = 0; i < list.second.GetCount(); ++i) {
            // Changed on a copy and written back with Replace, so that the list, which also finds
            // images by file name, takes in the shortened one.
            CImageRecord record = list.second.GetAt(i);
            record.file = GetFileNamePart(record.file);
            list.second.Replace(i, record);
        }
    }
    // Leaves the job unmodified, but the shortened paths go with the next save.
    SetNeedsWriting();
}

int CTheDocumentQWF::GetImageInsertPosition() const
{
    return m_images->insertPosition;
}

void CTheDocumentQWF::SetImageInsertPosition(int position)
{
    // Stored as given, with no range check and without marking the job as changed. DeleteImage and
    // DeleteImages adjust it when images go.
    m_images->insertPosition = position;
}
