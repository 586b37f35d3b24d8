// The exports of the d-lab driver's library.
#include "drivers/ferrow/ferrow.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(FerrowModule)
