// Where the bitmap lands in the window for the fit and clip display modes.
#pragma once

#include <QRect>
#include <QSize>

namespace diffel {

// The whole bitmap inside the rectangle, centred; the rectangle itself for a bitmap without size.
QRect ScaleToFit(const QRect& area, const QSize& bitmap);
// The rectangle filled, keeping the aspect ratio, centred (the bitmap overhangs).
QRect ScaleToFill(const QRect& area, const QSize& bitmap);
// The bitmap scaled by factor and centred; an odd leftover or overhang pixel falls left and top.
QRect PlaceScaled(const QRect& area, const QSize& bitmap, float factor);

} // namespace diffel
