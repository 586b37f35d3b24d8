// CBitmapDC: a device context over a new 24-bit device-independent bitmap of a given size and
// resolution (page previews, print bitmaps, export pictures), handed on when finished.
#pragma once

#include "core/controls/dcforwarding.h"
#include "platform/gdi/gdibitmap.h"

class CBitmapDC : public DcForwarding<CBitmapDC> {
public:
    // The background that leaves a new bitmap's pixels as made.
    static constexpr LONG kNoBackground = -1;

    CBitmapDC() = default;
    ~CBitmapDC();
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // Set before Create: white clears with WHITENESS, another colour fills, -1 leaves it.
    void SetBackground(LONG background) { m_background = background; }
    LONG GetBackground() const { return m_background; }

    // Resolutions in dots per inch (or 1); false with the last error kept when it fails.
    bool Create(HDC reference, int xResolution, int yResolution, int width, int height);
    bool CreateForDisplay(int xResolution, int yResolution, int width, int height);
    // Ends drawing; the bitmap goes to the given owner, or is deleted without one.
    void Finish(GdiBitmap* bitmap);

    HDC GetSafeHdc() const { return m_dc; }
    // The header describes the bits as they lie: rows top down (negative height), each padded
    // to 4 bytes.
    const BITMAPINFOHEADER& Header() const { return m_header; }
    void* Bits() const { return m_bits; }
    int XResolution() const { return m_xResolution; }
    int YResolution() const { return m_yResolution; }

private:
    LONG m_background = kNoBackground;
    int m_xResolution = 0;
    int m_yResolution = 0;
    BITMAPINFOHEADER m_header{};
    void* m_bits = nullptr;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Pixels per metre of a resolution in dots per inch.
LONG PixelsPerMetre(int dotsPerInch);
