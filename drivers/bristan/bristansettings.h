// BristanSettings: the Kodak command-script driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"
#include "drivers/skeleton/papersize.h"

struct BristanSettings : DriverImageSettings {
    std::int32_t dpi = 300;
    QString pathBatch;
    QString pathImages;
    PaperSizeTable layouts;
    QString defaultLayout;
    bool imagesInFolder = false;
    QString orderPrefix;
    bool runOrder = false;
    bool newUnits = false; // the module's unit for new layouts, carried through the bag
    QString layoutsText; // the stored form of the layouts while the bag is read or written

    BagFields LoadFields()
    {
        return JoinBagFields({{BagDpi("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages),
                               BagText("Layouts", layoutsText), BagText("Default Layout", defaultLayout),
                               BagBool("Images In Folder", imagesInFolder), BagText("Order Prefix", orderPrefix),
                               BagBool("Run Order", runOrder), BagBool("New Units", newUnits)},
                              FormatFields(), ColourFields()});
    }
    BagFields SaveFields() { return LoadFields(); }
};
