// The render device context of one band, the bitmap device context and the rotation transform.
#include "imagelib/renderdc.h"

#include "imagelib/archive.h"
#include "platform/gdi/gdi.h"

#include <cmath>
#include <cstring>

namespace imagelib {

bool IsReadableTarget(HDC dc)
{
    return GetObjectType(dc) == OBJ_MEMDC || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
}

CBitmapDC::~CBitmapDC()
{
    if (m_dc) {
        if (m_replaced)
            SelectObject(m_dc, m_replaced);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

bool CBitmapDC::Create(HDC target, int dpiX, int dpiY, int width, int height)
{
    HDC dc = CreateCompatibleDC(target);
    if (!dc)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Dots per inch as pixels per metre, rounded as MulDiv rounds.
    info.bmiHeader.biXPelsPerMeter = LONG(std::lround(dpiX * 10000.0 / 254.0));
    info.bmiHeader.biYPelsPerMeter = LONG(std::lround(dpiY * 10000.0 / 254.0));
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ replaced = bitmap ? SelectObject(dc, bitmap) : nullptr;
    if (!bitmap || !replaced) {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    m_dc = dc;
    m_bitmap = bitmap;
    m_replaced = replaced;
    m_bits = static_cast<BYTE*>(bits);
    m_width = width;
    m_height = height;
    return true;
}

RotationTransform::RotationTransform(HDC dc, double rotation, const RECT& rect)
    : m_dc(dc), m_mode(SetGraphicsMode(dc, GM_ADVANCED))
{
    GetWorldTransform(dc, &m_transform);
    if (rotation == 0) {
        SetGraphicsMode(dc, m_mode);
        return;
    }
    const double cx = rect.left + (rect.right - rect.left) / 2;
    const double cy = rect.top + (rect.bottom - rect.top) / 2;
    const XFORM turn = RotationAbout(cx, cy, rotation);
    SetWorldTransform(dc, &turn);
}

RotationTransform::~RotationTransform()
{
    const int mode = SetGraphicsMode(m_dc, GM_ADVANCED);
    SetWorldTransform(m_dc, &m_transform);
    SetGraphicsMode(m_dc, m_mode ? m_mode : mode);
}

CZorRenderDC::CZorRenderDC(HDC dc) : m_target(dc), m_dc(dc) {}

CZorRenderDC::CZorRenderDC(HDC target, const zorImage::TZorRenderContext& context, bool force)
    : m_target(target), m_dc(target), m_rect(context.device)
{
    if (!force && IsReadableTarget(target))
        return;
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    // An empty band makes no picture: it is drawn directly.
    if (width <= 0 || height <= 0)
        return;
    if (force && IsReadableTarget(target) && OverTarget())
        return;
    const int dpiX = context.dpiX > 0 ? int(context.dpiX) : GetDeviceCaps(target, LOGPIXELSX);
    const int dpiY = context.dpiY > 0 ? int(context.dpiY) : GetDeviceCaps(target, LOGPIXELSY);
    auto* offscreen = new CBitmapDC;
    if (!offscreen->Create(target, dpiX, dpiY, width, height)) {
        delete offscreen;
        return;
    }
    m_offscreen = offscreen;
    m_dc = offscreen->Handle();
    const bool copied = force && IsReadableTarget(target);
    // A buffer that starts as a copy of the target needs no white first.
    if (!copied)
        std::memset(offscreen->Bits(), 0xFF, size_t(offscreen->Stride()) * size_t(offscreen->Height()));
    if (copied) {
        // Colours are matched once, when the buffer goes back.
        const int mode = SetICMMode(target, ICM_QUERY);
        SetICMMode(m_dc, ICM_OFF);
        BitBlt(m_dc, 0, 0, width, height, target, m_rect.left, m_rect.top, SRCCOPY);
        if (mode)
            SetICMMode(m_dc, mode);
    }
    SetWindowOrgEx(m_dc, m_rect.left, m_rect.top, nullptr);
}

// The band drawn straight into the target's own pixels over the band: the copy in and out of a
// buffer would give the same pixels.
bool CZorRenderDC::OverTarget()
{
    HBITMAP view = CreateBitmapOverDC(m_target, m_rect);
    if (!view)
        return false;
    HDC dc = CreateCompatibleDC(m_target);
    if (!dc || !SelectObject(dc, view)) {
        if (dc)
            DeleteDC(dc);
        DeleteObject(view);
        return false;
    }
    if (const int mode = SetICMMode(m_target, ICM_QUERY))
        SetICMMode(dc, mode);
    SetWindowOrgEx(dc, m_rect.left, m_rect.top, nullptr);
    m_dc = dc;
    m_view = view;
    return true;
}

CZorRenderDC::~CZorRenderDC()
{
    if (m_view) {
        DeleteDC(m_dc);
        DeleteObject(m_view);
        return;
    }
    if (!m_offscreen)
        return;
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    SetGraphicsMode(m_dc, GM_ADVANCED);
    const XFORM identity{1, 0, 0, 1, 0, 0};
    SetWorldTransform(m_dc, &identity);
    // The target's own mode is given back after the copy.
    const int targetMode = SetICMMode(m_target, ICM_QUERY);
    SetICMMode(m_target, ICM_OFF);
    SetICMMode(m_dc, ICM_OFF);
    BitBlt(m_target, m_rect.left, m_rect.top, m_offscreen->Width(), m_offscreen->Height(), m_dc, 0, 0, SRCCOPY);
    if (targetMode)
        SetICMMode(m_target, targetMode);
    delete m_offscreen;
}

} // namespace imagelib
