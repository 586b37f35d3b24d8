// A 24-bit device-independent bitmap selected into a memory device context, for drawing tests.
#pragma once

#include "platform/gdi/gdi.h"

#include <QImage>

// Owns both the device context and the bitmap, and is not copyable because two destructors would
// delete the same handles.
class TestDib {
public:
    TestDib(int width, int height, int dpi = 96, int bits = 24)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A positive height means rows are stored bottom-up, so bits() points at the lowest row of
        // the picture.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(bits);
        info.bmiHeader.biCompression = BI_RGB;
        // At 96 dpi the inner division gives 37795; adding 5 and dividing by 10 rounds that to
        // 3780.
        info.bmiHeader.biXPelsPerMeter = LONG((dpi * 100000L / 254 + 5) / 10); // pixels per metre, rounded
        info.bmiHeader.biYPelsPerMeter = info.bmiHeader.biXPelsPerMeter;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
        PatBlt(m_dc, 0, 0, width, height, WHITENESS);
    }
    ~TestDib()
    {
        // A bitmap can't be deleted while selected, so the previous one goes back first.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    TestDib(const TestDib&) = delete;
    TestDib& operator=(const TestDib&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    void* bits() const { return m_bits; }
    QImage image() const { return ImageOfBitmap(m_bitmap); }
    // Sets alpha to opaque, so pixels compare equal to qRgb() values.
    QRgb pixel(int x, int y) const { return image().pixel(x, y) | 0xFF000000u; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
};
