// CaspelSettings: the Noritsu net-order driver's settings record and its bag keys. The print
// channels are kept as a size table whose codes are the channel numbers.
#pragma once

#include "drivers/skeleton/bagvalues.h"
#include "drivers/skeleton/papersize.h"

struct CaspelSettings {
    std::int32_t dpi = 250;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable channels; // code: the channel number, at least two digits
    std::int32_t surface = 1;
    bool newUnits = false;
    std::int32_t imageFormat = 0; // 0 JPEG, 1 TIFF
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    QString channelsText; // the stored form of the channels while the bag is read or written

    BagFields Fields(bool saving)
    {
        BagFields f{BagInt("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages),
                    BagText("Channels", channelsText)};
        if (saving)
            f.push_back(BagBool("New Units", newUnits));
        f.push_back(BagInt("Surface", surface));
        if (!saving)
            f.push_back(BagBool("New Units", newUnits));
        for (BagField b : {BagInt("Image Format", imageFormat), BagInt("Image Quality", quality),
                           BagText("ICMProfile", icmProfile), BagBool("Sharpen On", sharpenOn),
                           BagShort("Sharpen Kernel", sharpenKernel), BagShort("Sharpen Strength", sharpenStrength)})
            f.push_back(b);
        return f;
    }
    BagFields LoadFields() { return Fields(false); }
    BagFields SaveFields() { return Fields(true); }
};
