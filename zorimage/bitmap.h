// The engine's raster bitmap object: pixels in a QImage with mask, alpha, resolution and metadata.
#pragma once

#include "platform/com/connectionpoint.h"
#include "zorimage/bitmapinterfaces.h"

#include <QSize>
#include <functional>
#include <memory>

class QImage;

namespace zorImage {

// Answers the implementation object itself; only engine code asks for it.
extern const IID IID_IZorBitmapImpl;

// A source of IBitmapEvents: with put_Progress's step, each save to a file tells its sinks the rows
// encoded (SaveProgress), and a sink that answers a failure stops the save, leaving no file.
class Bitmap final : public ComObject<IBitmapRotate, IBitmapLUT, IBitmapResolution, IImageMetadata, IBitmapBarcode,
                                      IBitmapKeyProfile, IBitmapKeySamples, IBitmapMatte, IConnectionPointContainer> {
public:
    Bitmap();

    // The pixels (1-bit, 8-bit grey, 24-bit RGB kept in 32-bit words, or 32-bit ARGB) and the 8-bit mask (255 shows).
    const QImage& Pixels() const;
    const QImage& MaskPixels() const;
    // Replaces the pixels; false when the picture is beyond the pixel budget.
    bool SetPixels(const QImage& image);
    // The bytes SaveFile writes for a format the picture codecs encode (JPEG, PNG, TIFF...), in
    // memory; E_NOTIMPL for the engine's own formats, which only SaveFile writes.
    HRESULT EncodeFileBytes(LONG format, LONG bits, LONG option, QByteArray* out);
    // Loads a file decoded at the size sizeFor answers for the picture's own (bounded by it; an
    // empty answer decodes it whole), in one scaled decode; the engine's own stored form comes
    // whole. Fails as LoadFileScaled does.
    HRESULT LoadFileSized(BSTR path, const std::function<QSize(const QSize&)>& sizeFor, LONG bits);
    // Loads as LoadFromStream does, but a stored 24-bit JPEG without mask, once its bytes pass the
    // decoder's checks, is decoded only when its pixels are first wanted.
    HRESULT LoadFromStreamUndecoded(IStream* stream);
    // The picture at 1 / *by of its size (by 2, 4 or 8, the largest that leaves it at least
    // `least` of its own size in both directions), decoded so from a stored JPEG the pixels still
    // are; otherwise the pixels themselves, with *by 1.
    QImage PixelsReducedFor(double least, int* by) const;

    // IBitmap
    HRESULT get_BitsPerPixel(LONG* bits) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT Create(LONG width, LONG height, LONG bits, LONG flags) override;
    HRESULT Destroy() override;
    HRESULT get_IsEmpty(VARIANT_BOOL* empty) override;
    HRESULT get_Mode(LONG* mode) override;
    HRESULT put_Mode(LONG mode) override;
    HRESULT get_HasMask(VARIANT_BOOL* hasMask) override;
    HRESULT SetMask(IBitmap* mask) override;
    HRESULT RemoveMask() override;
    HRESULT MaskByColor(COLORREF colour) override;
    HRESULT LoadDIB(DibHandle picture) override;
    HRESULT GetDIB(DibHandle* picture) override;
    HRESULT GetMask(IBitmap** mask) override;
    HRESULT get_MaskColor(COLORREF* colour) override;
    HRESULT Resize(LONG width, LONG height, LONG bits) override;
    HRESULT ResizeSmooth(LONG width, LONG height, LONG bits) override;
    HRESULT Copy(IUnknown* source) override;
    HRESULT Crop(LONG left, LONG top, LONG right, LONG bottom) override;
    HRESULT LoadFile(BSTR path, LONG bits) override;
    HRESULT SaveFile(BSTR path, LONG format, LONG bits, LONG option) override;
    HRESULT get_FileFormat(LONG* format) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC() override;
    HRESULT DrawEx(HDC dc, const RECT* destination, const RECT* source, DWORD rop) override;
    HRESULT Draw(HDC dc, const RECT* destination, const RECT* source, DWORD rop) override;
    HRESULT GetPixel(LONG x, LONG y, COLORREF* colour) override;
    HRESULT SetPixel(LONG x, LONG y, COLORREF colour) override;
    HRESULT Fill(COLORREF colour) override;
    HRESULT ConvertTo(LONG bits) override;
    HRESULT Invert() override;
    HRESULT Reserved35() override;
    HRESULT Rotate(float turns) override;
    HRESULT Reserved37() override;
    HRESULT MakeGrey() override;
    HRESULT Reserved39() override;
    HRESULT Reserved40() override;
    HRESULT Reserved41() override;
    HRESULT Reserved42() override;
    HRESULT Reserved43() override;
    HRESULT Reserved44() override;
    HRESULT HasAlpha(VARIANT_BOOL* hasAlpha) override;
    HRESULT Reserved46() override;
    HRESULT HueKey(const HueKeyRecord* key) override;
    HRESULT Reserved48() override;
    HRESULT Reserved49() override;
    HRESULT Process(IBitmapProcess* processor, LONG flags) override;
    HRESULT Reserved51() override;
    HRESULT Reserved52() override;
    HRESULT SetPersistOptions(LONG compression, LONG quality) override;
    HRESULT GetPersistOptions(LONG* compression, LONG* quality) override;
    // IBitmap2
    HRESULT FlipHorizontal() override;
    HRESULT FlipVertical() override;
    HRESULT Sharpen(LONG kernel, LONG strength) override;
    HRESULT CopyRect(const RECT* part, LONG flags, IBitmap** copy) override;
    // IBitmap3
    HRESULT LoadFromStream(IStream* stream, LONG flags) override;
    HRESULT put_Finish(LONG value) override;
    HRESULT SetAlphaFromMask(IBitmap* mask) override;
    HRESULT LoadFileScaled(BSTR path, LONG maxWidth, LONG maxHeight, LONG bits) override;
    HRESULT GetAlpha(IBitmap** alpha) override;
    HRESULT RemoveAlpha() override;
    HRESULT put_Progress(LONG step, LONG_PTR cookie) override;
    HRESULT Reserved66() override;
    HRESULT Reserved67() override;
    HRESULT SaveToStream(IStream* stream, LONG format, LONG bits, LONG option) override;
    // IBitmap4
    HRESULT GetFileTransparency(LONG* kind, COLORREF* colour, IBitmap** mask) override;
    HRESULT Reserved70() override;
    HRESULT Reserved71() override;
    HRESULT Reserved72() override;
    HRESULT put_Saturation(float factor) override;
    // IBitmapRotate
    HRESULT Reserved74() override;
    HRESULT Reserved75() override;
    HRESULT Reserved76() override;
    HRESULT Reserved77() override;
    HRESULT RotateFill(float turns, COLORREF fill) override;
    // IBitmapLUT
    HRESULT ApplyLUT(VARIANT table) override;
    // IBitmapResolution
    HRESULT put_Resolution(LONG x, LONG y) override;
    HRESULT get_Resolution(LONG* x, LONG* y) override;
    // IImageMetadata
    HRESULT GetProperty(LONG tag, VARIANT* value) override;
    // IBitmapBarcode: S_FALSE with an empty text when the picture shows no barcode.
    HRESULT get_BarcodeText(BSTR* text) override;
    // IBitmapKeyProfile: keys the picture with a keyer profile (E_INVALIDARG for a profile the
    // keyer refuses); a profile without a background colour leaves it as it is. A picture keyed
    // with a profile before (or a copy of one) is keyed from its unkeyed pixels.
    HRESULT KeyWithProfile(BSTR profile) override;
    // IBitmapKeySamples: keys the picture again from what it was before KeyWithProfile, with
    // opaque and garbage areas; a picture not keyed with a profile gets only its areas.
    HRESULT KeyWithSamples(BSTR opaque, BSTR garbage, float turns) override;
    // IBitmapMatte: the matte (8-bit, 255 opaque): the alpha of the picture, all white without one.
    HRESULT GetMatte(IBitmap** matte) override;
    // IConnectionPointContainer: the one outgoing interface, IBitmapEvents.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    ~Bitmap() override;
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

public:
    // The object's state (bitmap_p.h); the engine's own helpers in the bitmap's files work on it.
    struct Private;

private:
    HRESULT LoadStream(IStream* stream, bool undecoded);

    std::unique_ptr<Private> d;
    std::unique_ptr<ConnectionList> m_events;
};

} // namespace zorImage
