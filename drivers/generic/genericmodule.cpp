// The generic driver's module: its class, strings and entry points.
#include "drivers/generic/generic.h"
#include "drivers/skeleton/drivermodule.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Generic Bitmap"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
};
} // namespace

const DriverModule& GenericModule()
{
    static const DriverModule module{
        {{CLSID_RastrelGeneric, "Quorbis.Rastrel.Generic", 100, &CreateDriverObject<Generic>}},
        LIBID_RastrelGeneric,
        "Generic",
        &kStrings,
    };
    return module;
}
