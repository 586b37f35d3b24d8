// The exports of the Fuji Parvo driver's library.
#include "drivers/parvo/parvo.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(ParvoModule)
