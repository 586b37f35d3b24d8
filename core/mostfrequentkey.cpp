#include "core/mostfrequentkey.h"

std::pair<std::uint16_t, std::int32_t> MostFrequentKey(const CharacterCounts& counts)
{
    if (counts.empty())
        return {0, 0};
    std::pair<std::uint16_t, std::int32_t> best = counts.front();
    for (const auto& entry : counts)
        if (entry.second > best.second)
            best = entry;
    return best;
}
