// The exports of the XML order-file driver's library.
#include "drivers/olvane/olvane.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(OlvaneModule)
