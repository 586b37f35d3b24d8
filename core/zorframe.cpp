// Unit conversion, rotation, scaling and rounding of frames.
#include "core/zorframe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMillimetresPerInch = 25.4;
// 1440 / 25.4 as stored by the engine: one unit in the last place below the computed quotient.
constexpr double kTwipsPerMillimetre = 56.69291338582677;
constexpr double kPi = 3.141592653589793;

bool IsRaw(int units)
{
    return units == zorImage::Raw0 || units == zorImage::Raw1;
}

int RoundHalfAway(double v)
{
    // Far outside any device, and kept so that an edge minus the other stays within an int.
    constexpr double kLimit = 1e9;
    // Tested before the clamp, which would pass a NaN through, and converting that to int is
    // undefined.
    if (std::isnan(v))
        return 0;
    const double c = std::clamp(v, -kLimit, kLimit);
    // The conversion cuts towards zero, so the half is added away from zero first: 2.5 gives 3 and
    // -2.5 gives -3.
    return int(c >= 0 ? c + 0.5 : c - 0.5);
}

double Round5(double v)
{
    const double scaled = v * 100000.0;
    // A value past any 64-bit integer (or not a number: a frame made of hostile stored sizes) is
    // already coarser than the fifth decimal; converting it would be undefined.
    if (!(std::fabs(scaled) < 9.0e18))
        return v;
    // A 64-bit intermediate: a 32-bit one overflows past 21474.8.
    return double(std::int64_t(scaled >= 0 ? scaled + 0.5 : scaled - 0.5)) / 100000.0;
}

int SignOf(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

enum class Scale { Fill, Fit };

// Keeps the frame's centre, rotation and units and replaces only its width and height. For a 200 x
// 100 frame and 1 x 1 proportions the ratios are 200 and 100, so Fill gives 200 x 200 and Fit 100
// x 100.
zorImage::TZorFrame ScaleFrame(const zorImage::TZorFrame& frame, const zorImage::TZorFrameSize& size, Scale mode)
{
    // Must come before the next test. A frame in Parent units would give absolute those same
    // units, and the call below would never end.
    if (frame.units == zorImage::Parent)
        throw zorImage::IllegalParentFrameUnits();
    // The fractions are taken of the frame's own size. The result has the frame's units, so the
    // function calls itself once at most.
    if (size.units == zorImage::Parent) {
        zorImage::TZorFrameSize absolute;
        absolute.units = frame.units;
        absolute.width = frame.width * size.width;
        absolute.height = frame.height * size.height;
        return ScaleFrame(frame, absolute, mode);
    }
    double w = size.width;
    double h = size.height;
    // Raw units are used as they stand. Only the proportions matter, because a factor common to w
    // and h cancels out in w * s and h * s.
    if (!IsRaw(size.units) && !IsRaw(frame.units)) {
        w = ConvertUnits(w, size.units, frame.units);
        h = ConvertUnits(h, size.units, frame.units);
    }
    const double rw = frame.width / w;
    const double rh = frame.height / h;
    const double s = mode == Scale::Fill ? std::max(rw, rh) : std::min(rw, rh);
    zorImage::TZorFrame out = frame;
    out.width = w * s;
    out.height = h * s;
    return out;
}

} // namespace

double ConvertUnits(double value, int fromUnits, int toUnits)
{
    using namespace zorImage;
    if (fromUnits == toUnits)
        return value;
    switch (fromUnits) {
    case Inches:
        if (toUnits == Millimetres)
            return value * kMillimetresPerInch;
        if (toUnits == Twips)
            return value * kTwipsPerInch;
        break;
    case Millimetres:
        if (toUnits == Inches)
            return value / kMillimetresPerInch;
        if (toUnits == Twips)
            return value * kTwipsPerMillimetre;
        break;
    case Twips:
        if (toUnits == Inches)
            return value / kTwipsPerInch;
        if (toUnits == Millimetres)
            return value / kTwipsPerMillimetre;
        break;
    default:
        break;
    }
    // Pairs without a factor, such as any with a raw or Parent code, arrive here and the number
    // comes back unchanged.
    return value;
}

std::pair<double, double> RotatePoint(double x, double y, double cx, double cy, double r)
{
    if (r == 0)
        return {x, y};
    // Quarter turns skip the sine and cosine and so gain no error from them. They turn
    // anticlockwise with y growing downwards: about (10, 10), the point (14, 10) goes to (10, 6).
    if (r == 0.25)
        return {cx - cy + y, cx + cy - x};
    if (r == 0.5)
        return {2 * cx - x, 2 * cy - y};
    if (r == 0.75)
        return {cx + cy - y, cy - cx + x};
    // Whole turns are dropped and the sign is kept. An angle such as 1.25 or -0.25 matches none of
    // the exact cases above, so it is worked out here and rounded to five decimals.
    const double theta = (r - std::trunc(r)) * 2 * kPi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double nx = (x - cx) * c + cx + (y - cy) * s;
    const double ny = (y - cy) * c + cy - (x - cx) * s;
    return {Round5(nx), Round5(ny)};
}

namespace zorImage {

TZorFrame TZorFrame::ConvertTo(int toUnits) const
{
    if (toUnits == units)
        return *this;
    // The copy carries the rotation over as it is: a fraction of a turn has no unit.
    TZorFrame out = *this;
    out.cx = ConvertUnits(cx, units, toUnits);
    out.cy = ConvertUnits(cy, units, toUnits);
    out.width = ConvertUnits(width, units, toUnits);
    out.height = ConvertUnits(height, units, toUnits);
    out.units = toUnits;
    return out;
}

TZorFrame TZorFrame::ScaleToFill(const TZorFrameSize& size) const
{
    return ScaleFrame(*this, size, Scale::Fill);
}

TZorFrame TZorFrame::ScaleToFit(const TZorFrameSize& size) const
{
    return ScaleFrame(*this, size, Scale::Fit);
}

TZorFrame TZorFrame::GetBounds() const
{
    TZorFrame out = *this;
    out.rotation = 0;
    if (rotation == 0 || rotation == 0.5)
        return out;
    if (rotation == 0.25 || rotation == 0.75) {
        // After a quarter turn a 30 x 10 frame covers 10 x 30 about the same centre, so the
        // corners need not be worked out.
        std::swap(out.width, out.height);
        return out;
    }
    const double xs[4] = {cx - width / 2, cx + width / 2, cx + width / 2, cx - width / 2};
    const double ys[4] = {cy - height / 2, cy - height / 2, cy + height / 2, cy + height / 2};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const auto p = RotatePoint(xs[i], ys[i], cx, cy, rotation);
        // The first corner sets all four limits, so the zeros they start from never count. A 10 x
        // 10 square about (0, 0) turned by 0.125 has corners out to 7.07107, giving bounds of
        // 14.14214.
        if (i == 0 || p.first < minX)
            minX = p.first;
        if (i == 0 || p.first > maxX)
            maxX = p.first;
        if (i == 0 || p.second < minY)
            minY = p.second;
        if (i == 0 || p.second > maxY)
            maxY = p.second;
    }
    out.width = maxX - minX;
    out.height = maxY - minY;
    return out;
}

TZorRect TZorFrame::GetRect() const
{
    const double lf = cx - width / 2;
    const double tf = cy - height / 2;
    const double rf = lf + width;
    const double bf = tf + height;
    TZorRect r;
    r.left = RoundHalfAway(lf);
    r.top = RoundHalfAway(tf);
    r.right = RoundHalfAway(rf);
    r.bottom = RoundHalfAway(bf);
    int w = RoundHalfAway(width);
    int h = RoundHalfAway(height);
    // A width too small to round to 1 still takes one unit, with its sign. From 3 to 3.25 both
    // edges round to 3, w becomes 1 and the right edge moves to 4. A width of exactly 0 stays
    // empty.
    if (w == 0)
        w = SignOf(rf - lf);
    if (h == 0)
        h = SignOf(bf - tf);
    // Correct the edge that rounding moved further, so the rectangle keeps the rounded size.
    if (r.right - r.left > w) {
        // From 0.25 to 1.5 the edges round to 0 and 2, but the width 1.25 rounds to 1. The right
        // edge moved further (0.5 against 0.25), so it comes back to 1. On a tie the right edge
        // moves.
        if (lf - r.left > r.right - rf)
            r.left += 1;
        else
            r.right -= 1;
    } else if (r.right - r.left < w) {
        // From 0.5 to 2.25 the edges round to 1 and 2, but the width 1.75 rounds to 2, so the left
        // edge goes back to 0. On a tie the left edge moves.
        if (r.left - lf >= rf - r.right)
            r.left -= 1;
        else
            r.right += 1;
    }
    // Ties fall the other way from the horizontal case: the top edge moves to shrink the rectangle
    // and the bottom edge to grow it.
    if (r.bottom - r.top > h) {
        if (tf - r.top >= r.bottom - bf)
            r.top += 1;
        else
            r.bottom -= 1;
    } else if (r.bottom - r.top < h) {
        if (r.top - tf > bf - r.bottom)
            r.top -= 1;
        else
            r.bottom += 1;
    }
    return r;
}

} // namespace zorImage
