// Compositions rendered into bitmaps and bitmaps cut to a placement.
#include "output/pages/bitmaprendering.h"

#include "core/rectfit.h"
#include "document/icmsourcespace.h"
#include "output/pages/engineops.h"
#include "output/pages/renderpagecontext.h"
#include "output/pages/srgbdevice.h"
#include "platform/gdi/gdi.h"
#include "zorimage/records.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zorImage;

namespace {
// Releases the bitmap's DC however the drawing ends.
class BitmapDcScope {
public:
    // Keeps a plain pointer without a reference, so the bitmap must outlive the scope.
    explicit BitmapDcScope(IBitmap* bitmap) : m_bitmap(bitmap) {}
    ~BitmapDcScope()
    {
        // A null m_dc means no DC was obtained, so there is nothing to release.
        if (m_dc)
            m_bitmap->ReleaseDC();
    }
    HDC Get()
    {
        engine::Check<IBitmap>(m_bitmap->GetDC(&m_dc));
        return m_dc;
    }

private:
    IBitmap* m_bitmap;
    HDC m_dc = nullptr;
};
} // namespace

ComPtr<IBitmap> RenderImageToBitmap(const DocumentPtr& document, IImage* image, int width, int height)
{
    ComPtr<IBitmap> bitmap = engine::Create<IBitmap>(CLSID_Bitmap);
    if (!bitmap)
        return nullptr;
    TZorFrameSize size{};
    QRect area(0, 0, width, height);
    if (image) {
        // An image of 8 by 10 asked for at 400 by 400 is fitted as 8000 to 10000, which gives a
        // bitmap of 320 by 400.
        engine::Check<IImage>(image->get_Frame(&size));
        // Proportions in thousandths: the fit takes whole numbers.
        area = FitAspectRect(area, int(std::lround(size.width * 1000)), int(std::lround(size.height * 1000)));
    }
    engine::Check<IBitmap>(bitmap->Create(area.width(), area.height(), 24, 0));
    // Declared after the bitmap, so the DC is released before the caller gets the result, and also
    // when a drawing call throws.
    BitmapDcScope scope(bitmap.Get());
    HDC dc = scope.Get();
    // The size is read back from the bitmap, so that fill and drawing cover the pixels it really
    // has.
    LONG w = 0, h = 0;
    engine::Check<IBitmap>(bitmap->get_Width(&w));
    engine::Check<IBitmap>(bitmap->get_Height(&h));
    // Whatever the image leaves unpainted stays white; without an image this fill is the whole
    // result.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    if (image) {
        const RenderPageContext context = RenderPageContext::OfFrame(PageFrame(size), RECT{0, 0, w, h});
        sRgbDevice device(dc);
        std::unique_ptr<IcmSourceSpace> source;
        if (document)
            source = std::make_unique<ImageSourceSpace>(document.get());
        else
            source = std::make_unique<sRgbSourceSpace>();
        engine::Check<IImage>(
            device.DrawImageRect(*source, image, &context.transform, &context.frame, &context.clip, context.flags));
    }
    return bitmap;
}

ComPtr<IBitmap> CropBitmapToPlacement(IBitmap* bitmap, const BitmapPlacement& placement, LONG flags)
{
    if (!bitmap)
        return nullptr;
    // A neutral placement returns the caller's own bitmap with one more reference, so a change
    // made through the result also changes the original.
    if (placement.offsetX == 0 && placement.offsetY == 0 && placement.scale == 1 && !placement.cropToAspect)
        return ComPtr<IBitmap>(bitmap);
    LONG w = 0, h = 0;
    engine::Check<IBitmap>(bitmap->get_Width(&w));
    engine::Check<IBitmap>(bitmap->get_Height(&h));
    // The picture's rectangle as the element places it, in the picture's own pixels.
    const double cx = w / 2.0 + w * placement.offsetX, cy = h / 2.0 + h * placement.offsetY;
    // For a bitmap of 100 by 80 at scale 2 without offset, the placed rectangle is 200 by 160 with
    // its corner at -50, -40. Mapped back, the visible part runs from 25 to 74 across and 20 to 59
    // down, which is 50 by 40 pixels.
    const double rw = w * placement.scale, rh = h * placement.scale;
    const long left = std::lround(cx - rw / 2), top = std::lround(cy - rh / 2);
    const long width = std::lround(rw), height = std::lround(rh);
    // Must come before the divisions below: a tiny scale can round a side to 0.
    if (width <= 0 || height <= 0)
        return nullptr;
    // The part of the picture that falls in the element.
    QRect part(QPoint(int(-left * w / width), int(-top * h / height)),
               QPoint(int(w * (w - left) / width) - 1, int((h - top) * h / height) - 1));
    // A picture moved off the element shows only what is left of it.
    part &= QRect(0, 0, int(w), int(h));
    // The whole bitmap decides the orientation, not the visible part. With aspects 10 and 8 a wide
    // bitmap is cut to 10 by 8, a tall or square one to 8 by 10.
    if (placement.cropToAspect) {
        const int larger = int(std::max(placement.aspect1, placement.aspect2));
        const int smaller = int(std::min(placement.aspect1, placement.aspect2));
        part = w > h ? FitAspectRect(part, larger, smaller) : FitAspectRect(part, smaller, larger);
    }
    if (part.width() <= 0 || part.height() <= 0)
        return nullptr;
    ComPtr<IBitmap2> copyable = engine::Query<IBitmap2>(static_cast<IUnknown*>(bitmap));
    if (!copyable)
        return nullptr;
    // QRect counts its last pixel in, RECT does not, hence the added 1: a right edge of 74 becomes
    // 75.
    const RECT rect{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    ComPtr<IBitmap> copy;
    engine::Check<IBitmap2>(copyable->CopyRect(&rect, flags, copy.ReleaseAndGetAddressOf()));
    return copy;
}

ComPtr<IBitmap> ReduceBitmapToBudget(IBitmap* bitmap, int budget)
{
    ComPtr<IBitmap> copy;
    // Only a failure to create the bitmap is turned into null; errors of the calls further down
    // reach the caller.
    try {
        copy = engine::Create<IBitmap>(CLSID_Bitmap);
    } catch (...) {
        return ComPtr<IBitmap>();
    }
    if (!copy)
        return copy;
    // All further work is done on the copy, so the caller's bitmap keeps its size and depth.
    engine::Check<IBitmap>(copy->Copy(bitmap));
    LONG width = 0, height = 0;
    engine::Check<IBitmap>(copy->get_Width(&width));
    engine::Check<IBitmap>(copy->get_Height(&height));
    // Widened to 64 bits first, since the product of two LONG sides can overflow.
    if (width > 0 && height > 0 && qint64(width) * height > budget) {
        // The pixel count shrinks with the square of the factor, hence the root. 4000 by 3000 with
        // a budget of 3000000 gives a factor of 0.5 and so 2000 by 1500. The lower limit of 1
        // keeps a thin side from vanishing.
        const double factor = std::sqrt(double(budget) / (double(width) * double(height)));
        const LONG w = std::max<LONG>(1, LONG(std::floor(width * factor)));
        const LONG h = std::max<LONG>(1, LONG(std::floor(height * factor)));
        engine::Check<IBitmap>(copy->ResizeSmooth(w, h, 24));
    } else {
        // A bitmap within the budget keeps its size but is still brought to 24 bits, as the other
        // branch does.
        engine::Check<IBitmap>(copy->ConvertTo(24));
    }
    return copy;
}
