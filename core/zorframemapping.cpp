/*
 * Places a child's point, size or whole frame in its parent's coordinates. MapToParent sends the
 * centre through MapPoint and the size and angle through MapSize, then joins the two answers. Both
 * refuse a parent that is itself in relative units and use CheckCodes to stop unit pairs that
 * cannot be mixed. Results carry the parent's units, so a mapped frame can serve as the parent of
 * the next level. No state is kept between calls.
 */
#include "core/zorframemapping.h"

#include <cmath>
#include <cstdint>

double RoundTo5Decimals(double value)
{
    // The half goes away from zero because the conversion below cuts towards it: -2.345678 becomes
    // -234568.3, then -234568, and returns as -2.34568.
    const double t = value >= 0 ? value * 100000.0 + 0.5 : value * 100000.0 - 0.5;
    return double(std::int64_t(t)) / 100000.0;
}

namespace zorImage {

namespace {

// A child in the engine's raw codes maps only into a parent of the same code; lengths in inches,
// millimetres or twips never into the second raw code.
void CheckCodes(int parent, int child)
{
    // Relative children match neither branch and pass. So do lengths in a Raw0 parent, whose
    // numbers ConvertUnits then returns unchanged.
    if (child == Raw0 || child == Raw1) {
        if (parent != child)
            throw IllegalChildFrameUnits();
    } else if (child >= Inches && child <= Twips && parent == Raw1) {
        throw IllegalParentFrameUnits();
    }
}

} // namespace

TZorPoint MapPoint(const TZorFrame& parent, const TZorPoint& point)
{
    if (parent.units == Parent)
        throw IllegalParentFrameUnits();
    const double left = parent.cx - parent.width * 0.5;
    const double top = parent.cy - parent.height * 0.5;
    double x = 0;
    double y = 0;
    switch (point.units) {
    case Raw0:
    case Raw1:
        CheckCodes(parent.units, point.units);
        x = left + point.x;
        y = top + point.y;
        break;
    case Parent:
        // For a 4 x 2 parent centred on (5, 5) the top-left is (3, 4), so the fractions (0.5,
        // 0.25) give (5, 4.5).
        x = left + point.x * parent.width;
        y = top + point.y * parent.height;
        break;
    case Inches:
    case Millimetres:
    case Twips:
        CheckCodes(parent.units, point.units);
        x = ConvertUnits(point.x, point.units, parent.units) + left;
        y = ConvertUnits(point.y, point.units, parent.units) + top;
        break;
    default:
        // An unknown unit code gives the point (0, 0) without turning it, while MapSize answers 1
        // x 1 for such a code.
        return {parent.units, 0, 0};
    }
    // The turn comes last, because the offsets above are measured along the parent's sides before
    // it is rotated.
    const auto turned = RotatePoint(x, y, parent.cx, parent.cy, parent.rotation);
    return {parent.units, turned.first, turned.second};
}

TZorFrameSize MapSize(const TZorFrame& parent, const TZorFrameSize& size)
{
    if (parent.units == Parent)
        throw IllegalParentFrameUnits();
    TZorFrameSize out{parent.units, 1.0, 1.0, 0.0};
    switch (size.units) {
    case Raw0:
    case Raw1:
        CheckCodes(parent.units, size.units);
        out.width = size.width;
        out.height = size.height;
        break;
    case Parent:
        out.width = parent.width * size.width;
        out.height = parent.height * size.height;
        break;
    case Inches:
    case Millimetres:
    case Twips:
        CheckCodes(parent.units, size.units);
        out.width = ConvertUnits(size.width, size.units, parent.units);
        out.height = ConvertUnits(size.height, size.units, parent.units);
        break;
    default:
        break;
    }
    // The reserved field carries the child's angle here. Angles of 0.75 and 0.5 add up to 1.25 and
    // leave 0.25.
    const double angle = parent.rotation + size.reserved;
    out.reserved = angle == 0 ? 0.0 : angle - std::trunc(angle);
    return out;
}

TZorFrame MapToParent(const TZorFrame& parent, const TZorFrame& child)
{
    const TZorPoint centre = MapPoint(parent, {child.units, child.cx, child.cy});
    const TZorFrameSize size = MapSize(parent, {child.units, child.width, child.height, child.rotation});
    return {parent.units, centre.x, centre.y, size.width, size.height, size.reserved};
}

TZorPoint GetOrigin(const TZorFrame& frame)
{
    // For a 4 x 2 frame centred on (5, 5) and turned by 0.25, the corner (3, 4) goes to (4, 7).
    const auto turned = RotatePoint(frame.cx - frame.width * 0.5, frame.cy - frame.height * 0.5, frame.cx, frame.cy,
                                    frame.rotation);
    return {frame.units, turned.first, turned.second};
}

} // namespace zorImage
