// The exports of the Zeta driver's library.
#include "drivers/zeta/zeta.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(ZetaModule)
