// The pixel budgets of one member's picture on a composite of n placed members.
#pragma once

#include <algorithm>
#include <utility>

// (full, half): 8388608 / n and 4194304 / n kept within 4096 and 524288; (-1, -1) for no members.
inline std::pair<int, int> CompositePixelBudgets(int members)
{
    if (members <= 0)
        return {-1, -1};
    auto clamp = [](int value) { return std::clamp(value, 4096, 524288); };
    return {clamp(8388608 / members), clamp(4194304 / members)};
}
