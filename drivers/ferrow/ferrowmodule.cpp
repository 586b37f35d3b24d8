// The d-lab driver's module: its class and strings.
#include "drivers/ferrow/ferrow.h"

namespace {
const DriverStringTable kStrings{
    {100, 0x0409, "Agfa d-lab"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
};
} // namespace

const DriverModule& FerrowModule()
{
    static const DriverModule module{
        {{CLSID_RastrelFerrow, "Quorbis.Rastrel.Ferrow", 100, &CreateDriverObject<Ferrow>}},
        LIBID_RastrelFerrow,
        "Ferrow",
        &kStrings,
    };
    return module;
}
