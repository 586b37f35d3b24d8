// The image processing record: its stored form in the image record and its application.
#include "model/imageprocessing.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "model/bmpprocflip.h"
#include "model/imagesrecord.h"
#include "platform/com/activation.h"
#include "zorimage/enginecalls.h"
#include "zorimage/olerun.h"

#include <cmath>

using namespace zorImage;

namespace {

// Moves an image's corrections between the cached record and ImageProcessing, and carries them out
// on engine bitmaps. SetImageProcessing serialises the tone curve and the sharpening into separate
// blobs beside the orientation, and GetImageProcessing reads them back. ApplyImageProcessing
// unpacks the value for ProcessBitmap, which changes the bitmap in place and goes through
// MirrorBitmap for a flip when IBitmap2 is not offered. MakeThumbnailBitmap stands apart: it
// shrinks a copy of its source.
constexpr std::uint32_t kProcessingBlobStep = 4000;

QByteArray BytesOf(const ArchiveMemory& archive)
{
    return QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
}

// The fraction of a full turn for quarter turns 1 to 3; 0 for any other value.
float TurnFraction(std::int32_t quarterTurns)
{
    return quarterTurns >= 1 && quarterTurns <= 3 ? float(quarterTurns) * 0.25f : 0.0f;
}

// No turn counts as success and makes no call. The comparison with 0.0f is exact, as TurnFraction
// returns 0 or a multiple of 0.25: 3 gives 0.75.
bool RotateBy(IBitmap* bitmap, std::int32_t quarterTurns)
{
    const float turns = TurnFraction(quarterTurns);
    return turns == 0.0f || SUCCEEDED(bitmap->Rotate(turns));
}

} // namespace

bool& ResizeDraftOnlyOption()
{
    // One value for the whole process, returned by reference so that callers can set it through
    // the same function; MakeThumbnailBitmap reads it at each resize.
    static bool quick = false;
    return quick;
}

bool ImageProcessing::IsSet() const { return orientation.IsSet() || lut.lut || sharpen.on; }

// The With functions change a copy and leave this object alone, so calls can be chained.
ImageProcessing ImageProcessing::WithOrientation(const ImageOrientation& turn) const
{
    ImageProcessing copy(*this);
    copy.orientation = turn;
    return copy;
}

ImageProcessing ImageProcessing::WithLUT(const LUTEntry& entry) const
{
    ImageProcessing copy(*this);
    copy.lut = entry;
    return copy;
}

ImageProcessing ImageProcessing::WithSharpen(const CSharpenValues& values) const
{
    ImageProcessing copy(*this);
    copy.sharpen = values;
    return copy;
}

QByteArray LUTEntryBlob(const LUTEntry& entry)
{
    ArchiveMemory archive(kProcessingBlobStep);
    WriteArchiveLUT(archive, entry);
    return BytesOf(archive);
}

QByteArray SharpenValuesBlob(const CSharpenValues& values)
{
    ArchiveMemory archive(kProcessingBlobStep);
    WriteArchiveSharpenValues(archive, values);
    return BytesOf(archive);
}

ImageProcessing GetImageProcessing(const CImageRecord& record)
{
    ImageProcessing processing;
    if (!(record.flags & ImageFlagImageProcessing))
        return processing;
    processing.orientation = record.orientation;
    if (!record.lutBlob.isEmpty()) {
        // The archive works on a raw pointer into this local array. The non-const data() detaches
        // it from the record's shared buffer, and it is declared before the archive so that it
        // outlives it.
        QByteArray bytes = record.lutBlob;
        ArchiveMemory archive(bytes.data(), std::uint32_t(bytes.size()));
        ReadArchiveLUT(archive, processing.lut);
    }
    if (!record.sharpenBlob.isEmpty()) {
        QByteArray bytes = record.sharpenBlob;
        ArchiveMemory archive(bytes.data(), std::uint32_t(bytes.size()));
        ReadArchiveSharpenValues(archive, processing.sharpen);
    }
    return processing;
}

void SetImageProcessing(CImageRecord& record, const ImageProcessing& processing)
{
    // GetImageProcessing ignores the orientation and both blobs while this bit is clear, so it has
    // to be set along with them.
    record.flags |= ImageFlagImageProcessing;
    record.orientation = processing.orientation;
    record.lutBlob = LUTEntryBlob(processing.lut);
    record.sharpenBlob = SharpenValuesBlob(processing.sharpen);
}

bool MirrorBitmap(IUnknown* bitmap)
{
    const ComPtr<IBitmap> raster = engine::Query<IBitmap>(bitmap);
    if (!raster)
        return false;
    auto processor = ComPtr<CBmpProcFlip>::Attach(new CBmpProcFlip());
    const ComPtr<IBitmapProcess> process = engine::Query<IBitmapProcess>(static_cast<IBitmapProcess*>(processor.Get()));
    return process && SUCCEEDED(raster->Process(process.Get(), 1));
}

bool ProcessBitmap(IUnknown* bitmap, std::int32_t quarterTurns, bool flipVertical, bool flipHorizontal, const LUTEntry& lut,
                   const CSharpenValues& sharpen)
{
    if (!bitmap)
        return false;
    const ComPtr<IBitmap2> direct = engine::Query<IBitmap2>(bitmap);
    if (direct) {
        if (flipVertical && FAILED(direct->FlipVertical()))
            return false;
        if (flipHorizontal && FAILED(direct->FlipHorizontal()))
            return false;
        if (!RotateBy(direct.Get(), quarterTurns))
            return false;
    } else if (flipVertical || flipHorizontal || TurnFraction(quarterTurns) != 0.0f) {
        const ComPtr<IBitmap> raster = engine::Query<IBitmap>(bitmap);
        if (!raster)
            return false;
        // Only a left-to-right mirror is at hand: a top-to-bottom flip is a mirror and a half
        // turn, so the picture is the one the direct path gives for every record.
        const bool mirror = flipVertical != flipHorizontal;
        // Values outside 1 to 3 become 0, as the direct path ignores them too; otherwise they
        // would enter the sum below.
        const std::int32_t turns = TurnFraction(quarterTurns) != 0.0f ? quarterTurns : 0;
        if (mirror && !MirrorBitmap(bitmap))
            return false;
        // For a vertical flip with 3 quarter turns the picture is mirrored above, and 3 + 2 = 5
        // leaves 1 turn. Both flips together need no mirror, just the half turn.
        if (!RotateBy(raster.Get(), (turns + (flipVertical ? 2 : 0)) % 4))
            return false;
    }
    if (lut.lut) {
        const ComPtr<IUnknown> unknown = engine::Query<IUnknown>(bitmap);
        lut.ApplyTo(unknown.Get());
    }
    // Sharpen is called through IBitmap2: for a bitmap without that interface the step is skipped
    // and the result stays true.
    if (sharpen.on && direct)
        engine::Check<IBitmap2>(direct->Sharpen(sharpen.kernel, sharpen.strength));
    return true;
}

bool ApplyImageProcessing(IUnknown* bitmap, const ImageProcessing& processing)
{
    const ImageOrientation& o = processing.orientation;
    return ProcessBitmap(bitmap, o.orientation, o.flipVertical != 0, o.flipHorizontal != 0, processing.lut, processing.sharpen);
}

ComPtr<IBitmap> MakeThumbnailBitmap(IBitmap* source)
{
    if (!source)
        throw ComError(E_POINTER);
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(object.Get());
    if (FAILED(hr))
        engine::RaiseError(hr, IID_IBitmap);
    const ComPtr<IBitmap> copy = engine::Query<IBitmap>(object.Get());
    if (!copy)
        throw ComError(E_POINTER);
    engine::Check<IBitmap>(copy->put_Mode(0));
    engine::Check<IBitmap>(copy->Copy(source));
    LONG w = 0, h = 0;
    engine::Check<IBitmap>(source->get_Width(&w));
    engine::Check<IBitmap>(source->get_Height(&h));
    const std::int32_t bytes = std::int32_t(std::uint32_t(w) * std::uint32_t(h) * 3u);
    // A picture without pixels has 0 bytes and would make the division below meaningless.
    if (bytes <= 0)
        return copy;
    // Scaling each side by the square root of the byte ratio scales the area by the ratio itself.
    // 1000 x 500 has 1500000 bytes, so s is about 0.209 and the result 209 x 104, or 65208 bytes.
    // For 100 x 100 s is above 1, and the copy keeps its size.
    const double s = std::sqrt(65536.0 / double(bytes));
    const LONG width = LONG(double(w) * s), height = LONG(double(h) * s);
    if (width < w && height < h)
        engine::Check<IBitmap>(ResizeDraftOnlyOption() ? copy->Resize(width, height, 24) : copy->ResizeSmooth(width, height, 24));
    return copy;
}
