// The exports of the marker-file driver's library.
#include "drivers/lambda/lambda.h"
#include "platform/com/serverentry.h"

ORVANTA_DRIVER_ENTRY_POINTS(LambdaModule)
