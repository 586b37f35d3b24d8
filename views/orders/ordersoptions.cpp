// The bindings of the Orders mode's options.
#include "views/orders/ordersoptions.h"

namespace {

struct OwnValues {
    int filter = 0;
    int sort = 0;
    bool descending = false;
    bool showCompleted = false;
    int queue = 1;
    QString filterSet;
    bool checkPreOrders = false;
};

OwnValues& Own()
{
    static OwnValues own;
    return own;
}

OrdersOptions& Bound()
{
    static OrdersOptions bound{&Own().filter,        &Own().sort,  &Own().descending,    &Own().showCompleted,
                               &Own().queue,         &Own().filterSet, &Own().checkPreOrders};
    return bound;
}

template <typename T>
T* Either(T* place, T* own)
{
    return place ? place : own;
}

} // namespace

OrdersOptions& OrdersOptions::Get() { return Bound(); }

void OrdersOptions::Bind(const OrdersOptions& places)
{
    OrdersOptions& b = Bound();
    OwnValues& own = Own();
    b.ordersFilter = Either(places.ordersFilter, &own.filter);
    b.ordersSort = Either(places.ordersSort, &own.sort);
    b.ordersSortDescending = Either(places.ordersSortDescending, &own.descending);
    b.ordersShowCompleted = Either(places.ordersShowCompleted, &own.showCompleted);
    b.ordersQueue = Either(places.ordersQueue, &own.queue);
    b.ordersFilterSet = Either(places.ordersFilterSet, &own.filterSet);
    b.checkPreOrders = Either(places.checkPreOrders, &own.checkPreOrders);
}

void OrdersOptions::Unbind()
{
    Own() = OwnValues();
    Bind(OrdersOptions{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
}
