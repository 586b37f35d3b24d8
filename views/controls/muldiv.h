// a × b / c in 64 bits, rounded half away from zero; -1 when c is 0, as the controls' geometry
// expects of the system's form.
#pragma once

#include <cstdlib>

inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = c;
    const bool negative = (p < 0) != (q < 0);
    const long long ap = std::llabs(p), aq = std::llabs(q);
    const long long r = (ap + aq / 2) / aq;
    return static_cast<int>(negative ? -r : r);
}
