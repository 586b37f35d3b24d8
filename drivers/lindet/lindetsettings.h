// LindetSettings: the Fuji Lindet order-file driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"
#include "drivers/skeleton/papersize.h"

struct LindetSettings {
    std::int32_t dpi = 303;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable sizes;
    bool newUnits = false; // the module's unit for new sizes, carried through the bag
    std::int32_t imageFormat = 0; // 0 JPEG, 1 TIFF, 2 BMP
    std::int32_t quality = 2;
    bool surfaceEnabled = false;
    QString surface;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    QString sizesText; // the stored form of the sizes while the bag is read or written

    BagFields LoadFields()
    {
        return {BagDpi("DPI", dpi),
                BagText("Path Batch", pathBatch),
                BagText("Path Images", pathImages),
                BagText("Sizes", sizesText),
                BagBool("New Units", newUnits),
                BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality),
                BagBool("Surface Enabled", surfaceEnabled),
                BagText("Surface", surface),
                BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
};
