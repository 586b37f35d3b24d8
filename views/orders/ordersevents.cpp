#include "views/orders/ordersevents.h"

OrdersFilterEvent::~OrdersFilterEvent() = default;
OrdersSortEvent::~OrdersSortEvent() = default;
