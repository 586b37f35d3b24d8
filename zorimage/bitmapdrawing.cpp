// The bitmap drawn on and drawn: its device context, drawing it on a device, single pixels and fills.
#include "zorimage/bitmap_p.h"

#include "platform/system/lasterror.h"

#include <QPainter>

namespace zorImage {

using namespace bitmapparts;

// Only one device context can be out at a time: d->dc is both the handle and the mark that it is
// lent, and ReleaseDC must come before the next GetDC. The result pointer is nulled before the
// picture is checked, so a caller never finds an old handle after those failures.
HRESULT Bitmap::GetDC(HDC* dc)
{
    ZI_CHECK_OUT(dc);
    *dc = nullptr;
    ZI_CHECK_PICTURE();
    if (d->dc)
        return Fail(E_UNEXPECTED, QStringLiteral("the bitmap's device context is still out; release it first"));
    if (d->Image().depth() < 8)
        return Fail(E_FAIL, QStringLiteral("a 1-bit picture cannot be drawn on"));
    // The device context paints the picture itself, so what is drawn is the bitmap's.
    HBITMAP pixels = CreateBitmapOverImage(&d->Image());
    HDC memory = pixels ? CreateCompatibleDC(nullptr) : nullptr;
    // Both fields of d are set only once the selection has worked. On failure the context goes
    // first and the bitmap second, because GDI does not delete a bitmap that a context still
    // holds.
    if (!memory || !SelectObject(memory, pixels)) {
        if (memory)
            DeleteDC(memory);
        if (pixels)
            DeleteObject(pixels);
        return Fail(E_FAIL, QStringLiteral("no device context can be made over the picture"));
    }
    d->dc = memory;
    d->dcBitmap = pixels;
    *dc = memory;
    return S_OK;
}

// Ends the loan begun by GetDC; a second call without a new GetDC fails with E_UNEXPECTED.
HRESULT Bitmap::ReleaseDC()
{
    if (!d->dc)
        return Fail(E_UNEXPECTED, QStringLiteral("the bitmap has no device context out"));
    d->ReleaseDrawing();
    return S_OK;
}

namespace {

// The picture as it is to appear, with the mask folded into its alpha. The mask is read at the
// picture's own coordinates, one byte a pixel, so it must be at least as large as the picture.
QImage Shown(const Bitmap::Private& d)
{
    if (d.mask.isNull())
        return d.Peek();
    // ARGB32 is not premultiplied, so alpha can be scaled below while the colours stay as they
    // are.
    QImage argb = d.Peek().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* m = d.mask.constScanLine(y);
        // Mask 255 keeps a pixel's alpha and 0 hides it; alpha 200 under mask 128 gives 25600 /
        // 255 = 100.
        for (int x = 0; x < argb.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * m[x] / 255);
    }
    return argb;
}

// Shared by Draw and DrawEx, which differ only in smooth.
HRESULT DrawImpl(const Bitmap::Private& d, HDC dc, const RECT* destination, const RECT* source, DWORD rop, bool smooth)
{
    if (d.Peek().isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"));
    if (!destination || !source)
        return Fail(E_POINTER, QStringLiteral("a rectangle is missing"));
    if (rop != SRCCOPY)
        return Fail(E_INVALIDARG, QStringLiteral("only the copy raster operation is supported"));
    QPainter* painter = PainterOfDevice(dc);
    if (!painter) {
        if (!IsDeviceContext(dc))
            return Fail(E_INVALIDARG, QStringLiteral("the device context has no painter"));
        // Through the drawing layer, which applies the device's colour transform.
        if (!StretchImage(dc, *destination, Shown(d), *source, smooth))
            return Fail(GetLastHRESULT(), QStringLiteral("the picture cannot be drawn on the device"));
        return S_OK;
    }
    // QRect takes its second corner as inside the rectangle while RECT's right and bottom lie
    // outside, hence the -1: left 10 and right 30 cover columns 10 to 29, a width of 20.
    const QRect to(QPoint(destination->left, destination->top), QPoint(destination->right - 1, destination->bottom - 1));
    const QRect from(QPoint(source->left, source->top), QPoint(source->right - 1, source->bottom - 1));
    // The painter belongs to the device, so the changed render hint is undone before returning.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter->drawImage(to, Shown(d), from);
    painter->restore();
    return S_OK;
}

} // namespace

HRESULT Bitmap::DrawEx(HDC dc, const RECT* destination, const RECT* source, DWORD rop)
{
    return DrawImpl(*d, dc, destination, source, rop, true);
}

HRESULT Bitmap::Draw(HDC dc, const RECT* destination, const RECT* source, DWORD rop)
{
    return DrawImpl(*d, dc, destination, source, rop, false);
}

// Answers the stored colour; the mask is not consulted.
HRESULT Bitmap::GetPixel(LONG x, LONG y, COLORREF* colour)
{
    ZI_CHECK_OUT(colour);
    ZI_CHECK_PICTURE();
    if (!d->Image().valid(x, y))
        return Fail(E_INVALIDARG, QStringLiteral("(%1, %2) is outside the picture").arg(x).arg(y));
    *colour = ColorOf(d->Image().pixel(x, y));
    return S_OK;
}

HRESULT Bitmap::SetPixel(LONG x, LONG y, COLORREF colour)
{
    ZI_CHECK_PICTURE();
    if (!d->Image().valid(x, y))
        return Fail(E_INVALIDARG, QStringLiteral("(%1, %2) is outside the picture").arg(x).arg(y));
    // In a Mono picture setPixel takes a colour table index, not a colour, so the grey value is
    // cut at 128. Pure green weighs in at 255 * 16 / 32 = 127 and becomes 0, yellow at 215 becomes
    // 1.
    if (d->Image().format() == QImage::Format_Mono)
        d->Image().setPixel(x, y, qGray(RgbOf(colour)) >= 128 ? 1 : 0);
    else if (d->Image().format() == QImage::Format_Grayscale8)
        d->Image().scanLine(y)[x] = uchar(qGray(RgbOf(colour)));
    else
        d->Image().setPixel(x, y, RgbOf(colour));
    return S_OK;
}

HRESULT Bitmap::Fill(COLORREF colour)
{
    ZI_CHECK_PICTURE();
    // The integer overload of fill writes a raw pixel value, here the same 0 or 1 as in SetPixel;
    // the QColor overload converts to the picture's format.
    if (d->Image().format() == QImage::Format_Mono)
        d->Image().fill(qGray(RgbOf(colour)) >= 128 ? 1 : 0);
    else
        d->Image().fill(QColor(RgbOf(colour)));
    return S_OK;
}

} // namespace zorImage
