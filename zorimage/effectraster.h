// The raster work of the layer effects: 8-bit planes over device rectangles, box blurs, distance
// fields, dilation, and laying a coloured plane onto a device context.
//
// Every operation is local (a pixel depends only on pixels within a known distance), so a plane
// computed over a band with a margin of that distance holds exactly the values the whole
// rectangle would: banded printing draws what one band draws.
#pragma once

#include "platform/gdi/gditypes.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

namespace zorImage {

// 8-bit values over a rectangle of device pixels.
struct EffectPlane {
    QRect rect;
    std::vector<std::uint8_t> values;

    EffectPlane() = default;
    explicit EffectPlane(const QRect& area, std::uint8_t fill = 0);
    std::uint8_t* Row(int y) { return values.data() + std::size_t(y - rect.top()) * std::size_t(rect.width()); }
    const std::uint8_t* Row(int y) const
    {
        return values.data() + std::size_t(y - rect.top()) * std::size_t(rect.width());
    }
    // 0 outside the rectangle.
    std::uint8_t At(int x, int y) const { return rect.contains(x, y) ? Row(y)[x - rect.left()] : 0; }
};

// Distances in pixels over a rectangle; values at or beyond the cap given stand for "far".
struct EffectDistances {
    QRect rect;
    std::vector<float> values;
    float At(int x, int y) const
    {
        return values[std::size_t(y - rect.top()) * std::size_t(rect.width()) + std::size_t(x - rect.left())];
    }
};

// How much of each pixel of area the item covers (255 all), from the coverage mask (0 where the
// item covers, 255 where it does not) whose top left pixel sits at origin; nothing outside it.
EffectPlane ItemCoverage(const QImage& mask, const QPoint& origin, const QRect& area);

// 255 minus each value.
void InvertPlane(EffectPlane& plane);

// Three passes of a box of 2 radius + 1 pixels each way (near a Gaussian of sigma about radius);
// nothing outside the plane's rectangle. A pixel moves with pixels up to 3 radius away.
void BlurPlane(EffectPlane& plane, int radius);

// The same over 16-bit values, row by row (width a row).
void BlurHeights(std::vector<std::uint16_t>& heights, int width, int height, int radius);

// Distance from each pixel to the centre of the nearest pixel of the plane at 128 or more
// (covered), or below 128 (not covered); nearest beyond cap pixels reads cap.
EffectDistances DistanceField(const EffectPlane& plane, bool toCovered, float cap);

// Grows the covered shape by radius pixels, its new edge smoothed over a pixel; a pixel moves
// with pixels up to radius + 1 away. Nothing happens for a radius of 0 or less.
void DilatePlane(EffectPlane& plane, double radius);

// Scales each value by the other plane's (or by 255 minus it when inverted), 255 being 1.
void MultiplyPlane(EffectPlane& plane, const EffectPlane& by, bool inverted);

// Lays colour with the plane's values times opacity as alpha over the part area of the plane
// (device pixels, the device context's logical coordinates).
bool PaintPlane(HDC dc, const EffectPlane& plane, const QRect& area, COLORREF colour, double opacity);

// Lays a picture with alpha at the top left of area.
bool PaintPicture(HDC dc, const QImage& picture, const QRect& area);

// Streaming forms: an effect drawn over a large area holds a few rows at a time rather than planes
// of its whole window, and gives the very values the planes above give.

// The coverage ItemCoverage gives, pixel by pixel, over the whole device plane.
class EffectCoverage {
public:
    EffectCoverage(const QImage& mask, const QPoint& origin) : m_mask(mask), m_origin(origin) {}
    int At(int x, int y) const
    {
        const int mx = x - m_origin.x(), my = y - m_origin.y();
        if (mx < 0 || my < 0 || mx >= m_mask.width() || my >= m_mask.height())
            return 0;
        return 255 - m_mask.constScanLine(my)[mx];
    }
    // Row y over the columns [left, left + n).
    void Row(int y, int left, int n, std::uint8_t* out) const;

private:
    const QImage& m_mask;
    QPoint m_origin;
};

// Row by row downwards, the distances DistanceField gives over a plane of the coverage that
// reaches far enough around: to the nearest covered pixel (toCovered) or uncovered one, capped.
// Each column keeps where its nearest features above and below lie, so a row costs its width.
class EffectDistanceRows {
public:
    EffectDistanceRows(const EffectCoverage& coverage, bool toCovered, float cap, int left, int width);
    // The distances of row y over the columns [left, left + width); rows come in rising order.
    const float* Row(int y);

private:
    bool Feature(int x, int y) const { return (m_coverage.At(x, y) >= 128) == m_toCovered; }

    const EffectCoverage& m_coverage;
    bool m_toCovered;
    float m_cap;
    int m_left, m_width, m_margin, m_farRun;
    float m_far;
    bool m_started = false;
    std::vector<int> m_above, m_below, m_scanned;
    std::vector<float> m_line, m_envelope, m_out;
    std::vector<int> m_v;
    std::vector<double> m_z;
};

// The rows of rect of a plane blurred as BlurPlane (8-bit) or BlurHeights (16-bit) blur it:
// produce gives a row's unblurred values over the columns asked (rows in rising order, from
// 3 radius above rect to 3 radius below), and take receives each blurred row of rect in order.
// The three passes down hold 2 radius + 1 rows each.
template <typename T>
void BlurRowsOfEffect(const QRect& rect, int radius, const std::function<void(int y, int left, int width, T* values)>& produce,
                      const std::function<void(int y, const T* row)>& take);

} // namespace zorImage
