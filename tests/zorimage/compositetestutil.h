// Helpers of the composition tests: engine items created as the program creates them, pictures
// of one colour, a page to draw on and stored forms as bytes.
#pragma once

#include "platform/gdi/gdi.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "zorimage/holderimage.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <QImage>

namespace zitest {

// A holder's options record with a placement mode.
inline TZorHolderOptions HolderMode(LONG mode)
{
    TZorHolderOptions options;
    options.mode = mode;
    return options;
}

// Each call registers the engine classes first, so a test needs no setup of its own and the calls
// may come in any order. The object is created as IUnknown, run, and only then asked for I. The
// checks are EXPECT_ because ASSERT_ needs a function returning void; a failed step is reported
// and the code runs on.
template <typename I> ComPtr<I> Create(REFCLSID clsid)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    return unknown.As<I>();
}

inline ComPtr<IBitmap4> Solid(int w, int h, QRgb colour)
{
    // This format has no alpha channel, so a colour is written as plain 0xRRGGBB, such as
    // 0x123456.
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return BitmapOf(image);
}

inline ComPtr<IImage> BitmapElement(IBitmap* bitmap)
{
    auto element = Create<IBitmapImage>(CLSID_BitmapImage);
    EXPECT_EQ(element->put_Bitmap(bitmap), S_OK);
    return element.As<IImage>();
}

inline VARIANT Index(LONG i)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = i;
    return v;
}

inline VARIANT Empty()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}

// cx and cy are the middle of the frame, not its corner: Inch(2, 1, 2, 1) covers x from 1 to 3 and
// y from 0.5 to 1.5.
inline TZorFrame Inch(double cx, double cy, double w, double h, double r = 0)
{
    return TZorFrame{Inches, cx, cy, w, h, r};
}

inline TZorPlacement Whole()
{
    TZorPlacement p;
    p.kind = 1;
    return p;
}

inline ComPtr<ICompositeImage2> Page(double w, double h)
{
    auto page = Create<ICompositeImage2>(CLSID_CompositeImage);
    const TZorFrameSize size{Inches, w, h, 0};
    EXPECT_EQ(page.As<IImage>()->put_Frame(&size), S_OK);
    return page;
}

// A white picture with a device context of the drawing layer over it.
struct Canvas {
    QImage picture;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    Canvas(int w, int h) : picture(w, h, QImage::Format_RGB32)
    {
        // A QImage made from a size starts with undefined pixels, so they are set before anything
        // draws over them.
        picture.fill(Qt::white);
        bitmap = CreateBitmapOverImage(&picture);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
    ~Canvas()
    {
        // The context goes first, since GDI does not delete a bitmap still selected into one. The
        // picture, being a member, outlives both.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The mask drops the top byte, which RGB32 reads as 0xFF, so results compare with plain
    // 0xRRGGBB values.
    QRgb At(int x, int y) const { return picture.pixel(x, y) & 0xFFFFFF; }
};

// Draws an image of the given page size at dpi; the picture.
inline QImage DrawAt(IImage* image, double dpi, LONG flags = 0)
{
    TZorFrameSize size;
    image->get_Frame(&size);
    const TZorRenderContext context = PageRenderContext(size, dpi);
    Canvas canvas(context.device.right, context.device.bottom);
    const TZorFrame frame = PageFrame(size);
    EXPECT_EQ(image->Draw(canvas.dc, &context, &frame, nullptr, flags), S_OK);
    return canvas.picture.copy();
}

inline QByteArray Stored(IUnknown* item)
{
    ComPtr<IImagePersistStream> persist;
    item->QueryInterface(IID_IImagePersistStream, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
    return MemoryStreamBytes(stream.Get());
}

// The result is returned unchecked, so a test can expect a failure, such as ZI_E_BADSTREAM for
// bytes cut three short.
inline HRESULT LoadInto(IUnknown* item, const QByteArray& bytes)
{
    ComPtr<IImagePersistStream> persist;
    item->QueryInterface(IID_IImagePersistStream, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()));
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    return persist->Load(stream.Get());
}

} // namespace zitest
