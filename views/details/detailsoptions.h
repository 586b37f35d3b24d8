// The program option the Details mode reads: whether a customer made for a scanned order number
// is first shown in the customer dialog. The options object lives in the application, which
// binds it at start-up; unbound, the option is a value of its own, off.
#pragma once

struct DetailsOptions {
    bool* openCustomerEdit;

    static DetailsOptions& Get();
    // A null member keeps the option's own value.
    static void Bind(const DetailsOptions& places);
    static void Unbind();
};
