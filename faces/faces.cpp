// The parts of the face service interface that every engine shares.
#include "faces/faces.h"

#include <algorithm>
#include <cmath>

int FaceSizeLimit::MinimumPixels(int imageWidth) const
{
    double pixels;
    if (mode == 0)
        pixels = value;
    else if (mode == 1)
        pixels = double(imageWidth) * value;
    else
        return 50;
    // Truncated toward zero; a NaN or a huge value is no size at all.
    if (!(pixels < 1e9))
        pixels = pixels > 0 ? 1e9 : 0;
    return std::max(20, int(std::trunc(pixels)));
}

Faces::TemplateIndex::~TemplateIndex() = default;
Faces::~Faces() = default;
