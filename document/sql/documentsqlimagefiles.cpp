// The database back end's image file, alpha and mask changes: a new file with new renditions, a
// cut-out, another file or mask file, and thumbnails made again from the files.
#include "document/sql/documentsql.h"

#include "core/exiforientation.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/matchevents.h"
#include "document/sql/imagestopic.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Moves an image to another file, alpha or mask, makes its thumbnails again, and keeps database
// rows and cached record in step. The methods here run statements of the image topic, bound by
// zero-based position, then either patch the cached record in place or erase it so that it is
// loaded again. RewriteImageFile picks a newer file and hands it to RelinkImageFile, which goes on
// to CreateImageThumbnails and RebuildThumbnail. The record must be right before thumbnails are
// rebuilt, because RebuildThumbnail takes the orientation from it. Keyed results of the old
// picture are dropped before the change events go out.
std::shared_ptr<sql::PreparedStmt> FilesStatement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, name));
}

// The last argument of BindValue says whether there is a value: false binds NULL. Without
// nullWhenEmpty an empty text is stored as empty text.
void BindText(sql::PreparedStmt& statement, int index, const QString& text, bool nullWhenEmpty)
{
    statement.BindValue(index, sql::Value(text), !(nullWhenEmpty && text.isEmpty()));
}

// Path, Filename and Name of a file reference; NULL for the empty parts when asked.
void BindFileParts(sql::PreparedStmt& statement, int first, const QString& file, bool nullWhenEmpty)
{
    // The three parts take consecutive parameters, so the caller goes on at first + 3: UpdateFile
    // starts at 0 and continues with 3, UpsertAlpha starts at 2 and continues with 5.
    BindText(statement, first, GetFolderPart(file), nullWhenEmpty);
    BindText(statement, first + 1, GetFileNamePart(file), nullWhenEmpty);
    BindText(statement, first + 2, GetFileTitlePart(file), nullWhenEmpty);
}

// Only the file name goes to the database, the folder of the reference is dropped; an empty
// reference stores NULL.
void UpsertMaskFile(const CTheDocumentSQL& backEnd, const CObjectID& image, const QString& maskFile)
{
    auto mask = FilesStatement(backEnd, "UpsertMaskFile");
    mask->BindValue(0, sql::Value(image.Text()));
    BindText(*mask, 1, GetFileNamePart(maskFile), true);
    mask->Execute();
}

} // namespace

// Loads the file of the given kind, joins its mask, scales it down and stores the result. Every
// failure before StoreThumbnail returns false with nothing written. The cached record is not
// erased here, so its flags are the caller's concern, as in CreateImageThumbnails.
bool CTheDocumentSQL::RebuildThumbnail(const CObjectID& image, int kind)
{
    const QPair<QString, QString> files = GetImageFiles(image, kind);
    if (files.first.isEmpty())
        return false;
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    if (FAILED(bitmap->LoadFile(BStr(files.first).Get(), 24)))
        return false;
    // A mask that cannot be loaded or joined ends the rebuild, so no thumbnail without its cut-out
    // replaces the stored one.
    if (!files.second.isEmpty()) {
        ComPtr<zorImage::IBitmap> mask = MakeBitmap();
        if (FAILED(mask->LoadFile(BStr(files.second).Get(), 24)) || FAILED(bitmap->SetMask(mask.Get())))
            return false;
    }
    const int type = GetImageType(image);
    ComPtr<zorImage::IBitmap> thumbnail = MakeBitmap24(bitmap.Get(), GetThumbnailBudget(type), true);
    if (!thumbnail)
        return false;
    // An alpha thumbnail is not turned; the EXIF orientation that goes with it is recorded further
    // down instead.
    if (kind != ImageKindAlpha) {
        // Only the turn and flips: a thumbnail carries no LUT and no sharpening.
        CImageProcessing orientation;
        orientation.orientation = GetImageRecordPtr(image).orientation;
        ApplyImageProcessing(thumbnail.Get(), orientation);
    }
    if (!StoreThumbnail(image, kind, thumbnail.Get()))
        return false;
    // The further renditions get the bitmap as loaded, not the scaled and turned thumbnail.
    WriteAuxiliaryRenditions(image, kind, bitmap.Get());
    if (kind == ImageKindAlpha) {
        // The EXIF value comes from the original's file, not from the alpha's own; 0 is recorded
        // when the original has no file. Row and cached record get the same value.
        const QString original = GetImageFiles(image, ImageKindOriginal).first;
        const int exif = original.isEmpty() ? 0 : ReadExifOrientation(original);
        auto applied = FilesStatement(*this, "AppliedExif");
        applied->BindValue(0, sql::Value(std::int32_t(exif)));
        applied->BindValue(1, sql::Value(image.Text()));
        applied->Execute();
        GetImageRecordPtr(image).alphaExifOrientation = exif;
    }
    return true;
}

// The result tells whether the original's thumbnail was missing, not whether the rebuild worked.
// True also means that the change event has been raised, which RelinkImageFile relies on.
bool CTheDocumentSQL::CreateImageThumbnails(const CObjectID& image)
{
    if (!IsImageThumbnailMissing(image, ImageKindOriginal))
        return false;
    RebuildThumbnail(image, ImageKindOriginal);
    // The alpha follows the original: its own missing flag is not asked.
    if (HasImageAlpha(image))
        RebuildThumbnail(image, ImageKindAlpha);
    // The record was loaded before the new thumbnails were stored. It is erased ahead of the
    // event, so that listeners get a freshly loaded one; a reference to the old record must not be
    // used after this.
    m_images->EraseRecord(image);
    m_images->ForgetKeyed(image);
    ImageChangedEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
    return true;
}

void CTheDocumentSQL::CreateImageThumbnails(const CObjectIDList& images)
{
    for (const CObjectID& image : images)
        CreateImageThumbnails(image);
}

// Puts a new source in place of the picture at a position, keeping the image's id, which is
// returned. The position counts from 0, whereas GetImageAt takes 1 for the first image.
CObjectID CTheDocumentSQL::UpdateImageFile(int imageType, int position, const CImageSource& source)
{
    // Thumbnail and original are made and encoded ahead of the transaction, which then holds
    // nothing but the statements.
    ComPtr<zorImage::IBitmap> thumbnail = MakeThumbnail(imageType, source.bitmap.Get(), source.flags, source.processing);
    const CObjectID image = GetTypeImageList(imageType).list.At(position);
    const CreationInfo stamp = source.creation.IsNull() ? qwfpeople::StampNow() : source.creation;
    const QByteArray thumbnailBytes = EncodeRendition(thumbnail.Get(), 1);
    // A linked source leaves originalBytes empty, and the original is then bound as NULL: the
    // picture is to be read from its file.
    const bool storeOriginal = !(source.flags & CImageSource::Linked) && source.bitmap;
    const QByteArray originalBytes = storeOriginal ? EncodeRendition(source.bitmap.Get(), 1) : QByteArray();
    const ImageOrientation& orientation = source.processing.orientation;
    const SharpenValues sharpen = ReadSharpenBlob(source.processing.sharpenBlob);

    // The row, its pictures and its mask file change together or not at all.
    sql::RunTransaction(Server(), [&] {
        auto update = FilesStatement(*this, "UpdateFile");
        BindFileParts(*update, 0, source.file, true);
        update->BindValue(3, sql::Value(stamp.created), stamp.created.isValid());
        BindText(*update, 4, stamp.creator, true);
        update->BindValue(5, sql::Value(std::int32_t(orientation.orientation)));
        update->BindValue(6, sql::Value(std::int16_t(orientation.flipVertical ? 1 : 0)));
        update->BindValue(7, sql::Value(std::int16_t(orientation.flipHorizontal ? 1 : 0)));
        update->BindValue(8, sql::Value(std::int16_t(sharpen.on ? 1 : 0)));
        update->BindValue(9, sql::Value(sharpen.kernel));
        update->BindValue(10, sql::Value(sharpen.strength));
        update->BindValue(11, sql::Value(source.processing.lutBlob), !source.processing.lutBlob.isEmpty());
        update->BindValue(12, sql::Value(image.Text()));
        update->Execute();
        auto bitmaps = FilesStatement(*this, "UpdateBitmaps");
        bitmaps->BindValue(0, sql::Value(thumbnailBytes), !thumbnailBytes.isEmpty());
        bitmaps->BindValue(1, sql::Value(originalBytes), !originalBytes.isEmpty());
        bitmaps->BindValue(2, sql::Value(image.Text()));
        bitmaps->Execute();
        // Without a mask file the old row has to go, or the new picture would keep the mask of the
        // previous one.
        if (!source.maskFile.isEmpty()) {
            UpsertMaskFile(*this, image, source.maskFile);
        } else {
            auto remove = FilesStatement(*this, "DeleteMaskFile");
            remove->BindValue(0, sql::Value(image.Text()));
            remove->Execute();
        }
    });
    // Cached data still describe the old file. They are dropped once the transaction is through
    // and before the events, whose listeners may read the image again.
    m_images->ForgetKeyed(image);
    m_images->EraseRecord(image);
    WriteAuxiliaryRenditions(image, ImageKindOriginal, source.bitmap.Get());
    ImageReplacedEvent replaced(image, GetImageIndex(image));
    RaiseEvent(replaced);
    MatchChangedEvent changed(image);
    RaiseEvent(changed);
    return image;
}

// Stores a cut-out with its thumbnail, made with default processing and so without the image's
// turn, LUT or sharpening. No event is raised here; telling others is left to the caller.
void CTheDocumentSQL::SetImageAlpha(const CObjectID& image, zorImage::IBitmap* alpha, const QString& file, int appliedExif)
{
    ComPtr<zorImage::IBitmap> thumbnail = MakeThumbnail(GetImageType(image), alpha, 0, CImageProcessing());
    const QByteArray thumbnailBytes = EncodeRendition(thumbnail.Get(), 1);
    sql::RunTransaction(Server(), [&] {
        auto upsert = FilesStatement(*this, "UpsertAlpha");
        // The statement takes the image's id twice, so the file parts begin at 2.
        upsert->BindValue(0, sql::Value(image.Text()));
        upsert->BindValue(1, sql::Value(image.Text()));
        BindFileParts(*upsert, 2, file, false);
        upsert->BindValue(5, sql::Value(std::int32_t(appliedExif)));
        upsert->Execute();
        auto bitmaps = FilesStatement(*this, "StoreAlphaThumbnail");
        bitmaps->BindValue(0, sql::Value(thumbnailBytes), !thumbnailBytes.isEmpty());
        bitmaps->BindValue(1, sql::Value(image.Text()));
        bitmaps->Execute();
    });
    // The cached record answers HasImageAlpha: it must know of the new rendition at once.
    CImageRecord& record = GetImageRecordPtr(image);
    record.alphaPresent = 1;
    record.alphaFile = file;
    record.alphaExifOrientation = appliedExif;
    WriteAuxiliaryRenditions(image, ImageKindAlpha, alpha);
}

// Writes the same row as SetImageAlpha but no picture: a stored alpha thumbnail stays as it is.
// The record is patched in place, so HasImageAlpha answers true at once.
void CTheDocumentSQL::StoreAlphaFile(const CObjectID& image, const QString& file, int appliedExif)
{
    auto upsert = FilesStatement(*this, "UpsertAlpha");
    upsert->BindValue(0, sql::Value(image.Text()));
    upsert->BindValue(1, sql::Value(image.Text()));
    BindFileParts(*upsert, 2, file, false);
    upsert->BindValue(5, sql::Value(std::int32_t(appliedExif)));
    upsert->Execute();
    CImageRecord& record = GetImageRecordPtr(image);
    record.alphaPresent = 1;
    record.alphaFile = file;
    record.alphaExifOrientation = appliedExif;
}

// The interface's relink points the image at the file and leaves its stored renditions as they
// are; a picture kept only as its file is keyed and thumbnailed again from the new file.
void CTheDocumentSQL::RelinkImageFile(const CObjectID& image, const QString& file)
{
    // The null mask argument leaves the mask file alone. False means that the image does not
    // exist, and then nothing is dropped or announced.
    if (!SetImageMask(image, file, nullptr))
        return;
    m_images->ForgetKeyed(image);
    // When thumbnails were made, the event has already been raised; a second one here would make
    // listeners do their work twice.
    if (CreateImageThumbnails(image))
        return;
    ImageChangedEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}

// A null maskFile keeps the present mask, while a pointer to an empty text clears the stored name.
// Whether the image exists is not checked here, unlike in SetImageMask.
void CTheDocumentSQL::RelinkImageFile(const CObjectID& image, const QString& file, const QString* maskFile,
                                      const ImageOrientation& orientation)
{
    auto relink = FilesStatement(*this, "Relink");
    BindFileParts(*relink, 0, file, false);
    relink->BindValue(3, sql::Value(std::int32_t(orientation.orientation)));
    relink->BindValue(4, sql::Value(std::int16_t(orientation.flipVertical ? 1 : 0)));
    relink->BindValue(5, sql::Value(std::int16_t(orientation.flipHorizontal ? 1 : 0)));
    relink->BindValue(6, sql::Value(image.Text()));
    relink->Execute();
    CImageRecord& record = GetImageRecordPtr(image);
    record.file = file;
    if (maskFile) {
        UpsertMaskFile(*this, image, *maskFile);
        record.maskFile = *maskFile;
    }
    record.orientation = orientation;
    // Without this flag GetImageProcessing returns defaults and the new orientation would not be
    // seen.
    record.flags |= ImageRecordProcessing;
    m_images->ForgetKeyed(image);
    // Comes last because the rebuild reads file and orientation from the record set above. The
    // only event of this overload is the one raised in there, when the thumbnail was missing.
    CreateImageThumbnails(image);
}

// Looks for the same reference with a PNG, JPG or JPEG extension and relinks the image to the
// latest one that is newer than its present file. With the present file from 10:00, a PNG from
// 11:00 and a JPG from 10:30, the PNG raises best to 11:00, the JPG fails the comparison and the
// PNG is taken. False means that nothing newer was found.
bool CTheDocumentSQL::RewriteImageFile(const CObjectID& image)
{
    const QString reference = GetImageFile(image);
    const QString current = ResolveImagePath(reference);
    QDateTime best;
    if (!current.isEmpty())
        best = QFileInfo(current).lastModified();
    const QString folder = GetFolderPart(reference);
    QString chosen;
    for (const char* extension : {"PNG", "JPG", "JPEG"}) {
        QString path;
        for (const QString& candidate : ExtensionSpellings(reference, QLatin1String(extension))) {
            path = ResolveImagePath(candidate);
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty())
            continue;
        const QDateTime modified = QFileInfo(path).lastModified();
        // An invalid best means that the present file was not found, so the first candidate is
        // taken whatever its age. The strict comparison keeps the present file from being chosen
        // again under its own extension, and gives equal times to the earlier extension.
        if (!best.isValid() || modified > best) {
            chosen = path;
            best = modified;
        }
    }
    if (chosen.isEmpty())
        return false;
    ImageOrientation orientation = GetImageRecordPtr(image).orientation;
    const int currentExif = current.isEmpty() ? 0 : ReadExifOrientation(current);
    const int chosenExif = ReadExifOrientation(chosen);
    // The stored turn was set for a picture with the old EXIF orientation, so the difference
    // between both is added. With a stored turn of 0, an old EXIF turn of 1 and a new one of 0,
    // turn is -1 and (0 - 1 + 4) % 4 gives 3; the added 4 keeps the remainder from being negative.
    // Flips are reset in this case only.
    if (currentExif != chosenExif) {
        const int turn = ImageOrientation::FromExif(chosenExif).orientation - ImageOrientation::FromExif(currentExif).orientation;
        orientation.orientation = (orientation.orientation + turn + 4) % 4;
        orientation.flipVertical = 0;
        orientation.flipHorizontal = 0;
    }
    // A reference without a folder stays a bare file name, which ResolveImagePath has to find
    // again; otherwise the resolved path is stored.
    RelinkImageFile(image, folder.isEmpty() ? GetFileNamePart(chosen) : chosen, nullptr, orientation);
    return true;
}

// Sets the image's file in row and record, and the mask file only when maskFile is given.
// Thumbnails, keyed results and events are left to the caller.
bool CTheDocumentSQL::SetImageMask(const CObjectID& image, const QString& file, const QString* maskFile)
{
    if (!ImageExists(image))
        return false;
    auto set = FilesStatement(*this, "SetFile");
    BindFileParts(*set, 0, file, false);
    set->BindValue(3, sql::Value(image.Text()));
    set->Execute();
    CImageRecord& record = GetImageRecordPtr(image);
    record.file = file;
    if (maskFile) {
        UpsertMaskFile(*this, image, *maskFile);
        record.maskFile = *maskFile;
    }
    return true;
}
