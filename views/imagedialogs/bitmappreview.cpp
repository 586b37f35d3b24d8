// Drawing and colour picking for the mask dialogs.
#include "views/imagedialogs/bitmappreview.h"

#include "core/rectfit.h"
#include "document/icmsourcespace.h"
#include "document/imagebitmaps.h"
#include "output/pages/displaydevice.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"

#include <QPainter>

// Draws engine bitmaps for the mask dialogs and prepares the pixels that a click reads. Drawing
// goes through the display device, while picking reads a separate 24-bit resampled copy, so a
// picked colour does not carry the display's colour transform. Engine failures leave these
// functions as COM errors.
QSize EngineBitmapSize(zorImage::IBitmap* bitmap)
{
    if (!bitmap)
        ThrowIfFailed(E_POINTER);
    LONG width = 0, height = 0;
    ThrowIfFailed(bitmap->get_Width(&width));
    ThrowIfFailed(bitmap->get_Height(&height));
    return QSize(int(width), int(height));
}

QRect MaskPreviewRect(const QRect& client, const QSize& picture)
{
    // A 200 by 100 client gives margins of 10 and 5, so 180 by 90 remains; a side under 20 pixels
    // gets no margin.
    const int dx = client.width() / 20, dy = client.height() / 20;
    const QRect inner = client.adjusted(dx, dy, -dx, -dy);
    return FitAspectRect(inner, picture.width(), picture.height());
}

void DrawBitmapPreview(QPainter& dc, zorImage::IBitmap* bitmap, const QRect& to)
{
    const QSize size = EngineBitmapSize(bitmap);
    HDC hdc = CreatePainterDC(&dc);
    HRESULT drawn = S_OK;
    {
        DisplayDevice device(hdc);
        sRgbSourceSpace source;
        // RECT excludes its right and bottom edges, whereas QRect::right() is one less, hence left
        // plus width.
        const RECT target{to.left(), to.top(), to.left() + to.width(), to.top() + to.height()};
        const RECT from{0, 0, LONG(size.width()), LONG(size.height())};
        drawn = device.DrawImage(source, bitmap, target, from, SRCCOPY);
    }
    // The device's scope has ended before its DC goes, and the result is raised only afterwards so
    // that a failed draw still frees the DC.
    DeleteDC(hdc);
    ThrowIfFailed(drawn);
}

QImage ResampledPickPicture(zorImage::IBitmap* bitmap, const QSize& size, bool smooth)
{
    if (!bitmap)
        ThrowIfFailed(E_POINTER);
    ComPtr<zorImage::IBitmap> copy = MakeBitmap();
    ThrowIfFailed(copy->Copy(bitmap));
    return ResampleToPickPicture(copy.Get(), size, smooth);
}

QImage ResampleToPickPicture(zorImage::IBitmap* copy, const QSize& size, bool smooth)
{
    if (!copy)
        ThrowIfFailed(E_POINTER);
    const LONG width = qMax(1, size.width()), height = qMax(1, size.height());
    ThrowIfFailed(smooth ? copy->ResizeSmooth(width, height, 24) : copy->Resize(width, height, 24));
    zorImage::DibHandle dib = nullptr;
    ThrowIfFailed(copy->GetDIB(&dib));
    if (!dib)
        ThrowIfFailed(E_POINTER);
    QImage picture = dib->convertToFormat(QImage::Format_RGB888);
    delete dib;
    return picture;
}

COLORREF PickedColour(const QImage& picture, int x, int y)
{
    const QRgb pixel = picture.pixel(qBound(0, x, picture.width() - 1), qBound(0, y, picture.height() - 1));
    // Red sits in the low byte: red 255, green 128, blue 0 gives 0x000080FF.
    return COLORREF(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16);
}
