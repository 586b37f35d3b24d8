// The crop offset and zoom of an image, with its construction rule and archive record.
#include "model/cropscale.h"

#include "core/archive.h"

#include <QtGlobal>
#include <cmath>
#include <cstdint>

namespace {
// The major version is in the high byte, and it is the only part the reader checks: 0x0105 would
// still be read, 0x0200 refused.
constexpr WORD CropScaleSchema = 0x0100;

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}
} // namespace

double RoundToHundredths(double value)
{
    // NaN fails the comparison below as well and comes back unchanged, so it never reaches the
    // integer cast.
    const double product = value * 100.0;
    // Values this large cannot be in range; keep them away from the 32-bit truncation.
    if (!(std::fabs(product) < 2147483647.0))
        return value;
    // The cast truncates toward zero, so half is added away from zero first: 0.126 gives 12.6,
    // 13.1, 13 and then 0.13.
    const double shifted = product > 0 ? product + 0.5 : product - 0.5;
    return double(std::int32_t(shifted)) / 100.0;
}

CropScale::CropScale(double x_, double y_, double scale_)
{
    const double rx = RoundToHundredths(x_);
    const double ry = RoundToHundredths(y_);
    const double rs = RoundToHundredths(scale_);
    // All or nothing: (0.126, 0, 6) fails on the scale, so no value is rounded and the result is
    // (0.126, 0, 5).
    if (InRange(rs, MinScale, MaxScale) && InRange(rx, MinOffset, MaxOffset) && InRange(ry, MinOffset, MaxOffset)) {
        x = rx;
        y = ry;
        scale = rs;
    } else {
        x = qBound(MinOffset, x_, MaxOffset);
        y = qBound(MinOffset, y_, MaxOffset);
        scale = qBound(MinScale, scale_, MaxScale);
    }
}

CropScale CropScale::Combine(const CropScale& view, const CropScale& image)
{
    // Offsets 1.0 and 1.0 add up to 2.0, which the constructor clamps to 1.5.
    return CropScale(view.x + image.x, view.y + image.y, view.scale * image.scale);
}

Archive& ReadArchiveCropScale(Archive& ar, CropScale& crop)
{
    const WORD schema = ar.ReadSchema();
    if ((schema >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // The trim members are not in the record and keep the values crop came with.
    double values[3];
    ar.ReadFixed(values, sizeof values);
    crop.x = values[0];
    crop.y = values[1];
    crop.scale = values[2];
    return ar;
}

Archive& WriteArchiveCropScale(Archive& ar, const CropScale& crop)
{
    ar.WriteSchema(CropScaleSchema);
    const double values[3] = {crop.x, crop.y, crop.scale};
    ar.Write(values, sizeof values);
    return ar;
}
