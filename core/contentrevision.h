// Numbers that name one state of a container's contents: a container takes a new one at every
// change, so two containers (or one at two moments) with the same number hold the same contents
// and a cache of something derived from them stays good while the number does.
#pragma once

#include <cstdint>

// A number no container has had before in this process; never 0, which stands for "empty".
std::uint64_t NextContentRevision();
