// The exports of the Noritsu net-order driver's library.
#include "drivers/caspel/caspel.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(CaspelModule)
