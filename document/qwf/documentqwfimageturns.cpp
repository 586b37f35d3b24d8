// Image changes of the job file that rewrite an image's drafts: thumbnails rebuilt from the
// image's files, a switch to a newer file beside the current one, and turns by quarter turns.
#include "document/qwf/documentqwf.h"
#include "document/qwf/imagestopic.h"

#include "core/exiforientation.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"

#include <QDateTime>
#include <QFileInfo>

void CTheDocumentQWF::CreateImageThumbnails(const CObjectIDList& images)
{
    for (const CObjectID& image : images) {
        if (!IsImageThumbnailMissing(image, ImageKindOriginal))
            continue;
        ComPtr<zorImage::IBitmap> picture;
        try {
            picture = LoadImageFromFile(image, ImageKindOriginal, false);
        } catch (const CMyException&) {
            // A file that is not there or does not load leaves the image as it was.
            continue;
        }
        if (!picture)
            continue;
        const CImageRecord& record = ImageRecord(image);
        ComPtr<zorImage::IBitmap> draft = StoreImageRenditions(image, ImageKindOriginal, true, ImageProcessingOf(record), picture.Get());
        for (const auto& cache : m_images->chromaKeyCaches)
            RefreshProcessedImage(image, cache.first, draft.Get());
        SetDirty();
        ImageChangedEvent changed(image, record.number);
        RaiseEvent(changed);
    }
}

bool CTheDocumentQWF::RewriteImageFile(const CObjectID& image)
{
    const QString stored = GetImageFile(image);
    const QString current = ResolveImagePath(stored);
    QDateTime newest;
    if (!current.isEmpty())
        newest = QFileInfo(current).lastModified();
    QString chosen;
    const QString folder = GetFolderPart(stored);
    for (const char* upper : {"PNG", "JPG", "JPEG"}) {
        // Windows sites find either spelling of an extension; here both are tried.
        QString candidate;
        for (const QString& extension : {QString::fromLatin1(upper), QString::fromLatin1(upper).toLower()}) {
            candidate = ResolveImagePath((folder.isEmpty() ? QString() : AddTrailingBackslash(folder)) +
                                         GetFileTitlePart(stored) + QLatin1Char('.') + extension);
            if (!candidate.isEmpty())
                break;
        }
        if (candidate.isEmpty())
            continue;
        const QDateTime written = QFileInfo(candidate).lastModified();
        if (!newest.isValid() || written > newest) {
            newest = written;
            chosen = candidate;
        }
    }
    if (chosen.isEmpty())
        return false;

    const CImageRecord& record = ImageRecord(image);
    ImageOrientation orientation = ImageProcessingOf(record).orientation;
    const int before = current.isEmpty() ? 0 : ReadExifOrientation(current);
    const int after = ReadExifOrientation(chosen);
    if (before != after) {
        const ImageOrientation was = ImageOrientation::FromExif(before);
        const ImageOrientation now = ImageOrientation::FromExif(after);
        orientation.orientation = ((orientation.orientation + now.orientation - was.orientation) % 4 + 4) % 4;
        orientation.flipVertical = now.flipVertical;
        orientation.flipHorizontal = now.flipHorizontal;
    }
    SetImageFileAndOrientation(image, folder.isEmpty() ? GetFileNamePart(chosen) : chosen, nullptr, orientation);
    return true;
}

void CTheDocumentQWF::SetImageFileAndOrientation(const CObjectID& image, const QString& file, const QString* maskFile,
                                                 const ImageOrientation& orientation)
{
    if (!ImageExists(image))
        return;
    CImageRecord& record = WritableImageRecord(image);
    CImageProcessing processing = ImageProcessingOf(record);
    processing.orientation = orientation;
    record.file = file;
    if (maskFile)
        record.maskFile = *maskFile;
    SetImageProcessingOf(record, processing);
    SetDirty();
    CreateImageThumbnails(CObjectIDList{image});
}

void CTheDocumentQWF::SetImageOrientation(const CObjectID& image, const ImageOrientation& turn)
{
    const int type = FindImageType(image);
    const CImageRecord& stored = ImageRecord(image);
    // The alpha's draft is stored as its file came and turned by the record when it is read, so
    // only the original's draft is turned here.
    ComPtr<zorImage::IBitmap> draft;
    try {
        draft = GetImageRendition(image, ImageKindOriginal, false);
    } catch (const CMyException&) {
        draft = nullptr;
    }
    if (!draft)
        return;
    CImageProcessing processing = ImageProcessingOf(stored);
    processing.orientation = ImageOrientation::Combine(processing.orientation, turn);
    processing.orientation.orientation = ((processing.orientation.orientation % 4) + 4) % 4;
    CImageProcessing rotate;
    rotate.orientation = turn;
    ApplyImageProcessing(draft.Get(), rotate);
    // The stored final turns with the draft, so output shows the turn the screen shows.
    ComPtr<zorImage::IBitmap> final;
    if (!(stored.flags & ImageFlagFileIsPath)) {
        try {
            final = GetImageRendition(image, ImageKindOriginal, true);
        } catch (const CMyException&) {
            final = nullptr;
        }
    }
    if (final)
        ApplyImageProcessing(final.Get(), rotate);
    WriteDraftRendition(image, ImageKindOriginal, draft.Get(), type);
    if (final)
        WriteFinalRendition(image, ImageKindOriginal, final.Get(), type);

    CImageRecord& record = WritableImageRecord(image);
    SetImageProcessingOf(record, processing);
    // Each cache takes the turned draft of its own kind; the alpha's turns as it is read.
    for (const auto& cache : m_images->chromaKeyCaches)
        RefreshProcessedImage(image, cache.first,
                              cache.first == ImageKindOriginal ? draft.Get() : GetImageRendition(image, cache.first, false).Get());
    // The faces were found on the picture before it turned: they are found again.
    record.faces.clear();
    record.facesPending = true;
    SetDirty();
    ImageChangedEvent changed(image, record.number);
    RaiseEvent(changed);
    ImageFaceChangeEvent faces(image, -1, false);
    RaiseEvent(faces);
}
