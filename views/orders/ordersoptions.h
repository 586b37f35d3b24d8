// The program options the Orders mode reads. The options object lives in the application, which
// binds them at start-up; unbound, each is a value of its own with the built-in default.
#pragma once

#include <QString>

struct OrdersOptions {
    // 0 all, 1 paper, 2 online, 3 front end.
    int* ordersFilter;
    // 0 date, 1 key, 2 customer.
    int* ordersSort;
    bool* ordersSortDescending;
    bool* ordersShowCompleted;
    // 0 default queue, 1 the printers' queues, 2 a new queue.
    int* ordersQueue;
    // The order set of the filter bar (its key; empty for all sets).
    QString* ordersFilterSet;
    // Package codes must be codes of the job's offer.
    bool* checkPreOrders;

    static OrdersOptions& Get();
    // A null member keeps the option's own value.
    static void Bind(const OrdersOptions& places);
    static void Unbind();
};
