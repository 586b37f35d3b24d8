// The XML order-file driver's module: its class and strings.
#include "drivers/olvane/olvane.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Olvane"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
};
} // namespace

const DriverModule& OlvaneModule()
{
    static const DriverModule module{
        {{CLSID_RastrelOlvane, "Quorbis.Rastrel.Olvane", 100, &CreateDriverObject<Olvane>}},
        LIBID_RastrelOlvane,
        "Olvane",
        &kStrings,
    };
    return module;
}
