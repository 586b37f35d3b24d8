// The drawing pipeline every image class draws through: the effects' passes around the content,
// bands within the memory budget, offscreen copies and the rotation a class does not draw.
#include "imagelib/imagebase.h"

#include "imagelib/renderdc.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

using namespace zorImage;

namespace imagelib {

namespace {
// Draws an image's content between two passes over its effects. DrawPipeline lets EffectsBefore
// build a grey mask and show it to the effects, then cuts the device area into bands, picks a
// target for each band and has the class draw itself there. The same mask goes to EffectsAfter
// once the last band is done. The flags given to the class ask for one band and no layering, so a
// pipeline entered again with them neither splits the area nor parses the content. Errors leave as
// exceptions, so an effect that fails in the first pass stops the content from being drawn.
int BandCount(const RECT& r, LONG flags)
{
    if (flags & kDrawOneBand)
        return 1;
    // The edges are widened to 64 bits before the subtraction because the byte count can pass 32
    // bits: 40000 by 20000 pixels at 3 bytes take 2,400,000,000. The absolute values accept a
    // rectangle with swapped edges.
    const qint64 w = std::abs(qint64(r.right) - r.left), h = std::abs(qint64(r.bottom) - r.top);
    const qint64 bytes = w * h * 3;
    const qint64 budget = std::max<qint64>(BandBudget(), 1);
    // Rounds up, so a started budget gets its own band: with a budget of 1,000,000 bytes,
    // 3,000,000 bytes give 3 bands and 3,000,001 give 4. An empty area gives 0, and the band loop
    // then does not run.
    return int((bytes + budget - 1) / budget);
}

// The product is formed in 64 bits and half the divisor is added to round to the nearest. For a
// height of 100 in 3 bands the inner edges are (100 + 1) / 3 = 33 and (200 + 1) / 3 = 67, and the
// last edge is exactly 100.
LONG MulDiv(LONG a, LONG b, LONG c) { return c ? LONG((qint64(a) * b + (c / 2)) / c) : -1; }

// The device rectangle of a frame: its rotated box in device pixels.
RECT ItemDeviceRect(const TZorRenderContext& context, const TZorFrame& frame)
{
    return DeviceRect(FrameToDevice(context, frame));
}

// Both effect passes ask every effect in turn and stop at the first that fails.
template <typename Effects, typename Call>
void CallEffects(const Effects& effects, Call call)
{
    // An empty entry is skipped, but an entry without IImageEffect is an error. What earlier
    // effects have drawn stays when a later one throws.
    for (const auto& entry : effects) {
        if (!entry)
            continue;
        ComPtr<IImageEffect> effect = ComPtr<IUnknown>(entry).As<IImageEffect>();
        if (!effect)
            ZOR_THROW_OLE(E_NOINTERFACE);
        const HRESULT hr = call(effect.Get());
        if (FAILED(hr))
            ZOR_THROW_OLE(hr);
    }
}
} // namespace

bool CZorImageBase::NeedsLayeredRendering(const TZorRenderContext& context, const TZorFrame& frame, LONG flags)
{
    // The two flags settle the answer without parsing; kDrawLayered wins when both are set.
    if (flags & kDrawLayered)
        return true;
    if (flags & kDrawNoLayered)
        return false;
    ComPtr<IImageParseItems> items = CreateParseItems();
    if (!items)
        ZOR_THROW_OLE(E_NOINTERFACE);
    // The content is parsed into a list of images, and one image with effects is enough to need a
    // layered target. The walk stops at the first one found.
    ParseSelf(items.Get(), nullptr, context, frame, ClipOfFrame(frame), 0x101);
    LONG count = 0;
    HRESULT hr = items->get_Count(&count);
    if (FAILED(hr))
        throw ComError(hr);
    for (LONG i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        ComPtr<IUnknown> entry;
        hr = items->Item(index, entry.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            throw ComError(hr);
        if (!entry)
            throw ComError(E_POINTER);
        ComPtr<IImageParseItem> item = entry.As<IImageParseItem>();
        if (!item)
            throw ComError(E_NOINTERFACE);
        ComPtr<IImage> image;
        hr = item->get_Image(image.ReleaseAndGetAddressOf());
        if (FAILED(hr) || !image)
            throw ComError(FAILED(hr) ? hr : E_POINTER);
        ComPtr<IImageFlags> itemFlags = image.As<IImageFlags>();
        if (!itemFlags)
            throw ComError(E_NOINTERFACE);
        BOOL has = FALSE;
        hr = itemFlags->get_HasEffects(&has);
        if (FAILED(hr))
            throw ComError(hr);
        if (has)
            return true;
    }
    return false;
}

void CZorImageBase::EffectsBefore(HDC dc, const TZorRenderContext& context, const TZorFrame& frame,
                                  const TZorClip& clip, LONG flags, ComPtr<IBitmap>& mask)
{
    const RECT r = ItemDeviceRect(context, frame);
    // At least one pixel each way, so a frame that collapses to a line or a point still gets a
    // picture.
    const int w = std::max<LONG>(r.right - r.left, 1), h = std::max<LONG>(r.bottom - r.top, 1);
    const int dpiX = context.dpiX > 0 ? int(context.dpiX) : GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = context.dpiY > 0 ? int(context.dpiY) : GetDeviceCaps(dc, LOGPIXELSY);
    CBitmapDC white, black;
    if (!white.Create(dc, dpiX, dpiY, w, h) || !black.Create(dc, dpiX, dpiY, w, h))
        ZOR_THROW_OLE(E_FAIL);
    // The item is drawn once on white and once on black. Where it covers fully, both pictures hold
    // the same byte and the difference is 0; where it draws nothing, 255 - 0 leaves 255; half
    // cover lands near 127.
    std::memset(white.Bits(), 0xFF, size_t(white.Stride()) * size_t(h));
    std::memset(black.Bits(), 0x00, size_t(black.Stride()) * size_t(h));
    for (CBitmapDC* picture : {&white, &black}) {
        // Moves the origin so that the item's device corner falls on pixel 0, 0 of the picture,
        // which is only as large as the item's box.
        SetWindowOrgEx(picture->Handle(), r.left, r.top, nullptr);
        {
            CZorRenderDC band(picture->Handle());
            DrawSelf(band, context, frame, clip, flags | kDrawMask);
        }
        SetWindowOrgEx(picture->Handle(), 0, 0, nullptr);
    }
    // White minus black, byte by byte: 0 where the item covers, 255 where it leaves the ground.
    auto* subtracted = new QImage(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        // The pictures are bottom-up.
        const BYTE* a = white.Bits() + size_t(h - 1 - y) * size_t(white.Stride());
        // With 10 rows, image row 0 reads picture row 9, the top one.
        const BYTE* b = black.Bits() + size_t(h - 1 - y) * size_t(black.Stride());
        uchar* out = subtracted->scanLine(y);
        for (int x = 0; x < w * 3; x += 3) {
            // Blue, green, red in the picture; red, green, blue in the image.
            out[x] = uchar(a[x + 2] - b[x + 2]);
            out[x + 1] = uchar(a[x + 1] - b[x + 1]);
            out[x + 2] = uchar(a[x] - b[x]);
        }
    }
    mask = nullptr;
    ComPtr<IBitmap> bitmap;
    try {
        // Until LoadDIB gets the image, this function owns it, so both handlers delete it before
        // the exception goes on.
        bitmap = CreateEngineBitmap();
    } catch (const ComError& e) {
        delete subtracted;
        ZOR_THROW_OLE(e.Error());
    } catch (...) {
        delete subtracted;
        throw;
    }
    bitmap->put_Mode(0);
    bitmap->LoadDIB(subtracted);
    bitmap->MakeGrey();
    // The mask reaches the caller before the flag is tested, so it is filled in even when the
    // effects themselves are switched off.
    mask = bitmap;
    if (flags & kDrawNoEffects)
        return;
    CallEffects(m_effects, [&](IImageEffect* effect) {
        return effect->DrawBefore(dc, &context, &r, float(frame.rotation), nullptr, mask.Get(), 0);
    });
}

void CZorImageBase::EffectsAfter(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags,
                                 IBitmap* mask)
{
    if (flags & kDrawNoEffects)
        return;
    const RECT r = ItemDeviceRect(context, frame);
    CallEffects(m_effects, [&](IImageEffect* effect) {
        return effect->DrawAfter(dc, &context, &r, float(frame.rotation), nullptr, mask, 0);
    });
}

void CZorImageBase::DrawPipeline(HDC dc, const TZorRenderContext& context, const TZorFrame& frame,
                                 const TZorClip& clip, LONG flags)
{
    // Declared outside the bands because both effect passes use it; EffectsAfter borrows the plain
    // pointer while this reference keeps the mask alive.
    ComPtr<IBitmap> mask;
    const bool effects = !m_effects.empty();
    if (effects)
        EffectsBefore(dc, context, frame, clip, flags, mask);
    const RECT all = context.device;
    const int bands = BandCount(all, flags);
    const LONG h = all.bottom - all.top;
    // Clearing kDrawLayered is needed as well as setting kDrawNoLayered, since
    // NeedsLayeredRendering tests kDrawLayered first.
    const LONG classFlags = (flags | kDrawOneBand | kDrawNoLayered) & ~kDrawLayered;
    const double r = frame.rotation;
    // Rotation is a fraction of a full turn. The three values are exact in binary, so comparing
    // doubles with == works for them.
    const bool quarter = r == 0.25 || r == 0.5 || r == 0.75;
    // Bit 2 of GetRotationSupport means the class makes quarter turns itself, bit 4 that it makes
    // other angles. A class that returns 2 draws 0.25 itself but has 0.1 turned for it here.
    const bool baseTurns =
        (quarter && !(GetRotationSupport() & 2)) || (!quarter && r != 0 && !(GetRotationSupport() & 4));
    for (int i = 0; i < bands; ++i) {
        TZorRenderContext band = context;
        // A band's bottom comes from the same formula as the next band's top, so bands meet
        // without a gap or an overlap.
        band.device.top = all.top + MulDiv(h, i, bands);
        band.device.bottom = all.top + MulDiv(h, i + 1, bands);
        std::unique_ptr<CZorRenderDC> target;
        // The layering question is asked only for a single band, which spares the parse when the
        // area is split.
        if (bands != 1)
            target = std::make_unique<CZorRenderDC>(dc, band, true);
        else if (NeedsLayeredRendering(band, frame, flags | kDrawOneBand))
            target = std::make_unique<CZorRenderDC>(dc, band, false);
        else
            target = std::make_unique<CZorRenderDC>(dc);
        TZorFrame drawn = frame;
        // Declared after the target so that it is destroyed first, while the target's device
        // context still exists.
        std::unique_ptr<RotationTransform> turn;
        if (baseTurns) {
            const TZorFrame device = FrameToDevice(band, frame);
            const TZorRect ir = device.GetRect();
            turn = std::make_unique<RotationTransform>(target->Handle(), r, RECT{ir.left, ir.top, ir.right, ir.bottom});
            // The device context now carries the turn, so the frame loses its own; otherwise the
            // class could turn the content twice. kDrawTurned tells the class that this has
            // happened.
            drawn.rotation = 0;
        }
        DrawSelf(*target, band, drawn, clip, baseTurns ? classFlags | kDrawTurned : classFlags);
    }
    if (effects)
        EffectsAfter(dc, context, frame, flags, mask.Get());
}

} // namespace imagelib
