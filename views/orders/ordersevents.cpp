/*
 * Keeps the destructors of the order filter, sort and selection events out of line, defined once
 * for the program.
 */
#include "views/orders/ordersevents.h"

#include "views/orders/orderselectevents.h"

OrdersFilterEvent::~OrdersFilterEvent() = default;
OrdersSortEvent::~OrdersSortEvent() = default;

SelectOrderItemEvent::~SelectOrderItemEvent() = default;
SelectOrderFamilyEvent::~SelectOrderFamilyEvent() = default;
SelectOrderFolderEvent::~SelectOrderFolderEvent() = default;
