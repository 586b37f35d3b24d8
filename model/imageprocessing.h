// ImageProcessing: the output corrections every image carries (orientation, tone curve,
// sharpening), kept in its cached record and applied to engine bitmaps in one fixed order.
#pragma once

#include "model/clut.h"
#include "model/orientation.h"
#include "model/sharpenvalues.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

class CImageRecord;

class ImageProcessing {
public:
    ImageProcessing() = default;
    explicit ImageProcessing(const ImageOrientation& turn) : orientation(turn) {}

    // A turn or a flip, a tone curve with its curve object, or sharpening on.
    bool IsSet() const;
    ImageProcessing WithOrientation(const ImageOrientation& turn) const;
    ImageProcessing WithLUT(const LUTEntry& entry) const;
    ImageProcessing WithSharpen(const CSharpenValues& values) const;

    ImageOrientation orientation;
    // Copies share the curve object.
    LUTEntry lut;
    CSharpenValues sharpen;
};

// The record's processing; the default while its flag bit 0x2000 is clear. The readers' errors
// (bad marker or schema, end of data, a curve that cannot be loaded) reach the caller. An empty
// blob (a database record keeps no tone curve) reads as the default part.
ImageProcessing GetImageProcessing(const CImageRecord& record);
// Sets the flag bit, the orientation fields and both blobs, each holding exactly one record.
void SetImageProcessing(CImageRecord& record, const ImageProcessing& processing);

// The record forms of the two blobs.
QByteArray LUTEntryBlob(const LUTEntry& entry);
QByteArray SharpenValuesBlob(const CSharpenValues& values);

// Flips (vertical, then horizontal), the turn, the tone curve, then sharpening; an unset part costs
// no engine call. False without a bitmap or when a flip or turn fails (the bitmap is left as far
// as it got); the tone curve's and sharpening's failures and refused interfaces other than
// E_NOINTERFACE raise the COM error.
bool ApplyImageProcessing(IUnknown* bitmap, const ImageProcessing& processing);
bool ProcessBitmap(IUnknown* bitmap, std::int32_t quarterTurns, bool flipVertical, bool flipHorizontal, const LUTEntry& lut,
                   const CSharpenValues& sharpen);
// Left to right, through the row processor CBmpProcFlip; true when the engine's call succeeded.
bool MirrorBitmap(IUnknown* bitmap);
// A new 24-bit copy of the source of at most about 64 KB of pixels (resampled only when both
// sides shrink: draft resampling with the option ResizeDraftOnly, else full quality). A missing
// object raises E_POINTER, a failing call the COM error.
ComPtr<zorImage::IBitmap> MakeThumbnailBitmap(zorImage::IBitmap* source);

// The application option ResizeDraftOnly (off by default): resample with the fast draft method.
bool& ResizeDraftOnlyOption();
