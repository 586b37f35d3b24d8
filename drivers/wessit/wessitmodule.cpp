// The Noritsu hot-folder driver's module: its class and strings.
#include "drivers/wessit/wessit.h"

namespace {
// Text 100 is the class's description in the module below; 203 is reported by get_PageOrientation
// with the page's two sides in inches.
const DriverStringTable kStrings{
    {100, 0x0409, "Noritsu Hot Folder"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {203, 0x0409, "No paper size found for %1\"x%2\""},
};
} // namespace

const DriverModule& WessitModule()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid.
    static const DriverModule module{
        {{CLSID_RastrelWessit, "Quorbis.Rastrel.Wessit", 100, &CreateDriverObject<Wessit>}},
        LIBID_RastrelWessit,
        "Wessit",
        &kStrings,
    };
    return module;
}
