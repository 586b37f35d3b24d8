// LambdaSettings: the marker-file driver's settings record (one for both printers) and its bag
// keys; "Media" is the Theta's only.
#pragma once

#include "drivers/skeleton/bagvalues.h"

struct LambdaSettings {
    std::int32_t dpi = 200;
    QString pathBatch;
    QString pathImages;
    std::int32_t lengthWidth = 0; // 0 none, 1 paper along X, 2 along Y
    std::int32_t media = 0;       // 0 automatic, 1 and 2 the cassettes
    bool uncPaths = false;
    bool header = true;
    bool lengthOffset = true;
    QString saturation;
    QString contrast;
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    std::int32_t imageFormat = 0; // always JPEG

    BagFields Fields(bool theta, bool saving)
    {
        BagFields f{BagInt("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages)};
        if (saving)
            f.push_back(BagBool("Header", header));
        f.push_back(BagInt("Length Width", lengthWidth));
        if (theta)
            f.push_back(BagInt("Media", media));
        f.push_back(BagBool("UNC Paths", uncPaths));
        if (!saving)
            f.push_back(BagBool("Header", header));
        f.push_back(BagBool("Length Offset", lengthOffset));
        for (BagField b : {BagText("Saturation", saturation), BagText("Contrast", contrast), BagInt("Image Quality", quality),
                           BagText("ICMProfile", icmProfile), BagBool("Sharpen On", sharpenOn),
                           BagShort("Sharpen Kernel", sharpenKernel), BagShort("Sharpen Strength", sharpenStrength)})
            f.push_back(b);
        return f;
    }
    BagFields LoadFields() { return Fields(false, false); }
    BagFields SaveFields() { return Fields(false, true); }
};
