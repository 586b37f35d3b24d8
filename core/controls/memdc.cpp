// CMemDC: flicker-free painting through a memory bitmap of the target's kind.
#include "core/controls/memdc.h"

// Pairs a memory device context with a bitmap the size of an area, so that drawing stays off
// screen until Flush copies it to the target. The memory context's window origin is set so that
// the same logical coordinates work on both contexts. If the context or the bitmap cannot be made,
// the memory handle stays null and the target is drawn on directly.
bool SelectMemoryBitmap(HDC& memory, HBITMAP bitmap, HDC target, const RECT& area, bool copyTarget,
                        HGDIOBJ* previous, POINT* corner)
{
    if (!bitmap) {
        DeleteDC(memory);
        memory = nullptr;
        return false;
    }
    *previous = SelectObject(memory, bitmap);
    POINT origin{0, 0};
    GetWindowOrgEx(target, &origin);
    // The bitmap's first pixel is the area's corner; in the target's logical coordinates that
    // corner lies at the area's corner plus the target's window origin.
    *corner = POINT{area.left + origin.x, area.top + origin.y};
    // With area.left 10 and a window origin of 5, the corner is 15, and logical x 15 lands on
    // bitmap column 0.
    SetWindowOrgEx(memory, corner->x, corner->y, nullptr);
    if (copyTarget)
        BitBlt(memory, corner->x, corner->y, area.right - area.left, area.bottom - area.top, target, corner->x,
               corner->y, SRCCOPY);
    return true;
}

void DeleteMemoryBitmap(HDC memory, HBITMAP bitmap, HGDIOBJ previous)
{
    SetWindowOrgEx(memory, 0, 0, nullptr);
    // GDI does not delete a bitmap that is still selected into a context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

CMemDC::CMemDC(HDC target, const RECT& area, Background background) : m_target(target), m_area(area)
{
    Make(background);
}

CMemDC::CMemDC(QPainter* target, const RECT& area, Background background) : m_area(area)
{
    // Kept separately so the destructor deletes only a context made here, not one passed in by the
    // caller.
    m_ownTarget = CreatePainterDC(target);
    m_target = m_ownTarget;
    Make(background);
}

void CMemDC::Make(Background background)
{
    if (!m_target)
        return;
    const int width = m_area.right - m_area.left;
    const int height = m_area.bottom - m_area.top;
    m_memory = CreateCompatibleDC(m_target);
    if (!m_memory)
        return;
    m_bitmap = CreateCompatibleBitmap(m_target, width, height);
    // The handle is passed by reference: when the bitmap is null it comes back null, and Flush and
    // the destructor then skip the memory path.
    SelectMemoryBitmap(m_memory, m_bitmap, m_target, m_area, background == Background::CopyTarget, &m_previous,
                       &m_corner);
}

CMemDC::~CMemDC()
{
    if (m_memory)
        DeleteMemoryBitmap(m_memory, m_bitmap, m_previous);
    if (m_ownTarget)
        DeleteDC(m_ownTarget);
}

bool CMemDC::Flush()
{
    if (!m_memory)
        return true;
    return BitBlt(m_target, m_corner.x, m_corner.y, m_area.right - m_area.left, m_area.bottom - m_area.top, m_memory,
                  m_corner.x, m_corner.y, SRCCOPY);
}
