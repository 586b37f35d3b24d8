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
    SetWindowOrgEx(m_memory, m_area.left + origin.x, m_area.top + origin.y, nullptr);
    if (background == Background::CopyTarget)
        BitBlt(m_memory, m_area.left, m_area.top, width, height, m_target, m_area.left, m_area.top, SRCCOPY);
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
    return BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top, m_memory,
                  m_area.left, m_area.top, SRCCOPY);
}

BOOL CMemDC::TextOut(int x, int y, const QString& text) const
{
    return TextOutW(GetSafeHdc(), x, y, reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()));
}

BOOL CMemDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, const QString& text, const INT* advances) const
{
    return ExtTextOutW(GetSafeHdc(), x, y, options, rect, reinterpret_cast<const WCHAR*>(text.utf16()),
                       UINT(text.size()), advances);
}

int CMemDC::DrawText(const QString& text, RECT* rect, UINT format) const
{
    return DrawTextW(GetSafeHdc(), reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()), rect, format);
}
