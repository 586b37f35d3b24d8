// OlvaneSettings: the XML order-file driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/bagvalues.h"

struct OlvaneSettings {
    std::int32_t dpi = 300;
    QString pathBatch;
    QString pathImages;
    QString customer;
    QString material = QStringLiteral("Any");
    QString manufacturer = QStringLiteral("Any");
    std::int32_t profiling = 0;
    bool submitOnHold = false;
    bool printJobs = true;
    std::int32_t imageFormat = 0;
    std::int32_t quality = 2;
    QString icmProfile;
    bool sharpenOn = false;
    std::int16_t sharpenKernel = 3;
    std::int16_t sharpenStrength = 50;

    BagFields LoadFields()
    {
        return {BagDpi("DPI", dpi),          BagText("Path Batch", pathBatch),   BagText("Path Images", pathImages),
                BagText("Customer", customer), BagText("Material", material),    BagText("Manufacturer", manufacturer),
                BagInt("Profiling", profiling), BagBool("SubmitOnHold", submitOnHold), BagBool("PrintJobs", printJobs),
                BagInt("Image Format", imageFormat), BagInt("Image Quality", quality), BagText("ICMProfile", icmProfile),
                BagBool("Sharpen On", sharpenOn), BagShort("Sharpen Kernel", sharpenKernel),
                BagShort("Sharpen Strength", sharpenStrength)};
    }
    BagFields SaveFields() { return LoadFields(); }
};
