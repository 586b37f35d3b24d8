// BSTR allocation: a 32-bit byte length, the UTF-16 units, then a 16-bit terminator.
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);
// Room after the text: the terminator, plus one byte so an odd byte length still ends in a
// whole zero unit.
constexpr std::size_t kSuffix = 3;

std::uint32_t* Header(BSTR text) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix); }

// Allocates byteLength bytes of content, copied from source or zero-filled when source is null.
BSTR AllocateBytes(const void* source, UINT byteLength)
{
    if (byteLength > std::numeric_limits<std::uint32_t>::max() - kPrefix - kSuffix)
        return nullptr;
    const std::size_t total = kPrefix + std::size_t(byteLength) + kSuffix;
    char* block = static_cast<char*>(std::malloc(total));
    if (!block)
        return nullptr;
    const std::uint32_t length = byteLength;
    std::memcpy(block, &length, kPrefix);
    char* text = block + kPrefix;
    if (source)
        std::memcpy(text, source, byteLength);
    else
        std::memset(text, 0, byteLength);
    std::memset(text + byteLength, 0, kSuffix);
    return reinterpret_cast<BSTR>(text);
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > std::numeric_limits<UINT>::max() / sizeof(OLECHAR))
        return nullptr;
    return AllocateBytes(text, length * UINT(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength) { return AllocateBytes(bytes, byteLength); }

void SysFreeString(BSTR text)
{
    if (text)
        std::free(Header(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t length;
    std::memcpy(&length, Header(text), kPrefix);
    return length;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / UINT(sizeof(OLECHAR)); }

bool SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return false;
    // Allocate first: text may point into the string it replaces.
    BSTR copy = SysAllocString(text);
    if (text && !copy)
        return false;
    SysFreeString(*target);
    *target = copy;
    return true;
}

BSTR SysAllocQString(const QString& text)
{
    if (text.isNull())
        return nullptr;
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), UINT(text.size()));
}

QString BstrToQString(BSTR text)
{
    if (!text)
        return QString();
    const UINT length = SysStringLen(text);
    if (length == 0)
        return QStringLiteral("");
    return QString(reinterpret_cast<const QChar*>(text), int(length));
}
