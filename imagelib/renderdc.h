// The device contexts of the drawing pipeline: one band's render device context, the library's
// 24-bit bitmap device context, and the world transform that turns a class's drawing.
#pragma once

#include "zorimage/records.h"

namespace imagelib {

// A memory device context owning a bottom-up 24-bit picture at the target's resolution.
class CBitmapDC {
public:
    CBitmapDC() = default;
    ~CBitmapDC();
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // False (nothing kept) when the picture or the context cannot be made.
    bool Create(HDC target, int dpiX, int dpiY, int width, int height);
    HDC Handle() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    // The picture's bytes: rows of three bytes a pixel, bottom-up, each row padded to 4 bytes.
    BYTE* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return (m_width * 3 + 3) & ~3; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_replaced = nullptr;
    BYTE* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Turns a device context about the centre of a rectangle while it lives (nothing for 0).
class RotationTransform {
public:
    RotationTransform(HDC dc, double rotation, const RECT& rect);
    ~RotationTransform();
    RotationTransform(const RotationTransform&) = delete;
    RotationTransform& operator=(const RotationTransform&) = delete;

private:
    HDC m_dc;
    int m_mode;
    XFORM m_transform{};
};

// Where one band is drawn: the target itself, or an offscreen picture of the band copied to the
// target when the object goes.
class CZorRenderDC {
public:
    // Direct: draws on dc and owns nothing.
    explicit CZorRenderDC(HDC dc);
    // Offscreen over the context's device rectangle, white, copied to the target when it goes;
    // unforced, a target whose pixels can be read back is drawn directly, and forced, such a
    // target's own pixels over the rectangle are drawn on in place through a context of their
    // own (a buffer that starts as a copy of them where the target's mapping or clip does not
    // allow it). When no buffer can be made it draws directly.
    CZorRenderDC(HDC target, const zorImage::TZorRenderContext& context, bool force);
    ~CZorRenderDC();
    CZorRenderDC(const CZorRenderDC&) = delete;
    CZorRenderDC& operator=(const CZorRenderDC&) = delete;

    HDC Handle() const { return m_dc; }
    bool IsOffscreen() const { return m_offscreen != nullptr || m_view != nullptr; }

private:
    bool OverTarget();

    HDC m_target;
    HDC m_dc;
    RECT m_rect{};
    CBitmapDC* m_offscreen = nullptr;
    HBITMAP m_view = nullptr; // a band of the target's own pixels, drawn on in place
};

// Whether a device context's pixels can be read back: a memory context or a raster printer.
bool IsReadableTarget(HDC dc);

} // namespace imagelib
