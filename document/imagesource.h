// What a new or replacing image hands to the storage operations, and the processing an image's
// renditions are made with.
#pragma once

#include "model/creationinfo.h"
#include "model/imageprocessing.h"
#include "model/orientation.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QSize>
#include <QString>

// An image's processing: its orientation, and the LUT entry and sharpening values as the image
// editor stores them (carried as bytes here).
class CImageProcessing {
public:
    ImageOrientation orientation;
    QByteArray lutBlob;
    QByteArray sharpenBlob;

    // Anything besides the default.
    bool IsSet() const { return orientation != ImageOrientation() || !lutBlob.isEmpty() || !sharpenBlob.isEmpty(); }
    // The same processing without its sharpening (drafts are not sharpened).
    CImageProcessing WithoutSharpening() const
    {
        CImageProcessing copy(*this);
        copy.sharpenBlob.clear();
        return copy;
    }
    bool operator==(const CImageProcessing& o) const
    {
        return orientation == o.orientation && lutBlob == o.lutBlob && sharpenBlob == o.sharpenBlob;
    }
    bool operator!=(const CImageProcessing& o) const { return !(*this == o); }

    // The record the blobs hold: the tone curve with its curve object, the sharpen values. Empty
    // blobs give the defaults; damaged ones raise the archive readers' errors.
    ImageProcessing Decode() const;
    static CImageProcessing Encode(const ImageProcessing& processing);
};

// The sharpen values of the three little-endian words (on, kernel, strength) that earlier builds
// stored in place of the sharpen record; defaults for fewer than six bytes.
CSharpenValues SharpenValuesFromWords(const QByteArray& words);

// Direction +1 applies the whole processing (flips, turn, tone curve, sharpening); -1 undoes only
// its orientation (a tone curve and sharpening cannot be undone). A failing engine call throws
// the engine's COM error.
void ApplyImageProcessing(zorImage::IBitmap* bitmap, const CImageProcessing& processing, int direction = 1);

// The source of a new or replacing image.
class CImageSource {
public:
    enum Flags : DWORD {
        // The picture stays in its outside file: only the draft rendition is stored.
        Linked = 0x1,
        // The draft rendition is not limited to the job's draft size.
        NoDraftLimit = 0x2,
        // The renditions are made with the default processing (the record still gets the given one).
        DefaultProcessing = 0x4,
    };

    // The picture (may be null).
    ComPtr<zorImage::IBitmap> bitmap;
    // Empty: the back end makes a new id, a new key. A job file takes the id as the image's id, a
    // database job as its GID.
    QString id;
    QString key;
    QString file;
    QString maskFile;
    // A null stamp: the back end stamps the image with the current time and user.
    CreationInfo creation;
    DWORD flags = 0;
    CImageProcessing processing;
    // The picture's bytes already in the form a database job stores an original in (a 24-bit
    // JPEG): a database job stores these as they are instead of encoding bitmap again; bitmap
    // still makes the smaller renditions. Empty: bitmap is encoded.
    QByteArray storedOriginal;
    // Its width and height.
    QSize storedSize;
};
