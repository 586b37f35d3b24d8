// The Kodak command-script driver's module: its class and strings.
#include "drivers/bristan/bristan.h"

namespace {
// Text 205 is filled by get_PageOrientation with the two page dimensions, in that order. Number
// 100 is also used in the class entry below.
const DriverStringTable kStrings{
    {100, 0x0409, "Kodak Bristan"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {205, 0x0409, "No size found for %1\"x%2\""},
};
} // namespace

const DriverModule& BristanModule()
{
    static const DriverModule module{
        {{CLSID_RastrelBristan, "Quorbis.Rastrel.Bristan", 100, &CreateDriverObject<Bristan>}},
        LIBID_RastrelBristan,
        "Bristan",
        &kStrings,
    };
    return module;
}
