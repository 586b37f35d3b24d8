// Helpers of the engine's tests: creating bitmaps through COM and comparing pictures.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "tests/support/testenv.h"
#include "zorimage/bitmap.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"
#include "zorimage/olerun.h"

#include <QImage>
#include <gtest/gtest.h>

namespace zitest {

using namespace zorImage;

// Created as the program does: by class id for IUnknown, started, then asked for the interface.
inline ComPtr<IBitmap4> NewBitmap()
{
    // Registering again for each new bitmap is expected to answer S_OK, so a test needs no set-up
    // of its own before it asks for one.
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> unknown;
    // EXPECT is used and not ASSERT because ASSERT returns without a value and this function has
    // to return one.
    EXPECT_EQ(CoCreateInstance(CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    return unknown.As<IBitmap4>();
}

inline const Bitmap& Impl(IBitmap* bitmap)
{
    Bitmap* impl = nullptr;
    bitmap->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl));
    // QueryInterface added a reference, given back here. The returned Bitmap& then lives only as
    // long as the caller's own reference to the bitmap.
    impl->Release();
    return *impl;
}

inline QImage PixelsOf(IBitmap* bitmap) { return Impl(bitmap).Pixels(); }

// A picture with a different colour in every pixel.
inline QImage Pattern(int width, int height, QImage::Format format = QImage::Format_RGB888)
{
    // Drawn with alpha first and converted last. Pixel (1, 0) gets red 37, green 5, blue 103 and
    // alpha 255 - 9 = 246; alpha stays within 128 to 255.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) & 0xFF, (x * 5 + y * 61) & 0xFF, (x * 13 + y * 7 + 90) & 0xFF,
                                       255 - ((x + y) * 9 & 0x7F)));
    return image.convertToFormat(format);
}

inline ComPtr<IBitmap4> BitmapOf(const QImage& image)
{
    ComPtr<IBitmap4> bitmap = NewBitmap();
    // The heap copy is handed over to LoadDIB and is not deleted here.
    EXPECT_EQ(bitmap->LoadDIB(new QImage(image)), S_OK);
    return bitmap;
}

inline bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    // One common format makes the storage format irrelevant, but alpha still counts.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            if (x.pixel(c, r) != y.pixel(c, r))
                return false;
    return true;
}

inline int MaxChannelDifference(const QImage& a, const QImage& b)
{
    // RGB32 leaves alpha out of the measure. The loops follow the first picture's size, so both
    // pictures must have the same size.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            // Pixels (10, 20, 30) and (12, 15, 30) differ by 2, 5 and 0, which gives 5.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

inline QString LastErrorDescription()
{
    ComPtr<IErrorInfo> info;
    // Having no error object is an ordinary answer here and gives a null string.
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info)
        return QString();
    BStr text;
    info->GetDescription(&text);
    return text.ToQString();
}

} // namespace zitest
