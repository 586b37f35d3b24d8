// The database back end's image renditions: the auxiliary store's reduced copies, the main
// database's thumbnails and originals, the image's own files, and how each is chosen and written.
#include "document/sql/documentsql.h"
#include "zorimage/bitmapcodec.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/auxiliary.h"
#include "document/sql/imagestopic.h"
#include "document/storedpaths.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/stream.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {

const char kSource[] = "documentimagessql";

// Looks a statement up by name in the images topic and prepares it through the back end's cache.
// The SQL text lives in the topic, so the parameter positions used by the callers in this file
// have to match it.
std::shared_ptr<sql::PreparedStmt> ImagesStatement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, name));
}

// A folder at the path does not count, since the result must be something that can be opened as a
// picture.
bool StoredPathExists(const QString& stored)
{
    return !stored.isEmpty() && QFileInfo(ToLocalPath(stored)).isFile();
}

// A UNC folder without its server or share name cannot hold a file.
bool IsIncompleteUnc(const QString& folder)
{
    QString path = folder;
    // Forward slashes are turned first, so //server/share is judged like its backslash form.
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!path.startsWith(QLatin1String("\\\\")))
        return false;
    // After the two leading backslashes, \\server splits into one part and is incomplete, while
    // \\server\share\photos gives three parts and passes. The first two must not be empty.
    const QStringList parts = path.mid(2).split(QLatin1Char('\\'));
    return parts.size() < 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty();
}

// The blob of a one-row query, empty when there is none.
QByteArray BlobOf(sql::PreparedStmt& statement)
{
    std::unique_ptr<sql::Result> rows = statement.Execute();
    if (!rows->Next())
        return QByteArray();
    sql::Value v;
    rows->GetValue(0, &v);
    // A driver value may hold its data as text instead of a blob, so the text form is tried when
    // the blob bytes are empty. NULL, a missing row and an empty blob all look the same to the
    // caller.
    return v.IsNull() ? QByteArray() : (v.BlobBytes().isEmpty() ? v.ToCStringA() : v.BlobBytes());
}

ComPtr<zorImage::IBitmap> BitmapFromBytes(const QByteArray& bytes)
{
    return CTheDocumentSQL::LoadBitmapFromBytes(bytes);
}

// Encoded as a stored rendition: quality setting 1 (JPEG of quality 90, PNG with alpha) for the
// main database, 0 (always PNG) for the auxiliary store. Empty when the encoder fails.
QByteArray Encode(zorImage::IBitmap* bitmap, int quality)
{
    ComPtr<IStream> stream;
    // A null bitmap gives empty bytes, which lets callers pass the result of a reduction straight
    // in and test just the bytes.
    if (!bitmap || FAILED(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf())))
        return QByteArray();
    if (!WriteImageToTempFile(bitmap, stream.Get(), quality))
        return QByteArray();
    return MemoryStreamBytes(stream.Get());
}

// The turn that brings an alpha picture back to its original file's own orientation.
CImageProcessing AlphaCorrection(const CImageRecord& record)
{
    CImageProcessing correction;
    correction.orientation = ImageOrientation::FromExif(record.alphaExifOrientation).Inverse();
    return correction;
}

} // namespace

QByteArray EncodeRendition(zorImage::IBitmap* bitmap, int quality)
{
    return Encode(bitmap, quality);
}

// An absolute path that exists is taken as it is. Otherwise only the file name is kept and
// searched for in the job's image folders, first match first. A reference to D:\Shoot\a.jpg that
// is gone is thus found as a.jpg in a job folder. Returns an empty string when nothing matches.
QString CTheDocumentSQL::ResolveImagePath(const QString& reference) const
{
    if (reference.isEmpty())
        return QString();
    if (IsAbsolutePath(reference) && StoredPathExists(reference))
        return ToLocalPath(reference);
    const QString name = GetFileNamePart(reference);
    // The names . and .. would combine to a folder or its parent instead of a file in it.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    for (const QString& folder : JobFolders(SearchFolderKind::Images)) {
        // A relative folder would depend on the current directory, so it is passed over along with
        // incomplete UNC folders.
        if (!IsAbsolutePath(folder) || IsIncompleteUnc(folder))
            continue;
        const QString candidate = CombinePath(folder, name);
        if (StoredPathExists(candidate))
            return ToLocalPath(candidate);
    }
    return QString();
}

// The helper receives ResolveImagePath as its lookup, so each path it tries goes through the same
// search of the absolute path and then the job folders.
QString CTheDocumentSQL::FindImageFile(const QString& reference) const
{
    return ResolveWithPictureExtensions(reference, [this](const QString& path) { return ResolveImagePath(path); });
}

// The pair holds the picture's path and its mask's path. An alpha picture has no mask, and an
// empty first entry means that the picture file was not found.
QPair<QString, QString> CTheDocumentSQL::GetImageFiles(const CObjectID& image, int kind) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    if (GetImageKind(image, kind) == ImageKindAlpha)
        return {FindImageFile(record.alphaFile), QString()};
    return {FindImageFile(record.file), record.maskFile.isEmpty() ? QString() : FindImageFile(record.maskFile)};
}

QString CTheDocumentSQL::GetImageFullPath(const CObjectID& image, int kind) const
{
    return GetImageFiles(image, kind).first;
}

// Tries up to three places in turn: the auxiliary store for a reduced copy, the main database's
// blob, and then the image's own file. The result is null when none of them yields a picture. What
// has been applied to the picture depends on the place, so callers of the full form must know that
// a stored original comes back unprocessed.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadRendition(const CObjectID& image, int kind, bool full)
{
    kind = GetImageKind(image, kind);
    const CImageRecord& record = GetImageRecordPtr(image);
    const int type = record.type;
    const int preview = GetTypePreviewSize(type);
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    // The store holds reduced copies, so a request for the full picture goes straight to the main
    // database, as does a type without a preview size.
    if (UsesAuxiliary() && !full && preview > 0) {
        std::unique_ptr<Auxiliary> store = CreateAuxiliary(false, false);
        if (store) {
            if (kind == ImageKindAlpha && !store->HasImageAlphas())
                return nullptr;
            // Picks the largest copy that does not exceed the preview size. With sizes 256, 512
            // and 1024 stored and a preview of 600, the 512 row is taken.
            auto statement = store->Prepare(kind == ImageKindAlpha
                                                ? "SELECT Image FROM ImageAlphas WHERE ExtImageID=? AND Size<=? ORDER BY Size DESC LIMIT 1"
                                                : "SELECT Image FROM Images WHERE ExtImageID=? AND Size<=? ORDER BY Size DESC LIMIT 1");
            statement->BindValue(0, sql::Value(image.Text()));
            statement->BindValue(1, sql::Value(std::int32_t(preview)));
            if (ComPtr<zorImage::IBitmap> bitmap = BitmapFromBytes(BlobOf(*statement))) {
                // An alpha is first brought to its file's orientation, and the image's processing
                // then goes on top of that. Swapping the two could turn the picture the wrong way.
                if (kind == ImageKindAlpha)
                    ApplyImageProcessing(bitmap.Get(), AlphaCorrection(record));
                ApplyImageProcessing(bitmap.Get(), processing);
                return bitmap;
            }
        }
    }
    const char* name = kind == ImageKindAlpha ? (full ? "AlphaOriginal" : "AlphaThumbnail") : (full ? "Original" : "Thumbnail");
    auto statement = ImagesStatement(*this, name);
    statement->BindValue(0, sql::Value(image.Text()));
    const QByteArray bytes = BlobOf(*statement);
    // Bytes that are present but do not decode end in null below; the file is considered only when
    // there is no blob.
    if (!bytes.isEmpty()) {
        ComPtr<zorImage::IBitmap> bitmap = BitmapFromBytes(bytes);
        if (bitmap && kind == ImageKindAlpha) {
            CImageProcessing turn;
            // Correction and image orientation are combined into one turn. A stored thumbnail or
            // original that is no alpha skips this block and is returned exactly as it was stored.
            turn.orientation = ImageOrientation::Combine(AlphaCorrection(record).orientation, record.orientation);
            ApplyImageProcessing(bitmap.Get(), turn);
        }
        return bitmap;
    }
    if (!IsImageThumbnailMissing(image, kind))
        return nullptr;
    // Missing and unreadable files raise in the loaders, but here they mean the same as having no
    // rendition, so they become null.
    try {
        if (full)
            return LoadImageFile(image, kind, true);
        // Preview sizes count units of 1024 bytes. A preview of 300 gives a budget of 307200
        // bytes, which at 3 bytes per pixel is 102400 pixels, or 320 by 320.
        return LoadImageFileScaled(image, kind, preview > 0 ? preview * 1024 : GetThumbnailBudget(type));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Loads the file at full size, joins the mask to it and then applies the turns. A missing or
// unreadable picture raises, while an unreadable mask gives null, so callers have to handle both
// outcomes.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadImageFile(const CObjectID& image, int kind, bool applyProcessing)
{
    kind = GetImageKind(image, kind);
    const QPair<QString, QString> files = GetImageFiles(image, kind);
    if (files.first.isEmpty())
        throw CMyException(E_CANNOT_FIND_IMAGE_FILE, "E_CANNOT_FIND_IMAGE_FILE", kSource, __LINE__);
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    if (FAILED(bitmap->LoadFile(BStr(files.first).Get(), 0)))
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", kSource, __LINE__);
    if (!files.second.isEmpty()) {
        ComPtr<zorImage::IBitmap> mask = MakeBitmap();
        if (FAILED(mask->LoadFile(BStr(files.second).Get(), 24)))
            return nullptr;
        ThrowIfFailed(bitmap->SetMask(mask.Get()));
    }
    // An optional interface: a bitmap that does not offer it simply skips this step.
    if (ComPtr<zorImage::IBitmap3> third = bitmap.As<zorImage::IBitmap3>())
        third->put_Finish(1);
    // The alpha's own correction is made even when applyProcessing is false, because that flag
    // governs only the image's processing below.
    if (kind == ImageKindAlpha)
        ApplyImageProcessing(bitmap.Get(), AlphaCorrection(GetImageRecordPtr(image)));
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    if (applyProcessing && processing.IsSet())
        ApplyImageProcessing(bitmap.Get(), processing);
    return bitmap;
}

// The decoder is told the target size, so a large JPEG is never decoded whole; a picture smaller
// than the budget is decoded at its own size (the factor never goes above 1).
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadImageFileScaled(const CObjectID& image, int kind, int budget, bool raw)
{
    kind = GetImageKind(image, kind);
    // Takes the picture's path alone, so a mask file plays no part in the scaled picture.
    const QString path = GetImageFullPath(image, kind);
    if (path.isEmpty())
        throw CMyException(E_CANNOT_FIND_IMAGE_FILE, "E_CANNOT_FIND_IMAGE_FILE", kSource, __LINE__);
    QImageReader reader(path);
    // A drawing is no picture file of an image (and reading its size would open what it names).
    if (zorImage::codec::IsDrawingFormat(reader.format()))
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", kSource, __LINE__);
    // The size normally comes from the file's header, before any pixels are decoded. An unreadable
    // file reports an invalid size, which the next test turns into an error.
    const QSize size = reader.size();
    if (size.width() < 1 || size.height() < 1)
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", kSource, __LINE__);
    // The budget counts bytes at 3 per pixel, and the square root spreads the reduction over both
    // sides. A 4000 by 3000 picture needs 36000000 bytes, so a budget of 2250000 gives a factor of
    // 0.25 and 1000 by 750 pixels. The product is formed in double, where large dimensions cannot
    // overflow an int. The budget has to be positive, since 0 would ask for a single pixel.
    const double factor = std::min(1.0, std::sqrt(double(budget) / (double(size.width()) * size.height() * 3.0)));
    // Each side keeps at least one pixel, so a very narrow strip does not scale down to nothing.
    reader.setScaledSize(QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor))));
    const QImage picture = reader.read();
    if (picture.isNull())
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", kSource, __LINE__);
    ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(picture);
    if (!bitmap)
        throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, "E_CANNOT_OPEN_IMAGE_FILE", kSource, __LINE__);
    // The raw form leaves before both the alpha correction and the image's processing, so the
    // pixels stay in the orientation the reader delivered.
    if (raw)
        return bitmap;
    if (kind == ImageKindAlpha)
        ApplyImageProcessing(bitmap.Get(), AlphaCorrection(GetImageRecordPtr(image)));
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    if (processing.IsSet())
        ApplyImageProcessing(bitmap.Get(), processing);
    return bitmap;
}

// Reduces the source to the type's budget and applies the given processing without its sharpening.
// The NoDraftLimit option replaces the budget with 0, and DefaultProcessing leaves the processing
// out. Nothing is stored here; that is up to StoreThumbnail or StoreThumbnailAndOriginal.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::MakeThumbnail(int type, zorImage::IBitmap* source, DWORD options,
                                                         const CImageProcessing& processing) const
{
    if (!source)
        return nullptr;
    const int budget = (options & CImageSource::NoDraftLimit) ? 0 : GetThumbnailBudget(type);
    ComPtr<zorImage::IBitmap> thumbnail = MakeBitmap24(source, budget, true);
    if (thumbnail && !(options & CImageSource::DefaultProcessing))
        ApplyImageProcessing(thumbnail.Get(), processing.WithoutSharpening());
    return thumbnail;
}

// Reports failure as false instead of raising, whether the encoder or the database fails. The kind
// is compared as given and is not passed through GetImageKind first.
bool CTheDocumentSQL::StoreThumbnail(const CObjectID& image, int kind, zorImage::IBitmap* thumbnail)
{
    try {
        const QByteArray bytes = Encode(thumbnail, 1);
        // An empty result would overwrite a good thumbnail with nothing, so the row is left alone.
        if (bytes.isEmpty())
            return false;
        auto statement = ImagesStatement(*this, kind == ImageKindAlpha ? "StoreAlphaThumbnail" : "StoreThumbnail");
        statement->BindValue(0, sql::Value(bytes));
        statement->BindValue(1, sql::Value(image.Text()));
        statement->Execute();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CTheDocumentSQL::StoreThumbnailAndOriginal(const CObjectID& image, int kind, zorImage::IBitmap* original,
                                                zorImage::IBitmap* thumbnail)
{
    try {
        // Both pictures are encoded before anything is written, so a failed encoding cannot leave
        // a new thumbnail beside an old original.
        const QByteArray thumbnailBytes = Encode(thumbnail, 1);
        const QByteArray originalBytes = Encode(original, 1);
        if (thumbnailBytes.isEmpty() || originalBytes.isEmpty())
            return false;
        auto statement = ImagesStatement(*this, kind == ImageKindAlpha ? "StoreAlphaBoth" : "StoreBoth");
        statement->BindValue(0, sql::Value(thumbnailBytes));
        statement->BindValue(1, sql::Value(originalBytes));
        statement->BindValue(2, sql::Value(image.Text()));
        statement->Execute();
        // The auxiliary copies are made from the original, after the main row is written. A false
        // result can therefore come from the store while the main database already has the new
        // pictures.
        return WriteAuxiliaryRenditions(image, kind, original);
    } catch (const std::exception&) {
        return false;
    }
}

bool CTheDocumentSQL::WriteAuxiliaryRenditions(const CObjectID& image, int kind, zorImage::IBitmap* source)
{
    // Having no auxiliary store counts as success, so callers need not ask first.
    if (!UsesAuxiliary())
        return true;
    // The file name goes into the store's rows and is looked up only when there is a source; a
    // null source deletes rows and needs no name.
    return WriteAuxiliaryRenditions(image, kind, source, source ? GetFileNamePart(GetImagePaths(image, 1).value(0)) : QString());
}

// The store's renditions of new images of one type, the rows of the single writes in a few
// multi-row statements (each kept to a few megabytes).
void CTheDocumentSQL::WriteAuxiliaryRenditionsOf(int type, const std::vector<CObjectID>& images,
                                                 const std::vector<ComPtr<zorImage::IBitmap>>& sources,
                                                 const std::vector<QString>& fileNames)
{
    if (!UsesAuxiliary())
        return;
    std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false);
    if (!store)
        return;
    struct Rendition {
        QString image, fileName;
        std::int32_t size, quality;
        QByteArray bytes;
    };
    // Everything is encoded before the first statement runs, so all renditions of the call are in
    // memory at once. The limits further down bound the statements, not this list.
    std::vector<Rendition> renditions;
    const QList<QPair<int, int>> sizes = GetTypeImageSizes(type);
    // The three lists belong together by index, and the loop ends with the shortest. A null source
    // skips its image without shifting the others.
    for (size_t i = 0; i < images.size() && i < sources.size() && i < fileNames.size(); ++i) {
        if (!sources[i])
            continue;
        for (const QPair<int, int>& size : sizes) {
            // The size is multiplied by 1024 for the byte budget but stored unmultiplied, which is
            // the form LoadRendition compares with the preview size. The second number of the pair
            // fills the Quality column and does not reach the encoder, which gets 0.
            QByteArray bytes = Encode(MakeBitmap24(sources[i].Get(), size.first * 1024, true).Get(), 0);
            if (!bytes.isEmpty())
                renditions.push_back({images[i].Text(), fileNames[i], std::int32_t(size.first), std::int32_t(size.second), bytes});
        }
    }
    constexpr int kRows = 200;
    constexpr int kBytes = 4 * 1024 * 1024;
    size_t first = 0;
    while (first < renditions.size()) {
        size_t last = first;
        qint64 bytes = 0;
        // A statement closes at 200 rows or before its pictures would pass 4 MiB. With three
        // pictures of 1.5 MiB, two go together and the third starts the next statement. The first
        // row is admitted whatever its size; without that, one picture above the limit would keep
        // the outer loop from advancing.
        while (last < renditions.size() && int(last - first) < kRows && (last == first || bytes + renditions[last].bytes.size() <= kBytes))
            bytes += renditions[last++].bytes.size();
        QByteArray text = "REPLACE INTO Images (ExtImageID,Filename,Size,Quality,Image) VALUES ";
        text += sql::RepeatedRows("(?,?,?,?,?)", ",(?,?,?,?,?)", int(last - first));
        auto statement = store->Prepare(text);
        // The position runs on across rows, five per row, so the second row starts at parameter 5.
        int at = 0;
        for (size_t i = first; i < last; ++i) {
            const Rendition& r = renditions[i];
            statement->BindValue(at++, sql::Value(r.image));
            statement->BindValue(at++, sql::Value(r.fileName));
            statement->BindValue(at++, sql::Value(r.size));
            statement->BindValue(at++, sql::Value(r.quality));
            statement->BindValue(at++, sql::Value(r.bytes));
        }
        statement->Execute();
        first = last;
    }
}

// Writes one row per size of the image's type, or removes all of the image's rows when the source
// is null. A missing store, or one without the alpha table, counts as success because there is
// nothing to keep in step.
bool CTheDocumentSQL::WriteAuxiliaryRenditions(const CObjectID& image, int kind, zorImage::IBitmap* source, const QString& fileName)
{
    if (!UsesAuxiliary())
        return true;
    std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false);
    if (!store)
        return true;
    if (kind == ImageKindAlpha && !store->HasImageAlphas())
        return true;
    // A table name cannot be bound as a parameter, so it is pasted into the text and comes from
    // these two literals.
    const char* table = kind == ImageKindAlpha ? "ImageAlphas" : "Images";
    if (!source) {
        auto statement = store->Prepare(QByteArray("DELETE FROM ") + table + " WHERE ExtImageID=?");
        statement->BindValue(0, sql::Value(image.Text()));
        statement->Execute();
        return true;
    }
    auto statement = store->Prepare(QByteArray("REPLACE INTO ") + table + " (ExtImageID,Filename,Size,Quality,Image) VALUES(?,?,?,?,?)");
    for (const QPair<int, int>& size : GetTypeImageSizes(GetImageType(image))) {
        const QByteArray bytes = Encode(MakeBitmap24(source, size.first * 1024, true).Get(), 0);
        // A size that cannot be encoded is skipped; the others are still written and the result
        // stays true.
        if (bytes.isEmpty())
            continue;
        statement->BindValue(0, sql::Value(image.Text()));
        statement->BindValue(1, sql::Value(fileName));
        statement->BindValue(2, sql::Value(std::int32_t(size.first)));
        statement->BindValue(3, sql::Value(std::int32_t(size.second)));
        statement->BindValue(4, sql::Value(bytes));
        statement->Execute();
    }
    return true;
}

// The thumbnail the image views show, within the budget (0: the image type's thumbnail budget).
// processed asks for it with the image's orientation; the stored thumbnail of an original carries
// it already, every other rendition is turned here.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageBitmap(const CObjectID& image, int kind, int budget, bool processed)
{
    const CImageRecord& record = GetImageRecordPtr(image);
    if (record.flags & ImageRecordEmpty)
        return nullptr;
    kind = GetImageKind(image, kind);
    CImageProcessing orientation;
    orientation.orientation = record.orientation;
    // The file fallback uses this copy after LoadRendition has run, so it does not depend on the
    // reference above surviving that call.
    const CImageRecord copy = record;
    if (ComPtr<zorImage::IBitmap> stored = LoadRendition(image, kind, false)) {
        // LoadRendition answers oriented pictures; undo the turn when the raw one is asked for.
        if (!processed)
            ApplyImageProcessing(stored.Get(), orientation, -1);
        // Applied after any turn back. A budget of 0 leaves the stored rendition at the size it
        // has.
        if (budget > 0)
            stored = MakeBitmap24(stored.Get(), budget, false);
        return stored;
    }
    if (copy.flags & ImageRecordFile) {
        try {
            ComPtr<zorImage::IBitmap> file = LoadImageFileScaled(image, kind, budget > 0 ? budget : GetThumbnailBudget(copy.type));
            // The scaled loader has already applied the processing, so the raw request takes the
            // orientation off again, just as for a stored rendition.
            if (!processed)
                ApplyImageProcessing(file.Get(), orientation, -1);
            return file;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return nullptr;
}

// Answers with the largest copy in the auxiliary store, without the preview limit LoadRendition
// sets, and applies the processing to it. When the store is unused, absent or has no readable
// copy, the original is loaded instead.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetExternalImage(const CObjectID& image)
{
    if (UsesAuxiliary()) {
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(false, false)) {
            auto statement = store->Prepare("SELECT Image FROM Images WHERE ExtImageID=? ORDER BY Size DESC LIMIT 1");
            statement->BindValue(0, sql::Value(image.Text()));
            if (ComPtr<zorImage::IBitmap> bitmap = BitmapFromBytes(BlobOf(*statement))) {
                CImageProcessing processing;
                GetImageProcessing(image, processing);
                ApplyImageProcessing(bitmap.Get(), processing);
                return bitmap;
            }
        }
    }
    return GetImageOriginal(image);
}

ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageOriginal(const CObjectID& image)
{
    return GetImageOriginalScaled(image, 0, true);
}

// The original within the budget (0: whole), with the image's processing when processed is set.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageOriginalScaled(const CObjectID& image, int budget, bool processed)
{
    const CImageRecord& record = GetImageRecordPtr(image);
    if (record.flags & ImageRecordEmpty)
        return nullptr;
    // An image that has a file is served from that file alone; the stored original below is for
    // images without one.
    const bool file = (record.flags & ImageRecordFile) != 0;
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    try {
        if (file) {
            if (budget > 0) {
                ComPtr<zorImage::IBitmap> bitmap = LoadImageFileScaled(image, ImageKindOriginal, budget);
                // The scaled loader offers no way here to skip processing but keep the alpha
                // rules, so it is applied and then reversed. The full loader takes the flag
                // directly.
                if (bitmap && !processed && processing.IsSet())
                    ApplyImageProcessing(bitmap.Get(), processing, -1);
                return bitmap;
            }
            return LoadImageFile(image, ImageKindOriginal, processed);
        }
    } catch (const std::exception&) {
        return nullptr;
    }
    auto statement = ImagesStatement(*this, "Original");
    statement->BindValue(0, sql::Value(image.Text()));
    ComPtr<zorImage::IBitmap> bitmap = BitmapFromBytes(BlobOf(*statement));
    if (!bitmap)
        return nullptr;
    // Reduced before processing, so the processing has fewer pixels to work on.
    if (budget > 0)
        bitmap = MakeBitmap24(bitmap.Get(), budget, false);
    if (bitmap && processed && processing.IsSet())
        ApplyImageProcessing(bitmap.Get(), processing);
    return bitmap;
}

// Gives the file without the image's processing, or the stored original when the record has no
// file. A file that cannot be loaded yields null and does not fall back to the database.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetOriginalImage(const CObjectID& image)
{
    if (GetImageRecordPtr(image).flags & ImageRecordFile) {
        try {
            return LoadImageFile(image, ImageKindOriginal, false);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return LoadRendition(image, ImageKindOriginal, true);
}

// From a file, the alpha carries its own orientation correction but not the image's processing.
// From the database, LoadRendition combines the correction with the image's orientation.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetAlphaImage(const CObjectID& image)
{
    if (GetImageRecordPtr(image).flags & ImageRecordAlphaFile) {
        try {
            return LoadImageFile(image, ImageKindAlpha, false);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return LoadRendition(image, ImageKindAlpha, true);
}

// Pictures keyed with the previous source's defaults would no longer be right, so the keyed caches
// are emptied with the change. Null is accepted and means that there are no defaults.
void CTheDocumentSQL::SetChromaKeySource(ChromaKeySource* source)
{
    m_images->chromaKeySource = source;
    m_images->ForgetAllKeyed();
}

// A source that answers false may already have written to the key, so a fresh one is returned
// instead of the one it was given.
CChromaKey CTheDocumentSQL::GetDefaultChromaKey(const CObjectID& image) const
{
    CChromaKey key;
    if (m_images->chromaKeySource && m_images->chromaKeySource->GetChromaKey(image, key))
        return key;
    return CChromaKey();
}

// The kind's chroma-key cache answers; an entry made with other settings than the record's now
// has is no answer, GetImageObject makes it again.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageDefaultBitmap(const CObjectID& image, int kind, int code)
{
    if (code < ImageObjectUnprocessed || code > ImageObjectRenderDraft)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, 2254);
    const CImageRecord& record = GetImageRecordPtr(image);
    kind = GetImageKind(image, kind);
    if ((record.flags & ImageRecordEmpty) || (kind == ImageKindAlpha && !record.alphaPresent))
        return nullptr;
    CChromaKeyCache& cache = m_images->ChromaKeyCache(kind);
    // The record's own key counts when it is switched on, otherwise the source's default.
    // GetImageObject must choose the key in the same way, or the entry it makes will not pass the
    // settings test below.
    const CChromaKey key = record.chromaKey.on ? record.chromaKey : GetDefaultChromaKey(image);
    if (!cache.HoldsSettings(image.Text(), record.correction, key, record.rotation))
        return nullptr;
    if (code == ImageObjectUnprocessed)
        return cache.GetSourceImage(image.Text());
    // The two full codes ask for the full form; the remaining codes get the draft.
    return cache.GetImage(image.Text(), code == ImageObjectKeyedFull || code == ImageObjectRenderFull);
}

// Asks the cache first. On a miss it loads the thumbnail, hands it to the cache together with the
// current settings, and asks again, so the cache does the keying and this method never returns the
// bare thumbnail itself.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageObject(const CObjectID& image, int kind, int code)
{
    if (ComPtr<zorImage::IBitmap> cached = GetImageDefaultBitmap(image, kind, code))
        return cached;
    const CImageRecord& record = GetImageRecordPtr(image);
    kind = GetImageKind(image, kind);
    if ((record.flags & ImageRecordEmpty) || (kind == ImageKindAlpha && !record.alphaPresent))
        return nullptr;
    ComPtr<zorImage::IBitmap> thumbnail = LoadRendition(image, kind, false);
    if (!thumbnail)
        return nullptr;
    // The record is fetched again because LoadRendition has run since the first look, and the
    // settings stored must be the ones the final lookup will compare with.
    const CImageRecord& loaded = GetImageRecordPtr(image);
    const CChromaKey key = loaded.chromaKey.on ? loaded.chromaKey : GetDefaultChromaKey(image);
    m_images->ChromaKeyCache(kind).SetSettings(image.Text(), thumbnail.Get(), loaded.correction, key, loaded.rotation);
    return GetImageDefaultBitmap(image, kind, code);
}

// An extra value of the image by its field's name: the upsert writes the value's own column and
// NULL into the four others, so no value of an earlier kind survives; an empty value removes it.
void CTheDocumentSQL::SetImageExtra(const CObjectID& image, const CDetailsField& field, const VARIANT& value)
{
    // A field without a name goes by its id text, and that text then serves as the name in the row
    // and in the cached record.
    const QString name = field.name.isEmpty() ? field.id.Text() : field.name;
    if (name.isEmpty())
        throw CMyException(E_INVALIDARG, "An image extra needs a field name", kSource, __LINE__);
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        auto statement = ImagesStatement(*this, "DeleteExtraByName");
        statement->BindValue(0, sql::Value(image.Text()));
        statement->BindValue(1, sql::Value(name));
        statement->Execute();
    } else {
        const sql::Value v(value);
        int column = 0; // text, integer, float, date, blob
        // The 64-bit integers go to the float column with currency and decimal, and booleans to
        // the integer column. Types not listed are blobs when they are arrays and text otherwise.
        switch (value.vt) {
        case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT: case VT_BOOL:
            column = 1;
            break;
        case VT_R4: case VT_R8: case VT_CY: case VT_DECIMAL: case VT_I8: case VT_UI8:
            column = 2;
            break;
        case VT_DATE:
            column = 3;
            break;
        default:
            column = (value.vt & VT_ARRAY) ? 4 : 0;
            break;
        }
        auto statement = ImagesStatement(*this, "ExtraByName");
        statement->BindValue(0, sql::Value(image.Text()));
        statement->BindValue(1, sql::Value(name));
        // Parameters 2 to 6 are the five value columns. A VT_I4 value has column 1, so parameter 3
        // receives it while 2, 4, 5 and 6 become NULL.
        for (int i = 0; i < 5; ++i)
            statement->BindValue(2 + i, v, i == column);
        statement->Execute();
    }
    // An image whose record is not in memory needs no update.
    if (m_images->HasRecord(image)) {
        CImageRecord& record = m_images->Record(image);
        CDetailsField extra;
        extra.id = CObjectID(name);
        extra.name = name;
        CDetailsFields& fields = record.extras.fields;
        if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
            // The field goes with its row, so the list never names an extra that has no value.
            for (int i = fields.GetCount() - 1; i >= 0; --i) {
                const CDetailsField& held = fields.GetAt(i);
                if (held.id == extra.id || held.name.compare(name, Qt::CaseInsensitive) == 0) {
                    // The value goes first, since held refers to the list entry that RemoveAt
                    // takes away. Walking backwards keeps the indexes still to be visited valid.
                    record.extras.values.RemoveValue(held.id);
                    fields.RemoveAt(i);
                }
            }
            // Also removes a value kept under the name when no field in the list matched it.
            record.extras.values.RemoveValue(extra.id);
        } else {
            // A field that is already known by id or name is not added twice; the value is simply
            // replaced.
            if (!fields.Contains(extra.id) && !fields.ContainsName(name))
                fields.Add(extra);
            record.extras.values.SetValue(extra.id, value);
        }
    }
    // Raised after the row and the cached record have both changed, so a handler that reads the
    // image sees the new value.
    ImageChangedEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}

// The picture for output: the file or the stored original with the image's processing, turned
// by its rotation, keyed and colour corrected; null when any engine step fails. A missing or
// unreadable file raises E_CANNOT_FIND_IMAGE_FILE or E_CANNOT_OPEN_IMAGE_FILE.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::GetImageFullObject(const CObjectID& image, int kind)
{
    kind = GetImageKind(image, kind);
    // A copy, because the loading calls that follow come before the last uses of the record.
    const CImageRecord record = GetImageRecordPtr(image);
    if (record.flags & ImageRecordEmpty)
        return nullptr;
    ComPtr<zorImage::IBitmap> picture;
    // A file that cannot be found or opened raises: output asks the user what to do.
    if (IsImageThumbnailMissing(image, kind)) {
        picture = LoadImageFile(image, kind, true);
    } else {
        // Unlike the file loader, which was told to process, this returns a stored original
        // untouched, so the processing follows here.
        picture = LoadRendition(image, kind, true);
        CImageProcessing processing;
        GetImageProcessing(image, processing);
        // A stored alpha comes back turned already.
        if (picture && kind != ImageKindAlpha && processing.IsSet())
            ApplyImageProcessing(picture.Get(), processing);
    }
    if (!picture)
        return nullptr;
    const CChromaKey key = record.chromaKey.on ? record.chromaKey : GetDefaultChromaKey(image);
    // The picture is turned, then keyed, then colour corrected. Keying receives the rotation
    // because it works on a picture that has already been turned, and it sees the colours before
    // correction.
    if (!TurnStoredImage(picture.Get(), record.rotation, key))
        return nullptr;
    // A negative result is failure; zero and above go on.
    if (KeyStoredImage(picture.Get(), key, record.rotation) < 0)
        return nullptr;
    if (!CorrectStoredImage(picture.Get(), record.correction))
        return nullptr;
    return picture;
}

ComPtr<zorImage::IImage> CTheDocumentSQL::GetImageKeyedObject(const CObjectID& image, int kind)
{
    // The output picture is already processed, turned and keyed.
    ComPtr<zorImage::IBitmap> picture = GetImageFullObject(image, kind);
    if (!picture)
        return nullptr;
    return CreateBitmapImage(picture.Get());
}

// flags non-zero: the size of the output picture, else of the unprocessed draft.
QSize CTheDocumentSQL::GetImageSize(const CObjectID& image, int flags)
{
    // With flags set the whole output picture is built just to be measured, and a missing file
    // raises as it does in GetImageFullObject. Without them the cached draft usually answers.
    // Either way, no picture gives 0 by 0.
    ComPtr<zorImage::IBitmap> bitmap =
        flags ? GetImageFullObject(image, ImageKindOriginal) : GetImageObject(image, ImageKindOriginal, ImageObjectUnprocessed);
    if (!bitmap)
        return QSize(0, 0);
    LONG width = 0, height = 0;
    ThrowIfFailed(bitmap->get_Width(&width));
    ThrowIfFailed(bitmap->get_Height(&height));
    return QSize(int(width), int(height));
}
