// CMemDC: paints an area of a device context into a memory bitmap, then copies it in one step.
#pragma once

#include "core/controls/dcforwarding.h"

class QPainter;

// Selects a just made bitmap into a memory context over an area of a target (in the target's
// pixels) and points the memory context's window origin at the area's corner in the target's
// logical coordinates, copying what the target shows there when asked. Without a bitmap it deletes
// the memory context and clears it. Returns whether the memory context is ready.
bool SelectMemoryBitmap(HDC& memory, HBITMAP bitmap, HDC target, const RECT& area, bool copyTarget,
                        HGDIOBJ* previous, POINT* corner);
// Undoes SelectMemoryBitmap and deletes the bitmap and the memory context.
void DeleteMemoryBitmap(HDC memory, HBITMAP bitmap, HGDIOBJ previous);

class CMemDC : public DcForwarding<CMemDC> {
public:
    enum class Background { Leave, CopyTarget };

    // The area is in the target's pixels (a client rectangle); drawing uses the target's logical
    // coordinates, window origin included. When no memory bitmap can be made, drawing goes
    // straight to the target.
    CMemDC(HDC target, const RECT& area, Background background = Background::Leave);
    // Over the painter of a paint event.
    CMemDC(QPainter* target, const RECT& area, Background background = Background::Leave);
    // Restores and deletes the memory device context; it does not copy: painting calls Flush.
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // Copies the area to the same logical place of the target; true without copying when the
    // drawing went straight to the target.
    bool Flush();

    HDC GetSafeHdc() const { return m_memory ? m_memory : m_target; }
    bool IsMemory() const { return m_memory != nullptr; }
    const RECT& Area() const { return m_area; }

private:
    void Make(Background background);

    HDC m_target = nullptr;
    HDC m_ownTarget = nullptr; // the device context made over a painter
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    RECT m_area{};
    POINT m_corner{0, 0}; // the area's corner in the target's logical coordinates
};
