// The face-landmark geometry the views use: points made of a face's landmarks (offsets from its
// capture centre in fractions of the image) and the head top they lead to.
#pragma once

#include "model/imagesrecord.h"

#include <QPointF>

namespace FaceLandmarks {

using Points = decltype(ImageFace::landmarks);

// The midpoint of landmarks 0 and 3.
QPointF UpperMidpoint(const Points& landmarks);
// Landmark 20.
QPointF LowerPoint(const Points& landmarks);
// L - (L - M) x 2 / cos(pitch x 360 degrees), L the lower point and M the upper midpoint; NaN in
// both when the cosine is 0.
QPointF HeadTop(const Points& landmarks, double pitch);

} // namespace FaceLandmarks
