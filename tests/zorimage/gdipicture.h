// A white picture drawn on through a memory device context over its pixels, as the engine draws
// text and symbols into a page.
#pragma once

#include "platform/gdi/gdi.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace zitest {

inline QImage DrawnOnWhite(const QSize& size, const std::function<void(HDC)>& draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    HBITMAP bitmap = CreateBitmapOverImage(&image);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    draw(dc);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return image;
}

} // namespace zitest
