/*
 * Checks that MostFrequentKey returns the key with the highest count together with that count,
 * keeps the earlier entry when counts are equal, and gives {0, 0} for an empty list.
 */
#include "core/mostfrequentkey.h"

#include <gtest/gtest.h>

TEST(MostFrequentKey, TheLargestCountWinsAndTheFirstSeenBreaksTies)
{
    struct Case {
        const char* name;
        CharacterCounts counts;
        std::pair<std::uint16_t, std::int32_t> expected;
    } cases[] = {
        {"empty", {}, {0, 0}},
        {"one", {{';', 4}}, {';', 4}},
        {"largest later", {{',', 2}, {';', 9}, {'\t', 3}}, {';', 9}},
        {"tie: first seen", {{'\t', 5}, {',', 5}, {';', 1}}, {'\t', 5}},
        {"tie after a smaller one", {{';', 1}, {',', 5}, {'\t', 5}}, {',', 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MostFrequentKey(c.counts), c.expected);
    }
}
