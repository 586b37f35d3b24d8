/*
 * Counts one process-wide atomic up from 1, so concurrent callers get different numbers.
 */
#include "core/contentrevision.h"

#include <atomic>

std::uint64_t NextContentRevision()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
