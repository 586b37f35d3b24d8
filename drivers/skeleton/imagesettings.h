// DriverImageSettings: the part of a driver's settings record that every file-writing driver
// holds alike (the image file's format and quality, the colour profile and the sharpening) with
// its bag keys, which each driver places among its own in its order.
#pragma once

#include "drivers/skeleton/bagvalues.h"

#include <initializer_list>

struct DriverImageSettings {
    std::int32_t imageFormat = 0;
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;

    // "Image Format" and "Image Quality".
    BagFields FormatFields() { return {BagInt("Image Format", imageFormat), BagInt("Image Quality", quality)}; }
    // "ICMProfile" and the three sharpening keys, the last of every driver's bag.
    BagFields ColourFields()
    {
        return {BagText("ICMProfile", icmProfile), BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel), BagShort("Sharpen Strength", sharpenStrength)};
    }
    bool SameImageSettings(const DriverImageSettings& o) const
    {
        return imageFormat == o.imageFormat && quality == o.quality && icmProfile == o.icmProfile &&
               sharpenOn == o.sharpenOn && sharpenKernel == o.sharpenKernel && sharpenStrength == o.sharpenStrength;
    }
};

// The lists one after the other, in their order.
inline BagFields JoinBagFields(std::initializer_list<BagFields> parts)
{
    BagFields joined;
    for (const BagFields& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}
