// BristanSettings: the Kodak command-script driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"
#include "drivers/skeleton/papersize.h"

struct BristanSettings {
    std::int32_t dpi = 300;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable layouts;
    QString defaultLayout;
    bool imagesInFolder = false;
    QString orderPrefix;
    bool runOrder = false;
    bool newUnits = false; // the module's unit for new layouts, carried through the bag
    std::int32_t imageFormat = 0;
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    QString layoutsText; // the stored form of the layouts while the bag is read or written

    BagFields LoadFields()
    {
        return {BagDpi("DPI", dpi),           BagText("Path Batch", pathBatch),
                BagText("Path Images", pathImages), BagText("Layouts", layoutsText),
                BagText("Default Layout", defaultLayout), BagBool("Images In Folder", imagesInFolder),
                BagText("Order Prefix", orderPrefix), BagBool("Run Order", runOrder),
                BagBool("New Units", newUnits),   BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality), BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn), BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
};
