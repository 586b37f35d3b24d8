// Placement of the scaled bitmap: single-precision factors, rounded sizes, centring that truncates.
#include "bmptool/placement.h"

namespace diffel {

QRect PlaceScaled(const QRect& area, const QSize& bitmap, float factor)
{
    // Adding 0.5 before the truncating cast rounds a non-negative size to the nearest pixel.
    const int w = int(float(bitmap.width()) * factor + 0.5f);
    const int h = int(float(bitmap.height()) * factor + 0.5f);
    const int dx = area.width() - w;
    const int dy = area.height() - h;
    // Division truncates toward zero, so dx - dx / 2 is the larger half. A leftover of 3 moves the
    // bitmap 2 right; an overhang of 3 gives -3 + 1 = -2.
    return QRect(area.x() + dx - dx / 2, area.y() + dy - dy / 2, w, h);
}

QRect ScaleToFit(const QRect& area, const QSize& bitmap)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return area;
    const float fx = float(area.width()) / float(bitmap.width());
    const float fy = float(area.height()) / float(bitmap.height());
    // The smaller factor keeps both sides inside: 400x200 in 800x600 has factors 2 and 3, giving
    // 800x400 placed 100 down.
    return PlaceScaled(area, bitmap, fx < fy ? fx : fy);
}

QRect ScaleToFill(const QRect& area, const QSize& bitmap)
{
    if (bitmap.width() == 0 || bitmap.height() == 0)
        return area;
    const float fx = float(area.width()) / float(bitmap.width());
    const float fy = float(area.height()) / float(bitmap.height());
    // The larger factor covers both sides: 400x200 in 800x600 becomes 1200x600, starting 200 left
    // of the area.
    return PlaceScaled(area, bitmap, fx <= fy ? fy : fx);
}

} // namespace diffel
