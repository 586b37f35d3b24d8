// CBitmapDC: making, clearing and handing on a 24-bit bitmap with its resolution.
#include "core/controls/bitmapdc.h"

#include "platform/system/lasterror.h"

#include <cmath>

// Rounds to the nearest whole number: 96 dpi is 3779.53 and gives 3780, 300 dpi gives 11811.
LONG PixelsPerMetre(int dotsPerInch)
{
    // An inch is 0.0254 metres.
    return LONG(std::lround(dotsPerInch * 10000.0 / 254.0));
}

CBitmapDC::~CBitmapDC()
{
    Finish(nullptr);
}

bool CBitmapDC::Create(HDC reference, int xResolution, int yResolution, int width, int height)
{
    // Allows Create to be called again: a bitmap from an earlier call that was not handed on is
    // deleted.
    Finish(nullptr);
    m_xResolution = xResolution;
    m_yResolution = yResolution;
    m_dc = CreateCompatibleDC(reference);
    if (!m_dc)
        return false;
    m_header = BITMAPINFOHEADER{};
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    // The section's rows run top down; a negative height says so to whoever reads the bits.
    m_header.biHeight = -height;
    m_header.biPlanes = 1;
    m_header.biBitCount = 24;
    m_header.biCompression = BI_RGB;
    m_header.biXPelsPerMeter = PixelsPerMetre(xResolution);
    m_header.biYPelsPerMeter = PixelsPerMetre(yResolution);
    BITMAPINFO info{m_header};
    // A white bitmap is made white at once, not zeroed first and then filled.
    const bool white = m_background == LONG(RGB(255, 255, 255));
    // RGB(255, 255, 255) is 16777215 as a LONG, so white cannot be confused with kNoBackground,
    // which is -1.
    m_bitmap = white ? CreateWhiteDIBSection(m_dc, &info, &m_bits) : CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    if (!m_bitmap) {
        // Kept across the clean-up, whose own calls may change the last error the caller is to
        // see.
        const DWORD error = GetLastError();
        DeleteDC(m_dc);
        m_dc = nullptr;
        SetLastError(error);
        return false;
    }
    m_previous = SelectObject(m_dc, m_bitmap);
    if (!m_previous) {
        const DWORD error = GetLastError();
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
        m_dc = nullptr;
        m_bitmap = nullptr;
        // The pixel memory belongs to the section and goes with the bitmap, so the pointer must
        // not outlive it.
        m_bits = nullptr;
        SetLastError(error);
        return false;
    }
    if (!white && m_background != kNoBackground) {
        HBRUSH brush = CreateSolidBrush(COLORREF(m_background));
        const RECT all{0, 0, width, height};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    return true;
}

// The display context serves only as the reference for Create and is deleted before returning. The
// last error is carried past that deletion.
bool CBitmapDC::CreateForDisplay(int xResolution, int yResolution, int width, int height)
{
    HDC display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    const bool made = display && Create(display, xResolution, yResolution, width, height);
    const DWORD error = GetLastError();
    if (display)
        DeleteDC(display);
    SetLastError(error);
    return made;
}

// The order matters: the bitmap is selected out and the context deleted before the bitmap is
// handed over or deleted, as GDI does not delete a bitmap still selected into a context. A second
// call does nothing because the handles are cleared; without a bitmap, the given owner is left
// untouched.
void CBitmapDC::Finish(GdiBitmap* bitmap)
{
    if (m_dc) {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        m_dc = nullptr;
        m_previous = nullptr;
    }
    if (m_bitmap) {
        if (bitmap)
            bitmap->Attach(m_bitmap);
        else
            DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        m_bits = nullptr;
    }
}
