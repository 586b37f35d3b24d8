// CMemDC: paints an area of a device context into a memory bitmap, then copies it in one step.
#pragma once

#include "platform/gdi/gdi.h"

class QPainter;

class CMemDC {
public:
    enum class Background { Leave, CopyTarget };

    // Draws in the target's logical coordinates; when no memory bitmap can be made, drawing goes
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

    BOOL PtVisible(int x, int y) const { return ::PtVisible(GetSafeHdc(), x, y); }
    BOOL RectVisible(const RECT& rect) const { return ::RectVisible(GetSafeHdc(), &rect); }
    BOOL TextOut(int x, int y, const QString& text) const;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const QString& text, const INT* advances) const;
    int DrawText(const QString& text, RECT* rect, UINT format) const;

private:
    void Make(Background background);

    HDC m_target = nullptr;
    HDC m_ownTarget = nullptr; // the device context made over a painter
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    RECT m_area{};
};
