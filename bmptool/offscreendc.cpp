// The off-screen context of the view's painting.
#include "bmptool/offscreendc.h"

#include "core/controls/memdc.h"
#include "platform/gdi/gdi.h"

#include <cstring>

namespace diffel {

namespace {
// Computes a * b / c, rounded to nearest for non-negative values by adding half the divisor. The
// product is taken in 64 bits so it cannot overflow an int, and a zero divisor gives -1. At 96
// dots per inch, (96 * 10000 + 127) / 254 gives 3780 dots per metre.
int MulDivRounded(int a, int b, int c)
{
    return c == 0 ? -1 : int((qint64(a) * b + (c / 2)) / c);
}
} // namespace

COffscreenDC::COffscreenDC(HDC window, const RECT& rect, Background background) : m_window(window), m_rect(rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A null window or a failed call leaves m_memory null; GetSafeHdc then returns the window
    // context, and Flush and Release do nothing.
    m_memory = window ? CreateCompatibleDC(window) : nullptr;
    if (!m_memory)
        return;
    // Below 15 bits per pixel the buffer is a 16-bit DIB section, because a bitmap compatible with
    // the window would be limited to the window's few colours.
    m_paletteMode = GetDeviceCaps(window, BITSPIXEL) < 15;
    if (!m_paletteMode) {
        m_bitmap = CreateCompatibleBitmap(window, width, height);
    } else {
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biXPelsPerMeter = MulDivRounded(GetDeviceCaps(window, LOGPIXELSX), 10000, 254);
        info.bmiHeader.biYPelsPerMeter = MulDivRounded(GetDeviceCaps(window, LOGPIXELSY), 10000, 254);
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    SelectMemoryBitmap(m_memory, m_bitmap, window, rect, background == Background::CopyWindow, &m_previous, &m_corner);
}

COffscreenDC::~COffscreenDC()
{
    Release();
}

void COffscreenDC::Flush()
{
    if (!m_memory)
        return;
    BitBlt(m_window, m_corner.x, m_corner.y, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_memory,
           m_corner.x, m_corner.y, SRCCOPY);
}

void COffscreenDC::Release()
{
    if (!m_memory)
        return;
    DeleteMemoryBitmap(m_memory, m_bitmap, m_previous);
    // Cleared handles make a second call harmless, which the destructor relies on after an
    // explicit Release.
    m_memory = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
}

} // namespace diffel
