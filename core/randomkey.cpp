// Random record keys from the system's random source.
#include "core/randomkey.h"

#include "core/myexception.h"
#include "platform/system/random.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdlib>

namespace {
const char16_t kKeyAlphabet[] = u"23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

// The system's random bytes taken a few hundred at a time: a key takes 16 or more, and a call to the
// kernel for each made a bulk import of subjects spend a tenth of its time there.
void RandomBytes(void* buffer, std::size_t count)
{
    constexpr std::size_t kPool = 512;
    thread_local unsigned char pool[kPool];
    thread_local std::size_t left = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        if (left == 0) {
            if (!GetRandomBytes(pool, kPool))
                throw CMyException(HRESULT_FROM_WIN32(errno ? errno : 5), "MakeRandomKey");
            left = kPool;
        }
        const std::size_t take = std::min(count, left);
        unsigned char* from = pool + (kPool - left);
        std::memcpy(out, from, take);
        // Bytes handed out are not kept.
        std::memset(from, 0, take);
        out += take;
        count -= take;
        left -= take;
    }
}

// A number from 0 to n, as the system's MulDiv scales a 32-bit random value.
int RandomUpTo(int n)
{
    std::int32_t v;
    RandomBytes(&v, sizeof v);
    long long magnitude = std::llabs(static_cast<long long>(v));
    return int((magnitude * n + 0x7FFFFFFF / 2) / 0x7FFFFFFF);
}

std::mutex g_nextMutex;
std::deque<QString> g_next;
std::atomic<bool> g_hasNext{false};

bool TakeNextKey(QString* key)
{
    if (!g_hasNext.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(g_nextMutex);
    if (g_next.empty())
        return false;
    *key = g_next.front();
    g_next.pop_front();
    g_hasNext.store(!g_next.empty(), std::memory_order_release);
    return true;
}

} // namespace

void SetNextRandomKeysForTests(const QStringList& keys)
{
    std::lock_guard<std::mutex> lock(g_nextMutex);
    g_next.assign(keys.begin(), keys.end());
    g_hasNext.store(!g_next.empty(), std::memory_order_release);
}

QString MakeRandomKey()
{
    QString given;
    if (TakeNextKey(&given))
        return given;
    std::uint16_t random[8];
    RandomBytes(random, sizeof random);
    QString key(8, QLatin1Char(' '));
    for (int i = 0; i < 8; ++i)
        key[i] = QChar(kKeyAlphabet[random[i] & 0x1F]);

    auto isVowel = [](QChar c) { return c == QLatin1Char('A') || c == QLatin1Char('E') || c == QLatin1Char('U'); };
    int run = 0, plain = 0;
    // Each replacement makes the key more digit-heavy; the bound only guards the loop.
    for (int i = 0, replacements = 0; i < 8 && replacements < 64; ++i) {
        const QChar c = key[i];
        if (c.isDigit()) {
            run = plain = 0;
            continue;
        }
        const int previousRun = run;
        ++run;
        if (!isVowel(c))
            ++plain;
        if (run > 3 && plain != run) {
            const int offset = RandomUpTo(previousRun);
            key[i - offset] = QChar(kKeyAlphabet[1 + RandomUpTo(7)]);
            run = plain = 0;
            ++replacements;
            i = offset; // the loop's step continues at offset + 1
        }
    }
    return key;
}

