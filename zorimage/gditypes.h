// The drawing types the engine's interfaces pass come from the drawing layer; the engine adds
// the picture hand-over and the device painter hook.
#pragma once

#include "platform/gdi/gditypes.h"

#include <cstdint>

class QImage;
class QPainter;

constexpr COLORREF CLR_NONE_KEY = 0xFFFFFFFF; // "no colour" where a colour may be absent

namespace zorImage {

// A picture handed over in place of a device-independent bitmap handle: the receiver owns it.
using DibHandle = QImage*;

// A painter that stands for a device context (a test's own painter); without one the engine
// draws through the drawing layer.
using DevicePainterResolver = QPainter* (*)(HDC dc);
void SetDevicePainterResolver(DevicePainterResolver resolver);
QPainter* PainterOfDevice(HDC dc);

} // namespace zorImage
