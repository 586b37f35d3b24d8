// Image files and renditions in the job file: finding an image's files on disk (stored paths of
// any site through the path mapping) and handing out its pictures, sizes and paths.
#include "document/qwf/documentqwf.h"
#include "zorimage/bitmapcodec.h"

#include "document/qwf/imagestopic.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/chromakeysource.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/storedpaths.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/registry/profile.h"
#include "platform/system/paths.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <memory>

namespace {

// Turns image records into pictures, sizes and paths. The record's flags choose the source: a
// linked image is read from a file found by ResolveImagePath, others come from stored renditions.
// Stored drafts are already turned while a linked file is not, so each getter applies or undoes
// the processing according to the source. For views, GetImageObject fills one chroma key cache per
// kind and GetImageDefaultBitmap reads it; for output, GetImageFullObject turns, keys and corrects
// the full-size picture without that cache.
constexpr DWORD ImageEmpty = 0x1;
// Set when the picture lives in a file; the getters then go to disk instead of asking for the
// stored final.
constexpr DWORD ImageFileLinked = 0x8000;
// The same for the alpha alone. SetImageAlpha sets this bit as a literal, so the two values have
// to change together.
constexpr DWORD ImageAlphaFileLinked = 0x10000;

// A stored path exists here once mapped to its local form.
bool StoredPathExists(const QString& stored)
{
    // A folder of that name does not count, since isFile is asked.
    return !stored.isEmpty() && QFileInfo(ToLocalPath(stored)).isFile();
}

// The image search folders: the profile's "Settings"/"Image Folders", ";"-separated, in order.
QStringList ImageSearchFolders()
{
    // Empty entries are dropped, so "a;;b" gives two folders and a missing setting gives none.
    return GetProfileString(QStringLiteral("Settings"), QStringLiteral("Image Folders")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A job title as one path component: separators and ".." cannot lead out of the folder.
QString SafeTitle(const QString& title)
{
    QString safe = MakeValidFileName(title);
    if (safe == QLatin1String("..") || safe == QLatin1String("."))
        safe.fill(QLatin1Char('_'));
    return safe;
}

} // namespace

// Tries the stored path itself if it is absolute, then looks for its bare file name in the search
// folders, the job's folder and the job's "#images" folder; the first hit wins. For a job titled
// School in /jobs and a stored a.jpg, the last two tries are /jobs/a.jpg and
// /jobs/School#images/a.jpg. Returns a local path, or an empty string when nothing is found.
QString CTheDocumentQWF::ResolveImagePath(const QString& stored) const
{
    if (stored.isEmpty())
        return QString();
    if (IsAbsolutePath(stored) && StoredPathExists(stored))
        return ToLocalPath(stored);
    // From here on the stored directory is ignored, also for a relative path. A last part of ".."
    // or "." names a folder and ends the search.
    const QString name = GetFileNamePart(stored);
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    // A job without a path of its own is searched from its temporary path.
    const QString jobPath = m_path.isEmpty() ? m_tempPath : m_path;
    const QString title = SafeTitle(GetFileTitlePart(jobPath));
    QString folder = ToLocalPath(GetFolderPart(jobPath));
    GetFullPath(&folder);
    for (QString entry : ImageSearchFolders()) {
        // Such an entry names a server but no folder to look in.
        if (IsUncPathWithoutShare(entry))
            continue;
        // Puts the job title into the entry, so "photos/@+" becomes "photos/School". It is done
        // before the absolute test, and it is why the title must be a single path component.
        entry.replace(QStringLiteral("@+"), title);
        if (!IsAbsolutePath(entry)) {
            // A path relative to a drive cannot be joined to the job's folder, so the entry is
            // passed over.
            if (IsDriveRelativePath(entry))
                continue;
            StripCurrentDirPrefix(entry);
            entry = CombinePath(folder, entry);
        }
        const QString candidate = CombinePath(entry, name);
        if (StoredPathExists(candidate))
            return ToLocalPath(candidate);
    }
    if (!folder.isEmpty()) {
        QString candidate = CombinePath(folder, name);
        if (StoredPathExists(candidate))
            return ToLocalPath(candidate);
        candidate = CombinePath(CombinePath(folder, title + QStringLiteral("#images")), name);
        if (StoredPathExists(candidate))
            return ToLocalPath(candidate);
    }
    return QString();
}

QString CTheDocumentQWF::ResolveImageFile(const QString& stored) const
{
    // The helper gets the search as a callback, so each path it tries goes through the full search
    // order of ResolveImagePath.
    return ResolveWithPictureExtensions(stored, [this](const QString& path) { return ResolveImagePath(path); });
}

// Returns the picture's path first and the mask's path second. The alpha has no separate mask. An
// empty second path can mean that no mask is recorded or that its file was not found, and
// LoadImageFromFile treats both as unmasked.
QPair<QString, QString> CTheDocumentQWF::ResolveImageFiles(const CObjectID& image, int kind) const
{
    if (!ImageExists(image))
        return {};
    const CImageRecord& record = ImageRecord(image);
    if (GetImageKind(image, kind) == ImageKindAlpha)
        return {ResolveImageFile(record.alphaFile), QString()};
    return {ResolveImageFile(record.file), record.maskFile.isEmpty() ? QString() : ResolveImageFile(record.maskFile)};
}

// Loads the file with its mask, undoes the turn of an alpha file and then applies the record's
// processing if asked. A picture that is missing or cannot be opened throws, but a mask that
// cannot be opened gives null, so callers must expect both.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::LoadImageFromFile(const CObjectID& image, int kind, bool applyProcessing) const
{
    const auto files = ResolveImageFiles(image, kind);
    if (files.first.isEmpty())
        THROW_MYEXCEPTION(E_CANNOT_FIND_IMAGE_FILE);
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    if (FAILED(bitmap->LoadFile(BStr(files.first).Get(), 0)))
        THROW_MYEXCEPTION(E_CANNOT_OPEN_IMAGE_FILE);
    if (!files.second.isEmpty()) {
        ComPtr<zorImage::IBitmap> mask = MakeBitmap();
        if (FAILED(mask->LoadFile(BStr(files.second).Get(), 24)))
            return nullptr;
        ThrowIfFailed(bitmap->SetMask(mask.Get()));
    }
    if (ComPtr<zorImage::IBitmap3> third = bitmap.As<zorImage::IBitmap3>())
        third->put_Finish(1);
    if (GetImageKind(image, kind) == ImageKindAlpha) {
        // The alpha file was written turned by the EXIF orientation it had; turn that back.
        CImageProcessing back;
        // Orientation 6, a quarter turn clockwise, is undone by a quarter turn counter-clockwise.
        // The value is the one SetImageAlpha recorded with the file.
        back.orientation = ImageOrientation::FromExif(ImageRecord(image).alphaExifOrientation).Inverse();
        ApplyImageProcessing(bitmap.Get(), back);
    }
    // Comes after the turn back, so that the alpha starts from the same orientation as the
    // unprocessed picture.
    if (applyProcessing)
        ApplyImageProcessing(bitmap.Get(), ImageProcessingOf(ImageRecord(image)));
    return bitmap;
}

QString CTheDocumentQWF::GetImageFullPath(const CObjectID& image, int kind) const
{
    return ResolveImageFiles(image, kind).first;
}

// Reports problems through the result and leaves the record alone. An empty image returns 1, which
// is a success code, so a caller using SUCCEEDED does not see it as an error.
HRESULT CTheDocumentQWF::CheckImageFile(const CObjectID& image)
{
    const CImageRecord& record = ImageRecord(image);
    if (record.flags & ImageEmpty)
        return 1;
    if (!(record.flags & ImageFileLinked)) {
        // Asked before the rendition, so known damage is reported as such and not as a missing
        // file.
        if (m_damagedImages.count(image))
            return STG_E_DOCFILECORRUPT;
        return GetImageRendition(image, ImageKindOriginal, true) ? S_OK : E_CANNOT_FIND_IMAGE_FILE;
    }
    const QString path = GetImageFullPath(image, 1);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return E_CANNOT_FIND_IMAGE_FILE;
    QImageReader reader(path);
    // canRead looks at the format without decoding the whole picture, so S_OK does not promise
    // that a full load succeeds. Drawing formats are refused even if Qt can read them.
    return reader.canRead() && !zorImage::codec::IsDrawingFormat(reader.format()) ? S_OK : E_CANNOT_OPEN_IMAGE_FILE;
}

// Leaves the record's processing off a linked file, while a stored final is returned as it was
// stored. A missing linked file throws; a missing rendition shows up as null.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetOriginalImage(const CObjectID& image)
{
    const CImageRecord& record = ImageRecord(image);
    ComPtr<zorImage::IBitmap> bitmap =
        (record.flags & ImageFileLinked) ? LoadImageFromFile(image, ImageKindOriginal, false) : GetImageRendition(image, ImageKindOriginal, true);
    return bitmap;
}

ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetAlphaImage(const CObjectID& image)
{
    const CImageRecord& record = ImageRecord(image);
    // A cut-out read from its own file keeps no full-size rendition, whether or not its picture does.
    ComPtr<zorImage::IBitmap> bitmap = (record.flags & (ImageFileLinked | ImageAlphaFileLinked))
                                           ? LoadImageFromFile(image, ImageKindAlpha, false)
                                           : GetImageRendition(image, ImageKindAlpha, true);
    return bitmap;
}

namespace {

// A bitmap that holds no picture counts as none.
bool HoldsPicture(zorImage::IBitmap* bitmap)
{
    if (!bitmap)
        return false;
    LONG width = 0, height = 0;
    return SUCCEEDED(bitmap->get_Width(&width)) && SUCCEEDED(bitmap->get_Height(&height)) && width > 0 && height > 0;
}

// A copy turned back by the processing's orientation, for callers that want the picture as shot.
ComPtr<zorImage::IBitmap> WithoutOrientation(ComPtr<zorImage::IBitmap> bitmap, const CImageProcessing& processing)
{
    // With no turn to undo, the caller gets the very object passed in and not a copy, so it may be
    // shared.
    if (!bitmap || processing.orientation == ImageOrientation())
        return bitmap;
    ComPtr<zorImage::IBitmap> copy = MakeBitmap24(bitmap.Get(), 0, true);
    if (!copy)
        return nullptr;
    ApplyImageProcessing(copy.Get(), processing, -1);
    return copy;
}

} // namespace

// Prefers the stored draft. Without a usable one it falls back to the linked file or the stored
// final, but just for the original; an alpha without a draft gives null. A linked file that is
// missing or unreadable also gives null here, where GetImageOriginalScaled throws.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageBitmap(const CObjectID& image, int kind, int budget, bool processed)
{
    const CImageRecord& record = ImageRecord(image);
    if (record.flags & ImageEmpty)
        return nullptr;
    // Anything other than the alpha kind is treated as the original.
    const int rendition = kind == ImageKindAlpha ? ImageKindAlpha : ImageKindOriginal;
    const CImageProcessing processing = ImageProcessingOf(record);
    ComPtr<zorImage::IBitmap> draft = GetImageRendition(image, rendition, false);
    if (HoldsPicture(draft.Get())) {
        // A budget of 0 or less keeps the draft at its stored size; a failed scaling ends the call
        // with null.
        if (budget > 0 && !(draft = MakeBitmap24(draft.Get(), budget, false)))
            return nullptr;
        // Drafts are stored turned; the alpha is turned as it is read.
        return processed ? draft : WithoutOrientation(draft, processing);
    }
    if (rendition == ImageKindAlpha)
        return nullptr;
    // No usable draft: the picture at the draft size, from its file or the stored final.
    const int draftBudget = budget > 0 ? budget : GetDraftSize(record.type);
    if (record.flags & ImageFileLinked) {
        const QString path = GetImageFullPath(image, ImageKindOriginal);
        ComPtr<zorImage::IBitmap> loaded;
        if (path.isEmpty() || FAILED(LoadBitmapFile(path, draftBudget, std::addressof(loaded))) || !HoldsPicture(loaded.Get()))
            return nullptr;
        // A file arrives unturned, so processing is added when wanted. The stored final below is
        // the opposite case: there it is taken off when not wanted.
        if (processed)
            ApplyImageProcessing(loaded.Get(), processing);
        return loaded;
    }
    ComPtr<zorImage::IBitmap> stored = GetImageRendition(image, ImageKindOriginal, true);
    if (!HoldsPicture(stored.Get()))
        return nullptr;
    stored = MakeBitmap24(stored.Get(), draftBudget, false);
    return processed ? stored : WithoutOrientation(stored, processing);
}

ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageOriginal(const CObjectID& image)
{
    return GetImageOriginalScaled(image, 0, true);
}

// Reads the full picture, never the draft, and scales a stored one just when the budget is above
// 0. For a linked image a missing or unreadable file throws; for a stored one a missing rendition
// is returned as null, and only a failed scaling throws.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageOriginalScaled(const CObjectID& image, int budget, bool processed)
{
    const CImageRecord& record = ImageRecord(image);
    if (record.flags & ImageEmpty)
        return nullptr;
    ComPtr<zorImage::IBitmap> bitmap;
    if (record.flags & ImageFileLinked) {
        const QString path = GetImageFullPath(image, 1);
        if (path.isEmpty())
            THROW_MYEXCEPTION(E_CANNOT_FIND_IMAGE_FILE);
        if (FAILED(LoadBitmapFile(path, budget, std::addressof(bitmap))) || !bitmap)
            THROW_MYEXCEPTION(E_CANNOT_OPEN_IMAGE_FILE);
        if (processed)
            ApplyImageProcessing(bitmap.Get(), ImageProcessingOf(record));
    } else {
        bitmap = GetImageRendition(image, ImageKindOriginal, true);
        if (bitmap && budget > 0 && !(bitmap = MakeBitmap24(bitmap.Get(), budget, false)))
            THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
        if (!processed)
            bitmap = WithoutOrientation(bitmap, ImageProcessingOf(record));
    }
    return bitmap;
}

// With flags 0 the size comes from the draft's header, or from the cached source picture if the
// header gives none. Any other value builds the complete output picture just to measure it, which
// is slow and throws when a linked file is missing. Without a picture the size is 0 by 0.
QSize CTheDocumentQWF::GetImageSize(const CObjectID& image, int flags)
{
    // The unprocessed picture is the stored draft as it lies: its header gives its size.
    if (!flags) {
        QSize stored;
        if (ImageRecord(image).flags & ImageEmpty)
            return QSize(0, 0);
        if (GetRenditionSize(image, ImageKindOriginal, false, &stored))
            return stored;
    }
    ComPtr<zorImage::IBitmap> bitmap = flags ? GetImageFullObject(image, 1) : GetImageObject(image, ImageKindOriginal, ImageObjectUnprocessed);
    if (!bitmap)
        return QSize(0, 0);
    LONG width = 0, height = 0;
    bitmap->get_Width(&width);
    bitmap->get_Height(&height);
    return QSize(int(width), int(height));
}

void CTheDocumentQWF::SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file, int appliedExif)
{
    ImageRecord(image);
    // Stored before the record is touched: if this throws, the record does not yet claim an alpha.
    StoreImageRenditions(image, 2, true, CImageProcessing(), alpha);
    CImageRecord& record = WritableImageRecord(image);
    record.alphaPresent = 1;
    record.alphaFile = file;
    // Kept so that LoadImageFromFile can turn the file back later; a wrong value here would leave
    // the alpha lying differently from its picture.
    record.alphaExifOrientation = appliedExif;
    record.flags |= 0x10000;
    SetDirty();
}

ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetExternalImage(const CObjectID& image)
{
    // A job file keeps no auxiliary store: the original is the largest copy it has.
    return GetImageOriginal(image);
}

// Creates the cache of a kind on first use. The map holds it by pointer, so the returned reference
// stays good when caches for other kinds are added.
CChromaKeyCache& CTheDocumentQWF::ChromaKeyCache(int kind)
{
    std::unique_ptr<CChromaKeyCache>& cache = m_images->chromaKeyCaches[kind];
    if (!cache)
        cache = std::make_unique<CChromaKeyCache>(32);
    return *cache;
}

void CTheDocumentQWF::ResetChromaKeyImages()
{
    for (auto& cache : m_images->chromaKeyCaches)
        cache.second->RemoveAll();
}

void CTheDocumentQWF::ReleaseChromaKeyImages()
{
    for (auto& cache : m_images->chromaKeyCaches)
        cache.second->DropResults();
}

// Goes through all kinds, because an image can have one entry for its picture and another for its
// alpha.
void CTheDocumentQWF::ForgetProcessedImages(const CObjectID& image)
{
    for (auto& cache : m_images->chromaKeyCaches)
        cache.second->Remove(image.Text());
}

// Updates an entry that is already cached and does nothing otherwise; GetImageObject makes missing
// entries when they are asked for.
void CTheDocumentQWF::RefreshProcessedImage(const CObjectID& image, int kind, zorImage::IBitmap* draft)
{
    const auto found = m_images->chromaKeyCaches.find(kind);
    if (found == m_images->chromaKeyCaches.end() || !found->second->Contains(image.Text()))
        return;
    const CImageRecord& record = ImageRecord(image);
    found->second->SetSettings(image.Text(), draft, record.correction, EffectiveChromaKey(record), record.rotation);
}

// The source supplies the default key of images without their own, so a new source can change any
// cached result and all entries go. Null is allowed: GetDefaultChromaKey then returns a plain key.
void CTheDocumentQWF::SetChromaKeySource(ChromaKeySource* source)
{
    m_chromaKeySource = source;
    for (auto& cache : m_images->chromaKeyCaches)
        cache.second->RemoveAll();
}

CChromaKey CTheDocumentQWF::GetDefaultChromaKey(const CObjectID& image) const
{
    CChromaKey key;
    if (m_chromaKeySource && m_chromaKeySource->GetChromaKey(image, key))
        return key;
    // A fresh key rather than the local one, which the source may have partly filled before it
    // declined.
    return CChromaKey();
}

// The chroma key an image is processed with: its own when switched on, else the default.
CChromaKey CTheDocumentQWF::EffectiveChromaKey(const CImageRecord& record) const
{
    return record.chromaKey.on ? record.chromaKey : GetDefaultChromaKey(CObjectID(record.id));
}

// Looks into the cache and loads nothing. Null can mean an empty image, a missing alpha, no entry
// yet or an outdated one; GetImageObject builds on this to fill the gap. A code outside the known
// range throws.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageDefaultBitmap(const CObjectID& image, int kind, int code)
{
    if (code < ImageObjectUnprocessed || code > ImageObjectRenderDraft)
        THROW_MYEXCEPTION(E_UNEXPECTED);
    const CImageRecord& record = ImageRecord(image);
    // Done before the lookup, since GetImageObject files its entries under the resolved kind too.
    kind = GetImageKind(image, kind);
    if ((record.flags & ImageEmpty) || (kind == ImageKindAlpha && !HasImageAlpha(image)))
        return nullptr;
    const auto found = m_images->chromaKeyCaches.find(kind);
    if (found == m_images->chromaKeyCaches.end())
        return nullptr;
    CChromaKeyCache& cache = *found->second;
    // An entry made before the record's settings changed is made again by GetImageObject.
    if (!cache.HoldsSettings(image.Text(), record.correction, EffectiveChromaKey(record), record.rotation))
        return nullptr;
    // The unprocessed code gets the source picture; for the others the flag is true for the two
    // full codes and false for the rest.
    ComPtr<zorImage::IBitmap> bitmap = code == ImageObjectUnprocessed
                                            ? cache.GetSourceImage(image.Text())
                                            : cache.GetImage(image.Text(), code == ImageObjectKeyedFull || code == ImageObjectRenderFull);
    return bitmap;
}

// Looks in the cache, fills it from the draft if needed and looks again. Even the full codes work
// from the draft here; a full-size result comes from GetImageFullObject.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageObject(const CObjectID& image, int kind, int code)
{
    if (ComPtr<zorImage::IBitmap> cached = GetImageDefaultBitmap(image, kind, code))
        return cached;
    const CImageRecord& record = ImageRecord(image);
    kind = GetImageKind(image, kind);
    if ((record.flags & ImageEmpty) || (kind == ImageKindAlpha && !HasImageAlpha(image)))
        return nullptr;
    ComPtr<zorImage::IBitmap> draft = GetImageRendition(image, kind, false);
    if (!draft)
        return nullptr;
    // The correction, key and rotation must be the same values that GetImageDefaultBitmap checks,
    // or the second lookup would reject the entry just made.
    ChromaKeyCache(kind).SetSettings(image.Text(), draft.Get(), record.correction, EffectiveChromaKey(record), record.rotation);
    return GetImageDefaultBitmap(image, kind, code);
}

// Builds the output picture anew on each call: turn, then key, then colour correction. A failing
// step gives null instead of a half-finished picture, while a linked file that cannot be found or
// opened throws from LoadImageFromFile.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageFullObject(const CObjectID& image, int kind)
{
    const CImageRecord& record = ImageRecord(image);
    kind = GetImageKind(image, kind);
    if (record.flags & ImageEmpty)
        return nullptr;
    // Stored renditions carry their processing already (the final of kind 1 as written, the alpha
    // turned when read); only a file is processed here.
    ComPtr<zorImage::IBitmap> picture =
        (record.flags & ImageFileLinked) ? LoadImageFromFile(image, kind, true)
                                         : GetImageRendition(image, kind, true, RenditionDecode::WhenWanted);
    if (!picture)
        return nullptr;
    const CChromaKey key = EffectiveChromaKey(record);
    if (!TurnStoredImage(picture.Get(), record.rotation, key))
        return nullptr;
    // Only a negative result is a failure; zero and above go on.
    if (KeyStoredImage(picture.Get(), key, record.rotation) < 0)
        return nullptr;
    // Output shows what the screen shows: the colour correction as well.
    if (!CorrectStoredImage(picture.Get(), record.correction))
        return nullptr;
    return picture;
}

ComPtr<zorImage::IImage> CTheDocumentQWF::GetImageKeyedObject(const CObjectID& image, int kind)
{
    // The full picture already carries the image's processing and key.
    ComPtr<zorImage::IBitmap> picture = GetImageFullObject(image, kind);
    if (!picture)
        return nullptr;
    return CreateBitmapImage(picture.Get());
}

// Gives null when the mask is switched off, has no id or cannot be loaded. Otherwise the mask is
// turned to lie like its image.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageMaskBitmap(const CObjectID& image, int option)
{
    // Option 0 asks for the draft mask (views), any other the full one (output).
    if (!IsImageMaskOn(image))
        return nullptr;
    const CObjectID mask = GetImageMaskID(image);
    if (mask.IsEmpty())
        return nullptr;
    ComPtr<zorImage::IBitmap> bitmap = GetExternalMaskImage(mask, 0, option != 0);
    if (!bitmap)
        return nullptr;
    CImageProcessing turn;
    // Takes over the orientation alone; the rest of the image's processing is not applied to the
    // mask.
    turn.orientation = ImageProcessingOf(ImageRecord(image)).orientation;
    if (!turn.IsSet())
        return bitmap;
    // The mask may be shared by other images: turn a copy.
    ComPtr<zorImage::IBitmap> turned = MakeBitmap();
    ThrowIfFailed(turned->Copy(bitmap.Get()));
    ApplyImageProcessing(turned.Get(), turn);
    return turned;
}
