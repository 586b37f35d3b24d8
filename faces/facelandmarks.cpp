/*
 * Takes points out of a flat landmark array and extends the line from lower point to upper
 * midpoint up to the head top.
 */
#include "faces/facelandmarks.h"

#include <cmath>
#include <limits>

namespace FaceLandmarks {

namespace {

QPointF Landmark(const Points& landmarks, int index)
{
    // x and y alternate, so landmark 20 is elements 40 and 41.
    return QPointF(landmarks[size_t(2 * index)], landmarks[size_t(2 * index + 1)]);
}

} // namespace

QPointF UpperMidpoint(const Points& landmarks) { return (Landmark(landmarks, 0) + Landmark(landmarks, 3)) / 2; }

QPointF LowerPoint(const Points& landmarks) { return Landmark(landmarks, 20); }

QPointF HeadTop(const Points& landmarks, double pitch)
{
    const double cosine = std::cos(pitch * 2 * M_PI);
    if (cosine == 0) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return QPointF(nan, nan);
    }
    const QPointF lower = LowerPoint(landmarks);
    // With pitch 0, lower y 0.3 and upper y -0.1, the top is 0.3 - 0.4 x 2 = -0.5.
    return lower - (lower - UpperMidpoint(landmarks)) * 2 / cosine;
}

} // namespace FaceLandmarks
