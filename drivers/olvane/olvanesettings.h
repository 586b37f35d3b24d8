// OlvaneSettings: the XML order-file driver's settings record and its bag keys.
#pragma once

#include "drivers/skeleton/imagesettings.h"

// Holds the values that the setup dialog edits and the driver writes into each order, and ties
// each to its bag key.
struct OlvaneSettings : DriverImageSettings {
    std::int32_t dpi = 300;
    QString pathBatch;
    QString pathImages;
    QString customer;
    // Matches the first entry of the driver's list, as does the manufacturer below.
    QString material = QStringLiteral("Any");
    QString manufacturer = QStringLiteral("Any");
    // Position in the dialog's profiling list, 0 to 2.
    std::int32_t profiling = 0;
    bool submitOnHold = false;
    bool printJobs = true;

    BagFields LoadFields()
    {
        return JoinBagFields({{BagDpi("DPI", dpi), BagText("Path Batch", pathBatch), BagText("Path Images", pathImages),
                               BagText("Customer", customer), BagText("Material", material),
                               BagText("Manufacturer", manufacturer), BagInt("Profiling", profiling),
                               BagBool("SubmitOnHold", submitOnHold), BagBool("PrintJobs", printJobs)},
                              FormatFields(), ColourFields()});
    }
    // Loading and saving share one list, so a field added there is both read and written.
    BagFields SaveFields() { return LoadFields(); }
};
