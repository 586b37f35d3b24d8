// WessitSettings: the Noritsu hot-folder driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"

#include <vector>

struct WessitSettings : DriverImageSettings {
    std::int32_t dpi = 250;
    QString path;
    std::vector<double> paperWidths; // millimetres, in the user's order
    std::int32_t surface = 1;
    bool cms = false;
    bool paperFittingCrop = false;
    // imageFormat: 0 JPEG, 1 TIFF
    QString widthsText; // the stored form of the widths while the bag is read or written

    BagFields LoadFields()
    {
        return JoinBagFields({{BagInt("DPI", dpi), BagText("Path", path), BagText("Paper Widths", widthsText),
                               BagInt("Surface", surface), BagBool("CMS", cms), BagBool("Paper Fitting", paperFittingCrop)},
                              FormatFields(), ColourFields()});
    }
    BagFields SaveFields() { return LoadFields(); }
};
