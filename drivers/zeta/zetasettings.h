// ZetaSettings: the settings record of the Zeta and Zeta Plus driver and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"

struct ZetaSettings : DriverImageSettings {
    ZetaSettings() { imageFormat = 1; } // 1 JPEG, any other value TIFF

    std::int32_t dpi = 200; // the model's low resolution
    QString pathJds;
    QString pathImages;
    bool backprintOn = false;
    bool descriptiveJdsNames = true;
    bool descriptiveImageNames = true;
    float paperSize = 12.0f; // loaded paper, inches
    QString paperSizeText;   // the bag's form of paperSize, "%g"

    BagFields Fields()
    {
        return JoinBagFields({{BagInt("DPI", dpi), BagText("Path JDS", pathJds), BagText("Path Images", pathImages)},
                              FormatFields(),
                              {BagBool("Backprint On", backprintOn), BagBool("Descriptive JDS Names", descriptiveJdsNames),
                               BagBool("Descriptive Image Names", descriptiveImageNames),
                               BagText("Loaded Paper Size", paperSizeText)},
                              ColourFields()});
    }
    BagFields LoadFields() { return Fields(); }
    BagFields SaveFields() { return Fields(); }
};
