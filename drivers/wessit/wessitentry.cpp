// The exports of the Noritsu hot-folder driver's library.
#include "drivers/wessit/wessit.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(WessitModule)
