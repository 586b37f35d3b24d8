// Geometry of the image composition control.
#include "views/controls/compositegeometry.h"

#include <cmath>
#include <cstdlib>

using zorImage::TZorFrame;

namespace {

// Computes boxes around rotated frames, keeps the common box of a selection, and derives grid and
// ruler spacings from the resolution. CSelectionFrames merges frames by reading their boxes and
// writing the enlarged box back into its union. BuildGridAxis yields the record that SnapAxis
// rounds coordinates with, and BuildRulerTicks picks its pattern from RulerPattern after scaling.
// Apart from the selection's frames and union, the functions keep no state.
constexpr double kTwoPi = 6.283185307179586;

double TurnAngle(double rotation)
{
    double whole = 0;
    // Rotation counts in full turns and whole turns are dropped: 1.25 and 0.25 both give a quarter
    // turn.
    return std::modf(rotation, &whole) * kTwoPi;
}

bool SameFrame(const TZorFrame& a, const TZorFrame& b)
{
    // An exact comparison without tolerance. Units are not compared, so both frames must already
    // be in the same ones.
    return a.cx == b.cx && a.cy == b.cy && a.width == b.width && a.height == b.height && a.rotation == b.rotation;
}

} // namespace

TZorFrame DefaultFrame()
{
    return TZorFrame{zorImage::Parent, 0, 0, 1.0, 1.0, 0};
}

RotatedBounds GetRotatedBounds(const TZorFrame& frame)
{
    const double a = TurnAngle(frame.rotation);
    const double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    // A 4 by 2 frame at a quarter turn has s = 1 and c = 0, which gives half sizes 1 and 2: a box
    // 2 wide and 4 high.
    const double hw = (s * frame.height + c * frame.width) * 0.5;
    const double hh = (s * frame.width + c * frame.height) * 0.5;
    return RotatedBounds{frame.cx - hw, frame.cx + hw, frame.cy - hh, frame.cy + hh};
}

void SetRotatedBounds(TZorFrame& frame, double left, double right, double top, double bottom)
{
    const RotatedBounds now = GetRotatedBounds(frame);
    const double bw = now.right - now.left, bh = now.bottom - now.top;
    const double nw = right - left, nh = bottom - top;
    const double dw = nw - bw, dh = nh - bh;
    const double a = TurnAngle(frame.rotation);
    const double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    // The box's change is passed on to the frame's own sides. At a quarter turn, widening the box
    // from 2 to 3 adds 1 to the height and nothing to the width.
    frame.width += s * dh + c * dw;
    frame.height += s * dw + c * dh;
    frame.cx = left + nw * 0.5;
    frame.cy = top + nh * 0.5;
}

void CSelectionFrames::Enlarge(const TZorFrame& frame)
{
    const RotatedBounds u = GetRotatedBounds(m_union);
    const RotatedBounds f = GetRotatedBounds(frame);
    // Both boxes must be in the union's units; the callers convert first.
    SetRotatedBounds(m_union, std::min(u.left, f.left), std::max(u.right, f.right), std::min(u.top, f.top),
                     std::max(u.bottom, f.bottom));
}

bool CSelectionFrames::Add(const TZorFrame& frame)
{
    if (m_frames.empty()) {
        m_frames.push_back(frame);
        // The first frame sets the union's units and rotation, and later frames are converted to
        // those units.
        m_union = frame;
        return true;
    }
    TZorFrame converted = frame;
    try {
        converted = frame.ConvertTo(m_union.units);
    } catch (const zorimage_exception&) {
        return false;
    }
    // Boxes in different units cannot be merged, so a result in other units is refused before
    // anything is stored.
    if (converted.units != m_union.units)
        return false;
    // The frame is stored as given, not converted, which is why Remove converts its argument for
    // each stored frame.
    m_frames.push_back(frame);
    Enlarge(converted);
    return true;
}

bool CSelectionFrames::Remove(const TZorFrame& frame)
{
    for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
        TZorFrame converted = frame;
        try {
            converted = frame.ConvertTo(it->units);
        } catch (const zorimage_exception&) {
            continue;
        }
        if (!SameFrame(*it, converted))
            continue;
        m_frames.erase(it);
        if (m_frames.empty()) {
            m_union = DefaultFrame();
        } else {
            // A union cannot be shrunk by one frame, so it is rebuilt from those left, in the
            // units of the new first one.
            m_union = m_frames.front();
            for (std::size_t i = 1; i < m_frames.size(); ++i)
                Enlarge(m_frames[i].ConvertTo(m_union.units));
        }
        return true;
    }
    return false;
}

void CSelectionFrames::Empty()
{
    m_frames.clear();
    m_union = DefaultFrame();
}

GridAxis BuildGridAxis(GridBuilder builder, double dpi, float pixelsPerUnit, double major, std::uint32_t subdivisions,
                       bool metric)
{
    GridAxis axis;
    float majorPixels = float(pixelsPerUnit * major);
    std::uint32_t n = subdivisions;
    double m = major;
    // Below one pixel the pixel spacings and subdivisions stay 0. SnapAxis divides by these
    // spacings, so such an axis must not reach it.
    if (majorPixels < 1.0f) {
        axis.majorUnits = m;
        return axis;
    }
    double threshold = dpi * 0.5;
    if (builder == GridBuilder::Metric || (builder == GridBuilder::Percent && metric))
        threshold = (dpi / 2.54) * 0.5;
    // At 96 dpi the inch threshold is 48 pixels: a spacing of 10 pixels for 1 unit becomes 80
    // pixels for 8 units.
    while (majorPixels < threshold) {
        majorPixels *= 2;
        m *= 2;
    }
    // A major spacing of 80 pixels allows at most 20 subdivisions.
    if (double(n) > majorPixels * 0.25)
        n = std::uint32_t(majorPixels * 0.25);
    // Zero subdivisions would otherwise divide by zero below.
    if (n == 0)
        n = 1;
    axis.majorPixels = majorPixels;
    axis.majorUnits = m;
    axis.subdivisions = n;
    axis.minorUnits = m / n;
    axis.minorPixels = float(pixelsPerUnit * axis.minorUnits);
    return axis;
}

int SnapAxis(int coordinate, int origin, const GridAxis& axis, double* units)
{
    // Works on the distance and restores the sign at the end, so both sides of the origin snap
    // alike.
    const int d = std::abs(coordinate - origin);
    int majors = int(float(d) / axis.majorPixels);
    int minors = 0;
    float position = float(majors) * axis.majorPixels;
    if (float(d) > position) {
        minors = int((float(d) - position) / axis.minorPixels);
        position += float(minors) * axis.minorPixels;
        // With majors of 80 and minors of 20 pixels, 95 goes up to 100, while 90 is a tie and
        // stays at 80.
        if (float(d) > position && (position + axis.minorPixels) - float(d) < float(d) - position) {
            ++minors;
            // A full set of minors becomes the next major: 155 rounds to minor 4 of 4 and so to
            // 160.
            if (std::uint32_t(minors) >= axis.subdivisions) {
                ++majors;
                minors = 0;
            }
        }
    }
    int pixels = int(float(minors) * axis.minorPixels + float(majors) * axis.majorPixels + 0.5f);
    double snapped = minors * axis.minorUnits + majors * axis.majorUnits;
    if (coordinate < origin) {
        pixels = -pixels;
        snapped = -snapped;
    }
    if (units)
        *units = snapped;
    return origin + pixels;
}

std::vector<int> RulerPattern(RulerScale scale, double ppu)
{
    // Each entry is one tenth (metric) or one sixteenth (inch) of the label distance; 0 leaves
    // that place without a tick.
    if (scale == RulerScale::Metric) {
        if (ppu >= 40)
            return {100, 25, 25, 25, 25, 50, 25, 25, 25, 25};
        if (ppu >= 8)
            return {100, 0, 0, 0, 0, 50, 0, 0, 0, 0};
        return {100, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    if (ppu >= 64)
        return {100, 13, 25, 13, 50, 13, 25, 13, 75, 13, 25, 13, 50, 13, 25, 13};
    if (ppu >= 32)
        return {100, 0, 25, 0, 50, 0, 25, 0, 75, 0, 25, 0, 50, 0, 25, 0};
    if (ppu >= 16)
        return {100, 0, 0, 0, 50, 0, 0, 0, 75, 0, 0, 0, 50, 0, 0, 0};
    if (ppu >= 8)
        return {100, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0};
    return {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

int BuildRulerTicks(RulerScale scale, double dpi, double ppu, int length, std::vector<int>* offsets,
                    std::vector<int>* heights)
{
    offsets->clear();
    heights->clear();
    // This also keeps the loops finite, since a ppu of 0 would never reach the threshold by
    // doubling.
    if (ppu < 1.0 || length < 1)
        return 0;
    int step = 1;
    const double threshold = scale == RulerScale::Metric ? (dpi / 2.54) * 0.5 : dpi * 0.5;
    while (ppu < threshold) {
        ppu *= 2;
        step *= 2;
    }
    const std::vector<int> pattern = RulerPattern(scale, ppu);
    // The divisor must equal the pattern's length, so that one pass covers one label distance: 80
    // pixels in inch scale give 5 per entry.
    const float increment = float(ppu / (scale == RulerScale::Metric ? 10.0 : 16.0));
    float position = 0.0f;
    for (;;) {
        for (int height : pattern) {
            // The only way out of the endless loop; a tick exactly at the length is still
            // recorded.
            if (position > float(length))
                return step;
            if (height != 0) {
                offsets->push_back(int(position + 0.5f));
                heights->push_back(height);
            }
            position += increment;
        }
    }
}
