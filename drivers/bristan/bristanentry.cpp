// The exports of the Kodak command-script driver's library.
#include "drivers/bristan/bristan.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(BristanModule)
