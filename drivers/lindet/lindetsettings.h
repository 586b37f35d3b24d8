// LindetSettings: the Fuji Lindet order-file driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"
#include "drivers/skeleton/papersize.h"

struct LindetSettings : DriverImageSettings {
    std::int32_t dpi = 303;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable sizes;
    bool newUnits = false; // the module's unit for new sizes, carried through the bag
    // imageFormat: 0 JPEG, 1 TIFF, 2 BMP
    bool surfaceEnabled = false;
    QString surface;
    QString sizesText; // the stored form of the sizes while the bag is read or written

    BagFields LoadFields()
    {
        return JoinBagFields({{BagDpi("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages),
                               BagText("Sizes", sizesText), BagBool("New Units", newUnits)},
                              FormatFields(),
                              {BagBool("Surface Enabled", surfaceEnabled), BagText("Surface", surface)},
                              ColourFields()});
    }
    BagFields SaveFields() { return LoadFields(); }
};
