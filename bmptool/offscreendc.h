// COffscreenDC: painting of one rectangle into a memory bitmap, copied to the window in one step.
#pragma once

#include "platform/gdi/gditypes.h"

namespace diffel {

class COffscreenDC {
public:
    enum class Background { Leave, CopyWindow };

    // The rectangle is in the window's logical coordinates. When no memory bitmap can be made,
    // drawing goes straight to the window context.
    COffscreenDC(HDC window, const RECT& rect, Background background = Background::Leave);
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    // The context to draw into.
    HDC GetSafeHdc() const { return m_memory ? m_memory : m_window; }
    bool IsBuffered() const { return m_memory != nullptr; }
    bool IsPaletteMode() const { return m_paletteMode; }

    // Copies the rectangle to the same place of the window context.
    void Flush();
    // Puts the memory context back and deletes it with its bitmap; drawing then goes to the window.
    void Release();

private:
    HDC m_window = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    RECT m_rect{};
    POINT m_corner{0, 0};
    bool m_paletteMode = false;
};

} // namespace diffel
