// The document's image operations that compute: adding images from disk in the import panel's
// modes, selecting images, backgrounds, display names, the height-based crop, the undo of
// chroma-key changes and the stored-path helpers.
#include "document/thedocument.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documenthelpers.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/imagedecodequeue.h"
#include "document/imageimport.h"
#include "document/imageselectevent.h"
#include "document/imagesource.h"
#include "document/storedpaths.h"
#include "document/imageinfosource.h"
#include "document/iteminfosource.h"
#include "platform/com/errorinfo.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <algorithm>
#include <memory>

ImageSelectEvent::~ImageSelectEvent() = default;

// Hands out a reference to one process-wide string, so callers set the option by assigning through
// it. IsImageEditorSet reads the same string, whichever document it is asked on.
QString& DocumentImageEditorOption()
{
    static QString editor;
    return editor;
}

// One state serves the whole process, not one per document. AddImageFile both reads and advances
// it, so consecutive calls of an import depend on each other through it.
ImagesImportState& GetImagesImportState()
{
    static ImagesImportState state;
    return state;
}

namespace {

// Puts the document's adding-images flag back however the call ends.
class AddingImagesScope {
public:
    // The old flag is read in the initializer list, before the body sets it. A nested scope
    // therefore finds true and puts true back, and only the outermost one ends the adding state.
    explicit AddingImagesScope(CTheDocument& document) : m_document(document), m_was(document.IsAddingImages())
    {
        document.SetAddingImages(true);
    }
    ~AddingImagesScope() { m_document.SetAddingImages(m_was); }

private:
    CTheDocument& m_document;
    bool m_was;
};

} // namespace

// Builds one CImageSource and lets the collection's kind choose the way in: an indexed collection
// stores it under number, while an unindexed one ignores number and follows the shared import
// state. An empty ID means nothing was added: number was below 1 for an indexed collection, or the
// bitmap offers no IBitmap3 to take the mask.
CObjectID CTheDocument::AddImageFile(int number, zorImage::IBitmap* image, const QString& file, zorImage::IBitmap* mask,
                                     const QString& maskFile, DWORD flags, const CImageProcessing& processing)
{
    AddingImagesScope adding(*this);
    const bool indexed = IsImageTypeIndexed(ImageTypeIndividual);
    if (indexed && number < 1)
        return CObjectID();
    CImageSource source;
    source.bitmap = image;
    if (mask) {
        // The mask goes into a copy, so the caller's bitmap keeps its own alpha. The pixels have
        // to be copied first, because the alpha is set on the copied picture.
        ComPtr<zorImage::IBitmap> combined = MakeBitmap();
        ComPtr<zorImage::IBitmap3> withMask = combined.As<zorImage::IBitmap3>();
        if (!withMask)
            return CObjectID();
        ThrowIfFailed(combined->Copy(image));
        ThrowIfFailed(withMask->SetAlphaFromMask(mask));
        source.bitmap = combined;
    }
    source.file = file;
    // A mask file that could not be read is still the image's mask file.
    source.maskFile = maskFile;
    source.flags = flags;
    source.processing = processing;
    if (indexed)
        return AddIndexedImage(ImageTypeIndividual, source, number);

    ImagesImportState& state = GetImagesImportState();
    switch (state.mode) {
    case 1:
        // Each file of a reversed import goes in at 0, before the ones already inserted, so a, b,
        // c end up as c, b, a. The counter is not used.
        if (state.reverse)
            return InsertImage(ImageTypeIndividual, source, 0);
        {
            // A negative counter counts as 0. With the counter at 3 the image goes in at 3 and the
            // counter becomes 4, so the next file follows this one. The counter moves after the
            // insertion, so an exception leaves it on the same place.
            const CObjectID id = InsertImage(ImageTypeIndividual, source, std::max(0, state.counter));
            state.counter = std::max(0, state.counter) + 1;
            return id;
        }
    // Replaces the files of existing images, one position per call, walking up or down until the
    // collection's end is reached.
    case 2: {
        const int position = std::max(0, state.counter);
        const CObjectID target = UpdateImageFile(ImageTypeIndividual, position, source);
        if (!state.reverse) {
            state.counter = position + 1;
            // With 3 images and the counter at 2, the last image is updated, the counter becomes 3
            // and the mode falls back to 0. Further files are then inserted as new images by the
            // default case.
            if (state.counter == GetImageCount(ImageTypeIndividual)) {
                state.mode = 0;
                state.counter = -1;
            }
        } else {
            state.counter = position - 1;
            // Going down, position 0 is the last to be updated. The counter is then -1 and mode 0
            // takes over; reverse stays set, so further files are inserted at 0.
            if (state.counter == -1)
                state.mode = 0;
        }
        return target;
    }
    default:
        return InsertImage(ImageTypeIndividual, source, state.reverse ? 0 : -1);
    }
}

namespace {

// What a path that exists but is no regular file is, in the user's words; empty for a file or
// nothing. Found by stat, without opening it: opening a pipe would wait for a writer.
QString NotAFileKind(const QString& local)
{
    struct stat st {};
    // A failing stat also gives an empty answer, so a missing file is left to the caller's own
    // check. stat follows symbolic links: a link to a picture passes as a regular file.
    if (::stat(QFile::encodeName(local).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    return QStringLiteral("no regular file");
}

// The picture of a file to import, whole or decoded to fit fitBytes; throws naming the file. It
// touches nothing of the document, so the workers of a bulk import run it.
ComPtr<zorImage::IBitmap> ReadImportFile(const QString& path, const QString& local, int fitBytes)
{
    // Asked before isFile, which is false for folders and pipes as well: the other order would
    // report them as files that cannot be found.
    const QString kind = NotAFileKind(local);
    if (!kind.isEmpty())
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE,
                           QStringLiteral("Cannot open the image file %1: it is %2, not a picture file.").arg(path, kind));
    if (!QFileInfo(local).isFile())
        throw CMyException(E_CANNOT_FIND_IMAGE_FILE, QStringLiteral("Cannot find the image file %1.").arg(path));
    ComPtr<zorImage::IBitmap> bitmap;
    const HRESULT hr = LoadBitmapFile(local, fitBytes, std::addressof(bitmap));
    // A success code without a bitmap counts as a failure too, so callers get a usable picture or
    // an exception.
    if (FAILED(hr) || !bitmap) {
        // The engine says why (a damaged file, a size past what it decodes); the user is told
        // that beside the file's name.
        IErrorInfo* info = nullptr;
        // Fetched straight after the load and on the same thread, since COM keeps the error object
        // per thread and a later call could replace it.
        GetErrorInfo(0, &info);
        const ComError error(hr, info);
        QString reason = error.Description().trimmed();
        const QString prefix = local + QStringLiteral(": ");
        // The message already names the file by path, so the local path is cut from the reason.
        // For local path /p/a.png, "/p/a.png: bad header." becomes "bad header", and the user
        // reads "Cannot open the image file a.png (bad header)." when path is a.png.
        if (reason.startsWith(prefix))
            reason = reason.mid(prefix.size()).trimmed();
        // The text of the code is used only for a failure code; a success code has no reason to
        // give, and the message then goes without parentheses.
        if (reason.isEmpty() && FAILED(hr))
            reason = error.ErrorMessage();
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        const QString message = reason.isEmpty()
            ? QStringLiteral("Cannot open the image file %1.").arg(path)
            : QStringLiteral("Cannot open the image file %1 (%2).").arg(path, reason);
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, message);
    }
    return bitmap;
}

// The document is given the path as the caller wrote it, not the local form used for reading.
CObjectID AddImportedFile(CTheDocument& document, zorImage::IBitmap* bitmap, const QString& path, bool linked, int number)
{
    return document.AddImageFile(number, bitmap, path, nullptr, QString(), linked ? DWORD(CImageSource::Linked) : DWORD(0),
                                 CImageProcessing());
}

} // namespace

// A linked image is decoded only to the document's draft size; any other is decoded whole, which
// is what 0 asks for. The file is read before the document is touched, so an unreadable one leaves
// it unchanged.
CObjectID ImportImageFile(CTheDocument& document, const QString& path, bool linked, int number)
{
    const ComPtr<zorImage::IBitmap> bitmap =
        ReadImportFile(path, ToLocalPath(path), linked ? document.GetDraftSize(ImageTypeIndividual) : 0);
    return AddImportedFile(document, bitmap.Get(), path, linked, number);
}

// Workers only decode; this thread alone adds to the document, in the order of paths. That order
// matters because AddImageFile advances the shared import counter. An exception midway leaves the
// images added so far in the document, and their IDs are not returned.
CObjectIDList ImportImageFiles(CTheDocument& document, const QStringList& paths, bool linked, int firstNumber, int workers)
{
    CObjectIDList added;
    if (paths.isEmpty())
        return added;
    QStringList local;
    local.reserve(paths.size());
    for (const QString& path : paths)
        local << ToLocalPath(path);
    // Everything the workers need from the document is worked out here, before they start.
    const int fitBytes = linked ? document.GetDraftSize(ImageTypeIndividual) : 0;
    if (workers < 1)
        workers = ImageDecodeQueue::defaultWorkers();
    // A whole picture of a camera is tens of MB decoded: fewer of them wait than drafts do.
    if (!linked)
        workers = std::min(workers, 2);
    // The look-ahead bounds how many pictures are held in memory. With 8 workers asked for, a
    // linked import looks 16 ahead; an unlinked one is cut to 2 workers and looks 3 ahead.
    const int ahead = linked ? 2 * workers : workers + 1;
    // The lambda holds references to paths and local, so both must outlive the queue. They do: the
    // queue is declared last and is destroyed first.
    ImageDecodeQueue queue(
        paths.size(), [&paths, &local, fitBytes](int i) { return ReadImportFile(paths.at(i), local.at(i), fitBytes); }, workers, ahead);
    for (int i = 0; i < paths.size(); ++i) {
        const ComPtr<zorImage::IBitmap> bitmap = queue.take();
        // A first number of 5 gives 5, 6, 7 and so on; 0 or less passes 0 for each file. An
        // indexed collection refuses 0 with an empty ID, which is still appended, so the result
        // stays parallel to paths.
        added << AddImportedFile(document, bitmap.Get(), paths.at(i), linked, firstNumber > 0 ? firstNumber + i : 0);
    }
    return added;
}

bool CTheDocument::SelectImage(const CObjectID& image)
{
    if (image.IsEmpty() || !ImageExists(image))
        return false;
    ImageSelectEvent event(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
    FireEvent(event);
    return true;
}

// Unlike SelectImage, this checks nothing: the list goes into the event as it is, even when empty.
void CTheDocument::SelectImages(const CObjectIDList& images)
{
    ImageSelectEvent event(ImageSelectEvent::ImageList, CObjectID(), images, 2);
    FireEvent(event);
}

bool CTheDocument::SelectImageAt(int index)
{
    if (!IsValidImageIndex(ImageTypeIndividual, index))
        return false;
    return SelectImage(GetImageAt(ImageTypeIndividual, index));
}

// Returns how many images bear the name. Without a match no event is fired, so a failed search
// does not announce an empty selection.
int CTheDocument::SelectImagesByName(const QString& name)
{
    const CObjectIDList images = FindImageByName(name, ImageTypeIndividual);
    if (!images.isEmpty())
        SelectImages(images);
    return images.size();
}

ComPtr<zorImage::IBitmap> CTheDocument::GetImageBackgroundDefaultBitmap(const CObjectID& image)
{
    if (!IsImageBackgroundOn(image))
        return nullptr;
    const CObjectID background = GetImageBackgroundID(image);
    if (background.IsEmpty())
        return nullptr;
    return GetBackgroundDefaultBitmap(background, 0);
}

ComPtr<zorImage::IBitmap> CTheDocument::GetImageBackgroundBitmap(const CObjectID& image, BackgroundErrorHandler* handler)
{
    if (!IsImageBackgroundOn(image))
        return nullptr;
    const CObjectID background = GetImageBackgroundID(image);
    if (background.IsEmpty())
        return nullptr;
    return GetBackgroundBitmap(background, handler);
}

// An option of spaces alone counts as not set.
bool CTheDocument::IsImageEditorSet() const
{
    return !DocumentImageEditorOption().trimmed().isEmpty();
}

// A square image is not landscape, since the comparison is strict.
bool CTheDocument::IsImageLandscape(const CObjectID& image)
{
    const QSize size = GetImageSize(image, 0);
    return size.height() < size.width();
}

// The tag text set for images wins; without one the default details pattern is filled from the
// image's fields.
QString CTheDocument::GetImageDisplayName(const CObjectID& image)
{
    const QString code = GetImageAsTags()[CDetailsTags::TagUnique].text;
    if (!code.isEmpty()) {
        CImageInfoSource source(DocumentPtr(this), image);
        return ExpandInfoSourceText(&source, code);
    }
    return FormatDetailsText(DefaultDetailsPattern(), GetImageDetailFields(), GetImageDetails(image));
}

// Takes the same two ways as GetImageDisplayName, with an empty ID or blank values, so the name of
// a missing image follows the same pattern.
QString CTheDocument::GetEmptyImageDisplayName()
{
    const QString code = GetImageAsTags()[CDetailsTags::TagUnique].text;
    if (!code.isEmpty()) {
        CImageInfoSource source(DocumentPtr(this), CObjectID());
        return ExpandInfoSourceText(&source, code);
    }
    return FormatDetailsText(DefaultDetailsPattern(), GetImageDetailFields(), CDetailsValues());
}

// Scales an image so that its subject's height, relative to the tallest among the picks, fills its
// share of the band, with the feet on the band's lower edge. Each pick pairs a subject with its
// image and view. Whenever a mark, a height or a usable band is missing, the combined crop is
// returned unchanged.
CropScale CTheDocument::GetHeightScaledView(const QPair<double, double>& band,
                                            const QList<QPair<CObjectID, QPair<CObjectID, CObjectID>>>& picks,
                                            const QPair<CObjectID, CObjectID>& picked)
{
    const CObjectID& image = picked.first;
    const CObjectID& view = picked.second;
    const CropScale crop = GetImageViewCombined(image, view);
    const double levels = band.first - band.second;
    // A view cropped for itself is shown as it was cropped.
    if (!view.IsEmpty() && GetImageView(image, view) != CropScale())
        return crop;
    const ImageMarks marks = GetImageMarks(image);
    // Written as a negated comparison so that a NaN is turned away along with an empty or
    // upside-down band.
    if (!marks.head.hasValue || !marks.feet.hasValue || !(levels > 0))
        return crop;
    int tallest = 0;
    int own = 0;
    bool kept = false;
    for (const auto& member : picks) {
        const QString text = GetSubjectHeight(member.first);
        if (text.isEmpty())
            continue;
        const int height = HeightFromIndicatorCode(*this, text);
        if (height <= 0)
            continue;
        kept = true;
        // The tallest is taken over all picks with a positive height, the image's own included. So
        // own never exceeds tallest, and the division below cannot be by zero once own is
        // positive.
        tallest = std::max(tallest, height);
        if (member.second.first == image)
            own = height;
    }
    const double span = marks.head.value - marks.feet.value;
    // Without a height of its own the image has nothing to be scaled by: it keeps its crop
    // (a scale of 0 would be clamped to the smallest zoom).
    if (!kept || !(span > 0) || own <= 0)
        return crop;
    // Take a band of 0.9 to 0.1, marks at 0.8 and 0.2, own height 180 and tallest 200: s = 180 *
    // 0.8 / 200 / 0.6 = 1.2.
    const double s = double(own) * levels / double(tallest) / span;
    // With those numbers y = 0.5 - 0.1 - 0.3 * 1.2 = 0.04. Scaling about the middle puts the feet
    // at 0.5 - 0.36 = 0.14, and taking off y lands them on 0.1. The new scale replaces the crop's
    // own, and x grows with it.
    return CropScale(crop.x * s, 0.5 - band.second - (0.5 - marks.feet.value) * s, s);
}

bool CTheDocument::HasDatabaseBackEnd() const
{
    return GetBackEndType() == 1;
}

void CTheDocument::RotateImageLeft(const CObjectID& image)
{
    SetImageOrientation(image, ImageOrientation{1, 0, 0});
}

void CTheDocument::RotateImageRight(const CObjectID& image)
{
    SetImageOrientation(image, ImageOrientation{3, 0, 0});
}

void CTheDocument::RotateImage180(const CObjectID& image)
{
    SetImageOrientation(image, ImageOrientation{2, 0, 0});
}

// An equal key returns before recording, so it neither fills a step nor drops the redo steps.
// While an undo or redo runs, the change is written but not recorded; recording it would alter the
// very history being walked.
void CTheDocument::SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey)
{
    const CChromaKey stored = GetImageChromaKey(image);
    if (stored == chromaKey)
        return;
    if (!m_undoInProgress)
        RecordChromaKeyChange(image, stored, chromaKey);
    Impl()->SetImageChromaKey(image, chromaKey);
}

// Appends to the open step at m_undoCurrent. Several changes may share one step and are undone
// together.
void CTheDocument::RecordChromaKeyChange(const CObjectID& image, const CChromaKey& before, const CChromaKey& after)
{
    if (m_undoCurrent != m_undoNewest) {
        // A step was undone: what lay beyond it can no longer be redone.
        m_undoNewest = m_undoCurrent;
        // After an undo this slot still holds the undone changes, so it is emptied before the new
        // one goes in. Slots further on need no clearing here: BeginChromaKeyChangeStep empties
        // each as it reaches it.
        m_undoRing[std::size_t(m_undoCurrent)].clear();
    }
    m_undoRing[std::size_t(m_undoCurrent)].append(UndoStep{image, before, after});
}

// Closes the open step and opens the next slot; an empty open step is reused, so repeated calls do
// not pile up blank steps. Undo looks at the slot before m_undoCurrent, so recorded changes become
// undoable only once this has moved past them.
int CTheDocument::BeginChromaKeyChangeStep()
{
    if (m_undoRing[std::size_t(m_undoCurrent)].isEmpty())
        return m_undoCurrent;
    m_undoCurrent = (m_undoCurrent + 1) % ChromaKeyUndoSteps;
    // The ring is full when the new slot meets the oldest, which is then given up. In a ring of 4,
    // going from slot 3 to 0 with the oldest at 0 moves the oldest to 1, leaving 1, 2 and 3
    // undoable: one fewer than the slots.
    if (m_undoCurrent == m_undoOldest)
        m_undoOldest = (m_undoOldest + 1) % ChromaKeyUndoSteps;
    m_undoNewest = m_undoCurrent;
    m_undoRing[std::size_t(m_undoCurrent)].clear();
    return m_undoCurrent;
}

namespace {

// Marks an undo or redo as running however it ends, so that its changes are not recorded.
class UndoInProgressScope {
public:
    explicit UndoInProgressScope(CTheDocument& document) : m_document(document), m_was(document.IsUndoInProgress())
    {
        document.SetUndoInProgress(true);
    }
    ~UndoInProgressScope() { m_document.SetUndoInProgress(m_was); }

private:
    CTheDocument& m_document;
    bool m_was;
};

} // namespace

void CTheDocument::UndoChromaKeyChange()
{
    if (!CanUndoChromaKeyChange())
        return;
    // Adding the ring's size before taking 1 off keeps the index from going negative: from slot 0
    // it wraps to the last slot.
    m_undoCurrent = (m_undoCurrent + ChromaKeyUndoSteps - 1) % ChromaKeyUndoSteps;
    const QList<UndoStep> changes = m_undoRing[std::size_t(m_undoCurrent)];
    UndoInProgressScope undoing(*this);
    // Backwards, because a step may change one image twice. After A to B and B to C, this order
    // restores B and then A; forwards it would end at B.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it)
        SetImageChromaKey(it->image, it->before);
}

void CTheDocument::RedoChromaKeyChange()
{
    if (!CanRedoChromaKeyChange())
        return;
    // After an undo m_undoCurrent stands on the undone step itself, so redo applies that slot
    // first and moves on afterwards, the mirror of undo. The changes run forwards, so the last one
    // made to an image wins.
    const QList<UndoStep> changes = m_undoRing[std::size_t(m_undoCurrent)];
    {
        UndoInProgressScope redoing(*this);
        for (const UndoStep& change : changes)
            SetImageChromaKey(change.image, change.after);
    }
    m_undoCurrent = (m_undoCurrent + 1) % ChromaKeyUndoSteps;
}

bool CTheDocument::CanUndoChromaKeyChange() const
{
    return m_undoCurrent != m_undoOldest;
}

bool CTheDocument::CanRedoChromaKeyChange() const
{
    return m_undoCurrent != m_undoNewest;
}

// Tries the reference as written, then the same name with PNG, JPG and JPEG in that order, and
// returns the first path that resolve finds. An empty result means none was found; an empty
// reference is resolved once and not varied.
QString ResolveWithPictureExtensions(const QString& reference, const std::function<QString(const QString&)>& resolve)
{
    const QString found = resolve(reference);
    if (!found.isEmpty() || reference.isEmpty())
        return found;
    const QString own = GetFileExtension(reference);
    for (const char* extension : {"PNG", "JPG", "JPEG"}) {
        // The reference's own extension is left out, whatever its case: for a.jpg only the PNG and
        // JPEG spellings are tried.
        if (own.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& candidate : ExtensionSpellings(reference, QLatin1String(extension))) {
            const QString path = resolve(candidate);
            if (!path.isEmpty())
                return path;
        }
    }
    return QString();
}

// True for "C:" and "C:a.png", which depend on the drive's current folder; a separator right after
// the colon makes the path absolute and gives false. What stands before the colon is not checked.
bool IsDriveRelativePath(const QString& text)
{
    if (text.size() < 2 || text[1] != QLatin1Char(':'))
        return false;
    return text.size() == 2 || !IsPathSeparator(text[2]);
}

// True for two separators alone, for a third one where the server's name should begin, for a
// server name with nothing after it, and for a doubled separator after the name. The early returns
// keep each index within the text.
bool IsUncPathWithoutShare(const QString& text)
{
    if (text.size() < 2 || !IsPathSeparator(text[0]) || !IsPathSeparator(text[1]))
        return false;
    if (text.size() == 2 || IsPathSeparator(text[2]))
        return true;
    int i = 2;
    while (i < text.size() && !IsPathSeparator(text[i]))
        ++i;
    if (i == text.size())
        return true;
    return i + 1 < text.size() && IsPathSeparator(text[i + 1]);
}

// Edits text in place: "./a" and ".//a" become "a", and "." becomes empty. Only one dot is taken,
// so "././a" becomes "./a".
void StripCurrentDirPrefix(QString& text)
{
    if (text.isEmpty() || text[0] != QLatin1Char('.'))
        return;
    // Keeps names that merely begin with a dot, such as ".hidden", and leaves "../a" pointing to
    // the parent folder.
    if (text.size() > 1 && !IsPathSeparator(text[1]))
        return;
    int i = 1;
    while (i < text.size() && IsPathSeparator(text[i]))
        ++i;
    text.remove(0, i);
}
