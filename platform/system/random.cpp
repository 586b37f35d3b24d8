// Random bytes through getrandom, retried for interrupted and partial reads.
#include "platform/system/random.h"

#include <cerrno>
#include <sys/random.h>

bool GetRandomBytes(void* buffer, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        const ssize_t got = getrandom(out, count, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}
