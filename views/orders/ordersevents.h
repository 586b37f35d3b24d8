// The events of the orders filter bar, raised through the document: the filter or the sort of
// the order lists changed.
#pragma once

#include "document/documentevents.h"

ORVANTA_PLAIN_EVENT(OrdersFilterEvent)
ORVANTA_PLAIN_EVENT(OrdersSortEvent)
