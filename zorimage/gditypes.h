// The few drawing types the engine's interfaces pass: device contexts, rectangles, colours.
#pragma once

#include "platform/com/types.h"

#include <cstdint>

class QImage;
class QPainter;

// An opaque device context; the drawing layer says which painter stands behind one.
struct HDC__;
using HDC = HDC__*;

using COLORREF = DWORD; // 0x00BBGGRR
using LONG_PTR = std::intptr_t;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr COLORREF CLR_NONE_KEY = 0xFFFFFFFF; // "no colour" where a colour may be absent

constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

#ifndef ORVANTA_HAVE_RECT
#define ORVANTA_HAVE_RECT
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct POINT {
    LONG x;
    LONG y;
};
#endif

namespace zorImage {

// A picture handed over in place of a device-independent bitmap handle: the receiver owns it.
using DibHandle = QImage*;

// How a device context becomes a painter; the drawing layer installs this at start-up.
using DevicePainterResolver = QPainter* (*)(HDC dc);
void SetDevicePainterResolver(DevicePainterResolver resolver);
QPainter* PainterOfDevice(HDC dc);

} // namespace zorImage
