// The geometry the image composition control computes with: bounding boxes of rotated frames,
// the selection frames with their union, the grid axis records that also snap the mouse, and
// the ruler scales.
#pragma once

#include "core/zorframe.h"

#include <cstdint>
#include <vector>

// A position in a composition's units from its top-left corner.
struct FramePoint {
    int units = 0;
    double x = 0;
    double y = 0;
};

struct RotatedBounds {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// The axis-aligned box around a rotated frame.
RotatedBounds GetRotatedBounds(const zorImage::TZorFrame& frame);
// Gives the frame the box, keeping its rotation.
void SetRotatedBounds(zorImage::TZorFrame& frame, double left, double right, double top, double bottom);

// The default frame: units 2, centre 0, size 1 by 1, no rotation.
zorImage::TZorFrame DefaultFrame();

// The frames of the selected items in the composition's units and their common box.
class CSelectionFrames {
public:
    // False (nothing added) for a frame that cannot be converted to the union's units.
    bool Add(const zorImage::TZorFrame& frame);
    // Removes the first stored frame equal to the given one in its units; false when none is.
    bool Remove(const zorImage::TZorFrame& frame);
    void Empty();
    const std::vector<zorImage::TZorFrame>& Frames() const { return m_frames; }
    const zorImage::TZorFrame& Union() const { return m_union; }

private:
    void Enlarge(const zorImage::TZorFrame& frame);
    std::vector<zorImage::TZorFrame> m_frames;
    zorImage::TZorFrame m_union = DefaultFrame();
};

// One axis of the grid (and of snapping): spacings in pixels and in the composition's units.
struct GridAxis {
    float majorPixels = 0;
    float minorPixels = 0;
    double majorUnits = 0;
    double minorUnits = 0;
    std::uint32_t subdivisions = 0;
};

struct GridSpacing {
    GridAxis x;
    GridAxis y;
    int units = 0;
};

enum class GridBuilder { Inch, Metric, Percent };

// The axis for a resolution, pixels per unit, major spacing in units and subdivisions: the
// major spacing doubles until it is at least half an inch (or centimetre) on the screen, minor
// marks stay at least four pixels apart.
GridAxis BuildGridAxis(GridBuilder builder, double dpi, float pixelsPerUnit, double major, std::uint32_t subdivisions,
                       bool metric);

// A coordinate snapped to the nearest grid line of the axis from the origin; units gets the
// snapped distance in the axis's units (negative before the origin).
int SnapAxis(int coordinate, int origin, const GridAxis& axis, double* units);

enum class RulerScale { Metric, Inch };

// Tick offsets (pixels from the start) and heights (percent of the ruler) along a length;
// returns the label step (0 without ticks).
int BuildRulerTicks(RulerScale scale, double dpi, double pixelsPerUnit, int length, std::vector<int>* offsets,
                    std::vector<int>* heights);
// The height pattern used at a pixels-per-unit value after doubling.
std::vector<int> RulerPattern(RulerScale scale, double pixelsPerUnit);
