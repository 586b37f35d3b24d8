// CMemDC: flicker-free painting through a memory bitmap of the target's kind.
#include "core/controls/memdc.h"

CMemDC::CMemDC(HDC target, const RECT& area, Background background) : m_target(target), m_area(area)
{
    Make(background);
}

CMemDC::CMemDC(QPainter* target, const RECT& area, Background background) : m_area(area)
{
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
    if (!m_bitmap) {
        DeleteDC(m_memory);
        m_memory = nullptr;
        return;
    }
    m_previous = SelectObject(m_memory, m_bitmap);
    POINT origin{0, 0};
    GetWindowOrgEx(m_target, &origin);
    // The bitmap's first pixel is the area's corner; in the target's logical coordinates that
    // corner lies at the area's corner plus the target's window origin.
    m_corner = POINT{m_area.left + origin.x, m_area.top + origin.y};
    SetWindowOrgEx(m_memory, m_corner.x, m_corner.y, nullptr);
    if (background == Background::CopyTarget)
        BitBlt(m_memory, m_corner.x, m_corner.y, width, height, m_target, m_corner.x, m_corner.y, SRCCOPY);
}

CMemDC::~CMemDC()
{
    if (m_memory) {
        SetWindowOrgEx(m_memory, 0, 0, nullptr);
        SelectObject(m_memory, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_memory);
    }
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
