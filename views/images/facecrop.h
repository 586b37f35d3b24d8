// The crop that places an image's one face where the face detection options say: aligned on its
// centre line, on a vertical reference point (face, head or forehead) and scaled to a head height.
#pragma once

#include "model/cropscale.h"
#include "model/imagesrecord.h"

#include <QPointF>

namespace FaceCrop {

// Offsets and scales as the crop record stores them: rounded half away from zero to hundredths,
// refused (false, crop unchanged) outside -1.5 to 1.5 or 0.15 to 5.
bool SetOffset(CropScale& crop, double x, double y);
bool SetScale(CropScale& crop, double scale);

// The derived points of a face, as offsets from its capture centre; NaN where they cannot be had.
// Landmarks the face service did not place take their roles from the eyes and the mouth.
QPointF UpperMidpoint(const ImageFace& face);
QPointF HeadTop(const ImageFace& face);
QPointF Reference(const ImageFace& face, int at);

// Moves and scales crop so that the face sits where the options say; false, leaving crop as it
// was, when a needed point is missing or an offset or scale is refused.
bool AlignCrop(const ImageFace& face, CropScale& crop);

} // namespace FaceCrop
