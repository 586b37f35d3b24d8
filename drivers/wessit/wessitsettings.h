// WessitSettings: the Noritsu hot-folder driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"

#include <vector>

struct WessitSettings {
    std::int32_t dpi = 250;
    QString path;
    std::vector<double> paperWidths; // millimetres, in the user's order
    std::int32_t surface = 1;
    bool cms = false;
    bool paperFittingCrop = false;
    std::int32_t imageFormat = 0; // 0 JPEG, 1 TIFF
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    QString widthsText; // the stored form of the widths while the bag is read or written

    BagFields LoadFields()
    {
        return {BagInt("DPI", dpi),
                BagText("Path", path),
                BagText("Paper Widths", widthsText),
                BagInt("Surface", surface),
                BagBool("CMS", cms),
                BagBool("Paper Fitting", paperFittingCrop),
                BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality),
                BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
};
