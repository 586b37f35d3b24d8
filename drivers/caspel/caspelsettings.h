// CaspelSettings: the Noritsu net-order driver's settings record and its bag keys. The print
// channels are kept as a size table whose codes are the channel numbers.
#pragma once

#include "drivers/skeleton/imagesettings.h"
#include "drivers/skeleton/papersize.h"

struct CaspelSettings : DriverImageSettings {
    std::int32_t dpi = 250;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable channels; // code: the channel number, at least two digits
    std::int32_t surface = 1;
    bool newUnits = false;
    // imageFormat: 0 JPEG, 1 TIFF
    QString channelsText; // the stored form of the channels while the bag is read or written

    BagFields Fields(bool saving)
    {
        const BagField units = BagBool("New Units", newUnits);
        const BagField surfaceField = BagInt("Surface", surface);
        return JoinBagFields({{BagInt("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages),
                               BagText("Channels", channelsText)},
                              saving ? BagFields{units, surfaceField} : BagFields{surfaceField, units},
                              FormatFields(), ColourFields()});
    }
    BagFields LoadFields() { return Fields(false); }
    BagFields SaveFields() { return Fields(true); }
};
