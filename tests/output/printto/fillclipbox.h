// The print target tests' pages of one colour: the device's whole clip box filled with it.
#pragma once

#include "output/pages/renderdevice.h"
#include "platform/gdi/gdi.h"

inline void FillClipBox(RenderDevice& device, COLORREF colour)
{
    HDC dc = device.Dc();
    RECT box{};
    GetClipBox(dc, &box);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
}
