// The exports of the generic driver's library.
#include "drivers/generic/generic.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(GenericModule)
