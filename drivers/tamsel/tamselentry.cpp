// The exports of the order-host driver's library.
#include "drivers/tamsel/tamsel.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(TamselModule)
