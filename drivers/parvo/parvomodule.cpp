// The Fuji Parvo driver's module: its class and strings.
#include "drivers/parvo/parvo.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Fuji Parvo"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {205, 0x0409, "No size found for %1\"x%2\""},
};
} // namespace

const DriverModule& ParvoModule()
{
    static const DriverModule module{
        {{CLSID_RastrelParvo, "Quorbis.Rastrel.Parvo", 100, &CreateDriverObject<Parvo>}},
        LIBID_RastrelParvo,
        "Parvo",
        &kStrings,
    };
    return module;
}
