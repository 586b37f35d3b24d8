// Random numbers over getrandom; failures of the source end the program.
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

// The one draw without a positive absolute value is drawn again.
std::int32_t DrawSigned()
{
    for (;;) {
        const std::uint32_t word = DrawWord();
        if (word != 0x80000000u)
            return static_cast<std::int32_t>(word);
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
    return ScaleRandomDraw(DrawSigned(), n);
}

int ScaleRandomDraw(std::int32_t draw, int n)
{
    // MulDiv(|draw|, n, 0x7FFFFFFF): the product over the divisor rounded to the nearest, halves
    // away from zero.
    const std::int64_t divisor = 0x7FFFFFFF;
    const std::int64_t magnitude = draw < 0 ? -std::int64_t(draw) : std::int64_t(draw);
    const std::int64_t product = magnitude * std::int64_t(n);
    const std::int64_t rounded = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    return static_cast<int>(product < 0 ? -rounded : rounded);
}
