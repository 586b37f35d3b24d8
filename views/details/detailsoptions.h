// The program options the Details mode reads: whether a customer made for a scanned order number
// is first shown in the customer dialog, and the orders filter (its choice and the pre-order set
// it names) that the raw-order commands follow. The options object lives in the application,
// which binds them at start-up; unbound, each option is a value of its own (off, 0, empty).
#pragma once

#include <QString>

struct DetailsOptions {
    bool* openCustomerEdit;
    // 0 all orders, 1 paper orders, 2 from an order set, 3 online orders, 4 from the front end.
    int* ordersFilter = nullptr;
    QString* ordersFilterSet = nullptr;

    static DetailsOptions& Get();
    // A null member keeps the option's own value.
    static void Bind(const DetailsOptions& places);
    static void Unbind();
};
