// The program options the Find and Match mode reads: the match filter and the pre-order check.
// The options object lives in the application, which binds them at start-up; unbound, each is a
// value of its own with the built-in default.
#pragma once

struct MatchOptions {
    // 0 all, 1 matched, 2 unmatched, 3 no primary, 4 mismatched, 5 eyes closed.
    int* matchFilter;
    bool* checkPreOrders;

    static MatchOptions& Get();
    // A null member keeps the option's own value.
    static void Bind(const MatchOptions& places);
    static void Unbind();
};
