// GUID creation and its text forms.
#include "platform/com/guid.h"

#include "platform/system/random.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

int HexValue(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parses the 36 units of "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
bool ParseBare(const char16_t* s, GUID* guid)
{
    BYTE bytes[16];
    int b = 0;
    for (int i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (s[i] != '-')
                return false;
            ++i;
            continue;
        }
        const int hi = HexValue(s[i]);
        const int lo = HexValue(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[b++] = BYTE(hi << 4 | lo);
        i += 2;
    }
    guid->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    guid->Data2 = WORD(bytes[4] << 8 | bytes[5]);
    guid->Data3 = WORD(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return true;
}

// Parses the braced or bare form of exactly length units.
bool Parse(const char16_t* s, std::size_t length, bool requireBraces, GUID* guid)
{
    if (length == 38 && s[0] == '{' && s[37] == '}')
        return ParseBare(s + 1, guid);
    if (length == 36 && !requireBraces)
        return ParseBare(s, guid);
    return false;
}

std::size_t Length(LPCOLESTR text)
{
    std::size_t n = 0;
    // Anything longer than the braced form is refused, so stop counting past it.
    while (text[n] && n < 40)
        ++n;
    return n;
}

HRESULT FromComString(LPCOLESTR text, GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    if (!text) {
        *guid = GUID_NULL;
        return S_OK;
    }
    GUID parsed;
    if (!Parse(text, Length(text), true, &parsed))
        return CO_E_CLASSSTRING;
    *guid = parsed;
    return S_OK;
}

} // namespace

namespace {

// The system's random bytes taken 32 GUIDs at a time: a call to the kernel for each of a million
// imported records' GUIDs took a twentieth of the import. A child of fork() starts with an empty
// pool, so that it does not make the GUIDs its parent makes next.
constexpr std::size_t kGuidPool = 512;
thread_local BYTE t_guidPool[kGuidPool];
thread_local std::size_t t_guidPoolLeft = 0;

void EmptyGuidPool()
{
    std::memset(t_guidPool, 0, kGuidPool);
    t_guidPoolLeft = 0;
}

const bool g_guidPoolForks = pthread_atfork(nullptr, nullptr, EmptyGuidPool) == 0;

bool TakeRandomBytes(BYTE* out, std::size_t count)
{
    while (count > 0) {
        if (t_guidPoolLeft == 0) {
            if (!GetRandomBytes(t_guidPool, kGuidPool))
                return false;
            t_guidPoolLeft = kGuidPool;
        }
        const std::size_t take = std::min(count, t_guidPoolLeft);
        BYTE* from = t_guidPool + (kGuidPool - t_guidPoolLeft);
        std::memcpy(out, from, take);
        // Bytes handed out are not kept.
        std::memset(from, 0, take);
        out += take;
        count -= take;
        t_guidPoolLeft -= take;
    }
    return true;
}

} // namespace

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    BYTE bytes[16];
    // Without a handler for fork() every GUID comes straight from the kernel.
    if (g_guidPoolForks) {
        if (!TakeRandomBytes(bytes, sizeof bytes))
            return E_FAIL;
    } else if (!GetRandomBytes(bytes, sizeof bytes)) {
        return E_FAIL;
    }
    std::memcpy(guid, bytes, sizeof(GUID));
    // Version 4 (random) in the top nibble of Data3, the RFC 4122 variant in Data4[0].
    guid->Data3 = WORD((guid->Data3 & 0x0FFF) | 0x4000);
    guid->Data4[0] = BYTE((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}

QString GuidToString(REFGUID guid)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return QString::fromLatin1(buffer);
}

bool GuidFromString(const QString& text, GUID* guid)
{
    GUID parsed;
    if (!guid || !Parse(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()), false, &parsed))
        return false;
    *guid = parsed;
    return true;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) { return FromComString(text, clsid); }

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return FromComString(text, iid); }

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch)
{
    const QString text = GuidToString(guid);
    const int needed = text.size() + 1;
    if (!buffer || cch < needed)
        return 0;
    std::memcpy(buffer, text.utf16(), std::size_t(text.size()) * sizeof(OLECHAR));
    buffer[text.size()] = 0;
    return needed;
}

GUID MakeGuid(const char* text)
{
    GUID guid;
    if (!text || !GuidFromString(QString::fromLatin1(text), &guid))
        throw std::invalid_argument(std::string("not a GUID: ") + (text ? text : "(null)"));
    return guid;
}

std::size_t GuidHash::operator()(const GUID& g) const noexcept
{
    // FNV-1a over the 16 bytes.
    const auto* p = reinterpret_cast<const unsigned char*>(&g);
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < sizeof(GUID); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return std::size_t(h);
}
