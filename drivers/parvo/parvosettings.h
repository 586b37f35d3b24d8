// ParvoSettings: the Fuji Parvo order-folder driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"
#include "drivers/skeleton/papersize.h"

struct ParvoSettings {
    std::int32_t dpi = 303;
    QString deviceName = QStringLiteral("Frontier-sRGB");
    QString path;
    std::int32_t folderFormat = 0; // 0 random number, 1 file name and number
    PaperSizeTable sizes;
    bool newUnits = false; // the module's unit for new sizes, carried through the bag
    bool dscColourSpace = false;
    std::int32_t imageFormat = 0; // 0 JPEG, 1 TIFF, 2 BMP
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    QString sizesText; // the stored form of the sizes while the bag is read or written

    BagFields LoadFields()
    {
        return {BagDpi("DPI", dpi),
                BagText("Device Name", deviceName),
                BagText("Path", path),
                BagInt("Folder Format", folderFormat),
                BagText("Sizes", sizesText),
                BagBool("New Units", newUnits),
                BagBool("DSC COlour Space", dscColourSpace),
                BagInt("Image Format", imageFormat),
                BagInt("Image Quality", quality),
                BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),
                BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
};
