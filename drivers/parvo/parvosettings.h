// ParvoSettings: the Fuji Parvo order-folder driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"
#include "drivers/skeleton/papersize.h"

struct ParvoSettings : DriverImageSettings {
    std::int32_t dpi = 303;
    QString deviceName = QStringLiteral("Frontier-sRGB");
    QString path;
    std::int32_t folderFormat = 0; // 0 random number, 1 file name and number
    PaperSizeTable sizes;
    bool newUnits = false; // the module's unit for new sizes, carried through the bag
    bool dscColourSpace = false;
    // imageFormat: 0 JPEG, 1 TIFF, 2 BMP
    QString sizesText; // the stored form of the sizes while the bag is read or written

    BagFields LoadFields()
    {
        return JoinBagFields({{BagDpi("DPI", dpi), BagText("Device Name", deviceName), BagText("Path", path),
                               BagInt("Folder Format", folderFormat), BagText("Sizes", sizesText),
                               BagBool("New Units", newUnits), BagBool("DSC COlour Space", dscColourSpace)},
                              FormatFields(), ColourFields()});
    }
    BagFields SaveFields() { return LoadFields(); }
};
