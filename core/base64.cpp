// Base64 encoding and lenient decoding, and GUID key texts.
#include "core/base64.h"

namespace {

const char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Six-bit value of a character, -1 when it is not one of ours. "=" inside the text counts as 0.
int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    switch (c) {
    case '+':
    case '-':
        return 62;
    case '/':
    case '_':
        return 63;
    case '=':
        return 0;
    default:
        return -1;
    }
}

} // namespace

std::string Base64Encode(const void* bytes, std::size_t count, Base64Alphabet alphabet)
{
    const char* table = alphabet == Base64Alphabet::UrlSafe ? kUrlSafe : kStandard;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::string out;
    out.reserve((count * 4 + 8) / 3);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    const std::size_t rest = count - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t(p[i]) << 16;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool Base64Decode(const char* text, std::size_t count, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (count == 0)
        return true;
    if (!text)
        return false;
    std::size_t n = count;
    while (n > 0 && text[n - 1] == '=')
        --n;
    for (std::size_t i = 0; i < n; ++i) {
        if (SextetOf(text[i]) < 0)
            return false;
    }
    if (n < 2 || n % 4 == 1)
        return false;
    out.reserve(n - (n + 3) / 4);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t v = (std::uint32_t(SextetOf(text[i])) << 18) | (std::uint32_t(SextetOf(text[i + 1])) << 12)
            | (std::uint32_t(SextetOf(text[i + 2])) << 6) | std::uint32_t(SextetOf(text[i + 3]));
        out.push_back(std::uint8_t(v >> 16));
        out.push_back(std::uint8_t(v >> 8));
        out.push_back(std::uint8_t(v));
    }
    const std::size_t rest = n - i;
    if (rest >= 2) {
        std::uint32_t v = (std::uint32_t(SextetOf(text[i])) << 18) | (std::uint32_t(SextetOf(text[i + 1])) << 12);
        if (rest == 3)
            v |= std::uint32_t(SextetOf(text[i + 2])) << 6;
        out.push_back(std::uint8_t(v >> 16));
        if (rest == 3)
            out.push_back(std::uint8_t(v >> 8));
    }
    return true;
}

QByteArray GuidToKey(const void* guid16)
{
    std::string text = Base64Encode(guid16, 16, Base64Alphabet::UrlSafe);
    const std::size_t pad = text.find('=');
    if (pad != std::string::npos)
        text.resize(pad);
    return QByteArray::fromStdString(text);
}

QByteArray GuidToKeyText(const void* guid16)
{
    QByteArray text = QByteArray::fromStdString(Base64Encode(guid16, 16, Base64Alphabet::Standard));
    text.replace("=", "");
    text.replace('/', '-');
    return text;
}
