// The order-host driver's module: its class and strings.
#include "drivers/tamsel/tamsel.h"

namespace {
// Each row is an id, a language (0x0409 is US English) and a text with numbered inserts, so the
// caller's arguments must match in order and type. The numbering differs between similar rows: 206
// takes the procedure first and the code second, while 207 takes text, procedure, code. In 400,
// %2!08lX! pads to eight hex digits, so 1722 prints as 0x000006BA.
const DriverStringTable kStrings{
    {100, 0x0409, "Noritsu Tamsel/Net Order"},
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {200, 0x0409, "Tamsel host name/port has not been set"},
    {201, 0x0409, "Unable to connect to Tamsel host %1:%2\r\n\r\n%3"},
    {202, 0x0409, "Sorry, your %1 is running NetOrder %2!u!.%3!u!.%4!u!.%5!u!. We require version 1.0.4.0 or later. "
                  "Contact Noritsu for an upgrade."},
    {203, 0x0409, "Not all paper magazines report the same DPI (%1!u!/%2!u!)!"},
    {204, 0x0409, "Printer does not have any paper magazines installed!"},
    {205, 0x0409, "The printer has no paper magazine with width %1mm (%2\") and surface %3!u!"},
    {206, 0x0409, "Tamsel error %2!lu! (returned from %1!s!)"},
    {207, 0x0409, "Tamsel error: `%1!s!' (%2!s! returned code %3!lu!)"},
    {300, 0x0409, "Unable to obtain local IP address (winsock error %1!s!)"},
    {400, 0x0409, "RPC error calling %1 (0x%2!08lX!)"},
    {401, 0x0409, "RPC error: %1 (%2 failed)"},
};
} // namespace

const DriverModule& TamselModule()
{
    // Built on the first call and shared by all later ones; it keeps a pointer to kStrings, not a
    // copy.
    static const DriverModule module{
        {{CLSID_RastrelTamsel, "Quorbis.Rastrel.Tamsel", 100, &CreateDriverObject<Tamsel>}},
        LIBID_RastrelTamsel,
        "Tamsel",
        &kStrings,
    };
    return module;
}
