// DriverImageSettings: the part of a driver's settings record that every file-writing driver
// holds alike (the image file's format and quality, the colour profile and the sharpening) with
// its bag keys, which each driver places among its own in its order.
#pragma once

#include "drivers/contract/rastrel.h"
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

// The file format of a driver that writes TIFF (image format 1) or else JPEG at its quality.
inline HRESULT JpegOrTiffFileFormat(_FILE_FORMAT* format, std::int32_t imageFormat, int dpi, std::int32_t quality)
{
    if (!format)
        return E_POINTER;
    const bool tiff = imageFormat == 1;
    *format = {std::int16_t(tiff ? 3 : 10), std::int16_t(dpi), std::int16_t(tiff ? 0 : quality)};
    return S_OK;
}

// The lists one after the other, in their order.
inline BagFields JoinBagFields(std::initializer_list<BagFields> parts)
{
    BagFields joined;
    for (const BagFields& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}
