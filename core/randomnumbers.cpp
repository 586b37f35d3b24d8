// Uniform random numbers over getrandom; failures of the source end the program.
#include "core/randomnumbers.h"

#include "platform/system/lasterror.h"
#include "platform/system/random.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

[[noreturn]] void RandomSourceFailed(int error)
{
    const DWORD win32 = Win32ErrorFromErrno(error);
    const DWORD code = win32 < 0x10000 ? (0xC06D0000u | win32) : 0xC0000001u;
    qFatal("The system random source failed (0x%08X, errno %d)", code, error);
}

std::uint32_t DrawWord()
{
    std::uint32_t word = 0;
    GenRandomBytes(&word, sizeof word);
    return word;
}

// Uniform over 0..range inclusive by rejection, so no value is favoured by rounding.
std::uint32_t UniformUpTo(std::uint32_t range)
{
    if (range == 0xFFFFFFFFu)
        return DrawWord();
    const std::uint32_t outcomes = range + 1;
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % outcomes + 1) % outcomes;
    for (;;) {
        const std::uint32_t word = DrawWord();
        if (word <= limit)
            return word % outcomes;
    }
}

} // namespace

bool InitRandomNumbers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        unsigned char probe = 0;
        if (!GetRandomBytes(&probe, 1))
            RandomSourceFailed(errno);
    });
    return true;
}

void GenRandomBytes(void* buffer, std::size_t count)
{
    if (!GetRandomBytes(buffer, count))
        RandomSourceFailed(errno);
}

int GetRandomNumber(int n, RandomBase base)
{
    if (base == RandomBase::One)
        return 1 + GetRandomNumber(n - 1, RandomBase::Zero);
    const std::int64_t wide = n;
    const std::uint32_t magnitude = static_cast<std::uint32_t>(wide < 0 ? -wide : wide);
    const std::int64_t value = UniformUpTo(magnitude);
    return static_cast<int>(wide < 0 ? -value : value);
}
