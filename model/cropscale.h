// The crop offset and zoom of an image, with its construction rule and archive record.
#pragma once

#include <cstdint>

class Archive;

// Offsets are fractions of the image (-1.5 to 1.5); scale is the zoom (0.15 to 5, 1 none).
class CropScale {
public:
    static constexpr double MinOffset = -1.5;
    static constexpr double MaxOffset = 1.5;
    static constexpr double MinScale = 0.15;
    static constexpr double MaxScale = 5.0;

    CropScale() = default;
    // Values in range are kept rounded to hundredths; otherwise each is clamped, unrounded.
    CropScale(double x, double y, double scale);

    // The crop of an image in a view set: the view's offsets added to the image's, the scales
    // multiplied, normalised as the constructor does.
    static CropScale Combine(const CropScale& view, const CropScale& image);

    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    // The aspect ratio the image is trimmed to (trimX:trimY) when trimOn is set; filled from the
    // job's settings when the image's own crop is read, carried unchanged otherwise.
    bool trimOn = false;
    std::int32_t trimX = 1;
    std::int32_t trimY = 1;

    // Neutral: no offset, no zoom, no trim.
    bool IsNeutral() const { return x == 0.0 && y == 0.0 && scale == 1.0 && !trimOn; }

    bool operator==(const CropScale& o) const
    {
        return x == o.x && y == o.y && scale == o.scale && trimOn == o.trimOn && trimX == o.trimX && trimY == o.trimY;
    }
    bool operator!=(const CropScale& o) const { return !(*this == o); }
};

// Rounds to hundredths, halves away from zero.
double RoundToHundredths(double value);

// The record as it stands: the reader does not normalise, so stored values survive.
Archive& ReadArchiveCropScale(Archive& ar, CropScale& crop);
Archive& WriteArchiveCropScale(Archive& ar, const CropScale& crop);
