// TamselSettings: the order-host driver's settings record and its bag keys, in the order Load
// reads them. The fixed paper width travels as "%g" text.
#pragma once

#include "drivers/skeleton/bagvalues.h"

struct TamselSettings {
    QString host;
    std::int32_t port = 5000;
    bool autoRequest = true;
    std::int32_t imageFormat = 1; // 0 BMP or TGA, 1 PNG or PCX, 2 JPEG
    bool autoPaper = true;
    float paperWidth = 0;         // inches
    QString paperWidthText;       // the bag's form of paperWidth
    std::int32_t paperSurface = 0; // 1 to 4
    bool cutFlag = false;
    bool cmsFlag = false;
    QString icmProfile = QStringLiteral("sRGB Color Space Profile.icm");
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;
    // Common fields the host's format answer does not take from here.
    std::int32_t dpi = 0;
    std::int32_t quality = 0;

    BagFields Fields()
    {
        return {BagText("Tamsel Host", host),          BagInt("Tamsel Port", port),
                BagBool("Auto Request", autoRequest),  BagInt("Image Format", imageFormat),
                BagBool("Auto Paper", autoPaper),      BagText("Paper Width", paperWidthText),
                BagInt("Paper Surface", paperSurface), BagBool("Cut Flag", cutFlag),
                BagBool("CMS Flag", cmsFlag),          BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn),      BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields LoadFields() { return Fields(); }
    BagFields SaveFields() { return Fields(); }
};
