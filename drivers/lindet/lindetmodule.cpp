// The Fuji Lindet driver's module: its class and strings.
#include "drivers/lindet/lindet.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Fuji Lindet / Pic Pro 2"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {205, 0x0409, "No size found for %1\"x%2\""},
};
} // namespace

const DriverModule& LindetModule()
{
    static const DriverModule module{
        {{CLSID_RastrelLindet, "Quorbis.Rastrel.Lindet", 100, &CreateDriverObject<Lindet>}},
        LIBID_RastrelLindet,
        "Lindet",
        &kStrings,
    };
    return module;
}
