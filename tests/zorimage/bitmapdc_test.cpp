// The bitmap's own device context: drawing through the drawing layer into the bitmap's pixels.
#include "platform/gdi/gdi.h"
#include "tests/zorimage/bitmaptestutil.h"

#include <gtest/gtest.h>

namespace {

using namespace zitest;

// The right and bottom edges of a RECT are exclusive, so RECT{1, 1, 3, 3} colours the four pixels
// from (1,1) to (2,2).
void Fill(HDC dc, RECT r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

TEST(EngineBitmapDC, DrawsIntoTheBitmapsOwnPixels)
{
    const QImage source = Pattern(6, 5);
    ComPtr<IBitmap4> bitmap = BitmapOf(source);
    HDC dc = nullptr;
    ASSERT_EQ(bitmap->GetDC(&dc), S_OK);
    ASSERT_TRUE(IsDeviceContext(dc));
    Fill(dc, RECT{1, 1, 3, 3}, RGB(255, 0, 0));
    // The engine may change its picture while the device context is out.
    ASSERT_EQ(bitmap->SetPixel(5, 4, RGB(0, 0, 255)), S_OK);
    // Drawn after the SetPixel, through the same device context: the blue pixel and this green one
    // must both be in the final picture, so neither route may work on a stale copy.
    Fill(dc, RECT{0, 4, 1, 5}, RGB(0, 255, 0));
    ASSERT_EQ(bitmap->ReleaseDC(), S_OK);
    EXPECT_FALSE(IsDeviceContext(dc));
    const QImage pixels = PixelsOf(bitmap.Get());
    // Setting the alpha byte on both sides leaves just the colour to compare; qRgb gives an opaque
    // value, and drawing need not keep alpha.
    EXPECT_EQ(pixels.pixel(1, 1) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(pixels.pixel(2, 2) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(pixels.pixel(5, 4) | 0xFF000000u, qRgb(0, 0, 255));
    EXPECT_EQ(pixels.pixel(0, 4) | 0xFF000000u, qRgb(0, 255, 0));
    // One step past the exclusive corner of the red square, so a fill that included its far edge
    // would show here.
    EXPECT_EQ(pixels.pixel(3, 3) | 0xFF000000u, source.pixel(3, 3) | 0xFF000000u);
    EXPECT_EQ(pixels.pixel(0, 0) | 0xFF000000u, source.pixel(0, 0) | 0xFF000000u);
}

TEST(EngineBitmapDC, OneDeviceContextAtATime)
{
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(2, 2));
    EXPECT_EQ(bitmap->ReleaseDC(), E_UNEXPECTED);
    HDC dc = nullptr;
    ASSERT_EQ(bitmap->GetDC(&dc), S_OK);
    HDC second = nullptr;
    EXPECT_EQ(bitmap->GetDC(&second), E_UNEXPECTED);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(bitmap->ReleaseDC(), S_OK);
    EXPECT_EQ(bitmap->GetDC(&second), S_OK) << "released, it can be had again";
    EXPECT_EQ(bitmap->ReleaseDC(), S_OK);
}

TEST(EngineBitmapDC, EmptyBitmapHasNoDeviceContext)
{
    ComPtr<IBitmap4> empty = NewBitmap();
    int somewhere = 0;
    // Starts as a non-null handle, so the null checked below proves that the failing call cleared
    // it.
    HDC dc = reinterpret_cast<HDC>(&somewhere);
    EXPECT_EQ(empty->GetDC(&dc), ZI_E_EMPTY);
    EXPECT_EQ(dc, nullptr);
}

TEST(EngineBitmapDC, BitmapDrawsOnADeviceContextOfTheDrawingLayer)
{
    ComPtr<IBitmap4> red = BitmapOf([] {
        QImage i(2, 2, QImage::Format_RGB888);
        i.fill(Qt::red);
        return i;
    }());
    ComPtr<IBitmap4> canvas = BitmapOf([] {
        QImage i(4, 4, QImage::Format_RGB888);
        i.fill(Qt::white);
        return i;
    }());
    HDC dc = nullptr;
    ASSERT_EQ(canvas->GetDC(&dc), S_OK);
    // The 2 x 2 red picture lands unscaled on the lower right quarter: (3,3) turns red and (1,1)
    // stays white.
    const RECT to{2, 2, 4, 4}, from{0, 0, 2, 2};
    EXPECT_EQ(red->Draw(dc, &to, &from, SRCCOPY), S_OK);
    ASSERT_EQ(canvas->ReleaseDC(), S_OK);
    const QImage pixels = PixelsOf(canvas.Get());
    EXPECT_EQ(pixels.pixel(3, 3) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(pixels.pixel(1, 1) | 0xFF000000u, qRgb(255, 255, 255));
}

} // namespace
