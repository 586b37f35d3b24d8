// The Noritsu net-order driver's module: its class and strings.
#include "drivers/caspel/caspel.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Noritsu Caspel"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {205, 0x0409, "No channel found for %1\"x%2\""},
};
} // namespace

const DriverModule& CaspelModule()
{
    static const DriverModule module{
        {{CLSID_RastrelCaspel, "Quorbis.Rastrel.Caspel", 100, &CreateDriverObject<Caspel>}},
        LIBID_RastrelCaspel,
        "Caspel",
        &kStrings,
    };
    return module;
}
