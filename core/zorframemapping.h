// Child frames, points and sizes given in any units, mapped into the units of their parent frame.
#pragma once

#include "core/zorframe.h"

namespace zorImage {

struct TZorPoint {
    int units = Raw0;
    double x = 0;
    double y = 0;
};

// The point in the parent's units, turned with the parent (relative points from its top-left).
TZorPoint MapPoint(const TZorFrame& parent, const TZorPoint& point);
// The size in the parent's units; the angles add up, keeping the fraction of a turn with its sign.
TZorFrameSize MapSize(const TZorFrame& parent, const TZorFrameSize& size);
TZorFrame MapToParent(const TZorFrame& parent, const TZorFrame& child);
// The parent's top-left corner, turned with it.
TZorPoint GetOrigin(const TZorFrame& frame);

} // namespace zorImage

// Rounded to five decimals, halves away from zero, through a 64-bit intermediate so that large
// values keep their magnitude.
double RoundTo5Decimals(double value);
