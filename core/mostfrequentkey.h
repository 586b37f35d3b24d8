// The most frequent character of a count table, as the dialect guess of delimited text files uses.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// A count per 16-bit character, in the order the characters were first seen.
using CharacterCounts = std::vector<std::pair<std::uint16_t, std::int32_t>>;

// The entry with the largest count; among equal counts the one seen first. Key 0 and count 0 for
// an empty table.
std::pair<std::uint16_t, std::int32_t> MostFrequentKey(const CharacterCounts& counts);
