// The exports of the Fuji Lindet driver's library.
#include "drivers/lindet/lindet.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(LindetModule)
