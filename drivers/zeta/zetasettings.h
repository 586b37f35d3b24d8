// ZetaSettings: the settings record of the Zeta and Zeta Plus driver and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"

struct ZetaSettings {
    std::int32_t dpi = 200; // the model's low resolution
    QString pathJds;
    QString pathImages;
    std::int32_t imageFormat = 1; // 1 JPEG, any other value TIFF
    std::int32_t quality = 2;
    bool backprintOn = false;
    bool descriptiveJdsNames = true;
    bool descriptiveImageNames = true;
    float paperSize = 12.0f; // loaded paper, inches
    QString paperSizeText;   // the bag's form of paperSize, "%g"
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;

    BagFields Fields()
    {
        return {BagInt("DPI", dpi),
                BagText("Path JDS", pathJds),
                BagText("Path Images", pathImages),
                BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality),
                BagBool("Backprint On", backprintOn),
                BagBool("Descriptive JDS Names", descriptiveJdsNames),
                BagBool("Descriptive Image Names", descriptiveImageNames),
                BagText("Loaded Paper Size", paperSizeText),
                BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields LoadFields() { return Fields(); }
    BagFields SaveFields() { return Fields(); }
};
